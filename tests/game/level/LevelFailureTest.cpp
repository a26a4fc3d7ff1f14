// What stops a level's load, with the text it stops with, and what does not: each damaged
// level is refused with a clear Engine::CException, the half-built level is destroyed, and
// the game goes on stepping. Absent optional layers and portals that meet one room are
// logged and taken as empty.
#include <gtest/gtest.h>

#include <string>

#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using Build = std::function<void(CLevelBuilder&)>;

// Adds to the level fixture one helper that turns a single piece of damage into a refusal message,
// so a case holds only the damage and its expected text. Tests that choose the boundary layers
// themselves, or that need the level to load, use CLevelBuilder directly.
class LevelFailure : public CLevelFixture
{
protected:
    // The message of a level with the boundary layers around what build adds.
    std::string Refusal(const Build& build)
    {
        CLevelBuilder builder(false);
        // The damage goes between the two marker layers because a level with only one of them is
        // refused for that alone, which could hide the message the case is after.
        builder.Layer("PreObjectsLayer");
        build(builder);
        builder.Layer("PostObjectsLayer");
        return LoadFailure(builder);
    }
};

// The cases share one running game, so each later case also shows that the refusals before it left
// nothing behind that spoils the next load.
TEST_F(LevelFailure, DamagedLevelsStopTheLoadWithTheirMessage)
{
    Start();
    // Build is run by Refusal between the marker layers, and message is compared as a whole, so
    // rewording an error means changing its case here. The what text only labels a failed
    // comparison.
    struct
    {
        const char* what;
        Build build;
        std::string message;
    } cases[] = {
        {"unregistered class",
         [](CLevelBuilder& b) { b.Object("Objects", "ghost", "HotelObjects::CHotelGhost", 0, 10, 10, 4, 4); },
         "CHotelLevel::CreateLayerObjects(...) : FAILED : Class 'HotelObjects::CHotelGhost' of object 'ghost' is not "
         "registered"},
        {"bare class name",
         [](CLevelBuilder& b) { b.Object("POI", "spot", "CHotelPOI", 0, 10, 10, 4, 4); },
         "CHotelLevel::CreateLayerObjects(...) : FAILED : Class 'CHotelPOI' of object 'spot' is not registered"},
        {"abstract class",
         [](CLevelBuilder& b) { b.Object("Objects", "idea", "HotelObjects::IGameObject", 0, 10, 10, 4, 4); },
         "CHotelLevel::CreateLayerObjects(...) : FAILED : Can't create class 'HotelObjects::IGameObject' of object "
         "'idea' (CType::CreateInstance(...) : FAILED : Type 'HotelObjects::IGameObject' is abstract)"},
        {"no game object",
         [](CLevelBuilder& b) { b.Object("Objects", "knob", "Engine::Controls::CButton", 0, 10, 10, 4, 4); },
         "CHotelLevel::CreateLayerObjects(...) : FAILED : Class 'Engine::Controls::CButton' of object 'knob' is not a "
         "game object"},
        {"two objects of one id",
         [](CLevelBuilder& b) {
             // The two objects lie in different layers, so an id must be unique across the layers
             // and not just within one. The message names the later object first.
             b.Object("Objects", "first", "", 18001, 10, 10, 4, 4);
             b.Object("ObjectsActive", "second", "HotelObjects::CInventoryItem", 18001, 10, 10, 4, 4);
         },
         "Duplicate object ID: 18001, second, first"},
        {"two rooms of one id",
         [](CLevelBuilder& b) {
             // The rectangles do not touch, so the shared id 7 is the only conflict. Unlike the
             // message for objects, this one names the rooms in the order they were added.
             b.Room("upstairs", 7, {10, 10, 20, 20}, true);
             b.Room("downstairs", 7, {30, 30, 40, 40}, true);
         },
         "Duplicate RoomID 7, upstairs, downstairs"},
        {"wall mask turning the wrong way",
         [](CLevelBuilder& b) { b.Outline(b.Layer("WallMasks"), "backwards", {{0, 0}, {0, 50}, {50, 50}, {50, 0}}); },
         "Wall mask 'backwards' orientation is invalid"},
        {"wall mask on a line",
         [](CLevelBuilder& b) { b.Outline(b.Layer("WallMasks"), "flat", {{0, 0}, {10, 0}, {20, 0}}); },
         "Wall mask 'flat' orientation is invalid"},
        {"wall mask not convex",
         [](CLevelBuilder& b) {
             // Summing x1*y2 - x2*y1 over the edges gives 3750 here, against -5000 for 'backwards'
             // and 0 for 'flat'. The outline therefore turns the accepted way and gets as far as
             // the convexity check, which it fails at (25,-25), the one corner that bends inwards.
             b.Outline(b.Layer("WallMasks"), "notch", {{0, 0}, {0, -50}, {50, -50}, {25, -25}, {50, 0}});
         },
         "Wall mask 'notch' is not convex"},
        {"roof part without a sprite",
         [](CLevelBuilder& b) { b.Area(b.Layer("RoofParts"), "bare-roof", 0, 0, 40, 40); },
         "Roof part don't have sprite: bare-roof"},
        {"property of the wrong type",
         [](CLevelBuilder& b) {
             // A missing ID is allowed, since such an object takes a run-time id, but an ID of
             // another type is not treated as missing: it stops the load.
             PlaceSDK::CPlaceObject* object = b.Area(b.Layer("Objects"), "odd", 0, 0, 4, 4);
             b.String(object, "ID", "seven");
         },
         "Property 'ID' of object 'odd' : FAILED : Property 'ID' is not of type 'int'"},
        {"error message missing from the locale",
         [](CLevelBuilder& b) {
             // The key is looked up while the level loads, so a missing text is found before
             // anyone uses the lift.
             b.String(b.Object("ObjectsActive", "lift", "HotelObjects::CHotelTeleport", 0, 10, 10, 4, 4), "ErrorMessage",
                      "NO_SUCH_KEY");
         },
         "\"NO_SUCH_KEY\" not found in locale"},
        {"empty question",
         [](CLevelBuilder& b) {
             b.String(b.Object("ObjectsActive", "lift", "HotelObjects::CHotelTeleport", 0, 10, 10, 4, 4), "AskMessage",
                      "");
         },
         "\"\" not found in locale"},
        {"terminal's error message missing from the locale",
         [](CLevelBuilder& b) {
             b.String(b.Object("ObjectsActive", "desk", "HotelObjects::CHotelSecurityTerminal", 0, 10, 10, 4, 4),
                      "ErrorMessage", "NO_SUCH_TERMINAL_TEXT");
         },
         "\"NO_SUCH_TERMINAL_TEXT\" not found in locale"},
        {"control points not named in order",
         [](CLevelBuilder& b) {
             b.Object("Objects", "chair", "HotelObjects::CHotelStation", 0, 10, 10, 4, 4);
             // The location object belongs to the station by sharing its name 'chair'. Its points
             // must be named Control, Control1 and so on: with two points, the second is looked up
             // as 'Control1', and 'Seat' does not match.
             PlaceSDK::CPlaceObject* location = b.Area(b.Layer("Location"), "chair", 0, 0, 20, 20);
             b.ControlPoint(location, "Control", 1, 1);
             b.ControlPoint(location, "Seat", 2, 2);
         },
         "CGamePlaceObject::Init(...) : FAILED : Location object 'chair' has 2 control points but no property "
         "'Control1'"},
        // Found by the level's fuzz target: an object's corner beyond the int range reached a
        // conversion to int.
        {"object far outside the world",
         [](CLevelBuilder& b) { b.Object("ObjectsActive", "desk", "HotelObjects::CHotelSecurityTerminal", 0, -4.0e11f, 10, 4, 4); },
         "CHotelPlaceObject::Set(...) : FAILED : the scene object 'desk' lies outside the world's coordinates"},
        {"outline with a point far outside the world",
         [](CLevelBuilder& b) { b.Outline(b.Layer("Block"), "far", {{0, 0}, {0, 5.0e9f}, {50, 50}}); },
         "CHotelPlaceObject::Set(...) : FAILED : the scene object 'far' lies outside the world's coordinates"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(c.build), c.message) << c.what;
        // The game is still up: it goes on stepping.
        Step();
    }
    // None of the refused loads moved the game out of the state it was in.
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateSplash);
}

TEST_F(LevelFailure, MissingBoundaryLayersStopTheLoad)
{
    Start();
    // Each pass keeps one marker and leaves out the other, so both are required and either absence
    // gives the same message.
    for (const char* kept : {"PreObjectsLayer", "PostObjectsLayer"}) {
        CLevelBuilder builder(false);
        builder.Layer(kept);
        builder.Layer("Objects");
        EXPECT_EQ(LoadFailure(builder), "PlaceFile: PreObjectsLayer Or PostObjectsLayer Markers - Not Found") << kept;
    }
}

TEST_F(LevelFailure, ADamagedFileIsRefusedByItsReaderAndTheGameGoesOn)
{
    Start();
    CLevelBuilder builder;
    // Half of a complete level keeps its beginning, so the reader starts normally and runs out of
    // data later. The expected text has 0 bytes left for a 4-byte read, which depends on where the
    // cut falls: a change to the builder's default level can change these numbers.
    std::vector<uint8_t> bytes = builder.Bytes();
    // Cut the file short in its body.
    bytes.resize(bytes.size() / 2);
    WriteOverride("place/level01.place", bytes);
    // The error already comes from MakeLevel, before Load is called, and carries the reader's own
    // message in brackets.
    EXPECT_EQ(MessageOf([&] { MakeLevel(); }),
              "CHotelGameData::LoadLevelResources() : FAILED : Can't load the level 'place/level01.place' (Archive "
              "serialization error: Cannot read 4 bytes, 0 readed)");
    m_data.Reset();
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateSplash);

    // A level never given its resource set says so.
    m_level = std::make_unique<CHotelLevel>(&Parts());
    // This level is constructed directly instead of through MakeLevel, so nothing has given it
    // resources, and Load must report that itself.
    EXPECT_EQ(MessageOf([&] { m_level->Load(); }), "CHotelLevel::Load() : FAILED : The level has no resource set");
}

TEST_F(LevelFailure, AbsentLayersAreEmptyAndPortalsOfOneRoomJoinNothing)
{
    Start();
    CLevelBuilder builder(false);
    builder.Layer("PreObjectsLayer");
    builder.Room("hall", 1, {100, 100, 120, 120}, true);
    // Reaches into the hall only: its other side is outside every room.
    builder.Portal("to-nowhere", {118, 104, 124, 110}, 31, 0, 120, 104, 120, 110);
    // The door stands at (120,107), midway between the portal's last two points, (120,104) and
    // (120,110).
    builder.Object("ObjectsActive", "lonely-door", "HotelObjects::CHotelBaseDoor", 31,
                   DemoGame::CellToWorld(120, 107).x, DemoGame::CellToWorld(120, 107).y, 20, 40);
    builder.Layer("PostObjectsLayer");
    CHotelLevel& level = LoadLevel(builder);

    ASSERT_EQ(level.Rooms().GetPortals().size(), 1u);
    const CHotelPortal& portal = *level.Rooms().GetPortals()[0];
    ASSERT_TRUE(portal.GetRoomA());
    EXPECT_EQ(portal.GetRoomA()->id, 1);
    EXPECT_EQ(portal.GetRoomB(), nullptr);
    // The portal stays in the list but adds no edge to the graph, so the hall has no neighbours,
    // while the door still belongs to the hall.
    EXPECT_TRUE(level.Rooms().GetRoomGraph()[0].empty());
    EXPECT_EQ(level.Rooms().GetRooms()[0]->GetDoors().size(), 1u) << "a door of the one room it has";
    EXPECT_EQ(portal.GetDoor()->id, 31);

    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("Portal 'to-nowhere' meets only one room: it joins no rooms"), std::string::npos);
    // Absent layers are logged in two wordings: these are drawn as empty, those in the second loop
    // hold no objects.
    for (const char* layer : {"BackVisible", "Edge", "Lights", "Splines", "stranger-character"}) {
        const std::string line = std::string("The scene file has no layer '") + layer + "': it is drawn as empty";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << layer;
        // The search resumes one character after the first match, so a second report would be
        // found. If the line was never logged, first + 1 wraps to 0 and this check passes, leaving
        // the failure to the one above.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << layer << " is reported once";
    }
    for (const char* layer : {"Walls", "Objects", "ScrollObjects", "POI", "AmbientSounds", "AchievAnim", "Tutorial"})
        EXPECT_NE(log.find(std::string("no layer '") + layer + "': it holds no objects"), std::string::npos) << layer;
}

TEST_F(LevelFailure, ChildrenOfMissingOrCircularParentsStayOnTheirOwn)
{
    Start();
    CLevelBuilder builder(false);
    builder.Layer("PreObjectsLayer");
    auto object = [&](const char* name, int32_t id, int32_t parent) {
        builder.Int(builder.Object("Objects", name, "", id, 10, 10, 4, 4), "ParentID", parent);
    };
    // No object has the id 18999, so this link cannot be made.
    object("orphan", 18101, 18999);
    // The egg names a parent that comes after it, so links cannot depend on the parent being read
    // first. Egg and hen name each other: the egg's link is made, the hen's would close the circle
    // and is dropped, and the chick can still join the hen.
    object("egg", 18102, 18103);
    object("hen", 18103, 18102);
    object("chick", 18104, 18103);
    builder.Layer("PostObjectsLayer");
    CHotelLevel& level = LoadLevel(builder);
    auto place = [&](int32_t id) {
        return Engine::DynamicCast<HotelObjects::CGamePlaceObject>(level.Objects().GetObjectById(id).Get());
    };
    EXPECT_FALSE(place(18101)->GetParent());
    // The egg joins the hen; the hen would become its own ancestor through the egg.
    EXPECT_EQ(place(18102)->GetParent().Get(), place(18103));
    EXPECT_FALSE(place(18103)->GetParent());
    EXPECT_EQ(place(18104)->GetParent().Get(), place(18103));
    // The children are the egg and the chick, so the parent's list agrees with the links seen from
    // the children.
    EXPECT_EQ(place(18103)->GetChildren().size(), 2u);
    EXPECT_FALSE(place(18104)->IsPlayingScene());
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("Object 'orphan' names the parent 18999"), std::string::npos);
    EXPECT_NE(log.find("Object 'hen' would be its own ancestor"), std::string::npos);
}

} // namespace

} // namespace LevelTest
