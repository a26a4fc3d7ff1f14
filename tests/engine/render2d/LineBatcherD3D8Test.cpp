// Lines drawn through the line batcher on the Direct3D 8 driver in a real window (the layer's
// OpenGL backend), read back from the back buffer.
#include <cstdlib>

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"

using namespace D3D8DriverTest;
using Engine::Geometry::CVector3;

namespace {

class LineBatcherD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        CLineBatcher::SetLineMode(LINE_MODE_NONE);
        if (m_driver)
        {
            TearDownLineBatcher(m_driver.get());
            TearDownDrawQueue(m_driver.get());
        }
        D3D8DriverFixture::TearDown();
    }

    // Begins a 64 x 48 frame cleared to white, with one texture stage.
    void BeginFrame()
    {
        ASSERT_TRUE(m_driver->gBeginScene());
        m_driver->m_clearColor = SColor4{1.0f, 1.0f, 1.0f, 1.0f};
        m_driver->gClear(CLEAR_COLOR);
        m_driver->SetOrtho2D(64.0f, 48.0f, -1.0f, 1.0f);
        m_driver->SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                                    SColor4{});
    }
};

} // namespace

TEST_F(LineBatcherD3D8, LoopsAndColouredSegmentsReachTheBackBuffer)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpLineBatcher(m_driver.get());
    SetUpDrawQueue(m_driver.get());
    CAnimSpriteInstance picture(m_driver.get());
    ref_ptr<CHardwareTexture> blue = MakeTexture(MakeBitmap(8, 8, 0xFFFF0000u));
    picture.GetPrototype().texture = new CTextureHandle(nullptr, blue.Get());

    BeginFrame();
    {
        // A textured quad first: the lines after it must not take its texture.
        CDrawQueue queue(m_driver.get());
        DrawImage(queue, picture, 50, 36, 1, 1, 0xFFFFFFFFu);
    }
    {
        CLineBatcher lines(m_driver.get());
        // A black rectangle outline through the pixel centres of (10, 10) to (40, 30).
        CLineBatcher::SetLineMode(LINE_MODE_LOOP);
        lines.AddPoint(10.5f, 10.5f);
        lines.AddPoint(40.5f, 10.5f);
        lines.AddPoint(40.5f, 30.5f);
        lines.AddPoint(10.5f, 30.5f);
        lines.EndPrimitive();
        // A red and a green segment (red in the low byte of the engine's colours).
        lines.AddLine(CVector3{2.5f, 40.5f, 0}, CVector3{30.5f, 40.5f, 0}, 0xFF0000FFu, 0xFF0000FFu);
        lines.AddLine(CVector3{5.5f, 2.5f, 0}, CVector3{5.5f, 35.5f, 0}, 0xFF00FF00u, 0xFF00FF00u);
    }
    EXPECT_TRUE(Near(BackBufferPixel(25, 10), 0x000000)) << "top edge";
    EXPECT_TRUE(Near(BackBufferPixel(40, 20), 0x000000)) << "right edge";
    EXPECT_TRUE(Near(BackBufferPixel(25, 30), 0x000000)) << "bottom edge";
    EXPECT_TRUE(Near(BackBufferPixel(10, 20), 0x000000)) << "left edge, the segment that closes the loop";
    EXPECT_TRUE(Near(BackBufferPixel(25, 20), 0xFFFFFF)) << "inside";
    EXPECT_TRUE(Near(BackBufferPixel(25, 12), 0xFFFFFF)) << "below the top edge";
    EXPECT_TRUE(Near(BackBufferPixel(15, 40), 0xFF0000)) << "red";
    EXPECT_TRUE(Near(BackBufferPixel(5, 20), 0x00FF00)) << "green";
    EXPECT_TRUE(Near(BackBufferPixel(15, 42), 0xFFFFFF)) << "beside the red segment";
    EXPECT_TRUE(Near(BackBufferPixel(53, 39), 0x0000FF)) << "the quad before the lines";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    picture.Release();
}

TEST_F(LineBatcherD3D8, ClippingAndGlobalAlpha)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    SetUpLineBatcher(m_driver.get());

    BeginFrame();
    CRenderStateCache& cache = m_driver->GetRenderStates();
    cache.EnableState(SWITCH_ALPHA_BLEND);
    cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    {
        CLineBatcher lines(m_driver.get());
        lines.SetClipRect(20, 0, 20, 48);
        lines.EnableClip(true);
        lines.AddLine(CVector3{0.5f, 10.5f, 0}, CVector3{63.5f, 10.5f, 0}, 0xFF000000u, 0xFF000000u);
        lines.Flush();
        lines.EnableClip(false);
        // Half the global alpha: black at alpha 127 over white.
        m_driver->m_globalAlpha = 0.5f;
        lines.AddLine(CVector3{0.5f, 20.5f, 0}, CVector3{63.5f, 20.5f, 0}, 0xFF000000u, 0xFF000000u);
    }
    m_driver->m_globalAlpha = 1.0f;
    EXPECT_TRUE(Near(BackBufferPixel(10, 10), 0xFFFFFF)) << "left of the clip rectangle";
    EXPECT_TRUE(Near(BackBufferPixel(30, 10), 0x000000)) << "inside it";
    EXPECT_TRUE(Near(BackBufferPixel(50, 10), 0xFFFFFF)) << "right of it";
    EXPECT_TRUE(Near(BackBufferPixel(30, 20), 0x808080)) << "half transparent black";
    m_driver->gEndScene();
}
