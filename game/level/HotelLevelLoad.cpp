// The level's load: the steps that turn a freshly constructed level into a world, strictly
// in this order.
//
//   1  footprint ring (256 records)          15  unit start points S, A, C
//   3  the scene file "place/level01.place"  16  first camera position
//   4  the boundary layers                   17  need times
//   5  world and grid geometry               18  the three units with their start delays
//   6  navigation grid                       19  the walk-target marker
//   7  the generator seeded                  20  the dog's offset
//   8  sprite files                          21  the characters' dance steps
//   9  object layers                         22  unit 50002 selected
//  10  wall masks                            23  quests
//  11  rooms and portals                     25  firewood burn time
//  12  blocks of every object                26  tutorial
//  13  roof parts                            27  achievements sorted and logged
//  14  typed object lists                    28  fireplace ambience
//
//   2  the end scroller ("xml/scroller.xml"), made once the resource set is known
//  24  the checks of the item texts and of the quest-failure texts (the check of the
//      inventory sprites joins them later)
#include <cmath>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::Geometry::CVector2;
using HotelObjects::IGameObject;

namespace {

// The layers the level draws when the scene file has them; an absent one is drawn as empty.
constexpr const char* kOptionalLayers[] = {kBackVisibleLayer, kEdgeLayer, kLightsLayer, kSplinesLayer, kStrangerLayer};

} // namespace

bool CHotelLevel::Load()
{
    // 1. Footprint ring.
    m_traces.AllocateRing(size_t(kFootprintCapacity));

    // 3. Scene file.
    if (!m_resources.GetResourceSet() || !m_partManager)
        throw Engine::CException("CHotelLevel::Load() : FAILED : The level has no %s",
                                 m_partManager ? "resource set" : "part manager");
    // 2. End scroller (it needs the resource set checked above).
    m_finalCut.CreateScroller();
    m_resources.LoadSceneFile();
    m_roomTitles.ForgetStrangerSpot();

    // 4. Boundary layers.
    if (!m_resources.FindSceneLayer(kPreObjectsLayer) || !m_resources.FindSceneLayer(kPostObjectsLayer))
        throw Engine::CException("%s", kMarkersNotFound);
    for (const char* optional : kOptionalLayers)
        if (!m_resources.FindSceneLayer(optional))
            CLog::Get().WriteLine("CHotelLevel::Load() : The scene file has no layer '%s': it is drawn as empty",
                                  optional);

    // 5. World and grid geometry.
    m_resources.SetWorldSize(kWorldWidth, kWorldHeight);
    m_navigation.LayOutGrid();

    // 6. Navigation grid (the block mask takes the blocks of the objects in step 12).
    m_navigation.BuildNavigationGrid();

    // 7. The level's generator.
    m_random.Seed(Engine::CRandom::Global().Next());

    // 8. Sprite files.
    m_resources.LoadSpriteFiles();

    // 9. Object layers. Objects made before the active ones are never updated per step.
    for (const char* layer : {kWallsLayer, kObjectsLayer, kScrollObjectsLayer, kPOILayer, kAmbientSoundsLayer,
                              kAchievAnimLayer}) {
        CPlaceFileLayer* found = m_resources.FindSceneLayer(layer);
        if (!found)
            CLog::Get().WriteLine("CHotelLevel::Load() : The scene file has no layer '%s': it holds no objects",
                                  layer);
        m_levelObjects.CreateLayerObjects(found, std::strcmp(layer, kAchievAnimLayer) == 0,
                                          std::strcmp(layer, kWallsLayer) == 0);
    }
    m_levelObjects.MarkFirstActiveObject();
    for (const char* layer : {kObjectsActiveLayer, kTutorialLayer}) {
        CPlaceFileLayer* found = m_resources.FindSceneLayer(layer);
        if (!found)
            CLog::Get().WriteLine("CHotelLevel::Load() : The scene file has no layer '%s': it holds no objects",
                                  layer);
        m_levelObjects.CreateLayerObjects(found, false, false);
    }

    // 10.-14. Wall masks, rooms and portals, blocks, roof parts, typed lists.
    m_navigation.LoadWallMasks(m_resources.FindSceneLayer(kWallMasksLayer));
    LoadRoomsAndPortals(m_resources.FindSceneLayer(kRoomsLayer), m_resources.FindSceneLayer(kRoomSnowMasksLayer));
    m_levelObjects.InitObjects();
    m_roofParts.Load(m_resources.FindSceneLayer(kRoofPartsLayer));
    m_levelObjects.LinkTeleportRooms();
    m_levelObjects.CollectPointsOfInterest();
    m_levelObjects.CollectScrollObjects();
    m_levelObjects.CollectAmbientSounds();
    m_levelObjects.CollectStations();
    m_levelObjects.LinkChildObjects();

    // 15. Start points, each pair Y first.
    CVector2 start, active, screen;
    start.y = float(m_resources.GetIntSetting(kUnitStartPosY));
    start.x = float(m_resources.GetIntSetting(kUnitStartPosX));
    active.y = float(m_resources.GetIntSetting(kActiveUnitStartPosY));
    active.x = float(m_resources.GetIntSetting(kActiveUnitStartPosX));
    screen.y = float(m_resources.GetIntSetting(kScreenToActiveUnitStartPosY));
    screen.x = float(m_resources.GetIntSetting(kScreenToActiveUnitStartPosX));

    // 16. First camera position: the active start point at the screen point, in the part of
    // the screen the dashboard leaves.
    int32_t width = 0, height = 0, dialogWidth = 0, dialogHeight = 0;
    m_resources.GetScreenSize(width, height);
    if (m_gameInterface)
        m_gameInterface->GetMainDialogSize(dialogWidth, dialogHeight);
    else
        CLog::Get().WriteLine("CHotelLevel::Load() : No in-game interface: the first camera position leaves the "
                              "dashboard no room");
    m_camera->SetCameraPosition({active.x - screen.x - float(width - dialogWidth) * 0.5f,
                                 active.y - screen.y - float(height - dialogHeight) * 0.5f});

    // 17.-20. Need times, the three units, the walk-target marker and the dog's offset.
    m_unitsPart.Load(start);

    // 21. The characters' dance steps.
    m_dance.Load();

    // 22. The second character is selected.
    m_unitsPart.SelectUnitById(kStartSelectedUnitId);

    // 23. Quests.
    if (IHotelStoryMaker* story = GetStoryMaker())
        m_questManager = story->CreateQuests(*this);
    else
        CLog::Get().WriteLine("CHotelLevel::Load() : No story maker is installed: the level has no quests");

    // 24. Checks that only log.
    m_developerTools.CheckStrings();
    m_diagnostics.CheckQuestFails();

    // 25.-26. Firewood, tutorial.
    m_fireplace.ReadBurnTime();
    if (IHotelStoryMaker* story = GetStoryMaker())
        m_tutorial = story->CreateTutorial(*this, m_resources.FindSceneLayer(kTutorialLayer));
    else
        CLog::Get().WriteLine("CHotelLevel::Load() : No story maker is installed: the level has no tutorial");

    // 27.-28. Achievements, fireplace.
    m_levelObjects.SortAchievements();
    m_fireplace.ReadAmbience();
    return true;
}

