#pragma once
// The tutorial steps of the view: the player moving the view for a while (kind 1), the camera
// gliding to a unit or an object (kind 2) and waiting for the glide to end (kind 25).
#include "engine/core/geometry/Geometry.h"
#include "game/quests/TutorialStepBase.h"

// Kind 1: waits until the player has moved the view (dragging or edge scrolling) for
// `moveTimeLeft` seconds in all; the tutorial hands it every such step's dt
// (OnLevelMoveTime). Record after the base: moveTimeLeft (float64).
class CHotelLevelMoveHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelLevelMoveHint, CHotelBaseHint)

public:
    CHotelLevelMoveHint(CHotelLevel* level, Engine::CString key, double moveTime);
    // Answers done; firstUpdate stays set.
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;
    // The view moved during a step of dt seconds: done once less than 0.00001 s is left.
    void OnLevelMoveTime(double dt);

    double moveTimeLeft;
};

// Kind 2: starts a camera glide to the unit or object `targetId` at `speed` world pixels per
// second and finishes at once; a following kind-25 step waits for the glide. Record after the
// base: startPoint, targetPoint (2 x float32 each), speed, travelTime (float32), targetId,
// targetMode (int32).
class CHotelCameraMoveHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelCameraMoveHint, CHotelBaseHint)

public:
    // The only target mode the script uses: the target is the position of `targetId`.
    static constexpr int32_t kTargetById = 2;
    // The target point is kept as it is (only a loaded record can carry this mode).
    static constexpr int32_t kTargetFixed = 1;

    CHotelCameraMoveHint(CHotelLevel* level, Engine::CString key, int32_t targetId, float speed);
    bool Update(double dt, double time) override;
    bool Serialize(CArchive& archive, int32_t reserved) override;

    Engine::Geometry::CVector2 startPoint;
    Engine::Geometry::CVector2 targetPoint;
    float speed;
    float travelTime = 0.0f;
    int32_t targetId;
    int32_t targetMode = kTargetById;

private:
    // The point of the unit (its cell in world pixels) or of the object (the centre of its
    // rectangle) of that id; (0, 0) when the level has neither.
    Engine::Geometry::CVector2 FindTargetPoint() const;
};

// Kind 25: done once the camera glide is over.
class CHotelWaitForScrollToDoneHint : public CHotelBaseHint
{
    ORV_CLASS_DESC_BASE(CHotelWaitForScrollToDoneHint, CHotelBaseHint)

public:
    CHotelWaitForScrollToDoneHint(CHotelLevel* level, Engine::CString key);
    bool Update(double dt, double time) override;
};
