#pragma once
// The names a unit reads by itself: named values of "xml/global.xml", locale keys, sprites,
// emitters and sounds, and the texts of its log lines. The values behind them are data.
#include <cstdint>

namespace HotelObjects {

// ---- Locale ----
// The units' names, ';'-separated, entry (animation set - 1) for each set.
inline constexpr const char* kUnitNamesKey = "NAMES";
inline constexpr const char* kNeedMessageFormat = "UNIT_NEED_MSG_%d";

// ---- Sprites and emitters ----
// Its first frame gives the unit's size (width minus the margin, height).
inline constexpr const char* kUnitSizeSpriteFormat = "%d_walk_1";
inline constexpr int32_t kUnitSpriteWidthMargin = 10;
inline constexpr const char* kUnitEmittersFile = "vulk/unit-emitters.vulk";
inline constexpr const char* kBreathEmitter = "breath";
inline constexpr const char* kSleepEmitter = "sleep";

// ---- Named values ----
inline constexpr const char* kUnitHintTextWidth = "UNIT_HINT_TEXT_WIDTH";
inline constexpr const char* kDogJapCount = "GAME_UNIT_DOG_JAP_COUNT";
inline constexpr const char* kDogJapTotalCount = "GAME_UNIT_DOG_JAP_TOTAL_COUNT";
inline constexpr const char* kTimeToWalkAfterRelease = "GAME_UNIT_TIME_TO_WALK_AFTER_RELEASE";
inline constexpr const char* kTimeToWalkAfterReleaseFar = "GAME_UNIT_TIME_TO_WALK_AFTER_RELEASE_IN_FAR_ROOM";
inline constexpr const char* kNeedLimitKeys[3] = {"GAME_UNIT_EAT_LIMIT", "GAME_UNIT_REST_LIMIT", "GAME_UNIT_FUN_LIMIT"};
// The bonus of a star level, by need: work (eat), walk (rest), eat and rest (fun).
inline constexpr const char* kStarBonusFormats[3] = {"UNIT_WORK_STAR_%d_SPEEDUP_PERCENT",
                                                     "UNIT_WALK_STAR_%d_SPEEDUP_PERCENT",
                                                     "UNIT_EAT_AND_REST_STAR_%d_SPEEDUP_PERCENT"};
inline constexpr const char* kAfterHoverStandTime = "UNIT_AFTER_HOVER_STAND_TIME";
inline constexpr const char* kBreathEmitterPeriod = "GAME_UNIT_BREATH_EMITTER_PERIOD";
inline constexpr const char* kBreathEmitterActiveTime = "GAME_UNIT_BREATH_EMITTER_ACTIVE_TIME";
inline constexpr const char* kMinPOITime = "GAME_UNIT_MIN_POI_TIME";
inline constexpr const char* kMaxPOITime = "GAME_UNIT_MAX_POI_TIME";
// The second character breathes this much more slowly than the first, per unit of id.
inline constexpr double kBreathPeriodSpread = 0.08173;

// ---- Sounds ----
inline constexpr const char* kStarOneSound = "20";
inline constexpr const char* kStarTwoSound = "40";
inline constexpr const char* kGaugeFullSounds[3] = {"chips_charge", "cofee_charge", "psp_charge"};

} // namespace HotelObjects
