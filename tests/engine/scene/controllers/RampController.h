#pragma once
// A standard controller for the tests of the evaluation pipeline: its plain evaluation is
// the ramp Gain * t + Bias over a fixed time range, and its class is registered (as
// "SceneTest::CRampCtrl", with the float properties "Gain" and "Bias") without
// ISupportGetORTControllerValue, so it goes through the general out-of-range algorithm.
#include "engine/reflection/Reflection.h"
#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/StdController.h"

namespace SceneTest {

class CRampCtrl : public Engine::Scene::CStdController
{
    ORV_CLASS_DESC_BASE(CRampCtrl, Engine::Scene::CStdController)

public:
    explicit CRampCtrl(PlaceSDK::CPlaceBaseObject* /*pTarget*/ = nullptr)
    {
        SetSelf(this);
        ResetSubAnims();
    }

    using Engine::Scene::CStdController::Evaluate;
    void Evaluate(double t, Engine::Reflection::CValue& out) override
    {
        out = Engine::Reflection::CValue(static_cast<float>(gain * t + bias));
    }
    void GetTimeRange(Engine::Scene::CTimeRange& result, int /*flags*/) override { result = range; }

    float GetGain() const { return gain; }
    void SetGain(float value) { gain = value; }
    float GetBias() const { return bias; }
    void SetBias(float value) { bias = value; }

    // Registers the class once.
    static void Register()
    {
        using R = Engine::Reflection::CClassRegistration<CRampCtrl>;
        if (R::GetType())
            return;
        R::DefineType(Engine::CString("SceneTest::CRampCtrl"));
        Engine::Scene::Registration::AddTargetConstructor<CRampCtrl>();
        Engine::Scene::Registration::AddBases<CRampCtrl, Engine::Scene::CController, Engine::Scene::IFloatController>();
        R::AddAccessorProperty(Engine::CString("Gain"), &CRampCtrl::GetGain, &CRampCtrl::SetGain);
        R::AddAccessorProperty(Engine::CString("Bias"), &CRampCtrl::GetBias, &CRampCtrl::SetBias);
    }

    Engine::Scene::CTimeRange range{0.0, 10.0};
    float gain = 1.0f;
    float bias = 0.0f;
};

} // namespace SceneTest
