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
using HotelObjects::IGameObject;

// What one handler call works with, from its common start to its action.
struct CHotelLevel::SPointerStep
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
        const float y = level.CellToWorld(unit->position.x, unit->position.y).y;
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

void CHotelLevel::BeginPointerStep(SPointerStep& step, bool dragMode)
{
    CHotelGameApplication* application = m_partManager->GetApplication();
    if (const Engine::CMouseState* mouse =
            application && application->GetInputDevices() ? application->GetInputDevices()->GetMouse() : nullptr) {
        step.leftDown = mouse->currentButtons[0] != 0;
        step.leftWasDown = mouse->previousButtons[0] != 0;
        // A right release that never reached the game level dialog (let go outside the window)
        // still ends its hold.
        if (mouse->currentButtons[1] == 0)
            rightButtonHeld = false;
        step.device = {mouse->x, mouse->y};
    }
    const CPoint cursor{m_partManager->GetPointerX(), m_partManager->GetPointerY()};
    step.selected = GetSelectedUnit();
    // 1. Pan start.
    if (!m_camera->IsPanning() && (dragMode ? m_pointer.panAllowed && m_pointer.floorPress : rightButtonHeld))
        m_camera->StartPanning(cursor.x, cursor.y);
    // 2. Drag end.
    if (m_pointer.dragging && !step.leftDown) {
        step.releasedNow = true;
        m_pointer.dragging = false;
        if (dragMode) {
            m_pointer.unitPressPending = false;
            m_pointer.floorPress = false;
        }
        if (m_tutorial)
            m_tutorial->OnUnitMoving();
        if (step.selected)
            m_pointer.releaseUnitPoint = UnitBasePoint(*step.selected);
        const CPoint clamped = ClampPointerToView();
        m_pointer.releasePoint = {float(clamped.x), float(clamped.y)};
    }
    // 3. The pointer in the world; no active object yet.
    m_pointer.world = {int32_t(std::floor(float(cursor.x) * m_camera->GetInverseZoom() + 0.5f)) +
                           int32_t(std::floor(m_camera->GetVisibleRect().left + 0.5f)),
                       int32_t(std::floor(float(cursor.y) * m_camera->GetInverseZoom() + 0.5f)) +
                           int32_t(std::floor(m_camera->GetVisibleRect().top + 0.5f))};
    m_activeObject.Reset();
    // 4. A press on a unit held: moving off the press point (a grab, in drag mode) starts the drag.
    const bool pressRecorded = m_pointer.pressPoint.x != -1 || m_pointer.pressPoint.y != -1;
    if (!m_pointer.dragging && !step.releasedNow && !m_pointer.dropOrder && step.leftDown && pressRecorded) {
        step.pressHeld = true;
        bool start = false;
        if (dragMode) {
            start = m_pointer.unitPressPending;
            m_pointer.unitPressPending = false;
        } else {
            start = m_pointer.world.x != m_pointer.pressPoint.x || m_pointer.world.y != m_pointer.pressPoint.y;
        }
        if (start) {
            m_pointer.dragging = true;
            m_pointer.pressPoint = {-1, -1};
            m_pointer.dragOffset = {0.0f, kDragOffsetY};
        }
    }
    if (!step.leftDown)
        m_pointer.pressPoint = {-1, -1};
    // 5. The carried item.
    if (step.selected)
        step.heldItem = step.selected->GetTargetObject();
    step.holding = IsAlive(step.heldItem.Get()) && !step.selected->targetInUse;
    // 6. The hit area.
    step.pointer = m_pointer.world;
    if (step.holding) {
        float width = 0.0f, height = 0.0f;
        if (auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(step.heldItem.Get())) {
            const Engine::Geometry::CRectF& frame = item->GetMainLink().GetSpriteRect();
            width = frame.right - frame.left;
            height = frame.bottom - frame.top;
        }
        const auto halfWidth = int32_t(kHeldItemHitShare * 0.5f * m_camera->GetInverseZoom() * width);
        const auto halfHeight = int32_t(kHeldItemHitShare * 0.5f * m_camera->GetInverseZoom() * height);
        step.hasHitRect = true;
        step.hitRect = {step.pointer.x - halfWidth, step.pointer.y - halfHeight, step.pointer.x + halfWidth,
                        step.pointer.y + halfHeight};
    } else if (!dragMode && (m_pointer.dragging || step.releasedNow)) {
        const int32_t height = step.selected ? step.selected->spriteHeight : 0;
        const auto ox = int32_t(m_pointer.dragOffset.x);
        const auto oy = int32_t(m_pointer.dragOffset.y);
        const int32_t x = step.pointer.x;
        const int32_t y = step.pointer.y;
        step.hasHitRect = true;
        step.hitRect = {x - kDraggedUnitHalfWidth - ox, y - height - oy, x + kDraggedUnitHalfWidth - ox, y - oy};
        step.pointer = {x - ox, y - oy};
    } else if (dragMode) {
        const int32_t halfWidth = GetIntSetting(kMouseRectWidth) / 2;
        const int32_t halfHeight = GetIntSetting(kMouseRectHeight) / 2;
        step.hasHitRect = true;
        step.hitRect = {step.pointer.x - halfWidth, step.pointer.y - halfHeight, step.pointer.x + halfWidth,
                        step.pointer.y + halfHeight};
    }
}

// ---- The scan: hovered flags and the hover list ----

void CHotelLevel::ScanPointer(SPointerStep& step, bool dragMode)
{
    m_pointer.hoverList.clear();
    const bool dragPhase = m_pointer.dragging || step.releasedNow;
    // Over a dashboard button the pointer is the button's: nothing of the world under it is
    // hovered (no tip of an object covers the button, no press goes to the object). A unit
    // being dragged is still dropped as before.
    const bool underDashboard = pointerOverDashboard && !dragPhase;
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
            m_pointer.hoverList.emplace_back(object);
        object->hovered = hovered ? 1 : 0;
    };
    if (dragMode) {
        for (size_t i = 0; i < m_updateList.size(); ++i)
            if (const ref_ptr<IGameObject> object = m_updateList[i].Lock())
                visit(object.Get());
    } else {
        for (size_t i = size_t(std::max(m_firstActiveObject, 0)); i < m_objects.size(); ++i) {
            const ref_ptr<IGameObject> object = m_objects[i];
            visit(object.Get());
        }
    }
    for (const auto& [id, unit] : m_units)
        visit(unit.Get());
}

// ---- The choice of the active object ----

void CHotelLevel::ChoosePointerTarget(SPointerStep& step, bool dragMode)
{
    std::vector<IGameObject*> entries;
    std::vector<ref_ptr<IGameObject>> keep;
    for (const Engine::weak_ptr<IGameObject>& weak : m_pointer.hoverList)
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
        IGameObject* deepest = DeepestUnit(*this, entries);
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
            IHotelQuestManager* quests = m_questManager.get();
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

void CHotelLevel::UpdateCursorAndSign(SPointerStep& step, bool dragMode)
{
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    const bool unitHovered = active && IsUnit(active);
    if (m_pointer.dragging || step.pressHeld || m_camera->IsPanning())
        m_pointer.cursorKind = kCursorGrab;
    else if (unitHovered)
        m_pointer.cursorKind = kCursorUnit;
    else if (active)
        m_pointer.cursorKind = kCursorObject;
    else
        m_pointer.cursorKind = kCursorNormal;

    const bool wanted = active && !unitHovered;
    ref_ptr<Particles::CVulkEmitterInstance> sign = m_pointer.sign.Lock();
    if (!dragMode && wanted && !sign)
        sign = m_emitters.AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(true), CVector2{},
                                                    kActiveObjectSign, true);
    if (m_pointer.signShown && !wanted && sign) {
        sign->SetEmitting(false);
        sign.Reset();
    }
    m_pointer.sign = sign.Get();
    m_pointer.signShown = wanted;
    if (sign) {
        const float cx = float(m_camera->GetZoomCentre().x);
        const float cy = float(m_camera->GetZoomCentre().y);
        sign->SetPosition((float(m_partManager->GetPointerX()) - cx) * m_camera->GetInverseZoom() + cx,
                          (float(m_partManager->GetPointerY()) - cy) * m_camera->GetInverseZoom() + cy, 0.0f);
    }
}

// ---- The order (click steps 3 to 7, shared by drag mode) ----

bool CHotelLevel::GivePointerOrder(SPointerStep& step, bool dragMode)
{
    const ref_ptr<CHotelUnit> unit = step.acting;
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    CPoint pointer = step.pointer;
    // 3. Nothing active: the pointer must be in a room (a wall shows the floor below it).
    if (!active) {
        CHotelRoom* room = nullptr;
        if (!FindRoomAt(unit->roomId, room, true, pointer.x, pointer.y))
            FindRoomAt(-1, room, true, pointer.x, pointer.y);
        if (!room && !dragMode) {
            for (const std::unique_ptr<CHotelPlaceObject>& mask : m_wallMasks) {
                if (!mask->Contains(float(pointer.x), float(pointer.y)))
                    continue;
                float crossing = 0.0f;
                if (LowestCrossing(mask->GetOutline(), float(pointer.x), float(pointer.y),
                                   float(pointer.y) + kWallCastLength, crossing))
                    pointer = {pointer.x, int32_t(crossing) + kWallDropBelow};
                break;
            }
            FindRoomAt(-1, room, true, pointer.x, pointer.y);
        }
        if (!room) {
            if (step.releasedNow && !IsSelectedUnitOnScreen(false))
                m_camera->CenterCameraOnObject(step.selected.Get());
            m_pointer.dragging = false;
            m_pointer.dropOrder = false;
            if (dragMode) {
                m_pointer.unitPressPending = false;
                m_pointer.floorPress = false;
                m_pointer.panAllowed = false;
            }
            return false;
        }
    }
    // Any order ends a walk together; a drop order waits for its release.
    m_talk->StopWalkingTogether();
    if (m_pointer.dropOrder && !step.releasedNow)
        return false;
    // 5. An object: the way to its room, and the carried item's use on it.
    bool dropped = false;
    bool handled = false;
    if (active && !IsUnit(active)) {
        CHotelRoom* targetRoom = active->room;
        if (auto* placeObject = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(active))
            targetRoom = placeObject->GetUnitRoom(unit->roomId);
        const CHotelRoom* unitRoom = FindRoom(unit->roomId);
        if (!unitRoom || !targetRoom || !FindRoomPath(unitRoom, targetRoom, nullptr, false, false, nullptr, false)) {
            if (!unit->GoToRoom(targetRoom, pointer.x, pointer.y, step.releasedNow, unit))
                ShowMessageWindow(ShowQuestFail(GetHotelLocale()->FindString(kFailInaccessibleRoom)));
        } else if (step.holding) {
            IGameObject* item = step.heldItem.Get();
            IHotelQuestManager* quests = m_questManager.get();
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
                ShowMessageWindow(ShowQuestFail(GetHotelLocale()->FindString(key)));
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
    FindRoomAt(-1, room, true, pointer.x, pointer.y);
    if (!handled && IsAlive(step.heldItem.Get()) && unit->targetInUse) {
        HotelPatterns::CBasePattern* pattern = unit->GetPattern();
        if (!step.releasedNow || !pattern || !pattern->itemWillWork)
            ClearHeldItem();
    }
    unit->UseBySelectedUnit(pointer.x, pointer.y, ref_ptr<IGameObject>(active), room, step.releasedNow);
    return true;
}

// ---- Click mode ----

bool CHotelLevel::HandleClickInput()
{
    SPointerStep step;
    BeginPointerStep(step, false);
    ScanPointer(step, false);
    ChoosePointerTarget(step, false);
    UpdateCursorAndSign(step, false);
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    const bool consumed = active != nullptr;
    if (!pressLatch && !step.releasedNow)
        return consumed;
    // 1. No unit selected yet: the pointed-at object is tried as the selection.
    if (!step.acting) {
        if (active) {
            m_talk->StopWalkingTogether();
            SelectUnit(active);
        }
        return consumed;
    }
    // 2. A press on a unit: it is selected (and stops what it does) and may be dragged.
    if (!step.releasedNow && active && IsUnit(active) && !m_pointer.dragging && !m_pointer.dropOrder) {
        auto* unit = static_cast<CHotelUnit*>(active);
        if (unit != step.selected.Get()) {
            if (step.selected && !step.selected->targetInUse)
                step.selected->SetTargetObject(nullptr);
            SelectUnit(unit);
            unit->alpha = 1.0f;
            unit->CancelCommand(false);
        }
        const CPoint clamped = ClampPointerToView();
        const CVector2 base = UnitBasePoint(*unit);
        m_pointer.dragOffset = {float(clamped.x) - base.x, float(clamped.y) - base.y};
        m_pointer.pressPoint = m_pointer.world;
        return true;
    }
    // Otherwise the selected unit gets its order toward the pointer's target.
    GivePointerOrder(step, false);
    return consumed;
}

// ---- Drag mode ----

bool CHotelLevel::HandleDragInput(bool releaseTaken)
{
    SPointerStep step;
    BeginPointerStep(step, true);
    // 7. Only while something is pressed, dropped or dragged.
    if (pressLatch || step.releasedNow || m_pointer.dragging)
        ScanPointer(step, true);
    // Press tracking.
    const bool justPressed = step.leftDown && !step.leftWasDown;
    const bool justReleased = !step.leftDown && step.leftWasDown;
    const bool itemFree = !IsAlive(step.heldItem.Get()) || (step.selected && step.selected->targetInUse);
    if (!m_pointer.unitPressPending && justPressed) {
        if (itemFree) {
            m_pointer.unitPressPending = true;
            std::vector<IGameObject*> entries;
            std::vector<ref_ptr<IGameObject>> keep;
            for (const Engine::weak_ptr<IGameObject>& weak : m_pointer.hoverList)
                if (ref_ptr<IGameObject> object = weak.Lock()) {
                    entries.push_back(object.Get());
                    keep.push_back(object);
                }
            m_pointer.pressedUnit = DeepestUnit(*this, entries);
            m_pointer.pressScreenPoint = step.device;
            return false;
        }
        pressLatch = false;
    }
    if (m_pointer.unitPressPending) {
        const float dx = float(step.device.x - m_pointer.pressScreenPoint.x);
        const float dy = float(step.device.y - m_pointer.pressScreenPoint.y);
        if (!m_pointer.floorPress && std::sqrt(dx * dx + dy * dy) >= GetFloatSetting(kTapAndDragDistance)) {
            if (IsAlive(m_pointer.pressedUnit.Get())) {
                if (GrabUnit(step.releasedNow, m_pointer.pressedUnit.Get(), m_pointer.world))
                    return true;
            } else {
                m_pointer.floorPress = true;
                m_pointer.panAllowed = true;
            }
        }
    }
    if (justReleased) {
        m_pointer.unitPressPending = false;
        if (m_pointer.floorPress) {
            m_pointer.floorPress = false;
            m_pointer.panAllowed = false;
        } else if (!IsAlive(step.heldItem.Get())) {
            pressLatch = true;
        } else if (step.selected && step.selected->targetInUse) {
            ClearHeldItem();
        }
    }
    ChoosePointerTarget(step, true);
    UpdateCursorAndSign(step, true);
    if (!pressLatch && !step.releasedNow)
        return false;
    // Action.
    if (releaseTaken)
        return false;
    m_pointer.unitPressPending = false;
    m_pointer.floorPress = false;
    if (m_gameInterface && m_gameInterface->IsUnitButtonHovered())
        return false;
    IGameObject* active = IsAlive(m_activeObject.Get()) ? m_activeObject.Get() : nullptr;
    step.acting = step.selected;
    if (!step.acting) {
        if (active) {
            m_talk->StopWalkingTogether();
            SelectUnit(active);
        }
        return false;
    }
    if (GrabUnit(step.releasedNow, active, m_pointer.world))
        return true;
    const bool anyHovered = !m_pointer.hoverList.empty();
    const bool taken = GivePointerOrder(step, true);
    if (!anyHovered && step.selected && IsAlive(step.selected->GetTargetObject().Get()) && !step.selected->targetInUse)
        ClearHeldItem();
    return taken;
}
