// The help corner and the hover tips of the real game screen: a new game on the demo data set,
// with a level whose tutorial is a small stand-in that answers the text key and the show flag
// the test gives it. The pointer moves as SDL events through the window layer; frames are read
// back. The help's text and toggle steps and the tip pass are driven step by step by the test
// with its own times (no frame in between), so nothing depends on the screen's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/NamedSettings.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/shell/HotelData.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/ObjectiveStatics.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/support/ManualSoundBackend.h"

namespace {

using Engine::ref_ptr;
using Engine::Controls::SControlRect;
using Engine::Controls::STYLE_VISIBLE;
using GameScreenTest::CGameScreenFixture;

// The tutorial of the test: its current text key and show flag are the test's.
class CHelpTestTutorial : public IHotelTutorial
{
public:
    void OnUnitSelected(int32_t) override {}
    void Update(double, double) override {}
    bool IsFinished() const override { return false; }
    void ClearChanged() override {}
    bool IsCurrentStepDone() const override { return false; }
    void OnUnitEvent(int32_t) override {}
    void OnLevelMoved(double) override {}
    Engine::CString GetCurrentText(bool& showText) const override
    {
        showText = show;
        return key;
    }
    Engine::CString key;
    bool show = false;
};

class CHelpTestStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel&) override { return nullptr; }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel&, Engine::Graphics::PlaceFile::CPlaceFileLayer*) override
    {
        auto tutorial = std::make_unique<CHelpTestTutorial>();
        made = tutorial.get();
        return tutorial;
    }
    CHelpTestTutorial* made = nullptr;
};

int Diff(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

class HelpAndTips : public CGameScreenFixture
{
protected:
    void SetUp() override
    {
        CGameScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        TestSupport::UseManualSoundBackend();
        InstallStoryMaker(&m_story);
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_story.made) << "the level took the test's tutorial";
    }
    void TearDown() override
    {
        CGameScreenFixture::TearDown();
        InstallStoryMaker(nullptr);
        TestSupport::RestoreSoundBackend();
    }

    CHotelGameMenu* GameMenu() { return Game()->GetMenu(); }
    CHelpTestTutorial& Tutorial() { return *m_story.made; }
    Engine::Controls::CBaseControl* Child(int32_t id) { return Controls()->GetChildByID(id); }
    bool Shown(int32_t id) { return Child(id)->HasStyle(STYLE_VISIBLE); }
    CMenuHintStatic* Tip(int32_t id) { return Controls()->GetChildByIDAs<CMenuHintStatic>(id); }
    Engine::CWideString LocaleText(const char* key)
    {
        return HotelUi::GetActiveLocaleManager()->FindStringText(key);
    }
    void SetFloat(const char* name, float value)
    {
        auto* setting = Engine::DynamicCast<Engine::CFloatSetting>(Parts().GetSettings().GetSetting(name));
        ASSERT_TRUE(setting) << name;
        setting->SetValue(value);
    }
    void SetInt(const char* name, int32_t value)
    {
        auto* setting = Engine::DynamicCast<Engine::CIntSetting>(Parts().GetSettings().GetSetting(name));
        ASSERT_TRUE(setting) << name;
        setting->SetValue(value);
    }
    // The pointer to a screen point, its position taken by the controls and the level.
    void Point(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Step();
        Step();
    }
    void PointAtControl(Engine::Controls::CBaseControl* control)
    {
        const SControlRect r = control->GetScreenRect();
        Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The pixels of the rectangle's part on the screen, in the next frame.
    std::vector<uint32_t> Grab(const SControlRect& r)
    {
        std::vector<uint32_t> pixels;
        Frame([&] {
            for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, 768); ++y)
                for (int32_t x = std::max(r.left, 0); x < std::min(r.right, 1024); ++x)
                    pixels.push_back(BackBufferPixel(x, y));
        });
        return pixels;
    }
    // The help fully in and open: the text taken, faded in, the balloon unfolded.
    void OpenHelp(const char* key)
    {
        Tutorial().key = Engine::CString(key);
        Tutorial().show = true;
        for (int i = 0; i < 20; ++i)
            GameMenu()->HelpCorner().HelpTextStep(0.1);
        GameMenu()->HelpCorner().HelpToggleStep(0.1, 50.0);
        GameMenu()->HelpCorner().HelpToggleStep(0.1, 51.0);
        ASSERT_TRUE(GameMenu()->HelpCorner().IsHelpShown());
        ASSERT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());
        ASSERT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 1.0f);
        ASSERT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 1.0f);
    }

    CHelpTestStory m_story;
};

// ---- The help corner ----

TEST_F(HelpAndTips, ANewTextFadesInTypedWithItsSoundOnceAndOpensTheFoldedBalloon)
{
    CHotelLevel& level = *Level();
    EXPECT_FALSE(Shown(6000) || Shown(6001) || Shown(6002)) << "the help group starts hidden";
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpShown());
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpMeasured());

    // Nothing to show: the balloon stays out of view and no text is taken.
    GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 0.0f);
    EXPECT_TRUE(Child(6000)->GetTextW().IsEmpty());
    EXPECT_FALSE(level.Sounds().IsFXPlaying("tutorial-appear"));

    // "TUTORIAL_DLG_FADE_TIME" 0.5: each step of 0.1 s moves a fifth of the way; the text is
    // taken in the first step that finds the text alpha at 0.
    Tutorial().key = Engine::CString("NEED_1_NAME");
    Tutorial().show = true;
    float visibility = 0.0f;
    for (int i = 0; i < 3 && Child(6000)->GetTextW().IsEmpty(); ++i) {
        const float alpha = GameMenu()->HelpCorner().GetHelpTextAlpha();
        GameMenu()->HelpCorner().HelpTextStep(0.1);
        visibility += 0.2f;
        EXPECT_FLOAT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), visibility);
        if (!Child(6000)->GetTextW().IsEmpty()) {
            EXPECT_EQ(alpha, 0.0f) << "taken only from alpha 0";
        }
    }
    EXPECT_FLOAT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 0.2f);
    EXPECT_EQ(Child(6000)->GetTextW(), LocaleText("NEED_1_NAME")) << "the balloon shows the key's locale text";
    EXPECT_TRUE(GetMixin(Child(6000))->printing);
    EXPECT_EQ(GetMixin(Child(6000))->printingEffect.time, 0.0);
    EXPECT_TRUE(level.Sounds().IsFXPlaying("tutorial-appear"));
    EXPECT_TRUE(Shown(6000) && Shown(6001) && Shown(6002));
    EXPECT_TRUE(GameMenu()->HelpCorner().IsHelpMeasured());
    // The fold button stands in the balloon's top-right corner.
    const SControlRect balloon = GameMenu()->HelpCorner().GetHelpBaseRect(6001);
    const SControlRect hide = GameMenu()->HelpCorner().GetHelpBaseRect(6003);
    EXPECT_EQ(hide.right, balloon.right);
    EXPECT_EQ(hide.top, balloon.top);
    EXPECT_GT(hide.Width(), 0);

    level.Sounds().StopSound("tutorial-appear");
    for (int i = 0; i < 4; ++i)
        GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_FLOAT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 1.0f);
    EXPECT_GE(GameMenu()->HelpCorner().GetHelpTextAlpha(), 0.8f) << "the taken text fades in";
    EXPECT_FALSE(level.Sounds().IsFXPlaying("tutorial-appear")) << "the same text is not taken again";
    // The same text again: nothing is retyped.
    GetMixin(Child(6000))->printingEffect.time = 5.0;
    GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_EQ(GetMixin(Child(6000))->printingEffect.time, 5.0);

    // The new text opened the folded balloon: a request that the toggle step turns into an
    // unfold of 0.6 s whose fold value overshoots 1 and ends at exactly 1.
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpShown());
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 10.0);
    EXPECT_TRUE(GameMenu()->HelpCorner().IsHelpShown());
    EXPECT_TRUE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    EXPECT_TRUE(Shown(6003)) << "the fold button comes with the unfold";
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpFold(), 0.0f);
    float highest = 0.0f;
    for (double t = 10.1; t < 10.65; t += 0.05) {
        GameMenu()->HelpCorner().HelpToggleStep(0.05, t);
        if (GameMenu()->HelpCorner().IsHelpToggleRunning())
            highest = std::max(highest, GameMenu()->HelpCorner().GetHelpFold());
    }
    EXPECT_GT(highest, 1.0f) << "the balloon grows a little past its size";
    GameMenu()->HelpCorner().HelpToggleStep(0.05, 10.7);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpFold(), 1.0f);
    EXPECT_FALSE(Shown(6004)) << "after an unfold the open button hides";
}

TEST_F(HelpAndTips, AChangedTextFadesTheOldOneOutBeforeTheNewIsTypedAndHelpOffFadesAll)
{
    CHotelLevel& level = *Level();
    OpenHelp("NEED_1_NAME");
    level.Sounds().StopSound("tutorial-appear");

    Tutorial().key = Engine::CString("NEED_2_NAME");
    int steps = 0;
    float before = GameMenu()->HelpCorner().GetHelpTextAlpha();
    while (Child(6000)->GetTextW() == LocaleText("NEED_1_NAME") && steps < 20) {
        before = GameMenu()->HelpCorner().GetHelpTextAlpha();
        GameMenu()->HelpCorner().HelpTextStep(0.1);
        ++steps;
        if (Child(6000)->GetTextW() == LocaleText("NEED_1_NAME")) {
            EXPECT_LT(GameMenu()->HelpCorner().GetHelpTextAlpha(), before) << "the old text fades";
            EXPECT_FALSE(level.Sounds().IsFXPlaying("tutorial-appear"));
        }
    }
    EXPECT_EQ(Child(6000)->GetTextW(), LocaleText("NEED_2_NAME"));
    EXPECT_EQ(before, 0.0f) << "the new text is taken only once the old one has faded out";
    EXPECT_GE(steps, 6);
    EXPECT_TRUE(level.Sounds().IsFXPlaying("tutorial-appear"));
    EXPECT_FLOAT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 0.2f);
    EXPECT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 1.0f) << "the balloon stays while its text changes";
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());

    // The tutorial stops showing help: both fade to 0.
    Tutorial().show = false;
    for (int i = 0; i < 6; ++i)
        GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 0.0f);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 0.0f);
    Frame([] {});
    EXPECT_FALSE(Shown(6001));
    EXPECT_FALSE(Shown(6002)) << "the drawing hides the faded group";
}

TEST_F(HelpAndTips, AFadeTimeOfZeroFadesInOneStepAndSaysSoOnce)
{
    SetFloat("TUTORIAL_DLG_FADE_TIME", 0.0f);
    Tutorial().key = Engine::CString("NEED_1_NAME");
    Tutorial().show = true;
    // The game's own steps may have shown another text already: it fades out in one step, the
    // new one is taken and faded in the next.
    GameMenu()->HelpCorner().HelpTextStep(0.1);
    GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 1.0f);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 1.0f);
    EXPECT_TRUE(std::isfinite(GameMenu()->HelpCorner().GetTutorialVisibility()));
    Tutorial().show = false;
    GameMenu()->HelpCorner().HelpTextStep(0.1);
    EXPECT_EQ(GameMenu()->HelpCorner().GetTutorialVisibility(), 0.0f);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpTextAlpha(), 0.0f);
    const std::string log = m_work->LogText();
    const std::string line = "\"TUTORIAL_DLG_FADE_TIME\" is 0, not a positive time";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "said once";
    SetFloat("TUTORIAL_DLG_FADE_TIME", 0.5f);
}

TEST_F(HelpAndTips, TheButtonsFoldAndUnfoldOnlyFromTheRightStateAndATextClickEndsTheTyping)
{
    OpenHelp("NEED_1_NAME");
    // The open button while open, the fold button while folded: nothing.
    EXPECT_TRUE(GameMenu()->HelpCorner().OnShowHelp(nullptr));
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 60.0);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    EXPECT_TRUE(GameMenu()->HelpCorner().IsHelpShown());

    // The typing completes on a click on the text while the open balloon stands still.
    GetMixin(Child(6000))->printing = true;
    EXPECT_TRUE(GameMenu()->HelpCorner().OnHelpTextClick(nullptr));
    EXPECT_FALSE(GetMixin(Child(6000))->printing);

    // Fold: the open button shows at once, the fold button hides when the 0.6 s have passed.
    EXPECT_TRUE(GameMenu()->HelpCorner().OnHideHelp(nullptr));
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 70.0);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpShown());
    EXPECT_TRUE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    EXPECT_TRUE(Shown(6004));
    EXPECT_TRUE(Shown(6003));
    GetMixin(Child(6000))->printing = true;
    EXPECT_FALSE(GameMenu()->HelpCorner().OnHelpTextClick(nullptr)) << "no effect while the balloon moves";
    EXPECT_TRUE(GetMixin(Child(6000))->printing);
    // A request during the animation waits for its end.
    EXPECT_TRUE(GameMenu()->HelpCorner().OnShowHelp(nullptr));
    GameMenu()->HelpCorner().HelpToggleStep(0.5, 70.5);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpShown());
    EXPECT_GT(GameMenu()->HelpCorner().GetHelpFold(), 0.0f);
    EXPECT_LT(GameMenu()->HelpCorner().GetHelpFold(), 1.0f);
    GameMenu()->HelpCorner().HelpToggleStep(0.2, 70.7);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpFold(), 0.0f);
    EXPECT_FALSE(Shown(6003)) << "after a fold the fold button hides";
    EXPECT_TRUE(Shown(6004));
    EXPECT_FALSE(GameMenu()->HelpCorner().OnHelpTextClick(nullptr)) << "nothing to complete in a folded balloon";
    // The folded balloon has no width.
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 0.1);
    EXPECT_EQ(Child(6001)->GetWindowRect().Width(), 0);
    EXPECT_EQ(Child(6001)->GetWindowRect().left, GameMenu()->HelpCorner().GetHelpBaseRect(6001).left);
    // The click on the fold button while folded does nothing.
    EXPECT_TRUE(GameMenu()->HelpCorner().OnHideHelp(nullptr));
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 80.0);
    EXPECT_FALSE(GameMenu()->HelpCorner().IsHelpToggleRunning());
    // The guide's picture centres the camera on the dog.
    EXPECT_TRUE(GameMenu()->HelpCorner().OnHelperPicture(nullptr));
}

TEST_F(HelpAndTips, TheGroupSlidesBesideTheOpenGoalsDialogAndBackNeverBelowZero)
{
    OpenHelp("NEED_1_NAME");
    CHotelGoalsDlg* goals = GameMenu()->Dialogs().GetGoalsDlg();
    ASSERT_TRUE(goals);
    const SControlRect picture = GameMenu()->HelpCorner().GetHelpBaseRect(6002);
    ASSERT_GT(picture.left, 0);
    // A 768-pixel screen is below the threshold 900: the group moves right beside the goals,
    // by at most their width + "HELP_BALOON_MOVE_HORZ_MARGIN_X" (12), never down.
    goals->SetVisible(true);
    goals->fade = 1.0f;
    goals->fading = false;
    const float limit = float(goals->GetWindowRect().Width() + 12);
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 0.1);
    EXPECT_NEAR(GameMenu()->HelpCorner().GetHelpOffsetX(), limit * 0.4f, 1e-3f) << "rate 4 per second";
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetY(), 0.0f);
    const int32_t shift = int32_t(GameMenu()->HelpCorner().GetHelpOffsetX());
    EXPECT_EQ(Child(6002)->GetWindowRect().left, picture.left + shift);
    EXPECT_EQ(Child(6000)->GetWindowRect().left, GameMenu()->HelpCorner().GetHelpBaseRect(6000).left + shift);
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 10.0);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetX(), limit) << "held at the limit";
    // A goals dialog fading out counts as closed: back toward 0, never past it.
    goals->fading = true;
    goals->fadingIn = false;
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 10.0);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetX(), 0.0f);
    EXPECT_EQ(Child(6002)->GetWindowRect().left, picture.left);
    goals->fading = false;

    // With the threshold below the screen height the group slides down below the goals; a
    // 768-pixel screen adds no extra shift, so closed goals give (0, 0).
    SetFloat("HELP_BALOON_MOVE_WINDOW_HEIGHT_THRESHOLD", 700.0f);
    const float down = float(GameMenu()->HelpCorner().GetHelpBaseRect(6001).Height() + goals->GetWindowRect().Height() + 10);
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 10.0);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetX(), 0.0f);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetY(), down);
    goals->SetVisible(false);
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 0.1);
    EXPECT_NEAR(GameMenu()->HelpCorner().GetHelpOffsetY(), down * 0.6f, 1e-3f);
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 10.0);
    EXPECT_EQ(GameMenu()->HelpCorner().GetHelpOffsetY(), 0.0f);
    SetFloat("HELP_BALOON_MOVE_WINDOW_HEIGHT_THRESHOLD", 900.0f);
}

TEST_F(HelpAndTips, TheOpenBalloonIsDrawnAndTheFoldedOneIsNot)
{
    OpenHelp("NEED_1_NAME");
    GameMenu()->HelpCorner().MoveHelpBalloon(false, 0.0);
    const SControlRect balloon = Child(6001)->GetScreenRect();
    const SControlRect picture = Child(6002)->GetScreenRect();
    ASSERT_GT(balloon.Width(), 10);
    // A point of the balloon outside the picture and the text.
    const SControlRect text = Child(6000)->GetScreenRect();
    const int32_t bx = std::max((balloon.left + text.left) / 2, balloon.left + 3);
    const int32_t by = (balloon.top + balloon.bottom) / 2;
    uint32_t openPixel = 0, openPicture = 0;
    Frame([&] {
        openPixel = BackBufferPixel(bx, by);
        openPicture = BackBufferPixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
    });
    EXPECT_TRUE(GameMenu()->HelpCorner().OnHideHelp(nullptr));
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 90.0);
    GameMenu()->HelpCorner().HelpToggleStep(0.1, 91.0);
    ASSERT_EQ(GameMenu()->HelpCorner().GetHelpFold(), 0.0f);
    uint32_t foldedPixel = 0, foldedPicture = 0;
    Frame([&] {
        foldedPixel = BackBufferPixel(bx, by);
        foldedPicture = BackBufferPixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2);
    });
    EXPECT_GT(Diff(openPixel, foldedPixel), 30) << std::hex << openPixel << " " << foldedPixel;
    EXPECT_LT(Diff(openPicture, foldedPicture), 8) << "the guide's picture stays";
}

// ---- Tips ----

TEST_F(HelpAndTips, ATipStandsOnOrHangsFromItsAnchorAtItsSizeWithTheAnchorsTextAndArrow)
{
    SetInt("MIN_HINT_WIDTH", 24);
    SetInt("MIN_HINT_HEIGHT", 20);
    SetInt("ADDITIONAL_HINT_WIDTH", 16);
    GameMenu()->Tips().ReadTipSizes();
    CMenuHintStatic* tip = Tip(5040);
    auto* button = Controls()->GetChildByIDAs<CMenuButton>(4000);
    const SControlRect saved = button->GetWindowRect();
    const Engine::CString savedText = button->helpText;
    button->SetRect(10, 100, 21, 120);
    button->helpText = Engine::CString(".");
    // A text narrower than the minimum: 24 + 16 = 40 wide, 20 high.
    tip->SetText(Engine::CString("."));
    const SControlSize small = tip->GetPreferredSize(false);
    ASSERT_LT(small.width, 24);
    ASSERT_LE(small.height, 20);
    auto* other = Engine::DynamicCast<CMenuButton>(Child(4003))->hintSprite;
    GameMenu()->Tips().ShowTip(button, Engine::CString("ignored"), other, tip, 0, 500, 500);
    EXPECT_TRUE(tip->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(tip->GetText(), Engine::CString(".")) << "the anchor's own text";
    EXPECT_EQ(tip->barSprite, button->hintSprite) << "the anchor's own arrow";
    // Centred, (10 + 21) / 2 - 40 / 2 = 15 - 20 = -5, would start off the screen: kept at its
    // left edge, read whole.
    EXPECT_EQ(tip->GetWindowRect(), (SControlRect{0, 80, 40, 100}));
    GameMenu()->Tips().ShowTip(button, Engine::CString(), nullptr, tip, 1, 0, 0);
    EXPECT_EQ(tip->GetWindowRect(), (SControlRect{0, 120, 40, 140}));
    // Without an anchor: the given text, arrow and point.
    GameMenu()->Tips().ShowTip(nullptr, Engine::CString("Somewhere"), other, tip, 1, 300, 200);
    EXPECT_EQ(tip->GetText(), Engine::CString("Somewhere"));
    EXPECT_EQ(tip->barSprite, other);
    const SControlSize wide = tip->GetPreferredSize(false);
    ASSERT_GT(wide.width, 24);
    EXPECT_EQ(tip->GetWindowRect().Width(), wide.width + 16) << "the extra width is added to wide texts too";
    EXPECT_EQ(tip->GetWindowRect().Height(), std::max(wide.height, 20));
    EXPECT_EQ(tip->GetWindowRect().top, 200);
    EXPECT_EQ(tip->GetWindowRect().left, 300 - (wide.width + 16) / 2);
    button->SetRect(saved.left, saved.top, saved.right, saved.bottom);
    button->helpText = savedText;
}

TEST_F(HelpAndTips, TipsAppearOverTheHoveredButtonsInventoryItemAndGoalItem)
{
    GameMenu()->Tips().ReadTipSizes();
    CMenuHintStatic* tip = Tip(5040);
    auto file = Parts().GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString("spr/controls.spr"));
    // The buttons' tip texts and arrow as the game controls give them.
    for (const auto& [id, key] : {std::pair{4000, "BUTTON_COMBINE"}, std::pair{4002, "BUTTON_FOLDER"},
                                  std::pair{4003, "BUTTON_GOALS"}, std::pair{4004, "BUTTON_ACHIEVE"}}) {
        auto* button = Controls()->GetChildByIDAs<CMenuButton>(id);
        button->helpText = HotelUi::GetActiveLocaleManager()->FindString(key);
        button->hintSprite = file->GetAnimSpriteInstance("hint-up");
    }
    // Away from everything: no tip.
    Point(512, 400);
    GameMenu()->Tips().UpdateTips();
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));
    for (int32_t id : {4000, 4002, 4003, 4004}) {
        auto* button = Controls()->GetChildByIDAs<CMenuButton>(id);
        ASSERT_FALSE(button->helpText.IsEmpty()) << id;
        const SControlRect b = button->GetWindowRect();
        PointAtControl(button);
        GameMenu()->Tips().UpdateTips();
        ASSERT_TRUE(tip->HasStyle(STYLE_VISIBLE)) << id;
        EXPECT_EQ(tip->GetText(), button->helpText) << id;
        const SControlRect r = tip->GetWindowRect();
        if (b.top > 384) {
            // Hanging below the button would take the tip off the screen (the bottom row stands
            // at its bottom edge): it stands on the button instead, its arrow turned down to it.
            EXPECT_EQ(tip->barSprite, file->GetAnimSpriteInstance("hint-down")) << id;
            EXPECT_EQ(r.bottom, b.top) << "the tip stands on button " << id;
        } else {
            // A button at the top (the goals button beside the emblem): the tip hangs below it,
            // its arrow up to it.
            EXPECT_EQ(tip->barSprite, file->GetAnimSpriteInstance("hint-up")) << id;
            EXPECT_EQ(r.top, b.bottom) << "the tip hangs from button " << id;
        }
        EXPECT_EQ(r.left, std::max(0, (b.left + b.right) / 2 - r.Width() / 2)) << "centred, kept on the screen: " << id;
        EXPECT_EQ(Controls()->GetChild(Controls()->GetChildCount() - 1).Get(), tip) << "drawn over its siblings";
        // Read back where it draws: the tip differs from the same place without it.
        const std::vector<uint32_t> with = Grab(r);
        tip->SetVisible(false);
        const std::vector<uint32_t> without = Grab(r);
        int changed = 0;
        for (size_t i = 0; i < with.size(); ++i)
            changed += Diff(with[i], without[i]) > 40 ? 1 : 0;
        EXPECT_GT(changed, int(with.size()) / 8) << id << ": " << changed << " of " << with.size();
    }
    // The relations button has no tip text: no tip.
    PointAtControl(Child(4001));
    GameMenu()->Tips().UpdateTips();
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));

    // An inventory item: the place tip stands above it with the item's text.
    Level()->GetInventory()->AddItem(Level()->Objects().GetObjectById(18021).Get());
    Level()->Panels().RefreshInventoryPanel(-1);
    RunFor(1.0);
    auto* item = Controls()->GetChildByIDAs<CMenuButton>(6111);
    ASSERT_TRUE(item->IsVisible(true));
    ASSERT_FALSE(item->helpText.IsEmpty()) << "the level gives the item's text";
    PointAtControl(item);
    GameMenu()->Tips().UpdateTips();
    CMenuHintStatic* place = Tip(5041);
    ASSERT_TRUE(place->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(place->GetText(), item->helpText);
    EXPECT_EQ(place->GetWindowRect().bottom, item->GetWindowRect().top) << "above the item";
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));

    // The goals dialog hidden: the goal pass leaves the dashboard tip as the buttons left it.
    PointAtControl(Child(4003));
    GameMenu()->Tips().UpdateTips();
    EXPECT_TRUE(tip->HasStyle(STYLE_VISIBLE));
    GameMenu()->Tips().ShowHintArrowUp(tip, true);
    EXPECT_TRUE(tip->HasStyle(STYLE_VISIBLE)) << "a hidden goals dialog changes nothing";

    // A goal line with two pictures, its row unfolded.
    CHotelGoalsDlg* goals = GameMenu()->Dialogs().GetGoalsDlg();
    std::vector<SHotelGoalLine> lines(20);
    lines[0].text = Engine::CString("Find the keys");
    lines[0].pictures = {SHotelGoalPicture{file->GetAnimSpriteInstance("goals-close"), false},
                         SHotelGoalPicture{file->GetAnimSpriteInstance("goals-close"), false}};
    GameMenu()->FillGoalsDialog(lines);
    GameMenu()->ResetGoalLineFlags();
    GameMenu()->ActivateNextGoalLine();
    GameMenu()->RefreshGoalsDialog();
    goals->SetVisible(true);
    goals->fade = 1.0f;
    RunFor(1.2);
    GameMenu()->RefreshGoalsDialog();
    CMenuObjectiveItemsStatic* row = goals->GetItems(0);
    const SControlRect rs = row->GetScreenRect();
    ASSERT_GT(rs.Height(), 10);
    // Find a point on the first picture and one in the gap after it.
    int32_t onX = -1, gapX = -1, ax = 0, ay = 0;
    const int32_t ly = rs.Height() / 2;
    for (int32_t lx = 0; lx < rs.Width(); ++lx) {
        const int32_t item = row->ItemAt(lx, ly, ax, ay);
        if (item >= 0 && onX < 0)
            onX = lx;
        if (item < 0 && onX >= 0) {
            gapX = lx;
            break;
        }
    }
    ASSERT_GE(onX, 0);
    ASSERT_GE(gapX, 0);
    const int32_t n = row->ItemAt(onX, ly, ax, ay);
    Point(rs.left + onX, rs.top + ly);
    GameMenu()->Tips().UpdateTips();
    ASSERT_TRUE(tip->HasStyle(STYLE_VISIBLE));
    const std::string key = "ITEM_" + std::to_string(n);
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    EXPECT_EQ(tip->GetText(), locale->HasString(key.c_str()) ? locale->FindString(key.c_str()) : Engine::CString(key.c_str()));
    const SControlRect tr = tip->GetWindowRect();
    EXPECT_EQ(tr.top, rs.top + ay - 4) << "hangs below the item, 4 pixels up into it";
    EXPECT_EQ(tr.left, rs.left + ax - tr.Width() / 2);
    // The gap between the two pictures: no goal tip.
    Point(512, 400);
    Point(rs.left + gapX, rs.top + ly);
    GameMenu()->Tips().UpdateTips();
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));
}

TEST_F(HelpAndTips, AnActivePlaceTipFollowsThePointerAndItsSoundPlaysOncePerVisit)
{
    CHotelLevel& level = *Level();
    GameMenu()->Tips().ReadTipSizes();
    CMenuHintStatic* tip = Tip(5041);
    level.inputEnabled = true;
    // The unselected guests and the dog on screen, pointed at where they stand.
    std::vector<ref_ptr<HotelObjects::CHotelUnit>> places;
    for (const auto& [id, unit] : level.Units().GetUnits()) {
        if (unit == level.Units().GetSelectedUnit())
            continue;
        places.push_back(unit);
    }
    ASSERT_GE(places.size(), 2u);
    auto pointAt = [&](HotelObjects::CHotelUnit& unit) {
        Engine::Geometry::CRect r;
        unit.GetRect(r, true);
        const auto p = level.Camera().WorldPointToScreen({float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f});
        Point(int32_t(p.x), int32_t(p.y));
        return level.PointerInput().GetActiveObject().Get() == &unit;
    };
    // Bring the two next to each other in view.
    level.Camera().CenterCameraOnObject(places[0].Get());
    RunFor(3.0);
    ASSERT_TRUE(pointAt(*places[0])) << "the pointer makes the guest the active object";
    GameMenu()->Tips().UpdateTips();
    ASSERT_TRUE(tip->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(tip->GetText(), places[0]->GetName());
    EXPECT_TRUE(GameMenu()->Tips().IsPlaceTipShown());
    EXPECT_TRUE(level.Sounds().IsFXPlaying("active_place"));
    Engine::CString text;
    Engine::Geometry::CPoint point;
    ASSERT_TRUE(level.Help().GetActivePlaceHint(text, point));
    EXPECT_EQ(tip->GetWindowRect().bottom, point.y) << "standing on the point";
    EXPECT_EQ(tip->GetWindowRect().left, point.x - tip->GetWindowRect().Width() / 2);
    level.Sounds().StopSound("active_place");

    // Straight onto another place: the tip follows with its text, no new sound.
    level.PointerInput().SetActiveObject(places[1].Get());
    GameMenu()->Tips().UpdateTips();
    EXPECT_EQ(tip->GetText(), places[1]->GetName());
    EXPECT_FALSE(level.Sounds().IsFXPlaying("active_place"));
    // An active place without a text counts as none: the tip hides, the flag clears.
    ref_ptr<HotelObjects::IGameObject> silent;
    for (const auto& object : level.Objects().GetObjects()) {
        Engine::CString name;
        object->GetDisplayName(name);
        if (name.IsEmpty() && !Engine::DynamicCast<HotelObjects::CHotelUnit>(object.Get())) {
            silent = object;
            break;
        }
    }
    ASSERT_TRUE(silent);
    level.PointerInput().SetActiveObject(silent.Get());
    GameMenu()->Tips().UpdateTips();
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));
    EXPECT_FALSE(GameMenu()->Tips().IsPlaceTipShown());
    // Back on a place after a step without one: the sound plays again.
    level.PointerInput().SetActiveObject(places[0].Get());
    GameMenu()->Tips().UpdateTips();
    EXPECT_TRUE(level.Sounds().IsFXPlaying("active_place"));
    // The selected guest gives no place tip.
    level.PointerInput().SetActiveObject(level.Units().GetSelectedUnit().Get());
    EXPECT_FALSE(level.Help().GetActivePlaceHint(text, point));
}

// ---- The level's requests ----

TEST_F(HelpAndTips, TheLevelsHighlightBlinksTheButtonAndPlacesTheIndicatorBesideIt)
{
    CHotelLevel& level = *Level();
    auto* button = Controls()->GetChildByIDAs<CMenuButton>(4002);
    auto* indicator = Child(4005);
    EXPECT_FALSE(indicator->HasStyle(STYLE_VISIBLE));
    button->blinkTime = 3.0f;
    button->emitterClock = 4.0f;
    level.Help().SetControlHighlight(4002, true, true, false);
    EXPECT_TRUE(button->highlighted);
    EXPECT_EQ(button->blinkTime, 0.0f);
    EXPECT_EQ(button->blinkSpeed, 2.0f) << "\"CONTROLS_HINT_BUTTON_BLINK_TIME\"";
    EXPECT_EQ(button->emitterClock, 4.0f) << "the emitter keeps its clock";
    EXPECT_TRUE(indicator->HasStyle(STYLE_VISIBLE));
    auto expectBeside = [&] {
        const SControlRect b = button->GetWindowRect();
        const auto size = CHotelMenusManager::GetControlRect(*indicator->GetPlaceObject());
        const SControlRect i = indicator->GetWindowRect();
        EXPECT_EQ(i.left, b.right);
        EXPECT_EQ(i.top, (b.top + b.bottom) / 2 - size.height / 2);
        EXPECT_EQ(i.Width(), size.width);
        EXPECT_EQ(i.Height(), size.height);
    };
    expectBeside();
    // Off, with the indicator: hidden and still moved beside the (moved) button.
    const SControlRect saved = button->GetWindowRect();
    button->SetRect(saved.left + 30, saved.top + 7, saved.right + 30, saved.bottom + 7);
    level.Help().SetControlHighlight(4002, false, true, false);
    EXPECT_FALSE(button->highlighted);
    EXPECT_FALSE(indicator->HasStyle(STYLE_VISIBLE));
    expectBeside();
    // The paper's arrival at the folder: on, no indicator, the emitter restarted.
    const SControlRect placed = indicator->GetWindowRect();
    level.Help().SetControlHighlight(4002, true, false, true);
    EXPECT_TRUE(button->highlighted);
    EXPECT_EQ(button->emitterClock, 0.0f);
    EXPECT_FALSE(indicator->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(indicator->GetWindowRect(), placed);
    button->SetRect(saved.left, saved.top, saved.right, saved.bottom);
}

} // namespace

namespace {

TEST_F(HelpAndTips, ThePapersAndLoveTipsFollowTheirRowsAndTheFirstLoveRowHides)
{
    GameMenu()->Tips().ReadTipSizes();
    CHotelPapersDlg* papers = GameMenu()->Dialogs().GetPapersDlg();
    ASSERT_TRUE(papers);
    auto file = Parts().GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString("spr/controls.spr"));
    std::vector<SHotelItemSlot> slots(2);
    for (size_t i = 0; i < 2; ++i) {
        slots[i].sprite = file->GetAnimSpriteInstance("goals-close");
        slots[i].text = Engine::CString(i == 0 ? "Old letter" : "Torn map");
        slots[i].itemId = 3000 + int32_t(i);
        slots[i].itemIndex = int32_t(i);
    }
    GameMenu()->FillPapersPanel(slots, 2);
    papers->SetVisible(true);
    papers->fade = 1.0f;
    GameMenu()->ShowPapersDialog();
    RunFor(1.0);
    auto* tip = papers->GetChildByIDAs<CMenuHintStatic>(5051);
    auto* second = papers->GetChildByIDAs<CMenuButton>(10112);
    ASSERT_TRUE(second->IsVisible(true));
    PointAtControl(second);
    GameMenu()->Tips().UpdatePapersTip();
    ASSERT_TRUE(tip->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(tip->GetText(), Engine::CString("Torn map"));
    EXPECT_EQ(tip->GetWindowRect().bottom, second->GetWindowRect().top) << "standing on the paper";
    EXPECT_EQ(papers->GetChild(papers->GetChildCount() - 1).Get(), tip) << "drawn over the papers";
    Point(100, 400);
    GameMenu()->Tips().UpdatePapersTip();
    EXPECT_FALSE(tip->HasStyle(STYLE_VISIBLE));
    papers->SetVisible(false);

    // Love: the second row's hovered icon shows the tip after the first row hid it.
    CHotelLoveDlg* love = GameMenu()->Dialogs().GetLoveDlg();
    ASSERT_TRUE(love);
    love->SetVisible(true);
    love->fade = 1.0f;
    // The rows placed as the love mode's step places them.
    for (int i = 1; i <= 10; ++i)
        love->UpdatePanels(0.1 * i, 0.1);
    Point(100, 400);
    GameMenu()->Tips().UpdateLoveTip();
    auto* loveTip = love->GetChildByIDAs<CMenuHintStatic>(5050);
    auto* icon = love->GetChildByIDAs<CMenuButton>(11122);
    icon->helpText = Engine::CString("Friends");
    // Only this icon stands where the pointer goes (the rows share one place until laid out
    // with their relations).
    for (int32_t row : {11110, 11120, 11130})
        for (int32_t k = 1; k <= 4; ++k)
            if (row + k != 11122)
                love->GetChildByID(row + k)->SetVisible(false);
    ASSERT_TRUE(icon->IsVisible(true));
    PointAtControl(icon);
    GameMenu()->Tips().UpdateLoveTip();
    ASSERT_TRUE(loveTip->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(loveTip->GetText(), Engine::CString("Friends"));
    EXPECT_EQ(loveTip->GetWindowRect().bottom, icon->GetWindowRect().top);
    // Off the icons: the first row hides the tip and the others do not show it again.
    Point(100, 400);
    GameMenu()->Tips().UpdateLoveTip();
    EXPECT_FALSE(loveTip->HasStyle(STYLE_VISIBLE));
}

TEST_F(HelpAndTips, TheDogHintButtonTakesItsValuesAndIsDisabledAtOnce)
{
    auto* button = Controls()->GetChildByIDAs<CMenuDogHintButton>(50017);
    button->shownCount = 0;
    button->shownFill = 0.0f;
    // Not immediate: only the targets move; disabled at once all the same.
    GameMenu()->SetDogHintButtonValues(2, 0.5f, false, true, false);
    EXPECT_EQ(button->targetCount, 2);
    EXPECT_EQ(button->targetFill, 0.5f);
    EXPECT_TRUE(button->setCompleted);
    EXPECT_EQ(button->shownCount, 0);
    EXPECT_EQ(button->shownFill, 0.0f);
    EXPECT_TRUE(button->HasStyle(Engine::Controls::STYLE_DISABLED));
    // Immediate: the shown values jump and no glow waits for an arrival.
    GameMenu()->SetDogHintButtonValues(3, 0.25f, true, true, true);
    EXPECT_EQ(button->shownCount, 3);
    EXPECT_EQ(button->shownFill, 0.25f);
    EXPECT_FALSE(button->setCompleted);
    EXPECT_FALSE(button->HasStyle(Engine::Controls::STYLE_DISABLED));
    GameMenu()->SetDogHintButtonState(true);
    EXPECT_TRUE(button->hold);
    GameMenu()->SetDogHintButtonState(false);
    EXPECT_FALSE(button->hold);
}

TEST_F(HelpAndTips, TheHintRemindersButtonFadesItOutAndAnObjectPointsAtItsUsePointOrMiddle)
{
    CMenuDialog* reminder = GameMenu()->Dialogs().GetHintReminderDlg();
    ASSERT_TRUE(reminder);
    reminder->SetVisible(true);
    reminder->fade = 0.4f;
    EXPECT_TRUE(GameMenu()->OnCloseHintReminder(nullptr));
    EXPECT_EQ(reminder->fade, 1.0f);
    EXPECT_TRUE(reminder->fading);
    EXPECT_FALSE(reminder->fadingIn);
    EXPECT_TRUE(reminder->hideAfterFadeOut);
    EXPECT_TRUE(reminder->HasStyle(Engine::Controls::STYLE_FADING));

    // A world object with a title: its title, pointing at its use point, else at its middle.
    CHotelLevel& level = *Level();
    ref_ptr<HotelObjects::IGameObject> titled;
    for (const auto& object : level.Objects().GetObjects()) {
        Engine::CString name;
        object->GetDisplayName(name);
        if (!name.IsEmpty()) {
            titled = object;
            break;
        }
    }
    ASSERT_TRUE(titled);
    Engine::CString title;
    titled->GetDisplayName(title);
    level.PointerInput().SetActiveObject(titled.Get());
    Engine::CString text;
    Engine::Geometry::CPoint point;
    const Engine::Geometry::CPoint use = titled->usePoint;
    titled->usePoint = {1200, 900};
    ASSERT_TRUE(level.Help().GetActivePlaceHint(text, point));
    EXPECT_EQ(text, title);
    EXPECT_EQ(point, Engine::Geometry::RoundToPoint(level.Camera().WorldPointToScreen({1200.0f, 900.0f})));
    titled->usePoint = {0, 0};
    Engine::Geometry::CPoint middle;
    titled->GetCenter(middle, false, 0);
    ASSERT_TRUE(level.Help().GetActivePlaceHint(text, point));
    EXPECT_EQ(point, Engine::Geometry::RoundToPoint(level.Camera().WorldPointToScreen({float(middle.x), float(middle.y)})));
    titled->usePoint = use;
    level.PointerInput().SetActiveObject(nullptr);
    EXPECT_FALSE(level.Help().GetActivePlaceHint(text, point)) << "no active object, no tip";
}

} // namespace
