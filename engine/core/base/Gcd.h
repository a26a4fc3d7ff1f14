#pragma once
// Reduction of integer ratios (aspect ratios of cameras and screens) to lowest terms.
#include <cstdint>
#include <utility>

namespace Engine::Gcd {

// The greatest common divisor of |a| and |b| by Euclid's algorithm; |a| when b is 0.
int32_t GreatestCommonDivisor(int32_t a, int32_t b);

// (a / g, b / g) with g the greatest common divisor of |a| and |b|; the sign of a stays on
// the first term. A ratio 0:0 has no divisor and is answered unchanged (it would divide by
// zero), as is a ratio whose divisor cannot be taken in 32 bits (INT32_MIN).
std::pair<int32_t, int32_t> ReduceRatio(int32_t a, int32_t b);

} // namespace Engine::Gcd
