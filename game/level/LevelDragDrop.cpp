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
using HotelObjects::IGameObject;

namespace {

bool IsAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }
// A used item's flight to its object, in seconds.
constexpr float kUsedItemFlightTime = 1.0f;

} // namespace

CVector2 CHotelLevel::UnitBasePoint(const CHotelUnit& unit) const { return CellToWorld(unit.position.x, unit.position.y); }

Engine::ref_ptr<IGameObject> CHotelLevel::GetSelectedUnitTarget() const
{
    const ref_ptr<CHotelUnit> unit = GetSelectedUnit();
    return unit ? unit->GetTargetObject() : ref_ptr<IGameObject>();
}

void CHotelLevel::ClearHeldItem()
{
    if (const ref_ptr<CHotelUnit> unit = GetSelectedUnit()) {
        unit->targetInUse = 0;
        unit->SetTargetObject(nullptr);
    }
}

CPoint CHotelLevel::ClampPointerToView() const
{
    const float left = m_camera->GetVisibleRect().left + float(kClampInsetX);
    const float right = m_camera->GetVisibleRect().right - float(kClampInsetX);
    const float top = m_camera->GetVisibleRect().top + float(kClampInsetY);
    const float bottom = m_camera->GetVisibleRect().bottom - float(kClampInsetY);
    // A view narrower than its insets leaves the pointer where it is on that axis.
    float x = float(m_pointer.world.x);
    float y = float(m_pointer.world.y);
    if (left <= right)
        x = std::clamp(x, left, right);
    if (top <= bottom)
        y = std::clamp(y, top, bottom);
    return {int32_t(x), int32_t(y)};
}

CVector2 CHotelLevel::GetHeldUnitPoint() const
{
    const CPoint clamped = ClampPointerToView();
    return {float(clamped.x) - m_pointer.dragOffset.x, float(clamped.y) - m_pointer.dragOffset.y};
}

CVector2 CHotelLevel::GetReleasedUnitPoint() const { return m_pointer.releasePoint - m_pointer.dragOffset; }

bool CHotelLevel::IsUnitUnderCursor(const CHotelUnit* unit) const
{
    return m_pointer.dragging && unit && GetSelectedUnit().Get() == unit;
}

bool CHotelLevel::IsDraggedUnit(const CHotelUnit* unit) const
{
    return m_pointer.dropOrder && unit && GetSelectedUnit().Get() == unit;
}

void CHotelLevel::ResetPointerPress()
{
    m_pointer.dragging = false;
    m_pointer.pressPoint = {-1, -1};
    m_pointer.unitPressPending = false;
    m_pointer.floorPress = false;
    m_pointer.panAllowed = false;
}

bool CHotelLevel::GrabUnit(bool repeat, IGameObject* pressed, const CPoint& pointer)
{
    if (repeat || !IsAlive(pressed) || (pressed->flagWord & HotelObjects::kFlagUnit) == 0 || m_pointer.dragging ||
        m_pointer.dropOrder)
        return false;
    auto* unit = static_cast<CHotelUnit*>(pressed);
    // 1. Another unit: the selected one lets go of an item that is not on its way, and the
    //    pressed one is selected with its order cancelled.
    if (GetSelectedUnit().Get() != unit) {
        if (const ref_ptr<CHotelUnit> previous = GetSelectedUnit())
            if (!previous->targetInUse)
                previous->SetTargetObject(nullptr);
        SelectUnit(unit);
        unit->CancelCommand(false);
    }
    const ref_ptr<CHotelUnit> selected = GetSelectedUnit();
    if (!selected)
        return false;
    // 2. No walk is pending for it any longer.
    selected->mover.CancelRequests();
    // The grab: where the pointer holds the unit, and where the press began.
    const CPoint clamped = ClampPointerToView();
    const CVector2 base = UnitBasePoint(*selected);
    m_pointer.dragOffset = {float(clamped.x) - base.x, float(clamped.y) - base.y};
    m_pointer.pressPoint = pointer;
    m_pointer.pressScreenPoint = {m_partManager->GetPointerX(), m_partManager->GetPointerY()};
    return true;
}

void CHotelLevel::SetUnitDragging(bool detachPattern, bool on)
{
    // Only a drop order that starts while none runs is counted.
    if (on && !m_pointer.dropOrder)
        m_stationsPart.CountDropOrder();
    m_pointer.dropOrder = on;
    // The unit's order is kept aside while the drop runs; a work in it starts over.
    if (!on || !detachPattern)
        return;
    const ref_ptr<CHotelUnit> unit = GetSelectedUnit();
    if (!unit || !unit->GetPattern())
        return;
    DropSavedPattern();
    m_pointer.savedPattern = unit->DetachPattern();
    if (HotelCommands::CBaseComand* command = m_pointer.savedPattern->GetCurrentCommand())
        if (command->kind == HotelObjects::kCommandWork)
            command->timer = command->total;
}

void CHotelLevel::DropSavedPattern()
{
    HotelPatterns::CBasePattern* pattern = m_pointer.savedPattern;
    m_pointer.savedPattern = nullptr;
    if (pattern) {
        pattern->Abort();
        delete pattern;
    }
}

void CHotelLevel::EndDropOrder()
{
    if (!m_pointer.dropOrder)
        return;
    const ref_ptr<CHotelUnit> unit = GetSelectedUnit();
    // The camera brings back a unit dropped off screen.
    if (unit && !IsSelectedUnitOnScreen(true))
        m_camera->CenterCameraOnObject(unit.Get());
    // The carried item stays only with an order that will use it.
    HotelPatterns::CBasePattern* saved = m_pointer.savedPattern;
    if (unit && (!saved || !saved->itemWillWork))
        unit->SetTargetObject(nullptr);
    // The kept order goes on from its first command.
    m_pointer.savedPattern = nullptr;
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
    m_pointer.dropOrder = false;
}

bool CHotelLevel::DropDraggedUnit(bool cancelCommand)
{
    if (!m_pointer.dropOrder)
        return false;
    m_pointer.dropOrder = false;
    DropSavedPattern();
    if (const ref_ptr<CHotelUnit> unit = GetSelectedUnit()) {
        if (cancelCommand)
            unit->CancelCommand(false);
        const CVector2 cell = WorldToCell(float(m_pointer.world.x), float(m_pointer.world.y));
        unit->position = {std::trunc(cell.x), std::trunc(cell.y)};
    }
    return true;
}

void CHotelLevel::OnUnitPathRefused(CHotelUnit* unit)
{
    if (!unit)
        return;
    unit->SetTargetObject(nullptr);
    unit->targetInUse = 0;
    if (IsDraggedUnit(unit))
        EndDropOrder();
}

void CHotelLevel::UseHeldItemOn(IGameObject* target)
{
    const ref_ptr<CHotelUnit> unit = GetSelectedUnit();
    if (!unit || unit->targetInUse || !IsAlive(target))
        return;
    // The item flies from the pointer to the point where the object shows its use (no
    // emitter is started for it here).
    CPoint usePoint;
    if (auto* placeObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(target))
        placeObject->StartUseEmitter(usePoint, false, true);
    else
        target->GetCenter(usePoint, false, unit->roomId);
    const CVector2 to = m_camera->WorldPointToScreen(CVector2{float(usePoint.x), float(usePoint.y)});
    const CVector2 from{float(m_partManager->GetPointerX()), float(m_partManager->GetPointerY())};
    // An item that has no scene link of its own flies unseen.
    const ref_ptr<IGameObject> item = unit->GetTargetObject();
    const auto* itemObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(item.Get());
    const CHotelPlaceObject itemLink = itemObject ? itemObject->GetMainLink() : CHotelPlaceObject();
    unit->SetFlyEffect(ref_ptr<Engine::CReferenced>(
        new CHotelFlyObjectUse(m_currentTime, kUsedItemFlightTime, from, to, itemLink, target->id, this)));
    unit->targetInUse = 1;
}

bool CHotelLevel::IsSelectedUnitOnScreen(bool withMargin) const
{
    const ref_ptr<CHotelUnit> unit = GetSelectedUnit();
    if (!unit)
        return false;
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    Engine::Geometry::CRectF inner{float(GetIntSetting(kUnitEdgeLeft)), float(GetIntSetting(kUnitEdgeTop)),
                                   float(width - GetIntSetting(kUnitEdgeRight)),
                                   float(height - GetIntSetting(kUnitEdgeBottom))};
    if (withMargin) {
        inner.left += kOnScreenMargin;
        inner.top += kOnScreenMargin;
        inner.right -= kOnScreenMargin;
        inner.bottom -= kOnScreenMargin;
    }
    Engine::Geometry::CRect rect;
    unit->GetRect(rect, false);
    const CVector2 a = m_camera->WorldPointToScreen({float(rect.left), float(rect.top)});
    const CVector2 b = m_camera->WorldPointToScreen({float(rect.right), float(rect.bottom)});
    return Engine::Geometry::IntersectsRectF(inner, {a.x, a.y, b.x, b.y});
}

CString CHotelLevel::ShowQuestFail(const CString& text)
{
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale || text != locale->FindString(kQuestFail))
        return text;
    CString key = Engine::FormatString(kQuestFailNumbered, m_pointer.questFailCounter);
    if (!locale->HasString(key.c_str())) {
        m_pointer.questFailCounter = 0;
        key = Engine::FormatString(kQuestFailNumbered, m_pointer.questFailCounter);
    }
    ++m_pointer.questFailCounter;
    // Without any numbered variant the general text stays.
    return locale->HasString(key.c_str()) ? locale->FindString(key.c_str()) : text;
}

void CHotelLevel::ShowMessageWindow(const CString& text)
{
    // The drag ends and the press is forgotten whether or not the window can show.
    m_pointer.dragging = false;
    m_pointer.pressPoint = {-1, -1};
    // The window lives in the in-game interface and shows in the screen's message mode: a
    // level run without either (the tools, the level's own tests) only says what it would show.
    if (!m_gameInterface || !m_gameScreen) {
        CLog::Get().WriteLine(kMessageRefused, text.c_str());
        return;
    }
    PlaySound(kMessageWindowSound);
    m_gameInterface->ShowMessageWindow(text);
    // A message arriving while one shows only replaces its text.
    const int32_t mode = GetScreenMode();
    if (mode == kModeMessage)
        return;
    if (mode == kModeCombine)
        m_combine->EndCombineMode();
    m_gameScreen->SetMode(kModeMessage);
}
