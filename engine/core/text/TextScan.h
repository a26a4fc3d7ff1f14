#pragma once
// Small scanners that read separators and numbers from an engine string at a
// moving position (an index into the text, advanced in place). The parsers of
// reflected value types and a few readers of text values use them.
#include "engine/core/text/String.h"

namespace Engine {

// Skips tabs, line feeds, carriage returns and blanks from position; returns
// how many were passed (0 when position is outside the text).
int SkipSpaces(int& position, const CString& text);

// Reads an optional '-' and at least one decimal digit at position into
// result and leaves position on the first character after the digits. On
// failure returns false with position unchanged (a position outside the text
// included). No '+', no blanks inside; the value wraps modulo 2^32 like the
// 32-bit arithmetic it stands for.
bool ParseInt(int& position, const CString& text, int& result);

} // namespace Engine
