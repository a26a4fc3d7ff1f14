// Key-framer time objects: the time tree (start offsets, time passed down, children joining
// and leaving), spans and their end, and who keeps whom alive.
#include "engine/keyframer/TimeObjects.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine::ref_ptr;
using Engine::KeyFramer::CBaseTimeObject;
using Engine::KeyFramer::CBaseTimeSpan;
using Engine::KeyFramer::CEndlessTimeSpan;

// A span that records the children it loses and its own destruction. A child is told
// about while it is being destroyed, so it is named by its address.
class CWatchedSpan : public CBaseTimeSpan
{
public:
    CWatchedSpan(const ref_ptr<CBaseTimeObject>& parent, double startOffset, double length,
                 std::vector<std::string>* journal, std::string spanTag)
        : CBaseTimeSpan(parent, startOffset, length), log(journal), tag(std::move(spanTag))
    {
        Tags()[this] = tag;
    }
    ~CWatchedSpan() override { log->push_back("~" + tag); }
    void OnChildRemoved(CBaseTimeObject* child) override { log->push_back(tag + " lost " + Tags()[child]); }

    static std::map<const CBaseTimeObject*, std::string>& Tags()
    {
        static std::map<const CBaseTimeObject*, std::string> tags;
        return tags;
    }

    std::vector<std::string>* log;
    std::string tag;
};

TEST(TimeObjectsTest, ChildrenStartAtTheirParentsTimeAndFollowIt)
{
    ref_ptr<CEndlessTimeSpan> clock(new CEndlessTimeSpan(nullptr, 3.0));
    // A root takes its start offset as start and has time 0 until its first update.
    EXPECT_EQ(clock->GetStart(), 3.0);
    EXPECT_EQ(clock->GetTime(), 0.0);
    EXPECT_EQ(clock->GetLastStep(), 0.0);
    clock->Update(12.5, 0.25);

    // A child starts at the offset plus the parent's time and gets the parent's time and
    // step at once.
    ref_ptr<CBaseTimeSpan> child(new CBaseTimeSpan(clock, 2.0, 1.0));
    EXPECT_EQ(child->GetStart(), 14.5);
    EXPECT_EQ(child->GetTime(), 12.5);
    EXPECT_EQ(child->GetLastStep(), 0.25);
    EXPECT_EQ(child->GetParent().Get(), clock.Get());
    ref_ptr<CEndlessTimeSpan> grandchild(new CEndlessTimeSpan(child, -1.0));
    EXPECT_EQ(grandchild->GetStart(), 11.5);
    ASSERT_EQ(clock->GetChildren().size(), 1u);
    EXPECT_EQ(clock->GetChildren()[0], child.Get());

    // Updating the root reaches every object below it; starts stay where they were.
    clock->Update(20.0, 0.5);
    EXPECT_EQ(child->GetTime(), 20.0);
    EXPECT_EQ(grandchild->GetTime(), 20.0);
    EXPECT_EQ(grandchild->GetLastStep(), 0.5);
    EXPECT_EQ(child->GetStart(), 14.5);
    // Updating a child directly does not touch its parent.
    child->Update(30.0, 1.0);
    EXPECT_EQ(clock->GetTime(), 20.0);
    EXPECT_EQ(grandchild->GetTime(), 30.0);
}

TEST(TimeObjectsTest, SpansAreOverOnlyAfterTheirEnd)
{
    const struct
    {
        double start, length, time;
        bool over;
    } cases[] = {
        {10.0, 2.0, 9.0, false},  {10.0, 2.0, 11.0, false},   {10.0, 2.0, 12.0, false},
        {10.0, 2.0, 12.001, true}, {10.0, 0.0, 10.0, false},  {10.0, 0.0, 10.0001, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        ref_ptr<CBaseTimeSpan> span(new CBaseTimeSpan(nullptr, c.start, c.length));
        span->Update(c.time, 0.0);
        EXPECT_EQ(span->IsOver(), c.over);
    }
}

TEST(TimeObjectsTest, ChildrenLeaveTheirParentInOrderWhenDestroyed)
{
    std::vector<std::string> log;
    ref_ptr<CWatchedSpan> parent(new CWatchedSpan(nullptr, 0.0, 10.0, &log, "p"));
    ref_ptr<CWatchedSpan> a(new CWatchedSpan(parent, 0.0, 1.0, &log, "a"));
    ref_ptr<CWatchedSpan> b(new CWatchedSpan(parent, 1.0, 1.0, &log, "b"));
    ref_ptr<CWatchedSpan> c(new CWatchedSpan(parent, 2.0, 1.0, &log, "c"));
    // Each child holds a reference to the parent; the parent none to its children.
    EXPECT_EQ(parent->GetRefCount(), 4);
    EXPECT_EQ(a->GetRefCount(), 1);

    b.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "p lost b"}));
    ASSERT_EQ(parent->GetChildren().size(), 2u);
    EXPECT_EQ(parent->GetChildren()[0], a.Get());
    EXPECT_EQ(parent->GetChildren()[1], c.Get());
    EXPECT_EQ(parent->GetRefCount(), 3);

    // A pointer that is not a child changes nothing.
    ref_ptr<CWatchedSpan> stranger(new CWatchedSpan(nullptr, 0.0, 1.0, &log, "s"));
    parent->RemoveChild(stranger.Get());
    EXPECT_EQ(parent->GetChildren().size(), 2u);
    EXPECT_EQ(log.size(), 2u);
    stranger.Reset();
    log.clear();

    // The children keep the parent alive after its owner let go; the last child to go
    // takes it along.
    parent.Reset();
    EXPECT_TRUE(log.empty());
    a.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~a", "p lost a"}));
    log.clear();
    c.Reset();
    EXPECT_EQ(log, (std::vector<std::string>{"~c", "p lost c", "~p"}));
}

TEST(TimeObjectsTest, ClassDescriptorsFollowTheFamily)
{
    ref_ptr<CBaseTimeSpan> span(new CBaseTimeSpan(nullptr, 0.0, 1.0));
    ref_ptr<CEndlessTimeSpan> clock(new CEndlessTimeSpan(nullptr, 0.0));
    CBaseTimeObject* spanObject = span.Get();
    CBaseTimeObject* clockObject = clock.Get();
    EXPECT_EQ(Engine::DynamicCast<CBaseTimeSpan>(spanObject), span.Get());
    EXPECT_EQ(Engine::DynamicCast<CEndlessTimeSpan>(spanObject), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CBaseTimeSpan>(clockObject), nullptr);
    EXPECT_NE(Engine::DynamicCast<Engine::CReferenced>(clockObject), nullptr);
}

} // namespace
