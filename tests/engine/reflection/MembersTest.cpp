/*
 * Checks how a type record stores and finds its constructors, properties, methods and attributes,
 * and how the lookups continue into base types. Many tests put small types together by hand: an
 * empty struct supplies a class description, FindType turns it into a type, and records made by
 * the registry are added to that type. The registry is one shared instance, so tests that add
 * members use structs of their own and do not disturb each other. The registered sprite classes
 * serve the tests that only read.
 */
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using namespace ReflectionTest;
using Engine::CString;

namespace {

class Members : public ::testing::Test
{
protected:
    // Supplies CTestSprite and its bases with their registered members. The empty structs below
    // are not defined here; the tests fetch their types through FindType.
    void SetUp() override { RegisterTestTypes(); }
};

CReflectionRegistry* Registry()
{
    return CReflectionRegistry::GetInstance();
}

// A constructor record that answers which record was chosen.
class CTaggedConstructor : public CConstructorInfo
{
public:
    CTaggedConstructor(CType* declaringType, const CParameterList& parameters, int constructorTag)
        : CConstructorInfo(declaringType, parameters), tag(constructorTag)
    {
    }
    // The tag comes back through CreateInstance as an int where a pointer to a new object would
    // normally be, so the tests have nothing to delete.
    CValue Invoke(const CValueList& /*arguments*/) const override { return CValue(tag); }
    int tag;
};

// Each call makes new parameter records, so two lists built from the same types share no pointers
// and can be equal only by content. All parameters have the same name, which leaves type, flags
// and count as the differences.
CParameterList Parameters(std::initializer_list<CType*> types, int flags = 0)
{
    CParameterList list;
    for (CType* type : types)
        list.push_back(Registry()->NewRecord<CParameterInfo>(CString("p"), type, flags));
    return list;
}

// The order of the calls is the order of declaration on the type, and it decides between
// constructors that match equally well.
void AddTagged(CType* type, std::initializer_list<CType*> parameterTypes, int tag)
{
    type->AddConstructor(Registry()->NewRecord<CTaggedConstructor>(type, Parameters(parameterTypes), tag));
}

// A method record that implements no invocation form.
class CBareMethod : public CMethodInfo
{
public:
    // The result type is fixed to void, so that records differ only in what the constructor is
    // given. Constness is passed in because there is no function to take it from.
    CBareMethod(const CParameterList& parameters, const CString& name, CType* declaringType, bool isConst)
        : CMethodInfo(parameters, name, declaringType, Registry()->GetVoidType()), constness(isConst)
    {
    }
    bool IsConst() const override { return constness; }
    bool IsStatic() const override { return false; }
    bool constness;
};

// The empty structs from here on serve only as keys: each gives FindType a type of its own. A
// struct belongs to a single test, so members added there cannot change the result of another.
struct CChoice
{
};
struct CSingle
{
};
struct CTwins
{
};
struct CAbstractWithConstructor
{
};
// The four diamond structs have no C++ inheritance between them. The test links their types with
// AddBase, and the lookups follow those links alone.
struct CDiamondTop
{
};
struct CDiamondLeft
{
};
struct CDiamondRight
{
};
struct CDiamondBottom
{
};
// Parent and child are likewise related only by the AddBase call in the test that uses them.
struct CParentKind
{
};
struct CChildKind
{
};
struct CWideHolder
{
};
struct COtherA
{
};
struct COtherB
{
};

CValueList Args(std::initializer_list<CValue> values)
{
    return CValueList(values);
}

} // namespace

TEST_F(Members, BestConstructorForTheArguments)
{
    CType* type = Registry()->FindType(Engine::GetClassDesc<CChoice>());
    AddTagged(type, {}, 0);
    AddTagged(type, {TypeOf<float>()}, 1);
    EXPECT_EQ(type->CreateInstance(CValueList()).ToInt(), 0);
    EXPECT_EQ(type->CreateInstance(Args({CValue(2.0f)})).ToInt(), 1);
    // The int does not fit the float constructor, and the parameterless one is not taken as a
    // fallback either. Surplus arguments are ignored only after declared ones have matched, as the
    // next test shows for a constructor with one parameter.
    EXPECT_EQ(type->FindConstructor(Args({CValue(2)})), nullptr);
    try
    {
        type->CreateInstance(Args({CValue(2)}));
        FAIL() << "no exception";
    }
    catch (const CReflectionException&)
    {
        FAIL() << "the creation failure is not a reflection error";
    }
    catch (const Engine::CException& e)
    {
        // The failure must be a CCreateInstanceException, which is a CException but not a
        // CReflectionException; the handler above would have caught it otherwise.
        EXPECT_NE(dynamic_cast<const CCreateInstanceException*>(&e), nullptr);
        EXPECT_NE(std::string(e.what()).find("No constructor"), std::string::npos) << e.what();
    }
}

TEST_F(Members, ExtraArgumentsAreNotLookedAt)
{
    CType* type = Registry()->FindType(Engine::GetClassDesc<CSingle>());
    AddTagged(type, {TypeOf<float>()}, 7);
    // The float matches the only parameter and the int behind it has no counterpart, so record 7
    // is still chosen.
    EXPECT_EQ(type->CreateInstance(Args({CValue(1.0f), CValue(3)})).ToInt(), 7);
    // Too few arguments do not match.
    EXPECT_THROW(type->CreateInstance(CValueList()), CCreateInstanceException);
}

TEST_F(Members, FirstDeclaredOfEqualConstructorsWins)
{
    CType* type = Registry()->FindType(Engine::GetClassDesc<CTwins>());
    // Both records take one float, so nothing but the order of these two calls can decide.
    AddTagged(type, {TypeOf<float>()}, 1);
    AddTagged(type, {TypeOf<float>()}, 2);
    EXPECT_EQ(type->CreateInstance(Args({CValue(1.0f)})).ToInt(), 1);
}

TEST_F(Members, AbstractTypeIsNeverCreated)
{
    CType* type = Registry()->FindType(Engine::GetClassDesc<CAbstractWithConstructor>());
    AddTagged(type, {}, 1);
    // The constructor added above matches an empty list and would answer 1, so the exception that
    // follows is due to the abstract mark alone.
    type->SetAbstract(true);
    EXPECT_THROW(type->CreateInstance(CValueList()), CCreateInstanceException);
    EXPECT_THROW(TypeOf<Engine::CReferenced>()->CreateInstance(CValueList()), CCreateInstanceException);
}

TEST_F(Members, PropertiesAreFoundByNameAndExactValueType)
{
    CType* sprite = TypeOf<CTestSprite>();
    // With the last argument false only the type's own properties are searched, and Angle is
    // declared on the base.
    EXPECT_EQ(sprite->FindProperty(CString("Angle"), TypeOf<float>(), false), nullptr);
    CPropertyInfo* angle = sprite->FindProperty(CString("Angle"), TypeOf<float>(), true);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->GetDeclaringType(), TypeOf<CTestPlaceBase>());
    EXPECT_EQ(sprite->FindProperty(CString("Angle"), TypeOf<int>(), true), nullptr);
    // Names are compared with regard to case.
    EXPECT_EQ(sprite->FindProperty(CString("angle"), TypeOf<float>(), true), nullptr);
    EXPECT_NE(sprite->FindProperty(CString("Frame"), TypeOf<float>(), false), nullptr);
}

TEST_F(Members, AllPropertiesListBasesFirst)
{
    std::vector<CPropertyInfo*> properties;
    TypeOf<CTestSprite>()->GetAllProperties(properties);
    std::vector<std::string> names;
    for (const CPropertyInfo* property : properties)
        names.emplace_back(property->GetName().c_str());
    // Angle and Hide come from the base and stand before Frame and Label, the sprite's own.
    EXPECT_EQ(names, (std::vector<std::string>{"Angle", "Hide", "Frame", "Label"}));

    // A base reached through two paths contributes twice.
    CType* top = Registry()->FindType(Engine::GetClassDesc<CDiamondTop>());
    CType* left = Registry()->FindType(Engine::GetClassDesc<CDiamondLeft>());
    CType* right = Registry()->FindType(Engine::GetClassDesc<CDiamondRight>());
    CType* bottom = Registry()->FindType(Engine::GetClassDesc<CDiamondBottom>());
    // The getter and setter may be null here because listing properties never calls them.
    top->AddProperty(Registry()->NewRecord<CPropertyInfo>(CString("Top"), TypeOf<int>(), top, nullptr, nullptr));
    left->AddBase(top);
    right->AddBase(top);
    bottom->AddBase(left);
    bottom->AddBase(right);
    // The sprite's four entries are dropped first, so that the size below counts the diamond
    // alone.
    properties.clear();
    bottom->GetAllProperties(properties);
    // Bottom reaches Top once through left and once through right, which makes 1 + 1 = 2 entries
    // for the same property record.
    EXPECT_EQ(properties.size(), 2u);
}

TEST_F(Members, ParameterListEquality)
{
    CType* a = TypeOf<CTestTarget*>();
    CType* b = TypeOf<CTestStranger*>();
    EXPECT_TRUE(ParameterListsEqual(CParameterList(), CParameterList()));
    EXPECT_TRUE(ParameterListsEqual(Parameters({a}), Parameters({a})));
    EXPECT_FALSE(ParameterListsEqual(Parameters({a}), Parameters({b})));
    // The lists agree in length and in the first type, so the comparison has to go on to the
    // second parameter to tell them apart.
    EXPECT_FALSE(ParameterListsEqual(Parameters({a, a}), Parameters({a, b})));
    EXPECT_FALSE(ParameterListsEqual(Parameters({a}), Parameters({a, a})));
    // The flags take part in equality: the same type with flags 0 and 1 makes different lists.
    EXPECT_FALSE(ParameterListsEqual(Parameters({a}, 0), Parameters({a}, 1)));
}

TEST_F(Members, TypeAttributesAreInheritedThroughBases)
{
    // CTestSprite has none of its own; its base CTestPlaceBase carries style 5.
    const CTestStyleAttribute* style = TypeOf<CTestSprite>()->FindAttribute<CTestStyleAttribute>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style, 5);
    EXPECT_EQ(TypeOf<CTestAnimatable>()->FindAttribute<CTestStyleAttribute>(), nullptr);

    // The attribute's class must match exactly.
    CType* holder = Registry()->FindType(Engine::GetClassDesc<CWideHolder>());
    // The holder gets only the wide attribute. A search for the plain style must then return null,
    // even though both classes have a style field.
    holder->AddAttribute(Registry()->NewRecord<CTestWideStyleAttribute>(9));
    EXPECT_EQ(holder->FindAttribute<CTestStyleAttribute>(), nullptr);
    ASSERT_NE(holder->FindAttribute<CTestWideStyleAttribute>(), nullptr);
    EXPECT_EQ(holder->FindAttribute<CTestWideStyleAttribute>()->style, 9);
}

TEST_F(Members, MemberAttributesAreInheritedFromTheBasesMembers)
{
    CType* parent = Registry()->FindType(Engine::GetClassDesc<CParentKind>());
    CType* child = Registry()->FindType(Engine::GetClassDesc<CChildKind>());
    // This link is what the member searches below follow: from the child's record to its declaring
    // type, and on to the matching member of the base.
    child->AddBase(parent);

    auto* parentProperty =
        Registry()->NewRecord<CPropertyInfo>(CString("Size"), TypeOf<float>(), parent, nullptr, nullptr);
    parentProperty->AddAttribute(Registry()->NewRecord<CTestStyleAttribute>(1));
    parent->AddProperty(parentProperty);
    auto* childProperty =
        Registry()->NewRecord<CPropertyInfo>(CString("Size"), TypeOf<float>(), child, nullptr, nullptr);
    child->AddProperty(childProperty);
    // Same name but another value type, so it is not the counterpart of the parent's float
    // property and inherits nothing from it.
    auto* childOtherType =
        Registry()->NewRecord<CPropertyInfo>(CString("Size"), TypeOf<int>(), child, nullptr, nullptr);
    child->AddProperty(childOtherType);
    ASSERT_NE(childProperty->FindAttribute<CTestStyleAttribute>(), nullptr);
    EXPECT_EQ(childProperty->FindAttribute<CTestStyleAttribute>()->style, 1);
    EXPECT_EQ(childOtherType->FindAttribute<CTestStyleAttribute>(), nullptr);

    auto* parentMethod = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Run"), parent, false);
    parentMethod->AddAttribute(Registry()->NewRecord<CTestStyleAttribute>(2));
    parent->AddMethod(parentMethod);
    auto* childMethod = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Run"), child, false);
    child->AddMethod(childMethod);
    // An overload of Run with a float parameter. The parent has only the int version, so name
    // alone must not be enough to pass the attribute on.
    auto* childOverload =
        Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<float>()}), CString("Run"), child, false);
    child->AddMethod(childOverload);
    ASSERT_NE(childMethod->FindAttribute<CTestStyleAttribute>(), nullptr);
    EXPECT_EQ(childMethod->FindAttribute<CTestStyleAttribute>()->style, 2);
    EXPECT_EQ(childOverload->FindAttribute<CTestStyleAttribute>(), nullptr);

    auto* parentConstructor = Registry()->NewRecord<CTaggedConstructor>(parent, Parameters({TypeOf<int>()}), 0);
    parentConstructor->AddAttribute(Registry()->NewRecord<CTestStyleAttribute>(3));
    // The float constructor is added before the one with the attribute. A search that simply took
    // the parent's first constructor would find no attribute, so the parameters have to be
    // compared.
    parent->AddConstructor(Registry()->NewRecord<CTaggedConstructor>(parent, Parameters({TypeOf<float>()}), 0));
    parent->AddConstructor(parentConstructor);
    auto* childConstructor = Registry()->NewRecord<CTaggedConstructor>(child, Parameters({TypeOf<int>()}), 0);
    child->AddConstructor(childConstructor);
    ASSERT_NE(childConstructor->FindAttribute<CTestStyleAttribute>(), nullptr);
    EXPECT_EQ(childConstructor->FindAttribute<CTestStyleAttribute>()->style, 3);

    // Its own attribute wins over the inherited one.
    childProperty->AddAttribute(Registry()->NewRecord<CTestStyleAttribute>(4));
    EXPECT_EQ(childProperty->FindAttribute<CTestStyleAttribute>()->style, 4);
}

TEST_F(Members, MethodsFoundByNameAndParameters)
{
    CType* sprite = TypeOf<CTestSprite>();
    EXPECT_NE(sprite->FindMethod(CString("GetFrame"), CParameterList(), false), nullptr);
    // GetAngle is declared on the base, so without the search through bases it is not found,
    // although the same call finds the sprite's own GetFrame.
    EXPECT_EQ(sprite->FindMethod(CString("GetAngle"), CParameterList(), false), nullptr);
    CMethodInfo* getAngle = sprite->FindMethod(CString("GetAngle"), CParameterList(), true);
    ASSERT_NE(getAngle, nullptr);
    EXPECT_TRUE(getAngle->IsConst());
    EXPECT_FALSE(getAngle->IsStatic());
    EXPECT_EQ(getAngle->GetResultType(), TypeOf<float>());
    EXPECT_NE(sprite->FindMethod(CString("SetAngle"), Parameters({TypeOf<float>()}), true), nullptr);
    // The parameter types must match exactly; an int is not accepted for the float setter here
    // either.
    EXPECT_EQ(sprite->FindMethod(CString("SetAngle"), Parameters({TypeOf<int>()}), true), nullptr);
}

TEST_F(Members, MethodRecordEquality)
{
    CType* a = Registry()->FindType(Engine::GetClassDesc<COtherA>());
    CType* b = Registry()->FindType(Engine::GetClassDesc<COtherB>());
    // This record is the point of comparison. The next one repeats it, and each of the others
    // changes a single trait: constness, declaring type, the case of the name, or the parameter
    // type.
    CBareMethod* base = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Do"), a, false);
    CBareMethod* same = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Do"), a, false);
    CBareMethod* constant = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Do"), a, true);
    CBareMethod* elsewhere = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("Do"), b, false);
    CBareMethod* renamed = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<int>()}), CString("do"), a, false);
    CBareMethod* retyped = Registry()->NewRecord<CBareMethod>(Parameters({TypeOf<float>()}), CString("Do"), a, false);
    // These are two separate records with separate parameter lists, so equality cannot rest on
    // identity.
    EXPECT_TRUE(base->Equals(*same));
    EXPECT_FALSE(base->Equals(*constant));
    EXPECT_FALSE(base->Equals(*elsewhere));
    EXPECT_FALSE(base->Equals(*renamed));
    EXPECT_FALSE(base->Equals(*retyped));
    // None of the invocation forms is implemented by the base record.
    CValue object;
    // A const value is needed to reach the third Invoke overload. Both values may be empty, since
    // the base record refuses without looking at them.
    const CValue constObject;
    EXPECT_THROW(base->Invoke(CValueList()), CInvokeNotImplementedException);
    EXPECT_THROW(base->Invoke(object, CValueList()), CInvokeNotImplementedException);
    EXPECT_THROW(base->Invoke(constObject, CValueList()), CInvokeNotImplementedException);
    // Records not handed to a type are destroyed by their maker.
    for (CMethodInfo* record : {static_cast<CMethodInfo*>(base), static_cast<CMethodInfo*>(same),
                                static_cast<CMethodInfo*>(constant), static_cast<CMethodInfo*>(elsewhere),
                                static_cast<CMethodInfo*>(renamed), static_cast<CMethodInfo*>(retyped)})
        CReflectionRegistry::DestroyRecord(record);
}
