#pragma once
// Method records that call member functions of a class: CMethodInfo0<T, R>
// (no parameter, the property getters) and CMethodInfo1<T, R, A1> (one
// parameter, the setters). Each record binds exactly one member function, as a
// const or as a non-const member function.
//
// An invocation runs in a fixed order: choose the member function by the
// object's form (pointer to const T, pointer to T, T held by value) and the
// overload used; convert the argument; convert the object; call; build the
// result. Nothing is called when an earlier step fails.
#include <type_traits>

#include "engine/reflection/bindings/ClassBindings.h"

namespace Engine::Reflection {

namespace InvokeDetail {

enum class EObjectForm
{
    PointerToConst,
    Pointer,
    ByValue,
};

// The object's form, read from the flags of its value's type.
EObjectForm Classify(const CValue& object);

// True to call the const member function, false for the non-const one. Throws
// CConstIsConstException when only a non-const function is bound and the object
// may not be modified, CInvalidFunctionPointerException when none is bound.
bool ChooseConst(EObjectForm form, bool constOverload, bool hasConst, bool hasNonConst);

// Converts an argument to a parameter of type A (exact type; pointers of engine
// classes also along the class tree). A missing argument cannot be converted.
template <class A>
A ConvertArgument(const CValueList& arguments)
{
    if (arguments.empty())
        CValue::ThrowUnableToConvert();
    if constexpr (std::is_pointer_v<A> && ClassType<std::remove_cv_t<std::remove_pointer_t<A>>>)
        return arguments.front().ToPointer<A>();
    else
        return arguments.front().To<A>();
}

// A pointer to the object; a value holding a null pointer is refused.
template <class P>
P ObjectPointer(const CValue& object)
{
    P pointer = object.ToPointer<P>();
    if (!pointer)
        CValue::ThrowUnableToConvert();
    return pointer;
}

// An object held by value: the strict conversion to the object form, which no
// value carries, so this always ends in "Unable to convert".
template <class T>
[[noreturn]] void RefuseObjectByValue(const CValue& object, bool constOverload)
{
    if (constOverload)
        object.GetPointerChecked<const T&>();
    else
        object.GetPointerChecked<T&>();
    CValue::ThrowUnableToConvert();
}

// Calls the member function and wraps its result: a new value of R, or the
// empty value for a function without result.
template <class R, class Object, class Function, class... Args>
CValue CallMember(Object* target, Function function, Args&... args)
{
    if constexpr (std::is_void_v<R>)
    {
        (target->*function)(args...);
        return CValue();
    }
    else
    {
        const auto& result = (target->*function)(args...);
        return CValue(result);
    }
}

} // namespace InvokeDetail

// A method without parameter returning R: a property getter.
template <class T, class R>
class CMethodInfo0 : public CMethodInfo
{
public:
    using Function = R (T::*)();
    using ConstFunction = R (T::*)() const;

    CMethodInfo0(const CString& name, Function function)
        : CMethodInfo(CParameterList(), name, TypeOf<T>(), ResultType()), m_function(function)
    {
    }
    CMethodInfo0(const CString& name, ConstFunction function)
        : CMethodInfo(CParameterList(), name, TypeOf<T>(), ResultType()), m_constFunction(function)
    {
    }

    bool IsConst() const override { return m_constFunction != nullptr; }
    bool IsStatic() const override { return false; }
    using CMethodInfo::Invoke;
    CValue Invoke(CValue& object, const CValueList& arguments) const override
    {
        return Call(object, arguments, false);
    }
    CValue Invoke(const CValue& object, const CValueList& arguments) const override
    {
        return Call(object, arguments, true);
    }

private:
    static CType* ResultType()
    {
        if constexpr (std::is_void_v<R>)
            return CReflectionRegistry::GetInstance()->GetVoidType();
        else
            return TypeOf<std::remove_cvref_t<R>>();
    }

    // Getters read no argument.
    CValue Call(const CValue& object, const CValueList& /*arguments*/, bool constOverload) const
    {
        using namespace InvokeDetail;
        const EObjectForm form = Classify(object);
        const bool useConst = ChooseConst(form, constOverload, m_constFunction != nullptr, m_function != nullptr);
        if (form == EObjectForm::PointerToConst)
        {
            const T* target = ObjectPointer<const T*>(object);
            return CallMember<R>(target, m_constFunction);
        }
        if (form == EObjectForm::Pointer)
        {
            T* target = ObjectPointer<T*>(object);
            if (useConst)
                return CallMember<R>(target, m_constFunction);
            return CallMember<R>(target, m_function);
        }
        RefuseObjectByValue<T>(object, constOverload);
    }

    Function m_function = nullptr;
    ConstFunction m_constFunction = nullptr;
};

// A method with one parameter "value" of type A1 returning R: a property setter.
template <class T, class R, class A1>
class CMethodInfo1 : public CMethodInfo
{
    using Argument = std::remove_cvref_t<A1>;

public:
    using Function = R (T::*)(A1);
    using ConstFunction = R (T::*)(A1) const;

    CMethodInfo1(const CString& name, const CParameterList& parameters, Function function)
        : CMethodInfo(parameters, name, TypeOf<T>(), ResultType()), m_function(function)
    {
    }
    CMethodInfo1(const CString& name, const CParameterList& parameters, ConstFunction function)
        : CMethodInfo(parameters, name, TypeOf<T>(), ResultType()), m_constFunction(function)
    {
    }

    bool IsConst() const override { return m_constFunction != nullptr; }
    bool IsStatic() const override { return false; }
    using CMethodInfo::Invoke;
    CValue Invoke(CValue& object, const CValueList& arguments) const override
    {
        return Call(object, arguments, false);
    }
    CValue Invoke(const CValue& object, const CValueList& arguments) const override
    {
        return Call(object, arguments, true);
    }

private:
    static CType* ResultType()
    {
        if constexpr (std::is_void_v<R>)
            return CReflectionRegistry::GetInstance()->GetVoidType();
        else
            return TypeOf<std::remove_cvref_t<R>>();
    }

    // Only the first argument is used; further ones are ignored.
    CValue Call(const CValue& object, const CValueList& arguments, bool constOverload) const
    {
        using namespace InvokeDetail;
        const EObjectForm form = Classify(object);
        const bool useConst = ChooseConst(form, constOverload, m_constFunction != nullptr, m_function != nullptr);
        Argument argument = ConvertArgument<Argument>(arguments);
        if (form == EObjectForm::PointerToConst)
        {
            const T* target = ObjectPointer<const T*>(object);
            return CallMember<R>(target, m_constFunction, argument);
        }
        if (form == EObjectForm::Pointer)
        {
            T* target = ObjectPointer<T*>(object);
            if (useConst)
                return CallMember<R>(target, m_constFunction, argument);
            return CallMember<R>(target, m_function, argument);
        }
        RefuseObjectByValue<T>(object, constOverload);
    }

    Function m_function = nullptr;
    ConstFunction m_constFunction = nullptr;
};

} // namespace Engine::Reflection
