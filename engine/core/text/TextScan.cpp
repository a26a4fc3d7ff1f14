#include "engine/core/text/TextScan.h"

#include <cstdint>

namespace Engine {

namespace {

bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accumulates the digits at text[position..] into a magnitude, stopping at the first
// non-digit or when the magnitude passes 2^31 (which no int32 value needs).
bool ReadMagnitude(const char* text, int& position, int length, uint64_t& magnitude)
{
    magnitude = 0;
    bool fits = true;
    while ((length < 0 || position < length) && IsDigit(text[position]))
    {
        if (magnitude <= (uint64_t(1) << 31))
            magnitude = magnitude * 10u + uint64_t(text[position] - '0');
        if (magnitude > (uint64_t(1) << 31))
            fits = false;
        ++position;
    }
    return fits;
}

bool ToInt32(bool negative, uint64_t magnitude, int& result)
{
    if (magnitude > (negative ? (uint64_t(1) << 31) : (uint64_t(1) << 31) - 1))
        return false;
    result = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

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

EScanResult ParseIntChecked(int& position, const CString& text, int& result)
{
    const int length = text.GetLength();
    if (position < 0 || position >= length)
        return EScanResult::NoNumber;
    const char* chars = text.c_str();
    int at = position;
    const bool negative = chars[at] == '-';
    if (negative)
        ++at;
    if (!IsDigit(chars[at]))   // the terminator is no digit
        return EScanResult::NoNumber;
    uint64_t magnitude;
    int value;
    if (!ReadMagnitude(chars, at, length, magnitude) || !ToInt32(negative, magnitude, value))
        return EScanResult::OutOfRange;
    position = at;
    result = value;
    return EScanResult::Ok;
}

EScanResult ScanLeadingInt(const char* text, int& result)
{
    if (!text)
        return EScanResult::NoNumber;
    int at = 0;
    while (IsSpace(text[at]) || text[at] == '\v' || text[at] == '\f')
        ++at;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-')
        negative = text[at++] == '-';
    if (!IsDigit(text[at]))
        return EScanResult::NoNumber;
    uint64_t magnitude;
    int value;
    if (!ReadMagnitude(text, at, -1, magnitude) || !ToInt32(negative, magnitude, value))
        return EScanResult::OutOfRange;
    result = value;
    return EScanResult::Ok;
}

} // namespace Engine
