// The shared name map with use counts and the per-owner lists behind the place-file,
// sprite-file, particle-file and sound managers: normalised names, counting and replacing,
// releasing, and a file that calls back into its managers while it is being destroyed.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/io/ObjectManager.h"

using Engine::CLocalObjectManager;
using Engine::CObjectManager;
using Engine::CReferenced;
using Engine::CString;
using Engine::ref_ptr;
using Engine::weak_ptr;

namespace {

class CTestResource : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTestResource, Engine::CReferenced)

public:
    explicit CTestResource(const char* name) : m_name(Engine::NormalizeFileName(name)) {}
    ~CTestResource() override
    {
        if (onDeath)
            onDeath(this);
    }
    const CString& GetFileName() const { return m_name; }

    // Runs in the destructor, while the strong count says the resource is being destroyed.
    std::function<void(CTestResource*)> onDeath;

private:
    CString m_name;
};

using CLocalResources = CLocalObjectManager<CTestResource>;

} // namespace

TEST(ObjectManager, NamesDifferingInCaseAndSeparatorsShareOneKey)
{
    EXPECT_STREQ(Engine::NormalizeFileName("Data\\Places\\Hall.PLACE").c_str(), "data/places/hall.place");
    EXPECT_STREQ(Engine::NormalizeFileName("data/places/hall.place").c_str(), "data/places/hall.place");
    EXPECT_TRUE(Engine::NormalizeFileName("").IsEmpty());

    CObjectManager manager;
    ref_ptr<CTestResource> hall(new CTestResource("Data\\Places\\Hall.place"));
    EXPECT_TRUE(manager.Register(hall.Get()));
    EXPECT_EQ(manager.Find("DATA/places\\HALL.PLACE").Get(), hall.Get());
    EXPECT_EQ(manager.FindAs<CTestResource>("data/places/hall.place"), hall);
    EXPECT_EQ(manager.GetUseCount("Data\\Places\\HALL.place"), 1);
    EXPECT_EQ(hall->GetRefCount(), 2); // the handle and the map entry
}

TEST(ObjectManager, RegisteringCountsUsesAndReplacesTheObject)
{
    CObjectManager manager;
    ref_ptr<CTestResource> first(new CTestResource("a.spr"));
    manager.Register(first.Get());
    manager.Register(first.Get());
    ASSERT_EQ(manager.GetMap().size(), 1u);
    EXPECT_EQ(manager.GetUseCount("a.spr"), 2);
    EXPECT_EQ(first->GetRefCount(), 2);

    // A new object under the same name: the entry refers to it and lets the old one go (to
    // the caller when it asks for it).
    ref_ptr<CTestResource> second(new CTestResource("A.SPR"));
    ref_ptr<CReferenced> replaced;
    EXPECT_TRUE(manager.Register(second.Get(), &replaced));
    EXPECT_EQ(replaced.Get(), first.Get());
    EXPECT_EQ(manager.GetUseCount("a.spr"), 3);
    EXPECT_EQ(manager.Find("a.spr").Get(), second.Get());
    replaced.Reset();
    EXPECT_EQ(first->GetRefCount(), 1);

    // A new object that no handle took yet: the entry becomes its first reference.
    auto* fresh = new CTestResource("fresh.vulk");
    EXPECT_TRUE(manager.Register(fresh));
    EXPECT_EQ(fresh->GetRefCount(), 1);
    EXPECT_FALSE(manager.Register(static_cast<CTestResource*>(nullptr)));
}

TEST(ObjectManager, AcquireReusesOnlyWhatIsRegisteredAndFindNeverCounts)
{
    CObjectManager manager;
    EXPECT_FALSE(manager.Acquire("room.place"));
    EXPECT_FALSE(manager.Find("room.place"));
    EXPECT_TRUE(manager.GetMap().empty()) << "looking up makes no entry";

    ref_ptr<CTestResource> room(new CTestResource("room.place"));
    manager.Register(room.Get());
    EXPECT_EQ(manager.AcquireAs<CTestResource>("ROOM.place"), room);
    EXPECT_EQ(manager.GetUseCount("room.place"), 2);
    EXPECT_EQ(manager.Find("room.place").Get(), room.Get());
    EXPECT_EQ(manager.GetUseCount("room.place"), 2);
    EXPECT_EQ(manager.GetUseCount("other.place"), 0);

    const std::vector<ref_ptr<CTestResource>> live = manager.LiveObjects<CTestResource>();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], room);
}

TEST(ObjectManager, ReleaseTakesUsesAndTheEntryGoesBeforeItsReference)
{
    CObjectManager manager;
    ref_ptr<CTestResource> other(new CTestResource("a.spr"));
    auto* file = new CTestResource("a.spr");
    manager.Register(file);
    manager.Register(file);

    // Neither another object of the name nor null takes a use.
    EXPECT_FALSE(manager.Release(other.Get()));
    EXPECT_FALSE(manager.Release(static_cast<CTestResource*>(nullptr)));
    EXPECT_EQ(manager.GetUseCount("a.spr"), 2);

    EXPECT_TRUE(manager.Release(file));
    EXPECT_EQ(manager.GetUseCount("a.spr"), 1);

    // The last use: the map held the last reference. The file dies after its entry left, so
    // what it asks its manager while dying finds nothing.
    bool died = false;
    size_t entriesAtDeath = 99;
    file->onDeath = [&](CTestResource*) {
        died = true;
        entriesAtDeath = manager.GetMap().size();
    };
    EXPECT_TRUE(manager.Release(file));
    EXPECT_TRUE(died);
    EXPECT_EQ(entriesAtDeath, 0u);

    // The reference can go to the caller instead (a manager under a mutex drops it later).
    ref_ptr<CTestResource> kept(new CTestResource("b.spr"));
    manager.Register(kept.Get());
    ref_ptr<CReferenced> removed;
    EXPECT_TRUE(manager.Release(kept.Get(), &removed));
    EXPECT_EQ(removed.Get(), kept.Get());
    EXPECT_EQ(kept->GetRefCount(), 2);
    EXPECT_FALSE(manager.Release(kept.Get())) << "no entry left";
}

// A dying file (its destructor runs) asks its manager what a file's destructor may ask: none
// of it may find it, count it, take a use from the newer file of its name, or register it
// again (the entry would keep a pointer past the destruction).
TEST(ObjectManager, ADyingFileIsNeitherFoundNorCountedNorRegistered)
{
    struct SProbe
    {
        bool found = true;
        bool acquired = true;
        bool registered = true;
        bool released = true;
        int useCount = -1;
        size_t live = 99;
    };
    const auto probeInto = [](CObjectManager& manager, SProbe& probe) {
        return [&manager, &probe](CTestResource* self) {
            probe.registered = manager.Register(self);
            probe.released = manager.Release(self);
            probe.found = manager.Find("hall.place").Get() == self;
            probe.acquired = manager.Acquire("hall.place").Get() == self;
            probe.useCount = manager.GetUseCount("hall.place");
            probe.live = manager.LiveObjects<CTestResource>().size();
        };
    };

    // Its entry went with its last use.
    {
        CObjectManager manager;
        SProbe probe;
        auto* hall = new CTestResource("hall.place");
        manager.Register(hall);
        hall->onDeath = probeInto(manager, probe);
        manager.Release(hall);
        EXPECT_FALSE(probe.registered);
        EXPECT_FALSE(probe.released);
        EXPECT_FALSE(probe.found);
        EXPECT_FALSE(probe.acquired);
        EXPECT_EQ(probe.useCount, 0);
        EXPECT_EQ(probe.live, 0u);
        EXPECT_TRUE(manager.GetMap().empty());
    }

    // A newer file of its name is registered (two uses) while the old one is still held
    // elsewhere; the old one dies when its holder lets go.
    {
        CObjectManager manager;
        SProbe probe;
        ref_ptr<CTestResource> old(new CTestResource("hall.place"));
        manager.Register(old.Get());
        ref_ptr<CTestResource> newer(new CTestResource("Hall.place"));
        manager.Register(newer.Get());
        manager.Register(newer.Get());
        old->onDeath = probeInto(manager, probe);
        old.Reset();
        EXPECT_FALSE(probe.registered);
        EXPECT_FALSE(probe.released);
        EXPECT_FALSE(probe.found);
        EXPECT_FALSE(probe.acquired);
        EXPECT_EQ(probe.useCount, 4) << "the newer file's three uses and the probe's acquisition";
        EXPECT_EQ(probe.live, 1u);
        EXPECT_EQ(manager.Find("hall.place"), newer);
    }

    // The manager is emptied (as when it goes) with the file still registered: the map is
    // empty before the file dies.
    {
        CObjectManager manager;
        SProbe probe;
        auto* hall = new CTestResource("hall.place");
        manager.Register(hall);
        hall->onDeath = probeInto(manager, probe);
        manager.Clear();
        EXPECT_FALSE(probe.registered);
        EXPECT_FALSE(probe.found);
        EXPECT_EQ(probe.useCount, 0);
        EXPECT_TRUE(manager.GetMap().empty());
    }
}

namespace {

// Two resources and an owner that acquired a, b and a again.
class LocalObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EXPECT_FALSE(local.Contains(a.Get()));
        EXPECT_TRUE(local.Add(a.Get()));
        EXPECT_TRUE(local.Add(b.Get()));
        EXPECT_TRUE(local.Add(a.Get()));
    }

    ref_ptr<CTestResource> a{new CTestResource("a")};
    ref_ptr<CTestResource> b{new CTestResource("b")};
    CLocalResources local;
};

} // namespace

TEST_F(LocalObjects, AddHoldsEveryCallAndListsEachObjectOnce)
{
    EXPECT_EQ(local.GetHeld().size(), 3u);
    ASSERT_EQ(local.GetAdded().size(), 2u);
    EXPECT_EQ(local.GetAdded()[0].Get(), a.Get());
    EXPECT_EQ(local.GetAdded()[1].Get(), b.Get());
    EXPECT_TRUE(local.Contains(a.Get()));
    EXPECT_TRUE(local.Contains(b.Get()));
    EXPECT_EQ(a->GetRefCount(), 4); // the handle, two held entries, one added entry
}

TEST_F(LocalObjects, TakingOneAcquisitionKeepsTheObjectListedWhileOthersRemain)
{
    ref_ptr<CTestResource> taken = local.TakeOne(a.Get());
    EXPECT_EQ(taken, a);
    EXPECT_TRUE(local.Contains(a.Get()));
    EXPECT_EQ(local.GetAdded().size(), 2u);
    EXPECT_EQ(local.TakeOne(a.Get()), a);
    EXPECT_FALSE(local.Contains(a.Get()));
    ASSERT_EQ(local.GetAdded().size(), 1u);
    EXPECT_EQ(local.GetAdded()[0], b);
    EXPECT_FALSE(local.TakeOne(a.Get())) << "not held any more";
    taken.Reset();
    EXPECT_EQ(a->GetRefCount(), 1);

    // TakeAll hands every held reference over, in order, and leaves both lists empty.
    local.Add(a.Get());
    local.Add(b.Get());
    const std::vector<ref_ptr<CTestResource>> all = local.TakeAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], b);
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], b);
    EXPECT_TRUE(local.GetHeld().empty());
    EXPECT_TRUE(local.GetAdded().empty());
}

TEST_F(LocalObjects, ReleaseTakesOneObjectOutAndClearEmptiesBothLists)
{
    EXPECT_EQ(local.Release(a.Get()), 2);
    EXPECT_FALSE(local.Contains(a.Get()));
    EXPECT_EQ(a->GetRefCount(), 1);
    ASSERT_EQ(local.GetAdded().size(), 1u);
    EXPECT_EQ(local.GetAdded()[0].Get(), b.Get());
    EXPECT_EQ(local.Release(a.Get()), 0);
    local.Clear();
    EXPECT_TRUE(local.GetHeld().empty());
    EXPECT_TRUE(local.GetAdded().empty());
    EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(LocalObjectManager, DestroyedOrDyingObjectsCountAsNoObject)
{
    ref_ptr<CTestResource> live(new CTestResource("live"));
    CLocalResources local;
    local.Add(live.Get());

    weak_ptr<CTestResource> gone;
    {
        ref_ptr<CTestResource> shortLived(new CTestResource("gone"));
        gone = shortLived;
    }
    ASSERT_FALSE(gone.IsAlive());
    EXPECT_FALSE(local.Contains(gone.Get()));
    EXPECT_FALSE(local.Contains(nullptr));
    // A null entry and a destroyed probe are both "no object".
    local.Add(nullptr);
    EXPECT_TRUE(local.Contains(gone.Get()));

    // A held object whose destructor runs is not found by itself, and cannot be added again
    // (the entry would outlive it).
    CLocalResources owner;
    bool containedWhileDying = true;
    bool addedWhileDying = true;
    auto* dying = new CTestResource("dying");
    owner.Add(dying);
    dying->onDeath = [&](CTestResource* self) {
        containedWhileDying = owner.Contains(self);
        addedWhileDying = owner.Add(self);
    };
    owner.Clear();
    EXPECT_FALSE(containedWhileDying);
    EXPECT_FALSE(addedWhileDying);
    EXPECT_TRUE(owner.GetHeld().empty());
}
