// The software triangle routine: which pixels a triangle covers, which texels they show, what
// is left untouched, and textures taller than any fixed row table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/software/Blend_SFTW.h"
#include "engine/graphics/software/Triangle_SFTW.h"

using namespace Engine::Graphics;

namespace {

constexpr uint32_t kUntouched = 0x12345678u;

// A texture whose texel holds its column and row: 0xFF00rrcc.
std::vector<uint32_t> CoordinateTexture(int32_t width, int32_t height)
{
    std::vector<uint32_t> texels(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            texels[size_t(y) * width + x] = 0xFF000000u | (uint32_t(y & 0xFF) << 8) | uint32_t(x & 0xFF);
    return texels;
}

struct SFrame
{
    SFrame(int32_t width, int32_t height) : width(width), height(height), pixels(size_t(width) * height, kUntouched) {}
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
};

} // namespace

TEST(SoftwareTriangle, CoversThePixelsWhoseCentresLieInside)
{
    const std::vector<uint32_t> texture = CoordinateTexture(8, 8);
    SFrame frame(10, 10);
    // The upper-left half of an 8 x 8 square, with texel coordinates equal to the position.
    DrawTriangleSFTW(10, frame.pixels.data(), 10, 40, texture.data(), 8, 8, 0, 0, 0, 0, 8, 0, 8, 0, 0, 8, 0, 8,
                     kSoftwareNoModulation, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Centres on the diagonal x + y = 8 (x + y = 7 for the pixel) lie on the edge and
            // belong to the neighbour.
            const bool inside = x + y <= 6;
            const uint32_t expected = inside ? (0xFF000000u | uint32_t(y << 8) | uint32_t(x)) : kUntouched;
            EXPECT_EQ(frame.At(x, y), expected) << x << "," << y;
        }
}

TEST(SoftwareTriangle, DegenerateTrianglesDrawNothing)
{
    const std::vector<uint32_t> texture = CoordinateTexture(4, 4);
    SFrame frame(16, 16);
    // Three vertices on one row; three between two rows of pixel centres.
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, 0, 5, 0, 0, 10, 5, 4, 0, 6, 5, 2, 2,
                     kSoftwareNoModulation, 0);
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, 0, 10.6f, 0, 0, 10, 10.6f, 4, 0, 5,
                     11.4f, 2, 2, kSoftwareNoModulation, 0);
    // Wholly above, below, left and right of the frame.
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, 0, -9, 0, 0, 10, -9, 4, 0, 5, -1, 2, 2,
                     kSoftwareNoModulation, 0);
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, 0, 16, 0, 0, 10, 16, 4, 0, 5, 30, 2, 2,
                     kSoftwareNoModulation, 0);
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, -9, 0, 0, 0, -1, 4, 4, 0, -5, 9, 2, 2,
                     kSoftwareNoModulation, 0);
    DrawTriangleSFTW(16, frame.pixels.data(), 16, 64, texture.data(), 4, 4, 17, 0, 0, 0, 30, 4, 4, 0, 20, 9, 2, 2,
                     kSoftwareNoModulation, 0);
    for (uint32_t pixel : frame.pixels)
        EXPECT_EQ(pixel, kUntouched);
}

TEST(SoftwareTriangle, IsClippedToTheFrameAndKeepsItsTexels)
{
    const std::vector<uint32_t> texture = CoordinateTexture(16, 16);
    SFrame frame(6, 6);
    // A right triangle from (-4, -4) far beyond the frame, one texel per pixel: the visible corner
    // shows the texels the positions name (texel = position + 4).
    DrawTriangleSFTW(6, frame.pixels.data(), 6, 24, texture.data(), 16, 16, -4, -4, 0, 0, 28, -4, 32, 0, -4, 28, 0,
                     32, kSoftwareNoModulation, 0);
    EXPECT_EQ(frame.At(0, 0), 0xFF000404u);
    EXPECT_EQ(frame.At(5, 0), 0xFF000409u);
    EXPECT_EQ(frame.At(0, 5), 0xFF000904u);
    EXPECT_EQ(frame.At(5, 5), 0xFF000909u);
}

TEST(SoftwareTriangle, ModulatesByItsColour)
{
    const std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    for (bool mmx : {false, true})
    {
        SetMmxForm(mmx);
        // Type 0: the plain form copies the texels unmodulated, the MMX form modulates them.
        SFrame copied(8, 8);
        DrawTriangleSFTW(8, copied.pixels.data(), 8, 32, white.data(), 2, 2, 0, 8, 0, 2, 8, 0, 2, 0, 0, 0, 0, 0,
                         0xFF00FF00u, 0);
        EXPECT_EQ(copied.At(1, 1), mmx ? 0xFF00FF00u : 0xFFFFFFFFu) << (mmx ? "MMX" : "plain");
        // Type 4 adds the modulated texel (alpha 0xFF: all of it) to the untouched pixel.
        SFrame added(8, 8);
        DrawTriangleSFTW(8, added.pixels.data(), 8, 32, white.data(), 2, 2, 0, 8, 0, 2, 8, 0, 2, 0, 0, 0, 0, 0,
                         0xFF00FF00u, 4);
        EXPECT_EQ(added.At(1, 1), 0xFF34FF78u) << (mmx ? "MMX" : "plain");
    }
    SetMmxForm(ProcessorHasMmx());
}

TEST(SoftwareTriangle, PixelsSamplingOutsideTheTextureAreLeftUntouched)
{
    // Exactly as large as the texture: a read outside is caught by the address checker.
    const std::vector<uint32_t> texture = CoordinateTexture(4, 4);
    SFrame frame(12, 12);
    // s runs from -4 to 8 over 12 pixels and t from -2 to 10: only texels 0..3 are drawn.
    DrawTriangleSFTW(12, frame.pixels.data(), 12, 48, texture.data(), 4, 4, 0, 0, -4, -2, 24, 0, 20, -2, 0, 24, -4,
                     22, kSoftwareNoModulation, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const int s = x - 4, t = y - 2;
            if (x + y > 22)
                continue;
            const bool inTexture = s >= 0 && s < 4 && t >= 0 && t < 4;
            const uint32_t expected = inTexture ? (0xFF000000u | uint32_t(t << 8) | uint32_t(s)) : kUntouched;
            EXPECT_EQ(frame.At(x, y), expected) << x << "," << y;
        }
}

TEST(SoftwareTriangle, TexturesTallerThanTwoThousandRowsAreSampled)
{
    // 2 x 3000 texels: the last rows lie beyond any table of 2048 row pointers.
    const int32_t height = 3000;
    const std::vector<uint32_t> texture = CoordinateTexture(2, height);
    SFrame frame(4, 4);
    // The bottom 4 rows of the texture, one texel row per pixel row.
    DrawTriangleSFTW(4, frame.pixels.data(), 4, 16, texture.data(), 2, height, 0, 0, 0, float(height - 4), 8, 0, 2,
                     float(height - 4), 0, 8, 0, float(height + 4), kSoftwareNoModulation, 0);
    EXPECT_GE(GetRowTableSize(), height);
    EXPECT_EQ(frame.At(0, 0), 0xFF000000u | (uint32_t((height - 4) & 0xFF) << 8));
    EXPECT_EQ(frame.At(0, 3), 0xFF000000u | (uint32_t((height - 1) & 0xFF) << 8));
    EXPECT_EQ(frame.At(1, 3), 0xFF000000u | (uint32_t((height - 1) & 0xFF) << 8)) << "column 0 (s = 1.5 / 4 x 2)";
}
