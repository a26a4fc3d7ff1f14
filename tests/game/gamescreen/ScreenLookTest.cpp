// What the player sees of the game screen's dialogs, on the real game screen with the demo data
// set, read back from the back buffer: the pause menu's buttons stand in one column; a dialog
// opened over another covers it as its picture says (nothing of the dialog below shows through).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/playthrough/TextFits.h"

namespace {

using namespace HotelGameScreen;
using Engine::Controls::SControlRect;
using GameScreenTest::CGameScreenFixture;

using CNoStory = LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests>;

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
                                                    << Menu()->GetModalMessageBox()->GetChildByID(5031)->GetText().c_str();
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
        CMenuDialog* pause = Menu()->GetGamePauseDlg();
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
        open(Menu()->GetAchieveDlg(), 15001, kModePlay);
        open(Controls(), 50010, kModePause);
        ExpectTextsFit("the pause menu");
        open(pause, 50015, kModeOptions);
        ExpectTextsFit("the options");
        open(Menu()->GetOptionsDlg(), 1501, 276);
        open(pause, 50016, kModeHelp);
        for (int page = 0; page < 3; ++page) {
            ExpectTextsFit("the help");
            if (byClicks)
                ClickControl(Menu()->GetHelpDlg(), 1802, 1.0);
        }
        open(Menu()->GetHelpDlg(), 1800, 275);
        open(pause, 50013, kModeExitConfirm);
        ExpectTextsFit("the question before leaving");
        open(Menu()->GetExitConfirmDlg(), 17002, 288);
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
            Press(Menu()->GetModalMessageBox(), 5030, kModePlay);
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
    CMenuDialog* pause = Menu()->GetGamePauseDlg();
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
    CMenuDialog* options = Menu()->GetOptionsDlg();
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
    Level()->ResetScreenLayout();
    LookThroughTheDialogs(false);
}

// A dashboard button's tip (the buttons stand at the bottom of the screen) comes up on the
// screen, and its light text reads on its bar: the letters stand out from the bar's colour.
TEST_F(ScreenLook, ADashboardButtonsTipStandsOnTheScreenAndItsTextReadsOnItsBar)
{
    StartPlayingStory(&m_story, 0.2);
    ASSERT_FALSE(HasFatalFailure());
    const SControlRect button = Controls()->GetChildByID(4003)->GetScreenRect();
    MoveTo((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    RunFor(0.5);
    Engine::Controls::CBaseControl* tip = Controls()->GetChildByID(5040);
    ASSERT_TRUE(tip->IsVisible(false));
    EXPECT_STREQ(tip->GetText().c_str(), "Goals");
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

} // namespace
