/*
 * Pack checks and sorts the sizes, then for each one FindPosition picks a spot on the current page
 * and Place records it and raises the column heights. The steps share m_columns, which is filled
 * only while Pack runs. Once a new page opens, earlier pages are not searched again, even for
 * smaller rectangles. TakePlacement then hands out the results by size.
 */
#include "engine/render2d/RectPacker.h"

#include <algorithm>

#include "engine/core/base/Exception.h"

namespace AnimSDK {

CRectPacker::CRectPacker(int32_t pageWidth, int32_t pageHeight) : m_pageHeight(pageHeight), m_pageWidth(pageWidth) {}

void CRectPacker::CheckSizes() const
{
    // A size that no empty page holds would open new pages for ever.
    for (const CRectSize& size : m_sizes)
        if (size.width < 0 || size.height < 0 || size.width > m_pageWidth || size.height > m_pageHeight)
            throw Engine::CException("AnimSDK::CRectPacker::Pack : FAILED : a rectangle of %d x %d does not fit a "
                                     "page of %d x %d",
                                     size.width, size.height, m_pageWidth, m_pageHeight);
}

CRectPacker::SPosition CRectPacker::FindPosition(int32_t width, int32_t height) const
{
    SPosition found;
    int32_t best = m_pageHeight;
    for (int32_t x0 = 0; x0 <= m_pageWidth - width; ++x0)
    {
        // The span's top, scanned only while every column stays below the best found so far:
        // a later span wins only when it is strictly lower (the leftmost of the lowest).
        int32_t top = 0;
        int32_t x = x0;
        for (; x < x0 + width && m_columns[size_t(x)] < best; ++x)
            top = std::max(top, m_columns[size_t(x)]);
        if (x == x0 + width)
        {
            found.x = x0;
            found.y = top;
            best = top;
        }
    }
    // Without a usable span best is still the page height, so a rectangle of positive height does
    // not fit. On a page 64 high with a lowest span at 40, height 30 fails (70 > 64) and height 24
    // just fits.
    found.y = best;
    found.fits = best + height <= m_pageHeight;
    return found;
}

void CRectPacker::Place(const CRectSize& size, const SPosition& at, int32_t page)
{
    // Every covered column rises to the rectangle's bottom, so space below it is lost: over
    // columns at 10 and 20, a height of 5 lands at 20 and leaves both at 25.
    std::fill(m_columns.begin() + at.x, m_columns.begin() + at.x + size.width, at.y + size.height);
    m_placements.push_back(CRectPlacement{at.y, at.x, at.y + size.height, at.x + size.width, page, 0});
    m_totalArea += int64_t(size.width) * size.height;
}

void CRectPacker::Pack()
{
    // Old results go before the size check, so a Pack that throws leaves none behind.
    m_placements.clear();
    m_pageCount = 0;
    m_totalArea = 0;
    if (m_sizes.empty())
        return;
    CheckSizes();
    std::stable_sort(m_sizes.begin(), m_sizes.end(), [](const CRectSize& a, const CRectSize& b) {
        return a.height != b.height ? a.height > b.height : a.width > b.width;
    });
    m_placements.reserve(m_sizes.size());
    m_columns.assign(size_t(m_pageWidth), 0);
    int32_t page = 0;
    for (const CRectSize& size : m_sizes)
    {
        SPosition at = FindPosition(size.width, size.height);
        if (!at.fits)
        {
            // CheckSizes makes sure that an empty page holds every size.
            std::fill(m_columns.begin(), m_columns.end(), 0);
            ++page;
            at = FindPosition(size.width, size.height);
        }
        Place(size, at, page);
    }
    m_pageCount = page + 1;
    m_columns.clear();
    m_columns.shrink_to_fit();
}

CRectPlacement* CRectPacker::TakePlacement(int32_t width, int32_t height)
{
    // Equal sizes are interchangeable and handed out in placement order. The returned pointer goes
    // into m_placements, so the next Pack invalidates it.
    for (CRectPlacement& placement : m_placements)
        if (!placement.taken && placement.right - placement.left == width && placement.bottom - placement.top == height)
        {
            placement.taken = 1;
            return &placement;
        }
    return nullptr;
}

} // namespace AnimSDK
