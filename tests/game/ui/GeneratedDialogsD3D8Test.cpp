// The help and options dialogs of the demo game's data set ("place/controls.place" with its
// sprites, texts, fonts and named values, as the generator makes them for the game), built by
// their class names with the application's controls builder in a 1024 x 768 window on the
// Direct3D 8 driver, drawn and read back, and driven by real SDL input: the pages leafed
// through, the volumes dragged, the options ticked and applied.
#include <unistd.h>

#include <filesystem>

#include "engine/app/Timer.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/File.h"
#include "engine/core/text/Utf8.h"
#include "engine/sound/SoundSystem.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MenuButton.h"
#include "game/ui/SimpleControls.h"
#include "game/ui/UiConstants.h"
#include "platform/base/Time.h"
#include "tests/game/ui/GameUiTestSupport.h"
#include "tools/demogame/DemoGame.h"

namespace GameUiTest {
namespace {

using namespace HotelUi;

// The data set, made once for the test program.
const std::vector<DemoGame::SFile>& DataSet()
{
    static const std::vector<DemoGame::SFile> files = [] {
        TestSupport::RunStartupRegistrationOnce();
        return DemoGame::MakeDataSet();
    }();
    return files;
}

// The demo game's data folder, mounted for the life of the object.
class CGeneratedFolder
{
public:
    CGeneratedFolder()
    {
        char pattern[] = "/tmp/orv-gamectl-XXXXXX";
        if (!::mkdtemp(pattern))
            ADD_FAILURE() << "mkdtemp";
        m_path = pattern;
        std::string error;
        if (!DemoGame::WriteFolder(DataSet(), m_path.string(), error))
            ADD_FAILURE() << error;
        ::CFileManager& files = ::CFileManager::Get();
        files.Clear();
        files.AddFolder(m_path.string().c_str());
        files.SetFoldersEnabled(true);
    }
    ~CGeneratedFolder()
    {
        ::CFileManager::Get().Clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CGeneratedFolder(const CGeneratedFolder&) = delete;
    CGeneratedFolder& operator=(const CGeneratedFolder&) = delete;

private:
    std::filesystem::path m_path;
};

class GeneratedDialogsD3D8 : public GameUiD3D8
{
protected:
    void TearDown() override
    {
        m_smallFont = nullptr;
        m_fonts = nullptr;
        delete m_application.m_config;
        m_application.m_config = nullptr;
        GameUiD3D8::TearDown();
        m_generated.reset();
    }
    // The game's data folder, the application in a 1024 x 768 window, the locale and the fonts
    // of the set, the game's named values behind the host, and the controls file.
    void StartGenerated()
    {
        m_generated = std::make_unique<CGeneratedFolder>();
        StartApplicationSized(1024, 768);
        if (HasFatalFailure())
            return;
        Engine::CLocaleManager& locale = *m_application.m_localeManager;
        locale.Load("Locale.xml");
        locale.ChooseActiveLocale(Engine::CString());
        m_application.GetControlsBuilder()->SetLocaleManager(&locale);
        Engine::Graphics::SetUpSprFileManager(m_driver.get());
        m_fonts = Engine::Graphics::GetSprFileManager(*m_driver)->LoadFile("spr/fonts.spr", false);
        ASSERT_TRUE(m_fonts);
        m_smallFont = new Engine::Graphics::CFont(locale.FindFont("small_font"), m_driver.get(), m_fonts,
                                                  Engine::CString("small_font"));
        m_font = m_smallFont;
        m_host = std::make_unique<CTestHost>();
        m_host->Load();
        HotelUi::SetControlsHost(m_host.get());
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(m_driver.get());
        m_places = new Engine::Graphics::PlaceFile::CPlaceFileLocalManager(m_driver.get());
        m_placeFile = m_places->LoadPlaceFile("place/controls.place", false);
        ASSERT_TRUE(m_placeFile);
    }
    std::string TextOf(CBaseControl* control) { return Engine::WideToUTF8(control->GetTextW()).c_str(); }

    std::unique_ptr<CGeneratedFolder> m_generated;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_fonts;
    Engine::ref_ptr<Engine::Graphics::CFont> m_smallFont;
};

TEST_F(GeneratedDialogsD3D8, HelpPagesOfTheGeneratedLayer)
{
    StartGenerated();
    ASSERT_FALSE(HasFatalFailure());
    auto* help = Build<CHotelHelpDlg>(kHelpLayer);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->pageCount, DemoGame::kHelpPages);
    help->FadeIn(0.0);
    Run(10, 0.1);
    EXPECT_EQ(help->fade, 1.0f);
    CBaseControl* picture = help->GetChildByID(kHelpPicture);
    const SControlRect at = picture->GetScreenRect();
    EXPECT_EQ(at.Width(), 240);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(at.left + 10, at.top + 10), DemoGame::kHelpPageSky[0], 4))
        << std::hex << BackBufferPixel(at.left + 10, at.top + 10);
    EXPECT_TRUE(Near(BackBufferPixel(at.right - 10, at.top + 20), DemoGame::kHelpPageSky[0], 4));
    // The page's text in the statics' colour over the dark panel.
    const SControlRect text = help->GetChildByID(kHelpText)->GetScreenRect();
    EXPECT_GT(CountNear(text.left, text.top, text.right, text.bottom, 0xEEF4FA, 40), 100);
    EndFrame();
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpText)).rfind("Click a guest", 0), 0u);

    const SControlRect next = help->GetChildByID(kHelpNext)->GetScreenRect();
    Click((next.left + next.right) / 2, (next.top + next.bottom) / 2);
    EXPECT_EQ(TextOf(help->GetChildByID(kHelpCounter)), " 2/3");
    Run(1, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(at.left + 10, at.top + 10), DemoGame::kHelpPageSky[1], 4));
    EndFrame();
    Click((next.left + next.right) / 2, (next.top + next.bottom) / 2);
    Run(1, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(at.left + 10, at.top + 10), DemoGame::kHelpPageSky[2], 4));
    EndFrame();
    EXPECT_TRUE(help->GetChildByID(kHelpNext)->HasStyle(STYLE_DISABLED));

    const SControlRect close = help->GetChildByID(kHelpClose)->GetScreenRect();
    Click((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    EXPECT_EQ(help->result, kHelpClose);
    EXPECT_EQ(m_host->sounds.back(), "click");
}

TEST_F(GeneratedDialogsD3D8, OptionsOfTheGeneratedLayer)
{
    CVolumesAndClock volumes(0.5f, 0.5f);
    Engine::Sound::CSoundSystem& sound = Engine::Sound::GetSoundSystem();
    StartGenerated();
    ASSERT_FALSE(HasFatalFailure());
    auto* config = new Engine::CStdGameConfigFile(0x4C544F48, 0x12000);
    m_application.m_config = config;
    auto* options = Build<CHotelOptionsDlg>(kOptionsLayer);
    ASSERT_NE(options, nullptr);
    options->SetVisible(true);
    options->ReadOptions();
    auto* effects = options->GetChildByIDAs<CMenuSlider>(kOptionsEffectsVolume);
    EXPECT_EQ(effects->GetTrackLength(), 240) << "the track's 260 less the thumb's 20";
    EXPECT_EQ(effects->GetThumbOffset(), 120);

    // The effects slider dragged by its thumb to the right end: heard at once, with a click.
    const SControlRect track = effects->GetScreenRect();
    const int32_t thumbX = track.left + 130, y = (track.top + track.bottom) / 2;
    MoveTo(thumbX, y);
    Tick();
    Button(thumbX, y, true);
    Tick();
    volumes.Wait(0.3);
    MoveTo(track.right + 40, y);
    Tick();
    Button(track.right + 40, y, false);
    Tick();
    EXPECT_EQ(effects->GetPos(), 100);
    EXPECT_EQ(sound.GetGroupVolume(kEffectsGroup), 1.0f);
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"click"}));
    DrawFrame();
    // The thumb (a snowball) at the right end of the track.
    EXPECT_GT(CountNear(track.right - 20, track.top, track.right, track.bottom, 0xEEF4FF, 24), 100);
    EndFrame();

    // Full screen and the cursor ticked, then OK: everything applied, the display mode handed to
    // the game.
    for (int32_t id : {kOptionsFullscreen, kOptionsCursor}) {
        const SControlRect box = options->GetChildByID(id)->GetScreenRect();
        Click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        EXPECT_TRUE(options->GetChildByID(id)->HasStyle(STYLE_CHECKED)) << id;
    }
    const SControlRect ok = options->GetChildByID(kOptionsApplyAll)->GetScreenRect();
    Click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    EXPECT_EQ(options->result, kOptionsApplyAll);
    EXPECT_TRUE(options->ApplyOptions(true));
    EXPECT_EQ(m_host->videoModes, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(config->GetVolume1(), 1.0f);
    EXPECT_EQ(config->GetVolume2(), 0.5f);
    EXPECT_TRUE(config->GetSecondOption());
}

} // namespace
} // namespace GameUiTest
