#include "engine/core/geometry/Noise.h"

#include <cmath>
#include <cstdint>

namespace Engine {
namespace Geometry {

namespace {

constexpr int kSize = 512;
constexpr int kMask = 511;
constexpr int kTableSize = kSize + kSize + 2;
constexpr float kOffset = 10000.0f;
constexpr uint32_t kTableSeed = 548485;

struct NoiseTables
{
    int p[kTableSize];
    float g1[kTableSize];
    float g3[kTableSize][3];
};

// The classic linear congruential generator the tables were first made with; kept
// private so the tables never depend on (or disturb) the C library's generator.
class CTableGenerator
{
public:
    explicit CTableGenerator(uint32_t seed) : m_state(seed) {}
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};

float RandomGradient(CTableGenerator& random)
{
    return static_cast<float>(random.Next() % 1024 - 512) / 512.0f;
}

void BuildTables(NoiseTables& t)
{
    CTableGenerator random(kTableSeed);
    for (int i = 0; i < kSize; ++i)
    {
        t.p[i] = i;
        t.g1[i] = RandomGradient(random);
        float sum = 0.0f;
        do
        {
            for (int k = 0; k < 3; ++k)
                t.g3[i][k] = RandomGradient(random);
            sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += t.g3[i][k] * t.g3[i][k];
        } while (sum > 1.0f);
        const float scale = 1.0f / std::sqrt(sum);
        for (int k = 0; k < 3; ++k)
            t.g3[i][k] *= scale;
    }
    for (int i = kSize - 1; i > 0; --i)
    {
        const int j = random.Next() % kSize;
        const int swap = t.p[i];
        t.p[i] = t.p[j];
        t.p[j] = swap;
    }
    // Noise3 reads entries up to a permutation value plus a lattice index, so all
    // three tables repeat their first entries in the upper half.
    for (int i = 0; i < kSize + 2; ++i)
    {
        t.p[kSize + i] = t.p[i];
        t.g1[kSize + i] = t.g1[i];
        for (int k = 0; k < 3; ++k)
            t.g3[kSize + i][k] = t.g3[i][k];
    }
}

NoiseTables MakeTables()
{
    NoiseTables tables;
    BuildTables(tables);
    return tables;
}

// Built at the first use. Once built, the guard of a local static costs one test of a flag;
// std::call_once was a library call on every noise value (half the time of a particle's motion).
const NoiseTables& Tables()
{
    static const NoiseTables tables = MakeTables();
    return tables;
}

float SCurve(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// Lattice cell and fractions of one coordinate.
struct Cell
{
    int b0;
    int b1;
    float r0;
    float r1;
};

// The lattice cell of a whole coordinate, modulo the table size: only that matters. Reducing it
// first keeps the cast defined for coordinates beyond int (scene times reach ±2^31) and for
// non-finite ones, which land on cell 0.
int WrappedCell(float whole)
{
    const float wrapped = std::isfinite(whole) ? whole - kSize * std::floor(whole / kSize) : 0.0f;
    return static_cast<int>(wrapped);
}

Cell Setup(float x)
{
    const float t = x + kOffset;
    const float ft = std::floor(t);
    const int i = WrappedCell(ft);
    Cell c;
    c.b0 = i & kMask;
    c.b1 = (c.b0 + 1) & kMask;
    c.r0 = t - ft;
    c.r1 = c.r0 - 1.0f;
    return c;
}

float Dot3(const float* g, float x, float y, float z)
{
    return g[0] * x + g[1] * y + g[2] * z;
}

} // namespace

float Noise1(float x)
{
    const NoiseTables& t = Tables();
    const Cell c = Setup(x);
    const float u = c.r0 * t.g1[t.p[c.b0]];
    const float v = c.r1 * t.g1[t.p[c.b1]];
    return Lerp(SCurve(c.r0), u, v);
}

float Noise3(float x, float y, float z)
{
    const NoiseTables& t = Tables();
    const Cell cx = Setup(x);
    const Cell cy = Setup(y);
    const Cell cz = Setup(z);
    const int i = t.p[cx.b0];
    const int j = t.p[cx.b1];
    const int b00 = t.p[i + cy.b0];
    const int b10 = t.p[j + cy.b0];
    const int b01 = t.p[i + cy.b1];
    const int b11 = t.p[j + cy.b1];
    const float sx = SCurve(cx.r0);
    const float sy = SCurve(cy.r0);
    const float sz = SCurve(cz.r0);

    float u = Dot3(t.g3[b00 + cz.b0], cx.r0, cy.r0, cz.r0);
    float v = Dot3(t.g3[b10 + cz.b0], cx.r1, cy.r0, cz.r0);
    float a = Lerp(sx, u, v);
    u = Dot3(t.g3[b01 + cz.b0], cx.r0, cy.r1, cz.r0);
    v = Dot3(t.g3[b11 + cz.b0], cx.r1, cy.r1, cz.r0);
    float b = Lerp(sx, u, v);
    const float c = Lerp(sy, a, b);

    u = Dot3(t.g3[b00 + cz.b1], cx.r0, cy.r0, cz.r1);
    v = Dot3(t.g3[b10 + cz.b1], cx.r1, cy.r0, cz.r1);
    a = Lerp(sx, u, v);
    u = Dot3(t.g3[b01 + cz.b1], cx.r0, cy.r1, cz.r1);
    v = Dot3(t.g3[b11 + cz.b1], cx.r1, cy.r1, cz.r1);
    b = Lerp(sx, u, v);
    const float d = Lerp(sy, a, b);

    return Lerp(sz, c, d);
}

namespace {

// Integral from 0 to x (0..1) of the noise inside one cell with end gradients g0, g1.
float CellIntegral(float g0, float g1, float x)
{
    const float x2 = x * x;
    const float x3 = x2 * x;
    const float x4 = x3 * x;
    const float x5 = x4 * x;
    return g0 * (x2 / 2.0f - 3.0f * x4 / 4.0f + 2.0f * x5 / 5.0f) + g1 * (5.0f * x4 / 4.0f - 2.0f * x5 / 5.0f - x3);
}

// std::fmin and std::fmax with their results (a NaN gives way to a number), without their
// library calls.
float Min(float a, float b)
{
    return a < b || std::isnan(b) ? a : b;
}

float Max(float a, float b)
{
    return a > b || std::isnan(b) ? a : b;
}

} // namespace

float IntegrateNoise1(float a, float b)
{
    const NoiseTables& t = Tables();
    const float lo = Min(a, b) + kOffset;
    const float hi = Max(a, b) + kOffset;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return 0.0f;
    const float flo = std::floor(lo);
    const float fhi = std::floor(hi);
    const float f0 = lo - flo;
    const float f1 = hi - fhi;
    auto G0 = [&t](int k) { return t.g1[t.p[k & kMask]]; };
    auto G1 = [&t](int k) { return t.g1[t.p[(k + 1) & kMask]]; };

    const int i0 = WrappedCell(flo);
    const float cells = fhi - flo;
    if (cells == 0.0f)
        return CellIntegral(G0(i0), G1(i0), f1) - CellIntegral(G0(i0), G1(i0), f0);
    float sum = CellIntegral(G0(i0), G1(i0), 1.0f) - CellIntegral(G0(i0), G1(i0), f0);
    int i1;
    if (cells <= float(kSize)) {
        i1 = i0 + static_cast<int>(cells);
        for (int k = i0 + 1; k <= i1 - 1; ++k)
            sum += 0.15f * (G0(k) - G1(k));
    } else {
        // Each whole cell adds 0.15 (G0(k) - G0(k + 1)): over many cells the sum telescopes,
        // so a span of any length costs the same (cell by cell, a span as long as int took
        // billions of steps).
        i1 = WrappedCell(fhi);
        sum += 0.15f * (G0(i0 + 1) - G0(i1));
    }
    sum += CellIntegral(G0(i1), G1(i1), f1);
    return sum;
}

} // namespace Geometry
} // namespace Engine
