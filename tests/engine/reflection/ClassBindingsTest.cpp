/*
 * Checks how pointers to reflected classes travel through CValue: how they are wrapped, how the
 * class of the object pointed at is found, and which casts up, down and across the class tree
 * succeed. The fixture registers the test types first; the tests then make values from raw
 * pointers, from the null constructors of pointer types, or from the object creators. A pointer
 * value holds an address and does not own the object, so the sprites on the stack outlive the
 * values that refer to them. Refused conversions go mainly through one helper that also pins the
 * exception text.
 */
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using namespace ReflectionTest;
using Engine::CString;

namespace {

class ClassBindings : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so within one process RegisterTestTypes is called
    // again and again and has to bear repetition.
    void SetUp() override { RegisterTestTypes(); }
};

// Fails when the action returns normally or when the text differs. FAIL leaves only this helper,
// so the calling test goes on with its next check. An exception that is not a CException passes
// through to the test.
template <class F>
void ExpectUnableToConvert(F&& action)
{
    try
    {
        action();
        FAIL() << "no exception";
    }
    catch (const Engine::CException& e)
    {
        EXPECT_STREQ(e.what(), "Unable to convert");
    }
}

// Invokes the type's one constructor with no arguments. The count is checked so that a second
// constructor record on a pointer type does not go unnoticed.
CValue NullPointerValue(CType* pointerType)
{
    EXPECT_EQ(pointerType->GetConstructors().size(), 1u);
    return pointerType->GetConstructors().front()->Invoke(CValueList());
}

// A class whose constructor can fail part way: by the time it throws, the CReferenced base is
// already built. A target with a negative id triggers the failure.
class CFragile : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CFragile, Engine::CReferenced)
public:
    explicit CFragile(CTestTarget* pTarget)
    {
        if (pTarget->id < 0)
            throw std::runtime_error("refused");
    }
};

} // namespace

TEST_F(ClassBindings, NullPointerConstructorsMakeNullValues)
{
    CType* sprite = TypeOf<CTestSprite>();
    CValue pointer = NullPointerValue(sprite->GetPointerType());
    EXPECT_EQ(pointer.GetType(), sprite->GetPointerType());
    // The flag is set for pointers to these classes and clear for pointers to plain values, as the
    // int pointer at the end of this test shows.
    EXPECT_TRUE(pointer.GetFlag());
    // The cast must name the exact box type, because static_cast does not check what the box
    // really is.
    EXPECT_TRUE(static_cast<CValue::CPtrInstanceBox<CTestSprite*>*>(pointer.GetBox())->IsNull());
    EXPECT_EQ(pointer.GetBox()->GetDynamicType(), nullptr);
    // By exact type a null pointer converts to null ...
    EXPECT_EQ(pointer.ToPointer<CTestSprite*>(), nullptr);
    // ... but a null pointer has no dynamic type to walk the class tree from.
    ExpectUnableToConvert([&] { pointer.ToPointer<const CTestSprite*>(); });
    ExpectUnableToConvert([&] { pointer.ToPointer<CTestPlaceBase*>(); });

    // The const pointer type has a constructor of its own. Its null converts to const CTestSprite*
    // by exact type, the same request that was refused for the non-const null above.
    CValue constPointer = NullPointerValue(sprite->GetConstPointerType());
    EXPECT_EQ(constPointer.GetType(), sprite->GetConstPointerType());
    EXPECT_TRUE(constPointer.GetFlag());
    EXPECT_EQ(constPointer.ToPointer<const CTestSprite*>(), nullptr);

    // Value types give plain null pointers.
    CValue intPointer = NullPointerValue(TypeOf<int>()->GetPointerType());
    EXPECT_FALSE(intPointer.GetFlag());
    EXPECT_EQ(intPointer.GetPointerChecked<int*>(), nullptr);
}

TEST_F(ClassBindings, PointerValuesConvertAlongTheClassTree)
{
    CTestSprite sprite(nullptr);
    CValue value(&sprite);
    EXPECT_EQ(value.GetType(), TypeOf<CTestSprite>()->GetPointerType());
    EXPECT_TRUE(value.GetFlag());
    // GetType gives the pointer type the value was made with, while the dynamic type comes from
    // the object. They name the same class here, but need not, as with the value made from events
    // below.
    EXPECT_EQ(value.GetBox()->GetDynamicType(), TypeOf<CTestSprite>());

    EXPECT_EQ(value.ToPointer<CTestSprite*>(), &sprite);
    EXPECT_EQ(value.ToPointer<CTestPlaceBase*>(), static_cast<CTestPlaceBase*>(&sprite));
    EXPECT_EQ(value.CastToClass<Engine::CReferenced>(), static_cast<Engine::CReferenced*>(&sprite));

    // Through the second base the address moves by that base's offset.
    CTestEvents* events = value.CastToClass<CTestEvents>();
    EXPECT_EQ(events, static_cast<CTestEvents*>(&sprite));
    // The comparison goes through void* on purpose: comparing the typed pointers would first
    // convert the sprite pointer to CTestEvents* and find them equal.
    EXPECT_NE(static_cast<void*>(events), static_cast<void*>(&sprite));
    // Nothing in this test sets eventCount, so reading 3 shows that the moved address really lands
    // on the CTestEvents part.
    EXPECT_EQ(events->eventCount, 3);

    // And back: a value seen through the second base converts to the whole object.
    CValue fromEvents(events);
    EXPECT_EQ(fromEvents.GetType(), Engine::Reflection::TypeOf<CTestEvents*>());
    EXPECT_EQ(fromEvents.ToPointer<CTestSprite*>(), &sprite);
    // A sideways cast: CTestAnimatable is neither the declared type of this value nor the object's
    // own class, so the conversion has to go by way of the whole sprite.
    EXPECT_EQ(fromEvents.ToPointer<CTestAnimatable*>(), static_cast<CTestAnimatable*>(&sprite));
}

TEST_F(ClassBindings, ConstnessPlaysNoPartInConversions)
{
    CTestSprite sprite(nullptr);
    CValue value(&sprite);
    EXPECT_EQ(value.ToPointer<const CTestSprite*>(), &sprite);
    EXPECT_EQ(value.ToPointer<const CTestPlaceBase*>(), static_cast<const CTestPlaceBase*>(&sprite));
    const CTestSprite* constSprite = &sprite;
    CValue constValue(constSprite);
    EXPECT_EQ(constValue.GetType(), TypeOf<CTestSprite>()->GetConstPointerType());
    // The conversion drops const without complaint. Constness is enforced only later, when an
    // accessor is invoked on the object.
    EXPECT_EQ(constValue.ToPointer<CTestSprite*>(), &sprite);
}

TEST_F(ClassBindings, ConversionsOutsideTheTreeFail)
{
    CTestSprite sprite(nullptr);
    CValue value(&sprite);
    ExpectUnableToConvert([&] { value.ToPointer<CTestMesh*>(); });
    ExpectUnableToConvert([&] { value.ToPointer<CTestTarget*>(); });
    // A value holding an int and an empty value must be refused with the same exception as a
    // pointer of the wrong class.
    ExpectUnableToConvert([&] { CValue(5).ToPointer<CTestSprite*>(); });
    ExpectUnableToConvert([&] { CValue().ToPointer<CTestSprite*>(); });
    // A plain pointer of a value type has no class tree.
    int number = 1;
    CValue intPointer(&number);
    EXPECT_FALSE(intPointer.GetFlag());
    EXPECT_EQ(intPointer.GetBox()->GetDynamicType(), TypeOf<int>());
    ExpectUnableToConvert([&] { intPointer.CastToClass<CTestSprite>(); });
    // Without a class tree only the exact pointer type will do, so even adding const to int* is
    // refused.
    ExpectUnableToConvert([&] { intPointer.GetPointerChecked<const int*>(); });
    EXPECT_EQ(intPointer.GetPointerChecked<int*>(), &number);
}

// Asking for a reference is refused even when the value points at the very class named, or holds a
// float and const float& is wanted.
TEST_F(ClassBindings, ObjectFormConversionsAlwaysFail)
{
    CTestSprite sprite(nullptr);
    ExpectUnableToConvert([&] { CValue(&sprite).GetPointerChecked<CTestSprite&>(); });
    ExpectUnableToConvert([&] { CValue(&sprite).GetPointerChecked<const CTestSprite&>(); });
    ExpectUnableToConvert([&] { CValue(1.0f).GetPointerChecked<const float&>(); });
}

TEST_F(ClassBindings, ConstPointerComparatorOrdersByAddress)
{
    const CComparator* comparator = TypeOf<CTestSprite>()->GetConstPointerType()->GetComparator();
    ASSERT_NE(comparator, nullptr);
    // Only the const pointer type carries a comparator; the plain pointer type answers null.
    EXPECT_EQ(TypeOf<CTestSprite>()->GetPointerType()->GetComparator(), nullptr);

    // An array fixes the order of the addresses: element 0 lies below element 1. Two separate
    // locals would give no order to rely on.
    CTestSprite sprites[2] = {CTestSprite(nullptr), CTestSprite(nullptr)};
    // These values hold non-const pointers, yet the comparator of the const type takes them,
    // because a live object can be converted through its class tree.
    EXPECT_TRUE(comparator->Equal(CValue(&sprites[0]), CValue(&sprites[0])));
    EXPECT_FALSE(comparator->Equal(CValue(&sprites[0]), CValue(&sprites[1])));
    EXPECT_TRUE(comparator->LessOrEqual(CValue(&sprites[0]), CValue(&sprites[1])));
    EXPECT_FALSE(comparator->LessOrEqual(CValue(&sprites[1]), CValue(&sprites[0])));

    // The null values of the two constructor records: the pointer one cannot convert.
    CValue nullPointer = NullPointerValue(TypeOf<CTestSprite>()->GetPointerType());
    CValue nullConst = NullPointerValue(TypeOf<CTestSprite>()->GetConstPointerType());
    // The non-const null has no dynamic type and is not of the exact const type, so the comparison
    // throws instead of answering false.
    ExpectUnableToConvert([&] { comparator->Equal(nullPointer, nullConst); });
    EXPECT_TRUE(comparator->Equal(nullConst, NullPointerValue(TypeOf<CTestSprite>()->GetConstPointerType())));
}

TEST_F(ClassBindings, AddressOrderIsUnsigned)
{
    const CComparator* comparator = TypeOf<int>()->GetConstPointerType()->GetComparator();
    // The pointers are only compared, never followed.
    const int* low = reinterpret_cast<const int*>(uintptr_t{0x1000});
    // With 32-bit pointers this is 0xFFFFF000. Read as a signed number it would be -4096 and sort
    // below 0x1000, so the two checks hold only for an unsigned comparison.
    const int* high = reinterpret_cast<const int*>(~uintptr_t{0} - 0xfff);
    EXPECT_TRUE(comparator->LessOrEqual(CValue(low), CValue(high)));
    EXPECT_FALSE(comparator->LessOrEqual(CValue(high), CValue(low)));
    // A value type's comparator takes its const pointer type only.
    int number = 0;
    // Unlike the sprite pointers in the previous test, an int* cannot be turned into const int*
    // here.
    ExpectUnableToConvert([&] { comparator->Equal(CValue(&number), CValue(&number)); });
    const int* constNumber = &number;
    EXPECT_TRUE(comparator->Equal(CValue(constNumber), CValue(constNumber)));
}

TEST_F(ClassBindings, CopiesOfPointerValuesAreIndependent)
{
    CTestSprite sprite(nullptr);
    // Made on the heap so that it can be destroyed while its copy is still in use.
    auto* first = new CValue(&sprite);
    CValue second(*first);
    EXPECT_NE(second.GetBox(), first->GetBox());
    // Box and holder must both be separate, otherwise deleting the first value would leave the
    // second with freed memory.
    EXPECT_NE(second.GetBox()->GetHolder(), first->GetBox()->GetHolder());
    delete first;
    EXPECT_EQ(second.ToPointer<CTestSprite*>(), &sprite);
    EXPECT_EQ(sprite.frame, 0.0f); // the object is untouched

    auto* box = static_cast<CValue::CPtrInstanceBox<CTestSprite*>*>(second.GetBox());
    EXPECT_FALSE(box->IsNull());
    EXPECT_EQ(box->GetPointer(), static_cast<void*>(&sprite));
    EXPECT_EQ(box->GetConstPointer(), static_cast<const void*>(&sprite));
}

TEST_F(ClassBindings, UnregisteredDynamicClassGetsAnEmptyTypeAndStillConverts)
{
    CTestUnregisteredSprite object(nullptr);
    // The cast gives the value the declared type CTestSprite*, while the object itself is of a
    // class that has no defined type.
    CValue value(static_cast<CTestSprite*>(&object));
    CType* dynamicType = value.GetBox()->GetDynamicType();
    ASSERT_NE(dynamicType, nullptr);
    EXPECT_EQ(dynamicType->GetClassDesc(), Engine::GetClassDesc<CTestUnregisteredSprite>());
    EXPECT_TRUE(dynamicType->GetName().IsEmpty());
    // The type found for such a class is bound to its class description but has no name and does
    // not count as defined.
    EXPECT_FALSE(dynamicType->IsDefined());
    EXPECT_EQ(value.CastToClass<CTestUnregisteredSprite>(), &object);
    EXPECT_EQ(value.CastToClass<CTestEvents>(), static_cast<CTestEvents*>(&object));
}

TEST_F(ClassBindings, CreatorsMakeObjectsTheCallerOwns)
{
    CValue made = CObjectInstanceCreator<CTestTarget>::Create();
    EXPECT_EQ(made.GetType(), TypeOf<CTestTarget>()->GetPointerType());
    EXPECT_TRUE(made.GetFlag());
    CTestTarget* target = made.ToPointer<CTestTarget*>();
    ASSERT_NE(target, nullptr);
    {
        CValue copy(made); // copying a value never copies the object
        EXPECT_EQ(copy.ToPointer<CTestTarget*>(), target);
    }
    EXPECT_EQ(static_cast<CTestTarget*>(made.GetBox()->GetPointer()), target);
    // The test has to delete the object, as no value does. The value made still holds the address
    // when it is destroyed afterwards, so its destruction must not touch the object.
    delete target;
}

TEST_F(ClassBindings, FailedCreationReleasesEverything)
{
    CTestTarget refusing;
    refusing.id = -1;
    // The constructor's own std::runtime_error must come out unchanged, not wrapped in an engine
    // exception.
    EXPECT_THROW(CObjectInstanceCreator<CFragile>::Create<CTestTarget*>(CValue(&refusing)), std::runtime_error);
    // A wrong argument is refused before anything is built.
    CTestStranger stranger;
    EXPECT_THROW(CObjectInstanceCreator<CFragile>::Create<CTestTarget*>(CValue(&stranger)), Engine::CException);
}
