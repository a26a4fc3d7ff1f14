// The screen centre of a dashboard control, for the level: a paper picked up flies into the
// papers folder (4002) rather than into the inventory strip.
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/HotelGameMenu.h"

bool CHotelGameMenu::GetControlCentre(int32_t controlId, int32_t& x, int32_t& y) const
{
    if (!m_gameControls)
        return false;
    const Engine::Controls::CBaseControl* control = m_gameControls->FindChildByID(controlId);
    if (!control)
        return false;
    const Engine::Controls::SControlRect rect = control->GetScreenRect();
    x = (rect.left + rect.right) / 2;
    y = (rect.top + rect.bottom) / 2;
    return true;
}
