/*
 * Exercises the registry itself: finding type records by descriptor and by name, defining and
 * redefining them, and storing records and strings in its arena. A descriptor lookup creates an
 * empty record when there is none, a definition later fills it in, and a name lookup only finds
 * what was registered. Since all tests share one registry that is never reset, most registration
 * tests use a type of their own. The arena tests compare counters and addresses before and after a
 * request, so nothing else may allocate from the registry in between.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/engine/reflection/TestTypes.h"

using namespace Engine::Reflection;
using Engine::CString;
using ReflectionTest::RegisterTestTypes;

namespace {

// Must not be passed to DefineType anywhere, or the test for unknown descriptors would find a
// named record.
struct CNeverRegistered
{
};
struct CDuplicateFirst
{
};
struct CDuplicateSecond
{
};
struct CRedefined
{
};
struct CLoose
{
};
struct CFormatless
{
};
// These three are unrelated in C++; their chain exists only in the bases added to their records.
struct CDerivedRoot
{
};
struct CDerivedMiddle
{
};
struct CDerivedLeaf
{
};

CReflectionRegistry* GlobalRegistry()
{
    return CReflectionRegistry::GetInstance();
}

} // namespace

TEST(Registry, OneInstanceReachableThroughItsStorage)
{
    CReflectionRegistry* registry = GlobalRegistry();
    ASSERT_NE(registry, nullptr);
    // The storage holds the pointer to the registry, so one dereference gives the instance.
    EXPECT_EQ(*CReflectionRegistry::GetInstanceStorage(), registry);
    EXPECT_EQ(CReflectionRegistry::GetInstance(), registry);
}

TEST(Registry, UnknownDescriptorGivesOneEmptyRecord)
{
    const Engine::CClassDesc* desc = Engine::GetClassDesc<CNeverRegistered>();
    // The lookup itself creates the record. It never returns null here, so callers have to ask
    // IsDefined to learn whether the type was registered.
    CType* type = GlobalRegistry()->FindType(desc);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->GetName().IsEmpty());
    EXPECT_TRUE(type->GetNamespace().IsEmpty());
    EXPECT_FALSE(type->IsDefined());
    EXPECT_TRUE(type->GetConstructors().empty());
    EXPECT_TRUE(type->GetMethods().empty());
    EXPECT_TRUE(type->GetProperties().empty());
    EXPECT_EQ(type->GetClassDesc(), desc);
    // A repeated lookup must return the same record, because others may already hold its address.
    EXPECT_EQ(GlobalRegistry()->FindType(desc), type);
    // It has no constructors: creating one fails with the creation error.
    EXPECT_THROW(type->CreateInstance(CValueList()), CCreateInstanceException);
}

TEST(Registry, VoidTypeIsTheTypeOfTheEmptyValue)
{
    CType* voidType = GlobalRegistry()->GetVoidType();
    ASSERT_NE(voidType, nullptr);
    EXPECT_EQ(voidType->GetClassDesc(), Engine::GetClassDesc<void>());
    EXPECT_TRUE(voidType->GetName().IsEmpty());
    CType* voidPointer = voidType->GetPointerType();
    ASSERT_NE(voidPointer, nullptr);
    EXPECT_EQ(voidPointer, GlobalRegistry()->FindType(Engine::GetClassDesc<void*>()));
    // The pointer type counts as defined although void itself has no name.
    EXPECT_TRUE(voidPointer->IsDefined());
    EXPECT_EQ(CValue().GetType(), voidType);
    // Neither has a registered name.
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("")), nullptr);
}

TEST(Registry, FullNamesOfTypesAndTheirPointerTypes)
{
    // The full names of CString and CTestSprite below come from this registration.
    RegisterTestTypes();
    CClassRegistration<CLoose>::DefineType("CLoose");
    CType* loose = CClassRegistration<CLoose>::GetType();
    // Without a namespace the full name has no leading "::".
    EXPECT_STREQ(loose->GetFullName().c_str(), "CLoose");
    EXPECT_STREQ(loose->GetPointerType()->GetFullName().c_str(), "CLoose *");
    EXPECT_STREQ(loose->GetConstPointerType()->GetFullName().c_str(), "const CLoose *");
    EXPECT_STREQ(TypeOf<CString>()->GetFullName().c_str(), "Engine::CString");
    EXPECT_STREQ(TypeOf<ReflectionTest::CTestSprite>()->GetConstPointerType()->GetFullName().c_str(),
                 "const Test::CTestSprite *");
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("CLoose")), loose);
    // Lookups by name are exact and never create.
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("cloose")), nullptr);
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("CLoose *")), nullptr);
}

TEST(Registry, DuplicateNameForAnotherDescriptorThrowsAndKeepsTheFirst)
{
    CClassRegistration<CDuplicateFirst>::DefineType("Test::CDuplicate");
    CType* first = CClassRegistration<CDuplicateFirst>::GetType();
    // The same type again is harmless.
    EXPECT_NO_THROW(GlobalRegistry()->RegisterTypeName(first));
    try
    {
        // The exception comes late: the record already has its name and pointer types by then, as
        // the checks below show. After catching it the type is usable by descriptor, but the name
        // still leads to the first type.
        CClassRegistration<CDuplicateSecond>::DefineType("Test::CDuplicate");
        FAIL() << "no exception";
    }
    catch (const CReflectionException& e)
    {
        EXPECT_STREQ(e.what(), "Duplicate type name found 'Test::CDuplicate'");
    }
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("Test::CDuplicate")), first);
    // The second type keeps its record, name and pointer types.
    CType* second = CClassRegistration<CDuplicateSecond>::GetType();
    EXPECT_NE(second, first);
    EXPECT_STREQ(second->GetFullName().c_str(), "Test::CDuplicate");
    EXPECT_NE(second->GetPointerType(), nullptr);
    EXPECT_NE(second->GetConstPointerType(), nullptr);
}

TEST(Registry, DefiningADefinedTypeAgainGivesAFreshRecord)
{
    CClassRegistration<CRedefined>::DefineType("Test::CRedefined");
    CType* old = CClassRegistration<CRedefined>::GetType();
    ASSERT_TRUE(old->IsDefined());

    // Defining through the registry replaces a defined record by a new one that takes over only
    // the name and namespace. Constructors and the defined state start afresh.
    CType* fresh = GlobalRegistry()->DefineType(Engine::GetClassDesc<CRedefined>());
    EXPECT_NE(fresh, old);
    EXPECT_FALSE(fresh->IsDefined());
    EXPECT_STREQ(fresh->GetName().c_str(), "CRedefined");
    EXPECT_STREQ(fresh->GetNamespace().c_str(), "Test");
    EXPECT_TRUE(fresh->GetConstructors().empty());
    EXPECT_EQ(GlobalRegistry()->FindType(Engine::GetClassDesc<CRedefined>()), fresh);
    // From here the two lookups differ: the descriptor leads to the fresh record, the name still
    // to the old one.
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("Test::CRedefined")), old);
    // Not defined yet: asking again returns the same fresh record.
    EXPECT_EQ(GlobalRegistry()->DefineType(Engine::GetClassDesc<CRedefined>()), fresh);

    // A registration of the same class keeps the name it already has.
    CClassRegistration<CRedefined>::DefineType("Other::CName");
    EXPECT_EQ(CClassRegistration<CRedefined>::GetType(), fresh);
    EXPECT_STREQ(fresh->GetFullName().c_str(), "Test::CRedefined");
    EXPECT_TRUE(fresh->IsDefined());
}

TEST(Registry, FormatterAndParserLookupsNameTheType)
{
    CClassRegistration<CFormatless>::DefineType("Test::CFormatless");
    CType* type = CClassRegistration<CFormatless>::GetType();
    try
    {
        // A missing formatter is reported by an exception, not by a null result, and the message
        // carries the full type name.
        type->GetFormatter();
        FAIL() << "no exception";
    }
    catch (const CReflectionException& e)
    {
        EXPECT_STREQ(e.what(), "Can't find formatter for type 'Test::CFormatless'");
    }
    try
    {
        type->GetParser();
        FAIL() << "no exception";
    }
    catch (const CReflectionException& e)
    {
        EXPECT_STREQ(e.what(), "Can't find parser for type 'Test::CFormatless'");
    }
}

TEST(Registry, TypeIsDerivedOnlyThroughItsBases)
{
    // FindType is enough to get records that can be linked; they need not be defined first.
    CType* root = GlobalRegistry()->FindType(Engine::GetClassDesc<CDerivedRoot>());
    CType* middle = GlobalRegistry()->FindType(Engine::GetClassDesc<CDerivedMiddle>());
    CType* leaf = GlobalRegistry()->FindType(Engine::GetClassDesc<CDerivedLeaf>());
    middle->AddBase(root);
    leaf->AddBase(middle);
    EXPECT_TRUE(leaf->IsDerivedFrom(middle));
    EXPECT_TRUE(leaf->IsDerivedFrom(root));
    // The relation follows bases over several steps but excludes the type itself, so a caller that
    // accepts the exact type too must compare for equality as well.
    EXPECT_FALSE(leaf->IsDerivedFrom(leaf));
    EXPECT_FALSE(root->IsDerivedFrom(leaf));
}

TEST(RegistryArena, StringsArePackedAndHeldInTheArena)
{
    CString twenty("abcdefghijklmnopqrst");
    CString first = GlobalRegistry()->CopyString(twenty);
    CString second = GlobalRegistry()->CopyString(CString("x"));
    EXPECT_TRUE(first == twenty);
    EXPECT_EQ(first.GetSizeClass(), CString::kArenaSizeClass);
    // 16 bytes of header, 20 characters and a terminator: the next string
    // starts 37 bytes further (unless a new block had to be started).
    const std::ptrdiff_t distance = second.c_str() - first.c_str();
    // Only a distance within this range is read as two neighbours in one block. After a change of
    // block, the next short string is measured instead: 16 bytes of header, one character and a
    // terminator make 18.
    if (distance > 0 && distance < 4096)
        EXPECT_EQ(distance, 37);
    else
        EXPECT_EQ(GlobalRegistry()->CopyString(CString("y")).c_str() - second.c_str(), 18);
    // An empty string takes no arena space; the shared empty string stands for it.
    EXPECT_TRUE(GlobalRegistry()->CopyString(CString()).IsSharedEmpty());
    // A copy changed by its owner does not touch the arena text.
    CString changed = first;
    changed += "!";
    EXPECT_STREQ(first.c_str(), "abcdefghijklmnopqrst");
}

TEST(RegistryArena, RecordsAreCountedAndAlignedForAnyType)
{
    CReflectionRegistry* registry = GlobalRegistry();
    const int32_t records = registry->GetRecordCount();
    const int32_t bytes = registry->GetByteCount();
    // An odd size forces the next request to be rounded up, which the alignment check on the
    // second address depends on.
    void* a = registry->AllocRecord(3);
    void* b = registry->AllocRecord(40);
    EXPECT_EQ(registry->GetRecordCount(), records + 2);
    // The byte count adds the requested sizes, 3 + 40 = 43, and leaves out the padding between
    // them.
    EXPECT_EQ(registry->GetByteCount(), bytes + 43);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u);
    EXPECT_NE(a, b);
}

TEST(RegistryArena, OversizedRequestGetsABlockOfItsOwn)
{
    CReflectionRegistry* registry = GlobalRegistry();
    // Marks the place in the current block, to be compared once the large request has been served.
    char* before = static_cast<char*>(registry->AllocRecord(16));
    const size_t huge = CReflectionRegistry::kBlockSize * 2;
    char* big = static_cast<char*>(registry->AllocRecord(huge));
    std::memset(big, 0x5a, huge); // the whole request is usable memory
    char* after = static_cast<char*>(registry->AllocRecord(16));
    // The current block keeps serving small records.
    EXPECT_EQ(after, before + 16);
    // A string longer than a block is held too.
    std::string longText(CReflectionRegistry::kBlockSize + 100, 'q');
    // The string path must handle an oversized request as well, with header and terminator on top
    // of the characters.
    CString copy = registry->CopyString(CString(longText.c_str()));
    EXPECT_EQ(copy.GetLength(), static_cast<int>(longText.size()));
    EXPECT_EQ(copy.GetSizeClass(), CString::kArenaSizeClass);
}

TEST(RegistryArena, RecordsDestroyedInPlaceAreCountedOff)
{
    CReflectionRegistry* registry = GlobalRegistry();
    const int32_t records = registry->GetRecordCount();
    // The name is long so that the record's string is more than a few bytes in a small buffer.
    CParameterInfo* parameter = registry->NewRecord<CParameterInfo>(CString("a parameter name longer than a pool"),
                                                                    registry->GetVoidType());
    EXPECT_EQ(registry->GetRecordCount(), records + 1);
    // The call needs only the record, as it is static and there is one registry to count it off
    // from. The pointer must not be used afterwards.
    CReflectionRegistry::DestroyRecord(parameter);
    EXPECT_EQ(registry->GetRecordCount(), records);
}

namespace {

struct CLaterBase
{
};
struct CEarlyDerived
{
};

} // namespace

TEST(Registry, PlaceholderIsCompletedByTheLaterDefinition)
{
    // The derived class is registered first and names its base, which is not
    // defined yet: the base's empty record stands in for it.
    CClassRegistration<CEarlyDerived>::DefineType("Test::CEarlyDerived");
    // Must come before CLaterBase is defined, since this lookup is what creates the empty record.
    CType* placeholder = GlobalRegistry()->FindType(Engine::GetClassDesc<CLaterBase>());
    CClassRegistration<CEarlyDerived>::AddBase(placeholder);
    EXPECT_FALSE(placeholder->IsDefined());
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("Test::CLaterBase")), nullptr);

    CClassRegistration<CLaterBase>::DefineType("Test::CLaterBase");
    // An undefined record is completed in place, whereas a defined one would be replaced. If it
    // were replaced here too, the derived class would keep pointing to a base without a name.
    EXPECT_EQ(CClassRegistration<CLaterBase>::GetType(), placeholder);
    EXPECT_TRUE(placeholder->IsDefined());
    const CType* derived = CClassRegistration<CEarlyDerived>::GetType();
    ASSERT_EQ(derived->GetBases().size(), 1u);
    EXPECT_EQ(derived->GetBases().front(), placeholder);
    EXPECT_STREQ(derived->GetBases().front()->GetFullName().c_str(), "Test::CLaterBase");
    EXPECT_EQ(GlobalRegistry()->FindTypeByName(CString("Test::CLaterBase")), placeholder);
}

// GoogleTest runs suites whose names end in DeathTest before the others. std::exit runs the
// destructors of static objects but not those of the block's local variables, so the sprite is
// deleted by hand first.
TEST(RegistryDeathTest, EverythingIsReleasedAtExit)
{
    // In a child process: register, make values and objects, then exit. The
    // registry and every record go at exit; the sanitizers fail the exit code
    // on a bad access or a leak.
    EXPECT_EXIT(
        {
            RegisterTestTypes();
            ReflectionTest::CTestTarget target;
            CValue sprite = GlobalRegistry()->FindTypeByName(CString("Test::CTestSprite"))->CreateInstance(CValueList{CValue(&target)});
            CValue label(CString("a label longer than any pooled string buffer of the engine, to reach the heap"));
            delete sprite.ToPointer<ReflectionTest::CTestSprite*>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
