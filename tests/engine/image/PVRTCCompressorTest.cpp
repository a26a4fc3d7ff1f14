// The PVRTC compressor: refused sizes and shapes, output sizes and block order, flat colours,
// the quality of a picture after decoding, punch-through blocks, mipmaps, its messages, and
// the dominant-eigenvector step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/PVRImage.h"
#include "engine/image/PVRTCCompressor.h"
#include "tools/imagegen/ImageGen.h"

using namespace Engine::Graphics;

namespace {

// B, G, R, A bytes of an R, G, B, A picture, as the compressor takes them.
std::vector<uint8_t> ToBGRA(std::vector<uint8_t> rgba)
{
    for (size_t i = 0; i < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    return rgba;
}

struct SResult
{
    int status = 0;
    std::vector<uint8_t> blocks;
    std::vector<uint8_t> decoded; // R, G, B, A
};

SResult Compress(const std::vector<uint8_t>& rgba, int size, bool twoBit, bool alpha, int mipmaps = 0,
                 int shape = 0, int height = 0)
{
    height = height ? height : size;
    SResult result;
    result.blocks.assign(size_t(GetPVRTCDataSize(size, height, mipmaps != 0, twoBit)), 0xCD);
    const std::vector<uint8_t> source = ToBGRA(rgba);
    result.status = CompressPVRTC(source.data(), result.blocks.data(), size, height, mipmaps, alpha, shape, twoBit);
    if (result.status == 1)
    {
        result.decoded.resize(size_t(size) * size_t(height) * 4);
        DecompressPVRTC(result.blocks.data(), twoBit, size, height, result.decoded.data());
    }
    return result;
}

double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, bool withAlpha)
{
    double total = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (i % 4 == 3 && !withAlpha)
            continue;
        total += std::abs(int(a[i]) - int(b[i]));
        ++count;
    }
    return total / double(count);
}

std::vector<uint8_t> Flat(int size, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

} // namespace

TEST(PVRTCCompressor, RefusedSizes)
{
    std::vector<uint8_t> small(64 * 64 * 4, 0x80);
    std::vector<uint8_t> out(8192, 0xCD);
    // Sizes are checked before any pixel is read.
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4096, 4096, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 100, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0x70, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 64, 32, 0, false, 0xF0, false), 1) << "shape flags allow it";
    // Too small for a block row: 2 x 2 in both modes, 4 x 4 in 2-bit mode.
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 2, 2, 0, false, 0, false), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 2, 2, 0, false, 0, true), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 4, 0, false, 0, true), 0);
    EXPECT_EQ(CompressPVRTC(small.data(), out.data(), 4, 4, 0, false, 0, false), 1);
    // A refused image writes nothing.
    std::vector<uint8_t> untouched(64, 0xCD);
    EXPECT_EQ(CompressPVRTC(small.data(), untouched.data(), 2, 2, 0, false, 0, false), 0);
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xCD));
}

TEST(PVRTCCompressor, MessagesGoWhereTheyAreSent)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    SetPVRTCMessageStream(file);
    std::vector<uint8_t> pixels(64 * 32 * 4, 0);
    std::vector<uint8_t> out(1024);
    CompressPVRTC(pixels.data(), out.data(), 64, 32, 0, false, 0, false);
    CompressPVRTC(pixels.data(), out.data(), 4096, 4096, 0, false, 0, false);
    SetPVRTCMessageStream(nullptr);
    std::rewind(file);
    char text[512] = {};
    const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
    std::fclose(file);
    const std::string messages(text, length);
    EXPECT_NE(messages.find("\nERROR: Only square textures supported.\n"), std::string::npos);
    EXPECT_NE(messages.find("\nERROR: Texture too big. Maximum dimension is 2048.\n"), std::string::npos);
}

TEST(PVRTCCompressor, FlatColoursSurviveWithinQuantisation)
{
    for (bool twoBit : {false, true})
    {
        const std::vector<uint8_t> flat = Flat(32, 200, 100, 30);
        const SResult result = Compress(flat, 32, twoBit, false);
        ASSERT_EQ(result.status, 1);
        EXPECT_EQ(result.blocks.size(), twoBit ? 256u : 512u);
        // Every pixel decodes to the colour within the step of a 5-bit level.
        for (size_t i = 0; i < flat.size(); ++i)
            ASSERT_NEAR(result.decoded[i], flat[i], 8) << "byte " << i << (twoBit ? " 2-bit" : " 4-bit");
    }
}

TEST(PVRTCCompressor, APictureDecodesClose)
{
    std::vector<uint8_t> picture = ImageGen::TestPicture(64, 64);
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    const SResult fourBit = Compress(picture, 64, false, false);
    const SResult twoBit = Compress(picture, 64, true, false);
    ASSERT_EQ(fourBit.status, 1);
    ASSERT_EQ(twoBit.status, 1);
    const double fourBitError = MeanError(picture, fourBit.decoded, false);
    const double twoBitError = MeanError(picture, twoBit.decoded, false);
    EXPECT_LT(fourBitError, 6.0);
    EXPECT_LT(twoBitError, 10.0);
    EXPECT_LE(fourBitError, twoBitError) << "twice the bits do no worse";
}

TEST(PVRTCCompressor, PunchThroughWhereTransparentBordersOpaque)
{
    // Left half opaque red, right half fully transparent.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.insert(pixels.end(), {220, 40, 40, uint8_t(x < 16 ? 255 : 0)});
    const SResult result = Compress(pixels, 32, false, true);
    ASSERT_EQ(result.status, 1);
    int punchBlocks = 0;
    for (size_t block = 0; block < result.blocks.size(); block += 8)
        punchBlocks += result.blocks[block + 4] & 1;
    EXPECT_GT(punchBlocks, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint8_t alpha = result.decoded[(size_t(y) * 32 + size_t(x)) * 4 + 3];
            if (x < 16)
                ASSERT_GT(alpha, 200) << x << "," << y;
            else
                ASSERT_LT(alpha, 56) << x << "," << y;
        }
}

TEST(PVRTCCompressor, MipmapsByAveraging)
{
    const std::vector<uint8_t> flat = Flat(16, 40, 160, 240);
    const SResult result = Compress(flat, 16, false, false, 1);
    ASSERT_EQ(result.status, 1);
    // Levels 16, 8, 4, 2 and 1 follow each other; each holds the flat colour.
    int64_t offset = 0;
    for (int size = 16; size >= 1; size /= 2)
    {
        std::vector<uint8_t> decoded(size_t(size) * size * 4);
        DecompressPVRTC(result.blocks.data() + offset, false, size, size, decoded.data());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_NEAR(decoded[i], flat[i % 4], 8) << "level " << size << " byte " << i;
        offset += GetPVRTCDataSize(size, size, false, false);
    }
    EXPECT_EQ(offset, int64_t(result.blocks.size()));
    // Another mipmap mode is refused.
    std::vector<uint8_t> out(result.blocks.size());
    EXPECT_EQ(CompressPVRTC(flat.data(), out.data(), 16, 16, 2, false, 0, false), 0);
}

TEST(PVRTCCompressor, DominantEigenvector)
{
    const struct
    {
        const char* name;
        float matrix[4][4];
        float vector[4];
        double value;
    } kCases[] = {
        {"diagonal", {{4, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, {1, 0, 0, 0}, 4},
        {"coupled", {{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0.5f}}, {0.70710678f, 0.70710678f, 0, 0}, 3},
        {"zero", {}, {0, 0, 0, 0}, 0},
    };
    for (const auto& c : kCases)
    {
        float vector[4] = {9, 9, 9, 9};
        double value = -1;
        PVRTCCompressor::FindDominantEigenvector(c.matrix, vector, value);
        EXPECT_NEAR(value, c.value, 1e-4) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(vector[k], c.vector[k], 1e-4) << c.name << " component " << k;
    }
}
