#include <gtest/gtest.h>

#include "engine/core/io/ObjectManager.h"

using Engine::CLocalObjectManager;
using Engine::CObjectManager;
using Engine::CString;
using Engine::ref_ptr;
using Engine::weak_ptr;

namespace {

class CTestResource : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CTestResource, Engine::CReferenced)

public:
    explicit CTestResource(const char* name) : m_name(Engine::NormalizeFileName(name)) {}
    const CString& GetFileName() const { return m_name; }

private:
    CString m_name;
};

} // namespace

TEST(ObjectManager, NamesDifferingInCaseAndSeparatorsShareOneKey)
{
    EXPECT_STREQ(Engine::NormalizeFileName("Data\\Places\\Hall.PLACE").c_str(), "data/places/hall.place");
    EXPECT_STREQ(Engine::NormalizeFileName("data/places/hall.place").c_str(), "data/places/hall.place");
    EXPECT_TRUE(Engine::NormalizeFileName("").IsEmpty());

    CObjectManager manager;
    ref_ptr<CTestResource> hall(new CTestResource("Data\\Places\\Hall.place"));
    manager.Register(hall.Get());
    EXPECT_EQ(manager.Find("DATA/places\\HALL.PLACE").Get(), hall.Get());
    EXPECT_EQ(manager.Find("data/places/hall.place").Get(), hall.Get());
    EXPECT_EQ(hall->GetRefCount(), 2);   // the handle and the map entry
}

TEST(ObjectManager, RegisteringCountsUsesAndReplacesTheObject)
{
    CObjectManager manager;
    ref_ptr<CTestResource> first(new CTestResource("a.spr"));
    manager.Register(first.Get());
    manager.Register(first.Get());
    ASSERT_EQ(manager.GetMap().size(), 1u);
    EXPECT_EQ(manager.GetMap().begin()->second.useCount, 2);
    EXPECT_EQ(first->GetRefCount(), 2);

    // A new object under the same name: the entry refers to it and lets the old one go.
    ref_ptr<CTestResource> second(new CTestResource("A.SPR"));
    manager.Register(second.Get());
    EXPECT_EQ(manager.GetMap().begin()->second.useCount, 3);
    EXPECT_EQ(manager.Find("a.spr").Get(), second.Get());
    EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(ObjectManager, FindingAnUnknownNameMakesNoEntry)
{
    CObjectManager manager;
    ref_ptr<CTestResource> known(new CTestResource("known.vulk"));
    manager.Register(known.Get());
    EXPECT_FALSE(manager.Find("unknown.vulk"));
    EXPECT_EQ(manager.GetMap().size(), 1u);
}

TEST(LocalObjectManager, AddHoldsEveryCallAndListsEachObjectOnce)
{
    ref_ptr<CTestResource> a(new CTestResource("a"));
    ref_ptr<CTestResource> b(new CTestResource("b"));
    CLocalObjectManager local;
    EXPECT_FALSE(local.Contains(a.Get()));
    local.Add(a.Get());
    local.Add(b.Get());
    local.Add(a.Get());
    EXPECT_EQ(local.GetHeld().size(), 3u);
    ASSERT_EQ(local.GetAdded().size(), 2u);
    EXPECT_EQ(local.GetAdded()[0].Get(), a.Get());
    EXPECT_EQ(local.GetAdded()[1].Get(), b.Get());
    EXPECT_TRUE(local.Contains(a.Get()));
    EXPECT_TRUE(local.Contains(b.Get()));
    EXPECT_EQ(a->GetRefCount(), 4);   // the handle, two held entries, one added entry
}

TEST(LocalObjectManager, ReleaseTakesOneObjectOutAndClearEmptiesBothLists)
{
    ref_ptr<CTestResource> a(new CTestResource("a"));
    ref_ptr<CTestResource> b(new CTestResource("b"));
    CLocalObjectManager local;
    local.Add(a.Get());
    local.Add(b.Get());
    local.Add(a.Get());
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

TEST(LocalObjectManager, DestroyedProbeCountsAsNoObject)
{
    ref_ptr<CTestResource> live(new CTestResource("live"));
    CLocalObjectManager local;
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
}
