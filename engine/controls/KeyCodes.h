#pragma once
// The codes the controls read from keyboard input: DirectInput codes of the keys they handle
// (the keyboard device reports keys by these codes, and key-down and key-up messages carry
// them), and the characters of character messages that act as commands rather than text.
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

// Characters of character messages. Holding Ctrl turns a letter into its control character
// (the letter's place in the alphabet), so Ctrl+C, Ctrl+V and Ctrl+X arrive as 3, 22 and 24:
// every control's message dispatch turns them into Copy, Paste and Cut. Characters below the
// space are never text: edit controls treat them as keys.
enum ECharCode : char16_t
{
    CHAR_CTRL_C = 3,
    CHAR_ENTER = 13,
    CHAR_CTRL_V = 22,
    CHAR_CTRL_X = 24,
    CHAR_SPACE = 32,
    CHAR_FIRST_TEXT = CHAR_SPACE,
};

} // namespace Engine::Controls
