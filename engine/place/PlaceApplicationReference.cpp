/*
 * Hands scene code one shared static object and refreshes its registry pointer storage on each
 * request.
 */
#include "engine/place/PlaceApplicationReference.h"

namespace PlaceSDK {

CPlaceApplicationReference* CPlaceApplicationReference::GetApplicationReference()
{
    static CPlaceApplicationReference reference;
    reference.registryStorage = Engine::Reflection::CReflectionRegistry::GetInstanceStorage();
    return &reference;
}

} // namespace PlaceSDK
