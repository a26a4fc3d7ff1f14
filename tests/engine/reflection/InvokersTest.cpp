/*
 * Calls the accessors of reflected properties with the object and the arguments passed as values.
 * An invocation first asks whether the record has a function, then whether a const object may be
 * used with it, and only then converts object and arguments and runs the member function. Each of
 * these steps refuses in its own way, and the tests upset one or several of them to see which
 * error wins. They also check that refused setters leave the sprite as it was.
 */
#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using namespace ReflectionTest;
using Engine::CString;

namespace {

class Invokers : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }

    // Looks the property up from CTestSprite with bases included, which is how Angle, declared on
    // CTestPlaceBase, is found. The value type must match exactly, and a failed lookup is reported
    // with the name.
    static CPropertyInfo* Property(const char* name, CType* valueType)
    {
        CPropertyInfo* property = TypeOf<CTestSprite>()->FindProperty(CString(name), valueType, true);
        EXPECT_NE(property, nullptr) << name;
        return property;
    }
};

// Accepts only the conversion error. The CReflectionException handler stands first so that, should
// that class be a kind of CException, the handler below does not catch it and judge it by its text
// alone.
template <class F>
void ExpectInvokeUnableToConvert(F&& action)
{
    try
    {
        action();
        FAIL() << "no exception";
    }
    catch (const CReflectionException&)
    {
        FAIL() << "a reflection error instead of the conversion error";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "Unable to convert");
    }
}

CValueList One(const CValue& value)
{
    return CValueList{value};
}

} // namespace

TEST_F(Invokers, GetterAndSetterThroughAPointer)
{
    CTestSprite sprite(nullptr);
    CValue object(&sprite);
    CPropertyInfo* frame = Property("Frame", TypeOf<float>());
    frame->SetValue(object, CValue(3.5f));
    EXPECT_EQ(sprite.frame, 3.5f);
    const CValue read = frame->GetValue(object);
    EXPECT_EQ(read.GetType(), TypeOf<float>());
    // The float is held by value, so the flag seen on class pointers is clear.
    EXPECT_FALSE(read.GetFlag());
    EXPECT_EQ(read.ToFloat(), 3.5f);

    CPropertyInfo* label = Property("Label", TypeOf<CString>());
    label->SetValue(object, CValue(CString("hero")));
    EXPECT_STREQ(label->GetValue(object).ToCString().c_str(), "hero");

    // The setter's result is the empty value.
    const CValue setResult = frame->GetSetter()->Invoke(object, One(CValue(1.0f)));
    // A void function still returns a CValue: an empty one whose type is the registry's void type,
    // the same type the record reports as its result.
    EXPECT_TRUE(setResult.IsEmpty());
    EXPECT_EQ(setResult.GetType(), CReflectionRegistry::GetInstance()->GetVoidType());
    EXPECT_EQ(frame->GetSetter()->GetResultType(), CReflectionRegistry::GetInstance()->GetVoidType());
    // An ASSERT, because front() on the next line must not be called on an empty list.
    ASSERT_EQ(frame->GetSetter()->GetParameters().size(), 1u);
    EXPECT_STREQ(frame->GetSetter()->GetParameters().front()->name.c_str(), "value");
    EXPECT_STREQ(frame->GetSetter()->GetName().c_str(), "SetFrame");
    EXPECT_STREQ(frame->GetGetter()->GetName().c_str(), "GetFrame");
}

TEST_F(Invokers, BaseAccessorsReachTheBasePartOfADerivedObject)
{
    CTestSprite sprite(nullptr);
    CValue object(&sprite);
    CPropertyInfo* angle = Property("Angle", TypeOf<float>());
    angle->SetValue(object, CValue(90.0f));
    EXPECT_EQ(sprite.angle, 90.0f);
    EXPECT_EQ(angle->GetValue(object).ToFloat(), 90.0f);
    // Also through a value that sees the object by its second base.
    CValue bySecondBase(static_cast<CTestEvents*>(&sprite));
    // The value holds the address of the CTestEvents part, so it has to be turned into that of the
    // CTestPlaceBase part before the getter can run.
    EXPECT_EQ(angle->GetValue(bySecondBase).ToFloat(), 90.0f);
}

TEST_F(Invokers, ConstObjectsCallOnlyConstFunctions)
{
    CTestSprite sprite(nullptr);
    sprite.angle = 12.0f;
    const CTestSprite* constSprite = &sprite;
    CValue object(constSprite);
    // Non-const getter: refused.
    EXPECT_THROW(Property("Frame", TypeOf<float>())->GetValue(object), CConstIsConstException);
    // Const getter: fine.
    EXPECT_EQ(Property("Angle", TypeOf<float>())->GetValue(object).ToFloat(), 12.0f);
    // Every setter is non-const: refused before the argument is looked at.
    EXPECT_THROW(Property("Angle", TypeOf<float>())->SetValue(object, CValue(1.0f)), CConstIsConstException);
    // The int would fail to convert to float as well. Getting the const error instead shows that
    // the const check comes before the argument conversion.
    EXPECT_THROW(Property("Angle", TypeOf<float>())->SetValue(object, CValue(1)), CConstIsConstException);
    EXPECT_EQ(sprite.angle, 12.0f);
    // Angle still at 12 and setCount still at zero show that neither refused setter ran.
    EXPECT_EQ(sprite.setCount, 0);
}

TEST_F(Invokers, WrongArgumentTypeChangesNothing)
{
    CTestSprite sprite(nullptr);
    CValue object(&sprite);
    ExpectInvokeUnableToConvert([&] { Property("Hide", TypeOf<bool>())->SetValue(object, CValue(1.0f)); });
    ExpectInvokeUnableToConvert([&] { Property("Angle", TypeOf<float>())->SetValue(object, CValue(1)); });
    // There are no numeric conversions between arguments: for a float parameter the int 1 and the
    // double 1.0 are refused alike, although C++ itself would accept both.
    ExpectInvokeUnableToConvert([&] { Property("Angle", TypeOf<float>())->SetValue(object, CValue(1.0)); });
    EXPECT_EQ(sprite.setCount, 0);
    EXPECT_FALSE(sprite.hide);
    // A setter without any argument cannot convert one.
    ExpectInvokeUnableToConvert([&] { Property("Angle", TypeOf<float>())->GetSetter()->Invoke(object, CValueList()); });
}

TEST_F(Invokers, ExtraArgumentsAreIgnored)
{
    CTestSprite sprite(nullptr);
    CValue object(&sprite);
    CPropertyInfo* angle = Property("Angle", TypeOf<float>());
    // Only the first argument, 5.0, reaches the setter. The string behind it would not convert to
    // float, so it cannot have been looked at.
    angle->GetSetter()->Invoke(object, CValueList{CValue(5.0f), CValue(CString("extra"))});
    EXPECT_EQ(sprite.angle, 5.0f);
    // A getter has no parameters, so both ints are surplus.
    EXPECT_EQ(angle->GetGetter()->Invoke(object, CValueList{CValue(1), CValue(2)}).ToFloat(), 5.0f);
}

TEST_F(Invokers, ObjectOfAnUnrelatedClassIsRefused)
{
    CTestMesh mesh(nullptr);
    CValue object(&mesh);
    ExpectInvokeUnableToConvert([&] { Property("Frame", TypeOf<float>())->GetValue(object); });
    ExpectInvokeUnableToConvert([&] { Property("Frame", TypeOf<float>())->SetValue(object, CValue(1.0f)); });
    // A null object pointer is refused too.
    CValue none(static_cast<CTestSprite*>(nullptr));
    // ClassBindingsTest shows that a null of the exact pointer type can convert to null. An
    // invocation is stricter and refuses, so the member function never runs on a null object.
    ExpectInvokeUnableToConvert([&] { Property("Frame", TypeOf<float>())->GetValue(none); });
}

TEST_F(Invokers, ObjectHeldByValueFollowsTheConstRules)
{
    CValue number(4);
    const CMethodInfo* getFrame = Property("Frame", TypeOf<float>())->GetGetter();
    // The reference serves to choose the Invoke overload for const objects; the value behind it
    // stays the same int.
    const CValue& asConst = number;
    // Const-object overload of a non-const accessor: not allowed to change it.
    EXPECT_THROW(getFrame->Invoke(asConst, CValueList()), CConstIsConstException);
    // Modifiable overload: the object form never converts.
    ExpectInvokeUnableToConvert([&] { getFrame->Invoke(number, CValueList()); });
    // A const accessor reaches the conversion in both overloads.
    const CMethodInfo* getAngle = Property("Angle", TypeOf<float>())->GetGetter();
    ExpectInvokeUnableToConvert([&] { getAngle->Invoke(asConst, CValueList()); });
    ExpectInvokeUnableToConvert([&] { getAngle->Invoke(number, CValueList()); });
}

TEST_F(Invokers, RecordWithoutFunctionIsRefusedForEveryObject)
{
    // The cast picks the non-const function type. The record class also takes const functions, as
    // the CThrower getter further down shows, so a bare nullptr would not say which kind is meant.
    CMethodInfo0<CTestSprite, float> getter(CString("GetNothing"),
                                            static_cast<CMethodInfo0<CTestSprite, float>::Function>(nullptr));
    CParameterList none;
    CMethodInfo1<CTestSprite, void, float> setter(
        CString("SetNothing"), none, static_cast<CMethodInfo1<CTestSprite, void, float>::Function>(nullptr));
    CTestSprite sprite(nullptr);
    const CTestSprite* constSprite = &sprite;
    // A modifiable sprite, a const sprite and an int that is no sprite at all. Taken alone, the
    // last two would fail on constness or conversion, so the same exception for all three proves
    // that the missing function is noticed first.
    CValue objects[] = {CValue(&sprite), CValue(constSprite), CValue(3)};
    for (CValue& object : objects)
    {
        const CValue& constObject = object;
        EXPECT_THROW(getter.Invoke(object, CValueList()), CInvalidFunctionPointerException);
        EXPECT_THROW(getter.Invoke(constObject, CValueList()), CInvalidFunctionPointerException);
        // Chosen before the (wrong) argument is converted.
        EXPECT_THROW(setter.Invoke(object, One(CValue(1))), CInvalidFunctionPointerException);
    }
    // With no function to ask, the record reports the constness of the function type it was built
    // with.
    EXPECT_FALSE(getter.IsConst());
    EXPECT_FALSE(setter.IsConst());
}

TEST_F(Invokers, NoObjectFormIsNotImplemented)
{
    // The overload without an object is refused for member accessors, even when the argument is
    // right, as with 1.0f for the setter.
    EXPECT_THROW(Property("Frame", TypeOf<float>())->GetGetter()->Invoke(CValueList()), CInvokeNotImplementedException);
    EXPECT_THROW(Property("Frame", TypeOf<float>())->GetSetter()->Invoke(One(CValue(1.0f))),
                 CInvokeNotImplementedException);
}

TEST_F(Invokers, ExceptionsOfTheMemberFunctionPassThrough)
{
    struct CThrower
    {
        float Get() const { throw Engine::CException("CThrower::Get : FAILED : %s", "broken"); }
    };
    // The struct is local to this test, so its type is defined here and not by the fixture.
    CClassRegistration<CThrower>::DefineType("Test::CThrower");
    CMethodInfo0<CThrower, float> getter(CString("GetBroken"), &CThrower::Get);
    CThrower thrower;
    CValue object(&thrower);
    // A conversion failure is a CException too, so the type alone proves nothing. The text with
    // "broken" filled in for %s shows that the member function ran and that its own exception
    // arrived unchanged.
    try
    {
        getter.Invoke(object, CValueList());
        FAIL() << "no exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "CThrower::Get : FAILED : broken");
    }
}
