// Rooms of points and the planning of a unit's path across rooms: which active room holds a
// cell, where a walk crosses a portal's threshold, and the request a unit's mover files with
// the path finder (toward the first portal when the target lies in another room).
#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/LevelNavigation.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitMover.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;

namespace {

constexpr const char* kRoomsNotFound = "IsPathInOneRoom(...) : FAILED : Pos = (%f, %f), End = (%f, %f), "
                                       "pRoomBeginFound = %s, pRoomEndFound = %s";

// The start of a path is looked up at its position and, failing that, at eight positions
// around it (half a cell's width and height away), in this order.
constexpr int32_t kProbeX[9] = {0, -16, 0, 16, -16, 0, 16, 16, -16};
constexpr int32_t kProbeY[9] = {0, -8, -16, -8, 8, 16, 8, 0, 0};

// A pixel coordinate truncated toward zero, kept in the range of an int.
int32_t Pixel(float value)
{
    if (!(std::fabs(value) < 1.0e9f))
        return value > 0.0f ? 1000000000 : -1000000000;
    return int32_t(value);
}

float Cross(const CVector2& a, const CVector2& b) { return a.x * b.y - a.y * b.x; }

} // namespace

bool CLevelNavigation::FindRoomsOfPoints(const CVector2& startCell, const CVector2& endCell, CHotelRoom*& startRoom,
                                    CHotelRoom*& endRoom) const
{
    startRoom = nullptr;
    endRoom = nullptr;
    const CVector2 start = CellToWorld(startCell.x, startCell.y);
    const CVector2 end = CellToWorld(endCell.x, endCell.y);
    // A portal holding the point gives its active room; with both active, the one with the
    // larger depth key (room A only when its key is strictly larger).
    const CLevelRooms& rooms = m_level.Rooms();
    auto throughPortals = [&rooms](int32_t x, int32_t y) -> CHotelRoom* {
        for (const std::unique_ptr<CHotelPortal>& portal : rooms.GetPortals()) {
            if (!portal->Contains(float(x), float(y)))
                continue;
            CHotelRoom* a = portal->GetRoomA();
            CHotelRoom* b = portal->GetRoomB();
            const bool aActive = a && a->active, bActive = b && b->active;
            if (aActive && bActive)
                return a->GetDepthKey() > b->GetDepthKey() ? a : b;
            if (aActive)
                return a;
            if (bActive)
                return b;
        }
        return nullptr;
    };
    auto lastActiveRoom = [&rooms](int32_t x, int32_t y) -> CHotelRoom* {
        CHotelRoom* found = nullptr;
        for (const std::unique_ptr<CHotelRoom>& room : rooms.GetRooms())
            if (room->active && room->Contains(float(x), float(y)))
                found = room.get();
        return found;
    };
    for (int probe = 0; probe < 9 && !startRoom; ++probe) {
        const int32_t sx = Pixel(start.x + float(kProbeX[probe]));
        const int32_t sy = Pixel(start.y + float(kProbeY[probe]));
        const int32_t ex = Pixel(end.x + float(kProbeX[probe]));
        const int32_t ey = Pixel(end.y + float(kProbeY[probe]));
        startRoom = lastActiveRoom(sx, sy);
        if (probe == 0)
            endRoom = lastActiveRoom(ex, ey);
        if (!startRoom)
            startRoom = throughPortals(sx, sy);
        if (probe == 0 && !endRoom)
            endRoom = throughPortals(ex, ey);
    }
    return startRoom && endRoom && startRoom == endRoom;
}

int32_t CLevelNavigation::IsPathInOneRoom(CVector2& startCell, CVector2& endCell, CUnitMover* requester, bool checkRooms,
                                     std::vector<CHotelPortal*>& portals, CVector2& finalEnd,
                                     HotelObjects::CHotelUnit* unit)
{
    // 1.-2. Both ends on free cells of the unit's room.
    CLevelRooms& rooms = m_level.Rooms();
    const CHotelRoom* unitRoom = unit ? rooms.FindRoom(unit->roomId) : nullptr;
    m_pathFinder->FindNearestFreeCell(&m_level, startCell, unitRoom);
    m_pathFinder->FindNearestFreeCell(&m_level, endCell, unitRoom);
    finalEnd = endCell;

    // 3.-5. Across rooms the request goes to where the walk crosses the first portal.
    if (checkRooms) {
        CHotelRoom* startRoom = nullptr;
        CHotelRoom* endRoom = nullptr;
        if (!FindRoomsOfPoints(startCell, endCell, startRoom, endRoom)) {
            if (!startRoom || !endRoom) {
                CLog::Get().WriteLine(kRoomsNotFound, double(startCell.x), double(startCell.y), double(endCell.x),
                                      double(endCell.y), startRoom ? "true" : "false", endRoom ? "true" : "false");
                return 0;
            }
            if (!rooms.FindRoomPath(startRoom, endRoom, &portals, false, false, nullptr, false))
                return -1;
            if (portals.empty() || !portals.back()) {
                // A room path whose portal is missing from the graph cannot be walked.
                return -1;
            }
            CVector2 waypoint = CellToWorld(endCell.x, endCell.y);
            if (portals.size() >= 2) {
                const CHotelPortal* next = portals[portals.size() - 2];
                waypoint = next && next->GetObject() ? next->GetPosition() : CVector2{0.0f, 0.0f};
            }
            const CVector2 crossing =
                portals.back()->GetCrossingPoint(CellToWorld(startCell.x, startCell.y), waypoint);
            endCell = WorldToCell(crossing.x, crossing.y);
        }
    }

    // 6. The request.
    return m_pathFinder->RequestPath(startCell.x, startCell.y, endCell.x, endCell.y,
                                     requester ? &requester->points : nullptr, requester)
               ? 1
               : 0;
}

CVector2 CHotelPortal::GetCrossingPoint(const CVector2& from, const CVector2& toward) const
{
    if (!m_hasLine)
        return GetObject() ? GetPosition() : CVector2{0.0f, 0.0f};
    const CVector2 walk{toward.x - from.x, toward.y - from.y};
    const CVector2 line{m_lineEnd.x - m_lineStart.x, m_lineEnd.y - m_lineStart.y};
    const CVector2 toLine{m_lineStart.x - from.x, m_lineStart.y - from.y};
    const float denominator = Cross(walk, line);
    if (denominator != 0.0f) {
        const float t = Cross(toLine, line) / denominator;
        const float u = Cross(toLine, walk) / denominator;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
            return {from.x + walk.x * t, from.y + walk.y * t};
    }
    if (Contains(float(Pixel(from.x)), float(Pixel(from.y))))
        return from;
    const float first = std::fabs(Cross(walk, toLine));
    const float second = std::fabs(Cross(walk, CVector2{m_lineEnd.x - from.x, m_lineEnd.y - from.y}));
    return second < first ? m_lineEnd : m_lineStart;
}
