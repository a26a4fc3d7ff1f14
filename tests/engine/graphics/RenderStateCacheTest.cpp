// The render-state cache, DrawQuads with and without the tracker, and PrepareDrawCommand.
#include <gtest/gtest.h>

#include "tests/engine/graphics/DirtyDrawDevice.h"

using namespace GraphicsTest;

namespace {

// Moves the recorded calls out and leaves the device's list empty, so the next comparison sees
// just what was sent since the previous Take.
std::vector<std::string> Take(CDirtyDrawDevice& device)
{
    std::vector<std::string> calls = std::move(device.calls);
    // A moved-from vector is valid but its contents are unspecified; the clear guarantees an empty
    // start.
    device.calls.clear();
    return calls;
}

// A sprite whose answers the test sets through its fields. It ignores the indexes passed to
// IsPiecePlaced and GetBitmapTexture, but logs the pair given to GetPieceBitmapIndex; asked is
// mutable because that method is const.
class CTestSprite : public IDrawCommandSprite
{
public:
    bool placed = true;
    int32_t bitmapIndex = 0;
    ref_ptr<CTextureHandle> texture = new CTextureHandle(nullptr, nullptr);
    mutable std::vector<std::pair<int32_t, int32_t>> asked;

    bool IsPiecePlaced(int32_t, int32_t) const override { return placed; }
    int32_t GetPieceBitmapIndex(int32_t frame, int32_t piece) const override
    {
        asked.emplace_back(frame, piece);
        return bitmapIndex;
    }
    ref_ptr<CTextureHandle> GetBitmapTexture(int32_t) const override { return texture; }
};

} // namespace

TEST(RenderStateCache, SwitchesAreSentOnceWhenTheyChange)
{
    CDirtyDrawDevice device;
    CRenderStateCache cache(&device);
    cache.EnableState(SWITCH_ALPHA_BLEND);
    cache.EnableState(SWITCH_ALPHA_BLEND);
    EXPECT_TRUE(Take(device).empty()) << "requests are not sent";
    cache.ApplyStates(true);
    std::vector<std::string> calls = Take(device);
    // Counting one string, rather than comparing the whole list, keeps the check independent of
    // whatever else the first full ApplyStates sends.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gSwitch:3:1"), 1);
    cache.EnableState(SWITCH_ALPHA_BLEND);
    cache.ApplyStates(true);
    calls = Take(device);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gSwitch:3:1"), 0);
    cache.DisableState(SWITCH_ALPHA_BLEND);
    cache.ApplyStates(true);
    calls = Take(device);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "gSwitch:3:0"), 1);

    // No ApplyStates stands between the request and the check: this switch changes the device's
    // field immediately.
    cache.DisableState(SWITCH_CULL_2D);
    EXPECT_EQ(device.m_cull2D, 0) << "switch 12 is the device's 2D culling switch";
    cache.EnableState(SWITCH_CULL_2D);
    EXPECT_EQ(device.m_cull2D, 1);
}

TEST(RenderStateCache, BlendPairAndFilters)
{
    CDirtyDrawDevice device;
    CRenderStateCache cache(&device);
    cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    cache.ApplyStates(true);
    std::vector<std::string> calls = Take(device);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetBlendFunc:5,6,0"), calls.end());
    cache.ApplyStates(true);
    EXPECT_TRUE(Take(device).empty()) << "nothing changed";
    cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    cache.ApplyStates(true);
    // Source factor 5 stays and the destination goes from 6 to 2, yet both are sent again in one
    // call. The last number is 1 here, but 0 for the first send and again after ForgetApplied.
    EXPECT_EQ(Take(device), std::vector<std::string>{"SetBlendFunc:5,2,1"});

    // Without full only the filters go.
    cache.RequestFilters(2, 2, 1);
    // These two requests must survive ApplyStates(false) unsent; they turn up after ForgetApplied
    // as 2,2 and gSwitch:4:1.
    cache.SetBlendMode(BLEND_ONE, BLEND_ONE);
    cache.EnableState(SWITCH_LIGHTING);
    cache.ApplyStates(false);
    EXPECT_EQ(Take(device), std::vector<std::string>{"SetTextureFilter:0:2,2,1,0"});
    cache.RequestFilters(2, 1, 1);
    cache.ApplyStates(false);
    EXPECT_EQ(Take(device), std::vector<std::string>{"SetTextureFilter:0:2,1,1,5"});

    // After a reset everything requested is sent again.
    cache.ForgetApplied();
    cache.ApplyStates(true);
    calls = Take(device);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "gSwitch:4:1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetBlendFunc:2,2,0"), calls.end());
    // Filters 2,1,1 had already gone out, so without ForgetApplied this call would be missing. Its
    // last number is back from 5 to 0.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetTextureFilter:0:2,1,1,0"), calls.end());
}

TEST(RenderStateCache, TrackerBypassesTheCacheAndRecordsQuads)
{
    CDirtyDrawDevice device;
    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    CDirtyTracker tracker(&device, buffer);
    CRenderStateCache cache(&device);
    cache.SetTracker(&tracker);
    cache.EnableState(SWITCH_ALPHA_BLEND);
    EXPECT_EQ(Take(device), std::vector<std::string>{"gSwitch:3:1"}) << "sent at once";
    // With a tracker the blend pair does not reach the device here; it turns up in the records
    // below as source 5 and dest 6, so it has to be set before DrawQuads.
    cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    cache.ApplyStates(true);
    EXPECT_TRUE(Take(device).empty()) << "ApplyStates does nothing with the tracker";

    // Four vertices make a quad, so offsets 4 and 8 are quads 1 and 2, the ones DrawQuads(1,
    // buffer, 2, ...) takes.
    MakeQuad(&buffer->m_data[4], 10, 10, 20, 20);
    MakeQuad(&buffer->m_data[8], 30, 30, 40, 40);
    ref_ptr<CTextureHandle> texture = new CTextureHandle(nullptr, nullptr);
    cache.DrawQuads(1, buffer, 2, texture);
    EXPECT_TRUE(device.draws.empty()) << "recorded, not drawn";
    const auto& records = tracker.GetCurrentRecordList()->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vertices[0].x, 10.0f);
    EXPECT_EQ(records[1].vertices[2].x, 40.0f);
    EXPECT_EQ(records[0].source, 5);
    EXPECT_EQ(records[0].dest, 6);
    EXPECT_EQ(records[0].blending, 1u);
    EXPECT_EQ(records[0].texture.Get(), texture.Get());

    // A run beyond the buffer's end is cut at the end.
    cache.DrawQuads(255, buffer, 10, texture);
    // 1024 vertices are 256 quads, so quad 255 is the last: of the ten asked for one fits, and 2 +
    // 1 gives 3 records.
    EXPECT_EQ(records.size(), 3u);

    // Without the tracker DrawQuads draws.
    cache.SetTracker(nullptr);
    cache.DrawQuads(1, buffer, 2, texture);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].type, PRIMITIVE_QUAD_LIST);
    EXPECT_EQ(device.draws[0].start, 1);
    EXPECT_EQ(device.draws[0].count, 2);
}

TEST(PrepareDrawCommand, OpaqueShortcutAndSpriteTextures)
{
    CDirtyDrawDevice device;
    // The same command is used throughout, and PrepareDrawCommand rewrites its flags and texture
    // in place, so a case has to restore what an earlier one changed.
    SDrawCommandPrep command;
    command.flags = kDrawBlendAlpha | 0x1;
    PrepareDrawCommand(device, command);
    EXPECT_EQ(command.flags, kDrawOpaque | 0x1) << "texture image drawn opaque";

    command.flags = kDrawBlendAlpha;
    // Alpha is the top byte: 0xFE is 254, one step below opaque, and a single such corner is
    // enough.
    command.colors[2] = 0xFEFFFFFFu;
    PrepareDrawCommand(device, command);
    EXPECT_EQ(command.flags, kDrawBlendAlpha) << "a translucent corner keeps blending";

    command.colors[2] = 0xFFFFFFFFu;
    device.m_globalAlpha = 0.5f;
    PrepareDrawCommand(device, command);
    EXPECT_EQ(command.flags, kDrawBlendAlpha) << "global alpha below 1 keeps blending";
    device.m_globalAlpha = 1.0f;

    command.flags = kDrawBlendAlpha | 0x80;
    PrepareDrawCommand(device, command);
    EXPECT_EQ(command.flags, kDrawBlendAlpha | 0x80u) << "other blend bits keep blending";

    CTestSprite sprite;
    // Colours and global alpha are opaque again here, so the blending that remains comes from the
    // sprite's piece.
    command.flags = kDrawBlendAlpha;
    command.sprite = &sprite;
    command.frame = -3;
    command.piece = -1;
    PrepareDrawCommand(device, command);
    EXPECT_EQ(command.flags, kDrawBlendAlpha) << "a placed piece needs blending";
    EXPECT_EQ(command.texture.Get(), sprite.texture.Get());
    ASSERT_EQ(sprite.asked.size(), 1u);
    EXPECT_EQ(sprite.asked[0], std::make_pair(0, 0)) << "negative frame and piece use 0";

    // The flags still hold kDrawBlendAlpha and the texture is still the sprite's from the call
    // above, so both changes checked here are made by the next call.
    sprite.placed = false;
    sprite.bitmapIndex = -1;
    PrepareDrawCommand(device, command);
    EXPECT_FALSE(command.texture) << "a piece without a bitmap releases the texture";
    EXPECT_EQ(command.flags, kDrawOpaque);
}
