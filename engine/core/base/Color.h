#pragma once
// Colour value and the packed 32-bit colour the graphics drivers draw with:
// red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
#include <cstdint>

namespace Engine {

class CColor
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // Transparent black (0, 0, 0, 0).
    CColor() = default;
    CColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Unpacks a packed colour: each byte divided by 255.
    explicit CColor(uint32_t packed);

    // Each component x becomes trunc(x * 255.5) clamped to 0..255, so 1.0 gives
    // 255, 0.5 gives 127 and values up to about +-0.0039 give 0.
    uint32_t ToPacked() const;
    static uint32_t ToPacked(float red, float green, float blue, float alpha);
    // Stores a packed colour: each byte divided by 255 (red from bits 0-7 ... alpha 24-31).
    void SetPacked(uint32_t packed) { *this = CColor(packed); }

    // Clamps each component into 0..1.
    void Clamp();

    // Byte-wise product of two packed colours through the modulation table:
    // each byte of the result is (x * y) / 255 in integer division.
    static uint32_t ModulatePacked(uint32_t x, uint32_t y);
    // The colour with its alpha byte multiplied by factor (truncated, clamped to
    // 0..255); the colour bytes are kept.
    static uint32_t ScaleAlpha(uint32_t color, float factor);

    // Fills the modulation table. The table is already filled when the program is
    // loaded; the start-up list calls this at its place all the same.
    static void InitModulateTable();
};

} // namespace Engine
