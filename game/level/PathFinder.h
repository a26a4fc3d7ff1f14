#pragma once
// The level's path finder: an A* search over the navigation grid, time-sliced across the fixed
// steps. A unit's mover (CUnitMover) files a request; it is checked at once and queued; once
// per step the level lets the finder work on the front request for a slice of at most 101 cell
// expansions. A search that ends writes its path into the mover's point list (smoothed by a
// line-of-sight test) and clears the mover's pending flag; one that fails sets its failed flag.
//
// Grid units: a point is two floats, its cell the two truncated toward zero, a cell's centre
// (x + 0.5, y + 0.5). Masks are bit masks, one bit per cell (set = blocked), rows of
// (width + 7) / 8 bytes, most significant bit first; the finder never changes them: the level
// copies its own masks in every step.
//
// Costs: a straight step 1, a diagonal step 2, the estimate the Manhattan distance; all stored
// as 16-bit values. A diagonal step needs only its own target cell free (corners are cut).
//
// A request holds its mover as a plain pointer: the mover withdraws its requests before it is
// freed (its destructor calls CancelRequests), and a finder that goes first tells the movers
// of the requests it still holds, so neither side is left with a dangling pointer.
//
// Main thread only; nothing here locks, and the working storage of FindNearestFreeCell is
// shared by all calls.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"

class CHotelLevel;
class CHotelRoom;
class CUnitMover;
class CAStarPathFinder;

namespace HotelObjects {
class CHotelUnit;
}

// Where DumpGrid may write: the system's temporary folder or the program's user data folder,
// always under the name "level%03i.txt".
enum class EGridDumpFolder
{
    Temporary,
    UserData,
};

class IPathFinder
{
public:
    virtual void Prepare() = 0;
    virtual bool RequestPath(float startX, float startY, float endX, float endY,
                             std::vector<Engine::Geometry::CVector2>* points, CUnitMover* requester) = 0;
    virtual void FreeSearchMemory() = 0;
    virtual uint32_t GetWidth() const { return 0; }
    virtual uint32_t GetHeight() const { return 0; }
    virtual ~IPathFinder() = default;
    virtual void SetRoomAt(int32_t x, int32_t y, CHotelRoom* room) = 0;
    // Writes the room grid as text (see CAStarPathFinder::DumpGrid); the path written, or an
    // empty string when nothing could be written.
    virtual std::string DumpGrid(EGridDumpFolder folder, int32_t number) = 0;
};

// A bit mask of the grid: one bit per cell, set = blocked.
struct SNavigationMask
{
    std::vector<uint8_t> bits;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    void Create(int32_t w, int32_t h);
    void Free();
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Outside the mask counts as blocked.
    bool IsBlocked(int32_t x, int32_t y) const
    {
        return !Contains(x, y) || (bits[size_t(y) * size_t(stride) + size_t(x >> 3)] & (0x80 >> (x & 7))) != 0;
    }
    void SetBlocked(int32_t x, int32_t y);
};

// One cell's search record. The search reads g and flags of the eight neighbours as one
// 32-bit word, so they stand together at the end (the spare byte stays zero), and writes a
// record it opens or improves whole.
struct SAStarNode
{
    uint16_t f = 0;
    uint16_t h = 0;
    uint16_t parentX = 0;
    uint16_t parentY = 0;
    uint16_t g = 0;
    uint8_t flags = 0;
    uint8_t spare = 0;
};

// The search memory of one request: a record per cell and the rectangle of records touched,
// so that a reset clears only that.
class CAStarNodeTable
{
public:
    static constexpr uint8_t kOpen = 0x1;
    static constexpr uint8_t kClosed = 0x2;

    // Every record zero, then reset. Throws Engine::CException when the memory cannot be had.
    CAStarNodeTable(int32_t width, int32_t height);
    // Clears the records of the touched rectangle, row by row, and empties the rectangle.
    void Reset();
    // The record of the cell; widens the touched rectangle.
    SAStarNode& Touch(int32_t x, int32_t y);
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsTouchedEmpty() const { return m_minX > m_maxX || m_minY > m_maxY; }
    // The search's fast path: the rectangle widened once for a cell and its eight
    // neighbours (clamped to the table), then the records reached directly.
    void TouchAround(int32_t x, int32_t y) { TouchAround(x, y, x, y); }
    // The same for every cell of the box from (left, top) to (right, bottom), all in the table:
    // a slice of the search gathers the cells it expands and widens the rectangle once.
    void TouchAround(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        const uint32_t x0 = uint32_t(left > 0 ? left - 1 : 0), y0 = uint32_t(top > 0 ? top - 1 : 0);
        const uint32_t x1 = uint32_t(right + 1 < m_width ? right + 1 : m_width - 1);
        const uint32_t y1 = uint32_t(bottom + 1 < m_height ? bottom + 1 : m_height - 1);
        // An empty rectangle has min > max: taking the minimum and maximum would keep its
        // far corner, so it starts afresh.
        if (IsTouchedEmpty()) {
            m_minX = x0;
            m_minY = y0;
            m_maxX = x1;
            m_maxY = y1;
            return;
        }
        m_minX = x0 < m_minX ? x0 : m_minX;
        m_minY = y0 < m_minY ? y0 : m_minY;
        m_maxX = x1 > m_maxX ? x1 : m_maxX;
        m_maxY = y1 > m_maxY ? y1 : m_maxY;
    }
    SAStarNode* Data() { return m_nodes.data(); }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<SAStarNode> m_nodes;
    uint32_t m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
};

// The A* frontier: a binary heap in an array, smallest f on top. Push moves the new entry up
// while its parent's f is strictly larger; pop moves the hole down, always to the child with
// the smaller f (the right one when both are equal), puts the last entry into it and moves
// that up by the push rule.
//
// The array is plain storage that only grows (its size is the capacity; the first Size()
// entries are the heap), so that the search can work on it through a pointer and a count
// held in registers for a whole slice: see Room, Resize and the static operations.
class CAStarOpenList
{
public:
    // Eight bytes, so that the heap moves as little as it can (cells fit 16 bits, as the
    // node records' parents do).
    struct SEntry
    {
        uint16_t x = 0;
        uint16_t y = 0;
        int32_t f = 0;
    };

    void Push(const SEntry& entry)
    {
        MoveUp(Room(m_count, 1), m_count, entry);
        ++m_count;
    }
    // The list must not be empty.
    SEntry Pop() { return PopTop(m_storage.data(), m_count); }
    bool IsEmpty() const { return m_count == 0; }
    size_t Size() const { return m_count; }
    void Clear() { m_count = 0; }
    std::span<const SEntry> Entries() const { return {m_storage.data(), m_count}; }
    // The array moves in and out, so that finders can reuse it between requests.
    void Adopt(std::vector<SEntry>&& storage)
    {
        m_storage = std::move(storage);
        m_count = 0;
    }
    std::vector<SEntry> TakeStorage()
    {
        m_count = 0;
        return std::move(m_storage);
    }

    // ---- The search's own access ----
    // The array with room for `more` entries after the first `count` (which it keeps).
    SEntry* Room(size_t count, size_t more)
    {
        if (count + more > m_storage.size())
            m_storage.resize(std::max(2 * m_storage.size(), count + more + 256));
        return m_storage.data();
    }
    // The heap is the first `count` entries of the array.
    void Resize(size_t count) { m_count = count; }
    // Puts `moving` at `index` after moving it up by the push rule.
    static void MoveUp(SEntry* entries, size_t index, const SEntry& moving)
    {
        while (index > 0) {
            const size_t parent = (index - 1) / 2;
            if (!(entries[parent].f > moving.f))
                break;
            entries[index] = entries[parent];
            index = parent;
        }
        entries[index] = moving;
    }
    // Takes the top of the heap of `count` entries (not zero) and decrements the count. The
    // hole goes to the bottom by the rule as written, the child chosen without a branch: the
    // loops run while the children exist, so their length is the heap's depth, which the
    // processor predicts, where a stop at the last entry's place would not be.
    static SEntry PopTop(SEntry* entries, size_t& count)
    {
        const SEntry top = entries[0];
        const size_t size = --count;
        if (size == 0)
            return top;
        const SEntry last = entries[size];
        size_t hole = 0;
        // Two levels a step while the four grandchildren exist: their keys are read beside
        // the children's, not after the choice between the children.
        for (;;) {
            const size_t first = 4 * hole + 3;
            if (first + 3 >= size)
                break;
            const size_t left = 2 * hole + 1;
            const int32_t leftF = entries[left].f, rightF = entries[left + 1].f;
            const int32_t f0 = entries[first].f, f1 = entries[first + 1].f;
            const int32_t f2 = entries[first + 2].f, f3 = entries[first + 3].f;
            const size_t toRight = size_t(!(leftF < rightF));
            const int32_t nearF = toRight ? f2 : f0, farF = toRight ? f3 : f1;
            const size_t child = left + toRight;
            const size_t grandchild = first + 2 * toRight + size_t(!(nearF < farF));
            entries[hole] = entries[child];
            entries[child] = entries[grandchild];
            hole = grandchild;
        }
        size_t right = 2 * hole + 2;
        while (right < size) {
            const size_t child = right - size_t(entries[right - 1].f < entries[right].f);
            entries[hole] = entries[child];
            hole = child;
            right = 2 * hole + 2;
        }
        // A last hole with a left child only.
        if (right == size) {
            entries[hole] = entries[size - 1];
            hole = size - 1;
        }
        MoveUp(entries, hole, last);
        return top;
    }

private:
    std::vector<SEntry> m_storage;
    size_t m_count = 0;
};

class CAStarPathFinder : public IPathFinder
{
public:
    // A slice yields after more than this many expansions; a search gives up after more than
    // the second.
    static constexpr int32_t kSliceExpansions = 100;
    static constexpr int32_t kMaxExpansions = 5000;

    // One queued request.
    class CAStarPathFindQueueItem : public Engine::CReferenced
    {
        ORV_CLASS_DESC_BASE(CAStarPathFindQueueItem, Engine::CReferenced)

    public:
        CAStarPathFindQueueItem(CAStarPathFinder* finder, CUnitMover* requester, float startX, float startY,
                                float endX, float endY, std::vector<Engine::Geometry::CVector2>* points);
        // The node table goes back to the finder's pool.
        ~CAStarPathFindQueueItem() override;

        CUnitMover* requester;
        Engine::Geometry::CVector2 start;
        Engine::Geometry::CVector2 end;
        CAStarNodeTable* nodes = nullptr;
        CAStarOpenList open;
        std::vector<Engine::Geometry::CVector2>* result;
        int32_t expansions = 0;
        CAStarPathFinder* finder;
    };

    // Empty: no grids, no requests. With a level, refusals are reported to it and the nearest
    // free cell search reads its rooms.
    explicit CAStarPathFinder(CHotelLevel* level = nullptr);
    // The pooled tables, every queued request (its mover is told), the grids.
    ~CAStarPathFinder() override;
    CAStarPathFinder(const CAStarPathFinder&) = delete;
    CAStarPathFinder& operator=(const CAStarPathFinder&) = delete;

    // ---- IPathFinder ----
    void Prepare() override {}
    // Sets the mover's pending flag (failed clear) and queues a request from start to end;
    // refused at once (pending clear, failed set, the level told through
    // CLevelPointerInput::OnUnitPathRefused with the mover's unit, two log lines with the refusal
    // counter, false) when the start or the end cell, clamped into the grid, is blocked.
    bool RequestPath(float startX, float startY, float endX, float endY,
                     std::vector<Engine::Geometry::CVector2>* points, CUnitMover* requester) override;
    // Frees the pooled node tables and the block mask's bits.
    void FreeSearchMemory() override;
    uint32_t GetWidth() const override { return uint32_t(m_block.width); }
    uint32_t GetHeight() const override { return uint32_t(m_block.height); }
    void SetRoomAt(int32_t x, int32_t y, CHotelRoom* room) override;
    // One line per grid row, one character per cell: '0' without a room, else a letter 'a' to
    // 'y' of the room (its index in the level's table modulo 25). The file is always
    // "level%03i.txt" (number taken modulo 1000) in the chosen folder; no name from data or
    // from the caller reaches the file system.
    std::string DumpGrid(EGridDumpFolder folder, int32_t number) override;

    // ---- The A* finder's own ----
    // Frees the grids it holds, then makes the block mask, the room-block mask and the room
    // grid for width x height cells, all clear.
    void Create(int32_t width, int32_t height);
    // One slice on the front request (the favoured unit's request goes to the front first);
    // a search that ends leaves the queue and tells its mover.
    void Update(const Engine::ref_ptr<HotelObjects::CHotelUnit>& favoured);
    // Removes every queued request of the mover (the others keep their order) and clears its
    // pending flag.
    void CancelRequests(CUnitMover* requester);
    // Moves the point (grid units) to the nearest usable free cell's corner; see the .cpp.
    bool FindNearestFreeCell(CHotelLevel* level, Engine::Geometry::CVector2& point, const CHotelRoom* room);
    // Whether the straight line between two points crosses no blocked cell (sampled every
    // 0.2 cells, the end points themselves not sampled).
    bool IsLineFree(const Engine::Geometry::CVector2& a, const Engine::Geometry::CVector2& b) const;

    SNavigationMask& GetBlockMask() { return m_block; }
    SNavigationMask& GetRoomBlockMask() { return m_roomBlock; }
    CHotelRoom* GetRoomAt(int32_t x, int32_t y) const;
    const std::vector<Engine::ref_ptr<CAStarPathFindQueueItem>>& GetQueue() const { return m_queue; }
    size_t GetPooledTables() const { return m_pool.size(); }
    int32_t GetRefusalCounter() const { return m_refusals; }
    int32_t GetGiveUpCounter() const { return m_giveUps; }

    // Node tables: the last pooled one (reset) or a new one; and back into the pool.
    CAStarNodeTable* AcquireNodeTable();
    void ReleaseNodeTable(CAStarNodeTable* table);
    // Open-list arrays kept between requests.
    std::vector<CAStarOpenList::SEntry> AcquireOpenStorage();
    void ReleaseOpenStorage(std::vector<CAStarOpenList::SEntry>&& storage);

private:
    enum class EStep
    {
        Found,
        NotFound,
        Yield,
    };
    bool StartSearch(CAStarPathFindQueueItem& request);
    EStep SearchStep(CAStarPathFindQueueItem& request);
    void BuildPath(CAStarPathFindQueueItem& request, int32_t endX, int32_t endY);
    static void SmoothPath(const CAStarPathFinder& finder, std::vector<Engine::Geometry::CVector2>& points);
    // True when every cell the line between two points touches (widened by a margin against
    // rounding) lies inside the grid and is free: then no sample of IsLineFree can be blocked.
    bool AreCellsAlongLineFree(const Engine::Geometry::CVector2& a, const Engine::Geometry::CVector2& b) const;
    void LogNotFound(int32_t& counter, const CAStarPathFindQueueItem& request);

    CHotelLevel* m_level;
    SNavigationMask m_block;
    SNavigationMask m_roomBlock;
    std::vector<CHotelRoom*> m_rooms;
    std::vector<Engine::ref_ptr<CAStarPathFindQueueItem>> m_queue;
    std::vector<CAStarNodeTable*> m_pool;
    std::vector<std::vector<CAStarOpenList::SEntry>> m_openPool;
    // Working storage of the path build.
    std::vector<Engine::Geometry::CVector2> m_pathScratch;
    int32_t m_refusals = 0;
    int32_t m_giveUps = 1;
    // Working storage of FindNearestFreeCell, kept between calls.
    std::vector<std::pair<int32_t, int32_t>> m_nearQueue;
    std::vector<uint8_t> m_nearVisited;
};
