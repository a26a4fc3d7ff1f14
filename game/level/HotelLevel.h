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
#include "game/level/LevelDance.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelAchievements.h"
#include "game/level/LevelConsume.h"
#include "game/level/LevelDeveloperTools.h"
#include "game/level/LevelDogHint.h"
#include "game/level/LevelEmitters.h"
#include "game/level/LevelFinalCut.h"
#include "game/level/LevelFlights.h"
#include "game/level/LevelHelpServices.h"
#include "game/level/LevelInteractionModes.h"
#include "game/level/LevelIntro.h"
#include "game/level/LevelInventoryPanels.h"
#include "game/level/LevelMiniGames.h"
#include "game/level/LevelMusic.h"
#include "game/level/LevelNeeds.h"
#include "game/level/LevelObjectScenes.h"
#include "game/level/LevelObjectives.h"
#include "game/level/LevelPointerInput.h"
#include "game/level/LevelRoofParts.h"
#include "game/level/LevelRoomTitles.h"
#include "game/level/LevelRooms.h"
#include "game/level/LevelScreenSteps.h"
#include "game/level/LevelServices.h"
#include "game/level/LevelSnow.h"
#include "game/level/LevelStageFlow.h"
#include "game/level/LevelStations.h"
#include "game/level/LevelTutorialFlags.h"
#include "game/level/LevelVideoMessages.h"
#include "game/level/LevelUpdateConstants.h"
// The level's frame, its world pass and the rooms' depth order.
#include "game/level/LevelDrawing.h"
#include "particles/VulkFileManager.h"
#include "game/level/LevelFireplace.h"
#include "game/level/GameObject.h"
// The achievements' flights, kept by the level.
#include "game/level/HotelFly.h"
#include "game/level/HotelPlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDestPoint.h"
#include "game/level/LevelCamera.h"
#include "game/level/LevelTalk.h"
#include "game/level/LevelTraces.h"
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
    // Whether the goals dialog opens again at start: StageFlow().reopenGoalsDialog.
    // Music tracks started so far: Music().GetTrackCounter().
    // The last stage was completed and its end message shown; the final cut has begun.
    bool endReached = false;
    bool finalCutRunning = false;
    // Whether the intro is still to be shown is the intro's own (Intro().IsPending()). The
    // bones, the dog hints used and the hinted object are the dog hint's (DogHint()); the
    // collected achievements the achievements' (Achievements()); the stranger's appearances
    // the room titles' (RoomTitles()); the puzzles solved the mini-games'.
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
    // The roof parts, owned and stepped by their list (LevelRoofParts.h).
    CLevelRoofParts& RoofParts() { return m_roofParts; }
    const CLevelRoofParts& RoofParts() const { return m_roofParts; }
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

    // ---- Rooms and portals (CLevelRooms): the room table, the portals, the room graph, the
    //      lookups and path search over them and the reveals ----
    CLevelRooms& Rooms() { return m_levelRooms; }
    const CLevelRooms& Rooms() const { return m_levelRooms; }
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
    int32_t GetSpecialItemCounter() const { return m_specialItemId; }
    // The fire in the fireplace and its firewood (LevelFireplace.h).
    CLevelFireplace& Fireplace() { return m_fireplace; }
    const CLevelFireplace& Fireplace() const { return m_fireplace; }
    int32_t selectableUnitsMask = HotelObjects::kAllUnitsMask;

    // ---- The scene objects' own sub-scenes (CLevelObjectScenes, LevelObjectScenes.cpp) ----
    CLevelObjectScenes& ObjectScenes() { return m_objectScenes; }
    const CLevelObjectScenes& ObjectScenes() const { return m_objectScenes; }

private:
    CLevelObjectScenes m_objectScenes{*this};

public:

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
    // ---- The help balloon and the tips of the game screen (CLevelHelpServices,
    //      LevelHelpServices.cpp) ----
    CLevelHelpServices& Help() { return m_help; }
    const CLevelHelpServices& Help() const { return m_help; }

private:
    CLevelHelpServices m_help{*this};

public:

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
    bool dogHintOn = false;
    // The hint button's reminders are the dog hint's (DogHint()); the disco's music mix is the
    // music's (Music()).
    // The quests' follow-ups the update carries between its steps (CLevelStageFlow,
    // LevelStageFlow.cpp): the automatic quests' check, the stage's end, the object to use.
    CLevelStageFlow& StageFlow() { return m_stageFlow; }
    const CLevelStageFlow& StageFlow() const { return m_stageFlow; }
    float needDecayRates[HotelLevel::kNeedCount] = {};
    float needHintTimeShift = 1.0f;
    // An order for a unit once it has stopped working.
    void DeferOrder(HotelObjects::CHotelUnit* unit, IGameObject* target);
    // The hint sparkle of the active rooms in view (RoomTriggers.cpp).
    void ShowActiveObjectHints();
    bool HasDeferredOrder() const { return m_deferredOrder; }

    // ---- Camera (LevelCamera.h) ----
    CLevelCamera& Camera() { return *m_camera; }
    const CLevelCamera& Camera() const { return *m_camera; }

    // ---- Units' dance and balloons (CLevelDance, LevelDance.cpp) ----
    // The characters' dance scripts, read at load step 21.
    CLevelDance& Dance() { return m_dance; }
    const CLevelDance& Dance() const { return m_dance; }


private:
    CLevelDance m_dance{*this};

public:
    // ---- Queries and services (LevelQueries.cpp, LevelObjectServices.cpp) ----
    void SetUnitHintMask(int32_t mask, int32_t value);
    // Whether an active room (or a portal's active room) holds the target cell's world point.
    bool IsTargetInActiveRoom(const Engine::Geometry::CVector2& startCell,
                              const Engine::Geometry::CVector2& targetCell) const;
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
    CLevelStations m_stationsPart{*this};

public:
    // ---- Particle effects: run-time emitters, the objects' own emitters and the particle
    //      sets in the draw (CLevelEmitters, LevelEmitters.cpp, LevelObjectEmitters.cpp) ----
    CLevelEmitters& Emitters() { return m_emitters; }
    const CLevelEmitters& Emitters() const { return m_emitters; }

private:
    CLevelEmitters m_emitters{*this};

public:
    // Says once per level and operation that a step's callee is absent at run time (a level
    // without its game screen or interface, as tools and tests run it; "what" names it).
    void RefuseOnce(const char* operation, const char* what) const;
    // True the first time per level that the key (a literal) is given: a fault that a step
    // meets again and again is logged once.
    bool FirstNotice(const char* key) const;

    // ---- The flights of the characters' used items (CLevelFlights, LevelFlights.cpp) ----
    // Advanced by update step 20, drawn by draw step 16.
    CLevelFlights& Flights() { return m_flights; }
    const CLevelFlights& Flights() const { return m_flights; }

private:
    CLevelFlights m_flights{*this};

public:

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

    // ---- Objectives, goals and stage completion (CLevelObjectives, LevelObjectives.cpp) ----
    CLevelObjectives& Objectives() { return m_objectives; }
    const CLevelObjectives& Objectives() const { return m_objectives; }

private:
    CLevelObjectives m_objectives{*this};

public:
    // ---- Interaction modes: what the in-game dialogs read and ask (CLevelInteractionModes) ----
    // The dialogs' state (tip, talk, right button, dashboard under the pointer) and the
    // characters' questions with the quests that wait for their answers.
    CLevelInteractionModes& Interaction() { return m_interaction; }
    const CLevelInteractionModes& Interaction() const { return m_interaction; }
    // The game has ended: the end message of the last stage was shown.
    bool IsGameEnded() const { return endReached; }

private:
    CLevelInteractionModes m_interaction{*this};

public:
    // ---- The intro (CLevelIntro, LevelIntro.cpp) ----
    // The film that opens a new game; while it runs the level's update and draw do nothing
    // else (see LevelIntro.h).
    CLevelIntro& Intro() { return m_intro; }
    const CLevelIntro& Intro() const { return m_intro; }
    // A scene of the game screen ended: while the intro runs, its next step; otherwise each
    // object playing that scene as its sub-scene finishes it (LevelObjectScenes.cpp).
    void OnSceneFinished(int32_t sceneId);

private:
    CLevelIntro m_intro{*this};

public:
    // ---- End of the intro ----
    // ---- The services the quests and units ask (LevelQuestServices.cpp) ----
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
    CLevelRoofParts m_roofParts{*this};
    std::vector<ref_ptr<IGameObject>> m_achievements;
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_wallMasks;
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_floorSnapAreas;
    bool m_creatingWalls = false;

    // Rooms and portals.
    CLevelRooms m_levelRooms;

    // Camera.
    std::unique_ptr<CLevelCamera> m_camera;

    // Inventory, quests, tutorial.
    std::unique_ptr<CHotelInventory> m_inventory;
    std::unique_ptr<CLevelCombine> m_combine;
    std::unique_ptr<IHotelQuestManager> m_questManager;
    std::unique_ptr<IHotelTutorial> m_tutorial;

    // The fire in the fireplace (CLevelFireplace, LevelFireplace.cpp).
    CLevelFireplace m_fireplace{*this};


    // ---- The update, the camera and the services ----
    // The update's steps, each named as in LevelUpdate.cpp.
    void UpdateCameraAndInput(double dt, double t);
    void UpdateQuestClocksAndTutorial(double dt, double t);
    void UpdateActiveObjects(double dt, double t);
    void UpdateRoofPartsAndUnits(double dt, double t);
    void UpdateDeferredOrder();
    void ApplyTriggerToObjects(int32_t key, const HotelObjects::STriggerContext* context);

    IHotelGameScreen* m_gameScreen = nullptr;
    CLevelStageFlow m_stageFlow{*this};
    mutable std::vector<const char*> m_refused;
    int32_t m_triggerDepth = 0;

    // Deferred order.
    bool m_deferredOrder = false;
    Engine::weak_ptr<HotelObjects::CHotelUnit> m_deferredUnit;
    Engine::weak_ptr<IGameObject> m_deferredTarget;

    // ---- Drawing: the frame, the world pass and the rooms' depth order (CLevelDrawing,
    // LevelDrawing.cpp, WorldDrawPass.cpp, LevelDrawRooms.cpp) ----
public:
    // One frame of the level (see LevelDrawing.h).
    void Draw() { m_drawing.Draw(); }
    CLevelDrawing& Drawing() { return m_drawing; }
    const CLevelDrawing& Drawing() const { return m_drawing; }

private:
    CLevelDrawing m_drawing{*this};
    // ---- End of drawing ----

    // ---- Pointer input (CLevelPointerInput, LevelPointerInput.cpp, LevelDragDrop.cpp) ----
    // Once per step the level hands the pointer to its pointer input (update step 27): what
    // lies under it, selection, dragging a unit onto a target, the carried item's use and the
    // selected unit's order.
public:
    CLevelPointerInput& PointerInput() { return m_pointerInput; }
    const CLevelPointerInput& PointerInput() const { return m_pointerInput; }
    // The message window shows the text (the screen goes into its message mode); the drag
    // ends and the press is forgotten whether or not it can show (LevelDragDrop.cpp).
    void ShowMessageWindow(const Engine::CString& text);

private:
    CLevelPointerInput m_pointerInput{*this};
    // The keys FirstNotice has been given.
    mutable std::vector<const char*> m_noticed;
    // ---- Music, footprints, room titles and the stranger (CLevelMusic, CLevelTraces,
    //      CLevelRoomTitles) ----
public:
    CLevelMusic& Music() { return m_music; }
    const CLevelMusic& Music() const { return m_music; }
    // After a mini-game or a video message: the next track, the drag input's press forgotten,
    // the turntable's music again while it plays.
    void ResumeGameMusic();
    // The footprints the walking units leave in the snow.
    CLevelTraces& Traces() { return m_traces; }
    const CLevelTraces& Traces() const { return m_traces; }
    // The title of the room the selected unit has entered, and the stranger at a closed room.
    CLevelRoomTitles& RoomTitles() { return m_roomTitles; }
    const CLevelRoomTitles& RoomTitles() const { return m_roomTitles; }

private:
    CLevelMusic m_music{*this};
    CLevelTraces m_traces{*this};
    CLevelRoomTitles m_roomTitles{*this};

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
    // spots are GetAchievements(); the collected counts are its achievementsCollected (saved).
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
    // ---- The dog hint: bones, the hint button's reports, the hinted object (CLevelDogHint,
    //      LevelDogHint.cpp) ----
public:
    CLevelDogHint& DogHint() { return m_dogHint; }
    const CLevelDogHint& DogHint() const { return m_dogHint; }

private:
    CLevelDogHint m_dogHint{*this};
    // ---- end of the dog hint ----
};
