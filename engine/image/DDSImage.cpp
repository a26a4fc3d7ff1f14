/*
 * Reads and writes DDS files and converts between DXT blocks and 32-bit pixels. ReadDDS checks the
 * header first, then either keeps the compressed blocks or turns the top level into default-format
 * pixels, through DecodeDXT or a mask-driven path for uncompressed data. Both paths compute the
 * data size from the header and hand a buffer to the description only once it is complete.
 * WriteDDS goes the other way: header first, then each block cut out by ExtractDXTBlock and
 * compressed with squish, in the order DecodeDXT walks them.
 */
#include "engine/image/DDSImage.h"

#include <squish.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Engine::Graphics {

namespace {

constexpr int32_t kHeaderSize = 128;
constexpr uint32_t kMagic = 0x20534444u; // "DDS "
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagLinearSize = 0x80000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kWrittenFlags = 0xA1007; // caps, height, width, pixel format, mipmap count, linear size
constexpr uint32_t kCapsTexture = 0x1000;

enum EHeaderField
{
    FIELD_MAGIC = 0,
    FIELD_SIZE = 4,
    FIELD_FLAGS = 8,
    FIELD_HEIGHT = 12,
    FIELD_WIDTH = 16,
    FIELD_PITCH_OR_LINEAR_SIZE = 20,
    FIELD_MIPMAP_COUNT = 28,
    FIELD_PIXEL_FORMAT_SIZE = 76,
    FIELD_PIXEL_FLAGS = 80,
    FIELD_FOURCC = 84,
    FIELD_BITS_PER_PIXEL = 88,
    FIELD_RED_MASK = 92,
    FIELD_GREEN_MASK = 96,
    FIELD_BLUE_MASK = 100,
    FIELD_ALPHA_MASK = 104,
    FIELD_CAPS = 108,
};

uint32_t Load32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// The variant picks the last character, which lands in the top byte because the code is stored low
// byte first: variant 4 gives 0x35545844, "DXT5".
uint32_t FourCC(int32_t variant) { return 0x00545844u | uint32_t('1' + variant) << 24; } // "DXT1".."DXT5"

int32_t BlockBytes(int32_t variant) { return variant == 0 ? 8 : 16; }

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// The header fields a reader needs, checked for what both modes require.
struct SDdsHeader
{
    uint32_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t pitchOrLinearSize = 0;
    uint32_t pixelFlags = 0;
    int32_t variant = -1; // -1 for uncompressed data or an unknown FourCC
    bool fourCC = false;
    uint32_t bitsPerPixel = 0;
    uint32_t masks[4] = {};
};

bool ReadHeader(IImageStream& stream, SDdsHeader& header)
{
    uint8_t bytes[kHeaderSize];
    if (stream.Read(bytes, kHeaderSize) != kHeaderSize || Load32(bytes + FIELD_MAGIC) != kMagic ||
        Load32(bytes + FIELD_SIZE) != 124 || Load32(bytes + FIELD_PIXEL_FORMAT_SIZE) != 32)
        return false;
    // Both sides are widened to 64 bits for the limit check, so a value with its top bit set
    // counts as huge and not as negative. Past this check a side is below 2^30, which makes the
    // casts to int32_t lossless.
    const uint32_t width = Load32(bytes + FIELD_WIDTH), height = Load32(bytes + FIELD_HEIGHT);
    if (width == 0 || height == 0 || !IsImageSizeAllowed(width, height))
        return false;
    header.flags = Load32(bytes + FIELD_FLAGS);
    header.width = int32_t(width);
    header.height = int32_t(height);
    header.pitchOrLinearSize = Load32(bytes + FIELD_PITCH_OR_LINEAR_SIZE);
    header.pixelFlags = Load32(bytes + FIELD_PIXEL_FLAGS);
    header.fourCC = (header.pixelFlags & kPixelFourCC) != 0;
    for (int32_t variant = 0; variant < 5 && header.fourCC; ++variant)
    {
        if (Load32(bytes + FIELD_FOURCC) == FourCC(variant))
            header.variant = variant;
    }
    header.bitsPerPixel = Load32(bytes + FIELD_BITS_PER_PIXEL);
    for (int i = 0; i < 4; ++i)
        header.masks[i] = Load32(bytes + FIELD_RED_MASK + 4 * i);
    return true;
}

// Reads `size` bytes of data after checking that the stream holds them.
PixelBufferPtr ReadData(IImageStream& stream, int64_t size)
{
    // Comparing with the remaining bytes before allocating keeps a small file with a large claimed
    // size from costing memory. Null stands for a bad size, short memory and a short read alike.
    if (size <= 0 || size > stream.GetRemaining())
        return nullptr;
    PixelBufferPtr data(AllocatePixelBuffer(size_t(size)));
    if (data && stream.Read(data.get(), int32_t(size)) != int32_t(size))
        data.reset();
    return data;
}

bool ReadKeptBlocks(CImageData& image, IImageStream& stream, const SDdsHeader& header)
{
    if (header.variant < 0)
        return false;
    // Whole blocks, also when a side is not a multiple of 4: the decoder reads them whole.
    PixelBufferPtr blocks = ReadData(stream, GetDXTDataSize(header.width, header.height, header.variant));
    if (!blocks)
        return false;
    CPixelFormat format;
    format.bitsPerPixel = header.variant == 0 ? 4 : 8;
    format.kind = PIXEL_KIND_DXT;
    format.dxtVariant = header.variant;
    image.Assign(blocks.release(), header.width, header.height, format);
    return true;
}

// One channel of uncompressed data as a byte.
struct SChannelShift
{
    uint32_t mask = 0;
    int32_t shift = 0;
    int32_t leftShift = 0;

    uint32_t Extract(uint32_t value) const
    {
        // A zero mask comes with a shift of 32, which is undefined for a 32-bit value, so it has
        // to return before the shift.
        if (mask == 0)
            return 0;
        return uint8_t(((value & mask) >> shift) << leftShift);
    }
};

// Turns tightly packed pixels of 1 to 4 bytes into R, G, B, A words. The shifts are worked out
// once per channel before the loop. Without the alpha flag each pixel becomes opaque, whatever the
// alpha mask says.
void DecodeUncompressed(CImageData& image, const uint8_t* data, const SDdsHeader& header)
{
    const int32_t bytes = int32_t(header.bitsPerPixel / 8);
    SChannelShift channels[4];
    for (int c = 0; c < 4; ++c)
    {
        channels[c].mask = header.masks[c];
        GetMaskShift(header.masks[c], channels[c].shift, channels[c].leftShift);
    }
    const bool alpha = (header.pixelFlags & kPixelAlpha) != 0;
    const int32_t alphaBits = 8 - channels[3].leftShift;
    uint32_t* out = reinterpret_cast<uint32_t*>(image.pixels);
    const size_t count = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < count; ++i, data += bytes)
    {
        uint32_t v = 0;
        for (int32_t b = 0; b < bytes; ++b)
            v |= uint32_t(data[b]) << (8 * b);
        uint32_t a = 255;
        if (alpha)
        {
            a = channels[3].Extract(v);
            // Short alpha channels are widened. One bit extracts as 0 or 128 and becomes 0 or 255;
            // a 4-bit 15 extracts as 240, and the copied high nibble makes it 255. From 5 bits up
            // the value is used as extracted.
            if (alphaBits == 1)
                a = a ? 255 : 0;
            else if (alphaBits >= 2 && alphaBits <= 4)
                a |= a >> 4;
        }
        out[i] = Pack(channels[0].Extract(v), channels[1].Extract(v), channels[2].Extract(v), a);
    }
}

bool ReadDecoded(CImageData& image, IImageStream& stream, const SDdsHeader& header)
{
    // Computed in 64 bits: near the pixel limit, 4 bytes a pixel come close to 2^32. For DXT a row
    // means one row of blocks, hence the height of 4.
    int64_t dataSize, rowSize;
    if (header.fourCC)
    {
        if (header.variant < 0)
            return false;
        dataSize = GetDXTDataSize(header.width, header.height, header.variant);
        rowSize = GetDXTDataSize(header.width, 4, header.variant);
    }
    else
    {
        const uint32_t bits = header.bitsPerPixel;
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        rowSize = int64_t(header.width) * (bits / 8);
        dataSize = rowSize * header.height;
    }
    // The stored value only has to cover the data: what is read is always the computed size
    // of the top level's first slice.
    if ((header.flags & kFlagLinearSize) && header.pitchOrLinearSize < dataSize)
        return false;
    // A pitch is looked at only when the linear-size flag is absent. With neither flag the stored
    // value is ignored.
    if (!(header.flags & kFlagLinearSize) && (header.flags & kFlagPitch) && header.pitchOrLinearSize < rowSize)
        return false;
    PixelBufferPtr data = ReadData(stream, dataSize);
    if (!data)
        return false;
    PixelBufferPtr pixels(AllocatePixelBuffer(size_t(header.width) * size_t(header.height) * 4));
    if (!pixels)
        return false;
    // This description only lends the buffer to the decoder, so it is marked borrowed while the
    // smart pointer stays the owner. The caller's image isn't touched until Assign takes over the
    // finished buffer.
    CImageData decoded;
    decoded.Init();
    decoded.width = header.width;
    decoded.height = header.height;
    decoded.pixels = pixels.get();
    decoded.borrowed = 1;
    if (header.fourCC)
        DecodeDXT(decoded, data.get(), header.variant);
    else
        DecodeUncompressed(decoded, data.get(), header);
    image.Assign(pixels.release(), header.width, header.height, DefaultPixelFormat);
    return true;
}

// --- DXT blocks ---------------------------------------------------------------------------

// A 5-6-5 colour without bit replication: 31 becomes 248.
void Expand565(uint32_t c, uint32_t rgb[3])
{
    rgb[0] = (c >> 11) << 3;
    rgb[1] = ((c >> 5) & 63) << 2;
    rgb[2] = (c & 31) << 3;
}

// For DXT1 the order of the two stored colours, compared as 16-bit numbers, selects the mode: c0
// above c1 gives mixes at one and two thirds, otherwise entry 2 is the plain average and entry 3
// gets alpha 0. With 248 and 0 in a channel the thirds are 165 and 83. The other variants use
// thirds whatever the order.
void DecodeColours(const uint8_t* part, bool dxt1, uint32_t out[16])
{
    const uint32_t c0 = uint32_t(part[0]) | uint32_t(part[1]) << 8;
    const uint32_t c1 = uint32_t(part[2]) | uint32_t(part[3]) << 8;
    uint32_t e0[3], e1[3];
    Expand565(c0, e0);
    Expand565(c1, e1);
    uint32_t colours[4][4]; // R, G, B, A
    for (int k = 0; k < 3; ++k)
    {
        colours[0][k] = e0[k];
        colours[1][k] = e1[k];
        colours[3][k] = (e0[k] + 2 * e1[k] + 1) / 3;
        colours[2][k] = (!dxt1 || c0 > c1) ? (2 * e0[k] + e1[k] + 1) / 3 : (e0[k] + e1[k]) / 2;
    }
    colours[0][3] = colours[1][3] = colours[2][3] = 255;
    colours[3][3] = (!dxt1 || c0 > c1) ? 255 : 0;
    const uint32_t indices = Load32(part + 4);
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t* c = colours[(indices >> (2 * i)) & 3];
        out[i] = Pack(c[0], c[1], c[2], c[3]);
    }
}

// Four bits per pixel, the even pixel in the low nibble. Multiplying by 17 spreads the value over
// the full byte: 15 gives 255 and 8 gives 136.
void DecodeExplicitAlpha(const uint8_t* part, uint32_t alpha[16])
{
    for (int i = 0; i < 16; ++i)
        alpha[i] = ((part[i / 2] >> ((i & 1) * 4)) & 0xF) * 17;
}

// The order of the two stored alphas selects the mode. With a0 above a1 six steps lie between
// them: 255 and 0 give 219 for k = 1 and 36 for k = 6. Otherwise there are four steps, so 0 and
// 255 give 51 for k = 1, and the last two levels are fixed.
void DecodeInterpolatedAlpha(const uint8_t* part, uint32_t alpha[16])
{
    const uint32_t a0 = part[0], a1 = part[1];
    uint32_t levels[8] = {a0, a1};
    if (a0 > a1)
    {
        for (uint32_t k = 1; k <= 6; ++k)
            levels[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7;
    }
    else
    {
        for (uint32_t k = 1; k <= 4; ++k)
            levels[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
        levels[6] = 0;
        levels[7] = 255;
    }
    // Sixteen 3-bit indices fill 48 bits, and index 10 spans bits 30 to 32, so they are gathered
    // in one 64-bit word.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(part[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        alpha[i] = levels[(bits >> (3 * i)) & 7];
}

// DXT2 and DXT4 hold colours premultiplied by their alpha.
uint32_t Unpremultiply(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    // Alpha 0 would divide by zero, and no colour can be recovered from it, so the pixel is
    // returned as it is.
    if (a == 0)
        return pixel;
    // Undoes the c x a >> 8 of ExtractDXTBlock: 100 at alpha 128 returns to 200. The cap matters
    // because a colour equal to its alpha gives 256, which would spill into the next channel.
    uint32_t out = pixel & 0xFF000000u;
    for (int k = 0; k < 3; ++k)
        out |= std::min<uint32_t>(255, ((pixel >> (8 * k)) & 0xFF) * 256 / a) << (8 * k);
    return out;
}

void DecodeBlock(const uint8_t* block, int32_t variant, uint32_t out[16])
{
    if (variant == 0)
    {
        DecodeColours(block, true, out);
        return;
    }
    uint32_t alpha[16];
    if (variant <= 2)
        DecodeExplicitAlpha(block, alpha);
    else
        DecodeInterpolatedAlpha(block, alpha);
    // Alpha takes the first 8 bytes and colours the last 8. The alpha that DecodeColours sets is
    // overwritten below, and that has to come before Unpremultiply, which reads it from the pixel.
    DecodeColours(block + 8, false, out);
    const bool premultiplied = variant == 1 || variant == 3;
    for (int i = 0; i < 16; ++i)
    {
        out[i] = (out[i] & 0x00FFFFFFu) | alpha[i] << 24;
        if (premultiplied)
            out[i] = Unpremultiply(out[i]);
    }
}

} // namespace

int64_t GetDXTDataSize(int64_t width, int64_t height, int32_t variant)
{
    // Each side is rounded up to whole blocks: 5 x 5 pixels take 2 x 2 blocks, 32 bytes for
    // variant 0.
    return (width + 3) / 4 * ((height + 3) / 4) * BlockBytes(variant);
}

void GetMaskShift(uint32_t mask, int32_t& shift, int32_t& leftShift)
{
    if (mask == 0)
    {
        shift = 32;
        leftShift = 0;
        return;
    }
    // Only the lowest run of set bits counts. 0x7E0 gives shift 5 and width 6, so left shift 2; a
    // 10-bit mask starting at bit 20 has its shift raised to 22 and left shift 0.
    shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    int32_t width = 0;
    while (shift + width < 32 && (mask & (1u << (shift + width))))
        ++width;
    if (width > 8)
    {
        shift += width - 8;
        width = 8;
    }
    leftShift = 8 - width;
}

// No length comes with the blocks: the caller must supply GetDXTDataSize bytes for the image's
// size, as ReadDecoded does.
void DecodeDXT(CImageData& image, const uint8_t* blocks, int32_t variant)
{
    if (variant < 0 || variant > 4)
        return;
    const int32_t blockBytes = BlockBytes(variant);
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int32_t by = 0; by < image.height; by += 4)
    {
        for (int32_t bx = 0; bx < image.width; bx += 4, blocks += blockBytes)
        {
            uint32_t decoded[16];
            DecodeBlock(blocks, variant, decoded);
            const int32_t rows = std::min(4, image.height - by), columns = std::min(4, image.width - bx);
            for (int32_t i = 0; i < rows; ++i)
                std::memcpy(pixels + size_t(by + i) * size_t(image.width) + size_t(bx), decoded + 4 * i,
                            size_t(columns) * 4);
        }
    }
}

bool ReadDDS(CImageData& image, IImageStream& stream, bool decode)
{
    SDdsHeader header;
    const bool ok = ReadHeader(stream, header) &&
                    (decode ? ReadDecoded(image, stream, header) : ReadKeptBlocks(image, stream, header));
    if (!ok)
        image.Clear();
    return ok;
}

void ExtractDXTBlock(uint8_t* block, const uint8_t* pixels, int32_t width, int32_t height, bool premultiply,
                     int32_t x, int32_t y)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        // Clamping repeats the last row and column, so nothing beyond them is read: at width 5 the
        // block at x = 4 gets column 4 four times.
        const int32_t row = std::min(y + i, height - 1);
        for (int32_t j = 0; j < 4; ++j)
        {
            const int32_t column = std::min(x + j, width - 1);
            const uint8_t* in = pixels + (size_t(row) * size_t(width) + size_t(column)) * 4;
            uint8_t* out = block + (i * 4 + j) * 4;
            std::memcpy(out, in, 4);
            if (premultiply)
            {
                for (int k = 0; k < 3; ++k)
                    out[k] = uint8_t(uint32_t(out[k]) * out[3] >> 8);
            }
        }
    }
}

bool WriteDDS(int32_t variant, const CImageData& image, IImageStream& stream)
{
    if (variant < 0 || variant > 4)
        return false;
    if (!image.HoldsDefaultPixels())
        return false;
    // Stream sizes are int32_t, and whole blocks can make a thin image large: 1 x 2^29 pixels take
    // 2^27 blocks, at 16 bytes each 2^31 bytes, one more than fits.
    const int64_t dataSize = GetDXTDataSize(image.width, image.height, variant);
    if (dataSize > INT32_MAX)
        return false;

    uint8_t header[kHeaderSize] = {};
    Store32(header + FIELD_MAGIC, kMagic);
    Store32(header + FIELD_SIZE, 124);
    Store32(header + FIELD_FLAGS, kWrittenFlags);
    Store32(header + FIELD_HEIGHT, uint32_t(image.height));
    Store32(header + FIELD_WIDTH, uint32_t(image.width));
    Store32(header + FIELD_PITCH_OR_LINEAR_SIZE, uint32_t(dataSize));
    Store32(header + FIELD_MIPMAP_COUNT, 1);
    Store32(header + FIELD_PIXEL_FORMAT_SIZE, 32);
    Store32(header + FIELD_PIXEL_FLAGS, kPixelFourCC);
    Store32(header + FIELD_FOURCC, FourCC(variant));
    Store32(header + FIELD_CAPS, kCapsTexture);
    // The header goes out before the blocks are compressed, so a later failure leaves it in the
    // stream.
    if (stream.Write(header, kHeaderSize) != kHeaderSize)
        return false;

    const int flags = (variant == 0 ? squish::kDxt1 : variant <= 2 ? squish::kDxt3 : squish::kDxt5) |
                      squish::kColourIterativeClusterFit;
    const bool premultiply = variant == 1 || variant == 3;
    PixelBufferPtr blocks(AllocatePixelBuffer(size_t(dataSize)));
    if (!blocks)
        return false;
    uint8_t* out = blocks.get();
    uint8_t rgba[64];
    for (int32_t y = 0; y < image.height; y += 4)
    {
        for (int32_t x = 0; x < image.width; x += 4, out += BlockBytes(variant))
        {
            ExtractDXTBlock(rgba, image.pixels, image.width, image.height, premultiply, x, y);
            squish::Compress(rgba, out, flags);
        }
    }
    return stream.Write(blocks.get(), int32_t(dataSize)) == int32_t(dataSize);
}

} // namespace Engine::Graphics
