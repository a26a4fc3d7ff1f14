#pragma once
// CAniVulkObject: the wrapper of particle-emitter objects (kind 6).
//
// Properties beyond the nine of CAniPlaceBaseObject:
//   "Time"                float    the emitter instance's play time, unconverted
//   "IsEmitting"          bool     the emitter instance's emitting flag
//   "TintColor"           CVector4 the emitter instance's tint (0 to 1, no percent);
//                                  setting clamps each component into [0, 1]
//   "Opacity"             float    colour alpha in percent (as the sprite wrapper)
//   "EmitterShapeOffset"  float    the emission point's place along the shape, in percent
//   "NumMultipleEmitters" float    the emission rate of the multiple-instance mode
// Without an emitter instance (no emitter of the file assigned) the first three ignore
// writes and read 0, false and (0, 0, 0, 0); on a target that is no emitter the last two do
// the same.
//
// Scene data after chunk 0x4545: an empty chunk 0xACDC, version 0x101; another chunk id
// throws Engine::CException "Invalid chunk".
#include <cstdint>

#include "engine/scene/wrappers/AniPlaceBaseObject.h"

namespace PlaceSDK {
class CPlaceEmitterInstance;
class CPlaceVulkObject;
} // namespace PlaceSDK

class CAniVulkObject : public CAniPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CAniVulkObject, CAniPlaceBaseObject)

public:
    static constexpr int32_t kChunkId = 0xACDC;
    static constexpr int32_t kChunkVersion = 0x101;

    explicit CAniVulkObject(PlaceSDK::CPlaceBaseObject* pTarget);

    bool Serialize(::CArchive& archive, int version) override;

    float GetTime();
    void SetTime(float value);
    bool GetIsEmitting();
    void SetIsEmitting(bool value);
    Engine::Geometry::CVector4 GetTintColor();
    void SetTintColor(Engine::Geometry::CVector4 value);
    float GetOpacity();
    void SetOpacity(float value);
    float GetEmitterShapeOffset();
    void SetEmitterShapeOffset(float value);
    float GetNumMultipleEmitters();
    void SetNumMultipleEmitters(float value);

private:
    PlaceSDK::CPlaceVulkObject* GetEmitterObject() const;
    // The emitter object's instance (its emitter record), or null.
    PlaceSDK::CPlaceEmitterInstance* GetRecord() const;
};
