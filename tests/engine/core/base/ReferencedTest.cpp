/*
 * Checks intrusive reference counting, where strong handles decide when an object is destroyed and
 * weak handles decide how long its memory stays afterwards. Test objects report their destruction
 * through counters that live outside them, so the result can be read once the object is gone. The
 * cases go from single handles through self-assignment, handles taken inside a destructor and
 * counted bases at an offset to releases and locks racing on two threads. The racing tests hold
 * their threads at a spin barrier so that the critical steps overlap.
 */
#include "engine/core/base/Referenced.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Engine::CReferenced;
using Engine::ref_ptr;
using Engine::weak_ptr;

// Counts destructor runs. Whether memory was freed is checked by the address
// sanitizer: a use after the free or a free of the wrong block fails the test,
// and a block never freed is reported as a leak.
struct CTracked : CReferenced
{
    ORV_CLASS_DESC_BASE(CTracked, CReferenced)
public:
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // through the pointer.
    explicit CTracked(int* destructions) : m_destructions(destructions) {}
    ~CTracked() override { ++*m_destructions; }
    int* m_destructions;
};

TEST(Referenced, NewObjectHeldByOneHandleIsDestroyedWhenTheHandleIsReset)
{
    int destructions = 0;
    // The raw pointer owns nothing; it only lets the test read the counts. A new object starts at
    // 0, and the first strong handle makes it 1.
    auto* object = new CTracked(&destructions);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->GetWeakCount(), 0);

    ref_ptr<CTracked> handle = object;
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_TRUE(handle.IsAlive());
    EXPECT_FALSE(handle.IsNull());

    ref_ptr<CTracked> copy = handle;
    EXPECT_EQ(object->GetRefCount(), 2);
    copy.Reset();
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(destructions, 0);

    handle.Reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(handle.IsNull());
}

TEST(Referenced, WeakHandleKeepsTheMemoryOfADestroyedObject)
{
    int destructions = 0;
    ref_ptr<CTracked> strong = new CTracked(&destructions);
    weak_ptr<CTracked> weak = strong;
    EXPECT_EQ(strong->GetWeakCount(), 1);
    EXPECT_TRUE(weak.IsAlive());

    // The last strong release runs the destructor, but the weak count of 1 holds back the freeing
    // of the block.
    strong.Reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_FALSE(weak.IsAlive());
    // IsNull answers whether the object is gone, not whether the stored pointer is null: Get still
    // returns the old address.
    EXPECT_TRUE(weak.IsNull());
    // Reading the counts is valid: the memory is still there.
    ASSERT_NE(weak.Get(), nullptr);
    // The static readers take a pointer, so no member function is called on an object whose
    // lifetime has ended.
    EXPECT_EQ(CReferenced::RefCountOf(weak.Get()), 0);
    EXPECT_EQ(CReferenced::WeakCountOf(weak.Get()), 1);

    weak_ptr<CTracked> second = weak;
    // A weak handle to a destroyed object can still be copied, and the copy counts: 1 becomes 2,
    // and the block stays until both are reset.
    EXPECT_EQ(CReferenced::WeakCountOf(second.Get()), 2);
    weak.Reset();
    EXPECT_EQ(CReferenced::WeakCountOf(second.Get()), 1);
    second.Reset(); // frees the memory; a leak would be reported otherwise
    EXPECT_EQ(destructions, 1);
}

TEST(Referenced, WeakReleaseOfALiveObjectOnlyLowersTheWeakCount)
{
    int destructions = 0;
    ref_ptr<CTracked> strong = new CTracked(&destructions);
    {
        weak_ptr<CTracked> weak(strong.Get());
        // The object has one strong owner throughout, so the weak count falling to 0 must free
        // nothing.
        EXPECT_EQ(strong->GetWeakCount(), 1);
    }
    EXPECT_EQ(strong->GetWeakCount(), 0);
    EXPECT_EQ(strong->GetRefCount(), 1);
    EXPECT_EQ(destructions, 0);
}

TEST(Referenced, AssigningTheHeldObjectKeepsItAlive)
{
    int destructions = 0;
    ref_ptr<CTracked> handle = new CTracked(&destructions);
    ref_ptr<CTracked>& alias = handle;
    // With a count of 1, releasing the old object before taking the new one would destroy the very
    // object being assigned.
    handle = alias;
    EXPECT_EQ(destructions, 0);
    handle = handle.Get();
    // The raw pointer forms must hold to the same order, and the count has to end at 1 rather than
    // grow with each assignment.
    handle.Assign(handle.Get());
    EXPECT_EQ(destructions, 0);
    EXPECT_EQ(handle->GetRefCount(), 1);

    weak_ptr<CTracked> weak = handle;
    weak_ptr<CTracked>& weakAlias = weak;
    weak = weakAlias;
    weak = handle.Get();
    EXPECT_EQ(handle->GetWeakCount(), 1);
}

TEST(Referenced, AssigningAnotherObjectReleasesTheOldOne)
{
    // Separate counters show which of the two objects was destroyed.
    int first = 0;
    int second = 0;
    ref_ptr<CTracked> handle = new CTracked(&first);
    handle = new CTracked(&second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    handle = nullptr;
    EXPECT_EQ(second, 1);
}

// A destructor that takes and drops a handle to its own object must not start a
// second destruction, and a weak handle sees the dying object as alive.
struct CSelfReferencing : CReferenced
{
    int* destructions;
    int32_t countSeenInDestructor = 0;
    bool weakAliveInDestructor = false;
    // Points to two values owned by the test: the count seen during destruction, then whether the
    // weak handle was alive.
    int32_t* report;
    explicit CSelfReferencing(int* d, int32_t* r) : destructions(d), report(r) {}
    ~CSelfReferencing() override
    {
        ++*destructions;
        {
            // Both handles are dropped at the end of this scope while the destructor is still
            // running. The strong release must not reach the point that starts destruction, and
            // the weak release must not free the block under the running destructor.
            ref_ptr<CSelfReferencing> self = this;
            weak_ptr<CSelfReferencing> weakSelf = this;
            weakAliveInDestructor = weakSelf.IsAlive();
        }
        // Read after the scope has closed, so the count must be back at its dying value exactly.
        countSeenInDestructor = GetRefCount();
        report[0] = countSeenInDestructor;
        report[1] = weakAliveInDestructor ? 1 : 0;
    }
};

TEST(Referenced, HandlesTakenDuringDestructionDoNotDestroyAgain)
{
    int destructions = 0;
    int32_t report[2] = {0, 0};
    ref_ptr<CSelfReferencing> handle = new CSelfReferencing(&destructions, report);
    handle.Reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(report[0], CReferenced::kDyingCount);
    EXPECT_EQ(report[1], 1);
}

TEST(Referenced, AnObjectNoStrongHandleTookIsNeverFreedByAWeakRelease)
{
    // The object lives on the stack: freeing it would be caught as a bad free.
    int destructions = 0;
    CTracked object(&destructions);
    {
        weak_ptr<CTracked> weak = &object;
        // A strong count of 0 means not alive, even though this object was never destroyed.
        EXPECT_FALSE(weak.IsAlive());
    }
    // Both counts are now 0, just as they are after a destroyed object's last weak release, yet
    // here the block must be left alone.
    EXPECT_EQ(object.GetWeakCount(), 0);
    EXPECT_EQ(destructions, 0);
}

TEST(Referenced, ReleaseRangeAndVectorEraseReleaseTheirHandles)
{
    int destructions = 0;
    std::vector<ref_ptr<CTracked>> handles;
    for (int i = 0; i < 5; ++i)
        handles.emplace_back(new CTracked(&destructions));
    ref_ptr<CTracked> kept = handles[3];

    // Removes elements 1, 2 and 3 and shifts element 4 into slot 1, which must leave that object
    // with a count of 1.
    handles.erase(handles.begin() + 1, handles.begin() + 4);
    EXPECT_EQ(destructions, 2); // elements 1 and 2; 3 is still held by kept
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0]->GetRefCount(), 1);
    EXPECT_EQ(kept->GetRefCount(), 1);

    // Destroys the objects first stored at 0 and 4 and nulls their slots, so the vector's own
    // destructor later finds nothing to release.
    ref_ptr<CTracked>::ReleaseRange(handles.data(), handles.data() + handles.size());
    EXPECT_EQ(destructions, 4);
    EXPECT_EQ(handles[0], nullptr);
    EXPECT_EQ(handles[1], nullptr);
    kept.Reset();
    EXPECT_EQ(destructions, 5);
}

// CReferenced as the second base: the memory block starts elsewhere than the
// counted base, for the strong and the late weak release alike.
struct COtherBase
{
    virtual ~COtherBase() = default;
    // Together with the virtual destructor, these bytes push the second base to a nonzero offset
    // within the object.
    char padding[40] = {};
};

struct CSecondBase : COtherBase, CTracked
{
    explicit CSecondBase(int* d) : CTracked(d) {}
};

TEST(Referenced, ObjectsWithTheCountedBaseSecondAreFreedWhole)
{
    int destructions = 0;
    // The handle stores the address of the CTracked part, which is not the address that new
    // returned, so a release has to find the start of the block again.
    ref_ptr<CTracked> strong = new CSecondBase(&destructions);
    weak_ptr<CTracked> weak = strong;
    strong.Reset();
    EXPECT_EQ(destructions, 1);
    weak.Reset();

    // With no weak handle left, the strong release itself both destroys and frees, a separate path
    // from the late weak release above.
    ref_ptr<CTracked> alone = new CSecondBase(&destructions);
    alone.Reset();
    EXPECT_EQ(destructions, 2);
}

struct CDerived : CTracked
{
    ORV_CLASS_DESC_BASE(CDerived, CTracked)
public:
    using CTracked::CTracked;
};

TEST(Referenced, HandlesConvertToBaseHandlesAndObjectsAnswerTheirClass)
{
    int destructions = 0;
    ref_ptr<CDerived> derived = new CDerived(&destructions);
    // The converted handle shares the object's one counter, hence a count of 2.
    ref_ptr<CReferenced> base = derived;
    EXPECT_EQ(derived->GetRefCount(), 2);
    EXPECT_EQ(Engine::DynamicCast<CDerived>(base.Get()), derived.Get());
    EXPECT_EQ(Engine::DynamicCast<CTracked>(base.Get()), derived.Get());

    int other = 0;
    ref_ptr<CReferenced> tracked = new CTracked(&other);
    // The object is a plain CTracked, so the cast to the derived class must fail with null rather
    // than trust the static type.
    EXPECT_EQ(Engine::DynamicCast<CDerived>(tracked.Get()), nullptr);
    // The descriptor names the object's actual class although it is asked for through a base
    // handle.
    EXPECT_EQ(base->GetClassDescriptor(), Engine::GetClassDesc<CDerived>());
}

TEST(Referenced, CountsStayExactWhenTwoThreadsTakeAndDropReferences)
{
    int destructions = 0;
    ref_ptr<CTracked> shared = new CTracked(&destructions);
    weak_ptr<CTracked> watcher = shared;
    std::atomic<bool> go{false};
    auto worker = [&] {
        // Both workers spin until go is set, so their loops overlap instead of running one after
        // the other.
        while (!go.load()) {
        }
        for (int i = 0; i < 20000; ++i) {
            // The workers only copy from shared and never assign to it. Each round adds and drops
            // one strong and one weak reference, so a lost update would leave the final counts off
            // 1.
            ref_ptr<CTracked> copy = shared;
            weak_ptr<CTracked> weakCopy = copy;
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->GetWeakCount(), 1);
    shared.Reset();
    EXPECT_EQ(destructions, 1);
    EXPECT_FALSE(watcher.IsAlive());
}

TEST(Referenced, LastStrongAndLastWeakReleaseOnTwoThreadsFreeOnce)
{
    // Whichever release comes last frees the block; a double free or a leak is
    // reported by the sanitizer.
    for (int round = 0; round < 300; ++round) {
        int destructions = 0;
        // The handles live on the heap so that each delete is the release itself and runs on the
        // thread chosen for it.
        auto* strong = new ref_ptr<CTracked>(new CTracked(&destructions));
        auto* weak = new weak_ptr<CTracked>(*strong);
        std::atomic<int> ready{0};
        std::thread a([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            delete strong;
        });
        std::thread b([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            delete weak;
        });
        a.join();
        b.join();
        // A plain int is enough: only the thread dropping the sole strong handle runs the
        // destructor, and the count is read after both joins.
        ASSERT_EQ(destructions, 1);
    }
}

// Lock refuses an object whose destructor runs: a dying object counts as alive for
// IsAlive, but no new owner may take it.
struct CLockedInDestructor : CReferenced
{
    weak_ptr<CLockedInDestructor>* watcher = nullptr;
    // Starts as true so that the test fails unless the destructor runs and Lock returns null
    // there.
    bool lockedWhileDying = true;
    ~CLockedInDestructor() override { lockedWhileDying = watcher->Lock() != nullptr; }
};

TEST(Referenced, WeakLockGivesAStrongHandleOnlyWhileTheObjectLives)
{
    int destructions = 0;
    ref_ptr<CTracked> strong = new CTracked(&destructions);
    weak_ptr<CTracked> weak = strong;
    {
        ref_ptr<CTracked> locked = weak.Lock();
        EXPECT_EQ(locked.Get(), strong.Get());
        EXPECT_EQ(strong->GetRefCount(), 2);
        // The locked handle keeps the object when the other owner lets go.
        strong.Reset();
        EXPECT_EQ(destructions, 0);
    }
    EXPECT_EQ(destructions, 1);
    EXPECT_EQ(weak.Lock(), nullptr);
    EXPECT_EQ(weak_ptr<CTracked>().Lock(), nullptr);

    auto* dying = new CLockedInDestructor;
    weak_ptr<CLockedInDestructor> watcher = dying;
    // Must be set before the owner lets go, because the destructor calls Lock through this
    // pointer.
    dying->watcher = &watcher;
    bool* report = &dying->lockedWhileDying;
    ref_ptr<CLockedInDestructor> owner = dying;
    owner.Reset();
    // The flag lives in the block the weak handle keeps.
    EXPECT_FALSE(*report);
}

TEST(Referenced, WeakLockRacingTheLastReleaseNeverSeesADestroyedObject)
{
    struct CFlagged : CReferenced
    {
        std::atomic<bool> alive{true};
        std::atomic<int>* destructions;
        explicit CFlagged(std::atomic<int>* d) : destructions(d) {}
        ~CFlagged() override
        {
            // Cleared first, so a locker holding a handle to an object under destruction would
            // read false.
            alive = false;
            ++*destructions;
        }
    };
    for (int round = 0; round < 300; ++round) {
        std::atomic<int> destructions{0};
        auto* strong = new ref_ptr<CFlagged>(new CFlagged(&destructions));
        weak_ptr<CFlagged> weak = *strong;
        std::atomic<int> ready{0};
        std::atomic<bool> sawDead{false};
        std::thread locker([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            // Repeated attempts can fall before, during and after the release. If the locker holds
            // the last handle, the destructor runs on its thread instead, and still only once.
            for (int i = 0; i < 50; ++i)
                if (ref_ptr<CFlagged> locked = weak.Lock(); locked && !locked->alive)
                    sawDead = true;
        });
        std::thread releaser([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            delete strong;
        });
        locker.join();
        releaser.join();
        ASSERT_FALSE(sawDead);
        ASSERT_EQ(destructions, 1);
        ASSERT_EQ(weak.Lock(), nullptr);
    }
}

} // namespace
