// Sprite-file bitmaps: on-demand decoding of the packed streams, compression with the
// profile's codecs, and the bitmap record.
#include "engine/render2d/sprites/AnimBitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/image/Bitmap.h"
#include "engine/image/ImageDecoder.h"
#include "engine/render2d/sprites/CompressionProfile.h"
#include "engine/render2d/sprites/SprReadLimits.h"

namespace AnimSDK {

using Engine::CArchive;
using Engine::CException;
using namespace Engine::Graphics;

namespace {

struct SFreeDeleter
{
    void operator()(uint8_t* data) const { std::free(data); }
};
using MallocPtr = std::unique_ptr<uint8_t, SFreeDeleter>;

// Reads `size` bytes at `position` of the stream into a fresh buffer; false on a short read.
bool ReadStreamBlock(Engine::CAbstractFile& stream, int32_t position, int32_t size, PixelBufferPtr& out)
{
    out.reset(AllocatePixelBuffer(size_t(size)));
    if (!out)
        throw std::bad_alloc();
    stream.Seek(position, Engine::CAbstractFile::kSeekBegin);
    if (stream.Tell() != position)
        return false;
    return stream.Read(out.get(), size) == size;
}

// A description of the bitmap's pixels that the encoders read in place.
CImageData DescribePixels(int32_t width, int32_t height, uint32_t* pixels)
{
    CImageData image;
    image.width = width;
    image.height = height;
    image.pixels = reinterpret_cast<uint8_t*>(pixels);
    image.borrowed = 1;
    image.format = DefaultPixelFormat;
    return image;
}

// The pixel copy of colour codec 10: with DXT variant 0 every alpha byte becomes 255 at or
// above the threshold and 0 below it (DXT1 keeps one bit of alpha).
bool CompressDDS(const CAnimBitmap& bitmap, const CCompressionProfile& profile, int32_t& outSize,
                 uint8_t*& outData)
{
    CImageData copy;
    copy.Assign(AllocatePixelBuffer(size_t(bitmap.width) * size_t(bitmap.height) * 4), bitmap.width,
                bitmap.height, DefaultPixelFormat);
    if (!copy.pixels)
        return false;
    uint32_t* words = reinterpret_cast<uint32_t*>(copy.pixels);
    std::memcpy(words, bitmap.pixels, size_t(bitmap.width) * size_t(bitmap.height) * 4);
    if (profile.dxtVariant == 0)
    {
        for (size_t i = 0, n = size_t(bitmap.width) * size_t(bitmap.height); i < n; ++i)
        {
            const uint32_t alpha = words[i] >> 24;
            words[i] = (words[i] & 0x00FFFFFFu) | (alpha >= profile.alphaThreshold ? 0xFF000000u : 0u);
        }
    }
    const bool ok = EncodeDDSToMemory(copy, profile.dxtVariant, outSize, outData);
    copy.Release();
    return ok;
}

// Colour codec 17: the pixels converted into the profile's raw pixel format.
bool CompressRaw(const CAnimBitmap& bitmap, const CCompressionProfile& profile, int32_t& outSize,
                 uint8_t*& outData)
{
    const CPixelFormat target = GetRawPixelFormat(profile.rawPixelFormatIndex);
    if (target.bitsPerPixel == 0)
        return false;
    const int32_t pitch = bitmap.width * target.GetBytesPerPixel();
    CImageData converted;
    converted.Assign(AllocatePixelBuffer(size_t(pitch) * size_t(bitmap.height)), bitmap.width, bitmap.height,
                     target);
    if (!converted.pixels)
        return false;
    ConvertPixels(bitmap.width, bitmap.height, DefaultPixelFormat, bitmap.pixels, 0, target, converted.pixels,
                  pitch, profile.colorDitherMode, profile.alphaDitherMode);
    const bool ok = EncodeKIMGToMemory(converted, outSize, outData);
    converted.Release();
    return ok;
}

// Puts the alpha stream's grey into the alpha bytes of the decoded colour pixels. PNG and JPEG
// readers do that themselves in their alpha-only mode; the other readers (JPEG 2000) give
// whole grey pixels, which would replace the picture, so their first byte is taken as alpha
// here. False when the stream does not decode or does not match the colour pixels.
bool DecodeAlphaStream(const uint8_t* data, int32_t size, CImageData& image)
{
    CImageMemoryStream probe(data, size);
    const int32_t format = DetectImageFormat(probe);
    if (format == IMAGE_FORMAT_PNG || format == IMAGE_FORMAT_JPEG)
        return DecodeImageFromMemory(data, size, image, true, true, true);
    CImageData grey;
    grey.Init();
    bool merged = DecodeImageFromMemory(data, size, grey, false, true, true) && grey.HoldsDefaultPixels() &&
                  image.HoldsDefaultPixels() && grey.width == image.width && grey.height == image.height;
    if (merged)
    {
        const uint8_t* from = grey.pixels;
        uint8_t* to = image.pixels;
        for (size_t i = 0, n = size_t(image.width) * size_t(image.height); i < n; ++i)
            to[i * 4 + 3] = from[i * 4];
    }
    grey.Release();
    return merged;
}

bool IsAlphaCodec(int32_t codec)
{
    switch (codec)
    {
    case ALPHA_CODEC_NONE:
    case ALPHA_CODEC_PNG:
    case ALPHA_CODEC_PNG_2:
    case ALPHA_CODEC_JPEG:
    case ALPHA_CODEC_JPEG2000:
        return true;
    default:
        return false;
    }
}

} // namespace

uint32_t ReduceAlphaBits(uint32_t pixel, int32_t bits)
{
    if (bits >= 8)
        return pixel;
    if (bits <= 0)
        return pixel & 0x00FFFFFFu;
    const uint32_t lowest = 1u << (32 - bits);
    const uint32_t below = lowest - 0x01000000u; // the alpha bits under the kept ones
    return (pixel & lowest) ? (pixel | below) : (pixel & ~below);
}

CAnimBitmap::~CAnimBitmap() { FreePixels(); }

void CAnimBitmap::FreePixels()
{
    FreePixelBuffer(pixels);
    pixels = nullptr;
}

void CAnimBitmap::Allocate(int32_t newWidth, int32_t newHeight)
{
    if (newWidth < 0 || newHeight < 0 || int64_t(newWidth) * int64_t(newHeight) >= (int64_t(1) << 30))
        throw std::bad_alloc();
    const size_t bytes = size_t(newWidth) * size_t(newHeight) * 4;
    uint8_t* fresh = AllocatePixelBuffer(bytes == 0 ? 4 : bytes);
    if (!fresh)
        throw std::bad_alloc();
    std::memset(fresh, 0, bytes);
    FreePixels();
    pixels = reinterpret_cast<uint32_t*>(fresh);
    width = newWidth;
    height = newHeight;
}

void CAnimBitmap::CopyFrom(const CAnimBitmap& other)
{
    Allocate(other.width, other.height);
    if (other.pixels)
        std::memcpy(pixels, other.pixels, size_t(width) * size_t(height) * 4);
}

void CAnimBitmap::LoadImageFromSprFile(Engine::CAbstractFile& stream)
{
    if (colorStreamSize <= 0 || colorStreamPosition <= 0)
        throw CException("AnimSDK::CAnimBitmap::LoadImageFromSprFile - m_ImagePackSize < 0");
    static const char* const kLoadError = "AnimSDK::CAnimBitmap::LoadImageFromSprFile - BitmapIO.Load Error";

    CImageData image;
    PixelBufferPtr packed;
    if (!ReadStreamBlock(stream, colorStreamPosition, colorStreamSize, packed) ||
        !DecodeImageFromMemory(packed.get(), colorStreamSize, image, false, false, false))
        throw CException("%s", kLoadError);
    packed.reset();

    if (alphaStreamSize > 0)
    {
        // A failed alpha decode would leave a picture without its alpha channel (or none at
        // all): the bitmap is refused at once instead.
        if (!ReadStreamBlock(stream, alphaStreamPosition, alphaStreamSize, packed) ||
            !DecodeAlphaStream(packed.get(), alphaStreamSize, image))
        {
            image.Release();
            throw CException("%s", kLoadError);
        }
    }
    FreePixels();
    width = image.width;
    height = image.height;
    pixels = reinterpret_cast<uint32_t*>(image.pixels);
    pixelFormat = image.format;
}

bool CAnimBitmap::CompressImage(const CCompressionProfile& profile, int32_t& outSize, uint8_t*& outData) const
{
    outSize = 0;
    outData = nullptr;
    if (!pixels || width <= 0 || height <= 0)
        return false;
    const CImageData image = DescribePixels(width, height, pixels);
    switch (profile.colorCodec)
    {
    case COLOR_CODEC_TGA:
    case COLOR_CODEC_TGA_2:
        return EncodeTGAToMemory(image, outSize, outData);
    case COLOR_CODEC_JPEG:
    case COLOR_CODEC_JPEG_2:
        return EncodeJPEGToMemory(image, profile.colorQuality, -1, outSize, outData);
    case COLOR_CODEC_PNG_RGB:
        return EncodePNGToMemory(image, false, -1, outSize, outData);
    case COLOR_CODEC_PNG_RGBA:
        return EncodePNGToMemory(image, true, -1, outSize, outData);
    case COLOR_CODEC_DDS:
        return CompressDDS(*this, profile, outSize, outData);
    case COLOR_CODEC_JPEG2000:
        return EncodeJPEG2000ToMemory(image, profile.colorQuality, -1, outSize, outData);
    case COLOR_CODEC_RAW:
        return CompressRaw(*this, profile, outSize, outData);
    case COLOR_CODEC_PVR:
        return EncodePVRToMemory(image, profile.pvrtc4Bit != 0, outSize, outData);
    default:
        return false;
    }
}

bool CAnimBitmap::CompressAlpha(const CCompressionProfile& profile, int32_t& outSize, uint8_t*& outData) const
{
    outSize = 0;
    outData = nullptr;
    if (!IsAlphaCodec(profile.alphaCodec))
        return false;
    // A colour stream that the reader cannot merge an alpha stream into carries its own alpha.
    if (!TakesAlphaStream(profile))
        return true;
    if (!pixels || width <= 0 || height <= 0)
        return false;
    CAnimBitmap copy;
    copy.CopyFrom(*this);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        copy.pixels[i] = ReduceAlphaBits(copy.pixels[i], profile.alphaBits);
    const CImageData image = DescribePixels(copy.width, copy.height, copy.pixels);
    switch (profile.alphaCodec)
    {
    case ALPHA_CODEC_PNG:
    case ALPHA_CODEC_PNG_2:
        return EncodePNGToMemory(image, false, 3, outSize, outData);
    case ALPHA_CODEC_JPEG:
        return EncodeJPEGToMemory(image, profile.alphaQuality, 3, outSize, outData);
    case ALPHA_CODEC_JPEG2000:
        return EncodeJPEG2000ToMemory(image, profile.alphaQuality, 3, outSize, outData);
    default:
        return false;
    }
}

namespace {

using CompressStep = bool (CAnimBitmap::*)(const CCompressionProfile&, int32_t&, uint8_t*&) const;

// One packed stream of the bitmap by its profile; throws `error` when it cannot be made.
MallocPtr Compress(const CAnimBitmap& bitmap, CompressStep step, int32_t& size, const char* error)
{
    uint8_t* data = nullptr;
    if (!(bitmap.*step)(*bitmap.profile, size, data))
    {
        std::free(data);
        throw CException("%s", error);
    }
    return MallocPtr(data);
}

} // namespace

void CAnimBitmap::Serialize(CArchive& ar, CAnimBitmap& bitmap)
{
    Engine::CAbstractFile* stream = ar.GetStream();
    if (ar.IsStoring())
    {
        int32_t colorSize = 0;
        MallocPtr color = Compress(bitmap, &CAnimBitmap::CompressImage, colorSize,
                                   "CAnimBitmap::Serialize::CompressImage(...) : FAILED : Unable to save bitmap");
        int32_t alphaSize = 0;
        MallocPtr alpha = Compress(bitmap, &CAnimBitmap::CompressAlpha, alphaSize,
                                   "CAnimBitmap::Serialize::CompressAlpha(...) : FAILED : Unable to save bitmap");
        ar.WriteInt(colorSize);
        ar.Write(color.get(), colorSize);
        ar.WriteInt(alphaSize);
        if (alphaSize > 0)
            ar.Write(alpha.get(), alphaSize);
        ar.WriteInt(bitmap.profile->alphaBits);
        return;
    }

    // The streams stay in the file; only their sizes and positions are kept.
    ar.ReadInt(bitmap.colorStreamSize);
    SprSDK::CheckReadCount(ar, bitmap.colorStreamSize, 1, "colour stream size");
    bitmap.colorStreamPosition = stream->Tell();
    stream->Seek(bitmap.colorStreamSize, Engine::CAbstractFile::kSeekCurrent);
    ar.ReadInt(bitmap.alphaStreamSize);
    SprSDK::CheckReadCount(ar, bitmap.alphaStreamSize, 1, "alpha stream size");
    bitmap.alphaStreamPosition = stream->Tell();
    if (bitmap.alphaStreamSize > 0)
        stream->Seek(bitmap.alphaStreamSize, Engine::CAbstractFile::kSeekCurrent);
    const int32_t alphaBits = ar.ReadInt();
    if (bitmap.profile)
        bitmap.profile->alphaBits = uint16_t(alphaBits);
}

} // namespace AnimSDK
