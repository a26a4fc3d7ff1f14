#pragma once
// CNoiseFloatControl: a float that wobbles smoothly over time, without keys:
//   N(t) = offset + strength x (Noise1(frequency x t + phase) [+ 0.5 when positive])
// faded in over times 0 .. rampTime (when rampTime is not 0) by (3 - 2u)u^2, u = t / rampTime.
// Everything is computed in float. With the values of a new controller (phase 1000,
// frequency 1, strength 10, no ramp, offset 0) N is 0 at every whole-number time.
//
// The strength is the reflected property "Strenght" (spelled so in scene data), so a
// controller can drive it. The time range is {-2147483392, +2147483392}: the standard
// controller's general out-of-range algorithm evaluates every time within it as it is.
// Recording a value (SetValue) changes nothing.
//
// Unlike the key tables, which leave a property alone while they hold at most one key, a
// noise controller is never inactive: its value changes with the time.
//
// Chunk 0x01CE, version 0x102, after the controller's chunk 0x1080 (the ease and
// multiplier lists are neither written nor read; a controller read from scene data has new,
// empty ones): float phase, frequency, strength, rampTime, reserved (kept, used by nothing),
// one byte positive, float offset. Chunks of version 0x101 and below end before the offset,
// which then keeps its value.
#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/StdController.h"

namespace Engine::Scene {

class CNoiseFloatControl : public CStdController
{
    ORV_CLASS_DESC_BASE(CNoiseFloatControl, CStdController)

public:
    static constexpr int32_t kChunkId = 0x01CE;
    static constexpr int32_t kChunkVersion = 0x102;
    // The upper end of the time range.
    static constexpr double kEndOfTime = 2147483392.0;

    // The values above; one sub-animation, "Strenght". pTarget is not kept.
    explicit CNoiseFloatControl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);

    // "NoiseFloatControl".
    void GetName(Engine::CString& name) override;
    bool Serialize(::CArchive& archive, int version) override;
    // {kNoTime, kEndOfTime}.
    void GetTimeRange(CTimeRange& range, int flags) override;
    // False: the value moves without keys.
    bool IsInactive() override;

    using CStdController::Evaluate;
    // N(t) as a float.
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    float NoiseValue(double t) const;

    // The property "Strenght".
    void SetStrenght(float value);
    float GetStrenght();

private:
    float m_phase = 1000.0f;
    float m_frequency = 1.0f;
    float m_strength = 10.0f;
    float m_rampTime = 0.0f;
    float m_reserved = 0.0f;
    float m_offset = 0.0f;
    bool m_positive = false;
};

} // namespace Engine::Scene
