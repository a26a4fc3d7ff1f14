#pragma once
// The roads of an image file through the game, for the image fuzz targets: the bytes as an
// engine file loaded into a bitmap (DXT and PVRTC blocks kept, then converted as a driver
// converts them for a texture), decoded from memory with block formats decoded, and decoded once more in
// alpha-only mode over the pixels of the first decode (as sprite images put their alpha
// stream over their colour stream).
//
// Huge images: a JPEG header may declare up to 65500 x 65500 pixels that the reader must fill
// even from a few bytes (a file that ends early still decodes whole), a PNG's data may
// inflate a thousandfold, a JPEG 2000 code stream is decoded into whole components, and a PSD
// of PackBits rows may be much larger than its file. The readers accept what the bitmap limit allows; the targets skip
// inputs that declare more than kMaxPixels, so that every run stays within the fuzzer's
// memory and time limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/image/Bitmap.h"
#include "engine/image/ImageDecoder.h"

namespace ImageFuzz {

using namespace Engine::Graphics;

constexpr uint64_t kMaxPixels = uint64_t(1) << 20;

struct SJpegPeek
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    std::jmp_buf jump;
};

inline void OnJpegError(j_common_ptr cinfo) { std::longjmp(static_cast<SJpegPeek*>(cinfo->client_data)->jump, 1); }
inline void OnJpegMessage(j_common_ptr) {}

inline bool PeekJpegGuarded(SJpegPeek& peek, const uint8_t* data, size_t size, uint64_t& pixels)
{
    if (setjmp(peek.jump))
        return false;
    jpeg_create_decompress(&peek.cinfo);
    jpeg_mem_src(&peek.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&peek.cinfo, TRUE);
    pixels = uint64_t(peek.cinfo.image_width) * peek.cinfo.image_height;
    return true;
}

inline uint32_t LoadBig32(const uint8_t* at)
{
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// The pixels a JPEG 2000 code stream declares: the image size of its first SOC and SIZ markers.
inline uint64_t DeclaredJpeg2000Pixels(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 16 <= size; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0x4F && data[i + 2] == 0xFF && data[i + 3] == 0x51)
            return uint64_t(LoadBig32(data + i + 8)) * LoadBig32(data + i + 12);
    return 0;
}

// The pixels a JPEG, PNG, JPEG 2000, PSD or PVR header declares (0 for other formats and
// unreadable headers).
inline uint64_t DeclaredPixels(const uint8_t* data, size_t size)
{
    if (size >= 26 && std::memcmp(data, "8BPS", 4) == 0)
        return uint64_t(LoadBig32(data + 14)) * LoadBig32(data + 18);
    if (size >= 52 && data[0] == 52 && data[1] == 0 && data[2] == 0 && data[3] == 0)
        return uint64_t(data[4] | data[5] << 8 | data[6] << 16 | uint32_t(data[7]) << 24) *
               uint64_t(data[8] | data[9] << 8 | data[10] << 16 | uint32_t(data[11]) << 24);
    if (size >= 8 && data[4] == 0x6A && data[5] == 0x50 && data[6] == 0x20 && data[7] == 0x20)
        return DeclaredJpeg2000Pixels(data, size);
    if (size >= 24 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
    {
        auto be32 = [&](size_t at) {
            return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        };
        return uint64_t(be32(16)) * be32(20);
    }
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
    {
        SJpegPeek peek;
        std::memset(&peek.cinfo, 0, sizeof(peek.cinfo));
        peek.cinfo.err = jpeg_std_error(&peek.error);
        peek.error.error_exit = OnJpegError;
        peek.error.output_message = OnJpegMessage;
        peek.cinfo.client_data = &peek;
        uint64_t pixels = 0;
        if (!PeekJpegGuarded(peek, data, size, pixels))
            pixels = 0;
        jpeg_destroy_decompress(&peek.cinfo);
        return pixels;
    }
    return 0;
}

// A DXT or PVRTC bitmap converted into a 32-bit texture as the drivers do, into a buffer
// exactly as large as the pixels.
inline void ConvertLikeATexture(const CBitmap& bitmap)
{
    if (!bitmap.GetPixels() || bitmap.GetFormat().kind == PIXEL_KIND_MASKS)
        return;
    std::vector<uint32_t> texture(size_t(bitmap.GetWidth()) * size_t(bitmap.GetHeight()));
    try {
        ConvertPixels(bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetFormat(), bitmap.GetPixels(), 0,
                      PixelFormatBGRA, texture.data(), 0, 0, 0);
    } catch (const Engine::CException&) {
        // A block format the converter refuses: the driver reports it.
    }
}

// Touches every byte a successful decode says it holds.
inline uint32_t Checksum(const CImageData& image)
{
    const size_t bytes = image.format.kind == PIXEL_KIND_MASKS
                             ? size_t(image.width) * size_t(image.height) * size_t(image.format.GetBytesPerPixel())
                             : 0;
    uint32_t sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum = sum * 31 + image.pixels[i];
    return sum;
}

// Runs the roads for inputs of the given format (IMAGE_FORMAT_NONE: any input).
inline int DecodeImageBytes(const uint8_t* data, size_t size, int32_t onlyFormat)
{
    if (size > size_t(INT32_MAX) || DeclaredPixels(data, size) > kMaxPixels)
        return 0;
    {
        CImageMemoryStream stream(data, int32_t(size));
        if (onlyFormat != IMAGE_FORMAT_NONE && DetectImageFormat(stream) != onlyFormat)
            return 0;
    }

    // A bitmap from an engine file.
    std::vector<uint8_t> copy(data, data + size);
    Engine::CMemoryFile file(copy.data(), int32_t(copy.size()));
    Engine::ref_ptr<CBitmap> bitmap = new CBitmap;
    if (bitmap->LoadFromStream(file))
        ConvertLikeATexture(*bitmap);

    // From memory, block formats decoded, then the same bytes as the alpha of the result.
    CImageData image;
    image.Init();
    if (DecodeImageFromMemory(data, int32_t(size), image, false, true, true))
    {
        volatile uint32_t sum = Checksum(image);
        (void)sum;
        if (image.format == DefaultPixelFormat)
            DecodeImageFromMemory(data, int32_t(size), image, true, true, true);
    }
    image.Release();
    return 0;
}

} // namespace ImageFuzz
