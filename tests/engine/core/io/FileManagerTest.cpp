// The file manager: archives of every flag combination, damaged archives, folders.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/io/XML.h"
#include "engine/core/io/PakFormat.h"
#include "tests/engine/core/io/IoTestSupport.h"
#include "tools/pak/PakWriter.h"

namespace Pak = Engine::Pak;
using Engine::CAbstractFile;
using IoTest::Bytes;

namespace {

// A test pattern in which position matters. 31 is odd, so i * 31 + 5 taken modulo 256 runs through
// all 256 values before it repeats: 5, 36, 67 and so on. 600 bytes hold two full cycles and a part
// of a third, so a substitution that goes wrong for even one byte value shows up when the entry is
// compared.
std::vector<uint8_t> AllByteValues()
{
    std::vector<uint8_t> bytes(600);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + 5);
    return bytes;
}

// The archive shared by most tests; several of them depend on its exact layout. The entries get
// index positions 0, 1 and 2 in the order added, with 19, 600 and 0 bytes of contents. Changing a
// name, a size or the order here breaks the offsets and numbers expected further down.
Tools::CPakWriter StandardWriter()
{
    Tools::CPakWriter writer;
    EXPECT_TRUE(writer.AddFile("xml/global.xml", Bytes("<root speed=\"1.5\"/>")));
    EXPECT_TRUE(writer.AddFile("gfx/All.bin", AllByteValues()));
    EXPECT_TRUE(writer.AddFile("empty.dat", {}));
    return writer;
}

// Builds the archive in memory so that a test can damage the bytes before Save puts them on disk.
std::vector<uint8_t> BuildImage(const Tools::CPakWriter& writer, int32_t flags)
{
    std::vector<uint8_t> image;
    EXPECT_TRUE(writer.Build(flags, image));
    return image;
}

// Reads from the current position to the end. The buffer is 16 bytes larger than GetSize()
// reports, so a read that runs past the end of an entry returns extra bytes and fails the
// comparison instead of being hidden by the request size. A zero or negative result gives an empty
// vector.
std::vector<uint8_t> ReadAll(Engine::CFile& file)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()) + 16);
    const int32_t got = file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    return bytes;
}

bool Contains(const std::vector<uint8_t>& haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The log text without the time stamps.
std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A stamp fills 11 characters: a bracket, eight characters, a bracket and a space. Checking
    // both brackets keeps message lines that themselves start with one: in "[Adding PAK File" the
    // character at index 9 is 'A', so nothing is cut.
    while (std::getline(in, line))
        lines.push_back(line.size() >= 11 && line[0] == '[' && line[9] == ']' ? line.substr(11) : line);
    return lines;
}

// The file manager is one object for the whole process, so its archives and folders would leak
// from one test into the next. Clear() runs before each test and again after it, while the
// temporary folder still exists, since gtest calls TearDown before the fixture's members are
// destroyed.
class FileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { CFileManager::Get().Clear(); }
    void TearDown() override { CFileManager::Get().Clear(); }

    // Returns the full path because the tests need it twice: to mount the archive and to build the
    // log lines and exception texts that quote it. Saving under the same name again replaces the
    // earlier image.
    std::string Save(const std::string& name, const std::vector<uint8_t>& image)
    {
        const std::string path = m_dir / name;
        IoTest::WriteBytes(path, image);
        return path;
    }

    IoTest::TempDir m_dir;
    IoTest::LogCapture m_log;
};

} // namespace

TEST_F(FileManagerTest, EveryFlagCombinationReadsBackTheFiles)
{
    const Tools::CPakWriter writer = StandardWriter();
    // Two flag bits give the four combinations 0 to 3.
    for (int32_t flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        // Without this the archive of the previous pass would stay mounted in front and answer the
        // lookups, and GetPak(0) would not be the archive under test.
        CFileManager::Get().Clear();
        const std::vector<uint8_t> image = BuildImage(writer, flags);

        // The stored bytes really are scrambled or substituted as the flags say.
        const std::string indexText = "xml/global.xml";
        const std::string contentText = "<root speed=";
        // The entry name is stored in the index and the tag text in the contents, so each search
        // tests one flag independently of the other. A text must be found exactly when its flag is
        // clear.
        EXPECT_EQ(Contains(image, indexText), (flags & Pak::kFlagIndexScrambled) == 0);
        EXPECT_EQ(Contains(image, contentText), (flags & Pak::kFlagContentsSubstituted) == 0);

        const std::string path = Save("flags" + std::to_string(flags) + ".pak", image);
        ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
        ASSERT_EQ(CFileManager::Get().GetPakCount(), 1);
        EXPECT_EQ(CFileManager::Get().GetPak(0).GetHeader().flags, flags);

        for (const auto& stored : writer.GetFiles()) {
            Engine::CFile file;
            ASSERT_TRUE(file.Open(stored.name.c_str())) << stored.name;
            EXPECT_TRUE(file.GetName() == stored.name.c_str());
            EXPECT_EQ(file.GetSize(), static_cast<int32_t>(stored.data.size()));
            EXPECT_EQ(ReadAll(file), stored.data) << stored.name;
            // Entries of an archive are read-only: a write reports 0 bytes written instead of
            // throwing.
            EXPECT_EQ(file.Write("x", 1), 0);
        }
    }
}

// Compares the whole log, so an added, missing or reordered line fails the test. With the standard
// entries the data starts at 16 + 3 * 73 = 235, and the file is 235 + 19 + 600 = 854 bytes long.
TEST_F(FileManagerTest, MountLogLines)
{
    const std::vector<uint8_t> image = BuildImage(StandardWriter(), 3);
    const std::string path = Save("Orvanta.pak", image);
    ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
    const std::vector<std::string> expected = {
        "[Adding PAK File '" + path + "' begin]",
        "    Opening '" + path + "' : OK",
        "    Reading header : Found 3 file(s), Version 0x00010000",
        "    Data started at offset : " + std::to_string(16 + 3 * 73),
        "    Total PAK file size : " + std::to_string(image.size()),
        "[Adding PAK File '" + path + "' end]",
    };
    EXPECT_EQ(LogLines(m_log.Text()), expected);
}

TEST_F(FileManagerTest, NameLookupIgnoresCaseAndSeparatorsButNotLength)
{
    const std::string path = Save("a.pak", BuildImage(StandardWriter(), 1));
    ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
    const CPakFile& pak = CFileManager::Get().GetPak(0);
    // FindFile returns the position in the index, or -1. Upper and lower case and both slashes
    // compare equal, but the whole name must match: neither a prefix of a stored name nor a longer
    // name is accepted.
    EXPECT_EQ(pak.FindFile("XML\\Global.Xml"), 0);
    EXPECT_EQ(pak.FindFile("gfx/all.BIN"), 1);
    EXPECT_EQ(pak.FindFile("xml/global"), -1);
    EXPECT_EQ(pak.FindFile("xml/global.xml2"), -1);
    EXPECT_EQ(pak.FindFile(""), -1);

    Engine::CFile file;
    EXPECT_TRUE(file.Open(Engine::CString("GFX\\ALL.BIN")));
    // The file is still open on the entry from the line above. A failed Open does not keep the old
    // entry: it leaves the object closed.
    EXPECT_FALSE(file.Open("gfx/All"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(m_log.Contains("CFile::Open(...) : Unable to open file 'gfx/All'"));
}

// Archives are searched from position 0 upwards and the first one holding the name wins. The three
// archives also use different flags, so each has to be decoded by its own header.
TEST_F(FileManagerTest, ArchiveInsertedFirstHidesEarlierOne)
{
    Tools::CPakWriter first, second, third;
    ASSERT_TRUE(first.AddFile("same.txt", Bytes("first")));
    ASSERT_TRUE(first.AddFile("only-first.txt", Bytes("1")));
    ASSERT_TRUE(second.AddFile("SAME.TXT", Bytes("second")));
    ASSERT_TRUE(third.AddFile("same.txt", Bytes("third")));
    CFileManager& manager = CFileManager::Get();
    ASSERT_TRUE(manager.AddPak(Save("1.pak", BuildImage(first, 0)).c_str()));
    ASSERT_TRUE(manager.AddPak(Save("3.pak", BuildImage(third, 2)).c_str())); // appended: searched last

    Engine::CFile file;
    ASSERT_TRUE(file.Open("same.txt"));
    EXPECT_EQ(ReadAll(file), Bytes("first"));

    // The second argument is the position to insert at. The order goes from 1, 3 to 2, 1, 3, so
    // "same.txt" now comes from the archive that stores it as "SAME.TXT".
    ASSERT_TRUE(manager.AddPak(Save("2.pak", BuildImage(second, 3)).c_str(), 0));
    ASSERT_TRUE(file.Open("same.txt"));
    EXPECT_EQ(ReadAll(file), Bytes("second"));
    // The front archive lacks this name, so the search goes on to the next one.
    ASSERT_TRUE(file.Open("only-first.txt"));
    EXPECT_EQ(ReadAll(file), Bytes("1"));
    EXPECT_EQ(manager.GetPakCount(), 3);
}

TEST_F(FileManagerTest, EntryIsAWindowWithClampedSeeks)
{
    // The expected contents of the entry, which is 600 bytes long; the positions below are
    // relative to its start and not to the start of the archive.
    const std::vector<uint8_t> all = AllByteValues();
    const std::string path = Save("w.pak", BuildImage(StandardWriter(), 2));
    ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
    Engine::CFile file;
    ASSERT_TRUE(file.Open("gfx/all.bin"));
    std::vector<uint8_t> buffer(1000);

    file.Seek(590, CAbstractFile::kSeekBegin);
    // Only 600 - 590 = 10 bytes are left, so a request for 1000 is cut short and returns the count
    // really read.
    EXPECT_EQ(file.Read(buffer.data(), 1000), 10);
    EXPECT_TRUE(std::equal(all.begin() + 590, all.end(), buffer.begin()));
    // Positions are held between 0 and 600 without an error: -50 ends at 0, and 5000 beyond that
    // ends at 600.
    file.Seek(-50, CAbstractFile::kSeekBegin);
    EXPECT_EQ(file.Tell(), 0);
    file.Seek(5000, CAbstractFile::kSeekCurrent);
    EXPECT_EQ(file.Tell(), 600);
    // The result is 600 and not 500, so a negative offset does not step back from the end as it
    // would with fseek. To go back, use Skip, as the next step does: 600 - 3 = 597.
    file.Seek(-100, CAbstractFile::kSeekEnd);
    EXPECT_EQ(file.Tell(), 600);
    file.Skip(-3);
    ASSERT_EQ(file.Read(buffer.data(), 3), 3);
    EXPECT_EQ(buffer[0], all[597]);

    // Each opened entry has its own stream on the archive.
    Engine::CFile other;
    ASSERT_TRUE(other.Open("xml/global.xml"));
    // Moves only this file. If both entries shared one stream, this seek would move the other one
    // too and its first byte would not be '<'.
    file.Seek(0, CAbstractFile::kSeekBegin);
    uint8_t a = 0, b = 0;
    ASSERT_EQ(file.Read(&a, 1), 1);
    ASSERT_EQ(other.Read(&b, 1), 1);
    EXPECT_EQ(a, all[0]);
    EXPECT_EQ(b, '<');

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetName().IsEmpty());
    // Reading a closed file returns 0 rather than failing, and the name has been cleared with it.
    EXPECT_EQ(file.Read(buffer.data(), 1), 0);
}

TEST_F(FileManagerTest, SerializedDataAndXMLReadFromAnEntry)
{
    // Serialize into memory, store the bytes in a substituted archive, read them back
    // through CArchive over the entry: the entry's end is a hard end for the reader.
    Engine::CMemoryFile memory;
    {
        // The inner block ends the writing archive before the bytes of the memory file are copied
        // into the writer below.
        CArchive ar(&memory, true);
        ar.BeginChunk(0x1234, 7);
        ar.WriteString(Engine::CString("profile"));
        ar.WriteFloat(0.75f);
        ar.EndChunk();
    }
    Tools::CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("save.bin", std::vector<uint8_t>(memory.GetData(), memory.GetData() + memory.GetSize())));
    ASSERT_TRUE(writer.AddFile("xml/a.xml", Bytes("<a><b v=\"2\"/></a>")));
    // Puts more data behind "save.bin" in the archive, so that a reader leaving its entry would
    // find bytes there instead of stopping at the end of the file.
    ASSERT_TRUE(writer.AddFile("z.bin", Bytes("trailing bytes that must not be read")));
    ASSERT_TRUE(CFileManager::Get().AddPak(Save("s.pak", BuildImage(writer, 3)).c_str()));

    Engine::CFile file;
    ASSERT_TRUE(file.Open("save.bin"));
    // The reader keeps a pointer to the file, so the file must outlive it. It is not used again
    // once the file is reopened on the XML entry below.
    CArchive in(&file, false);
    Engine::CArchive::CChunkHeader header;
    in.ReadChunkHeader(header);
    EXPECT_EQ(header.id, 0x1234);
    // The size covers the data of the chunk only: 8 bytes for the string, one more than its 7
    // letters, and 4 for the float.
    EXPECT_EQ(header.size, 8 + 4);
    Engine::CString name;
    in.ReadString(name);
    EXPECT_TRUE(name == "profile");
    float value = 0;
    in.ReadFloat(value);
    EXPECT_EQ(value, 0.75f);
    try {
        // The chunk was the last thing in the entry, so 0 of the 4 bytes can be read. CArchive
        // turns the short read into an exception, where CFile::Read would just return a smaller
        // count.
        in.ReadInt();
        ADD_FAILURE() << "read past the entry";
    } catch (const Engine::CException& e) {
        EXPECT_STREQ(e.what(), "Archive serialization error: Cannot read 4 bytes, 0 readed");
    }

    ASSERT_TRUE(file.Open("XML/A.xml"));
    CXMLFile xml;
    ASSERT_TRUE(xml.Parse(file));
    ASSERT_NE(xml.GetRoot(), nullptr);
    const CXMLNode* b = xml.GetRoot()->FindNextChild("b");
    ASSERT_NE(b, nullptr);
    // Get returns the index of the attribute, which then selects it from the list.
    EXPECT_EQ(b->GetAttributes()[b->GetAttributes().Get("v")].GetIntValue(), 2);
}

namespace {

// One way to break an archive, with a fragment of the log line that must explain the refusal.
struct Damage
{
    const char* what;
    // Works in place on an image whose index is not scrambled, and may also shorten it.
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* logText;
};

// Overwrites four bytes without a bounds check, so the image must hold at least at + 4 bytes.
void PutLE(std::vector<uint8_t>& image, size_t at, int32_t value)
{
    Pak::WriteLE32(image.data() + at, value);
}

// Offsets inside the (unscrambled) image of the standard writer.
constexpr size_t kEntry0 = 16;
// A 16-byte header and three index entries of 73 bytes: 235. An entry holds its name in bytes 0 to
// 64 including the terminator, its offset at 65 and its size at 69. In the header the flags are at
// 8 and the number of files at 12.
constexpr size_t kDataStart = 16 + 3 * 73;

} // namespace

TEST_F(FileManagerTest, DamagedArchivesAreRefused)
{
    // The count 0x7FFFFFFF times 73 does not fit in 32 bits, so it must be refused rather than
    // wrap to a small index size. The truncated index keeps its count of 3 but has 172 bytes where
    // 235 are needed. Offset 20 lies between 16 and 235, inside the index, and the last case
    // points one byte past the end.
    const std::vector<Damage> damages = {
        {"empty file", [](std::vector<uint8_t>& img) { img.clear(); }, "Reading header : Can't read header"},
        {"short header", [](std::vector<uint8_t>& img) { img.resize(10); }, "Reading header : Can't read header"},
        {"wrong magic", [](std::vector<uint8_t>& img) { img[3] = 'X'; }, "Reading header : Wrong pak file ID"},
        {"negative count", [](std::vector<uint8_t>& img) { PutLE(img, 12, -1); }, "Reading header : Invalid number of files"},
        {"huge count", [](std::vector<uint8_t>& img) { PutLE(img, 12, 0x7FFFFFFF); },
         "Reading header : Invalid number of files"},
        {"truncated index", [](std::vector<uint8_t>& img) { img.resize(16 + 2 * 73 + 10); },
         "Reading header : Invalid number of files"},
        {"offset inside index", [](std::vector<uint8_t>& img) { PutLE(img, kEntry0 + 65, 20); }, "Corrupted file index!"},
        {"offset past the end",
         [](std::vector<uint8_t>& img) { PutLE(img, kEntry0 + 65, static_cast<int32_t>(img.size()) + 1); },
         "Corrupted file index!"},
    };
    const Tools::CPakWriter writer = StandardWriter();
    for (const int32_t flags : {0, 1, 3}) {
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(damage.what) + " flags " + std::to_string(flags));
            // Damage the plain image, then scramble the index as the flags say.
            std::vector<uint8_t> image = BuildImage(writer, flags & ~Pak::kFlagIndexScrambled);
            damage.apply(image);
            // The empty and the 10-byte image have no complete header, so there is no flags field
            // to patch and no index to scramble.
            if (image.size() >= 16) {
                // The image was built without the scramble flag so that the fixed offsets could be
                // damaged. The header must now carry the real flags, because the manager decides
                // from them how to read the index.
                PutLE(image, 8, flags);
                // For the truncated index the range ends with the image, at 172 instead of 235, so
                // that scrambling stays inside the vector.
                const size_t indexEnd = std::min(image.size(), kDataStart);
                if (flags & Pak::kFlagIndexScrambled)
                    Pak::ScrambleIndex(image.data() + 16, indexEnd - 16);
            }
            const std::string path = Save("damaged.pak", image);
            EXPECT_FALSE(CFileManager::Get().AddPak(path.c_str()));
            // A refused archive must not stay in the list, or later lookups would search it.
            EXPECT_EQ(CFileManager::Get().GetPakCount(), 0);
            EXPECT_TRUE(m_log.Contains(damage.logText)) << m_log.Text();
            EXPECT_TRUE(m_log.Contains("[Adding PAK File '" + path + "' end]"));
        }
    }
    // The scrambled case really went through the unscrambling: an undamaged scrambled
    // image still mounts.
    EXPECT_TRUE(CFileManager::Get().AddPak(Save("good.pak", BuildImage(writer, 1)).c_str()));
}

// An entry whose size is damaged keeps its archive: only that entry fails, when it is
// opened, and its siblings still open and read in full.
TEST_F(FileManagerTest, DamagedEntrySizeFailsOnlyThatEntry)
{
    const std::vector<uint8_t> plain = BuildImage(StandardWriter(), 0);
    const int32_t size = static_cast<int32_t>(plain.size());
    // The bytes from the start of the data to the end of the file: 854 - 235 = 619.
    const int32_t available = size - static_cast<int32_t>(kDataStart);
    struct Case
    {
        const char* what;
        int32_t offset;
        int32_t entrySize;
        std::string message;
    };
    // The message gives the bytes available from the offset, then the size asked for. The cases
    // read 619 < -5, which is refused although it is not true as arithmetic, 619 < 620, and 618 <
    // 2147483647. In the last one the offset is 236, and 236 + 2147483647 overflows 32 bits, so
    // comparing the end of the range in 32-bit arithmetic could let it through.
    const Case cases[] = {
        {"negative size", static_cast<int32_t>(kDataStart), -5,
         "CInFile : Requested size is invalid (" + std::to_string(available) + " < -5)"},
        {"range past the end", static_cast<int32_t>(kDataStart), available + 1,
         "CInFile : Requested size is invalid (" + std::to_string(available) + " < " + std::to_string(available + 1) + ")"},
        {"range wrapping 32 bits", static_cast<int32_t>(kDataStart) + 1, INT32_MAX,
         "CInFile : Requested size is invalid (" + std::to_string(available - 1) + " < 2147483647)"},
    };
    for (const int32_t flags : {0, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " flags " + std::to_string(flags));
            CFileManager::Get().Clear();
            // Damage the image with its contents as the flags say, then scramble the index.
            std::vector<uint8_t> image = BuildImage(StandardWriter(), flags & ~Pak::kFlagIndexScrambled);
            // The first entry is "xml/global.xml", the one opened below; the other two keep their
            // sound values.
            PutLE(image, kEntry0 + 65, c.offset);
            PutLE(image, kEntry0 + 69, c.entrySize);
            PutLE(image, 8, flags);
            if (flags & Pak::kFlagIndexScrambled)
                Pak::ScrambleIndex(image.data() + 16, kDataStart - 16);
            const std::string path = Save("entry.pak", image);
            // Mounting has to succeed, since the offsets are still in range and a bad size is only
            // detected when the entry is opened.
            ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str())) << m_log.Text();

            // The window's own words, then the entry and the archive they are about.
            Engine::CFile file;
            // A damaged entry is reported by an exception, while a name that is not found only
            // makes Open return false. Callers have to handle both.
            try {
                file.Open("xml/global.xml");
                ADD_FAILURE() << "no exception";
            } catch (const Engine::CException& e) {
                EXPECT_EQ(std::string(e.what()),
                          c.message + " in the entry 'xml/global.xml' of the archive '" + path + "'");
            }
            // After the exception the same object is closed and can be used again for the sibling
            // entries.
            EXPECT_FALSE(file.IsOpen());
            ASSERT_TRUE(file.Open("gfx/All.bin"));
            EXPECT_EQ(ReadAll(file), AllByteValues());
            ASSERT_TRUE(file.Open("empty.dat"));
            EXPECT_TRUE(ReadAll(file).empty());
        }
    }
}

// A sound index with contents that are not what they should be: the readers' messages name
// the entry and the archive it came from, so the damaged archive can be found.
TEST_F(FileManagerTest, ReadersNameTheEntryAndTheArchiveOfContentsTheyRefuse)
{
    // Both texts break off early, one within an attribute and one before its closing tags. The
    // archive itself is valid and mounts, so the failure comes from the XML parsing.
    Tools::CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("xml/global.xml", Bytes("<root speed=")));
    ASSERT_TRUE(writer.AddFile("Locale.xml", Bytes("<locales><locale lang='EN'>")));
    const std::string path = Save("damaged.pak", BuildImage(writer, 3));
    ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
    const std::string where = " in the archive '" + path + "'";

    Engine::CStdApplicationSettings settings;
    try {
        settings.LoadFromXML("xml/global.xml");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_EQ(std::string(e.what()), "CXMLFile::Parse(...) : FAILED : Can't parse xml file 'xml/global.xml'" + where);
    }
    Engine::CLocaleManager locales;
    try {
        locales.Load("Locale.xml");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to parse locale file 'Locale.xml'" + where);
    }
    Engine::CFile file;
    ASSERT_TRUE(file.Open("Locale.xml"));
    // For an entry, Describe gives its name and its archive, which is the wording the two messages
    // above end with. Once the file is closed only the empty quotes remain.
    EXPECT_EQ(std::string(file.Describe().c_str()), "'Locale.xml'" + where);
    file.Close();
    EXPECT_EQ(std::string(file.Describe().c_str()), "''");
}

TEST_F(FileManagerTest, TruncatedAndMissingArchives)
{
    EXPECT_FALSE(CFileManager::Get().AddPak((m_dir / "absent.pak").c_str()));
    EXPECT_TRUE(m_log.Contains("Opening '" + (m_dir / "absent.pak") + "' : Can't open file"));

    // A name of over 300 characters must lead to a plain refusal, with nothing added to the list.
    const std::string longPath = m_dir.Path() + "/" + std::string(300, 'p') + ".pak";
    EXPECT_FALSE(CFileManager::Get().AddPak(longPath.c_str()));
    EXPECT_EQ(CFileManager::Get().GetPakCount(), 0);

    // An archive that shrinks after mounting: the entry no longer fits.
    std::vector<uint8_t> image = BuildImage(StandardWriter(), 0);
    const std::string path = Save("shrinks.pak", image);
    ASSERT_TRUE(CFileManager::Get().AddPak(path.c_str()));
    // The file goes from 854 to 754 bytes. The entry starts at 235 + 19 = 254, so 500 of its 600
    // bytes are left, the two numbers in the expected message. The check therefore uses the size
    // of the file at the time of opening and not the size seen when mounting.
    image.resize(image.size() - 100);
    IoTest::WriteBytes(path, image);
    Engine::CFile file;
    try {
        file.Open("gfx/all.bin");
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& e) {
        // The message uses the name as stored, "gfx/All.bin", and not the spelling passed to Open.
        EXPECT_EQ(std::string(e.what()),
                  "CInFile : Requested size is invalid (500 < 600) in the entry 'gfx/All.bin' of the archive '" + path + "'");
    }
    EXPECT_FALSE(file.IsOpen());

    // An archive removed after mounting: the name is found there, so nothing else is
    // searched, even a folder holding the same name.
    IoTest::WriteText(m_dir / "data/empty.dat", "on disk");
    CFileManager::Get().AddFolder((m_dir / "data").c_str());
    CFileManager::Get().SetFoldersEnabled(true);
    std::filesystem::remove(path);
    // The index read at mounting still lists the name, but its archive cannot be opened any more.
    // This gives false and a log line, not an exception as for the shortened archive.
    EXPECT_FALSE(file.Open("empty.dat"));
    EXPECT_TRUE(m_log.Contains("CFile::Open(...) : Unable to open file 'empty.dat'"));
}

TEST_F(FileManagerTest, UnterminatedEntryNameIsCutTo64Characters)
{
    Tools::CPakWriter writer;
    const std::string name64(64, 'n');
    ASSERT_TRUE(writer.AddFile(name64, Bytes("content")));
    std::vector<uint8_t> image = BuildImage(writer, 0);
    // The name fills all 64 characters, so its terminator is at 16 + 64 = 80. With that byte
    // overwritten nothing ends the name before the offset field, and the reader has to stop at 64
    // by itself. Hence the 65-letter name must not match.
    image[16 + 64] = 'n'; // the terminator slot
    ASSERT_TRUE(CFileManager::Get().AddPak(Save("n.pak", image).c_str()));
    EXPECT_EQ(CFileManager::Get().GetPak(0).FindFile(name64.c_str()), 0);
    EXPECT_EQ(CFileManager::Get().GetPak(0).FindFile((name64 + "n").c_str()), -1);
}

TEST_F(FileManagerTest, FoldersOnlyWhenEnabledAndFrontFirst)
{
    IoTest::WriteText(m_dir / "base/a.txt", "base a");
    IoTest::WriteText(m_dir / "base/b.txt", "base b");
    IoTest::WriteText(m_dir / "loc/a.txt", "loc a");
    CFileManager& manager = CFileManager::Get();
    manager.AddFolder((m_dir / "base").c_str());
    manager.AddFolder((m_dir / "loc").c_str());
    ASSERT_EQ(manager.GetFolders().size(), 2u);
    // AddFolder puts each new folder in front, so the last one added is searched first and can
    // override files of the earlier ones. "a.txt" is in both folders and comes from "loc", while
    // "b.txt" falls through to "base".
    EXPECT_TRUE(manager.GetFolders()[0] == (m_dir / "loc").c_str());

    Engine::CFile file;
    EXPECT_FALSE(file.Open("a.txt")); // folders disabled
    manager.SetFoldersEnabled(true);
    ASSERT_TRUE(file.Open("a.txt"));
    EXPECT_EQ(ReadAll(file), Bytes("loc a"));
    ASSERT_TRUE(file.Open("b.txt"));
    EXPECT_EQ(ReadAll(file), Bytes("base b"));

    // An archive entry wins over the folders.
    Tools::CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("a.txt", Bytes("pak a")));
    ASSERT_TRUE(manager.AddPak(Save("p.pak", BuildImage(writer, 3)).c_str()));
    ASSERT_TRUE(file.Open("A.TXT"));
    EXPECT_EQ(ReadAll(file), Bytes("pak a"));

    // Replaces the whole folder list: both folders added above are gone and "data" is the only one
    // left.
    manager.UseDataFolder();
    ASSERT_EQ(manager.GetFolders().size(), 1u);
    EXPECT_TRUE(manager.GetFolders()[0] == "data");
}

TEST_F(FileManagerTest, FolderLookupIgnoresCaseAndStaysInsideTheFolder)
{
    // A real file just outside the mounted folder, so that a path climbing out would find
    // something and the test would notice.
    IoTest::WriteText(m_dir / "secret.txt", "outside");
    IoTest::WriteText(m_dir / "data/Xml/Global.XML", "<global/>");
    IoTest::WriteText(m_dir / "data/top.txt", "top");
    std::filesystem::create_directories(m_dir / "data/folder.dat");
    CFileManager& manager = CFileManager::Get();
    manager.AddFolder((m_dir / "data").c_str());
    manager.SetFoldersEnabled(true);

    struct Case
    {
        std::string name;
        const char* contents; // null: not found
    };
    // Dots are allowed as long as the path stays inside: "xml/../top.txt" does,
    // "xml/../../secret.txt" ends one level above. "/top.txt" is refused as absolute although the
    // folder has a file of that name.
    const Case cases[] = {
        {"xml/global.xml", "<global/>"},
        {"XML\\GLOBAL.xml", "<global/>"},
        {"./xml//Global.XML", "<global/>"},
        {"xml/../top.txt", "top"},
        {"../secret.txt", nullptr},
        {"xml/../../secret.txt", nullptr},
        {"..\\secret.txt", nullptr},
        {m_dir / "secret.txt", nullptr}, // absolute
        {"/top.txt", nullptr},
        {"folder.dat", nullptr}, // a folder is not a file
        {"xml", nullptr},
        {"missing.txt", nullptr},
        {std::string(300, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::CFile file;
        const bool opened = file.Open(c.name.c_str());
        EXPECT_EQ(opened, c.contents != nullptr);
        // The second condition keeps a null pointer from reaching Bytes when a name that should be
        // refused opens after all.
        if (opened && c.contents) {
            EXPECT_EQ(ReadAll(file), Bytes(c.contents));
        }
    }
    Engine::CFile file;
    EXPECT_FALSE(file.Open(""));
    // Open also takes a CString; the cast selects the version with the character pointer.
    EXPECT_FALSE(file.Open(static_cast<const char*>(nullptr)));
}

// With folders enabled but none added, names are looked up in the current directory, under the
// same rules on case and on climbing out.
TEST_F(FileManagerTest, WithoutFoldersTheCurrentDirectoryIsSearched)
{
    IoTest::WriteText(m_dir / "Here.txt", "here");
    CFileManager::Get().SetFoldersEnabled(true);
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. The results are therefore kept in
    // variables and checked only after it has been restored, so put no ASSERT or early return in
    // between.
    std::filesystem::current_path(m_dir.Path());
    Engine::CFile file;
    const bool opened = file.Open("here.TXT");
    const std::vector<uint8_t> contents = opened ? ReadAll(file) : std::vector<uint8_t>();
    const bool climbed = file.Open("../Here.txt");
    file.Close();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(opened);
    EXPECT_EQ(contents, Bytes("here"));
    EXPECT_FALSE(climbed);
}

TEST(PathHelpers, CombinePath)
{
    struct Case
    {
        const char* file;
        const char* folder;
        const char* result;
    };
    // The folder and the name are joined first and then simplified, with backslashes turned into
    // slashes. "data" and "../../z" give "data/../../z", which becomes "../z". A relative result
    // may climb out, so this function does not confine a path to its folder; under an absolute
    // folder the climb stops at the root.
    const Case cases[] = {
        {"a.txt", "", "a.txt"},
        {"a.txt", nullptr, "a.txt"},
        {"a.txt", "data", "data/a.txt"},
        {"xml\\b.xml", "data\\", "data/xml/b.xml"},
        {"./x/../y.txt", "data", "data/y.txt"},
        {"f.txt", "/abs/dir/", "/abs/dir/f.txt"},
        {"..\\f.txt", "/abs/dir", "/abs/f.txt"},
        {"f.txt", "data.EN", "data.EN/f.txt"},
        {"../../z", "data", "../z"},
        {"f", "../data", "../data/f"},
        {"../../../f", "/abs", "/f"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Engine::CombinePath(c.file, c.folder).c_str(), c.result) << c.file << " in " << (c.folder ? c.folder : "null");

    const std::string longName(300, 'x');
    // A name that is too long gives an empty path rather than a shortened one, which could name a
    // different file.
    EXPECT_TRUE(Engine::CombinePath(longName.c_str(), "data").IsEmpty());
}

TEST(PathHelpers, InsertFileNameSuffix)
{
    struct Case
    {
        const char* name;
        const char* suffix;
        const char* result;
    };
    // The suffix goes before the last dot of the last path component, joined with an underscore. A
    // dot in a folder name does not count, with either slash. With nothing before the dot the
    // underscore is left out, so ".hidden" becomes "en.hidden". An empty name or an empty suffix
    // returns the name unchanged.
    const Case cases[] = {
        {"a/b.png", "en", "a/b_en.png"},
        {"Orvanta.pak", "DE", "Orvanta_DE.pak"},
        {"b.tar.gz", "x", "b.tar_x.gz"},
        {"dir.d/name", "en", "dir.d/name_en"},
        {"dir.d\\name", "en", "dir.d\\name_en"},
        {".hidden", "en", "en.hidden"},
        {"name", "en", "name_en"},
        {"", "en", ""},
        {"a.b", "", "a.b"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Engine::InsertFileNameSuffix(Engine::CString(c.name), Engine::CString(c.suffix)).c_str(), c.result)
            << c.name;
    }
}
