#pragma once
// The six quest kinds: what completes each, the lists the story fills, the tests and updates
// the manager runs, and the tail each adds to the saved record.
//
//   tag 1 CHotelInventoryUseQuest      an item (or bare hands) used on an object
//   tag 2 CHotelManyToOneQuest         a set of completions, trigger keys and pick-ups
//   tag 3 CHotelInventoryCombineQuest  exactly its items combined
//   tag 4 CHotelHelpQuest              a help text shown after some events, withdrawn after others
//   tag 5 CHotelItemInInventory        an item in the inventory (optionally a minimum count)
//   tag 7 CHotelMultiTriggerQuest      all of its buttons on at once
//
// Record tails: 1 itemId, targetId, minCount, itemIsKey, itemIsCard; 2 questKeys, triggerKeys,
// pickupKeys; 3 items, resultId; 4 the three show lists, the three done lists, helpShown,
// helpUnitMask, hintKey; 5 itemId, minCount; 7 triggerIds, keepTriggerState, then the trigger
// states when keepTriggerState is set. Lists read back over the built ones: a multi-trigger
// quest refuses more stored states (or trigger ids) than it was built with, since its states
// must stay one per trigger.
#include <cstdint>
#include <vector>

#include "game/quests/HotelBaseQuest.h"

class CHotelLevel;
class CHotelInventory;

class CHotelInventoryUseQuest : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelInventoryUseQuest, CHotelBaseQuest)

public:
    CHotelInventoryUseQuest(int32_t keyId, int32_t unitMask, int32_t actionArg, int32_t actionFlags, int32_t itemId,
                            int32_t targetId);
    bool Serialize(CArchive& archive, int32_t reserved) override;

    // The use test: unitBit is 1 << (unit id - 50001). targetsObject is only ever set (when the
    // target is this quest's), so it collects over several quests; reason is -1 on a pass,
    // else 4 wrong room, 1 unit not allowed, 2 count too small, 0 wrong item or object (in
    // this precedence).
    bool Test(int32_t unitBit, int32_t roomId, int32_t itemId, int32_t itemQuantity, int32_t targetId,
              bool& targetsObject, int32_t& reason) const;

    int32_t itemId;
    int32_t targetId;
    int32_t minCount = -1;
    bool itemIsKey = false;
    bool itemIsCard = false;
    int32_t resultId = 0;
    bool placeUnitOnComplete = false;
    int32_t placeUnitMask = 0;
};

class CHotelManyToOneQuest : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelManyToOneQuest, CHotelBaseQuest)

public:
    explicit CHotelManyToOneQuest(int32_t keyId);
    bool Serialize(CArchive& archive, int32_t reserved) override;

    void AddQuestKey(int32_t id) { questKeys.push_back(id); }
    void AddTriggerKey(int32_t id) { triggerKeys.push_back(id); }
    void AddPickupKey(int32_t id) { pickupKeys.push_back(id); }
    // Takes each key that is not -1 out of its list (the whole list with anyKeyClears); the
    // quest is satisfied exactly while all three lists are empty.
    void RemoveKey(int32_t questKey, int32_t triggerKey, int32_t pickupKey);

    std::vector<int32_t> questKeys;
    std::vector<int32_t> triggerKeys;
    std::vector<int32_t> pickupKeys;
    bool anyKeyClears = false;
    int32_t completionObjectId = 0;
};

class CHotelInventoryCombineQuest : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelInventoryCombineQuest, CHotelBaseQuest)

public:
    CHotelInventoryCombineQuest(int32_t keyId, int32_t actionArg, int32_t actionFlags);
    bool Serialize(CArchive& archive, int32_t reserved) override;

    // Appends and keeps the items ascending.
    void AddItem(int32_t id);
    // Sorts ids in place; true when they equal the items (repeats must repeat as often).
    bool Matches(std::vector<int32_t>& ids) const;
    bool HasItem(int32_t id) const;
    // Every item names a level object that the inventory holds (true for no items).
    bool AllItemsInInventory(CHotelInventory& inventory, const CHotelLevel& level) const;
    void RemoveItemsFromInventory(CHotelInventory& inventory, const CHotelLevel& level) const;

    std::vector<int32_t> items;
    int32_t resultId = 0;
};

class CHotelHelpQuest : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelHelpQuest, CHotelBaseQuest)

public:
    // The hint key must be in the active locale (else "\"<key>\" not found in locale").
    CHotelHelpQuest(int32_t helpUnitMask, const Engine::CString& hintKey, int32_t helpArg1, int32_t helpArg2,
                    int32_t helpArg3, int32_t keyId);
    bool Serialize(CArchive& archive, int32_t reserved) override;

    void AddTriggerKey(int32_t key, bool show) { (show ? showTriggerKeys : doneTriggerKeys).push_back(key); }
    void SetHelpObject(float delay, int32_t objectId);
    // The show lists lose the keys; once all three are empty the help is shown for good.
    void UpdateShow(int32_t questKey, int32_t triggerKey, int32_t pickupKey);
    // The done lists lose the keys; the quest is satisfied exactly while all three are empty.
    void UpdateDone(int32_t questKey, int32_t triggerKey, int32_t pickupKey);

    bool helpShown = false;
    int32_t helpUnitMask;
    Engine::CString hintKey;
    bool helpObjectSet = false;
    float helpDelay = 0.0f;
    int32_t helpObjectId = 0;
    int32_t helpArg1;
    int32_t helpArg2;
    int32_t helpArg3;
    std::vector<int32_t> showQuestKeys;
    std::vector<int32_t> showTriggerKeys;
    std::vector<int32_t> showPickupKeys;
    std::vector<int32_t> doneQuestKeys;
    std::vector<int32_t> doneTriggerKeys;
    std::vector<int32_t> donePickupKeys;
    std::vector<int32_t> extraIds;
};

class CHotelItemInInventory : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelItemInInventory, CHotelBaseQuest)

public:
    CHotelItemInInventory(int32_t keyId, int32_t itemId);
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // The inventory reports the item with its count: met when the item is this quest's and
    // the count reaches minCount (or there is no minimum).
    bool IsMetBy(int32_t reportedItemId, int32_t count) const
    {
        return reportedItemId == itemId && (minCount == -1 || count >= minCount);
    }

    int32_t itemId;
    int32_t minCount = -1;
};

class CHotelMultiTriggerQuest : public CHotelBaseQuest
{
    ORV_CLASS_DESC_BASE(CHotelMultiTriggerQuest, CHotelBaseQuest)

public:
    explicit CHotelMultiTriggerQuest(int32_t keyId);
    bool Serialize(CArchive& archive, int32_t reserved) override;

    // Appends the trigger with its state off.
    void AddTrigger(int32_t id);
    // The first trigger of that id takes the state; with every state on the quest is satisfied
    // and the units holding floor buttons let go. Never clears satisfied.
    void SetTrigger(int32_t triggerId, bool on, CHotelLevel* level);

    std::vector<int32_t> triggerIds;
    std::vector<bool> triggerState;
    bool keepTriggerState = true;
    int32_t completionObjectId = 0;
};
