#pragma once
// The reflection layer's registrations of two engine core types: the colour
// value Engine::CColor and the root of the counted classes, Engine::CReferenced.
#include "engine/core/base/Color.h"
#include "engine/core/base/Referenced.h"
#include "engine/reflection/Reflection.h"

namespace Engine::Reflection {

// Colours are equal when all four components are equal as floats (a NaN
// component makes them unequal); they have no order.
class CColorComparator : public CComparator
{
public:
    bool Equal(const CValue& a, const CValue& b) const override;
    // Throws CComparisonOperatorNotSupportedException.
    bool LessOrEqual(const CValue& a, const CValue& b) const override;
};

// Add and Subtract by components in single precision, without clamping;
// Multiply and Divide throw CCalculationNotPermittedException.
class CColorCalculator : public CCalculator
{
public:
    CValue& Add(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const override;
    CValue& Divide(CValue& result, const CValue& a, const CValue& b) const override;
};

// A colour has no text form: it formats as the empty text and no text parses.
class CColorFormatter : public CTypeFormatter
{
public:
    void Format(CString& text, const CValue& value) const override;
};

class CColorParser : public CTypeParser
{
public:
    // Throws CTypeFormatException for every text.
    void Parse(CValue& value, const CString& text) const override;
};

// Defines the colour under fullName ("Engine::CColor") with its comparator,
// calculator, formatter, parser and the default constructor (transparent black).
CClassRegistration<CColor>& RegisterColorType(const CString& fullName);

// Defines "Engine::CReferenced" as an abstract class with nothing else: no
// bases, members or value operations. CreateInstance refuses it.
CClassRegistration<CReferenced>& RegisterReferencedType();

} // namespace Engine::Reflection
