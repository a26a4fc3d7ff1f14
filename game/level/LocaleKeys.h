#pragma once
#include "engine/core/text/String.h"

namespace HotelObjects {

// Locale keys taken from scene files: throws "\"%s\" not found in locale" (the key in double
// quotes) unless the active locale holds the key; an empty key is never held.
void RequireLocaleKey(const Engine::CString& key);

} // namespace HotelObjects
