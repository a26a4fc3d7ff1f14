#pragma once
// The engine's raw image file: pixels of any 16- or 32-bit mask format exactly as they lie
// in memory, with the pixel format that describes them. All fields are 32-bit little-endian:
//
//   offset  field                     written / accepted
//   0       magic "KIMG"              must match
//   4       version                   0x10000 / up to 0x10000
//   8       a value that must be 1    1
//   12      second version            0x10000 / up to 0x10000
//   16      bits per pixel            16 or 32
//   20..32  red, green, blue, alpha bits        each 0..8
//   36..48  red, green, blue, alpha shifts      each field inside the pixel
//   52      reserved value            255 by the image writer; kept, not used
//   56      flag                      0 by the image writer; non-zero reads as 1; not used
//   60      width                     0 or more
//   64      height                    0 or more, fewer than 2^30 pixels in all
//   68      pixel data                bytes per pixel x width x height, rows top to bottom
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// One raw image in memory. It owns its pixels (from AllocatePixelBuffer) until somebody
// takes them.
struct CKImgRecord
{
    int32_t width = 0;
    int32_t height = 0;
    CPixelFormat format; // the nine mask fields; kind, DXT variant and PVRTC flag zero
    uint8_t* pixels = nullptr;
    uint32_t reserved = 255;
    uint32_t flag = 0;

    CKImgRecord() = default;
    ~CKImgRecord() { FreePixelBuffer(pixels); }
    CKImgRecord(const CKImgRecord&) = delete;
    CKImgRecord& operator=(const CKImgRecord&) = delete;

    // Bytes of pixel data: ((bits per pixel + 7) / 8) x width x height.
    int64_t GetDataSize() const;
};

// Whether a raw file can hold the format: a mask format of 16 or 32 bits whose channels
// have at most 8 bits each and lie inside the pixel.
bool IsKImgFormat(const CPixelFormat& format);

// Reads the fields in file order, stopping with false at the first short read or refused
// field; a header that does not hold (wrong magic, a version above 0x10000, no 1 at offset 8,
// a format IsKImgFormat refuses, a negative or too large size, more data than the stream
// holds) is refused before anything is allocated. The record's old pixels are replaced
// only on success.
bool ReadKIMG(CKImgRecord& record, IImageStream& stream);
// Writes the fields and the pixel block; false for a record IsKImgFormat refuses, a
// negative size, or as soon as one write is short.
bool WriteKIMG(IImageStream& stream, const CKImgRecord& record);

// Reads a record (reserved value preset to 255) and moves its size, format and pixels into
// the description; on failure the description is left empty.
bool ReadKIMGImage(CImageData& image, IImageStream& stream);
// Writes the description as a record with reserved value 255 and flag 0.
bool WriteKIMGImage(const CImageData& image, IImageStream& stream);

} // namespace Engine::Graphics
