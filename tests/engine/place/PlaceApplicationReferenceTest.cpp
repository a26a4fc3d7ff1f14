/*
 * Checks that the application reference leads to the reflection registry by holding the address of
 * the slot where the registry's instance pointer lives. Both tests use the same static getter, and
 * the second needs it to fill in that address on each call, not just the first.
 */
#include <gtest/gtest.h>

#include "engine/place/PlaceApplicationReference.h"
#include "engine/reflection/Reflection.h"

namespace {

struct CLookedUp
{
};

} // namespace

TEST(PlaceApplicationReference, LeadsToTheRegistry)
{
    PlaceSDK::CPlaceApplicationReference* reference = PlaceSDK::CPlaceApplicationReference::GetApplicationReference();
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->registryStorage, Engine::Reflection::CReflectionRegistry::GetInstanceStorage());

    // Scene code finds a class registered by the engine through it.
    Engine::Reflection::CClassRegistration<CLookedUp>::DefineType("Test::CLookedUp");
    // The stored value is a pointer to the instance pointer, so one dereference gives the registry
    // itself.
    Engine::Reflection::CReflectionRegistry* registry = *reference->registryStorage;
    ASSERT_EQ(registry, Engine::Reflection::CReflectionRegistry::GetInstance());
    EXPECT_EQ(registry->FindTypeByName(Engine::CString("Test::CLookedUp")),
              Engine::Reflection::CClassRegistration<CLookedUp>::GetType());
}

TEST(PlaceApplicationReference, IsSetAgainOnEveryCall)
{
    PlaceSDK::CPlaceApplicationReference* reference = PlaceSDK::CPlaceApplicationReference::GetApplicationReference();
    // Clearing the field makes a getter that fills it only once fail here.
    reference->registryStorage = nullptr;
    EXPECT_EQ(PlaceSDK::CPlaceApplicationReference::GetApplicationReference(), reference);
    EXPECT_EQ(reference->registryStorage, Engine::Reflection::CReflectionRegistry::GetInstanceStorage());
}
