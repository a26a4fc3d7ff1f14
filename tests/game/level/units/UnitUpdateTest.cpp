// The unit's per-step update on the units of a small generated level, seen from a scripted
// pattern's step: what has already happened when the pattern runs (messages, clocks, gauges,
// needs), what follows it (facing), the end of a pattern, the hover pause of a walking order,
// the charged need, the relaxing character's facing, the dog's hint camera, and data zeros that
// must not divide.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

using Engine::Geometry::CVector2;
using HotelObjects::kCommandCharge;
using HotelObjects::kCommandMove;
using HotelObjects::kCommandWork;
using HotelObjects::kNeedEat;
using HotelObjects::kNeedRest;

class UnitUpdate : public CUnitFixture
{
protected:
    // The facing of a world vector, 0 .. 2 pi.
    static double FacingOf(const CVector2& from, const CVector2& to)
    {
        double angle = std::atan2(double(to.y - from.y), double(to.x - from.x));
        return angle < 0 ? angle + 2 * std::numbers::pi : angle;
    }
};

TEST_F(UnitUpdate, ThePatternRunsAfterTheClocksAndNeedsAndBeforeTheFacing)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001); // neither selected nor hovered
    m_level->Update(0.0, 0.0);              // the tuning is pushed
    unit->Needs().SetNeed(kNeedEat, 0.5f);
    unit->Balloon().AddMessage("title", "+1%");
    const CVector2 start = unit->position;
    unit->rememberedCell = start;
    SScriptedPattern& pattern = GivePattern(*unit, 2, kCommandMove);
    float eatSeen = -1.0f, ageSeen = -1.0f, progressSeen = -1.0f;
    int32_t stateSeen = -1;
    pattern.onStep = [&] {
        eatSeen = unit->Needs().GetNeed(kNeedEat);
        ageSeen = unit->age;
        progressSeen = unit->Balloon().GetMessages().front().progress;
        stateSeen = unit->state;
        unit->position.x += 1.0f; // the walk of this step
    };
    const float age = unit->age;
    m_level->Update(2.0, 1.0);
    EXPECT_EQ(pattern.steps, 1);
    EXPECT_NEAR(eatSeen, 0.5f - 2.0f / 300.0f, 1e-6) << "the needs fell before the pattern ran";
    EXPECT_FLOAT_EQ(ageSeen, age + 2.0f) << "the age grew before";
    EXPECT_FLOAT_EQ(progressSeen, 0.5f) << "messages advance a quarter per second, before";
    EXPECT_EQ(stateSeen, HotelObjects::kUnitWalking) << "a walking order sets state 0 before it runs";
    EXPECT_FLOAT_EQ(unit->animationClock, 2.0f * unit->walkAnimationRate);
    EXPECT_EQ(unit->lastPatternKind, 2);
    // The facing follows the walk of the same step.
    const double expected = FacingOf(m_level->Navigation().CellToWorld(start.x, start.y),
                                     m_level->Navigation().CellToWorld(start.x + 1.0f, start.y));
    EXPECT_NEAR(unit->facing, expected, 1e-5);
    EXPECT_EQ(unit->rememberedCell.x, start.x + 1.0f);
    // A second step without movement keeps the facing.
    pattern.onStep = nullptr;
    m_level->Update(0.1, 1.1);
    EXPECT_NEAR(unit->facing, expected, 1e-5);
}

TEST_F(UnitUpdate, AFinishedPatternLeavesTheUnitStandingAndAFailedPathWaits)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    ref_ptr<HotelObjects::IGameObject> spot = m_level->Objects().GetObjectById(kPointOfInterestId);
    ASSERT_TRUE(spot);
    unit->SetPointsOfInterest(spot.Get(), spot.Get());
    bool aborted = false;
    SScriptedPattern& pattern = GivePattern(*unit, 15, kCommandMove);
    pattern.aborted = &aborted;
    pattern.stepsLeft = 1;
    unit->mover.failed = 1;
    unit->animationClock = 3.0f;
    unit->idleClock = unit->talkClock = unit->talkThreshold = 5.0f;
    m_level->Update(0.1, 0.0);
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(unit->HasPattern());
    EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
    EXPECT_EQ(unit->animationClock, 0.0f);
    EXPECT_EQ(unit->mover.failed, 0);
    EXPECT_GE(unit->poiWait, 8.0f) << "a random wait between the two point-of-interest times";
    EXPECT_LE(unit->poiWait, 20.0f);
    EXPECT_FALSE(unit->GetLastPointOfInterest()) << "the point that could not be reached is forgotten";
    EXPECT_GE(unit->Relax().timeUntilRelax, unit->tuning.pauseMin);
    EXPECT_LE(unit->Relax().timeUntilRelax, unit->tuning.pauseMax);
    EXPECT_EQ(unit->idleClock, 0.0f);
    EXPECT_EQ(unit->talkThreshold, 0.0f);

    // The dog with a hint target it follows without the camera relaxes at once.
    ref_ptr<CHotelUnit> dog = Unit(50003);
    dog->Hint().SetHintTarget(-1, true, kItemId, false, false, {}, {});
    GivePattern(*dog, 3, kCommandWork).stepsLeft = 1;
    m_level->Update(0.1, 0.1);
    EXPECT_FALSE(dog->HasPattern());
    EXPECT_EQ(dog->Relax().timeUntilRelax, 0.0f);
}

TEST_F(UnitUpdate, AHoveredCharacterWithAWalkingOrderStandsUntilThePointerHasLeftLongEnough)
{
    LoadLobby(); // "UNIT_AFTER_HOVER_STAND_TIME" 1.5
    ref_ptr<CHotelUnit> unit = Unit(50001);
    SScriptedPattern& pattern = GivePattern(*unit, 2, kCommandMove);
    unit->hovered = 1;
    for (int i = 0; i < 3; ++i)
        m_level->Update(0.1, 0.1 * i);
    EXPECT_EQ(pattern.steps, 0);
    EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
    EXPECT_DOUBLE_EQ(unit->selectionCountdown, 1.5);
    unit->hovered = 0;
    for (int i = 0; i < 10; ++i)
        m_level->Update(0.1, 1.0 + 0.1 * i);
    EXPECT_EQ(pattern.steps, 0) << "half a second of the pause is left";
    EXPECT_EQ(unit->animationClock, 0.0f) << "a standing unit's walk does not advance";
    m_level->Update(0.6, 2.0);
    EXPECT_EQ(pattern.steps, 1);
    EXPECT_EQ(unit->state, HotelObjects::kUnitWalking);

    // The selected unit walks even while hovered; a command other than a walk clears the pause.
    ref_ptr<CHotelUnit> selected = Unit(50002);
    ASSERT_EQ(m_level->Units().GetSelectedUnit().Get(), selected.Get());
    SScriptedPattern& walk = GivePattern(*selected, 2, kCommandMove);
    selected->hovered = 1;
    m_level->Update(0.1, 3.0);
    EXPECT_EQ(walk.steps, 1);
    unit->hovered = 1;
    unit->selectionCountdown = 1.0;
    SScriptedPattern& work = GivePattern(*unit, 6, kCommandWork);
    m_level->Update(0.1, 3.1);
    EXPECT_EQ(work.steps, 1);
    EXPECT_EQ(unit->selectionCountdown, 0.0);
}

TEST_F(UnitUpdate, TheChargedNeedDoesNotFallAndItsGaugeDrains)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    unit->Needs().SetNeed(kNeedEat, 0.5f);
    unit->Needs().SetNeed(kNeedRest, 0.5f);
    SScriptedPattern& pattern = GivePattern(*unit, 4, kCommandCharge);
    pattern.view.chargedNeed = kNeedRest;
    m_level->Update(5.0, 0.0);
    EXPECT_EQ(unit->Needs().GetNeed(kNeedRest), 0.5f);
    EXPECT_LT(unit->Needs().GetNeed(kNeedEat), 0.5f);
    EXPECT_FLOAT_EQ(unit->Needs().chargeGauge[kNeedRest], 1.0f - 5.0f / 25.0f);
    EXPECT_EQ(unit->Needs().chargeFull[kNeedRest], 0);
    EXPECT_EQ(unit->Needs().chargeGauge[kNeedEat], 1.0f);
}

TEST_F(UnitUpdate, ClocksMessagesAndTheRelaxingCharactersFacing)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    // Dance clock: grows in state 5 only.
    unit->state = HotelObjects::kUnitDancing;
    m_level->Update(0.5, 0.0);
    m_level->Update(0.25, 0.5);
    EXPECT_FLOAT_EQ(unit->Dance().danceClock, 0.75f);
    unit->state = HotelObjects::kUnitStanding;
    m_level->Update(0.1, 0.75);
    EXPECT_EQ(unit->Dance().danceClock, 0.0f);
    // Two messages live side by side and go after four seconds.
    unit->Balloon().AddMessage("a", "1");
    m_level->Update(1.0, 1.0);
    unit->Balloon().AddMessage("b", "2");
    m_level->Update(2.9, 2.0);
    EXPECT_EQ(unit->Balloon().GetMessages().size(), 2u);
    m_level->Update(0.2, 5.0);
    ASSERT_EQ(unit->Balloon().GetMessages().size(), 1u);
    EXPECT_STREQ(unit->Balloon().GetMessages().front().title.c_str(), "b");

    // A relaxing character without an order faces the viewer unless it faces up or down.
    unit->Relax().relaxing = 1;
    unit->Relax().relaxClock = 0.0f;
    unit->facing = 0.0f; // direction 5, mirrored
    m_level->Update(0.1, 6.0);
    EXPECT_FLOAT_EQ(unit->facing, float(std::numbers::pi / 2));
    unit->facing = 0.6f; // direction 1
    m_level->Update(0.1, 6.1);
    EXPECT_FLOAT_EQ(unit->facing, 0.6f);
    unit->holdPosition = 1;
    unit->facing = 0.0f;
    m_level->Update(0.1, 6.2);
    EXPECT_EQ(unit->facing, 0.0f) << "a unit that holds position keeps its facing";
    EXPECT_EQ(unit->Relax().relaxing, 1);
    EXPECT_FLOAT_EQ(unit->Relax().relaxClock, 3 * 0.1f * unit->Relax().relaxFps);

    // A pattern that faces its target turns the unit toward the target point.
    unit->Relax().relaxing = 0;
    SScriptedPattern& pattern = GivePattern(*unit, 6, kCommandWork);
    const CVector2 feet = m_level->Navigation().CellToWorld(unit->position.x, unit->position.y);
    pattern.view.facesTarget = true;
    pattern.view.targetPoint = {feet.x - 50.0f, feet.y};
    m_level->Update(0.1, 7.0);
    EXPECT_NEAR(unit->facing, std::numbers::pi, 1e-5);
}

TEST_F(UnitUpdate, ARelaxingCharacterTurnsToTheViewerFromEverySideButUpAndDown)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    constexpr double pi = std::numbers::pi;
    // (facing, kept): directions 1 and 3 (facing up or down the screen) are kept.
    const std::pair<double, bool> cases[] = {
        {0.1, false},          // 5 mirrored
        {0.25 * pi, true},     // 1
        {0.5 * pi, true},      // 3
        {0.75 * pi, true},     // 1
        {pi, false},           // 5
        {1.25 * pi, false},    // 2
        {1.5 * pi, false},     // 4
        {1.75 * pi, false},    // 2
        {1.95 * pi, false},    // 5 mirrored
    };
    for (const auto& [facing, kept] : cases) {
        unit->Relax().relaxing = 1;
        unit->Relax().relaxClock = 0.0f;
        unit->facing = float(facing);
        m_level->Update(0.05, 0.0);
        EXPECT_FLOAT_EQ(unit->facing, kept ? float(facing) : float(pi / 2)) << facing / pi << " pi";
    }
}

TEST_F(UnitUpdate, TheDogGlidesTheCameraToItselfOnceItsHintOrderIsUnderWay)
{
    LoadLobby();
    ref_ptr<CHotelUnit> dog = Unit(50003);
    dog->Hint().SetHintTarget(-1, true, kItemId, true, false, {}, {});
    SScriptedPattern& pattern = GivePattern(*dog, 3, kCommandMove);
    m_level->Update(0.1, 0.0);
    EXPECT_EQ(dog->Hint().hintGlided, 0) << "still walking";
    pattern.view.commandKind = kCommandWork;
    m_level->Update(0.1, 0.1);
    EXPECT_EQ(dog->Hint().hintGlided, 1);
}

TEST_F(UnitUpdate, AnIdleDogFollowsItsHintToAnObjectAPointOrAUnit)
{
    LoadLobby();
    ref_ptr<CHotelUnit> dog = Unit(50003);
    ref_ptr<CHotelUnit> guest = Unit(50001);
    const Engine::Geometry::CVector2 point = m_level->Navigation().CellToWorld(guest->position.x + 4, guest->position.y);
    struct SCase
    {
        const char* what;
        int32_t target;
    } cases[] = {{"an object", kItemId}, {"a point", -1}, {"a unit", 50001}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        dog->CancelCommand(false);
        dog->holdPosition = 0;
        dog->Hint().SetHintTarget(-1, true, c.target, false, c.target < 0, point, point);
        dog->lastPatternKind = 0;
        m_level->Update(0.1, 0.1);
        ASSERT_TRUE(dog->HasPattern()) << "an active hint target is followed at once";
        EXPECT_EQ(dog->DescribePattern().kind, HotelPatterns::kFollowPatternKind);
        EXPECT_FALSE(dog->GetPointOfInterestTarget());
        EXPECT_GT(dog->talkThreshold, dog->poiWait) << "no talk while following";
    }
    // A target that has gone leaves the dog without an order.
    dog->CancelCommand(false);
    dog->Hint().SetHintTarget(-1, true, 987654, false, false, {}, {});
    dog->lastPatternKind = 0;
    m_level->Update(0.1, 0.1);
    EXPECT_FALSE(dog->HasPattern());
}

TEST_F(UnitUpdate, ZerosInTheDataNeverPutANaNIntoAUnit)
{
    LoadLobby({{"GAME_UNIT_COLD_ANIMATION_FPS", "0.0"},
               {"GAME_UNIT_TRACE_FREQ", "0.0"},
               {"GAME_UNIT_WALK_FPS", "0.0"},
               {"GAME_UNIT_BREATH_EMITTER_PERIOD", "0.0"}});
    ref_ptr<CHotelUnit> unit = Unit(50001);
    unit->Relax().relaxing = 1;
    unit->inCold = true;
    SScriptedPattern& pattern = GivePattern(*unit, 2, kCommandMove);
    pattern.onStep = [&] { unit->position.y += 0.5f; };
    for (int i = 0; i < 5; ++i)
        m_level->Update(0.1, 0.1 * i);
    EXPECT_EQ(pattern.steps, 5);
    EXPECT_EQ(unit->Relax().relaxing, 0) << "a relax without a frame rate ends";
    for (float value : {unit->Relax().relaxClock, unit->animationClock, unit->facing, unit->position.x, unit->position.y,
                        unit->Relax().timeUntilRelax, unit->Emitters().emitterPosition.x, unit->Emitters().emitterDirection.y})
        EXPECT_FALSE(std::isnan(value));
    EXPECT_FALSE(unit->Emitters().GetBreathEmitter() && unit->Emitters().GetBreathEmitter()->IsEmitting())
        << "a breath period of 0 is no breath";
}

TEST_F(UnitUpdate, CharactersInTheColdBreatheWithSlightlyDifferentPeriods)
{
    LoadLobby(); // period 3, active 1
    ref_ptr<CHotelUnit> first = Unit(50001);
    ref_ptr<CHotelUnit> second = Unit(50002);
    ASSERT_TRUE(first->Emitters().GetBreathEmitter() && second->Emitters().GetBreathEmitter());
    first->inCold = second->inCold = true;
    // At 3.1 s the first has begun its second breath; the second's period is 3.245 s.
    m_level->Update(3.1, 0.0);
    EXPECT_TRUE(first->Emitters().GetBreathEmitter()->IsEmitting());
    EXPECT_FALSE(second->Emitters().GetBreathEmitter()->IsEmitting());
    // Direction to the nearest eighth of a turn, 1000 long.
    first->facing = 0.5f; // nearest eighth: pi / 4
    m_level->Update(0.1, 3.1);
    EXPECT_NEAR(first->Emitters().emitterDirection.x, 1000.0 * std::cos(std::numbers::pi / 4), 1e-3);
    EXPECT_NEAR(first->Emitters().emitterDirection.y, 1000.0 * std::sin(std::numbers::pi / 4), 1e-3);
    // Out of the cold the clock stops and the breath with it.
    first->inCold = false;
    m_level->Update(0.1, 3.2);
    EXPECT_EQ(first->Emitters().breathClock, 0.0);
    EXPECT_FALSE(first->Emitters().GetBreathEmitter()->IsEmitting());
}

} // namespace UnitTest
