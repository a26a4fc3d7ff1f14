#pragma once
// The float key-table controllers:
//   CStepFloatCtrl         a float that jumps from key to key (no keys when new);
//   CStepBoolCtrl          a bool driven by float keys 0 and 1 (no keys when new);
//   CLinearFloatCtrl       a float interpolated linearly between keys (one key (0, 0) when
//                          new); the default controller of float properties;
//   CConstFloatController  a float that always yields its first key's value (exactly one
//                          key (0, 0) when new; key editing cannot add keys to it).
//
// Plain evaluators: step S(t) is the value of the last key at or before t (the first key's
// before the first key, 0 without keys); linear interpolates between the neighbouring keys
// (on a key and outside the keys, that key's value; between two keys at one time, the first
// of them). Out-of-range handling is the key-table algorithm over them (CStdController).
//
// The step controllers' class descriptors name CController as their base, although they
// are built on the key table; the linear controller's names the key table and the constant
// controller's the linear one. A cast of a step controller to CStdController therefore
// fails, which keeps AddEaseCurve from giving it identity keys.
//
// The linear and constant controllers follow the key-table chunk with an empty chunk
// 0x1111, version 0x101.
#include "engine/place/PlaceBaseObject.h"
#include "engine/scene/controllers/FloatKeyTableCtrl.h"

namespace Engine::Scene {

using CFloatKeyTableCtrl = CStdFloatKeyTableCtrl<CFloatKey>;

class CStepFloatCtrl : public CFloatKeyTableCtrl
{
    ORV_CLASS_DESC_BASE(CStepFloatCtrl, CController)

public:
    // pTarget is not kept.
    explicit CStepFloatCtrl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    using CStdController::Evaluate;
    // S(t) as a float.
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    // The key-table algorithm over S, as a float.
    void GetORTValue(double t, Engine::Reflection::CValue& out) override;
};

class CStepBoolCtrl : public CFloatKeyTableCtrl
{
    ORV_CLASS_DESC_BASE(CStepBoolCtrl, CController)

public:
    // pTarget is not kept.
    explicit CStepBoolCtrl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    using CStdController::Evaluate;
    // S(t) > 0.5, as a bool.
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    // The key-table algorithm over S, then value != 0, as a bool.
    void GetORTValue(double t, Engine::Reflection::CValue& out) override;
    // A bool delta adds 0 or 1 (not clamped); a float delta adds and clamps to 0 .. 1; any
    // other value leaves the keys unchanged.
    void OffsetKeyValues(const Engine::Reflection::CValue& delta, int selectedOnly) override;
    // Every key (or every selected one) becomes 1.0 from 0.5 on, else 0.0.
    void NormalizeKeyValues(int selectedOnly) override;

    // The value with out-of-range handling and without ease curves, as classes generated
    // from scene files read it.
    static bool ValueAt(CStepBoolCtrl& controller, double t);

protected:
    // A bool is stored as 0.0 or 1.0.
    float ToKeyValue(const Engine::Reflection::CValue& value) override;
};

class CLinearFloatCtrl : public CFloatKeyTableCtrl
{
    ORV_CLASS_DESC_BASE(CLinearFloatCtrl, CFloatKeyTableCtrl)

public:
    static constexpr int32_t kTailChunkId = 0x1111;

    // pTarget is not kept.
    explicit CLinearFloatCtrl(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    using CStdController::Evaluate;
    void Evaluate(double t, Engine::Reflection::CValue& out) override;
    void GetORTValue(double t, Engine::Reflection::CValue& out) override;
    bool Serialize(::CArchive& archive, int version) override;

    // The value with out-of-range handling and without ease curves, as classes generated
    // from scene files read it.
    static float ValueAt(CLinearFloatCtrl& controller, double t);
};

class CConstFloatController : public CLinearFloatCtrl
{
    ORV_CLASS_DESC_BASE(CConstFloatController, CLinearFloatCtrl)

public:
    // pTarget is not kept.
    explicit CConstFloatController(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    // The first key's value at every time (0.0 when the keys were deleted).
    void GetValue(double t, Engine::Reflection::CValue& out) override;
    // Refused: adds nothing, returns null.
    CTimeValue* AddKey(double time, int flags) override;
    // Refused: returns -1 and leaves the key with the caller.
    int InsertKey(CFloatKey* key) override;
    // Ignored: the key's time changes only through SetKeyTime.
    void TransformKeyTimes(CTimeMapper& mapper, int flags) override;
};

} // namespace Engine::Scene
