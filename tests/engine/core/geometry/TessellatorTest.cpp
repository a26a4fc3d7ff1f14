/*
 * Exercises tessellation through GLU and the triangle lists built on top of it. Outlines go in
 * whole through TessellatePolygon, or by hand as BeginPolygon, BeginContour, AddVertex,
 * EndContour, EndPolygon, and the outcome is read back from Vertices and Indices. The checks
 * measure winding, counts and summed area rather than one particular split, since GLU is free to
 * choose how it cuts an outline. The later tests drive CTriangleList, whose triangle areas and
 * total need refreshing in that order after its triangles are edited.
 */
#include "engine/core/geometry/Tessellator.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"

using namespace Engine::Geometry;
using Engine::CRandom;

namespace {

CPolygon TessPolygon(std::initializer_list<CVector3> points)
{
    return CPolygon(CPolygon::PointList(points));
}

// Ties u and v to a tenth of the position, so a vertex blended by GLU can be checked from where it
// lies: at (2, 2) both must come out as 0.2.
CTessellator::Vertex V(float x, float y, uint32_t value = 0)
{
    CTessellator::Vertex v;
    v.x = x;
    v.y = y;
    v.value = value;
    v.u = x * 0.1f;
    v.v = y * 0.1f;
    return v;
}

// Half the cross product of ab and ac, positive when a, b, c turn counter-clockwise with y up:
// (0,0), (2,0), (2,2) gives (2*2 - 2*0) / 2 = 2.
float SignedArea(const CTessellator::Vertex& a, const CTessellator::Vertex& b, const CTessellator::Vertex& c)
{
    return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0f;
}

// Checks that every index is valid, every triangle turns counter-clockwise (GLU's
// output for the normal (0, 0, 1)) and returns the summed area.
float CheckTriangles(const CTessellator& t)
{
    const auto& indices = t.Indices();
    const auto& vertices = t.Vertices();
    EXPECT_EQ(indices.size() % 3, 0u);
    float total = 0.0f;
    // The bound i + 2 keeps the loop inside the array even when the count is no multiple of three,
    // because the expectation above reports and carries on.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        EXPECT_LT(indices[i], vertices.size());
        EXPECT_LT(indices[i + 1], vertices.size());
        EXPECT_LT(indices[i + 2], vertices.size());
        const float area = SignedArea(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]);
        EXPECT_GT(area, 0.0f) << "triangle " << i / 3;
        total += area;
    }
    return total;
}

// Shoelace sum over the outline's edges, independent of any triangulation. The modulo joins the
// last point to the first, and fabs lets clockwise outlines yield a positive area too. A square of
// side 2 sums to 8 and returns 4.
float PolygonArea(const CPolygon& p)
{
    const auto& pts = p.Points();
    float sum = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const CVector3& a = pts[i];
        const CVector3& b = pts[(i + 1) % pts.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0f;
}

} // namespace

TEST(TessellatorTest, SquareGivesTwoTriangles)
{
    CTessellator t;
    t.TessellatePolygon(TessPolygon({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}));
    // A simple outline of n points splits into n - 2 triangles, so four points give two triangles
    // and six indices.
    EXPECT_EQ(t.Indices().size(), 6u);
    EXPECT_EQ(t.Vertices().size(), 4u);
    EXPECT_FLOAT_EQ(CheckTriangles(t), 4.0f);
    for (const auto& v : t.Vertices())
        EXPECT_EQ(v.z, 5.0f); // z is carried, only x and y go to GLU
}

TEST(TessellatorTest, FansStripsAndConcaveOutlinesKeepWindingAndArea)
{
    std::vector<CPolygon> polygons;
    // Regular polygons (GLU answers with fans or strips), either orientation.
    for (int n : {5, 12, 40})
    {
        // Both outlines hold the same points: the angle grows, so push_back runs counter-clockwise
        // while push_front reverses the order.
        CPolygon ccw, cw;
        for (int i = 0; i < n; ++i)
        {
            const float a = 2 * std::numbers::pi_v<float> * i / n;
            ccw.Points().push_back({10 * std::cos(a), 10 * std::sin(a), 0});
            cw.Points().push_front({10 * std::cos(a), 10 * std::sin(a), 0});
        }
        polygons.push_back(ccw);
        polygons.push_back(cw);
    }
    // A comb and a spiral-ish concave outline.
    polygons.push_back(TessPolygon({{0, 0, 0}, {9, 0, 0}, {9, 5, 0}, {8, 5, 0}, {8, 1, 0}, {6, 1, 0}, {6, 5, 0}, {5, 5, 0},
                                    {5, 1, 0}, {3, 1, 0}, {3, 5, 0}, {2, 5, 0}, {2, 1, 0}, {0, 1, 0}}));
    polygons.push_back(TessPolygon({{0, 0, 0}, {6, 0, 0}, {6, 6, 0}, {1, 6, 0}, {1, 2, 0}, {4, 2, 0}, {4, 4, 0}, {3, 4, 0},
                                    {3, 3, 0}, {2, 3, 0}, {2, 5, 0}, {5, 5, 0}, {5, 1, 0}, {0, 1, 0}}));

    CTessellator t;
    for (const CPolygon& p : polygons)
    {
        t.TessellatePolygon(p);
        // Holds because none of these outlines crosses itself, so GLU adds no vertices: 40 points
        // make 38 triangles and 114 indices.
        EXPECT_EQ(t.Indices().size(), 3 * (p.Points().size() - 2));
        // CheckTriangles also demands positive triangles from the clockwise outlines. The
        // tolerance scales with the area; the comb, for one, has a 9 by 1 base and three teeth of
        // 4, 21 in all.
        EXPECT_NEAR(CheckTriangles(t), PolygonArea(p), 1e-3f * PolygonArea(p));
    }
}

TEST(TessellatorTest, ArraysStartAt32AndDouble)
{
    CTessellator t;
    EXPECT_EQ(t.Vertices().capacity(), 0u);
    t.SetWindingRule(GLU_TESS_WINDING_NONZERO);
    t.BeginPolygon();
    t.BeginContour();
    t.AddVertex(V(0, 0));
    EXPECT_EQ(t.Vertices().capacity(), 32u);
    // Adds 32 vertices to the one at the origin, so the 33rd passes the capacity of 32 and forces
    // the doubling. The steps reach 32 * 0.19 = 6.08 radians, short of a full turn, so the outline
    // does not overlap itself.
    for (int i = 1; i < 33; ++i)
        t.AddVertex(V(std::cos(i * 0.19f), std::sin(i * 0.19f)));
    EXPECT_EQ(t.Vertices().capacity(), 64u);
    t.EndContour();
    t.EndPolygon();
    EXPECT_GE(t.Indices().capacity(), 32u);

    // A new tessellation keeps the capacity; FreeBuffers releases it.
    t.TessellatePolygon(TessPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_EQ(t.Vertices().size(), 3u);
    EXPECT_EQ(t.Vertices().capacity(), 64u);
    t.FreeBuffers();
    EXPECT_EQ(t.Vertices().capacity(), 0u);
    EXPECT_EQ(t.Indices().capacity(), 0u);
}

TEST(TessellatorTest, CrossingOutlineMakesABlendedVertexThatCompactKeeps)
{
    // A bow tie: the two edges cross at (2, 2).
    CTessellator t;
    t.SetWindingRule(GLU_TESS_WINDING_NONZERO);
    t.BeginPolygon();
    t.BeginContour();
    // Four different values, so that the value on the new vertex can be recognised as one taken
    // from a source vertex.
    const std::set<uint32_t> values{11, 22, 33, 44};
    t.AddVertex(V(0, 0, 11));
    t.AddVertex(V(4, 4, 22));
    t.AddVertex(V(4, 0, 33));
    t.AddVertex(V(0, 4, 44));
    t.EndContour();
    t.EndPolygon();

    // Four vertices were added by hand; the fifth comes from GLU's combine step at the crossing
    // and is appended behind them, at index 4.
    ASSERT_EQ(t.Vertices().size(), 5u);
    // Copied by value, since Compact rewrites the vertex array and this position is needed
    // afterwards.
    const CTessellator::Vertex made = t.Vertices()[4];
    EXPECT_NEAR(made.x, 2.0f, 1e-5f);
    EXPECT_NEAR(made.y, 2.0f, 1e-5f);
    EXPECT_TRUE(values.count(made.value)); // a source's carried value
    EXPECT_NEAR(made.u, 0.2f, 1e-5f);      // u, v blended like the position
    EXPECT_NEAR(made.v, 0.2f, 1e-5f);
    // The two lobes wind in opposite directions, +1 and -1. The nonzero rule fills both, one
    // triangle each, and they meet at the new vertex.
    EXPECT_EQ(t.Indices().size(), 6u);

    // The two triangles touch all four corners and the crossing, so nothing may be dropped here.
    t.Compact();
    ASSERT_EQ(t.Vertices().size(), 5u);
    bool used = false;
    for (uint16_t i : t.Indices())
        used |= t.Vertices()[i].x == made.x && t.Vertices()[i].y == made.y;
    EXPECT_TRUE(used);
}

TEST(TessellatorTest, CompactDropsVerticesNoTriangleUses)
{
    // Two overlapping squares; only their overlap (winding of two) is filled, so the
    // outer corners of both squares are unused.
    CTessellator t;
    t.SetWindingRule(GLU_TESS_WINDING_ABS_GEQ_TWO);
    t.BeginPolygon();
    t.BeginContour();
    for (auto v : {V(0, 0, 1), V(4, 0, 2), V(4, 4, 3), V(0, 4, 4)})
        t.AddVertex(v);
    t.EndContour();
    t.BeginContour();
    for (auto v : {V(2, 2, 5), V(6, 2, 6), V(6, 6, 7), V(2, 6, 8)})
        t.AddVertex(v);
    t.EndContour();
    t.EndPolygon();

    const size_t before = t.Vertices().size();
    // Eight corners were added; vertices GLU makes where the outlines cross, at (4, 2) and (2, 4),
    // come on top.
    ASSERT_GE(before, 8u);
    const float area = CheckTriangles(t);
    // The overlap runs from (2, 2) to (4, 4), 2 by 2.
    EXPECT_FLOAT_EQ(area, 4.0f);

    // Corner positions are kept instead of indices, because Compact renumbers the vertices while
    // the order of the triangles' corners must stay.
    std::vector<std::pair<float, float>> cornersBefore;
    for (uint16_t i : t.Indices())
        cornersBefore.push_back({t.Vertices()[i].x, t.Vertices()[i].y});

    t.Compact();
    EXPECT_LT(t.Vertices().size(), before);
    std::set<uint16_t> usedAfter(t.Indices().begin(), t.Indices().end());
    EXPECT_EQ(usedAfter.size(), t.Vertices().size()); // every vertex left is used
    // The triangles are the same points as before.
    ASSERT_EQ(t.Indices().size(), cornersBefore.size());
    for (size_t k = 0; k < cornersBefore.size(); ++k)
    {
        EXPECT_EQ(t.Vertices()[t.Indices()[k]].x, cornersBefore[k].first);
        EXPECT_EQ(t.Vertices()[t.Indices()[k]].y, cornersBefore[k].second);
    }
    EXPECT_FLOAT_EQ(CheckTriangles(t), 4.0f);
}

TEST(TessellatorTest, GluErrorsThrowAndLeaveTheTessellatorUsable)
{
    CTessellator t;
    try
    {
        // GLU reports a contour opened outside a polygon as an error, which reaches the caller as
        // an exception.
        t.BeginContour(); // no polygon begun
        FAIL() << "expected an exception";
    }
    catch (const Engine::CException& e)
    {
        const std::string text = e.what();
        // rfind with position 0 can match at the start alone, so this tests the prefix; GLU's own
        // wording after it is left open.
        EXPECT_EQ(text.rfind("TessError(...) : FAILED : '", 0), 0u) << text;
        EXPECT_EQ(text.back(), '\'');
    }
    t.TessellatePolygon(TessPolygon({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
    EXPECT_EQ(t.Indices().size(), 3u);
}

TEST(TessellatorTest, MoreVerticesThan16BitIndicesHoldThrows)
{
    CTessellator t;
    t.BeginPolygon();
    t.BeginContour();
    // Lays the points on a grid 256 wide, so no two coincide.
    for (size_t i = 0; i < CTessellator::kMaxVertices; ++i)
        t.AddVertex(V(static_cast<float>(i % 256), static_cast<float>(i / 256)));
    EXPECT_EQ(t.Vertices().size(), CTessellator::kMaxVertices);
    // The limit is checked before the vertex is stored: the size stays put, and no index wraps
    // round to an earlier vertex.
    EXPECT_THROW(t.AddVertex(V(-1, -1)), Engine::CException);
    EXPECT_EQ(t.Vertices().size(), CTessellator::kMaxVertices); // nothing wrapped around

    // The polygon above was never ended; a new tessellation has to discard it and start over.
    t.TessellatePolygon(TessPolygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
    EXPECT_EQ(t.Indices().size(), 6u);
    EXPECT_FLOAT_EQ(CheckTriangles(t), 4.0f);
}

TEST(TessellatorTest, CrossingVerticesBeyond16BitIndicesThrowAfterTheTessellation)
{
    // 65533 points of a convex outline and a triangle across its edge fill the index
    // range; the crossings GLU adds would need indices past it.
    CTessellator t;
    t.SetWindingRule(GLU_TESS_WINDING_NONZERO);
    t.BeginPolygon();
    t.BeginContour();
    // Leaves room for exactly the three triangle vertices added below.
    const size_t outline = CTessellator::kMaxVertices - 3;
    for (size_t i = 0; i < outline; ++i)
    {
        // Computed in double, then narrowed. Neighbours on the circle of radius 1000 lie about
        // 0.096 apart, far enough to stay distinct as floats.
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / outline;
        t.AddVertex(V(static_cast<float>(1000 * std::cos(a)), static_cast<float>(1000 * std::sin(a))));
    }
    t.EndContour();
    t.BeginContour();
    // This corner lies inside the circle and the other two outside, so two of the triangle's edges
    // cross the outline.
    t.AddVertex(V(900, 0));
    t.AddVertex(V(1100, -50));
    t.AddVertex(V(1100, 50));
    t.EndContour();
    EXPECT_EQ(t.Vertices().size(), CTessellator::kMaxVertices);
    try
    {
        // GLU finds crossings while the polygon is being ended, so the overflow shows up here and
        // not in AddVertex.
        t.EndPolygon();
        FAIL() << "expected an exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_EQ(std::string(e.what()), "TessError(...) : FAILED : 'too many vertices for 16-bit indices'");
    }
    EXPECT_EQ(t.Vertices().size(), CTessellator::kMaxVertices);

    t.TessellatePolygon(TessPolygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}));
    EXPECT_EQ(t.Indices().size(), 6u);
}

TEST(TriangleListTest, BuildFromPolygonAndAreas)
{
    CTriangleList list;
    const CPolygon l = TessPolygon({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
    list.BuildFromPolygon(l);
    // Six points give four triangles; the L is a 4 by 1 foot plus a 1 by 2 stem, 6 in area.
    EXPECT_EQ(list.Triangles().size(), 4u);
    EXPECT_FLOAT_EQ(list.TotalArea(), 6.0f);

    // Building again replaces the earlier triangles instead of adding to them.
    list.BuildFromPolygon(TessPolygon({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}));
    EXPECT_EQ(list.Triangles().size(), 2u);
    EXPECT_FLOAT_EQ(list.TotalArea(), 25.0f);

    list.Triangles()[0].a = {0, 0, 0};
    list.Triangles()[0].b = {10, 0, 0};
    list.Triangles()[0].c = {0, 10, 0};
    // Refreshes the area stored in each triangle but not the total, which keeps its old 25 until
    // UpdateTotalArea sums again: 50 + 12.5 = 62.5.
    list.ComputeAreas();
    EXPECT_FLOAT_EQ(list.Triangles()[0].area, 50.0f);
    EXPECT_FLOAT_EQ(list.TotalArea(), 25.0f); // until updated
    list.UpdateTotalArea();
    EXPECT_FLOAT_EQ(list.TotalArea(), 50.0f + list.Triangles()[1].area);
}

TEST(TriangleListTest, RandomPointsFallInsideInProportionToArea)
{
    CTriangleList list;
    const CPolygon l = TessPolygon({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
    list.BuildFromPolygon(l);
    CRandom random(42);
    int inFoot = 0;
    // With 6000 draws the share near 2/3 has a standard deviation of about 0.006, so the tolerance
    // of 0.03 spans roughly five of them.
    const int count = 6000;
    for (int i = 0; i < count; ++i)
    {
        const CVector3 p = list.RandomPoint(random);
        ASSERT_GE(p.x, -1e-5f);
        ASSERT_GE(p.y, -1e-5f);
        // A point of the L lies in the foot (y up to 1) or in the stem (x up to 1); outside both
        // is the notch.
        ASSERT_TRUE(p.y <= 1.0f + 1e-5f || p.x <= 1.0f + 1e-5f) << p.x << "," << p.y;
        inFoot += p.y < 1.0f;
    }
    // The foot (y < 1) holds 4 of the 6 units of area.
    EXPECT_NEAR(inFoot / static_cast<double>(count), 4.0 / 6.0, 0.03);

    // Seeded alike, the same points.
    CRandom a(7), b(7);
    for (int i = 0; i < 20; ++i)
    {
        const CVector3 p = list.RandomPoint(a);
        const CVector3 q = list.RandomPoint(b);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
    }
}

TEST(TriangleListTest, EmptyAndDegenerateLists)
{
    CTriangleList empty;
    // Two generators with one seed; the list is given just the first, so equal next values prove
    // that it drew nothing.
    CRandom random(3), twin(3);
    const CVector3 p = empty.RandomPoint(random);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(random.Next(), twin.Next()); // nothing drawn

    // One triangle of area 0 (all corners on a line) still yields a point of it.
    CTriangleList flat;
    // With a total of 0 a choice in proportion to area has nothing to go by, yet the points must
    // still lie on the line x = y between 0 and 4.
    flat.Triangles().push_back({{0, 0, 0}, {2, 2, 0}, {4, 4, 0}, 0.0f});
    flat.ComputeAreas();
    flat.UpdateTotalArea();
    EXPECT_EQ(flat.TotalArea(), 0.0f);
    for (int i = 0; i < 50; ++i)
    {
        const CVector3 q = flat.RandomPoint(random);
        EXPECT_NEAR(q.x, q.y, 1e-5f);
        EXPECT_GE(q.x, -1e-5f);
        EXPECT_LE(q.x, 4.0f + 1e-5f);
    }
}

TEST(TriangleListTest, RandomPointInTriangleStaysInside)
{
    const CTriangle tri{{1, 1, 0}, {9, 2, 2}, {3, 7, 4}, 0.0f};
    CRandom random(2025);
    // Repeats the draws of the first generator. The comparison holds as long as each point takes
    // exactly two draws, the weight of a first and that of b second.
    CRandom twin(2025);
    for (int i = 0; i < 2000; ++i)
    {
        const CVector3 p = RandomPointInTriangle(random, tri);
        // Recompute the weights from the two draws and the point from them.
        float s = static_cast<float>(twin.Next() / 4294967295.0);
        float t = static_cast<float>(twin.Next() / 4294967295.0);
        // Folds the far half of the unit square back onto the triangle: 0.7 and 0.6 become 0.3 and
        // 0.4, which leaves 0.3 for c.
        if (s + t > 1.0f)
        {
            s = 1.0f - s;
            t = 1.0f - t;
        }
        const float w = 1.0f - s - t;
        EXPECT_GE(s, 0.0f);
        EXPECT_GE(t, 0.0f);
        EXPECT_GE(w, -1e-6f);
        EXPECT_NEAR(p.x, s * 1 + t * 9 + w * 3, 1e-4f);
        EXPECT_NEAR(p.y, s * 1 + t * 2 + w * 7, 1e-4f);
        // Corner a has z = 0, so its weight drops out.
        EXPECT_NEAR(p.z, t * 2 + w * 4, 1e-4f);
    }
}
