#include "engine/core/base/Random.h"

#include <ctime>

namespace Engine {

namespace {

uint32_t RotateRight(uint32_t x, int bits)
{
    return (x >> bits) | (x << (32 - bits));
}

} // namespace

CRandom::CRandom()
{
    Seed(0);
}

CRandom::CRandom(uint32_t seed)
{
    Seed(seed);
}

void CRandom::Seed(uint32_t x)
{
    for (int i = 0; i < kStateWords; ++i)
    {
        m_state[i] = (x - 97832771u) ^ (x + 341392369u);
        x = RotateRight(x, 7) + 1734929173u;
    }
    m_a = 0;
    m_b = 1;
}

uint32_t CRandom::Next()
{
    const uint32_t xa = m_state[m_a];
    const uint32_t xb = m_state[m_b];
    const uint32_t t = ((xa + xb) << 7) ^ (xb >> 7);
    const uint32_t r = xb + 371u * t - 1260060265u;
    m_state[m_a] = xa ^ r;
    m_state[m_b] = m_state[m_b] + 317u * r * r + t + 2342812u;

    // b moves one word per draw; a follows it but stays one more word behind each
    // time b wraps around, and both move on when they would meet.
    do
    {
        if (++m_b == kStateWords)
        {
            m_b = 0;
        }
        else if (++m_a == kStateWords)
        {
            m_a = 0;
        }
    } while (m_a == m_b);
    return r;
}

uint32_t CRandom::RangeInt(uint32_t lo, uint32_t hi)
{
    if (lo == hi)
        return lo;
    const uint32_t span = hi - lo + 1u;
    // The full 32-bit range wraps the span to 0: every draw is already in range.
    if (span == 0)
        return Next();
    return lo + Next() % span;
}

float CRandom::NextFloat()
{
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float CRandom::RangeFloat(float a, float b)
{
    if (a == b)
        return a;
    return static_cast<float>(a + (static_cast<double>(Next()) / 4294967295.0) * (b - a));
}

CRandom& CRandom::Global()
{
    static CRandom generator(static_cast<uint32_t>(std::clock()));
    return generator;
}

} // namespace Engine
