#include "engine/image/Bitmap.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORV_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define ORV_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define ORV_POISON(block, bytes) ((void)(block), (void)(bytes))
#define ORV_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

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

namespace {

// Large pixel blocks freed are kept for the next block of the same size: a sprite file's pages
// are decoded one after another into blocks of the same size, each freed once its texture has
// its own copy, and a block taken again costs no fresh pages (allocators that map every large
// block anew fault in each of its pages again). The sizes of live large blocks are known here,
// since a block comes back without its size.
class CLargeBlocks
{
public:
    uint8_t* Take(size_t bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_kept.size(); ++i)
            if (m_kept[i].bytes == bytes)
            {
                uint8_t* block = m_kept[i].block;
                m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
                ORV_UNPOISON(block, bytes);
                m_live.emplace(block, bytes);
                return block;
            }
        auto* block = static_cast<uint8_t*>(::operator new[](bytes, std::nothrow));
        if (block)
            m_live.emplace(block, bytes);
        return block;
    }

    // False when the block is not a live large one.
    bool Give(void* pixels)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_live.find(pixels);
        if (found == m_live.end())
            return false;
        const size_t bytes = found->second;
        m_live.erase(found);
        if (m_kept.size() == kMaxKeptPixelBlocks)
        {
            // The oldest kept block goes.
            ORV_UNPOISON(m_kept.front().block, m_kept.front().bytes);
            ::operator delete[](m_kept.front().block);
            m_kept.erase(m_kept.begin());
        }
        auto* block = static_cast<uint8_t*>(pixels);
        // A kept block reads as freed memory to the address checker until it is taken again.
        ORV_POISON(block, bytes);
        m_kept.push_back({block, bytes});
        return true;
    }

    size_t KeptCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_kept.size();
    }

    void Drop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const SKept& kept : m_kept)
        {
            ORV_UNPOISON(kept.block, kept.bytes);
            ::operator delete[](kept.block);
        }
        m_kept.clear();
    }

private:
    struct SKept
    {
        uint8_t* block;
        size_t bytes;
    };
    std::mutex m_mutex;
    std::unordered_map<void*, size_t> m_live;
    std::vector<SKept> m_kept;
};

CLargeBlocks& LargeBlocks()
{
    // Never destroyed: blocks may be freed by destructors of other statics at exit.
    static auto* blocks = new CLargeBlocks;
    return *blocks;
}

} // namespace

uint8_t* AllocatePixelBuffer(size_t bytes)
{
    // Raw storage: pixels of any size are made in it as they are written.
    if (bytes >= kKeptPixelBlockMinBytes && bytes <= kKeptPixelBlockMaxBytes)
        return LargeBlocks().Take(bytes);
    return static_cast<uint8_t*>(::operator new[](bytes, std::nothrow));
}

void FreePixelBuffer(void* pixels)
{
    if (!pixels || LargeBlocks().Give(pixels))
        return;
    ::operator delete[](pixels);
}

size_t KeptPixelBlockCount() { return LargeBlocks().KeptCount(); }

void DropKeptPixelBlocks() { LargeBlocks().Drop(); }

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
