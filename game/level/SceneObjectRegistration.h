#pragma once
// The registration of the scene-object classes with the reflection registry, so that the
// level makes each object of its scene file by the full class name its "class" property
// gives ("HotelObjects::CHotelPOI"). Every class is entered under its full name with the one
// base the registry is told (three classes name HotelObjects::CGamePlaceObject although their
// class descriptors name HotelObjects::CHotelBaseSwitchObject: the registry's derivation test
// follows the registered bases), and, except the abstract HotelObjects::IGameObject, its
// parameterless constructor.
//
// The start-up list (engine/startup) calls the two functions in its order; the in-game
// interface's two text controls register between them.
namespace HotelObjects {

// HotelObjects::IGameObject ... HotelObjects::CHotelPickupSlaveObject.
void RegisterSceneObjectTypes();
// HotelObjects::CHotelSlideDoor ... HotelObjects::CHotelSwordButton.
void RegisterFurtherSceneObjectTypes();

} // namespace HotelObjects
