#pragma once
// Registers the mesh modifiers with the reflection registry under their full names, each with
// base PlaceSDK::CPlaceBaseMeshModifier, the constructor with the one parameter "pMeshObject"
// (creating by name gives a value holding the new modifier, which the caller takes) and its
// parameters as properties "P" with the methods "SetP" and "GetP". Called from the start-up
// registration list after the place types (which register the base classes and the mesh
// object's pointer type).
//
// Value types of the properties: int, float, bool, Engine::Geometry::CVector2 and CPoint, and
// the sprite pointer (PlaceSDK::CFileChunk *, null for none). The sprite pointer is not a
// registered type: the registry knows it by its descriptor only, its values are plain pointer
// values and a value converts to it only when it holds exactly that pointer type.
#include "engine/reflection/Type.h"

namespace PlaceSDK {

// Every published modifier parameter carries attribute A; the continuous ones that tools offer
// to drag (angles, lengths, offsets, widths, sizes) also carry B. Nothing in the engine looks
// either up: they travel with the types for tools that list the parameters.
class CModifierPropertyAttributeA : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CModifierPropertyAttributeA, Engine::Reflection::CCustomAttribute)
};

class CModifierPropertyAttributeB : public Engine::Reflection::CCustomAttribute
{
    ORV_CLASS_DESC_BASE(CModifierPropertyAttributeB, Engine::Reflection::CCustomAttribute)
};

void RegisterMeshModifierTypes();

} // namespace PlaceSDK
