// The use of an item (or bare hands) on an object, judged against the open use quests, the
// deferred completions after a question or a mini-game, and the pointer input's questions
// about objects and items.
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"

using Engine::CString;
using namespace HotelQuests;

namespace {

// A use quest that the scan considered: where it is, whether it passed and why it failed.
struct SUseRecord
{
    // The counted reference keeps the quest alive until its failure text has been taken.
    Engine::ref_ptr<CHotelInventoryUseQuest> quest;
    bool passed = false;
    int32_t reason = CHotelBaseQuest::kReasonWrongUse;
};

CString UseFailText() { return QuestLocaleTextOrKey(CString(kDefaultFailKey)); }

} // namespace

// Scans stages and quests in order and stops at the first open quest that passes Test and is not
// fail-only. That quest either hands its action to the caller or, with apply set, is completed at
// once. Near misses and fail-only matches are recorded on the way and consulted when no quest
// succeeds. On a false return actionFlags, actionArg, questIndex, inCurrentStage, questKeyId and
// position keep what the caller put there, and even a success leaves actionFlags and actionArg
// alone when no action is left.
bool CHotelQuestManager::OnItemApplied(int32_t unitId, int32_t unitRoomId, int32_t itemId, int32_t itemQuantity,
                                       int32_t targetId, int32_t& actionFlags, int32_t& actionArg,
                                       int32_t& questIndex, bool& inCurrentStage, bool apply, bool& targetsObject,
                                       int32_t& questKeyId, CHotelUseResult& result, SQuestPosition* position)
{
    // The general failure text and no effect, until a quest answers.
    result.text = UseFailText();
    result.workLevel = 0;
    result.objectId = 0;
    result.itemId = 0;
    targetsObject = false;
    // Unit 50003 is the third unit and gets 1 << 2, which is 4. An id outside the 31 usable bits
    // gets 0, which overlaps no unit mask, so Test refuses it for every quest.
    const int32_t unitBit = (unitId - kFirstUnitId) >= 0 && (unitId - kFirstUnitId) < 31 ? 1 << (unitId - kFirstUnitId)
                                                                                         : 0;
    // Every open use quest of every stage is tested with this use; those that name the target
    // are kept to answer a failure.
    std::vector<SUseRecord> records;
    // The loops count by index because the place found is reported to the caller.
    for (size_t s = 0; s < stages.size(); ++s) {
        const ref_ptr<CHotelStage> stage = stages[s];
        for (size_t i = 0; i < stage->quests.size(); ++i) {
            auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(stage->quests[i].Get());
            // A solved quest leaves the scan, but a fail-only one stays in it even when solved, so
            // it can go on answering wrong uses.
            if (!use || (use->solved && !use->failOnly))
                continue;
            // Test sets this flag but does not clear it, so it must start false for each quest.
            // Shared over the loop, one hit would make all later quests look like near misses.
            bool targetsThis = false;
            int32_t reason = CHotelBaseQuest::kReasonNone;
            const bool passed = use->Test(unitBit, unitRoomId, itemId, itemQuantity, targetId, targetsThis, reason);
            if (passed && !use->failOnly) {
                // 7. Success.
                CHotelInventoryUseQuest& q = *use;
                // The work level is reported for an accepted use even when the completion has to
                // wait.
                result.workLevel = q.workLevel;
                int32_t flags = q.actionFlags;
                if ((flags & kActionMiniGame) && !IsValidMiniGameCode(q.actionArg)) {
                    // A code that names no mini-game: the use goes on without it.
                    CLog::Get().WriteLine("CHotelQuestManager::OnItemApplied(...) : quest %d names the unknown "
                                          "mini-game code %d, the use goes on without it",
                                          q.keyId, q.actionArg);
                    // Just this bit goes. If it was the sole one, flags becomes 0 and the quest
                    // takes the immediate branch below; if kActionAsk is set too, the question is
                    // still asked.
                    flags &= ~kActionMiniGame;
                }
                // With an action left the quest stays open, whatever apply says. The deferred
                // completions further down finish it later, finding it again by its place and key.
                if (flags != 0) {
                    actionFlags = flags;
                    actionArg = q.actionArg;
                    if (flags & kActionAsk) {
                        result.text = QuestLocaleTextOrKey(q.askKey);
                        // Without a level, or when the unit is not found, the question still
                        // reaches the caller through result.text.
                        if (const ref_ptr<HotelObjects::CHotelUnit> unit =
                                level ? level->Units().FindUnit(unitId) : ref_ptr<HotelObjects::CHotelUnit>())
                            unit->Balloon().questionText = result.text;
                    }
                } else {
                    // Filled in for a mere probe as well, so a caller that passes apply as false
                    // still learns the object.
                    result.objectId = q.targetId;
                    if (apply) {
                        CHotelTriggerContext context;
                        // A resultId of 0 means there is no separate result object: target 40 with
                        // result 0 gives 40, with result 55 it gives 55.
                        context.objectId = q.resultId != 0 ? q.resultId : q.targetId;
                        context.itemId = result.itemId;
                        CompleteQuest(QuestRef(use), context);
                    }
                }
                questIndex = static_cast<int32_t>(i);
                inCurrentStage = static_cast<int32_t>(s) == currentStage;
                questKeyId = q.keyId;
                // questIndex and inCurrentStage cannot tell which of the other stages holds the
                // quest. The position can, and its key lets a later call notice that the place now
                // holds another quest.
                if (position)
                    *position = SQuestPosition{static_cast<int32_t>(s), static_cast<int32_t>(i), q.keyId};
                return true;
            }
            // Only a fail-only quest gets here with passed set. Test gave it kReasonNone, which is
            // replaced because the record is used to pick a failure text.
            if (passed) {
                records.push_back({ref_ptr<CHotelInventoryUseQuest>(use), true,
                                   reason == CHotelBaseQuest::kReasonNone ? CHotelBaseQuest::kReasonWrongUse : reason});
            } else if (targetsThis) {
                // A quest for this object that refused the use. Quests for other objects are
                // dropped, so they cannot answer.
                records.push_back({ref_ptr<CHotelInventoryUseQuest>(use), false, reason});
            }
        }
    }
    // No quest names the target: the use is no quest's business.
    if (records.empty())
        return false;
    targetsObject = true;
    // A probe ends here: the caller learns that the object matters to a quest, but no failure is
    // reported and the text stays the general one.
    if (!apply)
        return false;
    // 9. The quest that answers.
    const SUseRecord* chosen = nullptr;
    // The answer is chosen in three steps: a fail-only quest that matches exactly, then a quest
    // that wants this item, then the first record. With failed records for items 5 and 7, using
    // item 7 picks the second; a fail-only match anywhere in the list would beat both.
    for (const SUseRecord& record : records)
        if (!chosen && record.passed)
            chosen = &record;
    // Such a quest has both the right object and the right item, so its reason is the room, the
    // unit or the count, which tells the player more than a wrong item would.
    for (const SUseRecord& record : records)
        if (!chosen && record.quest->itemId == itemId)
            chosen = &record;
    // The list is not empty at this point, so front() is valid.
    if (!chosen)
        chosen = &records.front();
    // The failure is reported and its text is the chosen quest's.
    QuestLevel::OnQuestFailed(level, *chosen->quest);
    result.text = chosen->quest->GetFailText(chosen->reason, *this);
    return false;
}

bool CHotelQuestManager::OnItemApplied(const SItemUse& use, SItemUseAnswer& answer, CHotelUseResult& result)
{
    SQuestPosition position;
    const bool accepted =
        OnItemApplied(use.unitId, use.unitRoomId, use.itemId, use.itemQuantity, use.targetId, answer.actionFlags,
                      answer.actionArg, answer.questIndex, answer.inCurrentStage, use.apply, answer.targetsObject,
                      answer.questKeyId, result, &position);
    // When the use is refused the position keeps its defaults, so this overwrites any stage index
    // the answer held before.
    answer.questStageIndex = position.stageIndex;
    return accepted;
}

// The asked flag decides which action bit the quest must carry, so it has to match the action that
// was started.
void CHotelQuestManager::CompleteDeferredQuestAt(int32_t stageIndex, int32_t index, int32_t keyId, bool asked,
                                                 int32_t& targetId, int32_t& itemId)
{
    const SQuestPosition position{stageIndex, index, keyId};
    if (asked)
        CompleteAskedQuestAt(position, targetId, itemId);
    else
        CompleteMiniGameQuestAt(position, targetId, itemId);
}

// ---- Deferred completions ----

CHotelQuestManager::QuestRef CHotelQuestManager::QuestAtPosition(const SQuestPosition& position) const
{
    // A place is remembered while a question or a mini-game runs, and the list may differ
    // afterwards. The stage, the index range and finally the key are checked, and any mismatch
    // gives an empty reference instead of another quest.
    const ref_ptr<CHotelStage> stage = GetStage(position.stageIndex);
    if (!stage || position.index < 0 || static_cast<size_t>(position.index) >= stage->quests.size())
        return {};
    const QuestRef& quest = stage->quests[static_cast<size_t>(position.index)];
    return quest->keyId == position.keyId ? quest : QuestRef();
}

void CHotelQuestManager::CompleteDeferredQuest(const SQuestPosition& position, int32_t actionBit, bool afterMiniGame,
                                               const char* operation, int32_t& targetId, int32_t& itemId)
{
    // Cleared first, so a refused completion reports 0 for both ids.
    targetId = 0;
    itemId = 0;
    const QuestRef quest = QuestAtPosition(position);
    // Checking the action bit stops the end of a mini-game from completing a quest that waits for
    // a question, and the reverse.
    if (!quest || !quest->IsOpen() || !(quest->actionFlags & actionBit)) {
        CLog::Get().WriteLine("CHotelQuestManager::%s(...) : no open quest %d waits at place %d of stage %d, nothing "
                              "is completed",
                              operation, position.keyId, position.index, position.stageIndex);
        return;
    }
    // Quests of other kinds can be completed here too; they report 0 for target and item.
    const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get());
    const int32_t questTarget = use ? use->targetId : 0;
    const int32_t questItem = use ? use->itemId : 0;
    CHotelTriggerContext context;
    // After a question the context keeps its defaults. Only a mini-game passes on the object and
    // the item.
    if (afterMiniGame) {
        context.objectId = use && use->resultId != 0 ? use->resultId : questTarget;
        context.itemId = questItem;
        context.afterMiniGame = true;
    }
    CompleteQuest(quest, context);
    // These ids were copied before CompleteQuest ran, so the answer does not depend on what
    // completion does to the quest.
    targetId = questTarget;
    itemId = questItem;
}

void CHotelQuestManager::CompleteMiniGameQuestAt(const SQuestPosition& position, int32_t& targetId, int32_t& itemId)
{
    CompleteDeferredQuest(position, kActionMiniGame, true, "CompleteMiniGameQuestAt", targetId, itemId);
}

void CHotelQuestManager::CompleteAskedQuestAt(const SQuestPosition& position, int32_t& targetId, int32_t& itemId)
{
    CompleteDeferredQuest(position, kActionAsk, false, "CompleteAskedQuestAt", targetId, itemId);
}

// A place outside the stage counts as not repeatable.
bool CHotelQuestManager::IsQuestRepeatableAt(int32_t index, bool inCurrentStage) const
{
    const ref_ptr<CHotelStage> stage = GetStage(StageOfPlace(inCurrentStage));
    if (!stage || index < 0 || static_cast<size_t>(index) >= stage->quests.size())
        return false;
    return stage->quests[static_cast<size_t>(index)]->repeatable;
}

void CHotelQuestManager::CompleteQuestAt(int32_t index, bool inCurrentStage)
{
    // Called right after the use that accepted the quest, so the place is still current.
    const ref_ptr<CHotelStage> stage = GetStage(StageOfPlace(inCurrentStage));
    if (!stage || index < 0 || static_cast<size_t>(index) >= stage->quests.size())
        return;
    // This is a counted copy, not a reference into the list, so the quest stays valid if
    // completing it changes the list.
    const QuestRef quest = stage->quests[static_cast<size_t>(index)];
    // A quest that is already closed is passed over silently. The empty context means its triggers
    // get no object or item from here.
    if (quest->IsOpen())
        CompleteQuest(quest, CHotelTriggerContext());
}

// ---- Queries of the pointer input ----

bool CHotelQuestManager::IsItemInOpenQuest(int32_t id, bool includeFailOnly, bool byItem, bool byTarget) const
{
    // Answers from the quest data alone: room, unit and count are not looked at, so true does not
    // promise that a use would succeed.
    for (const ref_ptr<CHotelStage>& stage : stages) {
        for (const QuestRef& quest : stage->quests) {
            if (quest->solved && !quest->failOnly)
                continue;
            // Fail-only quests, solved or not, count when the caller asks for them.
            if (quest->failOnly && !includeFailOnly)
                continue;
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get())) {
                if (!use->excludeFromObjectQuery && ((byTarget && use->targetId == id) || (byItem && use->itemId == id)))
                    return true;
            } else if (const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get())) {
                // A combination has no target, so byItem, byTarget and excludeFromObjectQuery play
                // no part here.
                if (combine->HasItem(id))
                    return true;
            }
        }
    }
    return false;
}

// Both ids must belong to the same quest, unlike in IsItemInOpenQuest, where one match is enough.
// excludeFromObjectQuery is not consulted.
bool CHotelQuestManager::HasUseQuestForPair(int32_t itemId, int32_t targetId, bool includeFailOnly) const
{
    for (const ref_ptr<CHotelStage>& stage : stages) {
        for (const QuestRef& quest : stage->quests) {
            const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get());
            if (!use || (use->solved && !use->failOnly) || (use->failOnly && !includeFailOnly))
                continue;
            if (use->itemId == itemId && use->targetId == targetId)
                return true;
        }
    }
    return false;
}

// Solved quests count as well, so an object stays a key target after its quest is done.
// IsCardTarget and IsMiniGameTarget work the same way.
bool CHotelQuestManager::IsKeyTarget(int32_t targetId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                if (use->itemIsKey && use->targetId == targetId)
                    return true;
    return false;
}

bool CHotelQuestManager::IsCardTarget(int32_t targetId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                if (use->itemIsCard && use->targetId == targetId)
                    return true;
    return false;
}

// Item 0 stands for bare hands. The action bit alone decides and the code is not validated, so
// FindActionArgForTarget can still answer -1 for the same object.
bool CHotelQuestManager::IsMiniGameTarget(int32_t targetId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                if (use->itemId == 0 && use->targetId == targetId && (use->actionFlags & kActionMiniGame))
                    return true;
    return false;
}

// The first quest with a non-zero argument that matches the target or the trigger key decides,
// whether solved or not. -1 means there is no mini-game to start.
int32_t CHotelQuestManager::FindActionArgForTarget(int32_t targetId, int32_t triggerKey) const
{
    for (const ref_ptr<CHotelStage>& stage : stages) {
        for (const QuestRef& quest : stage->quests) {
            const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get());
            if (!use || use->actionArg == 0)
                continue;
            // Either match is enough. The kNoId test keeps a caller without a trigger key from
            // matching quests that have none either.
            if (use->targetId != targetId && (triggerKey == kNoId || use->triggerKey != triggerKey))
                continue;
            if (!IsValidMiniGameCode(use->actionArg)) {
                CLog::Get().WriteLine("CHotelQuestManager::FindActionArgForTarget(%d, %d) : quest %d names the "
                                      "unknown mini-game code %d, no mini-game is started",
                                      targetId, triggerKey, use->keyId, use->actionArg);
                // An unknown code ends the search; later quests for the same target are not tried.
                return -1;
            }
            return use->actionArg;
        }
    }
    return -1;
}
