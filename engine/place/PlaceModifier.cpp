/*
 * Links modifier classes to the type names a mesh record stores. Loading passes a name to
 * CreateMeshModifier, which looks it up in the reflection registry and builds the object; saving
 * takes the way back through GetModifierTypeName. Both depend on what is registered in that shared
 * registry, where RegisterModifierTypes enters the base classes that the check on creation
 * compares against.
 */
#include "engine/place/PlaceModifier.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/PlaceException.h"
#include "engine/reflection/Exceptions.h"

namespace PlaceSDK {

using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;

CPlaceBaseMeshModifier* CreateMeshModifier(const Engine::CString& typeName,
                                           const Engine::Reflection::CValueList& arguments)
{
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    CType* type = registry->FindTypeByName(typeName);
    if (!type)
        throw Engine::CException("Can't find modifier by type name '%s'", typeName.c_str());
    const CType* base = registry->FindType(Engine::GetClassDesc<CPlaceBaseMeshModifier>());
    // The base is refused by itself because it is abstract; a type outside its hierarchy would
    // make the cast at the end meaningless.
    if (type == base || !type->IsDerivedFrom(base))
        throw CPlaceException("Type '%s' is not a mesh modifier", typeName.c_str());
    Engine::Reflection::CValue created;
    try {
        created = type->CreateInstance(arguments);
    } catch (const Engine::Reflection::CCreateInstanceException& error) {
        // Only a failed construction is translated here, adding the type name; other exceptions
        // pass through unchanged.
        throw CPlaceException("Can't create modifier '%s' (%s)", typeName.c_str(), error.what());
    }
    return created.CastToClass<CPlaceBaseMeshModifier>();
}

Engine::CString GetModifierTypeName(const CPlaceBaseMeshModifier& modifier)
{
    // The lookup uses the descriptor the object itself reports, not the static base type of the
    // reference.
    CType* type = CReflectionRegistry::GetInstance()->FindType(modifier.GetClassDescriptor());
    if (!type->IsDefined())
        throw CPlaceException("Modifier class is not registered");
    return type->GetFullName();
}

void RegisterModifierTypes()
{
    // The mesh object is the modifiers' constructor argument; its pointer type comes with it.
    CClassRegistration<CPlaceMeshObject>::DefineType(Engine::CString("PlaceSDK::CPlaceMeshObject"));
    CClassRegistration<CPlaceMeshObject>::GetType()->SetAbstract(true);

    CClassRegistration<CPlaceBaseModifier>::DefineType(Engine::CString("PlaceSDK::CPlaceBaseModifier"));
    CClassRegistration<CPlaceBaseModifier>::GetType()->SetAbstract(true);
    CClassRegistration<CPlaceBaseMeshModifier>::DefineType(Engine::CString("PlaceSDK::CPlaceBaseMeshModifier"));
    CClassRegistration<CPlaceBaseMeshModifier>::GetType()->SetAbstract(true);
    CClassRegistration<CPlaceBaseMeshModifier>::AddBase(Engine::Reflection::TypeOf<CPlaceBaseModifier>());
}

} // namespace PlaceSDK
