#pragma once
// Intrusive reference counting for engine and game objects.
//
// An object derived from CReferenced carries a strong count and a weak count.
// ref_ptr<T> holds a strong reference and keeps the object alive; weak_ptr<T>
// holds a weak reference, which keeps only the object's memory, so the handle
// can still ask whether the object lives.
//
// Release protocol (the last strong reference goes):
//   1. the strong count is set to kDyingCount (0x40000000), so references taken
//      and dropped while the destructor runs can never bring it to 0 again;
//   2. the destructor runs, but the memory is not freed yet;
//   3. the strong count becomes 0;
//   4. the memory is freed when no weak reference remains, else at the last
//      weak release.
// A new object starts with both counts 0; an object that no strong handle ever
// took is never destroyed or freed by this protocol.
//
// The counts are atomic: the sound worker thread takes and drops references
// to objects that the main thread shares with it. Objects must be allocated with
// plain `new` (the memory is given back with ::operator delete).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/base/ClassDesc.h"

// The protocol reads and changes the counts of an object whose destructor has
// already run (its memory stays while weak handles remain). The sanitizer's
// dynamic-type check would reject any access through such an object, so the few
// functions that make it are exempt from that one check.
#define ORV_DEAD_OBJECT_ACCESS __attribute__((no_sanitize("vptr")))

namespace Engine {

class CReferenced
{
    // The root of the counted classes in the engine's type system: its first
    // virtual operation answers the class descriptor of the most derived class.
    ORV_CLASS_DESC(CReferenced)

public:
    static constexpr int32_t kDyingCount = 0x40000000;

    CReferenced() noexcept = default;
    // A copy is a new object: it starts with its own zero counts.
    CReferenced(const CReferenced&) noexcept {}
    CReferenced& operator=(const CReferenced&) noexcept { return *this; }

    virtual ~CReferenced();

    // Number of strong references; kDyingCount while the destructor runs, 0 for a
    // new object and for a destroyed one.
    int32_t GetRefCount() const noexcept { return m_strong.load(std::memory_order_acquire); }
    // Number of weak references.
    int32_t GetWeakCount() const noexcept { return m_weak.load(std::memory_order_acquire); }

    // The same counts read through a pointer that may refer to a destroyed object
    // whose memory a weak handle keeps (the member forms are for live objects).
    ORV_DEAD_OBJECT_ACCESS static int32_t RefCountOf(const CReferenced* object) noexcept
    {
        return object->m_strong.load(std::memory_order_acquire);
    }
    ORV_DEAD_OBJECT_ACCESS static int32_t WeakCountOf(const CReferenced* object) noexcept
    {
        return object->m_weak.load(std::memory_order_acquire);
    }

    // The raw protocol, used by the handles. Each accepts null and does nothing then.
    ORV_DEAD_OBJECT_ACCESS static void AddStrongRef(const CReferenced* object) noexcept;
    // Adds a strong reference only while the object lives and is not being destroyed
    // (0 < count < kDyingCount), in one atomic step; false otherwise. For a thread that
    // reaches objects through weak handles while another thread may drop their last
    // reference.
    ORV_DEAD_OBJECT_ACCESS static bool TryAddStrongRef(const CReferenced* object) noexcept;
    ORV_DEAD_OBJECT_ACCESS static void ReleaseStrongRef(const CReferenced* object) noexcept;
    ORV_DEAD_OBJECT_ACCESS static void AddWeakRef(const CReferenced* object) noexcept;
    ORV_DEAD_OBJECT_ACCESS static void ReleaseWeakRef(const CReferenced* object) noexcept;

private:
    static void FreeMemory(void* whole) noexcept;

    mutable std::atomic<int32_t> m_strong{0};
    mutable std::atomic<int32_t> m_weak{0};
    // Holders of the memory: one per weak reference, plus one for the object's own
    // life until the last strong release has destroyed it. Whoever takes it to 0
    // frees the memory, so the last strong and the last weak release can race on
    // two threads and exactly one frees, after the other has stopped touching it.
    mutable std::atomic<int32_t> m_memoryHolders{1};
    // Distance from the start of the memory block (the most derived object) to
    // this base, recorded before the destructor runs, for a later weak release.
    mutable std::ptrdiff_t m_offsetInBlock = 0;
};

template <class T>
class weak_ptr;

// Strong handle: one pointer, null or an object whose strong count it holds.
template <class T>
class ref_ptr
{
public:
    using element_type = T;

    ref_ptr() noexcept = default;
    ref_ptr(std::nullptr_t) noexcept {}
    ref_ptr(T* object) noexcept : m_object(object) { CReferenced::AddStrongRef(Base(m_object)); }
    ref_ptr(const ref_ptr& other) noexcept : m_object(other.m_object) { CReferenced::AddStrongRef(Base(m_object)); }
    ref_ptr(ref_ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ref_ptr(const ref_ptr<U>& other) noexcept : m_object(other.Get())
    {
        CReferenced::AddStrongRef(Base(m_object));
    }
    ~ref_ptr() { Release(); }

    // Takes the new reference first, then drops the old one, so assigning the
    // object a handle already holds (or a handle to itself) is safe.
    void Assign(T* object) noexcept
    {
        CReferenced::AddStrongRef(Base(object));
        T* old = std::exchange(m_object, object);
        CReferenced::ReleaseStrongRef(Base(old));
    }
    ref_ptr& operator=(T* object) noexcept
    {
        Assign(object);
        return *this;
    }
    ref_ptr& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    ref_ptr& operator=(const ref_ptr& other) noexcept
    {
        Assign(other.m_object);
        return *this;
    }
    ref_ptr& operator=(ref_ptr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            CReferenced::ReleaseStrongRef(Base(old));
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ref_ptr& operator=(const ref_ptr<U>& other) noexcept
    {
        Assign(other.Get());
        return *this;
    }

    // Stores null, then releases the object held before.
    void Reset() noexcept
    {
        T* old = std::exchange(m_object, nullptr);
        CReferenced::ReleaseStrongRef(Base(old));
    }
    // The destructor's step; the same as Reset.
    void Release() noexcept { Reset(); }

    // Releases every handle of [first, last) and leaves them null.
    static void ReleaseRange(ref_ptr* first, ref_ptr* last) noexcept
    {
        for (; first != last; ++first)
            first->Reset();
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // True when the handle holds an object whose strong count is above 0.
    bool IsAlive() const noexcept { return m_object && CReferenced::RefCountOf(Base(m_object)) > 0; }
    bool IsNull() const noexcept { return !IsAlive(); }

    friend bool operator==(const ref_ptr& a, const ref_ptr& b) noexcept { return a.m_object == b.m_object; }
    friend bool operator==(const ref_ptr& a, const T* b) noexcept { return a.m_object == b; }
    friend bool operator==(const ref_ptr& a, std::nullptr_t) noexcept { return a.m_object == nullptr; }
    friend bool operator<(const ref_ptr& a, const ref_ptr& b) noexcept { return a.m_object < b.m_object; }

private:
    static const CReferenced* Base(const T* object) noexcept { return object; }

    T* m_object = nullptr;
};

// Weak handle: one pointer, null or an object whose weak count it holds. The
// object's memory stays while the handle exists; IsAlive tells whether the
// object itself still lives.
template <class T>
class weak_ptr
{
public:
    using element_type = T;

    weak_ptr() noexcept = default;
    weak_ptr(std::nullptr_t) noexcept {}
    weak_ptr(T* object) noexcept : m_object(object) { CReferenced::AddWeakRef(Base(m_object)); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    weak_ptr(const ref_ptr<U>& other) noexcept : weak_ptr(static_cast<T*>(other.Get()))
    {
    }
    weak_ptr(const weak_ptr& other) noexcept : weak_ptr(other.m_object) {}
    weak_ptr(weak_ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~weak_ptr() { Reset(); }

    // Adds a weak reference to the new object, then drops the old one.
    void Assign(T* object) noexcept
    {
        CReferenced::AddWeakRef(Base(object));
        T* old = std::exchange(m_object, object);
        CReferenced::ReleaseWeakRef(Base(old));
    }
    weak_ptr& operator=(T* object) noexcept
    {
        Assign(object);
        return *this;
    }
    weak_ptr& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    weak_ptr& operator=(const weak_ptr& other) noexcept
    {
        Assign(other.m_object);
        return *this;
    }
    weak_ptr& operator=(weak_ptr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            CReferenced::ReleaseWeakRef(Base(old));
        }
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    weak_ptr& operator=(const ref_ptr<U>& other) noexcept
    {
        Assign(other.Get());
        return *this;
    }

    // Stores null, then drops the weak reference held before.
    void Reset() noexcept
    {
        T* old = std::exchange(m_object, nullptr);
        CReferenced::ReleaseWeakRef(Base(old));
    }

    // The held pointer, also when the object is no longer alive: test IsAlive first.
    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }

    // True while the object lives (strong count above 0; a dying object counts).
    bool IsAlive() const noexcept { return m_object && CReferenced::RefCountOf(Base(m_object)) > 0; }
    bool IsNull() const noexcept { return !IsAlive(); }

    // A strong handle to the object while it lives and is not being destroyed, else null.
    // Safe against another thread dropping the last strong reference at the same time:
    // the object then either stays alive for the returned handle or is refused.
    ref_ptr<T> Lock() const noexcept
    {
        if (!CReferenced::TryAddStrongRef(Base(m_object)))
            return nullptr;
        ref_ptr<T> strong(m_object);
        CReferenced::ReleaseStrongRef(Base(m_object));
        return strong;
    }

    friend bool operator==(const weak_ptr& a, const weak_ptr& b) noexcept { return a.m_object == b.m_object; }
    friend bool operator==(const weak_ptr& a, const T* b) noexcept { return a.m_object == b; }
    friend bool operator==(const weak_ptr& a, std::nullptr_t) noexcept { return a.m_object == nullptr; }

private:
    static const CReferenced* Base(const T* object) noexcept { return object; }

    T* m_object = nullptr;
};

} // namespace Engine
