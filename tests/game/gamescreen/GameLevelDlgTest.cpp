// The game level dialog between the player's pointer and the level, on the real game screen with
// the demo data set and SDL input through the window layer: the cursor the level chooses is the
// one the controls manager shows; the right button held over the game view drags the view; the
// panels' hover text becomes the level's tip; the tutorial's need highlights reach the guests'
// icons; the map shows the explored part; and a dashboard button lying over a world object takes
// its own click while the world under it is left alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/ui/DashboardButton.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"

namespace GameLevelDlgTest {

using namespace HotelGameScreen;
using Engine::ref_ptr;
using Engine::Controls::SControlRect;
using GameScreenTest::CGameScreenFixture;
using HotelObjects::IGameObject;

// The folder button of the dashboard and the palm print that the new game's first view shows
// under it.
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kPalmPrint = 4002;

using CIdleStory = LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests>;

int Brightness(uint32_t p) { return int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF); }

class GameLevelDlg : public CGameScreenFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CGameScreenFixture::TearDown();
    }
    // A new game without a tutorial: the dashboard enabled and the pointer the player's, the
    // opening glide over.
    void StartPlaying()
    {
        StartPlayingStory(&m_story, 1.0);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(Level()->Camera().IsGliding());
    }
    Engine::Controls::CControlsManager& Manager() { return *m_application->GetControlsManager(); }
    SControlRect Rect(int32_t id) { return Controls()->GetChildByID(id)->GetScreenRect(); }
    // A point of the view's world band, searched in a grid, where the level chooses the cursor
    // kind; false when there is none.
    bool FindCursorPoint(int32_t kind, int& px, int& py)
    {
        return FindPointerPoint(40, 990, 200, 660, 30, [&] { return Level()->PointerInput().GetCursorKind() == kind; }, px, py);
    }

    CIdleStory m_story;
};

// The cursor over the game view is the level's: 10 over a guest, 12 over something to use, 1 over
// nothing; the controls manager asks the dialog on the pointer's move and shows that kind.
TEST_F(GameLevelDlg, TheCursorOverTheGameViewIsTheKindTheLevelChose)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t kind : {CLevelPointerInput::kCursorUnit, CLevelPointerInput::kCursorObject, CLevelPointerInput::kCursorNormal}) {
        int x = 0, y = 0;
        ASSERT_TRUE(FindCursorPoint(kind, x, y)) << "no point of the view gives the cursor " << kind;
        // The manager asks again on the next move (one pixel, the level's choice stays).
        MoveTo(x + 1, y);
        Step();
        ASSERT_EQ(Level()->PointerInput().GetCursorKind(), kind) << x << "," << y;
        MoveTo(x, y);
        Step();
        EXPECT_EQ(Manager().GetCursor(), kind) << "at " << x << "," << y;
    }
}

// The right button held over the game view drags the view with the pointer: the camera moves
// by the pointer's travel times the inverse zoom, against the pointer, with the grabbing
// cursor; released, the pointer moves alone again.
TEST_F(GameLevelDlg, TheRightButtonHeldOverTheGameViewDragsTheView)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // From the middle of the view (whatever lies there: the right button gives no order).
    const int x = 512, y = 400;
    MoveTo(x, y);
    Step();
    // The drag goes toward the middle of the camera's limits, so that the clamp never stops it.
    const Engine::Geometry::CRect& limits = Level()->Camera().GetCameraLimits();
    const Engine::Geometry::CVector2 start = Level()->Camera().GetCameraPosition();
    const int dx = start.x < float(limits.left + limits.right) / 2.0f ? -60 : 60;
    const int dy = start.y < float(limits.top + limits.bottom) / 2.0f ? -40 : 40;

    Button(x, y, true, SDL_BUTTON_RIGHT);
    Step();
    EXPECT_TRUE(Level()->Interaction().rightButtonHeld);
    EXPECT_TRUE(Level()->Camera().IsPanning());
    for (int i = 1; i <= 2; ++i) {
        MoveTo(x + dx * i, y + dy * i);
        Step();
    }
    const float inverseZoom = 1.0f / Level()->Camera().GetZoomFactor();
    const Engine::Geometry::CVector2 dragged = Level()->Camera().GetCameraPosition();
    EXPECT_NEAR(dragged.x - start.x, -2.0f * float(dx) * inverseZoom, 1.0f);
    EXPECT_NEAR(dragged.y - start.y, -2.0f * float(dy) * inverseZoom, 1.0f);
    EXPECT_EQ(Level()->PointerInput().GetCursorKind(), CLevelPointerInput::kCursorGrab);
    MoveTo(x + dx * 2 + 1, y + dy * 2);
    Step();
    EXPECT_EQ(Manager().GetCursor(), CLevelPointerInput::kCursorGrab);

    Button(x + dx * 2 + 1, y + dy * 2, false, SDL_BUTTON_RIGHT);
    Step();
    EXPECT_FALSE(Level()->Interaction().rightButtonHeld);
    const Engine::Geometry::CVector2 released = Level()->Camera().GetCameraPosition();
    MoveTo(x, y);
    Step();
    Step();
    EXPECT_FALSE(Level()->Camera().IsPanning());
    EXPECT_NEAR(Level()->Camera().GetCameraPosition().x, released.x, 0.01f) << "the view follows no free pointer";
    EXPECT_NEAR(Level()->Camera().GetCameraPosition().y, released.y, 0.01f);

    // A hold whose release never reached the dialog (let go outside the window) ends with the
    // button's state: the view does not stay stuck to the pointer.
    Level()->Interaction().rightButtonHeld = true;
    Step();
    EXPECT_FALSE(Level()->Interaction().rightButtonHeld);
    MoveTo(x + 30, y);
    Step();
    EXPECT_FALSE(Level()->Camera().IsPanning());
    EXPECT_NEAR(Level()->Camera().GetCameraPosition().x, released.x, 0.01f);
}

// The hovered guest's icon reports the guest's name, which becomes the level's tip; off the
// panels the manager empties the tip in the next step and the tip's timer starts again.
TEST_F(GameLevelDlg, TheHoveredPanelsTextIsTheLevelsTipForThatStepOnly)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // The icons take their guests' names in the level's draw.
    Frame([] {});
    const SControlRect icon = Rect(kFirstUnitIcon);
    MoveTo((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    Step();
    Step();
    const ref_ptr<HotelObjects::CHotelUnit> guest = Level()->Units().FindUnit(kFirstUnitIcon);
    ASSERT_TRUE(guest);

    ASSERT_FALSE(guest->GetName().IsEmpty());
    EXPECT_EQ(std::string(Level()->Interaction().tipText.c_str()), std::string(guest->GetName().c_str()));
    EXPECT_TRUE(Level()->Interaction().tipSet);
    Level()->Interaction().tipTimer = 2.0f;
    int x = 0, y = 0;
    ASSERT_TRUE(FindCursorPoint(CLevelPointerInput::kCursorNormal, x, y));
    EXPECT_TRUE(Level()->Interaction().tipText.IsEmpty());
    EXPECT_FALSE(Level()->Interaction().tipSet);
    EXPECT_FLOAT_EQ(Level()->Interaction().tipTimer, 0.0f);
}

// The tutorial's need highlights are the guests' icons' highlights, each need on its own, in the
// next drawn frame.
TEST_F(GameLevelDlg, TheLevelsNeedHighlightsReachBothGuestsIcons)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t need = 0; need < 3; ++need) {
        for (int32_t k = 0; k < 3; ++k)
            Level()->TutorialFlags().SetNeedHighlighted(k, k == need);
        Frame([] {});
        for (int32_t id : {kFirstUnitIcon, kSecondUnitIcon}) {
            auto* button = Controls()->GetChildByIDAs<CMenuUnitIconButton>(id);
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_EQ(button->needHint[k], k == need) << id << " need " << k;
        }
    }
}

// The explored rectangle is the bounds of the active rooms, and the map draws that part from the
// explored picture over the dimmed one: a point of the map inside it is bright while its rooms
// are active and dim when none is.
TEST_F(GameLevelDlg, TheMapShowsTheActiveRoomsAsExplored)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Geometry::CRectF bounds;
    bool any = false;
    for (const auto& room : Level()->Rooms().GetRooms()) {
        if (!room->active)
            continue;
        const Engine::Geometry::CRectF& b = room->GetBounds();
        bounds = any ? Engine::Geometry::CRectF{std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                                                std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)}
                     : b;
        any = true;
    }
    ASSERT_TRUE(any) << "a new game opens with rooms open";
    const Engine::Geometry::CRectF explored =
        Level()->Rooms().GetExploredRect(Level()->Resources().GetWorldWidth(), Level()->Resources().GetWorldHeight());
    EXPECT_FLOAT_EQ(explored.left, std::max(bounds.left, 0.0f));
    EXPECT_FLOAT_EQ(explored.top, std::max(bounds.top, 0.0f));
    EXPECT_FLOAT_EQ(explored.right, std::min(bounds.right, float(Level()->Resources().GetWorldWidth())));
    EXPECT_FLOAT_EQ(explored.bottom, std::min(bounds.bottom, float(Level()->Resources().GetWorldHeight())));

    // A point two map pixels inside the explored part's top left corner (the map picture and
    // the map have the same size in the demo data).
    const SControlRect map = Rect(kMapButton);
    const float sx = float(map.right - map.left) / float(Level()->Resources().GetWorldWidth());
    const float sy = float(map.bottom - map.top) / float(Level()->Resources().GetWorldHeight());
    const int px = map.left + int(explored.left * sx) + 2;
    const int py = map.top + int(explored.top * sy) + 2;
    uint32_t open = 0, closed = 0;
    Frame([&] { open = BackBufferPixel(px, py); });
    std::vector<CHotelRoom*> active;
    for (const auto& room : Level()->Rooms().GetRooms())
        if (room->active) {
            active.push_back(room.get());
            room->active = false;
        }
    EXPECT_EQ(Level()->Rooms().GetExploredRect(Level()->Resources().GetWorldWidth(), Level()->Resources().GetWorldHeight()),
              Engine::Geometry::CRectF{})
        << "nothing explored";
    Frame([&] { closed = BackBufferPixel(px, py); });
    for (CHotelRoom* room : active)
        room->active = true;
    EXPECT_GT(Brightness(open), Brightness(closed) + 150) << std::hex << open << " " << closed;
    EXPECT_FALSE(Logged("CMenuMapIconButton::Draw(...) : REFUSED"));
}

// The view moved so that the palm print lies under the folder button. Over the button the level
// hovers nothing of the world (no tip of the print covers the button, the cursor stays plain),
// and the click opens the papers: the print is not clicked.
TEST_F(GameLevelDlg, ADashboardButtonOverAWorldObjectTakesItsOwnClick)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const ref_ptr<IGameObject> print = Level()->Objects().GetObjectById(kPalmPrint);
    ASSERT_TRUE(print);
    const SControlRect button = Rect(kFolderButton);
    const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
    Engine::Geometry::CRect picture{};
    print->GetRect(picture, true);
    const Engine::Geometry::CVector2 under =
        Level()->Camera().ScreenPointToWorld(Engine::Geometry::CVector2{float(x), float(y)});
    const Engine::Geometry::CVector2 shift{float(picture.left + picture.right) / 2.0f - under.x,
                                           float(picture.top + picture.bottom) / 2.0f - under.y};
    Level()->Camera().SetCameraPosition(Level()->Camera().GetCameraPosition() + shift);
    Level()->Camera().UpdateVisibleRect();
    Step();
    // The print does lie under the button's centre in this view.
    const Engine::Geometry::CVector2 world =
        Level()->Camera().ScreenPointToWorld(Engine::Geometry::CVector2{float(x), float(y)});
    ASSERT_TRUE(print->ContainsPoint(int32_t(world.x), int32_t(world.y)))
        << "the view could not be moved to put the print under the folder button";

    MoveTo(x, y);
    Step();
    Step();
    EXPECT_TRUE(Level()->Interaction().pointerOverDashboard);
    EXPECT_FALSE(print->hovered);
    EXPECT_FALSE(Level()->PointerInput().GetActiveObject());
    EXPECT_EQ(Level()->PointerInput().GetCursorKind(), CLevelPointerInput::kCursorNormal);
    EXPECT_FALSE(Game()->GetMenu()->Tips().IsPlaceTipShown());

    Click(x, y);
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePapers) << "the folder button opened no papers\n" << m_work->LogText();
    EXPECT_FALSE(print->hovered);
    const ref_ptr<HotelObjects::CHotelUnit> selected = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(selected);
    EXPECT_FALSE(selected->GetTargetObject()) << "the print was taken as the guest's target";
}

// Off the dashboard the flag drops in the next step and the world is the pointer's again.
TEST_F(GameLevelDlg, ThePointerOverDashboardFlagLastsWhileAButtonIsUnderThePointer)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    for (int32_t id : {kFirstUnitIcon, kFolderButton}) {
        const SControlRect rect = Rect(id);
        MoveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        Step();
        Step();
        ASSERT_TRUE(Manager().GetHoverControl());
        EXPECT_EQ(Manager().GetHoverControl()->GetID(), id);
        EXPECT_TRUE(Level()->Interaction().pointerOverDashboard) << id;
        int x = 0, y = 0;
        ASSERT_TRUE(FindCursorPoint(CLevelPointerInput::kCursorObject, x, y)) << "the world is not the pointer's again";
        EXPECT_FALSE(Level()->Interaction().pointerOverDashboard) << id;
    }
}

// The map lies over its frame: the pointer at its centre hovers the map itself, and a click on
// it moves the view to the world point it shows there.
TEST_F(GameLevelDlg, AClickOnTheMapMovesTheViewToThePointItShows)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const SControlRect rest = Rect(kMapButton);
    MoveTo((rest.left + rest.right) / 2, (rest.top + rest.bottom) / 2);
    RunFor(1.0);
    ASSERT_TRUE(Manager().GetHoverControl());
    ASSERT_EQ(Manager().GetHoverControl()->GetID(), kMapButton) << "something lies over the map";
    // Raised under the pointer; the map picture fills the button.
    const SControlRect map = Rect(kMapButton);
    const int x = map.left + (map.right - map.left) * 2 / 5, y = map.top + (map.bottom - map.top) / 2;
    const float targetX = float(x - map.left) / float(map.right - map.left) * float(Level()->Resources().GetWorldWidth());
    const float targetY = float(y - map.top) / float(map.bottom - map.top) * float(Level()->Resources().GetWorldHeight());
    const auto distance = [&] {
        const Engine::Geometry::CVector2 centre = Level()->Camera().GetCameraPoint(true);
        return std::hypot(centre.x - targetX, centre.y - targetY);
    };
    const float before = distance();
    ASSERT_GT(before, 400.0f) << "the view already shows the point";
    Click(x, y);
    RunFor(1.0);
    EXPECT_LT(distance(), before / 2.0f) << "the click on the map did not move the view there";
}

// The inventory row hands each of its thirty buttons the back picture and the downward tip arrow
// of the screens' controls.
TEST_F(GameLevelDlg, TheInventoryRowGivesEachButtonItsBackPictureAndTipArrow)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> controls =
        Parts().GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString("spr/controls.spr"));
    if (!controls)
        controls = Game()->GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString("spr/controls.spr"));
    ASSERT_TRUE(controls);
    const auto* back = controls->GetAnimSpriteInstance("inventory-back");
    const auto* hint = controls->GetAnimSpriteInstance("hint-down");
    ASSERT_TRUE(back && hint);
    for (int32_t id = kFirstInventoryButton; id <= kLastInventoryButton; ++id) {
        auto* button = Controls()->GetChildByIDAs<CMenuDashboardButton>(id);
        EXPECT_EQ(button->backSprite, back) << id;
        EXPECT_EQ(button->hintSprite, hint) << id;
    }
}

// The item the selected guest holds for use is the screen's cursor (its second frame when it has
// more than one), until it flies to its target; without an item the standard cursor is drawn.
TEST_F(GameLevelDlg, TheItemAGuestHoldsForUseIsTheCursorUntilItFlies)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(unit);
    const ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(kPalmPrint);
    ASSERT_TRUE(item);
    Engine::Graphics::CAnimSpriteInstance* picture = CLevelInventoryPanels::GetItemSprite(*item);
    ASSERT_TRUE(picture);
    const auto cursor = [&](Engine::Graphics::CAnimSpriteInstance*& sprite, int32_t& frame) {
        float scale = 0.0f;
        Engine::Geometry::CVector2 offset{5.0f, 5.0f};
        Engine::CString name;
        sprite = nullptr;
        frame = -1;
        const bool own = Game()->GetCursor(sprite, frame, scale, offset, name);
        if (own) {
            EXPECT_EQ(scale, 1.0f);
            EXPECT_EQ(offset.x, 0.0f);
            EXPECT_EQ(offset.y, 0.0f);
        }
        return own;
    };
    Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
    int32_t frame = 0;
    EXPECT_FALSE(cursor(sprite, frame)) << "no item held";
    unit->SetTargetObject(item.Get());
    ASSERT_TRUE(cursor(sprite, frame));
    EXPECT_EQ(sprite, picture);
    EXPECT_EQ(frame, picture->GetFrameCount() > 1 ? 1 : 0);
    unit->targetInUse = 1;
    EXPECT_FALSE(cursor(sprite, frame)) << "the item flies to its target";
    unit->targetInUse = 0;
    unit->SetTargetObject(nullptr);
    EXPECT_FALSE(cursor(sprite, frame));
}

} // namespace GameLevelDlgTest
