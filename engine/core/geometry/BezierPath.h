#pragma once
// Chains of cubic Bezier segments in 3-D, open or closed, with a table of cumulative
// arc lengths (16 samples per segment, normalised to 0..1) for moving along a path
// at an even speed.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Polygon.h"

namespace Engine {
namespace Geometry {

// Handles are absolute positions, not offsets from the point.
struct CBezierNode
{
    CVector3 point;
    CVector3 inHandle;
    CVector3 outHandle;
    // Carried with the node for the editor's handle modes; not used here.
    int32_t inMode = 0;
    int32_t outMode = 0;
};

CVector3 CubicBezier(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, float t);
CVector3 CubicBezierDerivative(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, float t);

class CBezierPath
{
public:
    static constexpr int kSamplesPerSegment = 16;
    // Flatten never splits one segment into more pieces than this.
    static constexpr int kMaxFlattenPieces = 256;

    std::vector<CBezierNode>& Nodes() { return m_nodes; }
    const std::vector<CBezierNode>& Nodes() const { return m_nodes; }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }
    // Total arc length measured by the last BuildLengthTable.
    float GetLength() const { return m_length; }
    const std::vector<float>& LengthTable() const { return m_lengthTable; }

    // The node count when closed, one less when open.
    int SegmentCount() const;

    CVector3 EvaluateSegment(int segment, float t) const;
    CVector3 EvaluateTangent(int segment, float t) const;
    // Splits u in 0..1 over the segments; u = 1 gives the last segment at t = 1.
    void SegmentFromParam(float u, int& segment, float& t) const;

    void BuildLengthTable();
    void LengthAtParam(int segment, float t, float& length) const;
    void ParamFromLength(float length, int& segment, float& t) const;
    CVector3 PointAtLength(float length) const;

    // segment is -1 for a path without segments.
    void FindNearest(const CVector3& point, int& segment, float& t) const;
    // A polyline within the tolerance of the curve, appended to the output.
    void Flatten(CPolygon::PointList& output, float tolerance) const;
    // Applies the matrix to every point and both handles.
    void Transform(const CMatrix34& matrix);

private:
    const CBezierNode& NodeAfter(int segment) const;
    float NearestParamOnSegment(int segment, const CVector3& point, float& distanceSquared) const;

    std::vector<CBezierNode> m_nodes;
    float m_length = 0.0f;
    std::vector<float> m_lengthTable;
    bool m_closed = false;
};

// The 2-D transform that carries the first, middle and last node onto the three
// targets (a similarity for two nodes; the identity for fewer).
CMatrix23 FitPathTransform(const std::vector<CBezierNode>& nodes, const CVector2& first, const CVector2& middle,
                           const CVector2& last);

} // namespace Geometry
} // namespace Engine
