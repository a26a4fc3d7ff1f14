// World building on small generated levels: special items with their ids and log lines,
// objects and doors in overlapping rooms and portals, the orders of rooms, wall masks and roof
// parts, the typed lists in id order, rooms of points, and room paths through portals, doors
// and teleports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/GamePlaceObject.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using DemoGame::CellToWorld;
using namespace HotelObjects;

// Fixture whose tests describe a small level through m_builder, build it with Load() and then
// question the finished level. SetUp prepares the builder before each test body, so a test starts
// placing rooms, portals and objects at once. Everything has to be placed before Load(), because
// the checks look at the level made from what the builder held then.
class WorldBuilding : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
        Builder();
    }
    CHotelLevel& Load() { return LoadBuilt(); }
    // An object standing on the cell (cx, cy).
    PlaceSDK::CPlaceSpriteObject* At(const char* layer, const std::string& name, const std::string& className,
                                     int32_t id, float cx, float cy)
    {
        // Tests think in cells while the builder takes world points, so the cell is converted
        // here. A test that needs an exact world position calls m_builder->Object itself.
        const DemoGame::CPlaceBuilder::SPoint p = CellToWorld(cx, cy);
        return m_builder->Object(layer, name, className, id, p.x, p.y, 10, 10);
    }
    // Keeps the order of the list, so comparing the result with a literal vector checks the
    // sorting as well as the members.
    std::vector<int32_t> Ids(const std::vector<ref_ptr<IGameObject>>& objects) const
    {
        std::vector<int32_t> ids;
        for (const auto& object : objects)
            ids.push_back(object->id);
        return ids;
    }
    // Reads m_level, so it is meaningful only after Load().
    std::vector<int32_t> RoomIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& room : m_level->Rooms().GetRooms())
            ids.push_back(room->id);
        return ids;
    }
};

TEST_F(WorldBuilding, SpecialItemsTakeTheirIdsInLayerOrderAndAreCountedByType)
{
    // Item i gets types[i]. The odd type sits second, so the ids must follow the placing order:
    // 20001 to 20004 belong to item-0 to item-3, and the FISH in between keeps 20002.
    const int32_t types[] = {1, 5, 1, 1};
    for (int i = 0; i < 4; ++i)
        m_builder->Int(At("ObjectsActive", "item-" + std::to_string(i), "HotelObjects::CSpecialItem", 18200 + i, 10, 10),
                       "SpecialType", types[i]);
    CHotelLevel& level = Load();
    for (int i = 0; i < 4; ++i) {
        ref_ptr<IGameObject> item = level.Objects().GetObjectById(20001 + i);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->GetName(), ("item-" + std::to_string(i)).c_str()) << "the special id replaces the ID";
        EXPECT_TRUE(item->IsSpecialItem());
        // The id given in the layer, 18200 + i, must no longer find anything once the special id
        // has taken its place.
        EXPECT_FALSE(level.Objects().GetObjectById(18200 + i));
    }
    const std::string log = m_work->LogText();
    const size_t butterflies = log.find("Special Item : BUTTERFLY_1 (ID = 1),  Count : 3");
    const size_t fish = log.find("Special Item : FISH (ID = 5),  Count : 1");
    // Both lines must be found before their positions are compared: npos is the largest size_t, so
    // a missing fish line would otherwise pass the "less than" check below.
    ASSERT_NE(butterflies, std::string::npos);
    ASSERT_NE(fish, std::string::npos);
    EXPECT_LT(butterflies, fish) << "types ascending";
}

TEST_F(WorldBuilding, ObjectsJoinEveryRoomHoldingThemAndDoorsEveryPortalTheyStandIn)
{
    // Two rooms overlapping in the cells 110..115 x 100..110.
    m_builder->Room("west", 1, {100, 100, 115, 110}, true);
    m_builder->Room("east", 2, {110, 100, 125, 110}, true);
    m_builder->Room("south", 3, {110, 110, 125, 120}, true);
    // Two portals over the same cells, between east and south.
    m_builder->Portal("p1", {118, 108, 124, 112}, 0, 0, 118, 110, 124, 110);
    // p2 lies wholly inside p1 (119..123 within 118..124), so the gate at (121, 110) stands in
    // both.
    m_builder->Portal("p2", {119, 108, 123, 112}, 0, 0, 119, 110, 123, 110);
    // 112.5 lies in west's 100..115 and in east's 110..125, so this object belongs to rooms 1 and
    // 2 at once.
    At("Objects", "both", "", 0, 112.5f, 105.5f);
    At("Objects", "west-only", "", 0, 104.5f, 105.5f);
    At("Objects", "nowhere", "", 0, 300, 300);
    // Stands on the same cell as "west-only", but its RoomID overrides the position: it is
    // expected in south's list and is absent from west's.
    m_builder->Int(At("Objects", "told", "", 0, 104.5f, 105.5f), "RoomID", 3);
    At("ObjectsActive", "gate", "HotelObjects::CHotelBaseDoor", 0, 121, 110);
    // This one and "wall" share a cell and differ only in the Floor flag, which decides between
    // GetFloorWalls() and GetWalls(). Neither shows up among the room's plain objects.
    m_builder->Bool(At("Walls", "floor", "", 0, 104.5f, 104.5f), "Floor", true);
    At("Walls", "wall", "", 0, 104.5f, 104.5f);
    CHotelLevel& level = Load();

    // Keeps order and duplicates, which the drawing order and the doubled gate below depend on.
    auto names = [](const CHotelRoom::ObjectList& list) {
        std::vector<std::string> result;
        for (const auto& object : list)
            result.push_back(object->GetName().c_str());
        return result;
    };
    // A room's objects are kept in drawing order, by depth key (screen y): "west-only" stands
    // higher on the screen than "both".
    EXPECT_EQ(names(level.Rooms().FindRoom(1)->GetObjects()), (std::vector<std::string>{"west-only", "both"}));
    // The gate stands on the edge of east and south: an object of both (and their door).
    EXPECT_EQ(names(level.Rooms().FindRoom(2)->GetObjects()), (std::vector<std::string>{"both", "gate"}));
    // "told" keeps its own place on the screen although it belongs to south, so it still sorts
    // ahead of the gate.
    EXPECT_EQ(names(level.Rooms().FindRoom(3)->GetObjects()), (std::vector<std::string>{"told", "gate"}));
    EXPECT_EQ(names(level.Rooms().FindRoom(1)->GetFloorWalls()), (std::vector<std::string>{"floor"}));
    EXPECT_EQ(names(level.Rooms().FindRoom(1)->GetWalls()), (std::vector<std::string>{"wall"}));
    // The door stands in both portals: it is a door of east and south twice over.
    EXPECT_EQ(names(level.Rooms().FindRoom(2)->GetDoors()), (std::vector<std::string>{"gate", "gate"}));
    EXPECT_EQ(names(level.Rooms().FindRoom(3)->GetDoors()), (std::vector<std::string>{"gate", "gate"}));
    // No portal touches west, so it gets no door.
    EXPECT_TRUE(level.Rooms().FindRoom(1)->GetDoors().empty());
    for (const auto& object : level.Objects().GetObjects()) {
        if (object->GetName() == "nowhere") {
            EXPECT_EQ(object->room, nullptr) << "in no room";
        }
    }
}

TEST_F(WorldBuilding, RoomsWallMasksAndRoofPartsGoByDepthNotById)
{
    // The ids follow the order of placing while the depths do not: cells 200, 100 and 150 for
    // rooms 1, 2 and 3. Sorting by depth therefore gives 2, 3, 1, which neither id order nor file
    // order could produce.
    m_builder->Room("low", 1, {200, 200, 210, 210}, true);
    m_builder->Room("high", 2, {100, 100, 110, 110}, true);
    m_builder->Room("middle", 3, {150, 150, 160, 160}, true);
    // Clockwise on the screen: accepted; the lower one is listed first in the file.
    m_builder->Outline(m_builder->Layer("WallMasks"), "lower", {{0, 100}, {0, 50}, {50, 50}, {50, 100}});
    // The same outline as "lower" moved up by 90, so it keeps the accepted winding and only the
    // depth differs.
    m_builder->Outline(m_builder->Layer("WallMasks"), "upper", {{0, 10}, {0, -40}, {50, -40}, {50, 10}});
    m_builder->Sprite(m_builder->Layer("RoofParts"), "roof-low", "spr/objects.spr", "sofa", 0, 0, 500, 40, 40);
    // Placed second but higher on the screen (100 against 500), so it must come out first.
    m_builder->Sprite(m_builder->Layer("RoofParts"), "roof-high", "spr/objects.spr", "sofa", 0, 0, 100, 40, 40);
    CHotelLevel& level = Load();
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{2, 3, 1}));
    // The size is asserted first because the next line indexes the list.
    ASSERT_EQ(level.Navigation().GetWallMasks().size(), 2u);
    EXPECT_EQ(level.Navigation().GetWallMasks()[0]->GetObject()->GetName(), "upper");
    ASSERT_EQ(level.RoofParts().GetParts().size(), 2u);
    EXPECT_EQ(level.RoofParts().GetParts()[0]->GetName(), "roof-high");
    EXPECT_EQ(level.RoofParts().GetParts()[0]->alphaSpeed, 1.0f);
    EXPECT_FALSE(level.Objects().GetObjectById(level.RoofParts().GetParts()[0]->id))
            << "roof parts are no level objects";
}

TEST_F(WorldBuilding, TypedListsComeInIdOrder)
{
    m_builder->Room("hall", 1, {100, 100, 130, 130}, true);
    m_builder->Room("cellar", 2, {130, 100, 160, 130}, true);
    // The three points of interest are placed as 18305, 18303, 18304, so the ascending list
    // expected below can't come from the placing order. The dog's point stays in the same list as
    // the others.
    At("POI", "poi-b", "HotelObjects::CHotelPOI", 18305, 110, 110);
    At("POI", "poi-a", "HotelObjects::CHotelPOI", 18303, 111, 111);
    m_builder->Bool(At("POI", "poi-dog", "HotelObjects::CHotelPOI", 18304, 112, 112), "Dog", true);
    m_builder->Int(At("Objects", "bench", "HotelObjects::CHotelStation", 18402, 115, 115), "Need", 1);
    // An inactive station is listed together with the ordinary ones, and its lower id puts it
    // ahead of the bench placed before it.
    At("Objects", "stove", "HotelObjects::CHotelInactiveStation", 18401, 116, 116);
    At("ScrollObjects", "view", "HotelObjects::CHotelScrollObject", 18500, 100, 100);
    PlaceSDK::CPlaceSpriteObject* lift = At("ObjectsActive", "lift", "HotelObjects::CHotelInactiveTeleport", 18600, 129, 110);
    // This area bears the teleport's name, and its two control points mark the ends: 120.5 falls
    // in hall (100..130) and 140.5 in cellar (130..160), hence end rooms 1 and 2.
    PlaceSDK::CPlaceObject* ends = m_builder->Area(m_builder->Layer("Location"), "lift", 0, 0, 10, 10);
    const auto hall = CellToWorld(120.5f, 120.5f), cellar = CellToWorld(140.5f, 120.5f);
    m_builder->WorldControlPoint(ends, "Control", hall.x, hall.y);
    m_builder->WorldControlPoint(ends, "Control1", cellar.x, cellar.y);
    (void)lift;
    CHotelLevel& level = Load();

    EXPECT_EQ(Ids(level.Objects().GetPointsOfInterest()), (std::vector<int32_t>{18303, 18304, 18305}));
    // The test sets no frequency, so 100 is the value a point gets by default.
    EXPECT_EQ(Engine::DynamicCast<CHotelPOI>(level.Objects().GetObjectById(18303).Get())->frequency, 100);
    EXPECT_TRUE(Engine::DynamicCast<CHotelPOI>(level.Objects().GetObjectById(18304).Get())->dog);
    EXPECT_EQ(Ids(level.Objects().GetStations()), (std::vector<int32_t>{18401, 18402}));
    EXPECT_EQ(Ids(level.Objects().GetScrollObjects()), (std::vector<int32_t>{18500}));
    auto* teleport = Engine::DynamicCast<CHotelTeleport>(level.Objects().GetObjectById(18600).Get());
    ASSERT_TRUE(teleport);
    EXPECT_EQ(teleport->endRoom[0], 1);
    EXPECT_EQ(teleport->endRoom[1], 2);
    // Masking with both flags and comparing with both requires each to be set, while other bits of
    // the word are ignored.
    EXPECT_EQ(teleport->flagWord & (kFlagTeleport | kFlagNotHoverable), kFlagTeleport | kFlagNotHoverable)
        << "an inactive teleport is left out of the hit tests";
    // No question is set on the lift, so both ends fall back to the same text.
    EXPECT_EQ(teleport->GetQuestion(0), "Use this teleport?");
    EXPECT_EQ(teleport->GetQuestion(1), "Use this teleport?");
}

TEST_F(WorldBuilding, HintableObjectsAreVisibleHoverableAndInAnActiveRoom)
{
    m_builder->Room("open", 1, {100, 100, 110, 110}, true);
    m_builder->Room("shut", 2, {110, 100, 120, 110}, false);
    At("ObjectsActive", "key", "HotelObjects::CInventoryItem", 18801, 105, 105);
    At("ObjectsActive", "locked-away", "HotelObjects::CInventoryItem", 18802, 115, 105);
    // Shares cell and room with "key", so only its class can make the hint fail.
    At("ObjectsActive", "lamp", "HotelObjects::CGamePlaceObject", 18803, 105, 105);
    // In the room by its RoomID, but its picture reaches over the world's left edge.
    m_builder->Int(m_builder->Object("ObjectsActive", "edge", "HotelObjects::CInventoryItem", 18804, 2, 400, 10, 10),
                   "RoomID", 1);
    CHotelLevel& level = Load();
    EXPECT_TRUE(level.Objects().IsObjectHintable(18801));
    EXPECT_TRUE(level.Objects().IsPlacedObjectHintable(18801));
    EXPECT_FALSE(level.Objects().IsObjectHintable(18802)) << "its room is not active";
    EXPECT_FALSE(level.Objects().IsObjectHintable(18803)) << "not hoverable";
    EXPECT_TRUE(level.Objects().IsObjectHintable(18804));
    EXPECT_FALSE(level.Objects().IsPlacedObjectHintable(18804)) << "left of the world";
    // Hidden only now, after the same object has passed the check above, so visibility is the one
    // thing that changed.
    level.Objects().GetObjectById(18801)->SetVisible(false, true);
    EXPECT_FALSE(level.Objects().IsObjectHintable(18801));
    EXPECT_FALSE(level.Objects().IsObjectHintable(12345)) << "no such object";
}

TEST_F(WorldBuilding, RoomsOfPointsAndRoomPathsThroughPortals)
{
    // Three rooms in a row, a closed room behind a door, a room behind a teleport.
    m_builder->Room("a", 1, {100, 100, 110, 110}, true);
    m_builder->Room("b", 2, {110, 100, 120, 110}, true);
    m_builder->Room("c", 3, {120, 100, 130, 110}, false);
    m_builder->Room("d", 4, {130, 100, 140, 110}, true);
    m_builder->Portal("ab", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
    m_builder->Portal("bc", {118, 102, 122, 108}, 18701, 0, 120, 102, 120, 108);
    // This portal spans the cells 119..131 and so joins b, which ends at 120, directly to d, which
    // starts at 130, past c. It names both a door and a teleport, which gives two separate ways
    // through.
    m_builder->Portal("bd", {119, 109, 131, 111}, 18702, 18703, 120, 110, 130, 110);
    At("ObjectsActive", "door-bc", "HotelObjects::CHotelBaseDoor", 18701, 120, 105);
    At("ObjectsActive", "door-bd", "HotelObjects::CHotelBaseDoor", 18702, 125, 110);
    m_builder->Int(At("ObjectsActive", "lift-bd", "HotelObjects::CHotelTeleport", 18703, 125, 109), "TeleportLength",
                   700);
    CHotelLevel& level = Load();
    CHotelRoom* a = level.Rooms().FindRoom(1);
    CHotelRoom* b = level.Rooms().FindRoom(2);
    CHotelRoom* c = level.Rooms().FindRoom(3);
    CHotelRoom* d = level.Rooms().FindRoom(4);

    // Points to rooms; a point in a portal between an active and an inactive room is the
    // active one's.
    CHotelRoom* found = a;
    const auto inB = CellToWorld(115, 105);
    EXPECT_TRUE(level.Rooms().FindRoomAt(-1, found, true, int32_t(inB.x), int32_t(inB.y)));
    EXPECT_EQ(found, b);
    const auto inC = CellToWorld(125, 105);
    // The true asks for active rooms only. Room c alone holds (125, 105) and is inactive, so the
    // search fails, and found, still b from the previous call, is reset.
    EXPECT_FALSE(level.Rooms().FindRoomAt(-1, found, true, int32_t(inC.x), int32_t(inC.y)));
    EXPECT_EQ(found, nullptr) << "cleared first";
    EXPECT_TRUE(level.Rooms().FindRoomAt(3, found, false, int32_t(inC.x), int32_t(inC.y)));
    EXPECT_EQ(found, c);
    // Cell 121 belongs to c (120..130) but also lies in portal bc (118..122), whose other side is
    // the active b.
    const auto edge = CellToWorld(121, 105);
    EXPECT_TRUE(level.Rooms().FindRoomAt(3, found, true, int32_t(edge.x), int32_t(edge.y)));
    EXPECT_EQ(found, b) << "through the portal: the active room";

    std::vector<CHotelPortal*> portals;
    int32_t cost = 0;
    EXPECT_TRUE(level.Rooms().FindRoomPath(a, a, &portals, false, false, &cost, false));
    EXPECT_TRUE(portals.empty());
    // A path from a room to itself succeeds with no portals, yet its cost is 100000 and not 0, so
    // a low cost can't be taken as the sign of being there already.
    EXPECT_EQ(cost, 100000);
    EXPECT_TRUE(level.Rooms().FindRoomPath(a, b, &portals, false, false, &cost, false));
    EXPECT_EQ(cost, 1);
    ASSERT_EQ(portals.size(), 1u);
    EXPECT_EQ(portals[0]->GetObject()->GetName(), "ab");
    // The closed door of an inactive room, and the closed door to d without the teleport.
    EXPECT_FALSE(level.Rooms().FindRoomPath(a, c, nullptr, false, true, &cost, false));
    // A failed search sets the cost to -1, and the portal list may be null when the caller wants
    // only the answer.
    EXPECT_EQ(cost, -1);
    EXPECT_FALSE(level.Rooms().FindRoomPath(a, d, nullptr, false, false, &cost, false));
    // Doors are not clicked (not hoverable), so they never count as usable; the teleport does
    // once it can be hit.
    portals.clear();
    EXPECT_TRUE(level.Rooms().FindRoomPath(a, d, &portals, true, false, &cost, false));
    // Portal ab costs 1, and crossing bd by the lift costs its TeleportLength of 700 instead of 1.
    EXPECT_EQ(cost, 1 + 700);
    EXPECT_FALSE(level.Rooms().FindRoomPath(a, d, nullptr, true, false, &cost, true)) << "teleports avoided";
    // A used, visible door opens the way for walking.
    ref_ptr<IGameObject> door = level.Objects().GetObjectById(18702);
    // Marking the door as used is the only change since the failed search from a to d, and it
    // makes bd an ordinary crossing: 1 + 1 = 2.
    door->activated = 1;
    portals.clear();
    EXPECT_TRUE(level.Rooms().FindRoomPath(a, d, &portals, false, false, &cost, false));
    EXPECT_EQ(cost, 2);
    // The path is listed backwards, so a caller walking from a has to start with the last entry.
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_EQ(portals[0]->GetObject()->GetName(), "bd") << "from the target back";
    EXPECT_EQ(portals[1]->GetObject()->GetName(), "ab");
}

} // namespace

} // namespace LevelTest
