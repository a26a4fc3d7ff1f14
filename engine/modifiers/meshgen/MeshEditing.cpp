// The editing operations of the working store: inserting a vertex in a triangle, splitting an
// edge, swapping and unswapping a diagonal, deleting a vertex, and the tests that guard them.
// Each keeps every convention listed in MeshStore.h.
#include <algorithm>
#include <cstdio>

#include "engine/modifiers/meshgen/MeshStore.h"

namespace Engine::MeshGen {

namespace {

CMeshPoint Blend(const CMeshPoint& a, double wa, const CMeshPoint& b, double wb)
{
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y};
}

CMeshPoint Blend(const CMeshPoint& a, double wa, const CMeshPoint& b, double wb, const CMeshPoint& c, double wc)
{
    return {wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y};
}

// The larger of two triangle numbers; with -1 the other one.
int32_t MaxTriangle(int32_t a, int32_t b)
{
    return std::max(a, b);
}

} // namespace

// The slot of triangle X that names triangle `from` now names `to`.
void CMeshStore::setLink(int32_t X, int32_t from, int32_t to)
{
    if (X < 0)
        return;
    int32_t(&n)[3] = tris[X].n;
    if (n[0] == from)
        n[0] = to;
    else if (n[1] == from)
        n[1] = to;
    else if (n[2] == from)
        n[2] = to;
}

void CMeshStore::insertInTriangle(int32_t t, double w0, double w1, double w2)
{
    if (nv >= nmax || t < 0 || t >= nt)
        return;
    const CMeshTriangle old = tris[t];
    const int32_t a0 = old.v[0];
    const int32_t a1 = old.v[1];
    const int32_t a2 = old.v[2];
    const int32_t p = nv;
    const int32_t T1 = nt;
    const int32_t T2 = nt + 1;
    const int32_t E0 = ne;
    const int32_t E1 = ne + 1;
    const int32_t E2 = ne + 2;

    coords[p] = Blend(coords[a0], w0, coords[a1], w1, coords[a2], w2);
    texCoords[p] = Blend(texCoords[a0], w0, texCoords[a1], w1, texCoords[a2], w2);

    tris[t] = {{p, a1, a2}, {old.n[0], T1, T2}, {old.e[0], E2, E1}};
    tris[T1] = {{p, a2, a0}, {old.n[1], T2, t}, {old.e[1], E0, E2}};
    tris[T2] = {{p, a0, a1}, {old.n[2], t, T1}, {old.e[2], E1, E0}};

    setLink(old.n[1], t, T1);
    setLink(old.n[2], t, T2);

    edgeTri[old.e[1]] = T1;
    edgeTri[old.e[2]] = T2;
    edgeTri[E0] = T2;
    edgeTri[E1] = T2;
    edgeTri[E2] = T1;

    if (vertTri[a0] == t)
        vertTri[a0] = T2;
    if (vertTri[a2] == t)
        vertTri[a2] = T1;
    vertTri[p] = t;

    cornerFlag[p] = 0;
    regionFlag[p] = regionFlag[a0] & regionFlag[a1] & regionFlag[a2];
    nv += 1;
    nt += 2;
    ne += 3;
    NotifyEdit("insertInTriangle");
}

void CMeshStore::splitEdge(int32_t E, double a, double b)
{
    if (nv >= nmax || E < 0 || E >= ne)
        return;
    const int32_t t = edgeTri[E];
    const int k = requireSlotOfEdge(t, E);
    const int k1 = NextSlot(k);
    const int k2 = PrevSlot(k);
    const int32_t O = tris[t].v[k];
    const int32_t A = tris[t].v[k1];
    const int32_t B = tris[t].v[k2];
    const int32_t f = tris[t].n[k];
    const int32_t nA = tris[t].n[k1];
    const int32_t eA = tris[t].e[k1];
    const int32_t p = nv;
    const int32_t H = nt;

    coords[p] = Blend(coords[A], a, coords[B], b);
    texCoords[p] = Blend(texCoords[A], a, texCoords[B], b);

    // t keeps O and A; E now names the part from A to p.
    tris[t].v[k2] = p;
    tris[t].n[k1] = H;
    tris[t].e[k1] = ne + 1;
    tris[H] = {{O, p, B}, {-1, nA, t}, {ne, eA, ne + 1}};

    int32_t M = -1;
    int32_t Q = -1;
    int32_t nQ = -1;
    int32_t eQ = -1;
    if (f >= 0)
    {
        const int q = requireSlotOfVertex(f, A);
        Q = tris[f].v[NextSlot(q)];
        nQ = tris[f].n[q];
        eQ = tris[f].e[q];
        M = nt + 1;
        tris[H].n[0] = M;
        tris[f].v[PrevSlot(q)] = p;
        tris[f].n[q] = M;
        tris[f].e[q] = ne + 2;
        tris[M] = {{Q, B, p}, {H, f, nQ}, {ne, ne + 2, eQ}};
    }

    setLink(nA, t, H);
    if (f >= 0)
        setLink(nQ, f, M);

    if (vertTri[B] == t)
        vertTri[B] = H;
    if (f >= 0)
    {
        if (vertTri[B] == f)
            vertTri[B] = M;
        if (vertTri[Q] == f)
            vertTri[Q] = M;
    }
    vertTri[p] = H;

    edgeTri[ne] = H;
    edgeTri[ne + 1] = H;
    edgeTri[eA] = H;
    if (f >= 0)
    {
        edgeTri[ne] = M;
        edgeTri[ne + 2] = M;
        edgeTri[eQ] = M;
    }

    cornerFlag[p] = 0;
    regionFlag[p] = regionFlag[A] & regionFlag[B];
    if (f < 0)
    {
        nt += 1;
        ne += 2;
        nb += 1;
    }
    else
    {
        nt += 2;
        ne += 3;
    }
    nv += 1;
    NotifyEdit("splitEdge");
}

bool CMeshStore::swap(int32_t E)
{
    const int32_t t1 = edgeTri[E];
    const int k1 = requireSlotOfEdge(t1, E);
    const int32_t t2 = tris[t1].n[k1];
    if (t2 < 0)
        return false;
    return swapAt(E, t1, k1, t2, requireSlotOfEdge(t2, E));
}

bool CMeshStore::swapAt(int32_t E, int32_t t1, int k1, int32_t t2, int k2)
{
    CMeshTriangle& T1 = tris[t1];
    CMeshTriangle& T2 = tris[t2];
    const int32_t P1 = T1.v[k1];
    const int32_t P2 = T2.v[k2];
    const int32_t a = T1.v[NextSlot(k1)];
    const int32_t b = T2.v[NextSlot(k2)];
    const int32_t ma = T1.n[NextSlot(k1)];
    const int32_t ea = T1.e[NextSlot(k1)];
    const int32_t mb = T2.n[NextSlot(k2)];
    const int32_t eb = T2.e[NextSlot(k2)];

    if (isAdjacent(P2, P1))
    {
        std::printf("swap:  WARNING:  Failed attempt to connect vertices that are already adjacent.\n");
        return false;
    }

    // t1 = (P1, a, P2) and t2 = (P2, b, P1); E is now the diagonal P1-P2.
    T1.v[PrevSlot(k1)] = P2;
    T2.v[PrevSlot(k2)] = P1;
    T1.n[k1] = mb;
    T1.e[k1] = eb;
    T2.n[k2] = ma;
    T2.e[k2] = ea;
    T1.n[NextSlot(k1)] = t2;
    T2.n[NextSlot(k2)] = t1;
    T1.e[NextSlot(k1)] = E;
    T2.e[NextSlot(k2)] = E;

    setLink(mb, t2, t1);
    setLink(ma, t1, t2);

    if (vertTri[a] == t2)
        vertTri[a] = t1;
    if (vertTri[b] == t1)
        vertTri[b] = t2;

    edgeTri[eb] = MaxTriangle(t1, mb);
    edgeTri[ea] = MaxTriangle(t2, ma);
    NotifyEdit("swap");
    return true;
}

void CMeshStore::unswap(int32_t E)
{
    const int32_t t1 = edgeTri[E];
    const int k1 = requireSlotOfEdge(t1, E);
    const int32_t t2 = tris[t1].n[k1];
    if (t2 < 0)
        return;
    const int k2 = requireSlotOfEdge(t2, E);
    CMeshTriangle& T1 = tris[t1];
    CMeshTriangle& T2 = tris[t2];
    const int32_t P1 = T1.v[k1];
    const int32_t P2 = T2.v[k2];
    const int32_t c = T1.v[NextSlot(k1)];
    const int32_t y = T2.v[NextSlot(k2)];
    // The neighbours that change triangles: across slot k1+2 of t1 and slot k2+2 of t2.
    const int32_t m1 = T1.n[PrevSlot(k1)];
    const int32_t f1 = T1.e[PrevSlot(k1)];
    const int32_t m2 = T2.n[PrevSlot(k2)];
    const int32_t f2 = T2.e[PrevSlot(k2)];

    T1.v[NextSlot(k1)] = P2;
    T2.v[NextSlot(k2)] = P1;
    T1.n[k1] = m2;
    T1.e[k1] = f2;
    T2.n[k2] = m1;
    T2.e[k2] = f1;
    T1.n[PrevSlot(k1)] = t2;
    T2.n[PrevSlot(k2)] = t1;
    T1.e[PrevSlot(k1)] = E;
    T2.e[PrevSlot(k2)] = E;

    setLink(m2, t2, t1);
    setLink(m1, t1, t2);

    if (vertTri[P1] == t1)
        vertTri[P1] = t2;
    if (vertTri[P2] == t2)
        vertTri[P2] = t1;
    if (vertTri[c] == t1)
        vertTri[c] = t2;
    if (vertTri[y] == t2)
        vertTri[y] = t1;

    edgeTri[f2] = MaxTriangle(t1, m2);
    edgeTri[f1] = MaxTriangle(t2, m1);
    NotifyEdit("unswap");
}

bool CMeshStore::isAdjacent(int32_t a, int32_t w) const
{
    const int32_t first = vertTri[w];
    if (first < 0)
        return false;
    int32_t T = first;
    for (;;)
    {
        const int p = heldSlotOfVertex(T, w);
        if (tris[T].v[NextSlot(p)] == a)
            return true;
        const int32_t N = tris[T].n[NextSlot(p)];
        if (N < 0)
            return tris[T].v[PrevSlot(p)] == a;
        T = N;
        if (T == first)
            return false;
    }
}

// --- Deleting a vertex -----------------------------------------------------------------------

// Takes edge E out of the numbering; the last edge takes its number.
void CMeshStore::removeEdge(int32_t E)
{
    --ne;
    const int32_t last = ne;
    if (E == last)
        return;
    const int32_t T = edgeTri[last];
    edgeTri[E] = T;
    const int s = slotOfEdge(T, last);
    if (s < 0)
        return;
    tris[T].e[s] = E;
    const int32_t N = tris[T].n[s];
    if (N >= 0)
    {
        const int s2 = slotOfEdge(N, last);
        if (s2 >= 0)
            tris[N].e[s2] = E;
    }
}

// Takes triangle R out of the numbering; the last triangle moves into its number. K and next
// are the triangles the deletion still works with, renamed along.
void CMeshStore::removeTriangle(int32_t R, int32_t& K, int32_t& next)
{
    --nt;
    const int32_t last = nt;
    if (R == last)
        return;
    if (K == last)
        K = R;
    if (next == last)
        next = R;
    tris[R] = tris[last];
    for (int j = 0; j < 3; ++j)
    {
        const CMeshTriangle& T = tris[R];
        if (vertTri[T.v[j]] == last)
            vertTri[T.v[j]] = R;
        setLink(T.n[j], last, R);
        if (T.e[j] >= 0 && edgeTri[T.e[j]] == last)
            edgeTri[T.e[j]] = MaxTriangle(T.n[j], R);
    }
}

// Gives the vertex numbered `from` the number `to` in every triangle around it.
void CMeshStore::renameVertex(int32_t from, int32_t to)
{
    const int32_t first = vertTri[to];
    int32_t T = first;
    for (;;)
    {
        const int p = requireSlotOfVertex(T, from);
        tris[T].v[p] = to;
        const int32_t N = tris[T].n[NextSlot(p)];
        if (N < 0 || N == first)
            return;
        T = N;
    }
}

// Step 2 of a deletion: turns the edges from w away, walking counter-clockwise around it,
// wherever the two new triangles are valid, until an inner vertex has three neighbours or a
// round brings no swap. False for an inner vertex that keeps more than three.
bool CMeshStore::reduceBySwaps(int32_t w, bool boundary, int32_t& deg)
{
    int32_t S = vertTri[w];
    int32_t C = S;
    bool swapped = true;
    while (swapped || C != S)
    {
        if (!boundary && deg <= 3)
            return true;
        const int p = requireSlotOfVertex(C, w);
        const int32_t N = tris[C].n[NextSlot(p)];
        if (N < 0)
            break;
        const int32_t b = tris[C].v[NextSlot(p)];
        const int32_t x = tris[C].v[PrevSlot(p)];
        int32_t c = -1;
        for (int j = 0; j < 3; ++j)
        {
            if (tris[N].v[j] != w && tris[N].v[j] != x)
                c = tris[N].v[j];
        }
        const CMeshPoint& pb = coords[b];
        const CMeshPoint& pc = coords[c];
        // The new triangles (b, x, c) and (w, b, c).
        if (Cross(pb - pc, coords[x] - pc) > 0.0 && Cross(pc - pb, coords[w] - pb) >= 0.0 &&
            swap(tris[C].e[NextSlot(p)]))
        {
            --deg;
            if (C == S)
                S = N;
            swapped = true;
        }
        else
        {
            swapped = false;
        }
        C = N;
    }
    return boundary || deg <= 3;
}

// Step 3: whether a neighbour of boundary vertex w strictly between its two boundary
// neighbours lies on the boundary itself (removing w would pinch the region there).
bool CMeshStore::boundaryNeighbourBetween(int32_t w) const
{
    int32_t T = vertTri[w];
    for (;;)
    {
        const int p = requireSlotOfVertex(T, w);
        const int32_t N = tris[T].n[NextSlot(p)];
        if (N < 0)
            return false;
        if (onBoundary(tris[T].v[PrevSlot(p)]))
            return true;
        T = N;
    }
}

// Steps 4 to 8: the triangles around w go (an inner vertex of degree 3 leaves one, K, with w
// replaced by the far vertex of the next triangle; a boundary vertex takes all its triangles
// and their outer edges become boundary edges), then the last vertex moves into number w.
// The removed edges' slots are cleared first, so that renumbering the last edge into a freed
// number never finds a stale copy of the freed one.
void CMeshStore::removeVertex(int32_t w, bool boundary, int32_t deg)
{
    const int32_t S = vertTri[w];
    const int p = requireSlotOfVertex(S, w);
    int32_t K = -1;
    int32_t R = -1;
    int32_t nextB = -1;
    if (!boundary)
    {
        K = S;
        R = tris[S].n[NextSlot(p)];
        const int32_t gone = tris[S].e[NextSlot(p)];
        const int32_t x = tris[S].v[PrevSlot(p)];
        if (vertTri[x] == R)
            vertTri[x] = S;
        tris[S].e[NextSlot(p)] = -1;
        tris[R].e[requireSlotOfEdge(R, gone)] = -1;
        removeEdge(gone);
    }
    else
    {
        R = S;
        nextB = tris[S].v[NextSlot(p)];
        const int32_t gone = tris[S].e[PrevSlot(p)];
        tris[S].e[PrevSlot(p)] = -1;
        removeEdge(gone);
    }
    for (int32_t i = 1; i < deg; ++i)
    {
        const int q = requireSlotOfVertex(R, w);
        const int32_t O = tris[R].n[q];
        const int32_t F = tris[R].e[q];
        setLink(O, R, K);
        if (!boundary)
        {
            const int32_t v1 = tris[R].v[NextSlot(q)];
            const int32_t v2 = tris[R].v[PrevSlot(q)];
            if (vertTri[v1] == R)
                vertTri[v1] = K;
            if (vertTri[v2] == R)
                vertTri[v2] = K;
            edgeTri[F] = MaxTriangle(K, O);
            const int s = (p + i) % 3;
            tris[K].n[s] = O;
            tris[K].e[s] = F;
            if (i == 1)
                tris[K].v[p] = v2;
        }
        else
        {
            vertTri[tris[R].v[PrevSlot(q)]] = O;
            edgeTri[F] = O;
        }
        int32_t next = tris[R].n[NextSlot(q)];
        const int32_t gone = tris[R].e[NextSlot(q)];
        tris[R].e[NextSlot(q)] = -1;
        if (next >= 0)
        {
            const int s = slotOfEdge(next, gone);
            if (s >= 0)
                tris[next].e[s] = -1;
        }
        removeEdge(gone);
        removeTriangle(R, K, next);
        R = next;
    }

    nv -= 1;
    if (boundary)
        nb += deg - 3;
    const int32_t last = nv;
    for (int32_t& start : curveStart)
    {
        if (start == w)
            start = nextB;
    }
    for (int32_t& start : curveStart)
    {
        if (start == last)
            start = w;
    }
    if (w == last)
        return;
    coords[w] = coords[last];
    texCoords[w] = texCoords[last];
    vertTri[w] = vertTri[last];
    renameVertex(last, w);
    if (cornerFlag[last])
    {
        for (int32_t i = 0; i < ncorner; ++i)
        {
            if (cornerList[i] == last)
                cornerList[i] = w;
        }
    }
    cornerFlag[w] = cornerFlag[last];
    regionFlag[w] = regionFlag[last];
}

bool CMeshStore::deleteVertex(int32_t w)
{
    if (w < 0 || w >= nv || nv < 4 || cornerFlag[w])
        return false;

    // 1. Degree: the number of neighbours.
    bool boundary = false;
    int32_t deg = 0;
    const int32_t start = vertTri[w];
    for (int32_t T = start;;)
    {
        ++deg;
        const int32_t N = tris[T].n[NextSlot(requireSlotOfVertex(T, w))];
        if (N < 0)
        {
            boundary = true;
            ++deg;
            break;
        }
        T = N;
        if (T == start)
            break;
    }

    const int32_t degree = deg;
    ++m_quiet;
    const bool removable = reduceBySwaps(w, boundary, deg) && !(boundary && boundaryNeighbourBetween(w));
    if (removable)
        removeVertex(w, boundary, deg);
    --m_quiet;
    if (removable || deg != degree)
        NotifyEdit("deleteVertex");
    return removable;
}

} // namespace Engine::MeshGen
