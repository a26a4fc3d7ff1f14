/*
 * Implements arithmetic for types that forbid it and for bool. The forbidding calculator throws
 * before reading an operand or changing result. The bool one builds its answer fully before
 * assigning it, so result may be the same object as a or b.
 */
#include "engine/reflection/bindings/ValueBindings.h"

namespace Engine::Reflection {

CValue& CNotPermittedCalculator::Add(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

CValue& CNotPermittedCalculator::Subtract(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

CValue& CNotPermittedCalculator::Multiply(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

CValue& CNotPermittedCalculator::Divide(CValue&, const CValue&, const CValue&) const
{
    throw CCalculationNotPermittedException();
}

CValue& CBoolCalculator::Add(CValue& result, const CValue& a, const CValue& b) const
{
    // Exclusive or, as in addition modulo 2: true + true gives false.
    return result = CValue(a.ToBool() != b.ToBool());
}

CValue& CBoolCalculator::Subtract(CValue& result, const CValue& a, const CValue& b) const
{
    return result = CValue(a.ToBool() != b.ToBool());
}

CValue& CBoolCalculator::Multiply(CValue& result, const CValue& a, const CValue& b) const
{
    const bool x = a.ToBool();
    const bool y = b.ToBool();
    return result = CValue(x && y);
}

CValue& CBoolCalculator::Divide(CValue& result, const CValue& a, const CValue& b) const
{
    // Both operands are converted first, since && on the calls would skip b when a is false.
    // Dividing true by false gives false.
    const bool x = a.ToBool();
    const bool y = b.ToBool();
    return result = CValue(x && y);
}

} // namespace Engine::Reflection
