#include "game/level/UnitMover.h"

#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"

using Engine::Geometry::CVector2;

namespace {

constexpr const char* kTeleportedToEnd =
    "FindPath(...) : FAILED : Pos = (%f, %f), End = (%f, %f), Teleportation into End point";
constexpr const char* kNoLevel = "CUnitMover::FindPath(...) : FAILED : The unit has no level with a path finder";

} // namespace

CUnitMover::~CUnitMover() { CancelRequests(); }

CHotelLevel* CUnitMover::GetLevel() const { return m_unit ? m_unit->level : nullptr; }

void CUnitMover::CancelRequests()
{
    if (m_finder)
        m_finder->CancelRequests(this);
    m_finder = nullptr;
    pending = 0;
}

bool CUnitMover::FindPath(float x, float y)
{
    // A new walk: no points, no portals.
    points.clear();
    walkingThroughPortals = 0;
    portals.clear();
    CHotelLevel* level = GetLevel();
    if (!level || !level->Navigation().GetPathFinder()) {
        CLog::Get().WriteLine(kNoLevel);
        failed = 1;
        return false;
    }
    // From where the unit stands.
    const CVector2 start = m_unit->position;
    const CVector2 end{x, y};
    // The level's query snaps both ends in place; the mover keeps what it was asked.
    CVector2 plannedStart = start;
    CVector2 plannedEnd = end;
    const int32_t answer = level->Navigation().IsPathInOneRoom(plannedStart, plannedEnd, this, true, portals, finalEnd, m_unit);
    // The back portal's segment is the one now in the point list.
    if (!portals.empty()) {
        walkingThroughPortals = 1;
        portals.pop_back();
    }
    if (answer > 0) {
        // Queued: Step waits for the finder.
        segmentStart = start;
        segmentEnd = end;
        pointIndex = 0;
        return true;
    }
    walkingThroughPortals = 0;
    portals.clear();
    if (answer < 0) {
        // No chain of rooms leads there: the walk is the unit's own position.
        segmentStart = segmentEnd = start;
        pointIndex = 0;
        return true;
    }
    // Refused: the unit is put on the free cell nearest to the end at once. An end with no
    //    free cell near it (outside the grid) would put the unit outside the level: it stays.
    CLog::Get().WriteLine(kTeleportedToEnd, double(start.x), double(start.y), double(x), double(y));
    CVector2 snapped = end;
    if (!level->Navigation().GetPathFinder()->FindNearestFreeCell(level, snapped, nullptr))
        snapped = start;
    m_unit->position = snapped;
    segmentStart = segmentEnd = snapped;
    pointIndex = 0;
    return false;
}

bool CUnitMover::Step(float dt, bool snap)
{
    // Waiting for the finder.
    if (pending || !m_unit)
        return false;
    // Where the unit stands now.
    currentPosition = m_unit->position;
    // Along the points; the portals are walked through after.
    if (!AdvanceAlongPoints(dt, snap))
        return false;
    if (!walkingThroughPortals)
        return true;
    CHotelLevel* level = GetLevel();
    if (!level || !level->Navigation().GetPathFinder()) {
        // Without the level's grid no further segment can be planned; the walk ends here.
        walkingThroughPortals = 0;
        portals.clear();
        return true;
    }
    // The next segment, queued with the finder (time-sliced like every request).
    const CVector2 nextEnd = NextSegmentEnd(*level);
    points.clear();
    CVector2 plannedStart = currentPosition;
    CVector2 plannedEnd = nextEnd;
    CVector2 unusedFinalEnd;
    m_noPortals.clear();
    level->Navigation().IsPathInOneRoom(plannedStart, plannedEnd, this, false, m_noPortals, unusedFinalEnd, m_unit);
    // A refused request sets the failed flag, which the unit's move command reads.
    segmentStart = currentPosition;
    pointIndex = 0;
    segmentEnd = nextEnd;
    return false;
}

CVector2 CUnitMover::NextSegmentEnd(CHotelLevel& level)
{
    if (portals.empty()) {
        walkingThroughPortals = 0;
        return finalEnd;
    }
    // Toward the real end when one portal is left, else toward the portal after the next.
    CVector2 target;
    if (portals.size() == 1) {
        target = level.Navigation().CellToWorld(finalEnd.x, finalEnd.y);
    } else {
        const CHotelPortal* after = portals[portals.size() - 2];
        target = after && after->GetObject() ? after->GetPosition() : CVector2{0.0f, 0.0f};
    }
    const CHotelPortal* next = portals.back();
    portals.pop_back();
    if (!next)
        return level.Navigation().WorldToCell(target.x, target.y);
    const CVector2 crossing =
        next->GetCrossingPoint(level.Navigation().CellToWorld(currentPosition.x, currentPosition.y), target);
    return level.Navigation().WorldToCell(crossing.x, crossing.y);
}

bool CUnitMover::AdvanceAlongPoints(float dt, bool snap)
{
    // No points, or past the last: nothing to walk.
    const int32_t count = int32_t(points.size());
    if (count == 0 || pointIndex < 0 || pointIndex >= count)
        return true;
    // The next point, or the last one.
    const CVector2 target = pointIndex + 1 < count ? points[size_t(pointIndex) + 1] : points.back();
    // What is left of a step past the target is not carried on to the next point.
    CVector2& position = m_unit->position;
    const float step = m_unit->walkSpeed * dt;
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    const float distanceSquared = dx * dx + dy * dy;
    if (distanceSquared <= step * step || snap) {
        position = target;
        ++pointIndex;
    } else {
        const float distance = std::sqrt(distanceSquared);
        position.x += dx / distance * step;
        position.y += dy / distance * step;
    }
    // Arrived when the last point is reached.
    return pointIndex == count;
}
