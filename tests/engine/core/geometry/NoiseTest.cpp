#include "engine/core/geometry/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Engine::Geometry;

namespace {

// Simpson's rule over Noise1.
double NumericIntegral(float a, float b, int steps)
{
    const double h = (static_cast<double>(b) - a) / steps;
    double sum = Noise1(a) + Noise1(b);
    for (int i = 1; i < steps; ++i)
        sum += (i % 2 ? 4.0 : 2.0) * Noise1(static_cast<float>(a + i * h));
    return sum * h / 3.0;
}

} // namespace

TEST(NoiseTest, ZeroAtEveryLatticePoint)
{
    for (int x = -600; x <= 600; x += 7)
        EXPECT_EQ(Noise1(static_cast<float>(x)), 0.0f) << x;
    for (int x = -3; x <= 20; x += 3)
        for (int y = -5; y <= 30; y += 5)
            for (int z = 0; z <= 600; z += 61)
                EXPECT_EQ(Noise3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)), 0.0f);
}

TEST(NoiseTest, Noise1RepeatsEvery512AndVariesSmoothly)
{
    for (float x : {0.25f, 0.5f, 3.75f, 100.125f, -7.5f, 511.875f})
        EXPECT_EQ(Noise1(x), Noise1(x + 512.0f)) << x;

    int nonZero = 0;
    float previous = Noise1(0.0f);
    for (int i = 1; i <= 4096; ++i)
    {
        const float x = i / 64.0f;
        const float v = Noise1(x);
        EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_LT(std::fabs(v - previous), 0.05f) << x; // no jumps
        nonZero += v != 0.0f;
        previous = v;
    }
    EXPECT_GT(nonZero, 4000);
}

TEST(NoiseTest, CoordinatesBeyondIntStayOnTheLatticeAndNonFiniteOnesAreHarmless)
{
    // Every float beyond 2^24 is whole, so far coordinates are lattice points; a whole
    // multiple of 512 plus a fraction still repeats the start.
    for (float x : {3.0e9f, -3.0e9f, 1.0e30f, -1.0e30f})
        EXPECT_EQ(Noise1(x), 0.0f) << x;
    EXPECT_EQ(Noise1(4194304.5f), Noise1(0.5f));
    EXPECT_EQ(Noise3(3.0e9f, 2.0f, -1.0e30f), 0.0f);
    for (float x : {INFINITY, -INFINITY, NAN})
        Noise1(x); // must not reach undefined behaviour (the sanitizers watch the cast)
}

TEST(NoiseTest, Noise3HasAUnitGradientAtEveryLatticePoint)
{
    // Near a lattice corner the noise is the dot product of the corner's unit gradient
    // with the offset, so a central difference recovers a vector of length 1. Corners
    // whose gradient entry was never filled would show a length of 0.
    const float h = 1.0f / 512.0f; // a step the offset 10000 keeps exact
    int checked = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z)
            {
                const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
                const float gx = (Noise3(fx + h, fy, fz) - Noise3(fx - h, fy, fz)) / (2 * h);
                const float gy = (Noise3(fx, fy + h, fz) - Noise3(fx, fy - h, fz)) / (2 * h);
                const float gz = (Noise3(fx, fy, fz + h) - Noise3(fx, fy, fz - h)) / (2 * h);
                const float length = std::sqrt(gx * gx + gy * gy + gz * gz);
                EXPECT_NEAR(length, 1.0f, 0.02f) << x << "," << y << "," << z;
                ++checked;
            }
    EXPECT_EQ(checked, 4096);
}

TEST(NoiseTest, Noise3RepeatsEvery512OnEachAxis)
{
    for (float v : {0.3f, 5.5f, 77.25f})
    {
        const float n = Noise3(v, v * 0.5f, v + 1.5f);
        EXPECT_NE(n, 0.0f);
        EXPECT_EQ(n, Noise3(v + 512.0f, v * 0.5f, v + 1.5f));
        EXPECT_EQ(n, Noise3(v, v * 0.5f + 512.0f, v + 1.5f));
        EXPECT_EQ(n, Noise3(v, v * 0.5f, v + 1.5f + 512.0f));
    }
}

TEST(NoiseTest, TablesNeitherUseNorDisturbTheCLibraryGenerator)
{
    std::srand(1);
    const float a = Noise1(12.3f);
    const float b = Noise3(1.1f, 2.2f, 3.3f);
    std::srand(2);
    (void)std::rand();
    EXPECT_EQ(Noise1(12.3f), a);
    EXPECT_EQ(Noise3(1.1f, 2.2f, 3.3f), b);

    std::srand(5);
    const int expected = std::rand();
    std::srand(5);
    (void)Noise1(0.7f);
    (void)Noise3(0.7f, 0.1f, 0.2f);
    EXPECT_EQ(std::rand(), expected);
}

TEST(NoiseTest, IntegrateNoise1MatchesTheNumericIntegral)
{
    struct Range
    {
        float a, b;
    };
    const Range ranges[] = {{0.1f, 0.9f}, {2.25f, 2.5f}, {0.0f, 1.0f}, {0.3f, 7.7f}, {-3.5f, 4.25f}, {10.0f, 40.0f}};
    for (const Range& r : ranges)
    {
        const double expected = NumericIntegral(r.a, r.b, 20000);
        EXPECT_NEAR(IntegrateNoise1(r.a, r.b), expected, 2e-4) << r.a << ".." << r.b;
        EXPECT_EQ(IntegrateNoise1(r.a, r.b), IntegrateNoise1(r.b, r.a));
    }
    EXPECT_EQ(IntegrateNoise1(3.7f, 3.7f), 0.0f);
    EXPECT_EQ(IntegrateNoise1(-2.0f, -2.0f), 0.0f);
}

// Spans longer than the noise table are summed in closed form, and coordinates beyond int or
// not finite are wrapped like the noise's own: the integral stays right and finite, and a span
// of billions of cells costs no more than a short one (it used to be summed cell by cell, and
// its cell numbers were converted to int out of range).
TEST(NoiseTest, IntegrateNoise1OverLongSpansAndFarCoordinates)
{
    EXPECT_NEAR(IntegrateNoise1(0.3f, 1500.6f), NumericIntegral(0.3f, 1500.6f, 4000000), 2e-3);
    // The noise repeats every 512 cells, so a far span integrates like the same span near 0.
    EXPECT_NEAR(IntegrateNoise1(3.0f * 1024 * 1024 + 0.25f, 3.0f * 1024 * 1024 + 700.5f),
                IntegrateNoise1(0.25f, 700.5f), 1e-3);
    for (const float far : {3e9f, -3e9f, 1e30f})
        EXPECT_TRUE(std::isfinite(IntegrateNoise1(0.0f, far))) << far;
    EXPECT_EQ(IntegrateNoise1(0.0f, std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(IntegrateNoise1(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.0f);
}
