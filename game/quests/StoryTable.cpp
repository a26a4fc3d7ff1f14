// The story table's builder, its stages and their milestone rows. The pool's rows are in
// StoryPoolEarly.cpp and StoryPoolLate.cpp.
#include "game/quests/StoryTable.h"

#include <array>

#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryTableRows.h"
#include "game/level/GameObject.h"

using Engine::CString;
using Engine::ref_ptr;

namespace StoryTable {

namespace {

// The help values every help quest hands to the units' help display.
constexpr int32_t kHelpArg1 = 0;
constexpr int32_t kHelpArg2 = 8;
constexpr int32_t kHelpArg3 = 20;

// Seconds without progress before the dog's hint, per stage.
constexpr std::array<float, StoryIds::kStageCount> kStageHintTimes = {
    180, 120, 120, 240, 240, 300, 300, 300, 300, 360, 360, 420, 420, 420, 420, 420, 420, 420, 420};

// A level object that is neither gone nor being destroyed.
bool IsStoryObjectAlive(const HotelObjects::IGameObject* object)
{
    // The null test comes first because the count is read through the pointer. The count must lie
    // strictly between 0 and kDyingCount: 1 passes, while 0 and kDyingCount itself are both
    // refused.
    return object && object->GetRefCount() > 0 && object->GetRefCount() < Engine::CReferenced::kDyingCount;
}

// The settings every kind shares.
void ApplyCommon(CHotelBaseQuest& quest, int32_t trigger, bool dogHint, int32_t chapter, const Ids& goal,
                 const Ids& goalAlt, const char* sound)
{
    // Callers run this after their own settings and before AddQuest. A kind without one of these
    // values passes a neutral one, as Held does with -1 for the trigger and Buttons with an empty
    // goalAlt.
    quest.triggerKey = trigger;
    quest.dogHint = dogHint;
    quest.chapter = chapter;
    for (int32_t id : goal)
        quest.AddGoalItem(id);
    for (int32_t id : goalAlt)
        quest.AddGoalItemAlt(id);
    // A null sound means the row names none. The quest then keeps whatever completion sound it was
    // constructed with, and no CString is made from a null pointer.
    if (sound)
        quest.SetCompleteSound(CString(sound));
}

} // namespace

// Has to run before any row method, since they all add their quest to m_stage. Calling it twice
// without EndStage between drops the builder's hold on the first stage, which then never reaches
// the manager.
void CStoryBuilder::BeginStage(float hintTime)
{
    m_stage = ref_ptr<CHotelStage>(new CHotelStage);
    m_stage->hintTime = hintTime;
}

void CStoryBuilder::EndStage()
{
    m_manager.AddStage(m_stage);
    // Letting go of the stage here keeps later rows out of one the manager already has. The next
    // row needs a new BeginStage first.
    m_stage = ref_ptr<CHotelStage>();
}

// Turns one row into a use quest in the open stage. Two sources feed the cursor flags: the item
// object found in the level, then the row's own itemIsKey on top. The other fields are copied
// straight across, so a field the row leaves out arrives with the row type's default.
void CStoryBuilder::Use(const SUseRow& row)
{
    ref_ptr<CHotelInventoryUseQuest> quest(
        new CHotelInventoryUseQuest(row.key, row.units, row.arg, row.flags, row.item, row.target));
    // The used item's own properties say whether the cursor shows a key or a card on the
    // target. A fail-only row never completes and takes nothing from the item.
    if (!row.failOnly && row.item != 0 && m_manager.level) {
        // The lookup happens once, while the table is built, so the level's objects have to exist
        // by then. If the item is not found or is dying, both flags keep their constructed values
        // and the row is still added.
        const ref_ptr<HotelObjects::IGameObject> item = m_manager.level->Objects().GetObjectById(row.item);
        if (IsStoryObjectAlive(item.Get())) {
            quest->itemIsKey = item->key != 0;
            quest->itemIsCard = item->card != 0;
        }
    }
    // A row with ask set needs its question text in the active locale, otherwise the whole build
    // throws. The other kinds that call this pass false and so ask nothing.
    quest->SetTextKeys(CString(row.name), row.ask);
    quest->failOnly = row.failOnly;
    quest->specialFailText = row.specialFailText;
    quest->solved = row.solved;
    quest->excludeFromObjectQuery = row.excludeFromObjectQuery;
    quest->repeatable = row.repeatable;
    quest->workLevel = row.work;
    quest->requiredRoom = row.room;
    quest->videoId = row.video;
    quest->resultId = row.result;
    quest->followUpObjectId = row.followUp;
    quest->lowNeedUnitIndex = row.lowNeed;
    quest->placeUnitOnComplete = row.placeUnit;
    quest->placeUnitMask = row.placeMask;
    // The row can only switch the flag on: false leaves what the item object gave. This sits
    // outside the lookup, so it also works for fail-only rows and for items the level does not
    // hold.
    if (row.itemIsKey)
        quest->itemIsKey = true;
    ApplyCommon(*quest, row.trigger, row.dogHint, row.chapter, row.goal, row.goalAlt, row.sound);
    m_stage->AddQuest(quest);
}

// The three key lists stay separate on the quest, so an id has to go in the right one: questKeys
// takes quest ids such as 2412, triggerKeys takes trigger ids such as 16319.
void CStoryBuilder::ManyToOne(const SManyToOneRow& row)
{
    ref_ptr<CHotelManyToOneQuest> quest(new CHotelManyToOneQuest(row.key));
    quest->SetTextKeys(CString(row.name), false);
    quest->anyKeyClears = row.anyKeyClears;
    quest->completionObjectId = row.completionObject;
    quest->lowNeedUnitIndex = row.lowNeed;
    for (int32_t id : row.questKeys)
        quest->AddQuestKey(id);
    for (int32_t id : row.triggerKeys)
        quest->AddTriggerKey(id);
    for (int32_t id : row.pickupKeys)
        quest->AddPickupKey(id);
    ApplyCommon(*quest, row.trigger, row.dogHint, row.chapter, row.goal, row.goalAlt, row.sound);
    m_stage->AddQuest(quest);
}

void CStoryBuilder::Combine(const SCombineRow& row)
{
    ref_ptr<CHotelInventoryCombineQuest> quest(new CHotelInventoryCombineQuest(row.key, row.arg, row.flags));
    quest->SetTextKeys(CString(row.name), false);
    quest->resultId = row.result;
    quest->videoId = row.video;
    for (int32_t id : row.items)
        quest->AddItem(id);
    ApplyCommon(*quest, row.trigger, row.dogHint, row.chapter, row.goal, row.goalAlt, row.sound);
    m_stage->AddQuest(quest);
}

void CStoryBuilder::Help(const SHelpRow& row)
{
    // The constructor throws when the hint text is missing from the locale.
    ref_ptr<CHotelHelpQuest> quest(
        new CHotelHelpQuest(row.units, CString(row.hintKey), kHelpArg1, kHelpArg2, kHelpArg3, HotelQuests::kNoId));
    // Only the chapter is set here because help rows skip ApplyCommon: they get no goal items,
    // completion sound, dog hint or trigger key of their own from the table.
    quest->chapter = row.chapter;
    quest->SetHelpObject(row.delay, row.object);
    // The flag tells the two triggers apart: true marks the one that shows the help, false the one
    // that ends it. Swapping them would reverse the help's start and end.
    quest->AddTriggerKey(row.show, true);
    quest->AddTriggerKey(row.done, false);
    m_stage->AddQuest(quest);
}

void CStoryBuilder::Held(const SHeldRow& row)
{
    ref_ptr<CHotelItemInInventory> quest(new CHotelItemInInventory(row.key, row.item));
    quest->SetTextKeys(CString(row.name), false);
    quest->videoId = row.video;
    ApplyCommon(*quest, -1, row.dogHint, row.chapter, row.goal, row.goalAlt, row.sound);
    m_stage->AddQuest(quest);
}

void CStoryBuilder::Buttons(const SButtonsRow& row)
{
    ref_ptr<CHotelMultiTriggerQuest> quest(new CHotelMultiTriggerQuest(row.key));
    quest->SetTextKeys(CString(row.name), false);
    quest->keepTriggerState = row.keepTriggerState;
    quest->completionObjectId = row.completionObject;
    for (int32_t id : row.triggerIds)
        quest->AddTrigger(id);
    ApplyCommon(*quest, row.trigger, row.dogHint, row.chapter, row.goal, {}, row.sound);
    m_stage->AddQuest(quest);
}

// ---- The milestones: the rows whose completion ends a chapter ----

void AddMilestoneStage(CStoryBuilder& b, int32_t stage)
{
    // Each stage from 1 to 18 needs its own case, since an unmatched number falls to default and
    // leaves the stage empty. The number inside a quest name is no guide to the stage: stage 2
    // holds QUEST_1 rows, and stage 13 holds a QUEST_11 row.
    switch (stage) {
    case 1:
        b.Use({.key = StoryIds::kQuestOpenStorojkaDoor, .name = "QUEST_0_OPEN_STOROJKA_DOOR", .item = 1, .target = 1101, .goalAlt = {1}, .sound = "door-key"});
        break;
    case 2:
        // The four rows are linked by item ids. Item 1001 is this row's goal and is then used on
        // 1103; item 1002 is the held row's goal and is then used on 1104. Changing an id means
        // changing it in both rows of its pair.
        b.Use({.key = 1205, .name = "QUEST_1_PICKUP_SALT", .target = 1112, .trigger = 1305, .dogHint = true, .goal = {1001}});
        b.Use({.key = StoryIds::kQuestUseSaltOnSnow, .name = "QUEST_1_USE_SALT_ON_SNOW", .item = 1001, .target = 1103, .work = 3, .dogHint = true, .goalAlt = {1001}});
        b.Held({.key = 1206, .name = "QUEST_1_PICKUP_HOTEL_KEY", .item = 1002, .dogHint = true, .goal = {1002}});
        b.Use({.key = StoryIds::kQuestOpenHotelDoor, .name = "QUEST_1_OPEN_HOTEL_DOOR", .item = 1002, .target = 1104, .work = 1, .dogHint = true, .goalAlt = {1002}, .sound = "door-key"});
        break;
    case 3:
        b.ManyToOne({.key = StoryIds::kQuestBothPlatesInsert, .name = "QUEST_2_BOTH_PLATES_INSERT", .trigger = 2315, .lowNeed = 2, .questKeys = {2412}, .goal = {2003}});
        break;
    case 4:
        b.Use({.key = StoryIds::kQuestNotebookOnSafe, .name = "QUEST_3_NOTEBOOK_ON_SAFE", .units = 1, .flags = kMiniGame, .arg = 513, .item = 3001, .target = 2104, .trigger = 3304, .dogHint = true, .goal = {3001}});
        break;
    case 5:
        b.Use({.key = 4206, .name = "QUEST_4_TRIGGER_IN_BUDKA", .units = 1, .flags = kAsk, .target = 4108, .ask = true, .work = 3, .trigger = 4306, .dogHint = true, .sound = "switch"});
        break;
    case 6:
        // The goal ids need not include the item waited for: this quest watches for 5004 but lists
        // 5003, 5002 and 5001.
        b.Held({.key = 5208, .name = "QUEST_5_DINAMIT_PICKUP", .item = 5004, .goal = {5003, 5002, 5001}});
        break;
    case 7:
        b.Use({.key = StoryIds::kQuestInsertGearOne, .name = "QUEST_6_INSERT_GEAR_1", .units = 2, .item = 6004, .target = 3133, .work = 3, .trigger = 6304, .dogHint = true, .goal = {6004}, .sound = "mechanic-door-open"});
        break;
    case 8:
        b.Use({.key = 7206, .name = "QUEST_7_OPEN_DOOR_TO_RIRECTOR", .item = 7007, .target = 7102, .work = 1, .trigger = 7306, .dogHint = true, .goal = {7007}, .sound = "door-key"});
        break;
    case 9:
        b.Use({.key = 8202, .name = "QUEST_8_OPEN_DOOR_TO_LOUNDRY", .item = 8002, .target = 8102, .work = 1, .trigger = 8302, .dogHint = true, .goal = {7003, 6002, 8001}});
        break;
    case 10:
        b.Use({.key = 9214, .name = "QUEST_9_OPEN_PERSONAL_LOUNGE", .item = 9002, .target = 9129, .trigger = 9304, .dogHint = true, .goal = {9002}});
        break;
    case 11:
        b.Use({.key = 10207, .name = "QUEST_10_OPEN_HQ", .item = 10006, .target = 10110, .work = 1, .trigger = 10307, .dogHint = true, .goal = {10006}, .sound = "door-key"});
        break;
    case 12:
        b.Use({.key = 11210, .name = "QUEST_11_OPEN_GARAGE_LOCK", .item = 11002, .target = 11108, .trigger = 11308, .dogHint = true, .goal = {11002}});
        break;
    case 13:
        b.Use({.key = 11203, .name = "QUEST_11_OPEN_WAREHOUSE_DOOR", .item = 11005, .target = 3137, .trigger = 11304, .dogHint = true, .goal = {11005}, .sound = "door-key"});
        break;
    case 14:
        b.Use({.key = StoryIds::kQuestBreakGeneratorDoor, .name = "QUEST_13_BRAKE_GENERATOR_DOOR", .units = 2, .flags = kAsk, .target = 13102, .ask = true, .work = 3, .trigger = 13301, .dogHint = true, .sound = "weak-door-broken"});
        break;
    case 15:
        b.Use({.key = 14203, .name = "QUEST_14_FULL_GENERATOR", .item = 14002, .target = 14104, .trigger = 14303, .dogHint = true, .goal = {14001, 13002, 14002}});
        b.Use({.key = 14204, .name = "QUEST_14_REPAIR_GENERATOR", .units = 1, .flags = kMiniGame, .arg = 2305, .target = 14105, .trigger = 14304, .dogHint = true, .sound = "generator-on"});
        break;
    case 16:
        b.Use({.key = 15203, .name = "QUEST_15_OPEN_CONFERENCE_WINDOW", .item = 15004, .target = 15123, .trigger = 15304, .dogHint = true, .goal = {15004}});
        break;
    case 17:
        b.ManyToOne({.key = 16216, .name = "QUEST_16_DEVICE_3_ON", .trigger = 16313, .dogHint = true, .triggerKeys = {16319, 16320, 16314, 16315}, .goal = {16016, 16017, 16018, 16019, 16006, 16005}, .sound = "tricky-device"});
        break;
    case 18:
        // The five ids appear twice because items feeds the combination and goal feeds the goal
        // list. Neither is derived from the other, so a changed ingredient has to be edited in
        // both.
        b.Combine({.key = 17201, .name = "QUEST_17_COMBINE_RADIO", .result = 17001, .dogHint = true, .items = {16007, 16011, 16010, 15003, 15005}, .goal = {16007, 16011, 16010, 15003, 15005}});
        break;
    default:
        break;
    }
}

} // namespace StoryTable

void CreateLevelQuests(CHotelQuestManager& manager)
{
    StoryTable::CStoryBuilder builder(manager);
    for (int32_t stage = 0; stage < StoryIds::kStageCount; ++stage) {
        // The stage number indexes the times directly: stage 0 gets 180, stage 3 gets 240 and
        // stage 18 gets 420. If kStageCount grows without a new entry, the array still compiles
        // and the added stage gets 0.
        builder.BeginStage(StoryTable::kStageHintTimes[static_cast<size_t>(stage)]);
        if (stage == 0) {
            // Both calls fill the same open stage, so early rows take the first positions and late
            // rows follow. Swapping the calls, or inserting a row in the early part, shifts the
            // quests behind it and breaks the match with existing saves.
            StoryTable::AddPoolRowsEarly(builder);
            StoryTable::AddPoolRowsLate(builder);
        } else {
            StoryTable::AddMilestoneStage(builder, stage);
        }
        builder.EndStage();
    }
    // Set last, once the stage it points at has been added. If a row throws, this line is not
    // reached, and the stages already ended remain in the manager.
    manager.currentStage = 1;
}
