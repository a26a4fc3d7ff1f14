// The game screen's interaction modes on the real game screen: the dashboard's and the dialogs'
// buttons clicked through the window layer switch the modes and show their dialogs; every result
// a dialog reports is carried out (a table of result, mode requested and action seen); the goals
// dialog opens only when asked and its button toggles it; the end of a talk; the combine mode's
// raising order; the statistics lines of the buttons at shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelCombineList.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/DashboardController.h"
#include "game/level/HotelUnit.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using namespace HotelGameScreen;
using Engine::ref_ptr;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;
using GameScreenTest::CGameScreenFixture;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// Two goals for the stage, without pictures; nothing else of a story.
class CModesQuests : public LevelTest::CIdleQuests
{
public:
    // The three lists are filled with two entries each, one per goal, and have to keep the same
    // length. Label 0 of the goals dialog is later expected to show the first text, and both goals
    // stay undone, so the first line is also the first open one.
    void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override
    {
        goalIds.assign(2, {});
        goalDone = {false, false};
        goalTexts = {Engine::CString("Find the brass key"), Engine::CString("Open the kitchen")};
    }
    // The same index comes back on every call, so the story does not move to another stage while a
    // test runs.
    int32_t GetCurrentStageIndex() const override { return 2; }
    // The brass key may go into the combine row; no combination is ever complete.
    bool CanJoinCombineSet(const std::vector<int32_t>& /*set*/, int32_t id) const override { return id == 18021; }
    // It returns false without writing resultId, so a caller must not read a result from it.
    bool OnItemsCombined(const std::vector<int32_t>& /*ids*/, int32_t& /*resultId*/) override { return false; }
};

using CModesStory = LevelTest::CQuestsOnlyStory<CModesQuests>;

// Fixture shared by all tests below. The helpers fetch the menu, the dialogs and the counters
// afresh from the running game on each call instead of caching them, so they work only between
// StartPlaying and the end of the game screen.
class InteractionModes : public CGameScreenFixture
{
protected:
    // The story maker is cleared before the base class takes the game down, so no later test
    // starts with this one's story. m_story itself is a member and lives on until the fixture is
    // destroyed, which gtest does after TearDown.
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CGameScreenFixture::TearDown();
    }
    // A new game with the two goals, the dashboard's buttons enabled and the player's input on
    // (the tutorial that would switch them is not part of this game).
    void StartPlaying()
    {
        // The story is passed by address. A fatal assertion inside this helper would leave only
        // the helper, not the test that called it, which is why each test checks HasFatalFailure
        // right after StartPlaying.
        StartPlayingStory(&m_story, 0.2);
    }
    // Needs a running game: once the game screen has gone, Game() is null and this must not be
    // called.
    CHotelGameMenu* Menu() { return Game()->GetMenu(); }
    CHotelGoalsDlg* Goals() { return Menu()->Dialogs().GetGoalsDlg(); }
    // The counts are read from the part manager, not from the menu, and start at zero for each
    // test's game, so tests can compare them with plain click counts.
    int32_t Counter(CHotelGameMenu::EButtonCounter counter) { return Parts().buttonCounters[counter]; }
    // Reads the flag that SetMapRaiseHovered switches. The tests set it to the opposite value
    // first wherever they want to see a mode change it.
    bool MapRaiseHovered()
    {
        return Controls()->GetChildByIDAs<CMenuDashboardController>(kMapDashboard)->raiseHovered;
    }
    // The ids of the game controls' children in drawing order.
    std::vector<int32_t> ChildOrder()
    {
        // A later entry is drawn over an earlier one, so the end of this list is what lies on top
        // of the screen.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < Controls()->GetChildCount(); ++i)
            ids.push_back(Controls()->GetChild(i)->GetID());
        return ids;
    }

    // The dialog that holds the pointer: the active one, shown.
    void ExpectActive(Engine::Controls::CBaseControl* dialog, const char* what)
    {
        // A null dialog ends this helper here, before the style is read through the pointer; the
        // calling test still goes on. In play the active dialog is the game controls themselves,
        // so Controls() is a valid argument too.
        ASSERT_TRUE(dialog) << what;
        EXPECT_EQ(static_cast<Engine::Controls::CBaseControl*>(Menu()->GetActiveDialog()), dialog) << what;
        EXPECT_TRUE(dialog->HasStyle(STYLE_VISIBLE)) << what;
    }
    // Clicks the control and waits for the fades.
    void Press(Engine::Controls::CBaseControl* dialog, int32_t id, int32_t expectedMode)
    {
        // The 1.5 s cover the closing fade of one dialog and the opening fade of the next, so the
        // mode and styles checked afterwards are settled ones. A wrong mode is reported without
        // stopping the test, and the id in the message tells which click it was.
        ClickControl(dialog, id, 1.5);
        EXPECT_EQ(Game()->GetMode(), expectedMode) << "after a click on " << id;
    }

    // The game is given the address of this object, so it has to outlive the game; as a fixture
    // member it does.
    CModesStory m_story;
};

TEST_F(InteractionModes, TheGoalsOpenOnlyWhenAskedAndTheirButtonTogglesThem)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // The start of play has filled and laid out the goal lines, and the dialog stays closed.
    ASSERT_EQ(std::string(Goals()->GetLabel(0)->GetText().c_str()), "Find the brass key");
    // The second line is visible although the dialog around it is not: laying out the lines sets
    // their own style and says nothing about the dialog's.
    EXPECT_TRUE(Goals()->GetLabel(1)->HasStyle(STYLE_VISIBLE));
    // The lines may be laid out again while play runs; a full second of steps shows that this does
    // not open the dialog.
    RunFor(1.0);
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE)) << "the goals opened without being asked";
    EXPECT_FALSE(Menu()->IsGoalsDlgShowing());

    // The goals button opens them with a fade, then closes them.
    ClickControl(Controls(), 4003, 0.1);
    // Just 0.1 s has passed since the click, so the fade is still running. The visible style is
    // set at its start, while IsGoalsDlgShowing waits for its end; code that asks whether the
    // goals are open has to choose between the two.
    EXPECT_TRUE(Goals()->HasStyle(STYLE_VISIBLE));
    EXPECT_TRUE(Goals()->fading) << "opened with a fade";
    EXPECT_FALSE(Menu()->IsGoalsDlgShowing()) << "not shown while the fade runs";
    EXPECT_FALSE(Menu()->ToggleGoalsDlg()) << "no toggle during a fade";
    RunFor(1.5);
    EXPECT_TRUE(Menu()->IsGoalsDlgShowing());
    // A refused call returns false and changes nothing. Neither this call nor the refused toggle
    // during the fade is counted, so the counter stands at 1 for the single click so far.
    EXPECT_FALSE(Menu()->ShowGoalsDlg()) << "already shown";
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 1);
    ClickControl(Controls(), 4003, 1.5);
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE)) << "hidden at the end of the fade-out";
    EXPECT_FALSE(Menu()->HideGoalsDlg()) << "nothing to hide";
    // The closing click counts as well as the opening one: 1 + 1 = 2.
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 2);

    // Its corner button closes it as well (and is no click of the goals button).
    ClickControl(Controls(), 4003, 1.5);
    ASSERT_TRUE(Menu()->IsGoalsDlgShowing());
    ClickControl(Goals(), CHotelGoalsDlg::kCornerButton, 1.5);
    // A result of -1 means that none is waiting. The menu resets it when it takes the result,
    // otherwise the same click would be carried out again in the next step.
    EXPECT_EQ(Goals()->result, -1) << "taken once";
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));
    // The third count comes from the click that reopened the goals; the corner button added none.
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 3);

    // In combine mode the button still closes open goals but cannot open them.
    ClickControl(Controls(), 4003, 1.5);
    ASSERT_TRUE(Menu()->IsGoalsDlgShowing());
    // Both items are null, so the combine mode starts without an item handed over. The call only
    // requests the mode, and the steps that follow apply it.
    Menu()->EnterCombineMode(nullptr, nullptr);
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    ClickControl(Controls(), 4003, 1.5);
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));
    // The opening click before the combine mode made 4 and the closing one inside it makes 5. The
    // next click is refused and leaves the counter at 5, so only clicks that do something are
    // counted.
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 5);
    ClickControl(Controls(), 4003, 1.5);
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE)) << "the goals do not open in combine mode";
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 5);
}

TEST_F(InteractionModes, TheStageCompleteDialogWaitsForItsDelayAndItsButtonOpensTheGoalsAtTheNextLine)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    const float delay = Level()->Resources().GetFloatSetting(kObjectiveAppearDelay);
    // The wait further down is cut to whole tenths: a delay of 0.5 s gives int(3.5) = 3, that is
    // 0.3 s. A much shorter delay would leave no time in which the dialog can be seen not yet
    // appearing.
    ASSERT_GE(delay, 0.5f);
    // Clears the lines' opened flags, so that a flag found set after the button click was set by
    // that click and not by the start of play.
    Menu()->ResetGoalLineFlags();
    ASSERT_FALSE(Goals()->GetLabel(0)->opened);

    // SetMode only records the request; the mode is applied by the step after it, and GetMode
    // returns the old one until then.
    Game()->SetMode(kModeStageComplete);
    Step();
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    CHotelObjectiveDlg* objective = Menu()->Dialogs().GetObjectiveDlg();
    EXPECT_EQ(Menu()->GetActiveDialog(), objective);
    // The visible style is already set during the delay. What the delay holds back is the fade,
    // which stays at 0.
    EXPECT_TRUE(objective->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(Level()->PointerInput().GetCursorKind(), 1) << "the normal arrow over a dialog";
    // Whole steps of 0.1 s that stay inside the delay: the dialog has not begun to appear.
    RunFor(double(int((delay - 0.15f) * 10.0f)) / 10.0);
    EXPECT_EQ(objective->fade, 0.0f);
    // At most about a quarter of a second of the delay is left here, so the 2 s also cover the
    // whole fade-in.
    RunFor(2.0);
    EXPECT_FALSE(objective->fading);
    EXPECT_EQ(objective->fade, 1.0f);
    // The presentation lays the goals out every step; they stay closed.
    EXPECT_FALSE(Goals()->HasStyle(STYLE_VISIBLE));

    ClickControl(objective, 16060, 1.5);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(objective->HasStyle(STYLE_VISIBLE));
    EXPECT_TRUE(Menu()->IsGoalsDlgShowing()) << "the goals open with the next objectives";
    EXPECT_TRUE(Goals()->GetLabel(0)->opened) << "the first open line became the current one";
    EXPECT_FALSE(Goals()->GetLabel(1)->opened);
    // The goals were opened by the menu itself here, so the counter stays at 0.
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterGoals), 0) << "only the goals button counts";
}

TEST_F(InteractionModes, EndingATalkGivesItsUnitsFunFadesTheTalkOutAndReturnsToPlay)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Level()->Units().FindUnit(50001);
    ref_ptr<CHotelUnit> second = Level()->Units().FindUnit(50002);
    ASSERT_TRUE(first && second);
    // The fun need is switched on for both units, and they start from different values, so a gain
    // given to the wrong unit or a fixed value written to both would show.
    first->Needs().needEnabled[HotelObjects::kNeedFun] = 1;
    second->Needs().needEnabled[HotelObjects::kNeedFun] = 1;
    first->Needs().SetNeed(HotelObjects::kNeedFun, 0.5f);
    second->Needs().SetNeed(HotelObjects::kNeedFun, 0.25f);

    // The talk mode shows the talk dialog with a fade.
    Level()->Interaction().talkUnits[0] = 50001;
    Level()->Interaction().talkUnits[1] = 50002;
    // Any count other than zero will do; it lets the check after EndTalk see that the count was
    // cleared.
    Level()->Interaction().talkCount = 3;
    Game()->SetMode(kModeTalk);
    Step();
    ASSERT_EQ(Game()->GetMode(), kModeTalk);
    CHotelGameTalkDlg* talk = Menu()->Dialogs().GetTalkDlg();
    EXPECT_EQ(Menu()->GetActiveDialog(), talk);
    EXPECT_TRUE(talk->HasStyle(STYLE_VISIBLE));
    EXPECT_TRUE(talk->fading && talk->fadingIn);
    RunFor(1.0);
    EXPECT_FALSE(talk->fading);

    // (The needs run down in play: the gain is measured from just before the end.)
    const float firstFun = first->Needs().GetNeed(HotelObjects::kNeedFun);
    const float secondFun = second->Needs().GetNeed(HotelObjects::kNeedFun);
    // EndTalk works at once: the needs, the start of the fade-out, the request for play and the
    // cleared count are all checked without a step between. A fun need of 0.48 becomes 0.58, for
    // example. The mode itself changes in the steps that follow.
    Menu()->EndTalk();
    EXPECT_NEAR(first->Needs().GetNeed(HotelObjects::kNeedFun), firstFun + 0.1f, 1e-6f);
    EXPECT_NEAR(second->Needs().GetNeed(HotelObjects::kNeedFun), secondFun + 0.1f, 1e-6f);
    EXPECT_TRUE(talk->fading && !talk->fadingIn) << "the talk fades out";
    EXPECT_EQ(Game()->GetRequestedMode(), kModePlay);
    EXPECT_TRUE(Game()->IsModeChanged());
    EXPECT_EQ(Level()->Interaction().talkCount, 0);
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_FALSE(talk->HasStyle(STYLE_VISIBLE));

    // With play already requested only the count goes; a unit missing gives nobody fun.
    Level()->Interaction().talkCount = 2;
    // With -1 as the second unit there is no pair to reward, and the first unit gets nothing
    // either.
    Level()->Interaction().talkUnits[1] = -1;
    const float before = first->Needs().GetNeed(HotelObjects::kNeedFun);
    Menu()->EndTalk();
    EXPECT_EQ(Level()->Interaction().talkCount, 0);
    EXPECT_FALSE(Game()->IsModeChanged());
    // An exact comparison is right here, because no step has run since the value was read and so
    // the need cannot have run down.
    EXPECT_EQ(first->Needs().GetNeed(HotelObjects::kNeedFun), before);

    // Ending a talk while combining ends the combine mode too: its row is emptied.
    Menu()->EnterCombineMode(nullptr, nullptr);
    RunFor(0.5);
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    // The combine list takes place objects while the level hands out general game objects, hence
    // the cast. The row needs an item, or its being empty after EndTalk would prove nothing.
    Level()->Combine().GetCombineList()->AddItemOnce(
        ref_ptr<HotelObjects::CGamePlaceObject>(Engine::DynamicCast<HotelObjects::CGamePlaceObject>(
            Level()->Objects().GetObjectById(18021).Get())));
    ASSERT_FALSE(Level()->Combine().GetCombineList()->IsEmpty());
    Menu()->EndTalk();
    // The row is emptied inside EndTalk, before the change of mode is applied.
    EXPECT_TRUE(Level()->Combine().GetCombineList()->IsEmpty());
    EXPECT_EQ(Game()->GetRequestedMode(), kModePlay);
}

TEST_F(InteractionModes, AClickDuringTheIntrosWaitingLineMovesTheIntroOn)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // The intro is only marked as running and the talk state is set by hand, so the click handling
    // is tested without playing the scene. Stage 2 is the waiting line, stage 1 the line still
    // coming up.
    Level()->Intro().SetRunning(true);
    Level()->Interaction().talkStage = 2;
    Level()->Interaction().talkAdvance = false;
    Click(300, 300);
    // The click only sets this flag. It is cleared again before the second case, so a value left
    // over from the first cannot be mistaken for a new one.
    EXPECT_TRUE(Level()->Interaction().talkAdvance);
    // Not while the talk line is still coming up.
    Level()->Interaction().talkAdvance = false;
    Level()->Interaction().talkStage = 1;
    Click(300, 300);
    EXPECT_FALSE(Level()->Interaction().talkAdvance);
    // The hand-set intro is switched off again before the fixture takes the game down.
    Level()->Intro().SetRunning(false);
}

TEST_F(InteractionModes, CombineModeRaisesTheInventoryAndTheHelpAboveTheDimmingLayerInItsOrder)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<IGameObject> key = Level()->Objects().GetObjectById(18021);
    ASSERT_TRUE(key);
    // The flag is raised first so that its fall is seen to come from EnterCombineMode. It falls in
    // the call itself, while the mode is still play.
    Menu()->SetMapRaiseHovered(true);
    Menu()->EnterCombineMode(key, nullptr);
    EXPECT_EQ(Game()->GetRequestedMode(), kModeCombine);
    EXPECT_TRUE(Game()->IsModeChanged());
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "applied at the end of the update";
    EXPECT_FALSE(MapRaiseHovered());
    EXPECT_EQ(Menu()->GetCombineItem(0).Get(), key.Get());
    // The second item was passed as null and stays empty; the two places are filled in the order
    // of the arguments.
    EXPECT_FALSE(Menu()->GetCombineItem(1));

    // The end of the child list, in drawing order: the dimming layer, then what stays usable.
    std::vector<int32_t> expected = {10000, 6002, 6001, 6000, 6003, 6110};
    // The ids 6111 to 6139 are 29 controls. With the six before them and the two after, the
    // expected tail has 6 + 29 + 2 = 37 entries.
    for (int32_t id = 6111; id <= 6139; ++id)
        expected.push_back(id);
    expected.push_back(5042);
    expected.push_back(5041);
    // Every control has to be present before the order is compared. A missing one is then reported
    // by its id and not as a long list that differs somewhere.
    for (int32_t id : expected)
        ASSERT_TRUE(Controls()->FindChildByID(id)) << id;
    const std::vector<int32_t> order = ChildOrder();
    // Without this check the start of the tail, counted back from the end, could lie before the
    // beginning of the vector. Only the tail is compared, so the order of the controls below it is
    // left open.
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(order.end() - std::ptrdiff_t(expected.size()), order.end()), expected);
    // Once the mode applies, the combine dialog comes up above the dimming layer, the tips,
    // the inventory and the help above it, the inventory's buttons on top; the key handed over
    // is in the combine row.
    Step();
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    EXPECT_EQ(Menu()->GetActiveDialog(), Menu()->Dialogs().GetCombineDlg());
    std::vector<int32_t> above = {5041, 6110, 5042, 6001, 6003, 6004, 6000};
    // Applying the mode raises the controls anew in another order: 6004 joins, while 6002 and the
    // dimming layer 10000 fall below the combine dialog. The tail now has 7 + 29 = 36 entries.
    for (int32_t id = 6111; id <= 6139; ++id)
        above.push_back(id);
    const std::vector<int32_t> after = ChildOrder();
    // One more child than the tail is required, because the combine dialog is looked up at size -
    // 36 - 1 and that unsigned index would wrap around if it had no place.
    ASSERT_GE(after.size(), above.size() + 1);
    EXPECT_EQ(std::vector<int32_t>(after.end() - std::ptrdiff_t(above.size()), after.end()), above);
    EXPECT_EQ(Controls()->GetChild(after.size() - above.size() - 1).Get(),
              static_cast<Engine::Controls::CBaseControl*>(Menu()->Dialogs().GetCombineDlg()))
        << "the combine dialog right below them";
    // The key given to EnterCombineMode reaches the row when the mode is applied, and it is there
    // once.
    ASSERT_EQ(Level()->Combine().GetCombineList()->GetCount(), 1u);
    EXPECT_EQ(Level()->Combine().GetCombineList()->GetItemIds(), std::vector<int32_t>{18021});
}

TEST_F(InteractionModes, TheButtonsStatisticsAreWrittenAtShutdown)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Controls(), 4000, 0.5);
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterCombine), 1);
    ClickControl(Controls(), 4000, 0.5);
    // The second click reaches the same button but is ignored in combine mode, so it must not
    // raise the count that is written below.
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterCombine), 1) << "the combine button does nothing in combine mode";
    // The lines are written while the game shuts down, so it has to be stopped before the log is
    // searched. The menu and the controls must not be used after this.
    StopGame();
    for (const char* line : {"SURVEY: GAME_BUTTON_SELECT = 0", "SURVEY: GAME_BUTTON_TALK = 0",
                             "SURVEY: GAME_BUTTON_CANCEL = 0", "SURVEY: GAME_BUTTON_COMBINE = 1",
                             "SURVEY: GAME_BUTTON_RELATIONS = 0", "SURVEY: GAME_BUTTON_EVIDENCE = 0"})
        EXPECT_TRUE(Logged(line)) << line;
    // The goals button has a counter of its own, but no line is written for it. Buttons that were
    // never clicked do get their line, with 0.
    EXPECT_FALSE(Logged("GAME_BUTTON_GOALS"));
}

TEST_F(InteractionModes, EachModeIsSwitchedByTheButtonsOfItsDialogs)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // One pointer serves the whole test, because the pause dialog is hidden and shown again rather
    // than made anew each time.
    CMenuDialog* pause = Menu()->Dialogs().GetGamePauseDlg();

    // The pause menu and the dialogs it opens.
    Press(Controls(), 50010, kModePause);
    ExpectActive(pause, "pause");
    EXPECT_EQ(pause->fade, 1.0f);
    Press(pause, 50015, kModeOptions);
    ExpectActive(Menu()->Dialogs().GetOptionsDlg(), "options");
    // Coming back to the pause menu has a mode number of its own for each way back: 276 from the
    // cancelled options, 275 from the help, 288 from the exit confirmation. All show the same
    // pause dialog, and its buttons work from each of them as they do from kModePause.
    Press(Menu()->Dialogs().GetOptionsDlg(), 1501, 276);
    EXPECT_FALSE(Menu()->Dialogs().GetOptionsDlg()->HasStyle(STYLE_VISIBLE));
    ExpectActive(pause, "pause after the options");
    Press(pause, 50016, kModeHelp);
    ExpectActive(Menu()->Dialogs().GetHelpDlg(), "help");
    Press(Menu()->Dialogs().GetHelpDlg(), 1800, 275);
    EXPECT_FALSE(Menu()->Dialogs().GetHelpDlg()->HasStyle(STYLE_VISIBLE));
    ExpectActive(pause, "pause after the help");
    Press(pause, 50013, kModeExitConfirm);
    ExpectActive(Menu()->Dialogs().GetExitConfirmDlg(), "exit confirmation");
    Press(Menu()->Dialogs().GetExitConfirmDlg(), 17002, 288);
    EXPECT_FALSE(Menu()->Dialogs().GetExitConfirmDlg()->HasStyle(STYLE_VISIBLE));
    ExpectActive(pause, "pause after the exit confirmation");
    Press(pause, 50012, kModePlay);
    ExpectActive(Controls(), "play");
    EXPECT_FALSE(pause->HasStyle(STYLE_VISIBLE));

    // The dashboard's dialogs, each closed by its own button.
    const struct
    {
        // One row holds the dashboard button, the mode it leads to, the dialog that must come up,
        // the button that closes it and the counter that must rise.
        int32_t button;
        int32_t mode;
        CMenuDialog* dialog;
        int32_t close;
        CHotelGameMenu::EButtonCounter counter;
    } dashboard[] = {
        {4001, kModeLove, Menu()->Dialogs().GetLoveDlg(), 11101, CHotelGameMenu::kCounterRelations},
        {4002, kModePapers, Menu()->Dialogs().GetPapersDlg(), 10101, CHotelGameMenu::kCounterEvidence},
        {4004, 272, Menu()->Dialogs().GetAchieveDlg(), 15001, CHotelGameMenu::kCounterAchievements},
    };
    for (const auto& row : dashboard) {
        Press(Controls(), row.button, row.mode);
        ExpectActive(row.dialog, "a dashboard dialog");
        // Each button is clicked once in this test before the check, so its count is exactly 1.
        // The click on the closing button adds nothing.
        EXPECT_EQ(Counter(row.counter), 1) << row.button;
        Press(row.dialog, row.close, kModePlay);
        // Closing the dialog switches the raising of hovered map buttons on again.
        EXPECT_TRUE(MapRaiseHovered()) << row.close;
        ExpectActive(Controls(), "play");
    }

    // The combine mode: the combine dialog over the dimmed screen; the other dialogs' buttons
    // and the pause wait until it is closed.
    Press(Controls(), 4000, kModeCombine);
    EXPECT_EQ(Menu()->GetActiveDialog(), Menu()->Dialogs().GetCombineDlg());
    EXPECT_TRUE(Menu()->Dialogs().GetCombineDlg()->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterCombine), 1);
    // Press expects the combine mode after each of these clicks, so a button that left it would be
    // reported by its id. The counters below still hold the single click each had before.
    for (int32_t button : {4000, 4001, 4002, 4004, 50010})
        Press(Controls(), button, kModeCombine);
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterCombine), 1);
    EXPECT_EQ(Counter(CHotelGameMenu::kCounterRelations), 1);
    Press(Menu()->Dialogs().GetCombineDlg(), 10001, kModePlay);
    ExpectActive(Controls(), "play after combining");
}

TEST_F(InteractionModes, TheWindowLosingTheFocusOpensThePauseMenuAtOnceOnlyInPlay)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    // Builds the window event by hand and puts it in the queue, so nothing has happened yet when
    // the lambda returns; the next steps handle it. Each loss is followed by a gain before the
    // test goes on, so the window counts as focused again.
    const auto focus = [this](bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = Window();
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        event.window.data1 = int32_t(ControlsInputTest::kTestMouse);
        Push(event);
    };
    // In the papers nothing opens.
    Press(Controls(), 4002, kModePapers);
    focus(false);
    // The second leaves ample time for a pause menu to come up, so the papers mode found
    // afterwards shows that the loss of focus was ignored and not merely late.
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePapers);
    focus(true);
    Press(Menu()->Dialogs().GetPapersDlg(), 10101, kModePlay);

    // In play the pause menu opens without a fade.
    Menu()->SetMapRaiseHovered(true);
    focus(false);
    // Two steps are enough for the event to be handled and mode 280 to be applied. No time for a
    // fade is given, so a fade value of 1 shows that the dialog came up at once.
    Step();
    Step();
    ASSERT_EQ(Game()->GetMode(), 280);
    ExpectActive(Menu()->Dialogs().GetGamePauseDlg(), "pause at once");
    EXPECT_EQ(Menu()->Dialogs().GetGamePauseDlg()->fade, 1.0f);
    EXPECT_FALSE(Menu()->Dialogs().GetGamePauseDlg()->fading);
    EXPECT_FALSE(MapRaiseHovered());
    focus(true);
    Press(Menu()->Dialogs().GetGamePauseDlg(), 50012, kModePlay);
    // A further second catches a pause request left over from the lost focus, which would bring
    // the menu up again on its own.
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay) << "back in play the pause does not open again";

    // Once more after the pause menu was left through its resume button: it stays open.
    focus(false);
    Step();
    Step();
    ASSERT_EQ(Game()->GetMode(), 280);
    // The first time the menu was left right after the checks. Here it has to stay up for 1.5 s,
    // so a fade-out or a resume left over from the earlier visit would show.
    RunFor(1.5);
    ExpectActive(Menu()->Dialogs().GetGamePauseDlg(), "pause at once, a second time");
    EXPECT_EQ(Menu()->Dialogs().GetGamePauseDlg()->fade, 1.0f);
    focus(true);
    Press(Menu()->Dialogs().GetGamePauseDlg(), 50012, kModePlay);
}

TEST_F(InteractionModes, LeavingTheGameSavesItBeforeTheMainMenuIsAsked)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    auto* profile = dynamic_cast<CHotelProfile*>(m_application->m_profiles->GetCurrentProfile());
    ASSERT_TRUE(profile);
    // The saved game must be empty at first, or a size above zero later would not prove that
    // leaving the game wrote it.
    ASSERT_EQ(profile->GetSavedGame().GetSize(), 0);
    Press(Controls(), 50010, kModePause);
    Press(Menu()->Dialogs().GetGamePauseDlg(), 50013, kModeExitConfirm);
    // No time is run after the click, so the save and the request for the main menu are both
    // checked while the game screen still exists.
    ClickControl(Menu()->Dialogs().GetExitConfirmDlg(), 17001, 0.0);
    EXPECT_GT(profile->GetSavedGame().GetSize(), 0);
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateMainMenu);
    // The change of parts needs these seconds. Afterwards the game screen is gone, and Menu() and
    // Controls() must not be used.
    RunFor(3.0);
    EXPECT_FALSE(Game()) << "the game screen has gone";
}

TEST_F(InteractionModes, EveryResultOfTheDialogsIsCarriedOut)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Level()->Units().FindUnit(50001);
    ref_ptr<CHotelUnit> second = Level()->Units().FindUnit(50002);
    ASSERT_TRUE(first && second);
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    CMenuDialog* pause = Menu()->Dialogs().GetGamePauseDlg();
    const auto counter = [this](CHotelGameMenu::EButtonCounter c) { return Counter(c); };
    // Puts the key into the combine row directly, so that a row test can see the row being
    // emptied.
    const auto keyInRow = [this] {
        Level()->Combine().GetCombineList()->AddItemOnce(ref_ptr<HotelObjects::CGamePlaceObject>(
            Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Level()->Objects().GetObjectById(18021).Get())));
    };
    const auto pauseShownAtOnce = [&](const char* what) {
        ExpectActive(pause, what);
        EXPECT_EQ(pause->fade, 1.0f) << what;
    };
    // One case: the mode to start in, the result to report, the mode expected afterwards, an
    // optional preparation and an optional check. An empty function is skipped, and such a row
    // tests the mode alone.
    struct SRow
    {
        int32_t from;
        int32_t result;
        int32_t mode;
        std::function<void()> before;
        std::function<void()> check;
    };
    // Shared by the rows: before() stores the counter here and check() compares against it. The
    // lambdas hold it by reference, and one variable is enough because a row is finished before
    // the next begins. Measuring the rise keeps a row independent of the clicks counted by earlier
    // ones.
    int32_t count = 0;
    const std::vector<SRow> rows = {
        {kModeOptions, 1500, 277, nullptr,
         [&] {
             EXPECT_FALSE(Menu()->Dialogs().GetOptionsDlg()->HasStyle(STYLE_VISIBLE));
             pauseShownAtOnce("options accepted");
         }},
        {kModeOptions, 1501, 276, nullptr,
         [&] {
             EXPECT_FALSE(Menu()->Dialogs().GetOptionsDlg()->HasStyle(STYLE_VISIBLE));
             pauseShownAtOnce("options cancelled");
         }},
        {kModeHelp, 1800, 275, nullptr,
         [&] {
             EXPECT_FALSE(Menu()->Dialogs().GetHelpDlg()->HasStyle(STYLE_VISIBLE));
             pauseShownAtOnce("back from the help");
         }},
        // The selected unit walks up to the unit asked about, who stands near: within the
        // row's time the two are talking (the talk itself has its own tests), and the talk is
        // ended here.
        {kModeNotice, 3101, kModeTalk,
         [&] {
             count = counter(CHotelGameMenu::kCounterTalk);
             // The selected unit, 50002, is the one that speaks to the unit under the pointer,
             // 50001. The talk state must therefore name 50002 first and 50001 second.
             Level()->Units().SelectUnitById(50002);
             Level()->PointerInput().SetActiveObject(first.Get());
         },
         [&] {
             EXPECT_EQ(counter(CHotelGameMenu::kCounterTalk), count + 1);
             EXPECT_FALSE(Level()->Talk().IsWalkTogetherRequested());
             EXPECT_EQ(Level()->Interaction().talkUnits[0], 50002);
             EXPECT_EQ(Level()->Interaction().talkUnits[1], 50001);
             // Ending the talk here clears its count and units' talk mode, so the next row does
             // not begin in the middle of a conversation.
             Menu()->EndTalk();
         }},
        {kModeNotice, 3102, kModePlay,
         [&] {
             count = counter(CHotelGameMenu::kCounterSelect);
             Level()->Units().SelectUnitById(50002);
             Level()->PointerInput().SetActiveObject(first.Get());
             // Set to 1 so that the 0 found afterwards shows the selection freeing the unit's
             // hands.
             first->targetInUse = 1;
         },
         [&] {
             EXPECT_EQ(Level()->Units().GetSelectedUnit().Get(), first.Get()) << "the unit asked about is selected";
             EXPECT_EQ(first->targetInUse, 0) << "its hands are free";
             EXPECT_EQ(counter(CHotelGameMenu::kCounterSelect), count + 1);
         }},
        {kModeNotice, 3103, kModePlay, [&] { count = counter(CHotelGameMenu::kCounterCancel); },
         [&] { EXPECT_EQ(counter(CHotelGameMenu::kCounterCancel), count + 1); }},
        {kModeNotice, 3201, kModePlay, [&] { count = counter(CHotelGameMenu::kCounterCancel); },
         [&] { EXPECT_EQ(counter(CHotelGameMenu::kCounterCancel), count + 1); }},
        {kModePlay, 4000, kModeCombine, [&] { count = counter(CHotelGameMenu::kCounterCombine); },
         [&] { EXPECT_EQ(counter(CHotelGameMenu::kCounterCombine), count + 1); }},
        {kModePlay, 4001, kModeLove, [&] { count = counter(CHotelGameMenu::kCounterRelations); },
         [&] {
             EXPECT_EQ(counter(CHotelGameMenu::kCounterRelations), count + 1);
             ExpectActive(Menu()->Dialogs().GetLoveDlg(), "relations");
         }},
        {kModePlay, 4002, kModePapers,
         [&] {
             count = counter(CHotelGameMenu::kCounterEvidence);
             Menu()->SetMapRaiseHovered(true);
         },
         [&] {
             EXPECT_EQ(counter(CHotelGameMenu::kCounterEvidence), count + 1);
             EXPECT_FALSE(MapRaiseHovered());
             ExpectActive(Menu()->Dialogs().GetPapersDlg(), "papers");
         }},
        {kModePlay, 4003, kModePlay, [&] { count = counter(CHotelGameMenu::kCounterGoals); },
         [&] {
             EXPECT_EQ(counter(CHotelGameMenu::kCounterGoals), count + 1);
             EXPECT_TRUE(Menu()->IsGoalsDlgShowing());
             // The goals stay open in play mode until they are closed, so they are hidden here for
             // the rows that follow.
             Menu()->HideGoalsDlg();
         }},
        {kModePlay, 4004, 272,
         [&] {
             count = counter(CHotelGameMenu::kCounterAchievements);
             Menu()->SetMapRaiseHovered(true);
         },
         [&] {
             EXPECT_EQ(counter(CHotelGameMenu::kCounterAchievements), count + 1);
             EXPECT_FALSE(MapRaiseHovered());
             ExpectActive(Menu()->Dialogs().GetAchieveDlg(), "achievements");
         }},
        {kModeMessage, 5030, kModePlay, nullptr, [&] { EXPECT_EQ(device->m_quit, 0) << "the game goes on"; }},
        {kModeMessage, 5030, kModePlay, [&] { Level()->endReached = true; },
         [&] {
             EXPECT_EQ(device->m_quit, 1) << "after the end message the application closes";
             // Both flags are taken back, or the application would go on closing while the
             // remaining rows run.
             device->m_quit = 0;
             Level()->endReached = false;
         }},
        // A yes that no guest and no quest waits for is logged (the answers themselves have
        // their own tests).
        {kModeNotice, 8001, kModePlay, nullptr,
         [&] {
             EXPECT_TRUE(Logged("CHotelLevel::AnswerYes(...) : no character and no quest waits for the answer"));
             EXPECT_FALSE(Logged("CHotelLevel::AnswerYes(...) : REFUSED"));
         }},
        {kModeNotice, 8002, kModePlay, nullptr, nullptr},
        {kModePlay, 9101, kModePlay,
         [&] {
             // This row comes before the one that really skips the intro, because that one leaves
             // IsSkipped true.
             Level()->Intro().SetRunning(false);
         },
         [&] { EXPECT_FALSE(Level()->Intro().IsSkipped()) << "no intro runs"; }},
        // During the intro (its scene loaded again, as a new game has it) the skip hands over to
        // play: the part manager enters the game state again and the main scene starts.
        {kModePlay, 9101, kModePlay,
         [&] {
             // The scene is loaded before the intro is marked as running, so the skip has a real
             // intro to leave.
             Engine::DynamicCast<HotelData::CHotelGameData>(Game()->GetResourceSet().Get())->LoadIntro();
             Level()->Intro().SetRunning(true);
         },
         [&] {
             EXPECT_TRUE(Level()->Intro().IsSkipped());
             EXPECT_FALSE(Level()->Intro().IsRunning());
             // The part manager must have finished entering the game state within the row's 1.5 s;
             // the rows that follow use the game again.
             EXPECT_FALSE(Parts().IsChangePending() || Parts().IsInTransition());
         }},
        {kModeCombine, 10001, kModePlay,
         [&] {
             keyInRow();
             // Lowered so that the raised flag found afterwards comes from leaving the mode. The
             // three rows below do the same.
             Menu()->SetMapRaiseHovered(false);
         },
         [&] {
             EXPECT_TRUE(Level()->Combine().GetCombineList()->IsEmpty()) << "the combine mode ended";
             EXPECT_TRUE(MapRaiseHovered());
         }},
        {kModePapers, 10101, kModePlay, [&] { Menu()->SetMapRaiseHovered(false); },
         [&] { EXPECT_TRUE(MapRaiseHovered()); }},
        {kModeLove, 11101, kModePlay, [&] { Menu()->SetMapRaiseHovered(false); },
         [&] { EXPECT_TRUE(MapRaiseHovered()); }},
        {272, 15001, kModePlay, [&] { Menu()->SetMapRaiseHovered(false); }, [&] { EXPECT_TRUE(MapRaiseHovered()); }},
        {kModeExitConfirm, 17002, 288, nullptr,
         [&] {
             EXPECT_FALSE(Menu()->Dialogs().GetExitConfirmDlg()->HasStyle(STYLE_VISIBLE));
             pauseShownAtOnce("back from the exit confirmation");
         }},
        {kModePlay, 50001, kModePlay,
         [&] {
             Level()->Units().SelectUnitById(50002);
             Level()->Interaction().talkUnits[0] = 50001;
             Level()->Interaction().talkUnits[1] = 50002;
             // The previously selected unit has the key as its target but is not using it.
             // Selecting another unit then makes it let go, and the pair in the talk state is
             // cleared to -1.
             second->SetTargetObject(Level()->Objects().GetObjectById(18021).Get());
             second->targetInUse = 0;
         },
         [&] {
             EXPECT_EQ(Level()->Units().GetSelectedUnit().Get(), first.Get());
             EXPECT_FALSE(second->GetTargetObject()) << "the previous unit let go of its item";
             EXPECT_EQ(Level()->Interaction().talkUnits[0], -1) << "the talk state went with the selection";
         }},
        {kModePlay, 50010, kModePause, nullptr, [&] { ExpectActive(pause, "pause"); }},
        {kModePause, 50012, kModePlay, nullptr, [&] { ExpectActive(Controls(), "resumed"); }},
        {kModePause, 50013, kModeExitConfirm, nullptr,
         [&] { ExpectActive(Menu()->Dialogs().GetExitConfirmDlg(), "exit confirmation"); }},
        {kModePause, 50015, kModeOptions, nullptr, [&] { ExpectActive(Menu()->Dialogs().GetOptionsDlg(), "options"); }},
        {kModePause, 50016, kModeHelp, nullptr, [&] { ExpectActive(Menu()->Dialogs().GetHelpDlg(), "help"); }},
        {kModePlay, 51001, 280, [&] { Menu()->SetMapRaiseHovered(true); },
         [&] {
             pauseShownAtOnce("pause at once");
             EXPECT_FALSE(MapRaiseHovered());
         }},
        // Ignored results.
        {kModePause, 50011, kModePause, nullptr, nullptr},
        {kModePlay, 50017, kModePlay, nullptr, nullptr},
        {kModePlay, 51000, kModePlay, nullptr, nullptr},
        // In combine mode the other dialogs, the pause and the unit icons wait.
        {kModeCombine, 4000, kModeCombine, [&] { count = counter(CHotelGameMenu::kCounterCombine); },
         [&] { EXPECT_EQ(counter(CHotelGameMenu::kCounterCombine), count); }},
        {kModeCombine, 4001, kModeCombine, nullptr, nullptr},
        {kModeCombine, 4002, kModeCombine, nullptr, nullptr},
        {kModeCombine, 4004, kModeCombine, nullptr, nullptr},
        {kModeCombine, 50010, kModeCombine, nullptr, nullptr},
        {kModeCombine, 51001, kModeCombine, nullptr, nullptr},
        {kModeCombine, 50001, kModeCombine, [&] { Level()->Units().SelectUnitById(50002); },
         [&] { EXPECT_EQ(Level()->Units().GetSelectedUnit().Get(), second.Get()); }},
    };
    for (const SRow& row : rows) {
        // All rows run through the same assertions, so a failure is told apart by the result and
        // the mode printed with it.
        SCOPED_TRACE("result " + std::to_string(row.result) + " in mode " + std::to_string(row.from));
        // From play into the mode whose dialog reports the result.
        Game()->SetMode(kModePlay);
        // Returning to play first closes whatever the previous row left open. The waits are needed
        // because a dialog's result is not taken before its fade-in is over.
        RunFor(1.5);
        ASSERT_EQ(Game()->GetMode(), kModePlay);
        if (row.from != kModePlay) {
            Game()->SetMode(row.from);
            RunFor(1.5);
            ASSERT_EQ(Game()->GetMode(), row.from);
        }
        if (row.before)
            row.before();
        // Fetched for each row after before() has run, since the active dialog depends on the
        // mode; in play it is the game controls. Writing its result has the effect of a click
        // without needing a button in that dialog, so ids that belong elsewhere can be tried too.
        CMenuDialog* active = Menu()->GetActiveDialog();
        ASSERT_TRUE(active);
        active->result = row.result;
        // The result is taken in one of these steps, and the rest of the time lets the new mode
        // apply and its fades end before the checks.
        RunFor(1.5);
        EXPECT_EQ(Game()->GetMode(), row.mode);
        if (row.check)
            row.check();
    }
}

TEST_F(InteractionModes, AResultWaitsUntilTheActiveDialogHasFadedIn)
{
    StartPlaying();
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* pause = Menu()->Dialogs().GetGamePauseDlg();
    Game()->SetMode(kModePause);
    Step();
    ASSERT_EQ(Game()->GetMode(), kModePause);
    // The fade must be running at this point, otherwise the result would rightly be taken at once
    // and the test would prove nothing.
    ASSERT_TRUE(pause->fading);
    pause->result = 50012;
    Step();
    EXPECT_EQ(pause->result, 50012) << "not taken during the fade";
    EXPECT_EQ(Game()->GetMode(), kModePause);
    // Every step that ends with the fade-in still running leaves the result where it is.
    for (int i = 0; i < 30 && pause->result == 50012; ++i) {
        Step();
        // A step in which the fade ends may take the result as well, so the result is checked only
        // after steps that leave the fade-in running. The loop stops once the result is taken and
        // gives up after 30 steps, which the check below then reports.
        if (pause->fading && pause->fadingIn) {
            EXPECT_EQ(pause->result, 50012) << "taken during the fade, step " << i;
        }
    }
    EXPECT_EQ(pause->result, -1) << "taken once the fade is over";
    // Taking the result only starts the change of mode; the half second lets play be applied.
    RunFor(0.5);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
}

} // namespace
