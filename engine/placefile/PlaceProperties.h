#pragma once
// The typed property getters of loaded place files: what game code reads from an object, a
// layer or the file by property name. A value the owner does not hold, and for the int getter
// a name the file does not define, throw "Can't find setting named '%s'"; a value of another
// class throws "Property '%s' is not of type '%s'".
#include <cstdint>

#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileObject.h"

namespace Engine::Graphics::PlaceFile {

// True when the owner's property set holds a value of that name (exact key).
bool HasProperty(const char* name, IPlacePropertyOwner& owner);
// Enum properties give their stored item, flags properties their bits, others the int value.
int32_t GetIntProperty(const char* name, IPlacePropertyOwner& owner);
float GetFloatProperty(const char* name, IPlacePropertyOwner& owner);
// The stored string, valid while the owner lives and the value is unchanged.
const CString& GetStringProperty(const char* name, IPlacePropertyOwner& owner);
bool GetBoolProperty(const char* name, IPlacePropertyOwner& owner);

} // namespace Engine::Graphics::PlaceFile
