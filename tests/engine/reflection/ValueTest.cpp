/*
 * Checks CValue as a holder of one typed value: the empty state, deep copies, exact-type
 * conversion, and the operations it passes on to the held type's comparator, calculator, formatter
 * or parser. Failures come in two kinds that the tests keep apart: a plain engine exception saying
 * "Unable to convert" when an operand has the wrong type, and reflection exceptions when the type
 * lacks the operation. ExpectValueUnableToConvert recognises the first kind and rejects the
 * second.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using Engine::CString;

namespace {

class ValueTest : public ::testing::Test
{
protected:
    void SetUp() override { ReflectionTest::RegisterTestTypes(); }
};

// Runs the action and passes only on the conversion error. The reflection handler has to stand
// before the engine one, which would otherwise catch reflection errors too. FAIL returns from the
// enclosing function, so this helper must return void, and the calling test carries on after a
// failure here.
template <class F>
void ExpectValueUnableToConvert(F&& action)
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

} // namespace

TEST_F(ValueTest, EmptyValueCopiesAndAssignsAsEmpty)
{
    CValue empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetFlag());
    CValue copy(empty);
    EXPECT_TRUE(copy.IsEmpty());
    // An empty value reports the void type rather than a null type.
    EXPECT_EQ(copy.GetType(), CReflectionRegistry::GetInstance()->GetVoidType());

    CValue number(5);
    number = empty;
    EXPECT_TRUE(number.IsEmpty());
    EXPECT_EQ(number.GetType(), empty.GetType());
    ExpectValueUnableToConvert([&] { empty.ToInt(); });
}

TEST_F(ValueTest, CopiesOwnSeparateBoxesAndSelfAssignmentIsSafe)
{
    CValue text(CString("hello"));
    CValue copy(text);
    EXPECT_NE(copy.GetBox(), text.GetBox());
    // Different boxes could still point at one holder, so both levels are compared.
    EXPECT_NE(copy.GetBox()->GetHolder(), text.GetBox()->GetHolder());
    EXPECT_STREQ(copy.ToCString().c_str(), "hello");

    // Assigning through the alias is a self-assignment; releasing the old box before cloning the
    // source would lose the text.
    CValue& alias = text;
    text = alias;
    EXPECT_STREQ(text.ToCString().c_str(), "hello");
    EXPECT_EQ(text.GetType(), TypeOf<CString>());

    // Assignment replaces the type along with the value, here CString by float, and leaves the
    // value it was copied from alone.
    copy = CValue(2.5f);
    EXPECT_EQ(copy.ToFloat(), 2.5f);
    EXPECT_STREQ(text.ToCString().c_str(), "hello");
}

TEST_F(ValueTest, ConversionsDemandTheExactType)
{
    CValue intValue(7);
    // long and int stay distinct types, whatever their widths.
    CValue longValue(7L);
    CValue floatValue(7.0f);
    EXPECT_EQ(intValue.ToInt(), 7);
    EXPECT_EQ(intValue.GetType(), TypeOf<int>());
    EXPECT_FALSE(intValue.GetFlag());
    ExpectValueUnableToConvert([&] { longValue.ToInt(); });
    ExpectValueUnableToConvert([&] { intValue.ToFloat(); });
    ExpectValueUnableToConvert([&] { floatValue.ToInt(); });
    ExpectValueUnableToConvert([&] { intValue.ToBool(); });
    // The two string types do not convert into each other either.
    ExpectValueUnableToConvert([&] { CValue(std::string("a")).ToCString(); });
    ExpectValueUnableToConvert([&] { CValue(CString("a")).To<std::string>(); });
    EXPECT_EQ(CValue(std::string("abc")).To<std::string>(), "abc");
}

TEST_F(ValueTest, EqualsDispatchesToTheComparators)
{
    EXPECT_TRUE(CValue::Equals(CValue(), CValue()));
    // An empty operand on either side gives a plain false, not the conversion error that reading
    // it as an int would raise.
    EXPECT_FALSE(CValue::Equals(CValue(), CValue(3)));
    EXPECT_FALSE(CValue::Equals(CValue(3), CValue()));
    EXPECT_TRUE(CValue::Equals(CValue(3), CValue(3)));
    EXPECT_FALSE(CValue::Equals(CValue(3), CValue(4)));
    // The int comparator decides and cannot read a bool.
    ExpectValueUnableToConvert([] { CValue::Equals(CValue(3), CValue(true)); });
}

TEST_F(ValueTest, EqualsWithoutAnyComparatorIsNotPermitted)
{
    ReflectionTest::CTestTarget target;
    CValue a(&target);
    CValue b(&target);
    // The pointer type T * has no comparator.
    EXPECT_THROW(CValue::Equals(a, b), CComparisonNotPermittedException);
    // One operand of the const pointer type: its comparator decides.
    const ReflectionTest::CTestTarget* constTarget = &target;
    // Both values hold the address of the same target. The const pointer's comparator accepts the
    // non-const pointer as well, and it is found from either side.
    EXPECT_TRUE(CValue::Equals(a, CValue(constTarget)));
    EXPECT_TRUE(CValue::Equals(CValue(constTarget), b));
}

TEST_F(ValueTest, SubtractDispatchesToTheCalculators)
{
    CValue result;
    CValue::Subtract(result, CValue(10), CValue(4));
    EXPECT_EQ(result.ToInt(), 6);
    // Strings and pointers are refused with the same exception, while mixed number types below end
    // in the conversion error.
    EXPECT_THROW(CValue::Subtract(result, CValue(CString("a")), CValue(CString("b"))), CCalculationNotPermittedException);
    ReflectionTest::CTestTarget target;
    EXPECT_THROW(CValue::Subtract(result, CValue(&target), CValue(&target)), CCalculationNotPermittedException);
    ExpectValueUnableToConvert([&] { CValue::Subtract(result, CValue(10), CValue(1.0f)); });
}

TEST_F(ValueTest, FormatAndParseGoThroughTheType)
{
    EXPECT_STREQ(CValue(-7).Format().c_str(), "-7");
    try
    {
        // int has a formatter, float has none; the error text names the type that was asked.
        CValue(1.5f).Format();
        FAIL() << "no exception";
    }
    catch (const CReflectionException& e)
    {
        EXPECT_STREQ(e.what(), "Can't find formatter for type 'float'");
    }
    try
    {
        // There is no value yet when parsing, so the type is passed in to select the parser.
        CValue::Parse(TypeOf<double>(), CString("1.0"));
        FAIL() << "no exception";
    }
    catch (const CReflectionException& e)
    {
        EXPECT_STREQ(e.what(), "Can't find parser for type 'double'");
    }
}

TEST_F(ValueTest, ReflectionErrorsAreEngineExceptionsWithEmptyTexts)
{
    try
    {
        throw CConstIsConstException();
    }
    catch (const CReflectionException& e)
    {
        // EXPECT_STREQ tells a null pointer from "", so what() must return a real empty string.
        EXPECT_STREQ(e.what(), "");
    }
    try
    {
        throw CTypeFormatException();
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "");
    }
    // Copies carry the message.
    CReflectionException original(CString("text"));
    CReflectionException copy(original);
    EXPECT_STREQ(copy.what(), "text");
}
