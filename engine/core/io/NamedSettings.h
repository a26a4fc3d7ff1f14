#pragma once
// Typed values by name.
//
// A settings registry (CSettingsRegistry) holds the definitions: for every name its value
// kind (a value factory) and, for enumerations and flag sets, the text of their names. A
// value set (CApplicationSettings) maps names to value objects made by the registry's
// factories in the registry's arena. Game code asks for a value by name through
// IApplicationSettingsProvider and casts it to the class it expects with
// Engine::DynamicCast; a value of another class casts to null.
//
// CStdApplicationSettings holds the game's named constants, read from the root element's
// attributes of "xml/global.xml".
//
// Value objects live in the registry's arena: a value set runs their destructors but never
// frees their memory, and must be destroyed before its registry.
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "engine/core/base/Arena.h"
#include "engine/core/base/Color.h"
#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"
#include "engine/reflection/Value.h"
#include "engine/reflection/bindings/Boxes.h"

namespace Engine {

class CSettingsRegistry;

struct CStringHash
{
    size_t operator()(const CString& text) const noexcept;
};

// --- Values ------------------------------------------------------------------------------

class CSettingValue
{
    ORV_CLASS_DESC(CSettingValue)

public:
    virtual ~CSettingValue();
    // Takes the payload of another value of the same class; another class throws
    // Engine::CException "Unable to convert".
    virtual void Assign(const CSettingValue& other) = 0;
    // Equality with another value of the same class (false for another class).
    virtual bool Equals(const CSettingValue& other) const = 0;

protected:
    CSettingValue() = default;
    CSettingValue(const CSettingValue&) = default;
    CSettingValue& operator=(const CSettingValue&) = default;
};

// A value holding one payload of a plain type.
template <class TSelf, class TPayload>
class CSimpleSettingValue : public CSettingValue
{
public:
    using Payload = TPayload;

    explicit CSimpleSettingValue(const TPayload& value) : m_value(value) {}

    const TPayload& GetValue() const { return m_value; }
    void SetValue(const TPayload& value) { m_value = value; }

    void Assign(const CSettingValue& other) override
    {
        const TSelf* same = DynamicCast<TSelf>(&other);
        if (!same)
            Reflection::CValue::ThrowUnableToConvert();
        m_value = same->m_value;
    }
    bool Equals(const CSettingValue& other) const override
    {
        const TSelf* same = DynamicCast<TSelf>(&other);
        return same && PayloadEquals(m_value, same->m_value);
    }

private:
    template <class T>
    static bool PayloadEquals(const T& a, const T& b)
    {
        return a == b;
    }
    static bool PayloadEquals(const CColor& a, const CColor& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }

    TPayload m_value;
};

class CFloatSetting : public CSimpleSettingValue<CFloatSetting, float>
{
    ORV_CLASS_DESC_BASE(CFloatSetting, CSettingValue)
public:
    using CSimpleSettingValue::CSimpleSettingValue;
};

class CIntSetting : public CSimpleSettingValue<CIntSetting, int32_t>
{
    ORV_CLASS_DESC_BASE(CIntSetting, CSettingValue)
public:
    using CSimpleSettingValue::CSimpleSettingValue;
};

// A 32-bit value written in hexadecimal after "0x"; the game uses it as a packed colour.
class CColorSetting : public CSimpleSettingValue<CColorSetting, uint32_t>
{
    ORV_CLASS_DESC_BASE(CColorSetting, CSettingValue)
public:
    using CSimpleSettingValue::CSimpleSettingValue;
};

// Four float components r, g, b, a.
class CRGBASetting : public CSimpleSettingValue<CRGBASetting, CColor>
{
    ORV_CLASS_DESC_BASE(CRGBASetting, CSettingValue)
public:
    using CSimpleSettingValue::CSimpleSettingValue;
};

// --- Factories ----------------------------------------------------------------------------

// One object per value kind: makes value objects of the kind in a registry's arena.
class CSettingValueFactory
{
public:
    virtual ~CSettingValueFactory();
    // A new value from a reflection value of the kind's reflected type; the empty value
    // gives the kind's zero value; a value of another type throws "Unable to convert".
    virtual CSettingValue* Create(CSettingsRegistry& registry, const Reflection::CValue& source) const = 0;
};

template <class TSetting>
class CSimpleSettingValueFactory : public CSettingValueFactory
{
public:
    using Payload = typename TSetting::Payload;

    CSettingValue* Create(CSettingsRegistry& registry, const Reflection::CValue& source) const override;
};

// The factory of the global constants' kind that accepts the reflected type T (float,
// Engine::CColor, uint32_t or int32_t); made on first use and kept for the run.
template <class T>
CSettingValueFactory* GetStdSettingFactory();
template <>
CSettingValueFactory* GetStdSettingFactory<float>();
template <>
CSettingValueFactory* GetStdSettingFactory<int32_t>();
template <>
CSettingValueFactory* GetStdSettingFactory<uint32_t>();
template <>
CSettingValueFactory* GetStdSettingFactory<CColor>();

// --- Registry -----------------------------------------------------------------------------

class CSettingsRegistry
{
public:
    // Usable bytes of one arena block.
    static constexpr size_t kBlockSize = 8188;

    CSettingsRegistry();
    // Releases the arena's blocks: every value set over this registry must be gone.
    ~CSettingsRegistry();

    // Adds a definition with an empty enumeration text; an existing name throws
    // "Setting named '%s' has been already added".
    void Add(const CString& name, CSettingValueFactory* factory);
    // The lookups below throw "Can't find setting named '%s'" for an unknown name.
    CSettingValueFactory* GetType(const CString& name) const;
    const CString& GetEnumText(const CString& name) const;
    void SetEnumText(const CString& name, const CString& text);
    bool IsDefined(const CString& name) const { return m_definitions.count(name) != 0; }
    int GetCount() const { return static_cast<int>(m_definitions.size()); }

    // Takes over one definition of another registry. A known name must have the same
    // enumeration text and factory there, else "Property enum names are different: '%s'
    // and '%s' for property '%s'" or "Property types are different for property '%s'".
    void Import(const CSettingsRegistry& other, const CString& name);

    CSettingValue* CreateValue(const CString& name, const Reflection::CValue& source);
    CSettingValue* CreateDefaultValue(const CString& name);

    // Forgets every definition; the arena stays until the registry goes.
    void Clear();

    // Arena memory for a value object. Blocks are released only with the registry.
    void* Allocate(size_t size, size_t alignment);
    int GetBlockCount() const { return m_arena.GetBlockCount(); }

    CSettingsRegistry(const CSettingsRegistry&) = delete;
    CSettingsRegistry& operator=(const CSettingsRegistry&) = delete;

private:
    struct CDefinition
    {
        CString name;
        CSettingValueFactory* factory = nullptr;
        CString enumText;
    };
    const CDefinition& Get(const CString& name) const;

    CArena m_arena{kBlockSize};
    std::unordered_map<CString, CDefinition, CStringHash> m_definitions;
};

// --- Value sets -----------------------------------------------------------------------------

class IApplicationSettingsProvider
{
public:
    // The value under the name; throws "Can't find setting named '%s'" when there is none.
    virtual CSettingValue* GetSetting(const CString& name) const = 0;
    virtual ~IApplicationSettingsProvider();
};

// Names to value objects over one registry. The two value sets of the engine (the global
// constants and the scene files' property values) are this class under two tags.
class CSettingValueSet : public IApplicationSettingsProvider
{
public:
    using CMap = std::unordered_map<CString, CSettingValue*, CStringHash>;

    explicit CSettingValueSet(CSettingsRegistry* registry);
    // Runs every value's destructor (the memory belongs to the registry's arena).
    ~CSettingValueSet() override;

    CSettingValue* GetSetting(const CString& name) const override;
    // The value under the name, or null.
    CSettingValue* FindSetting(const CString& name) const;

    // Creates the value through the registry and stores it; a name already holding a
    // value throws "Setting named '%s' has been already added".
    CSettingValue* AddValue(const CString& name, const Reflection::CValue& source);
    // Stores the kind's zero value under the name and returns it (same duplicate rule).
    CSettingValue* AddDefaultValue(const CString& name);
    // Takes over the values this set lacks (their definitions are imported first).
    void Merge(const CSettingValueSet& other);
    // Destroys every value and empties the map.
    void Clear();

    CSettingsRegistry* GetRegistry() const { return m_registry; }
    const CMap& GetValues() const { return m_values; }
    int GetCount() const { return static_cast<int>(m_values.size()); }

    CSettingValueSet(const CSettingValueSet&) = delete;
    CSettingValueSet& operator=(const CSettingValueSet&) = delete;

private:
    CSettingValue* Store(const CString& name, CSettingValue* value);

    CMap m_values;
    CSettingsRegistry* m_registry;
};

template <class TDescFactory>
class CApplicationSettings : public CSettingValueSet
{
public:
    using CSettingValueSet::CSettingValueSet;
};

// Tag of the value set of the global constants.
struct CStdApplicationSettingsDescFactory
{
};

// The game's named constants.
class CStdApplicationSettings : public IApplicationSettingsProvider
{
public:
    CStdApplicationSettings();
    ~CStdApplicationSettings() override;

    CSettingValue* GetSetting(const CString& name) const override { return m_values.GetSetting(name); }

    // Destroys every value and empties the map (the definitions stay in the registry).
    void Clear();
    // Reads the root element's attributes of an XML file opened through the file manager:
    // a value with "." is a float, with "," a colour of four components divided by 255,
    // with "0x" a hexadecimal 32-bit value, otherwise an int.
    void LoadFromXML(const char* path);

    CSettingsRegistry& GetRegistry() { return m_registry; }
    CApplicationSettings<CStdApplicationSettingsDescFactory>& GetValues() { return m_values; }

private:
    CSettingsRegistry m_registry;
    CApplicationSettings<CStdApplicationSettingsDescFactory> m_values;
};

// The conversions of the global constants' texts, one per kind.
// The C library's float conversion (a value beyond the float range reads as infinity).
float ParseSettingFloat(const char* text);
CColor ParseSettingRGBA(const char* text);
// Hexadecimal digits from the character after the first "0x" on; the first character that
// is not a hexadecimal digit ends the number. A text without "0x" gives 0.
uint32_t ParseSettingHex(const char* text);
// The C library's integer reading: leading blanks and a sign, then the leading digits
// ("30px" reads 30, letters only read 0). A value outside the 32-bit range is refused: 0,
// with *outOfRange set (the loader logs it).
int32_t ParseSettingInt(const char* text, bool* outOfRange = nullptr);

// --- Inline definitions -------------------------------------------------------------------

template <class TSetting>
CSettingValue* CSimpleSettingValueFactory<TSetting>::Create(CSettingsRegistry& registry,
                                                            const Reflection::CValue& source) const
{
    Payload value{};
    if (!source.IsEmpty())
        value = source.To<Payload>();
    void* memory = registry.Allocate(sizeof(TSetting), alignof(TSetting));
    return ::new (memory) TSetting(value);
}

} // namespace Engine
