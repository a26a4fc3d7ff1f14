#pragma once
// The rest of the game screen's dialogs and controls for "place/GameView.place": the help
// balloon with the hotel dog beside it, the tips, the dog-hint button, the pause button and the
// ornaments of the dashboard, the dimming layer, the skip-intro button, the intro balloons and
// the hint reminder, the question, exit, pause and message dialogs, the achievements panel and
// its icons; their sprites in "spr/controls.spr", the named values their code reads and their
// texts.
#include <map>
#include <string>

#include "tools/demogame/Canvas.h"
#include "tools/demogame/PlaceBuilder.h"

namespace DemoGame {

// "hint-up", "hint-down" and the pictures of the dialogs below.
void AddGameDialogSprites(CSprBuilder& sprites);
// The controls added to the layer "GameControlsDlg" (after the dashboard's own).
void AddGameControlsExtras(CPlaceBuilder& place);
// The layers "SkipIntroDlg", "IntroDlg0", "IntroDlg1", "HintReminderDlg", "AskDlg",
// "GameExitConfirmDlg", "GamePause", "ModalMessageBox", "ModelessMessageBox", "Achieve" and
// "AchieveItems".
void AddGameDialogLayers(CPlaceBuilder& place);
std::map<std::string, std::string> GameDialogGlobalValues();
// As "<string>" elements.
std::string GameDialogStringsXml();

} // namespace DemoGame
