/*
 * Manages the box behind a value and hands comparison, subtraction and text conversion to helper
 * objects found on the value's type. Copies clone the box, while the type pointer is shared and
 * not deleted here. With two operands the left type's helper is preferred, and the right type's
 * serves when the left has none.
 */
#include "engine/reflection/Value.h"

#include "engine/reflection/Registry.h"
#include "engine/reflection/Type.h"

namespace Engine::Reflection {

CValue::CValue() : m_box(nullptr), m_type(CReflectionRegistry::GetInstance()->GetVoidType()), m_flag(false)
{
}

CValue::CValue(CInstanceBoxBase* box, bool flag)
    : m_box(box), m_type(box ? box->GetStaticType() : CReflectionRegistry::GetInstance()->GetVoidType()),
      m_flag(box ? flag : false)
{
}

CValue::CValue(const CValue& other)
    : m_box(other.m_box ? other.m_box->Clone() : nullptr), m_type(other.m_type), m_flag(other.m_flag)
{
}

CValue& CValue::operator=(const CValue& other)
{
    // Clone first, so that assigning a value to itself is safe.
    CInstanceBoxBase* clone = other.m_box ? other.m_box->Clone() : nullptr;
    // The old box goes only after Clone has succeeded, so a throwing Clone leaves this value
    // unchanged.
    delete m_box;
    m_box = clone;
    m_type = other.m_type;
    m_flag = other.m_flag;
    return *this;
}

CValue::~CValue()
{
    delete m_box;
}

void CValue::ThrowUnableToConvert()
{
    throw Engine::CException(CString("Unable to convert"));
}

bool CValue::Equals(const CValue& a, const CValue& b)
{
    // Empty values are settled before any comparator lookup: two empties are equal, one empty and
    // one filled are not.
    if (!a.m_box || !b.m_box)
        return !a.m_box && !b.m_box;
    const CComparator* ca = a.m_type->GetComparator();
    const CComparator* cb = b.m_type->GetComparator();
    if (!ca && !cb)
        throw CComparisonNotPermittedException();
    if (ca == cb)
        return ca->Equal(a, b);
    if (ca)
    {
        const CValue copy(b);
        return ca->Equal(a, copy);
    }
    const CValue copy(a);
    return cb->Equal(copy, b);
}

CValue& CValue::Subtract(CValue& result, const CValue& a, const CValue& b)
{
    const CCalculator* ka = a.m_type->GetCalculator();
    const CCalculator* kb = b.m_type->GetCalculator();
    if (!ka && !kb)
        throw CCalculationNotPermittedException();
    if (ka == kb)
        return ka->Subtract(result, a, b);
    if (ka)
    {
        const CValue copy(b);
        return ka->Subtract(result, a, copy);
    }
    // Only b's type has a calculator here; the operands keep their order because a - b differs
    // from b - a.
    const CValue copy(a);
    return kb->Subtract(result, copy, b);
}

CString CValue::Format() const
{
    CString text;
    m_type->GetFormatter()->Format(text, *this);
    return text;
}

CValue CValue::Parse(CType* type, const CString& text)
{
    // Starts empty with the void type; the requested type is not stored here, so the result's type
    // comes from what the parser assigns.
    CValue value;
    type->GetParser()->Parse(value, text);
    return value;
}

} // namespace Engine::Reflection
