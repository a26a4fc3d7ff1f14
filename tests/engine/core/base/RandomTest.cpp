/*
 * Checks the random generator's seeding, its two cursors and the mapping of raw draws onto integer
 * and float ranges. Most range tests keep two generators with one seed: the twin yields the raw
 * draw, and the expected value is worked out from it. The two stay in step only while a range call
 * uses up exactly one draw, so an extra or missing draw breaks the comparisons that follow.
 */
#include "engine/core/base/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using Engine::CRandom;

TEST(RandomTest, SeedZeroGivesTheReferenceSequence)
{
    CRandom r;
    r.Seed(0);
    // The state is read before the first draw, so a seeding error shows apart from an error in
    // stepping.
    EXPECT_EQ(r.StateWord(0), 0xEE720B4Cu);
    EXPECT_EQ(r.StateWord(1), 0x1A563CD4u);
    EXPECT_EQ(r.Next(), 3548144070u);
    EXPECT_EQ(r.Next(), 1079026025u);
    EXPECT_EQ(r.Next(), 1019338585u);
    EXPECT_EQ(r.Next(), 2181961533u);
}

TEST(RandomTest, DefaultConstructedGeneratorIsSeededWithZero)
{
    CRandom a;
    CRandom b(0);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.Next(), b.Next());
}

TEST(RandomTest, ReseedingRestartsTheSequence)
{
    CRandom r(12345);
    // Forty draws reach past draw 16, where cursor b first wraps, so the restart must also put
    // both cursors back.
    uint32_t first[40];
    for (uint32_t& v : first)
        v = r.Next();
    r.Seed(12345);
    for (uint32_t v : first)
        EXPECT_EQ(r.Next(), v);

    CRandom other(12346);
    int same = 0;
    r.Seed(12345);
    for (int i = 0; i < 40; ++i)
        same += r.Next() == other.Next();
    // Nearby seeds must give unrelated sequences; up to two chance matches in 40 draws are
    // tolerated.
    EXPECT_LT(same, 3);
}

TEST(RandomTest, CursorAStaysBehindWhenBWrapsAndNeverMeetsB)
{
    CRandom r(7);
    EXPECT_EQ(r.CursorA(), 0);
    EXPECT_EQ(r.CursorB(), 1);
    for (int i = 0; i < 15; ++i)
        r.Next();
    EXPECT_EQ(r.CursorA(), 15);
    EXPECT_EQ(r.CursorB(), 16);
    r.Next(); // b wraps, a stays
    EXPECT_EQ(r.CursorA(), 15);
    EXPECT_EQ(r.CursorB(), 0);
    r.Next();
    EXPECT_EQ(r.CursorA(), 16);
    EXPECT_EQ(r.CursorB(), 1);

    // Over many wraps the gap grows until the cursors would meet, then both move on.
    std::set<int> gaps;
    // The gap starts at 1 and is 2 after b's first wrap, when a is 15 and b is 0. The 1156 draws
    // leave room for all sixteen gaps.
    for (int i = 0; i < 17 * 17 * 4; ++i)
    {
        r.Next();
        ASSERT_NE(r.CursorA(), r.CursorB());
        ASSERT_GE(r.CursorA(), 0);
        ASSERT_LT(r.CursorA(), 17);
        ASSERT_GE(r.CursorB(), 0);
        ASSERT_LT(r.CursorB(), 17);
        gaps.insert((r.CursorB() - r.CursorA() + 17) % 17);
    }
    EXPECT_EQ(gaps.size(), 16u); // every gap 1..16 occurs
}

TEST(RandomTest, EqualBoundsReturnTheBoundWithoutDrawing)
{
    CRandom r(99);
    CRandom twin(99);
    EXPECT_EQ(r.RangeInt(5, 5), 5u);
    EXPECT_EQ(r.RangeFloat(2.0f, 2.0f), 2.0f);
    // Had either call above used a draw, r would now be one step ahead of its twin.
    EXPECT_EQ(r.Next(), twin.Next());
}

TEST(RandomTest, RangeIntIsLowPlusDrawModuloSpan)
{
    CRandom r(2024);
    CRandom twin(2024);
    for (int i = 0; i < 200; ++i)
    {
        const uint32_t draw = twin.Next();
        EXPECT_EQ(r.RangeInt(0, 1), draw & 1u);
    }
    for (int i = 0; i < 200; ++i)
    {
        const uint32_t draw = twin.Next();
        const uint32_t v = r.RangeInt(10, 16);
        EXPECT_EQ(v, 10u + draw % 7u);
        EXPECT_GE(v, 10u);
        EXPECT_LE(v, 16u);
    }
    // The span is computed unsigned: lo above hi wraps around.
    const uint32_t draw = twin.Next();
    // The span is 3 - 4294967290 + 1 = 10 modulo 2^32. A remainder of 7 wraps the sum to 1, so
    // results run from 4294967290 through 4294967295 and on from 0 to 3.
    EXPECT_EQ(r.RangeInt(4294967290u, 3u), 4294967290u + draw % 10u);
}

TEST(RandomTest, RangeIntOverTheFullRangeReturnsThePlainDraw)
{
    CRandom r(31337);
    CRandom twin(31337);
    // Here the span of 2^32 wraps to 0, which cannot serve as a divisor, so the draw must come
    // back unreduced.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(r.RangeInt(0u, 4294967295u), twin.Next());
    // Any other range that wraps the span to 0 behaves the same.
    EXPECT_EQ(r.RangeInt(1u, 0u), twin.Next());
}

TEST(RandomTest, NextFloatIsTheDrawOverTwoToThe32MinusOne)
{
    CRandom r(5);
    CRandom twin(5);
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t draw = twin.Next();
        const float f = r.NextFloat();
        EXPECT_EQ(f, static_cast<float>(draw / 4294967295.0));
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST(RandomTest, NextFloatReachesExactlyZeroAndOne)
{
    // Seeds found by searching: the 15th draw after seed 101946944 is 0, and the
    // 21st draw after seed 1595607 is 4294967239, which rounds to 1.0f.
    CRandom zero(101946944);
    for (int i = 0; i < 14; ++i)
        zero.Next();
    EXPECT_EQ(zero.NextFloat(), 0.0f);

    CRandom one(1595607);
    for (int i = 0; i < 20; ++i)
        one.Next();
    // The quotient is about 1.3e-8 below 1, less than half the float spacing there, so narrowing
    // rounds it up. Callers must expect 1.0f itself.
    EXPECT_EQ(one.NextFloat(), 1.0f);
}

TEST(RandomTest, RangeFloatScalesTheUnitDraw)
{
    CRandom r(77);
    CRandom twin(77);
    for (int i = 0; i < 100; ++i)
    {
        const uint32_t draw = twin.Next();
        const float v = r.RangeFloat(-3.0f, 5.0f);
        // A draw halfway up the range gives -3 + 0.5 * 8 = 1; the sum is formed in double and
        // narrowed once.
        EXPECT_EQ(v, static_cast<float>(-3.0f + (draw / 4294967295.0) * 8.0f));
        EXPECT_GE(v, -3.0f);
        EXPECT_LE(v, 5.0f);
    }
    // Reversed bounds work the same way.
    const uint32_t draw = twin.Next();
    EXPECT_EQ(r.RangeFloat(1.0f, 0.0f), static_cast<float>(1.0f + (draw / 4294967295.0) * -1.0f));
}

TEST(RandomTest, GlobalIsOneGeneratorThatIsNotReseeded)
{
    CRandom& g = CRandom::Global();
    EXPECT_EQ(&g, &CRandom::Global());
    g.Seed(3);
    CRandom twin(3);
    // Fetching the generator again must continue the sequence started by Seed(3), not restart it.
    EXPECT_EQ(CRandom::Global().Next(), twin.Next());
    EXPECT_EQ(CRandom::Global().Next(), twin.Next());
}
