#include "engine/modifiers/meshgen/Optimization.h"

#include <cstddef>
#include <vector>

#include "engine/modifiers/meshgen/MeshStore.h"

namespace Engine::MeshGen {

namespace {

constexpr int kMaxDelaunayPasses = 4;
// The least doubled area, in squared length units, that a moved vertex keeps towards every
// far edge around it.
constexpr double kSmoothMargin = 1e-4;

} // namespace

void optimizeDelaunay(CMeshStore& store)
{
    // The interior edges of the region, each listed once, from its lower-numbered triangle.
    // Edges keep their numbers through swaps, so the list stays valid from pass to pass.
    std::vector<int32_t>& edges = store.scratch;
    edges.clear();
    for (int32_t t = 0; t < store.nt; ++t)
    {
        if (!store.inRegion(t))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const int32_t N = store.tris[t].n[k];
            if (N >= t && store.inRegion(N))
                edges.push_back(store.tris[t].e[k]);
        }
    }
    if (edges.empty())
        return;

    for (int pass = 0; pass < kMaxDelaunayPasses; ++pass)
    {
        int32_t swapped = 0;
        for (std::size_t i = 0; i < edges.size(); ++i)
        {
            const int32_t E = edges[i];
            const int32_t t = store.edgeTri[E];
            const int k = store.heldSlotOfEdge(t, E);
            const CMeshTriangle& T = store.tris[t];
            const int32_t N = T.n[k];
            const int kN = store.heldSlotOfEdge(N, E);
            const int32_t Q = store.tris[N].v[kN];
            if (store.swapTest(T.v[NextSlot(k)], T.v[k], T.v[PrevSlot(k)], Q))
            {
                store.swapAt(E, t, k, N, kN);
                ++swapped;
            }
        }
        if (swapped == 0)
            return;
    }
}

void smoothVertices(CMeshStore& store)
{
    const double closest = 0.001 * store.extent;
    const double X = closest * closest;
    std::vector<int32_t>& ring = store.scratch;
    for (int32_t i = 0; i < store.nv; ++i)
    {
        if (!store.regionFlag[i] || store.cornerFlag[i])
            continue;

        // The ring of neighbours, counter-clockwise: one entry more than the triangles around
        // i; closed (last = first) for an inner vertex, the two boundary neighbours at the ends
        // for a boundary vertex.
        ring.clear();
        const int32_t T0 = store.vertTri[i];
        int32_t T = T0;
        int32_t last = -1;
        bool boundary = false;
        for (;;)
        {
            const int p = store.slotOfVertex(T, i);
            ring.push_back(store.tris[T].v[NextSlot(p)]);
            last = store.tris[T].v[PrevSlot(p)];
            T = store.tris[T].n[NextSlot(p)];
            if (T == -1)
            {
                boundary = true;
                break;
            }
            if (T == T0)
                break;
        }
        ring.push_back(last);
        const std::size_t m = ring.size() - 1;

        CMeshPoint c;
        if (boundary)
        {
            // A free boundary vertex lies on a straight stretch of the outline: it slides along.
            const CMeshPoint& r0 = store.coords[ring[0]];
            const CMeshPoint& rm = store.coords[ring[m]];
            const CMeshPoint d = rm - r0;
            if (Dot(d, d) < X)
                continue;
            c = {(r0.x + rm.x) / 2.0, (r0.y + rm.y) / 2.0};
        }
        else
        {
            // The area centroid of the polygon formed by the ring.
            const CMeshPoint P = store.coords[i];
            double Sx = 0.0;
            double Sy = 0.0;
            double W = 0.0;
            for (std::size_t j = 0; j < m; ++j)
            {
                const CMeshPoint& rj = store.coords[ring[j]];
                const CMeshPoint& rk = store.coords[ring[j + 1]];
                const double w = Cross(rk - rj, P - rj);
                Sx += w * (rj.x + rk.x + P.x);
                Sy += w * (rj.y + rk.y + P.y);
                W += w;
            }
            if (W == 0.0)
                continue;
            c = {Sx / (3.0 * W), Sy / (3.0 * W)};
        }

        if (ring.size() > 2)
        {
            bool clear = true;
            for (std::size_t j = 0; j < m && clear; ++j)
            {
                const CMeshPoint& rj = store.coords[ring[j]];
                clear = Cross(store.coords[ring[j + 1]] - rj, c - rj) >= kSmoothMargin;
            }
            if (!clear)
                continue;
        }
        store.coords[i] = c;
        store.NotifyEdit("smoothVertices");
    }
}

} // namespace Engine::MeshGen
