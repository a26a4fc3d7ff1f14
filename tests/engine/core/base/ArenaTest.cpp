/*
 * Exercises an arena that carves aligned pieces out of fixed-size blocks. The tests follow the
 * block count and the distance between returned pointers, which together show when a request
 * shares a block and when it opens another. Each piece that reaches the end of its block is also
 * written in full, so a size error would touch memory outside it.
 */
#include "engine/core/base/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using Engine::CArena;

namespace {

bool IsAligned(const void* pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

TEST(Arena, CarvesAlignedPiecesFromOneBlockUntilItIsFull)
{
    CArena arena(64);
    EXPECT_EQ(arena.GetBlockCount(), 0);
    char* first = static_cast<char*>(arena.Allocate(3, 1));
    void* second = arena.Allocate(8, 8);
    void* third = arena.Allocate(4, 0); // 0 counts as 1
    EXPECT_EQ(arena.GetBlockCount(), 1);
    EXPECT_TRUE(IsAligned(second, 8));
    // The 3 bytes end at offset 3, which rounds up to 8 for the second piece; that ends at 16, and
    // the third ends at 20 of 64.
    EXPECT_EQ(static_cast<char*>(second), first + 8);
    EXPECT_EQ(static_cast<char*>(third), first + 16);
    // 44 bytes are left: 44 fit, one more does not.
    std::memset(arena.Allocate(44, 1), 0x5A, 44); // the sanitizer sees any overrun
    EXPECT_EQ(arena.GetBlockCount(), 1);
    arena.Allocate(1, 1);
    EXPECT_EQ(arena.GetBlockCount(), 2);
}

TEST(Arena, ARequestLargerThanABlockGetsItsOwnAndTheNewestBlockStaysInUse)
{
    CArena arena(64);
    char* small = static_cast<char*>(arena.Allocate(8, 8));
    void* big = arena.Allocate(200, 16);
    EXPECT_TRUE(IsAligned(big, 16));
    std::memset(big, 0xAB, 200);
    EXPECT_EQ(arena.GetBlockCount(), 2);
    // The next small request still comes from the first block.
    EXPECT_EQ(static_cast<char*>(arena.Allocate(8, 8)), small + 8);
    EXPECT_EQ(arena.GetBlockCount(), 2);
}

TEST(Arena, ALargeFirstRequestLeavesLaterOnesToARegularBlock)
{
    CArena arena(32);
    // 100 bytes exceed the block size of 32, so this block has no room to share and the next
    // request opens a second.
    std::memset(arena.Allocate(100, 1), 1, 100);
    EXPECT_EQ(arena.GetBlockCount(), 1);
    std::memset(arena.Allocate(32, 1), 2, 32);
    EXPECT_EQ(arena.GetBlockCount(), 2);
}

} // namespace
