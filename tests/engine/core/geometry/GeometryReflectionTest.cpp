/*
 * Tests how the geometry types behave once they are registered with the reflection system. The
 * fixture registers them before a test runs; the tests then find a type by name or through TypeOf
 * and use its comparator, calculator, formatter, parser and constructor records on values wrapped
 * in CValue. Mismatched operands are expected to fail with "Unable to convert", while unsupported
 * operations throw exception types of their own. The last test covers ParseFloatToken, the number
 * scanner, without the registry.
 */
#include "engine/core/geometry/GeometryReflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/ExceptionMessage.h"
#include "tests/support/TypeNamed.h"

using namespace Engine::Geometry;
using Engine::CString;
using Engine::Reflection::CType;
using Engine::Reflection::CValue;
using Engine::Reflection::TypeOf;
using TestSupport::MessageOf;
using TestSupport::Named;

namespace {

void EnsureRegistered()
{
    // The initialiser of a function-local static runs once per process, so registration happens a
    // single time however many tests call this from SetUp.
    static const bool registered = [] {
        RegisterGeometryTypes();
        return true;
    }();
    (void)registered;
}

class GeometryReflectionTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureRegistered(); }
};

// A different type that tries to register under a geometry name.
struct CImpostor
{
    float x = 0.0f;
};

CValue Parse2(const char* text)
{
    return CValue::Parse(TypeOf<CVector2>(), CString(text));
}

} // namespace

TEST_F(GeometryReflectionTest, TypesAreRegisteredUnderTheirNamesWithPointerTypes)
{
    const char* names[] = {"Engine::Geometry::CAXYZ", "Engine::Geometry::CVector2", "Engine::Geometry::CVector3",
                           "Engine::Geometry::CVector4", "Engine::Geometry::CPoint"};
    // Index i must mean the same type in both arrays. The order also matters for the id check at
    // the end, which expects ids to grow along this array.
    CType* types[] = {TypeOf<CAXYZ>(), TypeOf<CVector2>(), TypeOf<CVector3>(), TypeOf<CVector4>(), TypeOf<CPoint>()};
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(Named(names[i]), types[i]) << names[i];
        EXPECT_EQ(std::string(types[i]->GetNamespace().c_str()), "Engine::Geometry");
        EXPECT_EQ(std::string(types[i]->GetFullName().c_str()), names[i]);
        EXPECT_TRUE(types[i]->GetBases().empty());
        EXPECT_TRUE(types[i]->GetProperties().empty());
        EXPECT_TRUE(types[i]->GetMethods().empty());
        EXPECT_EQ(types[i]->GetConstructors().size(), 1u);
        // These two are ASSERTs because the lines below dereference the pointer types; a null must
        // end the test here instead of crashing it.
        ASSERT_NE(types[i]->GetPointerType(), nullptr);
        ASSERT_NE(types[i]->GetConstPointerType(), nullptr);
        EXPECT_EQ(types[i]->GetPointerType()->GetPointeeType(), types[i]);
        EXPECT_TRUE(types[i]->GetConstPointerType()->IsConst());
        EXPECT_NE(types[i]->GetConstPointerType()->GetComparator(), nullptr);
    }
    // The ids follow the registration order CAXYZ, CVector2, CVector3, CVector4, CPoint.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(types[i - 1]->GetClassDesc()->id, types[i]->GetClassDesc()->id);
}

TEST_F(GeometryReflectionTest, ValuesConvertOnlyToTheirOwnType)
{
    const CValue v(CVector2{1.5f, -2.0f});
    EXPECT_EQ(v.GetType(), TypeOf<CVector2>());
    EXPECT_FALSE(v.GetFlag());
    EXPECT_EQ(v.To<CVector2>(), (CVector2{1.5f, -2.0f}));
    const CValue copy = v;
    // A copied value has a box and a holder of its own, so the two values share no storage
    // although their contents are equal.
    EXPECT_NE(copy.GetBox(), v.GetBox());
    EXPECT_NE(copy.GetBox()->GetHolder(), v.GetBox()->GetHolder());
    EXPECT_EQ(copy.To<CVector2>(), v.To<CVector2>());

    // Conversion needs the exact type. A vector is not cut down or rebuilt from another vector, a
    // float is not spread over components, and an empty value does not turn into a default one.
    EXPECT_EQ(MessageOf([&] { (void)v.To<CVector3>(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([&] { (void)v.To<CPoint>(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([&] { (void)CValue(1.5f).To<CVector2>(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([&] { (void)CValue().To<CAXYZ>(); }), "Unable to convert");
    EXPECT_EQ(CValue(CPoint{3, -4}).To<CPoint>(), (CPoint{3, -4}));
}

TEST_F(GeometryReflectionTest, EqualityByComponentsAndNoOrder)
{
    const auto* c2 = TypeOf<CVector2>()->GetComparator();
    EXPECT_TRUE(c2->Equal(CValue(CVector2{1, 2}), CValue(CVector2{1, 2})));
    EXPECT_FALSE(c2->Equal(CValue(CVector2{1, 2}), CValue(CVector2{1, 3})));
    // Components compare as floats, not as bits: 0.0 equals -0.0 although the bits differ, and a
    // NaN makes two vectors with the same contents unequal.
    EXPECT_TRUE(c2->Equal(CValue(CVector2{0.0f, 1}), CValue(CVector2{-0.0f, 1})));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(c2->Equal(CValue(CVector2{nan, 1}), CValue(CVector2{nan, 1})));
    // Both operands are converted before an answer is given, so a wrong type on the right or an
    // empty value on the left throws and does not count as "not equal".
    EXPECT_EQ(MessageOf([&] { c2->Equal(CValue(CVector2{1, 2}), CValue(CVector3{1, 2, 0})); }), "Unable to convert");
    EXPECT_EQ(MessageOf([&] { c2->Equal(CValue(), CValue(CVector2{1, 2})); }), "Unable to convert");

    EXPECT_TRUE(TypeOf<CAXYZ>()->GetComparator()->Equal(CValue(CAXYZ{1, 2, 3, 4}), CValue(CAXYZ{1, 2, 3, 4})));
    EXPECT_FALSE(TypeOf<CAXYZ>()->GetComparator()->Equal(CValue(CAXYZ{1, 2, 3, 4}), CValue(CAXYZ{1, 2, 3, 5})));
    EXPECT_FALSE(TypeOf<CVector3>()->GetComparator()->Equal(CValue(CVector3{1, 2, 3}), CValue(CVector3{1, 2, 4})));
    EXPECT_TRUE(TypeOf<CVector4>()->GetComparator()->Equal(CValue(CVector4{1, 2, 3, 4}), CValue(CVector4{1, 2, 3, 4})));
    EXPECT_FALSE(TypeOf<CPoint>()->GetComparator()->Equal(CValue(CPoint{1, 2}), CValue(CPoint{2, 1})));
    EXPECT_TRUE(CValue::Equals(CValue(CPoint{7, 8}), CValue(CPoint{7, 8})));

    for (CType* type : {TypeOf<CAXYZ>(), TypeOf<CVector2>(), TypeOf<CVector3>(), TypeOf<CVector4>(), TypeOf<CPoint>()})
    {
        // Refused without even looking at the operands.
        EXPECT_THROW(type->GetComparator()->LessOrEqual(CValue(), CValue()),
                     Engine::Reflection::CComparisonOperatorNotSupportedException);
    }
    // Equal points are refused too: LessOrEqual does not fall back on equality.
    EXPECT_THROW(TypeOf<CPoint>()->GetComparator()->LessOrEqual(CValue(CPoint{1, 1}), CValue(CPoint{1, 1})),
                 Engine::Reflection::CComparisonOperatorNotSupportedException);
}

TEST_F(GeometryReflectionTest, AddAndSubtractByComponents)
{
    // The same result value is reused for different types below. It starts empty, and each
    // successful operation replaces both its type and its contents.
    CValue r;
    TypeOf<CVector2>()->GetCalculator()->Add(r, CValue(CVector2{1, 2}), CValue(CVector2{0.5f, -4}));
    EXPECT_EQ(r.To<CVector2>(), (CVector2{1.5f, -2}));
    TypeOf<CVector3>()->GetCalculator()->Subtract(r, CValue(CVector3{1, 2, 3}), CValue(CVector3{3, 2, 1}));
    EXPECT_EQ(r.To<CVector3>(), (CVector3{-2, 0, 2}));
    TypeOf<CVector4>()->GetCalculator()->Add(r, CValue(CVector4{1, 2, 3, 4}), CValue(CVector4{4, 3, 2, 1}));
    EXPECT_EQ(r.To<CVector4>(), (CVector4{5, 5, 5, 5}));
    CValue::Subtract(r, CValue(CPoint{5, 5}), CValue(CPoint{2, 7}));
    EXPECT_EQ(r.To<CPoint>(), (CPoint{3, -2}));

    // Integers wrap around.
    TypeOf<CPoint>()->GetCalculator()->Add(r, CValue(CPoint{2147483647, 0}), CValue(CPoint{1, 0}));
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // in a 32-bit int, so negating it would give a wider type.
    EXPECT_EQ(r.To<CPoint>(), (CPoint{-2147483647 - 1, 0}));
    TypeOf<CPoint>()->GetCalculator()->Subtract(r, CValue(CPoint{0, -2147483647 - 1}), CValue(CPoint{0, 1}));
    EXPECT_EQ(r.To<CPoint>(), (CPoint{0, 2147483647}));

    // Rotations give the default rotation, but the operands must still be rotations.
    TypeOf<CAXYZ>()->GetCalculator()->Add(r, CValue(CAXYZ{1, 0, 0, 1}), CValue(CAXYZ{2, 1, 0, 0}));
    // The components are angle, x, y, z, so this is a turn of 0 around the x axis, the same value
    // the default constructor gives below. Neither operand has any influence on it.
    EXPECT_EQ(r.To<CAXYZ>(), (CAXYZ{0, 1, 0, 0}));
    TypeOf<CAXYZ>()->GetCalculator()->Subtract(r, CValue(CAXYZ{1, 0, 0, 1}), CValue(CAXYZ{2, 1, 0, 0}));
    EXPECT_EQ(r.To<CAXYZ>(), (CAXYZ{0, 1, 0, 0}));
    // The right operand is a vector, so Add throws. The result argument must then keep its old
    // type and value, which means the operands are checked before the result is written.
    CValue untouched(CVector2{9, 9});
    EXPECT_EQ(MessageOf([&] {
                  TypeOf<CAXYZ>()->GetCalculator()->Add(untouched, CValue(CAXYZ{}), CValue(CVector3{}));
              }),
              "Unable to convert");
    EXPECT_EQ(untouched.To<CVector2>(), (CVector2{9, 9}));

    for (CType* type : {TypeOf<CAXYZ>(), TypeOf<CVector2>(), TypeOf<CVector3>(), TypeOf<CVector4>(), TypeOf<CPoint>()})
    {
        EXPECT_THROW(type->GetCalculator()->Multiply(r, CValue(), CValue()),
                     Engine::Reflection::CCalculationNotPermittedException);
        EXPECT_THROW(type->GetCalculator()->Divide(r, CValue(), CValue()),
                     Engine::Reflection::CCalculationNotPermittedException);
    }
}

TEST_F(GeometryReflectionTest, FormattedTexts)
{
    // Floats are printed with six decimals and joined by a comma and a space; the integers of a
    // point are printed without decimals. For CAXYZ the angle comes first.
    EXPECT_STREQ(CValue(CVector2{1.5f, -2.0f}).Format().c_str(), "1.500000, -2.000000");
    EXPECT_STREQ(CValue(CVector3{0.25f, 1, -3}).Format().c_str(), "0.250000, 1.000000, -3.000000");
    EXPECT_STREQ(CValue(CVector4{1, 2, 3, 4.5f}).Format().c_str(), "1.000000, 2.000000, 3.000000, 4.500000");
    EXPECT_STREQ(CValue(CAXYZ{3.25f, 0, 1, 0}).Format().c_str(), "3.250000, 0.000000, 1.000000, 0.000000");
    EXPECT_STREQ(CValue(CPoint{12, -3}).Format().c_str(), "12, -3");

    // A failed conversion must leave the output string as it was, so the text may be replaced only
    // after the value has been converted.
    CString text("keep");
    EXPECT_EQ(MessageOf([&] { TypeOf<CVector2>()->GetFormatter()->Format(text, CValue(CPoint{1, 2})); }),
              "Unable to convert");
    EXPECT_STREQ(text.c_str(), "keep");
}

TEST_F(GeometryReflectionTest, Vector2ParserAcceptsExactlyTwoNumbers)
{
    struct Accepted
    {
        const char* text;
        float x, y;
    };
    // White space around a number is skipped, tabs and newlines included. A missing first number
    // reads as 0, as in ",5", and digits may be missing on one side of the dot, as in "5." and
    // "-.5".
    const Accepted accepted[] = {
        {" 1.5 ,-2 ", 1.5f, -2.0f}, {"3,4", 3, 4},     {",5", 0, 5},      {"5.,1", 5, 1},
        {"55.,1", 55, 1},           {"\t-0.5,\n.25", -0.5f, 0.25f},      {"-.5, 10", -0.5f, 10},
    };
    for (const Accepted& a : accepted)
    {
        const CVector2 v = Parse2(a.text).To<CVector2>();
        EXPECT_EQ(v.x, a.x) << a.text;
        EXPECT_EQ(v.y, a.y) << a.text;
    }
    // A lone minus sign counts as a number and gives negative zero. Since -0.0 == 0.0, the sign
    // has to be checked with signbit.
    const CVector2 negativeZeros = Parse2("-,-").To<CVector2>();
    EXPECT_EQ(negativeZeros.x, 0.0f);
    EXPECT_TRUE(std::signbit(negativeZeros.x));
    EXPECT_TRUE(std::signbit(negativeZeros.y));

    // Exponents and plus signs are not part of a number: in "1e3,0" the scan stops at the e, where
    // a comma is needed, and in "+1,2" it stops at the plus. A dot without a digit fails, as does
    // a second number that would start at the end of the text, so "1," is refused although ",1"
    // would pass.
    for (const char* refused : {"1.5", "1,2,3", "(1,2)", "1e3,0", "1,2 x", ".,1", "", "1,", "+1,2", "1 2", "1,."})
        EXPECT_THROW(Parse2(refused), Engine::Reflection::CTypeFormatException) << refused;

    // Printed and read back: the value rounded to six decimals.
    const CValue printed(CVector2{1.0f / 3.0f, -2.5f});
    // 1/3 is printed as "0.333333", so the digits after the sixth are lost for good. -2.5 needs
    // one decimal and comes back exactly.
    const CVector2 back = Parse2(printed.Format().c_str()).To<CVector2>();
    EXPECT_FLOAT_EQ(back.x, 0.333333f);
    EXPECT_EQ(back.y, -2.5f);
}

TEST_F(GeometryReflectionTest, OtherParsersRefuseOrAreMissing)
{
    // There are two ways of not being parseable. CAXYZ and CPoint have a parser, but it refuses
    // even the text their own formatter produced; CVector3 and CVector4 have none, and asking for
    // it throws instead of returning null.
    ASSERT_NE(TypeOf<CAXYZ>()->GetParser(), nullptr);
    ASSERT_NE(TypeOf<CPoint>()->GetParser(), nullptr);
    EXPECT_THROW(CValue::Parse(TypeOf<CAXYZ>(), CValue(CAXYZ{1, 0, 0, 1}).Format()),
                 Engine::Reflection::CTypeFormatException);
    EXPECT_THROW(CValue::Parse(TypeOf<CPoint>(), CValue(CPoint{1, 2}).Format()),
                 Engine::Reflection::CTypeFormatException);
    EXPECT_THROW(CValue::Parse(TypeOf<CPoint>(), CString("")), Engine::Reflection::CTypeFormatException);

    EXPECT_EQ(MessageOf([] { TypeOf<CVector4>()->GetParser(); }),
              "Can't find parser for type 'Engine::Geometry::CVector4'");
    EXPECT_EQ(MessageOf([] { TypeOf<CVector3>()->GetParser(); }),
              "Can't find parser for type 'Engine::Geometry::CVector3'");
}

TEST_F(GeometryReflectionTest, DefaultConstructors)
{
    const Engine::Reflection::CValueList none;
    EXPECT_EQ(TypeOf<CAXYZ>()->CreateInstance(none).To<CAXYZ>(), (CAXYZ{0, 1, 0, 0}));
    EXPECT_EQ(TypeOf<CVector2>()->CreateInstance(none).To<CVector2>(), (CVector2{0, 0}));
    EXPECT_EQ(TypeOf<CVector3>()->CreateInstance(none).To<CVector3>(), (CVector3{0, 0, 0}));
    EXPECT_EQ(TypeOf<CVector4>()->CreateInstance(none).To<CVector4>(), (CVector4{0, 0, 0, 0}));
    EXPECT_EQ(TypeOf<CPoint>()->CreateInstance(none).To<CPoint>(), (CPoint{0, 0}));
    // Arguments are not looked at by the record itself.
    const auto* constructor = TypeOf<CVector2>()->GetConstructors().front();
    EXPECT_TRUE(constructor->GetParameters().empty());
    EXPECT_EQ(constructor->GetDeclaringType(), TypeOf<CVector2>());
    EXPECT_EQ(constructor->Invoke({CValue(CPoint{1, 1})}).To<CVector2>(), (CVector2{0, 0}));
}

// The fixture matters here: the geometry types must already hold their names, or the impostor
// would be the first to claim this one. After the refused attempt the name must still lead to
// CVector2.
TEST_F(GeometryReflectionTest, AnotherTypeCannotTakeAGeometryName)
{
    auto registerImpostor = [] {
        Engine::Reflection::RegisterValueType<CImpostor, Engine::Reflection::CTotalOrderComparator<int>,
                                              Engine::Reflection::CNotPermittedCalculator>(
            CString("Engine::Geometry::CVector2"));
    };
    EXPECT_EQ(MessageOf(registerImpostor), "Duplicate type name found 'Engine::Geometry::CVector2'");
    EXPECT_EQ(Named("Engine::Geometry::CVector2"), TypeOf<CVector2>());
}

TEST(ParseFloatTokenTest, ScansOneNumber)
{
    // The fields start and end are the scan position before and after the call. The value is
    // compared only where ok is true.
    struct Case
    {
        const char* text;
        int start;
        bool ok;
        float value;
        int end;
    };
    // The scan stops at the first character that cannot continue the number: "12.5x" ends at 4 and
    // "1.2.3" at the second dot, 3. Success does not imply progress: "+1" and "," give 0 and leave
    // the position at 0, so a caller must check the next character itself. A failed scan leaves
    // the position where it started, even for "-." where a sign came first.
    const Case cases[] = {
        {"12.5x", 0, true, 12.5f, 4},  {"-3", 0, true, -3.0f, 2},     {"a1", 1, true, 1.0f, 2},
        {".5", 0, true, 0.5f, 2},      {"7.", 0, true, 7.0f, 2},      {"1e5", 0, true, 1.0f, 1},
        {"+1", 0, true, 0.0f, 0},      {",", 0, true, 0.0f, 0},       {"-", 0, true, -0.0f, 1},
        {"-.", 0, false, 0.0f, 0},     {".x", 0, false, 0.0f, 0},     {"5", 1, false, 0.0f, 1},
        {"", 0, false, 0.0f, 0},       {"0.125", 0, true, 0.125f, 5}, {"1.2.3", 0, true, 1.2f, 3},
    };
    for (const Case& c : cases)
    {
        int position = c.start;
        // 99 marks an untouched output, since none of the cases produces it; a failed scan must
        // leave it in place.
        float value = 99.0f;
        const bool ok = Engine::Reflection::ParseFloatToken(position, CString(c.text), value);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, 99.0f) << c.text;
    }
    // Digits accumulate in single precision, fractions by a single-precision 0.1.
    int position = 0;
    float value = 0;
    ASSERT_TRUE(Engine::Reflection::ParseFloatToken(position, CString("0.1"), value));
    EXPECT_EQ(value, 0.1f);
    // The previous call moved the position past its number, so it has to be reset. 16777217 is
    // 2^24 + 1, which a float cannot hold: 16777210 + 7 lies halfway between two floats and rounds
    // to the even one, 16777216.
    position = 0;
    ASSERT_TRUE(Engine::Reflection::ParseFloatToken(position, CString("16777217"), value));
    EXPECT_EQ(value, 16777216.0f);
}
