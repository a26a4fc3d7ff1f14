// What the player sees of the game screen's dialogs, on the real game screen with the demo data
// set, read back from the back buffer: the pause menu's buttons stand in one column; a dialog
// opened over another covers it as its picture says (nothing of the dialog below shows through).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/game/level/QuestsOnlyStory.h"

namespace {

using namespace HotelGameScreen;
using Engine::Controls::SControlRect;
using GameScreenTest::CGameScreenFixture;

using CNoStory = LevelTest::CQuestsOnlyStory<LevelTest::CIdleQuests>;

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
        ASSERT_EQ(Game()->GetMode(), expectedMode) << "after a click on " << id;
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

} // namespace
