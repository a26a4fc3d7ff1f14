/*
 * Checks a locale key up front, throwing so that callers continue only with one that exists.
 */
#include "game/level/LocaleKeys.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;

void RequireLocaleKey(const CString& key)
{
    // With no locale loaded, every key fails as not found, and the null test must precede
    // HasString.
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (key.IsEmpty() || !locale || !locale->HasString(key.c_str()))
        throw Engine::CException(kNotInLocaleFormat, key.c_str());
}

} // namespace HotelObjects
