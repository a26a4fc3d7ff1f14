// DDS files and DXT blocks: the block decoder's colour and alpha rules, partial edge blocks,
// the keep-compressed mode (whole blocks) and the decode mode (stored sizes checked, unknown
// FourCCs refused, uncompressed mask formats), the writer through squish, truncated files and
// full streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/DDSImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// The parts are joined without masking, so r5 and b5 must stay within 0 to 31 and g6 within 0 to
// 63; a larger value would spill into the neighbouring channel. Rgb565(31, 0, 0) gives 0xF800 and
// Rgb565(0, 0, 31) gives 0x001F.
uint16_t Rgb565(uint32_t r5, uint32_t g6, uint32_t b5) { return uint16_t(r5 << 11 | g6 << 5 | b5); }

// An 8-byte colour part: the two endpoints and one two-bit index for each of the 16 pixels.
std::vector<uint8_t> ColourPart(uint16_t c0, uint16_t c1, const int (&indices)[16])
{
    // Pixel i takes bits 2i and 2i + 1, so each row of four pixels fills one byte with its
    // leftmost pixel lowest. A row of 0, 1, 2, 3 becomes 0 + 4 + 32 + 192 = 0xE4.
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint32_t(indices[i]) << (2 * i);
    // Endpoints and index bits are both stored low byte first, and the decoder picks the DXT1 mode
    // by comparing the endpoints, so swapping them changes the meaning of indices 2 and 3.
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8),
            uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
}

// Equal endpoints select the c0 <= c1 mode in DXT1, but index 0 means the first endpoint in either
// mode, so the block decodes to one opaque colour.
std::vector<uint8_t> FlatColour(uint16_t colour)
{
    const int zeros[16] = {};
    return ColourPart(colour, colour, zeros);
}

// The 16 pixels of one decoded block.
std::vector<uint32_t> DecodeOneBlock(const std::vector<uint8_t>& block, int32_t variant)
{
    // The fill value marks pixels the decoder did not touch; the unknown-variant check relies on
    // finding it unchanged.
    std::vector<uint32_t> pixels(16, 0xDEADBEEF);
    CImageData image;
    image.Init();
    image.width = image.height = 4;
    image.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    // The pixel memory belongs to the vector, which is returned after the decode; the image only
    // points into it.
    image.borrowed = 1;
    DecodeDXT(image, block.data(), variant);
    return pixels;
}

// A zero alpha mask also leaves out the alpha-pixels flag (0x1), so the header declares colour
// only. Masks apply to the pixel read as a little-endian number: with a red mask of 0xFF0000 the
// third byte of a pixel is red.
ImageGen::DdsSpec Uncompressed(uint32_t width, uint32_t height, uint32_t bits, uint32_t r, uint32_t g, uint32_t b,
                               uint32_t a, std::vector<uint8_t> data)
{
    ImageGen::DdsSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixelFlags = a ? 0x41 : 0x40;
    spec.bitsPerPixel = bits;
    spec.masks[0] = r, spec.masks[1] = g, spec.masks[2] = b, spec.masks[3] = a;
    spec.data = std::move(data);
    return spec;
}

// Describes a compressed file whose stored size is the byte count of all its blocks. The flags
// include the linear-size bit (0x80000); tests that want a row pitch or no size replace both
// fields afterwards.
ImageGen::DdsSpec Blocks(uint32_t width, uint32_t height, const char* fourCC, std::vector<uint8_t> data)
{
    ImageGen::DdsSpec spec;
    spec.width = width;
    spec.height = height;
    spec.flags = 0xA1007;
    // The size has to be taken before data is moved into the spec below, since the vector cannot
    // be relied on to hold its bytes after that.
    spec.pitchOrLinearSize = uint32_t(data.size());
    spec.pixelFlags = 0x4;
    spec.fourCC = fourCC;
    spec.data = std::move(data);
    return spec;
}

std::vector<uint8_t> EncodeDDS(const CImageData& image, int32_t variant)
{
    // A failed encode comes back as an empty vector, so callers can check the result by its size.
    return Encoded([&](int32_t& s, uint8_t*& d) { return EncodeDDSToMemory(image, variant, s, d); });
}

// Blocks of one colour each, exactly representable in 5-6-5, alpha from 136 up.
std::vector<uint8_t> FlatBlockPicture(int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Blocks are numbered with a fixed stride of 8 per block row, so numbers stay distinct
            // for pictures up to 32 pixels wide. In a 16 x 8 picture, pixel (13, 5) lies in block
            // 1 x 8 + 3 = 11.
            const int block = (y / 4) * 8 + x / 4;
            // The shifts leave the low bits of each channel zero, matching a decoder that does not
            // replicate bits. Block 11 gets red 23 << 3 = 184, green 35 << 2 = 140, blue 20 << 3 =
            // 160 and alpha 136 + 187 % 120 = 203.
            pixels.insert(pixels.end(), {uint8_t((block * 5 % 32) << 3), uint8_t((block * 9 % 64) << 2),
                                         uint8_t((31 - block % 32) << 3), uint8_t(136 + block * 17 % 120)});
        }
    return pixels;
}

} // namespace

TEST(DXTBlocks, ColourModesOfDXT1)
{
    // c0 > c1: four opaque colours, the middle two rounded thirds.
    const int ramp[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    // Red is 0xF800 and blue 0x001F, so c0 > c1 holds. Index 2 is two parts c0 to one part c1: 2 x
    // 248 / 3 = 165.3 gives 165 for red and 248 / 3 = 82.7 gives 83 for blue.
    std::vector<uint32_t> four = DecodeOneBlock(ColourPart(Rgb565(31, 0, 0), Rgb565(0, 0, 31), ramp), 0);
    EXPECT_EQ(four[0], Pack(248, 0, 0, 255)) << "endpoints without bit replication";
    EXPECT_EQ(four[1], Pack(0, 0, 248, 255));
    EXPECT_EQ(four[2], Pack(165, 0, 83, 255));
    EXPECT_EQ(four[3], Pack(83, 0, 165, 255));

    // c0 <= c1: the third colour is the average, the fourth transparent.
    std::vector<uint32_t> three = DecodeOneBlock(ColourPart(Rgb565(0, 0, 31), Rgb565(31, 0, 0), ramp), 0);
    // Halfway between the endpoints: (0 + 248) / 2 = 124 in both red and blue.
    EXPECT_EQ(three[2], Pack(124, 0, 124, 255));
    EXPECT_EQ(three[3] >> 24, 0u) << "index 3 is transparent";
    // The colour bytes of a transparent pixel are fixed too: they hold the blend of one part c0
    // (blue) and two parts c1 (red), as index 3 does in the four-colour mode, and only alpha drops
    // to 0.
    EXPECT_EQ(three[3], Pack(165, 0, 83, 0));
}

TEST(DXTBlocks, AlphaOfDXT3AndDXT5)
{
    // DXT3: sixteen nibbles, low nibble first, times 17.
    std::vector<uint8_t> explicitAlpha = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    // White comes back as 248, 252, 248 because the 5- and 6-bit values are shifted up without
    // filling the low bits.
    const std::vector<uint8_t> white = FlatColour(0xFFFF);
    explicitAlpha.insert(explicitAlpha.end(), white.begin(), white.end());
    const std::vector<uint32_t> dxt3 = DecodeOneBlock(explicitAlpha, 2);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dxt3[size_t(i)], Pack(248, 252, 248, uint32_t(i * 17))) << "pixel " << i;

    // DXT5 with a0 = 255 > a1 = 0: eight levels; pixel i takes index i % 8.
    std::vector<uint8_t> interpolated = {255, 0};
    // Sixteen three-bit indices make 48 bits, with shifts up to 45, hence the 64-bit type. An
    // index can straddle two bytes, as pixel 2 does with bits 6 to 8, so the bits are gathered
    // first and then cut into six bytes, lowest first.
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
        bits |= uint64_t(i % 8) << (3 * i);
    for (int i = 0; i < 6; ++i)
        interpolated.push_back(uint8_t(bits >> (8 * i)));
    interpolated.insert(interpolated.end(), white.begin(), white.end());
    // Indices 0 and 1 are the endpoints themselves; index k from 2 up is ((8 - k) x a0 + (k - 1) x
    // a1) / 7, rounded. Index 2 gives 6 x 255 / 7 = 218.6, so 219.
    const uint32_t levels[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    const std::vector<uint32_t> dxt5 = DecodeOneBlock(interpolated, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dxt5[size_t(i)] >> 24, levels[i % 8]) << "pixel " << i;

    // a0 <= a1: six levels, then 0 and 255.
    interpolated[0] = 10;
    interpolated[1] = 60;
    // Only the two endpoint bytes were replaced, so the same index bits now select from fifths:
    // index 2 is (4 x 10 + 60) / 5 = 20. Eight pixels are enough to see every index once.
    const uint32_t fewer[8] = {10, 60, 20, 30, 40, 50, 0, 255};
    const std::vector<uint32_t> six = DecodeOneBlock(interpolated, 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(six[size_t(i)] >> 24, fewer[i]) << "index " << i;
}

TEST(DXTBlocks, PremultipliedVariantsAndUnknownOnes)
{
    // DXT2: alpha 8 x 17 = 136 and a colour of 136 in every channel decode to 255.
    std::vector<uint8_t> block(8, 0x88);
    // 17 << 3 and 34 << 2 are both 136, so the three channels decode to the same value despite
    // their different widths.
    const std::vector<uint8_t> grey = FlatColour(Rgb565(17, 34, 17));
    block.insert(block.end(), grey.begin(), grey.end());
    // The premultiplied variant divides alpha back out: 136 x 255 / 136 = 255.
    EXPECT_EQ(DecodeOneBlock(block, 1)[0], Pack(255, 255, 255, 136));
    EXPECT_EQ(DecodeOneBlock(block, 2)[0], Pack(136, 136, 136, 136)) << "DXT3 is not premultiplied";

    // DXT4 with alpha 0 keeps the colour bytes.
    std::vector<uint8_t> clear = {0, 0, 0, 0, 0, 0, 0, 0};
    clear.insert(clear.end(), grey.begin(), grey.end());
    // There is nothing to divide by when alpha is 0, so the stored colour has to come through
    // unchanged.
    EXPECT_EQ(DecodeOneBlock(clear, 3)[5], Pack(136, 136, 136, 0));

    EXPECT_EQ(DecodeOneBlock(block, 5)[0], 0xDEADBEEFu) << "an unknown variant writes nothing";
}

TEST(DXTBlocks, EdgeBlocksWriteOnlyVisiblePixels)
{
    // 6 x 6 from four flat blocks; the buffer holds exactly 36 pixels.
    std::vector<uint8_t> blocks;
    const uint16_t colours[4] = {Rgb565(31, 0, 0), Rgb565(0, 63, 0), Rgb565(0, 0, 31), Rgb565(31, 63, 31)};
    for (uint16_t c : colours)
    {
        const std::vector<uint8_t> part = FlatColour(c);
        blocks.insert(blocks.end(), part.begin(), part.end());
    }
    // Sizes round up to whole blocks: 6 x 6 needs 2 x 2 blocks of 8 bytes, 32 in all.
    ASSERT_EQ(int64_t(blocks.size()), GetDXTDataSize(6, 6, 0));
    std::vector<uint32_t> pixels(36);
    CImageData image;
    image.Init();
    image.width = image.height = 6;
    image.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    image.borrowed = 1;
    DecodeDXT(image, blocks.data(), 0);
    // The four samples fall in four different blocks: (0, 0), (5, 0), (0, 4) and (5, 5). A wrong
    // block order or row stride would show up as a wrong colour.
    EXPECT_EQ(pixels[0], Pack(248, 0, 0, 255));
    EXPECT_EQ(pixels[5], Pack(0, 252, 0, 255));
    EXPECT_EQ(pixels[4 * 6], Pack(0, 0, 248, 255));
    EXPECT_EQ(pixels[35], Pack(248, 252, 248, 255));
}

TEST(DDSWriter, HeaderBlocksAndEdgeClamping)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(5, 3);
    const std::vector<uint8_t> file = EncodeDDS(Lend(picture, 5, 3), 0);
    ASSERT_EQ(file.size(), 128u + 2 * 8) << "2 x 1 blocks of 8 bytes";
    // Reads a little-endian 32-bit value at an offset from the start of the file, so offsets
    // include the four magic bytes; the 124-byte header ends at 128.
    auto field = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "DDS ");
    EXPECT_EQ(field(4), 124u);
    EXPECT_EQ(field(8), 0xA1007u);
    // Height is stored before width in a DDS header; the unequal 5 x 3 size makes a swap visible.
    EXPECT_EQ(field(12), 3u);
    EXPECT_EQ(field(16), 5u);
    EXPECT_EQ(field(20), 16u) << "linear size: (8 x 4) / 2";
    EXPECT_EQ(field(28), 1u);
    EXPECT_EQ(field(76), 32u);
    EXPECT_EQ(field(80), 4u);
    EXPECT_EQ(std::string(file.begin() + 84, file.begin() + 88), "DXT1");
    EXPECT_EQ(field(108), 0x1000u);
    EXPECT_EQ(EncodeDDS(Lend(picture, 5, 3), 4).size(), 128u + 2 * 16);

    // The block at x = 4 repeats the last column, and its last row repeats row 2.
    uint8_t block[64];
    // Column 4 is the only visible column of this block. For block row 3 the source row is clamped
    // to 2, so the expected bytes start at (2 x 5 + 4) x 4 = 56.
    ExtractDXTBlock(block, picture.data(), 5, 3, false, 4, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(std::memcmp(block + (i * 4 + j) * 4, &picture[(size_t(std::min(i, 2)) * 5 + 4) * 4], 4), 0)
                << i << ", " << j;
    ExtractDXTBlock(block, picture.data(), 5, 3, true, 0, 0);
    // The shift divides by 256, not 255, so even opaque pixels lose a little: 200 x 255 >> 8 is
    // 199. Alpha itself is stored unscaled.
    EXPECT_EQ(block[0], uint8_t(picture[0] * picture[3] >> 8)) << "premultiplied: c x a >> 8";
    EXPECT_EQ(block[3], picture[3]);
}

TEST(DDSWriter, EveryVariantRoundTrips)
{
    // 16 x 8 divides evenly into eight blocks, so no edge clamping enters the comparison.
    std::vector<uint8_t> picture = FlatBlockPicture(16, 8);
    for (int32_t variant = 0; variant < 5; ++variant)
    {
        Decoded out;
        ASSERT_TRUE(DecodeBytes(EncodeDDS(Lend(picture, 16, 8), variant), out)) << "variant " << variant;
        ASSERT_EQ(out.image.width, 16);
        std::vector<uint8_t> expected = picture;
        if (variant == 0)
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255; // squish makes DXT1 blocks of opaque pixels when alpha is above half
        // Four-bit alpha moves in steps of 17, so rounding to the nearest step is off by up to 8;
        // an alpha of 203, for instance, becomes 12 x 17 = 204.
        EXPECT_LE(MaxDifference(out.Bytes(), expected), 8) << "variant " << variant;
    }
}

TEST(DDSReader, KeepModeHoldsWholeBlocks)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(6, 6);
    for (int32_t variant = 0; variant < 5; ++variant)
    {
        SCOPED_TRACE("variant " + std::to_string(variant));
        const std::vector<uint8_t> file = EncodeDDS(Lend(picture, 6, 6), variant);
        Decoded kept;
        // The last argument turns decoding off, so the image holds the file's blocks as they are.
        ASSERT_TRUE(DecodeBytes(file, kept, false, false));
        EXPECT_EQ(kept.image.format.kind, PIXEL_KIND_DXT);
        EXPECT_EQ(kept.image.format.dxtVariant, variant);
        EXPECT_EQ(kept.image.format.bitsPerPixel, variant == 0 ? 4 : 8);
        EXPECT_EQ(kept.image.format.redBits, 0);
        // For DXT1 the blocks take 32 bytes, while 6 x 4 x 6 / 8 would give only 18; for the 8-bit
        // variants it is 64 against 36.
        EXPECT_EQ(std::vector<uint8_t>(kept.image.pixels, kept.image.pixels + GetDXTDataSize(6, 6, variant)),
                  std::vector<uint8_t>(file.begin() + 128, file.end()))
            << "all four blocks, not 6 x bits x 6 / 8 bytes";

        // The converter decodes every block of what was kept (the sanitizer sees a read past
        // a buffer that holds fewer), to the pixels of the decode mode.
        Decoded decoded;
        ASSERT_TRUE(DecodeBytes(file, decoded));
        std::vector<uint8_t> converted(6 * 6 * 4);
        ConvertPixels(6, 6, kept.image.format, kept.image.pixels, 0, DefaultPixelFormat, converted.data(), 0, 0, 0);
        EXPECT_EQ(converted, decoded.Bytes());

        // One byte short of the last block is not enough.
        Decoded shortFile;
        EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(file.begin(), file.end() - 1), shortFile, false, false));
        EXPECT_TRUE(shortFile.Empty());
    }
}

TEST(DDSReader, StoredSizesAndFourCCs)
{
    // Four 8-byte blocks for an 8 x 8 picture, with red values 0, 8, 16 and 24, so each block can
    // be told apart.
    std::vector<uint8_t> data;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> part = FlatColour(Rgb565(uint32_t(i * 8), 0, 0));
        data.insert(data.end(), part.begin(), part.end());
    }
    // Keep mode ignores the stored size, while decode mode refuses one that is too small: under 32
    // bytes in total, or under 16 for a row of two blocks. A larger size is accepted although the
    // file holds only 32 bytes. Flag 0x8 marks a row pitch and 0x80000 a linear size; 0x1007 has
    // neither.
    const struct
    {
        const char* name;
        uint32_t flags;
        uint32_t stored;
        const char* fourCC;
        bool keep;   // result with decode off
        bool decode; // result with decode on
    } kCases[] = {
        {"the linear size", 0xA1007, 32, "DXT1", true, true},
        {"a larger linear size", 0xA1007, 4096, "DXT1", true, true},
        {"a smaller linear size", 0xA1007, 18, "DXT1", true, false},
        {"a row pitch", 0x100F, 16, "DXT1", true, true},
        {"a smaller row pitch", 0x100F, 8, "DXT1", true, false},
        {"no size at all", 0x1007, 0, "DXT1", true, true},
        {"an unknown FourCC", 0xA1007, 32, "DXT9", false, false},
        {"a FourCC of another format", 0xA1007, 32, "ATI2", false, false},
    };
    for (const auto& c : kCases)
    {
        ImageGen::DdsSpec spec = Blocks(8, 8, c.fourCC, data);
        spec.flags = c.flags;
        spec.pitchOrLinearSize = c.stored;
        const std::vector<uint8_t> file = ImageGen::DdsFile(spec);
        Decoded kept, decoded;
        EXPECT_EQ(DecodeBytes(file, kept, false, false), c.keep) << c.name;
        EXPECT_EQ(DecodeBytes(file, decoded), c.decode) << c.name;
        if (c.decode)
            EXPECT_EQ(decoded.Pixel(7, 7), Pack(24 << 3, 0, 0, 255)) << c.name;
        else
            EXPECT_TRUE(decoded.Empty()) << c.name;
    }
    // Without the FourCC flag there are no blocks to keep.
    ImageGen::DdsSpec plain = Uncompressed(1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0, {1, 2, 3, 4});
    Decoded kept;
    EXPECT_FALSE(DecodeBytes(ImageGen::DdsFile(plain), kept, false, false));
}

TEST(DDSReader, UncompressedMaskFormats)
{
    // Colour channels are shifted up without bit replication, but narrow alpha is widened to the
    // full range. In the 4-4-4-4 case 0xF321 gives 3 << 4 = 48 for red but 15 x 17 = 255 for
    // alpha. Absent colour masks leave their channel at 0, as in the luminance case, and an absent
    // alpha mask gives 255. In the second 10-10-10-2 pixel, 0x60400000, red is 0x204 >> 2 = 0x81.
    const struct
    {
        const char* name;
        ImageGen::DdsSpec spec;
        uint32_t expected[2];
    } kCases[] = {
        {"5-6-5", Uncompressed(2, 1, 16, 0xF800, 0x07E0, 0x001F, 0, {0x00, 0xF8, 0xFF, 0xFF}),
         {Pack(248, 0, 0, 255), Pack(248, 252, 248, 255)}},
        {"8-8-8-8 with alpha", Uncompressed(2, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {1, 2, 3, 4, 5, 6, 7, 8}),
         {Pack(3, 2, 1, 4), Pack(7, 6, 5, 8)}},
        {"1-5-5-5", Uncompressed(2, 1, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, {0xFF, 0x7F, 0x00, 0x80}),
         {Pack(248, 248, 248, 0), Pack(0, 0, 0, 255)}},
        {"4-4-4-4", Uncompressed(2, 1, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, {0x21, 0xF3, 0x00, 0x10}),
         {Pack(48, 32, 16, 255), Pack(0, 0, 0, 17)}},
        {"8-8-8", Uncompressed(2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0, {1, 2, 3, 4, 5, 6}),
         {Pack(3, 2, 1, 255), Pack(6, 5, 4, 255)}},
        {"luminance", Uncompressed(2, 1, 8, 0xFF, 0, 0, 0, {9, 200}), {Pack(9, 0, 0, 255), Pack(200, 0, 0, 255)}},
        // Wider channels give their top 8 bits; 2-bit alpha b becomes b | b >> 4.
        {"10-10-10-2",
         Uncompressed(2, 1, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x40, 0x60}),
         {Pack(255, 255, 255, 0xCC), Pack(0x81, 0, 0, 0x44)}},
    };
    for (const auto& c : kCases)
    {
        Decoded out;
        ASSERT_TRUE(DecodeBytes(ImageGen::DdsFile(c.spec), out)) << c.name;
        EXPECT_EQ(out.Pixel(0, 0), c.expected[0]) << c.name;
        EXPECT_EQ(out.Pixel(1, 0), c.expected[1]) << c.name;
    }
    // Without the alpha-pixels flag the alpha mask is not used.
    ImageGen::DdsSpec opaque = kCases[1].spec;
    // The mask 0xFF000000 stays in the spec, so only the flag decides; the stored alpha byte 4
    // must give way to 255.
    opaque.pixelFlags = 0x40;
    Decoded out;
    ASSERT_TRUE(DecodeBytes(ImageGen::DdsFile(opaque), out));
    EXPECT_EQ(out.Pixel(0, 0), Pack(3, 2, 1, 255));

    // Pixels of 12 bits are not read.
    ImageGen::DdsSpec odd = kCases[0].spec;
    odd.bitsPerPixel = 12;
    Decoded refused;
    EXPECT_FALSE(DecodeBytes(ImageGen::DdsFile(odd), refused));
}

TEST(DDSReader, VolumesGiveTheirFirstSlice)
{
    // Each slice is 1 x 2 pixels, or 8 bytes. The values 7 to 12 belong to the second slice and
    // must not appear in the result. Red is in the lowest byte here, so bytes 1, 2, 3 read as red,
    // green, blue.
    ImageGen::DdsSpec volume = Uncompressed(1, 2, 32, 0xFF, 0xFF00, 0xFF0000, 0, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
    volume.depth = 2;
    volume.caps = 0x1008;
    volume.caps2 = 0x200000;
    Decoded out;
    ASSERT_TRUE(DecodeBytes(ImageGen::DdsFile(volume), out));
    EXPECT_EQ(out.Pixel(0, 0), Pack(1, 2, 3, 255));
    EXPECT_EQ(out.Pixel(0, 1), Pack(4, 5, 6, 255));
}

TEST(DDSReader, TruncatedFilesAndSizesTheStreamCannotHold)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(8, 4);
    // 8 x 4 in DXT3 is two 16-byte blocks, a file of 160 bytes; the lengths below cut it inside
    // the header as well as inside the data.
    const std::vector<uint8_t> file = EncodeDDS(Lend(picture, 8, 4), 2);
    for (size_t length = 8; length < file.size(); ++length)
        for (bool decode : {false, true})
        {
            Decoded out;
            EXPECT_FALSE(DecodeBytes(std::vector<uint8_t>(file.begin(), file.begin() + long(length)), out, false, decode))
                << "length " << length;
            EXPECT_TRUE(out.Empty());
        }

    // Sizes beyond the bitmap limit, sizes that do not fit 32 bits signed, and more data
    // than the stream holds are refused from the header, before any data is read.
    const std::pair<uint32_t, uint32_t> kSizes[] = {{32768, 32768}, {0x80000000u, 1}, {4096, 4096}, {0, 4}};
    for (const auto& size : kSizes)
        for (bool decode : {false, true})
        {
            ImageGen::DdsSpec spec = Blocks(size.first, size.second, "DXT5", std::vector<uint8_t>(64, 0));
            const std::vector<uint8_t> bytes = ImageGen::DdsFile(spec);
            CImageMemoryStream stream(bytes.data(), int32_t(bytes.size()));
            Decoded out;
            EXPECT_FALSE(ReadDDS(out.image, stream, decode)) << size.first << " x " << size.second;
            // The blocks start at byte 128, so a position beyond it would mean that data was read
            // before the size was refused.
            EXPECT_LE(stream.Tell(), 128) << size.first << " x " << size.second;
            EXPECT_TRUE(out.Empty());
        }
}

TEST(DDSWriter, ShortWritesAndUnknownVariantsFail)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(8, 8);
    const CImageData image = Lend(picture, 8, 8);
    // An 8 x 8 DXT1 file is 128 + 4 x 8 = 160 bytes. The limits stop the stream at once, one byte
    // before the header is complete, right after the header, and one byte before the end.
    for (int32_t limit : {0, 127, 128, 128 + 31})
    {
        CShortStream stream(limit);
        EXPECT_FALSE(WriteDDS(0, image, stream)) << "limit " << limit;
    }
    // Exactly 160 bytes must succeed, which shows that the failures above come from the limit
    // alone.
    CShortStream enough(128 + 32);
    EXPECT_TRUE(WriteDDS(0, image, enough));

    // The values just outside the valid range 0 to 4. The variant has to be checked before the
    // header goes out, or the stream would not stay empty.
    for (int32_t variant : {-1, 5})
    {
        CImageMemoryStream stream;
        EXPECT_FALSE(WriteDDS(variant, image, stream));
        EXPECT_EQ(stream.GetSize(), 0) << "nothing written";
    }
    EXPECT_TRUE(EncodeDDS(image, 7).empty());
}
