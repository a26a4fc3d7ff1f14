#pragma once
// The pieces the data set is assembled from (DemoGame.cpp).
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

// The font of the splash title's letters (not one the common set asks for).
inline constexpr const char* kSplashTitleFont = "splash_title_font";
// The wide wooden button of the dialogs ("spr/controls.spr"), for captions that do not fit the
// 120 pixels of "dialog-button" (Dialogs.cpp).
inline constexpr const char* kWideButtonSprite = "dialog-button-wide";
inline constexpr int kWideButtonWidth = 180;
// The films laid out for 1680 x 1050 (the intro, the finale) are drawn centred at their own
// size, so a larger screen shows their pictures' surroundings: their backgrounds reach this far
// around them on each side, up to the largest screen the game runs on (1920 x 1080), so that no
// black bar frames a film and what drives in comes from behind the screen's edge, not over a bar.
inline constexpr int kFilmWidth = 1680;
inline constexpr int kFilmHeight = 1050;
inline constexpr int kFilmBleedX = (1920 - kFilmWidth) / 2;
inline constexpr int kFilmBleedY = (1080 - kFilmHeight) / 2;

// ---- Fonts (Fonts.cpp) ----
// Renders every font; with a builder, adds one sprite per font to it.
std::vector<SFontMetrics> RenderFonts(CSprBuilder* sprites);
// The "fonts" element of the locale.
std::string FontsXml(const std::vector<SFontMetrics>& fonts);

// ---- Pictures (Pictures.cpp) ----
// The snowed-in hotel at night over the whole canvas; `lights` in 0..1 dims the windows;
// `hotelCentre` is where across the canvas the hotel stands, as a share of its width.
void DrawHotelAtNight(CCanvas& canvas, double lights = 1.0, double hotelCentre = 0.5);
// A falling snowflake of the given radius, centred in the canvas.
void DrawSnowflake(CCanvas& canvas, double radius);
// The loading screen's background (1680 x 1050, with the empty track of the bar at the
// given rectangle) and its bar.
void DrawLoadingBackground(CCanvas& canvas, double barX, double barY, double barW, double barH);
void DrawLoadingBar(CCanvas& canvas);
// "spr/controls.spr": the cursors, the dialogs' sprites and the walk-target marker.
std::vector<uint8_t> ControlsSpr();
// "spr/controls_localized.spr": the needs panels.
std::vector<uint8_t> ControlsLocalizedSpr();
// "spr/game_tools.spr": the portraits of the six looks and the avatars.
std::vector<uint8_t> GameToolsSpr();
// The walk-target marker: a ring on the floor filling the canvas.
void DrawDestinationMarker(CCanvas& canvas);
// A full-screen splash picture numbered `index`.
void DrawSplashPicture(CCanvas& canvas, int index);

// ---- Dialogs of the controls file (Dialogs.cpp) ----
// The sprites of the game controls' dialogs, added to "spr/controls.spr".
void AddDialogSprites(CSprBuilder& sprites);
// "place/controls.place": the layers "HelpDlg" and "OptionsDlg", then the main menu's.
std::vector<uint8_t> ControlsPlace();
// The locale strings of the dialogs (help pages, captions), as "<string>" elements.
std::string DialogStringsXml();
// The named values the game controls read, as attributes of the root of "xml/global.xml".
std::map<std::string, std::string> ControlsGlobalValues();

// ---- The main menu (MainMenu.cpp) ----
// The main menu's sprites, added to "spr/controls.spr".
void AddMainMenuSprites(CSprBuilder& sprites);
// The main menu's layers of "place/controls.place".
void AddMainMenuLayers(CPlaceBuilder& place);
// The main menu's locale strings, as "<string>" elements.
std::string MainMenuStringsXml();
// The guests, their dog and a snowman in the snow, over the whole canvas of that size.
void DrawMainMenuCharacters(CCanvas& canvas);
int MainMenuCharactersWidth();
int MainMenuCharactersHeight();

// ---- Sounds (Sounds.cpp) ----
// The sound files and "xml/sound.xml".
std::vector<SFile> MakeSounds();

} // namespace DemoGame
