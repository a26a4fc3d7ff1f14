#pragma once
// The fixed names, ids and keys of the game shell, each in one place: the part manager's
// states and part kinds, the files of the resource sets, the sound parts and effects, the
// fonts, the named values of "xml/global.xml" the shell reads, the cursor sprites and the
// configuration record's identity.
#include <cstdint>

namespace HotelShell {

// ---- Application ----
inline constexpr const char* kTitle = "Orvanta";
inline constexpr const char* kMaker = "Kelvarin";
inline constexpr const char* kConfigFileName = "Orvanta.cfg";
inline constexpr const char* kArchiveName = "Orvanta.pak";
inline constexpr const char* kLocaleFileName = "Locale.xml";
inline constexpr const char* kEditAllowedCharactersKey = "EDIT_ALLOWED_CHARACTERS";
inline constexpr const char* kSoundDescription = "xml/sound.xml";
inline constexpr const char* kGlobalSettings = "xml/global.xml";
// Below this much available physical memory the game screen reloads its level when it comes
// back from a mini-game.
inline constexpr uint64_t kLowMemoryBytes = 268435456;
inline constexpr int32_t kMouseSpaceWidth = 1024;
inline constexpr int32_t kMouseSpaceHeight = 768;
// DirectInput key codes the shell reacts to.
inline constexpr int kKeyEscape = 0x01;
inline constexpr int kKeyF9 = 0x43;

// ---- Part manager states ----
inline constexpr int32_t kStateNone = -1;
inline constexpr int32_t kStateNewGame = 1;
inline constexpr int32_t kStateContinue = 2;
inline constexpr int32_t kStateInGame = 3;
inline constexpr int32_t kStateMiniGame = 4;
inline constexpr int32_t kStateMainMenu = 5;
inline constexpr int32_t kStateSplash = 9;

// ---- Part kinds of CHotelPartManager::CreatePart ----
inline constexpr int32_t kPartMainMenu = 1;
inline constexpr int32_t kPartGame = 2;
inline constexpr int32_t kPartMiniGame = 3;
inline constexpr int32_t kPartSplash = 6;

// ---- Mini-games: code = (kind << 8) | variant ----
inline constexpr int32_t kMiniGamePaper = 0x100;
inline constexpr int32_t kMiniGameLetters = 0x200;
inline constexpr int32_t kMiniGameOven = 0x300;
inline constexpr int32_t kMiniGameCupboards = 0x400;
inline constexpr int32_t kMiniGameCircles = 0x500;
inline constexpr int32_t kMiniGameArrows = 0x600;
inline constexpr int32_t kMiniGameMatches = 0x700;
inline constexpr int32_t kMiniGameMelody = 0x800;
inline constexpr int32_t kMiniGameDetails = 0x900;
inline constexpr int32_t kMiniGamePictures = 0xA00;
inline constexpr int32_t kMiniGameCircles2 = 0xB00;
// The kind of a code: bits 8 to 23; the variant: the low byte.
inline constexpr int32_t MiniGameKindOf(int32_t code) { return code & 0x00FFFF00; }
inline constexpr int32_t MiniGameVariantOf(int32_t code) { return code & 0xFF; }

// ---- Interaction modes of the game screen that draw no cursor ----
inline constexpr int32_t kModeNoCursorFirst = 259;
inline constexpr int32_t kModeNoCursorLast = 260;

// ---- Named values of "xml/global.xml" ----
inline constexpr const char* kGameSceneFadeTime = "GAME_SCENE_FADE_TIME";
inline constexpr const char* kGameSceneMiniGameFadeTime = "GAME_SCENE_MINIGAME_FADE_TIME";
inline constexpr const char* kDialogBelowBlackAlpha = "DIALOG_BELOW_BLACK_ALPHA";

// ---- Fade curves ----
inline constexpr float kFadeOutToGame = 1.0f;
// A fade-out towards any other state overshoots, so that the screen is black before the end.
inline constexpr float kFadeOutOvershoot = 1.1f;
inline constexpr double kSplashImageFadeTime = 1.0;
inline constexpr double kSplashImageTime = 2.0;
// The arrow cursor's frames per second of update time.
inline constexpr double kCursorFramesPerSecond = 6.0;

// ---- Files of the resource sets ----
inline constexpr const char* kLoadingPlace = "place/loading.place";
inline constexpr const char* kLoadingLayer = "Loading";
inline constexpr const char* kLoadingBackground = "background";
inline constexpr const char* kLoadingBar = "bar";
inline constexpr const char* kGameToolsSpr = "spr/game_tools.spr";
inline constexpr const char* kControlsPlace = "place/controls.place";
inline constexpr const char* kGameControlsPlace = "place/Controls.place";
inline constexpr const char* kControlsSpr = "spr/controls.spr";
inline constexpr const char* kControlsLocalizedSpr = "spr/controls_localized.spr";
inline constexpr const char* kFontsSpr = "spr/fonts.spr";
inline constexpr const char* kSplashPlace = "place/kv_snail.place";
inline constexpr const char* kSplashSpr = "spr/splash.spr";
inline constexpr const char* kMainMenuAnimPlace = "place/mainmenu-anim.place";
inline constexpr const char* kMainMenuVulk = "vulk/mainmenu.vulk";
inline constexpr const char* kGameViewPlace = "place/GameView.place";
inline constexpr const char* kControlsEmittersVulk = "vulk/controls-emitters.vulk";
inline constexpr const char* kLevelPlace = "place/level01.place";
inline constexpr const char* kUnitsSpr = "spr/units.spr";
inline constexpr const char* kObjectsSpr = "spr/objects.spr";
inline constexpr const char* kEnvironmentSpr = "spr/environment.spr";
inline constexpr const char* kRoofPartsLayer = "RoofParts";
inline constexpr const char* kInGameCreatedVulk = "vulk/in-game-created.vulk";
inline constexpr const char* kInGameCreatedAbsVulk = "vulk/in-game-created-abs.vulk";
inline constexpr const char* kUnitEmittersVulk = "vulk/unit-emitters.vulk";
inline constexpr const char* kControlsEmittersTopVulk = "vulk/controls-emitters-top.vulk";
inline constexpr const char* kIntroPlace = "place/intro.place";
inline constexpr const char* kFinalCutPlace = "place/finalcut.place";
inline constexpr const char* kMiniGameMenuPlace = "place/MiniGameMenu.place";
inline constexpr const char* kMiniGameTopVulk = "vulk/controls-emitters-top-minigame.vulk";
inline constexpr const char* kLettersIconsReceivePlace = "place/letters-icons-receive.place";
inline constexpr const char* kLettersIconsSendPlace = "place/letters-icons-send.place";
inline constexpr const char* kPaperVariantPlaceFormat = "place/MiniGame-Paper-Variant-%i.place";
inline constexpr const char* kPaperMenuPlaceFormat = "place/MiniGame-Paper-Variant-%d-Menu.place";

// The design size of a place file: the file's own int properties (the loading scene and the
// logo are laid out for 1680 x 1050, the dialog files for 1024 x 768).
inline constexpr const char* kPlaceWidthProperty = "width";
inline constexpr const char* kPlaceHeightProperty = "height";

// ---- Sound parts and effects ----
inline constexpr const char* kSoundPartCommon = "common";
inline constexpr const char* kSoundPartSplash = "splash";
inline constexpr const char* kSoundPartGame = "game";
inline constexpr const char* kSoundPartMiniGame = "minigame";
inline constexpr const char* kSplashEffect = "splash";

// ---- Splash ----
inline constexpr const char* kSplashSprite = "splash";
inline constexpr const char* kSplashPng = "splash.png";
inline constexpr const char* kExternalSplashFormat = "external_splash%d";
inline constexpr const char* kSplashSubScene = "SubScene1";
inline constexpr const char* kSplashHiddenLayer = "222222";
inline constexpr const char* kSplashHiddenObject = "_com";

// ---- Cursors (sprites of "spr/controls.spr") ----
inline constexpr const char* kCursorArrow = "cursor-arrow";
inline constexpr const char* kCursorHand = "cursor-hand";
// The controls manager's cursor kinds the game draws.
inline constexpr int32_t kCursorKindArrow = 1;
inline constexpr int32_t kCursorKindHandPressed = 4;
inline constexpr int32_t kCursorKindHandDrag = 10;
inline constexpr int32_t kCursorKindNo = 11;
inline constexpr int32_t kCursorKindHand = 12;
// The cursor's wobble while a part supplies its own cursor: 0.15 x sin(2.5 x clock) radians.
inline constexpr float kOwnCursorWobble = 0.15f;
inline constexpr float kOwnCursorWobbleSpeed = 2.5f;

// ---- Loading screen ----
// The loading scene is laid out for 1680 x 1050 and centred on the screen.
inline constexpr int32_t kLoadingDesignWidth = 1680;
inline constexpr int32_t kLoadingDesignHeight = 1050;
// The black overlay fades out over the first and in over the last 15 % of the progress.
inline constexpr float kLoadingOverlayFraction = 0.15f;
// The software driver paints the upload at most this often.
inline constexpr int32_t kSoftwareLoadingPaints = 100;

// ---- Fonts (made by the common set, in its request order) ----
inline constexpr int kFontCount = 17;
inline constexpr const char* kMenuButtonsFont = "menu_buttons_font";
inline constexpr const char* kMenuStartFont = "menu_start_font";
inline constexpr const char* kSmallFont = "small_font";
inline constexpr const char* kGameUnitSelectFont = "game_unit_select_font";
inline constexpr const char* kMicroFont = "micro_font";
inline constexpr const char* kHanddrawnFont = "handdrawn_font";
inline constexpr const char* kSmallFontTalkHover = "small_font_talk_hover";
inline constexpr const char* kGameUnitWorkingFont = "game_unit_working_font";
inline constexpr const char* kGameRoomNameFont = "game_room_name_font";
inline constexpr const char* kGameGoalsFont = "game_goals_font";
inline constexpr const char* kNewButtonsFont = "new_buttons_font";
inline constexpr const char* kGameClickAnywhereFont = "game_click_anywhere_font";
inline constexpr const char* kGameClickAnywhere2Font = "game_click_anywhere2_font";
inline constexpr const char* kGameStageCompleteFont = "game_stage_complete_font";
inline constexpr const char* kGameStageCompleteInfoFont = "game_stage_complete_info_font";
inline constexpr const char* kGameUnitMsgNeedAmountFont = "game_unit_msg_need_amount_font";
inline constexpr const char* kGameUnitMsgNeedNameFont = "game_unit_msg_need_name_font";
// The order of the common set's font fields.
inline constexpr const char* kFontFieldOrder[kFontCount] = {
    kMenuButtonsFont,       kMenuStartFont,          kSmallFont,           kGameUnitSelectFont,
    kMicroFont,             kHanddrawnFont,          kSmallFontTalkHover,  kGameUnitWorkingFont,
    kGameRoomNameFont,      kGameGoalsFont,          kNewButtonsFont,      kGameClickAnywhereFont,
    kGameClickAnywhere2Font, kGameStageCompleteFont, kGameStageCompleteInfoFont, kGameUnitMsgNeedAmountFont,
    kGameUnitMsgNeedNameFont,
};
// The order in which the common set requests them.
inline constexpr const char* kFontRequestOrder[kFontCount] = {
    kMenuStartFont,         kMenuButtonsFont,        kSmallFont,           kMicroFont,
    kGameUnitSelectFont,    kHanddrawnFont,          kSmallFontTalkHover,  kGameUnitWorkingFont,
    kGameRoomNameFont,      kGameGoalsFont,          kNewButtonsFont,      kGameClickAnywhereFont,
    kGameClickAnywhere2Font, kGameStageCompleteFont, kGameStageCompleteInfoFont, kGameUnitMsgNeedAmountFont,
    kGameUnitMsgNeedNameFont,
};

// ---- Configuration record ----
// "HOTL" in stream order.
inline constexpr int32_t kConfigFileId = 0x4C544F48;
inline constexpr int32_t kConfigVersion = 0x12000;
// From this version on a profile stores the saved game, from kConfigVersion on the looks too.
inline constexpr int32_t kProfileSavedGameVersion = 0x11000;
inline constexpr int32_t kProfileLooksVersion = 0x12000;
inline constexpr int32_t kLookUnset = -1;
// The looks a character can have (0 .. kLookCount - 1: the second character's choice is 0 to 2,
// the first's 3 to 5); a look never chosen (an older record) plays as kDefaultLook.
inline constexpr int32_t kLookCount = 6;
inline constexpr int32_t kDefaultLook = 0;

// ---- What the player is told about their data (locale keys, game/shell/PlayerNotices.h) ----
// The players' file was refused and kept aside: its kept name.
inline constexpr const char* kNoticePlayersNotRead = "NOTICE_PLAYERS_NOT_READ";
// A save cut off in an earlier run left a whole file, kept aside: its kept name.
inline constexpr const char* kNoticeSaveInterrupted = "NOTICE_SAVE_INTERRUPTED";
// A profile's saved game could not be read and was kept aside: the profile's name, the kept name.
inline constexpr const char* kNoticeSavedGameKept = "NOTICE_SAVED_GAME_KEPT";
// ... and could not be kept aside: the profile's name, why; the new game is not saved over it.
inline constexpr const char* kNoticeSavedGameNotKept = "NOTICE_SAVED_GAME_NOT_KEPT";
// The game could not be saved: why.
inline constexpr const char* kNoticeSaveFailed = "NOTICE_SAVE_FAILED";
// The players and options could not be saved: why.
inline constexpr const char* kNoticePlayersNotSaved = "NOTICE_PLAYERS_NOT_SAVED";
// A saved game that could not be read is kept as "<configuration file's folder>/<title>.<profile
// name>.save.bad" (".bad.2", ... when taken); the profile's name keeps letters, digits, '-' and
// '_', anything else becomes '_'.
inline constexpr const char* kUnreadableSaveSuffix = ".save";

// ---- Statistics ("SURVEY: " lines at shutdown) ----
inline constexpr int kButtonCounterCount = 8;
inline constexpr int kReportedButtonCounters = 6;
inline constexpr const char* kButtonCounterNames[kReportedButtonCounters] = {
    "SELECT", "TALK", "CANCEL", "COMBINE", "RELATIONS", "EVIDENCE",
};

} // namespace HotelShell
