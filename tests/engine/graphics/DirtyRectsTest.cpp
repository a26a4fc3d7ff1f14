// Dirty-rectangle redraw: records and their hash, the cell grid and its rectangle search,
// RedrawDirty with quad cutting and triangle clipping, and the list rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/graphics/DirtyDrawDevice.h"

using namespace GraphicsTest;

namespace {

SDirtyRecord MakeRecord(float x0, float y0, float x1, float y1, uint32_t color = 0xFFFFFFFFu)
{
    SDirtyRecord record;
    MakeQuad(record.vertices, x0, y0, x1, y1, color);
    // The hash covers the vertices and the blend fields, so it is computed last; changing a field
    // afterwards would leave it stale.
    record.hash = ComputeDirtyRecordHash(record);
    return record;
}

float TriangleArea(const SVertex2D& a, const SVertex2D& b, const SVertex2D& c)
{
    // Half the cross product of two edges, made positive so that winding does not matter: (0,0),
    // (4,0), (0,3) gives |4 * 3 - 0 * 0| / 2 = 6.
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// A frame: records every quad on the tracker's current list, then flushes.
void DrawFrame(CDirtyTracker& tracker, const std::vector<std::array<float, 4>>& quads)
{
    // The grid is cleared before the frame and not after the flush, so a test can still read the
    // dirty cells once DrawFrame returns.
    tracker.ClearDirtyGrid();
    // The lists rotate at each flush, so the current one has to be fetched anew for every frame.
    ref_ptr<CDirtyRecordList> list = tracker.GetCurrentRecordList();
    for (const auto& q : quads)
    {
        SVertex2D v[4];
        MakeQuad(v, q[0], q[1], q[2], q[3]);
        RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 1, nullptr);
    }
    tracker.Flush();
}

} // namespace

// Pinned values, worked out apart from the code from the 28 words (vertex floats as their
// bit patterns, the colour, the texture word, the two factors and the blending flag).
TEST(DirtyRecords, HashHasPinnedValues)
{
    SDirtyRecord record = MakeRecord(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(record.hash, 0xF53E71B8u);
    EXPECT_TRUE(record.IsEmpty()) << "no texture, factors one/one and no blending";
    // Moving the bottom edge by half a pixel changes two y values and has to give another hash.
    EXPECT_EQ(MakeRecord(1.0f, 2.0f, 3.0f, 4.5f).hash, 0xF53E7538u);

    SDirtyRecord blended;
    MakeQuad(blended.vertices, 10.0f, 20.0f, 74.0f, 84.0f, 0x80FF0000u);
    blended.source = 5;
    blended.dest = 6;
    blended.blending = 1;
    EXPECT_EQ(ComputeDirtyRecordHash(blended), 0x0D003ACCu);

    SDirtyRecord zero;
    // The factors do not default to zero, so they are cleared by hand. With all words zero the
    // hash is 0, so no constant is mixed in.
    zero.source = 0;
    zero.dest = 0;
    EXPECT_EQ(ComputeDirtyRecordHash(zero), 0u);
}

TEST(DirtyRecords, EqualRecordsShareABucketButBothStayInOrder)
{
    ref_ptr<CDirtyRecordList> list = new CDirtyRecordList;
    SVertex2D v[8];
    MakeQuad(v, 0, 0, 10, 10);
    MakeQuad(v + 4, 0, 0, 10, 10);
    // The count is in quads: 2 takes all eight vertices.
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 2, nullptr);
    ASSERT_EQ(list->GetRecords().size(), 2u);
    const uint32_t bucket = list->GetRecords()[0].hash % CDirtyRecordList::kBucketCount;
    // The ordered vector keeps both equal records because each has to be drawn in turn. The bucket
    // only answers whether a record exists, so one copy is enough.
    EXPECT_EQ(list->GetBucket(bucket).records.size(), 1u);
    EXPECT_TRUE(list->BucketContains(bucket, list->GetRecords()[1]));

    // Records that differ only in their texture are told apart.
    CDirtyDrawDevice device;
    ref_ptr<CTextureHandle> a = new CTextureHandle(nullptr, nullptr);
    ref_ptr<CTextureHandle> b = new CTextureHandle(nullptr, nullptr);
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 1, a);
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 1, b);
    EXPECT_FALSE(list->GetRecords()[2] == list->GetRecords()[3]);
    // The third reference is the local variable a, the one left after Clear.
    EXPECT_EQ(a->GetRefCount(), 3) << "the vector and the bucket hold references";
    list->Clear();
    EXPECT_EQ(a->GetRefCount(), 1) << "clearing releases the textures";
    EXPECT_TRUE(list->GetRecords().empty());
    // Clearing keeps the bucket's storage, so filling the list again need not allocate it anew.
    EXPECT_GE(list->GetBucket(bucket).records.capacity(), 8u) << "capacity kept";
}

TEST(CellGrid, CellRectanglesFromBounds)
{
    CDirtyDrawDevice device(640, 480);
    CCellGrid grid(&device);
    EXPECT_EQ(grid.GetColumns(), 10);
    EXPECT_EQ(grid.GetRows(), 10);
    // The first cell is the minimum divided by the cell size, rounded down; the last is the
    // maximum divided by it, rounded up, and counts as part of the rectangle. So 10 to 50 gives
    // columns 0 to 1, and 64 to 128 gives 1 to 2. The result is not yet limited to the grid, hence
    // -1 and 11 in the last case.
    struct Case
    {
        float minX, maxX, minY, maxY;
        int firstColumn, lastColumn, firstRow, lastRow;
    } cases[] = {
        {10, 50, 0, 48, 0, 1, 0, 1},
        {10, 64, 0, 47, 0, 1, 0, 1},
        {64, 128, 48, 96, 1, 2, 1, 2},
        {-20, 5, 470, 500, -1, 1, 9, 11},
    };
    for (const Case& c : cases)
    {
        SCellRect r = grid.CellRectFromBounds(SQuadBounds{c.minX, c.maxX, c.minY, c.maxY});
        EXPECT_EQ(r.firstColumn, c.firstColumn) << c.minX;
        EXPECT_EQ(r.lastColumn, c.lastColumn) << c.maxX;
        EXPECT_EQ(r.firstRow, c.firstRow) << c.minY;
        EXPECT_EQ(r.lastRow, c.lastRow) << c.maxY;
    }
    SCellRect clipped = grid.CellRectFromBounds(SQuadBounds{-20, 5, 470, 500});
    ASSERT_TRUE(grid.ClipCellRect(clipped));
    EXPECT_EQ(clipped.firstColumn, 0);
    EXPECT_EQ(clipped.lastRow, 9);
    // 700 / 64 rounds down to column 10, past the last column 9, so nothing is left after
    // clipping.
    SCellRect offscreen = grid.CellRectFromBounds(SQuadBounds{700, 800, 10, 20});
    EXPECT_FALSE(grid.ClipCellRect(offscreen));
    // Rows -3 to -1 all lie above the grid.
    SCellRect above = grid.CellRectFromBounds(SQuadBounds{10, 20, -100, -60});
    EXPECT_FALSE(grid.ClipCellRect(above));
    // 1e30 does not fit a 32-bit integer, so the value has to be limited before it is converted.
    SCellRect huge = grid.CellRectFromBounds(SQuadBounds{-1e30f, 1e30f, 0, 1});
    ASSERT_TRUE(grid.ClipCellRect(huge)) << "far-away coordinates do not overflow";
    EXPECT_EQ(huge.lastColumn, 9);
}

TEST(CellGrid, FindDirtyRectanglesBlockAndLShape)
{
    // Built without a device, the grid reports rectangles in cells instead of pixels.
    ref_ptr<CCellGrid> grid = new CCellGrid(8, 8);
    for (int r = 2; r <= 4; ++r)
        for (int c = 1; c <= 3; ++c)
            grid->SetCell(c, r, 1);
    std::vector<SPixelRect> out;
    // 0x7FFFFFFF is the largest 32-bit signed value, so no size limit applies, and -1 sets no
    // maximum count.
    grid->FindDirtyRectangles(SCellRect{0, 7, 0, 7}, out, 0x7FFFFFFF, 0x7FFFFFFF, -1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].left, 1);
    // Cell rectangles include their last cell, but the rectangles found end one past it: columns 1
    // to 3 give left 1 and right 4.
    EXPECT_EQ(out[0].right, 4);
    EXPECT_EQ(out[0].top, 2);
    EXPECT_EQ(out[0].bottom, 5);
    EXPECT_EQ(grid->CountDirty(), 9) << "the cells themselves are not changed";

    // L: a vertical leg of 5 cells in column 0 and a foot of 3 more along row 4.
    grid->Clear();
    for (int r = 0; r <= 4; ++r)
        grid->SetCell(0, r, 1);
    for (int c = 1; c <= 3; ++c)
        grid->SetCell(c, 4, 1);
    out.clear();
    grid->FindDirtyRectangles(SCellRect{0, 7, 0, 7}, out, 0x7FFFFFFF, 0x7FFFFFFF, -1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].left, 0);
    EXPECT_EQ(out[0].right, 1);
    EXPECT_EQ(out[0].top, 0);
    EXPECT_EQ(out[0].bottom, 5) << "the larger leg first";
    // Row 4 has four dirty cells, but the one in column 0 went with the leg, so the foot starts at
    // column 1 and no cell is covered twice.
    EXPECT_EQ(out[1].left, 1);
    EXPECT_EQ(out[1].right, 4);
    EXPECT_EQ(out[1].top, 4);
    EXPECT_EQ(out[1].bottom, 5);

    // Limits: width cut and the maximum count.
    grid->Clear();
    for (int c = 0; c < 8; ++c)
        grid->SetCell(c, 0, 1);
    out.clear();
    grid->FindDirtyRectangles(SCellRect{0, 7, 0, 7}, out, 3, 0x7FFFFFFF, -1);
    // Eight cells with a width limit of 3 split into 3, 3 and 2.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].right - out[0].left, 3);
    EXPECT_EQ(out[2].right, 8);
    out.clear();
    grid->FindDirtyRectangles(SCellRect{0, 7, 0, 7}, out, 3, 0x7FFFFFFF, 2);
    // The search stops at the maximum count, so the last two cells are not reported.
    EXPECT_EQ(out.size(), 2u);
}

TEST(CellGrid, DeviceGridUsesPixelCells)
{
    CDirtyDrawDevice device(640, 480);
    CCellGrid grid(&device);
    // Columns 1 to 2 and row 3 become pixels 1 * 64 = 64 to 3 * 64 = 192 across and 3 * 48 = 144
    // to 4 * 48 = 192 down.
    grid.SetCellsDirty(SCellRect{1, 2, 3, 3});
    std::vector<SPixelRect> out;
    grid.FindDirtyRectangles(SCellRect{0, 9, 0, 9}, out, 0x7FFFFFFF, 0x7FFFFFFF, -1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].left, 64);
    EXPECT_EQ(out[0].right, 192);
    EXPECT_EQ(out[0].top, 144);
    EXPECT_EQ(out[0].bottom, 192);
}

TEST(DirtyClipping, TrianglesStayInsideAndKeepTheirArea)
{
    // A square rotated by 45 degrees around (100, 100), much larger than the rectangle.
    SVertex2D v[4] = {{100, -100, 0.5f, 0xFF0000FFu, 0, 0},
                      {300, 100, 0.5f, 0xFF00FF00u, 1, 0},
                      {100, 300, 0.5f, 0xFFFF0000u, 1, 1},
                      {-100, 100, 0.5f, 0xFFFFFFFFu, 0, 1}};
    const SVertex2D triangles[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
    // Cutting a triangle at one edge leaves at most two, so four edges in turn leave at most 16,
    // and two input triangles at most 32.
    SVertex2D out[32 * 3];
    // The order is left, right, top, bottom, not left, top, right, bottom.
    SPixelRect rect{64, 128, 48, 96};
    int32_t count = ClipTrianglesToRect(triangles, 2, rect, out);
    ASSERT_GT(count, 0);
    ASSERT_LE(count, 32);
    float area = 0.0f;
    for (int32_t t = 0; t < count; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            const SVertex2D& p = out[t * 3 + k];
            // The small margin allows for float rounding where an edge is cut.
            EXPECT_GE(p.x, 63.999f);
            EXPECT_LE(p.x, 128.001f);
            EXPECT_GE(p.y, 47.999f);
            EXPECT_LE(p.y, 96.001f);
            EXPECT_EQ(p.z, 0.5f) << "z comes from an inside vertex";
        }
        area += TriangleArea(out[t * 3], out[t * 3 + 1], out[t * 3 + 2]);
    }
    // All pieces lie inside the rectangle, so their areas have to add up to 64 * 48 = 3072; a gap
    // would lower the sum and an overlap raise it.
    EXPECT_NEAR(area, 64.0f * 48.0f, 1.0f) << "the rectangle lies wholly inside the square";

    // A rectangle beside the square: nothing is left.
    SPixelRect outside{400, 500, 400, 500};
    EXPECT_EQ(ClipTrianglesToRect(triangles, 2, outside, out), 0);
}

TEST(DirtyRedraw, IdenticalFrameDrawsNothing)
{
    CDirtyDrawDevice device;
    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    CDirtyTracker tracker(&device, buffer);
    DrawFrame(tracker, {{0, 0, 640, 480}, {100, 100, 164, 148}});
    EXPECT_EQ(device.draws.size(), 2u) << "the first frame draws everything";
    device.draws.clear();
    device.calls.clear();
    DrawFrame(tracker, {{0, 0, 640, 480}, {100, 100, 164, 148}});
    EXPECT_TRUE(device.draws.empty());
    // With no dirty cell not even a blend or texture call may reach the device.
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(tracker.GetDirtyGrid()->CountDirty(), 0);
}

TEST(DirtyRedraw, MovingASpriteRedrawsOldAndNewCellsInDrawingOrder)
{
    CDirtyDrawDevice device;
    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    CDirtyTracker tracker(&device, buffer);
    DrawFrame(tracker, {{0, 0, 640, 480}, {10, 10, 50, 40}});
    device.draws.clear();
    device.calls.clear();
    // The background is unchanged and marks no cell itself, yet it has to be drawn again wherever
    // the sprite left or arrived.
    DrawFrame(tracker, {{0, 0, 640, 480}, {200, 100, 240, 140}});

    ref_ptr<CCellGrid> grid = tracker.GetDirtyGrid();
    EXPECT_EQ(grid->GetCell(0, 0), 1) << "old position";
    EXPECT_EQ(grid->GetCell(3, 2), 1) << "new position";
    EXPECT_EQ(grid->CountDirty(), 4 + 4) << "cells 0-1 x 0-1 (old), 3-4 x 2-3 (new): last cells counted inclusively";
    // Background first (cut to each dirty rectangle), then the sprite.
    ASSERT_GE(device.draws.size(), 3u);
    // The last draw is the sprite and is checked separately; all draws before it have to be pieces
    // of the background.
    for (size_t i = 0; i + 1 < device.draws.size(); ++i)
    {
        EXPECT_EQ(device.draws[i].type, PRIMITIVE_QUAD_LIST);
        const SDrawCall& call = device.draws[i];
        ASSERT_EQ(call.vertices.size(), 4u);
        const float w = call.vertices[2].x - call.vertices[0].x;
        EXPECT_EQ(std::fmod(call.vertices[0].x, 64.0f), 0.0f) << "background cut to whole cells";
        EXPECT_GT(w, 0.0f);
        // u follows x across the background (0 at x = 0, 1 at x = 640).
        EXPECT_NEAR(call.vertices[0].u, call.vertices[0].x / 640.0f, 1e-6);
        EXPECT_NEAR(call.vertices[2].v, call.vertices[2].y / 480.0f, 1e-6);
    }
    const SDrawCall& sprite = device.draws.back();
    // The dirty cells cover 192 to 320 across and 96 to 192 down, which holds the whole sprite
    // from 200,100 to 240,140.
    EXPECT_EQ(sprite.vertices[0].x, 200.0f) << "the sprite lies inside its rectangle and is not cut";
    EXPECT_EQ(sprite.vertices[2].y, 140.0f);
    // The first call is a state change, so the recorded factors 5 and 6 are in place before
    // anything is drawn.
    EXPECT_EQ(device.calls.front(), "SetBlendFunc:5,6,0");
}

TEST(DirtyRedraw, ResetRedrawsEverythingAndFlipComparesTwoFramesBack)
{
    CDirtyDrawDevice device;
    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    CDirtyTracker tracker(&device, buffer);
    DrawFrame(tracker, {{0, 0, 640, 480}});
    tracker.Reset();
    device.draws.clear();
    DrawFrame(tracker, {{0, 0, 640, 480}});
    EXPECT_EQ(tracker.GetDirtyGrid()->CountDirty(), 100) << "after a reset every record is new";
    // The 100 dirty cells merge into one rectangle, so the background needs a single draw.
    EXPECT_EQ(device.draws.size(), 1u);

    // With the flip flag, frame 3 compares with frame 1, not with frame 2.
    device.m_fullscreenFlip = 1;
    // Drops the lists recorded without the flag, so frame 1 has nothing older to match.
    tracker.Reset();
    DrawFrame(tracker, {{0, 0, 64, 48}});  // frame 1
    DrawFrame(tracker, {{64, 0, 128, 48}}); // frame 2
    device.draws.clear();
    DrawFrame(tracker, {{0, 0, 64, 48}}); // frame 3: equal to frame 1
    // When pages are flipped, the buffer being drawn still shows the frame before last, so that is
    // the one to compare with.
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(tracker.GetDirtyGrid()->CountDirty(), 0);
    DrawFrame(tracker, {{0, 0, 64, 48}}); // frame 4: frame 2 had another quad
    EXPECT_GT(tracker.GetDirtyGrid()->CountDirty(), 0);
}

TEST(DirtyRedraw, RotatedQuadsDrawAsClippedTriangles)
{
    CDirtyDrawDevice device;
    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    CDirtyTracker tracker(&device, buffer);
    // Recorded by hand because DrawFrame can only build upright quads.
    ref_ptr<CDirtyRecordList> list = tracker.GetCurrentRecordList();
    SVertex2D v[4] = {{100, 10, 0, 0xFFFFFFFFu, 0, 0},
                      {190, 100, 0, 0xFFFFFFFFu, 1, 0},
                      {100, 190, 0, 0xFFFFFFFFu, 1, 1},
                      {10, 100, 0, 0xFFFFFFFFu, 0, 1}};
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 1, nullptr);
    // A second frame changes a background strip, so the diamond is redrawn in part only.
    tracker.Flush();
    // The flush has rotated the lists, so the one fetched above is no longer current.
    list = tracker.GetCurrentRecordList();
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, v, 1, nullptr);
    SVertex2D strip[4];
    // The strip from 96 to 140 touches rows 2 and 3, so pixels 96 to 192 become dirty across the
    // full width.
    MakeQuad(strip, 0, 96, 640, 140);
    // The first frame marked all the diamond's cells; left in place, they would make it redraw
    // whole instead of clipped.
    tracker.ClearDirtyGrid();
    RecordQuads(SDirtyBlendState{5, 6, 1}, *list, strip, 1, nullptr);
    device.draws.clear();
    tracker.Flush();
    ASSERT_FALSE(device.draws.empty());
    // The diamond was recorded first, so it is drawn first; cut at a slant it is no longer a quad,
    // hence the triangles.
    EXPECT_EQ(device.draws[0].type, PRIMITIVE_TRIANGLE_LIST);
    for (const SVertex2D& p : device.draws[0].vertices)
    {
        EXPECT_GE(p.y, 96.0f - 1e-3f);
        EXPECT_LE(p.y, 192.0f + 1e-3f) << "clipped to the dirty rows 2 and 3";
    }
}

// A device extension that stands for the draw queue: it records one quad when asked to flush.
class CPendingQuad : public IDeviceExtension
{
public:
    explicit CPendingQuad(CGraphics* device) : m_device(device) {}
    void FlushPending() override
    {
        SVertex2D quad[4];
        MakeQuad(quad, 1, 2, 3, 4);
        // Needs the device's tracker to exist already, so the test creates the tracker before it
        // installs this object.
        RecordQuads(SDirtyBlendState{5, 6, 1}, *m_device->GetDirtyTracker()->GetCurrentRecordList(), quad, 1,
                    nullptr);
    }

private:
    // Not owned: the device itself holds this object, so an owning pointer would form a cycle.
    CGraphics* m_device;
};

TEST(DirtyClear, TheColourClearIsRecordedAfterWhatWasQueuedBeforeIt)
{
    CDirtyDrawDevice device(320, 200);
    uint32_t flags = CLEAR_COLOR | CLEAR_DEPTH;
    // flags is passed by reference; with a tracker the call removes the bits it handles itself.
    device.ClearThroughTracker(flags);
    EXPECT_EQ(flags, uint32_t(CLEAR_COLOR | CLEAR_DEPTH)) << "without the tracker nothing changes";

    ref_ptr<CMemoryVertexBuffer> buffer = new CMemoryVertexBuffer(&device, 1024);
    device.CreateDirtyTracker(buffer.Get());
    device.SetDrawQueueStorage(std::make_unique<CPendingQuad>(&device));
    device.m_clearColor = SColor4{1.0f, 0.5f, 0.0f, 1.0f};
    device.ClearThroughTracker(flags);
    // The colour clear becomes a recorded full-screen quad, while the depth clear stays with the
    // caller.
    EXPECT_EQ(flags, uint32_t(CLEAR_DEPTH)) << "the colour flag is taken";
    // Refers to the live vector, so the records added by the second clear show up in it.
    const std::vector<SDirtyRecord>& records = device.GetDirtyTracker()->GetCurrentRecordList()->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].vertices[0].x, 1.0f) << "the queued quad first";
    // A copy, not a reference: the second clear makes the vector grow, which may move its
    // elements.
    const SDirtyRecord clear = records[1];
    EXPECT_EQ(clear.vertices[0].x, 0.0f);
    EXPECT_EQ(clear.vertices[0].y, 0.0f);
    EXPECT_EQ(clear.vertices[2].x, 320.0f);
    EXPECT_EQ(clear.vertices[2].y, 200.0f);
    // This device's colours have red in the low byte; 0.5 x 255.5 = 127.
    EXPECT_EQ(clear.vertices[0].color, 0xFF007FFFu);
    EXPECT_EQ(clear.blending, 0u) << "it replaces what lies below";
    EXPECT_FALSE(clear.texture);
    // A second clear compares equal to the first: an unchanged frame stays unchanged.
    device.ClearThroughTracker(flags = CLEAR_COLOR);
    // The second clear flushes the queue again, so the queued quad is record 2 and the clear is
    // record 3.
    EXPECT_EQ(records[3], clear);
    // Removes the queue while the device it points to still exists.
    device.SetDrawQueueStorage(nullptr);
}
