// The level's pointer input, once per step while no camera glide runs and input is allowed:
// what lies under the pointer (hovered flags, the active object), the cursor kind, the
// "active-object" sign, selecting units, dragging a unit onto a target, using the carried item
// on an object (with its failure texts), and the order the selected unit is given.
//
// Two handlers share their first steps. Click mode (the mouse) acts on the press latch that
// the level's dialog sets on its left-button-down, or in the step a drag ends; the right
// button pans. Drag mode (a touch screen) treats a short tap as a click and a press that
// travels TAP_AND_DRAG_DISTANCE as a drag of the pressed unit or a pan of the view.
//
// Coordinates: the cursor is in screen pixels; the pointer world position is the cursor
// through the inverse zoom plus the visible rectangle's top-left, rounded to whole pixels.
#include <algorithm>
#include <cmath>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "game/level/LevelPointerInput.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/PointerConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatterns.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::Geometry::CPoint;
using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

// What one handler call works with, from its common start to its action.
struct CLevelPointerInput::SPointerStep
{
    // The drag ended in this step (the left button came up while dragging).
    bool releasedNow = false;
    // A press on a unit is held without the pointer having moved off it yet.
    bool pressHeld = false;
    ref_ptr<CHotelUnit> selected;
    // The selected unit's carried item, and whether it can be used (alive, not on its way).
    ref_ptr<IGameObject> heldItem;
    bool holding = false;
    // The area tested against the objects, or (none) the pointer itself.
    bool hasHitRect = false;
    CRect hitRect;
    // The pointer used for the tests and the order (moved by the drag offset while dragging).
    CPoint pointer;
    // Click mode: the last visited object that is selected (the unit that takes the order).
    ref_ptr<CHotelUnit> acting;
    // Mouse state of this poll.
    bool leftDown = false;
    bool leftWasDown = false;
    CPoint device;
};

namespace {

bool IsAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }
bool IsUnit(const IGameObject* object) { return (object->flagWord & HotelObjects::kFlagUnit) != 0; }
bool IsLeftOut(const IGameObject* object)
{
    const int32_t both = HotelObjects::kFlagNotHoverable | HotelObjects::kFlagNotCapturable;
    return (object->flagWord & both) == both;
}

// The unit of the list with the largest depth (the y of its base point); the first of equal
// ones stays. Null when the list holds no unit.
IGameObject* DeepestUnit(const CHotelLevel& level, const std::vector<IGameObject*>& entries)
{
    IGameObject* deepest = nullptr;
    float depth = kNoDepth;
    for (IGameObject* entry : entries) {
        if (!IsUnit(entry))
            continue;
        const auto* unit = static_cast<const CHotelUnit*>(entry);
        const float y = level.Navigation().CellToWorld(unit->position.x, unit->position.y).y;
        if (!deepest || y > depth) {
            deepest = entry;
            depth = std::max(y, depth);
        }
    }
    return deepest;
}

// The largest y at which the vertical line through x crosses the outline between y0 and y1;
// false when it crosses nowhere there.
bool LowestCrossing(const Engine::Geometry::CPolygon& outline, float x, float y0, float y1, float& crossing)
{
    const auto& points = outline.Points();
    bool found = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        if ((a.x <= x) == (b.x <= x))
            continue;
        const float y = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
        if (y < y0 || y > y1)
            continue;
        crossing = found ? std::max(crossing, y) : y;
        found = true;
    }
    return found;
}

} // namespace

// ---- The common start ----

CPoint CLevelPointerInput::CursorWorldPoint() const
{
    const CLevelCamera& camera = m_level.Camera();
    const CPoint cursor{m_level.GetPartManager()->GetPointerX(), m_level.GetPartManager()->GetPointerY()};
    return {int32_t(std::floor(float(cursor.x) * camera.GetInverseZoom() + 0.5f)) +
                int32_t(std::floor(camera.GetVisibleRect().left + 0.5f)),
            int32_t(std::floor(float(cursor.y) * camera.GetInverseZoom() + 0.5f)) +
                int32_t(std::floor(camera.GetVisibleRect().top + 0.5f))};
}

void CLevelPointerInput::BeginPointerStep(SPointerStep& step, bool dragMode)
{
    CHotelGameApplication* application = m_level.GetPartManager()->GetApplication();
    if (const Engine::CMouseState* mouse =
            application && application->GetInputDevices() ? application->GetInputDevices()->GetMouse() : nullptr) {
        step.leftDown = mouse->currentButtons[0] != 0;
        step.leftWasDown = mouse->previousButtons[0] != 0;
        // A right release that never reached the game level dialog (let go outside the window)
        // still ends its hold.
        if (mouse->currentButtons[1] == 0)
            m_level.Interaction().SetRightButtonHeld(false);
        step.device = {mouse->x, mouse->y};
    }
    const CPoint cursor{m_level.GetPartManager()->GetPointerX(), m_level.GetPartManager()->GetPointerY()};
    step.selected = m_level.Units().GetSelectedUnit();
    // 1. Pan start.
    const bool panPressed =
        dragMode ? m_state.panAllowed && m_state.floorPress : m_level.Interaction().rightButtonHeld;
    if (!m_level.Camera().IsPanning() && panPressed)
        m_level.Camera().StartPanning(cursor.x, cursor.y);
    // 2. Drag end.
    if (m_state.dragging && !step.leftDown) {
        step.releasedNow = true;
        m_state.dragging = false;
        if (dragMode) {
            m_state.unitPressPending = false;
            m_state.floorPress = false;
        }
        if (m_level.GetTutorial())
            m_level.GetTutorial()->OnUnitMoving();
        if (step.selected)
            m_state.releaseUnitPoint = UnitBasePoint(*step.selected);
        const CPoint clamped = ClampPointerToView();
        m_state.releasePoint = {float(clamped.x), float(clamped.y)};
    }
    // 3. The pointer in the world; no active object yet.
    m_state.world = CursorWorldPoint();
    m_activeObject.Reset();
    // 4. A press on a unit held: moving off the press point (a grab, in drag mode) starts the drag.
    const bool pressRecorded = m_state.pressPoint.x != -1 || m_state.pressPoint.y != -1;
    if (!m_state.dragging && !step.releasedNow && !m_state.dropOrder && step.leftDown && pressRecorded) {
        step.pressHeld = true;
        bool start = false;
        if (dragMode) {
            start = m_state.unitPressPending;
            m_state.unitPressPending = false;
        } else {
            start = m_state.world.x != m_state.pressPoint.x || m_state.world.y != m_state.pressPoint.y;
        }
        if (start) {
            m_state.dragging = true;
            m_state.pressPoint = {-1, -1};
            m_state.dragOffset = {0.0f, kDragOffsetY};
        }
    }
    if (!step.leftDown)
        m_state.pressPoint = {-1, -1};
    // 5. The carried item.
    if (step.selected)
        step.heldItem = step.selected->GetTargetObject();
    step.holding = IsAlive(step.heldItem.Get()) && !step.selected->targetInUse;
    // 6. The hit area.
    step.pointer = m_state.world;
    if (step.holding) {
        float width = 0.0f, height = 0.0f;
        if (auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(step.heldItem.Get())) {
            const Engine::Geometry::CRectF& frame = item->GetMainLink().GetSpriteRect();
            width = frame.right - frame.left;
            height = frame.bottom - frame.top;
        }
        const auto halfWidth = int32_t(kHeldItemHitShare * 0.5f * m_level.Camera().GetInverseZoom() * width);
        const auto halfHeight = int32_t(kHeldItemHitShare * 0.5f * m_level.Camera().GetInverseZoom() * height);
        step.hasHitRect = true;
        step.hitRect = {step.pointer.x - halfWidth, step.pointer.y - halfHeight, step.pointer.x + halfWidth,
                        step.pointer.y + halfHeight};
    } else if (!dragMode && (m_state.dragging || step.releasedNow)) {
        const int32_t height = step.selected ? step.selected->spriteHeight : 0;
        const auto ox = int32_t(m_state.dragOffset.x);
        const auto oy = int32_t(m_state.dragOffset.y);
        const int32_t x = step.pointer.x;
        const int32_t y = step.pointer.y;
        step.hasHitRect = true;
        step.hitRect = {x - kDraggedUnitHalfWidth - ox, y - height - oy, x + kDraggedUnitHalfWidth - ox, y - oy};
        step.pointer = {x - ox, y - oy};
    } else if (dragMode) {
        const int32_t halfWidth = m_level.Resources().GetIntSetting(kMouseRectWidth) / 2;
        const int32_t halfHeight = m_level.Resources().GetIntSetting(kMouseRectHeight) / 2;
        step.hasHitRect = true;
        step.hitRect = {step.pointer.x - halfWidth, step.pointer.y - halfHeight, step.pointer.x + halfWidth,
                        step.pointer.y + halfHeight};
    }
}

// ---- The scan: hovered flags and the hover list ----

void CLevelPointerInput::ScanPointer(SPointerStep& step, bool dragMode)
{
    m_state.hoverList.clear();
    const bool dragPhase = m_state.dragging || step.releasedNow;
    // Over a dashboard button the pointer is the button's: nothing of the world under it is
    // hovered (no tip of an object covers the button, no press goes to the object). A unit
    // being dragged is still dropped as before.
    const bool underDashboard = m_level.Interaction().pointerOverDashboard && !dragPhase;
    auto visit = [&](IGameObject* object) {
        if (!IsAlive(object))
            return;
        if (dragMode && IsLeftOut(object))
            return;
        const bool unit = IsUnit(object);
        if (!dragMode && object->selected && unit)
            step.acting = static_cast<CHotelUnit*>(object);
        const bool hit =
            step.hasHitRect ? object->IntersectsRect(step.hitRect) : object->ContainsPoint(step.pointer.x, step.pointer.y);
        bool hovered = false;
        if (!(step.releasedNow && object == step.selected.Get())) {
            const bool inPlay = unit || (object->room && object->room->active);
            const bool counted = !dragPhase || !unit || object == step.selected.Get();
            bool masked = objectsHoverable;
            if (unit) {
                const int32_t bit = object->id - HotelObjects::kUnitMaskBase;
                masked = bit >= 0 && bit < 32 && (hoverableUnitsMask & (1 << bit)) != 0;
            }
            const bool transient = object->id == kTransientObjectId && object->updatedThisStep;
            hovered = hit && inPlay && (dragMode || !IsLeftOut(object)) && !transient && counted && masked &&
                      !underDashboard;
        }
        if (hovered)
            m_state.hoverList.emplace_back(object);
        object->hovered = hovered ? 1 : 0;
    };
    if (dragMode) {
        for (size_t i = 0; i < m_level.Objects().GetUpdateList().size(); ++i)
            if (const ref_ptr<IGameObject> object = m_level.Objects().GetUpdateList()[i].Lock())
                visit(object.Get());
    } else {
        for (size_t i = size_t(std::max(m_level.Objects().GetFirstActiveObject(), 0));
             i < m_level.Objects().GetObjects().size(); ++i) {
            const ref_ptr<IGameObject> object = m_level.Objects().GetObjects()[i];
            visit(object.Get());
        }
    }
    for (const auto& [id, unit] : m_level.Units().GetUnits())
        visit(unit.Get());
}

// ---- The choice of the active object ----

void CLevelPointerInput::ChoosePointerTarget(SPointerStep& step, bool dragMode)
{
    std::vector<IGameObject*> entries;
    std::vector<ref_ptr<IGameObject>> keep;
    for (const Engine::weak_ptr<IGameObject>& weak : m_state.hoverList)
        if (ref_ptr<IGameObject> object = weak.Lock()) {
            entries.push_back(object.Get());
            keep.push_back(object);
        }
    if (dragMode)
        std::erase(entries, static_cast<IGameObject*>(step.selected.Get()));
    for (IGameObject* entry : entries)
        if (IsUnit(entry)) {
            m_activeObject = entry;
            break;
        }
    if (entries.empty())
        return;
    IGameObject* chosen = entries.front();
    if (entries.size() > 1) {
        IGameObject* deepest = DeepestUnit(m_level, entries);
        if (!dragMode && !step.hasHitRect) {
            chosen = deepest ? deepest : entries.front();
        } else {
            // The entry an open quest wants first: with an item, the pair's use quest; else
            // the object's part in an open quest.
            auto firstPassing = [&](auto test) -> IGameObject* {
                for (IGameObject* entry : entries)
                    if (test(entry))
                        return entry;
                return nullptr;
            };
            IHotelQuestManager* quests = m_level.GetQuestManager();
            IGameObject* passing = nullptr;
            if (quests && IsAlive(step.heldItem.Get())) {
                const int32_t item = step.heldItem->id;
                for (int32_t flag : {0, 1})
                    if (!passing)
                        passing = firstPassing([&](IGameObject* e) { return quests->HasUseQuestForPair(item, e->id, flag); });
            } else if (quests) {
                const int32_t triples[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
                for (const auto& t : triples)
                    if (!passing)
                        passing = firstPassing(
                            [&](IGameObject* e) { return quests->IsItemInOpenQuest(e->id, t[0], t[1], t[2]); });
            }
            if (passing)
                chosen = passing;
        }
    }
    m_activeObject = chosen;
    for (IGameObject* entry : entries)
        if (entry != chosen)
            entry->hovered = 0;
}

// ---- Cursor kind and the "active-object" sign ----

void CLevelPointerInput::UpdateCursorAndSign(SPointerStep& step, bool dragMode)
{
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    const bool unitHovered = active && IsUnit(active);
    if (m_state.dragging || step.pressHeld || m_level.Camera().IsPanning())
        m_state.cursorKind = kCursorGrab;
    else if (unitHovered)
        m_state.cursorKind = kCursorUnit;
    else if (active)
        m_state.cursorKind = kCursorObject;
    else
        m_state.cursorKind = kCursorNormal;

    const bool wanted = active && !unitHovered;
    ref_ptr<Particles::CVulkEmitterInstance> sign = m_state.sign.Lock();
    if (!dragMode && wanted && !sign)
        sign = m_level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(true), CVector2{},
                                                            kActiveObjectSign, true);
    if (m_state.signShown && !wanted && sign) {
        sign->SetEmitting(false);
        sign.Reset();
    }
    m_state.sign = sign.Get();
    m_state.signShown = wanted;
    if (sign) {
        const float cx = float(m_level.Camera().GetZoomCentre().x);
        const float cy = float(m_level.Camera().GetZoomCentre().y);
        sign->SetPosition((float(m_level.GetPartManager()->GetPointerX()) - cx) * m_level.Camera().GetInverseZoom() + cx,
                          (float(m_level.GetPartManager()->GetPointerY()) - cy) * m_level.Camera().GetInverseZoom() + cy, 0.0f);
    }
}

// ---- The order (click steps 3 to 7, shared by drag mode) ----

bool CLevelPointerInput::GivePointerOrder(SPointerStep& step, bool dragMode)
{
    const ref_ptr<CHotelUnit> unit = step.acting;
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    CPoint pointer = step.pointer;
    // 3. Nothing active: the pointer must be in a room (a wall shows the floor below it).
    if (!active) {
        CHotelRoom* room = nullptr;
        if (!m_level.Rooms().FindRoomAt(unit->roomId, room, true, pointer.x, pointer.y))
            m_level.Rooms().FindRoomAt(-1, room, true, pointer.x, pointer.y);
        if (!room && !dragMode) {
            for (const std::unique_ptr<CHotelPlaceObject>& mask : m_level.Navigation().GetWallMasks()) {
                if (!mask->Contains(float(pointer.x), float(pointer.y)))
                    continue;
                float crossing = 0.0f;
                if (LowestCrossing(mask->GetOutline(), float(pointer.x), float(pointer.y),
                                   float(pointer.y) + kWallCastLength, crossing))
                    pointer = {pointer.x, int32_t(crossing) + kWallDropBelow};
                break;
            }
            m_level.Rooms().FindRoomAt(-1, room, true, pointer.x, pointer.y);
        }
        if (!room) {
            if (step.releasedNow && !IsSelectedUnitOnScreen(false))
                m_level.Camera().CenterCameraOnObject(step.selected.Get());
            m_state.dragging = false;
            m_state.dropOrder = false;
            if (dragMode) {
                m_state.unitPressPending = false;
                m_state.floorPress = false;
                m_state.panAllowed = false;
            }
            return false;
        }
    }
    // Any order ends a walk together; a drop order waits for its release.
    m_level.Talk().StopWalkingTogether();
    if (m_state.dropOrder && !step.releasedNow)
        return false;
    // 5. An object: the way to its room, and the carried item's use on it.
    bool dropped = false;
    bool handled = false;
    if (active && !IsUnit(active)) {
        CHotelRoom* targetRoom = active->room;
        if (auto* placeObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(active))
            targetRoom = placeObject->GetUnitRoom(unit->roomId);
        const CHotelRoom* unitRoom = m_level.Rooms().FindRoom(unit->roomId);
        if (!unitRoom || !targetRoom ||
            !m_level.Rooms().FindRoomPath(unitRoom, targetRoom, nullptr, false, false, nullptr, false)) {
            if (!unit->GoToRoom(targetRoom, pointer.x, pointer.y, step.releasedNow, unit))
                m_level.ShowMessageWindow(ShowQuestFail(GetHotelLocale()->FindString(kFailInaccessibleRoom)));
        } else if (step.holding) {
            IGameObject* item = step.heldItem.Get();
            IHotelQuestManager* quests = m_level.GetQuestManager();
            const bool apply = item->inventoryType == kApplyInventoryType;
            const bool success = apply ? active->id == kApplyTargetId
                                       : quests && quests->HasUseQuestForPair(item->id, active->id, 1);
            if (success) {
                UseHeldItemOn(active);
                handled = true;
            } else {
                dropped = true;
                const char* key = kQuestFail;
                if (apply)
                    key = kFailWrongApply;
                else if (item->key && quests && quests->HasKeyQuestOn(active->id))
                    key = kFailWrongKey;
                else if (item->card && quests && quests->HasCardQuestOn(active->id))
                    key = kFailWrongCard;
                else if (item->id == kNotebookItemId && quests && quests->HasCardQuestOn(active->id))
                    key = kFailWrongCardNotebook;
                m_level.ShowMessageWindow(ShowQuestFail(GetHotelLocale()->FindString(key)));
                ClearHeldItem();
            }
        }
    }
    // Drag mode: a carried item is not taken to the floor.
    if (dragMode && !active && step.holding)
        return false;
    // 6. A unit busy with what cannot be broken off keeps its order.
    if (dropped)
        return false;
    if (HotelPatterns::CBasePattern* pattern = unit->GetPattern()) {
        const int32_t kind = pattern->GetCurrentCommandKind();
        if (kind == kBusyCommandKindA || kind == kBusyCommandKindB)
            return false;
        if (pattern->kind == kTryOpenPatternKind && pattern->itemWillWork && kind == HotelObjects::kCommandWork)
            return false;
    }
    // 7. The order.
    CHotelRoom* room = nullptr;
    m_level.Rooms().FindRoomAt(-1, room, true, pointer.x, pointer.y);
    if (!handled && IsAlive(step.heldItem.Get()) && unit->targetInUse) {
        HotelPatterns::CBasePattern* pattern = unit->GetPattern();
        if (!step.releasedNow || !pattern || !pattern->itemWillWork)
            ClearHeldItem();
    }
    unit->UseBySelectedUnit(pointer.x, pointer.y, ref_ptr<IGameObject>(active), room, step.releasedNow);
    return true;
}

// ---- Click mode ----

bool CLevelPointerInput::HandleClickInput()
{
    SPointerStep step;
    BeginPointerStep(step, false);
    ScanPointer(step, false);
    ChoosePointerTarget(step, false);
    UpdateCursorAndSign(step, false);
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    const bool consumed = active != nullptr;
    if (!m_pressLatch && !step.releasedNow)
        return consumed;
    // 1. No unit selected yet: the pointed-at object is tried as the selection.
    if (!step.acting) {
        if (active) {
            m_level.Talk().StopWalkingTogether();
            m_level.Units().SelectUnit(active);
        }
        return consumed;
    }
    // 2. A press on a unit: it is selected (and stops what it does) and may be dragged.
    if (!step.releasedNow && active && IsUnit(active) && !m_state.dragging && !m_state.dropOrder) {
        auto* unit = static_cast<CHotelUnit*>(active);
        if (unit != step.selected.Get()) {
            if (step.selected && !step.selected->targetInUse)
                step.selected->SetTargetObject(nullptr);
            m_level.Units().SelectUnit(unit);
            unit->alpha = 1.0f;
            unit->CancelCommand(false);
        }
        const CPoint clamped = ClampPointerToView();
        const CVector2 base = UnitBasePoint(*unit);
        m_state.dragOffset = {float(clamped.x) - base.x, float(clamped.y) - base.y};
        m_state.pressPoint = m_state.world;
        return true;
    }
    // Otherwise the selected unit gets its order toward the pointer's target.
    GivePointerOrder(step, false);
    return consumed;
}

// ---- Drag mode ----

bool CLevelPointerInput::HandleDragInput(bool releaseTaken)
{
    SPointerStep step;
    BeginPointerStep(step, true);
    // 7. Only while something is pressed, dropped or dragged.
    if (m_pressLatch || step.releasedNow || m_state.dragging)
        ScanPointer(step, true);
    // Press tracking.
    const bool justPressed = step.leftDown && !step.leftWasDown;
    const bool justReleased = !step.leftDown && step.leftWasDown;
    const bool itemFree = !IsAlive(step.heldItem.Get()) || (step.selected && step.selected->targetInUse);
    if (!m_state.unitPressPending && justPressed) {
        if (itemFree) {
            m_state.unitPressPending = true;
            std::vector<IGameObject*> entries;
            std::vector<ref_ptr<IGameObject>> keep;
            for (const Engine::weak_ptr<IGameObject>& weak : m_state.hoverList)
                if (ref_ptr<IGameObject> object = weak.Lock()) {
                    entries.push_back(object.Get());
                    keep.push_back(object);
                }
            m_state.pressedUnit = DeepestUnit(m_level, entries);
            m_state.pressScreenPoint = step.device;
            return false;
        }
        m_pressLatch = false;
    }
    if (m_state.unitPressPending) {
        const float dx = float(step.device.x - m_state.pressScreenPoint.x);
        const float dy = float(step.device.y - m_state.pressScreenPoint.y);
        if (!m_state.floorPress && std::sqrt(dx * dx + dy * dy) >= m_level.Resources().GetFloatSetting(kTapAndDragDistance)) {
            if (IsAlive(m_state.pressedUnit.Get())) {
                if (GrabUnit(step.releasedNow, m_state.pressedUnit.Get(), m_state.world))
                    return true;
            } else {
                m_state.floorPress = true;
                m_state.panAllowed = true;
            }
        }
    }
    if (justReleased) {
        m_state.unitPressPending = false;
        if (m_state.floorPress) {
            m_state.floorPress = false;
            m_state.panAllowed = false;
        } else if (!IsAlive(step.heldItem.Get())) {
            m_pressLatch = true;
        } else if (step.selected && step.selected->targetInUse) {
            ClearHeldItem();
        }
    }
    ChoosePointerTarget(step, true);
    UpdateCursorAndSign(step, true);
    if (!m_pressLatch && !step.releasedNow)
        return false;
    // Action.
    if (releaseTaken)
        return false;
    m_state.unitPressPending = false;
    m_state.floorPress = false;
    if (m_level.GetGameInterface() && m_level.GetGameInterface()->IsUnitButtonHovered())
        return false;
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    step.acting = step.selected;
    if (!step.acting) {
        if (active) {
            m_level.Talk().StopWalkingTogether();
            m_level.Units().SelectUnit(active);
        }
        return false;
    }
    if (GrabUnit(step.releasedNow, active, m_state.world))
        return true;
    const bool anyHovered = !m_state.hoverList.empty();
    const bool taken = GivePointerOrder(step, true);
    if (!anyHovered && step.selected && IsAlive(step.selected->GetTargetObject().Get()) && !step.selected->targetInUse)
        ClearHeldItem();
    return taken;
}
