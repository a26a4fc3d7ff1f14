// The registrations of the scene-core and controller classes in the start-up list.
#include <gtest/gtest.h>

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/FloatControllers.h"
#include "tests/engine/scene/SceneTestSupport.h"

using namespace SceneTest;
using Engine::CString;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;

namespace {

CType* Named(const std::string& name)
{
    return CReflectionRegistry::GetInstance()->FindTypeByName(CString(name.c_str()));
}

std::vector<std::string> BaseNames(const CType* type)
{
    std::vector<std::string> names;
    for (const CType* base : type->GetBases())
        names.push_back(base->GetFullName().c_str());
    return names;
}

TEST(SceneRegistrationTest, EveryClassIsRegisteredWithItsBases)
{
    const std::string ns = "Engine::Scene::";
    const struct
    {
        const char* name;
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
        {"CVector2PointWithControlsKey::CVector2PointWithControlsValue", {}},
        {"CVector2PointWithControlsKey", {}},
        {"CVector2PointWithControlsListCtrl", {ns + "CController"}},
        {"CBezierFloatCtrl", {ns + "CController", ns + "IFloatController", ns + "ISupportGetORTControllerValue"}},
        {"CNoiseFloatControl", {ns + "CController", ns + "IFloatController"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        CType* type = Named(ns + row.name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsDefined());
        EXPECT_EQ(type->IsAbstract(), std::string(row.name) == "CStdController");
        EXPECT_EQ(BaseNames(type), row.bases);
        for (const CType* base : type->GetBases())
            EXPECT_TRUE(base->IsDefined());
        ASSERT_NE(type->GetPointerType(), nullptr);
        ASSERT_NE(type->GetConstPointerType(), nullptr);
    }
    // The default attribute sits on the default classes themselves.
    EXPECT_NE(Named(ns + "CLinearFloatCtrl")->FindAttribute<Engine::Scene::CDefaultControllerAttribute>(), nullptr);
    EXPECT_EQ(Named(ns + "CStepFloatCtrl")->FindAttribute<Engine::Scene::CDefaultControllerAttribute>(), nullptr);
    EXPECT_EQ(Named(ns + "CStepFloatCtrl")->GetAttributes().size(), 0u);
}

TEST(SceneRegistrationTest, ScenesClassesAreCreatedByNameWithAPlaceObjectPointer)
{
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
    EXPECT_NE(MessageOf([&] { Named("Engine::Scene::CStdController")->CreateInstance(nullTarget); }).find("abstract"),
              std::string::npos);
    for (const char* uncreatable : {"Engine::Scene::IFloatController", "Engine::Scene::CTimeValue",
                                    "Engine::Scene::CAnimatable", "Engine::Scene::CController"})
    {
        SCOPED_TRACE(uncreatable);
        EXPECT_NE(MessageOf([&] { Named(uncreatable)->CreateInstance(nullTarget); }).find("No constructor"),
                  std::string::npos);
    }

    ref_ptr<CAnimatable> linear = Engine::Scene::CreateAnimatable(Named("Engine::Scene::CLinearFloatCtrl"), nullptr);
    ASSERT_NE(Engine::DynamicCast<Engine::Scene::CLinearFloatCtrl>(linear.Get()), nullptr);
    EXPECT_EQ(linear->GetKeyCount(), 1);
    TakeApart(linear);
}

} // namespace
