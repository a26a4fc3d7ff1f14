/*
 * Packs square power-of-two pictures into blocks of large shared pages and takes the blocks back.
 * Place asks Admits first, gets a block from TakeBlock, copies the pixels into the page's bitmap
 * and uploads that part; Free hands the block to GiveBack, which joins free quarters into larger
 * blocks. TakeBlock splits larger blocks and calls AddPage when nothing fits. They all rest on
 * m_free: a spot on a page belongs either to one free block or to a block handed out, never to
 * both.
 */
#include "engine/graphics/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"

namespace Engine::Graphics {

namespace {

// A power of two has a single bit set: 16 and 15 share no bit, while 24 and 23 share 16. Zero and
// negative values are refused first.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

} // namespace

CTextureAtlas::CTextureAtlas(CGraphics* device, int32_t pageSize, int32_t mostPages, int32_t largestPicture)
    : m_device(device), m_pageSize(pageSize), m_mostPages(mostPages), m_largest(largestPicture)
{
}

CTextureAtlas::~CTextureAtlas() = default;

bool CTextureAtlas::Admits(const CTextureDescription& d) const
{
    const CBitmap* bitmap = d.bitmap.Get();
    if (!m_device || d.mipmap || !BitmapHasPixels(bitmap) || bitmap->IsRedBlueSwapped() ||
        !(bitmap->GetFormat() == DefaultPixelFormat))
        return false;
    const int32_t size = bitmap->GetWidth();
    if (size != bitmap->GetHeight() || !IsPowerOfTwo(size) || size > m_largest || size > m_pageSize)
        return false;
    if (d.formatRequest >= 0 && d.formatRequest != 8)
        return false;
    if (m_mostPages <= 0 || !IsPowerOfTwo(m_pageSize) || m_device->GetMaxTextureSize() < m_pageSize)
        return false;
    const CVideoMode& mode = m_device->GetCurrentMode();
    if (m_device->GetTextureFormats().empty())
        return false;
    // This is the format the device would really pick at the current colour depth, which the
    // description alone does not tell.
    const ref_ptr<CTextureFormat> format =
        m_device->GetTextureFormat(m_device->ChooseTextureFormat(DefaultPixelFormat, mode.colorBits + mode.alphaBits, 8));
    if (!format)
        return false;
    const CPixelFormat& f = format->GetPixelFormat();
    return f.kind == PIXEL_KIND_MASKS && f.bitsPerPixel == 32 && f.alphaBits == 8 && f.redBits == 8 &&
           f.greenBits == 8 && f.blueBits == 8;
}

int32_t CTextureAtlas::LevelOf(int32_t blockSize) const
{
    int32_t level = 0;
    // With a 4096 page, block size 1024 gives level 2 and block size 16 gives level 8.
    for (int32_t size = m_pageSize; size > blockSize; size /= 2)
        ++level;
    return level;
}

bool CTextureAtlas::AddPage()
{
    if (int32_t(m_pages.size()) >= m_mostPages)
        return false;
    // A page leaves room for as much again: pictures without a place, and those drawn in ways
    // that bind their own textures, still need theirs.
    const int64_t pageBytes = int64_t(m_pageSize) * int64_t(m_pageSize) * 4;
    // A 4096 page takes 67108864 bytes, so at least twice that must be available. A negative
    // answer skips the test.
    const int64_t available = m_device->GetAvailableTextureMemory();
    if (available >= 0 && available < 2 * pageBytes)
        return false;
    SPage page;
    page.bitmap = new CBitmap;
    page.bitmap->Create(m_pageSize, m_pageSize);
    std::memset(page.bitmap->GetPixels(), 0, size_t(m_pageSize) * size_t(m_pageSize) * sizeof(uint32_t));
    CTextureDescription description;
    description.bitmap = page.bitmap;
    description.mipmap = 0;
    // The page keeps its pixels: pictures are copied in later, part by part, and a device
    // that lost its textures gets the whole page back from them.
    description.releasePixels = 0;
    description.formatRequest = 8;
    m_device->CreateHardwareTexture(page.texture, description);
    if (!page.texture.IsAlive())
        return false;
    page.handle = new CTextureHandle(nullptr, page.texture.Get());
    const int32_t index = int32_t(m_pages.size());
    m_pages.push_back(page);
    // Done for the first page only: one list per block size, which makes 9 lists from 4096 down to
    // 16.
    if (m_free.empty())
        m_free.resize(size_t(LevelOf(kSmallestBlock)) + 1);
    m_free[0].push_back(SBlock{index, 0, 0});
    CLog::Get().WriteLine("CTextureAtlas : page %d (%d x %d) made", index, m_pageSize, m_pageSize);
    return true;
}

bool CTextureAtlas::TakeBlock(int32_t blockSize, SBlock& out)
{
    const int32_t level = LevelOf(blockSize);
    // The free block of the wanted size, else the smallest larger one split down to it.
    int32_t from = level;
    // Lower levels hold larger blocks, so this walks towards the whole page. The size test covers
    // the time before the first page, when m_free is empty.
    while (from >= 0 && (size_t(from) >= m_free.size() || m_free[size_t(from)].empty()))
        --from;
    if (from < 0)
    {
        if (!AddPage())
            return false;
        from = 0;
    }
    // Lowest page and position first: pictures stay together on the first pages.
    std::vector<SBlock>& list = m_free[size_t(from)];
    auto lowest = std::min_element(list.begin(), list.end(), [](const SBlock& a, const SBlock& b) {
        return a.page != b.page ? a.page < b.page : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    SBlock block = *lowest;
    list.erase(lowest);
    // Taking 1024 from a free 4096 page: the first turn frees (2048, 0), (0, 2048) and (2048,
    // 2048) at level 1, the second (1024, 0), (0, 1024) and (1024, 1024) at level 2, and the
    // caller gets (0, 0).
    for (int32_t l = from, size = m_pageSize >> from; l < level; ++l)
    {
        size /= 2;
        // Keep the top-left quarter, free the other three.
        m_free[size_t(l) + 1].push_back(SBlock{block.page, block.x + size, block.y});
        m_free[size_t(l) + 1].push_back(SBlock{block.page, block.x, block.y + size});
        m_free[size_t(l) + 1].push_back(SBlock{block.page, block.x + size, block.y + size});
    }
    out = block;
    return true;
}

void CTextureAtlas::GiveBack(SBlock block, int32_t blockSize)
{
    int32_t level = LevelOf(blockSize);
    // While the block's three siblings are free too, they make their parent free.
    while (level > 0)
    {
        const int32_t parentSize = blockSize * 2;
        // px and py are the parent's corner. Block (1024, 0) of size 1024 has the parent corner
        // (0, 0) and the siblings (0, 0), (1024, 1024) and (0, 1024).
        const int32_t px = block.x - block.x % parentSize;
        const int32_t py = block.y - block.y % parentSize;
        std::vector<SBlock>& list = m_free[size_t(level)];
        const SBlock siblings[3] = {{block.page, px == block.x ? px + blockSize : px, block.y},
                                    {block.page, block.x, py == block.y ? py + blockSize : py},
                                    {block.page, px == block.x ? px + blockSize : px,
                                     py == block.y ? py + blockSize : py}};
        bool allFree = true;
        for (const SBlock& s : siblings)
            allFree = allFree && std::any_of(list.begin(), list.end(), [&](const SBlock& b) {
                          return b.page == s.page && b.x == s.x && b.y == s.y;
                      });
        if (!allFree)
            break;
        // This removes just the three siblings, since the block being returned is not in a list
        // yet; the parent takes the place of all four.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const SBlock& b) {
                                      return b.page == block.page && b.x >= px && b.x < px + parentSize &&
                                             b.y >= py && b.y < py + parentSize;
                                  }),
                   list.end());
        block = SBlock{block.page, px, py};
        blockSize = parentSize;
        --level;
    }
    m_free[size_t(level)].push_back(block);
}

ref_ptr<CAtlasPlace> CTextureAtlas::Place(const CTextureDescription& description)
{
    if (!Admits(description))
        return nullptr;
    const CBitmap& bitmap = *description.bitmap;
    const int32_t size = bitmap.GetWidth();
    const int32_t blockSize = std::max(size, kSmallestBlock);
    SBlock block;
    try
    {
        if (!TakeBlock(blockSize, block))
            return nullptr;
    }
    catch (const std::exception& error)
    {
        // A page the device cannot make leaves the picture with its own texture only.
        CLog::Get().WriteLine("CTextureAtlas : no page : %s", error.what());
        // The limit drops to the pages already made, so the failed creation is not repeated, while
        // free blocks on those pages stay usable. With no page made it becomes 0 and Admits
        // refuses every picture.
        m_mostPages = int32_t(m_pages.size());
        return nullptr;
    }
    SPage& page = m_pages[size_t(block.page)];
    uint32_t* target = page.bitmap->GetPixels();
    const uint32_t* source = bitmap.GetPixels();
    for (int32_t row = 0; row < size; ++row)
        std::memcpy(target + size_t(block.y + row) * size_t(m_pageSize) + size_t(block.x),
                    source + size_t(row) * size_t(size), size_t(size) * sizeof(uint32_t));
    try
    {
        page.texture->UpdateRect(block.x, block.y, block.x + size, block.y + size);
    }
    catch (const std::exception& error)
    {
        CLog::Get().WriteLine("CTextureAtlas : upload : %s", error.what());
        GiveBack(block, blockSize);
        return nullptr;
    }
    ref_ptr<CAtlasPlace> place = new CAtlasPlace;
    place->m_live = true;
    place->m_page = page.handle;
    place->m_pageIndex = block.page;
    place->m_x = block.x;
    place->m_y = block.y;
    place->m_size = size;
    place->m_block = blockSize;
    const float scale = float(size) / float(m_pageSize);
    place->m_scale = scale;
    // block.x is a multiple of size, so the division is exact: x 2048 with size 1024 on a 4096
    // page gives 2 * 0.25 = 0.5.
    place->m_offsetU = float(block.x / size) * scale;
    place->m_offsetV = float(block.y / size) * scale;
    ++m_placeCount;
    return place;
}

void CTextureAtlas::Free(CAtlasPlace* place)
{
    if (!place || !place->m_live)
        return;
    place->m_live = false;
    // A dead place keeps no page alive (handles may hold it past the atlas).
    place->m_page.Reset();
    --m_placeCount;
    // m_block and not m_size, because a picture of size 4 holds a block of 16 and GiveBack needs
    // the size that was taken. The place must come from this atlas, whose pages its index counts.
    GiveBack(SBlock{place->m_pageIndex, place->m_x, place->m_y}, place->m_block);
}

} // namespace Engine::Graphics
