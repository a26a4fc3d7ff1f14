#pragma once
// The OpenGL driver in real SDL windows (our WGL layer over Mesa), on a desktop of injected
// display modes, with a captured log and a back-buffer reader. Needs a display (the test run
// provides one under Xvfb); without one the tests fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/DirectXLoader.h"
#include "engine/graphics/opengl/Graphics_OGL.h"
#include "platform/base/Time.h"
#include "platform/ddraw/DDraw.h"
#include "platform/wgl/WglTest.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Library.h"
#include "platform/win32/Window.h"
#include "tests/engine/graphics/DriverFixture.h"
#include "tests/support/KeepGLLoaded.h"
#include "tests/support/SceneDrawing.h"

namespace OGLDriverTest {

using namespace Engine;
using namespace Engine::Graphics;
using GraphicsTest::CLogCapture;

inline CVideoMode WindowedMode(int32_t width = 128, int32_t height = 96)
{
    CVideoMode mode;
    mode.width = width;
    mode.height = height;
    mode.colorBits = 32;
    return mode;
}

inline CVideoMode FullscreenMode(int32_t width, int32_t height, int32_t colorBits)
{
    CVideoMode mode = WindowedMode(width, height);
    mode.fullscreen = 1;
    mode.colorBits = colorBits;
    return mode;
}

// The back buffer's pixels (0xRRGGBB, rows from the top) of the current OpenGL context.
inline TestSupport::SImage ReadGLBackBuffer(int32_t width, int32_t height)
{
    TestSupport::SImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // OpenGL's rows run from the bottom.
            const uint8_t* p = &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
            image.pixels[size_t(y) * size_t(width) + size_t(x)] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    return image;
}

class OGLDriverFixture : public GraphicsTest::CDriverFixture<CGraphics_OGL>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::HasDisplay()) << "the OpenGL driver needs a display: run under xvfb-run";
        m_log = std::make_unique<CLogCapture>();
        ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Sdl));
        Platform::SetTestDisplayModes({{1024, 768, 32, 60}, {640, 480, 32, 60}, {800, 600, 16, 60}, {800, 600, 32, 60},
                                       {800, 600, 32, 75}},
                                      {1024, 768, 32, 60});
        Platform::RegisterDDrawLibrary();
        Platform::ResetDDrawConfig();
        CEngineClock::ResetForTests();
        m_app.desktopWidth = 1024;
        m_app.desktopHeight = 768;
        m_app.m_windowActive = 1;
        m_record.application = &m_app;
    }

    void TearDown() override
    {
        DestroyDriver();
        Platform::Wgl::ResetWglTestState();
        Platform::ResetDDrawConfig();
        Platform::ClearAbsentLibraries();
        Platform::ShutdownWindowSystem();
        Platform::SetTestClock(nullptr);
        CEngineClock::ResetForTests();
        m_log.reset();
    }

    // The level-0 pixels of an OpenGL texture as 32-bit words with red in the low byte.
    std::vector<uint32_t> TexturePixels(SGLTexture& texture, int32_t width, int32_t height)
    {
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        m_driver->BindTexture(texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The context's own extension string less one extension, for the next driver made.
    void WithoutExtension(const char* name)
    {
        std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        for (size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name))
            extensions.erase(at, std::string(name).size());
        Platform::Wgl::SetTestGLString(GL_EXTENSIONS, extensions.c_str());
    }

    TestSupport::SImage BackBuffer()
    {
        const SSize size = m_driver->GetBackBufferSize();
        return ReadGLBackBuffer(size.width, size.height);
    }
};

} // namespace OGLDriverTest
