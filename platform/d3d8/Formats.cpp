/*
 * Describes the layer's pixel formats in one table and converts stored pixels and DXT blocks to
 * 0xAARRGGBB colours, and plain pixels back. Lookups, pitches and row counts come from the table,
 * while ReadPixel, WritePixel and DecodeBlock choose by format themselves, so a new format needs a
 * table row and its own cases there. Nothing here keeps changing state, and callers provide the
 * buffers.
 */
#include "platform/d3d8/Formats.h"

#include <cstring>

namespace Platform::D3D8Impl {

namespace {

// Fields follow SFormatInfo: format, bytes per pixel, bytes per block, alpha, depth. A non-zero
// block size is what marks a block format. DXT1 counts as having alpha because its blocks can hold
// transparent pixels.
constexpr SFormatInfo kFormats[] = {
    {D3DFMT_R8G8B8, 3, 0, false, false},      {D3DFMT_A8R8G8B8, 4, 0, true, false},
    {D3DFMT_X8R8G8B8, 4, 0, false, false},    {D3DFMT_R5G6B5, 2, 0, false, false},
    {D3DFMT_X1R5G5B5, 2, 0, false, false},    {D3DFMT_A1R5G5B5, 2, 0, true, false},
    {D3DFMT_A4R4G4B4, 2, 0, true, false},     {D3DFMT_X4R4G4B4, 2, 0, false, false},
    {D3DFMT_A8, 1, 0, true, false},           {D3DFMT_L8, 1, 0, false, false},
    {D3DFMT_DXT1, 0, 8, true, false},         {D3DFMT_DXT2, 0, 16, true, false},
    {D3DFMT_DXT3, 0, 16, true, false},        {D3DFMT_DXT4, 0, 16, true, false},
    {D3DFMT_DXT5, 0, 16, true, false},        {D3DFMT_D16_LOCKABLE, 2, 0, false, true},
    {D3DFMT_D16, 2, 0, false, true},          {D3DFMT_D24S8, 4, 0, false, true},
    {D3DFMT_D24X8, 4, 0, false, true},        {D3DFMT_D32, 4, 0, false, true},
};

std::uint32_t Expand(std::uint32_t value, int bits)
{
    // Scale an n-bit channel to 8 bits by bit replication.
    if (bits >= 8)
        return value & 0xFFu;
    std::uint32_t result = 0;
    // Copies of the value are laid down from the top bit until all 8 bits are filled; the last
    // copy is shifted right to fit. For 5 bits, 22 gives 176 from the first copy and 5 from the
    // second, together 181, and 31 gives exactly 255. The value must fit in its bits, which
    // Channel ensures by masking.
    for (int position = 8; position > 0;)
    {
        position -= bits;
        result |= position >= 0 ? value << position : value >> -position;
    }
    return result & 0xFFu;
}

std::uint32_t Channel(std::uint32_t word, int shift, int bits)
{
    return Expand((word >> shift) & ((1u << bits) - 1u), bits);
}

// Builds the word byte by byte, low byte first, so the pointer needs no alignment and the host's
// byte order does not matter.
std::uint16_t Load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Store16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

// The result points into the static table, so it stays valid and must not be freed.
const SFormatInfo* FindFormat(D3DFORMAT format)
{
    for (const SFormatInfo& info : kFormats)
    {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

bool IsBlockFormat(D3DFORMAT format)
{
    const SFormatInfo* info = FindFormat(format);
    return info != nullptr && info->blockBytes != 0;
}

bool IsDepthFormat(D3DFORMAT format)
{
    const SFormatInfo* info = FindFormat(format);
    return info != nullptr && info->depth;
}

bool IsTextureFormat(D3DFORMAT format)
{
    const SFormatInfo* info = FindFormat(format);
    return info != nullptr && !info->depth;
}

// An unknown format gives 0. Five pixels of R5G6B5 take 10 bytes, padded to 12; five pixels of
// DXT1 need two blocks, so 16 bytes.
UINT RowPitch(D3DFORMAT format, UINT width)
{
    const SFormatInfo* info = FindFormat(format);
    if (info == nullptr)
        return 0;
    UINT bytes;
    if (info->blockBytes != 0)
        bytes = ((width + 3) / 4) * info->blockBytes;
    else
        bytes = width * info->bytesPerPixel;
    return (bytes + 3u) & ~3u;
}

// A partial block still takes a whole row: a DXT level 5 pixels high has 2 rows, and one 1 pixel
// high has 1. An unknown format is counted like a plain one.
UINT RowCount(D3DFORMAT format, UINT height) { return IsBlockFormat(format) ? (height + 3) / 4 : height; }

// On false, argb is left untouched. A8 has no colour and reads as black with the stored alpha.
bool ReadPixel(D3DFORMAT format, const std::uint8_t* p, D3DCOLOR* argb)
{
    std::uint32_t a = 0xFF, r = 0, g = 0, b = 0;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        b = p[0], g = p[1], r = p[2], a = p[3];
        break;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
        b = p[0], g = p[1], r = p[2];
        break;
    case D3DFMT_R5G6B5: {
        const std::uint32_t w = Load16(p);
        r = Channel(w, 11, 5), g = Channel(w, 5, 6), b = Channel(w, 0, 5);
        break;
    }
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5: {
        const std::uint32_t w = Load16(p);
        r = Channel(w, 10, 5), g = Channel(w, 5, 5), b = Channel(w, 0, 5);
        if (format == D3DFMT_A1R5G5B5)
            a = (w & 0x8000u) ? 0xFF : 0;
        break;
    }
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        const std::uint32_t w = Load16(p);
        r = Channel(w, 8, 4), g = Channel(w, 4, 4), b = Channel(w, 0, 4);
        if (format == D3DFMT_A4R4G4B4)
            a = Channel(w, 12, 4);
        break;
    }
    case D3DFMT_A8:
        a = p[0];
        break;
    case D3DFMT_L8:
        r = g = b = p[0];
        break;
    default:
        return false;
    }
    *argb = (a << 24) | (r << 16) | (g << 8) | b;
    return true;
}

bool WritePixel(D3DFORMAT format, D3DCOLOR argb, std::uint8_t* p)
{
    const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        p[0] = static_cast<std::uint8_t>(b), p[1] = static_cast<std::uint8_t>(g);
        // The unused byte is stored as 0xFF, so the same memory read as A8R8G8B8 is opaque.
        p[2] = static_cast<std::uint8_t>(r), p[3] = static_cast<std::uint8_t>(format == D3DFMT_A8R8G8B8 ? a : 0xFF);
        return true;
    case D3DFMT_R8G8B8:
        p[0] = static_cast<std::uint8_t>(b), p[1] = static_cast<std::uint8_t>(g), p[2] = static_cast<std::uint8_t>(r);
        return true;
    case D3DFMT_R5G6B5:
        // Channels are cut, not rounded. Since Expand keeps the original bits on top, reading and
        // rewriting a pixel does not drift: 22 reads as 181, and 181 >> 3 is 22 again.
        Store16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        return true;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
        // One bit of alpha is split at the middle: 127 is stored as transparent, 128 as opaque.
        // The X format sets the bit regardless.
        Store16(p, ((a >= 0x80 || format == D3DFMT_X1R5G5B5) ? 0x8000u : 0u) | ((r >> 3) << 10) | ((g >> 3) << 5) |
                       (b >> 3));
        return true;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        Store16(p, ((format == D3DFMT_A4R4G4B4 ? (a >> 4) : 0xFu) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) |
                       (b >> 4));
        return true;
    case D3DFMT_A8:
        p[0] = static_cast<std::uint8_t>(a);
        return true;
    case D3DFMT_L8:
        // The weights add up to 256, so white stays 255 after the shift; pure red gives 76.
        p[0] = static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29) >> 8);
        return true;
    default:
        return false;
    }
}

// Reads 8 bytes for DXT1 and 16 for the others, so the format must be a DXT one and the block
// complete.
void DecodeBlock(D3DFORMAT format, const std::uint8_t* block, D3DCOLOR out[16])
{
    const bool dxt1 = format == D3DFMT_DXT1;
    // The other DXT formats put 8 bytes of alpha before the colour half.
    const std::uint8_t* colourBlock = dxt1 ? block : block + 8;
    const std::uint32_t c0 = Load16(colourBlock), c1 = Load16(colourBlock + 2);
    std::uint32_t r[4], g[4], b[4], a[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    r[0] = Channel(c0, 11, 5), g[0] = Channel(c0, 5, 6), b[0] = Channel(c0, 0, 5);
    r[1] = Channel(c1, 11, 5), g[1] = Channel(c1, 5, 6), b[1] = Channel(c1, 0, 5);
    // In DXT1 the order of the two raw words selects the mode: c0 above c1 gives two blends in
    // thirds, otherwise one midpoint and a transparent black. The other formats use thirds
    // whatever the order. Reds of 255 and 0 blend to 170 and 85.
    if (!dxt1 || c0 > c1)
    {
        r[2] = (2 * r[0] + r[1]) / 3, g[2] = (2 * g[0] + g[1]) / 3, b[2] = (2 * b[0] + b[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3, g[3] = (g[0] + 2 * g[1]) / 3, b[3] = (b[0] + 2 * b[1]) / 3;
    }
    else
    {
        r[2] = (r[0] + r[1]) / 2, g[2] = (g[0] + g[1]) / 2, b[2] = (b[0] + b[1]) / 2;
        r[3] = g[3] = b[3] = 0, a[3] = 0;
    }
    std::uint32_t alphas[16];
    for (std::uint32_t& value : alphas)
        value = 0xFF;
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3)
    {
        // Two pixels share a byte, low half first: pixel 3 takes the high half of block[1]. DXT2
        // is decoded like DXT3, so its colours stay as stored, without dividing by alpha.
        for (int i = 0; i < 16; ++i)
            alphas[i] = Expand((block[i / 2] >> ((i & 1) * 4)) & 0xF, 4);
    }
    else if (format == D3DFMT_DXT4 || format == D3DFMT_DXT5)
    {
        std::uint32_t table[8];
        table[0] = block[0], table[1] = block[1];
        // The order of the end points picks the table. 255 and 0 give six steps between them, from
        // 218 down to 36; 0 and 255 give four, 51 to 204, plus fixed entries for 0 and 255.
        if (table[0] > table[1])
        {
            for (int i = 1; i < 7; ++i)
                table[i + 1] = ((7 - i) * table[0] + i * table[1]) / 7;
        }
        else
        {
            for (int i = 1; i < 5; ++i)
                table[i + 1] = ((5 - i) * table[0] + i * table[1]) / 5;
            table[6] = 0, table[7] = 0xFF;
        }
        // The 3 bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are
        // gathered into one integer first.
        std::uint64_t bits = 0;
        for (int i = 0; i < 6; ++i)
            bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            alphas[i] = table[(bits >> (3 * i)) & 7];
    }
    std::uint32_t indices = 0;
    // Copied in the host's byte order, which matches the format on a little-endian machine; pixel
    // 0 then sits in the lowest two bits.
    std::memcpy(&indices, colourBlock + 4, 4);
    for (int i = 0; i < 16; ++i)
    {
        const std::uint32_t index = (indices >> (2 * i)) & 3;
        // DXT1 takes alpha from the colour index, the others from the separate alpha half.
        const std::uint32_t alpha = dxt1 ? a[index] : alphas[i];
        out[i] = (alpha << 24) | (r[index] << 16) | (g[index] << 8) | b[index];
    }
}

} // namespace Platform::D3D8Impl
