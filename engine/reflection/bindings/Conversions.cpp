/*
 * The named conversions to int, float, bool and string, each forwarding to the matching To
 * instantiation.
 */
#include "engine/reflection/bindings/Boxes.h"

namespace Engine::Reflection {

int CValue::ToInt() const
{
    return To<int>();
}

float CValue::ToFloat() const
{
    return To<float>();
}

bool CValue::ToBool() const
{
    return To<bool>();
}

CString CValue::ToCString() const
{
    return To<CString>();
}

} // namespace Engine::Reflection
