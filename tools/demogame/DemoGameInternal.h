#pragma once
// The pieces the data set is assembled from (DemoGame.cpp).
#include <string>
#include <vector>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGame.h"

namespace DemoGame {

// The font of the splash title's letters (not one the common set asks for).
inline constexpr const char* kSplashTitleFont = "splash_title_font";

// ---- Fonts (Fonts.cpp) ----
// Renders every font; with a builder, adds one sprite per font to it.
std::vector<SFontMetrics> RenderFonts(CSprBuilder* sprites);
// The "fonts" element of the locale.
std::string FontsXml(const std::vector<SFontMetrics>& fonts);

// ---- Pictures (Pictures.cpp) ----
// The snowed-in hotel at night over the whole canvas; `lights` in 0..1 dims the windows.
void DrawHotelAtNight(CCanvas& canvas, double lights = 1.0);
// A falling snowflake of the given radius, centred in the canvas.
void DrawSnowflake(CCanvas& canvas, double radius);
// The loading screen's background (1680 x 1050, with the empty track of the bar at the
// given rectangle) and its bar.
void DrawLoadingBackground(CCanvas& canvas, double barX, double barY, double barW, double barH);
void DrawLoadingBar(CCanvas& canvas);
// "spr/controls.spr": the cursors and the walk-target marker.
std::vector<uint8_t> ControlsSpr();
// "spr/controls_localized.spr": the needs panels.
std::vector<uint8_t> ControlsLocalizedSpr();
// "spr/game_tools.spr": the portraits of the six looks and the avatars.
std::vector<uint8_t> GameToolsSpr();
// The walk-target marker: a ring on the floor filling the canvas.
void DrawDestinationMarker(CCanvas& canvas);
// A full-screen splash picture numbered `index`.
void DrawSplashPicture(CCanvas& canvas, int index);

// ---- Sounds (Sounds.cpp) ----
// The sound files and "xml/sound.xml".
std::vector<SFile> MakeSounds();

} // namespace DemoGame
