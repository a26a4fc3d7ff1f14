/*
 * Decodes PVRTC blocks into pixels and moves PVRTC data in and out of PVR files. ReadPVR checks
 * the header, loads all the block data and either hands it over still compressed or sends it
 * through DecompressPVRTC. WritePVR prepares the pixels and leaves the block encoding to
 * CompressPVRTC. The decoder visits pixels in row order, keeps the four blocks around the current
 * one unpacked, blends their colours A and B separately and mixes the two by the pixel's
 * modulation weight. The size and block index rules here also serve the compressor, so a change to
 * either affects both directions.
 */
#include "engine/image/PVRImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/image/PVRTCCompressor.h"

namespace Engine::Graphics {

namespace {

constexpr int32_t kPvrFileHeaderSize = 52;
constexpr uint32_t kTwiddled = 0x200;
constexpr uint32_t kTypeTwoBit = 0x0C;
constexpr uint32_t kTypeFourBit = 0x0D;
constexpr uint32_t kTypeTwoBitAlt = 0x18;
constexpr uint32_t kTypeFourBitAlt = 0x19;
constexpr uint32_t kTag = 0x21525650u; // "PVR!"

// Byte offsets into the file header. The gap between 28 and 43 holds the colour masks, which the
// writer leaves zero.
enum EPvrHeaderField
{
    PVR_FIELD_HEADER_SIZE = 0,
    PVR_FIELD_HEIGHT = 4,
    PVR_FIELD_WIDTH = 8,
    PVR_FIELD_MIPMAP_COUNT = 12,
    PVR_FIELD_FLAGS = 16,
    PVR_FIELD_DATA_SIZE = 20,
    PVR_FIELD_BITS_PER_PIXEL = 24,
    PVR_FIELD_TAG = 44,
    PVR_FIELD_SURFACE_COUNT = 48,
};

// Assembled byte by byte, so the result depends on neither the host's byte order nor the alignment
// of the address.
uint32_t PvrLoad32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PvrStore32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

bool IsPowerOfTwo(int64_t value) { return value > 0 && (value & (value - 1)) == 0; }

// --- Decoder ----------------------------------------------------------------------------------

// A colour of a block: 5-bit red, green, blue and 4-bit alpha.
struct SColour
{
    int32_t r, g, b, a;
};

// Colours A and B of a block and its modulation mode bit.
struct SBlockColours
{
    SColour a, b;
    bool modeBit;
};

// The top bits are repeated below the shifted value so that the full range is reached: 15 becomes
// 30 | 1 = 31 and 0 stays 0.
int32_t Widen4To5(int32_t v) { return v << 1 | v >> 3; }
int32_t Widen3To5(int32_t v) { return v << 2 | v >> 1; }

// Bit 15 of each half chooses that colour's layout independently: set means opaque, clear means
// three alpha bits and narrower colours. Colour A has one blue bit fewer than B because its bit 0
// is the mode bit. Three-bit alpha is doubled, so it reaches at most 14 and never the opaque 15.
SBlockColours UnpackColours(uint32_t colourWord)
{
    SBlockColours colours;
    const uint32_t a = colourWord & 0xFFFF, b = colourWord >> 16;
    if (b & 0x8000)
        colours.b = {int32_t(b >> 10 & 31), int32_t(b >> 5 & 31), int32_t(b & 31), 15};
    else
        colours.b = {Widen4To5(int32_t(b >> 8 & 15)), Widen4To5(int32_t(b >> 4 & 15)), Widen4To5(int32_t(b & 15)),
                     int32_t(b >> 12 & 7) << 1};
    if (a & 0x8000)
        colours.a = {int32_t(a >> 10 & 31), int32_t(a >> 5 & 31), Widen4To5(int32_t(a >> 1 & 15)), 15};
    else
        colours.a = {Widen4To5(int32_t(a >> 8 & 15)), Widen4To5(int32_t(a >> 4 & 15)), Widen3To5(int32_t(a >> 1 & 7)),
                     int32_t(a >> 12 & 7) << 1};
    colours.modeBit = (a & 1) != 0;
    return colours;
}

// How a pixel of the 16 x 8 modulation table gets its weight.
enum EModulationMode : uint8_t
{
    MOD_DIRECT = 0,       // its own value
    MOD_FOUR = 1,         // 2-bit, not stored: the average of four neighbours
    MOD_HORIZONTAL = 2,   // 2-bit, not stored: left and right
    MOD_VERTICAL = 3,     // 2-bit, not stored: above and below
    MOD_PUNCH = 4,        // 4-bit with the mode bit: 0, 4, 4, 8, value 2 transparent
};

// Decodes one image from borrowed block and pixel buffers. The unpacked state belongs to one group
// of four blocks at a time, and row order lets neighbouring pixels reuse it.
class CPVRTCDecoder
{
public:
    CPVRTCDecoder(const uint8_t* blocks, bool twoBit, int32_t width, int32_t height, uint8_t* pixels)
        : m_blocks(blocks), m_twoBit(twoBit), m_width(width), m_height(height), m_pixels(pixels),
          m_blockWidth(twoBit ? 8 : 4), m_xBlocks(std::max(width / m_blockWidth, 2)),
          m_yBlocks(std::max(height / 4, 2))
    {
    }

    void Run()
    {
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                DecodePixel(x, y);
    }

private:
    void DecodePixel(int32_t x, int32_t y)
    {
        const int32_t half = m_blockWidth / 2;
        // The first of the four blocks is the one whose centre lies at or before the pixel,
        // wrapping at the image edge. With 4-pixel blocks and width 8, x = 0 gives (-2 & 7) / 4 =
        // block 1, and u = 2 puts the pixel halfway towards block 0. The mask works only for
        // powers of two.
        const int32_t bx = ((x - half) & (m_width - 1)) / m_blockWidth;
        const int32_t by = ((y - 2) & (m_height - 1)) / 4;
        if (bx != m_lastX || by != m_lastY)
            UnpackSurroundingBlocks(bx, by);
        const int32_t u = (x + half) % m_blockWidth, v = (y + 2) % 4;
        int32_t colourA[4], colourB[4];
        Interpolate(&SBlockColours::a, u, v, colourA);
        Interpolate(&SBlockColours::b, u, v, colourB);
        bool transparent = false;
        // Adding half a block turns the distance from the first centre into a table position:
        // columns 2..5 or 4..11, rows 2..5. The direct neighbours that GetWeight reads therefore
        // stay inside the table.
        const int32_t weight = GetWeight(u + half, v + 2, transparent);
        uint8_t* out = m_pixels + (size_t(y) * size_t(m_width) + size_t(x)) * 4;
        // Weights are eighths from A to B: A = 0, B = 255 and weight 3 give 765 >> 3 = 95.
        for (int c = 0; c < 4; ++c)
            out[c] = uint8_t((colourA[c] * 8 + (colourB[c] - colourA[c]) * weight) >> 3);
        if (transparent)
            out[3] = 0;
    }

    // Unpacks P, Q, R, S (the blocks whose centres surround the pixel) into the colours and
    // the modulation table.
    void UnpackSurroundingBlocks(int32_t bx, int32_t by)
    {
        m_lastX = bx;
        m_lastY = by;
        for (int32_t j = 0; j < 2; ++j)
            for (int32_t i = 0; i < 2; ++i)
            {
                // The modulo makes the last block's neighbour the first one, as the texture wraps.
                // The counts are at least 2, matching the smallest stored layout.
                const uint32_t index =
                    GetPVRTCBlockIndex(uint32_t((bx + i) % m_xBlocks), uint32_t((by + j) % m_yBlocks),
                                       uint32_t(m_xBlocks), uint32_t(m_yBlocks));
                const uint8_t* block = m_blocks + size_t(index) * 8;
                m_colours[j][i] = UnpackColours(PvrLoad32(block + 4));
                UnpackModulation(PvrLoad32(block), m_colours[j][i].modeBit, i * m_blockWidth, j * 4);
            }
    }

    void UnpackModulation(uint32_t bits, bool modeBit, int32_t left, int32_t top)
    {
        if (!m_twoBit)
        {
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x, bits >>= 2)
                    Set(left + x, top + y, uint8_t(bits & 3), modeBit ? MOD_PUNCH : MOD_DIRECT);
            return;
        }
        if (!modeBit)
        {
            // A single bit selects A or B outright; storing 3 rather than 1 makes Standard return
            // the full weight 8.
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 8; ++x, bits >>= 1)
                    Set(left + x, top + y, (bits & 1) ? 3 : 0, MOD_DIRECT);
            return;
        }
        EModulationMode mode = MOD_FOUR;
        if (bits & 1)
        {
            // With bit 0 set, bit 20 chooses the direction. It is the low bit of the stored value
            // at column 4, row 2, so that value gets its high bit copied down and can only be 0 or
            // 3.
            mode = (bits & (1u << 20)) ? MOD_VERTICAL : MOD_HORIZONTAL;
            bits = (bits & ~(1u << 20)) | ((bits >> 21 & 1) << 20);
        }
        // The first stored value gave its low bit to the mode and is restored the same way. This
        // must follow the test of bit 0 above.
        bits = (bits & ~1u) | (bits >> 1 & 1);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                // Only pixels with an even x + y are stored, 16 values of 2 bits. Block sides are
                // even, so the pattern continues across blocks and each direct neighbour of an
                // unstored pixel holds a stored value, even in a one-bit block.
                if (((x ^ y) & 1) == 0)
                {
                    Set(left + x, top + y, uint8_t(bits & 3), MOD_DIRECT);
                    bits >>= 2;
                }
                else
                    Set(left + x, top + y, 0, mode);
            }
    }

    void Set(int32_t x, int32_t y, uint8_t value, EModulationMode mode)
    {
        m_values[y][x] = value;
        m_modes[y][x] = mode;
    }

    int32_t Standard(int32_t x, int32_t y) const
    {
        static constexpr int32_t kWeights[4] = {0, 3, 5, 8};
        return kWeights[m_values[y][x]];
    }

    // Returns the weight in eighths, rounding averages to nearest: neighbours 0, 3, 5 and 8 give
    // (16 + 2) / 4 = 4. Sets transparent only for punch-through value 2, which still blends the
    // colours half and half.
    int32_t GetWeight(int32_t x, int32_t y, bool& transparent) const
    {
        switch (m_modes[y][x])
        {
        case MOD_FOUR:
            return (Standard(x - 1, y) + Standard(x + 1, y) + Standard(x, y - 1) + Standard(x, y + 1) + 2) / 4;
        case MOD_HORIZONTAL: return (Standard(x - 1, y) + Standard(x + 1, y) + 1) / 2;
        case MOD_VERTICAL: return (Standard(x, y - 1) + Standard(x, y + 1) + 1) / 2;
        case MOD_PUNCH:
        {
            static constexpr int32_t kPunch[4] = {0, 4, 4, 8};
            transparent = m_values[y][x] == 2;
            return kPunch[m_values[y][x]];
        }
        default: return Standard(x, y);
        }
    }

    // Bilinear blend between the four block centres, with u out of the block width and v out of 4.
    // The weights add up to 16 for 4-bit data and 32 for 2-bit data, which the shifts below take
    // into account.
    void Interpolate(SColour SBlockColours::*which, int32_t u, int32_t v, int32_t out[4]) const
    {
        const SColour& p = m_colours[0][0].*which;
        const SColour& q = m_colours[0][1].*which;
        const SColour& r = m_colours[1][0].*which;
        const SColour& s = m_colours[1][1].*which;
        const int32_t w = m_blockWidth;
        const int32_t in[4][4] = {
            {p.r, q.r, r.r, s.r}, {p.g, q.g, r.g, s.g}, {p.b, q.b, r.b, s.b}, {p.a, q.a, r.a, s.a}};
        for (int c = 0; c < 4; ++c)
        {
            const int32_t top = in[c][0] * (w - u) + in[c][1] * u;
            const int32_t bottom = in[c][2] * (w - u) + in[c][3] * u;
            int32_t value = top * (4 - v) + bottom * v;
            if (c < 3)
            {
                // Scales to 8 bits: a full 31 gives 31 * 16 >> 1 = 248, or 31 * 32 >> 2 = 248, and
                // adding 248 >> 5 = 7 reaches 255.
                value >>= m_twoBit ? 2 : 1;
                out[c] = value + (value >> 5);
            }
            else
            {
                // Alpha has 4 bits, so its shift is one less: 15 * 16 = 240, plus 240 >> 4 = 15,
                // makes 255.
                value >>= m_twoBit ? 1 : 0;
                out[c] = value + (value >> 4);
            }
        }
    }

    const uint8_t* m_blocks;
    bool m_twoBit;
    int32_t m_width;
    int32_t m_height;
    uint8_t* m_pixels;
    // Must stay declared before the block counts, whose initialisers divide by it; members are
    // initialised in declaration order.
    int32_t m_blockWidth;
    int32_t m_xBlocks;
    int32_t m_yBlocks;
    // No block has index -1, so the first pixel always unpacks its blocks.
    int32_t m_lastX = -1;
    int32_t m_lastY = -1;
    SBlockColours m_colours[2][2] = {};
    uint8_t m_values[8][16] = {};
    uint8_t m_modes[8][16] = {};
};

// --- Files ------------------------------------------------------------------------------------

struct SPvrHeader
{
    int32_t width = 0;
    int32_t height = 0;
    bool twoBit = false;
    bool fourBitType = false;
    uint32_t dataSize = 0;
};

bool ReadHeader(IImageStream& stream, SPvrHeader& header)
{
    uint8_t bytes[kPvrFileHeaderSize];
    if (stream.Read(bytes, kPvrFileHeaderSize) != kPvrFileHeaderSize)
        return false;
    const uint32_t type = PvrLoad32(bytes + PVR_FIELD_FLAGS) & 0xFF;
    if (type != kTypeTwoBit && type != kTypeFourBit && type != kTypeTwoBitAlt && type != kTypeFourBitAlt)
        return false;
    const uint32_t width = PvrLoad32(bytes + PVR_FIELD_WIDTH), height = PvrLoad32(bytes + PVR_FIELD_HEIGHT);
    // The decoder wraps coordinates and twiddles block indices: both need powers of two.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || !IsImageSizeAllowed(width, height))
        return false;
    header.width = int32_t(width);
    header.height = int32_t(height);
    header.twoBit = type == kTypeTwoBit || type == kTypeTwoBitAlt;
    header.dataSize = PvrLoad32(bytes + PVR_FIELD_DATA_SIZE);
    // The top level must be all there, whatever else the file claims to hold.
    return header.dataSize >= GetPVRTCDataSize(width, height, false, header.twoBit) &&
           int64_t(header.dataSize) <= stream.GetRemaining();
}

} // namespace

// The minimum sides amount to 2 x 2 blocks, so no level takes less than 32 bytes. The size is
// added before the end test, so the 1 x 1 level counts too: 8 x 8 at 4 bits with mipmaps is four
// levels of 32 bytes, 128 in total.
int64_t GetPVRTCDataSize(int64_t width, int64_t height, bool withMipmaps, bool twoBit)
{
    int64_t total = 0;
    for (;;)
    {
        total += twoBit ? std::max<int64_t>(width, 16) * std::max<int64_t>(height, 8) / 4
                        : std::max<int64_t>(width, 8) * std::max<int64_t>(height, 8) / 2;
        if (!withMipmaps || (width <= 1 && height <= 1))
            return total;
        width = std::max<int64_t>(width / 2, 1);
        height = std::max<int64_t>(height / 2, 1);
    }
}

// Example with 8 x 2 blocks: for block (5, 1) one bit of each coordinate is interleaved, giving 3;
// the rest of the larger coordinate, 5 >> 1 = 2, goes above them as 8, so the index is 11. With
// equal counts nothing remains to add.
uint32_t GetPVRTCBlockIndex(uint32_t blockX, uint32_t blockY, uint32_t xBlocks, uint32_t yBlocks)
{
    const uint32_t smaller = std::min(xBlocks, yBlocks);
    uint32_t larger = yBlocks < xBlocks ? blockX : blockY;
    uint32_t index = 0, shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift)
    {
        if (blockY & bit)
            index |= 1u << (2 * shift);
        if (blockX & bit)
            index |= 1u << (2 * shift + 1);
    }
    larger >>= shift;
    return index | larger << (2 * shift);
}

void DecompressPVRTC(const uint8_t* blocks, bool twoBit, int32_t width, int32_t height, uint8_t* pixels)
{
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return;
    CPVRTCDecoder(blocks, twoBit, width, height, pixels).Run();
}

bool ReadPVR(CImageData& image, IImageStream& stream, bool decode)
{
    SPvrHeader header;
    if (!ReadHeader(stream, header))
        return false;
    // ReadHeader has already compared this size with what the stream still holds, so the header
    // alone cannot demand a larger buffer.
    PixelBufferPtr data(AllocatePixelBuffer(header.dataSize));
    if (!data || stream.Read(data.get(), int32_t(header.dataSize)) != int32_t(header.dataSize))
        return false;
    if (decode)
    {
        PixelBufferPtr pixels(AllocatePixelBuffer(size_t(header.width) * size_t(header.height) * 4));
        if (!pixels)
            return false;
        // Only the top level is decoded, from the start of the data; any bytes after it are
        // dropped with the buffer.
        DecompressPVRTC(data.get(), header.twoBit, header.width, header.height, pixels.get());
        image.Assign(pixels.release(), header.width, header.height, DefaultPixelFormat);
        return true;
    }
    CPixelFormat format;
    format.bitsPerPixel = header.twoBit ? 2 : 4;
    format.kind = PIXEL_KIND_PVRTC;
    format.pvrtc4Bit = header.twoBit ? 0 : 1;
    // Assign comes after every step that can fail, which keeps the description untouched on
    // failure. Here the whole buffer changes hands, including any data after the top level.
    image.Assign(data.release(), header.width, header.height, format);
    return true;
}

bool WritePVR(const CImageData& image, IImageStream& stream, bool fourBit)
{
    if (!image.HoldsDefaultPixels() || image.width != image.height)
        return false;
    const bool twoBit = !fourBit;
    const int64_t size = GetPVRTCDataSize(image.width, image.height, false, twoBit);
    std::vector<uint8_t> data(static_cast<size_t>(size));
    const size_t count = size_t(image.width) * size_t(image.height);
    // The compressor takes B, G, R, A bytes; the description stays as it is.
    std::vector<uint8_t> source(image.pixels, image.pixels + count * 4);
    // One pixel below 255 is enough to make the compressor encode alpha; otherwise it treats every
    // pixel as opaque. At 4 bits this also enables its punch-through handling.
    bool alpha = false;
    for (size_t i = 0; i < count; ++i)
    {
        std::swap(source[i * 4], source[i * 4 + 2]);
        alpha = alpha || source[i * 4 + 3] < 255;
    }
    // Compression runs before the first write, so a refused image leaves the stream alone. Sides
    // smaller than one block are refused as well: below 4 pixels at 4 bits, below 8 at 2 bits.
    if (CompressPVRTC(source.data(), data.data(), image.width, image.height, 0, alpha, 0, twoBit) != 1)
        return false;

    uint8_t header[kPvrFileHeaderSize] = {};
    PvrStore32(header + PVR_FIELD_HEADER_SIZE, kPvrFileHeaderSize);
    PvrStore32(header + PVR_FIELD_HEIGHT, uint32_t(image.height));
    PvrStore32(header + PVR_FIELD_WIDTH, uint32_t(image.width));
    PvrStore32(header + PVR_FIELD_MIPMAP_COUNT, 0);
    PvrStore32(header + PVR_FIELD_FLAGS, kTwiddled | (twoBit ? kTypeTwoBit : kTypeFourBit));
    PvrStore32(header + PVR_FIELD_DATA_SIZE, uint32_t(size));
    PvrStore32(header + PVR_FIELD_BITS_PER_PIXEL, twoBit ? 2 : 4);
    PvrStore32(header + PVR_FIELD_TAG, kTag);
    PvrStore32(header + PVR_FIELD_SURFACE_COUNT, 1);
    return stream.Write(header, kPvrFileHeaderSize) == kPvrFileHeaderSize &&
           stream.Write(data.data(), int32_t(size)) == int32_t(size);
}

} // namespace Engine::Graphics
