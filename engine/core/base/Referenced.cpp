#include "engine/core/base/Referenced.h"

#include <new>

namespace Engine {

CReferenced::~CReferenced() = default;

void CReferenced::AddStrongRef(const CReferenced* object) noexcept
{
    if (object)
        object->m_strong.fetch_add(1, std::memory_order_relaxed);
}

bool CReferenced::TryAddStrongRef(const CReferenced* object) noexcept
{
    if (!object)
        return false;
    int32_t count = object->m_strong.load(std::memory_order_acquire);
    while (count > 0 && count < kDyingCount)
        if (object->m_strong.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

void CReferenced::AddWeakRef(const CReferenced* object) noexcept
{
    if (object) {
        object->m_memoryHolders.fetch_add(1, std::memory_order_relaxed);
        object->m_weak.fetch_add(1, std::memory_order_relaxed);
    }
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
    std::atomic<int32_t>* holders = &self->m_memoryHolders;
    void* whole = dynamic_cast<void*>(self);
    self->m_offsetInBlock = reinterpret_cast<char*>(self) - static_cast<char*>(whole);

    strong->store(kDyingCount);
    self->~CReferenced();
    strong->store(0);

    // Give up the object's own hold on the memory; a weak release on another
    // thread may be giving up the last weak hold at the same moment.
    if (holders->fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeMemory(whole);
}

void CReferenced::ReleaseWeakRef(const CReferenced* object) noexcept
{
    if (!object)
        return;
    object->m_weak.fetch_sub(1, std::memory_order_acq_rel);
    // A live object, or one that no strong handle ever took, still holds its own
    // memory, so only a weak release after the destructor can reach 0 here.
    if (object->m_memoryHolders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The destructor has run, so the dynamic type is gone: the block start is
        // the one the strong release recorded.
        CReferenced* self = const_cast<CReferenced*>(object);
        FreeMemory(reinterpret_cast<char*>(self) - self->m_offsetInBlock);
    }
}

void CReferenced::FreeMemory(void* whole) noexcept
{
    ::operator delete(whole);
}

} // namespace Engine
