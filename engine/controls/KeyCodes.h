#pragma once
// DirectInput codes of the keys the controls handle: the keyboard device reports keys by these
// codes, and key-down and key-up messages carry them.
#include <cstdint>

namespace Engine::Controls {

enum EKeyCode : int32_t
{
    KEY_ESCAPE = 1,
    KEY_BACKSPACE = 14,
    KEY_TAB = 15,
    KEY_ENTER = 28,
    KEY_SPACE = 57,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGE_UP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGE_DOWN = 209,
    KEY_DELETE = 211,
};

} // namespace Engine::Controls
