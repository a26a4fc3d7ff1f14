/*
 * Describes the controller classes to the reflection registry, together with the value type used
 * by point-list controllers. The two helper classes give that value type its equality and
 * arithmetic, and RegisterControllerTypes hands them over as template arguments before it
 * registers the classes. Each controller then gets its name, its constructor and its bases, and
 * some get attributes that steer how they are chosen.
 */
#include "engine/scene/controllers/ControllerRegistration.h"

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/BezierFloatCtrl.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "engine/scene/controllers/NoiseFloatControl.h"
#include "engine/scene/controllers/Vector2PointWithControlsListCtrl.h"

namespace Engine::Scene {

using Reflection::CClassRegistration;
using Reflection::CValue;
using Reflection::TypeOf;
using namespace Registration;

namespace {

// Lists are equal with the same number of points, all floats equal; they have no order.
class CPointListComparator : public Reflection::CComparator
{
public:
    // The comparison has no tolerance, so lists that differ by one rounding step in one float are
    // unequal.
    bool Equal(const CValue& a, const CValue& b) const override
    {
        return a.To<CVector2PointWithControlsValue>() == b.To<CVector2PointWithControlsValue>();
    }
    bool LessOrEqual(const CValue&, const CValue&) const override
    {
        // Callers can only test lists for equality; an ordered comparison ends in this exception,
        // not in false.
        throw Reflection::CComparisonOperatorNotSupportedException();
    }
};

// Lists add and subtract point by point; they do not multiply or divide.
class CPointListCalculator : public Reflection::CCalculator
{
public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override
    {
        // The sum is built as a temporary before the assignment, so result may be the same object
        // as a or b.
        return result = CValue(
                   AddPointLists(a.To<CVector2PointWithControlsValue>(), b.To<CVector2PointWithControlsValue>()));
    }
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(SubtractPointLists(a.To<CVector2PointWithControlsValue>(),
                                                  b.To<CVector2PointWithControlsValue>()));
    }
    CValue& Multiply(CValue&, const CValue&, const CValue&) const override
    {
        // Throws before touching result, which keeps its previous value.
        throw Reflection::CCalculationNotPermittedException();
    }
    CValue& Divide(CValue&, const CValue&, const CValue&) const override
    {
        throw Reflection::CCalculationNotPermittedException();
    }
};

} // namespace

void RegisterControllerTypes()
{
    // Comes first because the list controller below refers to this type through TypeOf in its
    // attribute.
    Reflection::RegisterValueType<CVector2PointWithControlsValue, CPointListComparator, CPointListCalculator>(
        CString("Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue"));

    CClassRegistration<CVector2PointWithControlsKey>::DefineType(CString("Engine::Scene::CVector2PointWithControlsKey"));

    CClassRegistration<CVector2PointWithControlsListCtrl>::DefineType(
        CString("Engine::Scene::CVector2PointWithControlsListCtrl"));
    // The value type is stated explicitly here because this controller's bases name no value
    // interface, while the others name IFloatController or IBoolController.
    AddAttribute<CVector2PointWithControlsListCtrl, CValueTypeAttribute>(TypeOf<CVector2PointWithControlsValue>());
    AddTargetConstructor<CVector2PointWithControlsListCtrl>();
    AddBases<CVector2PointWithControlsListCtrl, CController>();

    CClassRegistration<CStepFloatCtrl>::DefineType(CString("Engine::Scene::CStepFloatCtrl"));
    AddTargetConstructor<CStepFloatCtrl>();
    AddBases<CStepFloatCtrl, CController, IFloatController, ISupportGetORTControllerValue>();

    CClassRegistration<CStepBoolCtrl>::DefineType(CString("Engine::Scene::CStepBoolCtrl"));
    // Among the controllers registered here, this is the only bool one, and it carries the default
    // attribute.
    AddAttribute<CStepBoolCtrl, CDefaultControllerAttribute>();
    AddTargetConstructor<CStepBoolCtrl>();
    AddBases<CStepBoolCtrl, CController, IBoolController, ISupportGetORTControllerValue>();

    // Unlike the step, linear and Bezier controllers, this one does not list
    // ISupportGetORTControllerValue, so code that asks the registry for that interface will not
    // find it here.
    CClassRegistration<CConstFloatController>::DefineType(CString("Engine::Scene::CConstFloatController"));
    AddTargetConstructor<CConstFloatController>();
    AddBases<CConstFloatController, CController, IFloatController>();

    CClassRegistration<CLinearFloatCtrl>::DefineType(CString("Engine::Scene::CLinearFloatCtrl"));
    // Of the float controllers only this one is marked as default. Marking a second one would
    // leave two candidates for the same value type.
    AddAttribute<CLinearFloatCtrl, CDefaultControllerAttribute>();
    AddTargetConstructor<CLinearFloatCtrl>();
    AddBases<CLinearFloatCtrl, CController, IFloatController, ISupportGetORTControllerValue>();

    CClassRegistration<CBezierFloatCtrl>::DefineType(CString("Engine::Scene::CBezierFloatCtrl"));
    // A tag instead of the default attribute: the Bezier controller is registered as a float
    // controller without competing with CLinearFloatCtrl as the default.
    AddAttribute<CBezierFloatCtrl, CControllerTagAttribute>();
    AddTargetConstructor<CBezierFloatCtrl>();
    AddBases<CBezierFloatCtrl, CController, IFloatController, ISupportGetORTControllerValue>();

    using Noise = CClassRegistration<CNoiseFloatControl>;
    Noise::DefineType(CString("Engine::Scene::CNoiseFloatControl"));
    AddTargetConstructor<CNoiseFloatControl>();
    AddBases<CNoiseFloatControl, CController, IFloatController>();
    // The spelling "Strenght" is the registered property name. Changing it here would break
    // lookups that use this name.
    Noise::AddAccessorProperty(CString("Strenght"), &CNoiseFloatControl::GetStrenght,
                               &CNoiseFloatControl::SetStrenght);
}

} // namespace Engine::Scene
