// The raw image file: records of any 16- or 32-bit mask format written and read back
// unchanged, the header checks made before anything is allocated, truncated data and full
// streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/KImgImage.h"
#include "tests/engine/image/ImageTestSupport.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// Five bits each for red, green and blue at shifts 10, 5 and 0, with a single alpha bit at 15.
const CPixelFormat kARGB1555 = CPixelFormat::FromMasks(16, 0x7C00, 0x03E0, 0x001F, 0x8000);

// A repeatable pattern that depends on position and seed, so shifted or swapped bytes show up.
// With seed 0, byte 1 is 131 and byte 8 is (1048 ^ 1) cut to 8 bits, which is 25.
std::vector<uint8_t> Bytes(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 131 + seed * 17) ^ (i >> 3));
    return bytes;
}

std::vector<uint8_t> Written(const CImageData& image)
{
    return Encoded([&](int32_t& s, uint8_t*& d) { return EncodeKIMGToMemory(image, s, d); });
}

} // namespace

TEST(KImg, MaskFormatsRoundTripUnchanged)
{
    for (const CPixelFormat& format : {DefaultPixelFormat, PixelFormatBGRA, PixelFormatRGBA4444, kRGB565, kARGB1555})
    {
        SCOPED_TRACE(std::to_string(format.bitsPerPixel) + " bits, red shift " + std::to_string(format.redShift));
        // The buffer follows the format's pixel size: 30 bytes for the 16-bit formats and 60 for
        // the 32-bit ones. The format set on the image below must match it, or the writer would
        // take the wrong number of bytes.
        std::vector<uint8_t> pixels = Bytes(size_t(5 * 3 * format.GetBytesPerPixel()), uint32_t(format.redShift));
        CImageData image = Lend(pixels, 5, 3);
        image.format = format;
        const std::vector<uint8_t> file = Written(image);
        // A 68-byte header followed by the rows without padding, so the file has 98 or 128 bytes
        // here.
        ASSERT_EQ(file.size(), 68 + pixels.size());
        EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "KIMG");

        Decoded out;
        ASSERT_TRUE(DecodeBytes(file, out));
        EXPECT_EQ(out.image.width, 5);
        EXPECT_EQ(out.image.height, 3);
        EXPECT_EQ(out.image.format, format);
        // Compares the stored bytes without unpacking pixels, with the length taken from the
        // source buffer because it differs between 16 and 32 bits.
        EXPECT_EQ(std::vector<uint8_t>(out.image.pixels, out.image.pixels + pixels.size()), pixels);
    }
}

TEST(KImg, RecordFieldsAndEmptyImages)
{
    CKImgRecord record;
    record.width = 2;
    record.height = 1;
    record.format = kRGB565;
    record.pixels = AllocatePixelBuffer(4);
    std::memcpy(record.pixels, "\x01\x02\x03\x04", 4);
    record.reserved = 77;
    record.flag = 5;
    CImageMemoryStream stream;
    ASSERT_TRUE(WriteKIMG(stream, record));

    // Writing left the position at the end of the record, so reading has to start over from the
    // beginning.
    stream.Seek(0, IImageStream::kSeekBegin);
    CKImgRecord back;
    ASSERT_TRUE(ReadKIMG(back, stream));
    EXPECT_EQ(back.reserved, 77u) << "kept as read";
    EXPECT_EQ(back.flag, 1u) << "any value other than 0 reads as 1";
    EXPECT_EQ(back.format, kRGB565);
    EXPECT_EQ(std::memcmp(back.pixels, "\x01\x02\x03\x04", 4), 0);

    // The image writer puts 255 and 0 there.
    std::vector<uint8_t> pixels(4, 9);
    const std::vector<uint8_t> file = Written(Lend(pixels, 1, 1));
    // The two fields sit at offsets 52 and 56, just before width at 60 and height at 64. Numbers
    // are stored lowest byte first, so 255 appears in the first byte of its field.
    EXPECT_EQ(file[52], 255);
    EXPECT_EQ(file[56], 0);

    // An image without pixels is a record of its own.
    CImageData empty = Lend(pixels, 0, 0);
    Decoded out;
    ASSERT_TRUE(DecodeBytes(Written(empty), out));
    EXPECT_EQ(out.image.width, 0);
}

TEST(KImg, HeadersThatDoNotHoldAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> pixels = Bytes(4 * 4 * 4, 3);
    const std::vector<uint8_t> good = Written(Lend(pixels, 4, 4));
    // Each case overwrites one 32-bit header field of a good file. Bits per pixel is at 16, the
    // channel widths start at 20 and the shifts at 36. A shift of 25 fails because 25 + 8 bits
    // reach past bit 32, and a height of 5 needs 80 pixel bytes where the file holds 64.
    const struct
    {
        const char* name;
        size_t offset;
        uint32_t value;
    } kCases[] = {
        {"magic", 0, 0x474D494C},
        {"version above 0x10000", 4, 0x10001},
        {"no 1 at offset 8", 8, 2},
        {"second version above 0x10000", 12, 0x20000},
        {"24 bits per pixel", 16, 24},
        {"no bits per pixel", 16, 0},
        {"a channel of 9 bits", 20, 9},
        {"a negative channel width", 28, -1u},
        {"a shift past the pixel", 48, 25},
        {"a negative shift", 36, 0x80000000u},
        {"a negative width", 60, -4u},
        {"a negative height", 64, 0xFFFFFFF0u},
        {"2^30 pixels", 60, 32768},
        {"more pixels than the file holds", 64, 5},
    };
    for (const auto& c : kCases)
    {
        std::vector<uint8_t> file = good;
        Put32(file, c.offset, c.value);
        // The width alone would give only 32768 x 4 pixels. With both sides at 32768 there are
        // 2^30 pixels, whose 2^32 bytes would wrap to 0 in 32-bit arithmetic.
        if (c.offset == 60 && c.value == 32768)
            Put32(file, 64, 32768);
        CImageMemoryStream stream(file.data(), int32_t(file.size()));
        CKImgRecord record;
        EXPECT_FALSE(ReadKIMG(record, stream)) << c.name;
        EXPECT_EQ(record.pixels, nullptr) << c.name;
        EXPECT_LE(stream.Tell(), 68) << c.name << ": no pixel data read";
    }
    CImageMemoryStream stream(good.data(), int32_t(good.size()));
    CKImgRecord record;
    // Confirms that the refusals above come from the patched field and not from the base file.
    EXPECT_TRUE(ReadKIMG(record, stream)) << "the unchanged file";
}

TEST(KImg, TruncatedFilesAndShortWritesFail)
{
    std::vector<uint8_t> pixels = Bytes(3 * 2 * 4, 5);
    const CImageData image = Lend(pixels, 3, 2);
    const std::vector<uint8_t> file = Written(image);
    // The file has 68 + 24 = 92 bytes: lengths up to 67 cut the header, and 68 to 91 leave it
    // whole but the pixels short.
    for (size_t length = 0; length < file.size(); ++length)
    {
        Decoded out;
        EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(file.begin(), file.begin() + long(length)), out))
            << "length " << length;
        EXPECT_TRUE(out.Empty());
    }
    // The stream fills up at once, inside the magic, inside the header, right after the header,
    // and one byte before the end.
    for (int32_t limit : {0, 3, 40, 68, int32_t(file.size()) - 1})
    {
        CShortStream stream(limit);
        EXPECT_FALSE(WriteKIMGImage(image, stream)) << "limit " << limit;
    }
    CImageData odd = image;
    odd.format.bitsPerPixel = 24;
    CImageMemoryStream stream;
    EXPECT_FALSE(WriteKIMGImage(odd, stream)) << "a format the reader would refuse";
    // The format must be checked before the first write, so a refused image leaves no partial
    // header behind.
    EXPECT_EQ(stream.GetSize(), 0);
}
