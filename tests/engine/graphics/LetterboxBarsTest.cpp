// The letterbox bars of the render-state cache: drawn only in letterboxed fullscreen modes,
// over the whole display, opaque and untextured, with the device's state put back.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/graphics/DirtyDrawDevice.h"

using namespace GraphicsTest;

namespace {

// Sends the cache's requests before each draw, as the drivers do, and records the calls the
// bars make around their draw.
class CBarsDevice : public CDirtyDrawDevice
{
    ORV_CLASS_DESC_BASE(CBarsDevice, CDirtyDrawDevice)

public:
    CBarsDevice() : CDirtyDrawDevice(800, 600) {}

    int buffersMade = 0;
    float pixelOffset = 0.0f;
    // The content width at the moment the bars set their projection, or -1 if they never did. It
    // has to be caught there because the mode is put back before DrawLetterboxBars returns.
    int32_t contentWhileOrtho = -1;

    void SetMode(const CVideoMode& mode) { SetCurrentMode(mode); }

    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t count, int32_t, uint32_t, bool) override
    {
        // The buffer lives in plain memory, so the recorded draws can show its vertices. The count
        // tells whether the bars reuse their buffer or make a new one.
        ++buffersMade;
        out = new CMemoryVertexBuffer(this, count);
    }
    void DrawPrimitive(int32_t type, const ref_ptr<CVertexBuffer>& vb, int32_t start, int32_t count,
                       const ref_ptr<CIndexBuffer>& indices) override
    {
        GetRenderStates().ApplyStates(true);
        CDirtyDrawDevice::DrawPrimitive(type, vb, start, count, indices);
    }
    void GetPixelOffset(float& x, float& y) override
    {
        x = pixelOffset;
        y = pixelOffset;
    }
    void SetProjectionMatrix(const Geometry::CMatrix44&) override { calls.push_back("SetProjectionMatrix"); }
    void SetOrtho2D(float w, float h, float, float) override
    {
        calls.push_back("SetOrtho2D:" + std::to_string(int(w)) + "x" + std::to_string(int(h)));
        contentWhileOrtho = GetCurrentMode().contentRight - GetCurrentMode().contentLeft;
    }
};

// A fullscreen, letterboxed 1000 x 600 display showing the game in the given rectangle.
CVideoMode LetterboxedMode(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The game's 800 x 600 size stays the same for each rectangle; the bars follow only from the
    // display size and the content edges. A content edge lying on the display's edge leaves no bar
    // on that side.
    CVideoMode mode;
    mode.width = 800;
    mode.height = 600;
    mode.fullscreen = 1;
    mode.letterboxed = 1;
    mode.displayWidth = 1000;
    mode.displayHeight = 600;
    mode.contentLeft = left;
    mode.contentTop = top;
    mode.contentRight = right;
    mode.contentBottom = bottom;
    return mode;
}

bool Called(const CBarsDevice& device, const std::string& call)
{
    // Matches a whole entry, arguments included, so "gSwitch:3:0" is not found when only
    // "gSwitch:3:1" was recorded.
    return std::find(device.calls.begin(), device.calls.end(), call) != device.calls.end();
}

} // namespace

TEST(LetterboxBars, NothingOutsideLetterboxedFullscreen)
{
    // Three modes fail the condition in turn: windowed, fullscreen without letterbox, and
    // letterboxed but windowed. The buffer count shows that the mode is tested before anything is
    // created.
    CBarsDevice device;
    device.GetRenderStates().DrawLetterboxBars();
    CVideoMode fullscreen = device.GetCurrentMode();
    fullscreen.fullscreen = 1;
    device.SetMode(fullscreen);
    device.GetRenderStates().DrawLetterboxBars();
    CVideoMode windowedLetterbox = LetterboxedMode(100, 0, 900, 600);
    windowedLetterbox.fullscreen = 0;
    device.SetMode(windowedLetterbox);
    device.GetRenderStates().DrawLetterboxBars();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(device.buffersMade, 0);
}

TEST(LetterboxBars, SideBarsOverTheWholeDisplayAndStatePutBack)
{
    CBarsDevice device;
    device.SetMode(LetterboxedMode(100, 0, 900, 600));
    // Values that differ from the usual ones, so the checks at the end can tell state that was put
    // back from state that was merely reset.
    device.m_transformIsIdentity = 0;
    device.m_transform2D.m[0][0] = 2;
    device.m_cull2D = 1;
    device.pixelOffset = -0.5f;
    // Blending is switched on in the device first, otherwise turning it off for the bars would be
    // no change and might leave no call. The list is then cleared, so what follows comes from the
    // bars alone.
    device.GetRenderStates().EnableState(SWITCH_ALPHA_BLEND);
    device.GetRenderStates().ApplyStates(true);
    device.calls.clear();

    device.GetRenderStates().DrawLetterboxBars();
    ASSERT_EQ(device.draws.size(), 1u);
    const SDrawCall& draw = device.draws[0];
    EXPECT_EQ(draw.type, PRIMITIVE_QUAD_LIST);
    ASSERT_EQ(draw.count, 2) << "the empty bars above and below are left out";
    ASSERT_EQ(draw.vertices.size(), 8u);
    // The bars span x 0 to 100 and 900 to 1000 over the full height of 600, each corner shifted by
    // the pixel offset of -0.5: 100 becomes 99.5. The corners run clockwise from the top left.
    const float expected[][2] = {{-0.5f, -0.5f}, {99.5f, -0.5f}, {99.5f, 599.5f}, {-0.5f, 599.5f},
                                 {899.5f, -0.5f}, {999.5f, -0.5f}, {999.5f, 599.5f}, {899.5f, 599.5f}};
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(draw.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(draw.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(draw.vertices[i].color, 0xFF000000u) << i;
    }
    EXPECT_TRUE(Called(device, "SetTexture:0:none"));
    EXPECT_TRUE(Called(device, "gSwitch:3:0")) << "drawn without blending";
    EXPECT_TRUE(Called(device, "SetOrtho2D:1000x600"));
    EXPECT_EQ(device.contentWhileOrtho, 1000) << "drawn over the whole display";
    // The projection must be the last thing touched, so that drawing after the bars does not go on
    // with their 1000 x 600 one.
    EXPECT_EQ(device.calls.back(), "SetProjectionMatrix");

    // Everything put back.
    EXPECT_EQ(device.GetCurrentMode().contentLeft, 100);
    EXPECT_EQ(device.GetCurrentMode().contentRight, 900);
    EXPECT_EQ(device.m_transformIsIdentity, 0);
    EXPECT_FLOAT_EQ(device.m_transform2D.m[0][0], 2.0f);
    EXPECT_EQ(device.m_cull2D, 1);
}

TEST(LetterboxBars, FourBarsAroundAnInnerRectangleInOneBufferKeptAcrossFrames)
{
    CBarsDevice device;
    device.SetMode(LetterboxedMode(100, 50, 900, 550));
    device.GetRenderStates().DrawLetterboxBars();
    device.GetRenderStates().DrawLetterboxBars();
    // Two frames give two draws but one buffer. The second draw is the one examined, as it shows
    // that the reused buffer still holds the right vertices.
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.buffersMade, 1) << "the bars' buffer is made once";
    const SDrawCall& draw = device.draws[1];
    ASSERT_EQ(draw.count, 4);
    ASSERT_EQ(draw.vertices.size(), 16u);
    // Left, right, top, bottom: each given by its top-left and bottom-right corners.
    const float corners[][4] = {{0, 0, 100, 600}, {900, 0, 1000, 600}, {100, 0, 900, 50}, {100, 550, 900, 600}};
    for (size_t bar = 0; bar < 4; ++bar)
    {
        // Of a bar's four vertices, the first is its top left corner and the third its bottom
        // right. The upper and lower bars run only from 100 to 900, since the side bars already
        // cover the display's corners.
        EXPECT_FLOAT_EQ(draw.vertices[bar * 4].x, corners[bar][0]) << bar;
        EXPECT_FLOAT_EQ(draw.vertices[bar * 4].y, corners[bar][1]) << bar;
        EXPECT_FLOAT_EQ(draw.vertices[bar * 4 + 2].x, corners[bar][2]) << bar;
        EXPECT_FLOAT_EQ(draw.vertices[bar * 4 + 2].y, corners[bar][3]) << bar;
    }
}

TEST(LetterboxBars, TheBarsBufferGoesWithTheDeviceWithoutUndeletedObjects)
{
    // Made before the device and destroyed after it, so the log is still being captured while the
    // device's destructor reports leftover objects.
    CLogCapture capture;
    {
        CBarsDevice device;
        device.SetMode(LetterboxedMode(100, 0, 900, 600));
        device.GetRenderStates().DrawLetterboxBars();
        // The single registered object is the bars' buffer, held by the render states. They must
        // let go of it before the device counts what is left.
        EXPECT_EQ(device.GetDeviceObjects().GetCount(), 1u);
    }
    EXPECT_EQ(capture.Count("Undeleted device objects found!"), 0u);
}
