// What a dialog over the game does to what belongs to the level under it, played in the real
// game with SDL events through the window layer and frames read back: an object's tip goes
// while the pause menu, the folder, a stage's banner or the goals list covers the level and
// comes back when it is gone; Escape closes the goals list or the hint reminder before it
// pauses; the room's title is not printed half hidden under the pause menu; a conversation
// said over the world takes the tip away while it lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/gamescreen/GameMenuTips.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/MenuStatic.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"

namespace {

using namespace HotelGameScreen;
using Engine::Controls::SControlRect;
using GameScreenTest::CGameScreenFixture;

constexpr int32_t kFolderButton = 4002;
constexpr int32_t kGoalsButton = 4003;
constexpr int32_t kPlaceTip = 5041;

// Two goals for the list and the banner.
class CTwoGoals : public LevelTest::CIdleQuests
{
public:
    void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override
    {
        goalTexts = {Engine::CString("Find the brass key."), Engine::CString("Open the hotel's door.")};
        goalIds.assign(goalTexts.size(), {});
        goalDone.assign(goalTexts.size(), false);
    }
    int32_t GetCurrentStageIndex() const override { return 2; }
};

class CoveredLevel : public CGameScreenFixture
{
protected:
    void StartPlaying()
    {
        StartPlayingStory(&m_story, 0.5);
    }
    CHotelGameMenu* GameMenu() { return Game()->GetMenu(); }
    CMenuHintStatic* PlaceTip() { return Controls()->GetChildByIDAs<CMenuHintStatic>(kPlaceTip); }
    bool TipShown() { return PlaceTip()->HasStyle(Engine::Controls::STYLE_VISIBLE); }
    void Key(SDL_Keycode key)
    {
        for (const bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = Window();
            event.key.keysym.sym = key;
            Push(event);
        }
    }
    // A point inside the rectangle (searched on a grid, away from the screen's edges where the
    // view would scroll) at which an object of the level shows its tip; false when none.
    bool FindTipPoint(const SControlRect& area, int& x, int& y)
    {
        return FindPointerPoint(std::max(area.left + 8, 60), std::min(area.right - 8, 964),
                                std::max(area.top + 8, 60), std::min(area.bottom - 8, 700), 24,
                                [&] { return TipShown() && GameMenu()->Tips().IsPlaceTipShown(); }, x, y);
    }
    bool GoalsShown()
    {
        CHotelGoalsDlg* goals = GameMenu()->Dialogs().GetGoalsDlg();
        return goals->IsVisible(false) && goals->fade > 0.0f;
    }

    LevelTest::CQuestsOnlyStory<CTwoGoals> m_story;
};

// Each dialog opened over the level with the pointer resting on an object that shows its tip:
// the tip goes while the dialog is there, and (where the dialog closes again) comes back.
TEST_F(CoveredLevel, AnObjectsTipGoesWhileADialogCoversTheLevel)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    struct SCover
    {
        const char* name;
        std::function<void()> open;
        std::function<void()> close; // empty: the dialog stays (the last case)
    };
    const std::vector<SCover> covers = {
        {"the pause menu (Escape)", [&] { Key(SDLK_ESCAPE); }, [&] { Key(SDLK_ESCAPE); }},
        {"the papers folder (its button)", [&] { ClickControl(Controls(), kFolderButton, 0.1); },
         [&] { Key(SDLK_ESCAPE); }},
        {"the stage's banner", [&] { Level()->Objectives().OnStageCompleted(); }, {}},
    };
    int x = 0, y = 0;
    ASSERT_TRUE(FindTipPoint({200, 200, 824, 560}, x, y)) << "no object with a tip in the middle of the view";
    const Engine::CString text = PlaceTip()->GetText();
    for (const SCover& cover : covers) {
        SCOPED_TRACE(cover.name);
        MoveTo(x, y);
        RunFor(0.5);
        ASSERT_TRUE(TipShown()) << "the tip before the dialog";
        cover.open();
        // The pointer goes back to the object (a button's click took it away).
        MoveTo(x, y);
        for (int i = 0; i < 50 && Game()->GetMode() == kModePlay; ++i)
            Step();
        RunFor(1.5);
        ASSERT_NE(Game()->GetMode(), kModePlay);
        EXPECT_FALSE(TipShown()) << "\"" << PlaceTip()->GetText().c_str() << "\" over the dialog";
        if (!cover.close)
            break;
        cover.close();
        RunFor(1.5);
        ASSERT_EQ(Game()->GetMode(), kModePlay);
        MoveTo(x, y);
        RunFor(0.5);
        EXPECT_TRUE(TipShown()) << "the tip comes back with the level";
        EXPECT_EQ(PlaceTip()->GetText(), text);
    }
}

// The hand the pointer becomes over an object is drawn over everything: the tip the object
// raises lies clear of it (the hand covered the tip's middle), at every point of the view
// where a tip shows. The hand's box is the cursor sprite's frame around its hot spot.
TEST_F(CoveredLevel, AnObjectsTipLiesClearOfTheHandOverTheObject)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    auto* config = dynamic_cast<CHotelConfig*>(m_application->m_config);
    ASSERT_TRUE(config);
    config->SetCustomCursor(true);
    Engine::Graphics::SprFile::CAnimSpriteInstance* hand =
        Parts().GetCommonData()->GetSprFileManager()->FindSprFile(HotelShell::kControlsSpr)->GetAnimSpriteInstance(
            HotelShell::kCursorHand);
    ASSERT_TRUE(hand);
    int32_t handWidth = 0, handHeight = 0;
    hand->GetFrameSize(handWidth, handHeight);
    // The hand's hot spot, where the pointer is.
    constexpr int32_t kHotX = 15, kHotY = 6;
    int32_t tips = 0, covered = 0;
    for (int y = 120; y < 640; y += 20)
        for (int x = 80; x < 940; x += 20) {
            MoveTo(x, y);
            Step();
            Frame([] {});
            Step();
            if (!TipShown() || m_application->GetControlsManager()->GetCursor() != HotelShell::kCursorKindHand)
                continue;
            ++tips;
            const SControlRect tip = PlaceTip()->GetScreenRect();
            const SControlRect cursor{x - kHotX, y - kHotY, x - kHotX + handWidth, y - kHotY + handHeight};
            if (tip.left < cursor.right && cursor.left < tip.right && tip.top < cursor.bottom && cursor.top < tip.bottom) {
                if (covered == 0)
                    ADD_FAILURE() << "the hand at " << x << ", " << y << " covers the tip \""
                                  << PlaceTip()->GetText().c_str() << "\" at " << tip.left << ".." << tip.right << ", "
                                  << tip.top << ".." << tip.bottom;
                ++covered;
            }
        }
    EXPECT_GT(tips, 10) << "points with a tip";
    EXPECT_EQ(covered, 0) << "of " << tips;
}

// The goals list lies over the level: an object under it shows no tip, the same object
// beside it does.
TEST_F(CoveredLevel, TheGoalsListCoversTheObjectsUnderIt)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Controls(), kGoalsButton, 1.5);
    ASSERT_TRUE(GoalsShown());
    const SControlRect list = GameMenu()->Dialogs().GetGoalsDlg()->GetScreenRect();
    ClickControl(Controls(), kGoalsButton, 1.5);
    ASSERT_FALSE(GoalsShown());
    // An object with a tip in the view below the list, brought under the list's middle by
    // moving the view.
    int x = 0, y = 0;
    ASSERT_TRUE(FindTipPoint({200, std::max(200, list.bottom + 8), 824, 600}, x, y)) << "no object with a tip";
    const int cx = (list.left + list.right) / 2, cy = (list.top + list.bottom) / 2;
    CLevelCamera& camera = Level()->Camera();
    const Engine::Geometry::CVector2 shift = camera.ScreenPointToWorld({float(x), float(y)}) -
                                             camera.ScreenPointToWorld({float(cx), float(cy)});
    camera.SetCameraPosition(camera.GetCameraPosition() + shift);
    MoveTo(cx, cy);
    RunFor(0.5);
    ASSERT_TRUE(TipShown()) << "the object moved under the list's place shows its tip";
    ClickControl(Controls(), kGoalsButton, 0.1);
    MoveTo(cx, cy);
    RunFor(1.5);
    ASSERT_TRUE(GoalsShown());
    EXPECT_FALSE(TipShown()) << "\"" << PlaceTip()->GetText().c_str() << "\" over the goals list";
    // Beside the list the level's tips stay.
    camera.SetCameraPosition(camera.GetCameraPosition() - shift);
    MoveTo(x, y);
    RunFor(0.5);
    ASSERT_TRUE(GoalsShown());
    EXPECT_TRUE(TipShown()) << "the object beside the list";
}

// An object's tip is not drawn over what stands over the level: the open goals list and the
// dashboard's controls (the dog's hint button among them). With the list open, at every point
// of the view where an object shows its tip, the tip touches none of them; tips still show.
TEST_F(CoveredLevel, AnObjectsTipKeepsOffTheGoalsListAndTheDashboard)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Controls(), kGoalsButton, 1.5);
    ASSERT_TRUE(GoalsShown());
    const SControlRect list = GameMenu()->Dialogs().GetGoalsDlg()->GetScreenRect();
    std::vector<Engine::Geometry::CRect> keepOff;
    GameMenu()->GetDashboardScreenRects(keepOff);
    ASSERT_FALSE(keepOff.empty()) << "the dashboard's controls";
    keepOff.push_back(Engine::Geometry::CRect{list.left, list.top, list.right, list.bottom});
    int32_t tips = 0, covering = 0;
    for (int y = 64; y < 704; y += 16)
        for (int x = 64; x < 960; x += 24) {
            MoveTo(x, y);
            Step();
            Step();
            if (!TipShown() || !GameMenu()->Tips().IsPlaceTipShown())
                continue;
            ++tips;
            const SControlRect tip = PlaceTip()->GetScreenRect();
            for (const Engine::Geometry::CRect& o : keepOff)
                if (tip.left < o.right && o.left < tip.right && tip.top < o.bottom && o.top < tip.bottom) {
                    if (covering == 0)
                        ADD_FAILURE() << "with the pointer at " << x << ", " << y << " the tip \""
                                      << PlaceTip()->GetText().c_str() << "\" at " << tip.left << ".." << tip.right
                                      << ", " << tip.top << ".." << tip.bottom << " covers " << o.left << ".."
                                      << o.right << ", " << o.top << ".." << o.bottom;
                    ++covering;
                    break;
                }
        }
    ASSERT_TRUE(GoalsShown()) << "the list stays open";
    EXPECT_GT(tips, 10) << "points with a tip";
    EXPECT_EQ(covering, 0) << "of " << tips;
}

// Escape closes the dialog on top: the goals list (however far it has come in) or the hint
// reminder, and only with none of them open does the game pause.
TEST_F(CoveredLevel, EscapeClosesTheDialogOverTheGameBeforeItPauses)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* goals = GameMenu()->Dialogs().GetGoalsDlg();
    CMenuDialog* reminder = GameMenu()->Dialogs().GetHintReminderDlg();
    struct SCase
    {
        const char* name;
        std::function<void()> open;
        CMenuDialog* dialog;
    };
    const std::vector<SCase> cases = {
        {"the goals list shown", [&] { ClickControl(Controls(), kGoalsButton, 1.5); }, goals},
        {"the goals list still fading in", [&] { ClickControl(Controls(), kGoalsButton, 0.1); }, goals},
        {"the hint reminder", [&] {
             GameMenu()->ShowTutorialBalloon("HINT_BALOON_REMIND");
             RunFor(1.5);
         },
         reminder},
    };
    for (const SCase& open : cases) {
        SCOPED_TRACE(open.name);
        open.open();
        ASSERT_TRUE(open.dialog->IsVisible(false));
        Key(SDLK_ESCAPE);
        RunFor(1.5);
        EXPECT_EQ(Game()->GetMode(), kModePlay) << "no pause over the dialog";
        EXPECT_FALSE(open.dialog->IsVisible(false) && open.dialog->fade > 0.0f) << "the dialog closed";
        EXPECT_FALSE(GameMenu()->Dialogs().GetGamePauseDlg()->IsVisible(false));
    }
    // None open, Escape pauses.
    Key(SDLK_ESCAPE);
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePause);
}

// A press on a dashboard button that is switched off (drawn grey: the folder before the first
// paper, the combine before anything can be combined) is the button's, not the level's: a hurried
// click on the grey folder sent the selected guest to the snow under it. Each of the bottom row's
// buttons switched off, a press and release within one frame at its centre: the level takes no
// press and the guest stays; switched on again, the same click opens the folder.
TEST_F(CoveredLevel, APressOnASwitchedOffDashboardButtonSendsNobody)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<HotelObjects::CHotelUnit> selected = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(selected);
    for (int32_t id : {4000, 4001, 4002, 4004}) {
        SCOPED_TRACE(id);
        Level()->Panels().SetDashboardEnabled(id - 4000, false);
        Level()->Panels().RefreshDashboardButtons();
        Engine::Controls::CBaseControl* button = Controls()->GetChildByID(id);
        if (!button->HasStyle(Engine::Controls::STYLE_DISABLED))
            continue; // a button the level never switches off (the relations)
        selected->CancelCommand(false);
        RunFor(0.3);
        const SControlRect r = button->GetScreenRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        ASSERT_FALSE(selected->HasPattern()) << "an order before the click";
        // Moved there, pressed and released within one step.
        MoveTo(x, y);
        Button(x, y, true);
        Button(x, y, false);
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            Step();
            if (Level()->PointerInput().IsPressLatched() || selected->HasPattern())
                seen += " step " + std::to_string(i) + (selected->HasPattern() ? " order" : " latch");
        }
        EXPECT_TRUE(seen.empty()) << "the level took the press on the switched-off button:" << seen;
        EXPECT_EQ(Game()->GetMode(), kModePlay);
    }
    // Switched on, the folder opens at the same click.
    Level()->Panels().SetDashboardEnabled(kFolderButton - 4000, true);
    Level()->Panels().RefreshDashboardButtons();
    ClickControl(Controls(), kFolderButton, 1.0);
    EXPECT_EQ(Game()->GetMode(), kModePapers);
}

// The room's title is printed on the level: under the pause menu it is not drawn, so no half of
// it shows under the menu's lower edge. Two frames of one moment, with the title and with it
// just begun again from nothing (another room named, which the frame's draw pass takes back at
// once to the guest's room, fading in from 0), are compared at the title's band.
TEST_F(CoveredLevel, TheRoomsTitleIsNotDrawnUnderThePauseMenu)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const Engine::ref_ptr<HotelObjects::CHotelUnit> guest = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(guest);
    // The title of the guest's room shows anew, as when the guest walks in (the frame's draw
    // pass finds the room the guest stands in).
    guest->RoomTitle().titleRoomId = 0;
    Frame([] {});
    const int32_t room = guest->RoomTitle().titleRoomId;
    ASSERT_GT(std::string(guest->RoomTitle().GetRoomTitleText().c_str()).size(), 2u);
    int32_t otherRoom = 0;
    for (const auto& each : Level()->Rooms().GetRooms())
        if (each->id != room && each->id != 0)
            otherRoom = each->id;
    ASSERT_NE(otherRoom, 0);
    int32_t width = 0, height = 0;
    Level()->Resources().GetScreenSize(width, height);
    // The title's band: the bottom of the screen below the pause menu's middle.
    auto band = [&] {
        std::vector<uint32_t> pixels;
        Frame([&] {
            for (int32_t py = height / 2 + 100; py < height - 4; py += 2)
                for (int32_t px = width / 2 - 150; px < width / 2 + 150; px += 2)
                    pixels.push_back(BackBufferPixel(px, py));
        });
        return pixels;
    };
    // The number of the band's points that differ with the title and without it.
    auto titleDifference = [&] {
        const std::vector<uint32_t> with = band();
        guest->RoomTitle().ShowRoomTitle(otherRoom);
        const std::vector<uint32_t> without = band();
        EXPECT_EQ(guest->RoomTitle().titleRoomId, room);
        EXPECT_EQ(guest->RoomTitle().GetRoomTitleAlpha(), 0.0f);
        int32_t n = 0;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
            n += with[i] != without[i] ? 1 : 0;
        return n;
    };
    // In play the title shows in the band.
    RunFor(1.0);
    ASSERT_GT(guest->RoomTitle().GetRoomTitleAlpha(), 0.9f);
    ASSERT_GT(titleDifference(), 100) << "the title is not in the band in play";
    // Paused with the title shown (the level rests, and the title with it).
    RunFor(1.0);
    ASSERT_GT(guest->RoomTitle().GetRoomTitleAlpha(), 0.9f);
    Key(SDLK_ESCAPE);
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), kModePause);
    ASSERT_GT(guest->RoomTitle().GetRoomTitleAlpha(), 0.9f) << "the title holds while paused";
    EXPECT_EQ(titleDifference(), 0) << "the title shows under the pause menu";
}

// The story's own conversation said over the world (the tutorial's talk at the desk) with the
// pointer resting on an object that showed its tip: the clicks go to the talk, the level does
// not read the pointer, and the tip goes until the talk is over.
class CoveredLevelInTheStory : public GameScreenTest::CStoryScreenFixture
{
protected:
    CMenuHintStatic* PlaceTip() { return Controls()->GetChildByIDAs<CMenuHintStatic>(kPlaceTip); }
    bool TipShown() { return PlaceTip()->HasStyle(Engine::Controls::STYLE_VISIBLE); }
};

TEST_F(CoveredLevelInTheStory, AnObjectsTipGoesWhileAConversationIsSaidOverTheWorld)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
    ASSERT_TRUE(tutorial);
    // The lessons over, the player's input on.
    tutorial->current = int32_t(tutorial->steps.size());
    EnableDashboardAndInput();
    RunFor(0.5);
    int x = 0, y = 0;
    ASSERT_TRUE(FindPointerPoint(200, 824, 200, 560, 24,
                                 [&] { return TipShown() && Game()->GetMenu()->Tips().IsPlaceTipShown(); }, x, y))
        << "no object with a tip in the middle of the view";
    size_t desk = tutorial->steps.size();
    for (size_t i = 0; i < tutorial->steps.size(); ++i)
        if (auto* talk = Engine::DynamicCast<CHotelUnitTalk>(tutorial->steps[i].Get()))
            if (std::string(talk->linePrefix.c_str()) == "UNIT_TALK_INTRO_3_")
                desk = i;
    ASSERT_LT(desk, tutorial->steps.size());
    tutorial->current = int32_t(desk);
    for (int i = 0; i < 40 && !Level()->Talk().IsAnyoneTalking(); ++i)
        Step();
    ASSERT_TRUE(Level()->Talk().IsAnyoneTalking());
    // The pointer rests on the object through the talk's lines, clicked on elsewhere.
    int32_t steps = 0, tipSteps = 0;
    for (int round = 0; round < 30 && tutorial->current == int32_t(desk); ++round) {
        MoveTo(x, y);
        for (int i = 0; i < 12; ++i) {
            Step();
            if (Level()->Talk().IsAnyoneTalking()) {
                ++steps;
                tipSteps += TipShown() ? 1 : 0;
            }
        }
        Click(512, 300);
    }
    ASSERT_NE(tutorial->current, int32_t(desk)) << "the conversation ends";
    EXPECT_GT(steps, 0);
    EXPECT_EQ(tipSteps, 0) << "\"" << PlaceTip()->GetText().c_str() << "\" over the talk";
    // Said, the level is the pointer's again.
    MoveTo(x, y);
    RunFor(0.5);
    EXPECT_TRUE(TipShown()) << "the tip comes back with the level";
}

} // namespace
