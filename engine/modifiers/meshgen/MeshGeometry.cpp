// The geometric questions the refinement asks of the store: how well shaped a triangle is,
// whether a boundary edge is encroached, where a bad triangle's new vertex goes, and which
// triangle holds a point.
#include <cmath>
#include <cstdio>

#include "engine/modifiers/meshgen/MeshStore.h"

namespace Engine::MeshGen {

CTriangleQuality CMeshStore::triangleQuality(int32_t t) const
{
    const CMeshTriangle& T = tris[t];
    const CMeshPoint& P0 = coords[T.v[0]];
    const CMeshPoint& P1 = coords[T.v[1]];
    const CMeshPoint& P2 = coords[T.v[2]];
    // The squared lengths of the edges opposite each vertex.
    const double L[3] = {Dot(P2 - P1, P2 - P1), Dot(P0 - P2, P0 - P2), Dot(P1 - P0, P1 - P0)};

    CTriangleQuality quality;
    quality.shortSlot = 0;
    quality.shortLength2 = L[0];
    for (int k = 1; k < 3; ++k)
    {
        if (L[k] < quality.shortLength2)
        {
            quality.shortSlot = k;
            quality.shortLength2 = L[k];
        }
    }
    if (quality.shortLength2 == 0.0)
    {
        quality.bad = true;
        quality.cos2Max = 1.0;
        return quality;
    }

    const double d0 = Dot(P1 - P0, P2 - P0);
    const double d1 = Dot(P0 - P1, P2 - P1);
    const double d2 = Dot(P0 - P2, P1 - P2);
    const double c[3] = {d0 * d0 / (L[2] * L[1]), d1 * d1 / (L[2] * L[0]), d2 * d2 / (L[1] * L[0])};
    int D = 0;
    for (int k = 1; k < 3; ++k)
    {
        if (c[k] > c[D])
            D = k;
    }
    quality.cos2Max = c[D] > 1.0 ? 1.0 : c[D];
    // In a flat triangle all three squared cosines are 1; its worst angle is taken to be the
    // straight one, at the vertex that lies between the other two. (Outlines bring such
    // triangles where three points of a straight stretch are exactly in line; called bad,
    // the first of them would end every refinement, since no vertex can be put inside it.)
    if (quality.cos2Max >= 1.0)
    {
        const double d[3] = {d0, d1, d2};
        for (int k = 0; k < 3; ++k)
        {
            if (d[k] <= 0.0)
                D = k;
        }
    }
    // A small angle between two boundary edges belongs to the outline: no insertion can mend it.
    if (T.n[NextSlot(D)] == -1 && T.n[PrevSlot(D)] == -1)
        quality.bad = false;
    else
        quality.bad = quality.cos2Max > cos2Min;
    return quality;
}

bool CMeshStore::isEncroached(int32_t E, int32_t& start, int32_t& end) const
{
    if (E < 0 || E >= ne)
        return false;
    const int32_t t = edgeTri[E];
    const int k = slotOfEdge(t, E);
    if (k < 0 || tris[t].n[k] != -1)
        return false;
    start = tris[t].v[NextSlot(k)];
    end = tris[t].v[PrevSlot(k)];
    const CMeshPoint& O = coords[tris[t].v[k]];
    // The opposite vertex lies in the closed circle with the edge as diameter.
    return Dot(coords[start] - O, coords[end] - O) <= 0.0;
}

CMeshPoint CMeshStore::offCenter(int32_t t, int k) const
{
    const CMeshTriangle& T = tris[t];
    const CMeshPoint& A = coords[T.v[NextSlot(k)]];
    const CMeshPoint& B = coords[T.v[PrevSlot(k)]];
    const CMeshPoint& P = coords[T.v[k]];
    const CMeshPoint c = B - A;
    const CMeshPoint g = P - A;
    const double f = Cross(c, g);
    if (f <= 0.0)
    {
        std::printf("\n  offCenter:  triangle %d has non-positive signed area.\n", t);
        return {A.x + c.x / 2.0 - offFactor * c.y, A.y + c.y / 2.0 + offFactor * c.x};
    }
    const double cc = Dot(c, c);
    const double gg = Dot(g, g);
    // The circumcentre, relative to A.
    CMeshPoint u = {(g.y * cc - c.y * gg) / (2.0 * f), (c.x * gg - g.x * cc) / (2.0 * f)};
    if (offFactor > 0.0)
    {
        // The point on the bisector of AB at offFactor times the edge length from its middle.
        const CMeshPoint w = {c.x / 2.0 - offFactor * c.y, c.y / 2.0 + offFactor * c.x};
        if (Dot(u, u) > Dot(w, w))
            u = w;
    }
    return {A.x + u.x, A.y + u.y};
}

// A straight walk towards p from a vertex of t0 that stays the origin of the whole walk.
CLocation CMeshStore::trfind(int32_t t0, const CMeshPoint& p) const
{
    const CMeshTriangle& T0 = tris[t0];
    const double D0 = Cross(coords[T0.v[1]] - p, coords[T0.v[2]] - p);
    int s = 0;
    double D = D0;
    if (!(D0 >= 0.0))
    {
        s = 0;
    }
    else
    {
        const double D1 = Cross(coords[T0.v[2]] - p, coords[T0.v[0]] - p);
        if (D1 < 0.0)
        {
            s = 1;
            D = D1;
        }
        else
        {
            const double D2 = Cross(coords[T0.v[0]] - p, coords[T0.v[1]] - p);
            if (D2 < 0.0)
            {
                s = 2;
                D = D2;
            }
        }
    }

    const CMeshPoint O = coords[T0.v[s]];
    int32_t T = t0;
    int32_t A = T0.v[NextSlot(s)];
    int32_t B = T0.v[PrevSlot(s)];
    CLocation location;
    while (D < 0.0)
    {
        const int32_t N = tris[T].n[s];
        if (N == -1)
        {
            location.result = 0;
            location.edge = tris[T].e[s];
            return location;
        }
        const int j = slotOfNeighbour(N, T);
        const int32_t Q = tris[N].v[j];
        if (Cross(coords[Q] - O, p - O) >= 0.0)
        {
            A = Q;
            s = PrevSlot(j);
        }
        else
        {
            B = Q;
            s = NextSlot(j);
        }
        T = N;
        D = Cross(coords[A] - p, coords[B] - p);
    }

    const CMeshTriangle& H = tris[T];
    const double Z0 = Cross(coords[H.v[1]] - p, coords[H.v[2]] - p);
    const double Z1 = Cross(coords[H.v[2]] - p, coords[H.v[0]] - p);
    const double Z2 = Cross(coords[H.v[0]] - p, coords[H.v[1]] - p);
    const double S = Z0 + Z1 + Z2;
    location.tri = T;
    if (S == 0.0)
    {
        std::printf("\n  trfind:  insertion at barycenter of null triangle %d.\n", T);
        location.result = 2;
        location.b1 = location.b2 = location.b3 = 1.0 / 3.0;
        return location;
    }
    const double r = 1.0 / S;
    location.result = 1;
    location.b1 = Z0 * r;
    location.b2 = Z1 * r;
    location.b3 = Z2 * r;
    return location;
}

} // namespace Engine::MeshGen
