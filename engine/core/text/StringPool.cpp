#include "engine/core/text/StringPool.h"

#include <cstring>
#include <new>

namespace Engine {

namespace {

// Links are pointers stored in memory whose alignment is only four bytes
// (elements of 36, 44 ... bytes), so they are copied, not dereferenced.
unsigned char* LoadLink(const unsigned char* at)
{
    unsigned char* link;
    std::memcpy(&link, at, sizeof link);
    return link;
}

void StoreLink(unsigned char* at, unsigned char* link)
{
    std::memcpy(at, &link, sizeof link);
}

} // namespace

void CStringPool::Create()
{
    if (!m_section)
        m_section = new Platform::CCriticalSection;
}

void* CStringPool::Pop()
{
    Platform::CCriticalSectionLock lock(*m_section);
    if (!m_free)
    {
        const size_t bytes = sizeof(unsigned char*) + size_t(m_elementSize) * size_t(m_elementsPerChunk);
        auto* chunk = static_cast<unsigned char*>(::operator new(bytes));
        StoreLink(chunk, m_chunks);
        m_chunks = chunk;
        // Pushed from the last element to the first, so the free list then
        // runs in address order.
        unsigned char* first = chunk + sizeof(unsigned char*);
        for (int i = m_elementsPerChunk - 1; i >= 0; --i)
        {
            unsigned char* element = first + size_t(i) * size_t(m_elementSize);
            StoreLink(element, m_free);
            m_free = element;
        }
    }
    unsigned char* element = m_free;
    m_free = LoadLink(element);
    return element;
}

void CStringPool::Push(void* element)
{
    Platform::CCriticalSectionLock lock(*m_section);
    auto* e = static_cast<unsigned char*>(element);
    StoreLink(e, m_free);
    m_free = e;
}

void CStringPool::FreeAll()
{
    if (!m_section)
        return;
    {
        Platform::CCriticalSectionLock lock(*m_section);
        while (m_chunks)
        {
            unsigned char* previous = LoadLink(m_chunks);
            ::operator delete(m_chunks);
            m_chunks = previous;
        }
        m_free = nullptr;
    }
    delete m_section;
    m_section = nullptr;
}

int CStringPool::ChunkCount()
{
    Platform::CCriticalSectionLock lock(*m_section);
    int count = 0;
    for (unsigned char* chunk = m_chunks; chunk; chunk = LoadLink(chunk))
        ++count;
    return count;
}

} // namespace Engine
