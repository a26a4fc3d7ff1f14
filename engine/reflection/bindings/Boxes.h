#pragma once
// Holders and boxes of values, the value constructor CValue(const T&) and the
// typed conversions.
//
// Value types: CInstanceBox<T> holds a copy of a T; its static type is T's
// registered type; the value's flag is clear.
// Pointers: CPtrInstanceBox<P> holds a plain pointer P (T * or const T *); for
// engine classes (classes that answer their class descriptor) the RTTI boxes
// CPtrRTTIInstanceBox<T> and CPtrConstRTTIInstanceBox<T> also know the object's
// dynamic class and can move the pointer to another class of its tree; such
// values carry the flag. A pointer value never owns the object.
//
// Conversions demand the exact registered type: no widening, narrowing or sign
// change between number types, no conversion between a type and its const
// form. Only pointers of engine classes also convert along the class tree.
#include <memory>
#include <type_traits>

#include "engine/reflection/Registry.h"
#include "engine/reflection/Type.h"
#include "engine/reflection/Value.h"

namespace Engine::Reflection {

// Classes whose objects answer their class descriptor (Engine::CClassDesc).
template <class T>
concept ClassType = std::is_class_v<T> && requires(const T* object) {
    { object->GetClassDescriptor() } -> std::convertible_to<const CClassDesc*>;
};

// The registry's type under the descriptor of T (made empty when unknown).
template <class T>
CType* TypeOf()
{
    return CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<T>());
}

template <class T>
class CValue::CInstance : public CValue::CInstanceBase
{
public:
    explicit CInstance(const T& object) : m_object(object) {}
    CInstanceBase* Clone() const override { return new CInstance(m_object); }
    T m_object;
};

template <class T>
class CValue::CInstanceBox : public CValue::CInstanceBoxBase
{
public:
    explicit CInstanceBox(const T& object) { m_holder = new CInstance<T>(object); }
    CInstanceBoxBase* Clone() const override
    {
        std::unique_ptr<CInstanceBox> box(new CInstanceBox());
        box->m_holder = m_holder->Clone();
        box->m_boxFlag = m_boxFlag;
        return box.release();
    }
    CType* GetStaticType() const override { return TypeOf<T>(); }
    // No operation sets the box flag; it is false for every value box.
    virtual bool GetBoxFlag() const { return m_boxFlag; }
    const T& Get() const { return static_cast<const CInstance<T>*>(m_holder)->m_object; }

private:
    CInstanceBox() = default;
    bool m_boxFlag = false;
};

template <class P>
class CValue::CPtrInstanceBox : public CValue::CInstanceBoxBase
{
    static_assert(std::is_pointer_v<P>, "pointer boxes hold pointers");
    using Pointee = std::remove_cv_t<std::remove_pointer_t<P>>;

public:
    explicit CPtrInstanceBox(P pointer) { m_holder = new CInstance<P>(pointer); }
    CInstanceBoxBase* Clone() const override { return new CPtrInstanceBox(Get()); }
    CType* GetStaticType() const override { return TypeOf<P>(); }
    CType* GetDynamicType() const override { return Get() ? TypeOf<Pointee>() : nullptr; }
    void* GetPointer() const override { return const_cast<Pointee*>(Get()); }
    virtual const void* GetConstPointer() const { return Get(); }
    virtual bool IsNull() const { return Get() == nullptr; }
    P Get() const { return static_cast<const CInstance<P>*>(m_holder)->m_object; }
};

namespace BoxDetail {

// The pointer moved from the T part of its object to the target class, or null.
template <class T>
void* CastObject(const T* object, const CClassDesc* target)
{
    if (!object)
        return nullptr;
    const CClassDesc* dynamicDesc = object->GetClassDescriptor();
    void* pointer = const_cast<T*>(object);
    if (!dynamicDesc->IsDowncastable(Engine::GetClassDesc<T>(), pointer))
        return nullptr;
    if (!dynamicDesc->IsUpcastable(target, pointer))
        return nullptr;
    return pointer;
}

template <class T>
CType* DynamicTypeOf(const T* object)
{
    return object ? CReflectionRegistry::GetInstance()->FindType(object->GetClassDescriptor()) : nullptr;
}

} // namespace BoxDetail

template <class T>
class CValue::CPtrRTTIInstanceBox : public CValue::CPtrInstanceBox<T*>
{
public:
    explicit CPtrRTTIInstanceBox(T* pointer) : CPtrInstanceBox<T*>(pointer) {}
    CInstanceBoxBase* Clone() const override { return new CPtrRTTIInstanceBox(this->Get()); }
    CType* GetDynamicType() const override { return BoxDetail::DynamicTypeOf<T>(this->Get()); }
    void* DynamicCast(const CClassDesc* target) const override { return BoxDetail::CastObject<T>(this->Get(), target); }
};

template <class T>
class CValue::CPtrConstRTTIInstanceBox : public CValue::CPtrInstanceBox<const T*>
{
public:
    explicit CPtrConstRTTIInstanceBox(const T* pointer) : CPtrInstanceBox<const T*>(pointer) {}
    CInstanceBoxBase* Clone() const override { return new CPtrConstRTTIInstanceBox(this->Get()); }
    CType* GetDynamicType() const override { return BoxDetail::DynamicTypeOf<T>(this->Get()); }
    void* DynamicCast(const CClassDesc* target) const override { return BoxDetail::CastObject<T>(this->Get(), target); }
};

namespace BoxDetail {

template <class T>
struct PointerTraits
{
    static constexpr bool isPointer = false;
    static constexpr bool isClassPointer = false;
};

template <class U>
struct PointerTraits<U*>
{
    using Pointee = std::remove_cv_t<U>;
    static constexpr bool isPointer = true;
    static constexpr bool isConst = std::is_const_v<U>;
    static constexpr bool isClassPointer = ClassType<Pointee>;
};

template <class T>
CValue::CInstanceBoxBase* MakeBox(const T& object)
{
    using Traits = PointerTraits<T>;
    if constexpr (Traits::isClassPointer)
    {
        using U = typename Traits::Pointee;
        if constexpr (Traits::isConst)
            return new CValue::CPtrConstRTTIInstanceBox<U>(object);
        else
            return new CValue::CPtrRTTIInstanceBox<U>(object);
    }
    else if constexpr (Traits::isPointer)
        return new CValue::CPtrInstanceBox<T>(object);
    else
        return new CValue::CInstanceBox<T>(object);
}

} // namespace BoxDetail

template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, CValue>)
CValue::CValue(const T& object)
    : CValue(BoxDetail::MakeBox<T>(object), BoxDetail::PointerTraits<T>::isClassPointer)
{
}

template <class T>
T CValue::To() const
{
    if (!m_box || m_box->GetStaticType() != TypeOf<T>())
        ThrowUnableToConvert();
    return static_cast<const CInstance<T>*>(m_box->GetHolder())->m_object;
}

template <class T>
T* CValue::CastToClass() const
{
    if (!m_box)
        ThrowUnableToConvert();
    const CType* dynamicType = m_box->GetDynamicType();
    if (!dynamicType || !m_flag)
        ThrowUnableToConvert();
    const CClassDesc* target = Engine::GetClassDesc<T>();
    if (!dynamicType->GetClassDesc()->IsDerivedFrom(target))
        ThrowUnableToConvert();
    void* pointer = m_box->DynamicCast(target);
    if (!pointer)
        ThrowUnableToConvert();
    return static_cast<T*>(pointer);
}

template <class P>
P CValue::ToPointer() const
{
    static_assert(std::is_pointer_v<P>, "ToPointer converts to T * or const T *");
    if (m_box && m_box->GetStaticType() == TypeOf<P>())
        return static_cast<const CInstance<P>*>(m_box->GetHolder())->m_object;
    return CastToClass<std::remove_cv_t<std::remove_pointer_t<P>>>();
}

template <class P>
std::conditional_t<std::is_reference_v<P>, std::remove_reference_t<P>*, P> CValue::GetPointerChecked() const
{
    if (!m_box || m_box->GetStaticType() != TypeOf<P>())
        ThrowUnableToConvert();
    if constexpr (std::is_reference_v<P>)
    {
        // No registration defines an object-form type and no box reports one.
        ThrowUnableToConvert();
    }
    else
    {
        return static_cast<const CInstance<P>*>(m_box->GetHolder())->m_object;
    }
}

} // namespace Engine::Reflection
