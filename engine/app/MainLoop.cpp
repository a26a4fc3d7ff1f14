// The message loop and the tick: elapsed time becomes fixed simulation steps of 1/min_fps
// seconds plus one shorter step for the rest, followed by one drawn frame. With a frame cap
// the tick sleeps until its frame is due, so a game at rest costs little processor time; a
// window nobody can see is not drawn, and the tick sleeps until its next step.
#include "engine/app/StdApplication.h"

#include <algorithm>
#include "engine/app/Timer.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawQueue.h"
#include "platform/base/Time.h"

namespace Engine {

void CStdApplication::MessageLoop()
{
    if (!m_graphics)
        return;
    while (!m_graphics->PumpMessages(true))
        Tick();
}

void CStdApplication::Tick()
{
    if (!m_running)
        return;
    if (!m_windowActive && !m_justPaused)
        return;
    m_forceFrame = true;
    m_redraw = true;
    if (m_pendingAltEnter && HandleAltEnter())
        m_pendingAltEnter = false;

    PollInput();
    if (m_controlsManager)
        m_controlsManager->ProcessInput();
    m_forceFrame = false;

    // An update rate below 1 would make the step length zero (or, above a million, zero
    // as well); one step per microsecond is the finest the clock can tell.
    int64_t stepLength = m_minFps > 0 ? int64_t(1000000 / m_minFps) : 1000000;
    if (stepLength < 1)
        stepLength = 1;

    // Frame cap: wait, pumping messages, until more than the wait has passed. A window nobody
    // can see (minimised or covered) gets no frame, and the tick waits for its next step
    // instead, or until the window shows again.
    CTimer& timer = CTimer::Instance();
    bool onScreen = !m_graphics || m_graphics->IsWindowOnScreen();
    int64_t wait = m_maxFps > 0 ? int64_t(1000000 / m_maxFps - 1) : 0;
    if (!onScreen)
        wait = std::max(wait, stepLength - 1);
    int64_t now = timer.GetTime();
    int64_t elapsed = now - m_lastFrameTime + m_carriedRemainder;
    while ((m_maxFps > 0 || !onScreen) && elapsed <= wait)
    {
        if (m_graphics)
            m_graphics->PumpMessages(false);
        now = timer.GetTime();
        elapsed = now - m_lastFrameTime + m_carriedRemainder;
        if (!onScreen && m_graphics && m_graphics->IsWindowOnScreen())
        {
            onScreen = true;
            break;
        }
        if (elapsed > wait || !WaitForFrame(wait + 1 - elapsed))
            break;
        now = timer.GetTime();
        elapsed = now - m_lastFrameTime + m_carriedRemainder;
    }

    if (now < m_lastFrameTime)
    {
        CLog::Get().WriteLine("CurrentTimer < LastTimer : FAILED : %i < %i", int32_t(now), int32_t(m_lastFrameTime));
        m_lastFrameTime = now;
        m_carriedRemainder = 0;
        return;
    }

    BeginFrame(double(m_lastFrameTime) / 1000000.0, double(elapsed) / 1000000.0);

    int64_t count = elapsed / stepLength;
    m_carriedRemainder = elapsed % stepLength;
    if (count > 100)
    {
        CLog::Get().WriteLine("nTickCount is too big: %d", int32_t(count));
        count = 0;
        m_carriedRemainder = stepLength;
    }

    int64_t t = m_lastFrameTime;
    if (count == 0 && m_carriedRemainder == 0)
    {
        m_lastStep = true;
        Update(double(t) * 0.000001, 0.0);
    }
    for (;;)
    {
        int64_t length;
        if (count > 0)
        {
            --count;
            length = stepLength;
        }
        else if (m_carriedRemainder != 0)
        {
            length = m_carriedRemainder;
            m_carriedRemainder = 0;
        }
        else
        {
            break;
        }
        double time = double(t) * 0.000001;
        double step = double(length) * 0.000001;
        if (m_controlsManager)
            m_controlsManager->Update(time, step);
        m_lastStep = count == 0 && m_carriedRemainder == 0;
        Update(time, step);
        AfterStep(time, step);
        t += length;
    }

    EndFrame(double(now) / 1000000.0, double(elapsed) / 1000000.0);
    m_lastFrameTime = now;

    if (m_redraw && onScreen)
    {
        m_redraw = false;
        DrawFrame();
    }
}

bool CStdApplication::WaitForFrame(int64_t remaining)
{
    // The engine clock counts in whole milliseconds of the system's clock, scaled by the
    // timer multiplier: the whole milliseconds of the rest are slept (in system time).
    const double multiplier = CTimer::Instance().GetMultiplier();
    if (!(multiplier > 0.0))
        return false;
    const double milliseconds = double(remaining) / multiplier / 1000.0;
    if (milliseconds >= 1.0)
    {
        Platform::Sleep(uint32_t(milliseconds < 1000.0 ? milliseconds : 1000.0));
        return true;
    }
    // Less than one: the frame comes with the system clock's next millisecond, which the
    // performance counter (the same clock, in microseconds) places. Only its last moments are
    // spun, the caller pumping messages; a sleep ends at most a millisecond after it.
    int64_t counter = 0;
    Platform::QueryPerformanceCounter(&counter);
    if (1000 - counter % 1000 > kFrameCapSpinMicroseconds)
        Platform::Sleep(1);
    return true;
}

bool CStdApplication::BeginFrameScene()
{
    if (!m_graphics)
        return false;
    if (!m_graphics->m_inScene)
    {
        m_graphics->m_inScene = m_graphics->gBeginScene();
        if (Graphics::CDirtyTracker* tracker = m_graphics->GetDirtyTracker())
            tracker->ClearDirtyGrid();
        if (Graphics::CDrawQueueStorage* storage = Graphics::CDrawQueueStorage::Find(m_graphics))
            storage->SetVertexPosition(0);
    }
    return m_graphics->m_inScene != 0;
}

void CStdApplication::EndFrameScene()
{
    // End of frame: what the draw queue still holds, then the dirty rectangles. The device's
    // Flush compares and rotates the tracker's record lists, so quads recorded after it would
    // count for the next frame and be cleared before they are ever drawn.
    if (Graphics::CDrawQueueStorage::Find(m_graphics))
        Graphics::CDrawQueue(m_graphics).FlushIfPending();
    m_graphics->Flush();
    m_graphics->gEndScene();
    m_graphics->m_inScene = 0;
    m_graphics->gFlipBuffers();
}

bool CStdApplication::DrawFrame()
{
    if (!BeginFrameScene())
        return false;
    Setup2D();
    Render();
    PostPaint();
    EndFrameScene();
    return true;
}

void CStdApplication::PaintProgress(int32_t total, int32_t done)
{
    if (total == 0)
        return;
    if (!BeginFrameScene())
        return;
    Setup2D();
    Paint(float(done) / float(total), true);
    PostPaint();
    EndFrameScene();
}

void CStdApplication::Setup2D()
{
    if (!m_graphics)
        return;
    using namespace Graphics;
    const CVideoMode& mode = m_graphics->GetCurrentMode();
    m_graphics->SetOrtho2D(float(mode.width), float(mode.height), -1.0f, 1.0f);
    // The switches and the blend pair go through the device's render-state cache: set on the
    // device behind its back, they would leave the cache believing in values the device no
    // longer has, and the next frame's requests for them would never be sent. With the
    // dirty-rectangle tracker the cache passes the switches on at once.
    CRenderStateCache& states = m_graphics->GetRenderStates();
    states.DisableState(SWITCH_DEPTH_TEST);
    states.DisableState(SWITCH_DEPTH_WRITE);
    states.DisableState(SWITCH_ALPHA_BLEND);
    m_graphics->SetCullMode(CULL_NONE);
    states.DisableState(SWITCH_LIGHTING);
    states.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
}

void CStdApplication::PollInput()
{
    m_inputDevices->GetMouse()->Update();
    m_inputDevices->GetKeyboard()->Update();
    SAccelerometerState* accelerometer = m_inputDevices->GetAccelerometer();
    if (accelerometer->device)
        accelerometer->device->Read(accelerometer->reading, accelerometer->extra);
}

} // namespace Engine
