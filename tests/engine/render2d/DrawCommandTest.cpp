// Draw commands and images: frames, the prototype, the queued and immediate draws.
#include <gtest/gtest.h>

#include "tests/engine/render2d/DrawQueueDevice.h"

using namespace QueueTest;

// The sprite has five frames, so indexes wrap modulo 5 in both directions. C++ gives -6 % 5 = -1,
// which needs 5 added to reach frame 4, while -5 % 5 = 0 must stay 0 and not become 5.
TEST(DrawCommand, SetFrameWrapsBothWays)
{
    CQueueDevice device;
    CTestSprite sprite;
    sprite.frames.resize(5, CTestSprite::SFrame{8, 8, {CTestSprite::Piece(0, 0, 8, 8)}});
    ref_ptr<CReferenced> file = new CTestSpriteFile;
    CAnimSpriteInstance image(file, &sprite, &device);
    const std::pair<int32_t, int32_t> cases[] = {{7, 2}, {-1, 4}, {-5, 0}, {-6, 4}, {0, 0}, {4, 4}, {5, 0}};
    for (const auto& [index, frame] : cases)
    {
        image.SetFrame(index);
        EXPECT_EQ(image.GetPrototype().frame, frame) << index;
    }
    // An image built from the device alone has a single piece, and every tested index lands on
    // frame 0.
    CAnimSpriteInstance texture(&device);
    for (int32_t index : {3, -1, -7})
    {
        texture.SetFrame(index);
        EXPECT_EQ(texture.GetPrototype().frame, 0) << index;
    }
    EXPECT_EQ(texture.GetPieceCount(), 1);

    // The frame is widened after the image was built, which shows that the size is read from the
    // sprite when asked for.
    sprite.frames[2].width = 12;
    image.SetFrame(2);
    int32_t width = 0;
    int32_t height = 0;
    image.GetFrameSize(width, height);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 8);
    texture.GetFrameSize(width, height);
    EXPECT_EQ(width, 0) << "a texture image without a texture";
    // With a texture set, the frame size is the texture's own size.
    texture.GetPrototype().texture = device.MakeTexture(20, 10);
    texture.GetFrameSize(width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    texture.Release();
    image.Release();
}

TEST(DrawCommand, PrototypeDefaultsAndAssign)
{
    CQueueDevice device;
    CAnimSpriteInstance image(&device);
    // A reference, not a copy: it shows the image's live prototype, which points back at the
    // image.
    const CDrawCommand& p = image.GetPrototype();
    EXPECT_EQ(p.image, &image);
    EXPECT_FALSE(p.texture);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.piece, -1);
    EXPECT_FLOAT_EQ(p.sourceWidth, -1.0f);
    EXPECT_FLOAT_EQ(p.scaleX, 1.0f);
    EXPECT_EQ(p.frameLayout, 1);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.colors[3], 0xFFFFFFFFu);
    // A command made on its own starts with a zeroed matrix and no texture.
    CDrawCommand empty;
    EXPECT_FALSE(empty.texture);
    for (float m : empty.matrix)
        EXPECT_EQ(m, 0.0f);

    ref_ptr<CTextureHandle> texture = device.MakeTexture(4, 4);
    {
        CDrawCommand command;
        command.texture = texture;
        // The count must stay 2, one for the local pointer and one for the command:
        // self-assignment neither adds nor drops a reference.
        command.Assign(command);
        EXPECT_EQ(command.texture.Get(), texture.Get()) << "assigning onto itself keeps the texture";
        EXPECT_EQ(texture->GetRefCount(), 2);
        CDrawCommand other;
        other.Assign(command);
        // Three holders now: the local pointer, command and other. Leaving the block destroys both
        // commands and brings the count back to 1.
        EXPECT_EQ(texture->GetRefCount(), 3);
    }
    EXPECT_EQ(texture->GetRefCount(), 1) << "destroyed commands drop their references";

    image.GetPrototype().texture = texture;
    // The image object is still in scope when the count is checked, so it is Release, not the
    // destructor, that lets go of the texture.
    image.Release();
    EXPECT_EQ(texture->GetRefCount(), 1) << "Release drops the prototype's texture";
}

TEST(DrawCommand, AssignCopiesEveryFieldAndMovesTheReferenceOnlyWhenTheTextureChanges)
{
    CQueueDevice device;
    CAnimSpriteInstance image(&device);
    ref_ptr<CTextureHandle> first = device.MakeTexture(4, 4);
    ref_ptr<CTextureHandle> second = device.MakeTexture(8, 8);
    CDrawCommand source;
    source.image = &image;
    source.texture = first;
    source.frame = 3;
    source.piece = 2;
    source.x = 1.5f;
    source.sourceHeight = 7.0f;
    source.matrix[5] = 9.0f;
    source.clipEnabled = 1;
    source.clipHeight = 11.0f;
    source.flags = DRAW_BLEND_ADD | DRAW_FLIP_Y;
    source.centred = 1;
    source.colors[3] = 0x12345678u;
    CDrawCommand slot;
    slot.Assign(source);
    EXPECT_EQ(slot.image, &image);
    EXPECT_EQ(slot.frame, 3);
    EXPECT_EQ(slot.piece, 2);
    EXPECT_EQ(slot.x, 1.5f);
    EXPECT_EQ(slot.sourceHeight, 7.0f);
    EXPECT_EQ(slot.matrix[5], 9.0f);
    EXPECT_EQ(slot.clipEnabled, 1);
    EXPECT_EQ(slot.clipHeight, 11.0f);
    EXPECT_EQ(slot.flags, uint32_t(DRAW_BLEND_ADD | DRAW_FLIP_Y));
    EXPECT_EQ(slot.centred, 1);
    EXPECT_EQ(slot.colors[3], 0x12345678u);
    EXPECT_EQ(slot.texture.Get(), first.Get());
    // Held by the local pointer, source and slot.
    EXPECT_EQ(first->GetRefCount(), 3);
    // The same texture again (a reused slot): its count stays; another one moves it.
    source.x = 2.5f;
    // Plain assignment must follow the same reference rules as Assign.
    slot = source;
    EXPECT_EQ(slot.x, 2.5f);
    EXPECT_EQ(first->GetRefCount(), 3);
    // Source lets go of first here, leaving two holders; the Assign below moves slot over too, so
    // first ends at 1 and second at 3.
    source.texture = second;
    slot.Assign(source);
    EXPECT_EQ(slot.texture.Get(), second.Get());
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 3);
    // Assigning a command without a texture must clear the slot's old reference, not keep it.
    source.texture.Reset();
    slot.Assign(source);
    EXPECT_FALSE(slot.texture);
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST(DrawCommand, FillRectAndGradient)
{
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    {
        // The queue sends its commands to the device when it is destroyed, so the block has to
        // close before the recorded draws are checked.
        CDrawQueue queue(&f.device);
        FillRect(queue, image, 100, 50, 0xFF336699);
    }
    ASSERT_EQ(f.device.draws.size(), 1u);
    // This refers into the device's list of draws, so it is read before the next block records
    // another one.
    const std::vector<SVertex2D>& rect = f.device.draws[0].vertices;
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_FLOAT_EQ(rect[0].x, 0.0f);
    EXPECT_FLOAT_EQ(rect[0].y, 0.0f);
    // Vertex 2 is the corner opposite vertex 0, so it carries the full width and height.
    EXPECT_FLOAT_EQ(rect[2].x, 100.0f);
    EXPECT_FLOAT_EQ(rect[2].y, 50.0f);
    for (const SVertex2D& v : rect)
        EXPECT_EQ(v.color, 0xFF336699u);
    EXPECT_EQ(f.device.draws[0].texture, nullptr);
    EXPECT_EQ(f.device.draws[0].blending, 0) << "an opaque rectangle needs no blending";

    {
        CDrawQueue queue(&f.device);
        DrawGradient(queue, image, 10, 20, 200, 30);
    }
    ASSERT_EQ(f.device.draws.size(), 2u);
    const std::vector<SVertex2D>& gradient = f.device.draws[1].vertices;
    EXPECT_FLOAT_EQ(gradient[0].x, 10.0f);
    // Position plus size: 10 + 200 = 210 across and 20 + 30 = 50 down. Vertices 0 and 3 form the
    // left edge, 1 and 2 the right one.
    EXPECT_FLOAT_EQ(gradient[2].x, 210.0f);
    EXPECT_FLOAT_EQ(gradient[2].y, 50.0f);
    EXPECT_EQ(gradient[0].color, 0xFF6A240Au) << "left: dark blue";
    EXPECT_EQ(gradient[3].color, 0xFF6A240Au);
    EXPECT_EQ(gradient[1].color, 0xFFEFC9A5u) << "right: light blue";
    EXPECT_EQ(gradient[2].color, 0xFFEFC9A5u);
}

TEST(DrawCommand, QueuedDrawsSetTheirFields)
{
    SQueueFixture f;
    CAnimSpriteInstance image(&f.device);
    // A non-zero prototype flag shows which draws keep the prototype's flags and which replace
    // them.
    image.GetPrototype().flags = 0x1;
    CDrawQueue queue(&f.device);
    // Commands are inspected while still queued; index n is the nth draw of this test, so
    // inserting a draw shifts the later indexes.
    CDrawQueueStorage& s = f.Storage();

    DrawCentered(queue, image, 3, 4);
    EXPECT_EQ(s.GetCommand(0).centred, 1);
    // 0x4 | 0x40 = 0x44. The replacement touches the queued command alone, as the shadow below
    // still finds 0x1 in the prototype.
    EXPECT_EQ(s.GetCommand(0).flags, 0x44u) << "flags replaced by 0x4, then the default blend";
    DrawRotatedColored(queue, image, 1, 2, 0.5f, 0x11223344);
    EXPECT_FLOAT_EQ(s.GetCommand(1).angle, 0.5f);
    EXPECT_EQ(s.GetCommand(1).colors[2], 0x11223344u);
    DrawShadow(queue, image, 1, 2, 3, 4);
    EXPECT_EQ(s.GetCommand(2).colors[0], 0xFF000000u);
    EXPECT_FLOAT_EQ(s.GetCommand(2).scaleY, 4.0f);
    // 0x1 | 0x40 = 0x41.
    EXPECT_EQ(s.GetCommand(2).flags, 0x41u) << "the prototype's flip stays";
    DrawCenteredPartScaled(queue, image, 0, 0, 1, 1, 5, 6, 7);
    // This call takes no horizontal source start, so sourceX is 0, while 5 and 7 arrive as sourceY
    // and sourceHeight.
    EXPECT_FLOAT_EQ(s.GetCommand(3).sourceX, 0.0f);
    EXPECT_FLOAT_EQ(s.GetCommand(3).sourceY, 5.0f);
    EXPECT_FLOAT_EQ(s.GetCommand(3).sourceHeight, 7.0f);
    // The distinct numbers reveal swapped arguments: 5 must arrive as hotspotY and 8 as
    // sourceWidth. The explicit 0x80 replaces the prototype's 0x1, and the default 0x40 is not
    // added to it.
    DrawTransformed(queue, image, 1, 2, 0.25f, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF00FF00, 0x80);
    const CDrawCommand& t = s.GetCommand(4);
    EXPECT_EQ(t.centred, 1);
    EXPECT_FLOAT_EQ(t.hotspotY, 5.0f);
    EXPECT_FLOAT_EQ(t.sourceWidth, 8.0f);
    EXPECT_EQ(t.flags, 0x80u);
    DrawImageInt(queue, image, 1, 2, 3, 4, 0xFFFFFFFF);
    EXPECT_FLOAT_EQ(s.GetCommand(5).scaleX, 3.0f);
    // Six draw calls have queued one command apiece.
    EXPECT_EQ(s.GetCommandCount(), 6);
    queue.Flush(true);
}
