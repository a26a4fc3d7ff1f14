// Flights on small generated levels whose layer "Splines" holds templates of the test's own
// shape (curved, so that the map onto the end points shows): an item flying into the inventory
// fades in over the first quarter of phase 1, reaches full size and the via point at its end,
// shrinks to a tenth at the end point; a combined item starts at the screen centre on
// "FlyCombined"; a flight not yet started draws nothing; a phase of length 0 has progress 0; a
// bone turns without a jump between the phases; an object-use flight eases between world
// points and shrinks to nothing; an achievement flight follows the similarity map of
// "FlyAchiev" and shows frame 0 with a negative frame rate; a missing or wrong template is
// logged once per level; a paper's flight asks for the folder's highlight when it goes.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "engine/core/geometry/BezierPath.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelFly.h"
#include "tests/game/level/LevelFixture.h"

namespace FlyTest {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using HotelObjects::CGamePlaceObject;
using HotelObjects::IGameObject;
using LevelTest::CLevelBuilder;

constexpr int32_t kItemId = 18801;
constexpr int32_t kSourceId = 18802;
constexpr int32_t kLostItemId = 18803;
constexpr float kPi = 3.14159265f;

// One node of a template: its point and the two handles (absolute positions).
struct STemplateNode
{
    CVector2 point;
    CVector2 in;
    CVector2 out;
};

// A spline of the layer "Splines" with the nodes' handles as given.
void AddTemplate(CLevelBuilder& builder, const char* name, const std::vector<STemplateNode>& nodes)
{
    std::vector<DemoGame::CPlaceBuilder::SPoint> points;
    for (const STemplateNode& node : nodes)
        points.push_back({node.point.x, node.point.y});
    PlaceSDK::CPlaceSplineObject* spline = builder.Outline(builder.Layer("Splines"), name, points);
    Engine::Geometry::CBezierPath& path = spline->GetPath();
    path.SetClosed(false);
    for (size_t i = 0; i < nodes.size(); ++i) {
        path.Nodes()[i].inHandle = {nodes[i].in.x, nodes[i].in.y, 0.0f};
        path.Nodes()[i].outHandle = {nodes[i].out.x, nodes[i].out.y, 0.0f};
    }
}

// A straight template through the points.
std::vector<STemplateNode> Straight(const std::vector<CVector2>& points)
{
    std::vector<STemplateNode> nodes;
    for (const CVector2& p : points)
        nodes.push_back({p, p, p});
    return nodes;
}

// The template of the inventory flights: (0, 0), (10, 0), (10, 10) with curved handles, so the
// map S + (V - S) x / 10 + (E - V) y / 10 takes its three points to start, via and end.
const std::vector<STemplateNode> kSourceToDestNodes = {
    {{0.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, -6.0f}},
    {{10.0f, 0.0f}, {8.0f, -6.0f}, {12.0f, 6.0f}},
    {{10.0f, 10.0f}, {14.0f, 8.0f}, {10.0f, 10.0f}},
};

CVector2 Cubic(const CVector2& a, const CVector2& b, const CVector2& c, const CVector2& d, float t)
{
    const float s = 1.0f - t;
    const float wa = s * s * s, wb = 3.0f * s * s * t, wc = 3.0f * s * t * t, wd = t * t * t;
    return {wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y};
}

// Segment k of a template at t.
CVector2 TemplatePoint(const std::vector<STemplateNode>& nodes, int k, float t)
{
    return Cubic(nodes[size_t(k)].point, nodes[size_t(k)].out, nodes[size_t(k) + 1].in, nodes[size_t(k) + 1].point,
                 t);
}

class HotelFly : public LevelTest::CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
    }

    // A bell (the item) and a sofa (where it comes from) in the world, and a bell that has no
    // place in the scene (at negative coordinates); the templates the caller adds. The camera
    // at (1000, 500) at zoom 1.
    CHotelLevel& LoadItems()
    {
        CLevelBuilder& b = Builder();
        b.Object("ObjectsActive", "bell", "HotelObjects::CInventoryItem", kItemId, 1400.0f, 900.0f, 32.0f, 28.0f,
                 "bell");
        b.Object("ObjectsActive", "sofa", "HotelObjects::CGameActivePlaceObject", kSourceId, 1300.0f, 800.0f, 120.0f,
                 60.0f, "sofa");
        b.Object("ObjectsActive", "lost-bell", "HotelObjects::CInventoryItem", kLostItemId, -200.0f, 300.0f, 32.0f,
                 28.0f, "bell");
        CHotelLevel& level = LoadBuilt();
        level.Camera().UpdateZoom(0.0);
        level.Camera().SetCameraPosition({1000.0f, 500.0f});
        level.Camera().UpdateVisibleRect();
        int32_t width = 0, height = 0;
        level.Resources().GetScreenSize(width, height);
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        return level;
    }
    const CHotelPlaceObject& Link(int32_t id) const
    {
        auto* object = Engine::DynamicCast<CGamePlaceObject>(m_level->Objects().GetObjectById(id).Get());
        EXPECT_NE(object, nullptr) << id;
        return object->GetMainLink();
    }
    CVector2 ScreenCentreOf(int32_t id) const
    {
        const Engine::Geometry::CRectF& rect = Link(id).GetSpriteRect();
        return m_level->Camera().WorldPointToScreen({(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f});
    }
    size_t LogCount(const std::string& text) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

void ExpectNear(const CVector2& actual, const CVector2& expected, float tolerance = 0.01f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(HotelFly, AnItemFollowsItsTwoPhasesAlongTheTemplateMappedThroughStartViaAndEnd)
{
    AddTemplate(Builder(), "FlySourceToDest", kSourceToDestNodes);
    CHotelLevel& level = LoadItems();
    const CVector2 via{512.0f, 384.0f};
    const CVector2 end{600.0f, 700.0f};
    const double start = 10.0;
    const float d = 0.5f;
    const ref_ptr<CHotelFlySourceToDest> flight(
        new CHotelFlySourceToDest(&level, kItemId, Link(kItemId), &Link(kSourceId), start, d, via.x, via.y, end.x, end.y));
    // From the centre of the source, not of the item.
    const CVector2 s = ScreenCentreOf(kSourceId);
    ExpectNear(flight->GetStartPoint(), s);
    EXPECT_FALSE(flight->IsCombined());
    ASSERT_NE(flight->GetTimeLine(), nullptr);
    EXPECT_DOUBLE_EQ(flight->GetTimeLine()->GetStart(), start);
    EXPECT_DOUBLE_EQ(flight->GetTimeLine()->GetLength(), 2.0 * d);
    auto map = [&](const CVector2& p) {
        return CVector2{s.x + (via.x - s.x) * p.x / 10.0f + (end.x - via.x) * p.y / 10.0f,
                        s.y + (via.y - s.y) * p.x / 10.0f + (end.y - via.y) * p.y / 10.0f};
    };
    struct SCase
    {
        double elapsed; // share of the whole flight (2d)
        int32_t phase;
        float u;
        float alpha;
        float scale;
    };
    const SCase cases[] = {
        {0.05, 0, 0.1f, 0.64f, 0.595f},  // fading in: v = 0.4
        {0.125, 0, 0.25f, 1.0f, 0.71875f}, // opaque from the first quarter on
        {0.25, 0, 0.5f, 1.0f, 0.875f},
        {0.5, 0, 1.0f, 1.0f, 1.0f},       // full size at the end of phase 1
        {0.75, 1, 0.5f, 1.0f, 0.775f},
        {1.0, 1, 1.0f, 1.0f, 0.1f},       // a tenth at the end
    };
    double previous = start;
    for (const SCase& c : cases) {
        const double t = start + c.elapsed * 2.0 * d;
        SCOPED_TRACE(t);
        flight->Update(t, t - previous);
        previous = t;
        EXPECT_TRUE(flight->IsRunning());
        SHotelFlyPose pose;
        ASSERT_TRUE(flight->ComputePose(pose));
        EXPECT_EQ(pose.phase, c.phase);
        EXPECT_NEAR(pose.progress, c.u, 1e-6);
        EXPECT_NEAR(pose.alpha, c.alpha, 1e-5);
        EXPECT_NEAR(pose.scale, c.scale, 1e-5);
        EXPECT_EQ(pose.angle, 0.0f);
        ExpectNear(pose.position, map(TemplatePoint(kSourceToDestNodes, c.phase, c.u)));
    }
    // The template's middle and last points land on via and end.
    flight->Update(start + d, 0.0);
    SHotelFlyPose atVia;
    ASSERT_TRUE(flight->ComputePose(atVia));
    ExpectNear(atVia.position, via);
    flight->Update(start + 2.0 * d, 0.0);
    SHotelFlyPose atEnd;
    ASSERT_TRUE(flight->ComputePose(atEnd));
    ExpectNear(atEnd.position, end);
    // Past its end the flight has ended.
    flight->Update(start + 2.0 * d + 0.01, 0.01);
    EXPECT_FALSE(flight->IsRunning());
}

TEST_F(HotelFly, ACombinedItemStartsAtTheScreenCentreOnItsOwnTemplate)
{
    AddTemplate(Builder(), "FlySourceToDest", kSourceToDestNodes);
    // Its middle point (index 1 of 4) and its first both go to the centre: phase 1 stays
    // there, phase 2 runs from the centre to the end.
    const std::vector<STemplateNode> combined = Straight({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    AddTemplate(Builder(), "FlyCombined", combined);
    CHotelLevel& level = LoadItems();
    const CVector2 via{512.0f, 384.0f};
    const CVector2 end{600.0f, 700.0f};
    struct SCase
    {
        const char* name;
        int32_t item;
        bool withSource;
        bool combined;
    };
    for (const SCase& c : {SCase{"no place in the scene, no source", kLostItemId, false, true},
                           SCase{"no place, but a source", kLostItemId, true, false},
                           SCase{"placed item, no source", kItemId, false, false}}) {
        SCOPED_TRACE(c.name);
        const ref_ptr<CHotelFlySourceToDest> flight(new CHotelFlySourceToDest(
            &level, c.item, Link(c.item), c.withSource ? &Link(kSourceId) : nullptr, 0.0, 1.0f, via.x, via.y, end.x,
            end.y));
        EXPECT_EQ(flight->IsCombined(), c.combined);
        const CVector2 expectedStart = c.combined ? via : ScreenCentreOf(c.withSource ? kSourceId : c.item);
        ExpectNear(flight->GetStartPoint(), expectedStart);
        flight->Update(0.5, 0.5);
        SHotelFlyPose middle;
        ASSERT_TRUE(flight->ComputePose(middle));
        if (c.combined)
            ExpectNear(middle.position, via);
        else
            EXPECT_GT(std::abs(middle.position.x - via.x) + std::abs(middle.position.y - via.y), 1.0f)
                << "the item's own path leaves the centre in phase 1";
        if (c.combined) {
            flight->Update(1.5, 1.0);
            SHotelFlyPose second;
            ASSERT_TRUE(flight->ComputePose(second));
            // Segment 1 at 0.5 of a straight template: half way from the centre to the end.
            ExpectNear(second.position, {(via.x + end.x) * 0.5f, (via.y + end.y) * 0.5f});
        }
    }
}

TEST_F(HotelFly, AFlightDrawsNothingBeforeItsStartAndAZeroPhaseHasNoProgress)
{
    AddTemplate(Builder(), "FlySourceToDest", kSourceToDestNodes);
    CHotelLevel& level = LoadItems();
    // Queued behind others: its time line starts at 20 while the clock stands at 12.
    const ref_ptr<CHotelFlySourceToDest> later(
        new CHotelFlySourceToDest(&level, kItemId, Link(kItemId), nullptr, 20.0, 1.0f, 512.0f, 384.0f, 600.0f, 700.0f));
    later->Update(12.0, 0.1);
    SHotelFlyPose pose;
    EXPECT_FALSE(later->ComputePose(pose));
    EXPECT_TRUE(later->IsRunning());
    later->Draw();
    // At its start it is there, still transparent; a moment later it shows.
    later->Update(20.0, 0.1);
    ASSERT_TRUE(later->ComputePose(pose));
    EXPECT_EQ(pose.alpha, 0.0f);
    later->Update(20.1, 0.1);
    ASSERT_TRUE(later->ComputePose(pose));
    EXPECT_GT(pose.alpha, 0.0f);

    // Phases of length 0: progress 0 at its time, over right after.
    const ref_ptr<CHotelFlySourceToDest> instant(
        new CHotelFlySourceToDest(&level, kItemId, Link(kItemId), nullptr, 5.0, 0.0f, 512.0f, 384.0f, 600.0f, 700.0f));
    EXPECT_EQ(CHotelFly::PhaseProgress(instant->GetPhase1()), 0.0);
    EXPECT_EQ(CHotelFly::PhaseProgress(instant->GetPhase2()), 0.0);
    ASSERT_TRUE(instant->ComputePose(pose));
    EXPECT_EQ(pose.progress, 0.0);
    EXPECT_TRUE(instant->IsRunning());
    instant->Update(5.1, 0.1);
    EXPECT_EQ(CHotelFly::PhaseProgress(instant->GetPhase2()), 0.0);
    EXPECT_FALSE(instant->IsRunning());
    const ref_ptr<CHotelFlyObjectUse> use(
        new CHotelFlyObjectUse(5.0, 0.0f, {100.0f, 100.0f}, {300.0f, 200.0f}, Link(kItemId), kSourceId, &level));
    ASSERT_TRUE(use->ComputePose(pose));
    EXPECT_EQ(pose.progress, 0.0);
    ExpectNear(pose.position, {100.0f, 100.0f});
    EXPECT_FLOAT_EQ(pose.scale, 1.0f);
}

TEST_F(HotelFly, ABoneTurnsTwicePerPhaseWithoutAJumpBetweenThem)
{
    AddTemplate(Builder(), "FlySourceToDest", kSourceToDestNodes);
    CHotelLevel& level = LoadItems();
    const ref_ptr<CHotelBoneFlySourceToDest> bone(new CHotelBoneFlySourceToDest(
        &level, kItemId, Link(kItemId), nullptr, 0.0, 1.0f, 512.0f, 384.0f, 20.0f, 740.0f));
    struct SCase
    {
        double t;
        float angle;
    };
    for (const SCase& c : {SCase{0.5, kPi}, SCase{1.0, 4.0f * kPi}, SCase{1.5, 6.0f * kPi}, SCase{2.0, 8.0f * kPi}}) {
        SCOPED_TRACE(c.t);
        bone->Update(c.t, 0.1);
        SHotelFlyPose pose;
        ASSERT_TRUE(bone->ComputePose(pose));
        EXPECT_NEAR(pose.angle, c.angle, 1e-4);
    }
    // Where phase 1 ends, phase 2 begins at the same angle.
    EXPECT_NEAR(bone->GetSpin(1.0, 0), bone->GetSpin(0.0, 1), 1e-5);
    // An ordinary item does not turn.
    const ref_ptr<CHotelFlySourceToDest> item(
        new CHotelFlySourceToDest(&level, kItemId, Link(kItemId), nullptr, 0.0, 1.0f, 512.0f, 384.0f, 20.0f, 740.0f));
    EXPECT_EQ(item->GetSpin(0.7, 0), 0.0f);
    EXPECT_EQ(item->GetSpin(0.7, 1), 0.0f);
}

TEST_F(HotelFly, AUsedItemEasesBetweenWorldPointsGrowingAndThenShrinkingToNothing)
{
    CHotelLevel& level = LoadItems();
    const CVector2 a{100.0f, 120.0f};
    const CVector2 b{500.0f, 320.0f};
    const ref_ptr<CHotelFlyObjectUse> flight(
        new CHotelFlyObjectUse(3.0, 1.0f, a, b, Link(kItemId), kSourceId, &level));
    EXPECT_EQ(flight->GetKind(), CHotelFly::kKindObjectUse);
    EXPECT_EQ(flight->GetTargetId(), kSourceId);
    // Kept as world points: the camera stands at (1000, 500) at zoom 1.
    ExpectNear(flight->GetFrom(), {1100.0f, 620.0f});
    ExpectNear(flight->GetTo(), {1500.0f, 820.0f});
    struct SCase
    {
        double u;
        float e;
        float scale;
    };
    for (const SCase& c : {SCase{0.25, 0.125f, 1.0213107f}, SCase{0.5, 0.5f, 1.0876975f},
                           SCase{0.75, 0.875f, 0.4929246f}, SCase{1.0, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.u);
        flight->Update(3.0 + c.u, 0.05);
        SHotelFlyPose pose;
        ASSERT_TRUE(flight->ComputePose(pose));
        EXPECT_NEAR(pose.scale, c.scale, 1e-5);
        EXPECT_EQ(pose.alpha, 1.0f);
        ExpectNear(pose.position, {a.x + (b.x - a.x) * c.e, a.y + (b.y - a.y) * c.e});
    }
    EXPECT_TRUE(flight->IsRunning());
    // The camera moves on: the flight stays with the world.
    level.Camera().SetCameraPosition({1100.0f, 550.0f});
    level.Camera().UpdateVisibleRect();
    SHotelFlyPose moved;
    ASSERT_TRUE(flight->ComputePose(moved));
    ExpectNear(moved.position, {b.x - 100.0f, b.y - 50.0f});
    flight->Update(4.05, 0.05);
    EXPECT_FALSE(flight->IsRunning());
}

TEST_F(HotelFly, AnAchievementFollowsItsTemplateBetweenTwoPointsWithItsAnimationOrFrameZero)
{
    // Two points (0, 0) and (10, 0), bulging to one side.
    const std::vector<STemplateNode> nodes = {{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 8.0f}},
                                              {{10.0f, 0.0f}, {10.0f, 8.0f}, {10.0f, 0.0f}}};
    AddTemplate(Builder(), "FlyAchiev", nodes);
    CHotelLevel& level = LoadItems();
    // "shadow" of the units' sprite file has three frames.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite =
        level.Resources().GetUnitsSprites()->GetAnimSpriteInstance(Engine::CString("shadow"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->GetFrameCount(), 3);
    const CVector2 from{1200.0f, 700.0f};
    const CVector2 to{1300.0f, 600.0f};
    const ref_ptr<IGameObject> spot = level.Objects().GetObjectById(kSourceId);
    const ref_ptr<CHotelFlyAchievObject> flight(new CHotelFlyAchievObject(
        &level, kItemId, 2, spot.Get(), 4.0, 2.0f, Link(kItemId), from, to, sprite, 2.0f));
    EXPECT_EQ(flight->GetAchievementKind(), 2);
    EXPECT_EQ(flight->GetTargetObject().Get(), spot.Get());
    // The similarity map as complex numbers: z -> from + z (to - from) / 10.
    auto expected = [&](float u) {
        const CVector2 p = TemplatePoint(nodes, 0, u);
        const std::complex<float> z = std::complex<float>(from.x, from.y) +
                                      std::complex<float>(p.x, p.y) *
                                          (std::complex<float>(to.x - from.x, to.y - from.y) / 10.0f);
        return level.Camera().WorldToDrawPosition({z.real(), z.imag()});
    };
    struct SCase
    {
        double t;
        float u;
        int32_t frame; // t x 2 frames per second, of three
    };
    for (const SCase& c : {SCase{4.0, 0.0f, 2}, SCase{4.5, 0.25f, 0}, SCase{5.0, 0.5f, 1}, SCase{6.0, 1.0f, 0}}) {
        SCOPED_TRACE(c.t);
        flight->Update(c.t, 0.5);
        EXPECT_EQ(sprite->GetPrototype().frame, c.frame);
        SHotelFlyPose pose;
        ASSERT_TRUE(flight->ComputePose(pose));
        EXPECT_EQ(pose.scale, 1.0f);
        ExpectNear(pose.position, expected(c.u));
    }
    // A negative rate shows the first frame whatever the clock.
    const ref_ptr<CHotelFlyAchievObject> still(new CHotelFlyAchievObject(
        &level, kItemId, 9, nullptr, 4.0, 2.0f, Link(kItemId), from, to, sprite, -1.0f));
    for (const double t : {4.0, 4.7, 5.3}) {
        still->Update(t, 0.1);
        EXPECT_EQ(sprite->GetPrototype().frame, 0) << t;
    }
}

TEST_F(HotelFly, AMissingOrWrongTemplateIsLoggedOncePerLevelAndItsFlightsDrawNothing)
{
    struct SCase
    {
        const char* name;
        void (*add)(CLevelBuilder&);
    };
    const SCase cases[] = {
        {"missing", [](CLevelBuilder& b) { b.Layer("Splines"); }},
        {"no spline", [](CLevelBuilder& b) { b.Area(b.Layer("Splines"), "FlySourceToDest", 0, 0, 10, 10); }},
        {"one segment", [](CLevelBuilder& b) { AddTemplate(b, "FlySourceToDest", Straight({{0, 0}, {10, 0}})); }},
    };
    const std::string line = "Template 'FlySourceToDest' of layer 'Splines'";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.add(Builder());
        CHotelLevel& level = LoadItems();
        const size_t before = LogCount(line);
        for (int i = 0; i < 2; ++i) {
            const ref_ptr<CHotelFlySourceToDest> flight(new CHotelFlySourceToDest(
                &level, kItemId, Link(kItemId), nullptr, 0.0, 1.0f, 512.0f, 384.0f, 600.0f, 700.0f));
            flight->Update(0.5, 0.5);
            SHotelFlyPose pose;
            EXPECT_FALSE(flight->ComputePose(pose));
            flight->Draw();
            EXPECT_TRUE(flight->IsRunning()) << "the flight still runs its time";
        }
        EXPECT_EQ(LogCount(line) - before, 1u);
        m_builder.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(HotelFly, APaperFlightAsksForTheFolderHighlightWhenItGoes)
{
    AddTemplate(Builder(), "FlySourceToDest", kSourceToDestNodes);
    CHotelLevel& level = LoadItems();
    const std::string refusal = "CHotelLevel::SetControlHighlight(...) : REFUSED";
    {
        const ref_ptr<CHotelFlySourceToFolder> paper(new CHotelFlySourceToFolder(
            &level, kItemId, Link(kItemId), nullptr, 0.0, 1.0f, 512.0f, 384.0f, 40.0f, 740.0f));
        EXPECT_EQ(paper->GetKind(), CHotelFly::kKindSourceToDest);
        EXPECT_EQ(LogCount(refusal), 0u);
    }
    EXPECT_EQ(LogCount(refusal), 1u);
}

} // namespace FlyTest
