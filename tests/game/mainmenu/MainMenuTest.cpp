// The main menu on the demo data set, in a real SDL window on the Direct3D 8 driver's OpenGL
// backend, driven by mouse and keyboard events that SDL delivers through the window layer: the
// splash hands over to it; profiles are created by typing their names, a ninth is refused, one
// is renamed and one deleted through their confirmations; the volumes are set in the options
// and found in the configuration file after a restart; results that need a current profile do
// nothing without one; a failed write of the configuration keeps the old file; pixels read back
// show the welcome line, the menu and the dimmed dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/List.h"
#include "engine/controls/Slider.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/graphics/Graphics.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelConfig.h"
#include "tests/game/playthrough/TextFits.h"
#include "tests/game/shell/GameFixture.h"
#include "tests/support/DeviceMode.h"
#include "tests/support/FilePermissions.h"

namespace {

using namespace HotelShell;
using namespace HotelMainMenu;
using Engine::CString;

class MainMenu : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    void SetUp() override
    {
        CGameFixture::SetUp();
        RegisterMainMenu();
    }
    void TearDown() override
    {
        CGameFixture::TearDown();
        RegisterPartMaker(kPartMainMenu, nullptr);
        RegisterMenusManagerMaker(nullptr);
    }

    // The game with its configuration from the working folder, through the splash (skipped by a
    // click) into the main menu, its fades over.
    void StartMainMenu()
    {
        StartToSplashClick();
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < 40 && (!Menu() || Parts().IsInTransition()); ++i)
            Step();
        ASSERT_TRUE(Menu()) << m_work->LogText();
        ASSERT_FALSE(Parts().IsInTransition());
        RunFor(0.3);
    }
    // The game with its configuration from the working folder, up to the click that skips its
    // splash.
    void StartToSplashClick()
    {
        StartGame(0, false);
        ASSERT_FALSE(HasFatalFailure());
        m_application->LoadConfig();
        m_application->Init();
        RunFor(1.0);
        Click(500, 400);
    }
    void Restart()
    {
        StopGame();
        StartMainMenu();
    }

    CHotelMainMenuPart* Menu()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* menu = Engine::DynamicCast<CHotelMainMenuPart>(part.Get()))
                return menu;
        return nullptr;
    }
    Engine::CStdGamePlayerProfiles& Profiles() { return *m_application->m_profiles; }
    CString CurrentName()
    {
        auto* current = Profiles().GetCurrentProfile();
        return current ? current->GetName() : CString("<none>");
    }
    CMenuDialog* Active() { return Menu()->GetMenusManager()->GetActiveDialog(); }

    // A click on the middle of a dialog's control, then time for the fades and the commands.
    void ClickControl(CMenuDialog* dialog, int32_t id, double settle = 1.0)
    {
        const Engine::Controls::SControlRect rect = dialog->GetChildByID(id)->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(settle);
    }
    void Key(SDL_Keycode key)
    {
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = Window();
            event.key.keysym.sym = key;
            Push(event);
        }
        Step();
    }
    void Type(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = Window();
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        Push(event);
        Step();
    }
    // Opens the profiles dialog from the main menu.
    void OpenProfiles()
    {
        ClickControl(Menu()->GetMainMenuDlg(), kProfiles);
        ASSERT_EQ(Active(), Menu()->GetProfilesDlg());
    }
    // Profiles dialog -> new -> the name typed -> OK.
    void CreateProfile(const char* name)
    {
        ClickControl(Menu()->GetProfilesDlg(), kProfileNew);
        ASSERT_EQ(Active(), Menu()->GetNewNameDlg());
        Type(name);
        ClickControl(Menu()->GetNewNameDlg(), kNameConfirm, 2.0);
    }
    CString Message(CMenuDialog* dialog) { return dialog->GetChildByID(kNameMessage)->GetText(); }
    bool Disabled(CMenuDialog* dialog, int32_t id)
    {
        return dialog->GetChildByID(id)->HasStyle(Engine::Controls::STYLE_DISABLED);
    }
    std::string ConfigPath() { return (m_work->Root() / "Orvanta.cfg").string(); }
    std::string ConfigBytes() { return ShellTest::ReadText(ConfigPath()); }
    bool Logged(const char* text) { return m_work->LogText().find(text) != std::string::npos; }

    // Pixels of the back buffer in the rectangle whose channels are all at least `level`.
    int CountBright(int left, int top, int width, int height, uint32_t level)
    {
        int count = 0;
        for (int y = top; y < top + height; y += 2)
            for (int x = left; x < left + width; x += 2) {
                const uint32_t p = BackBufferPixel(x, y);
                if ((p & 0xFF) >= level && ((p >> 8) & 0xFF) >= level && ((p >> 16) & 0xFF) >= level)
                    ++count;
            }
        return count;
    }
    // The relative luminance of a pixel (sRGB channels, 0 black .. 1 white).
    static double Luminance(uint32_t p)
    {
        auto linear = [](uint32_t channel) {
            const double c = double(channel & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(p >> 16) + 0.7152 * linear(p >> 8) + 0.0722 * linear(p);
    }
    // The mean brightness (sum of the channels) of a rectangle.
    double Brightness(int left, int top, int width, int height)
    {
        double sum = 0;
        int count = 0;
        for (int y = top; y < top + height; y += 3)
            for (int x = left; x < left + width; x += 3) {
                const uint32_t p = BackBufferPixel(x, y);
                sum += double((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
                ++count;
            }
        return count ? sum / count : 0.0;
    }
};

TEST_F(MainMenu, SplashHandsOverAndTheFirstStartMakesAPlayer)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Parts().GetState(), kStateMainMenu);
    EXPECT_EQ(Active(), Menu()->GetMainMenuDlg());
    // No profile at all: one named by "PLAYER" is made current and greeted by name, as a
    // player who has never been here (not welcomed back).
    ASSERT_EQ(Profiles().GetCount(), 1);
    EXPECT_EQ(CurrentName(), CString("Guest"));
    EXPECT_EQ(Menu()->GetWelcomeText(), CString("Welcome, Guest!"));
    // Every dialog but the menu itself is hidden until a command opens it.
    EXPECT_FALSE(Menu()->GetProfilesDlg()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_FALSE(Menu()->GetOptionsDlg()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    // The new profile is written at once.
    EXPECT_FALSE(ConfigBytes().empty());
    // The list highlight and the window background are the menu's own.
    Engine::Controls::CControlsManager* controls = Engine::GetApplication()->GetControlsManager();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->GetSystemColor(Engine::Controls::SYSCOLOR_HIGHLIGHT), 0xFF7A4A26u);
    EXPECT_EQ(controls->GetSystemColor(Engine::Controls::SYSCOLOR_WINDOW), 0u);
}

TEST_F(MainMenu, ProfilesAreCreatedRenamedAndDeletedThroughTheirDialogs)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Disabled(Menu()->GetProfilesDlg(), kProfileNew));
    EXPECT_TRUE(Disabled(Menu()->GetProfilesDlg(), kProfileDelete)) << "the only profile cannot go";

    // A name with blanks around it is stored trimmed; both dialogs close and the menu greets it.
    CreateProfile("  Anna ");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Profiles().GetCount(), 2);
    EXPECT_EQ(CurrentName(), CString("Anna"));
    EXPECT_EQ(Active(), Menu()->GetMainMenuDlg());
    EXPECT_FALSE(Menu()->GetProfilesDlg()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    RunFor(0.2);
    EXPECT_EQ(Menu()->GetWelcomeText(), CString("Welcome, Anna!"));

    // The same name in other letters is refused; the dialog stays with its message; then a
    // name of blanks only; then cancel.
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    CreateProfile("ANNA");
    EXPECT_EQ(Profiles().GetCount(), 2);
    EXPECT_EQ(Active(), Menu()->GetNewNameDlg());
    EXPECT_EQ(Message(Menu()->GetNewNameDlg()), CString("That name is taken."));
    for (int i = 0; i < 4; ++i)
        Key(SDLK_BACKSPACE);
    Type(" \t ");
    ClickControl(Menu()->GetNewNameDlg(), kNameConfirm);
    EXPECT_EQ(Message(Menu()->GetNewNameDlg()), CString("Please type a name."));
    ClickControl(Menu()->GetNewNameDlg(), kNameCancel, 2.0);
    EXPECT_EQ(Active(), Menu()->GetProfilesDlg()) << "cancel goes back to the profiles";
    EXPECT_EQ(Profiles().GetCount(), 2);

    // Up to eight; a name is at most 12 characters.
    for (int n = 3; n <= 8; ++n) {
        CreateProfile(("N" + std::to_string(n) + "-with-a-long-tail").c_str());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Profiles().GetCount(), n);
        OpenProfiles();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(Profiles().GetProfile(7)->GetName(), CString("N8-with-a-lo"));
    // A ninth is refused: the new button is disabled and a click on it opens nothing.
    EXPECT_TRUE(Disabled(Menu()->GetProfilesDlg(), kProfileNew));
    ClickControl(Menu()->GetProfilesDlg(), kProfileNew);
    EXPECT_EQ(Active(), Menu()->GetProfilesDlg());
    EXPECT_EQ(Profiles().GetCount(), 8);

    // Rename the current profile (the list's selected entry): the field starts with its name.
    EXPECT_EQ(CurrentName(), CString("N8-with-a-lo"));
    ClickControl(Menu()->GetProfilesDlg(), kProfileRename);
    ASSERT_EQ(Active(), Menu()->GetRenameDlg());
    EXPECT_EQ(Menu()->GetRenameDlg()->GetChildByID(kNameEdit)->GetText(), CString("N8-with-a-lo"));
    for (int i = 0; i < 12; ++i)
        Key(SDLK_BACKSPACE);
    // Exactly another profile's name is refused for a rename; in other letters it is allowed.
    Type("Anna");
    ClickControl(Menu()->GetRenameDlg(), kNameConfirm);
    EXPECT_EQ(Message(Menu()->GetRenameDlg()), CString("That name is taken."));
    for (int i = 0; i < 4; ++i)
        Key(SDLK_BACKSPACE);
    Type("anna");
    ClickControl(Menu()->GetRenameDlg(), kNameConfirm, 2.0);
    EXPECT_EQ(Profiles().GetProfile(7)->GetName(), CString("anna"));
    EXPECT_EQ(Active(), Menu()->GetProfilesDlg()) << "after a rename the profiles come back";
    auto* list = Menu()->GetProfilesDlg()->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
    ASSERT_EQ(list->GetRowCount(), 8u);
    EXPECT_EQ(list->GetRow(7)->GetText(), CString("anna"));

    // Delete the selected one with its confirmation; the first profile becomes current.
    EXPECT_FALSE(Disabled(Menu()->GetProfilesDlg(), kProfileDelete));
    ClickControl(Menu()->GetProfilesDlg(), kProfileDelete);
    ASSERT_EQ(Active(), Menu()->GetProfileDeleteDlg());
    ClickControl(Menu()->GetProfileDeleteDlg(), kDeleteKeep, 2.0);
    EXPECT_EQ(Profiles().GetCount(), 8) << "keep deletes nothing";
    ASSERT_EQ(Active(), Menu()->GetProfilesDlg());
    ClickControl(Menu()->GetProfilesDlg(), kProfileDelete);
    ClickControl(Menu()->GetProfileDeleteDlg(), kDeleteConfirm, 2.0);
    ASSERT_EQ(Profiles().GetCount(), 7);
    EXPECT_EQ(CurrentName(), CString("Guest"));
    EXPECT_FALSE(Disabled(Menu()->GetProfilesDlg(), kProfileNew)) << "room for one more";
    EXPECT_EQ(Active(), Menu()->GetProfilesDlg());

    // All of it is in the file: the next start finds the seven profiles.
    ClickControl(Menu()->GetProfilesDlg(), kProfileChoose, 2.0);
    EXPECT_EQ(Active(), Menu()->GetMainMenuDlg());
    Restart();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Profiles().GetCount(), 7);
    EXPECT_EQ(Profiles().GetProfile(1)->GetName(), CString("Anna"));
    EXPECT_EQ(CurrentName(), CString("Guest"));
}

TEST_F(MainMenu, VolumesSetInTheOptionsAreInTheConfigurationAfterARestart)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Menu()->GetMainMenuDlg(), kOptions);
    CMenuDialog* options = Menu()->GetOptionsDlg();
    ASSERT_EQ(Active(), options);
    auto* effects = options->GetChildByIDAs<Engine::Controls::CSlider>(1503);
    auto* music = options->GetChildByIDAs<Engine::Controls::CSlider>(1504);
    EXPECT_EQ(effects->GetPos(), 100);
    // Presses on the tracks move the thumbs there.
    for (auto [slider, fraction] : {std::pair{effects, 0.25}, std::pair{music, 0.7}}) {
        const Engine::Controls::SControlRect rect = slider->GetScreenRect();
        Click(rect.left + int(fraction * (rect.right - rect.left)), (rect.top + rect.bottom) / 2);
    }
    const int32_t effectsPos = effects->GetPos();
    const int32_t musicPos = music->GetPos();
    EXPECT_LT(effectsPos, 50);
    EXPECT_GT(musicPos, 50);
    EXPECT_LT(musicPos, 90);
    ClickControl(options, 1500, 2.0);
    EXPECT_EQ(Active(), Menu()->GetMainMenuDlg());

    Restart();
    ASSERT_FALSE(HasFatalFailure());
    auto* config = dynamic_cast<CHotelConfig*>(m_application->m_config);
    ASSERT_TRUE(config);
    EXPECT_FLOAT_EQ(config->GetVolume1(), float(effectsPos) * 0.01f);
    EXPECT_FLOAT_EQ(config->GetVolume2(), float(musicPos) * 0.01f);
}

TEST_F(MainMenu, WithoutACurrentProfileNothingThatNeedsOneHappens)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    CreateProfile("Bo");
    ASSERT_EQ(Profiles().GetCount(), 2);
    // The list left without a selected entry: choosing makes the current profile none.
    OpenProfiles();
    auto* list = Menu()->GetProfilesDlg()->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
    list->SetSelectedRow(nullptr);
    ClickControl(Menu()->GetProfilesDlg(), kProfileChoose, 2.0);
    EXPECT_EQ(Profiles().GetCurrentProfile(), nullptr);
    RunFor(0.2);
    EXPECT_EQ(Menu()->GetWelcomeText(), CString("Welcome to the snowed-in hotel!"));
    // Play does nothing and says why.
    ClickControl(Menu()->GetMainMenuDlg(), kPlay, 2.0);
    EXPECT_EQ(Active(), Menu()->GetMainMenuDlg());
    EXPECT_TRUE(Logged("No current profile to play with"));
    // Delete with no selected entry removes nothing.
    OpenProfiles();
    list->SetSelectedRow(nullptr);
    ClickControl(Menu()->GetProfilesDlg(), kProfileDelete);
    ASSERT_EQ(Active(), Menu()->GetProfileDeleteDlg());
    ClickControl(Menu()->GetProfileDeleteDlg(), kDeleteConfirm, 2.0);
    EXPECT_EQ(Profiles().GetCount(), 2);
    EXPECT_TRUE(Logged("nothing deleted"));
    EXPECT_FALSE(Parts().IsChangePending()) << "no game was asked for";
}

TEST_F(MainMenu, ANewGameIsRequestedAfterBothLooksAndRefusedUntilTheGameScreenExists)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Menu()->GetMainMenuDlg(), kPlay);
    ASSERT_EQ(Active(), Menu()->GetFemaleSelectDlg());
    ClickControl(Menu()->GetFemaleSelectDlg(), 1902);
    ASSERT_EQ(Active(), Menu()->GetMaleSelectDlg());
    auto* profile = dynamic_cast<CHotelProfile*>(Profiles().GetCurrentProfile());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->GetSecondLook(), 1);
    EXPECT_EQ(profile->GetFirstLook(), -1);
    MoveTo(10, 10);
    const Engine::Controls::SControlRect rect = Menu()->GetMaleSelectDlg()->GetChildByID(1906)->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    for (int i = 0; i < 10 && !Parts().IsChangePending(); ++i)
        Step();
    EXPECT_EQ(profile->GetFirstLook(), 5);
    EXPECT_TRUE(Parts().IsChangePending());
    EXPECT_EQ(Parts().GetState(), kStateNewGame);
    EXPECT_TRUE(Logged("SURVEY: START_SESSION"));
    RunFor(1.5);
    EXPECT_TRUE(Logged("No maker is registered for the game screen"));
}

TEST_F(MainMenu, AFailedWriteKeepsThePreviousConfigurationFile)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = ConfigBytes();
    ASSERT_FALSE(before.empty());
    {
        // The folder cannot take the temporary file: the write fails, the old file stays.
        TestSupport::ObeyFilePermissions obey;
        ASSERT_EQ(::chmod(m_work->Root().c_str(), 0500), 0);
        OpenProfiles();
        CreateProfile("Cleo");
        ::chmod(m_work->Root().c_str(), 0700);
    }
    EXPECT_EQ(Profiles().GetCount(), 2) << "the profile is there in memory";
    EXPECT_EQ(ConfigBytes(), before);
    EXPECT_TRUE(Logged("could not be saved"));
    // The player is told at once, back in the main menu, and closes the message.
    RunFor(1.0);
    ASSERT_EQ(Active(), Menu()->GetMessageDlg());
    EXPECT_NE(std::string(Menu()->GetMessageText().c_str()).find("could not be saved (Permission denied)"),
              std::string::npos)
        << Menu()->GetMessageText().c_str();
    ClickControl(Menu()->GetMessageDlg(), kMessageOk, 1.5);
    ASSERT_EQ(Active(), Menu()->GetMainMenuDlg());
    // The next change is written again.
    OpenProfiles();
    CreateProfile("Dan");
    EXPECT_NE(ConfigBytes(), before);
}

// A click sets off the screen's click effect at the pointer: soft glints (shaded, not flat
// squares) that fade out and are gone within a few seconds, leaving the picture as it was;
// clicks never pile effects up over the menu.
TEST_F(MainMenu, AClickSetsOffSoftGlintsThatFadeAwayAndLeaveThePictureAsItWas)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(40, 700);
    RunFor(0.5);
    const Platform::RECT sky{100, 110, 420, 300};
    auto read = [&] {
        std::vector<uint32_t> pixels;
        Frame([&] {
            Platform::IDirect3DSurface8* back = nullptr;
            ASSERT_FALSE(Platform::FAILED(
                m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)));
            for (Platform::D3DCOLOR pixel : Platform::ReadD3D8Pixels(back, sky))
                pixels.push_back(pixel & 0x00FFFFFFu);
            back->Release();
        });
        return pixels;
    };
    // Pixels that differ from the picture before the clicks; how many of them are flat white.
    auto changed = [](const std::vector<uint32_t>& now, const std::vector<uint32_t>& before, int* white) {
        int count = 0;
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (D3D8DriverTest::Near(now[i], before[i], 24))
                continue;
            ++count;
            if (white && D3D8DriverTest::Near(now[i], 0xFFFFFF, 10))
                ++*white;
        }
        return count;
    };
    const std::vector<uint32_t> before = read();
    ASSERT_EQ(before.size(), size_t(320 * 190));
    RunFor(1.0);
    ASSERT_LT(changed(read(), before, nullptr), 10) << "the menu's sky is still while nothing is clicked";

    Click(200, 180);
    Click(330, 230);
    // The pointer away again: its picture is no part of the effect.
    MoveTo(40, 700);
    Step();
    int white = 0;
    const int shown = changed(read(), before, &white);
    EXPECT_GT(shown, 40) << "the clicks' effect shows";
    EXPECT_LT(white, shown / 3) << "the effect is soft glints, not flat white squares: " << white << " of " << shown;
    RunFor(3.0);
    EXPECT_LT(changed(read(), before, nullptr), 10) << "the effect has faded away";
}

// Every text of the main menu and of each of its dialogs fits its control.
TEST_F(MainMenu, EveryTextOfTheMenuAndItsDialogsFitsItsControl)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    // Each dialog looked at while it is the one open.
    auto look = [&](CMenuDialog* open, const char* where) {
        Step();
        EXPECT_EQ(Active(), open) << where;
        EXPECT_EQ(TextFits::TextOverflows(*m_application->GetControlsManager()), "") << where;
    };
    look(Menu()->GetMainMenuDlg(), "the main menu");
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    look(Menu()->GetProfilesDlg(), "the players");
    ClickControl(Menu()->GetProfilesDlg(), kProfileNew);
    look(Menu()->GetNewNameDlg(), "a new player's name");
    Type("Anna");
    ClickControl(Menu()->GetNewNameDlg(), kNameConfirm, 2.0);
    // Two players: one can be deleted.
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    ClickControl(Menu()->GetProfilesDlg(), kProfileDelete);
    look(Menu()->GetProfileDeleteDlg(), "the question before a player is deleted");
    ClickControl(Menu()->GetProfileDeleteDlg(), kDeleteKeep);
    ClickControl(Menu()->GetProfilesDlg(), kProfileChoose);
    ClickControl(Menu()->GetMainMenuDlg(), kOptions);
    look(Menu()->GetOptionsDlg(), "the options");
    ClickControl(Menu()->GetOptionsDlg(), kOptionsLeave);
    ClickControl(Menu()->GetMainMenuDlg(), kHelp);
    look(Menu()->GetHelpDlg(), "the help");
    ClickControl(Menu()->GetHelpDlg(), kHelpClose);
    ClickControl(Menu()->GetMainMenuDlg(), kPlay);
    look(Menu()->GetFemaleSelectDlg(), "the first guest's choice");
    ClickControl(Menu()->GetFemaleSelectDlg(), kFemaleBack);
    look(Menu()->GetMainMenuDlg(), "the main menu again");
}

using TestSupport::SetDeviceMode;

// On a screen of another shape than the picture's (1920 x 1080 is wider than its 1680 x 1050)
// the picture fills the whole screen: no white bars at the sides. The welcome line keeps its
// place at the screen's top while the menu's dialog lies at the bottom, and is drawn and
// clicked there (it was cut away with the dialog's rectangle).
TEST_F(MainMenu, AtAnySizeThePictureFillsTheScreenAndTheWelcomeLineShowsAtTheTop)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Graphics::CGraphics& device = *m_application->GetGraphics();
    const struct
    {
        int32_t width, height;
    } sizes[] = {{1920, 1080}, {1024, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        SetDeviceMode(device, size.width, size.height);
        Menu()->LayoutMainMenu();
        Step();
        // Back-buffer pixel of a screen point: the device fits the screen into 1024 x 768.
        const auto at = [&](int32_t x, int32_t y) {
            return BackBufferPixel(int32_t(int64_t(x) * 1024 / size.width), int32_t(int64_t(y) * 768 / size.height));
        };
        const Engine::Controls::SControlRect welcome =
            Menu()->GetMainMenuDlg()->GetChildByID(kWelcomeLine)->GetScreenRect();
        EXPECT_EQ(welcome.top, 36) << "the welcome line keeps its distance to the screen's top";
        const int32_t cx = (welcome.left + welcome.right) / 2, cy = (welcome.top + welcome.bottom) / 2;
        const Engine::ref_ptr<Engine::Controls::CBaseControl> hit =
            m_application->GetControlsManager()->GetDesktopPtr()->ChildFromPoint(cx, cy);
        EXPECT_EQ(hit.Get(), Menu()->GetMainMenuDlg()->GetChildByID(kWelcomeLine)) << "a click on the line misses it";
        Frame([&] {
            // The night sky's blue at the top of both sides, where the bars were white: most
            // pixels of a small patch (a snowflake may fall on a few).
            for (int32_t x : {4, 40, 90, size.width - 90, size.width - 40, size.width - 5}) {
                int sky = 0;
                for (int32_t dy = -4; dy <= 4; dy += 2)
                    for (int32_t dx = -4; dx <= 4; dx += 2) {
                        const uint32_t p = at(std::clamp(x + dx, 0, size.width - 1), 60 + dy);
                        sky += (p & 0xFF) > ((p >> 16) & 0xFF) + 20 && ((p >> 16) & 0xFF) < 0xA0;
                    }
                EXPECT_GE(sky, 20) << "x " << x << ": " << std::hex << at(x, 60);
            }
            // The line's white letters over the sky.
            int bright = 0;
            for (int32_t y = welcome.top; y < welcome.bottom; y += 2)
                for (int32_t x = welcome.left; x < welcome.right; x += 2) {
                    const uint32_t p = at(x, y);
                    bright += (p & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && ((p >> 16) & 0xFF) >= 0xE0;
                }
            EXPECT_GT(bright, 20) << "the welcome line is not drawn";
        });
    }
}

// The menu's board keeps its design size and hangs from the screen's bottom right of the
// centre while the picture grows with the screen, so the taller the screen the further the board
// reaches into the picture. At every screen size the game offers, what the board covers is no
// part of the hotel: the picture is drawn with the menu hidden and the hotel's lit windows and
// walls are looked for in the board's rectangle; beside the board the hotel is in sight.
TEST_F(MainMenu, AtEachScreenSizeTheBoardLeavesTheHotelInSight)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Graphics::CGraphics& device = *m_application->GetGraphics();
    constexpr int32_t kBoard = 1010;
    const struct
    {
        int32_t width, height;
    } sizes[] = {{1024, 768}, {1024, 600}, {1280, 720}, {1280, 1024}, {1680, 1050}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        SetDeviceMode(device, size.width, size.height);
        Menu()->LayoutMainMenu();
        MoveTo(2, 2);
        Step();
        const Engine::Controls::SControlRect board =
            Menu()->GetMainMenuDlg()->GetChildByID(kBoard)->GetScreenRect();
        // The back buffer holds the screen fitted into 1024 x 768.
        const auto toBufferX = [&](int32_t x) { return int32_t(int64_t(x) * 1024 / size.width); };
        const auto toBufferY = [&](int32_t y) { return int32_t(int64_t(y) * 768 / size.height); };
        // A lit window's glass: warm orange to yellow; a wall plank: dark reddish brown.
        const auto window = [](uint32_t p) {
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            return r >= 0xE0 && g >= 0x90 && g < r && b + 0x50 <= r;
        };
        const auto wall = [](uint32_t p) {
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            return r >= 0x40 && r <= 0x80 && g + 0x18 <= r && b + 0x08 <= g;
        };
        const auto count = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, auto is) {
            int n = 0;
            for (uint32_t p : BackBufferPixels(std::max(toBufferX(left), 0), std::max(toBufferY(top), 0),
                                               std::min(toBufferX(right), 1024), std::min(toBufferY(bottom), 768)))
                n += is(p);
            return n;
        };
        Menu()->GetMainMenuDlg()->SetVisible(false);
        Frame([&] {
            const int windows = count(board.left, board.top, board.right, board.bottom, window);
            const int walls = count(board.left, board.top, board.right, board.bottom, wall);
            EXPECT_EQ(windows, 0) << "lit windows of the hotel under the board";
            // A pine's trunk may stand there; the hotel's wall is many times larger.
            EXPECT_LT(walls, (toBufferX(board.right) - toBufferX(board.left)) * 4) << "the hotel's wall under the board";
            // Left of the board, the hotel with its windows.
            EXPECT_GT(count(0, board.top - (board.bottom - board.top) / 2, board.left, board.bottom, window), 200)
                << "no lit window beside the board";
        });
        Menu()->GetMainMenuDlg()->SetVisible(true);
    }
}

TEST_F(MainMenu, PixelsShowTheWelcomeLineTheMenuAndADimmedDialog)
{
    StartMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    MoveTo(40, 700);
    Step();
    const Engine::Controls::SControlRect welcome =
        Menu()->GetMainMenuDlg()->GetChildByID(kWelcomeLine)->GetScreenRect();
    const Engine::Controls::SControlRect play = Menu()->GetMainMenuDlg()->GetChildByID(kPlay)->GetScreenRect();
    double skyBefore = 0;
    Frame([&] {
        // The welcome line's white letters over the night sky.
        EXPECT_GT(CountBright(welcome.left, welcome.top, welcome.right - welcome.left,
                              welcome.bottom - welcome.top, 0xE0),
                  60);
        // The wooden play sign: brown, red (high byte) above blue.
        const uint32_t wood = BackBufferPixel(play.left + 20, (play.top + play.bottom) / 2 + 6);
        EXPECT_GT((wood >> 16) & 0xFF, (wood & 0xFF) + 40) << std::hex << wood;
        skyBefore = Brightness(40, 120, 200, 150);
    });
    OpenProfiles();
    ASSERT_FALSE(HasFatalFailure());
    const Engine::Controls::SControlRect dialog = Menu()->GetProfilesDlg()->GetScreenRect();
    const Engine::Controls::SControlRect paper = Menu()->GetProfilesDlg()->GetChildByID(1107)->GetScreenRect();
    auto* names = Menu()->GetProfilesDlg()->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
    ASSERT_NE(names, nullptr);
    ASSERT_NE(names->GetSelectedRow(), nullptr);
    const Engine::Controls::SControlRect list = names->GetScreenRect();
    const Engine::Controls::SControlRect row = names->GetSelectedRow()->rect;
    // The list's window colour is clear, so the paper picture under it shows; a picture
    // control finds its sprite in its first drawn frame and draws from the next one.
    Frame([] {});
    Frame([&] {
        // Everything below the dialog is darkened by "DIALOG_BELOW_BLACK_ALPHA".
        EXPECT_LT(Brightness(40, 120, 200, 150), skyBefore * 0.8);
        // The snowy list paper with the players' names.
        EXPECT_GT(CountBright(paper.left + 4, paper.bottom - 40, paper.right - paper.left - 8, 30, 0xE0), 100);
        // The panel's night blue inside the dialog's frame.
        const uint32_t panel = BackBufferPixel(dialog.left + 12, dialog.bottom - 20);
        EXPECT_GT(panel & 0xFF, ((panel >> 16) & 0xFF) + 20) << std::hex << panel;
        // The current player's row is selected: its white name stands out of the band behind
        // it (on a light grey band it could hardly be read). The band's middle value is its
        // fill, the brightest pixel the letters.
        // (A row is as wide as its column, far wider than the list: the band ends with the list.)
        const Engine::Controls::SControlRect band{list.left + row.left, list.top + row.top,
                                                  std::min(list.left + row.right, list.right), list.top + row.bottom};
        std::vector<double> shades;
        for (int32_t y = band.top; y < band.bottom; ++y)
            for (int32_t x = band.left; x < band.right; ++x)
                shades.push_back(Luminance(BackBufferPixel(x, y)));
        ASSERT_GT(shades.size(), 100u);
        std::sort(shades.begin(), shades.end());
        const double fill = shades[shades.size() / 2];
        const double letters = shades.back();
        EXPECT_GT((letters + 0.05) / (fill + 0.05), 4.5) << "fill " << fill << ", letters " << letters;
    });
}

} // namespace

namespace {

// The welcome text comes from the locale file: the name goes in place of its first "%s" and
// nothing else of the text is read as a format (a "%n" or a second "%s" stays as it is).
TEST(MainMenuWelcome, TheNameGoesInPlaceOfTheFirstPercentSOnly)
{
    using HotelMainMenu::FormatWelcome;
    const struct
    {
        const char* text;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Welcome back, %s!", "Anna", "Welcome back, Anna!"},
        {"Hello %s, %s and %n %d", "Bo", "Hello Bo, %s and %n %d"},
        {"No name here", "Bo", "No name here"},
        {"%s", "%s%n", "%s%n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWelcome(Engine::CString(c.text), Engine::CString(c.name)), Engine::CString(c.expected))
            << c.text;
}

} // namespace

// A quick click on Play (the pointer comes onto it, presses and lets go within one step) in the
// first steps in which the menu is on the screen, while it still fades in, opens the look
// selection: the menu takes the click as soon as it shows.
TEST_F(MainMenu, AQuickClickOnPlayWhileTheMenuFadesInStartsAtOnce)
{
    for (int wait = 0; wait < 3; ++wait) {
        SCOPED_TRACE("steps after the menu came: " + std::to_string(wait));
        StartToSplashClick();
        ASSERT_FALSE(HasFatalFailure());
        MoveTo(10, 10);
        for (int i = 0; i < 60 && !Menu(); ++i)
            Step();
        ASSERT_TRUE(Menu()) << m_work->LogText();
        for (int i = 0; i < wait; ++i)
            Step();
        EXPECT_TRUE(Parts().IsInTransition()) << "the menu still fades in";
        const Engine::Controls::SControlRect rect = Menu()->GetMainMenuDlg()->GetChildByID(kPlay)->GetScreenRect();
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        MoveTo(x, y);
        Button(x, y, true);
        Button(x, y, false);
        Step();
        RunFor(2.0);
        EXPECT_EQ(Active(), Menu()->GetFemaleSelectDlg()) << "the click on Play was lost";
        StopGame();
    }
}
