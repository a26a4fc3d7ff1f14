/*
 * Orders engine strings for reflected values: both comparisons convert their values to strings,
 * then derive the answer from Less alone.
 */
#include <cstring>

#include "engine/reflection/bindings/ValueBindings.h"

namespace Engine::Reflection {

bool CTotalOrderComparator<CString>::Less(const CString& x, const CString& y)
{
    // y is tested first so that two empty strings give false, which Equal needs to call them
    // equal.
    if (y.IsEmpty())
        return false;
    if (x.IsEmpty())
        return true;
    // strcmp compares the bytes as unsigned values up to the first terminator.
    return std::strcmp(x.c_str(), y.c_str()) < 0;
}

bool CTotalOrderComparator<CString>::Equal(const CValue& a, const CValue& b) const
{
    const CString x = a.ToCString();
    const CString y = b.ToCString();
    return !Less(x, y) && !Less(y, x);
}

bool CTotalOrderComparator<CString>::LessOrEqual(const CValue& a, const CValue& b) const
{
    const CString x = a.ToCString();
    const CString y = b.ToCString();
    return !Less(y, x);
}

} // namespace Engine::Reflection
