// The fixed-size block pool.
#include "engine/render2d/sprites/FixedSizePool.h"

#include <cstdlib>
#include <new>

namespace Engine {

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);

size_t RoundUp(size_t value) { return (value + kAlignment - 1) / kAlignment * kAlignment; }

void*& NextOf(void* block) { return *static_cast<void**>(block); }

} // namespace

CFixedSizePool::CFixedSizePool(size_t blockSize, size_t blocksPerChunk)
    : m_blockSize(RoundUp(blockSize < sizeof(void*) ? sizeof(void*) : blockSize)),
      m_blocksPerChunk(blocksPerChunk ? blocksPerChunk : 1)
{
}

CFixedSizePool::~CFixedSizePool() { FreeAll(); }

void* CFixedSizePool::Take()
{
    if (!m_free)
    {
        // The link word is padded to the alignment so that every block stays aligned.
        char* chunk = static_cast<char*>(std::malloc(kAlignment + m_blockSize * m_blocksPerChunk));
        if (!chunk)
            throw std::bad_alloc();
        NextOf(chunk) = m_chunks;
        m_chunks = chunk;
        // Pushed from the last block down, so that the first block is popped first.
        for (size_t i = m_blocksPerChunk; i-- > 0;)
        {
            void* block = chunk + kAlignment + i * m_blockSize;
            NextOf(block) = m_free;
            m_free = block;
        }
    }
    void* block = m_free;
    m_free = NextOf(block);
    return block;
}

void CFixedSizePool::Return(void* block)
{
    if (!block)
        return;
    NextOf(block) = m_free;
    m_free = block;
}

void CFixedSizePool::FreeAll()
{
    while (m_chunks)
    {
        void* next = NextOf(m_chunks);
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
}

size_t CFixedSizePool::GetChunkCount() const
{
    size_t count = 0;
    for (void* chunk = m_chunks; chunk; chunk = NextOf(chunk))
        ++count;
    return count;
}

} // namespace Engine
