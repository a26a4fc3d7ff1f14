/*
 * Registers the property value types first, then the modifier types, by delegation.
 */
#include "engine/place/PlaceRegistration.h"

#include "engine/place/PlaceModifier.h"
#include "engine/place/PlacePropertyTypes.h"

namespace PlaceSDK {

void RegisterPlaceTypes()
{
    RegisterPropertyValueTypes();
    RegisterModifierTypes();
}

} // namespace PlaceSDK
