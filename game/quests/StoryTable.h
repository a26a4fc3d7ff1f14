#pragma once
// The whole story of the game: every stage and every quest, built into the level's quest
// manager when the level loads. A saved game stores the quests by position, so the same table
// in the same order must be built before a saved game is read into it.
//
// Stage 0 is the pool that holds nearly every quest and is examined at every step; stages 1 to
// 18 hold the milestone quests whose completion ends a chapter. After the build stage 1 is
// current.
#include <cstdint>

class CHotelQuestManager;

namespace StoryIds {

// Quest ids that code outside the table asks for by number.
inline constexpr int32_t kQuestOpenStorojkaDoor = 201;
inline constexpr int32_t kQuestSearchKeyInCar = 202;
inline constexpr int32_t kQuestUseSaltOnSnow = 1202;
inline constexpr int32_t kQuestOpenHotelDoor = 1203;
inline constexpr int32_t kQuestOpenThreeKeyChest = 2401;
inline constexpr int32_t kQuestTryOpenThreeKeyChest = 2403;
inline constexpr int32_t kQuestThreeKeyChestEmpty = 2404;
inline constexpr int32_t kQuestBothPlatesInsert = 2415;
inline constexpr int32_t kQuestSwitchTvOn = 2417;
inline constexpr int32_t kQuestPickupRemoteAndBattery = 2419;
inline constexpr int32_t kQuestNotebookOnSafe = 3204;
inline constexpr int32_t kQuestUnfreezeBoothDoor = 4202;
inline constexpr int32_t kQuestOpenLibraryDoor = 5201;
inline constexpr int32_t kQuestInsertGearOne = 6204;
inline constexpr int32_t kQuestStoneCombine = 7201;
inline constexpr int32_t kQuestShelvesPaper = 8203;
inline constexpr int32_t kQuestMoveCupboard = 12201;
inline constexpr int32_t kQuestBreakGeneratorDoor = 13202;
inline constexpr int32_t kQuestOpenNumberTwo = 15205;
inline constexpr int32_t kQuestApplyCanvases = 16206;

// The table's size.
inline constexpr int32_t kStageCount = 19;
inline constexpr int32_t kQuestCount = 295;

} // namespace StoryIds

// Builds the 19 stages into the manager (which must be empty and know its level) and makes
// stage 1 current. Throws Engine::CException, naming the key, when a question ("ASK_") or help
// text key is missing from the active locale; the level's load fails with it.
void CreateLevelQuests(CHotelQuestManager& manager);
