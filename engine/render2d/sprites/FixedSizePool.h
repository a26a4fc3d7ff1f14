#pragma once
// A pool of fixed-size blocks: chunks of blocks-per-chunk blocks, each chunk led by a link
// word that chains the chunk list, and a free list threaded through the first word of every
// free block. After the first chunk, taking and returning a block is a pop and a push. No
// lock: one thread uses a pool.
#include <cstddef>
#include <cstdint>

namespace Engine {

class CFixedSizePool
{
public:
    CFixedSizePool(size_t blockSize, size_t blocksPerChunk);
    ~CFixedSizePool();
    CFixedSizePool(const CFixedSizePool&) = delete;
    CFixedSizePool& operator=(const CFixedSizePool&) = delete;

    // A block of blockSize bytes, aligned for any object; never null (std::bad_alloc when
    // memory is short). The first block of a fresh chunk is taken first.
    void* Take();
    void Return(void* block);
    // Frees every chunk; blocks still taken become invalid.
    void FreeAll();

    size_t GetChunkCount() const;

private:
    size_t m_blockSize;
    size_t m_blocksPerChunk;
    void* m_chunks = nullptr;
    void* m_free = nullptr;
};

} // namespace Engine
