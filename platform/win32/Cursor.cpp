/*
 * Maps system cursor ids to small handles and keeps the current cursor, the display counter and
 * the position in the shared window state. SetCursor and ShowCursor change that state first and
 * then call ApplySdlCursor, which brings SDL in line with it when SDL mode and its video part are
 * active. The state also remembers what SDL was last given, so unchanged values cause no further
 * SDL calls. ReleaseSdlCursors drops both the SDL objects and that memory, so the next apply
 * starts afresh.
 */
#include "platform/win32/WindowInternal.h"

#include <SDL.h>

#include <iterator>

namespace Platform {
namespace {

struct SystemCursor
{
    uint32_t id;
    SDL_SystemCursor sdl;
};

// SDL has no up arrow or help cursor; the arrow stands in for both.
const SystemCursor kSystemCursors[] = {
    {IDC_ARROW, SDL_SYSTEM_CURSOR_ARROW},     {IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
    {IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},       {IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
    {IDC_UPARROW, SDL_SYSTEM_CURSOR_ARROW},   {IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
    {IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW}, {IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
    {IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},   {IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},
    {IDC_NO, SDL_SYSTEM_CURSOR_NO},           {IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
    {IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW}, {IDC_HELP, SDL_SYSTEM_CURSOR_ARROW},
};

bool SdlActive()
{
    return Detail::GetState().mode == WindowSystemMode::Sdl && SDL_WasInit(SDL_INIT_VIDEO);
}

} // namespace

namespace Detail {

void ReleaseSdlCursors()
{
    State& state = GetState();
    for (auto& [handle, cursor] : state.sdlCursors)
        if (cursor)
            SDL_FreeCursor(cursor);
    state.sdlCursors.clear();
    // A cursor created later may get a freed one's address and would then pass for already
    // applied. The -1 equals neither SDL_ENABLE (1) nor SDL_DISABLE (0), so the next apply sets
    // the visibility again.
    state.appliedSdlCursor = nullptr;
    state.appliedSdlShow = -1;
}

void ApplySdlCursor()
{
    if (!SdlActive())
        return;
    State& state = GetState();
    if (state.currentCursor)
    {
        // The lookup adds a null entry on first use, and the reference lets the new cursor be
        // stored in it. A failed creation leaves it null and is tried again on the next call.
        SDL_Cursor*& cursor = state.sdlCursors[state.currentCursor];
        if (!cursor)
            cursor = SDL_CreateSystemCursor(kSystemCursors[state.currentCursor - 1].sdl);
        if (cursor && cursor != state.appliedSdlCursor) {
            SDL_SetCursor(cursor);
            state.appliedSdlCursor = cursor;
        }
    }
    const int show = state.cursorDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE;
    if (show != state.appliedSdlShow) {
        SDL_ShowCursor(show);
        state.appliedSdlShow = show;
    }
}

} // namespace Detail

CursorHandle LoadCursorW(uint32_t systemCursorId)
{
    // A handle is the table position plus one, which keeps 0 free for "unknown": IDC_ARROW at
    // index 0 gives 1, IDC_HELP at index 13 gives 14.
    for (size_t i = 0; i < std::size(kSystemCursors); ++i)
        if (kSystemCursors[i].id == systemCursorId)
            return CursorHandle(i + 1);
    return 0;
}

uint32_t GetCursorId(CursorHandle cursor)
{
    if (cursor == 0 || cursor > std::size(kSystemCursors))
        return 0;
    return kSystemCursors[cursor - 1].id;
}

CursorHandle SetCursor(CursorHandle cursor)
{
    Detail::State& state = Detail::GetState();
    CursorHandle previous = state.currentCursor;
    // An unknown handle is stored as 0, so the table index in ApplySdlCursor stays in range.
    state.currentCursor = GetCursorId(cursor) ? cursor : 0;
    Detail::ApplySdlCursor();
    return previous;
}

CursorHandle GetCursor() { return Detail::GetState().currentCursor; }

int32_t ShowCursor(bool show)
{
    Detail::State& state = Detail::GetState();
    // Calls nest: from 0, two hides give -2, one show gives -1 and the cursor stays hidden until a
    // second show brings back 0.
    state.cursorDisplayCount += show ? 1 : -1;
    ++state.showCursorCalls;
    Detail::ApplySdlCursor();
    return state.cursorDisplayCount;
}

int32_t GetCursorDisplayCount() { return Detail::GetState().cursorDisplayCount; }

uint32_t GetShowCursorCallCount() { return Detail::GetState().showCursorCalls; }

bool GetCursorPos(Point* point)
{
    if (!point)
        return false;
    if (SdlActive())
    {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        *point = Point{x, y};
        return true;
    }
    *point = Detail::GetState().cursorPos;
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    Detail::GetState().cursorPos = Point{x, y};
    if (SdlActive())
        return SDL_WarpMouseGlobal(x, y) == 0;
    return true;
}

} // namespace Platform
