// Frames per second of the Direct3D 8 driver (on the layer's OpenGL backend) and of the OpenGL
// driver, each beside the same frames drawn through SDL_Renderer (its OpenGL backend, batching
// on) as the reference, and of the software driver beside the Direct3D 8 driver as its
// reference, in a window as large as the virtual screen (ORV_BENCH_SCREEN, default 1024x768):
// - Frame.empty: clear and present;
// - Frame.sprites: clear, N blended 64 x 64 sprites at fixed pseudo-random places (through the
//   draw queue on the driver), present;
//   both also as "floor": the same frames on the Direct3D 8 driver over the layer's null
//   device (no OpenGL, no call log), the CPU the engine and the layer need by themselves;
// - SoftwareFrame.sprites: the same frames on the software driver with the application's
//   dirty-rectangle tracker, every sprite one pixel further each frame (so that the tracker
//   redraws and presents the whole screen), beside the same moving frames on Direct3D 8;
// - SoftwareFrame.still: the sprites standing still, the software driver made to redraw and
//   present the whole screen every frame (every cell of the tracker dirty), beside the same
//   still frames on Direct3D 8, which redraws them too: like with like;
// - SoftwareFrame.skip: the still sprites on the software driver as the application runs it
//   (after the first frame the tracker finds nothing to draw or present) beside the redrawn
//   still frames of the software driver: the gain of skipping.
// Times are wall-clock per frame, CPU is the main thread's per frame; the rate is frames or
// sprites per second. Every executable of the benchmarks runs with the program's allocator
// settings (bench/StartUp.cpp).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/graphics/opengl/Graphics_OGL.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/Window.h"

namespace {

using namespace Engine;
using namespace Engine::Graphics;

constexpr int kSpriteSize = 64;
// The sprites' vertex alpha: below opaque, so that every sprite is blended.
constexpr uint8_t kSpriteAlpha = 0xF0;

struct SScreen
{
    int width = 1024;
    int height = 768;
};

SScreen g_screen;

// Top-left corners of the sprites, the same for both sides.
std::vector<SDL_Point> SpritePlaces(int count)
{
    std::vector<SDL_Point> places(static_cast<size_t>(count));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (SDL_Point& place : places)
    {
        place.x = int(next() % uint32_t(g_screen.width - kSpriteSize));
        place.y = int(next() % uint32_t(g_screen.height - kSpriteSize));
    }
    return places;
}

// A 64 x 64 picture whose alpha falls off from the centre, in 0xAARRGGBB words.
std::vector<uint32_t> SpritePixels()
{
    std::vector<uint32_t> pixels(size_t(kSpriteSize) * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
        {
            const int dx = x - kSpriteSize / 2, dy = y - kSpriteSize / 2;
            const int distance = dx * dx + dy * dy;
            const uint32_t alpha = distance >= 32 * 32 ? 0u : 255u - uint32_t(distance * 255 / (32 * 32));
            pixels[size_t(y) * kSpriteSize + size_t(x)] = (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | 0x80u;
        }
    return pixels;
}

// ---- The engine's drivers ----

class CBenchApplication : public IGraphicsApplication
{
public:
    void PauseSoundDriver() override {}
    int32_t TranslateKey(uint32_t) const override { return -1; }
    void Activate(bool active) override { m_windowActive = active; }
    void Pause(bool) override {}
    void OnKeyDown(int32_t) override {}
    void OnKeyUp(int32_t) override {}
    void OnChar(char16_t) override {}
    void OnMouseMove(int32_t, int32_t) override {}
    void OnMouseWheel(int32_t) override {}
    void OnMouseButtonDown(int32_t) override {}
    void OnMouseButtonUp(int32_t) override {}
    void OnMouseLeave() override {}
    void OnMouseEnter() override {}
    void RequestFullscreenToggle() override {}
    void OnVideoModeRequest(CVideoMode& mode) override
    {
        CGraphics::ComputeLetterbox(g_screen.width, g_screen.height, mode, false);
    }
};

// How a scene of a driver draws its frames.
struct SSceneOptions
{
    // The sprites go one pixel right and back in turn.
    bool moving = false;
    // The dirty-rectangle tracker finds every cell dirty: the whole screen is drawn again.
    bool redrawAll = false;
    // The Direct3D 8 driver over the layer's null device, without a call log.
    bool nullDevice = false;
};

// A driver of the engine drawing the sprites through the draw queue, one frame as the
// application's main loop draws it (the software driver with the dirty-rectangle tracker the
// application makes for it).
template <class TDriver>
class CDriverScene
{
public:
    explicit CDriverScene(SSceneOptions options = {}) : m_options(options) {}

    bool Create()
    {
        if (m_options.nullDevice)
        {
            Platform::D3D8Config config;
            config.backend = Platform::D3D8Backend::Null;
            config.recordCalls = false;
            Platform::SetD3D8Config(config);
        }
        m_application.m_windowActive = 1;
        m_record.application = &m_application;
        m_driver = std::make_unique<TDriver>(&m_record);
        CVideoMode mode;
        mode.width = g_screen.width;
        mode.height = g_screen.height;
        mode.colorBits = 32;
        if (!m_driver->Init() || !m_driver->Create("Driver", &mode))
            return false;
        SetUpDrawQueue(m_driver.get());
        if (m_driver->IsSoftware())
            m_driver->CreateDirtyTracker(CDrawQueueStorage::Find(m_driver.get())->GetVertexBuffer());
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(kSpriteSize, kSpriteSize);
        // The engine's pixels hold red in the low byte.
        const std::vector<uint32_t> pixels = SpritePixels();
        for (size_t i = 0; i < pixels.size(); ++i)
        {
            const uint32_t argb = pixels[i];
            bitmap->GetPixels()[i] = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
        }
        CTextureDescription description;
        description.bitmap = bitmap;
        ref_ptr<CHardwareTexture> texture;
        m_driver->CreateHardwareTexture(texture, description);
        m_sprite = std::make_unique<CAnimSpriteInstance>(m_driver.get());
        m_sprite->GetPrototype().texture = new CTextureHandle(nullptr, texture.Get());
        return true;
    }

    ~CDriverScene()
    {
        if (m_options.nullDevice)
            Platform::ResetD3D8Config();
        if (!m_driver)
            return;
        if (m_sprite)
        {
            m_sprite->Release();
            m_sprite.reset();
        }
        TearDownDrawQueue(m_driver.get());
        m_driver->Destroy();
        m_driver->Done();
    }

    // One frame as the application's main loop draws it.
    void DrawFrame(const std::vector<SDL_Point>& places)
    {
        m_driver->PumpMessages(false);
        if (!m_driver->gBeginScene())
            return;
        if (CDirtyTracker* tracker = m_driver->GetDirtyTracker())
        {
            tracker->ClearDirtyGrid();
            if (m_options.redrawAll)
            {
                const ref_ptr<CCellGrid> grid = tracker->GetDirtyGrid();
                grid->SetCellsDirty(SCellRect{0, grid->GetColumns() - 1, 0, grid->GetRows() - 1});
            }
        }
        CDrawQueueStorage::Find(m_driver.get())->SetVertexPosition(0);
        m_driver->m_clearColor = SColor4{0.0f, 0.0f, 0.0f, 1.0f};
        m_driver->gClear(CLEAR_COLOR);
        m_driver->SetOrtho2D(float(g_screen.width), float(g_screen.height), -1.0f, 1.0f);
        const float shift = m_options.moving ? float(m_frame++ & 1) : 0.0f;
        if (!places.empty())
        {
            CDrawQueue queue(m_driver.get());
            const uint32_t colour = (uint32_t(kSpriteAlpha) << 24) | 0xFFFFFFu;
            for (const SDL_Point& place : places)
                DrawImage(queue, *m_sprite, float(place.x) + shift, float(place.y), 1.0f, 1.0f, colour);
        }
        m_driver->Flush();
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
    }

private:
    SSceneOptions m_options;
    CBenchApplication m_application;
    CWindowRecord m_record;
    std::unique_ptr<TDriver> m_driver;
    std::unique_ptr<CAnimSpriteInstance> m_sprite;
    uint32_t m_frame = 0;
};

constexpr SSceneOptions kStill{};
constexpr SSceneOptions kMoving{true, false, false};
constexpr SSceneOptions kRedrawn{false, true, false};
constexpr SSceneOptions kFloor{false, false, true};

// ---- SDL_Renderer ----

class CRendererScene
{
public:
    bool Create()
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        m_window = SDL_CreateWindow("SDL_Renderer", 0, 0, g_screen.width, g_screen.height, SDL_WINDOW_OPENGL);
        if (m_window == nullptr)
            return false;
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (m_renderer == nullptr)
            return false;
        std::vector<uint32_t> pixels = SpritePixels();
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSpriteSize,
                                      kSpriteSize);
        if (m_texture == nullptr)
            return false;
        SDL_UpdateTexture(m_texture, nullptr, pixels.data(), kSpriteSize * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(m_texture, kSpriteAlpha);
        return true;
    }

    ~CRendererScene()
    {
        if (m_texture != nullptr)
            SDL_DestroyTexture(m_texture);
        if (m_renderer != nullptr)
            SDL_DestroyRenderer(m_renderer);
        if (m_window != nullptr)
            SDL_DestroyWindow(m_window);
    }

    void DrawFrame(const std::vector<SDL_Point>& places)
    {
        SDL_PumpEvents();
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (const SDL_Point& place : places)
        {
            const SDL_Rect rect{place.x, place.y, kSpriteSize, kSpriteSize};
            SDL_RenderCopy(m_renderer, m_texture, nullptr, &rect);
        }
        SDL_RenderPresent(m_renderer);
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

template <class TScene>
void RunScene(benchmark::State& state, TScene& scene, int sprites)
{
    if (!scene.Create())
    {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    const std::vector<SDL_Point> places = SpritePlaces(sprites);
    // A few frames first: textures and buffers reach the device, the window is shown.
    for (int i = 0; i < 5; ++i)
        scene.DrawFrame(places);
    for (auto _ : state)
        scene.DrawFrame(places);
    state.SetItemsProcessed(int64_t(state.iterations()) * (sprites > 0 ? sprites : 1));
}

template <class TDriver>
void RunDriverFrames(benchmark::State& state, SSceneOptions options, int sprites)
{
    CDriverScene<TDriver> scene(options);
    RunScene(state, scene, sprites);
}

void RunRendererFrames(benchmark::State& state, int sprites)
{
    CRendererScene scene;
    RunScene(state, scene, sprites);
}

void RegisterFrames()
{
    const std::string screen = std::to_string(g_screen.width) + "x" + std::to_string(g_screen.height);
    auto add = [](const std::string& name, auto run, auto... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), run, arguments...)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    auto d3d8 = &RunDriverFrames<CGraphics_D3D8>;
    auto opengl = &RunDriverFrames<CGraphics_OGL>;
    auto software = &RunDriverFrames<CGraphics_SFTW>;
    add("Frame.empty." + screen + "/D3D8", d3d8, kStill, 0);
    add("Frame.empty." + screen + "/OpenGL", opengl, kStill, 0);
    add("Frame.empty." + screen + "/floor", d3d8, kFloor, 0);
    add("Frame.empty." + screen + "/reference", &RunRendererFrames, 0);
    for (int sprites : {1000, 5000, 20000})
    {
        const std::string count = std::to_string(sprites);
        add("Frame.sprites." + screen + "/D3D8/" + count, d3d8, kStill, sprites);
        add("Frame.sprites." + screen + "/OpenGL/" + count, opengl, kStill, sprites);
        add("Frame.sprites." + screen + "/floor/" + count, d3d8, kFloor, sprites);
        add("Frame.sprites." + screen + "/reference/" + count, &RunRendererFrames, sprites);
    }
    for (int sprites : {1000, 5000})
    {
        const std::string count = std::to_string(sprites);
        add("SoftwareFrame.sprites." + screen + "/SFTW/" + count, software, kMoving, sprites);
        add("SoftwareFrame.sprites." + screen + "/reference/" + count, d3d8, kMoving, sprites);
        add("SoftwareFrame.still." + screen + "/SFTW/" + count, software, kRedrawn, sprites);
        add("SoftwareFrame.still." + screen + "/reference/" + count, d3d8, kStill, sprites);
        add("SoftwareFrame.skip." + screen + "/SFTW/" + count, software, kStill, sprites);
        add("SoftwareFrame.skip." + screen + "/reference/" + count, software, kRedrawn, sprites);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* screen = std::getenv("ORV_BENCH_SCREEN"))
        std::sscanf(screen, "%dx%d", &g_screen.width, &g_screen.height);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Platform::InitWindowSystem(Platform::WindowSystemMode::Sdl))
    {
        std::fprintf(stderr, "No display: run the benchmarks under a (virtual) display\n");
        return 1;
    }
    Platform::RegisterD3D8Library();
    Platform::RegisterDDrawLibrary();
    RegisterFrames();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::ShutdownWindowSystem();
    return 0;
}
