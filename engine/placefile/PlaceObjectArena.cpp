#include "engine/placefile/PlaceObjectArena.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/base/Exception.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// Every hand-out keeps the cursor aligned for any object.
constexpr size_t kAlignment = alignof(std::max_align_t);
constexpr size_t kLinkSize = (sizeof(void*) + kAlignment - 1) / kAlignment * kAlignment;

size_t AlignUp(size_t n)
{
    return (n + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

CPlaceObjectArena::~CPlaceObjectArena()
{
    while (m_blocks) {
        SBlockLink* previous = m_blocks->previous;
        std::free(m_blocks);
        m_blocks = previous;
    }
}

void* CPlaceObjectArena::Allocate(size_t n)
{
    if (n > size_t(kBlockSize))
        throw CException("CPlaceObjectArena::Allocate() : FAILED : %d bytes exceed a block", int(n));
    ++m_liveObjects;
    m_bytes += int32_t(n);
    if (!m_blocks || n > size_t(m_end - m_cursor)) {
        // The rest of the current block stays empty: no object spans two blocks.
        void* memory = std::aligned_alloc(kAlignment, AlignUp(kLinkSize + size_t(kBlockSize)));
        if (!memory) {
            --m_liveObjects;
            throw std::bad_alloc();
        }
        auto* link = static_cast<SBlockLink*>(memory);
        link->previous = m_blocks;
        m_blocks = link;
        m_cursor = static_cast<std::byte*>(memory) + kLinkSize;
        m_end = m_cursor + kBlockSize;
    }
    void* result = m_cursor;
    // The padding after the last object of a block may pass the end: the block is full then.
    m_cursor += std::min(AlignUp(n), size_t(m_end - m_cursor));
    return result;
}

int32_t CPlaceObjectArena::GetBlockCount() const
{
    int32_t count = 0;
    for (const SBlockLink* block = m_blocks; block; block = block->previous)
        ++count;
    return count;
}

} // namespace Engine::Graphics::PlaceFile
