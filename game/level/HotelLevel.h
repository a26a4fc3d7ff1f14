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
#include "game/level/LevelDiagnostics.h"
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
#include "game/level/LevelNavigation.h"
#include "game/level/LevelNeeds.h"
#include "game/level/LevelObjectScenes.h"
#include "game/level/LevelObjects.h"
#include "game/level/LevelObjectives.h"
#include "game/level/LevelPointerInput.h"
#include "game/level/LevelResources.h"
#include "game/level/LevelRoofParts.h"
#include "game/level/LevelRoomTitles.h"
#include "game/level/LevelRooms.h"
#include "game/level/LevelScreenSteps.h"
#include "game/level/LevelServices.h"
#include "game/level/LevelSnow.h"
#include "game/level/LevelSounds.h"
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
#include "game/level/LevelUnits.h"
#include "game/level/SceneObjects.h"

class CHotelPartManager;
class CHotelInventory;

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
    // The resource set, the scene file and its layers, the sprite files, the world's size and
    // the named settings (CLevelResources).
    CLevelResources& Resources() { return m_resources; }
    const CLevelResources& Resources() const { return m_resources; }
    // The in-game interface of the level's game screen (not owned; null when there is none).
    void SetGameInterface(IHotelGameInterface* gameInterface) { m_gameInterface = gameInterface; }
    IHotelGameInterface* GetGameInterface() const { return m_gameInterface; }
    Engine::CRandom& GetRandom() { return m_random; }
    double GetCurrentTime() const { return m_currentTime; }
    void SetCurrentTime(double time) { m_currentTime = time; }


    // ---- Navigation (CLevelNavigation): the grid and its cells, the block masks, the wall
    //      masks, the path finder and the units' path requests ----
    CLevelNavigation& Navigation() { return m_navigation; }
    const CLevelNavigation& Navigation() const { return m_navigation; }

    // ---- Objects: the registry, its lists and the operations on objects (CLevelObjects,
    //      LevelObjects.cpp) ----
    CLevelObjects& Objects() { return m_levelObjects; }
    const CLevelObjects& Objects() const { return m_levelObjects; }
    // The roof parts, owned and stepped by their list (LevelRoofParts.h).
    CLevelRoofParts& RoofParts() { return m_roofParts; }

    // ---- World building from the scene layers ----
    void LoadRoomsAndPortals(CPlaceFileLayer* rooms, CPlaceFileLayer* snowMasks);

    // ---- Units (CLevelUnits, LevelUnits.cpp): the three units, the selection, their orders ----
    CLevelUnits& Units() { return m_unitsPart; }
    const CLevelUnits& Units() const { return m_unitsPart; }

    // ---- Rooms and portals (CLevelRooms): the room table, the portals, the room graph, the
    //      lookups and path search over them and the reveals ----
    CLevelRooms& Rooms() { return m_levelRooms; }
    const CLevelRooms& Rooms() const { return m_levelRooms; }
    // ---- Load-time dumps and checks, the objects' dump and the notes said once
    //      (CLevelDiagnostics, LevelDiagnostics.cpp): log lines only ----
    const CLevelDiagnostics& Diagnostics() const { return m_diagnostics; }

    // ---- What the level keeps for the other parts of the game ----
    CHotelInventory* GetInventory() const { return m_inventory.get(); }
    // Combining items in the combine dialog (LevelCombine.h).
    CLevelCombine& Combine() { return *m_combine; }
    IHotelQuestManager* GetQuestManager() const { return m_questManager.get(); }
    IHotelTutorial* GetTutorial() const { return m_tutorial.get(); }
    // The fire in the fireplace and its firewood (LevelFireplace.h).
    CLevelFireplace& Fireplace() { return m_fireplace; }

    // ---- The scene objects' own sub-scenes (CLevelObjectScenes, LevelObjectScenes.cpp) ----
    CLevelObjectScenes& ObjectScenes() { return m_objectScenes; }

private:
    CLevelObjectScenes m_objectScenes{*this};

public:

    // ---- What the tutorial's steps ask of the level (LevelTutorialSteps.cpp) ----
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
    // The tutorial's saved switch of the pointer input (the dog's hint's is the dog hint's).
    void SetInputEnabled(bool enable) { inputEnabled = enable; }
    // ---- The help balloon and the tips of the game screen (CLevelHelpServices,
    //      LevelHelpServices.cpp) ----
    CLevelHelpServices& Help() { return m_help; }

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
    // ---- What the game screen asks of the level around its steps and its layout
    //      (CLevelScreenSteps, LevelScreenSteps.cpp) ----
    CLevelScreenSteps& ScreenSteps() { return m_screenSteps; }

private:
    CLevelScreenSteps m_screenSteps{*this};

public:
    // Written by the game screen before each update (SetInputAllowed).
    bool inputAllowed = true;
    void SetInputAllowed(bool allowed) { inputAllowed = allowed; }
    // Pointer input is accepted at all (saved).
    bool inputEnabled = false;
    // The hint button's reminders are the dog hint's (DogHint()); the disco's music mix is the
    // music's (Music()).
    // The quests' follow-ups the update carries between its steps (CLevelStageFlow,
    // LevelStageFlow.cpp): the automatic quests' check, the stage's end, the object to use.
    CLevelStageFlow& StageFlow() { return m_stageFlow; }
    const CLevelStageFlow& StageFlow() const { return m_stageFlow; }
    // The hint sparkle of the active rooms in view (RoomTriggers.cpp).
    void ShowActiveObjectHints();

    // ---- Camera (LevelCamera.h) ----
    CLevelCamera& Camera() { return *m_camera; }
    const CLevelCamera& Camera() const { return *m_camera; }

    // ---- Units' dance and balloons (CLevelDance, LevelDance.cpp) ----
    // The characters' dance scripts, read at load step 21.
    CLevelDance& Dance() { return m_dance; }


private:
    CLevelDance m_dance{*this};

public:
    // ---- Queries and services (LevelQueries.cpp, LevelObjectServices.cpp) ----
    // The game part runs a loading pass without progress after its next update, in which the
    // textures follow their needed flags.
    void RequestLoadingPass();
    // ---- Sound effects, the ambient sounds' step, the quests' sound (CLevelSounds,
    //      LevelSounds.cpp) ----
    CLevelSounds& Sounds() { return m_sounds; }

private:
    CLevelSounds m_sounds{*this};

public:
    // Runs the tutorial's step unless it is through; done receives the step's done byte.
    void UpdateTutorial(bool& done, double t, double dt);
    void UpdateScrollLimits();
    // The message the game screen may start now (-1: none may): a replay at once; otherwise not
    // while a conversation of the tutorial runs, then in the final cut at once, and in play
    // once nothing flies into the inventory.
    int32_t GetPendingVideoId() const;
    // A quest or an item asks for the video message of that id; the game screen plays it once
    // nothing flies into the inventory any more.
    // Leaving the combine mode (the game screen's, the units'): see CLevelCombine.

    // ---- Used and consumed objects (CLevelConsume, LevelConsume.cpp) ----
    CLevelConsume& Consume() { return m_consume; }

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

private:
    CLevelMiniGames m_miniGames{*this};

public:
    // Fires a trigger key to the objects, rooms and roof parts that wait for it.
    void ApplyTriggerKey(int32_t key, bool questListsUpdated, const HotelObjects::STriggerContext* context);

    // ---- Need activation and the last accepted use (CLevelNeeds, LevelNeeds.cpp) ----
    CLevelNeeds& Needs() { return m_needs; }

    // ---- Charge stations and the drag counter (CLevelStations, LevelStations.cpp) ----
    CLevelStations& Stations() { return m_stationsPart; }

private:
    CLevelNeeds m_needs{*this};
    CLevelStations m_stationsPart{*this};

public:
    // ---- Particle effects: run-time emitters, the objects' own emitters and the particle
    //      sets in the draw (CLevelEmitters, LevelEmitters.cpp, LevelObjectEmitters.cpp) ----
    CLevelEmitters& Emitters() { return m_emitters; }

private:
    CLevelEmitters m_emitters{*this};

public:

    // ---- The flights of the characters' used items (CLevelFlights, LevelFlights.cpp) ----
    // Advanced by update step 20, drawn by draw step 16.
    CLevelFlights& Flights() { return m_flights; }

private:
    CLevelFlights m_flights{*this};

public:
    // ---- The talk between two units (LevelTalk.h) ----
    CLevelTalk& Talk() { return *m_talk; }

private:
    std::unique_ptr<CLevelTalk> m_talk;

public:
    // ---- End of the talk between two units ----

    // ---- Objectives, goals and stage completion (CLevelObjectives, LevelObjectives.cpp) ----
    CLevelObjectives& Objectives() { return m_objectives; }

private:
    CLevelObjectives m_objectives{*this};

public:
    // ---- Interaction modes: what the in-game dialogs read and ask (CLevelInteractionModes) ----
    // The dialogs' state (tip, talk, right button, dashboard under the pointer) and the
    // characters' questions with the quests that wait for their answers.
    CLevelInteractionModes& Interaction() { return m_interaction; }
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

    // Owner, resources and scene.
    CHotelPartManager* m_partManager;
    CLevelResources m_resources;
    IHotelGameInterface* m_gameInterface = nullptr;
    Engine::CRandom m_random;
    double m_currentTime = 0.0;

    // The grid, the masks and the path finder. The path finder outlives the units (their movers
    // withdraw their requests from it).
    CLevelNavigation m_navigation{*this};

    // Units (after the path finder: their movers withdraw their requests from it).
    CLevelUnits m_unitsPart{*this};

    // Objects.
    CLevelObjects m_levelObjects{*this};
    CLevelRoofParts m_roofParts{*this};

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

    IHotelGameScreen* m_gameScreen = nullptr;
    CLevelDiagnostics m_diagnostics{*this};
    CLevelStageFlow m_stageFlow{*this};
    int32_t m_triggerDepth = 0;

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
    // The message window shows the text (the screen goes into its message mode); the drag
    // ends and the press is forgotten whether or not it can show (LevelDragDrop.cpp).
    void ShowMessageWindow(const Engine::CString& text);

private:
    CLevelPointerInput m_pointerInput{*this};
    // ---- Music, footprints, room titles and the stranger (CLevelMusic, CLevelTraces,
    //      CLevelRoomTitles) ----
public:
    CLevelMusic& Music() { return m_music; }
    // After a mini-game or a video message: the next track, the drag input's press forgotten,
    // the turntable's music again while it plays.
    void ResumeGameMusic();
    // The footprints the walking units leave in the snow.
    CLevelTraces& Traces() { return m_traces; }
    // The title of the room the selected unit has entered, and the stranger at a closed room.
    CLevelRoomTitles& RoomTitles() { return m_roomTitles; }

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

private:
    CLevelFinalCut m_finalCut{*this};

    // ---- Developer keys, switches, debug overlay and string check (CLevelDeveloperTools,
    //      LevelDeveloperTools.cpp) ----
public:
    CLevelDeveloperTools& DeveloperTools() { return m_developerTools; }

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

private:
    CLevelVideoMessages m_videos{*this};

    // ---- Falling snow (CLevelSnow, LevelSnow.cpp) ----
    // Three layers of a scrolling snow texture drawn straight through the graphics driver over
    // the whole screen, except where an active inner room's snow mask cuts a hole.
public:
    CLevelSnow& Snow() { return m_snow; }

private:
    CLevelSnow m_snow{*this};
    // ---- The dog hint: bones, the hint button's reports, the hinted object (CLevelDogHint,
    //      LevelDogHint.cpp) ----
public:
    CLevelDogHint& DogHint() { return m_dogHint; }

private:
    CLevelDogHint m_dogHint{*this};
    // ---- end of the dog hint ----
};
