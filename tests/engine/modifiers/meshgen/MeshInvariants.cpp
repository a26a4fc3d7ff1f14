/*
 * Judges a store in two layers. CheckStructure looks at the numbering and links alone;
 * CheckInvariants runs it first, then compares areas, boundary and corners with a CMeshReference
 * that CaptureReference took from the same store earlier. CInvariantWatch ties them together: it
 * takes the reference when constructed, registers itself as the store's edit observer and repeats
 * the check on each notification, keeping the first failure's text. The reference has to be taken
 * before any edit, because it defines what counts as unchanged.
 */
#include "MeshInvariants.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace MeshGenTest {

using Engine::MeshGen::CMeshTriangle;
using Engine::MeshGen::Cross;
using Engine::MeshGen::Dot;
using Engine::MeshGen::NextSlot;
using Engine::MeshGen::PrevSlot;

namespace {

// Twice the triangle's area, positive when its vertices run counter-clockwise: (0, 0), (1, 0), (0,
// 1) gives 1, and the reverse order gives -1.
double SignedArea2(const CMeshStore& s, const CMeshTriangle& T)
{
    const CMeshPoint& a = s.coords[T.v[0]];
    return Cross(s.coords[T.v[1]] - a, s.coords[T.v[2]] - a);
}

double Length(const CMeshPoint& a, const CMeshPoint& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Exact comparison on purpose: corners have to keep their coordinates to the last bit, so no
// tolerance applies.
bool SamePoint(const CMeshPoint& a, const CMeshPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Orders points by x, then y. Sorting two corner lists this way makes them comparable whatever
// order the vertices are numbered in.
bool Before(const CMeshPoint& a, const CMeshPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Whether p lies on segment ab, within tol.
bool OnStretch(const CMeshPoint& p, const CMeshReference::Stretch& s, double tol)
{
    const CMeshPoint ab = s.b - s.a;
    const CMeshPoint ap = p - s.a;
    // L is the squared length. A stretch of length zero has no direction to project on, so the
    // distance to its one point decides.
    const double L = Dot(ab, ab);
    if (L == 0.0)
        return Length(p, s.a) <= tol;
    // t is the place of p along the stretch, 0 at a and 1 at b. Dividing tol by the length turns a
    // distance into such a fraction: with length 10 and tol 0.01, t may run from -0.001 to 1.001.
    const double t = Dot(ab, ap) / L;
    if (t < -tol / std::sqrt(L) || t > 1.0 + tol / std::sqrt(L))
        return false;
    // The cross product divided by the length is the distance of p from the line through a and b.
    return std::fabs(Cross(ab, ap)) / std::sqrt(L) <= tol;
}

// The vertices of each boundary curve in order, found from the boundary edges themselves.
std::vector<std::vector<int32_t>> BoundaryCurves(const CMeshStore& s)
{
    // next[v] is the boundary vertex after v. Slot k's edge lies opposite vertex k and runs from
    // the vertex in the next slot to the one in the previous slot, so following it keeps the
    // region on the left. One entry per vertex is enough as long as a vertex starts at most one
    // boundary edge.
    std::vector<int32_t> next(s.nv, -1);
    for (int32_t t = 0; t < s.nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (s.tris[t].n[k] == -1)
                next[s.tris[t].v[NextSlot(k)]] = s.tris[t].v[PrevSlot(k)];
        }
    }
    std::vector<std::vector<int32_t>> curves;
    std::vector<bool> seen(s.nv, false);
    for (int32_t v = 0; v < s.nv; ++v)
    {
        // Interior vertices start no boundary edge, and vertices of a curve already walked are
        // marked, so each curve is collected once, beginning at its lowest vertex number.
        if (next[v] == -1 || seen[v])
            continue;
        std::vector<int32_t> curve;
        for (int32_t u = v; !seen[u] && u != -1; u = next[u])
        {
            seen[u] = true;
            curve.push_back(u);
        }
        curves.push_back(curve);
    }
    return curves;
}

} // namespace

CMeshReference CaptureReference(const CMeshStore& s)
{
    CMeshReference r;
    r.nc = s.nc;
    // The tiny lower bound keeps the scale above zero even if all the points coincide.
    r.scale = std::max({s.xmax - s.xmin, s.ymax - s.ymin, 1e-300});
    for (int32_t i = 0; i < s.ncorner; ++i)
        r.corners.push_back(s.coords[s.cornerList[i]]);
    // Sorted here and again in CheckInvariants, so that the comparison does not depend on the
    // order of cornerList.
    std::sort(r.corners.begin(), r.corners.end(), Before);
    for (int32_t t = 0; t < s.nt; ++t)
    {
        const double a = SignedArea2(s, s.tris[t]);
        r.area += a / 2.0;
        // Remembers that the input itself held a triangle without positive area, so that later
        // checks accept flat ones.
        if (a <= 0.0)
            r.flatTriangles = true;
    }
    for (const std::vector<int32_t>& curve : BoundaryCurves(s))
    {
        // Straight stretches run from corner to corner; a curve without corners keeps its edges.
        std::vector<size_t> cornerPlaces;
        for (size_t i = 0; i < curve.size(); ++i)
        {
            if (s.cornerFlag[curve[i]])
                cornerPlaces.push_back(i);
            // The modulo closes the curve: the last vertex is joined to the first.
            r.boundaryLength += Length(s.coords[curve[i]], s.coords[curve[(i + 1) % curve.size()]]);
        }
        if (cornerPlaces.empty())
        {
            for (size_t i = 0; i < curve.size(); ++i)
                r.stretches.push_back({s.coords[curve[i]], s.coords[curve[(i + 1) % curve.size()]]});
            continue;
        }
        for (size_t c = 0; c < cornerPlaces.size(); ++c)
        {
            // The corner after the last one is the first again. A square with an extra vertex in
            // the middle of one side has five boundary edges but four corners, hence four
            // stretches, and splitting a side further still leaves every piece on one of them.
            const size_t next = cornerPlaces[(c + 1) % cornerPlaces.size()];
            r.stretches.push_back({s.coords[curve[cornerPlaces[c]]], s.coords[curve[next]]});
        }
    }
    return r;
}

testing::AssertionResult CheckStructure(const CMeshStore& s)
{
    std::ostringstream fault;
    auto fail = [&]() { return testing::AssertionFailure() << fault.str(); };

    // Comes first because the loops below index by these counts. The factors 2 and 3 follow from
    // the count formulas near the end: nt stays below 2 * nv and ne below 3 * nv.
    if (s.nv < 0 || s.nv > s.nmax || s.nt < 0 || s.nt > 2 * s.nmax || s.ne < 0 || s.ne > 3 * s.nmax)
    {
        fault << "counts outside capacity: nv " << s.nv << " nt " << s.nt << " ne " << s.ne << " nmax " << s.nmax;
        return fail();
    }
    std::vector<int> edgeUses(s.ne, 0);
    std::vector<int32_t> edgeHigh(s.ne, -1);
    std::vector<bool> used(s.nv, false);
    int32_t boundaryEdges = 0;
    for (int32_t t = 0; t < s.nt; ++t)
    {
        const CMeshTriangle& T = s.tris[t];
        for (int k = 0; k < 3; ++k)
        {
            // A neighbour of -1 marks a boundary edge, so it is the one negative value allowed. A
            // triangle may not be its own neighbour.
            if (T.v[k] < 0 || T.v[k] >= s.nv || T.n[k] < -1 || T.n[k] >= s.nt || T.n[k] == t || T.e[k] < 0 ||
                T.e[k] >= s.ne)
            {
                fault << "triangle " << t << " slot " << k << " out of range: v " << T.v[k] << " n " << T.n[k]
                      << " e " << T.e[k];
                return fail();
            }
            used[T.v[k]] = true;
        }
        if (T.v[0] == T.v[1] || T.v[1] == T.v[2] || T.v[2] == T.v[0])
        {
            fault << "triangle " << t << " repeats a vertex";
            return fail();
        }
        for (int k = 0; k < 3; ++k)
        {
            const int32_t e = T.e[k];
            ++edgeUses[e];
            // The highest triangle holding each edge, which edgeTri is compared with once all
            // triangles have been seen.
            edgeHigh[e] = std::max(edgeHigh[e], t);
            const int32_t N = T.n[k];
            if (N == -1)
            {
                ++boundaryEdges;
                continue;
            }
            // When N is above t, its fields have not been through the range check yet. They are
            // compared here but not used as indices.
            const CMeshTriangle& U = s.tris[N];
            int j = -1;
            for (int l = 0; l < 3; ++l)
            {
                if (U.n[l] == t)
                    j = l;
            }
            if (j < 0)
            {
                fault << "triangle " << t << " names " << N << " across slot " << k << ", which does not name it back";
                return fail();
            }
            // Two counter-clockwise triangles run along their shared edge in opposite directions.
            // For (0, 1, 2) and (1, 0, 3) the edge is in slot 2 of both: the first goes from 0 to
            // 1, the second from 1 to 0.
            if (U.e[j] != e || U.v[NextSlot(j)] != T.v[PrevSlot(k)] || U.v[PrevSlot(j)] != T.v[NextSlot(k)])
            {
                fault << "triangles " << t << " and " << N << " disagree about their shared edge " << e;
                return fail();
            }
        }
    }
    for (int32_t e = 0; e < s.ne; ++e)
    {
        // One slot means a boundary edge, two an interior one. None would be a gap in the
        // numbering, and three or more a number given to several edges.
        if (edgeUses[e] != 1 && edgeUses[e] != 2)
        {
            fault << "edge " << e << " is held by " << edgeUses[e] << " slots";
            return fail();
        }
        if (s.edgeTri[e] != edgeHigh[e])
        {
            fault << "edgeTri[" << e << "] is " << s.edgeTri[e] << ", the higher triangle is " << edgeHigh[e];
            return fail();
        }
    }
    for (int32_t v = 0; v < s.nv; ++v)
    {
        if (!used[v])
        {
            fault << "vertex " << v << " is in no triangle";
            return fail();
        }
        const int32_t T = s.vertTri[v];
        // A triangle number out of range becomes -1 as well, so one test covers both a bad number
        // and a triangle without the vertex.
        const int p = T >= 0 && T < s.nt ? s.slotOfVertex(T, v) : -1;
        if (p < 0)
        {
            fault << "vertTri[" << v << "] = " << T << " does not hold the vertex";
            return fail();
        }
        // Walking clockwise from vertTri must meet no boundary edge before coming back: a
        // boundary vertex keeps its outgoing boundary edge in vertTri itself.
        int32_t U = T;
        int q = p;
        bool boundary = false;
        // The limit on the steps ends the walk even if the links form a ring that does not come
        // back to T.
        for (int steps = 0; steps <= s.nt; ++steps)
        {
            // The edge opposite the previous slot is the one leaving v, and crossing it leads to
            // the next triangle clockwise.
            const int32_t N = s.tris[U].n[PrevSlot(q)];
            if (N == -1)
            {
                boundary = true;
                break;
            }
            U = N;
            q = s.slotOfVertex(U, v);
            if (U == T)
                break;
        }
        // Stopping in T itself is right for a boundary vertex: T then holds the outgoing boundary
        // edge. Stopping in a later triangle means that vertTri should have named that one.
        if (boundary && U != T)
        {
            fault << "vertTri[" << v << "] = " << T << " is not the triangle of its outgoing boundary edge (" << U
                  << ")";
            return fail();
        }
    }
    if (boundaryEdges != s.nb)
    {
        fault << "nb is " << s.nb << " but " << boundaryEdges << " edges lie on the boundary";
        return fail();
    }
    // Euler's formula for a connected region with nc boundary curves, nv - ne + nt = 2 - nc,
    // combined with 3 * nt = 2 * ne - nb. A square with its centre has nv = 5, nb = 4, nc = 1, so
    // ne = 3 * 4 - 4 = 8 and nt = 2 * 4 - 4 = 4. Each curve also needs at least three edges.
    if (!(s.nb >= 3 * s.nc && s.ne == 3 * (s.nv + s.nc - 2) - s.nb && s.nt == 2 * (s.nv + s.nc - 2) - s.nb))
    {
        fault << "counts of a region broken: nv " << s.nv << " nb " << s.nb << " nc " << s.nc << " nt " << s.nt
              << " ne " << s.ne;
        return fail();
    }
    for (int32_t c = 0; c < s.nc; ++c)
    {
        const int32_t v = s.curveStart[c];
        const int32_t T = v >= 0 && v < s.nv ? s.vertTri[v] : -1;
        // One look is enough, because the loop above has established that the vertTri of a
        // boundary vertex holds its outgoing boundary edge.
        if (T < 0 || s.tris[T].n[PrevSlot(s.slotOfVertex(T, v))] != -1)
        {
            fault << "curveStart[" << c << "] = " << v << " is no boundary vertex";
            return fail();
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult CheckInvariants(const CMeshStore& s, const CMeshReference& r, bool inStep)
{
    // The geometry below uses vertex and neighbour numbers as indices without testing them, so a
    // broken structure has to end the check here.
    testing::AssertionResult structure = CheckStructure(s);
    if (!structure)
        return structure;
    std::ostringstream fault;
    auto fail = [&]() { return testing::AssertionFailure() << fault.str(); };

    double area = 0.0;
    for (int32_t t = 0; t < s.nt; ++t)
    {
        const double a = SignedArea2(s, s.tris[t]);
        double floor = 0.0;
        if (inStep)
        {
            const CMeshTriangle& T = s.tris[t];
            double longest = 0.0;
            for (int k = 0; k < 3; ++k)
            {
                const CMeshPoint d = s.coords[T.v[NextSlot(k)]] - s.coords[T.v[k]];
                longest = std::max(longest, Dot(d, d));
            }
            // With a longest edge of 10 the squared length is 100, and a doubled area down to
            // -1e-10 passes.
            floor = -1e-12 * longest;
        }
        // Outside a step the floor is 0, so a negative area fails in any case, and a zero area
        // fails unless the reference saw flat triangles.
        if (a < floor || (a == 0.0 && !r.flatTriangles && !inStep))
        {
            fault << "triangle " << t << " is not counter-clockwise (doubled area " << a << ")";
            return fail();
        }
        area += a / 2.0;
    }
    // The tolerance grows with the square of the scale, as areas do. For a 10 x 10 square it is
    // 1e-7 + 1e-7 = 2e-7.
    if (std::fabs(area - r.area) > 1e-9 * r.scale * r.scale + 1e-9 * std::fabs(r.area))
    {
        fault << "the region's area changed from " << r.area << " to " << area;
        return fail();
    }

    const double tol = 1e-6 * r.scale;
    double length = 0.0;
    for (int32_t t = 0; t < s.nt; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            if (s.tris[t].n[k] != -1)
                continue;
            const CMeshPoint& a = s.coords[s.tris[t].v[NextSlot(k)]];
            const CMeshPoint& b = s.coords[s.tris[t].v[PrevSlot(k)]];
            length += Length(a, b);
            bool onOutline = false;
            for (const CMeshReference::Stretch& stretch : r.stretches)
            {
                // Both ends have to lie on the same stretch. If each could lie on a different one,
                // an edge cutting across a corner would pass.
                if (OnStretch(a, stretch, tol) && OnStretch(b, stretch, tol))
                {
                    onOutline = true;
                    break;
                }
            }
            if (!onOutline)
            {
                fault << "boundary edge " << s.tris[t].e[k] << " (" << a.x << ", " << a.y << ") - (" << b.x << ", "
                      << b.y << ") left the outline";
                return fail();
            }
        }
    }
    // Catches what the test of single edges cannot: a boundary that stays on the outline but
    // covers a part twice or leaves one out.
    if (std::fabs(length - r.boundaryLength) > 1e-9 * r.boundaryLength + tol)
    {
        fault << "the boundary's length changed from " << r.boundaryLength << " to " << length;
        return fail();
    }
    if (s.nc != r.nc)
    {
        fault << "nc changed from " << r.nc << " to " << s.nc;
        return fail();
    }

    std::vector<CMeshPoint> corners;
    int32_t flagged = 0;
    // Flags are counted over all vertices, so a flagged vertex that cornerList lacks shows up as a
    // difference from ncorner.
    for (int32_t v = 0; v < s.nv; ++v)
        flagged += s.cornerFlag[v] ? 1 : 0;
    for (int32_t i = 0; i < s.ncorner; ++i)
    {
        const int32_t v = s.cornerList[i];
        if (v < 0 || v >= s.nv || !s.cornerFlag[v])
        {
            fault << "cornerList[" << i << "] = " << v << " is no flagged corner";
            return fail();
        }
        corners.push_back(s.coords[v]);
    }
    std::sort(corners.begin(), corners.end(), Before);
    // The sizes are compared before std::equal, which reads as many elements from the reference as
    // the first list has.
    if (flagged != s.ncorner || corners.size() != r.corners.size() ||
        !std::equal(corners.begin(), corners.end(), r.corners.begin(), SamePoint))
    {
        fault << "the corners moved or changed (" << flagged << " flagged, " << s.ncorner << " listed, "
              << r.corners.size() << " at load)";
        return fail();
    }
    return testing::AssertionSuccess();
}

// The reference and first check come before the observer is set, so the loaded state is judged by
// the stricter rules between steps. The store keeps a pointer to this object, hence the deleted
// copy operations.
CInvariantWatch::CInvariantWatch(CMeshStore& store) : m_store(store), m_reference(CaptureReference(store))
{
    testing::AssertionResult initial = CheckInvariants(store, m_reference);
    if (!initial)
        m_failure = std::string("after loading: ") + initial.message();
    store.SetEditObserver(&CInvariantWatch::Observe, this);
}

// Without this the store would go on calling Observe with a pointer to a destroyed watch. The
// store has to outlive the watch.
CInvariantWatch::~CInvariantWatch()
{
    m_store.SetEditObserver(nullptr, nullptr);
}

void CInvariantWatch::Observe(CMeshStore& store, const char* operation, void* context)
{
    CInvariantWatch& watch = *static_cast<CInvariantWatch*>(context);
    ++watch.m_operations;
    // entry.first is a std::string, so the names are compared by their text and not by the pointer
    // passed in.
    auto named = std::find_if(watch.m_byName.begin(), watch.m_byName.end(),
                              [operation](const auto& entry) { return entry.first == operation; });
    if (named == watch.m_byName.end())
        watch.m_byName.emplace_back(operation, 1);
    else
        ++named->second;
    // The counts above go on after a failure, but the check does not: later faults may be mere
    // results of the first one, whose text has to stay.
    if (!watch.m_failure.empty())
        return;
    testing::AssertionResult result = CheckInvariants(store, watch.m_reference, true);
    if (!result)
    {
        std::ostringstream text;
        text << "after operation " << watch.m_operations << " (" << operation << "): " << result.message();
        watch.m_failure = text.str();
    }
}

// A name that was not seen gives 0, so a test can also assert that an operation did not happen.
int CInvariantWatch::Operations(const std::string& name) const
{
    for (const auto& entry : m_byName)
    {
        if (entry.first == name)
            return entry.second;
    }
    return 0;
}

testing::AssertionResult CInvariantWatch::Result() const
{
    if (m_failure.empty())
        return testing::AssertionSuccess() << m_operations << " operations checked";
    return testing::AssertionFailure() << m_failure;
}

} // namespace MeshGenTest
