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

// Readers of outside files (settings, locale, named constants) take numbers through these
// checked forms: a value outside the 32-bit range is refused, never wrapped or clamped.
enum class EScanResult
{
    Ok,
    NoNumber,   // no digit where the number should start
    OutOfRange, // digits whose value does not fit in a signed 32-bit integer
};

// ParseInt's reading (optional '-', digits, position left after them) with the range
// checked: on NoNumber and OutOfRange the position and the result are unchanged.
EScanResult ParseIntChecked(int& position, const CString& text, int& result);

// The reading of the C library's atoi: leading blanks (space, \t, \n, \v, \f, \r), an
// optional '+' or '-', then the leading digits; whatever follows them is ignored ("30px"
// reads 30). A null text or one without digits is NoNumber; result is set only on Ok.
EScanResult ScanLeadingInt(const char* text, int& result);

} // namespace Engine
