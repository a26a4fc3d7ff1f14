#include "engine/image/Bitmap.h"

#include <cstring>
#include <new>

namespace Engine::Graphics {

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 30;

uint32_t* AllocatePixels(int32_t width, int32_t height)
{
    if (width < 0 || height < 0 || uint64_t(width) * uint64_t(height) >= kMaxPixels)
        throw std::bad_alloc();
    return new uint32_t[size_t(width) * size_t(height)];
}

} // namespace

void CImageData::Init()
{
    width = 0;
    height = 0;
    pixels = nullptr;
    borrowed = 0;
    format = DefaultPixelFormat;
}

void CImageData::Release()
{
    if (!borrowed)
        delete[] pixels;
    pixels = nullptr;
}

void CImageData::Clear()
{
    Release();
    width = 0;
    height = 0;
}

CBitmap::~CBitmap() { delete[] m_pixels; }

bool CBitmap::Create(int32_t width, int32_t height)
{
    uint32_t* pixels = AllocatePixels(width, height);
    delete[] m_pixels;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return true;
}

void CBitmap::FreePixels()
{
    delete[] m_pixels;
    m_pixels = nullptr;
}

void CBitmap::SwapRedBlue()
{
    size_t count = size_t(m_width) * size_t(m_height);
    for (size_t i = 0; i < count && m_pixels; ++i)
    {
        uint32_t p = m_pixels[i];
        m_pixels[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
    m_redBlueSwapped = m_redBlueSwapped ? 0 : 1;
}

CBitmapHeader::CBitmapHeader() { InitFloatTable(); }

CBitmapHeader::~CBitmapHeader() { delete[] pixels; }

void CBitmapHeader::InitFloatTable()
{
    for (int i = 0; i < 256; ++i)
        floatTable[i] = float(double(i) / 255.0);
}

void CBitmapHeader::Reallocate(int32_t newWidth, int32_t newHeight)
{
    if (pixels && newWidth == width && newHeight == height)
        return;
    uint32_t* fresh = AllocatePixels(newWidth, newHeight);
    delete[] pixels;
    pixels = fresh;
    width = newWidth;
    height = newHeight;
}

void CBitmapHeader::CopyFrom(const CBitmapHeader& other)
{
    if (&other == this)
        return;
    uint32_t* copy = nullptr;
    if (other.pixels)
    {
        copy = AllocatePixels(other.width, other.height);
        std::memcpy(copy, other.pixels, size_t(other.width) * size_t(other.height) * 4);
    }
    delete[] pixels;
    pixels = copy;
    width = other.width;
    height = other.height;
    format = other.format;
}

} // namespace Engine::Graphics
