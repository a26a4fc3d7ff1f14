// Value types of controller classes and the default controllers by value type.
#include <gtest/gtest.h>

#include "engine/core/geometry/Geometry.h"
#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;
using Engine::Reflection::TypeOf;
using Engine::Scene::CLinearFloatCtrl;
using Engine::Scene::CSceneArchiveContext;
using Engine::Scene::CStepBoolCtrl;
using Engine::Scene::GetControllerValueType;

namespace {

// A controller class registered without any value type.
class CUntypedCtrl : public Engine::Scene::CStepFloatCtrl
{
    ORV_CLASS_DESC_BASE(CUntypedCtrl, CController)
};

// A second default controller for float.
class CSecondDefaultCtrl : public Engine::Scene::CStepFloatCtrl
{
    ORV_CLASS_DESC_BASE(CSecondDefaultCtrl, CController)
};

TEST(DefaultControllerTest, ValueTypesComeFromTheInterfacesOfTheRegistration)
{
    EXPECT_EQ(GetControllerValueType(Named("Engine::Scene::CStepFloatCtrl")), TypeOf<float>());
    EXPECT_EQ(GetControllerValueType(Named("Engine::Scene::CStepBoolCtrl")), TypeOf<bool>());
    EXPECT_EQ(GetControllerValueType(Named("Engine::Scene::CLinearFloatCtrl")), TypeOf<float>());
    EXPECT_EQ(GetControllerValueType(Named("Engine::Scene::CConstFloatController")), TypeOf<float>());
    // The lookup also answers for an interface passed in directly, not just for a class that lists
    // one among its bases.
    EXPECT_EQ(GetControllerValueType(Named("Engine::Scene::IVector2Controller")),
              TypeOf<Engine::Geometry::CVector2>());
    ref_ptr<CStepBoolCtrl> controller(new CStepBoolCtrl);
    EXPECT_EQ(controller->GetValueType(), TypeOf<bool>());
    TakeApart(controller);

    using Untyped = CClassRegistration<CUntypedCtrl>;
    Untyped::DefineType(CString("SceneTest::CUntypedCtrl"));
    // CController is the sole base given here. The C++ base CStepFloatCtrl does not help, because
    // the value type is looked up through the registered bases, and none of them is an interface
    // such as IFloatController. The lookup therefore throws instead of returning a null type.
    Engine::Scene::Registration::AddBases<CUntypedCtrl, CController>();
    EXPECT_EQ(MessageOf([] { GetControllerValueType(Untyped::GetType()); }),
              "Controller \"CUntypedCtrl\" Value Type Attribute not Defined");
}

TEST(DefaultControllerTest, FloatAndBoolHaveTheirDefaultControllers)
{
    const CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    EXPECT_EQ(context->FindDefaultController(TypeOf<float>()), Named("Engine::Scene::CLinearFloatCtrl"));
    EXPECT_EQ(context->FindDefaultController(TypeOf<bool>()), Named("Engine::Scene::CStepBoolCtrl"));
    // A type without a default gives nullptr here. It is CreateDefaultControllers that turns such
    // a gap into an error, as the CString property below shows.
    EXPECT_EQ(context->FindDefaultController(TypeOf<int>()), nullptr);
}

TEST(DefaultControllerTest, NewControllersStartWithAKeyHoldingTheCurrentValue)
{
    ref_ptr<CTestObject> object(new CTestObject);
    // Set before the controllers are created, because the first key takes the value the property
    // has at that moment. 0.75 is exact in binary, so the key can be compared with EXPECT_EQ.
    object->alpha = 0.75f;
    object->CreateDefaultControllers();
    auto* alpha = Engine::DynamicCast<CLinearFloatCtrl>(object->GetController(0).Get());
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->GetKeyCount(), 1);
    EXPECT_EQ(alpha->GetTypedKey(0)->time, 0.0);
    EXPECT_EQ(alpha->GetTypedKey(0)->value, 0.75f);
    // Every controller is linked to the object.
    EXPECT_EQ(object->GetReferences().size(), 2u);
    TakeApart(object);
}

// A default step controller on a bool property starts with a key at time 0 whatever the
// property's value, so that keys added later cannot change the value before them.
TEST(DefaultControllerTest, BoolPropertiesGetAKeyAtTimeZeroForFalseAndForTrue)
{
    // The false round matters most: false is also what a bool controller without keys yields, so a
    // key made just where the values differ would be missing here.
    for (const bool visible : {false, true})
    {
        SCOPED_TRACE(visible);
        ref_ptr<CTestObject> object(new CTestObject);
        object->visible = visible;
        object->CreateDefaultControllers();
        auto* controller = Engine::DynamicCast<CStepBoolCtrl>(object->GetController(1).Get());
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(controller->GetKeyCount(), 1);
        EXPECT_EQ(controller->GetTypedKey(0)->time, 0.0);
        // The bool controller keeps its keys as floats, 1.0 for true and 0.0 for false.
        EXPECT_EQ(controller->GetTypedKey(0)->value, visible ? 1.0f : 0.0f);

        // A key at 10 with the other value leaves the start as it was.
        controller->SetValueAtTime(10.0, Engine::Reflection::CValue(!visible), 1);
        // The property is set to the wrong value first, so the check passes only if Evaluate
        // writes it. With keys at 0 and 10 the controller is active, and at time 2 the step still
        // holds the key at 0.
        object->visible = !visible;
        object->Evaluate(2.0);
        EXPECT_EQ(object->visible, visible);
        TakeApart(object);
    }
}

TEST(DefaultControllerTest, ATypeWithoutDefaultControllerIsNamedInTheError)
{
    ref_ptr<CLabelObject> object(new CLabelObject);
    EXPECT_EQ(MessageOf([&] { object->CreateDefaultControllers(); }),
              "Can't find default controller for type 'CString'");
    TakeApart(object);
}

TEST(DefaultControllerTest, TwoDefaultControllersForOneTypeAreRefused)
{
    // The process-wide table is built before the second default appears.
    CSceneArchiveContext::GetInstance();
    using Second = CClassRegistration<CSecondDefaultCtrl>;
    Second::DefineType(CString("SceneTest::CSecondDefaultCtrl"));
    // The attribute makes the class a candidate for the table, and IFloatController below makes
    // float its value type. CLinearFloatCtrl already holds that entry, so the two collide.
    Engine::Scene::Registration::AddAttribute<CSecondDefaultCtrl, Engine::Scene::CDefaultControllerAttribute>();
    Engine::Scene::Registration::AddBases<CSecondDefaultCtrl, CController, Engine::Scene::IFloatController>();

    // A context of its own builds a second table from the registered classes, so the failing build
    // leaves the process-wide one as it was.
    CSceneArchiveContext context;
    EXPECT_EQ(MessageOf([&] { context.BuildDefaultControllerTable(); }),
              "Duplicate default controller for type 'float'");
    // The entries made before the error stay.
    EXPECT_FALSE(context.GetDefaultControllers().empty());
}

} // namespace
