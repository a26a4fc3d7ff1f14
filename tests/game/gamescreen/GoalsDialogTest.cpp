// The goals, objective, talk and video dialogs of the real game screen, built by its dialog
// manager from the generated "place/GameView.place": the goal lines filled by the level's
// interface, done lines dimmed and marked, the current line moving when a goal is completed, the
// line operations and a label's press, the item rows unfolding and drawn, the tail pointing at
// the goals button, the corner button's place, the objective lines and fireworks, the talk and
// video dialogs' own transform, and the failures of missing controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/ObjectiveStatics.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"

namespace {

using Engine::ref_ptr;
using Engine::Controls::STYLE_VISIBLE;
using GameScreenTest::CGameScreenFixture;
using SItem = CMenuObjectiveItemsStatic::SItem;

// The back buffer's pixels are 0xAARRGGBB.
int PixelRed(uint32_t p) { return int((p >> 16) & 0xFF); }
int PixelGreen(uint32_t p) { return int((p >> 8) & 0xFF); }
int PixelBlue(uint32_t p) { return int(p & 0xFF); }

class GoalsDialogs : public CGameScreenFixture
{
protected:
    CHotelGameMenu* Menu() { return Game()->GetMenu(); }
    CHotelGoalsDlg* Goals() { return Menu()->Dialogs().GetGoalsDlg(); }
    CHotelObjectiveDlg* Objective() { return Menu()->Dialogs().GetObjectiveDlg(); }
    CMenuObjectiveStatic* Label(int32_t i) { return Goals()->GetLabel(i); }
    CMenuObjectiveItemsStatic* Row(int32_t i) { return Goals()->GetItems(i); }
    // A sprite of the controls file.
    Engine::Graphics::SprFile::CAnimSpriteInstance* ControlsSprite(const char* name)
    {
        auto file = Parts().GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString("spr/controls.spr"));
        return file ? file->GetAnimSpriteInstance(name) : nullptr;
    }
    // Five goals of which the second is done, each with one picture; the rest unused.
    std::vector<SHotelGoalLine> FiveGoals()
    {
        std::vector<SHotelGoalLine> lines(20);
        for (int i = 0; i < 5; ++i) {
            lines[size_t(i)].text = Engine::CString(("Goal " + std::to_string(i + 1)).c_str());
            lines[size_t(i)].solved = i == 1;
            lines[size_t(i)].pictures.push_back(SHotelGoalPicture{ControlsSprite("goals-close"), i == 1});
        }
        return lines;
    }
    // Twenty goals worded as the story's, sixteen done, the current one with six pictures.
    std::vector<SHotelGoalLine> TwentyStoryGoals()
    {
        static const char* const kGoals[] = {
            "Open the conference room's door from the left wing.", "Open the lock of the steel case.",
            "Unlock rooms 1 and 4.", "Cut the leather case open.", "Open the security locker in the workshop.",
            "Put the camera together.", "Fit the camera and its cable into the fourth device.",
            "Print the photo on the printer.", "Stretch the three canvases on the frame.",
            "Put the canvas pictures in order.", "Get the second device ready.", "Put the pot on its stand.",
            "Make two details on the presses.", "Fit the four details into the third device.", "Tie the hook to the rope.",
            "Fish the detail off the high shelf.", "Switch on the third device.",
            "Open the guard lodge with the key from the car.", "Find the salt in the guard lodge.",
            "Thaw the snow drift at the hotel door."};
        std::vector<SHotelGoalLine> lines(20);
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].text = Engine::CString(kGoals[i]);
            lines[i].solved = i < 16;
        }
        for (int k = 0; k < 6; ++k)
            lines[16].pictures.push_back(SHotelGoalPicture{ControlsSprite("goals-close"), false});
        return lines;
    }
    // The list opened with twenty story-worded goals, the first one current.
    void OpenTwentyStoryGoals()
    {
        Menu()->FillGoalsDialog(TwentyStoryGoals());
        Menu()->ResetGoalLineFlags();
        Menu()->ActivateNextGoalLine();
        Menu()->RefreshGoalsDialog();
        Goals()->SetVisible(true);
        Goals()->fade = 1.0f;
    }
    int CurrentLine()
    {
        int current = -1;
        for (int i = 0; i < 20; ++i)
            if (Label(i)->opened) {
                EXPECT_EQ(current, -1) << "two current lines";
                current = i;
            }
        return current;
    }
    // The goals dialog as the level shows it: filled, laid out, shown at full fade.
    void ShowGoals()
    {
        Menu()->FillGoalsDialog(FiveGoals());
        Menu()->ResetGoalLineFlags();
        Menu()->ActivateNextGoalLine();
        Menu()->RefreshGoalsDialog();
        Goals()->SetVisible(true);
        Goals()->fade = 1.0f;
    }
};

TEST_F(GoalsDialogs, BuiltHiddenFromTheirLayersWithTwentyBoundLines)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Goals());
    ASSERT_TRUE(Objective());
    ASSERT_TRUE(Menu()->Dialogs().GetTalkDlg());
    ASSERT_TRUE(Menu()->Dialogs().GetVideoDlg());
    for (Engine::Controls::CBaseControl* dialog :
         std::initializer_list<Engine::Controls::CBaseControl*>{Goals(), Objective(), Menu()->Dialogs().GetTalkDlg(),
                                                                 Menu()->Dialogs().GetVideoDlg()})
        EXPECT_FALSE(dialog->HasStyle(STYLE_VISIBLE));
    EXPECT_FALSE(Menu()->IsGoalsDialogVisible());
    EXPECT_EQ(Goals()->level, Level());
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(Label(i)->opened) << i;
        EXPECT_FALSE(Label(i)->completed) << i;
        // The start of play has filled the lines with the stage's goals (none here: the
        // screen's level has no story): a line with a goal shows, the others are hidden.
        // Top, word wrap, flush left ("left" beside "middle").
        EXPECT_EQ(Label(i)->GetStyle() | STYLE_VISIBLE, 0x60000035u) << i;
        EXPECT_EQ(Label(i)->HasStyle(STYLE_VISIBLE), Label(i)->GetTextW().GetLength() != 0) << i;
        EXPECT_EQ(Label(i)->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN).GetCount(), 1u) << i;
        EXPECT_TRUE(Label(i)->GetIcon()) << i;
    }
    // The objective dialog's captions from the locale, its lines with the star.
    EXPECT_EQ(Objective()->GetChildByID(16061)->GetTextW().GetLength(), 5); // "Stage"
    EXPECT_TRUE(Objective()->GetChildByIDAs<CMenuStatic>(16001)->GetIcon());
    EXPECT_TRUE(Objective()->GetChildByIDAs<CMenuStatic>(16050)->GetIcon());
    // Every control the game addresses in the four layers.
    const auto ids = [](std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
        std::vector<int32_t> all;
        for (const auto& [first, last] : ranges)
            for (int32_t id = first; id <= last; ++id)
                all.push_back(id);
        return all;
    };
    const struct
    {
        Engine::Controls::CBaseControl* dialog;
        std::vector<int32_t> ids;
    } layers[] = {
        {Goals(), ids({{12001, 12001}, {12011, 12030}, {12041, 12060}})},
        {Objective(), ids({{16001, 16020}, {16031, 16050}, {16060, 16065}})},
        {Menu()->Dialogs().GetTalkDlg(), ids({{7001, 7002}, {7201, 7202}, {7100, 7107}, {7111, 7115}, {7121, 7125},
                                    {7300, 7307}})},
        {Menu()->Dialogs().GetVideoDlg(), ids({{7401, 7405}, {7420, 7424}, {7430, 7434}, {7440, 7444}, {7451, 7452}})},
    };
    for (const auto& layer : layers)
        for (int32_t id : layer.ids)
            EXPECT_TRUE(layer.dialog->FindChildByID(id)) << id;
    EXPECT_TRUE(Engine::DynamicCast<CMenuBaloon>(Menu()->Dialogs().GetTalkDlg()->FindChildByID(7307)));
    EXPECT_TRUE(Engine::DynamicCast<CMenuBaloon>(Menu()->Dialogs().GetVideoDlg()->FindChildByID(7405)));
    // The dialogs go with the screen.
    ref_ptr<CHotelGameMenu> menu(Menu());
    ref_ptr<CHotelGoalsDlg> goals(Goals());
    Game()->Stop();
    EXPECT_FALSE(menu->Dialogs().GetGoalsDlg());
    EXPECT_FALSE(menu->Dialogs().GetObjectiveDlg());
    EXPECT_FALSE(goals->GetParentPtr());
    EXPECT_FALSE(goals->level);
}

TEST_F(GoalsDialogs, GoalLinesFilledDimmedAndTheCurrentLineMoves)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const float doneAlpha = Level()->Resources().GetFloatSetting("HELP_DONE_GOAL_ALPHA");
    ASSERT_LT(doneAlpha, 1.0f);

    Menu()->FillGoalsDialog(FiveGoals());
    Menu()->ResetGoalLineFlags();
    Menu()->ActivateNextGoalLine();
    for (int i = 0; i < 20; ++i) {
        const bool used = i < 5;
        EXPECT_EQ(Label(i)->HasStyle(STYLE_VISIBLE), used) << i;
        EXPECT_EQ(Row(i)->HasStyle(STYLE_VISIBLE), used) << i;
        EXPECT_EQ(Label(i)->completed, i == 1) << i;
        EXPECT_FLOAT_EQ(Label(i)->fade, i == 1 ? doneAlpha : 1.0f) << i;
        EXPECT_EQ(Row(i)->enabled, i != 1) << i;
    }
    EXPECT_EQ(std::string(Label(3)->GetText().c_str()), "Goal 4");
    // The done picture keeps the collected word and is drawn at the sprite's last frame.
    ASSERT_EQ(Row(1)->items.size(), 1u);
    EXPECT_EQ(Row(1)->items[0].flags, 1);
    EXPECT_EQ(Row(1)->items[0].frame, ControlsSprite("goals-close")->GetFrameCount() - 1);
    // The first open line is current: star 3, row unfolding; the done one shows star 1.
    EXPECT_EQ(CurrentLine(), 0);
    EXPECT_EQ(Label(0)->frame, 3);
    EXPECT_TRUE(Row(0)->shown);
    EXPECT_EQ(Label(1)->frame, 1);
    EXPECT_EQ(Label(2)->frame, 2);

    // Completing a line that is not the current one: the first open line in id order becomes
    // current, wherever the current one was.
    HotelUi::ResetGoalLines(Goals());
    Label(4)->opened = true;
    Label(4)->frame = 3;
    Row(4)->shown = true;
    Goals()->SetGoalLine(2, Engine::CString("Goal 3"), true, {});
    EXPECT_EQ(CurrentLine(), 0);
    EXPECT_FALSE(Row(4)->shown);
    EXPECT_TRUE(Row(0)->shown);
    EXPECT_EQ(Label(2)->frame, 1);
    EXPECT_FLOAT_EQ(Label(2)->fade, doneAlpha);

    // A goal done already stays as it is: only the text changes, the current line stays.
    HotelUi::ResetGoalLines(Goals());
    Label(3)->opened = true;
    Row(3)->shown = true;
    Goals()->SetGoalLine(1, Engine::CString("Goal 2 again"), true, {});
    EXPECT_EQ(CurrentLine(), 3);
    EXPECT_EQ(std::string(Label(1)->GetText().c_str()), "Goal 2 again");

    // An empty text hides label and row; the row keeps its pictures.
    const size_t pictures = Row(0)->items.size();
    Goals()->SetGoalLine(0, Engine::CString(), false, {});
    EXPECT_FALSE(Label(0)->HasStyle(STYLE_VISIBLE));
    EXPECT_FALSE(Row(0)->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(Row(0)->items.size(), pictures);

    // The last open goals done: no line is current and every row folds.
    Goals()->SetGoalLine(3, Engine::CString("Goal 4"), true, {});
    EXPECT_EQ(CurrentLine(), 4);
    Goals()->SetGoalLine(4, Engine::CString("Goal 5"), true, {});
    EXPECT_EQ(CurrentLine(), -1);
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(Row(i)->shown) << i;
}

TEST_F(GoalsDialogs, LineRulesLabelPressesAndRowsUnfolding)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Menu()->FillGoalsDialog(FiveGoals());
    CHotelGamePart::ResetDialogLineFlags(Goals());
    // Activation reads each label's own visible bit: the hidden dialog does not matter; a line
    // whose label is hidden is skipped like a done one.
    Label(0)->SetStyle(Label(0)->GetStyle() & ~STYLE_VISIBLE);
    ASSERT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));
    CHotelGamePart::ActivateNextDialogLine(Goals());
    EXPECT_EQ(CurrentLine(), 2);
    EXPECT_EQ(Label(2)->frame, 3);
    // Reset: rows folded, labels closed with their done or open star; twice is the same.
    for (int pass = 0; pass < 2; ++pass) {
        CHotelGamePart::ResetDialogLineFlags(Goals());
        EXPECT_EQ(CurrentLine(), -1);
        EXPECT_EQ(Label(1)->frame, 1);
        EXPECT_EQ(Label(2)->frame, 2);
        EXPECT_FALSE(Row(2)->shown);
    }
    // Nothing qualifies: nothing changes. A null dialog is no fault.
    for (int i = 0; i < 20; ++i)
        Label(i)->completed = true;
    CHotelGamePart::ActivateNextDialogLine(Goals());
    EXPECT_EQ(CurrentLine(), -1);
    CHotelGamePart::ActivateNextDialogLine(nullptr);
    CHotelGamePart::ResetDialogLineFlags(nullptr);
    for (int i = 0; i < 20; ++i)
        Label(i)->completed = i == 1;

    // A press on a label (its mouse-down event): its row unfolds, the others fold; pressing it
    // again changes nothing; a done line's row is not selectable.
    CHotelGamePart::ActivateNextDialogLine(Goals());
    EXPECT_EQ(CurrentLine(), 2);
    Label(3)->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN)
        .Fire(Label(3), Engine::Controls::CMouseEventControlParams(0, 0, 0, 0));
    EXPECT_EQ(CurrentLine(), 3);
    EXPECT_TRUE(Row(3)->shown);
    EXPECT_FALSE(Row(2)->shown);
    EXPECT_EQ(Label(3)->frame, 3);
    EXPECT_TRUE(Row(3)->OnObjectiveClick(ref_ptr<CMenuObjectiveStatic>(Label(3))));
    EXPECT_EQ(CurrentLine(), 3);
    EXPECT_TRUE(Row(1)->OnObjectiveClick(ref_ptr<CMenuObjectiveStatic>(Label(1))));
    EXPECT_EQ(CurrentLine(), 3);
    EXPECT_FALSE(Row(1)->shown);

    // The pointer over an open label is the hand, over a done one the arrow.
    Label(3)->OnSetCursor();
    EXPECT_EQ(Label(3)->GetManager()->GetCursor(), Engine::Controls::CControlsManager::CURSOR_HAND);
    Label(1)->OnSetCursor();
    EXPECT_EQ(Label(1)->GetManager()->GetCursor(), Engine::Controls::CControlsManager::CURSOR_ARROW);

    // The rows unfold and fold over one second with the screen's steps: animating only between.
    for (int i = 0; i < 20; ++i)
        Row(i)->unfold = Row(i)->shown ? 1.0f : 0.0f;
    EXPECT_FALSE(Goals()->IsGoalItemsAnimating());
    Label(0)->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN)
        .Fire(Label(0), Engine::Controls::CMouseEventControlParams(0, 0, 0, 0));
    Goals()->SetVisible(true);
    Goals()->fade = 1.0f;
    RunFor(0.5);
    EXPECT_TRUE(Goals()->IsGoalItemsAnimating());
    EXPECT_GT(Row(0)->unfold, 0.0f);
    EXPECT_LT(Row(3)->unfold, 1.0f);
    EXPECT_NEAR(Row(0)->unfold + Row(3)->unfold, 1.0f, 1e-4f);
    RunFor(0.7);
    EXPECT_FALSE(Goals()->IsGoalItemsAnimating());
    EXPECT_FLOAT_EQ(Row(0)->unfold, 1.0f);
    EXPECT_FLOAT_EQ(Row(3)->unfold, 0.0f);
}

TEST_F(GoalsDialogs, ItemRowMeasuresAndFindsItsPictures)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CMenuObjectiveItemsStatic* row = Row(0);
    auto* star = ControlsSprite("goals-star");   // 24 x 24
    auto* close = ControlsSprite("goals-close"); // 28 x 28
    ASSERT_TRUE(star && close);
    row->marginLeft = row->marginRight = 0;
    row->marginTop = row->marginBottom = 0;
    // No items: nothing wide, nothing high, no item anywhere.
    row->items.clear();
    int32_t ax = -1, ay = -1;
    EXPECT_EQ(row->RowHeight(), 0);
    EXPECT_EQ(row->GetPreferredSize(false), (SControlSize{0, 0}));
    EXPECT_EQ(row->ItemAt(0, 0, ax, ay), -1);

    row->items = {CMenuObjectiveItemsStatic::MakeItem(star, 7, 0, 0), CMenuObjectiveItemsStatic::MakeItem(close, 9, 0, 0)};
    EXPECT_EQ(row->RowHeight(), 30);
    // The widths with the gap between them; the height grows with the eased unfold.
    row->unfold = 0.0f;
    EXPECT_EQ(row->GetPreferredSize(false), (SControlSize{24 + 10 + 28, 0}));
    row->unfold = 0.5f;
    EXPECT_EQ(row->GetPreferredSize(false).height, 15);
    row->unfold = 1.0f;
    EXPECT_EQ(row->GetPreferredSize(false).height, 30);
    row->marginLeft = 25;
    row->marginRight = 15;
    EXPECT_EQ(row->GetPreferredSize(true).width, 62 + 40);
    // Pictures centred in the row's height: the star spans y 3 .. 26, the button 1 .. 28.
    const struct
    {
        int32_t x, y, id, anchorX, anchorY;
    } cases[] = {
        {0, 3, 7, 12, 27},   {23, 26, 7, 12, 27}, {0, 2, -1, 0, 0},   {24, 10, -1, 0, 0},
        {33, 10, -1, 0, 0},  {34, 1, 9, 48, 29},  {61, 28, 9, 48, 29}, {62, 10, -1, 0, 0},
    };
    for (const auto& c : cases) {
        ax = ay = 0;
        EXPECT_EQ(row->ItemAt(c.x, c.y, ax, ay), c.id) << c.x << "," << c.y;
        if (c.id >= 0) {
            EXPECT_EQ(ax, c.anchorX) << c.x;
            EXPECT_EQ(ay, c.anchorY) << c.x;
        }
    }
    // Disabled, a press does nothing to the rows but is still taken.
    row->enabled = false;
    row->shown = false;
    EXPECT_TRUE(row->OnObjectiveClick(ref_ptr<CMenuObjectiveStatic>(Label(0))));
    EXPECT_FALSE(row->shown);
}

// Twenty goals worded as the story words them (the longest stage has seventeen, its current
// goal with six pictures): the list stays on the 1024 x 768 screen. (Wrapped at 340 px, most
// goals took two lines and the list ran past the screen's bottom, over the dashboard.)
TEST_F(GoalsDialogs, TwentyGoalsOfTheStorysLengthStayOnTheScreen)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenTwentyStoryGoals();
    // The current row unfolds; the level lays the list out again while it moves.
    RunFor(2.0);
    ASSERT_TRUE(Menu()->IsGoalsDialogVisible());
    const auto dialog = Goals()->GetScreenRect();
    EXPECT_GE(dialog.top, 0);
    EXPECT_LE(dialog.bottom, 768) << "the goals list runs past the screen's bottom";
    EXPECT_GE(dialog.left, 0);
    EXPECT_LE(dialog.right, 1024);
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_LE(Label(i)->GetScreenRect().bottom, 768) << "goal " << i;
}

// The room title and the click-anywhere prompt are printed on the world: the open goals list
// (twenty goals, down to the screen's foot at 1024 x 768) covers them; with the list closed they
// show where it lay.
TEST_F(GoalsDialogs, TheOpenListCoversTheRoomTitleAndTheClickAnywherePrompt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    OpenTwentyStoryGoals();
    // The title runs on the first guest; selecting the second one leaves it undrawn.
    constexpr int32_t kTitled = 50001, kOther = 50002;
    auto select = [&](int32_t id) {
        Level()->Units().SelectUnitById(id);
        ASSERT_TRUE(Level()->Units().GetSelectedUnit());
        ASSERT_EQ(Level()->Units().GetSelectedUnit()->id, id);
    };
    select(kTitled);
    ASSERT_FALSE(HasFatalFailure());
    Level()->Units().GetSelectedUnit()->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLobby);
    RunFor(2.0);
    ASSERT_TRUE(Menu()->IsGoalsDialogVisible());
    ASSERT_GT(Level()->Units().GetSelectedUnit()->RoomTitle().GetRoomTitleAlpha(), 0.9f);
    const auto dialog = Goals()->GetScreenRect();
    // The paper inside the list's rectangle.
    const Engine::Controls::SControlRect inside{dialog.left + 16, dialog.top + 16, dialog.right - 16, dialog.bottom - 16};
    ASSERT_GT(inside.Height(), 300);
    ASSERT_GT(inside.bottom, 700) << "the list reaches down to the prompt's line";
    auto grab = [&](const Engine::Controls::SControlRect& r) {
        std::vector<uint32_t> pixels;
        Frame([&] {
            for (int32_t y = r.top; y < r.bottom; y += 2)
                for (int32_t x = r.left; x < r.right; x += 2)
                    pixels.push_back(BackBufferPixel(x, y));
        });
        return pixels;
    };
    auto differ = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int count = 0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k)
            count += a[k] != b[k] ? 1 : 0;
        return count;
    };
    auto show = [&](bool on) {
        Game()->promptFade = on ? 1.0f : 0.0f;
        Game()->promptPulse = on ? 1.0f : 0.0f;
        select(on ? kTitled : kOther);
    };
    // The prompt's line lies above the inventory row, which it would hide under or print across.
    const auto row = Controls()->FindChildByID(6110)->GetScreenRect();
    EXPECT_LE(Game()->promptBottom + 768.0f, float(row.top)) << "the prompt's line crosses the inventory row";
    // With the list closed the title and the prompt show in that rectangle.
    Goals()->SetVisible(false);
    show(false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> bareWorld = grab(inside);
    show(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(differ(bareWorld, grab(inside)), 200) << "the title and the prompt are drawn";
    // The open list covers them.
    Goals()->SetVisible(true);
    show(false);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint32_t> bareList = grab(inside);
    ASSERT_EQ(differ(bareList, grab(inside)), 0) << "the list's frame is steady";
    show(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(differ(bareList, grab(inside)), 0) << "the title or the prompt prints across the open list";
}

TEST_F(GoalsDialogs, DrawnWithTailRowsAndCornerButton)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ShowGoals();
    EXPECT_TRUE(Menu()->IsGoalsDialogVisible());
    // The anchor is the goals button's centre.
    const auto button = Controls()->GetChildByID(4003)->GetScreenRect();
    EXPECT_EQ(Goals()->anchorX, (button.left + button.right) / 2);
    EXPECT_EQ(Goals()->anchorY, (button.top + button.bottom) / 2);
    // The corner button keeps its distances to the right and top edges of the layer (8 px).
    const auto dialog = Goals()->GetScreenRect();
    const auto corner = Goals()->GetChildByID(CHotelGoalsDlg::kCornerButton)->GetWindowRect();
    EXPECT_EQ(Goals()->GetClientRect().Width() - corner.right, 8);
    EXPECT_EQ(corner.top, 8);
    EXPECT_EQ(corner.Width(), 28);
    Goals()->SetRect(dialog.left, dialog.top, dialog.left + 300, dialog.bottom);
    Goals()->PlaceCornerButton();
    EXPECT_EQ(Goals()->GetChildByID(CHotelGoalsDlg::kCornerButton)->GetWindowRect().left, 300 - 36);
    Goals()->SetRect(dialog.left, dialog.top, dialog.right, dialog.bottom);
    Goals()->PlaceCornerButton();

    // Let the current row unfold (the level lays the dialog out again while rows move), then
    // read the frame back.
    RunFor(1.2);
    ASSERT_FALSE(Goals()->IsGoalItemsAnimating());
    Menu()->RefreshGoalsDialog();
    const auto screen = Goals()->GetScreenRect();
    const auto row0 = Row(0)->GetScreenRect();
    const auto row2 = Row(2)->GetScreenRect();
    EXPECT_GT(row0.Height(), 20);
    EXPECT_EQ(row2.Height(), 0);
    // The tail above the dialog's top edge, centred on the anchor's x; the paper inside.
    Goals()->anchorX = screen.left + 100;
    Frame([&] {
        const uint32_t tail = BackBufferPixel(Goals()->anchorX, screen.top - 6);
        EXPECT_GT(PixelRed(tail), 220);
        EXPECT_GT(PixelGreen(tail), 210);
        EXPECT_GT(PixelRed(tail), PixelBlue(tail) + 10);
        // Beside the tail, above the dialog, no paper.
        const uint32_t beside = BackBufferPixel(Goals()->anchorX + 40, screen.top - 6);
        EXPECT_FALSE(PixelRed(beside) > 220 && PixelGreen(beside) > 210 && PixelBlue(beside) > 170 && PixelBlue(beside) < PixelRed(beside) - 10);
        // The unfolded row's picture (the close button's dark wooden disc at its last frame,
        // centred in the row's 30 pixels) is drawn at the row's left.
        const uint32_t picture = BackBufferPixel(row0.left + 14, row0.top + 6);
        EXPECT_GT(PixelRed(picture), PixelBlue(picture) + 20) << std::hex << picture;
        EXPECT_LT(PixelRed(picture), 140) << std::hex << picture;
        // The stars before the texts: the current goal's filled gold one, the done goal's grey
        // one dimmed into the paper, the open goal's outline (paper in its middle).
        const auto starCentre = [&](int i) {
            const auto r = Label(i)->GetScreenRect();
            return BackBufferPixel(r.left + 12, (r.top + r.bottom) / 2);
        };
        const uint32_t current = starCentre(0), done = starCentre(1), open = starCentre(2);
        EXPECT_GT(PixelRed(current), 200) << std::hex << current;
        EXPECT_LT(PixelBlue(current), 90) << std::hex << current;
        EXPECT_GT(PixelBlue(done), 150) << std::hex << done;
        EXPECT_LT(PixelRed(done), 235) << std::hex << done;
        EXPECT_GT(PixelRed(open), 240) << std::hex << open;
        EXPECT_GT(PixelBlue(open), 190) << std::hex << open;
    });
    // With the anchor straight above the left edge, half the tail hangs outside the dialog.
    Goals()->anchorX = screen.left;
    Frame([&] {
        const uint32_t outside = BackBufferPixel(screen.left - 8, screen.top - 4);
        EXPECT_GT(PixelRed(outside), 200) << std::hex << outside;
        EXPECT_GT(PixelRed(outside), PixelBlue(outside) + 10) << std::hex << outside;
    });
    // A folded row draws nothing: its place shows the paper.
    Row(0)->shown = false;
    RunFor(1.2);
    Menu()->RefreshGoalsDialog();
    const auto folded = Row(0)->GetScreenRect();
    EXPECT_EQ(folded.Height(), 0);

    // A press on the paper is taken by the dialog and reaches none of its mouse-down handlers.
    struct CCounter : Engine::CReferenced
    {
        bool Count(const ref_ptr<Engine::Controls::CBaseControl>&)
        {
            ++presses;
            return true;
        }
        int presses = 0;
    };
    ref_ptr<CCounter> counter(new CCounter);
    Goals()->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN).AddHandler(counter.Get(), &CCounter::Count);
    EXPECT_TRUE(Goals()->OnMouseDown(5, screen.Height() - 8, 0, 0));
    Click(screen.left + 6, screen.bottom - 8);
    EXPECT_EQ(counter->presses, 0);
    Goals()->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN).Clear();
}

// The list opens like a speech balloon below the goals button: the button stands above the
// list, over its width, and the tail drawn above the list reaches up to just under the button
// (the button stood in the row at the screen's foot, and the tail of the list at the top left
// pointed at nothing).
TEST_F(GoalsDialogs, TheListsTailPointsAtTheGoalsButtonAboveIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ShowGoals();
    RunFor(0.5);
    const auto button = Controls()->GetChildByID(4003)->GetScreenRect();
    const auto list = Goals()->GetScreenRect();
    ASSERT_EQ(Goals()->anchorX, (button.left + button.right) / 2);
    EXPECT_LE(button.bottom, list.top) << "the goals button stands above the list";
    EXPECT_GE(Goals()->anchorX, list.left + 20) << "the tail stands over the list";
    EXPECT_LE(Goals()->anchorX, list.right - 20) << "the tail stands over the list";
    // The tail's tip: the highest paper pixel in the anchor's column above the list.
    const auto paper = [](uint32_t p) { return PixelRed(p) > 220 && PixelGreen(p) > 210 && PixelRed(p) > PixelBlue(p) + 10; };
    int tip = list.top;
    Frame([&] {
        for (int y = list.top - 1; y >= 0 && paper(BackBufferPixel(Goals()->anchorX, y)); --y)
            tip = y;
    });
    EXPECT_LT(tip, list.top - 12) << "a tail is drawn above the list";
    EXPECT_GE(tip, button.bottom - 2) << "the tail ends under the button";
    EXPECT_LE(tip - button.bottom, 12) << "the tail reaches up to the button: tip " << tip << ", button's foot "
                                       << button.bottom;
}

TEST_F(GoalsDialogs, ObjectiveLinesFireworksAndMatrixDialogs)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The same index addresses two lines, 16001 + i and 16031 + i; an empty text hides.
    for (bool first : {true, false}) {
        const int32_t id = (first ? 16001 : 16031) + 4;
        auto* line = Objective()->GetChildByIDAs<CMenuStatic>(id);
        line->frame = 2;
        Objective()->SetObjectiveLine(4, Engine::CString("Find the key"), first);
        EXPECT_TRUE(line->HasStyle(STYLE_VISIBLE)) << id;
        EXPECT_EQ(std::string(line->GetText().c_str()), "Find the key");
        EXPECT_EQ(line->frame, 0);
        Objective()->SetObjectiveLine(4, Engine::CString(), first);
        EXPECT_FALSE(line->HasStyle(STYLE_VISIBLE)) << id;
    }
    Objective()->SetObjectiveLine(4, Engine::CString("Other"), true);
    EXPECT_FALSE(Objective()->GetChildByID(16035)->HasStyle(STYLE_VISIBLE));

    // The level's objectives: packed lines, the heading only with lines, the anchor centred.
    Menu()->ShowObjectiveLines({Engine::CString("One"), Engine::CString("Two")}, 0.5f, SHotelBannerShift{});
    EXPECT_TRUE(Objective()->GetChildByID(16001)->HasStyle(STYLE_VISIBLE));
    EXPECT_TRUE(Objective()->GetChildByID(16002)->HasStyle(STYLE_VISIBLE));
    EXPECT_FALSE(Objective()->GetChildByID(16005)->HasStyle(STYLE_VISIBLE));
    EXPECT_TRUE(Objective()->GetChildByID(16064)->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(Objective()->anchorX, 512);
    EXPECT_EQ(Objective()->anchorY, 384);
    EXPECT_DOUBLE_EQ(Objective()->GetChildByIDAs<CMenuStaticCaptionDescText>(16064)->extraDelay, 0.5);
    Menu()->ShowStageCompleteBanner(Engine::CString("The lobby is warm again."), 0.25f);
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_FALSE(Objective()->GetChildByID(16001 + i)->HasStyle(STYLE_VISIBLE)) << i;
        EXPECT_FALSE(Objective()->GetChildByID(16031 + i)->HasStyle(STYLE_VISIBLE)) << i;
    }
    EXPECT_EQ(std::string(Objective()->GetChildByID(16063)->GetText().c_str()), "The lobby is warm again.");
    EXPECT_FALSE(Objective()->GetChildByID(16065)->HasStyle(STYLE_VISIBLE));
    // Visible and alpha from the level.
    Menu()->SetObjectiveVisible(true);
    Menu()->SetObjectiveAlpha(0.0f);
    EXPECT_TRUE(Objective()->HasStyle(STYLE_VISIBLE));
    EXPECT_FLOAT_EQ(Objective()->alpha, 0.0f);
    Menu()->SetObjectiveVisible(false);

    // Fireworks: three draws of the level's generator, y first, then x, then the name's; one
    // emitter of the top effects' fireworks file at (x, y + 100), on the screen or at most 100
    // pixels below it.
    int32_t width = 0, height = 0;
    Level()->Resources().GetScreenSize(width, height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    auto fireworks = Level()->Resources().GetResourceSet()->GetTopEffects()->FindVulkFile(
        Engine::CString("vulk/controls-emitters-top.vulk"));
    ASSERT_TRUE(fireworks);
    for (int launch = 0; launch < 40; ++launch) {
        Engine::CRandom expected = Level()->GetRandom();
        const size_t before = fireworks->GetInstances().size();
        Objective()->LaunchFireworks();
        const uint32_t y = expected.Next() % 769u;
        const uint32_t x = expected.Next() % 1025u;
        expected.Next();
        ASSERT_EQ(fireworks->GetInstances().size(), before + 1) << launch;
        const auto position = fireworks->GetInstances().back()->GetPosition();
        EXPECT_FLOAT_EQ(position.x, float(x)) << launch;
        EXPECT_FLOAT_EQ(position.y, float(y) + 100.0f) << launch;
        EXPECT_GE(position.y, 100.0f);
        EXPECT_LE(position.y, 868.0f);
        EXPECT_LE(position.x, 1024.0f);
        Engine::CRandom after = Level()->GetRandom();
        EXPECT_EQ(after.Next(), expected.Next()) << launch;
    }

    // Talk and video: the level's matrix replaces the given transform, whatever the fade.
    for (CHotelMatrixDialog* dialog :
         std::initializer_list<CHotelMatrixDialog*>{Menu()->Dialogs().GetTalkDlg(), Menu()->Dialogs().GetVideoDlg()}) {
        for (float fade : {0.0f, 0.5f, 1.0f}) {
            dialog->fade = fade;
            Engine::Geometry::CMatrix23 transform;
            transform.m[0][2] = 40.0f;
            dialog->ApplyTransform(transform);
            const Engine::Geometry::CMatrix23 identity;
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_FLOAT_EQ(transform.m[r][c], identity.m[r][c]) << fade;
        }
        const float written[6] = {2.0f, 0.0f, 10.0f, 0.0f, 0.5f, -4.0f};
        std::copy(std::begin(written), std::end(written), dialog->matrix);
        Engine::Geometry::CMatrix23 transform;
        dialog->ApplyTransform(transform);
        EXPECT_FLOAT_EQ(transform.m[0][0], 2.0f);
        EXPECT_FLOAT_EQ(transform.m[0][2], 10.0f);
        EXPECT_FLOAT_EQ(transform.m[1][1], 0.5f);
        EXPECT_FLOAT_EQ(transform.m[1][2], -4.0f);
        // The alpha still follows the fade.
        dialog->fade = 0.5f;
        EXPECT_FLOAT_EQ(dialog->GetAlpha(), 0.75f);
    }
}

TEST_F(GoalsDialogs, ParticleStaticLightsEachLetterAsItComesIntoView)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // A particle static on the objective dialog, whose particle library is the screen's control
    // effects ("vulk/controls-emitters.vulk").
    ASSERT_TRUE(Objective()->GetParticleLibrary());
    ref_ptr<CMenuVulkStatic> text(new CMenuVulkStatic);
    text->Create(Objective()->Engine::Controls::CBaseControl::GetManager(), Objective(), 40, 40, 400, 40,
                 Engine::CString("ABC"), STYLE_VISIBLE | Engine::Controls::STYLE_CHILD, 16099);
    text->SetFont(HotelData::FindRegisteredFont(HotelShell::kSmallFont), false);
    text->emitterName = Engine::CString("need-hint");
    Objective()->SetVisible(true);
    Objective()->fade = 1.0f;
    const auto lit = [&] {
        std::string bits;
        for (size_t i = 0; i < text->letterStarted.size(); ++i)
            bits += text->letterStarted[i] ? (text->emitters[i] ? 'E' : 'x') : '.';
        return bits;
    };

    // Printed at once: every letter lights in the first frame, each emitter at its letter.
    Frame([] {});
    EXPECT_EQ(lit(), "EEE");
    const auto box = text->GetScreenRect();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(text->letterPoints[i].x, float(box.left)) << i;
        EXPECT_LT(text->letterPoints[i].x, float(box.right)) << i;
        EXPECT_GE(text->letterPoints[i].y, float(box.top) - 1.0f) << i;
        EXPECT_LT(text->letterPoints[i].y, float(box.bottom)) << i;
        if (i > 0) {
            EXPECT_GT(text->letterPoints[i].x, text->letterPoints[i - 1].x);
        }
    }
    // The emitters are the static's: stepped by it, not by the file's list.
    const ref_ptr<Particles::CVulkEmitterInstance> first = text->emitters[0];
    const auto file = Objective()->GetParticleLibrary()->FindVulkFile(Engine::CString("vulk/controls-emitters.vulk"));
    ASSERT_TRUE(file);
    for (const auto& instance : file->GetInstances())
        EXPECT_NE(instance.Get(), first.Get());
    Step();
    Frame([] {});
    EXPECT_EQ(text->emitters[0].Get(), first.Get()) << "a letter lights once per showing";

    // Hidden (here by its dialog), the static lets its emitters go; shown again, it starts
    // afresh, now letter by letter: letter i is at alpha (t - i) at the effect's time t.
    Objective()->SetVisible(false);
    Step();
    EXPECT_TRUE(text->emitters.empty());
    EXPECT_TRUE(text->letterStarted.empty());
    Objective()->SetVisible(true);
    text->printing = true;
    text->printingEffect.delay = 1.0f;
    text->printingEffect.duration = 1.0f;
    const struct
    {
        double time;
        const char* expected;
    } steps[] = {{0.0, "..."}, {0.45, "..."}, {0.6, "E.."}, {1.45, "E.."}, {1.7, "EE."}, {3.0, "EEE"}};
    for (const auto& step : steps) {
        text->printingEffect.time = step.time;
        Frame([] {});
        EXPECT_EQ(lit(), step.expected) << step.time;
    }

    // An emitter the file does not have: the letters light without particles.
    text->SetVisible(false);
    Step();
    text->SetVisible(true);
    text->printing = false;
    text->emitterName = Engine::CString("no-such-emitter");
    Frame([] {});
    EXPECT_EQ(lit(), "xxx");
    // Switched off: nothing is lit.
    text->SetVisible(false);
    Step();
    text->SetVisible(true);
    text->emittersEnabled = false;
    Frame([] {});
    EXPECT_EQ(lit(), "");
    text->Destroy();
}

// The level lays the list out again whenever its goals change, also while the list fades in or
// out. The layout neither shows a closed list nor hides a shown one, even with no goal line to
// show (the layout of an empty dialog would hide it): a list hidden in the middle of its fade
// would keep its fade running for good, and neither button could open or close it again.
TEST_F(GoalsDialogs, LayoutsDuringTheFadesNeitherShowNorHideTheList)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EnableDashboardAndInput();
    RunFor(0.5);
    for (const bool withGoals : {false, true}) {
        SCOPED_TRACE(withGoals ? "five goals" : "no goals");
        Menu()->FillGoalsDialog(withGoals ? FiveGoals() : std::vector<SHotelGoalLine>(20));
        // Closed: laid out, it stays closed.
        Menu()->RefreshGoalsDialog();
        EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));
        // Opening (the goals button): laid out in the middle of the fade, it fades in to the end.
        ClickControl(Controls(), 4003, 0.1);
        ASSERT_TRUE(Goals()->fading && Goals()->fadingIn);
        Menu()->RefreshGoalsDialog();
        EXPECT_TRUE(Goals()->HasStyle(STYLE_VISIBLE));
        RunFor(1.0);
        EXPECT_TRUE(Menu()->IsGoalsDlgShowing());
        // Closing (the corner button): laid out in the middle of the fade, it fades out and hides.
        ClickControl(Goals(), CHotelGoalsDlg::kCornerButton, 0.1);
        ASSERT_TRUE(Goals()->fading && !Goals()->fadingIn);
        Menu()->RefreshGoalsDialog();
        EXPECT_TRUE(Goals()->HasStyle(STYLE_VISIBLE));
        RunFor(1.0);
        EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));
        EXPECT_FALSE(Goals()->fading);
    }
}

// The saved game keeps the goals list open only while it is open for good: visible, not fully
// transparent and not fading out. Each case leaves the list in its state by the player's clicks
// (the dashboard's goals button, the list's corner button), saves, ends the program and
// continues the game from the main menu, in low or in normal memory mode (the start-of-play
// set-up then runs after the reopened list's fade has begun, or before). A list reopened by the
// continue finishes its fade and closes by its corner button like any other. The demo game has
// no story: the list has no goal lines, only its paper and its corner button.
TEST_F(GoalsDialogs, ContinuedGameReopensOnlyAListSavedOpen)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The dashboard's buttons and the player's input on (the tutorial would switch them on);
    // the saved game keeps both.
    EnableDashboardAndInput();
    RunFor(0.5);

    const auto openList = [&] {
        ClickControl(Controls(), 4003, 1.5);
        ASSERT_TRUE(Menu()->IsGoalsDlgShowing());
    };
    const struct
    {
        const char* state;
        std::function<void()> reach;
        bool open, closing, lowMemory;
    } cases[] = {
        {"open", openList, true, false, true},
        {"open", openList, true, false, false},
        {"fading in", [&] { ClickControl(Controls(), 4003, 0.1); }, true, false, true},
        {"closing by its corner button",
         [&] {
             openList();
             ClickControl(Goals(), CHotelGoalsDlg::kCornerButton, 0.0);
         },
         false, true, false},
        {"closing by the goals button",
         [&] {
             openList();
             ClickControl(Controls(), 4003, 0.1);
         },
         false, true, true},
        {"closed",
         [&] {
             openList();
             ClickControl(Controls(), 4003, 1.5);
         },
         false, false, false},
        {"shown but fully transparent",
         [&] {
             openList();
             Goals()->FadeOut(false);
             RunFor(1.5);
         },
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.lowMemory ? ", low memory" : ", normal memory"));
        c.reach();
        ASSERT_FALSE(HasFatalFailure());
        if (c.open) {
            EXPECT_TRUE(Goals()->HasStyle(STYLE_VISIBLE));
            EXPECT_GT(Goals()->fade, 0.0f);
        }
        if (c.closing) {
            // Still on the screen while it fades out.
            EXPECT_TRUE(Menu()->IsGoalsDialogVisible());
            EXPECT_TRUE(Goals()->fading);
            EXPECT_FALSE(Goals()->fadingIn);
            EXPECT_GT(Goals()->fade, 0.0f);
        }
        EXPECT_EQ(Menu()->IsGoalsDialogOpen(), c.open);
        // The program ends at once after the save (its exit save sees the same list).
        Game()->SaveGame(true);
        StopGame();
        PlayFromMenu(false, [&] { m_application->m_availablePhysicalMemory = c.lowMemory ? 0 : (1ull << 34); });
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(Game()->IsNewGame()) << m_work->LogText();
        ASSERT_EQ(m_application->IsLowMemory(), c.lowMemory);
        EXPECT_EQ(Level()->StageFlow().reopenGoalsDialog, c.open);
        RunFor(1.5);
        EXPECT_EQ(Goals()->HasStyle(STYLE_VISIBLE), c.open);
        EXPECT_FALSE(Goals()->fading) << "the list's fade does not end";
        EXPECT_EQ(Menu()->IsGoalsDlgShowing(), c.open);
        if (c.open) {
            // Reopened by the continue, the list closes by its corner button.
            ClickControl(Goals(), CHotelGoalsDlg::kCornerButton, 1.5);
            EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE)) << "the corner button does not close the reopened list";
            EXPECT_FALSE(Goals()->fading);
        }
    }
}

TEST_F(GoalsDialogs, MissingControlsAndLayersFailClearly)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // A goals dialog built from its layer alone has no lines: every line operation names the id.
    ref_ptr<CMenuDialog> bare = Menu()->CreateDialogFromPlace("Goals", nullptr, nullptr, true);
    auto* goals = Engine::DynamicCast<CHotelGoalsDlg>(bare.Get());
    ASSERT_TRUE(goals);
    const auto expectMissing = [](auto&& call, int32_t id) {
        try {
            call();
            ADD_FAILURE() << "no failure for " << id;
        } catch (const Engine::CException& e) {
            EXPECT_NE(std::string(e.what()).find("Can't find child by id '" + std::to_string(id) + "'"),
                      std::string::npos)
                << e.what();
        }
    };
    expectMissing([&] { goals->SetGoalLine(3, Engine::CString("x"), false, {}); }, 12014);
    expectMissing([&] { (void)goals->IsGoalItemsAnimating(); }, 12041);
    expectMissing([&] { CHotelGamePart::ActivateNextDialogLine(goals); }, 12011);
    // Reset touches only the lines there are.
    CHotelGamePart::ResetDialogLineFlags(goals);
    // The objective lines of the talk layer do not exist.
    ref_ptr<CMenuDialog> objective = Menu()->CreateDialogFromPlace("Objective", nullptr, nullptr, true);
    auto* typed = Engine::DynamicCast<CHotelObjectiveDlg>(objective.Get());
    ASSERT_TRUE(typed);
    expectMissing([&] { typed->SetObjectiveLine(20, Engine::CString("x"), false); }, 16051);
    // Without its level the dialog launches nothing.
    typed->LaunchFireworks();
    bare->Destroy();
    objective->Destroy();
    // A layer the file does not have.
    EXPECT_THROW(Menu()->CreateDialogFromPlace("NoSuchGoals", nullptr, nullptr, true), Engine::CException);
}

} // namespace
