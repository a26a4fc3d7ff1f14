#pragma once
// Class descriptors: the engine's own run-time class information.
//
// Every class that takes part in the engine's type system has one static
// descriptor, made on first use by Engine::GetClassDesc<T>(). A descriptor
// knows at most two bases and the byte offset of the second base's subobject,
// which is enough to test derivation and to move a pointer between a class and
// its bases (Engine::DynamicCast) without the compiler's RTTI.
//
// A class declares its descriptor with one of the macros below, written as the
// very first thing in its body, so that the descriptor query is the class's
// first virtual operation:
//
//     class CRoot      { ORV_CLASS_DESC(CRoot) ... };
//     class CDerived : public CRoot { ORV_CLASS_DESC_BASE(CDerived, CRoot) ... };
//     class CBoth : public CA, public CB { ORV_CLASS_DESC_BASES(CBoth, CA, CB) ... };
//
// The declared bases are those the type system should see; they need not be
// the direct C++ bases (a class may name an indirect base, or leave one out).
// The first declared base is assumed to sit at offset 0. The second base must be
// a real, unambiguous C++ base: its offset is measured by a static_cast.
//
// Types without a declaration (numbers, pointers, plain structs) still get a
// descriptor, with no bases. Pointer types T * and T const * and the reference
// forms have descriptors of their own (GetClassDesc<T*>, GetClassDesc<T const*>).
//
// It lives with the counted base (Referenced.h), whose classes declare their
// descriptors here, below the reflection library that names and registers them.
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Engine {

struct CClassDesc
{
    int32_t id = 0;
    const CClassDesc* base = nullptr;
    const CClassDesc* secondBase = nullptr;
    int32_t secondBaseOffset = 0;

    // True when this descriptor is the target or derives from it through its
    // base or second base, at any depth.
    bool IsDerivedFrom(const CClassDesc* target) const
    {
        if (this == target)
            return true;
        if (base && base->IsDerivedFrom(target))
            return true;
        return secondBase && secondBase->IsDerivedFrom(target);
    }

    // True when the target is this class or one of its bases; on success the
    // pointer moves from an object of this class to the target's subobject.
    // A failed search leaves the pointer as it was.
    bool IsUpcastable(const CClassDesc* target, void*& pointer) const
    {
        return Walk(target, pointer, +1);
    }

    // The same search; on success the pointer moves from the target's subobject
    // to the object of this class.
    bool IsDowncastable(const CClassDesc* target, void*& pointer) const
    {
        return Walk(target, pointer, -1);
    }

private:
    bool Walk(const CClassDesc* target, void*& pointer, int direction) const
    {
        if (this == target)
            return true;
        // The first base sits at offset 0: nothing to adjust on that path.
        if (base && base->Walk(target, pointer, direction))
            return true;
        if (secondBase && secondBase->Walk(target, pointer, direction))
        {
            pointer = static_cast<char*>(pointer) + direction * static_cast<std::ptrdiff_t>(secondBaseOffset);
            return true;
        }
        return false;
    }
};

namespace ClassDescDetail {

// One process-wide counter numbers the descriptors in the order of first use.
inline std::atomic<int32_t>& Counter()
{
    static std::atomic<int32_t> counter{0};
    return counter;
}

template <class T>
concept DeclaresClassDesc = requires { typename T::ClassDescSelf; } && std::is_same_v<typename T::ClassDescSelf, T>;

// Offset of the B subobject inside a T, measured by converting a T pointer.
// The storage is only used for its address; no T is ever built in it.
template <class T, class B>
int32_t SecondBaseOffset()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    T* object = reinterpret_cast<T*>(storage);
    B* part = static_cast<B*>(object);
    return static_cast<int32_t>(reinterpret_cast<unsigned char*>(part) - storage);
}

} // namespace ClassDescDetail

template <class T>
const CClassDesc* GetClassDesc();

namespace ClassDescDetail {

template <class T>
CClassDesc MakeClassDesc()
{
    CClassDesc desc;
    if constexpr (DeclaresClassDesc<T>)
    {
        using B1 = typename T::ClassDescBase;
        using B2 = typename T::ClassDescSecondBase;
        // Bases are numbered before the class: the second base first, then the first.
        if constexpr (!std::is_void_v<B2>)
        {
            desc.secondBase = GetClassDesc<B2>();
            desc.secondBaseOffset = SecondBaseOffset<T, B2>();
        }
        if constexpr (!std::is_void_v<B1>)
            desc.base = GetClassDesc<B1>();
    }
    desc.id = Counter().fetch_add(1);
    return desc;
}

} // namespace ClassDescDetail

// The descriptor of T, created on the first call.
template <class T>
const CClassDesc* GetClassDesc()
{
    static const CClassDesc desc = ClassDescDetail::MakeClassDesc<T>();
    return &desc;
}

// The object as a T, or null when the object is null or not a T. S is the
// static class the caller holds the object by; it must declare its descriptor.
template <class T, class S>
T* DynamicCast(S* object)
{
    if (!object)
        return nullptr;
    const CClassDesc* dynamicDesc = object->GetClassDescriptor();
    const CClassDesc* targetDesc = GetClassDesc<std::remove_cv_t<T>>();
    if (!dynamicDesc->IsDerivedFrom(targetDesc))
        return nullptr;
    void* pointer = const_cast<void*>(static_cast<const void*>(object));
    if (!dynamicDesc->IsDowncastable(GetClassDesc<std::remove_cv_t<S>>(), pointer))
        return nullptr;
    if (!dynamicDesc->IsUpcastable(targetDesc, pointer))
        return nullptr;
    return static_cast<T*>(pointer);
}

template <class T, class S>
const T* DynamicCast(const S* object)
{
    return DynamicCast<const T>(const_cast<S*>(object));
}

} // namespace Engine

#define ORV_CLASS_DESC_DECLARE(T, B1, B2)                                                                \
public:                                                                                                  \
    using ClassDescSelf = T;                                                                             \
    using ClassDescBase = B1;                                                                            \
    using ClassDescSecondBase = B2;                                                                      \
    virtual const ::Engine::CClassDesc* GetClassDescriptor() const { return ::Engine::GetClassDesc<T>(); } \
                                                                                                         \
private:

// A class without a base in the type system.
#define ORV_CLASS_DESC(T) ORV_CLASS_DESC_DECLARE(T, void, void)
// A class with one base.
#define ORV_CLASS_DESC_BASE(T, B) ORV_CLASS_DESC_DECLARE(T, B, void)
// A class with two bases; B1 is at offset 0, B2's offset is recorded.
#define ORV_CLASS_DESC_BASES(T, B1, B2) ORV_CLASS_DESC_DECLARE(T, B1, B2)
