// Processor time of the program at rest: the engine's application on its screen with nothing
// happening, beside SDL's own event wait as the reference.
// - Idle/engine: the application's start-up, then its main loop as the program runs it (the
//   Direct3D 8 driver on Mesa presenting a cleared frame each tick, the frame cap at its
//   default: the display's refresh rate, else 60 frames per second; the sound device running
//   on SDL's audio), the window kept active as when it has the focus;
// - Idle/covered: the same with another window over the application's whole window (as when
//   the player has put one over it): nothing of it can be seen, so nothing is drawn;
// - Idle/reference: a window opened through SDL and SDL_WaitEventTimeout until the second is
//   over (nothing drawn): what waiting costs when nothing is done at all.
// Each iteration is one second of wall-clock time, so the CPU column is the main thread's
// processor time per second idle; the counter process_cpu_ms is the whole process's (Mesa's
// and the sound device's threads included), and the engine's rate is its frames (presented)
// per second.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/AppFolder.h"
#include "bench/ProgramStart.h"
#include "engine/app/StdApplication.h"
#include "engine/core/base/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "app/startup/StartupRegistration.h"
#include "platform/d3d8/D3D8.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dinput/DInput.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSecond = std::chrono::seconds(1);

double ProcessCpuMilliseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The program's application without a game: no archive, no locale, no configuration file; it
// clears the screen every frame as the program does.
class CIdleApplication : public Engine::CStdGameApplication
{
public:
    CIdleApplication()
    {
        m_title = "Idle";
        m_useUserDataFolder = true;
        m_systemCursor = true;
    }
    Engine::CString GetConfigFileName() const override { return ""; }
    Engine::CString GetPakFileName() const override { return ""; }
    Engine::CString GetLocaleFileName() const override { return ""; }
    void Render() override { m_graphics->gClear(Engine::Graphics::CLEAR_COLOR); }
};

// Frames the application's device presented so far.
uint64_t Presents(Engine::Graphics::CGraphics* graphics)
{
    auto* d3d = dynamic_cast<Engine::Graphics::CGraphics_D3D8*>(graphics);
    return Platform::GetD3D8BackendStatistics(d3d ? d3d->GetD3DDevice() : nullptr).presents;
}

void EngineAtRest(benchmark::State& state, bool covered)
{
    auto* application = new CIdleApplication;
    if (!application->Startup())
    {
        state.SkipWithError("the application did not start (see its log)");
        delete application;
        return;
    }
    Engine::Graphics::CGraphics* graphics = application->GetGraphics();
    // A window over the whole of the application's, until the display says it covers it.
    SDL_Window* cover = nullptr;
    if (covered)
    {
        cover = SDL_CreateWindow("Cover", 0, 0, 2048, 2048, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
        for (int i = 0; i < 200 && graphics->IsWindowOnScreen(); ++i)
        {
            graphics->PumpMessages(false);
            SDL_Delay(10);
        }
        if (cover == nullptr || graphics->IsWindowOnScreen())
        {
            state.SkipWithError("the covering window did not cover the application's");
            if (cover)
                SDL_DestroyWindow(cover);
            application->Shutdown();
            delete application;
            return;
        }
    }
    const uint64_t presentsBefore = Presents(graphics);
    double processCpu = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = ProcessCpuMilliseconds();
        const Clock::time_point end = Clock::now() + kSecond;
        while (Clock::now() < end)
        {
            // The window as when it has the focus: a window without it waits in the message
            // pump and costs nothing at all.
            if (!application->m_windowActive)
            {
                application->Activate(true);
                application->Pause(false);
            }
            if (graphics->PumpMessages(false))
                break;
            application->Tick();
        }
        processCpu += ProcessCpuMilliseconds() - cpuBefore;
    }
    state.SetItemsProcessed(int64_t(Presents(graphics) - presentsBefore));
    state.counters["process_cpu_ms"] = benchmark::Counter(processCpu, benchmark::Counter::kAvgIterations);
    if (cover)
        SDL_DestroyWindow(cover);
    application->Shutdown();
    delete application;
}

void SdlEventWait(benchmark::State& state)
{
    SDL_Window* window = SDL_CreateWindow("Idle reference", 0, 0, 1024, 768, SDL_WINDOW_SHOWN);
    if (window == nullptr)
    {
        state.SkipWithError("no SDL window");
        return;
    }
    double processCpu = 0.0;
    for (auto _ : state)
    {
        const double cpuBefore = ProcessCpuMilliseconds();
        const Clock::time_point end = Clock::now() + kSecond;
        for (Clock::time_point now = Clock::now(); now < end; now = Clock::now())
        {
            SDL_Event event;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            SDL_WaitEventTimeout(&event, int(left > 0 ? left : 1));
        }
        processCpu += ProcessCpuMilliseconds() - cpuBefore;
    }
    state.counters["process_cpu_ms"] = benchmark::Counter(processCpu, benchmark::Counter::kAvgIterations);
    SDL_DestroyWindow(window);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Bench::StartProgramLayers())
        return 1;
    const std::filesystem::path root = Bench::PrepareAppFolder("/tmp/orv_bench_idle_XXXXXX");
    if (root.empty())
        return 1;
    benchmark::RegisterBenchmark("Idle/engine", &EngineAtRest, false)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Idle/covered", &EngineAtRest, true)
        ->Iterations(3)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Idle/reference", &SdlEventWait)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::ShutdownWindowSystem();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
