/*
 * Sets up a terminal whose error message is optional but, when given, must be a key of the active
 * locale.
 */
#include "game/units/SecurityTerminal.h"

#include "game/units/LocaleKeys.h"
#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;

void CHotelSecurityTerminal::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    CString key;
    if (placeObject && ReadString(*placeObject, kPropErrorMessage, key))
        SetErrorMessage(key);
    flagWord |= kFlagSecurityTerminal;
}

void CHotelSecurityTerminal::SetErrorMessage(const CString& key)
{
    // Checked first: if this throws, errorMessage keeps its old value. The key is stored, not its
    // text.
    RequireLocaleKey(key);
    errorMessage = key;
}

} // namespace HotelObjects
