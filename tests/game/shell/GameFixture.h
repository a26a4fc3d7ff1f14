#pragma once
// The game's application on the Direct3D 8 driver over the demo game's data set, as the
// program starts it: the driver with its managers, the input devices, the controls and the
// silent sound device (so that no clock but the test's drives the screens), the locale and
// the configuration, then the game's start, which makes the part manager, the common set and
// the splash. Steps and frames run as the main loop runs them, at times the test gives.
//
// TBase chooses the driver's backend: the null backend (no display) or the OpenGL backend in
// an SDL window, whose pixels can be read back.
#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/app/Timer.h"
#include "engine/core/base/Random.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/shell/HotelGameApplication.h"
#include "platform/win32/Library.h"
#include "tests/engine/app/ControlsInputSupport.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace ShellTest {

using namespace D3D8DriverTest;

// The pointer events the tests push (kTestMouse); every other pointer event of the shared X
// display is left out, as in the controls' input tests.
using ControlsInputTest::KeepOnlyTestPointerEvents;
using ControlsInputTest::kTestMouse;

inline constexpr uint32_t kGameSeed = 20240;

template <class TBase>
class CGameFixture : public TBase
{
protected:
    void SetUp() override
    {
        TBase::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        RunStartupRegistrationOnce();
        // The silent device: the splash then follows its own clock, never the sound's.
        Platform::SetLibraryAbsent("dsound.dll", true);
        m_work = std::make_unique<CWorkFolder>();
        Engine::CTimer::Instance().SetRunning(false);
        SDL_SetEventFilter(&KeepOnlyTestPointerEvents, nullptr);
        // The game's chance (where an idle guest or the dog goes, the point of a picture taken
        // as an object's centre) comes from the engine's generator, which the program seeds
        // from the clock: every run of a test plays the same game.
        Engine::CRandom::Global().Seed(kGameSeed);
    }

    void TearDown() override
    {
        SDL_SetEventFilter(nullptr, nullptr);
        StopGame();
        m_work.reset();
        TBase::TearDown();
    }

    // The data set (with that many splash pictures) and the game started on it; Init runs
    // unless asked not to.
    void StartGame(int splashImages, bool init = true)
    {
        m_work->UseDataSet(splashImages);
        m_application.reset(CHotelGameApplication::CreateApplication());
        CHotelGameApplication& app = *m_application;
        this->m_record.application = &app;
        CVideoMode mode = WindowedMode(1024, 768);
        CGraphics::ComputeLetterbox(1024, 768, mode, false);
        ASSERT_TRUE(this->CreateDriver(mode));
        CGraphics* device = this->m_driver.get();
        Engine::Graphics::SetUpSprFileManager(device);
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(device);
        Particles::CreateVulkLibrary(device, app.m_vulkFileManager);
        Engine::Graphics::PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(app.m_vulkFileManager.get());
        Engine::Graphics::SetUpDrawQueue(device);
        Engine::Graphics::SetUpLineBatcher(device);
        app.m_graphics = device;
        app.GetInputDevices()->window = this->m_record.window;
        app.GetInputDevices()->GetMouse()->window = this->m_record.window;
        const uint32_t parts = Engine::PART_KEYBOARD | Engine::PART_MOUSE | Engine::PART_MESSAGE_KEYBOARD |
                               Engine::PART_MESSAGE_MOUSE | Engine::PART_SOUND | Engine::PART_CONTROLS |
                               Engine::PART_CONTROLS_BUILDER;
        ASSERT_EQ(app.InitSubsystems(parts), parts);
        app.m_userDataFolder = (m_work->Root().string() + "/").c_str();
        // The window is active, as its first activation leaves it: not paused.
        app.m_windowActive = 1;
        if (app.GetPauseCounter() > 0)
            app.Pause(false);
        app.InitLocale();
        if (init)
            app.Init();
    }

    void StopGame()
    {
        if (!m_application)
            return;
        CHotelGameApplication& app = *m_application;
        if (app.GetPartManager())
            app.OnShutdown();
        app.ReleaseConfig();
        if (CGraphics* device = app.m_graphics) {
            if (auto places = Engine::Graphics::PlaceFile::GetPlaceFileManager(*device))
                places->SetVulkFileManager(nullptr);
            app.m_vulkFileManager.reset();
            Engine::Graphics::TearDownDrawQueue(device);
            Engine::Graphics::TearDownLineBatcher(device);
        }
        app.m_graphics = nullptr;
        app.DestroyParts(false);
        this->m_record.application = &this->m_app;
        this->DestroyDriver();
        m_application.reset();
    }

    // One tick as the main loop runs it: the window's messages, the input poll and its
    // routing, the frame begin and one update step of dt at the current time.
    void Step(double dt = 0.1)
    {
        CHotelGameApplication& app = *m_application;
        // The tick's only step is the last one before its frame (the dialogs' per-step work and
        // the tutorial's conversations wait for it).
        app.m_lastStep = true;
        this->m_driver->PumpMessages(false);
        app.PollInput();
        app.GetControlsManager()->ProcessInput();
        app.BeginFrame(m_time, dt);
        app.GetControlsManager()->Update(m_time, dt);
        app.Update(m_time, dt);
        ++m_steps;
        m_time = m_steps * dt;
    }
    void RunFor(double seconds)
    {
        const int steps = int(seconds * 10.0 + 0.5);
        for (int i = 0; i < steps; ++i)
            Step();
    }
    // ---- The player's pointer, as SDL events of the test mouse into the game's window ----
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    Uint32 Window() { return SDL_GetWindowID(Platform::GetSdlWindow(this->m_record.window)); }
    void MoveTo(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = Window();
        event.motion.which = kTestMouse;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    void Button(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = Window();
        event.button.which = kTestMouse;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    // A press at the first point, a move to each of the others, the release at the last one, a
    // step after each.
    void Drag(const std::vector<std::pair<int, int>>& points)
    {
        ASSERT_FALSE(points.empty());
        MoveTo(points.front().first, points.front().second);
        Step();
        Button(points.front().first, points.front().second, true);
        Step();
        for (size_t k = 1; k < points.size(); ++k) {
            MoveTo(points[k].first, points[k].second);
            Step();
        }
        Button(points.back().first, points.back().second, false);
        Step();
    }
    // Move, press and release, a step after each.
    void Click(int x, int y)
    {
        MoveTo(x, y);
        Step();
        Button(x, y, true);
        Step();
        Button(x, y, false);
        Step();
    }

    // One frame drawn, the check run on the finished back buffer before it is presented.
    template <class TCheck>
    void Frame(TCheck check)
    {
        CGraphics& device = *this->m_driver;
        device.m_inScene = device.gBeginScene() ? 1 : 0;
        m_application->Setup2D();
        m_application->Render();
        Engine::Graphics::CDrawQueue(&device).FlushIfPending();
        device.Flush();
        check();
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }

    CHotelPartManager& Parts() { return *m_application->GetPartManager(); }

    std::unique_ptr<CWorkFolder> m_work;
    std::unique_ptr<CHotelGameApplication> m_application;
    double m_time = 0.0;
    int m_steps = 0;
};

} // namespace ShellTest
