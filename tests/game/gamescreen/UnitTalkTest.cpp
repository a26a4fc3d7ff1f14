// The talk between the two guests on the real game screen over the generated hotel, with the
// story installed: the ask dialog's "Talk" sends the selected guest to the other, who waits;
// once the walker has arrived the talk dialog shows the stage's line and reply (keys by stage
// and unit), SDL clicks go through it (a click during the fade-in does nothing, a click while
// the line prints completes it and starts the reply at once, the reply fades in while the
// first balloon rises above it, a click completes the printing reply and the next one closes
// the talk) and play goes on; the talk is drawn on screen and gone after. Also the refusals of
// the walk together, a reply key that begins with '+', and a key the locale lacks.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/io/Locale.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/LevelStageFlow.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/quests/HotelQuestManager.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitNeed.h"
#include "game/level/UnitPatternClasses.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"

namespace {

using D3D8DriverTest::Near;
using Engine::ref_ptr;
using GameScreenTest::CStoryScreenFixture;
using HotelGameScreen::kModeNotice;
using HotelLevel::kModeStageComplete;
using HotelGameScreen::kModePlay;
using HotelGameScreen::kModeTalk;
using HotelObjects::CHotelUnit;

constexpr int32_t kIconA = 7001;
constexpr int32_t kIconB = 7002;
constexpr int32_t kBalloonA = 7100;
constexpr int32_t kTextA = 7101;
constexpr int32_t kTextB = 7106;
constexpr int32_t kBalloonB = 7107;
constexpr int32_t kAskTalk = 3101;
constexpr int32_t kBannerCloseButton = 16060;

class UnitTalk : public CStoryScreenFixture
{
protected:
    CHotelGameTalkDlg* Talk() { return Game()->GetMenu()->Dialogs().GetTalkDlg(); }
    Engine::Controls::CBaseControl* Child(int32_t id) { return Talk()->GetChildByID(id); }
    CHotelBaseControl* Mixin(int32_t id) { return GetMixin(Child(id)); }
    std::string Text(int32_t id) { return Child(id)->GetText().c_str(); }
    ref_ptr<CHotelUnit> Unit(int32_t id) { return Level()->Units().FindUnit(id); }
    std::string Locale(const char* key)
    {
        return GetHotelLocale()->FindString(key).c_str();
    }
    Engine::Graphics::SprFile::CAnimSpriteInstance* Icon(const char* name)
    {
        Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> tools =
            Level()->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(HotelShell::kGameToolsSpr));
        return tools ? tools->GetAnimSpriteInstance(Engine::CString(name)) : nullptr;
    }
    // Steps until the talk has begun (the walker arrived), at most `seconds`.
    bool WaitForTalk(double seconds)
    {
        for (int i = 0; i < int(seconds * 10) && Game()->GetMode() != kModeTalk; ++i)
            Step();
        return Game()->GetMode() == kModeTalk;
    }
    // Clicks in the middle of the screen, over the world (not on a balloon).
    void ClickAnywhere() { Click(512, 200); }
    // The floor point the hurried clicks below hit.
    static constexpr int kFloorX = 300, kFloorY = 650;
    // A hurried click on the floor: press and release reach the window between two steps;
    // `after` steps follow it.
    void HurriedClick(int after)
    {
        MoveTo(kFloorX, kFloorY);
        Step();
        Button(kFloorX, kFloorY, true);
        Button(kFloorX, kFloorY, false);
        for (int i = 0; i < after; ++i)
            Step();
    }
    // The first guest, selected, is brought to the second and their talk is clicked through
    // to its end with hurried clicks a second apart.
    void TalkThroughWithHurriedClicks(CHotelUnit* first, CHotelUnit* second, int after)
    {
        Level()->Units().SelectUnitById(first->id);
        Level()->PointerInput().SetActiveObject(second);
        Level()->Talk().BringUnitsTogether();
        ASSERT_TRUE(WaitForTalk(60.0)) << m_work->LogText();
        for (int i = 0; i < 8 && !Level()->Talk().IsTalkEnded(); ++i) {
            RunFor(1.0);
            HurriedClick(after);
        }
        ASSERT_TRUE(Level()->Talk().IsTalkEnded());
    }
    int32_t Top(int32_t id) { return Child(id)->GetScreenRect().top; }
};

TEST_F(UnitTalk, TheAskDialogsTalkBringsTheGuestsTogetherAndClicksRunTheirLinesToTheClose)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(Level()->GetQuestManager()->GetCurrentStageIndex(), 1);

    // The question about the second guest, answered with "Talk" (the data set's ask dialog
    // holds a character's yes and no; the result is given to the open dialog as its button
    // would give it).
    Level()->Units().SelectUnitById(50001);
    Level()->PointerInput().SetActiveObject(second.Get());
    Game()->SetMode(kModeNotice);
    for (int i = 0; i < 10 && Game()->GetMode() != kModeNotice; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeNotice);
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMenu()->GetActiveDialog(), Game()->GetMenu()->Dialogs().GetAskDlg());
    Game()->GetMenu()->Dialogs().GetAskDlg()->result = kAskTalk;
    Step();
    // The ask dialog still fades out, so the level has not run since the answer: the request
    // stands, the walker goes to the other, who waits for it.
    ASSERT_TRUE(Level()->Talk().IsWalkTogetherRequested()) << m_work->LogText();
    EXPECT_EQ(Level()->Talk().GetWalkerId(), 50001);
    EXPECT_EQ(Level()->Talk().GetWaiterId(), 50002);
    ASSERT_TRUE(first->HasPattern());
    EXPECT_EQ(first->GetPattern()->kind, HotelPatterns::kMoveToUnitPatternKind);
    ASSERT_TRUE(second->HasPattern());
    EXPECT_EQ(second->GetPattern()->kind, HotelPatterns::kWaitForUnitPatternKind);
    ASSERT_TRUE(WaitForTalk(60.0)) << m_work->LogText();

    // Arrived: the request is taken, both stand facing each other without an order, the talk
    // dialog is the active one with the guests' icons and the first stage's line.
    EXPECT_FALSE(Level()->Talk().IsWalkTogetherRequested());
    EXPECT_FALSE(first->HasPattern());
    EXPECT_FALSE(second->HasPattern());
    EXPECT_EQ(first->state, HotelObjects::kUnitStanding);
    EXPECT_EQ(Level()->Interaction().talkUnits[0], 50001);
    EXPECT_EQ(Level()->Interaction().talkUnits[1], 50002);
    EXPECT_EQ(Game()->GetMenu()->GetActiveDialog(), Talk());
    auto* iconA = Engine::DynamicCast<CMenuStatic>(Child(kIconA));
    auto* iconB = Engine::DynamicCast<CMenuStatic>(Child(kIconB));
    ASSERT_TRUE(iconA && iconB && iconA->GetSprite() && iconB->GetSprite());
    EXPECT_EQ(iconA->GetSprite(), Icon("unit-icon-1"));
    EXPECT_EQ(iconB->GetSprite(), Icon("unit-icon-2"));
    EXPECT_EQ(Text(kTextA), Locale("0_1_2"));
    ASSERT_EQ(Level()->Talk().GetTalkEntries().size(), 1u);
    EXPECT_EQ(std::string(Level()->Talk().GetTalkEntries()[0].key.c_str()), "0_2_2a");
    EXPECT_FALSE(Child(kTextB)->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_TRUE(Level()->Talk().IsTalkLinePhase());

    // A click during the fade-in does nothing: the line stays, its text is not complete.
    ClickAnywhere();
    EXPECT_TRUE(Level()->Talk().IsTalkLinePhase());
    EXPECT_FALSE(Level()->Talk().IsTalkReplyPhase());
    // Faded in: the dialog is drawn at its own size, the line prints.
    RunFor(1.0);
    EXPECT_TRUE(Level()->Talk().IsTalkLinePhase()) << "the line still prints";
    EXPECT_FLOAT_EQ(Talk()->matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(Mixin(kBalloonA)->fade, 1.0f);
    EXPECT_TRUE(Mixin(kTextA)->printing);
    const Engine::Controls::SControlRect balloon = Child(kBalloonA)->GetScreenRect();
    const int32_t bx = (balloon.left + balloon.right) / 2, by = (balloon.top + balloon.bottom) / 2;
    uint32_t shown = 0;
    Frame([&] { shown = BackBufferPixel(bx, by); });

    // A click while the line prints completes it and starts the reply at once; the reply
    // balloon fades in a quarter second later while the first balloon rises by the reply's
    // height and the gap.
    const int32_t topBefore = Top(kBalloonA);
    MoveTo(512, 200);
    Step();
    Button(512, 200, true);
    Step();
    EXPECT_FALSE(Level()->Talk().IsTalkLinePhase());
    EXPECT_TRUE(Level()->Talk().IsTalkReplyPhase());
    EXPECT_FALSE(Mixin(kTextA)->printing) << "the whole line shows";
    EXPECT_TRUE(Child(kTextB)->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_EQ(Text(kTextB), Locale("0_2_2a"));
    Button(512, 200, false);
    Step();
    EXPECT_LT(Mixin(kBalloonB)->fade, 0.5f);
    RunFor(1.0);
    EXPECT_FALSE(Level()->Talk().IsTalkReplyPhase());
    EXPECT_FLOAT_EQ(Mixin(kBalloonB)->fade, 1.0f);
    const Engine::Controls::SControlRect reply = Child(kBalloonB)->GetWindowRect();
    const int32_t rise = reply.bottom - reply.top + Level()->Resources().GetIntSetting("TALK_BALOON_TO_BALOON_DELTA");
    EXPECT_EQ(Top(kBalloonA), topBefore - rise);
    EXPECT_LT(Top(kBalloonA), Top(kBalloonB)) << "the line stands above its reply";

    // The reply prints to its end as frames are drawn; then the prompt shows and a click closes
    // the talk.
    EXPECT_TRUE(Mixin(kTextB)->printing);
    for (int i = 0; i < 100 && !Game()->promptVisible; ++i) {
        Step();
        Frame([] {});
    }
    ASSERT_TRUE(Game()->promptVisible);
    EXPECT_FALSE(Mixin(kTextB)->printing);
    EXPECT_EQ(Game()->GetMode(), kModeTalk);
    first->Needs().needs[HotelObjects::kNeedFun].value = 0.5f;
    second->Needs().needs[HotelObjects::kNeedFun].value = 0.25f;
    ClickAnywhere();
    EXPECT_TRUE(Level()->Talk().IsTalkEnded());
    EXPECT_FALSE(Game()->promptVisible);
    // Both guests have their bit of fun; more clicks while the dialog fades out change nothing.
    // (The needs may already have fallen by a step's worth once play has come back.)
    EXPECT_NEAR(first->Needs().needs[HotelObjects::kNeedFun].value, 0.6f, 0.01f);
    EXPECT_NEAR(second->Needs().needs[HotelObjects::kNeedFun].value, 0.35f, 0.01f);
    ClickAnywhere();
    EXPECT_NEAR(first->Needs().needs[HotelObjects::kNeedFun].value, 0.6f, 0.01f);
    EXPECT_NEAR(second->Needs().needs[HotelObjects::kNeedFun].value, 0.35f, 0.01f);
    for (int i = 0; i < 30 && Game()->GetMode() != kModePlay; ++i)
        Step();
    EXPECT_EQ(Game()->GetMode(), kModePlay) << m_work->LogText();
    RunFor(1.0);
    EXPECT_FALSE(Talk()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    uint32_t after = 0;
    Frame([&] { after = BackBufferPixel(bx, by); });
    EXPECT_FALSE(Near(shown, after, 40)) << std::hex << shown << " " << after;
    EXPECT_FALSE(Logged("CheckTalkStart(...) : REFUSED")) << m_work->LogText();
}

TEST_F(UnitTalk, TheWalkTogetherNeedsTwoLiveUnitsAndTheLinesFollowStageAndUnits)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);

    // No walk: an object that is no unit, no active object, the selected unit itself.
    Level()->Units().SelectUnitById(50002);
    ref_ptr<HotelObjects::IGameObject> thing = Level()->Objects().GetObjectById(1001);
    ASSERT_TRUE(thing);
    for (HotelObjects::IGameObject* pointed : {thing.Get(), static_cast<HotelObjects::IGameObject*>(nullptr),
                                               static_cast<HotelObjects::IGameObject*>(second.Get())}) {
        Level()->PointerInput().SetActiveObject(pointed);
        Level()->Talk().BringUnitsTogether();
        EXPECT_FALSE(Level()->Talk().IsWalkTogetherRequested());
        EXPECT_TRUE(!second->HasPattern() || second->GetPattern()->kind != HotelPatterns::kMoveToUnitPatternKind);
    }

    // The second guest walks up to the first: its line, and the first's reply shown without
    // its leading '+'.
    const std::string replyKey = "0_1_2a";
    ASSERT_EQ(GetHotelLocale()->FindString(replyKey.c_str()).c_str()[0], '+');
    Level()->PointerInput().SetActiveObject(first.Get());
    Level()->Talk().BringUnitsTogether();
    EXPECT_TRUE(Level()->Talk().IsWalkTogetherRequested());
    ASSERT_TRUE(WaitForTalk(60.0)) << m_work->LogText();
    EXPECT_EQ(Text(kTextA), Locale("0_2_2"));
    RunFor(1.5);
    ClickAnywhere();
    ASSERT_TRUE(Level()->Talk().IsTalkReplyPhase() || Text(kTextB).size());
    EXPECT_EQ(Text(kTextB), Locale(replyKey.c_str()).substr(1));

    // The keys by stage and units; a key the locale lacks shows as itself.
    CLevelTalk::STalkEntry entry;
    EXPECT_TRUE(Level()->Talk().ComposeTalkLine(3, 1, 2, entry));
    EXPECT_EQ(Text(kTextA), Locale("2_1_2"));
    EXPECT_EQ(std::string(entry.key.c_str()), "2_2_2a");
    EXPECT_EQ(entry.lines, 1);
    EXPECT_TRUE(Level()->Talk().ComposeTalkLine(40, 3, 1, entry));
    EXPECT_EQ(Text(kTextA), "39_3_2");
    EXPECT_EQ(std::string(entry.key.c_str()), "39_1_2a");

    // Through to the close: the click that completes the reply, then the closing one.
    for (int i = 0; i < 6 && Game()->GetMode() == kModeTalk; ++i) {
        RunFor(1.0);
        ClickAnywhere();
    }
    for (int i = 0; i < 30 && Game()->GetMode() != kModePlay; ++i)
        Step();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
}

// A stage's banner and a talk due in the same step: the banner comes first and the talk waits
// until it has closed (seen at the story's end: the banner and a talk at once, the talk's
// first line over the banner's title, and the talk's mode request ending the banner early).
TEST_F(UnitTalk, ATalkDueWithAStagesBannerWaitsUntilTheBannerHasClosed)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);
    Level()->Units().SelectUnitById(50002);
    Level()->PointerInput().SetActiveObject(first.Get());
    Level()->Talk().BringUnitsTogether();
    ASSERT_TRUE(Level()->Talk().IsWalkTogetherRequested());
    // The walker arrives in the step the stage ends.
    first->CancelCommand(false);
    second->CancelCommand(false);
    Level()->StageFlow().stageCompletePending = true;
    CHotelObjectiveDlg* objective = Game()->GetMenu()->Dialogs().GetObjectiveDlg();
    ASSERT_TRUE(objective);
    for (int i = 0; i < 20; ++i) {
        Step();
        ASSERT_NE(Game()->GetMode(), kModeTalk) << "step " << i << "\n" << m_work->LogText();
        EXPECT_FALSE(Talk()->HasStyle(Engine::Controls::STYLE_VISIBLE)) << "step " << i;
    }
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    EXPECT_TRUE(objective->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_TRUE(Level()->Talk().IsWalkTogetherRequested()) << "the talk is still due";

    // The banner closed, the talk begins, alone.
    ClickControl(objective, kBannerCloseButton, 1.5);
    EXPECT_FALSE(objective->HasStyle(Engine::Controls::STYLE_VISIBLE));
    ASSERT_TRUE(WaitForTalk(5.0)) << m_work->LogText();
    EXPECT_FALSE(objective->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_EQ(Text(kTextA), Locale("0_2_2"));
}

// The clicks that run a talk through are the talk's: a player clicks anywhere, often on the
// floor, and none of them (the closing one included) may send the selected guest to that point
// once play comes back (seen before: the level kept the press of a click in the talk and gave
// its order when play resumed). Play is back in the step the talk closes: a click after that
// is the player's next order, as the last check shows. Hurried clicks: press and release reach
// the window between two steps.
TEST_F(UnitTalk, TheClicksThatRunATalkThroughGiveTheGuestsNoOrder)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EnableDashboardAndInput();
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);
    // Clicked through to the close.
    TalkThroughWithHurriedClicks(first.Get(), second.Get(), 1);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 30 && Game()->GetMode() != kModePlay; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModePlay) << m_work->LogText();
    RunFor(1.0);
    ASSERT_EQ(Level()->Units().GetSelectedUnit(), first);
    EXPECT_FALSE(first->HasPattern()) << "a click that ran the talk through sent the selected guest";
    EXPECT_FALSE(second->HasPattern());
    // In play the same click is an order.
    HurriedClick(1);
    for (int i = 0; i < 4 && !first->HasPattern(); ++i)
        Step();
    EXPECT_TRUE(first->HasPattern()) << "a click on the floor in play sends the selected guest";
}

// After the talk's closing click its "click anywhere" prompt fades out for a second while play
// is already back: a player who clicked the talk on quickly clicks once more, at whatever lies
// under the pointer, and that click, like a press made then and held past the fade, is the
// prompt's and gives no order. Once the prompt is gone a click is an order again. The drag input
// (a touch screen's) gives its order on the release, so the held press matters there most.
// No tutorial: its conversations show the same prompt in play, for clicks of their own.
class UnitTalkPromptFade : public UnitTalk, public ::testing::WithParamInterface<bool>
{
protected:
    LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests> m_story;
};

TEST_P(UnitTalkPromptFade, AClickWhileTheClosedTalksPromptFadesGivesNoOrder)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    m_application->touchInput = GetParam();
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);
    TalkThroughWithHurriedClicks(first.Get(), second.Get(), 2);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 10 && Game()->GetMode() != kModePlay; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModePlay) << m_work->LogText();
    ASSERT_EQ(Level()->Units().GetSelectedUnit(), first);
    ASSERT_FALSE(first->HasPattern());

    // The quick second click, while the prompt still shows.
    HurriedClick(2);
    ASSERT_GT(Game()->promptFade, 0.0f) << "the click came after the prompt had gone";
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FALSE(first->HasPattern()) << "a click while the prompt faded sent the selected guest";

    // A press made while it fades, let go after it has gone.
    MoveTo(kFloorX, kFloorY);
    Step();
    Button(kFloorX, kFloorY, true);
    Step();
    ASSERT_GT(Game()->promptFade, 0.0f);
    for (int i = 0; i < 30 && Game()->promptFade > 0.0f; ++i)
        Step();
    ASSERT_EQ(Game()->promptFade, 0.0f);
    RunFor(0.5);
    EXPECT_TRUE(Game()->IsPromptInputHeld()) << "the press is still held";
    Button(kFloorX, kFloorY, false);
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FALSE(first->HasPattern()) << "a press held over the prompt's fade sent the selected guest";
    EXPECT_FALSE(second->HasPattern());

    // Let go, the hold is over and the same click is an order.
    EXPECT_FALSE(Game()->IsPromptInputHeld());
    HurriedClick(2);
    for (int i = 0; i < 4 && !first->HasPattern(); ++i)
        Step();
    EXPECT_TRUE(first->HasPattern()) << "a click on the floor in play sends the selected guest";
}

INSTANTIATE_TEST_SUITE_P(ClickAndDragInput, UnitTalkPromptFade, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "DragInput" : "ClickInput");
                         });

// The question dialog's answers reach the guests that wait for one (a teleport's question):
// a yes lets the order go on, a no drops it; a yes nobody waits for is logged. (A quest's
// question and its answers are tested with the ask dialog.)
TEST_F(UnitTalk, TheAnswersOfTheQuestionDialogReachTheWaitingGuests)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> first = Unit(50001), second = Unit(50002);
    ASSERT_TRUE(first && second);
    const auto order = [&] {
        first->SetPattern(new HotelPatterns::CMoveToUnit(first.Get(), second.Get()));
        first->Balloon().questionWait = 1;
        first->patternRestart = 0;
        first->alpha = 0.5f;
    };
    // Yes: the order goes on and learns of the answer; the other guest is left alone.
    order();
    second->Balloon().questionWait = 0;
    HotelPatterns::CBasePattern* second_pattern = second->GetPattern();
    Level()->Interaction().AnswerQuestion(0);
    EXPECT_EQ(first->Balloon().questionWait, 0);
    ASSERT_TRUE(first->HasPattern());
    EXPECT_EQ(first->GetPattern()->answeredYes, 1);
    EXPECT_EQ(second->GetPattern(), second_pattern);
    EXPECT_FALSE(Logged("AnswerYes(...) : REFUSED"));
    // No: the order is dropped, the guest visible again and free to take up its own.
    order();
    Level()->Interaction().AnswerQuestion(1);
    EXPECT_EQ(first->Balloon().questionWait, 0);
    EXPECT_FALSE(first->HasPattern());
    EXPECT_FLOAT_EQ(first->alpha, 1.0f);
    EXPECT_EQ(first->patternRestart, 1);
    // A yes that no guest and no quest waits for is logged, and changes nothing.
    order();
    first->Balloon().questionWait = 0;
    Level()->Interaction().AnswerQuestion(0);
    EXPECT_TRUE(Logged("CHotelLevel::AnswerYes(...) : no character and no quest waits for the answer"));
    ASSERT_TRUE(first->HasPattern());
    EXPECT_EQ(first->GetPattern()->answeredYes, 0);
    EXPECT_FALSE(Logged("AnswerYes(...) : REFUSED"));
}

} // namespace
