// The splash on the demo data set, in a real SDL window on the Direct3D 8 driver's OpenGL
// backend: its timings, the skip by a mouse click that SDL delivers through the window layer,
// "splash.png" of the working folder, and pixels read back from its frames (the logo scene with
// its title in the sprite fonts, the hidden marker, the cursor, the loading screen).
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "engine/graphics/Graphics.h"
#include "game/shell/HotelSplashPart.h"
#include "tests/game/shell/GameFixture.h"
#include "tools/demogame/DemoGame.h"
#include "tools/imagegen/ImageGen.h"

namespace {

using namespace HotelShell;
using D3D8DriverTest::Near;

// The logo and the loading scene are laid out for 1680 x 1050 and centred in 1024 x 768.
constexpr int kDesignX = (1024 - 1680) / 2;
constexpr int kDesignY = (768 - 1050) / 2;

class Splash : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    CHotelSplashPart* SplashPart()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* splash = Engine::DynamicCast<CHotelSplashPart>(part.Get()))
                return splash;
        return nullptr;
    }
    // The splash only cares that a button went down or up, not where.
    void Button(bool down, Uint8 button = SDL_BUTTON_LEFT) { CGameFixture::Button(500, 400, down, button); }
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
    bool Refused() const
    {
        return m_work->LogText().find("CHotelPartManager::CreatePart(1) : No maker is registered for the main menu "
                                      "screen, state 5 is refused") != std::string::npos;
    }
};

TEST_F(Splash, LogoPlaysItsLengthThenAsksForTheMainMenu)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    CHotelSplashPart* splash = SplashPart();
    ASSERT_TRUE(splash);
    EXPECT_EQ(Parts().GetState(), kStateSplash);
    EXPECT_EQ(splash->GetImageCount(), 0);
    Step();
    EXPECT_EQ(splash->GetCurrentStep(), CHotelSplashPart::kStepLogo) << "no pictures: the logo";
    // Without sound the logo follows its own clock: 5 seconds of the sub-scene at speed 1.
    while (!Parts().IsChangePending() && m_time < 10.0)
        Step();
    EXPECT_EQ(Parts().GetState(), kStateMainMenu);
    EXPECT_GT(splash->GetStepTime(), 5.0f);
    EXPECT_LE(splash->GetStepTime(), 5.0f + 0.11f);
    // The splash fades out, then the main menu, which this build lacks, is refused.
    RunFor(0.4);
    EXPECT_FALSE(Refused());
    RunFor(0.3);
    EXPECT_TRUE(Refused());
    EXPECT_TRUE(Parts().GetParts().empty());
}

TEST_F(Splash, AClickSkipsTheLogo)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0); // the part manager's fade-in is over
    ASSERT_FALSE(Parts().IsInTransition());
    MoveTo(500, 400);
    Step();
    EXPECT_FALSE(Parts().IsChangePending());
    Button(true);
    Step();
    EXPECT_TRUE(Parts().IsChangePending()) << "the click asks for the main menu at once";
    EXPECT_EQ(Parts().GetState(), kStateMainMenu);
    Button(false);
    RunFor(0.7);
    EXPECT_TRUE(Refused());
}

TEST_F(Splash, AClickDuringTheFadeInSkipsRightAfterIt)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    Step();
    ASSERT_TRUE(Parts().IsInTransition());
    Button(true, SDL_BUTTON_RIGHT);
    Step();
    Button(false, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(SplashPart()->IsSkipRequested());
    EXPECT_FALSE(Parts().IsChangePending());
    // The part manager's fade-in (0.5 s) ends in the step at 0.6 s; the remembered click asks
    // for the main menu in that same step.
    while (!Parts().IsChangePending() && m_time < 2.0) {
        EXPECT_TRUE(Parts().IsInTransition());
        Step();
    }
    EXPECT_TRUE(Parts().IsChangePending());
    EXPECT_NEAR(m_time, 0.7, 0.01) << "the step at 0.6 s";
}

TEST_F(Splash, PicturesEachStayTwoSecondsAndLaterOnesFadeIn)
{
    StartGame(3);
    ASSERT_FALSE(HasFatalFailure());
    CHotelSplashPart* splash = SplashPart();
    ASSERT_EQ(splash->GetImageCount(), 3);
    struct SSeen
    {
        double time;
        int index;
        bool fading;
    };
    std::vector<SSeen> changes;
    int last = -2;
    while (!Parts().IsChangePending() && m_time < 12.0) {
        Step();
        if (splash->GetImageIndex() != last) {
            last = splash->GetImageIndex();
            changes.push_back({m_time, last, splash->IsFadingIn()});
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].index, 0);
    EXPECT_FALSE(changes[0].fading) << "the first picture shows under the part manager's fade-in";
    EXPECT_EQ(changes[1].index, 1);
    EXPECT_TRUE(changes[1].fading);
    EXPECT_EQ(changes[2].index, 2);
    EXPECT_TRUE(changes[2].fading);
    // Each picture stays until its step time passes 2 seconds.
    EXPECT_NEAR(changes[1].time - changes[0].time, 2.1, 0.11);
    EXPECT_NEAR(changes[2].time - changes[1].time, 2.1, 0.11);
    EXPECT_NEAR(m_time - changes[2].time, 2.1, 0.11);
    EXPECT_EQ(Parts().GetState(), kStateMainMenu);
}

TEST_F(Splash, PictureOfTheWorkingFolderIsShownLast)
{
    // A picture written by the project's image writer.
    ImageGen::PngDesc png;
    png.width = 64;
    png.height = 48;
    png.colorType = 2;
    png.rows.assign(size_t(64 * 48 * 3), 0x80);
    const std::vector<uint8_t> bytes = ImageGen::PngFile(png);
    ASSERT_FALSE(bytes.empty());
    ShellTest::WriteText(m_work->Root() / "splash.png", std::string(bytes.begin(), bytes.end()));
    StartGame(3);
    ASSERT_FALSE(HasFatalFailure());
    CHotelSplashPart* splash = SplashPart();
    ASSERT_EQ(splash->GetImageCount(), 4);
    EXPECT_NE(splash->GetImages()[3].first, splash->GetImages()[0].first) << "a sprite of its own";
    EXPECT_EQ(splash->GetImages()[3].second, 0);
}

TEST_F(Splash, ACorruptedPictureOfTheWorkingFolderFailsTheStart)
{
    ShellTest::WriteText(m_work->Root() / "splash.png", "this is not a picture");
    try {
        StartGame(0);
        FAIL() << "no exception";
    } catch (const Engine::CException& exception) {
        EXPECT_STREQ(exception.what(), "Can't open local bitmap 'splash.png', corrupted file");
    }
}

TEST_F(Splash, LogoFrameShowsTheTitleInTheSpriteFontsAndTheCursor)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    // The title of the logo: the letters' row on screen.
    const std::vector<DemoGame::SFontMetrics> fonts = DemoGame::MakeFontMetrics();
    int titleHeight = 0;
    for (const auto& font : fonts)
        if (font.name == "splash_title_font")
            titleHeight = font.lineHeight;
    ASSERT_GT(titleHeight, 0);
    const int titleTop = 205 + kDesignY;
    int before = -1;
    Step();
    Frame([&] { before = CountBright(150, titleTop, 724, titleHeight, 0xF0); });
    // The letters fall in one after another; all have landed before 2.5 s.
    while (m_time < 3.0)
        Step();
    MoveTo(200, 60); // in the night sky
    Step();
    int after = -1;
    Frame([&] {
        after = CountBright(150, titleTop, 724, titleHeight, 0xF0);
        // The marker that the splash hides is never drawn.
        const uint32_t marker = BackBufferPixel(760 + 80 + kDesignX, 200 + 20 + kDesignY);
        EXPECT_FALSE(Near(marker, 0xFF00FF, 40)) << std::hex << marker;
        // The arrow cursor: its tip at the pointer less the hot spot (4, 6), a light body below.
        EXPECT_GE(BackBufferPixel(200 - 4 + 5, 60 - 6 + 20) >> 16, 0xB0u) << "the cursor's body";
        EXPECT_LT(BackBufferPixel(200 + 40, 60 + 40) >> 16, 0x60u) << "the sky beside it";
    });
    EXPECT_LT(before, 40) << "no title yet";
    EXPECT_GT(after, 400) << "the title's white letters";
}

TEST_F(Splash, LoadingScreenFillsItsBarFromTheLeft)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    // The bar of the loading scene: 640 x 26 at (520, 800) of 1680 x 1050.
    const int barLeft = 520 + kDesignX;
    const int barY = 800 + 13 + kDesignY;
    auto paint = [&](float progress, auto check) {
        Frame([&] {
            m_application->Paint(progress, true);
            Engine::Graphics::CDrawQueue(m_driver.get()).FlushIfPending();
            check();
        });
    };
    paint(0.5f, [&] {
        const uint32_t filled = BackBufferPixel(barLeft + 100, barY);
        const uint32_t empty = BackBufferPixel(barLeft + 540, barY);
        EXPECT_GT(filled >> 16, 0xC0u) << std::hex << filled << ": the warm bar";
        EXPECT_LT(empty >> 16, 0x40u) << std::hex << empty << ": the empty track";
    });
    // At the start and the end the screen is under an opaque black overlay.
    paint(0.0f, [&] { EXPECT_TRUE(Near(BackBufferPixel(barLeft + 100, barY), 0x000000, 2)); });
    paint(1.0f, [&] { EXPECT_TRUE(Near(BackBufferPixel(barLeft + 540, barY), 0x000000, 2)); });
}

// The device's current mode as a change of video mode leaves it (the test's window keeps its
// 1024 x 768 buffer, into which the device fits the screen).
struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

// On a screen larger than the loading scene's 1680 x 1050 (1920 x 1080) the scene is scaled up
// about the screen's centre until it covers it: no white bars beside or above it, and the bar
// filled where the scaled scene has it.
TEST_F(Splash, LoadingScreenCoversAScreenLargerThanItsScene)
{
    StartGame(0);
    ASSERT_FALSE(HasFatalFailure());
    Engine::Graphics::CGraphics& device = *m_driver;
    const Engine::Graphics::CVideoMode design = device.GetCurrentMode();
    Engine::Graphics::CVideoMode wide = design;
    wide.width = 1920;
    wide.height = 1080;
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SModeSetter::SetCurrentMode;
    (device.*setter)(wide);
    // A screen point read from the 1024 x 768 buffer.
    const auto at = [&](int x, int y) { return BackBufferPixel(x * 1024 / 1920, y * 768 / 1080); };
    // The scene's point (x, y) on the screen: centred ((1920 - 1680) / 2, (1080 - 1050) / 2),
    // then scaled by 1920 / 1680 about the screen's centre.
    constexpr double kScale = 1920.0 / 1680.0;
    const auto screenX = [&](double x) { return int(960.0 + kScale * (x + 120.0 - 960.0)); };
    const auto screenY = [&](double y) { return int(540.0 + kScale * (y + 15.0 - 540.0)); };
    Frame([&] {
        m_application->Paint(0.5f, true);
        Engine::Graphics::CDrawQueue(m_driver.get()).FlushIfPending();
        const auto white = [](uint32_t p) { return Near(p & 0xFFFFFFu, 0xFFFFFF, 24); };
        // The sides and the top and bottom edges, where white bars were left.
        const std::pair<int, int> edges[] = {{4, 540}, {60, 300}, {1915, 540}, {1860, 800}, {960, 4}, {960, 1076}};
        for (const auto& [x, y] : edges)
            EXPECT_FALSE(white(at(x, y))) << x << ", " << y << ": " << std::hex << at(x, y);
        // The bar: 640 x 26 at (520, 800) of the scene, half filled.
        const uint32_t filled = at(screenX(520 + 100), screenY(813));
        const uint32_t empty = at(screenX(520 + 540), screenY(813));
        EXPECT_GT(filled >> 16, 0xC0u) << std::hex << filled << ": the warm bar";
        EXPECT_LT(empty >> 16, 0x40u) << std::hex << empty << ": the empty track";
    });
    (device.*setter)(design);
}

} // namespace
