// Frames drawn by the application's main loop on the Direct3D 8 driver in a real window (the
// layer's OpenGL backend), read back from the back buffer: the 2D set-up of every frame must
// leave the render-state cache telling the truth, or blending requested in a later frame is
// never sent. Needs a display (the test run provides one under Xvfb).
#include "engine/app/StdApplication.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"

namespace {

using namespace D3D8DriverTest;

// Clears to red every frame and draws a green square at half alpha over it: the only draw of
// the frame asks for blending, which the 2D set-up switched off.
class CBlendingApplication : public Engine::CStdApplication
{
public:
    Engine::CString GetConfigFileName() const override { return "Test.cfg"; }
    Engine::CString GetPakFileName() const override { return "Test.pak"; }
    Engine::CString GetLocaleFileName() const override { return ""; }

    void Render() override
    {
        m_graphics->m_clearColor = SColor4{1.0f, 0.0f, 0.0f, 1.0f};
        m_graphics->gClear(CLEAR_COLOR);
        CAnimSpriteInstance solid(m_graphics);
        CDrawQueue queue(m_graphics);
        DrawImagePart(queue, solid, 16, 16, 0, 0, 16, 16, 0x8000FF00u, DRAW_BLEND_ALPHA);
    }
};

class FrameStatesD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        m_application.m_graphics = nullptr;
        if (m_driver)
            TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    CBlendingApplication m_application;
};

} // namespace

TEST_F(FrameStatesD3D8, BlendingSurvivesTheSecondFrameSetUp)
{
    ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
    SetUpDrawQueue(m_driver.get());
    m_application.m_graphics = m_driver.get();

    for (int frame = 1; frame <= 3; ++frame)
    {
        ASSERT_TRUE(m_application.DrawFrame()) << "frame " << frame;
        const uint32_t square = BackBufferPixel(24, 24);
        // Half green over red: about 0x7F8000 (the back buffer keeps the last frame).
        EXPECT_NEAR(int(square >> 16), 0x7F, 3) << "red half of frame " << frame << ": 0x" << std::hex << square;
        EXPECT_NEAR(int((square >> 8) & 0xFF), 0x80, 3) << "green half of frame " << frame;
        EXPECT_EQ(BackBufferPixel(4, 4), 0xFF0000u) << "the cleared base of frame " << frame;
    }
}
