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
#include <utility>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/LevelCombine.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelConsume.h"
#include "game/level/LevelDeveloperTools.h"
#include "game/level/LevelAchievements.h"
#include "game/level/LevelFinalCut.h"
#include "game/level/LevelInventoryPanels.h"
#include "game/level/LevelMiniGames.h"
#include "game/level/LevelNeeds.h"
#include "game/level/LevelScreenSteps.h"
#include "game/level/LevelServices.h"
#include "game/level/LevelSnow.h"
#include "game/level/LevelStations.h"
#include "game/level/LevelTutorialFlags.h"
#include "game/level/LevelVideoMessages.h"
#include "game/level/LevelUpdateConstants.h"
// The rooms' depth order, kept by the level for its drawing.
#include "game/level/RoomDrawOrder.h"
#include "particles/VulkFileManager.h"
#include "game/level/AmbientSoundSource.h"
#include "game/level/GameObject.h"
// The achievements' flights, kept by the level.
#include "game/level/HotelFly.h"
#include "game/level/HotelPlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDestPoint.h"
#include "game/level/LevelCamera.h"
#include "game/level/LevelTalk.h"
#include "game/level/SceneObjects.h"

class CHotelPartManager;
class CHotelRoom;
class CHotelPortal;
class CHotelInventory;
class CAStarPathFinder;
class CUnitMover;
class CHotelScroller;

namespace Engine::Graphics {
class CDrawQueue;
}

namespace Engine::Sound {
struct CPlayParams;
}

namespace HotelData {
class CHotelGameData;
}

namespace PlaceSDK {
class CPlaceCameraObject;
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

    // ---- The saved game and the start of play (LevelSaveGame.cpp, LevelStartOfPlay.cpp) ----
    // The level's state as one flat record, written or read in the archive's direction
    // (see LevelSaveGame.cpp for its fields). Returns true; a short transfer or a record that
    // does not fit this level throws.
    bool Serialize(::CArchive& archive);
    // After the load (and the saved game, when the player continues): the rooms' sprite files
    // flagged as needed or not, the interface's texts and panels brought in line with the
    // state, and two units moved off places where they must not stand.
    void SyncRoomSprites();
    void RefreshStartState();
    void PlaceUnitAtStart();
    // ---- State the saved game carries that no other part of the level keeps (levelsave) ----
    // Read from a saved game: the game screen opens the goals dialog again at start.
    bool reopenGoalsDialog = false;
    // Music tracks started so far (the next one follows from it).
    int32_t musicTrackCounter = 0;
    // The last stage was completed and its end message shown; the final cut has begun.
    bool endReached = false;
    bool finalCutRunning = false;
    // The intro is still to be shown (a new game); a loaded game never shows it again.
    bool introPending = true;
    // Bones found so far (what the dog's hints cost).
    int32_t bonesCollected = 0;
    // Achievement kind -> how many of that kind were collected.
    std::map<int32_t, int32_t> achievementsCollected;
    // The object whose active-object hint is on (0 none); how often the stranger has appeared;
    // dog hints used so far. (The puzzles solved are the mini-games' count.)
    int32_t hintHighlightedObject = 0;
    int32_t strangerAppearances = 0;
    int32_t dogHintsUsed = 0;
    // ---- End of the saved game's state ----

    // ---- Owner, resources ----
    CHotelPartManager* GetPartManager() const { return m_partManager; }
    void SetResourceSet(const ref_ptr<HotelData::CHotelGameData>& set);
    const ref_ptr<HotelData::CHotelGameData>& GetResourceSet() const { return m_resourceSet; }
    // The in-game interface of the level's game screen (not owned; null when there is none).
    void SetGameInterface(IHotelGameInterface* gameInterface) { m_gameInterface = gameInterface; }
    IHotelGameInterface* GetGameInterface() const { return m_gameInterface; }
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
    // Where the world's origin is drawn (the camera's draw offset).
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
    // Makes the object the selected unit. Refused (false) while the pointer drags a unit or a
    // drop order runs, when it is no unit, is already selected, is dead, or its bit in the
    // selectable-units mask is clear.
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
    // Combining items in the combine dialog (LevelCombine.h).
    CLevelCombine& Combine() { return *m_combine; }
    const CLevelCombine& Combine() const { return *m_combine; }
    IHotelQuestManager* GetQuestManager() const { return m_questManager.get(); }
    IHotelTutorial* GetTutorial() const { return m_tutorial.get(); }
    const std::vector<STrace>& GetFootprints() const { return m_footprints; }
    int32_t GetSpecialItemCounter() const { return m_specialItemId; }
    float GetFirewoodBurnTime() const { return m_firewoodBurnTime; }
    float GetFirewoodTimeLeft() const { return m_firewoodTimeLeft; }
    CAmbientSoundSource& GetFireplaceAmbience() { return m_fireplaceAmbience; }
    int32_t selectableUnitsMask = HotelObjects::kAllUnitsMask;

    // ---- The scene objects' own sub-scenes (LevelObjectScenes.cpp) ----
    // The game screen plays the object's sub-scene of the level's scene file once, for its
    // length at the scene's speed; answers the screen's id, or -1 (logged, naming the object)
    // when there is no screen, the name is empty or the scene has no sub-scene of that name.
    int32_t StartObjectScene(int32_t objectId, const Engine::CString& subScene);
    // Every object but the turntable (whose disco is its own) ends its running sub-scene in the
    // screen and finishes it; objects whose sub-scene such a finish starts are stopped too.
    // The game screen runs it before saving.
    void StopObjectScenes();
    // Each object whose running sub-scene has that id finishes it.
    void FinishObjectScenes(int32_t sceneId);

    // ---- What the tutorial's steps ask of the level (LevelTutorialSteps.cpp) ----
    // The object made from the place object of that id restarts its sub-scene when it has one
    // and is shown or hidden; nothing for an id without object.
    void SetObjectVisibleByPlaceObject(int32_t id, bool visible);
    // The object of that id, when it is made from an emitter, starts or stops emitting (its
    // place emitter's emitting flag); an object with an emitter of its own goes to
    // SetObjectEmittingById. Nothing for an id without object.
    void SetObjectEmitting(int32_t id, bool emitting);
    // The unit gets a follow order toward the object targetId (follow), or its follow order
    // ends (not follow); the dog told to follow with indicate shows the target. The two points
    // and the two numbers after indicate are passed by the tutorial as (0, 0) and 0, -1.
    void SetUnitFollow(int32_t unitId, bool follow, int32_t targetId, bool indicate, int32_t reserved1,
                       int32_t reserved2, const Engine::Geometry::CVector2& point1,
                       const Engine::Geometry::CVector2& point2);
    // The unit's always-stand flag (it does not wander by itself); the dog told to stand also
    // drops its current order.
    void SetUnitAlwaysStand(int32_t unitId, bool alwaysStand);
    // The dog's bark hint on or off.
    void SetDogBarkEnabled(bool enabled);
    // The dog is handed the objects to show: its item balloon shows them (none: it shows none).
    void SendDogToHelpObjects(const std::vector<int32_t>& ids, int32_t extra);
    // The unit drops its order and walks to the object.
    void SendUnitToObject(int32_t unitId, int32_t objectId);
    // Whether the tutorial text is still appearing (the game menu's; refused and false while the
    // interface does not report it).
    bool IsTutorialTextAppearing() const;
    // The goals dialog opens or closes (the game menu's; refused once without an in-game
    // interface).
    void ToggleGoalsDialog();
    // The game screen's click-anywhere prompt shows or goes.
    void SetClickPromptVisible(bool visible);

private:
    CLevelTutorialFlags m_tutorialFlags;

public:
    // The switches only the tutorial's steps set: the goals and achievements buttons, the object
    // the dog indicates, the need icons' blink and the selected unit's highlight
    // (CLevelTutorialFlags; the last two saved).
    CLevelTutorialFlags& TutorialFlags() { return m_tutorialFlags; }
    const CLevelTutorialFlags& TutorialFlags() const { return m_tutorialFlags; }
    // The tutorial's saved switches that other parts keep: the dog's hint, the pointer input.
    void SetDogHintOn(bool on) { dogHintOn = on; }
    void SetInputEnabled(bool enable) { inputEnabled = enable; }
    // ---- The help balloon and the tips of the game screen (LevelHelpServices.cpp) ----
    // The tutorial's current text key and whether the help balloon is to show it; without a
    // tutorial the empty key and false.
    Engine::CString GetTutorialText(bool& show) const;
    // The help balloon's alpha through the in-game interface: keepLinkedAlpha leaves the
    // guide's picture at its own alpha.
    void SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha);
    // The tip of the active object under the pointer: false without a live active object or
    // for the selected unit; otherwise its title (a unit's name) and the screen point the tip
    // points at: its use point when it has one, for a unit 84 pixels above its cell moved by
    // its marker offset, else the centre of its rectangle.
    bool GetActivePlaceHint(Engine::CString& text, Engine::Geometry::CPoint& point) const;
    // Highlights a dashboard button through the in-game interface (see BlinkHintButton there).
    void SetControlHighlight(int32_t id, bool on, bool withIndicator, bool restartEmitter);

    // ---- The per-step update (LevelUpdate.cpp, LevelUnitTuning.cpp) ----
    // The game screen that owns the level (not owned; null when there is none). Without it
    // the update refuses to run and says so once.
    void SetGameScreen(IHotelGameScreen* screen) { m_gameScreen = screen; }
    IHotelGameScreen* GetGameScreen() const { return m_gameScreen; }
    // One step of dt seconds at time t: the numbered steps in their order, each behind the
    // gate of the screen's mode (see LevelUpdate.cpp).
    void Update(double dt, double t);
    // The screen manager holds a pending or running change, or is loading.
    bool IsScreenBusy() const;
    // Screen busy, or the in-game interface has a dialog open.
    bool IsModal() const;
    // The screen's mode; plain play without a game screen.
    int32_t GetScreenMode() const;
    // Every object of the object list advances one step (while the stage-complete
    // presentation holds the rest of the update).
    void UpdateObjects(double dt, double t);
    // ---- What the game screen asks of the level around its steps and its layout
    //      (CLevelScreenSteps, LevelScreenSteps.cpp) ----
    CLevelScreenSteps& ScreenSteps() { return m_screenSteps; }
    const CLevelScreenSteps& ScreenSteps() const { return m_screenSteps; }

private:
    CLevelScreenSteps m_screenSteps{*this};

public:
    // Step 18: the named tuning values pushed into every unit.
    void UpdateUnitTuning();
    // Step 26: the path finder's slice, the selected unit's (or the due dog's) request first.
    void UpdatePathFinder();
    // A named int that other steps divide by: a value below 1 is logged and taken as 1.
    int32_t GetDivisorSetting(const char* name) const;

    // Written by the game screen before each update (SetInputAllowed).
    bool inputAllowed = true;
    void SetInputAllowed(bool allowed) { inputAllowed = allowed; }
    // Pointer input is accepted at all (saved).
    bool inputEnabled = false;
    // Set by a press or tap, cleared every step.
    bool pressLatch = false;
    bool firewoodBurning = false;
    int32_t remindersShown = 0;
    double timeWithoutHint = 0.0;
    bool firstBoneFound = false;
    bool firstBoneBalloonShown = false;
    bool stageCompletePending = false;
    bool questCheckPending = false;
    bool dogHintOn = false;
    // An object id the selected unit is to use (-1 none): a completed quest's follow-up
    // (RequestObjectUse).
    int32_t pendingObjectUse = -1;
    void RequestObjectUse(int32_t objectId) { pendingObjectUse = objectId; }
    // The quest manager has run the check that questCheckPending asked for.
    void ClearQuestCheck() { questCheckPending = false; }
    float discoMix = 0.0f;
    float discoMixTarget = 0.0f;
    float traceLegsDelta = 0.0f;
    float needDecayRates[HotelLevel::kNeedCount] = {};
    float needHintTimeShift = 1.0f;
    // An order for a unit once it has stopped working.
    void DeferOrder(HotelObjects::CHotelUnit* unit, IGameObject* target);
    // Every room whose reveal waits for its pictures becomes active (the game screen commits
    // the reveals once its loading display is done).
    void ActivatePendingRooms();
    // The hint sparkle of the active rooms in view (RoomTriggers.cpp).
    void ShowActiveObjectHints();
    bool HasDeferredOrder() const { return m_deferredOrder; }
    // Firewood: the time left; burning until it runs out.
    void SetFirewoodTimeLeft(float seconds) { m_firewoodTimeLeft = seconds; }
    // Objects 2279 and 2272 (the fireplace picture and the fire).
    void SetFireplaceVisible(bool shown);

    // ---- Camera (LevelCamera.h) ----
    CLevelCamera& Camera() { return *m_camera; }
    const CLevelCamera& Camera() const { return *m_camera; }

    // ---- Units' dance and balloons (LevelDance.cpp) ----
    // Reads the two characters' dance scripts from "xml/dance.xml" and hands them to units
    // 50001 and 50002 (see LevelDance.cpp for what a bad file does).
    void LoadDance();
    // The values of the top element's attributes of a dance file, in their order. Throws an
    // Engine::CException naming the file when it does not open or does not parse.
    static std::vector<Engine::CString> ReadDanceScripts(const char* fileName);
    // How many unit heights (90 pixels each) the balloons over the units stand above the feet.
    float balloonFactor = 1.0f;

    // ---- Queries and services (LevelQueries.cpp, LevelObjectServices.cpp) ----
    void SetUnitHintMask(int32_t mask, int32_t value);
    void SetObjectVisibleById(int32_t id, bool shown);
    void SetObjectEmittingById(int32_t id, bool emitting);
    void SwitchGroup2252(bool on);
    // Whether an active room (or a portal's active room) holds the target cell's world point.
    bool IsTargetInActiveRoom(const Engine::Geometry::CVector2& startCell,
                              const Engine::Geometry::CVector2& targetCell) const;
    HotelObjects::CHotelRoofPart* FindRoofPart(int32_t id) const;
    void StepRoofParts(double dt, double t);
    // The roof pictures' textures: every roof part's picture marked not needed, then the
    // pictures of the roof parts that show or keep their picture marked needed again; atlas
    // pages that other pictures use keep their flag (LevelRoofParts.cpp).
    void RefreshRoofSprites();
    // The game part runs a loading pass without progress after its next update, in which the
    // textures follow their needed flags.
    void RequestLoadingPass();
    void PlaySound(const char* id);
    // ---- What the units' commands ask of the level (LevelCommandServices.cpp) ----
    // The effect at its volume x the factor and its pan + the offset.
    void PlaySoundEx(const char* id, float volumeFactor, float panOffset);
    void StopSound(const char* id);
    bool IsFXPlaying(const char* id);
    void AdjustSound(const char* id, float factor, float panOffset);
    // The effect with the whole play-parameter record (the ambient sounds loop theirs).
    void PlaySoundEx(const char* id, const Engine::Sound::CPlayParams& params);
    // Every ambient-sound object's volume first, then each one's playback, so a group's head
    // sees the current volumes of its whole group.
    void UpdateAmbientSounds();
    // Runs the tutorial's step unless it is through; done receives the step's done byte.
    void UpdateTutorial(bool& done, double t, double dt);
    void DelayNextDogHint();
    void DumpObjects() const;
    void UpdateScrollLimits();
    // Wakes the character of the mask's highest bit at the object (a mask of 0 does nothing).
    void WakeUnitAtObject(int32_t unitMask, int32_t objectId);
    int32_t GetPendingVideoId() const;
    // A quest or an item asks for the video message of that id; the game screen plays it once
    // nothing flies into the inventory any more.
    void RequestVideoMessage(int32_t videoId) { m_videos.Request(videoId); }
    // Leaving the combine mode (the game screen's, the units'): see CLevelCombine.
    void EndCombineMode();
    // Plays "quest" when the quest manager's sound clock has passed a second, and restarts
    // that clock (an item starting its flight into the inventory).
    void PlayQuestSoundIfDue();

    // ---- Used and consumed objects (CLevelConsume, LevelConsume.cpp) ----
    CLevelConsume& Consume() { return m_consume; }
    const CLevelConsume& Consume() const { return m_consume; }

private:
    CLevelConsume m_consume{*this};

public:
    // ---- The item panels of the in-game menu (CLevelInventoryPanels, LevelInventoryPanels.cpp) ----
    CLevelInventoryPanels& Panels() { return m_panels; }
    const CLevelInventoryPanels& Panels() const { return m_panels; }

private:
    CLevelInventoryPanels m_panels{*this};

public:
    // ---- The mini-game request and the return from it (CLevelMiniGames, LevelMiniGames.cpp) ----
    CLevelMiniGames& MiniGames() { return m_miniGames; }
    const CLevelMiniGames& MiniGames() const { return m_miniGames; }

private:
    CLevelMiniGames m_miniGames{*this};

public:
    // Fires a trigger key to the objects, rooms and roof parts that wait for it.
    void ApplyTriggerKey(int32_t key, bool questListsUpdated, const HotelObjects::STriggerContext* context);

    // ---- Need activation and the last accepted use (CLevelNeeds, LevelNeeds.cpp) ----
    CLevelNeeds& Needs() { return m_needs; }
    const CLevelNeeds& Needs() const { return m_needs; }

    // ---- Charge stations and the drag counter (CLevelStations, LevelStations.cpp) ----
    CLevelStations& Stations() { return m_stationsPart; }
    const CLevelStations& Stations() const { return m_stationsPart; }

private:
    CLevelNeeds m_needs{*this};
    CLevelStations m_stationsPart;

public:
    // ---- Runtime emitters (LevelEmitters.cpp) ----
    static const char* GetRuntimeEmitterName();
    static const char* GetRuntimeEmitterFile(bool absolute);
    ref_ptr<Particles::CVulkEmitterInstance> CreateRuntimeEmitter(const char* path, const Engine::Geometry::CVector2& point,
                                                                  const char* name, Particles::CVulkFileLocalManager& set);
    ref_ptr<Particles::CVulkEmitterInstance> AddRuntimeEmitterFromPart(const char* path,
                                                                       const Engine::Geometry::CVector2& point,
                                                                       const char* name, bool absolute);
    ref_ptr<Particles::CVulkEmitterInstance> AddUnitEmitter(const char* path, const Engine::Geometry::CVector2& point,
                                                            const char* name);
    ref_ptr<Particles::CVulkEmitterInstance> AddRuntimeEmitter(const char* path, const Engine::Geometry::CVector2& point,
                                                               const char* name);
    ref_ptr<Particles::CVulkEmitterInstance> AddControlEmitter(const char* path, const Engine::Geometry::CVector2& point,
                                                               const char* name, Particles::CVulkFileLocalManager& set);

    // Says once per level and operation that a step's callee is absent at run time (a level
    // without its game screen or interface, as tools and tests run it; "what" names it).
    void RefuseOnce(const char* operation, const char* what) const;
    // True the first time per level that the key (a literal) is given: a fault that a step
    // meets again and again is logged once.
    bool FirstNotice(const char* key) const;

    // ---- Flights the level owns (LevelFlights.cpp) ----
    // Step 20: the fly effects of units 50001 and 50002 (an item flying to the object it is
    // used on) advance to (t, dt); one that no longer runs is removed from its unit.
    void UpdateUnitFlights(double t, double dt);
    // Draw step 16: the fly effects of units 50001 and 50002.
    void DrawUnitFlights();

    // ---- Where a unit stops to talk to another (LevelTalkPosition.cpp) ----
    // Moves the target (cells) onto the first free cell of a circle around it, tried from the
    // walker's side on: "TALK_POSITION_RADIUS_GOOD" cells away, in "TALK_POSITION_ANGLE_STEPS"
    // steps of which all but the last are tried. A cell outside the grid counts as blocked;
    // with every candidate blocked the target stays as it was.
    void FindTalkPosition(const Engine::Geometry::CVector2& walker, Engine::Geometry::CVector2& target) const;

    // ---- The talk between two units (LevelTalk.h) ----
    CLevelTalk& Talk() { return *m_talk; }
    const CLevelTalk& Talk() const { return *m_talk; }
    // The interaction modes' ask dialog and the game screen's talk mode reach it here.
    void BringUnitsTogether();
    void UpdateTalk(double dt, double time);

private:
    std::unique_ptr<CLevelTalk> m_talk;

public:
    // ---- End of the talk between two units ----

    // ---- Objectives, goals and stage completion (LevelObjectives.cpp) ----
    // The current stage's goals, one entry per goal line in the three parallel lists, written
    // by the quest manager's goal lines: the texts, the solved flags, and per goal the objects
    // whose pictures it shows with their flag (true: the object also counts as collected while
    // it is in the inventory).
    std::vector<Engine::CString> goalTexts;
    std::vector<bool> goalDone;
    std::vector<std::vector<std::pair<int32_t, bool>>> goalItems;
    // The goal lists fetched again from the quest manager (after every completion, at the start
    // of play), then the goals dialog refilled.
    void UpdateGoals();
    // The quest manager has moved to the next stage: the banner, the new stage's goals and
    // objectives, and the stage-complete sequence pending for the update.
    void OnStageCompleted();
    // The objective dialog in banner mode (completed) or with the current objectives.
    void ShowObjectives(bool completed);
    // The goals dialog's 20 lines from the goal lists; with onlyIfVisible a hidden goals dialog
    // is only laid out (which it skips while hidden).
    void FillGoalsDialog(bool onlyIfVisible);
    void RefreshGoals(bool onlyIfVisible);
    // The story's final stage was reached: the end flag is set and the message window shows
    // "FAIL_QUEST_THE_END" (endReached, saved with the game).
    void ShowTheEndMessage();
    // The clock of the objective-complete presentation (mode 279): the game screen starts it at
    // minus "OBJECTIVE_COMPLETE_APPEAR_DELAY" and the level advances it with each step.
    void StartObjectivePresentation();
    float UpdateObjectivePresentation(double dt);
    float objectivePresentationClock = 0.0f;

    // ---- Interaction modes: what the in-game dialog manager reads and asks (LevelInteractionModes.cpp) ----
    // The intro plays (the dashboards rest, as they do in the final cut's second stage and
    // credits: FinalCut()).
    bool introRunning = false;
    // The talk under way: its stage (2: a line waits for the player's click), the click that
    // moves it on, its two units (-1 none) and how many lines it has shown.
    int32_t talkStage = 0;
    bool talkAdvance = false;
    int32_t talkUnits[2] = {-1, -1};
    int32_t talkCount = 0;
    // The tip of the dashboards: its text, whether it was set in this step, how long it shows.
    Engine::CString tipText;
    bool tipSet = false;
    float tipTimer = 0.0f;
    // The game level dialog's right button: held down over the game view, the view follows the
    // pointer (the pan starts and lasts while it is held; see LevelCamera.cpp).
    bool rightButtonHeld = false;
    // A dashboard button lies under the pointer: the dashboards raise it during the in-game
    // dialogs' step, their manager clears it before they step again. The pointer input reads it
    // in the level's next step and leaves the world's objects alone, so that a press there is
    // the button's and no tip of an object covers the button.
    bool pointerOverDashboard = false;
    // What the in-game dialogs tell the level in their step (they write none of the fields above
    // themselves): a dashboard button under the pointer or not; the tip a dashboard shows, or
    // none, and its clock started again; the right button over the game view; the intro's talk
    // moved on by a click; the talk dialog closed (its line count starts again).
    void SetPointerOverDashboard(bool over) { pointerOverDashboard = over; }
    void ShowTip(const Engine::CString& text)
    {
        tipText = text;
        tipSet = true;
    }
    void ClearTip()
    {
        tipSet = false;
        tipText.Empty();
    }
    void RestartTipTimer() { tipTimer = 0.0f; }
    void SetRightButtonHeld(bool held) { rightButtonHeld = held; }
    void AdvanceTalk() { talkAdvance = true; }
    void OnTalkDialogClosed() { talkCount = 0; }
    // The explored part of the world (world units) that the map shows: the bounds of the rooms
    // that are active, worked out when asked, so it follows every reveal and a loaded game at
    // once; empty while no room is active.
    Engine::Geometry::CRectF GetExploredRect() const;
    // The cursor kind the pointer input chose (a dialog that opens sets the normal arrow, 1).
    void SetCursorKind(int32_t kind) { m_pointer.cursorKind = kind; }
    // Each unit lets go of its carried item unless the item is on its way (in use).
    void ClearUnitTargets();
    // An item handed over when the combine mode starts goes into the combine row.
    void UseItemOnObject(IGameObject* item);
    // The talk state is dropped (a new unit was selected).
    void ResetTalkState();
    // The game has ended: the end message of the last stage was shown.
    bool IsGameEnded() const { return endReached; }
    // The relations dialog opens: it is laid out again.
    void ShowLoveDialog();
    // The ask dialog's talk: the selected unit walks up to the unit the question was about
    // (the active object) and the two talk (BringUnitsTogether).
    void StartTalkWithAskedUnit();
    // The ask dialog's answers: 0 yes, anything else no.
    void AnswerQuestion(int32_t answer);
    // Yes: each character (50001, 50002) waiting for an answer stops waiting and its pattern
    // learns of the yes; when none waited the answer was a quest's: the quest that waits for
    // the asking character's question completes and its objects follow (the target plays its
    // reaction, the item is consumed). No quest waits afterwards.
    void AnswerYes();
    // No: each waiting character stops waiting, and its order is dropped (opacity 1, path
    // requests withdrawn, pattern aborted) with its pattern-restart flag set. A quest that
    // waited for the question stays open; none waits afterwards.
    void AnswerNo();
    // ---- A character's question to the player (LevelInteractionModes.cpp) ----
    // The use quest whose completion waits for a character's question to be answered yes, per
    // character (50001, 50002): its stage, place and id (index -1: none). One per character,
    // so that two questions put in the same step cannot mix up their quests.
    struct SAskedQuest
    {
        int32_t stage = -1;
        int32_t index = -1;
        int32_t key = -1;
    };
    SAskedQuest askedQuests[2];
    // The character whose question the ask dialog shows (-1: none).
    int32_t askingCharacter = -1;
    // A use accepted with a question: the quest waits for the question of that character (a
    // unit that is not one of the two characters asks nothing, and nothing is kept).
    void RememberAskedQuest(int32_t unitId, int32_t stage, int32_t index, int32_t key);
    // A character (50001 or 50002) has a question for the player (its first request byte).
    bool HasCharacterRequest() const;
    // The first character with a question (50001 first), its request taken; when the other
    // one asks in the same step, it drops its order and its question. Null when none asks.
    ref_ptr<HotelObjects::CHotelUnit> TakeCharacterRequest();
    // The unit's question goes into the ask dialog's text and it becomes the asking character;
    // false when the in-game interface cannot show it.
    bool ShowAskDialog(HotelObjects::CHotelUnit* unit);
    // The achievements dialog shows the collected counts.
    void ShowAchievements();
    // ---- The intro (LevelIntro.cpp) ----
    // The film that opens a new game: the sub-scenes of "place/intro.place" named by
    // "xml/intro.xml", each through its own camera, with effects, music changes and spoken
    // lines in the two intro balloons that the player clicks through. While it runs
    // (introRunning) the level's update and draw do nothing else. At its end, or at the skip
    // button, the part manager is asked to enter the game state again; the game screen then
    // stops the intro's sounds and starts the main scene.
    class CIntroStep : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CIntroStep, Engine::CReferenced)

    public:
        // The sub-scene of the intro scene that the step plays.
        Engine::CString name;
        // The step shows spoken lines and lasts until they have been clicked through.
        bool dialog = false;
        // Locale keys of the lines in pairs: 2i in balloon 0, 2i + 1 in balloon 1.
        std::vector<Engine::CString> texts;
        // The sub-scene's length over the scene's speed, in seconds.
        double duration = 0.0;
        PlaceSDK::CPlaceCameraObject* camera = nullptr;
        bool musicOff = false;
        Engine::CString sampleName;
        bool sampleLoop = false;
    };
    // Builds the steps from "xml/intro.xml" (none when the file is missing, does not parse or
    // has no "subscenes") and prepares "place/intro.place"; a missing attribute, layer, camera
    // or sub-scene throws, naming the step. Starts the music "intro".
    void LoadIntro();
    void StartIntro(double time);
    void NextIntroStep(double time);
    void ShowIntroText(CIntroStep& step);
    void UpdateIntro(double time);
    void DrawIntro();
    void SkipIntro();
    // The hand-over to play: the intro's effects stop, the next game track starts.
    void StopIntroSounds();
    void StartMainScene(double time);
    // The game state was entered again at the intro's end: the intro no longer runs and no
    // hand-over is asked for any more (the game screen then stops its sounds and starts the
    // main scene).
    void EndIntroHandOver();
    // A scene of the game screen ended: while the intro runs, its next step; otherwise each
    // object playing that scene as its sub-scene finishes it (LevelObjectScenes.cpp).
    void OnSceneFinished(int32_t sceneId);
    bool introSkipped = false;
    bool introHandOverRequested = false;
    bool introFinished = false;
    int32_t introStepIndex = -1;
    int32_t introTextPair = 0;
    double introStepStartTime = 0.0;
    std::vector<Engine::ref_ptr<CIntroStep>> introSteps;
    // ---- End of the intro ----
    // ---- The particle sets in the draw, and the services the quests and units ask (LevelObjectEmitters.cpp, LevelQuestServices.cpp) ----
    // The unit set gets the draw offset (before the back layers); the world set is drawn at
    // the draw offset and the screen set at (0, 0) (after the front layers).
    void DrawSceneParticles();
    void DrawParticles();
    // The loose pickable objects (an inventory type, shown, active, not a pick-up slave, not in
    // the inventory, in an active room) in ascending id.
    void CollectLooseItems(std::vector<ref_ptr<IGameObject>>& loose) const;
    // Picks up the first loose object with its flight; false when there is none.
    bool PickUpFirstVisibleItem();
    // Every unit holding a floor button (its pattern of kind 9) is asked to end that pattern.
    void FinishPatternsOfKind9();
    // The help balloon of each unit of the mask (bits 0 to 5: 50001 to 50006) gets or loses the
    // help item of the text; see LevelQuestServices.cpp for what the three values mean.
    void SetUnitsHelpItem(bool on, int32_t unitMask, const Engine::CString& text, int32_t hideTime,
                          int32_t showTime, int32_t radius, bool objectSet, int32_t objectId, float delay,
                          const std::vector<int32_t>* rooms);
    // A click selected a unit: counted for the play statistics.
    void CountUnitClick() { ++unitClickCount; }
    int32_t unitClickCount = 0;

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
    std::unique_ptr<CLevelCamera> m_camera;

    // Inventory, quests, tutorial.
    std::unique_ptr<CHotelInventory> m_inventory;
    std::unique_ptr<CLevelCombine> m_combine;
    std::unique_ptr<IHotelQuestManager> m_questManager;
    std::unique_ptr<IHotelTutorial> m_tutorial;

    // Fireplace.
    float m_firewoodBurnTime = 0.0f;
    float m_firewoodTimeLeft = 0.0f;
    CAmbientSoundSource m_fireplaceAmbience;

    // Footprints.
    std::vector<STrace> m_footprints;

    // ---- The update, the camera and the services ----
    // The update's steps, each named as in LevelUpdate.cpp.
    void UpdateFireplace(double dt);
    void UpdateHintReminders(double dt);
    void UpdateCameraAndInput(double dt, double t);
    void UpdateStageCompletion();
    void UpdateQuestClocksAndTutorial(double dt, double t);
    void UpdateActiveObjects(double dt, double t);
    void UpdateRoofPartsAndUnits(double dt, double t);
    void UpdatePendingObjectUse();
    void UpdateDogHint();
    void UpdateDeferredOrder();
    void UpdateDiscoMix(double dt);
    void ApplyTriggerToObjects(int32_t key, const HotelObjects::STriggerContext* context);

    IHotelGameScreen* m_gameScreen = nullptr;
    mutable std::vector<const char*> m_refused;
    int32_t m_triggerDepth = 0;

    // Deferred order.
    bool m_deferredOrder = false;
    Engine::weak_ptr<HotelObjects::CHotelUnit> m_deferredUnit;
    Engine::weak_ptr<IGameObject> m_deferredTarget;

    // ---- Drawing: the frame, the world pass and the rooms' depth order (LevelDraw.cpp,
    // WorldDrawPass.cpp, LevelDrawRooms.cpp) ----
public:
    // One frame of the level into the 2D draw queue: background, back layers, the world pass,
    // the dragged unit, front layers, then what lies over the world. Changes no game state
    // but the animation settings it reads into the level (and hands to the units).
    void Draw();
    // The objects of one scene layer in their order, at the draw offset (or at (0, 0) and
    // without culling when screen-fixed).
    void DrawLayer(CPlaceFileLayer* layer, bool screenFixed);
    // The view matrix of UpdateViewTransform made the screen's 2D transform; the identity.
    void ApplyViewTransform(float zoom, float blend, const Engine::Geometry::CPoint& centre);
    void ResetViewTransform();
    // The default blend state and a colour multiplier of 1.0.
    void ResetDrawState();
    // The world between the boundary layers: rooms, units in rooms, roof parts, focus rings.
    void DrawRooms();
    void AssignUnitsToRoom(CHotelRoom* room);
    void AssignUnitsToPortals();
    void DrawUnitOverlays();
    void DrawDraggedUnit();
    // Active or always visible, with bounds meeting the visible rectangle.
    bool IsRoomVisible(const CHotelRoom& room) const;
    // The player holds the selected unit under the pointer or is releasing it.
    bool IsSelectedUnitDragged() const;
    Engine::Graphics::CGraphics* GetDevice() const;
    HotelLevel::CRoomDrawOrder& GetRoomDrawOrder();
    // While the frame draws under the view transform (back layers to front layers), the
    // pictures that keep their queue order (the rooms' lists, unsorted layers) share this one
    // unsorted queue and reach the device in as few flushes as that order allows; null
    // outside that span. Whoever draws otherwise in it (immediately, or with a sorting queue)
    // flushes it first.
    Engine::Graphics::CDrawQueue* GetWorldQueue() const { return m_worldQueue; }
    // What one frame's world pass knows of a unit.
    struct SUnitFrame
    {
        bool inRoom = false;
        bool drawn = false;
        bool outside = false;
    };
    // The frame record of the unit (made on first use).
    SUnitFrame& GetUnitFrame(int32_t unitId) { return m_unitFrames[unitId]; }
    const std::vector<ref_ptr<HotelObjects::CHotelUnit>>& GetUnitFocusList() const { return m_unitFocusList; }
    // The thirteen animation settings, read every frame by Draw.
    struct SDrawAnimation
    {
        HotelObjects::UnitDraw::SWorkAnimation work;
        HotelObjects::UnitDraw::SWorkAnimation dogWork;
        float restFps = 0.0f;
        float danceFps = 0.0f;
        float pauseBeforeDance = 0.0f;
    };
    const SDrawAnimation& GetDrawAnimation() const { return m_drawAnimation; }
    // The dashboard's unit icons of the last world pass: shown values and star levels.
    float unitIconValues[3][3] = {};
    int32_t unitIconStars[3][3] = {};

private:
    void ReadDrawAnimation();
    std::unique_ptr<HotelLevel::CRoomDrawOrder> m_roomDrawOrder;
    std::map<int32_t, SUnitFrame> m_unitFrames;
    std::vector<ref_ptr<HotelObjects::CHotelUnit>> m_unitFocusList;
    SDrawAnimation m_drawAnimation;
    // The frame's shared world queue (a local of Draw), see GetWorldQueue.
    Engine::Graphics::CDrawQueue* m_worldQueue = nullptr;
    // ---- End of drawing ----

    // ---- Pointer input (LevelPointerInput.cpp, LevelDragDrop.cpp) ----
    // Once per step the level reads the pointer: what lies under it (hovered flags, the
    // active object, the cursor kind, the "active-object" sign), selection, dragging a unit
    // onto a target, the carried item's use with its failure texts, and the selected unit's
    // order. Click mode serves the mouse, drag mode a touch screen (the application's
    // touch-input flag).
public:
    // Cursor kinds the part manager draws.
    enum EPointerCursor { kCursorNormal = 1, kCursorGrab = 4, kCursorUnit = 10, kCursorObject = 12 };
    // One step of input; true when the level took the frame's input.
    bool HandleClickInput();
    bool HandleDragInput(bool releaseTaken);
    // The game level dialog's left-button-down: this step's orders are acted on.
    void SetPressLatch() { pressLatch = true; }
    // The selected unit's carried item; null when none.
    ref_ptr<IGameObject> GetSelectedUnitTarget() const;
    // The pointer's world position inside the view inset by 40 px left and right and 100 px
    // at the top and bottom.
    Engine::Geometry::CPoint ClampPointerToView() const;
    // A press on a unit taken as the start of a drag (see LevelDragDrop.cpp).
    bool GrabUnit(bool repeat, IGameObject* pressed, const Engine::Geometry::CPoint& pointer);
    bool IsUnitUnderCursor(const HotelObjects::CHotelUnit* unit) const;
    bool IsDraggedUnit(const HotelObjects::CHotelUnit* unit) const;
    void SetUnitDragging(bool detachPattern, bool on);
    void EndDropOrder();
    bool DropDraggedUnit(bool cancelCommand);
    void OnUnitPathRefused(HotelObjects::CHotelUnit* unit);
    void UseHeldItemOn(IGameObject* target);
    bool IsSelectedUnitOnScreen(bool withMargin) const;
    // The failure text to show: the general text cycles through its numbered variants.
    Engine::CString ShowQuestFail(const Engine::CString& text);
    void ShowMessageWindow(const Engine::CString& text);
    void SetActiveObject(IGameObject* object) { m_activeObject = object; }
    const ref_ptr<IGameObject>& GetActiveObject() const { return m_activeObject; }
    int32_t GetCursorKind() const { return m_pointer.cursorKind; }
    bool IsPointerDragging() const { return m_pointer.dragging; }
    // A touch pan may go on (the drag input's permission).
    bool IsTouchPanAllowed() const { return m_pointer.panAllowed; }
    bool IsDropOrderActive() const { return m_pointer.dropOrder; }
    const Engine::Geometry::CPoint& GetPointerWorld() const { return m_pointer.world; }
    const Engine::Geometry::CPoint& GetPressPoint() const { return m_pointer.pressPoint; }
    const std::vector<Engine::weak_ptr<IGameObject>>& GetHoverList() const { return m_pointer.hoverList; }
    bool IsActiveSignShown() const { return m_pointer.signShown; }
    // Where a held unit is shown (the clamped pointer less the drag offset) and where a
    // released one is (the release point less the drag offset), in world pixels.
    Engine::Geometry::CVector2 GetHeldUnitPoint() const;
    Engine::Geometry::CVector2 GetReleasedUnitPoint() const;
    // A camera glide or a message window ends the pointer's drag and press.
    void ResetPointerPress();
    // Bit n: unit 50001 + n may be hovered; objects may be hovered.
    int32_t hoverableUnitsMask = HotelObjects::kAllUnitsMask;
    bool objectsHoverable = true;

private:
    struct SPointerState
    {
        Engine::Geometry::CPoint world;
        Engine::Geometry::CPoint pressPoint{-1, -1};
        Engine::Geometry::CVector2 dragOffset;
        bool dragging = false;
        bool dropOrder = false;
        Engine::Geometry::CVector2 releasePoint;
        Engine::Geometry::CVector2 releaseUnitPoint;
        std::vector<Engine::weak_ptr<IGameObject>> hoverList;
        int32_t cursorKind = kCursorNormal;
        bool signShown = false;
        Engine::weak_ptr<Particles::CVulkEmitterInstance> sign;
        // Drag mode only.
        bool unitPressPending = false;
        bool floorPress = false;
        bool panAllowed = false;
        Engine::Geometry::CPoint pressScreenPoint;
        ref_ptr<IGameObject> pressedUnit;
        // Detached while the selected unit carries out a drop order; owned here (a plain
        // pointer as the unit holds its own) and dropped by Unload before the units go.
        HotelPatterns::CBasePattern* savedPattern = nullptr;
        int32_t questFailCounter = 0;
    } m_pointer;
    ref_ptr<IGameObject> m_activeObject;
    // The steps both handlers share (LevelPointerInput.cpp).
    struct SPointerStep;
    void BeginPointerStep(SPointerStep& step, bool dragMode);
    void ScanPointer(SPointerStep& step, bool dragMode);
    void ChoosePointerTarget(SPointerStep& step, bool dragMode);
    void UpdateCursorAndSign(SPointerStep& step, bool dragMode);
    bool GivePointerOrder(SPointerStep& step, bool dragMode);
    // The selected unit lets go of its carried item (the inventory's clear of the selected
    // unit's target).
    void ClearHeldItem();
    Engine::Geometry::CVector2 UnitBasePoint(const HotelObjects::CHotelUnit& unit) const;
    // Aborts and deletes the saved pattern of a drop order.
    void DropSavedPattern();
    // The keys FirstNotice has been given.
    mutable std::vector<const char*> m_noticed;
    // ---- Music, footprints, room titles and the stranger (LevelMusic.cpp, LevelTraces.cpp,
    //      LevelRoomTitles.cpp) ----
public:
    // "game%i" with index mod NUM_TRACKS plus 1 (the modulo never negative).
    Engine::CString GetTrackName(int32_t index) const;
    // Starts the track of the counter on music channel 0 and advances the counter.
    void PlayNextTrack();
    // The next track once the music has played to its end.
    void UpdateMusic();
    // After a mini-game or a video message: the next track, the drag input's press forgotten,
    // the turntable's music again while it plays.
    void ResumeGameMusic();
    const Engine::CString& GetCurrentTrackName() const { return m_currentTrack; }
    // A walking unit's footprint, queued for the next aging (dropped when no slot is free).
    void AddTrace(float angle, bool leftSide, bool dog, float x, float y);
    // Ages the ring and places the queued footprints in its free slots, the newest first.
    void UpdateTraces(double dt);
    void DrawTraces();
    // The arrow at the screen's edge towards the selected unit when it is off screen.
    void DrawOffscreenUnitArrow();
    int32_t GetLastAliveTrace() const { return m_lastAliveTrace; }
    size_t GetNewTraceCount() const { return m_newTraces.size(); }
    // The title of the room the selected unit has entered, over the bottom of the screen.
    void DrawRoomTitle();
    // The stranger's spot is in view while its room is closed.
    bool IsStrangerVisible() const;
    void UpdateStranger(double dt);
    double GetStrangerSceneTime() const { return m_strangerSceneTime; }
    bool IsStrangerInView() const { return m_strangerInView; }

private:
    Engine::CString m_currentTrack;
    double m_trackClocks[2] = {};
    std::vector<STrace> m_newTraces;
    int32_t m_lastAliveTrace = -1;
    double m_strangerSceneTime = 0.0;
    bool m_strangerInView = false;
    // The stranger's spot, looked up once per scene file: its region and the room property read
    // from it (a loaded file's objects and properties stay as they are). Forgotten whenever
    // the scene file is set.
    struct SStrangerSpot
    {
        const void* sceneFile = nullptr;
        CPlaceFileObject* region = nullptr;
        bool hasRoom = false;
        int32_t roomId = 0;
    };
    mutable SStrangerSpot m_strangerSpot;

    // ---- The final cut, its fades and the end scroller (CLevelFinalCut, LevelFinalCut.cpp) ----
    // After the last stage the quest manager arms the final cut (finalCutRunning, saved); the
    // update then runs the sequence (see LevelFinalCut.h).
public:
    // The story is finished: the final cut is armed (saved with the level); the update runs it.
    void ArmFinalCut() { finalCutRunning = true; }
    CLevelFinalCut& FinalCut() { return m_finalCut; }
    const CLevelFinalCut& FinalCut() const { return m_finalCut; }

private:
    CLevelFinalCut m_finalCut{*this};

    // ---- Developer keys, switches, debug overlay and string check (CLevelDeveloperTools,
    //      LevelDeveloperTools.cpp) ----
public:
    CLevelDeveloperTools& DeveloperTools() { return m_developerTools; }
    const CLevelDeveloperTools& DeveloperTools() const { return m_developerTools; }

private:
    CLevelDeveloperTools m_developerTools{*this};
    // ---- Achievements and fireworks (CLevelAchievements, LevelAchievements.cpp) ----
    // The flights of collected special items to their display spots, and the fireworks. The
    // spots are GetAchievements(); the collected counts are achievementsCollected (saved).
public:
    CLevelAchievements& Achievements() { return m_achievementsPart; }
    const CLevelAchievements& Achievements() const { return m_achievementsPart; }

private:
    CLevelAchievements m_achievementsPart{*this};
    // ---- Video messages (CLevelVideoMessages, LevelVideoMessages.cpp) ----
public:
    CLevelVideoMessages& VideoMessages() { return m_videos; }
    const CLevelVideoMessages& VideoMessages() const { return m_videos; }

private:
    CLevelVideoMessages m_videos{*this};

    // ---- Falling snow (CLevelSnow, LevelSnow.cpp) ----
    // Three layers of a scrolling snow texture drawn straight through the graphics driver over
    // the whole screen, except where an active inner room's snow mask cuts a hole.
public:
    CLevelSnow& Snow() { return m_snow; }
    const CLevelSnow& Snow() const { return m_snow; }

private:
    CLevelSnow m_snow{*this};
    // ---- The dog hint: bones, the hint button's reports, the hinted object (LevelDogHint.cpp) ----
public:
    // "DOG_HINT_BONES_TO_ACTIVATE": the bones one hint costs; a value below 1 is logged and
    // taken as 1 (the counter divides by it).
    int32_t GetBonesToActivate() const;
    // Reports the bone count to the dog-hint button: the complete sets beyond the main bone, the
    // main bone's fill and whether a hint can be bought. A bone picked up passes (true, bone
    // count - 1, true, the bone, false) after counting it: the bone flies to the button, which
    // holds its display until the last bone has landed. A load, a new game and a spent hint
    // pass (false, 0, false, null, true): the button jumps to the values.
    void UpdateBoneCounter(bool celebrate, int32_t boneIndex, bool withFlight, IGameObject* bone, bool immediate);
    // A hint is due or running (the stage's hint clock has passed its hint time), or the dog
    // leads to a hint or has one.
    bool IsDogBusy() const;
    // Enough bones and the dog not busy.
    bool IsDogHintAvailable() const;
    // The player buys a hint: bones spent (unless free hints), the hint made due at once, the
    // dog stopped so that the next update sends it. Nothing while no hint is available.
    void UseDogHint();
    // The sparkle "dog-hint" of the in-game effects at that world point.
    ref_ptr<Particles::CVulkEmitterInstance> CreateDogHintEffect(const Engine::Geometry::CVector2& position);
    // The dog starts showing the object (a live object that is no unit): it sparkles until
    // ClearDogHintObject.
    void SetDogHintObject(int32_t id);
    void ClearDogHintObject();
    // The dog leads to a hinted object: the camera stays with it and edge scrolling pauses.
    bool IsInputLocked() const;
    // The tutorial's current step is a conversation (the dog-hint button waits).
    bool IsTalkStepCurrent() const;
    // Step 22 of the update: the bones in the air; the button's hold ends with the last one.
    void UpdateBoneFlights(double t, double dt);
    void DrawBoneFlights();
    const std::vector<ref_ptr<CHotelFly>>& GetBoneFlights() const { return m_boneFlights; }
    // The developer's automatic hint: the dog's hint carried out by the player's units.
    void AutoApplyDogHint();
    // Using a hint spends no bones.
    bool freeHints = false;
    // The player used the hint (the hint the update sends next was bought).
    bool dogHintRequested = false;

private:
    // Sends the dog with the hint: its follow target, the items it shows, the character.
    void SendDogWithHint(int32_t targetId, const std::vector<int32_t>& items, int32_t unitIndex, bool hasPoint,
                         const Engine::Geometry::CVector2& targetPoint, const Engine::Geometry::CVector2& cameraPoint);
    // The dog's hint target through the teleports of the route (portals from the origin room
    // on); false when no teleport lies on it and the dog was not sent.
    bool SendDogThroughTeleports(const ref_ptr<IGameObject>& object, const std::vector<CHotelPortal*>& portals,
                                 std::vector<int32_t>& items, int32_t unitIndex);
    std::vector<ref_ptr<CHotelFly>> m_boneFlights;
    // ---- end of the dog hint ----
};
