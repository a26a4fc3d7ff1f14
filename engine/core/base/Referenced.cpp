#include "engine/core/base/Referenced.h"

#include <new>

namespace Engine {

CReferenced::~CReferenced() = default;

void CReferenced::AddStrongRef(const CReferenced* object) noexcept
{
    if (object)
        object->m_strong.fetch_add(1, std::memory_order_relaxed);
}

void CReferenced::AddWeakRef(const CReferenced* object) noexcept
{
    if (object)
        object->m_weak.fetch_add(1, std::memory_order_relaxed);
}

void CReferenced::ReleaseStrongRef(const CReferenced* object) noexcept
{
    if (!object || object->m_strong.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;

    CReferenced* self = const_cast<CReferenced*>(object);
    // The counts are reached through their own addresses once the destructor has
    // run; the memory block starts at the most derived object, which need not be
    // where this base lies.
    std::atomic<int32_t>* strong = &self->m_strong;
    std::atomic<int32_t>* weak = &self->m_weak;
    std::atomic<int32_t>* state = &self->m_state;
    void* whole = dynamic_cast<void*>(self);
    self->m_offsetInBlock = reinterpret_cast<char*>(self) - static_cast<char*>(whole);

    strong->store(kDyingCount);
    self->~CReferenced();
    strong->store(0);
    state->store(kStateDestroyed);

    // The last weak release may run on another thread at the same moment: the
    // one that moves the state from destroyed to freed frees the memory.
    if (weak->load() == 0) {
        int32_t expected = kStateDestroyed;
        if (state->compare_exchange_strong(expected, kStateFreed))
            FreeMemory(whole);
    }
}

void CReferenced::ReleaseWeakRef(const CReferenced* object) noexcept
{
    if (!object || object->m_weak.fetch_sub(1) != 1)
        return;
    // Only an object whose destructor has run is freed here; a live object, or one
    // that no strong handle ever took, keeps its memory.
    CReferenced* self = const_cast<CReferenced*>(object);
    int32_t expected = kStateDestroyed;
    if (self->m_state.compare_exchange_strong(expected, kStateFreed)) {
        // The destructor has run, so the dynamic type is gone: the block start is
        // the one the strong release recorded.
        FreeMemory(reinterpret_cast<char*>(self) - self->m_offsetInBlock);
    }
}

void CReferenced::FreeMemory(void* whole) noexcept
{
    ::operator delete(whole);
}

} // namespace Engine
