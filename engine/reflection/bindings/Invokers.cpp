#include "engine/reflection/bindings/Invokers.h"

namespace Engine::Reflection::InvokeDetail {

EObjectForm Classify(const CValue& object)
{
    const CType* type = object.GetType();
    if (!type->IsPointer())
        return EObjectForm::ByValue;
    return type->IsConst() ? EObjectForm::PointerToConst : EObjectForm::Pointer;
}

bool ChooseConst(EObjectForm form, bool constOverload, bool hasConst, bool hasNonConst)
{
    // A const object: through a pointer to const, or held by value when the
    // caller does not allow changes.
    const bool objectIsConst =
        form == EObjectForm::PointerToConst || (form == EObjectForm::ByValue && constOverload);
    if (hasConst)
        return true;
    if (!hasNonConst)
        throw CInvalidFunctionPointerException();
    if (objectIsConst)
        throw CConstIsConstException();
    return false;
}

} // namespace Engine::Reflection::InvokeDetail
