#include "engine/core/text/TextScan.h"

#include <cstdint>

namespace Engine {

namespace {

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

int SkipSpaces(int& position, const CString& text)
{
    // A negative position is outside the text as much as one past its end.
    if (position < 0 || position >= text.GetLength())
        return 0;
    const char* chars = text.c_str();
    const int start = position;
    while (IsSpace(chars[position]))   // the terminator stops it
        ++position;
    return position - start;
}

bool ParseInt(int& position, const CString& text, int& result)
{
    const int length = text.GetLength();
    if (position < 0 || position >= length)
        return false;
    const char* chars = text.c_str();
    const int start = position;
    bool negative = false;
    if (chars[position] == '-')
    {
        negative = true;
        ++position;
    }
    if (!IsDigit(chars[position]))   // the terminator is no digit
    {
        position = start;
        return false;
    }
    // Unsigned arithmetic: the value wraps as 32-bit arithmetic does, without
    // signed overflow.
    uint32_t value = 0;
    while (position < length && IsDigit(chars[position]))
    {
        value = value * 10u + uint32_t(chars[position] - '0');
        ++position;
    }
    if (negative)
        value = 0u - value;
    result = static_cast<int32_t>(value);
    return true;
}

} // namespace Engine
