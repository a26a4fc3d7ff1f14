#pragma once

// A block arena: memory is carved from fixed-size blocks and released only when the arena
// goes, all blocks at once. Owners keep objects and texts here whose lifetime is their own.

#include <cstddef>
#include <cstdint>
#include <new>

namespace Engine {

class CArena
{
public:
    // blockSize: usable bytes of one block.
    explicit CArena(size_t blockSize) : m_blockSize(blockSize) {}
    ~CArena()
    {
        while (m_blocks) {
            BlockHeader* previous = m_blocks->previous;
            ::operator delete(m_blocks);
            m_blocks = previous;
        }
    }

    // size bytes at the given alignment (0 counts as 1) from the newest block, or from a new
    // block when they do not fit. A request larger than a block gets a block of its own,
    // linked behind the newest one, which stays the block that later requests are carved from.
    void* Allocate(size_t size, size_t alignment)
    {
        if (alignment == 0)
            alignment = 1;
        auto align = [alignment](char* pointer) {
            const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
            return reinterpret_cast<char*>((value + alignment - 1) / alignment * alignment);
        };
        if (m_position) {
            char* start = align(m_position);
            if (start <= m_blockEnd && size <= static_cast<size_t>(m_blockEnd - start)) {
                m_position = start + size;
                return start;
            }
        }
        // Room for aligning past the block's start (which is already aligned for any
        // fundamental type).
        const size_t padding = alignment > alignof(std::max_align_t) ? alignment : 0;
        if (size + padding > m_blockSize) {
            auto* block = NewBlock(size + padding);
            if (m_blocks) {
                block->previous = m_blocks->previous;
                m_blocks->previous = block;
            } else {
                block->previous = nullptr;
                m_blocks = block;
            }
            return align(Begin(block));
        }
        auto* block = NewBlock(m_blockSize);
        block->previous = m_blocks;
        m_blocks = block;
        m_blockEnd = Begin(block) + m_blockSize;
        char* start = align(Begin(block));
        m_position = start + size;
        return start;
    }

    int GetBlockCount() const { return m_blockCount; }

    CArena(const CArena&) = delete;
    CArena& operator=(const CArena&) = delete;

private:
    struct BlockHeader
    {
        BlockHeader* previous;
    };
    // The header rounded up so that a block's usable bytes start aligned for any type.
    static constexpr size_t kHeaderSize = (sizeof(BlockHeader) + alignof(std::max_align_t) - 1) /
                                          alignof(std::max_align_t) * alignof(std::max_align_t);

    BlockHeader* NewBlock(size_t usable)
    {
        auto* block = static_cast<BlockHeader*>(::operator new(kHeaderSize + usable));
        ++m_blockCount;
        return block;
    }
    static char* Begin(BlockHeader* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }

    size_t m_blockSize;
    BlockHeader* m_blocks = nullptr;
    char* m_position = nullptr;
    char* m_blockEnd = nullptr;
    int m_blockCount = 0;
};

} // namespace Engine
