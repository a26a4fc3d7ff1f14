// The quest base: its built state, the locale keys from a name, the failure texts with their
// statistics lines, the single allowed unit, and its saved record with the refusal of a record
// of another kind or of another quest.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace BaseQuestTests {

using TestSupport::MessageOf;

// Builds single quests by hand and checks their state, texts and saved bytes, with no level
// loaded. The tests share a locale that is filled before each of them and a bare quest manager,
// which supplies the play time and the stages to the fail-text calls. Those calls are checked on
// both sides: the text returned to the player and the statistics line written to the log. The
// record tests write one quest into a byte vector and read it into a second quest built
// separately, so the values found after reading come either from the record or from the second
// quest's own construction.
class QuestBase : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        // The first list gives keys with their texts; the second names keys the tests need to be
        // absent. Adding a text for either of those two would break the tests that expect the
        // failed lookup to throw.
        StartWithTexts({{"FAIL_QUEST_0_CAR_2", "The car is locked."},
                        {"FAIL_UNIT_QUEST_0_CAR_2", "Only the other one can reach it."},
                        {"ASK_QUEST_0_CAR_3", "Open the car?"},
                        {"FAIL_QUEST_2_OPEN_3_KEY_CHEST_2", "Two locks are still closed."}},
                       {"ASK_QUEST_0_CAR_4", "FAIL_QUEST_2_OPEN_3_KEY_CHEST_1"});
    }
    // Built without a level. Its play time stays at zero unless a test sets it, and the log lines
    // print that time.
    CHotelQuestManager m_manager{nullptr};
};

TEST_F(QuestBase, ABuiltQuestHasTheGeneralFailKeyAndNoOtherSettings)
{
    const ref_ptr<CHotelItemInInventory> quest = Make<CHotelItemInInventory>(1203, 1002);
    EXPECT_EQ(std::string(quest->failKey.c_str()), "QUEST_FAIL");
    for (const Engine::CString* key : {&quest->askKey, &quest->failUnitKey, &quest->failCountKey, &quest->failRoomKey,
                                       &quest->goalKey, &quest->completeSound})
        EXPECT_TRUE(key->IsEmpty());
    EXPECT_EQ(quest->workLevel, 2);
    EXPECT_TRUE(quest->goalItems.empty() && quest->goalItemsAlt.empty());
    // For these ids and indexes -1 stands for "not set"; 0 would be a usable value, for example
    // the first unit's index.
    for (int32_t value : {quest->triggerKey, quest->videoId, quest->requiredRoom, quest->chapter,
                          quest->lowNeedUnitIndex, quest->followUpObjectId})
        EXPECT_EQ(value, -1);
    EXPECT_FALSE(quest->solved || quest->satisfied || quest->failOnly || quest->repeatable || quest->dogHint);
    EXPECT_EQ(quest->kind, HotelQuests::kKindItemInInventory);
}

TEST_F(QuestBase, TextKeysComeFromTheNameAndOnlyTheAskKeyIsLookedUp)
{
    const ref_ptr<CHotelManyToOneQuest> quest = Make<CHotelManyToOneQuest>(203);
    // With false the ask key stays empty. The goal key is filled although the locale has no such
    // text, so a wrong name here goes unnoticed until the text is wanted.
    quest->SetTextKeys("QUEST_0_CAR_2", false);
    EXPECT_EQ(std::string(quest->failKey.c_str()), "FAIL_QUEST_0_CAR_2");
    EXPECT_EQ(std::string(quest->failUnitKey.c_str()), "FAIL_UNIT_QUEST_0_CAR_2");
    EXPECT_EQ(std::string(quest->goalKey.c_str()), "GOAL_QUEST_0_CAR_2");
    EXPECT_TRUE(quest->askKey.IsEmpty());

    quest->SetTextKeys("QUEST_0_CAR_3", true);
    EXPECT_EQ(std::string(quest->askKey.c_str()), "ASK_QUEST_0_CAR_3");
    // With true a missing ask text throws at once, while the quest is being set up.
    EXPECT_EQ(MessageOf([&] { quest->SetTextKeys("QUEST_0_CAR_4", true); }),
              "\"ASK_QUEST_0_CAR_4\" not found in locale");
}

TEST_F(QuestBase, FailTextsChooseTheReasonsKeyAndWriteOneStatisticsLine)
{
    // The statistics lines print one decimal, so 12.34 appears as 12.3.
    m_manager.playTime = 12.34f;
    const ref_ptr<CHotelInventoryUseQuest> quest = Make<CHotelInventoryUseQuest>(202, 1, 0, 0, 0, 101);
    quest->SetTextKeys("QUEST_0_CAR_2", false);
    struct SCase
    {
        // The reason picks the key: 1 the unit key, 2 the count key, 4 the room key, 0 the general
        // one.
        int32_t reason;
        const char* text;
        const char* line;
    } cases[] = {
        {1, "Only the other one can reach it.", "SURVEY: QUEST_202 FAIL_UNIT_QUEST_0_CAR_2 = 12.3"},
        // No count key: the general key answers, and its line names it (not an empty key).
        {2, "The car is locked.", "SURVEY: QUEST_202 FAIL_QUEST_0_CAR_2 = 12.3"},
        {0, "The car is locked.", "SURVEY: QUEST_202 FAIL_QUEST_0_CAR_2 = 12.3"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // The last two cases write the same line, so the growth is checked, not the total: the
        // third case starts from 1 and must end at 2.
        const size_t before = LogCount(c.line);
        EXPECT_EQ(std::string(quest->GetFailText(c.reason, m_manager).c_str()), c.text);
        EXPECT_EQ(LogCount(c.line), before + 1);
    }
    // A key the locale lacks is shown as the key; a quest without id writes one blank as its tag.
    const ref_ptr<CHotelHelpQuest> help = Make<CHotelHelpQuest>(255, "QUEST_FAIL", 0, 8, 20, -1);
    help->failRoomKey = "FAIL_ROOM_NOWHERE";
    EXPECT_EQ(std::string(help->GetFailText(4, m_manager).c_str()), "FAIL_ROOM_NOWHERE");
    EXPECT_EQ(LogCount("SURVEY: FAIL_ROOM_NOWHERE = 12.3"), 1u);
}

TEST_F(QuestBase, TheCountingFailTextCountsTheChestsOpenTriggerKeys)
{
    const ref_ptr<CHotelManyToOneQuest> chest = Make<CHotelManyToOneQuest>(2401);
    // The number of keys still open becomes the end of the text key: three at first, two after
    // 2303 is removed (..._CHEST_2), one after 2302 (..._CHEST_1).
    for (int32_t key : {2302, 2303, 2304})
        chest->AddTriggerKey(key);
    const ref_ptr<CHotelInventoryUseQuest> tryOpen = Make<CHotelInventoryUseQuest>(2403, 255, 0, 0, 0, 2101);
    tryOpen->specialFailText = true;
    // The fail text is asked of one quest but counts the keys of another, which it can reach only
    // through the manager, so both must stand in a stage first.
    m_manager.AddStage(MakeStage({tryOpen, chest}));
    chest->RemoveKey(-1, 2303, -1);
    EXPECT_EQ(std::string(tryOpen->GetFailText(0, m_manager).c_str()), "Two locks are still closed.");
    EXPECT_EQ(LogCount("SURVEY: QUEST_2403 FAIL_QUEST_2_OPEN_3_KEY_CHEST_2 = 0.0"), 1u);
    chest->RemoveKey(-1, 2302, -1);
    // One key is left, and the locale lacks the text for it. Unlike the room key above, which is
    // shown as it is, the counting key must exist or the call throws.
    EXPECT_EQ(MessageOf([&] { tryOpen->GetFailText(0, m_manager); }),
              "Engine::CLocaleManager::FindString(...) : FAILED: Can't find string for "
              "'FAIL_QUEST_2_OPEN_3_KEY_CHEST_1'");
}

TEST_F(QuestBase, TheSingleUnitIndexNamesOneOfTheTwoCharactersOnly)
{
    // Bits 0 and 1 are the two characters. Exactly one of them set gives its index; both (3, 255)
    // or neither (0) gives -1. Higher bits do not count: 5 is binary 101, bit 2 is ignored and the
    // answer is 0.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 1}, {3, -1}, {255, -1}, {0, -1}, {5, 0}};
    for (const auto& [mask, index] : cases) {
        const ref_ptr<CHotelInventoryUseQuest> quest = Make<CHotelInventoryUseQuest>(1, mask, 0, 0, 0, 0);
        EXPECT_EQ(quest->GetSingleUnitIndex(), index) << mask;
    }
}

TEST_F(QuestBase, TheRecordRestoresItsSixteenFieldsAndLeavesTheOthersAsBuilt)
{
    const ref_ptr<CHotelItemInInventory> saved = Make<CHotelItemInInventory>(1203, 1002);
    // The values differ from those of a newly built quest, so a field the record dropped would
    // show up after reading.
    saved->actionArg = 0x0103;
    saved->solved = true;
    saved->actionFlags = 5;
    saved->unitMask = 2;
    saved->askKey = "ASK_A";
    saved->failKey = "FAIL_A";
    saved->failUnitKey = "FAIL_UNIT_A";
    saved->failCountKey = "FAIL_COUNT_A";
    saved->goalKey = "GOAL_A";
    saved->triggerKey = 1305;
    saved->videoId = 7;
    saved->satisfied = true;
    saved->failOnly = true;
    saved->repeatable = true;
    saved->chapter = 4;
    saved->failRoomKey = "FAIL_ROOM_A";
    saved->AddGoalItem(1001);
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { saved->Serialize(ar, 0); });

    const ref_ptr<CHotelItemInInventory> read = Make<CHotelItemInInventory>(1203, 1002);
    // Neither the built default (-1) nor the saved quest's 4: finding 2 afterwards proves that
    // reading left the field alone.
    read->chapter = 2;
    ReadBack(bytes, [&](CArchive& ar) { EXPECT_TRUE(read->Serialize(ar, 0)); });
    EXPECT_EQ(read->actionArg, 0x0103);
    EXPECT_TRUE(read->solved && read->satisfied && read->failOnly && read->repeatable);
    EXPECT_EQ(read->actionFlags, 5);
    EXPECT_EQ(read->keyId, 1203);
    EXPECT_EQ(read->unitMask, 2);
    EXPECT_EQ(std::string(read->askKey.c_str()) + read->failKey.c_str() + read->failUnitKey.c_str() +
                  read->failCountKey.c_str() + read->goalKey.c_str(),
              "ASK_AFAIL_AFAIL_UNIT_AFAIL_COUNT_AGOAL_A");
    EXPECT_EQ(read->triggerKey, 1305);
    EXPECT_EQ(read->videoId, 7);
    EXPECT_EQ(read->chapter, 2) << "not in the record";
    EXPECT_TRUE(read->failRoomKey.IsEmpty()) << "not in the record";
    EXPECT_TRUE(read->goalItems.empty()) << "not in the record";
}

TEST_F(QuestBase, ARecordOfAnotherKindIsRefusedWhateverItsTail)
{
    // A many-to-one record (tag 2) read into a use quest (tag 1): the tag must not pick the tail.
    const ref_ptr<CHotelManyToOneQuest> other = Make<CHotelManyToOneQuest>(201);
    other->AddQuestKey(5);
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { other->Serialize(ar, 0); });
    // The id is the same as the saved quest's, so the kind alone can cause the refusal.
    const ref_ptr<CHotelInventoryUseQuest> use = Make<CHotelInventoryUseQuest>(201, 255, 0, 0, 1, 1101);
    EXPECT_EQ(MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { use->Serialize(ar, 0); }); }),
              "CHotelBaseQuest::Serialize(...) : FAILED : the saved quest 201 is of kind 2, the quest built in its "
              "place is of kind 1");
    // The refusal comes before the quest is changed: it keeps its kind and the item 1 it was built
    // with.
    EXPECT_EQ(use->kind, HotelQuests::kKindInventoryUse);
    EXPECT_EQ(use->itemId, 1);
}

TEST_F(QuestBase, ARecordOfAnotherQuestOfTheSameKindIsRefused)
{
    // A saved game of a story whose rows have moved: the record at this place belongs to
    // another quest, and reading it would give this quest that quest's id and state.
    const ref_ptr<CHotelItemInInventory> other = Make<CHotelItemInInventory>(1203, 1002);
    other->solved = true;
    const std::vector<uint8_t> bytes = Written([&](CArchive& ar) { other->Serialize(ar, 0); });
    // Same kind and same item as the saved quest, so the record's layout would fit; the differing
    // id is what gives it away.
    const ref_ptr<CHotelItemInInventory> built = Make<CHotelItemInInventory>(5219, 1002);
    EXPECT_EQ(MessageOf([&] { ReadBack(bytes, [&](CArchive& ar) { built->Serialize(ar, 0); }); }),
              "CHotelBaseQuest::Serialize(...) : FAILED : the saved game was written by another story: its quest "
              "1203 stands where this story has quest 5219");
    EXPECT_EQ(built->keyId, 5219);
}

} // namespace BaseQuestTests

} // namespace QuestTest
