// PVR files and the PVRTC decoder: data sizes, the twiddled block order, colour unpacking and
// interpolation, every modulation mode, the keep and decode modes of the reader (and the
// pixel converter on kept data), refused headers, and the writer's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/image/PVRImage.h"
#include "tests/engine/image/ImageTestSupport.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;
using namespace ImageTest;

namespace {

// Block data of `count` identical blocks.
std::vector<uint8_t> SameBlocks(size_t count, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> data(count * 8);
    for (size_t i = 0; i < count; ++i)
    {
        Put32(data, i * 8, modulation);
        Put32(data, i * 8 + 4, colour);
    }
    return data;
}

// Opaque colours: A black (5-5-4), B white (5-5-5).
constexpr uint32_t kBlackToWhite = 0xFFFFu << 16 | 0x8000u;

std::vector<uint32_t> Decode(const std::vector<uint8_t>& data, bool twoBit, int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0xDEADBEEF);
    DecompressPVRTC(data.data(), twoBit, width, height, reinterpret_cast<uint8_t*>(pixels.data()));
    return pixels;
}

std::vector<uint8_t> PvrFile(uint32_t width, uint32_t height, uint32_t flags, uint32_t dataSize,
                             const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> file(52, 0);
    Put32(file, 0, 52);
    Put32(file, 4, height);
    Put32(file, 8, width);
    Put32(file, 16, flags);
    Put32(file, 20, dataSize);
    std::memcpy(&file[44], "PVR!", 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

uint8_t Grey(uint32_t pixel) { return uint8_t(pixel); }

} // namespace

TEST(PVRTC, DataSizes)
{
    EXPECT_EQ(GetPVRTCDataSize(16, 16, false, false), 128);
    EXPECT_EQ(GetPVRTCDataSize(16, 16, false, true), 64);
    EXPECT_EQ(GetPVRTCDataSize(8, 8, false, true), 32);
    EXPECT_EQ(GetPVRTCDataSize(4, 4, false, false), 32);
    EXPECT_EQ(GetPVRTCDataSize(32, 32, false, false), 512);
    // Levels 16, 8, 4, 2, 1: 128 + 32 + 32 + 32 + 32.
    EXPECT_EQ(GetPVRTCDataSize(16, 16, true, false), 256);
    // 2 bits, 32 x 8 then 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1: 64 + 5 x 32.
    EXPECT_EQ(GetPVRTCDataSize(32, 8, true, true), 64 + 5 * 32);
}

TEST(PVRTC, TwiddledBlockOrder)
{
    // Row bits even, column bits odd; the larger side's remaining bits on top.
    EXPECT_EQ(GetPVRTCBlockIndex(0, 0, 2, 2), 0u);
    EXPECT_EQ(GetPVRTCBlockIndex(0, 1, 2, 2), 1u);
    EXPECT_EQ(GetPVRTCBlockIndex(1, 0, 2, 2), 2u);
    EXPECT_EQ(GetPVRTCBlockIndex(1, 1, 2, 2), 3u);
    EXPECT_EQ(GetPVRTCBlockIndex(2, 1, 4, 4), 9u);
    EXPECT_EQ(GetPVRTCBlockIndex(3, 1, 4, 2), 7u);
    EXPECT_EQ(GetPVRTCBlockIndex(1, 3, 2, 4), 7u);
}

TEST(PVRTC, FlatColoursAndTheirUnpacking)
{
    const struct
    {
        const char* name;
        uint32_t colour;
        uint32_t expected;
    } kCases[] = {
        // Opaque A and B both red 31, green 0, blue 31 (A's 4 stored blue bits widened).
        {"opaque", (0x8000u | 31u << 10 | 31u) << 16 | (0x8000u | 31u << 10 | 15u << 1), Pack(255, 0, 255, 255)},
        // Translucent: alpha 3 bits 4 (8 of 15), red 15, green 8 (17 of 31), blue 15 (A's 3 bits 7).
        {"translucent", (4u << 12 | 15u << 8 | 8u << 4 | 15u) << 16 | (4u << 12 | 15u << 8 | 8u << 4 | 7u << 1),
         Pack(255, 140, 255, 136)},
    };
    for (const auto& c : kCases)
        for (bool twoBit : {false, true})
        {
            const std::vector<uint32_t> pixels = Decode(SameBlocks(twoBit ? 4 : 8, 0, c.colour), twoBit, 16, 8);
            for (uint32_t pixel : pixels)
                ASSERT_EQ(pixel, c.expected) << c.name << (twoBit ? " 2-bit" : " 4-bit");
        }
}

TEST(PVRTC, ColoursBlendBetweenBlockCentres)
{
    // Two 4 x 4 blocks side by side (4 x 4 image counted as 2 x 2 blocks): block 0 black, the
    // others white. A pixel at a block centre takes its block's colour; between centres the
    // colours blend, and coordinates wrap around the image.
    std::vector<uint8_t> data = SameBlocks(4, 0, 0xFFFFFFFF & (0xFFFFu << 16 | 0xFFFEu));
    Put32(data, 4, 0x80008000u); // block (0, 0): A and B black
    const std::vector<uint32_t> pixels = Decode(data, false, 8, 8);
    // Pixel (2, 2) is block (0, 0)'s centre.
    EXPECT_EQ(pixels[2 * 8 + 2], Pack(0, 0, 0, 255));
    // Pixel (6, 6) is block (1, 1)'s centre.
    EXPECT_EQ(pixels[6 * 8 + 6], Pack(255, 255, 255, 255));
    // Halfway between the centres of blocks (0, 0) and (1, 0) along the row: half of it.
    const uint8_t half = Grey(pixels[2 * 8 + 4]);
    EXPECT_GT(half, 100);
    EXPECT_LT(half, 160);
    // Pixel (0, 2) lies between block (1, 0) (wrapped from the left) and block (0, 0).
    EXPECT_EQ(Grey(pixels[2 * 8 + 0]), half);
}

TEST(PVRTC, FourBitModulation)
{
    // Each pixel's value is its column: weights 0, 3, 5, 8 of 8 from black to white.
    uint32_t modulation = 0;
    for (int i = 0; i < 16; ++i)
        modulation |= uint32_t(i % 4) << (2 * i);
    const std::vector<uint32_t> standard = Decode(SameBlocks(4, modulation, kBlackToWhite), false, 4, 4);
    const uint8_t kStandard[4] = {0, 95, 159, 255};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(standard[size_t(i)], Pack(kStandard[i % 4], kStandard[i % 4], kStandard[i % 4], 255)) << i;

    // With the mode bit: 0, 4, 4, 8, and value 2 is fully transparent.
    const std::vector<uint32_t> punch = Decode(SameBlocks(4, modulation, kBlackToWhite | 1), false, 4, 4);
    const uint32_t kPunch[4] = {Pack(0, 0, 0, 255), Pack(127, 127, 127, 255), Pack(127, 127, 127, 0),
                                Pack(255, 255, 255, 255)};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(punch[size_t(i)], kPunch[i % 4]) << i;
}

TEST(PVRTC, TwoBitModulationModes)
{
    // 1-bit mode: bit set is white.
    const std::vector<uint32_t> oneBit = Decode(SameBlocks(4, 0x0000FF0Fu, kBlackToWhite), true, 16, 8);
    EXPECT_EQ(Grey(oneBit[0]), 255);
    EXPECT_EQ(Grey(oneBit[4]), 0);
    EXPECT_EQ(Grey(oneBit[16 + 0]), 255);
    EXPECT_EQ(Grey(oneBit[2 * 16 + 0]), 0);

    // Interpolated modes: the stored (checkerboard) values are 3 in rows 0 and 2 and 0 in
    // rows 1 and 3; the others come from their neighbours.
    const struct
    {
        const char* name;
        uint32_t modulation;
        uint8_t row0;  // pixel (1, 0): left and right 8, above and below 0
        uint8_t row1;  // pixel (0, 1): left and right 0, above and below 8
    } kCases[] = {
        {"four neighbours", 0x00FF00FEu, 127, 127},
        {"horizontal", 0x00EF00FFu, 255, 0},
        {"vertical", 0x00FF00FFu, 0, 255},
    };
    for (const auto& c : kCases)
    {
        const std::vector<uint32_t> pixels = Decode(SameBlocks(4, c.modulation, kBlackToWhite | 1), true, 16, 8);
        EXPECT_EQ(Grey(pixels[0]), 255) << c.name << ": stored";
        EXPECT_EQ(Grey(pixels[16 + 1]), 0) << c.name << ": stored";
        EXPECT_EQ(Grey(pixels[1]), c.row0) << c.name;
        EXPECT_EQ(Grey(pixels[16]), c.row1) << c.name;
        EXPECT_EQ(Grey(pixels[16 + 8]), c.row1) << c.name << ": the next block";
    }
}

TEST(PVR, ReadDecodedAndKept)
{
    uint32_t modulation = 0;
    for (int i = 0; i < 16; ++i)
        modulation |= uint32_t(i % 4) << (2 * i);
    const std::vector<uint8_t> data = SameBlocks(16, modulation, kBlackToWhite);
    const std::vector<uint32_t> expected = Decode(data, false, 16, 8);
    const std::vector<uint8_t> file = PvrFile(16, 8, 0x20D, uint32_t(data.size()), data);

    Decoded decoded;
    ASSERT_TRUE(DecodeBytes(file, decoded));
    ASSERT_EQ(decoded.image.width, 16);
    ASSERT_EQ(decoded.image.height, 8);
    EXPECT_EQ(decoded.image.format, DefaultPixelFormat);
    EXPECT_EQ(std::memcmp(decoded.image.pixels, expected.data(), expected.size() * 4), 0);

    // Keep mode holds the blocks; the converter decodes them to the same pixels.
    Decoded kept;
    CImageMemoryStream stream(file.data(), int32_t(file.size()));
    ASSERT_TRUE(ReadPVR(kept.image, stream, false));
    EXPECT_EQ(kept.image.format.kind, PIXEL_KIND_PVRTC);
    EXPECT_EQ(kept.image.format.bitsPerPixel, 4);
    EXPECT_EQ(kept.image.format.pvrtc4Bit, 1);
    EXPECT_EQ(kept.image.format.redBits, 0);
    EXPECT_EQ(std::memcmp(kept.image.pixels, data.data(), data.size()), 0);
    std::vector<uint32_t> converted(16 * 8);
    ConvertPixels(16, 8, kept.image.format, kept.image.pixels, 0, DefaultPixelFormat, converted.data(), 0, 0, 0);
    EXPECT_EQ(converted, expected);
    std::vector<uint32_t> swapped(16 * 8);
    ConvertPixels(16, 8, kept.image.format, kept.image.pixels, 0, PixelFormatBGRA, swapped.data(), 0, 0, 0);
    EXPECT_EQ(swapped[1], Pack(95, 95, 95, 255));

    // Pixel types 24 and 25 read like 12 and 13.
    const std::vector<uint8_t> twoBitData = SameBlocks(8, 0x0F0F0F0Fu, kBlackToWhite);
    Decoded classic, other;
    ASSERT_TRUE(DecodeBytes(PvrFile(16, 16, 0x0C, uint32_t(twoBitData.size()), twoBitData), classic));
    ASSERT_TRUE(DecodeBytes(PvrFile(16, 16, 0x18, uint32_t(twoBitData.size()), twoBitData), other));
    EXPECT_EQ(classic.Bytes(), other.Bytes());
    Decoded keptTwoBit;
    const std::vector<uint8_t> twoBitFile = PvrFile(16, 16, 0x18, uint32_t(twoBitData.size()), twoBitData);
    CImageMemoryStream twoBitStream(twoBitFile.data(), int32_t(twoBitFile.size()));
    ASSERT_TRUE(ReadPVR(keptTwoBit.image, twoBitStream, false));
    EXPECT_EQ(keptTwoBit.image.format.pvrtc4Bit, 0);
    EXPECT_EQ(keptTwoBit.image.format.bitsPerPixel, 2);

    // PVRTC sides that are not powers of two cannot be converted.
    std::vector<uint32_t> wrong(12 * 8);
    EXPECT_THROW(ConvertPixels(12, 8, kept.image.format, kept.image.pixels, 0, DefaultPixelFormat, wrong.data(), 0,
                               0, 0),
                 Engine::CException);
}

TEST(PVR, RefusedFilesLeaveTheDescription)
{
    const std::vector<uint8_t> data = SameBlocks(16, 0, kBlackToWhite);
    std::vector<uint8_t> shortHeader = PvrFile(16, 8, 0x20D, 128, data);
    shortHeader.resize(50);
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } kCases[] = {
        {"unknown pixel type", PvrFile(16, 8, 0x20E, 128, data)},
        {"width not a power of two", PvrFile(12, 8, 0x20D, 128, data)},
        {"height not a power of two", PvrFile(16, 6, 0x20D, 128, data)},
        {"zero width", PvrFile(0, 8, 0x20D, 128, data)},
        {"data size below the top level", PvrFile(16, 16, 0x20D, 64, data)},
        {"data size beyond the file", PvrFile(16, 8, 0x20D, 129, data)},
        {"data missing", PvrFile(16, 8, 0x20D, 128, std::vector<uint8_t>(data.begin(), data.begin() + 100))},
        {"huge sides", PvrFile(0x10000, 0x10000, 0x20D, 128, data)},
        {"short header", shortHeader},
    };
    const std::vector<uint8_t> colour(2 * 2 * 4, 0x42);
    for (const auto& c : kCases)
        for (bool decode : {true, false})
        {
            Decoded out;
            out.Set(colour, 2, 2);
            CImageMemoryStream stream(c.bytes.data(), int32_t(c.bytes.size()));
            EXPECT_FALSE(ReadPVR(out.image, stream, decode)) << c.name;
            EXPECT_EQ(out.image.width, 2) << c.name;
            EXPECT_EQ(out.Bytes(), colour) << c.name;
        }
}

TEST(PVR, WriterRoundTripAndRefusals)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(32, 32);
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    for (bool fourBit : {true, false})
    {
        const std::vector<uint8_t> file = Encoded(
            [&](int32_t& s, uint8_t*& d) { return EncodePVRToMemory(Lend(picture, 32, 32), fourBit, s, d); });
        ASSERT_EQ(file.size(), 52u + (fourBit ? 512u : 256u));
        auto field = [&](size_t at) {
            return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                   uint32_t(file[at + 3]) << 24;
        };
        EXPECT_EQ(field(16), fourBit ? 0x20Du : 0x20Cu);
        EXPECT_EQ(field(20), fourBit ? 512u : 256u);
        EXPECT_EQ(field(24), fourBit ? 4u : 2u);
        EXPECT_EQ(field(48), 1u);
        // Fully opaque: every colour is stored opaque and decodes with alpha 255.
        for (size_t block = 52; block < file.size(); block += 8)
        {
            EXPECT_TRUE(file[block + 5] & 0x80) << "colour A of block at " << block;
            EXPECT_TRUE(file[block + 7] & 0x80) << "colour B of block at " << block;
        }
        Decoded out;
        ASSERT_TRUE(DecodeBytes(file, out));
        const std::vector<uint8_t> decoded = out.Bytes();
        for (size_t i = 3; i < decoded.size(); i += 4)
            ASSERT_EQ(decoded[i], 255);
    }

    std::vector<uint8_t> wide = ImageGen::TestPicture(32, 16);
    CImageMemoryStream stream;
    EXPECT_FALSE(WritePVR(Lend(wide, 32, 16), stream, true));
    std::vector<uint8_t> odd = ImageGen::TestPicture(24, 24);
    EXPECT_FALSE(WritePVR(Lend(odd, 24, 24), stream, true));
    EXPECT_EQ(stream.GetSize(), 0);
    CShortStream shortStream(60);
    EXPECT_FALSE(WritePVR(Lend(picture, 32, 32), shortStream, true));
}
