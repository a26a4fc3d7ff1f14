/*
 * Scans one number by hand, moving the caller's position through the sign, the whole digits and
 * then the fraction, and writes result only on success.
 */
#include "engine/core/geometry/FloatToken.h"

namespace Engine::Reflection {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool ParseFloatToken(int& position, const CString& text, float& result)
{
    const int length = text.GetLength();
    if (position < 0 || position >= length)
        return false;
    // The characters are zero-terminated, so reading one past the last is safe.
    const char* chars = text.c_str();
    const int start = position;
    float sign = 1.0f;
    if (chars[position] == '-')
    {
        sign = -1.0f;
        ++position;
    }
    float value = 0.0f;
    bool digits = false;
    while (position < length && IsDigit(chars[position]))
    {
        // Each digit shifts the earlier ones up a decimal place, so "42" goes 4, then 4 * 10 + 2.
        value = static_cast<float>(value * 10.0f) + static_cast<float>(chars[position] - '0');
        digits = true;
        ++position;
    }
    if (position < length && chars[position] == '.')
    {
        // "5." and ".5" pass, but a lone "." is refused, and going back to start also gives back a
        // consumed '-'.
        if (!digits && !IsDigit(chars[position + 1]))
        {
            position = start;
            return false;
        }
        ++position;
        float scale = 1.0f;
        while (position < length && IsDigit(chars[position]))
        {
            scale = scale * 0.1f;
            value = value + static_cast<float>(chars[position] - '0') * scale;
            ++position;
        }
    }
    result = sign * value;
    return true;
}

} // namespace Engine::Reflection
