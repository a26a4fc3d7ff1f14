/*
 * Redraws 2D quads inside the screen cells marked as changed. RecordQuads turns each quad into a
 * hashed record in the current list. At CDirtyTracker::Flush, RedrawDirty compares that list with
 * an earlier frame's, marks in a cell grid the area of each record found in just one of them, and
 * draws the current records that touch marked cells, cut to rectangles of those cells. Flush then
 * moves the lists on for the next frame. List order is draw order, and a record's hash must be set
 * before it is added or compared.
 */
#include "engine/graphics/DirtyRects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

namespace {

// bits must be 1 to 31: a count of 0 would shift by 32, which C++ leaves undefined.
uint32_t Rotl(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A 32-bit value derived from the handle's identity (both halves of the pointer).
uint32_t TextureWord(const ref_ptr<CTextureHandle>& texture)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(texture.Get());
    return uint32_t(address) ^ uint32_t(address >> 32);
}

// Lays the record out as 4 vertices of 6 words plus 4 state words, 4 * 6 + 4 = 28. The hash field
// is left out, since these words are its input.
void RecordWords(const SDirtyRecord& record, uint32_t words[28])
{
    for (int i = 0; i < 4; ++i)
    {
        const SVertex2D& v = record.vertices[i];
        words[i * 6 + 0] = FloatBits(v.x);
        words[i * 6 + 1] = FloatBits(v.y);
        words[i * 6 + 2] = FloatBits(v.z);
        words[i * 6 + 3] = v.color;
        words[i * 6 + 4] = FloatBits(v.u);
        words[i * 6 + 5] = FloatBits(v.v);
    }
    words[24] = TextureWord(record.texture);
    words[25] = uint32_t(record.source);
    words[26] = uint32_t(record.dest);
    words[27] = record.blending;
}

} // namespace

// The vertices are read only when hash, texture and state all agree. Textures compare by handle
// address, not by content.
bool SDirtyRecord::operator==(const SDirtyRecord& other) const
{
    if (hash != other.hash || texture.Get() != other.texture.Get() || source != other.source ||
        dest != other.dest || blending != other.blending)
        return false;
    // Raw bits: the vertices compare as words, as they are hashed.
    return std::memcmp(vertices, other.vertices, sizeof vertices) == 0;
}

// Mixes the 28 words in 7 groups of 4. Each group goes into the rotated result of those before it,
// so the order of the words matters.
uint32_t ComputeDirtyRecordHash(const SDirtyRecord& record)
{
    uint32_t words[28];
    RecordWords(record, words);
    uint32_t h = 0;
    for (int group = 0; group < 7; ++group)
    {
        const uint32_t a = words[group * 4 + 0];
        const uint32_t b = words[group * 4 + 1];
        const uint32_t c = words[group * 4 + 2];
        const uint32_t d = words[group * 4 + 3];
        h = Rotl(h + a, 11) ^ d ^ Rotl(b, 18) ^ Rotl(c, 25);
    }
    return h;
}

// ---- Record list ----

void CDirtyRecordList::Add(const SDirtyRecord& record)
{
    // Records are kept in two places: m_records holds every quad in draw order, repeats included,
    // while the bucket holds distinct ones for lookup.
    SBucket& bucket = m_buckets[record.hash % kBucketCount];
    if (!BucketContains(record.hash % kBucketCount, record))
    {
        // Capacity grows 0, 8, 16, 32 and so on.
        if (bucket.records.size() == bucket.records.capacity())
            bucket.records.reserve(bucket.records.capacity() == 0 ? 8 : bucket.records.capacity() * 2);
        bucket.records.push_back(record);
    }
    m_records.push_back(record);
}

bool CDirtyRecordList::BucketContains(uint32_t bucket, const SDirtyRecord& record) const
{
    for (const SDirtyRecord& held : m_buckets[bucket].records)
        if (held == record)
            return true;
    return false;
}

void CDirtyRecordList::Clear()
{
    for (SBucket& bucket : m_buckets)
        bucket.records.clear(); // capacity kept; the textures are released
    m_records.clear();
}

void RecordQuads(const SDirtyBlendState& state, CDirtyRecordList& list, const SVertex2D* vertices,
                 int32_t quadCount, const ref_ptr<CTextureHandle>& texture)
{
    for (int32_t q = 0; q < quadCount; ++q)
    {
        SDirtyRecord record;
        std::memcpy(record.vertices, vertices + size_t(q) * 4, sizeof record.vertices);
        record.texture = texture;
        record.source = state.source;
        record.dest = state.dest;
        record.blending = state.blending ? 1u : 0u;
        // The hash comes after the fields it covers and before Add, which picks the bucket from
        // it.
        record.hash = ComputeDirtyRecordHash(record);
        list.Add(record);
    }
}

SQuadBounds QuadBounds(const SVertex2D* vertices)
{
    SQuadBounds bounds{vertices[0].x, vertices[0].x, vertices[0].y, vertices[0].y};
    for (int i = 1; i < 4; ++i)
    {
        bounds.minX = std::min(bounds.minX, vertices[i].x);
        bounds.maxX = std::max(bounds.maxX, vertices[i].x);
        bounds.minY = std::min(bounds.minY, vertices[i].y);
        bounds.maxY = std::max(bounds.maxY, vertices[i].y);
    }
    return bounds;
}

// ---- Cell grid ----

CCellGrid::CCellGrid(CGraphics* device) : m_device(device), m_cellWidth(64), m_cellHeight(48)
{
    FitToScreen();
    Clear();
}

CCellGrid::CCellGrid(int32_t columns, int32_t rows)
{
    SetSize(columns, rows);
    Clear();
}

void CCellGrid::SetSize(int32_t columns, int32_t rows)
{
    // The same size keeps the cells and their marks; a new size starts with every cell at 0.
    if (columns == m_columns && rows == m_rows)
        return;
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    const size_t count = size_t(columns) * size_t(rows);
    m_cells.assign(count, 0);
    m_scratch.assign(count, 0);
    m_histogram.assign(size_t(columns) * 4 + 2, 0);
    m_columns = columns;
    m_rows = rows;
}

void CCellGrid::FitToScreen()
{
    if (!m_device)
        return;
    const CVideoMode& mode = m_device->GetCurrentMode();
    if (mode.width == m_screenWidth && mode.height == m_screenHeight)
        return;
    m_screenWidth = mode.width;
    m_screenHeight = mode.height;
    m_inverseCellWidth = 1.0f / float(m_cellWidth);
    m_inverseCellHeight = 1.0f / float(m_cellHeight);
    // Rounds up so that a partial cell at the right or bottom edge is still tracked: 800 pixels
    // give (800 + 63) / 64 = 13 columns, and 600 give (600 + 47) / 48 = 13 rows.
    SetSize((std::max(m_screenWidth, 0) + m_cellWidth - 1) / m_cellWidth,
            (std::max(m_screenHeight, 0) + m_cellHeight - 1) / m_cellHeight);
}

void CCellGrid::Clear() { std::fill(m_cells.begin(), m_cells.end(), uint8_t(0)); }

int32_t CCellGrid::CountDirty() const
{
    return int32_t(std::count_if(m_cells.begin(), m_cells.end(), [](uint8_t c) { return c != 0; }));
}

// Turns pixel bounds into inclusive cell indexes, not yet limited to the grid. The far side is
// rounded up: with 64-pixel cells, x from 70 to 100 gives columns 1 to 2. volatile forces each
// product down to float, so extra register precision cannot push a whole number past floor or
// ceil.
SCellRect CCellGrid::CellRectFromBounds(const SQuadBounds& bounds) const
{
    // Each product is rounded to a float first; whole pixels then divide exactly.
    const volatile float minX = bounds.minX * m_inverseCellWidth;
    const volatile float maxX = bounds.maxX * m_inverseCellWidth;
    const volatile float minY = bounds.minY * m_inverseCellHeight;
    const volatile float maxY = bounds.maxY * m_inverseCellHeight;
    // A NaN fails the first comparison too and becomes -1000000000 instead of reaching the cast,
    // where it would be undefined.
    auto toInt = [](float value) {
        // Off-screen quads far away must not overflow the conversion.
        if (!(value > -1.0e9f))
            return int32_t(-1000000000);
        if (value > 1.0e9f)
            return int32_t(1000000000);
        return int32_t(value);
    };
    return SCellRect{toInt(std::floor(float(minX))), toInt(std::ceil(float(maxX))), toInt(std::floor(float(minY))),
                     toInt(std::ceil(float(maxY)))};
}

// Must run before SetCellsDirty, which indexes the cells without a check. Returns false, with rect
// unchanged, when it lies wholly off the grid; otherwise columns -2 to 3 become 0 to 3.
bool CCellGrid::ClipCellRect(SCellRect& rect) const
{
    if (rect.lastColumn < 0 || rect.lastRow < 0 || rect.firstColumn >= m_columns || rect.firstRow >= m_rows)
        return false;
    rect.firstColumn = std::max(rect.firstColumn, 0);
    rect.firstRow = std::max(rect.firstRow, 0);
    rect.lastColumn = std::min(rect.lastColumn, m_columns - 1);
    rect.lastRow = std::min(rect.lastRow, m_rows - 1);
    return true;
}

void CCellGrid::SetCellsDirty(const SCellRect& rect)
{
    for (int32_t row = rect.firstRow; row <= rect.lastRow; ++row)
        for (int32_t column = rect.firstColumn; column <= rect.lastColumn; ++column)
            m_cells[size_t(row) * m_columns + column] = 1;
}

// Covers the dirty cells of rect with rectangles that do not overlap and appends them to out in
// pixels. Each pass finds the largest all-dirty rectangle, reports it and wipes it from a scratch
// copy. m_cells stays as it was, so other records can query the same marks. A maxWidth or
// maxHeight of 0 or less, or a negative maxCount, means no limit.
void CCellGrid::FindDirtyRectangles(const SCellRect& rect, std::vector<SPixelRect>& out, int32_t maxWidth,
                                    int32_t maxHeight, int32_t maxCount)
{
    // The raw copy and indexing below rely on this check; an unclipped or empty rect adds nothing.
    if (rect.firstColumn < 0 || rect.firstRow < 0 || rect.lastColumn >= m_columns || rect.lastRow >= m_rows ||
        rect.lastColumn < rect.firstColumn || rect.lastRow < rect.firstRow)
        return;
    const int32_t width = rect.lastColumn - rect.firstColumn + 1;
    const int32_t height = rect.lastRow - rect.firstRow + 1;
    // Whole rows of the rectangle go to the scratch copy.
    std::memcpy(&m_scratch[size_t(rect.firstRow) * m_columns], &m_cells[size_t(rect.firstRow) * m_columns],
                size_t(height) * m_columns);
    // Four arrays share m_histogram. Each takes width entries, and width is at most m_columns, so
    // 4 * width fits.
    int32_t* heights = m_histogram.data();
    int32_t* leftEnd = heights + width;
    int32_t* rightEnd = leftEnd + width;
    int32_t* stack = rightEnd + width;
    auto scratchAt = [&](int32_t column, int32_t row) -> uint8_t& {
        return m_scratch[size_t(rect.firstRow + row) * m_columns + rect.firstColumn + column];
    };

    for (;;)
    {
        int64_t bestArea = 0;
        int32_t bestLeft = 0, bestRight = 0, bestTop = 0, bestBottom = 0;
        int64_t dirtyCount = 0;
        std::fill(heights, heights + width, 0);
        for (int32_t row = 0; row < height; ++row)
        {
            // heights[c] is the run of dirty cells in column c that ends at this row.
            for (int32_t c = 0; c < width; ++c)
            {
                if (scratchAt(c, row))
                {
                    ++heights[c];
                    ++dirtyCount;
                }
                else
                    heights[c] = 0;
            }
            // The stack holds columns of rising height. Popping those at least as tall as column c
            // leaves the nearest lower one, and the span starts just after it. Heights 2, 1, 2
            // give left ends 0, 0, 2.
            int32_t top = 0;
            for (int32_t c = 0; c < width; ++c)
            {
                while (top > 0 && heights[stack[top - 1]] >= heights[c])
                    --top;
                leftEnd[c] = top == 0 ? 0 : stack[top - 1] + 1;
                stack[top++] = c;
            }
            // The same from the right: heights 2, 1, 2 give right ends 0, 2, 2.
            top = 0;
            for (int32_t c = width - 1; c >= 0; --c)
            {
                while (top > 0 && heights[stack[top - 1]] >= heights[c])
                    --top;
                rightEnd[c] = top == 0 ? width - 1 : stack[top - 1] - 1;
                stack[top++] = c;
            }
            for (int32_t c = 0; c < width; ++c)
            {
                // Widest span at the full height of column c. For heights 2, 1, 2 the areas are 2,
                // 3 and 2, so the strip across all three columns wins. On a tie the first found
                // stays.
                const int64_t area = int64_t(heights[c]) * (rightEnd[c] - leftEnd[c] + 1);
                if (area > bestArea)
                {
                    bestArea = area;
                    bestLeft = leftEnd[c];
                    bestRight = rightEnd[c];
                    bestTop = row - heights[c] + 1;
                    bestBottom = row;
                }
            }
        }
        if (bestArea == 0)
            return;
        // Cutting to the limit keeps the left and top part; the cells cut off stay dirty in the
        // scratch copy for a later pass.
        if (maxWidth > 0 && bestRight - bestLeft + 1 > maxWidth)
            bestRight = bestLeft + maxWidth - 1;
        if (maxHeight > 0 && bestBottom - bestTop + 1 > maxHeight)
            bestBottom = bestTop + maxHeight - 1;
        // Right and bottom are exclusive, hence the + 1: columns 1 to 2 of 64 pixels give 64 to
        // 192.
        out.push_back(SPixelRect{m_cellWidth * (rect.firstColumn + bestLeft),
                                 m_cellWidth * (rect.firstColumn + bestRight + 1),
                                 m_cellHeight * (rect.firstRow + bestTop),
                                 m_cellHeight * (rect.firstRow + bestBottom + 1)});
        // If this rectangle held all the cells counted in the pass, nothing is left and another
        // scan is saved. The count limit looks at the size of out, including what it held on
        // entry.
        const int64_t covered = int64_t(bestRight - bestLeft + 1) * (bestBottom - bestTop + 1);
        if ((maxCount >= 0 && int64_t(out.size()) >= maxCount) || covered == dirtyCount)
            return;
        for (int32_t row = bestTop; row <= bestBottom; ++row)
            for (int32_t c = bestLeft; c <= bestRight; ++c)
                scratchAt(c, row) = 0;
    }
}

// ---- Clipping ----

namespace {

// Blends each 8-bit channel in steps of 1/256. From 0 to 255 at t = 0.5, f is 128 and the channel
// is 255 * 128 >> 8 = 127; at t = 1, f is 256 and b comes out exactly.
uint32_t LerpColor(uint32_t a, uint32_t b, float t)
{
    if (a == b)
        return a;
    const int32_t f = int32_t(t * 256.0f);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int32_t ca = int32_t((a >> shift) & 0xFF);
        const int32_t cb = int32_t((b >> shift) & 0xFF);
        const int32_t c = ca + (((cb - ca) * f) >> 8);
        result |= uint32_t(std::clamp(c, 0, 255)) << shift;
    }
    return result;
}

// Point where the edge crosses from inside vertex a to outside vertex b; z from a.
SVertex2D Crossing(const SVertex2D& a, const SVertex2D& b, float t)
{
    SVertex2D v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.z = a.z;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    v.color = LerpColor(a.color, b.color, t);
    return v;
}

// One side of the clip rectangle as a half-plane; points on the line count as inside.
struct SEdge
{
    int axis;    // 0 x, 1 y
    float value; // the edge coordinate
    bool keepGreater;
    bool Inside(const SVertex2D& v) const
    {
        const float c = axis == 0 ? v.x : v.y;
        return keepGreater ? c >= value : c <= value;
    }
    // Needs one vertex inside and one outside, so that ca and cb differ. For value 64, a at 100
    // and b at 0, this is -36 / -100 = 0.36.
    float Fraction(const SVertex2D& a, const SVertex2D& b) const
    {
        const float ca = axis == 0 ? a.x : a.y;
        const float cb = axis == 0 ? b.x : b.y;
        return (value - ca) / (cb - ca);
    }
};

// Enough for a quad: an edge turns one triangle into at most two, so 2 triangles and 4 edges give
// at most 2 * 2 * 2 * 2 * 2 = 32.
constexpr int kMaxClipTriangles = 32;

// Clips the triangles of `in` against one edge into `out`; returns the new count.
int ClipEdge(const SVertex2D* in, int count, const SEdge& edge, SVertex2D* out)
{
    int written = 0;
    auto emit = [&](const SVertex2D& a, const SVertex2D& b, const SVertex2D& c) {
        if (written >= kMaxClipTriangles)
            return;
        out[written * 3 + 0] = a;
        out[written * 3 + 1] = b;
        out[written * 3 + 2] = c;
        ++written;
    };
    for (int t = 0; t < count; ++t)
    {
        const SVertex2D* v = in + t * 3;
        const bool inside[3] = {edge.Inside(v[0]), edge.Inside(v[1]), edge.Inside(v[2])};
        // With all three outside no branch below applies, and the triangle vanishes.
        const int outsideCount = !inside[0] + !inside[1] + !inside[2];
        if (outsideCount == 0)
            emit(v[0], v[1], v[2]);
        else if (outsideCount == 1)
        {
            // Rotate so that the outside vertex is the third; the winding stays.
            const int o = !inside[0] ? 0 : (!inside[1] ? 1 : 2);
            const SVertex2D& a = v[(o + 1) % 3];
            const SVertex2D& b = v[(o + 2) % 3];
            const SVertex2D& c = v[o];
            // Cutting off one corner leaves the four-sided a, b, bc, ac, which is split along a-bc
            // into two triangles.
            const SVertex2D bc = Crossing(b, c, edge.Fraction(b, c));
            const SVertex2D ac = Crossing(a, c, edge.Fraction(a, c));
            emit(a, b, bc);
            emit(a, bc, ac);
        }
        else if (outsideCount == 2)
        {
            const int i = inside[0] ? 0 : (inside[1] ? 1 : 2);
            const SVertex2D& a = v[i];
            const SVertex2D& b = v[(i + 1) % 3];
            const SVertex2D& c = v[(i + 2) % 3];
            emit(a, Crossing(a, b, edge.Fraction(a, b)), Crossing(a, c, edge.Fraction(a, c)));
        }
    }
    return written;
}

} // namespace

// Clips against one edge after another: ClipEdge reads one work array and writes the other, and
// from names the one with the latest result. Input beyond 32 triangles is ignored. out needs room
// for the result, up to 32 * 3 vertices, and is untouched when the count returned is 0.
int32_t ClipTrianglesToRect(const SVertex2D* triangles, int32_t count, const SPixelRect& rect, SVertex2D* out)
{
    SVertex2D work[2][kMaxClipTriangles * 3];
    count = std::min<int32_t>(count, kMaxClipTriangles);
    std::copy(triangles, triangles + count * 3, work[0]);
    const SEdge edges[4] = {{1, float(rect.top), true},
                            {0, float(rect.right), false},
                            {1, float(rect.bottom), false},
                            {0, float(rect.left), true}};
    int from = 0;
    for (const SEdge& edge : edges)
    {
        count = ClipEdge(work[from], count, edge, work[1 - from]);
        from = 1 - from;
        if (count == 0)
            return 0;
    }
    std::copy(work[from], work[from] + count * 3, out);
    return count;
}

// ---- Redraw ----

namespace {

// Tests for upright sides and a single colour, with exact float compares. Such a quad can be cut
// by moving its sides in DrawCutQuad; a rotated or shaded one goes through triangle clipping.
bool IsPlainAxisQuad(const SVertex2D* v)
{
    return v[1].x == v[2].x && v[0].x == v[3].x && v[0].y == v[1].y && v[2].y == v[3].y &&
           v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
}

void MarkRecord(CCellGrid& grid, const SDirtyRecord& record)
{
    SCellRect cells = grid.CellRectFromBounds(QuadBounds(record.vertices));
    if (grid.ClipCellRect(cells))
        grid.SetCellsDirty(cells);
}

// Moves the sides of the quad in to r and shifts the texture coordinates by the same share. With x
// from 0 to 100, u from 0 to 1 and r starting at 64, uLeft becomes 0.64.
void DrawCutQuad(CGraphics& device, CVertexBuffer& buffer, const SVertex2D* v, const SPixelRect& r)
{
    float left = v[0].x, top = v[0].y, right = v[2].x, bottom = v[2].y;
    const float rl = float(r.left), rt = float(r.top), rr = float(r.right), rb = float(r.bottom);
    // Past this test, a side that gets cut lies strictly beyond a line the quad reaches, so width
    // or height is above zero in the divisions. The negated form also drops NaN coordinates.
    if (!(left <= rr && top <= rb && rl <= right && rt <= bottom))
        return;
    const float u0 = v[0].u, u1 = v[2].u, v0 = v[0].v, v1 = v[2].v;
    float uLeft = u0, uRight = u1, vTop = v0, vBottom = v1;
    const float width = right - left, height = bottom - top;
    if (left < rl)
    {
        uLeft = u0 + (u1 - u0) * ((rl - left) / width);
        left = rl;
    }
    if (rr < right)
    {
        // Measured from v[0].x, since left may already have moved to rl.
        uRight = u0 + (u1 - u0) * ((rr - v[0].x) / width);
        right = rr;
    }
    if (top < rt)
    {
        vTop = v0 + (v1 - v0) * ((rt - top) / height);
        top = rt;
    }
    if (rb < bottom)
    {
        vBottom = v0 + (v1 - v0) * ((rb - v[0].y) / height);
        bottom = rb;
    }
    const uint32_t color = v[0].color;
    const SVertex2D corners[4] = {{left, top, v[0].z, color, uLeft, vTop},
                                  {right, top, v[1].z, color, uRight, vTop},
                                  {right, bottom, v[2].z, color, uRight, vBottom},
                                  {left, bottom, v[3].z, color, uLeft, vBottom}};
    buffer.Lock(0, int32_t(sizeof corners), true);
    std::memcpy(buffer.GetData(), corners, sizeof corners);
    buffer.Unlock();
    device.DrawPrimitive(PRIMITIVE_QUAD_LIST, ref_ptr<CVertexBuffer>(&buffer), 0, 1, nullptr);
}

void DrawClippedTriangles(CGraphics& device, CVertexBuffer& buffer, const SVertex2D* v, const SPixelRect& r)
{
    const SVertex2D triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    SVertex2D clipped[kMaxClipTriangles * 3];
    int32_t count;
    const SQuadBounds b = QuadBounds(v);
    // A quad wholly inside r skips clipping, and its two triangles go out unchanged.
    if (b.minX >= float(r.left) && b.maxX <= float(r.right) && b.minY >= float(r.top) && b.maxY <= float(r.bottom))
    {
        std::copy(triangles, triangles + 6, clipped);
        count = 2;
    }
    else
        count = ClipTrianglesToRect(triangles, 2, r, clipped);
    if (count == 0)
        return;
    const int32_t bytes = count * 3 * int32_t(sizeof(SVertex2D));
    buffer.Lock(0, bytes, true);
    std::memcpy(buffer.GetData(), clipped, size_t(bytes));
    buffer.Unlock();
    device.DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, ref_ptr<CVertexBuffer>(&buffer), 0, count, nullptr);
}

} // namespace

void RedrawDirty(CDirtyRecordList& current, CGraphics& device, CCellGrid& grid, CDirtyRecordList& previous,
                 CVertexBuffer& vertexBuffer)
{
    constexpr uint32_t kBuckets = CDirtyRecordList::kBucketCount;
    // Records gone since the earlier frame: the area they covered has to be drawn again.
    for (const SDirtyRecord& record : previous.GetRecords())
        if (!current.BucketContains(record.hash % kBuckets, record))
            MarkRecord(grid, record);
    // Records that are new. A moved quad counts in both loops, so its old and new places are both
    // marked.
    for (const SDirtyRecord& record : current.GetRecords())
        if (!previous.BucketContains(record.hash % kBuckets, record))
            MarkRecord(grid, record);

    static thread_local std::vector<SPixelRect> rects;
    // Marking must be finished before this loop. It goes through unchanged records too, because a
    // marked cell needs each layer that overlaps it, in draw order.
    for (const SDirtyRecord& record : current.GetRecords())
    {
        SCellRect cells = grid.CellRectFromBounds(QuadBounds(record.vertices));
        if (!grid.ClipCellRect(cells))
            continue;
        bool found = false;
        for (int32_t row = cells.firstRow; row <= cells.lastRow && !found; ++row)
            for (int32_t column = cells.firstColumn; column <= cells.lastColumn && !found; ++column)
                found = grid.GetCell(column, row) != 0;
        if (!found)
            continue;
        rects.clear();
        // No limits are set, so the rectangles cover every marked cell under the record. They do
        // not overlap, so a blended quad is not laid twice over the same area.
        grid.FindDirtyRectangles(cells, rects, 0x7FFFFFFF, 0x7FFFFFFF, -1);
        if (rects.empty())
            continue;
        device.SetBlendFunc(record.source, record.dest, 0);
        device.gSwitch(SWITCH_ALPHA_BLEND, (record.blending & 0xFF) != 0);
        // Stays null when the record has no handle or the handle holds no texture, and that null
        // is passed to SetTexture.
        ref_ptr<CTextureHandle> texture;
        if (record.texture && record.texture->GetTexture())
            texture = record.texture;
        device.SetTexture(0, texture);
        const bool plain = IsPlainAxisQuad(record.vertices);
        for (const SPixelRect& r : rects)
        {
            if (plain)
                DrawCutQuad(device, vertexBuffer, record.vertices, r);
            else
                DrawClippedTriangles(device, vertexBuffer, record.vertices, r);
        }
    }
}

// ---- Tracker ----

CDirtyTracker::CDirtyTracker(CGraphics* device, const ref_ptr<CVertexBuffer>& vertexBuffer)
    : m_device(device), m_vertexBuffer(vertexBuffer), m_current(new CDirtyRecordList),
      m_previous(new CDirtyRecordList), m_beforePrevious(new CDirtyRecordList), m_grid(new CCellGrid(device))
{
}

CDirtyTracker::~CDirtyTracker() = default;

// With all earlier frames forgotten, the next Flush finds every recorded quad new and marks its
// cells.
void CDirtyTracker::Reset()
{
    m_current->Clear();
    m_previous->Clear();
    m_beforePrevious->Clear();
    m_grid->FitToScreen();
    m_grid->Clear();
}

// Draws the frame recorded since the last call, then puts an empty list in m_current. Without a
// vertex buffer nothing is drawn, but the lists still move on.
void CDirtyTracker::Flush()
{
    if (!m_current)
        return;
    if (m_vertexBuffer)
        RedrawDirty(*m_current, *m_device, *m_grid, *m_previous, *m_vertexBuffer);
    m_previous->Clear();
    // With flipping, three lists rotate and the next Flush compares with the frame two back, frame
    // 3 with frame 1, as a pair of flipped buffers still holds that frame in the one drawn next.
    // Otherwise two lists swap, and frame 3 compares with frame 2.
    if (m_device->m_fullscreenFlip)
    {
        // Keeps a reference to the list while m_current is pointed elsewhere.
        ref_ptr<CDirtyRecordList> oldCurrent = m_current;
        m_current = m_previous;
        m_previous = m_beforePrevious;
        m_beforePrevious = oldCurrent;
    }
    else
        std::swap(m_current, m_previous);
}

} // namespace Engine::Graphics
