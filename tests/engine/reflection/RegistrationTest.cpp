/*
 * Registers classes through CClassRegistration and checks the resulting type records, then uses
 * those records to create objects, call methods and change properties. The fixture supplies the
 * common test types, while small local classes take the registrations that would disturb them. All
 * tests work on the one process-wide registry, so what a test registers stays there for the next.
 * Tests that share a local class therefore define it again first, which gives them a new record
 * with an empty method list.
 */
#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using namespace ReflectionTest;
using Engine::CString;

namespace {

// SetUp runs before every test, but RegisterTestTypes does its work only on the first call in a
// process. Later tests get the same records, including anything added to them since.
class Registration : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestTypes(); }
};

struct CPointValue
{
};
// Its two arguments put a comma into the type name, which the test spells with the COMMA word.
template <class A, class B>
struct CPair
{
};

// Several tests register this class, each in its own way, so each begins with DefineType. The two
// GetSize overloads return different values on purpose: 2 from the const one and 2 + 1 = 3 from
// the other, which shows which of them was called.
class CTwiceRegistered : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTwiceRegistered, Engine::CReferenced)
public:
    float GetSpeed() const { return speed; }
    void SetSpeed(float value) { speed = value; }
    float GetSize() const { return size; }
    float GetSize() { return size + 1.0f; }
    float speed = 0.0f;
    float size = 2.0f;
};

// Declares nothing abstract itself; the test marks its type record with SetAbstract.
class CAbstractClass : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CAbstractClass, Engine::CReferenced)
};

} // namespace

TEST_F(Registration, ValueTypeGetsBothPointerTypes)
{
    CType* type = TypeOf<unsigned int>();
    EXPECT_TRUE(type->IsDefined());
    EXPECT_FALSE(type->IsAbstract());
    CType* pointer = type->GetPointerType();
    CType* constPointer = type->GetConstPointerType();
    ASSERT_NE(pointer, nullptr);
    ASSERT_NE(constPointer, nullptr);
    // The pointer type reached from the value type and the one found by descriptor must be the
    // same record, because types are compared by address.
    EXPECT_EQ(pointer, TypeOf<unsigned int*>());
    EXPECT_EQ(constPointer, TypeOf<const unsigned int*>());
    EXPECT_STREQ(pointer->GetFullName().c_str(), "unsigned int *");
    EXPECT_STREQ(constPointer->GetFullName().c_str(), "const unsigned int *");
    EXPECT_EQ(pointer->GetPointeeType(), type);
    // Constness belongs to the pointer record: both pointer types lead back to the one plain
    // record, and there is no separate type for the const value.
    EXPECT_EQ(constPointer->GetPointeeType(), type);
    EXPECT_FALSE(pointer->IsConst());
    EXPECT_TRUE(constPointer->IsConst());
    EXPECT_TRUE(pointer->IsDefined());
    EXPECT_TRUE(constPointer->IsDefined());
    // The two pointer types differ here: only the pointer to const carries a comparator.
    EXPECT_EQ(pointer->GetComparator(), nullptr);
    EXPECT_NE(constPointer->GetComparator(), nullptr);
    ASSERT_EQ(pointer->GetConstructors().size(), 1u);
    ASSERT_EQ(constPointer->GetConstructors().size(), 1u);
    EXPECT_TRUE(pointer->GetConstructors().front()->GetParameters().empty());
    EXPECT_TRUE(constPointer->GetConstructors().front()->GetParameters().empty());
    // Pointer types are found by descriptor only, never by name.
    EXPECT_EQ(CReflectionRegistry::GetInstance()->FindTypeByName(CString("unsigned int *")), nullptr);
    EXPECT_EQ(CReflectionRegistry::GetInstance()->FindTypeByName(CString("unsigned int")), type);
}

TEST_F(Registration, NamesAreNormalisedAndSplit)
{
    // The split looks at the text alone, so the enclosing class CVector2PointWithControlsKey
    // becomes part of the namespace.
    CClassRegistration<CPointValue>::DefineType(
        "Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue");
    CType* point = CClassRegistration<CPointValue>::GetType();
    EXPECT_STREQ(point->GetName().c_str(), "CVector2PointWithControlsValue");
    EXPECT_STREQ(point->GetNamespace().c_str(), "Engine::Scene::CVector2PointWithControlsKey");
    // The name is held in the registry's arena, not in an ordinary string buffer.
    EXPECT_EQ(point->GetName().GetSizeClass(), CString::kArenaSizeClass);

    CClassRegistration<CPair<int, float>>::DefineType("Test::CPair<int COMMA float>");
    CType* pair = CClassRegistration<CPair<int, float>>::GetType();
    EXPECT_STREQ(pair->GetName().c_str(), "CPair<int, float>");
    EXPECT_STREQ(pair->GetNamespace().c_str(), "Test");
    // Lookup needs the normalised spelling with the comma, not the text passed to DefineType.
    EXPECT_EQ(CReflectionRegistry::GetInstance()->FindTypeByName(CString("Test::CPair<int, float>")), pair);
}

TEST_F(Registration, AbstractClassesAreNotCreatedValueTypesAre)
{
    CClassRegistration<CAbstractClass>::DefineType("Test::CAbstractClass");
    // With a default constructor registered, the exception below cannot be put down to a missing
    // constructor.
    CClassRegistration<CAbstractClass>::AddDefaultConstructor();
    CClassRegistration<CAbstractClass>::GetType()->SetAbstract(true);
    EXPECT_THROW(TypeOf<CAbstractClass>()->CreateInstance(CValueList()), CCreateInstanceException);
    // Creating a value type without arguments gives a zero value, not an indeterminate one.
    EXPECT_EQ(TypeOf<int>()->CreateInstance(CValueList()).ToInt(), 0);
}

TEST_F(Registration, SameAccessorTwiceIsOneRecord)
{
    using R = CClassRegistration<CTwiceRegistered>;
    R::DefineType("Test::CTwiceRegistered");
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    CPropertyInfo* first = R::AddAccessorProperty("Speed", &CTwiceRegistered::GetSpeed, &CTwiceRegistered::SetSpeed);
    // Read after the first registration, so the difference below is the net cost of the second one
    // alone.
    const int32_t records = registry->GetRecordCount();
    CPropertyInfo* second = R::AddAccessorProperty("Speed", &CTwiceRegistered::GetSpeed, &CTwiceRegistered::SetSpeed);
    // Only the new property record stays; the duplicate accessors went at once.
    EXPECT_EQ(registry->GetRecordCount(), records + 1);
    EXPECT_NE(first, second);
    // The second property points to the accessor records kept from the first, so code holding
    // either property reaches the same getter and setter.
    EXPECT_EQ(first->GetGetter(), second->GetGetter());
    EXPECT_EQ(first->GetSetter(), second->GetSetter());
    // One getter and one setter remain after two registrations, while properties are not merged
    // and count two.
    EXPECT_EQ(R::GetType()->GetMethods().size(), 2u);
    EXPECT_EQ(R::GetMethods().size(), 2u);
    EXPECT_EQ(R::GetType()->GetProperties().size(), 2u);
    // Handing the kept record in again changes nothing.
    EXPECT_EQ(R::AddMethod(first->GetGetter()), first->GetGetter());
    EXPECT_EQ(R::GetType()->GetMethods().size(), 2u);

    CTwiceRegistered object;
    // The value wraps the address of the local object, so the write through one property is
    // visible to the read through the other.
    CValue value(&object);
    second->SetValue(value, CValue(4.0f));
    EXPECT_EQ(first->GetValue(value).ToFloat(), 4.0f);
}

TEST_F(Registration, ConstAndNonConstAccessorsAreTwoRecords)
{
    using R = CClassRegistration<CTwiceRegistered>;
    R::DefineType("Test::CTwiceRegistered");
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    using Getter = CMethodInfo0<CTwiceRegistered, float>;
    // The cast picks the overload, since the bare address of GetSize would be ambiguous. Both
    // records carry the same name, so AddMethod must look beyond the name when it searches for a
    // duplicate.
    CMethodInfo* constGetter = R::AddMethod(registry->NewRecord<Getter>(
        CString("GetSize"), static_cast<Getter::ConstFunction>(&CTwiceRegistered::GetSize)));
    CMethodInfo* plainGetter = R::AddMethod(
        registry->NewRecord<Getter>(CString("GetSize"), static_cast<Getter::Function>(&CTwiceRegistered::GetSize)));
    EXPECT_NE(constGetter, plainGetter);
    EXPECT_TRUE(constGetter->IsConst());
    EXPECT_FALSE(plainGetter->IsConst());
    EXPECT_EQ(R::GetType()->GetMethods().size(), 2u);

    // A pointer to T prefers the const function when it has one; each record
    // calls its own.
    CTwiceRegistered object;
    CValue value(&object);
    EXPECT_EQ(constGetter->Invoke(value, CValueList()).ToFloat(), 2.0f);
    EXPECT_EQ(plainGetter->Invoke(value, CValueList()).ToFloat(), 3.0f);
}

// Unlike AddMethod, AddBase does not look for an entry that is already there, so a caller that
// repeats a base gets it twice in the list.
TEST_F(Registration, SameBaseTwiceIsListedTwice)
{
    using R = CClassRegistration<CTwiceRegistered>;
    R::DefineType("Test::CTwiceRegistered");
    R::AddBase(TypeOf<Engine::CReferenced>());
    R::AddBase(TypeOf<Engine::CReferenced>());
    ASSERT_EQ(R::GetType()->GetBases().size(), 2u);
    EXPECT_EQ(R::GetType()->GetBases()[0], R::GetType()->GetBases()[1]);
}

TEST_F(Registration, RedefinitionGivesNewPointerTypes)
{
    using R = CClassRegistration<CTwiceRegistered>;
    R::DefineType("Test::CTwiceRegistered");
    // Type pointers taken before a redefinition keep referring to the old record. Code that caches
    // a CType must fetch it again to see the new one.
    CType* before = R::GetType();
    CType* beforePointer = before->GetPointerType();
    R::DefineType("Test::CTwiceRegistered");
    EXPECT_NE(R::GetType(), before);
    EXPECT_NE(R::GetType()->GetPointerType(), beforePointer);
    EXPECT_TRUE(R::GetMethods().empty());
    // Only the descriptor is compared here, because a lookup by name need not return the newest
    // record of a redefined class.
    EXPECT_EQ(CReflectionRegistry::GetInstance()->FindTypeByName(CString("Test::CTwiceRegistered"))->GetClassDesc(),
              Engine::GetClassDesc<CTwiceRegistered>());
}

TEST_F(Registration, OneParameterConstructorRefusesOtherObjects)
{
    CType* sprite = TypeOf<CTestSprite>();
    ASSERT_EQ(sprite->GetConstructors().size(), 1u);
    const CConstructorInfo* constructor = sprite->GetConstructors().front();
    ASSERT_EQ(constructor->GetParameters().size(), 1u);
    EXPECT_STREQ(constructor->GetParameters().front()->name.c_str(), "pTarget");
    EXPECT_EQ(constructor->GetParameters().front()->type, TypeOf<CTestTarget*>());

    // The count is compared with this earlier reading and not with zero, as other tests may have
    // changed it.
    const int live = CTestSprite::liveCount;
    CTestStranger stranger;
    // A plain try block is used so that the message can be checked as well as the exception type.
    try
    {
        constructor->Invoke(CValueList{CValue(&stranger)});
        FAIL() << "no exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "Unable to convert");
    }
    // A missing argument is refused too, not replaced by a null pointer.
    EXPECT_THROW(constructor->Invoke(CValueList()), Engine::CException);
    EXPECT_EQ(CTestSprite::liveCount, live);
}

TEST_F(Registration, ObjectsAreCreatedInspectedAndChangedByTypeName)
{
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    CTestTarget target;
    target.id = 42;

    CType* spriteType = registry->FindTypeByName(CString("Test::CTestSprite"));
    ASSERT_NE(spriteType, nullptr);
    EXPECT_TRUE(spriteType->IsDerivedFrom(registry->FindTypeByName(CString("Test::CTestPlaceBase"))));
    // The link to CReferenced is indirect: it runs from CTestPlaceBase through CTestAnimatable.
    EXPECT_TRUE(spriteType->IsDerivedFrom(registry->FindTypeByName(CString("Engine::CReferenced"))));

    CValue made = spriteType->CreateInstance(CValueList{CValue(&target)});
    EXPECT_TRUE(made.GetFlag());
    // The value's own type is the pointer type, while its box reports the class of the object
    // pointed to. Both are needed to tell a sprite held as a pointer from the pointer itself.
    EXPECT_EQ(made.GetType(), spriteType->GetPointerType());
    EXPECT_EQ(made.GetBox()->GetDynamicType(), spriteType);
    // A static_cast checks nothing at run time, which is why the dynamic type is compared first.
    auto* sprite = static_cast<CTestSprite*>(made.GetBox()->GetPointer());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->target, &target);

    // Properties by name, through the type and its bases.
    CPropertyInfo* angle = spriteType->FindProperty(CString("Angle"), TypeOf<float>(), true);
    // Angle and Hide are registered on CTestPlaceBase, so a search limited to the sprite's own
    // properties would not find them.
    CPropertyInfo* hide = spriteType->FindProperty(CString("Hide"), TypeOf<bool>(), true);
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(hide, nullptr);
    angle->SetValue(made, CValue(45.0f));
    hide->SetValue(made, CValue(true));
    EXPECT_EQ(sprite->angle, 45.0f);
    EXPECT_TRUE(sprite->hide);
    EXPECT_TRUE(CValue::Equals(angle->GetValue(made), CValue(45.0f)));

    // The engine's own cast agrees with the values' conversions.
    Engine::CReferenced* asCounted = made.CastToClass<Engine::CReferenced>();
    EXPECT_EQ(Engine::DynamicCast<CTestSprite>(asCounted), sprite);
    // CTestEvents is a C++ base of the sprite but is not listed among its registered bases. The
    // comparison uses static_cast because a second base can lie at another address inside the
    // object.
    EXPECT_EQ(Engine::DynamicCast<CTestEvents>(asCounted), static_cast<CTestEvents*>(sprite));
    EXPECT_EQ(Engine::DynamicCast<CTestMesh>(asCounted), nullptr);

    // A mesh is made by the same name lookup, and is not a sprite.
    CValue mesh = registry->FindTypeByName(CString("Test::CTestMesh"))->CreateInstance(CValueList{CValue(&target)});
    // Both classes share CTestPlaceBase, yet a conversion to the sibling class throws and does not
    // return null.
    EXPECT_THROW(mesh.ToPointer<CTestSprite*>(), Engine::CException);

    // Classes without constructors, abstract ones and unknown arguments fail.
    EXPECT_THROW(registry->FindTypeByName(CString("Test::CTestPlaceBase"))->CreateInstance(CValueList()),
                 CCreateInstanceException);
    // This type is marked abstract, whereas CTestPlaceBase above simply has no constructor; both
    // end in the same exception type.
    EXPECT_THROW(registry->FindTypeByName(CString("Test::CTestAnimatable"))->CreateInstance(CValueList()),
                 CCreateInstanceException);
    // An int does not convert to CTestTarget*, so no constructor fits. CreateInstance reports this
    // as a creation error, while invoking the constructor directly gives a conversion error.
    EXPECT_THROW(spriteType->CreateInstance(CValueList{CValue(1)}), CCreateInstanceException);

    // The caller owns what it made.
    delete sprite;
    // The mesh has no typed pointer of its own yet, so it is taken back out of the value for the
    // delete.
    delete mesh.ToPointer<CTestMesh*>();
}
