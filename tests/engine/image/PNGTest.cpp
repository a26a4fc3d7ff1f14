// The PNG reader and writer: every colour type and depth written through libpng directly,
// interlaced twins, transparency, the alpha-only mode (and what a failed alpha read keeps),
// damaged and truncated files, sizes beyond the limit, and writers whose stream runs full.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image/PNGImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

int Channels(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// Sample c of pixel (x, y) of the described image's packed rows, at its depth.
uint32_t Sample(const ImageGen::PngDesc& desc, uint32_t x, uint32_t y, int c)
{
    const uint8_t* row = desc.rows.data() + size_t(y) * ImageGen::PngRowBytes(desc);
    const size_t index = size_t(x) * size_t(Channels(desc.colorType)) + size_t(c);
    if (desc.bitDepth == 16)
        return uint32_t(row[index * 2]) << 8 | row[index * 2 + 1];
    if (desc.bitDepth == 8)
        return row[index];
    const size_t bit = index * size_t(desc.bitDepth);
    return (row[bit / 8] >> (8 - desc.bitDepth - bit % 8)) & ((1u << desc.bitDepth) - 1);
}

// A sample as 8 bits: small grey depths widened, 16 bits cut to the high byte.
uint32_t To8(uint32_t value, int depth)
{
    switch (depth)
    {
    case 1: return value * 255;
    case 2: return value * 85;
    case 4: return value * 17;
    case 16: return value >> 8;
    default: return value;
    }
}

// The pixel the reader must give for (x, y) of the described image.
uint32_t Expected(const ImageGen::PngDesc& desc, uint32_t x, uint32_t y)
{
    const int d = desc.bitDepth;
    switch (desc.colorType)
    {
    case 0:
    {
        const uint32_t v = Sample(desc, x, y, 0);
        const uint32_t alpha = desc.transparentGrey >= 0 && v == uint32_t(desc.transparentGrey) ? 0 : 255;
        return Pack(To8(v, d), To8(v, d), To8(v, d), alpha);
    }
    case 2: return Pack(To8(Sample(desc, x, y, 0), d), To8(Sample(desc, x, y, 1), d), To8(Sample(desc, x, y, 2), d), 255);
    case 3:
    {
        const uint32_t i = Sample(desc, x, y, 0);
        const uint32_t alpha = i < desc.paletteAlpha.size() ? desc.paletteAlpha[i] : 255;
        return Pack(desc.palette[i * 3], desc.palette[i * 3 + 1], desc.palette[i * 3 + 2], alpha);
    }
    case 4:
    {
        const uint32_t v = To8(Sample(desc, x, y, 0), d);
        return Pack(v, v, v, To8(Sample(desc, x, y, 1), d));
    }
    default:
        return Pack(To8(Sample(desc, x, y, 0), d), To8(Sample(desc, x, y, 1), d), To8(Sample(desc, x, y, 2), d),
                    To8(Sample(desc, x, y, 3), d));
    }
}

ImageGen::PngDesc Desc(int colorType, int depth, uint32_t width = 7, uint32_t height = 5, uint32_t seed = 3)
{
    ImageGen::PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colorType = colorType;
    desc.bitDepth = depth;
    const size_t bytes = ImageGen::PngRowBytes(desc) * height;
    uint32_t state = seed;
    for (size_t i = 0; i < bytes; ++i)
    {
        state = state * 1103515245u + 12345u;
        desc.rows.push_back(uint8_t(state >> 16));
    }
    if (colorType == 3)
    {
        // Every index the depth allows has an entry.
        for (int i = 0; i < (1 << depth); ++i)
        {
            desc.palette.push_back(uint8_t(i * 37));
            desc.palette.push_back(uint8_t(255 - i));
            desc.palette.push_back(uint8_t(i * 11 + 5));
        }
    }
    return desc;
}

std::string Describe(const ImageGen::PngDesc& desc)
{
    return "colour type " + std::to_string(desc.colorType) + ", depth " + std::to_string(desc.bitDepth) +
           (desc.interlaced ? ", interlaced" : "") + (desc.paletteAlpha.empty() ? "" : ", palette tRNS") +
           (desc.transparentGrey >= 0 ? ", grey tRNS" : "");
}

void ExpectDecodesAsDescribed(const ImageGen::PngDesc& desc)
{
    SCOPED_TRACE(Describe(desc));
    const std::vector<uint8_t> file = ImageGen::PngFile(desc);
    ASSERT_FALSE(file.empty());
    Decoded out;
    ASSERT_TRUE(DecodeBytes(file, out));
    ASSERT_EQ(out.image.width, int32_t(desc.width));
    ASSERT_EQ(out.image.height, int32_t(desc.height));
    EXPECT_EQ(out.image.format, DefaultPixelFormat);
    for (uint32_t y = 0; y < desc.height; ++y)
        for (uint32_t x = 0; x < desc.width; ++x)
            ASSERT_EQ(out.Pixel(int32_t(x), int32_t(y)), Expected(desc, x, y)) << "pixel " << x << ", " << y;
}

// The file with its header's width and height replaced (and the chunk's check sum mended).
std::vector<uint8_t> WithSize(std::vector<uint8_t> file, uint32_t width, uint32_t height)
{
    for (int i = 0; i < 4; ++i)
    {
        file[16 + i] = uint8_t(width >> (24 - 8 * i));
        file[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    const uint32_t crc = uint32_t(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

} // namespace

TEST(PNGReader, EveryColourTypeAndDepth)
{
    const struct
    {
        int colorType;
        int depths[5];
    } kTypes[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& type : kTypes)
    {
        for (int depth : type.depths)
        {
            if (depth == 0)
                break;
            ImageGen::PngDesc desc = Desc(type.colorType, depth);
            ExpectDecodesAsDescribed(desc);
            desc.interlaced = true;
            ExpectDecodesAsDescribed(desc);
        }
    }
}

TEST(PNGReader, TransparencyChunks)
{
    // Palette entries with their own alpha; entries beyond the chunk stay opaque.
    ImageGen::PngDesc palette = Desc(3, 4, 9, 4);
    palette.paletteAlpha = {0, 64, 128, 200};
    ExpectDecodesAsDescribed(palette);

    // A grey value that stands for transparency, at 8 and 16 bits.
    ImageGen::PngDesc grey = Desc(0, 8, 6, 2);
    grey.transparentGrey = grey.rows[3];
    ExpectDecodesAsDescribed(grey);
    ImageGen::PngDesc deep = Desc(0, 16, 6, 2);
    deep.transparentGrey = int32_t(Sample(deep, 1, 1, 0));
    ExpectDecodesAsDescribed(deep);
}

TEST(PNGReader, OneBitGreyAndTheHighByteOfSixteen)
{
    ImageGen::PngDesc bits;
    bits.width = 8;
    bits.height = 1;
    bits.colorType = 0;
    bits.bitDepth = 1;
    bits.rows = {0xA0};
    Decoded out;
    ASSERT_TRUE(DecodeBytes(ImageGen::PngFile(bits), out));
    EXPECT_EQ(out.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(out.Pixel(1, 0), 0xFF000000u);

    // 0x12FF must become 0x12, not the rounded 0x13.
    ImageGen::PngDesc deep;
    deep.width = 1;
    deep.height = 1;
    deep.colorType = 6;
    deep.bitDepth = 16;
    deep.rows = {0x12, 0xFF, 0x80, 0x80, 0x00, 0xFF, 0xFE, 0xFF};
    Decoded wide;
    ASSERT_TRUE(DecodeBytes(ImageGen::PngFile(deep), wide));
    EXPECT_EQ(wide.Pixel(0, 0), Pack(0x12, 0x80, 0x00, 0xFE));
}

TEST(PNGWriter, RoundTripsColourGreyAndAlpha)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(11, 6);
    const CImageData image = Lend(picture, 11, 6);

    Decoded rgba;
    ASSERT_TRUE(DecodeBytes(Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(image, true, -1, s, d); }),
                            rgba));
    EXPECT_EQ(rgba.Bytes(), picture);

    Decoded rgb;
    ASSERT_TRUE(DecodeBytes(Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(image, false, -1, s, d); }),
                            rgb));
    for (size_t i = 0; i < picture.size(); ++i)
        ASSERT_EQ(rgb.Bytes()[i], i % 4 == 3 ? 255 : picture[i]) << "byte " << i;

    for (int32_t channel = 0; channel < 4; ++channel)
    {
        Decoded grey;
        ASSERT_TRUE(DecodeBytes(
            Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(image, false, channel, s, d); }), grey));
        for (size_t p = 0; p < picture.size() / 4; ++p)
            ASSERT_EQ(grey.image.pixels[p * 4 + 1], picture[p * 4 + size_t(channel)]) << "channel " << channel;
    }
}

TEST(PNGReader, AlphaOnlyFillsTheAlphaOfColourPixels)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(9, 4);
    const std::vector<uint8_t> alphaFile =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 9, 4), false, 3, s, d); });

    std::vector<uint8_t> colour = picture;
    for (size_t i = 3; i < colour.size(); i += 4)
        colour[i] = 0;
    Decoded out;
    out.Set(colour, 9, 4);
    ASSERT_TRUE(DecodeBytes(alphaFile, out, true));
    EXPECT_EQ(out.Bytes(), picture) << "colour kept, alpha restored";
}

TEST(PNGReader, AFailedAlphaReadKeepsTheColour)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(9, 4);
    const std::vector<uint8_t> alphaFile =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 9, 4), false, 3, s, d); });
    const std::vector<uint8_t> rgbFile =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 9, 4), false, -1, s, d); });
    const std::vector<uint8_t> colour(9 * 4 * 4, 0x5A);

    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
        int32_t width;
        int32_t height;
    } kCases[] = {
        {"another size", alphaFile, 8, 4},
        {"a colour PNG", rgbFile, 9, 4},
        {"a truncated file", std::vector<uint8_t>(alphaFile.begin(), alphaFile.end() - 20), 9, 4},
    };
    for (const auto& c : kCases)
    {
        Decoded out;
        std::vector<uint8_t> start(colour.begin(), colour.begin() + size_t(c.width) * size_t(c.height) * 4);
        out.Set(start, c.width, c.height);
        EXPECT_FALSE(DecodeBytes(c.file, out, true)) << c.name;
        EXPECT_EQ(out.image.width, c.width) << c.name;
        ASSERT_NE(out.image.pixels, nullptr) << c.name;
        EXPECT_EQ(out.Bytes(), start) << c.name;
    }
}

TEST(PNGReader, DamagedAndTruncatedFilesFailCleanly)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(6, 5);
    const std::vector<uint8_t> file =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 6, 5), true, -1, s, d); });
    ASSERT_FALSE(file.empty());
    for (size_t length = 8; length < file.size(); ++length)
    {
        Decoded out;
        CImageMemoryStream stream(file.data(), int32_t(length));
        EXPECT_FALSE(ReadPNG(out.image, stream, false)) << "length " << length;
        EXPECT_TRUE(out.Empty()) << "length " << length;
    }
    // Every byte after the signature damaged in turn: the check sums and the inflater catch
    // it, or the image comes out whole.
    for (size_t at = 8; at < file.size(); ++at)
    {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x5A;
        Decoded out;
        if (DecodeBytes(damaged, out))
            EXPECT_EQ(out.image.width * out.image.height, 30) << "byte " << at;
        else
            EXPECT_TRUE(out.Empty()) << "byte " << at;
    }
}

TEST(PNGReader, SizesBeyondTheLimitOrTheStreamAreRefused)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(4, 4);
    const std::vector<uint8_t> file =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 4, 4), true, -1, s, d); });
    // 2^30 pixels and more are beyond the bitmap limit; 20000 x 20000 RGBA pixels cannot come
    // out of a file of a few hundred bytes. Both are refused from the header, before the
    // image data is read (signature, header chunk and the next chunk's length and type).
    for (const auto& size : {std::pair<uint32_t, uint32_t>{32768, 32768}, {20000, 20000}, {1000000, 1}})
    {
        const std::vector<uint8_t> bytes = WithSize(file, size.first, size.second);
        CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        Decoded out;
        EXPECT_FALSE(ReadPNG(out.image, stream, false)) << size.first << " x " << size.second;
        EXPECT_LE(stream.Tell(), 8 + 25 + 8) << size.first << " x " << size.second;
        EXPECT_TRUE(out.Empty());
    }
}

// A chunk's declared length is no promise of its data: one declaring half a gigabyte in a file
// of a few hundred bytes is refused without taking that memory (the read runs in a child
// process of its own, whose peak memory is read back), while a real chunk of some size in front
// of the image still reads.
TEST(PNGReaderDeathTest, DeclaredChunkLengthsBeyondTheStreamTakeNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> picture = ImageGen::TestPicture(5, 3);
    const std::vector<uint8_t> file =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodePNGToMemory(Lend(picture, 5, 3), true, -1, s, d); });
    ASSERT_GT(file.size(), 33u);
    // After the signature and the header chunk (8 + 25 bytes).
    const auto withChunk = [&](const char* type, uint32_t declared, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> chunk = {uint8_t(declared >> 24), uint8_t(declared >> 16), uint8_t(declared >> 8),
                                      uint8_t(declared)};
        chunk.insert(chunk.end(), type, type + 4);
        chunk.insert(chunk.end(), data.begin(), data.end());
        const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, uInt(chunk.size() - 4));
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back(uint8_t(crc >> shift));
        std::vector<uint8_t> bytes(file.begin(), file.begin() + 33);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        bytes.insert(bytes.end(), file.begin() + 33, file.end());
        return bytes;
    };

    const std::vector<uint8_t> huge = withChunk("sPLT", 0x20000000u, std::vector<uint8_t>(16, 0x41));
    EXPECT_EXIT(
        {
            Decoded out;
            const bool read = DecodeBytes(huge, out);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            // Peak resident memory in KiB: the child's own start is far below 256 MB.
            std::exit(!read && out.Empty() && usage.ru_maxrss < 256 * 1024 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    std::vector<uint8_t> text(64 * 1024, 'a');
    const char keyword[] = "Comment";
    std::copy(keyword, keyword + sizeof(keyword), text.begin());
    const std::vector<uint8_t> withText = withChunk("tEXt", uint32_t(text.size()), text);
    Decoded out;
    ASSERT_TRUE(DecodeBytes(withText, out));
    EXPECT_EQ(out.image.width, 5);
    EXPECT_EQ(out.image.height, 3);
}

TEST(PNGWriter, ShortWritesAndBadDescriptionsFail)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(16, 16);
    const CImageData image = Lend(picture, 16, 16);
    CImageMemoryStream whole;
    ASSERT_TRUE(WritePNG(image, whole, true, -1));
    for (int32_t limit : {0, 8, 40, whole.GetSize() - 1})
    {
        CShortStream stream(limit);
        EXPECT_FALSE(WritePNG(image, stream, true, -1)) << "limit " << limit;
    }
    CShortStream enough(whole.GetSize());
    EXPECT_TRUE(WritePNG(image, enough, true, -1));

    CImageData bad = image;
    CImageMemoryStream stream;
    EXPECT_FALSE(WritePNG(image, stream, false, 4));
    bad.format = PixelFormatRGBA4444;
    EXPECT_FALSE(WritePNG(bad, stream, true, -1));
    bad = image;
    bad.pixels = nullptr;
    EXPECT_FALSE(WritePNG(bad, stream, true, -1));
    EXPECT_EQ(stream.GetSize(), 0);
}
