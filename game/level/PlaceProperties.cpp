/*
 * Gives level objects typed access to their place file properties and turns their point properties
 * into an ordered list. The scalar readers share one path: a presence test, then the place file's
 * typed getter run through Guarded, and only then the write to the caller's variable. Control
 * points skip the getters: they are picked by value type, given a sort key from their name and
 * returned in stored coordinates, which ToWorld converts one at a time. No state is kept between
 * calls.
 */
#include "game/level/PlaceProperties.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/placefile/PlaceProperties.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace PF = Engine::Graphics::PlaceFile;
using Engine::CString;
using Engine::Geometry::CVector2;

namespace {

// Runs the typed getter; its refusal is passed on naming the object and the property.
template <class TRead>
auto Guarded(CPlaceFileObject& object, const char* name, TRead read)
{
    try {
        return read();
    } catch (const Engine::CException& error) {
        // Only CException is caught and reworded; an exception of another type passes through
        // unchanged.
        throw Engine::CException("Property '%s' of object '%s' : FAILED : %s", name, object.GetName().c_str(),
                                 error.what());
    }
}

// Where a point property stands in the order of control points: "Control" first, then
// "Control<n>" by n, then the others by name.
struct SPointKey
{
    int rank = 2;
    long number = 0;
    CString name;

    bool operator<(const SPointKey& other) const
    {
        if (rank != other.rank)
            return rank < other.rank;
        // Numbers compare as numbers, so "Control2" comes before "Control10", which a comparison
        // by name would reverse.
        if (number != other.number)
            return number < other.number;
        return name < other.name;
    }
};

// Builds the sort key from the name alone: "Control" gets rank 0, "Control12" rank 1 with number
// 12, and "Control2b" or "Target" keep the default rank 2.
SPointKey KeyOf(const CString& name)
{
    SPointKey key;
    key.name = name;
    const size_t prefix = std::strlen(kPropControl);
    const char* text = name.c_str();
    if (std::strncmp(text, kPropControl, prefix) != 0)
        return key;
    if (text[prefix] == 0) {
        key.rank = 0;
        return key;
    }
    char* end = nullptr;
    const long number = std::strtol(text + prefix, &end, 10);
    // The whole rest must be digits: strtol alone would also accept leading spaces or a sign, so
    // "Control-1" stays among the names of rank 2.
    if (end && *end == 0 && text[prefix] >= '0' && text[prefix] <= '9') {
        key.rank = 1;
        key.number = number;
    }
    return key;
}

} // namespace

bool HasProperty(CPlaceFileObject& object, const char* name) { return PF::HasProperty(name, object); }

bool ReadInt(CPlaceFileObject& object, const char* name, int32_t& value)
{
    if (!PF::HasProperty(name, object))
        return false;
    value = Guarded(object, name, [&] { return PF::GetIntProperty(name, object); });
    return true;
}

bool ReadFloat(CPlaceFileObject& object, const char* name, float& value)
{
    if (!PF::HasProperty(name, object))
        return false;
    value = Guarded(object, name, [&] { return PF::GetFloatProperty(name, object); });
    return true;
}

bool ReadBool(CPlaceFileObject& object, const char* name, bool& value)
{
    if (!PF::HasProperty(name, object))
        return false;
    value = Guarded(object, name, [&] { return PF::GetBoolProperty(name, object); });
    return true;
}

bool ReadByte(CPlaceFileObject& object, const char* name, uint8_t& value)
{
    // Reads into a local flag, so value stays untouched when the property is absent.
    bool flag = false;
    if (!ReadBool(object, name, flag))
        return false;
    value = flag ? 1 : 0;
    return true;
}

bool ReadString(CPlaceFileObject& object, const char* name, CString& value)
{
    if (!PF::HasProperty(name, object))
        return false;
    value = Guarded(object, name, [&] { return PF::GetStringProperty(name, object); });
    return true;
}

std::vector<CVector2> ControlPointValues(CPlaceFileObject& object)
{
    std::vector<std::pair<SPointKey, CVector2>> points;
    for (const auto& [name, value] : object.GetPropertySet().GetValues()) {
        // Properties of other kinds are skipped without an error, unlike a wrong type in the
        // readers above.
        if (const auto* point = Engine::DynamicCast<PlaceSDK::CPlaceControlPointValue>(value))
            points.emplace_back(KeyOf(name), point->GetValue());
    }
    std::sort(points.begin(), points.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CVector2> values;
    values.reserve(points.size());
    for (const auto& entry : points)
        values.push_back(entry.second);
    return values;
}

CVector2 ToWorld(CPlaceFileObject& object, const CVector2& value)
{
    // Each axis is scaled before the position is added: position 100, scale 2 and value 10 give
    // 120.
    const PlaceSDK::CPlaceTransform& transform = object.GetObject()->Transform();
    return {transform.position.x + value.x * transform.scale.x, transform.position.y + value.y * transform.scale.y};
}

} // namespace HotelObjects
