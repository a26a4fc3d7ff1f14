/*
 * Stores the property values of scene files as a chunk of key and payload pairs, where each
 * value's class lays out its own payload. On loading, a key leads to a name through the key table,
 * the name to an existing or newly added value, and that value then reads itself. Payloads carry
 * no length, so an unknown key cannot be skipped and ends the load with an exception. The helpers
 * serve the composite kinds and take their direction from the archive, which keeps the written and
 * read layouts side by side.
 */
#include "engine/core/io/PropertyValues.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Profile.h"
#include "engine/core/io/PlaceException.h"

namespace Engine {

namespace {

// Narrows a setting to the kind that can stream itself; a setting of another kind becomes an
// exception that carries its name.
CSerializedSettingValue* Serializable(CSettingValue* value, const CString& name)
{
    CSerializedSettingValue* serializable = DynamicCast<CSerializedSettingValue>(value);
    if (!serializable)
        throw CException("Setting named '%s' can't be serialized", name.c_str());
    return serializable;
}

// Reading replaces the list. The count is checked before the clear, so a bad count throws with the
// old contents still in place.
void SerializeStringList(Engine::CArchive& archive, std::vector<CString>& list)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(list.size()));
        for (const CString& text : list)
            archive.WriteString(text);
        return;
    }
    // Every string holds at least its length byte.
    const int32_t count = ReadStoredCount(archive, 1);
    list.clear();
    list.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        CString text;
        archive.ReadString(text);
        list.push_back(text);
    }
}

} // namespace

// Reading overwrites the value but merges the list: stored items are appended unless already
// present. A list holding 1, 2 that reads 2, 3, 3 ends as 1, 2, 3.
void SerializeIntAndIntList(Engine::CArchive& archive, int32_t& value, std::vector<int32_t>& list)
{
    if (archive.IsStoring()) {
        archive.WriteInt(value);
        archive.WriteInt(static_cast<int32_t>(list.size()));
        for (int32_t item : list)
            archive.WriteInt(item);
        return;
    }
    archive.ReadInt(value);
    const int32_t count = ReadStoredCount(archive, 4);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t item = archive.ReadInt();
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }
}

void SerializeStringPairAndList(Engine::CArchive& archive, CString& first, CString& second, std::vector<CString>& list)
{
    if (archive.IsStoring()) {
        archive.WriteString(first);
        archive.WriteString(second);
    } else {
        archive.ReadString(first);
        archive.ReadString(second);
    }
    SerializeStringList(archive, list);
}

void SerializeThreeStrings(Engine::CArchive& archive, CString& first, CString& second, CString& third)
{
    // The order of this list is the stored order, for both directions.
    for (CString* text : {&first, &second, &third}) {
        if (archive.IsStoring())
            archive.WriteString(*text);
        else
            archive.ReadString(*text);
    }
}

bool EqualStringPairAndList(const CString& firstA, const CString& secondA, const std::vector<CString>& listA,
                            const CString& firstB, const CString& secondB, const std::vector<CString>& listB)
{
    // Comparing the sizes first keeps listB[i] in range below. Order matters: "a", "b" does not
    // equal "b", "a".
    if (!(firstA == firstB) || !(secondA == secondB) || listA.size() != listB.size())
        return false;
    for (size_t i = 0; i < listA.size(); ++i) {
        if (!(listA[i] == listB[i]))
            return false;
    }
    return true;
}

} // namespace Engine

CPlacePropertyValues::CPlacePropertyValues(Engine::CSettingsRegistry* registry, const Engine::IPropertyKeyTable* keys)
    : CApplicationSettings(registry), m_keys(keys)
{
}

void CPlacePropertyValues::Serialize(Engine::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(GetCount());
        // In the order of the definitions' keys, so that one value set always gives the same
        // bytes (the map's own order depends on how it was filled).
        std::vector<std::pair<int32_t, const CMap::value_type*>> ordered;
        for (const auto& entry : GetValues()) {
            GetRegistry()->GetType(entry.first);  // a name without definition throws here
            ordered.emplace_back(m_keys->GetPropertyKey(entry.first), &entry);
        }
        // Only the keys are compared, so the fixed order relies on the table giving each name a
        // key of its own.
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [key, entry] : ordered) {
            archive.WriteInt(key);
            Engine::Serializable(entry->second, entry->first)->Serialize(archive);
        }
        archive.EndChunk();
        return;
    }

    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != kChunkId)
        throw PlaceSDK::CPlaceException();
    // Every value holds at least its 4-byte key.
    const int32_t count = Engine::ReadStoredCount(archive, 4);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = archive.ReadInt();
        Engine::CString name;
        if (!m_keys->FindPropertyName(key, name))
            throw PlaceSDK::CPlaceException("Can't find property definition by ID : '%d'", key);
        // A definition named again is read again into the same value: the later bytes win.
        Engine::CSettingValue* value = FindSetting(name);
        // Values already in the set are reused, and those the chunk does not mention keep their
        // contents, so reading into a filled set overlays it.
        if (!value)
            value = AddDefaultValue(name);
        Engine::Serializable(value, name)->Serialize(archive);
    }
}
