#pragma once
// The triangle-mesh generator's working store: the vertices with their texture coordinates,
// the triangles with their neighbours and edge numbers, the boundary curves, and the corner
// and region flags, together with the operations that load it, edit it and copy it out.
//
// Conventions every operation keeps between calls:
// - A triangle lists its vertices counter-clockwise in v[0..2]; n[k] is the triangle across
//   the edge opposite v[k] (-1 on the boundary) and e[k] that edge's number. Slot arithmetic
//   is modulo 3: the edge in slot k runs from v[k+1] to v[k+2]. Walking around a vertex found
//   at slot p goes to n[p+1], counter-clockwise.
// - An interior edge lies in two triangles, in opposite directions, under one number; a
//   boundary edge in one. Vertices, triangles and edges are numbered without holes: new ones
//   take the next numbers, a deletion moves the last one into the hole.
// - edgeTri[e] is the higher-numbered triangle holding e (or the one triangle of a boundary
//   edge); vertTri[v] is, for a boundary vertex, the triangle whose boundary edge starts at v,
//   for any other vertex one of the triangles holding it.
// - The region is connected with closed boundary curves, so that
//   ne = 3 (nv + nc - 2) - nb and nt = 2 (nv + nc - 2) - nb.
// - A new vertex gets texture coordinates interpolated like its position, no corner flag,
//   and the AND of the region flags of the vertices it was interpolated from.
//
// The store grows but never shrinks during a call. Its arrays are sized by the vertex
// capacity nmax: 2 nmax triangles, 3 nmax edges.
#include <cstdint>
#include <vector>

namespace Engine::MeshGen {

// The vertex record of the generator's input and output (24 bytes, the layout of the
// engine's mesh vertices): position, colour (alpha in the top byte), texture coordinates.
struct CMeshGenVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(CMeshGenVertex) == 24, "generator vertices are 24 bytes");

struct CMeshPoint
{
    double x = 0.0;
    double y = 0.0;
};

// Nine 32-bit integers: vertices, neighbours, edges.
struct CMeshTriangle
{
    int32_t v[3] = {-1, -1, -1};
    int32_t n[3] = {-1, -1, -1};
    int32_t e[3] = {-1, -1, -1};
};
static_assert(sizeof(CMeshTriangle) == 36, "triangle records are nine 32-bit integers");

inline int NextSlot(int k)
{
    return k == 2 ? 0 : k + 1;
}

// k + 2 modulo 3.
inline int PrevSlot(int k)
{
    return k == 0 ? 2 : k - 1;
}

inline double Cross(const CMeshPoint& a, const CMeshPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

inline double Dot(const CMeshPoint& a, const CMeshPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

inline CMeshPoint operator-(const CMeshPoint& a, const CMeshPoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

// What triangleQuality finds out about a triangle.
struct CTriangleQuality
{
    bool bad = false;
    int shortSlot = 0;
    // The squared length of the shortest edge.
    double shortLength2 = 0.0;
    // The largest squared cosine of the triangle's angles, at most 1.
    double cos2Max = 0.0;
};

// What trfind finds for a point.
struct CLocation
{
    // 0: the point lies beyond the boundary edge `edge`; 1: inside triangle `tri`, with the
    // barycentric weights b1, b2, b3 of its v[0], v[1], v[2]; 2: `tri` has zero area.
    int result = 0;
    int32_t edge = -1;
    int32_t tri = -1;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
};

class CMeshStore
{
public:
    // Output indices are 16 bits wide.
    static constexpr int32_t kMaxVertices = 65536;
    static constexpr int32_t kRegionPolygonCapacity = 100;

    // Called after every editing operation (and every vertex moved by smoothing) with the
    // operation's name; the tests check the store's invariants there. The swaps inside a
    // deletion are part of it: the deletion reports once, when it is done or refused. The
    // observer may change the store, which is how the tests inject faults.
    using EditObserver = void (*)(CMeshStore& store, const char* operation, void* context);

    CMeshStore() = default;
    CMeshStore(const CMeshStore&) = delete;
    CMeshStore& operator=(const CMeshStore&) = delete;

    // The store that the steps of the running generator call work on; null outside a call.
    static CMeshStore* Current();
    // Makes a store the current one for its lifetime (and restores the previous one).
    class CCurrentScope
    {
    public:
        explicit CCurrentScope(CMeshStore& store);
        ~CCurrentScope();
        CCurrentScope(const CCurrentScope&) = delete;
        CCurrentScope& operator=(const CCurrentScope&) = delete;

    private:
        CMeshStore* m_previous;
    };

    // --- Input and output (MeshStore.cpp) -------------------------------------------------
    // Checks the input, loads it, derives adjacency, boundary curves, maps, bounds, corners
    // and region flags. Throws CMeshGenException (after printing its message) when the input
    // is not one consistent counter-clockwise region: counts out of range, an index not below
    // the vertex count, a triangle repeating an index or turning clockwise, a coordinate that
    // is not finite, the adjacency and count checks, or a pinched boundary (a vertex where
    // two boundary stretches touch). An edge whose ends lie at one place is collapsed first:
    // its ends become one vertex and the flat triangles on it are left out.
    void Load(int32_t vertexCount, int32_t indexCount, const CMeshGenVertex* vertices, const uint16_t* indices);
    // Copies the store into new arrays (array new; the caller releases them). Throws when
    // the vertices cannot be named by 16-bit indices or memory runs out.
    void Output(CMeshGenVertex*& outVertices, int32_t& outVertexCount, uint16_t*& outIndices,
                int32_t& outIndexCount) const;

    // Sets nmax to 1.1 n and reallocates the arrays, keeping their contents.
    void growArrays(int32_t n);
    // Makes room for `count` more vertices: refuses (throws) a store that would outgrow
    // 16-bit indices, since its result could not be returned, and grows it when full.
    void reserveVertices(int32_t count);

    void findCorners();
    void setRegionFlags();
    // Lists the vertices of boundary curve c in scratch, in order; returns their count.
    int32_t traceCurve(int32_t c);
    static bool pointOnSegment(const CMeshPoint& P, const CMeshPoint& A, const CMeshPoint& B, double tol);
    bool pointInPolygon(const CMeshPoint& p) const;

    // --- Editing (MeshEditing.cpp) --------------------------------------------------------
    void insertInTriangle(int32_t t, double w0, double w1, double w2);
    void splitEdge(int32_t E, double a, double b);
    bool swap(int32_t E);
    // swap(E) for a caller that knows E's triangles t1 = edgeTri[E] and t2 = its neighbour
    // across E, and E's slots k1 in t1 and k2 in t2.
    bool swapAt(int32_t E, int32_t t1, int k1, int32_t t2, int k2);
    void unswap(int32_t E);
    bool isAdjacent(int32_t a, int32_t w) const;
    bool deleteVertex(int32_t w);
    bool swapTest(int32_t A, int32_t C, int32_t E, int32_t P) const;

    // --- Geometric tests (MeshGeometry.cpp) -----------------------------------------------
    CTriangleQuality triangleQuality(int32_t t) const;
    // Whether boundary edge E is encroached (its opposite vertex sees it at 90° or more);
    // start and end receive its vertices when E is a boundary edge.
    bool isEncroached(int32_t E, int32_t& start, int32_t& end) const;
    CMeshPoint offCenter(int32_t t, int k) const;
    CLocation trfind(int32_t t0, const CMeshPoint& p) const;

    // --- Helpers ------------------------------------------------------------------------
    // The slot of triangle t that holds edge E, vertex v, or names neighbour N; -1 if none.
    int slotOfEdge(int32_t t, int32_t E) const;
    int slotOfVertex(int32_t t, int32_t v) const;
    int slotOfNeighbour(int32_t t, int32_t N) const;
    // The slot of triangle t that holds edge E or vertex v where the store's links say it must.
    // A triangle that does not hold it means a broken store: the generator fails (FailMeshGen)
    // rather than index outside the triangle's three slots.
    int requireSlotOfEdge(int32_t t, int32_t E) const;
    int requireSlotOfVertex(int32_t t, int32_t v) const;
    // The slot of edge E or vertex v in a triangle t that holds it (the store's conventions say
    // so), inline for the loops that look slots up all the time.
    int heldSlotOfEdge(int32_t t, int32_t E) const { return HeldSlot(tris[t].e, E); }
    int heldSlotOfVertex(int32_t t, int32_t v) const { return HeldSlot(tris[t].v, v); }
    // Whether all three vertices of t carry the region flag.
    bool inRegion(int32_t t) const;
    // Whether v is a boundary vertex: its outgoing edge in vertTri[v] lies on the boundary.
    bool onBoundary(int32_t v) const;

    void SetEditObserver(EditObserver observer, void* context)
    {
        m_observer = observer;
        m_observerContext = context;
    }
    void NotifyEdit(const char* operation)
    {
        if (m_observer != nullptr && m_quiet == 0)
            m_observer(*this, operation, m_observerContext);
    }

    // --- The store ----------------------------------------------------------------------
    int32_t nv = 0;
    int32_t nt = 0;
    int32_t ne = 0;
    int32_t nb = 0;
    int32_t nc = 0;
    int32_t nmax = 0;
    std::vector<CMeshPoint> coords;
    std::vector<CMeshPoint> texCoords;
    std::vector<CMeshTriangle> tris;
    std::vector<int32_t> vertTri;
    std::vector<int32_t> edgeTri;
    // One vertex of each boundary curve.
    std::vector<int32_t> curveStart;
    std::vector<int32_t> cornerList;
    int32_t ncorner = 0;
    // 1 for a corner vertex: a corner is never moved or deleted.
    std::vector<uint8_t> cornerFlag;
    // 1 for a vertex inside the refinement region; the steps work on what lies in it.
    std::vector<uint8_t> regionFlag;
    // A work list the steps reuse (vertex, triangle and edge lists, swap records).
    std::vector<int32_t> scratch;
    std::vector<CMeshPoint> regionPolygon;
    int32_t npoly = 0;
    double xmin = 0.0;
    double xmax = 0.0;
    double ymin = 0.0;
    double ymax = 0.0;
    // The length scale of the tolerances: 1.2 (xmax - xmin).
    double extent = 0.0;
    // cos²(20°): a triangle whose largest squared cosine exceeds it is bad.
    double cos2Min = 0.0;
    // The off-centre distance factor 0.48 sqrt((1 + cos 20°) / (1 - cos 20°)).
    double offFactor = 0.0;

private:
    static int HeldSlot(const int32_t (&slots)[3], int32_t value)
    {
        return slots[0] == value ? 0 : slots[1] == value ? 1 : 2;
    }

    void allocateArrays(int32_t capacity);
    void checkInput(int32_t vertexCount, int32_t indexCount, const CMeshGenVertex* vertices,
                    const uint16_t* indices) const;
    void loadCollapsed(int32_t vertexCount, int32_t triangleCount, const CMeshGenVertex* vertices,
                       const uint16_t* indices);
    void buildAdjacency();
    void linkSharedEdge(int32_t i, int k, int32_t j, int l);
    void traceBoundaryCurves();
    void checkCounts() const;
    void buildMaps();
    void computeBounds();
    void setRegionPolygon();

    void setLink(int32_t X, int32_t from, int32_t to);
    void removeEdge(int32_t E);
    void removeTriangle(int32_t R, int32_t& K, int32_t& next);
    bool reduceBySwaps(int32_t w, bool boundary, int32_t& deg);
    bool boundaryNeighbourBetween(int32_t w) const;
    void removeVertex(int32_t w, bool boundary, int32_t deg);
    void renameVertex(int32_t from, int32_t to);

    EditObserver m_observer = nullptr;
    void* m_observerContext = nullptr;
    // Above 0 while the steps of one operation are under way.
    int m_quiet = 0;
};

// Inline: the Delaunay optimisation asks these of every edge in every pass.
inline bool CMeshStore::swapTest(int32_t A, int32_t C, int32_t E, int32_t P) const
{
    const CMeshPoint& a = coords[A];
    const CMeshPoint& c = coords[C];
    const CMeshPoint& e = coords[E];
    const CMeshPoint& p = coords[P];
    // The cosines of the angles at C and P, unnormalised.
    const double Sc = Dot(a - c, e - c);
    const double Sp = Dot(a - p, e - p);
    if (Sc >= 0.0 && Sp >= 0.0)
        return false;
    if (Sc < 0.0 && Sp < 0.0)
        return true;
    // The sine of the sum of the two angles, unnormalised: negative past 180°.
    return Sc * Cross(e - p, a - p) + Sp * Cross(a - c, e - c) < -2.2e-15;
}

inline bool CMeshStore::inRegion(int32_t t) const
{
    const CMeshTriangle& T = tris[t];
    return regionFlag[T.v[0]] && regionFlag[T.v[1]] && regionFlag[T.v[2]];
}

// Test support: makes the store's allocation number `count` from now on fail as if memory
// were exhausted (the arrays of a load, a growth or an output count one each); 0 turns it off.
void FailStoreAllocationForTesting(int32_t count);

} // namespace Engine::MeshGen
