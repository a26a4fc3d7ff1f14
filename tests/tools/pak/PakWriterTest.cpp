// The archive writer and the pak command.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/io/File.h"
#include "engine/core/io/PakFormat.h"
#include "tests/engine/core/io/IoTestSupport.h"
#include "tools/pak/PakWriter.h"

namespace Pak = Engine::Pak;
using IoTest::Bytes;

namespace {

// The buffer is cut to the count that Read returned, so a short read gives a shorter vector and a
// failed one an empty vector. Left at full size, the zero padding could pass for file contents.
std::vector<uint8_t> ReadAll(Engine::CFile& file)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
    const int32_t got = file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    return bytes;
}

// Returns the command's exit code, or -1 if it did not end normally. The arguments go to the shell
// as they stand, so callers put paths in single quotes themselves; error output is dropped.
int RunPak(const std::string& arguments)
{
    const std::string command = std::string("'") + ORV_PAK_COMMAND + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(PakWriter, RefusesBadNames)
{
    Tools::CPakWriter writer;
    std::string error;
    EXPECT_FALSE(writer.AddFile("", Bytes("x"), &error));
    EXPECT_EQ(error, "empty file name");
    // 64 characters is the longest name: with its terminator it fills the 65 name bytes of an
    // index entry, and 65 characters would leave no room for the zero.
    EXPECT_TRUE(writer.AddFile(std::string(64, 'a'), Bytes("x")));
    EXPECT_FALSE(writer.AddFile(std::string(65, 'b'), Bytes("x"), &error));
    EXPECT_NE(error.find("longer than 64"), std::string::npos);
    EXPECT_TRUE(writer.AddFile("dir\\File.txt", Bytes("x")));
    // The separator is changed when the file is added, while the letter case is kept. The next
    // name therefore differs from this one in case alone.
    EXPECT_EQ(writer.GetFiles().back().name, "dir/File.txt");
    EXPECT_FALSE(writer.AddFile("DIR/file.TXT", Bytes("y"), &error)); // the reader could not tell them apart
    EXPECT_NE(error.find("twice"), std::string::npos);
    // Just the 64-character name and dir/File.txt are left; a refused file must not stay in the
    // list.
    EXPECT_EQ(writer.GetFiles().size(), 2u);
}

TEST(PakWriter, LayoutOfAPlainArchive)
{
    Tools::CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("a.txt", Bytes("hello")));
    ASSERT_TRUE(writer.AddFile("b/c.bin", Bytes("xy")));
    std::vector<uint8_t> image;
    ASSERT_TRUE(writer.Build(0, image));
    // A 16-byte header, two index entries of 73 bytes and 5 + 2 bytes of contents: 169 in all.
    ASSERT_EQ(image.size(), 16u + 2 * 73 + 7);
    const uint8_t header[16] = {'K', 'P', 'A', 'K', 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.data(), header, 16), 0);

    Pak::Entry first, second;
    // The entries can be decoded straight from the image because flags 0 leaves the index
    // unscrambled.
    Pak::DecodeEntry(image.data() + 16, first);
    Pak::DecodeEntry(image.data() + 16 + 73, second);
    EXPECT_STREQ(first.name, "a.txt");
    // Offsets count from the start of the archive, not from the end of the index: 162 for the
    // first file and 162 + 5 = 167 for the second.
    EXPECT_EQ(first.offset, 16 + 2 * 73);
    EXPECT_EQ(first.size, 5);
    EXPECT_STREQ(second.name, "b/c.bin");
    EXPECT_EQ(second.offset, 16 + 2 * 73 + 5);
    EXPECT_EQ(second.size, 2);
    // Name bytes after the terminator are zero.
    for (int i = 5; i < 65; ++i)
        EXPECT_EQ(image[16 + static_cast<size_t>(i)], 0);
    EXPECT_EQ(std::string(image.end() - 7, image.end()), "helloxy");
}

TEST(PakWriter, ScramblingIsSelfInverseAndSubstitutionIsAPermutation)
{
    std::vector<uint8_t> index(73 * 5);
    for (size_t i = 0; i < index.size(); ++i)
        index[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> scrambled = index;
    Pak::ScrambleIndex(scrambled.data(), scrambled.size());
    // A function that changed nothing would also be its own inverse, so the change itself is
    // checked first.
    EXPECT_NE(scrambled, index);
    std::vector<uint8_t> again = scrambled;
    Pak::ScrambleIndex(again.data(), again.size());
    EXPECT_EQ(again, index);
    // The keystream depends on the index length.
    std::vector<uint8_t> shorter(index.begin(), index.begin() + 73 * 4);
    Pak::ScrambleIndex(shorter.data(), shorter.size());
    // Only the 292 bytes of the shorter index are compared. Both inputs begin with the same 292
    // bytes, so a keystream that ignored the length would make these equal.
    EXPECT_FALSE(std::equal(shorter.begin(), shorter.end(), scrambled.begin()));

    const uint8_t* forward = Pak::SubstituteTable();
    const uint8_t* inverse = Pak::UnsubstituteTable();
    int fixedPoints = 0;
    std::vector<bool> seen(256, false);
    for (int i = 0; i < 256; ++i) {
        // 256 inputs with no result seen twice must reach all 256 byte values, which makes the
        // table a permutation; the inverse is checked in the same pass.
        EXPECT_FALSE(seen[forward[i]]);
        seen[forward[i]] = true;
        EXPECT_EQ(inverse[forward[i]], i);
        fixedPoints += forward[i] == i;
    }
    // The identity table would pass the checks in the loop, so the number of bytes that map to
    // themselves is limited too.
    EXPECT_LT(fixedPoints, 16);
}

TEST(PakWriter, PackFolderAndTheCommandMountInTheFileManager)
{
    IoTest::TempDir dir;
    IoTest::WriteText(dir / "src/xml/Global.xml", "<root/>");
    IoTest::WriteText(dir / "src/top.txt", "top");
    IoTest::WriteBytes(dir / "src/gfx/deep/img.bin", std::vector<uint8_t>(300, 0x5A));

    std::string error;
    ASSERT_TRUE(Tools::PackFolder(dir / "src", dir / "lib.pak", 3, error)) << error;
    EXPECT_FALSE(Tools::PackFolder(dir / "missing", dir / "x.pak", 0, error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);

    struct Run
    {
        const char* options;
        int32_t flags;
    };
    // Bit 1 scrambles the index and bit 2 substitutes the contents, so both options together give
    // 3. The rows also mix short and long spellings to cover both.
    const Run runs[] = {{"", 0}, {"-i", 1}, {"--substitute-contents", 2}, {"-c --scramble-index", 3}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.options);
        const std::string archive = dir / ("cmd" + std::to_string(run.flags) + ".pak");
        ASSERT_EQ(RunPak(std::string(run.options) + " '" + (dir / "src") + "' '" + archive + "'"), 0);
        // The file manager is shared, so the archive of the run before is dropped; otherwise
        // GetPak(0) would still be that one.
        CFileManager::Get().Clear();
        ASSERT_TRUE(CFileManager::Get().AddPak(archive.c_str()));
        const CPakFile& pak = CFileManager::Get().GetPak(0);
        EXPECT_EQ(pak.GetHeader().flags, run.flags);
        ASSERT_EQ(pak.GetCount(), 3);
        // Sorted by name.
        EXPECT_STREQ(pak.GetEntry(0).name, "gfx/deep/img.bin");
        EXPECT_STREQ(pak.GetEntry(1).name, "top.txt");
        EXPECT_STREQ(pak.GetEntry(2).name, "xml/Global.xml");

        Engine::CFile file;
        // The stored name is xml/Global.xml: lookup has to ignore case and accept either
        // separator.
        ASSERT_TRUE(file.Open("XML\\global.XML"));
        EXPECT_EQ(ReadAll(file), Bytes("<root/>"));
        // The same CFile is opened again without a close in between, so Open has to cope with a
        // file that is already open.
        ASSERT_TRUE(file.Open("gfx/deep/img.bin"));
        EXPECT_EQ(ReadAll(file), std::vector<uint8_t>(300, 0x5A));
    }
    CFileManager::Get().Clear();

    // Exit code 2 stands for a wrong command line, 1 for a well-formed one whose packing fails.
    EXPECT_EQ(RunPak("'" + (dir / "src") + "'"), 2);                       // missing archive name
    EXPECT_EQ(RunPak("-z '" + (dir / "src") + "' '" + (dir / "z.pak") + "'"), 2); // unknown option
    EXPECT_EQ(RunPak("'" + (dir / "nothing") + "' '" + (dir / "n.pak") + "'"), 1);
}
