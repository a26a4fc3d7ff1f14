#pragma once
// The fixed names, ids and values of the game screen: its interaction modes, the layers of its
// scene files, the control ids of the game-controls dialog, the sprites and named values that
// its dashboard reads and the texts it logs. The ids are shared with the dialog layers of
// "place/GameView.place".
#include <cstdint>

#include "game/level/LevelUpdateConstants.h"

namespace HotelGameScreen {

// ---- Interaction modes ----
// The level asks for and checks the modes it shares with the screen itself, so it holds
// their values.
using HotelLevel::kModeCombine;
using HotelLevel::kModeFinalCut;
using HotelLevel::kModeLove;
using HotelLevel::kModeMessage;
using HotelLevel::kModePapers;
using HotelLevel::kModePlay;
using HotelLevel::kModeStageComplete;
using HotelLevel::kModeTalk;
using HotelLevel::kModeVideo;
inline constexpr int32_t kModeNotice = 260;
inline constexpr int32_t kModePause = 265;
inline constexpr int32_t kModeOptions = 273;
inline constexpr int32_t kModeHelp = 274;
inline constexpr int32_t kModeExitConfirm = 281;

// ---- The ask dialog ("AskDlg"): a character's question and its two answers ----
inline constexpr int32_t kAskYesButton = 8001;
inline constexpr int32_t kAskNoButton = 8002;
inline constexpr int32_t kAskQuestionText = 8003;
// The message window of the game controls and the modal message box's text.
inline constexpr int32_t kMessageWindow = 5032;
inline constexpr int32_t kMessageBoxTextId = 5031;

// ---- The saved game ----
inline constexpr int32_t kSaveVersion = 0x10009;
// The exit confirmation's text and its two texts: the plain question, and the one asked after
// a save that failed (or in a game that may not be saved).
inline constexpr int32_t kExitConfirmTextId = 17000;
inline constexpr const char kExitConfirmKey[] = "EXIT_CONFIRM_TEXT";
inline constexpr const char kExitConfirmUnsavedKey[] = "EXIT_CONFIRM_UNSAVED_TEXT";

// ---- Layers and objects of "place/GameView.place" ----
inline constexpr const char kClickAnywhereLayer[] = "ClickAnywhere";
inline constexpr const char kClickAnywhereObject[] = "text";
inline constexpr const char kGameControlsLayer[] = "GameControlsDlg";
inline constexpr const char kUnitIconLayer[] = "UnitIcon";

// ---- The click-anywhere prompt ----
inline constexpr const char kClickAnywhereKey[] = "CLICK_ANYWHERE";
inline constexpr const char kClickAnywhereFont[] = "game_click_anywhere_font";
inline constexpr const char kClickAnywhere2Font[] = "game_click_anywhere2_font";
inline constexpr uint32_t kClickAnywhereTextFlags = 0x21;

// ---- Controls of the game-controls dialog ----
inline constexpr int32_t kFirstUnitIcon = 50001;
inline constexpr int32_t kSecondUnitIcon = 50002;
inline constexpr int32_t kFirstHiddenUnitSlot = 50003;
inline constexpr int32_t kLastHiddenUnitSlot = 50006;
inline constexpr int32_t kUnitDashboard = 5000;
inline constexpr int32_t kInventoryDashboard = 6110;
inline constexpr int32_t kFirstInventoryButton = 6111;
inline constexpr int32_t kLastInventoryButton = 6140;
inline constexpr int32_t kMapDashboard = 9000;
inline constexpr int32_t kMapButton = 9001;

// ---- Sprites ----
inline constexpr const char kHintUpSprite[] = "hint-up";
inline constexpr const char kHintDownSprite[] = "hint-down";
inline constexpr const char kInventoryBackSprite[] = "inventory-back";
inline constexpr const char kMapMarkSprite[] = "map-mark";
inline constexpr const char kMapPictureSprite[] = "map-pic";
inline constexpr const char kMapUnexploredSprite[] = "map_NA";
inline constexpr const char kMapAvatarsSprite[] = "map-avatars";
inline constexpr const char kUnitSelectSprite[] = "unit-select";
inline constexpr const char kFemalePanelSprite[] = "unit_needs_skills_female";
inline constexpr const char kMalePanelSprite[] = "unit_needs_skills_male";
inline constexpr const char kUnitIconSpriteFormat[] = "unit-icon-%i";

// ---- Named values of "xml/global.xml" ----
inline constexpr const char kInventoryIconsShiftY[] = "INVENTORY_ICONS_SHIFT_Y";
inline constexpr const char kNeedHintAmplitude[] = "NEED_HINT_AMPLITUDE";
inline constexpr const char kNeedHintPeriod[] = "NEED_HINT_PERIOD";
inline constexpr const char kObjectiveAppearDelay[] = "OBJECTIVE_COMPLETE_APPEAR_DELAY";
// The objective dialog's presentation: the title and subtitle captions, the stage's text, the
// heading over the next objectives; the subtitle follows the title after half a second; flights into the
// inventory run three times as fast meanwhile.
inline constexpr int32_t kObjectiveTitle = 16061;
inline constexpr int32_t kObjectiveSubtitle = 16062;
inline constexpr int32_t kObjectiveStageText = 16063;
inline constexpr int32_t kObjectiveNextHeading = 16064;
inline constexpr int32_t kObjectiveLineCount = 20;
inline constexpr float kSubtitleDelay = 0.5f;
inline constexpr float kPresentationInventorySpeed = 3.0f;
inline constexpr const char kWomenColor[] = "WOMEN_COLOR";
inline constexpr const char kDogColor[] = "DOG_COLOR";
inline constexpr const char kManColor[] = "MAN_COLOR";

// ---- Locale ----
inline constexpr const char kUnitFullNameFormat[] = "UNIT_FULL_NAME_%d";
inline constexpr const char kUnitProfFullFormat[] = "UNIT_PROF_FULL_%d";
inline constexpr const char kUnitProfShortFormat[] = "UNIT_PROF_SHORT_%d";
inline constexpr const char kNeedNameFormat[] = "NEED_%d_NAME";

// ---- Count of needs shown on a unit icon ----
inline constexpr int32_t kIconNeedCount = 3;

} // namespace HotelGameScreen
