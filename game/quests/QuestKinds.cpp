/*
 * Builds, saves and judges the quest kinds, which take two routes to completion. Use and combine
 * quests are compared with what the player did, and their tests leave the quest unchanged. The
 * list-driven kinds shrink their lists of awaited keys, or switch trigger states, as events
 * arrive, and set satisfied once nothing is outstanding. Each Serialize handles the base record
 * first and then its own tail, with one sequence of calls for both directions, so the order of
 * those calls is the save format. Level and inventory access goes through the QuestLevel
 * functions.
 */
#include "game/quests/QuestKinds.h"

#include <algorithm>

#include "game/quests/QuestLevelCalls.h"
#include "game/level/GameObject.h"

using Engine::CString;

namespace {

// Takes the key's first occurrence out of the list (or empties the list when clearAll).
void RemoveQuestKeyFrom(std::vector<int32_t>& list, int32_t key, bool clearAll)
{
    // kNoId marks an argument that is not in use, so callers can pass all three keys at once and
    // the other lists stay as they are.
    if (key == HotelQuests::kNoId)
        return;
    const auto found = std::find(list.begin(), list.end(), key);
    if (found == list.end())
        return;
    // With the list 4, 7, 4 the key 4 leaves 7, 4, or nothing when clearAll is set. A key that is
    // not in the list clears nothing.
    if (clearAll)
        list.clear();
    else
        list.erase(found);
}

// One helper for both directions lets a Serialize method name each field once, so writing and
// reading cannot drift apart in order.
void TransferKindInt(CArchive& archive, int32_t& value)
{
    if (archive.IsStoring())
        archive.WriteInt(value);
    else
        archive.ReadInt(value);
}

void TransferKindBool(CArchive& archive, bool& value)
{
    if (archive.IsStoring())
        archive.WriteBool(value);
    else
        archive.ReadBool(value);
}

// A list that must keep the length it was built with: read into a copy, refused when longer.
void TransferBoundedIntList(CArchive& archive, std::vector<int32_t>& values)
{
    if (archive.IsStoring()) {
        CHotelSerializer::SerializeIntVector(archive, values);
        return;
    }
    // Reading into a copy keeps the built length at hand for the check: built with 3 values, a
    // stored list of 2 is taken and one of 4 is refused.
    std::vector<int32_t> stored;
    CHotelSerializer::SerializeIntVector(archive, stored);
    CHotelSerializer::CheckStoredCount(static_cast<int32_t>(stored.size()), values.size());
    // A shorter list is taken as it is, so values can end up shorter than it was built.
    values = std::move(stored);
}

} // namespace

// ---- CHotelInventoryUseQuest ----

CHotelInventoryUseQuest::CHotelInventoryUseQuest(int32_t keyId_, int32_t unitMask_, int32_t actionArg_,
                                                 int32_t actionFlags_, int32_t itemId_, int32_t targetId_)
    : CHotelBaseQuest(keyId_, unitMask_, actionArg_, actionFlags_), itemId(itemId_), targetId(targetId_)
{
    // kind belongs to the base class, so it cannot be set in the initializer list.
    kind = HotelQuests::kKindInventoryUse;
}

// resultId and the unit placement fields are not in the record, so loading leaves them as they
// were.
bool CHotelInventoryUseQuest::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    TransferKindInt(archive, itemId);
    TransferKindInt(archive, targetId);
    TransferKindInt(archive, minCount);
    TransferKindBool(archive, itemIsKey);
    TransferKindBool(archive, itemIsCard);
    return true;
}

bool CHotelInventoryUseQuest::Test(int32_t unitBit, int32_t roomId, int32_t usedItemId, int32_t itemQuantity,
                                   int32_t usedTargetId, bool& targetsObject, int32_t& reason) const
{
    // Noted before any check can return, so a use refused for its room or unit still counts as
    // aimed at this quest's object.
    if (usedTargetId == targetId)
        targetsObject = true;
    reason = kReasonNone;
    // A requiredRoom of -1 accepts every room.
    if (requiredRoom != -1 && roomId != requiredRoom) {
        reason = kReasonRoom;
        return false;
    }
    if ((unitBit & unitMask) == 0) {
        reason = kReasonUnit;
        return false;
    }
    bool countOk = true;
    // A minCount of -1 asks for no minimum. With minCount 3, a quantity of 2 fails and 3 passes.
    if (minCount != -1)
        countOk = itemQuantity >= minCount;
    // The count is judged before the item, so a wrong item in too small a quantity is reported as
    // a count failure.
    if (!countOk)
        reason = kReasonCount;
    const bool passed = usedItemId == itemId && usedTargetId == targetId && countOk;
    if (!passed && reason == kReasonNone)
        reason = kReasonWrongUse;
    return passed;
}

// ---- CHotelManyToOneQuest ----

CHotelManyToOneQuest::CHotelManyToOneQuest(int32_t keyId_)
    : CHotelBaseQuest(keyId_, HotelQuests::kAllUnitsMask, -1, 0)
{
    kind = HotelQuests::kKindManyToOne;
}

bool CHotelManyToOneQuest::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    SerializeIntVector(archive, questKeys);
    SerializeIntVector(archive, triggerKeys);
    SerializeIntVector(archive, pickupKeys);
    return true;
}

void CHotelManyToOneQuest::RemoveKey(int32_t questKey, int32_t triggerKey_, int32_t pickupKey)
{
    // With anyKeyClears a hit empties the list it was found in, not the others: with quest keys 11
    // and 12 and trigger key 5, completing quest 11 still leaves trigger 5 awaited.
    RemoveQuestKeyFrom(questKeys, questKey, anyKeyClears);
    RemoveQuestKeyFrom(triggerKeys, triggerKey_, anyKeyClears);
    RemoveQuestKeyFrom(pickupKeys, pickupKey, anyKeyClears);
    // Worked out anew on each call, even when no key was removed, so a quest without any keys is
    // satisfied by the first event.
    satisfied = questKeys.empty() && triggerKeys.empty() && pickupKeys.empty();
}

// ---- CHotelInventoryCombineQuest ----

CHotelInventoryCombineQuest::CHotelInventoryCombineQuest(int32_t keyId_, int32_t actionArg_, int32_t actionFlags_)
    : CHotelBaseQuest(keyId_, HotelQuests::kAllUnitsMask, actionArg_, actionFlags_)
{
    kind = HotelQuests::kKindInventoryCombine;
}

bool CHotelInventoryCombineQuest::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    // The items are not sorted again after loading. Matches relies on the stored list being in
    // ascending order already.
    SerializeIntVector(archive, items);
    TransferKindInt(archive, resultId);
    return true;
}

void CHotelInventoryCombineQuest::AddItem(int32_t id)
{
    items.push_back(id);
    // Matches compares place by place, so the order must hold after every insertion.
    std::sort(items.begin(), items.end());
}

bool CHotelInventoryCombineQuest::Matches(std::vector<int32_t>& ids) const
{
    // Sorting makes the order of picking irrelevant: 8, 3, 3 matches the items 3, 3, 8, while 3, 8
    // does not.
    std::sort(ids.begin(), ids.end());
    return ids == items;
}

bool CHotelInventoryCombineQuest::HasItem(int32_t id) const
{
    return std::find(items.begin(), items.end(), id) != items.end();
}

// The inventory argument is not used; the level is asked instead. An id without an object in the
// level counts as missing.
bool CHotelInventoryCombineQuest::AllItemsInInventory(CHotelInventory& /*inventory*/, const CHotelLevel& level) const
{
    for (const int32_t id : items) {
        const Engine::ref_ptr<HotelObjects::IGameObject> object = QuestLevel::GetObjectById(&level, id);
        if (!object || !QuestLevel::InventoryContains(&level, object.Get()))
            return false;
    }
    return true;
}

void CHotelInventoryCombineQuest::RemoveItemsFromInventory(CHotelInventory& /*inventory*/,
                                                           const CHotelLevel& level) const
{
    // Nothing here makes sure the set is complete, so the test with AllItemsInInventory has to
    // come first.
    for (const int32_t id : items) {
        const Engine::ref_ptr<HotelObjects::IGameObject> object = QuestLevel::GetObjectById(&level, id);
        // Removal needs a changeable level, hence the cast. For an id without an object the
        // pointer is null and the call does nothing.
        QuestLevel::RemoveFromInventory(const_cast<CHotelLevel*>(&level), object.Get());
    }
}

// ---- CHotelHelpQuest ----

CHotelHelpQuest::CHotelHelpQuest(int32_t helpUnitMask_, const CString& hintKey_, int32_t helpArg1_, int32_t helpArg2_,
                                 int32_t helpArg3_, int32_t keyId_)
    : CHotelBaseQuest(keyId_, HotelQuests::kAllUnitsMask, -1, 0), helpUnitMask(helpUnitMask_), hintKey(hintKey_),
      helpArg1(helpArg1_), helpArg2(helpArg2_), helpArg3(helpArg3_)
{
    kind = HotelQuests::kKindHelp;
    RequireQuestLocaleKey(hintKey);
}

// The help arguments and the help object settings are not saved, so they keep the values set up
// before loading.
bool CHotelHelpQuest::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    SerializeIntVector(archive, showQuestKeys);
    SerializeIntVector(archive, showTriggerKeys);
    SerializeIntVector(archive, showPickupKeys);
    SerializeIntVector(archive, doneQuestKeys);
    SerializeIntVector(archive, doneTriggerKeys);
    SerializeIntVector(archive, donePickupKeys);
    TransferKindBool(archive, helpShown);
    TransferKindInt(archive, helpUnitMask);
    if (archive.IsStoring())
        archive.WriteString(hintKey);
    else
        archive.ReadString(hintKey);
    return true;
}

void CHotelHelpQuest::SetHelpObject(float delay, int32_t objectId)
{
    helpObjectSet = true;
    helpDelay = delay;
    helpObjectId = objectId;
}

void CHotelHelpQuest::UpdateShow(int32_t questKey, int32_t triggerKey_, int32_t pickupKey)
{
    // Passing false takes out one occurrence per event, so a key listed twice has to arrive twice.
    RemoveQuestKeyFrom(showQuestKeys, questKey, false);
    RemoveQuestKeyFrom(showTriggerKeys, triggerKey_, false);
    RemoveQuestKeyFrom(showPickupKeys, pickupKey, false);
    if (showQuestKeys.empty() && showTriggerKeys.empty() && showPickupKeys.empty())
        helpShown = true;
}

// Runs independently of helpShown: the done lists shrink even while the help has not been shown
// yet.
void CHotelHelpQuest::UpdateDone(int32_t questKey, int32_t triggerKey_, int32_t pickupKey)
{
    RemoveQuestKeyFrom(doneQuestKeys, questKey, false);
    RemoveQuestKeyFrom(doneTriggerKeys, triggerKey_, false);
    RemoveQuestKeyFrom(donePickupKeys, pickupKey, false);
    // Assigned on every call, unlike helpShown, which UpdateShow can only switch on.
    satisfied = doneQuestKeys.empty() && doneTriggerKeys.empty() && donePickupKeys.empty();
}

// ---- CHotelItemInInventory ----

CHotelItemInInventory::CHotelItemInInventory(int32_t keyId_, int32_t itemId_)
    : CHotelBaseQuest(keyId_, HotelQuests::kAllUnitsMask, 0, 0), itemId(itemId_)
{
    kind = HotelQuests::kKindItemInInventory;
}

bool CHotelItemInInventory::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    TransferKindInt(archive, itemId);
    TransferKindInt(archive, minCount);
    return true;
}

// ---- CHotelMultiTriggerQuest ----

CHotelMultiTriggerQuest::CHotelMultiTriggerQuest(int32_t keyId_)
    : CHotelBaseQuest(keyId_, HotelQuests::kAllUnitsMask, -1, 0)
{
    kind = HotelQuests::kKindMultiTrigger;
}

bool CHotelMultiTriggerQuest::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseQuest::Serialize(archive, reserved);
    // The ids come first because their number sets how many states may follow.
    TransferBoundedIntList(archive, triggerIds);
    // One state per trigger, also when the saved game keeps no states or a shorter id list.
    if (archive.IsLoading())
        triggerState.resize(triggerIds.size(), false);
    // This flag tells the reader whether states follow in the record, so it must be stored ahead
    // of them.
    TransferKindBool(archive, keepTriggerState);
    if (!keepTriggerState)
        return true;
    if (archive.IsStoring()) {
        SerializeBoolVector(archive, triggerState);
        return true;
    }
    // One state per trigger: a shorter list leaves the remaining triggers off, a longer one is
    // refused.
    std::vector<bool> stored;
    SerializeBoolVector(archive, stored);
    CheckStoredCount(static_cast<int32_t>(stored.size()), triggerIds.size());
    // With 4 triggers and the stored states on, on, the result is on, on, off, off.
    stored.resize(triggerIds.size(), false);
    triggerState = std::move(stored);
    return true;
}

void CHotelMultiTriggerQuest::AddTrigger(int32_t id)
{
    // Both lists must grow together, since SetTrigger uses the position of an id as the position
    // of its state.
    triggerIds.push_back(id);
    triggerState.push_back(false);
}

void CHotelMultiTriggerQuest::SetTrigger(int32_t triggerId, bool on, CHotelLevel* level)
{
    const auto found = std::find(triggerIds.begin(), triggerIds.end(), triggerId);
    if (found != triggerIds.end()) {
        const size_t index = static_cast<size_t>(found - triggerIds.begin());
        if (index < triggerState.size())
            triggerState[index] = on;
    }
    // This check also runs for an id that is not in the list. One state that is off is enough to
    // keep the quest waiting.
    if (std::find(triggerState.begin(), triggerState.end(), false) != triggerState.end())
        return;
    satisfied = true;
    QuestLevel::EndFloorButtonPatterns(level);
}
