/*
 * Finds the attribute, constructor, method or property of a registered type that fits a request,
 * and creates or accesses values through it. Lookups scan a type's own lists in the order of
 * registration, can go on to its bases depth first, and compare types by descriptor id. Attribute
 * inheritance follows the same links: a member finds its counterpart in the bases of its declaring
 * type, and the search recurses from there. Calls end in the virtual Invoke of a constructor or
 * method record. Destroying a type destroys its member records in place.
 */
#include "engine/reflection/Type.h"

#include <algorithm>

#include "engine/reflection/Registry.h"

namespace Engine::Reflection {

namespace {

// Ids rather than record pointers decide, because a redefinition in the registry leaves two
// records for one descriptor and older links still lead to the replaced one.
bool SameId(const CType* a, const CType* b)
{
    return a->GetClassDesc()->id == b->GetClassDesc()->id;
}

void DestroyParameters(CParameterList& parameters)
{
    for (CParameterInfo* parameter : parameters)
        CReflectionRegistry::DestroyRecord(parameter);
    parameters.clear();
}

} // namespace

// --- Attribute providers -----------------------------------------------------------

CCustomAttributeProvider::~CCustomAttributeProvider()
{
    for (CCustomAttribute* attribute : m_attributes)
        CReflectionRegistry::DestroyRecord(attribute);
}

const CCustomAttribute* CCustomAttributeProvider::FindAttribute(const CClassDesc* attributeClass) const
{
    for (const CCustomAttribute* attribute : m_attributes)
    {
        // The typed FindAttribute casts the result without a check and relies on this exact match
        // of ids.
        if (attribute->GetClassDescriptor()->id == attributeClass->id)
            return attribute;
    }
    // Own attributes win over inherited ones. Each parent searches its own parents before the next
    // one is tried, so with two bases the whole ancestry of the first comes before the second.
    CProviderList parents;
    GetParentProviders(parents);
    for (const CCustomAttributeProvider* parent : parents)
    {
        if (const CCustomAttribute* found = parent->FindAttribute(attributeClass))
            return found;
    }
    return nullptr;
}

bool ParameterListsEqual(const CParameterList& a, const CParameterList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Flags are part of the signature: the same types with different flags make a different
        // list.
        if (!SameId(a[i]->type, b[i]->type) || a[i]->flags != b[i]->flags)
            return false;
    }
    return true;
}

// --- Constructors --------------------------------------------------------------------

CConstructorInfo::CConstructorInfo(CType* declaringType, const CParameterList& parameters)
    : m_declaringType(declaringType), m_parameters(parameters)
{
}

CConstructorInfo::~CConstructorInfo()
{
    DestroyParameters(m_parameters);
}

void CConstructorInfo::GetParentProviders(CProviderList& parents) const
{
    for (const CType* base : m_declaringType->GetBases())
    {
        for (const CConstructorInfo* constructor : base->GetConstructors())
        {
            // At most one constructor per base becomes a parent, the first with an equal list;
            // more distant ones are reached when FindAttribute recurses into it.
            if (ParameterListsEqual(constructor->GetParameters(), m_parameters))
            {
                parents.push_back(constructor);
                break;
            }
        }
    }
}

// Yields 1.0 or a refusal of -1.0, nothing in between: for parameters (A, B), the arguments (A, B)
// give 2 / 2 = 1.0 and (A) alone gives -1.0. Parameter flags play no part.
double CConstructorInfo::Match(const CValueList& arguments) const
{
    if (m_parameters.empty())
        return arguments.empty() ? 1.0 : -1.0;
    size_t matched = 0;
    for (const CParameterInfo* parameter : m_parameters)
    {
        if (matched >= arguments.size())
            return -1.0;
        if (!SameId(arguments[matched].GetType(), parameter->type))
            return -1.0;
        ++matched;
    }
    // Arguments after the last parameter are not looked at.
    return static_cast<double>(matched) / static_cast<double>(m_parameters.size());
}

// --- Methods ---------------------------------------------------------------------------

CMethodInfo::CMethodInfo(const CParameterList& parameters, const CString& name, CType* declaringType, CType* resultType)
    : m_parameters(parameters), m_name(name), m_declaringType(declaringType), m_resultType(resultType)
{
}

CMethodInfo::~CMethodInfo()
{
    DestroyParameters(m_parameters);
}

void CMethodInfo::GetParentProviders(CProviderList& parents) const
{
    for (const CType* base : m_declaringType->GetBases())
    {
        // Further bases are not searched here: FindAttribute asks the found method for its own
        // parents, which covers the next level.
        if (const CMethodInfo* method = base->FindMethod(m_name, m_parameters, false))
            parents.push_back(method);
    }
}

// The three base versions only throw, so a subclass overrides the forms it supports; the constness
// of the object picks between the two that take one.
CValue CMethodInfo::Invoke(const CValueList& /*arguments*/) const
{
    throw CInvokeNotImplementedException();
}

CValue CMethodInfo::Invoke(CValue& /*object*/, const CValueList& /*arguments*/) const
{
    throw CInvokeNotImplementedException();
}

CValue CMethodInfo::Invoke(const CValue& /*object*/, const CValueList& /*arguments*/) const
{
    throw CInvokeNotImplementedException();
}

bool CMethodInfo::Equals(const CMethodInfo& other) const
{
    if (IsConst() != other.IsConst())
        return false;
    if (!SameId(m_declaringType, other.m_declaringType) || !SameId(m_resultType, other.m_resultType))
        return false;
    if (!(m_name == other.m_name) || m_parameters.size() != other.m_parameters.size())
        return false;
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        // Record pointers are compared here, which is stricter than SameId: two records of one
        // descriptor make the methods unequal.
        if (m_parameters[i]->type != other.m_parameters[i]->type)
            return false;
    }
    return true;
}

// --- Properties -----------------------------------------------------------------------

CPropertyInfo::CPropertyInfo(const CString& name, CType* valueType, CType* declaringType, CMethodInfo* getter,
                             CMethodInfo* setter)
    : m_setter(setter), m_getter(getter), m_declaringType(declaringType), m_valueType(valueType), m_name(name)
{
}

void CPropertyInfo::GetParentProviders(CProviderList& parents) const
{
    for (const CType* base : m_declaringType->GetBases())
    {
        if (const CPropertyInfo* property = base->FindProperty(GetName(), m_valueType, false))
            parents.push_back(property);
    }
}

CValue CPropertyInfo::GetValue(const CValue& object) const
{
    // The const object selects the overload for const objects. The property must have been given a
    // getter, as none is tested for here.
    return static_cast<const CMethodInfo*>(m_getter)->Invoke(object, CValueList());
}

void CPropertyInfo::SetValue(CValue& object, const CValue& value) const
{
    CValueList arguments;
    arguments.push_back(value);
    m_setter->Invoke(object, arguments);
}

// --- Types --------------------------------------------------------------------------------

CType::~CType()
{
    // Properties go first because they point to accessor methods that the next loop destroys; the
    // accessors are not destroyed through them.
    for (CPropertyInfo* property : m_properties)
        CReflectionRegistry::DestroyRecord(property);
    for (CMethodInfo* method : m_methods)
        CReflectionRegistry::DestroyRecord(method);
    for (CConstructorInfo* constructor : m_constructors)
        CReflectionRegistry::DestroyRecord(constructor);
    CReflectionRegistry::DestroyRecord(m_comparator);
    CReflectionRegistry::DestroyRecord(m_calculator);
    CReflectionRegistry::DestroyRecord(m_formatter);
    CReflectionRegistry::DestroyRecord(m_parser);
}

void CType::GetParentProviders(CProviderList& parents) const
{
    for (const CType* base : m_bases)
        parents.push_back(base);
}

// A const type CItem in namespace Game with a pointee gives "const Game::CItem *". The registry
// uses this text as its key, so constness, namespace, name and pointee must be set before
// RegisterTypeName.
CString CType::GetFullName() const
{
    CString fullName;
    if (m_isConst)
        fullName += "const ";
    if (!m_namespace.IsEmpty())
    {
        fullName += m_namespace;
        fullName += "::";
    }
    fullName += m_name;
    if (m_pointeeType)
        fullName += " *";
    return fullName;
}

CTypeFormatter* CType::GetFormatter() const
{
    if (!m_formatter)
        throw CReflectionException(FormatString("Can't find formatter for type '%s'", GetFullName().c_str()));
    return m_formatter;
}

CTypeParser* CType::GetParser() const
{
    if (!m_parser)
        throw CReflectionException(FormatString("Can't find parser for type '%s'", GetFullName().c_str()));
    return m_parser;
}

bool CType::IsDerivedFrom(const CType* other) const
{
    for (const CType* base : m_bases)
    {
        // The recursion has no guard against cycles, so a type must not end up among its own
        // ancestors.
        if (SameId(base, other) || base->IsDerivedFrom(other))
            return true;
    }
    return false;
}

CConstructorInfo* CType::FindConstructor(const CValueList& arguments) const
{
    struct Note
    {
        size_t index;
        double score;
        CConstructorInfo* record;
    };
    std::vector<Note> notes;
    for (size_t i = 0; i < m_constructors.size(); ++i)
    {
        const double score = m_constructors[i]->Match(arguments);
        if (score >= 0.0)
            notes.push_back({i, score, m_constructors[i]});
    }
    if (notes.empty())
        return nullptr;
    // std::sort is not stable, so the index breaks ties. Accepted scores are equal, which leaves
    // the choice to declaration order: with (A) declared before (A, B), the arguments (A, B) pick
    // (A).
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.index < b.index;
    });
    return notes.front().record;
}

CValue CType::CreateInstance(const CValueList& arguments) const
{
    if (m_isAbstract)
    {
        throw CCreateInstanceException(FormatString("CType::CreateInstance(...) : FAILED : Type '%s' is abstract",
                                                    GetFullName().c_str()));
    }
    const CConstructorInfo* constructor = FindConstructor(arguments);
    if (!constructor)
    {
        throw CCreateInstanceException(FormatString(
            "CType::CreateInstance(...) : FAILED : No constructor of type '%s' matches the arguments",
            GetFullName().c_str()));
    }
    return constructor->Invoke(arguments);
}

CMethodInfo* CType::FindMethod(const CString& name, const CParameterList& parameters, bool searchBases) const
{
    for (CMethodInfo* method : m_methods)
    {
        // Result type and constness are not compared, so of two methods that differ only in these
        // the first added is found.
        if (method->GetName() == name && ParameterListsEqual(method->GetParameters(), parameters))
            return method;
    }
    if (searchBases)
    {
        for (const CType* base : m_bases)
        {
            if (CMethodInfo* method = base->FindMethod(name, parameters, true))
                return method;
        }
    }
    return nullptr;
}

CPropertyInfo* CType::FindProperty(const CString& name, const CType* valueType, bool searchBases) const
{
    for (CPropertyInfo* property : m_properties)
    {
        if (property->GetName() == name && SameId(property->GetValueType(), valueType))
            return property;
    }
    if (searchBases)
    {
        for (const CType* base : m_bases)
        {
            if (CPropertyInfo* property = base->FindProperty(name, valueType, true))
                return property;
        }
    }
    return nullptr;
}

void CType::GetAllProperties(std::vector<CPropertyInfo*>& properties) const
{
    // A base reached by two paths contributes its properties twice, and a redeclared property
    // appears beside the inherited one.
    for (const CType* base : m_bases)
        base->GetAllProperties(properties);
    properties.insert(properties.end(), m_properties.begin(), m_properties.end());
}

void CType::AddEnumValue(const CString& fullName, int32_t value)
{
    const char* text = fullName.c_str();
    const char* name = text;
    // Each "::" moves name on, so the last one wins: "Engine::EColor::Red" gives "Red", and a text
    // without a separator stays whole.
    for (const char* p = text; p[0] != '\0'; ++p)
        if (p[0] == ':' && p[1] == ':')
            name = p + 2;
    m_enumValues.emplace(value, CString(name));
}

const CString* CType::FindEnumName(int32_t value) const
{
    // The returned pointer leads into the map, whose entries stay in place while others are added.
    auto it = m_enumValues.find(value);
    return it == m_enumValues.end() ? nullptr : &it->second;
}

} // namespace Engine::Reflection
