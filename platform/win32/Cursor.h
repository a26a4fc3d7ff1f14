#pragma once
// System cursors, the current cursor, the ShowCursor display counter and the
// cursor position. In SDL mode they drive SDL's cursor; in windowless mode they
// are recorded, and tests place the cursor themselves.
#include "platform/win32/Window.h"

#include <cstdint>

namespace Platform {

// System cursor identifiers.
enum : uint32_t
{
    IDC_ARROW = 32512,
    IDC_IBEAM = 32513,
    IDC_WAIT = 32514,
    IDC_CROSS = 32515,
    IDC_UPARROW = 32516,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
    IDC_NO = 32648,
    IDC_HAND = 32649,
    IDC_APPSTARTING = 32650,
    IDC_HELP = 32651,
};

// The cursor handle of a system cursor (the same handle for every call); 0 for an unknown id.
CursorHandle LoadCursorW(uint32_t systemCursorId);
// The system cursor id behind a handle (0 when not a system cursor).
uint32_t GetCursorId(CursorHandle cursor);
// Makes a cursor current; returns the previous one.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();

// The display counter: +1 or -1; the cursor is shown while the counter is >= 0.
// Returns the new counter.
int32_t ShowCursor(bool show);
int32_t GetCursorDisplayCount();
// How many times ShowCursor was called since the last reset (tests).
uint32_t GetShowCursorCallCount();

// Cursor position in screen coordinates.
bool GetCursorPos(Point* point);
// Windowless mode: places the cursor (screen coordinates). SDL mode: warps it.
bool SetCursorPos(int32_t x, int32_t y);

} // namespace Platform
