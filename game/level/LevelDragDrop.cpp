// The level's services around the pointer input: the drag of a unit and the drop order it
// leads to, the carried item, the walk together of two units, whether the selected unit is on
// screen, and the failure texts. The pointer's own steps are in LevelPointerInput.cpp.
//
// A drop order: the player drags the selected unit and lets go over a target; the unit's
// order is given with its dropped flag and the level counts it (SetUnitDragging). While it
// runs the unit is in its released mode (only its pattern runs, drawn at the release point);
// it ends with EndDropOrder (the order's pattern says so, or no order is left to carry out).
#include <algorithm>
#include <cmath>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "game/level/LevelPointerInput.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/PointerConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"
#include "game/level/SavedCounters.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::Geometry::CPoint;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

namespace {

bool IsAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }
// A used item's flight to its object, in seconds.
constexpr float kUsedItemFlightTime = 1.0f;

} // namespace

CVector2 CLevelPointerInput::UnitBasePoint(const CHotelUnit& unit) const { return m_level.Navigation().CellToWorld(unit.position.x, unit.position.y); }

Engine::ref_ptr<IGameObject> CLevelPointerInput::GetSelectedUnitTarget() const
{
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    return unit ? unit->GetTargetObject() : ref_ptr<IGameObject>();
}

void CLevelPointerInput::ClearHeldItem()
{
    if (const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit()) {
        unit->targetInUse = 0;
        unit->SetTargetObject(nullptr);
    }
}

CPoint CLevelPointerInput::ClampPointerToView() const
{
    const float left = m_level.Camera().GetVisibleRect().left + float(kClampInsetX);
    const float right = m_level.Camera().GetVisibleRect().right - float(kClampInsetX);
    const float top = m_level.Camera().GetVisibleRect().top + float(kClampInsetY);
    const float bottom = m_level.Camera().GetVisibleRect().bottom - float(kClampInsetY);
    // A view narrower than its insets leaves the pointer where it is on that axis.
    float x = float(m_state.world.x);
    float y = float(m_state.world.y);
    if (left <= right)
        x = std::clamp(x, left, right);
    if (top <= bottom)
        y = std::clamp(y, top, bottom);
    return {int32_t(x), int32_t(y)};
}

CVector2 CLevelPointerInput::GetHeldUnitPoint() const
{
    const CPoint clamped = ClampPointerToView();
    return {float(clamped.x) - m_state.dragOffset.x, float(clamped.y) - m_state.dragOffset.y};
}

CVector2 CLevelPointerInput::GetReleasedUnitPoint() const { return m_state.releasePoint - m_state.dragOffset; }

bool CLevelPointerInput::IsUnitUnderCursor(const CHotelUnit* unit) const
{
    return m_state.dragging && unit && m_level.Units().GetSelectedUnit().Get() == unit;
}

bool CLevelPointerInput::IsDraggedUnit(const CHotelUnit* unit) const
{
    return m_state.dropOrder && unit && m_level.Units().GetSelectedUnit().Get() == unit;
}

void CLevelPointerInput::ResetPointerPress()
{
    m_state.dragging = false;
    m_state.pressPoint = {-1, -1};
    m_state.unitPressPending = false;
    m_state.floorPress = false;
    m_state.panAllowed = false;
}

void CLevelPointerInput::CancelDrag()
{
    m_state.dragging = false;
    m_state.pressPoint = {-1, -1};
}

void CLevelPointerInput::ForgetTouchPress()
{
    m_state.unitPressPending = false;
    m_state.floorPress = false;
    m_pressLatch = false;
    m_state.panAllowed = false;
}

void CLevelPointerInput::HideActiveSign()
{
    if (!m_state.signShown)
        return;
    if (const ref_ptr<Particles::CVulkEmitterInstance> sign = m_state.sign.Lock())
        sign->SetEmitting(false);
    m_state.sign.Reset();
}

void CLevelPointerInput::CountDropOrder() { HotelLevel::CountOne(m_dropOrderCount); }

bool CLevelPointerInput::GrabUnit(bool repeat, IGameObject* pressed, const CPoint& pointer)
{
    if (repeat || !IsAlive(pressed) || (pressed->flagWord & HotelObjects::kFlagUnit) == 0 || m_state.dragging ||
        m_state.dropOrder)
        return false;
    auto* unit = static_cast<CHotelUnit*>(pressed);
    // 1. Another unit: the selected one lets go of an item that is not on its way, and the
    //    pressed one is selected with its order cancelled.
    if (m_level.Units().GetSelectedUnit().Get() != unit) {
        if (const ref_ptr<CHotelUnit> previous = m_level.Units().GetSelectedUnit())
            if (!previous->targetInUse)
                previous->SetTargetObject(nullptr);
        m_level.Units().SelectUnit(unit);
        unit->CancelCommand(false);
    }
    const ref_ptr<CHotelUnit> selected = m_level.Units().GetSelectedUnit();
    if (!selected)
        return false;
    // 2. No walk is pending for it any longer.
    selected->mover.CancelRequests();
    // The grab: where the pointer holds the unit, and where the press began.
    const CPoint clamped = ClampPointerToView();
    const CVector2 base = UnitBasePoint(*selected);
    m_state.dragOffset = {float(clamped.x) - base.x, float(clamped.y) - base.y};
    m_state.pressPoint = pointer;
    m_state.pressScreenPoint = {m_level.GetPartManager()->GetPointerX(), m_level.GetPartManager()->GetPointerY()};
    return true;
}

void CLevelPointerInput::SetUnitDragging(bool detachPattern, bool on)
{
    // Only a drop order that starts while none runs is counted.
    if (on && !m_state.dropOrder)
        CountDropOrder();
    m_state.dropOrder = on;
    // The unit's order is kept aside while the drop runs; a work in it starts over.
    if (!on || !detachPattern)
        return;
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit || !unit->GetPattern())
        return;
    DropSavedPattern();
    m_state.savedPattern = unit->DetachPattern();
    if (HotelCommands::CBaseComand* command = m_state.savedPattern->GetCurrentCommand())
        if (command->kind == HotelObjects::kCommandWork)
            command->timer = command->total;
}

void CLevelPointerInput::DropSavedPattern()
{
    HotelPatterns::CBasePattern* pattern = m_state.savedPattern;
    m_state.savedPattern = nullptr;
    if (pattern) {
        pattern->Abort();
        delete pattern;
    }
}

void CLevelPointerInput::EndDropOrder()
{
    if (!m_state.dropOrder)
        return;
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    // The camera brings back a unit dropped off screen.
    if (unit && !IsSelectedUnitOnScreen(true))
        m_level.Camera().CenterCameraOnObject(unit.Get());
    // The carried item stays only with an order that will use it.
    HotelPatterns::CBasePattern* saved = m_state.savedPattern;
    if (unit && (!saved || !saved->itemWillWork))
        unit->SetTargetObject(nullptr);
    // The kept order goes on from its first command.
    m_state.savedPattern = nullptr;
    if (saved) {
        if (unit && !saved->GetCommands().empty()) {
            saved->notStarted = 1;
            unit->SetPattern(saved);
        } else {
            saved->Abort();
            delete saved;
        }
    }
    // The drop order is over.
    m_state.dropOrder = false;
}

bool CLevelPointerInput::DropDraggedUnit(bool cancelCommand)
{
    if (!m_state.dropOrder)
        return false;
    m_state.dropOrder = false;
    DropSavedPattern();
    if (const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit()) {
        if (cancelCommand)
            unit->CancelCommand(false);
        const CVector2 cell = m_level.Navigation().WorldToCell(float(m_state.world.x), float(m_state.world.y));
        unit->position = {std::trunc(cell.x), std::trunc(cell.y)};
    }
    return true;
}

void CLevelPointerInput::OnUnitPathRefused(CHotelUnit* unit)
{
    if (!unit)
        return;
    unit->SetTargetObject(nullptr);
    unit->targetInUse = 0;
    if (IsDraggedUnit(unit))
        EndDropOrder();
}

void CLevelPointerInput::UseHeldItemOn(IGameObject* target)
{
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit || unit->targetInUse || !IsAlive(target))
        return;
    // The item flies from the pointer to the point where the object shows its use (no
    // emitter is started for it here).
    CPoint usePoint;
    if (auto* placeObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(target))
        placeObject->StartUseEmitter(usePoint, false, true);
    else
        target->GetCenter(usePoint, false, unit->roomId);
    const CVector2 to = m_level.Camera().WorldPointToScreen(CVector2{float(usePoint.x), float(usePoint.y)});
    const CVector2 from{float(m_level.GetPartManager()->GetPointerX()), float(m_level.GetPartManager()->GetPointerY())};
    // An item that has no scene link of its own flies unseen.
    const ref_ptr<IGameObject> item = unit->GetTargetObject();
    const auto* itemObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item.Get());
    const CHotelPlaceObject itemLink = itemObject ? itemObject->GetMainLink() : CHotelPlaceObject();
    unit->SetFlyEffect(ref_ptr<Engine::CReferenced>(
        new CHotelFlyObjectUse(m_level.GetCurrentTime(), kUsedItemFlightTime, from, to, itemLink, target->id, &m_level)));
    unit->targetInUse = 1;
}

bool CLevelPointerInput::IsSelectedUnitOnScreen(bool withMargin) const
{
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit)
        return false;
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    Engine::Geometry::CRectF inner{float(m_level.Resources().GetIntSetting(kUnitEdgeLeft)), float(m_level.Resources().GetIntSetting(kUnitEdgeTop)),
                                   float(width - m_level.Resources().GetIntSetting(kUnitEdgeRight)),
                                   float(height - m_level.Resources().GetIntSetting(kUnitEdgeBottom))};
    if (withMargin) {
        inner.left += kOnScreenMargin;
        inner.top += kOnScreenMargin;
        inner.right -= kOnScreenMargin;
        inner.bottom -= kOnScreenMargin;
    }
    Engine::Geometry::CRect rect;
    unit->GetRect(rect, false);
    const CVector2 a = m_level.Camera().WorldPointToScreen({float(rect.left), float(rect.top)});
    const CVector2 b = m_level.Camera().WorldPointToScreen({float(rect.right), float(rect.bottom)});
    return Engine::Geometry::IntersectsRectF(inner, {a.x, a.y, b.x, b.y});
}

CString CLevelPointerInput::ShowQuestFail(const CString& text)
{
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale || text != locale->FindString(kQuestFail))
        return text;
    CString key = Engine::FormatString(kQuestFailNumbered, m_state.questFailCounter);
    if (!locale->HasString(key.c_str())) {
        m_state.questFailCounter = 0;
        key = Engine::FormatString(kQuestFailNumbered, m_state.questFailCounter);
    }
    ++m_state.questFailCounter;
    // Without any numbered variant the general text stays.
    return locale->HasString(key.c_str()) ? locale->FindString(key.c_str()) : text;
}

// The message window is the level's (its text comes from anywhere in the game); it is kept
// beside the failure texts that use it most.
void CHotelLevel::ShowMessageWindow(const CString& text)
{
    // The drag ends and the press is forgotten whether or not the window can show.
    m_pointerInput.CancelDrag();
    // The window lives in the in-game interface and shows in the screen's message mode: a
    // level run without either (the tools, the level's own tests) only says what it would show.
    if (!m_gameInterface || !m_gameScreen) {
        CLog::Get().WriteLine(kMessageRefused, text.c_str());
        return;
    }
    m_sounds.PlaySound(kMessageWindowSound);
    m_gameInterface->ShowMessageWindow(text);
    // A message arriving while one shows only replaces its text.
    const int32_t mode = GetScreenMode();
    if (mode == kModeMessage)
        return;
    if (mode == kModeCombine)
        m_combine->EndCombineMode();
    m_gameScreen->SetMode(kModeMessage);
}
