/*
 * Checks that named settings keep their class, definition and value through XML loading, adding,
 * merging and binary property chunks. A CSettingsRegistry holds the definitions by name, a
 * CSettingValueSet adds values against them, and CStdApplicationSettings fills both from the root
 * attributes of an XML file. The XML tests go through the shared file manager, so their fixture
 * empties it around each test. The property tests supply a small value class and key table and
 * pass the bytes through in-memory archives. Most failures are compared by their full exception
 * text, so a reworded message breaks a test here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/io/PropertyValues.h"
#include "engine/core/io/PlaceException.h"
#include "engine/reflection/Reflection.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CColor;
using Engine::CColorSetting;
using Engine::CFloatSetting;
using Engine::CIntSetting;
using Engine::CRGBASetting;
using Engine::CSettingsRegistry;
using Engine::CSettingValue;
using Engine::CSettingValueSet;
using Engine::CStdApplicationSettings;
using Engine::CString;
using Engine::DynamicCast;
using Engine::GetStdSettingFactory;
using Engine::Reflection::CValue;

namespace {

// Compares the whole message, not a part of it. ADD_FAILURE records the missing exception without
// throwing, so the calling test goes on. An exception that is not a CException passes through to
// the test framework.
void ExpectThrowsText(const std::function<void()>& action, const std::string& text)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const Engine::CException& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// "xml/global.xml" in a mounted data folder.
class GlobalXml : public ::testing::Test
{
protected:
    // The file manager is shared by the whole process, so folders left by another test are dropped
    // before this test's folder is mounted.
    void SetUp() override
    {
        CFileManager::Get().Clear();
        CFileManager::Get().AddFolder(m_dir.Path().c_str());
        CFileManager::Get().SetFoldersEnabled(true);
    }
    // Runs before the fixture's members are destroyed, so the manager forgets the folder while
    // m_dir still exists.
    void TearDown() override { CFileManager::Get().Clear(); }
    void Write(const std::string& text) { IoTest::WriteText(m_dir / "xml/global.xml", text); }

    // The test framework builds a new fixture for each test, so no test sees the XML file of
    // another.
    IoTest::TempDir m_dir;
};

// Fetches a setting and insists on its class. An unknown name throws inside GetSetting; a value of
// another class casts to null and throws here, so a wrong kind ends the test instead of being
// dereferenced.
template <class T>
const T& As(const CStdApplicationSettings& settings, const char* name)
{
    const T* value = DynamicCast<T>(settings.GetSetting(name));
    if (!value)
        throw std::runtime_error(std::string("wrong class for ") + name);
    return *value;
}

} // namespace

TEST_F(GlobalXml, AttributeTextsDecideTheKind)
{
    // Eleven attributes stand on the root. The one on the child element must not become a setting,
    // which the count below and the lookup of 'ignored' both check.
    Write("<global half='0.5' bare='3.' rgba='255, 128, 0, 255' mixed='255,12.5,0,0' three='255,0,0'\n"
          "        hex='0xFF8000C0' hexAlone='0x' hexJunk='0x1Fz9' int='42' negative='-17' letters='abc'>\n"
          "  <child ignored='1'/>\n"
          "</global>\n");
    CStdApplicationSettings settings;
    settings.LoadFromXML("xml/global.xml");
    EXPECT_EQ(settings.GetValues().GetCount(), 11);

    EXPECT_EQ(As<CFloatSetting>(settings, "half").GetValue(), 0.5f);
    // A dot with no digits after it is enough to make the value a float.
    EXPECT_EQ(As<CFloatSetting>(settings, "bare").GetValue(), 3.0f);
    // The "." test comes first: a float whose value is the first number.
    EXPECT_EQ(As<CFloatSetting>(settings, "mixed").GetValue(), 255.0f);

    // Commas without a dot select the RGBA kind, and each number is divided by 255: 128 becomes
    // about 0.502.
    const CColor rgba = As<CRGBASetting>(settings, "rgba").GetValue();
    EXPECT_FLOAT_EQ(rgba.r, 1.0f);
    EXPECT_FLOAT_EQ(rgba.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgba.b, 0.0f);
    EXPECT_FLOAT_EQ(rgba.a, 1.0f);
    // Missing components repeat the last one.
    const CColor three = As<CRGBASetting>(settings, "three").GetValue();
    EXPECT_FLOAT_EQ(three.r, 1.0f);
    EXPECT_FLOAT_EQ(three.g, 0.0f);
    EXPECT_FLOAT_EQ(three.b, 0.0f);
    // The last number given is the blue 0, so the missing alpha becomes 0, not an opaque 1.
    EXPECT_FLOAT_EQ(three.a, 0.0f);

    EXPECT_EQ(As<CColorSetting>(settings, "hex").GetValue(), 0xFF8000C0u);
    // The prefix alone decides the kind: with no digits after it the setting is still a colour,
    // with the value 0.
    EXPECT_EQ(As<CColorSetting>(settings, "hexAlone").GetValue(), 0u);
    // The first character that is not a hexadecimal digit ends the number.
    EXPECT_EQ(As<CColorSetting>(settings, "hexJunk").GetValue(), 0x1Fu);

    EXPECT_EQ(As<CIntSetting>(settings, "int").GetValue(), 42);
    EXPECT_EQ(As<CIntSetting>(settings, "negative").GetValue(), -17);
    // Text with no dot, comma or "0x" falls to the integer kind, and reading no digits there gives
    // 0 without an exception.
    EXPECT_EQ(As<CIntSetting>(settings, "letters").GetValue(), 0);

    // A value of another class casts to none; unknown names throw.
    EXPECT_EQ(DynamicCast<CFloatSetting>(settings.GetSetting("int")), nullptr);
    // FindSetting reports an unknown name by an empty result, where GetSetting throws.
    EXPECT_FALSE(settings.GetValues().FindSetting("ignored"));
    ExpectThrowsText([&] { settings.GetSetting("nope"); }, "Can't find setting named 'nope'");
}

TEST_F(GlobalXml, ReloadingNeedsBothValuesAndDefinitionsCleared)
{
    Write("<global speed='1.5' count='3'/>");
    CStdApplicationSettings settings;
    settings.LoadFromXML("xml/global.xml");
    // Loading adds definitions as well as values, so the second load stops at the first attribute
    // that is already defined.
    ExpectThrowsText([&] { settings.LoadFromXML("xml/global.xml"); }, "Setting named 'speed' has been already added");

    settings.Clear();
    EXPECT_EQ(settings.GetValues().GetCount(), 0);
    // Definitions have their own clearing step. If 'speed' were still defined, the load below
    // would be refused as a repeated addition.
    settings.GetRegistry().Clear();
    Write("<global speed='2.5'/>");
    settings.LoadFromXML("xml/global.xml");
    EXPECT_EQ(As<CFloatSetting>(settings, "speed").GetValue(), 2.5f);
    // 'count' stood only in the first file, so finding it here would mean that something survived
    // the clearing.
    ExpectThrowsText([&] { settings.GetSetting("count"); }, "Can't find setting named 'count'");
}

TEST_F(GlobalXml, EmptyRootMissingAndBrokenFiles)
{
    // A root without attributes is a valid file that yields no settings, and it defines nothing
    // that could clash with the later loads into the same object.
    Write("<global><child a='1'/></global>");
    CStdApplicationSettings settings;
    settings.LoadFromXML("xml/global.xml");
    EXPECT_EQ(settings.GetValues().GetCount(), 0);

    ExpectThrowsText([&] { settings.LoadFromXML("xml/none.xml"); },
                     "CFileManager::CFile::Open(...) : FAILED : Can't open file 'xml/none.xml'");
    Write("  not xml at all");
    IoTest::LogCapture log;
    ExpectThrowsText([&] { settings.LoadFromXML("xml/global.xml"); },
                     "CXMLFile::Parse(...) : FAILED : Can't parse xml file 'xml/global.xml' in the folder '" + m_dir.Path() + "'");
}

TEST(NamedSettings, HexTextConversion)
{
    EXPECT_EQ(Engine::ParseSettingHex("0x12345678"), 0x12345678u);
    EXPECT_EQ(Engine::ParseSettingHex("0xffffffff"), 0xFFFFFFFFu);
    // Nine digits need 33 bits. After eight of them the value is 0x1fffffff; the ninth shifts it
    // by four bits, and the leading 1 falls out of the 32-bit result.
    EXPECT_EQ(Engine::ParseSettingHex("0x1ffffffff"), 0xFFFFFFFFu);   // 32-bit arithmetic
    EXPECT_EQ(Engine::ParseSettingHex("0x"), 0u);
    EXPECT_EQ(Engine::ParseSettingHex("0x12 34"), 0x12u);
    // No digit follows the prefix directly, so the later 1 is never reached.
    EXPECT_EQ(Engine::ParseSettingHex("0xg1"), 0u);
    // The digits are those after the "0x", wherever it stands.
    EXPECT_EQ(Engine::ParseSettingHex("ab0x10"), 0x10u);
    EXPECT_EQ(Engine::ParseSettingHex("#0xFF"), 0xFFu);
    // The prefix is matched in lower case only, so "0X" starts no number and the result is 0.
    EXPECT_EQ(Engine::ParseSettingHex("0X10"), 0u);
}

// Integers keep the C library's leading-digit reading, but a value outside the 32-bit range
// (undefined for atoi) is refused: 0, with a log line naming the setting. Floats beyond the
// float range read as infinity.
TEST_F(GlobalXml, NumbersOutOfRange)
{
    // 'big' and 'small' lie one step outside the 32-bit range, 'edge' is exactly its lowest value,
    // and 'huge' would not fit 64 bits either. 'far' ends in a dot only to be read as a float.
    Write("<global big='2147483648' small='-2147483649' huge='99999999999999999999' edge='-2147483648'"
          " unit='30px' blank=' +12' far='1e300.' rgb='1e300,0,0,0' mid='ab0x10'/>");
    // The capture has to exist before the load, because the refused values are reported while the
    // attributes are read.
    IoTest::LogCapture log;
    CStdApplicationSettings settings;
    settings.LoadFromXML("xml/global.xml");
    EXPECT_EQ(As<CIntSetting>(settings, "big").GetValue(), 0);
    EXPECT_EQ(As<CIntSetting>(settings, "small").GetValue(), 0);
    EXPECT_EQ(As<CIntSetting>(settings, "huge").GetValue(), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(As<CIntSetting>(settings, "edge").GetValue(), -2147483647 - 1);
    // Reading stops at the first character that is not a digit, so the unit is dropped; leading
    // blanks and a plus sign are accepted in the next case.
    EXPECT_EQ(As<CIntSetting>(settings, "unit").GetValue(), 30);
    EXPECT_EQ(As<CIntSetting>(settings, "blank").GetValue(), 12);
    EXPECT_EQ(As<CFloatSetting>(settings, "far").GetValue(), std::numeric_limits<float>::infinity());
    // The first component is already beyond the float range, and dividing infinity by 255 leaves
    // it infinite.
    EXPECT_EQ(As<CRGBASetting>(settings, "rgb").GetValue().r, std::numeric_limits<float>::infinity());
    // The prefix is looked for anywhere in the text, so this value is a colour although it starts
    // with letters.
    EXPECT_EQ(As<CColorSetting>(settings, "mid").GetValue(), 0x10u);
    EXPECT_TRUE(log.Contains("CStdApplicationSettings::LoadFromXML(...) : Value '2147483648' of 'big' is out of range, 0 is used"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Value '-2147483649' of 'small' is out of range, 0 is used"));
    EXPECT_TRUE(log.Contains("Value '99999999999999999999' of 'huge' is out of range, 0 is used"));
    // The lowest 32-bit value is a legal setting and must not be reported as out of range.
    EXPECT_FALSE(log.Contains("'edge'"));
}

// A file cut short is refused as a whole, however much of it was read.
TEST_F(GlobalXml, FileCutShortIsRefused)
{
    // The root's attributes are complete and only the closing tags are missing, so a loader that
    // took settings while parsing would leave two values behind.
    Write("<global speed='1.5' count='3'><child>");
    IoTest::LogCapture log;
    CStdApplicationSettings settings;
    ExpectThrowsText([&] { settings.LoadFromXML("xml/global.xml"); },
                     "CXMLFile::Parse(...) : FAILED : Can't parse xml file 'xml/global.xml' in the folder '" + m_dir.Path() + "'");
    EXPECT_EQ(settings.GetValues().GetCount(), 0);
}

TEST(NamedSettings, RegistryDefinitions)
{
    CSettingsRegistry registry;
    registry.Add("a", GetStdSettingFactory<int32_t>());
    // Types are compared by factory pointer, which relies on GetStdSettingFactory returning the
    // same object for a type on every call.
    EXPECT_EQ(registry.GetType("a"), GetStdSettingFactory<int32_t>());
    // A defined name without enum text gives an empty string; only an undefined name throws.
    EXPECT_TRUE(registry.GetEnumText("a").IsEmpty());
    registry.SetEnumText("a", "One|Two");
    EXPECT_STREQ(registry.GetEnumText("a").c_str(), "One|Two");
    // The name alone decides: a second definition is refused as a duplicate even though its type
    // differs.
    ExpectThrowsText([&] { registry.Add("a", GetStdSettingFactory<float>()); }, "Setting named 'a' has been already added");
    ExpectThrowsText([&] { registry.GetType("b"); }, "Can't find setting named 'b'");
    ExpectThrowsText([&] { registry.GetEnumText("b"); }, "Can't find setting named 'b'");
    ExpectThrowsText([&] { registry.SetEnumText("b", "x"); }, "Can't find setting named 'b'");
    // Names are case-sensitive.
    EXPECT_FALSE(registry.IsDefined("A"));

    CSettingsRegistry other;
    // Import takes over the factory and the enum text together.
    other.Import(registry, "a");
    EXPECT_EQ(other.GetType("a"), GetStdSettingFactory<int32_t>());
    EXPECT_STREQ(other.GetEnumText("a").c_str(), "One|Two");
    other.Import(registry, "a");   // equal definitions change nothing

    // The definition already held is named first in the message, the imported one second.
    other.SetEnumText("a", "One|Three");
    ExpectThrowsText([&] { other.Import(registry, "a"); },
                     "Property enum names are different: 'One|Three' and 'One|Two' for property 'a'");
    CSettingsRegistry third;
    third.Add("a", GetStdSettingFactory<float>());
    // The enum texts are made equal so that the type is the only difference left to report.
    third.SetEnumText("a", "One|Two");
    ExpectThrowsText([&] { third.Import(registry, "a"); }, "Property types are different for property 'a'");
}

TEST(NamedSettings, ValuesFromReflectionValues)
{
    CSettingsRegistry registry;
    registry.Add("f", GetStdSettingFactory<float>());
    registry.Add("c", GetStdSettingFactory<CColor>());
    // The set works through a pointer to the registry, so the registry is declared first and
    // destroyed last.
    CSettingValueSet set(&registry);
    CSettingValue* f = set.AddValue("f", CValue(2.5f));
    EXPECT_EQ(DynamicCast<CFloatSetting>(f)->GetValue(), 2.5f);
    ExpectThrowsText([&] { set.AddValue("f", CValue(1.0f)); }, "Setting named 'f' has been already added");
    // No conversion between number types.
    ExpectThrowsText([&] { set.AddValue("c", CValue(1.0f)); }, "Unable to convert");
    // The failed conversion above does not block the name: 'c' can still be added, and its default
    // has all components zero.
    const CColor zero = DynamicCast<CRGBASetting>(set.AddDefaultValue("c"))->GetValue();
    EXPECT_EQ(zero.r + zero.g + zero.b + zero.a, 0.0f);
    ExpectThrowsText([&] { set.AddDefaultValue("x"); }, "Can't find setting named 'x'");
    // Assign does not change the class of a value, so a colour cannot be assigned to a float
    // setting.
    ExpectThrowsText([&] { f->Assign(*set.GetSetting("c")); }, "Unable to convert");
}

TEST(NamedSettings, MergeTakesOnlyMissingValues)
{
    CSettingsRegistry mineRegistry;
    CSettingsRegistry theirRegistry;
    theirRegistry.Add("speed", GetStdSettingFactory<float>());
    theirRegistry.Add("count", GetStdSettingFactory<int32_t>());
    theirRegistry.SetEnumText("count", "A|B");
    mineRegistry.Add("speed", GetStdSettingFactory<float>());

    CSettingValueSet theirs(&theirRegistry);
    theirs.AddValue("speed", CValue(9.0f));
    theirs.AddValue("count", CValue(int32_t(4)));
    CSettingValueSet mine(&mineRegistry);
    mine.AddValue("speed", CValue(1.0f));

    // 'speed' is held already and keeps 1.0, while 'count' is missing, so its definition is
    // imported into this set's registry and its value is copied.
    mine.Merge(theirs);
    EXPECT_EQ(mine.GetCount(), 2);
    EXPECT_EQ(DynamicCast<CFloatSetting>(mine.GetSetting("speed"))->GetValue(), 1.0f);
    CIntSetting* count = DynamicCast<CIntSetting>(mine.GetSetting("count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetValue(), 4);
    EXPECT_STREQ(mineRegistry.GetEnumText("count").c_str(), "A|B");
    // A copy: changing it leaves the other set's value.
    count->SetValue(5);
    EXPECT_EQ(DynamicCast<CIntSetting>(theirs.GetSetting("count"))->GetValue(), 4);
    EXPECT_FALSE(count->Equals(*theirs.GetSetting("count")));
    count->SetValue(4);
    EXPECT_TRUE(count->Equals(*theirs.GetSetting("count")));
    // Comparing values of different classes gives false, not an exception.
    EXPECT_FALSE(count->Equals(*theirs.GetSetting("speed")));

    // A mismatching definition stops the merge.
    CSettingsRegistry clashRegistry;
    // Only the definition clashes here: the set holds no 'speed' value, and the merge still fails.
    clashRegistry.Add("speed", GetStdSettingFactory<int32_t>());
    CSettingValueSet clash(&clashRegistry);
    ExpectThrowsText([&] { clash.Merge(theirs); }, "Property types are different for property 'speed'");
}

TEST(NamedSettings, ArenaGrowsByBlocksAndTakesLargeRequests)
{
    CSettingsRegistry registry;
    registry.Add("v", GetStdSettingFactory<int32_t>());
    std::vector<CSettingValueSet*> sets;
    // All sets stay alive until every value has been read back, so the registry has to keep taking
    // memory instead of reusing it.
    for (int i = 0; i < 1000; ++i) {
        auto* set = new CSettingValueSet(&registry);
        set->AddValue("v", CValue(int32_t(i)));
        sets.push_back(set);
    }
    EXPECT_GT(registry.GetBlockCount(), 1);
    // Values from the first blocks must still be readable after later blocks were added, so
    // growing must not move what was handed out.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(DynamicCast<CIntSetting>(sets[static_cast<size_t>(i)]->GetSetting("v"))->GetValue(), i);
    for (CSettingValueSet* set : sets)
        delete set;

    // Counted after the sets are gone, so the only change measured is the one made by the large
    // request.
    const int before = registry.GetBlockCount();
    // Twice the block size cannot fit an ordinary block, so the request must add exactly one block
    // large enough for it.
    void* big = registry.Allocate(CSettingsRegistry::kBlockSize * 2, 8);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xAB, CSettingsRegistry::kBlockSize * 2);   // the sanitizer sees any overrun
    EXPECT_EQ(registry.GetBlockCount(), before + 1);
}

// --- Property values of scene files ----------------------------------------------------------

namespace {

// A smallest serializable property: its whole stored form is one integer, which keeps the expected
// chunk bytes easy to count.
class CTestIntProperty : public Engine::CSerializedSettingValue
{
    ORV_CLASS_DESC_BASE(CTestIntProperty, Engine::CSerializedSettingValue)
public:
    using Payload = int32_t;
    explicit CTestIntProperty(int32_t value) : value(value) {}
    void Assign(const CSettingValue& other) override { value = DynamicCast<CTestIntProperty>(&other)->value; }
    bool Equals(const CSettingValue& other) const override
    {
        // The cast gives null for a value of another class, which makes the two unequal.
        const CTestIntProperty* same = DynamicCast<CTestIntProperty>(&other);
        return same && same->value == value;
    }
    // One method serves both directions, chosen by the archive, so what is written and what is
    // read must stay in step.
    void Serialize(Engine::CArchive& archive) override
    {
        if (archive.IsStoring())
            archive.WriteInt(value);
        else
            archive.ReadInt(value);
    }
    int32_t value;
};

// Maps names to the keys stored in chunks and back. Writing needs the key of a name, reading the
// name of a key.
class CTestKeys : public Engine::IPropertyKeyTable
{
public:
    // An unknown name throws std::out_of_range, which ExpectThrowsText does not catch.
    int32_t GetPropertyKey(const CString& name) const override { return keys.at(name.c_str()); }
    // Searches all entries for the key, and leaves the name untouched when there is none.
    bool FindPropertyName(int32_t key, CString& name) const override
    {
        for (const auto& [text, k] : keys) {
            if (k == key) {
                name = text.c_str();
                return true;
            }
        }
        return false;
    }
    std::map<std::string, int32_t> keys{{"alpha", 0x1111}, {"beta", 0x2222}};
};

// Definitions and keys shared by the property tests. The registry is given a pointer to the
// factory, so the factory is declared before it and outlives it; value sets point to both registry
// and keys and must be declared after this object.
struct PropertyFile
{
    PropertyFile()
    {
        registry.Add("alpha", &factory);
        registry.Add("beta", &factory);
    }
    Engine::CSimpleSettingValueFactory<CTestIntProperty> factory;
    CSettingsRegistry registry;
    CTestKeys keys;
};

// Serializes into memory and returns a copy, since the stream's buffer ends with this function.
// The values are not const because the same Serialize also reads.
std::vector<uint8_t> Written(CPlacePropertyValues& values)
{
    Engine::CMemoryFile stream;
    Engine::CArchive archive(stream, true);
    values.Serialize(archive);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Takes the bytes by value, so the stream reads from a private buffer that lives for the whole
// call.
void ReadInto(CPlacePropertyValues& values, std::vector<uint8_t> bytes)
{
    Engine::CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    Engine::CArchive archive(stream, false);
    values.Serialize(archive);
}

// Builds a chunk word by word, so that tests can produce ids, counts and keys that the normal
// writer would not. The chunk is ended before the bytes are copied, because its header stores the
// size of what follows.
std::vector<uint8_t> Chunk(int32_t id, const std::vector<int32_t>& words)
{
    Engine::CMemoryFile stream;
    Engine::CArchive archive(stream, true);
    archive.BeginChunk(id, 0x101);
    for (int32_t word : words)
        archive.WriteInt(word);
    archive.EndChunk();
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Expects the place exception by its own type and with an empty message, so there is no text to
// compare.
void ExpectPlaceException(const std::function<void()>& action)
{
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const PlaceSDK::CPlaceException& e) {
        EXPECT_TRUE(e.GetMessage().IsEmpty());
    }
}

} // namespace

TEST(PropertyValues, ChunkRoundTrip)
{
    PropertyFile file;
    CPlacePropertyValues written(&file.registry, &file.keys);
    written.AddValue("alpha", CValue(int32_t(7)));
    written.AddValue("beta", CValue(int32_t(-3)));
    const std::vector<uint8_t> bytes = Written(written);
    // Header, count and two key/value pairs.
    ASSERT_EQ(bytes.size(), 12u + 4u + 2u * 8u);
    int32_t header[3];
    // Copied out instead of read through a cast pointer, because a byte buffer may not be accessed
    // as integers.
    std::memcpy(header, bytes.data(), 12);
    EXPECT_EQ(header[0], 0xCDCD);
    EXPECT_EQ(header[1], 0x101);
    // The size leaves out the 12 header bytes: 4 for the count and 8 for each of the two pairs
    // make 20.
    EXPECT_EQ(header[2], 20);

    CPlacePropertyValues read(&file.registry, &file.keys);
    ReadInto(read, bytes);
    EXPECT_EQ(read.GetCount(), 2);
    EXPECT_EQ(DynamicCast<CTestIntProperty>(read.GetSetting("alpha"))->value, 7);
    EXPECT_EQ(DynamicCast<CTestIntProperty>(read.GetSetting("beta"))->value, -3);

    // A name read again (already held, or named twice in one chunk) is read into the value it
    // has: the later bytes win.
    CPlacePropertyValues holding(&file.registry, &file.keys);
    // 'beta' starts with its default, so reading the chunk must overwrite it and add only 'alpha'.
    holding.AddDefaultValue("beta");
    ReadInto(holding, bytes);
    EXPECT_EQ(holding.GetCount(), 2);
    EXPECT_EQ(DynamicCast<CTestIntProperty>(holding.GetSetting("beta"))->value, -3);
    CPlacePropertyValues twice(&file.registry, &file.keys);
    const int32_t betaKey = file.keys.GetPropertyKey("beta");
    // The count says two pairs, both for 'beta': 5 is read first, then 6 into the same value, so
    // one entry remains.
    ReadInto(twice, Chunk(0xCDCD, {2, betaKey, 5, betaKey, 6}));
    EXPECT_EQ(twice.GetCount(), 1);
    EXPECT_EQ(DynamicCast<CTestIntProperty>(twice.GetSetting("beta"))->value, 6);
}

TEST(PropertyValues, WrongChunkUnknownKeyAndBadCounts)
{
    PropertyFile file;
    CPlacePropertyValues values(&file.registry, &file.keys);
    // The content is a valid empty list, so the id is the only thing that can be refused.
    ExpectPlaceException([&] { ReadInto(values, Chunk(0xCDCE, {0})); });
    // A key the file's definitions do not know is named.
    ExpectThrowsText([&] { ReadInto(values, Chunk(0xCDCD, {1, 0x3333, 5})); },
                     "Can't find property definition by ID : '13107'");
    // The unknown key 0x3333, which is 13107 in decimal, is refused before a value is added.
    EXPECT_EQ(values.GetCount(), 0);
    ExpectThrowsText([&] { ReadInto(values, Chunk(0xCDCD, {-1})); },
                     "CArchive : FAILED : Stored count -1 is out of range (0 bytes left)");
    // The count is checked before any pair is read: the key and the value after it are 8 bytes,
    // too few for three pairs.
    ExpectThrowsText([&] { ReadInto(values, Chunk(0xCDCD, {3, 0x1111, 1})); },
                     "CArchive : FAILED : Stored count 3 is out of range (8 bytes left)");

    // Writing a value whose definition is gone.
    CSettingsRegistry registry;
    registry.Add("gamma", &file.factory);
    CPlacePropertyValues orphan(&registry, &file.keys);
    orphan.AddValue("gamma", CValue(int32_t(1)));
    // The value stays in the set while its definition goes. The key table does not know 'gamma'
    // either, so the expected message also shows that the definition is looked up before the key.
    registry.Clear();
    ExpectThrowsText([&] { Written(orphan); }, "Can't find setting named 'gamma'");
}

TEST(PropertyValues, CompositeLayouts)
{
    Engine::CMemoryFile stream;
    {
        // The writing archive lives in its own scope and is gone before the stream is read.
        Engine::CArchive archive(stream, true);
        int32_t value = 9;
        std::vector<int32_t> list{4, 4, 5};
        Engine::SerializeIntAndIntList(archive, value, list);
        CString a("one"), b("two"), c("three");
        std::vector<CString> strings{"x", "y"};
        Engine::SerializeStringPairAndList(archive, a, b, strings);
        Engine::SerializeThreeStrings(archive, a, b, c);
    }
    // Writing left the position at the end, so the stream is rewound first.
    stream.Seek(0, Engine::CAbstractFile::kSeekBegin);
    Engine::CArchive archive(stream, false);
    int32_t value = 0;
    // Starts with 5 already listed: of the stored 4, 4, 5 only the first 4 is new, and it goes
    // behind the existing entry.
    std::vector<int32_t> list{5};
    Engine::SerializeIntAndIntList(archive, value, list);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(list, (std::vector<int32_t>{5, 4}));   // listed values are added once
    CString a, b, c;
    std::vector<CString> strings;
    Engine::SerializeStringPairAndList(archive, a, b, strings);
    EXPECT_TRUE(Engine::EqualStringPairAndList(a, b, strings, "one", "two", {"x", "y"}));
    // A shorter list, a differing entry and a difference in case each make the comparison fail.
    EXPECT_FALSE(Engine::EqualStringPairAndList(a, b, strings, "one", "two", {"x"}));
    EXPECT_FALSE(Engine::EqualStringPairAndList(a, b, strings, "one", "two", {"x", "z"}));
    EXPECT_FALSE(Engine::EqualStringPairAndList(a, b, strings, "one", "TWO", {"x", "y"}));
    Engine::SerializeThreeStrings(archive, a, b, c);
    EXPECT_STREQ(c.c_str(), "three");
    // The reads must consume exactly what was written; a field read with another layout would
    // leave the position elsewhere.
    EXPECT_EQ(stream.Tell(), stream.GetSize());
}
