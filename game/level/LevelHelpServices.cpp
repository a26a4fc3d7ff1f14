// What the game screen's help balloon and tips ask of the level: the tutorial's current text,
// the balloon's alpha and the dashboard highlights (both through the in-game interface), and
// the tip of the active object under the pointer.
#include "game/level/LevelHelpServices.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

using Engine::Geometry::CPoint;
using Engine::Geometry::CVector2;

namespace {

// A unit's tip points this far above its feet.
constexpr float kUnitTipHeight = 84.0f;

} // namespace

Engine::CString CLevelHelpServices::GetTutorialText(bool& show) const
{
    show = false;
    IHotelTutorial* tutorial = m_level.GetTutorial();
    if (!tutorial)
        return Engine::CString();
    return tutorial->GetCurrentText(show);
}

void CLevelHelpServices::SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui) {
        m_level.Diagnostics().RefuseOnce("SetHelpBalloonAlpha",
                                         "the in-game interface (no game screen holds the level)");
        return;
    }
    ui->SetHelpBalloonAlpha(alpha, keepLinkedAlpha);
}

void CLevelHelpServices::SetControlHighlight(int32_t id, bool on, bool withIndicator, bool restartEmitter)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui) {
        m_level.Diagnostics().RefuseOnce("SetControlHighlight",
                                         "the in-game interface (no game screen holds the level)");
        return;
    }
    ui->BlinkHintButton(id, on, withIndicator, restartEmitter);
}

bool CLevelHelpServices::GetActivePlaceHint(Engine::CString& text, CPoint& point) const
{
    const Engine::ref_ptr<HotelObjects::IGameObject>& active = m_level.PointerInput().GetActiveObject();
    if (!active || active->GetRefCount() <= 0)
        return false;
    CVector2 world;
    if (auto* unit = Engine::DynamicCast<HotelObjects::CHotelUnit>(active.Get())) {
        if (unit == m_level.Units().GetSelectedUnit().Get())
            return false;
        world = m_level.Navigation().CellToWorld(unit->position.x, unit->position.y) + CVector2{0.0f, -kUnitTipHeight} +
                unit->GetMarkerOffset();
        text = unit->GetName();
    } else {
        active->GetDisplayName(text);
        CPoint anchor;
        active->GetUsePoint(anchor);
        // An object without a use point of its own (0, 0) points at its middle.
        if (anchor.x == 0 && anchor.y == 0)
            active->GetCenter(anchor, false, 0);
        world = CVector2{float(anchor.x), float(anchor.y)};
    }
    point = Engine::Geometry::RoundToPoint(m_level.Camera().WorldPointToScreen(world));
    return true;
}
