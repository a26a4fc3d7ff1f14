// Loading the generator's input into the working store (with the checks that it is one
// consistent counter-clockwise region), the corner and region flags, growth, and the output.
#include "engine/modifiers/meshgen/MeshStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/modifiers/meshgen/EdgeTable.h"
#include "engine/modifiers/meshgen/MeshGenException.h"

namespace Engine::MeshGen {

namespace {

thread_local CMeshStore* t_current = nullptr;
thread_local int32_t t_failAllocation = 0;

// Counts one allocation of the store for the failure that tests can ask for.
void CountAllocation()
{
    if (t_failAllocation > 0 && --t_failAllocation == 0)
        throw std::bad_alloc();
}

int SlotHolding(const int32_t (&slots)[3], int32_t value)
{
    for (int k = 0; k < 3; ++k)
    {
        if (slots[k] == value)
            return k;
    }
    return -1;
}

const char kTwoTrianglesSameEdge[] = "glmesh2:  Two or more triangles have the same pair of adjacent vertex indices.\n";
const char kOutOfMemory[] = "glmesh2:  Unable to allocate sufficient memory.\n";

} // namespace

void FailStoreAllocationForTesting(int32_t count)
{
    t_failAllocation = count;
}

CMeshStore* CMeshStore::Current()
{
    return t_current;
}

CMeshStore::CCurrentScope::CCurrentScope(CMeshStore& store) : m_previous(t_current)
{
    t_current = &store;
}

CMeshStore::CCurrentScope::~CCurrentScope()
{
    t_current = m_previous;
}

// --- Slots -----------------------------------------------------------------------------------

int CMeshStore::slotOfEdge(int32_t t, int32_t E) const
{
    return SlotHolding(tris[t].e, E);
}

int CMeshStore::slotOfVertex(int32_t t, int32_t v) const
{
    return SlotHolding(tris[t].v, v);
}

int CMeshStore::slotOfNeighbour(int32_t t, int32_t N) const
{
    return SlotHolding(tris[t].n, N);
}

int CMeshStore::requireSlotOfEdge(int32_t t, int32_t E) const
{
    const int k = slotOfEdge(t, E);
    if (k < 0)
        FailMeshGen("glmesh2:  Triangle %d does not hold edge %d.\n", t, E);
    return k;
}

int CMeshStore::requireSlotOfVertex(int32_t t, int32_t v) const
{
    const int k = slotOfVertex(t, v);
    if (k < 0)
        FailMeshGen("glmesh2:  Triangle %d does not hold vertex %d.\n", t, v);
    return k;
}

bool CMeshStore::onBoundary(int32_t v) const
{
    const int32_t T = vertTri[v];
    const int q = slotOfVertex(T, v);
    return tris[T].n[PrevSlot(q)] == -1;
}

// --- Capacity --------------------------------------------------------------------------------

void CMeshStore::allocateArrays(int32_t capacity)
{
    CountAllocation();
    nmax = capacity;
    const size_t n = static_cast<size_t>(capacity);
    coords.resize(n);
    texCoords.resize(n);
    tris.resize(2 * n);
    vertTri.resize(n, -1);
    edgeTri.resize(3 * n, -1);
    cornerList.resize(n);
    cornerFlag.resize(n);
    regionFlag.resize(n);
    scratch.reserve(3 * n);
    curveStart.reserve(n / 3);
}

void CMeshStore::growArrays(int32_t n)
{
    const double wanted = 1.1 * n;
    if (!(wanted < 2147483647.0 / 3.0))
        FailMeshGen(kOutOfMemory);
    try
    {
        allocateArrays(static_cast<int32_t>(wanted));
    }
    catch (const std::bad_alloc&)
    {
        FailMeshGen(kOutOfMemory);
    }
}

void CMeshStore::reserveVertices(int32_t count)
{
    if (nv > kMaxVertices - count)
        FailMeshGen("glmesh2:  Too many vertices for 16-bit indices:  nv = %d\n", nv + count);
    if (nv + count > nmax)
        growArrays(nv + count);
}

// --- Load ------------------------------------------------------------------------------------

void CMeshStore::Load(int32_t vertexCount, int32_t indexCount, const CMeshGenVertex* vertices,
                      const uint16_t* indices)
{
    checkInput(vertexCount, indexCount, vertices, indices);
    try
    {
        allocateArrays(4 * vertexCount);
    }
    catch (const std::bad_alloc&)
    {
        FailMeshGen(kOutOfMemory);
    }
    loadCollapsed(vertexCount, indexCount / 3, vertices, indices);
    buildAdjacency();
    traceBoundaryCurves();
    checkCounts();
    buildMaps();
    computeBounds();
    findCorners();
    setRegionPolygon();
    setRegionFlags();
}

void CMeshStore::checkInput(int32_t vertexCount, int32_t indexCount, const CMeshGenVertex* vertices,
                            const uint16_t* indices) const
{
    const int32_t triangleCount = indexCount / 3;
    // No region has as many triangles as twice its vertices (the counts of a consistent
    // region give nt = 2 nv - 4 + 2 nc - nb < 2 nv), so such a count is refused before
    // anything is allocated for it; the store's 2 nmax = 8 nv triangles then always suffice.
    if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && vertices == nullptr) ||
        (triangleCount > 0 && indices == nullptr) || (triangleCount > 0 && triangleCount >= 2 * int64_t{vertexCount}))
        FailMeshGen("glmesh2:  Invalid input:  vertexCount = %d, indexCount = %d\n", vertexCount, indexCount);
    if (vertexCount > kMaxVertices)
        FailMeshGen("glmesh2:  Too many vertices for 16-bit indices:  nv = %d\n", vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y))
            FailMeshGen("glmesh2:  Vertex %d has a coordinate that is not a finite number.\n", i);
    }
    for (int32_t t = 0; t < triangleCount; ++t)
    {
        const uint16_t* tri = indices + 3 * t;
        for (int k = 0; k < 3; ++k)
        {
            if (tri[k] >= vertexCount)
                FailMeshGen("glmesh2:  Vertex index %d of triangle %d is not below the vertex count %d.\n", tri[k], t,
                            vertexCount);
        }
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[2] == tri[0])
            FailMeshGen("glmesh2:  Triangle %d repeats a vertex index.\n", t);
        const CMeshGenVertex& a = vertices[tri[0]];
        const CMeshGenVertex& b = vertices[tri[1]];
        const CMeshGenVertex& c = vertices[tri[2]];
        const double area = Cross({double(b.x) - a.x, double(b.y) - a.y}, {double(c.x) - a.x, double(c.y) - a.y});
        if (area < 0.0)
            FailMeshGen("glmesh2:  Triangle %d is not counter-clockwise.\n", t);
    }
}

// Loads the vertices and triangles with every zero-length edge collapsed: the two ends of an
// edge at the same place become one vertex (the lower-numbered one), and the triangles that
// then repeat a vertex, which had no area, are left out. Outlines bring such edges with a
// closing point repeated at the end, or a point given twice; left in, both copies would
// pass for points on a straight stretch (each lies on the segment from the other to its
// next neighbour), so the outline's corner there would be smoothed away, and the flat
// triangle would be the first bad triangle of every refinement, which could do nothing
// with it and give up. Vertices keep their order; without such edges nothing changes.
void CMeshStore::loadCollapsed(int32_t vertexCount, int32_t triangleCount, const CMeshGenVertex* vertices,
                               const uint16_t* indices)
{
    std::vector<int32_t> root(static_cast<size_t>(vertexCount));
    for (int32_t i = 0; i < vertexCount; ++i)
        root[i] = i;
    auto find = [&root](int32_t i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (int32_t t = 0; t < triangleCount; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const int32_t a = indices[3 * t + k];
            const int32_t b = indices[3 * t + NextSlot(k)];
            if (vertices[a].x == vertices[b].x && vertices[a].y == vertices[b].y)
            {
                const int32_t ra = find(a);
                const int32_t rb = find(b);
                root[std::max(ra, rb)] = std::min(ra, rb);
            }
        }
    }

    // A vertex's root is never above it, so roots are numbered before the vertices they take.
    std::vector<int32_t> number(static_cast<size_t>(vertexCount));
    nv = 0;
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        const int32_t r = find(i);
        if (r == i)
        {
            coords[nv] = {vertices[i].x, vertices[i].y};
            texCoords[nv] = {vertices[i].u, vertices[i].v};
            number[i] = nv++;
        }
        else
        {
            number[i] = number[r];
        }
    }
    nt = 0;
    for (int32_t t = 0; t < triangleCount; ++t)
    {
        CMeshTriangle& T = tris[nt];
        for (int k = 0; k < 3; ++k)
        {
            T.v[k] = number[indices[3 * t + k]];
            T.n[k] = -1;
            T.e[k] = -1;
        }
        if (T.v[0] != T.v[1] && T.v[1] != T.v[2] && T.v[2] != T.v[0])
            ++nt;
    }
}

// Pairs every triangle with the earlier ones that share an edge with it, numbering the
// interior edges in the order of a search over all pairs (i from 1, j below i, then the
// slots k of i and l of j) and stopping at the first inconsistency that search meets. The
// directed edges of the earlier triangles are kept in a table, so that each triangle finds
// its partners at once instead of comparing itself with every earlier one: before the
// first error no directed edge occurs twice, so the table names at most one partner.
void CMeshStore::buildAdjacency()
{
    ne = 0;
    nb = 0;
    nc = 0;
    CEdgeTable directed;
    try
    {
        directed.Reset(3 * nt);
    }
    catch (const std::bad_alloc&)
    {
        FailMeshGen(kOutOfMemory);
    }

    struct Meeting
    {
        int32_t j;
        int k;
        int l;
        bool sameDirection;

        bool operator<(const Meeting& other) const
        {
            if (j != other.j)
                return j < other.j;
            if (k != other.k)
                return k < other.k;
            return l < other.l;
        }
    };
    // A triangle meets at most two partners per slot. They are kept in search order as they
    // are found (an insertion into at most six entries), rather than sorted afterwards: the
    // optimiser cannot see that a count bounds a sort over a fixed array, and warns.
    constexpr int kMaxMeetings = 6;
    for (int32_t i = 0; i < nt; ++i)
    {
        const CMeshTriangle& A = tris[i];
        Meeting meetings[kMaxMeetings];
        int count = 0;
        auto meet = [&](const Meeting& found) {
            int at = count++;
            for (; at > 0 && found < meetings[at - 1]; --at)
                meetings[at] = meetings[at - 1];
            meetings[at] = found;
        };
        for (int k = 0; k < 3; ++k)
        {
            const int32_t from = A.v[k];
            const int32_t to = A.v[NextSlot(k)];
            const int32_t same = directed.Find(from, to);
            if (same >= 0)
                meet({same / 3, k, same % 3, true});
            const int32_t shared = directed.Find(to, from);
            if (shared >= 0)
                meet({shared / 3, k, shared % 3, false});
        }
        for (int m = 0; m < count; ++m)
        {
            if (meetings[m].sameDirection)
                FailMeshGen(kTwoTrianglesSameEdge);
            linkSharedEdge(i, meetings[m].k, meetings[m].j, meetings[m].l);
        }
        for (int k = 0; k < 3; ++k)
            directed.Insert(A.v[k], A.v[NextSlot(k)], 3 * i + k);
    }
}

// Triangle i's edge from v[k] to v[k+1] runs the other way in triangle j, from v[l] to v[l+1].
void CMeshStore::linkSharedEdge(int32_t i, int k, int32_t j, int l)
{
    CMeshTriangle& A = tris[i];
    CMeshTriangle& B = tris[j];
    const int kk = PrevSlot(k);
    const int ll = PrevSlot(l);
    if (A.v[kk] == B.v[ll])
        FailMeshGen("glmesh2:  The same triple of vertex indices occurs\n with both cyclical orderings.\n");
    if (B.n[ll] >= 0)
    {
        if (A.v[kk] == tris[B.n[ll]].v[kk])
            FailMeshGen("glmesh2:  Duplicate vertex index triples.\n");
        FailMeshGen(kTwoTrianglesSameEdge);
    }
    A.n[kk] = j;
    B.n[ll] = i;
    A.e[kk] = ne;
    B.e[ll] = ne;
    ++ne;
}

// Numbers the boundary edges curve by curve, walking each curve against the direction of its
// edges: from a boundary edge, around its start vertex to the boundary edge that ends there.
void CMeshStore::traceBoundaryCurves()
{
    for (int32_t t = 0; t < nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (tris[t].e[k] != -1)
                continue;
            ++nc;
            ++nb;
            tris[t].e[k] = ne++;
            const int32_t first = tris[t].v[PrevSlot(k)];
            curveStart.push_back(first);
            int32_t cur = tris[t].v[NextSlot(k)];
            int32_t T = t;
            int s = PrevSlot(k);
            int32_t previous = t;
            int32_t count = 1;
            while (cur != first)
            {
                while (tris[T].n[s] >= 0)
                {
                    const int32_t N = tris[T].n[s];
                    s = NextSlot(slotOfVertex(N, cur));
                    T = N;
                }
                if (T == previous)
                    std::printf("glmesh2:  WARNING:  Triangle %d has two boundary edges.\n", T);
                tris[T].e[s] = ne++;
                ++nb;
                if (++count > nv)
                    FailMeshGen("glmesh2:  Open boundary curve.\n");
                cur = tris[T].v[NextSlot(s)];
                s = PrevSlot(s);
                previous = T;
            }
        }
    }
}

void CMeshStore::checkCounts() const
{
    if (!(nb >= 3 * nc && ne == 3 * (nv + nc - 2) - nb && nt == 2 * (nv + nc - 2) - nb))
        FailMeshGen("glmesh2:  Inconsistent counts:  nv = %d, nb = %d, nc = %d, nt = %d, ne = %d\n", nv, nb, nc, nt,
                    ne);
}

void CMeshStore::buildMaps()
{
    std::fill(vertTri.begin(), vertTri.end(), -1);
    for (int32_t t = 0; t < nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (tris[t].n[k] != -1)
                continue;
            // Each vertex of a simple boundary starts one boundary edge; a second one means
            // two curves (or two stretches of one) touch at the vertex. The walks around
            // vertices that the steps rely on would not come back, so it is refused.
            const int32_t v = tris[t].v[NextSlot(k)];
            if (vertTri[v] != -1)
                FailMeshGen("glmesh2:  Pinched boundary at vertex %d.\n", v);
            vertTri[v] = t;
        }
    }
    for (int32_t t = 0; t < nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const CMeshTriangle& T = tris[t];
            if (vertTri[T.v[k]] == -1)
                vertTri[T.v[k]] = t;
            if (T.n[k] < t)
                edgeTri[T.e[k]] = t;
        }
    }
}

void CMeshStore::computeBounds()
{
    // In locals: stores into the members in the loop would be kept through memory.
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    if (nv > 0)
    {
        x0 = x1 = coords[0].x;
        y0 = y1 = coords[0].y;
    }
    for (int32_t i = 1; i < nv; ++i)
    {
        x0 = std::min(x0, coords[i].x);
        x1 = std::max(x1, coords[i].x);
        y0 = std::min(y0, coords[i].y);
        y1 = std::max(y1, coords[i].y);
    }
    if (nv > 0)
    {
        xmin = x0;
        xmax = x1;
        ymin = y0;
        ymax = y1;
    }
    extent = 1.2 * (xmax - xmin);
    const double angle = std::acos(-1.0) * 20.0 / 180.0;
    const double c = std::cos(angle);
    cos2Min = c * c;
    offFactor = 0.48 * std::sqrt((1.0 + c) / (1.0 - c));
    regionPolygon.assign(kRegionPolygonCapacity, CMeshPoint{});
}

// --- Corners and region ----------------------------------------------------------------------

int32_t CMeshStore::traceCurve(int32_t c)
{
    scratch.clear();
    if (c < 0 || c >= nc)
        return 0;
    const int32_t start = curveStart[c];
    int32_t v = start;
    do
    {
        scratch.push_back(v);
        const int32_t T = vertTri[v];
        v = tris[T].v[NextSlot(slotOfVertex(T, v))];
    } while (v != start);
    return static_cast<int32_t>(scratch.size());
}

bool CMeshStore::pointOnSegment(const CMeshPoint& P, const CMeshPoint& A, const CMeshPoint& B, double tol)
{
    const CMeshPoint ab = B - A;
    const CMeshPoint ap = P - A;
    const double d = Dot(ab, ap);
    const double L = Dot(ab, ab);
    if (d < 0.0 || d > L)
        return false;
    const double c = Cross(ab, ap);
    return c * c <= tol * L;
}

void CMeshStore::findCorners()
{
    const double scale = 1e-7 * extent;
    const double tolerance = scale * scale;
    std::fill(cornerFlag.begin(), cornerFlag.end(), 0);
    ncorner = 0;
    for (int32_t c = 0; c < nc; ++c)
    {
        const int32_t count = traceCurve(c);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t P = scratch[i];
            const int32_t A = scratch[(i + count - 1) % count];
            const int32_t B = scratch[(i + 1) % count];
            if (!pointOnSegment(coords[P], coords[A], coords[B], tolerance))
            {
                cornerList[ncorner++] = P;
                cornerFlag[P] = 1;
            }
        }
    }
}

void CMeshStore::setRegionPolygon()
{
    const double dx = 0.05 * (xmax - xmin);
    const double dy = 0.05 * (ymax - ymin);
    regionPolygon[0] = {xmin - dx, ymin - dy};
    regionPolygon[1] = {xmax + dx, ymin - dy};
    regionPolygon[2] = {xmax + dx, ymax + dy};
    regionPolygon[3] = {xmin - dx, ymax + dy};
    npoly = 4;
}

void CMeshStore::setRegionFlags()
{
    for (int32_t v = 0; v < nv; ++v)
        regionFlag[v] = npoly >= 3 && pointInPolygon(coords[v]) ? 1 : 0;
}

bool CMeshStore::pointInPolygon(const CMeshPoint& p) const
{
    bool inside = false;
    CMeshPoint prev = regionPolygon[npoly - 1];
    for (int32_t i = 0; i < npoly; ++i)
    {
        const CMeshPoint& cur = regionPolygon[i];
        if ((p.y <= prev.y || p.y <= cur.y) && (prev.y < p.y || cur.y < p.y) &&
            p.x < prev.x + (p.y - prev.y) * (cur.x - prev.x) / (cur.y - prev.y))
            inside = !inside;
        prev = cur;
    }
    return inside;
}

// --- Output ----------------------------------------------------------------------------------

void CMeshStore::Output(CMeshGenVertex*& outVertices, int32_t& outVertexCount, uint16_t*& outIndices,
                        int32_t& outIndexCount) const
{
    // 16-bit indices name at most 65536 vertices; more would wrap around to wrong ones.
    if (nv > kMaxVertices)
        FailMeshGen("glmesh2:  Too many vertices for 16-bit indices:  nv = %d\n", nv);
    CMeshGenVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    try
    {
        CountAllocation();
        vertices = new CMeshGenVertex[static_cast<size_t>(nv)];
        CountAllocation();
        indices = new uint16_t[3 * static_cast<size_t>(nt)];
    }
    catch (const std::bad_alloc&)
    {
        delete[] vertices;
        FailMeshGen(kOutOfMemory);
    }
    for (int32_t i = 0; i < nv; ++i)
    {
        CMeshGenVertex& out = vertices[i];
        out.x = static_cast<float>(coords[i].x);
        out.y = static_cast<float>(coords[i].y);
        out.z = 0.0f;
        out.colour = 0xFFFFFFFFu;
        out.u = static_cast<float>(texCoords[i].x);
        out.v = static_cast<float>(texCoords[i].y);
    }
    for (int32_t t = 0; t < nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
            indices[3 * t + k] = static_cast<uint16_t>(tris[t].v[k]);
    }
    outVertices = vertices;
    outVertexCount = nv;
    outIndices = indices;
    outIndexCount = 3 * nt;
}

} // namespace Engine::MeshGen
