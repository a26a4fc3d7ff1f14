// The load's table of directed edges: what it holds after a fill, that nothing of an earlier
// fill shows in a later one although the array is never cleared, and that a table made while
// another one holds the thread's array works on an array of its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/modifiers/meshgen/EdgeTable.h"

using Engine::MeshGen::CEdgeTable;

namespace {

// Edges i -> i * 7 + 1 with value i, for i in [first, first + count).
void Fill(CEdgeTable& table, int32_t first, int32_t count)
{
    for (int32_t i = first; i < first + count; ++i)
        table.Insert(i, i * 7 + 1, i);
}

int32_t Found(const CEdgeTable& table, int32_t first, int32_t count)
{
    int32_t found = 0;
    for (int32_t i = first; i < first + count; ++i)
        found += table.Find(i, i * 7 + 1) == i ? 1 : 0;
    return found;
}

} // namespace

TEST(EdgeTableTest, HoldsWhatWasAddedAndOnlyThatInEitherDirection)
{
    CEdgeTable table;
    table.Reset(3001);
    Fill(table, 0, 3000);
    EXPECT_EQ(Found(table, 0, 3000), 3000);
    EXPECT_EQ(table.Find(5, 36), 5);
    EXPECT_EQ(table.Find(36, 5), -1) << "edges are directed";
    EXPECT_EQ(table.Find(3000, 21001), -1);
    table.Insert(5, 36, 99);
    EXPECT_EQ(table.Find(5, 36), 5) << "an edge the table holds keeps its value";
    table.Insert(0, 0, 0);
    EXPECT_EQ(table.Find(0, 0), 0) << "value 0 and vertex 0 are ordinary";
}

TEST(EdgeTableTest, NothingOfAnEarlierFillShowsInALaterOne)
{
    {
        CEdgeTable table;
        table.Reset(5000);
        Fill(table, 0, 5000);
        // A smaller fill uses the front of the same array, where the earlier entries still lie.
        table.Reset(10);
        EXPECT_EQ(Found(table, 0, 5000), 0);
        Fill(table, 100000, 10);
        EXPECT_EQ(Found(table, 100000, 10), 10);
        // A larger one again: the entries of both fills are gone.
        table.Reset(5000);
        EXPECT_EQ(Found(table, 0, 5000), 0);
        EXPECT_EQ(Found(table, 100000, 10), 0);
    }
    // The next table takes the thread's array with its entries, and sees none of them.
    CEdgeTable next;
    next.Reset(5000);
    EXPECT_EQ(Found(next, 0, 5000), 0);
    EXPECT_EQ(Found(next, 100000, 10), 0);
}

TEST(EdgeTableTest, TablesAliveAtOnceDoNotShareTheirEntries)
{
    CEdgeTable first;
    first.Reset(500);
    Fill(first, 0, 500);
    {
        CEdgeTable second;
        second.Reset(500);
        EXPECT_EQ(Found(second, 0, 500), 0);
        Fill(second, 1000, 500);
        EXPECT_EQ(Found(second, 1000, 500), 500);
        EXPECT_EQ(Found(first, 1000, 500), 0);
    }
    EXPECT_EQ(Found(first, 0, 500), 500);
}
