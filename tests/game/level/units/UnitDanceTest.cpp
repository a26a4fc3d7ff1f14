// A character's dance: the steps parsed from a script (and from the generated "xml/dance.xml"
// the level reads at load), the scripts that end early, the frame shown at the dance clock with
// its wrap and start delay, and the dance sprite the drawing then picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/HotelUnitDraw.h"
#include "tests/game/level/units/UnitFixture.h"
#include "tools/demogame/UnitBalloons.h"

namespace UnitTest {

namespace {

using Engine::CString;
using HotelObjects::kFirstCharacterId;

struct SStep
{
    float start;
    float length;
    int32_t first;
    int32_t last;
    bool mirrored;
    const char* action;
};

void ExpectSteps(CHotelUnit& unit, const std::vector<SStep>& expected)
{
    const auto& steps = unit.Dance().GetDanceSteps();
    ASSERT_EQ(steps.size(), expected.size());
    float total = 0.0f;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(steps[i].start, expected[i].start);
        EXPECT_FLOAT_EQ(steps[i].length, expected[i].length);
        EXPECT_EQ(steps[i].firstFrame, expected[i].first);
        EXPECT_EQ(steps[i].lastFrame, expected[i].last);
        EXPECT_EQ(steps[i].frameCount, std::abs(expected[i].last - expected[i].first) + 1);
        EXPECT_EQ(steps[i].mirrored != 0, expected[i].mirrored);
        EXPECT_STREQ(steps[i].actionName.c_str(), expected[i].action);
        total += expected[i].length;
    }
    EXPECT_FLOAT_EQ(unit.Dance().GetDanceLength(), total);
}

} // namespace

class UnitDance : public CUnitFixture
{
protected:
    // A character of the level that has read no dance yet.
    ref_ptr<CHotelUnit> FreshCharacter()
    {
        return ref_ptr<CHotelUnit>(new CHotelUnit(m_level.get(), kFirstCharacterId));
    }
};

TEST_F(UnitDance, TheGeneratedDanceFileGivesEachCharacterItsSteps)
{
    LoadLobby({{"UNIT_DANCE_FPS", "8.0"}});
    // "1-12,12-1f,1-6b,6-1b,1-12f" and "1-6,6-1f,1-12b,12-1bf,3-9" at 8 frames a second.
    ExpectSteps(*Unit(50001), {{0.0f, 1.5f, 0, 11, false, "dance1"},
                               {1.5f, 1.5f, 11, 0, true, "dance1"},
                               {3.0f, 0.75f, 0, 5, false, "dance2"},
                               {3.75f, 0.75f, 5, 0, false, "dance2"},
                               {4.5f, 1.5f, 0, 11, true, "dance1"}});
    ExpectSteps(*Unit(50002), {{0.0f, 0.75f, 0, 5, false, "dance1"},
                               {0.75f, 0.75f, 5, 0, true, "dance1"},
                               {1.5f, 1.5f, 0, 11, false, "dance2"},
                               {3.0f, 1.5f, 11, 0, true, "dance2"},
                               {4.5f, 0.875f, 2, 8, false, "dance1"}});
    EXPECT_TRUE(Unit(50003)->Dance().GetDanceSteps().empty()) << "the dog does not dance";
    EXPECT_NE(DemoGame::DanceXml().find("1-12,12-1f,1-6b,6-1b,1-12f"), std::string::npos);
}

TEST_F(UnitDance, ScriptsAndWhereTheyEnd)
{
    LoadLobby({{"UNIT_DANCE_FPS", "10.0"}});
    struct SCase
    {
        const char* script;
        std::vector<SStep> steps;
    };
    const std::vector<SCase> cases = {
        {"1-10,f10-1,b5-8",
         {{0.0f, 1.0f, 0, 9, false, "dance1"}, {1.0f, 1.0f, 9, 0, true, "dance1"}, {2.0f, 0.4f, 4, 7, false, "dance2"}}},
        // A step without '-' ends the script.
        {"1-2,pause,3-4", {{0.0f, 0.2f, 0, 1, false, "dance1"}}},
        {"7", {}},
        // Other characters between the numbers are skipped; one frame is a step of its own.
        {"x3 - to 5y,5-5bf", {{0.0f, 0.3f, 2, 4, false, "dance1"}, {0.3f, 0.1f, 4, 4, true, "dance2"}}},
        // A '-' with fewer than two numbers ends the script as well (it made no step before).
        {"1-2,5-,3-4", {{0.0f, 0.2f, 0, 1, false, "dance1"}}},
        {"-,1-2", {}},
        {"b-f", {}},
        {"", {}},
        // Numbers too long for a frame are cut, not overflowed.
        {"1-99999999999999", {{0.0f, 100000.0f, 0, 999999, false, "dance1"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.script);
        ref_ptr<CHotelUnit> unit = FreshCharacter();
        unit->Dance().LoadDance(c.script);
        ExpectSteps(*unit, c.steps);
    }
}

TEST_F(UnitDance, ARateOfNothingGivesNoDanceAndNoEndlessSteps)
{
    LoadLobby({{"UNIT_DANCE_FPS", "0.0"}});
    EXPECT_TRUE(Unit(50001)->Dance().GetDanceSteps().empty());
    EXPECT_EQ(Unit(50001)->Dance().GetDanceLength(), 0.0f);
    EXPECT_EQ(LogCount("CHotelUnit::LoadDance(...) : \"UNIT_DANCE_FPS\" is 0: unit 50001 gets no dance"), 1u);
}

TEST_F(UnitDance, TheFrameFollowsTheDanceClockAndWraps)
{
    LoadLobby({{"UNIT_DANCE_FPS", "10.0"}});
    ref_ptr<CHotelUnit> unit = FreshCharacter();
    unit->Dance().LoadDance("1-10,f10-1,b5-8");
    unit->Dance().danceFps = 10.0f;
    unit->Dance().danceStartDelay = 1.0f;
    unit->animationClock = 1.0f;
    struct SCase
    {
        float clock;
        const char* action;
        int32_t frame;
        bool mirrored;
    };
    const SCase cases[] = {
        {0.0f, "dance1", 0, false},  {0.35f, "dance1", 3, false}, {0.95f, "dance1", 9, false},
        {1.25f, "dance1", 7, true},  {1.95f, "dance1", 0, true},  {2.15f, "dance2", 5, false},
        {2.55f, "dance1", 1, false}, // 2.4 seconds long: the dance starts again
        {7.35f, "dance1", 1, false}, // three rounds later: 0.15 into the first step
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.clock);
        unit->Dance().danceClock = c.clock;
        CString action;
        int32_t frame = -1;
        bool mirrored = !c.mirrored;
        ASSERT_TRUE(unit->Dance().GetDanceFrame(action, frame, mirrored));
        EXPECT_STREQ(action.c_str(), c.action);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(mirrored, c.mirrored);
    }
    // Before the start delay has passed the unit shows no dance frame.
    unit->animationClock = 0.5f;
    CString action;
    int32_t frame = 0;
    bool mirrored = false;
    EXPECT_FALSE(unit->Dance().GetDanceFrame(action, frame, mirrored));
}

TEST_F(UnitDance, TheDancingCharacterIsDrawnWithItsStepAndStandsBeforeTheDelay)
{
    LoadLobby({{"UNIT_DANCE_FPS", "8.0"}});
    CHotelUnit& unit = *Unit(50001);
    unit.animationSet = 1;
    unit.state = HotelObjects::kUnitDancing;
    unit.facing = 3.14159f;
    unit.Dance().danceFps = 8.0f;
    unit.Dance().danceStartDelay = 1.0f;
    unit.animationClock = 2.0f;
    unit.Dance().danceClock = 1.5f + 0.3f; // the second step, mirrored, 2 frames in: frame 11 - 2
    HotelObjects::UnitDraw::SAnimation animation = unit.ChooseAnimation();
    char name[HotelObjects::UnitDraw::kSpriteNameSize];
    unit.GetAnimationName(animation, name);
    EXPECT_STREQ(name, "1_dance1");
    EXPECT_TRUE(animation.mirrored);
    EXPECT_EQ(unit.ChooseFrame(animation, 12, nullptr), 9);
    unit.Dance().danceClock = 3.2f; // the third step, from dance2
    animation = unit.ChooseAnimation();
    unit.GetAnimationName(animation, name);
    EXPECT_STREQ(name, "1_dance2");
    EXPECT_FALSE(animation.mirrored);
    EXPECT_EQ(unit.ChooseFrame(animation, 12, nullptr), 1);

    unit.animationClock = 0.5f;
    animation = unit.ChooseAnimation();
    unit.GetAnimationName(animation, name);
    EXPECT_STREQ(name, "1_stand_5") << "before the dance's start delay the unit stands";
}

} // namespace UnitTest
