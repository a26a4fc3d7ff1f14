// Memory, C run-time and window streams.
#include <climits>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CAbstractFile;
using Engine::CMemoryFile;
using Engine::CStdioFile;

namespace {

// Byte i is (i * 7 + 3) mod 256, so index 10 holds 73, index 36 holds 255 and index 37 wraps to 6.
// As 7 is odd, a value comes back only after 256 bytes, so within the sizes used here a read from
// the wrong offset gives a wrong byte.
std::vector<uint8_t> Sequence(int count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST(MemoryFile, GrowsFrom128ByDoublingAndReadsBack)
{
    CMemoryFile file;
    EXPECT_EQ(file.GetCapacity(), 0);
    const std::vector<uint8_t> data = Sequence(129);

    EXPECT_EQ(file.Write(data.data(), 128), 128);
    EXPECT_EQ(file.GetCapacity(), 128);
    // The 129th byte no longer fits the 128-byte block, so the capacity doubles, while the size
    // counts only the bytes written.
    EXPECT_EQ(file.Write(data.data() + 128, 1), 1);
    EXPECT_EQ(file.GetCapacity(), 256);
    EXPECT_EQ(file.GetSize(), 129);

    CMemoryFile single;
    // One large write ends at the same capacities as small ones: 129 bytes pass 128 and need 256.
    // The next 1000 bring the total to 1129, which passes 1024 and needs 2048.
    EXPECT_EQ(single.Write(data.data(), 129), 129);
    EXPECT_EQ(single.GetCapacity(), 256);
    std::vector<uint8_t> big(1000, 1);
    EXPECT_EQ(single.Write(big.data(), 1000), 1000);
    EXPECT_EQ(single.GetCapacity(), 2048);

    // Reads and writes share one position, which the writes left at 129; without this rewind the
    // read would find nothing.
    EXPECT_EQ(file.Seek(0, CAbstractFile::kSeekBegin), 0);
    std::vector<uint8_t> back(200, 0xEE);
    EXPECT_EQ(file.Read(back.data(), 200), 129);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    EXPECT_EQ(file.Read(back.data(), 1), 0);
    EXPECT_EQ(file.Tell(), 129);
}

TEST(MemoryFile, SeekDoesNotClampAndEndIgnoresOffset)
{
    CMemoryFile file;
    const std::vector<uint8_t> data = Sequence(10);
    file.Write(data.data(), 10);
    EXPECT_EQ(file.Seek(25, CAbstractFile::kSeekBegin), 25);
    // 25 - 30 gives -5, and the position is kept as computed even though it lies before the data.
    EXPECT_EQ(file.Seek(-30, CAbstractFile::kSeekCurrent), -5);
    EXPECT_EQ(file.Seek(-3, CAbstractFile::kSeekEnd), 10);
    EXPECT_EQ(file.Seek(1234, CAbstractFile::kSeekEnd), 10);
    EXPECT_EQ(file.Skip(-4), 6);
    EXPECT_EQ(file.Tell(), 6);
    EXPECT_EQ(file.GetSize(), 10);
}

TEST(MemoryFile, NegativePositionNeitherReadsNorWrites)
{
    CMemoryFile file;
    const std::vector<uint8_t> data = Sequence(16);
    file.Write(data.data(), 16);
    file.Seek(-4, CAbstractFile::kSeekBegin);
    uint8_t byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0);
    const uint8_t payload[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Eight bytes from -4 would reach positions 0 to 3, so a write that only dropped its negative
    // part would change the data. The write is refused whole: the position, the size and the bytes
    // all stay as they were.
    EXPECT_EQ(file.Write(payload, 8), 0);
    EXPECT_EQ(file.Tell(), -4);
    EXPECT_EQ(file.GetSize(), 16);
    EXPECT_EQ(std::memcmp(file.GetData(), data.data(), 16), 0);
}

TEST(MemoryFile, GapLeftBySeekPastTheEndReadsAsZeros)
{
    CMemoryFile file;
    // Fill the block with non-zero bytes first and shrink nothing: a later gap must still
    // be zeroed, whatever the allocator hands back.
    std::vector<uint8_t> ones(100, 0xFF);
    file.Write(ones.data(), 4);
    // The gap covers bytes 4 to 299. Seeking alone adds nothing; the write at 300 extends the size
    // to 302 and has to clear the gap on the way.
    file.Seek(300, CAbstractFile::kSeekBegin);
    const uint8_t tail[2] = {0xAB, 0xCD};
    EXPECT_EQ(file.Write(tail, 2), 2);
    EXPECT_EQ(file.GetSize(), 302);

    std::vector<uint8_t> back(302);
    file.Seek(0, CAbstractFile::kSeekBegin);
    ASSERT_EQ(file.Read(back.data(), 302), 302);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[static_cast<size_t>(i)], 0xFF);
    for (int i = 4; i < 300; ++i)
        ASSERT_EQ(back[static_cast<size_t>(i)], 0) << "at " << i;
    EXPECT_EQ(back[300], 0xAB);
    EXPECT_EQ(back[301], 0xCD);
}

TEST(MemoryFile, BorrowedBlockIsWrittenInPlaceAndNeverGrows)
{
    uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        CMemoryFile file(block, 8);
        EXPECT_FALSE(file.OwnsData());
        // A borrowed block reports capacity 0 although its size is 8 from the start, so the
        // capacity does not tell how much room is left here.
        EXPECT_EQ(file.GetCapacity(), 0);
        EXPECT_EQ(file.GetSize(), 8);
        uint8_t read[4];
        EXPECT_EQ(file.Read(read, 4), 4);
        EXPECT_EQ(read[3], 4);

        const uint8_t patch[6] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
        // The read above moved the position to 4, so only four of the six bytes fit, and the short
        // count is the one sign of it.
        EXPECT_EQ(file.Write(patch, 6), 4); // stops at the end of the block
        EXPECT_EQ(file.GetSize(), 8);
        EXPECT_EQ(file.GetData(), block);
        EXPECT_EQ(file.Write(patch, 1), 0);
        file.Seek(20, CAbstractFile::kSeekBegin);
        EXPECT_EQ(file.Write(patch, 1), 0);
    }
    // The stream released nothing; the block holds the in-place write.
    const uint8_t expected[8] = {1, 2, 3, 4, 0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(std::memcmp(block, expected, 8), 0);
}

TEST(MemoryFile, WriteThatWouldPassTheLargestPositionIsRefused)
{
    CMemoryFile file;
    // Four bytes from INT32_MAX - 2 would end two past the largest int32_t. The whole write is
    // refused, not shortened as it is at the end of a borrowed block.
    file.Seek(INT32_MAX - 2, CAbstractFile::kSeekBegin);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(file.Write(bytes, 4), 0);
    EXPECT_EQ(file.GetSize(), 0);
}

TEST(StdioFile, ReadWriteSeekAndMeasure)
{
    IoTest::TempDir dir;
    const std::string path = dir / "plain.bin";
    // The mode w+ creates or empties the file and allows both reading and writing; b keeps the
    // bytes free of line-end translation.
    std::FILE* stream = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    {
        CStdioFile file(stream);
        const std::vector<uint8_t> data = Sequence(50);
        EXPECT_EQ(file.Write(data.data(), 50), 50);
        EXPECT_EQ(file.Tell(), 50);
        // Over a C stream Seek answers with a status, 0 for success, where the memory stream
        // answers with the new position; the position has to come from Tell. C also demands a
        // repositioning between writing and reading on one update stream.
        EXPECT_EQ(file.Seek(10, CAbstractFile::kSeekBegin), 0);
        EXPECT_EQ(file.GetSize(), 50);
        EXPECT_EQ(file.Tell(), 10); // measuring returns to where it was
        uint8_t back[100];
        EXPECT_EQ(file.Read(back, 100), 40);
        EXPECT_EQ(back[0], data[10]);
        // The read ran to the end at 50, so skipping back 5 lands on 45.
        EXPECT_EQ(file.Skip(-5), 0);
        EXPECT_EQ(file.Tell(), 45);
        EXPECT_NE(file.Seek(-100, CAbstractFile::kSeekBegin), 0);
    }
    // Destroying the wrapper left the stream open for its owner.
    EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST(InFile, WindowReadsClampsAndMeasures)
{
    CMemoryFile inner;
    const std::vector<uint8_t> data = Sequence(100);
    inner.Write(data.data(), 100);

    // The length comes before the start in the constructor; swapping the two would give a
    // different window without an error here.
    CInFile window(&inner, 30, 20); // bytes 20..49
    EXPECT_EQ(window.GetSize(), 30);
    EXPECT_EQ(window.Tell(), 0);
    std::vector<uint8_t> back(64);
    EXPECT_EQ(window.Read(back.data(), 10), 10);
    EXPECT_EQ(back[0], data[20]);
    // Measuring in the middle moves neither the window nor the stream below it.
    EXPECT_EQ(window.GetSize(), 30);
    EXPECT_EQ(window.Tell(), 10);
    // Window position 10 is position 20 + 10 = 30 of the inner stream.
    EXPECT_EQ(inner.Tell(), 30);
    EXPECT_EQ(window.Read(back.data(), 64), 20); // only what is left
    EXPECT_EQ(back[19], data[49]);
    EXPECT_EQ(window.Read(back.data(), 1), 0);

    // Seeks clamp to the window; origin 2 goes to the end whatever the offset.
    window.Seek(-10, CAbstractFile::kSeekBegin);
    EXPECT_EQ(window.Tell(), 0);
    window.Seek(500, CAbstractFile::kSeekCurrent);
    EXPECT_EQ(window.Tell(), 30);
    window.Seek(-7, CAbstractFile::kSeekEnd);
    EXPECT_EQ(window.Tell(), 30);
    window.Seek(25, CAbstractFile::kSeekBegin);
    // From 25 only five of the window's 30 bytes are left, bytes 45 to 49 of the inner stream,
    // although that stream itself goes on to 99.
    EXPECT_EQ(window.Read(back.data(), 64), 5);
    EXPECT_EQ(back[0], data[45]);

    // Writes stay inside the window too.
    window.Seek(28, CAbstractFile::kSeekBegin);
    const uint8_t patch[4] = {0xF0, 0xF1, 0xF2, 0xF3};
    // Window position 28 is inner byte 48, so two of the four bytes fit. Byte 50 is the first one
    // past the window and must keep its value.
    EXPECT_EQ(window.Write(patch, 4), 2);
    EXPECT_EQ(inner.GetData()[48], 0xF0);
    EXPECT_EQ(inner.GetData()[50], data[50]);
}

// An archive entry is a window over the archive's C stream, which answers a successful seek
// with 0: the window's own answer must still say success (reading a wave block from inside an
// archive seeks and tests for a negative answer).
TEST(InFile, SeeksOverACStreamAnswerSuccess)
{
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    const std::vector<uint8_t> data = Sequence(100);
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), stream), data.size());
    {
        CStdioFile inner(stream);
        CInFile window(&inner, 30, 20);
        EXPECT_GE(window.Seek(0, CAbstractFile::kSeekBegin), 0);
        EXPECT_GE(window.Seek(12, CAbstractFile::kSeekBegin), 0);
        // 12 + 3 = 15 inside the window is byte 20 + 15 = 35 of the stream, which the read below
        // confirms.
        EXPECT_GE(window.Seek(3, CAbstractFile::kSeekCurrent), 0);
        uint8_t byte = 0;
        EXPECT_EQ(window.Read(&byte, 1), 1);
        EXPECT_EQ(byte, data[35]);
        EXPECT_GE(window.Seek(0, CAbstractFile::kSeekEnd), 0);
        EXPECT_EQ(window.Tell(), 30);
    }
    EXPECT_EQ(std::fclose(stream), 0);
}

TEST(InFile, NegativeLengthTakesTheRestAndShortInnerThrows)
{
    CMemoryFile inner;
    const std::vector<uint8_t> data = Sequence(40);
    inner.Write(data.data(), 40);

    CInFile rest(&inner, -1, 15);
    // From byte 15 of 40 there are 40 - 15 = 25 bytes left.
    EXPECT_EQ(rest.GetSize(), 25);

    struct Case
    {
        int32_t length;
        int32_t start;
        const char* message;
    };
    // The first number in a message is what remains after the start, the second the length as it
    // was passed. A start past the end makes the remainder negative, 40 - 50 = -10, and then
    // neither an empty window nor the length -1 is accepted.
    const Case cases[] = {
        {41, 0, "CInFile : Requested size is invalid (40 < 41)"},
        {10, 35, "CInFile : Requested size is invalid (5 < 10)"},
        {0, 50, "CInFile : Requested size is invalid (-10 < 0)"},
        {-1, 50, "CInFile : Requested size is invalid (-10 < -1)"},
    };
    for (const Case& c : cases) {
        try {
            CInFile window(&inner, c.length, c.start);
            ADD_FAILURE() << "no exception for length " << c.length << " at " << c.start;
        } catch (const Engine::CException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A window over the whole stream is the largest that succeeds, one byte shorter than the first
    // failing row.
    CInFile exact(&inner, 40, 0);
    EXPECT_EQ(exact.GetSize(), 40);
}
