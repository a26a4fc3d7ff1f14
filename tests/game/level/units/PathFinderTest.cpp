// The A* path finder on small grids drawn by the tests: the open list's order and ties, the
// neighbour order, refusals and give-ups with their counters, path building and smoothing,
// corner cutting, the request queue (slices, the favoured unit, cancelling), the mover that
// withdraws its requests before it is freed, the line-of-sight test and the grid dump.
// The log and the units come from a running game (the level fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitMover.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;
using Entry = CAStarOpenList::SEntry;

// A grid drawn as text: '#' blocked, anything else free; rows from the top.
void Draw(CAStarPathFinder& finder, const std::vector<std::string>& rows)
{
    finder.Create(int32_t(rows[0].size()), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                finder.GetBlockMask().SetBlocked(int32_t(x), int32_t(y));
}

// Steps until the mover's request has ended (at most `limit` steps); the steps taken.
int RunUntilDone(CAStarPathFinder& finder, const CUnitMover& mover, int limit = 1000)
{
    int steps = 0;
    while (mover.pending && steps < limit) {
        finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
        ++steps;
    }
    return steps;
}

std::vector<std::pair<float, float>> Pairs(const std::vector<CVector2>& points)
{
    std::vector<std::pair<float, float>> pairs;
    for (const CVector2& point : points)
        pairs.push_back({point.x, point.y});
    return pairs;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class PathFinder : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
    }
    CAStarPathFinder m_finder;
    CUnitMover m_mover;
};

TEST(PathFinderOpenList, PopsSmallestFirstAndSendsTheHoleToTheRightChildOnTies)
{
    CAStarOpenList open;
    open.Push({0, 0, 1}); // a
    open.Push({1, 0, 2}); // b
    open.Push({2, 0, 2}); // c
    open.Push({3, 0, 3}); // d
    open.Push({4, 0, 1}); // e: equal to the root, so it stays below it
    EXPECT_EQ(open.Entries()[0].x, 0);
    std::vector<int32_t> order;
    while (!open.IsEmpty())
        order.push_back(open.Pop().x);
    // After a and e, b and c tie: the hole goes right, so c comes up before b.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 4, 2, 1, 3}));
}

TEST(PathFinderNodeTable, ResetClearsOnlyWhatWasTouched)
{
    CAStarNodeTable table(8, 6);
    EXPECT_TRUE(table.IsTouchedEmpty());
    table.Touch(2, 3).g = 7;
    table.Touch(5, 1).flags = CAStarNodeTable::kClosed;
    EXPECT_FALSE(table.IsTouchedEmpty());
    table.Reset();
    EXPECT_TRUE(table.IsTouchedEmpty());
    EXPECT_EQ(table.Touch(2, 3).g, 0);
    EXPECT_EQ(table.Touch(5, 1).flags, 0);
}

TEST_F(PathFinder, EqualWaysAroundAnObstacleFollowTheNeighbourOrderAndHeapTies)
{
    // Both ways around the block cost the same; the first neighbour (x + 1) and the right-child
    // rule of the heap take the right-hand one.
    Draw(m_finder, {"...", ".#.", "..."});
    ASSERT_TRUE(m_finder.RequestPath(1.5f, 0.5f, 1.5f, 2.5f, &m_mover.points, &m_mover));
    EXPECT_EQ(m_mover.pending, 1);
    ASSERT_EQ(RunUntilDone(m_finder, m_mover), 1);
    EXPECT_EQ(m_mover.failed, 0);
    EXPECT_EQ(Pairs(m_mover.points),
              (std::vector<std::pair<float, float>>{{1.5f, 0.5f}, {2.5f, 1.5f}, {1.5f, 2.5f}}));
}

TEST_F(PathFinder, OneCellPathsStraightLinesCornersAndCutCorners)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> rows;
        CVector2 start, end;
        std::vector<std::pair<float, float>> expected;
    };
    const SCase cases[] = {
        {"same cell", {"....", "....", "....", "...."}, {2.2f, 2.7f}, {2.8f, 2.1f}, {{2.2f, 2.7f}, {2.8f, 2.1f}}},
        {"straight corridor",
         {"##########", "#........#", "##########"},
         {1.3f, 1.5f},
         {8.6f, 1.5f},
         {{1.3f, 1.5f}, {8.6f, 1.5f}}},
        // Diagonal neighbours whose two straight cells are blocked: the corner is cut.
        {"cut corner", {".#", "#."}, {0.5f, 0.5f}, {1.5f, 1.5f}, {{0.5f, 0.5f}, {1.5f, 1.5f}}},
    };
    for (const SCase& test : cases) {
        CUnitMover mover;
        Draw(m_finder, test.rows);
        ASSERT_TRUE(m_finder.RequestPath(test.start.x, test.start.y, test.end.x, test.end.y, &mover.points, &mover))
            << test.name;
        RunUntilDone(m_finder, mover);
        EXPECT_EQ(mover.failed, 0) << test.name;
        EXPECT_EQ(Pairs(mover.points), test.expected) << test.name;
    }
}

TEST_F(PathFinder, SmoothingKeepsOnlyThePointsAtCorners)
{
    Draw(m_finder, {"##########", "#......###", "######.###", "######.###", "######...#", "##########"});
    ASSERT_TRUE(m_finder.RequestPath(1.5f, 1.5f, 8.5f, 4.5f, &m_mover.points, &m_mover));
    RunUntilDone(m_finder, m_mover);
    ASSERT_EQ(m_mover.failed, 0);
    const std::vector<CVector2>& points = m_mover.points;
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points.front(), (CVector2{1.5f, 1.5f}));
    EXPECT_EQ(points.back(), (CVector2{8.5f, 4.5f}));
    // Every stretch is walkable, and no point could go: each one turns a corner.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_TRUE(m_finder.IsLineFree(points[i], points[i + 1])) << i;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        EXPECT_FALSE(m_finder.IsLineFree(points[i - 1], points[i + 1])) << i;
    // The corner of the top row and the corner at the bottom are kept as cell centres.
    EXPECT_EQ(points[1].y, 1.5f);
    EXPECT_GE(points[1].x, 5.5f);
    EXPECT_LT(points.size(), 10u) << "the straight stretches lost their points";
}

TEST_F(PathFinder, BlockedEndsAreRefusedAtOnceAndCountedFromZero)
{
    Draw(m_finder, {".....", ".....", "....#"});
    EXPECT_FALSE(m_finder.RequestPath(1.5f, 1.5f, 4.5f, 2.5f, &m_mover.points, &m_mover));
    EXPECT_EQ(m_mover.pending, 0);
    EXPECT_EQ(m_mover.failed, 1);
    EXPECT_TRUE(m_finder.GetQueue().empty());
    // Clamped into the grid for the check: a far end lands on the blocked corner too.
    EXPECT_FALSE(m_finder.RequestPath(1.5f, 1.5f, 40.0f, 30.0f, &m_mover.points, &m_mover));
    // A far end past an edge whose clamped cell is free is queued, but never reached.
    ASSERT_TRUE(m_finder.RequestPath(1.5f, 1.5f, 40.0f, 0.5f, &m_mover.points, &m_mover));
    RunUntilDone(m_finder, m_mover);
    EXPECT_EQ(m_mover.failed, 1);
    EXPECT_EQ(m_finder.GetPooledTables(), 1u) << "the tables go back to the pool";

    const std::string log = m_work->LogText();
    const size_t first = log.find("Path not found : N0");
    const size_t second = log.find("Path not found : N1");
    ASSERT_NE(first, std::string::npos) << log;
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(log.find("(1,1) -> (4,2)", first), std::string::npos);
    EXPECT_NE(log.find("(1,1) -> (40,30)", second), std::string::npos);
    EXPECT_EQ(log.find("(1,1) -> (40,0)"), std::string::npos) << "an exhausted search writes nothing";
}

TEST_F(PathFinder, ASearchGivesUpInTheStepOfItsExpansionAfterFiveThousand)
{
    // A wall with a gap at the far end: the way round is found only after far more than
    // 5,000 expansions.
    std::vector<std::string> rows(300, std::string(300, '.'));
    for (size_t y = 1; y < rows.size(); ++y)
        rows[y][150] = '#';
    Draw(m_finder, rows);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(m_finder.RequestPath(148.5f, 150.5f, 152.5f, 150.5f, &m_mover.points, &m_mover));
        // Slices of 101 expansions: the 5,001st comes in the 50th step.
        for (int step = 1; step < 50; ++step) {
            m_finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
            ASSERT_EQ(m_mover.pending, 1) << step;
            ASSERT_EQ(m_finder.GetQueue().front()->expansions, 101 * step);
        }
        m_finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
        EXPECT_EQ(m_mover.pending, 0);
        EXPECT_EQ(m_mover.failed, 1);
        EXPECT_TRUE(m_mover.points.empty());
    }
    EXPECT_EQ(m_finder.GetGiveUpCounter(), 3);
    EXPECT_EQ(m_finder.GetRefusalCounter(), 0);
    const std::string log = m_work->LogText();
    EXPECT_EQ(CountOf(log, "(148,150) -> (152,150)"), 2u);
    EXPECT_NE(log.find("Path not found : N1"), std::string::npos);
    EXPECT_NE(log.find("Path not found : N2"), std::string::npos);
    EXPECT_EQ(log.find("Path not found : N0"), std::string::npos) << "give-ups count from 1";
}

TEST_F(PathFinder, OneRequestAdvancesAStepTheFavouredUnitsFirst)
{
    std::vector<std::string> rows(300, std::string(300, '.'));
    for (size_t y = 1; y < rows.size(); ++y)
        rows[y][150] = '#';
    CLevelBuilder builder;
    CHotelLevel& level = LoadLevel(builder);
    ref_ptr<HotelObjects::CHotelUnit> first = level.Units().FindUnit(50001);
    ref_ptr<HotelObjects::CHotelUnit> second = level.Units().FindUnit(50002);
    ASSERT_TRUE(first && second);
    Draw(m_finder, rows);
    CUnitMover& a = first->mover;
    CUnitMover& b = second->mover;
    ASSERT_TRUE(m_finder.RequestPath(148.5f, 150.5f, 152.5f, 150.5f, &a.points, &a));
    ASSERT_TRUE(m_finder.RequestPath(148.5f, 150.5f, 152.5f, 150.5f, &m_mover.points, &m_mover));
    ASSERT_TRUE(m_finder.RequestPath(148.5f, 150.5f, 152.5f, 150.5f, &b.points, &b));
    m_finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
    auto expansions = [this] {
        std::vector<std::pair<CUnitMover*, int32_t>> state;
        for (const auto& request : m_finder.GetQueue())
            state.push_back({request->requester, request->expansions});
        return state;
    };
    EXPECT_EQ(expansions(), (std::vector<std::pair<CUnitMover*, int32_t>>{{&a, 101}, {&m_mover, 0}, {&b, 0}}));
    m_finder.Update(second);
    EXPECT_EQ(expansions(), (std::vector<std::pair<CUnitMover*, int32_t>>{{&b, 101}, {&a, 101}, {&m_mover, 0}}));
    m_finder.Update(first);
    EXPECT_EQ(expansions(), (std::vector<std::pair<CUnitMover*, int32_t>>{{&a, 202}, {&b, 101}, {&m_mover, 0}}));

    // Cancelling takes every request of the mover and keeps the others in order.
    ASSERT_TRUE(m_finder.RequestPath(148.5f, 150.5f, 152.5f, 150.5f, &a.points, &a));
    m_finder.CancelRequests(&a);
    EXPECT_EQ(a.pending, 0);
    EXPECT_EQ(expansions(), (std::vector<std::pair<CUnitMover*, int32_t>>{{&b, 101}, {&m_mover, 0}}));
    m_finder.CancelRequests(&b);
    m_finder.CancelRequests(&m_mover);
}

TEST_F(PathFinder, AMoverWithdrawsItsRequestsBeforeItIsFreed)
{
    CLevelBuilder builder;
    CHotelLevel& level = LoadLevel(builder);
    Draw(m_finder, {"........", "........", "........"});
    {
        // A unit the level does not hold: dropping the last reference frees it and its mover.
        ref_ptr<HotelObjects::CHotelUnit> unit(new HotelObjects::CHotelUnit(&level, 50001));
        ASSERT_TRUE(m_finder.RequestPath(0.5f, 0.5f, 7.5f, 2.5f, &unit->mover.points, &unit->mover));
        ASSERT_TRUE(m_finder.RequestPath(0.5f, 0.5f, 6.5f, 2.5f, &unit->mover.points, &unit->mover));
        ASSERT_TRUE(m_finder.RequestPath(0.5f, 0.5f, 5.5f, 2.5f, &m_mover.points, &m_mover));
        EXPECT_EQ(unit->mover.GetPathFinder(), &m_finder);
    }
    ASSERT_EQ(m_finder.GetQueue().size(), 1u) << "the freed mover's two requests are gone";
    EXPECT_EQ(m_finder.GetQueue().front()->requester, &m_mover);
    // Serving the queue touches only live movers (the sanitizer watches the freed one).
    RunUntilDone(m_finder, m_mover);
    EXPECT_EQ(m_mover.failed, 0);

    // The level's units withdraw theirs when the level lets them go.
    ref_ptr<HotelObjects::CHotelUnit> kept = level.Units().FindUnit(50002);
    ASSERT_TRUE(level.Navigation().GetPathFinder());
    level.Navigation().GetPathFinder()->Create(8, 3);
    ASSERT_TRUE(level.Navigation().GetPathFinder()->RequestPath(0.5f, 0.5f, 7.5f, 2.5f, &kept->mover.points, &kept->mover));
    level.Unload();
    EXPECT_TRUE(level.Navigation().GetPathFinder()->GetQueue().empty());
    EXPECT_EQ(kept->mover.pending, 0);

    // A finder that goes first leaves its movers without a pointer to it.
    auto finder = std::make_unique<CAStarPathFinder>();
    Draw(*finder, {"....", "...."});
    CUnitMover mover;
    ASSERT_TRUE(finder->RequestPath(0.5f, 0.5f, 3.5f, 1.5f, &mover.points, &mover));
    finder.reset();
    EXPECT_EQ(mover.GetPathFinder(), nullptr);
}

TEST_F(PathFinder, LinesAreSampledBetweenTheirEnds)
{
    Draw(m_finder, {"....", ".#..", "...."});
    EXPECT_TRUE(m_finder.IsLineFree({0.5f, 0.5f}, {3.5f, 0.5f}));
    EXPECT_FALSE(m_finder.IsLineFree({0.5f, 1.5f}, {3.5f, 1.5f}));
    EXPECT_TRUE(m_finder.IsLineFree({1.4f, 1.4f}, {1.5f, 1.5f})) << "at most 0.2 apart: free";
    EXPECT_TRUE(m_finder.IsLineFree({0.5f, 0.5f}, {1.05f, 1.05f})) << "the end points are not sampled";
    EXPECT_FALSE(m_finder.IsLineFree({0.5f, 0.5f}, {1.5f, 1.5f}));
    EXPECT_FALSE(m_finder.IsLineFree({0.5f, 0.5f}, {-2.5f, 0.5f})) << "outside the grid";
}

// The rule itself: samples every 0.2 cells between the ends (not at them), each in the cell
// below and left of it; a sample outside the grid or in a blocked cell closes the line.
bool SampledLineFree(const std::vector<std::string>& rows, CVector2 a, CVector2 b)
{
    const CVector2 d{b.x - a.x, b.y - a.y};
    const float step = 0.2f / std::sqrt(d.x * d.x + d.y * d.y);
    if (!(step < 1.0f))
        return true;
    for (float t = step; t < 1.0f; t += step) {
        const float x = a.x + d.x * t, y = a.y + d.y * t;
        if (!(x >= 0.0f && y >= 0.0f && x < float(rows[0].size()) && y < float(rows.size())))
            return false;
        if (rows[size_t(y)][size_t(x)] == '#')
            return false;
    }
    return true;
}

TEST_F(PathFinder, LinesAnsweredByTheirCellsAgreeWithTheSamplingRule)
{
    // The finder answers most lines by walking the cells they touch and samples only those
    // that graze a blocked cell or the edge: on random floors, along grid lines, through
    // corners and at every slope the answer is the sampling rule's.
    std::mt19937 random(1301);
    int closed = 0;
    for (int floor = 0; floor < 20; ++floor) {
        std::vector<std::string> rows(24, std::string(32, '.'));
        for (std::string& row : rows)
            for (char& cell : row)
                if (random() % 9 == 0)
                    cell = '#';
        Draw(m_finder, rows);
        std::uniform_real_distribution<float> anyX(-1.0f, 33.0f), anyY(-1.0f, 25.0f);
        for (int line = 0; line < 400; ++line) {
            CVector2 a{anyX(random), anyY(random)}, b{anyX(random), anyY(random)};
            switch (line % 4) {
            case 1: // on the cells' corners and edges
                a = {std::round(a.x), std::round(a.y)};
                b = {std::round(b.x), std::round(b.y)};
                break;
            case 2: // along a row or a column
                if (line % 8 == 2)
                    b.y = a.y = std::round(a.y);
                else
                    b.x = a.x = std::round(a.x);
                break;
            case 3: // almost flat
                b.y = a.y + 0.003f * float(line % 7);
                break;
            default:
                break;
            }
            const bool expected = SampledLineFree(rows, a, b);
            closed += expected ? 0 : 1;
            ASSERT_EQ(m_finder.IsLineFree(a, b), expected)
                << "floor " << floor << ": (" << a.x << ", " << a.y << ") -> (" << b.x << ", " << b.y << ")";
        }
    }
    EXPECT_GT(closed, 400) << "the floors close a good share of the lines";
    EXPECT_LT(closed, 7600) << "and leave a good share open";
}

TEST_F(PathFinder, TheGridDumpGoesOnlyToAFixedNameInTheUserDataFolder)
{
    Draw(m_finder, {"...", "..."});
    const std::string data = (m_work->Root() / "home").string();
    const std::string temporary = (m_work->Root() / "tmp").string();
    std::filesystem::create_directories(temporary);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("TMPDIR", temporary.c_str(), 1);
    const std::string path = m_finder.DumpGrid(EGridDumpFolder::UserData, 1007);
    EXPECT_EQ(path, data + "/Kelvarin/Orvanta/level007.txt");
    EXPECT_EQ(m_finder.DumpGrid(EGridDumpFolder::Temporary, 12), temporary + "/level012.txt");
    unsetenv("TMPDIR");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "000\n000\n");
    EXPECT_EQ(m_finder.DumpGrid(EGridDumpFolder::UserData, -3), data + "/Kelvarin/Orvanta/level997.txt");
}

} // namespace

} // namespace LevelTest
