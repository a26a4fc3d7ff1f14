// The navigation grid and room paths on small generated levels: outlines rasterised thin, bold
// and filled, flood fills, the blocking outside the rooms (groups entered), the room grid,
// nearest free cells, rooms of points, crossing points, a unit's plan across a portal, the
// load-time dumps and checks, and the demo hotel with every room reachable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "game/level/LevelServices.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitMover.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

using DemoGame::CellOutline;
using DemoGame::CellToWorld;
using Engine::Geometry::CVector2;
using HotelObjects::IGameObject;

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class Navigation : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
        Builder();
    }
    CHotelLevel& Load() { return LoadBuilt(); }
    bool Blocked(int32_t x, int32_t y) const { return m_level->Navigation().IsCellSet(m_level->Navigation().GetBlockMask(), x, y); }
    PlaceSDK::CPlaceSplineObject* Block(const std::string& name, const DemoGame::SCellRect& cells)
    {
        return m_builder->Outline(m_builder->Layer("Block"), name, CellOutline(cells));
    }
    void BlockPoint(const std::string& name, float cx, float cy)
    {
        const auto p = CellToWorld(cx, cy);
        m_builder->Point(m_builder->Layer("Block"), name, p.x, p.y);
    }
};

TEST_F(Navigation, ALevelWithoutAGridCopiesNoMasks)
{
    // Not loaded: the level's masks and the finder's are empty (their data may be null).
    CHotelLevel& level = ConstructLevel();
    level.Navigation().CopyNavigationMasks();
    EXPECT_TRUE(level.Navigation().GetBlockMask().empty());
}

TEST_F(Navigation, OutlinesAreRasterisedThinBoldOrFilled)
{
    m_builder->Room("hall", 1, {90, 90, 160, 130}, true);
    Block("thin", {101.5f, 101.5f, 105.5f, 105.5f});
    m_builder->Int(Block("bold", {111.5f, 101.5f, 115.5f, 105.5f}), "BoldLine", 2);
    m_builder->Int(Block("three", {121.5f, 101.5f, 125.5f, 105.5f}), "BoldLine", 3);
    m_builder->Bool(Block("filled", {131.5f, 101.5f, 135.5f, 105.5f}), "Fill", true);
    // Reaching past the grid's top-left corner: only the cells inside are set.
    m_builder->Bool(Block("corner", {-10.5f, -10.5f, 3.5f, 3.5f}), "Fill", true);
    CHotelLevel& level = Load();
    (void)level;
    for (int32_t base : {100, 120}) {
        for (int32_t i = 101; i <= 105; ++i) {
            EXPECT_TRUE(Blocked(base + 1, i)) << base << " left " << i;
            EXPECT_TRUE(Blocked(base + 5, i)) << base << " right " << i;
            EXPECT_TRUE(Blocked(base + i - 100, 101)) << base << " top " << i;
            EXPECT_TRUE(Blocked(base + i - 100, 105)) << base << " bottom " << i;
        }
        for (int32_t y = 102; y <= 104; ++y)
            for (int32_t x = base + 2; x <= base + 4; ++x)
                EXPECT_FALSE(Blocked(x, y)) << "inside " << x << "," << y;
        EXPECT_FALSE(Blocked(base, 103)) << "outside the line";
    }
    // Bold: the four neighbours of every sample, so one cell inside and one outside.
    EXPECT_TRUE(Blocked(112, 103));
    EXPECT_TRUE(Blocked(110, 103));
    EXPECT_TRUE(Blocked(114, 103));
    EXPECT_FALSE(Blocked(113, 103));
    for (int32_t y = 101; y <= 105; ++y)
        for (int32_t x = 131; x <= 135; ++x)
            EXPECT_TRUE(Blocked(x, y)) << "filled " << x << "," << y;
    EXPECT_FALSE(Blocked(137, 103));
}

TEST_F(Navigation, FloodSeedsBlockTheirEnclosedAreaOrEverythingTheyReach)
{
    m_builder->Room("hall", 1, {90, 90, 160, 130}, true);
    Block("ring", {101.5f, 101.5f, 107.5f, 107.5f});
    BlockPoint("inside-ring", 104.5f, 104.5f);
    Block("open-ring", {121.5f, 101.5f, 127.5f, 107.5f});
    CHotelLevel& level = Load();
    for (int32_t y = 102; y <= 106; ++y)
        for (int32_t x = 102; x <= 106; ++x)
            EXPECT_TRUE(Blocked(x, y)) << x << "," << y;
    EXPECT_FALSE(Blocked(110, 104)) << "outside the ring";
    EXPECT_FALSE(Blocked(124, 104)) << "no seed";
    (void)level;

    // A seed outside every ring floods up to the grid's border; enclosed cells stay free.
    CLevelBuilder open(false);
    AddBoundaries(open);
    open.Room("hall", 1, {90, 90, 160, 130}, true);
    open.Outline(open.Layer("Block"), "ring", CellOutline({101.5f, 101.5f, 107.5f, 107.5f}));
    const auto seed = CellToWorld(140.5f, 120.5f);
    open.Point(open.Layer("Block"), "seed", seed.x, seed.y);
    m_level.reset();
    m_data.Reset();
    LoadLevel(open);
    EXPECT_TRUE(Blocked(140, 120));
    EXPECT_TRUE(Blocked(95, 95));
    EXPECT_TRUE(Blocked(110, 104));
    EXPECT_FALSE(Blocked(104, 104)) << "enclosed by the ring";
}

TEST_F(Navigation, CellsOutsideEveryRoomOutlineAreBlockedAndRoomsOwnTheirCells)
{
    m_builder->Room("west", 1, {100, 100, 120, 110}, true);
    m_builder->Room("east", 2, {115, 100, 130, 110}, true);
    // A room outline inside a group opens its cells.
    PlaceSDK::CPlaceSplineObject* grouped = m_builder->Room("annex", 3, {100, 120, 110, 130}, true);
    auto* group = static_cast<PlaceSDK::CPlaceGroupObject*>(m_builder->Group(m_builder->Layer("Rooms"), "wing"));
    group->InsertChild(grouped, -1);
    m_builder->Portal("gap", {108, 108, 112, 122}, 0, 0, 108, 115, 112, 115);
    CHotelLevel& level = Load();

    EXPECT_TRUE(Blocked(50, 50));
    EXPECT_TRUE(Blocked(140, 105));
    EXPECT_FALSE(Blocked(105, 105));
    EXPECT_FALSE(Blocked(105, 125)) << "the grouped outline counts";
    EXPECT_FALSE(Blocked(110, 115)) << "portal outlines count as inside";

    CAStarPathFinder* finder = level.Navigation().GetPathFinder();
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->GetWidth(), 426u);
    EXPECT_EQ(finder->GetHeight(), 425u);
    EXPECT_EQ(finder->GetRoomAt(105, 105), level.Rooms().FindRoom(1));
    EXPECT_EQ(finder->GetRoomAt(117, 105), level.Rooms().FindRoom(2)) << "the room made later owns shared cells";
    EXPECT_EQ(finder->GetRoomAt(125, 105), level.Rooms().FindRoom(2));
    EXPECT_EQ(finder->GetRoomAt(50, 50), nullptr);

    // The finder sees the level's masks once they are copied in.
    EXPECT_FALSE(finder->GetBlockMask().IsBlocked(50, 50));
    level.Navigation().CopyNavigationMasks();
    EXPECT_TRUE(finder->GetBlockMask().IsBlocked(50, 50));
    EXPECT_FALSE(finder->GetBlockMask().IsBlocked(105, 105));
}

TEST_F(Navigation, TheNearestFreeCellIsTheFirstUsableOneAroundABlock)
{
    m_builder->Room("west", 1, {100, 100, 120, 110}, true);
    m_builder->Room("east", 2, {120, 100, 140, 110}, false);
    m_builder->Bool(Block("pillar", {104.5f, 102.5f, 108.5f, 106.5f}), "Fill", true);
    m_builder->Bool(Block("east-wall", {118.5f, 100.5f, 120.5f, 109.5f}), "Fill", true);
    CHotelLevel& level = Load();
    level.Navigation().CopyNavigationMasks();
    CAStarPathFinder& finder = *level.Navigation().GetPathFinder();

    CVector2 point{102.7f, 103.2f};
    EXPECT_TRUE(finder.FindNearestFreeCell(&level, point, nullptr));
    EXPECT_EQ(point, (CVector2{102.0f, 103.0f})) << "a free cell gives its corner";
    // From the pillar's middle the search spreads through blocked cells, four neighbours at a
    // time (left first), to the first free cell on its border.
    point = {106.5f, 104.5f};
    EXPECT_TRUE(finder.FindNearestFreeCell(&level, point, nullptr));
    EXPECT_EQ(point, (CVector2{103.0f, 104.0f}));
    // On the wall's east edge: the free cell next to it lies in an inactive room, so the
    // search goes on to the west side.
    point = {120.5f, 104.5f};
    EXPECT_TRUE(finder.FindNearestFreeCell(&level, point, level.Rooms().FindRoom(1)));
    EXPECT_EQ(point, (CVector2{117.0f, 104.0f}));
    // Toward a room no active room leads to, nothing is usable: false, the point unchanged.
    point = {50.5f, 50.5f};
    EXPECT_FALSE(finder.FindNearestFreeCell(&level, point, level.Rooms().FindRoom(2)));
    EXPECT_EQ(point, (CVector2{50.5f, 50.5f}));
}

TEST_F(Navigation, RoomsOfPointsProbeTheStartOnlyAndPortalsPickTheDeeperActiveRoom)
{
    m_builder->Room("north", 1, {100, 100, 110, 110}, true);
    m_builder->Room("south", 2, {100, 112, 110, 122}, true);
    m_builder->Room("shut", 3, {112, 100, 122, 110}, false);
    m_builder->Portal("ns", {102, 108, 108, 114}, 0, 0, 102, 111, 108, 111);
    m_builder->Portal("ws", {108, 102, 114, 108}, 0, 0, 111, 102, 111, 108);
    CHotelLevel& level = Load();
    CHotelRoom* north = level.Rooms().FindRoom(1);
    CHotelRoom* south = level.Rooms().FindRoom(2);
    CHotelRoom* start = nullptr;
    CHotelRoom* end = nullptr;
    EXPECT_TRUE(level.Navigation().FindRoomsOfPoints({105, 105}, {103, 103}, start, end));
    EXPECT_EQ(start, north);
    EXPECT_FALSE(level.Navigation().FindRoomsOfPoints({105, 105}, {105, 116}, start, end));
    EXPECT_EQ(end, south);
    // The row between the two rooms lies only in the portal: the deeper room (south, the
    // larger depth key) takes it.
    EXPECT_TRUE(level.Navigation().FindRoomsOfPoints({105, 111}, {105, 111}, start, end));
    EXPECT_EQ(start, south);
    // Next to the inactive room only the active one of the portal answers.
    EXPECT_TRUE(level.Navigation().FindRoomsOfPoints({111, 105}, {111, 105}, start, end));
    EXPECT_EQ(start, north);
    // A start just outside every region is found by a probe around it; an end is not.
    EXPECT_FALSE(level.Navigation().FindRoomsOfPoints({99.9f, 105}, {99.9f, 105}, start, end));
    EXPECT_EQ(start, north);
    EXPECT_EQ(end, nullptr);
}

TEST_F(Navigation, CrossingPointsOfAPortalsThreshold)
{
    m_builder->Room("west", 1, {100, 100, 110, 110}, true);
    m_builder->Room("east", 2, {110, 100, 120, 110}, true);
    m_builder->Portal("door-way", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
    CHotelLevel& level = Load();
    const CHotelPortal& portal = *level.Rooms().GetPortals().at(0);
    auto world = [&](float cx, float cy) { return level.Navigation().CellToWorld(cx, cy); };
    auto cell = [&](const CVector2& p) {
        const CVector2 c = level.Navigation().WorldToCell(p.x, p.y);
        return CVector2{std::round(c.x * 100.0f) / 100.0f, std::round(c.y * 100.0f) / 100.0f};
    };
    // Across the line: where the walk meets it.
    EXPECT_EQ(cell(portal.GetCrossingPoint(world(105, 105), world(115, 105))), (CVector2{110, 105}));
    // Not reaching the line, from inside the portal: the start itself.
    EXPECT_EQ(cell(portal.GetCrossingPoint(world(109, 104), world(109.5f, 104))), (CVector2{109, 104}));
    // Passing beside the line: its nearer end.
    EXPECT_EQ(cell(portal.GetCrossingPoint(world(105, 112), world(115, 112))), (CVector2{110, 108}));
    EXPECT_EQ(cell(portal.GetCrossingPoint(world(105, 98), world(115, 98))), (CVector2{110, 102}));
}

TEST_F(Navigation, AUnitsPlanAcrossRoomsTargetsTheFirstPortalAndKeepsTheRealEnd)
{
    m_builder->Room("west", 1, {100, 100, 110, 110}, true);
    m_builder->Room("east", 2, {110, 100, 120, 110}, true);
    m_builder->Room("island", 3, {130, 100, 140, 110}, true);
    m_builder->Room("cellar", 4, {100, 120, 110, 130}, false);
    m_builder->Portal("door-way", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
    CHotelLevel& level = Load();
    level.Navigation().CopyNavigationMasks();
    ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(50001);
    ASSERT_TRUE(unit);
    unit->position = {104.5f, 104.5f};
    unit->roomId = 1;
    CUnitMover& mover = unit->mover;

    ASSERT_TRUE(mover.FindPath(116.5f, 104.5f));
    EXPECT_EQ(mover.pending, 1);
    // The one portal's segment is the one queued: the mover walks through it, with no
    // portal left to pass after it.
    EXPECT_EQ(mover.walkingThroughPortals, 1);
    EXPECT_TRUE(mover.portals.empty());
    EXPECT_EQ(mover.finalEnd, (CVector2{116, 104})) << "snapped to its cell's corner";
    for (int i = 0; i < 100 && mover.pending; ++i)
        level.Navigation().GetPathFinder()->Update(unit);
    ASSERT_EQ(mover.failed, 0);
    ASSERT_GE(mover.points.size(), 2u);
    EXPECT_EQ(mover.points.front(), (CVector2{104, 104}));
    EXPECT_NEAR(mover.points.back().x, 110.0f, 0.01f) << "the threshold, not the real end";

    // No chain of rooms: the unit stays, nothing queued, and its walk has ended.
    ASSERT_TRUE(mover.FindPath(135.5f, 104.5f));
    EXPECT_EQ(mover.pending, 0);
    EXPECT_TRUE(mover.points.empty());
    EXPECT_EQ(mover.segmentEnd, unit->position);
    EXPECT_TRUE(mover.Step(0.1f, false));
    // Standing in an inactive room, the unit has no room: logged, refused, and the unit is
    // put on the end's free cell at once.
    unit->position = {105.5f, 125.5f};
    EXPECT_FALSE(mover.FindPath(104.5f, 104.5f));
    EXPECT_EQ(unit->position, (CVector2{104, 104}));
    EXPECT_EQ(mover.pending, 0);
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("pRoomBeginFound = false, pRoomEndFound = true"), std::string::npos) << log;
    EXPECT_NE(log.find("Teleportation into End point"), std::string::npos);
}

TEST_F(Navigation, RoomTriggersOpenShowOrRevealRoomsAndTheRecordKeepsThem)
{
    m_builder->Room("hall", 1, {100, 100, 110, 110}, true);
    PlaceSDK::CPlaceSplineObject* two = m_builder->Room("two-step", 2, {110, 100, 120, 110}, false);
    m_builder->Int(two, "trigger", 7);
    m_builder->Int(two, "trigger2", 8);
    PlaceSDK::CPlaceSplineObject* hidden = m_builder->Room("hidden", 3, {120, 100, 130, 110}, false);
    m_builder->Int(hidden, "trigger", 7);
    m_builder->String(hidden, "SprFileName", "spr/objects.spr");
    m_builder->Bool(hidden, "Inaccessable", true);
    PlaceSDK::CPlaceSplineObject* plain = m_builder->Room("plain", 4, {130, 100, 140, 110}, false);
    m_builder->Int(plain, "trigger", 7);
    CHotelLevel& level = Load();
    CHotelRoom* second = level.Rooms().FindRoom(2);
    CHotelRoom* third = level.Rooms().FindRoom(3);
    CHotelRoom* fourth = level.Rooms().FindRoom(4);
    for (const auto& room : level.Rooms().GetRooms())
        room->OnTriggerKey(7);
    EXPECT_TRUE(second->alwaysVisible);
    EXPECT_FALSE(second->active) << "shown, closed until its second trigger";
    EXPECT_FALSE(third->active);
    EXPECT_TRUE(third->revealPending) << "a hidden room with a sprite waits for its reveal";
    EXPECT_FALSE(third->inaccessable);
    EXPECT_TRUE(fourth->active);
    for (const auto& room : level.Rooms().GetRooms())
        room->OnTriggerKey(8);
    EXPECT_TRUE(second->active);

    // Saved while the reveal is pending: it comes back active.
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        third->Serialize(archive);
    }
    EXPECT_EQ(stream.GetSize(), 4);
    third->revealPending = false;
    third->inaccessable = true;
    stream.Seek(0, SEEK_SET);
    {
        ::CArchive archive(stream, false);
        third->Serialize(archive);
    }
    EXPECT_TRUE(third->active);
    EXPECT_FALSE(third->inaccessable);
}

// A quest manager that hands the check its rows.
class CFailQuests : public LevelTest::CQuestRecorder
{
public:
    CFailQuests()
    {
        failInfo = {{"Q_SOLVED", 1, true, 5, false, 1},
                    {"Q_OTHER_KIND", 2, false, 5, false, 1},
                    {"Q_ALL_UNITS", 1, false, 5, false, 255},
                    {"Q_ONE_UNIT", 1, false, 0, true, 1},
                    {"Q_NO_TARGET", 1, false, 0, false, 255}};
    }
};

using CFailStory = LevelTest::CQuestsOnlyStory<CFailQuests>;

TEST_F(Navigation, TheLoadChecksWriteTheirSectionsAndFindings)
{
    m_builder->Room("west", 1, {100, 100, 110, 110}, true);
    m_builder->Room("east", 2, {110, 100, 120, 110}, true);
    m_builder->Portal("good", {108, 102, 112, 108}, 0, 0, 110, 103, 110, 107);
    // The second end stands on a blocked cell.
    m_builder->Portal("half", {108, 102, 112, 108}, 0, 0, 110, 103, 111.5f, 104.5f);
    m_builder->Bool(Block("post", {111, 104, 112, 105}), "Fill", true);
    // Only one room under its outline, no line, placed outside the grid.
    PlaceSDK::CPlaceSplineObject* lonely = m_builder->Outline(m_builder->Layer("Rooms"), "lonely",
                                                              {{-9000, -9000}, {-8990, -9000}, {-8990, -8990}});
    m_builder->Bool(lonely, "Portal", true);
    CFailStory story;
    InstallStoryMaker(&story);
    Load();
    InstallStoryMaker(nullptr);

    const std::string log = m_work->LogText();
    auto after = [&log](const std::string& what, size_t from = 0) { return log.find(what, from); };
    const size_t rooms = after("[Rooms begin]");
    ASSERT_NE(rooms, std::string::npos) << log;
    EXPECT_LT(after("Room = 1", rooms), after("Room = 2", rooms));
    const size_t portals = after("[Portals begin]");
    ASSERT_NE(portals, std::string::npos);
    EXPECT_NE(after("Room1 = 1, Room2 = 2", portals), std::string::npos);
    EXPECT_NE(after("Room1 = -1, Room2 = -1", portals), std::string::npos) << "a portal without rooms";
    const size_t check = after("[Checking Portals begin]");
    const size_t checkEnd = after("[Checking Portals end]");
    ASSERT_NE(check, std::string::npos);
    const std::string checks = log.substr(check, checkEnd - check);
    EXPECT_EQ(CountOf(checks, "is wrong"), 2u) << checks;
    const size_t half = checks.find("Portal between Room1 = 1 and Room2 = 2 is wrong [(point = ");
    ASSERT_NE(half, std::string::npos) << checks;
    const std::string line = checks.substr(half, checks.find('\n', half) - half);
    EXPECT_EQ(CountOf(line, "(iso = "), 1u) << line;
    float isoX = 0.0f, isoY = 0.0f;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find("(iso = "), "(iso = %f, %f)", &isoX, &isoY), 2) << line;
    EXPECT_NEAR(isoX, 111.5f, 0.01f) << "the second end's detail only";
    EXPECT_NEAR(isoY, 104.5f, 0.01f);
    EXPECT_EQ(CountOf(checks, "(point = -"), 1u) << "without a line one detail";
    EXPECT_NE(after("[Checking Level Vulk Objects begin]"), std::string::npos);

    const size_t quests = after("[Checking Quest Fails begin]");
    const size_t questsEnd = after("[Checking Quest Fails end]");
    ASSERT_NE(quests, std::string::npos);
    const std::string fails = log.substr(quests, questsEnd - quests);
    EXPECT_EQ(fails.find("Q_SOLVED"), std::string::npos);
    EXPECT_EQ(fails.find("Q_OTHER_KIND"), std::string::npos);
    EXPECT_NE(fails.find("FAIL_Q_ALL_UNITS"), std::string::npos);
    EXPECT_EQ(fails.find("FAIL_UNIT_Q_ALL_UNITS"), std::string::npos) << "open to all units";
    EXPECT_NE(fails.find("FAIL_Q_ONE_UNIT"), std::string::npos) << "the second flag asks for it";
    EXPECT_NE(fails.find("FAIL_UNIT_Q_ONE_UNIT"), std::string::npos);
    EXPECT_EQ(fails.find("FAIL_Q_NO_TARGET"), std::string::npos);
}

TEST_F(Navigation, EveryRoomOfTheDemoHotelIsReachableOnceItsDoorsOpen)
{
    // The data set's own level.
    CHotelLevel& level = MakeLevel();
    level.Load();
    // Every room opened and every door used, as the story does in the end.
    for (const auto& room : level.Rooms().GetRooms())
        room->active = true;
    for (const auto& portal : level.Rooms().GetPortals())
        if (ref_ptr<IGameObject> door = portal->GetDoor()) {
            door->activated = 1;
            door->ApplyActivatedState();
        }
    level.Navigation().CopyNavigationMasks();
    CAStarPathFinder& finder = *level.Navigation().GetPathFinder();
    CHotelRoom* lobby = level.Rooms().FindRoom(DemoGame::HotelIds::kLobby);
    ASSERT_TRUE(lobby);

    // The units' start cell reaches a free cell of every room over walkable cells.
    const CVector2 start = level.Units().FindUnit(50001)->startCell;
    ASSERT_FALSE(finder.GetBlockMask().IsBlocked(int32_t(start.x), int32_t(start.y)));
    std::vector<uint8_t> seen(size_t(finder.GetWidth()) * finder.GetHeight(), 0);
    std::deque<std::pair<int32_t, int32_t>> queue{{int32_t(start.x), int32_t(start.y)}};
    std::set<const CHotelRoom*> reached;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        if (CHotelRoom* room = finder.GetRoomAt(x, y))
            reached.insert(room);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int32_t nx = x + dx, ny = y + dy;
                if (finder.GetBlockMask().IsBlocked(nx, ny))
                    continue;
                uint8_t& mark = seen[size_t(ny) * finder.GetWidth() + size_t(nx)];
                if (!mark) {
                    mark = 1;
                    queue.push_back({nx, ny});
                }
            }
    }
    for (const auto& room : level.Rooms().GetRooms()) {
        EXPECT_TRUE(reached.count(room.get())) << "room " << room->id;
        int32_t cost = 0;
        EXPECT_TRUE(level.Rooms().FindRoomPath(lobby, room.get(), nullptr, false, false, &cost, false)) << room->id;
    }
    // And the path finder walks from the start into the corridor next door.
    CUnitMover mover;
    const CVector2 corridor{158.5f, 132.5f};
    ASSERT_TRUE(finder.RequestPath(start.x, start.y, corridor.x, corridor.y, &mover.points, &mover));
    for (int i = 0; i < 60 && mover.pending; ++i)
        finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
    EXPECT_EQ(mover.failed, 0);
    EXPECT_EQ(mover.points.back(), corridor);
}

} // namespace

} // namespace LevelTest
