#pragma once
// Shared page textures for the pictures the draw queue draws. Every change of texture between
// two draws ends a call to the graphics library; pictures that live side by side in one large
// texture let the queued quads of different pictures go as one call. A picture that the atlas
// admits keeps its own texture (every other drawing path binds that one, with its own
// coordinates and addressing) and gets, beside it, a copy of its pixels in a block of a page;
// the draw queue moves a point-sampled quad whose coordinates stay inside the picture onto the
// page. Linear filtering would read the neighbours across the block's edge and addressing
// would wrap around the whole page, so such draws keep the picture's own texture.
//
// Pages are split like a quadtree: a picture of size s (a power of two) lies in a block of
// size s at a multiple of s, so that its coordinates map onto the page as
// u' = offsetU + u * scale with scale = s / page size and offsetU = column * scale, powers of
// two only: the page's texel under a point-sampled coordinate is the picture's texel under it.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/DeviceObject.h"

namespace Engine::Graphics {

class CGraphics;
class CTextureHandle;

// One picture's block on a page and the mapping of its texture coordinates onto the page.
// The atlas marks it dead when it frees the block, so that a handle that still holds it never
// draws whatever moves into the block next.
class CAtlasPlace : public CReferenced
{
    ORV_CLASS_DESC_BASE(CAtlasPlace, CReferenced)

public:
    bool IsLive() const { return m_live; }
    // The page's handle, which a draw binds (null once the place is dead).
    const ref_ptr<CTextureHandle>& GetPage() const { return m_page; }
    int32_t GetPageIndex() const { return m_pageIndex; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    // The picture's size (its block may be larger: blocks are never below the smallest).
    int32_t GetSize() const { return m_size; }
    float GetOffsetU() const { return m_offsetU; }
    float GetOffsetV() const { return m_offsetV; }
    float GetScale() const { return m_scale; }

private:
    friend class CTextureAtlas;

    bool m_live = false;
    ref_ptr<CTextureHandle> m_page;
    int32_t m_pageIndex = -1;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_size = 0;
    int32_t m_block = 0;
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
    float m_scale = 0.0f;
};

class CTextureAtlas
{
public:
    // A 4096 x 4096 page holds sixteen 1024 x 1024 sprite pages and costs 64 MB of texture
    // memory; pictures with a place upload their own textures only when a draw binds them.
    static constexpr int32_t kPageSize = 4096;
    static constexpr int32_t kMostPages = 2;
    static constexpr int32_t kLargestPicture = 1024;
    static constexpr int32_t kSmallestBlock = 16;

    // Page size and largest picture are powers of two (the page size is lowered to what the
    // device's textures can hold when the first page is made).
    explicit CTextureAtlas(CGraphics* device, int32_t pageSize = kPageSize, int32_t mostPages = kMostPages,
                           int32_t largestPicture = kLargestPicture);
    ~CTextureAtlas();
    CTextureAtlas(const CTextureAtlas&) = delete;
    CTextureAtlas& operator=(const CTextureAtlas&) = delete;

    // Whether the texture the description asks for may have a copy on a page: not mipmapped, a
    // square power-of-two bitmap of default-format pixels (red and blue not swapped) at most
    // the largest picture's size, asking for 8 bits of alpha (or the default), on a device
    // whose texture for that is 32 bits with 8 of alpha (so that the upload only moves bytes:
    // no dithering, which would depend on where the pixels lie).
    bool Admits(const CTextureDescription& description) const;
    // Copies the bitmap's pixels into a free block (a new page when none has room and the
    // pages are fewer than the most) and uploads that part of the page. Null when there is no
    // room, the bitmap is not admitted or the device cannot make the page.
    ref_ptr<CAtlasPlace> Place(const CTextureDescription& description);
    // Gives the block back (merged with its free neighbours into larger blocks) and marks the
    // place dead; nothing for a null or dead place.
    void Free(CAtlasPlace* place);

    int32_t GetPageCount() const { return int32_t(m_pages.size()); }
    int32_t GetPageSize() const { return m_pageSize; }
    // The pixels of a page (for tests and the restore of the device's texture).
    const ref_ptr<CBitmap>& GetPageBitmap(int32_t page) const { return m_pages[size_t(page)].bitmap; }
    // The number of live places.
    int32_t GetPlaceCount() const { return m_placeCount; }

private:
    struct SBlock
    {
        int32_t page = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    struct SPage
    {
        ref_ptr<CBitmap> bitmap;
        ref_ptr<CHardwareTexture> texture;
        ref_ptr<CTextureHandle> handle;
    };

    int32_t LevelOf(int32_t blockSize) const;
    bool TakeBlock(int32_t blockSize, SBlock& out);
    bool AddPage();
    void GiveBack(SBlock block, int32_t blockSize);

    CGraphics* m_device = nullptr;
    int32_t m_pageSize = kPageSize;
    int32_t m_mostPages = kMostPages;
    int32_t m_largest = kLargestPicture;
    bool m_sizeChecked = false;
    std::vector<SPage> m_pages;
    // Free blocks by level: level 0 is a whole page, each next level half the size.
    std::vector<std::vector<SBlock>> m_free;
    int32_t m_placeCount = 0;
};

} // namespace Engine::Graphics
