// The A* path finder on the demo hotel's own grid (the data set's level, loaded, doors shut):
// a fixed list of requests whose results are pinned as a digest, so that any change in what
// the finder finds shows, however small: the smoothed points, the steps each search took,
// its expansions, and every record of its node table (costs, parents, open and closed
// flags), which follow the neighbour order, the heap's tie rules and the give-up limit.
// The finder is tuned for speed; this is what it must keep while it is. Beside it, the open
// list against its rules as written, on random pushes and pops full of ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitMover.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using Engine::Geometry::CVector2;

// FNV-1a over 32-bit words.
class CDigest
{
public:
    void Add(uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            m_value ^= (value >> (8 * i)) & 0xFFu;
            m_value *= 0x100000001B3ull;
        }
    }
    void Add(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xCBF29CE484222325ull;
};

class PathFinderOnTheDemoHotel : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
    }
};

TEST_F(PathFinderOnTheDemoHotel, FixedRequestsKeepTheirPathsExpansionsAndSearchRecords)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    level.Navigation().CopyNavigationMasks();
    CAStarPathFinder& finder = *level.Navigation().GetPathFinder();
    const int32_t width = int32_t(finder.GetWidth()), height = int32_t(finder.GetHeight());
    ASSERT_EQ(width, 426);
    ASSERT_EQ(height, 425);
    std::vector<std::pair<int32_t, int32_t>> free;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!finder.GetBlockMask().IsBlocked(x, y))
                free.push_back({x, y});
    ASSERT_GT(free.size(), 10000u);

    // Starts anywhere on the floor; ends near (within 40 or 120 cells, often in the same room)
    // or anywhere. Points lie anywhere within their cells. The floor is one walkable piece, so
    // some requests get a wall of their own, a square ring three cells out (no step, straight
    // or diagonal, crosses it): round the start, the search runs dry; round the end, it gives
    // up.
    std::mt19937 random(5101);
    auto fraction = [&random] { return float(random() % 1000u) / 1000.0f; };
    auto pick = [&](int32_t cx, int32_t cy, int32_t reach) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const int32_t x = cx + int32_t(random() % uint32_t(2 * reach + 1)) - reach;
            const int32_t y = cy + int32_t(random() % uint32_t(2 * reach + 1)) - reach;
            if (!finder.GetBlockMask().IsBlocked(x, y))
                return std::pair<int32_t, int32_t>{x, y};
        }
        return std::pair<int32_t, int32_t>{cx, cy};
    };

    CDigest digest;
    int32_t found = 0, failed = 0, totalExpansions = 0, sliced = 0;
    const int32_t giveUpsBefore = finder.GetGiveUpCounter();
    for (int query = 0; query < 48; ++query) {
        const auto [sx, sy] = free[random() % free.size()];
        std::pair<int32_t, int32_t> end;
        switch (query % 3) {
        case 0:
            end = pick(sx, sy, 40);
            break;
        case 1:
            end = pick(sx, sy, 120);
            break;
        default:
            end = free[random() % free.size()];
            break;
        }
        const CVector2 start{float(sx) + fraction(), float(sy) + fraction()};
        const CVector2 target{float(end.first) + fraction(), float(end.second) + fraction()};
        const int32_t ringX = query % 8 == 6 ? sx : end.first, ringY = query % 8 == 6 ? sy : end.second;
        if (query % 8 >= 6)
            for (int32_t y = ringY - 3; y <= ringY + 3; ++y)
                for (int32_t x = ringX - 3; x <= ringX + 3; ++x)
                    if (std::max(std::abs(x - ringX), std::abs(y - ringY)) == 3)
                        finder.GetBlockMask().SetBlocked(x, y);
        CUnitMover mover;
        ASSERT_TRUE(finder.RequestPath(start.x, start.y, target.x, target.y, &mover.points, &mover)) << query;
        // Held past its end, the request keeps its node table as the search left it.
        ref_ptr<CAStarPathFinder::CAStarPathFindQueueItem> request;
        uint32_t steps = 0;
        while (mover.pending && steps < 100) {
            request = finder.GetQueue().front();
            finder.Update(ref_ptr<HotelObjects::CHotelUnit>());
            ++steps;
        }
        ASSERT_EQ(mover.pending, 0) << query;
        ASSERT_TRUE(request);
        digest.Add(steps);
        digest.Add(uint32_t(mover.failed));
        digest.Add(uint32_t(request->expansions));
        digest.Add(uint32_t(mover.points.size()));
        for (const CVector2& point : mover.points) {
            digest.Add(point.x);
            digest.Add(point.y);
        }
        const SAStarNode* nodes = request->nodes->Data();
        for (int32_t i = 0; i < width * height; ++i) {
            const SAStarNode& node = nodes[i];
            if (node.f == 0 && node.g == 0 && node.h == 0 && node.parentX == 0 && node.parentY == 0 &&
                node.flags == 0)
                continue;
            digest.Add(uint32_t(i));
            digest.Add(uint32_t(node.f) | uint32_t(node.g) << 16);
            digest.Add(uint32_t(node.h) | uint32_t(node.parentX) << 16);
            digest.Add(uint32_t(node.parentY) | uint32_t(node.flags) << 16);
        }
        (mover.failed ? failed : found) += 1;
        level.Navigation().CopyNavigationMasks();
        totalExpansions += request->expansions;
        sliced += steps > 1 ? 1 : 0;
    }
    digest.Add(uint32_t(finder.GetGiveUpCounter() - giveUpsBefore));

    // The list reaches what matters: paths found in one slice and over many, searches that
    // run dry and searches that give up.
    EXPECT_GE(found, 20);
    EXPECT_GE(failed, 5);
    EXPECT_GE(sliced, 10);
    EXPECT_GE(finder.GetGiveUpCounter() - giveUpsBefore, 2);
    // What the finder found before it was tuned.
    EXPECT_EQ(found, 36);
    EXPECT_EQ(totalExpansions, 50915);
    EXPECT_EQ(finder.GetGiveUpCounter() - giveUpsBefore, 6);
    EXPECT_EQ(digest.Value(), 13784158526548067234ull);
}

// The open list's rules as written: push appends and moves the entry up while its parent's f
// is strictly larger; pop moves the hole to the bottom, always to the child with the smaller
// f (the right one on ties), puts the last entry into it and moves that up by the push rule.
class CLiteralHeap
{
public:
    using Entry = CAStarOpenList::SEntry;
    void Push(const Entry& entry)
    {
        m_entries.push_back(entry);
        MoveUp(m_entries.size() - 1);
    }
    Entry Pop()
    {
        const Entry top = m_entries.front();
        const Entry last = m_entries.back();
        m_entries.pop_back();
        if (m_entries.empty())
            return top;
        size_t hole = 0;
        for (;;) {
            const size_t left = 2 * hole + 1, right = left + 1;
            if (left >= m_entries.size())
                break;
            const size_t child =
                right < m_entries.size() && m_entries[right].f <= m_entries[left].f ? right : left;
            m_entries[hole] = m_entries[child];
            hole = child;
        }
        m_entries[hole] = last;
        MoveUp(hole);
        return top;
    }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    void MoveUp(size_t index)
    {
        while (index > 0 && m_entries[(index - 1) / 2].f > m_entries[index].f) {
            std::swap(m_entries[index], m_entries[(index - 1) / 2]);
            index = (index - 1) / 2;
        }
    }
    std::vector<Entry> m_entries;
};

TEST(PathFinderOpenList, KeepsTheArrayOfTheWrittenRulesThroughRandomPushesAndPops)
{
    // Few distinct f, as in a search (f rises by 2 on a detour): ties everywhere. Every
    // entry is numbered, and after every operation the two arrays must be the same.
    std::mt19937 random(1013);
    for (int run = 0; run < 40; ++run) {
        CAStarOpenList open;
        CLiteralHeap literal;
        uint16_t number = 0;
        const int32_t spread = 1 + run % 5;
        int32_t base = 10;
        for (int operation = 0; operation < 3000; ++operation) {
            if (literal.Entries().empty() || random() % 100 < 55) {
                // Now and then below the smallest popped so far.
                const int32_t f = base - 2 + 2 * int32_t(random() % uint32_t(spread + 1));
                const CAStarOpenList::SEntry entry{number, uint16_t(run), f};
                ++number;
                open.Push(entry);
                literal.Push(entry);
            } else {
                const CAStarOpenList::SEntry popped = open.Pop();
                const CAStarOpenList::SEntry expected = literal.Pop();
                ASSERT_EQ(popped.x, expected.x) << run << " " << operation;
                base = std::max(base, popped.f);
            }
            ASSERT_EQ(open.Size(), literal.Entries().size());
            for (size_t i = 0; i < open.Size(); ++i)
                ASSERT_TRUE(open.Entries()[i].x == literal.Entries()[i].x && open.Entries()[i].f == literal.Entries()[i].f)
                    << run << " " << operation << " " << i;
        }
    }
}

} // namespace

} // namespace LevelTest
