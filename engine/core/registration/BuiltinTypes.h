#pragma once
// The seventeen language types as reflected value types: the integer types from
// char to unsigned long long, bool, the three floating-point types, std::string
// and Engine::CString. Each gets its comparator, its calculator and a default
// constructor; "int", "bool", "float", "double" (formatter only) and
// "Engine::CString" also get text conversion.
//
// Sizes: the data's "long int" and "unsigned long int" are 32-bit numbers,
// distinct from "int" and "unsigned int" (a "long int" value is no int), while
// C++ long is 64 bits here. They are therefore held as the two 32-bit
// enumerations ELong and EULong below, which keep both the width (32-bit
// wrap-around) and the distinction. "long double" is the C++ long double; its
// arithmetic is done in double precision, as the data expects of it.
//
// This registration lives above the geometry library because the float parser
// shares the decimal scanner Engine::Reflection::ParseFloatToken with the
// vector parser.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/core/text/String.h"
#include "engine/reflection/Reflection.h"

namespace Engine::Reflection {

// The 32-bit signed number registered as "long int".
enum class ELong : int32_t
{
};
// The 32-bit unsigned number registered as "unsigned long int".
enum class EULong : uint32_t
{
};

// Integer arithmetic of the 32-bit enumerations: results wrap to 32 bits,
// division truncates toward zero; a zero divisor and the smallest signed value
// divided by -1 have no result and throw CCalculationNotPermittedException.
template <class E>
class CEnumIntegerCalculator : public CCalculator
{
    static_assert(std::is_enum_v<E>, "32-bit enumerations only");
    using U = std::underlying_type_t<E>;
    using Wrap = std::make_unsigned_t<U>;

public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(Make(Bits(a) + Bits(b)));
    }
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(Make(Bits(a) - Bits(b)));
    }
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(Make(Bits(a) * Bits(b)));
    }
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override
    {
        const U x = static_cast<U>(a.To<E>());
        const U y = static_cast<U>(b.To<E>());
        if (y == 0)
            throw CCalculationNotPermittedException();
        if constexpr (std::is_signed_v<U>)
        {
            if (y == -1 && x == std::numeric_limits<U>::min())
                throw CCalculationNotPermittedException();
        }
        return result = CValue(static_cast<E>(x / y));
    }

private:
    static Wrap Bits(const CValue& value) { return static_cast<Wrap>(static_cast<U>(value.To<E>())); }
    static E Make(Wrap bits) { return static_cast<E>(static_cast<U>(bits)); }
};

// --- Formatters ---

// "%d" of the int value.
class CIntFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

// "%f" of the float value widened to double.
class CFloatFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

// "%lf" of the double value.
class CDoubleFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

// "true" or "false".
class CBoolFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

// The string itself.
class CStringFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

// --- Parsers ---
// The int, float and bool parsers take exactly one value with optional blanks
// (blank, tab, CR, LF) around it; anything else throws CTypeFormatException.

// An optional '-' and decimal digits; wraps beyond 32 bits.
class CIntParser : public CTypeParser
{
public:
    void Parse(CValue& value, const CString& text) const override;
};

// An optional '-', digits and an optional fraction (no '+', no exponent).
class CFloatParser : public CTypeParser
{
public:
    void Parse(CValue& value, const CString& text) const override;
};

// The words "true" and "false", case-sensitive.
class CBoolParser : public CTypeParser
{
public:
    void Parse(CValue& value, const CString& text) const override;
};

// The whole text, blanks included; never fails.
class CStringParser : public CTypeParser
{
public:
    void Parse(CValue& value, const CString& text) const override;
};

// The registration of one built-in type under its name: the type definer, then
// the comparator, the calculator, the formatter and parser where the type has
// them, and the default constructor. Returns the type's registration state.
template <class T>
CClassRegistration<T>& RegisterBuiltinType(const CString& fullName);

// Registers the seventeen types in their order: char, signed char, unsigned
// char, int, unsigned int, long int, long long int, unsigned long int, unsigned
// long long int, short int, unsigned short int, bool, float, double, long
// double, std::string, Engine::CString.
void RegisterBuiltinTypes();

} // namespace Engine::Reflection
