#pragma once
// The game screen's part of the data set: "place/GameView.place" (the click-anywhere prompt's
// place, the game-controls dialog with the two guests' icons, the inventory row and the map
// button, the layer "UnitIcon" that places the pieces of a guest's icon), the dashboard's
// sprites in "spr/controls.spr", "vulk/controls-emitters.vulk", and the named values and texts
// the dashboard reads.
#include <map>
#include <string>
#include <vector>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/DemoGame.h"

namespace DemoGame {

// The dashboard's sprites, added to "spr/controls.spr".
void AddGameScreenSprites(CSprBuilder& sprites);
// "place/GameView.place" and "vulk/controls-emitters.vulk".
void AddGameScreenFiles(std::vector<SFile>& files);
// The named values the dashboard reads.
std::map<std::string, std::string> GameScreenGlobalValues();
// The guests' names and professions and the need names, as "<string>" elements.
std::string GameScreenStringsXml();

} // namespace DemoGame
