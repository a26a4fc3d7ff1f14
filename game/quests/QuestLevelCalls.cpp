/*
 * Gives the quest code one narrow way into the level, so that it does not deal with the level's
 * subsystems itself. Each function that needs the level first checks that there is one: commands
 * then do nothing and queries answer false or an empty reference, which lets quests run without a
 * level. Most simply pass on to one subsystem, while a few translate types or combine a lookup
 * with a test.
 */
#include "game/quests/QuestLevelCalls.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/quests/HotelBaseQuest.h"
#include "game/level/HotelInventory.h"

namespace QuestLevel {

using HotelObjects::IGameObject;

void PlaySound(CHotelLevel* level, const Engine::CString& sample)
{
    // An empty sample name means the quest has no sound.
    if (level && !sample.IsEmpty())
        level->Sounds().PlaySound(sample.c_str());
}

void ApplyTriggerKey(CHotelLevel* level, int32_t key, const CHotelTriggerContext& context)
{
    if (!level)
        return;
    // The quest context is copied field by field into the level's own type, so a field added to
    // one has to be added here too.
    HotelObjects::STriggerContext objectContext;
    objectContext.sourceId = context.objectId;
    objectContext.itemId = context.itemId;
    objectContext.fromMiniGame = context.afterMiniGame;
    // The address is that of a local, valid just for the duration of this call.
    level->ApplyTriggerKey(key, true, &objectContext);
}

void OnQuestCompleted(CHotelLevel* level, const CHotelBaseQuest& quest)
{
    if (!level)
        return;
    // A level may have no tutorial; the follow-up below is requested either way.
    if (IHotelTutorial* tutorial = level->GetTutorial())
        tutorial->OnQuestCompleted(quest.keyId);
    // A negative id means no follow-up, while 0 is passed on as an object id.
    if (quest.followUpObjectId >= 0)
        level->StageFlow().RequestObjectUse(quest.followUpObjectId);
}

void OnQuestFailed(CHotelLevel* level, const CHotelBaseQuest& quest)
{
    // Without a level the pointer is null as well, so one test covers both cases.
    if (IHotelTutorial* tutorial = level ? level->GetTutorial() : nullptr)
        tutorial->OnQuestFailed(quest.keyId);
}

void MarkTutorialPickStepDone(CHotelLevel* /*level*/)
{
    // No step of the tutorial's script is of the type this marks (24): there is nothing to do.
}

void ApplyStartLowNeed(CHotelLevel* level, int32_t need)
{
    if (level)
        level->Needs().ApplyStartLowNeed(need);
}

// Without a level no check is pending.
bool IsQuestCheckPending(const CHotelLevel* level) { return level && level->StageFlow().questCheckPending; }

void ClearQuestCheckPending(CHotelLevel* level)
{
    if (level)
        level->StageFlow().ClearQuestCheck();
}

void RequestVideo(CHotelLevel* level, int32_t videoId)
{
    // The game screen plays the message once nothing flies into the inventory any more.
    if (level)
        level->VideoMessages().Request(videoId);
}

void PlaceUnitAtObject(CHotelLevel* level, int32_t unitMask, int32_t objectId)
{
    // The unit is given as a mask here, not as an id.
    if (level)
        level->Units().WakeUnitAtObject(unitMask, objectId);
}

void SetUnitHelp(CHotelLevel* level, bool on, int32_t unitMask, const Engine::CString& text, int32_t arg1,
                 int32_t arg2, int32_t arg3, bool objectSet, int32_t objectId, float delay,
                 const std::vector<int32_t>* ids)
{
    if (level)
        level->Units().SetUnitsHelpItem(on, unitMask, text, arg1, arg2, arg3, objectSet, objectId, delay, ids);
}

// ---- The mini-game a completed combination asks for ----
void RequestMiniGame(CHotelLevel* level, int32_t code, bool fromCombination)
{
    if (level)
        level->MiniGames().Request(code, fromCombination);
}

void UpdateGoals(CHotelLevel* level)
{
    if (level)
        level->Objectives().UpdateGoals();
}

void OnStageChanged(CHotelLevel* level)
{
    if (level)
        level->Objectives().OnStageCompleted();
}

void SetStoryFinished(CHotelLevel* level)
{
    // The final cut is armed (saved with the level); the level's update runs it from here.
    if (level)
        level->ArmFinalCut();
}

void EndFloorButtonPatterns(CHotelLevel* level)
{
    if (level)
        level->Units().FinishPatternsOfKind9();
}

Engine::ref_ptr<IGameObject> GetObjectById(const CHotelLevel* level, int32_t id)
{
    // The empty reference also stands for a missing level, so callers must test the result before
    // using it.
    return level ? level->Objects().GetObjectById(id) : Engine::ref_ptr<IGameObject>();
}

bool IsRoomActive(const CHotelLevel* level, int32_t roomId)
{
    const CHotelRoom* room = level ? level->Rooms().FindRoom(roomId) : nullptr;
    // A room that is not found counts as inactive.
    return room && room->active;
}

bool IsInActiveRoom(const CHotelLevel* level, const IGameObject& object)
{
    return level && level->Objects().IsObjectInActiveRoom(&object);
}

bool InventoryContains(const CHotelLevel* level, const IGameObject* object)
{
    const CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    // A null object is answered with false, so the result of a failed lookup can be passed in
    // directly.
    return inventory && object && inventory->Contains(object);
}

bool InventoryHasId(const CHotelLevel* level, int32_t id)
{
    // An id without an object gives a null pointer, which InventoryContains turns into false.
    const Engine::ref_ptr<IGameObject> object = GetObjectById(level, id);
    return InventoryContains(level, object.Get());
}

bool RemoveFromInventory(CHotelLevel* level, const IGameObject* object)
{
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    // False covers a missing level, inventory or object as well as a removal that did not happen.
    return inventory && object && inventory->RemoveItem(object);
}

void CollectLooseItems(const CHotelLevel* level, std::vector<Engine::ref_ptr<IGameObject>>& loose)
{
    // Emptied before the level is checked, so the caller does not find old entries when there is
    // no level.
    loose.clear();
    if (level)
        level->Objects().CollectLooseItems(loose);
}

bool AutoPickUpOne(CHotelLevel* level)
{
    return level && level->Objects().PickUpFirstVisibleItem();
}

// Asks about a placed object, whereas IsTargetShowable puts a different question to the same
// subsystem; the two are not interchangeable.
bool IsItemFetchable(const CHotelLevel* level, int32_t id)
{
    return level && level->Objects().IsPlacedObjectHintable(id);
}

bool IsTargetShowable(const CHotelLevel* level, int32_t id) { return level && level->Objects().IsObjectHintable(id); }

// The target comes first and the item second. Both are plain ids of the same type, so swapped
// arguments would still compile.
void FinishItemUseById(CHotelLevel* level, int32_t targetId, int32_t itemId)
{
    if (level)
        level->Consume().ApplyQuestObjects(targetId, itemId);
}

void ConsumeItemById(CHotelLevel* level, int32_t itemId)
{
    if (level)
        level->Consume().ConsumeObjectById(itemId);
}

} // namespace QuestLevel
