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
    if (m_dialogs.GetGameControlsDlg())
        m_dialogs.GetGameControlsDlg()->SetStyle(m_dialogs.GetGameControlsDlg()->GetStyle() | STYLE_FADING);
}

void CHotelGameMenu::HideInterfacePanels()
{
    if (m_dialogs.GetGameControlsDlg()) {
        for (size_t i = 0; i < m_dialogs.GetGameControlsDlg()->GetChildCount(); ++i) {
            const Engine::ref_ptr<CBaseControl> child = m_dialogs.GetGameControlsDlg()->GetChild(i);
            if (child.Get() != static_cast<CBaseControl*>(m_dialogs.GetVideoDlg()))
                HideControl(child.Get());
        }
        HideControl(m_tips.GetPlaceTip());
        for (int32_t id = HotelGameScreen::kFirstInventoryButton; id <= HotelGameScreen::kLastInventoryButton; ++id)
            HideControl(m_dialogs.GetGameControlsDlg()->FindChildByID(id));
    }
    HideControl(m_tips.GetPapersControl());
}
