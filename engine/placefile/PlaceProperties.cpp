/*
 * Reads typed values out of an owner's property set by name. The getters share one helper that
 * looks the value up, casts it to the expected class and throws if the class differs. The int
 * getter first consults the registered type of the property, because enum and flags values have
 * classes of their own.
 */
#include "engine/placefile/PlaceProperties.h"

#include "engine/core/base/Exception.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// The value under the name cast to the requested class; throws when there is none or it is
// of another class.
template <class TValue>
const TValue& ValueOf(const char* name, IPlacePropertyOwner& owner, const char* typeName)
{
    // A null name is looked up as the empty name, here and in the other functions.
    const CString key(name ? name : "");
    const CSettingValue* value = owner.GetPropertySet().GetSetting(key);
    const TValue* typed = DynamicCast<TValue>(value);
    if (!typed)
        throw CException("Property '%s' is not of type '%s'", key.c_str(), typeName);
    return *typed;
}

} // namespace

bool HasProperty(const char* name, IPlacePropertyOwner& owner)
{
    // FindSetting reports a missing value as null, so presence can be tested where a getter would
    // throw.
    return owner.GetPropertySet().FindSetting(CString(name ? name : "")) != nullptr;
}

int32_t GetIntProperty(const char* name, IPlacePropertyOwner& owner)
{
    ::CPlacePropertyValues& values = owner.GetPropertySet();
    const CString key(name ? name : "");
    // The result is dropped: the call makes a value the owner does not hold throw before its type
    // is looked up.
    values.GetSetting(key);
    const CSettingValueFactory* type = values.GetRegistry()->GetType(key);
    if (type == PlaceSDK::CPlacePropertyType::FindById(PlaceSDK::CPlacePropertyType::kEnum))
        return ValueOf<PlaceSDK::CPlaceEnumValue>(name, owner, "enum").GetValue().item;
    if (type == PlaceSDK::CPlacePropertyType::FindById(PlaceSDK::CPlacePropertyType::kFlags))
        return ValueOf<PlaceSDK::CPlaceFlagsValue>(name, owner, "flags").GetValue().bits;
    // Any other type ends here, so asking for a float property as an int throws instead of
    // converting it.
    return ValueOf<PlaceSDK::CPlaceIntValue>(name, owner, "int").GetValue();
}

float GetFloatProperty(const char* name, IPlacePropertyOwner& owner)
{
    return ValueOf<PlaceSDK::CPlaceFloatValue>(name, owner, "float").GetValue();
}

const CString& GetStringProperty(const char* name, IPlacePropertyOwner& owner)
{
    return ValueOf<PlaceSDK::CPlaceStringValue>(name, owner, "string").GetValue();
}

bool GetBoolProperty(const char* name, IPlacePropertyOwner& owner)
{
    return ValueOf<PlaceSDK::CPlaceBoolValue>(name, owner, "bool").GetValue();
}

} // namespace Engine::Graphics::PlaceFile
