#pragma once
// The software driver with a windowless (or SDL) window system, injected display modes, a
// captured log and a GDI presenter that records the rectangles presented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/EngineClock.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Messages.h"
#include "tests/engine/graphics/RecordingGraphics.h"

namespace SoftwareDriverTest {

using namespace Engine;
using namespace Engine::Graphics;
using GraphicsTest::CLogCapture;
using GraphicsTest::CTestApplication;

inline CVideoMode WindowedMode(int32_t width = 640, int32_t height = 480)
{
    CVideoMode mode;
    mode.width = width;
    mode.height = height;
    mode.colorBits = 32;
    return mode;
}

inline CVideoMode FullscreenMode(int32_t width, int32_t height)
{
    CVideoMode mode = WindowedMode(width, height);
    mode.fullscreen = 1;
    return mode;
}

// Four corners of a screen rectangle in the 2D vertex layout, top-left first.
inline void RectangleQuad(SVertex2D out[4], float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0.0f,
                          float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
{
    out[0] = SVertex2D{x0, y0, 0.0f, color, u0, v0};
    out[1] = SVertex2D{x1, y0, 0.0f, color, u1, v0};
    out[2] = SVertex2D{x1, y1, 0.0f, color, u1, v1};
    out[3] = SVertex2D{x0, y1, 0.0f, color, u0, v1};
}

class SoftwareDriverFixture : public ::testing::Test
{
protected:
    virtual Platform::WindowSystemMode WindowMode() const { return Platform::WindowSystemMode::Windowless; }

    void SetUp() override
    {
        m_log = std::make_unique<CLogCapture>();
        ASSERT_TRUE(Platform::InitWindowSystem(WindowMode()));
        Platform::SetTestDisplayModes({{1024, 768, 32, 60}, {800, 600, 32, 60}, {800, 600, 32, 75},
                                       {800, 600, 16, 60}, {640, 480, 32, 60}},
                                      {1024, 768, 32, 60});
        Platform::ResetGdiTestState();
        Platform::SetGdiPresenter(&m_presenter);
        CEngineClock::ResetForTests();
        m_app.desktopWidth = 1024;
        m_app.desktopHeight = 768;
        m_app.m_windowActive = 1;
        m_record.application = &m_app;
    }

    void TearDown() override
    {
        DestroyDriver();
        EXPECT_EQ(Platform::GetLiveGdiObjectCount(), 0) << "device contexts or DIB sections left behind";
        Platform::ResetGdiTestState();
        Platform::ShutdownWindowSystem();
        CEngineClock::ResetForTests();
        m_log.reset();
    }

    // Makes the driver and creates it in a mode; true when Create succeeded.
    bool CreateDriver(const CVideoMode& mode)
    {
        m_driver = std::make_unique<CGraphics_SFTW>(&m_record);
        m_app.device = m_driver.get();
        if (!m_driver->Init())
            return false;
        return m_driver->Create("Orvanta test", &mode);
    }

    void DestroyDriver()
    {
        if (!m_driver)
            return;
        m_vertices.Reset();
        m_driver->Destroy();
        m_driver->Done();
        m_driver.reset();
        m_app.device = nullptr;
        m_record.window = 0;
    }

    // The driver's tracker over a vertex buffer of the 2D layout, as the application makes it.
    void CreateTracker()
    {
        m_driver->CreateVertexBuffer(m_vertices, 1024, int32_t(sizeof(SVertex2D)), kVertexFormat2D, true);
        m_driver->CreateDirtyTracker(m_vertices);
    }

    // Quads through the driver's vertex buffer: drawn, or recorded while the tracker exists.
    void DrawQuads(const SVertex2D* quads, int32_t count, const ref_ptr<CTextureHandle>& texture = nullptr)
    {
        if (!m_vertices)
            m_driver->CreateVertexBuffer(m_vertices, 1024, int32_t(sizeof(SVertex2D)), kVertexFormat2D, true);
        const int32_t bytes = count * 4 * int32_t(sizeof(SVertex2D));
        m_vertices->Lock(0, bytes, true);
        std::memcpy(m_vertices->GetData(), quads, size_t(bytes));
        m_vertices->Unlock();
        m_driver->SetTexture(0, texture);
        m_driver->GetRenderStates().DrawQuads(0, m_vertices, count, texture);
    }

    // One frame as the application's main loop runs it with the tracker: the grid cleared, a
    // clear (recorded through the tracker), the quads, the tracker's Flush, the end and the
    // present.
    void TrackedFrame(const SVertex2D* quads, int32_t count)
    {
        ASSERT_TRUE(m_driver->gBeginScene());
        m_driver->GetDirtyTracker()->ClearDirtyGrid();
        m_driver->gClear(CLEAR_COLOR);
        if (count > 0)
            DrawQuads(quads, count);
        m_driver->Flush();
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
    }

    uint32_t FramePixel(int32_t x, int32_t y) const
    {
        const CRenderTarget_SFTW& back = *m_driver->GetBackBuffer();
        return back.GetPixels()[size_t(y) * size_t(back.GetPitch() / 4) + size_t(x)];
    }

    void FillFrame(uint32_t value)
    {
        const CRenderTarget_SFTW& back = *m_driver->GetBackBuffer();
        std::fill_n(back.GetPixels(), size_t(back.GetPitch() / 4) * size_t(back.GetHeight()), value);
    }

    ref_ptr<CBitmap> MakeBitmap(int32_t width, int32_t height, uint32_t color)
    {
        return GraphicsTest::MakeFilledBitmap(width, height, color);
    }

    ref_ptr<CHardwareTexture> MakeTexture(const ref_ptr<CBitmap>& bitmap, bool releasePixels = false)
    {
        return GraphicsTest::MakeDeviceTexture(*m_driver, bitmap, releasePixels);
    }

    std::unique_ptr<CLogCapture> m_log;
    CTestApplication m_app;
    CWindowRecord m_record;
    Platform::CRecordingGdiPresenter m_presenter;
    std::unique_ptr<CGraphics_SFTW> m_driver;
    ref_ptr<CVertexBuffer> m_vertices;
};

} // namespace SoftwareDriverTest
