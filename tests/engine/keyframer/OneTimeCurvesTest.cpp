// One-shot curves: the easing function, eased float and double curves over time, and the
// curve list that strings double curves together.
#include "engine/keyframer/OneTimeCurves.h"

#include <gtest/gtest.h>

namespace {

using Engine::ref_ptr;
using Engine::KeyFramer::CBaseOneTimeCurve;
using Engine::KeyFramer::CBaseTimeObject;
using Engine::KeyFramer::COneTimeCurveList;
using Engine::KeyFramer::COneTimeEasyCurve;
using Engine::KeyFramer::EaseInOut;

using CFloatCurve = COneTimeEasyCurve<float>;
using CDoubleCurve = COneTimeEasyCurve<double>;
using CCurveList = COneTimeCurveList<double>;

TEST(OneTimeCurvesTest, EaseInOutMeetsItsPiecesAndEnds)
{
    const struct
    {
        double t, a, b, expected;
    } cases[] = {
        // Linear.
        {0.3, 0.0, 0.0, 0.3},
        // Ease 1, 1 is 0.5, 0.5: 2t^2 up to the middle, 1 - 2(1 - t)^2 after.
        {0.25, 1.0, 1.0, 0.125},
        {0.5, 1.0, 1.0, 0.5},
        {0.75, 1.0, 1.0, 0.875},
        // Only an ease-in: t^2; only an ease-out: 1 - (1 - t)^2.
        {0.5, 1.0, 0.0, 0.25},
        {0.5, 0.0, 1.0, 0.75},
        // 0.25, 0.25: the middle runs at speed 1 / 1.5.
        {0.25, 0.25, 0.25, 0.25 / 1.5},
        {0.5, 0.25, 0.25, 0.5},
        {0.75, 0.25, 0.25, 1.0 - 0.25 / 1.5},
        // Ends.
        {0.0, 0.3, 0.2, 0.0},
        {1.0, 0.3, 0.2, 1.0},
        {1.0, 0.3, 0.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " a " << c.a << " b " << c.b);
        EXPECT_NEAR(EaseInOut(c.t, c.a, c.b), c.expected, 1e-12);
    }
    // Fractions adding up to more than 1 are scaled: 3, 1 is 0.75, 0.25.
    for (const double t : {0.1, 0.5, 0.8, 0.95})
        EXPECT_NEAR(EaseInOut(t, 3.0, 1.0), EaseInOut(t, 0.75, 0.25), 1e-12);
    // No jump where the pieces meet (at a and at 1 - b).
    for (const double t : {0.3, 0.8})
        EXPECT_NEAR(EaseInOut(t - 1e-9, 0.3, 0.2), EaseInOut(t, 0.3, 0.2), 1e-8);
}

TEST(OneTimeCurvesTest, EasedFloatCurveRunsFromItsStartToItsEnd)
{
    const struct
    {
        double easeIn, easeOut, time;
        float expected;
    } cases[] = {
        {1.0, 1.0, 9.0, 0.0f},        {1.0, 1.0, 10.0, 0.0f},       {1.0, 1.0, 10.5, 0.125f},
        {1.0, 1.0, 11.0, 0.5f},       {1.0, 1.0, 11.5, 0.875f},     {1.0, 1.0, 12.0, 1.0f},
        {1.0, 1.0, 40.0, 1.0f},       {0.25, 0.25, 10.5, 1.0f / 6}, {0.25, 0.25, 11.5, 5.0f / 6},
        {0.0, 0.0, 10.5, 0.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ease " << c.easeIn << ", " << c.easeOut << " at " << c.time);
        ref_ptr<CFloatCurve> curve(new CFloatCurve(nullptr, 0.0f, 1.0f, 10.0, 2.0, c.easeIn, c.easeOut));
        curve->Update(c.time, 0.016);
        EXPECT_NEAR(curve->GetValue(), c.expected, 1e-6f);
    }

    // A fade from 1 down to 0.
    ref_ptr<CFloatCurve> fade(new CFloatCurve(nullptr, 1.0f, 0.0f, 0.0, 0.5, 1.0, 0.0));
    fade->Update(0.25, 0.0);
    EXPECT_FLOAT_EQ(fade->GetValue(), 0.75f);

    // A curve of length 0: from at its start, to at any later time.
    ref_ptr<CFloatCurve> jump(new CFloatCurve(nullptr, 2.0f, 5.0f, 3.0, 0.0, 1.0, 1.0));
    jump->Update(3.0, 0.0);
    EXPECT_EQ(jump->GetValue(), 2.0f);
    jump->Update(3.0000001, 0.0);
    EXPECT_EQ(jump->GetValue(), 5.0f);
    EXPECT_TRUE(jump->IsOver());
}

TEST(OneTimeCurvesTest, FloatCurvesRoundTwiceAndDoubleCurvesNot)
{
    // The double curve takes its arguments in the other order.
    ref_ptr<CDoubleCurve> exact(new CDoubleCurve(nullptr, 0.0, 3.0, 0.1, 1000.3, 0.2, 0.3));
    ref_ptr<CFloatCurve> rounded(new CFloatCurve(nullptr, 0.1f, 1000.3f, 0.0, 3.0, 0.2, 0.3));
    EXPECT_EQ(exact->GetFrom(), 0.1);
    EXPECT_EQ(rounded->GetFrom(), 0.1f);
    exact->Update(1.0, 0.0);
    rounded->Update(1.0, 0.0);
    const double e = EaseInOut(1.0 / 3.0, 0.2, 0.3);
    EXPECT_EQ(exact->GetValue(), 0.1 + (1000.3 - 0.1) * e);
    const float eased = static_cast<float>(e);
    EXPECT_EQ(rounded->GetValue(),
              static_cast<float>(double(0.1f) + (double(1000.3f) - double(0.1f)) * double(eased)));
}

// The list of the edge case: 0 to 1 over 0.5, hold 1 over 2, 1 to 0 over 0.5, built at 100.
struct CListFixture
{
    CListFixture()
    {
        list = new CCurveList(nullptr, 100.0);
        list->Update(100.0, 0.0);
        fadeIn = new CDoubleCurve(list, list->GetLength(), 0.5, 0.0, 1.0, 1.0, 1.0);
        hold = new CDoubleCurve(list, list->GetLength(), 2.0, 1.0, 1.0, 0.0, 0.0);
        fadeOut = new CDoubleCurve(list, list->GetLength(), 0.5, 1.0, 0.0, 1.0, 1.0);
    }

    ref_ptr<CCurveList> list;
    ref_ptr<CDoubleCurve> fadeIn;
    ref_ptr<CDoubleCurve> hold;
    ref_ptr<CDoubleCurve> fadeOut;
};

TEST(OneTimeCurvesTest, CurveListPicksTheCurveOfItsTime)
{
    CListFixture f;
    EXPECT_EQ(f.list->GetLength(), 3.0);
    EXPECT_EQ(f.hold->GetStart(), 100.5);
    EXPECT_EQ(f.fadeOut->GetStart(), 102.5);

    const struct
    {
        double time;
        int curve;
        double value;
    } cases[] = {
        {99.0, 0, 0.0},   {100.0, 0, 0.0},  {100.25, 0, 0.5}, {100.5, 0, 1.0}, {100.6, 1, 1.0},
        {102.5, 1, 1.0},  {102.75, 2, 0.5}, {103.0, 2, 0.0},  {110.0, 2, 0.0},
    };
    const CDoubleCurve* curves[] = {f.fadeIn.Get(), f.hold.Get(), f.fadeOut.Get()};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        f.list->Update(c.time, 0.016);
        CBaseOneTimeCurve<double>* current = f.list->GetCurrentCurve();
        EXPECT_EQ(current, curves[c.curve]);
        ASSERT_NE(current, nullptr);
        EXPECT_NEAR(current->GetValue(), c.value, 1e-12);
    }
    f.list->Update(103.0, 0.0);
    EXPECT_FALSE(f.list->IsOver());
    f.list->Update(103.5, 0.0);
    EXPECT_TRUE(f.list->IsOver());

    // Dropping a curve does not shorten the list.
    f.fadeOut.Reset();
    EXPECT_EQ(f.list->GetChildren().size(), 2u);
    EXPECT_EQ(f.list->GetLength(), 3.0);
    // Recomputing does.
    f.list->UpdateLength();
    EXPECT_EQ(f.list->GetLength(), 2.5);
}

TEST(OneTimeCurvesTest, CurveListIgnoresFloatCurves)
{
    ref_ptr<CCurveList> list(new CCurveList(nullptr, 50.0));
    EXPECT_EQ(list->GetCurrentCurve(), nullptr);
    list->Update(50.0, 0.0);
    // A float curve below the list, starting later: the list keeps length 0 and, with the
    // float curve first and not yet started, has no current curve.
    ref_ptr<CFloatCurve> fade(new CFloatCurve(list, 0.0f, 1.0f, 1.0, 4.0, 0.0, 0.0));
    EXPECT_EQ(list->GetLength(), 0.0);
    EXPECT_EQ(list->GetCurrentCurve(), nullptr);

    ref_ptr<CDoubleCurve> move(new CDoubleCurve(list, 0.5, 1.0, 0.0, 8.0, 0.0, 0.0));
    EXPECT_EQ(list->GetLength(), 1.5);
    for (const double time : {51.0, 51.5, 52.0, 60.0})
    {
        SCOPED_TRACE(time);
        list->Update(time, 0.0);
        EXPECT_EQ(list->GetCurrentCurve(), move.Get());
    }
    EXPECT_NE(Engine::DynamicCast<CBaseOneTimeCurve<float>>(static_cast<CBaseTimeObject*>(fade.Get())), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CBaseOneTimeCurve<double>>(static_cast<CBaseTimeObject*>(fade.Get())), nullptr);
}

} // namespace
