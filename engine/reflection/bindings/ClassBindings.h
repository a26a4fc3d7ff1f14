#pragma once
// Bindings of pointer types and classes: the null-pointer constructor records of
// T * and const T *, the address-order comparator of const T *, and the object
// creators behind the constructor records of reflected classes.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/reflection/bindings/ValueBindings.h"

namespace Engine::Reflection {

template <class T>
struct CReflector
{
    // Constructor of the pointer type T *: a value holding a null pointer (an
    // engine-object pointer value with the flag set for classes that answer
    // their descriptor, a plain pointer value otherwise).
    class CPtrConstructor : public CConstructorInfo
    {
    public:
        CPtrConstructor(CType* declaringType, const CParameterList& parameters)
            : CConstructorInfo(declaringType, parameters)
        {
        }
        CValue Invoke(const CValueList& /*arguments*/) const override { return CValue(static_cast<T*>(nullptr)); }
    };

    // Constructor of the const pointer type const T *.
    class CConstPtrConstructor : public CConstructorInfo
    {
    public:
        CConstPtrConstructor(CType* declaringType, const CParameterList& parameters)
            : CConstructorInfo(declaringType, parameters)
        {
        }
        CValue Invoke(const CValueList& /*arguments*/) const override
        {
            return CValue(static_cast<const T*>(nullptr));
        }
    };
};

// The comparator of const T *: orders pointer values by address, as unsigned
// numbers. Operands convert to const T *: for engine classes also along the
// class tree, for other types by exact type only.
template <class T>
class CTotalOrderComparator<const T*> : public CComparator
{
    static const T* Read(const CValue& value)
    {
        if constexpr (ClassType<T>)
            return value.ToPointer<const T*>();
        else
            return value.GetPointerChecked<const T*>();
    }

public:
    bool Equal(const CValue& a, const CValue& b) const override
    {
        const T* x = Read(a);
        const T* y = Read(b);
        return x == y;
    }
    bool LessOrEqual(const CValue& a, const CValue& b) const override
    {
        const T* x = Read(a);
        const T* y = Read(b);
        return reinterpret_cast<uintptr_t>(x) <= reinterpret_cast<uintptr_t>(y);
    }
};

// Makes new objects of a reflected class. The value holds a plain pointer to
// the new object and never owns it: whoever invokes the constructor record
// takes the object out of the value (GetPointer) and becomes responsible for it.
template <class T>
struct CObjectInstanceCreator
{
    // A new T by its default constructor.
    static CValue Create()
    {
        std::unique_ptr<T> object(new T());
        CValue value(object.get());
        object.release();
        return value;
    }

    // A new T by its one-parameter constructor, the argument converted to the
    // parameter's pointer type A1 first ("Unable to convert" creates nothing).
    template <class A1>
    static CValue Create(const CValue& argument)
    {
        static_assert(std::is_pointer_v<A1>, "the one parameter is a pointer");
        A1 converted = argument.ToPointer<A1>();
        std::unique_ptr<T> object(new T(converted));
        CValue value(object.get());
        object.release();
        return value;
    }
};

} // namespace Engine::Reflection
