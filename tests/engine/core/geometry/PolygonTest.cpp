#include "engine/core/geometry/Polygon.h"

#include <gtest/gtest.h>

using namespace Engine::Geometry;

namespace {

CPolygon MakePolygon(std::initializer_list<CVector3> points)
{
    return CPolygon(CPolygon::PointList(points));
}

CPolygon UnitSquare()
{
    return MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

} // namespace

TEST(PolygonTest, ContainsByCrossingCount)
{
    const CPolygon square = UnitSquare();
    EXPECT_TRUE(square.Contains(0.5f, 0.5f));
    EXPECT_FALSE(square.Contains(1.5f, 0.5f));
    EXPECT_FALSE(square.Contains(-0.5f, 0.5f));
    EXPECT_FALSE(square.Contains(0.5f, 1.5f));
    EXPECT_FALSE(CPolygon().Contains(0, 0));

    // A concave outline (a U): the notch is outside.
    const CPolygon u = MakePolygon({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
    EXPECT_TRUE(u.Contains(0.5f, 2.5f));
    EXPECT_TRUE(u.Contains(2.5f, 2.5f));
    EXPECT_FALSE(u.Contains(1.5f, 2.0f));
    EXPECT_TRUE(u.Contains(1.5f, 0.5f));

    // Points can be added at either end; the order stays an outline.
    CPolygon built;
    built.Points().push_back({1, 0, 0});
    built.Points().push_back({1, 1, 0});
    built.Points().push_front({0, 0, 0});
    built.Points().push_back({0, 1, 0});
    EXPECT_TRUE(built.Contains(0.25f, 0.75f));
}

TEST(PolygonTest, IntersectsRectByCornersEdgesAndFirstPoint)
{
    const CPolygon big = MakePolygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    EXPECT_TRUE(big.IntersectsRect({2, 2, 3, 3}));      // rectangle inside: corner test
    EXPECT_FALSE(big.IntersectsRect({11, 11, 12, 12})); // apart

    const CPolygon small = MakePolygon({{4, 4, 0}, {5, 4, 0}, {5, 5, 0}});
    EXPECT_TRUE(small.IntersectsRect({0, 0, 10, 10})); // polygon inside: first-point test

    // A thin cross: no rectangle corner inside, no polygon point inside, edges cross.
    const CPolygon bar = MakePolygon({{-5, 4, 0}, {15, 4, 0}, {15, 6, 0}, {-5, 6, 0}});
    EXPECT_TRUE(bar.IntersectsRect({4, 0, 6, 10}));

    EXPECT_FALSE(CPolygon().IntersectsRect({0, 0, 1, 1}));
}

TEST(PolygonTest, ClipSegmentAgainstConvexPolygon)
{
    const CPolygon square = MakePolygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    CSegment out{};

    ASSERT_TRUE(square.ClipSegment({1, 1, 3, 2}, out));
    EXPECT_FLOAT_EQ(out.x1, 1);
    EXPECT_FLOAT_EQ(out.y1, 1);
    EXPECT_FLOAT_EQ(out.x2, 3);
    EXPECT_FLOAT_EQ(out.y2, 2);

    EXPECT_FALSE(square.ClipSegment({5, 5, 8, 9}, out));
    EXPECT_FALSE(square.ClipSegment({-1, 5, 5, 5}, out)); // parallel above the top edge

    ASSERT_TRUE(square.ClipSegment({-2, 2, 6, 2}, out));
    EXPECT_FLOAT_EQ(out.x1, 0);
    EXPECT_FLOAT_EQ(out.y1, 2);
    EXPECT_FLOAT_EQ(out.x2, 4);
    EXPECT_FLOAT_EQ(out.y2, 2);

    ASSERT_TRUE(square.ClipSegment({2, 2, 2, 8}, out));
    EXPECT_FLOAT_EQ(out.x1, 2);
    EXPECT_FLOAT_EQ(out.y1, 2);
    EXPECT_FLOAT_EQ(out.y2, 4);

    // A single point: itself, answered by the containment test.
    EXPECT_TRUE(square.ClipSegment({1, 1, 1, 1}, out));
    EXPECT_FLOAT_EQ(out.x2, 1);
    EXPECT_FALSE(square.ClipSegment({9, 9, 9, 9}, out));
}

TEST(PolygonTest, OrientationAndConvexity)
{
    // Clockwise with y pointing up: (0,0),(0,1),(1,1) turns right.
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}).IsClockwise());
    EXPECT_FALSE(UnitSquare().IsClockwise());
    // Leading collinear points are passed over.
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, -1, 0}}).IsClockwise());
    EXPECT_FALSE(MakePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}).IsClockwise());
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}}).IsClockwise());
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {1, 1, 0}}).IsClockwise());

    EXPECT_TRUE(UnitSquare().IsConvex());
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {5, 5, 0}, {1, 0, 0}}).IsConvex()); // fewer than four
    const CPolygon u = MakePolygon({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
    EXPECT_FALSE(u.IsConvex());
    // A collinear start takes its reference from the first turning triple.
    EXPECT_TRUE(MakePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}).IsConvex());
    EXPECT_FALSE(MakePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {3, 1, 0}}).IsConvex());
}

TEST(SegmentTest, SegmentsIntersect)
{
    EXPECT_TRUE(SegmentsIntersect({0, 0, 2, 2}, {0, 2, 2, 0}));
    EXPECT_TRUE(SegmentsIntersect({0, 0, 1, 1}, {1, 1, 2, 0}));  // shared endpoint
    EXPECT_TRUE(SegmentsIntersect({2, 2, 0, 0}, {0, 2, 2, 0}));  // either direction
    EXPECT_FALSE(SegmentsIntersect({0, 0, 2, 0}, {1, 0, 3, 0})); // overlapping on one line
    EXPECT_FALSE(SegmentsIntersect({0, 0, 2, 0}, {0, 1, 2, 1})); // parallel
    EXPECT_FALSE(SegmentsIntersect({0, 0, 1, 1}, {3, 0, 2, 1.5f}));
    EXPECT_FALSE(SegmentsIntersect({0, 0, 4, 0}, {1, 1, 2, 0.5f})); // boxes overlap, lines do not
}

TEST(SegmentTest, IntersectSegmentsGivesThePoint)
{
    CVector2 p{-1, -1};
    ASSERT_TRUE(IntersectSegments({0, 0, 4, 4}, {0, 4, 4, 0}, p));
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 2);
    ASSERT_TRUE(IntersectSegments({0, 0, 4, 0}, {1, -1, 1, 3}, p));
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 0);

    p = {-1, -1};
    EXPECT_FALSE(IntersectSegments({0, 0, 1, 0}, {0, 1, 1, 1}, p)); // parallel
    EXPECT_FALSE(IntersectSegments({0, 0, 1, 1}, {3, 0, 2, 1}, p));  // beyond A's end
    EXPECT_FALSE(IntersectSegments({0, 0, 4, 0}, {1, 1, 1, 3}, p));  // beyond B's end
    EXPECT_EQ(p, (CVector2{-1, -1}));
}

TEST(SegmentTest, NearestPointToLine)
{
    const CSegment line{0, 0, 10, 0};
    EXPECT_EQ(NearestPointToLine(line, {}), -1);
    EXPECT_EQ(NearestPointToLine(line, {{5, 100}}), 0);
    EXPECT_EQ(NearestPointToLine(line, {{0, 5}, {3, -2}, {50, 1}, {7, 4}}), 2);
    EXPECT_EQ(NearestPointToLine(line, {{0, 5}, {3, -2}, {8, 2}}), 1); // equal distance: the first
    // The line is infinite: a point far beyond its end still counts by distance.
    EXPECT_EQ(NearestPointToLine({0, 0, 1, 1}, {{0, 1}, {100, 100.5f}}), 1);
}
