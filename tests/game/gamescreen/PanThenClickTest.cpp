// A pan of the view with the right mouse button, then at once a left click on an object of the
// real game screen: the click is the player's next order, whatever the order of the buttons' events
// and however they fall into the steps. The selected guest sets off to the object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using Engine::ref_ptr;
using GameScreenTest::CGameScreenFixture;

constexpr int32_t kGoalsButton = 4003;

class PanThenClick : public CGameScreenFixture
{
protected:
    // A point of the view's world band with an object the player can use (not a guest) under it,
    // found by resting the pointer on a grid; its world point is kept, the view moves.
    bool FindObjectPoint(int top, Engine::Geometry::CPoint& world)
    {
        int x = 0, y = 0;
        const bool found = FindPointerPoint(24, 1000, top, 690, 32, [&] {
            const ref_ptr<HotelObjects::IGameObject>& active = Level()->PointerInput().GetActiveObject();
            return active && (active->flagWord & HotelObjects::kFlagUnit) == 0;
        }, x, y);
        world = Level()->PointerInput().GetPointerWorld();
        return found;
    }
    Engine::Geometry::CPoint ScreenOf(const Engine::Geometry::CPoint& world)
    {
        const Engine::Geometry::CVector2 p = Level()->Camera().WorldPointToScreen({float(world.x), float(world.y)});
        return {int32_t(p.x + 0.5f), int32_t(p.y + 0.5f)};
    }
    void Right(int x, int y, bool down) { Button(x, y, down, SDL_BUTTON_RIGHT); }
    // Plays each case from a new game: a pan, then the click, in the case's order of events.
    void Run(std::initializer_list<struct SCase> cases);
};

// How the right button's release and the left click meet the steps.
enum class EOrder
{
    // The right release in its step, the click (move, press, release) a step each after it.
    ClickAfter,
    // The right release, the move, the left press and release all in one step.
    AllInOneStep,
    // The right release and the left press in one step, the left release in the next.
    ReleaseWithPress,
    // The left press while the right is still held, then the right release, then the left's.
    PressWhileHeld,
};

struct SCase
{
    const char* name;
    EOrder order;
    // Where the pan runs: grabbed on the object itself (which then stays under the pointer),
    // from the middle of the view to another point of the world, or up onto the dashboard strip.
    enum EPan { OnObject, Elsewhere, ToStrip } pan;
    // The goals list opened by its dashboard button and closed by its corner button just before
    // the pan (the list takes the focus while it shows).
    bool goalsFirst = false;
};

// Each case starts a new game of its own; the cases are split over a few tests so that each
// test stays well inside the time a single test is allowed on a loaded machine.
void PanThenClick::Run(std::initializer_list<SCase> cases)
{
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        EnableDashboardAndInput();
        const ref_ptr<HotelObjects::CHotelUnit> guest = Level()->Units().GetSelectedUnit();
        ASSERT_TRUE(guest.IsAlive());
        Engine::Geometry::CPoint world;
        // A pan up onto the strip moves the world up by as much: the object is taken low enough.
        ASSERT_TRUE(FindObjectPoint(c.pan == SCase::ToStrip ? 420 : 160, world)) << "the view holds an object to use";
        RunFor(0.5);
        ASSERT_EQ(guest->GetPattern(), nullptr) << "the guest stands still before the click";
        if (c.goalsFirst) {
            ClickControl(Controls(), kGoalsButton);
            CHotelGoalsDlg* goals = Game()->GetMenu()->Dialogs().GetGoalsDlg();
            ASSERT_TRUE(Game()->GetMenu()->IsGoalsDlgShowing());
            ClickControl(goals, CHotelGoalsDlg::kCornerButton);
            ASSERT_FALSE(goals->HasStyle(Engine::Controls::STYLE_VISIBLE));
            ASSERT_EQ(guest->GetPattern(), nullptr);
        }

        // The pan: pressed, moved in steps (the view follows the pointer), let go.
        const Engine::Geometry::CVector2 before = Level()->Camera().GetCameraPoint(false);
        const Engine::Geometry::CPoint object = ScreenOf(world);
        const int startX = c.pan == SCase::OnObject ? object.x : 500;
        const int startY = c.pan == SCase::OnObject ? object.y : c.pan == SCase::ToStrip ? 170 : 420;
        const int endX = startX + (startX > 500 ? -80 : 80);
        const int endY = c.pan == SCase::ToStrip ? 30 : startY + (startY > 420 ? -40 : 40);
        MoveTo(startX, startY);
        Step();
        Right(startX, startY, true);
        Step();
        for (int k = 1; k <= 4; ++k) {
            MoveTo(startX + (endX - startX) * k / 4, startY + (endY - startY) * k / 4);
            Step();
        }
        const Engine::Geometry::CVector2 after = Level()->Camera().GetCameraPoint(false);
        ASSERT_TRUE(before.x != after.x || before.y != after.y) << "the right drag pans the view";

        const Engine::Geometry::CPoint at = ScreenOf(world);
        ASSERT_GT(at.y, 120) << "the object stays in the view below the dashboard";
        if (c.pan == SCase::OnObject)
            ASSERT_LE(std::abs(at.x - endX) + std::abs(at.y - endY), 2) << "the grabbed object follows the pointer";
        switch (c.order) {
        case EOrder::ClickAfter:
            Right(endX, endY, false);
            Step();
            Click(at.x, at.y);
            break;
        case EOrder::AllInOneStep:
            Right(endX, endY, false);
            MoveTo(at.x, at.y);
            Button(at.x, at.y, true);
            Button(at.x, at.y, false);
            Step();
            break;
        case EOrder::ReleaseWithPress:
            Right(endX, endY, false);
            MoveTo(at.x, at.y);
            Button(at.x, at.y, true);
            Step();
            Button(at.x, at.y, false);
            Step();
            break;
        case EOrder::PressWhileHeld:
            MoveTo(at.x, at.y);
            Step();
            Button(at.x, at.y, true);
            Step();
            Right(at.x, at.y, false);
            Step();
            Button(at.x, at.y, false);
            Step();
            break;
        }
        Step();
        EXPECT_NE(guest->GetPattern(), nullptr) << "the first click gives the guest its order\n" << m_work->LogText();
        TearDown();
        SetUp();
    }
}

TEST_F(PanThenClick, TheFirstLeftClickAfterAPanElsewhereSendsTheGuestToTheObject)
{
    Run({
        {"click after", EOrder::ClickAfter, SCase::Elsewhere},
        {"all in one step", EOrder::AllInOneStep, SCase::Elsewhere},
        {"release with press", EOrder::ReleaseWithPress, SCase::Elsewhere},
    });
}

TEST_F(PanThenClick, TheFirstLeftClickAfterAPanGrabbedOnTheObjectSendsTheGuestToIt)
{
    Run({
        {"click after, grabbed on the object", EOrder::ClickAfter, SCase::OnObject},
        {"all in one step, grabbed on the object", EOrder::AllInOneStep, SCase::OnObject},
        {"release with press, grabbed on the object", EOrder::ReleaseWithPress, SCase::OnObject},
        {"press while held, grabbed on the object", EOrder::PressWhileHeld, SCase::OnObject},
    });
}

TEST_F(PanThenClick, TheFirstLeftClickAfterAPanEndedOnTheStripSendsTheGuestToTheObject)
{
    Run({
        {"click after, pan ended on the strip", EOrder::ClickAfter, SCase::ToStrip},
        {"all in one step, pan ended on the strip", EOrder::AllInOneStep, SCase::ToStrip},
    });
}

TEST_F(PanThenClick, TheFirstLeftClickAfterTheGoalsListAndAPanSendsTheGuestToTheObject)
{
    Run({
        {"click after, goals list shown and closed first", EOrder::ClickAfter, SCase::Elsewhere, true},
        {"all in one step, goals list shown and closed first", EOrder::AllInOneStep, SCase::Elsewhere, true},
    });
}

} // namespace
