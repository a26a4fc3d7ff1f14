#include "engine/image/Bitmap.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/image/ImageDecoder.h"
#include "engine/image/ImageStream.h"

namespace Engine::Graphics {

namespace {

// Words of a bitmap or resampling image; a size beyond the limit is the allocator's failure.
uint32_t* AllocatePixels(int32_t width, int32_t height)
{
    if (!IsImageSizeAllowed(width, height))
        throw std::bad_alloc();
    uint8_t* pixels = AllocatePixelBuffer(size_t(width) * size_t(height) * 4);
    if (!pixels)
        throw std::bad_alloc();
    return reinterpret_cast<uint32_t*>(pixels);
}

} // namespace

bool IsImageSizeAllowed(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && (width == 0 || height <= kMaxImagePixels / width);
}

uint8_t* AllocatePixelBuffer(size_t bytes)
{
    // Raw storage: pixels of any size are made in it as they are written.
    return static_cast<uint8_t*>(::operator new[](bytes, std::nothrow));
}

void FreePixelBuffer(void* pixels)
{
    ::operator delete[](pixels);
}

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
        FreePixelBuffer(pixels);
    pixels = nullptr;
}

void CImageData::Clear()
{
    Release();
    width = 0;
    height = 0;
}

void CImageData::Assign(uint8_t* newPixels, int32_t newWidth, int32_t newHeight, const CPixelFormat& newFormat)
{
    Release();
    pixels = newPixels;
    borrowed = 0;
    width = newWidth;
    height = newHeight;
    format = newFormat;
}

bool CImageData::HoldsDefaultPixels() const
{
    return pixels && width > 0 && height > 0 && format == DefaultPixelFormat && IsImageSizeAllowed(width, height);
}

CBitmap::~CBitmap() { FreePixelBuffer(m_pixels); }

bool CBitmap::Create(int32_t width, int32_t height)
{
    uint32_t* pixels = AllocatePixels(width, height);
    FreePixelBuffer(m_pixels);
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return true;
}

bool CBitmap::LoadFromStream(CAbstractFile& file)
{
    CImageEngineFileStream stream(&file);
    CImageData image;
    image.Init();
    if (!DecodeImage(image, stream, false, false, false))
    {
        image.Release();
        return false;
    }
    // A borrowed buffer never comes out of a reader; a bitmap owns its pixels.
    FreePixelBuffer(m_pixels);
    m_pixels = reinterpret_cast<uint32_t*>(image.pixels);
    m_width = image.width;
    m_height = image.height;
    m_format = image.format;
    return true;
}

void CBitmap::FreePixels()
{
    FreePixelBuffer(m_pixels);
    m_pixels = nullptr;
}

void CBitmap::TakePixels(int32_t width, int32_t height, uint32_t*& pixels, const CPixelFormat& format)
{
    FreePixelBuffer(m_pixels);
    m_pixels = std::exchange(pixels, nullptr);
    m_width = width;
    m_height = height;
    m_format = format;
    m_redBlueSwapped = 0;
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

CBitmapHeader::~CBitmapHeader() { FreePixelBuffer(pixels); }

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
    FreePixelBuffer(pixels);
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
    FreePixelBuffer(pixels);
    pixels = copy;
    width = other.width;
    height = other.height;
    format = other.format;
}

} // namespace Engine::Graphics
