// The draw queue on a recording driver: allocation and commit, sorting and batching, blend
// and filter states, contexts, the tracker mode and the immediate draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/engine/render2d/DrawQueueDevice.h"

using namespace QueueTest;

namespace {

// Queues a 10 x 10 rectangle of a texture image at (x, 0).
void QueueRect(CDrawQueue& queue, CAnimSpriteInstance& image, float x, uint32_t flags, uint32_t color = 0x80FFFFFFu)
{
    // At scale 1 the quad takes the size of the image's texture, or 1 x 1 when it has none. The
    // default colour has alpha 0x80, which keeps the blend bits as given; an opaque colour with
    // 0x40 would be drawn without blending and so land in another batch.
    DrawImageFlags(queue, image, x, 0.0f, 1.0f, 1.0f, color, flags);
}

} // namespace

TEST(DrawQueue, StorageSetUpAndTearDown)
{
    CQueueDevice device;
    EXPECT_EQ(CDrawQueueStorage::Find(&device), nullptr);
    SetUpDrawQueue(&device);
    CDrawQueueStorage* storage = CDrawQueueStorage::Find(&device);
    ASSERT_NE(storage, nullptr);
    // The two capacities belong together: 256 commands of four vertices fill the 1024 vertices
    // exactly.
    EXPECT_EQ(storage->GetCommandCapacity(), 256);
    EXPECT_EQ(storage->GetVertexCapacity(), 1024);
    ASSERT_TRUE(storage->GetVertexBuffer());
    EXPECT_EQ(storage->GetVertexBuffer()->GetVertexCount(), 1024);
    EXPECT_EQ(storage->GetVertexBuffer()->GetStride(), 24);
    EXPECT_EQ(storage->GetVertexBuffer()->GetVertexFormat(), 41u);
    EXPECT_TRUE(storage->GetVertexBuffer()->IsDynamic());
    EXPECT_TRUE(storage->GetVertexBuffer()->IsRestoreFirst());
    EXPECT_EQ(storage->GetRenderStateCache(), &device.GetRenderStates());
    EXPECT_THROW(CDrawQueueStorage{&device}, CException) << "one storage per device";

    // A queued command holds its texture until the storage goes.
    ref_ptr<CTextureHandle> texture = device.MakeTexture(8, 8);
    {
        CAnimSpriteInstance image(&device);
        image.GetPrototype().texture = texture;
        CDrawQueue queue(&device);
        DrawImage(queue, image, 0, 0, 1, 1, 0xFFFFFFFF);
        queue.Flush(true);
        image.Release();
    }
    // One reference is the local variable, the other the command's slot: a flush empties the queue
    // by count and does not clear the slots. The image gave its own reference back with Release.
    EXPECT_EQ(texture->GetRefCount(), 2);

    // Without its vertex buffer a flush fails and the queued commands stay.
    {
        CAnimSpriteInstance image(&device);
        CDrawQueue queue(&device);
        DrawImage(queue, image, 0, 0, 1, 1, 0xFFFFFFFF);
        storage->ReleaseVertexBuffer();
        EXPECT_THROW(queue.Flush(true), CException);
        EXPECT_EQ(storage->GetCommandCount(), 1);
        storage->CreateVertexBuffer();
        // The second flush proves the failed one lost nothing. It also leaves the queue empty, so
        // the destructor's own flush has nothing to do.
        queue.Flush(true);
        EXPECT_EQ(storage->GetCommandCount(), 0);
    }
    TearDownDrawQueue(&device);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(CDrawQueueStorage::Find(&device), nullptr);

    // A queue can be built, and later destroyed, on a device without storage; only asking for a
    // command throws.
    CDrawQueue orphan(&device);
    EXPECT_THROW(orphan.AllocCommand(), CException) << "no storage: a clear error";
}

TEST(DrawQueue, TheDeviceOwnsItsStorage)
{
    // Declared outside the inner block so that it outlives the device and catches what the device
    // logs while it is destroyed.
    GraphicsTest::CLogCapture capture;
    {
        CQueueDevice device;
        SetUpDrawQueue(&device);
        CDrawQueueStorage* storage = CDrawQueueStorage::Find(&device);
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(device.GetDrawQueueStorage(), storage);
        // No tear-down: the device gives the storage back itself.
    }
    EXPECT_EQ(capture.Count("Undeleted device objects found!"), 0u)
        << "the storage and its vertex buffer go before the device's object list ends";
    EXPECT_EQ(CDrawQueueStorage::Find(nullptr), nullptr);
}

TEST(DrawQueue, CommitAddsDefaultBlendAndLetterboxFiltering)
{
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    CDrawQueue queue(&f.device);
    DrawImageAt(queue, image, 1, 2, 0xFFFFFFFF, 0);
    // The command still shows 0x40 although its colour is opaque: the change to unblended drawing
    // is made at the flush, not at the commit.
    EXPECT_EQ(f.Storage().GetCommand(0).flags, 0x40u);
    DrawImageAt(queue, image, 1, 2, 0xFFFFFFFF, 0x80);
    EXPECT_EQ(f.Storage().GetCommand(1).flags, 0x80u) << "a blend bit is kept";
    // A row that does not name the flags keeps the prototype's.
    image.GetPrototype().flags = 0x200;
    DrawImageAtColored(queue, image, 0, 0, 0xFFFFFFFF);
    EXPECT_EQ(f.Storage().GetCommand(2).flags, 0x200u);
    // Emptying the queue makes the next command number 0 again, which the check after the mode
    // change relies on.
    queue.Flush(true);

    CVideoMode mode = f.device.GetCurrentMode();
    mode.letterboxed = 1;
    f.device.SetMode(mode);
    image.GetPrototype().flags = 0;
    DrawImageAt(queue, image, 1, 2, 0xFFFFFFFF, 0);
    // A letterboxed mode adds 0x4 on top of the default blend bit: 0x40 | 0x4 = 0x44.
    EXPECT_EQ(f.Storage().GetCommand(0).flags, 0x44u);
    queue.Flush(true);
}

TEST(DrawQueue, EmptyFlushAndDestructor)
{
    SQueueFixture f;
    // A position other than 0 shows that an empty flush neither moves nor resets it. It is counted
    // in vertices, so 40 means the next quad is number 10.
    f.Storage().SetVertexPosition(40);
    {
        CDrawQueue queue(&f.device);
        queue.Flush(true);
    }
    EXPECT_TRUE(f.device.draws.empty());
    EXPECT_EQ(f.Storage().GetVertexPosition(), 40);
    EXPECT_TRUE(f.device.Buffer().locks.empty());

    CAnimSpriteInstance image(&f.device);
    {
        CDrawQueue queue(&f.device);
        // The offset belongs to this queue object and is gone after the block, so the vertices at
        // (5, 7) prove that the flush ran inside the destructor while the offset was still set.
        queue.SetOutputOffset(5, 7);
        FillRect(queue, image, 10, 10, 0xFF00FF00);
    }
    ASSERT_EQ(f.device.draws.size(), 1u) << "the destructor flushes with its context";
    EXPECT_EQ(f.device.draws[0].first, 10);
    EXPECT_FLOAT_EQ(f.device.draws[0].vertices[0].x, 5.0f);
    EXPECT_FLOAT_EQ(f.device.draws[0].vertices[0].y, 7.0f);
    // One quad of four vertices was written behind the 40 already used: 40 + 4 = 44.
    EXPECT_EQ(f.Storage().GetVertexPosition(), 44);
    EXPECT_EQ(f.Storage().GetCommandCount(), 0);
}

TEST(DrawQueue, FullQueueFlushesBehindUsedVertices)
{
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    CDrawQueue queue(&f.device);
    // With 40 vertices used, (1024 - 40) / 4 = 246 quads still fit. The loop queues exactly that
    // many, so the queue is full to the last vertex but has not yet had to flush.
    f.Storage().SetVertexPosition(40);
    for (int i = 0; i < 246; ++i)
        QueueRect(queue, image, float(i), 0x40);
    EXPECT_EQ(f.Storage().GetCommandCount(), 246);
    EXPECT_TRUE(f.device.draws.empty());

    CDrawCommand* slot = queue.AllocCommand();
    EXPECT_EQ(slot, &f.Storage().GetCommand(0)) << "the 247th allocation returns the first slot";
    ASSERT_EQ(f.device.draws.size(), 1u);
    EXPECT_EQ(f.device.draws[0].first, 10);
    EXPECT_EQ(f.device.draws[0].count, 246);
    ASSERT_EQ(f.device.Buffer().locks.size(), 1u);
    // The flush locks only the part it writes: it starts at byte 40 * 24 = 960 and takes 96 bytes,
    // four vertices of 24, for each of the 246 quads. No discard is asked for, as earlier vertices
    // in the buffer may still be in use by draws already sent.
    EXPECT_EQ(f.device.Buffer().locks[0].offset, 40 * 24);
    EXPECT_EQ(f.device.Buffer().locks[0].size, 246 * 96);
    EXPECT_FALSE(f.device.Buffer().locks[0].discard);
    EXPECT_EQ(f.Storage().GetVertexPosition(), 0);
    // Allocation alone raises the count, before the commit. The slot must therefore be filled and
    // committed before the next flush, or that flush would draw whatever the slot held.
    EXPECT_EQ(f.Storage().GetCommandCount(), 1);
    slot->Assign(image.GetPrototype());
    queue.CommitCommand();
    queue.Flush(true);
    ASSERT_EQ(f.device.Buffer().locks.size(), 2u);
    EXPECT_TRUE(f.device.Buffer().locks[1].discard) << "writing starts again at 0";
}

TEST(DrawQueue, SortingAndBatching)
{
    struct SCase
    {
        const char* name;
        bool sort;
        bool software;
        std::vector<int> textures; // per command: index into two textures
        std::vector<uint32_t> flags;
        std::vector<int> expectedCounts;  // quads per draw
        // -1 stands for a texture that can't be foretold, because sorted batches follow the
        // textures' addresses.
        std::vector<int> expectedTexture; // texture index per draw
    };
    // Flags are compared under the mask 0x7C4. That makes 0x41 and 0x42 both 0x40, hence one
    // batch, while 0x44 keeps its 0x4 and starts another. In the unsorted row for textures 1, 0, 1
    // the third quad overlaps nothing, moves up to the first, and gives counts of 2 and 1. The
    // software driver gets no such regrouping and draws three times.
    const SCase cases[] = {
        {"equal texture and flags make one batch", true, false, {0, 0}, {0x40, 0x40}, {2}, {0}},
        {"flag 0x4 starts a batch", true, false, {0, 0}, {0x40, 0x44}, {1, 1}, {0, 0}},
        {"blend bits start a batch", true, false, {0, 0}, {0x80, 0x40}, {1, 1}, {0, 0}},
        {"flip bits do not", true, false, {0, 0}, {0x41, 0x42}, {2}, {0}},
        {"sorting groups textures", true, false, {1, 0, 1}, {0x40, 0x40, 0x40}, {1, 2}, {-1, -1}},
        {"no sort groups side-by-side quads in queue order", false, false, {1, 0, 1}, {0x40, 0x40, 0x40}, {2, 1}, {1, 0}},
        {"software driver keeps queue order", true, true, {1, 0, 1}, {0x40, 0x40, 0x40}, {1, 1, 1}, {1, 0, 1}},
        {"software driver without sort too", false, true, {1, 0, 1}, {0x40, 0x40, 0x40}, {1, 1, 1}, {1, 0, 1}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SQueueFixture f;
        f.device.software = c.software;
        ref_ptr<CTextureHandle> textures[2] = {f.device.MakeTexture(16, 16), f.device.MakeTexture(16, 16)};
        CAnimSpriteInstance images[2] = {CAnimSpriteInstance(&f.device), CAnimSpriteInstance(&f.device)};
        images[0].GetPrototype().texture = textures[0];
        images[1].GetPrototype().texture = textures[1];
        {
            // The queue lives in its own block because its destructor makes the flush whose draws
            // are checked below. Quads of 16 pixels at steps of 20 leave a gap of 4, so no overlap
            // limits the unsorted grouping.
            CDrawQueue queue(&f.device);
            queue.EnableSort(c.sort);
            for (size_t i = 0; i < c.textures.size(); ++i)
                QueueRect(queue, images[c.textures[i]], float(i * 20), c.flags[i]);
        }
        ASSERT_EQ(f.device.draws.size(), c.expectedCounts.size());
        // A sorted flush orders the textures by address: which comes first is the allocator's.
        std::vector<int> expectedCounts = c.expectedCounts;
        // The table assumes texture 0 has the lower address, giving counts of 1 and 2. If texture
        // 1 lies lower, its two quads come first and the counts turn into 2 and 1. std::less is
        // used because a plain < between unrelated pointers has no guaranteed order.
        if (c.expectedTexture[0] < 0 && std::less<const CTextureHandle*>()(textures[1].Get(), textures[0].Get()))
            std::reverse(expectedCounts.begin(), expectedCounts.end());
        int32_t first = 0;
        for (size_t i = 0; i < expectedCounts.size(); ++i)
        {
            EXPECT_EQ(f.device.draws[i].count, expectedCounts[i]);
            EXPECT_EQ(f.device.draws[i].first, first) << "batches follow each other in the buffer";
            first += f.device.draws[i].count;
            if (c.expectedTexture[i] >= 0)
            {
                EXPECT_EQ(f.device.draws[i].texture, textures[c.expectedTexture[i]].Get());
            }
        }
        if (c.expectedTexture[0] < 0)
        {
            EXPECT_NE(f.device.draws[0].texture, f.device.draws[1].texture);
        }
        images[0].Release();
        images[1].Release();
    }
}

// An unsorted flush draws quads of one texture and flags together only where no quad queued
// between them shares a pixel with the one that moves: what overlaps keeps its order.
TEST(DrawQueue, UnsortedFlushGroupsOnlyWhereNothingBetweenOverlaps)
{
    // Texture 2 is no third texture: it maps to the first image with flags 0x80 in place of 0x40,
    // so one texture can be tested with two kinds of blending.
    struct SQuad
    {
        int texture; // 0, 1 or 2: the first texture with flags 0x80
        float x;
        float y;
    };
    struct SCase
    {
        const char* name;
        std::vector<SQuad> quads;                     // 10 x 10 each, in queue order
        std::vector<std::vector<float>> expectedDraws; // per draw: the quads' x in drawing order
        std::vector<int> expectedTexture;             // per draw
    };
    // In the chain, the third quad covers x 10 to 20 and the second 5 to 15; they share pixels, so
    // the third can't be drawn before the second even though it is clear of the first. In the
    // blocked case the last quad, 55 to 65, overlaps the one at 60, which already sits in the
    // second batch. Joining the first batch would put it underneath, so a third batch is opened.
    // The corner case overlaps in the single pixel (39, 9).
    const SCase cases[] = {
        {"apart: one draw per texture, each in queue order",
         {{0, 0, 0}, {1, 20, 0}, {0, 40, 0}, {1, 60, 0}, {0, 80, 0}},
         {{0, 40, 80}, {20, 60}},
         {0, 1}},
        {"a chain of overlaps keeps its order",
         {{0, 0, 0}, {1, 5, 0}, {0, 10, 0}},
         {{0}, {5}, {10}},
         {0, 1, 0}},
        {"a quad moves before what it does not overlap",
         {{0, 0, 0}, {1, 5, 0}, {0, 40, 0}},
         {{0, 40}, {5}},
         {0, 1}},
        {"edges that only touch share no pixel",
         {{0, 0, 0}, {1, 10, 0}, {0, 20, 0}, {1, 0, 10}, {0, 10, 10}},
         {{0, 20, 10}, {10, 0}},
         {0, 1}},
        {"a corner's overlap stops the move",
         {{0, 0, 0}, {1, 30, 0}, {0, 39, 9}},
         {{0}, {30}, {39}},
         {0, 1, 0}},
        {"blocked by a quad of a later batch, it starts a batch of its own",
         {{0, 0, 0}, {1, 0, 0}, {0, 40, 0}, {1, 60, 0}, {0, 55, 0}},
         {{0, 40}, {0, 60}, {55}},
         {0, 1, 0}},
        {"other flags are another batch",
         {{0, 0, 0}, {2, 20, 0}, {0, 40, 0}, {2, 60, 0}},
         {{0, 40}, {20, 60}},
         {0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SQueueFixture f;
        ref_ptr<CTextureHandle> textures[2] = {f.device.MakeTexture(10, 10), f.device.MakeTexture(10, 10)};
        CAnimSpriteInstance images[2] = {CAnimSpriteInstance(&f.device), CAnimSpriteInstance(&f.device)};
        images[0].GetPrototype().texture = textures[0];
        images[1].GetPrototype().texture = textures[1];
        {
            CDrawQueue queue(&f.device);
            // Sorting has to be off, since a sorted flush groups by texture and flags without
            // regard to overlap.
            queue.EnableSort(false);
            for (const SQuad& q : c.quads)
                DrawImageFlags(queue, images[q.texture == 1 ? 1 : 0], q.x, q.y, 1.0f, 1.0f, 0x80FFFFFFu,
                               q.texture == 2 ? 0x80u : 0x40u);
        }
        ASSERT_EQ(f.device.draws.size(), c.expectedDraws.size());
        int32_t first = 0;
        for (size_t d = 0; d < c.expectedDraws.size(); ++d)
        {
            const SDraw& draw = f.device.draws[d];
            EXPECT_EQ(draw.texture, textures[c.expectedTexture[d]].Get()) << "draw " << d;
            EXPECT_EQ(draw.first, first) << "batches follow each other in the buffer";
            first += draw.count;
            // Asserted rather than expected, because the loop below indexes the vertices by the
            // expected number of quads and would run past a shorter draw.
            ASSERT_EQ(draw.count, int32_t(c.expectedDraws[d].size())) << "draw " << d;
            ASSERT_EQ(draw.vertices.size(), size_t(draw.count) * 4);
            for (size_t k = 0; k < c.expectedDraws[d].size(); ++k)
            {
                // Each quad's vertices moved with it: its top-left corner and its size.
                const SVertex2D* quad = &draw.vertices[k * 4];
                EXPECT_FLOAT_EQ(quad[0].x, c.expectedDraws[d][k]) << "draw " << d << ", quad " << k;
                // Vertex 2 is the corner opposite vertex 0, so the two differences are the quad's
                // width and height.
                EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, 10.0f);
                EXPECT_FLOAT_EQ(quad[2].y - quad[0].y, 10.0f);
            }
        }
        images[0].Release();
        images[1].Release();
    }
}

// A quad that draws nothing (outside the screen) neither takes a place nor blocks a move.
TEST(DrawQueue, UnsortedFlushSkipsQuadsOutOfView)
{
    // The small screen puts the quad at x = 500 outside the view, while those at 0, 20 and 40 stay
    // inside.
    SQueueFixture f(100, 100);
    ref_ptr<CTextureHandle> textures[2] = {f.device.MakeTexture(10, 10), f.device.MakeTexture(10, 10)};
    CAnimSpriteInstance a(&f.device);
    CAnimSpriteInstance b(&f.device);
    a.GetPrototype().texture = textures[0];
    b.GetPrototype().texture = textures[1];
    {
        CDrawQueue queue(&f.device);
        queue.EnableSort(false);
        DrawImage(queue, a, 0, 0, 1, 1, 0xFFFFFFFFu);
        DrawImage(queue, b, 500, 0, 1, 1, 0xFFFFFFFFu); // out of view
        DrawImage(queue, b, 20, 0, 1, 1, 0xFFFFFFFFu);
        DrawImage(queue, a, 40, 0, 1, 1, 0xFFFFFFFFu);
    }
    ASSERT_EQ(f.device.draws.size(), 2u);
    EXPECT_EQ(f.device.draws[0].texture, textures[0].Get());
    // The quad at 40 moves ahead of the one at 20 and joins the first, so this texture draws two
    // quads. The culled quad shows up nowhere: the other texture draws one quad, and the position
    // moves by 3 * 4 = 12 vertices.
    EXPECT_EQ(f.device.draws[0].count, 2);
    EXPECT_EQ(f.device.draws[1].texture, textures[1].Get());
    EXPECT_EQ(f.device.draws[1].count, 1);
    EXPECT_EQ(CDrawQueueStorage::Find(&f.device)->GetVertexPosition(), 12) << "three quads written";
    a.Release();
    b.Release();
}

TEST(DrawQueue, CompareOrdersByTextureThenFlags)
{
    SQueueFixture f;
    ref_ptr<CTextureHandle> texture = f.device.MakeTexture(4, 4);
    CDrawCommand none;
    // The untextured command gets the higher flags on purpose: if flags were compared before
    // textures, it would come second.
    none.flags = 0x80;
    CDrawCommand textured;
    textured.texture = texture;
    textured.flags = 0x40;
    EXPECT_EQ(CompareDrawCommands(none, textured), -1) << "no texture comes first";
    EXPECT_EQ(CompareDrawCommands(textured, none), 1);
    CDrawCommand other = textured;
    // 0x1 and 0x800 lie outside the mask, so the masked value is still 0x40 and the two compare
    // equal.
    other.flags = 0x40 | 0x1 | 0x800;
    EXPECT_EQ(CompareDrawCommands(textured, other), 0) << "only flags & 0x7C4 count";
    other.flags = 0x44;
    EXPECT_EQ(CompareDrawCommands(textured, other), -1);
    EXPECT_EQ(CompareDrawCommands(other, textured), 1);
}

TEST(DrawQueue, SortKeysGiveTheComparisonsOrderWithTiesInQueueOrder)
{
    SQueueFixture f;
    ref_ptr<CTextureHandle> textures[3] = {f.device.MakeTexture(4, 4), f.device.MakeTexture(4, 4),
                                           f.device.MakeTexture(4, 4)};
    // 0x40, 0x41 and 0x840 are all 0x40 under the mask 0x7C4. Such ties are needed here, as they
    // show whether equal commands keep their queue order.
    const uint32_t flags[] = {0x40, 0x44, 0x80, 0x41, 0x404, 0x840, 0x100};
    std::vector<CDrawCommand> commands(200);
    // A fixed seed makes each run build the same flags and choice of textures; only the textures'
    // addresses can differ.
    uint32_t seed = 99;
    auto next = [&seed](uint32_t range) {
        // The low bits of a generator of this kind repeat after few steps, so they are shifted out
        // before the remainder is taken.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    for (CDrawCommand& c : commands)
    {
        const uint32_t texture = next(4); // 3: none
        if (texture < 3)
            c.texture = textures[texture];
        c.flags = flags[next(7)];
    }
    // The order the flush used to make: comparisons of the commands, ties by queue place.
    std::vector<int32_t> expected(commands.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = int32_t(i);
    // A stable sort leaves equal commands in queue order, which is the tie rule the keys must
    // reproduce.
    std::stable_sort(expected.begin(), expected.end(), [&commands](int32_t a, int32_t b) {
        return CompareDrawCommands(commands[size_t(a)], commands[size_t(b)]) < 0;
    });
    std::vector<SDrawSortKey> keys;
    // Each key carries its command's place, so the sorted keys can be read back as an order and
    // equal keys can be told apart.
    for (size_t i = 0; i < commands.size(); ++i)
        keys.push_back(MakeDrawSortKey(commands[i], int32_t(i)));
    SortDrawKeys(keys.data(), int32_t(keys.size()));
    std::vector<int32_t> actual;
    for (const SDrawSortKey& key : keys)
        actual.push_back(key.index);
    EXPECT_EQ(actual, expected);

    // Through a flush: the quads follow in that order (each queued at x = its place).
    CAnimSpriteInstance images[4] = {CAnimSpriteInstance(&f.device), CAnimSpriteInstance(&f.device),
                                     CAnimSpriteInstance(&f.device), CAnimSpriteInstance(&f.device)};
    // The fourth image is left without a texture, so index 3 means none here as it did above.
    for (int i = 0; i < 3; ++i)
        images[i].GetPrototype().texture = textures[i];
    std::vector<int32_t> queued;
    {
        CDrawQueue queue(&f.device);
        // A hundred commands stay below the capacity of 256, so one flush sees them all; an early
        // flush would split the sorted order in two. Many of these quads overlap, which a sorted
        // flush ignores.
        for (int32_t i = 0; i < 100; ++i)
        {
            const int texture = int(next(4));
            const uint32_t flag = flags[next(7)];
            QueueRect(queue, images[texture], float(i), flag); // blended: the flags stay as given
            CDrawCommand c;
            c.texture = images[texture].GetPrototype().texture;
            c.flags = flag;
            // The first hundred entries are overwritten with what was really queued, so the
            // comparison below orders the same textures and flags as the flush does.
            commands[size_t(i)] = c;
            queued.push_back(i);
        }
    }
    std::stable_sort(queued.begin(), queued.end(), [&commands](int32_t a, int32_t b) {
        return CompareDrawCommands(commands[size_t(a)], commands[size_t(b)]) < 0;
    });
    std::vector<int32_t> drawn;
    // Every fourth vertex is a quad's first corner, and its x is the quad's place in the queue, so
    // this reads the drawing order back out of the buffer.
    for (const SDraw& draw : f.device.draws)
        for (size_t v = 0; v < draw.vertices.size(); v += 4)
            drawn.push_back(int32_t(draw.vertices[v].x));
    EXPECT_EQ(drawn, queued);
    for (CAnimSpriteInstance& image : images)
        image.Release();
}

TEST(DrawQueue, TextureImagesOfOneFlushKeepTheirOwnSizes)
{
    SQueueFixture f;
    CAnimSpriteInstance wide(&f.device);
    CAnimSpriteInstance tall(&f.device);
    CAnimSpriteInstance solid(&f.device);
    wide.GetPrototype().texture = f.device.MakeTexture(32, 8);
    tall.GetPrototype().texture = f.device.MakeTexture(8, 24);
    // Both ways of flushing are tried because each reorders the quads by its own path, and a size
    // mixed up with a neighbour's could appear in just one of them.
    for (bool sort : {false, true})
    {
        SCOPED_TRACE(sort ? "sorted" : "in queue order");
        // The device keeps its records across flushes, so the first pass must be cleared or the
        // second would count 12 quads.
        f.device.draws.clear();
        {
            CDrawQueue queue(&f.device);
            queue.EnableSort(sort);
            for (int i = 0; i < 6; ++i)
                QueueRect(queue, i % 3 == 0 ? wide : i % 3 == 1 ? tall : solid, float(i * 40), 0x40);
        }
        int quads = 0;
        for (const SDraw& draw : f.device.draws)
        {
            for (size_t v = 0; v < draw.vertices.size(); v += 4, ++quads)
            {
                const float width = draw.vertices[v + 2].x - draw.vertices[v].x;
                const float height = draw.vertices[v + 2].y - draw.vertices[v].y;
                // The quads start at multiples of 40, so the division gives back the queue number:
                // x = 160 is number 4, and 4 % 3 = 1 makes it the tall one. This works whatever
                // order they were drawn in.
                const int i = int(draw.vertices[v].x) / 40;
                const float expectedWidth = i % 3 == 0 ? 32.0f : i % 3 == 1 ? 8.0f : 1.0f;
                const float expectedHeight = i % 3 == 0 ? 8.0f : i % 3 == 1 ? 24.0f : 1.0f;
                EXPECT_EQ(width, expectedWidth) << "quad at " << draw.vertices[v].x;
                EXPECT_EQ(height, expectedHeight) << "quad at " << draw.vertices[v].x;
            }
        }
        EXPECT_EQ(quads, 6);
    }
    wide.Release();
    tall.Release();
    solid.Release();
}

TEST(DrawQueue, BlendPrecedenceAndFilters)
{
    // The rows with several blend bits fix which one wins. 0x40 beats 0x80, 0x80 beats 0x100 and
    // 0x200 together, and 0x200 beats 0x100, as 0x300 draws like 0x200 alone. 0x400 switches
    // blending off even when 0x40 is set.
    struct SCase
    {
        uint32_t flags;
        int32_t blending;
        int32_t source;
        int32_t dest;
    };
    // Translucent colours keep the blend bits as given.
    const SCase cases[] = {
        {0x40, 1, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA},
        {0x80, 1, BLEND_ONE, BLEND_ONE},
        {0x100, 1, BLEND_ONE, BLEND_INV_SRC_ALPHA},
        {0x200, 1, BLEND_SRC_ALPHA, BLEND_ONE},
        {0x300, 1, BLEND_SRC_ALPHA, BLEND_ONE},
        {0x40 | 0x80, 1, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA},
        {0x80 | 0x100 | 0x200, 1, BLEND_ONE, BLEND_ONE},
        {0x400 | 0x40, 0, -1, -1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.flags);
        SQueueFixture f;
        CAnimSpriteInstance image(&f.device);
        {
            CDrawQueue queue(&f.device);
            QueueRect(queue, image, 0, c.flags);
        }
        ASSERT_EQ(f.device.draws.size(), 1u);
        EXPECT_EQ(f.device.draws[0].blending, c.blending);
        // Without blending the two factors have no effect on the picture, so a row with -1 leaves
        // them unchecked.
        if (c.source >= 0)
        {
            EXPECT_EQ(f.device.draws[0].source, c.source);
            EXPECT_EQ(f.device.draws[0].dest, c.dest);
        }
        EXPECT_EQ(f.device.draws[0].minFilter, -1) << "no filter requested without 0x4";
    }

    // An opaque texture image with plain alpha blending draws without blending; linear
    // filtering is requested for the draw and point sampling afterwards.
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    {
        CDrawQueue queue(&f.device);
        QueueRect(queue, image, 0, 0x44, 0xFFFFFFFF);
    }
    ASSERT_EQ(f.device.draws.size(), 1u);
    EXPECT_EQ(f.device.draws[0].blending, 0);
    EXPECT_EQ(f.device.draws[0].minFilter, FILTER_LINEAR);
    // The flush leaves point sampling requested, so the linear filter doesn't carry over into
    // whatever is drawn next. These are the requested values; they reach the driver when states
    // are next applied.
    EXPECT_EQ(f.device.cache.m_requestedFilters[0], FILTER_POINT);
    EXPECT_EQ(f.device.cache.m_requestedFilters[1], FILTER_POINT);
    EXPECT_EQ(f.device.cache.m_requestedFilters[2], FILTER_NONE);

    // Global alpha keeps blending.
    f.device.m_globalAlpha = 0.5f;
    {
        CDrawQueue queue(&f.device);
        QueueRect(queue, image, 0, 0x40, 0xFFFFFFFF);
    }
    ASSERT_EQ(f.device.draws.size(), 2u);
    // The colour is opaque, but a global alpha of 0.5 still makes the result translucent, so the
    // switch to unblended drawing must not happen.
    EXPECT_EQ(f.device.draws[1].blending, 1);
}

TEST(DrawQueue, ContextOffsetAndClipApplyAtFlush)
{
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    CDrawQueue offsetQueue(&f.device);
    offsetQueue.SetOutputOffset(10, 0);
    FillRect(offsetQueue, image, 20, 20, 0xFFFFFFFF);
    CDrawQueue plain(&f.device);
    // Queued commands belong to the device's storage and not to the queue object that added them,
    // so this queue draws the rectangle the other one queued, with its own offset of 0.
    plain.Flush(true);
    ASSERT_EQ(f.device.draws.size(), 1u);
    EXPECT_FLOAT_EQ(f.device.draws[0].vertices[0].x, 0.0f) << "the flushing context's offset counts";

    // A command's own clip is ignored in the queue; the flushing context's clip applies.
    CDrawCommand* c = plain.AllocCommand();
    c->Assign(image.GetPrototype());
    // The source is 100 wide and the command's clip only 10. A right edge at 100 therefore shows
    // that the clip was not used.
    c->SetSource(0, 0, 100, 100);
    c->clipEnabled = 1;
    c->clipX = 0;
    c->clipY = 0;
    c->clipWidth = 10;
    c->clipHeight = 10;
    plain.CommitCommand();
    plain.Flush(true);
    ASSERT_EQ(f.device.draws.size(), 2u);
    EXPECT_FLOAT_EQ(f.device.draws[1].vertices[2].x, 100.0f);

    CDrawQueue clipping(&f.device);
    clipping.SetClipRect(0, 0, 50, 50);
    clipping.EnableClip(true);
    // Queued through one context and flushed through another: the 100 x 100 rectangle is cut to 50
    // x 50 by the clip of the context that flushes.
    FillRect(plain, image, 100, 100, 0xFFFFFFFF);
    clipping.Flush(true);
    ASSERT_EQ(f.device.draws.size(), 3u);
    EXPECT_FLOAT_EQ(f.device.draws[2].vertices[2].x, 50.0f);
    EXPECT_FLOAT_EQ(f.device.draws[2].vertices[2].y, 50.0f);
}

TEST(DrawQueue, TrackerModeRecordsInsteadOfDrawing)
{
    SQueueFixture f;
    // From here on a flush adds records to the tracker's current list and neither locks the vertex
    // buffer nor draws.
    f.device.CreateDirtyTracker(f.Storage().GetVertexBuffer());
    CDirtyTracker& tracker = *f.device.GetDirtyTracker();
    f.Storage().SetVertexPosition(8);
    ref_ptr<CTextureHandle> texture = f.device.MakeTexture(10, 10);
    CAnimSpriteInstance image(&f.device);
    image.GetPrototype().texture = texture;
    {
        CDrawQueue queue(&f.device);
        QueueRect(queue, image, 0, 0x80);
        // The opaque colour turns 0x40 into 0x400 at the flush while 0x4 stays, giving 0x404. That
        // is why this record has blending 0 and sorts behind the 0x80 one.
        QueueRect(queue, image, 300, 0x44, 0xFFFFFFFF);
        QueueRect(queue, image, -500, 0x40); // culled: not recorded
    }
    EXPECT_TRUE(f.device.draws.empty());
    EXPECT_TRUE(f.device.Buffer().locks.empty());
    // No vertices were written, so the position must stay at 8; moving it would waste buffer space
    // on quads that exist only as records.
    EXPECT_EQ(f.Storage().GetVertexPosition(), 8);
    EXPECT_EQ(f.Storage().GetCommandCount(), 0);

    const std::vector<SDirtyRecord>& records = tracker.GetCurrentRecordList()->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    // Sorted by flags: the additive command (0x80) before the opaque one (0x404).
    EXPECT_EQ(records[0].blending, 1u);
    EXPECT_EQ(records[0].source, BLEND_ONE);
    EXPECT_EQ(records[0].dest, BLEND_ONE);
    EXPECT_EQ(records[1].blending, 0u);
    EXPECT_FLOAT_EQ(records[1].vertices[0].x, 300.0f);
    for (const SDirtyRecord& record : records)
    {
        EXPECT_EQ(record.texture.Get(), texture.Get());
        // The stored hash must equal one computed afresh from the finished record, so it has to be
        // taken after the last field is filled in.
        EXPECT_EQ(record.hash, HashDrawRecord(record));
    }
    // Filters go to the driver at once while the tracker exists.
    EXPECT_NE(std::find(f.device.calls.begin(), f.device.calls.end(), "SetTextureFilter:0:2,2,1,0"),
              f.device.calls.end());
    // The last filter call sets the minifying and magnifying filters back from 2 to 1 once the
    // quad with 0x4 has been handled.
    EXPECT_EQ(f.device.calls.back(), "SetTextureFilter:0:1,1,1,0");

    // The immediate draw records too.
    image.DrawScaledAtOrigin(1, 1, 0x80FFFFFF);
    EXPECT_EQ(tracker.GetCurrentRecordList()->GetRecords().size(), 3u);
    EXPECT_TRUE(f.device.draws.empty());
    image.Release();
}

TEST(DrawQueue, HashOfEmptyRecordIsZero)
{
    SDirtyRecord record;
    // The two blend factors are set to 0 here so that the zero hash doesn't depend on their
    // defaults. A single changed vertex coordinate is then enough to make it differ.
    record.source = 0;
    record.dest = 0;
    EXPECT_EQ(HashDrawRecord(record), 0u);
    record.vertices[0].x = 1.0f;
    EXPECT_NE(HashDrawRecord(record), 0u);
}

// An immediate draw made while commands are queued must not push the next flush past the
// end of the vertex buffer.
TEST(DrawQueue, ImmediateDrawKeepsTheQueuedFlushInsideTheBuffer)
{
    struct SCase
    {
        int32_t position;
        int32_t queued;
    };
    // The first two rows leave no room at all: 1000 + 6 * 4 and 0 + 256 * 4 are both 1024, so the
    // immediate quad's four vertices can't be added behind the queued ones. The third has room to
    // spare, with 40 + 800 + 4 = 844. The last has an empty queue and space for exactly one quad.
    const SCase cases[] = {{1000, 6}, {0, 256}, {40, 200}, {1020, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.position) + " + " + std::to_string(c.queued));
        SQueueFixture f;
        CAnimSpriteInstance image(&f.device);
        CDrawQueue queue(&f.device);
        f.Storage().SetVertexPosition(c.position);
        for (int i = 0; i < c.queued; ++i)
            QueueRect(queue, image, float(i), 0x40);
        // Filling the buffer exactly must not flush early, or the immediate draw would meet an
        // empty queue and the case would test nothing.
        ASSERT_EQ(f.Storage().GetCommandCount(), c.queued);
        image.DrawPartAt(0, 0, 5, 5);
        queue.Flush(true);
        // The immediate quad is drawn at once and the queued ones in a single batch after it, so
        // there are two draws, or one when nothing was queued.
        ASSERT_EQ(f.device.draws.size(), c.queued > 0 ? 2u : 1u);
        for (const SLock& lock : f.device.Buffer().locks)
            EXPECT_LE(lock.offset + lock.size, 1024 * 24);
        // First and count are in quads, so the limit is 1024 / 4 = 256.
        for (const SDraw& draw : f.device.draws)
            EXPECT_LE(draw.first + draw.count, 256);
        // The immediate quad really is the 5 x 5 one.
        EXPECT_FLOAT_EQ(f.device.draws[0].vertices[2].x, 5.0f);
        EXPECT_LE(f.Storage().GetVertexPosition(), 1024);
    }
}

TEST(DrawQueue, VisibleArea)
{
    CQueueDevice device(800, 600);
    SFloatRect area = GetVisibleArea(device);
    EXPECT_FLOAT_EQ(area.right, 800.0f);
    EXPECT_FLOAT_EQ(area.bottom, 600.0f);
    // With the flag at 0 the area is no longer the plain screen but its corners taken through the
    // inverse transform. The top-left (0, 0) becomes (10, -5), and the bottom-right (800, 600)
    // becomes 800 * 0.5 + 10 = 410 and 600 * 2 - 5 = 1195.
    device.m_transformIsIdentity = 0;
    device.m_inverseTransform2D.m[0][0] = 0.5f;
    device.m_inverseTransform2D.m[0][2] = 10.0f;
    device.m_inverseTransform2D.m[1][1] = 2.0f;
    device.m_inverseTransform2D.m[1][2] = -5.0f;
    area = GetVisibleArea(device);
    EXPECT_FLOAT_EQ(area.left, 10.0f);
    EXPECT_FLOAT_EQ(area.top, -5.0f);
    EXPECT_FLOAT_EQ(area.right, 410.0f);
    EXPECT_FLOAT_EQ(area.bottom, 1195.0f);
}
