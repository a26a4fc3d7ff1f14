/*
 * Carries the driver-independent behaviour of a graphics device: its teardown, window messages,
 * cursor and dirty-rectangle tracker. PumpMessages dispatches queued messages, WindowProc turns
 * them into application calls and device state, and a quit request travels back through m_quit.
 * Mouse positions pass through WindowToScreen before the application sees them. The tracker is
 * owned here while the render states keep a plain pointer to it, so that pointer is changed
 * whenever the tracker is made or destroyed.
 */
#include "engine/graphics/Graphics.h"

#include <algorithm>

#include "engine/core/io/Log.h"
#include "engine/graphics/DirtyRects.h"

namespace Engine::Graphics {

namespace {

// The show value of the previous UpdateCursor call, one for the whole process.
bool g_lastCursorShow = true;

// Kinds outside 2 to 14 give the arrow. Kind 12 is the only one that depends on the id passed in.
uint32_t SystemCursorOfKind(int32_t kind, uint32_t handCursorId)
{
    switch (kind)
    {
    case 2: return Platform::IDC_IBEAM;
    case 3: return Platform::IDC_WAIT;
    case 4: return Platform::IDC_CROSS;
    case 5: return Platform::IDC_UPARROW;
    case 6: return Platform::IDC_SIZENWSE;
    case 7: return Platform::IDC_SIZENESW;
    case 8: return Platform::IDC_SIZEWE;
    case 9: return Platform::IDC_SIZENS;
    case 10: return Platform::IDC_SIZEALL;
    case 11: return Platform::IDC_NO;
    case 12: return handCursorId;
    case 13: return Platform::IDC_APPSTARTING;
    case 14: return Platform::IDC_HELP;
    default: return Platform::IDC_ARROW;
    }
}

} // namespace

CGraphics::CGraphics(CWindowRecord* windowRecord) : m_windowRecord(windowRecord)
{
    m_textureManager = new CTextureManager(this);
    m_mapFileManager = new CMapFileManager(this);
    m_defaultCursor = LoadCursorForKind(CURSOR_DEFAULT);
    // Every system this runs on has the hand cursor (older systems fell back to the arrow).
    m_handCursorId = Platform::IDC_HAND;
}

CGraphics::~CGraphics()
{
    // A window that outlives its device must not find it any more.
    if (m_windowRecord && m_windowRecord->window &&
        Platform::GetWindowUserData(m_windowRecord->window) == static_cast<void*>(this))
        Platform::SetWindowUserData(m_windowRecord->window, nullptr);
    // The device objects that the device's own parts hold go before the list ends.
    m_drawQueueStorage.reset();
    m_lineBatcherStorage.reset();
    m_renderStates.ReleaseDeviceObjects();
    m_mapFileManager.Reset();
    // Place files hold sprite files: they go before them.
    m_placeFileManager.Reset();
    // Sprite files hold textures of the texture manager: they go first.
    m_sprFileManager.Reset();
    m_textureManager.Reset();
    m_videoModes.clear();
    m_deviceObjects.End();
    // The render states hold a plain pointer to the tracker, so it is taken away before the
    // tracker is destroyed.
    m_renderStates.SetTracker(nullptr);
    m_dirtyTracker.reset();
    m_textureFormats.clear();
    m_customCursors.clear();
    m_keysToSwallow.clear();
}

namespace {

struct SReloadProgress
{
    IGraphicsApplication* application = nullptr;
    int32_t total = 0;
};

// The data pointer is the SReloadProgress on the stack of RestoreSpriteTextures, so it is valid
// only during that ReloadBitmaps call. The application in it is not null, because the callback is
// passed only when there is one.
void ReportReloadProgress(void* data, int32_t index)
{
    const SReloadProgress* progress = static_cast<const SReloadProgress*>(data);
    progress->application->OnReloadProgress(progress->total, index);
}

} // namespace

// Runs ReloadBitmaps twice, first with true and then with false. Progress is reported for the
// second pass only, and its total is counted after the first pass has finished. The application is
// told at the end even when there is no sprite file manager.
void CGraphics::RestoreSpriteTextures()
{
    IGraphicsApplication* application = m_windowRecord ? m_windowRecord->application : nullptr;
    if (m_sprFileManager)
    {
        // Holds the manager while it works: a progress frame may run application code.
        ref_ptr<CSprFileManagerBase> manager = m_sprFileManager;
        manager->ReloadBitmaps(true, nullptr, nullptr);
        if (m_reportReloadProgress && application)
        {
            SReloadProgress progress{application, manager->CountBitmapsToReload()};
            manager->ReloadBitmaps(false, &ReportReloadProgress, &progress);
        }
        else
        {
            manager->ReloadBitmaps(false, nullptr, nullptr);
        }
    }
    if (application)
        application->OnTexturesRestored();
}

void CGraphics::GetProjectionMatrix(Geometry::CMatrix44& out)
{
    for (auto& row : out.m)
        for (float& value : row)
            value = 0.0f;
}

IGraphicsApplication* CGraphics::GetApplication() const
{
    return m_windowRecord ? m_windowRecord->application : nullptr;
}

// Gives null once the device's destructor has cleared the window's user data, so callers must
// check the result.
CGraphics* CGraphics::FromWindow(Platform::WindowHandle window)
{
    return static_cast<CGraphics*>(Platform::GetWindowUserData(window));
}

bool CGraphics::GetLastCursorShow() { return g_lastCursorShow; }

void CGraphics::SetLastCursorShow(bool show) { g_lastCursorShow = show; }

// Having no window counts as being on screen.
bool CGraphics::IsWindowOnScreen() const
{
    const Platform::WindowHandle window = m_windowRecord ? m_windowRecord->window : 0;
    return window == 0 || Platform::IsWindowOnScreen(window);
}

// Returns true when the application must quit and false when the queue is drained. The "just"
// flags are cleared on entry, so one set by a message handled here lasts until the next call.
bool CGraphics::PumpMessages(bool wait)
{
    if (IGraphicsApplication* app = GetApplication())
    {
        app->m_justActivated = 0;
        app->m_justDeactivated = 0;
        // Read before it is cleared below: the sound driver is paused on the call after the one in
        // which the flag was set.
        if (app->m_justPaused)
            app->PauseSoundDriver();
        app->m_justPaused = 0;
        app->m_justResumed = 0;
    }
    if (m_quit)
        return true;

    for (;;)
    {
        // Looked up again for every message, since the one just dispatched may have activated or
        // paused the application. A pause just set still counts as running, so the loop peeks
        // instead of blocking and the caller gets control back.
        IGraphicsApplication* app = GetApplication();
        bool running = app && (app->m_windowActive || app->m_justPaused);
        Platform::Message message;
        bool taken;
        if (wait && !running)
            taken = Platform::GetMessageW(&message, 0) > 0;
        else
            taken = Platform::PeekMessageW(&message, 0, Platform::PM_REMOVE);
        if (!taken)
        {
            // GetMessage answers 0 for the quit message: the application must quit.
            return wait && !running && message.message == Platform::WM_QUIT;
        }
        Platform::TranslateMessage(message);
        Platform::DispatchMessageW(message);
        // WM_CLOSE only sets m_quit inside WindowProc, so the flag is tested after each dispatch
        // as well as the quit message.
        if (message.message == Platform::WM_QUIT || m_quit)
            return true;
    }
}

// Cases that break go on to DefWindowProcW at the end; those that return keep the system's default
// handling from happening.
Platform::LResult CGraphics::WindowProc(Platform::WindowHandle window, uint32_t message, Platform::WParam wParam,
                                        Platform::LParam lParam)
{
    using namespace Platform;
    IGraphicsApplication* app = GetApplication();
    switch (message)
    {
    case WM_CREATE:
        m_mouseLeft = 0;
        TrackMouseEvent(TrackMouseEventRecord{TME_LEAVE, window});
        break;
    case WM_DESTROY:
        TrackMouseEvent(TrackMouseEventRecord{TME_CANCEL | TME_LEAVE, window});
        break;
    case WM_PAINT:
        // Marks the client area as painted; an area left invalid would make the system send
        // WM_PAINT again and again.
        ValidateRect(window, nullptr);
        break;
    case WM_CLOSE:
        // The default handling would destroy the window at once. Returning here keeps it alive
        // until the caller has seen PumpMessages return true.
        m_quit = 1;
        return 1;
    case WM_ACTIVATEAPP:
    {
        bool active = wParam != 0;
        // Acts only on a real change, so a repeated message does not activate or pause twice. The
        // device hears of it before the application does.
        if (app && (app->m_windowActive != 0) != active)
        {
            OnActivate(active);
            app->Activate(active);
            app->Pause(!active);
        }
        break;
    }
    case WM_CANCELMODE:
        if (GetCapture() == window)
            ReleaseCapture();
        break;
    case WM_SETCURSOR:
        // Returns without the default handling, which would put the window class's cursor back
        // over the one just applied.
        UpdateCursor();
        return 0;
    case WM_KEYDOWN:
    {
        int32_t key = LowWord(wParam);
        if (app && !m_keysToSwallow.count(key))
            app->OnKeyDown(app->TranslateKey(uint32_t(key)));
        break;
    }
    case WM_KEYUP:
    {
        int32_t key = LowWord(wParam);
        if (app && !m_keysToSwallow.count(key))
            app->OnKeyUp(app->TranslateKey(uint32_t(key)));
        m_keysToSwallow.erase(key);
        break;
    }
    case WM_CHAR:
        // Every window is a wide-text window: the low word is the UTF-16 unit.
        if (app)
            app->OnChar(char16_t(LowWord(wParam)));
        break;
    case WM_SYSCHAR:
        // Alt+Enter asks for the fullscreen toggle. Keys 13 (Enter) and 18 (Alt) are then
        // swallowed, so the application sees neither their repeats nor their release; each
        // WM_KEYUP takes its key out of the set again.
        if (wParam == 13 && (lParam & kKeyAltBit))
        {
            if (app)
                app->RequestFullscreenToggle();
            m_keysToSwallow.insert(13);
            m_keysToSwallow.insert(18);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
    {
        // The system uses the low four bits of the command itself, so they are masked off: 0xF012
        // becomes 0xF010, which is SC_MOVE.
        WParam command = wParam & 0xFFF0;
        if (m_currentMode.fullscreen && (command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE ||
                                         command == SC_KEYMENU || command == SC_MONITORPOWER))
            return 1;
        break;
    }
    case WM_MOUSEMOVE:
    {
        // Leave tracking is one-shot and has to be requested again after every WM_MOUSELEAVE.
        // While the mouse is captured the re-entry is not handled; the first move after the
        // capture ends reports it.
        if (GetCapture() == 0 && m_mouseLeft)
        {
            m_mouseLeft = 0;
            TrackMouseEvent(TrackMouseEventRecord{TME_LEAVE, window});
            if (app)
                app->OnMouseEnter();
        }
        if (app)
        {
            Geometry::CPoint screen = WindowToScreen(Geometry::CPoint{LParamX(lParam), LParamY(lParam)});
            // A captured mouse can move outside the window, so the position is held inside the
            // screen. The outer max comes last, so a mode of width 0 gives 0 and not -1.
            screen.x = std::max(0, std::min(screen.x, m_currentMode.width - 1));
            screen.y = std::max(0, std::min(screen.y, m_currentMode.height - 1));
            app->OnMouseMove(screen.x, screen.y);
        }
        // The device's own handler gets the cursor's present position in plain client pixels,
        // neither scaled nor clamped, which may be newer than the position in the message.
        Point cursor;
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        OnMouseMove(cursor.x, cursor.y);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (app)
            app->OnMouseButtonDown(message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2);
        // With the capture, the release of the button reaches this window even when the pointer
        // has left it.
        SetCapture(window);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (app)
            app->OnMouseButtonUp(message == WM_LBUTTONUP ? 0 : message == WM_RBUTTONUP ? 1 : 2);
        if (GetCapture() == window)
            ReleaseCapture();
        break;
    case WM_MOUSEWHEEL:
        if (app)
            app->OnMouseWheel(int16_t(HighWord(wParam)));
        break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        if (app)
            app->Pause(true);
        if (message == WM_ENTERSIZEMOVE)
            InvalidateRect(window, nullptr, false);
        break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
        if (app)
            app->Pause(false);
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND)
            return 1;
        break;
    case WM_MOUSELEAVE:
        m_mouseLeft = 1;
        if (app && GetCapture() == 0)
            app->OnMouseLeave();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Turns the point by the screen orientation, then scales it from the content rectangle to the
// mode's size. With content from 160 to 1760 and a mode width of 800, an unrotated x of 960 gives
// 800 * 800 / 1600 = 400. Points outside the content give results outside the screen, so callers
// clamp where it matters. The products are 64-bit so that they cannot overflow.
Geometry::CPoint CGraphics::WindowToScreen(const Geometry::CPoint& client) const
{
    const CVideoMode& mode = m_currentMode;
    int32_t x = client.x, y = client.y;
    IGraphicsApplication* app = GetApplication();
    RotatePoint90InRect(x, y, mode.displayWidth, mode.displayHeight, app ? app->m_screenOrientation : 0);
    // A content rectangle without width or height (no mode yet) maps everything to 0.
    int32_t contentWidth = mode.contentRight - mode.contentLeft;
    int32_t contentHeight = mode.contentBottom - mode.contentTop;
    Geometry::CPoint screen;
    screen.x = contentWidth != 0 ? int32_t(int64_t(x - mode.contentLeft) * mode.width / contentWidth) : 0;
    screen.y = contentHeight != 0 ? int32_t(int64_t(y - mode.contentTop) * mode.height / contentHeight) : 0;
    return screen;
}

// Only stage 0 without a tracker goes through the render states' request; other stages, and stage
// 0 while a tracker exists, are set directly.
void CGraphics::RequestStageFilters(int32_t stage, int32_t minFilter, int32_t magFilter)
{
    if (stage == 0 && !m_dirtyTracker)
        m_renderStates.RequestFilters(minFilter, magFilter, FILTER_NONE);
    else
        SetTextureFilter(stage, minFilter, magFilter, FILTER_NONE, 0);
}

void CGraphics::CreateDirtyTracker(const ref_ptr<CVertexBuffer>& vertexBuffer)
{
    // Cleared first, because the assignment below destroys an existing tracker while the render
    // states would still point to it.
    m_renderStates.SetTracker(nullptr);
    m_dirtyTracker = std::make_unique<CDirtyTracker>(this, vertexBuffer);
    m_renderStates.SetTracker(m_dirtyTracker.get());
}

void CGraphics::ResetDirtyTracker()
{
    if (m_dirtyTracker)
        m_dirtyTracker->Reset();
}

void CGraphics::DestroyDirtyTracker()
{
    m_renderStates.SetTracker(nullptr);
    m_dirtyTracker.reset();
}

// Replaces a colour clear by a recorded quad over the whole screen and removes CLEAR_COLOR from
// the caller's flags, leaving the other flags for the real clear. Without a tracker the flags stay
// as they are.
void CGraphics::ClearThroughTracker(uint32_t& flags)
{
    if (!m_dirtyTracker || !(flags & CLEAR_COLOR))
        return;
    // Commands queued before the clear were drawn before it, so they are recorded first.
    if (m_drawQueueStorage)
        m_drawQueueStorage->FlushPending();
    // Maps 0..1 to 0..255 by truncation: 0.5 gives 127, and 1.0 gives 255.5, which the clamp
    // brings to 255. Values outside the range are clamped too.
    auto channel = [](float value) { return uint32_t(std::clamp(value * 255.5f, 0.0f, 255.0f)); };
    const uint32_t red = channel(m_clearColor.r);
    const uint32_t blue = channel(m_clearColor.b);
    // Alpha and green keep their places and only red and blue trade bytes. Opaque red is
    // 0xFF0000FF in the RGBA order and 0xFFFF0000 in the other.
    const uint32_t color = (channel(m_clearColor.a) << 24) | (channel(m_clearColor.g) << 8) |
                           (IsColorRGBA() ? (red | (blue << 16)) : (blue | (red << 16)));
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    GetPixelOffset(offsetX, offsetY);
    const float left = offsetX;
    const float top = offsetY;
    const float right = float(m_currentMode.width) + offsetX;
    const float bottom = float(m_currentMode.height) + offsetY;
    const SVertex2D quad[4] = {{left, top, 0.0f, color, 0.0f, 0.0f},
                               {right, top, 0.0f, color, 0.0f, 0.0f},
                               {right, bottom, 0.0f, color, 0.0f, 0.0f},
                               {left, bottom, 0.0f, color, 0.0f, 0.0f}};
    // A fixed blend pair, so that the clears of two frames compare equal.
    RecordQuads(SDirtyBlendState{BLEND_ONE, BLEND_ZERO, 0}, *m_dirtyTracker->GetCurrentRecordList(), quad, 1,
                nullptr);
    flags &= ~uint32_t(CLEAR_COLOR);
}

void CGraphics::Flush()
{
    if (m_dirtyTracker)
        m_dirtyTracker->Flush();
}

void CGraphics::SetCursorKind(int32_t kind)
{
    m_requestedCursorKind = kind;
    UpdateCursor();
}

// In fullscreen the pointer always counts as inside. In a window it does so only when the window
// is active and the pointer lies in the client area; a failing query leaves it outside.
void CGraphics::UpdateCursor()
{
    using namespace Platform;
    if (!m_windowRecord || !m_windowRecord->window)
        return;
    WindowHandle window = m_windowRecord->window;
    bool inside = true;
    if (!m_currentMode.fullscreen)
    {
        inside = false;
        if (GetActiveWindow() == window)
        {
            Point cursor;
            if (GetCursorPos(&cursor))
            {
                MapWindowPoints(0, window, &cursor, 1);
                Rect client;
                if (GetClientRect(window, &client))
                    inside = PtInRect(client, cursor);
            }
        }
    }
    IGraphicsApplication* app = GetApplication();
    // Outside, the system cursor is shown as an arrow. Inside, it is shown only if the application
    // asks for it, and CURSOR_HIDDEN overrides even that.
    bool show = (app && app->m_showSystemCursor) ? true : !inside;
    int32_t kind = m_requestedCursorKind;
    if (!inside)
        kind = CURSOR_ARROW;
    else if (kind == CURSOR_HIDDEN)
        show = false;
    // The previous value is handed to SetCursor along with the new one, so it must be read before
    // the global is updated below.
    bool shownBefore = g_lastCursorShow;
    SetCursor(show, shownBefore, kind, inside);
    m_appliedCursorKind = kind;
    g_lastCursorShow = show;
}

// A custom cursor registered for a kind takes precedence over the system one.
Platform::CursorHandle CGraphics::LoadCursorForKind(int32_t kind)
{
    auto custom = m_customCursors.find(kind);
    if (custom != m_customCursors.end())
        return custom->second;
    return Platform::LoadCursorW(SystemCursorOfKind(kind, m_handCursorId));
}

// With countFirst the cursor is set after the show counter has been adjusted, and only when
// showing; otherwise it is set beforehand in either case.
void CGraphics::ApplySystemCursor(bool show, int32_t kind, bool countFirst)
{
    Platform::CursorHandle cursor = LoadCursorForKind(kind);
    if (!countFirst)
        Platform::SetCursor(cursor);
    // ShowCursor moves a counter by one, and the cursor is visible from 0 upwards, so one call may
    // not be enough. Showing from -3 takes three calls (-2, -1, 0), and hiding from 1 takes two
    // (0, -1).
    int32_t count = Platform::ShowCursor(show);
    while (show ? count < 0 : count >= 0)
        count = Platform::ShowCursor(show);
    if (countFirst && show)
        Platform::SetCursor(cursor);
}

} // namespace Engine::Graphics
