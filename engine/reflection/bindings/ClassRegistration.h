#pragma once
// Registration of a type: the type definer (DefineType, which also gives the
// type its pointer types T * and const T *) and the member registration
// operations (AddBase, AddConstructor, AddMethod, AddProperty) of
// CClassRegistration<T>, the one-parameter constructor record
// CConstructorInfo1<T, A1>, and the helpers that registration routines use.
//
// Registration routines are plain functions, called from one explicit ordered
// list at start-up (never from static initialisers in static libraries):
//
//     void RegisterMyTypes()
//     {
//         using R = Engine::Reflection::CClassRegistration<CMyObject>;
//         R::DefineType("Game::CMyObject");
//         R::AddBase(Engine::Reflection::TypeOf<CMyBase>());
//         R::AddDefaultConstructor();
//         R::AddAccessorProperty("Angle", &CMyObject::GetAngle, &CMyObject::SetAngle);
//     }
#include <vector>

#include "engine/reflection/SplitQualifiedName.h"
#include "engine/reflection/bindings/Invokers.h"

namespace Engine::Reflection {

// A constructor record with one parameter of pointer type A1.
template <class T, class A1>
class CConstructorInfo1 : public CConstructorInfo
{
public:
    CConstructorInfo1(CType* declaringType, const CParameterList& parameters)
        : CConstructorInfo(declaringType, parameters)
    {
    }
    // A new T made from the first argument; further arguments are ignored. The
    // value holds a plain pointer: whoever invokes the record takes the object.
    CValue Invoke(const CValueList& arguments) const override
    {
        if (arguments.empty())
            CValue::ThrowUnableToConvert();
        return CObjectInstanceCreator<T>::template Create<A1>(arguments.front());
    }
};

template <class T>
class CClassRegistration
{
public:
    // The registration state of T, alive for the whole run.
    static CClassRegistration& Instance()
    {
        static CClassRegistration instance;
        return instance;
    }

    // Defines T under its full name: the registry's record for T's descriptor
    // (a fresh one when T was defined before), named from fullName unless it
    // already has a name, made concrete, given its pointer types and entered in
    // the name map (throws "Duplicate type name found '%s'" when the name
    // belongs to another type). Returns T's registration state.
    static CClassRegistration& DefineType(const CString& fullName)
    {
        CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
        CClassRegistration& state = Instance();
        CType* type = registry->DefineType(Engine::GetClassDesc<T>());
        state.m_type = type;
        state.m_methods.clear();
        if (type->GetName().IsEmpty())
        {
            CString name;
            CString nameSpace;
            SplitQualifiedName(NormalizeTypeName(fullName), name, nameSpace);
            type->SetNamespace(registry->CopyString(nameSpace));
            type->SetName(registry->CopyString(name));
        }
        type->SetAbstract(false);
        DefinePointerTypes();
        registry->RegisterTypeName(type);
        return state;
    }

    // Gives T's record its pointer type T * and const pointer type const T *.
    static void DefinePointerTypes()
    {
        CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
        CType* type = Instance().m_type;
        if (!type->GetPointeeType())
        {
            CType* pointer = registry->DefineType(Engine::GetClassDesc<T*>());
            type->SetPointerType(pointer);
            pointer->SetName(type->GetName());
            pointer->SetNamespace(type->GetNamespace());
            pointer->SetPointeeType(type);
            pointer->SetDefined(true);
            pointer->AddConstructor(
                registry->NewRecord<typename CReflector<T>::CPtrConstructor>(pointer, CParameterList()));
        }
        else if (type->IsConst())
        {
            type->SetDefined(true);
            return;
        }
        CType* constPointer = registry->DefineType(Engine::GetClassDesc<const T*>());
        type->SetConstPointerType(constPointer);
        constPointer->SetName(type->GetName());
        constPointer->SetNamespace(type->GetNamespace());
        constPointer->SetConst(true);
        constPointer->SetPointeeType(type);
        constPointer->SetDefined(true);
        constPointer->AddConstructor(
            registry->NewRecord<typename CReflector<T>::CConstPtrConstructor>(constPointer, CParameterList()));
        constPointer->SetComparator(registry->NewRecord<CTotalOrderComparator<const T*>>());
        type->SetDefined(true);
    }

    static CType* GetType() { return Instance().m_type; }
    // The method records registered for T so far.
    static const std::vector<CMethodInfo*>& GetMethods() { return Instance().m_methods; }

    // Appends a base type (no duplicate check).
    static void AddBase(CType* base) { Instance().m_type->AddBase(base); }

    // Appends a constructor record and returns it.
    static CConstructorInfo* AddConstructor(CConstructorInfo* constructor)
    {
        Instance().m_type->AddConstructor(constructor);
        return constructor;
    }

    // Returns the record that stands for this method from now on: an equal
    // method already registered for T (CMethodInfo::Equals), or the new record,
    // which is then appended. A new record that is not taken is destroyed in
    // place, so only the returned record may be used afterwards.
    static CMethodInfo* AddMethod(CMethodInfo* method)
    {
        CClassRegistration& state = Instance();
        for (CMethodInfo* existing : state.m_methods)
        {
            if (existing == method)
                return existing;
            if (existing->Equals(*method))
            {
                CReflectionRegistry::DestroyRecord(method);
                return existing;
            }
        }
        state.m_methods.push_back(method);
        state.m_type->AddMethod(method);
        return method;
    }

    // Appends a property record and returns it.
    static CPropertyInfo* AddProperty(CPropertyInfo* property)
    {
        Instance().m_type->AddProperty(property);
        return property;
    }

    // --- Helpers built on the four operations ---

    // The default constructor of a class (a new T, held by pointer).
    static CConstructorInfo* AddDefaultConstructor()
    {
        CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
        return AddConstructor(
            registry->NewRecord<CConstructorInfo0<T, CObjectInstanceCreator<T>>>(Instance().m_type));
    }

    // The constructor with one pointer parameter of type A1.
    template <class A1>
    static CConstructorInfo* AddConstructor1(const CString& parameterName)
    {
        CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
        CParameterList parameters;
        parameters.push_back(registry->NewRecord<CParameterInfo>(parameterName, TypeOf<A1>(), 0));
        return AddConstructor(registry->NewRecord<CConstructorInfo1<T, A1>>(Instance().m_type, parameters));
    }

    // A property with its setter "Set" + name (parameter "value") and getter
    // "Get" + name, registered in that order. The getter may be bound as a
    // const or a non-const member function; the member functions may be those
    // of a C++ base of T.
    template <class V, class C, class A1>
    static CPropertyInfo* AddAccessorProperty(const CString& name, V (C::*getter)() const, void (C::*setter)(A1))
    {
        using Getter = typename CMethodInfo0<T, V>::ConstFunction;
        using Setter = typename CMethodInfo1<T, void, A1>::Function;
        return AddAccessors<V, A1>(name, static_cast<Getter>(getter), static_cast<Setter>(setter));
    }

    template <class V, class C, class A1>
    static CPropertyInfo* AddAccessorProperty(const CString& name, V (C::*getter)(), void (C::*setter)(A1))
    {
        using Getter = typename CMethodInfo0<T, V>::Function;
        using Setter = typename CMethodInfo1<T, void, A1>::Function;
        return AddAccessors<V, A1>(name, static_cast<Getter>(getter), static_cast<Setter>(setter));
    }

private:
    CClassRegistration() = default;

    template <class V, class A1, class Getter, class Setter>
    static CPropertyInfo* AddAccessors(const CString& name, Getter getter, Setter setter)
    {
        CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
        CType* valueType = TypeOf<std::remove_cvref_t<V>>();
        CParameterList parameters;
        parameters.push_back(registry->NewRecord<CParameterInfo>(CString("value"), valueType, 0));
        CMethodInfo* set = AddMethod(
            registry->NewRecord<CMethodInfo1<T, void, A1>>(CString("Set") + name, parameters, setter));
        CMethodInfo* get = AddMethod(registry->NewRecord<CMethodInfo0<T, V>>(CString("Get") + name, getter));
        return AddProperty(registry->NewRecord<CPropertyInfo>(name, valueType, Instance().m_type, get, set));
    }

    CType* m_type = nullptr;
    std::vector<CMethodInfo*> m_methods;
};

// The registration of a value type T: defines it, then hangs on it, in this
// order, its comparator, its calculator, its formatter and parser (when the type
// has them; pass void for none) and its default-constructor record.
template <class T, class Comparator = CTotalOrderComparator<T>, class Calculator = CDefaultCalculator<T>,
          class Formatter = void, class Parser = void>
CClassRegistration<T>& RegisterValueType(const CString& fullName)
{
    using Registration = CClassRegistration<T>;
    CClassRegistration<T>& state = Registration::DefineType(fullName);
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    CType* type = Registration::GetType();
    type->SetComparator(registry->NewRecord<Comparator>());
    type->SetCalculator(registry->NewRecord<Calculator>());
    if constexpr (!std::is_void_v<Formatter>)
        type->SetFormatter(registry->NewRecord<Formatter>());
    if constexpr (!std::is_void_v<Parser>)
        type->SetParser(registry->NewRecord<Parser>());
    Registration::AddConstructor(registry->NewRecord<CConstructorInfo0<T, CValueInstanceCreator<T>>>(type));
    return state;
}

} // namespace Engine::Reflection
