// The level's load on the demo hotel and on small generated levels: every object made by its
// class name, rooms, portals and typed lists, the units with their start delays, the order of
// the load's steps (recorded through the story maker, the in-game interface and a recording
// scene-object class), the first camera position, the inventory's fly points, the ids of
// world objects and the survey line of the unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TutorialWorld.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using namespace DemoGame::HotelIds;

// The events of one load, in order.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// A scene object that records, in Init, the layer it comes from, and in PostCreate how many
// rooms the level has by then.
class CRecordingObject : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CRecordingObject, CGamePlaceObject)

public:
    void Init(CHotelLevel* owner, CPlaceFileObject* placeObject) override
    {
        CGamePlaceObject::Init(owner, placeObject);
        Events().push_back("init " + std::string(placeObject->GetObject()->GetTopLayer()->GetName().c_str()));
    }
    void PostCreate(CHotelLevel* owner) override
    {
        CGamePlaceObject::PostCreate(owner);
        Events().push_back("blocks after " + std::to_string(owner->Rooms().GetRooms().size()) + " rooms");
    }
};

void RegisterRecordingObject()
{
    static const bool done = [] {
        using R = Engine::Reflection::CClassRegistration<CRecordingObject>;
        R::DefineType(Engine::CString("LevelTest::CRecordingObject"));
        R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(
            Engine::GetClassDesc<CGamePlaceObject>()));
        R::AddDefaultConstructor();
        return true;
    }();
    (void)done;
}

class CRecordingQuests : public CQuestRecorder
{
public:
    void GetQuestFailInfo(std::vector<SQuestFailInfo>& /*quests*/) const override {}
};

class CRecordingTutorial : public CTutorialRecorder
{
public:
    void OnUnitSelected(int32_t unitId) override { Events().push_back("tutorial selected " + std::to_string(unitId)); }
};

// Records what the level has when it asks for its quests and tutorial.
class CRecordingStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) override
    {
        const ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
        Events().push_back("quests with " + std::to_string(level.Units().GetUnits().size()) + " units, selected " +
                           std::to_string(selected ? selected->id : 0));
        return std::make_unique<CRecordingQuests>();
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& level,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* layer) override
    {
        Events().push_back("tutorial from " + std::string(layer ? layer->GetName().c_str() : "nothing") +
                           ", firewood " + std::to_string(int(level.Fireplace().GetBurnTime())));
        return std::make_unique<CRecordingTutorial>();
    }
};

class CRecordingInterface : public CInterfaceRecorder
{
public:
    void GetMainDialogSize(int32_t& width, int32_t& height) override
    {
        Events().push_back("dashboard size with " + std::to_string(m_level->Units().GetUnits().size()) + " units");
        width = 200;
        height = 100;
    }
    CHotelLevel* m_level = nullptr;
};

class LevelLoad : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Events().clear();
    }
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CLevelFixture::TearDown();
    }

    template <class T>
    T* Object(int32_t id)
    {
        return Engine::DynamicCast<T>(m_level->Objects().GetObjectById(id).Get());
    }
    std::vector<int32_t> Ids(const std::vector<ref_ptr<IGameObject>>& objects)
    {
        std::vector<int32_t> ids;
        for (const auto& object : objects)
            ids.push_back(object->id);
        return ids;
    }
};

TEST_F(LevelLoad, TheDemoHotelLoadsWithItsObjectsRoomsPortalsAndLists)
{
    Start();
    CHotelLevel& level = MakeLevel();
    ASSERT_TRUE(level.Load());

    // World and grid.
    EXPECT_EQ(level.Resources().GetWorldWidth(), 5600);
    EXPECT_EQ(level.Resources().GetWorldHeight(), 4000);
    EXPECT_EQ(level.Resources().GetWorldRect(), (Engine::Geometry::CRect{0, 0, 5600, 4000}));
    EXPECT_EQ(level.Navigation().GetGridOrigin().x, -16.0f);
    EXPECT_EQ(level.Navigation().GetGridOrigin().y, -2792.0f);
    EXPECT_EQ(level.Navigation().GetGridWidth(), 426);
    EXPECT_EQ(level.Navigation().GetGridHeight(), 425);

    // Objects by their class names.
    EXPECT_TRUE(Object<CHotelBaseDoor>(kKitchenDoor));
    EXPECT_TRUE(Object<CHotelSlideDoor>(kLibraryDoor));
    EXPECT_TRUE(Object<CHotelTeleport>(kLift));
    EXPECT_TRUE(Object<CInventoryItem>(kKey));
    EXPECT_TRUE(Object<CGameActivePlaceObject>(kReception));
    EXPECT_TRUE(Object<CHotelSimpleObject>(kBookshelf));
    EXPECT_TRUE(Object<CHotelRefregiratorStation>(kFridge));
    EXPECT_TRUE(Object<CHotelScrollObject>(kHotelView));
    EXPECT_TRUE(Object<CHotelTutorialPoint>(kTutorialSpot));
    EXPECT_TRUE(Object<CHotelSlideDoorRestaurant>(kKitchenDoor));
    EXPECT_TRUE(Object<CHotelTVSofa>(kTVSofa));
    EXPECT_TRUE(Object<CGameActivePlaceObject>(kTV));
    EXPECT_TRUE(Object<CGameActivePlaceObject>(kTVSwitch));
    EXPECT_TRUE(Object<CHotelActorObject>(kReceptionist));
    EXPECT_TRUE(Object<CHotelInactiveTeleport>(kBrokenBooth));
    EXPECT_TRUE(Object<CGameActivePlaceObject>(kTurntableDeck));
    EXPECT_FALSE(Object<CHotelStation>(kKey)) << "an item is no station";
    // The hotel's first two special items took the first special ids, in layer order.
    ASSERT_TRUE(Object<CSpecialItem>(20001));
    EXPECT_EQ(Object<CSpecialItem>(20001)->GetName(), "bone-rug");
    EXPECT_EQ(Object<CSpecialItem>(20002)->specialType, 1);
    // Ten more lie in the lobby: moths, a lamp shade, logs, a ladybug, a dragonfly, a fish, a
    // candle and a lantern.
    EXPECT_EQ(level.Objects().GetSpecialItemCounter(), 20012);
    // Objects without a class are plain scene objects, never updated per step.
    const auto& objects = level.Objects().GetObjects();
    auto sofa = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o->GetName() == "sofa"; });
    ASSERT_NE(sofa, objects.end());
    EXPECT_EQ((*sofa)->GetClassDescriptor(), Engine::GetClassDesc<CGamePlaceObject>());
    for (const auto& weak : level.Objects().GetUpdateList())
        EXPECT_NE(weak.Get(), sofa->Get());
    // Only the layers from "ObjectsActive" on are updated per step.
    const int32_t firstActive = level.Objects().GetFirstActiveObject();
    ASSERT_GT(firstActive, 0);
    EXPECT_EQ(objects[size_t(firstActive)]->GetName(), "kitchen-door");

    // Rooms, sorted by depth: the library (highest on the screen) first.
    // (The story's rooms lie among them; StoryWorldTest.cpp looks at those.)
    std::vector<int32_t> rooms;
    for (const auto& room : level.Rooms().GetRooms())
        if (room->id == kLibrary || room->id == kLobby || room->id == kCorridor || room->id == kKitchen ||
            room->id == kLoft)
            rooms.push_back(room->id);
    EXPECT_EQ(rooms, (std::vector<int32_t>{kLibrary, kLobby, kCorridor, kKitchen, kLoft}));
    EXPECT_EQ(level.Rooms().GetRooms().size(), 5u + DemoGame::StoryRooms().size());
    for (size_t i = 0; i < level.Rooms().GetRooms().size(); ++i)
        EXPECT_EQ(level.Rooms().GetRooms()[i]->index, int32_t(i));
    EXPECT_TRUE(level.Rooms().FindRoom(kLobby)->active);
    EXPECT_FALSE(level.Rooms().FindRoom(kKitchen)->active);
    EXPECT_EQ(level.Rooms().FindRoom(kKitchen)->trigger, kKitchenKey);
    EXPECT_TRUE(level.Rooms().FindRoom(kLibrary)->innerRoom);
    EXPECT_TRUE(level.Rooms().FindRoom(kLobby)->hasSnowMask);

    // Portals join the rooms they reach into, with their doors and the lift.
    ASSERT_EQ(level.Rooms().GetPortals().size(), 4u + DemoGame::StoryLinks().size());
    struct
    {
        int32_t a, b, door, teleport;
    } expected[] = {{kLobby, kCorridor, 0, 0}, {kCorridor, kKitchen, kKitchenDoor, 0},
                    {kLibrary, kLobby, kLibraryDoor, 0}, {kCorridor, kLoft, kLoftHatch, kLift}};
    for (size_t i = 0; i < 4; ++i) {
        const CHotelPortal& portal = *level.Rooms().GetPortals()[i];
        ASSERT_TRUE(portal.GetRoomA() && portal.GetRoomB()) << i;
        EXPECT_EQ(portal.GetRoomA()->id, expected[i].a) << i;
        EXPECT_EQ(portal.GetRoomB()->id, expected[i].b) << i;
        EXPECT_EQ(portal.GetDoor() ? portal.GetDoor()->id : 0, expected[i].door) << i;
        EXPECT_EQ(portal.GetTeleport() ? portal.GetTeleport()->id : 0, expected[i].teleport) << i;
        EXPECT_TRUE(portal.HasLine());
    }
    // The room graph: each portal both ways.
    const CHotelRoom& corridor = *level.Rooms().FindRoom(kCorridor);
    std::vector<int32_t> neighbours;
    for (const auto& link : level.Rooms().GetRoomGraph()[size_t(corridor.index)])
        neighbours.push_back(level.Rooms().GetRooms()[size_t(link.room)]->id);
    EXPECT_EQ(neighbours, (std::vector<int32_t>{kLobby, kKitchen, kLoft}));
    // Doors join the rooms of the portals they stand in.
    auto hasDoor = [&](int32_t room, int32_t door) {
        const auto& doors = level.Rooms().FindRoom(room)->GetDoors();
        return std::any_of(doors.begin(), doors.end(), [door](const auto& d) { return d->id == door; });
    };
    EXPECT_TRUE(hasDoor(kCorridor, kKitchenDoor));
    EXPECT_TRUE(hasDoor(kKitchen, kKitchenDoor));
    EXPECT_TRUE(hasDoor(kLobby, kLibraryDoor));
    EXPECT_FALSE(hasDoor(kLobby, kKitchenDoor));
    // Floors and walls by their "Floor" and "RoomID".
    EXPECT_EQ(level.Rooms().FindRoom(kLobby)->GetFloorWalls().size(), 1u);
    EXPECT_EQ(level.Rooms().FindRoom(kLobby)->GetWalls().size(), 2u);
    EXPECT_EQ(level.Rooms().FindRoom(kKitchen)->GetWalls().size(), 1u);
    EXPECT_EQ(Object<CGamePlaceObject>(kReception)->room, level.Rooms().FindRoom(kLobby));
    EXPECT_EQ(Object<CInventoryItem>(kKey)->room, level.Rooms().FindRoom(kKitchen));
    EXPECT_GT(level.Rooms().FindRoom(kLobby)->GetBounds().right, level.Rooms().FindRoom(kLobby)->GetBounds().left);

    // Typed lists, in id order.
    EXPECT_EQ(Ids(level.Objects().GetPointsOfInterest()),
              (std::vector<int32_t>{kFirstPOI, kFirstPOI + 1, kFirstPOI + 2, kFirstPOI + 3}));
    EXPECT_EQ(Ids(level.Objects().GetScrollObjects()), (std::vector<int32_t>{kHotelView}));
    // The tutorial's snack table (2218) is the first; the kitchen's snack station, where the
    // crisps send a full guest, the last.
    EXPECT_EQ(Ids(level.Objects().GetStations()),
              (std::vector<int32_t>{DemoGame::TutorialIds::kSnackTable, kTurntable, kArmchair, kFridge, kSnackStation}));
    EXPECT_EQ(Ids(level.Objects().GetAmbientSounds()),
              (std::vector<int32_t>{kFirstAmbientSound, kFirstAmbientSound + 1, kFirstAmbientSound + 2}));
    // The two winds share one voice: the first leads, the second follows it.
    auto* wind = Object<CHotelAmbientSound>(kFirstAmbientSound);
    auto* wind2 = Object<CHotelAmbientSound>(kFirstAmbientSound + 1);
    auto* clock = Object<CHotelAmbientSound>(kFirstAmbientSound + 2);
    EXPECT_TRUE(wind->sound.head);
    EXPECT_EQ(wind->sound.next, &wind2->sound);
    EXPECT_FALSE(wind2->sound.head);
    EXPECT_TRUE(clock->sound.head);
    EXPECT_FLOAT_EQ(wind->sound.volume, 0.8f);
    EXPECT_EQ(wind->sound.radius, 700.0f);
    // The lift's two ends, in the corridor and the loft.
    EXPECT_EQ(Object<CHotelTeleport>(kLift)->endRoom[0], kCorridor);
    EXPECT_EQ(Object<CHotelTeleport>(kLift)->endRoom[1], kLoft);
    EXPECT_EQ(Object<CHotelTeleport>(kLift)->GetQuestion(0), "Take the service lift up to the loft?");
    EXPECT_EQ(level.RoofParts().GetParts().size(), 1u);
    // A mask per back wall: the hotel's seven and the story's rooms' own.
    size_t storyWalls = 0;
    for (const DemoGame::SStoryRoom& room : DemoGame::StoryRooms())
        storyWalls += size_t(room.leftWall) + size_t(room.rightWall);
    EXPECT_EQ(level.Navigation().GetWallMasks().size(), 7u + storyWalls);

    // Units, the marker, the selection.
    ASSERT_EQ(level.Units().GetUnits().size(), 3u);
    EXPECT_TRUE(level.Units().GetDog()->isDog);
    EXPECT_EQ(level.Units().GetSelectedUnit()->id, 50002);
    EXPECT_TRUE(level.Units().GetDestinationPoint());
    EXPECT_EQ(level.Units().GetDogOffset(), 12);
    EXPECT_EQ(level.Units().GetNeedChargeTimes()[1], 10.0f);
    EXPECT_EQ(level.Units().GetNeedUseTimes()[2], 15.0f);

    // The achievements in their natural order, logged with their pictures.
    std::vector<std::string> names;
    for (const auto& spot : level.Objects().GetAchievements()) {
        names.push_back(spot->GetName().c_str());
        EXPECT_FALSE(spot->IsVisible()) << "display spots start hidden";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"bone-1", "butterfly-1", "butterfly-2", "butterfly-3", "butterfly-4",
                                               "butterfly-5", "butterfly-10", "butterfly-11", "fish-1", "lamp-1",
                                               "lamp-2", "lamp-3", "lamp-4", "logs-1", "logs-2"}));
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("butterfly-10 butterfly"), std::string::npos);
    EXPECT_NE(log.find("Special Item : BONE (ID = 0),  Count : 1"), std::string::npos);
    EXPECT_NE(log.find("Special Item : BUTTERFLY_1 (ID = 1),  Count : 1"), std::string::npos);
    EXPECT_NE(log.find("No story maker is installed: the level has no quests"), std::string::npos);
}

TEST_F(LevelLoad, TheStepsRunInTheirOrder)
{
    RegisterRecordingObject();
    Start();
    CRecordingStory story;
    InstallStoryMaker(&story);
    // Every object layer holds one recording object; the file lists them in another order
    // than the load reads them.
    CLevelBuilder builder(false);
    builder.Layer("PreObjectsLayer");
    const char* layers[] = {"Tutorial", "ObjectsActive", "AchievAnim", "AmbientSounds",
                            "POI",      "ScrollObjects", "Objects",    "Walls"};
    for (const char* layer : layers)
        builder.Object(layer, std::string("in-") + layer, "LevelTest::CRecordingObject", 0, 100, 100, 10, 10);
    builder.Room("room", 1, {10, 10, 20, 20}, true);
    builder.Layer("PostObjectsLayer");
    WriteOverride("place/level01.place", builder.Bytes());
    CHotelLevel& level = MakeLevel();
    CRecordingInterface gameInterface;
    gameInterface.m_level = &level;
    level.SetGameInterface(&gameInterface);
    level.Load();

    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "init Walls", "init Objects", "init ScrollObjects", "init POI", "init AmbientSounds",
                            "init AchievAnim", "init ObjectsActive", "init Tutorial",
                            // The blocks once the rooms exist; achievements are no level objects.
                            "blocks after 1 rooms", "blocks after 1 rooms", "blocks after 1 rooms",
                            "blocks after 1 rooms", "blocks after 1 rooms", "blocks after 1 rooms",
                            "blocks after 1 rooms", "dashboard size with 0 units", "quests with 3 units, selected 50002",
                            "tutorial from Tutorial, firewood 60"}));
    EXPECT_EQ(level.Objects().GetFirstActiveObject(), 5)
            << "five objects before the active layers (the display spot is apart)";
    EXPECT_EQ(level.Objects().GetAchievements().size(), 1u);
    EXPECT_TRUE(level.GetQuestManager());
    ASSERT_TRUE(level.GetTutorial());
    // With a tutorial, a selection is told to it.
    Events().clear();
    EXPECT_TRUE(level.Units().SelectUnitById(50001));
    EXPECT_FALSE(level.Units().SelectUnitById(50001)) << "already selected";
    EXPECT_EQ(Events(), (std::vector<std::string>{"tutorial selected 50001"}));
    EXPECT_EQ(level.Units().FindUnit(50002)->selected, 0);
    EXPECT_EQ(level.Units().FindUnit(50001)->selected, 1);
}

TEST_F(LevelLoad, EqualStartPausesGiveExactDelaysWithoutDrawing)
{
    OverrideValues({{"UNIT_START_PAUSE_MIN", "0.75"}, {"UNIT_START_PAUSE_MAX", "0.75"}, {"UNIT_START_POS_X", "0"},
                    {"UNIT_START_POS_Y", "0"}});
    Start();
    CLevelBuilder builder(false);
    AddBoundaries(builder);
    WriteOverride("place/level01.place", builder.Bytes());
    MakeResources();
    Engine::CRandom::Global().Seed(99);
    // The level's generator is seeded once when it is made and once in the load.
    Engine::CRandom draws(99);
    draws.Next();
    Engine::CRandom expected(draws.Next());
    CHotelLevel& level = ConstructLevel();
    level.Load();

    const float delays[] = {0.75f, 1.5f, 2.25f};
    for (int32_t i = 0; i < 3; ++i) {
        const ref_ptr<CHotelUnit> unit = level.Units().FindUnit(50001 + i);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->startDelay, delays[i]);
        // S = (0, 0) is the cell ((0 - -16) / 32, (0 - -2792) / 16).
        EXPECT_EQ(unit->startCell.x, 0.5f);
        EXPECT_EQ(unit->startCell.y, 174.5f);
        EXPECT_EQ(unit->walkSpeed, 3.0f);
        EXPECT_EQ(unit->walkAnimationRate, 12.0f);
        EXPECT_EQ(unit->Needs().needChargeTimes, level.Units().GetNeedChargeTimes());
    }
    EXPECT_EQ(level.GetRandom().Next(), expected.Next()) << "no draw for the pauses";
    EXPECT_EQ(level.Units().FindUnit(50003)->flagWord, kFlagUnit | kFlagNotHoverable | kFlagNotCapturable);
    EXPECT_EQ(level.Units().FindUnit(50001)->flagWord, kFlagUnit);
}

TEST_F(LevelLoad, DifferentStartPausesDrawOnePausePerUnit)
{
    OverrideValues({{"UNIT_START_PAUSE_MIN", "1.0"}, {"UNIT_START_PAUSE_MAX", "3.0"}});
    Start();
    CLevelBuilder builder(false);
    AddBoundaries(builder);
    WriteOverride("place/level01.place", builder.Bytes());
    MakeResources();
    Engine::CRandom::Global().Seed(5);
    Engine::CRandom draws(5);
    draws.Next();
    Engine::CRandom expected(draws.Next());
    CHotelLevel& level = ConstructLevel();
    level.Load();
    for (int32_t i = 0; i < 3; ++i) {
        const float r = float(double(expected.Next()) / 4294967295.0);
        EXPECT_FLOAT_EQ(level.Units().FindUnit(50001 + i)->startDelay, float(i + 1) * (1.0f + r * 2.0f)) << i;
    }
}

TEST_F(LevelLoad, CameraInventoryIdsAndSurveyLine)
{
    OverrideValues({{"ACTIVE_UNIT_START_POS_X", "1000"}, {"ACTIVE_UNIT_START_POS_Y", "700"},
                    {"SCREEN_TO_ACTIVE_UNIT_START_POS_X", "30"}, {"SCREEN_TO_ACTIVE_UNIT_START_POS_Y", "-20"},
                    {"INVENTORY_FLY_HEIGHT_FROM_BOTTOM", "75"}});
    Start();
    {
        // Destroyed right after construction: only the survey line, with no drop order.
        CHotelLevel unloaded(&Parts());
        EXPECT_EQ(unloaded.GetInventory()->GetFlyTarget().x, 512.0f);
        EXPECT_EQ(unloaded.GetInventory()->GetFlyTarget().y, 768.0f - 75.0f);
        EXPECT_EQ(unloaded.GetInventory()->GetScreenCentre().y, 384.0f);
        EXPECT_EQ(unloaded.Objects().NextObjectSerial(), 100001) << "the first run-time id";
    }
    EXPECT_NE(m_work->LogText().find("SURVEY: DRAG_DROP_COUNT = 0"), std::string::npos);

    CLevelBuilder builder(false);
    builder.Layer("PreObjectsLayer");
    builder.Object("Objects", "no-id", "", 0, 100, 100, 10, 10);
    builder.Object("Objects", "with-id", "", 4321, 100, 100, 10, 10);
    builder.Object("Objects", "second-no-id", "", 0, 100, 100, 10, 10);
    builder.Layer("PostObjectsLayer");
    CHotelLevel& level = LoadLevel(builder);
    // The screen is 1024 x 768; without an in-game interface the dashboard takes no room.
    EXPECT_EQ(level.Camera().GetCameraPosition().x, 1000.0f - 30.0f - 512.0f);
    EXPECT_EQ(level.Camera().GetCameraPosition().y, 700.0f + 20.0f - 384.0f);
    std::vector<int32_t> ids;
    for (const auto& object : level.Objects().GetObjects())
        ids.push_back(object->id);
    // Every object takes a serial, also the one whose "ID" replaces it.
    EXPECT_EQ(ids, (std::vector<int32_t>{100001, 4321, 100003}));
    EXPECT_NE(m_work->LogText().find("No in-game interface"), std::string::npos);
}

TEST_F(LevelLoad, TheFuzzSeedsLoad)
{
    Start();
    for (const auto& [name, bytes] : DemoGame::LevelSeeds()) {
        WriteOverride("place/level01.place", bytes);
        EXPECT_EQ(MessageOf([&] { MakeLevel().Load(); }), TestSupport::kNoException) << name;
        EXPECT_EQ(m_level->Units().GetUnits().size(), 3u) << name;
        m_level.reset();
        m_data.Reset();
    }
}

// A world object that counts its steps; on its first step it may make another object, as a
// run-time object made by an object's update is.
class CStepCounter : public IGameObject
{
public:
    CStepCounter(CHotelLevel& level, int32_t objectId, int32_t makesId) : m_level(level), m_makesId(makesId)
    {
        id = objectId;
    }
    void GetRect(CRect& rect, bool /*withMask*/) override { rect = CRect{}; }
    void UpdateAnchorPoints() override {}
    bool Update(double /*dt*/, double /*time*/) override
    {
        if (++steps == 1 && m_makesId != 0)
            m_level.Objects().RegisterObject(new CStepCounter(m_level, m_makesId, 0), false, false);
        return true;
    }
    int32_t steps = 0;

private:
    CHotelLevel& m_level;
    int32_t m_makesId;
};

TEST_F(LevelLoad, TheObjectsStepFromTheFirstActiveOneOrAllOfThemAndWhatAStepMakesStepsAtOnce)
{
    Start();
    CHotelLevel level(&Parts());
    CLevelObjects& objects = level.Objects();
    objects.RegisterObject(new CStepCounter(level, 1, 0), false, false);
    objects.MarkFirstActiveObject();
    objects.RegisterObject(new CStepCounter(level, 2, 3), false, false);
    const auto steps = [&objects](int32_t id) {
        return static_cast<CStepCounter*>(objects.GetObjectById(id).Get())->steps;
    };

    // The update's step: the object made before the active ones rests; the one made by the
    // active object's step is stepped in the same step.
    objects.UpdateObjects(0.1, 0.1, true);
    ASSERT_EQ(objects.GetObjects().size(), 3u);
    EXPECT_EQ(steps(1), 0);
    EXPECT_EQ(steps(2), 1);
    EXPECT_EQ(steps(3), 1);

    // The stage-complete presentation's step reaches every object.
    objects.UpdateObjects(0.1, 0.2, false);
    EXPECT_EQ(steps(1), 1);
    EXPECT_EQ(steps(2), 2);
    EXPECT_EQ(steps(3), 2);
}

TEST(LevelNames, AchievementsSortByTheirNaturalOrder)
{
    using Engine::CString;
    struct
    {
        const char* a;
        const char* b;
        bool less;
    } cases[] = {
        {"bone-2", "bone-10", true},      {"bone-10", "bone-2", false},  {"bone-3-1", "bone-3-2", true},
        {"bone-3-2", "bone-3-1", false},  {"bone-3", "bone-3-1", false}, {"bone-3-1", "bone-3", false},
        {"bone-9", "bonus-1", true},      {"bone-x", "bone-1", false},   {"bone-1", "bone-x", true},
        {"abc", "abd", true},             {"light-1", "bone-1", false},  {"bone-07", "bone-7", false},
        {"a-2", "b-1", true},             {"b-1", "a-2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLevelObjects::NaturalNameLess(CString(c.a), CString(c.b)), c.less) << c.a << " < " << c.b;
}

} // namespace

} // namespace LevelTest
