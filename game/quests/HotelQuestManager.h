#pragma once
// CHotelQuestManager: the level's record of the story's progress. It owns the stages in story
// order (stage 0 the pool, examined at every step whatever the current stage), knows the
// current stage, keeps the quest clocks and the sound timer, completes satisfied quests every
// step, moves to the next stage when the current one has no open quest left, judges the uses
// of items on objects, hears the level's events, picks the dog's hint and saves its progress.
//
// The level reaches it through IHotelQuestManager (game/level/LevelServices.h); the operations
// that interface lacks are plain public members under their own names, for the level and the
// objects to call once they are wired. The manager reaches the level through
// game/quests/QuestLevelCalls.h.
//
// Files: HotelQuestManager.cpp (update, completion, goals, queries, the interface), QuestItemUse.cpp
// (item use and the deferred completions), QuestEvents.cpp (events and automatic completion),
// QuestSaving.cpp (the saved record and the stage listing), QuestDogHint.cpp (the dog's hint).
//
// Saved record: currentStage int32, dogHintClock float, resetClocks byte, stageStartTime float,
// playTime float, soundClock double, int32 n, then n stage records (the pool first). A stored
// stage count above the built stages, or a current stage outside them, is refused with the
// archive's read exception.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/Archive.h"
#include "game/level/LevelServices.h"
#include "game/quests/HotelStage.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestLevelCalls.h"

class CHotelLevel;
class CHotelInventory;
namespace HotelObjects {
class IGameObject;
}

class CHotelQuestManager : public IHotelQuestManager
{
public:
    template <class T>
    using ref_ptr = Engine::ref_ptr<T>;
    using QuestRef = ref_ptr<CHotelBaseQuest>;

    // Where a quest accepted by a use waits for its deferred completion (after a question or a
    // mini-game): its stage, its place in the stage and its id, so that a later stage change
    // or another quest at that place is noticed.
    struct SQuestPosition
    {
        int32_t stageIndex = -1;
        int32_t index = -1;
        int32_t keyId = HotelQuests::kNoId;
    };
    // One goal line's ids, each with its flag (true: from the goal items, false: the others).
    using GoalIds = std::vector<std::pair<int32_t, bool>>;

    explicit CHotelQuestManager(CHotelLevel* level);
    ~CHotelQuestManager() override;

    // ---- Stages and clocks ----
    void AddStage(ref_ptr<CHotelStage> stage) { stages.push_back(stage); }
    void UpdateTimers(float dt);
    // The stage at the index; null outside the list.
    ref_ptr<CHotelStage> GetStage(int32_t index) const;
    ref_ptr<CHotelStage> GetCurrentStage() const { return GetStage(currentStage); }
    ref_ptr<CHotelStage> GetFirstStage() const { return GetStage(0); }
    // ---- Completion ----
    void CompleteQuest(QuestRef quest, const CHotelTriggerContext& context);
    // With own, the sample always plays; else "quest" plays when more than a second has passed
    // since the last default sound.
    void PlayQuestSound(const Engine::CString& sample, bool own);
    // ---- Queries ----
    // IsQuestSolved (below): any quest of that id, in any stage, is solved or fail-only.
    // The first quest of that id in stage and quest order, in any state.
    Engine::weak_ptr<CHotelBaseQuest> FindQuestByKey(int32_t keyId) const;
    // The goal lines of the pool and the current stage: ids, done flags and texts, parallel.
    // Fail-only rows give no line; quests sharing a goal text share one line with the pictures
    // of them all, done when every quest key among them has a solved row.
    void GetStageTexts(std::vector<GoalIds>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override;

    // ---- Item use on objects (QuestItemUse.cpp) ----
    bool OnItemApplied(int32_t unitId, int32_t unitRoomId, int32_t itemId, int32_t itemQuantity, int32_t targetId,
                       int32_t& actionFlags, int32_t& actionArg, int32_t& questIndex, bool& inCurrentStage,
                       bool apply, bool& targetsObject, int32_t& questKeyId, CHotelUseResult& result,
                       SQuestPosition* position = nullptr);
    // Completes the quest at the position after its mini-game (action bit 0) or its question
    // (bit 1); targetId and itemId receive the use quest's target and item (0 and 0 when
    // nothing is completed, which is logged).
    void CompleteMiniGameQuestAt(const SQuestPosition& position, int32_t& targetId, int32_t& itemId);
    void CompleteAskedQuestAt(const SQuestPosition& position, int32_t& targetId, int32_t& itemId);
    bool IsItemInOpenQuest(int32_t id, bool includeFailOnly, bool byItem, bool byTarget) const;
    bool HasUseQuestForPair(int32_t itemId, int32_t targetId, bool includeFailOnly) const;
    bool IsKeyTarget(int32_t targetId) const;
    bool IsCardTarget(int32_t targetId) const;
    bool IsMiniGameTarget(int32_t targetId) const;
    // The mini-game code of the first use quest on the target (or firing the trigger key) with
    // a non-zero action argument; -1 when none, or when that code names no mini-game (logged).
    int32_t FindActionArgForTarget(int32_t targetId, int32_t triggerKey) const;

    // ---- Events and automatic completion (QuestEvents.cpp) ----
    void RemoveManyToOneKeys(int32_t questKey, int32_t triggerKey, int32_t pickupKey);
    void RemoveHelpQuestKeys(int32_t questKey, int32_t triggerKey, int32_t pickupKey);
    bool OnItemsCombined(std::vector<int32_t>& itemIds, int32_t& resultId);
    bool IsInOpenCombineQuest(int32_t itemId) const;
    bool CanCombineWithFirstItem(const std::vector<ref_ptr<HotelObjects::IGameObject>>& panelItems,
                                 int32_t itemId) const;
    ref_ptr<CHotelBaseQuest> FindOpenCombineQuest(int32_t itemId) const;
    bool HasCombineReady(CHotelInventory& inventory) const;
    void OnInventoryCountChanged(int32_t itemId, int32_t count);
    void ReplayRepeatQuest();

    // ---- Saving and the stage listing (QuestSaving.cpp): Serialize and DumpStages, below ----

    // ---- The dog's hint (QuestDogHint.cpp) ----
    // >= 0 with fetch: the dog fetches that object; >= 0 without: the dog goes to that object
    // and points out ids (unitIndex the single allowed unit); -1: the items of ids are ready to
    // combine; -2: nothing to hint.
    int32_t FindDogHintTarget(bool& fetch, std::vector<int32_t>& ids, int32_t& unitIndex) const;

    // ---- IHotelQuestManager ----
    void UpdateTimers(double dt) override { UpdateTimers(static_cast<float>(dt)); }
    bool CheckAutoQuests() override;
    float GetStageHintTime() const override;
    float GetDogHintClock() const override { return dogHintClock; }
    void SetDogHintClock(float seconds) override { dogHintClock = seconds; }
    bool IsCurrentStageLast() const override;
    int32_t GetCurrentStageIndex() const override { return currentStage; }
    double GetStageElapsedTime() const override { return double(playTime - stageStartTime); }
    // A pick-up (objectId) reaches the help quests first, a fired key the many-to-one quests.
    void RemoveFiredKey(int32_t questKey, int32_t triggerKey, int32_t pickupKey) override;
    void GetQuestFailInfo(std::vector<SQuestFailInfo>& quests) const override;
    bool HasUseQuestForPair(int32_t itemId, int32_t targetId, int32_t includeFailOnly) const override
    {
        return HasUseQuestForPair(itemId, targetId, includeFailOnly != 0);
    }
    bool IsItemInOpenQuest(int32_t objectId, int32_t includeFailOnly, int32_t byItem, int32_t byTarget) const override
    {
        return IsItemInOpenQuest(objectId, includeFailOnly != 0, byItem != 0, byTarget != 0);
    }
    bool HasKeyQuestOn(int32_t targetId) const override { return IsKeyTarget(targetId); }
    bool HasCardQuestOn(int32_t targetId) const override { return IsCardTarget(targetId); }
    bool OnItemApplied(const SItemUse& use, SItemUseAnswer& answer, CHotelUseResult& result) override;
    bool IsQuestRepeatableAt(int32_t index, bool inCurrentStage) const override;
    // The quest at the place completes at once (an accepted use that sends a unit on).
    void CompleteQuestAt(int32_t index, bool inCurrentStage) override;
    void ResetRepeatableQuests() override { ReplayRepeatQuest(); }
    void SetTrigger(bool on, int32_t objectId) override;
    // CompleteAskedQuestAt (asked) or CompleteMiniGameQuestAt at that position.
    void CompleteDeferredQuestAt(int32_t stageIndex, int32_t index, int32_t keyId, bool asked, int32_t& targetId,
                                 int32_t& itemId) override;
    bool IsQuestSolved(int32_t keyId) const override;
    bool Serialize(CArchive& archive) override;
    void DumpStages() const override;
    int32_t FindDogHintTarget(bool& fetch, std::vector<int32_t>& ids, int32_t& unitIndex) override
    {
        return static_cast<const CHotelQuestManager&>(*this).FindDogHintTarget(fetch, ids, unitIndex);
    }
    // An item clicked in the scene is tried rather than taken when a bare-hands use quest with a
    // mini-game wants it.
    bool IsUseQuestTarget(int32_t objectId) const override { return IsMiniGameTarget(objectId); }
    void OnItemCollected(int32_t itemId, int32_t quantity) override { OnInventoryCountChanged(itemId, quantity); }
    float GetSoundClock() const override { return static_cast<float>(soundClock); }
    // The mini-games' statistics lines print the play clock.
    float GetPlayTime() const override { return playTime; }
    void SetSoundClock(float seconds) override { soundClock = seconds; }
    // The item panels' questions. The combine button asks about the level's own inventory,
    // which the ids list.
    bool IsCombineReady(const std::vector<int32_t>& inventoryIds) const override;
    bool CanJoinCombineSet(const std::vector<int32_t>& set, int32_t id) const override;
    bool OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId) override;
    int32_t FindPaperMiniGame(int32_t id, int32_t triggerKey) const override { return FindActionArgForTarget(id, triggerKey); }

    // ---- State (all but level belong to the saved game) ----
    int32_t currentStage = 0;
    std::vector<ref_ptr<CHotelStage>> stages;
    float dogHintClock = 0.0f;
    float stageStartTime = 0.0f;
    float playTime = 0.0f;
    bool resetClocks = true;
    double soundClock = 0.0;
    CHotelLevel* level;

private:
    // Whether the open combine quest of the first item holds the other.
    bool FirstItemQuestHolds(int32_t firstId, int32_t itemId) const;
    // The stage of a position from a (index, inCurrentStage) pair: the current stage or the pool.
    int32_t StageOfPlace(bool inCurrentStage) const { return inCurrentStage ? currentStage : 0; }
    // The quest at the position when it still has the position's id; null otherwise.
    QuestRef QuestAtPosition(const SQuestPosition& position) const;
    // The stage order of the events: the current stage, then the pool (the pool once when it is
    // current), or every stage.
    std::vector<ref_ptr<CHotelStage>> CurrentThenPool() const;
    std::vector<ref_ptr<CHotelStage>> PoolThenCurrent() const;
    // Completes the stage's satisfied quests; true when the stage still has an open quest.
    bool CompleteSatisfiedQuests(CHotelStage& stage);
    void AdvanceStage();
    // The new current stage's many-to-one quests learn of the quests completed before it was
    // current.
    void CatchUpCurrentStage();
    // Shows, updates and withdraws one help quest for an event.
    void UpdateHelpQuest(CHotelHelpQuest& help, int32_t questKey, int32_t triggerKey, int32_t pickupKey);
    // The three passes of the automatic completion over one stage; false when a use was done.
    bool RunAutoPasses(CHotelStage& stage);
    bool TryAutoCombine(CHotelInventoryCombineQuest& quest);
    bool TryAutoUse(CHotelInventoryUseQuest& quest);
    bool TryAutoButtons(CHotelMultiTriggerQuest& quest);
    // The deferred completion shared by the mini-game and the question.
    void CompleteDeferredQuest(const SQuestPosition& position, int32_t actionBit, bool afterMiniGame,
                               const char* operation, int32_t& targetId, int32_t& itemId);
};
