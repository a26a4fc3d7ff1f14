#pragma once
// Pixel formats of the Direct3D 8 layer: sizes, pitches and conversion to and from
// 0xAARRGGBB words.
#include <cstdint>

#include "platform/d3d8/D3D8Types.h"

namespace Platform::D3D8Impl {

struct SFormatInfo
{
    D3DFORMAT format;
    UINT bytesPerPixel; // 0 for block formats
    UINT blockBytes;    // bytes per 4 × 4 block, 0 for plain formats
    bool hasAlpha;
    bool depth;
};

// Null for a format the layer does not know.
const SFormatInfo* FindFormat(D3DFORMAT format);
bool IsBlockFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
bool IsTextureFormat(D3DFORMAT format); // colour or block format usable for textures

// Bytes per row of a level (rows of blocks for block formats), aligned to 4 bytes.
UINT RowPitch(D3DFORMAT format, UINT width);
// Number of rows of the level in memory (rows of blocks for block formats).
UINT RowCount(D3DFORMAT format, UINT height);

// One pixel of a plain colour format to and from 0xAARRGGBB. Formats without alpha read
// as opaque. Returns false for block and depth formats.
bool ReadPixel(D3DFORMAT format, const std::uint8_t* pixel, D3DCOLOR* argb);
bool WritePixel(D3DFORMAT format, D3DCOLOR argb, std::uint8_t* pixel);

// Decodes one 4 × 4 block of a DXT format into 16 colours, row by row.
void DecodeBlock(D3DFORMAT format, const std::uint8_t* block, D3DCOLOR out[16]);

} // namespace Platform::D3D8Impl
