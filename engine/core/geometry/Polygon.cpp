/*
 * Answers questions about a polygon's outline and about pairs of segments: containment, overlap
 * with a rectangle, clipping, turning direction, convexity and crossings. Contains, IntersectsRect
 * and ClipSegment join the last point to the first, while IsClockwise and IsConvex step through
 * triples of neighbouring points. IntersectsRect builds on Contains and SegmentsIntersect. Nothing
 * is cached, so points may change between calls, and z matters only to IsConvex, which uses full
 * 3D normals.
 */
#include "engine/core/geometry/Polygon.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace Geometry {

// An edge counts only if its ends fall on different sides of the horizontal through y. A point
// exactly at y belongs to the <= side, so a corner shared by two edges is not counted twice and
// horizontal edges drop out.
bool CPolygon::Contains(float x, float y) const
{
    if (m_points.empty())
        return false;
    const CVector3* p = &m_points.back();
    bool fP = p->y <= y;
    bool inside = false;
    for (const CVector3& q : m_points)
    {
        const bool fQ = q.y <= y;
        if (fP != fQ)
        {
            // Finds the side of the edge without dividing. For the square (0,0) (4,0) (4,4) (0,4)
            // and the point (1,2), the edge at x = 0 gives 0 >= -4 with fQ true and toggles; the
            // edge at x = 4 gives 0 >= -12 with fQ false and does not, so the point is inside.
            const bool c = (q.y - y) * (p->x - q.x) >= (q.x - x) * (p->y - q.y);
            if (c == fQ)
                inside = !inside;
        }
        p = &q;
        fP = fQ;
    }
    return inside;
}

bool CPolygon::IntersectsRect(const CRectF& rect) const
{
    const CVector2 corners[4] = {
        {rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
    for (const CVector2& c : corners)
    {
        if (Contains(c.x, c.y))
            return true;
    }
    const size_t n = m_points.size();
    for (int e = 0; e < 4; ++e)
    {
        const CVector2& a = corners[e];
        const CVector2& b = corners[(e + 1) % 4];
        const CSegment rectEdge{a.x, a.y, b.x, b.y};
        for (size_t i = 0; i < n; ++i)
        {
            const CVector3& p = m_points[i];
            const CVector3& q = m_points[(i + 1) % n];
            if (SegmentsIntersect(rectEdge, CSegment{p.x, p.y, q.x, q.y}))
                return true;
        }
    }
    // With no points the edge loop never reaches % n, but front() on an empty deque would be
    // undefined.
    if (n == 0)
        return false;
    // No corner inside and no edges crossing still leaves a polygon lying wholly within the
    // rectangle; one of its points then decides for all. This needs left <= right and top <=
    // bottom.
    const CVector3& first = m_points.front();
    return rect.left <= first.x && first.x <= rect.right && rect.top <= first.y && first.y <= rect.bottom;
}

// Narrows the parameter range tE..tL edge by edge. Inside means num >= 0, so the points must run
// in the direction for which IsClockwise returns false. For the square 0..4, clipping (-2,2)-(2,2)
// enters at t = -8 / -16 = 0.5 and gives (0,2)-(2,2).
bool CPolygon::ClipSegment(const CSegment& s, CSegment& result) const
{
    if (s.x1 == s.x2 && s.y1 == s.y2)
    {
        result = s;
        return Contains(s.x1, s.y1);
    }
    const float dx = s.x2 - s.x1;
    const float dy = s.y2 - s.y1;
    float tE = 0.0f;
    float tL = 1.0f;
    const size_t n = m_points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const CVector3& p = m_points[i];
        const CVector3& q = m_points[(i + 1) % n];
        const float ex = q.x - p.x;
        const float ey = q.y - p.y;
        const float den = dx * ey - ex * dy;
        const float num = ex * (s.y1 - p.y) - ey * (s.x1 - p.x);
        // Also catches a repeated point, whose edge has no length: num is then 0 and the edge is
        // skipped without a division.
        if (std::fabs(den) < 0.001f)
        {
            // Parallel to this edge: wholly outside when the start is outside.
            if (num < 0.0f)
                return false;
            continue;
        }
        const float t = num / den;
        if (den < 0.0f)
        {
            // Entering.
            if (t > tE)
            {
                if (t > tL)
                    return false;
                tE = t;
            }
        }
        else if (t < tL)
        {
            // Leaving.
            if (t < tE)
                return false;
            tL = t;
        }
    }
    result = {s.x1 + tE * dx, s.y1 + tE * dy, s.x1 + tL * dx, s.y1 + tL * dy};
    return true;
}

// The first triple that is not in line decides. (0,0) (4,0) (4,4) gives a cross of -16 and so
// false; outlines without such a triple count as clockwise.
bool CPolygon::IsClockwise() const
{
    const size_t n = m_points.size();
    if (n < 3)
        return true;
    for (size_t k = 0; k + 2 < n; ++k)
    {
        const CVector3& p0 = m_points[k];
        const CVector3& p1 = m_points[k + 1];
        const CVector3& p2 = m_points[k + 2];
        const float e1x = p1.x - p0.x, e1y = p1.y - p0.y;
        const float e2x = p2.x - p0.x, e2y = p2.y - p0.y;
        const float cross = e1y * e2x - e1x * e2y;
        if (cross > 0.0f)
            return true;
        if (cross < 0.0f)
            return false;
    }
    return true;
}

bool CPolygon::IsConvex() const
{
    const size_t n = m_points.size();
    if (n < 4)
        return true;
    CVector3 c = Cross(m_points[1] - m_points[0], m_points[2] - m_points[0]);
    for (size_t k = 1; k + 2 < n; ++k)
    {
        const CVector3 c2 = Cross(m_points[k + 1] - m_points[k], m_points[k + 2] - m_points[k]);
        if (Dot(c2, c) < 0.0f)
            return false;
        // A reference normal of zero, from points in line, would accept any turn, so it is
        // replaced until a real one is found.
        if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f)
            c = c2;
    }
    return true;
}

bool SegmentsIntersect(const CSegment& A, const CSegment& B)
{
    const float aMinX = std::min(A.x1, A.x2), aMaxX = std::max(A.x1, A.x2);
    const float aMinY = std::min(A.y1, A.y2), aMaxY = std::max(A.y1, A.y2);
    const float bMinX = std::min(B.x1, B.x2), bMaxX = std::max(B.x1, B.x2);
    const float bMinY = std::min(B.y1, B.y2), bMaxY = std::max(B.y1, B.y2);
    if (bMaxX < aMinX || bMinX > aMaxX || bMaxY < aMinY || bMinY > aMaxY)
        return false;

    const float ax = A.x2 - A.x1, ay = A.y2 - A.y1;
    const float bx = B.x2 - B.x1, by = B.y2 - B.y1;
    const float cx = A.x1 - B.x1, cy = A.y1 - B.y1;
    const float den = by * ax - bx * ay;
    if (den == 0.0f)
        return false;
    const float alpha = bx * cy - by * cx;
    const float beta = ax * cy - ay * cx;
    // Compares against den instead of dividing by it, which needs the bounds swapped for a
    // negative den. (0,0)-(4,4) against (0,4)-(4,0) has den -32 with alpha and beta -16, so they
    // meet.
    if (den > 0.0f)
        return 0.0f <= beta && beta <= den && 0.0f <= alpha && alpha <= den;
    return den <= beta && beta <= 0.0f && den <= alpha && alpha <= 0.0f;
}

bool IntersectSegments(const CSegment& A, const CSegment& B, CVector2& point)
{
    const float ax = A.x2 - A.x1, ay = A.y2 - A.y1;
    const float bx = B.x2 - B.x1, by = B.y2 - B.y1;
    const float wx = B.x1 - A.x1, wy = B.y1 - A.y1;
    const float den = ay * bx - ax * by;
    if (den == 0.0f)
        return false;
    const float ta = (bx * wy - by * wx) / den;
    // Written as a negation so that a NaN is refused as well; the point stays untouched on every
    // false return.
    if (!(0.0f <= ta && ta <= 1.0f))
        return false;
    const float tb = (ax * wy - ay * wx) / den;
    if (!(0.0f <= tb && tb <= 1.0f))
        return false;
    point = {B.x1 + tb * bx, B.y1 + tb * by};
    return true;
}

int NearestPointToLine(const CSegment& line, const std::vector<CVector2>& points)
{
    if (points.empty())
        return -1;
    if (points.size() == 1)
        return 0;
    int best = -1;
    float bestValue = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CVector2& p = points[i];
        // This is the distance multiplied by the segment's length. The factor is the same for all
        // points, so the order holds without a square root or division.
        const float value = std::fabs(p.y * (line.x2 - line.x1) + p.x * (line.y1 - line.y2) + line.x1 * line.y2 -
                                      line.x2 * line.y1);
        if (best < 0 || value < bestValue)
        {
            best = static_cast<int>(i);
            bestValue = value;
        }
    }
    return best;
}

} // namespace Geometry
} // namespace Engine
