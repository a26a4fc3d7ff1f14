#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/image/Bitmap.h"
#include "engine/image/DDSImage.h"
#include "engine/image/PVRImage.h"

namespace Engine::Graphics {

namespace {

const uint8_t kOrdered[16] = {0, 32, 8, 40, 48, 16, 56, 24, 12, 44, 4, 36, 60, 28, 52, 20};

// The noise table: every value 0..63 exactly 256 times. The first sixteen values of the
// first two rows are fixed; the rest is a fixed shuffle of the remaining values.
std::vector<uint8_t> BuildNoiseTable()
{
    static const uint8_t kRow0[16] = {0, 41, 23, 5, 17, 39, 7, 15, 62, 23, 40, 51, 31, 47, 9, 32};
    static const uint8_t kRow1[16] = {30, 57, 36, 54, 47, 34, 52, 27, 43, 4, 28, 7, 17, 36, 62, 13};
    std::vector<uint8_t> table(128 * 128);
    int remaining[64];
    std::fill(std::begin(remaining), std::end(remaining), 256);
    for (int i = 0; i < 16; ++i)
    {
        table[i] = kRow0[i];
        table[128 + i] = kRow1[i];
        --remaining[kRow0[i]];
        --remaining[kRow1[i]];
    }
    std::vector<uint8_t> rest;
    rest.reserve(table.size() - 32);
    for (int value = 0; value < 64; ++value)
        rest.insert(rest.end(), size_t(remaining[value]), uint8_t(value));
    uint32_t state = 0x2545F491u;
    for (size_t i = rest.size(); i > 1; --i)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(rest[i - 1], rest[state % i]);
    }
    size_t next = 0;
    for (size_t i = 0; i < table.size(); ++i)
    {
        bool fixed = (i < 16) || (i >= 128 && i < 144);
        if (!fixed)
            table[i] = rest[next++];
    }
    return table;
}

struct SChannel
{
    int32_t sourceBits = 0;
    int32_t sourceShift = 0;
    int32_t destBits = 0;
    int32_t destShift = 0;
    uint32_t sourceMask = 0;
    uint32_t destMask = 0;
    int64_t factor = 0;      // K of the scaled path
    int32_t dither = 0;      // the channel's dither mode
    int32_t rowOffset = 0;
    int32_t columnOffset = 0;
};

uint32_t MaskOf(int32_t bits, int32_t shift)
{
    if (bits <= 0 || shift >= 32)
        return 0;
    uint64_t mask = (bits >= 32 ? ~uint64_t(0) >> 32 : (uint64_t(1) << bits) - 1) << shift;
    return uint32_t(mask);
}

// Shifts that may reach 32 or more (a field at the top of a pixel dropped entirely): the
// bits are gone, where the plain operator would be undefined.
uint32_t ShiftRight(uint32_t value, int32_t bits)
{
    return bits >= 32 ? 0u : value >> bits;
}
uint32_t ShiftLeft(uint64_t value, int32_t bits)
{
    return bits >= 32 ? 0u : uint32_t(value << bits);
}

// A pixel of 1, 2, 3 or 4 bytes, little-endian (the low byte first, as a packed colour
// lies in memory). Wider pixels keep their low four bytes.
uint32_t ReadPixel(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    for (int32_t i = 0; i < bytes && i < 4; ++i)
        value |= uint32_t(at[i]) << (8 * i);
    return value;
}

void WritePixel(uint8_t* at, int32_t bytes, uint32_t value)
{
    for (int32_t i = 0; i < bytes && i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Bytes R, G, B, A to B, G, R, A and back: every texture upload of a picture in the default
// format to a device that takes BGRA comes through here. Rows may start at any byte, so they
// are moved in blocks through an aligned buffer of words (the same bytes as ReadPixel and
// WritePixel on a little-endian machine), which costs a checked build a few instructions a
// pixel instead of a function call a byte.
void SwapRedAndBlue(int32_t width, int32_t height, const uint8_t* source, int32_t sourcePitch, uint8_t* dest,
                    int32_t destPitch)
{
    constexpr int32_t kBlock = 256;
    // Two pixels a 64-bit word, eight a pass of a loop whose fixed count the compiler
    // unrolls: the checked build then pays its per-iteration instrumentation once per eight
    // pixels instead of once per pixel.
    constexpr int32_t kGroup = 8;
    uint64_t pairs[kBlock / 2];
    auto swapPair = [](uint64_t p) {
        return ((p >> 16) & 0x000000FF000000FFull) | ((p & 0x000000FF000000FFull) << 16) | (p & 0xFF00FF00FF00FF00ull);
    };
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* in = source + size_t(y) * size_t(sourcePitch);
        uint8_t* out = dest + size_t(y) * size_t(destPitch);
        if constexpr (std::endian::native == std::endian::little)
        {
            for (int32_t x = 0; x < width; x += kBlock)
            {
                const int32_t count = std::min(kBlock, width - x);
                // An odd last pixel travels in the low half of a pair whose high half is
                // never written out.
                if (count % 2 != 0)
                    pairs[count / 2] = 0;
                std::memcpy(pairs, in + size_t(x) * 4, size_t(count) * 4);
                const int32_t groups = count / kGroup;
                for (int32_t g = 0; g < groups; ++g)
                    for (int32_t k = 0; k < kGroup / 2; ++k)
                        pairs[g * (kGroup / 2) + k] = swapPair(pairs[g * (kGroup / 2) + k]);
                for (int32_t i = groups * (kGroup / 2); i < (count + 1) / 2; ++i)
                    pairs[i] = swapPair(pairs[i]);
                std::memcpy(out + size_t(x) * 4, pairs, size_t(count) * 4);
            }
        }
        else
        {
            for (int32_t x = 0; x < width; ++x, in += 4, out += 4)
            {
                const uint8_t red = in[0], green = in[1], blue = in[2], alpha = in[3];
                out[0] = blue;
                out[1] = green;
                out[2] = red;
                out[3] = alpha;
            }
        }
    }
}

void ConvertMasks(int32_t width, int32_t height, const CPixelFormat& sf, const uint8_t* source, int32_t sourcePitch,
                  const CPixelFormat& df, uint8_t* dest, int32_t destPitch, int32_t colorDither, int32_t alphaDither)
{
    const int32_t sourceBytes = sf.GetBytesPerPixel();
    const int32_t destBytes = df.GetBytesPerPixel();

    SChannel channels[4];
    const int32_t sb[4] = {sf.redBits, sf.greenBits, sf.blueBits, sf.alphaBits};
    const int32_t ss[4] = {sf.redShift, sf.greenShift, sf.blueShift, sf.alphaShift};
    const int32_t db[4] = {df.redBits, df.greenBits, df.blueBits, df.alphaBits};
    const int32_t ds[4] = {df.redShift, df.greenShift, df.blueShift, df.alphaShift};
    const int32_t rowOffsets[4] = {-84, 0, 60, 6};
    const int32_t columnOffsets[4] = {-54, 0, -60, -144};
    bool truncation = false, expansion = false;
    for (int c = 0; c < 4; ++c)
    {
        SChannel& ch = channels[c];
        ch.sourceBits = sb[c];
        ch.sourceShift = ss[c];
        ch.destBits = db[c];
        ch.destShift = ds[c];
        ch.sourceMask = MaskOf(sb[c], ss[c]);
        ch.destMask = MaskOf(db[c], ds[c]);
        // In 64 bits: channels wider than 8 bits would overflow the 32 bits that suffice
        // for the formats the engine uses.
        if (sb[c] > 0)
            ch.factor = ((int64_t(1) << db[c]) * 65536 - 1) / ((int64_t(1) << sb[c]) - 1);
        ch.dither = c == 3 ? alphaDither : colorDither;
        ch.rowOffset = rowOffsets[c];
        ch.columnOffset = columnOffsets[c];
        if (sb[c] > db[c])
            truncation = true;
        if (sb[c] > 0 && sb[c] < db[c])
            expansion = true;
    }
    const uint32_t fill = (df.alphaBits > 0 && sf.alphaBits == 0) ? channels[3].destMask : 0;
    const bool dithering = truncation && (colorDither != 0 || alphaDither != 0);

    if (!dithering && !expansion)
    {
        for (int32_t y = 0; y < height; ++y)
        {
            const uint8_t* in = source + size_t(y) * size_t(sourcePitch);
            uint8_t* out = dest + size_t(y) * size_t(destPitch);
            for (int32_t x = 0; x < width; ++x)
            {
                uint32_t p = ReadPixel(in + size_t(x) * sourceBytes, sourceBytes);
                uint32_t value = fill;
                for (const SChannel& ch : channels)
                {
                    int32_t drop = std::max(0, ch.sourceBits - ch.destBits);
                    value |= ShiftLeft(ShiftRight(p, ch.sourceShift + drop), ch.destShift) & ch.destMask;
                }
                WritePixel(out + size_t(x) * destBytes, destBytes, value);
            }
        }
        return;
    }

    const uint8_t* noise = GetNoiseDitherTable();
    int32_t row = 117;
    for (int32_t y = 0; y < height; ++y, ++row)
    {
        const uint8_t* in = source + size_t(y) * size_t(sourcePitch);
        uint8_t* out = dest + size_t(y) * size_t(destPitch);
        int32_t column = 177;
        for (int32_t x = 0; x < width; ++x, ++column)
        {
            uint32_t p = ReadPixel(in + size_t(x) * sourceBytes, sourceBytes);
            uint32_t value = fill;
            for (const SChannel& ch : channels)
            {
                if (ch.sourceBits <= 0)
                    continue;
                uint32_t field = ShiftRight(p & ch.sourceMask, ch.sourceShift);
                // field < 2^Sb and K < 2^(Db + 16) / (2^Sb - 1): the product stays below 2^48.
                uint32_t scaled = ShiftLeft(uint64_t((int64_t(field) * ch.factor) >> 16), ch.destShift);
                if (dithering && ch.sourceBits > ch.destBits && ch.dither != 0)
                {
                    int32_t n = ch.sourceBits - ch.destBits;
                    uint32_t low = field & MaskOf(n, 0);
                    int32_t r = row + ch.rowOffset, col = column + ch.columnOffset;
                    uint32_t entry = ch.dither == DITHER_NOISE ? noise[(r & 127) * 128 + (col & 127)]
                                                               : kOrdered[(r & 3) * 4 + (col & 3)];
                    // More than six dropped bits would need a negative shift of the 6-bit table.
                    uint32_t threshold = n <= 6 ? entry >> (6 - n) : ShiftLeft(entry, n - 6);
                    if (low > threshold && (scaled & ch.destMask) < ch.destMask)
                        scaled += ShiftLeft(1, ch.destShift);
                }
                value |= scaled;
            }
            WritePixel(out + size_t(x) * destBytes, destBytes, value);
        }
    }
}

// Block data (DXT or PVRTC) decoded into default-format pixels: straight into the
// destination when it takes them as they come, else through a temporary image converted on.
// `decode` writes width x height default-format pixels.
template <typename TDecode>
void ConvertFromBlocks(int32_t width, int32_t height, const CPixelFormat& destFormat, uint8_t* dest,
                       int32_t destPitch, int32_t colorDither, int32_t alphaDither, TDecode decode)
{
    if (destFormat == DefaultPixelFormat && (destPitch == 0 || destPitch == width * 4))
    {
        decode(dest);
        return;
    }
    std::vector<uint32_t> temporary(size_t(width) * size_t(height));
    decode(reinterpret_cast<uint8_t*>(temporary.data()));
    ConvertPixels(width, height, DefaultPixelFormat, temporary.data(), 0, destFormat, dest, destPitch, colorDither,
                  alphaDither);
}

void ConvertFromDXT(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const uint8_t* source,
                    const CPixelFormat& destFormat, uint8_t* dest, int32_t destPitch, int32_t colorDither,
                    int32_t alphaDither)
{
    ConvertFromBlocks(width, height, destFormat, dest, destPitch, colorDither, alphaDither, [&](uint8_t* pixels) {
        CImageData decoded;
        decoded.Init();
        decoded.width = width;
        decoded.height = height;
        decoded.borrowed = 1;
        decoded.pixels = pixels;
        DecodeDXT(decoded, source, sourceFormat.dxtVariant);
    });
}

// PVRTC data, 2-bit unless the format's 4-bit flag is set. The decoder wraps coordinates
// and twiddles block indices, so both sides must be powers of two.
void ConvertFromPVRTC(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const uint8_t* source,
                      const CPixelFormat& destFormat, uint8_t* dest, int32_t destPitch, int32_t colorDither,
                      int32_t alphaDither)
{
    if ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)
        throw CException("Engine::Graphics::ConvertPixels(...) : FAILED : Unsupported conversion");
    ConvertFromBlocks(width, height, destFormat, dest, destPitch, colorDither, alphaDither, [&](uint8_t* pixels) {
        DecompressPVRTC(source, sourceFormat.pvrtc4Bit == 0, width, height, pixels);
    });
}

bool IsConvertibleMaskFormat(const CPixelFormat& format)
{
    if (format.bitsPerPixel < 1 || format.bitsPerPixel > 32)
        return false;
    const int32_t fields[4][2] = {{format.redBits, format.redShift},
                                  {format.greenBits, format.greenShift},
                                  {format.blueBits, format.blueShift},
                                  {format.alphaBits, format.alphaShift}};
    for (const auto& field : fields)
    {
        if (field[0] < 0 || field[1] < 0 || field[0] > 32 || field[1] > 32 - field[0])
            return false;
    }
    return true;
}

} // namespace

const uint8_t* GetOrderedDitherTable() { return kOrdered; }

const uint8_t* GetNoiseDitherTable()
{
    static const std::vector<uint8_t> table = BuildNoiseTable();
    return table.data();
}

void ConvertPixels(int32_t width, int32_t height, const CPixelFormat& sourceFormat, const void* sourcePixels,
                   int32_t sourcePitch, const CPixelFormat& destFormat, void* destPixels, int32_t destPitch,
                   int32_t colorDither, int32_t alphaDither)
{
    if (width <= 0 || height <= 0)
        return;
    const auto* source = static_cast<const uint8_t*>(sourcePixels);
    auto* dest = static_cast<uint8_t*>(destPixels);

    if (sourceFormat.kind == PIXEL_KIND_DXT && (sourceFormat.dxtVariant < 0 || sourceFormat.dxtVariant > 4))
        throw CException("Engine::Graphics::ConvertPixels(...) : FAILED : Unsupported conversion");
    if (sourceFormat.kind == PIXEL_KIND_DXT && destFormat.kind == PIXEL_KIND_DXT &&
        sourceFormat.dxtVariant == destFormat.dxtVariant)
    {
        // Whole blocks, as the decoder reads them, also when a side is not a multiple of 4.
        std::memcpy(dest, source, size_t(GetDXTDataSize(width, height, sourceFormat.dxtVariant)));
        return;
    }
    if (sourceFormat.kind == PIXEL_KIND_DXT && destFormat.kind == PIXEL_KIND_MASKS)
    {
        ConvertFromDXT(width, height, sourceFormat, source, destFormat, dest, destPitch, colorDither, alphaDither);
        return;
    }
    if (sourceFormat.kind == PIXEL_KIND_PVRTC && destFormat.kind == PIXEL_KIND_MASKS)
    {
        ConvertFromPVRTC(width, height, sourceFormat, source, destFormat, dest, destPitch, colorDither, alphaDither);
        return;
    }
    if (sourceFormat.kind != PIXEL_KIND_MASKS || destFormat.kind != PIXEL_KIND_MASKS)
        throw CException("Engine::Graphics::ConvertPixels(...) : FAILED : Unsupported conversion");
    // Mask formats hold pixels of 1 to 4 bytes; a field must lie inside its 32-bit word.
    if (!IsConvertibleMaskFormat(sourceFormat) || !IsConvertibleMaskFormat(destFormat))
        throw CException("Engine::Graphics::ConvertPixels(...) : FAILED : Unsupported conversion");

    const int32_t sourceRow = width * sourceFormat.GetBytesPerPixel();
    const int32_t destRow = width * destFormat.GetBytesPerPixel();
    if (sourcePitch == 0)
        sourcePitch = sourceRow;
    if (destPitch == 0)
        destPitch = destRow;

    if (sourceFormat == destFormat && sourcePitch == destPitch && sourcePitch == sourceRow &&
        sourceFormat.bitsPerPixel % 8 == 0)
    {
        std::memcpy(dest, source, size_t(height) * size_t(sourcePitch));
        return;
    }
    if ((sourceFormat == DefaultPixelFormat && destFormat == PixelFormatBGRA) ||
        (sourceFormat == PixelFormatBGRA && destFormat == DefaultPixelFormat))
    {
        SwapRedAndBlue(width, height, source, sourcePitch, dest, destPitch);
        return;
    }
    if (colorDither == 0 && alphaDither == 0 && sourceFormat == DefaultPixelFormat &&
        destFormat == PixelFormatRGBA4444)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                uint32_t p = ReadPixel(source + size_t(y) * sourcePitch + size_t(x) * 4, 4);
                uint32_t word = ((p & 0xF0) << 8) | ((p >> 4) & 0x0F00) | ((p >> 16) & 0x00F0) | (p >> 28);
                WritePixel(dest + size_t(y) * destPitch + size_t(x) * 2, 2, word);
            }
        return;
    }
    ConvertMasks(width, height, sourceFormat, source, sourcePitch, destFormat, dest, destPitch, colorDither,
                 alphaDither);
}

void ResizeBitmap(const CBitmapHeader& source, int32_t newWidth, int32_t newHeight, CBitmapHeader& dest)
{
    if (newWidth == source.width && newHeight == source.height)
    {
        dest.CopyFrom(source);
        return;
    }

    std::vector<uint32_t> converted;
    const uint32_t* pixels = source.pixels;
    if (!(source.format == DefaultPixelFormat) && source.pixels && source.width > 0 && source.height > 0)
    {
        converted.resize(size_t(source.width) * size_t(source.height));
        ConvertPixels(source.width, source.height, source.format, source.pixels, 0, DefaultPixelFormat,
                      converted.data(), 0, 0, 0);
        pixels = converted.data();
    }
    dest.format = DefaultPixelFormat;
    dest.Reallocate(std::max(newWidth, 0), std::max(newHeight, 0));
    if (dest.width == 0 || dest.height == 0)
        return;
    if (!pixels || source.width <= 0 || source.height <= 0)
    {
        // Nothing to sample: the result is transparent black.
        std::memset(dest.pixels, 0, size_t(dest.width) * size_t(dest.height) * 4);
        return;
    }

    const float fy = float(source.height) / float(newHeight);
    const float fx = float(source.width) / float(newWidth);
    const float norm = 1.0f / (fx * fy);
    for (int32_t i = 0; i < newHeight; ++i)
    {
        const float y0 = fy * float(i), y1 = fy * float(i + 1);
        const int32_t r0 = int32_t(std::floor(y0));
        const int32_t r1 = std::min(int32_t(std::floor(y1)), source.height - 1);
        for (int32_t j = 0; j < newWidth; ++j)
        {
            const float x0 = fx * float(j), x1 = fx * float(j + 1);
            const int32_t c0 = int32_t(std::floor(x0));
            const int32_t c1 = std::min(int32_t(std::floor(x1)), source.width - 1);
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int32_t r = r0; r <= r1; ++r)
            {
                float wy = 1.0f;
                if (r == r0)
                    wy = std::min(1.0f - (y0 - float(r0)), y1 - y0);
                else if (r == r1)
                    wy = y1 - float(r);
                for (int32_t c = c0; c <= c1; ++c)
                {
                    float wx = 1.0f;
                    if (c == c0)
                        wx = std::min(1.0f - (x0 - float(c0)), x1 - x0);
                    else if (c == c1)
                        wx = x1 - float(c);
                    uint32_t p = pixels[size_t(r) * size_t(source.width) + size_t(c)];
                    float w = wy * wx;
                    for (int b = 0; b < 4; ++b)
                        sum[b] += float((p >> (8 * b)) & 0xFF) * w;
                }
            }
            uint32_t out = 0;
            for (int b = 0; b < 4; ++b)
            {
                float scaled = sum[b] * norm;
                uint32_t byte = scaled <= 0.0f ? 0u : scaled >= 255.0f ? 255u : uint32_t(scaled);
                out |= byte << (8 * b);
            }
            dest.pixels[size_t(i) * size_t(dest.width) + size_t(j)] = out;
        }
    }
}

} // namespace Engine::Graphics
