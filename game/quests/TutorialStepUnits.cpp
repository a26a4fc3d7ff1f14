/*
 * Tutorial steps that either act on units once or wait for units to do something. The acting steps
 * call the level's unit manager, or move the unit directly, inside Update and set done in that
 * same call. The waiting steps poll the level in Update, or have CheckUnit and OnUnitSelected
 * record an event in a flag that a later Update turns into its result. A scripted walk takes two
 * steps in order: one sends the unit off, the next waits until its order is gone. Serialize passes
 * the base record first and then the step's own fields in a fixed order, which is the layout of
 * the saved data.
 */
#include "game/quests/TutorialStepUnits.h"

#include <cmath>
#include <utility>

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternView.h"
#include "game/level/WorldConstants.h"

using Engine::CString;
using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;
using namespace HotelTutorial;

namespace {

// The bit of a unit id in a unit mask; 0 for an id outside the mask's range.
int32_t UnitStepMaskBit(int32_t unitId)
{
    // The base id maps to bit 0, so base + 1 gives the mask value 2. An id below the base, such as
    // -1, gives a negative bit and so 0. The limit of 31 keeps the shift out of the sign bit.
    const int32_t bit = unitId - HotelObjects::kUnitMaskBase;
    return bit >= 0 && bit < 31 ? (1 << bit) : 0;
}

// The step's one-time actions of the units pass no points.
const CVector2 kNoFollowPoint{0.0f, 0.0f};

} // namespace

bool FloatRectContains(const Engine::Geometry::CRectF& rect, float x, float y)
{
    // Written as four comparisons that a NaN fails.
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

// ---- Kind 7: a character reaches a place ----

CHotelUnitMoveToHint::CHotelUnitMoveToHint(CHotelLevel* level_, CString key, int32_t unitId_, bool showTarget_,
                                           int32_t targetObjectId_)
    : CHotelBaseHint(level_, false, std::move(key)), unitId(unitId_), targetObjectId(targetObjectId_),
      showTarget(showTarget_)
{
    type = kStepUnitMoveTo;
    // An all-zero rectangle still contains the point (0, 0), because the bounds are inclusive. A
    // missing target is therefore recognised in Update by looking up its id, not by this
    // rectangle.
    targetRect = {0.0f, 0.0f, 0.0f, 0.0f};
    // The rectangle is a copy taken now; an object that moves later does not change the area the
    // step tests.
    if (ref_ptr<IGameObject> object = level->Objects().GetObjectById(targetObjectId)) {
        Engine::Geometry::CRect rect;
        object->GetRect(rect, false);
        targetRect = {float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)};
    }
}

bool CHotelUnitMoveToHint::Update(double /*dt*/, double /*time*/)
{
    // A place the level does not have cannot be reached: the step counts as finished.
    if (!level->Objects().GetObjectById(targetObjectId)) {
        // This exit comes before the test of reached, so a target that disappears during the wait
        // also ends the step.
        firstUpdate = false;
        done = true;
        return true;
    }
    // Must run before firstUpdate is cleared below, or the target would never be shown.
    if (firstUpdate && showTarget)
        level->Objects().SetObjectVisibleByPlaceObject(targetObjectId, true);
    // CheckUnit sets reached between updates, so the step finishes on the next Update after the
    // arrival. If reached is already set on the first update, the target is shown and hidden again
    // within one call.
    if (reached) {
        done = true;
        if (showTarget)
            level->Objects().SetObjectVisibleByPlaceObject(targetObjectId, false);
    }
    firstUpdate = false;
    return done;
}

void CHotelUnitMoveToHint::CheckUnit(const CHotelUnit& unit)
{
    // The dog is refused even when unitId names it; -1 accepts whichever character comes by.
    if (unit.IsDog() || (unitId != -1 && unitId != unit.id))
        return;
    // The unit's position is in cells while targetRect is in world units, so it is converted
    // before the comparison.
    const CVector2 point = level->Navigation().CellToWorld(unit.position.x, unit.position.y);
    // Nothing here resets reached: a unit that only passes through the area satisfies the step.
    if (FloatRectContains(targetRect, point.x, point.y))
        reached = true;
}

bool CHotelUnitMoveToHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, unitId);
    TransferInt(archive, targetObjectId);
    TransferFlag(archive, reached);
    TransferFlag(archive, showTarget);
    return true;
}

// ---- Kind 11: the right unit is selected ----

CHotelUnitSelectHint::CHotelUnitSelectHint(CHotelLevel* level_, CString key, int32_t unitMask_)
    : CHotelBaseHint(level_, false, std::move(key)), unitMask(unitMask_)
{
    type = kStepUnitSelect;
}

bool CHotelUnitSelectHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    // Polling the selection lets a unit that was already selected when the step began count,
    // without a new selection event.
    if (ref_ptr<CHotelUnit> selected = level->Units().GetSelectedUnit())
        OnUnitSelected(selected->id);
    if (!done) {
        // A mask that names no unit of the level could never be satisfied: finished.
        bool anyNamed = false;
        // With units at bits 0 and 1, a mask of 4 matches neither (4 & 1 and 4 & 2 are both 0) and
        // the step ends. A mask of 0 ends it in the same way.
        for (const auto& [id, unit] : level->Units().GetUnits())
            anyNamed = anyNamed || (unit && (unitMask & UnitStepMaskBit(id)) != 0);
        if (!anyNamed)
            done = true;
    }
    return done;
}

void CHotelUnitSelectHint::OnUnitSelected(int32_t selectedId)
{
    if (Names(selectedId))
        done = true;
}

// An id outside the mask's range has bit 0 and so is never named, whatever the mask holds.
bool CHotelUnitSelectHint::Names(int32_t unitId) const { return (unitMask & UnitStepMaskBit(unitId)) != 0; }

bool CHotelUnitSelectHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, unitMask);
    return true;
}

// ---- Kind 16: the characters' hint flags ----

CHotelSetUnitHintHint::CHotelSetUnitHintHint(CHotelLevel* level_, CString key, int32_t unitMask_, bool hintOn_)
    : CHotelBaseHint(level_, false, std::move(key)), hintOn(hintOn_), unitMask(unitMask_)
{
    type = kStepSetUnitHint;
}

bool CHotelSetUnitHintHint::Update(double /*dt*/, double /*time*/)
{
    level->Units().SetUnitHintMask(unitMask, hintOn ? 1 : 0);
    firstUpdate = false;
    done = true;
    return true;
}

// A skipped step must still leave its effect on the level, so it runs the same action; Update
// ignores both times, so zeros will do.
void CHotelSetUnitHintHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelSetUnitHintHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, hintOn);
    TransferInt(archive, unitMask);
    return true;
}

// ---- Kind 18: a follow order ----

CHotelSetUnitFollowHint::CHotelSetUnitFollowHint(CHotelLevel* level_, CString key, bool follow_, int32_t unitId_,
                                                 int32_t targetId_, bool indicateTarget_)
    : CHotelBaseHint(level_, false, std::move(key)), follow(follow_), unitId(unitId_), targetId(targetId_),
      indicateTarget(indicateTarget_)
{
    type = kStepSetUnitFollow;
}

bool CHotelSetUnitFollowHint::Update(double /*dt*/, double /*time*/)
{
    // The order is issued on every call, with no firstUpdate test, so ApplySkipped can repeat it
    // after an Update.
    level->Units().SetUnitFollow(unitId, follow, targetId, indicateTarget, 0, -1, kNoFollowPoint, kNoFollowPoint);
    firstUpdate = false;
    done = true;
    return true;
}

void CHotelSetUnitFollowHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelSetUnitFollowHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, follow);
    TransferInt(archive, unitId);
    TransferInt(archive, targetId);
    TransferFlag(archive, indicateTarget);
    return true;
}

// ---- Kind 21: always stand ----

CHotelSetUnitAlwaysStandHint::CHotelSetUnitAlwaysStandHint(CHotelLevel* level_, CString key, int32_t unitId_,
                                                           bool alwaysStand_)
    : CHotelBaseHint(level_, false, std::move(key)), unitId(unitId_), alwaysStand(alwaysStand_)
{
    type = kStepSetUnitAlwaysStand;
}

bool CHotelSetUnitAlwaysStandHint::Update(double /*dt*/, double /*time*/)
{
    level->Units().SetUnitAlwaysStand(unitId, alwaysStand);
    firstUpdate = false;
    done = true;
    return true;
}

void CHotelSetUnitAlwaysStandHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelSetUnitAlwaysStandHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, unitId);
    TransferFlag(archive, alwaysStand);
    return true;
}

// ---- Kind 26: a character charges a need ----

CHotelWaitChargeHint::CHotelWaitChargeHint(CHotelLevel* level_, CString key, int32_t needIndex_)
    : CHotelBaseHint(level_, false, std::move(key)), needIndex(needIndex_)
{
    type = kStepWaitCharge;
}

bool CHotelWaitChargeHint::Update(double /*dt*/, double /*time*/)
{
    firstUpdate = false;
    return done;
}

// The need is compared but no unit id is, so either character can satisfy the step. Update only
// reports the flag set here.
void CHotelWaitChargeHint::CheckUnit(const CHotelUnit& unit)
{
    // The pattern is described only for a unit that has one.
    if (unit.IsDog() || !unit.HasPattern())
        return;
    const HotelObjects::SPatternView view = unit.DescribePattern();
    if (view.commandKind == HotelObjects::kCommandCharge && view.chargedNeed == needIndex)
        done = true;
}

bool CHotelWaitChargeHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, needIndex);
    return true;
}

// ---- Kind 38: a walk to an object ----

CHotelUnitMoveToObject::CHotelUnitMoveToObject(CHotelLevel* level_, int32_t objectId_, int32_t unitId_)
    : CHotelBaseHint(level_, true, CString()), objectId(objectId_), unitId(unitId_)
{
    type = kStepUnitMoveToObject;
}

bool CHotelUnitMoveToObject::Update(double /*dt*/, double /*time*/)
{
    if (firstUpdate)
        level->Units().SendUnitToObject(unitId, objectId);
    // Set whether or not an order was sent, so the sequence is not held up here while the unit
    // walks.
    done = true;
    return true;
}

bool CHotelUnitMoveToObject::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, objectId);
    TransferInt(archive, unitId);
    return true;
}

// ---- Kind 39: the walk ends ----

CHotelUnitWaitForMoveToObjectEnd::CHotelUnitWaitForMoveToObjectEnd(CHotelLevel* level_, int32_t unitId_)
    : CHotelBaseHint(level_, true, CString()), unitId(unitId_)
{
    type = kStepUnitWaitForMoveToObjectEnd;
}

bool CHotelUnitWaitForMoveToObjectEnd::Update(double /*dt*/, double /*time*/)
{
    // A unit the level does not have walks nowhere: it counts as arrived.
    ref_ptr<CHotelUnit> unit = level->Units().FindUnit(unitId);
    // Having no pattern is the sign of arrival, so the walk must be ordered before this step's
    // first update; an idle unit finishes it at once.
    if (!unit || !unit->HasPattern())
        done = true;
    return done;
}

bool CHotelUnitWaitForMoveToObjectEnd::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, unitId);
    return true;
}

// ---- Kind 40: the unit is put on an object ----

CHotelUnitFastMoveToObject::CHotelUnitFastMoveToObject(CHotelLevel* level_, int32_t objectId_, int32_t unitId_)
    : CHotelBaseHint(level_, true, CString()), objectId(objectId_), unitId(unitId_)
{
    type = kStepUnitFastMoveToObject;
}

bool CHotelUnitFastMoveToObject::Update(double /*dt*/, double /*time*/)
{
    if (firstUpdate) {
        ref_ptr<IGameObject> object = level->Objects().GetObjectById(objectId);
        ref_ptr<CHotelUnit> unit = level->Units().FindUnit(unitId);
        // Both must exist; otherwise nothing moves, yet the step still finishes below.
        if (object && unit) {
            // The object's unit point turned into a cell with the level's origin.
            const CVector2 point = object->basePoint;
            const CVector2 origin = level->Navigation().GetGridOrigin();
            // Inverse of the slanted grid projection: the factors are 1/32 and 1/16. With origin
            // (0, 0), the point (64, 32) gives x = (64 + 64) / 32 = 4 and y = (32 - 32) / 16 = 0.
            // The origin is subtracted after the axes are combined, not from the point itself.
            // Nothing is rounded, so the unit may stand between whole cells.
            const CVector2 cell{(2.0f * point.y + point.x - origin.x) * 0.03125f,
                                (point.y - 0.5f * point.x - origin.y) * 0.0625f};
            // The old order is dropped before the jump so that it does not carry on from the new
            // cell.
            unit->CancelCommand(false);
            unit->position = cell;
        }
    }
    done = true;
    return true;
}

bool CHotelUnitFastMoveToObject::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, objectId);
    TransferInt(archive, unitId);
    return true;
}
