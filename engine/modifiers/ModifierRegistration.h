#pragma once
// Registers the mesh modifiers with the reflection registry under their full names, each with
// base PlaceSDK::CPlaceBaseMeshModifier, the constructor with the one parameter "pMeshObject"
// and its properties. Called from the start-up registration list after the place types (which
// register the base classes and the mesh object's pointer type).
namespace PlaceSDK {

void RegisterMeshModifierTypes();

} // namespace PlaceSDK
