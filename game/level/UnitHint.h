#pragma once
// HotelObjects::CUnitHint: the hint target a unit follows when it has nothing else to do (an
// object, another unit, or a point), and the dog's side of the hint: whether the camera leads
// to the target, the bark's turns and switch, and whether the level has recorded the hint as
// shown.
//
// It reads back from its unit: the level (named values, the dog's hinted object, the camera),
// whether the unit is the dog, its cell and sprite height, whether it carries an order, and
// its balloon of items (the camera looks above it).
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "game/level/UnitPatternView.h"

namespace HotelObjects {

class CHotelUnit;

class CUnitHint
{
public:
    explicit CUnitHint(CHotelUnit& unit) : m_unit(unit) {}
    CUnitHint(const CUnitHint&) = delete;
    CUnitHint& operator=(const CUnitHint&) = delete;

    // Stores the hint target; a negative second id takes the target id; the jap counter
    // restarts; an inactive target empties the balloon's item ids. For the dog: glided :=
    // target id < 0, and the level shows the second id's object as the dog's hint (active with
    // camera) or withdraws the hinted object.
    void SetHintTarget(int32_t secondId, bool active, int32_t targetId, bool camera, bool hasPoint,
                       const Engine::Geometry::CVector2& targetPoint, const Engine::Geometry::CVector2& cameraPoint);
    // jap counter mod "GAME_UNIT_DOG_JAP_TOTAL_COUNT" < "GAME_UNIT_DOG_JAP_COUNT"; a total below
    // 1 is no turn (logged) instead of a division by zero.
    bool IsJapTurn() const;
    // The dog's step of the update: while a hint with camera has not yet glided, the camera
    // follows the dog; once the dog's order is past walking, the camera glides to the hint's
    // camera point (when it has one) and the hint has glided.
    void UpdateDogHintCamera(const SPatternView& view);

    uint8_t hintActive = 0;
    uint8_t hintGlided = 0;
    uint8_t hintCamera = 0;
    uint8_t hintHasPoint = 0;
    int32_t hintTargetId = -1;
    int32_t hintSecondId = -1;
    Engine::Geometry::CVector2 hintTargetPoint;
    Engine::Geometry::CVector2 hintCameraPoint;
    int32_t japCounter = 0;
    // The dog's: set by the level for its bark hint, read by the bark command.
    uint8_t barkEnabled = 0;
    // The dog's: the level has recorded a hint as shown (cleared once no hint is due).
    uint8_t hintShown = 0;
    // The hint value the level gives the characters (0 none).
    int32_t hintValue = 0;

private:
    CHotelUnit& m_unit;
};

} // namespace HotelObjects
