// The help balloon's and the tips' steps that the dialog manager's Update runs, empty: the help
// balloon of the game screen and its tips come with their own files, which take the place of
// this one.
#include "game/gamescreen/HotelGameMenu.h"

void CHotelGameMenu::HelpTextStep(double /*dt*/) {}

void CHotelGameMenu::HelpToggleStep(double /*dt*/, double /*t*/) {}

void CHotelGameMenu::UpdateTips() {}

void CHotelGameMenu::UpdatePapersTip() {}

void CHotelGameMenu::UpdateLoveTip() {}
