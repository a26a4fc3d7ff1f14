// The rectangle page packer: placements by the skyline, page changes, taking placements back,
// and the refusal of rectangles that no page holds.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/base/Exception.h"
#include "engine/render2d/RectPacker.h"

using AnimSDK::CRectPacker;
using AnimSDK::CRectPlacement;
using AnimSDK::CRectSize;

namespace {

::testing::AssertionResult At(const CRectPlacement& p, int32_t page, int32_t left, int32_t top, int32_t width,
                              int32_t height)
{
    // The right and bottom edges are exclusive, left + width and top + height, so comparing them
    // checks the size as well as the position. On a mismatch the result carries the actual
    // placement, which a plain bool would not show in the test's output.
    if (p.page == page && p.left == left && p.top == top && p.right == left + width && p.bottom == top + height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "page " << p.page << " (" << p.left << ", " << p.top << ") - (" << p.right
                                         << ", " << p.bottom << ")";
}

} // namespace

// Pack sorts the sizes before placing them, so the index of a placement is its rank in that order
// and not the index of the size that was passed in.
TEST(RectPacker, PlacesTallestFirstAtTheLowestLeftmostPosition)
{
    {
        // x 300 would need a width of 600, y 300 a height of 600: a second page.
        CRectPacker packer(512, 512);
        packer.GetSizes() = {{300, 300}, {300, 300}};
        packer.Pack();
        ASSERT_EQ(packer.GetPlacements().size(), 2u);
        EXPECT_TRUE(At(packer.GetPlacements()[0], 0, 0, 0, 300, 300));
        EXPECT_TRUE(At(packer.GetPlacements()[1], 1, 0, 0, 300, 300));
        EXPECT_EQ(packer.GetPageCount(), 2);
        // The total counts the rectangles and not the pages they occupy: 2 * 300 * 300 = 180000.
        EXPECT_EQ(packer.GetTotalArea(), 180000);
    }
    {
        CRectPacker packer(512, 512);
        packer.GetSizes() = {{200, 100}, {300, 200}};
        packer.Pack();
        ASSERT_EQ(packer.GetPlacements().size(), 2u);
        EXPECT_TRUE(At(packer.GetPlacements()[0], 0, 0, 0, 300, 200));
        // The smaller rectangle was given first but is placed second. It fits beside the other,
        // since 300 + 200 = 500 is within 512, and y 0 there beats y 200 below it.
        EXPECT_TRUE(At(packer.GetPlacements()[1], 0, 300, 0, 200, 100));
        EXPECT_EQ(packer.GetPageCount(), 1);
    }
    {
        // Order: taller first, equal heights wider first.
        CRectPacker packer(512, 512);
        packer.GetSizes() = {{100, 50}, {50, 100}, {100, 100}};
        packer.Pack();
        ASSERT_EQ(packer.GetPlacements().size(), 3u);
        EXPECT_TRUE(At(packer.GetPlacements()[0], 0, 0, 0, 100, 100));
        EXPECT_TRUE(At(packer.GetPlacements()[1], 0, 100, 0, 50, 100));
        EXPECT_TRUE(At(packer.GetPlacements()[2], 0, 150, 0, 100, 50));
        EXPECT_EQ(packer.GetTotalArea(), 100 * 50 + 50 * 100 + 100 * 100);
    }
    {
        // The lowest position wins over a position further left; among equals the leftmost.
        CRectPacker packer(100, 100);
        // The first two sizes fill the width of the page, 60 + 40 = 100. The second 40 x 30 goes
        // to y 30 on the right, because on top of the first it would end at 80 + 30 = 110, past
        // the page.
        packer.GetSizes() = {{60, 80}, {40, 30}, {40, 30}, {30, 20}};
        packer.Pack();
        const auto& p = packer.GetPlacements();
        ASSERT_EQ(p.size(), 4u);
        EXPECT_TRUE(At(p[0], 0, 0, 0, 60, 80));
        EXPECT_TRUE(At(p[1], 0, 60, 0, 40, 30));
        EXPECT_TRUE(At(p[2], 0, 60, 30, 40, 30));
        EXPECT_TRUE(At(p[3], 0, 60, 60, 30, 20)) << "below the first at y 80 would be higher";
    }
    {
        CRectPacker packer(64, 64);
        packer.Pack();
        EXPECT_EQ(packer.GetPageCount(), 0) << "no sizes, no pages";
        EXPECT_TRUE(packer.GetPlacements().empty());
    }
}

// A caller finds its rectangle again by size, since sorting loses the order of the input. Equal
// sizes are interchangeable, and each call hands out the next one not yet taken.
TEST(RectPacker, TakesPlacementsBackBySizeInPlacementOrder)
{
    CRectPacker packer(64, 64);
    packer.GetSizes() = {{10, 10}, {20, 5}, {10, 10}};
    packer.Pack();
    CRectPlacement* first = packer.TakePlacement(10, 10);
    CRectPlacement* second = packer.TakePlacement(10, 10);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The pointers lead into the packer's own list and are not copies, so the taken mark set by
    // the call is visible there. The two 10 x 10 rectangles come first because they are taller
    // than the 20 x 5 one.
    EXPECT_EQ(first, &packer.GetPlacements()[0]);
    EXPECT_EQ(second, &packer.GetPlacements()[1]);
    EXPECT_TRUE(first->taken && second->taken);
    EXPECT_EQ(packer.TakePlacement(10, 10), nullptr) << "both are taken";
    EXPECT_EQ(packer.TakePlacement(5, 20), nullptr) << "sizes are not turned";
    EXPECT_NE(packer.TakePlacement(20, 5), nullptr);
}

TEST(RectPacker, RefusesRectanglesThatNoPageHolds)
{
    // These used to open pages without end.
    const CRectSize refused[] = {{513, 10}, {10, 513}, {-1, 10}, {10, -1}};
    // Each size breaks the limit in one dimension, by a single pixel over the page or by being
    // negative.
    for (const CRectSize& size : refused)
    {
        CRectPacker packer(512, 512);
        // A size that fits goes along with the refused one, to show that a failing Pack leaves no
        // partial result behind: no placements and no pages.
        packer.GetSizes() = {{100, 100}, size};
        try
        {
            packer.Pack();
            ADD_FAILURE() << size.width << " x " << size.height << " was packed";
        }
        catch (const Engine::CException& e)
        {
            EXPECT_STREQ(e.what(), (std::string("AnimSDK::CRectPacker::Pack : FAILED : a rectangle of ") +
                                    std::to_string(size.width) + " x " + std::to_string(size.height) +
                                    " does not fit a page of 512 x 512")
                                       .c_str());
        }
        EXPECT_TRUE(packer.GetPlacements().empty());
        EXPECT_EQ(packer.GetPageCount(), 0);
    }
    // Exactly the page's size fits, one per page.
    CRectPacker packer(512, 512);
    // The empty rectangle is accepted, unlike a negative one, and although both pages are full by
    // then it does not open a third.
    packer.GetSizes() = {{512, 512}, {512, 512}, {0, 0}};
    packer.Pack();
    EXPECT_EQ(packer.GetPageCount(), 2);
}

TEST(RectPacker, ManySizesStayInsideTheirPagesWithoutOverlap)
{
    // The fixed seed gives the same sizes on every run, as the standard defines the generator's
    // sequence. Taking the remainder directly keeps that true, whereas the library's distributions
    // may differ between implementations. Sizes from 1 to 120 all fit a page of 256.
    std::mt19937 random(7);
    CRectPacker packer(256, 256);
    for (int i = 0; i < 400; ++i)
        packer.GetSizes().push_back(CRectSize{int32_t(1 + random() % 120), int32_t(1 + random() % 120)});
    packer.Pack();
    const auto& placed = packer.GetPlacements();
    ASSERT_EQ(placed.size(), 400u);
    int64_t area = 0;
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const CRectPlacement& a = placed[i];
        area += int64_t(a.right - a.left) * (a.bottom - a.top);
        ASSERT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 256 && a.bottom <= 256 && a.page >= 0 &&
                    a.page < packer.GetPageCount());
        // Comparing with the earlier placements covers each pair once.
        for (size_t j = 0; j < i; ++j)
        {
            const CRectPlacement& b = placed[j];
            // The strict comparisons let neighbours share an edge: with a.right equal to b.left
            // there is no overlap. Rectangles on different pages cannot collide.
            const bool overlap = a.page == b.page && a.left < b.right && b.left < a.right && a.top < b.bottom &&
                                 b.top < a.bottom;
            ASSERT_FALSE(overlap) << i << " overlaps " << j;
        }
    }
    // The area summed from the placed edges must match the packer's own total, so no rectangle was
    // shrunk or stretched on its way to a page.
    EXPECT_EQ(area, packer.GetTotalArea());
    // The skyline wastes space, but not most of it.
    EXPECT_LE(packer.GetPageCount(), int32_t(area / (256 * 256) * 2 + 2));
}
