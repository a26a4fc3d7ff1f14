#pragma once
// CUnitMover: a unit's path follower. It asks the level for a path (the level's room-aware
// planning files the request with the path finder) and holds what the finder writes back: the
// pending flag while the request is queued, the failed flag when it failed, the point list (grid
// units) and the portals the path crosses.
//
// The finder keeps a plain pointer to the mover while a request is queued. The mover withdraws
// its requests before it is freed, and a finder that is freed first forgets the mover through
// ForgetPathFinder, so neither points at the other once it is gone. Walking the unit along the
// points comes with the units' orders.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"

class CAStarPathFinder;
class CHotelPortal;

namespace HotelObjects {
class CHotelUnit;
}

class CUnitMover
{
public:
    // The unit owns its mover; a mover without a unit serves tests and tools.
    explicit CUnitMover(HotelObjects::CHotelUnit* unit = nullptr) : m_unit(unit) {}
    // Withdraws every request still queued.
    ~CUnitMover();
    CUnitMover(const CUnitMover&) = delete;
    CUnitMover& operator=(const CUnitMover&) = delete;

    // Clears the points and portals and plans a path from the unit's position to (x, y) (grid
    // units) through the level's IsPathInOneRoom. 1: queued, true. -1 (no chain of rooms
    // leads there): start and end := the unit's position, nothing queued, true. 0 (refused):
    // the log line "FindPath(...) : FAILED : Pos = (%f, %f), End = (%f, %f), Teleportation into
    // End point", the end snapped to a free cell and the unit put there; false.
    bool RequestPath(float x, float y);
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

    uint8_t pending = 0;
    uint8_t failed = 0;
    std::vector<Engine::Geometry::CVector2> points;
    std::vector<CHotelPortal*> portals;
    // Where the walk ends when the path first leads to a portal (grid units).
    Engine::Geometry::CVector2 finalEnd;

private:
    HotelObjects::CHotelUnit* m_unit;
    CAStarPathFinder* m_finder = nullptr;
};
