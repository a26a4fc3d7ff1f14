#pragma once
// The typed properties of place files: the nineteen property types, their value classes and
// the per-file definitions object with its chunk.
//
// A property type is a process-wide singleton (CPlacePropertyType) that makes values of one
// class from a reflection value of exactly its reflected value type; it is the value factory
// that the file's settings registry keeps for a definition. Values live in that registry's
// arena (Engine::CSettingsRegistry) and read and write their own stored form:
//
//   id  name                    value type                         stored form
//    0  "string"                Engine::CString                    string
//    1  "int"                   int                                int32
//    2  "float"                 float                              float32
//    3  "bool"                  bool                               bool8
//    4  "control point"         Engine::Geometry::CVector2         float32 x, float32 y
//    5  "link"                  PlaceSDK::CPlaceLink               int32, int32 n, n int32
//    6  "color"                 Engine::CColor                     packed colour
//    7  "enum"                  PlaceSDK::CPlaceEnum               int32
//    8  "flags"                 PlaceSDK::CPlaceFlags              int32
//    9  "place object"          PlaceSDK::CPlaceObjectRef          string, string, int32 n, n strings
//   10  "place layer"           PlaceSDK::CPlaceLayerRef           string, string
//   11  "place file"            PlaceSDK::CPlaceFileRef            string
//   12  "place scene"           PlaceSDK::CPlaceSceneRef           string, string
//   13  "place scene interval"  PlaceSDK::CPlaceSceneIntervalRef   string, string, string
//   14  "locale string"         PlaceSDK::CLocaleStringRef         string
//   15  "locale font"           PlaceSDK::CLocaleFontRef           string
//   16  "sample"                PlaceSDK::CSampleRef               string, string
//   17  "music"                 PlaceSDK::CMusicRef                string, string
//   18  "sample bank part"      PlaceSDK::CSampleBankPartRef       string
//
// Definitions chunk 0xC0C0 (version 0x1003): int32 count; per definition int32 identifier,
// string name, int32 type id and, for "enum" and "flags", the item text; then two strings
// (from version 0x1003 on). The values chunk 0xCDCD is CPlacePropertyValues (engine core).
//
// The thirteen value types of this file have no formatter or parser: their values are made,
// copied, compared, stored and handed out as reflection values, never turned into text.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/base/Color.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/io/PropertyValues.h"
#include "engine/core/text/String.h"
#include "engine/reflection/Reflection.h"

namespace PlaceSDK {

// --- Value types ---------------------------------------------------------------------------

struct CPlaceLink
{
    int32_t first = 0;
    // An ordered set: no value twice.
    std::vector<int32_t> items;
    bool operator==(const CPlaceLink&) const = default;
};

struct CPlaceEnum
{
    int32_t item = 0;
    bool operator==(const CPlaceEnum&) const = default;
};

struct CPlaceFlags
{
    int32_t bits = 0;
    bool operator==(const CPlaceFlags&) const = default;
};

// One, two or three names; what they name is the editing tool's and the game's business.
struct CPlaceOneName
{
    Engine::CString first;
    bool operator==(const CPlaceOneName&) const = default;
};
struct CPlaceTwoNames
{
    Engine::CString first;
    Engine::CString second;
    bool operator==(const CPlaceTwoNames&) const = default;
};

struct CPlaceFileRef : CPlaceOneName
{
    bool operator==(const CPlaceFileRef&) const = default;
};
struct CLocaleFontRef : CPlaceOneName
{
    bool operator==(const CLocaleFontRef&) const = default;
};
struct CLocaleStringRef : CPlaceOneName
{
    bool operator==(const CLocaleStringRef&) const = default;
};
struct CSampleBankPartRef : CPlaceOneName
{
    bool operator==(const CSampleBankPartRef&) const = default;
};
struct CPlaceLayerRef : CPlaceTwoNames
{
    bool operator==(const CPlaceLayerRef&) const = default;
};
struct CPlaceSceneRef : CPlaceTwoNames
{
    bool operator==(const CPlaceSceneRef&) const = default;
};
struct CMusicRef : CPlaceTwoNames
{
    bool operator==(const CMusicRef&) const = default;
};
struct CSampleRef : CPlaceTwoNames
{
    bool operator==(const CSampleRef&) const = default;
};
struct CPlaceSceneIntervalRef
{
    Engine::CString first;
    Engine::CString second;
    Engine::CString third;
    bool operator==(const CPlaceSceneIntervalRef&) const = default;
};
struct CPlaceObjectRef
{
    Engine::CString first;
    Engine::CString second;
    std::vector<Engine::CString> names;
    bool operator==(const CPlaceObjectRef&) const = default;
};

// --- Values ----------------------------------------------------------------------------------

// The common operations of every property value class.
class CPlacePropertyValue : public Engine::CSerializedSettingValue
{
    ORV_CLASS_DESC_BASE(CPlacePropertyValue, Engine::CSerializedSettingValue)

public:
    // The value as text through its reflected type's formatter; the value types of this
    // file have none and throw "Can't find formatter for type '%s'".
    virtual Engine::CString ToText() const = 0;
    // A reflection value holding a copy of the value.
    virtual Engine::Reflection::CValue ToValue() const = 0;
};

// A value class holding one payload; Store names the stored form.
template <class TSelf, class TPayload, class TStore>
class CPlaceTypedValue : public CPlacePropertyValue
{
public:
    using Payload = TPayload;

    explicit CPlaceTypedValue(const TPayload& value) : m_value(value) {}

    const TPayload& GetValue() const { return m_value; }
    void SetValue(const TPayload& value) { m_value = value; }

    void Assign(const Engine::CSettingValue& other) override
    {
        const TSelf* same = Engine::DynamicCast<TSelf>(&other);
        if (!same)
            Engine::Reflection::CValue::ThrowUnableToConvert();
        m_value = same->m_value;
    }
    bool Equals(const Engine::CSettingValue& other) const override
    {
        const TSelf* same = Engine::DynamicCast<TSelf>(&other);
        return same && TStore::Equal(m_value, same->m_value);
    }
    Engine::CString ToText() const override { return Engine::Reflection::CValue(m_value).Format(); }
    Engine::Reflection::CValue ToValue() const override { return Engine::Reflection::CValue(m_value); }
    void Serialize(Engine::CArchive& archive) override { TStore::Serialize(archive, m_value); }

private:
    TPayload m_value;
};

// Stored forms.
struct CPlaceStoreInt
{
    static bool Equal(int32_t a, int32_t b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, int32_t& value);
};
struct CPlaceStoreFloat
{
    static bool Equal(float a, float b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, float& value);
};
struct CPlaceStoreBool
{
    static bool Equal(bool a, bool b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, bool& value);
};
struct CPlaceStoreControlPoint
{
    static bool Equal(const Engine::Geometry::CVector2& a, const Engine::Geometry::CVector2& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, Engine::Geometry::CVector2& value);
};
struct CPlaceStoreColor
{
    static bool Equal(const Engine::CColor& a, const Engine::CColor& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
    static void Serialize(Engine::CArchive& archive, Engine::CColor& value);
};
struct CPlaceStoreString
{
    static bool Equal(const Engine::CString& a, const Engine::CString& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, Engine::CString& value);
};
struct CPlaceStoreLink
{
    // Links never compare equal, not even with a copy of themselves: callers comparing
    // values treat every two links as different.
    static bool Equal(const CPlaceLink&, const CPlaceLink&) { return false; }
    static void Serialize(Engine::CArchive& archive, CPlaceLink& value);
};
struct CPlaceStoreEnum
{
    static bool Equal(const CPlaceEnum& a, const CPlaceEnum& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceEnum& value);
};
struct CPlaceStoreFlags
{
    static bool Equal(const CPlaceFlags& a, const CPlaceFlags& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceFlags& value);
};
struct CPlaceStoreOneName
{
    static bool Equal(const CPlaceOneName& a, const CPlaceOneName& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceOneName& value);
};
struct CPlaceStoreTwoNames
{
    static bool Equal(const CPlaceTwoNames& a, const CPlaceTwoNames& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceTwoNames& value);
};
struct CPlaceStoreSceneInterval
{
    static bool Equal(const CPlaceSceneIntervalRef& a, const CPlaceSceneIntervalRef& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceSceneIntervalRef& value);
};
struct CPlaceStoreObjectRef
{
    static bool Equal(const CPlaceObjectRef& a, const CPlaceObjectRef& b) { return a == b; }
    static void Serialize(Engine::CArchive& archive, CPlaceObjectRef& value);
};

#define ORV_PLACE_VALUE_CLASS(Name, Payload, Store)                                     \
    class Name : public CPlaceTypedValue<Name, Payload, Store>                         \
    {                                                                                  \
        ORV_CLASS_DESC_BASE(Name, CPlacePropertyValue)                                 \
                                                                                       \
    public:                                                                            \
        using CPlaceTypedValue::CPlaceTypedValue;                                      \
    };

ORV_PLACE_VALUE_CLASS(CPlaceIntValue, int32_t, CPlaceStoreInt)
ORV_PLACE_VALUE_CLASS(CPlaceFloatValue, float, CPlaceStoreFloat)
ORV_PLACE_VALUE_CLASS(CPlaceControlPointValue, Engine::Geometry::CVector2, CPlaceStoreControlPoint)
ORV_PLACE_VALUE_CLASS(CPlaceBoolValue, bool, CPlaceStoreBool)
ORV_PLACE_VALUE_CLASS(CPlaceColorValue, Engine::CColor, CPlaceStoreColor)
ORV_PLACE_VALUE_CLASS(CPlaceStringValue, Engine::CString, CPlaceStoreString)
ORV_PLACE_VALUE_CLASS(CPlaceLinkValue, CPlaceLink, CPlaceStoreLink)
ORV_PLACE_VALUE_CLASS(CPlaceEnumValue, CPlaceEnum, CPlaceStoreEnum)
ORV_PLACE_VALUE_CLASS(CPlaceFlagsValue, CPlaceFlags, CPlaceStoreFlags)
ORV_PLACE_VALUE_CLASS(CPlaceFileValue, CPlaceFileRef, CPlaceStoreOneName)
ORV_PLACE_VALUE_CLASS(CPlaceLayerValue, CPlaceLayerRef, CPlaceStoreTwoNames)
ORV_PLACE_VALUE_CLASS(CPlaceObjectValue, CPlaceObjectRef, CPlaceStoreObjectRef)
ORV_PLACE_VALUE_CLASS(CPlaceSceneValue, CPlaceSceneRef, CPlaceStoreTwoNames)
ORV_PLACE_VALUE_CLASS(CPlaceSceneIntervalValue, CPlaceSceneIntervalRef, CPlaceStoreSceneInterval)
ORV_PLACE_VALUE_CLASS(CPlaceLocaleFontValue, CLocaleFontRef, CPlaceStoreOneName)
ORV_PLACE_VALUE_CLASS(CPlaceLocaleStringValue, CLocaleStringRef, CPlaceStoreOneName)
ORV_PLACE_VALUE_CLASS(CPlaceMusicValue, CMusicRef, CPlaceStoreTwoNames)
ORV_PLACE_VALUE_CLASS(CPlaceSampleValue, CSampleRef, CPlaceStoreTwoNames)
ORV_PLACE_VALUE_CLASS(CPlaceSampleBankPartValue, CSampleBankPartRef, CPlaceStoreOneName)

#undef ORV_PLACE_VALUE_CLASS

// --- Property types --------------------------------------------------------------------------

class CPlacePropertyType : public Engine::CSettingValueFactory
{
public:
    static constexpr int32_t kEnum = 7;
    static constexpr int32_t kFlags = 8;
    static constexpr int32_t kTypeCount = 19;

    int32_t GetId() const { return m_id; }
    const Engine::CString& GetName() const { return m_name; }
    void SetName(const Engine::CString& name) { m_name = name; }
    // The reflected value type of the type's values.
    virtual Engine::Reflection::CType* GetValueType() const = 0;
    // A value made in the registry's arena: the type's zero without a source, otherwise a
    // copy of the source, which must hold exactly the reflected value type ("Unable to
    // convert" otherwise).
    Engine::CSettingValue* Create(Engine::CSettingsRegistry& registry,
                                  const Engine::Reflection::CValue& source) const override = 0;
    // Parses text with the reflected value type's parser ("Can't find parser for type '%s'"
    // when it has none).
    void Parse(Engine::Reflection::CValue& out, const Engine::CString& text) const;

    // The type registered under an id (the nineteen are registered when a definitions object
    // is constructed), or null.
    static CPlacePropertyType* FindById(int32_t id);
    // The type whose values hold the reflected value type of the class descriptor, or null.
    static CPlacePropertyType* FindByValueType(const Engine::CClassDesc* valueType);
    // Every type, in registration order.
    static const std::vector<CPlacePropertyType*>& GetAll();

protected:
    explicit CPlacePropertyType(int32_t id) : m_id(id) {}

private:
    int32_t m_id;
    Engine::CString m_name;
};

// --- Definitions -----------------------------------------------------------------------------

class CPlacePropertyTypes : public Engine::IPropertyKeyTable
{
public:
    static constexpr int32_t kChunkId = 0xC0C0;
    static constexpr int32_t kChunkVersion = 0x1003;

    // Registers the nineteen property types by id and names them.
    CPlacePropertyTypes();
    CPlacePropertyTypes(const CPlacePropertyTypes&) = delete;
    CPlacePropertyTypes& operator=(const CPlacePropertyTypes&) = delete;

    // Defines a property; an existing name throws "Setting named '%s' has been already
    // added"; an unknown type id throws PlaceSDK::CPlaceException.
    void Define(const Engine::CString& name, int32_t typeId, const Engine::CString& itemText = Engine::CString());
    // The type of a defined name, or null.
    CPlacePropertyType* FindType(const Engine::CString& name) const;
    // Forgets every definition and identifier (every value set over it must be empty).
    void Clear();

    // Writes or reads the definitions chunk.
    void SerializeDefinitions(Engine::CArchive& archive);

    Engine::CSettingsRegistry& GetRegistry() { return m_registry; }
    const std::vector<Engine::CString>& GetNames() const { return m_names; }
    const Engine::CString& GetStringOne() const { return m_stringOne; }
    const Engine::CString& GetStringTwo() const { return m_stringTwo; }
    void SetStrings(const Engine::CString& one, const Engine::CString& two)
    {
        m_stringOne = one;
        m_stringTwo = two;
    }

    int32_t GetPropertyKey(const Engine::CString& name) const override;
    bool FindPropertyName(int32_t key, Engine::CString& name) const override;

private:
    Engine::CSettingsRegistry m_registry;
    // Definition names in the order they were defined: the order of writing.
    std::vector<Engine::CString> m_names;
    // Identifiers of the file read last, and those given when writing (position + 1).
    std::unordered_map<int32_t, Engine::CString> m_idToName;
    std::unordered_map<Engine::CString, int32_t, Engine::CStringHash> m_nameToId;
    Engine::CString m_stringOne;
    Engine::CString m_stringTwo;
};

// Copies every value of the source set into the target set (created there when absent).
void CopyPropertyValues(CPlacePropertyValues& target, const CPlacePropertyValues& source);

// Registers the thirteen value types of this file with the reflection registry.
void RegisterPropertyValueTypes();

} // namespace PlaceSDK
