/*
 * Checks what the reflection registry offers for the C++ built-in types, std::string and
 * Engine::CString. A table gives the expected names and operations for each type; the tests after
 * it fetch types by name and run their constructors, parsers, formatters, comparators and
 * calculators on values wrapped in CValue. No test registers a type itself, so registration must
 * be done before they run. Errors arrive as exceptions, whose texts are compared through
 * MessageOf; it gives a fixed text when nothing was thrown.
 */
#include "engine/core/registration/BuiltinTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/RegistrationEnvironment.h"

using namespace RegistrationTest;
using Engine::CString;
using Engine::Reflection::CCalculationNotPermittedException;
using Engine::Reflection::CReflectionException;
using Engine::Reflection::CType;
using Engine::Reflection::CTypeFormatException;
using Engine::Reflection::CValue;
using Engine::Reflection::CValueList;
using Engine::Reflection::ELong;
using Engine::Reflection::EULong;
using Engine::Reflection::TypeOf;

namespace {

// What one registered type should look like. The full name is both the key for the lookup and the
// text quoted in error messages; the two flags say only whether the type has a formatter and a
// parser.
struct BuiltinRow
{
    const char* fullName;
    const char* nameSpace;
    const char* name;
    bool formatter;
    bool parser;
};

// The two flags are independent: double can be written but not read back. A type added here also
// has to have a comparator, a calculator and exactly one constructor, since the test below asks
// that of each row.
const BuiltinRow kBuiltins[] = {
    {"char", "", "char", false, false},
    {"signed char", "", "signed char", false, false},
    {"unsigned char", "", "unsigned char", false, false},
    {"int", "", "int", true, true},
    {"unsigned int", "", "unsigned int", false, false},
    {"long int", "", "long int", false, false},
    {"long long int", "", "long long int", false, false},
    {"unsigned long int", "", "unsigned long int", false, false},
    {"unsigned long long int", "", "unsigned long long int", false, false},
    {"short int", "", "short int", false, false},
    {"unsigned short int", "", "unsigned short int", false, false},
    {"bool", "", "bool", true, true},
    {"float", "", "float", true, true},
    {"double", "", "double", true, false},
    {"long double", "", "long double", false, false},
    {"std::string", "std", "string", false, false},
    {"Engine::CString", "Engine", "CString", true, true},
};

TEST(BuiltinTypesTest, EachTypeHasItsNameOperationsAndOneDefaultConstructor)
{
    for (const BuiltinRow& row : kBuiltins)
    {
        // One loop serves the whole table, so without this trace a failure would not tell which
        // type it concerns.
        SCOPED_TRACE(row.fullName);
        CType* type = Named(row.fullName);
        ASSERT_NE(type, nullptr);
        EXPECT_STREQ(type->GetNamespace().c_str(), row.nameSpace);
        EXPECT_STREQ(type->GetName().c_str(), row.name);
        EXPECT_FALSE(type->IsAbstract());
        EXPECT_NE(type->GetComparator(), nullptr);
        EXPECT_NE(type->GetCalculator(), nullptr);
        // The Find calls answer null for an absent operation, while the Get calls further down
        // throw; a caller picks by whether absence is an error.
        EXPECT_EQ(type->FindFormatter() != nullptr, row.formatter);
        EXPECT_EQ(type->FindParser() != nullptr, row.parser);
        // The single constructor declares no parameters, yet it can be invoked with some, as the
        // next test shows.
        ASSERT_EQ(type->GetConstructors().size(), 1u);
        EXPECT_TRUE(type->GetConstructors()[0]->GetParameters().empty());
        EXPECT_EQ(type->GetConstructors()[0]->GetDeclaringType(), type);
        EXPECT_TRUE(type->GetBases().empty());
        EXPECT_TRUE(type->GetProperties().empty());

        // A type without a formatter or parser says so by name.
        const std::string formatterError = MessageOf([&] { type->GetFormatter(); });
        const std::string parserError = MessageOf([&] { type->GetParser(); });
        if (!row.formatter)
            EXPECT_EQ(formatterError, std::string("Can't find formatter for type '") + row.fullName + "'");
        else
            EXPECT_EQ(formatterError, "<no exception>");
        if (!row.parser)
            EXPECT_EQ(parserError, std::string("Can't find parser for type '") + row.fullName + "'");
        else
            EXPECT_EQ(parserError, "<no exception>");
    }
}

TEST(BuiltinTypesTest, DefaultConstructorsIgnoreArgumentsAndMakeTheDefaultValue)
{
    // Two surplus arguments of different types go into each Invoke, so a constructor that used or
    // rejected them would show up.
    const CValueList arguments = {CValue(5), CValue(CString("x"))};
    auto make = [&](const char* name) { return Named(name)->GetConstructors()[0]->Invoke(arguments); };

    EXPECT_EQ(make("char").To<char>(), 0);
    EXPECT_EQ(make("int").ToInt(), 0);
    // The value has to be read as ELong; reading it as int throws, as the test of the long types
    // shows.
    EXPECT_EQ(make("long int").To<ELong>(), ELong{0});
    EXPECT_EQ(make("unsigned long long int").To<unsigned long long>(), 0u);
    EXPECT_FALSE(make("bool").ToBool());
    EXPECT_EQ(make("float").ToFloat(), 0.0f);
    EXPECT_EQ(make("long double").To<long double>(), 0.0L);
    EXPECT_TRUE(make("std::string").To<std::string>().empty());
    EXPECT_TRUE(make("Engine::CString").ToCString().IsSharedEmpty());
    // The value's type is the registered one.
    EXPECT_EQ(make("unsigned long int").GetType(), Named("unsigned long int"));
}

TEST(BuiltinTypesTest, IntParserTakesOneWholeNumber)
{
    // The wrapping row is 2^32 + 1, which leaves 1 modulo 2^32, so an overlong number is no format
    // error. The attribute conversions of the XML tree differ: they stop at the limits of int.
    const struct
    {
        const char* text;
        int value;
    } accepted[] = {
        {"42", 42}, {"  42  ", 42}, {"\t42\r\n", 42}, {"-7", -7}, {"0", 0}, {"-2147483648", INT32_MIN},
        // Beyond 32 bits the number wraps while it is read.
        {"4294967297", 1},
    };
    for (const auto& c : accepted)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CValue::Parse(Named("int"), CString(c.text)).ToInt(), c.value);
    }
    // Only blanks may surround the number, so a second number or a letter on either side fails.
    // The minus must touch its digits, and a plus sign is not accepted at all, though XML
    // attributes allow it.
    for (const char* text : {"4 2", "+5", "-", "", "   ", "42x", "x42", "1.5", "- 5"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(CValue::Parse(Named("int"), CString(text)), CTypeFormatException);
    }
}

TEST(BuiltinTypesTest, FloatParserTakesOneWholeDecimalNumber)
{
    // Digits on one side of the point are enough, so both 5. and .5 pass, while a lone point or a
    // lone minus fails.
    const struct
    {
        const char* text;
        float value;
    } accepted[] = {
        {"1.5", 1.5f}, {" 1.5 ", 1.5f}, {"\t-0.25\n", -0.25f}, {"3", 3.0f}, {"5.", 5.0f}, {".5", 0.5f}, {"-.5", -0.5f},
    };
    for (const auto& c : accepted)
    {
        SCOPED_TRACE(c.text);
        const CValue value = CValue::Parse(Named("float"), CString(c.text));
        EXPECT_EQ(value.GetType(), Named("float"));
        EXPECT_EQ(value.ToFloat(), c.value);
    }
    // An exponent is not understood: 1e3 fails here, although the XML attribute conversion reads
    // it as 1000. Text meant for one of the two cannot simply be handed to the other.
    for (const char* text : {"1.5.2", "", "  ", "-", ".", "abc", "1.5x", "+1", "1e3", "1,5"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(CValue::Parse(Named("float"), CString(text)), CTypeFormatException);
    }
}

TEST(BuiltinTypesTest, BoolParserTakesTheTwoWordsOnly)
{
    EXPECT_TRUE(CValue::Parse(Named("bool"), CString("true")).ToBool());
    EXPECT_FALSE(CValue::Parse(Named("bool"), CString(" false ")).ToBool());
    EXPECT_FALSE(CValue::Parse(Named("bool"), CString("false\t")).ToBool());
    EXPECT_TRUE(CValue::Parse(Named("bool"), CString("\r\ntrue")).ToBool());
    // Case counts here, and 1, 0 and yes are refused, all of which XML attributes accept as flags.
    // A word must be complete and stand alone, so both tru and truex fail.
    for (const char* text : {"TRUE", "True", "truex", "1", "0", "", "tru", "fals", "true false", "yes"})
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(CValue::Parse(Named("bool"), CString(text)), CTypeFormatException);
    }
}

TEST(BuiltinTypesTest, ParserErrorsCarryAnEmptyMessage)
{
    // With no text to go by, only the type of the exception tells a caller what went wrong; the
    // rejected input has to be reported by the caller itself.
    EXPECT_EQ(MessageOf([] { CValue::Parse(Named("int"), CString("x")); }), "");
    EXPECT_EQ(MessageOf([] { CValue::Parse(Named("float"), CString("x")); }), "");
    EXPECT_EQ(MessageOf([] { CValue::Parse(Named("bool"), CString("x")); }), "");
}

TEST(BuiltinTypesTest, StringParserKeepsTheWholeText)
{
    // The blanks stay, whereas the number and bool parsers drop them. For the same reason an empty
    // text is a valid value here and a format error there.
    EXPECT_EQ(CValue::Parse(Named("Engine::CString"), CString("  a b \t")).ToCString(), CString("  a b \t"));
    const CValue empty = CValue::Parse(Named("Engine::CString"), CString());
    EXPECT_EQ(empty.GetType(), Named("Engine::CString"));
    EXPECT_TRUE(empty.ToCString().IsEmpty());
}

TEST(BuiltinTypesTest, FormattersWriteTheirTexts)
{
    EXPECT_EQ(CValue(-7).Format(), CString("-7"));
    // Float and double are written with six digits after the point, so smaller fractions are lost
    // in the text.
    EXPECT_EQ(CValue(1.5f).Format(), CString("1.500000"));
    EXPECT_EQ(CValue(-0.125f).Format(), CString("-0.125000"));
    EXPECT_EQ(CValue(0.25).Format(), CString("0.250000"));
    EXPECT_EQ(CValue(true).Format(), CString("true"));
    EXPECT_EQ(CValue(false).Format(), CString("false"));
    EXPECT_EQ(CValue(CString(" text ")).Format(), CString(" text "));
    // No exponent for large floats.
    EXPECT_EQ(CValue(1e10f).Format(), CString("10000000000.000000"));
}

TEST(BuiltinTypesTest, FormattersReadTheValueAsTheirOwnType)
{
    // Each formatter gets a value of a neighbouring type: the float one an int, the int one an
    // ELong, the CString one a std::string. Nothing is converted, even where C++ would do so
    // silently, so a formatter must match the type of the value.
    EXPECT_EQ(MessageOf([] {
                  Engine::CString text;
                  Named("float")->GetFormatter()->Format(text, CValue(1));
              }),
              "Unable to convert");
    EXPECT_EQ(MessageOf([] {
                  Engine::CString text;
                  Named("int")->GetFormatter()->Format(text, CValue(ELong{1}));
              }),
              "Unable to convert");
    EXPECT_EQ(MessageOf([] {
                  Engine::CString text;
                  Named("Engine::CString")->GetFormatter()->Format(text, CValue(std::string("a")));
              }),
              "Unable to convert");
    EXPECT_EQ(MessageOf([] { Named("double")->GetParser(); }), "Can't find parser for type 'double'");
    EXPECT_THROW(Named("double")->GetParser(), CReflectionException);
}

TEST(BuiltinTypesTest, FormatThenParseGivesTheValueBack)
{
    // INT32_MIN is the delicate one: its digits, 2147483648, exceed INT32_MAX until the sign is
    // applied.
    for (int number : {0, -7, 123456, INT32_MIN, INT32_MAX})
        EXPECT_EQ(CValue::Parse(Named("int"), CValue(number).Format()).ToInt(), number);
    // The scanner adds the fraction digit by digit in single precision, so a
    // printed float comes back within a few units of its last place.
    for (float number : {0.0f, 1.5f, -0.25f, 100.125f, -3.75f})
        EXPECT_FLOAT_EQ(CValue::Parse(Named("float"), CValue(number).Format()).ToFloat(), number);
    for (bool flag : {false, true})
        EXPECT_EQ(CValue::Parse(Named("bool"), CValue(flag).Format()).ToBool(), flag);
}

// The data's "long int" and "unsigned long int" are 32-bit numbers of their own.
TEST(BuiltinTypesTest, LongTypesAreDistinct32BitNumbers)
{
    // The size of the native long depends on the platform, 8 bytes on 64-bit Linux for example, so
    // the width is pinned at compile time.
    static_assert(sizeof(ELong) == 4 && sizeof(EULong) == 4);
    EXPECT_EQ(CValue(ELong{5}).GetType(), Named("long int"));
    EXPECT_EQ(CValue(EULong{5}).GetType(), Named("unsigned long int"));
    // Equal width does not make the types interchangeable. A value can be read only as the type it
    // was made with, in both directions.
    EXPECT_EQ(MessageOf([] { CValue(ELong{5}).ToInt(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([] { CValue(5).To<ELong>(); }), "Unable to convert");
    EXPECT_EQ(MessageOf([] { CValue(5u).To<EULong>(); }), "Unable to convert");

    const auto* longCalc = Named("long int")->GetCalculator();
    const auto* ulongCalc = Named("unsigned long int")->GetCalculator();
    // The calculations share this output value, so each check reads the answer directly from its
    // own call, before the next one overwrites it.
    CValue result;
    // Sums and products wrap at 32 bits: INT32_MAX + 1 becomes INT32_MIN, and 65536 * 65536 = 2^32
    // becomes 0. Division drops the fraction towards zero, so -9 / 4 is -2, not -3.
    EXPECT_EQ(longCalc->Add(result, CValue(ELong{INT32_MAX}), CValue(ELong{1})).To<ELong>(), ELong{INT32_MIN});
    EXPECT_EQ(longCalc->Multiply(result, CValue(ELong{65536}), CValue(ELong{65536})).To<ELong>(), ELong{0});
    EXPECT_EQ(longCalc->Divide(result, CValue(ELong{-9}), CValue(ELong{4})).To<ELong>(), ELong{-2});
    EXPECT_EQ(ulongCalc->Subtract(result, CValue(EULong{0}), CValue(EULong{1})).To<EULong>(), EULong{4294967295u});
    // Read as signed, the same bits would be -1, and half of that would come out as 0.
    EXPECT_EQ(ulongCalc->Divide(result, CValue(EULong{4294967295u}), CValue(EULong{2})).To<EULong>(),
              EULong{2147483647u});
    // Two divisions are refused instead of wrapped: by zero, and INT32_MIN by -1, whose quotient
    // 2147483648 is one above INT32_MAX. C++ leaves both undefined, so the check has to come
    // before the division.
    EXPECT_THROW(longCalc->Divide(result, CValue(ELong{1}), CValue(ELong{0})), CCalculationNotPermittedException);
    EXPECT_THROW(longCalc->Divide(result, CValue(ELong{INT32_MIN}), CValue(ELong{-1})),
                 CCalculationNotPermittedException);
    EXPECT_THROW(ulongCalc->Divide(result, CValue(EULong{1}), CValue(EULong{0})), CCalculationNotPermittedException);
    // The right operand is a plain int; both operands need the calculator's own type.
    EXPECT_EQ(MessageOf([&] { longCalc->Add(result, CValue(ELong{1}), CValue(1)); }), "Unable to convert");

    // Signed and unsigned order.
    const auto* longCmp = Named("long int")->GetComparator();
    const auto* ulongCmp = Named("unsigned long int")->GetComparator();
    // The bits of -1 read as unsigned are 4294967295, so the two comparators must order them
    // differently against 1.
    EXPECT_TRUE(longCmp->LessOrEqual(CValue(ELong{-1}), CValue(ELong{1})));
    EXPECT_FALSE(ulongCmp->LessOrEqual(CValue(EULong{4294967295u}), CValue(EULong{1})));
    EXPECT_TRUE(longCmp->Equal(CValue(ELong{7}), CValue(ELong{7})));
    EXPECT_FALSE(longCmp->Equal(CValue(ELong{7}), CValue(ELong{-7})));
}

// The registered comparators and calculators of the other types, reached by name.
TEST(BuiltinTypesTest, RegisteredArithmeticKeepsEachTypesWidthAndSign)
{
    CValue result;
    auto calc = [](const char* name) { return Named(name)->GetCalculator(); };
    auto cmp = [](const char* name) { return Named(name)->GetComparator(); };

    EXPECT_EQ(calc("int")->Add(result, CValue(INT32_MAX), CValue(1)).ToInt(), INT32_MIN);
    // C++ adds small types as int, which gives 300; the result must be cut back to 8 bits, 300 -
    // 256 = 44.
    EXPECT_EQ(calc("unsigned char")->Add(result, CValue((unsigned char)200), CValue((unsigned char)100))
                  .To<unsigned char>(),
              44);
    EXPECT_EQ(calc("unsigned int")->Subtract(result, CValue(0u), CValue(1u)).To<unsigned int>(), 4294967295u);
    EXPECT_EQ(calc("short int")->Divide(result, CValue((short)-7), CValue((short)2)).To<short>(), -3);
    // Taken as signed, 65535 would be -1 and the quotient 0, so 32767 shows that the operand keeps
    // its unsigned meaning when widened.
    EXPECT_EQ(calc("unsigned short int")
                  ->Divide(result, CValue((unsigned short)65535), CValue((unsigned short)2))
                  .To<unsigned short>(),
              32767);
    EXPECT_EQ(calc("long long int")->Divide(result, CValue(-9LL), CValue(4LL)).To<long long>(), -2);
    // 127 + 1 leaves the range of signed char and wraps to its lowest value.
    EXPECT_EQ(calc("signed char")->Add(result, CValue((signed char)127), CValue((signed char)1)).To<signed char>(),
              -128);
    // Plain char may be signed or unsigned in C++; this pair requires the signed order, with -1
    // below 1, while 255 as unsigned char stays above 1.
    EXPECT_TRUE(cmp("char")->LessOrEqual(CValue((char)-1), CValue((char)1)));
    EXPECT_FALSE(cmp("unsigned char")->LessOrEqual(CValue((unsigned char)255), CValue((unsigned char)1)));

    // Here true plus true is false, whereas plain C++ would compute 2 and turn it into true.
    EXPECT_FALSE(calc("bool")->Add(result, CValue(true), CValue(true)).ToBool());
    EXPECT_FALSE(calc("bool")->Multiply(result, CValue(true), CValue(false)).ToBool());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN differs even from itself. As both answers are false, a caller must not take a failed
    // LessOrEqual to mean greater.
    EXPECT_FALSE(cmp("float")->Equal(CValue(nan), CValue(nan)));
    EXPECT_FALSE(cmp("float")->LessOrEqual(CValue(nan), CValue(nan)));

    // "long double" computes in double precision.
    const long double tiny = std::ldexp(1.0L, -60);
    const long double sum = calc("long double")->Add(result, CValue(1.0L), CValue(tiny)).To<long double>();
    EXPECT_EQ(sum, 1.0L);
    // The expected value is divided as double and widened afterwards; 1.0L / 3.0L would differ
    // wherever long double is more precise.
    EXPECT_EQ(calc("long double")->Divide(result, CValue(1.0L), CValue(3.0L)).To<long double>(),
              static_cast<long double>(1.0 / 3.0));

    // String types do have a calculator, as the table test demands, but adding two std::string
    // values is refused and does not join them.
    EXPECT_THROW(calc("std::string")->Add(result, CValue(std::string("a")), CValue(std::string("b"))),
                 CCalculationNotPermittedException);
    EXPECT_THROW(calc("Engine::CString")->Subtract(result, CValue(CString("a")), CValue(CString("b"))),
                 CCalculationNotPermittedException);
    // Strings compare character by character, and a prefix comes first: ab precedes abc, and abc
    // precedes abd at the third letter.
    EXPECT_TRUE(cmp("std::string")->LessOrEqual(CValue(std::string("ab")), CValue(std::string("abc"))));
    EXPECT_TRUE(cmp("Engine::CString")->LessOrEqual(CValue(CString("abc")), CValue(CString("abd"))));
    EXPECT_FALSE(cmp("Engine::CString")->Equal(CValue(CString("abc")), CValue(CString("abd"))));
}

} // namespace
