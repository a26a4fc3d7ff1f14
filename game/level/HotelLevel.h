#pragma once
// CHotelLevel: the game world at run time, owned by the game screen. The screen constructs
// it with the part manager, gives it its resource set and calls Load once; the level then
// holds the scene file "place/level01.place", the scene objects made from its layers by class
// name, the wall masks, roof parts, rooms, portals and the room graph, the typed object lists,
// the three units, the quests and the tutorial, until the screen destroys it.
//
// A plain class: no virtual operations, no reference count. Scene objects, units and rooms
// reach it through the back pointer they are given. Maps of units and objects are ordered by
// id, so every walk over them comes out the same on every run.
//
// Loading stops at the first malformed piece of the scene file with an Engine::CException
// whose text names what is wrong (and the scene object, where there is one); the owner then
// destroys the half-built level, which Unload tolerates. Nothing of the level is shared with
// another thread.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelServices.h"
#include "game/units/AmbientSoundSource.h"
#include "game/units/GameObject.h"
#include "game/units/HotelPlaceObject.h"
#include "game/units/HotelUnit.h"
#include "game/units/SceneObjects.h"

class CHotelPartManager;
class CHotelRoom;
class CHotelPortal;
class CHotelInventory;
class CAStarPathFinder;
class CUnitMover;

namespace HotelData {
class CHotelGameData;
}

class CHotelLevel
{
public:
    using IGameObject = HotelObjects::IGameObject;
    using CPlaceFileObject = Engine::Graphics::PlaceFile::CPlaceFileObject;
    using CPlaceFileLayer = Engine::Graphics::PlaceFile::CPlaceFileLayer;
    template <class T>
    using ref_ptr = Engine::ref_ptr<T>;

    // One footprint of the ring the units leave behind (24 bytes).
    struct STrace
    {
        bool alive = false;
        float x = 0.0f;
        float y = 0.0f;
        float alpha = 0.0f;
        float angle = 0.0f;
        bool dog = false;
    };

    // The items placed for combining.
    struct SCombination
    {
        CHotelLevel* level = nullptr;
        std::vector<int32_t> itemIds;
    };

    // One entry of the room graph: the neighbour's room index and the portal to it.
    struct SRoomLink
    {
        int32_t room = -1;
        CHotelPortal* portal = nullptr;
    };

    // The defaults; the generator seeded; the inventory with its fly points, the combination
    // record. Loads nothing.
    explicit CHotelLevel(CHotelPartManager* partManager);
    // Unload, then the members.
    ~CHotelLevel();
    CHotelLevel(const CHotelLevel&) = delete;
    CHotelLevel& operator=(const CHotelLevel&) = delete;

    // Builds the world from the scene file of the resource set (see HotelLevelLoad.cpp for
    // the steps). Returns true; throws what stops it.
    bool Load();
    // Releases the content in its fixed order; tolerates a level whose load failed or never
    // ran. Ends with the log line "SURVEY: DRAG_DROP_COUNT = %d".
    void Unload();

    // ---- Owner, resources ----
    CHotelPartManager* GetPartManager() const { return m_partManager; }
    void SetResourceSet(const ref_ptr<HotelData::CHotelGameData>& set);
    const ref_ptr<HotelData::CHotelGameData>& GetResourceSet() const { return m_resourceSet; }
    // The in-game interface of the level's game screen (not owned; null when there is none).
    void SetGameInterface(IHotelGameInterface* gameInterface) { m_gameInterface = gameInterface; }
    const ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& GetSceneFile() const { return m_sceneFile; }
    // The layer of that name in the scene file, null when the file has none (or no file).
    CPlaceFileLayer* FindSceneLayer(const char* name) const;
    const ref_ptr<Engine::Graphics::SprFile::CSprFile>& GetUnitsSprites() const { return m_unitsSprites; }
    const ref_ptr<Engine::Graphics::SprFile::CSprFile>& GetControlsSprites() const { return m_controlsSprites; }
    // The named values of "xml/global.xml", looked up at each call. Missing: "Can't find
    // setting named '%s'"; of another kind: a message naming the value and the kind.
    int32_t GetIntSetting(const char* name) const;
    float GetFloatSetting(const char* name) const;
    // The screen size in pixels (0 x 0 without a device).
    void GetScreenSize(int32_t& width, int32_t& height) const;
    Engine::CRandom& GetRandom() { return m_random; }
    double GetCurrentTime() const { return m_currentTime; }
    void SetCurrentTime(double time) { m_currentTime = time; }

    // ---- World and grid ----
    int32_t GetWorldWidth() const { return m_worldWidth; }
    int32_t GetWorldHeight() const { return m_worldHeight; }
    const Engine::Geometry::CRect& GetWorldRect() const { return m_worldRect; }
    const Engine::Geometry::CVector2& GetGridOrigin() const { return m_gridOrigin; }
    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridHeight() const { return m_gridHeight; }
    // Cells of 32 x 16 world pixels from the grid origin (ox, oy): cell x = (x + 2y - ox) / 32,
    // cell y = (y - x/2 - oy) / 16, and back.
    Engine::Geometry::CVector2 WorldToCell(float x, float y) const;
    Engine::Geometry::CVector2 CellToWorld(float cx, float cy) const;
    const Engine::Geometry::CVector2& GetCameraPosition() const { return m_camera; }
    // Where the world's origin is drawn: minus the camera position rounded to whole pixels.
    Engine::Geometry::CPoint GetDrawOffset() const;

    // ---- Navigation masks ----
    // A clear bit mask of the grid's size: one bit per cell (set = blocked), rows of
    // (width + 7) / 8 bytes, most significant bit first, then 32 spare bytes.
    std::vector<uint8_t> NewNavigationMask() const;
    int32_t GetMaskStride() const { return (m_gridWidth + 7) / 8; }
    // Whether the cell's bit is set (false outside the grid).
    bool IsCellSet(const std::vector<uint8_t>& mask, int32_t x, int32_t y) const;
    // Sets the cells of a shape in a mask: its outline sampled every 10 pixels (and, with
    // line width 2, the four neighbours of each sample), its vertices, and with fill every
    // cell of the vertices' box whose centre the shape holds. Cells outside the grid are
    // left alone; a shape without an outline sets nothing.
    void RasterizeShape(std::vector<uint8_t>& mask, const CHotelPlaceObject& shape, bool fill,
                        int32_t lineWidth) const;
    // ANDs (restrict) or ORs a mask of the grid's size into the level's block mask, byte by
    // byte; an empty mask changes nothing.
    void ApplyBlockMask(const std::vector<uint8_t>& mask, bool restrict);
    std::vector<uint8_t>& GetBlockMask() { return m_blockMask; }
    std::vector<uint8_t>& GetRoomBlockMask() { return m_roomBlockMask; }

    // ---- Navigation grid and path finder (NavigationGrid.cpp) ----
    // The masks and the path finder's grids from the layers "Block", "RoomBlock" and "Rooms".
    void BuildNavigationGrid();
    // Blocks the 4-connected free area of the block mask around a world point.
    void FloodFillBlocks(float x, float y);
    // The room's cells (outline and interior) in the path finder's room grid.
    void RasterizeRoomCells(const CHotelPlaceObject& shape, CHotelRoom* room);
    // The level's two masks copied into the path finder's (once per step, before the objects
    // update).
    void CopyNavigationMasks();
    CAStarPathFinder* GetPathFinder() const { return m_pathFinder.get(); }

    // ---- Objects ----
    // The next run-time id (the first is 100001): every object attached to the level takes
    // one, whether or not its scene object names an id of its own.
    int32_t NextObjectSerial() { return ++m_nextObjectId; }
    ref_ptr<IGameObject> GetObjectById(int32_t id) const;
    // Enters a made object: an achievement object is hidden and listed as an achievement;
    // any other is entered in the id map (a second object of the same id stops the load with
    // "Duplicate object ID: %i, %s, %s") and appended to the object list. With perStep a weak
    // reference joins the per-step update list.
    void RegisterObject(IGameObject* object, bool achievement, bool perStep);
    const std::vector<ref_ptr<IGameObject>>& GetObjects() const { return m_objects; }
    const std::map<int32_t, ref_ptr<IGameObject>>& GetObjectMap() const { return m_objectMap; }
    const std::vector<Engine::weak_ptr<IGameObject>>& GetUpdateList() const { return m_updateList; }
    int32_t GetFirstActiveObject() const { return m_firstActiveObject; }
    const std::vector<ref_ptr<IGameObject>>& GetAchievements() const { return m_achievements; }
    const std::vector<ref_ptr<IGameObject>>& GetPointsOfInterest() const { return m_pointsOfInterest; }
    const std::vector<ref_ptr<IGameObject>>& GetScrollObjects() const { return m_scrollObjects; }
    const std::vector<ref_ptr<IGameObject>>& GetAmbientSounds() const { return m_ambientSounds; }
    const std::vector<ref_ptr<IGameObject>>& GetStations() const { return m_stations; }
    const std::vector<std::unique_ptr<CHotelPlaceObject>>& GetWallMasks() const { return m_wallMasks; }
    const std::vector<ref_ptr<HotelObjects::CHotelRoofPart>>& GetRoofParts() const { return m_roofParts; }
    void AddPointOfInterest(IGameObject* object) { m_pointsOfInterest.emplace_back(object); }
    void AddStation(IGameObject* object) { m_stations.emplace_back(object); }
    void AddAmbientSound(IGameObject* object) { m_ambientSounds.emplace_back(object); }
    // Whether the dog may show the object with this id as a hint: it is visible, hoverable and
    // in an active room; placed: besides, its own place object's rectangle has its left and
    // top above 0. False for an id without object.
    bool IsObjectHintable(int32_t id) const;
    bool IsPlacedObjectHintable(int32_t id) const;
    // Every object of the object list gets its block set-up.
    void InitObjects();

    // ---- World building from the scene layers ----
    void CreateLayerObjects(CPlaceFileLayer* layer, bool achievements);
    void LoadWallMasks(CPlaceFileLayer* layer);
    void LoadRoomsAndPortals(CPlaceFileLayer* rooms, CPlaceFileLayer* snowMasks);
    void LoadRoofParts(CPlaceFileLayer* layer);
    void LinkTeleportRooms();
    void CollectPointsOfInterest();
    void CollectScrollObjects();
    void CollectAmbientSounds();
    void CollectStations();
    void LinkChildObjects();

    // ---- Units ----
    // Enters the unit under its id; a unit already there is released.
    void AddUnit(HotelObjects::CHotelUnit* unit);
    ref_ptr<HotelObjects::CHotelUnit> FindUnit(int32_t id) const;
    ref_ptr<HotelObjects::CHotelUnit> GetDog() const;
    const std::map<int32_t, ref_ptr<HotelObjects::CHotelUnit>>& GetUnits() const { return m_units; }
    // The selected unit while it lives.
    ref_ptr<HotelObjects::CHotelUnit> GetSelectedUnit() const { return m_selectedUnit.Lock(); }
    // Makes the object the selected unit. Refused (false) when it is no unit, is already
    // selected, is dead, or its bit in the selectable-units mask is clear.
    bool SelectUnit(IGameObject* object);
    bool SelectUnitById(int32_t id);
    const ref_ptr<HotelObjects::CHotelUnitDestPoint>& GetDestinationPoint() const { return m_destinationPoint; }
    int32_t GetDogOffset() const { return m_dogOffset; }
    const float* GetNeedChargeTimes() const { return m_needChargeTimes; }
    const float* GetNeedUseTimes() const { return m_needUseTimes; }

    // ---- Rooms and portals ----
    const std::vector<std::unique_ptr<CHotelRoom>>& GetRooms() const { return m_rooms; }
    const std::vector<std::unique_ptr<CHotelPortal>>& GetPortals() const { return m_portals; }
    const std::vector<std::vector<SRoomLink>>& GetRoomGraph() const { return m_roomGraph; }
    // The first room of the table with that id; null when none.
    CHotelRoom* FindRoom(int32_t roomId) const;
    // The room holding the point: rooms in table order (only active ones when asked) whose
    // region holds it and whose id matches (any for -1); else the first portal holding it
    // that has an active room gives its room A when active, else its room B. The out room is
    // null when nothing holds the point.
    bool FindRoomAt(int32_t roomId, CHotelRoom*& room, bool onlyActive, int32_t x, int32_t y) const;
    // A shortest path over the room graph from one room to another through active rooms and
    // open portals (see HotelLevelRooms.cpp); the portals run from the target back to the
    // start. False when there is none.
    bool FindRoomPath(const CHotelRoom* start, const CHotelRoom* target, std::vector<CHotelPortal*>* portals,
                      bool useTeleports, bool useDoors, int32_t* cost, bool avoidTeleports) const;
    void InitRoomGraph(int32_t roomCount);
    // ---- Rooms of points and paths across rooms (RoomPaths.cpp) ----
    // The active rooms of two cells (the start probed at up to nine offsets, the end only at
    // its cell, portals as a fallback); true when both were found and are the same room.
    bool FindRoomsOfPoints(const Engine::Geometry::CVector2& startCell, const Engine::Geometry::CVector2& endCell,
                           CHotelRoom*& startRoom, CHotelRoom*& endRoom) const;
    // A unit's path across rooms: both ends snapped to free cells of the unit's room; when
    // they lie in different rooms the request targets the first portal's crossing point and
    // the real end goes to finalEnd. 1 queued, 0 refused or a room missing, -1 no room path.
    int32_t IsPathInOneRoom(Engine::Geometry::CVector2& startCell, Engine::Geometry::CVector2& endCell,
                            CUnitMover* requester, bool checkRooms, std::vector<CHotelPortal*>& portals,
                            Engine::Geometry::CVector2& finalEnd, HotelObjects::CHotelUnit* unit);
    // The object of that name in the layer (groups entered); null for an empty name.
    CPlaceFileObject* FindLayerObjectByName(const char* name, CPlaceFileLayer* layer) const;
    // ---- Load-time dumps and checks (LevelChecks.cpp): log sections only ----
    void DumpRooms() const;
    void DumpPortals() const;
    void CheckPortals() const;
    void CheckParticleObjects() const;
    void CheckQuestFails() const;
    // The ordering of wall masks and rooms: a before b when a's depth key is smaller.
    static bool CompareSortKeys(const CHotelPlaceObject& a, const CHotelPlaceObject& b);
    // Takes the object out of its room's object list and puts it into the room of that id
    // (none when the level has no such room).
    void MoveObjectToRoom(IGameObject* object, int32_t roomId);
    // Whether an active room lists the object among its objects.
    bool IsObjectInActiveRoom(const IGameObject* object) const;

    // The order of the achievement list: names that share what stands before their first '-'
    // compare by the number after it ("bone-2" before "bone-10"), then by a second number
    // after another '-' ("bone-3-1" before "bone-3-2"); anything else compares as plain text.
    static bool NaturalNameLess(const Engine::CString& a, const Engine::CString& b);

    // ---- What the level keeps for the other parts of the game ----
    CHotelInventory* GetInventory() const { return m_inventory.get(); }
    SCombination* GetCombination() const { return m_combination.get(); }
    IHotelQuestManager* GetQuestManager() const { return m_questManager.get(); }
    IHotelTutorial* GetTutorial() const { return m_tutorial.get(); }
    const std::vector<STrace>& GetFootprints() const { return m_footprints; }
    int32_t GetSpecialItemCounter() const { return m_specialItemId; }
    float GetFirewoodBurnTime() const { return m_firewoodBurnTime; }
    float GetFirewoodTimeLeft() const { return m_firewoodTimeLeft; }
    CAmbientSoundSource& GetFireplaceAmbience() { return m_fireplaceAmbience; }
    int32_t GetDropOrderCount() const { return m_dropOrderCount; }
    int32_t selectableUnitsMask = HotelObjects::kAllUnitsMask;

private:
    // Scene objects made by class name; see HotelLevelWorld.cpp.
    ref_ptr<IGameObject> CreateSceneObject(CPlaceFileObject& placeObject, bool& fromClass);
    void SortAchievements();
    void ReadFireplaceAmbience();

    // Owner, resources and scene.
    CHotelPartManager* m_partManager;
    ref_ptr<HotelData::CHotelGameData> m_resourceSet;
    IHotelGameInterface* m_gameInterface = nullptr;
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_sceneFile;
    ref_ptr<Engine::Graphics::SprFile::CSprFile> m_unitsSprites;
    ref_ptr<Engine::Graphics::SprFile::CSprFile> m_controlsSprites;
    Engine::CRandom m_random;
    double m_currentTime = 0.0;

    // World geometry and grid.
    int32_t m_worldWidth = 0;
    int32_t m_worldHeight = 0;
    Engine::Geometry::CRect m_worldRect;
    Engine::Geometry::CVector2 m_gridOrigin;
    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    std::vector<uint8_t> m_blockMask;
    std::vector<uint8_t> m_roomBlockMask;

    // The path finder outlives the units (their movers withdraw their requests from it).
    std::unique_ptr<CAStarPathFinder> m_pathFinder;

    // Units.
    std::map<int32_t, ref_ptr<HotelObjects::CHotelUnit>> m_units;
    Engine::weak_ptr<HotelObjects::CHotelUnit> m_selectedUnit;
    ref_ptr<HotelObjects::CHotelUnitDestPoint> m_destinationPoint;
    int32_t m_dogOffset = 0;
    float m_needChargeTimes[HotelLevel::kNeedCount] = {HotelLevel::kDefaultNeedTime, HotelLevel::kDefaultNeedTime,
                                                       HotelLevel::kDefaultNeedTime};
    float m_needUseTimes[HotelLevel::kNeedCount] = {HotelLevel::kDefaultNeedTime, HotelLevel::kDefaultNeedTime,
                                                    HotelLevel::kDefaultNeedTime};

    // Objects.
    std::vector<ref_ptr<IGameObject>> m_objects;
    int32_t m_firstActiveObject = 0;
    std::map<int32_t, ref_ptr<IGameObject>> m_objectMap;
    std::vector<Engine::weak_ptr<IGameObject>> m_updateList;
    int32_t m_nextObjectId = HotelLevel::kFirstRuntimeObjectId;
    int32_t m_specialItemId = HotelLevel::kFirstSpecialItemId;
    std::vector<ref_ptr<IGameObject>> m_pointsOfInterest;
    std::vector<ref_ptr<IGameObject>> m_scrollObjects;
    std::vector<ref_ptr<IGameObject>> m_ambientSounds;
    std::vector<ref_ptr<IGameObject>> m_stations;
    std::vector<ref_ptr<HotelObjects::CHotelRoofPart>> m_roofParts;
    std::vector<ref_ptr<IGameObject>> m_achievements;
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_wallMasks;
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_floorSnapAreas;
    bool m_creatingWalls = false;

    // Rooms and portals.
    std::vector<std::unique_ptr<CHotelRoom>> m_rooms;
    std::vector<std::unique_ptr<CHotelPortal>> m_portals;
    std::vector<std::vector<SRoomLink>> m_roomGraph;
    int32_t m_roomCount = 0;

    // Camera.
    Engine::Geometry::CVector2 m_camera;

    // Inventory, quests, tutorial.
    std::unique_ptr<CHotelInventory> m_inventory;
    std::unique_ptr<SCombination> m_combination;
    std::unique_ptr<IHotelQuestManager> m_questManager;
    std::unique_ptr<IHotelTutorial> m_tutorial;

    // Fireplace.
    float m_firewoodBurnTime = 0.0f;
    float m_firewoodTimeLeft = 0.0f;
    CAmbientSoundSource m_fireplaceAmbience;

    // Footprints.
    std::vector<STrace> m_footprints;

    // Pointer input: drop orders given so far.
    int32_t m_dropOrderCount = 0;
};
