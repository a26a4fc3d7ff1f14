// Sprite bitmaps: alpha reduction, compression by the profile's codecs and decoding of the
// packed streams again, with the decoding errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/AnimBitmap.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "tools/sprgen/SprWriter.h"

namespace {

using AnimSDK::CAnimBitmap;
using AnimSDK::CCompressionProfile;
using AnimSDK::ReduceAlphaBits;

// Writes the bitmap record with the profile and reads it back into a fresh bitmap, then
// decodes it from the written bytes.
struct SPacked
{
    Engine::CMemoryFile memory;
    CAnimBitmap read;
    CCompressionProfile readProfile;
};

void PackAndDecode(const CAnimBitmap& source, CCompressionProfile& profile, SPacked& packed)
{
    CAnimBitmap copy;
    copy.CopyFrom(source);
    copy.profile = &profile;
    {
        Engine::CArchive ar(packed.memory, true);
        ar.WriteInt(0); // so that the colour stream does not start at 0
        CAnimBitmap::Serialize(ar, copy);
    }
    packed.memory.Seek(4, Engine::CAbstractFile::kSeekBegin);
    Engine::CArchive ar(packed.memory, false);
    packed.read.profile = &packed.readProfile;
    CAnimBitmap::Serialize(ar, packed.read);
    packed.read.LoadImageFromSprFile(packed.memory);
}

std::unique_ptr<CAnimBitmap> MakeBitmap(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
{
    auto bitmap = std::make_unique<CAnimBitmap>();
    bitmap->Allocate(width, height);
    std::memcpy(bitmap->pixels, pixels.data(), pixels.size() * 4);
    return bitmap;
}

TEST(AnimBitmap, ReduceAlphaBits)
{
    struct SCase
    {
        uint32_t alpha;
        int32_t bits;
        uint32_t expected;
    };
    const SCase cases[] = {
        {0xF0, 4, 0xFF}, {0x20, 4, 0x20}, {0x10, 4, 0x1F}, {0xAB, 8, 0xAB}, {0xFF, 0, 0x00},
        {0x80, 1, 0xFF}, {0x7F, 1, 0x00}, {0x42, 7, 0x43}, {0x41, 7, 0x40},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ReduceAlphaBits(0x00123456u | c.alpha << 24, c.bits), 0x00123456u | c.expected << 24)
            << std::hex << c.alpha << " " << c.bits;
}

TEST(AnimBitmap, AllocateAndLimits)
{
    CAnimBitmap bitmap;
    bitmap.Allocate(3, 2);
    EXPECT_EQ(bitmap.pixels[5], 0u);
    bitmap.pixels[5] = 7;
    EXPECT_THROW(bitmap.Allocate(32768, 32768), std::bad_alloc);
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.pixels[5], 7u);
    CAnimBitmap copy;
    copy.CopyFrom(bitmap);
    EXPECT_EQ(copy.pixels[5], 7u);
    EXPECT_NE(copy.pixels, bitmap.pixels);
}

TEST(AnimBitmap, LosslessCodecsRoundTrip)
{
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(24, 12, 4, 0xC0);
    const auto source = MakeBitmap(24, 12, pixels);
    struct SCase
    {
        int32_t color;
        int32_t alpha;
        int32_t raw;
    };
    for (const SCase c : {SCase{6, 0, 0}, SCase{3, 7, 0}, SCase{1, 0, 0}, SCase{4, 9, 0}, SCase{17, 0, 0},
                          SCase{17, 0, 7}})
    {
        CCompressionProfile profile;
        profile.colorCodec = c.color;
        profile.alphaCodec = c.alpha;
        profile.rawPixelFormatIndex = c.raw;
        SPacked packed;
        PackAndDecode(*source, profile, packed);
        ASSERT_EQ(packed.read.width, 24);
        ASSERT_EQ(packed.read.height, 12);
        // The raw codec stores its own pixel format; everything else decodes to the default.
        if (c.color == 17 && c.raw == 7)
        {
            EXPECT_EQ(packed.read.pixelFormat, AnimSDK::GetRawPixelFormat(7));
            continue;
        }
        EXPECT_EQ(std::memcmp(packed.read.pixels, pixels.data(), pixels.size() * 4), 0) << c.color << "/" << c.alpha;
        EXPECT_EQ(packed.read.alphaStreamSize > 0, c.alpha != 0);
    }
}

TEST(AnimBitmap, JpegStreamsKeepThePictureClose)
{
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(32, 32, 16, 0x60);
    const auto source = MakeBitmap(32, 32, pixels);
    CCompressionProfile profile; // JPEG colour, JPEG alpha at quality 75
    profile.colorQuality = 95;
    profile.alphaQuality = 95;
    SPacked packed;
    PackAndDecode(*source, profile, packed);
    ASSERT_EQ(packed.read.width, 32);
    // Cell interiors only: chroma subsampling blurs the cell edges.
    for (size_t i : {size_t(8 * 32 + 8), size_t(8 * 32 + 24), size_t(24 * 32 + 8), size_t(22 * 32 + 20)})
        for (int shift : {0, 8, 16, 24})
            EXPECT_NEAR(int(packed.read.pixels[i] >> shift & 0xFF), int(pixels[i] >> shift & 0xFF), 12)
                << i << " " << shift;
}

TEST(AnimBitmap, AlphaBitsAndDxtThreshold)
{
    // DXT1 keeps one bit of alpha: 127 falls below the threshold of 128, 128 does not.
    std::vector<uint32_t> pixels(16, 0x7F808080u);
    for (size_t i = 8; i < 16; ++i)
        pixels[i] = 0x80808080u;
    const auto source = MakeBitmap(4, 4, pixels);
    CCompressionProfile dxt;
    dxt.colorCodec = AnimSDK::COLOR_CODEC_DDS;
    dxt.alphaCodec = 0;
    SPacked packed;
    PackAndDecode(*source, dxt, packed);
    ASSERT_EQ(packed.read.pixelFormat.kind, Engine::Graphics::PIXEL_KIND_DXT) << "DDS streams stay compressed";

    // Alpha bits 4 in the alpha stream: 0xF0 -> 0xFF, 0x20 stays, 0x10 -> 0x1F; bits 0 -> 0.
    const std::vector<uint32_t> alphas = {0xF0000000u, 0x20000000u, 0x10000000u, 0x00000000u};
    const auto graded = MakeBitmap(2, 2, alphas);
    for (auto [bits, expected] : {std::pair{4, std::vector<uint32_t>{0xFF, 0x20, 0x1F, 0x00}},
                                  std::pair{0, std::vector<uint32_t>{0, 0, 0, 0}}})
    {
        CCompressionProfile profile;
        profile.colorCodec = AnimSDK::COLOR_CODEC_PNG_RGB;
        profile.alphaCodec = AnimSDK::ALPHA_CODEC_PNG;
        profile.alphaBits = uint16_t(bits);
        SPacked alphaPacked;
        PackAndDecode(*graded, profile, alphaPacked);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(alphaPacked.read.pixels[i] >> 24, expected[i]) << bits << " " << i;
        EXPECT_EQ(alphaPacked.readProfile.alphaBits, bits) << "the record's alpha bits set the profile's";
    }
}

TEST(AnimBitmap, DecodingAndWritingErrors)
{
    const std::vector<uint32_t> pixels = SprTools::PatternPixels(8, 8, 4);
    auto source = MakeBitmap(8, 8, pixels);
    Engine::CMemoryFile empty;

    CAnimBitmap unread;
    try
    {
        unread.LoadImageFromSprFile(empty);
        ADD_FAILURE() << "no throw";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "AnimSDK::CAnimBitmap::LoadImageFromSprFile - m_ImagePackSize < 0");
    }
    unread.colorStreamSize = 10;
    unread.colorStreamPosition = 0;
    EXPECT_THROW(unread.LoadImageFromSprFile(empty), Engine::CException) << "position 0 cannot be decoded";

    // A broken alpha stream fails at once; the bitmap keeps its pixels.
    CCompressionProfile profile;
    profile.colorCodec = AnimSDK::COLOR_CODEC_PNG_RGB;
    profile.alphaCodec = AnimSDK::ALPHA_CODEC_PNG;
    SPacked packed;
    PackAndDecode(*source, profile, packed);
    uint8_t* bytes = packed.memory.GetData();
    std::memset(bytes + packed.read.alphaStreamPosition, 0x5A, size_t(packed.read.alphaStreamSize));
    uint32_t* before = packed.read.pixels;
    try
    {
        packed.read.LoadImageFromSprFile(packed.memory);
        ADD_FAILURE() << "no throw";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.GetMessage().c_str(), "AnimSDK::CAnimBitmap::LoadImageFromSprFile - BitmapIO.Load Error");
    }
    EXPECT_EQ(packed.read.pixels, before);
    EXPECT_EQ(packed.read.width, 8);

    // Codecs without an encoder, or outside the tables, refuse to write.
    for (auto [color, alpha, text] :
         {std::tuple{99, 0, "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap"},
          std::tuple{15, 0, "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap"},
          std::tuple{6, 42, "CAnimBitmap::Serialize::CompressAlpha(...) : FAILED : Unable to save bitmap"}})
    {
        CCompressionProfile bad;
        bad.colorCodec = color;
        bad.alphaCodec = alpha;
        source->profile = &bad;
        Engine::CMemoryFile out;
        Engine::CArchive ar(out, true);
        try
        {
            CAnimBitmap::Serialize(ar, *source);
            ADD_FAILURE() << "no throw for " << color << "/" << alpha;
        }
        catch (const Engine::CException& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), text);
        }
        EXPECT_EQ(out.GetSize(), 0) << "nothing is written for the bitmap";
    }
}

} // namespace
