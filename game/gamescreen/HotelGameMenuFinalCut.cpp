// What the final cut asks of the in-game interface: the dashboard stops taking clicks when the
// final cut starts, and its panels go when the final-cut scene comes.
#include "engine/controls/BaseControl.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/ui/MenuStatic.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

namespace {

void HideControl(CBaseControl* control)
{
    if (control)
        control->SetStyle(control->GetStyle() & ~STYLE_VISIBLE);
}

} // namespace

void CHotelGameMenu::LockGameControls()
{
    // While its transition bit is set, the dialog's buttons ignore clicks.
    if (m_gameControls)
        m_gameControls->SetStyle(m_gameControls->GetStyle() | STYLE_FADING);
}

void CHotelGameMenu::HideInterfacePanels()
{
    if (m_gameControls) {
        for (size_t i = 0; i < m_gameControls->GetChildCount(); ++i) {
            const Engine::ref_ptr<CBaseControl> child = m_gameControls->GetChild(i);
            if (child.Get() != static_cast<CBaseControl*>(m_video.Get()))
                HideControl(child.Get());
        }
        HideControl(m_tips.GetPlaceTip());
        for (int32_t id = HotelGameScreen::kFirstInventoryButton; id <= HotelGameScreen::kLastInventoryButton; ++id)
            HideControl(m_gameControls->FindChildByID(id));
    }
    HideControl(m_tips.GetPapersControl());
}
