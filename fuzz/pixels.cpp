// The pixel converter and the bitmap resizer, with formats made from arbitrary channel masks
// and pixel sizes of 1 to 4 bytes (and some the converter must refuse). The source and
// destination buffers are exactly as large as the rectangle needs, so any access past a row
// or an image is seen by the address sanitizer.
//
// Input: two formats (pixel size byte, four 32-bit masks each), width, height, the extra
// bytes of each pitch, the two dither modes, the resized size; then the pixels.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/image/Bitmap.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace Engine::Graphics;

class CReader
{
public:
    CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return value;
    }
    // The rest of the input, repeated to fill `count` bytes.
    std::vector<uint8_t> Fill(size_t count) const
    {
        std::vector<uint8_t> bytes(count);
        const size_t left = m_size - m_at;
        for (size_t i = 0; i < count; ++i)
            bytes[i] = left ? m_data[m_at + i % left] : uint8_t(i * 37);
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

CPixelFormat ReadFormat(CReader& in)
{
    // Mostly the sizes the converter holds, sometimes one it must refuse.
    static const int32_t kBits[8] = {8, 16, 24, 32, 32, 16, 0, 40};
    CPixelFormat format;
    format.bitsPerPixel = kBits[in.Byte() % 8];
    const uint32_t red = in.Word(), green = in.Word(), blue = in.Word(), alpha = in.Word();
    format.SetMasks(red, green, blue, alpha);
    return format;
}

bool Convertible(const CPixelFormat& format)
{
    return format.bitsPerPixel >= 1 && format.bitsPerPixel <= 32;
}

void Convert(const CPixelFormat& from, const CPixelFormat& to, int32_t width, int32_t height, int32_t extraIn,
             int32_t extraOut, int32_t colorDither, int32_t alphaDither, const CReader& in)
{
    const int32_t sourcePitch = width * from.GetBytesPerPixel() + extraIn;
    const int32_t destPitch = width * to.GetBytesPerPixel() + extraOut;
    const std::vector<uint8_t> source = in.Fill(size_t(sourcePitch) * size_t(height));
    std::vector<uint8_t> dest(size_t(destPitch) * size_t(height), 0xA5);
    try {
        ConvertPixels(width, height, from, source.data(), sourcePitch, to, dest.data(), destPitch, colorDither,
                      alphaDither);
        FUZZ_CHECK(Convertible(from) && Convertible(to));
    } catch (const Engine::CException&) {
        FUZZ_CHECK(!Convertible(from) || !Convertible(to));
        return;
    }
    // The bytes between rows are never written.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = width * to.GetBytesPerPixel(); x < destPitch; ++x)
            FUZZ_CHECK(dest[size_t(y) * size_t(destPitch) + size_t(x)] == 0xA5);
    // A format converted to itself keeps the bits of its channels and clears the others.
    if (from == to && colorDither == 0 && alphaDither == 0) {
        const int32_t bytes = to.GetBytesPerPixel();
        uint32_t channels = 0;
        for (const auto& [bits, shift] : {std::pair{to.redBits, to.redShift}, std::pair{to.greenBits, to.greenShift},
                                          std::pair{to.blueBits, to.blueShift}, std::pair{to.alphaBits, to.alphaShift}})
            channels |= bits <= 0 ? 0u : uint32_t(((bits >= 32 ? ~0ull >> 32 : (1ull << bits) - 1) << shift));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t in = 0, out = 0;
                for (int32_t i = 0; i < bytes; ++i) {
                    in |= uint32_t(source[size_t(y) * size_t(sourcePitch) + size_t(x * bytes + i)]) << (8 * i);
                    out |= uint32_t(dest[size_t(y) * size_t(destPitch) + size_t(x * bytes + i)]) << (8 * i);
                }
                const uint32_t kept = bytes >= 4 ? channels : channels & ((1u << (8 * bytes)) - 1);
                FUZZ_CHECK(out == (in & kept) || (sourcePitch == destPitch && out == in));
            }
        }
    }
}

void Resize(const CPixelFormat& format, int32_t width, int32_t height, int32_t newWidth, int32_t newHeight,
            const CReader& in)
{
    CBitmapHeader source;
    source.Reallocate(width, height);
    source.format = format;
    const std::vector<uint8_t> pixels = in.Fill(size_t(width) * size_t(height) * 4);
    std::memcpy(source.pixels, pixels.data(), pixels.size());
    CBitmapHeader dest;
    try {
        ResizeBitmap(source, newWidth, newHeight, dest);
    } catch (const Engine::CException&) {
        FUZZ_CHECK(!Convertible(format));
        return;
    }
    FUZZ_CHECK(dest.width == newWidth && dest.height == newHeight);
    if (newWidth != width || newHeight != height)
        FUZZ_CHECK(dest.format == DefaultPixelFormat);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    CReader in(data, size);
    const CPixelFormat from = ReadFormat(in);
    const CPixelFormat to = ReadFormat(in);
    const int32_t width = 1 + in.Byte() % 17;
    const int32_t height = 1 + in.Byte() % 9;
    const uint8_t pitches = in.Byte();
    const uint8_t dithers = in.Byte();
    const int32_t newWidth = 1 + in.Byte() % 23;
    const int32_t newHeight = 1 + in.Byte() % 23;

    Convert(from, to, width, height, pitches & 3, (pitches >> 2) & 3, dithers & 3, (dithers >> 2) & 3, in);
    // Through the fixed formats both ways as well: the paths the drivers use.
    Convert(from, DefaultPixelFormat, width, height, 0, 0, dithers & 3, 0, in);
    Convert(DefaultPixelFormat, to, width, height, 0, 0, dithers & 3, (dithers >> 4) & 3, in);
    Resize(from, width, height, newWidth, newHeight, in);
    return 0;
}
