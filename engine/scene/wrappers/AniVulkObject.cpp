/*
 * Maps particle-emitter properties onto two places: the emitter object itself, for shape offset
 * and emission rate, and the instance it holds, for time, emitting flag and tint. The accessors
 * look these up anew on each call, so an instance that appears later is picked up without any
 * notice to the wrapper. Opacity takes neither path and goes through the base to the target's
 * colour.
 */
#include "engine/scene/wrappers/AniVulkObject.h"

#include <algorithm>

#include "engine/place/PlaceEmitters.h"

using Engine::Geometry::CVector4;

CAniVulkObject::CAniVulkObject(PlaceSDK::CPlaceBaseObject* pTarget) : CAniPlaceBaseObject(pTarget)
{
    InitWrapper(this);
}

bool CAniVulkObject::Serialize(::CArchive& archive, int version)
{
    if (!CAniPlaceBaseObject::Serialize(archive, version))
        return false;
    if (archive.IsStoring()) {
        // The chunk has no content, yet it must be written: reading expects its header after the
        // base part and throws on another id.
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.EndChunk();
        return true;
    }
    ReadOwnChunkHeader(archive, kChunkId);
    return true;
}

PlaceSDK::CPlaceVulkObject* CAniVulkObject::GetEmitterObject() const
{
    return Engine::DynamicCast<PlaceSDK::CPlaceVulkObject>(GetPlaceObject());
}

// Null has two causes, a target that is no emitter and an emitter without instance; callers treat
// both alike.
PlaceSDK::CPlaceEmitterInstance* CAniVulkObject::GetRecord() const
{
    const PlaceSDK::CPlaceVulkObject* emitter = GetEmitterObject();
    return emitter ? emitter->GetInstance() : nullptr;
}

float CAniVulkObject::GetTime()
{
    const PlaceSDK::CPlaceEmitterInstance* record = GetRecord();
    return record ? record->time : 0.0f;
}

void CAniVulkObject::SetTime(float value)
{
    if (PlaceSDK::CPlaceEmitterInstance* record = GetRecord())
        record->time = value;
}

bool CAniVulkObject::GetIsEmitting()
{
    const PlaceSDK::CPlaceEmitterInstance* record = GetRecord();
    return record && record->emitting;
}

void CAniVulkObject::SetIsEmitting(bool value)
{
    if (PlaceSDK::CPlaceEmitterInstance* record = GetRecord())
        record->emitting = value;
}

CVector4 CAniVulkObject::GetTintColor()
{
    const PlaceSDK::CPlaceEmitterInstance* record = GetRecord();
    return record ? CVector4{record->tint.r, record->tint.g, record->tint.b, record->tint.a} : CVector4{};
}

void CAniVulkObject::SetTintColor(CVector4 value)
{
    if (PlaceSDK::CPlaceEmitterInstance* record = GetRecord()) {
        record->tint = Engine::CColor(value.x, value.y, value.z, value.w);
        // Clamped after the store, so (1.5, 0.5, -1, 1) ends as (1, 0.5, 0, 1).
        record->tint.Clamp();
    }
}

float CAniVulkObject::GetOpacity() { return GetTargetOpacity(); }

void CAniVulkObject::SetOpacity(float value) { SetTargetOpacity(value); }

float CAniVulkObject::GetEmitterShapeOffset()
{
    const PlaceSDK::CPlaceVulkObject* emitter = GetEmitterObject();
    return emitter ? emitter->shapeParameter * kFractionToPercent : 0.0f;
}

void CAniVulkObject::SetEmitterShapeOffset(float value)
{
    // A value of 25 is stored as 0.25; nothing limits it to 0 to 100 here.
    if (PlaceSDK::CPlaceVulkObject* emitter = GetEmitterObject())
        emitter->shapeParameter = value * kPercentToFraction;
}

float CAniVulkObject::GetNumMultipleEmitters()
{
    const PlaceSDK::CPlaceVulkObject* emitter = GetEmitterObject();
    return emitter ? emitter->spawnRate : 0.0f;
}

void CAniVulkObject::SetNumMultipleEmitters(float value)
{
    if (PlaceSDK::CPlaceVulkObject* emitter = GetEmitterObject())
        emitter->spawnRate = value;
}
