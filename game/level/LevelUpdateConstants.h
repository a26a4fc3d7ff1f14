#pragma once
// The fixed names, modes, ids and log texts of the level's per-step update, its camera, its
// queries and services and its runtime emitters, each in one place.
#include <cstdint>

namespace HotelLevel {

// ---- Modes of the game screen ----
inline constexpr int32_t kModePlay = 256;
inline constexpr int32_t kModeTalk = 258;
inline constexpr int32_t kModeMessage = 259;
inline constexpr int32_t kModeCombine = 261;
inline constexpr int32_t kModeVideo = 262;
inline constexpr int32_t kModePapers = 263;
inline constexpr int32_t kModeLove = 264;
inline constexpr int32_t kModeFinalCut = 278;
inline constexpr int32_t kModeStageComplete = 279;

// ---- Objects the update and the services address ----
inline constexpr int32_t kFireplacePictureId = 2279;
inline constexpr int32_t kTurntableId = 2250;
inline constexpr int32_t kDiscoLightsGroup = 2252;
inline constexpr int32_t kDogHintOriginRoom = 8503;

// ---- Camera ----
// A glide lasts this many seconds times the square root of its length in pixels.
inline constexpr float kGlideSecondsPerRootPixel = 0.044f;
// Dashboard buttons 4000 .. 4004; the goals (4003) and the achievements (4004) come on by the
// tutorial's steps.
inline constexpr int32_t kDashboardButtonCount = 5;
inline constexpr int32_t kDashboardGoalsButton = 3;
inline constexpr int32_t kDashboardAchievementsButton = 4;
// Object trigger passes nested deeper than this are a cycle in the data.
inline constexpr int32_t kMaxTriggerDepth = 16;

// ---- Named values of "xml/global.xml" ----
inline constexpr const char* kGameZoomSpeed = "GAME_ZOOM_SPEED";
inline constexpr const char* kGameZoomMin = "GAME_ZOOM_MIN";
inline constexpr const char* kGameZoomMax = "GAME_ZOOM_MAX";
inline constexpr const char* kHintButtonNotPressedHintTimes = "HINT_BUTTON_NOT_PRESSED_HINT_TIMES";
inline constexpr const char* kTimeWithoutHintButtonPressed = "TIME_WITHOUT_HINT_BUTTON_PRESSED";
inline constexpr const char* kDiscoMusicFadeMul = "DISCO_MUSIC_FADE_MUL";
inline constexpr const char* kGameUnitTraceLegsDelta = "GAME_UNIT_TRACE_LEGS_DELTA";
inline constexpr const char* kGameUnitTraceFreq = "GAME_UNIT_TRACE_FREQ";
inline constexpr const char* kTimeBeforeNextTryDogHint = "TIME_BEFORE_NEXT_TRY_DOG_HINT";
inline constexpr const char* kMinigameSkipFillTime = "MINIGAME_SKIP_FILL_TIME";
inline constexpr const char* kMinigameSkipFillAddTime = "MINIGAME_SKIP_FILL_ADD_TIME";
// Scrolling at the screen's edges, click mode and the two touch sets.
inline constexpr const char* kScrollSideBorder = "GAME_MOUSE_SCROLL_SIDE_BORDER";
inline constexpr const char* kScrollTopBorder = "GAME_MOUSE_SCROLL_TOP_BORDER";
inline constexpr const char* kScrollBottomBorder = "GAME_MOUSE_SCROLL_BOTTOM_BORDER";
inline constexpr const char* kScrollMaxSpeed = "GAME_MOUSE_SCROLL_MAX_SPEED";
// Values that other steps divide by; a 0 in the data is taken as 1.
inline constexpr const char* kNumTracks = "NUM_TRACKS";
inline constexpr const char* kTalkPositionAngleSteps = "TALK_POSITION_ANGLE_STEPS";
inline constexpr const char* kDogHintBonesToActivate = "DOG_HINT_BONES_TO_ACTIVATE";
// The units' tuning, read every step.
inline constexpr const char* kNeedHintUnitTimeShift = "NEED_HINT_UNIT_TIME_SHIFT";
inline constexpr const char* kGameActiveUnitSpeed = "GAME_ACTIVE_UNIT_SPEED";
inline constexpr const char* kGameDogUnitSpeed = "GAME_DOG_UNIT_SPEED";
inline constexpr const char* kGameDogUnitHintSpeed = "GAME_DOG_UNIT_HINT_SPEED";
inline constexpr const char* kGameDogUnitWalkAnimationSpeed = "GAME_DOG_UNIT_WALK_ANIMATION_SPEED";
inline constexpr const char* kGameUnitColdAnimationFps = "GAME_UNIT_COLD_ANIMATION_FPS";
inline constexpr const char* kGameUnitDogColdAnimationFps = "GAME_UNIT_DOG_COLD_ANIMATION_FPS";
inline constexpr const char* kGameUnitColdAnimationFrames = "GAME_UNIT_COLD_ANIMATION_FRAMES";
inline constexpr const char* kGameUnitColdAnimationPauseMin = "GAME_UNIT_COLD_ANIMATION_PAUSE_MIN";
inline constexpr const char* kGameUnitColdAnimationPauseMax = "GAME_UNIT_COLD_ANIMATION_PAUSE_MAX";
inline constexpr const char* kGameUnitRelaxAnimationPauseMin = "GAME_UNIT_RELAX_ANIMATION_PAUSE_MIN";
inline constexpr const char* kGameUnitRelaxAnimationPauseMax = "GAME_UNIT_RELAX_ANIMATION_PAUSE_MAX";
inline constexpr const char* kGameUnitDogRelaxAnimationPauseMin = "GAME_UNIT_DOG_RELAX_ANIMATION_PAUSE_MIN";
inline constexpr const char* kGameUnitDogRelaxAnimationPauseMax = "GAME_UNIT_DOG_RELAX_ANIMATION_PAUSE_MAX";
inline constexpr const char* kNeedHintTime = "NEED_HINT_TIME";
inline constexpr const char* kNeedHintTimeRepeat = "NEED_HINT_TIME_REPEAT";
inline constexpr const char* kOuterRoomColdBegin = "GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_BEGIN";
inline constexpr const char* kOuterRoomColdEnd = "GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_END";
inline constexpr const char* kOuterRoomColdTime = "GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_TIME";
inline constexpr const char* kDogOuterRoomColdBegin = "GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_BEGIN";
inline constexpr const char* kDogOuterRoomColdEnd = "GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_END";
inline constexpr const char* kUnitBonusStarPercent1 = "UNIT_BONUS_STAR_PERCENT_1";
inline constexpr const char* kUnitBonusStarPercent2 = "UNIT_BONUS_STAR_PERCENT_2";
inline constexpr const char* kGameUnitEatDecreaseTime = "GAME_UNIT_EAT_DECREASE_TIME";
inline constexpr const char* kGameUnitRestDecreaseTime = "GAME_UNIT_REST_DECREASE_TIME";
inline constexpr const char* kGameUnitFunDecreaseTime = "GAME_UNIT_FUN_DECREASE_TIME";
inline constexpr const char* kWalkStar1Speedup = "UNIT_WALK_STAR_1_SPEEDUP_PERCENT";
inline constexpr const char* kWalkStar2Speedup = "UNIT_WALK_STAR_2_SPEEDUP_PERCENT";
inline constexpr const char* kWorkStar1Speedup = "UNIT_WORK_STAR_1_SPEEDUP_PERCENT";
inline constexpr const char* kWorkStar2Speedup = "UNIT_WORK_STAR_2_SPEEDUP_PERCENT";
inline constexpr const char* kEatRestStar1Speedup = "UNIT_EAT_AND_REST_STAR_1_SPEEDUP_PERCENT";
inline constexpr const char* kEatRestStar2Speedup = "UNIT_EAT_AND_REST_STAR_2_SPEEDUP_PERCENT";

// ---- Sounds and texts ----
inline constexpr const char* kStageCompleteSound = "stage-complete";
inline constexpr const char* kHintBalloonRemind = "HINT_BALOON_REMIND";
inline constexpr const char* kHintBalloonFirstBone = "HINT_BALOON_FIRST_BONE";

// ---- Runtime emitters ----
inline constexpr const char* kRuntimeEmitterName = "New Emitter";
inline constexpr const char* kRuntimeEmitterFile = "vulk/in-game-created.vulk";
inline constexpr const char* kRuntimeEmitterFileAbsolute = "vulk/in-game-created-abs.vulk";
inline constexpr float kRuntimeEmitterTimeout = 0.5f;

// ---- Log lines ----
// A step whose callee the level's owner provides (the game screen, its in-game interface, the
// resource set) run on a level that has none, as tools and tests run it: said once per level
// and operation, then the step is skipped.
inline constexpr const char* kNotBuilt = "CHotelLevel::%s(...) : REFUSED : %s is not available";
inline constexpr const char* kDivisorClamped = "CHotelLevel: setting '%s' is %d; it divides, so 1 is used";
inline constexpr const char* kTriggerCycle =
    "CHotelLevel::ApplyTriggerKey(...) : FAILED : Trigger key %d fired %d passes deep; a cycle in the data is stopped";
inline constexpr const char* kObjectsSection = "OBJECTS";
inline constexpr const char* kObjectDumpLine = "%s, ID:%i, Vis:%d, Hov:%d, Pos:%d,%d";

} // namespace HotelLevel

namespace HotelLevel {

// The character a unit mask names: bit 0 alone gives 0, bit 1 alone gives 1, both or neither
// give -1; the other bits do not count.
inline int32_t UnitIndexFromMask(int32_t mask)
{
    switch (mask & 3) {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
}

// ---- The inventory ----
// How fast the icons of the held items fade in, per second.
inline constexpr float kInventoryAppearSpeed = 3.0f;
// The sound of an item starting to fly into the inventory, at most once in this many seconds.
inline constexpr const char* kQuestSound = "quest";
inline constexpr float kQuestSoundInterval = 1.0f;

} // namespace HotelLevel
