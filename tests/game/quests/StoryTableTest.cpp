// The story table: its stages and their sizes, the kinds and settings it builds, the milestone
// rows field by field, the quests that start solved or fail-only, a rebuild that a saved game
// reads into, the locale keys it requires, the item flags it takes from the level's objects,
// and the story maker that the program installs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/quests/StoryMaker.h"
#include "game/quests/Tutorial.h"
#include "game/quests/StoryTable.h"
#include "tests/game/quests/QuestFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace QuestTest {

namespace StoryTableTests {

using Engine::DynamicCast;
using TestSupport::kNoException;
using TestSupport::MessageOf;

// The keys the table looks up while it builds: the ten questions and the twelve help texts.
const std::vector<const char*> kRequiredKeys = {
    "ASK_QUEST_2_REMOVE_PAITING_FROM_WALL",
    "ASK_QUEST_4_TRIGGER_IN_BUDKA",
    "ASK_QUEST_13_BRAKE_GENERATOR_DOOR",
    "ASK_QUEST_15_OPEN_CONFERENCE_DOOR",
    "ASK_QUEST_9_OPEN_STIRALKA_3",
    "ASK_QUEST_10_GET_CROWBAR",
    "ASK_QUEST_11_OPEN_GARAGE_DOOR",
    "ASK_QUEST_12_MOVE_CUPBOARD",
    "ASK_QUEST_15_OPEN_SECURITY_LOCKER_5",
    "ASK_QUEST_15_OPEN_EXPO_WINDOW",
    "HINT_QUEST_9_OPEN_HIDDEN_HOLE_TRUE",
    "HINT_QUEST_4_TRANSFORMER_UNIT_TRUE",
    "HINT_QUEST_12_MOVE_CUPBOARD_TRUE",
    "HINT_QUEST_9_LOUNDRY_FLOOR_BUTTONS_TRUE",
    "HINT_QUEST_7_LIBRARY_STONE_HOLE_TRUE",
    "HINT_QUEST_2_REMOVE_PAITING_FROM_WALL_TRUE",
    "HINT_QUEST_3_NOTEBOOK_ON_SAFE_TRUE",
    "HINT_QUEST_2_VINIL_USE_ON_TURNTABLE_TRUE",
    "HINT_QUEST_2_SWITCH_INACTIVE_TV_ON_TRUE",
    "HINT_QUEST_3_BRAKE_KITCHEN_DOOR_TRUE",
    "HINT_QUEST_3_BRAKE_KITCHEN_DOOR_FALSE",
    "HINT_QUEST_11_OPEN_DOOR_TO_LEFT_WIND_TRUE",
};

// Goes through c_str() to get a std::string, which the maps can use as a key, streams can print
// and EXPECT_EQ compares by content.
std::string Str(const Engine::CString& text) { return std::string(text.c_str()); }

// Every quest of the manager in stage order.
std::vector<QuestRef> AllQuests(const CHotelQuestManager& m)
{
    // Stage 0, the large pool, comes first and the milestone stages follow in order. The entries
    // refer to the manager's own quests, so a change made through this list changes the manager.
    std::vector<QuestRef> all;
    for (const ref_ptr<CHotelStage>& stage : m.stages)
        all.insert(all.end(), stage->quests.begin(), stage->quests.end());
    return all;
}

// Writes {2302,2303} for two values and {} for none. The braces keep neighbouring lists apart
// where Describe prints several in a row: {}{1} and {1}{} stay different texts. Elements are read
// by index, which also works for std::vector<bool>, printed as 0 and 1.
template <class T>
std::string Join(const std::vector<T>& values)
{
    std::ostringstream out;
    out << '{';
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? "," : "") << values[i];
    out << '}';
    return out.str();
}

// Everything a quest was built with, the fields a saved game leaves alone included.
std::string Describe(const CHotelBaseQuest& q)
{
    // Two quests count as equal in the rebuild test when these texts match, so a field added to a
    // quest class goes unnoticed there until it is printed here. The text is meant for comparing
    // and for failure messages, not for parsing: the flags are run together without separators.
    std::ostringstream out;
    out << q.kind << ' ' << q.keyId << ' ' << Str(q.goalKey) << " units " << q.unitMask << " action " << q.actionFlags
        << '/' << q.actionArg << " ask " << Str(q.askKey) << " fail " << Str(q.failKey) << '/' << Str(q.failUnitKey)
        << '/' << Str(q.failCountKey) << '/' << Str(q.failRoomKey) << " flags " << q.solved << q.failOnly
        << q.specialFailText << q.repeatable << q.excludeFromObjectQuery << q.dogHint << q.satisfied << " need "
        << q.lowNeedUnitIndex << " follow " << q.followUpObjectId << " chapter " << q.chapter << " goals "
        << Join(q.goalItems) << Join(q.goalItemsAlt) << " trigger " << q.triggerKey << " video " << q.videoId
        << " room " << q.requiredRoom << " work " << q.workLevel << " sound " << q.hasCompleteSound
        << Str(q.completeSound);
    // The casts are independent tests, not an else chain, and choose by the object's class rather
    // than by its kind value. A quest gets the common text above plus the tail of whatever class
    // matches; one that matches none keeps the common text alone.
    if (const auto* use = DynamicCast<const CHotelInventoryUseQuest>(&q))
        out << " use " << use->itemId << " on " << use->targetId << ' ' << use->minCount << use->itemIsKey
            << use->itemIsCard << " result " << use->resultId << " place " << use->placeUnitOnComplete
            << use->placeUnitMask;
    if (const auto* many = DynamicCast<const CHotelManyToOneQuest>(&q))
        out << " keys " << Join(many->questKeys) << Join(many->triggerKeys) << Join(many->pickupKeys) << ' '
            << many->anyKeyClears << " object " << many->completionObjectId;
    if (const auto* combine = DynamicCast<const CHotelInventoryCombineQuest>(&q))
        out << " items " << Join(combine->items) << " result " << combine->resultId;
    // helpShown comes last and is the progress in this tail: the rebuild test sets it through
    // UpdateShow and expects it back after reading the record. The key lists tell which events
    // show the help and which ones end it.
    if (const auto* help = DynamicCast<const CHotelHelpQuest>(&q))
        out << " help " << help->helpUnitMask << Str(help->hintKey) << help->helpObjectSet << help->helpDelay << '/'
            << help->helpObjectId << ' ' << help->helpArg1 << help->helpArg2 << help->helpArg3
            << Join(help->showTriggerKeys) << Join(help->doneTriggerKeys) << Join(help->showQuestKeys)
            << Join(help->doneQuestKeys) << Join(help->showPickupKeys) << Join(help->donePickupKeys)
            << Join(help->extraIds) << help->helpShown;
    if (const auto* held = DynamicCast<const CHotelItemInInventory>(&q))
        out << " held " << held->itemId << '/' << held->minCount;
    // The states follow the order of triggerIds, so the second button set out of four prints as
    // {0,1,0,0}.
    if (const auto* buttons = DynamicCast<const CHotelMultiTriggerQuest>(&q))
        out << " buttons " << Join(buttons->triggerIds) << Join(buttons->triggerState) << buttons->keepTriggerState
            << " object " << buttons->completionObjectId;
    return out.str();
}

// Prints the current stage, then for each stage its own line followed by its quests. The manager's
// playTime is not part of the text, so two managers that differ only in it give equal texts; the
// rebuild test compares the written bytes as well.
std::string Describe(const CHotelQuestManager& m)
{
    std::ostringstream out;
    out << "current " << m.currentStage << '\n';
    for (const ref_ptr<CHotelStage>& stage : m.stages) {
        out << "stage " << stage->hintTime << ' ' << stage->isFinal << '\n';
        for (const QuestRef& quest : stage->quests)
            out << Describe(*quest) << '\n';
    }
    return out.str();
}

// Casts the quest found by key to the wanted class, so a quest of another class gives null and
// callers that expect a subclass check for that. The pointer is borrowed: it is good only while
// the manager's stage holds the quest. The quest is not const even though the manager is, which
// lets the rebuild test make progress through it.
template <class T = CHotelBaseQuest>
T* FindQuest(const CHotelQuestManager& m, int32_t keyId)
{
    return DynamicCast<T>(m.FindQuestByKey(keyId).Get());
}

// Prepares the locale so that the table can be built without the game's text files, and builds
// tables detached from any level. Most tests here read the result of Build(); the last two load a
// level instead, because they check what the level contributes.
class StoryTable : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        StartOnce();
        // The strings go into whichever locale is active now. The missing-key test relies on that:
        // it makes another locale active, where these entries are not found, and then returns to
        // this one.
        Engine::CLocaleManager::CLocale* locale = GetHotelLocale()->GetActiveLocale();
        // Each key serves as its own text, since the build only needs the key to be present.
        for (const char* key : kRequiredKeys)
            locale->AddString(key, key);
    }
    // A table built without a level.
    std::unique_ptr<CHotelQuestManager> Build() const
    {
        // With a null level there are no objects to take item properties from, so any itemIsKey
        // found in such a table was set by the row itself.
        auto m = std::make_unique<CHotelQuestManager>(nullptr);
        CreateLevelQuests(*m);
        return m;
    }

    // The program's maker; the fixture's tear-down uninstalls it.
    CHotelStoryMaker m_maker;
};

TEST_F(StoryTable, NineteenStagesWithTheirSizesAndHintTimesAndTheFirstChapterCurrent)
{
    const std::unique_ptr<CHotelQuestManager> m = Build();
    // Stage 0 is the pool and the other eighteen hold the milestones. The sizes add up to 273 + 22
    // = 295, which must also be StoryIds::kQuestCount, so adding a quest means changing the size
    // here, that constant and the counts in the next test.
    const std::vector<size_t> sizes = {273, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};
    // Whole numbers of this size are exact in a float, so the comparison below can be an exact
    // one.
    const std::vector<float> hintTimes = {180, 120, 120, 240, 240, 300, 300, 300, 300, 360,
                                          360, 420, 420, 420, 420, 420, 420, 420, 420};
    // An assertion rather than an expectation, because the loop indexes m->stages by the length of
    // the expected list and would run past the end of a shorter table.
    ASSERT_EQ(m->stages.size(), 19u);
    for (size_t s = 0; s < sizes.size(); ++s) {
        EXPECT_EQ(m->stages[s]->quests.size(), sizes[s]) << "stage " << s;
        EXPECT_EQ(m->stages[s]->hintTime, hintTimes[s]) << "stage " << s;
        // The last stage is included: no stage of the story is marked final.
        EXPECT_FALSE(m->stages[s]->isFinal) << "stage " << s;
    }
    EXPECT_EQ(m->currentStage, 1);
    EXPECT_EQ(AllQuests(*m).size(), size_t(StoryIds::kQuestCount));
}

TEST_F(StoryTable, KindsAndSettingsAddUpToTheStorysCounts)
{
    const std::unique_ptr<CHotelQuestManager> m = Build();
    // The [] operator starts a missing entry at 0. These maps therefore hold just the values that
    // occur, and an unexpected kind or mask shows up as an additional entry.
    std::map<int32_t, int> kinds, units, useFlags, workLevels;
    // Adding false still creates the entry, so every name used below is in the map even if its
    // total is 0. A new counter needs its own entry in the expected map, with 0 if nothing
    // matches.
    std::map<std::string, int> counts;
    std::map<std::string, int> soundNames;
    for (const QuestRef& q : AllQuests(*m)) {
        ++kinds[q->kind];
        ++units[q->unitMask];
        if (q->kind == HotelQuests::kKindInventoryUse || q->kind == HotelQuests::kKindInventoryCombine)
            ++useFlags[q->actionFlags];
        if (q->kind == HotelQuests::kKindInventoryUse)
            ++workLevels[q->workLevel];
        counts["failOnly"] += q->failOnly;
        // Counted beside the plain failOnly total: both are expected to be 112, which proves that
        // all fail-only quests are inventory-use quests.
        counts["failOnly use"] += q->failOnly && q->kind == HotelQuests::kKindInventoryUse;
        counts["excludeFromObjectQuery"] += q->excludeFromObjectQuery;
        counts["specialFailText"] += q->specialFailText;
        counts["solved"] += q->solved;
        counts["ask"] += !q->askKey.IsEmpty();
        counts["repeatable"] += q->repeatable;
        counts["requiredRoom"] += q->requiredRoom != -1;
        counts["dogHint"] += q->dogHint;
        counts["triggerKey"] += q->triggerKey != -1;
        counts["completeSound"] += q->hasCompleteSound;
        if (q->hasCompleteSound)
            ++soundNames[Str(q->completeSound)];
    }
    // The counts add up to 295, the whole table. Kind 1 is the inventory-use quest and kind 3 the
    // combination, so the action flags below cover 255 + 10 = 265 quests and the work levels 255.
    EXPECT_EQ(kinds, (std::map<int32_t, int>{{1, 255}, {2, 12}, {3, 10}, {4, 12}, {5, 3}, {7, 3}}));
    EXPECT_EQ(counts, (std::map<std::string, int>{{"failOnly", 112}, {"failOnly use", 112},
                                                  {"excludeFromObjectQuery", 10}, {"specialFailText", 1},
                                                  {"solved", 1}, {"ask", 10}, {"repeatable", 6},
                                                  {"requiredRoom", 5}, {"dogHint", 100}, {"triggerKey", 112},
                                                  {"completeSound", 36}}));
    EXPECT_EQ(units, (std::map<int32_t, int>{{1, 25}, {2, 16}, {255, 254}}));
    // The values are bit flags, but no quest combines two: 212 + 38 + 10 + 5 = 265. The ten quests
    // with value 2 are as many as the ten questions counted above.
    EXPECT_EQ(useFlags, (std::map<int32_t, int>{{0, 212}, {1, 38}, {2, 10}, {4, 5}}));
    EXPECT_EQ(workLevels, (std::map<int32_t, int>{{0, 2}, {1, 16}, {2, 221}, {3, 16}}));
    // The numbers add up to the 36 quests with a completion sound, so a renamed sound changes two
    // entries here while completeSound stays the same.
    EXPECT_EQ(soundNames, (std::map<std::string, int>{{"door-key", 17},
                                                      {"tricky-device", 3},
                                                      {"mechanic-door-open", 2},
                                                      {"switch", 3},
                                                      {"floor-lom", 2},
                                                      {"broken-glass", 1},
                                                      {"use-blow-lamp", 1},
                                                      {"gate-open", 1},
                                                      {"library-bookshelf", 1},
                                                      {"dynamit", 1},
                                                      {"zippo", 1},
                                                      {"steel-shelf", 1},
                                                      {"weak-door-broken", 1},
                                                      {"generator-on", 1}}));
}

TEST_F(StoryTable, EveryRowHasItsChapterEveryCodeNamesAMiniGameAndTheHelpQuestsClose)
{
    const std::unique_ptr<CHotelQuestManager> m = Build();
    // Stage 0 is the pool. Only its rows carry a chapter; the milestones in the later stages keep
    // -1, which the first loop checks.
    const std::vector<QuestRef>& pool = m->stages[0]->quests;
    for (size_t s = 1; s < m->stages.size(); ++s)
        for (const QuestRef& q : m->stages[s]->quests)
            EXPECT_EQ(q->chapter, -1) << Describe(*q);
    for (const QuestRef& q : pool) {
        EXPECT_GE(q->chapter, 0) << Describe(*q);
        EXPECT_LE(q->chapter, 17) << Describe(*q);
        // Reads as "the mini-game flag implies a valid code". Without the flag the argument is not
        // looked at.
        EXPECT_TRUE(!(q->actionFlags & HotelQuests::kActionMiniGame) || HotelQuests::IsValidMiniGameCode(q->actionArg))
            << Describe(*q);
        // A question is asked exactly where the quest has the asking action.
        EXPECT_EQ((q->actionFlags & HotelQuests::kActionAsk) != 0, !q->askKey.IsEmpty()) << Describe(*q);
        // A fail-only quest never completes, so it fires nothing.
        EXPECT_TRUE(!q->failOnly || q->triggerKey == -1) << Describe(*q);
    }
    // The twelve help quests are the pool's last rows; none has an id.
    for (size_t i = 0; i < pool.size(); ++i) {
        const bool help = pool[i]->kind == HotelQuests::kKindHelp;
        // Compares two truths, so it fails both for a help quest placed too early and for another
        // kind among the last twelve. With 273 rows the help quests are at indexes 261 to 272. The
        // rebuild test depends on this order when it takes the pool's last quest as a help quest.
        EXPECT_EQ(help, i >= pool.size() - 12) << i;
        if (help) {
            const auto* h = DynamicCast<CHotelHelpQuest>(pool[i].Get());
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->keyId, -1);
            EXPECT_EQ(h->chapter, 17);
            EXPECT_EQ(h->showTriggerKeys.size(), 1u);
            EXPECT_EQ(h->doneTriggerKeys.size(), 1u);
            EXPECT_TRUE(h->helpObjectSet);
        }
    }
}

TEST_F(StoryTable, ThePoolStartsWithTheCarsSearchAndHoldsTheChestsSpecialQuests)
{
    const std::unique_ptr<CHotelQuestManager> m = Build();
    // Searching the car comes first: target 101 is searched with item 0, bare hands, and the goal
    // names item 1, the item that milestone 201 then uses on target 1101.
    const auto* first = DynamicCast<CHotelInventoryUseQuest>(m->stages[0]->quests.front().Get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->keyId, 202);
    EXPECT_EQ(first->unitMask, 1);
    EXPECT_EQ(first->itemId, 0);
    EXPECT_EQ(first->targetId, 101);
    EXPECT_EQ(first->workLevel, 0);
    EXPECT_EQ(first->triggerKey, 303);
    EXPECT_EQ(first->chapter, 0);
    EXPECT_EQ(first->goalItemsAlt, std::vector<int32_t>{1});
    EXPECT_TRUE(first->goalItems.empty());
    EXPECT_EQ(Str(first->failKey), "FAIL_QUEST_0_SEARCH_KEY_IN_CAR");
    EXPECT_EQ(Str(first->failUnitKey), "FAIL_UNIT_QUEST_0_SEARCH_KEY_IN_CAR");

    // 2404 is the one quest counted as solved in a fresh table. It is also fail-only, so its
    // solved state comes from the build and not from play.
    const CHotelBaseQuest* empty = FindQuest(*m, 2404);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->solved && empty->failOnly);
    EXPECT_TRUE(m->stages[0]->IsQuestSolved(2404));
    const CHotelBaseQuest* tryOpen = FindQuest(*m, 2403);
    ASSERT_NE(tryOpen, nullptr);
    EXPECT_FALSE(tryOpen->solved);
    EXPECT_TRUE(tryOpen->failOnly && tryOpen->specialFailText);
    // The counting text of 2403 reads the chest quest's open keys.
    const auto* chest = FindQuest<CHotelManyToOneQuest>(*m, 2401);
    ASSERT_NE(chest, nullptr);
    // These are the keys still open in a fresh table. The rebuild test removes 2302 and expects
    // 2303 and 2304 to be left.
    EXPECT_EQ(chest->triggerKeys, (std::vector<int32_t>{2302, 2303, 2304}));
    EXPECT_EQ(chest->completionObjectId, 2101);
    // The three rows of the director's door show a key whatever the item says.
    for (int32_t id : {7203, 7211, 7212}) {
        // This table has no level, so no item could have supplied the property; itemIsKey must
        // come from the rows themselves.
        const auto* use = FindQuest<CHotelInventoryUseQuest>(*m, id);
        ASSERT_NE(use, nullptr) << id;
        EXPECT_TRUE(use->itemIsKey) << id;
    }
}

// One milestone row as the story gives it.
struct SMilestone
{
    // Index into the manager's stages. Rows of one stage must stand in the order in which the
    // table adds its quests, because the test pairs them by position.
    size_t stage;
    int32_t kind;
    int32_t key;
    // The name without prefix. The test puts GOAL_, FAIL_ and, where ask is set, ASK_ in front to
    // get the expected text keys.
    const char* name;
    int32_t units;
    int32_t flags;
    int32_t arg;
    // Compared for inventory-use and held-item quests; the other classes have no such field and
    // their rows carry 0. The target is compared for inventory-use quests alone.
    int32_t item;
    int32_t target;
    int32_t trigger;
    int32_t work;
    bool dogHint;
    bool ask;
    std::vector<int32_t> goal;
    std::vector<int32_t> goalAlt;
    // An empty string means that the quest has no completion sound, and the test derives the
    // expected hasCompleteSound from it.
    const char* sound;
    // Many-to-one: quest keys then trigger keys; combine: the items in ascending order.
    std::vector<int32_t> lists = {};
    int32_t lowNeed = -1;
    // Compared for combinations alone; the default stands in the other rows.
    int32_t result = 0;
};

TEST_F(StoryTable, TheMilestoneRowsAreBuiltFieldByField)
{
    // Rows leave out trailing members that keep their defaults. In 17201 the same five items
    // appear twice in different orders: goal follows the story's order, starting with 16007, while
    // lists is ascending, starting with 15003, because the quest keeps its items sorted.
    const std::vector<SMilestone> rows = {
        {1, 1, 201, "QUEST_0_OPEN_STOROJKA_DOOR", 255, 0, 0, 1, 1101, -1, 2, false, false, {}, {1}, "door-key"},
        {2, 1, 1205, "QUEST_1_PICKUP_SALT", 255, 0, 0, 0, 1112, 1305, 2, true, false, {1001}, {}, ""},
        {2, 1, 1202, "QUEST_1_USE_SALT_ON_SNOW", 255, 0, 0, 1001, 1103, -1, 3, true, false, {}, {1001}, ""},
        {2, 5, 1206, "QUEST_1_PICKUP_HOTEL_KEY", 255, 0, 0, 1002, 0, -1, 2, true, false, {1002}, {}, ""},
        {2, 1, 1203, "QUEST_1_OPEN_HOTEL_DOOR", 255, 0, 0, 1002, 1104, -1, 1, true, false, {}, {1002}, "door-key"},
        {3, 2, 2415, "QUEST_2_BOTH_PLATES_INSERT", 255, 0, -1, 0, 0, 2315, 2, false, false, {2003}, {}, "", {2412}, 2},
        {4, 1, 3204, "QUEST_3_NOTEBOOK_ON_SAFE", 1, 1, 513, 3001, 2104, 3304, 2, true, false, {3001}, {}, ""},
        {5, 1, 4206, "QUEST_4_TRIGGER_IN_BUDKA", 1, 2, 0, 0, 4108, 4306, 3, true, true, {}, {}, "switch"},
        {6, 5, 5208, "QUEST_5_DINAMIT_PICKUP", 255, 0, 0, 5004, 0, -1, 2, false, false, {5003, 5002, 5001}, {}, ""},
        {7, 1, 6204, "QUEST_6_INSERT_GEAR_1", 2, 0, 0, 6004, 3133, 6304, 3, true, false, {6004}, {}, "mechanic-door-open"},
        {8, 1, 7206, "QUEST_7_OPEN_DOOR_TO_RIRECTOR", 255, 0, 0, 7007, 7102, 7306, 1, true, false, {7007}, {}, "door-key"},
        {9, 1, 8202, "QUEST_8_OPEN_DOOR_TO_LOUNDRY", 255, 0, 0, 8002, 8102, 8302, 1, true, false, {7003, 6002, 8001}, {}, ""},
        {10, 1, 9214, "QUEST_9_OPEN_PERSONAL_LOUNGE", 255, 0, 0, 9002, 9129, 9304, 2, true, false, {9002}, {}, ""},
        {11, 1, 10207, "QUEST_10_OPEN_HQ", 255, 0, 0, 10006, 10110, 10307, 1, true, false, {10006}, {}, "door-key"},
        {12, 1, 11210, "QUEST_11_OPEN_GARAGE_LOCK", 255, 0, 0, 11002, 11108, 11308, 2, true, false, {11002}, {}, ""},
        {13, 1, 11203, "QUEST_11_OPEN_WAREHOUSE_DOOR", 255, 0, 0, 11005, 3137, 11304, 2, true, false, {11005}, {}, "door-key"},
        {14, 1, 13202, "QUEST_13_BRAKE_GENERATOR_DOOR", 2, 2, 0, 0, 13102, 13301, 3, true, true, {}, {}, "weak-door-broken"},
        {15, 1, 14203, "QUEST_14_FULL_GENERATOR", 255, 0, 0, 14002, 14104, 14303, 2, true, false, {14001, 13002, 14002}, {}, ""},
        {15, 1, 14204, "QUEST_14_REPAIR_GENERATOR", 1, 1, 2305, 0, 14105, 14304, 2, true, false, {}, {}, "generator-on"},
        {16, 1, 15203, "QUEST_15_OPEN_CONFERENCE_WINDOW", 255, 0, 0, 15004, 15123, 15304, 2, true, false, {15004}, {}, ""},
        {17, 2, 16216, "QUEST_16_DEVICE_3_ON", 255, 0, -1, 0, 0, 16313, 2, true, false, {16016, 16017, 16018, 16019, 16006, 16005}, {}, "tricky-device", {16319, 16320, 16314, 16315}},
        {18, 3, 17201, "QUEST_17_COMBINE_RADIO", 255, 0, 0, 0, 0, -1, 2, true, false, {16007, 16011, 16010, 15003, 15005}, {}, "", {15003, 15005, 16007, 16010, 16011}, -1, 17001},
    };
    const std::unique_ptr<CHotelQuestManager> m = Build();
    std::map<size_t, size_t> nextInStage;
    for (const SMilestone& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes the next unused position of the stage, starting at 0. The four rows of stage 2 get
        // 0 to 3 in turn, so 1205 is matched with the first quest and 1206 with the third.
        const size_t index = nextInStage[row.stage]++;
        // Stops the test before a surplus row would index past the stage's quests.
        ASSERT_LT(index, m->stages[row.stage]->quests.size());
        const CHotelBaseQuest& q = *m->stages[row.stage]->quests[index];
        EXPECT_EQ(q.kind, row.kind);
        EXPECT_EQ(q.keyId, row.key);
        EXPECT_EQ(Str(q.goalKey), std::string("GOAL_") + row.name);
        EXPECT_EQ(Str(q.failKey), std::string("FAIL_") + row.name);
        EXPECT_EQ(q.unitMask, row.units);
        EXPECT_EQ(q.actionFlags, row.flags);
        EXPECT_EQ(q.actionArg, row.arg);
        EXPECT_EQ(q.triggerKey, row.trigger);
        EXPECT_EQ(q.workLevel, row.work);
        EXPECT_EQ(q.dogHint, row.dogHint);
        EXPECT_EQ(Str(q.askKey), row.ask ? std::string("ASK_") + row.name : std::string());
        EXPECT_EQ(q.goalItems, row.goal);
        EXPECT_EQ(q.goalItemsAlt, row.goalAlt);
        EXPECT_EQ(q.hasCompleteSound, *row.sound != 0);
        EXPECT_EQ(Str(q.completeSound), row.sound);
        EXPECT_EQ(q.lowNeedUnitIndex, row.lowNeed);
        EXPECT_EQ(q.chapter, -1);
        EXPECT_FALSE(q.failOnly || q.solved || q.repeatable);
        EXPECT_EQ(q.requiredRoom, -1);
        EXPECT_EQ(q.videoId, -1);
        // Fields that belong to one class are compared in that class's branch. A milestone of a
        // class without a branch reaches ADD_FAILURE, so it cannot pass with its own fields
        // unread.
        if (const auto* use = DynamicCast<const CHotelInventoryUseQuest>(&q)) {
            EXPECT_EQ(use->itemId, row.item);
            EXPECT_EQ(use->targetId, row.target);
        } else if (const auto* held = DynamicCast<const CHotelItemInInventory>(&q)) {
            EXPECT_EQ(held->itemId, row.item);
        } else if (const auto* many = DynamicCast<const CHotelManyToOneQuest>(&q)) {
            // Joins the two lists in a fixed order without sorting, so the row must name quest
            // keys before trigger keys and each group in build order. 2415 waits for quest 2412,
            // and 16216 for four triggers.
            std::vector<int32_t> keys = many->questKeys;
            keys.insert(keys.end(), many->triggerKeys.begin(), many->triggerKeys.end());
            EXPECT_EQ(keys, row.lists);
            EXPECT_TRUE(many->pickupKeys.empty());
        } else if (const auto* combine = DynamicCast<const CHotelInventoryCombineQuest>(&q)) {
            EXPECT_EQ(combine->items, row.lists);
            EXPECT_EQ(combine->resultId, row.result);
        } else {
            ADD_FAILURE() << "unexpected kind " << q.kind;
        }
    }
    for (size_t s = 1; s < m->stages.size(); ++s)
        EXPECT_EQ(nextInStage[s], m->stages[s]->quests.size()) << "stage " << s;
}

TEST_F(StoryTable, ASecondBuildIsEqualAndReadsTheRecordsWrittenAfterTheFirst)
{
    const std::unique_ptr<CHotelQuestManager> first = Build();
    // Taken before any progress is made, since the lines below change the first manager in place
    // and the untouched text is needed again at the end.
    const std::string fresh = Describe(*first);
    EXPECT_EQ(Describe(*Build()), fresh);

    // Progress in the first build: a quest done, a chest key used, a sword in place, a help
    // shown, a later stage current.
    FindQuest(*first, 202)->solved = true;
    // The three arguments stand for a quest, a trigger and a pickup, with -1 for the ones that did
    // not happen. Here trigger 2302 is struck off the chest quest's list.
    FindQuest<CHotelManyToOneQuest>(*first, 2401)->RemoveKey(-1, 2302, -1);
    // 15117 is the second of the quest's four triggers, as the expected state {false, true, false,
    // false} shows.
    FindQuest<CHotelMultiTriggerQuest>(*first, 15209)->SetTrigger(15117, true, nullptr);
    auto* help = DynamicCast<CHotelHelpQuest>(first->stages[0]->quests.back().Get());
    ASSERT_NE(help, nullptr);
    // Trigger 11304 is the one that milestone 11203 fires, and it brings up the last help quest of
    // the pool.
    help->UpdateShow(-1, 11304, -1);
    first->currentStage = 3;
    first->playTime = 75.5f;
    // Written after all the changes, so the record holds every piece of progress made above.
    const std::vector<uint8_t> saved = Written([&](::CArchive& a) { first->Serialize(a); });

    // The record is read into a complete fresh table, because it does not carry everything a quest
    // is built with. The new build supplies the rows and the record the progress.
    const std::unique_ptr<CHotelQuestManager> second = Build();
    ReadBack(saved, [&](::CArchive& a) { second->Serialize(a); });
    // Writing the loaded manager again must give the same bytes. This also covers what the record
    // holds beyond the described text.
    EXPECT_EQ(Written([&](::CArchive& a) { second->Serialize(a); }), saved);
    EXPECT_EQ(Describe(*second), Describe(*first));
    // Guards the comparison above: if the progress did not show in the text at all, both managers
    // would match without proving that anything was loaded.
    EXPECT_NE(Describe(*second), fresh);
    EXPECT_EQ(second->currentStage, 3);
    EXPECT_TRUE(FindQuest(*second, 202)->solved);
    EXPECT_EQ(FindQuest<CHotelManyToOneQuest>(*second, 2401)->triggerKeys, (std::vector<int32_t>{2303, 2304}));
    EXPECT_EQ(FindQuest<CHotelMultiTriggerQuest>(*second, 15209)->triggerState,
              (std::vector<bool>{false, true, false, false}));
    EXPECT_TRUE(DynamicCast<CHotelHelpQuest>(second->stages[0]->quests.back().Get())->helpShown);
}

TEST_F(StoryTable, AMissingQuestionOrHelpTextStopsTheBuildNamingTheKey)
{
    Engine::CLocaleManager* locales = GetHotelLocale();
    // Copied as a string so that the fixture's locale can be made active again by name after each
    // attempt.
    const std::string previous = Str(locales->GetActiveLocale()->GetName());
    int made = 0;
    for (const char* missing :
         {"ASK_QUEST_2_REMOVE_PAITING_FROM_WALL", "ASK_QUEST_15_OPEN_EXPO_WINDOW", "HINT_QUEST_12_MOVE_CUPBOARD_TRUE"}) {
        SCOPED_TRACE(missing);
        // A locale with every key the table needs but one.
        const std::string name = "STORY_TEST_" + std::to_string(made++);
        auto locale = std::make_unique<Engine::CLocaleManager::CLocale>(Engine::CString(name.c_str()));
        for (const char* key : kRequiredKeys)
            if (std::string(key) != missing)
                locale->AddString(key, key);
        // Ownership passes to the locale manager here, so the locale is filled before this line
        // and reached through its name afterwards.
        locales->AddLocale(std::move(locale));
        locales->SetActiveLocale(name.c_str());
        // A new manager for each attempt, as the build stops partway and may leave some of its
        // quests behind.
        CHotelQuestManager m(nullptr);
        const std::string message = MessageOf([&] { CreateLevelQuests(m); });
        // Restored before the result is checked, so that the next round and the final build start
        // from the fixture's locale.
        locales->SetActiveLocale(previous.c_str());
        EXPECT_EQ(message, "\"" + std::string(missing) + "\" not found in locale");
    }
    // With every key the build goes through.
    CHotelQuestManager m(nullptr);
    // The fixture's locale is active again and has all 22 keys, which shows that the failures
    // above came from the one missing key.
    EXPECT_EQ(MessageOf([&] { CreateLevelQuests(m); }), kNoException);
}

TEST_F(StoryTable, TheItemFlagsComeFromTheLevelsItemsAndFailOnlyRowsTakeNone)
{
    // The silver plate is marked a key, the magnetic card a card; the hotel key is neither.
    Load(
        [&] {
            // The items are placed by the first function and the table is built by the second,
            // because the build reads the Key and Card properties from the objects of the level.
            auto* plate = Add("HotelObjects::CInventoryItem", "silver-plate", 2004, 150, 130, 20, 20);
            m_builder->Bool(plate, "Key", true);
            auto* card = Add("HotelObjects::CInventoryItem", "magnetic-card", 8002, 160, 130, 20, 20);
            m_builder->Bool(card, "Card", true);
            Add("HotelObjects::CInventoryItem", "hotel-key", 1002, 170, 130, 20, 20);
        },
        [](CHotelQuestManager& m) { CreateLevelQuests(m); });
    const CHotelQuestManager& m = Quests();
    struct SCase
    {
        // A row is picked by quest key and target together, so the case names one exact row even
        // where a key alone would not.
        int32_t key;
        int32_t target;
        bool isKey;
        bool isCard;
    };
    // The 2434 row stays without flags because it is fail-only. For 1202 the level has no item
    // 1001, and 1205 uses item 0; both must build with the flags off rather than stop.
    for (const SCase& c : {SCase{2412, 2114, true, false},   // silver plate in its slot
                           SCase{2434, 2113, false, false},  // fail-only: the flags stay off
                           SCase{8202, 8102, false, true},   // the card on the laundry door
                           SCase{1203, 1104, false, false},  // an item without either property
                           SCase{1202, 1103, false, false},  // an item the level does not hold
                           SCase{1205, 1112, false, false}}) // bare hands
    {
        SCOPED_TRACE(c.key);
        const CHotelInventoryUseQuest* found = nullptr;
        for (const QuestRef& q : AllQuests(m))
            if (const auto* use = DynamicCast<CHotelInventoryUseQuest>(q.Get()))
                if (use->keyId == c.key && use->targetId == c.target)
                    found = use;
        // Also catches a case whose key and target no longer belong to any row, before the pointer
        // is used.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->itemIsKey, c.isKey);
        EXPECT_EQ(found->itemIsCard, c.isCard);
    }
    // The manager answers by target and not by item: 2114 takes the plate marked as a key, 8102
    // the item marked as a card.
    EXPECT_TRUE(m.IsKeyTarget(2114));
    EXPECT_TRUE(m.IsCardTarget(8102));
}

TEST_F(StoryTable, TheProgramsStoryMakerFillsEveryLevelWithTheStoryAndTheTutorial)
{
    StartOnce();
    // Must come before the lobby is loaded, since the level gets its quest manager and tutorial
    // from the installed maker while it loads.
    InstallStoryMaker(&m_maker);
    Builder();
    CHotelLevel& level = LoadLobby();
    // The level hands out its manager through a more general type, and the cast gives null if
    // another class was created.
    auto* quests = dynamic_cast<CHotelQuestManager*>(level.GetQuestManager());
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(quests->stages.size(), 19u);
    EXPECT_EQ(quests->currentStage, 1);
    // Unlike the tables from Build(), this one belongs to a level and must point back to it.
    EXPECT_EQ(quests->level, &level);
    // The tutorial with its script's steps.
    auto* tutorial = dynamic_cast<CHotelTutorial*>(level.GetTutorial());
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->steps.size(), 170u);
    EXPECT_EQ(tutorial->level, &level);
    // The log is checked as well, so that a refusal to create the tutorial cannot go unnoticed.
    EXPECT_EQ(LogCount("CHotelLevel::CreateTutorial(...) : REFUSED : the tutorial is not available"), 0u);
}

} // namespace StoryTableTests

} // namespace QuestTest
