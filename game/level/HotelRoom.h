#pragma once
// Rooms and portals of the hotel. A room is a region of the level (its link's box and, for a
// spline, its outline) with its own visibility and activity; a portal is a region where two
// rooms meet, optionally guarded by a door or a teleport. Both are links to an object of the
// level's "Rooms" layer: a portal is an object with the property "Portal", a room any other.
//
// The level makes them while it loads, keeps the rooms sorted by depth key (each room's index
// is its place in that order) and joins them in its room graph through the portals.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "game/level/GameObject.h"
#include "game/level/HotelPlaceObject.h"
// The depth order's candidates (drawing).
#include "game/level/RoomDrawOrder.h"

class CHotelLevel;

class CHotelRoom : public CHotelPlaceObject
{
public:
    using ObjectList = std::vector<Engine::ref_ptr<HotelObjects::IGameObject>>;

    // The link to the scene object, then the room properties, each only when present.
    CHotelRoom(CPlaceFileObject* object, CHotelLevel* level);
    // Empties the lists.
    ~CHotelRoom() override;
    CHotelRoom(const CHotelRoom&) = delete;
    CHotelRoom& operator=(const CHotelRoom&) = delete;

    // The outline of the matching object of the layer "RoomSnowMasks" and its rectangle.
    void SetSnowMask(CPlaceFileObject* mask);

    void AddWall(HotelObjects::IGameObject* object) { m_walls.emplace_back(object); }
    void AddFloorWall(HotelObjects::IGameObject* object) { m_floorWalls.emplace_back(object); }
    // Also makes this room the object's room.
    void AddObject(HotelObjects::IGameObject* object);
    // Takes the object out of the object list (and clears its room when it is this one).
    void RemoveObject(HotelObjects::IGameObject* object);
    void AddUnit(HotelObjects::IGameObject* unit) { m_units.emplace_back(unit); }
    void AddDoor(HotelObjects::IGameObject* door) { m_doors.emplace_back(door); }
    void AddAchievement(HotelObjects::IGameObject* object) { m_achievements.emplace_back(object); }
    // Empties the walls, floor walls, objects, units and doors.
    void ClearLists();
    // True when the live object is in the room's object list.
    bool ContainsObject(const HotelObjects::IGameObject* object) const;
    // A fired trigger key (the level's trigger pass calls it for every room in table order):
    // equal to `trigger`, OnTrigger; then, equal to `trigger2`, the room becomes active (and no
    // longer active from inside only).
    void OnTriggerKey(int32_t key);
    // The room's reaction to its `trigger`: reachable again; a room waiting for its second
    // trigger shows but stays closed; a shown, active or sprite-less room becomes active; a
    // hidden room with a sprite waits for the level to reveal it (reveal pending).
    void OnTrigger();
    // The saved state, one byte each: active (or reveal pending), active from inside, always
    // visible, inaccessable. Read back, a pending reveal comes back active.
    void Serialize(::CArchive& archive);
    // The bounds: the rectangles of the room's objects, walls and floors, the outline's and
    // the snow mask's points, inflated by "ROOM_EXPAND_WIDTH" and "ROOM_EXPAND_HEIGHT".
    void ComputeBounds();

    const ObjectList& GetWalls() const { return m_walls; }
    const ObjectList& GetFloorWalls() const { return m_floorWalls; }
    const ObjectList& GetObjects() const { return m_objects; }
    const ObjectList& GetUnits() const { return m_units; }
    const ObjectList& GetDoors() const { return m_doors; }
    const ObjectList& GetAchievements() const { return m_achievements; }
    const Engine::Geometry::CRectF& GetBounds() const { return m_bounds; }
    const std::vector<Engine::Geometry::CVector3>& GetSnowMaskOutline() const { return m_snowMaskOutline; }
    const Engine::Geometry::CRectF& GetSnowMaskRect() const { return m_snowMaskRect; }
    const Engine::CString& GetSprFileName() const { return m_sprFileName; }

    bool active = false;
    bool activeFromInside = false;
    // Spelled as the data spells it; kept and saved.
    bool inaccessable = false;
    bool alwaysVisible = false;
    bool hasSnowMask = false;
    bool innerRoom = false;
    bool revealPending = false;
    int32_t trigger = -1;
    int32_t trigger2 = -1;
    int32_t id = -1;
    // The room's place in the level's room table (and in the room graph).
    int32_t index = -1;
    bool hasSprite = false;
    bool aboveAll = false;
    bool dontSortWalls = false;
    bool floorAboveAll = false;
    int32_t roomHelpId = 0;
    bool disableNeedsInRoom = false;

    // ---- Drawing (LevelDrawRooms.cpp) ----
    // The floor walls (walls) that lie in the view, in list order, at alpha 1 in one batch.
    void DrawFloorWalls(const Engine::Geometry::CRectF& view);
    void DrawWalls(const Engine::Geometry::CRectF& view);
    // The achievement objects, swaying ones turned; the firewood only in the first pass.
    void DrawAchievements(bool firstPass);
    // The room's objects, its units and the walk-target marker in depth order.
    void DrawObjectsSorted(const Engine::Geometry::CRectF& view);
    // Its first step: the candidates in view with what the depth order reads of them.
    void GatherDrawCandidates(const Engine::Geometry::CRectF& view, std::vector<HotelLevel::SDrawItem>& candidates);
    // Its second: the candidates' drawing order (the room's last one while the candidates are
    // those it was found for).
    const std::vector<int32_t>& OrderDrawCandidates(const std::vector<HotelLevel::SDrawItem>& candidates);
    const HotelLevel::CKeptDrawOrder& GetKeptDrawOrder() const { return m_drawOrder; }
    // At load: screen positions updated, walls (unless DontSortWalls) and objects sorted by
    // depth key.
    void PrepareDrawOrder();
    // The units-present list is rebuilt every frame by the world pass.
    void ClearUnits() { m_units.clear(); }
    // ---- The doors and the units present (RoomDoors.cpp) ----
    // Every door of the room forgets the units near it (every frame, for active rooms, once
    // the units present are known).
    void ResetUnitFlags();
    // With units present, every door of the room that is active and shown hears of each of
    // them in list order (every frame, for active and always-visible rooms).
    void UpdateDoorsForUnits();
    // ---- End of drawing ----
    // ---- Hints (RoomTriggers.cpp) ----
    // The hint sparkle ("active-object-hint" of the level's world effects) at the use point of
    // each object of the room whose hint clock ran out in this step and that the player can
    // see and use: alive, no special item, hoverable, shown and in the view. The level calls
    // it every step for the active rooms in view; the objects' own clocks set the rhythm.
    void ShowActiveObjectHints(const Engine::Geometry::CRectF& view);

private:
    CHotelLevel* m_level;
    std::vector<Engine::Geometry::CVector3> m_snowMaskOutline;
    Engine::Geometry::CRectF m_snowMaskRect;
    Engine::Geometry::CRectF m_bounds;
    Engine::CString m_sprFileName;
    ObjectList m_walls;
    ObjectList m_floorWalls;
    ObjectList m_objects;
    ObjectList m_units;
    ObjectList m_doors;
    ObjectList m_achievements;
    HotelLevel::CKeptDrawOrder m_drawOrder;
};

class CHotelPortal : public CHotelPlaceObject
{
public:
    // The link; rooms A and B: the first room holding an outline vertex (rooms in the level's
    // creation order), then the next other room hit (none when no second room is hit); the
    // threshold line from the first two point properties (one property gives a line of one
    // point), in world pixels; "trigger".
    CHotelPortal(CHotelLevel* level, CPlaceFileObject* object);
    CHotelPortal(const CHotelPortal&) = delete;
    CHotelPortal& operator=(const CHotelPortal&) = delete;

    // "PortalDoor" and "PortalTeleport" (object ids) resolved through the level; an id that
    // names no object, or an absent property, leaves the reference empty.
    void LinkDoorAndTeleport();

    CHotelRoom* GetRoomA() const { return m_roomA; }
    CHotelRoom* GetRoomB() const { return m_roomB; }
    Engine::ref_ptr<HotelObjects::IGameObject> GetDoor() const { return m_door.Lock(); }
    Engine::ref_ptr<HotelObjects::IGameObject> GetTeleport() const { return m_teleport.Lock(); }
    bool HasLine() const { return m_hasLine; }
    const Engine::Geometry::CVector2& GetLineStart() const { return m_lineStart; }
    const Engine::Geometry::CVector2& GetLineEnd() const { return m_lineEnd; }
    int32_t GetTrigger() const { return m_trigger; }
    // Where a walk from `from` toward `toward` (world pixels) crosses the threshold: the
    // intersection with the line; else `from` when it lies in the portal; else the line's end
    // nearer to the walk's infinite line (the first on a tie). Without a line: the scene
    // object's position.
    Engine::Geometry::CVector2 GetCrossingPoint(const Engine::Geometry::CVector2& from,
                                                const Engine::Geometry::CVector2& toward) const;

private:
    CHotelLevel* m_level;
    CHotelRoom* m_roomA = nullptr;
    CHotelRoom* m_roomB = nullptr;
    Engine::weak_ptr<HotelObjects::IGameObject> m_door;
    Engine::weak_ptr<HotelObjects::IGameObject> m_teleport;
    int32_t m_trigger = -1;
    bool m_hasLine = false;
    Engine::Geometry::CVector2 m_lineStart;
    Engine::Geometry::CVector2 m_lineEnd;
};
