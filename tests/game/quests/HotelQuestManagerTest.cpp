// The quest manager in the lobby: the per-step update with its completions, sounds, clocks,
// statistics lines and stage advance; the completion's effects on the level's objects, units
// and other quests; the goal list; and what the level reads through its interface.
#include <gtest/gtest.h>

#include <string>

#include "game/level/WorldConstants.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace ManagerTests {

using namespace HotelObjects;

constexpr int32_t kLampId = 18720;
constexpr int32_t kLampKey = 91301;
constexpr float kStep = 0.1f;

// A quest that is met and waits for the manager's step.
ref_ptr<CHotelManyToOneQuest> Met(int32_t keyId)
{
    const ref_ptr<CHotelManyToOneQuest> quest = Make<CHotelManyToOneQuest>(keyId);
    quest->satisfied = true;
    return quest;
}

class QuestManager : public CQuestFixture
{
protected:
    // The lobby with a lamp that switches on at its key; the stages the filler makes.
    CHotelLevel& LoadWith(const Filler& fill)
    {
        return Load(
            [&] {
                auto* lamp = Add("HotelObjects::CGamePlaceObject", "lamp", kLampId);
                m_builder->Int(lamp, "trigger", kLampKey);
                m_builder->Int(lamp, "SetOnTrigger", kStateOn);
            },
            fill);
    }
    std::string Log() const { return m_work->LogText(); }
};

TEST_F(QuestManager, TheLevelsLoadMakesTheManagerThroughTheStoryMakerAndReadsItThroughItsInterface)
{
    // The load-time check below is to find a failure key the language lacks.
    StartWithTexts({}, {"FAIL_UNIT_QUEST_0_SEARCH_KEY_IN_CAR"});
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelInventoryUseQuest> use = Make<CHotelInventoryUseQuest>(202, 1, 0, 0, 0, 101);
        use->SetTextKeys("QUEST_0_SEARCH_KEY_IN_CAR", false);
        m.AddStage(MakeStage({use}, 180.0f));
        m.AddStage(MakeStage({Waiting(201)}, 120.0f));
    });
    IHotelQuestManager* quests = level.GetQuestManager();
    ASSERT_EQ(quests, &Quests());
    EXPECT_EQ(quests->GetStageHintTime(), 120.0f);
    // The last stage by place is not final unless the story flags it so.
    EXPECT_FALSE(quests->IsCurrentStageLast());
    Quests().GetCurrentStage()->isFinal = true;
    EXPECT_TRUE(quests->IsCurrentStageLast());
    std::vector<IHotelQuestManager::SQuestFailInfo> info;
    quests->GetQuestFailInfo(info);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(std::string(info[0].name.c_str()), "QUEST_0_SEARCH_KEY_IN_CAR");
    EXPECT_EQ(info[0].kind, HotelQuests::kKindInventoryUse);
    EXPECT_EQ(info[0].targetId, 101);
    EXPECT_EQ(info[0].unitMask, 1);
    EXPECT_TRUE(info[1].name.IsEmpty()) << "a quest never named";
    // The level's load-time check logs the failure keys the locale lacks.
    EXPECT_GE(LogCount("FAIL_UNIT_QUEST_0_SEARCH_KEY_IN_CAR"), 1u);
}

TEST_F(QuestManager, SatisfiedQuestsOfTheStepCompleteTogetherWithOneDefaultSound)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        // The pool's second quest belongs to a later chapter: it completes all the same.
        const ref_ptr<CHotelManyToOneQuest> later = Met(5001);
        later->chapter = 9;
        m.AddStage(MakeStage({Met(5000), later}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    m.UpdateTimers(kStep);
    EXPECT_FLOAT_EQ(m.playTime, kStep) << "the clocks were reset before the first increment";
    EXPECT_TRUE(m.GetFirstStage()->quests[0]->solved && m.GetFirstStage()->quests[1]->solved);
    EXPECT_EQ(LogCount("SURVEY: QUEST_5000 = 0.1"), 1u);
    EXPECT_EQ(LogCount("SURVEY: QUEST_5001 = 0.1"), 1u);
    EXPECT_EQ(m.dogHintClock, 0.0f);
    EXPECT_DOUBLE_EQ(m.soundClock, kStep) << "within the first second no default sound plays";
    EXPECT_EQ(m.currentStage, 1);
    EXPECT_FALSE(level.StageFlow().stageCompletePending);

    // Default sounds: one in 0.5 s is held back, one after 1.5 s plays; an own sound always.
    struct SCase
    {
        double clock;
        bool own;
        bool played;
    } cases[] = {{0.5, false, false}, {1.5, false, true}, {0.2, true, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.clock);
        m.soundClock = c.clock;
        m.PlayQuestSound(c.own ? "dog" : "", c.own);
        EXPECT_EQ(m.soundClock == 0.0, c.played);
    }
}

TEST_F(QuestManager, TheLastMilestoneOfAStageMakesTheNextOneCurrentInTheSameStep)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Waiting(1)}));
        for (int32_t i = 1; i < 3; ++i)
            m.AddStage(MakeStage({Waiting(100 + i)}));
        m.AddStage(MakeStage({Met(2415), Waiting(2416)}));
        m.AddStage(MakeStage({}));
        m.AddStage(MakeStage({Waiting(4206)}));
        m.currentStage = 3;
    });
    CHotelQuestManager& m = Quests();
    for (int32_t i = 0; i < 5; ++i)
        m.UpdateTimers(kStep);
    EXPECT_EQ(m.currentStage, 3) << "stage 3 still has an open quest";
    level.StageFlow().questCheckPending = true;
    m.GetStage(3)->quests[1]->satisfied = true;
    m.UpdateTimers(kStep);
    EXPECT_EQ(m.currentStage, 4);
    EXPECT_EQ(LogCount("SURVEY: STAGE_2 = 0.6"), 1u) << "the completed stage's index - 1 and its time";
    EXPECT_FLOAT_EQ(m.stageStartTime, m.playTime);
    EXPECT_TRUE(level.StageFlow().stageCompletePending) << "the level's stage-complete sequence";
    EXPECT_FALSE(level.StageFlow().questCheckPending);
    // Stage 4 has no quest: it is left on the next step.
    m.UpdateTimers(kStep);
    EXPECT_EQ(m.currentStage, 5);
    EXPECT_EQ(LogCount("SURVEY: STAGE_3 = 0.1"), 1u);
    // The last stage done: the index stays and the story is over.
    m.GetStage(5)->quests[0]->satisfied = true;
    m.UpdateTimers(kStep);
    m.UpdateTimers(kStep);
    EXPECT_EQ(m.currentStage, 5);
    EXPECT_EQ(LogCount("SURVEY: STAGE_4"), 0u);
    EXPECT_TRUE(level.finalCutRunning) << "the story's end arms the final cut";
    // Past the end nothing is updated.
    m.currentStage = 6;
    const float played = m.playTime;
    m.UpdateTimers(kStep);
    EXPECT_EQ(m.playTime, played);
}

TEST_F(QuestManager, AMilestoneLearnsOfThePoolQuestsDoneBeforeItsStageWasCurrent)
{
    LoadWith([](CHotelQuestManager& m) {
        // Two pool quests of a later chapter, done while the first chapter is current: one is
        // awaited by its key, the other by its id.
        const ref_ptr<CHotelManyToOneQuest> byKey = Met(16230);
        byKey->triggerKey = 16314;
        const ref_ptr<CHotelManyToOneQuest> byId = Met(16231);
        m.AddStage(MakeStage({byKey, byId}));
        m.AddStage(MakeStage({Waiting(1)}));
        const ref_ptr<CHotelManyToOneQuest> milestone = Make<CHotelManyToOneQuest>(16216);
        milestone->AddTriggerKey(16314);
        milestone->AddQuestKey(16231);
        m.AddStage(MakeStage({milestone}));
        m.AddStage(MakeStage({Waiting(3)}));
    });
    CHotelQuestManager& m = Quests();
    ASSERT_EQ(m.currentStage, 1);
    for (int32_t i = 0; i < 3; ++i)
        m.UpdateTimers(kStep);
    ASSERT_TRUE(m.GetFirstStage()->quests[0]->solved && m.GetFirstStage()->quests[1]->solved);
    EXPECT_EQ(m.currentStage, 1);
    // The first chapter ends: the milestone's stage is current and finds its keys already fired.
    m.GetStage(1)->quests[0]->satisfied = true;
    m.UpdateTimers(kStep);
    ASSERT_EQ(m.currentStage, 2);
    EXPECT_TRUE(m.GetStage(2)->quests[0]->satisfied);
    m.UpdateTimers(kStep);
    EXPECT_TRUE(m.GetStage(2)->quests[0]->solved);
    EXPECT_EQ(m.currentStage, 3) << "the story goes on past the milestone";
}

TEST_F(QuestManager, ARepeatableQuestCompletesOnceForItsConditionAndKeepsItsStageOpen)
{
    LoadWith([](CHotelQuestManager& m) {
        m.AddStage(MakeStage({Waiting(1)}));
        // Held in the inventory: met by an event, never reset by one.
        const ref_ptr<CHotelItemInInventory> again = Make<CHotelItemInInventory>(2404, 1002);
        again->satisfied = true;
        again->repeatable = true;
        m.AddStage(MakeStage({again}));
        m.AddStage(MakeStage({Waiting(3)}));
    });
    CHotelQuestManager& m = Quests();
    for (int32_t i = 0; i < 3; ++i)
        m.UpdateTimers(kStep);
    const QuestRef again = m.GetStage(1)->quests[0];
    EXPECT_FALSE(again->solved);
    EXPECT_FALSE(again->satisfied) << "the spent condition is cleared";
    EXPECT_EQ(LogCount("SURVEY: QUEST_2404"), 1u) << "not once per step";
    EXPECT_EQ(m.currentStage, 1);
    again->satisfied = true;
    m.UpdateTimers(kStep);
    EXPECT_EQ(LogCount("SURVEY: QUEST_2404"), 2u) << "met again, completed again";
}

TEST_F(QuestManager, ACompletionFiresItsKeyAcrossTheLevelAndReachesTheQuestsWaitingForIt)
{
    CHotelLevel& level = LoadWith([](CHotelQuestManager& m) {
        const ref_ptr<CHotelManyToOneQuest> fires = Met(202);
        fires->triggerKey = kLampKey;
        fires->lowNeedUnitIndex = 1;
        fires->followUpObjectId = kLampId;
        const ref_ptr<CHotelManyToOneQuest> byQuest = Make<CHotelManyToOneQuest>(210);
        byQuest->AddQuestKey(202);
        const ref_ptr<CHotelManyToOneQuest> byKey = Make<CHotelManyToOneQuest>(211);
        byKey->AddTriggerKey(kLampKey);
        const ref_ptr<CHotelManyToOneQuest> other = Make<CHotelManyToOneQuest>(212);
        other->AddQuestKey(203);
        // The waiting quests stand before the one they wait for, so they are passed in this step.
        m.AddStage(MakeStage({byQuest, byKey, other, fires}));
        m.AddStage(MakeStage({Waiting(201)}));
    });
    CHotelQuestManager& m = Quests();
    const CGamePlaceObject* lamp = Get(kLampId);
    ASSERT_TRUE(lamp);
    EXPECT_FALSE(lamp->IsOn());
    EXPECT_FALSE(level.Needs().IsStartLowNeedApplied(1));
    m.UpdateTimers(kStep);
    EXPECT_TRUE(lamp->IsOn()) << "the lamp's key was fired";
    EXPECT_TRUE(level.Needs().IsStartLowNeedApplied(1));
    EXPECT_EQ(level.StageFlow().pendingObjectUse, kLampId) << "the follow-up object for the level's next step";
    const std::vector<QuestRef>& pool = m.GetFirstStage()->quests;
    EXPECT_TRUE(pool[0]->satisfied && pool[1]->satisfied);
    EXPECT_FALSE(pool[0]->solved) << "they complete on a later step";
    EXPECT_FALSE(pool[2]->satisfied);
    m.UpdateTimers(kStep);
    EXPECT_TRUE(pool[0]->solved && pool[1]->solved);

    // A completion without id and key reaches no other quest.
    const ref_ptr<CHotelManyToOneQuest> anyKey = Make<CHotelManyToOneQuest>(213);
    anyKey->AddQuestKey(-1);
    m.GetFirstStage()->AddQuest(anyKey);
    m.CompleteQuest(Make<CHotelManyToOneQuest>(-1), CHotelTriggerContext());
    EXPECT_FALSE(anyKey->satisfied);
    EXPECT_EQ(anyKey->questKeys, (std::vector<int32_t>{-1}));
}

TEST_F(QuestManager, TheGoalListHoldsTheLinesOfThePoolsChapterAndTheCurrentStage)
{
    StartWithTexts({{"GOAL_FIND_KEY", "Find the key."},
                    {"GOAL_OPEN_DOOR", "Open the door."},
                    {"GOAL_LATER", "Later."},
                    {"GOAL_AGAIN", "Again."},
                    {"GOAL_EMPTY", ""}});
    LoadWith([](CHotelQuestManager& m) {
        const auto named = [](int32_t id, const char* name, int32_t chapter) {
            const ref_ptr<CHotelManyToOneQuest> quest = Waiting(id);
            quest->SetTextKeys(name, false);
            quest->chapter = chapter;
            return quest;
        };
        const ref_ptr<CHotelManyToOneQuest> find = named(1, "FIND_KEY", 1);
        find->AddGoalItem(1002);
        find->AddGoalItemAlt(1003);
        find->AddGoalItem(1004);
        const ref_ptr<CHotelManyToOneQuest> again = named(2, "AGAIN", 1);
        again->repeatable = true;
        m.AddStage(MakeStage({find, named(3, "LATER", 2), again, named(4, "EMPTY", 1), named(5, "MISSING", 1)}));
        m.AddStage(MakeStage({Waiting(6)}));
        const ref_ptr<CHotelManyToOneQuest> open = named(7, "OPEN_DOOR", -1);
        open->solved = true;
        m.AddStage(MakeStage({open}));
        m.currentStage = 2;
    });
    std::vector<CHotelQuestManager::GoalIds> ids;
    std::vector<bool> done;
    std::vector<Engine::CString> texts;
    Quests().GetStageTexts(ids, done, texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(std::string(texts[0].c_str()), "Find the key.");
    EXPECT_EQ(std::string(texts[1].c_str()), "Open the door.");
    EXPECT_EQ(done, (std::vector<bool>{false, true}));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], (CHotelQuestManager::GoalIds{{1002, true}, {1004, true}, {1003, false}}));
    EXPECT_TRUE(ids[1].empty());
}

// The lines a player reads as objectives: a row that only answers a wrong use ("the turntable
// is not on yet") is none, and rows of one goal (the same text) read as one line with the
// pictures of all: twin rows of one quest key (one puzzle opened from two objects) are done
// when either is; rows of several keys (two records to play) when every key is.
TEST_F(QuestManager, TheGoalListLeavesOutFailRowsAndShowsEachGoalOnce)
{
    StartWithTexts({{"GOAL_RECORD_1", "Play the records on the turntable."},
                    {"GOAL_RECORD_2", "Play the records on the turntable."},
                    {"GOAL_TURNTABLE_INACTIVE", "Turntable inactive."},
                    {"GOAL_LETTER", "Put the letter together."}});
    LoadWith([](CHotelQuestManager& m) {
        const auto use = [](int32_t id, const char* name, int32_t item, bool failOnly) {
            const ref_ptr<CHotelInventoryUseQuest> quest = Make<CHotelInventoryUseQuest>(id, 255, 0, 0, item, 2250);
            quest->SetTextKeys(name, false);
            quest->failOnly = failOnly;
            quest->AddGoalItem(item);
            return quest;
        };
        const ref_ptr<CHotelInventoryUseQuest> second = use(3, "RECORD_2", 2014, false);
        second->solved = true;
        const ref_ptr<CHotelInventoryUseQuest> twin = use(4, "LETTER", 1005, false);
        twin->solved = true;
        m.AddStage(MakeStage({use(1, "TURNTABLE_INACTIVE", 2013, true), use(2, "RECORD_1", 2013, false), second,
                              use(4, "LETTER", 1111, false), twin}));
        m.AddStage(MakeStage({Waiting(6)}));
        m.currentStage = 1;
    });
    std::vector<CHotelQuestManager::GoalIds> ids;
    std::vector<bool> done;
    std::vector<Engine::CString> texts;
    Quests().GetStageTexts(ids, done, texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(std::string(texts[0].c_str()), "Play the records on the turntable.");
    EXPECT_EQ(std::string(texts[1].c_str()), "Put the letter together.");
    EXPECT_EQ(done, (std::vector<bool>{false, true})) << "one record of two played; the letter done one way";
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], (CHotelQuestManager::GoalIds{{2013, true}, {2014, true}}));
    EXPECT_EQ(ids[1], (CHotelQuestManager::GoalIds{{1111, true}, {1005, true}}));

    // With the second record played too, the line is done.
    Quests().GetFirstStage()->quests[1]->solved = true;
    Quests().GetStageTexts(ids, done, texts);
    EXPECT_EQ(done, (std::vector<bool>{true, true}));
}

} // namespace ManagerTests

} // namespace QuestTest
