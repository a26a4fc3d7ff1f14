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

void AddGoalsDialogSprites(CSprBuilder& sprites);
// The layers "Goals", "Objective", "TalkDlg" and "VideoDlg".
void AddGoalsDialogLayers(CPlaceBuilder& place);
std::map<std::string, std::string> GoalsDialogGlobalValues();
// As "<string>" elements.
std::string GoalsDialogStringsXml();

} // namespace DemoGame
