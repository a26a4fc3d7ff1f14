#pragma once
// Type records and member records of the reflection system.
//
// CType: one registered type (name, namespace, bases, constructors, methods,
// properties, attributes, comparator, calculator, formatter, parser, pointer
// links). The member records (CConstructorInfo, CMethodInfo, CPropertyInfo) and
// the type are custom-attribute providers; attributes are inherited along the
// declaring type's bases. Every record lives in the registry's arena and is
// destroyed in place with its type when the registry goes at exit.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"
#include "engine/reflection/Exceptions.h"
#include "engine/reflection/Value.h"

namespace Engine::Reflection {

class CType;
class CCustomAttributeProvider;

// Extra facts about a type or member (for example a control's default style).
// Subclasses add their fields; they are looked up by their exact class.
class CCustomAttribute
{
    ORV_CLASS_DESC(CCustomAttribute)
public:
    virtual ~CCustomAttribute() = default;
};

using CProviderList = std::vector<const CCustomAttributeProvider*>;

class CCustomAttributeProvider
{
    ORV_CLASS_DESC(CCustomAttributeProvider)
public:
    CCustomAttributeProvider() = default;
    CCustomAttributeProvider(const CCustomAttributeProvider&) = delete;
    CCustomAttributeProvider& operator=(const CCustomAttributeProvider&) = delete;
    // Destroys every attribute in place.
    virtual ~CCustomAttributeProvider();
    // Appends the providers this one inherits attributes from.
    virtual void GetParentProviders(CProviderList& parents) const = 0;

    // Takes an attribute allocated in the registry's arena.
    void AddAttribute(CCustomAttribute* attribute) { m_attributes.push_back(attribute); }
    const std::vector<CCustomAttribute*>& GetAttributes() const { return m_attributes; }

    // The first attribute whose class is exactly attributeClass, searched in
    // this provider's own list, then depth first through its parents; null
    // when none is found. An attribute of a derived class does not match its base.
    const CCustomAttribute* FindAttribute(const CClassDesc* attributeClass) const;
    template <class A>
    const A* FindAttribute() const
    {
        return static_cast<const A*>(FindAttribute(Engine::GetClassDesc<A>()));
    }

private:
    std::vector<CCustomAttribute*> m_attributes;
};

// One parameter of a constructor or method.
struct CParameterInfo
{
    CParameterInfo(const CString& parameterName, CType* parameterType, int32_t parameterFlags = 0)
        : name(parameterName), type(parameterType), flags(parameterFlags)
    {
    }

    CString name;
    CType* type;
    int32_t flags;
};

using CParameterList = std::vector<CParameterInfo*>;

// Same length and, at every position, the same type descriptor id and flags.
bool ParameterListsEqual(const CParameterList& a, const CParameterList& b);

class CConstructorInfo : public CCustomAttributeProvider
{
    ORV_CLASS_DESC_BASE(CConstructorInfo, CCustomAttributeProvider)
public:
    // The list of parameter records (arena records) is copied; the record owns them.
    CConstructorInfo(CType* declaringType, const CParameterList& parameters);
    ~CConstructorInfo() override;
    void GetParentProviders(CProviderList& parents) const override;
    // A new value made from the arguments.
    virtual CValue Invoke(const CValueList& arguments) const = 0;

    CType* GetDeclaringType() const { return m_declaringType; }
    const CParameterList& GetParameters() const { return m_parameters; }

    // Score of the parameters against an argument list, or a negative number
    // when they do not match.
    double Match(const CValueList& arguments) const;

private:
    CType* m_declaringType;
    CParameterList m_parameters;
};

class CMethodInfo : public CCustomAttributeProvider
{
    ORV_CLASS_DESC_BASE(CMethodInfo, CCustomAttributeProvider)
public:
    CMethodInfo(const CParameterList& parameters, const CString& name, CType* declaringType, CType* resultType);
    ~CMethodInfo() override;
    void GetParentProviders(CProviderList& parents) const override;

    virtual bool IsConst() const = 0;
    // Whether the method is called without an object; every method of this
    // system answers false.
    virtual bool IsStatic() const = 0;
    // Invocation without an object.
    virtual CValue Invoke(const CValueList& arguments) const;
    // Invocation on an object that may be modified.
    virtual CValue Invoke(CValue& object, const CValueList& arguments) const;
    // Invocation on a const object.
    virtual CValue Invoke(const CValue& object, const CValueList& arguments) const;

    // Same constness, declaring and result type ids, name, parameter count and
    // parameter type records.
    bool Equals(const CMethodInfo& other) const;

    const CParameterList& GetParameters() const { return m_parameters; }
    const CString& GetName() const { return m_name; }
    CType* GetDeclaringType() const { return m_declaringType; }
    CType* GetResultType() const { return m_resultType; }

private:
    CParameterList m_parameters;
    CString m_name;
    CType* m_declaringType;
    CType* m_resultType;
};

class CPropertyInfo : public CCustomAttributeProvider
{
    ORV_CLASS_DESC_BASE(CPropertyInfo, CCustomAttributeProvider)
public:
    // The accessor records stay owned by the declaring type's method list.
    CPropertyInfo(const CString& name, CType* valueType, CType* declaringType, CMethodInfo* getter, CMethodInfo* setter);
    void GetParentProviders(CProviderList& parents) const override;
    virtual const CString& GetName() const { return m_name; }

    // The getter's const-object Invoke with no arguments.
    CValue GetValue(const CValue& object) const;
    // The setter's modifiable-object Invoke with [value]; its result is dropped.
    void SetValue(CValue& object, const CValue& value) const;

    CMethodInfo* GetSetter() const { return m_setter; }
    CMethodInfo* GetGetter() const { return m_getter; }
    CType* GetDeclaringType() const { return m_declaringType; }
    CType* GetValueType() const { return m_valueType; }

private:
    CMethodInfo* m_setter;
    CMethodInfo* m_getter;
    CType* m_declaringType;
    CType* m_valueType;
    CString m_name;
};

class CType : public CCustomAttributeProvider
{
    ORV_CLASS_DESC_BASE(CType, CCustomAttributeProvider)
public:
    explicit CType(const CClassDesc* desc) : m_classDesc(desc) {}
    // Destroys, in place, the properties, methods and constructors, then the
    // comparator, calculator, formatter and parser; the attributes go last.
    ~CType() override;
    // Appends every base type.
    void GetParentProviders(CProviderList& parents) const override;

    // "const " when const, "Namespace::" when there is one, the name, " *" for
    // a pointer type.
    CString GetFullName() const;
    // Throw CReflectionException "Can't find formatter/parser for type '%s'".
    CTypeFormatter* GetFormatter() const;
    CTypeParser* GetParser() const;
    // True when a base, directly or through its own bases, has other's
    // descriptor id. A type is not derived from itself.
    bool IsDerivedFrom(const CType* other) const;

    // The first declared constructor that matches the arguments best, or null.
    CConstructorInfo* FindConstructor(const CValueList& arguments) const;
    // A new value made by the best matching constructor. Throws
    // CCreateInstanceException for an abstract type or when no constructor fits.
    CValue CreateInstance(const CValueList& arguments) const;
    CMethodInfo* FindMethod(const CString& name, const CParameterList& parameters, bool searchBases) const;
    CPropertyInfo* FindProperty(const CString& name, const CType* valueType, bool searchBases) const;
    // Appends the properties of every base (most distant first), then its own.
    void GetAllProperties(std::vector<CPropertyInfo*>& properties) const;

    // --- Fields ---
    const CClassDesc* GetClassDesc() const { return m_classDesc; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetNamespace() const { return m_namespace; }
    void SetNamespace(const CString& nameSpace) { m_namespace = nameSpace; }
    bool IsConst() const { return m_isConst; }
    void SetConst(bool isConst) { m_isConst = isConst; }
    bool IsAbstract() const { return m_isAbstract; }
    void SetAbstract(bool isAbstract) { m_isAbstract = isAbstract; }
    bool IsDefined() const { return m_defined; }
    void SetDefined(bool defined) { m_defined = defined; }
    bool IsPointer() const { return m_pointeeType != nullptr; }
    CType* GetPointeeType() const { return m_pointeeType; }
    void SetPointeeType(CType* type) { m_pointeeType = type; }
    CType* GetPointerType() const { return m_pointerType; }
    void SetPointerType(CType* type) { m_pointerType = type; }
    CType* GetConstPointerType() const { return m_constPointerType; }
    void SetConstPointerType(CType* type) { m_constPointerType = type; }

    // Services; the type owns what it is given (arena records).
    CComparator* GetComparator() const { return m_comparator; }
    void SetComparator(CComparator* comparator) { m_comparator = comparator; }
    CCalculator* GetCalculator() const { return m_calculator; }
    void SetCalculator(CCalculator* calculator) { m_calculator = calculator; }
    CTypeFormatter* FindFormatter() const { return m_formatter; }
    void SetFormatter(CTypeFormatter* formatter) { m_formatter = formatter; }
    CTypeParser* FindParser() const { return m_parser; }
    void SetParser(CTypeParser* parser) { m_parser = parser; }

    // Lists; bases are not owned, the member records are.
    const std::vector<CType*>& GetBases() const { return m_bases; }
    void AddBase(CType* base) { m_bases.push_back(base); }
    const std::vector<CConstructorInfo*>& GetConstructors() const { return m_constructors; }
    void AddConstructor(CConstructorInfo* constructor) { m_constructors.push_back(constructor); }
    const std::vector<CMethodInfo*>& GetMethods() const { return m_methods; }
    void AddMethod(CMethodInfo* method) { m_methods.push_back(method); }
    const std::vector<CPropertyInfo*>& GetProperties() const { return m_properties; }
    void AddProperty(CPropertyInfo* property) { m_properties.push_back(property); }

    // Enumerations: the named values by integer. The name is the text after the last "::"
    // of the full name; an integer already present keeps its first name.
    void AddEnumValue(const CString& fullName, int32_t value);
    // The value's name, or null for an integer without a name.
    const CString* FindEnumName(int32_t value) const;
    const std::map<int32_t, CString>& GetEnumValues() const { return m_enumValues; }

private:
    CTypeFormatter* m_formatter = nullptr;
    CTypeParser* m_parser = nullptr;
    const CClassDesc* m_classDesc;
    std::vector<CMethodInfo*> m_methods;
    CComparator* m_comparator = nullptr;
    CCalculator* m_calculator = nullptr;
    CString m_name;
    CString m_namespace;
    bool m_isConst = false;
    bool m_isAbstract = false;
    CType* m_pointeeType = nullptr;
    CType* m_pointerType = nullptr;
    CType* m_constPointerType = nullptr;
    bool m_defined = false;
    std::vector<CType*> m_bases;
    std::vector<CConstructorInfo*> m_constructors;
    std::vector<CPropertyInfo*> m_properties;
    std::map<int32_t, CString> m_enumValues;
};

} // namespace Engine::Reflection
