// The depth order of a room's drawing: the comparison of a wall-like line with a point and of
// two lines, the dependencies between overlapping candidates (ties, a wall standing between
// two objects, units), the relaxed sort through cycles; then on small generated rooms: the
// candidates a room gathers (objects, units, the dragged unit left out), the rooms and portals
// units are put in, and the focus list of the units the rooms drew.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/level/RoomDrawOrder.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace RoomDrawOrderTest {

using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;
using HotelLevel::CompareDrawDepth;
using HotelLevel::CRoomDrawOrder;
using HotelLevel::SDrawItem;
using namespace HotelObjects;

// A candidate of rectangle (l, t, r, b) with depth key y and depth point (x, y).
SDrawItem Item(int32_t l, int32_t t, int32_t r, int32_t b, float key, bool unit = false)
{
    SDrawItem item;
    item.rect = {l, t, r, b};
    item.depthKey = key;
    item.depthPoint = {float(l + r) / 2.0f, key};
    item.unit = unit;
    return item;
}
SDrawItem Line(int32_t l, int32_t t, int32_t r, int32_t b, const std::vector<CVector2>& points)
{
    SDrawItem item = Item(l, t, r, b, float(b));
    item.outline = points.data();
    item.outlineCount = int32_t(points.size());
    return item;
}

// A horizontal wall at y = 50 from x = 0 to 100.
const std::vector<CVector2> kWall{{0.0f, 50.0f}, {100.0f, 50.0f}};
const std::vector<CVector2> kOnePoint{{50.0f, 50.0f}};

TEST(CompareDrawDepth, OrdersPointsAgainstLinesAndLinesByTheirDepthPoints)
{
    const SDrawItem wall = Line(0, 0, 100, 100, kWall);
    struct SCase
    {
        const char* what;
        SDrawItem a;
        SDrawItem b;
        int32_t expected;
    };
    SDrawItem below = Item(40, 40, 60, 90, 80.0f);
    SDrawItem above = Item(40, 10, 60, 60, 20.0f);
    SDrawItem beside = Item(90, 10, 160, 90, 40.0f);
    beside.depthPoint = {150.0f, 40.0f};
    SDrawItem wallLower = Line(0, 0, 100, 100, kWall);
    wallLower.depthPoint.y = 120.0f;
    SDrawItem carrier = Item(40, 40, 60, 90, 80.0f);
    carrier.outline = kOnePoint.data();
    carrier.outlineCount = 1;
    const SCase cases[] = {
        {"a point below the wall is in front of it", wall, below, 1},
        {"a point above the wall is behind it", wall, above, 0},
        {"the wall behind a point below it", below, wall, 0},
        {"the wall in front of a point above it", above, wall, 1},
        {"a point beside the wall's span has no order", wall, beside, -1},
        {"two lines: the lower depth point in front", wall, wallLower, 1},
        {"two lines: the higher depth point behind", wallLower, wall, 0},
        {"two lines on one depth point: behind", wall, Line(10, 0, 90, 100, kWall), 0},
        {"outlines of one point do not order", carrier, below, -1},
        {"plain objects do not order", above, below, -1},
        {"touching rectangles do not order", wall, Item(100, 0, 150, 100, 80.0f), -1},
        {"an empty rectangle never overlaps", wall, Item(40, 40, 40, 90, 80.0f), -1},
        {"a unit against a wall orders as any point", wall, Item(40, 40, 60, 90, 80.0f, true), 1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CompareDrawDepth(c.a, c.b), c.expected) << c.what;
    SDrawItem unitA = Item(0, 0, 100, 100, 10.0f, true);
    unitA.outline = kWall.data();
    unitA.outlineCount = 2;
    EXPECT_EQ(CompareDrawDepth(unitA, Item(40, 40, 60, 90, 80.0f, true)), -1) << "both units";
}

std::vector<int32_t> SortOf(const std::vector<SDrawItem>& items)
{
    CRoomDrawOrder order;
    return order.Sort(items);
}

TEST(RoomDrawOrder, OverlappingObjectsGoByDepthKeyTiesAndSeparateOnesKeepTheirOrder)
{
    // 0 and 1 overlap (1 lower on screen); 2 overlaps nothing; 3 and 4 overlap on one key.
    const std::vector<SDrawItem> items{Item(0, 0, 50, 50, 40.0f), Item(10, 10, 60, 60, 20.0f),
                                       Item(500, 0, 550, 50, 0.0f), Item(200, 0, 250, 50, 30.0f),
                                       Item(210, 0, 260, 50, 30.0f)};
    CRoomDrawOrder order;
    EXPECT_EQ(order.Sort(items), (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(order.GetDependencies()[0], (std::vector<int32_t>{1}));
    EXPECT_TRUE(order.GetDependencies()[3].empty()) << "a tie gives no order";
    EXPECT_TRUE(order.GetDependencies()[4].empty());
    // Two overlapping units go by their keys as well.
    EXPECT_EQ(SortOf({Item(0, 0, 50, 50, 90.0f, true), Item(10, 10, 60, 60, 60.0f, true)}),
              (std::vector<int32_t>{1, 0}));
    // Touching is not overlapping.
    EXPECT_EQ(SortOf({Item(0, 0, 50, 50, 90.0f), Item(50, 0, 100, 50, 10.0f)}), (std::vector<int32_t>{0, 1}));
}

TEST(RoomDrawOrder, AWallBetweenTwoObjectsOrdersThemAgainstTheirKeys)
{
    // The chair stands below the wall (in front), the lamp above it (behind); the chair's key
    // is the smaller one, so by keys alone it would go first.
    SDrawItem chair = Item(30, 40, 70, 95, 10.0f);
    chair.depthPoint = {50.0f, 90.0f};
    SDrawItem lamp = Item(40, 5, 80, 60, 30.0f);
    lamp.depthPoint = {60.0f, 20.0f};
    const std::vector<SDrawItem> items{chair, lamp, Line(0, 0, 100, 100, kWall)};
    CRoomDrawOrder order;
    EXPECT_EQ(order.Sort(items), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_TRUE(order.GetDependencies()[1].empty()) << "the wall separates: no order by key";
    // Without the wall the keys decide.
    EXPECT_EQ(SortOf({chair, lamp}), (std::vector<int32_t>{0, 1}));
}

TEST(RoomDrawOrder, CyclesAreBrokenByTheFewestUnresolvedDependencies)
{
    // Three lines on one depth point, all overlapping: each waits for the other two. The
    // fourth, a plain object in front of all, waits for the three.
    const std::vector<SDrawItem> cycle{Line(0, 0, 100, 100, kWall), Line(10, 0, 110, 100, kWall),
                                       Line(20, 0, 120, 100, kWall)};
    std::vector<SDrawItem> items = cycle;
    SDrawItem front = Item(40, 60, 60, 99, 99.0f);
    front.depthPoint = {50.0f, 90.0f};
    items.push_back(front);
    // A plain object apart from everything, with no dependency, goes first.
    items.push_back(Item(900, 0, 950, 50, 0.0f));
    CRoomDrawOrder order;
    const std::vector<int32_t> result = order.Sort(items);
    EXPECT_EQ(result, (std::vector<int32_t>{4, 0, 1, 2, 3}));
    EXPECT_EQ(order.GetDependencies()[0], (std::vector<int32_t>{1, 2}));
    // Sorting again gives the same order from fresh lists, with no allocation left over from
    // the last frame making a difference.
    EXPECT_EQ(order.Sort(items), result);
    EXPECT_TRUE(order.Sort({}).empty());
}

TEST(KeptDrawOrder, AnyChangeTheSortReadsSortsAgainAndNothingElseDoes)
{
    // A wall with a plain object in front of it and one behind; two overlapping plain objects;
    // two overlapping walls ordered by their depth points. Each change below alters the order
    // a fresh sort gives, so a kept order that missed it would show.
    std::vector<CVector2> wallPoints = kWall;
    auto base = [&] {
        SDrawItem lowerWall = Line(310, 0, 410, 100, kWall);
        lowerWall.depthPoint.y = 120.0f;
        return std::vector<SDrawItem>{Line(0, 0, 100, 100, wallPoints), Item(40, 40, 60, 90, 80.0f),
                                      Item(40, 10, 60, 60, 20.0f),      Item(200, 0, 260, 100, 50.0f),
                                      Item(220, 0, 280, 100, 60.0f),    Line(300, 0, 400, 100, kWall),
                                      lowerWall};
    };
    struct SCase
    {
        const char* what;
        std::function<void(std::vector<SDrawItem>&)> change;
    };
    const SCase cases[] = {
        {"an object moved lower on screen",
         [](std::vector<SDrawItem>& items) { items[3].depthKey = items[3].depthPoint.y = 70.0f; }},
        {"a wall's outline moved in place (the same points borrowed)",
         [&](std::vector<SDrawItem>&) {
             for (CVector2& point : wallPoints)
                 point.y = 5.0f;
         }},
        {"only the depth point moved", [](std::vector<SDrawItem>& items) { items[1].depthPoint.y = 30.0f; }},
        {"only the rectangle moved apart", [](std::vector<SDrawItem>& items) { items[4].rect = {500, 0, 560, 100}; }},
        {"an object added", [](std::vector<SDrawItem>& items) { items.push_back(Item(210, 0, 230, 100, 10.0f)); }},
        {"an object removed", [](std::vector<SDrawItem>& items) { items.erase(items.begin() + 2); }},
        {"two candidates swapped in the list", [](std::vector<SDrawItem>& items) { std::swap(items[3], items[4]); }},
        {"two walls become units (no order between units)",
         [](std::vector<SDrawItem>& items) { items[5].unit = items[6].unit = true; }},
    };
    for (const SCase& c : cases) {
        wallPoints = kWall;
        std::vector<SDrawItem> items = base();
        HotelLevel::CKeptDrawOrder kept;
        CRoomDrawOrder sorter;
        const std::vector<int32_t> before = kept.Order(items, sorter);
        ASSERT_EQ(before, CRoomDrawOrder().Sort(items)) << c.what;
        EXPECT_EQ(kept.Order(items, sorter), before) << c.what;
        EXPECT_EQ(kept.GetSortCount(), 1) << c.what << ": nothing changed, the kept order serves";
        c.change(items);
        const std::vector<int32_t> fresh = CRoomDrawOrder().Sort(items);
        ASSERT_NE(fresh, before) << c.what << ": the case must change the order";
        EXPECT_EQ(kept.Order(items, sorter), fresh) << c.what;
        EXPECT_EQ(kept.GetSortCount(), 2) << c.what;
        EXPECT_EQ(kept.Order(items, sorter), fresh) << c.what;
        EXPECT_EQ(kept.GetSortCount(), 2) << c.what << ": kept again";
    }
    // No candidates: nothing to draw, whatever was kept.
    HotelLevel::CKeptDrawOrder kept;
    CRoomDrawOrder sorter;
    kept.Order(base(), sorter);
    EXPECT_TRUE(kept.Order({}, sorter).empty());
}

// ---- On small generated rooms ----

class RoomDrawing : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
        Builder();
    }
    // Puts the unit on the cell and gives it no order.
    CHotelUnit& PlaceUnit(int32_t id, float cx, float cy)
    {
        CHotelUnit& unit = *m_level->Units().FindUnit(id);
        unit.position = {cx, cy};
        unit.state = kUnitStanding;
        unit.held = unit.released = 0;
        return unit;
    }
    // The view centred on the cell, unzoomed.
    void ShowCell(float cx, float cy)
    {
        int32_t width = 0, height = 0;
        m_level->Resources().GetScreenSize(width, height);
        const CVector2 centre = m_level->Navigation().CellToWorld(cx, cy);
        m_level->Camera().SetCameraPosition({centre.x - float(width / 2), centre.y - float(height / 2)});
        m_level->Camera().SetZoomPosition(0.0f);
        m_level->Camera().SetZoomTarget(0.0f);
        m_level->Camera().UpdateZoom(0.0);
        m_level->Camera().UpdateVisibleRect();
    }
    std::vector<std::string> DrawOrder(CHotelRoom& room)
    {
        std::vector<SDrawItem> items;
        const Engine::Geometry::CRectF everything{-100000.0f, -100000.0f, 100000.0f, 100000.0f};
        room.GatherDrawCandidates(everything, items);
        std::vector<std::string> names;
        for (int32_t index : m_level->Drawing().GetRoomDrawOrder().Sort(items)) {
            const IGameObject* object = items[size_t(index)].object;
            const auto* unit = Engine::DynamicCast<CHotelUnit>(object);
            names.push_back(unit ? "unit-" + std::to_string(unit->id) : object->GetName().c_str());
        }
        return names;
    }
};

TEST_F(RoomDrawing, ARoomOrdersItsObjectsAndUnitsAndLeavesTheDraggedUnitToTheLevel)
{
    m_builder->Room("hall", 1, {100, 100, 130, 130}, true);
    const auto p = DemoGame::CellToWorld(115, 115);
    // Listed front first: the load sorts the room's objects by depth, the frame by overlap.
    m_builder->Object("Objects", "front", "", 0, p.x, p.y + 30.0f, 60, 80, "armchair");
    m_builder->Object("Objects", "back", "", 0, p.x + 10.0f, p.y, 60, 80, "fridge");
    m_builder->Object("Objects", "apart", "", 0, p.x + 200.0f, p.y - 100.0f, 60, 80, "sofa");
    CHotelLevel& level = LoadBuilt();
    CHotelRoom& hall = *level.Rooms().FindRoom(1);
    EXPECT_EQ(DrawOrder(hall), (std::vector<std::string>{"apart", "back", "front"}))
        << "the load's order by depth key, kept where nothing overlaps";

    // A character standing between the two (its feet 15 pixels below the fridge's) and one in
    // no overlap; both put in the room as the world pass puts them.
    const CVector2 between = level.Navigation().WorldToCell(p.x + 10.0f, p.y + 15.0f);
    PlaceUnit(kFirstCharacterId, between.x, between.y);
    PlaceUnit(kSecondCharacterId, 102, 128);
    PlaceUnit(kDogId, 400, 400);
    for (const auto& [id, unit] : level.Units().GetUnits())
        level.Drawing().GetUnitFrame(id).inRoom = false;
    hall.ClearUnits();
    level.Drawing().AssignUnitsToRoom(&hall);
    ASSERT_EQ(hall.GetUnits().size(), 2u) << "the dog stands outside";
    EXPECT_EQ(DrawOrder(hall),
              (std::vector<std::string>{"apart", "back", "unit-50002", "unit-50001", "front"}))
        << "the second character overlaps nothing and goes in the first round";

    // Selected and held under the pointer, the character is left to the level's top pass.
    CHotelUnit& held = *level.Units().FindUnit(kFirstCharacterId);
    level.Units().SelectUnit(&held);
    held.held = 1;
    EXPECT_EQ(DrawOrder(hall), (std::vector<std::string>{"apart", "back", "unit-50002", "front"}));
}

TEST_F(RoomDrawing, ARoomKeepsItsOrderWhileNothingMovesAndOrdersAgainWhenAUnitMovesComesOrGoes)
{
    m_builder->Room("hall", 1, {100, 100, 130, 130}, true);
    const auto p = DemoGame::CellToWorld(115, 115);
    m_builder->Object("Objects", "front", "", 0, p.x, p.y + 30.0f, 60, 80, "armchair");
    m_builder->Object("Objects", "back", "", 0, p.x + 10.0f, p.y, 60, 80, "fridge");
    CHotelLevel& level = LoadBuilt();
    CHotelRoom& hall = *level.Rooms().FindRoom(1);
    // The room's own order, as its drawing takes it.
    auto kept = [&] {
        std::vector<SDrawItem> items;
        const Engine::Geometry::CRectF everything{-100000.0f, -100000.0f, 100000.0f, 100000.0f};
        hall.GatherDrawCandidates(everything, items);
        std::vector<std::string> names;
        for (int32_t index : hall.OrderDrawCandidates(items)) {
            const auto* unit = Engine::DynamicCast<CHotelUnit>(items[size_t(index)].object);
            names.push_back(unit ? "unit-" + std::to_string(unit->id) : items[size_t(index)].object->GetName().c_str());
        }
        return names;
    };
    auto putInRoom = [&] {
        for (const auto& [id, unit] : level.Units().GetUnits())
            level.Drawing().GetUnitFrame(id).inRoom = false;
        hall.ClearUnits();
        level.Drawing().AssignUnitsToRoom(&hall);
    };
    for (int32_t id : {kFirstCharacterId, kSecondCharacterId, kDogId})
        PlaceUnit(id, 400, 400);
    const CVector2 between = level.Navigation().WorldToCell(p.x + 10.0f, p.y + 15.0f);
    PlaceUnit(kFirstCharacterId, between.x, between.y);
    putInRoom();
    const std::vector<std::string> first{"back", "unit-50001", "front"};
    EXPECT_EQ(kept(), first);
    const int64_t sorts = hall.GetKeptDrawOrder().GetSortCount();
    EXPECT_EQ(kept(), first);
    EXPECT_EQ(hall.GetKeptDrawOrder().GetSortCount(), sorts) << "nothing moved: the kept order serves";

    struct SStep
    {
        const char* what;
        float worldX, worldY; // where the character goes (its feet), or off the room
        std::vector<std::string> expected;
    };
    const SStep steps[] = {
        {"the character walks in front of the armchair", p.x + 10.0f, p.y + 60.0f, {"back", "front", "unit-50001"}},
        {"and back behind it", p.x + 10.0f, p.y + 15.0f, first},
        {"and out of the room", 0.0f, 0.0f, {"back", "front"}},
        {"and in again behind the fridge", p.x + 10.0f, p.y - 20.0f, {"unit-50001", "back", "front"}},
    };
    for (const SStep& step : steps) {
        const CVector2 cell = step.worldX == 0.0f ? CVector2{400.0f, 400.0f}
                                                  : level.Navigation().WorldToCell(step.worldX, step.worldY);
        PlaceUnit(kFirstCharacterId, cell.x, cell.y);
        putInRoom();
        EXPECT_EQ(kept(), step.expected) << step.what;
    }
}

TEST_F(RoomDrawing, UnitsOnPortalsGoToTheActiveRoomOrTheLowerOneAndTheRoomsDrawTheirFocusList)
{
    m_builder->Room("north", 1, {100, 100, 120, 110}, true);
    m_builder->Room("south", 2, {100, 112, 120, 122}, true);
    m_builder->Room("shut", 3, {122, 100, 132, 110}, false);
    // Portals over the gap rows 110..112 (between the two active rooms) and the gap columns
    // 120..122 (between north and the inactive room).
    m_builder->Portal("ns", {104, 109, 116, 113}, 0, 0, 104, 111, 116, 111);
    m_builder->Portal("ne", {119, 102, 123, 108}, 0, 0, 121, 102, 121, 108);
    CHotelLevel& level = LoadBuilt();
    CHotelRoom& north = *level.Rooms().FindRoom(1);
    CHotelRoom& south = *level.Rooms().FindRoom(2);
    ASSERT_GT(south.GetDepthKey(), north.GetDepthKey());
    PlaceUnit(kFirstCharacterId, 110, 111);  // on the portal between north and south
    PlaceUnit(kSecondCharacterId, 121, 105); // on the portal between north and the shut room
    PlaceUnit(kDogId, 105, 105);             // inside north
    for (const auto& [id, unit] : level.Units().GetUnits())
        level.Drawing().GetUnitFrame(id).inRoom = false;
    for (const auto& room : level.Rooms().GetRooms())
        room->ClearUnits();
    for (const auto& room : level.Rooms().GetRooms())
        if (room->active)
            level.Drawing().AssignUnitsToRoom(room.get());
    EXPECT_EQ(north.GetUnits().size(), 1u) << "only the dog stands inside a room";
    level.Drawing().AssignUnitsToPortals();
    auto ids = [](const CHotelRoom& room) {
        std::vector<int32_t> result;
        for (const auto& unit : room.GetUnits())
            result.push_back(unit->id);
        return result;
    };
    EXPECT_EQ(ids(north), (std::vector<int32_t>{kDogId, kSecondCharacterId})) << "the active one of the two";
    EXPECT_EQ(ids(south), (std::vector<int32_t>{kFirstCharacterId})) << "the lower of two active rooms";
    EXPECT_TRUE(level.Drawing().GetUnitFrame(kFirstCharacterId).inRoom);
    // Each unit now stands in the room it was given: the room its quests and paths start from.
    EXPECT_EQ(level.Units().FindUnit(kDogId)->roomId, 1);
    EXPECT_EQ(level.Units().FindUnit(kSecondCharacterId)->roomId, 1);
    EXPECT_EQ(level.Units().FindUnit(kFirstCharacterId)->roomId, 2);

    // The whole world pass: every unit in a visible room is drawn, the focus list holds them
    // by depth key, and the rooms' lists are empty again afterwards.
    ShowCell(112, 110);
    level.Drawing().DrawRooms();
    std::vector<int32_t> focus;
    for (const auto& unit : level.Drawing().GetUnitFocusList())
        focus.push_back(unit->id);
    EXPECT_EQ(focus, (std::vector<int32_t>{kDogId, kFirstCharacterId, kSecondCharacterId}));
    EXPECT_TRUE(north.GetUnits().empty());
    EXPECT_TRUE(south.GetUnits().empty());
    // A unit that walks on into the other room is in that room from the next frame.
    PlaceUnit(kSecondCharacterId, 110, 118);
    level.Drawing().DrawRooms();
    EXPECT_EQ(level.Units().FindUnit(kSecondCharacterId)->roomId, 2);
    // A unit in no room is not drawn and gets no ring.
    PlaceUnit(kDogId, 400, 400);
    level.Drawing().DrawRooms();
    EXPECT_EQ(level.Drawing().GetUnitFocusList().size(), 2u);
    EXPECT_FALSE(level.Drawing().GetUnitFrame(kDogId).drawn);
    // The dashboard's tables: no need is shown before its start-low-need activation, then the
    // first unit's (the lowest id's) value is.
    EXPECT_FLOAT_EQ(level.Drawing().unitIconValues[0][0], 0.0f);
    level.Needs().ApplyStartLowNeed(0);
    level.Units().FindUnit(kFirstCharacterId)->Needs().SetNeed(0, 0.75f);
    level.Drawing().DrawRooms();
    EXPECT_FLOAT_EQ(level.Drawing().unitIconValues[0][0], 0.75f);
    EXPECT_FLOAT_EQ(level.Drawing().unitIconValues[0][1], 0.0f);
}

} // namespace RoomDrawOrderTest

} // namespace LevelTest
