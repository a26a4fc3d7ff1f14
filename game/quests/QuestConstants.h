#pragma once
// The fixed ids, keys, sample names and log texts of the quests.
#include <cstdint>

namespace HotelQuests {

// The kind tags kept in a quest's record (6 is never used).
enum EQuestKind : int32_t
{
    kKindNone = 0,
    kKindInventoryUse = 1,
    kKindManyToOne = 2,
    kKindInventoryCombine = 3,
    kKindHelp = 4,
    kKindItemInInventory = 5,
    kKindMultiTrigger = 7,
};

// Bits of a quest's action flags.
inline constexpr int32_t kActionMiniGame = 0x1;
inline constexpr int32_t kActionAsk = 0x2;
inline constexpr int32_t kActionSendUnit = 0x4;

inline constexpr int32_t kNoId = -1;
inline constexpr int32_t kAllUnitsMask = 255;
inline constexpr int32_t kFirstUnitId = 50001;
inline constexpr int32_t kDefaultWorkLevel = 2;
// The marker of a unit in the dog hint's id list is unit index - 1000.
inline constexpr int32_t kUnitMarkerOffset = 1000;

// The quest that a scene object's second trigger reopens, and the many-to-one quest whose open
// trigger keys the counting failure text reports.
inline constexpr int32_t kRepeatQuestKey = 2404;
inline constexpr int32_t kCountingQuestKey = 2401;
inline constexpr const char* kCountingFailKey = "FAIL_QUEST_2_OPEN_3_KEY_CHEST_%i";

// The automatic completion turns a statue at most this many times toward its correct frame.
inline constexpr int32_t kMaxStatueTurns = 256;

// The tutorial step whose type code ends with a pick-up or a completion.
inline constexpr int32_t kTutorialPickStepType = 24;

inline constexpr const char* kDefaultFailKey = "QUEST_FAIL";
inline constexpr const char* kQuestSound = "quest";
// The default quest sound plays at most once in this many seconds.
inline constexpr double kQuestSoundGap = 1.0;

// Statistics lines.
inline constexpr const char* kSurveyFail = "SURVEY:%s%s = %.1f";
inline constexpr const char* kSurveyQuest = "SURVEY: QUEST_%i = %.1f";
inline constexpr const char* kSurveyStage = "SURVEY: STAGE_%i = %.1f";
inline constexpr const char* kSurveyObject = "SURVEY: OBJECT_%i = %.1f";

// The archive's short-read text, also used to refuse a stored count that the built tables
// cannot hold (the two numbers are then the stored and the built count).
inline constexpr const char* kArchiveReadError = "Archive serialization error: Cannot read %d bytes, %d readed";

// A mini-game code names the game (1 to 11) in its second byte and the variant in its low byte;
// nothing may stand above the game number.
inline constexpr int32_t kFirstMiniGame = 1;
inline constexpr int32_t kLastMiniGame = 11;
inline constexpr bool IsValidMiniGameCode(int32_t code)
{
    const int32_t game = code >> 8;
    return code >= 0 && game >= kFirstMiniGame && game <= kLastMiniGame;
}

} // namespace HotelQuests
