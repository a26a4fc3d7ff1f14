// The Direct3D 8 driver in a real window, drawing through the layer's OpenGL backend: frames
// are drawn, read back and presented, and an injected device loss is survived with the
// driver's objects rebuilt. Needs a display (the test run provides one under Xvfb).
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"

using namespace D3D8DriverTest;
using namespace Platform;

namespace {

class D3D8DriverOpenGL : public D3D8DriverOpenGLFixture
{
protected:
    // One frame: clear in a colour, a textured quad over the middle, end of scene.
    void DrawFrame(const SColor4& clear, const ref_ptr<CVertexBuffer>& vertices,
                   const ref_ptr<CTextureHandle>& texture)
    {
        m_driver->m_clearColor = clear;
        m_driver->gClear(CLEAR_COLOR);
        m_driver->SetOrtho2D(64.0f, 48.0f, -1.0f, 1.0f);
        // The default states, untouched: every stage modulates its texture with the vertex
        // colour, and the stages without a texture must leave stage 0's result alone.
        m_driver->SetTexture(0, texture);
        m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 1, nullptr);
        m_driver->gEndScene();
    }
};

} // namespace

TEST_F(D3D8DriverOpenGL, DrawsPresentsAndSurvivesDeviceLoss)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    ASSERT_NE(GetSdlWindow(m_record.window), nullptr) << "a real window";

    // A quad from (16, 12) to (48, 36) in white, textured with a blue bitmap.
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 4, 24, kVertexFormat2D, true);
    const SVertex2D quad[4] = {{16, 12, 0, 0xFFFFFFFFu, 0, 0},
                               {48, 12, 0, 0xFFFFFFFFu, 1, 0},
                               {48, 36, 0, 0xFFFFFFFFu, 1, 1},
                               {16, 36, 0, 0xFFFFFFFFu, 0, 1}};
    auto fill = [&] {
        vertices->Lock(0, sizeof quad, true);
        std::memcpy(vertices->GetData(), quad, sizeof quad);
        vertices->Unlock();
    };
    fill();
    ref_ptr<CBitmap> bitmap = MakeBitmap(8, 8, 0xFFFF0000u); // blue: red sits in the low byte
    ref_ptr<CHardwareTexture> hardware = MakeTexture(bitmap);
    ref_ptr<CTextureHandle> texture = new CTextureHandle(nullptr, hardware.Get());

    ASSERT_TRUE(m_driver->gBeginScene());
    DrawFrame(SColor4{1.0f, 0.0f, 0.0f, 1.0f}, vertices, texture);
    EXPECT_EQ(BackBufferPixel(2, 2), 0xFF0000u) << "cleared red";
    EXPECT_EQ(BackBufferPixel(32, 24), 0x0000FFu) << "the textured quad";
    EXPECT_EQ(BackBufferPixel(15, 24), 0xFF0000u) << "left of the quad";
    EXPECT_EQ(BackBufferPixel(16, 24), 0x0000FFu) << "its first column";
    m_driver->gFlipBuffers();

    // Another program takes the screen: frames fail until the device can be reset.
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::Lost);
    EXPECT_FALSE(m_driver->gBeginScene());
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    EXPECT_NE(static_cast<CHardwareTexture_D3D8*>(hardware.Get())->GetD3DTexture(), nullptr);
    fill(); // the dynamic buffer was recreated empty
    DrawFrame(SColor4{0.0f, 1.0f, 0.0f, 1.0f}, vertices, texture);
    EXPECT_EQ(BackBufferPixel(2, 2), 0x00FF00u) << "cleared green after the reset";
    EXPECT_EQ(BackBufferPixel(32, 24), 0x0000FFu) << "the texture came back";
    m_driver->gFlipBuffers();
}

TEST_F(D3D8DriverOpenGL, UpdateRectSendsOnlyItsRectangle)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 4, 24, kVertexFormat2D, true);
    const SVertex2D quad[4] = {{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                               {32, 0, 0, 0xFFFFFFFFu, 1, 0},
                               {32, 32, 0, 0xFFFFFFFFu, 1, 1},
                               {0, 32, 0, 0xFFFFFFFFu, 0, 1}};
    vertices->Lock(0, sizeof quad, true);
    std::memcpy(vertices->GetData(), quad, sizeof quad);
    vertices->Unlock();
    ref_ptr<CBitmap> bitmap = MakeBitmap(32, 32, 0xFFFF0000u); // blue
    ref_ptr<CHardwareTexture> hardware = MakeTexture(bitmap);
    ref_ptr<CTextureHandle> texture = new CTextureHandle(nullptr, hardware.Get());

    ASSERT_TRUE(m_driver->gBeginScene());
    DrawFrame(SColor4{0.0f, 0.0f, 0.0f, 1.0f}, vertices, texture);
    EXPECT_EQ(BackBufferPixel(5, 5), 0x0000FFu);
    const D3D8BackendStatistics before = GetD3D8BackendStatistics(m_driver->GetD3DDevice());

    // A 4 x 2 rectangle of the bitmap turns red: only it travels to the device again.
    for (int32_t y = 4; y < 6; ++y)
        for (int32_t x = 4; x < 8; ++x)
            bitmap->GetPixels()[y * 32 + x] = 0xFF0000FFu;
    hardware->UpdateRect(4, 4, 8, 6);
    ASSERT_TRUE(m_driver->gBeginScene());
    DrawFrame(SColor4{0.0f, 0.0f, 0.0f, 1.0f}, vertices, texture);
    EXPECT_EQ(GetD3D8BackendStatistics(m_driver->GetD3DDevice()).texelsUploaded - before.texelsUploaded, 8u);
    EXPECT_EQ(BackBufferPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(BackBufferPixel(5, 6), 0x0000FFu);
    EXPECT_EQ(BackBufferPixel(8, 5), 0x0000FFu);
    m_driver->gFlipBuffers();
}

TEST_F(D3D8DriverOpenGL, RealWindowIsShownAfterAFullscreenAndAWindowedStart)
{
    for (const CVideoMode& mode : {FullscreenMode(640, 480, 32), WindowedMode(64, 48)})
    {
        SCOPED_TRACE(mode.fullscreen ? "fullscreen" : "windowed");
        ASSERT_TRUE(CreateDriver(mode));
        SDL_Window* window = GetSdlWindow(m_record.window);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);
        EXPECT_TRUE(IsWindowVisible(m_record.window));
        DestroyDriver();
    }
}
