// Whole frames of small generated levels drawn by CHotelLevel::Draw on the Direct3D 8 driver
// (OpenGL backend, SDL window under Xvfb) and read back from the back buffer: a room's floor
// under its objects, two overlapping objects in depth order, a character in front of or
// behind a tall object (the character's sprite file and the objects' are different textures,
// which the draw queue's texture sort would regroup), the dragged character drawn on top, and
// the objects of an inactive room not drawn at all.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelD3D8Fixture.h"
#include "tools/demogame/Level.h"

namespace LevelDrawD3D8Test {

using namespace HotelObjects;
using D3D8DriverTest::Near;
using Engine::Geometry::CVector2;

constexpr uint32_t kGrey = 0x808080;
// The cell the tests' rooms are built around, and where the camera looks.
constexpr float kCentreCell = 115.0f;

class LevelDrawD3D8 : public LevelTest::CLevelD3D8Fixture
{
protected:
    void SetUp() override
    {
        CLevelD3D8Fixture::SetUp();
        if (HasFatalFailure())
            return;
        m_builder.Layer("PreObjectsLayer");
        m_centre = DemoGame::CellToWorld(kCentreCell, kCentreCell);
    }

    // The built level around the centre cell (every unit parked far outside).
    CHotelLevel& Load() { return LoadLevel(m_builder, m_centre); }
    // A sprite object of the objects' sprite file standing with its bottom centre at the world
    // point (centre + (dx, dy)).
    void Object(const char* name, const char* sprite, float dx, float dy, float w, float h,
                const char* layer = "Objects")
    {
        m_builder.Object(layer, name, "", 0, m_centre.x + dx, m_centre.y + dy, w, h, sprite);
    }
    // The unit standing still, unselected, its feet at the world point (centre + (dx, dy)).
    CHotelUnit& Stand(int32_t id, float dx, float dy)
    {
        CHotelUnit& unit = *m_level->Units().FindUnit(id);
        const CVector2 cell = m_level->Navigation().WorldToCell(m_centre.x + dx, m_centre.y + dy);
        unit.position = cell;
        unit.state = kUnitStanding;
        unit.selected = 0;
        unit.Relax().relaxing = 0;
        unit.mover.pending = 0;
        unit.facing = std::numbers::pi_v<float> / 2.0f;
        unit.age = 0.0f;
        return unit;
    }
    // Far outside every room.
    void Park(CHotelUnit& unit) { unit.position = {400.0f, 400.0f}; }

    // The back-buffer pixel of the world point (centre + (dx, dy)).
    uint32_t At(float dx, float dy)
    {
        const Engine::Geometry::CPoint offset = m_level->Camera().GetDrawOffset();
        return BackBufferPixel(int32_t(m_centre.x + dx) + offset.x, int32_t(m_centre.y + dy) + offset.y);
    }
    IGameObject& Named(const char* name)
    {
        for (const auto& object : m_level->Objects().GetObjects())
            if (object->GetName() == name)
                return *object;
        ADD_FAILURE() << "no object " << name;
        return *m_level->Objects().GetObjects().front();
    }
    // The pixel with only the named object shown (the others hidden at once).
    uint32_t Alone(const char* name, float dx, float dy)
    {
        for (const auto& object : m_level->Objects().GetObjects())
            object->SetVisible(object->GetName() == name, true);
        uint32_t pixel = 0;
        DrawFrame([&] { pixel = At(dx, dy); });
        for (const auto& object : m_level->Objects().GetObjects())
            object->SetVisible(true, true);
        return pixel;
    }

    DemoGame::CLevelBuilder m_builder{false};
    DemoGame::CPlaceBuilder::SPoint m_centre;
};

TEST_F(LevelDrawD3D8, TheFloorLiesUnderTheObjectsAndTheLowerObjectCoversTheHigher)
{
    m_builder.Room("hall", 1, {100, 100, 130, 130}, true);
    // A floor picture over the middle of the room (a wall with "Floor").
    m_builder.Bool(m_builder.Object("Walls", "floor", "", 0, m_centre.x, m_centre.y + 100.0f, 400, 300, "night"),
                   "Floor", true);
    // The fridge stands behind, the armchair 30 pixels lower in front; they overlap around
    // (5, -20). Listed front first: the file's order must not matter.
    Object("armchair", "armchair", 0.0f, 30.0f, 60.0f, 80.0f);
    Object("fridge", "fridge", 10.0f, 0.0f, 60.0f, 80.0f);
    CHotelLevel& level = Load();
    ASSERT_EQ(level.Rooms().FindRoom(1)->GetFloorWalls().size(), 1u);

    const uint32_t floor = Alone("floor", 150.0f, -100.0f);
    const uint32_t fridge = Alone("fridge", 5.0f, -20.0f);
    const uint32_t armchair = Alone("armchair", 5.0f, -20.0f);
    ASSERT_FALSE(Near(floor, kGrey, 10)) << std::hex << floor << ": the floor picture is drawn";
    ASSERT_FALSE(Near(fridge, armchair, 20)) << std::hex << fridge << " " << armchair;
    const uint32_t fridgeTop = Alone("fridge", 30.0f, -70.0f);
    ASSERT_FALSE(Near(fridgeTop, floor, 20)) << std::hex << fridgeTop;
    DrawFrame([&] {
        EXPECT_TRUE(Near(At(150.0f, -100.0f), floor, 6)) << std::hex << At(150.0f, -100.0f) << ": floor beside";
        EXPECT_TRUE(Near(At(5.0f, -20.0f), armchair, 6)) << std::hex << At(5.0f, -20.0f) << ": the armchair in front";
        EXPECT_TRUE(Near(At(30.0f, -70.0f), fridgeTop, 6)) << std::hex << At(30.0f, -70.0f) << ": the fridge over the floor";
    });

}

TEST_F(LevelDrawD3D8, ACharacterIsDrawnInFrontOfOrBehindATallObjectByDepth)
{
    m_builder.Room("hall", 1, {100, 100, 130, 130}, true);
    Object("fridge", "fridge", 0.0f, 0.0f, 80.0f, 140.0f);
    CHotelLevel& level = Load();
    // The coat 40 pixels above the feet (the character's picture), inside the fridge's box.
    const float coatX = -3.0f;
    const uint32_t fridgeFront = Alone("fridge", coatX, -30.0f);
    const uint32_t fridgeBehind = Alone("fridge", coatX, -50.0f);

    // Feet 10 pixels below the fridge's foot: in front.
    CHotelUnit& guest = Stand(kFirstCharacterId, 0.0f, 10.0f);
    uint32_t coat = 0;
    for (const auto& object : level.Objects().GetObjects())
        object->SetVisible(false, true);
    DrawFrame([&] { coat = At(coatX, -30.0f); });
    for (const auto& object : level.Objects().GetObjects())
        object->SetVisible(true, true);
    ASSERT_FALSE(Near(coat, fridgeFront, 20)) << std::hex << coat << " " << fridgeFront;
    DrawFrame([&] { EXPECT_TRUE(Near(At(coatX, -30.0f), coat, 6)) << std::hex << At(coatX, -30.0f) << ": in front"; });
    EXPECT_TRUE(level.Drawing().GetUnitFrame(kFirstCharacterId).drawn);
    ASSERT_EQ(level.Drawing().GetUnitFocusList().size(), 1u);

    // Feet 10 pixels above it: behind, the fridge covers the coat.
    Stand(kFirstCharacterId, 0.0f, -10.0f);
    DrawFrame([&] { EXPECT_TRUE(Near(At(coatX, -50.0f), fridgeBehind, 6)) << std::hex << At(coatX, -50.0f) << ": behind"; });

    // Selected and held by the player at the same place: drawn once more over everything.
    level.Units().SelectUnit(&guest);
    guest.held = 1;
    const Engine::Geometry::CPoint offset = level.Camera().GetDrawOffset();
    guest.pointerPosition = {m_centre.x + float(offset.x), m_centre.y - 10.0f + float(offset.y)};
    DrawFrame([&] { EXPECT_TRUE(Near(At(coatX, -50.0f), coat, 8)) << std::hex << At(coatX, -50.0f) << ": dragged on top"; });
    guest.held = 0;
}

TEST_F(LevelDrawD3D8, ObjectsOfTwoSpriteFilesKeepTheirDepthOrder)
{
    m_builder.Room("hall", 1, {100, 100, 130, 130}, true);
    // Two fridges of the objects' sprite file, each overlapped by a shadow picture of the
    // units' sprite file (another texture): in front of the first, behind the second.
    Object("fridge-a", "fridge", 0.0f, 0.0f, 80.0f, 140.0f);
    Object("fridge-b", "fridge", 300.0f, 0.0f, 80.0f, 140.0f);
    auto shadow = [&](const char* name, float dx, float dy) {
        PlaceSDK::CPlaceSpriteObject* object =
            m_builder.Sprite(m_builder.Layer("Objects"), name, "spr/units.spr", "shadow", 0, m_centre.x + dx,
                             m_centre.y + dy, 120.0f, 60.0f);
        object->Transform().pivot = {0.5f, 1.0f, 0.0f};
    };
    shadow("shadow-front", 0.0f, 20.0f);
    shadow("shadow-back", 300.0f, -100.0f);
    Load();
    const uint32_t fridgeA = Alone("fridge-a", 0.0f, -10.0f);
    const uint32_t fridgeB = Alone("fridge-b", 300.0f, -130.0f);
    DrawFrame([&] {
        const uint32_t front = At(0.0f, -10.0f);
        EXPECT_FALSE(Near(front, fridgeA, 10)) << std::hex << front << ": the shadow darkens the fridge behind it";
        EXPECT_TRUE(Near(At(300.0f, -130.0f), fridgeB, 6)) << std::hex << At(300.0f, -130.0f)
                                                              << ": the fridge covers the shadow behind it";
    });
}

TEST_F(LevelDrawD3D8, AnInactiveRoomDrawsNothingOfItsOwn)
{
    m_builder.Room("shut", 1, {100, 100, 130, 130}, false);
    Object("fridge", "fridge", 0.0f, 0.0f, 80.0f, 140.0f);
    CHotelLevel& level = Load();
    Stand(kFirstCharacterId, 0.0f, 10.0f);
    DrawFrame([&] {
        EXPECT_TRUE(Near(At(-3.0f, -30.0f), kGrey, 3)) << std::hex << At(-3.0f, -30.0f);
        EXPECT_TRUE(Near(At(0.0f, -100.0f), kGrey, 3));
    });
    EXPECT_FALSE(level.Drawing().GetUnitFrame(kFirstCharacterId).drawn) << "a unit in no active room is not drawn";
    // Made active, the room draws.
    level.Rooms().FindRoom(1)->active = true;
    DrawFrame([&] { EXPECT_FALSE(Near(At(0.0f, -100.0f), kGrey, 10)) << std::hex << At(0.0f, -100.0f); });
}

TEST_F(LevelDrawD3D8, TheRoomsOfAFrameShareTheirDrawCallsAndKeepTheirOrder)
{
    // Two rooms side by side, each with a rug on its floor (a wall with "Floor") and a fridge
    // (the same two pictures, one texture each, in both rooms); the second room starts
    // inactive, so it draws nothing.
    m_builder.Room("west", 1, {100, 100, 130, 130}, true);
    m_builder.Room("east", 2, {130, 100, 160, 130}, false);
    m_builder.Bool(m_builder.Object("Walls", "rug-west", "", 0, m_centre.x, m_centre.y + 100.0f, 90, 90, "armchair"),
                   "Floor", true);
    m_builder.Bool(
        m_builder.Object("Walls", "rug-east", "", 0, m_centre.x + 300.0f, m_centre.y + 250.0f, 90, 90, "armchair"),
        "Floor", true);
    Object("fridge-west", "fridge", 0.0f, 0.0f, 80.0f, 140.0f);
    Object("fridge-east", "fridge", 300.0f, 150.0f, 80.0f, 140.0f);
    CHotelLevel& level = Load();
    ASSERT_EQ(level.Rooms().FindRoom(2)->GetFloorWalls().size(), 1u);
    level.Rooms().FindRoom(2)->active = true;
    const uint32_t fridgeEast = Alone("fridge-east", 300.0f, 100.0f);
    const uint32_t floorEast = Alone("rug-east", 300.0f, 225.0f);
    ASSERT_FALSE(Near(fridgeEast, floorEast, 20)) << std::hex << fridgeEast << " " << floorEast;
    level.Rooms().FindRoom(2)->active = false;

    Platform::IDirect3DDevice8* d3d = m_driver->GetD3DDevice();
    auto framesDraws = [&] {
        const uint64_t before = Platform::GetD3D8BackendStatistics(d3d).draws;
        DrawFrame([] {});
        return Platform::GetD3D8BackendStatistics(d3d).draws - before;
    };
    const uint64_t oneRoom = framesDraws();
    DrawFrame([&] { EXPECT_TRUE(Near(At(300.0f, 100.0f), kGrey, 3)) << std::hex << At(300.0f, 100.0f); });
    // The second room's rug and fridge follow the first room's in the frame's one queue (rugs
    // first, then each room's objects): the same pictures add no draw call, and each is
    // still drawn where it was.
    level.Rooms().FindRoom(2)->active = true;
    EXPECT_EQ(framesDraws(), oneRoom);
    DrawFrame([&] {
        EXPECT_TRUE(Near(At(300.0f, 100.0f), fridgeEast, 6)) << std::hex << At(300.0f, 100.0f) << ": the fridge";
        EXPECT_TRUE(Near(At(300.0f, 225.0f), floorEast, 6)) << std::hex << At(300.0f, 225.0f) << ": its rug";
    });
}

// ---- A collected achievement in the air ----

TEST_F(LevelDrawD3D8, ACollectedLampShadeFliesAsTheLampAlongItsPathOverTheWorld)
{
    m_builder.Room("hall", 1, {100, 100, 130, 130}, true);
    // The shade lies at the centre; the lamp's display spot hangs 300 pixels to the right. The
    // template is straight, so halfway through its time the lamp is halfway there.
    m_builder.Int(m_builder.Object("ObjectsActive", "shade", "HotelObjects::CSpecialItem", 0, m_centre.x, m_centre.y,
                                   36, 48, "lamp"),
                  "SpecialType", 6);
    m_builder.Int(m_builder.Object("AchievAnim", "lamp-1", "", 0, m_centre.x + 300.0f, m_centre.y, 36, 48, "lamp"),
                  "AchievType", 6);
    m_builder.Outline(m_builder.Layer("Splines"), "FlyAchiev", {{0, 0}, {100, 0}})->GetPath().SetClosed(false);
    CHotelLevel& level = Load();
    IGameObject& shade = Named("shade");
    // The lamp's shade, 12 pixels above the middle of its picture.
    const uint32_t lampShade = Alone("shade", 0.0f, -36.0f);
    ASSERT_FALSE(Near(lampShade, kGrey, 20)) << std::hex << lampShade;
    DrawFrame([&] { EXPECT_TRUE(Near(At(150.0f, -36.0f), kGrey, 3)) << std::hex << At(150.0f, -36.0f); });

    shade.SetVisible(false, true);
    level.Achievements().OnSpecialItemPicked(&shade);
    ASSERT_EQ(level.Achievements().GetFlights().size(), 1u);
    // "ACHIEV_FLY_SPEED" of the data set: a millisecond per pixel.
    level.Achievements().UpdateFlights(0.15, 0.15);
    DrawFrame([&] {
        EXPECT_TRUE(Near(At(150.0f, -36.0f), lampShade, 12)) << std::hex << At(150.0f, -36.0f) << ": halfway";
        EXPECT_TRUE(Near(At(0.0f, -36.0f), kGrey, 3)) << std::hex << At(0.0f, -36.0f) << ": the picked item is gone";
    });
    level.Achievements().UpdateFlights(0.4, 0.25);
    EXPECT_TRUE(level.Achievements().GetFlights().empty());
    DrawFrame([&] {
        EXPECT_TRUE(Near(At(150.0f, -36.0f), kGrey, 3)) << std::hex << At(150.0f, -36.0f) << ": landed";
        // The snow falls over the world: a flake may cover one of three points across the shade.
        int32_t shown = 0;
        for (const float dx : {-6.0f, 0.0f, 6.0f})
            shown += Near(At(300.0f + dx, -36.0f), lampShade, 12) ? 1 : 0;
        EXPECT_GE(shown, 2) << std::hex << At(300.0f, -36.0f) << ": the lamp shows";
    });
}

// The developer's text overlay is drawn with the frame and leaves the pointer input's state as
// it was: the pointer's world point stays what the pointer input's last step made of it, while
// the overlay works out the point it shows for itself.
TEST_F(LevelDrawD3D8, TheDebugTextOverlayDrawsWithoutChangingThePointersWorldPoint)
{
    Object("fridge", "fridge", 0.0f, 0.0f, 60.0f, 80.0f);
    CHotelLevel& level = Load();
    level.DeveloperTools().SetSwitch(CLevelDeveloperTools::kDevTextOverlay, true);
    const Engine::Geometry::CPoint before = level.PointerInput().GetPointerWorld();
    // The view does not start at the world's origin, so the point under the pointer is not the
    // one the pointer input holds before its first step.
    ASSERT_GT(level.Camera().GetVisibleRect().left, 1.0f);
    int32_t red = 0;
    DrawFrame([&] {
        for (int32_t y = 280; y < 300; ++y)
            for (int32_t x = 0; x < 80; ++x) {
                const uint32_t pixel = BackBufferPixel(x, y);
                if ((pixel >> 16 & 0xFF) > 0xC0 && (pixel >> 8 & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40)
                    ++red;
            }
    });
    EXPECT_GT(red, 0) << "the overlay's red text is drawn";
    EXPECT_EQ(level.PointerInput().GetPointerWorld().x, before.x);
    EXPECT_EQ(level.PointerInput().GetPointerWorld().y, before.y);
}

} // namespace LevelDrawD3D8Test
