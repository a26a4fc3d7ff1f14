/*
 * Runs Euclid's algorithm on 64-bit magnitudes, because the magnitude of INT32_MIN, 2147483648,
 * does not fit in int32_t.
 */
#include "engine/core/base/Gcd.h"

#include <cstdlib>

namespace Engine::Gcd {

namespace {

int64_t Magnitude(int32_t value)
{
    return value < 0 ? -int64_t(value) : int64_t(value);
}

int64_t Euclid(int64_t a, int64_t b)
{
    // For 1920 and 1080 the pairs are (1080, 840), (840, 240), (240, 120), (120, 0), so the
    // divisor is 120 and the ratio 16:9.
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

} // namespace

int32_t GreatestCommonDivisor(int32_t a, int32_t b)
{
    const int64_t g = Euclid(Magnitude(a), Magnitude(b));
    return g > INT32_MAX ? 0 : static_cast<int32_t>(g);
}

std::pair<int32_t, int32_t> ReduceRatio(int32_t a, int32_t b)
{
    const int64_t g = Euclid(Magnitude(a), Magnitude(b));
    if (g == 0 || g > INT32_MAX)
        return {a, b};
    return {static_cast<int32_t>(a / g), static_cast<int32_t>(b / g)};
}

} // namespace Engine::Gcd
