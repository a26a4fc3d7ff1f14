// The binary serializer's reads as the game's records use them: strings, chunk headers,
// the profile list and the property values of scene files with their composite layouts.
// The first byte chooses the reader, the rest is the stream. What reads in full is written
// again, read back and compared.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/Profile.h"
#include "engine/core/io/PropertyValues.h"
#include "fuzz/FuzzSupport.h"

namespace {

using Engine::CString;

// A scene-file value kind: one int32.
class CFuzzIntProperty : public Engine::CSerializedSettingValue
{
    ORV_CLASS_DESC_BASE(CFuzzIntProperty, Engine::CSerializedSettingValue)
public:
    using Payload = int32_t;
    // The constructor takes the payload's int32 and stores it as it is: no value is refused.
    explicit CFuzzIntProperty(int32_t value) : value(value) {}
    // The other value must be of this class as well, because the cast's result is used directly.
    void Assign(const CSettingValue& other) override { value = Engine::DynamicCast<CFuzzIntProperty>(&other)->value; }
    bool Equals(const CSettingValue& other) const override
    {
        // A value of another class makes the cast give null, so it compares as unequal and is no
        // error.
        const CFuzzIntProperty* same = Engine::DynamicCast<CFuzzIntProperty>(&other);
        return same && same->value == value;
    }
    void Serialize(Engine::CArchive& archive) override
    {
        // One method serves both directions: the archive's mode decides whether the field is
        // written or filled, so the two layouts stay next to each other and must change together.
        if (archive.IsStoring())
            archive.WriteInt(value);
        else
            archive.ReadInt(value);
    }
    int32_t value;
};

// A scene-file value kind made of the composite layouts: an int with a list, a string pair
// with a list, three strings.
class CFuzzCompositeProperty : public Engine::CSerializedSettingValue
{
    ORV_CLASS_DESC_BASE(CFuzzCompositeProperty, Engine::CSerializedSettingValue)
public:
    using Payload = int32_t;
    // The number passed in is ignored. The fields start at 0 and empty, and get their content from
    // Serialize or Assign.
    explicit CFuzzCompositeProperty(int32_t) {}
    void Assign(const CSettingValue& other) override
    {
        const auto* same = Engine::DynamicCast<CFuzzCompositeProperty>(&other);
        number = same->number;
        numbers = same->numbers;
        first = same->first;
        second = same->second;
        third = same->third;
        texts = same->texts;
    }
    bool Equals(const CSettingValue& other) const override
    {
        const auto* same = Engine::DynamicCast<CFuzzCompositeProperty>(&other);
        // The number, its list and the third string are compared here; the string pair and its
        // list go to the engine's helper that belongs to that layout.
        return same && number == same->number && numbers == same->numbers && third == same->third &&
               Engine::EqualStringPairAndList(first, second, texts, same->first, same->second, same->texts);
    }
    void Serialize(Engine::CArchive& archive) override
    {
        // The order of these three calls is the stream layout for loading and storing alike. The
        // strings first and second are passed to two of the calls, so on loading the last call
        // decides what they hold, and storing then writes those same values in both places.
        Engine::SerializeIntAndIntList(archive, number, numbers);
        Engine::SerializeStringPairAndList(archive, first, second, texts);
        Engine::SerializeThreeStrings(archive, first, second, third);
    }
    int32_t number = 0;
    std::vector<int32_t> numbers;
    CString first, second, third;
    std::vector<CString> texts;
};

// Translates between property names and their numbers in both directions from one fixed map. Its
// four names are the ones ReadPropertyValues adds to the registry; a name added there needs an
// entry here too.
class CFuzzKeys : public Engine::IPropertyKeyTable
{
public:
    // A name that is not in the map makes at() throw std::out_of_range, which is no
    // Engine::CException and so is not taken for a refused input.
    int32_t GetPropertyKey(const CString& name) const override { return m_keys.at(name.c_str()); }
    bool FindPropertyName(int32_t key, CString& name) const override
    {
        // The map is ordered by name, so finding a number means walking it. An unknown number
        // returns false and leaves the name as it was.
        for (const auto& [text, k] : m_keys) {
            if (k == key) {
                name = text.c_str();
                return true;
            }
        }
        return false;
    }

private:
    std::map<std::string, int32_t> m_keys{{"count", 1}, {"speed", 2}, {"tags", 3}, {"names", 4}};
};

// Copies the whole stream whatever its current position, so a written stream can be read again
// from its first byte.
std::vector<uint8_t> Bytes(Engine::CMemoryFile& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Strings and chunk headers one after the other, as long as the stream lasts.
void ReadStrings(std::vector<uint8_t>& input)
{
    Engine::CMemoryFile stream(input.data(), static_cast<int32_t>(input.size()));
    ::CArchive archive(stream, false);
    std::vector<CString> strings;
    try {
        // The loop has no end condition of its own: the exception from the read that fails ends
        // it. A string is kept before its header is read, so two full rounds and a third cut off
        // in the header leave three strings to check.
        for (;;) {
            CString text;
            archive.ReadString(text);
            strings.push_back(text);
            // The header and the 16-bit number are dropped. Reading them exercises those readers
            // and moves the stream on to the next string.
            Engine::CArchive::CChunkHeader header;
            archive.ReadChunkHeader(header);
            uint16_t half;
            archive.ReadUInt16(half);
        }
    } catch (const Engine::CException&) {
    }
    Engine::CMemoryFile out;
    ::CArchive writer(out, true);
    // Only the strings are written, back to back with no headers between them, so the loop that
    // reads them again has one ReadString per string.
    for (const CString& text : strings)
        writer.WriteString(text);
    std::vector<uint8_t> written = Bytes(out);
    Engine::CMemoryFile back(written.data(), static_cast<int32_t>(written.size()));
    ::CArchive reader(back, false);
    for (const CString& text : strings) {
        CString again;
        reader.ReadString(again);
        FUZZ_CHECK(again == text);
    }
    // Reading must end exactly where writing did, which shows a length mismatch even after the
    // last string. With no strings both sides are 0.
    FUZZ_CHECK(back.Tell() == back.GetSize());
}

void ReadProfiles(std::vector<uint8_t>& input)
{
    Engine::CMemoryFile stream(input.data(), static_cast<int32_t>(input.size()));
    ::CArchive archive(stream, false);
    Engine::CStdGamePlayerProfiles profiles(nullptr);
    try {
        // The same second argument goes to all three Serialize calls, so that reading and writing
        // agree on the layout.
        profiles.Serialize(archive, 0x10000);
    } catch (const Engine::CException&) {
        // A refused list is a normal result with nothing to compare. The later write and second
        // read stand outside the try: a list that was accepted must also save and load, and an
        // exception there ends the run.
        return;
    }
    Engine::CMemoryFile out;
    ::CArchive writer(out, true);
    profiles.Serialize(writer, 0x10000);
    std::vector<uint8_t> written = Bytes(out);
    Engine::CMemoryFile back(written.data(), static_cast<int32_t>(written.size()));
    ::CArchive reader(back, false);
    Engine::CStdGamePlayerProfiles again(nullptr);
    again.Serialize(reader, 0x10000);
    // The counts come first because the loop below uses one index for both lists.
    FUZZ_CHECK(again.GetCount() == profiles.GetCount());
    for (int i = 0; i < profiles.GetCount(); ++i)
        FUZZ_CHECK(again.GetProfile(i)->GetName() == profiles.GetProfile(i)->GetName());
    // The two lists hold different profile objects, so the current one is compared by whether it
    // exists and then by its index, not by its pointer.
    const bool current = profiles.GetCurrentProfile() != nullptr;
    FUZZ_CHECK((again.GetCurrentProfile() != nullptr) == current);
    if (current)
        FUZZ_CHECK(again.GetProfileIndexSafe(again.GetCurrentProfile()) ==
                   profiles.GetProfileIndexSafe(profiles.GetCurrentProfile()));
}

void ReadPropertyValues(std::vector<uint8_t>& input)
{
    // The factories are made once and outlive the registry of each input, which is given their
    // addresses.
    static Engine::CSimpleSettingValueFactory<CFuzzIntProperty> intFactory;
    static Engine::CSimpleSettingValueFactory<CFuzzCompositeProperty> compositeFactory;
    Engine::CSettingsRegistry registry;
    registry.Add("count", &intFactory);
    registry.Add("speed", &intFactory);
    registry.Add("tags", &compositeFactory);
    registry.Add("names", &compositeFactory);
    CFuzzKeys keys;

    CPlacePropertyValues values(&registry, &keys);
    {
        Engine::CMemoryFile stream(input.data(), static_cast<int32_t>(input.size()));
        Engine::CArchive archive(stream, false);
        try {
            values.Serialize(archive);
        } catch (const Engine::CException&) {
            return;
        }
    }
    Engine::CMemoryFile out;
    Engine::CArchive writer(out, true);
    values.Serialize(writer);
    std::vector<uint8_t> written = Bytes(out);
    Engine::CMemoryFile back(written.data(), static_cast<int32_t>(written.size()));
    Engine::CArchive reader(back, false);
    CPlacePropertyValues again(&registry, &keys);
    again.Serialize(reader);
    FUZZ_CHECK(again.GetCount() == values.GetCount());
    // Values are matched by name, so their order does not matter. Equals also fails when the name
    // came back with the other value class.
    for (const auto& [name, value] : values.GetValues())
        FUZZ_CHECK(again.GetSetting(name)->Equals(*value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size == 0)
        return 0;
    // The stream starts after the choosing byte. An input of one byte gives an empty stream, which
    // the chosen reader still has to handle.
    std::vector<uint8_t> input(data + 1, data + size);
    // The remainder makes every byte value choose a reader: 6 gives 0 and reads strings, 7 gives 1
    // and reads profiles, 8 gives 2 and reads property values.
    switch (data[0] % 3) {
    case 0:
        ReadStrings(input);
        break;
    case 1:
        ReadProfiles(input);
        break;
    default:
        ReadPropertyValues(input);
        break;
    }
    return 0;
}
