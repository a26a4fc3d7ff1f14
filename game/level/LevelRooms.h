#pragma once
// CLevelRooms: the level's rooms and the portals between them, owned by the level. It holds the
// room table (in depth order, each room's index its place in it), the portals and the room graph
// they make, and answers what the rest of the game asks of them: a room by id or by point, a
// shortest path across rooms, the part of the world the active rooms cover, and the commit of
// the rooms whose reveal waited for its pictures. The rooms themselves keep their own state.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry/Geometry.h"

class CHotelRoom;
class CHotelPortal;

class CLevelRooms
{
public:
    // One entry of the room graph: the neighbour's room index and the portal to it.
    struct SRoomLink
    {
        int32_t room = -1;
        CHotelPortal* portal = nullptr;
    };

    CLevelRooms();
    ~CLevelRooms();
    CLevelRooms(const CLevelRooms&) = delete;
    CLevelRooms& operator=(const CLevelRooms&) = delete;

    // ---- Building (the level's load) ----
    // Drops every room, portal and link.
    void Clear();
    void AddRoom(std::unique_ptr<CHotelRoom> room);
    void AddPortal(std::unique_ptr<CHotelPortal> portal);
    // Room graph slots for that many more rooms.
    void InitRoomGraph(int32_t roomCount);
    // The rooms in depth order (stable: equal keys keep their load order), indices renumbered.
    void SortRooms();
    // Every portal that meets two rooms joins them both ways; one that meets fewer joins none
    // and is written to the log.
    void LinkPortals();

    // ---- Queries ----
    const std::vector<std::unique_ptr<CHotelRoom>>& GetRooms() const { return m_rooms; }
    const std::vector<std::unique_ptr<CHotelPortal>>& GetPortals() const { return m_portals; }
    const std::vector<std::vector<SRoomLink>>& GetRoomGraph() const { return m_roomGraph; }
    int32_t GetRoomCount() const { return m_roomCount; }
    // The first room of the table with that id; null when none.
    CHotelRoom* FindRoom(int32_t roomId) const;
    // The room holding the point: rooms in table order (only active ones when asked) whose
    // region holds it and whose id matches (any for -1); else the first portal holding it
    // that has an active room gives its room A when active, else its room B. The out room is
    // null when nothing holds the point.
    bool FindRoomAt(int32_t roomId, CHotelRoom*& room, bool onlyActive, int32_t x, int32_t y) const;
    // A shortest path over the room graph from one room to another through active rooms and
    // open portals; the portals run from the target back to the start. False when there is none.
    bool FindRoomPath(const CHotelRoom* start, const CHotelRoom* target, std::vector<CHotelPortal*>* portals,
                      bool useTeleports, bool useDoors, int32_t* cost, bool avoidTeleports) const;
    // The explored part of the world (world units) that the map shows: the bounds of the rooms
    // that are active, held inside a world of that size, worked out when asked, so it follows
    // every reveal and a loaded game at once; empty while no room is active.
    Engine::Geometry::CRectF GetExploredRect(int32_t worldWidth, int32_t worldHeight) const;

    // ---- Reveals ----
    // Every room whose reveal waits for its pictures becomes active (the game screen commits
    // the reveals once its loading display is done).
    void ActivatePendingRooms();

private:
    std::vector<std::unique_ptr<CHotelRoom>> m_rooms;
    std::vector<std::unique_ptr<CHotelPortal>> m_portals;
    std::vector<std::vector<SRoomLink>> m_roomGraph;
    int32_t m_roomCount = 0;
};
