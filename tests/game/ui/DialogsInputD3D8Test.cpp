// The help, options and profile-name dialogs made by the application's controls builder from
// layers of the place writer (as the game's "controls.place" lays them out), driven by real SDL
// input through the window layer and drawn on the Direct3D 8 driver: the help pages leafed through
// by clicks, the volume sliders dragged and moved by keys with the click throttled on a test clock,
// the check buttons, the options applied to the configuration and the display mode handed to the
// game, the name typed into the edit.
#include "engine/app/Timer.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/sound/SoundSystem.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MainMenuDialogs.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/SimpleControls.h"
#include "game/ui/UiConstants.h"
#include "platform/base/Time.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace GameUiTest {
namespace {

using namespace Colors;
using namespace HotelUi;

// "HelpDlg" at (20, 20) 280 x 200: close 1800 (30, 180), previous 1801 (90, 180), next 1802
// (150, 180), text 1803 (40, 120) 240 x 20, picture 1804 (150, 40) 20 x 20, counter 1805
// (220, 40) 60 x 20. "OptionsDlg" at (20, 20) 280 x 200: ok 1500 (40, 170), leave 1501 (120, 170),
// full screen 1502 (40, 40), effects 1503 (40, 80) 100 x 10, music 1504 (40, 110) 100 x 10,
// cursor 1505 (40, 140). "ProfileNameDlg" at (20, 20) 200 x 100: ok 1200 (30, 80), edit 1201
// (30, 40) 120 x 20.
std::vector<uint8_t> DialogLayers()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* help = writer.Layer(kHelpLayer);
    SetProperty(writer.Add(help, "CHotelHelpDlg", 18, 20, 20, 280, 200, "frame9"), "visible", true);
    writer.Add(help, "CMenuButton", kHelpClose, 30, 180, 40, 20, "button");
    writer.Add(help, "CMenuButton", kHelpPrevious, 90, 180, 40, 20, "button");
    writer.Add(help, "CMenuButton", kHelpNext, 150, 180, 40, 20, "button");
    writer.Add(help, "CMenuStatic", kHelpText, 40, 120, 240, 20);
    writer.Add(help, "CMenuStatic", kHelpPicture, 150, 40, 20, 20, "picture");
    writer.Add(help, "CMenuStatic", kHelpCounter, 220, 40, 60, 20);

    PlaceSDK::CPlaceLayer* options = writer.Layer(kOptionsLayer);
    SetProperty(writer.Add(options, "CHotelOptionsDlg", 15, 20, 20, 280, 200, "frame9"), "visible", true);
    writer.Add(options, "CMenuButton", kOptionsApplyAll, 40, 170, 40, 20, "button");
    writer.Add(options, "CMenuButton", kOptionsApplyKeepMode, 120, 170, 40, 20, "button");
    writer.Add(options, "CMenuCheckButton", kOptionsFullscreen, 40, 40, 16, 16, "check");
    writer.Add(options, "CMenuSlider", kOptionsEffectsVolume, 40, 80, 100, 10, "slider");
    writer.Add(options, "CMenuSlider", kOptionsMusicVolume, 40, 110, 100, 10, "slider");
    writer.Add(options, "CMenuCheckButton", kOptionsCursor, 40, 140, 16, 16, "check");

    PlaceSDK::CPlaceLayer* name = writer.Layer("ProfileNameDlg");
    SetProperty(writer.Add(name, "CHotelProfileNameDlg", 12, 20, 20, 200, 100, "frame9"), "visible", true);
    writer.Add(name, "CMenuButton", 1200, 30, 80, 40, 20, "button");
    writer.Add(name, "CMenuEdit", 1201, 30, 40, 120, 20);
    return writer.Write();
}

class DialogsD3D8 : public GameUiD3D8
{
protected:
    void StartDialogs(const std::vector<std::pair<const char*, const char*>>& strings)
    {
        Start(DialogLayers(), strings);
    }
    std::string TextOf(CBaseControl* control) { return Engine::WideToUTF8(control->GetTextW()).c_str(); }
};

TEST_F(DialogsD3D8, HelpPagesLeafedThroughByClicks)
{
    StartDialogs({{"HELP_1", "ONE"}, {"HELP_2", "TWO"}, {"HELP_3", "THREE"}});
    ASSERT_FALSE(HasFatalFailure());
    auto* help = Build<CHotelHelpDlg>(kHelpLayer);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->pageCount, 3);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(160, 50), kPicture[0])) << "page 1: frame 0 of its picture";
    EXPECT_TRUE(Near(BackBufferPixel(92, 182), kButton[3])) << "previous disabled";
    EXPECT_TRUE(Near(BackBufferPixel(152, 182), kButton[0])) << "next enabled";
    // "ONE" centred in 40 .. 280: 148 .. 171, rows 124 .. 135.
    EXPECT_TRUE(Near(BackBufferPixel(150, 130), kBlack));
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpCounter)), " 1/3");
    EndFrame();

    Click(170, 190);
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpText)), "TWO");
    Click(170, 190);
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpCounter)), " 3/3");
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(160, 50), kPicture[2])) << "page 3: frame 2";
    EXPECT_TRUE(Near(BackBufferPixel(152, 182), kButton[3])) << "next disabled on the last page";
    EXPECT_TRUE(Near(BackBufferPixel(92, 182), kButton[0]));
    EndFrame();
    Click(170, 190);
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpCounter)), " 3/3") << "a disabled next does nothing";
    Click(110, 190);
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpCounter)), " 2/3");
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(160, 50), kPicture[1]));
    EndFrame();
    Click(50, 190);
    EXPECT_EQ(help->result, kHelpClose) << "the close button's id is the result";
}

// The mend, on the game's own layer: without HELP_1 the help dialog is built with no pages.
TEST_F(DialogsD3D8, HelpWithoutPagesIsBuiltAndDrawn)
{
    StartDialogs({{"HELP_2", "TWO"}});
    ASSERT_FALSE(HasFatalFailure());
    CHotelHelpDlg* help = nullptr;
    EXPECT_EQ(TestSupport::MessageOf([&] { help = Build<CHotelHelpDlg>(kHelpLayer); }), TestSupport::kNoException);
    ASSERT_NE(help, nullptr);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(92, 182), kButton[3]));
    EXPECT_TRUE(Near(BackBufferPixel(152, 182), kButton[3]));
    EndFrame();
    Click(170, 190);
    EXPECT_EQ(help->currentPage, 0);
}

class OptionsD3D8 : public DialogsD3D8
{
protected:
    void TearDown() override
    {
        delete m_application.m_config;
        m_application.m_config = nullptr;
        DialogsD3D8::TearDown();
        m_volumes.reset();
    }
    void StartOptions()
    {
        m_volumes = std::make_unique<CVolumesAndClock>(0.25f, 0.5f);
        StartDialogs({});
        if (HasFatalFailure())
            return;
        m_config = new Engine::CStdGameConfigFile(0x4C544F48, 0x12000);
        m_application.m_config = m_config;
        m_options = Build<CHotelOptionsDlg>(kOptionsLayer);
        ASSERT_NE(m_options, nullptr);
        m_effects = m_options->GetChildByIDAs<CMenuSlider>(kOptionsEffectsVolume);
        m_music = m_options->GetChildByIDAs<CMenuSlider>(kOptionsMusicVolume);
    }
    void Wait(double seconds) { m_volumes->Wait(seconds); }
    float Volume(int32_t group) { return Engine::Sound::GetSoundSystem().GetGroupVolume(group); }

    std::unique_ptr<CVolumesAndClock> m_volumes;
    Engine::CStdGameConfigFile* m_config = nullptr;
    CHotelOptionsDlg* m_options = nullptr;
    CMenuSlider* m_effects = nullptr;
    CMenuSlider* m_music = nullptr;
};

TEST_F(OptionsD3D8, VolumesFollowTheSlidersAtOnceWithAThrottledClick)
{
    StartOptions();
    ASSERT_FALSE(HasFatalFailure());
    m_options->ReadOptions();
    EXPECT_EQ(m_music->GetPos(), 50);
    EXPECT_EQ(m_effects->GetPos(), 25);
    EXPECT_TRUE(m_host->sounds.empty()) << "the first change after building only starts the clock";
    EXPECT_GT(m_options->lastClickTime, 0.0);
    DrawFrame();
    // The effects slider at (40, 80): the thumb at 90 x 25 / 100 = 22 pixels.
    EXPECT_TRUE(Near(BackBufferPixel(66, 85), kSlider[1]));
    EXPECT_TRUE(Near(BackBufferPixel(45, 85), kSlider[0]));
    EndFrame();

    // Dragged by its thumb: pressed 4 pixels into the thumb, moved to x 100.
    Wait(0.5);
    MoveTo(66, 85);
    Tick();
    Button(66, 85, true);
    Tick();
    MoveTo(100, 85);
    Tick();
    EXPECT_EQ(m_effects->GetThumbOffset(), 100 - 40 - 4);
    EXPECT_EQ(m_effects->GetPos(), 56 * 100 / 90);
    EXPECT_EQ(Volume(kEffectsGroup), float(62) * 0.01f) << "heard at once";
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"click"}));
    // Ten more positions within 0.1 s: no more click.
    for (int x = 101; x <= 110; ++x) {
        Wait(0.01);
        MoveTo(x, 85);
        Tick();
    }
    EXPECT_EQ(m_host->sounds.size(), 1u);
    Wait(0.25);
    MoveTo(120, 85);
    Tick();
    EXPECT_EQ(m_host->sounds.size(), 2u) << "more than 0.2 s after the last click";
    Button(120, 85, false);
    Tick();
    const int32_t dragged = m_effects->GetPos();

    // The music slider by keys, once it has the focus.
    Click(45, 115);
    ASSERT_EQ(FocusId(), kOptionsMusicVolume);
    const int32_t music = m_music->GetPos();
    Stroke(SDLK_RIGHT);
    EXPECT_EQ(m_music->GetPos(), music + 1);
    EXPECT_EQ(Volume(kMusicGroup), float(music + 1) * 0.01f);
    m_music->SetPosAndNotify(73);
    EXPECT_EQ(Volume(kMusicGroup), 73 * 0.01f) << "in single precision";

    // Opened again with nothing changed: no change event, no click.
    m_host->sounds.clear();
    Wait(1.0);
    m_options->ReadOptions();
    EXPECT_EQ(m_effects->GetPos(), dragged);
    EXPECT_EQ(m_music->GetPos(), 73);
    EXPECT_TRUE(m_host->sounds.empty());
}

TEST_F(OptionsD3D8, ChecksAndTheButtonsApplyTheOptions)
{
    StartOptions();
    ASSERT_FALSE(HasFatalFailure());
    m_config->SetSecondOption(false);
    m_options->ReadOptions();
    EXPECT_FALSE(m_options->GetChildByID(kOptionsFullscreen)->HasStyle(STYLE_CHECKED)) << "the device runs in a window";
    Click(48, 48);
    Click(48, 148);
    EXPECT_TRUE(m_options->GetChildByID(kOptionsFullscreen)->HasStyle(STYLE_CHECKED));
    EXPECT_TRUE(m_options->GetChildByID(kOptionsCursor)->HasStyle(STYLE_CHECKED));
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(48, 48), kCheck[1]));
    EndFrame();
    m_effects->SetPosAndNotify(73);

    // Leaving through 1501: everything but the display mode.
    m_application.m_showSystemCursor = 1;
    Click(140, 180);
    EXPECT_EQ(m_options->result, kOptionsApplyKeepMode);
    EXPECT_FALSE(m_options->ApplyOptions(false));
    EXPECT_TRUE(m_host->videoModes.empty()) << "the full-screen box is ignored";
    EXPECT_TRUE(m_config->GetFullscreen()) << "the configuration's full screen unchanged";
    EXPECT_TRUE(m_config->GetSecondOption());
    EXPECT_EQ(m_application.m_showSystemCursor, 0) << "the system cursor off with the option";
    EXPECT_EQ(m_config->GetVolume1(), 73 * 0.01f);
    EXPECT_EQ(m_config->GetVolume2(), 50 * 0.01f);

    // Leaving through 1500: the display mode too, and what the device then runs in.
    Click(60, 180);
    EXPECT_EQ(m_options->result, kOptionsApplyAll);
    EXPECT_TRUE(m_options->ApplyOptions(true));
    EXPECT_EQ(m_host->videoModes, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_FALSE(m_config->GetFullscreen()) << "the device's state after the switch, not the box's";
    EXPECT_TRUE(m_config->Get32Bit());

    // Without a game to switch the mode, nothing is claimed.
    HotelUi::SetControlsHost(nullptr);
    EXPECT_FALSE(m_options->ApplyOptions(true));
}

TEST_F(DialogsD3D8, NameTypedIntoTheEdit)
{
    StartDialogs({});
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = Build<CHotelProfileNameDlg>("ProfileNameDlg");
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->GetChildByIDAs<CMenuEdit>(1201);
    Click(40, 50);
    ASSERT_EQ(FocusId(), 1201);
    Text("BOB");
    Tick();
    EXPECT_EQ(TextOf(edit), "BOB");
    Stroke(SDLK_BACKSPACE);
    EXPECT_EQ(TextOf(edit), "BO");
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(33, 50), kBlack)) << "the name drawn from the edit's left";
    EndFrame();
    Click(50, 90);
    EXPECT_EQ(dialog->result, 1200);
}

} // namespace
} // namespace GameUiTest
