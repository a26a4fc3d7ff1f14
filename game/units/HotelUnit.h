#pragma once
// HotelObjects::CHotelUnit: one of the three figures the player controls, the characters
// 50001 and 50002 and the dog 50003. (The marker drawn where the selected unit is walking to,
// HotelObjects::CHotelUnitDestPoint, is in HotelUnitDestPoint.h.)
//
// So far a unit carries what the level gives it when it loads: its id, its walking speed and
// animation rate, its start cell and start delay, the level's need time tables and, for the
// dog, the bits that keep it out of hovering and capture. Its sprites, needs, orders, mover,
// update, drawing and saved record come with the units' own operations.
#include <cstdint>
#include <memory>

#include "engine/core/geometry/Geometry.h"
#include "engine/render2d/DrawCommand.h"
#include "game/units/GameObject.h"
#include "game/units/UnitMover.h"
#include "game/units/UnitPatterns.h"

namespace HotelObjects {

class CHotelUnit : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnit, IGameObject)

public:
    // Attaches the level (one object serial, as for every object), then takes the unit id
    // as its id; flag word 1 (a unit, hoverable); standing; walking at 24 cells a second.
    CHotelUnit(CHotelLevel* level, int32_t unitId);

    void Select() override;
    // In world pixels of the unit's cell (its feet): the sprite's width centred on x, its
    // height standing on y; empty while the unit has no sprite size.
    void GetRect(CRect& rect, bool withMask) override;
    // Both use points at the cell's world position; the sort depth its y.
    void UpdateAnchorPoints() override;
    // The mover's path requests are withdrawn.
    void Shutdown() override;

    bool IsDog() const { return isDog; }

    // Orders (HotelUnitOrders.cpp)
    // The pointer input's click while this unit is selected, at (x, y) in world pixels, with
    // the clicked object (null for none), the room under the click and whether the unit was
    // dropped there: a clicked unit is selected; any other object decides the order itself;
    // a click on the floor sends the unit through the doors on its way (GoToRoom) or makes
    // it walk to the click.
    using IGameObject::UseBySelectedUnit;
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<IGameObject> object, CHotelRoom* room,
                           bool dropped);
    // Whether a portal on the way from the unit's room to the target room needs the unit (a
    // usable door, or a teleport): that object was given the click. False in the unit's own
    // room, without a way, or when every passage on the way is open.
    bool GoToRoom(CHotelRoom* targetRoom, int32_t x, int32_t y, bool dropped, Engine::ref_ptr<CHotelUnit> unit);
    // Ends the current order: alpha 1; with a pattern, the mover's requests are withdrawn, its
    // failed flag cleared and the pattern aborted and deleted; unless keepState, standing.
    void CancelCommand(bool keepState);
    // The order being carried out (owned; null for none).
    std::unique_ptr<HotelPatterns::CBasePattern> pattern;

    uint8_t isDog = 0;
    int32_t animationSet = 0;
    // In cells of the level's grid.
    Engine::Geometry::CVector2 position;
    Engine::Geometry::CVector2 startCell;
    float walkSpeed = 24.0f;
    float walkAnimationRate = 0.0f;
    // 0 walking, 1 standing, 2 and 3 acting, 4 resting, 5 dancing, 6 getting up, 7 kicking.
    int32_t state = 1;
    // Seconds before the unit leaves its start.
    float startDelay = 0.0f;
    double selectionCountdown = 0.0;
    // The sprite's width (minus its margin) and height, in pixels.
    int32_t spriteWidth = 0;
    int32_t spriteHeight = 0;
    // The level's tables of the time a need takes to charge and to use, one per need (the
    // level owns them and outlives its units).
    const float* needChargeTimes = nullptr;
    const float* needUseTimes = nullptr;

    // What the level's update pushes into the unit every step from the named values.
    struct STuning
    {
        float starThreshold1 = 0.0f;
        float starThreshold2 = 0.0f;
        float walkSpeedup1 = 0.0f;
        float walkSpeedup2 = 0.0f;
        float workSpeedup1 = 0.0f;
        float workSpeedup2 = 0.0f;
        float eatSpeedup1 = 0.0f;
        float eatSpeedup2 = 0.0f;
        float restSpeedup1 = 0.0f;
        float restSpeedup2 = 0.0f;
        int32_t needHintDelay = 0;
        int32_t needHintRepeat = 0;
        float coldAnimationRate = 0.0f;
        int32_t coldAnimationFrames = 0;
        int32_t outerRoomColdBegin = 0;
        int32_t outerRoomColdEnd = 0;
        float outerRoomColdTime = 0.0f;
        float pauseMin = 0.0f;
        float pauseMax = 0.0f;
        float traceFrequency = 0.0f;
    } tuning;
    // The unit's bonus value (its stars come from it) and whether it stands in the cold.
    float bonusValue = 0.0f;
    bool inCold = false;
    // The hint value the level gives the characters (0 none).
    int32_t hintValue = 0;
    // Follows the paths the path finder plans for the unit; withdraws its requests when the
    // unit goes.
    CUnitMover mover{this};
};

} // namespace HotelObjects
