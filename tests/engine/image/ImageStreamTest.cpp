// Image streams: the memory stream's growth, seeking (a position before the block is
// refused) and hand-over, the C library file stream, and the engine-file stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/image/ImageStream.h"

using namespace Engine::Graphics;

// Runs one owned block through growth, overwriting and hand-over; each step relies on the contents
// left by the one before.
TEST(ImageMemoryStream, GrowsFrom128ByDoubling)
{
    CImageMemoryStream stream;
    EXPECT_TRUE(stream.OwnsData());
    const std::vector<uint8_t> bytes(300, 7);
    EXPECT_EQ(stream.Write(bytes.data(), 5), 5);
    EXPECT_EQ(stream.GetCapacity(), 128);
    EXPECT_EQ(stream.Write(bytes.data(), 200), 200);
    // The write ends at 5 + 200 = 205, which no longer fits in 128, so a single doubling to 256 is
    // enough.
    EXPECT_EQ(stream.GetCapacity(), 256);
    EXPECT_EQ(stream.GetSize(), 205);
    EXPECT_EQ(stream.Tell(), 205);

    // Back into the data: overwriting does not change the size.
    EXPECT_EQ(stream.Seek(1, IImageStream::kSeekBegin), 1);
    const uint8_t marks[2] = {1, 2};
    EXPECT_EQ(stream.Write(marks, 2), 2);
    // The size marks the furthest byte written: this write ends at 3, well inside 205.
    EXPECT_EQ(stream.GetSize(), 205);

    // Detach passes ownership to the caller, who must release the block with free, as the end of
    // this test does.
    uint8_t* data = stream.Detach();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 7);
    EXPECT_EQ(data[1], 1);
    EXPECT_EQ(data[2], 2);
    EXPECT_EQ(stream.GetSize(), 0) << "the stream lets go of the block";
    // A second hand-over gives null, so the same block can't be freed twice.
    EXPECT_EQ(stream.Detach(), nullptr);
    std::free(data);
}

TEST(ImageMemoryStream, SeekingAndReading)
{
    std::vector<uint8_t> block(100);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    // The stream works on the caller's memory, so the vector must outlive it and must not be
    // resized meanwhile.
    CImageMemoryStream stream(block.data(), int32_t(block.size()));
    EXPECT_FALSE(stream.OwnsData());
    EXPECT_EQ(stream.Seek(10, IImageStream::kSeekEnd), 100) << "the end, without the offset";
    uint8_t out[8] = {};
    EXPECT_EQ(stream.Read(out, 8), 0);

    EXPECT_EQ(stream.Seek(96, IImageStream::kSeekBegin), 96);
    EXPECT_EQ(stream.Read(out, 8), 4) << "cut to what is left";
    // From 96 only bytes 96 to 99 are left, so the fourth byte read is 99.
    EXPECT_EQ(out[3], 99);

    // A position before the block is refused: the position stays where it was, and no read
    // copies from before the block.
    EXPECT_EQ(stream.Seek(2, IImageStream::kSeekBegin), 2);
    // 2 - 10 would be -8. The -1 reports the refusal and is not a position.
    EXPECT_EQ(stream.Seek(-10, IImageStream::kSeekCurrent), -1);
    EXPECT_EQ(stream.Seek(-1, IImageStream::kSeekBegin), -1);
    EXPECT_EQ(stream.Tell(), 2);
    EXPECT_EQ(stream.Read(out, 1), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(stream.Seek(0x7FFFFFFF, IImageStream::kSeekCurrent), -1) << "beyond 32 bits";
    EXPECT_EQ(stream.Tell(), 3);

    // The caller's block is only read.
    EXPECT_EQ(stream.Write(out, 1), 0);
    // The refused write stood at position 3 with the value 2 in hand, so a byte that got through
    // would show here.
    EXPECT_EQ(block[3], 3);

    uint32_t word = 0;
    stream.Seek(4, IImageStream::kSeekBegin);
    EXPECT_TRUE(stream.ReadUInt32(word));
    EXPECT_EQ(word, 0x07060504u) << "little-endian";
    stream.Seek(98, IImageStream::kSeekBegin);
    EXPECT_FALSE(stream.ReadUInt32(word));
    // The failed read still used up the two bytes that were left, so a caller who wants them must
    // seek back.
    EXPECT_EQ(stream.GetRemaining(), 0);
}

TEST(ImageMemoryStream, WritingPastTheEndLeavesZeros)
{
    CImageMemoryStream stream;
    EXPECT_TRUE(stream.WriteUInt32(0xA1B2C3D4u));
    // A stream that owns its block may stand past its end; the size grows only with the write, to
    // 10 + 1 = 11.
    EXPECT_EQ(stream.Seek(10, IImageStream::kSeekBegin), 10);
    const uint8_t last = 0xEE;
    EXPECT_EQ(stream.Write(&last, 1), 1);
    ASSERT_EQ(stream.GetSize(), 11);
    const uint8_t* data = stream.GetData();
    EXPECT_EQ(data[0], 0xD4);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(data[i], 0) << "byte " << i;
    EXPECT_EQ(data[10], 0xEE);
}

TEST(ImageFileStream, ReadsWritesAndMeasuresAFile)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        CImageFileStream stream(file);
        EXPECT_TRUE(stream.WriteUInt32(0x11223344u));
        EXPECT_EQ(stream.Write("abcd", 4), 4);
        // Success is 0 here, not the new position as with the memory stream. The seek also
        // provides the repositioning C requires between writing and reading the same file.
        EXPECT_EQ(stream.Seek(2, IImageStream::kSeekBegin), 0) << "the C library's status";
        EXPECT_EQ(stream.GetSize(), 8);
        EXPECT_EQ(stream.Tell(), 2) << "measuring goes back to the position";
        uint8_t out[3];
        EXPECT_EQ(stream.Read(out, 3), 3);
        // The file holds 44 33 22 11 and then "abcd", so three bytes from offset 2 are 22, 11 and
        // 'a'.
        EXPECT_EQ(out[0], 0x22);
        EXPECT_EQ(out[2], 'a');
        EXPECT_EQ(stream.GetRemaining(), 3);
    }
    // The stream does not close the file.
    EXPECT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(file), 0x44);
    std::fclose(file);
}

TEST(ImageEngineFileStream, ForwardsReadingAndWritesNothing)
{
    std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6};
    Engine::CMemoryFile file(block.data(), int32_t(block.size()));
    CImageEngineFileStream stream(&file);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.Seek(2, IImageStream::kSeekBegin), 2);
    uint8_t out[2];
    EXPECT_EQ(stream.Read(out, 2), 2);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(stream.Tell(), 4);
    // Reading through the wrapper moves the engine file's own position, so the two agree.
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_EQ(stream.Write(out, 2), 0);
    // The buffer holds 3 and 4, so a write at position 4 would have replaced this 5.
    EXPECT_EQ(block[4], 5);
}
