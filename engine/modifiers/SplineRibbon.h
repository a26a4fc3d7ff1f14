#pragma once
// What the spline ray and spline highlight modifiers share: the mesh object's spline (its
// mask, in the object's unit space) as a path they can walk, positions along it in path units,
// the aspect that keeps a ribbon's width on screen, and the two side points of the ribbon.
#include "engine/core/geometry/BezierPath.h"
#include "engine/modifiers/MeshModifier.h"

namespace PlaceSDK {

// The mesh object's spline when it has at least 2 nodes (else null). A length table that does
// not cover the nodes (the nodes changed without a spline-change notice) is rebuilt first, so
// that no lookup reads past it.
Engine::Geometry::CBezierPath* GetRibbonPath(CPlaceMeshObject& mesh);

// Rebuilds the length table of the mesh object's spline when it has one.
void RebuildRibbonLengthTable(CPlaceMeshObject& mesh);

// Segment and local parameter of the position p in 0..1: a fraction of the arc length when
// normalized, else of the parameter range. A closed path wraps p, an open one clamps it; a p
// that is not a number is 0.
void RibbonPathPosition(const Engine::Geometry::CBezierPath& path, float p, bool normalized, int& segment,
                        float& t);

// (size x x scale x) / (size y x scale y) of the mesh object's transform. A scaled size below
// 0.00001 in either direction gives 1, as the unit matrix takes such a size as 1.
float RibbonAspect(const CPlaceMeshObject& mesh);

// The point at p and the ribbon's half-width offset there: width x (-tangent y, tangent x x
// aspect, tangent z) with the tangent normalised (a zero tangent stays zero).
struct CRibbonCrossSection
{
    Engine::Geometry::CVector3 point;
    Engine::Geometry::CVector3 offset;

    Engine::Geometry::CVector3 Minus() const { return point - offset; }
    Engine::Geometry::CVector3 Plus() const { return point + offset; }
};
CRibbonCrossSection RibbonCrossSection(const Engine::Geometry::CBezierPath& path, float p, bool normalized,
                                       float width, float aspect);

// p wrapped into 0..1 (fmod, plus 1 when negative), the rule of closed paths.
float WrapPathUnit(float p);

} // namespace PlaceSDK
