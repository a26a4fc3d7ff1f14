// What the game screen's help balloon and tips ask of the level: the tutorial's current text,
// the balloon's alpha and the dashboard highlights (both through the in-game interface), and
// the tip of the active object under the pointer.
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

using Engine::Geometry::CPoint;
using Engine::Geometry::CVector2;

namespace {

// A unit's tip points this far above its feet.
constexpr float kUnitTipHeight = 84.0f;

} // namespace

Engine::CString CHotelLevel::GetTutorialText(bool& show) const
{
    show = false;
    if (!m_tutorial)
        return Engine::CString();
    return m_tutorial->GetCurrentText(show);
}

void CHotelLevel::SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha)
{
    if (!m_gameInterface) {
        RefuseOnce("SetHelpBalloonAlpha", "the in-game interface (no game screen holds the level)");
        return;
    }
    m_gameInterface->SetHelpBalloonAlpha(alpha, keepLinkedAlpha);
}

void CHotelLevel::SetControlHighlight(int32_t id, bool on, bool withIndicator, bool restartEmitter)
{
    if (!m_gameInterface) {
        RefuseOnce("SetControlHighlight", "the in-game interface (no game screen holds the level)");
        return;
    }
    m_gameInterface->BlinkHintButton(id, on, withIndicator, restartEmitter);
}

bool CHotelLevel::GetActivePlaceHint(Engine::CString& text, CPoint& point) const
{
    const ref_ptr<IGameObject>& active = m_pointerInput.GetActiveObject();
    if (!active || active->GetRefCount() <= 0)
        return false;
    CVector2 world;
    if (auto* unit = Engine::DynamicCast<HotelObjects::CHotelUnit>(active.Get())) {
        if (unit == GetSelectedUnit().Get())
            return false;
        world = CellToWorld(unit->position.x, unit->position.y) + CVector2{0.0f, -kUnitTipHeight} +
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
    point = Engine::Geometry::RoundToPoint(m_camera->WorldPointToScreen(world));
    return true;
}
