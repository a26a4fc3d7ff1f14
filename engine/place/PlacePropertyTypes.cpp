/*
 * Reads and writes typed properties of place files, from the bytes of single values up to the
 * definitions chunk. A static table ties each value class to a numeric type id, a name and a
 * reflected payload type, and the lookups by id, by payload type and by order all draw on it.
 * Constructing a definitions object fills the id map, which Define then uses to turn a type id
 * into the factory kept in the settings registry. Writing the definitions renumbers the
 * properties, while reading keeps the identifiers found in the file, so that values stored by key
 * can be matched to names.
 */
#include "engine/place/PlacePropertyTypes.h"

#include <algorithm>
#include <map>
#include <new>

#include "engine/core/io/PlaceException.h"
#include "engine/core/io/Profile.h"
#include "engine/reflection/Exceptions.h"

namespace PlaceSDK {

// --- Stored forms ----------------------------------------------------------------------------

namespace {

// Serves both directions: storing writes the string, loading overwrites it. The string, one-name
// and two-name forms all go through here and so share one string format.
void SerializeName(Engine::CArchive& archive, Engine::CString& value)
{
    if (archive.IsStoring())
        archive.WriteString(value);
    else
        archive.ReadString(value);
}

} // namespace

void CPlaceStoreInt::Serialize(Engine::CArchive& archive, int32_t& value)
{
    if (archive.IsStoring())
        archive.WriteInt(value);
    else
        archive.ReadInt(value);
}

void CPlaceStoreFloat::Serialize(Engine::CArchive& archive, float& value)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void CPlaceStoreBool::Serialize(Engine::CArchive& archive, bool& value)
{
    // One byte, unlike the four-byte flags of the object chunks.
    if (archive.IsStoring()) {
        archive.WriteByte(value ? 1 : 0);
        return;
    }
    uint8_t byte = 0;
    archive.ReadByte(byte);
    // Any non-zero byte loads as true, so a stored 2 becomes true and is written back as 1.
    value = byte != 0;
}

void CPlaceStoreControlPoint::Serialize(Engine::CArchive& archive, Engine::Geometry::CVector2& value)
{
    // The order x, then y is the file format; swapping the calls would exchange the coordinates of
    // existing files.
    CPlaceStoreFloat::Serialize(archive, value.x);
    CPlaceStoreFloat::Serialize(archive, value.y);
}

void CPlaceStoreColor::Serialize(Engine::CArchive& archive, Engine::CColor& value)
{
    if (archive.IsStoring()) {
        // The cast only changes the type, not the bits: packed 0xFFFFFFFF is written as -1 and is
        // read back below as 0xFFFFFFFF.
        archive.WriteInt(static_cast<int32_t>(value.ToPacked()));
        return;
    }
    uint32_t packed = 0;
    archive.ReadInt(packed);
    value = Engine::CColor(packed);
}

void CPlaceStoreString::Serialize(Engine::CArchive& archive, Engine::CString& value)
{
    SerializeName(archive, value);
}

void CPlaceStoreLink::Serialize(Engine::CArchive& archive, CPlaceLink& value)
{
    Engine::SerializeIntAndIntList(archive, value.first, value.items);
}

void CPlaceStoreEnum::Serialize(Engine::CArchive& archive, CPlaceEnum& value)
{
    CPlaceStoreInt::Serialize(archive, value.item);
}

void CPlaceStoreFlags::Serialize(Engine::CArchive& archive, CPlaceFlags& value)
{
    CPlaceStoreInt::Serialize(archive, value.bits);
}

void CPlaceStoreOneName::Serialize(Engine::CArchive& archive, CPlaceOneName& value)
{
    // The parameter is the base struct, so file, locale font, locale string and sample bank part
    // references all bind to it and are stored alike.
    SerializeName(archive, value.first);
}

void CPlaceStoreTwoNames::Serialize(Engine::CArchive& archive, CPlaceTwoNames& value)
{
    // Layer, scene, music and sample references share this form through their common base; first
    // must stay ahead of second.
    SerializeName(archive, value.first);
    SerializeName(archive, value.second);
}

void CPlaceStoreSceneInterval::Serialize(Engine::CArchive& archive, CPlaceSceneIntervalRef& value)
{
    Engine::SerializeThreeStrings(archive, value.first, value.second, value.third);
}

void CPlaceStoreObjectRef::Serialize(Engine::CArchive& archive, CPlaceObjectRef& value)
{
    Engine::SerializeStringPairAndList(archive, value.first, value.second, value.names);
}

// --- Property types --------------------------------------------------------------------------

namespace {

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other source files. The pointers are not owned; they refer to the static objects made
// in Entry.
std::map<int32_t, CPlacePropertyType*>& TypesById()
{
    static std::map<int32_t, CPlacePropertyType*> types;
    return types;
}

// A cache that starts empty and is filled by FindByValueType as payload types are looked up.
std::map<const Engine::CClassDesc*, CPlacePropertyType*>& TypesByValueType()
{
    static std::map<const Engine::CClassDesc*, CPlacePropertyType*> types;
    return types;
}

// The concrete factory for one value class; the payload type comes from the class itself, so the
// two cannot disagree.
template <class TValue>
class CPlacePropertyTypeOf : public CPlacePropertyType
{
public:
    using Payload = typename TValue::Payload;

    explicit CPlacePropertyTypeOf(int32_t id) : CPlacePropertyType(id) {}

    Engine::Reflection::CType* GetValueType() const override { return Engine::Reflection::TypeOf<Payload>(); }

    Engine::CSettingValue* Create(Engine::CSettingsRegistry& registry,
                                  const Engine::Reflection::CValue& source) const override
    {
        // The braces value-initialise the payload, so an int starts at 0 and not at an
        // indeterminate value when the source is empty.
        Payload value{};
        if (!source.IsEmpty())
            value = source.To<Payload>();
        // The registry supplies the memory and the value is constructed in place, so the result
        // must not be passed to delete.
        void* memory = registry.Allocate(sizeof(TValue), alignof(TValue));
        return ::new (memory) TValue(value);
    }
};

struct CTypeEntry
{
    CPlacePropertyType* type;
    const char* name;
    const Engine::CClassDesc* valueType;
};

template <class TValue>
CTypeEntry Entry(int32_t id, const char* name)
{
    // There is one static per value class, not per call: the id of the first call sticks, so each
    // class may appear only once in the table.
    static CPlacePropertyTypeOf<TValue> type(id);
    return {&type, name, Engine::GetClassDesc<typename TValue::Payload>()};
}

// The nineteen types in the order the definitions object registers them.
const std::vector<CTypeEntry>& Entries()
{
    // The order is not that of the ids: control point (4) stands before bool (3). GetAll exposes
    // this order, while lookups by id go through the map and do not depend on it.
    static const std::vector<CTypeEntry> entries = {
        Entry<CPlaceIntValue>(1, "int"),
        Entry<CPlaceFloatValue>(2, "float"),
        Entry<CPlaceControlPointValue>(4, "control point"),
        Entry<CPlaceBoolValue>(3, "bool"),
        Entry<CPlaceColorValue>(6, "color"),
        Entry<CPlaceStringValue>(0, "string"),
        Entry<CPlaceLinkValue>(5, "link"),
        Entry<CPlaceEnumValue>(7, "enum"),
        Entry<CPlaceFlagsValue>(8, "flags"),
        Entry<CPlaceFileValue>(11, "place file"),
        Entry<CPlaceLayerValue>(10, "place layer"),
        Entry<CPlaceObjectValue>(9, "place object"),
        Entry<CPlaceSceneValue>(12, "place scene"),
        Entry<CPlaceSceneIntervalValue>(13, "place scene interval"),
        Entry<CPlaceLocaleFontValue>(15, "locale font"),
        Entry<CPlaceLocaleStringValue>(14, "locale string"),
        Entry<CPlaceMusicValue>(17, "music"),
        Entry<CPlaceSampleValue>(16, "sample"),
        Entry<CPlaceSampleBankPartValue>(18, "sample bank part"),
    };
    return entries;
}

// Can run again for each new definitions object, since it stores the same names and pointers over
// the old ones. FindById finds nothing before the first run.
void RegisterTypesById()
{
    for (const CTypeEntry& entry : Entries()) {
        entry.type->SetName(Engine::CString(entry.name));
        TypesById()[entry.type->GetId()] = entry.type;
    }
}

} // namespace

void CPlacePropertyType::Parse(Engine::Reflection::CValue& out, const Engine::CString& text) const
{
    out = Engine::Reflection::CValue::Parse(GetValueType(), text);
}

CPlacePropertyType* CPlacePropertyType::FindById(int32_t id)
{
    // Uses find because operator[] would insert a null entry for an unknown id.
    const auto found = TypesById().find(id);
    return found == TypesById().end() ? nullptr : found->second;
}

// Tries the cache, then scans the table and remembers a hit; a miss is not remembered and is
// scanned for again. Unlike FindById it needs no definitions object first, because Entries builds
// the table on demand.
CPlacePropertyType* CPlacePropertyType::FindByValueType(const Engine::CClassDesc* valueType)
{
    auto& byValue = TypesByValueType();
    const auto found = byValue.find(valueType);
    if (found != byValue.end())
        return found->second;
    for (const CTypeEntry& entry : Entries()) {
        if (entry.valueType == valueType) {
            byValue[valueType] = entry.type;
            return entry.type;
        }
    }
    return nullptr;
}

const std::vector<CPlacePropertyType*>& CPlacePropertyType::GetAll()
{
    // The lambda runs once, on the first call; later calls return the same vector.
    static const std::vector<CPlacePropertyType*> all = [] {
        std::vector<CPlacePropertyType*> types;
        for (const CTypeEntry& entry : Entries())
            types.push_back(entry.type);
        return types;
    }();
    return all;
}

// --- Definitions -----------------------------------------------------------------------------

CPlacePropertyTypes::CPlacePropertyTypes()
{
    RegisterTypesById();
}

// The type is checked before anything changes, so an unknown id leaves the definitions untouched.
// Item text is used for enum and flags and ignored for other types.
void CPlacePropertyTypes::Define(const Engine::CString& name, int32_t typeId, const Engine::CString& itemText)
{
    CPlacePropertyType* type = CPlacePropertyType::FindById(typeId);
    if (!type)
        throw CPlaceException("Unknown property type %d of property '%s'", typeId, name.c_str());
    // Must come before the push_back: a duplicate name throws here and so never enters m_names
    // twice.
    m_registry.Add(name, type);
    m_names.push_back(name);
    if (typeId == CPlacePropertyType::kEnum || typeId == CPlacePropertyType::kFlags)
        m_registry.SetEnumText(name, itemText);
}

CPlacePropertyType* CPlacePropertyTypes::FindType(const Engine::CString& name) const
{
    if (!m_registry.IsDefined(name))
        return nullptr;
    // Every definition of this registry is made by Define, so its factory is a property type.
    return static_cast<CPlacePropertyType*>(m_registry.GetType(name));
}

// The registry and the name list are emptied together, because writing expects every listed name
// to have a type. The two extra strings keep their values.
void CPlacePropertyTypes::Clear()
{
    m_registry.Clear();
    m_names.clear();
    m_idToName.clear();
    m_nameToId.clear();
}

int32_t CPlacePropertyTypes::GetPropertyKey(const Engine::CString& name) const
{
    const auto found = m_nameToId.find(name);
    if (found != m_nameToId.end())
        return found->second;
    // A name defined after the definitions were last written: its position in the order.
    const auto position = std::find(m_names.begin(), m_names.end(), name);
    // Adding 1 matches the numbering used when writing: the third name is at position 2 and gets
    // key 3.
    return static_cast<int32_t>(position - m_names.begin()) + 1;
}

// On a miss the output name keeps its previous content, so callers must test the result.
bool CPlacePropertyTypes::FindPropertyName(int32_t key, Engine::CString& name) const
{
    const auto found = m_idToName.find(key);
    if (found == m_idToName.end())
        return false;
    name = found->second;
    return true;
}

// Handles both directions of the chunk; the reading half must consume fields in exactly the order
// the storing half emits them.
void CPlacePropertyTypes::SerializeDefinitions(Engine::CArchive& archive)
{
    if (archive.IsStoring()) {
        // Identifiers are the positions in the definition order, counted from 1: unique in
        // the file and never 0.
        m_idToName.clear();
        // Identifiers from an earlier read are dropped here: definitions read as 10 and 20 are
        // written as 1 and 2. Values keyed through GetPropertyKey therefore need to be written
        // after this, not before.
        m_nameToId.clear();
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(static_cast<int32_t>(m_names.size()));
        int32_t id = 0;
        for (const Engine::CString& name : m_names) {
            ++id;
            m_idToName[id] = name;
            m_nameToId[name] = id;
            const CPlacePropertyType* type = FindType(name);
            archive.WriteInt(id);
            archive.WriteString(name);
            archive.WriteInt(type->GetId());
            // The extra text exists for these two types alone, and the reader tests the same ids;
            // a change on one side would shift every field that follows.
            if (type->GetId() == CPlacePropertyType::kEnum || type->GetId() == CPlacePropertyType::kFlags)
                archive.WriteString(m_registry.GetEnumText(name));
        }
        archive.WriteString(m_stringOne);
        archive.WriteString(m_stringTwo);
        archive.EndChunk();
        return;
    }

    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != kChunkId)
        throw CPlaceException();
    // A definition holds at least its identifier, a name length byte and its type id.
    const int32_t count = Engine::ReadStoredCount(archive, 9);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = archive.ReadInt();
        Engine::CString name;
        archive.ReadString(name);
        const int32_t typeId = archive.ReadInt();
        // Identifiers are kept as the file gives them and need not run from 1, since the stored
        // values refer to these numbers.
        m_idToName[id] = name;
        m_nameToId[name] = id;
        Engine::CString itemText;
        if (typeId == CPlacePropertyType::kEnum || typeId == CPlacePropertyType::kFlags)
            archive.ReadString(itemText);
        // Appends in file order, which becomes the order of the next write. A name that is already
        // defined throws, so an object in use needs Clear before it reads again.
        Define(name, typeId, itemText);
    }
    // Chunks of a lower version end after the definitions; the two strings then keep what they
    // held.
    if (header.version >= kChunkVersion) {
        archive.ReadString(m_stringOne);
        archive.ReadString(m_stringTwo);
    }
}

// Overwrites settings present in both sets, adds those only in the source and leaves those only in
// the target alone.
void CopyPropertyValues(CPlacePropertyValues& target, const CPlacePropertyValues& source)
{
    for (const auto& [name, value] : source.GetValues()) {
        Engine::CSettingValue* copy = target.FindSetting(name);
        if (!copy)
            copy = target.AddDefaultValue(name);
        // Assign copies the payload and throws when the two values are of different classes, in
        // which case settings handled earlier stay copied.
        copy->Assign(*value);
    }
}

// --- Registration ----------------------------------------------------------------------------

namespace {

// Equality by members; these values have no order.
template <class T>
class CPlaceValueComparator : public Engine::Reflection::CComparator
{
public:
    bool Equal(const Engine::Reflection::CValue& a, const Engine::Reflection::CValue& b) const override
    {
        // Uses the payload's own operator==, so two links with the same members are equal here,
        // although CPlaceLinkValue::Equals always reports them as different.
        return a.To<T>() == b.To<T>();
    }
    bool LessOrEqual(const Engine::Reflection::CValue&, const Engine::Reflection::CValue&) const override
    {
        // Throwing makes an attempt to order such values visible instead of returning an arbitrary
        // answer.
        throw Engine::Reflection::CComparisonOperatorNotSupportedException();
    }
};

template <class T>
void RegisterValue(const char* fullName)
{
    Engine::Reflection::RegisterValueType<T, CPlaceValueComparator<T>, Engine::Reflection::CNotPermittedCalculator>(
        Engine::CString(fullName));
}

} // namespace

// Covers the structs declared for place properties; the int, float, bool, string, vector and
// colour payloads are not registered here.
void RegisterPropertyValueTypes()
{
    RegisterValue<CPlaceLink>("PlaceSDK::CPlaceLink");
    RegisterValue<CPlaceEnum>("PlaceSDK::CPlaceEnum");
    RegisterValue<CPlaceFlags>("PlaceSDK::CPlaceFlags");
    RegisterValue<CPlaceFileRef>("PlaceSDK::CPlaceFileRef");
    RegisterValue<CPlaceLayerRef>("PlaceSDK::CPlaceLayerRef");
    RegisterValue<CPlaceObjectRef>("PlaceSDK::CPlaceObjectRef");
    RegisterValue<CPlaceSceneRef>("PlaceSDK::CPlaceSceneRef");
    RegisterValue<CPlaceSceneIntervalRef>("PlaceSDK::CPlaceSceneIntervalRef");
    RegisterValue<CLocaleFontRef>("PlaceSDK::CLocaleFontRef");
    RegisterValue<CLocaleStringRef>("PlaceSDK::CLocaleStringRef");
    RegisterValue<CMusicRef>("PlaceSDK::CMusicRef");
    RegisterValue<CSampleRef>("PlaceSDK::CSampleRef");
    RegisterValue<CSampleBankPartRef>("PlaceSDK::CSampleBankPartRef");
}

} // namespace PlaceSDK
