// The unit's data model and lifecycle on the units a small generated level makes: identity,
// animation set and name from the profile and "NAMES", the sprite size, the characters'
// emitters, cancelling and handing over orders, shutdown, looking at objects, the hint target
// and the dog's bark turns.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

using Engine::Geometry::CVector2;

class UnitLifecycle : public CUnitFixture
{
protected:
    // A current profile with the two characters' looks, before the level loads.
    void ChooseLooks(int32_t first, int32_t second)
    {
        auto* profile = dynamic_cast<CHotelProfile*>(Parts().CreateProfile("Tester"));
        ASSERT_NE(profile, nullptr);
        profile->SetFirstLook(first);
        profile->SetSecondLook(second);
        Parts().SetCurrentProfile(profile);
    }
};

TEST_F(UnitLifecycle, UnitsTakeTheirSetsNamesSizesAndEmitters)
{
    StartOnce();
    ChooseLooks(2, 5);
    CHotelLevel& level = LoadLobby();
    struct SCase
    {
        int32_t id;
        int32_t set;
        const char* name;
        bool dog;
    };
    const SCase cases[] = {{50001, 3, "Ines", false}, {50002, 6, "Oskar", false}, {50003, 7, "Pepper", true}};
    for (const SCase& c : cases) {
        ref_ptr<CHotelUnit> unit = Unit(c.id);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->id, c.id);
        EXPECT_EQ(unit->animationSet, c.set) << "the profile's look + 1, 7 for the dog";
        EXPECT_STREQ(unit->GetName().c_str(), c.name);
        EXPECT_EQ(unit->IsDog(), c.dog);
        EXPECT_EQ(unit->state, HotelObjects::kUnitStanding);
        EXPECT_EQ(unit->walkSpeed, 3.0f) << "the level's speed replaced the unit's 24";
        EXPECT_EQ(unit->Balloon().hintTextWidth, 160);
        EXPECT_EQ(unit->Hint().hintTargetId, -1);
        for (int32_t need = 0; need < 3; ++need) {
            EXPECT_EQ(unit->Needs().GetNeed(need), 0.0f);
            EXPECT_EQ(unit->Needs().chargeGauge[need], 1.0f);
            EXPECT_EQ(unit->Needs().chargeFull[need], 1);
        }
        // The size is the first walk frame's, less 10 pixels of width.
        const auto* walk =
            level.Resources().GetUnitsSprites()->FindAnimSprite(Engine::FormatString("%d_walk_1", c.set));
        EXPECT_EQ(unit->spriteWidth, walk->GetFrameWidth(0) - 10);
        EXPECT_EQ(unit->spriteHeight, walk->GetFrameHeight(0));
        EXPECT_TRUE(unit->HasAnimation(Engine::FormatString("%d_stand_1", c.set).c_str()));
        // Characters breathe and sleep; the dog has neither.
        EXPECT_EQ(unit->Emitters().GetBreathEmitter() != nullptr, !c.dog);
        EXPECT_EQ(unit->Emitters().GetSleepEmitter() != nullptr, !c.dog);
    }
    EXPECT_FALSE(Unit(50001)->HasAnimation("3_moonwalk"));
    EXPECT_EQ(Unit(50001)->Relax().relaxFrameCount, 16);
    EXPECT_EQ(Unit(50001)->Needs().needFallFactor, 1.0f);
}

TEST_F(UnitLifecycle, WithoutAProfileTheCharactersTakeTheFirstSet)
{
    LoadLobby();
    EXPECT_EQ(Unit(50001)->animationSet, 1);
    EXPECT_STREQ(Unit(50001)->GetName().c_str(), "Alva");
    EXPECT_EQ(Unit(50003)->animationSet, 7);
}

TEST_F(UnitLifecycle, ALookWithoutSpritesStopsTheLoadWithTheSpriteLookupsError)
{
    StartOnce();
    ChooseLooks(8, 0); // set 9 has no "9_walk_1"
    const std::string message = TestSupport::MessageOf([&] { LoadLobby(); });
    EXPECT_NE(message.find("Can't find anim sprite '9_walk_1'"), std::string::npos) << message;
}

// The plate over a guest and the full name its talks, letters and card give it name the same
// person: the plate is the first name of the look's full name (a man whose talks say "Emil Sand"
// walked about as "Elsa").
TEST_F(UnitLifecycle, EachLooksPlateIsTheFirstNameOfTheFullNameItsTalksGiveIt)
{
    StartOnce();
    Engine::CLocaleManager* locale = GetHotelLocale();
    ASSERT_NE(locale, nullptr);
    const Engine::CString plates = locale->FindString("NAMES");
    for (int32_t look = 0; look < 6; ++look) {
        const std::string full =
            locale->FindString(Engine::FormatString("UNIT_FULL_NAME_%d", look + 1).c_str()).c_str();
        ASSERT_FALSE(full.empty()) << look;
        EXPECT_EQ(std::string(CHotelUnit::NameEntry(plates, look).c_str()), full.substr(0, full.find(' ')))
            << "look " << look << ": " << full;
    }
}

TEST(UnitNames, TheNthEntryOfTheListSeparatedBySemicolons)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "a"}, {1, "bb"}, {2, ""}, {3, "d d"}, {4, ""}, {-1, ""}};
    for (const auto& [index, expected] : cases)
        EXPECT_STREQ(CHotelUnit::NameEntry("a;bb;;d d", index).c_str(), expected) << index;
}

TEST_F(UnitLifecycle, CancelCommandSetsAlphaAndStateAndDropsThePattern)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    struct SCase
    {
        bool withPattern;
        bool keepState;
        int32_t expectedState;
    };
    const SCase cases[] = {{false, true, 4}, {false, false, 1}, {true, true, 4}, {true, false, 1}};
    for (const SCase& c : cases) {
        bool aborted = false;
        if (c.withPattern) {
            GivePattern(*unit, 2, HotelObjects::kCommandMove).aborted = &aborted;
            unit->mover.failed = 1;
        }
        unit->state = 4;
        unit->alpha = 0.25f;
        unit->CancelCommand(c.keepState);
        EXPECT_EQ(unit->state, c.expectedState) << c.withPattern << c.keepState;
        EXPECT_EQ(unit->alpha, 1.0f) << "even without a pattern";
        EXPECT_FALSE(unit->HasPattern());
        EXPECT_EQ(aborted, c.withPattern) << "the pattern is aborted and deleted";
        if (c.withPattern) {
            EXPECT_EQ(unit->mover.failed, 0);
        }
    }
}

TEST_F(UnitLifecycle, StoppingAWalkTogetherEndsOnlyTheUnitToUnitPatternsAndClearsTheRecord)
{
    CHotelLevel& level = LoadLobby();
    level.Talk().RequestWalkTogether(50002, 50001);
    // The two of a walk together (the pattern kinds 1 and 2) and the dog on another errand.
    bool abortedFirst = false, abortedSecond = false, abortedDog = false;
    const int32_t kinds[] = {1, 2, 3};
    bool* aborted[] = {&abortedFirst, &abortedSecond, &abortedDog};
    for (int32_t i = 0; i < 3; ++i) {
        ref_ptr<CHotelUnit> unit = Unit(50001 + i);
        SScriptedPattern& pattern = GivePattern(*unit, kinds[i], HotelObjects::kCommandMove);
        pattern.kind = kinds[i];
        pattern.aborted = aborted[i];
        unit->alpha = 0.5f;
        unit->state = 0;
    }
    level.Talk().StopWalkingTogether();
    EXPECT_FALSE(level.Talk().IsWalkTogetherRequested());
    EXPECT_EQ(level.Talk().GetWalkerId(), -1);
    EXPECT_EQ(level.Talk().GetWaiterId(), -1);
    for (const int32_t id : {50001, 50002}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Unit(id)->HasPattern());
        EXPECT_EQ(Unit(id)->alpha, 1.0f);
        EXPECT_EQ(Unit(id)->patternRestart, 1);
        EXPECT_EQ(Unit(id)->state, 0) << "the unit keeps its state";
    }
    EXPECT_TRUE(abortedFirst && abortedSecond);
    EXPECT_TRUE(Unit(50003)->HasPattern()) << "another order goes on";
    EXPECT_FALSE(abortedDog);
    EXPECT_EQ(Unit(50003)->patternRestart, 0);
    EXPECT_EQ(Unit(50003)->alpha, 0.5f);
    EXPECT_EQ(LogCount("StopWalkingTogether(...) : REFUSED"), 0u);
    // The dog's order ends here, while the flag it reports to still exists.
    Unit(50003)->CancelCommand(false);
}

TEST_F(UnitLifecycle, ANewPatternCancelsTheOldOneWithItsOwnKeepStateByte)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50002);
    bool firstAborted = false;
    GivePattern(*unit, 2, HotelObjects::kCommandMove).aborted = &firstAborted;
    unit->state = 3;
    auto* keeping = new SScriptedPattern(unit.Get());
    keeping->view.keepState = true;
    unit->SetPattern(keeping);
    EXPECT_TRUE(firstAborted);
    EXPECT_EQ(unit->state, 3);
    EXPECT_EQ(unit->GetPattern(), keeping);
    GivePattern(*unit, 4, HotelObjects::kCommandCharge);
    EXPECT_EQ(unit->state, 1);
}

// A quest completed by the use a unit performs may place that unit elsewhere with a new order:
// the order reaches the unit from within its running pattern's step, which must not be deleted
// under its own code (under the sanitizers a use after free).
TEST_F(UnitLifecycle, AnOrderOrACancelFromWithinTheRunningStepTakesEffectOnceTheStepHasReturned)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    bool firstAborted = false;
    SScriptedPattern& first = GivePattern(*unit, 2, HotelObjects::kCommandCharge);
    first.aborted = &firstAborted;
    auto* next = new SScriptedPattern(unit.Get());
    next->view.kind = 4;
    bool abortedWithinStep = true;
    HotelPatterns::CBasePattern* currentWithinStep = nullptr;
    first.onStep = [&] {
        unit->SetPattern(next);
        abortedWithinStep = firstAborted;
        currentWithinStep = unit->GetPattern();
    };
    unit->state = 3;
    unit->Update(0.1, 0.0);
    EXPECT_FALSE(abortedWithinStep) << "the running pattern lives until its step has returned";
    EXPECT_EQ(currentWithinStep, static_cast<HotelPatterns::CBasePattern*>(&first));
    EXPECT_TRUE(firstAborted);
    ASSERT_EQ(unit->GetPattern(), next);
    EXPECT_EQ(unit->state, 1) << "the new order's state change is made at once";

    // A cancel within the step ends the running pattern and the order given before it in the
    // same step; the unit is left without one.
    bool nextAborted = false, thirdAborted = false;
    next->aborted = &nextAborted;
    auto* third = new SScriptedPattern(unit.Get());
    third->aborted = &thirdAborted;
    next->onStep = [&] {
        unit->SetPattern(third);
        unit->CancelCommand(false);
    };
    unit->Update(0.1, 0.0);
    EXPECT_TRUE(nextAborted);
    EXPECT_TRUE(thirdAborted);
    EXPECT_FALSE(unit->HasPattern());
    // Outside a step an order takes effect at once, as before.
    SScriptedPattern& later = GivePattern(*unit, 2, HotelObjects::kCommandCharge);
    EXPECT_EQ(unit->GetPattern(), &later);
}

TEST_F(UnitLifecycle, ShutdownDropsEverythingAndLeavesAUnitWithoutItsLevel)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    bool aborted = false;
    GivePattern(*unit, 2, HotelObjects::kCommandMove).aborted = &aborted;
    unit->state = 0;
    unit->alpha = 0.5f;
    m_level->Unload(); // the level shuts its units down and lets them go
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(unit->HasPattern());
    EXPECT_EQ(unit->state, 1);
    EXPECT_EQ(unit->alpha, 1.0f);
    EXPECT_EQ(unit->level, nullptr);
    EXPECT_FALSE(unit->GetUnitSprites());
    EXPECT_EQ(unit->Emitters().GetBreathEmitter(), nullptr);
    // A unit still held after its level has gone answers without reaching it.
    Engine::Geometry::CRect rect{1, 2, 3, 4};
    unit->GetRect(rect, true);
    EXPECT_EQ(rect.right - rect.left, 0);
    EXPECT_FALSE(unit->Update(0.1, 0.0));
    EXPECT_FALSE(unit->Hint().IsJapTurn());
    unit->CancelCommand(false);
    unit->Shutdown();
}

TEST_F(UnitLifecycle, SelectAndLookAtObject)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50001);
    unit->selectionCountdown = 2.0;
    unit->Select();
    EXPECT_EQ(unit->selected, 1);
    EXPECT_EQ(unit->selectionCountdown, 0.0);

    // Looking at another unit turns at once toward its use point (its world position).
    ref_ptr<CHotelUnit> other = Unit(50002);
    const CVector2 offsets[] = {{2.0f, 0.0f}, {0.0f, 3.0f}, {-1.0f, -1.0f}, {-3.0f, 0.5f}};
    for (const CVector2& offset : offsets) {
        other->position = {unit->position.x + offset.x, unit->position.y + offset.y};
        other->UpdateAnchorPoints();
        unit->LookAtObject(other.Get());
        const CVector2 from = m_level->Navigation().CellToWorld(unit->position.x, unit->position.y);
        double expected = std::atan2(double(other->usePoint.y) - from.y, double(other->usePoint.x) - from.x);
        if (expected < 0)
            expected += 2 * std::numbers::pi;
        EXPECT_NEAR(unit->facing, expected, 1e-5);
        EXPECT_EQ(unit->lookAtPending, 0) << "the facing took the look at once";
        EXPECT_GE(unit->facing, 0.0f);
    }
    unit->LookAtObject(nullptr); // nothing to look at
}

TEST_F(UnitLifecycle, HintTargetRecordAndTheDogsBarkTurns)
{
    LoadLobby();
    ref_ptr<CHotelUnit> dog = Unit(50003);
    dog->Hint().japCounter = 7;
    dog->Balloon().SetBalloonItemIds({18001, 18002}, 3);
    dog->Hint().SetHintTarget(-1, true, 18702, true, false, {10.0f, 20.0f}, {30.0f, 40.0f});
    EXPECT_EQ(dog->Hint().hintSecondId, 18702) << "a negative second id takes the target id";
    EXPECT_EQ(dog->Hint().hintTargetId, 18702);
    EXPECT_EQ(dog->Hint().hintActive, 1);
    EXPECT_EQ(dog->Hint().hintCamera, 1);
    EXPECT_EQ(dog->Hint().hintGlided, 0);
    EXPECT_EQ(dog->Hint().japCounter, 0);
    EXPECT_EQ(dog->Hint().hintTargetPoint.y, 20.0f);
    EXPECT_EQ(dog->Hint().hintCameraPoint.x, 30.0f);
    EXPECT_EQ(dog->Balloon().GetBalloonItemIds().size(), 2u);
    dog->Hint().SetHintTarget(5, false, -4, false, true, {}, {});
    EXPECT_EQ(dog->Hint().hintSecondId, 5);
    EXPECT_EQ(dog->Hint().hintGlided, 1) << "a target point instead of an object: nothing to glide to";
    EXPECT_TRUE(dog->Balloon().GetBalloonItemIds().empty()) << "an inactive target empties the balloon";

    // "GAME_UNIT_DOG_JAP_COUNT" 2 of every "GAME_UNIT_DOG_JAP_TOTAL_COUNT" 5.
    const std::pair<int32_t, bool> turns[] = {{0, true},  {1, true},  {2, false}, {4, false}, {5, true},
                                              {6, true},  {7, false}, {10, true}, {11, true}, {-4, true}};
    for (const auto& [counter, turn] : turns) {
        dog->Hint().japCounter = counter;
        EXPECT_EQ(dog->Hint().IsJapTurn(), turn) << counter;
    }
    EXPECT_EQ(dog->GetWalkAfterReleaseTime(nullptr), 5.0f);
    dog->restProgress = 0.5f;
    EXPECT_EQ(dog->GetMarkerOffset().x, 9.0f);
    EXPECT_EQ(dog->GetMarkerOffset().y, 12.0f);
}

TEST_F(UnitLifecycle, ABarkTotalOfZeroIsNoTurnRatherThanADivisionByZero)
{
    LoadLobby({{"GAME_UNIT_DOG_JAP_TOTAL_COUNT", "0"}});
    ref_ptr<CHotelUnit> dog = Unit(50003);
    dog->Hint().japCounter = 3;
    EXPECT_FALSE(dog->Hint().IsJapTurn());
    EXPECT_EQ(LogCount("\"GAME_UNIT_DOG_JAP_TOTAL_COUNT\" is 0: no bark turns"), 1u);
}

} // namespace UnitTest
