#pragma once
// Bindings of value types: the default-constructor record, the total-order
// comparator and the calculators that a value type's registration hangs on its
// type (see RegisterValueType in ClassRegistration.h).
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/reflection/bindings/Boxes.h"

namespace Engine::Reflection {

// --- Constructor records --------------------------------------------------------------

// A constructor record without parameters; Creator::Create() makes the value.
template <class T, class Creator>
class CConstructorInfo0 : public CConstructorInfo
{
public:
    explicit CConstructorInfo0(CType* declaringType) : CConstructorInfo(declaringType, CParameterList()) {}
    // The arguments are not looked at.
    CValue Invoke(const CValueList& /*arguments*/) const override { return Creator::Create(); }
};

// Makes a value of T's default value (zero, false, the empty string).
template <class T>
struct CValueInstanceCreator
{
    static CValue Create() { return CValue(T()); }
};

// --- Comparators -----------------------------------------------------------------------

// Equality and order by T's own operators: numbers (a NaN is neither equal nor
// less-or-equal to anything), bool (false before true), std::string (bytes as
// unsigned values, every byte counts, the shorter string first when one is the
// start of the other).
template <class T>
class CTotalOrderComparator : public CComparator
{
public:
    bool Equal(const CValue& a, const CValue& b) const override
    {
        const T x = a.To<T>();
        const T y = b.To<T>();
        return x == y;
    }
    bool LessOrEqual(const CValue& a, const CValue& b) const override
    {
        const T x = a.To<T>();
        const T y = b.To<T>();
        return x <= y;
    }
};

// Engine strings compare as C texts of unsigned bytes: the empty string first,
// nothing after an embedded zero byte counts.
template <>
class CTotalOrderComparator<CString> : public CComparator
{
public:
    bool Equal(const CValue& a, const CValue& b) const override;
    bool LessOrEqual(const CValue& a, const CValue& b) const override;
    static bool Less(const CString& x, const CString& y);
};

// --- Calculators ----------------------------------------------------------------------------

// Every operation throws CCalculationNotPermittedException (the string types).
class CNotPermittedCalculator : public CCalculator
{
public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override;
};

// bool: Add and Subtract are the exclusive or, Multiply and Divide the and.
class CBoolCalculator : public CCalculator
{
public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override;
};

// Integers: results wrap around to the width of T (two's complement); types
// narrower than 32 bits compute in 32 bits and keep the low bits, and divide
// their values widened to 32 bits. Division truncates toward zero; a zero
// divisor, and the smallest value of a 32- or 64-bit signed type divided by -1,
// have no result and throw CCalculationNotPermittedException.
template <class T>
class CIntegerCalculator : public CCalculator
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "integer types only");
    static constexpr bool kNarrow = sizeof(T) < sizeof(int32_t);
    // Wrapping arithmetic happens in an unsigned type of at least 32 bits.
    using Wrap = std::conditional_t<kNarrow, uint32_t, std::make_unsigned_t<T>>;
    // Division of narrow types on the values widened to 32 bits.
    using Wide = std::conditional_t<kNarrow, std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>, T>;

public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Wrap>(a.To<T>()) + static_cast<Wrap>(b.To<T>())));
    }
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Wrap>(a.To<T>()) - static_cast<Wrap>(b.To<T>())));
    }
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Wrap>(a.To<T>()) * static_cast<Wrap>(b.To<T>())));
    }
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override
    {
        const Wide x = static_cast<Wide>(a.To<T>());
        const Wide y = static_cast<Wide>(b.To<T>());
        if (y == 0)
            throw CCalculationNotPermittedException();
        if constexpr (std::is_signed_v<Wide>)
        {
            if (y == -1 && x == std::numeric_limits<Wide>::min())
                throw CCalculationNotPermittedException();
        }
        return result = CValue(static_cast<T>(x / y));
    }
};

// Floating point: float in single precision, double and long double in double
// precision. IEEE rules hold (a zero divisor gives an infinity or a NaN).
template <class T>
class CFloatCalculator : public CCalculator
{
    static_assert(std::is_floating_point_v<T>, "floating-point types only");
    using Work = std::conditional_t<std::is_same_v<T, float>, float, double>;

public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Work>(a.To<T>()) + static_cast<Work>(b.To<T>())));
    }
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Work>(a.To<T>()) - static_cast<Work>(b.To<T>())));
    }
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Work>(a.To<T>()) * static_cast<Work>(b.To<T>())));
    }
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = CValue(static_cast<T>(static_cast<Work>(a.To<T>()) / static_cast<Work>(b.To<T>())));
    }
};

// The calculator a value type gets by default.
template <class T>
using CDefaultCalculator = std::conditional_t<
    std::is_same_v<T, bool>, CBoolCalculator,
    std::conditional_t<std::is_integral_v<T>, CIntegerCalculator<std::conditional_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, T, int>>,
                       std::conditional_t<std::is_floating_point_v<T>, CFloatCalculator<std::conditional_t<std::is_floating_point_v<T>, T, float>>,
                                          CNotPermittedCalculator>>>;

} // namespace Engine::Reflection
