// DXT block decoding of the Direct3D 8 layer (textures read back, and block textures that
// the OpenGL backend cannot upload as they are), against blocks whose decoded pixels were
// worked out by hand: 5-6-5 endpoints widened by bit replication, the four-colour and
// three-colour DXT1 modes, explicit 4-bit alpha (DXT2/3) and interpolated alpha (DXT4/5) in
// both of its modes, the interpolation truncating as the layer does.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d8/Formats.h"

using namespace Platform;
using Platform::D3D8Impl::DecodeBlock;

namespace {

std::vector<D3DCOLOR> Decode(D3DFORMAT format, const std::vector<uint8_t>& block)
{
    D3DCOLOR out[16];
    DecodeBlock(format, block.data(), out);
    return std::vector<D3DCOLOR>(out, out + 16);
}

// Endpoints (r 16, g 40, b 8) = 0x8508 and (r 2, g 3, b 31) = 0x107F; widened by bit
// replication they are (132, 162, 66) and (16, 12, 255).
constexpr uint8_t kHigh[2] = {0x08, 0x85};
constexpr uint8_t kLow[2] = {0x7F, 0x10};

// Index rows 0 1 2 3 / 3 2 1 0, twice.
constexpr uint8_t kIndexRows[4] = {0xE4, 0x1B, 0xE4, 0x1B};

std::vector<D3DCOLOR> Rows(D3DCOLOR c0, D3DCOLOR c1, D3DCOLOR c2, D3DCOLOR c3)
{
    std::vector<D3DCOLOR> pixels;
    for (int row = 0; row < 4; ++row) {
        const D3DCOLOR forward[4] = {c0, c1, c2, c3};
        const D3DCOLOR backward[4] = {c3, c2, c1, c0};
        for (D3DCOLOR c : row % 2 == 0 ? forward : backward)
            pixels.push_back(c);
    }
    return pixels;
}

} // namespace

TEST(DxtBlocks, Dxt1FourColourBlock)
{
    // c0 > c1: c2 = (2 c0 + c1) / 3 = (93, 112, 129), c3 = (c0 + 2 c1) / 3 = (54, 62, 192).
    const std::vector<uint8_t> block = {kHigh[0], kHigh[1], kLow[0], kLow[1],
                                        kIndexRows[0], kIndexRows[1], kIndexRows[2], kIndexRows[3]};
    EXPECT_EQ(Decode(D3DFMT_DXT1, block), Rows(0xFF84A242u, 0xFF100CFFu, 0xFF5D7081u, 0xFF363EC0u));
}

TEST(DxtBlocks, Dxt1ThreeColourBlockWithTransparentBlack)
{
    // c0 <= c1: c2 = (c0 + c1) / 2 = (74, 87, 160), c3 transparent black.
    const std::vector<uint8_t> block = {kLow[0], kLow[1], kHigh[0], kHigh[1],
                                        kIndexRows[0], kIndexRows[1], kIndexRows[2], kIndexRows[3]};
    EXPECT_EQ(Decode(D3DFMT_DXT1, block), Rows(0xFF100CFFu, 0xFF84A242u, 0xFF4A57A0u, 0x00000000u));
}

TEST(DxtBlocks, Dxt2And3ExplicitAlphaWithFourColoursWhateverTheEndpointOrder)
{
    // Alpha nibbles 0..15 in pixel order, each times 17. The colour part has c0 < c1, which
    // in DXT1 would mean three colours; here index 3 is still (c0 + 2 c1) / 3.
    const std::vector<uint8_t> block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                        0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<D3DCOLOR> expected;
    for (uint32_t i = 0; i < 16; ++i)
        expected.push_back((i * 17u) << 24 | 0xAA0055u);
    EXPECT_EQ(Decode(D3DFMT_DXT3, block), expected);
    // The layer hands premultiplied data on as it is, as the hardware does.
    EXPECT_EQ(Decode(D3DFMT_DXT2, block), expected);
}

TEST(DxtBlocks, Dxt4And5InterpolatedAlphaInBothModes)
{
    // Pixel i takes alpha index i mod 8 (three bits each: 0x88 0xC6 0xFA per eight pixels);
    // the colour part is white with index 0 everywhere.
    const uint8_t indices[6] = {0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    const uint8_t white[8] = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const struct
    {
        uint8_t a0, a1;
        uint32_t levels[8];
    } cases[] = {
        // a0 > a1: six interpolated levels ((7 - k) a0 + k a1) / 7.
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
        // a0 <= a1: four interpolated levels ((5 - k) a0 + k a1) / 5, then 0 and 255.
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},
        {40, 40, {40, 40, 40, 40, 40, 40, 0, 255}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block = {c.a0, c.a1};
        block.insert(block.end(), indices, indices + 6);
        block.insert(block.end(), white, white + 8);
        std::vector<D3DCOLOR> expected;
        for (int i = 0; i < 16; ++i)
            expected.push_back(c.levels[i % 8] << 24 | 0xFFFFFFu);
        EXPECT_EQ(Decode(D3DFMT_DXT5, block), expected) << int(c.a0) << " " << int(c.a1);
        EXPECT_EQ(Decode(D3DFMT_DXT4, block), expected) << int(c.a0) << " " << int(c.a1);
    }
}
