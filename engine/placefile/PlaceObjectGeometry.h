#pragma once
// What game code asks of a loaded place file's objects beyond their properties: the region of
// a sprite object, its rounded rectangle from the transform record (position, pivot, size and
// scale; the float rectangle and centre are PlaceSDK::CPlaceSpriteObject's), its sprite frame,
// and the world outline or path of any object.
#include <cstdint>

#include "engine/core/geometry/BezierPath.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/placefile/PlaceFileObject.h"

namespace Engine::Graphics::PlaceFile {

// The object itself when it is a sprite object (kind 1); otherwise throws "Incompatible region
// type in '%s', SpriteObject requested" with the object's name.
CPlaceFileSpriteObject& GetSpriteRegion(CPlaceFileObject& object);
// The object itself when it is a particle object (kind 6); otherwise throws "Incompatible region
// type in '%s', VulkObject requested" with the object's name.
CPlaceFileEmitterObject& GetVulkRegion(CPlaceFileObject& object);

// Integer rectangle: left = floor(x - w*sx*px + 0.5), top = floor(y - h*sy*py + 0.5),
// right = left + floor(w*sx + 0.5), bottom = top + floor(h*sy + 0.5).
Geometry::CRect GetSpriteObjectRect(const CPlaceFileObject& object);
int32_t GetSpriteObjectRight(const CPlaceFileObject& object);
int32_t GetSpriteObjectBottom(const CPlaceFileObject& object);
// floor(h*sy + 0.5).
int32_t GetSpriteObjectHeight(const CPlaceFileObject& object);

// The frame of the object's sprite instance clamped to 0 .. frames - 1 (0 without sprite
// data); returns the frame set.
int32_t SetSpriteFrame(CPlaceFileObject& object, int32_t frame);
// The frame modulo the frame count, negative frames counting back from the end (-1 is the
// last); a missing sprite counts as one frame. Returns the frame set.
int32_t SetSpriteFrameWrapped(CPlaceFileObject& object, int32_t frame);

// The object's path (its mask; a spline's path is its mask) copied into target with every
// node mapped by the object's unit-to-world matrix. An object without a path leaves target
// empty.
void GetWorldSpline(Geometry::CBezierPath& target, const CPlaceFileObject& object);

} // namespace Engine::Graphics::PlaceFile
