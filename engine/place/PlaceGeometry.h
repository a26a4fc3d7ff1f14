#pragma once
// The matrices of place objects and the two camera computations of the model.
//
// Local matrix L = T(position) x R(axis, angle) x Q x S(scale x, y, z') x Q^T, with Q the
// scale orientation and z' the scale's z, or 1 when it is exactly 0. Parent matrix P = P(parent)
// x L(parent) through transform parents only (groups do not contribute); world W = P x L;
// unit matrix U = S(size') x T(-pivot) with size components below 0.00001 in magnitude taken
// as 1; masks, splines and emission points are mapped with W x U.
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/place/PlaceObject.h"

namespace PlaceSDK {

// 1 / (tan(pi / 8) x 100): with it and a field of view of pi / 4, a camera with flags A and B
// sees exactly its target size.
float DefaultProjectionScale();

Engine::Geometry::CMatrix34 GetLocalMatrix(const CPlaceObject& object);
Engine::Geometry::CMatrix34 GetParentMatrix(const CPlaceObject& object);
Engine::Geometry::CMatrix34 GetWorldMatrix(const CPlaceObject& object);
Engine::Geometry::CMatrix34 GetUnitMatrix(const CPlaceObject& object);
Engine::Geometry::CMatrix34 GetUnitToWorldMatrix(const CPlaceObject& object);

// The extent a camera sees on a target of width by height; sizeObject, when given, fixes the
// aspect by its scaled size.
Engine::Geometry::CVector2 GetCameraViewExtent(const CPlaceCameraObject& camera, float width, float height,
                                               const CPlaceObject* sizeObject = nullptr);

// The cameras seen from a camera, directly or through other cameras' layers, in the order of
// the file walk; the camera itself is included.
std::vector<CPlaceCameraObject*> GetCamerasSeenFrom(CPlaceCameraObject& camera);

} // namespace PlaceSDK
