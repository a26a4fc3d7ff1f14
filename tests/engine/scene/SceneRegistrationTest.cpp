// The registrations of the scene-core and controller classes in the start-up list.
#include <gtest/gtest.h>

#include "engine/scene/CompoundControllers.h"
#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;
using Engine::Scene::CSceneArchiveContext;

namespace {

// Full names of the direct bases, in the order in which GetBases gives them. The caller compares
// the result with a vector, so a base that is missing, extra or in another place makes the
// comparison fail.
std::vector<std::string> BaseNames(const CType* type)
{
    std::vector<std::string> names;
    for (const CType* base : type->GetBases())
        names.push_back(base->GetFullName().c_str());
    return names;
}

// Runs one table row per registered class through the same checks. A failed ASSERT ends the whole
// test, so the rows after it go unchecked, while a failed EXPECT lets the loop go on.
TEST(SceneRegistrationTest, EveryClassIsRegisteredWithItsBases)
{
    const std::string ns = "Engine::Scene::";
    const struct
    {
        // Without the namespace, which the loop puts in front. A nested class is written with its
        // outer class, joined by "::".
        const char* name;
        // Direct bases only: CRGBAController lists CVector4Controller but not the CController
        // above it. An empty list states that the class has no registered base, as for the
        // interfaces.
        std::vector<std::string> bases;
    } rows[] = {
        {"IReflectionAnimObject", {ns + "CReferenceTarget"}},
        {"CStdController", {ns + "CController"}},
        {"CEaseCurveList", {ns + "CAnimatable"}},
        {"CTimeValue", {}},
        {"CMultCurveList", {ns + "CAnimatable"}},
        {"IFloatController", {}},
        {"IBoolController", {}},
        {"IVector2Controller", {}},
        {"IVector3Controller", {}},
        {"IVector4Controller", {}},
        {"IAXYZController", {}},
        {"ISupportGetORTControllerValue", {}},
        {"CReferenceTarget", {}},
        {"CAnimatable", {ns + "IReflectionAnimObject"}},
        {"CController", {ns + "CAnimatable"}},
        {"CStepFloatCtrl", {ns + "CController", ns + "IFloatController", ns + "ISupportGetORTControllerValue"}},
        {"CStepBoolCtrl", {ns + "CController", ns + "IBoolController", ns + "ISupportGetORTControllerValue"}},
        {"CConstFloatController", {ns + "CController", ns + "IFloatController"}},
        {"CLinearFloatCtrl", {ns + "CController", ns + "IFloatController", ns + "ISupportGetORTControllerValue"}},
        {"CSubScene", {ns + "CAnimatable"}},
        {"CVector2Controller", {ns + "CController", ns + "IVector2Controller"}},
        {"CVector3Controller", {ns + "CController", ns + "IVector3Controller"}},
        {"CEuler3Controller", {ns + "CController", ns + "IAXYZController"}},
        {"CVector4Controller", {ns + "CController", ns + "IVector4Controller"}},
        {"CRGBAController", {ns + "CVector4Controller"}},
        {"CVector2PointWithControlsKey::CVector2PointWithControlsValue", {}},
        {"CVector2PointWithControlsKey", {}},
        {"CVector2PointWithControlsListCtrl", {ns + "CController"}},
        {"CBezierFloatCtrl", {ns + "CController", ns + "IFloatController", ns + "ISupportGetORTControllerValue"}},
        {"CNoiseFloatControl", {ns + "CController", ns + "IFloatController"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Named gets the full name, for example "Engine::Scene::CSubScene". The result is
        // dereferenced from here on, hence the ASSERT rather than an EXPECT on the next line.
        CType* type = Named(ns + row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsDefined());
        // The right side is true for the CStdController row alone. The interfaces, CAnimatable and
        // CController must therefore report that they are not abstract, and creating them by name
        // fails for another reason, checked in the next test.
        EXPECT_EQ(type->IsAbstract(), std::string(row.name) == "CStdController");
        EXPECT_EQ(BaseNames(type), row.bases);
        for (const CType* base : type->GetBases())
            EXPECT_TRUE(base->IsDefined());
        // The two pointer types are separate entries. The property test further down depends on
        // the difference: a value holding a plain pointer can be written through, one holding a
        // const pointer is refused.
        ASSERT_NE(type->GetPointerType(), nullptr);
        ASSERT_NE(type->GetConstPointerType(), nullptr);
    }
    // The default attribute sits on the default classes themselves.
    EXPECT_NE(Named(ns + "CLinearFloatCtrl")->FindAttribute<Engine::Scene::CDefaultControllerAttribute>(), nullptr);
    // CStepFloatCtrl has the same three bases as CLinearFloatCtrl. The null result here shows that
    // the default mark does not come from any of them.
    EXPECT_EQ(Named(ns + "CStepFloatCtrl")->FindAttribute<Engine::Scene::CDefaultControllerAttribute>(), nullptr);
    EXPECT_EQ(Named(ns + "CStepFloatCtrl")->GetAttributes().size(), 0u);
}

TEST(SceneRegistrationTest, ScenesClassesAreCreatedByNameWithAPlaceObjectPointer)
{
    // The cast gives the null a static type, so the value is built as a place object pointer. A
    // bare nullptr would have the type std::nullptr_t and carry no such class.
    const CValueList nullTarget{CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr))};
    CValue created = Named("Engine::Scene::CEaseCurveList")->CreateInstance(nullTarget);
    ref_ptr<Engine::Scene::CEaseCurveList> list(created.CastToClass<Engine::Scene::CEaseCurveList>());
    ASSERT_TRUE(list.IsAlive());
    EXPECT_TRUE(list->GetCurves().empty());
    TakeApart(list);

    // A float argument matches no constructor.
    EXPECT_NE(MessageOf([&] { Named("Engine::Scene::CEaseCurveList")->CreateInstance(CValueList{CValue(1.0f)}); })
                  .find("No constructor"),
              std::string::npos);
    // The argument list is the one that created a CEaseCurveList above, so the arguments are not
    // the cause: for an abstract class the error speaks of abstractness, not of a constructor.
    EXPECT_NE(MessageOf([&] { Named("Engine::Scene::CStdController")->CreateInstance(nullTarget); }).find("abstract"),
              std::string::npos);
    // An interface, a value type and two base classes. None of them is registered as abstract, so
    // the same null argument ends in the missing constructor error instead. Only that part of the
    // text is compared.
    for (const char* uncreatable : {"Engine::Scene::IFloatController", "Engine::Scene::CTimeValue",
                                    "Engine::Scene::CAnimatable", "Engine::Scene::CController"})
    {
        SCOPED_TRACE(uncreatable);
        EXPECT_NE(MessageOf([&] { Named(uncreatable)->CreateInstance(nullTarget); }).find("No constructor"),
                  std::string::npos);
    }

    // This way takes the type and a plain pointer instead of a value list, and returns the base
    // class pointer. The cast below proves which class was really made.
    ref_ptr<CAnimatable> linear = Engine::Scene::CreateAnimatable(Named("Engine::Scene::CLinearFloatCtrl"), nullptr);
    ASSERT_NE(Engine::DynamicCast<Engine::Scene::CLinearFloatCtrl>(linear.Get()), nullptr);
    // A new linear controller already holds one key. That is why AlphaController in
    // SceneFileTest.cpp, which sets a value at time 10 only, ends up with two.
    EXPECT_EQ(linear->GetKeyCount(), 1);
    TakeApart(linear);
}

// Follows the link from a controller class through its interface to the value type, and from the
// value type back to the default controller. CVector4Controller and CRGBAController share one
// interface, so only one of them can be the default.
TEST(SceneRegistrationTest, CompoundControllersNameTheirValueTypesAndDefaults)
{
    using Engine::Scene::CDefaultControllerAttribute;
    using Engine::Scene::CValueTypeAttribute;
    const struct
    {
        const char* name;
        const char* valueInterface;
        bool isDefault;
    } rows[] = {
        {"Engine::Scene::CVector2Controller", "Engine::Scene::IVector2Controller", true},
        {"Engine::Scene::CVector3Controller", "Engine::Scene::IVector3Controller", true},
        {"Engine::Scene::CEuler3Controller", "Engine::Scene::IAXYZController", true},
        {"Engine::Scene::CVector4Controller", "Engine::Scene::IVector4Controller", false},
        {"Engine::Scene::CRGBAController", "Engine::Scene::IVector4Controller", true},
    };
    const CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const CType* type = Named(row.name);
        // No value-type attribute of their own: the one found is the interface's.
        const CValueTypeAttribute* valueType = type->FindAttribute<CValueTypeAttribute>();
        ASSERT_NE(valueType, nullptr);
        // Compares addresses: the class must lead to the very attribute object that its interface
        // holds, not to an equal one.
        EXPECT_EQ(valueType, Named(row.valueInterface)->FindAttribute<CValueTypeAttribute>());
        const CDefaultControllerAttribute* isDefault = type->FindAttribute<CDefaultControllerAttribute>();
        // For CVector4Controller this expects null although the derived CRGBAController has the
        // attribute: a search that starts at the base does not see what a derived class carries.
        EXPECT_EQ(isDefault != nullptr, row.isDefault);
        if (row.isDefault)
        {
            // On the class itself, and the class is the default of its value type.
            ASSERT_EQ(type->GetAttributes().size(), 1u);
            // With the size fixed at one, the default mark is the only attribute the class holds
            // itself. The value type attribute found above must then have come from a base.
            EXPECT_EQ(type->GetAttributes()[0], isDefault);
            EXPECT_EQ(context->FindDefaultController(valueType->GetValueType()), type);
        }
        // Both sizes are asserted before index 0 is used. The single parameter is the target that
        // creation by name passes as a null place object pointer.
        ASSERT_EQ(type->GetConstructors().size(), 1u);
        ASSERT_EQ(type->GetConstructors()[0]->GetParameters().size(), 1u);
        EXPECT_EQ(type->GetConstructors()[0]->GetParameters()[0]->name, "pTarget");
    }
    // Asks by the value type directly, without going through an interface attribute: four floats
    // lead to the colour controller, not to CVector4Controller.
    EXPECT_EQ(context->FindDefaultController(Engine::Reflection::TypeOf<Engine::Geometry::CVector4>()),
              Named("Engine::Scene::CRGBAController"));
}

TEST(SceneRegistrationTest, ComponentsAreReadAndWrittenByPropertyName)
{
    // Per component: "SetN", "GetN", then the property N.
    std::vector<std::string> methods;
    for (const auto* method : Named("Engine::Scene::CVector2Controller")->GetMethods())
        methods.push_back(method->GetName().c_str());
    // The order counts as well as the names, because whole vectors are compared.
    EXPECT_EQ(methods, (std::vector<std::string>{"SetX", "GetX", "SetY", "GetY"}));
    EXPECT_TRUE(Named("Engine::Scene::CRGBAController")->GetMethods().empty());
    EXPECT_TRUE(Named("Engine::Scene::CRGBAController")->GetProperties().empty());

    // The colour's properties are the vector's, found through its base.
    std::vector<Engine::Reflection::CPropertyInfo*> properties;
    // Unlike GetProperties, which is empty for this class, this call also collects what the bases
    // declare.
    Named("Engine::Scene::CRGBAController")->GetAllProperties(properties);
    ASSERT_EQ(properties.size(), 4u);
    const char* names[] = {"X", "Y", "Z", "W"};
    for (size_t i = 0; i < 4; ++i)
    {
        // Fixes the order X, Y, Z, W, on which the indices below rely: 0 is X, 2 is Z and 3 is W.
        EXPECT_EQ(properties[i]->GetName(), names[i]);
        EXPECT_EQ(properties[i]->GetDeclaringType(), Named("Engine::Scene::CVector4Controller"));
        EXPECT_EQ(properties[i]->GetValueType(), Engine::Reflection::TypeOf<float>());
    }

    ref_ptr<Engine::Scene::CRGBAController> colour(new Engine::Scene::CRGBAController);
    // The cast makes the value hold a pointer to the class that declares the properties. The case
    // of a pointer to the derived class follows separately.
    CValue object(static_cast<Engine::Scene::CVector4Controller*>(colour.Get()));
    properties[3]->SetValue(object, CValue(0.5f));
    EXPECT_EQ(properties[3]->GetValue(object).ToFloat(), 0.5f);
    // Z is still zero after W was set to 0.5, so the write reached one component only. GetW then
    // confirms it on the object itself, without reflection.
    EXPECT_EQ(properties[2]->GetValue(object).ToFloat(), 0.0f);
    EXPECT_EQ(colour->GetW(), 0.5f);
    // Through a pointer to the colour class the same property works along the class tree.
    CValue derived(colour.Get());
    properties[0]->SetValue(derived, CValue(0.25f));
    EXPECT_EQ(colour->GetX(), 0.25f);
    // The literal 1 is an int, and a float property does not convert it, even though the number
    // would fit exactly.
    EXPECT_EQ(MessageOf([&] { properties[0]->SetValue(object, CValue(1)); }), "Unable to convert");
    // The accessors are not const: a const pointer may not call them.
    const CValue constObject(static_cast<const Engine::Scene::CVector4Controller*>(colour.Get()));
    // Even reading is refused, since the getter is not a const method.
    EXPECT_THROW(properties[3]->GetValue(constObject), Engine::Reflection::CConstIsConstException);
    TakeApart(colour);
}

TEST(SceneRegistrationTest, SubScenesAreCreatedByNameWithANullPlaceObject)
{
    const CValueList nullTarget{CValue(static_cast<PlaceSDK::CPlaceBaseObject*>(nullptr))};
    CValue created = Named("Engine::Scene::CSubScene")->CreateInstance(nullTarget);
    EXPECT_TRUE(created.GetFlag());
    ref_ptr<Engine::Scene::CSubScene> subScene(created.CastToClass<Engine::Scene::CSubScene>());
    ASSERT_TRUE(subScene.IsAlive());
    // A sub-scene has this name before anyone sets one. SceneFileTest.cpp expects it too for
    // scenes of version 0x102, whose bytes hold no sub-scene name.
    EXPECT_STREQ(subScene->GetNameChars(), "SubScene1");
    TakeApart(subScene);
    EXPECT_NE(MessageOf([&] { Named("Engine::Scene::CSubScene")->CreateInstance(CValueList{CValue(2.0f)}); })
                  .find("No constructor"),
              std::string::npos);
}

} // namespace
