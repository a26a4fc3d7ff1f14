/*
 * Pins down the arithmetic of CColor between its four floats and a packed 32-bit value with alpha
 * in the top byte, then blue, green and red in the lowest. Packing multiplies by 255.5 and
 * unpacking divides by 255, which lets a packed value survive the round trip. The byte-wise
 * operations on packed colours are checked with exact results, because truncation makes them easy
 * to get wrong by one.
 */
#include "engine/core/base/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::CColor;

TEST(Color, ToPackedScalesBy255Point5TruncatesAndClamps)
{
    struct Case
    {
        CColor color;
        uint32_t packed;
    };
    const Case cases[] = {
        {CColor(1, 0, 0, 1), 0xFF0000FFu},
        {CColor(0.5f, 0.5f, 0.5f, -1), 0x007F7F7Fu},
        {CColor(0, 1, 0, 0), 0x0000FF00u},
        {CColor(0, 0, 1, 0), 0x00FF0000u},
        {CColor(0.0039f, -0.0039f, 0, 1.1f), 0xFF000000u},   // near zero gives 0, 1.1 clamps to 255
        {CColor(0.999f, 0.002f, 100.0f, -100.0f), 0x00FF00FFu}, // 0.999 * 255.5 = 255.2 -> 255
        {CColor(0.25f, 0.75f, 0.1f, 0.9f), 0xE519BF3Fu},     // 63.875, 191.625, 25.55, 229.95 truncated
        {CColor(), 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.ToPacked(), c.packed) << c.color.r << ' ' << c.color.g << ' ' << c.color.b << ' ' << c.color.a;
        // The static overload taking four floats must agree with the member function for the same
        // components.
        EXPECT_EQ(CColor::ToPacked(c.color.r, c.color.g, c.color.b, c.color.a), c.packed);
    }
    // 0.75 * 255.5 = 191.625: green and alpha bytes of this one.
    EXPECT_EQ(CColor(0.25f, 0.75f, 0.1f, 0.9f).ToPacked() >> 8 & 0xFF, 191u);
    // A NaN component packs as 0, here in the red byte, and leaves the other three at 255.
    EXPECT_EQ(CColor(NAN, 1, 1, 1).ToPacked(), 0xFFFFFF00u);
}

TEST(Color, UnpackingDividesEachByteBy255)
{
    const CColor color(0x80FF4000u);
    EXPECT_FLOAT_EQ(color.r, 0.0f);
    EXPECT_FLOAT_EQ(color.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 1.0f);
    EXPECT_FLOAT_EQ(color.a, 128.0f / 255.0f);
    // Byte 0x7F unpacks to 127 / 255, and 127 / 255 * 255.5 = 127.25 truncates back to 127.
    EXPECT_EQ(CColor(0xFF7F00FFu).ToPacked(), 0xFF7F00FFu);
    // SetPacked stores the same four values into an existing colour.
    CColor stored(0.3f, 0.3f, 0.3f, 0.3f);
    stored.SetPacked(0x80FF4000u);
    EXPECT_EQ(stored.r, color.r);
    EXPECT_EQ(stored.g, color.g);
    EXPECT_EQ(stored.b, color.b);
    EXPECT_EQ(stored.a, color.a);
}

TEST(Color, ClampKeepsEachComponentInsideZeroToOne)
{
    CColor color(-0.5f, 0.25f, 1.5f, 1.0f);
    color.Clamp();
    EXPECT_EQ(color.r, 0.0f);
    EXPECT_EQ(color.g, 0.25f);
    EXPECT_EQ(color.b, 1.0f);
    EXPECT_EQ(color.a, 1.0f);
}

TEST(Color, ModulatePackedMultipliesByteByByte)
{
    for (uint32_t c : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0001u}) {
        // 0xFF acts as one and 0 as zero, whichever side the colour stands on.
        EXPECT_EQ(CColor::ModulatePacked(0xFFFFFFFFu, c), c);
        EXPECT_EQ(CColor::ModulatePacked(c, 0xFFFFFFFFu), c);
        EXPECT_EQ(CColor::ModulatePacked(0, c), 0u);
    }
    // 128 * 128 / 255 = 64.25, truncated to 64, which is 0x40.
    EXPECT_EQ(CColor::ModulatePacked(0x80808080u, 0x80808080u), 0x40404040u);
    // Each byte independently: 0x10*0x20/255 = 2, 0xC8*0x64/255 = 78, 0xFF*0x01 = 1, 0x01*0xFE/255 = 0.
    EXPECT_EQ(CColor::ModulatePacked(0x01FFC810u, 0xFE016420u), 0x00014E02u);
    // ModulatePacked has already been used above, so initializing the table at this point must not
    // change its results.
    CColor::InitModulateTable();
    EXPECT_EQ(CColor::ModulatePacked(0x80808080u, 0x80808080u), 0x40404040u);
}

TEST(Color, ScaleAlphaChangesOnlyTheAlphaByte)
{
    // 128 * 2 = 256 no longer fits in a byte and is held at 255 instead of wrapping to 0.
    EXPECT_EQ(CColor::ScaleAlpha(0x80FFFFFFu, 2.0f), 0xFFFFFFFFu);
    EXPECT_EQ(CColor::ScaleAlpha(0x80FFFFFFu, -1.0f), 0x00FFFFFFu);
    EXPECT_EQ(CColor::ScaleAlpha(0x80123456u, 0.5f), 0x40123456u);
    EXPECT_EQ(CColor::ScaleAlpha(0xFF123456u, 0.999f), 0xFE123456u); // 254.7 truncated
    EXPECT_EQ(CColor::ScaleAlpha(0xFF123456u, 1e30f), 0xFF123456u);
}

} // namespace
