/*
 * Converts colours between four floats and one packed 32-bit word, and does byte-wise arithmetic
 * on the packed form. Packing and alpha scaling go through ClampToByte, so a component out of
 * range saturates instead of spilling into the neighbouring byte. ModulatePacked takes its
 * products from a shared table, which InitModulateTable refills with the values it was initialised
 * with.
 */
#include "engine/core/base/Color.h"

#include <array>

namespace Engine {

namespace {

using ModulateTable = std::array<std::array<uint8_t, 256>, 256>;

constexpr ModulateTable MakeModulateTable()
{
    ModulateTable table{};
    for (unsigned x = 0; x < 256; ++x)
        for (unsigned y = 0; y < 256; ++y)
            table[x][y] = static_cast<uint8_t>((x * y) / 255);
    return table;
}

// Constant-initialised, so it is valid before any code of the program runs.
constinit ModulateTable g_modulateTable = MakeModulateTable();

// trunc(value) clamped to 0..255; NaN gives 0.
uint32_t ClampToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    // Tested before the cast, because converting a float too large for the integer type is
    // undefined.
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(value);
}

} // namespace

CColor::CColor(uint32_t packed)
    : r(static_cast<float>(packed & 0xFF) / 255.0f),
      g(static_cast<float>((packed >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>((packed >> 16) & 0xFF) / 255.0f),
      a(static_cast<float>((packed >> 24) & 0xFF) / 255.0f)
{
}

uint32_t CColor::ToPacked() const
{
    return ToPacked(r, g, b, a);
}

uint32_t CColor::ToPacked(float red, float green, float blue, float alpha)
{
    // Unpacking and repacking gives the same byte: n / 255 * 255.5 is n + n / 510, at most half a
    // step above n, which truncates to n.
    return ClampToByte(red * 255.5f) | (ClampToByte(green * 255.5f) << 8) | (ClampToByte(blue * 255.5f) << 16) |
           (ClampToByte(alpha * 255.5f) << 24);
}

void CColor::Clamp()
{
    for (float* component : {&r, &g, &b, &a}) {
        // NaN fails both comparisons and stays NaN.
        if (*component < 0.0f)
            *component = 0.0f;
        else if (*component > 1.0f)
            *component = 1.0f;
    }
}

uint32_t CColor::ModulatePacked(uint32_t x, uint32_t y)
{
    uint32_t result = 0;
    for (unsigned shift = 0; shift < 32; shift += 8)
        result |= static_cast<uint32_t>(g_modulateTable[(x >> shift) & 0xFF][(y >> shift) & 0xFF]) << shift;
    return result;
}

uint32_t CColor::ScaleAlpha(uint32_t color, float factor)
{
    // Alpha 255 with factor 0.5 gives 127.5, stored as 127.
    const uint32_t alpha = ClampToByte(static_cast<float>(color >> 24) * factor);
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

void CColor::InitModulateTable()
{
    g_modulateTable = MakeModulateTable();
}

} // namespace Engine
