// The same scene drawn through the draw queue by the Direct3D 8 driver (its OpenGL backend, in a
// real window) and by the software driver, read back and compared; the software driver with the
// application's dirty-rectangle tracker, as the program runs it, and without. Needs a display
// (the test run provides one under Xvfb).
#include <SDL.h>

#include <cstring>

#include "engine/graphics/software/Graphics_SFTW.h"
#include "engine/render2d/DrawQueue.h"
#include "platform/gdi/Gdi.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/support/DriverScene.h"

using namespace D3D8DriverTest;
using TestSupport::CDriverScene;

namespace {

constexpr int32_t kWidth = CDriverScene::kWidth;
constexpr int32_t kHeight = CDriverScene::kHeight;
// Channels may differ by the rounding of the blend arithmetic; a few pixels at the edges of
// the turned picture may fall to different neighbours in the two rasterisers.
constexpr int kTolerance = 3;
constexpr int kEdgeOutliers = 8;

class DriversAgree : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        DestroySoftware();
        D3D8DriverFixture::TearDown();
    }

    // The scene's frame (shifted by each of the shifts in turn) on the Direct3D 8 driver, read
    // back from the back buffer as 0x00RRGGBB words.
    std::vector<std::vector<uint32_t>> Direct3D8Frames(std::initializer_list<float> shifts)
    {
        std::vector<std::vector<uint32_t>> frames;
        if (!CreateDriver(WindowedMode(kWidth, kHeight)))
        {
            ADD_FAILURE() << "no Direct3D 8 driver";
            return frames;
        }
        SetUpDrawQueue(m_driver.get());
        {
            CDriverScene scene(m_driver.get());
            for (float shift : shifts)
            {
                scene.DrawFrame(shift);
                Platform::IDirect3DSurface8* back = nullptr;
                if (Platform::FAILED(
                        m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)))
                    break;
                std::vector<uint32_t> pixels = Platform::ReadD3D8Pixels(back, Platform::RECT{0, 0, kWidth, kHeight});
                back->Release();
                for (uint32_t& pixel : pixels)
                    pixel &= 0xFFFFFFu;
                frames.push_back(pixels);
            }
        }
        TearDownDrawQueue(m_driver.get());
        DestroyDriver();
        return frames;
    }

    void CreateSoftware(bool tracker)
    {
        m_software = std::make_unique<CGraphics_SFTW>(&m_record);
        m_app.device = m_software.get();
        ASSERT_TRUE(m_software->Init());
        const CVideoMode mode = WindowedMode(kWidth, kHeight);
        ASSERT_TRUE(m_software->Create("Software driver", &mode));
        SetUpDrawQueue(m_software.get());
        // As the application makes it for the software driver.
        if (tracker)
            m_software->CreateDirtyTracker(CDrawQueueStorage::Find(m_software.get())->GetVertexBuffer());
    }

    void DestroySoftware()
    {
        if (!m_software)
            return;
        Platform::SetGdiPresenter(nullptr);
        TearDownDrawQueue(m_software.get());
        m_software->Destroy();
        m_software.reset();
        m_app.device = nullptr;
        m_record.window = 0;
    }

    std::vector<uint32_t> SoftwareFrame() const
    {
        const CRenderTarget_SFTW& back = *m_software->GetBackBuffer();
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                pixels[size_t(y) * kWidth + x] = back.GetPixels()[size_t(y) * (back.GetPitch() / 4) + x] & 0xFFFFFFu;
        return pixels;
    }

    // What the window shows: its SDL surface, as 0x00RRGGBB words.
    std::vector<uint32_t> WindowSurface() const
    {
        SDL_Surface* surface = SDL_GetWindowSurface(Platform::GetSdlWindow(m_record.window));
        std::vector<uint32_t> pixels;
        if (!surface)
            return pixels;
        SDL_LockSurface(surface);
        for (int32_t y = 0; y < kHeight && y < surface->h; ++y)
            for (int32_t x = 0; x < kWidth && x < surface->w; ++x)
            {
                Uint32 pixel = 0;
                std::memcpy(&pixel,
                            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                                x * surface->format->BytesPerPixel,
                            surface->format->BytesPerPixel);
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel, surface->format, &r, &g, &b);
                pixels.push_back((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
            }
        SDL_UnlockSurface(surface);
        return pixels;
    }

    std::unique_ptr<CGraphics_SFTW> m_software;
};

} // namespace

TEST_F(DriversAgree, TheSoftwareDriverWithTheTrackerDrawsWhatDirect3D8Draws)
{
    const std::vector<std::vector<uint32_t>> expected = Direct3D8Frames({0.0f, 16.0f});
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_NE(expected[0], expected[1]) << "the turned picture moves";
    CreateSoftware(true);
    Platform::CRecordingGdiPresenter presenter(true);
    Platform::SetGdiPresenter(&presenter);
    {
        CDriverScene scene(m_software.get());
        scene.DrawFrame();
        EXPECT_TRUE(TestSupport::ComparePixels(SoftwareFrame(), expected[0], kWidth, kTolerance, kEdgeOutliers));
        EXPECT_EQ(WindowSurface(), SoftwareFrame()) << "the window shows the frame buffer";

        // The same frame again: nothing reaches the window.
        presenter.Clear();
        scene.DrawFrame();
        EXPECT_TRUE(presenter.GetCalls().empty()) << presenter.GetCalls().size() << " rectangles presented";

        // The turned picture moves: only the cells around its two places are presented, and the
        // frame is the Direct3D 8 driver's frame of the moved scene.
        presenter.Clear();
        scene.DrawFrame(16.0f);
        ASSERT_FALSE(presenter.GetCalls().empty());
        for (const Platform::CRecordingGdiPresenter::SCall& call : presenter.GetCalls())
        {
            EXPECT_GE(call.x, 64) << "left of the turned picture's cells";
            EXPECT_GE(call.y, 48) << "above the turned picture's cells";
        }
        EXPECT_TRUE(TestSupport::ComparePixels(SoftwareFrame(), expected[1], kWidth, kTolerance, kEdgeOutliers));
        EXPECT_EQ(WindowSurface(), SoftwareFrame());
    }
}

TEST_F(DriversAgree, TheSoftwareDriverWithoutTheTrackerDrawsWhatDirect3D8Draws)
{
    const std::vector<std::vector<uint32_t>> expected = Direct3D8Frames({0.0f});
    ASSERT_EQ(expected.size(), 1u);
    CreateSoftware(false);
    // Without the tracker the clear clears nothing: the frame buffer starts at the clear colour
    // of the scene, which a black window would otherwise show.
    {
        CDriverScene scene(m_software.get());
        const CRenderTarget_SFTW& back = *m_software->GetBackBuffer();
        std::fill_n(back.GetPixels(), size_t(back.GetPitch() / 4) * kHeight, 0xFF1F3F5Fu);
        scene.DrawFrame();
        EXPECT_TRUE(TestSupport::ComparePixels(SoftwareFrame(), expected[0], kWidth, kTolerance, kEdgeOutliers));
    }
}
