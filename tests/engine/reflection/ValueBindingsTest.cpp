/*
 * Checks the arithmetic, ordering, default construction and boxing that reflection binds to
 * numbers, bool and the two string types. Calc, Equal and LessOrEqual box two operands of one type
 * as CValue, fetch the calculator or comparator from that type and hand back its answer, so most
 * tests read as plain values and results. Tests that need mixed operand types, or the box itself,
 * skip these helpers and call the reflection objects directly. The fixture runs the type
 * registration before each test body.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using Engine::CString;

namespace {

class ValueBindings : public ::testing::Test
{
protected:
    void SetUp() override { ReflectionTest::RegisterTestTypes(); }
};

// T is given explicitly by the callers, so literals are converted before boxing: Calc<unsigned
// char>('+', 200, 100) boxes two unsigned chars, not two ints. An operator other than '+', '-' or
// '*' divides. The calculator is used without a null check, so T must be a type that has one.
template <class T>
CValue Calc(char op, T a, T b)
{
    const CCalculator* calculator = TypeOf<T>()->GetCalculator();
    CValue result;
    switch (op)
    {
    case '+':
        return calculator->Add(result, CValue(a), CValue(b));
    case '-':
        return calculator->Subtract(result, CValue(a), CValue(b));
    case '*':
        return calculator->Multiply(result, CValue(a), CValue(b));
    default:
        return calculator->Divide(result, CValue(a), CValue(b));
    }
}

template <class T>
bool Equal(T a, T b)
{
    return TypeOf<T>()->GetComparator()->Equal(CValue(a), CValue(b));
}

// "Sorts after" is tested as a false result with the operands in this order. For NaN, false means
// unordered instead.
template <class T>
bool LessOrEqual(T a, T b)
{
    return TypeOf<T>()->GetComparator()->LessOrEqual(CValue(a), CValue(b));
}

} // namespace

TEST_F(ValueBindings, IntegerArithmeticWrapsToTheTypesWidth)
{
    // The expected minimum is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    EXPECT_EQ(Calc<int>('+', 2147483647, 1).To<int>(), -2147483647 - 1);
    // 200 + 100 = 300, and 300 - 256 = 44.
    EXPECT_EQ(Calc<unsigned char>('+', 200, 100).To<unsigned char>(), 44);
    EXPECT_EQ(Calc<unsigned int>('-', 0, 1).To<unsigned int>(), 4294967295u);
    EXPECT_EQ(Calc<short>('*', 300, 300).To<short>(), static_cast<short>(90000 - 65536 * 1));
    // The product 4294836225 is beyond the range of the int that unsigned short promotes to, so it
    // has to be computed unsigned. It equals 65534 * 65536 + 1, which leaves 1 in the low 16 bits.
    EXPECT_EQ(Calc<unsigned short>('*', 65535, 65535).To<unsigned short>(), 1);
    // Twice the maximum is 2^64 - 2, which reads as -2 in 64 signed bits.
    EXPECT_EQ(Calc<long long>('*', std::numeric_limits<long long>::max(), 2).To<long long>(), -2);
    EXPECT_EQ(Calc<char>('-', -128, 1).To<char>(), 127);
    // Results keep their type.
    EXPECT_EQ(Calc<unsigned char>('+', 1, 1).GetType(), TypeOf<unsigned char>());
}

TEST_F(ValueBindings, IntegerDivisionTruncatesTowardZero)
{
    // -3.5 becomes -3; rounding down would give -4.
    EXPECT_EQ(Calc<short>('/', -7, 2).To<short>(), -3);
    EXPECT_EQ(Calc<unsigned short>('/', 65535, 2).To<unsigned short>(), 32767);
    EXPECT_EQ(Calc<long long>('/', -9, 4).To<long long>(), -2);
    EXPECT_EQ(Calc<int>('/', 7, -2).To<int>(), -3);
    // Narrow types divide the widened values: -128 / -1 = 128, low bits kept.
    EXPECT_EQ(Calc<char>('/', -128, -1).To<char>(), -128);
    EXPECT_EQ(Calc<unsigned char>('/', 255, 2).To<unsigned char>(), 127);
}

TEST_F(ValueBindings, IntegerDivisionWithoutAResultThrows)
{
    EXPECT_THROW(Calc<int>('/', 5, 0), CCalculationNotPermittedException);
    EXPECT_THROW(Calc<unsigned char>('/', 5, 0), CCalculationNotPermittedException);
    EXPECT_THROW(Calc<long long>('/', 0, 0), CCalculationNotPermittedException);
    // The quotient 2147483648 is one above the int maximum. Unlike the narrow types, int has no
    // wider promoted value to cut down, so the calculator must refuse before dividing.
    EXPECT_THROW(Calc<int>('/', std::numeric_limits<int>::min(), -1), CCalculationNotPermittedException);
    EXPECT_THROW(Calc<long>('/', std::numeric_limits<long>::min(), -1), CCalculationNotPermittedException);
    EXPECT_THROW(Calc<long long>('/', std::numeric_limits<long long>::min(), -1), CCalculationNotPermittedException);
    // The minimum itself is a valid dividend; it is the divisor -1 that rules it out.
    EXPECT_EQ(Calc<int>('/', std::numeric_limits<int>::min(), 1).To<int>(), std::numeric_limits<int>::min());
}

TEST_F(ValueBindings, FloatingPointArithmetic)
{
    // These operands and results are exact binary fractions, so exact comparison is sound.
    EXPECT_EQ(Calc<float>('+', 0.5f, 0.25f).To<float>(), 0.75f);
    EXPECT_EQ(Calc<float>('/', 1.0f, 4.0f).To<float>(), 0.25f);
    EXPECT_EQ(Calc<double>('*', 1.5, 3.0).To<double>(), 4.5);
    // Floating-point division by zero yields infinity and does not throw as the integer types do.
    EXPECT_TRUE(std::isinf(Calc<float>('/', 1.0f, 0.0f).To<float>()));
    // Single precision: 16777216 + 1 stays 16777216 in float.
    EXPECT_EQ(Calc<float>('+', 16777216.0f, 1.0f).To<float>(), 16777216.0f);
}

TEST_F(ValueBindings, BoolArithmeticIsXorAndAnd)
{
    // Exclusive or gives false here; converting the integer sum 2 back to bool would give true.
    EXPECT_FALSE(Calc<bool>('+', true, true).ToBool());
    EXPECT_TRUE(Calc<bool>('-', true, false).ToBool());
    EXPECT_FALSE(Calc<bool>('*', true, false).ToBool());
    EXPECT_TRUE(Calc<bool>('/', true, true).ToBool());
    EXPECT_TRUE(Calc<bool>('+', false, true).ToBool());
}

TEST_F(ValueBindings, StringsHaveNoArithmetic)
{
    // The string types do supply a calculator; the exception comes from the operation, not from a
    // failed lookup.
    EXPECT_THROW(Calc<std::string>('+', "a", "b"), CCalculationNotPermittedException);
    EXPECT_THROW(Calc<CString>('*', CString("a"), CString("b")), CCalculationNotPermittedException);
}

TEST_F(ValueBindings, IntegerOrderIsSignedOrUnsignedByType)
{
    EXPECT_TRUE(LessOrEqual<char>(-1, 1));
    EXPECT_FALSE(LessOrEqual<unsigned char>(255, 1));
    // Read as signed, 4000000000 would be negative and sort before 1.
    EXPECT_TRUE(LessOrEqual<unsigned int>(1, 4000000000u));
    EXPECT_TRUE(Equal<short>(-5, -5));
    EXPECT_FALSE(Equal<long long>(1, 2));
    EXPECT_TRUE(LessOrEqual<bool>(false, true));
    EXPECT_FALSE(LessOrEqual<bool>(true, false));
}

TEST_F(ValueBindings, NaNIsNeitherEqualNorOrdered)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Equal<float>(nan, nan));
    // LessOrEqual cannot be written as "not (b < a)": with NaN that inner test is false, and the
    // result would wrongly be true.
    EXPECT_FALSE(LessOrEqual<float>(nan, nan));
    EXPECT_FALSE(LessOrEqual<float>(nan, 1.0f));
    EXPECT_FALSE(LessOrEqual<float>(1.0f, nan));
    EXPECT_FALSE(Equal<double>(std::nan(""), 0.0));
    EXPECT_TRUE(LessOrEqual<float>(1.0f, 1.0f));
    // The two zeros differ in their sign bit but compare equal, so a bytewise comparison would
    // fail here.
    EXPECT_TRUE(Equal<double>(0.0, -0.0));
}

TEST_F(ValueBindings, StdStringOrderCountsEveryByte)
{
    EXPECT_TRUE(LessOrEqual<std::string>("ab", "abc"));
    EXPECT_FALSE(LessOrEqual<std::string>("abc", "ab"));
    EXPECT_TRUE(LessOrEqual<std::string>("ab", "b"));
    EXPECT_FALSE(Equal<std::string>("ab", "b"));
    // The explicit length keeps the zero and the 'b'; construction from the pointer alone would
    // stop after "a".
    const std::string withZero("a\0b", 3);
    EXPECT_FALSE(LessOrEqual<std::string>(withZero, "a"));
    EXPECT_FALSE(Equal<std::string>(withZero, "a"));
    // Bytes are unsigned: 0xE9 sorts after 'z'.
    EXPECT_TRUE(LessOrEqual<std::string>("z", "\xe9"));
}

TEST_F(ValueBindings, EngineStringOrderStopsAtTheTerminator)
{
    EXPECT_TRUE(LessOrEqual<CString>(CString("abc"), CString("abd")));
    EXPECT_FALSE(Equal<CString>(CString("abc"), CString("abd")));
    EXPECT_TRUE(LessOrEqual<CString>(CString(), CString("a")));
    EXPECT_FALSE(LessOrEqual<CString>(CString("a"), CString()));
    EXPECT_TRUE(Equal<CString>(CString("a"), CString("a")));
    // Both kinds of empty string are equal.
    CString privateEmpty("x");
    privateEmpty.Assign("");
    EXPECT_TRUE(Equal<CString>(CString(), privateEmpty));
    // Characters after an embedded zero take no part.
    CString withZero("abc");
    // The explicit count appends the zero and both 'z' characters, so the length becomes 3 + 3 = 6
    // although the text still reads "abc".
    withZero.Append("\0zz", 3);
    ASSERT_EQ(withZero.GetLength(), 6);
    EXPECT_TRUE(Equal<CString>(CString("abc"), withZero));
    EXPECT_TRUE(LessOrEqual<CString>(CString("z"), CString("\xe9")));
}

TEST_F(ValueBindings, ComparatorsAndCalculatorsRefuseForeignOperands)
{
    const CComparator* intComparator = TypeOf<int>()->GetComparator();
    EXPECT_THROW(intComparator->Equal(CValue(1), CValue(1.0f)), Engine::CException);
    // long is a foreign type to the int comparator even where both have the same width.
    EXPECT_THROW(intComparator->LessOrEqual(CValue(1L), CValue(1)), Engine::CException);
    // 99 is a marker: the refused addition must leave the result value untouched.
    CValue result(99);
    EXPECT_THROW(TypeOf<int>()->GetCalculator()->Add(result, CValue(1), CValue(1u)), Engine::CException);
    // Nothing was computed.
    EXPECT_EQ(result.ToInt(), 99);
}

TEST_F(ValueBindings, DefaultConstructorsMakeDefaultValues)
{
    // The argument must be ignored: a bool made from 5 would be true.
    CValueList noise;
    noise.push_back(CValue(5));
    const CValue b = TypeOf<bool>()->GetConstructors().front()->Invoke(noise);
    EXPECT_EQ(b.GetType(), TypeOf<bool>());
    EXPECT_FALSE(b.ToBool());
    const CValue s = TypeOf<CString>()->CreateInstance(CValueList());
    EXPECT_TRUE(s.ToCString().IsSharedEmpty());
    EXPECT_EQ(TypeOf<double>()->CreateInstance(CValueList()).To<double>(), 0.0);
    EXPECT_EQ(TypeOf<std::string>()->CreateInstance(CValueList()).To<std::string>(), "");
    EXPECT_EQ(TypeOf<unsigned short>()->CreateInstance(CValueList()).To<unsigned short>(), 0);
    ASSERT_EQ(TypeOf<int>()->GetConstructors().size(), 1u);
    EXPECT_TRUE(TypeOf<int>()->GetConstructors().front()->GetParameters().empty());
}

TEST_F(ValueBindings, ValueBoxesCloneTheirHolder)
{
    CValue original(CString("shared text"));
    // The downcast is valid only because the value was built from a CString; the template argument
    // must match the held type.
    auto* box = static_cast<CValue::CInstanceBox<CString>*>(original.GetBox());
    EXPECT_FALSE(box->GetBoxFlag());
    EXPECT_EQ(box->GetStaticType(), TypeOf<CString>());
    // A box holding a plain value answers null to the questions about a dynamic type or an object
    // pointer.
    EXPECT_EQ(box->GetDynamicType(), nullptr);
    EXPECT_EQ(box->GetPointer(), nullptr);
    EXPECT_EQ(box->DynamicCast(Engine::GetClassDesc<CString>()), nullptr);

    // Clone returns a raw pointer that the caller owns, hence the delete below. The original must
    // still read its text after that.
    CValue::CInstanceBoxBase* clone = box->Clone();
    EXPECT_NE(clone->GetHolder(), box->GetHolder());
    EXPECT_FALSE(static_cast<CValue::CInstanceBox<CString>*>(clone)->GetBoxFlag());
    // The engine string shares its buffer by reference.
    EXPECT_EQ(static_cast<CValue::CInstanceBox<CString>*>(clone)->Get().c_str(), box->Get().c_str());
    delete clone;
    EXPECT_STREQ(original.ToCString().c_str(), "shared text");
}
