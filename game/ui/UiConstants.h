#pragma once
// The fixed names and ids of the in-game interface's controls and dialogs: the named values of
// "xml/global.xml" they read, the effects they play, the locale keys they look up, the layers
// the screens build them from and the ids of the children they address. The ids are shared
// with the scene files' dialog layers.
#include <cstdint>

namespace HotelUi {

// ---- Named values of "xml/global.xml" ----
inline constexpr const char kButtonTextColor[] = "BUTTON_TEXT_COLOR";
inline constexpr const char kButtonTextColorHovered[] = "BUTTON_TEXT_COLOR_HOVERED";
inline constexpr const char kButtonTextColorPushed[] = "BUTTON_TEXT_COLOR_PUSHED";
inline constexpr const char kStaticTextColor[] = "STATIC_TEXT_COLOR";

// ---- Effects of the common sound part ----
inline constexpr const char kSoundFocus[] = "focus";
inline constexpr const char kSoundClick[] = "click";

// ---- Locale ----
// The help pages: HELP_1, HELP_2, ... up to the first missing number.
inline constexpr const char kHelpPageKeyFormat[] = "HELP_%d";

// ---- Dialog layers of "place/controls.place" ----
inline constexpr const char kHelpLayer[] = "HelpDlg";
inline constexpr const char kOptionsLayer[] = "OptionsDlg";

// ---- The help dialog's children ----
inline constexpr int32_t kHelpClose = 1800;
inline constexpr int32_t kHelpPrevious = 1801;
inline constexpr int32_t kHelpNext = 1802;
inline constexpr int32_t kHelpText = 1803;
inline constexpr int32_t kHelpPicture = 1804;
inline constexpr int32_t kHelpCounter = 1805;

// ---- The options dialog's children ----
inline constexpr int32_t kOptionsApplyAll = 1500;
inline constexpr int32_t kOptionsApplyKeepMode = 1501;
inline constexpr int32_t kOptionsFullscreen = 1502;
inline constexpr int32_t kOptionsEffectsVolume = 1503;
inline constexpr int32_t kOptionsMusicVolume = 1504;
inline constexpr int32_t kOptionsCursor = 1505;

// ---- Dashboard panels ----
// The item buttons of the papers row: a click on one hands its paper to the level.
inline constexpr int32_t kPapersFirstButton = 10111;
inline constexpr int32_t kPapersLastButton = 10140;

// ---- Sound groups of the sound system ----
inline constexpr int32_t kEffectsGroup = 0;
inline constexpr int32_t kMusicGroup = 1;

} // namespace HotelUi
