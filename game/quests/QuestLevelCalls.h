#pragma once
// How the quests reach the level they belong to: one function per level service the quests
// use, each tolerating a missing level (then nothing happens and queries answer false).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"

class CHotelLevel;
class CHotelBaseQuest;
namespace HotelObjects {
class IGameObject;
}

// What a completion hands on to the objects that its trigger key reaches.
struct CHotelTriggerContext
{
    // The object on whose account the quest completes; 0 none.
    int32_t objectId = 0;
    // The item used, for the completion that follows a mini-game; 0 otherwise.
    int32_t itemId = 0;
    bool afterMiniGame = false;
};

namespace QuestLevel {

// The effect of the level's resource set; an empty name plays nothing.
void PlaySound(CHotelLevel* level, const Engine::CString& sample);
// Fires the key across the level with the quests' own key lists left alone (the quests
// remove their keys themselves).
void ApplyTriggerKey(CHotelLevel* level, int32_t key, const CHotelTriggerContext& context);
// A quest has completed: the level takes its follow-up object for its next update.
void OnQuestCompleted(CHotelLevel* level, const CHotelBaseQuest& quest);
// A use answered by the quest has failed (the tutorial's part).
void OnQuestFailed(CHotelLevel* level, const CHotelBaseQuest& quest);
// The tutorial's current step, when of the pick-up type, is done.
void MarkTutorialPickStepDone(CHotelLevel* level);
void ApplyStartLowNeed(CHotelLevel* level, int32_t need);
bool IsQuestCheckPending(const CHotelLevel* level);
void ClearQuestCheckPending(CHotelLevel* level);
void RequestVideo(CHotelLevel* level, int32_t videoId);
void PlaceUnitAtObject(CHotelLevel* level, int32_t unitMask, int32_t objectId);
// The units of the mask switch their help balloon on or off.
void SetUnitHelp(CHotelLevel* level, bool on, int32_t unitMask, const Engine::CString& text, int32_t arg1,
                 int32_t arg2, int32_t arg3, bool objectSet, int32_t objectId, float delay,
                 const std::vector<int32_t>* ids);
void RequestMiniGame(CHotelLevel* level, int32_t code, bool fromCombination);
void UpdateGoals(CHotelLevel* level);
// The stage changed: the level's stage-complete sequence becomes pending.
void OnStageChanged(CHotelLevel* level);
void SetStoryFinished(CHotelLevel* level);
void EndFloorButtonPatterns(CHotelLevel* level);

// ---- Queries and object services ----
Engine::ref_ptr<HotelObjects::IGameObject> GetObjectById(const CHotelLevel* level, int32_t id);
// The room of that id exists and is active.
bool IsRoomActive(const CHotelLevel* level, int32_t roomId);
bool IsInActiveRoom(const CHotelLevel* level, const HotelObjects::IGameObject& object);
bool InventoryContains(const CHotelLevel* level, const HotelObjects::IGameObject* object);
bool InventoryHasId(const CHotelLevel* level, int32_t id);
bool RemoveFromInventory(CHotelLevel* level, const HotelObjects::IGameObject* object);
// The level's loose pickable objects in its object order (empty where the level cannot tell).
void CollectLooseItems(const CHotelLevel* level, std::vector<Engine::ref_ptr<HotelObjects::IGameObject>>& loose);
// Picks up the first loose item; true when one was picked up.
bool AutoPickUpOne(CHotelLevel* level);
// Visible, not blocked, in an active room, with a map position above 0 on both axes.
bool IsItemFetchable(const CHotelLevel* level, int32_t id);
// Visible, not blocked, in an active room.
bool IsTargetShowable(const CHotelLevel* level, int32_t id);
void FinishItemUseById(CHotelLevel* level, int32_t targetId, int32_t itemId);
void ConsumeItemById(CHotelLevel* level, int32_t itemId);

} // namespace QuestLevel
