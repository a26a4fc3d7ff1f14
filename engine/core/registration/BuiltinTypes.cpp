/*
 * Ties each built-in value type to the code that compares, calculates, formats and parses it. The
 * int, float and bool parsers share one scheme: skip blanks, scan one value, demand the end of the
 * text and only then write the result, so a throw leaves the caller's value as it was.
 * RegisterBuiltinType picks the calculator, formatter and parser from BuiltinBindings at compile
 * time and passes them to RegisterValueType; RegisterBuiltinTypes calls it once for each type with
 * the name to register.
 */
#include "engine/core/registration/BuiltinTypes.h"

#include "engine/core/geometry/FloatToken.h"
#include "engine/core/text/TextScan.h"
#include "engine/reflection/MatchWordAt.h"

namespace Engine::Reflection {

// --- Formatters ---

void CIntFormatter::Format(CString& text, const CValue& value) const
{
    text = FormatString("%d", value.ToInt());
}

void CFloatFormatter::Format(CString& text, const CValue& value) const
{
    // Six decimals and no exponent: 1.5 gives "1.500000", and 0.0000001 gives "0.000000", so small
    // values do not survive a round trip through text.
    text = FormatString("%f", static_cast<double>(value.ToFloat()));
}

void CDoubleFormatter::Format(CString& text, const CValue& value) const
{
    // For printf-style output "%lf" means the same as "%f", so this too writes six decimals.
    text = FormatString("%lf", value.To<double>());
}

void CBoolFormatter::Format(CString& text, const CValue& value) const
{
    // These are the same lowercase words that CBoolParser matches.
    text = value.ToBool() ? CString("true") : CString("false");
}

void CStringFormatter::Format(CString& text, const CValue& value) const
{
    text = value.ToCString();
}

// --- Parsers ---

namespace {

// Blanks may follow the value; anything else is a format error.
void ExpectEnd(int& position, const CString& text)
{
    // With "12 " the position moves from 2 to 3, the length, and passes; with "12x" it stays at 2
    // and throws.
    SkipSpaces(position, text);
    if (position != text.GetLength())
        throw CTypeFormatException();
}

} // namespace

void CIntParser::Parse(CValue& value, const CString& text) const
{
    int position = 0;
    SkipSpaces(position, text);
    int number = 0;
    if (!ParseInt(position, text, number))
        throw CTypeFormatException();
    ExpectEnd(position, text);
    value = CValue(number);
}

void CFloatParser::Parse(CValue& value, const CString& text) const
{
    int position = 0;
    SkipSpaces(position, text);
    // Marks where the number begins, after the blanks, so that the digit check below looks at the
    // scanned token alone.
    const int start = position;
    float number = 0.0f;
    if (!ParseFloatToken(position, text, number))
        throw CTypeFormatException();
    // The scanner reads a lone '-' as negative zero; a float text needs a digit.
    bool hasDigit = false;
    // For "-" the loop sees one character and no digit, so the text is refused; for "-0" it finds
    // the '0' and the value stands.
    for (int i = start; i < position; ++i)
        hasDigit = hasDigit || (text[i] >= '0' && text[i] <= '9');
    if (!hasDigit)
        throw CTypeFormatException();
    ExpectEnd(position, text);
    value = CValue(number);
}

void CBoolParser::Parse(CValue& value, const CString& text) const
{
    int position = 0;
    SkipSpaces(position, text);
    // Needs no initial value, because each branch below either sets it or throws.
    bool result;
    if (MatchWordAt(text, position, "false"))
        result = false;
    else if (MatchWordAt(text, position, "true"))
        result = true;
    else
        throw CTypeFormatException();
    ExpectEnd(position, text);
    value = CValue(result);
}

void CStringParser::Parse(CValue& value, const CString& text) const
{
    // No blanks are skipped and no end is checked: blanks are part of a string, and an empty text
    // is a valid one.
    value = CValue(text);
}

// --- Registration ---

static_assert(sizeof(ELong) == 4 && sizeof(EULong) == 4, "the data's long types are 32 bits");
// CEnumIntegerCalculator tests this signedness to decide whether the smallest value divided by -1
// must be refused, so ELong has that check and EULong does not.
static_assert(std::is_signed_v<std::underlying_type_t<ELong>> && std::is_unsigned_v<std::underlying_type_t<EULong>>);
// C++ leaves the signedness of char to the platform. Where it is unsigned, a stored -1 would read
// as 255, so the build stops instead.
static_assert(std::is_signed_v<char>, "the data's char is a signed 8-bit number");

namespace {

// What a built-in type hangs on its record besides the comparator (void: none).
template <class TCalculator, class TFormatter = void, class TParser = void>
struct Bindings
{
    using Calculator = TCalculator;
    using Formatter = TFormatter;
    using Parser = TParser;
};

// The bindings of each built-in type: the default calculator and nothing else, but for these.
template <class T>
struct BuiltinBindings : Bindings<CDefaultCalculator<T>> {};
// A scoped enumeration has no arithmetic operators, so its calculator works on the underlying
// integer. These specialisations must stand before the instantiations further down, which would
// otherwise use the primary template.
template <>
struct BuiltinBindings<ELong> : Bindings<CEnumIntegerCalculator<ELong>> {};
template <>
struct BuiltinBindings<EULong> : Bindings<CEnumIntegerCalculator<EULong>> {};
template <>
struct BuiltinBindings<int> : Bindings<CDefaultCalculator<int>, CIntFormatter, CIntParser> {};
template <>
struct BuiltinBindings<bool> : Bindings<CDefaultCalculator<bool>, CBoolFormatter, CBoolParser> {};
template <>
struct BuiltinBindings<float> : Bindings<CDefaultCalculator<float>, CFloatFormatter, CFloatParser> {};
// The parser is left at void, so double can be written as text but not read from it.
template <>
struct BuiltinBindings<double> : Bindings<CDefaultCalculator<double>, CDoubleFormatter> {};
// Only CString is treated this way; std::string keeps the primary template, with the default
// calculator and no text conversion.
template <>
struct BuiltinBindings<CString> : Bindings<CNotPermittedCalculator, CStringFormatter, CStringParser> {};

} // namespace

// The body is visible only here, so other code can link only against the instantiations listed
// below. A new type needs a line there and a call in RegisterBuiltinTypes, plus a specialisation
// above if the defaults do not suit it.
template <class T>
CClassRegistration<T>& RegisterBuiltinType(const CString& fullName)
{
    using Bindings = BuiltinBindings<T>;
    return RegisterValueType<T, CTotalOrderComparator<T>, typename Bindings::Calculator, typename Bindings::Formatter,
                             typename Bindings::Parser>(fullName);
}

// In C++ char, signed char and unsigned char are three distinct types, so each has its own
// instantiation and its own record.
template CClassRegistration<char>& RegisterBuiltinType<char>(const CString&);
template CClassRegistration<signed char>& RegisterBuiltinType<signed char>(const CString&);
template CClassRegistration<unsigned char>& RegisterBuiltinType<unsigned char>(const CString&);
template CClassRegistration<int>& RegisterBuiltinType<int>(const CString&);
template CClassRegistration<unsigned int>& RegisterBuiltinType<unsigned int>(const CString&);
template CClassRegistration<ELong>& RegisterBuiltinType<ELong>(const CString&);
template CClassRegistration<long long>& RegisterBuiltinType<long long>(const CString&);
template CClassRegistration<EULong>& RegisterBuiltinType<EULong>(const CString&);
template CClassRegistration<unsigned long long>& RegisterBuiltinType<unsigned long long>(const CString&);
template CClassRegistration<short>& RegisterBuiltinType<short>(const CString&);
template CClassRegistration<unsigned short>& RegisterBuiltinType<unsigned short>(const CString&);
template CClassRegistration<bool>& RegisterBuiltinType<bool>(const CString&);
template CClassRegistration<float>& RegisterBuiltinType<float>(const CString&);
template CClassRegistration<double>& RegisterBuiltinType<double>(const CString&);
template CClassRegistration<long double>& RegisterBuiltinType<long double>(const CString&);
template CClassRegistration<std::string>& RegisterBuiltinType<std::string>(const CString&);
template CClassRegistration<CString>& RegisterBuiltinType<CString>(const CString&);

// The names are written out rather than derived from the C++ types, which is how ELong comes to
// answer to "long int". The returned registration states are dropped because nothing more is added
// to them.
void RegisterBuiltinTypes()
{
    RegisterBuiltinType<char>("char");
    RegisterBuiltinType<signed char>("signed char");
    RegisterBuiltinType<unsigned char>("unsigned char");
    RegisterBuiltinType<int>("int");
    RegisterBuiltinType<unsigned int>("unsigned int");
    RegisterBuiltinType<ELong>("long int");
    RegisterBuiltinType<long long>("long long int");
    RegisterBuiltinType<EULong>("unsigned long int");
    RegisterBuiltinType<unsigned long long>("unsigned long long int");
    RegisterBuiltinType<short>("short int");
    RegisterBuiltinType<unsigned short>("unsigned short int");
    RegisterBuiltinType<bool>("bool");
    RegisterBuiltinType<float>("float");
    RegisterBuiltinType<double>("double");
    RegisterBuiltinType<long double>("long double");
    RegisterBuiltinType<std::string>("std::string");
    RegisterBuiltinType<CString>("Engine::CString");
}

} // namespace Engine::Reflection
