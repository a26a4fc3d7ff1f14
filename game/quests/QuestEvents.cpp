// The events the quests hear besides item use: quest completions and fired keys, pick-ups,
// combinations, inventory counts and buttons; and the automatic completion the level runs while
// its quest check is pending.
#include <algorithm>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"
#include "game/level/ButtonObjects.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/WorldConstants.h"

using Engine::CString;
using HotelObjects::IGameObject;
using namespace HotelQuests;

namespace {

// The count must be at least 1 and below kDyingCount, so an object already marked as dying is
// treated like a null one.
bool IsEventObjectAlive(const IGameObject* object) { return object && object->GetRefCount() > 0 && object->GetRefCount() < Engine::CReferenced::kDyingCount; }

bool IsEventObjectBlocked(const IGameObject& object) { return !object.IsHoverable(); }

} // namespace

// ---- Keys of completions, triggers and pick-ups ----

void CHotelQuestManager::RemoveManyToOneKeys(int32_t questKey, int32_t triggerKey, int32_t pickupKey)
{
    for (const ref_ptr<CHotelStage>& stage : CurrentThenPool())
        for (const QuestRef& quest : stage->quests)
            if (auto* manyToOne = Engine::DynamicCast<CHotelManyToOneQuest>(quest.Get()))
                if (manyToOne->IsOpen())
                    manyToOne->RemoveKey(questKey, triggerKey, pickupKey);
}

// Passes one event to the help quests of the current stage and the pool. Callers fill in the key
// that applies and leave the others at kNoId; a pickupKey other than kNoId also marks the tutorial
// step, restarts the dog hint's clock and logs the play time.
void CHotelQuestManager::RemoveHelpQuestKeys(int32_t questKey, int32_t triggerKey, int32_t pickupKey)
{
    if (pickupKey != kNoId) {
        QuestLevel::MarkTutorialPickStepDone(level);
        dogHintClock = 0.0f;
        CLog::Get().WriteLine(kSurveyObject, pickupKey, double(playTime));
    }
    for (const ref_ptr<CHotelStage>& stage : CurrentThenPool()) {
        // Iterating over a copy keeps the loop valid and the quests referenced even if an update
        // changes the stage's list.
        const std::vector<QuestRef> quests = stage->quests;
        for (const QuestRef& quest : quests)
            if (auto* help = Engine::DynamicCast<CHotelHelpQuest>(quest.Get()))
                UpdateHelpQuest(*help, questKey, triggerKey, pickupKey);
    }
}

// Takes a help quest through two phases: waiting for its show keys, then waiting for its done
// keys. An unshown quest must be open to react, while a shown one only has to be unsolved and not
// fail-only.
void CHotelQuestManager::UpdateHelpQuest(CHotelHelpQuest& help, int32_t questKey, int32_t triggerKey,
                                         int32_t pickupKey)
{
    const auto helpText = [&help] { return QuestLocaleTextOrKey(help.hintKey); };
    if (!help.helpShown) {
        if (!help.IsOpen())
            return;
        help.UpdateShow(questKey, triggerKey, pickupKey);
        // The same event is offered to the done keys straight away, so one event can both show the
        // help and satisfy it. The help is then set and withdrawn within this call.
        help.UpdateDone(questKey, triggerKey, pickupKey);
        if (!help.helpShown)
            return;
        QuestLevel::SetUnitHelp(level, true, help.helpUnitMask, helpText(), help.helpArg1, help.helpArg2,
                                help.helpArg3, help.helpObjectSet, help.helpObjectId, help.helpDelay,
                                help.extraIds.empty() ? nullptr : &help.extraIds);
    } else if (!help.solved && !help.failOnly) {
        help.UpdateShow(questKey, triggerKey, pickupKey);
        help.UpdateDone(questKey, triggerKey, pickupKey);
    }
    // Withdrawal; the completion on the manager's next step withdraws it once more.
    if (help.solved || help.failOnly || help.satisfied)
        QuestLevel::SetUnitHelp(level, false, help.helpUnitMask, helpText(), 0, 0, 0, false, help.helpObjectId, 0.0f,
                                nullptr);
}

// ---- Combinations ----

bool CHotelQuestManager::OnItemsCombined(std::vector<int32_t>& itemIds, int32_t& resultId)
{
    // Searches the stages in list order, not just the current one and the pool; IsOpen does the
    // filtering. The first matching quest wins, and resultId is written only on success.
    for (const ref_ptr<CHotelStage>& stage : stages) {
        for (const QuestRef& quest : stage->quests) {
            auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get());
            if (!combine || !combine->IsOpen() || !combine->Matches(itemIds))
                continue;
            CompleteQuest(quest, CHotelTriggerContext());
            resultId = combine->resultId;
            return true;
        }
    }
    return false;
}

// Returns the first open combination quest that holds the item, or a null reference. When two open
// quests share an item, the earlier one in stage order stands for it in the checks built on this
// lookup.
Engine::ref_ptr<CHotelBaseQuest> CHotelQuestManager::FindOpenCombineQuest(int32_t itemId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get()))
                if (combine->IsOpen() && combine->HasItem(itemId))
                    return quest;
    return {};
}

bool CHotelQuestManager::IsInOpenCombineQuest(int32_t itemId) const { return bool(FindOpenCombineQuest(itemId)); }

// Only the first quest found for firstId is asked. If open quests hold {10, 11} and {10, 12} in
// that order, firstId 10 accepts 11 but refuses 12. The cast of a null quest gives null, so an
// unknown firstId yields false.
bool CHotelQuestManager::FirstItemQuestHolds(int32_t firstId, int32_t itemId) const
{
    const QuestRef quest = FindOpenCombineQuest(firstId);
    const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get());
    return combine && combine->HasItem(itemId);
}

bool CHotelQuestManager::CanCombineWithFirstItem(const std::vector<ref_ptr<IGameObject>>& panelItems,
                                                 int32_t itemId) const
{
    // An empty panel accepts any item, even one no open quest uses. Once something is there, its
    // first item picks the quest that later ones must fit.
    if (panelItems.empty())
        return true;
    return panelItems.front() && FirstItemQuestHolds(panelItems.front()->id, itemId);
}

bool CHotelQuestManager::CanJoinCombineSet(const std::vector<int32_t>& set, int32_t id) const
{
    // Stricter than the panel check: even the first id of an empty set must belong to an open
    // combination quest.
    return IsInOpenCombineQuest(id) && (set.empty() || FirstItemQuestHolds(set.front(), id));
}

bool CHotelQuestManager::OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId)
{
    // The other overload takes a modifiable list, so it works on a copy and the caller's ids stay
    // as they were.
    std::vector<int32_t> copy = ids;
    return OnItemsCombined(copy, resultId);
}

bool CHotelQuestManager::IsCombineReady(const std::vector<int32_t>& /*inventoryIds*/) const
{
    // The answer comes from the level's own inventory, not from the ids passed in; with no level
    // or no inventory it is false.
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    return inventory && HasCombineReady(*inventory);
}

bool CHotelQuestManager::HasCombineReady(CHotelInventory& inventory) const
{
    // Tested here as well because callers may come in directly with an inventory, and the loop
    // dereferences level.
    if (!level)
        return false;
    for (const ref_ptr<CHotelStage>& stage : CurrentThenPool())
        for (const QuestRef& quest : stage->quests)
            if (const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get()))
                if (combine->IsOpen() && combine->AllItemsInInventory(inventory, *level))
                    return true;
    return false;
}

// ---- Inventory counts, buttons, the repeat quest ----

void CHotelQuestManager::OnInventoryCountChanged(int32_t itemId, int32_t count)
{
    // satisfied latches: once a count has met the quest, the quest is skipped here, so a later
    // drop in the count does not undo it.
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (auto* held = Engine::DynamicCast<CHotelItemInInventory>(quest.Get()))
                if (held->IsOpen() && !held->satisfied)
                    held->satisfied = held->IsMetBy(itemId, count);
}

void CHotelQuestManager::SetTrigger(bool on, int32_t objectId)
{
    // There is no open test at this level; the change goes to the multi-trigger quests of these
    // stages whether they are solved or not.
    for (const ref_ptr<CHotelStage>& stage : CurrentThenPool())
        for (const QuestRef& quest : stage->quests)
            if (auto* multi = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get()))
                multi->SetTrigger(objectId, on, level);
}

void CHotelQuestManager::ReplayRepeatQuest()
{
    // The same variable goes through the stages in turn, and a stage without the repeat quest
    // leaves it alone, so the last one found supplies the sound. With none found, the call below
    // passes an empty name and false.
    QuestRef found;
    for (const ref_ptr<CHotelStage>& stage : stages)
        stage->ResetRepeatableQuest(&found);
    if (found && found->GetRefCount() > 0) {
        PlayQuestSound(CString(found->completeSound), found->hasCompleteSound);
        return;
    }
    PlayQuestSound(CString(), false);
}

// ---- Automatic completion ----

bool CHotelQuestManager::CheckAutoQuests()
{
    // 1. One loose item per call.
    if (QuestLevel::AutoPickUpOne(level))
        return false;
    // 2. The pool first, then the current stage.
    for (const ref_ptr<CHotelStage>& stage : PoolThenCurrent())
        if (!RunAutoPasses(*stage))
            return false;
    // True means that this call picked nothing up and completed no item-use quest. Combinations
    // and button quests finished on the way do not change the result, so a caller that repeats
    // until true gets one pick-up or one item use per call.
    return true;
}

// Runs combinations, then item uses, then buttons, so an item produced by a combination is already
// available to the uses that follow. The first completed use ends the run with false, and the
// button pass waits for a later call.
bool CHotelQuestManager::RunAutoPasses(CHotelStage& stage)
{
    // Completing a quest may affect the stage, so the three passes walk a copy that also holds
    // references to the quests.
    const std::vector<QuestRef> quests = stage.quests;
    for (const QuestRef& quest : quests)
        if (auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get()))
            TryAutoCombine(*combine);
    for (const QuestRef& quest : quests)
        if (auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
            if (TryAutoUse(*use))
                return false;
    for (const QuestRef& quest : quests)
        if (auto* multi = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get()))
            TryAutoButtons(*multi);
    return true;
}

// Completes a combination without the player's input once its items are in the inventory. The
// ingredients leave first, then the result is picked up, the trigger key is applied, and
// completion comes last.
bool CHotelQuestManager::TryAutoCombine(CHotelInventoryCombineQuest& quest)
{
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    if (!inventory || !quest.IsOpen() || !quest.AllItemsInInventory(*inventory, *level))
        return false;
    quest.RemoveItemsFromInventory(*inventory, *level);
    const ref_ptr<IGameObject> result = QuestLevel::GetObjectById(level, quest.resultId);
    // If resultId finds no object, or one of another type, the cast gives null; the pick-up is
    // skipped and the quest still completes.
    if (auto* placed = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(result.Get()))
        placed->PickUp(true, nullptr, false);
    if (quest.triggerKey != kNoId)
        QuestLevel::ApplyTriggerKey(level, quest.triggerKey, CHotelTriggerContext());
    CompleteQuest(QuestRef(&quest), CHotelTriggerContext());
    return true;
}

// Applies an item-use quest as if the player had done it, provided the target can be used now. The
// checks come before any change, so a false return leaves the quest and the inventory untouched.
bool CHotelQuestManager::TryAutoUse(CHotelInventoryUseQuest& quest)
{
    if (quest.failOnly || quest.repeatable || quest.solved)
        return false;
    const ref_ptr<IGameObject> target = QuestLevel::GetObjectById(level, quest.targetId);
    // Also rejects a null target, which the dereferences below depend on.
    if (!IsEventObjectAlive(target.Get()))
        return false;
    // A negative requiredRoom means no room is demanded; room 0 is a real requirement.
    if (quest.requiredRoom >= 0 && !QuestLevel::IsRoomActive(level, quest.requiredRoom))
        return false;
    if (IsEventObjectBlocked(*target) || !target->isActive || !target->IsVisible() ||
        !QuestLevel::IsInActiveRoom(level, *target))
        return false;
    // An itemId of 0 means the quest needs no item. An item object that is found must be alive and
    // lie in the inventory.
    const ref_ptr<IGameObject> item = quest.itemId != 0 ? QuestLevel::GetObjectById(level, quest.itemId) : nullptr;
    if (item && (!IsEventObjectAlive(item.Get()) || !QuestLevel::InventoryContains(level, item.Get())))
        return false;
    // Completion runs before the target changes state; the local references keep target and item
    // alive through it.
    CompleteQuest(QuestRef(&quest), CHotelTriggerContext());
    auto* placed = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(target.Get());
    // Only the mini-game bit matters here: flags 5 (1 + 4) take the subscene branch, flags 6 (2 +
    // 4) the plain one. The plain branch changes the target's state and finishes the item use,
    // while the other consumes the item and opens the subscene.
    if (!(quest.actionFlags & kActionMiniGame)) {
        if (placed)
            placed->ApplyUseStateChange();
        QuestLevel::FinishItemUseById(level, quest.targetId, quest.itemId);
    } else {
        if (quest.itemId != 0)
            QuestLevel::ConsumeItemById(level, quest.itemId);
        if (placed)
            placed->StartSubscene();
    }
    return true;
}

// Works in two steps: first it gathers the buttons and checks them, then it operates them. One
// button that fails a check therefore stops the attempt before any other has been moved.
bool CHotelQuestManager::TryAutoButtons(CHotelMultiTriggerQuest& quest)
{
    if (quest.failOnly || quest.repeatable || quest.solved)
        return false;
    std::vector<ref_ptr<IGameObject>> buttons;
    for (const int32_t id : quest.triggerIds) {
        const ref_ptr<IGameObject> button = QuestLevel::GetObjectById(level, id);
        // The rooms list the objects they hold; a button in none, or in a closed one, waits.
        if (!button || IsEventObjectBlocked(*button) || !QuestLevel::IsInActiveRoom(level, *button))
            return false;
        // A sword button also needs its own sword in the inventory, because the second step
        // inserts the object with that id.
        if (const auto* sword = Engine::DynamicCast<HotelObjects::CHotelSwordButton>(button.Get()))
            if (!QuestLevel::InventoryHasId(level, sword->correctId))
                return false;
        buttons.push_back(button);
    }
    for (const ref_ptr<IGameObject>& button : buttons) {
        if (auto* sword = Engine::DynamicCast<HotelObjects::CHotelSwordButton>(button.Get())) {
            sword->InsertSword(QuestLevel::GetObjectById(level, sword->correctId).Get());
        } else if (auto* statue = Engine::DynamicCast<HotelObjects::CHotelStatueButton>(button.Get())) {
            // The statue turns on to its correct frame; its frames wrap, so a frame it cannot
            // show ends the turning after one round.
            for (int32_t turns = 0; statue->frame != statue->correctFrame && turns < kMaxStatueTurns; ++turns)
                statue->Turn();
        }
    }
    // Buttons of other kinds are not operated, only checked above. Completion is called directly
    // here and does not read the triggers' states first.
    CompleteQuest(QuestRef(&quest), CHotelTriggerContext());
    return true;
}
