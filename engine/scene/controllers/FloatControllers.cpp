/*
 * Builds four float-keyed controllers on the evaluators of the key table. Evaluate gives the plain
 * step or linear value, while GetORTValue hands the same evaluator to KeyTableValue as a callback.
 * The bool controller stores floats and converts them on the way in and out. The constant
 * controller reads its first key directly and overrides the calls that would add keys.
 */
#include "engine/scene/controllers/FloatControllers.h"

#include <algorithm>

#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

using Reflection::CValue;

// --- Step ----------------------------------------------------------------------------------

CStepFloatCtrl::CStepFloatCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
}

void CStepFloatCtrl::Evaluate(double t, CValue& out)
{
    out = CValue(StepValue(t));
}

void CStepFloatCtrl::GetORTValue(double t, CValue& out)
{
    out = CValue(KeyTableValue(t, [this](double time) { return StepValue(time); }));
}

// --- Bool ----------------------------------------------------------------------------------

CStepBoolCtrl::CStepBoolCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
}

void CStepBoolCtrl::Evaluate(double t, CValue& out)
{
    out = CValue(StepValue(t) > 0.5f);
}

bool CStepBoolCtrl::ValueAt(CStepBoolCtrl& controller, double t)
{
    // Whatever is not zero counts as true here, so 0.3 gives true, whereas Evaluate asks for more
    // than 0.5.
    return controller.KeyTableValue(t, [&controller](double time) { return controller.StepValue(time); }) != 0.0f;
}

void CStepBoolCtrl::GetORTValue(double t, CValue& out)
{
    out = CValue(ValueAt(*this, t));
}

float CStepBoolCtrl::ToKeyValue(const CValue& value)
{
    return value.ToBool() ? 1.0f : 0.0f;
}

void CStepBoolCtrl::OffsetKeyValues(const CValue& delta, int selectedOnly)
{
    const CClassDesc* type = delta.GetType()->GetClassDesc();
    const bool isBool = type == Engine::GetClassDesc<bool>();
    if (!isBool && type != Engine::GetClassDesc<float>())
        return;
    const float offset = isBool ? (delta.ToBool() ? 1.0f : 0.0f) : delta.ToFloat();
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        if (selectedOnly != 0 && !IsKeySelected(i))
            continue;
        float& value = GetTypedKey(i)->value;
        // A float delta of 0.5 takes a key from 0.8 to 1.0, while a true delta takes a key from
        // 1.0 to 2.0. NormalizeKeyValues brings the latter back to 1.0.
        value = isBool ? value + offset : std::clamp(value + offset, 0.0f, 1.0f);
    }
}

void CStepBoolCtrl::NormalizeKeyValues(int selectedOnly)
{
    for (int i = 0; i < GetKeyCount(); ++i)
    {
        if (selectedOnly != 0 && !IsKeySelected(i))
            continue;
        float& value = GetTypedKey(i)->value;
        value = value >= 0.5f ? 1.0f : 0.0f;
    }
}

// --- Linear --------------------------------------------------------------------------------

CLinearFloatCtrl::CLinearFloatCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    CFloatKeyTableCtrl::AddKey(0.0, 0);
}

void CLinearFloatCtrl::Evaluate(double t, CValue& out)
{
    out = CValue(LinearValue(t));
}

float CLinearFloatCtrl::ValueAt(CLinearFloatCtrl& controller, double t)
{
    return controller.KeyTableValue(t, [&controller](double time) { return controller.LinearValue(time); });
}

void CLinearFloatCtrl::GetORTValue(double t, CValue& out)
{
    out = CValue(ValueAt(*this, t));
}

bool CLinearFloatCtrl::Serialize(::CArchive& archive, int version)
{
    if (!CFloatKeyTableCtrl::Serialize(archive, version))
        return false;
    // The tail chunk follows the key table both in writing and in reading, and the constant
    // controller inherits this order.
    SerializeEmptyChunk(archive, kTailChunkId, 0x101, "CLinearFloatCtrl::Serialize");
    return true;
}

// --- Constant ------------------------------------------------------------------------------

CConstFloatController::CConstFloatController(PlaceSDK::CPlaceBaseObject* pTarget) : CLinearFloatCtrl(pTarget)
{
    // The linear constructor has already added a key, which would otherwise stay beside the new
    // one. The call below must name the base class, because this class's own AddKey refuses.
    DeleteKeys(0);
    CFloatKeyTableCtrl::AddKey(0.0, 0);
}

void CConstFloatController::GetValue(double /*t*/, CValue& out)
{
    // Loading can bring in several keys, since it does not go through AddKey. With keys (0, 2.5)
    // and (10, 7) the result is 2.5 at every time.
    out = CValue(GetKeyCount() > 0 ? GetTypedKey(0)->value : 0.0f);
}

CTimeValue* CConstFloatController::AddKey(double /*time*/, int /*flags*/)
{
    // SetValueAtTime relies on this null: at a time without a key it returns with no change and no
    // message, so a value can be set only at the exact time of an existing key.
    return nullptr;
}

int CConstFloatController::InsertKey(CFloatKey* /*key*/)
{
    return -1;
}

void CConstFloatController::TransformKeyTimes(CTimeMapper& /*mapper*/, int /*flags*/)
{
}

} // namespace Engine::Scene
