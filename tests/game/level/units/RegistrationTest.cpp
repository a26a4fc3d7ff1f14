// The scene-object classes in the reflection registry after the start-up list: each under its
// full name with the base the registry is told and one parameterless constructor (the
// interface abstract, without either), the derivation the registry answers by those bases,
// and instances made by name with their constructors' values.
#include <gtest/gtest.h>

#include <string>

#include "engine/reflection/Reflection.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/SceneObjects.h"
#include "tests/support/StartupRegistration.h"

namespace {

using namespace HotelObjects;
using Engine::CString;
using Engine::Reflection::CReflectionRegistry;
using Engine::Reflection::CType;

// The initialiser runs before main, so the environment is in place by the time the first test of
// the binary starts. GoogleTest takes ownership of it and deletes it, so nothing here may free it.
// The pointer exists only to give the call a place at namespace scope, hence the maybe_unused.
[[maybe_unused]] ::testing::Environment* const g_registration =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CStartupRegistrationEnvironment);

// Gives null for a name the registry does not know. The table tests assert on the result before
// using it, while the other tests dereference it at once, so a misspelt name there crashes instead
// of failing.
const CType* Named(const char* name) { return CReflectionRegistry::GetInstance()->FindTypeByName(CString(name)); }

// Each row is looked up by name, and its base is looked up the same way, so the comparison is
// between registry records and not between strings.
TEST(SceneObjectRegistration, EveryClassIsFoundByItsFullNameWithItsRegisteredBase)
{
    // These are the bases declared to the registry, which are not always the C++ bases.
    // CHotelBaseDoor, CHotelSimpleObject and CHotelTeleport stand here under CGamePlaceObject,
    // although their class descriptors name CHotelBaseSwitchObject.
    const struct
    {
        const char* name;
        // Null marks the abstract interface and switches the expectations below to no base and no
        // constructor.
        const char* base;
    } classes[] = {
        {"HotelObjects::IGameObject", nullptr},
        {"HotelObjects::CGamePlaceObject", "HotelObjects::IGameObject"},
        {"HotelObjects::CHotelBaseDoor", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CGameActivePlaceObject", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelBaseSwitchObject", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelTVSofa", "HotelObjects::CHotelBaseSwitchObject"},
        {"HotelObjects::CHotelTriggeredObject", "HotelObjects::CHotelSimpleObject"},
        {"HotelObjects::CHotelPickupMasterObject", "HotelObjects::CHotelSimpleObject"},
        {"HotelObjects::CHotelPickupSlaveObject", "HotelObjects::CInventoryItem"},
        {"HotelObjects::CHotelSlideDoor", "HotelObjects::CHotelBaseDoor"},
        {"HotelObjects::CHotelSlideDoorRestaurant", "HotelObjects::CHotelSlideDoor"},
        {"HotelObjects::CHotelActorObject", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelSimpleObject", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelScrollObject", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelPOI", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelAmbientSound", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelTutorialPoint", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelStation", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelRefregiratorStation", "HotelObjects::CHotelStation"},
        {"HotelObjects::CHotelInactiveStation", "HotelObjects::CHotelStation"},
        {"HotelObjects::CHotelTurntableStation", "HotelObjects::CHotelInactiveStation"},
        {"HotelObjects::CHotelRoofPart", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CInventoryItem", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CSpecialItem", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelTeleport", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelSecurityTerminal", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelInactiveTeleport", "HotelObjects::CHotelTeleport"},
        {"HotelObjects::CHotelFloorButton", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelStatueButton", "HotelObjects::CGamePlaceObject"},
        {"HotelObjects::CHotelSwordButton", "HotelObjects::CGamePlaceObject"},
    };
    for (const auto& c : classes) {
        const CType* type = Named(c.name);
        // Fatal because the following lines dereference the type. It ends the whole test, so the
        // rows after a missing class are not checked in that run.
        ASSERT_TRUE(type) << c.name;
        EXPECT_EQ(type->GetNamespace(), "HotelObjects") << c.name;
        // GetName is expected without the namespace: "CHotelPOI" with the prefix put back must
        // give the row's "HotelObjects::CHotelPOI".
        EXPECT_EQ(std::string("HotelObjects::") + type->GetName().c_str(), c.name);
        EXPECT_TRUE(type->IsDefined()) << c.name;
        const bool abstract = c.base == nullptr;
        EXPECT_EQ(type->IsAbstract(), abstract) << c.name;
        // The size is asserted, not just expected, because the next check reads element 0.
        ASSERT_EQ(type->GetBases().size(), abstract ? 0u : 1u) << c.name;
        if (!abstract) {
            // Compares addresses: a second record with the same name would not pass.
            EXPECT_EQ(type->GetBases()[0], Named(c.base)) << c.name << " names its base's own record";
        }
        ASSERT_EQ(type->GetConstructors().size(), abstract ? 0u : 1u) << c.name;
        if (!abstract) {
            // An empty parameter list is what lets the later tests, and creation by name in
            // general, call CreateInstance with no arguments.
            EXPECT_TRUE(type->GetConstructors()[0]->GetParameters().empty()) << c.name;
        }
        // The pointer types carry the name; only the class is found by it.
        ASSERT_TRUE(type->GetPointerType() && type->GetConstPointerType()) << c.name;
        // For CHotelPOI the two names are "HotelObjects::CHotelPOI *" and "const
        // HotelObjects::CHotelPOI *", with one space before the star.
        EXPECT_EQ(type->GetPointerType()->GetFullName(), CString(c.name) + " *");
        EXPECT_EQ(type->GetConstPointerType()->GetFullName(), "const " + CString(c.name) + " *");
        EXPECT_TRUE(type->GetConstPointerType()->GetComparator()) << c.name;
        // The temporary string lives until the end of the full expression, so its characters stay
        // valid during the lookup.
        EXPECT_FALSE(Named((std::string(c.name) + " *").c_str())) << c.name;
    }
    EXPECT_FALSE(Named("CHotelPOI")) << "a bare name finds nothing";
}

TEST(SceneObjectRegistration, DerivationFollowsTheRegisteredBasesAndCastsTheDescriptors)
{
    // The longest chain in the table: turntable, inactive station, station, place object,
    // interface. Only the first of these is declared on the turntable itself, so the other three
    // answers require the registry to follow bases of bases.
    const CType* turntable = Named("HotelObjects::CHotelTurntableStation");
    for (const char* base : {"HotelObjects::CHotelInactiveStation", "HotelObjects::CHotelStation",
                             "HotelObjects::CGamePlaceObject", "HotelObjects::IGameObject"})
        EXPECT_TRUE(turntable->IsDerivedFrom(Named(base))) << base;
    const CType* switchObject = Named("HotelObjects::CHotelBaseSwitchObject");
    // Three of these declare CGamePlaceObject and so pass over the switch object; the other three
    // inherit the gap, CHotelSlideDoor through CHotelBaseDoor, CHotelInactiveTeleport through
    // CHotelTeleport and CHotelTriggeredObject through CHotelSimpleObject.
    for (const char* skipping : {"HotelObjects::CHotelTeleport", "HotelObjects::CHotelSimpleObject",
                                 "HotelObjects::CHotelBaseDoor", "HotelObjects::CHotelSlideDoor",
                                 "HotelObjects::CHotelInactiveTeleport", "HotelObjects::CHotelTriggeredObject"}) {
        EXPECT_FALSE(Named(skipping)->IsDerivedFrom(switchObject)) << skipping;
        // Passing over one level does not break the chain, which still reaches the interface
        // through CGamePlaceObject.
        EXPECT_TRUE(Named(skipping)->IsDerivedFrom(Named("HotelObjects::IGameObject"))) << skipping;
    }
    // The class descriptors form a second hierarchy that does include the switch object, so the
    // pair the registry has just denied is confirmed here.
    EXPECT_TRUE(Engine::GetClassDesc<CHotelSlideDoor>()->IsDerivedFrom(Engine::GetClassDesc<CHotelBaseSwitchObject>()));

    // A value holding a slide door converts along the descriptors all the same.
    Engine::Reflection::CValue value = Named("HotelObjects::CHotelSlideDoor")->CreateInstance({});
    // Takes the reference that frees the door at the end of the test, since the value itself holds
    // none.
    Engine::ref_ptr<CHotelSlideDoor> door(value.CastToClass<CHotelSlideDoor>());
    EXPECT_EQ(value.CastToClass<CHotelBaseSwitchObject>(), door.Get());
}

TEST(SceneObjectRegistration, InstancesAreMadeByTheirConstructors)
{
    // Makes an object by name and hands it over as the interface. The caller must keep the
    // returned pointer for as long as it uses the object.
    auto make = [](const char* name) {
        Engine::Reflection::CValue value = Named(name)->CreateInstance({});
        IGameObject* object = value.CastToClass<IGameObject>();
        // The value does not own the object: it lives on, without a reference.
        EXPECT_EQ(object->GetRefCount(), 0) << name;
        // The first reference is taken only here, after the count was read; taken any earlier, the
        // count would not be 0.
        return Engine::ref_ptr<IGameObject>(object);
    };
    Engine::ref_ptr<IGameObject> teleport = make("HotelObjects::CHotelInactiveTeleport");
    // Shows the real class of the object, on which the unchecked static_casts below depend.
    EXPECT_EQ(teleport->GetClassDescriptor(), Engine::GetClassDesc<CHotelInactiveTeleport>());
    EXPECT_EQ(static_cast<CHotelTeleport*>(teleport.Get())->GetQuestion(1), "Use this teleport?");
    EXPECT_EQ(static_cast<CHotelTeleport*>(teleport.Get())->teleportLength, 1000);
    Engine::ref_ptr<IGameObject> poi = make("HotelObjects::CHotelPOI");
    EXPECT_EQ(static_cast<CHotelPOI*>(poi.Get())->frequency, 100);
    EXPECT_FALSE(static_cast<CHotelPOI*>(poi.Get())->dog);
    // The unnamed pointer lasts until the comparison is over, which is just long enough to read
    // the field. The roof part has its own default: at 1 a fade takes 1 second, at the place
    // object's 4 it would take a quarter.
    EXPECT_EQ(make("HotelObjects::CHotelRoofPart")->alphaSpeed, 1.0f);
    EXPECT_EQ(make("HotelObjects::CGamePlaceObject")->alphaSpeed, 4.0f);
    EXPECT_EQ(static_cast<CSpecialItem*>(make("HotelObjects::CSpecialItem").Get())->specialType, 0);
    EXPECT_TRUE(make("HotelObjects::CSpecialItem")->IsSpecialItem());
    EXPECT_FALSE(static_cast<CHotelRefregiratorStation*>(make("HotelObjects::CHotelRefregiratorStation").Get())->doorOpen);
    EXPECT_TRUE(make("HotelObjects::CGameActivePlaceObject")->IsActiveObject());
    // With no constructor registered, creation throws and does not return an empty value.
    EXPECT_THROW(Named("HotelObjects::IGameObject")->CreateInstance({}),
                 Engine::Reflection::CCreateInstanceException);
}

TEST(SceneObjectRegistration, EveryClassIsMadeByNameAndItsDescriptorNamesItsOwnBase)
{
    // The class's own base (its descriptor's); three classes declare a base that skips one
    // level of it to the registry.
    const struct
    {
        const char* name;
        // The base named by the class descriptor, which is compared with the base declared to the
        // registry.
        const char* classBase;
        // True where the two bases differ; in those rows the declared one must be
        // CGamePlaceObject.
        bool skipsALevel;
    } classes[] = {
        {"HotelObjects::CGamePlaceObject", "HotelObjects::IGameObject", false},
        {"HotelObjects::CHotelBaseDoor", "HotelObjects::CHotelBaseSwitchObject", true},
        {"HotelObjects::CGameActivePlaceObject", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelBaseSwitchObject", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelTVSofa", "HotelObjects::CHotelBaseSwitchObject", false},
        {"HotelObjects::CHotelTriggeredObject", "HotelObjects::CHotelSimpleObject", false},
        {"HotelObjects::CHotelPickupMasterObject", "HotelObjects::CHotelSimpleObject", false},
        {"HotelObjects::CHotelPickupSlaveObject", "HotelObjects::CInventoryItem", false},
        {"HotelObjects::CHotelSlideDoor", "HotelObjects::CHotelBaseDoor", false},
        {"HotelObjects::CHotelSlideDoorRestaurant", "HotelObjects::CHotelSlideDoor", false},
        {"HotelObjects::CHotelActorObject", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelSimpleObject", "HotelObjects::CHotelBaseSwitchObject", true},
        {"HotelObjects::CHotelScrollObject", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelPOI", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelAmbientSound", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelTutorialPoint", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelStation", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelRefregiratorStation", "HotelObjects::CHotelStation", false},
        {"HotelObjects::CHotelInactiveStation", "HotelObjects::CHotelStation", false},
        {"HotelObjects::CHotelTurntableStation", "HotelObjects::CHotelInactiveStation", false},
        {"HotelObjects::CHotelRoofPart", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CInventoryItem", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CSpecialItem", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelTeleport", "HotelObjects::CHotelBaseSwitchObject", true},
        {"HotelObjects::CHotelSecurityTerminal", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelInactiveTeleport", "HotelObjects::CHotelTeleport", false},
        {"HotelObjects::CHotelFloorButton", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelStatueButton", "HotelObjects::CGamePlaceObject", false},
        {"HotelObjects::CHotelSwordButton", "HotelObjects::CGamePlaceObject", false},
    };
    // The interface is the root for each row but has no row of its own, because it cannot be
    // created.
    const CType* gameObject = Named("HotelObjects::IGameObject");
    for (const auto& c : classes) {
        const CType* type = Named(c.name);
        ASSERT_TRUE(type) << c.name;
        // The level's creation: a game object by the registry's derivation, made without
        // arguments; the value does not keep it.
        ASSERT_TRUE(type->IsDerivedFrom(gameObject)) << c.name;
        Engine::Reflection::CValue value = type->CreateInstance({});
        Engine::ref_ptr<IGameObject> object(value.CastToClass<IGameObject>());
        ASSERT_TRUE(object) << c.name;
        // A constructor registered under another class's name would be caught here, since the
        // object's own descriptor is compared with the one attached to the record.
        EXPECT_EQ(object->GetClassDescriptor(), type->GetClassDesc()) << c.name << " is made as itself";
        EXPECT_EQ(object->GetClassDescriptor()->base, Named(c.classBase)->GetClassDesc()) << c.name;
        // Reads element 0 without a size check; the first test is the one that establishes a
        // single base for these classes.
        const CType* declared = type->GetBases()[0];
        // Checks the flag both ways: a row fails if the bases differ without the flag, and also if
        // the flag is set but they agree.
        EXPECT_EQ(declared == Named(c.classBase), !c.skipsALevel) << c.name;
        if (c.skipsALevel) {
            EXPECT_EQ(declared, Named("HotelObjects::CGamePlaceObject")) << c.name;
            EXPECT_FALSE(type->IsDerivedFrom(Named(c.classBase))) << c.name << ": the registry follows the declared base";
            // The same question gets opposite answers: for CHotelTeleport and the switch object
            // the registry says no and the descriptor says yes. Code that tests for a base has to
            // choose its source accordingly.
            EXPECT_TRUE(object->GetClassDescriptor()->IsDerivedFrom(Named(c.classBase)->GetClassDesc())) << c.name;
        }
    }
}

TEST(SceneObjectRegistration, ANullStationDoesNotConvert)
{
    // The cast gives the null a static type, so the value holds a station pointer and not a bare
    // nullptr.
    const Engine::Reflection::CValue value(static_cast<CHotelStation*>(nullptr));
    // Even a conversion to the very type it holds throws, so callers cannot detect a null object
    // by testing the result of the cast.
    EXPECT_THROW(value.CastToClass<CHotelStation>(), Engine::CException);
}

} // namespace
