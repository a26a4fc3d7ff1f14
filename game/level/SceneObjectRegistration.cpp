/*
 * Enters the scene object classes in the reflection registry, each with its full name, base and
 * default constructor; only the common interface has neither base nor constructor. The work is
 * split over two functions that depend on each other. The first registers the common bases that
 * the second builds on, and also names two bases that only the second defines. Both must therefore
 * run before the set is complete.
 */
#include "game/level/SceneObjectRegistration.h"

#include "engine/reflection/Reflection.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/SceneObjects.h"

namespace HotelObjects {

namespace {

using Engine::CString;
using Engine::Reflection::CClassRegistration;

// One creatable class under its full name, with the base the registry is told.
template <class T, class TRegisteredBase>
void Register(const char* fullName)
{
    using R = CClassRegistration<T>;
    R::DefineType(CString(fullName));
    // The base is found by its class descriptor, not by a name string. It is passed at run time,
    // so the compiler does not check that T really derives from it; the pair has to be kept in
    // step with the class declaration by hand.
    R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<TRegisteredBase>()));
    // This needs a class that can be constructed without arguments, which is why the abstract
    // interface does not go through this helper.
    R::AddDefaultConstructor();
}

} // namespace

void RegisterSceneObjectTypes()
{
    // The interface: abstract, without base or constructor.
    CClassRegistration<IGameObject>::DefineType(CString("HotelObjects::IGameObject"));
    CClassRegistration<IGameObject>::GetType()->SetAbstract(true);

    Register<CGamePlaceObject, IGameObject>("HotelObjects::CGamePlaceObject");
    Register<CHotelBaseDoor, CGamePlaceObject>("HotelObjects::CHotelBaseDoor");
    Register<CGameActivePlaceObject, CGamePlaceObject>("HotelObjects::CGameActivePlaceObject");
    Register<CHotelBaseSwitchObject, CGamePlaceObject>("HotelObjects::CHotelBaseSwitchObject");
    Register<CHotelTVSofa, CHotelBaseSwitchObject>("HotelObjects::CHotelTVSofa");
    // Named before the simple object's own registration: its node is made now and completed
    // in place later.
    Register<CHotelTriggeredObject, CHotelSimpleObject>("HotelObjects::CHotelTriggeredObject");
    Register<CHotelPickupMasterObject, CHotelSimpleObject>("HotelObjects::CHotelPickupMasterObject");
    // CInventoryItem is likewise named here ahead of its own registration, which comes in
    // RegisterFurtherSceneObjectTypes.
    Register<CHotelPickupSlaveObject, CInventoryItem>("HotelObjects::CHotelPickupSlaveObject");
}

// Within this function a base stands before the classes derived from it, as with the slide doors,
// stations and teleports; a new class fits below its base.
void RegisterFurtherSceneObjectTypes()
{
    Register<CHotelSlideDoor, CHotelBaseDoor>("HotelObjects::CHotelSlideDoor");
    Register<CHotelSlideDoorRestaurant, CHotelSlideDoor>("HotelObjects::CHotelSlideDoorRestaurant");
    Register<CHotelActorObject, CGamePlaceObject>("HotelObjects::CHotelActorObject");
    // Completes the type that the triggered and pickup master objects already named as their base.
    Register<CHotelSimpleObject, CGamePlaceObject>("HotelObjects::CHotelSimpleObject");
    Register<CHotelScrollObject, CGamePlaceObject>("HotelObjects::CHotelScrollObject");
    Register<CHotelPOI, CGamePlaceObject>("HotelObjects::CHotelPOI");
    Register<CHotelAmbientSound, CGamePlaceObject>("HotelObjects::CHotelAmbientSound");
    Register<CHotelTutorialPoint, CGamePlaceObject>("HotelObjects::CHotelTutorialPoint");
    Register<CHotelStation, CGamePlaceObject>("HotelObjects::CHotelStation");
    Register<CHotelRefregiratorStation, CHotelStation>("HotelObjects::CHotelRefregiratorStation");
    Register<CHotelInactiveStation, CHotelStation>("HotelObjects::CHotelInactiveStation");
    // The longest chain here: turntable station, inactive station, station, place object.
    Register<CHotelTurntableStation, CHotelInactiveStation>("HotelObjects::CHotelTurntableStation");
    Register<CHotelRoofPart, CGamePlaceObject>("HotelObjects::CHotelRoofPart");
    Register<CInventoryItem, CGamePlaceObject>("HotelObjects::CInventoryItem");
    Register<CSpecialItem, CGamePlaceObject>("HotelObjects::CSpecialItem");
    Register<CHotelTeleport, CGamePlaceObject>("HotelObjects::CHotelTeleport");
    Register<CHotelSecurityTerminal, CGamePlaceObject>("HotelObjects::CHotelSecurityTerminal");
    Register<CHotelInactiveTeleport, CHotelTeleport>("HotelObjects::CHotelInactiveTeleport");
    Register<CHotelFloorButton, CGamePlaceObject>("HotelObjects::CHotelFloorButton");
    Register<CHotelStatueButton, CGamePlaceObject>("HotelObjects::CHotelStatueButton");
    Register<CHotelSwordButton, CGamePlaceObject>("HotelObjects::CHotelSwordButton");
}

} // namespace HotelObjects
