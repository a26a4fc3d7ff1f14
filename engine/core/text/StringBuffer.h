#pragma once
// The buffer mechanics shared by CString (char) and CWideString (char16_t):
// header, pools, allocation, counting, copy on write and the editing steps
// that only move units around. Both string types keep their buffers in the
// same layout (see String.h) and follow the same rules; only the unit type,
// the pools and the shared empty string differ, and each string type owns one
// TStringBuffers object holding its own pools and pointing at its own shared
// empty string.
//
// Every function here works on a string's one data pointer (the first unit
// after the header); those that change a string take it by reference. Used
// only by the string types' own source files.
#include "engine/core/text/String.h"
#include "engine/core/text/StringPool.h"
#include "platform/base/Interlocked.h"

#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

namespace Engine {

template <typename Char>
class TStringBuffers
{
    using enum CStringHeader::Index;

public:
    // The pools are made on first use; emptyData is the type's shared empty
    // string (count -1, length 0, size class 0, capacity 0).
    constexpr explicit TStringBuffers(Char* emptyData) noexcept
        : m_empty(emptyData),
          m_pools{{PoolElementSize(16), 32}, {PoolElementSize(24), 16}, {PoolElementSize(32), 16},
                  {PoolElementSize(64), 16}}
    {
    }
    TStringBuffers(const TStringBuffers&) = delete;
    TStringBuffers& operator=(const TStringBuffers&) = delete;

    Char* EmptyData() const noexcept { return m_empty; }

    // Pool element: header + units + zero unit, padded to 4 bytes.
    static constexpr int PoolElementSize(int sizeClass) noexcept
    {
        return int((sizeof(CStringHeader) + size_t(sizeClass + 1) * sizeof(Char) + 3) / 4 * 4);
    }

    // Gives every pooled chunk back to the heap. Only for process exit, after
    // every string has gone.
    void FreePools()
    {
        if (!m_poolsCreated)
            return;
        for (int i = 3; i >= 0; --i)
            m_pools[i].FreeAll();
    }

    // --- Header ---------------------------------------------------------------
    static int32_t Field(const Char* data, int field) noexcept { return CStringHeader::ReadField(data, field); }
    static void SetField(Char* data, int field, int32_t value) noexcept
    {
        CStringHeader::WriteField(data, field, value);
    }
    static int Length(const Char* data) noexcept { return Field(data, kLength); }
    static bool IsSharedEmpty(const Char* data) noexcept { return Field(data, kRefCount) < 0; }
    static bool IsArena(const Char* data) noexcept { return Field(data, kSizeClass) == CStringHeader::kArenaSizeClass; }
    // Writable in place: counted, and this is its only owner.
    static bool IsPrivate(const Char* data) noexcept { return !IsArena(data) && Field(data, kRefCount) == 1; }
    static int RefCount(const Char* data) noexcept
    {
        if (IsSharedEmpty(data) || IsArena(data))
            return Field(data, kRefCount);
        return Platform::InterlockedRead(CountOf(data));
    }

    // --- Units -----------------------------------------------------------------
    // Units before the first zero unit (0 for null).
    static int TextLength(const Char* text) noexcept
    {
        if (!text)
            return 0;
        if constexpr (std::is_same_v<Char, char>)
        {
            const size_t length = std::strlen(text);
            assert(length <= size_t(INT_MAX));
            return int(length);
        }
        else
        {
            const Char* p = text;
            while (*p)
                ++p;
            return int(p - text);
        }
    }
    // Copies count units; the ranges may overlap.
    static void CopyUnits(Char* to, const Char* from, int count) noexcept
    {
        if (count > 0)
            std::memmove(to, from, size_t(count) * sizeof(Char));
    }

    // --- Allocation and counting --------------------------------------------------
    // A private buffer (count 1) of length units with room for capacity
    // (raised to length); pooled up to 64 units, from the heap above. The
    // shared empty string for length 0. Only the terminating zero is written.
    Char* Alloc(int capacity, int length)
    {
        if (length <= 0)
            return m_empty;
        if (capacity < length)
            capacity = length;

        unsigned char* block;
        int32_t sizeClass;
        if (capacity <= 64)
        {
            std::call_once(m_poolsOnce, [this] { CreatePools(); });
            sizeClass = capacity <= 16 ? 16 : capacity <= 24 ? 24 : capacity <= 32 ? 32 : 64;
            block = static_cast<unsigned char*>(PoolFor(sizeClass)->Pop());
        }
        else
        {
            sizeClass = capacity;
            block = static_cast<unsigned char*>(
                ::operator new(size_t(capacity) * sizeof(Char) + sizeof(CStringHeader) + sizeof(Char)));
        }
        const CStringHeader header = {1, length, sizeClass, sizeClass};
        std::memcpy(block, &header, sizeof header);
        Char* data = reinterpret_cast<Char*>(block + sizeof(CStringHeader));
        data[length] = 0;
        return data;
    }

    // A new private buffer holding count units (the shared empty string for 0).
    Char* Make(const Char* units, int count)
    {
        if (count <= 0)
            return m_empty;
        Char* data = Alloc(count, count);
        CopyUnits(data, units, count);
        return data;
    }

    // Counts one more owner of data (the shared empty string and arena buffers
    // are not counted) and returns it.
    static Char* Share(Char* data) noexcept
    {
        if (!IsSharedEmpty(data) && !IsArena(data))
            Platform::InterlockedIncrement(CountOf(data));
        return data;
    }

    // Drops one owner; the last one gives the buffer back to its pool or the
    // heap. The shared empty string and arena buffers are left alone.
    void Release(Char* data) noexcept
    {
        if (IsSharedEmpty(data) || IsArena(data))
            return;
        if (Platform::InterlockedDecrement(CountOf(data)) <= 0)
            Free(data);
    }

    // Makes fresh the string's buffer and releases the old one.
    void Adopt(Char*& data, Char* fresh) noexcept
    {
        Release(data);
        data = fresh;
    }

    // --- Copy on write ---------------------------------------------------------------
    // Makes the buffer private (count 1, not an arena buffer) before a change.
    void CopyBeforeWrite(Char*& data)
    {
        if (IsSharedEmpty(data) || IsPrivate(data))
            return;
        const int length = Length(data);
        // Shared: the old buffer stays alive for its other owners until released.
        Char* fresh = Alloc(length, length);
        if (fresh != m_empty)
            CopyUnits(fresh, data, length + 1);
        Adopt(data, fresh);
    }

    // The string becomes empty: a private buffer keeps being owned (the
    // private empty string), anything else becomes the shared empty string.
    void Clear(Char*& data) noexcept
    {
        if (IsPrivate(data))
        {
            SetField(data, kLength, 0);
            data[0] = 0;
        }
        else
            Adopt(data, m_empty);
    }

    // Copy assignment: shares other's buffer; the shared empty string is
    // assigned as by Clear.
    void AssignShared(Char*& data, Char* other)
    {
        if (data == other)
            return;
        if (IsSharedEmpty(other))
        {
            Clear(data);
            return;
        }
        Adopt(data, Share(other));
    }

    // Move assignment: takes other's buffer and leaves other the shared empty
    // string. The shared empty string is assigned as by copy, so that the
    // target ends up as the same kind of empty string either way.
    void AssignMoved(Char*& data, Char*& other) noexcept
    {
        if (IsSharedEmpty(other))
        {
            Clear(data);
            return;
        }
        if (&data != &other)
        {
            Release(data);
            data = other;
            other = m_empty;
        }
    }

    // Copies a zero-terminated text in (null counts as empty). Writes in place
    // when the buffer is private and large enough, so an empty text leaves a
    // private empty string.
    void Assign(Char*& data, const Char* text)
    {
        static const Char kNothing[1] = {0};
        if (!text)
            text = kNothing;
        const int length = TextLength(text);
        if (!IsPrivate(data) || Field(data, kCapacity) < length)
        {
            // The text may live in the buffer being released: copy it out first.
            Char* fresh = Alloc(length, length);
            if (fresh != m_empty)
                CopyUnits(fresh, text, length + 1);
            Adopt(data, fresh);
            return;
        }
        CopyUnits(data, text, length + 1);
        SetField(data, kLength, length);
        ReleaseBuffer(data);
    }

    // Copies length units and terminates; allocates exactly length when the
    // buffer is shared or too small.
    void SetData(Char*& data, int length, const Char* units)
    {
        if (length < 0 || !units)
            length = 0;
        if (!IsPrivate(data) || Field(data, kCapacity) < length)
        {
            Char* fresh = Alloc(length, length);
            if (fresh != m_empty)
                CopyUnits(fresh, units, length);
            Adopt(data, fresh);
            return;
        }
        CopyUnits(data, units, length);
        SetField(data, kLength, length);
        data[length] = 0;
    }

    // --- Direct writing ------------------------------------------------------------------
    // A private buffer for at least length units (old units not kept when a new
    // one is needed); nullptr when the result is the shared empty string.
    Char* GetBuffer(Char*& data, int length)
    {
        if (length < 0)
            length = 0;
        if (!IsPrivate(data) || Field(data, kCapacity) < length)
        {
            // The old units are not kept, so the old buffer goes first.
            Release(data);
            data = Alloc(length, length);
        }
        return IsSharedEmpty(data) ? nullptr : data;
    }
    // length := units up to the first zero unit (private copy first).
    void ReleaseBuffer(Char*& data)
    {
        if (IsSharedEmpty(data))
            return;
        CopyBeforeWrite(data);
        const int length = TextLength(data);
        SetField(data, kLength, length);
        data[length] = 0;
    }
    // length := length, at most the capacity (zero units inside are kept).
    void ReleaseBuffer(Char*& data, int length)
    {
        if (IsSharedEmpty(data))
            return;
        CopyBeforeWrite(data);
        if (length < 0)
            length = 0;
        if (length > Field(data, kCapacity))
            length = Field(data, kCapacity);
        SetField(data, kLength, length);
        data[length] = 0;
    }

    // --- Editing ---------------------------------------------------------------------------
    // A new buffer holding both parts, capacity the smallest power of two from
    // 8 above the joined length; the shared empty string for length 0.
    Char* Join(const Char* first, int firstCount, const Char* second, int secondCount)
    {
        const int n = firstCount + secondCount;
        if (n == 0)
            return m_empty;
        Char* fresh = Alloc(JoinCapacity(n), n);
        CopyUnits(fresh, first, firstCount);
        CopyUnits(fresh + firstCount, second, secondCount);
        fresh[n] = 0;
        return fresh;
    }

    // In place when private and large enough, else into a joined buffer (the
    // old buffer is released only after the join, so units may lie in it).
    void Append(Char*& data, const Char* units, int count)
    {
        if (count <= 0 || !units)
            return;
        const int length = Length(data);
        if (IsPrivate(data) && Field(data, kCapacity) >= length + count)
        {
            CopyUnits(data + length, units, count);
            SetField(data, kLength, length + count);
            data[length + count] = 0;
            return;
        }
        Adopt(data, Join(data, length, units, count));
    }

    // Makes room for at least capacity units, keeping the units (private
    // copy first when shared).
    void Reserve(Char*& data, int capacity)
    {
        CopyBeforeWrite(data);
        if (Field(data, kCapacity) >= capacity)
            return;
        const int length = Length(data);
        Char* fresh = Alloc(capacity, capacity);
        CopyUnits(fresh, data, length + 1);
        Adopt(data, fresh);
    }

    // Inserts count units at position (clamped to 0..length); returns the new
    // length. units must stay alive and unchanged: callers inserting a string
    // hold a reference to it, so that inserting a string into itself reads
    // from an untouched copy.
    int Insert(Char*& data, int position, const Char* units, int count)
    {
        if (position < 0)
            position = 0;
        if (count == 0)
            return Length(data);
        const int length = Length(data);
        if (position > length)
            position = length;
        const int newLength = length + count;
        Reserve(data, newLength);
        CopyUnits(data + position + count, data + position, length - position + 1);
        CopyUnits(data + position, units, count);
        SetField(data, kLength, newLength);
        return newLength;
    }

    // Removes up to count units from position (negative -> 0); returns the new
    // length.
    int Delete(Char*& data, int position, int count)
    {
        if (position < 0)
            position = 0;
        const int length = Length(data);
        if (count <= 0 || position >= length)
            return length;
        CopyBeforeWrite(data);
        const int removed = count < length - position ? count : length - position;
        CopyUnits(data + position, data + position + removed, length - position - removed + 1);
        SetField(data, kLength, length - removed);
        return length - removed;
    }

    // Same length and same units (both kinds of empty string are equal).
    static bool Equal(const Char* first, const Char* second) noexcept
    {
        const int length = Length(first);
        return length == Length(second) && std::memcmp(first, second, size_t(length) * sizeof(Char)) == 0;
    }

    // --- Arena buffers ---------------------------------------------------------------------
    // Header, units and the zero unit; 0 for length 0.
    static size_t ArenaBytes(int length) noexcept
    {
        return length <= 0 ? 0 : size_t(length) * sizeof(Char) + sizeof(CStringHeader) + sizeof(Char);
    }
    // Writes a header (count 1, length, size class -1, capacity = length), the
    // units and a zero unit at memory and returns the data pointer; the shared
    // empty string for length 0, without touching memory.
    Char* WriteArena(void* memory, const Char* text, int length) const
    {
        if (length <= 0)
            return m_empty;
        auto* block = static_cast<unsigned char*>(memory);
        const CStringHeader header = {1, length, CStringHeader::kArenaSizeClass, length};
        std::memcpy(block, &header, sizeof header);
        Char* data = reinterpret_cast<Char*>(block + sizeof(CStringHeader));
        CopyUnits(data, text, length);
        data[length] = 0;
        return data;
    }

private:
    Char* m_empty;
    CStringPool m_pools[4];   // size classes 16, 24, 32, 64
    std::once_flag m_poolsOnce;
    bool m_poolsCreated = false;

    void CreatePools()
    {
        for (CStringPool& pool : m_pools)
            pool.Create();
        m_poolsCreated = true;
    }

    CStringPool* PoolFor(int32_t sizeClass) noexcept
    {
        switch (sizeClass)
        {
        case 16: return &m_pools[0];
        case 24: return &m_pools[1];
        case 32: return &m_pools[2];
        case 64: return &m_pools[3];
        default: return nullptr;
        }
    }

    void Free(Char* data)
    {
        void* block = reinterpret_cast<unsigned char*>(data) - sizeof(CStringHeader);
        if (CStringPool* pool = PoolFor(Field(data, kSizeClass)))
            pool->Push(block);
        else
            ::operator delete(block);
    }

    // Pool and heap headers are 4-byte aligned, so the count can be used by
    // the interlocked operations directly (never for arena buffers).
    static int32_t* CountOf(Char* data) noexcept
    {
        return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(data) - sizeof(CStringHeader));
    }
    static const int32_t* CountOf(const Char* data) noexcept
    {
        return reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(data) - sizeof(CStringHeader));
    }

    // Smallest power of two, starting from 8, above n.
    static int JoinCapacity(int n) noexcept
    {
        long long capacity = 8;
        while (capacity <= n)
            capacity *= 2;
        return capacity > INT_MAX ? INT_MAX : int(capacity);
    }
};

} // namespace Engine
