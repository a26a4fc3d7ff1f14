#pragma once
// Polygons in x and y (z is carried along) and the segment tests used by walk
// areas, rooms, click areas, emitter shapes, the path finder and unit movement.
#include <deque>
#include <vector>

#include "engine/core/geometry/Geometry.h"

namespace Engine {
namespace Geometry {

// A segment from (x1, y1) to (x2, y2).
struct CSegment
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// An implicitly closed outline: the last point connects to the first.
class CPolygon
{
public:
    // Points can be added at both ends.
    using PointList = std::deque<CVector3>;

    CPolygon() = default;
    explicit CPolygon(PointList points) : m_points(std::move(points)) {}

    PointList& Points() { return m_points; }
    const PointList& Points() const { return m_points; }

    // Crossing count with a ray towards negative x; an empty polygon contains nothing.
    bool Contains(float x, float y) const;
    bool IntersectsRect(const CRectF& rect) const;
    // The part of the segment inside a convex polygon; false when nothing is inside.
    bool ClipSegment(const CSegment& segment, CSegment& result) const;
    bool IsClockwise() const;
    bool IsConvex() const;

private:
    PointList m_points;
};

// Endpoints included; parallel segments never intersect.
bool SegmentsIntersect(const CSegment& a, const CSegment& b);
// The crossing point of two segments; false when parallel or when it lies outside either.
bool IntersectSegments(const CSegment& a, const CSegment& b, CVector2& point);
// Index of the first point nearest to the infinite line through the segment; -1 for none.
int NearestPointToLine(const CSegment& line, const std::vector<CVector2>& points);

} // namespace Geometry
} // namespace Engine
