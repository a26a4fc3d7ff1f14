/*
 * Converts between scene-editor units and the transform, colour and flags of a place object. Every
 * accessor finds the object through the target link, so nothing is cached and a change made
 * elsewhere shows at the next read. Several properties share one field: angle and 3D rotation use
 * the same angle, and colour and opacity the same packed alpha, so the last write wins. Scene data
 * names the object by identity only, which is why reading needs a current place file to look it up
 * in.
 */
#include "engine/scene/wrappers/AniPlaceBaseObject.h"

#include "engine/core/base/Color.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"
#include "engine/placefile/PlaceScene.h"

using Engine::Geometry::CAXYZ;
using Engine::Geometry::CVector2;
using Engine::Geometry::CVector3;
using Engine::Geometry::CVector4;

namespace {

// A packed byte as the fraction b / 255.
float ByteFraction(uint32_t packed, int shift)
{
    // Shift 0 picks the lowest byte and 24 the highest. A byte of 128 gives 128 / 255, about
    // 0.502.
    return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f;
}

} // namespace

void CAniPlaceBaseObject::Discard()
{
    CAnimatable::Discard();
    SetTarget(nullptr);
}

void CAniPlaceBaseObject::GetName(Engine::CString& name)
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    name = object ? object->GetName() : Engine::CString();
}

bool CAniPlaceBaseObject::Serialize(::CArchive& archive, int version)
{
    // Scenes older than kAnimatablePartVersion go straight to the chunk, without an animatable
    // part before it.
    if (version >= kAnimatablePartVersion && !CAnimatable::Serialize(archive, version))
        return false;
    if (archive.IsStoring()) {
        // The place file's writer records every object under its own identity value.
        const PlaceSDK::CPlaceObject* object = GetPlaceObject();
        archive.BeginChunk(kChunkId, kChunkVersion);
        // A wrapper without object still writes its chunk, with identity 0, so the layout stays
        // the same.
        archive.WriteInt(object ? object->GetFile()->WriteId(object) : 0);
        archive.EndChunk();
        return true;
    }
    // The header is not checked: every version of this chunk holds the one identity.
    Engine::CArchive::CChunkHeader header;
    // The header still has to be read to move the archive on to the identity.
    archive.ReadChunkHeader(header);
    const int32_t identity = archive.ReadInt();
    PlaceSDK::CPlaceFile* file = Engine::Graphics::PlaceFile::CPublishedPlaceModel::GetCurrent();
    // Outside the scene read of a place file there is nothing to find the object in.
    if (!file)
        throw PlaceSDK::CPlaceException("Can't find object by ID : '%d'", identity);
    PlaceSDK::CPlaceObject* object = file->FindObjectById(identity);
    // The target must be set first, as AttachToTarget works on the stored one. If the lookup gave
    // null, the wrapper ends up without target and attaching does nothing.
    SetTarget(object);
    AttachToTarget();
    return true;
}

PlaceSDK::CPlaceObject* CAniPlaceBaseObject::GetPlaceObject() const
{
    return Engine::DynamicCast<PlaceSDK::CPlaceObject>(GetTarget());
}

float CAniPlaceBaseObject::GetAngle() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // The object keeps radians: a stored pi / 2 reads as 90.
    return object ? object->Transform().angle * kRadiansToDegrees : 0.0f;
}

void CAniPlaceBaseObject::SetAngle(float value)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Transform().angle = value * kDegreesToRadians;
}

CVector2 CAniPlaceBaseObject::GetPosition() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    return object ? CVector2{object->Transform().position.x, object->Transform().position.y} : CVector2{};
}

void CAniPlaceBaseObject::SetPosition(CVector2 value)
{
    // The 2D setter writes z as 0, so a depth set through SetPosition3D does not outlast it.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Transform().position = CVector3{value.x, value.y, 0.0f};
}

CVector3 CAniPlaceBaseObject::GetPosition3D() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    return object ? object->Transform().position : CVector3{};
}

void CAniPlaceBaseObject::SetPosition3D(CVector3 value)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Transform().position = value;
}

CAXYZ CAniPlaceBaseObject::GetRotation3D() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return CAXYZ{0.0f, 0.0f, 0.0f, 0.0f};
    const PlaceSDK::CPlaceTransform& transform = object->Transform();
    // Unlike GetAngle, this hands out the angle as stored, in radians.
    return CAXYZ{transform.angle, transform.axis.x, transform.axis.y, transform.axis.z};
}

void CAniPlaceBaseObject::SetRotation3D(CAXYZ value)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        object->Transform().angle = value.angle;
        // The axis is taken as given and not normalised here.
        object->Transform().axis = CVector3{value.x, value.y, value.z};
    }
}

CVector2 CAniPlaceBaseObject::GetZoom() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return CVector2{};
    const CVector3& scale = object->Transform().scale;
    return CVector2{scale.x * kFractionToPercent, scale.y * kFractionToPercent};
}

void CAniPlaceBaseObject::SetZoom(CVector2 value)
{
    // Both factors go from percent to fraction, so 200 becomes 2. The z scale becomes 0, whereas
    // SetZoom3D sets all three.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Transform().scale = CVector3{value.x * kPercentToFraction, value.y * kPercentToFraction, 0.0f};
}

CVector3 CAniPlaceBaseObject::GetZoom3D() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return CVector3{};
    const CVector3& scale = object->Transform().scale;
    return CVector3{scale.x * kFractionToPercent, scale.y * kFractionToPercent, scale.z * kFractionToPercent};
}

void CAniPlaceBaseObject::SetZoom3D(CVector3 value)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        object->Transform().scale = CVector3{value.x * kPercentToFraction, value.y * kPercentToFraction,
                                             value.z * kPercentToFraction};
    }
}

CVector2 CAniPlaceBaseObject::GetSize() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    return object ? CVector2{object->Transform().size.x, object->Transform().size.y} : CVector2{};
}

void CAniPlaceBaseObject::SetSize(CVector2 value)
{
    // Sizes are stored without conversion, again with z as 0.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Transform().size = CVector3{value.x, value.y, 0.0f};
}

CVector4 CAniPlaceBaseObject::GetColor() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return CVector4{};
    // Going through the packed form means that reads come in steps of 1 / 255. The lowest byte
    // becomes x and the highest, the alpha, becomes w; a byte of 255 reads as 100.
    const uint32_t packed = object->GetColor().ToPacked();
    return CVector4{ByteFraction(packed, 0) * kFractionToPercent, ByteFraction(packed, 8) * kFractionToPercent,
                    ByteFraction(packed, 16) * kFractionToPercent, ByteFraction(packed, 24) * kFractionToPercent};
}

void CAniPlaceBaseObject::SetColor(CVector4 value)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    Engine::CColor color(value.x * kPercentToFraction, value.y * kPercentToFraction, value.z * kPercentToFraction,
                         value.w * kPercentToFraction);
    // Clamping comes before packing because a fraction such as 1.5, from 150 percent, does not fit
    // a byte. The round trip through the packed form then leaves the colour with just the
    // precision GetColor reports.
    color.Clamp();
    color.SetPacked(color.ToPacked());
    object->SetColor(color);
}

bool CAniPlaceBaseObject::GetHide() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // Without an object the answer is false, that is, not hidden.
    return object && object->Flags().hidden;
}

void CAniPlaceBaseObject::SetHide(bool value)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        object->Flags().hidden = value;
}

float CAniPlaceBaseObject::GetTargetOpacity() const
{
    const PlaceSDK::CPlaceObject* object = GetPlaceObject();
    return object ? ByteFraction(object->GetColor().ToPacked(), 24) * kFractionToPercent : 0.0f;
}

void CAniPlaceBaseObject::SetTargetOpacity(float value)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    // Only the alpha changes: the other three bytes are unpacked to fractions and packed again
    // beside the new one. A value of 50 goes in as 0.5.
    const uint32_t packed = object->GetColor().ToPacked();
    Engine::CColor color;
    color.SetPacked(Engine::CColor::ToPacked(ByteFraction(packed, 0), ByteFraction(packed, 8),
                                             ByteFraction(packed, 16), value / 100.0f));
    object->SetColor(color);
}

// Compares the id alone and leaves the version to the caller. On success the archive stands at the
// chunk's content; on a mismatch the header has already been consumed when the exception is
// thrown.
void CAniPlaceBaseObject::ReadOwnChunkHeader(::CArchive& archive, int32_t id)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != id)
        throw Engine::CException("Invalid chunk");
}
