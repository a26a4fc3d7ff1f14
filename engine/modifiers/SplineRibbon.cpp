/*
 * Turns a path position into a point and a sideways offset for ribbon modifiers. Callers fetch the
 * path through GetRibbonPath first, since normalised lookups need a length table that covers every
 * segment.
 */
#include "engine/modifiers/SplineRibbon.h"

#include <algorithm>
#include <cmath>

#include "engine/place/PlaceObject.h"

namespace PlaceSDK {

using Engine::Geometry::CBezierPath;
using Engine::Geometry::CVector3;

CBezierPath* GetRibbonPath(CPlaceMeshObject& mesh)
{
    CBezierPath* path = mesh.GetMask();
    if (!path || path->Nodes().size() < 2)
        return nullptr;
    // Only a table that is too short is noticed here. Nodes moved without a change in their number
    // need RebuildRibbonLengthTable.
    if (path->LengthTable().size() < size_t(path->SegmentCount()) * CBezierPath::kSamplesPerSegment)
        path->BuildLengthTable();
    return path;
}

void RebuildRibbonLengthTable(CPlaceMeshObject& mesh)
{
    if (CBezierPath* path = mesh.GetMask())
        path->BuildLengthTable();
}

void RibbonPathPosition(const CBezierPath& path, float p, bool normalized, int& segment, float& t)
{
    // The parameter lookup takes only 0..1; a position that is not a number is the start.
    if (path.IsClosed())
        p = WrapPathUnit(p);
    // Wrapping has to come first: on a closed path 1.25 becomes 0.25, where clamping alone would
    // give 1.
    p = p >= 0.0f ? std::min(p, 1.0f) : 0.0f;
    if (normalized)
        path.ParamFromLength(p, segment, t);
    else
        path.SegmentFromParam(p, segment, t);
}

float RibbonAspect(const CPlaceMeshObject& mesh)
{
    const CPlaceTransform& transform = mesh.Transform();
    const float width = transform.size.x * transform.scale.x;
    const float height = transform.size.y * transform.scale.y;
    if (std::fabs(width) < 0.00001f || std::fabs(height) < 0.00001f)
        return 1.0f;
    return width / height;
}

CRibbonCrossSection RibbonCrossSection(const CBezierPath& path, float p, bool normalized, float width, float aspect)
{
    int segment = 0;
    float t = 0.0f;
    RibbonPathPosition(path, p, normalized, segment, t);
    CVector3 tangent = path.EvaluateTangent(segment, t);
    tangent.Normalize();
    CRibbonCrossSection section;
    section.point = path.EvaluateSegment(segment, t);
    // With aspect 2, as on a 200 x 100 object, and width 0.02, a horizontal tangent gives a y
    // offset of 0.04 and a vertical one an x offset of -0.02: 4 units either way.
    section.offset = CVector3{-tangent.y * width, tangent.x * aspect * width, tangent.z * width};
    return section;
}

float WrapPathUnit(float p)
{
    // fmod keeps the sign, so -0.25 stays -0.25 and becomes 0.75 below. Exactly 1 becomes 0, the
    // same point on a closed path.
    p = std::fmod(p, 1.0f);
    return p < 0.0f ? p + 1.0f : p;
}

} // namespace PlaceSDK
