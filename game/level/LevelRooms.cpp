// The level's rooms and portals: building the room table and graph, the lookups of rooms, the
// room path search, the explored part of the world and the commit of pending reveals.
#include "game/level/LevelRooms.h"

#include <algorithm>
#include <deque>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/SceneObjects.h"
#include "game/level/StableSort.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using HotelObjects::IGameObject;

namespace {

// Alive, active and hoverable: a door or teleport a unit can use.
bool IsUsable(const Engine::ref_ptr<IGameObject>& object)
{
    return object && object->isActive && object->IsHoverable();
}

// What crossing by teleport costs: its length, at least 1 so that the search always ends.
int32_t TeleportCost(const Engine::ref_ptr<IGameObject>& teleport)
{
    // An object that is not a CHotelTeleport has no length of its own and falls back to
    // kDefaultTeleportLength. A length of 0 or below counts as 1, so 0 costs as much as a plain
    // passage.
    const auto* kind = Engine::DynamicCast<HotelObjects::CHotelTeleport>(teleport.Get());
    const int32_t length = kind ? kind->teleportLength : HotelObjects::kDefaultTeleportLength;
    return std::max(length, 1);
}

} // namespace

// Defaulted here and not in the header, which only forward-declares the room and portal types: the
// unique_ptr vectors need them complete to destroy their elements.
CLevelRooms::CLevelRooms() = default;
CLevelRooms::~CLevelRooms() = default;

void CLevelRooms::Clear()
{
    // The portals first: they point at the rooms.
    m_portals.clear();
    m_rooms.clear();
    m_roomGraph.clear();
    m_roomCount = 0;
}

// Takes ownership. The room's index is not its place in the table until SortRooms has run.
void CLevelRooms::AddRoom(std::unique_ptr<CHotelRoom> room) { m_rooms.push_back(std::move(room)); }

void CLevelRooms::AddPortal(std::unique_ptr<CHotelPortal> portal) { m_portals.push_back(std::move(portal)); }

// Run this before LinkPortals: the graph stores room indices, so sorting afterwards would leave
// its links naming other rooms. Only the owning pointers move, so CHotelRoom pointers held
// elsewhere stay valid.
void CLevelRooms::SortRooms()
{
    StableMergeSort(m_rooms, [](const std::unique_ptr<CHotelRoom>& a, const std::unique_ptr<CHotelRoom>& b) {
        return CLevelObjects::CompareSortKeys(*a, *b);
    });
    for (size_t i = 0; i < m_rooms.size(); ++i)
        m_rooms[i]->index = int32_t(i);
}

// Needs the final indices from SortRooms and a graph slot for each room from InitRoomGraph,
// because the slots are indexed without a bounds check.
void CLevelRooms::LinkPortals()
{
    for (const std::unique_ptr<CHotelPortal>& portal : m_portals) {
        CHotelRoom* a = portal->GetRoomA();
        CHotelRoom* b = portal->GetRoomB();
        if (a && b) {
            m_roomGraph[size_t(a->index)].push_back({b->index, portal.get()});
            m_roomGraph[size_t(b->index)].push_back({a->index, portal.get()});
        } else {
            // Such a portal stays in m_portals, so FindRoomAt can still answer through it, but no
            // path crosses it.
            CLog::Get().WriteLine("CHotelLevel::LoadRoomsAndPortals(...) : Portal '%s' meets %s room: it joins no "
                                  "rooms",
                                  portal->GetObject()->GetName().c_str(), a ? "only one" : "no");
        }
        portal->LinkDoorAndTeleport();
    }
}

CHotelRoom* CLevelRooms::FindRoom(int32_t roomId) const
{
    for (const std::unique_ptr<CHotelRoom>& room : m_rooms)
        if (room->id == roomId)
            return room.get();
    return nullptr;
}

bool CLevelRooms::FindRoomAt(int32_t roomId, CHotelRoom*& found, bool onlyActive, int32_t x, int32_t y) const
{
    found = nullptr;
    for (const std::unique_ptr<CHotelRoom>& room : m_rooms) {
        if (onlyActive && !room->active)
            continue;
        if ((roomId == -1 || room->id == roomId) && room->Contains(float(x), float(y))) {
            found = room.get();
            return true;
        }
    }
    // This pass does not test roomId, so the room found may have a different id from the one asked
    // for.
    for (const std::unique_ptr<CHotelPortal>& portal : m_portals) {
        if (!portal->Contains(float(x), float(y)))
            continue;
        CHotelRoom* a = portal->GetRoomA();
        CHotelRoom* b = portal->GetRoomB();
        if ((a && a->active) || (b && b->active)) {
            // With A closed and B active the answer is B; with both active it is A.
            found = (a && a->active) ? a : b;
            return true;
        }
    }
    return false;
}

// The graph needs no rebuilding after this, since FindRoomPath reads each room's active flag as it
// searches.
void CLevelRooms::ActivatePendingRooms()
{
    for (const std::unique_ptr<CHotelRoom>& room : m_rooms)
        if (room->revealPending) {
            room->active = true;
            room->revealPending = false;
        }
}

void CLevelRooms::InitRoomGraph(int32_t roomCount)
{
    m_roomCount = roomCount;
    // Grows the graph by empty slots and keeps the existing ones; a negative count adds none.
    m_roomGraph.resize(m_roomGraph.size() + size_t(std::max(roomCount, 0)));
}

bool CLevelRooms::FindRoomPath(const CHotelRoom* start, const CHotelRoom* target, std::vector<CHotelPortal*>* portals,
                               bool useTeleports, bool useDoors, int32_t* cost, bool avoidTeleports) const
{
    // Set first, so each failing return below leaves the cost at -1.
    if (cost)
        *cost = -1;
    // Bounded by the shorter of table and graph, so an index below it is valid in both.
    const int32_t rooms = int32_t(std::min(m_rooms.size(), m_roomGraph.size()));
    auto valid = [rooms](const CHotelRoom* room) { return room && room->index >= 0 && room->index < rooms; };
    if (!valid(start) || !valid(target))
        return false;
    if (start == target) {
        if (cost)
            *cost = kRoomPathInfinity;
        return true;
    }

    std::vector<int32_t> distance(size_t(rooms), kRoomPathInfinity);
    std::vector<int32_t> previous(size_t(rooms), -1);
    std::vector<bool> visited(size_t(rooms), false);
    std::deque<int32_t> queue;
    distance[size_t(start->index)] = 0;
    queue.push_back(start->index);
    while (!queue.empty()) {
        const int32_t n = queue.front();
        queue.pop_front();
        visited[size_t(n)] = true;
        // Stops when the target is taken from the queue, not when it is first reached: if it was
        // queued at 10 and a room ahead of it in the queue then offers 4, the 4 is kept.
        if (n == target->index)
            break;
        for (const SRoomLink& link : m_roomGraph[size_t(n)]) {
            const int32_t m = link.room;
            if (m < 0 || m >= rooms || visited[size_t(m)] || !link.portal)
                continue;
            const Engine::ref_ptr<IGameObject> teleport = link.portal->GetTeleport();
            const Engine::ref_ptr<IGameObject> door = link.portal->GetDoor();
            const bool teleportUsable = IsUsable(teleport);
            const bool doorUsable = useDoors && IsUsable(door);
            // A usable teleport rules out the whole link here, even if its door stands open.
            if (avoidTeleports && teleportUsable)
                continue;
            // A portal without a door is open. Otherwise the door must be activated and visible,
            // or the caller must allow a teleport or door that is usable.
            const bool open =
                !door || (door->activated && door->IsVisible()) || (teleportUsable && useTeleports) || doorUsable;
            // Only the room being entered must be active; the start room is not checked, while an
            // inactive target is never reached.
            if (!open || !m_rooms[size_t(m)]->active)
                continue;
            int32_t step = 1;
            // The teleport goes before the door: at kClosedTeleportLength the link is skipped even
            // if the door would let the unit through. A passage using neither costs 1.
            if (teleportUsable && useTeleports) {
                step = TeleportCost(teleport);
                if (step == kClosedTeleportLength)
                    continue;
            } else if (doorUsable) {
                step = kDoorCost;
            }
            // Summed in 64 bits so that a long teleport cannot overflow. A sum that passes the
            // test is below an int32_t distance, so the cast back is exact. On a tie the earlier
            // route stays.
            const int64_t reached = int64_t(distance[size_t(n)]) + step;
            if (reached < distance[size_t(m)]) {
                distance[size_t(m)] = int32_t(reached);
                previous[size_t(m)] = n;
                queue.push_back(m);
            }
        }
    }
    // The start was handled above, so -1 here means the target was never reached.
    if (previous[size_t(target->index)] == -1)
        return false;

    if (portals) {
        // From the target back to the start; the distances fall along the way, so it ends.
        for (int32_t room = target->index; room != start->index && room != -1; room = previous[size_t(room)]) {
            const int32_t from = previous[size_t(room)];
            if (from == -1)
                break;
            CHotelPortal* joining = nullptr;
            for (const SRoomLink& link : m_roomGraph[size_t(from)])
                if (link.room == room) {
                    joining = link.portal;
                    break;
                }
            // Appended to what the caller's vector already holds; it is not cleared here.
            portals->push_back(joining);
        }
    }
    if (cost)
        *cost = distance[size_t(target->index)];
    return true;
}

Engine::Geometry::CRectF CLevelRooms::GetExploredRect(int32_t worldWidth, int32_t worldHeight) const
{
    // Nothing keeps a record of what has been seen: the rooms that are active are what the
    // player has opened up, so the map shows their bounds, held inside the world.
    bool any = false;
    Engine::Geometry::CRectF explored;
    for (const std::unique_ptr<CHotelRoom>& room : m_rooms) {
        if (!room || !room->active)
            continue;
        const Engine::Geometry::CRectF& bounds = room->GetBounds();
        // The first active room seeds the rectangle, so the default one never enters the union.
        if (any)
            Engine::Geometry::UnionRectF(explored, bounds, explored);
        else
            explored = bounds;
        any = true;
    }
    if (!any)
        return {};
    // The world size must not be negative, as std::clamp needs ordered bounds. In a world 2000
    // wide, bounds from -50 to 2300 become 0 to 2000.
    const float width = float(worldWidth), height = float(worldHeight);
    explored.left = std::clamp(explored.left, 0.0f, width);
    explored.right = std::clamp(explored.right, 0.0f, width);
    explored.top = std::clamp(explored.top, 0.0f, height);
    explored.bottom = std::clamp(explored.bottom, 0.0f, height);
    return explored;
}
