#pragma once
// The allocator of the sprite library's frame, piece and mesh vectors. Most of those vectors
// hold one element (a frame of one piece, a sprite of one frame), so a block of exactly one
// element comes from a process-wide fixed-size pool of that element size and goes back to
// its free list when the vector lets it go; larger blocks come from the heap. After a pool's
// first chunk a one-element vector costs a free-list pop and push, with no heap call.
//
// The pools have no lock: sprite libraries are built, read and dropped on the main thread.
// They live until the process ends (never destroyed), so that a vector destroyed late in
// the process's shutdown still has a pool to give its block back to.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render2d/sprites/FixedSizePool.h"

namespace Engine {

// Blocks per chunk of every single-element pool.
inline constexpr size_t kSingleElementPoolChunk = 64;

// The process-wide pool of single-element blocks of `Size` bytes.
template <size_t Size>
CFixedSizePool& GetSingleElementPool()
{
    static CFixedSizePool* const pool = new CFixedSizePool(Size, kSingleElementPoolChunk);
    return *pool;
}

template <class T>
class CSingleElementPoolAllocator
{
    static_assert(alignof(T) <= alignof(std::max_align_t), "pool blocks are aligned for ordinary objects only");

public:
    using value_type = T;

    CSingleElementPoolAllocator() noexcept = default;
    template <class U>
    CSingleElementPoolAllocator(const CSingleElementPoolAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count == 1)
            return static_cast<T*>(GetPool().Take());
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* block, size_t count) noexcept
    {
        if (count == 1)
            GetPool().Return(block);
        else
            std::allocator<T>().deallocate(block, count);
    }

    static CFixedSizePool& GetPool() { return GetSingleElementPool<sizeof(T)>(); }

    template <class U>
    bool operator==(const CSingleElementPoolAllocator<U>&) const noexcept
    {
        return true;
    }
};

// A vector whose one-element blocks come from the pool of its element size.
template <class T>
using CPooledVector = std::vector<T, CSingleElementPoolAllocator<T>>;

} // namespace Engine
