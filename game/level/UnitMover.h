#pragma once
// CUnitMover: a unit's path follower. It moves its unit along a path of grid points, one
// segment at a time, across rooms: FindPath plans the first segment through the level's
// room-aware query (which files the request with the path finder) and keeps the portals the
// walk still has to pass; Step walks the unit along the segment's points and, at a segment's
// end, queues the request for the next one (toward the next portal's threshold, or the real
// end once no portal is left).
//
// Positions are in cells of the level's grid (floats); the level converts between cells and
// world pixels. The path finder writes into the mover: the pending flag while a request is
// queued, the failed flag when it found no path, and the point list.
//
// The finder keeps a plain pointer to the mover while a request is queued. The mover withdraws
// its requests before it is freed, and a finder that is freed first forgets the mover through
// ForgetPathFinder, so neither points at the other once it is gone. The mover's unit owns it;
// the mover's pointer back to the unit is plain, so the pair never keeps itself alive.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"

class CAStarPathFinder;
class CHotelLevel;
class CHotelPortal;

namespace HotelObjects {
class CHotelUnit;
}

class CUnitMover
{
public:
    // The unit owns its mover; the level is the unit's (a mover without a unit serves tests
    // and tools, and plans nothing).
    explicit CUnitMover(HotelObjects::CHotelUnit* unit = nullptr) : m_unit(unit) {}
    // Withdraws every request still queued.
    ~CUnitMover();
    CUnitMover(const CUnitMover&) = delete;
    CUnitMover& operator=(const CUnitMover&) = delete;

    void SetUnit(HotelObjects::CHotelUnit* unit) { m_unit = unit; }

    // Plans a walk from the unit's position to (x, y) (cells). The point list and the portals
    // are emptied and the level's room-aware query asked (it snaps both ends to free cells
    // and queues the request toward the first portal when the end lies in another room).
    // Queued: true; Step waits for the finder. No chain of rooms leads there: nothing queued,
    // the segment is the unit's own position (Step reports arrival at once); true. Refused:
    // the log line "FindPath(...) : FAILED : Pos = (%f, %f), End = (%f, %f), Teleportation
    // into End point", the unit put at once on the free cell nearest to the end (an end with
    // no free cell near it, outside the grid, leaves the unit where it stands); false.
    bool FindPath(float x, float y);
    // One step of dt seconds (snap: the unit jumps to the next point). Nothing while a request
    // is pending. True once the unit has reached the end of the whole walk.
    bool Step(float dt, bool snap);
    // Withdraws the mover's queued requests (pending cleared); the failed flag is the caller's.
    void CancelRequests();

    // The finder the mover has filed with; called by the finder.
    void SetPathFinder(CAStarPathFinder* finder) { m_finder = finder; }
    void ForgetPathFinder(const CAStarPathFinder* finder)
    {
        if (m_finder == finder)
            m_finder = nullptr;
    }
    CAStarPathFinder* GetPathFinder() const { return m_finder; }
    HotelObjects::CHotelUnit* GetUnit() const { return m_unit; }
    CHotelLevel* GetLevel() const;

    // The index of the point last reached in the point list (-1 before any walk).
    int32_t pointIndex = -1;
    // The unit's position at the start of the current step.
    Engine::Geometry::CVector2 currentPosition;
    Engine::Geometry::CVector2 segmentStart;
    Engine::Geometry::CVector2 segmentEnd;
    // More segments follow the current one.
    uint8_t walkingThroughPortals = 0;
    // The end of the whole walk, kept while portals are passed.
    Engine::Geometry::CVector2 finalEnd;
    // Set and cleared by the path finder: a request waits in its queue; the last request found
    // no path (cleared by the unit when its order is cancelled).
    uint8_t pending = 0;
    uint8_t failed = 0;
    // The current segment: the start cell first, the segment's end last.
    std::vector<Engine::Geometry::CVector2> points;
    // The portals still to pass; the next one is at the back.
    std::vector<CHotelPortal*> portals;

private:
    // Walks the unit toward the next point; true at the segment's end.
    bool AdvanceAlongPoints(float dt, bool snap);
    // Where the next segment ends (cells); takes the passed portal off the list.
    Engine::Geometry::CVector2 NextSegmentEnd(CHotelLevel& level);

    HotelObjects::CHotelUnit* m_unit;
    CAStarPathFinder* m_finder = nullptr;
    // What the level's query fills for a request without portals; kept to spare the
    // allocation on every segment.
    std::vector<CHotelPortal*> m_noPortals;
};
