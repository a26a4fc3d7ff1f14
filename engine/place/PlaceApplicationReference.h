#pragma once
// The application reference that scene code asks for to reach the engine's
// services; today it carries the storage of the reflection registry pointer,
// through which scene code looks classes up by name.
#include "engine/reflection/Registry.h"

namespace PlaceSDK {

class CPlaceApplicationReference
{
public:
    // Points at the storage of the reflection registry pointer (the pointer in
    // it is null until the registry is first used).
    Engine::Reflection::CReflectionRegistry** registryStorage = nullptr;

    // The one application reference, set afresh on every call. Never fails.
    static CPlaceApplicationReference* GetApplicationReference();
};

} // namespace PlaceSDK
