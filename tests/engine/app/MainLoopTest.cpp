// The engine timer, the tick's fixed steps, the frame cap, the backwards clock, pause and
// activation, all on the test clock.
#include <cstdint>
#include <limits>

#include "tests/engine/app/AppTestSupport.h"

namespace AppTest {
namespace {

using Strings = std::vector<std::string>;

class MainLoopTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        CaptureLog();
        graphics = AttachFakeGraphics(app);
    }
    void TearDown() override
    {
        DetachGraphics(app);
        CAppFixture::TearDown();
    }

    // Runs one tick after the clock moved on by `micros`.
    void TickAfter(uint64_t micros)
    {
        g_clock += micros;
        app.calls.clear();
        app.Tick();
    }

    CTestApplication app;
    CFakeGraphics* graphics = nullptr;
};

TEST_F(MainLoopTest, TimerStartsNearZeroAndStopsAtZero)
{
    CTimer& timer = CTimer::Instance();
    EXPECT_EQ(timer.GetTime(), 0) << "not running";
    timer.Start();
    EXPECT_EQ(timer.GetTime(), 0);
    g_clock += 1500;
    EXPECT_EQ(timer.GetTime(), 1000) << "the system clock counts milliseconds";
    timer.Shift(400);
    EXPECT_EQ(timer.GetTime(), 600);
    timer.Stop();
    EXPECT_EQ(timer.GetTime(), 0);
    EXPECT_EQ(timer.GetStartOffset(), 0);
    timer.Shift(5000);
    EXPECT_EQ(timer.GetStartOffset(), 0) << "a stopped timer is not shifted";
}

TEST_F(MainLoopTest, MultiplierTwoRunsTwiceAsFastWithoutAJump)
{
    CTimer& timer = CTimer::Instance();
    timer.Start();
    g_clock += 3000;
    int64_t before = timer.GetTime();
    timer.SetMultiplier(2.0);
    EXPECT_EQ(timer.GetTime(), 2 * before) << "the reading scales, close to 0 it stays close to 0";
    int64_t at = timer.GetTime();
    g_clock += 10000;
    EXPECT_EQ(timer.GetTime() - at, 20000);

    timer.SetMultiplier(0.0);
    int64_t stopped = timer.GetTime();
    g_clock += 10000;
    EXPECT_EQ(timer.GetTime(), stopped) << "multiplier 0 stops the clock";
    timer.SetMultiplier(1.0); // no division by the old zero
}

// Whatever the multiplier, the scaled reading stays a 64-bit number: far beyond the range
// it is held at the limit (converting such a double to an integer would be undefined).
TEST_F(MainLoopTest, ScaledClockIsBoundedWhateverTheMultiplier)
{
    CTimer& timer = CTimer::Instance();
    timer.SetRunning(true);
    timer.SetStartOffset(0);
    g_clock += 5000000;
    const int64_t raw = timer.GetTime();
    ASSERT_GT(raw, 0);
    timer.SetMultiplier(1e300);
    EXPECT_EQ(timer.GetTime(), INT64_MAX);
    timer.SetStartOffset(-5); // the difference is held at the limit too
    EXPECT_EQ(timer.GetTime(), INT64_MAX);
    timer.SetMultiplier(std::numeric_limits<double>::infinity());
    EXPECT_EQ(timer.GetTime(), INT64_MAX);
    timer.SetMultiplier(-1e300);
    EXPECT_EQ(timer.GetTime(), INT64_MIN);
    timer.SetStartOffset(0);
    timer.SetMultiplier(1.0);
    EXPECT_EQ(timer.GetTime(), raw);
    timer.Stop();
}

TEST_F(MainLoopTest, StepsCoverElapsedTimeWithOnePartialStep)
{
    app.m_minFps = 10;
    StartRunning(app);
    TickAfter(250000);
    EXPECT_EQ(app.calls, (Strings{"BeginFrame:0:0.25", "Update:0:0.1", "AfterStep:0:0.1", "Update:0.1:0.1",
                                  "AfterStep:0.1:0.1", "Update:0.2:0.05:last", "AfterStep:0.2:0.05",
                                  "EndFrame:0.25:0.25", "Render"}));
    EXPECT_EQ(app.m_carriedRemainder, 0);
    EXPECT_EQ(app.m_lastFrameTime, 250000);
    EXPECT_EQ(graphics->presents, 1);
    EXPECT_EQ(graphics->clears, 1);

    // Exactly one full step: the flag is on it.
    TickAfter(100000);
    EXPECT_EQ(app.Only("Update"), (Strings{"Update:0.25:0.1:last"}));
}

TEST_F(MainLoopTest, ZeroElapsedStepsOnceWithZeroAndStillDraws)
{
    StartRunning(app);
    TickAfter(0);
    EXPECT_EQ(app.calls, (Strings{"BeginFrame:0:0", "Update:0:0:last", "EndFrame:0:0", "Render"}));
    EXPECT_EQ(graphics->presents, 1);
}

TEST_F(MainLoopTest, BacklogAboveHundredStepsRunsOneStep)
{
    app.m_minFps = 10;
    StartRunning(app);
    TickAfter(10100000); // 101 steps due
    EXPECT_EQ(Count(LogText(), "nTickCount is too big: 101"), 1u);
    EXPECT_EQ(app.Only("Update"), (Strings{"Update:0:0.1:last"}));
    EXPECT_EQ(app.m_lastFrameTime, 10100000);

    TickAfter(10000000); // 100 steps due: all run
    EXPECT_EQ(app.Only("Update").size(), 100u);
    EXPECT_EQ(app.Only("AfterStep").size(), 100u);
    EXPECT_EQ(Count(LogText(), "nTickCount is too big"), 1u);
}

TEST_F(MainLoopTest, FrameCapWaitsPumpingUntilMoreThanTheWaitPassed)
{
    app.m_maxFps = 60; // wait 16,665 us
    StartRunning(app);
    graphics->clockPerPump = 1000;
    app.calls.clear();
    app.Tick();
    // The clock advances one millisecond per pump and never while sleeping (the sleep only
    // records): the sleeps ask for what is left in whole milliseconds, the last one for the
    // millisecond that is not close enough to spin, until 17 ms is read, the first reading
    // above the wait.
    EXPECT_EQ(graphics->pumps, 17);
    EXPECT_EQ(graphics->waitPumps, 0) << "the cap's pumps do not wait";
    EXPECT_EQ(g_sleeps, (std::vector<uint32_t>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ(app.Only("BeginFrame"), (Strings{"BeginFrame:0:0.017"}));

    // Without a cap the clock is read once, whatever it says.
    app.m_maxFps = 0;
    graphics->pumps = 0;
    g_sleeps.clear();
    app.Tick();
    EXPECT_EQ(graphics->pumps, 0);
    EXPECT_TRUE(g_sleeps.empty());
}

// The cap sleeps through the wait instead of spinning: with a sleep that lets the time pass,
// one sleep of the whole milliseconds brings the frame within a millisecond; the rest is slept
// too, unless the clock's next millisecond is close enough to spin for.
void SleepOnTheClock(uint32_t milliseconds)
{
    g_sleeps.push_back(milliseconds);
    g_clock += uint64_t(milliseconds) * 1000;
}

TEST_F(MainLoopTest, FrameCapSleepsUntilTheFrameIsDue)
{
    Platform::SetTestSleep(&SleepOnTheClock);
    const struct
    {
        uint64_t start; // microseconds into the first millisecond
        uint64_t perPump;
        std::vector<uint32_t> sleeps;
        int pumps;
    } cases[] = {
        // After the long sleep 16.5 ms have passed: the next millisecond is 400 us away, slept.
        {400, 100, {16, 1}, 2},
        // 16.9 ms: 100 us away, spun for (pumping) until 17 ms is read.
        {800, 50, {16}, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        app.m_maxFps = 60;
        g_clock = 2000000000ull; // on a millisecond
        StartRunning(app);
        g_clock += c.start;
        graphics->clockPerPump = c.perPump;
        graphics->pumps = 0;
        g_sleeps.clear();
        app.calls.clear();
        app.Tick();
        EXPECT_EQ(g_sleeps, c.sleeps);
        EXPECT_EQ(graphics->pumps, c.pumps);
        EXPECT_EQ(app.Only("BeginFrame"), (Strings{"BeginFrame:0:0.017"}));
        CTimer::Instance().Stop();
    }

    // The time already spent in the frame is not slept again.
    StartRunning(app);
    graphics->clockPerPump = 100;
    app.Tick();
    g_sleeps.clear();
    g_clock += 10000;
    app.Tick();
    ASSERT_FALSE(g_sleeps.empty());
    EXPECT_EQ(g_sleeps.front(), 6u) << "6.6 ms were left";
}

// A window nobody can see (minimised, covered) gets no frame: the tick runs the steps that are
// due and then sleeps until the next step rather than the next frame, so the program takes next
// to no processor time; a window that shows again during the sleep ends it and is drawn.
TEST_F(MainLoopTest, AWindowNobodySeesIsNotDrawnAndTheTickSleepsUntilItsNextStep)
{
    Platform::SetTestSleep(&SleepOnTheClock);
    app.m_minFps = 10;
    app.m_maxFps = 60;
    g_clock = 2000000000ull;
    StartRunning(app);
    graphics->onScreen = false;
    graphics->clockPerPump = 100;
    app.calls.clear();
    g_sleeps.clear();
    app.Tick();
    uint64_t slept = 0;
    for (uint32_t ms : g_sleeps)
        slept += ms;
    EXPECT_GE(slept, 99u) << "a step of 0.1 s was waited for, not a frame of 16.7 ms";
    EXPECT_EQ(app.Only("Update"), (Strings{"Update:0:0.1:last"}));
    EXPECT_EQ(app.Only("Render"), Strings{});
    EXPECT_EQ(graphics->presents, 0);
    EXPECT_EQ(graphics->clears, 0);

    // Shown again during the next wait: the wait ends at the pump that sees it, and the frame
    // is drawn.
    g_sleeps.clear();
    graphics->onPump = [this] { graphics->onScreen = true; };
    app.calls.clear();
    app.Tick();
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(app.Only("Render"), Strings{"Render"});
    EXPECT_EQ(graphics->presents, 1);
    graphics->onPump = nullptr;
    CTimer::Instance().Stop();
}

// The sleep is in system time: a clock running at half speed needs twice the sleep; a clock
// that stands still is not waited for (the frame would never come).
TEST_F(MainLoopTest, FrameCapSleepFollowsTheTimerMultiplier)
{
    Platform::SetTestSleep(&SleepOnTheClock);
    app.m_maxFps = 50; // wait 19,999 us
    StartRunning(app);
    CTimer::Instance().SetMultiplier(0.5);
    graphics->clockPerPump = 0;
    app.calls.clear();
    app.Tick();
    ASSERT_FALSE(g_sleeps.empty());
    EXPECT_EQ(g_sleeps.front(), 40u);
    ASSERT_EQ(app.Only("BeginFrame").size(), 1u);

    CTimer::Instance().SetMultiplier(0.0);
    g_sleeps.clear();
    graphics->pumps = 0;
    app.Tick();
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(graphics->pumps, 1) << "the tick returns after one pump";
}

// Without a cap from "Settings.xml" the frames follow the display: its refresh rate (the
// mode's when fullscreen), 60 when it tells none, and never fewer than the update rate.
TEST_F(MainLoopTest, DefaultFrameCapIsTheDisplaysRefreshRateElseSixty)
{
    const struct
    {
        int32_t desktopRefresh;
        int32_t fullscreenRefresh; // 0: windowed
        int32_t minFps;
        int32_t cap;
        const char* why;
    } cases[] = {
        {75, 0, 30, 75, "the display's refresh rate"},
        {0, 0, 30, 60, "the display tells no refresh rate"},
        {60, 120, 30, 120, "the display's refresh rate"},
        {24, 0, 30, 30, "the update rate, above the display's refresh rate"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cap);
        graphics->SetModes({}, CVideoModeEntry{800, 600, c.desktopRefresh, 32, 0});
        CVideoMode mode = graphics->GetCurrentMode();
        mode.fullscreen = c.fullscreenRefresh > 0;
        mode.refreshRate = c.fullscreenRefresh;
        graphics->SetCurrentMode(mode);
        app.m_minFps = c.minFps;
        app.ChooseDefaultFrameCap();
        EXPECT_EQ(app.m_maxFps, c.cap);
        EXPECT_EQ(Count(LogText(), "Frame cap : " + std::to_string(c.cap) + " frames per second (" + c.why + ")"), 1u);
    }
}

TEST_F(MainLoopTest, BackwardsClockLogsResynchronisesAndDrawsNothing)
{
    StartRunning(app);
    app.m_lastFrameTime = 5000;
    app.calls.clear();
    app.Tick();
    EXPECT_EQ(Count(LogText(), "CurrentTimer < LastTimer : FAILED : 0 < 5000"), 1u);
    EXPECT_TRUE(app.calls.empty());
    EXPECT_EQ(graphics->presents, 0);
    EXPECT_EQ(app.m_lastFrameTime, 0);

    TickAfter(40000);
    EXPECT_EQ(app.Only("Update"), (Strings{"Update:0:0.033333", "Update:0.033333:0.006667:last"}));
    EXPECT_EQ(graphics->presents, 1);
}

TEST_F(MainLoopTest, MillisecondClockWrapShowsAsBackwardsClock)
{
    g_clock = (uint64_t(0xFFFFFFFFu) - 20) * 1000; // 20 ms before the wrap
    StartRunning(app);
    TickAfter(10000);
    EXPECT_EQ(app.Only("Update").size(), 1u);
    TickAfter(30000); // past the wrap: the reading drops
    EXPECT_TRUE(app.Only("Update").empty());
    EXPECT_EQ(Count(LogText(), "CurrentTimer < LastTimer : FAILED"), 1u);
    TickAfter(10000);
    Strings updates = app.Only("Update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].find(":0.01:last"), std::string::npos) << updates[0];
}

TEST_F(MainLoopTest, TickGatesAndAltEnter)
{
    StartRunning(app);
    app.m_running = false;
    TickAfter(10000);
    EXPECT_TRUE(app.calls.empty()) << "not running";
    app.m_running = true;

    app.m_windowActive = 0;
    app.m_justPaused = 0;
    TickAfter(10000);
    EXPECT_TRUE(app.calls.empty()) << "inactive and not just paused";
    app.m_justPaused = 1;
    TickAfter(10000);
    EXPECT_FALSE(app.calls.empty()) << "a window that was just paused keeps ticking";

    app.m_windowActive = 1;
    app.OnAltEnter();
    TickAfter(10000);
    EXPECT_FALSE(app.m_pendingAltEnter) << "handled by the default hook";
}

TEST_F(MainLoopTest, DrawFrameSetsUp2DAndSkipsWhenSceneFails)
{
    DetachGraphics(app);
    graphics = AttachFakeGraphics(app, &app.calls);
    StartRunning(app);
    app.calls.clear();
    EXPECT_TRUE(app.DrawFrame());
    // The 2D switches and blend pair are requested from the render-state cache (sent by the
    // next draw), not set on the device behind the cache's back.
    EXPECT_EQ(app.calls, (Strings{"g:gBeginScene", "g:SetOrtho2D:800x600:-1:1", "g:SetCullMode:0", "Render",
                                  "g:gEndScene", "g:gFlipBuffers"}));
    const CRenderStateCache& states = graphics->GetRenderStates();
    for (int32_t state : {SWITCH_DEPTH_TEST, SWITCH_DEPTH_WRITE, SWITCH_ALPHA_BLEND, SWITCH_LIGHTING})
        EXPECT_EQ(states.m_requestedSwitches[state], 0) << "switch " << state;
    EXPECT_EQ(states.m_requestedBlend[0], BLEND_SRC_ALPHA);
    EXPECT_EQ(states.m_requestedBlend[1], BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(graphics->m_inScene, 0);

    graphics->beginResult = false;
    app.calls.clear();
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_EQ(app.calls, (Strings{"g:gBeginScene"}));

    // Steps still ran in a tick whose scene could not begin.
    TickAfter(50000);
    EXPECT_FALSE(app.Only("Update").empty());
    EXPECT_TRUE(app.Only("Render").empty());
    EXPECT_EQ(graphics->presents, 1);

    graphics->beginResult = true;
    app.calls.clear();
    app.PaintProgress(0, 0);
    EXPECT_TRUE(app.calls.empty());
    app.PaintProgress(4, 1);
    EXPECT_EQ(app.Only("Paint"), (Strings{"Paint:0.25:final"}));
}

TEST_F(MainLoopTest, MessageLoopTicksAfterEachPumpUntilQuit)
{
    StartRunning(app);
    graphics->quitAfterPumps = 3;
    graphics->clockPerPump = 20000;
    app.calls.clear();
    app.MessageLoop();
    EXPECT_EQ(graphics->waitPumps, 4);
    EXPECT_EQ(graphics->presents, 3);
}

TEST_F(MainLoopTest, NestedPausesShiftTheClockOnceAtTheLastUnpause)
{
    CTimer& timer = CTimer::Instance();
    StartRunning(app);
    EXPECT_EQ(app.GetPauseCounter(), 0);
    g_clock += 1000000;
    app.Pause(true);
    EXPECT_TRUE(app.m_justPaused);
    g_clock += 1000000;
    app.Pause(true);
    app.Pause(false);
    EXPECT_EQ(app.GetPauseCounter(), 1);
    EXPECT_EQ(timer.GetTime(), 2000000) << "still paused: no shift";
    g_clock += 1000000;
    app.Pause(false);
    EXPECT_TRUE(app.m_justResumed);
    EXPECT_EQ(timer.GetTime(), 1000000) << "the whole pause vanished";
}

TEST_F(MainLoopTest, FullscreenDeactivationStopsTheTickWindowedKeepsIt)
{
    StartRunning(app);
    // Windowed: the window procedure's order, Activate then Pause.
    app.Activate(false);
    EXPECT_TRUE(app.m_justDeactivated);
    app.Pause(true);
    EXPECT_TRUE(app.m_justPaused);
    TickAfter(10000);
    EXPECT_FALSE(app.calls.empty());

    app.Activate(true);
    EXPECT_TRUE(app.m_justActivated);
    app.Pause(false);

    CVideoMode mode = graphics->GetCurrentMode();
    mode.fullscreen = 1;
    graphics->SetCurrentMode(mode);
    app.Activate(false);
    app.Pause(true);
    EXPECT_FALSE(app.m_justPaused) << "fullscreen clears it";
    TickAfter(10000);
    EXPECT_TRUE(app.calls.empty());
}

} // namespace
} // namespace AppTest
