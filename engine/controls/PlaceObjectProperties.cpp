/*
 * Reads custom properties, the rectangle and the sprite of a place object for the controls. The
 * four typed readers share ReadTyped and differ only in the value class they accept.
 */
#include "engine/controls/PlaceObjectProperties.h"

#include <cmath>

#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/placefile/PlaceFileObject.h"

namespace Engine::Controls {

namespace {

template <class TValue, class T>
bool ReadTyped(const PlaceSDK::CPlaceObject& object, const char* name, T& value)
{
    const CSettingValue* setting = object.Values().FindSetting(CString(name));
    const TValue* typed = DynamicCast<TValue>(setting);
    if (!typed)
        return false;
    // Written only after the cast succeeds, so a default the caller put in value survives. Nothing
    // is converted: an int property read as a float is a failure.
    value = typed->GetValue();
    return true;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where a bare cast would cut toward
// zero.
int32_t Round(float value) { return int32_t(std::floor(value + 0.5f)); }

} // namespace

bool ReadBoolProperty(const PlaceSDK::CPlaceObject& object, const char* name, bool& value)
{
    return ReadTyped<PlaceSDK::CPlaceBoolValue>(object, name, value);
}

bool ReadIntProperty(const PlaceSDK::CPlaceObject& object, const char* name, int32_t& value)
{
    return ReadTyped<PlaceSDK::CPlaceIntValue>(object, name, value);
}

bool ReadFloatProperty(const PlaceSDK::CPlaceObject& object, const char* name, float& value)
{
    return ReadTyped<PlaceSDK::CPlaceFloatValue>(object, name, value);
}

bool ReadStringProperty(const PlaceSDK::CPlaceObject& object, const char* name, CString& value)
{
    return ReadTyped<PlaceSDK::CPlaceStringValue>(object, name, value);
}

// True for a property of any type, so it can be true where a typed reader returns false.
bool HasPlaceProperty(const PlaceSDK::CPlaceObject& object, const char* name)
{
    return object.Values().FindSetting(CString(name)) != nullptr;
}

void GetPlaceObjectRect(const PlaceSDK::CPlaceObject& object, int32_t& x, int32_t& y, int32_t& width,
                        int32_t& height)
{
    const PlaceSDK::CPlaceTransform& t = object.Transform();
    const float w = t.size.x * t.scale.x;
    const float h = t.size.y * t.scale.y;
    // With position 100, size 50, scale 2 and pivot 0.5, the scaled width is 100 and the left edge
    // 100 - 50 = 50.
    x = Round(t.position.x - t.pivot.x * w);
    y = Round(t.position.y - t.pivot.y * h);
    width = Round(w);
    height = Round(h);
}

Graphics::SprFile::CAnimSpriteInstance* GetPlaceSpriteInstance(PlaceSDK::CPlaceObject& object)
{
    // The kind test is what makes the static_cast below valid.
    if (object.GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    auto* sprite = static_cast<Graphics::PlaceFile::CPlaceFileSpriteObject*>(
        Graphics::PlaceFile::CPlaceFileObject::Of(&object));
    return sprite ? sprite->instance : nullptr;
}

} // namespace Engine::Controls
