#pragma once
// The engine's own pseudo-random generator. The sequence is fully defined by the
// seed, so a seeded generator reproduces the same draws on every platform.
#include <cstdint>

namespace Engine {

class CRandom
{
public:
    static constexpr int kStateWords = 17;

    // A generator seeded with 0, so its state is always defined.
    CRandom();
    explicit CRandom(uint32_t seed);

    void Seed(uint32_t seed);

    uint32_t Next();
    // lo + (draw mod (hi - lo + 1)); lo when lo == hi (without drawing).
    uint32_t RangeInt(uint32_t lo, uint32_t hi);
    // A draw divided by 2^32 - 1: 0 and 1 are both reachable.
    float NextFloat();
    // a + (draw / (2^32 - 1)) * (b - a); a when a == b (without drawing).
    float RangeFloat(float a, float b);

    // The process-wide generator, seeded from the processor clock on first use.
    static CRandom& Global();

    // Read access for tests and diagnostics.
    uint32_t StateWord(int i) const { return m_state[i]; }
    int CursorA() const { return m_a; }
    int CursorB() const { return m_b; }

private:
    uint32_t m_state[kStateWords];
    int m_a = 0;
    int m_b = 1;
};

} // namespace Engine
