#pragma once
// The rectangle page packer of the sprite atlas builder: places rectangles, tallest first,
// onto as few pages of a fixed size as it can. It keeps a skyline (the filled height of every
// pixel column of the current page), puts each rectangle at the lowest position where it fits
// (leftmost among equals) and opens a new page when it fits nowhere. The builder then takes
// the placements back one by one by size.
#include <cstdint>
#include <vector>

namespace AnimSDK {

struct CRectSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// One placed rectangle; right and bottom are exclusive.
struct CRectPlacement
{
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t page = 0; // 0-based
    uint8_t taken = 0;
};

class CRectPacker
{
public:
    CRectPacker(int32_t pageWidth, int32_t pageHeight);

    // The caller appends the sizes to pack here.
    std::vector<CRectSize>& GetSizes() { return m_sizes; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }

    // Sorts the sizes (taller first, then wider first) and places each of them; the
    // placements follow the sorted order. Throws "AnimSDK::CRectPacker::Pack : FAILED : ..."
    // without placing anything when a size is negative or larger than a page, which could
    // never be placed.
    void Pack();

    // The first placement not yet taken of exactly that size, now taken; null when none is left.
    CRectPlacement* TakePlacement(int32_t width, int32_t height);

    const std::vector<CRectPlacement>& GetPlacements() const { return m_placements; }
    int32_t GetPageCount() const { return m_pageCount; }
    // The sum of width x height of the placed sizes.
    int64_t GetTotalArea() const { return m_totalArea; }

private:
    struct SPosition
    {
        bool fits = false;
        int32_t x = 0;
        int32_t y = 0;
    };

    void CheckSizes() const;
    SPosition FindPosition(int32_t width, int32_t height) const;
    void Place(const CRectSize& size, const SPosition& at, int32_t page);

    std::vector<CRectSize> m_sizes;
    int32_t m_pageHeight = 0;
    int32_t m_pageWidth = 0;
    std::vector<CRectPlacement> m_placements;
    int32_t m_pageCount = 0;
    // Wider than the format's int: many full pages would overflow it.
    int64_t m_totalArea = 0;
    // The column heights of the current page while packing.
    std::vector<int32_t> m_columns;
};

} // namespace AnimSDK
