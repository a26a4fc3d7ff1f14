#pragma once
// HotelObjects::CHotelUnit: one of the three figures the player controls, the characters
// 50001 and 50002 and the dog 50003; and HotelObjects::CHotelUnitDestPoint, the marker drawn
// where the selected unit is walking to.
//
// So far a unit carries what the level gives it when it loads: its id, its walking speed and
// animation rate, its start cell and start delay, the level's need time tables and, for the
// dog, the bits that keep it out of hovering and capture. Its sprites, needs, orders, mover,
// update, drawing and saved record come with the units' own operations.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/render2d/DrawCommand.h"
#include "game/units/GameObject.h"
#include "game/units/UnitMover.h"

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

class CHotelUnitDestPoint : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnitDestPoint, IGameObject)

public:
    // Attaches the level and looks up "unit_dest_point" in the level's controls sprites
    // (throws "Can't find anim sprite '%s'" when they lack it). The flag word keeps every
    // bit set, so the marker never takes part in hit tests.
    explicit CHotelUnitDestPoint(CHotelLevel* level);

    // The target cell of the selected unit's walk, or (-10000, -10000) when it walks nowhere.
    Engine::Geometry::CVector2 GetTargetCell() const;
    // The sprite's current frame centred on the target in world pixels.
    void GetRect(CRect& rect, bool withMask) override;
    void UpdateAnchorPoints() override;

    Engine::Graphics::CAnimSpriteInstance* GetSprite() const { return m_sprite; }

private:
    // Owned by the controls sprite file, which the level holds.
    Engine::Graphics::CAnimSpriteInstance* m_sprite = nullptr;
};

} // namespace HotelObjects
