// Delaunay optimisation (at most four passes) and smoothing with its margin.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MeshFixtures.h"
#include "MeshInvariants.h"
#include "engine/modifiers/meshgen/Optimization.h"
#include "engine/modifiers/meshgen/Refinement.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

int NonDelaunayEdges(const CMeshStore& s)
{
    int count = 0;
    for (int32_t E = 0; E < s.ne; ++E)
    {
        const int32_t t = s.edgeTri[E];
        const int k = s.slotOfEdge(t, E);
        const int32_t N = s.tris[t].n[k];
        if (N >= 0 && s.swapTest(s.tris[t].v[(k + 1) % 3], s.tris[t].v[k], s.tris[t].v[(k + 2) % 3],
                                 s.tris[N].v[s.slotOfEdge(N, E)]))
            ++count;
    }
    return count;
}

// A regular hexagon of the radius around one inner vertex at (x, y).
CInputMesh HexagonAround(double radius, double x, double y)
{
    std::vector<Point> points;
    for (int i = 0; i < 6; ++i)
    {
        const double a = std::numbers::pi * i / 3.0;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    points.emplace_back(x, y);
    std::vector<int> indices;
    for (int i = 0; i < 6; ++i)
        indices.insert(indices.end(), {i, (i + 1) % 6, 6});
    return MakeMesh(points, indices);
}

} // namespace

TEST(OptimizationTest, WithoutInteriorEdgesNothingIsSwapped)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {4, 0}, {2, 0.2}}, {0, 1, 2})); });
    CInvariantWatch watch(store);
    optimizeDelaunay(store);
    EXPECT_EQ(watch.Operations(), 0);

    // Interior edges outside the region are left too.
    CMeshStore flat;
    CaptureOutput([&]() { Load(flat, MakeMesh({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 1, 2, 0, 2, 3})); });
    CInvariantWatch flatWatch(flat);
    optimizeDelaunay(flat);
    smoothVertices(flat);
    EXPECT_EQ(flatWatch.Operations(), 0);
}

TEST(OptimizationTest, AFlatQuadrilateralGetsItsOtherDiagonalInOnePass)
{
    CMeshStore store;
    // The diagonal 0-2 faces two angles of about 152° each.
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {2, -0.5}, {4, 0}, {2, 0.5}}, {0, 1, 2, 0, 2, 3})); });
    CInvariantWatch watch(store);
    optimizeDelaunay(store);
    EXPECT_EQ(watch.Operations("swap"), 1);
    EXPECT_TRUE(store.isAdjacent(1, 3));
    EXPECT_FALSE(store.isAdjacent(0, 2));
    EXPECT_TRUE(watch.Result());
    optimizeDelaunay(store);
    EXPECT_EQ(watch.Operations("swap"), 1);
}

// A fan over points of a parabola needs more than four passes in the order of the edge
// list: the step stops after four and leaves the rest to its next run.
TEST(OptimizationTest, NeverMoreThanFourPasses)
{
    std::vector<Point> points;
    std::vector<int> indices;
    const int n = 20;
    for (int i = 0; i <= n; ++i)
    {
        const double x = -10.0 + 20.0 * i / n;
        points.emplace_back(x, x * x / 10.0);
    }
    for (int i = 1; i < n; ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh(points, indices)); });
    CInvariantWatch watch(store);
    const int interior = (3 * store.nt - store.nb) / 2;
    optimizeDelaunay(store);
    const int first = watch.Operations("swap");
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 4 * interior);
    EXPECT_GT(NonDelaunayEdges(store), 0);
    optimizeDelaunay(store);
    EXPECT_GT(watch.Operations("swap"), first);
    EXPECT_TRUE(watch.Result());
}

TEST(OptimizationTest, AnInnerVertexMovesToTheCentreOfARegularRing)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, HexagonAround(10.0, 1.5, -1.0)); });
    const CMeshPoint tex = store.texCoords[6];
    CInvariantWatch watch(store);
    smoothVertices(store);
    EXPECT_NEAR(store.coords[6].x, 0.0, 1e-12);
    EXPECT_NEAR(store.coords[6].y, 0.0, 1e-12);
    EXPECT_EQ(store.texCoords[6].x, tex.x);
    EXPECT_EQ(store.texCoords[6].y, tex.y);
    EXPECT_EQ(watch.Operations("smoothVertices"), 1);
    EXPECT_TRUE(watch.Result()) << "the corners stay where they are";

    // There it stays.
    smoothVertices(store);
    EXPECT_NEAR(store.coords[6].x, 0.0, 1e-12);
    EXPECT_NEAR(store.coords[6].y, 0.0, 1e-12);
}

TEST(OptimizationTest, AMoveIntoTheMarginOfARingEdgeIsNotMade)
{
    // Doubled areas of the ring triangles about 2e-5, below the margin of 1e-4.
    CMeshStore store;
    CaptureOutput([&]() { Load(store, HexagonAround(0.005, 0.001, 0.0005)); });
    const CMeshPoint before = store.coords[6];
    CInvariantWatch watch(store);
    smoothVertices(store);
    EXPECT_EQ(store.coords[6].x, before.x);
    EXPECT_EQ(store.coords[6].y, before.y);
    EXPECT_EQ(watch.Operations(), 0);
}

TEST(OptimizationTest, BoundaryVerticesSlideAlongTheOutlineUnlessTheirNeighboursAreClose)
{
    // A square whose bottom edge holds the free vertices 1 (between 2 and 3, 0.008 apart:
    // less than 0.001 x 1.2 x 10) and 2 and 3; all triangles share the top vertex 6.
    CMeshStore store;
    CaptureOutput([&]() {
        Load(store, MakeMesh({{0, 0}, {5.001, 0}, {4.996, 0}, {5.004, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}},
                             {0, 2, 6, 2, 1, 6, 1, 3, 6, 3, 4, 6, 4, 5, 6, 6, 7, 0}));
    });
    ASSERT_EQ(store.cornerFlag[1] + store.cornerFlag[2] + store.cornerFlag[3], 0);
    CInvariantWatch watch(store);
    const CMeshPoint first = store.coords[1];
    smoothVertices(store);
    EXPECT_EQ(store.coords[1].x, first.x);
    EXPECT_EQ(store.coords[1].y, first.y);
    // Vertex 2 goes to the middle of 0 and 1; vertex 3 to the middle of 1 and 4.
    EXPECT_NEAR(store.coords[2].x, 5.001 / 2.0, 1e-6);
    EXPECT_EQ(store.coords[2].y, 0.0);
    EXPECT_NEAR(store.coords[3].x, (5.001 + 10.0) / 2.0, 1e-6);
    EXPECT_TRUE(watch.Result());
}

TEST(OptimizationTest, SmoothingASubdividedOutlineKeepsEveryInvariant)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, TessellateOutline(WavyOutline(80, 40.0, 5, 0.2))); });
    CInvariantWatch watch(store);
    CaptureOutput([&]() {
        insertCentroids(store);
        insertCentroids(store);
        for (int i = 0; i < 3; ++i)
        {
            optimizeDelaunay(store);
            smoothVertices(store);
        }
    });
    EXPECT_GT(watch.Operations("smoothVertices"), 0);
    EXPECT_TRUE(watch.Result());
    EXPECT_TRUE(CheckInvariants(store, watch.Reference()));
}
