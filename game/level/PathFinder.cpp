#include "game/level/PathFinder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <type_traits>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitMover.h"
#include "game/shell/ShellConstants.h"
#include "platform/win32/Folders.h"

using Engine::Geometry::CVector2;

namespace {

constexpr const char* kPathNotFound = "Path not found : N%i";
constexpr const char* kPathEnds = "(%i,%i) -> (%i,%i)";
constexpr const char* kGridDumpPattern = "level%03i.txt";
// The line-of-sight test samples the line this often, in cells.
constexpr float kLineSampleStep = 0.2f;
// How far (in cells) a computed sample may stray from the exact line by rounding, with room
// to spare: coordinates stay below a few thousand cells, where a float's step is below 0.001.
constexpr float kLineMargin = 0.01f;
// Room letters of the grid dump.
constexpr int32_t kDumpLetters = 25;

// The eight neighbours in the order the search visits them.
constexpr int32_t kNeighbourX[8] = {1, 0, -1, 0, 1, 1, -1, -1};
constexpr int32_t kNeighbourY[8] = {0, 1, 0, -1, 1, -1, -1, 1};

// The blocked neighbours as bits in the visiting order, looked up by the 3 x 3 cells around
// one: bits 0-2 the row above (bit 2 the left cell), 3-5 the cell's own row, 6-8 the row below.
constexpr auto kWallsOfNeighbourhood = [] {
    std::array<uint8_t, 512> walls{};
    for (uint32_t cells = 0; cells < 512; ++cells)
        for (int i = 0; i < 8; ++i) {
            const uint32_t bit = uint32_t(3 * (kNeighbourY[i] + 1) + (1 - kNeighbourX[i]));
            walls[cells] = uint8_t(walls[cells] | ((cells >> bit) & 1u) << i);
        }
    return walls;
}();

// A float coordinate truncated toward zero into an int (NaN and huge values land far
// outside any grid).
int32_t TruncateCell(float value)
{
    if (!(std::fabs(value) < 1.0e9f))
        return value > 0.0f ? 1000000000 : -1000000000;
    return int32_t(value);
}

// Whether the cells first..last (inside the row) of a mask row are all free: the row's bytes
// tested whole, the two end bytes through masks.
bool IsSpanFree(const uint8_t* row, int32_t first, int32_t last)
{
    const int32_t firstByte = first >> 3, lastByte = last >> 3;
    const uint8_t head = uint8_t(0xFFu >> (first & 7));
    const uint8_t tail = uint8_t(0xFFu << (7 - (last & 7)));
    if (firstByte == lastByte)
        return (row[firstByte] & head & tail) == 0;
    if ((row[firstByte] & head) != 0 || (row[lastByte] & tail) != 0)
        return false;
    for (int32_t i = firstByte + 1; i < lastByte; ++i)
        if (row[i] != 0)
            return false;
    return true;
}

// A record's g and flags as one word: g in the low 16 bits, the flags above it (and the spare
// byte, always zero, at the top).
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(SAStarNode, flags) == offsetof(SAStarNode, g) + 2 &&
              offsetof(SAStarNode, spare) == offsetof(SAStarNode, g) + 3 && sizeof(SAStarNode) == 12);
// A search's costs stay far below the word's limits: each expansion adds at most 2 to the
// largest g, and a search ends after kMaxExpansions + 1 of them.
static_assert(2 * (CAStarPathFinder::kMaxExpansions + 2) < 0xFFFE);
uint32_t GAndFlags(const SAStarNode& node)
{
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&node) + offsetof(SAStarNode, g), sizeof word);
    return word;
}

} // namespace

// ---- Masks ----

void SNavigationMask::Create(int32_t w, int32_t h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    stride = (width + 7) / 8;
    bits.assign(size_t(stride) * size_t(height), 0);
}

void SNavigationMask::Free()
{
    bits.clear();
    bits.shrink_to_fit();
    width = height = stride = 0;
}

void SNavigationMask::SetBlocked(int32_t x, int32_t y)
{
    if (Contains(x, y))
        bits[size_t(y) * size_t(stride) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
}

// ---- Node table ----

CAStarNodeTable::CAStarNodeTable(int32_t width, int32_t height) : m_width(width), m_height(height)
{
    try {
        m_nodes.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), SAStarNode{});
    } catch (const std::bad_alloc&) {
        throw Engine::CException("CAStarPathFinder::AcquireNodeTable() : FAILED : Can't allocate a node table of "
                                 "%d x %d cells",
                                 width, height);
    }
    Reset();
}

void CAStarNodeTable::Reset()
{
    // A cleared record is all zero bytes (its fields are zero and it has no padding), so the
    // rows are cleared as bytes.
    static_assert(std::has_unique_object_representations_v<SAStarNode>);
    if (!IsTouchedEmpty())
        for (uint32_t y = m_minY; y <= m_maxY; ++y) {
            SAStarNode* row = m_nodes.data() + size_t(y) * size_t(m_width);
            std::memset(static_cast<void*>(row + m_minX), 0, size_t(m_maxX - m_minX + 1) * sizeof(SAStarNode));
        }
    m_minX = uint32_t(std::max(m_width - 1, 0));
    m_minY = uint32_t(std::max(m_height - 1, 0));
    m_maxX = 0;
    m_maxY = 0;
    // A 1 x 1 table has min == max: mark it empty explicitly.
    if (m_minX == 0 && m_minY == 0) {
        m_minX = 1;
        m_minY = 1;
    }
}

SAStarNode& CAStarNodeTable::Touch(int32_t x, int32_t y)
{
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    if (IsTouchedEmpty()) {
        m_minX = m_maxX = ux;
        m_minY = m_maxY = uy;
    } else {
        m_minX = std::min(m_minX, ux);
        m_maxX = std::max(m_maxX, ux);
        m_minY = std::min(m_minY, uy);
        m_maxY = std::max(m_maxY, uy);
    }
    return m_nodes[size_t(y) * size_t(m_width) + size_t(x)];
}

// ---- Requests ----

CAStarPathFinder::CAStarPathFindQueueItem::CAStarPathFindQueueItem(CAStarPathFinder* owner, CUnitMover* mover,
                                                                   float startX, float startY, float endX, float endY,
                                                                   std::vector<CVector2>* points)
    : requester(mover), start{startX, startY}, end{endX, endY}, result(points), finder(owner)
{
    nodes = finder->AcquireNodeTable();
    open.Adopt(finder->AcquireOpenStorage());
}

CAStarPathFinder::CAStarPathFindQueueItem::~CAStarPathFindQueueItem()
{
    if (finder && nodes)
        finder->ReleaseNodeTable(nodes);
    if (finder)
        finder->ReleaseOpenStorage(open.TakeStorage());
}

// ---- The finder ----

CAStarPathFinder::CAStarPathFinder(CHotelLevel* level) : m_level(level) {}

CAStarPathFinder::~CAStarPathFinder()
{
    for (CAStarNodeTable* table : m_pool)
        delete table;
    m_pool.clear();
    for (const Engine::ref_ptr<CAStarPathFindQueueItem>& request : m_queue) {
        if (request->requester)
            request->requester->ForgetPathFinder(this);
        // Its table is freed here, not pooled: the pool is gone.
        delete request->nodes;
        request->nodes = nullptr;
        request->finder = nullptr;
    }
    m_queue.clear();
}

CAStarNodeTable* CAStarPathFinder::AcquireNodeTable()
{
    if (!m_pool.empty()) {
        CAStarNodeTable* table = m_pool.back();
        m_pool.pop_back();
        if (table->GetWidth() == m_block.width && table->GetHeight() == m_block.height) {
            table->Reset();
            return table;
        }
        // Made for grids of another size.
        delete table;
    }
    return new CAStarNodeTable(m_block.width, m_block.height);
}

void CAStarPathFinder::ReleaseNodeTable(CAStarNodeTable* table)
{
    if (table)
        m_pool.push_back(table);
}

std::vector<CAStarOpenList::SEntry> CAStarPathFinder::AcquireOpenStorage()
{
    if (m_openPool.empty())
        return {};
    std::vector<CAStarOpenList::SEntry> storage = std::move(m_openPool.back());
    m_openPool.pop_back();
    return storage;
}

void CAStarPathFinder::ReleaseOpenStorage(std::vector<CAStarOpenList::SEntry>&& storage)
{
    if (storage.capacity() > 0)
        m_openPool.push_back(std::move(storage));
}

void CAStarPathFinder::FreeSearchMemory()
{
    m_openPool.clear();
    m_openPool.shrink_to_fit();
    for (CAStarNodeTable* table : m_pool)
        delete table;
    m_pool.clear();
    m_pool.shrink_to_fit();
    m_block.bits.clear();
    m_block.bits.shrink_to_fit();
    // Without its bits the mask has no cells either.
    m_block.width = m_block.height = m_block.stride = 0;
}

void CAStarPathFinder::Create(int32_t width, int32_t height)
{
    for (const Engine::ref_ptr<CAStarPathFindQueueItem>& request : m_queue)
        if (request->requester) {
            request->requester->pending = 0;
            request->requester->ForgetPathFinder(this);
        }
    m_queue.clear();
    FreeSearchMemory();
    m_roomBlock.Free();
    m_rooms.clear();
    m_block.Create(width, height);
    m_roomBlock.Create(width, height);
    m_rooms.assign(size_t(m_block.width) * size_t(m_block.height), nullptr);
}

void CAStarPathFinder::SetRoomAt(int32_t x, int32_t y, CHotelRoom* room)
{
    if (m_block.Contains(x, y) && !m_rooms.empty())
        m_rooms[size_t(y) * size_t(m_block.width) + size_t(x)] = room;
}

CHotelRoom* CAStarPathFinder::GetRoomAt(int32_t x, int32_t y) const
{
    if (!m_block.Contains(x, y) || m_rooms.empty())
        return nullptr;
    return m_rooms[size_t(y) * size_t(m_block.width) + size_t(x)];
}

bool CAStarPathFinder::RequestPath(float startX, float startY, float endX, float endY, std::vector<CVector2>* points,
                                   CUnitMover* requester)
{
    if (requester) {
        requester->pending = 1;
        requester->failed = 0;
    }
    Engine::ref_ptr<CAStarPathFindQueueItem> request(
        new CAStarPathFindQueueItem(this, requester, startX, startY, endX, endY, points));
    if (StartSearch(*request)) {
        m_queue.push_back(request);
        if (requester)
            requester->SetPathFinder(this);
        return true;
    }
    if (requester) {
        requester->pending = 0;
        requester->failed = 1;
        // The level lets the unit's carried item go and ends its drop order.
        HotelObjects::CHotelUnit* unit = requester->GetUnit();
        if (unit && unit->level)
            unit->level->PointerInput().OnUnitPathRefused(unit);
    }
    LogNotFound(m_refusals, *request);
    return false;
}

bool CAStarPathFinder::StartSearch(CAStarPathFindQueueItem& request)
{
    if (m_block.width <= 0 || m_block.height <= 0 || !request.nodes)
        return false;
    auto clampX = [this](float v) { return v < 0.0f ? 0.0f : (v >= float(m_block.width) ? float(m_block.width - 1) : v); };
    auto clampY = [this](float v) {
        return v < 0.0f ? 0.0f : (v >= float(m_block.height) ? float(m_block.height - 1) : v);
    };
    if (!std::isfinite(request.start.x) || !std::isfinite(request.start.y) || !std::isfinite(request.end.x) ||
        !std::isfinite(request.end.y))
        return false;
    const int32_t sx = TruncateCell(clampX(request.start.x));
    const int32_t sy = TruncateCell(clampY(request.start.y));
    const int32_t ex = TruncateCell(clampX(request.end.x));
    const int32_t ey = TruncateCell(clampY(request.end.y));
    if (m_block.IsBlocked(sx, sy) || m_block.IsBlocked(ex, ey))
        return false;
    SAStarNode& startNode = request.nodes->Touch(sx, sy);
    startNode.parentX = uint16_t(sx);
    startNode.parentY = uint16_t(sy);
    startNode.g = 0;
    startNode.h = uint16_t(std::abs(sx - ex) + std::abs(sy - ey));
    startNode.f = startNode.h;
    startNode.flags |= CAStarNodeTable::kOpen;
    request.nodes->Touch(ex, ey);
    request.open.Push({uint16_t(sx), uint16_t(sy), startNode.f});
    return true;
}

CAStarPathFinder::EStep CAStarPathFinder::SearchStep(CAStarPathFindQueueItem& request)
{
    const int32_t endX = TruncateCell(request.end.x);
    const int32_t endY = TruncateCell(request.end.y);
    CAStarNodeTable& nodes = *request.nodes;
    CAStarOpenList& open = request.open;
    SAStarNode* const table = nodes.Data();
    const int32_t width = m_block.width, height = m_block.height;
    const size_t stride = size_t(m_block.stride);
    const uint8_t* const bits = m_block.bits.data();
    // The neighbours' records relative to the current one, in the visiting order.
    const std::ptrdiff_t w = width;
    const std::ptrdiff_t offset[8] = {1, w, -1, -w, w + 1, 1 - w, -1 - w, w - 1};
    // The slice works on the heap and the counters in locals (records are written through
    // byte-sized fields, which the compiler must otherwise assume to change anything in
    // memory) and puts them back before it returns.
    size_t count = open.Size();
    CAStarOpenList::SEntry* heap = open.Room(count, 8);
    int32_t expansions = request.expansions;
    int32_t slice = 0;
    // The box of the cells this slice expands: with their neighbours, all the records it
    // reaches. The node table's rectangle is widened by it once, before the slice ends.
    int32_t left = width, top = height, right = -1, bottom = -1;
    auto leave = [&](EStep step) {
        open.Resize(count);
        request.expansions = expansions;
        if (right >= 0)
            nodes.TouchAround(left, top, right, bottom);
        return step;
    };
    for (;;) {
        if (count == 0)
            return leave(EStep::NotFound);
        const CAStarOpenList::SEntry entry = CAStarOpenList::PopTop(heap, count);
        const int32_t x = entry.x, y = entry.y;
        if (x == endX && y == endY) {
            leave(EStep::Found);
            BuildPath(request, endX, endY);
            return EStep::Found;
        }
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
        SAStarNode* const current = table + std::ptrdiff_t(y) * w + x;
        current->flags = uint8_t((current->flags & ~CAStarNodeTable::kOpen) | CAStarNodeTable::kClosed);
        const int32_t g = current->g;
        // The neighbours to visit, one bit each in the visiting order: inside the grid, not
        // blocked, not closed, and not open at a cost as low as this step's. Away from the
        // grid's edge the eight are gathered without a branch: the branches a search cannot
        // predict are the ones it cannot avoid.
        uint32_t candidates = 0;
        if (x > 0 && y > 0 && x + 1 < width && y + 1 < height) {
            const uint8_t* const above = bits + size_t(y - 1) * stride;
            const uint8_t* const row = above + stride;
            const uint8_t* const below = row + stride;
            // The three cells x - 1, x, x + 1 of a row as three bits (x - 1 the highest), read
            // from the one or two bytes they lie in.
            const size_t firstByte = size_t(x - 1) >> 3, lastByte = size_t(x + 1) >> 3;
            const uint32_t shift = 13u - uint32_t((x - 1) & 7);
            auto three = [&](const uint8_t* cells) {
                return ((uint32_t(cells[firstByte]) << 8 | cells[lastByte]) >> shift) & 7u;
            };
            const uint32_t walls = kWallsOfNeighbourhood[three(above) | three(row) << 3 | three(below) << 6];
            // Closed neighbours, and open ones this step would not make cheaper, are left
            // out as well: what remains is nearly always a new cell, so the visit below
            // seldom takes a branch it could not predict. A record's g and flags read as one
            // word (g in the low half, the flags above it) tell at once: below 0x10000 it is
            // new; from 0x10000 + cost + 1 up to 0x1FFFF it is open at a higher cost; anything
            // else is open at a cost as low, or closed.
            const SAStarNode* const up = current - w;
            const SAStarNode* const down = current + w;
            const uint32_t straightFirst = 0x10002u + uint32_t(g), straightRange = 0xFFFEu - uint32_t(g);
            const uint32_t diagonalFirst = straightFirst + 1u, diagonalRange = straightRange - 1u;
            auto visit = [](const SAStarNode& next, uint32_t first, uint32_t range, uint32_t bit) {
                const uint32_t state = GAndFlags(next);
                return (uint32_t(state < 0x10000u) | uint32_t(state - first < range)) << bit;
            };
            candidates = (visit(current[1], straightFirst, straightRange, 0) |
                          visit(down[0], straightFirst, straightRange, 1) |
                          visit(current[-1], straightFirst, straightRange, 2) |
                          visit(up[0], straightFirst, straightRange, 3) |
                          visit(down[1], diagonalFirst, diagonalRange, 4) |
                          visit(up[1], diagonalFirst, diagonalRange, 5) |
                          visit(up[-1], diagonalFirst, diagonalRange, 6) |
                          visit(down[-1], diagonalFirst, diagonalRange, 7)) &
                         ~walls;
        } else {
            for (int i = 0; i < 8; ++i) {
                const int32_t nx = x + kNeighbourX[i];
                const int32_t ny = y + kNeighbourY[i];
                if (uint32_t(nx) >= uint32_t(width) || uint32_t(ny) >= uint32_t(height) ||
                    (bits[size_t(ny) * stride + size_t(nx >> 3)] & (0x80 >> (nx & 7))) != 0 ||
                    (current[offset[i]].flags & CAStarNodeTable::kClosed) != 0)
                    continue;
                const SAStarNode& next = current[offset[i]];
                if ((next.flags & CAStarNodeTable::kOpen) != 0 && int32_t(next.g) <= g + 1 + (i >> 2))
                    continue;
                candidates |= 1u << i;
            }
        }
        while (candidates != 0) {
            const int i = std::countr_zero(candidates);
            candidates &= candidates - 1;
            SAStarNode& next = current[offset[i]];
            // A straight step costs 1, a diagonal one 2 (the second four).
            const int32_t cost = g + 1 + (i >> 2);
            const bool isOpen = (next.flags & CAStarNodeTable::kOpen) != 0;
            const int32_t nx = x + kNeighbourX[i];
            const int32_t ny = y + kNeighbourY[i];
            const uint16_t h = uint16_t(std::abs(nx - endX) + std::abs(ny - endY));
            const uint16_t f = uint16_t(cost + h);
            // A candidate is new or open (never closed): either way it is open now.
            next = SAStarNode{f, h, uint16_t(x), uint16_t(y), uint16_t(cost), CAStarNodeTable::kOpen, 0};
            if (!isOpen) {
                CAStarOpenList::MoveUp(heap, count, {uint16_t(nx), uint16_t(ny), f});
                ++count;
            }
        }
        ++slice;
        if (++expansions > kMaxExpansions) {
            leave(EStep::NotFound);
            LogNotFound(m_giveUps, request);
            return EStep::NotFound;
        }
        if (slice > kSliceExpansions)
            return leave(EStep::Yield);
        // Room for the next expansion's pushes.
        heap = open.Room(count, 8);
    }
}

void CAStarPathFinder::BuildPath(CAStarPathFindQueueItem& request, int32_t endX, int32_t endY)
{
    if (!request.result)
        return;
    std::vector<CVector2>& collected = m_pathScratch;
    collected.clear();
    int32_t x = endX, y = endY;
    // Every parent chain ends at the start, the one node that is its own parent; a chain
    // longer than the grid has cells cannot be, and is cut. The records are read in place:
    // the end cell and every parent lie in the touched rectangle already (the end was
    // touched when the search started, the parents were expanded).
    const size_t width = size_t(m_block.width);
    const size_t limit = width * size_t(m_block.height) + 1;
    const SAStarNode* const table = request.nodes->Data();
    for (;;) {
        collected.push_back({float(x) + 0.5f, float(y) + 0.5f});
        const SAStarNode& node = table[size_t(y) * width + size_t(x)];
        x = node.parentX;
        y = node.parentY;
        const SAStarNode& parent = table[size_t(y) * width + size_t(x)];
        if ((parent.parentX == x && parent.parentY == y) || collected.size() > limit)
            break;
    }
    collected.push_back(request.start);
    std::reverse(collected.begin(), collected.end());
    request.result->insert(request.result->begin(), collected.begin(), collected.end());
}

void CAStarPathFinder::SmoothPath(const CAStarPathFinder& finder, std::vector<CVector2>& points)
{
    // The anchor a and the candidate k walk the list; while the anchor sees the candidate,
    // the point before the candidate goes. Done in one pass: `pending` is the point that now
    // stands right before the candidate, kept only once the anchor cannot see past it.
    if (points.size() < 3)
        return;
    size_t anchor = 0;
    size_t pending = 1;
    size_t written = 1;
    for (size_t k = 2; k < points.size(); ++k) {
        if (!finder.IsLineFree(points[anchor], points[k])) {
            points[written] = points[pending];
            anchor = written++;
        }
        pending = k;
    }
    points[written++] = points[pending];
    points.resize(written);
}

void CAStarPathFinder::Update(const Engine::ref_ptr<HotelObjects::CHotelUnit>& favoured)
{
    if (m_queue.empty())
        return;
    if (favoured && favoured->GetRefCount() > 0) {
        for (size_t i = 0; i < m_queue.size(); ++i) {
            CUnitMover* mover = m_queue[i]->requester;
            HotelObjects::CHotelUnit* unit = mover ? mover->GetUnit() : nullptr;
            if (unit && unit->GetRefCount() > 0 && unit == favoured.Get()) {
                if (i != 0)
                    std::rotate(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(i),
                                m_queue.begin() + std::ptrdiff_t(i + 1));
                break;
            }
        }
    }
    Engine::ref_ptr<CAStarPathFindQueueItem> request = m_queue.front();
    const EStep step = SearchStep(*request);
    if (step == EStep::Yield)
        return;
    m_queue.erase(m_queue.begin());
    if (CUnitMover* mover = request->requester) {
        mover->pending = 0;
        mover->failed = step == EStep::Found ? 0 : 1;
    }
    if (step == EStep::Found && request->result && !request->result->empty()) {
        std::vector<CVector2>& points = *request->result;
        points.front() = request->start;
        points.back() = request->end;
        SmoothPath(*this, points);
    }
}

void CAStarPathFinder::CancelRequests(CUnitMover* requester)
{
    if (!requester)
        return;
    requester->pending = 0;
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [requester](const Engine::ref_ptr<CAStarPathFindQueueItem>& request) {
                                     if (request->requester != requester)
                                         return false;
                                     request->requester = nullptr;
                                     return true;
                                 }),
                  m_queue.end());
}

bool CAStarPathFinder::AreCellsAlongLineFree(const CVector2& a, const CVector2& b) const
{
    // Every sample lies on the segment, up to the rounding of a + d t: it falls into a cell
    // that the segment, widened by kLineMargin on every side, touches. Those cells are walked
    // row by row as spans; every one of them free and inside the grid means every sample is.
    const float minY = std::min(a.y, b.y) - kLineMargin, maxY = std::max(a.y, b.y) + kLineMargin;
    const float minX = std::min(a.x, b.x) - kLineMargin, maxX = std::max(a.x, b.x) + kLineMargin;
    if (!(minX >= 0.0f && minY >= 0.0f && maxX < float(m_block.width) && maxY < float(m_block.height)))
        return false;
    const int32_t firstRow = int32_t(minY), lastRow = int32_t(maxY);
    const size_t stride = size_t(m_block.stride);
    const uint8_t* row = m_block.bits.data() + size_t(firstRow) * stride;
    const float dy = b.y - a.y;
    // A near-horizontal segment spans its whole x range in each of its one or two rows.
    if (std::fabs(dy) < 1.0e-4f) {
        for (int32_t y = firstRow; y <= lastRow; ++y, row += stride)
            if (!IsSpanFree(row, int32_t(minX), int32_t(maxX)))
                return false;
        return true;
    }
    const float slope = (b.x - a.x) / dy;
    // Within a row the segment's x lies between its values at the row's two edges. The span
    // is widened by the margin for the error in y (the slope times the margin), once more
    // for the rows' edges moved out by the margin, and by the margin itself for the error in
    // x; the x range of the whole segment bounds it.
    const float spanMargin = kLineMargin * (1.0f + 2.0f * std::fabs(slope));
    // The line's x at a row's top edge; each value is computed once from the end point (the
    // bottom edge of one row is the top of the next), so no error adds up along the walk.
    float edgeY = float(firstRow);
    float top = a.x + (edgeY - a.y) * slope;
    for (int32_t y = firstRow; y <= lastRow; ++y, row += stride) {
        edgeY += 1.0f;
        const float bottom = a.x + (edgeY - a.y) * slope;
        const float spanMin = std::max(std::min(top, bottom) - spanMargin, minX);
        const float spanMax = std::min(std::max(top, bottom) + spanMargin, maxX);
        top = bottom;
        // The bounds above keep every span inside the grid.
        const int32_t first = int32_t(spanMin), last = int32_t(spanMax);
        if (last < first)
            return false;
        // A span that ends within the two bytes from its first one (nearly every span of a
        // line steeper than flat) is tested as one 16-bit word: no branch on whether it
        // stays in one byte. The second byte is read only when it belongs to the row.
        const size_t firstByte = size_t(first >> 3);
        const uint32_t lastBit = uint32_t(last - (first & ~7));
        if (lastBit < 16) {
            const uint32_t second = firstByte + 1 < stride ? row[firstByte + 1] : 0u;
            const uint32_t word = uint32_t(row[firstByte]) << 8 | second;
            const uint32_t mask = (0xFFFFu >> (first & 7)) & (0xFFFFu << (15 - lastBit));
            if ((word & mask) != 0)
                return false;
        } else if (!IsSpanFree(row, first, last)) {
            return false;
        }
    }
    return true;
}

bool CAStarPathFinder::IsLineFree(const CVector2& a, const CVector2& b) const
{
    // The smoothing asks this for ever longer lines across open floor: a walk over the cells
    // answers most of them (a line whose cells are all free is free however short it is);
    // only a line that grazes a blocked cell (or the grid's edge) is sampled to decide.
    if (AreCellsAlongLineFree(a, b))
        return true;
    const CVector2 d{b.x - a.x, b.y - a.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float step = kLineSampleStep / length;
    if (!(step < 1.0f))
        return true;
    const float width = float(m_block.width), height = float(m_block.height);
    int32_t lastX = -1, lastY = -1;
    for (float t = step; t < 1.0f; t += step) {
        const float x = a.x + d.x * t;
        const float y = a.y + d.y * t;
        // Negative samples lie outside the grid; for the others truncation is the floor.
        if (!(x >= 0.0f && y >= 0.0f && x < width && y < height))
            return false;
        const int32_t cx = int32_t(x), cy = int32_t(y);
        if (cx == lastX && cy == lastY)
            continue;
        lastX = cx;
        lastY = cy;
        if (m_block.IsBlocked(cx, cy))
            return false;
    }
    return true;
}

bool CAStarPathFinder::FindNearestFreeCell(CHotelLevel* level, CVector2& point, const CHotelRoom* room)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const int32_t x0 = TruncateCell(point.x);
    const int32_t y0 = TruncateCell(point.y);
    if (m_block.Contains(x0, y0) && !m_block.IsBlocked(x0, y0)) {
        point = {float(x0), float(y0)};
        return true;
    }
    if (!m_block.Contains(x0, y0))
        return false;
    const bool inside = m_roomBlock.Contains(x0, y0) && !m_roomBlock.IsBlocked(x0, y0);
    const int32_t width = m_block.width, height = m_block.height;
    m_nearQueue.clear();
    m_nearVisited.assign(size_t(width) * size_t(height), 0);
    m_nearQueue.push_back({x0, y0});
    m_nearVisited[size_t(y0) * size_t(width) + size_t(x0)] = 1;
    static constexpr int32_t kStepX[4] = {-1, 1, 0, 0};
    static constexpr int32_t kStepY[4] = {0, 0, 1, -1};
    for (size_t head = 0; head < m_nearQueue.size(); ++head) {
        const auto [cx, cy] = m_nearQueue[head];
        for (int i = 0; i < 4; ++i) {
            const int32_t nx = cx + kStepX[i], ny = cy + kStepY[i];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                continue;
            if (m_block.IsBlocked(nx, ny)) {
                if (inside && m_roomBlock.IsBlocked(nx, ny))
                    continue;
                uint8_t& seen = m_nearVisited[size_t(ny) * size_t(width) + size_t(nx)];
                if (!seen) {
                    seen = 1;
                    m_nearQueue.push_back({nx, ny});
                }
                continue;
            }
            if (inside && m_roomBlock.IsBlocked(nx, ny))
                continue;
            CHotelRoom* cellRoom = GetRoomAt(nx, ny);
            if (!cellRoom || !cellRoom->active || !level)
                continue;
            const CVector2 world = level->Navigation().CellToWorld(float(nx), float(ny));
            if (!cellRoom->Contains(float(TruncateCell(world.x)), float(TruncateCell(world.y))))
                continue;
            if (room && !level->Rooms().FindRoomPath(cellRoom, room, nullptr, false, false, nullptr, true))
                continue;
            point = {float(nx), float(ny)};
            return true;
        }
    }
    return false;
}

void CAStarPathFinder::LogNotFound(int32_t& counter, const CAStarPathFindQueueItem& request)
{
    CLog& log = CLog::Get();
    log.WriteLine(kPathNotFound, counter);
    log.WriteLine(kPathEnds, TruncateCell(request.start.x), TruncateCell(request.start.y), TruncateCell(request.end.x),
                  TruncateCell(request.end.y));
    ++counter;
}

std::string CAStarPathFinder::DumpGrid(EGridDumpFolder folder, int32_t number)
{
    std::string directory;
    if (folder == EGridDumpFolder::Temporary) {
        std::error_code error;
        directory = std::filesystem::temp_directory_path(error).string();
        if (error)
            return {};
    } else {
        if (!Platform::GetAppDataFolder(&directory))
            return {};
        directory.append("/").append(HotelShell::kMaker).append("/").append(HotelShell::kTitle);
        if (!Platform::CreatePrivateDirectories(directory))
            return {};
    }
    char name[32];
    std::snprintf(name, sizeof name, kGridDumpPattern, ((number % 1000) + 1000) % 1000);
    std::string path = directory;
    path.append("/").append(name);
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return {};
    std::string row(size_t(m_block.width) + 1, '\n');
    for (int32_t y = 0; y < m_block.height; ++y) {
        for (int32_t x = 0; x < m_block.width; ++x) {
            const CHotelRoom* cellRoom = GetRoomAt(x, y);
            row[size_t(x)] = cellRoom ? char('a' + (std::max(cellRoom->index, 0) % kDumpLetters)) : '0';
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    const bool written = std::fclose(file) == 0;
    return written ? path : std::string();
}
