/*
 * Answers questions about one placed object: its kind, its rounded rectangle, the frame it shows
 * and its path in the world. The rectangle functions work from the transform record alone and
 * change nothing. The frame setters look up the sprite instance first, then either store a frame
 * through the object or let the instance settle it.
 */
#include "engine/placefile/PlaceObjectGeometry.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceGeometry.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// The frame the object shows now, set through the engine sprite object so that an object
// without an instance keeps it itself.
int32_t StoreFrame(CPlaceFileObject& object, int32_t frame)
{
    auto* sprite = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object.GetObject());
    if (sprite)
        sprite->SetFrame(frame);
    return frame;
}

SprFile::CAnimSpriteInstance* InstanceOf(CPlaceFileObject& object)
{
    const int32_t kind = object.GetKind();
    // The cast below is unchecked, so objects of other kinds must leave here. A sprite kind may
    // still yield null, which both frame setters test for.
    if (kind != PlaceSDK::kPlaceSprite && kind != PlaceSDK::kPlaceSpriteWithoutSprite)
        return nullptr;
    return static_cast<CPlaceFileSpriteObject&>(object).instance;
}

} // namespace

CPlaceFileSpriteObject& GetSpriteRegion(CPlaceFileObject& object)
{
    if (object.GetKind() != PlaceSDK::kPlaceSprite)
        throw CException("Incompatible region type in '%s', SpriteObject requested", object.GetName().c_str());
    return static_cast<CPlaceFileSpriteObject&>(object);
}

CPlaceFileEmitterObject& GetVulkRegion(CPlaceFileObject& object)
{
    if (object.GetKind() != PlaceSDK::kPlaceEmitter)
        throw CException("Incompatible region type in '%s', VulkObject requested", object.GetName().c_str());
    return static_cast<CPlaceFileEmitterObject&>(object);
}

Geometry::CRect GetSpriteObjectRect(const CPlaceFileObject& object)
{
    const PlaceSDK::CPlaceTransform& t = object.GetObject()->Transform();
    const float width = t.size.x * t.scale.x;
    const float height = t.size.y * t.scale.y;
    const Geometry::CPoint topLeft =
        Geometry::RoundToPoint(Geometry::CVector2{t.position.x - width * t.pivot.x, t.position.y - height * t.pivot.y});
    // The size is rounded apart from the position, so moving an object never changes its pixel
    // size. With x 10.4, pivot 0 and width 5.4, left is 10 and the width 5, so right is 15,
    // although the exact edge at 15.8 would round to 16.
    const Geometry::CPoint size = Geometry::RoundToPoint(Geometry::CVector2{width, height});
    return Geometry::CRect{topLeft.x, topLeft.y, topLeft.x + size.x, topLeft.y + size.y};
}

int32_t GetSpriteObjectRight(const CPlaceFileObject& object) { return GetSpriteObjectRect(object).right; }

int32_t GetSpriteObjectBottom(const CPlaceFileObject& object) { return GetSpriteObjectRect(object).bottom; }

int32_t GetSpriteObjectHeight(const CPlaceFileObject& object)
{
    // Rounds the same product as the rectangle does, so the result matches its bottom minus its
    // top.
    const PlaceSDK::CPlaceTransform& t = object.GetObject()->Transform();
    return Geometry::RoundToPoint(Geometry::CVector2{0.0f, t.size.y * t.scale.y}).y;
}

int32_t SetSpriteFrame(CPlaceFileObject& object, int32_t frame)
{
    SprFile::CAnimSpriteInstance* instance = InstanceOf(object);
    if (!instance || !instance->HasSprite())
        return StoreFrame(object, 0);
    const int32_t frames = instance->GetFrameCount();
    // With 12 frames, 15 gives 11 and -3 gives 0. The count is tested first because std::clamp
    // requires a low bound no greater than the high one, which 0 frames would break.
    return StoreFrame(object, frames > 0 ? std::clamp(frame, 0, frames - 1) : 0);
}

int32_t SetSpriteFrameWrapped(CPlaceFileObject& object, int32_t frame)
{
    SprFile::CAnimSpriteInstance* instance = InstanceOf(object);
    if (!instance)
        return StoreFrame(object, 0);
    instance->SetFrame(frame);
    // The instance does the wrapping, so the frame is read back from it; the argument may lie
    // outside the range.
    return instance->GetPrototype().frame;
}

void GetWorldSpline(Geometry::CBezierPath& target, const CPlaceFileObject& object)
{
    const Geometry::CBezierPath* path = object.GetObject()->GetMask();
    if (!path) {
        target = Geometry::CBezierPath();
        return;
    }
    target = *path;
    // Only the copy is transformed; the object's own path stays in unit space.
    target.Transform(PlaceSDK::GetUnitToWorldMatrix(*object.GetObject()));
}

} // namespace Engine::Graphics::PlaceFile
