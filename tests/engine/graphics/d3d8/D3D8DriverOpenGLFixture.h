#pragma once
// The Direct3D 8 driver in a real SDL window, drawing through the layer's OpenGL backend on a
// 1024x768 desktop, with a back-buffer pixel reader. Tests skip without a display.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"
#include "tests/support/KeepGLLoaded.h"

namespace D3D8DriverTest {

class D3D8DriverOpenGLFixture : public D3D8DriverFixture
{
protected:
    Platform::WindowSystemMode WindowMode() const override { return Platform::WindowSystemMode::Sdl; }
    Platform::D3D8Backend Backend() const override { return Platform::D3D8Backend::OpenGL; }

    void SetUp() override
    {
        if (!TestSupport::HasDisplay())
            FAIL() << "no display: this test needs one (run it under xvfb-run, as ./test.sh does)";
        D3D8DriverFixture::SetUp();
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.displayMode = Platform::D3DDISPLAYMODE{1024, 768, 60, Platform::D3DFMT_X8R8G8B8};
        Platform::SetD3D8Config(config);
    }

    // 0xRRGGBB of a back-buffer pixel (0 when it cannot be read).
    uint32_t BackBufferPixel(int32_t x, int32_t y)
    {
        Platform::IDirect3DSurface8* back = nullptr;
        if (Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)))
            return 0;
        std::vector<Platform::D3DCOLOR> pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{x, y, x + 1, y + 1});
        back->Release();
        return pixels.empty() ? 0 : pixels[0] & 0x00FFFFFFu;
    }

    // 0xRRGGBB of the back buffer's pixels in the rectangle (right and bottom excluded), row by
    // row, read in one go (empty when they cannot be read).
    std::vector<uint32_t> BackBufferPixels(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        Platform::IDirect3DSurface8* back = nullptr;
        if (right <= left || bottom <= top ||
            Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)))
            return {};
        std::vector<Platform::D3DCOLOR> pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{left, top, right, bottom});
        back->Release();
        std::vector<uint32_t> colours(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            colours[i] = pixels[i] & 0x00FFFFFFu;
        return colours;
    }
};

// Each channel of two 0xRRGGBB colours within the tolerance (read-back pixels of the drivers).
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
        {
            // Each << on an assertion result starts a new stream, so the hex is formatted here.
            std::ostringstream text;
            text << std::hex << "0x" << actual << " is not near 0x" << expected;
            return ::testing::AssertionFailure() << text.str();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace D3D8DriverTest
