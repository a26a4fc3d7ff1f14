#pragma once
// The compression profile of a group of sprite-file bitmaps: the codecs and qualities their
// packed colour and alpha streams are written with, how alpha is reduced, and the page size
// and splitting rules of atlas building. Bitmaps refer to their profile by its id, which is
// unique within one sprite library.
//
// Profile record (chunk):
//   id 0xE071 (oldest layout): int32 id, max width, max height, alpha bits, colour codec,
//                              alpha codec; nothing else.
//   id 0x1001, version PV (written 0x1019 = 4121):
//     PV >= 4119 name; max height; max width; colour codec (10..14 read as 10); alpha codec;
//     colour quality; alpha quality; DXT variant; PV >= 4121 PVRTC-4-bit flag;
//     uint16 alpha bits; uint16 alpha threshold + 1 (stored 0 reads as 128); bool32 align-to-8;
//     PV >= 4120 colour dither, alpha dither, raw pixel format index;
//     PV >= 4118 int32 flags (bit 0 border, bit 1 no-trim, bit 2 fit-outline).
#include <cstdint>

#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/image/PixelFormat.h"

namespace AnimSDK {

// Colour codecs of the colour stream.
enum EColorCodec : int32_t
{
    COLOR_CODEC_TGA = 1,
    COLOR_CODEC_JPEG = 2,
    COLOR_CODEC_PNG_RGB = 3,
    COLOR_CODEC_TGA_2 = 4,
    COLOR_CODEC_JPEG_2 = 5,
    COLOR_CODEC_PNG_RGBA = 6,
    COLOR_CODEC_DDS = 10,
    COLOR_CODEC_JPEG2000 = 15,
    COLOR_CODEC_RAW = 17,
    COLOR_CODEC_PVR = 18,
};

// Codecs of the alpha stream.
enum EAlphaCodec : int32_t
{
    ALPHA_CODEC_NONE = 0,
    ALPHA_CODEC_PNG = 7,
    ALPHA_CODEC_JPEG = 8,
    ALPHA_CODEC_PNG_2 = 9,
    ALPHA_CODEC_JPEG2000 = 16,
};

inline constexpr int32_t kProfileChunkId = 0x1001;
inline constexpr int32_t kOldProfileChunkId = 0xE071;
inline constexpr int32_t kProfileVersion = 0x1019;
inline constexpr int32_t kDefaultProfileId = 1001;

class CCompressionProfile
{
public:
    CCompressionProfile();

    // Reads or writes the profile record according to the archive's direction. Throws
    // Engine::CException "File Format not Supported" for an unknown chunk id.
    static void Serialize(Engine::CArchive& ar, CCompressionProfile& profile);

    int32_t id = kDefaultProfileId;
    int32_t colorCodec = COLOR_CODEC_JPEG_2;
    int32_t alphaCodec = ALPHA_CODEC_JPEG;
    int32_t colorQuality = 75;
    int32_t alphaQuality = 75;
    int32_t dxtVariant = 0;
    int32_t pvrtc4Bit = 0;
    int32_t rawPixelFormatIndex = 0;
    uint16_t alphaBits = 8;
    uint16_t alphaThreshold = 128;
    bool alignTo8 = false;
    Engine::CString name;
    Engine::CString secondName;
    int32_t maxTextureHeight = 512;
    int32_t maxTextureWidth = 512;
    bool border = false;
    bool trim = true;
    bool fitOutline = false;
    int32_t colorDitherMode = 1;
    int32_t alphaDitherMode = 0;
};

// The target pixel format of the raw codec (17) for an index 0..7; any other index gives an
// empty format (every field 0).
Engine::Graphics::CPixelFormat GetRawPixelFormat(int32_t index);

// True when a bitmap of the profile gets an alpha stream beside its colour stream. The reader
// merges an alpha stream only into default-format pixels, which every colour stream decodes
// to except DDS and PVR (their blocks stay compressed until they become textures) and the raw
// codec in a pixel format other than the default. Those colour streams carry their alpha
// themselves (DXT and PVRTC alpha, the raw format's alpha bits; 24-bit and 5-6-5 formats none),
// so they are written without an alpha stream whatever the alpha codec.
bool TakesAlphaStream(const CCompressionProfile& profile);

} // namespace AnimSDK
