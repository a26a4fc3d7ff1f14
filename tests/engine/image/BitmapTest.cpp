// Bitmaps, pixel formats, the pixel converter with its dithering, and the resizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/image/Bitmap.h"
#include "engine/image/ImageDecoder.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine;
using namespace Engine::Graphics;
using ImageTest::kRGB565;
using ImageTest::Pack;

namespace {

const CPixelFormat kXRGB = CPixelFormat::FromMasks(32, 0xFF0000, 0xFF00, 0xFF, 0);

} // namespace

TEST(PixelFormat, MasksAndPredefinedFormats)
{
    CPixelFormat format;
    format.bitsPerPixel = 16;
    format.SetMasks(0xF800, 0x07E0, 0x001F, 0);
    EXPECT_EQ(format.redBits, 5);
    EXPECT_EQ(format.redShift, 11);
    EXPECT_EQ(format.greenBits, 6);
    EXPECT_EQ(format.greenShift, 5);
    EXPECT_EQ(format.alphaBits, 0);
    EXPECT_EQ(format.alphaShift, 0);
    EXPECT_EQ(format.bitsPerPixel, 16) << "only the channel fields change";
    EXPECT_EQ(format, kRGB565);
    EXPECT_EQ(DefaultPixelFormat.alphaShift, 24);
    EXPECT_EQ(PixelFormatBGRA.redShift, 16);
    EXPECT_EQ(PixelFormatRGBA4444.redShift, 12);
    EXPECT_EQ(PixelFormatRGBA4444.GetBytesPerPixel(), 2);
    EXPECT_FALSE(DefaultPixelFormat == PixelFormatBGRA);
}

TEST(Bitmap, CreateSwapAndLimits)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    EXPECT_TRUE(bitmap->Create(0, 0));
    EXPECT_EQ(bitmap->GetWidth(), 0);
    EXPECT_TRUE(bitmap->Create(2, 1));
    bitmap->GetPixels()[0] = 0x11223344u;
    bitmap->GetPixels()[1] = 0xAABBCCDDu;
    bitmap->SwapRedBlue();
    EXPECT_EQ(bitmap->GetPixels()[0], 0x11443322u);
    EXPECT_EQ(bitmap->GetPixels()[1], 0xAADDCCBBu);
    EXPECT_TRUE(bitmap->IsRedBlueSwapped());
    bitmap->SwapRedBlue();
    EXPECT_FALSE(bitmap->IsRedBlueSwapped());

    EXPECT_THROW(bitmap->Create(32768, 32768), std::bad_alloc) << "2^30 pixels";
    EXPECT_THROW(bitmap->Create(-1, 4), std::bad_alloc);
    EXPECT_EQ(bitmap->GetWidth(), 2) << "a failed Create leaves the bitmap as it was";
    EXPECT_EQ(bitmap->GetPixels()[0], 0x11223344u);
    EXPECT_EQ(bitmap->GetClassDescriptor()->base, GetClassDesc<CReferenced>());
}

TEST(Bitmap, TakePixelsMovesTheBuffer)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    ASSERT_TRUE(bitmap->Create(4, 4));
    bitmap->SwapRedBlue();
    uint32_t* decoded = reinterpret_cast<uint32_t*>(AllocatePixelBuffer(3 * 2 * 4));
    decoded[5] = 0x80112233u;
    uint32_t* giver = decoded;
    bitmap->TakePixels(3, 2, giver, PixelFormatRGBA4444);
    EXPECT_EQ(giver, nullptr) << "the giver no longer owns the buffer";
    EXPECT_EQ(bitmap->GetPixels(), decoded);
    EXPECT_EQ(bitmap->GetPixels()[5], 0x80112233u);
    EXPECT_EQ(bitmap->GetWidth(), 3);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    EXPECT_EQ(bitmap->GetFormat(), PixelFormatRGBA4444);
    EXPECT_FALSE(bitmap->IsRedBlueSwapped());

    uint32_t* none = nullptr;
    bitmap->TakePixels(7, 9, none, DefaultPixelFormat);
    EXPECT_EQ(bitmap->GetPixels(), nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 7);
}

TEST(ImageData, InitReleaseClear)
{
    CImageData image;
    image.Init();
    image.width = 2;
    image.height = 2;
    image.pixels = AllocatePixelBuffer(16);
    image.Clear();
    EXPECT_EQ(image.pixels, nullptr);
    EXPECT_EQ(image.width, 0);

    uint8_t borrowed[4] = {1, 2, 3, 4};
    image.pixels = borrowed;
    image.borrowed = 1;
    image.Release(); // must not free the caller's buffer
    EXPECT_EQ(borrowed[3], 4);
    image.Init();
    EXPECT_EQ(image.borrowed, 0);
    EXPECT_EQ(image.format, DefaultPixelFormat);
}

TEST(PixelBuffer, LargeFreedBlocksAreTakenAgainForTheSameSizeOnly)
{
    DropKeptPixelBlocks();
    const size_t page = size_t(1024) * 1024 * 4;
    uint8_t* first = AllocatePixelBuffer(page);
    ASSERT_NE(first, nullptr);
    first[0] = 1;
    first[page - 1] = 2;
    FreePixelBuffer(first);
    EXPECT_EQ(KeptPixelBlockCount(), 1u);
    // Another size does not take it; the same size does, and the whole block is usable.
    uint8_t* other = AllocatePixelBuffer(page / 2);
    EXPECT_NE(other, first);
    uint8_t* again = AllocatePixelBuffer(page);
    EXPECT_EQ(again, first);
    EXPECT_EQ(KeptPixelBlockCount(), 0u);
    std::memset(again, 7, page);
    FreePixelBuffer(again);
    FreePixelBuffer(other);
    EXPECT_EQ(KeptPixelBlockCount(), 2u);

    // Small buffers and very large ones are never kept; null is ignored.
    FreePixelBuffer(AllocatePixelBuffer(kKeptPixelBlockMinBytes - 1));
    FreePixelBuffer(AllocatePixelBuffer(kKeptPixelBlockMaxBytes + 1));
    FreePixelBuffer(nullptr);
    EXPECT_EQ(KeptPixelBlockCount(), 2u);

    // At most kMaxKeptPixelBlocks stay: the oldest go first.
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < kMaxKeptPixelBlocks + 2; ++i)
        blocks.push_back(AllocatePixelBuffer(kKeptPixelBlockMinBytes + i * 4096));
    for (uint8_t* block : blocks)
        FreePixelBuffer(block);
    EXPECT_EQ(KeptPixelBlockCount(), kMaxKeptPixelBlocks);
    // The two blocks of a page and half a page were the oldest: none of that size is left.
    uint8_t* fresh = AllocatePixelBuffer(page);
    EXPECT_EQ(KeptPixelBlockCount(), kMaxKeptPixelBlocks);
    FreePixelBuffer(fresh);
    uint8_t* newest = AllocatePixelBuffer(kKeptPixelBlockMinBytes + (kMaxKeptPixelBlocks + 1) * 4096);
    EXPECT_EQ(newest, blocks.back());
    FreePixelBuffer(newest);
    DropKeptPixelBlocks();
    EXPECT_EQ(KeptPixelBlockCount(), 0u);
}

TEST(ConvertPixels, CopiesAndWiderDestinationPitch)
{
    const uint32_t source[4] = {Pack(1, 2, 3, 4), Pack(5, 6, 7, 8), Pack(9, 10, 11, 12), Pack(13, 14, 15, 16)};
    uint32_t copy[4] = {};
    ConvertPixels(2, 2, DefaultPixelFormat, source, 0, DefaultPixelFormat, copy, 8, 1, 1);
    EXPECT_EQ(std::memcmp(copy, source, sizeof(source)), 0);

    // A pitch of 3 pixels: the shift path, row by row, leaving the gap untouched.
    uint32_t wide[6];
    std::fill(std::begin(wide), std::end(wide), 0xDEADBEEFu);
    ConvertPixels(2, 2, DefaultPixelFormat, source, 8, DefaultPixelFormat, wide, 12, 1, 1);
    EXPECT_EQ(wide[0], source[0]);
    EXPECT_EQ(wide[1], source[1]);
    EXPECT_EQ(wide[2], 0xDEADBEEFu);
    EXPECT_EQ(wide[3], source[2]);
    EXPECT_EQ(wide[4], source[3]);
    EXPECT_EQ(wide[5], 0xDEADBEEFu);
}

TEST(ConvertPixels, RedBlueRoundTripAndOpaqueFill)
{
    const uint32_t source[3] = {0x80112233u, 0x00FF0000u, 0xFF0000FFu};
    uint32_t bgra[3], back[3];
    ConvertPixels(3, 1, DefaultPixelFormat, source, 0, PixelFormatBGRA, bgra, 0, 1, 1);
    EXPECT_EQ(bgra[0], 0x80332211u);
    ConvertPixels(3, 1, PixelFormatBGRA, bgra, 0, DefaultPixelFormat, back, 0, 1, 1);
    EXPECT_EQ(std::memcmp(back, source, sizeof(source)), 0);

    // A source without alpha gives opaque pixels.
    const uint32_t xrgb[2] = {0x00123456u, 0x77ABCDEFu};
    uint32_t out[2];
    ConvertPixels(2, 1, kXRGB, xrgb, 0, DefaultPixelFormat, out, 0, 0, 0);
    EXPECT_EQ(out[0], Pack(0x12, 0x34, 0x56, 0xFF));
    EXPECT_EQ(out[1], Pack(0xAB, 0xCD, 0xEF, 0xFF)) << "the unused top byte is not taken for alpha";
}

// Red and blue exchanged row by row with pitches wider than a row, from and to rows that start
// at odd addresses (a texture's locked rows need not be aligned), rows shorter than, as long as
// and longer than the groups and the block the conversion works in, of odd and even lengths:
// every byte of each pixel lands in its place and the bytes between rows stay as they were.
TEST(ConvertPixels, RedBlueSwapKeepsPitchesAndTakesUnalignedRows)
{
    for (const int32_t width : {1, 2, 7, 8, 9, 17, 256, 257, 301})
    {
        const int32_t height = 3, sourcePitch = width * 4 + 5, destPitch = width * 4 + 3;
        std::vector<uint8_t> source(size_t(1 + sourcePitch * height));
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i * 7 + 1);
        for (const bool toBgra : {true, false})
        {
            std::vector<uint8_t> dest(size_t(1 + destPitch * height), 0xA5);
            ConvertPixels(width, height, toBgra ? DefaultPixelFormat : PixelFormatBGRA, source.data() + 1, sourcePitch,
                          toBgra ? PixelFormatBGRA : DefaultPixelFormat, dest.data() + 1, destPitch, 0, 0);
            std::vector<uint8_t> expected(dest.size(), 0xA5);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    const uint8_t* in = source.data() + 1 + y * sourcePitch + x * 4;
                    uint8_t* out = expected.data() + 1 + y * destPitch + x * 4;
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = in[3];
                }
            EXPECT_EQ(dest, expected) << (toBgra ? "to BGRA" : "from BGRA") << ", rows of " << width;
        }
    }
}

TEST(ConvertPixels, ExpansionFrom565)
{
    const uint16_t source[3] = {0xFFFF, 0x0000, uint16_t((16 << 11) | (32 << 5) | 8)};
    uint32_t out[3];
    ConvertPixels(3, 1, kRGB565, source, 0, DefaultPixelFormat, out, 0, 1, 0);
    EXPECT_EQ(out[0], 0xFFFFFFFFu) << "31 and 63 become 255; alpha is filled";
    EXPECT_EQ(out[1], 0xFF000000u) << "0 stays 0";
    EXPECT_EQ(out[2] & 0xFFu, (16u * 541200u) >> 16);
    EXPECT_EQ((out[2] >> 8) & 0xFFu, (32u * uint32_t((256 * 65536 - 1) / 63)) >> 16);
}

TEST(ConvertPixels, FastPathTo4444TakesTheTopBits)
{
    const uint32_t source[1] = {Pack(0xF1, 0x82, 0x43, 0x1F)};
    uint16_t out[1];
    ConvertPixels(1, 1, DefaultPixelFormat, source, 0, PixelFormatRGBA4444, out, 0, 0, 0);
    EXPECT_EQ(out[0], 0xF841);
}

TEST(ConvertPixels, ScaledPathValues)
{
    // Colour dithering switches the scaled path on; alpha (not dithered) shows the plain scaling.
    const uint32_t source[3] = {Pack(0, 0, 0, 255), Pack(0, 0, 0, 128), Pack(0, 0, 0, 127)};
    uint16_t out[3];
    ConvertPixels(3, 1, DefaultPixelFormat, source, 0, PixelFormatRGBA4444, out, 0, 1, 0);
    EXPECT_EQ(out[0] & 0xF, 15);
    EXPECT_EQ(out[1] & 0xF, 8);
    EXPECT_EQ(out[2] & 0xF, 7);
}

namespace {

// Flat W x H images of one colour converted to RGBA 4-4-4-4, and what dithering did to them.
struct SDithered
{
    int width = 0;
    int height = 0;
    std::vector<uint16_t> plain;    // without dithering: each channel's top four bits
    std::vector<uint16_t> dithered; // with the given modes

    // The 4-bit field of a channel (0 red, 1 green, 2 blue, 3 alpha) at a pixel.
    static int Field(uint16_t pixel, int channel) { return (pixel >> (12 - 4 * channel)) & 0xF; }
    // How far dithering raised the channel at (x, y) above the plain conversion.
    int Raise(int x, int y, int channel) const
    {
        const size_t i = size_t(y) * size_t(width) + size_t(x);
        return Field(dithered[i], channel) - Field(plain[i], channel);
    }
    // The pixels of the block of w x h pixels at (x, y) that dithering raised.
    int RaisedIn(int x0, int y0, int w, int h, int channel) const
    {
        int raised = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                raised += Raise(x, y, channel);
        return raised;
    }
};

SDithered DitherFlat(int width, int height, uint32_t colour, int32_t colorDither, int32_t alphaDither)
{
    SDithered result;
    result.width = width;
    result.height = height;
    const std::vector<uint32_t> source(size_t(width) * size_t(height), colour);
    result.plain.resize(source.size());
    result.dithered.resize(source.size());
    ConvertPixels(width, height, DefaultPixelFormat, source.data(), 0, PixelFormatRGBA4444, result.plain.data(), 0,
                  0, 0);
    ConvertPixels(width, height, DefaultPixelFormat, source.data(), 0, PixelFormatRGBA4444, result.dithered.data(), 0,
                  colorDither, alphaDither);
    return result;
}

} // namespace

// Ordered dithering to four bits: the four dropped bits L of each channel are spread over
// every 4 x 4 block, exactly L of its 16 pixels one level up, so the block's mean keeps what
// truncation lost. The pattern repeats every four pixels, and a larger L raises every pixel a
// smaller L raised (a threshold matrix). Nothing is raised above the top level; alpha is left
// alone with alpha mode 0. Expectations come from the plain conversion and from these
// properties, not from the converter's table or its counters.
TEST(ConvertPixels, OrderedDitheringSpreadsTheDroppedBitsOverEachBlock)
{
    const int W = 12, H = 8;
    std::vector<SDithered> byLow;
    for (uint32_t low = 0; low < 16; ++low)
    {
        const uint32_t value = 0x70 | low;
        byLow.push_back(DitherFlat(W, H, Pack(value, value, value, value), DITHER_ORDERED, DITHER_NONE));
        const SDithered& d = byLow.back();
        for (int channel = 0; channel < 3; ++channel)
        {
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    ASSERT_EQ(SDithered::Field(d.plain[size_t(y) * W + x], channel), 7) << "value " << value;
                    const int raise = d.Raise(x, y, channel);
                    ASSERT_TRUE(raise == 0 || raise == 1) << "value " << value << " at " << x << "," << y;
                    if (x + 4 < W) {
                        EXPECT_EQ(raise, d.Raise(x + 4, y, channel)) << "repeats across, at " << x << "," << y;
                    }
                    if (y + 4 < H) {
                        EXPECT_EQ(raise, d.Raise(x, y + 4, channel)) << "repeats down, at " << x << "," << y;
                    }
                    if (low > 0) {
                        EXPECT_GE(raise, byLow[low - 1].Raise(x, y, channel)) << "value " << value;
                    }
                }
            // Every 4 x 4 block, aligned to the image or not.
            for (int y = 0; y + 4 <= H; ++y)
                for (int x = 0; x + 4 <= W; ++x)
                    EXPECT_EQ(d.RaisedIn(x, y, 4, 4, channel), int(low))
                        << "value " << value << " channel " << channel << " block at " << x << "," << y;
            EXPECT_EQ(d.RaisedIn(0, 0, W, H, 3), 0) << "alpha mode 0 leaves alpha as truncated";
        }
    }

    // At the top level there is nothing to raise to: 0xFF stays 15 everywhere.
    const SDithered top = DitherFlat(W, H, Pack(0xFF, 0xFF, 0xFF, 0xFF), DITHER_ORDERED, DITHER_ORDERED);
    EXPECT_EQ(top.dithered, top.plain);
    EXPECT_EQ(SDithered::Field(top.plain[0], 0), 15);
    // Alpha mode 1 dithers alpha the same way.
    const SDithered alpha = DitherFlat(W, H, Pack(0, 0, 0, 0x75), DITHER_NONE, DITHER_ORDERED);
    EXPECT_EQ(alpha.RaisedIn(4, 0, 4, 4, 3), 5);
    EXPECT_EQ(alpha.RaisedIn(0, 0, W, H, 0), 0) << "colour mode 0";
}

// The noise table holds every value 0..63 exactly 256 times; its first sixteen values of the
// first two rows are fixed.
TEST(ConvertPixels, NoiseTable)
{
    const uint8_t* noise = GetNoiseDitherTable();
    int counts[64] = {};
    for (int i = 0; i < 128 * 128; ++i)
    {
        ASSERT_LT(noise[i], 64);
        ++counts[noise[i]];
    }
    for (int value = 0; value < 64; ++value)
        EXPECT_EQ(counts[value], 256) << value;
    const uint8_t row0[16] = {0, 41, 23, 5, 17, 39, 7, 15, 62, 23, 40, 51, 31, 47, 9, 32};
    const uint8_t row1[16] = {30, 57, 36, 54, 47, 34, 52, 27, 43, 4, 28, 7, 17, 36, 62, 13};
    EXPECT_EQ(std::memcmp(noise, row0, 16), 0);
    EXPECT_EQ(std::memcmp(noise + 128, row1, 16), 0);
}

// Noise dithering draws its thresholds from the noise table, which holds each of the sixteen
// 4-bit thresholds equally often: over any 128 x 128 area (the table's size, wherever it
// starts) exactly L / 16 of the pixels are raised, as with the ordered table, but without the
// ordered table's 4-pixel period.
TEST(ConvertPixels, NoiseDitheringRaisesTheShareOfTheDroppedBits)
{
    const int W = 132, H = 130;
    for (uint32_t low : {0u, 1u, 6u, 15u})
    {
        const uint32_t value = 0x40 | low;
        const SDithered d = DitherFlat(W, H, Pack(value, value, value, 0x40 | (15 - low)), DITHER_NOISE, DITHER_NOISE);
        for (int channel = 0; channel < 4; ++channel)
        {
            const int dropped = channel == 3 ? int(15 - low) : int(low);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_LE(unsigned(d.Raise(x, y, channel)), 1u) << x << "," << y;
            for (const auto& corner : {std::pair{0, 0}, std::pair{4, 2}, std::pair{3, 1}})
                EXPECT_EQ(d.RaisedIn(corner.first, corner.second, 128, 128, channel), dropped * 1024)
                    << "value " << value << " channel " << channel << " from " << corner.first << ","
                    << corner.second;
        }
        if (low == 6)
        {
            int differing = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    differing += d.Raise(x, y, 1) != d.Raise(x + 4, y, 1);
            EXPECT_GT(differing, 0) << "noise has no 4-pixel period";
        }
    }
}

// Pixels of one, two, three and four bytes are read and written at exactly their size: the
// buffers below hold not a byte more than the pixels (the address sanitizer sees any access
// past them), and three-byte pixels lie three bytes apart.
TEST(ConvertPixels, PixelsOfOneToFourBytes)
{
    const CPixelFormat rgb888 = CPixelFormat::FromMasks(24, 0xFF0000, 0xFF00, 0xFF, 0);
    const CPixelFormat rgb332 = CPixelFormat::FromMasks(8, 0xE0, 0x1C, 0x03, 0);

    // 24-bit, stored blue, green, red: to the default format, opaque.
    const std::vector<uint8_t> wide = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    std::vector<uint8_t> out(12);
    ConvertPixels(3, 1, rgb888, wide.data(), 0, DefaultPixelFormat, out.data(), 0, 0, 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF, 0x66, 0x55, 0x44, 0xFF, 0x99, 0x88, 0x77, 0xFF}));
    std::vector<uint8_t> back(9);
    ConvertPixels(3, 1, DefaultPixelFormat, out.data(), 0, rgb888, back.data(), 0, 0, 0);
    EXPECT_EQ(back, wide);

    // 8-bit 3-3-2 to the default format: 3 and 2 bits widened (4 of 7 is 146, 2 of 3 is 170).
    const std::vector<uint8_t> narrow = {0x9E, 0xFF};
    std::vector<uint8_t> widened(8);
    ConvertPixels(2, 1, rgb332, narrow.data(), 0, DefaultPixelFormat, widened.data(), 0, 0, 0);
    EXPECT_EQ(widened, (std::vector<uint8_t>{146, 255, 170, 255, 255, 255, 255, 255}));

    // And back down, one byte per pixel: the top bits of each channel; the alpha in the top
    // byte of the source is dropped (a shift by 32 in the plain formula).
    const std::vector<uint8_t> colours = {0xFF, 0x80, 0x40, 0xFF, 0x00, 0x00, 0x00, 0x00};
    std::vector<uint8_t> packed(2);
    ConvertPixels(2, 1, DefaultPixelFormat, colours.data(), 0, rgb332, packed.data(), 0, 0, 0);
    EXPECT_EQ(packed, (std::vector<uint8_t>{0xF1, 0x00}));
}

// The ordinary conversion of 32-bit pixels to 5-6-5 without dithering drops the alpha in the
// top byte: a shift of 32 bits, which must give nothing rather than undefined bits.
TEST(ConvertPixels, DroppedTopByteChannelWithoutDithering)
{
    const uint32_t pixel = Pack(0xFF, 0x80, 0x40, 0xFF);
    uint16_t out = 0;
    ConvertPixels(1, 1, DefaultPixelFormat, &pixel, 0, kRGB565, &out, 0, 0, 0);
    EXPECT_EQ(out, 0xFC08);
}

// A 32-bit channel dropped while dithering: its dropped-bits mask is all 32 bits.
TEST(ConvertPixels, DroppedThirtyTwoBitChannelWhileDithering)
{
    CPixelFormat overlapping = DefaultPixelFormat;
    overlapping.SetMasks(0xFF, 0xFF00, 0xFF0000, 0xFFFFFFFF);
    const uint32_t pixels[2] = {Pack(0xF8, 0xFC, 0xF8, 0x12), Pack(0, 0, 0, 0xFF)};
    uint16_t out[2] = {};
    ConvertPixels(2, 1, overlapping, pixels, 0, kRGB565, out, 0, 1, 1);
    EXPECT_EQ(out[0], 0xFFFF);
    EXPECT_EQ(out[1], 0x0000);
}

// Formats the mask path cannot hold are refused: pixels of no byte or of more than four,
// fields outside their 32-bit word.
TEST(ConvertPixels, FormatsOutsideTheMaskPathAreRefused)
{
    CPixelFormat tooWide = DefaultPixelFormat;
    tooWide.bitsPerPixel = 40;
    CPixelFormat none = DefaultPixelFormat;
    none.bitsPerPixel = 0;
    CPixelFormat outside = DefaultPixelFormat;
    outside.alphaShift = 30;
    uint32_t in[2] = {}, out[2] = {};
    for (const CPixelFormat& format : {tooWide, none, outside})
    {
        EXPECT_THROW(ConvertPixels(1, 1, format, in, 0, DefaultPixelFormat, out, 0, 0, 0), CException);
        EXPECT_THROW(ConvertPixels(1, 1, DefaultPixelFormat, in, 0, format, out, 0, 0, 0), CException);
    }
}

TEST(ConvertPixels, BlockFormats)
{
    // A 6 x 6 DXT1 image of four flat blocks (red, green, blue, white), whole blocks only.
    CPixelFormat dxt1;
    dxt1.kind = PIXEL_KIND_DXT;
    dxt1.bitsPerPixel = 4;
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    std::vector<uint8_t> blocks;
    for (uint16_t c : colours)
        blocks.insert(blocks.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8), 0, 0, 0, 0});

    std::vector<uint8_t> copy(blocks.size(), 0);
    ConvertPixels(6, 6, dxt1, blocks.data(), 0, dxt1, copy.data(), 0, 1, 0);
    EXPECT_EQ(copy, blocks) << "same variant: a copy of all four blocks, not 6 x 4 x 6 / 8 bytes";

    // Into the default format: straight in with its own pitch, through a temporary image
    // with another pitch (the bytes between rows untouched) or another format.
    uint32_t straight[36];
    ConvertPixels(6, 6, dxt1, blocks.data(), 0, DefaultPixelFormat, straight, 0, 0, 0);
    EXPECT_EQ(straight[0], Pack(248, 0, 0, 255));
    EXPECT_EQ(straight[4], Pack(0, 252, 0, 255));
    EXPECT_EQ(straight[35], Pack(248, 252, 248, 255));
    std::vector<uint32_t> wide(7 * 6, 0xDEADBEEFu);
    ConvertPixels(6, 6, dxt1, blocks.data(), 0, DefaultPixelFormat, wide.data(), 7 * 4, 0, 0);
    for (int y = 0; y < 6; ++y)
    {
        EXPECT_EQ(std::memcmp(&wide[size_t(y) * 7], &straight[y * 6], 6 * 4), 0) << "row " << y;
        EXPECT_EQ(wide[size_t(y) * 7 + 6], 0xDEADBEEFu) << "row " << y;
    }
    uint16_t narrow[36];
    ConvertPixels(6, 6, dxt1, blocks.data(), 0, PixelFormatRGBA4444, narrow, 0, 0, 0);
    EXPECT_EQ(narrow[0], 0xF00F);
    EXPECT_EQ(narrow[35], 0xFFFF);

    // Another variant, an unknown variant and PVRTC data of a size that is not a power of two
    // are refused with a clear error.
    CPixelFormat dxt5 = dxt1;
    dxt5.dxtVariant = 4;
    dxt5.bitsPerPixel = 8;
    EXPECT_THROW(ConvertPixels(6, 6, dxt1, blocks.data(), 0, dxt5, copy.data(), 0, 0, 0), CException);
    CPixelFormat unknown = dxt1;
    unknown.dxtVariant = 9;
    EXPECT_THROW(ConvertPixels(6, 6, unknown, blocks.data(), 0, DefaultPixelFormat, straight, 0, 0, 0), CException);
    CPixelFormat pvrtc;
    pvrtc.kind = PIXEL_KIND_PVRTC;
    pvrtc.bitsPerPixel = 4;
    EXPECT_THROW(ConvertPixels(6, 6, pvrtc, blocks.data(), 0, DefaultPixelFormat, straight, 0, 0, 0), CException);
}

TEST(Bitmap, LoadFromStream)
{
    // A PNG from an engine file: the bitmap takes its pixels and size, and keeps its flag.
    std::vector<uint8_t> picture = ImageGen::TestPicture(5, 3);
    CImageData image;
    image.Init();
    image.width = 5;
    image.height = 3;
    image.pixels = picture.data();
    image.borrowed = 1;
    int32_t size = 0;
    uint8_t* data = nullptr;
    ASSERT_TRUE(EncodePNGToMemory(image, true, -1, size, data));
    std::vector<uint8_t> png(data, data + size);
    std::free(data);

    ref_ptr<CBitmap> bitmap = new CBitmap;
    ASSERT_TRUE(bitmap->Create(1, 1));
    bitmap->SwapRedBlue();
    CMemoryFile pngFile(png.data(), int32_t(png.size()));
    ASSERT_TRUE(bitmap->LoadFromStream(pngFile));
    EXPECT_EQ(bitmap->GetWidth(), 5);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    EXPECT_EQ(bitmap->GetFormat(), DefaultPixelFormat);
    EXPECT_EQ(std::memcmp(bitmap->GetPixels(), picture.data(), picture.size()), 0);
    EXPECT_TRUE(bitmap->IsRedBlueSwapped()) << "the flag is left as it was";

    // DXT data stays compressed.
    ASSERT_TRUE(EncodeDDSToMemory(image, 2, size, data));
    std::vector<uint8_t> dds(data, data + size);
    std::free(data);
    CMemoryFile ddsFile(dds.data(), int32_t(dds.size()));
    ASSERT_TRUE(bitmap->LoadFromStream(ddsFile));
    EXPECT_EQ(bitmap->GetFormat().kind, PIXEL_KIND_DXT);
    EXPECT_EQ(bitmap->GetFormat().dxtVariant, 2);
    EXPECT_EQ(std::memcmp(bitmap->GetPixels(), dds.data() + 128, 2 * 16), 0);

    // A file that holds no image leaves the bitmap as it was.
    std::vector<uint8_t> broken(png.begin(), png.begin() + 40);
    CMemoryFile brokenFile(broken.data(), int32_t(broken.size()));
    uint32_t* pixels = bitmap->GetPixels();
    EXPECT_FALSE(bitmap->LoadFromStream(brokenFile));
    EXPECT_EQ(bitmap->GetPixels(), pixels);
    EXPECT_EQ(bitmap->GetWidth(), 5);
    EXPECT_EQ(bitmap->GetFormat().kind, PIXEL_KIND_DXT);
}

TEST(ResizeBitmap, SameSizeCopiesAndHalvingAverages)
{
    CBitmapHeader source;
    source.Reallocate(2, 2);
    source.pixels[0] = Pack(10, 20, 30, 255);
    source.pixels[1] = Pack(11, 21, 31, 255);
    source.pixels[2] = Pack(12, 22, 32, 255);
    source.pixels[3] = Pack(14, 24, 35, 254);

    CBitmapHeader same;
    ResizeBitmap(source, 2, 2, same);
    ASSERT_NE(same.pixels, source.pixels);
    EXPECT_EQ(std::memcmp(same.pixels, source.pixels, 16), 0);

    CBitmapHeader half;
    ResizeBitmap(source, 1, 1, half);
    ASSERT_EQ(half.width, 1);
    EXPECT_EQ(half.pixels[0], Pack(11, 21, 32, 254)) << "average of the four, truncated";
    EXPECT_EQ(half.floatTable[255], 1.0f);
    EXPECT_FLOAT_EQ(half.floatTable[51], 0.2f);

    // Doubling: every output pixel is the source pixel it lies in.
    CBitmapHeader twice;
    ResizeBitmap(source, 4, 4, twice);
    EXPECT_EQ(twice.pixels[0], source.pixels[0]);
    EXPECT_EQ(twice.pixels[3], source.pixels[1]);
    EXPECT_EQ(twice.pixels[15], source.pixels[3]);
}

TEST(ResizeBitmap, OtherFormatsAreConvertedFirst)
{
    CBitmapHeader source;
    source.Reallocate(2, 1);
    source.format = PixelFormatBGRA;
    source.pixels[0] = 0xFF0000FFu; // blue 0xFF in BGRA order: red in the low byte after conversion
    source.pixels[1] = 0xFF0000FFu;
    CBitmapHeader dest;
    ResizeBitmap(source, 1, 1, dest);
    EXPECT_EQ(dest.format, DefaultPixelFormat);
    EXPECT_EQ(dest.pixels[0], 0xFFFF0000u);

    CBitmapHeader empty, fromEmpty;
    ResizeBitmap(empty, 2, 2, fromEmpty);
    ASSERT_EQ(fromEmpty.width, 2);
    EXPECT_EQ(fromEmpty.pixels[3], 0u) << "nothing to sample: transparent black, no division by zero";
}
