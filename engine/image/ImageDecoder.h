#pragma once
// The decoding entry of all image files: format detection, the dispatcher to the readers,
// its entries for C library files and memory blocks, and the encoders into memory with which
// images are packed.
//
// Formats are told by their first bytes, in this order (the first match wins):
//   PNG   89 50 4E 47          JPEG   FF D8            PSD  "8BPS"
//   DDS   "DDS "               KIMG   "KIMG"           JPEG 2000  bytes 4..7 "jP  "
//   TGA   the TGA header probe (no magic; see TGAImage.h)
//   PVR   first 32-bit value 52 and "PVR!" at offset 44
// Streams of fewer than 8 bytes are nothing.
#include <cstdint>
#include <cstdio>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

enum EImageFormat : int32_t
{
    IMAGE_FORMAT_NONE = 0,
    IMAGE_FORMAT_JPEG = 1,
    IMAGE_FORMAT_JPEG2000 = 2,
    IMAGE_FORMAT_TGA = 3,
    IMAGE_FORMAT_DDS = 4,
    IMAGE_FORMAT_PSD = 5,
    IMAGE_FORMAT_PNG = 6,
    IMAGE_FORMAT_KIMG = 7,
    IMAGE_FORMAT_PVR = 8,
};

// The format of the image at the stream's position. The position is restored, except after
// an accepted TGA header, which is left behind for the TGA reader. Never fails: an
// unreadable or unknown stream is IMAGE_FORMAT_NONE.
int32_t DetectImageFormat(IImageStream& stream);

// Detects the format and runs its reader: JPEG and PNG with the alpha-only switch, DDS with
// decodeDDS (off keeps DXT blocks compressed), PVR with decodePVR (off keeps PVRTC blocks). The description is one
// prepared by Init, or in alpha-only mode one that holds default-format colour pixels.
// A reader without an alpha-only mode reads whole pixels, which replace the colour pixels
// only when it succeeds. False for an unknown format or when the reader fails; throws
// nothing.
bool DecodeImage(CImageData& image, IImageStream& stream, bool alphaOnly, bool decodeDDS, bool decodePVR);

// Decodes from an open C library file (not closed), block formats into default-format pixels.
bool DecodeImageFromFile(CImageData& image, std::FILE* file);

// Decodes from a memory block that the caller keeps.
bool DecodeImageFromMemory(const void* data, int32_t size, CImageData& image, bool alphaOnly, bool decodeDDS,
                           bool decodePVR);

// Encoders into memory. On success the caller gets the bytes and their count and frees them
// with free(); on failure outData is null and outSize 0. `channel` is -1 for colour, else
// the byte 0..3 of every pixel written as grey.
bool EncodePNGToMemory(const CImageData& image, bool withAlpha, int32_t channel, int32_t& outSize,
                       uint8_t*& outData);
bool EncodeJPEGToMemory(const CImageData& image, int32_t quality, int32_t channel, int32_t& outSize,
                        uint8_t*& outData);
bool EncodeTGAToMemory(const CImageData& image, int32_t& outSize, uint8_t*& outData);
bool EncodeKIMGToMemory(const CImageData& image, int32_t& outSize, uint8_t*& outData);
// DXT variant 0..4.
bool EncodeDDSToMemory(const CImageData& image, int32_t variant, int32_t& outSize, uint8_t*& outData);
// The library's compression rate of the one quality layer (0 lossless).
bool EncodeJPEG2000ToMemory(const CImageData& image, int32_t rate, int32_t channel, int32_t& outSize,
                            uint8_t*& outData);
// Square power-of-two images up to 2048, 4 or 2 bits per pixel.
bool EncodePVRToMemory(const CImageData& image, bool fourBit, int32_t& outSize, uint8_t*& outData);

} // namespace Engine::Graphics
