#include "game/level/UnitCommands.h"

#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitPatterns.h"

using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;

namespace HotelCommands {

namespace {

constexpr const char* kPathRefused = "FindPath(...) : FAILED : UnitPos = (%f, %f), DestPoint = (%f, %f)";

// The unit states the move command sets.
constexpr int32_t kStateWalking = HotelObjects::kUnitStateWalking;

// A cell as the move command compares cells: each coordinate rounded to the nearest whole.
CVector2 RoundedCell(const CVector2& point) { return {std::floor(point.x + 0.5f), std::floor(point.y + 0.5f)}; }

} // namespace

// ---- CBaseComand ----

bool CBaseComand::Update(double dt, double /*time*/)
{
    if (timer > 0.0f)
        timer -= float(dt);
    return timer > 0.0f;
}

Engine::ref_ptr<CHotelUnit> CBaseComand::GetUnit() const
{
    return owner ? owner->GetUnit() : Engine::ref_ptr<CHotelUnit>();
}

CHotelLevel* CBaseComand::GetLevel() const
{
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    return unit ? unit->level : nullptr;
}

// ---- CMoveCommand ----

CMoveCommand::CMoveCommand(int32_t x, int32_t y, int32_t extraValue)
    : destination{float(x), float(y)}, extra(extraValue)
{
}

CMoveCommand::CMoveCommand(HotelObjects::IGameObject* object) : target(object) {}

CMoveCommand::~CMoveCommand() = default;

void CMoveCommand::Start()
{
    // A move command; the destination is the order's point, or the target's use point.
    kind = kMoveCommandKind;
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    CHotelLevel* level = unit ? unit->level : nullptr;
    if (!unit || !level) {
        endedAtStart = 1;
        return;
    }
    // Walking to an object: the point a unit uses it from.
    if (target && target->GetRefCount() > 0) {
        Engine::Geometry::CPoint point;
        target->GetCenter(point, unit->IsDog(), unit->roomId);
        destination = level->Navigation().WorldToCell(float(point.x), float(point.y));
    }
    // The cell the unit stands in.
    const CVector2 unitCell = RoundedCell(unit->position);
    // Only a destination in an active room is walked to.
    if (!level->Navigation().IsTargetInActiveRoom(unitCell, destination)) {
        // A unit dropped off every active room lets its drop order go and stays where it is.
        if (level->PointerInput().IsDraggedUnit(unit.Get())) {
            level->PointerInput().SetUnitDragging(false, false);
            return;
        }
        endedAtStart = 1;
        return;
    }
    // A new search from here; a failed one stops the pattern.
    unit->mover.CancelRequests();
    if (!unit->mover.FindPath(destination.x, destination.y)) {
        // The mover has put the unit at the destination's free cell.
        CLog::Get().WriteLine(kPathRefused, double(unit->position.x), double(unit->position.y),
                              double(destination.x), double(destination.y));
        // A dropped unit with no way stays where the player let it go.
        if (level->PointerInput().IsDraggedUnit(unit.Get()))
            level->PointerInput().DropDraggedUnit(false);
        endedAtStart = 1;
        if (owner)
            owner->stopRequested = 1;
    }
    // The unit walks unless it already stands at the destination.
    const CVector2 destinationCell = RoundedCell(destination);
    if (destinationCell.x != unitCell.x || destinationCell.y != unitCell.y)
        unit->state = kStateWalking;
}

bool CMoveCommand::Update(double dt, double /*time*/)
{
    const Engine::ref_ptr<CHotelUnit> unit = GetUnit();
    if (!unit)
        return false;
    // Carrying out a drop order.
    const bool dropped = unit->level && unit->level->PointerInput().IsDraggedUnit(unit.Get());
    // The search failed: the pattern stops with this command.
    if (unit->mover.failed) {
        if (owner) {
            if (dropped)
                owner->dropOrderDone = 1;
            owner->stopRequested = 1;
        }
        return false;
    }
    // One step along the path; the command ends on arrival.
    if (!unit->mover.Step(float(dt), dropped))
        return true;
    if (dropped && owner)
        owner->dropOrderDone = 1;
    return false;
}

} // namespace HotelCommands
