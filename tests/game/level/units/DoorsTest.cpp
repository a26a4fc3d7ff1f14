// Doors, switches and active objects on small generated levels (three rooms in a row, the
// passage from the middle room to the east one guarded by a door), with real units walking:
// a used door opens while a unit is near it and closes when it has gone, its sounds play on
// the change and only on screen, a switch fades into its "on" picture once used, a click on
// an active object sends the selected unit to open it, a trigger plays a switch's sub-scene
// or, fast-forwarded, finishes it, and the TV sofa hands its click on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "game/level/LevelServices.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using HotelObjects::CHotelBaseDoor;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// A door that notes the sounds it plays (and plays them: the names must be in the game's
// sound bank, an unknown one throws).
class CRecordingDoor : public CHotelBaseDoor
{
    ORV_CLASS_DESC_BASE(CRecordingDoor, CHotelBaseDoor)

public:
    void PlayDoorSound(bool open) override
    {
        sounds.push_back(open ? "open" : "close");
        CHotelBaseDoor::PlayDoorSound(open);
    }
    std::vector<std::string> sounds;
};

constexpr const char* kRecordingDoorClass = "DoorsTest::CRecordingDoor";

// The level makes its objects by class name: the recording door is registered as the doors
// are, with the base the doors declare.
void RegisterRecordingDoor()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using R = Engine::Reflection::CClassRegistration<CRecordingDoor>;
    R::DefineType(Engine::CString(kRecordingDoorClass));
    R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(
        Engine::GetClassDesc<HotelObjects::CGamePlaceObject>()));
    R::AddDefaultConstructor();
}

class Doors : public CUnitWalkFixture
{
protected:
    static constexpr int32_t kOpenKey = 7001;
    static constexpr int32_t kChildId = 18711;
    static constexpr int32_t kSwitchId = 18720;
    static constexpr int32_t kOtherKey = 7002;

    // The three rooms; the door (a recording one) in the passage from the middle room to the
    // east one becomes used when kOpenKey fires; a lamp is its child. `more` adds objects.
    CHotelLevel& LoadDoorLevel(const std::function<void(DemoGame::CLevelBuilder&)>& more = {})
    {
        RegisterRecordingDoor();
        DemoGame::CLevelBuilder& b = Builder();
        b.Room("west", kWest, {100, 100, 110, 110}, true);
        b.Room("middle", kMiddle, {110, 100, 120, 110}, true);
        b.Room("east", kEast, {120, 100, 130, 110}, true);
        b.Portal("west-middle", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
        b.Portal("middle-east", {118, 102, 122, 108}, kDoorId, 0, 120, 102, 120, 108);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(120, 105);
        PlaceSDK::CPlaceSpriteObject* door =
            b.Object("ObjectsActive", "door", kRecordingDoorClass, kDoorId, p.x, p.y, 80, 150, "door-a");
        b.Int(door, "trigger", kOpenKey);
        b.Int(door, "SetOnTrigger", 0x40);
        b.Object("ObjectsOn", "door", "", 0, p.x, p.y, 80, 150, "door-a-open");
        b.Int(b.Object("Objects", "door-lamp", "", kChildId, p.x, p.y - 160, 40, 40, "glow"), "ParentID", kDoorId);
        if (more)
            more(b);
        CHotelLevel& level = LoadBuiltWithSounds();
        level.Navigation().CopyNavigationMasks();
        // The view: the zoom's values read, the camera over the door.
        level.Camera().UpdateZoom(0.0);
        LookAt(120, 105);
        return level;
    }

    // The camera centred on a cell.
    void LookAt(float cx, float cy)
    {
        int32_t width = 0, height = 0;
        m_level->Resources().GetScreenSize(width, height);
        const CVector2 world = World(cx, cy);
        m_level->Camera().SetCameraPosition({world.x - float(width) / 2, world.y - float(height) / 2});
        m_level->Camera().UpdateVisibleRect();
    }

    CRecordingDoor& Door()
    {
        auto* door = Engine::DynamicCast<CRecordingDoor>(m_level->Objects().GetObjectById(kDoorId).Get());
        EXPECT_TRUE(door);
        return *door;
    }
    IGameObject& Object(int32_t id)
    {
        ref_ptr<IGameObject> object = m_level->Objects().GetObjectById(id);
        EXPECT_TRUE(object) << id;
        return *object;
    }

    void FireKey(int32_t key)
    {
        const HotelObjects::STriggerContext context;
        m_level->ApplyTriggerKey(key, false, &context);
    }

    // One frame as the level runs it: the walking unit's order with the path finder's slice,
    // the world pass (the rooms tell their doors of the units present), the door's update.
    void Frame(CHotelUnit* walker, double dt = 0.05)
    {
        if (walker && walker->GetPattern())
            StepOrder(*walker, dt);
        else
            m_time += dt;
        m_level->Drawing().DrawRooms();
        Door().Update(dt, m_time);
    }
    // Sends the unit walking to a cell of a room; the frames until it stands there.
    int WalkTo(CHotelUnit& unit, int32_t cx, int32_t cy, int32_t roomId, const std::function<void()>& everyFrame = {})
    {
        unit.SetPattern(new HotelPatterns::CMovePattern(&unit, cx, cy, roomId));
        int frames = 0;
        while (unit.GetPattern() && frames < 400) {
            Frame(&unit);
            if (everyFrame)
                everyFrame();
            ++frames;
        }
        EXPECT_FALSE(unit.GetPattern()) << "the walk has ended";
        return frames;
    }
    // Frames with the units standing still.
    void Wait(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame(nullptr);
    }
};

TEST_F(Doors, AUsedDoorOpensForAUnitWalkingUpAndClosesWhenItWalksAway)
{
    LoadDoorLevel();
    CRecordingDoor& door = Door();
    IGameObject& lamp = Object(kChildId);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 111.5f, 105.5f, kMiddle);
    FireKey(kOpenKey);
    ASSERT_EQ(door.activated, 1) << "the key makes the door used";
    EXPECT_FALSE(door.IsHoverable()) << "and its trigger makes it unclickable";

    Wait(5);
    EXPECT_FALSE(door.IsOn()) << "the unit stands 8.5 cells away";
    EXPECT_EQ(door.alpha, 1.0f);

    bool openedOnTheWay = false;
    WalkTo(*unit, 116, 105, kMiddle, [&] { openedOnTheWay = openedOnTheWay || door.IsOn(); });
    EXPECT_TRUE(openedOnTheWay);
    Wait(10);
    EXPECT_TRUE(door.IsOn());
    EXPECT_EQ(door.alpha, 0.0f) << "fully open after 1 / AlphaSpeed seconds";
    EXPECT_EQ(lamp.on, 1) << "the door's children are switched on with it";
    EXPECT_EQ(lamp.alpha, 0.0f);

    WalkTo(*unit, 111, 105, kMiddle);
    Wait(10);
    EXPECT_FALSE(door.IsOn());
    EXPECT_EQ(door.alpha, 1.0f) << "shut again";
    EXPECT_EQ(lamp.on, 0);
    EXPECT_EQ(lamp.alpha, 1.0f);
    EXPECT_EQ(door.sounds, (std::vector<std::string>{"open", "close"})) << "each change sounds once, on screen";
}

TEST_F(Doors, ADoorThatIsNotUsedOrNotActiveNeverOpens)
{
    LoadDoorLevel();
    CRecordingDoor& door = Door();
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 117.5f, 105.5f, kMiddle);
    Wait(10);
    EXPECT_FALSE(door.IsOn()) << "not used";
    EXPECT_EQ(door.unitNear, 1) << "the unit is near all the same";
    EXPECT_EQ(door.alpha, 1.0f);

    FireKey(kOpenKey);
    door.isActive = 0;
    Wait(10);
    EXPECT_EQ(door.unitNear, 0) << "the rooms tell only active doors";
    EXPECT_FALSE(door.IsOn());
    EXPECT_TRUE(door.sounds.empty());
}

TEST_F(Doors, NearMeansStrictlyInsideTheRadiusAndTheHeldUnitDoesNotCount)
{
    LoadDoorLevel();
    CRecordingDoor& door = Door();
    const CVector2 doorCell = m_level->Navigation().WorldToCell(door.GetMainLink().GetPosition().x, door.GetMainLink().GetPosition().y);
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, doorCell.x, doorCell.y, kMiddle);
    const struct
    {
        float dx, dy;
        bool near;
    } cases[] = {{0, 0, true}, {7, 1, false}, {-7, -1, false}, {7, 0.9f, true}, {0, 7.5f, false}, {5, -5, false},
                 {4.9f, 5, true}};
    for (const auto& c : cases) {
        unit->position = {doorCell.x + c.dx, doorCell.y + c.dy};
        door.ResetUnitNear();
        EXPECT_EQ(door.NotifyUnit(*unit), c.near) << c.dx << ", " << c.dy;
        EXPECT_EQ(door.unitNear, c.near ? 1 : 0) << c.dx << ", " << c.dy;
    }
    // The selected unit while its drop order runs does not open doors.
    unit->position = doorCell;
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    m_level->PointerInput().SetUnitDragging(false, true);
    door.ResetUnitNear();
    EXPECT_FALSE(door.NotifyUnit(*unit));
    EXPECT_EQ(door.unitNear, 0);
    m_level->PointerInput().SetUnitDragging(false, false);
    EXPECT_TRUE(door.NotifyUnit(*unit));
}

TEST_F(Doors, AHiddenDoorCountsAsOpenAndADoorOffScreenIsSilent)
{
    LoadDoorLevel();
    CRecordingDoor& door = Door();
    IGameObject& lamp = Object(kChildId);
    // Off screen: hidden (open) and shown again (shut) without a sound.
    LookAt(60, 60);
    door.SetVisible(false, true);
    EXPECT_TRUE(door.IsOn());
    Wait(2);
    EXPECT_EQ(lamp.on, 1);
    EXPECT_EQ(door.wasOpen, 1);
    door.SetVisible(true, true);
    Wait(2);
    EXPECT_EQ(door.wasOpen, 0);
    EXPECT_EQ(lamp.on, 0);
    EXPECT_TRUE(door.sounds.empty());
    // On screen the same changes sound.
    LookAt(120, 105);
    door.SetVisible(false, true);
    Wait(2);
    door.SetVisible(true, true);
    Wait(2);
    EXPECT_EQ(door.sounds, (std::vector<std::string>{"open", "close"}));
}

// ---- Switches and active objects ----

class Switches : public Doors
{
protected:
    // Unit `id`'s first walk target of its current order (the object it was sent to).
    IGameObject* Target(int32_t unitId)
    {
        ref_ptr<CHotelUnit> unit = m_level->Units().FindUnit(unitId);
        if (!unit || !unit->GetPattern())
            return nullptr;
        for (const auto& command : unit->GetPattern()->GetCommands())
            if (const auto* move = Engine::DynamicCast<HotelCommands::CMoveCommand>(command.get()))
                return move->target.Get();
        return nullptr;
    }
    int32_t PatternKind(int32_t unitId)
    {
        ref_ptr<CHotelUnit> unit = m_level->Units().FindUnit(unitId);
        return unit && unit->GetPattern() ? unit->GetPattern()->kind : -1;
    }
    // A switch of the middle room with its "on" picture.
    static PlaceSDK::CPlaceSpriteObject* AddSwitch(DemoGame::CLevelBuilder& b, const std::string& name, int32_t id,
                                                   const std::string& className, bool onPicture = true)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(114, 103);
        PlaceSDK::CPlaceSpriteObject* object = b.Object("ObjectsActive", name, className, id, p.x, p.y, 48, 80, "lever");
        b.Int(object, "ResetOnPostCreate", 0x1);
        if (onPicture)
            b.Object("ObjectsOn", name, "", 0, p.x, p.y, 48, 80, "lever-on");
        return object;
    }
};

TEST_F(Switches, AUsedSwitchFadesIntoItsOnPictureUnlessItHasNoneOrItsSubsceneRuns)
{
    LoadDoorLevel([](DemoGame::CLevelBuilder& b) {
        AddSwitch(b, "lever", kSwitchId, "HotelObjects::CHotelBaseSwitchObject");
        AddSwitch(b, "bare", kSwitchId + 1, "HotelObjects::CHotelBaseSwitchObject", false);
        b.Bool(AddSwitch(b, "forced", kSwitchId + 2, "HotelObjects::CHotelBaseSwitchObject", false), "ForceOnState", true);
    });
    auto& lever = static_cast<HotelObjects::CGamePlaceObject&>(Object(kSwitchId));
    auto& bare = static_cast<HotelObjects::CGamePlaceObject&>(Object(kSwitchId + 1));
    auto& forced = static_cast<HotelObjects::CGamePlaceObject&>(Object(kSwitchId + 2));
    for (IGameObject* object : {&lever, &bare, &forced}) {
        object->Update(0.1, 0.0);
        EXPECT_EQ(object->alpha, 1.0f) << "not used: no fade";
    }
    for (HotelObjects::CGamePlaceObject* object : {&lever, &bare, &forced})
        object->FireOwnedTrigger();
    ASSERT_EQ(lever.activated, 1);
    lever.Update(0.1, 0.1);
    EXPECT_NEAR(lever.alpha, 0.6f, 1e-5f) << "AlphaSpeed 4 a second";
    // While its sub-scene runs the fade holds.
    lever.playingScene = 5;
    lever.Update(0.1, 0.2);
    EXPECT_NEAR(lever.alpha, 0.6f, 1e-5f);
    lever.playingScene = -1;
    for (int i = 0; i < 3; ++i)
        lever.Update(0.1, 0.3 + 0.1 * i);
    EXPECT_EQ(lever.alpha, 0.0f) << "down to the on picture, never below";
    bare.Update(0.3, 0.1);
    EXPECT_EQ(bare.alpha, 1.0f) << "no on picture: the main picture stays";
    forced.Update(0.3, 0.1);
    EXPECT_EQ(forced.alpha, 0.0f) << "ForceOnState fades all the same";
}

TEST_F(Switches, AClickSendsTheSelectedUnitToOpenTheObjectUnlessItIsUsed)
{
    LoadDoorLevel([](DemoGame::CLevelBuilder& b) {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(113, 106);
        PlaceSDK::CPlaceSpriteObject* plain =
            b.Object("ObjectsActive", "cupboard", "HotelObjects::CGameActivePlaceObject", kSwitchId, p.x, p.y, 40, 40, "bell");
        b.Int(plain, "ResetOnPostCreate", 0x1);
        PlaceSDK::CPlaceSpriteObject* dynamite =
            b.Object("ObjectsActive", "rock", "HotelObjects::CGameActivePlaceObject", kSwitchId + 1, p.x, p.y, 40, 40, "bell");
        b.Int(dynamite, "ForcePattern", 11);
        PlaceSDK::CPlaceSpriteObject* onlySecond =
            b.Object("ObjectsActive", "wall", "HotelObjects::CGameActivePlaceObject", kSwitchId + 2, p.x, p.y, 40, 40, "bell");
        b.Int(onlySecond, "ForcePattern", 11);
        b.Int(onlySecond, "ForcePatternUnitMask", 0x2);
        AddSwitch(b, "lever", kSwitchId + 3, "HotelObjects::CHotelBaseSwitchObject");
    });
    ref_ptr<CHotelUnit> first = PlaceUnit(50001, 111.5f, 105.5f, kMiddle);
    ref_ptr<CHotelUnit> second = PlaceUnit(50002, 112.5f, 104.5f, kMiddle);
    const struct
    {
        int32_t unit;
        int32_t object;
        int32_t kind;
    } cases[] = {
        {50001, kSwitchId, HotelPatterns::kTryOpenPatternKind},
        {50001, kSwitchId + 1, HotelPatterns::kDynamitPatternKind},
        {50002, kSwitchId + 1, HotelPatterns::kDynamitPatternKind},
        {50001, kSwitchId + 2, HotelPatterns::kTryOpenPatternKind},
        {50002, kSwitchId + 2, HotelPatterns::kDynamitPatternKind},
        {50002, kSwitchId + 3, HotelPatterns::kTryOpenPatternKind},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_level->Units().SelectUnit(m_level->Units().FindUnit(c.unit).Get()) ||
                    m_level->Units().GetSelectedUnit() == m_level->Units().FindUnit(c.unit));
        // The unit argument is not the one sent: the level's selected unit is.
        Object(c.object).UseBySelectedUnit(0, 0, c.unit == 50001 ? second : first, nullptr, false);
        EXPECT_EQ(PatternKind(c.unit), c.kind) << c.unit << " at " << c.object;
        EXPECT_EQ(Target(c.unit), &Object(c.object)) << c.unit << " at " << c.object;
    }
    // A used object takes no click: the unit's order stays.
    ASSERT_TRUE(m_level->Units().SelectUnit(first.Get()));
    first->SetPattern(nullptr);
    Object(kSwitchId).activated = 1;
    Object(kSwitchId).UseBySelectedUnit(0, 0, first, nullptr, false);
    EXPECT_FALSE(first->GetPattern());
}

TEST_F(Switches, ATriggerPlaysTheSubsceneOrFastForwardedFinishesIt)
{
    LoadDoorLevel([](DemoGame::CLevelBuilder& b) {
        // Lit by its key, nothing more.
        PlaceSDK::CPlaceSpriteObject* lamp = AddSwitch(b, "lamp", kSwitchId, "HotelObjects::CHotelBaseSwitchObject");
        b.Int(lamp, "trigger", kOtherKey);
        b.Int(lamp, "SetOnTrigger", 0x10);
        // A sub-scene that ends by opening the door.
        PlaceSDK::CPlaceSpriteObject* scene = AddSwitch(b, "scene", kSwitchId + 1, "HotelObjects::CHotelBaseSwitchObject");
        b.Int(scene, "trigger", kOtherKey);
        b.String(scene, "Subscene", "main");
        b.Int(scene, "ownedtrigger", kOpenKey);
        // A sub-scene without an owned key.
        PlaceSDK::CPlaceSpriteObject* silent = AddSwitch(b, "silent", kSwitchId + 2, "HotelObjects::CHotelBaseSwitchObject");
        b.Int(silent, "trigger", kOtherKey);
        b.String(silent, "Subscene", "main");
    });
    m_level->StageFlow().questCheckPending = true;
    FireKey(kOtherKey);
    EXPECT_EQ(Object(kSwitchId).on, 1) << "the trigger's masks";
    EXPECT_EQ(Object(kSwitchId).activated, 0) << "no sub-scene: nothing more";
    EXPECT_EQ(Object(kSwitchId).alpha, 1.0f);
    EXPECT_EQ(Object(kSwitchId + 1).activated, 1) << "fast-forwarded: the use is finished at once";
    EXPECT_EQ(Object(kSwitchId + 1).alpha, 0.0f);
    EXPECT_EQ(Door().activated, 1) << "its owned key has fired";
    EXPECT_EQ(Object(kSwitchId + 2).activated, 0) << "without an owned key nothing more";
    EXPECT_EQ(Object(kSwitchId + 2).alpha, 1.0f);
}

TEST_F(Switches, TheSofaHandsTheClickToTheSecondObjectWhileItIsHoverable)
{
    LoadDoorLevel([](DemoGame::CLevelBuilder& b) {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(113, 106);
        b.Object("ObjectsActive", "sofa", "HotelObjects::CHotelTVSofa", kSwitchId, p.x, p.y, 150, 90, "sofa");
        b.Object("ObjectsActive", "tv", "HotelObjects::CGameActivePlaceObject", 2219, p.x + 50, p.y, 40, 40, "bell");
        b.Int(b.Object("ObjectsActive", "remote", "HotelObjects::CGameActivePlaceObject", 2220, p.x - 50, p.y, 40, 40,
                       "bell"),
              "ResetOnPostCreate", 0x1);
    });
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 111.5f, 105.5f, kMiddle);
    ASSERT_TRUE(m_level->Units().SelectUnit(unit.Get()));
    ASSERT_TRUE(Object(2220).IsHoverable());
    Object(kSwitchId).UseBySelectedUnit(10, 10, unit, nullptr, false);
    EXPECT_EQ(Target(50001), &Object(2220));
    Object(2220).flagWord |= HotelObjects::kFlagNotHoverable;
    Object(kSwitchId).UseBySelectedUnit(10, 10, unit, nullptr, false);
    EXPECT_EQ(Target(50001), &Object(2219));
    EXPECT_EQ(Object(kSwitchId).activated, 0) << "the sofa itself is never used by a click";
}

} // namespace

} // namespace LevelTest
