// Sprite bitmaps: alpha reduction, compression by the profile's codecs and decoding of the
// packed streams again, with the decoding errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/image/Bitmap.h"
#include "engine/image/PVRImage.h"
#include "engine/render2d/sprites/AnimBitmap.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "engine/render2d/sprites/SprFileFormat.h"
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

    // Codecs outside the tables, or images their encoder refuses, are not written.
    source = MakeBitmap(16, 8, SprTools::PatternPixels(16, 8, 4));
    for (auto [color, alpha, raw, text] :
         {std::tuple{99, 0, 0, "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap"},
          // PVR holds square pictures only.
          std::tuple{18, 0, 0, "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap"},
          // Raw files hold 16- and 32-bit pixels only, not the raw codec's 24-bit format.
          std::tuple{17, 7, 1, "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap"},
          std::tuple{6, 42, 0, "CAnimBitmap::Serialize::CompressAlpha(...) : FAILED : Unable to save bitmap"},
          // An unknown alpha codec is refused also beside a colour stream that takes none.
          std::tuple{10, 42, 0, "CAnimBitmap::Serialize::CompressAlpha(...) : FAILED : Unable to save bitmap"}})
    {
        CCompressionProfile bad;
        bad.colorCodec = color;
        bad.alphaCodec = alpha;
        bad.rawPixelFormatIndex = raw;
        source->profile = &bad;
        Engine::CMemoryFile out;
        Engine::CArchive ar(out, true);
        try
        {
            CAnimBitmap::Serialize(ar, *source);
            ADD_FAILURE() << "no throw for " << color << "/" << alpha << " raw " << raw;
        }
        catch (const Engine::CException& e)
        {
            EXPECT_STREQ(e.GetMessage().c_str(), text);
        }
        EXPECT_EQ(out.GetSize(), 0) << "nothing is written for the bitmap";
    }
}

// A picture without hard edges (lossy codecs keep it close everywhere), alpha rising across.
std::vector<uint32_t> SmoothPixels(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t red = uint32_t(40 + x * 160 / width);
            const uint32_t green = uint32_t(200 - y * 150 / height);
            const uint32_t blue = uint32_t(60 + (x + y) * 80 / (width + height));
            const uint32_t alpha = uint32_t(30 + x * 200 / width);
            pixels[size_t(y) * size_t(width) + size_t(x)] = red | green << 8 | blue << 16 | alpha << 24;
        }
    return pixels;
}

// The largest and the mean difference of one byte (channels 0..2, and alpha when asked)
// between two pictures of default-format words.
struct SDifference
{
    int largest = 0;
    double mean = 0.0;
};

SDifference Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, bool withAlpha)
{
    SDifference difference;
    const int channels = withAlpha ? 4 : 3;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < channels * 8; shift += 8)
        {
            const int delta = std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
            difference.largest = std::max(difference.largest, delta);
            difference.mean += delta;
        }
    difference.mean /= double(a.size() * size_t(channels));
    return difference;
}

// A size x size bitmap written with the codecs of a profile as a whole sprite file by the
// tool (which throws the writer's errors), and read back: the library and the memory file its
// bitmap decodes from.
struct SSpriteFileRoundTrip
{
    SSpriteFileRoundTrip(const CCompressionProfile& codecs, const std::vector<uint32_t>& pixels, int32_t size)
    {
        SprSDK::CSprSpriteLib written;
        CCompressionProfile* profile = written.AddProfile();
        const int32_t id = profile->id;
        *profile = codecs;
        profile->id = id;
        SprTools::AddStripSprite(written, "picture", SprTools::AddBitmap(written, size, size, pixels.data()), size,
                                 size, 1);
        bytes = SprTools::SprFileBytes(written);
        memory = std::make_unique<Engine::CMemoryFile>(bytes.data(), int32_t(bytes.size()));
        Engine::CArchive ar(*memory, false);
        Engine::Graphics::SprFile::LoadSprFile(ar, library);
    }

    std::vector<uint8_t> bytes;
    std::unique_ptr<Engine::CMemoryFile> memory;
    SprSDK::CSprSpriteLib library;
};

} // namespace

// Whole sprite files written by the tool with JPEG 2000 and PVR streams load, and their
// bitmaps decode to the written picture within what each codec loses.
TEST(AnimBitmap, JpegTwoThousandAndPvrStreamsRoundTripThroughASpriteFile)
{
    struct SCase
    {
        int32_t color;
        int32_t alpha;
        int32_t rate; // JPEG 2000 compression rate of both streams (0 lossless)
        int32_t pvr4Bit;
        int largest; // the largest and the mean difference of a byte that the codec may make
        double mean;
        bool alphaCompared;
    };
    // PVRTC filters across the picture's wrapped edges: the border pixels take colour from
    // the opposite side, so only its mean difference is small.
    const SCase cases[] = {
        {AnimSDK::COLOR_CODEC_JPEG2000, AnimSDK::ALPHA_CODEC_NONE, 0, 0, 0, 0.0, false},
        {AnimSDK::COLOR_CODEC_JPEG2000, AnimSDK::ALPHA_CODEC_JPEG2000, 0, 0, 0, 0.0, true},
        {AnimSDK::COLOR_CODEC_JPEG2000, AnimSDK::ALPHA_CODEC_JPEG2000, 10, 0, 24, 4.0, true},
        {AnimSDK::COLOR_CODEC_PNG_RGB, AnimSDK::ALPHA_CODEC_JPEG2000, 0, 0, 0, 0.0, true},
        {AnimSDK::COLOR_CODEC_PVR, AnimSDK::ALPHA_CODEC_NONE, 0, 1, 96, 8.0, false},
        {AnimSDK::COLOR_CODEC_PVR, AnimSDK::ALPHA_CODEC_NONE, 0, 0, 96, 8.0, false},
    };
    const std::vector<uint32_t> pixels = SmoothPixels(32, 32);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "colour " << c.color << " alpha " << c.alpha << " rate " << c.rate
                                          << " 4-bit " << c.pvr4Bit);
        CCompressionProfile codecs;
        codecs.colorCodec = c.color;
        codecs.alphaCodec = c.alpha;
        codecs.colorQuality = c.rate;
        codecs.alphaQuality = c.rate;
        codecs.pvrtc4Bit = c.pvr4Bit;
        SSpriteFileRoundTrip file(codecs, pixels, 32);
        ASSERT_EQ(file.library.GetBitmaps().size(), 1u);
        CAnimBitmap& bitmap = *file.library.GetBitmaps()[0];
        EXPECT_EQ(file.library.GetProfiles()[0]->colorCodec, c.color);
        EXPECT_EQ(bitmap.alphaStreamSize > 0, c.alpha != AnimSDK::ALPHA_CODEC_NONE);
        bitmap.LoadImageFromSprFile(*file.memory);
        ASSERT_EQ(bitmap.width, 32);
        ASSERT_EQ(bitmap.height, 32);

        std::vector<uint32_t> decoded(32 * 32);
        if (c.color == AnimSDK::COLOR_CODEC_PVR)
        {
            // PVRTC blocks stay compressed until they become a texture.
            ASSERT_EQ(bitmap.pixelFormat.kind, Engine::Graphics::PIXEL_KIND_PVRTC);
            EXPECT_EQ(bitmap.pixelFormat.bitsPerPixel, c.pvr4Bit ? 4 : 2);
            Engine::Graphics::DecompressPVRTC(reinterpret_cast<const uint8_t*>(bitmap.pixels), c.pvr4Bit == 0, 32, 32,
                                              reinterpret_cast<uint8_t*>(decoded.data()));
        }
        else
        {
            ASSERT_EQ(bitmap.pixelFormat, Engine::Graphics::DefaultPixelFormat);
            std::copy(bitmap.pixels, bitmap.pixels + decoded.size(), decoded.begin());
        }
        const SDifference difference = Difference(decoded, pixels, c.alphaCompared);
        EXPECT_LE(difference.largest, c.largest);
        EXPECT_LE(difference.mean, c.mean);
        if (!c.alphaCompared && c.color == AnimSDK::COLOR_CODEC_JPEG2000)
        {
            EXPECT_EQ(decoded[5] >> 24, 0xFFu) << "no alpha stream: opaque";
        }
    }
}

// A JPEG 2000 alpha stream whose size differs from the colour stream's is refused at once.
TEST(AnimBitmap, MismatchedJpegTwoThousandAlphaIsRefused)
{
    const std::vector<uint32_t> pixels = SmoothPixels(16, 16);
    auto source = MakeBitmap(16, 16, pixels);
    CCompressionProfile profile;
    profile.colorCodec = AnimSDK::COLOR_CODEC_PNG_RGB;
    profile.alphaCodec = AnimSDK::ALPHA_CODEC_JPEG2000;
    profile.alphaQuality = 0;
    SPacked packed;
    PackAndDecode(*source, profile, packed);
    ASSERT_EQ(packed.read.width, 16);

    // The alpha stream of an 8 x 8 bitmap in place of the 16 x 16 one.
    auto small = MakeBitmap(8, 8, SmoothPixels(8, 8));
    int32_t size = 0;
    uint8_t* data = nullptr;
    ASSERT_TRUE(small->CompressAlpha(profile, size, data));
    std::unique_ptr<uint8_t, decltype(&std::free)> owned(data, &std::free);
    Engine::CMemoryFile memory;
    {
        Engine::CArchive ar(memory, true);
        ar.WriteInt(0);
        ar.Write(packed.memory.GetData() + packed.read.colorStreamPosition, packed.read.colorStreamSize);
        ar.Write(data, size);
    }
    CAnimBitmap mixed;
    mixed.colorStreamPosition = 4;
    mixed.colorStreamSize = packed.read.colorStreamSize;
    mixed.alphaStreamPosition = 4 + packed.read.colorStreamSize;
    mixed.alphaStreamSize = size;
    EXPECT_THROW(mixed.LoadImageFromSprFile(memory), Engine::CException);
    EXPECT_EQ(mixed.pixels, nullptr);
}

namespace {

// What a bitmap written without an alpha stream decodes to as alpha, against the picture's.
enum class EOwnAlpha
{
    Exact,     // the colour stream keeps alpha as it is
    Opaque,    // the colour stream has no alpha: 255
    Threshold, // one bit: 255 at or above 128, else 0 (the colour of a transparent pixel is lost)
    Close,     // kept within the colour case's alpha tolerance
};

// A colour codec as the writer offers it: the codec, its parameter (DXT variant, raw pixel
// format index or PVRTC 4-bit flag) and quality, and what it may lose.
struct SColourCodec
{
    const char* name;
    int32_t codec;
    int32_t parameter;
    int32_t quality;
    int colourLargest;
    double colourMean;
    EOwnAlpha ownAlpha;
    int alphaLargest = 0;
    double alphaMean = 0.0;
};

// An alpha codec as the writer offers it, with its quality and what it may lose.
struct SAlphaCodec
{
    int32_t codec;
    int32_t quality;
    int largest;
    double mean;
};

// A picture without hard edges whose alpha rises across from 100 to 250.
std::vector<uint32_t> SmoothTranslucentPixels(int32_t size)
{
    std::vector<uint32_t> pixels = SmoothPixels(size, size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            uint32_t& pixel = pixels[size_t(y) * size_t(size) + size_t(x)];
            pixel = (pixel & 0x00FFFFFFu) | uint32_t(100 + x * 150 / (size - 1)) << 24;
        }
    return pixels;
}

uint32_t ExpectedOwnAlpha(EOwnAlpha own, uint32_t alpha)
{
    switch (own)
    {
    case EOwnAlpha::Opaque: return 255;
    case EOwnAlpha::Threshold: return alpha >= 128 ? 255 : 0;
    default: return alpha;
    }
}

} // namespace

// Every colour codec the writer offers with every alpha codec: the file it writes loads, its
// bitmap decodes (no "BitmapIO.Load Error" for an alpha stream the colour stream cannot take),
// and the pixels come back within what the codecs lose. Colour streams that keep their blocks
// compressed (DDS, PVR) or decode to another pixel format (raw formats other than the default)
// carry their own alpha and are written without an alpha stream.
TEST(AnimBitmap, EveryColourAndAlphaCodecPairRoundTripsThroughASpriteFile)
{
    // Tolerances: the largest and the mean difference of a colour byte (and of alpha where the
    // colour stream keeps it only approximately) that each codec may make on this picture.
    const SColourCodec colours[] = {
        {"TGA", AnimSDK::COLOR_CODEC_TGA, 0, 0, 0, 0.0, EOwnAlpha::Exact},
        {"TGA 2", AnimSDK::COLOR_CODEC_TGA_2, 0, 0, 0, 0.0, EOwnAlpha::Exact},
        {"JPEG", AnimSDK::COLOR_CODEC_JPEG, 0, 90, 8, 1.5, EOwnAlpha::Opaque},
        {"JPEG 2", AnimSDK::COLOR_CODEC_JPEG_2, 0, 90, 8, 1.5, EOwnAlpha::Opaque},
        {"PNG RGB", AnimSDK::COLOR_CODEC_PNG_RGB, 0, 0, 0, 0.0, EOwnAlpha::Opaque},
        {"PNG RGBA", AnimSDK::COLOR_CODEC_PNG_RGBA, 0, 0, 0, 0.0, EOwnAlpha::Exact},
        {"DXT1", AnimSDK::COLOR_CODEC_DDS, 0, 0, 16, 5.0, EOwnAlpha::Threshold},
        // DXT2 and DXT4 premultiply the colours, which the decoder undoes less exactly.
        {"DXT2", AnimSDK::COLOR_CODEC_DDS, 1, 0, 28, 7.0, EOwnAlpha::Close, 9, 2.0},
        {"DXT3", AnimSDK::COLOR_CODEC_DDS, 2, 0, 16, 5.0, EOwnAlpha::Close, 9, 2.0},
        {"DXT4", AnimSDK::COLOR_CODEC_DDS, 3, 0, 24, 6.5, EOwnAlpha::Close, 3, 0.5},
        {"DXT5", AnimSDK::COLOR_CODEC_DDS, 4, 0, 16, 5.0, EOwnAlpha::Close, 3, 0.5},
        {"JPEG 2000 lossless", AnimSDK::COLOR_CODEC_JPEG2000, 0, 0, 0, 0.0, EOwnAlpha::Opaque},
        {"JPEG 2000 rate 10", AnimSDK::COLOR_CODEC_JPEG2000, 0, 10, 24, 4.0, EOwnAlpha::Opaque},
        {"raw 8888", AnimSDK::COLOR_CODEC_RAW, 0, 0, 0, 0.0, EOwnAlpha::Exact},
        {"raw 4444", AnimSDK::COLOR_CODEC_RAW, 2, 0, 32, 10.0, EOwnAlpha::Close, 17, 2.5},
        {"raw 1555", AnimSDK::COLOR_CODEC_RAW, 3, 0, 16, 5.0, EOwnAlpha::Threshold},
        {"raw 565", AnimSDK::COLOR_CODEC_RAW, 4, 0, 16, 4.0, EOwnAlpha::Opaque},
        {"raw 5551", AnimSDK::COLOR_CODEC_RAW, 5, 0, 16, 5.0, EOwnAlpha::Threshold},
        {"raw 4444 reversed", AnimSDK::COLOR_CODEC_RAW, 6, 0, 32, 10.0, EOwnAlpha::Close, 17, 2.5},
        {"raw 8888 reversed", AnimSDK::COLOR_CODEC_RAW, 7, 0, 0, 0.0, EOwnAlpha::Exact},
        // PVRTC filters across the picture's wrapped edges: the border pixels take colour from
        // the opposite side, so only its mean difference is small.
        {"PVRTC 2 bits", AnimSDK::COLOR_CODEC_PVR, 0, 0, 96, 8.0, EOwnAlpha::Close, 40, 3.5},
        {"PVRTC 4 bits", AnimSDK::COLOR_CODEC_PVR, 1, 0, 96, 8.0, EOwnAlpha::Close, 40, 3.5},
    };
    const SAlphaCodec alphas[] = {
        {AnimSDK::ALPHA_CODEC_NONE, 0, 0, 0.0},
        {AnimSDK::ALPHA_CODEC_PNG, 0, 0, 0.0},
        {AnimSDK::ALPHA_CODEC_PNG_2, 0, 0, 0.0},
        {AnimSDK::ALPHA_CODEC_JPEG, 90, 4, 0.5},
        {AnimSDK::ALPHA_CODEC_JPEG2000, 0, 0, 0.0},
    };
    constexpr int32_t kSize = 32; // PVRTC takes square powers of two only
    const std::vector<uint32_t> pixels = SmoothTranslucentPixels(kSize);

    for (const SColourCodec& colour : colours)
        for (const SAlphaCodec& alpha : alphas)
        {
            SCOPED_TRACE(::testing::Message() << colour.name << " with alpha codec " << alpha.codec);
            CCompressionProfile codecs;
            codecs.colorCodec = colour.codec;
            codecs.dxtVariant = colour.codec == AnimSDK::COLOR_CODEC_DDS ? colour.parameter : 0;
            codecs.rawPixelFormatIndex = colour.codec == AnimSDK::COLOR_CODEC_RAW ? colour.parameter : 0;
            codecs.pvrtc4Bit = colour.codec == AnimSDK::COLOR_CODEC_PVR ? colour.parameter : 0;
            codecs.colorQuality = colour.quality;
            codecs.alphaCodec = alpha.codec;
            codecs.alphaQuality = alpha.quality;
            std::unique_ptr<SSpriteFileRoundTrip> file;
            try
            {
                file = std::make_unique<SSpriteFileRoundTrip>(codecs, pixels, kSize);
            }
            catch (const Engine::CException& error)
            {
                ADD_FAILURE() << error.GetMessage().c_str();
                continue;
            }
            ASSERT_EQ(file->library.GetBitmaps().size(), 1u);
            CAnimBitmap& bitmap = *file->library.GetBitmaps()[0];
            const bool alphaStream = alpha.codec != AnimSDK::ALPHA_CODEC_NONE && AnimSDK::TakesAlphaStream(codecs);
            EXPECT_EQ(bitmap.alphaStreamSize > 0, alphaStream);
            try
            {
                bitmap.LoadImageFromSprFile(*file->memory);
            }
            catch (const Engine::CException& error)
            {
                ADD_FAILURE() << error.GetMessage().c_str();
                continue;
            }
            ASSERT_EQ(bitmap.width, kSize);
            ASSERT_EQ(bitmap.height, kSize);

            std::vector<uint32_t> decoded(pixels.size());
            Engine::Graphics::ConvertPixels(kSize, kSize, bitmap.pixelFormat, bitmap.pixels, 0,
                                            Engine::Graphics::DefaultPixelFormat, decoded.data(), 0, 0, 0);
            // The alpha each pixel should come back with, and the colour of the pixels that
            // stay visible.
            std::vector<uint32_t> expected = pixels;
            const EOwnAlpha own = alphaStream ? EOwnAlpha::Exact : colour.ownAlpha;
            std::vector<uint32_t> visibleDecoded;
            std::vector<uint32_t> visibleExpected;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                expected[i] = (expected[i] & 0x00FFFFFFu) | ExpectedOwnAlpha(own, expected[i] >> 24) << 24;
                if (expected[i] >> 24 != 0)
                {
                    visibleDecoded.push_back(decoded[i]);
                    visibleExpected.push_back(expected[i]);
                }
            }
            const SDifference colourDifference = Difference(visibleDecoded, visibleExpected, false);
            EXPECT_LE(colourDifference.largest, colour.colourLargest);
            EXPECT_LE(colourDifference.mean, colour.colourMean);

            std::vector<uint32_t> decodedAlpha(decoded.size());
            std::vector<uint32_t> expectedAlpha(expected.size());
            for (size_t i = 0; i < decoded.size(); ++i)
            {
                decodedAlpha[i] = decoded[i] >> 24;
                expectedAlpha[i] = expected[i] >> 24;
            }
            const SDifference alphaDifference = Difference(decodedAlpha, expectedAlpha, false);
            const int alphaLargest = alphaStream ? alpha.largest
                                     : own == EOwnAlpha::Close ? colour.alphaLargest : 0;
            const double alphaMean = alphaStream ? alpha.mean : own == EOwnAlpha::Close ? colour.alphaMean : 0.0;
            EXPECT_LE(alphaDifference.largest, alphaLargest);
            EXPECT_LE(alphaDifference.mean, alphaMean);
        }
}
