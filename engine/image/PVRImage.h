#pragma once
// PVR files of PVRTC-compressed textures (2 or 4 bits per pixel), and the PVRTC decoder that
// the reader and the pixel converter use. A file is a 52-byte header of 13 little-endian
// 32-bit fields, then the block data:
//
//   offset  field               written                read
//   0       header size         52                     detection requires 52
//   4, 8    height, width                              powers of two within the bitmap limit
//   12      mipmap count        0                      ignored
//   16      flags               0x20C (2 bits) or      low byte 12 or 24: 2 bits per pixel,
//                               0x20D (4 bits)         13 or 25: 4 bits per pixel
//   20      data size           from the size rule     at least the top level's size
//   24      bits per pixel      2 or 4                 ignored
//   28..40  colour masks        0                      ignored
//   44      "PVR!"                                     detection requires it
//   48      surface count       1                      ignored
//
// Block data: blocks of 4 x 4 pixels (4 bits) or 8 x 4 pixels (2 bits), 8 bytes each (a
// 32-bit modulation word, then a colour word: colour A in the low half with the mode bit as
// bit 0, colour B in the high half), in twiddled order: the block row's bits interleaved
// with the block column's (row bits even) over the bits of the smaller block count, then the
// remaining bits of the larger coordinate. Either block count is at least 2.
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Bytes of PVRTC data: 4 bits per pixel max(width, 8) x max(height, 8) / 2, 2 bits per pixel
// max(width, 16) x max(height, 8) / 4; with mipmaps every level down to 1 x 1 added.
int64_t GetPVRTCDataSize(int64_t width, int64_t height, bool withMipmaps, bool twoBit);

// The index of block (blockX, blockY) among xBlocks x yBlocks blocks (powers of two).
uint32_t GetPVRTCBlockIndex(uint32_t blockX, uint32_t blockY, uint32_t xBlocks, uint32_t yBlocks);

// Reads a PVR file. Decode mode: default-format pixels of the top level. Keep mode: the
// description holds all the data with a PVRTC format (kind 2, 2 or 4 bits per pixel). Fails,
// with the description untouched, on a short header, an unsupported pixel type, sides that
// are not powers of two, a data size below the top level's or data the stream does not hold.
bool ReadPVR(CImageData& image, IImageStream& stream, bool decode);

// Writes square default-format pixels as a PVR file through the PVRTC compressor (2 or 4
// bits per pixel). False, with nothing written, for a non-square image, an image the
// compressor refuses (not a power of two, larger than 2048) or a stream that takes fewer
// bytes than written.
bool WritePVR(const CImageData& image, IImageStream& stream, bool fourBit);

// Decodes PVRTC data of a width x height image (powers of two) into width x height
// default-format pixels. The data holds GetPVRTCDataSize(width, height, false, twoBit)
// bytes. Sides that are not powers of two write nothing.
void DecompressPVRTC(const uint8_t* blocks, bool twoBit, int32_t width, int32_t height, uint8_t* pixels);

} // namespace Engine::Graphics
