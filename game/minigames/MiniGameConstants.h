#pragma once
// Fixed ids, names and keys of the mini-game screens: the controls of the mini-game dialog and of
// the skip question, the layers and files they are built from, the settings, locale keys and
// sounds the screen base uses.
#include <cstdint>

namespace HotelMiniGames {

// ---- Controls of the mini-game dialog (layer "MiniGameDlg" of "place/MiniGameMenu.place") ----
inline constexpr int32_t kBackButton = 5001;
inline constexpr int32_t kBalloonFrame = 5002;
inline constexpr int32_t kHelpBalloon = 5003;
inline constexpr int32_t kHelpText = 5004;
inline constexpr int32_t kSkipButton = 5005;
inline constexpr int32_t kSkipPicture = 5006;
inline constexpr int32_t kResultBox = 5007;
inline constexpr int32_t kPanelOpen = 5008;
inline constexpr int32_t kPanelClosed = 5009;
// ---- Controls of the skip question (layer "AskMiniGameSkipDlg") ----
inline constexpr int32_t kSkipYes = 8101;
inline constexpr int32_t kSkipNo = 8102;

// ---- Files and layers ----
inline constexpr const char* kMenuPlace = "place/MiniGameMenu.place";
inline constexpr const char* kMiniGameLayer = "MiniGameDlg";
inline constexpr const char* kSkipLayer = "AskMiniGameSkipDlg";

// ---- Settings of "xml/global.xml" ----
inline constexpr const char* kPuzzleCompleteShowTime = "PUZZLE_COMPLETE_SHOW_TIME";
inline constexpr const char* kBalloonMarginLeft = "TUTORIAL_BALOON_MARGIN_LEFT";
inline constexpr const char* kBalloonMarginTop = "TUTORIAL_BALOON_MARGIN_TOP";
inline constexpr const char* kBalloonMarginRight = "TUTORIAL_BALOON_MARGIN_RIGHT";
inline constexpr const char* kBalloonMarginBottom = "TUTORIAL_BALOON_MARGIN_BOTTOM";
inline constexpr const char* kBalloonMinWidth = "TUTORIAL_BALOON_MIN_WIDTH";
inline constexpr const char* kBalloonMinHeight = "TUTORIAL_BALOON_MIN_HEIGHT";
inline constexpr const char* kBalloonDeltaX = "BALOON_DELTA_TO_PARENT_X";
inline constexpr const char* kBalloonDeltaY = "BALOON_DELTA_TO_PARENT_Y";
inline constexpr const char* kHelpTextWidth = "MINIGAME_TUTORIAL_TEXT_WIDTH";
inline constexpr const char* kLetterAppearTime = "TUTORIAL_ONE_LETTER_APPEAR_TIME";

// ---- Locale keys ----
inline constexpr const char* kPuzzleComplete1 = "PUZZLE_COMPLETE_1";
inline constexpr const char* kPuzzleComplete2 = "PUZZLE_COMPLETE_2";
inline constexpr const char* kPuzzleSkipped1 = "PUZZLE_SKIPPED_1";
inline constexpr const char* kPuzzleSkipped2 = "PUZZLE_SKIPPED_2";
// Optional: an integer, the result box's line gap.
inline constexpr const char* kCompleteHeight = "MINIGAME_COMPLETE_HEIGHT";

// ---- Fonts and sounds ----
inline constexpr const char* kResultFont = "game_stage_complete_font";
inline constexpr const char* kCompleteSound = "minigame-complete";
inline constexpr const char* kClickSound = "click";

// ---- Statistics lines ----
inline constexpr const char* kSurveyPlayTime = "SURVEY: MINIGAME_%i_VARIANT_%i = %.1f";
inline constexpr const char* kSurveyClock = "SURVEY: MINIGAME_%i_VARIANT_%i_TIME = %.1f";
inline constexpr const char* kSurveySkipped = "SURVEY: MINIGAME_%d_VARIANT_%d_SKIPPED = %.1f";

// ---- Timings and styles ----
inline constexpr double kPanelSwitchTime = 0.6;
inline constexpr double kBalloonFadeTime = 1.0;
// The turn of the transition at fade 0, in radians.
inline constexpr float kTransitionTurn = 5.0f;
// The mini-game dialog's hit test passes over a control with this style bit.
inline constexpr uint32_t kStylePassThrough = 0x10000;
// Buttons with this mark ignore clicks.
inline constexpr uint32_t kStyleIgnoreClicks = 0x20000;
// The default style of a pass-through dialog (CHotelMiniGameDlg2).
inline constexpr uint32_t kDialog2Style = 0x60010000;

} // namespace HotelMiniGames
