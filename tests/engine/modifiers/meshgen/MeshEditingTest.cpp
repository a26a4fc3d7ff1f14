// The store's editing operations, each followed by the invariant checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "MeshFixtures.h"
#include "MeshInvariants.h"
#include "engine/modifiers/meshgen/MeshGenException.h"
#include "engine/modifiers/meshgen/MeshStore.h"
#include "engine/modifiers/meshgen/Refinement.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

// The triangles as vertex triples, each rotated to start at its smallest vertex.
std::set<std::array<int32_t, 3>> TriangleSet(const CMeshStore& s)
{
    std::set<std::array<int32_t, 3>> result;
    for (int32_t t = 0; t < s.nt; ++t)
    {
        const int32_t* v = s.tris[t].v;
        const int r = static_cast<int>(std::min_element(v, v + 3) - v);
        result.insert({v[r], v[(r + 1) % 3], v[(r + 2) % 3]});
    }
    return result;
}

bool SameRecords(const CMeshStore& s, const std::vector<CMeshTriangle>& tris)
{
    for (int32_t t = 0; t < s.nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (s.tris[t].v[k] != tris[t].v[k] || s.tris[t].n[k] != tris[t].n[k] || s.tris[t].e[k] != tris[t].e[k])
                return false;
        }
    }
    return true;
}

// A star outline, triangulated, with a vertex inserted in every triangle and a Delaunay
// pass: a mesh with inner and boundary vertices of several degrees.
void LoadStarMesh(CMeshStore& store)
{
    Load(store, TessellateOutline(Star(6, 20.0, 8.0)));
    store.reserveVertices(store.nt);
    const int32_t nt = store.nt;
    for (int32_t t = 0; t < nt; ++t)
        store.insertInTriangle(t, 0.5, 0.25, 0.25);
}

} // namespace

TEST(MeshEditingTest, InsertingIntoTheOnlyTriangle)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {3, 0}, {0, 3}}, {0, 1, 2}));
    store.regionFlag[2] = 0;
    CInvariantWatch watch(store);
    store.insertInTriangle(0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
    EXPECT_TRUE(watch.Result());
    EXPECT_EQ(store.nv, 4);
    EXPECT_EQ(store.nt, 3);
    EXPECT_EQ(store.ne, 6);
    for (int32_t t = 0; t < 3; ++t)
        EXPECT_EQ(store.tris[t].v[0], 3);
    EXPECT_DOUBLE_EQ(store.coords[3].x, 1.0);
    EXPECT_DOUBLE_EQ(store.coords[3].y, 1.0);
    EXPECT_NEAR(store.texCoords[3].x, 0.1, 1e-7);
    EXPECT_EQ(store.cornerFlag[3], 0);
    EXPECT_EQ(store.regionFlag[3], 0);
    EXPECT_EQ(store.vertTri[3], 0);
}

TEST(MeshEditingTest, InsertingOrSplittingInAFullStoreDoesNothing)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {3, 0}, {0, 3}}, {0, 1, 2}));
    store.nmax = store.nv;
    store.insertInTriangle(0, 0.2, 0.3, 0.5);
    store.splitEdge(0, 0.5, 0.5);
    store.insertInTriangle(5, 0.2, 0.3, 0.5);
    EXPECT_EQ(store.nv, 3);
    EXPECT_EQ(store.nt, 1);
    EXPECT_EQ(store.ne, 3);
}

TEST(MeshEditingTest, SplittingABoundaryAndAnInteriorEdge)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3}));
    CInvariantWatch watch(store);

    // Edge 0 is the diagonal 0-2; the boundary edges come after it.
    int32_t boundaryEdge = -1;
    for (int k = 0; k < 3; ++k)
    {
        if (store.tris[0].n[k] == -1 && store.tris[0].v[(k + 1) % 3] == 0)
            boundaryEdge = store.tris[0].e[k];
    }
    ASSERT_GE(boundaryEdge, 1);
    store.splitEdge(boundaryEdge, 0.5, 0.5);
    EXPECT_EQ(store.nv, 5);
    EXPECT_EQ(store.nt, 3);
    EXPECT_EQ(store.ne, 7);
    EXPECT_EQ(store.nb, 5);
    EXPECT_DOUBLE_EQ(store.coords[4].x, 1.0);
    EXPECT_DOUBLE_EQ(store.coords[4].y, 0.0);
    // The new edge numbered ne before the split runs from the new vertex to the edge's end.
    const int32_t H = store.edgeTri[5];
    const int k = store.slotOfEdge(H, 5);
    EXPECT_EQ(store.tris[H].v[(k + 1) % 3], 4);
    EXPECT_EQ(store.tris[H].v[(k + 2) % 3], 1);

    store.splitEdge(0, 0.25, 0.75);
    EXPECT_EQ(store.nv, 6);
    EXPECT_EQ(store.nt, 5);
    EXPECT_EQ(store.ne, 10);
    EXPECT_EQ(store.nb, 5);
    EXPECT_TRUE(watch.Result());
    EXPECT_EQ(watch.Operations("splitEdge"), 2);
}

// The triangle records and edgeTri come back exactly. vertTri comes back valid (the watch
// checks it) but not always the same: unswap moves the entry of an end of the swapped edge
// to the other triangle whenever it names the first, which swap may have left unchanged.
TEST(MeshEditingTest, SwapThenUnswapRestoresTheRecords)
{
    CMeshStore store;
    Load(store, MakeGrid(5, 4, 5.0, 4.0));
    store.reserveVertices(store.nt);
    for (int32_t t = store.nt - 1; t >= 0; t -= 2)
        store.insertInTriangle(t, 0.2, 0.3, 0.5);
    CInvariantWatch watch(store);
    int swapped = 0;
    for (int32_t E = 0; E < store.ne; ++E)
    {
        const std::vector<CMeshTriangle> tris(store.tris.begin(), store.tris.begin() + store.nt);
        const std::vector<int32_t> edgeTri(store.edgeTri.begin(), store.edgeTri.begin() + store.ne);
        const int32_t t = store.edgeTri[E];
        if (store.tris[t].n[store.slotOfEdge(t, E)] == -1)
            continue;
        // Only convex quadrilaterals keep their triangles counter-clockwise when swapped.
        const int k = store.slotOfEdge(t, E);
        const int32_t N = store.tris[t].n[k];
        const int32_t Q = store.tris[N].v[store.slotOfEdge(N, E)];
        const CMeshPoint& P = store.coords[store.tris[t].v[k]];
        const CMeshPoint& A = store.coords[store.tris[t].v[(k + 1) % 3]];
        const CMeshPoint& B = store.coords[store.tris[t].v[(k + 2) % 3]];
        const CMeshPoint& q = store.coords[Q];
        if (Cross(A - P, q - P) <= 0.0 || Cross(q - P, B - P) <= 0.0)
            continue;
        ASSERT_TRUE(store.swap(E));
        ++swapped;
        EXPECT_FALSE(SameRecords(store, tris));
        store.unswap(E);
        EXPECT_TRUE(SameRecords(store, tris)) << "edge " << E;
        EXPECT_TRUE(std::equal(edgeTri.begin(), edgeTri.end(), store.edgeTri.begin())) << "edge " << E;
    }
    EXPECT_GT(swapped, 20);
    EXPECT_TRUE(watch.Result());
}

TEST(MeshEditingTest, SeriesOfUnswapsInReverseOrderUndoesSeriesOfSwaps)
{
    CMeshStore store;
    LoadStarMesh(store);
    CInvariantWatch watch(store);
    const std::vector<CMeshTriangle> tris(store.tris.begin(), store.tris.begin() + store.nt);
    std::vector<int32_t> swapped;
    for (int32_t E = 0; E < store.ne; ++E)
    {
        const int32_t t = store.edgeTri[E];
        const int k = store.slotOfEdge(t, E);
        const int32_t N = store.tris[t].n[k];
        if (N >= 0 && store.swapTest(store.tris[t].v[(k + 1) % 3], store.tris[t].v[k], store.tris[t].v[(k + 2) % 3],
                                     store.tris[N].v[store.slotOfEdge(N, E)]) &&
            store.swap(E))
            swapped.push_back(E);
    }
    ASSERT_GT(swapped.size(), 3u);
    for (auto E = swapped.rbegin(); E != swapped.rend(); ++E)
        store.unswap(*E);
    EXPECT_TRUE(SameRecords(store, tris));
    EXPECT_TRUE(watch.Result());
}

TEST(MeshEditingTest, SwapTest)
{
    CMeshStore store;
    Load(store, MakeMesh({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0, 1, 2, 0, 2, 3}));
    // Quadrilateral C, A, P, E with the diagonal A-E: here 1, 2, 3, 0 (a square, on one
    // circle: both angles are right angles).
    EXPECT_FALSE(store.swapTest(2, 1, 0, 3));
    EXPECT_FALSE(store.swapTest(1, 2, 3, 0));
    // Four points of the unit circle that are no square: the angles still add up to 180°.
    store.coords[1] = {0.6, 0.8};
    EXPECT_FALSE(store.swapTest(2, 1, 0, 3));
    // C outside the circle keeps the diagonal; inside it asks for the other one.
    store.coords[1] = {0.6, 1.2};
    EXPECT_FALSE(store.swapTest(2, 1, 0, 3));
    store.coords[1] = {0.0, 0.2};
    EXPECT_TRUE(store.swapTest(2, 1, 0, 3));
    // One obtuse angle (at C) and one acute (at P) that sum past 180°.
    store.coords[1] = {0.0, 0.5};
    store.coords[3] = {0.0, -0.9};
    EXPECT_TRUE(store.swapTest(2, 1, 0, 3));
    store.coords[3] = {0.0, -2.5};
    EXPECT_FALSE(store.swapTest(2, 1, 0, 3));
}

TEST(MeshEditingTest, SwappingABoundaryEdgeIsRefusedSilently)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3})); });
    const std::vector<CMeshTriangle> tris(store.tris.begin(), store.tris.begin() + store.nt);
    for (int32_t E = 1; E < store.ne; ++E)
    {
        bool result = true;
        EXPECT_EQ(CaptureOutput([&]() { result = store.swap(E); }), "");
        EXPECT_FALSE(result);
    }
    EXPECT_TRUE(SameRecords(store, tris));
}

// A closed surface of four flat triangles (the faces of a tetrahedron on a line): the far
// vertices of every edge are already neighbours.
TEST(MeshEditingTest, SwappingTowardsNeighboursWarnsAndChangesNothing)
{
    CMeshStore store;
    Load(store, MakeMesh({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2}));
    EXPECT_EQ(store.nb, 0);
    EXPECT_EQ(store.nc, 0);
    ASSERT_TRUE(CheckStructure(store));
    const std::vector<CMeshTriangle> tris(store.tris.begin(), store.tris.begin() + store.nt);
    bool result = true;
    EXPECT_EQ(CaptureOutput([&]() { result = store.swap(0); }),
              "swap:  WARNING:  Failed attempt to connect vertices that are already adjacent.\n");
    EXPECT_FALSE(result);
    EXPECT_TRUE(SameRecords(store, tris));
}

TEST(MeshEditingTest, IsAdjacent)
{
    CMeshStore store;
    // A square with its centre 4.
    Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}));
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_TRUE(store.isAdjacent(4, v));
        EXPECT_TRUE(store.isAdjacent(v, 4));
        EXPECT_TRUE(store.isAdjacent((v + 1) % 4, v));
        EXPECT_TRUE(store.isAdjacent((v + 3) % 4, v)) << "the last neighbour of boundary vertex " << v;
        EXPECT_FALSE(store.isAdjacent((v + 2) % 4, v));
    }
}

TEST(MeshEditingTest, InsertingAndDeletingAVertexGivesTheSameTriangles)
{
    CMeshStore store;
    LoadStarMesh(store);
    CInvariantWatch watch(store);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> weight(0.05, 1.0);
    for (int32_t t = 0; t < store.nt; ++t)
    {
        const auto before = TriangleSet(store);
        const int32_t nv = store.nv, nt = store.nt, ne = store.ne;
        double w0 = weight(random), w1 = weight(random), w2 = weight(random);
        const double sum = w0 + w1 + w2;
        store.reserveVertices(1);
        store.insertInTriangle(t, w0 / sum, w1 / sum, w2 / sum);
        ASSERT_TRUE(store.deleteVertex(store.nv - 1));
        EXPECT_EQ(store.nv, nv);
        EXPECT_EQ(store.nt, nt);
        EXPECT_EQ(store.ne, ne);
        EXPECT_EQ(TriangleSet(store), before) << "triangle " << t;
    }
    EXPECT_TRUE(watch.Result());
}

TEST(MeshEditingTest, DeletingIsRefusedForCornersAndOutOfRange)
{
    CMeshStore store;
    LoadStarMesh(store);
    const int32_t nv = store.nv;
    for (int32_t v = 0; v < store.nv; ++v)
    {
        if (store.cornerFlag[v])
        {
            EXPECT_FALSE(store.deleteVertex(v));
        }
    }
    EXPECT_FALSE(store.deleteVertex(-1));
    EXPECT_FALSE(store.deleteVertex(store.nv));
    EXPECT_EQ(store.nv, nv);

    CMeshStore small;
    Load(small, MakeMesh({{0, 0}, {3, 0}, {0, 3}}, {0, 1, 2}));
    small.cornerFlag[1] = 0;
    EXPECT_FALSE(small.deleteVertex(1)) << "fewer than four vertices";
}

// Random edits of a star-shaped mesh, every one of them checked: inserts, splits of interior
// and boundary edges, Delaunay swaps and deletions of inner vertices of every degree (the
// deletion first reduces the degree by swaps).
TEST(MeshEditingTest, RandomEditsKeepEveryInvariant)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, TessellateOutline(Star(8, 30.0, 12.0))); });
    CInvariantWatch watch(store);
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> unit(0.2, 0.8);
    // New vertices are followed by Delaunay swaps, as in the refinement, so that the random
    // edits do not pile up slivers thinner than double precision can orient.
    CRefinement refinement(store);
    int deleted = 0;
    for (int step = 0; step < 600 && watch.Result(); ++step)
    {
        switch (random() % 4)
        {
        case 0:
        {
            double w0 = unit(random), w1 = unit(random), w2 = unit(random);
            const double sum = w0 + w1 + w2;
            store.reserveVertices(1);
            store.insertInTriangle(static_cast<int32_t>(random() % store.nt), w0 / sum, w1 / sum, w2 / sum);
            refinement.restoreAroundVertex(store.nv - 1, false);
            break;
        }
        case 1:
        {
            const int32_t E = static_cast<int32_t>(random() % store.ne);
            store.reserveVertices(1);
            const double a = unit(random);
            store.splitEdge(E, a, 1.0 - a);
            refinement.restoreAroundVertex(store.nv - 1, false);
            break;
        }
        case 2:
        {
            const int32_t E = static_cast<int32_t>(random() % store.ne);
            const int32_t t = store.edgeTri[E];
            const int k = store.slotOfEdge(t, E);
            const int32_t N = store.tris[t].n[k];
            if (N >= 0 && store.swapTest(store.tris[t].v[(k + 1) % 3], store.tris[t].v[k], store.tris[t].v[(k + 2) % 3],
                                         store.tris[N].v[store.slotOfEdge(N, E)]))
                store.swap(E);
            break;
        }
        default:
        {
            const int32_t v = static_cast<int32_t>(random() % store.nv);
            if (!store.cornerFlag[v] && !store.onBoundary(v) && store.deleteVertex(v))
                ++deleted;
            break;
        }
        }
    }
    EXPECT_TRUE(watch.Result());
    EXPECT_GT(deleted, 20);
    EXPECT_GT(watch.Operations("swap"), 50);
}

// A boundary vertex takes its triangles with it; their outer edges become boundary edges.
TEST(MeshEditingTest, DeletingABoundaryVertex)
{
    CMeshStore store;
    // A fan around boundary vertex 1 (on the bottom edge) with two inner neighbours 5 and 6.
    Load(store, MakeMesh({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {1.5, 2}, {2.5, 2}},
                         {0, 1, 5, 1, 6, 5, 1, 2, 6, 2, 3, 6, 3, 5, 6, 3, 4, 5, 4, 0, 5}));
    ASSERT_EQ(store.cornerFlag[1], 0);
    ASSERT_TRUE(CheckStructure(store));
    const CMeshReference reference = CaptureReference(store);
    const int32_t nb = store.nb;
    // Swaps reduce it to a single flat triangle on the bottom edge, which goes with it: the
    // outline stays as it was, one boundary edge shorter.
    ASSERT_TRUE(store.deleteVertex(1));
    EXPECT_TRUE(CheckInvariants(store, reference));
    EXPECT_EQ(store.nv, 6);
    EXPECT_EQ(store.nb, nb - 1);
    for (int32_t c = 0; c < store.nc; ++c)
        EXPECT_NE(store.curveStart[c], 6) << "the old last vertex is renamed";
}

TEST(MeshEditingTest, ABoundaryVertexWithABoundaryNeighbourBetweenItsBoundaryNeighboursStays)
{
    CMeshStore store;
    // Vertex 1 on the bottom edge of a square faces the tip 5 of a notch cut into the top
    // edge; no swap can turn the edge 1-5 away.
    Load(store, MakeMesh({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2.2, 4}, {2, 1}, {1.8, 4}, {0, 4}, {3, 1.5}, {1, 1.5}},
                         {1, 2, 8, 1, 8, 5, 1, 5, 9, 1, 9, 0, 2, 3, 8, 8, 3, 4, 8, 4, 5, 9, 5, 6, 9, 6, 7, 0, 9, 7}));
    ASSERT_EQ(store.cornerFlag[1], 0);
    const CMeshReference reference = CaptureReference(store);
    const int32_t nv = store.nv;
    EXPECT_FALSE(store.deleteVertex(1));
    EXPECT_EQ(store.nv, nv);
    EXPECT_TRUE(store.isAdjacent(5, 1));
    EXPECT_TRUE(CheckInvariants(store, reference));
}

// A store whose edge map names a triangle that does not hold the edge is broken; the editing
// steps that look the edge up in that triangle fail the generator with the triangle and the
// edge, where they once indexed slot -1 of it.
TEST(MeshEditingTest, AnEdgeMapNamingTheWrongTriangleFailsTheGenerator)
{
    const struct
    {
        const char* step;
        void (*edit)(CMeshStore&, int32_t);
    } cases[] = {
        {"swap", [](CMeshStore& s, int32_t E) { s.swap(E); }},
        {"unswap", [](CMeshStore& s, int32_t E) { s.unswap(E); }},
        {"splitEdge", [](CMeshStore& s, int32_t E) { s.splitEdge(E, 0.5, 0.5); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        CMeshStore store;
        Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3}));
        store.reserveVertices(1);
        // An edge only the second triangle holds, mapped to the first.
        int32_t E = -1;
        for (int32_t e = 0; e < store.ne && E < 0; ++e)
        {
            if (store.slotOfEdge(0, e) < 0)
                E = e;
        }
        ASSERT_GE(E, 0);
        ASSERT_GE(store.slotOfEdge(1, E), 0);
        store.edgeTri[E] = 0;

        std::string error;
        const std::string printed = CaptureOutput([&]() {
            try
            {
                c.edit(store, E);
            }
            catch (const CMeshGenException& e)
            {
                error = e.what();
            }
        });
        const std::string expected = "glmesh2:  Triangle 0 does not hold edge " + std::to_string(E) + ".";
        EXPECT_EQ(error, expected);
        EXPECT_NE(printed.find(expected), std::string::npos) << printed;
    }
}
