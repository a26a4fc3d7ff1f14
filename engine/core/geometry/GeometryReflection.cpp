/*
 * Supplies the comparators, calculators, formatters and parsers that let geometry values be
 * handled through CValue, and binds one set of them to each type. RegisterGeometryTypes calls the
 * RegisterReflectedValueType specializations, which pass the classes on as template arguments. In
 * use, a class unpacks its operands with To<T>, works on plain components and wraps a new value
 * where it yields one. The float types go through Components, while CPoint has branches of its own
 * because its fields are integers. The classes hold no state.
 */
#include "engine/core/geometry/GeometryReflection.h"

#include <array>
#include <cstdint>
#include <type_traits>

#include "engine/core/text/TextScan.h"

namespace Engine::Geometry {

using Engine::Reflection::CCalculationNotPermittedException;
using Engine::Reflection::CCalculator;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CComparator;
using Engine::Reflection::CComparisonOperatorNotSupportedException;
using Engine::Reflection::CTypeFormatException;
using Engine::Reflection::CTypeFormatter;
using Engine::Reflection::CTypeParser;
using Engine::Reflection::CValue;

namespace {

// Components as a small array, so one comparator and calculator serve the float
// types alike.
template <class T>
struct Components;

// Of and Make must agree on the order of the fields, so that Make(Of(v)) gives v back; the
// calculator relies on this to return each sum to its own field.
template <>
struct Components<CVector2>
{
    static std::array<float, 2> Of(const CVector2& v) { return {v.x, v.y}; }
    static CVector2 Make(const std::array<float, 2>& c) { return {c[0], c[1]}; }
};

template <>
struct Components<CVector3>
{
    static std::array<float, 3> Of(const CVector3& v) { return {v.x, v.y, v.z}; }
    static CVector3 Make(const std::array<float, 3>& c) { return {c[0], c[1], c[2]}; }
};

template <>
struct Components<CVector4>
{
    static std::array<float, 4> Of(const CVector4& v) { return {v.x, v.y, v.z, v.w}; }
    static CVector4 Make(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }
};

// Has no Make, because the calculator's CAXYZ branch never rebuilds a value from components.
template <>
struct Components<CAXYZ>
{
    static std::array<float, 4> Of(const CAXYZ& v) { return {v.angle, v.x, v.y, v.z}; }
};

// Equality by components (IEEE: NaN never equal, 0 equals -0); no order.
template <class T>
class CGeometryComparator : public CComparator
{
public:
    bool Equal(const CValue& a, const CValue& b) const override
    {
        const T x = a.To<T>();
        const T y = b.To<T>();
        // There is no Components<CPoint>, so this has to be if constexpr: the branch not taken is
        // discarded, and with a plain if the template would not compile for CPoint.
        if constexpr (std::is_same_v<T, CPoint>)
        {
            return x.x == y.x && x.y == y.y;
        }
        else
        {
            const auto cx = Components<T>::Of(x);
            const auto cy = Components<T>::Of(y);
            for (size_t i = 0; i < cx.size(); ++i)
            {
                if (!(cx[i] == cy[i]))
                    return false;
            }
            return true;
        }
    }
    // Throws without looking at the operands, so even two equal values cannot be tested this way.
    bool LessOrEqual(const CValue&, const CValue&) const override
    {
        throw CComparisonOperatorNotSupportedException();
    }
};

// Add and Subtract by components; Multiply and Divide are refused.
template <class T>
class CGeometryCalculator : public CCalculator
{
public:
    // The result may be the same object as an operand: Combine copies both operands out and
    // finishes the new value before the assignment takes place.
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = Combine(a, b, +1);
    }
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override
    {
        return result = Combine(a, b, -1);
    }
    CValue& Multiply(CValue&, const CValue&, const CValue&) const override
    {
        throw CCalculationNotPermittedException();
    }
    CValue& Divide(CValue&, const CValue&, const CValue&) const override
    {
        throw CCalculationNotPermittedException();
    }

private:
    // The sign only selects between addition and subtraction; it is not used as a factor. Both
    // operands are unpacked ahead of the type branches, so the unpacking happens even where the
    // values go unused.
    static CValue Combine(const CValue& a, const CValue& b, int sign)
    {
        const T x = a.To<T>();
        const T y = b.To<T>();
        if constexpr (std::is_same_v<T, CAXYZ>)
        {
            // Rotations do not add up component by component: the operands are
            // checked, the result is the default rotation.
            return CValue(CAXYZ());
        }
        else if constexpr (std::is_same_v<T, CPoint>)
        {
            // 32-bit integers with wrap-around.
            auto wrap = [sign](int32_t p, int32_t q) {
                // Signed overflow is undefined in C++, while unsigned arithmetic works modulo
                // 2^32, hence the detour through uint32_t. For example 2147483647 + 1 comes back
                // as -2147483648.
                const uint32_t u = static_cast<uint32_t>(p);
                const uint32_t v = static_cast<uint32_t>(q);
                return static_cast<int32_t>(sign > 0 ? u + v : u - v);
            };
            return CValue(CPoint{wrap(x.x, y.x), wrap(x.y, y.y)});
        }
        else
        {
            // cx is the left operand and also collects the result, each slot being read before it
            // is overwritten. Subtracting (3, 5) from (1, 2) leaves (-2, -3) in it.
            auto cx = Components<T>::Of(x);
            const auto cy = Components<T>::Of(y);
            for (size_t i = 0; i < cx.size(); ++i)
                cx[i] = static_cast<float>(sign > 0 ? static_cast<double>(cx[i]) + cy[i]
                                                    : static_cast<double>(cx[i]) - cy[i]);
            return CValue(Components<T>::Make(cx));
        }
    }
};

// The angle is printed first, in the order of Components<CAXYZ>. Angle 0.5 with x 0, y 0 and z 1
// gives "0.500000, 0.000000, 0.000000, 1.000000".
class CAXYZFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override
    {
        const CAXYZ v = value.To<CAXYZ>();
        text = FormatString("%f, %f, %f, %f", static_cast<double>(v.angle), static_cast<double>(v.x),
                            static_cast<double>(v.y), static_cast<double>(v.z));
    }
};

// Produces the shape CVector2Parser expects, two numbers with a comma between them, such as
// "1.500000, -2.000000". Decimals past the sixth are lost on the way, so 0.0000001 prints as
// 0.000000.
class CVector2Formatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override
    {
        const CVector2 v = value.To<CVector2>();
        text = FormatString("%f, %f", static_cast<double>(v.x), static_cast<double>(v.y));
    }
};

class CVector3Formatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override
    {
        const CVector3 v = value.To<CVector3>();
        text = FormatString("%f, %f, %f", static_cast<double>(v.x), static_cast<double>(v.y),
                            static_cast<double>(v.z));
    }
};

class CVector4Formatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override
    {
        const CVector4 v = value.To<CVector4>();
        text = FormatString("%f, %f, %f, %f", static_cast<double>(v.x), static_cast<double>(v.y),
                            static_cast<double>(v.z), static_cast<double>(v.w));
    }
};

// Plain integers without decimals; the casts give %d the int it requires whatever integer type the
// fields have.
class CPointFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override
    {
        const CPoint p = value.To<CPoint>();
        text = FormatString("%d, %d", static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

// Exactly two numbers separated by a comma, blanks allowed around each.
class CVector2Parser : public CTypeParser
{
public:
    // Position is a cursor that the helpers move forward through the text. The value is assigned
    // only after the whole text has been accepted, so a failed parse leaves it as it was.
    void Parse(CValue& value, const CString& text) const override
    {
        int position = 0;
        float x = 0.0f;
        float y = 0.0f;
        SkipSpaces(position, text);
        if (!Engine::Reflection::ParseFloatToken(position, text, x))
            throw CTypeFormatException();
        SkipSpaces(position, text);
        // The length is tested first, so a text that ends after its first number, such as "1", is
        // refused before the character at the cursor is looked at.
        if (position >= text.GetLength() || text.c_str()[position] != ',')
            throw CTypeFormatException();
        ++position;
        SkipSpaces(position, text);
        if (!Engine::Reflection::ParseFloatToken(position, text, y))
            throw CTypeFormatException();
        SkipSpaces(position, text);
        // Leftover text is an error: "1, 2, 3" stops at the second comma and is refused instead of
        // being read as (1, 2).
        if (position != text.GetLength())
            throw CTypeFormatException();
        value = CValue(CVector2{x, y});
    }
};

// Types that have a parser which accepts no text at all.
class CRefusingParser : public CTypeParser
{
public:
    void Parse(CValue&, const CString&) const override { throw CTypeFormatException(); }
};

} // namespace

// Names CRefusingParser, so a parser object exists for this type and reports every text as a
// format error.
template <>
CClassRegistration<CAXYZ>& RegisterReflectedValueType<CAXYZ>(const CString& fullName)
{
    return Engine::Reflection::RegisterValueType<CAXYZ, CGeometryComparator<CAXYZ>, CGeometryCalculator<CAXYZ>,
                                                 CAXYZFormatter, CRefusingParser>(fullName);
}

template <>
CClassRegistration<CVector2>& RegisterReflectedValueType<CVector2>(const CString& fullName)
{
    return Engine::Reflection::RegisterValueType<CVector2, CGeometryComparator<CVector2>,
                                                 CGeometryCalculator<CVector2>, CVector2Formatter, CVector2Parser>(
        fullName);
}

// Passes void in the parser's place, so none of the parser classes above is tied to this type,
// unlike CAXYZ and CPoint.
template <>
CClassRegistration<CVector3>& RegisterReflectedValueType<CVector3>(const CString& fullName)
{
    return Engine::Reflection::RegisterValueType<CVector3, CGeometryComparator<CVector3>,
                                                 CGeometryCalculator<CVector3>, CVector3Formatter, void>(fullName);
}

template <>
CClassRegistration<CVector4>& RegisterReflectedValueType<CVector4>(const CString& fullName)
{
    return Engine::Reflection::RegisterValueType<CVector4, CGeometryComparator<CVector4>,
                                                 CGeometryCalculator<CVector4>, CVector4Formatter, void>(fullName);
}

template <>
CClassRegistration<CPoint>& RegisterReflectedValueType<CPoint>(const CString& fullName)
{
    return Engine::Reflection::RegisterValueType<CPoint, CGeometryComparator<CPoint>, CGeometryCalculator<CPoint>,
                                                 CPointFormatter, CRefusingParser>(fullName);
}

// The general RegisterReflectedValueType is declared but has no body, so a further type needs its
// own specialization, declared in the header and defined above; without the definition the call
// here fails at link time. The returned registrations are not needed further and are dropped.
void RegisterGeometryTypes()
{
    RegisterReflectedValueType<CAXYZ>(CString("Engine::Geometry::CAXYZ"));
    RegisterReflectedValueType<CVector2>(CString("Engine::Geometry::CVector2"));
    RegisterReflectedValueType<CVector3>(CString("Engine::Geometry::CVector3"));
    RegisterReflectedValueType<CVector4>(CString("Engine::Geometry::CVector4"));
    RegisterReflectedValueType<CPoint>(CString("Engine::Geometry::CPoint"));
}

} // namespace Engine::Geometry
