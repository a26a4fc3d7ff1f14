// The software renderer's pixel arithmetic and rectangle routines, against pixels computed by
// hand and against a per-byte reference of the stated formulas, in both forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/graphics/software/Blend_SFTW.h"

using namespace Engine::Graphics;

namespace {

// Runs a test body in one form, then puts the processor's form back.
class CFormScope
{
public:
    explicit CFormScope(bool mmx) : m_previous(IsMmxForm())
    {
        FillSoftwareTables(true);
        SetMmxForm(mmx);
    }
    ~CFormScope() { SetMmxForm(m_previous); }

private:
    bool m_previous;
};

const char* FormName(bool mmx) { return mmx ? "MMX form" : "plain form"; }

// A destination of W x H pixels with a pitch of a few words more than a row, so that the pitch
// is honoured; every pixel starts as the given value.
struct STarget
{
    STarget(int32_t width, int32_t height, uint32_t fill = 0)
        : width(width), height(height), pitchWords(width + 3), pixels(size_t(pitchWords) * height, fill)
    {
    }
    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * pitchWords + x]; }
    int32_t Pitch() const { return pitchWords * 4; }

    int32_t width;
    int32_t height;
    int32_t pitchWords;
    std::vector<uint32_t> pixels;
};

// ---- The formulas as stated, one byte at a time ----

uint32_t ByteOf(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
uint32_t Min255(uint32_t v) { return v > 255 ? 255 : v; }

uint32_t ReferenceModulate(uint32_t t, uint32_t m)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        r |= ((ByteOf(t, i) * (ByteOf(m, i) + 1)) >> 8) << (8 * i);
    return r;
}

int FloorDiv256(int value) { return value >= 0 ? value / 256 : -((-value + 255) / 256); }

uint32_t ReferenceBlend(int type, bool mmx, uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t dc = ByteOf(d, i), sc = ByteOf(s, i);
        uint32_t v = 0;
        switch (type)
        {
        case 0: v = sc; break;
        case 1: v = Min255(dc + sc); break;
        case 2: v = Min255(sc + ((dc * (256 - a)) >> 8)); break;
        case 3:
            if (mmx)
                v = uint32_t(int(dc) + FloorDiv256((int(sc) - int(dc)) * int(a + 1)));
            else
                v = i == 3 ? a : ((sc * (a + 1)) >> 8) + ((dc * (256 - a)) >> 8);
            break;
        case 4: v = Min255(dc + ((sc * (a + 1)) >> 8)); break;
        }
        r |= v << (8 * i);
    }
    return r;
}

// What a copy of a texel gives: modulation (except the plain form's type 0), then the blend.
uint32_t ReferenceTexel(int type, bool mmx, uint32_t d, uint32_t texel, uint32_t color)
{
    const bool modulate = color != kSoftwareNoModulation && (mmx || type != 0);
    return ReferenceBlend(type, mmx, d, modulate ? ReferenceModulate(texel, color) : texel);
}

} // namespace

TEST(SoftwareBlend, TablesHoldTheirEntries)
{
    FillSoftwareTables(true);
    EXPECT_EQ(SaturateTable[0], 0);
    EXPECT_EQ(SaturateTable[200], 200);
    EXPECT_EQ(SaturateTable[255], 255);
    EXPECT_EQ(SaturateTable[300], 255);
    EXPECT_EQ(SaturateTable[511], 255);
    EXPECT_EQ(MultiplyTable[255 * 256 + 255], 255) << "Mul(255, 255)";
    EXPECT_EQ(MultiplyTable[200 * 256 + 0], 0) << "Mul(x, 0) = x >> 8";
    EXPECT_EQ(MultiplyTable[128 * 256 + 64], (128 * 65) >> 8);
    for (int a : {0, 1, 128, 255})
        for (int w = 0; w < 4; ++w)
        {
            EXPECT_EQ(MmxInvAlphaTable[a][w], 512 - 2 * a);
            EXPECT_EQ(MmxAlphaTable[a][w], 2 * a + 2);
            EXPECT_EQ(MmxAlphaPlusOneTable[a][w], a + 1);
        }
    // Filling again gives the same contents.
    const uint8_t before = MultiplyTable[77 * 256 + 33];
    FillSoftwareTables(false);
    EXPECT_EQ(MultiplyTable[77 * 256 + 33], before);
    EXPECT_EQ(MmxAlphaTable[10][0], 22) << "the MMX tables stay as they were";
}

TEST(SoftwareBlend, BlendTypesGiveTheHandComputedPixels)
{
    struct SCase
    {
        const char* what;
        int type;
        uint32_t dest;
        uint32_t source;
        uint32_t plain;
        uint32_t mmx;
    };
    // Destination bytes 0x10, 0x20, 0x40, 0x80; source bytes 0x20, 0x80, 0xC0 and alpha 0x40.
    const uint32_t d = 0x80402010u, s = 0x40C08020u;
    const SCase cases[] = {
        {"copy", 0, d, s, 0x40C08020u, 0x40C08020u},
        {"add saturates byte 2", 1, d, s, 0xC0FFA030u, 0xC0FFA030u},
        {"premultiplied over: S + D * 192 / 256", 2, d, s, 0xA0F0982Cu, 0xA0F0982Cu},
        {"alpha blend: plain sets alpha to a, MMX moves it too", 3, d, s, 0x40603814u, 0x6F603814u},
        {"add with alpha: D + S * 65 / 256", 4, d, s, 0x90704018u, 0x90704018u},
        // Half-transparent black over white: the plain form rounds each term down, the MMX
        // form floors the negative difference.
        {"alpha blend of black at a = 128 over white", 3, 0x00FFFFFFu, 0x80000000u, 0x807F7F7Fu, 0x407E7E7Eu},
        {"premultiplied with a = 0 adds", 2, d, 0x00C08020u, 0x80FFA030u, 0x80FFA030u},
        {"premultiplied with a = 255 keeps nothing of D", 2, d, 0xFF102030u, 0xFF102030u, 0xFF102030u},
        {"alpha blend with a = 255 is the source", 3, d, 0xFF102030u, 0xFF102030u, 0xFF102030u},
        // a = 0: the plain form keeps the colour and sets alpha 0; the MMX form drops every
        // byte where S < D by one.
        {"alpha blend with a = 0", 3, 0x80402010u, 0x00305000u, 0x00402010u, 0x7F3F200Fu},
        {"add of 200 to 100", 1, 0x64646464u, 0xC8C8C8C8u, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (bool mmx : {false, true})
    {
        CFormScope form(mmx);
        for (const SCase& c : cases)
        {
            const uint32_t expected = mmx ? c.mmx : c.plain;
            // A fill of seven pixels: four at once and three one by one in the MMX form.
            STarget fill(7, 1, c.dest);
            FillRectSFTW(fill.pixels.data(), 7, 1, fill.Pitch(), 0.0f, 0.0f, 7.0f, 1.0f, c.type, c.source);
            // The same source as texels copied one to one, without modulation.
            STarget copy(7, 1, c.dest);
            const std::vector<uint32_t> texels(7, c.source);
            BlitSFTW(copy.pixels.data(), 7, 1, copy.Pitch(), texels.data(), 7, 1, 0.0f, 0.0f, 7.0f, 1.0f, 0, 0, c.type,
                     kSoftwareNoModulation);
            for (int x = 0; x < 7; ++x)
            {
                EXPECT_EQ(fill.At(x, 0), expected) << std::hex << c.what << ", fill, " << FormName(mmx) << ", x " << x;
                EXPECT_EQ(copy.At(x, 0), expected) << std::hex << c.what << ", copy, " << FormName(mmx) << ", x " << x;
            }
        }
    }
}

TEST(SoftwareBlend, ModulationScalesEveryByteOfTheTexel)
{
    const uint32_t texel = 0xFF804020u;
    for (bool mmx : {false, true})
    {
        CFormScope form(mmx);
        // A one-to-one copy of type 0 with 0x80808080: (x * 129) >> 8 in the MMX form, the texel
        // unchanged in the plain form.
        STarget copy(5, 1, 0);
        const std::vector<uint32_t> texels(5, texel);
        BlitSFTW(copy.pixels.data(), 5, 1, copy.Pitch(), texels.data(), 5, 1, 0.0f, 0.0f, 5.0f, 1.0f, 0, 0, 0,
                 0x80808080u);
        EXPECT_EQ(copy.At(4, 0), mmx ? 0x80402010u : texel) << FormName(mmx);
        // A byte of 255 keeps its channel (Mul(x, 255) = x), a byte of 0 clears it; added to black.
        STarget added(5, 1, 0);
        BlitSFTW(added.pixels.data(), 5, 1, added.Pitch(), texels.data(), 5, 1, 0.0f, 0.0f, 5.0f, 1.0f, 0, 0, 1,
                 0xFFFFFF00u);
        EXPECT_EQ(added.At(4, 0), 0xFF804000u) << FormName(mmx);
        // Half-alpha white modulation of an opaque texel, alpha-blended over black: the texel's
        // alpha becomes 0x80, its colour (x * 256) >> 8 = x, then half of it is taken.
        STarget blend(5, 1, 0xFF000000u);
        BlitSFTW(blend.pixels.data(), 5, 1, blend.Pitch(), texels.data(), 5, 1, 0.0f, 0.0f, 5.0f, 1.0f, 0, 0, 3,
                 0x80FFFFFFu);
        EXPECT_EQ(blend.At(0, 0), mmx ? 0xBF402010u : 0x80402010u) << FormName(mmx);
    }
}

// Every form, type and modulation on random pixels, the MMX form's register path included,
// against the formulas byte by byte.
TEST(SoftwareBlend, RandomPixelsFollowTheFormulas)
{
    std::mt19937 random(1234);
    constexpr int kCount = 4099; // not a multiple of four: the last pixels go one by one
    std::vector<uint32_t> dest(kCount), texels(kCount);
    for (bool mmx : {false, true})
    {
        CFormScope form(mmx);
        for (int type = 0; type <= 4; ++type)
            for (uint32_t color : {kSoftwareNoModulation, 0x80FF40C0u, 0x00FFFFFFu})
            {
                for (int i = 0; i < kCount; ++i)
                {
                    dest[size_t(i)] = random();
                    texels[size_t(i)] = random();
                }
                std::vector<uint32_t> blended = dest;
                BlendTexelRow(blended.data(), texels.data(), kCount, type, color);
                std::vector<uint32_t> filled = dest;
                FillRow(filled.data(), kCount, type, texels[0]);
                int wrong = 0;
                for (int i = 0; i < kCount && wrong < 3; ++i)
                {
                    const uint32_t expected = ReferenceTexel(type, mmx, dest[size_t(i)], texels[size_t(i)], color);
                    if (blended[size_t(i)] != expected)
                    {
                        ++wrong;
                        ADD_FAILURE() << std::hex << FormName(mmx) << " type " << type << " colour " << color
                                      << ": D " << dest[size_t(i)] << " T " << texels[size_t(i)] << " gave "
                                      << blended[size_t(i)] << ", not " << expected;
                    }
                    const uint32_t fillExpected = ReferenceBlend(type, mmx, dest[size_t(i)], texels[0]);
                    if (filled[size_t(i)] != fillExpected)
                    {
                        ++wrong;
                        ADD_FAILURE() << std::hex << "fill, " << FormName(mmx) << " type " << type << ": D "
                                      << dest[size_t(i)] << " gave " << filled[size_t(i)] << ", not " << fillExpected;
                    }
                }
            }
    }
}

TEST(SoftwareBlend, TypesOutsideTheListDrawNothing)
{
    STarget target(4, 4, 0x11223344u);
    const std::vector<uint32_t> texels(16, 0xFFFFFFFFu);
    for (int type : {-1, 5, 100})
    {
        FillRectSFTW(target.pixels.data(), 4, 4, target.Pitch(), 0, 0, 4, 4, type, 0xFF00FF00u);
        BlitSFTW(target.pixels.data(), 4, 4, target.Pitch(), texels.data(), 4, 4, 0, 0, 4, 4, 0, 0, type,
                 kSoftwareNoModulation);
        StretchBlitSFTW(target.pixels.data(), 4, 4, target.Pitch(), texels.data(), 4, 4, 0, 0, 4, 4, 0, 0, 2 << 16,
                        2 << 16, type, kSoftwareNoModulation);
    }
    for (uint32_t pixel : target.pixels)
        EXPECT_EQ(pixel, 0x11223344u);
}

TEST(SoftwareRectangles, CoverThePixelsWhoseCentresLieInside)
{
    struct SCase
    {
        float x0, y0, x1, y1;
        int firstColumn, endColumn, firstRow, endRow; // expected, end exclusive; empty when equal
    };
    const SCase cases[] = {
        {10.5f, 10.5f, 12.5f, 12.5f, 10, 12, 10, 12},
        {10.4f, 0.0f, 10.6f, 1.0f, 10, 11, 0, 1},
        {10.6f, 0.0f, 11.4f, 1.0f, 0, 0, 0, 0},  // no centre inside
        {5.0f, 5.0f, 5.0f, 9.0f, 0, 0, 0, 0},    // x1 <= x0
        {8.0f, 2.0f, 3.0f, 6.0f, 0, 0, 0, 0},    // x1 < x0
        {14.0f, 1.0f, 40.0f, 2.0f, 14, 16, 1, 2}, // beyond the right edge: cut at W - 1
        {-5.0f, -5.0f, 1.0f, 1.0f, 0, 1, 0, 1},
        {16.0f, 0.0f, 20.0f, 1.0f, 0, 0, 0, 0}, // wholly outside
    };
    for (const SCase& c : cases)
    {
        STarget target(16, 16, 0);
        FillRectSFTW(target.pixels.data(), 16, 16, target.Pitch(), c.x0, c.y0, c.x1, c.y1, 0, 0xFFFFFFFFu);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const bool inside = x >= c.firstColumn && x < c.endColumn && y >= c.firstRow && y < c.endRow;
                EXPECT_EQ(target.At(x, y), inside ? 0xFFFFFFFFu : 0u)
                    << "rectangle " << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
        // The words between the rows (past the pitch's row) are never written.
        for (int y = 0; y < 16; ++y)
            for (int x = 16; x < target.pitchWords; ++x)
                EXPECT_EQ(target.pixels[size_t(y) * target.pitchWords + x], 0u);
    }
}

TEST(SoftwareRectangles, OneToOneCopyKeepsTheImageInPlaceWhenClipped)
{
    // A 20 x 4 image whose texel holds its column and row.
    std::vector<uint32_t> image(20 * 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            image[y * 20 + x] = 0xFF000000u | (y << 8) | x;
    for (bool mmx : {false, true})
    {
        CFormScope form(mmx);
        STarget target(8, 8, 0);
        // Left edge at -10 with s0 = 0: column 0 shows image column 10; one row cut at the top.
        BlitSFTW(target.pixels.data(), 8, 8, target.Pitch(), image.data(), 20, 4, -10.0f, -1.0f, 10.0f, 3.0f, 0, 0,
                 0, kSoftwareNoModulation);
        EXPECT_EQ(target.At(0, 0), 0xFF000100u | 10) << "image column 10, row 1";
        EXPECT_EQ(target.At(7, 1), 0xFF000200u | 17);
        EXPECT_EQ(target.At(0, 3), 0u) << "below the rectangle";
        // A source corner in the middle of the image: (s0, t0) = (3.5, 1) texels.
        STarget offset(4, 2, 0);
        BlitSFTW(offset.pixels.data(), 4, 2, offset.Pitch(), image.data(), 20, 4, 0.0f, 0.0f, 4.0f, 2.0f,
                 (3 << 16) + (1 << 15), 1 << 16, 0, kSoftwareNoModulation);
        EXPECT_EQ(offset.At(0, 0), 0xFF000100u | 4) << "column (3.5 + 0.5), row 1";
        EXPECT_EQ(offset.At(3, 1), 0xFF000200u | 7);
    }
}

TEST(SoftwareRectangles, CopiesNeverReadOutsideTheImage)
{
    // Exactly as large as the image (the address checker catches any read past it).
    std::vector<uint32_t> image(10 * 10, 0xFF0000FFu);
    STarget target(16, 16, 0x12345678u);
    // 100.02 / 100 pixels per texel: a copy a little larger than the image whose last column
    // would fall on texel column 10.
    BlitSFTW(target.pixels.data(), 16, 16, target.Pitch(), image.data(), 10, 10, 0.49f, 0.0f, 10.51f, 10.0f, 0, 0, 0,
             kSoftwareNoModulation);
    EXPECT_EQ(target.At(9, 0), 0xFF0000FFu);
    EXPECT_EQ(target.At(10, 0), 0x12345678u) << "texel column 10 lies outside: untouched";
    // Source coordinates before and beyond the image: those pixels stay as they were.
    STarget before(16, 4, 0x12345678u);
    BlitSFTW(before.pixels.data(), 16, 4, before.Pitch(), image.data(), 10, 10, 0.0f, 0.0f, 16.0f, 4.0f, -3 << 16,
             8 << 16, 0, kSoftwareNoModulation);
    EXPECT_EQ(before.At(2, 0), 0x12345678u) << "texel column -1";
    EXPECT_EQ(before.At(3, 0), 0xFF0000FFu) << "texel column 0";
    EXPECT_EQ(before.At(12, 0), 0xFF0000FFu) << "texel column 9";
    EXPECT_EQ(before.At(13, 0), 0x12345678u) << "texel column 10";
    EXPECT_EQ(before.At(5, 1), 0xFF0000FFu) << "texel row 9";
    EXPECT_EQ(before.At(5, 2), 0x12345678u) << "texel row 10";
    // Stretched from u = -0.5 to 1.5 over 16 pixels: only the middle eight show the image.
    STarget stretched(16, 2, 0x12345678u);
    StretchBlitSFTW(stretched.pixels.data(), 16, 2, stretched.Pitch(), image.data(), 10, 10, 0.0f, 0.0f, 16.0f, 2.0f,
                    -5 << 16, 0, 15 << 16, 20 << 16, 0, kSoftwareNoModulation);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(stretched.At(x, 0), x >= 4 && x < 12 ? 0xFF0000FFu : 0x12345678u) << "x " << x;
    EXPECT_EQ(stretched.At(6, 1), 0x12345678u) << "texel row 10 and beyond";
}

TEST(SoftwareRectangles, StretchedCopySamplesTheNearestTexel)
{
    // A 2 x 2 image drawn over 4 x 4 pixels: each texel covers a 2 x 2 block.
    const std::vector<uint32_t> image = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
    for (bool mmx : {false, true})
    {
        CFormScope form(mmx);
        STarget target(6, 6, 0);
        StretchBlitSFTW(target.pixels.data(), 6, 6, target.Pitch(), image.data(), 2, 2, 1.0f, 1.0f, 5.0f, 5.0f, 0, 0,
                        2 << 16, 2 << 16, 0, kSoftwareNoModulation);
        const uint32_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(target.At(x + 1, y + 1), 0xFF000000u | expected[y][x]) << x << "," << y;
        EXPECT_EQ(target.At(0, 0), 0u);
        EXPECT_EQ(target.At(5, 5), 0u);
        // Clipped on the left and at the top: what remains is the same part of the image.
        STarget clipped(3, 3, 0);
        StretchBlitSFTW(clipped.pixels.data(), 3, 3, clipped.Pitch(), image.data(), 2, 2, -1.0f, -1.0f, 3.0f, 3.0f, 0,
                        0, 2 << 16, 2 << 16, 0, kSoftwareNoModulation);
        EXPECT_EQ(clipped.At(0, 0), 0xFF000001u);
        EXPECT_EQ(clipped.At(1, 0), 0xFF000002u);
        EXPECT_EQ(clipped.At(1, 1), 0xFF000004u);
        // Nothing when the rectangle is less than one 16.16 step wide.
        STarget thin(3, 3, 0);
        StretchBlitSFTW(thin.pixels.data(), 3, 3, thin.Pitch(), image.data(), 2, 2, 1.0f, 0.0f, 1.0f, 3.0f, 0, 0,
                        2 << 16, 2 << 16, 0, kSoftwareNoModulation);
        for (uint32_t pixel : thin.pixels)
            EXPECT_EQ(pixel, 0u);
    }
}

TEST(SoftwareRectangles, FarAwayCoordinatesDrawNothingAndDoNotOverflow)
{
    STarget target(8, 8, 7);
    const std::vector<uint32_t> image(4, 0xFFFFFFFFu);
    FillRectSFTW(target.pixels.data(), 8, 8, target.Pitch(), -3e9f, -3e9f, -2e9f, 3e9f, 0, 1);
    BlitSFTW(target.pixels.data(), 8, 8, target.Pitch(), image.data(), 2, 2, 1e30f, 0, 2e30f, 4, 0, 0, 0,
             kSoftwareNoModulation);
    // Thousands of texels per pixel: every texel it would sample lies far beyond the image.
    StretchBlitSFTW(target.pixels.data(), 8, 8, target.Pitch(), image.data(), 2, 2, 0, 0, 8, 8, 0, 0, INT32_MAX,
                    INT32_MAX, 0, kSoftwareNoModulation);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(target.At(x, y), 7u) << x << "," << y;
}
