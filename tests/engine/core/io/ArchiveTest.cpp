// The binary serializer over memory streams.
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Archive.h"

using Engine::CAbstractFile;
using Engine::CMemoryFile;
using Engine::CString;

namespace {

std::vector<uint8_t> Contents(CMemoryFile& file)
{
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Turns a thrown engine exception into its text, so that a test can compare the complete message.
// An action that does not throw yields the marker text, which then fails the comparison;
// exceptions of another type pass through to the test framework.
std::string ExceptionText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Engine::CException& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

TEST(Archive, ValuesRoundTripLittleEndian)
{
    CMemoryFile file;
    {
        CArchive ar(&file, true);
        EXPECT_TRUE(ar.IsStoring());
        ar.WriteInt(0x12345678);
        ar.WriteInt(-2);
        ar.WriteFloat(1.5f);
        ar.WriteDouble(-0.1);
        ar.WriteByte(0x1FF);     // low 8 bits
        ar.WriteUInt16(0x1FFFE); // low 16 bits
        ar.WriteBool(true);      // one byte in CArchive
        // The qualified call picks the base class version, which the one-byte version of the
        // derived class otherwise hides. Both must stay callable because their encodings differ:
        // 01 against 01 00 00 00.
        ar.Engine::CArchive::WriteBool(true); // four bytes in Engine::CArchive
        ar.WriteBool32(false);
    }
    const std::vector<uint8_t> expected = {
        0x78, 0x56, 0x34, 0x12,                         // int
        0xFE, 0xFF, 0xFF, 0xFF,                         // -2
        0x00, 0x00, 0xC0, 0x3F,                         // 1.5f
        0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF, // -0.1
        0xFF,                                           // byte
        0xFE, 0xFF,                                     // uint16
        0x01,                                           // bool, one byte
        0x01, 0x00, 0x00, 0x00,                         // bool, four bytes
        0x00, 0x00, 0x00, 0x00,                         // bool32
    };
    EXPECT_EQ(Contents(file), expected);

    file.Seek(0, CAbstractFile::kSeekBegin);
    CArchive ar(&file, false);
    EXPECT_FALSE(ar.IsStoring());
    int32_t i = 0;
    ar.ReadInt(i);
    EXPECT_EQ(i, 0x12345678);
    EXPECT_EQ(ar.ReadInt(), -2);
    float f = 0;
    ar.ReadInt(f); // floats travel through the int transfer by bit pattern
    EXPECT_EQ(f, 1.5f);
    double d = 0;
    ar.ReadDouble(d);
    EXPECT_EQ(d, -0.1);
    uint8_t b = 0;
    ar.ReadByte(b);
    EXPECT_EQ(b, 0xFF);
    uint16_t u = 0;
    ar.ReadUInt16(u);
    EXPECT_EQ(u, 0xFFFE);
    EXPECT_TRUE(ar.ReadBool());
    bool wide = false;
    ar.Engine::CArchive::ReadBool(wide);
    EXPECT_TRUE(wide);
    bool flag = true;
    ar.ReadBool32(flag);
    EXPECT_FALSE(flag);
}

TEST(Archive, AnyNonZeroBoolReadsTrue)
{
    // Bytes 0 and 1 serve the one-byte reads. Bytes 4 to 7 form the little-endian int32 65536,
    // whose lowest byte is zero, so a reader that looked at that byte alone would report false.
    uint8_t bytes[] = {2, 0, 0, 0, 0, 0, 1, 0};
    CMemoryFile file(bytes, sizeof(bytes));
    CArchive ar(&file, false);
    EXPECT_TRUE(ar.ReadBool()); // byte 2
    bool value = true;
    ar.ReadBool(value); // byte 0
    EXPECT_FALSE(value);
    file.Seek(4, CAbstractFile::kSeekBegin);
    Engine::CArchive& wide = ar;
    wide.ReadBool(value); // int32 0x00010000
    EXPECT_TRUE(value);
}

// A length up to 254 takes one byte. From 255 on, a 255 byte comes first and a 16-bit length
// follows, up to 65533. From 65534 on, the 16-bit field holds 65535 and an int32 carries the
// length: 70000 is 0x11170, stored as 70 11 01 00.
TEST(Archive, StringPrefixWidths)
{
    struct Case
    {
        int length;
        std::vector<uint8_t> prefix;
    };
    const Case cases[] = {
        {0, {0}},
        {1, {1}},
        {254, {254}},
        {255, {255, 255, 0}},
        {65533, {255, 0xFD, 0xFF}},
        {65534, {255, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
        {70000, {255, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0}},
    };
    for (const Case& c : cases) {
        std::string text(static_cast<size_t>(c.length), 'x');
        // The repeating alphabet shows dropped or shifted characters, and it holds no zero
        // character, which would end the text early when the CString is built from c_str().
        for (size_t k = 0; k < text.size(); ++k)
            text[k] = static_cast<char>('a' + k % 26);
        CMemoryFile file;
        CArchive(&file, true).WriteString(CString(text.c_str()));
        const std::vector<uint8_t> bytes = Contents(file);
        // Stops here when the sizes differ, since the comparison below walks the full prefix
        // length through the written bytes.
        ASSERT_EQ(bytes.size(), c.prefix.size() + text.size()) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;

        file.Seek(0, CAbstractFile::kSeekBegin);
        // Old content must be replaced completely, also when the stored length is zero.
        CString back("previous");
        CArchive(&file, false).ReadString(back);
        EXPECT_EQ(back.GetLength(), c.length);
        EXPECT_EQ(std::string(back.c_str()), text);
        EXPECT_EQ(file.Tell(), file.GetSize());
    }
}

// The reader accepts both 65534 and 65535 as the sign that an int32 length follows, though the
// writer uses 65535. A 16-bit length of 65534 therefore cannot be expressed, and the writer has to
// switch to the wide form at exactly that length.
TEST(Archive, ReaderTakes65534AsTheInt32Announcement)
{
    // 255, then the 16-bit value 65534, then an int32 length of 3.
    uint8_t bytes[] = {255, 0xFE, 0xFF, 3, 0, 0, 0, 'a', 'b', 'c'};
    CMemoryFile file(bytes, sizeof(bytes));
    CString value;
    CArchive(&file, false).ReadString(value);
    EXPECT_TRUE(value == "abc");
}

TEST(Archive, ShortTransfersThrowTheCounts)
{
    uint8_t three[] = {1, 2, 3};
    {
        CMemoryFile file(three, 3);
        CArchive ar(&file, false);
        EXPECT_EQ(ExceptionText([&] { ar.ReadInt(); }), "Archive serialization error: Cannot read 4 bytes, 3 readed");
    }
    {
        CMemoryFile file(three, 3);
        CArchive ar(&file, false);
        double d;
        EXPECT_EQ(ExceptionText([&] { ar.ReadDouble(d); }),
                  "Archive serialization error: Cannot read 8 bytes, 3 readed");
    }
    {
        // A borrowed block of three bytes takes three bytes of a four-byte write.
        uint8_t block[3] = {};
        CMemoryFile file(block, 3);
        CArchive ar(&file, true);
        EXPECT_EQ(ExceptionText([&] { ar.WriteInt(7); }),
                  "Archive serialization error: Cannot write 4 bytes, 3 writed");
    }
    {
        // Truncated string: the characters are the requested count.
        uint8_t text[] = {10, 'a', 'b', 'c', 'd'};
        CMemoryFile file(text, sizeof(text));
        CArchive ar(&file, false);
        CString value("kept");
        // The prefix is complete and asks for 10 characters, but 4 remain. The target is changed
        // only after a full transfer, so it still holds its old text.
        EXPECT_EQ(ExceptionText([&] { ar.ReadString(value); }),
                  "Archive serialization error: Cannot read 10 bytes, 4 readed");
        EXPECT_TRUE(value == "kept");
    }
    {
        // Truncated prefix.
        uint8_t text[] = {255, 7};
        CMemoryFile file(text, sizeof(text));
        CArchive ar(&file, false);
        CString value;
        EXPECT_EQ(ExceptionText([&] { ar.ReadString(value); }),
                  "Archive serialization error: Cannot read 2 bytes, 1 readed");
    }
    {
        // The header travels as one 12-byte transfer, so the message names 12 and 10 instead of
        // reporting the last field alone.
        uint8_t header[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
        CMemoryFile file(header, sizeof(header));
        CArchive ar(&file, false);
        Engine::CArchive::CChunkHeader chunk;
        chunk.id = 77;
        EXPECT_EQ(ExceptionText([&] { ar.ReadChunkHeader(chunk); }),
                  "Archive serialization error: Cannot read 12 bytes, 10 readed");
        EXPECT_EQ(chunk.id, 77); // untouched
        // The default of a new header; a partly copied header would show a value from the stream
        // here.
        EXPECT_EQ(chunk.version, 0x10000);
    }
}

TEST(Archive, DamagedStringLengthIsRefusedBeforeAllocating)
{
    // A negative int32 length and one far beyond the stream both fail as short reads.
    uint8_t negative[] = {255, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
    // The last four prefix bytes give 0x70000000, or 1879048192, while two characters remain.
    // Reserving memory by that number before looking at the stream would ask for 1.75 GiB.
    uint8_t huge[] = {255, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x70, 'a', 'b'};
    {
        CMemoryFile file(negative, sizeof(negative));
        CArchive ar(&file, false);
        CString value;
        EXPECT_EQ(ExceptionText([&] { ar.ReadString(value); }),
                  "Archive serialization error: Cannot read -1 bytes, 0 readed");
    }
    {
        CMemoryFile file(huge, sizeof(huge));
        CArchive ar(&file, false);
        CString value;
        EXPECT_EQ(ExceptionText([&] { ar.ReadString(value); }),
                  "Archive serialization error: Cannot read 1879048192 bytes, 2 readed");
    }
}

TEST(Archive, NestedChunksGetTheirSizesOnClose)
{
    CMemoryFile file;
    CArchive ar(&file, true);
    // A chunk's size is unknown when it opens and is filled in by EndChunk, so the calls must pair
    // up, innermost first.
    ar.BeginChunk(0xCDCD, 0x101);
    ar.WriteInt(5);
    ar.BeginChunk(0x5050, 2);
    ar.WriteString(CString("abc"));
    ar.EndChunk();
    ar.BeginChunk(0xACDC, 3); // empty body
    ar.EndChunk();
    ar.WriteByte(9);
    EXPECT_EQ(ar.GetOpenChunkCount(), 1);
    ar.EndChunk();
    EXPECT_EQ(ar.GetOpenChunkCount(), 0);
    // Closing a chunk writes its size into the earlier header and must return to the end, or the
    // next write would land on data already stored.
    EXPECT_EQ(file.Tell(), file.GetSize()); // back at the end of the data

    file.Seek(0, CAbstractFile::kSeekBegin);
    CArchive in(&file, false);
    Engine::CArchive::CChunkHeader outer, inner, empty;
    in.ReadChunkHeader(outer);
    EXPECT_EQ(outer.id, 0xCDCD);
    EXPECT_EQ(outer.version, 0x101);
    // 4 (int) + 12 + 4 (inner body) + 12 (empty chunk) + 1 (byte)
    EXPECT_EQ(outer.size, 33);
    EXPECT_EQ(in.ReadInt(), 5);
    in.ReadChunkHeader(inner);
    EXPECT_EQ(inner.id, 0x5050);
    EXPECT_EQ(inner.size, 4);
    // Outer header, int and inner header make 28 bytes. The body is left for the caller to read
    // or, as next, to skip by its size.
    EXPECT_EQ(file.Tell(), 12 + 4 + 12); // the header read skips nothing
    file.Skip(inner.size);
    in.ReadChunkHeader(empty);
    EXPECT_EQ(empty.id, 0xACDC);
    EXPECT_EQ(empty.version, 3);
    EXPECT_EQ(empty.size, 0);
    uint8_t last = 0;
    in.ReadByte(last);
    EXPECT_EQ(last, 9);
}

TEST(Archive, ChunkErrors)
{
    CMemoryFile file;
    CArchive writer(&file, true);
    EXPECT_EQ(ExceptionText([&] { writer.EndChunk(); }), "CArchive::EndChunk() : FAILED : No opened chunks were found");

    uint8_t bytes[16] = {};
    CMemoryFile source(bytes, sizeof(bytes));
    CArchive reader(&source, false);
    EXPECT_EQ(ExceptionText([&] { reader.BeginChunk(1, 1); }),
              "CArchive::BeginChunk() : FAILED : File must be opened for writing");
    EXPECT_EQ(ExceptionText([&] { reader.EndChunk(); }),
              "CArchive::EndChunk() : FAILED : File must be opened for writing");
    // Both calls are refused before the stream is touched, so its position has not moved.
    EXPECT_EQ(source.Tell(), 0);
}
