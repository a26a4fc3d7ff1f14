#pragma once
// Dirty-rectangle redraw. While the tracker exists, 2D drawing records its quads instead of
// drawing them; at the end of the frame the records are compared with those of the frame
// the back buffer still shows, the screen cells under every change are set dirty, and only
// the records that overlap dirty cells are drawn again, clipped to the dirty rectangles.
//
// The cell grid is also a plain byte grid with a maximal-rectangle search, usable on its own.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureManager.h"

namespace Engine::Graphics {

class CGraphics;

// The 2D vertex layout (position, packed colour, texture coordinates): 24 bytes.
struct SVertex2D
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(SVertex2D) == 24, "the 2D vertex is six 32-bit words");

// The blend state recorded with every quad.
struct SDirtyBlendState
{
    int32_t source = 2;
    int32_t dest = 2;
    uint8_t blending = 0;
};

// One recorded quad. Compared and hashed as 28 words (24 vertex words, the texture, the
// two factors and the blending flag).
struct SDirtyRecord
{
    SVertex2D vertices[4];
    ref_ptr<CTextureHandle> texture;
    int32_t source = 2;
    int32_t dest = 2;
    uint32_t blending = 0; // 1 or 0 in the low byte
    uint32_t hash = 0;

    bool IsEmpty() const { return !texture && source == 2 && dest == 2 && blending == 0; }
    // Equal in all 29 words; textures compare by identity.
    bool operator==(const SDirtyRecord& other) const;
};

// rotl-based hash of the 28 words before the hash field.
uint32_t ComputeDirtyRecordHash(const SDirtyRecord& record);

class CDirtyRecordList : public CReferenced
{
    ORV_CLASS_DESC_BASE(CDirtyRecordList, CReferenced)

public:
    static constexpr uint32_t kBucketCount = 512;

    struct SBucket
    {
        std::vector<SDirtyRecord> records; // capacity managed as 0, 8, 16, 32...
    };

    CDirtyRecordList() : m_buckets(kBucketCount) {}
    ~CDirtyRecordList() override { Clear(); }

    // Adds a record to its bucket (unless an equal one is there) and to the vector.
    void Add(const SDirtyRecord& record);
    bool BucketContains(uint32_t bucket, const SDirtyRecord& record) const;
    // Releases every texture and empties the buckets (capacities kept) and the vector.
    void Clear();

    const std::vector<SDirtyRecord>& GetRecords() const { return m_records; }
    const SBucket& GetBucket(uint32_t index) const { return m_buckets[index]; }

private:
    std::vector<SBucket> m_buckets;
    std::vector<SDirtyRecord> m_records;
};

// Records quads of 2D vertices (four per quad) with the state and the texture.
void RecordQuads(const SDirtyBlendState& state, CDirtyRecordList& list, const SVertex2D* vertices,
                 int32_t quadCount, const ref_ptr<CTextureHandle>& texture);

// Inclusive cell rectangle.
struct SCellRect
{
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    int32_t firstRow = 0;
    int32_t lastRow = 0;
};

// Pixel rectangle; right and bottom are exclusive.
struct SPixelRect
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Pixel bounds of a quad.
struct SQuadBounds
{
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
};

SQuadBounds QuadBounds(const SVertex2D* vertices);

class CCellGrid : public CReferenced
{
    ORV_CLASS_DESC_BASE(CCellGrid, CReferenced)

public:
    // The device's grid: cells of 64 x 48 pixels fitted to its logical screen, all clean.
    explicit CCellGrid(CGraphics* device);
    // A free grid of columns x rows cells of 1 x 1.
    CCellGrid(int32_t columns, int32_t rows);

    void SetSize(int32_t columns, int32_t rows);
    // Refits to the device's logical screen when its size changed.
    void FitToScreen();
    void Clear();

    SCellRect CellRectFromBounds(const SQuadBounds& bounds) const;
    bool ClipCellRect(SCellRect& rect) const;
    void SetCellsDirty(const SCellRect& rect);
    // Appends maximal rectangles of dirty cells inside the cell rectangle, largest first.
    void FindDirtyRectangles(const SCellRect& rect, std::vector<SPixelRect>& out, int32_t maxWidth,
                             int32_t maxHeight, int32_t maxCount);

    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetCellWidth() const { return m_cellWidth; }
    int32_t GetCellHeight() const { return m_cellHeight; }
    uint8_t GetCell(int32_t column, int32_t row) const { return m_cells[size_t(row) * m_columns + column]; }
    void SetCell(int32_t column, int32_t row, uint8_t value) { m_cells[size_t(row) * m_columns + column] = value; }
    int32_t CountDirty() const;

private:
    float m_inverseCellWidth = 1.0f;
    float m_inverseCellHeight = 1.0f;
    std::vector<uint8_t> m_scratch;
    std::vector<uint8_t> m_cells;
    std::vector<int32_t> m_histogram; // heights, left ends, right ends and the stack
    CGraphics* m_device = nullptr;
    int32_t m_columns = -1;
    int32_t m_rows = -1;
    int32_t m_screenWidth = -1;
    int32_t m_screenHeight = -1;
    int32_t m_cellWidth = 1;
    int32_t m_cellHeight = 1;
};

// Redraws the records of the current list that lie under cells made dirty by the changes
// between the two lists, through the device and its 2D vertex buffer (at least 96 vertices).
void RedrawDirty(CDirtyRecordList& current, CGraphics& device, CCellGrid& grid, CDirtyRecordList& previous,
                 CVertexBuffer& vertexBuffer);

// Clips the triangles (three vertices each) to a rectangle; exposed for tests.
// Returns the number of triangles written to out (at most 32).
int32_t ClipTrianglesToRect(const SVertex2D* triangles, int32_t count, const SPixelRect& rect, SVertex2D* out);

// The tracker state of a device: the three record lists and the cell grid.
class CDirtyTracker
{
public:
    // Makes the grid and three empty lists. The vertex buffer is the device's 2D buffer.
    CDirtyTracker(CGraphics* device, const ref_ptr<CVertexBuffer>& vertexBuffer);
    ~CDirtyTracker();
    CDirtyTracker(const CDirtyTracker&) = delete;
    CDirtyTracker& operator=(const CDirtyTracker&) = delete;

    // Empties the lists, refits the grid and clears it.
    void Reset();
    void ClearDirtyGrid() { m_grid->Clear(); }
    ref_ptr<CCellGrid> GetDirtyGrid() const { return m_grid; }
    ref_ptr<CDirtyRecordList> GetCurrentRecordList() const { return m_current; }
    ref_ptr<CDirtyRecordList> GetPreviousRecordList() const { return m_previous; }
    // The end-of-frame step: redraw, clear the previous list, rotate the lists (with the
    // device's fullscreen flip flag each frame is compared with the one two frames back).
    void Flush();

private:
    CGraphics* m_device = nullptr;
    ref_ptr<CVertexBuffer> m_vertexBuffer;
    ref_ptr<CDirtyRecordList> m_current;
    ref_ptr<CDirtyRecordList> m_previous;
    ref_ptr<CDirtyRecordList> m_beforePrevious;
    ref_ptr<CCellGrid> m_grid;
};

} // namespace Engine::Graphics
