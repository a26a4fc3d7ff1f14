// The nineteen property types, their values, conversions, stored forms and the definitions
// chunk.
#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/PlaceException.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Engine::Reflection::CValue;

namespace {

// Writes the value through a storing archive and returns the bytes it left in the stream. The size
// is taken while the archive is still open, so this relies on writes reaching the stream at once.
std::vector<uint8_t> Store(CPlacePropertyValue& value)
{
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    value.Serialize(archive);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    // Writing leaves the position at the end, so without the seek the read would find nothing.
    stream.Seek(0, Engine::CAbstractFile::kSeekBegin);
    stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The counterpart of Store. The bytes come by value, so the stream gets a buffer of its own that
// can be written to and that lives longer than the stream and the archive.
void Load(CPlacePropertyValue& value, std::vector<uint8_t> bytes)
{
    Engine::CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(stream, false);
    value.Serialize(archive);
}

// A registry whose values made here are destroyed with it (values live in its arena, and
// only value sets run their destructors otherwise).
struct CArenaRegistry : Engine::CSettingsRegistry
{
    // The body runs before the base class destructor, so the values are destroyed while the arena
    // that holds them still exists. Their destructors are called directly, without delete, because
    // the memory belongs to the arena.
    ~CArenaRegistry()
    {
        for (Engine::CSettingValue* value : made)
            value->~CSettingValue();
    }
    std::vector<Engine::CSettingValue*> made;
};

// Makes a value of the type with the given id and keeps it for the registry's destructor. The id
// must belong to TValue, since the final cast is unchecked. Without a source the value starts at
// its type's default.
template <class TValue>
TValue& Make(CArenaRegistry& registry, int32_t id, const CValue& source = CValue())
{
    // The types by id are registered by the first property-type table; every test runs in a
    // process of its own, so this one may be the first.
    CPlacePropertyTypes registration;
    // Create throws when the source has the wrong type; nothing has been recorded at that point,
    // so the registry's destructor meets finished values only.
    Engine::CSettingValue* value = CPlacePropertyType::FindById(id)->Create(registry, source);
    registry.made.push_back(value);
    return static_cast<TValue&>(*value);
}

} // namespace

TEST(PlacePropertyTypes, NineteenTypesByIdAndByValueType)
{
    CPlacePropertyTypes types;
    // The position in this table is the type id, so the order matters as much as the spelling.
    const char* names[] = {"string",      "int",          "float",         "bool",          "control point",
                           "link",        "color",        "enum",          "flags",         "place object",
                           "place layer", "place file",   "place scene",   "place scene interval",
                           "locale string", "locale font", "sample",       "music",         "sample bank part"};
    for (int32_t id = 0; id < 19; ++id) {
        CPlacePropertyType* type = CPlacePropertyType::FindById(id);
        ASSERT_NE(type, nullptr) << id;
        EXPECT_EQ(std::string(type->GetName().c_str()), names[id]);
        // The way back from the value class to the property type also proves that no two ids share
        // a value class, since one of them would then find the other.
        EXPECT_EQ(CPlacePropertyType::FindByValueType(type->GetValueType()->GetClassDesc()), type);
    }
    // The first id past the end gives null, not an exception.
    EXPECT_EQ(CPlacePropertyType::FindById(19), nullptr);
    EXPECT_EQ(CPlacePropertyType::FindByValueType(Engine::GetClassDesc<CPlaceLayerRef>())->GetId(), 10);
}

TEST(PlacePropertyTypes, ValuesAreMadeFromExactlyTheirType)
{
    CArenaRegistry registry;
    auto& zero = Make<CPlaceObjectValue>(registry, 9);
    EXPECT_TRUE(zero.GetValue().names.empty());
    CPlaceObjectRef ref;
    ref.first = CString("layer");
    ref.names = {CString("x")};
    auto& made = Make<CPlaceObjectValue>(registry, 9, CValue(ref));
    EXPECT_TRUE(made.GetValue() == ref);
    // One reference type is not accepted for another, and the next check shows that even the float
    // 1.0 is not turned into an int.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { Make<CPlaceObjectValue>(registry, 9, CValue(CPlaceLayerRef())); }),
              "Unable to convert");
    EXPECT_EQ(MessageOf<Engine::CException>([&] { Make<CPlaceIntValue>(registry, 1, CValue(1.0f)); }),
              "Unable to convert");
    // Values hand themselves out as reflection values of their type.
    EXPECT_TRUE(made.ToValue().To<CPlaceObjectRef>() == ref);
    zero.Assign(made);
    EXPECT_TRUE(zero.Equals(made));
    // Assign is as strict as creation: a value of another type raises an exception and is not
    // converted.
    EXPECT_THROW(zero.Assign(Make<CPlaceIntValue>(registry, 1)), Engine::CException);
}

TEST(PlacePropertyTypes, StoredForms)
{
    CArenaRegistry registry;
    auto& link = Make<CPlaceLinkValue>(registry, 5);
    // The bytes hold the first number 1, a count of 3 and the items 7, 7, 9. The count includes
    // the repeat, which is dropped while reading, so two items remain.
    Load(link, CBytes().Int(1).Int(3).Int(7).Int(7).Int(9).Get());
    EXPECT_EQ(link.GetValue().first, 1);
    EXPECT_EQ(link.GetValue().items, (std::vector<int32_t>{7, 9}));
    // Links never compare equal, not even a copy with itself.
    EXPECT_FALSE(link.Equals(link));

    // Four channels at full strength pack to four bytes of 0xFF, which is -1 as a signed int. A
    // colour made without a source packs to 0.
    auto& white = Make<CPlaceColorValue>(registry, 6, CValue(Engine::CColor(1, 1, 1, 1)));
    EXPECT_EQ(Store(white), CBytes().Int(-1).Get());
    EXPECT_EQ(Store(Make<CPlaceColorValue>(registry, 6)), CBytes().Int(0).Get());
    // A bool takes a single byte in the stream, not a whole int.
    EXPECT_EQ(Store(Make<CPlaceBoolValue>(registry, 3, CValue(true))), std::vector<uint8_t>{1});

    auto& interval = Make<CPlaceSceneIntervalValue>(registry, 13);
    Load(interval, CBytes().String("s").String("a").String("b").Get());
    EXPECT_EQ(std::string(interval.GetValue().third.c_str()), "b");
    auto& point = Make<CPlaceControlPointValue>(registry, 4);
    Load(point, CBytes().Float(1.5f).Float(-2).Get());
    EXPECT_EQ(point.GetValue().y, -2.0f);
    auto& music = Make<CPlaceMusicValue>(registry, 17);
    Load(music, CBytes().String("m").String("n").Get());
    EXPECT_EQ(std::string(music.GetValue().second.c_str()), "n");
}

TEST(PlacePropertyTypes, OnlyTheEngineTypesHaveText)
{
    CArenaRegistry registry;
    EXPECT_EQ(std::string(Make<CPlaceIntValue>(registry, 1, CValue(int32_t(12))).ToText().c_str()), "12");
    // A link has no text form, and the message gives the qualified name of its value class, not
    // the property name "link".
    EXPECT_EQ(MessageOf<Engine::CException>([&] { Make<CPlaceLinkValue>(registry, 5).ToText(); }),
              "Can't find formatter for type 'PlaceSDK::CPlaceLink'");
    CValue parsed;
    // This lookup needs the types to be registered already; the Make calls above have done that,
    // and the types stay after the table inside Make is gone.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { CPlacePropertyType::FindById(8)->Parse(parsed, CString("1")); }),
              "Can't find parser for type 'PlaceSDK::CPlaceFlags'");
    CPlacePropertyType::FindById(2)->Parse(parsed, CString("2.5"));
    EXPECT_EQ(parsed.To<float>(), 2.5f);
}

TEST(PlacePropertyTypes, TheDefinitionsChunk)
{
    CPlacePropertyTypes types;
    // Builds a definitions chunk with two entries of key, name and type id. Type 7, the enum, has
    // the text of its choices after the id, while type 1, the int, has nothing more. From version
    // 0x1003 on, two strings close the chunk.
    const auto chunk = [](int32_t version, const char* second) {
        return CBytes()
            .Chunk(0xC0C0, version,
                   [&](CBytes& c) {
                       c.Int(2);
                       c.Int(30).String("Mode").Int(7).String("a,b");
                       c.Int(31).String(second).Int(1);
                       if (version >= 0x1003)
                           c.String("one").String("two");
                   })
            .Get();
    };
    const auto read = [&](CPlacePropertyTypes& into, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> copy(bytes);
        Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
        ::CArchive archive(stream, false);
        into.SerializeDefinitions(archive);
    };
    // Version 0x1002 stores no strings, so reading it has to leave these two in place.
    types.SetStrings(CString("keep"), CString("these"));
    read(types, chunk(0x1002, "Count"));
    EXPECT_EQ(std::string(types.GetStringOne().c_str()), "keep");
    EXPECT_EQ(types.FindType(CString("Mode"))->GetId(), 7);
    EXPECT_EQ(std::string(types.GetRegistry().GetEnumText(CString("Mode")).c_str()), "a,b");
    CString name;
    EXPECT_TRUE(types.FindPropertyName(31, name));
    EXPECT_EQ(std::string(name.c_str()), "Count");

    CPlacePropertyTypes fresh;
    read(fresh, chunk(0x1003, "Count"));
    EXPECT_EQ(std::string(fresh.GetStringTwo().c_str()), "two");
    // Both entries are called "Mode" here, under keys 30 and 31. Names must be unique within a
    // table even when the keys differ.
    CPlacePropertyTypes twice;
    EXPECT_EQ(MessageOf<Engine::CException>([&] { read(twice, chunk(0x1003, "Mode")); }),
              "Setting named 'Mode' has been already added");
    CPlacePropertyTypes unknown;
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  // The name stands before the type id in the stream, which is why the message can
                  // name the property whose type 40 is unknown.
                  read(unknown, CBytes().Chunk(0xC0C0, 0x1003, [](CBytes& c) { c.Int(1).Int(1).String("X").Int(40); }).Get());
              }),
              "Unknown property type 40 of property 'X'");
    EXPECT_THROW(read(unknown, CBytes().Chunk(0xC0C1, 0x1003, [](CBytes& c) { c.Int(0); }).Get()), CPlaceException);
}

// A stored value is a definition key followed by bytes whose length depends on the type. The
// definitions must therefore be read first, and an unknown key has to raise an error, as nothing
// tells how far to skip.
TEST(PlacePropertyTypes, TheValuesChunk)
{
    // Definitions "Speed" (float) under key 31 and "Mode" (enum) under key 30.
    CPlacePropertyTypes types;
    std::vector<uint8_t> definitions = CBytes()
                                           .Chunk(0xC0C0, 0x1003,
                                                  [](CBytes& c) {
                                                      c.Int(2);
                                                      c.Int(30).String("Mode").Int(CPlacePropertyType::kEnum).String("a,b");
                                                      c.Int(31).String("Speed").Int(2); // float
                                                      // Version 0x1003 expects both closing strings, even
                                                      // when they are empty.
                                                      c.String("").String("");
                                                  })
                                           .Get();
    {
        Engine::CMemoryFile stream(definitions.data(), static_cast<int32_t>(definitions.size()));
        ::CArchive archive(stream, false);
        types.SerializeDefinitions(archive);
    }
    const auto read = [&](CPlacePropertyValues& values, const std::function<void(CBytes&)>& entries) {
        std::vector<uint8_t> bytes = CBytes().Chunk(0xCDCD, 0x101, entries).Get();
        Engine::CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
        ::CArchive archive(stream, false);
        values.Serialize(archive);
    };
    // Looks the value up by its property name, not by key 31. The result is used without a test,
    // so a "Speed" entry must have been read before.
    const auto speedOf = [](CPlacePropertyValues& values) {
        return static_cast<CPlacePropertyValue*>(values.FindSetting(CString("Speed")))->ToValue().To<float>();
    };

    // A definition named twice is read again into its value: the later value wins.
    CPlacePropertyValues twice(&types.GetRegistry(), &types);
    // Three entries arrive: 31 with 1.5, 30 with 1, then 31 with 2.5. The third finds the value
    // made by the first, so the count stays at 2.
    read(twice, [](CBytes& c) { c.Int(3).Int(31).Float(1.5f).Int(30).Int(1).Int(31).Float(2.5f); });
    EXPECT_EQ(twice.GetCount(), 2);
    EXPECT_EQ(speedOf(twice), 2.5f);

    // An unknown key is named in the message.
    CPlacePropertyValues unknown(&types.GetRegistry(), &types);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { read(unknown, [](CBytes& c) { c.Int(1).Int(99).Float(1.0f); }); }),
              "Can't find property definition by ID : '99'");
}
