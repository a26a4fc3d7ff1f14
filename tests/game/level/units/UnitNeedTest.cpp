// Needs and stars: the need's clamped changes, the star levels at their thresholds, raising a
// need with its floating message (and the sign of the fun bonus), disabled needs, the low-need
// searches, the fall of the needs at the level's rates with the fun star's factors (1.0 for
// the dog) and the charge gauges.
#include <gtest/gtest.h>

#include <cmath>

#include "game/level/UnitNeed.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

using HotelObjects::CNeed;
using HotelObjects::kNeedEat;
using HotelObjects::kNeedFun;
using HotelObjects::kNeedRest;

TEST(Need, ChangesAreClampedAndAnswerWhetherTheyStayedInside)
{
    struct SCase
    {
        float value;
        bool increase;
        float amount;
        float dt;
        float expected;
        bool answer;
    };
    const SCase cases[] = {
        {0.5f, true, 0.25f, 1.0f, 0.75f, true},
        {0.5f, true, 0.5f, 1.0f, 1.0f, true},    // exactly full is still inside
        {0.9f, true, 0.5f, 1.0f, 1.0f, false},   // past 1: full, and the charge may end
        {0.5f, false, 0.1f, 2.0f, 0.3f, true},
        {0.1f, false, 1.0f, 1.0f, 0.0f, false},  // below 0: empty
        {0.4f, true, 0.0f, 5.0f, 0.4f, true},
        {0.4f, true, NAN, 1.0f, 0.4f, false},    // damaged tuning leaves the value alone
    };
    for (const SCase& c : cases) {
        CNeed need;
        need.value = c.value;
        const bool answer = c.increase ? need.Increase(c.amount, c.dt) : need.Decrease(c.amount, c.dt);
        EXPECT_FLOAT_EQ(need.value, c.expected) << c.value << (c.increase ? " + " : " - ") << c.amount;
        EXPECT_EQ(answer, c.answer) << c.value << (c.increase ? " + " : " - ") << c.amount;
    }
}

class UnitNeeds : public CUnitFixture
{
};

TEST_F(UnitNeeds, StarLevelsCountBothThresholdsAsOne)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    m_level->Update(0.0, 0.0); // the level pushes the thresholds 0.4 and 0.8
    ASSERT_FLOAT_EQ(unit->tuning.starThreshold1, 0.4f);
    ASSERT_FLOAT_EQ(unit->tuning.starThreshold2, 0.8f);
    const float one = unit->tuning.starThreshold1;
    const float two = unit->tuning.starThreshold2;
    const std::pair<float, int32_t> cases[] = {{0.0f, 0},
                                               {std::nextafter(one, 0.0f), 0},
                                               {one, 1},
                                               {0.6f, 1},
                                               {two, 1},
                                               {std::nextafter(two, 1.0f), 2},
                                               {1.0f, 2}};
    for (const auto& [value, star] : cases) {
        unit->Needs().SetNeed(kNeedRest, value);
        EXPECT_EQ(unit->Needs().GetStarLevel(kNeedRest), star) << value;
    }
    EXPECT_EQ(unit->Needs().GetStarLevel(3), 0) << "no such need";
    // SetNeed clamps.
    unit->Needs().SetNeed(kNeedEat, 1.5f);
    EXPECT_EQ(unit->Needs().GetNeed(kNeedEat), 1.0f);
    unit->Needs().SetNeed(kNeedEat, -0.5f);
    EXPECT_EQ(unit->Needs().GetNeed(kNeedEat), 0.0f);
}

TEST_F(UnitNeeds, RaisingANeedShowsAMessageWhenItsStarChanges)
{
    // A fun bonus of 20 (the other needs fall 20 per cent more slowly) reads as -20 %.
    LoadLobby({{"UNIT_EAT_AND_REST_STAR_1_SPEEDUP_PERCENT", "20"}});
    ref_ptr<CHotelUnit> unit = Unit(50001);
    m_level->Update(0.0, 0.0);
    struct SCase
    {
        int32_t need;
        float from;
        float amount;
        bool answer;
        const char* title;
        const char* text; // null: no message
    };
    const SCase cases[] = {
        {kNeedEat, 0.3f, 0.2f, true, "Appetite", "+10%"},   // star 0 -> 1: the work bonus
        {kNeedRest, 0.5f, 0.4f, true, "Rest", "+25%"},      // star 1 -> 2: the walk bonus
        {kNeedFun, 0.3f, 0.2f, true, "Fun", "-20%"},        // the fun bonus with its sign turned
        {kNeedFun, 0.5f, -0.2f, true, "Fun", "0%"},         // back to no star: 0, no plus
        {kNeedEat, 0.5f, 0.1f, true, nullptr, nullptr},     // the same star: no message
        {kNeedRest, 0.9f, 0.5f, false, nullptr, nullptr},   // past full: false, still star 2
    };
    for (const SCase& c : cases) {
        unit->Needs().SetNeed(c.need, c.from);
        const size_t before = unit->Balloon().GetMessages().size();
        EXPECT_EQ(unit->Needs().RaiseNeed(c.need, c.amount, 1.0f), c.answer) << c.need << " from " << c.from;
        if (!c.text) {
            EXPECT_EQ(unit->Balloon().GetMessages().size(), before) << c.need << " from " << c.from;
            continue;
        }
        ASSERT_EQ(unit->Balloon().GetMessages().size(), before + 1) << c.need << " from " << c.from;
        EXPECT_STREQ(unit->Balloon().GetMessages().back().title.c_str(), c.title);
        EXPECT_STREQ(unit->Balloon().GetMessages().back().amount.c_str(), c.text);
    }
    // The amount is multiplied by the factor.
    unit->Needs().SetNeed(kNeedEat, 0.0f);
    unit->Needs().RaiseNeed(kNeedEat, 0.1f, 2.5f);
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(kNeedEat), 0.25f);
}

TEST_F(UnitNeeds, ADisabledNeedNeverFallsIsNeverLowAndCannotBeRaised)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    unit->Needs().needEnabled[kNeedRest] = 0;
    for (int32_t need = 0; need < 3; ++need)
        unit->Needs().SetNeed(need, 0.1f);
    const size_t messages = unit->Balloon().GetMessages().size();
    EXPECT_FALSE(unit->Needs().RaiseNeed(kNeedRest, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(kNeedRest), 0.1f);
    EXPECT_EQ(unit->Balloon().GetMessages().size(), messages);
    for (int i = 0; i < 10; ++i)
        m_level->Update(1.0, double(i));
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(kNeedRest), 0.1f);
    EXPECT_LT(unit->Needs().GetNeed(kNeedEat), 0.1f);
    std::vector<int32_t> low;
    ASSERT_TRUE(unit->Needs().FindLowNeeds(low));
    EXPECT_EQ(low, (std::vector<int32_t>{kNeedEat, kNeedFun}));
    int32_t found = -1;
    ASSERT_TRUE(unit->Needs().FindLowNeed(kNeedRest, found));
    EXPECT_EQ(found, kNeedFun) << "the search starts at rest, which is skipped";
    // AddFun starts from 0 while fun is disabled.
    unit->Needs().needEnabled[kNeedFun] = 0;
    unit->Needs().AddFun(0.3f);
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(kNeedFun), 0.3f);
}

TEST_F(UnitNeeds, LowNeedsAreSortedLowestFirstAndTiesKeepTheirOrder)
{
    LoadLobby(); // every limit 30 %
    ref_ptr<CHotelUnit> unit = Unit(50002);
    EXPECT_FLOAT_EQ(unit->Needs().GetNeedLimit(kNeedEat), 0.3f);
    EXPECT_FLOAT_EQ(unit->Needs().GetNeedLimit(kNeedFun), 0.3f);
    EXPECT_EQ(unit->Needs().GetNeedLimit(7), 0.0f);
    struct SCase
    {
        float eat, rest, fun;
        std::vector<int32_t> low;
    };
    const SCase cases[] = {
        {0.2f, 0.1f, 0.25f, {kNeedRest, kNeedEat, kNeedFun}},
        {0.1f, 0.1f, 0.1f, {kNeedEat, kNeedRest, kNeedFun}},
        {0.3f, 0.29f, 0.9f, {kNeedRest}}, // exactly at the limit is not low
        {0.5f, 0.5f, 0.5f, {}},
    };
    for (const SCase& c : cases) {
        unit->Needs().SetNeed(kNeedEat, c.eat);
        unit->Needs().SetNeed(kNeedRest, c.rest);
        unit->Needs().SetNeed(kNeedFun, c.fun);
        std::vector<int32_t> low{99};
        EXPECT_EQ(unit->Needs().FindLowNeeds(low), !c.low.empty());
        EXPECT_EQ(low, c.low) << c.eat << " " << c.rest << " " << c.fun;
    }
    // Another need below full keeps a charge going.
    unit->Needs().SetNeed(kNeedEat, 1.0f);
    unit->Needs().SetNeed(kNeedRest, 1.0f);
    unit->Needs().SetNeed(kNeedFun, 0.99f);
    EXPECT_TRUE(unit->Needs().IsOtherNeedLow(kNeedEat));
    EXPECT_FALSE(unit->Needs().IsOtherNeedLow(kNeedFun));
}

TEST_F(UnitNeeds, NeedsFallAtTheLevelsRatesAndTheFunStarSlowsTheCharactersOnly)
{
    LoadLobby(); // eat 300 s, rest 400 s, fun 350 s; eat-and-rest bonus 15 % and 30 %
    ref_ptr<CHotelUnit> character = Unit(50001);
    ref_ptr<CHotelUnit> dog = Unit(50003);
    for (CHotelUnit* unit : {character.Get(), dog.Get()}) {
        unit->Needs().SetNeed(kNeedEat, 1.0f);
        unit->Needs().SetNeed(kNeedRest, 1.0f);
        unit->Needs().SetNeed(kNeedFun, 0.6f); // star 1
    }
    m_level->Update(10.0, 0.0);
    EXPECT_FLOAT_EQ(character->Needs().GetEatFallFactor(), 0.85f);
    EXPECT_FLOAT_EQ(character->Needs().GetRestFallFactor(), 0.85f);
    EXPECT_FLOAT_EQ(dog->Needs().GetEatFallFactor(), 1.0f) << "the dog's fall factors are 1.0";
    EXPECT_FLOAT_EQ(dog->Needs().GetRestFallFactor(), 1.0f);
    EXPECT_NEAR(character->Needs().GetNeed(kNeedEat), 1.0f - 10.0f / 300.0f * 0.85f, 1e-6);
    EXPECT_NEAR(character->Needs().GetNeed(kNeedRest), 1.0f - 10.0f / 400.0f * 0.85f, 1e-6);
    EXPECT_NEAR(character->Needs().GetNeed(kNeedFun), 0.6f - 10.0f / 350.0f, 1e-6);
    EXPECT_NEAR(dog->Needs().GetNeed(kNeedEat), 1.0f - 10.0f / 300.0f, 1e-6) << "the dog's needs still fall";
    EXPECT_NEAR(dog->Needs().GetNeed(kNeedRest), 1.0f - 10.0f / 400.0f, 1e-6);
    // The need-fall factor scales all three; star 2 of fun the second bonus.
    character->Needs().needFallFactor = 2.0f;
    character->Needs().SetNeed(kNeedFun, 0.9f);
    const float eat = character->Needs().GetNeed(kNeedEat);
    m_level->Update(1.0, 10.0);
    EXPECT_NEAR(character->Needs().GetNeed(kNeedEat), eat - 2.0f / 300.0f * 0.7f, 1e-6);
    // Work takes longer or shorter with the eat star: the work factors are -10 % and -20 %.
    character->Needs().SetNeed(kNeedEat, 0.5f);
    EXPECT_FLOAT_EQ(character->Needs().GetWorkTimeFactor(), 0.9f);
    character->Needs().SetNeed(kNeedEat, 0.1f);
    EXPECT_FLOAT_EQ(character->Needs().GetWorkTimeFactor(), 1.0f);
}

TEST_F(UnitNeeds, ChargeGaugesFillWhileIdleAndDrainWhileTheirNeedCharges)
{
    LoadLobby(); // fill (charge) 8, 10, 6 s; drain (use) 20, 25, 15 s
    ref_ptr<CHotelUnit> unit = Unit(50001);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedEat], 1.0f);
    unit->Needs().UpdateChargeGauges(5.0f, kNeedEat);
    EXPECT_FLOAT_EQ(unit->Needs().chargeGauge[kNeedEat], 0.75f);
    EXPECT_EQ(unit->Needs().chargeFull[kNeedEat], 0);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedRest], 1.0f) << "the others stay full";
    EXPECT_EQ(unit->Needs().chargeFull[kNeedRest], 1);
    unit->Needs().UpdateChargeGauges(100.0f, kNeedEat);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedEat], 0.0f) << "not below 0";
    unit->Needs().UpdateChargeGauges(4.0f, -1);
    EXPECT_FLOAT_EQ(unit->Needs().chargeGauge[kNeedEat], 0.5f);
    EXPECT_EQ(unit->Needs().chargeFull[kNeedEat], 0);
    unit->Needs().UpdateChargeGauges(5.0f, -1);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedEat], 1.0f);
    EXPECT_EQ(unit->Needs().chargeFull[kNeedEat], 1);
}

TEST_F(UnitNeeds, ZeroTimesInTheDataNeverDivide)
{
    LoadLobby({{"CHIPS_USE_TIME_NEED_1", "0.0"}, {"CHIPS_CHARGE_TIME_NEED_2", "0.0"},
               {"GAME_UNIT_EAT_DECREASE_TIME", "0.0"}});
    ref_ptr<CHotelUnit> unit = Unit(50001);
    unit->Needs().chargeGauge[kNeedFun] = 0.2f;
    unit->Needs().chargeFull[kNeedFun] = 0;
    unit->Needs().UpdateChargeGauges(0.1f, kNeedRest);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedRest], 0.0f) << "a drain time of 0 empties the gauge";
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedFun], 1.0f) << "a fill time of 0 fills it";
    unit->Needs().SetNeed(kNeedEat, 0.5f);
    m_level->Update(1.0, 0.0);
    EXPECT_EQ(unit->Needs().GetNeed(kNeedEat), 0.5f) << "a decrease time of 0 is no fall";
}

} // namespace UnitTest
