#pragma once
// CLevelPointerInput: the level's pointer input (see LevelPointerInput.cpp) and the drag of a
// unit with the drop order it leads to (LevelDragDrop.cpp). Once per step the level hands it
// the pointer: what lies under it (hovered flags, the active object, the cursor kind, the
// "active-object" sign), selection, dragging a unit onto a target, the carried item's use with
// its failure texts, and the selected unit's order. Click mode serves the mouse, drag mode a
// touch screen (the application's touch-input flag).
//
// It owns the pointer's state, the active object, the press latch, the order a drop order
// keeps aside and the count of drop orders given (saved with the game). It reaches the camera,
// the units, the rooms, the quests and the interface through the level it is made with, which
// outlives it.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "game/level/GameObject.h"
#include "game/level/WorldConstants.h"
#include "particles/VulkFileManager.h"

class CHotelLevel;

namespace HotelObjects {
class CHotelUnit;
}

namespace HotelPatterns {
class CBasePattern;
}

class CLevelPointerInput
{
public:
    using IGameObject = HotelObjects::IGameObject;

    // Cursor kinds the part manager draws.
    enum EPointerCursor { kCursorNormal = 1, kCursorGrab = 4, kCursorUnit = 10, kCursorObject = 12 };

    explicit CLevelPointerInput(CHotelLevel& level) : m_level(level) {}
    CLevelPointerInput(const CLevelPointerInput&) = delete;
    CLevelPointerInput& operator=(const CLevelPointerInput&) = delete;

    // One step of input; true when the level took the frame's input.
    bool HandleClickInput();
    bool HandleDragInput(bool releaseTaken);

    // ---- The press latch: set by a press or tap, cleared every step ----
    // The game level dialog's left-button-down: this step's orders are acted on.
    void SetPressLatch() { m_pressLatch = true; }
    void ClearPressLatch() { m_pressLatch = false; }
    bool IsPressLatched() const { return m_pressLatch; }

    // ---- What lies under the pointer ----
    void SetActiveObject(IGameObject* object) { m_activeObject = object; }
    const Engine::ref_ptr<IGameObject>& GetActiveObject() const { return m_activeObject; }
    int32_t GetCursorKind() const { return m_state.cursorKind; }
    // The cursor kind the pointer input chose (a dialog that opens sets the normal arrow, 1).
    void SetCursorKind(int32_t kind) { m_state.cursorKind = kind; }
    // The cursor's world position: the cursor through the inverse zoom plus the visible
    // rectangle's top-left, rounded to whole pixels. Each step keeps it as the pointer's world
    // position; the debug overlay reads it without touching that state.
    Engine::Geometry::CPoint CursorWorldPoint() const;
    const Engine::Geometry::CPoint& GetPointerWorld() const { return m_state.world; }
    const Engine::Geometry::CPoint& GetPressPoint() const { return m_state.pressPoint; }
    const std::vector<Engine::weak_ptr<IGameObject>>& GetHoverList() const { return m_state.hoverList; }
    bool IsActiveSignShown() const { return m_state.signShown; }
    // The "active-object" sign stops emitting and is forgotten (the dog leads to a hint).
    void HideActiveSign();
    // The pointer's world position inside the view inset by 40 px left and right and 100 px
    // at the top and bottom.
    Engine::Geometry::CPoint ClampPointerToView() const;

    // ---- Dragging a unit and the drop order ----
    bool IsPointerDragging() const { return m_state.dragging; }
    // The pointer drags a unit or a drop order runs (no unit may be selected meanwhile).
    bool IsDragOrDropActive() const { return m_state.dragging || m_state.dropOrder; }
    // A touch pan may go on (the drag input's permission).
    bool IsTouchPanAllowed() const { return m_state.panAllowed; }
    bool IsDropOrderActive() const { return m_state.dropOrder; }
    bool IsUnitUnderCursor(const HotelObjects::CHotelUnit* unit) const;
    bool IsDraggedUnit(const HotelObjects::CHotelUnit* unit) const;
    // A drop order starts (on) or ends; only one that starts while none runs is counted. With
    // detachPattern the selected unit's order is kept aside while the drop runs.
    void SetUnitDragging(bool detachPattern, bool on);
    // The drop order is over: the kept order goes on, the carried item stays only with an
    // order that will use it, and a unit dropped off screen is brought back by the camera.
    void EndDropOrder();
    // A running drop order is dropped with its kept order; the selected unit stands at the
    // pointer's cell (its command cancelled when asked). False when none ran.
    bool DropDraggedUnit(bool cancelCommand);
    // The path finder refused the unit's walk: it lets go of its carried item and a drop order
    // of it ends.
    void OnUnitPathRefused(HotelObjects::CHotelUnit* unit);
    // Where a held unit is shown (the clamped pointer less the drag offset) and where a
    // released one is (the release point less the drag offset), in world pixels.
    Engine::Geometry::CVector2 GetHeldUnitPoint() const;
    Engine::Geometry::CVector2 GetReleasedUnitPoint() const;
    // A camera glide ends the pointer's drag and press.
    void ResetPointerPress();
    // A message window ends the drag, and the press is forgotten.
    void CancelDrag();
    // Back from a mini-game in drag mode: the press that led into it is forgotten.
    void ForgetTouchPress();
    // The level lets go of its units: the order a drop order kept aside is aborted and deleted.
    void DropSavedPattern();
    // Drop orders given so far (a run of drag orders on objects counts once, see
    // CountDropOrder); the saved game writes and reads the counter itself.
    int32_t GetDropOrderCount() const { return m_dropOrderCount; }
    int32_t& DropOrderCounter() { return m_dropOrderCount; }
    void CountDropOrder();

    // ---- The carried item ----
    // The selected unit's carried item; null when none.
    Engine::ref_ptr<IGameObject> GetSelectedUnitTarget() const;
    // The selected unit's carried item flies from the pointer to the object's use point.
    void UseHeldItemOn(IGameObject* target);
    bool IsSelectedUnitOnScreen(bool withMargin) const;
    // The failure text to show: the general text cycles through its numbered variants.
    Engine::CString ShowQuestFail(const Engine::CString& text);

    // Bit n: unit 50001 + n may be hovered; objects may be hovered.
    int32_t hoverableUnitsMask = HotelObjects::kAllUnitsMask;
    bool objectsHoverable = true;

private:
    struct SPointerState
    {
        Engine::Geometry::CPoint world;
        Engine::Geometry::CPoint pressPoint{-1, -1};
        Engine::Geometry::CVector2 dragOffset;
        bool dragging = false;
        bool dropOrder = false;
        Engine::Geometry::CVector2 releasePoint;
        Engine::Geometry::CVector2 releaseUnitPoint;
        std::vector<Engine::weak_ptr<IGameObject>> hoverList;
        int32_t cursorKind = kCursorNormal;
        bool signShown = false;
        Engine::weak_ptr<Particles::CVulkEmitterInstance> sign;
        // Drag mode only.
        bool unitPressPending = false;
        bool floorPress = false;
        bool panAllowed = false;
        Engine::Geometry::CPoint pressScreenPoint;
        Engine::ref_ptr<IGameObject> pressedUnit;
        // Detached while the selected unit carries out a drop order; owned here (a plain
        // pointer as the unit holds its own) and dropped by the level's unload before the
        // units go.
        HotelPatterns::CBasePattern* savedPattern = nullptr;
        int32_t questFailCounter = 0;
    };
    // The steps both handlers share (LevelPointerInput.cpp).
    struct SPointerStep;
    void BeginPointerStep(SPointerStep& step, bool dragMode);
    void ScanPointer(SPointerStep& step, bool dragMode);
    void ChoosePointerTarget(SPointerStep& step, bool dragMode);
    void UpdateCursorAndSign(SPointerStep& step, bool dragMode);
    bool GivePointerOrder(SPointerStep& step, bool dragMode);
    // A press on a unit taken as the start of a drag (see LevelDragDrop.cpp).
    bool GrabUnit(bool repeat, IGameObject* pressed, const Engine::Geometry::CPoint& pointer);
    // The selected unit lets go of its carried item (the inventory's clear of the selected
    // unit's target).
    void ClearHeldItem();
    Engine::Geometry::CVector2 UnitBasePoint(const HotelObjects::CHotelUnit& unit) const;

    CHotelLevel& m_level;
    SPointerState m_state;
    Engine::ref_ptr<IGameObject> m_activeObject;
    bool m_pressLatch = false;
    int32_t m_dropOrderCount = 0;
};
