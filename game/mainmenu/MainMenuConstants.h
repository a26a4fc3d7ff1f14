#pragma once
// The fixed ids of the main menu's dialogs (shared with the layers of "place/controls.place"),
// its layer names, locale keys and commands.
#include <cstdint>

namespace HotelMainMenu {

// ---- Layers of "place/controls.place" ----
inline constexpr const char kMainMenuLayer[] = "MainMenuDlg";
inline constexpr const char kProfilesLayer[] = "ProfilesDlg";
inline constexpr const char kProfileNameLayer[] = "ProfileNameDlg";
inline constexpr const char kProfileDeleteLayer[] = "ProfileDeleteDlg";
inline constexpr const char kOptionsLayer[] = "OptionsDlg";
inline constexpr const char kNewGameConfirmLayer[] = "NewGameConfirmDlg";
inline constexpr const char kFirstProfileLayer[] = "FirstProfileDlg";
inline constexpr const char kHelpLayer[] = "HelpDlg";
inline constexpr const char kMaleSelectLayer[] = "MaleSelectDlg";
inline constexpr const char kFemaleSelectLayer[] = "FemaleSelectDlg";
// What the game tells the player about their data (game/shell/PlayerNotices.h).
inline constexpr const char kMessageLayer[] = "MessageDlg";

// ---- Layers of "place/mainmenu-anim.place" ----
inline constexpr const char kBackgroundLayer[] = "background";
inline constexpr const char kCharactersLayer[] = "characters";
inline constexpr const char kMainSubScene[] = "main";
inline constexpr const char kClickEmitter[] = "New Emitter";
inline constexpr const char kIntroMusic[] = "intro";
// The animation scene's design size.
inline constexpr float kAnimWidth = 1680.0f;
inline constexpr float kAnimHeight = 1050.0f;
inline constexpr float kCharactersPivotY = -90.0f;
// The dialogs' design size.
// The menu's list highlight and its transparent window background (system colours, red in the
// low byte). The list writes the selected name in white, so the highlight is a dark night blue
// like the dialogs' panels: on light grey the name of the current player could hardly be read.
inline constexpr uint32_t kMenuHighlightColor = 0xFF7A4A26u;
inline constexpr uint32_t kMenuWindowColor = 0u;

inline constexpr int32_t kDesignWidth = 1024;
inline constexpr int32_t kDesignHeight = 768;

// ---- Locale ----
inline constexpr const char kWelcome[] = "MAINMENU_WELCOME";
inline constexpr const char kWelcomeName[] = "MAINMENU_WELCOME_NAME";
inline constexpr const char kPlayer[] = "PLAYER";
inline constexpr const char kNameShort[] = "PROFILE_NAME_SHORT";
inline constexpr const char kNameExists[] = "PROFILE_NAME_EXISTS";
inline constexpr const char kSurveyStartSession[] = "SURVEY: START_SESSION";

// ---- Control ids (and the results they give) ----
inline constexpr int32_t kPlay = 1001;
inline constexpr int32_t kHelp = 1002;
inline constexpr int32_t kQuit = 1003;
inline constexpr int32_t kProfiles = 1004;
inline constexpr int32_t kOptions = 1005;
inline constexpr int32_t kWelcomeLine = 1006;
inline constexpr int32_t kProfileNew = 1101;
inline constexpr int32_t kProfileRename = 1102;
inline constexpr int32_t kProfileDelete = 1103;
inline constexpr int32_t kProfileChoose = 1104;
inline constexpr int32_t kProfileList = 1105;
inline constexpr int32_t kProfilesCaption = 1106;
inline constexpr int32_t kNameConfirm = 1200;
inline constexpr int32_t kNameEdit = 1201;
inline constexpr int32_t kNameCancel = 1202;
inline constexpr int32_t kNameMessage = 1203;
inline constexpr int32_t kDeleteConfirm = 1400;
inline constexpr int32_t kDeleteKeep = 1401;
inline constexpr int32_t kOptionsApply = 1500;
inline constexpr int32_t kOptionsLeave = 1501;
inline constexpr int32_t kNewGame = 1600;
inline constexpr int32_t kNewGameCancel = 1601;
inline constexpr int32_t kNewGameContinue = 1602;
inline constexpr int32_t kFirstConfirm = 1700;
inline constexpr int32_t kFirstEdit = 1701;
inline constexpr int32_t kFirstMessage = 1702;
inline constexpr int32_t kHelpClose = 1800;
inline constexpr int32_t kFirstLookA = 1901;
inline constexpr int32_t kFirstLookC = 1903;
inline constexpr int32_t kSecondLookA = 1904;
inline constexpr int32_t kSecondLookC = 1906;
inline constexpr int32_t kFemaleCaption = 1920;
inline constexpr int32_t kMaleCaption = 1921;
inline constexpr int32_t kFemaleBack = 1930;
inline constexpr int32_t kMaleBack = 1931;
inline constexpr int32_t kMessageOk = 2100;
inline constexpr int32_t kMessageText = 2101;

// The most profiles the profiles dialog creates, and the longest name.
inline constexpr int32_t kMaxProfiles = 8;
inline constexpr int32_t kMaxNameLength = 12;

// ---- Commands ----
enum ECommand : int32_t
{
    kCommandNone = 0,
    kOpenProfiles = 1,
    kPopupNewName = 2,
    kBackToProfilesFromNewName = 3,
    kPopupRename = 4,
    kBackToProfilesFromRename = 5,
    kProfilesToMainMenu = 6,
    kPopupDelete = 7,
    kBackToProfilesFromDelete = 8,
    kNewProfileToMainMenu = 9,
    kOpenOptions = 10,
    kOptionsDiscarded = 11,
    kOptionsApplied = 12,
    kOpenNewGameConfirm = 13,
    kNewGameConfirmToMainMenu = 14,
    kOpenFemaleSelect = 15,
    kContinueGame = 16,
    kOpenFirstProfile = 17,
    kFirstProfileToMainMenu = 18,
    kOpenHelp = 19,
    kHelpToMainMenu = 20,
    kSelectionWaits = 21,
    kOpenMaleSelect = 22,
    kSelectionToMainMenu = 23,
    kStartNewGame = 24,
    kMessageToMainMenu = 25,
};

} // namespace HotelMainMenu
