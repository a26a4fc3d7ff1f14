#pragma once
// Engine::Reflection::CValue: a typed value that travels through the reflection
// system (constructor and method arguments, results, property contents, parsed
// text, operands of comparisons and arithmetic).
//
// A value owns a box; the box owns a holder; the holder owns one object of the
// value's type (a number, a string, a colour, a pointer). Copying a value clones
// box and holder; the object a pointer value points to is never owned. The
// empty value has no box, the registry's void type and a clear flag. The flag is
// set only for pointer values of engine objects, whose dynamic class can be
// asked; the conversions along the class tree demand it.
//
// The typed parts (holders and boxes of each type, the value constructors, the
// conversions To<T>, ToPointer<P>, CastToClass<T>, GetPointerChecked<P>) are the
// bindings in engine/reflection/bindings/; include engine/reflection/Reflection.h
// to have all of them.
#include <type_traits>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"

namespace Engine::Reflection {

class CType;

class CValue
{
public:
    // The object a box owns. The holder of a type (CInstance<T>) adds the held object.
    class CInstanceBase
    {
    public:
        virtual CInstanceBase* Clone() const = 0;
        virtual ~CInstanceBase() = default;
    };

    // The box of a value: owns the holder.
    class CInstanceBoxBase
    {
    public:
        CInstanceBoxBase() = default;
        CInstanceBoxBase(const CInstanceBoxBase&) = delete;
        CInstanceBoxBase& operator=(const CInstanceBoxBase&) = delete;
        // Destroys the holder (and the held object; a held pointer is not followed).
        virtual ~CInstanceBoxBase() { delete m_holder; }
        virtual CInstanceBoxBase* Clone() const = 0;
        // The registered type of what the box holds.
        virtual CType* GetStaticType() const = 0;
        // Pointer boxes answer the type of the object pointed to.
        virtual CType* GetDynamicType() const { return nullptr; }
        // Pointer boxes of engine objects answer the pointer moved to the target class.
        virtual void* DynamicCast(const CClassDesc* /*target*/) const { return nullptr; }
        // Pointer boxes answer the held pointer.
        virtual void* GetPointer() const { return nullptr; }

        CInstanceBase* GetHolder() const { return m_holder; }

    protected:
        CInstanceBase* m_holder = nullptr;
    };

    template <class T>
    class CInstance;
    template <class T>
    class CInstanceBox;
    template <class P>
    class CPtrInstanceBox;
    template <class T>
    class CPtrRTTIInstanceBox;
    template <class T>
    class CPtrConstRTTIInstanceBox;

    // The empty value: no box, the void type, flag clear.
    CValue();
    // A value of a registered type T: a copy of the object in a new box. For a
    // pointer to an engine class (one that declares its class descriptor) the
    // box knows the object's dynamic class and the flag is set; other pointers
    // and value types give plain values with the flag clear. Defined in the
    // bindings (engine/reflection/bindings/ValueBindings.h, ClassBindings.h).
    template <class T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, CValue>)
    CValue(const T& object);
    // Takes ownership of box (null gives the empty value); the type is the box's
    // static type.
    CValue(CInstanceBoxBase* box, bool flag);
    CValue(const CValue& other);
    CValue& operator=(const CValue& other);
    ~CValue();

    CInstanceBoxBase* GetBox() const { return m_box; }
    CType* GetType() const { return m_type; }
    bool GetFlag() const { return m_flag; }
    bool IsEmpty() const { return m_box == nullptr; }

    // The held object of exactly the type T; anything else throws
    // Engine::CException "Unable to convert" (also for the empty value).
    template <class T>
    T To() const;
    int ToInt() const;
    float ToFloat() const;
    bool ToBool() const;
    CString ToCString() const;

    // A pointer of type P (T * or const T *) for a class type T: by exact static
    // type, else along the class tree (CastToClass).
    template <class P>
    P ToPointer() const;
    // Conversion along the class tree to a pointer to T.
    template <class T>
    T* CastToClass() const;
    // Strict conversion: the held pointer when the static type is exactly the
    // type registered under P's key; otherwise "Unable to convert".
    template <class P>
    std::conditional_t<std::is_reference_v<P>, std::remove_reference_t<P>*, P> GetPointerChecked() const;

    // Equality through the comparators of the two values' types.
    static bool Equals(const CValue& a, const CValue& b);
    // result := a - b through the calculators of the two values' types.
    static CValue& Subtract(CValue& result, const CValue& a, const CValue& b);

    // Text through the type's formatter and parser (Can't find formatter/parser
    // when the type has none).
    CString Format() const;
    static CValue Parse(CType* type, const CString& text);

    // Throws Engine::CException "Unable to convert".
    [[noreturn]] static void ThrowUnableToConvert();

private:
    CInstanceBoxBase* m_box;
    CType* m_type;
    bool m_flag;
};

using CValueList = std::vector<CValue>;

// Equality and order of values.
class CComparator
{
public:
    virtual bool Equal(const CValue& a, const CValue& b) const = 0;
    // a <= b
    virtual bool LessOrEqual(const CValue& a, const CValue& b) const = 0;
    virtual ~CComparator() = default;
};

// Arithmetic on values: each operation fills result with a op b and returns it.
// An unsupported operation throws CCalculationNotPermittedException.
class CCalculator
{
public:
    virtual CValue& Add(CValue& result, const CValue& a, const CValue& b) const = 0;
    virtual CValue& Subtract(CValue& result, const CValue& a, const CValue& b) const = 0;
    virtual CValue& Multiply(CValue& result, const CValue& a, const CValue& b) const = 0;
    virtual CValue& Divide(CValue& result, const CValue& a, const CValue& b) const = 0;
    virtual ~CCalculator() = default;
};

// Turns a value into text.
class CTypeFormatter
{
public:
    virtual void Format(CString& text, const CValue& value) const = 0;
    virtual ~CTypeFormatter() = default;
};

// Turns text into a value.
class CTypeParser
{
public:
    virtual void Parse(CValue& value, const CString& text) const = 0;
    virtual ~CTypeParser() = default;
};

} // namespace Engine::Reflection
