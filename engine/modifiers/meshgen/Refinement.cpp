#include "engine/modifiers/meshgen/Refinement.h"

#include <cmath>
#include <cstdio>

#include "engine/modifiers/meshgen/MeshGenException.h"
#include "engine/modifiers/meshgen/MeshStore.h"
#include "engine/modifiers/meshgen/Optimization.h"

namespace Engine::MeshGen {

void insertCentroids(CMeshStore& store)
{
    // A flat triangle (three points of a straight stretch of the outline, exactly in line)
    // keeps its place: its centroid lies on its longest edge, and a vertex there would only
    // make three flat triangles and a vertex inside the region that sits on its boundary.
    store.scratch.clear();
    for (int32_t t = 0; t < store.nt; ++t)
    {
        const CMeshTriangle& T = store.tris[t];
        const CMeshPoint& a = store.coords[T.v[0]];
        if (store.inRegion(t) && Cross(store.coords[T.v[1]] - a, store.coords[T.v[2]] - a) > 0.0)
            store.scratch.push_back(t);
    }
    const int32_t m = static_cast<int32_t>(store.scratch.size());
    if (m == 0)
        return;
    store.reserveVertices(m);
    for (int32_t i = 0; i < m; ++i)
        store.insertInTriangle(store.scratch[i], 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
}

void refineRd(CMeshStore& store)
{
    CRefinement(store).refineRd();
}

void CRefinement::pushTriangle(int32_t t, int32_t shortSlot, double key)
{
    badHeap.Push(t, m_store.tris[t].v, shortSlot, key);
}

void CRefinement::enqueueIfEncroached(int32_t E)
{
    int32_t start = -1;
    int32_t end = -1;
    if (m_store.isEncroached(E, start, end))
        edgeQueue.Enqueue(E, start, end);
}

void CRefinement::heapBuild()
{
    CMeshStore& s = m_store;
    badHeap.Reset(s.nt);
    for (int32_t t = 0; t < s.nt; ++t)
    {
        if (!s.inRegion(t))
            continue;
        const CTriangleQuality quality = s.triangleQuality(t);
        if (quality.bad)
            badHeap.Append(t, s.tris[t].v, quality.shortSlot, quality.shortLength2);
    }
    badHeap.Heapify();
}

int32_t CRefinement::restoreAroundVertex(int32_t p, bool pushBad)
{
    CMeshStore& s = m_store;
    s.scratch.clear();
    const int32_t T0 = s.vertTri[p];
    int32_t T = T0;
    int32_t count = 0;
    for (;;)
    {
        const int q = s.slotOfVertex(T, p);
        const int32_t a = s.tris[T].v[NextSlot(q)];
        const int32_t b = s.tris[T].v[PrevSlot(q)];
        const int32_t N = s.tris[T].n[q];
        const int32_t E = s.tris[T].e[q];
        bool queued = false;
        if (N == -1)
        {
            int32_t start = -1;
            int32_t end = -1;
            if (s.regionFlag[a] && s.regionFlag[b] && s.isEncroached(E, start, end))
            {
                edgeQueue.Enqueue(E, a, b);
                queued = true;
            }
        }
        else
        {
            const int32_t Q = s.tris[N].v[s.requireSlotOfEdge(N, E)];
            if (s.swapTest(a, p, b, Q) && s.swap(E))
            {
                // The same triangle, now facing the far side of the new edge, is looked at again.
                s.scratch.push_back(E);
                ++count;
                continue;
            }
        }
        if (pushBad && !queued && s.regionFlag[p] && s.regionFlag[a] && s.regionFlag[b])
        {
            const CTriangleQuality quality = s.triangleQuality(T);
            if (quality.bad)
                pushTriangle(T, quality.shortSlot, quality.shortLength2);
        }
        T = s.tris[T].n[NextSlot(q)];
        if (T == -1 || T == T0)
            return count;
    }
}

// Splits at the middle, unless the edge meets another boundary edge at one end: then at a
// power-of-two distance from that end, so that the splits around a small outline angle fall
// on circles about its corner and never chase each other down the angle.
void CRefinement::splitWeights(int32_t t, int k, int32_t s, int32_t e, double& a, double& b) const
{
    const CMeshTriangle& T = m_store.tris[t];
    if (T.n[NextSlot(k)] >= 0 && T.n[PrevSlot(k)] >= 0)
    {
        a = 0.5;
        b = 0.5;
        return;
    }
    const CMeshPoint d = m_store.coords[e] - m_store.coords[s];
    const double h = std::sqrt(Dot(d, d)) / 2.0;
    double m = std::exp2(std::floor(std::log2(h)));
    if (h > 1.5 * m)
        m *= 2.0;
    const double g = (m / 2.0) / h;
    if (T.n[PrevSlot(k)] == -1)
    {
        a = 1.0 - g;
        b = g;
    }
    else
    {
        a = g;
        b = 1.0 - g;
    }
}

void CRefinement::splitEdges(bool pushBad)
{
    CMeshStore& s = m_store;
    while (edgeQueue.neq() > 0 && insertCount < kMaxInsertions)
    {
        const CQueuedEdge entry = edgeQueue.Dequeue();
        const int32_t E = entry.edge;
        if (E < 0 || E >= s.ne)
            continue;
        const int32_t t = s.edgeTri[E];
        const int k = s.requireSlotOfEdge(t, E);
        if (s.tris[t].v[NextSlot(k)] != entry.start || s.tris[t].v[PrevSlot(k)] != entry.end)
            continue;
        s.reserveVertices(1);
        double a = 0.5;
        double b = 0.5;
        splitWeights(t, k, entry.start, entry.end, a, b);
        s.splitEdge(E, a, b);
        ++insertCount;
        restoreAroundVertex(s.nv - 1, pushBad);
        // E is now the part from the start to the new vertex, ne - 2 the part from it to the end.
        enqueueIfEncroached(E);
        enqueueIfEncroached(s.ne - 2);
    }
}

int32_t CRefinement::vertexAt(int32_t t, const CMeshPoint& p) const
{
    const CMeshStore& s = m_store;
    const double tolerance = 1e-9 * s.extent;
    for (int k = 0; k < 3; ++k)
    {
        const int32_t v = s.tris[t].v[k];
        const CMeshPoint d = s.coords[v] - p;
        if (Dot(d, d) <= tolerance * tolerance)
            return v;
    }
    return -1;
}

void CRefinement::refineRd()
{
    CMeshStore& s = m_store;
    insertCount = 0;
    optimizeDelaunay(s);

    edgeQueue.Reset(s.nb);
    for (int32_t E = 0; E < s.ne; ++E)
    {
        const int32_t t = s.edgeTri[E];
        const int k = s.requireSlotOfEdge(t, E);
        const CMeshTriangle& T = s.tris[t];
        int32_t start = -1;
        int32_t end = -1;
        if (T.n[k] == -1 && s.regionFlag[T.v[NextSlot(k)]] && s.regionFlag[T.v[PrevSlot(k)]] &&
            s.isEncroached(E, start, end))
            edgeQueue.Enqueue(E, start, end);
    }
    splitEdges(false);
    if (edgeQueue.neq() > 0)
        std::printf("\n  splitEdges aborted with neq = %d\n", edgeQueue.neq());

    refineBadTriangles();
    if (edgeQueue.neq() > 0 || badHeap.ntq() > 0)
        std::printf("\n  refineRd aborted with neq = %d, ntq = %d\n", edgeQueue.neq(), badHeap.ntq());
}

// Works through the bad triangles. A triangle can change without getting a fresh record (a
// reversed insertion leaves it as it was, but possibly under another number or with its
// vertices turned), so its old record is dropped as stale while it is still bad: when the
// heap runs dry after vertices were added, the triangles are looked at again.
void CRefinement::refineBadTriangles()
{
    CMeshStore& s = m_store;
    for (;;)
    {
        const int32_t built = s.nv;
        heapBuild();
        while (badHeap.ntq() > 0 && insertCount <= kMaxInsertions)
        {
            if (!refineTriangle(badHeap.Pop()))
                return;
        }
        if (badHeap.ntq() > 0 || s.nv == built)
            return;
    }
}

bool CRefinement::refineTriangle(const CBadTriangle& r)
{
    CMeshStore& s = m_store;
    if (r.tri >= s.nt)
        return true;
    const CMeshTriangle& T = s.tris[r.tri];
    if (T.v[0] != r.verts[0] || T.v[1] != r.verts[1] || T.v[2] != r.verts[2])
        return true; // stale: the triangle has changed since it was queued

    const CMeshPoint c = s.offCenter(r.tri, r.shortSlot);
    const CLocation location = s.trfind(r.tri, c);
    bool retry = false;
    if (location.result == 0)
    {
        // The point lies beyond the outline: the boundary edge on the way is split instead.
        // edgeTri always names a triangle holding the edge; the checked slot look-up (here and
        // in the other edge look-ups of this file) keeps a broken store from indexing slot -1
        // or -2 and lets the optimiser see the bound once the look-up is inlined.
        const int32_t t = s.edgeTri[location.edge];
        const int k = s.requireSlotOfEdge(t, location.edge);
        edgeQueue.Enqueue(location.edge, s.tris[t].v[NextSlot(k)], s.tris[t].v[PrevSlot(k)]);
        retry = true;
    }
    else
    {
        if (!(location.b1 >= 0.0) || !(location.b2 >= 0.0) || !(location.b3 >= 0.0))
        {
            std::printf("\n  trfind:  b1 = %e, b2 = %e, b3 = %e\n", location.b1, location.b2, location.b3);
            return false;
        }
        if (location.result == 2)
            return false;
        // Off-centres of one edge for two triangles are one point: when a vertex already
        // stands there, a second one would make a zero-length edge. The triangle stays.
        const int32_t there = vertexAt(location.tri, c);
        if (there >= 0)
        {
            std::printf("\n  refineRd:  the new vertex for triangle %d falls on vertex %d.\n", r.tri, there);
            return true;
        }
        s.reserveVertices(1);
        s.insertInTriangle(location.tri, location.b1, location.b2, location.b3);
        ++insertCount;
        const int32_t q0 = edgeQueue.neq();
        const int32_t swaps = restoreAroundVertex(s.nv - 1, false);
        if (edgeQueue.neq() == q0)
        {
            restoreAroundVertex(s.nv - 1, true);
        }
        else
        {
            // The new vertex encroaches upon a boundary edge: it goes again, and the edge is
            // split instead.
            for (int32_t i = swaps - 1; i >= 0; --i)
                s.unswap(s.scratch[i]);
            if (!s.deleteVertex(s.nv - 1))
                FailMeshGen("glmesh2:  Failure to reverse a vertex insertion in refineRd.\n");
            --insertCount;
            retry = true;
        }
    }
    if (retry)
    {
        pushTriangle(r.tri, r.shortSlot, r.key);
        splitEdges(true);
        if (edgeQueue.neq() > 0)
        {
            std::printf("\n  splitEdges aborted with neq = %d\n", edgeQueue.neq());
            return false;
        }
    }
    return true;
}

} // namespace Engine::MeshGen
