#pragma once
// Interlocked operations on plain 32-bit fields (the engine keeps counts inside
// packed headers, so they cannot be std::atomic members themselves).
#include <atomic>
#include <cstdint>

namespace Platform {

inline int32_t InterlockedIncrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_add(1, std::memory_order_acq_rel) + 1;
}

inline int32_t InterlockedDecrement(int32_t* value)
{
    return std::atomic_ref<int32_t>(*value).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

inline int32_t InterlockedExchange(int32_t* target, int32_t value)
{
    return std::atomic_ref<int32_t>(*target).exchange(value, std::memory_order_acq_rel);
}

inline int32_t InterlockedExchangeAdd(int32_t* target, int32_t value)
{
    return std::atomic_ref<int32_t>(*target).fetch_add(value, std::memory_order_acq_rel);
}

// Returns the value held before the call; the exchange happens only when it equalled comparand.
inline int32_t InterlockedCompareExchange(int32_t* target, int32_t exchange, int32_t comparand)
{
    std::atomic_ref<int32_t>(*target).compare_exchange_strong(comparand, exchange, std::memory_order_acq_rel);
    return comparand;
}

inline int32_t InterlockedRead(const int32_t* value)
{
    return std::atomic_ref<const int32_t>(*value).load(std::memory_order_acquire);
}

} // namespace Platform
