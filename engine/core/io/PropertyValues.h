#pragma once
// The property values of one scene file, layer or object, and their chunk in the scene
// file (identifier 0xCDCD, version 0x101): an int32 count, then per value the int32 key of
// its definition and the value's own bytes.
//
// The scene file's property-type table owns the definitions (a settings registry) and the
// mapping between definition names and the keys its file uses; this side sees it through
// IPropertyKeyTable.
#include <cstdint>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/NamedSettings.h"

namespace Engine {

// How a scene file's property-type table maps definition names to the keys of its file.
class IPropertyKeyTable
{
public:
    // The key written for a defined name.
    virtual int32_t GetPropertyKey(const CString& name) const = 0;
    // The name of a key read from the file; false when the file defined no such key.
    virtual bool FindPropertyName(int32_t key, CString& name) const = 0;

protected:
    ~IPropertyKeyTable() = default;
};

// A value kind of scene files: it writes and reads its own bytes.
class CSerializedSettingValue : public CSettingValue
{
    ORV_CLASS_DESC_BASE(CSerializedSettingValue, CSettingValue)

public:
    virtual void Serialize(Engine::CArchive& archive) = 0;
};

// Tag of the value sets of scene files.
struct CPlacePropertyDescFactory
{
};

// Byte layouts shared by the composite value kinds of scene files.
void SerializeIntAndIntList(Engine::CArchive& archive, int32_t& value, std::vector<int32_t>& list);
void SerializeStringPairAndList(Engine::CArchive& archive, CString& first, CString& second, std::vector<CString>& list);
void SerializeThreeStrings(Engine::CArchive& archive, CString& first, CString& second, CString& third);
bool EqualStringPairAndList(const CString& firstA, const CString& secondA, const std::vector<CString>& listA,
                            const CString& firstB, const CString& secondB, const std::vector<CString>& listB);

} // namespace Engine

class CPlacePropertyValues : public Engine::CApplicationSettings<Engine::CPlacePropertyDescFactory>
{
public:
    static constexpr int32_t kChunkId = 0xCDCD;
    static constexpr int32_t kChunkVersion = 0x101;

    // Neither the registry nor the key table is owned; both belong to the scene file.
    CPlacePropertyValues(Engine::CSettingsRegistry* registry, const Engine::IPropertyKeyTable* keys);

    // Writing: the chunk with every value in map order; a name without definition throws
    // "Can't find setting named '%s'". Reading: a chunk of another identifier throws
    // PlaceSDK::CPlaceException with an empty message, a key the table does not know
    // "Can't find property definition by ID : '%d'"; a key named again is read again into
    // the value it already has (the later bytes win).
    void Serialize(Engine::CArchive& archive);

    const Engine::IPropertyKeyTable* GetKeyTable() const { return m_keys; }

private:
    const Engine::IPropertyKeyTable* m_keys;
};
