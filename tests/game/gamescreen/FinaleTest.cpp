// The game's ending in the real game on the generated hotel: the story's last stage done, the
// final cut plays its scene and its two video messages, the credits roll (read back from the back buffer where they are
// drawn), the game is saved and the main menu comes back; and the developer keys, pressed as
// real SDL key events, which do nothing unless debug mode is on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <set>
#include <vector>

#include "game/level/HotelScroller.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/Tutorial.h"
#include "game/shell/HotelConfig.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/support/DeviceMode.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/Finale.h"
#include "tools/demogame/VideoMessages.h"

namespace GameScreenTest {

namespace {

class Finale : public CStoryScreenFixture
{
protected:
    // A key of the keyboard as SDL reports it to the game's window.
    void Key(SDL_Scancode scancode, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = Window();
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }
    // Keys pressed together for a step, then released for a step.
    void Press(std::initializer_list<SDL_Scancode> keys)
    {
        for (SDL_Scancode key : keys)
            Key(key, true);
        Step();
        for (SDL_Scancode key : keys)
            Key(key, false);
        Step();
    }
    // Pixels of the row whose red, green and blue are all at least 0xF8: the credits' white
    // text (the final-cut scene's snow, moon and stars are never that white).
    int WhitePixelsInRow(int y)
    {
        int count = 0;
        for (int x = 0; x < 1024; x += 2) {
            const uint32_t pixel = BackBufferPixel(x, y);
            if ((pixel & 0xFF) >= 0xF8 && ((pixel >> 8) & 0xFF) >= 0xF8 && ((pixel >> 16) & 0xFF) >= 0xF8)
                ++count;
        }
        return count;
    }
    // Opaque red pixels (the developer text overlay's colour) in a box.
    int RedPixels(int x0, int y0, int x1, int y1)
    {
        int count = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const uint32_t pixel = BackBufferPixel(x, y);
                if (((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x40 && (pixel & 0xFF) < 0x40)
                    ++count;
            }
        return count;
    }
    template <class TCondition>
    bool StepUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            Step();
        return condition();
    }
};

TEST_F(Finale, TheStoryEndRunsTheFinalCutAndTheCreditsThenSavesAndReturnsToTheMainMenu)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel* level = Level();
    ASSERT_TRUE(level);
    auto* quests = dynamic_cast<CHotelQuestManager*>(level->GetQuestManager());
    ASSERT_TRUE(quests);
    // At the story's end the tutorial's lessons are long over (its opening conversation, due a
    // few seconds into a new game, would hold the final cut's messages until clicked through).
    auto* tutorial = dynamic_cast<CHotelTutorial*>(level->GetTutorial());
    ASSERT_TRUE(tutorial);
    tutorial->current = int32_t(tutorial->steps.size());
    // The story's last stage with every quest done: the quest manager ends the story.
    quests->currentStage = int32_t(quests->stages.size()) - 1;
    for (const auto& quest : quests->GetCurrentStage()->quests)
        quest->solved = true;
    const std::vector<uint8_t> savedBefore = ProfileBytes();
    ASSERT_TRUE(StepUntil([&] { return level->finalCutRunning; }, 2.0)) << m_work->LogText();
    ASSERT_TRUE(StepUntil([&] { return level->FinalCut().IsStarted(); }, 3.0));
    // The final cut's two video messages (the rescue's answer, then the helicopter over the
    // yard), each shown in the video mode and clicked through line by line; then the credits.
    std::set<int32_t> videos;
    for (int i = 0; i < 1200 && !level->FinalCut().AreCreditsRunning(); ++i) {
        Step();
        if (Game()->GetMode() == HotelGameScreen::kModeVideo) {
            videos.insert(level->VideoMessages().GetRequestedId());
            if (i % 10 == 9)
                Click(512, 600);
        }
    }
    EXPECT_EQ(videos, (std::set<int32_t>{DemoGame::kFinalCutVideoId1, DemoGame::kFinalCutVideoId2}));
    ASSERT_TRUE(level->FinalCut().AreCreditsRunning()) << m_work->LogText();
    EXPECT_EQ(Game()->GetScenes().size(), 1u) << "the final-cut scene alone";

    // The credits: a white line where a text entry is, none in the middle of a wide space.
    CHotelScroller* scroller = level->FinalCut().GetScroller();
    const auto& entries = scroller->GetEntries();
    const auto& credits = DemoGame::CreditsEntries();
    size_t wideSpace = 0;
    for (size_t i = 0; i < credits.size(); ++i)
        if (std::string(credits[i].type) == "space" && credits[i].height >= 80)
            wideSpace = i;
    ASSERT_GT(wideSpace, 0u);
    ASSERT_TRUE(StepUntil([&] { return entries[wideSpace].y < 600.0f; }, 30.0));
    size_t text = wideSpace + 1;
    while (text < entries.size() && entries[text].kind != CHotelScroller::kText)
        ++text;
    ASSERT_LT(text, entries.size());
    ASSERT_TRUE(entries[text].visible);
    ASSERT_GT(entries[text].y, 20.0f);
    ASSERT_LT(entries[text].y, 748.0f);
    EXPECT_FLOAT_EQ(scroller->GetFade(), 1.0f);
    int textWhites = -1, spaceWhites = -1;
    uint32_t helicopter = 0;
    Frame([&] {
        textWhites = WhitePixelsInRow(int(std::lround(entries[text].y)));
        spaceWhites = WhitePixelsInRow(int(std::lround(entries[wideSpace].y)));
        // The helicopter's body, centred on the screen as the scene was laid out for 1680 x 1050.
        helicopter = BackBufferPixel(1100 + 130 - (1680 - 1024) / 2, 180 + 95 - (1050 - 768) / 2);
    });
    EXPECT_GE(textWhites, 3) << "the credits' text is drawn";
    EXPECT_EQ(spaceWhites, 0);
    EXPECT_TRUE(D3D8DriverTest::Near(helicopter, 0x1F2433, 12)) << std::hex << helicopter;
    // Every line stays readable where the scene is as white as the letters (the snowy roofs):
    // the credits alone over a white screen still leave dark pixels in each text's band, the
    // names' plain font as much as the headings' outlined one.
    {
        Engine::Graphics::CGraphics& device = *m_driver;
        device.m_inScene = 1;
        TestSupport::BeginFrame2D(device, 1024.0f, 768.0f, Engine::Graphics::SColor4{1.0f, 1.0f, 1.0f, 1.0f});
        if (!HasFatalFailure()) {
            scroller->Draw();
            Engine::Graphics::CDrawQueue(&device).FlushIfPending();
            device.Flush();
            int names = 0;
            for (const CHotelScroller::SEntry& entry : entries) {
                if (entry.kind != CHotelScroller::kText || !entry.visible || entry.text.IsEmpty() ||
                    entry.y - float(entry.height) / 2.0f < 0.0f || entry.y + float(entry.height) / 2.0f > 767.0f)
                    continue;
                names += entry.font == 2 ? 1 : 0;
                int dark = 0;
                for (int y = int(entry.y - float(entry.height) / 2.0f); y < int(entry.y + float(entry.height) / 2.0f); ++y)
                    for (int x = 0; x < 1024; ++x) {
                        const uint32_t p = BackBufferPixel(x, y);
                        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60)
                            ++dark;
                    }
                EXPECT_GE(dark, 40) << "the line '" << entry.text.c_str() << "' (font " << entry.font
                                    << ") vanishes on white";
            }
            EXPECT_GE(names, 1) << "a name among the lines looked at";
        }
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }
    // The credits take no click: no "Click anywhere to continue" is printed over them, even when
    // a talk or a message left the prompt on. Two frames of one moment, the prompt fully in and
    // fully out, are alike in the prompt's band.
    {
        Game()->SetClickPromptVisible(true);
        RunFor(1.5);
        ASSERT_TRUE(level->FinalCut().AreCreditsRunning());
        auto band = [&] {
            std::vector<uint32_t> pixels;
            Frame([&] {
                for (int y = 600; y < 700; y += 2)
                    for (int x = 200; x < 824; x += 2)
                        pixels.push_back(BackBufferPixel(x, y));
            });
            return pixels;
        };
        Game()->promptFade = 1.0f;
        Game()->promptPulse = 1.0f;
        const std::vector<uint32_t> with = band();
        Game()->promptFade = 0.0f;
        Game()->promptPulse = 0.0f;
        const std::vector<uint32_t> without = band();
        ASSERT_EQ(with.size(), without.size());
        int differ = 0;
        for (size_t i = 0; i < with.size(); ++i)
            differ += with[i] != without[i] ? 1 : 0;
        EXPECT_EQ(differ, 0) << "the click prompt is printed over the credits";
        Game()->SetClickPromptVisible(false);
    }
    // On a screen larger than the scene (1920 x 1080), drawn centred at its own size, its
    // picture reaches the screen's sides: no black bars beside the dawn.
    TestSupport::SetDeviceMode(*m_application->GetGraphics(), 1920, 1080);
    Frame([&] {
        for (int32_t x : {4, 60, 112, 1808, 1860, 1915})
            for (int32_t y : {200, 700, 1000}) {
                const uint32_t p = BackBufferPixel(x * 1024 / 1920, y * 768 / 1080);
                EXPECT_GT(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF), 90u)
                    << "black at " << x << ", " << y << ": " << std::hex << p;
            }
    });
    TestSupport::SetDeviceMode(*m_application->GetGraphics(), 1024, 768);

    // Rolled to the end: saved, back in the main menu.
    EXPECT_FALSE(level->FinalCut().IsFinished());
    ASSERT_TRUE(StepUntil([&] { return Menu() != nullptr && !Game(); }, 60.0)) << m_work->LogText();
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateMainMenu);
    const std::vector<uint8_t> savedAfter = ProfileBytes();
    EXPECT_FALSE(savedAfter.empty());
    EXPECT_NE(savedAfter, savedBefore) << "the final save";
}

TEST_F(Finale, DeveloperKeysDoNothingWithoutDebugModeAndWorkWithIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelLevel* level = Level();
    ASSERT_FALSE(m_application->IsDebugMode()) << "a game without \"Settings.xml\"";
    const auto chord = {SDL_SCANCODE_D, SDL_SCANCODE_E, SDL_SCANCODE_V};
    int redOff = -1;
    Frame([&] { redOff = RedPixels(0, 280, 400, 300); });
    Press(chord);
    Press({SDL_SCANCODE_F6});
    Press({SDL_SCANCODE_F5});
    EXPECT_FALSE(level->DeveloperTools().AreKeysEnabled());
    EXPECT_FALSE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork));
    EXPECT_FALSE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevTextOverlay));

    // Debug mode, as "Settings.xml" sets it: the chord first, then the keys.
    m_application->SetDebugMode(true);
    Press({SDL_SCANCODE_F6});
    EXPECT_FALSE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork)) << "a key before the chord";
    Press(chord);
    EXPECT_TRUE(level->DeveloperTools().AreKeysEnabled());
    Press({SDL_SCANCODE_F6});
    EXPECT_TRUE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork));
    Press({SDL_SCANCODE_F5});
    EXPECT_TRUE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevTextOverlay));
    // The text overlay: red lines from (0, 280).
    int redOn = -1;
    Frame([&] { redOn = RedPixels(0, 280, 400, 300); });
    EXPECT_GT(redOn, redOff + 5) << redOn << " " << redOff;
    // The grid overlay tints every cell of the world in view: most of the view changes (the
    // in-game dialogs over the world, such as the hint reminder, are not tinted).
    const auto sample = [&](std::vector<uint32_t>& out) {
        for (int y = 120; y <= 480; y += 60)
            for (int x = 440; x <= 1000; x += 80)
                out.push_back(BackBufferPixel(x, y));
    };
    std::vector<uint32_t> plain, grid;
    Frame([&] { sample(plain); });
    Press({SDL_SCANCODE_F8});
    EXPECT_TRUE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevGridOverlay));
    Frame([&] { sample(grid); });
    int changed = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (!D3D8DriverTest::Near(plain[i], grid[i], 16))
            ++changed;
    EXPECT_GT(changed * 2, int(plain.size())) << changed << " of " << plain.size();
    // Back out of debug mode: the keys reach the level no more.
    m_application->SetDebugMode(false);
    Press({SDL_SCANCODE_F6});
    EXPECT_TRUE(level->DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork));
}

} // namespace

} // namespace GameScreenTest
