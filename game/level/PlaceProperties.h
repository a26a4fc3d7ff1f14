#pragma once
// Reading the designer's settings from the level's place objects: every read tests the
// property's presence first, so that an absent property leaves the reader's default, and a
// property of the wrong type stops the load with a message that names the object and the
// property, "Property '%s' of object '%s' : FAILED : %s" (the last part is the place file's
// own text, such as "Property 'ID' is not of type 'int'").
//
// Control points are the properties of the point kind. The place model keeps no order among
// an object's properties, so they are taken in name order: "Control", then "Control1",
// "Control2", ... by number, then every other point property by name.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileObject.h"

namespace HotelObjects {

using Engine::Graphics::PlaceFile::CPlaceFileObject;

// Each reads the property into value when the object has it and answers whether it had it.
bool ReadInt(CPlaceFileObject& object, const char* name, int32_t& value);
bool ReadFloat(CPlaceFileObject& object, const char* name, float& value);
bool ReadBool(CPlaceFileObject& object, const char* name, bool& value);
bool ReadByte(CPlaceFileObject& object, const char* name, uint8_t& value);
bool ReadString(CPlaceFileObject& object, const char* name, Engine::CString& value);

bool HasProperty(CPlaceFileObject& object, const char* name);

// The point properties of the object, in the order above, as stored (not moved into the
// world).
std::vector<Engine::Geometry::CVector2> ControlPointValues(CPlaceFileObject& object);
// A stored point property moved into the world: the object's position plus the value scaled
// by the object's scale.
Engine::Geometry::CVector2 ToWorld(CPlaceFileObject& object, const Engine::Geometry::CVector2& value);

} // namespace HotelObjects
