// Objectives, goals and stage completion with the real quest manager in the lobby: the goal
// lines the level keeps and hands to the goals dialog (texts, solved flags, pictures with their
// collected state), the objective dialog's banner and objectives, a stage completed by the
// quests and ended by the level's update (sound, save, presentation mode), the final stage,
// the developer's stage switch, and the texts the locale lacks.
//
// The in-game interface records what the level hands it; the game screen is the fixture's
// recorder. Stages are small ones made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/level/LevelUpdateConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace ObjectiveTests {

constexpr int32_t kKeyItem = 18731;
constexpr int32_t kSwordItem = 18732;
constexpr float kObjectiveStep = 0.1f;

// What the level hands to the goals and objective dialogs.
class CGoalsRecorder : public LevelTest::CInterfaceRecorder
{
public:
    using LevelTest::CInterfaceRecorder::CInterfaceRecorder;

    void ShowStageCompleteBanner(const Engine::CString& text, float appearDelay) override
    {
        Record("banner '" + std::string(text.c_str()) + "'");
        bannerDelay = appearDelay;
    }
    void ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                            const SHotelBannerShift& bannerShift) override
    {
        Record("objectives " + std::to_string(lines.size()));
        objectives.clear();
        for (const Engine::CString& line : lines)
            objectives.emplace_back(line.c_str());
        objectivesDelay = appearDelay;
        shift = bannerShift;
    }
    bool IsGoalsDialogVisible() const override { return goalsVisible; }
    void FillGoalsDialog(const std::vector<SHotelGoalLine>& lines) override
    {
        Record("goals filled");
        goals = lines;
    }
    void RefreshGoalsDialog() override { Record("goals laid out"); }
    void ResetGoalLineFlags() override { Record("goal flags reset"); }
    void ActivateNextGoalLine() override { Record("next goal line"); }

    bool goalsVisible = false;
    float bannerDelay = -1.0f;
    float objectivesDelay = -1.0f;
    std::vector<std::string> objectives;
    SHotelBannerShift shift;
    std::vector<SHotelGoalLine> goals;
};

// A quest of the stage with a goal text key ("GOAL_" + name) that waits for a key nothing fires.
ref_ptr<CHotelManyToOneQuest> Goal(int32_t keyId, const char* name)
{
    const ref_ptr<CHotelManyToOneQuest> quest = Waiting(keyId);
    quest->SetTextKeys(name, false);
    return quest;
}

class LevelObjectives : public CQuestFixture
{
protected:
    void TearDown() override
    {
        // The recorded texts share the locale's storage, which goes with the game.
        m_goals.goals.clear();
        CQuestFixture::TearDown();
    }

    // The lobby with two items drawn as sprites, the stages of the filler, the recorder as the
    // level's in-game interface.
    CHotelLevel& LoadStages(const Filler& fill)
    {
        CHotelLevel& level = Load(
            [this] {
                const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(128, 128);
                m_builder->Object("ObjectsActive", "goal-key", "HotelObjects::CInventoryItem", kKeyItem, p.x, p.y, 20,
                                  20, "key");
                m_builder->Object("ObjectsActive", "goal-sword", "HotelObjects::CInventoryItem", kSwordItem,
                                  p.x + 30, p.y, 20, 20, "sword");
            },
            fill);
        level.SetGameInterface(&m_goals);
        return level;
    }
    std::vector<std::string>& Events() { return m_events; }
    size_t Count(const std::string& event) const
    {
        size_t n = 0;
        for (const std::string& e : m_events)
            n += e == event;
        return n;
    }
    static std::string Text(const Engine::CString& text) { return text.c_str(); }

    LevelTest::EventList m_events;
    CGoalsRecorder m_goals{&m_events};
};

TEST_F(LevelObjectives, TheGoalListsOfAStageReachTheGoalsDialogWithTextsSolvedFlagsAndPictures)
{
    StartWithTexts({{"GOAL_FIND_KEY", "Find the key."}, {"GOAL_FETCH_SWORD", "Fetch the sword."},
                    {"GOAL_DONE", "Done already."}});
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        const ref_ptr<CHotelManyToOneQuest> find = Goal(1, "FIND_KEY");
        find->AddGoalItem(kKeyItem);
        const ref_ptr<CHotelManyToOneQuest> fetch = Goal(2, "FETCH_SWORD");
        fetch->AddGoalItemAlt(kSwordItem);
        // An object the level does not have gives no picture (and is logged).
        fetch->AddGoalItemAlt(99999);
        const ref_ptr<CHotelManyToOneQuest> done = Goal(3, "DONE");
        done->solved = true;
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({find, fetch, done}));
    });
    m_goals.goalsVisible = true;
    level.Objectives().UpdateGoals();

    ASSERT_EQ(level.Objectives().goalTexts.size(), 3u);
    EXPECT_EQ(Text(level.Objectives().goalTexts[1]), "Fetch the sword.");
    EXPECT_EQ(level.Objectives().goalDone, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(m_goals.goals.size(), 20u) << "every line of the dialog is handed over";
    EXPECT_EQ(Text(m_goals.goals[0].text), "Find the key.");
    EXPECT_TRUE(m_goals.goals[2].solved);
    for (size_t i = 3; i < 20; ++i) {
        EXPECT_TRUE(m_goals.goals[i].text.IsEmpty()) << i;
        EXPECT_FALSE(m_goals.goals[i].solved) << i;
        EXPECT_TRUE(m_goals.goals[i].pictures.empty()) << i;
    }
    ASSERT_EQ(m_goals.goals[0].pictures.size(), 1u);
    ASSERT_EQ(m_goals.goals[1].pictures.size(), 1u) << "the missing object is left out";
    EXPECT_NE(m_goals.goals[0].pictures[0].sprite, nullptr);
    EXPECT_FALSE(m_goals.goals[0].pictures[0].collected);
    EXPECT_GE(LogCount("goal 1 names the object 99999"), 1u);
    // Filled, then laid out.
    EXPECT_EQ(Events(), (std::vector<std::string>{"goals filled", "goals laid out"}));
}

TEST_F(LevelObjectives, AnObjectCountsAsCollectedWhenHiddenOrHeldWhereTheGoalSaysSo)
{
    StartWithTexts({{"GOAL_HELD", "Held counts."}, {"GOAL_GONE", "Gone only."}});
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        // Both goals show both items; the first counts an item in the inventory, the second not.
        const ref_ptr<CHotelManyToOneQuest> held = Goal(1, "HELD");
        held->AddGoalItem(kKeyItem);
        held->AddGoalItem(kSwordItem);
        const ref_ptr<CHotelManyToOneQuest> gone = Goal(2, "GONE");
        gone->AddGoalItemAlt(kKeyItem);
        gone->AddGoalItemAlt(kSwordItem);
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({held, gone}));
    });
    // The key was picked up (hidden); the sword is in the inventory but still shown.
    level.Objects().GetObjectById(kKeyItem)->visible = 0;
    level.GetInventory()->AddItem(level.Objects().GetObjectById(kSwordItem).Get());
    ASSERT_TRUE(Held(kSwordItem));
    level.Objectives().UpdateGoals();
    ASSERT_EQ(m_goals.goals[0].pictures.size(), 2u);
    ASSERT_EQ(m_goals.goals[1].pictures.size(), 2u);
    EXPECT_TRUE(m_goals.goals[0].pictures[0].collected) << "hidden";
    EXPECT_TRUE(m_goals.goals[0].pictures[1].collected) << "in the inventory, and the goal counts it";
    EXPECT_TRUE(m_goals.goals[1].pictures[0].collected) << "hidden";
    EXPECT_FALSE(m_goals.goals[1].pictures[1].collected) << "in the inventory, but the goal wants it gone";
}

TEST_F(LevelObjectives, OnlyIfVisibleLeavesAHiddenGoalsDialogAlone)
{
    StartWithTexts({{"GOAL_ONE", "One."}});
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Goal(1, "ONE")}));
    });
    level.Objectives().UpdateGoals();
    Events().clear();
    level.Objectives().FillGoalsDialog(true);
    level.Objectives().RefreshGoals(true);
    EXPECT_TRUE(Events().empty());
    m_goals.goalsVisible = true;
    level.Objectives().FillGoalsDialog(true);
    level.Objectives().RefreshGoals(true);
    EXPECT_EQ(Events(), (std::vector<std::string>{"goals filled", "goals laid out", "goals laid out"}));
    // Without the flag a hidden dialog is filled all the same (the next opening shows it).
    m_goals.goalsVisible = false;
    Events().clear();
    level.Objectives().FillGoalsDialog(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"goals filled", "goals laid out"}));
}

TEST_F(LevelObjectives, ObjectiveLinesCloseUpOverEmptyTextsAndTheHeaderFollowsThem)
{
    StartWithTexts();
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Waiting(1)}));
    });
    level.Objectives().goalTexts = {Engine::CString("first"), Engine::CString(), Engine::CString("third")};
    level.Objectives().ShowObjectives(false);
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"first", "third"}));
    EXPECT_FLOAT_EQ(m_goals.objectivesDelay, level.Resources().GetFloatSetting("OBJECTIVE_COMPLETE_APPEAR_DELAY"));
    // More than twenty: the dialog has twenty lines.
    level.Objectives().goalTexts.assign(25, Engine::CString("goal"));
    level.Objectives().ShowObjectives(false);
    EXPECT_EQ(m_goals.objectives.size(), 20u);
    // None: no line, so the dialog hides its header.
    level.Objectives().goalTexts.clear();
    level.Objectives().ShowObjectives(false);
    EXPECT_TRUE(m_goals.objectives.empty());
}

// The language's texts for the banner's shift and the shift the level hands over.
struct SShiftCase
{
    std::vector<std::pair<const char*, const char*>> texts;
    SHotelBannerShift expected;
    bool logged;
};

class LevelObjectivesShift : public LevelObjectives, public ::testing::WithParamInterface<SShiftCase>
{
};

TEST_P(LevelObjectivesShift, TheBannersShiftComesFromTheLanguage)
{
    const SShiftCase& c = GetParam();
    StartWithTexts();
    Engine::CLocaleManager::CLocale* locale = GetHotelLocale()->GetActiveLocale();
    for (const auto& [key, text] : c.texts)
        locale->AddString(key, text);
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Waiting(1)}));
    });
    level.Objectives().ShowObjectives(false);
    EXPECT_EQ(m_goals.shift.apply, c.expected.apply);
    EXPECT_EQ(m_goals.shift.first, c.expected.first);
    EXPECT_EQ(m_goals.shift.second, c.expected.second);
    EXPECT_EQ(m_goals.shift.secondAbsolute, c.expected.secondAbsolute);
    EXPECT_EQ(LogCount("is no number") > 0, c.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Language, LevelObjectivesShift,
    ::testing::Values(
        // Without the first key both parts keep their places, whatever else the language says.
        SShiftCase{{}, {false, 0, 0, false}, false},
        SShiftCase{{{"OBJECTIVE_COMPLETE_CENTER_2", "30"}, {"OBJECTIVE_COMPLETE_CENTER_ABS", ""}},
                   {false, 0, 0, false},
                   false},
        SShiftCase{{{"OBJECTIVE_COMPLETE_CENTER_1", "12"}, {"OBJECTIVE_COMPLETE_CENTER_2", "-30"}},
                   {true, 12, -30, false},
                   false},
        SShiftCase{{{"OBJECTIVE_COMPLETE_CENTER_1", " 7 "},
                    {"OBJECTIVE_COMPLETE_CENTER_2", "5"},
                    {"OBJECTIVE_COMPLETE_CENTER_ABS", ""}},
                   {true, 7, 5, true},
                   false},
        // A second shift the language lacks is none; a text that is no number counts as 0.
        SShiftCase{{{"OBJECTIVE_COMPLETE_CENTER_1", "wide"}}, {true, 0, 0, false}, true},
        SShiftCase{{{"OBJECTIVE_COMPLETE_CENTER_1", "4"}, {"OBJECTIVE_COMPLETE_CENTER_2", "99999999999"}},
                   {true, 4, 0, false},
                   true}));

// A quest that is met and completes at the manager's next step.
ref_ptr<CHotelManyToOneQuest> MetGoal(int32_t keyId)
{
    const ref_ptr<CHotelManyToOneQuest> quest = Make<CHotelManyToOneQuest>(keyId);
    quest->satisfied = true;
    return quest;
}

// Stage 1 done at the first step of the quests; stage 2 holds a goal; the screen records.
class LevelStageCompletion : public LevelObjectives
{
protected:
    CHotelLevel& LoadTwoStages(bool secondFinal = false)
    {
        CHotelLevel& level = LoadStages([secondFinal](CHotelQuestManager& m) {
            m.AddStage(MakeStage({}));
            m.AddStage(MakeStage({MetGoal(1)}));
            const ref_ptr<CHotelStage> next = MakeStage({Goal(2, "NEXT")});
            next->isFinal = secondFinal;
            m.AddStage(next);
        });
        level.SetGameScreen(&m_recordedScreen);
        return level;
    }
    void Step(CHotelLevel& level)
    {
        m_time += kObjectiveStep;
        level.Update(kObjectiveStep, m_time);
    }
    // The events of the interface and the screen that the stage completion makes.
    std::vector<std::string> StageEvents() const
    {
        std::vector<std::string> picked;
        for (const std::string& e : m_events)
            if (e.rfind("objective", 0) == 0 || e.rfind("save", 0) == 0 || e.rfind("mode", 0) == 0 ||
                e.rfind("banner", 0) == 0 || e.rfind("goal", 0) == 0 || e.rfind("next goal", 0) == 0 ||
                e.rfind("message", 0) == 0)
                picked.push_back(e);
        return picked;
    }

    LevelTest::CScreenRecorder m_recordedScreen{&m_events};
    double m_time = 1.0;
};

TEST_F(LevelStageCompletion, TheQuestsCompleteAStageTheLevelPreparesTheBannerAndTheUpdateSavesAndPresents)
{
    StartWithTexts({{"STAGE_COMPLETE_TEXT_0", "Chapter one done."}, {"GOAL_NEXT", "Next goal."}});
    CHotelLevel& level = LoadTwoStages();
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 2);
    // The completion refreshed the goals; the stage change then shows the banner of the stage
    // left, loads the new goals and objectives, resets the goal lines and hides the dialog.
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"goals filled", "goals laid out", "banner 'Chapter one done.'",
                                                       "goals filled", "goals laid out", "objectives 1",
                                                       "goal flags reset", "objective hidden"}));
    EXPECT_FLOAT_EQ(m_goals.bannerDelay, level.Resources().GetFloatSetting("OBJECTIVE_COMPLETE_APPEAR_DELAY"));
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"Next goal."}));
    ASSERT_EQ(level.Objectives().goalTexts.size(), 1u);
    EXPECT_EQ(Text(m_goals.goals[0].text), "Next goal.");
    EXPECT_TRUE(level.StageFlow().stageCompletePending);

    Events().clear();
    Step(level);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    EXPECT_EQ(StageEvents(),
              (std::vector<std::string>{"objective alpha 0", "save game", "mode 279", "objective shown"}));
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
    EXPECT_FALSE(level.endReached);
    // Once only.
    Events().clear();
    Step(level);
    EXPECT_EQ(Count("save game"), 0u);
}

TEST_F(LevelStageCompletion, TwoStagesDoneInOneStepShowTwoBannersEachWithItsOwnStagesText)
{
    StartWithTexts({{"STAGE_COMPLETE_TEXT_0", "Chapter one done."},
                    {"STAGE_COMPLETE_TEXT_1", "Chapter two done."},
                    {"GOAL_SECOND", "Second goal."},
                    {"GOAL_THIRD", "Third goal."}});
    ref_ptr<CHotelManyToOneQuest> second;
    CHotelLevel& level = LoadStages([&second](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({MetGoal(1)}));
        second = Goal(2, "SECOND");
        m.AddStage(MakeStage({second}));
        m.AddStage(MakeStage({Goal(3, "THIRD")}));
    });
    level.SetGameScreen(&m_recordedScreen);
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 2);
    EXPECT_EQ(Count("banner 'Chapter one done.'"), 1u);
    // The second stage's goal is met too: the step that presents the first banner moves the
    // quests on once more after it.
    second->satisfied = true;
    Events().clear();
    Step(level);
    ASSERT_EQ(Quests().currentStage, 3);
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
    EXPECT_EQ(Count("banner 'Chapter two done.'"), 0u) << "the banner on screen keeps the first stage's text";
    EXPECT_EQ(Count("objective hidden"), 0u) << "the banner on screen stays up";
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"Second goal."}));
    EXPECT_EQ(Count("save game"), 1u);
    EXPECT_TRUE(level.StageFlow().stageCompletePending);
    // The first banner closed: the second stage's own banner, with the next goals, and its save.
    m_recordedScreen.mode = HotelLevel::kModePlay;
    Events().clear();
    Step(level);
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"objective alpha 0", "banner 'Chapter two done.'",
                                                       "objectives 1", "goal flags reset", "save game", "mode 279",
                                                       "objective shown"}));
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"Third goal."}));
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    // Once only.
    m_recordedScreen.mode = HotelLevel::kModePlay;
    Events().clear();
    Step(level);
    EXPECT_EQ(Count("save game"), 0u);
    EXPECT_EQ(Count("banner 'Chapter two done.'"), 0u);
}

// A developer's run of checks completes stage after stage while the first banner is up: each
// banner held back lists the goals its own stage began with, not those of the stage the quests
// have reached by the time it shows (every held banner listed the last stage's goals).
TEST_F(LevelStageCompletion, BannersHeldBackListTheGoalsTheirOwnStageBeganWith)
{
    StartWithTexts({{"STAGE_COMPLETE_TEXT_0", "Chapter one done."},
                    {"STAGE_COMPLETE_TEXT_1", "Chapter two done."},
                    {"STAGE_COMPLETE_TEXT_2", "Chapter three done."},
                    {"GOAL_SECOND", "Second goal."},
                    {"GOAL_THIRD", "Third goal."},
                    {"GOAL_FOURTH", "Fourth goal."}});
    ref_ptr<CHotelManyToOneQuest> second, third;
    CHotelLevel& level = LoadStages([&second, &third](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({MetGoal(1)}));
        second = Goal(2, "SECOND");
        m.AddStage(MakeStage({second}));
        third = Goal(3, "THIRD");
        m.AddStage(MakeStage({third}));
        m.AddStage(MakeStage({Goal(4, "FOURTH")}));
    });
    level.SetGameScreen(&m_recordedScreen);
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 2);
    // The first banner goes up; the two stages after it are done while it is on screen.
    second->satisfied = true;
    Step(level);
    third->satisfied = true;
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 4);
    ASSERT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"Second goal."})) << "the banner on screen";
    // Each banner closed in turn shows the next one with its own stage's next goals.
    const struct
    {
        const char* banner;
        const char* objective;
    } expected[] = {{"banner 'Chapter two done.'", "Third goal."}, {"banner 'Chapter three done.'", "Fourth goal."}};
    for (const auto& next : expected) {
        m_recordedScreen.mode = HotelLevel::kModePlay;
        Events().clear();
        Step(level);
        EXPECT_EQ(Count(next.banner), 1u);
        EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{next.objective})) << next.banner;
        EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
    }
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    EXPECT_EQ(Text(m_goals.goals[0].text), "Fourth goal.") << "the goals list follows the quests";
}

TEST_F(LevelStageCompletion, TheBannerWaitsInTheCombineModeAndWhileAnItemFliesIntoTheInventory)
{
    StartWithTexts();
    CHotelLevel& level = LoadTwoStages();
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_TRUE(level.StageFlow().stageCompletePending);
    m_recordedScreen.mode = HotelLevel::kModeCombine;
    Step(level);
    EXPECT_TRUE(level.StageFlow().stageCompletePending) << "held while the combine dialog is up";
    m_recordedScreen.mode = HotelLevel::kModePlay;
    level.GetInventory()->AddItemWithFly(level.Objects().GetObjectById(kKeyItem).Get(), nullptr, false, 0.0);
    ASSERT_TRUE(level.GetInventory()->HasFlights());
    Events().clear();
    int32_t steps = 0;
    while (level.GetInventory()->HasFlights() && steps < 200) {
        Step(level);
        ++steps;
        EXPECT_TRUE(level.StageFlow().stageCompletePending) << "step " << steps;
        // The fixture's screens are still changing (the level counts as modal, which holds the
        // flights in its own step): the flight is moved on here.
        level.GetInventory()->Update(false, 3.0f, m_time, kObjectiveStep);
    }
    ASSERT_FALSE(level.GetInventory()->HasFlights()) << "the flight lands";
    EXPECT_GT(steps, 1);
    EXPECT_EQ(Count("save game"), 0u);
    Step(level);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    EXPECT_EQ(Count("save game"), 1u);
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
}

TEST_F(LevelStageCompletion, TheFinalStageEndsTheStoryWithItsMessageAndNoSave)
{
    StartWithTexts({{"FAIL_QUEST_THE_END", "That is all."}});
    CHotelLevel& level = LoadTwoStages(true);
    Quests().UpdateTimers(kObjectiveStep);
    Events().clear();
    Step(level);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    EXPECT_TRUE(level.endReached);
    // The end comes as a message: the window with the text, the screen in its message mode.
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"objective alpha 0", "message 'That is all.'", "mode 259"}));
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeMessage);
    EXPECT_EQ(LogCount("ShowMessageWindow(\""), 0u) << "the window is there: nothing is refused";
}

TEST_F(LevelStageCompletion, WithoutItsTextsTheBannerIsEmptyAndTheEndShowsItsKey)
{
    // No STAGE_COMPLETE_TEXT_0 and no FAIL_QUEST_THE_END in the language.
    StartWithTexts({}, {"STAGE_COMPLETE_TEXT_0", "FAIL_QUEST_THE_END"});
    CHotelLevel& level = LoadTwoStages(true);
    Quests().UpdateTimers(kObjectiveStep);
    EXPECT_EQ(Count("banner ''"), 1u);
    Step(level);
    EXPECT_TRUE(level.endReached);
    EXPECT_EQ(LogCount("the locale has no text for 'FAIL_QUEST_THE_END'"), 1u);
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "message 'FAIL_QUEST_THE_END'"), 1);
}

TEST_F(LevelStageCompletion, AnEmptyStagePassedBeforeTheFirstBannerShowsGetsItsOwnBannerAfterIt)
{
    StartWithTexts(
        {{"GOAL_LAST", "Last."}, {"STAGE_COMPLETE_TEXT_0", "First done."}, {"STAGE_COMPLETE_TEXT_1", "Empty done."}});
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({MetGoal(1)}));
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Goal(3, "LAST")}));
    });
    level.SetGameScreen(&m_recordedScreen);
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 2);
    EXPECT_TRUE(m_goals.objectives.empty()) << "the empty stage has no objective";
    EXPECT_TRUE(level.Objectives().goalTexts.empty());
    ASSERT_EQ(m_goals.goals.size(), 20u);
    EXPECT_TRUE(m_goals.goals[0].text.IsEmpty());
    // The next step of the quests leaves the empty stage before the level's update ends the
    // first: the goals list moves on, the waiting banner keeps the first stage's text.
    Quests().UpdateTimers(kObjectiveStep);
    ASSERT_EQ(Quests().currentStage, 3);
    EXPECT_EQ(Text(m_goals.goals[0].text), "Last.");
    EXPECT_EQ(Count("banner 'Empty done.'"), 0u);
    Events().clear();
    Step(level);
    EXPECT_EQ(Count("save game"), 1u);
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModeStageComplete);
    EXPECT_TRUE(level.StageFlow().stageCompletePending) << "the empty stage's banner waits for its turn";
    // The first banner closed: the empty stage's own banner follows, with the last goals.
    m_recordedScreen.mode = HotelLevel::kModePlay;
    Events().clear();
    Step(level);
    EXPECT_EQ(Count("banner 'Empty done.'"), 1u);
    EXPECT_EQ(m_goals.objectives, (std::vector<std::string>{"Last."}));
    EXPECT_EQ(Count("save game"), 1u);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
}

TEST_F(LevelStageCompletion, TheDevelopersStageSwitchSkipsBannerAndSaveAndMovesTheGoalLinesOn)
{
    StartWithTexts();
    CHotelLevel& level = LoadTwoStages();
    level.DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevStage, true);
    // The tests are built with the developer switches (a release build reads them all as off).
    ASSERT_TRUE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevStage));
    Quests().UpdateTimers(kObjectiveStep);
    Events().clear();
    Step(level);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"objective alpha 0", "objective hidden", "goal flags reset",
                                                       "next goal line"}));
    EXPECT_EQ(m_recordedScreen.mode, HotelLevel::kModePlay);
}

TEST_F(LevelStageCompletion, AnInterfaceWithoutTheDialogsRefusesOnceAndTheStageStillEnds)
{
    StartWithTexts();
    CHotelLevel& level = LoadTwoStages();
    LevelTest::CInterfaceRecorder plain(&m_events);
    level.SetGameInterface(&plain);
    Quests().UpdateTimers(kObjectiveStep);
    level.Objectives().UpdateGoals();
    EXPECT_TRUE(level.StageFlow().stageCompletePending);
    Step(level);
    EXPECT_EQ(Count("save game"), 1u);
    EXPECT_EQ(LogCount("IHotelGameInterface::ShowStageCompleteBanner(...) : REFUSED"), 1u);
    EXPECT_EQ(LogCount("IHotelGameInterface::FillGoalsDialog(...) : REFUSED"), 1u) << "said once";
}

TEST_F(LevelObjectives, ThePresentationClockRunsUpFromMinusTheAppearDelay)
{
    StartWithTexts();
    CHotelLevel& level = LoadStages([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Waiting(1)}));
    });
    const float delay = level.Resources().GetFloatSetting("OBJECTIVE_COMPLETE_APPEAR_DELAY");
    level.Objectives().StartPresentation();
    EXPECT_FLOAT_EQ(level.Objectives().GetPresentationClock(), -delay);
    EXPECT_FLOAT_EQ(level.Objectives().UpdatePresentation(0.25), 0.25f - delay);
    EXPECT_FLOAT_EQ(level.Objectives().UpdatePresentation(0.25), 0.5f - delay);
}

} // namespace ObjectiveTests

} // namespace QuestTest
