#pragma once
// Registration of the scene-core classes with the reflection registry, so that scene data
// creates them by class name and the default-controller table learns, for every controller
// class, which value type it produces and whether it is the default for that type.
//
// RegisterSceneCoreTypes, in this order: "Engine::Scene::IReflectionAnimObject" (base
// CReferenceTarget), "Engine::Scene::CStdController" (abstract; base CController),
// "Engine::Scene::CEaseCurveList" (pTarget constructor; base CAnimatable),
// "Engine::Scene::CTimeValue", "Engine::Scene::CMultCurveList" (pTarget constructor; base
// CAnimatable), the six controller interfaces with their value types ("...IFloatController"
// float, "...IBoolController" bool, "...IVector2Controller", "...IVector3Controller",
// "...IVector4Controller", "...IAXYZController" the geometry types),
// "Engine::Scene::ISupportGetORTControllerValue", "Engine::Scene::CReferenceTarget" (no
// base: the reflected tree of the scene core starts there),
// "Engine::Scene::CAnimatable" (base IReflectionAnimObject), "Engine::Scene::CController"
// (base CAnimatable), "Engine::Scene::CSubScene" (base CAnimatable; pTarget constructor) and
// the compound controllers, each with a pTarget constructor, the bases CController and its
// value interface, and the methods "SetN" (parameter "value": float) and "GetN" with the
// float property "N" for each component N:
//   "Engine::Scene::CVector2Controller"  default for CVector2; X, Y
//   "Engine::Scene::CVector3Controller"  default for CVector3; X, Y, Z
//   "Engine::Scene::CEuler3Controller"   default for CAXYZ; X, Y, Z
//   "Engine::Scene::CVector4Controller"  not a default; X, Y, Z, W
//   "Engine::Scene::CRGBAController"     default for CVector4; base CVector4Controller only,
//                                        whose members it shares
// Bases named before their own registration are completed in place.
//
// The constructible classes take one parameter "pTarget" of the pointer type of
// PlaceSDK::CPlaceBaseObject, which they do not keep. Pointer values of every class here
// carry the pointer box of the reflection bindings (engine/reflection/bindings/Boxes.h): those
// of engine classes know the object's dynamic class and convert along the class tree, those
// of the interfaces and CTimeValue convert by exact type only.
//
// Called once from the ordered start-up list; nothing registers from static initialisers.
#include "engine/place/PlaceBaseObject.h"
#include "engine/reflection/Reflection.h"

namespace Engine::Scene {

void RegisterSceneCoreTypes();

// Pieces the scene registrations share.
namespace Registration {

// The one constructor of a scene class: parameter "pTarget", a place-object pointer.
template <class T>
void AddTargetConstructor()
{
    Engine::Reflection::CClassRegistration<T>::template AddConstructor1<PlaceSDK::CPlaceBaseObject*>(
        Engine::CString("pTarget"));
}

// Appends the bases in order.
template <class T, class... Bases>
void AddBases()
{
    (Engine::Reflection::CClassRegistration<T>::AddBase(Engine::Reflection::TypeOf<Bases>()), ...);
}

// Attaches a new attribute of class A, made from the arguments, to T's type.
template <class T, class A, class... Args>
void AddAttribute(Args&&... args)
{
    Engine::Reflection::CReflectionRegistry* registry = Engine::Reflection::CReflectionRegistry::GetInstance();
    Engine::Reflection::CClassRegistration<T>::GetType()->AddAttribute(
        registry->NewRecord<A>(std::forward<Args>(args)...));
}

} // namespace Registration

} // namespace Engine::Scene
