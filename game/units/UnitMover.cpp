/*
 * Asks the level for a unit's path and deals with its three answers, and withdraws requests from
 * the finder.
 */
#include "game/units/UnitMover.h"

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/units/HotelUnit.h"
#include "game/units/PathFinder.h"

using Engine::Geometry::CVector2;

namespace {

constexpr const char* kTeleportedToEnd =
    "FindPath(...) : FAILED : Pos = (%f, %f), End = (%f, %f), Teleportation into End point";

} // namespace

CUnitMover::~CUnitMover() { CancelRequests(); }

void CUnitMover::CancelRequests()
{
    // The finder is told while the pointer to it is still held; a repeated call finds null and
    // only clears pending again.
    if (m_finder)
        m_finder->CancelRequests(this);
    m_finder = nullptr;
    pending = 0;
}

bool CUnitMover::RequestPath(float x, float y)
{
    points.clear();
    portals.clear();
    CHotelLevel* level = m_unit ? m_unit->level : nullptr;
    if (!level || !level->GetPathFinder()) {
        CLog::Get().WriteLine("CUnitMover::RequestPath(...) : FAILED : The unit has no level with a path finder");
        // Only this early exit sets failed here; a refusal by the level returns false without
        // touching it.
        failed = 1;
        return false;
    }
    CVector2 start = m_unit->position;
    CVector2 end{x, y};
    const int32_t answer = level->IsPathInOneRoom(start, end, this, true, portals, finalEnd, m_unit);
    if (answer == 1)
        return true;
    if (answer == -1) {
        // Two equal points make a path of no length, so the unit has nowhere to go.
        points = {m_unit->position, m_unit->position};
        return true;
    }
    // Logged before the snap, so the line shows the position the unit is leaving.
    CLog::Get().WriteLine(kTeleportedToEnd, double(m_unit->position.x), double(m_unit->position.y), double(x),
                          double(y));
    CVector2 snapped{x, y};
    level->GetPathFinder()->FindNearestFreeCell(level, snapped, nullptr);
    m_unit->position = snapped;
    return false;
}
