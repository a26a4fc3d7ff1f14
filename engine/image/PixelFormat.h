#pragma once
// Pixel-format descriptions: the layout of a bitmap's pixels, and what the graphics device
// chooses its texture formats by.
#include <cstdint>

namespace Engine::Graphics {

enum EPixelFormatKind : int32_t
{
    PIXEL_KIND_MASKS = 0,
    PIXEL_KIND_DXT = 1,
    PIXEL_KIND_PVRTC = 2,
};

struct CPixelFormat
{
    int32_t redBits = 0;
    int32_t redShift = 0;
    int32_t greenBits = 0;
    int32_t greenShift = 0;
    int32_t blueBits = 0;
    int32_t blueShift = 0;
    int32_t alphaBits = 0;
    int32_t alphaShift = 0;
    int32_t bitsPerPixel = 0;
    int32_t kind = PIXEL_KIND_MASKS;
    int32_t dxtVariant = 0; // kind 1: 0 DXT1 .. 4 DXT5
    int32_t pvrtc4Bit = 0;  // kind 2: 1 for 4 bits per pixel, 0 for 2

    bool operator==(const CPixelFormat& other) const = default;

    // Sets bits and shift of each channel from its mask (a zero mask gives 0 and 0);
    // touches nothing else.
    void SetMasks(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    {
        MaskToField(red, redBits, redShift);
        MaskToField(green, greenBits, greenShift);
        MaskToField(blue, blueBits, blueShift);
        MaskToField(alpha, alphaBits, alphaShift);
    }

    int32_t GetBytesPerPixel() const { return (bitsPerPixel + 7) / 8; }

    static constexpr CPixelFormat FromMasks(int32_t bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    {
        CPixelFormat format;
        format.bitsPerPixel = bits;
        MaskToField(red, format.redBits, format.redShift);
        MaskToField(green, format.greenBits, format.greenShift);
        MaskToField(blue, format.blueBits, format.blueShift);
        MaskToField(alpha, format.alphaBits, format.alphaShift);
        return format;
    }

private:
    static constexpr void MaskToField(uint32_t mask, int32_t& bits, int32_t& shift)
    {
        if (mask == 0)
        {
            bits = 0;
            shift = 0;
            return;
        }
        int32_t low = 0;
        while (!(mask & (1u << low)))
            ++low;
        int32_t high = 31;
        while (!(mask & (1u << high)))
            --high;
        shift = low;
        bits = high - low + 1;
    }
};

// Bytes R, G, B, A in memory: the layout of a packed colour (red in the low byte).
inline constexpr CPixelFormat DefaultPixelFormat =
    CPixelFormat::FromMasks(32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);
// Bytes B, G, R, A in memory.
inline constexpr CPixelFormat PixelFormatBGRA =
    CPixelFormat::FromMasks(32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u);
// One 16-bit word, red in the top nibble.
inline constexpr CPixelFormat PixelFormatRGBA4444 = CPixelFormat::FromMasks(16, 0xF000u, 0x0F00u, 0x00F0u, 0x000Fu);

} // namespace Engine::Graphics
