/*
 * Checks what registration leaves in the reflection registry for the colour class and the counted
 * base class. Each test fetches a record by full name with Named, then reads it or drives it with
 * CValue arguments, so registration has to run before the first test; otherwise the lookups find
 * no complete record. Colour results go through ExpectColor, which checks the type before
 * unpacking the value. MessageOf turns a thrown exception into text, so that one assertion can
 * cover a refusal and its wording.
 */
#include "engine/core/registration/CoreTypes.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/geometry/Geometry.h"
#include "tests/support/RegistrationEnvironment.h"

using namespace RegistrationTest;
using Engine::CColor;
using Engine::CReferenced;
using Engine::CString;
using Engine::Reflection::CCalculationNotPermittedException;
using Engine::Reflection::CComparisonOperatorNotSupportedException;
using Engine::Reflection::CCreateInstanceException;
using Engine::Reflection::CType;
using Engine::Reflection::CTypeFormatException;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;

namespace {

// Components are compared exactly, so callers have to pass numbers that binary floats hold without
// rounding, such as 0.75 + 0.5 = 1.25. A failed type assertion leaves only this helper, before To
// can throw, and the calling test goes on.
void ExpectColor(const CValue& value, float r, float g, float b, float a)
{
    ASSERT_EQ(value.GetType(), Named("Engine::CColor"));
    const CColor c = value.To<CColor>();
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

TEST(ColorRegistrationTest, RecordHoldsTheColourOperationsAndOneConstructor)
{
    CType* type = Named("Engine::CColor");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetNamespace(), CString("Engine"));
    EXPECT_EQ(type->GetName(), CString("CColor"));
    EXPECT_FALSE(type->IsAbstract());
    EXPECT_NE(type->GetComparator(), nullptr);
    EXPECT_NE(type->GetCalculator(), nullptr);
    EXPECT_NE(type->FindFormatter(), nullptr);
    EXPECT_NE(type->FindParser(), nullptr);
    EXPECT_TRUE(type->GetBases().empty());
    // An assertion rather than an expectation, because the next line indexes the first
    // constructor.
    ASSERT_EQ(type->GetConstructors().size(), 1u);
    EXPECT_TRUE(type->GetConstructors()[0]->GetParameters().empty());
    EXPECT_EQ(type->GetPointerType()->GetFullName(), CString("Engine::CColor *"));
    EXPECT_EQ(type->GetConstPointerType()->GetFullName(), CString("const Engine::CColor *"));
    // Only the const pointer type orders by address.
    EXPECT_EQ(type->GetPointerType()->GetComparator(), nullptr);
    EXPECT_NE(type->GetConstPointerType()->GetComparator(), nullptr);
}

TEST(ColorRegistrationTest, DefaultColourIsTransparentBlack)
{
    // One argument too many for a constructor without parameters: Invoke disregards it and still
    // yields the default colour.
    const CValueList arguments = {CValue(1)};
    ExpectColor(Named("Engine::CColor")->GetConstructors()[0]->Invoke(arguments), 0, 0, 0, 0);
    ExpectColor(Named("Engine::CColor")->CreateInstance(CValueList()), 0, 0, 0, 0);
}

TEST(ColorRegistrationTest, ColoursAreEqualByAllFourComponentsAndHaveNoOrder)
{
    EXPECT_TRUE(CValue::Equals(CValue(CColor(1, 0, 0, 1)), CValue(CColor(1, 0, 0, 1))));
    EXPECT_FALSE(CValue::Equals(CValue(CColor(1, 0, 0, 1)), CValue(CColor(1, 0, 0, 0.5f))));
    EXPECT_FALSE(CValue::Equals(CValue(CColor(1, 0, 0, 1)), CValue(CColor(0, 0, 0, 1))));
    EXPECT_FALSE(CValue::Equals(CValue(CColor(0, 0, 1, 1)), CValue(CColor(0, 0, 0, 1))));
    // Components compare as floats and not as bytes: 0.0f equals -0.0f although the bits differ,
    // and in the check below a NaN makes a colour unequal even to an identical one.
    EXPECT_TRUE(CValue::Equals(CValue(CColor(0, 0, 0, 0)), CValue(CColor(-0.0f, 0, 0, 0))));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(CValue::Equals(CValue(CColor(0, nan, 0, 1)), CValue(CColor(0, nan, 0, 1))));

    const auto* comparator = Named("Engine::CColor")->GetComparator();
    // The operands are equal, so a comparator that answered "or equal" from its equality test
    // would return true here instead of throwing.
    EXPECT_THROW(comparator->LessOrEqual(CValue(CColor(1, 1, 1, 1)), CValue(CColor(1, 1, 1, 1))),
                 CComparisonOperatorNotSupportedException);
    EXPECT_EQ(MessageOf([&] { comparator->LessOrEqual(CValue(CColor()), CValue(CColor())); }), "");
    EXPECT_EQ(MessageOf([&] { comparator->Equal(CValue(CColor()), CValue(1.0f)); }), "Unable to convert");
}

TEST(ColorRegistrationTest, AddAndSubtractByComponentsWithoutClamping)
{
    const auto* calculator = Named("Engine::CColor")->GetCalculator();
    CValue result;
    // 0.75 + 0.5 = 1.25 and an alpha of 1 + 1 = 2 stay above one, and 0.25 - 0.5 = -0.25 below
    // stays negative. Alpha is calculated like the other components.
    ExpectColor(calculator->Add(result, CValue(CColor(0.75f, 0.5f, 0, 1)), CValue(CColor(0.5f, 0.5f, 0.5f, 1))), 1.25f,
                1.0f, 0.5f, 2.0f);
    ExpectColor(calculator->Subtract(result, CValue(CColor(0.25f, 0.5f, 0, 1)), CValue(CColor(0.5f, 0.25f, 0.5f, 1))),
                -0.25f, 0.25f, -0.5f, 0.0f);
    ExpectColor(CValue::Subtract(result, CValue(CColor(1, 1, 1, 1)), CValue(CColor(0.5f, 0.25f, 0, 1))), 0.5f, 0.75f,
                1.0f, 0.0f);

    EXPECT_THROW(calculator->Multiply(result, CValue(CColor()), CValue(CColor())), CCalculationNotPermittedException);
    EXPECT_THROW(calculator->Divide(result, CValue(CColor()), CValue(CColor())), CCalculationNotPermittedException);
    // A vector operand is not taken as a colour; its conversion fails before anything is added.
    EXPECT_EQ(MessageOf([&] { calculator->Add(result, CValue(CColor()), CValue(Engine::Geometry::CVector4())); }),
              "Unable to convert");
}

TEST(ColorRegistrationTest, ColourHasNoTextForm)
{
    // Formatting gives an empty text instead of throwing, although the record has a formatter.
    // Parsing refuses that empty text too, so a colour does not survive a round trip through text.
    EXPECT_EQ(CValue(CColor(1, 0.5f, 0.25f, 1)).Format(), CString());
    for (const char* text : {"", "0, 0, 0, 0", "1,0,0,1", "red"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(CValue::Parse(Named("Engine::CColor"), CString(text)), CTypeFormatException);
    }
    EXPECT_EQ(MessageOf([] { CValue::Parse(Named("Engine::CColor"), CString()); }), "");
    EXPECT_EQ(MessageOf([] { CValue(1).To<CColor>(); }), "Unable to convert");
}

class CCountedThing : public CReferenced
{
    ORV_CLASS_DESC_BASE(CCountedThing, CReferenced)
};

TEST(ReferencedRegistrationTest, CountedBaseIsAnAbstractClassWithNothingElse)
{
    CType* type = Named("Engine::CReferenced");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetNamespace(), CString("Engine"));
    EXPECT_EQ(type->GetName(), CString("CReferenced"));
    EXPECT_TRUE(type->IsAbstract());
    EXPECT_EQ(type->GetComparator(), nullptr);
    EXPECT_EQ(type->GetCalculator(), nullptr);
    EXPECT_EQ(type->FindFormatter(), nullptr);
    EXPECT_EQ(type->FindParser(), nullptr);
    EXPECT_TRUE(type->GetConstructors().empty());
    EXPECT_TRUE(type->GetMethods().empty());
    EXPECT_TRUE(type->GetProperties().empty());
    // No base description: the chain of class descriptions ends at this class.
    EXPECT_EQ(type->GetClassDesc()->base, nullptr);

    // The record is abstract and lists no constructors, so even an empty argument list cannot
    // produce an object.
    EXPECT_THROW(type->CreateInstance(CValueList()), CCreateInstanceException);

    EXPECT_EQ(type->GetPointerType()->GetFullName(), CString("Engine::CReferenced *"));
    EXPECT_EQ(type->GetConstPointerType()->GetFullName(), CString("const Engine::CReferenced *"));
    EXPECT_NE(type->GetConstPointerType()->GetComparator(), nullptr);
}

TEST(ReferencedRegistrationTest, PointerValuesOfCountedObjectsKnowTheirClass)
{
    CCountedThing thing;
    CReferenced* base = &thing;
    const CValue value(base);
    EXPECT_TRUE(value.GetFlag());
    // The value's type follows the declared pointer type, CReferenced*, and not the class of the
    // object behind it.
    EXPECT_EQ(value.GetType(), Named("Engine::CReferenced")->GetPointerType());
    EXPECT_EQ(value.ToPointer<CReferenced*>(), base);

    // The null-pointer constructor of the pointer type.
    const CValue null = Named("Engine::CReferenced")->GetPointerType()->GetConstructors()[0]->Invoke(CValueList());
    EXPECT_EQ(null.GetType(), Named("Engine::CReferenced")->GetPointerType());
    // A null pointer value still has its full pointer type; only the address in the box is null.
    EXPECT_EQ(null.GetBox()->GetPointer(), nullptr);
}

} // namespace
