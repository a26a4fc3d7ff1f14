/*
 * Looks up the value type that a controller class declares through its attribute, throwing instead
 * of returning null, so callers can use the result without a check.
 */
#include "engine/scene/ControllerInterfaces.h"

namespace Engine::Scene {

Reflection::CType* GetControllerValueType(const Reflection::CType* controllerClass)
{
    const CValueTypeAttribute* attribute = controllerClass->FindAttribute<CValueTypeAttribute>();
    if (!attribute || !attribute->GetValueType() || !attribute->GetValueType()->IsDefined())
    {
        throw CException("Controller \"%s\" Value Type Attribute not Defined", controllerClass->GetName().c_str());
    }
    return attribute->GetValueType();
}

} // namespace Engine::Scene
