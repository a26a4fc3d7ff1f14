#pragma once
// Fixed-size element pools behind the small buffers of CString and CWideString.
//
// A chunk is one heap allocation: a link to the previously allocated chunk,
// then elementsPerChunk elements of elementSize bytes. A free element's first
// bytes link to the next free element. Elements go back to their pool, never
// to the heap, until FreeAll at process exit.
#include "platform/base/CriticalSection.h"

#include <cstddef>

namespace Engine {

class CStringPool
{
public:
    constexpr CStringPool(int elementSize, int elementsPerChunk) noexcept
        : m_elementSize(elementSize), m_elementsPerChunk(elementsPerChunk)
    {
    }
    CStringPool(const CStringPool&) = delete;
    CStringPool& operator=(const CStringPool&) = delete;

    // Makes the critical section; called once before the first Pop.
    void Create();
    // Takes an element (grows a chunk when the free list is empty).
    void* Pop();
    // Gives an element back to the front of the free list.
    void Push(void* element);
    // Frees every chunk, clears both lists and deletes the critical section.
    void FreeAll();

    int ElementSize() const noexcept { return m_elementSize; }
    int ElementsPerChunk() const noexcept { return m_elementsPerChunk; }
    // Number of chunks allocated so far (diagnostics and tests).
    int ChunkCount();

private:
    int m_elementSize;
    int m_elementsPerChunk;
    unsigned char* m_chunks = nullptr;   // newest chunk
    unsigned char* m_free = nullptr;     // first free element
    Platform::CCriticalSection* m_section = nullptr;
};

} // namespace Engine
