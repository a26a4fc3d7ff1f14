/*
 * Registers a colour value type and an abstract class with the reflection layer. The colour goes
 * through RegisterValueType with a full set of operations, and those that have no meaning for it
 * throw or give an empty text. The abstract class is defined directly through CClassRegistration
 * and then flagged.
 */
#include "engine/core/registration/CoreTypes.h"

namespace Engine::Reflection {

bool CColorComparator::Equal(const CValue& a, const CValue& b) const
{
    const CColor x = a.To<CColor>();
    const CColor y = b.To<CColor>();
    // There is no tolerance: one rounding step in a single component makes two colours unequal.
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

bool CColorComparator::LessOrEqual(const CValue&, const CValue&) const
{
    throw CComparisonOperatorNotSupportedException();
}

CValue& CColorCalculator::Add(CValue& result, const CValue& a, const CValue& b) const
{
    const CColor x = a.To<CColor>();
    const CColor y = b.To<CColor>();
    // Both operands were copied out first, so result may be the same object as a or b. A red of
    // 0.75 added to 0.75 gives 1.5.
    return result = CValue(CColor(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a));
}

CValue& CColorCalculator::Subtract(CValue& result, const CValue& a, const CValue& b) const
{
    const CColor x = a.To<CColor>();
    const CColor y = b.To<CColor>();
    return result = CValue(CColor(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a));
}

CValue& CColorCalculator::Multiply(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

CValue& CColorCalculator::Divide(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

void CColorFormatter::Format(CString& text, const CValue&) const
{
    // Clears whatever the caller's text held, so no earlier content can pass for a colour.
    text = CString();
}

void CColorParser::Parse(CValue&, const CString&) const
{
    throw CTypeFormatException();
}

CClassRegistration<CColor>& RegisterColorType(const CString& fullName)
{
    return RegisterValueType<CColor, CColorComparator, CColorCalculator, CColorFormatter, CColorParser>(fullName);
}

CClassRegistration<CReferenced>& RegisterReferencedType()
{
    using Registration = CClassRegistration<CReferenced>;
    Registration& state = Registration::DefineType(CString("Engine::CReferenced"));
    // Comes after DefineType, because the flag is set on the type that GetType returns.
    Registration::GetType()->SetAbstract(true);
    return state;
}

} // namespace Engine::Reflection
