#pragma once
// DirectDraw Surface files and DXT (S3TC) blocks.
//
// A file is "DDS " and a 124-byte surface description (little-endian 32-bit fields):
//
//   offset  field                        used
//   4       description size             must be 124
//   8       flags                        0x8 pitch, 0x80000 linear size
//   12, 16  height, width                above 0
//   20      pitch or linear size         with its flag: not below the computed value
//   24      depth                        0 counts as 1; only the first slice is read
//   28      mipmap count                 written 1; only the top level is read
//   76      pixel-format size            must be 32
//   80      pixel-format flags           0x1 alpha pixels, 0x4 FourCC
//   84      FourCC                       "DXT1" ... "DXT5"
//   88      bits per pixel               uncompressed: 8, 16, 24 or 32
//   92..104 red, green, blue, alpha masks
//   108     caps                         written 0x1000 (texture)
//   128     data: DXT blocks in rows of 4 x 4 blocks from the top, each row from the
//           left (8 bytes a block for DXT1, 16 for DXT2 to DXT5), or uncompressed pixels.
//
// DXT variants are those of CPixelFormat: 0 DXT1, 1 DXT2, 2 DXT3, 3 DXT4, 4 DXT5.
#include <cstdint>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

// Bytes of DXT data of a width x height image: whole 4 x 4 blocks, 8 bytes each for
// variant 0 and 16 for the others.
int64_t GetDXTDataSize(int64_t width, int64_t height, int32_t variant);

// Reads a DDS file. With decode off, DXT data is kept as it is: the description takes the
// whole blocks with a block format (kind 1, the variant, 4 or 8 bits per pixel), and a file
// without DXT data is refused. With decode on, DXT or uncompressed data of the top level
// becomes default-format pixels. An unknown FourCC, a stored size below the computed one,
// a size beyond the bitmap limit or data the stream does not hold is refused; on failure
// the description is left empty.
bool ReadDDS(CImageData& image, IImageStream& stream, bool decode);

// Decodes whole-block DXT data into the description's default-format pixels (its width,
// height and a buffer of width x height pixels); pixels of the last blocks that lie outside
// the image are skipped. An unknown variant writes nothing.
void DecodeDXT(CImageData& image, const uint8_t* blocks, int32_t variant);

// Writes default-format pixels as a DDS file of the variant (0..4; any other returns false
// before anything is written), each 4 x 4 block compressed with squish (DXT2 and DXT3 as
// DXT3, DXT4 and DXT5 as DXT5, the colours of DXT2 and DXT4 premultiplied by their alpha).
// False for an empty description or a stream that takes fewer bytes than written.
bool WriteDDS(int32_t variant, const CImageData& image, IImageStream& stream);

// Copies the 16 pixels (x + j, y + i) into a block of R, G, B, A bytes, clamping the
// coordinates to the last column and row; with premultiply each colour byte c becomes
// c x a >> 8.
void ExtractDXTBlock(uint8_t* block, const uint8_t* pixels, int32_t width, int32_t height, bool premultiply,
                     int32_t x, int32_t y);

// The right shift and the left shift that turn the channel of a mask into a byte:
// ((value & mask) >> shift) << leftShift. Channels of up to 8 bits keep all their bits
// (a 5-bit 31 becomes 248); wider ones give their top 8 bits. A zero mask gives shift 32.
void GetMaskShift(uint32_t mask, int32_t& shift, int32_t& leftShift);

} // namespace Engine::Graphics
