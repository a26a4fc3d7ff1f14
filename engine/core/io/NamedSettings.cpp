/*
 * Keeps typed settings under names. A registry maps a name to the factory for its type and to an
 * enum text, and a value set maps names to the values those factories create. A name must
 * therefore be in the registry before a value can be added, and the registry must stay alive while
 * a set adds or merges, since the set keeps only a pointer to it. Merging brings a definition
 * across first and then copies the value if the name is new. LoadFromXML fills both sides from the
 * attributes of the root element, choosing each type from the spelling of the text.
 */
#include "engine/core/io/NamedSettings.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/XML.h"
#include "engine/core/text/TextScan.h"

namespace Engine {

namespace {

constexpr size_t kInitialBuckets = 8;
// With 8 buckets, a load factor of 4 lets a map take 32 entries before it has to rehash.
constexpr float kMaxLoadFactor = 4.0f;

template <class Map>
void ResetMap(Map& map)
{
    // The old entries and their bucket array go away with the local map, whereas clear() may keep
    // a grown array. The load factor moves across in the swap.
    Map fresh(kInitialBuckets);
    fresh.max_load_factor(kMaxLoadFactor);
    map.swap(fresh);
}

[[noreturn]] void ThrowNotFound(const CString& name)
{
    throw CException("Can't find setting named '%s'", name.c_str());
}

[[noreturn]] void ThrowDuplicate(const CString& name)
{
    throw CException("Setting named '%s' has been already added", name.c_str());
}

} // namespace

size_t CStringHash::operator()(const CString& text) const noexcept
{
    // FNV-1a over the characters: both kinds of empty string hash alike, as they compare equal.
    uint32_t hash = 2166136261u;
    const char* chars = text.c_str();
    for (int i = 0; i < text.GetLength(); ++i) {
        // The cast keeps a signed char from being sign-extended: byte 0xE9 would otherwise become
        // 0xFFFFFFE9 and change the upper bits too.
        hash ^= static_cast<uint8_t>(chars[i]);
        hash *= 16777619u;
    }
    return hash;
}

CSettingValue::~CSettingValue() = default;

CSettingValueFactory::~CSettingValueFactory() = default;

IApplicationSettingsProvider::~IApplicationSettingsProvider() = default;

// --- Standard factories -----------------------------------------------------------------------

namespace {

// The factories of the global constants, by the class descriptor of the reflected type they
// accept; they live for the rest of the run.
std::map<const CClassDesc*, std::unique_ptr<CSettingValueFactory>>& StdFactories()
{
    static std::map<const CClassDesc*, std::unique_ptr<CSettingValueFactory>> factories;
    return factories;
}

template <class TSetting>
CSettingValueFactory* StdFactoryFor()
{
    using Payload = typename TSetting::Payload;
    // The slot is created empty on the first request and filled once, so one payload type gives
    // the same factory pointer each time. Import relies on this when it compares types by pointer.
    auto& slot = StdFactories()[GetClassDesc<Payload>()];
    if (!slot)
        slot = std::make_unique<CSimpleSettingValueFactory<TSetting>>();
    return slot.get();
}

} // namespace

template <>
CSettingValueFactory* GetStdSettingFactory<float>()
{
    return StdFactoryFor<CFloatSetting>();
}
template <>
CSettingValueFactory* GetStdSettingFactory<int32_t>()
{
    return StdFactoryFor<CIntSetting>();
}
// Unsigned values are the "0x" texts of LoadFromXML; plain whole numbers use the int32_t factory.
template <>
CSettingValueFactory* GetStdSettingFactory<uint32_t>()
{
    return StdFactoryFor<CColorSetting>();
}
template <>
CSettingValueFactory* GetStdSettingFactory<CColor>()
{
    return StdFactoryFor<CRGBASetting>();
}

// --- Registry ------------------------------------------------------------------------------------

CSettingsRegistry::CSettingsRegistry()
{
    ResetMap(m_definitions);
}

CSettingsRegistry::~CSettingsRegistry()
{
    m_definitions.clear();
}

void* CSettingsRegistry::Allocate(size_t size, size_t alignment)
{
    return m_arena.Allocate(size, alignment);
}

const CSettingsRegistry::CDefinition& CSettingsRegistry::Get(const CString& name) const
{
    const auto found = m_definitions.find(name);
    if (found == m_definitions.end())
        ThrowNotFound(name);
    return found->second;
}

void CSettingsRegistry::Add(const CString& name, CSettingValueFactory* factory)
{
    if (m_definitions.count(name))
        ThrowDuplicate(name);
    CDefinition definition;
    definition.name = name;
    definition.factory = factory;
    m_definitions.emplace(name, definition);
}

CSettingValueFactory* CSettingsRegistry::GetType(const CString& name) const
{
    return Get(name).factory;
}

const CString& CSettingsRegistry::GetEnumText(const CString& name) const
{
    return Get(name).enumText;
}

void CSettingsRegistry::SetEnumText(const CString& name, const CString& text)
{
    // The cast removes only the const that Get adds, as the entry lives in the map of a non-const
    // registry. An unknown name throws in Get before anything is written.
    const_cast<CDefinition&>(Get(name)).enumText = text;
}

void CSettingsRegistry::Import(const CSettingsRegistry& other, const CString& name)
{
    const CDefinition& theirs = other.Get(name);
    const auto found = m_definitions.find(name);
    if (found == m_definitions.end()) {
        // Only the pointer is copied, so both registries share the factory and it must outlive
        // them both.
        Add(name, theirs.factory);
        SetEnumText(name, theirs.enumText);
        return;
    }
    const CDefinition& mine = found->second;
    // A name known to both sides must agree in enum text and in factory; a mismatch throws and
    // leaves the definition here as it was.
    if (!(mine.enumText == theirs.enumText))
        throw CException("Property enum names are different: '%s' and '%s' for property '%s'", mine.enumText.c_str(),
                         theirs.enumText.c_str(), name.c_str());
    if (mine.factory != theirs.factory)
        throw CException("Property types are different for property '%s'", name.c_str());
}

CSettingValue* CSettingsRegistry::CreateValue(const CString& name, const Reflection::CValue& source)
{
    return GetType(name)->Create(*this, source);
}

CSettingValue* CSettingsRegistry::CreateDefaultValue(const CString& name)
{
    // The empty CValue means that there is no source value, which leaves the choice of the content
    // to the factory.
    return GetType(name)->Create(*this, Reflection::CValue());
}

void CSettingsRegistry::Clear()
{
    // Only the definitions go. The arena is not touched, so objects placed in it keep their
    // storage.
    ResetMap(m_definitions);
}

// --- Value sets ---------------------------------------------------------------------------------

CSettingValueSet::CSettingValueSet(CSettingsRegistry* registry) : m_registry(registry)
{
    ResetMap(m_values);
}

CSettingValueSet::~CSettingValueSet()
{
    Clear();
}

CSettingValue* CSettingValueSet::GetSetting(const CString& name) const
{
    CSettingValue* value = FindSetting(name);
    if (!value)
        ThrowNotFound(name);
    return value;
}

CSettingValue* CSettingValueSet::FindSetting(const CString& name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : found->second;
}

CSettingValue* CSettingValueSet::Store(const CString& name, CSettingValue* value)
{
    // emplace does not replace an existing entry, so callers check for the name first; otherwise
    // the returned value would not be the one in the map.
    m_values.emplace(name, value);
    return value;
}

CSettingValue* CSettingValueSet::AddValue(const CString& name, const Reflection::CValue& source)
{
    if (m_values.count(name))
        ThrowDuplicate(name);
    // The value is created before the map changes, so an unknown name throws and leaves the set as
    // it was.
    return Store(name, m_registry->CreateValue(name, source));
}

CSettingValue* CSettingValueSet::AddDefaultValue(const CString& name)
{
    if (m_values.count(name))
        ThrowDuplicate(name);
    return Store(name, m_registry->CreateDefaultValue(name));
}

void CSettingValueSet::Merge(const CSettingValueSet& other)
{
    for (const auto& [name, value] : other.m_values) {
        // This comes before the test for an existing value, so that conflicting types are reported
        // even for names whose value is kept.
        m_registry->Import(*other.m_registry, name);
        if (m_values.count(name))
            continue;
        // The copy is made through this set's own registry, so the set never holds a pointer to a
        // value of the other one.
        CSettingValue* copy = m_registry->CreateDefaultValue(name);
        copy->Assign(*value);
        Store(name, copy);
    }
}

void CSettingValueSet::Clear()
{
    // The destructor is called by hand and no memory is released, so a factory must build values
    // in storage owned elsewhere, such as the registry's arena.
    for (auto& entry : m_values)
        entry.second->~CSettingValue();
    ResetMap(m_values);
}

// --- Global constants ----------------------------------------------------------------------------

float ParseSettingFloat(const char* text)
{
    // The C library's float conversion: a value beyond the float range reads as infinity
    // instead of being narrowed from a double, which would be undefined.
    return std::strtof(text, nullptr);
}

CColor ParseSettingRGBA(const char* text)
{
    // Each component is read from the front of the rest of the text; the text up to and
    // including the next ',' is then dropped, so missing components repeat the last one.
    std::string rest(text);
    float components[4];
    for (float& component : components) {
        component = static_cast<float>(std::strtof(rest.c_str(), nullptr) / 255.0);
        // Example: "255,128" gives 1.0 and then about 0.502. No comma is left after that, so the
        // third and fourth components read 128 again. Values above 255 are not clamped.
        const size_t comma = rest.find(',');
        if (comma != std::string::npos)
            rest.erase(0, comma + 1);
    }
    return CColor(components[0], components[1], components[2], components[3]);
}

uint32_t ParseSettingHex(const char* text)
{
    uint32_t result = 0;
    // The digits follow the "0x", wherever it stands in the text.
    const char* prefix = std::strstr(text, "0x");
    if (!prefix)
        return 0;
    for (const char* p = prefix + 2; *p; ++p) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9')
            digit = static_cast<uint32_t>(*p - '0');
        else if (*p >= 'a' && *p <= 'f')
            digit = static_cast<uint32_t>(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'F')
            digit = static_cast<uint32_t>(*p - 'A' + 10);
        else
            break;
        // For "0x1F" the result goes from 1 to 1 * 16 + 15 = 31. Beyond eight digits the upper
        // ones are shifted out, as unsigned arithmetic wraps.
        result = result * 16u + digit;
    }
    return result;
}

int32_t ParseSettingInt(const char* text, bool* outOfRange)
{
    int value = 0;
    const EScanResult result = ScanLeadingInt(text, value);
    if (outOfRange)
        *outOfRange = result == EScanResult::OutOfRange;
    // A text without a number also gives 0, but only an overflow sets the flag, so the caller can
    // tell the two apart.
    return result == EScanResult::Ok ? value : 0;
}

CStdApplicationSettings::CStdApplicationSettings() : m_values(&m_registry)
{
}

CStdApplicationSettings::~CStdApplicationSettings() = default;

void CStdApplicationSettings::Clear()
{
    m_values.Clear();
}

void CStdApplicationSettings::LoadFromXML(const char* path)
{
    CFile file;
    if (!file.Open(path))
        throw CException("CFileManager::CFile::Open(...) : FAILED : Can't open file '%s'", path);
    CXMLFile xml;
    // A file that parses but has no root element is refused as well, since the attributes are read
    // from the root.
    if (!xml.Parse(file) || !xml.GetRoot())
        throw CException("CXMLFile::Parse(...) : FAILED : Can't parse xml file %s", file.Describe().c_str());

    const CXMLAttrList& attributes = xml.GetRoot()->GetAttributes();
    for (int i = 0; i < attributes.GetCount(); ++i) {
        const CString& name = attributes[i].GetName();
        const char* text = attributes[i].GetValue().c_str();
        // The order of the tests decides the type: "1.5" is a float, "255,0,0" a colour, "0x1F"
        // hexadecimal and "12" an integer. The point is tested first, so "0.5,1" is read as the
        // float 0.5.
        if (std::strchr(text, '.')) {
            // The definition has to come first, because AddValue looks up the factory by name. A
            // name that is already registered throws here, and the attributes read before it stay
            // loaded.
            m_registry.Add(name, GetStdSettingFactory<float>());
            m_values.AddValue(name, Reflection::CValue(ParseSettingFloat(text)));
        } else if (std::strchr(text, ',')) {
            m_registry.Add(name, GetStdSettingFactory<CColor>());
            m_values.AddValue(name, Reflection::CValue(ParseSettingRGBA(text)));
        } else if (std::strstr(text, "0x")) {
            m_registry.Add(name, GetStdSettingFactory<uint32_t>());
            m_values.AddValue(name, Reflection::CValue(ParseSettingHex(text)));
        } else {
            bool outOfRange = false;
            const int32_t value = ParseSettingInt(text, &outOfRange);
            // An integer that does not fit is logged and stored as 0, and loading goes on with the
            // next attribute.
            if (outOfRange)
                CLog::Get().WriteLine("CStdApplicationSettings::LoadFromXML(...) : Value '%s' of '%s' is out of range, 0 is used",
                                      text, name.c_str());
            m_registry.Add(name, GetStdSettingFactory<int32_t>());
            m_values.AddValue(name, Reflection::CValue(value));
        }
    }
}

} // namespace Engine
