#pragma once
// Helpers of the image reader and writer tests: descriptions that free what readers give
// them, pictures lent to writers, encoders into byte vectors, and streams that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/image/Bitmap.h"
#include "engine/image/ImageDecoder.h"
#include "engine/image/ImageStream.h"

namespace ImageTest {

using namespace Engine::Graphics;

// A description prepared by Init that frees whatever a reader leaves in it.
struct Decoded
{
    CImageData image;

    Decoded() { image.Init(); }
    ~Decoded() { image.Release(); }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;

    uint32_t Pixel(int32_t x, int32_t y) const
    {
        uint32_t p;
        std::memcpy(&p, image.pixels + (size_t(y) * size_t(image.width) + size_t(x)) * 4, 4);
        return p;
    }
    std::vector<uint8_t> Bytes() const
    {
        return std::vector<uint8_t>(image.pixels, image.pixels + size_t(image.width) * size_t(image.height) * 4);
    }
    // Holds colour pixels of its own (for alpha-only reads).
    void Set(const std::vector<uint8_t>& rgba, int32_t width, int32_t height)
    {
        uint8_t* pixels = AllocatePixelBuffer(rgba.size());
        std::memcpy(pixels, rgba.data(), rgba.size());
        image.Assign(pixels, width, height, DefaultPixelFormat);
    }
    bool Empty() const { return image.pixels == nullptr && image.width == 0 && image.height == 0; }
};

// Default-format pixels lent to a writer.
inline CImageData Lend(std::vector<uint8_t>& rgba, int32_t width, int32_t height)
{
    CImageData image;
    image.Init();
    image.width = width;
    image.height = height;
    image.pixels = rgba.data();
    image.borrowed = 1;
    return image;
}

// 5-6-5 bits without alpha, as the 16-bit formats of the writers and converters use it.
inline const Engine::Graphics::CPixelFormat kRGB565 = Engine::Graphics::CPixelFormat::FromMasks(16, 0xF800, 0x07E0, 0x001F, 0);

inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

inline bool DecodeBytes(const std::vector<uint8_t>& bytes, Decoded& out, bool alphaOnly = false,
                        bool decodeDDS = true)
{
    return DecodeImageFromMemory(bytes.data(), int32_t(bytes.size()), out.image, alphaOnly, decodeDDS, true);
}

// The bytes an encoder into memory hands out (freed here), or nothing when it fails.
template <typename TEncode>
std::vector<uint8_t> Encoded(TEncode encode)
{
    int32_t size = -1;
    uint8_t* data = nullptr;
    std::vector<uint8_t> bytes;
    if (encode(size, data))
        bytes.assign(data, data + size);
    else
    {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0);
    }
    std::free(data);
    return bytes;
}

// A memory stream that takes only the first `limit` bytes written to it.
class CShortStream : public CImageMemoryStream
{
public:
    explicit CShortStream(int32_t limit) : m_limit(limit) {}

    int32_t Write(const void* buffer, int32_t size) override
    {
        const int32_t allowed = std::max(0, std::min(size, m_limit - GetSize()));
        return allowed > 0 ? CImageMemoryStream::Write(buffer, allowed) : 0;
    }

private:
    int32_t m_limit;
};

// A little-endian 32-bit value written into file at byte offset at.
inline void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The largest absolute difference between two byte vectors of the same size.
inline int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace ImageTest
