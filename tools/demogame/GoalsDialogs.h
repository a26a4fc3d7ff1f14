#pragma once
// The goals list, the objective dialog and the talk and video dialogs of the game screen:
// their layers of "place/GameView.place", their sprites in "spr/controls.spr", the named values
// their code reads and their texts.
#include <map>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

// The round button with a cross ("goals-close" of "spr/controls.spr") that closes the goals list
// and the item dialogs (combine, papers, relations) from their top right corner: its side.
inline constexpr int kCloseCrossSide = 28;
// The goals button (4003 of the game controls) at the top left beside the emblem, and the goals
// list below it: the list's tail (24 pixels high, its lower 3 over the list's top edge) ends a
// few pixels under the button.
inline constexpr float kGoalsButtonLeft = 84;
inline constexpr float kGoalsButtonTop = 50;
inline constexpr float kGoalsLeft = 60, kGoalsTop = 120, kGoalsWidth = 440, kGoalsHeight = 420;

void AddGoalsDialogSprites(CSprBuilder& sprites);
// The layers "Goals", "Objective", "TalkDlg" and "VideoDlg".
void AddGoalsDialogLayers(CPlaceBuilder& place);
std::map<std::string, std::string> GoalsDialogGlobalValues();
// As "<string>" elements.
std::string GoalsDialogStringsXml();

} // namespace DemoGame
