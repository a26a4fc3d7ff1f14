// A unit's drawing choices in a small generated level over the demo data set: the sprite name by
// state, relax variant and facing (with the stand fallback), the frame by state and clocks, the
// frame arithmetic of the looped, rest, work-bar and focus animations, the hit rectangles and
// anchor points, the display cell of a held unit; and that every sprite the drawing can pick is
// in the generated units' file with the frames its named values expect.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDraw.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using namespace HotelObjects::UnitDraw;
using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;

constexpr float kPi = std::numbers::pi_v<float>;

class UnitDraw : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        Start();
        LoadBuilt();
    }
    CHotelUnit& Unit(int32_t id) { return *m_level->Units().FindUnit(id); }
    // A character of look set 1 standing still, not relaxing.
    CHotelUnit& Character()
    {
        CHotelUnit& unit = Unit(kFirstCharacterId);
        unit.animationSet = 1;
        unit.state = 1;
        unit.Relax().relaxing = 0;
        unit.mover.pending = 0;
        return unit;
    }
    std::string NameOf(CHotelUnit& unit, bool* mirrored = nullptr)
    {
        SAnimation animation = unit.ChooseAnimation();
        char name[kSpriteNameSize];
        unit.GetAnimationName(animation, name);
        if (mirrored)
            *mirrored = animation.mirrored;
        return name;
    }
    int32_t FramesOf(const std::string& name)
    {
        return m_level->Resources().GetUnitsSprites()->FindAnimSprite(Engine::CString(name.c_str()))->GetFrameCount();
    }
};

TEST_F(UnitDraw, DirectionsOfTheFacing)
{
    struct SCase
    {
        float facing;
        int32_t five;
        bool fiveMirrored;
        int32_t two;
        bool twoMirrored;
    };
    const SCase cases[] = {
        {0.0f, 5, true, 1, true},
        {kPi / 8.0f, 5, true, 1, true},             // exactly π/8: still the mirrored side view
        {kPi / 4.0f, 1, true, 1, true},
        {3.0f * kPi / 8.0f, 3, false, 1, true},     // exactly 3π/8: towards the viewer
        {kPi / 2.0f, 3, false, 1, true},
        {3.0f * kPi / 4.0f, 1, false, 1, false},
        {kPi, 5, false, 1, false},
        {5.0f * kPi / 4.0f, 2, false, 2, false},
        {3.0f * kPi / 2.0f, 4, false, 2, true},
        {7.0f * kPi / 4.0f, 2, true, 2, true},
        {15.0f * kPi / 8.0f, 5, true, 2, true},
    };
    for (const SCase& c : cases) {
        const SDirection five = FiveWayDirection(c.facing);
        const SDirection two = TwoWayDirection(c.facing);
        EXPECT_EQ(five.direction, c.five) << c.facing;
        EXPECT_EQ(five.mirrored, c.fiveMirrored) << c.facing;
        EXPECT_EQ(two.direction, c.two) << c.facing;
        EXPECT_EQ(two.mirrored, c.twoMirrored) << c.facing;
    }
}

TEST_F(UnitDraw, SpriteNameByStateRelaxAndFacing)
{
    struct SCase
    {
        int32_t id;
        int32_t state;
        int32_t relax; // -1 not relaxing, else the variant
        bool pathPending;
        float facing;
        const char* name;
        bool mirrored;
    };
    const SCase cases[] = {
        {kFirstCharacterId, 0, -1, false, kPi / 2.0f, "1_walk_3", false},
        {kFirstCharacterId, 0, -1, true, kPi / 2.0f, "1_stand_3", false}, // waiting for its path
        {kFirstCharacterId, 0, -1, false, 0.0f, "1_walk_5", true},
        {kFirstCharacterId, 0, -1, false, 3.0f * kPi / 4.0f, "1_walk_1", false},
        {kFirstCharacterId, 0, -1, false, 3.0f * kPi / 2.0f, "1_walk_4", false},
        {kFirstCharacterId, 1, -1, false, kPi, "1_stand_5", false},
        {kFirstCharacterId, 1, 0, false, kPi / 2.0f, "1_cold_3", false},
        {kFirstCharacterId, 1, 1, false, 5.0f * kPi / 4.0f, "1_relax1_2", false},
        {kFirstCharacterId, 1, 2, false, 0.0f, "1_relax2_5", true},
        {kFirstCharacterId, 1, 7, false, kPi / 2.0f, "1_cold_3", false}, // an unknown variant is cold
        {kFirstCharacterId, 2, -1, false, kPi / 2.0f, "1_action_1", true},
        {kFirstCharacterId, 3, -1, false, kPi, "1_action_1", false},
        {kFirstCharacterId, 3, -1, false, 3.0f * kPi / 2.0f, "1_action_2", true},
        {kFirstCharacterId, 9, -1, false, 5.0f * kPi / 4.0f, "1_action_2", false},
        {kFirstCharacterId, 4, -1, false, kPi / 2.0f, "1_rest", false},
        {kFirstCharacterId, 6, -1, false, 0.0f, "1_rest", false},
        {kDogId, 5, -1, false, kPi, "7_stand_5", false}, // no dance steps: it stands
        {kFirstCharacterId, 7, -1, false, kPi, "1_kick_5", false},
        // The dog relaxes in two ways and has no kick: it stands in its five-way direction.
        {kDogId, 1, 1, false, kPi / 2.0f, "7_relax1_1", true},
        {kDogId, 1, 0, false, 5.0f * kPi / 4.0f, "7_cold_2", false},
        {kDogId, 7, -1, false, kPi / 2.0f, "7_stand_3", false},
        {kDogId, 0, -1, false, 0.0f, "7_walk_5", true},
    };
    for (const SCase& c : cases) {
        CHotelUnit& unit = Unit(c.id);
        if (c.id != kDogId)
            unit.animationSet = 1;
        unit.state = c.state;
        unit.Relax().relaxing = c.relax >= 0 ? 1 : 0;
        unit.Relax().relaxVariant = c.relax;
        unit.mover.pending = c.pathPending ? 1 : 0;
        unit.facing = c.facing;
        bool mirrored = false;
        EXPECT_EQ(NameOf(unit, &mirrored), c.name) << "state " << c.state << " facing " << c.facing;
        EXPECT_EQ(mirrored, c.mirrored) << c.name;
    }
}

TEST_F(UnitDraw, FrameByStateAndClocks)
{
    CHotelUnit& unit = Character();
    const SAnimation none;
    // Walking starts 4 frames in and wraps at the frame count.
    unit.state = 0;
    for (const auto& [clock, frame] : {std::pair{0.0f, 4}, {3.7f, 7}, {4.0f, 0}, {-2.5f, 6}, {11.0f, 7}}) {
        unit.animationClock = clock;
        EXPECT_EQ(unit.ChooseFrame(none, 8, nullptr), frame) << clock;
    }
    unit.state = 1;
    unit.animationClock = 0.0f;
    EXPECT_EQ(unit.ChooseFrame(none, 1, nullptr), 0) << "a one-frame stand";
    // Relax1 and relax2 follow the relax clock, the last frame once past it.
    unit.Relax().relaxing = 1;
    unit.Relax().relaxVariant = 1;
    unit.Relax().relaxClock = 5.9f;
    EXPECT_EQ(unit.ChooseFrame(none, 16, nullptr), 5);
    unit.Relax().relaxClock = 30.0f;
    EXPECT_EQ(unit.ChooseFrame(none, 16, nullptr), 15);
    // Cold: the intro at the relax rate, a ping-pong between the level's bounds, the outro.
    unit.Relax().relaxVariant = 0;
    unit.Relax().relaxFps = 8.0f;
    unit.Relax().relaxLength = 20.0f;
    unit.tuning.outerRoomColdBegin = 5;
    unit.tuning.outerRoomColdEnd = 10;
    for (const auto& [clock, frame] : {std::pair{4.0f, 4}, {16.0f, 6}, {152.0f, 10}}) {
        unit.Relax().relaxClock = clock;
        EXPECT_EQ(unit.ChooseFrame(none, 18, nullptr), frame) << clock;
    }
    unit.Relax().relaxFps = 0.0f;
    EXPECT_EQ(unit.ChooseFrame(none, 18, nullptr), 0) << "no rate: the first frame, no division by zero";

    // Working: intro, loop, outro of the running command; frame 0 without one.
    unit.Relax().relaxing = 0;
    unit.state = 3;
    unit.workAnimation = SWorkAnimation{10.0f, 10.0f, 6.0f, 4, 4};
    EXPECT_EQ(unit.ChooseFrame(none, 12, nullptr), 0);
    for (const auto& [left, frame] : {std::pair{2.8f, 2}, {2.0f, 7}, {0.15f, 10}}) {
        const SCommandTime command{1, 3.0f, left};
        EXPECT_EQ(unit.ChooseFrame(none, 12, &command), frame) << left;
    }
    // Resting and getting up.
    unit.restFps = 8.0f;
    unit.state = 4;
    for (const auto& [elapsed, frame] : {std::pair{0.5f, 4}, {5.0f, 9}, {9.5f, 3}}) {
        const SCommandTime command{3, 10.0f, 10.0f - elapsed};
        EXPECT_EQ(unit.ChooseFrame(none, 10, &command), frame) << elapsed;
    }
    unit.state = 6;
    const SCommandTime gettingUp{3, 2.0f, 1.5f};
    EXPECT_EQ(unit.ChooseFrame(none, 10, &gettingUp), 5);
    // Kicking shows the animation clock, the last frame past the end.
    unit.state = 7;
    unit.animationClock = 3.9f;
    EXPECT_EQ(unit.ChooseFrame(none, 8, nullptr), 3);
    unit.animationClock = 100.0f;
    EXPECT_EQ(unit.ChooseFrame(none, 8, nullptr), 7);
}

TEST_F(UnitDraw, FrameArithmetic)
{
    // The loop ping-pongs between frame b and frame n - e.
    std::vector<int32_t> loop;
    for (int i = 0; i < 7; ++i)
        loop.push_back(LoopedFrame(18, 5, 0.625f + float(i) / 8.0f + 0.01f, 100.0f, 10, 8.0f, 8.0f, 0.625f));
    EXPECT_EQ(loop, (std::vector<int32_t>{5, 6, 7, 8, 7, 6, 5}));
    EXPECT_EQ(LoopedFrame(9, 4, 1.0f, 100.0f, 5, 8.0f, 8.0f, 0.5f), 4) << "no loop frames: no division by zero";
    EXPECT_EQ(LoopedFrame(0, 4, 1.0f, 2.0f, 4, 8.0f, 8.0f, 0.5f), 0) << "no frames";
    EXPECT_EQ(RestFrame(1.0f, 10.0f, 10, 0.0f), 9) << "no rate: sitting";
    EXPECT_EQ(WorkProgressFrame(1.0f, 2.0f, 11), 5);
    EXPECT_EQ(WorkProgressFrame(2.0f, 2.0f, 11), 10) << "the last frame at the end, not past it";
    EXPECT_EQ(WorkProgressFrame(1.0f, 0.0f, 11), 10);
    EXPECT_EQ(FocusFrame(0.0f, 6), 0);
    EXPECT_EQ(FocusFrame(0.375f, 6), 5) << "the top of the swing clamps to the last frame";
    EXPECT_EQ(FocusFrame(0.5f, 6), 4);
    EXPECT_EQ(FocusFrame(0.75f + 0.1875f, 6), 3);
    // An empty sprite rectangle has its pivot in the middle, never NaN.
    EXPECT_EQ(RelativePivot(0.0f, 0.0f), 0.5f);
    EXPECT_EQ(RelativePivot(3.0f, 0.0f), 0.5f);
    EXPECT_EQ(RelativePivot(10.0f, 40.0f), 0.25f);
    EXPECT_FALSE(std::isnan(RelativePivot(0.0f, -0.0f)));
}

TEST_F(UnitDraw, GetRectLeavesTheStoredWidthAlone)
{
    CHotelUnit& unit = Character();
    unit.spriteWidth = 50;
    unit.spriteHeight = 80;
    unit.selected = 0;
    const CVector2 feet = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
    const int32_t shadowWidth =
        m_level->Resources().GetUnitsSprites()->FindAnimSprite(Engine::CString("shadow"))->GetFrameWidth(2);
    ASSERT_NE(shadowWidth, 50);

    CRect rect;
    unit.GetRect(rect, true);
    EXPECT_EQ(rect, (CRect{int32_t(feet.x - 25.0f), int32_t(feet.y - 80.0f), int32_t(feet.x - 25.0f) + 50,
                           int32_t(feet.y - 80.0f) + 80}));
    // The faded shadow's width for an unselected unit of that style, asked twice: the unit keeps
    // its own width for the next question.
    unit.shadowStyle = 1;
    for (int i = 0; i < 2; ++i) {
        unit.GetRect(rect, true);
        EXPECT_EQ(rect.right - rect.left, shadowWidth);
        EXPECT_EQ(unit.spriteWidth, 50);
    }
    unit.selected = 1;
    unit.GetRect(rect, true);
    EXPECT_EQ(rect.right - rect.left, 50) << "selected";
    unit.selected = 0;
    unit.state = 4;
    unit.GetRect(rect, true);
    EXPECT_EQ(rect.right - rect.left, 50) << "resting";
}

TEST_F(UnitDraw, HitRectanglesAndAnchorPoints)
{
    CHotelUnit& unit = Character();
    unit.spriteWidth = 50;
    unit.spriteHeight = 80;
    const CVector2 feet = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
    // The middle half: 25 wide from 12 left of the feet, 80 high standing on them.
    const int32_t left = int32_t(feet.x - 12.0f), top = int32_t(feet.y - 80.0f);
    EXPECT_TRUE(unit.ContainsPoint(left, top));
    EXPECT_TRUE(unit.ContainsPoint(left + 24, top + 79));
    EXPECT_FALSE(unit.ContainsPoint(left - 1, top + 10));
    EXPECT_FALSE(unit.ContainsPoint(left + 25, top + 10));
    EXPECT_FALSE(unit.ContainsPoint(left + 5, top + 80));
    EXPECT_FALSE(unit.ContainsPoint(left + 5, top - 1));
    unit.flagWord |= kFlagNotHoverable;
    EXPECT_FALSE(unit.ContainsPoint(left + 5, top + 5)) << "left out of hit tests";
    unit.flagWord = kFlagUnit;
    unit.visible = 0;
    EXPECT_FALSE(unit.ContainsPoint(left + 5, top + 5)) << "invisible";
    unit.visible = 1;

    // Resting: the right two thirds of the rest picture, around its middle.
    unit.state = 4;
    const auto* rest = m_level->Resources().GetUnitsSprites()->FindAnimSprite(Engine::CString("1_rest"));
    const float w = float(rest->GetFrameWidth(0)), h = float(rest->GetFrameHeight(0));
    const auto restLeft = int32_t(feet.x - w / 2.0f + w / 3.0f);
    const auto restTop = int32_t(int32_t(feet.y + 0.1f * h) - h / 2.0f - h / 2.0f);
    EXPECT_TRUE(unit.ContainsPoint(restLeft, restTop));
    EXPECT_FALSE(unit.ContainsPoint(restLeft - 1, restTop));
    EXPECT_TRUE(unit.ContainsPoint(int32_t(feet.x - w / 2.0f + w) - 1, restTop + int32_t(h) - 1));

    // Anchor points: the feet; resting sorts and is used 50 pixels lower.
    unit.UpdateAnchorPoints();
    EXPECT_EQ(unit.usePoint.x, int32_t(feet.x));
    EXPECT_EQ(unit.usePoint.y, int32_t(feet.y));
    EXPECT_EQ(unit.secondUsePoint.y, int32_t(feet.y) + 50);
    EXPECT_FLOAT_EQ(unit.sortDepth, feet.y + 50.0f);
    unit.state = 1;
    unit.UpdateAnchorPoints();
    EXPECT_EQ(unit.secondUsePoint.y, int32_t(feet.y));
    EXPECT_FLOAT_EQ(unit.sortDepth, feet.y);
}

TEST_F(UnitDraw, HeldUnitsShowAtThePointer)
{
    CHotelUnit& unit = Character();
    m_level->Camera().SetCameraPosition({1000.0f, 1200.0f});
    EXPECT_EQ(unit.GetDisplayCell().x, unit.position.x);
    EXPECT_EQ(unit.GetDisplayCell().y, unit.position.y);
    unit.pointerPosition = {300.0f, 200.0f};
    unit.releasePoint = {20.0f, 40.0f};
    unit.held = 1;
    const CVector2 pointer = m_level->Navigation().WorldToCell(1300.0f, 1400.0f);
    EXPECT_FLOAT_EQ(unit.GetDisplayCell().x, pointer.x);
    EXPECT_FLOAT_EQ(unit.GetDisplayCell().y, pointer.y);
    unit.held = 0;
    unit.released = 1;
    const CVector2 release = m_level->Navigation().WorldToCell(1020.0f, 1240.0f);
    EXPECT_FLOAT_EQ(unit.GetDisplayCell().x, release.x);
    EXPECT_FLOAT_EQ(unit.GetDisplayCell().y, release.y);
}

// Every sprite the drawing can pick for the six looks and the dog is in the generated file
// (no fallback needed), with the frames the named values and the unit's fields ask for.
TEST_F(UnitDraw, EveryPickedSpriteIsGeneratedWithItsFrames)
{
    const int32_t coldBegin = m_level->Resources().GetIntSetting("GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_BEGIN");
    const int32_t coldEnd = m_level->Resources().GetIntSetting("GAME_UNIT_OUTER_ROOM_COLD_ANIMATION_END");
    const int32_t dogColdBegin = m_level->Resources().GetIntSetting("GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_BEGIN");
    const int32_t dogColdEnd = m_level->Resources().GetIntSetting("GAME_UNIT_DOG_OUTER_ROOM_COLD_ANIMATION_END");
    const int32_t actionFrames =
        m_level->Resources().GetIntSetting("GAME_UNIT_ACTION_BEGIN_FRAMES") + m_level->Resources().GetIntSetting("GAME_UNIT_ACTION_END_FRAMES");
    const int32_t dogActionFrames = m_level->Resources().GetIntSetting("GAME_UNIT_DOG_ACTION_BEGIN_FRAMES") +
                                    m_level->Resources().GetIntSetting("GAME_UNIT_DOG_ACTION_END_FRAMES");
    EXPECT_GT(m_level->Resources().GetFloatSetting("UNIT_KICK_FPS"), 0.0f);
    EXPECT_GT(m_level->Resources().GetFloatSetting("GAME_UNIT_ACTION_REST_FPS"), 0.0f);

    std::set<std::string> checked;
    auto check = [&](CHotelUnit& unit) {
        SAnimation animation = unit.ChooseAnimation();
        const std::string action = animation.action;
        char name[kSpriteNameSize];
        unit.GetAnimationName(animation, name);
        if (!checked.insert(name).second)
            return;
        ASSERT_EQ(action, animation.action) << name << ": a picked sprite is missing";
        const int32_t frames = FramesOf(name);
        const bool dog = unit.IsDog();
        if (action == kWalk)
            EXPECT_GT(frames, kWalkFirstFrame) << name;
        else if (action == kCold)
            EXPECT_GT(frames, dog ? dogColdBegin + dogColdEnd : coldBegin + coldEnd) << name << ": no loop left";
        else if (action == kRelax1 || action == kRelax2)
            EXPECT_EQ(frames, unit.Relax().relaxFrameCount) << name;
        else if (action == kAction)
            EXPECT_GT(frames, dog ? dogActionFrames : actionFrames) << name << ": no loop left";
        else
            EXPECT_GE(frames, action == kStand ? 1 : 2) << name;
    };
    for (int32_t id : {kFirstCharacterId, kDogId}) {
        CHotelUnit& unit = Unit(id);
        for (int32_t set = 1; set <= (id == kDogId ? 1 : 6); ++set) {
            if (id != kDogId)
                unit.animationSet = set;
            for (int32_t state : {0, 1, 2, 3, 4, 6, 7}) {
                if (id == kDogId && state == 7)
                    continue; // only the characters kick
                for (int32_t relax : {-1, 0, 1, 2}) {
                    if (state != 1 && relax >= 0)
                        continue;
                    if (id == kDogId && relax == 2)
                        continue; // the dog relaxes cold or with relax1 only
                    for (int32_t step = 0; step < 32; ++step) {
                        unit.state = state;
                        unit.Relax().relaxing = relax >= 0;
                        unit.Relax().relaxVariant = relax;
                        unit.facing = float(step) * kPi / 16.0f + 0.01f;
                        check(unit);
                        if (HasFatalFailure())
                            return;
                    }
                }
            }
            // Carried by the pointer, dancing.
            for (const char* action : {kFly, kRest, "dance1", "dance2"}) {
                if (id == kDogId && action[0] == 'd')
                    continue;
                char name[kSpriteNameSize];
                FormatSpriteName(name, unit.animationSet, action, 0);
                EXPECT_TRUE(unit.HasAnimation(name)) << name;
            }
        }
    }
    EXPECT_EQ(checked.size(), size_t(6 * (6 * 5 + 2 + 1) + (2 * 5 + 3 * 2 + 1))) << "every name once";
    EXPECT_EQ(FramesOf("shadow"), 3);
    for (const char* sprite : {kFocusArrow, kFocusRing, kWorkProgress, "unit_dest_point"})
        EXPECT_GT(m_level->Resources().GetControlsSprites()->FindAnimSprite(Engine::CString(sprite))->GetFrameCount(), 0)
            << sprite;
}

} // namespace

} // namespace LevelTest
