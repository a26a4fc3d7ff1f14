/*
 * Runs the tutorial's camera work: counting down the time the player spends moving the view,
 * starting a glide to a target, and holding the tutorial until the glide is over. The glide step
 * finishes in the same update that starts it, so a scroll-wait step has to follow it in the list
 * when later steps need the camera at rest. The two share no fields; the link is the level's
 * camera, which one starts and the other polls.
 */
#include "game/quests/TutorialStepCamera.h"

#include <cmath>
#include <utility>

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

using Engine::CString;
using Engine::Geometry::CVector2;
using namespace HotelTutorial;

// ---- Kind 1: the player moves the view ----

CHotelLevelMoveHint::CHotelLevelMoveHint(CHotelLevel* level_, CString key, double moveTime)
    : CHotelBaseHint(level_, false, std::move(key)), moveTimeLeft(moveTime)
{
    type = kStepLevelMove;
}

// Reports the flag that OnLevelMoveTime sets, so time passing with the view at rest brings the
// step no nearer its end.
bool CHotelLevelMoveHint::Update(double /*dt*/, double /*time*/) { return done; }

bool CHotelLevelMoveHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferDouble(archive, moveTimeLeft);
    return true;
}

void CHotelLevelMoveHint::OnLevelMoveTime(double dt)
{
    moveTimeLeft -= dt;
    // Ten calls of 0.1 on a moveTimeLeft of 1.0 leave a tiny positive remainder through rounding;
    // the epsilon counts that as finished instead of asking for one more movement.
    if (moveTimeLeft < kLevelMoveEpsilon)
        done = true;
}

// ---- Kind 2: the camera glides to a unit or an object ----

CHotelCameraMoveHint::CHotelCameraMoveHint(CHotelLevel* level_, CString key, int32_t targetId_, float speed_)
    : CHotelBaseHint(level_, true, std::move(key)), speed(speed_), targetId(targetId_)
{
    type = kStepCameraMove;
}

CVector2 CHotelCameraMoveHint::FindTargetPoint() const
{
    // Units are tried before objects, so an id known to both yields the unit's cell.
    if (Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level->Units().FindUnit(targetId))
        return level->Navigation().CellToWorld(unit->position.x, unit->position.y);
    if (Engine::ref_ptr<HotelObjects::IGameObject> object = level->Objects().GetObjectById(targetId)) {
        Engine::Geometry::CRect rect;
        object->GetRect(rect, false);
        return {float((rect.left + rect.right) / 2), float((rect.top + rect.bottom) / 2)};
    }
    return {0.0f, 0.0f};
}

bool CHotelCameraMoveHint::Update(double /*dt*/, double /*time*/)
{
    if (firstUpdate && (targetMode == kTargetFixed || targetMode == kTargetById)) {
        startPoint = level->Camera().GetCameraPoint(true);
        if (targetMode == kTargetById)
            targetPoint = FindTargetPoint();
        // Straight-line distance over speed: an offset of (300, 400) at speed 250 gives 500 / 250
        // = 2 seconds.
        const float dx = targetPoint.x - startPoint.x;
        const float dy = targetPoint.y - startPoint.y;
        // A speed of 0 or below (or not a number) gives no travel time rather than an infinite one.
        travelTime = speed > 0.0f ? std::sqrt(dx * dx + dy * dy) / speed : 0.0f;
        timeLeft = travelTime;
    }
    level->Camera().StartCameraGlide(false, targetPoint.x, targetPoint.y);
    done = true;
    return true;
}

bool CHotelCameraMoveHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFloat(archive, startPoint.x);
    TransferFloat(archive, startPoint.y);
    TransferFloat(archive, targetPoint.x);
    TransferFloat(archive, targetPoint.y);
    TransferFloat(archive, speed);
    TransferFloat(archive, travelTime);
    TransferInt(archive, targetId);
    TransferInt(archive, targetMode);
    return true;
}

// ---- Kind 25: the camera glide ends ----

CHotelWaitForScrollToDoneHint::CHotelWaitForScrollToDoneHint(CHotelLevel* level_, CString key)
    : CHotelBaseHint(level_, true, std::move(key))
{
    type = kStepWaitForScrollToDone;
}

bool CHotelWaitForScrollToDoneHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    // With no glide running, the step finishes on its first update.
    if (!level->Camera().IsGliding())
        done = true;
    return done;
}
