// The game screen's frame on the Direct3D 8 driver (the layer's OpenGL backend) beside the same
// frame drawn by SDL_Renderer (its OpenGL backend, batching on), in a window as large as the
// virtual screen (ORV_BENCH_SCREEN, default 1024x768).
//
// The program runs from its splash through the main menu (Play, the two looks) into a new game,
// the intro skipped, by the pointer as SDL events into its window; the game runs without its
// story, the dashboard's buttons and the input on as the tutorial leaves them, the camera on
// the lobby where the units stand. Once the screen has settled (the dashboard slid in, the
// snow and the guests' particles built up), one frame is recorded at the Direct3D 8 layer:
// every clear and draw with its vertices on the screen, textures, blend and sampling states,
// in order (platform/d3d8/FrameRecord.h).
// - GameScreen.<screen>/reference: that frame replayed through SDL_Renderer (bench/SdlReplay.h,
//   the textures uploaded once before the timing): clear, the draws, present;
// - GameScreen.<screen>/draw: the game screen's frame as the main loop draws it (the level, the
//   dashboard's panels, the unit icons and the game level dialog's controls over it, the
//   cursor, presented). Its main thread's CPU counts: at most 1.0x the reference's;
// - GameScreen.<screen>/frame: a step of the program (the controls, the game part with the
//   level's update and the dialogs') and its frame. Its wall time counts: at most 1.2x the
//   reference's (the rasteriser's threads fill both frames' pixels before the present ends);
// - GameScreen.<screen>/step: the step alone, main-thread CPU against a budget of 2 ms;
// - GameScreen.<screen>/program: the program's own main loop (its ticks with their frame cap,
//   steps and frames, on the engine's running clock), one second per iteration; its rate is the
//   program's frames per second (at least 30 at 1024x768), beside the replay's own rate.
// After the run the figures are printed as ratios with their targets, with what the replay
// draws otherwise than the game (SdlReplay.h), how far its pixels are from the game's frame, and
// into how many runs of joinable draws the recorded frame falls with its textures as they are and
// with one texture for every picture.
// The game's sides report, as their labels, what a frame sent to OpenGL: draw calls, state
// changes, texture bindings and triangles.
//
// With ORV_BENCH_FRAME_PHASES set, the frame and the reference also print (on the standard
// error, after each run) the main thread's CPU per frame in their phases: the step and the
// frame; the replay's draws (queued only: SDL_Renderer sends its batch at the present) and its
// present. The clock is read up to three times a frame then; leave it unset for the table.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <time.h>

#include "bench/AppFolder.h"
#include "bench/ProgramStart.h"
#include "bench/SdlReplay.h"
#include "engine/app/Timer.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/d3d8/FrameRecord.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"

namespace {

struct SScreen
{
    int width = 1024;
    int height = 768;
};

SScreen g_screen;
CHotelGameApplication* g_application = nullptr;
// The settled frame of the game screen, recorded at the layer; not presented when the program
// did not reach its game.
Platform::D3D8FrameRecord g_record;

// The main thread's CPU per frame in the phases of a frame, when ORV_BENCH_FRAME_PHASES is set.
class CPhases
{
public:
    static constexpr int kMost = 3;
    CPhases() : m_on(std::getenv("ORV_BENCH_FRAME_PHASES") != nullptr) {}
    // Starts a frame's first phase.
    void Start()
    {
        if (m_on)
            m_last = Now();
    }
    // Ends the phase `index` (the next one starts).
    void End(int index)
    {
        if (!m_on)
            return;
        const double now = Now();
        m_total[index] += now - m_last;
        m_last = now;
    }
    void Print(const char* side, const char* const names[], int count, int64_t frames) const
    {
        if (!m_on || frames <= 0)
            return;
        std::fprintf(stderr, "%s, main-thread CPU per frame (ms):", side);
        for (int i = 0; i < count; ++i)
            std::fprintf(stderr, " %s %.4f", names[i], m_total[i] / double(frames));
        std::fprintf(stderr, "\n");
    }

private:
    static double Now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
    }
    bool m_on;
    double m_last = 0.0;
    double m_total[kMost] = {};
};

// The program's steps and frames as its main loop runs them (a step of 0.1 s before each frame,
// no frame cap), at the benchmark's clock, and the player's pointer as SDL events into its
// window.
class CProgram
{
public:
    static constexpr double kStep = 0.1;

    static void UseOwnPointer() { SDL_SetEventFilter(&KeepOwnPointer, nullptr); }

    void Step()
    {
        CHotelGameApplication& app = *g_application;
        Engine::Controls::CControlsManager& controls = *app.GetControlsManager();
        app.GetGraphics()->PumpMessages(false);
        app.PollInput();
        controls.ProcessInput();
        app.BeginFrame(m_time, kStep);
        controls.Update(m_time, kStep);
        app.m_lastStep = true;
        app.Update(m_time, kStep);
        app.AfterStep(m_time, kStep);
        app.EndFrame(m_time + kStep, kStep);
        m_time += kStep;
    }
    static void Frame() { g_application->DrawFrame(); }
    double Time() const { return m_time; }
    void SetTime(double time) { m_time = time; }
    void Run(double seconds)
    {
        for (int i = 0; i < int(seconds / kStep + 0.5); ++i)
            Step();
    }
    void Click(int x, int y)
    {
        Pointer(SDL_MOUSEMOTION, x, y);
        Step();
        Pointer(SDL_MOUSEBUTTONDOWN, x, y);
        Step();
        Pointer(SDL_MOUSEBUTTONUP, x, y);
        Step();
    }
    // The middle of a dialog's control clicked, and a second for the screens to answer; false
    // when the dialog or the control is not there.
    bool ClickControl(Engine::Controls::CBaseControl* dialog, int32_t id)
    {
        Engine::Controls::CBaseControl* control = nullptr;
        try {
            control = dialog ? dialog->GetChildByID(id) : nullptr;
        } catch (const Engine::CException&) {
        }
        if (!control)
            return false;
        const Engine::Controls::SControlRect rect = control->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Run(1.0);
        return true;
    }
    // Steps until the check holds, at most `seconds`; true when it does.
    template <class TCheck>
    bool RunUntil(double seconds, TCheck check)
    {
        for (int i = 0; i < int(seconds / kStep) && !check(); ++i)
            Step();
        return check();
    }

    static CHotelPartManager& Parts() { return *g_application->GetPartManager(); }
    static CHotelMainMenuPart* Menu()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* menu = Engine::DynamicCast<CHotelMainMenuPart>(part.Get()))
                return menu;
        return nullptr;
    }
    static CHotelGamePart* Game() { return Engine::DynamicCast<CHotelGamePart>(Parts().GetGamePart().Get()); }
    static bool Settled() { return !Parts().IsInTransition() && !Parts().IsChangePending(); }

private:
    // Marks the pointer events the benchmark pushes.
    static constexpr Uint32 kMouse = 0xBE7C;
    // Only the pushed pointer reaches the window: the virtual display's own pointer, and its
    // leaving and entering the window, would move the game's pointer elsewhere.
    static int KeepOwnPointer(void*, SDL_Event* event)
    {
        if (event->type == SDL_MOUSEMOTION)
            return event->motion.which == kMouse ? 1 : 0;
        if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)
            return event->button.which == kMouse ? 1 : 0;
        // Nor does the focus's coming and going (the reference's window takes it): the game
        // keeps playing as the window of a player who looks at it.
        if (event->type == SDL_WINDOWEVENT &&
            (event->window.event == SDL_WINDOWEVENT_ENTER || event->window.event == SDL_WINDOWEVENT_LEAVE ||
             event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event->window.event == SDL_WINDOWEVENT_FOCUS_LOST))
            return 0;
        return 1;
    }
    static void Pointer(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        SDL_Window* sdlWindow = Platform::GetSdlWindow(g_application->GetWindowRecord().window);
        const Uint32 window = SDL_GetWindowID(sdlWindow);
        if (type == SDL_MOUSEMOTION) {
            // The windowed game follows the display's pointer, which moves there as a
            // player's would.
            SDL_WarpMouseInWindow(sdlWindow, x, y);
            event.motion.windowID = window;
            event.motion.which = kMouse;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = window;
            event.button.which = kMouse;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    double m_time = 0.0;
};

CProgram g_program;

// Why a screen did not come, on the standard error: the last lines of the program's log.
void SayFailure(const char* what)
{
    std::fprintf(stderr, "%s; the end of the program's log:\n", what);
    std::ifstream log(g_application->m_logPath.c_str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); ++i)
        std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

// The program from its splash into a new game as a player gets there: the splash clicked away,
// Play, the two looks, the intro skipped; then the dashboard's buttons and the player's input
// on, as the tutorial leaves them (the benchmark runs the game without its story). The level's
// units then stand in the lobby. False, said on the standard error, when a screen did not come.
bool EnterGame()
{
    CProgram& program = g_program;
    // The window active, as its first activation leaves it (a virtual display without a window
    // manager may never give it the focus).
    g_application->m_windowActive = 1;
    CProgram::UseOwnPointer();
    if (g_application->GetPauseCounter() > 0)
        g_application->Pause(false);
    program.Run(1.0);
    program.Click(g_screen.width / 2, g_screen.height / 2);
    if (!program.RunUntil(4.0, [] { return CProgram::Menu() && CProgram::Settled(); })) {
        SayFailure("the main menu did not come");
        return false;
    }
    program.Run(0.3);
    CHotelMainMenuPart* menu = CProgram::Menu();
    if (!program.ClickControl(menu->GetMainMenuDlg(), HotelMainMenu::kPlay) ||
        !program.ClickControl(menu->GetFemaleSelectDlg(), 1902) ||
        !program.ClickControl(menu->GetMaleSelectDlg(), 1906)) {
        SayFailure("the main menu's Play and looks could not be clicked");
        return false;
    }
    if (!program.RunUntil(8.0, [] { return CProgram::Game() && CProgram::Settled(); }) ||
        !CProgram::Game()->GetLevel()) {
        SayFailure("the game screen did not come");
        return false;
    }
    program.Run(0.5);
    CHotelLevel& level = *CProgram::Game()->GetLevel();
    if (level.Intro().IsRunning() &&
        (!program.ClickControl(CProgram::Game()->GetMenu()->Dialogs().GetSkipIntroDlg(), 9101) ||
         !program.RunUntil(8.0, [&level] { return !level.Intro().IsRunning() && CProgram::Settled(); }))) {
        SayFailure("the intro was not skipped");
        return false;
    }
    for (int32_t button = 0; button < HotelLevel::kDashboardButtonCount; ++button)
        level.Panels().SetDashboardEnabled(button, true);
    level.Panels().RefreshDashboardButtons();
    level.inputEnabled = true;
    program.Run(1.0);
    if (level.Units().GetUnits().size() != 3) {
        SayFailure("the game's level has not its three units");
        return false;
    }
    return true;
}

// The whole process's CPU time so far (every thread: the rasteriser's too), in milliseconds.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The process's CPU time per frame since `start`, as the counter every side reports.
void CountProcessCpu(benchmark::State& state, double start, int64_t frames)
{
    state.counters["process_cpu_ms"] = frames > 0 ? (ProcessCpuMs() - start) / double(frames) : 0.0;
}

// The program's Direct3D 8 device.
Platform::IDirect3DDevice8* Device()
{
    auto* d3d = dynamic_cast<Engine::Graphics::CGraphics_D3D8*>(g_application->GetGraphics());
    return d3d ? d3d->GetD3DDevice() : nullptr;
}

// What the program's device sent to OpenGL so far.
Platform::D3D8BackendStatistics DeviceStatistics() { return Platform::GetD3D8BackendStatistics(Device()); }

// What a frame sent to OpenGL, as a side's label (every side must report the same counters,
// and SDL_Renderer's calls are not counted).
void LabelWithStatistics(benchmark::State& state, const Platform::D3D8BackendStatistics& before, int64_t frames)
{
    const Platform::D3D8BackendStatistics after = DeviceStatistics();
    if (frames <= 0)
        return;
    const double n = double(frames);
    char label[256];
    std::snprintf(label, sizeof(label),
                  "per frame: %.0f draws in %.0f calls, %.0f state changes, %.0f texture bindings, %.0f triangles, "
                  "%.0f buffer bytes and %.0f texels uploaded",
                  double(after.draws - before.draws) / n, double(after.batches - before.batches) / n,
                  double(after.stateChanges - before.stateChanges) / n,
                  double(after.textureBinds - before.textureBinds) / n, double(after.primitives - before.primitives) / n,
                  double(after.bufferBytesUploaded - before.bufferBytesUploaded) / n,
                  double(after.texelsUploaded - before.texelsUploaded) / n);
    state.SetLabel(label);
}

// The recorded frame's draws, one line each, on the standard error (ORV_BENCH_RECORD_DUMP):
// the pixels each covers on the screen, how many of them take a texel that is fully transparent
// or fully opaque (sampled at the pixel's centre), its texture, blend and kind.
void DumpRecord()
{
    if (!std::getenv("ORV_BENCH_RECORD_DUMP"))
        return;
    const int width = int(g_record.width), height = int(g_record.height);
    double total = 0.0, clearTotal = 0.0, opaqueTotal = 0.0;
    for (size_t i = 0; i < g_record.steps.size(); ++i) {
        const Platform::D3D8RecordedStep& step = g_record.steps[i];
        if (step.clear) {
            std::fprintf(stderr, "%3zu clear\n", i);
            continue;
        }
        const Platform::D3D8RecordedDraw& d = g_record.draws[step.index];
        const Platform::D3D8RecordedTexture* texture = d.texture >= 0 ? &g_record.textures[size_t(d.texture)] : nullptr;
        double covered = 0.0, transparent = 0.0, opaque = 0.0;
        for (size_t t = 0; d.kind == Platform::D3D8RecordedDraw::EKind::Triangles && t + 2 < d.indices.size(); t += 3) {
            const Platform::D3D8RecordedVertex* v[3] = {&d.vertices[d.indices[t]], &d.vertices[d.indices[t + 1]],
                                                        &d.vertices[d.indices[t + 2]]};
            const float area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
            if (area == 0.0f)
                continue;
            const int x0 = std::max(0, int(std::floor(std::min({v[0]->x, v[1]->x, v[2]->x}))));
            const int x1 = std::min(width - 1, int(std::ceil(std::max({v[0]->x, v[1]->x, v[2]->x}))));
            const int y0 = std::max(0, int(std::floor(std::min({v[0]->y, v[1]->y, v[2]->y}))));
            const int y1 = std::min(height - 1, int(std::ceil(std::max({v[0]->y, v[1]->y, v[2]->y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // Barycentric weights of the pixel's centre (Direct3D's: on the integers).
                    const float px = float(x), py = float(y);
                    const float w0 = ((v[1]->x - px) * (v[2]->y - py) - (v[2]->x - px) * (v[1]->y - py)) / area;
                    const float w1 = ((v[2]->x - px) * (v[0]->y - py) - (v[0]->x - px) * (v[2]->y - py)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                        continue;
                    covered += 1.0;
                    if (!texture)
                        continue;
                    float u = w0 * v[0]->u + w1 * v[1]->u + w2 * v[2]->u;
                    float vv = w0 * v[0]->v + w1 * v[1]->v + w2 * v[2]->v;
                    u -= std::floor(u);
                    vv -= std::floor(vv);
                    const uint32_t texel = texture->pixels[size_t(std::min(int(vv * float(texture->height)), int(texture->height) - 1)) *
                                                               texture->width +
                                                           size_t(std::min(int(u * float(texture->width)), int(texture->width) - 1))];
                    transparent += (texel >> 24) == 0 ? 1.0 : 0.0;
                    opaque += (texel >> 24) == 0xFF ? 1.0 : 0.0;
                }
        }
        total += covered;
        clearTotal += transparent;
        opaqueTotal += opaque;
        std::fprintf(stderr,
                     "%3zu draw %4zu triangles %8.0f pixels (%5.1f%% clear, %5.1f%% opaque) texture %2d (%ux%u id %llu) "
                     "blend %d %lu/%lu linear %d\n",
                     i, d.indices.size() / 3, covered, covered > 0 ? 100.0 * transparent / covered : 0.0,
                     covered > 0 ? 100.0 * opaque / covered : 0.0, d.texture, texture ? texture->width : 0u,
                     texture ? texture->height : 0u, texture ? (unsigned long long)texture->id : 0ull, d.blend ? 1 : 0,
                     (unsigned long)d.sourceBlend, (unsigned long)d.destBlend, d.linear ? 1 : 0);
    }
    std::fprintf(stderr, "pixels drawn %.0f (%.2f screens), %.0f of them clear texels, %.0f opaque\n", total,
                 total / double(std::max(1, width * height)), clearTotal, opaqueTotal);
}

// The runs of consecutive draws of the recorded frame that one call could carry: same target,
// kind, sampling, stage operations, blend and alpha test; with `sameTexture`, the same texture
// too (what the layer's join can reach now), without it whatever the texture (what one texture
// shared by every picture, an atlas, would leave at best). A clear ends a run.
size_t CountRuns(bool sameTexture)
{
    size_t runs = 0;
    const Platform::D3D8RecordedDraw* previous = nullptr;
    for (const Platform::D3D8RecordedStep& step : g_record.steps) {
        if (step.clear) {
            previous = nullptr;
            continue;
        }
        const Platform::D3D8RecordedDraw& d = g_record.draws[step.index];
        const auto states = [](const Platform::D3D8RecordedDraw& x) {
            return std::make_tuple(x.target, x.kind, x.linear, x.addressU, x.addressV, x.colorOp, x.colorArg1,
                                   x.colorArg2, x.alphaOp, x.alphaArg1, x.alphaArg2, x.textureFactor, x.blend,
                                   x.sourceBlend, x.destBlend, x.alphaTest, x.alphaFunc, x.alphaRef,
                                   x.texture >= 0 || x.renderTexture >= 0);
        };
        const bool joins = previous && states(*previous) == states(d) &&
                           (!sameTexture || (previous->texture == d.texture && previous->renderTexture == d.renderTexture));
        runs += joins ? 0 : 1;
        previous = &d;
    }
    return runs;
}

// Settles the screen and records one frame at the layer.
void RecordFrame()
{
    constexpr int kSettleFrames = 50;
    for (int i = 0; i < kSettleFrames; ++i) {
        g_program.Step();
        CProgram::Frame();
    }
    g_program.Step();
    Platform::StartD3D8FrameRecording(Device());
    CProgram::Frame();
    g_record = Platform::TakeD3D8FrameRecord(Device());
    DumpRecord();
}

// Whether the program reached its game (said as the side's error when not); the window then
// active and the game not paused, as a player at the window has it.
bool Reached(benchmark::State& state)
{
    if (!g_record.presented) {
        state.SkipWithError("the program did not reach its game");
        return false;
    }
    g_application->m_windowActive = 1;
    if (g_application->GetPauseCounter() > 0)
        g_application->Pause(false);
    return true;
}


// The game screen's frame alone, as the main loop draws it after its steps.
void DrawSide(benchmark::State& state)
{
    if (!Reached(state))
        return;
    for (int i = 0; i < 5; ++i)
        CProgram::Frame();
    const Platform::D3D8BackendStatistics before = DeviceStatistics();
    const double cpu = ProcessCpuMs();
    for (auto _ : state)
        CProgram::Frame();
    CountProcessCpu(state, cpu, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    LabelWithStatistics(state, before, int64_t(state.iterations()));
}

// A step of the program and its frame.
void FrameSide(benchmark::State& state)
{
    if (!Reached(state))
        return;
    for (int i = 0; i < 5; ++i) {
        g_program.Step();
        CProgram::Frame();
    }
    const Platform::D3D8BackendStatistics before = DeviceStatistics();
    CPhases phases;
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        phases.Start();
        g_program.Step();
        phases.End(0);
        CProgram::Frame();
        phases.End(1);
    }
    CountProcessCpu(state, cpu, int64_t(state.iterations()));
    static const char* const kNames[] = {"step", "frame"};
    phases.Print("game_screen", kNames, 2, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    LabelWithStatistics(state, before, int64_t(state.iterations()));
}

// The program's step alone.
void StepSide(benchmark::State& state)
{
    if (!Reached(state))
        return;
    const double cpu = ProcessCpuMs();
    for (auto _ : state)
        g_program.Step();
    CountProcessCpu(state, cpu, int64_t(state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel("per frame: 0 draws in 0 calls, 0 state changes, 0 texture bindings, 0 triangles, 0 buffer bytes "
                   "and 0 texels uploaded");
}

// The program's own main loop, one second of it per iteration, on the engine's running clock
// (stopped again afterwards, the benchmark's clock going on from where the loop left it).
void ProgramSide(benchmark::State& state)
{
    if (!Reached(state))
        return;
    CHotelGameApplication& app = *g_application;
    Engine::CTimer& timer = Engine::CTimer::Instance();
    timer.SetRunning(true);
    timer.Shift(timer.GetTime() - int64_t(g_program.Time() * 1e6));
    app.m_lastFrameTime = timer.GetTime();
    app.m_carriedRemainder = 0;
    const Platform::D3D8BackendStatistics before = DeviceStatistics();
    const double cpu = ProcessCpuMs();
    for (auto _ : state) {
        const int64_t end = timer.GetTime() + 1000000;
        while (timer.GetTime() < end) {
            app.GetGraphics()->PumpMessages(false);
            app.Tick();
        }
    }
    const Platform::D3D8BackendStatistics after = DeviceStatistics();
    g_program.SetTime(double(timer.GetTime()) * 1e-6);
    timer.SetRunning(false);
    const int64_t frames = int64_t(after.presents - before.presents);
    CountProcessCpu(state, cpu, frames);
    state.SetItemsProcessed(frames);
    LabelWithStatistics(state, before, frames);
}

// The recorded frame through SDL_Renderer. Before the first timed run, the replay's pixels are
// compared with the game's frame (once).
struct SReplayCheck
{
    bool done = false;
    double unequal = 0.0;   // share of pixels that differ at all
    double differing = 0.0; // share of pixels off by more than kTolerance in a channel
    int largest = 0;        // the largest difference of a channel
    static constexpr int kTolerance = 8;
};
SReplayCheck g_check;
size_t g_replayDraws = 0;
int g_replayApproximated = 0;
int g_replayCut = 0;

void CheckReplayPixels(SDL_Renderer* renderer)
{
    const size_t count = size_t(g_record.width) * g_record.height;
    if (g_check.done || g_record.pixels.size() != count)
        return;
    std::vector<uint32_t> pixels(count);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), int(g_record.width * 4)) != 0)
        return;
    size_t off = 0, unequal = 0;
    for (size_t i = 0; i < count; ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int(pixels[i] >> shift & 0xFF) - int(g_record.pixels[i] >> shift & 0xFF)));
        g_check.largest = std::max(g_check.largest, most);
        off += most > SReplayCheck::kTolerance ? 1 : 0;
        unequal += most > 0 ? 1 : 0;
    }
    g_check.unequal = double(unequal) / double(count);
    g_check.differing = double(off) / double(count);
    g_check.done = true;
}

// A frame of the replay after the first (whose pixels were read back): the events, the draws
// (queued) and the present. Out of line: scripts/frame_instructions.sh counts inside it.
[[gnu::noinline]] void ReplayFrame(const Bench::CSdlReplay& replay, SDL_Renderer* renderer, CPhases& phases)
{
    phases.Start();
    SDL_PumpEvents();
    replay.Draw();
    phases.End(0);
    SDL_RenderPresent(renderer);
    phases.End(1);
}

void ReferenceSide(benchmark::State& state)
{
    if (!Reached(state))
        return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Window* window =
        SDL_CreateWindow("SDL_Renderer", 0, 0, int(g_record.width), int(g_record.height), SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    {
        Bench::CSdlReplay replay(renderer, g_record);
        if (!replay.IsReady()) {
            state.SkipWithError("SDL_Renderer could not be set up");
        } else {
            g_replayDraws = replay.Draws();
            g_replayApproximated = replay.Approximated();
            g_replayCut = replay.CutTriangles();
            replay.Draw();
            CheckReplayPixels(renderer);
            SDL_RenderPresent(renderer);
            CPhases phases;
            for (int i = 0; i < 5; ++i)
                ReplayFrame(replay, renderer, phases);
            phases = CPhases();
            const double cpu = ProcessCpuMs();
            for (auto _ : state)
                ReplayFrame(replay, renderer, phases);
            CountProcessCpu(state, cpu, int64_t(state.iterations()));
            static const char* const kNames[] = {"events+draws", "present"};
            phases.Print("reference", kNames, 2, int64_t(state.iterations()));
            state.SetItemsProcessed(int64_t(state.iterations()));
            state.SetLabel("per frame: 0 draws in 0 calls, 0 state changes, 0 texture bindings, 0 triangles, 0 buffer bytes "
                   "and 0 texels uploaded");
        }
    }
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
}

// Wall and main-thread CPU time per iteration and the rate of the median (or the single) run
// of each side.
class CFigureReporter : public benchmark::ConsoleReporter
{
public:
    struct SFigures
    {
        double time = 0.0; // ms
        double cpu = 0.0;  // ms
        double rate = 0.0; // per second
    };
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            if (run.iterations <= 0 && run.run_type != Run::RT_Aggregate)
                continue;
            SFigures& f = figures[run.run_name.str()];
            f.time = run.GetAdjustedRealTime();
            f.cpu = run.GetAdjustedCPUTime();
            const auto rate = run.counters.find("items_per_second");
            f.rate = rate != run.counters.end() ? rate->second.value : 0.0;
        }
    }
    const SFigures* Find(const std::string& name) const
    {
        const auto found = figures.find(name + "/real_time");
        return found != figures.end() ? &found->second : nullptr;
    }
    std::map<std::string, SFigures> figures;
};

void PrintSummary(const CFigureReporter& reporter, const std::string& prefix)
{
    const CFigureReporter::SFigures* reference = reporter.Find(prefix + "/reference");
    const CFigureReporter::SFigures* draw = reporter.Find(prefix + "/draw");
    const CFigureReporter::SFigures* frame = reporter.Find(prefix + "/frame");
    const CFigureReporter::SFigures* step = reporter.Find(prefix + "/step");
    const CFigureReporter::SFigures* program = reporter.Find(prefix + "/program");
    std::printf("%s: the replay draws %zu steps of the recorded frame (%zu textures), %d drawn otherwise, %d "
                "triangle pieces cut at texture repeats; its pixels differ from the game's frame at %.3f%% of the "
                "pixels, by more than %d at %.3f%% (largest difference %d)\n",
                prefix.c_str(), g_replayDraws, g_record.textures.size(), g_replayApproximated, g_replayCut,
                g_check.unequal * 100.0, SReplayCheck::kTolerance, g_check.differing * 100.0, g_check.largest);
    std::printf("%s: the recorded frame's %zu draws go in %zu runs of one texture and the same states, %zu runs of the "
                "same states whatever their texture (one texture shared by every picture)\n",
                prefix.c_str(), g_record.draws.size(), CountRuns(true), CountRuns(false));
    if (reference && draw && reference->cpu > 0.0)
        std::printf("%s: drawing, main-thread CPU %.3f ms per frame, replay %.3f ms, ratio %.3f (at most 1.0)\n",
                    prefix.c_str(), draw->cpu, reference->cpu, draw->cpu / reference->cpu);
    if (reference && frame && reference->time > 0.0)
        std::printf("%s: step and frame, wall %.3f ms per frame, replay %.3f ms, ratio %.3f (at most 1.2)\n",
                    prefix.c_str(), frame->time, reference->time, frame->time / reference->time);
    if (step)
        std::printf("%s: step, main-thread CPU %.3f ms (budget 2 ms)\n", prefix.c_str(), step->cpu);
    if (program && reference)
        std::printf("%s: the program's main loop %.1f frames per second (at least 30), the replay's own %.1f\n",
                    prefix.c_str(), program->rate, reference->rate);
}

std::filesystem::path PrepareFolders()
{
    const std::filesystem::path root = Bench::PrepareAppFolder("/tmp/orv_bench_frame_XXXXXX");
    if (root.empty())
        return {};
    std::ofstream("Settings.xml") << "<settings><graphics driver=\"D3D8\" fullscreen=\"Off\" window_width=\""
                                  << g_screen.width << "\" window_height=\"" << g_screen.height
                                  << "\"/></settings>\n";
    std::string error;
    if (!DemoGame::WriteArchive(DemoGame::MakeDataSet(), (root / "Orvanta.pak").string(), error)) {
        std::fprintf(stderr, "the data set was not written: %s\n", error.c_str());
        return {};
    }
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    if (const char* screen = std::getenv("ORV_BENCH_SCREEN"))
        std::sscanf(screen, "%dx%d", &g_screen.width, &g_screen.height);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The splash screen's sprite file stays loaded beside the common set and the level's files
    // (no screen change lets it go here): the card gets more than the layer's default 128 MB.
    if (!Bench::StartProgramLayers(256u * 1024u * 1024u))
        return 1;
    // The screens the player passes on the way into the game (the story stays out: the game
    // screen's frame is measured without the tutorial's conversations).
    HotelMainMenu::RegisterMainMenu();
    HotelGameScreen::RegisterGameScreen();
    const std::filesystem::path root = PrepareFolders();
    if (root.empty())
        return 1;
    g_application = CHotelGameApplication::CreateApplication();
    if (!g_application->Startup()) {
        std::fprintf(stderr, "the game did not start (see its log)\n");
        return 1;
    }
    // The program into its game: the clock is the benchmark's from here on, and the game's
    // chance (where the idle guests go) the same in every run.
    Engine::CTimer::Instance().SetRunning(false);
    Engine::CRandom::Global().Seed(20240);
    if (EnterGame())
        RecordFrame();
    const std::string prefix = "GameScreen." + std::to_string(g_screen.width) + "x" + std::to_string(g_screen.height);
    const struct
    {
        const char* side;
        void (*function)(benchmark::State&);
    } kSides[] = {{"reference", &ReferenceSide}, {"draw", &DrawSide}, {"frame", &FrameSide},
                  {"step", &StepSide},           {"program", &ProgramSide}};
    for (const auto& side : kSides) {
        benchmark::internal::Benchmark* made =
            benchmark::RegisterBenchmark((prefix + "/" + side.side).c_str(), side.function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        // The steps alone would run the game on for hours of its time within the minimum time;
        // 200 steps are 20 s of play.
        if (side.function == &StepSide)
            made->Iterations(200);
    }
    CFigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter, prefix);
    benchmark::Shutdown();
    g_application->Shutdown();
    delete g_application;
    Platform::ShutdownWindowSystem();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
