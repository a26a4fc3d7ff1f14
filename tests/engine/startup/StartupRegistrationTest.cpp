/*
 * Checks the type registry as it stands once the start-up list has run. Types are looked up by
 * name and by C++ type, and the resulting pointers are compared, because a type must have one
 * record however it is reached. The tests share that one registry, so the last one, which tries to
 * define a type under a taken name, also checks that the name still leads where it did.
 */
#include <gtest/gtest.h>

#include "engine/core/base/Color.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "tests/support/RegistrationEnvironment.h"

using namespace RegistrationTest;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CType;
using Engine::Reflection::TypeOf;

namespace {

// Every type the start-up list registers today, in the list's order.
const char* const kRegisteredNames[] = {
    "Engine::Geometry::CAXYZ",
    "Engine::Geometry::CVector2",
    "Engine::Geometry::CVector3",
    "Engine::Geometry::CVector4",
    "Engine::Geometry::CPoint",
    "Engine::CReferenced",
    "Engine::CColor",
    "char",
    "signed char",
    "unsigned char",
    "int",
    "unsigned int",
    "long int",
    "long long int",
    "unsigned long int",
    "unsigned long long int",
    "short int",
    "unsigned short int",
    "bool",
    "float",
    "double",
    "long double",
    "std::string",
    "Engine::CString",
    "Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue",
    "Engine::Scene::CVector2PointWithControlsKey",
    "Engine::Scene::CVector2PointWithControlsListCtrl",
    "Engine::Scene::CStepFloatCtrl",
    "Engine::Scene::CStepBoolCtrl",
    "Engine::Scene::CConstFloatController",
    "Engine::Scene::CLinearFloatCtrl",
    "Engine::Scene::CBezierFloatCtrl",
    "Engine::Scene::CNoiseFloatControl",
    "Engine::Scene::IReflectionAnimObject",
    "Engine::Scene::CStdController",
    "Engine::Scene::CEaseCurveList",
    "Engine::Scene::CTimeValue",
    "Engine::Scene::CMultCurveList",
    "Engine::Scene::IFloatController",
    "Engine::Scene::IBoolController",
    "Engine::Scene::IVector2Controller",
    "Engine::Scene::IVector3Controller",
    "Engine::Scene::IVector4Controller",
    "Engine::Scene::IAXYZController",
    "Engine::Scene::ISupportGetORTControllerValue",
    "Engine::Scene::CReferenceTarget",
    "Engine::Scene::CAnimatable",
    "Engine::Scene::CController",
};

TEST(StartupRegistrationTest, EveryNamedTypeIsFoundDefinedUnderItsFullName)
{
    for (const char* name : kRegisteredNames)
    {
        // Puts the name into the message of each failure below; without it a failing check in the
        // loop would not tell which entry it was about.
        SCOPED_TRACE(name);
        CType* type = Named(name);
        // A missing name ends the whole test here, since the checks below dereference the type;
        // later names are then not looked at.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsDefined());
        EXPECT_FALSE(type->IsPointer());
        EXPECT_STREQ(type->GetFullName().c_str(), name);
        ASSERT_NE(type->GetPointerType(), nullptr);
        ASSERT_NE(type->GetConstPointerType(), nullptr);
        // The link must run both ways: the pointer type leads back to this very record, not to an
        // equal one.
        EXPECT_EQ(type->GetPointerType()->GetPointeeType(), type);
        // The expected spelling has a space before the star: "int" gives "const int *".
        EXPECT_EQ(type->GetConstPointerType()->GetFullName(), Engine::CString("const ") + name + " *");
    }
}

TEST(StartupRegistrationTest, NamesLeadToTheTypesOfTheCppTypes)
{
    EXPECT_EQ(Named("Engine::CColor"), TypeOf<Engine::CColor>());
    EXPECT_EQ(Named("Engine::CReferenced"), TypeOf<Engine::CReferenced>());
    EXPECT_EQ(Named("Engine::Geometry::CVector2"), TypeOf<Engine::Geometry::CVector2>());
    EXPECT_EQ(Named("int"), TypeOf<int>());
    EXPECT_EQ(Named("char"), TypeOf<char>());
    // In C++ char is a type of its own, distinct from signed char even where both have the same
    // range, so the two need separate records.
    EXPECT_NE(Named("char"), Named("signed char"));
    EXPECT_EQ(Named("Engine::CString"), TypeOf<Engine::CString>());
    EXPECT_EQ(Named("std::string"), TypeOf<std::string>());
    // Nothing is registered under a name the list does not give.
    EXPECT_EQ(Named("long"), nullptr);
    // The lookup takes the full name only; leaving out the namespace does not find
    // "Engine::CString".
    EXPECT_EQ(Named("CString"), nullptr);
}

TEST(StartupRegistrationTest, BaseNamedBeforeItsRegistrationIsCompletedInPlace)
{
    // This pointer was taken before the start-up list registered the class. Holders of such a
    // pointer are only right if registration fills in that record instead of making a second one.
    CType* early = EarlyReferencedType();
    ASSERT_NE(early, nullptr);
    // The same record now carries the registration.
    EXPECT_EQ(TypeOf<Engine::CReferenced>(), early);
    EXPECT_EQ(Named("Engine::CReferenced"), early);
    EXPECT_TRUE(early->IsDefined());
    EXPECT_TRUE(early->IsAbstract());
    EXPECT_EQ(early->GetFullName(), Engine::CString("Engine::CReferenced"));

    CType* child = Named("RegistrationTest::CEarlyChild");
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetBases().size(), 1u);
    // The child holds its base by pointer. With a second record for the base, this entry would
    // still point at the early one and the derivation check below, which starts from the name,
    // would compare against another.
    EXPECT_EQ(child->GetBases()[0], early);
    EXPECT_TRUE(child->IsDerivedFrom(Named("Engine::CReferenced")));
}

// Another C++ type that claims a name the list gave out.
struct CImpostorFloat
{
    float value = 0.0f;
};

TEST(StartupRegistrationTest, SecondTypeUnderARegisteredNameIsRefused)
{
    EXPECT_EQ(MessageOf([] { CClassRegistration<CImpostorFloat>::DefineType("float"); }),
              "Duplicate type name found 'float'");
    // The refused definition must not have replaced the entry: the name still gives the record of
    // the real float.
    EXPECT_EQ(Named("float"), TypeOf<float>());
}

} // namespace
