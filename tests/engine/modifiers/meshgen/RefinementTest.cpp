// Centroid insertion and quality refinement: the bad-triangle heap and the edge ring, the
// quality and encroachment tests, where the split of a boundary edge falls, the limit of
// 300 insertions, and the failures that end a refinement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MeshFixtures.h"
#include "MeshInvariants.h"
#include "engine/modifiers/meshgen/MeshGenException.h"
#include "engine/modifiers/meshgen/Refinement.h"

using namespace Engine::MeshGen;
using namespace MeshGenTest;

namespace {

// Where the first vertex made by an operation of a name was put.
struct CFirstVertex
{
    std::string operation;
    bool seen = false;
    CMeshPoint at;

    static void Observe(CMeshStore& store, const char* operation, void* context)
    {
        CFirstVertex& first = *static_cast<CFirstVertex*>(context);
        if (!first.seen && first.operation == operation)
        {
            first.seen = true;
            first.at = store.coords[store.nv - 1];
        }
    }
};

const int32_t kVerts[3] = {0, 1, 2};

} // namespace

TEST(BadTriangleHeapTest, PopsSmallestKeysFirstAndGrowsFromNothing)
{
    CBadTriangleHeap heap;
    heap.Reset(0);
    const double keys[] = {5, 3, 8, 1, 9, 2, 7, 4, 6, 0.5};
    for (int i = 0; i < 10; ++i)
        heap.Push(i, kVerts, i % 3, keys[i]);
    EXPECT_EQ(heap.ntq(), 10);
    EXPECT_GE(heap.Capacity(), 10);
    double last = -1.0;
    for (int i = 0; i < 10; ++i)
    {
        const CBadTriangle r = heap.Pop();
        EXPECT_GE(r.key, last);
        EXPECT_EQ(r.key, keys[r.tri]);
        EXPECT_EQ(r.shortSlot, r.tri % 3);
        last = r.key;
    }
    EXPECT_EQ(heap.ntq(), 0);
}

TEST(BadTriangleHeapTest, BuildOrdersAppendedRecordsAndPushesMixIn)
{
    CBadTriangleHeap heap;
    heap.Reset(6);
    for (int i = 0; i < 6; ++i)
        heap.Append(i, kVerts, 0, 10.0 - i);
    heap.Heapify();
    heap.Push(6, kVerts, 0, 4.5);
    heap.Push(7, kVerts, 0, 0.0);
    std::vector<int> order;
    while (heap.ntq() > 0)
        order.push_back(heap.Pop().tri);
    EXPECT_EQ(order, (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(EdgeQueueTest, FirstInFirstOutThroughWrapsAndGrowthFromNothing)
{
    CEdgeQueue queue;
    queue.Reset(0);
    queue.Enqueue(1, 10, 11);
    queue.Enqueue(2, 20, 21);
    EXPECT_EQ(queue.Dequeue().edge, 1);
    for (int e = 3; e <= 9; ++e)
        queue.Enqueue(e, e * 10, e * 10 + 1);
    EXPECT_EQ(queue.neq(), 8);
    for (int e = 2; e <= 9; ++e)
    {
        const CQueuedEdge entry = queue.Dequeue();
        EXPECT_EQ(entry.edge, e);
        EXPECT_EQ(entry.start, e * 10);
        EXPECT_EQ(entry.end, e * 10 + 1);
    }
    EXPECT_EQ(queue.neq(), 0);

    // A ring that is full after its head has moved keeps the order when it doubles.
    queue.Reset(3);
    for (int e = 0; e < 3; ++e)
        queue.Enqueue(e, 0, 0);
    queue.Dequeue();
    queue.Dequeue();
    for (int e = 3; e < 7; ++e)
        queue.Enqueue(e, 0, 0);
    EXPECT_EQ(queue.Capacity(), 6);
    for (int e = 2; e < 7; ++e)
        EXPECT_EQ(queue.Dequeue().edge, e);
}

TEST(RefinementTest, TriangleQuality)
{
    CMeshStore store;
    // Sharp tip 1 between two boundary edges; triangle (0, 1, 2) shares edge 2-0 with
    // (0, 2, 3). Triangle (2, 1, 4) is added in the second store, so that the edge 1-2 is
    // interior there.
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {10, 1}, {0, 2}, {-5, 1}}, {0, 1, 2, 0, 2, 3})); });
    CTriangleQuality q = store.triangleQuality(0);
    EXPECT_FALSE(q.bad) << "the small angle is the outline's";
    EXPECT_GT(q.cos2Max, store.cos2Min);
    EXPECT_EQ(q.shortSlot, 1);
    EXPECT_DOUBLE_EQ(q.shortLength2, 4.0);

    CMeshStore inner;
    CaptureOutput([&]() {
        Load(inner, MakeMesh({{0, 0}, {10, 1}, {0, 2}, {-5, 1}, {10, 3}}, {0, 1, 2, 0, 2, 3, 2, 1, 4}));
    });
    EXPECT_TRUE(inner.triangleQuality(0).bad);

    CMeshStore shapes;
    CaptureOutput([&]() {
        Load(shapes, MakeMesh({{0, 0}, {2, 0}, {1, std::sqrt(3.0)}, {1, -1}}, {0, 1, 2, 1, 0, 3}));
    });
    q = shapes.triangleQuality(0);
    EXPECT_FALSE(q.bad);
    EXPECT_NEAR(q.cos2Max, 0.25, 1e-6) << "equilateral";
    q = shapes.triangleQuality(1);
    EXPECT_FALSE(q.bad);
    EXPECT_NEAR(q.cos2Max, 0.5, 1e-12) << "right isosceles";

    // An angle above 160° is bad as well: the cosine is squared.
    shapes.coords[3] = {1.0, -0.1};
    q = shapes.triangleQuality(1);
    EXPECT_TRUE(q.bad);
    EXPECT_GT(q.cos2Max, store.cos2Min);
}

// Three points of the bottom edge exactly in line make a flat triangle along the outline.
// Its straight angle lies between its two boundary edges: no vertex can go inside it, and
// taking it for a bad triangle would send the refinement splitting the far side of the
// square for nothing until it gives up.
TEST(RefinementTest, AFlatTriangleAlongTheOutlineIsNoBadTriangle)
{
    CMeshStore store;
    CaptureOutput([&]() {
        Load(store, MakeMesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 0}}, {0, 4, 1, 0, 1, 2, 0, 2, 3}));
    });
    const CTriangleQuality q = store.triangleQuality(0);
    EXPECT_EQ(q.cos2Max, 1.0);
    EXPECT_FALSE(q.bad);
    CInvariantWatch watch(store);
    insertCentroids(store);
    EXPECT_EQ(store.nv, 7) << "two centroids, none in the flat triangle";
    EXPECT_EQ(CaptureOutput([&]() { refineRd(store); }), "");
    EXPECT_TRUE(watch.Result());
    for (int32_t t = 0; t < store.nt; ++t)
        EXPECT_FALSE(store.triangleQuality(t).bad) << "triangle " << t;
}

TEST(RefinementTest, DegenerateTriangleIsBadWithKeyZeroAndComesFirst)
{
    CMeshStore store;
    Load(store, MakeGrid(3, 3, 3.0, 3.0));
    // Moves inner vertex 5 onto inner vertex 6: the triangles holding edge 5-6 get a
    // zero-length edge (the loader would have merged them).
    store.coords[5] = store.coords[6];
    CRefinement refinement(store);
    refinement.heapBuild();
    ASSERT_GT(refinement.badHeap.ntq(), 1);
    const CBadTriangle first = refinement.badHeap.Pop();
    EXPECT_EQ(first.key, 0.0);
    const CTriangleQuality q = store.triangleQuality(first.tri);
    EXPECT_TRUE(q.bad);
    EXPECT_EQ(q.shortLength2, 0.0);
}

TEST(RefinementTest, EquilateralTriangleIsLeftAloneSilently)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {2, 0}, {1, std::sqrt(3.0)}}, {0, 1, 2})); });
    CInvariantWatch watch(store);
    EXPECT_EQ(CaptureOutput([&]() { refineRd(store); }), "");
    EXPECT_EQ(store.nv, 3);
    EXPECT_EQ(store.nt, 1);
    EXPECT_EQ(watch.Operations(), 0);
}

// The hypotenuse is encroached (its opposite angle is exactly 90°). Its triangle has its
// other edges on the boundary too, so the split falls at the power of two 0.5 from the end
// that follows the right angle counter-clockwise, not at the middle.
TEST(RefinementTest, RightIsoscelesHypotenuseIsSplitAtAPowerOfTwoFromItsStart)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2})); });
    int32_t start = -1, end = -1;
    EXPECT_TRUE(store.isEncroached(store.tris[0].e[0], start, end));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);

    CFirstVertex first;
    first.operation = "splitEdge";
    store.SetEditObserver(&CFirstVertex::Observe, &first);
    CaptureOutput([&]() { refineRd(store); });
    store.SetEditObserver(nullptr, nullptr);
    ASSERT_TRUE(first.seen);
    const double d = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(first.at.x, 1.0 - d, 1e-12);
    EXPECT_NEAR(first.at.y, d, 1e-12);
    EXPECT_TRUE(CheckStructure(store));
}

TEST(RefinementTest, BoundaryEdgeWithoutBoundaryNeighboursIsSplitAtItsMiddle)
{
    CMeshStore store;
    // A square around its centre: the centre sees each side at exactly 90°.
    CaptureOutput([&]() {
        Load(store, MakeMesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}));
    });
    CInvariantWatch watch(store);
    CRefinement refinement(store);
    refinement.edgeQueue.Reset(store.nb);
    int32_t start = -1, end = -1;
    const int32_t E = store.tris[0].e[2];
    ASSERT_TRUE(store.isEncroached(E, start, end));
    refinement.edgeQueue.Enqueue(E, start, end);
    const int32_t nv = store.nv;
    CaptureOutput([&]() { refinement.splitEdges(false); });
    ASSERT_GT(store.nv, nv);
    EXPECT_DOUBLE_EQ(store.coords[nv].x, 1.0);
    EXPECT_DOUBLE_EQ(store.coords[nv].y, 0.0);
    EXPECT_TRUE(watch.Result());
}

TEST(RefinementTest, TrfindWalksToThePointOrTheBoundaryEdgeBeforeIt)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeGrid(4, 4, 4.0, 4.0)); });
    for (int32_t t0 : {0, 7, store.nt - 1})
    {
        const CMeshPoint p = {2.3, 1.6};
        const CLocation inside = store.trfind(t0, p);
        ASSERT_EQ(inside.result, 1);
        const CMeshTriangle& T = store.tris[inside.tri];
        EXPECT_NEAR(inside.b1 + inside.b2 + inside.b3, 1.0, 1e-12);
        EXPECT_GE(std::min({inside.b1, inside.b2, inside.b3}), 0.0);
        const double x = inside.b1 * store.coords[T.v[0]].x + inside.b2 * store.coords[T.v[1]].x +
                         inside.b3 * store.coords[T.v[2]].x;
        const double y = inside.b1 * store.coords[T.v[0]].y + inside.b2 * store.coords[T.v[1]].y +
                         inside.b3 * store.coords[T.v[2]].y;
        EXPECT_NEAR(x, p.x, 1e-12);
        EXPECT_NEAR(y, p.y, 1e-12);

        // Beyond the right side, between y = 2 and 3.
        const CLocation outside = store.trfind(t0, {5.0, 2.5});
        ASSERT_EQ(outside.result, 0);
        const int32_t t = store.edgeTri[outside.edge];
        const int k = store.slotOfEdge(t, outside.edge);
        EXPECT_EQ(store.tris[t].n[k], -1);
        EXPECT_DOUBLE_EQ(store.coords[store.tris[t].v[(k + 1) % 3]].x, 4.0);
        EXPECT_DOUBLE_EQ(store.coords[store.tris[t].v[(k + 2) % 3]].x, 4.0);
    }
}

// Triangle (0, 1, 2) is bad at vertex 1 and obtuse at 2: its off-centre lies below the
// boundary edge 0-1 (the mesh was not made Delaunay first, which would have split that edge).
TEST(RefinementTest, OffCentreBeyondTheOutlineSplitsTheBoundaryEdgeInstead)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {10, 0}, {4, 1}, {10, 3}}, {0, 1, 2, 2, 1, 3})); });
    CInvariantWatch watch(store);
    CRefinement refinement(store);
    refinement.edgeQueue.Reset(store.nb);
    refinement.heapBuild();
    ASSERT_EQ(refinement.badHeap.ntq(), 1);
    const CBadTriangle r = refinement.badHeap.Pop();
    ASSERT_EQ(r.tri, 0);
    const CLocation location = store.trfind(r.tri, store.offCenter(r.tri, r.shortSlot));
    ASSERT_EQ(location.result, 0);

    const int32_t nv = store.nv;
    CaptureOutput([&]() { EXPECT_TRUE(refinement.refineTriangle(r)); });
    ASSERT_GT(store.nv, nv);
    EXPECT_EQ(store.coords[nv].y, 0.0);
    EXPECT_GT(store.coords[nv].x, 0.0);
    EXPECT_LT(store.coords[nv].x, 10.0);
    EXPECT_EQ(watch.Operations("insertInTriangle"), 0);
    // The triangle waits for another turn.
    bool queuedAgain = false;
    while (refinement.badHeap.ntq() > 0)
        queuedAgain = refinement.badHeap.Pop().tri == r.tri || queuedAgain;
    EXPECT_TRUE(queuedAgain);
    EXPECT_TRUE(watch.Result());
}

TEST(RefinementTest, OffCentreLiesOnTheBisectorAtMostTheFactorAway)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {1, 0}, {0.5, 20}, {0.5, -0.6}}, {0, 1, 2, 1, 0, 3})); });
    // Triangle 0: a needle on the edge 0-1 (slot 2); its circumcentre lies far up, so the
    // off-centre stands offFactor times the edge length above the edge's middle.
    const CMeshPoint c = store.offCenter(0, 2);
    EXPECT_NEAR(c.x, 0.5, 1e-12);
    EXPECT_NEAR(c.y, store.offFactor, 1e-12);
    // Triangle 1 is not a needle: its circumcentre is nearer than the off-centre.
    const CMeshPoint u = store.offCenter(1, 2);
    EXPECT_NEAR(u.x, 0.5, 1e-12);
    EXPECT_NEAR(std::hypot(u.x - 0.0, u.y - 0.0), std::hypot(u.x - store.coords[3].x, u.y - store.coords[3].y), 1e-12);

    // A triangle turned over gets the fallback point, with a message.
    store.coords[2] = {0.5, -20};
    const std::string printed = CaptureOutput([&]() { store.offCenter(0, 2); });
    EXPECT_EQ(printed, "\n  offCenter:  triangle 0 has non-positive signed area.\n");
}

TEST(RefinementTest, CentroidsOfNRegionTrianglesAddNVertices2NTrianglesAnd3NEdges)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, TessellateOutline(Star(7, 20.0, 9.0))); });
    CInvariantWatch watch(store);
    const int32_t n = store.nt, nv = store.nv, ne = store.ne;
    insertCentroids(store);
    EXPECT_EQ(store.nv, nv + n);
    EXPECT_EQ(store.nt, 3 * n);
    EXPECT_EQ(store.ne, ne + 3 * n);
    EXPECT_TRUE(watch.Result());
    EXPECT_EQ(watch.Operations("insertInTriangle"), n);
    EXPECT_EQ(watch.Operations("swap"), 0);
}

TEST(RefinementTest, RefinementBringsEveryAngleToTheBound)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, TessellateOutline(Star(6, 30.0, 12.0))); });
    CInvariantWatch watch(store);
    const std::string printed = CaptureOutput([&]() {
        insertCentroids(store);
        refineRd(store);
    });
    EXPECT_EQ(printed, "");
    EXPECT_TRUE(watch.Result());
    EXPECT_TRUE(CheckInvariants(store, watch.Reference()));
    for (int32_t t = 0; t < store.nt; ++t)
        EXPECT_FALSE(store.triangleQuality(t).bad) << "triangle " << t;
    EXPECT_GT(watch.Operations("swap"), 0);
    EXPECT_GT(watch.Operations("splitEdge"), 0);
}

TEST(RefinementTest, RefinementStopsAfterThreeHundredInsertionsAndSaysSo)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, MakeMesh({{0, 0}, {300, 0}, {300, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3})); });
    CInvariantWatch watch(store);
    const int32_t nv = store.nv;
    const std::string printed = CaptureOutput([&]() { refineRd(store); });
    EXPECT_NE(printed.find("\n  refineRd aborted with neq = "), std::string::npos) << printed;
    EXPECT_LE(store.nv - nv, 301);
    EXPECT_GE(store.nv - nv, 300);
    EXPECT_TRUE(watch.Result());
}

// Fault injection: every inserted vertex is made a corner as soon as it is in, so the first
// insertion that has to be taken back cannot be. The refinement throws instead of ending the
// process.
TEST(RefinementTest, AnInsertionThatCannotBeTakenBackEndsTheRefinementWithAnException)
{
    CMeshStore store;
    CaptureOutput([&]() { Load(store, TessellateOutline(Star(6, 30.0, 12.0))); });
    store.SetEditObserver(
        [](CMeshStore& s, const char* operation, void*) {
            if (std::string(operation) == "insertInTriangle")
                s.cornerFlag[s.nv - 1] = 1;
        },
        nullptr);
    std::string error;
    const std::string printed = CaptureOutput([&]() {
        try
        {
            insertCentroids(store);
            refineRd(store);
        }
        catch (const CMeshGenException& e)
        {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "glmesh2:  Failure to reverse a vertex insertion in refineRd.");
    EXPECT_NE(printed.find("glmesh2:  Failure to reverse a vertex insertion in refineRd.\n"), std::string::npos);
}
