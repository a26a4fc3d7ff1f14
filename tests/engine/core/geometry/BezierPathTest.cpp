/*
 * Checks cubic Bezier paths: evaluation, the normalised length table, conversion between length
 * and parameter, nearest point search, flattening and transforms. Paths are built by filling the
 * node list and then calling BuildLengthTable, which the length queries rely on. Straight paths
 * with known side lengths give exact expected values, while a curved path is tested through round
 * trips, dense sampling and tolerances. Repeated points, empty paths and lengths outside 0 to 1
 * cover the degenerate input.
 */
#include "engine/core/geometry/BezierPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Engine::Geometry;

namespace {

// Handles are absolute positions, not offsets from the point.
CBezierNode Node(CVector3 point, CVector3 in, CVector3 out)
{
    CBezierNode n;
    n.point = point;
    n.inHandle = in;
    n.outHandle = out;
    return n;
}

// A node whose handles sit on the point itself.
CBezierNode Corner(CVector3 point)
{
    // A segment between two such nodes is straight but runs unevenly: its position along the chord
    // is 3t^2 - 2t^3, slow at both ends.
    return Node(point, point, point);
}

void ExpectPathPointNear(const CVector3& a, const CVector3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Straight segments with the handles at the thirds of each chord: the parameter runs
// at an even speed, so normalised length and parameter agree.
CBezierPath StraightPath(std::initializer_list<CVector3> points, bool closed)
{
    CBezierPath path;
    path.SetClosed(closed);
    std::vector<CVector3> p(points);
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The neighbours wrap around even for an open path. There the first in handle and the last
        // out handle aim at the opposite end, but no segment uses them.
        const CVector3& prev = p[(i + n - 1) % n];
        const CVector3& next = p[(i + 1) % n];
        path.Nodes().push_back(Node(p[i], p[i] + (prev - p[i]) * (1.0f / 3), p[i] + (next - p[i]) * (1.0f / 3)));
    }
    // Comes last because the table depends on the nodes and on whether the path is closed.
    path.BuildLengthTable();
    return path;
}

// An S-shaped open path of three curved segments.
CBezierPath CurvedPath()
{
    CBezierPath path;
    path.Nodes().push_back(Node({0, 0, 0}, {0, -2, 0}, {0, 4, 1}));
    path.Nodes().push_back(Node({6, 4, 0}, {3, 6, 0}, {9, 2, 0}));
    path.Nodes().push_back(Node({12, 0, 2}, {12, 3, 0}, {12, -3, 0}));
    path.Nodes().push_back(Node({5, -6, 0}, {8, -8, 0}, {2, -4, 0}));
    path.BuildLengthTable();
    return path;
}

} // namespace

TEST(BezierTest, CubicBezierAndDerivative)
{
    const CVector3 a{0, 0, 0}, b{1, 2, 0}, c{3, 2, 1}, d{4, 0, 2};
    ExpectPathPointNear(CubicBezier(a, b, c, d, 0), a);
    ExpectPathPointNear(CubicBezier(a, b, c, d, 1), d);
    // The weights at 0.5 are 1, 3, 3 and 1 eighths, so x is (0 + 3 + 9 + 4) / 8 = 2.
    ExpectPathPointNear(CubicBezier(a, b, c, d, 0.5f), {2, 1.5f, 0.625f});
    ExpectPathPointNear(CubicBezierDerivative(a, b, c, d, 0), (b - a) * 3);
    ExpectPathPointNear(CubicBezierDerivative(a, b, c, d, 1), (d - c) * 3);
    // Against a central difference.
    const float h = 1e-3f;
    // The factor 0.5 / h is 500 and magnifies float rounding in the difference, hence the looser
    // tolerance below.
    const CVector3 numeric = (CubicBezier(a, b, c, d, 0.3f + h) - CubicBezier(a, b, c, d, 0.3f - h)) * (0.5f / h);
    ExpectPathPointNear(CubicBezierDerivative(a, b, c, d, 0.3f), numeric, 2e-2f);
}

TEST(BezierTest, SegmentsAndParameters)
{
    CBezierPath path = StraightPath({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, false);
    EXPECT_EQ(path.SegmentCount(), 2);
    int segment = -1;
    float t = -1;
    // Parameter 1 must stay at the end of the last segment instead of starting a segment 2 that
    // does not exist.
    path.SegmentFromParam(1.0f, segment, t);
    EXPECT_EQ(segment, 1);
    EXPECT_FLOAT_EQ(t, 1.0f);
    // The parameter is spread evenly over the segments: 0.25 * 2 = 0.5, so segment 0 at its
    // middle.
    path.SegmentFromParam(0.25f, segment, t);
    EXPECT_EQ(segment, 0);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Closing adds a segment after the length table was built. The checks below use parameters
    // only, so the table is not needed.
    path.SetClosed(true);
    EXPECT_EQ(path.SegmentCount(), 3);
    path.SegmentFromParam(0.5f, segment, t);
    EXPECT_EQ(segment, 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // The closing segment runs from the last node back to the first.
    ExpectPathPointNear(path.EvaluateSegment(2, 1.0f), {0, 0, 0});
    ExpectPathPointNear(path.EvaluateSegment(2, 0.0f), {3, 3, 0});
    // The tangent is not normalised: with handles at the thirds it equals the whole chord, here of
    // length 3.
    ExpectPathPointNear(path.EvaluateTangent(0, 0.5f), {3, 0, 0});
    EXPECT_EQ(CBezierPath().SegmentCount(), 0);
}

TEST(BezierTest, LengthTableIsNormalisedAndNeverDecreases)
{
    for (const CBezierPath& path : {CurvedPath(), StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true)})
    {
        const auto& table = path.LengthTable();
        // An open path has one segment fewer than nodes, but the table is sized by nodes. Only the
        // first entries, as many as counted here, are meaningful.
        const int entries = path.SegmentCount() * CBezierPath::kSamplesPerSegment;
        ASSERT_EQ(table.size(), path.Nodes().size() * CBezierPath::kSamplesPerSegment);
        EXPECT_EQ(table[entries - 1], 1.0f);
        // Each entry holds the length at the end of its piece, so the path's start at length 0 has
        // no entry of its own.
        EXPECT_GT(table[0], 0.0f);
        for (int i = 1; i < entries; ++i)
            EXPECT_LE(table[i - 1], table[i]) << i;
    }
    // The sides are 4, 3 and 5 long, 12 in total.
    const CBezierPath square = StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true);
    EXPECT_NEAR(square.GetLength(), 12.0f, 1e-4f);
    // Straight segments at even speed: entries are proportional to the distance.
    EXPECT_NEAR(square.LengthTable()[7], 2.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(square.LengthTable()[15], 4.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(square.LengthTable()[31], 7.0f / 12.0f, 1e-5f);
}

TEST(BezierTest, LengthAndParameterConvertBothWays)
{
    const CBezierPath path = CurvedPath();
    for (int segment = 0; segment < path.SegmentCount(); ++segment)
    {
        for (float t : {0.0f, 0.03f, 0.3f, 0.5f, 0.77f, 0.999f, 1.0f})
        {
            float length = -1;
            path.LengthAtParam(segment, t, length);
            int s2 = -1;
            float t2 = -1;
            path.ParamFromLength(length, s2, t2);
            // Points are compared rather than parameters, because a joint has two names: the start
            // of segment 1 can come back as segment 0 at t 1.
            ExpectPathPointNear(path.EvaluateSegment(s2, t2), path.EvaluateSegment(segment, t), 1e-3f);
        }
    }
    float end = -1;
    path.LengthAtParam(2, 1.0f, end);
    EXPECT_EQ(end, 1.0f);
    path.LengthAtParam(1, 1.0f, end);
    EXPECT_EQ(end, path.LengthTable()[31]);
    float start = -1;
    path.LengthAtParam(0, 0.0f, start);
    EXPECT_EQ(start, 0.0f);

    // The closing segment's end (its next entry would lie past the table).
    const CBezierPath closed = StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true);
    // Three nodes give 48 entries, so the last index is 47 and reading one further would leave the
    // table.
    closed.LengthAtParam(2, 1.0f, end);
    EXPECT_EQ(end, 1.0f);
}

TEST(BezierTest, ParamFromLengthWrapsClosedAndClampsOpenPaths)
{
    const CBezierPath closed = StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true);
    int s1, s2;
    float t1, t2;
    closed.ParamFromLength(1.25f, s1, t1);
    closed.ParamFromLength(0.25f, s2, t2);
    EXPECT_EQ(s1, s2);
    EXPECT_FLOAT_EQ(t1, t2);
    // Adding whole turns maps -0.75 to 0.25, the same place as 1.25.
    closed.ParamFromLength(-0.75f, s1, t1);
    EXPECT_EQ(s1, s2);
    EXPECT_NEAR(t1, t2, 1e-5f);
    // A quarter of the 12 units is 3, which still lies on the first side of length 4.
    ExpectPathPointNear(closed.PointAtLength(0.25f), {3, 0, 0});

    const CBezierPath open = CurvedPath();
    open.ParamFromLength(1.25f, s1, t1);
    open.ParamFromLength(1.0f, s2, t2);
    EXPECT_EQ(s1, s2);
    EXPECT_FLOAT_EQ(t1, t2);
    open.ParamFromLength(-3.0f, s1, t1);
    EXPECT_EQ(s1, 0);
    EXPECT_FLOAT_EQ(t1, 0.0f);

    ExpectPathPointNear(open.PointAtLength(0.0f), open.Nodes().front().point);
    ExpectPathPointNear(open.PointAtLength(1.0f), open.Nodes().back().point);
    ExpectPathPointNear(closed.PointAtLength(0.0f), closed.Nodes().front().point);
}

TEST(BezierTest, ParamFromLengthTakesTheFirstTableEntryTheLengthDoesNotExceed)
{
    // Pieces of no length (repeated points) leave runs of equal entries in the table: a
    // length equal to such an entry belongs to the first entry of its run. Every entry, the
    // lengths between and beyond them and NaN, on an open and a closed path.
    for (const bool closed : {false, true})
    {
        CBezierPath path;
        path.SetClosed(closed);
        // The repeats make segments 0, 3, 4 and 6 zero-length, so runs of equal entries occur at
        // the start, in the middle and near the end.
        for (const CVector3& point : {CVector3{0, 0, 0}, CVector3{0, 0, 0}, CVector3{4, 0, 0}, CVector3{4, 3, 0},
                                      CVector3{4, 3, 0}, CVector3{4, 3, 0}, CVector3{9, 3, 0}, CVector3{9, 3, 0}})
            path.Nodes().push_back(Corner(point));
        path.BuildLengthTable();
        const std::vector<float>& table = path.LengthTable();
        const int entries = path.SegmentCount() * CBezierPath::kSamplesPerSegment;
        ASSERT_GT(entries, 0);
        std::vector<float> lengths{std::nanf(""), 0.0f, 1.0f};
        for (int k = 0; k < entries; ++k)
        {
            lengths.push_back(table[size_t(k)]);
            // The next float above an entry must skip the rest of that entry's run and land on the
            // first larger one.
            lengths.push_back(std::nextafter(table[size_t(k)], 2.0f));
        }
        if (!closed)
            lengths.insert(lengths.end(), {-0.5f, 1.5f});
        for (const float v : lengths)
        {
            // Builds the reference answer independently: closed paths wrap, so 1.0 becomes 0.0,
            // and open paths clamp.
            float wrapped = closed ? std::fmod(v, 1.0f) : std::clamp(v, 0.0f, 1.0f);
            if (wrapped < 0.0f)
                wrapped += 1.0f;
            int expected = 0;
            // This linear scan is the definition the lookup must match. Writing the test as a
            // negated <= matters for NaN: every comparison is false, so the scan runs on to the
            // last entry, whereas a plain > would stop at entry 0.
            while (expected < entries - 1 && !(wrapped <= table[size_t(expected)]))
                ++expected;
            int segment = -1;
            float t = -1.0f;
            path.ParamFromLength(v, segment, t);
            EXPECT_EQ(segment, expected / CBezierPath::kSamplesPerSegment) << "closed " << closed << ", length " << v;
            // t lies in the expected entry's sixteenth of its segment.
            const float low = float(expected % CBezierPath::kSamplesPerSegment) / CBezierPath::kSamplesPerSegment;
            // For NaN only the segment is fixed; no t is expected.
            if (!std::isnan(v))
            {
                EXPECT_GE(t, low - 1e-6f) << "closed " << closed << ", length " << v;
                EXPECT_LE(t, low + 1.0f / CBezierPath::kSamplesPerSegment + 1e-6f)
                    << "closed " << closed << ", length " << v;
            }
        }
    }
}

TEST(BezierTest, PathsWithoutLengthStayFinite)
{
    // All points equal: the table is spread evenly instead of 0/0.
    CBezierPath dot;
    for (int i = 0; i < 3; ++i)
        dot.Nodes().push_back(Corner({2, 5, 1}));
    dot.BuildLengthTable();
    EXPECT_EQ(dot.GetLength(), 0.0f);
    // Three open nodes make two segments and so 32 entries, filled as if all pieces were equally
    // long.
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(dot.LengthTable()[i], (i + 1) / 32.0f);
    int segment = -1;
    float t = -1;
    // 0.75 is entry 23 of the even spread, the end of piece 8 in segment 1, hence t = 8/16.
    dot.ParamFromLength(0.75f, segment, t);
    EXPECT_EQ(segment, 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    ExpectPathPointNear(dot.PointAtLength(0.3f), {2, 5, 1}, 1e-5f);

    // A zero-length first segment inside a path with length.
    CBezierPath stutter;
    stutter.Nodes().push_back(Corner({0, 0, 0}));
    stutter.Nodes().push_back(Corner({0, 0, 0}));
    stutter.Nodes().push_back(Corner({5, 0, 0}));
    stutter.BuildLengthTable();
    EXPECT_EQ(stutter.LengthTable()[15], 0.0f);
    // The first sixteen entries are all 0, so interpolating between neighbours here would divide
    // zero by zero.
    stutter.ParamFromLength(0.0f, segment, t);
    EXPECT_FALSE(std::isnan(t));
    ExpectPathPointNear(stutter.PointAtLength(0.0f), {0, 0, 0});
    // Half of the 5 units is 2.5. The wide tolerance allows for interpolating between table
    // entries on a segment that runs at uneven speed.
    ExpectPathPointNear(stutter.PointAtLength(0.5f), {2.5f, 0, 0}, 0.2f);
}

TEST(BezierTest, FindNearestPicksTheClosestSegmentAndParameter)
{
    const CBezierPath path = CurvedPath();
    for (int segment = 0; segment < path.SegmentCount(); ++segment)
    {
        for (float t : {0.1f, 0.45f, 0.8f})
        {
            const CVector3 target = path.EvaluateSegment(segment, t);
            int found = -1;
            float ft = -1;
            path.FindNearest(target, found, ft);
            ASSERT_GE(found, 0);
            // The search need not return the exact segment and parameter, only a point within 0.05
            // of the target.
            EXPECT_LT((path.EvaluateSegment(found, ft) - target).Length(), 0.05f)
                << "segment " << segment << " t " << t;
        }
    }
    // A point off the curve: no sampled parameter lies nearer than the one found.
    const CVector3 off{7, 7, 0};
    int found = -1;
    float ft = -1;
    path.FindNearest(off, found, ft);
    const float best = (path.EvaluateSegment(found, ft) - off).Length();
    // Compares against 201 samples on each segment, so settling on a merely local minimum
    // elsewhere would show. The 0.01 leaves room for the limited accuracy of the search.
    for (int s = 0; s < path.SegmentCount(); ++s)
        for (int k = 0; k <= 200; ++k)
            EXPECT_GE((path.EvaluateSegment(s, k / 200.0f) - off).Length(), best - 0.01f);

    CBezierPath empty;
    // The variable found still holds the index from the search above, so the call itself must
    // write -1.
    empty.FindNearest(off, found, ft);
    EXPECT_EQ(found, -1);
}

TEST(BezierTest, FlattenStraightAndCurvedSegments)
{
    const CBezierPath straight = StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false);
    // Straight segments need no subdivision even at tolerance 0, so only the nodes come out, and
    // they must match exactly.
    for (float tolerance : {0.0f, 0.001f, 1.0f})
    {
        CPolygon::PointList out;
        straight.Flatten(out, tolerance);
        ASSERT_EQ(out.size(), 3u) << tolerance;
        ExpectPathPointNear(out[0], {0, 0, 0}, 0.0f);
        ExpectPathPointNear(out[1], {4, 0, 0}, 0.0f);
        ExpectPathPointNear(out[2], {4, 3, 0}, 0.0f);
    }
    CBezierPath closedStraight = StraightPath({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true);
    CPolygon::PointList closedOut;
    closedStraight.Flatten(closedOut, 0.1f);
    EXPECT_EQ(closedOut.size(), 3u); // the first point is not repeated

    const CBezierPath curved = CurvedPath();
    CPolygon::PointList coarse, fine;
    curved.Flatten(coarse, 0.5f);
    curved.Flatten(fine, 0.01f);
    // A tighter tolerance must yield more points, while both ends stay exactly on the end nodes.
    EXPECT_LT(coarse.size(), fine.size());
    ExpectPathPointNear(fine.front(), curved.Nodes().front().point, 0.0f);
    ExpectPathPointNear(fine.back(), curved.Nodes().back().point, 0.0f);
    // Every edge midpoint of the fine polyline lies within the tolerance of the curve.
    std::vector<CVector3> dense;
    for (int s = 0; s < curved.SegmentCount(); ++s)
        for (int k = 0; k <= 4000; ++k)
            dense.push_back(curved.EvaluateSegment(s, k / 4000.0f));
    for (size_t i = 0; i + 1 < fine.size(); ++i)
    {
        const CVector3 mid = (fine[i] + fine[i + 1]) * 0.5f;
        float nearest = 1e9f;
        for (const CVector3& p : dense)
            nearest = std::min(nearest, (p - mid).Length());
        // Midpoints are measured because the polyline's own points lie on the curve, and a chord
        // strays from it in between.
        EXPECT_LE(nearest, 0.01f) << "edge " << i;
    }

    // A tolerance of 0 on a curve stops at the subdivision cap.
    CPolygon::PointList capped;
    curved.Flatten(capped, 0.0f);
    // Each of the three segments gives the maximum number of pieces, and the path's first point
    // adds one.
    EXPECT_EQ(capped.size(), static_cast<size_t>(3 * CBezierPath::kMaxFlattenPieces + 1));
}

TEST(BezierTest, TransformMovesPointsAndHandles)
{
    CBezierPath path = CurvedPath();
    CMatrix34 m = CMatrix34::RotationZ(0.5f);
    // The fourth column is the translation. Handles are positions, so they must move by it too;
    // rotating them as directions would fail here.
    m.m[0][3] = 10;
    m.m[2][3] = -1;
    const CBezierPath before = path;
    path.Transform(m);
    for (size_t i = 0; i < path.Nodes().size(); ++i)
    {
        ExpectPathPointNear(path.Nodes()[i].point, m.TransformPoint(before.Nodes()[i].point));
        ExpectPathPointNear(path.Nodes()[i].inHandle, m.TransformPoint(before.Nodes()[i].inHandle));
        ExpectPathPointNear(path.Nodes()[i].outHandle, m.TransformPoint(before.Nodes()[i].outHandle));
    }
}

TEST(BezierTest, FitPathTransform)
{
    // The fit works in the plane, so z is dropped before the transform is applied.
    auto apply = [](const CMatrix23& m, const CVector3& p) { return m.TransformPoint({p.x, p.y}); };
    auto expectAt = [](const CVector2& a, const CVector2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    };

    // Fewer than two nodes: identity.
    for (const std::vector<CBezierNode>& nodes : {std::vector<CBezierNode>{}, std::vector<CBezierNode>{Corner({3, 4, 0})}})
    {
        const CMatrix23 m = FitPathTransform(nodes, {1, 2}, {3, 4}, {5, 6});
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(m.m[i][j], CMatrix23{}.m[i][j]);
    }

    // Two nodes onto themselves: identity.
    const std::vector<CBezierNode> two{Corner({1, 2, 0}), Corner({4, 6, 0})};
    // The arguments after the nodes are the targets for the first, middle and last node. With two
    // nodes the middle target has no node and must not affect the result.
    const CMatrix23 same = FitPathTransform(two, {1, 2}, {9, 9}, {4, 6});
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(same.m[i][j], CMatrix23{}.m[i][j], 1e-5f);

    // Two nodes: a similarity carrying first and last onto their targets.
    const CMatrix23 sim = FitPathTransform(two, {0, 0}, {9, 9}, {-10, 0});
    expectAt(apply(sim, two[0].point), {0, 0});
    expectAt(apply(sim, two[1].point), {-10, 0});
    // Equal diagonal terms and opposite off-diagonal terms rule out shear, uneven scale and
    // mirroring.
    EXPECT_NEAR(sim.m[0][0], sim.m[1][1], 1e-5f); // rotation and uniform scale
    EXPECT_NEAR(sim.m[0][1], -sim.m[1][0], 1e-5f);

    // More nodes: first, middle ((count - 1) / 2) and last onto the three targets.
    const std::vector<CBezierNode> four{Corner({0, 0, 0}), Corner({2, 1, 0}), Corner({3, 3, 0}), Corner({0, 5, 0})};
    // Three point pairs that are not on one line fix all six coefficients. The remaining node
    // follows along: (3, 3) lands on (25, 16) and has no target of its own.
    const CMatrix23 fit = FitPathTransform(four, {10, 10}, {20, 10}, {10, 30});
    expectAt(apply(fit, four[0].point), {10, 10});
    // With four nodes the middle index is (4 - 1) / 2 = 1, rounded down.
    expectAt(apply(fit, four[1].point), {20, 10});
    expectAt(apply(fit, four[3].point), {10, 30});
}
