// TGA files: every image type, depth and colour-map entry size in all four row and column
// orders, plain and run-length encoded; runs across rows; colour maps longer than 256
// entries and maps that true-colour images do not use; truncated files, sizes the stream
// cannot hold, and the 32-bit writer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/image/TGAImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

struct Variant
{
    uint8_t imageType; // 1, 2 or 3 (run-length encoding added by the test)
    uint8_t bitsPerPixel;
    uint8_t mapEntryBits; // colour-mapped only
};

// A picture the variant can hold exactly: 5-bit channels for 16-bit values and entries,
// opaque unless the values carry alpha, grey for grey images. Neighbouring pixels repeat,
// so that encoded files hold run packets as well as raw ones.
std::vector<uint32_t> Picture(const Variant& v, int width, int height)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint32_t n = uint32_t((x + width * y) / 3);
            uint32_t r = (n * 53 + 20) & 0xFF, g = (n * 97 + 3) & 0xFF, b = (n * 31 + 200) & 0xFF, a = (n * 71) & 0xFF;
            const int depth = v.imageType == 1 ? v.mapEntryBits : v.bitsPerPixel;
            if (depth <= 16)
                r &= 0xF8, g &= 0xF8, b &= 0xF8;
            if (depth != 32)
                a = 255;
            if (v.imageType == 3)
                g = b = r;
            pixels.push_back(Pack(r, g, b, a));
        }
    }
    return pixels;
}

void PutColour(std::vector<uint8_t>& out, uint32_t p, int bits)
{
    const uint8_t r = uint8_t(p), g = uint8_t(p >> 8), b = uint8_t(p >> 16), a = uint8_t(p >> 24);
    if (bits <= 16)
    {
        // 1-5-5-5 with the top bit set: it is not alpha.
        const uint32_t word = 0x8000u | uint32_t(r >> 3) << 10 | uint32_t(g >> 3) << 5 | uint32_t(b >> 3);
        out.insert(out.end(), {uint8_t(word), uint8_t(word >> 8)});
        return;
    }
    out.insert(out.end(), {b, g, r});
    if (bits == 32)
        out.push_back(a);
}

// The file of the picture in the variant, with the descriptor's row and column order.
ImageGen::TgaSpec FileOf(const Variant& v, const std::vector<uint32_t>& picture, int width, int height,
                         uint8_t descriptor, bool rle)
{
    ImageGen::TgaSpec spec;
    spec.width = uint16_t(width);
    spec.height = uint16_t(height);
    spec.imageType = uint8_t(v.imageType | (rle ? 8 : 0));
    spec.bitsPerPixel = v.bitsPerPixel;
    spec.descriptor = descriptor;
    spec.id = "picture";
    std::map<uint32_t, uint8_t> indices;
    if (v.imageType == 1)
    {
        spec.mapType = 1;
        spec.mapEntryBits = v.mapEntryBits;
        for (uint32_t p : picture)
        {
            if (indices.emplace(p, uint8_t(indices.size())).second)
                PutColour(spec.colourMap, p, v.mapEntryBits);
        }
        spec.mapLength = uint16_t(indices.size());
    }
    const bool bottomUp = !(descriptor & 0x20), rightToLeft = (descriptor & 0x10) != 0;
    for (int fileRow = 0; fileRow < height; ++fileRow)
    {
        for (int fileColumn = 0; fileColumn < width; ++fileColumn)
        {
            const int y = bottomUp ? height - 1 - fileRow : fileRow;
            const int x = rightToLeft ? width - 1 - fileColumn : fileColumn;
            const uint32_t p = picture[size_t(y) * size_t(width) + size_t(x)];
            if (v.imageType == 1)
                spec.values.push_back(indices[p]);
            else if (v.imageType == 3)
                spec.values.push_back(uint8_t(p));
            else
                PutColour(spec.values, p, v.bitsPerPixel);
        }
    }
    return spec;
}

std::vector<uint32_t> PixelsOf(const Decoded& out)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < out.image.height; ++y)
        for (int32_t x = 0; x < out.image.width; ++x)
            pixels.push_back(out.Pixel(x, y));
    return pixels;
}

std::vector<uint8_t> ReadResult(const std::vector<uint8_t>& file, Decoded& out)
{
    CImageMemoryStream stream(file.data(), int32_t(file.size()));
    EXPECT_EQ(DetectImageFormat(stream), IMAGE_FORMAT_TGA);
    EXPECT_TRUE(ReadTGA(out.image, stream));
    return out.Bytes();
}

} // namespace

TEST(TGAReader, EveryTypeDepthAndOrder)
{
    const Variant kVariants[] = {{1, 8, 15}, {1, 8, 16}, {1, 8, 24}, {1, 8, 32}, {2, 16, 0},
                                 {2, 24, 0}, {2, 32, 0}, {3, 8, 0}};
    const int width = 7, height = 4;
    for (const Variant& v : kVariants)
    {
        const std::vector<uint32_t> picture = Picture(v, width, height);
        for (uint8_t descriptor : {0x00, 0x20, 0x10, 0x30})
        {
            for (bool rle : {false, true})
            {
                SCOPED_TRACE("type " + std::to_string(v.imageType) + ", " + std::to_string(v.bitsPerPixel) +
                             " bits, entries of " + std::to_string(v.mapEntryBits) + ", descriptor " +
                             std::to_string(descriptor) + (rle ? ", run-length encoded" : ""));
                const std::vector<uint8_t> file = ImageGen::TgaFile(FileOf(v, picture, width, height, descriptor, rle));
                Decoded out;
                ASSERT_TRUE(DecodeBytes(file, out));
                ASSERT_EQ(out.image.width, width);
                ASSERT_EQ(out.image.height, height);
                EXPECT_EQ(out.image.format, DefaultPixelFormat);
                EXPECT_EQ(PixelsOf(out), picture);
            }
        }
    }
}

TEST(TGAReader, PacketsAndSixteenBitValues)
{
    // 3 x 2, 32 bits, bottom-up: a raw packet of one value, then a run of four that crosses
    // from the bottom row into the top row, then a raw packet of one.
    std::vector<uint8_t> file = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x20};
    file.insert(file.end(), {0x00, 1, 2, 3, 4, 0x83, 10, 20, 30, 40, 0x00, 5, 6, 7, 8});
    Decoded out;
    ReadResult(file, out);
    EXPECT_EQ(PixelsOf(out), (std::vector<uint32_t>{Pack(3, 2, 1, 4), Pack(30, 20, 10, 40), Pack(30, 20, 10, 40),
                                                    Pack(30, 20, 10, 40), Pack(30, 20, 10, 40), Pack(7, 6, 5, 8)}));

    // 0x7FFF: 248 in every channel, opaque.
    std::vector<uint8_t> word = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 0, 0xFF, 0x7F};
    Decoded white;
    ReadResult(word, white);
    EXPECT_EQ(white.Pixel(0, 0), Pack(248, 248, 248, 255));
}

TEST(TGAReader, ColourMapsLongerThan256EntriesAndUnusedMaps)
{
    // 300 entries of 24 bits: the first 256 are looked up, the rest skipped over, and the
    // pixels after the map are read from their own place.
    ImageGen::TgaSpec mapped;
    mapped.width = 4;
    mapped.height = 1;
    mapped.imageType = 1;
    mapped.bitsPerPixel = 8;
    mapped.descriptor = 0x20;
    mapped.mapType = 1;
    mapped.mapLength = 300;
    mapped.mapEntryBits = 24;
    for (int i = 0; i < 300; ++i)
        mapped.colourMap.insert(mapped.colourMap.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
    mapped.values = {0, 7, 200, 255};
    Decoded out;
    ASSERT_TRUE(DecodeBytes(ImageGen::TgaFile(mapped), out));
    EXPECT_EQ(PixelsOf(out), (std::vector<uint32_t>{Pack(255, 0, 0, 255), Pack(248, 21, 7, 255),
                                                    Pack(55, uint8_t(600), 200, 255), Pack(0, uint8_t(765), 255, 255)}));

    // A true-colour image with a colour map it does not use.
    ImageGen::TgaSpec direct;
    direct.width = 2;
    direct.height = 1;
    direct.imageType = 2;
    direct.bitsPerPixel = 24;
    direct.descriptor = 0x20;
    direct.mapType = 1;
    direct.mapLength = 3;
    direct.mapEntryBits = 32;
    direct.colourMap.assign(12, 0xEE);
    direct.values = {1, 2, 3, 4, 5, 6};
    Decoded plain;
    ASSERT_TRUE(DecodeBytes(ImageGen::TgaFile(direct), plain));
    EXPECT_EQ(PixelsOf(plain), (std::vector<uint32_t>{Pack(3, 2, 1, 255), Pack(6, 5, 4, 255)}));

    // Entries of a size the reader does not know.
    direct = mapped;
    direct.mapEntryBits = 8;
    direct.colourMap.resize(300);
    Decoded refused;
    EXPECT_FALSE(DecodeBytes(ImageGen::TgaFile(direct), refused));
    EXPECT_TRUE(refused.Empty());
}

TEST(TGAReader, HeadersThatAreNotTGA)
{
    std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 32, 0, 1, 2, 3, 4};
    CImageMemoryStream zeroWidth(header.data(), int32_t(header.size()));
    EXPECT_EQ(DetectImageFormat(zeroWidth), IMAGE_FORMAT_NONE);
    EXPECT_EQ(zeroWidth.Tell(), 0);
    header[12] = 1;
    header[16] = 12;
    CImageMemoryStream oddDepth(header.data(), int32_t(header.size()));
    EXPECT_FALSE(ProbeTGA(oddDepth));
    EXPECT_EQ(oddDepth.Tell(), 0);

    // The reader reads only what a probe of the same stream accepted.
    header[16] = 32;
    CImageMemoryStream unprobed(header.data(), int32_t(header.size()));
    Decoded out;
    EXPECT_FALSE(ReadTGA(out.image, unprobed));
    EXPECT_TRUE(out.Empty());
}

TEST(TGAReader, TruncatedFilesAndSizesTheStreamCannotHold)
{
    const Variant v = {2, 32, 0};
    const std::vector<uint32_t> picture = Picture(v, 6, 3);
    for (bool rle : {false, true})
    {
        const std::vector<uint8_t> file = ImageGen::TgaFile(FileOf(v, picture, 6, 3, 0, rle));
        for (size_t length = 18; length < file.size(); ++length)
        {
            Decoded out;
            EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(file.begin(), file.begin() + long(length)), out))
                << "length " << length << (rle ? ", run-length encoded" : "");
            EXPECT_TRUE(out.Empty());
        }
    }
    // 65535 x 65535 pixels said by the header, plain or encoded, with a few bytes behind it:
    // refused from the header, before any pixel is read.
    for (uint8_t type : {2, 10})
    {
        std::vector<uint8_t> file = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0};
        file.resize(200, 0x81);
        CImageMemoryStream stream(file.data(), int32_t(file.size()));
        ASSERT_EQ(DetectImageFormat(stream), IMAGE_FORMAT_TGA);
        Decoded out;
        EXPECT_FALSE(ReadTGA(out.image, stream)) << "type " << int(type);
        EXPECT_EQ(stream.Tell(), 18) << "type " << int(type);
        EXPECT_TRUE(out.Empty());
    }
}

TEST(TGAWriter, WritesBottomUp32BitFiles)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> file =
        Encoded([&](int32_t& s, uint8_t*& d) { return EncodeTGAToMemory(Lend(pixels, 1, 2), s, d); });
    const std::vector<uint8_t> expected = {0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 1, 0, 2, 0, 32, 0,
                                           7, 6, 5, 8, 3, 2, 1, 4};
    EXPECT_EQ(file, expected) << "header, then the bottom row first as B, G, R, A";

    std::vector<uint8_t> picture = ImageGen::TestPicture(9, 5);
    Decoded back;
    ASSERT_TRUE(DecodeBytes(Encoded([&](int32_t& s, uint8_t*& d) { return EncodeTGAToMemory(Lend(picture, 9, 5), s, d); }),
                            back));
    EXPECT_EQ(back.Bytes(), picture);
}

TEST(TGAWriter, ShortWritesAndBadDescriptionsFail)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(3, 3);
    const CImageData image = Lend(picture, 3, 3);
    for (int32_t limit : {0, 17, 18, 18 + 12, 18 + 35})
    {
        CShortStream stream(limit);
        EXPECT_FALSE(WriteTGA(stream, image)) << "limit " << limit;
    }
    CShortStream enough(18 + 36);
    EXPECT_TRUE(WriteTGA(enough, image));

    CImageData wide = image;
    wide.width = 70000;
    CImageMemoryStream stream;
    EXPECT_FALSE(WriteTGA(stream, wide));
    CImageData empty = image;
    empty.height = 0;
    EXPECT_FALSE(WriteTGA(stream, empty));
    EXPECT_EQ(stream.GetSize(), 0);
}
