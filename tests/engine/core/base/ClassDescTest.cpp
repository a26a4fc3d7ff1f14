/*
 * Tests the run-time type descriptors that Engine::DynamicCast relies on. The macros inside each
 * test class declare which bases the type system knows, and GetClassDesc hands out one descriptor
 * per type, numbering the bases before the class itself. Casts search these declared links and
 * shift the pointer whenever the path crosses a second base. The id checks depend on which
 * descriptor is requested first, so the CFresh classes appear in one test alone.
 */
#include "engine/core/base/ClassDesc.h"

#include <gtest/gtest.h>

namespace {

// A class with two bases, the second at a large offset, as in the engine's
// controls that mix a drawing part with an event part.
class CDescA
{
    ORV_CLASS_DESC(CDescA)
public:
    virtual ~CDescA() = default;
    // Pushes the CDescB part of CDescC far from the start of the object, so a cast that forgets
    // the offset gives a clearly wrong address.
    char padA[400] = {};
};

class CDescB
{
    ORV_CLASS_DESC(CDescB)
public:
    virtual ~CDescB() = default;
    // Read through cast pointers: finding 7 shows that the pointer really landed on the CDescB
    // part.
    int valueB = 7;
};

class CDescC : public CDescA, public CDescB
{
    ORV_CLASS_DESC_BASES(CDescC, CDescA, CDescB)
public:
    int valueC = 9;
};

class CDescD : public CDescC
{
    ORV_CLASS_DESC_BASE(CDescD, CDescC)
};

class CDescUnrelated
{
    ORV_CLASS_DESC(CDescUnrelated)
public:
    virtual ~CDescUnrelated() = default;
};

// Named bases first: a fresh chain numbers the base before the class.
class CFreshBase
{
    ORV_CLASS_DESC(CFreshBase)
public:
    virtual ~CFreshBase() = default;
};
class CFreshDerived : public CFreshBase
{
    ORV_CLASS_DESC_BASE(CFreshDerived, CFreshBase)
};

class CFreshA
{
    ORV_CLASS_DESC(CFreshA)
public:
    virtual ~CFreshA() = default;
};
class CFreshB
{
    ORV_CLASS_DESC(CFreshB)
public:
    virtual ~CFreshB() = default;
};
class CFreshBoth : public CFreshA, public CFreshB
{
    ORV_CLASS_DESC_BASES(CFreshBoth, CFreshA, CFreshB)
};

// A class that names an indirect base to the type system.
class CSkipsMiddle : public CDescD
{
    // The C++ base is CDescD, but the macro names CDescA, so the descriptor chain skips CDescD and
    // CDescC and never mentions CDescB.
    ORV_CLASS_DESC_BASE(CSkipsMiddle, CDescA)
};

// Measures the distance with the compiler's own static_cast on a real object, giving the tests a
// reference value that doesn't come from the descriptors.
std::ptrdiff_t RealOffsetOfB()
{
    CDescC c;
    return reinterpret_cast<char*>(static_cast<CDescB*>(&c)) - reinterpret_cast<char*>(&c);
}

} // namespace

TEST(ClassDesc, BaseNumberedBeforeDerivedAndSecondBaseBeforeFirst)
{
    // The derived class has to be requested first: the id difference of 1 shows that this single
    // call numbered the base and then the class. Using CFreshBase earlier, with other types
    // numbered in between, would break the check.
    const Engine::CClassDesc* derived = Engine::GetClassDesc<CFreshDerived>();
    EXPECT_EQ(derived->id, Engine::GetClassDesc<CFreshBase>()->id + 1);
    EXPECT_EQ(derived->base, Engine::GetClassDesc<CFreshBase>());
    EXPECT_EQ(derived->secondBase, nullptr);
    EXPECT_EQ(derived->secondBaseOffset, 0);

    // This one call numbers all three classes in the order CFreshB, CFreshA, CFreshBoth, so their
    // ids run b, b + 1, b + 2. Asking for either base before it could change that order.
    const Engine::CClassDesc* both = Engine::GetClassDesc<CFreshBoth>();
    const int32_t b = Engine::GetClassDesc<CFreshB>()->id;
    EXPECT_EQ(Engine::GetClassDesc<CFreshA>()->id, b + 1);
    EXPECT_EQ(both->id, b + 2);
    // Later calls answer the same descriptor.
    EXPECT_EQ(both, Engine::GetClassDesc<CFreshBoth>());
}

TEST(ClassDesc, DistinctDescriptorsForPointerAndValueForms)
{
    const Engine::CClassDesc* value = Engine::GetClassDesc<CDescA>();
    const Engine::CClassDesc* pointer = Engine::GetClassDesc<CDescA*>();
    const Engine::CClassDesc* constPointer = Engine::GetClassDesc<const CDescA*>();
    EXPECT_NE(value, pointer);
    EXPECT_NE(pointer, constPointer);
    EXPECT_NE(value->id, pointer->id);
    // A pointer type has no base link even when the class it points to has bases, and a built-in
    // type such as int has none either.
    EXPECT_EQ(pointer->base, nullptr);
    EXPECT_EQ(Engine::GetClassDesc<int>()->base, nullptr);
}

TEST(ClassDesc, SecondBaseOffsetMatchesTheRealLayout)
{
    const Engine::CClassDesc* c = Engine::GetClassDesc<CDescC>();
    // CDescA holds a virtual table pointer besides its 400 bytes of padding, so the second base
    // must start beyond 400.
    ASSERT_GT(RealOffsetOfB(), 400);
    EXPECT_EQ(c->secondBaseOffset, RealOffsetOfB());
    EXPECT_EQ(c->base, Engine::GetClassDesc<CDescA>());
    EXPECT_EQ(c->secondBase, Engine::GetClassDesc<CDescB>());
}

TEST(ClassDesc, UpcastAndDowncastMoveThePointerBySecondBaseOffset)
{
    CDescC c;
    const Engine::CClassDesc* desc = Engine::GetClassDesc<CDescC>();
    const std::ptrdiff_t offset = RealOffsetOfB();

    // The casts below rewrite p in place, so each step starts from where the previous one left it.
    void* p = &c;
    EXPECT_TRUE(desc->IsUpcastable(Engine::GetClassDesc<CDescB>(), p));
    EXPECT_EQ(static_cast<char*>(p), reinterpret_cast<char*>(&c) + offset);
    EXPECT_EQ(static_cast<CDescB*>(p)->valueB, 7);

    // p still points at the CDescB part here; the downcast subtracts the offset and returns it to
    // the start of the CDescC object.
    EXPECT_TRUE(desc->IsDowncastable(Engine::GetClassDesc<CDescB>(), p));
    EXPECT_EQ(p, static_cast<void*>(&c));

    // CDescA is the first base and lies at offset 0, so this succeeds without moving the pointer.
    EXPECT_TRUE(desc->IsUpcastable(Engine::GetClassDesc<CDescA>(), p));
    EXPECT_EQ(p, static_cast<void*>(&c));

    // A failed search leaves the pointer alone.
    EXPECT_FALSE(desc->IsUpcastable(Engine::GetClassDesc<CDescUnrelated>(), p));
    EXPECT_EQ(p, static_cast<void*>(&c));
    EXPECT_FALSE(desc->IsDowncastable(Engine::GetClassDesc<CDescUnrelated>(), p));
    EXPECT_EQ(p, static_cast<void*>(&c));
}

TEST(ClassDesc, IsDerivedFromIncludesItselfAndBothBases)
{
    const Engine::CClassDesc* d = Engine::GetClassDesc<CDescD>();
    EXPECT_TRUE(d->IsDerivedFrom(d));
    EXPECT_TRUE(d->IsDerivedFrom(Engine::GetClassDesc<CDescC>()));
    EXPECT_TRUE(d->IsDerivedFrom(Engine::GetClassDesc<CDescA>()));
    // CDescB is reached through CDescC's second base link, so the search has to follow both links
    // at each level and not just the first.
    EXPECT_TRUE(d->IsDerivedFrom(Engine::GetClassDesc<CDescB>()));
    EXPECT_FALSE(d->IsDerivedFrom(Engine::GetClassDesc<CDescUnrelated>()));
    EXPECT_FALSE(Engine::GetClassDesc<CDescA>()->IsDerivedFrom(d));
}

TEST(ClassDesc, DynamicCastAcrossTheSecondBase)
{
    CDescD d;
    CDescA* asA = &d;
    // CDescA and CDescB are not related to each other, so this sideways cast can succeed only
    // through the real type of the object, CDescD.
    CDescB* asB = Engine::DynamicCast<CDescB>(asA);
    ASSERT_NE(asB, nullptr);
    EXPECT_EQ(reinterpret_cast<char*>(asB), reinterpret_cast<char*>(asA) + RealOffsetOfB());
    EXPECT_EQ(asB, static_cast<CDescB*>(&d));
    EXPECT_EQ(asB->valueB, 7);

    // And back down from the second base to the whole object.
    EXPECT_EQ(Engine::DynamicCast<CDescD>(asB), &d);
    EXPECT_EQ(Engine::DynamicCast<CDescC>(asB), static_cast<CDescC*>(&d));
    EXPECT_EQ(Engine::DynamicCast<CDescA>(asB), asA);

    const CDescB* constB = asB;
    const CDescC* constC = Engine::DynamicCast<CDescC>(constB);
    EXPECT_EQ(constC, static_cast<const CDescC*>(&d));
}

TEST(ClassDesc, DynamicCastRefusesNullUnrelatedAndBaseObjects)
{
    CDescA* none = nullptr;
    EXPECT_EQ(Engine::DynamicCast<CDescB>(none), nullptr);

    CDescUnrelated other;
    EXPECT_EQ(Engine::DynamicCast<CDescA>(&other), nullptr);

    CDescA plainA;
    // The object is a bare CDescA, so the cast must be refused even though CDescC derives from
    // CDescA.
    EXPECT_EQ(Engine::DynamicCast<CDescC>(&plainA), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CDescA>(&plainA), &plainA);
}

TEST(ClassDesc, DeclaredBasesDecideNotTheCxxBases)
{
    CSkipsMiddle object;
    CDescA* asA = &object;
    // The type system was told CSkipsMiddle derives from CDescA only.
    EXPECT_EQ(Engine::DynamicCast<CSkipsMiddle>(asA), &object);
    // A C++ dynamic_cast would succeed here, since the object does contain a CDescC; the declared
    // chain goes straight to CDescA, so the engine's cast finds nothing.
    EXPECT_EQ(Engine::DynamicCast<CDescC>(asA), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CDescB>(asA), nullptr);
}
