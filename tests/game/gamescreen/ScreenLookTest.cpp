// What the player sees of the game screen's dialogs, on the real game screen with the demo data
// set, read back from the back buffer: the pause menu's buttons stand in one column; a dialog
// opened over another covers it as its picture says (nothing of the dialog below shows through).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/core/io/Locale.h"
#include "game/gamescreen/DashboardPanels.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/ItemObjects.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitTalkBalloon.h"
#include "game/ui/HotelLocale.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/playthrough/TextFits.h"

namespace {

using namespace HotelGameScreen;
using Engine::Controls::SControlRect;
using GameScreenTest::CGameScreenFixture;

using CNoStory = LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests>;

// Two goals, the second a few words and then one too long to share their line.
class CTwoGoals : public LevelTest::CIdleQuests
{
public:
    void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override
    {
        goalTexts = {Engine::CString("Find the brass key."),
                     Engine::CString("Go to the Kelvarinschneeballwurfmaschinenhalle.")};
        goalIds.assign(goalTexts.size(), {});
        goalDone.assign(goalTexts.size(), false);
    }
    int32_t GetCurrentStageIndex() const override { return 2; }
};

// The widest of three goals first, where the list's close button stands.
class CWideFirstGoal : public LevelTest::CIdleQuests
{
public:
    void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override
    {
        goalTexts = {Engine::CString("Blow the big gate open with the dynamite."),
                     Engine::CString("Unlock the staff door."), Engine::CString("Fit the gear into the lift.")};
        goalIds.assign(goalTexts.size(), {});
        goalDone.assign(goalTexts.size(), false);
    }
    int32_t GetCurrentStageIndex() const override { return 4; }
};

// A stage of twenty goals, worded as the story words its goals (or at nearly twice the length).
template <bool kLonger>
class CTwentyGoals : public LevelTest::CIdleQuests
{
public:
    void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds, std::vector<bool>& goalDone,
                       std::vector<Engine::CString>& goalTexts) const override
    {
        static const char* const kGoals[] = {
            "Open the guard lodge with the key from the car.", "Find the salt in the guard lodge.",
            "Thaw the snow drift at the hotel door.",          "Pick up the hotel key.",
            "Open the hotel's main door.",                    "Put both plates into the hall's panel.",
            "Crack the safe with the notebook's code.",       "Throw the switch in the transformer booth.",
            "Put the dynamite together.",                     "Fit the gear into the lift's machine.",
            "Open the director's office.",                    "Open the laundry.",
            "Open the staff lounge.",                         "Open the security room.",
            "Open the garage's lock.",                        "Open the warehouse.",
            "Break into the generator room.",                 "Fill the generator with fuel.",
            "Open the conference room's window.",             "Build a radio and call for help.",
        };
        goalTexts.clear();
        for (const char* goal : kGoals)
            goalTexts.emplace_back(kLonger ? (std::string(goal) + " Ask the other guest to help if need be.").c_str()
                                          : goal);
        goalIds.assign(goalTexts.size(), {});
        goalDone.assign(goalTexts.size(), false);
    }
    int32_t GetCurrentStageIndex() const override { return 3; }
};

// The device's video mode changed as the options change it.
struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};
void SetDeviceMode(Engine::Graphics::CGraphics& device, const Engine::Graphics::CVideoMode& mode)
{
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SModeSetter::SetCurrentMode;
    (device.*setter)(mode);
}

class ScreenLook : public CGameScreenFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CGameScreenFixture::TearDown();
    }
    CHotelGameMenu* Menu() { return Game()->GetMenu(); }
    void Press(Engine::Controls::CBaseControl* dialog, int32_t id, int32_t expectedMode)
    {
        ClickControl(dialog, id, 1.5);
        ASSERT_EQ(Game()->GetMode(), expectedMode) << "after a click on " << id << ": "
                                                    << Menu()->Dialogs().GetModalMessageBox()->GetChildByID(5031)->GetText().c_str();
    }
    // The back buffer's pixels of a screen rectangle, row by row, as 0xRRGGBB.
    std::vector<uint32_t> Pixels(const SControlRect& r)
    {
        std::vector<uint32_t> pixels;
        Platform::IDirect3DSurface8* back = nullptr;
        if (Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back))) {
            ADD_FAILURE() << "no back buffer";
            return pixels;
        }
        for (Platform::D3DCOLOR pixel : Platform::ReadD3D8Pixels(back, Platform::RECT{r.left, r.top, r.right, r.bottom}))
            pixels.push_back(pixel & 0x00FFFFFFu);
        back->Release();
        return pixels;
    }

    // Every text of what stands on the screen now fits its control (TextFits.h).
    void ExpectTextsFit(const char* where)
    {
        Step();
        EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "") << where;
    }
    // The achievements, the pause menu and the dialogs it opens, each looked at, and back to
    // play. The dialogs are opened by their buttons, or (on a screen larger than the test's
    // window, which the pointer cannot reach all of) by the modes those buttons ask for.
    void LookThroughTheDialogs(bool byClicks)
    {
        CMenuDialog* pause = Menu()->Dialogs().GetGamePauseDlg();
        auto open = [&](Engine::Controls::CBaseControl* dialog, int32_t id, int32_t mode) {
            if (byClicks) {
                Press(dialog, id, mode);
                return;
            }
            Game()->SetMode(mode);
            RunFor(1.5);
            ASSERT_EQ(Game()->GetMode(), mode);
        };
        open(Controls(), 4004, 272);
        ExpectTextsFit("the achievements");
        open(Menu()->Dialogs().GetAchieveDlg(), 15001, kModePlay);
        open(Controls(), 50010, kModePause);
        ExpectTextsFit("the pause menu");
        open(pause, 50015, kModeOptions);
        ExpectTextsFit("the options");
        open(Menu()->Dialogs().GetOptionsDlg(), 1501, 276);
        open(pause, 50016, kModeHelp);
        for (int page = 0; page < 3; ++page) {
            ExpectTextsFit("the help");
            if (byClicks)
                ClickControl(Menu()->Dialogs().GetHelpDlg(), 1802, 1.0);
        }
        open(Menu()->Dialogs().GetHelpDlg(), 1800, 275);
        open(pause, 50013, kModeExitConfirm);
        ExpectTextsFit("the question before leaving");
        open(Menu()->Dialogs().GetExitConfirmDlg(), 17002, 288);
        if (!byClicks) {
            open(pause, 50012, kModePlay);
            ExpectTextsFit("play");
            return;
        }
        // Resume; a release that reaches the hotel under the button may have sent the guest
        // somewhere closed, whose message is looked at and closed too.
        ClickControl(pause, 50012, 1.5);
        if (Game()->GetMode() == 259) {
            ExpectTextsFit("a message");
            Press(Menu()->Dialogs().GetModalMessageBox(), 5030, kModePlay);
        }
        ASSERT_EQ(Game()->GetMode(), kModePlay);
        ExpectTextsFit("play");
    }

    CNoStory m_story;
};


const char* PauseButtonName(int32_t id)
{
    switch (id) {
    case 50012: return "Resume";
    case 50016: return "Help";
    case 50015: return "Options";
    case 50014: return "Window";
    case 50013: return "Main menu";
    default: return "?";
    }
}

TEST_F(ScreenLook, ThePauseMenusButtonsStandInOneColumnAndADialogOverItCoversIt)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* pause = Menu()->Dialogs().GetGamePauseDlg();
    Press(Controls(), 50010, kModePause);
    ASSERT_FALSE(HasFatalFailure());
    const SControlRect panel = pause->GetScreenRect();
    // One column, centred in the panel.
    const int32_t buttons[] = {50012, 50016, 50015, 50014, 50013};
    const SControlRect first = pause->GetChildByID(buttons[0])->GetScreenRect();
    EXPECT_NEAR(first.left - panel.left, panel.right - first.right, 1) << "the column is centred in the panel";
    for (int32_t id : buttons) {
        const SControlRect r = pause->GetChildByID(id)->GetScreenRect();
        EXPECT_EQ(r.left, first.left) << PauseButtonName(id);
        EXPECT_EQ(r.right, first.right) << PauseButtonName(id);
    }

    // The options over the pause menu: inside its panel, where the pause menu's buttons lie
    // below and none of the options' own controls lies, every pixel is the panel's colour.
    Press(pause, 50015, kModeOptions);
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* options = Menu()->Dialogs().GetOptionsDlg();
    const SControlRect over = options->GetScreenRect();
    std::vector<SControlRect> own;
    for (size_t i = 0; i < options->GetChildCount(); ++i) {
        SControlRect r = options->GetChild(i)->GetScreenRect();
        own.push_back(SControlRect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3});
    }
    // The panel's colour: inside its frame, left of the pause menu, below the options' title.
    const int32_t probeX = over.left + 14;
    ASSERT_LT(probeX, panel.left);
    // The pointer's picture aside.
    MoveTo(4, 300);
    Step();
    uint32_t colour = 0;
    int32_t checked = 0;
    int32_t showing = 0;
    Frame([&] {
        const std::vector<uint32_t> probe = Pixels(SControlRect{probeX, over.top + 60, probeX + 1, over.top + 61});
        ASSERT_EQ(probe.size(), 1u);
        colour = probe[0];
        for (int32_t id : buttons) {
            const SControlRect b = pause->GetChildByID(id)->GetScreenRect();
            const SControlRect r{std::max(b.left, over.left + 12), std::max(b.top, over.top + 12),
                                 std::min(b.right, over.right - 12), std::min(b.bottom, over.bottom - 12)};
            if (r.left >= r.right || r.top >= r.bottom)
                continue;
            const std::vector<uint32_t> pixels = Pixels(r);
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x) {
                    const bool covered = std::any_of(own.begin(), own.end(), [&](const SControlRect& o) {
                        return x >= o.left && x < o.right && y >= o.top && y < o.bottom;
                    });
                    if (covered)
                        continue;
                    ++checked;
                    const uint32_t p = pixels[size_t(y - r.top) * size_t(r.right - r.left) + size_t(x - r.left)];
                    showing += D3D8DriverTest::Near(p, colour, 4) ? 0 : 1;
                }
        }
    });
    ASSERT_GT(checked, 500) << "the options' panel lies over the pause menu's buttons";
    EXPECT_EQ(showing, 0) << "pixels of the pause menu show through the options (of " << checked << ", panel 0x"
                          << std::hex << colour << ")";
}

// Every text of the game screen's dialogs fits its control, on the design screen and at full
// HD.
TEST_F(ScreenLook, EveryTextOfTheDialogsFitsItsControlAt1024x768AndAt1920x1080)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    LookThroughTheDialogs(true);
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    Engine::Graphics::CVideoMode wide = device->GetCurrentMode();
    wide.width = 1920;
    wide.height = 1080;
    SetDeviceMode(*device, wide);
    Menu()->LayoutScreen();
    Level()->ScreenSteps().ResetScreenLayout();
    LookThroughTheDialogs(false);
}

// A dashboard button's tip (the buttons stand at the bottom of the screen) comes up on the
// screen, and its light text reads on its bar: the letters stand out from the bar's colour.
TEST_F(ScreenLook, ADashboardButtonsTipStandsOnTheScreenAndItsTextReadsOnItsBar)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    const SControlRect button = Controls()->GetChildByID(4004)->GetScreenRect();
    MoveTo((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    RunFor(0.5);
    Engine::Controls::CBaseControl* tip = Controls()->GetChildByID(5040);
    ASSERT_TRUE(tip->IsVisible(false));
    EXPECT_STREQ(tip->GetText().c_str(), "Achievements");
    const SControlRect r = tip->GetScreenRect();
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 768) << "the tip hangs below the screen";
    EXPECT_LE(r.bottom, button.top + 2) << "the tip stands above its button";
    // The bar's colour is what most of the tip's middle band shows; the letters are what
    // differs from it. Brightness is the sum of the three channels.
    auto brightness = [](uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    int contrast = 0, letters = 0;
    Frame([&] {
        const SControlRect inner{r.left + 8, std::max(r.top, 0) + 6, r.right - 8, std::min(r.bottom, 768) - 6};
        ASSERT_LT(inner.left, inner.right);
        ASSERT_LT(inner.top, inner.bottom);
        std::vector<uint32_t> pixels = Pixels(inner);
        std::map<uint32_t, int> counts;
        for (uint32_t p : pixels)
            ++counts[p];
        uint32_t bar = 0;
        int most = 0;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                most = count;
                bar = colour;
            }
        for (uint32_t p : pixels) {
            if (D3D8DriverTest::Near(p, bar, 12))
                continue;
            ++letters;
            contrast = std::max(contrast, std::abs(brightness(p) - brightness(bar)));
        }
    });
    EXPECT_GT(letters, 20) << "the tip's letters";
    EXPECT_GT(contrast, 300) << "the letters barely differ from the bar";
}

// The banner of a completed stage with twenty objectives stays on the screen with its button,
// which says what it does; every text fits; a prompt a talk left on does not print across it.
// The goals list: a plain sheet behind its lines (no band crosses them), a goal's wrapped line
// set flush left (its few words not spread across the list's width).
TEST_F(ScreenLook, TheGoalsListIsAPlainSheetWithItsGoalsSetFlushLeft)
{
    LevelTest::CQuestsOnlyStory<CTwoGoals> story;
    StartPlayingStory(&story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Press(Controls(), 4003, kModePlay);
    ASSERT_FALSE(HasFatalFailure());
    CHotelGoalsDlg* goals = Menu()->Dialogs().GetGoalsDlg();
    ASSERT_TRUE(Menu()->IsGoalsDlgShowing());
    MoveTo(1000, 400);
    RunFor(1.0);
    Engine::Controls::CBaseControl* label = goals->GetChildByID(12012);
    ASSERT_TRUE(label->IsVisible(false));
    const SControlRect sheet = goals->GetScreenRect();
    const SControlRect line = label->GetScreenRect();
    const int32_t lineHeight = label->GetFont()->GetLineHeight();
    ASSERT_GT(line.Height(), lineHeight) << "the second goal wraps";
    Frame([&] {
        // Down the sheet inside its edge, right of every text, below the close button: the
        // paper's colour only.
        const int32_t x = sheet.right - 10;
        const std::vector<uint32_t> strip = Pixels(SControlRect{x, sheet.top + 48, x + 1, sheet.bottom - 16});
        ASSERT_FALSE(strip.empty());
        int32_t bands = 0;
        for (uint32_t p : strip)
            bands += D3D8DriverTest::Near(p, strip[0], 10) ? 0 : 1;
        EXPECT_EQ(bands, 0) << "bands of another colour cross the sheet (paper 0x" << std::hex << strip[0] << ")";
        // The first line of the wrapped goal: its letters end well short of the box's right edge.
        const int32_t textLeft = line.left + 30;
        const std::vector<uint32_t> band = Pixels(SControlRect{textLeft, line.top, line.right, line.top + lineHeight});
        const uint32_t paper = strip[0];
        int32_t rightmost = -1;
        for (size_t i = 0; i < band.size(); ++i)
            if (!D3D8DriverTest::Near(band[i], paper, 40))
                rightmost = std::max(rightmost, int32_t(i % size_t(line.right - textLeft)));
        ASSERT_GE(rightmost, 0) << "the first line's letters";
        EXPECT_LT(rightmost, (line.right - textLeft) / 2) << "the short first line is spread across the list";
    });
}

// A goal as wide as the list does not run on under the list's close button: the sheet leaves
// room for the button beside its first line (the line's end lay under the button's cross).
TEST_F(ScreenLook, TheGoalsListsFirstLineEndsShortOfItsCloseButton)
{
    LevelTest::CQuestsOnlyStory<CWideFirstGoal> story;
    StartPlayingStory(&story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Press(Controls(), 4003, kModePlay);
    ASSERT_FALSE(HasFatalFailure());
    CHotelGoalsDlg* goals = Menu()->Dialogs().GetGoalsDlg();
    ASSERT_TRUE(Menu()->IsGoalsDlgShowing());
    RunFor(1.0);
    const SControlRect sheet = goals->GetScreenRect();
    const SControlRect button = goals->GetChildByID(CHotelGoalsDlg::kCornerButton)->GetScreenRect();
    EXPECT_TRUE(button.left >= sheet.left && button.right <= sheet.right && button.top >= sheet.top &&
                button.bottom <= sheet.bottom)
        << "the close button stands on the sheet";
    int32_t shown = 0;
    for (int32_t id = 12011; id < 12011 + 3; ++id) {
        Engine::Controls::CBaseControl* label = goals->GetChildByID(id);
        ASSERT_TRUE(label->IsVisible(false)) << id;
        ++shown;
        const SControlRect line = label->GetScreenRect();
        EXPECT_EQ(line.Height(), label->GetFont()->GetLineHeight()) << "goal " << id << " keeps to one line";
        EXPECT_LE(line.right, sheet.right) << "goal " << id << " stays on the sheet";
        EXPECT_FALSE(line.left < button.right && button.left < line.right && line.top < button.bottom &&
                     button.top < line.bottom)
            << "goal " << id << " (" << line.left << ".." << line.right << ", " << line.top << ".." << line.bottom
            << ") runs under the close button (" << button.left << ".." << button.right << ", " << button.top
            << ".." << button.bottom << ")";
    }
    EXPECT_EQ(shown, 3);
}

// The map's panel the menu reports, which the guests' balloons keep clear of, is the panel drawn
// in the screen's top right, and there is none while the game controls are hidden.
TEST_F(ScreenLook, TheMenuTellsTheUnitsBalloonsWhereTheMapsPanelLies)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    // The map's panel in the screen's top right, as the balloons must keep clear of it.
    Engine::Geometry::CRect map;
    ASSERT_TRUE(Menu()->GetMapScreenRect(map));
    EXPECT_GT(map.right - map.left, 20);
    EXPECT_GT(map.bottom - map.top, 20);
    EXPECT_GE(map.left, 512) << "right half";
    EXPECT_LE(map.right, 1024);
    EXPECT_LE(map.top, 384) << "top half";
    EXPECT_GE(map.top, 0);
    // The game controls hidden: no panel to keep clear of.
    CMenuDialog* controls = Menu()->Dialogs().GetGameControlsDlg();
    controls->SetVisible(false);
    EXPECT_FALSE(Menu()->GetMapScreenRect(map));
    controls->SetVisible(true);
}

// The guests' cards the menu reports, which the guests' balloons keep below, are the cards drawn
// along the top of the screen (it reported only the cards' two-pixel anchor, so a guest's "So
// boring in here." near the top was drawn under the cards, its first words hidden).
TEST_F(ScreenLook, TheMenuTellsTheUnitsBalloonsWhereTheGuestsCardsLie)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    SControlRect cards{1024, 768, 0, 0};
    for (int32_t id : {50001, 50002}) {
        const SControlRect r = Controls()->GetChildByID(id)->GetScreenRect();
        ASSERT_GT(r.Height(), 20) << id;
        cards = SControlRect{std::min(cards.left, r.left), std::min(cards.top, r.top), std::max(cards.right, r.right),
                             std::max(cards.bottom, r.bottom)};
    }
    Engine::Geometry::CRect reported;
    ASSERT_TRUE(Menu()->GetCardsScreenRect(reported));
    EXPECT_TRUE(reported.left <= cards.left && reported.top <= cards.top && reported.right >= cards.right &&
                reported.bottom >= cards.bottom)
        << "the menu reports " << reported.left << ".." << reported.right << ", " << reported.top << ".."
        << reported.bottom << " for the cards at " << cards.left << ".." << cards.right << ", " << cards.top << ".."
        << cards.bottom;
    EXPECT_LE(reported.bottom, cards.bottom + 16) << "no more than the cards' panel";
    // The game controls hidden: no cards to keep below.
    CMenuDialog* controls = Menu()->Dialogs().GetGameControlsDlg();
    controls->SetVisible(false);
    EXPECT_FALSE(Menu()->GetCardsScreenRect(reported));
    controls->SetVisible(true);
}

// The dashboard's controls the units' balloons keep off, as the menu reports them: the dog's
// hint button, the four buttons beside it, the goals button, the pause button and the
// inventory's row each lie inside a reported rectangle; the cards and the map (their own rules)
// and nothing as large as half the screen are not among them; hidden controls, none.
TEST_F(ScreenLook, TheMenuTellsTheUnitsBalloonsWhereTheDashboardsControlsLie)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Engine::Geometry::CRect> reported;
    Menu()->GetDashboardScreenRects(reported);
    auto inside = [&](const SControlRect& r) {
        return std::any_of(reported.begin(), reported.end(), [&](const Engine::Geometry::CRect& c) {
            return c.left <= r.left && c.top <= r.top && c.right >= r.right && c.bottom >= r.bottom;
        });
    };
    for (int32_t id : {50017, 4000, 4001, 4002, 4003, 4004, 4006, 50010, 6110}) {
        const SControlRect r = Controls()->GetChildByID(id)->GetScreenRect();
        ASSERT_GT(r.Height(), 8) << id;
        EXPECT_TRUE(inside(r)) << "control " << id << " at " << r.left << ".." << r.right << ", " << r.top << ".."
                               << r.bottom << " is not reported";
    }
    for (const Engine::Geometry::CRect& c : reported) {
        EXPECT_LE(c.right - c.left, 512);
        EXPECT_LE(c.bottom - c.top, 384);
        for (int32_t id : {50001, 50002, 9001}) {
            const SControlRect r = Controls()->GetChildByID(id)->GetScreenRect();
            EXPECT_FALSE(c.left < r.right && r.left < c.right && c.top < r.bottom && r.top < c.bottom)
                << "a reported control meets " << id;
        }
    }
    CMenuDialog* controls = Menu()->Dialogs().GetGameControlsDlg();
    controls->SetVisible(false);
    Menu()->GetDashboardScreenRects(reported);
    EXPECT_TRUE(reported.empty());
    controls->SetVisible(true);
}

// The reminder to use the dog's hints stands right over the dog's button at every screen size,
// its tail pointing at that button (it stood in the view's top right corner, its tail pointing
// at the desk), not over the view's middle where the lessons point, with its button inside it;
// the button closes it.
TEST_F(ScreenLook, TheHintReminderStandsOverTheDogsButtonAndPointsAtItWithItsButtonInsideIt)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    const Engine::Graphics::CVideoMode design = device->GetCurrentMode();
    const struct
    {
        int32_t width, height;
    } sizes[] = {{1920, 1080}, {1280, 1024}, {1024, 768}};
    CMenuDialog* reminder = Menu()->Dialogs().GetHintReminderDlg();
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        Engine::Graphics::CVideoMode mode = design;
        mode.width = size.width;
        mode.height = size.height;
        SetDeviceMode(*device, mode);
        Menu()->LayoutScreen();
        Menu()->ShowTutorialBalloon("HINT_BALOON_REMIND");
        RunFor(2.0);
        ASSERT_TRUE(reminder->IsVisible(false));
        const SControlRect r = reminder->GetScreenRect();
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height) << "on the screen";
        const SControlRect middle{size.width / 3, size.height / 3, 2 * size.width / 3, 2 * size.height / 3};
        EXPECT_FALSE(r.left < middle.right && middle.left < r.right && r.top < middle.bottom && middle.top < r.bottom)
            << "the reminder covers the middle of the view: (" << r.left << ", " << r.top << ")-(" << r.right << ", "
            << r.bottom << ")";
        // It says "press the dog's button": it stands right over that button, clear of it.
        const SControlRect dog = Menu()->Dialogs().GetDogHintButton()->GetScreenRect();
        EXPECT_LE(r.bottom, dog.top) << "over the button, not on it";
        EXPECT_GE(r.bottom, dog.top - 12) << "right over the button";
        EXPECT_LT(r.left, dog.right);
        EXPECT_GT(r.right, dog.left);
        Engine::Controls::CBaseControl* button = reminder->GetChildByID(14502);
        const SControlRect b = button->GetScreenRect();
        EXPECT_TRUE(b.left >= r.left && b.top >= r.top && b.right <= r.right && b.bottom <= r.bottom)
            << "the button lies outside the reminder: (" << b.left << ", " << b.top << ")-(" << b.right << ", "
            << b.bottom << ")";
        EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "");
        if (size.width != 1024)
            continue;
        // At the design size, where the back buffer has the screen's pixels: the lowest rows the
        // reminder draws are its tail, and they lie over the dog's button.
        const SControlRect low{r.left, r.bottom - 8, r.right, r.bottom};
        std::vector<uint32_t> with, without;
        Frame([&] { with = Pixels(low); });
        reminder->SetVisible(false);
        Frame([&] { without = Pixels(low); });
        reminder->SetVisible(true);
        int32_t first = r.Width(), last = -1;
        for (size_t i = 0; i < with.size(); ++i)
            if (!D3D8DriverTest::Near(with[i], without[i], 24)) {
                first = std::min(first, int32_t(i) % r.Width());
                last = std::max(last, int32_t(i) % r.Width());
            }
        ASSERT_GE(last, first) << "the tail is drawn";
        EXPECT_GE(r.left + first, dog.left) << "the tail points left of the dog's button";
        EXPECT_LE(r.left + last, dog.right) << "the tail points right of the dog's button";
    }
    // At the design size, where the pointer reaches it: its button closes it.
    ClickControl(reminder, 14502, 1.5);
    EXPECT_FALSE(reminder->IsVisible(false)) << "its button closes it";
}

// Without bones the dog's button says why it gives no hint (a message rising over it, on the
// screen); the inventory shows no shelf while it holds nothing (alone it looked like a button).
TEST_F(ScreenLook, TheDogsButtonSaysWhyItGivesNoHintAndAnEmptyInventoryShowsNoShelf)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Level()->DogHint().bonesCollected, 0);
    ASSERT_GE(Level()->DogHint().GetBonesToActivate(), 1);
    CMenuDogHintButton* dog = Menu()->Dialogs().GetDogHintButton();
    ASSERT_TRUE(dog->messages.empty());
    ClickControl(Controls(), 50017, 0.5);
    ASSERT_EQ(dog->messages.size(), 1u) << "the press tells why nothing happens";
    const std::string said = Engine::WideToUTF8(dog->messages.front().text).c_str();
    EXPECT_NE(said.find(std::to_string(Level()->DogHint().GetBonesToActivate())), std::string::npos) << said;
    EXPECT_FALSE(Level()->DogHint().dogHintRequested);
    // The message rises above the button, clear of the bones it counts (drawn over the button's
    // middle it covered the set icons and the main bone), from its first moment to its last; and
    // its letters stay on the screen: the strip left of the screen's edge is never reached, so the
    // drawn text starts right of it.
    MoveTo(600, 300);
    std::vector<uint32_t> with, without;
    const SControlRect button = dog->GetScreenRect();
    const SControlRect around{0, button.top - 120, 400, button.bottom};
    const int32_t width = around.Width();
    int32_t changed = 0, leftmost = width, rightmost = -1;
    for (const double wait : {0.0, 1.5, 1.5}) {
        RunFor(wait);
        ASSERT_EQ(dog->messages.size(), 1u) << "the message lives four seconds";
        SCOPED_TRACE("the message's age " + std::to_string(dog->messages.front().age));
        Frame([&] { with = Pixels(around); });
        const auto kept = dog->messages;
        dog->messages.clear();
        Frame([&] { without = Pixels(around); });
        dog->messages = kept;
        int32_t overButton = 0;
        for (size_t i = 0; i < with.size(); ++i)
            if (!D3D8DriverTest::Near(with[i], without[i], 24)) {
                ++changed;
                leftmost = std::min(leftmost, int32_t(i % size_t(width)));
                rightmost = std::max(rightmost, int32_t(i % size_t(width)));
                const int32_t x = around.left + int32_t(i % size_t(width));
                const int32_t y = around.top + int32_t(i / size_t(width));
                if (x >= button.left && x < button.right && y >= button.top)
                    ++overButton;
            }
        EXPECT_EQ(overButton, 0) << "the message's letters over the button's bones";
    }
    EXPECT_GT(changed, 50) << "the message's letters";
    EXPECT_GE(leftmost, 2) << "the message is cut at the screen's left edge";
    // The message is wider than the button: it was cut at the button's right edge mid-word
    // ("Find 3 more b").
    EXPECT_GT(rightmost, button.right + 20) << "the message is cut at the button's right edge (" << button.right
                                            << ")";

    // The empty inventory: its panel draws nothing where it stands.
    auto* inventory = Controls()->GetChildByIDAs<CMenuInventoryDashboardController>(6110);
    ASSERT_TRUE(inventory->IsVisible(false));
    for (const auto& item : inventory->GetButtons())
        ASSERT_FALSE(item.IsAlive() && item->IsVisible(false)) << "the inventory is empty";
    const SControlRect shelf = inventory->GetScreenRect();
    ASSERT_GT(shelf.Width(), 0);
    ASSERT_GT(shelf.Height(), 0);
    Frame([&] { with = Pixels(shelf); });
    inventory->SetVisible(false);
    Frame([&] { without = Pixels(shelf); });
    inventory->SetVisible(true);
    changed = 0;
    for (size_t i = 0; i < with.size(); ++i)
        changed += D3D8DriverTest::Near(with[i], without[i], 8) ? 0 : 1;
    EXPECT_EQ(changed, 0) << "the empty inventory draws a shelf";
}

// While a guest or the receptionist talks, the guests' need balloons wait (over two guests
// standing together, or a guest beside the desk, they piled up on the talk); a talk balloon of a
// guest at the screen's side moves onto the screen.
TEST_F(ScreenLook, ATalkIsNotPiledOverWithNeedBalloonsAndStaysOnTheScreen)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<HotelObjects::CHotelUnit> man = Level()->Units().FindUnit(50002);
    Engine::ref_ptr<HotelObjects::CHotelUnit> woman = Level()->Units().FindUnit(50001);
    ASSERT_TRUE(man && woman);
    MoveTo(4, 300);
    // The two standing together in the view, the man's need balloon shown (its panel is the
    // warm brown one).
    man->position = woman->position + Engine::Geometry::CVector2{3.0f, 0.0f};
    Engine::Geometry::CVector2 at = Level()->Navigation().CellToWorld(woman->position.x, woman->position.y);
    const Engine::Geometry::CVector2 his = Level()->Navigation().CellToWorld(man->position.x, man->position.y);
    Level()->Camera().SetCameraPosition({(at.x + his.x) / 2.0f - 512.0f, (at.y + his.y) / 2.0f - 384.0f});
    Level()->Camera().UpdateVisibleRect();
    Step();
    for (const Engine::Geometry::CVector2& guest : {at, his}) {
        const Engine::Geometry::CVector2 p = Level()->Camera().WorldPointToScreen(guest);
        ASSERT_TRUE(p.x > 150.0f && p.x < 874.0f && p.y > 250.0f && p.y < 700.0f)
            << "a guest stands away from the middle of the view: " << p.x << ", " << p.y;
    }
    auto frame = [&] {
        std::vector<uint32_t> pixels;
        Frame([&] { pixels = Pixels(SControlRect{0, 0, 1024, 768}); });
        return pixels;
    };
    auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int32_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += D3D8DriverTest::Near(a[i], b[i], 6) ? 0 : 1;
        return n;
    };
    // The columns where two frames differ in more than a few pixels: first and one past the last.
    auto span = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int32_t first = 1024, end = 0;
        for (int32_t x = 0; x < 1024; ++x) {
            int32_t n = 0;
            for (int32_t y = 0; y < 768; ++y)
                n += D3D8DriverTest::Near(a[size_t(y * 1024 + x)], b[size_t(y * 1024 + x)], 6) ? 0 : 1;
            if (n > 3) {
                first = std::min(first, x);
                end = x + 1;
            }
        }
        return std::pair<int32_t, int32_t>{first, end};
    };
    const std::vector<uint32_t> plain = frame();
    man->Balloon().balloonText = Engine::CString("Hungry");
    man->Balloon().balloonShowsNeed = 1;
    man->Balloon().balloonSize = Engine::Geometry::CPoint{70, 20};
    man->Balloon().balloonAlpha = 1.0f;
    const std::vector<uint32_t> need = frame();
    ASSERT_GT(differing(need, plain), 500) << "the need balloon is drawn";
    // The woman talks: the frame is that of her talk alone, no need balloon on it.
    Engine::CString line("The snow keeps falling. Are we nearly there?");
    HotelObjects::InitTalkBalloon(woman->talkBalloon, *Level());
    Engine::CString measured;
    woman->talkBalloon.text = line;
    HotelObjects::MeasureTextWithFont(measured, woman->talkBalloon, *Level());
    woman->talkBalloon.popIn = 1.0f;
    const std::vector<uint32_t> both = frame();
    man->Balloon().balloonText = Engine::CString();
    const std::vector<uint32_t> talk = frame();
    const int32_t talkInMiddle = differing(talk, plain);
    ASSERT_GT(talkInMiddle, 1000) << "the talk balloon is drawn";
    EXPECT_LT(differing(both, talk), 20) << "a need balloon piles up on the talk";
    // The talk over, the need balloon is back.
    woman->talkBalloon.text = Engine::CString();
    man->Balloon().balloonText = Engine::CString("Hungry");
    EXPECT_LT(differing(frame(), need), 20);
    // The receptionist talks (to the guests at the desk): the need balloon waits for that talk
    // too. (It was drawn over the receptionist's balloon, each covering the other's text.)
    constexpr int32_t kReceptionist = 16109;
    auto* actor =
        Engine::DynamicCast<HotelObjects::CHotelActorObject>(Level()->Objects().GetObjectById(kReceptionist).Get());
    ASSERT_TRUE(actor);
    actor->balloon.text = Engine::CString("Good evening. I am sorry nobody met you at the door.");
    actor->balloon.popIn = 1.0f;
    const std::vector<uint32_t> receptionistAndNeed = frame();
    man->Balloon().balloonText = Engine::CString();
    EXPECT_LT(differing(receptionistAndNeed, frame()), 20) << "a need balloon piles up on the receptionist's talk";
    actor->balloon.text = Engine::CString();
    actor->balloon.popIn = 0.0f;
    man->Balloon().balloonText = Engine::CString();

    // A message told with the speakers' portraits (the story's last talk, with the rescue on the
    // radio, is one): the need balloon waits for it too. (A guest's "So boring in here." stood
    // over the lines of that talk from its first line to its last.)
    GetHotelLocale()->GetActiveLocale()->AddString("VIDEO_1001_0", "1 Whoever finds this key: the kitchen is yours.");
    Level()->VideoMessages().Request(1001);
    for (int i = 0; i < 20 && Game()->GetMode() != HotelGameScreen::kModeVideo; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModeVideo);
    RunFor(2.0);
    Level()->Camera().SetCameraPosition({(at.x + his.x) / 2.0f - 512.0f, (at.y + his.y) / 2.0f - 384.0f});
    Level()->Camera().UpdateVisibleRect();
    // Only where the need balloon drew in play counts, measured against what changes there
    // between two frames of the message alone (its letters and prompt change from frame to
    // frame, the snow falls).
    const std::vector<uint32_t> message = frame();
    const std::vector<uint32_t> messageAgain = frame();
    man->Balloon().balloonText = Engine::CString("Hungry");
    man->Balloon().balloonShowsNeed = 1;
    man->Balloon().balloonSize = Engine::Geometry::CPoint{70, 20};
    man->Balloon().balloonAlpha = 1.0f;
    const std::vector<uint32_t> messageAndNeed = frame();
    int32_t balloonPixels = 0, changed = 0, moving = 0;
    for (size_t i = 0; i < need.size(); ++i)
        if (!D3D8DriverTest::Near(need[i], plain[i], 6)) {
            ++balloonPixels;
            changed += D3D8DriverTest::Near(messageAndNeed[i], messageAgain[i], 6) ? 0 : 1;
            moving += D3D8DriverTest::Near(messageAgain[i], message[i], 6) ? 0 : 1;
        }
    ASSERT_GT(balloonPixels, 500);
    EXPECT_LT(changed, moving + balloonPixels / 20)
        << "a need balloon piles up on the message (" << balloonPixels << " pixels of the balloon)";
    man->Balloon().balloonText = Engine::CString();
    for (int i = 0; i < 12 && Game()->GetMode() == HotelGameScreen::kModeVideo; ++i) {
        RunFor(1.2);
        Click(512, 300);
    }
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay);

    // The woman at the screen's right side (the left one has the dashboard's controls over the
    // view): her whole balloon is on the screen.
    // (The view is put so that she stands a few pixels in from its side.)
    const Engine::Geometry::CVector2 camera = Level()->Camera().GetCameraPosition();
    Level()->Camera().SetCameraPosition({at.x - 1012.0f, camera.y});
    Level()->Camera().UpdateVisibleRect();
    Step();
    // Near enough for her balloon (220 px wide) to reach past the side.
    ASSERT_GT(Level()->Camera().WorldPointToScreen(at).x, 950.0f) << "the woman stands at the right side";
    const std::vector<uint32_t> side = frame();
    woman->talkBalloon.text = line;
    woman->talkBalloon.popIn = 1.0f;
    // What the balloon changes is as wide as its picture and ends a margin short of the side.
    Engine::Graphics::SprFile::CAnimSpriteInstance* picture =
        woman->talkBalloon.flipped ? woman->talkBalloon.flippedSprite : woman->talkBalloon.normalSprite;
    ASSERT_NE(picture, nullptr);
    const int32_t balloonWidth = picture->GetFrameWidth(0);
    ASSERT_GT(balloonWidth, 150);
    const std::pair<int32_t, int32_t> sideSpan = span(frame(), side);
    EXPECT_GE(sideSpan.second - sideSpan.first, balloonWidth - 4)
        << "the balloon is cut at the screen's side: " << sideSpan.first << " .. " << sideSpan.second;
    EXPECT_LE(sideSpan.second, 1024 - 2) << "the balloon reaches the screen's side";
    woman->talkBalloon.text = Engine::CString();
}

// Two guests standing together both talk: each balloon stands whole beside the other instead
// of on it (they stood over their speakers, one covering most of the other's text).
TEST_F(ScreenLook, TwoGuestsTalkingTogetherShowTheirBalloonsSideBySide)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<HotelObjects::CHotelUnit> man = Level()->Units().FindUnit(50002);
    Engine::ref_ptr<HotelObjects::CHotelUnit> woman = Level()->Units().FindUnit(50001);
    ASSERT_TRUE(man && woman);
    MoveTo(4, 300);
    man->position = woman->position + Engine::Geometry::CVector2{1.0f, 0.0f};
    const Engine::Geometry::CVector2 at = Level()->Navigation().CellToWorld(woman->position.x, woman->position.y);
    Level()->Camera().SetCameraPosition({at.x - 512.0f, at.y - 450.0f});
    Level()->Camera().UpdateVisibleRect();
    Step();
    auto frame = [&] {
        std::vector<uint32_t> pixels;
        Frame([&] { pixels = Pixels(SControlRect{0, 0, 1024, 768}); });
        return pixels;
    };
    // The columns where two frames differ in more than a few pixels: first and one past the last.
    auto span = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int32_t first = 1024, end = 0;
        for (int32_t x = 0; x < 1024; ++x) {
            int32_t n = 0;
            for (int32_t y = 0; y < 768; ++y)
                n += D3D8DriverTest::Near(a[size_t(y * 1024 + x)], b[size_t(y * 1024 + x)], 6) ? 0 : 1;
            if (n > 3) {
                first = std::min(first, x);
                end = x + 1;
            }
        }
        return std::pair<int32_t, int32_t>{first, end};
    };
    const std::vector<uint32_t> plain = frame();
    const auto talk = [&](HotelObjects::CHotelUnit& unit, const char* line) {
        HotelObjects::InitTalkBalloon(unit.talkBalloon, *Level());
        Engine::CString measured;
        unit.talkBalloon.text = Engine::CString(line);
        HotelObjects::MeasureTextWithFont(measured, unit.talkBalloon, *Level());
        unit.talkBalloon.popIn = 1.0f;
    };
    talk(*woman, "The snow keeps falling. Are we nearly there?");
    const std::pair<int32_t, int32_t> alone = span(frame(), plain);
    Engine::Graphics::SprFile::CAnimSpriteInstance* picture = woman->talkBalloon.normalSprite;
    ASSERT_NE(picture, nullptr);
    const int32_t width = picture->GetFrameWidth(0);
    ASSERT_GE(alone.second - alone.first, width - 4) << "her balloon alone is drawn whole";
    talk(*man, "The sign said the hotel is just past the pines.");
    const std::pair<int32_t, int32_t> both = span(frame(), plain);
    EXPECT_GE(both.second - both.first, 2 * width) << "the balloons cover each other: " << both.first << " .. "
                                                    << both.second;
    EXPECT_GE(both.first, 0);
    EXPECT_LE(both.second, 1024);
    woman->talkBalloon.text = Engine::CString();
    man->talkBalloon.text = Engine::CString();
}

class ScreenLookBanner : public ScreenLook, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ScreenLookBanner, TheStageBannerWithTwentyObjectivesStaysOnTheScreenCaptionedAndUncrossed)
{
    LevelTest::CQuestsOnlyStory<CTwentyGoals<false>> brief;
    LevelTest::CQuestsOnlyStory<CTwentyGoals<true>> wordy;
    StartPlayingStory(GetParam() ? static_cast<IHotelStoryMaker*>(&wordy) : &brief, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    // A talk's prompt to click on, left on.
    Game()->SetClickPromptVisible(true);
    RunFor(1.0);
    ASSERT_GT(Game()->promptFade, 0.0f);
    Level()->Objectives().OnStageCompleted();
    for (int i = 0; i < 50 && Game()->GetMode() != kModeStageComplete; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    // Past the fireworks' decay time: the last of them has faded out.
    RunFor(12.0);
    CHotelObjectiveDlg* banner = Menu()->Dialogs().GetObjectiveDlg();

    ASSERT_TRUE(banner->IsOpenAndShown());
    const SControlRect r = banner->GetScreenRect();
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 768) << "the banner runs off the screen";
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 1024);
    Engine::Controls::CBaseControl* button = banner->GetChildByID(16060);
    const SControlRect b = button->GetScreenRect();
    EXPECT_LE(b.bottom, 768) << "the banner's button is off the screen";
    EXPECT_FALSE(button->GetText().IsEmpty()) << "the banner's button has no caption";
    int32_t shownLines = 0;
    for (int32_t id : {16001, 16031})
        for (int32_t i = 0; i < 20; ++i) {
            Engine::Controls::CBaseControl* line = banner->GetChildByID(id + i);
            if (!line->IsVisible(false))
                continue;
            ++shownLines;
            const SControlRect l = line->GetScreenRect();
            EXPECT_TRUE(l.top >= r.top && l.bottom <= r.bottom && l.left >= r.left && l.right <= r.right)
                << "objective line " << id + i << " lies outside the banner";
        }
    EXPECT_EQ(shownLines, 20) << "every objective is shown";
    // No two lines overlap.
    std::vector<SControlRect> placed;
    for (int32_t id : {16001, 16031})
        for (int32_t i = 0; i < 20; ++i)
            if (Engine::Controls::CBaseControl* line = banner->GetChildByID(id + i); line->IsVisible(false))
                placed.push_back(line->GetScreenRect());
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].left < placed[j].right && placed[j].left < placed[i].right &&
                         placed[i].top < placed[j].bottom && placed[j].top < placed[i].bottom)
                << "objective lines " << i << " and " << j << " overlap";
    EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "");
    // Nothing but the banner where the prompt prints: the frame with the prompt on is the
    // frame with it off (the pointer away and the button's glow faded first; the pause button
    // at the right end of the band blinks on its own).
    MoveTo(4, 300);
    RunFor(1.0);
    std::vector<uint32_t> withPrompt, without;
    const SControlRect band{0, 680, 940, 740};
    Frame([&] { withPrompt = Pixels(band); });
    const float fade = Game()->promptFade;
    Game()->promptFade = 0.0f;
    Frame([&] { without = Pixels(band); });
    Game()->promptFade = fade;
    ASSERT_EQ(withPrompt.size(), without.size());
    int32_t differing = 0;
    for (size_t i = 0; i < withPrompt.size(); ++i)
        differing += D3D8DriverTest::Near(withPrompt[i], without[i], 8) ? 0 : 1;
    EXPECT_EQ(differing, 0) << "the prompt prints across the banner";
}

// Twenty goals as the story words them, and twenty of nearly twice that length.
INSTANTIATE_TEST_SUITE_P(ShortAndLongGoals, ScreenLookBanner, ::testing::Bool());

// The stage banner stands over the hotel as a sheet of cloth: between its rim and its texts
// every pixel is the cloth's one colour, whatever furniture lies under it (a thinned cloth let
// the lobby's sofa and doors show through).
TEST_F(ScreenLook, TheStageBannerCoversTheHotelUnderIt)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    Level()->Objectives().OnStageCompleted();
    for (int i = 0; i < 50 && Game()->GetMode() != kModeStageComplete; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    // Past the fireworks' decay time, the pointer and the button's glow away.
    RunFor(12.0);
    MoveTo(4, 300);
    RunFor(1.0);
    CHotelObjectiveDlg* banner = Menu()->Dialogs().GetObjectiveDlg();
    ASSERT_TRUE(banner->IsOpenAndShown());
    const SControlRect r = banner->GetScreenRect();
    const SControlRect inside{r.left + 14, r.top + 14, r.right - 14, r.bottom - 14};
    std::vector<SControlRect> own;
    for (size_t i = 0; i < banner->GetChildCount(); ++i) {
        Engine::Controls::CBaseControl* child = banner->GetChild(i).Get();
        if (!child->IsVisible(false))
            continue;
        const SControlRect c = child->GetScreenRect();
        own.push_back(SControlRect{c.left - 3, c.top - 3, c.right + 3, c.bottom + 3});
    }
    std::vector<uint32_t> pixels;
    Frame([&] { pixels = Pixels(inside); });
    ASSERT_EQ(pixels.size(), size_t(inside.right - inside.left) * size_t(inside.bottom - inside.top));
    std::vector<uint32_t> cloth;
    for (int32_t y = inside.top; y < inside.bottom; ++y)
        for (int32_t x = inside.left; x < inside.right; ++x) {
            const bool covered = std::any_of(own.begin(), own.end(), [&](const SControlRect& o) {
                return x >= o.left && x < o.right && y >= o.top && y < o.bottom;
            });
            if (!covered)
                cloth.push_back(pixels[size_t(y - inside.top) * size_t(inside.right - inside.left) +
                                       size_t(x - inside.left)]);
        }
    ASSERT_GT(cloth.size(), 2000u) << "bare cloth between the rim and the texts";
    std::map<uint32_t, int32_t> counts;
    for (uint32_t p : cloth)
        ++counts[p];
    const uint32_t colour =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    int32_t showing = 0;
    for (uint32_t p : cloth)
        showing += D3D8DriverTest::Near(p, colour, 3) ? 0 : 1;
    EXPECT_EQ(showing, 0) << "pixels of the hotel show through the banner (of " << cloth.size() << ", cloth 0x"
                          << std::hex << colour << ")";
}

// The first view of the hotel: what lies about to be picked up shows clear of the dashboard's
// buttons, its plate and the map (the yard's keys and papers lay heaped half under the round
// buttons), and no display spot of a collectible shows before anything has been collected.
TEST_F(ScreenLook, AtTheStartOfPlayNothingLyingAboutIsUnderTheDashboard)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::pair<int32_t, SControlRect>> controls;
    for (int32_t id : {4000, 4001, 4002, 4003, 4004, 4008, 50010, 50017}) {
        Engine::Controls::CBaseControl* control = Controls()->GetChildByID(id);
        ASSERT_TRUE(control) << id;
        if (control->HasStyle(Engine::Controls::STYLE_VISIBLE))
            controls.emplace_back(id, control->GetScreenRect());
    }
    ASSERT_GE(controls.size(), 6u);
    const Engine::Geometry::CRectF view = Level()->Camera().GetVisibleRect();
    const float zoom = 1.0f / Level()->Camera().GetInverseZoom();
    size_t inView = 0;
    for (const auto& object : Level()->Objects().GetObjects()) {
        if (!Engine::DynamicCast<HotelObjects::CInventoryItem>(object.Get()) || !object->IsVisible())
            continue;
        Engine::Geometry::CRect world{};
        object->GetRect(world, true);
        const auto screenX = [&](int32_t x) { return int32_t((float(x) - view.left) * zoom); };
        const auto screenY = [&](int32_t y) { return int32_t((float(y) - view.top) * zoom); };
        const SControlRect r{screenX(world.left), screenY(world.top), screenX(world.right), screenY(world.bottom)};
        if (r.right <= 0 || r.left >= 1024 || r.bottom <= 0 || r.top >= 768)
            continue;
        ++inView;
        for (const auto& [id, c] : controls)
            EXPECT_FALSE(r.left < c.right && c.left < r.right && r.top < c.bottom && c.top < r.bottom)
                << "item " << object->GetId() << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                << " lies under control " << id;
    }
    EXPECT_GT(inView, 0u) << "the first view shows things to pick up";
    for (const auto& spot : Level()->Objects().GetAchievements())
        EXPECT_FALSE(spot->IsVisible()) << "display spot " << spot->GetId() << " shows before its kind is collected";
}


// The inventory's shelf is one bar behind its whole row of items, from before the first to past
// the last, centred on the row (its picture is a three-piece bar: drawn from a single piece, a
// square stood beside the first item and the others lay on nothing).
TEST_F(ScreenLook, TheInventoryShelfLiesBehindItsWholeRowOfItems)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(600, 300);
    std::vector<int32_t> items;
    for (const auto& object : Level()->Objects().GetObjects())
        if (Engine::DynamicCast<HotelObjects::CInventoryItem>(object.Get()) && items.size() < 3)
            items.push_back(object->GetId());
    ASSERT_EQ(items.size(), 3u);
    auto* inventory = Controls()->GetChildByIDAs<CMenuInventoryDashboardController>(6110);
    ASSERT_TRUE(inventory);
    for (size_t count : {size_t(1), size_t(3)}) {
        SCOPED_TRACE(count);
        while (Level()->GetInventory()->GetItems().size() < count)
            Level()->GetInventory()->AddItem(
                Level()->Objects().GetObjectById(items[Level()->GetInventory()->GetItems().size()]).Get());
        Level()->Panels().RefreshInventoryPanel(-1);
        RunFor(1.0);
        // The row of shown items.
        int32_t rowLeft = 100000, rowRight = -100000;
        for (const auto& button : inventory->GetButtons())
            if (button.IsAlive() && button->IsVisible(false)) {
                rowLeft = std::min(rowLeft, button->GetScreenRect().left);
                rowRight = std::max(rowRight, button->GetScreenRect().right);
            }
        ASSERT_LT(rowLeft, rowRight) << "the items show";
        const SControlRect shelf = inventory->GetScreenRect();
        ASSERT_LT(shelf.left, rowLeft);
        ASSERT_GT(shelf.right, rowRight);
        // What the shelf itself draws: its rectangle with and without it.
        std::vector<uint32_t> with, without;
        Frame([&] { with = Pixels(shelf); });
        inventory->SetVisible(false);
        Frame([&] { without = Pixels(shelf); });
        inventory->SetVisible(true);
        const int32_t width = shelf.Width(), height = shelf.Height();
        int32_t first = width, last = -1;
        for (int32_t x = 0; x < width; ++x) {
            int32_t n = 0;
            for (int32_t y = 0; y < height; ++y)
                n += D3D8DriverTest::Near(with[size_t(y * width + x)], without[size_t(y * width + x)], 8) ? 0 : 1;
            if (n > height / 3) {
                first = std::min(first, x);
                last = x;
            }
        }
        EXPECT_LE(shelf.left + first, rowLeft - 8) << "the shelf starts before the first item";
        EXPECT_GE(shelf.left + last, rowRight + 8) << "the shelf reaches past the last item";
        const int32_t shelfMiddle = shelf.left + (first + last) / 2, rowMiddle = (rowLeft + rowRight) / 2;
        EXPECT_LE(std::abs(shelfMiddle - rowMiddle), 4) << "shelf " << shelfMiddle << ", row " << rowMiddle;
    }
}


// With the inventory full (thirty items, as a player carries who picks up everything), its row
// and the bar behind it stay clear of the controls beside them (the dog's hints and the
// dashboard's buttons on the left, the pause plate on the right), on the design screen and on a
// wide one; every item still shows a part of itself. The row ran under those controls.
TEST_F(ScreenLook, AFullInventoryKeepsClearOfTheControlsBesideItAndShowsEveryItem)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(600, 300);
    std::vector<int32_t> items;
    for (const auto& object : Level()->Objects().GetObjects())
        if (Engine::DynamicCast<HotelObjects::CInventoryItem>(object.Get()) && object->inventoryType < 100 &&
            items.size() < 30)
            items.push_back(object->GetId());
    ASSERT_EQ(items.size(), 30u);
    for (int32_t id : items)
        Level()->GetInventory()->AddItem(Level()->Objects().GetObjectById(id).Get());
    Level()->Panels().RefreshInventoryPanel(-1);
    auto* inventory = Controls()->GetChildByIDAs<CMenuInventoryDashboardController>(6110);
    ASSERT_TRUE(inventory);
    // The controls beside the row: the five dashboard buttons, the pause plate and its button,
    // the dog's hints.
    const int32_t beside[] = {4000, 4001, 4002, 4003, 4004, 50009, 50010, 50017};
    const auto meets = [](const SControlRect& a, const SControlRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const auto text = [](const SControlRect& r) {
        return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
               std::to_string(r.bottom) + ")";
    };
    const auto checkRow = [&](int32_t screenWidth) {
        std::vector<SControlRect> row;
        for (const auto& button : inventory->GetButtons())
            if (button.IsAlive() && button->IsVisible(false))
                row.push_back(button->GetScreenRect());
        ASSERT_EQ(row.size(), items.size());
        // Every item shows: a strip of it (the buttons follow each other in id order, each drawn
        // over the one before) at least a third of its width, and all on the screen.
        for (size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_GE(row[i + 1].left - row[i].left, row[i].Width() / 3) << "item " << i << " " << text(row[i]);
        EXPECT_GE(row.front().left, 0);
        EXPECT_LE(row.back().right, screenWidth);
        const SControlRect shelf = inventory->GetScreenRect();
        for (int32_t id : beside) {
            const Engine::Controls::CBaseControl* control = Controls()->GetChildByID(id);
            ASSERT_TRUE(control);
            const SControlRect r = control->GetScreenRect();
            EXPECT_FALSE(meets(shelf, r)) << "the shelf " << text(shelf) << " meets " << id << " " << text(r);
            for (size_t i = 0; i < row.size(); ++i)
                EXPECT_FALSE(meets(row[i], r)) << "item " << i << " " << text(row[i]) << " meets " << id << " " << text(r);
        }
    };
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    const Engine::Graphics::CVideoMode design = device->GetCurrentMode();
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1024, 768}}) {
        SCOPED_TRACE(size.first);
        Engine::Graphics::CVideoMode mode = design;
        mode.width = size.first;
        mode.height = size.second;
        SetDeviceMode(*device, mode);
        Menu()->LayoutScreen();
        RunFor(1.0);
        checkRow(size.first);
    }
    // At the design size, where the back buffer has the screen's pixels: the controls beside the
    // row look the same with the inventory shown and hidden.
    std::vector<SControlRect> places;
    for (int32_t id : beside)
        places.push_back(Controls()->GetChildByID(id)->GetScreenRect());
    std::vector<std::vector<uint32_t>> with, without;
    // The first frame after the change of size is not compared: the pause plate's differs from
    // the next one's with nothing changed.
    Frame([] {});
    Frame([&] {
        for (const SControlRect& r : places)
            with.push_back(Pixels(r));
    });
    inventory->SetVisible(false);
    for (const auto& button : inventory->GetButtons())
        button->SetVisible(false);
    Frame([&] {
        for (const SControlRect& r : places)
            without.push_back(Pixels(r));
    });
    inventory->SetVisible(true);
    Level()->Panels().RefreshInventoryPanel(-1);
    for (size_t k = 0; k < places.size(); ++k) {
        int32_t differ = 0;
        for (size_t i = 0; i < with[k].size(); ++i)
            differ += D3D8DriverTest::Near(with[k][i], without[k][i], 8) ? 0 : 1;
        EXPECT_EQ(differ, 0) << beside[k] << " " << text(places[k]);
    }
}

} // namespace
