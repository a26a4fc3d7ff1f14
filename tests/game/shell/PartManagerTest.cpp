// The part manager's screen changes with fake screens: the state table, the fades and their
// curves, the mini-game codes, removals and the refusal of screens this build lacks. No
// display or data set is needed: the screens are fakes registered through the part makers,
// and "xml/global.xml" is written by each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace {

using namespace HotelShell;
using Engine::ref_ptr;

// What the fake screens did, in order.
std::vector<std::string> g_events;

class CFakePart : public CHotelPart
{
    ORV_CLASS_DESC_BASE(CFakePart, CHotelPart)

public:
    CFakePart(CHotelPartManager* manager, const char* name) : CHotelPart(manager), m_name(name) {}
    void Start(double dt, double t) override
    {
        CHotelPart::Start(dt, t);
        g_events.push_back(m_name + ":start");
    }
    bool Update(double, double) override { return keep; }
    void Stop() override
    {
        g_events.push_back(m_name + ":stop");
        CHotelPart::Stop();
    }
    bool keep = true;

private:
    std::string m_name;
};

class CFakeGamePart : public CHotelGamePartBase
{
    ORV_CLASS_DESC_BASE(CFakeGamePart, CHotelGamePartBase)

public:
    CFakeGamePart(CHotelPartManager* manager, bool newGame) : CHotelGamePartBase(manager)
    {
        g_events.push_back(newGame ? "game:new" : "game:continue");
    }
    void Start(double dt, double t) override
    {
        CHotelPart::Start(dt, t);
        g_events.push_back("game:start");
    }
    void Stop() override
    {
        g_events.push_back("game:stop");
        CHotelPart::Stop();
    }
    void InitLevelState() override { g_events.push_back("game:init-level-state"); }
    void ResumeAfterMiniGame(double) override { g_events.push_back("game:resume"); }
    void UpdateUnderMiniGame(double, double) override { ++updatesUnderMiniGame; }
    void SaveGame(bool) override { g_events.push_back("game:save"); }
    int32_t GetInteractionMode() const override { return 256; }
    bool HasLevel() const override { return true; }
    void HandleLevelKeyboard(float) override {}
    void ResetEdgeScroll() override {}
    Engine::Geometry::CVector2 GetCameraPoint() const override { return {}; }
    void SetCameraPoint(const Engine::Geometry::CVector2&) override {}
    void SetMiniGameMusic(bool off) override { g_events.push_back(off ? "game:music-off" : "game:music-minigame"); }
    double GetSkipFillTime() const override { return 0.0; }
    bool IsSkipAllowed() const override { return true; }

    int updatesUnderMiniGame = 0;
};

class CFakeMiniGame : public CHotelMiniGamePartBase
{
    ORV_CLASS_DESC_BASE(CFakeMiniGame, CHotelMiniGamePartBase)

public:
    using CHotelMiniGamePartBase::CHotelMiniGamePartBase;
    void Start(double dt, double t) override
    {
        CHotelPart::Start(dt, t);
        g_events.push_back("minigame:start " + std::to_string(GetKind()) + "/" + std::to_string(GetVariant()));
    }
    void Stop() override
    {
        g_events.push_back("minigame:stop");
        CHotelPart::Stop();
    }
    bool WantsMiniGameMusic() const override { return true; }
};

ref_ptr<CHotelPart> MakeMainMenu(CHotelPartManager& manager, bool) { return new CFakePart(&manager, "menu"); }
ref_ptr<CHotelPart> MakeGame(CHotelPartManager& manager, bool newGame) { return new CFakeGamePart(&manager, newGame); }
ref_ptr<CHotelMiniGamePartBase> MakeMiniGame(CHotelPartManager& manager) { return new CFakeMiniGame(&manager); }

class PartManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        RegisterPartMaker(kPartMainMenu, &MakeMainMenu);
        RegisterPartMaker(kPartGame, &MakeGame);
        RegisterMiniGameMaker(kMiniGameLetters, &MakeMiniGame);
        RegisterMiniGameMaker(kMiniGameCircles2, &MakeMiniGame);
        m_application.reset(CHotelGameApplication::CreateApplication());
        SetFadeTimes("1.0", "0.5");
        m_manager = std::make_unique<CHotelPartManager>(m_application.get());
        m_manager->LoadGlobalSettings();
    }
    void TearDown() override
    {
        m_manager.reset();
        m_application.reset();
        RegisterPartMaker(kPartMainMenu, nullptr);
        RegisterPartMaker(kPartGame, nullptr);
        RegisterMiniGameMaker(kMiniGameLetters, nullptr);
        RegisterMiniGameMaker(kMiniGameCircles2, nullptr);
    }
    void SetFadeTimes(const char* fade, const char* miniGameFade)
    {
        m_work.WriteData("xml/global.xml", std::string("<global GAME_SCENE_FADE_TIME=\"") + fade +
                                               "\" GAME_SCENE_MINIGAME_FADE_TIME=\"" + miniGameFade +
                                               "\" DIALOG_BELOW_BLACK_ALPHA=\"0.6\"/>");
    }

    // Steps of 0.1 s from the current time; the last one is made at the given time.
    void RunUntil(double end)
    {
        while (m_time < end + 1e-6)
            Step();
    }
    // Times are counted in whole steps, so that they add up exactly.
    void Step()
    {
        m_manager->Update(0.1, m_time);
        ++m_steps;
        m_time = m_steps / 10.0;
    }
    // Up to the main menu, settled: the first change switches at once.
    void StartInMainMenu()
    {
        m_manager->RequestState(kStateMainMenu, false, true, false, false);
        RunUntil(1.5);
        ASSERT_FALSE(m_manager->IsInTransition());
    }
    // On to a new game, settled.
    void StartInGame()
    {
        StartInMainMenu();
        m_manager->RequestState(kStateNewGame, false, true, false, false);
        RunUntil(m_time + 2.5);
        ASSERT_EQ(m_manager->GetState(), kStateInGame);
        ASSERT_FALSE(m_manager->IsInTransition());
    }
    float FadeIn() const { return m_manager->GetFadeInCurve()->GetValue(); }
    float FadeOut() const { return m_manager->GetFadeOutCurve()->GetValue(); }
    std::vector<std::string> Events() const { return g_events; }

    ShellTest::CWorkFolder m_work;
    std::unique_ptr<CHotelGameApplication> m_application;
    std::unique_ptr<CHotelPartManager> m_manager;
    double m_time = 0.0;
    int m_steps = 0;
};

TEST_F(PartManager, FirstChangeSwitchesAtOnceAndFadesInFromBlack)
{
    m_manager->RequestState(kStateMainMenu, false, true, false, false);
    Step(); // t = 0
    ASSERT_EQ(m_manager->GetParts().size(), 1u);
    EXPECT_EQ(Events(), (std::vector<std::string>{"menu:start"}));
    EXPECT_EQ(m_manager->GetState(), kStateMainMenu);
    EXPECT_FALSE(m_manager->GetFadeOutCurve()) << "no fade-out before the first screen";
    ASSERT_TRUE(m_manager->GetFadeInCurve());
    EXPECT_FLOAT_EQ(FadeIn(), 1.0f);
    RunUntil(0.4);
    // The fade-in decelerates: (1 - u)^2.
    EXPECT_NEAR(FadeIn(), 0.36f, 1e-4f) << "u = 0.4";
    RunUntil(1.0);
    EXPECT_NEAR(FadeIn(), 0.0f, 1e-4f);
    EXPECT_TRUE(m_manager->IsInTransition());
    Step(); // t = 1.1: the curve has run out and goes
    EXPECT_FALSE(m_manager->GetFadeInCurve());
    EXPECT_FALSE(m_manager->IsInTransition());
}

TEST_F(PartManager, ChangeFadesOutSwitchesAndFadesIn)
{
    StartInMainMenu();
    g_events.clear();
    const double requested = m_time;
    m_manager->RequestState(kStateNewGame, false, true, false, false);
    Step();
    ASSERT_TRUE(m_manager->GetFadeOutCurve());
    EXPECT_FLOAT_EQ(FadeOut(), 0.0f);
    // A second request while the change is pending (a second click) is ignored.
    m_manager->RequestState(kStateMainMenu, false, true, false, false);
    EXPECT_EQ(m_manager->GetState(), kStateNewGame);
    RunUntil(requested + 0.4);
    // Towards any state but 3 the fade-out overshoots: 1.1 u^2, black at u = 0.9535.
    EXPECT_NEAR(FadeOut(), 1.1f * 0.16f, 1e-4f);
    EXPECT_EQ(m_manager->GetParts().size(), 1u) << "the menu stays until the screen is black";
    RunUntil(requested + 1.0); // u = 1: the curve's end, not yet past it
    EXPECT_NEAR(FadeOut(), 1.1f, 1e-4f);
    EXPECT_TRUE(Events().empty());
    Step(); // the fade-out has ended: stop, switch, fade in
    EXPECT_EQ(Events(), (std::vector<std::string>{"menu:stop", "game:new", "game:start"}));
    EXPECT_EQ(m_manager->GetState(), kStateInGame) << "a new game runs in state 3";
    ASSERT_EQ(m_manager->GetParts().size(), 1u);
    EXPECT_EQ(m_manager->GetParts()[0].Get(), m_manager->GetGamePart().Get());
    ASSERT_TRUE(m_manager->GetFadeInCurve());
    EXPECT_FLOAT_EQ(FadeIn(), 1.0f);
    EXPECT_FALSE(m_manager->GetFadeOutCurve());
}

TEST_F(PartManager, ContinueRunsTheLevelStartStepsOfASavedGame)
{
    StartInMainMenu();
    g_events.clear();
    m_manager->RequestState(kStateContinue, false, true, false, false);
    RunUntil(m_time + 1.3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"menu:stop", "game:continue", "game:start", "game:init-level-state"}));
    EXPECT_EQ(m_manager->GetState(), kStateInGame);
}

TEST_F(PartManager, WithFadeTimeZeroTheChangeCompletesInTheNextStep)
{
    SetFadeTimes("0.0", "0.0");
    m_manager->LoadGlobalSettings();
    StartInMainMenu();
    m_manager->RequestState(kStateNewGame, false, true, false, false);
    Step();
    EXPECT_EQ(m_manager->GetState(), kStateNewGame);
    Step();
    EXPECT_EQ(m_manager->GetState(), kStateInGame);
    EXPECT_TRUE(m_manager->GetGamePart());
}

TEST_F(PartManager, MiniGameComesInOverTheGameAndLeavesWithoutFadeIn)
{
    StartInGame();
    g_events.clear();
    const CHotelGamePartBase* game = m_manager->GetGamePart().Get();
    m_manager->miniGameCode = 0x0203;
    m_manager->RequestState(kStateMiniGame, true, false, true, true);
    EXPECT_TRUE(m_application->miniGameTransition);
    EXPECT_TRUE(m_application->fadeInAfterSwitch);
    Step();
    // Switched at once: the list dropped without stopping the game, the Letters game (kind
    // 0x200) with variant 3 made, its music asked for, and its fade-in started.
    EXPECT_EQ(Events(), (std::vector<std::string>{"minigame:start 512/3", "game:music-minigame"}));
    ASSERT_EQ(m_manager->GetParts().size(), 1u);
    EXPECT_EQ(m_manager->GetGamePart().Get(), game) << "the game lives on beside the list";
    ASSERT_TRUE(m_manager->GetFadeInCurve());
    EXPECT_DOUBLE_EQ(m_manager->GetFadeInCurve()->GetLength(), 0.5) << "the mini-game fade time";
    RunUntil(m_time + 1.0);
    EXPECT_GT(static_cast<const CFakeGamePart*>(game)->updatesUnderMiniGame, 5)
        << "the game keeps running under the mini-game";
    EXPECT_FALSE(m_manager->IsInTransition());

    g_events.clear();
    m_manager->RequestState(kStateInGame, true, true, false, false);
    Step();
    ASSERT_TRUE(m_manager->GetFadeOutCurve());
    EXPECT_FLOAT_EQ(m_manager->GetFadeOutCurve()->GetTo(), 1.0f) << "towards the game: no overshoot";
    RunUntil(m_time + 0.6);
    EXPECT_EQ(Events(), (std::vector<std::string>{"minigame:stop", "game:resume"}));
    ASSERT_EQ(m_manager->GetParts().size(), 1u);
    EXPECT_EQ(m_manager->GetParts()[0].Get(), game);
    EXPECT_FALSE(m_manager->GetFadeInCurve()) << "the game is shown at once";
    EXPECT_FALSE(m_manager->IsInTransition());
}

TEST_F(PartManager, ReturningToTheMainMenuDropsTheGame)
{
    StartInGame();
    g_events.clear();
    m_manager->RequestState(kStateMainMenu, false, true, false, false);
    RunUntil(m_time + 1.3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"game:stop", "menu:start"}));
    EXPECT_FALSE(m_manager->GetGamePart());
    EXPECT_EQ(m_manager->GetState(), kStateMainMenu);
}

TEST_F(PartManager, MiniGameCodesChooseKindAndVariant)
{
    struct SCase
    {
        int32_t code;
        const char* started; // null: no screen is made
    };
    const SCase cases[] = {
        {0x0203, "minigame:start 512/3"},
        {0x0B07, "minigame:start 2816/7"},
        {0x10200, nullptr}, // bits 16 to 23 are part of the kind: no known kind
        {0x0300, nullptr},  // a known kind without a screen in this build
    };
    StartInGame();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.code);
        g_events.clear();
        m_manager->miniGameCode = c.code;
        m_manager->RequestState(kStateMiniGame, true, false, true, true);
        Step();
        if (c.started) {
            ASSERT_FALSE(Events().empty());
            EXPECT_EQ(Events()[0], c.started);
        } else {
            // No screen is made: the game comes back at once, in the list again.
            EXPECT_EQ(Events(), (std::vector<std::string>{"game:resume"}));
            EXPECT_NE(m_work.LogText().find("No mini-game of kind"), std::string::npos);
            EXPECT_EQ(m_manager->GetState(), kStateInGame);
            EXPECT_EQ(m_manager->GetParts().size(), 1u);
        }
        RunUntil(m_time + 0.7);
        m_manager->RequestState(kStateInGame, true, true, false, false);
        RunUntil(m_time + 0.7);
        // The next request waits for every change of screens to be over.
        for (int i = 0; i < 40 && (m_manager->IsChangePending() || m_manager->IsInTransition()); ++i)
            Step();
        ASSERT_EQ(m_manager->GetState(), kStateInGame);
        ASSERT_FALSE(m_manager->IsChangePending());
    }
}

TEST_F(PartManager, APartThatAsksToGoIsRemovedAtTheNextFadeOut)
{
    StartInMainMenu();
    auto* menu = static_cast<CFakePart*>(m_manager->GetParts()[0].Get());
    menu->keep = false;
    RunUntil(m_time + 1.0);
    ASSERT_EQ(m_manager->GetParts().size(), 1u) << "no change pending: it stays and is updated";
    g_events.clear();
    // Neither stop all nor drop list: only the removal takes the menu out of the list.
    m_manager->RequestState(kStateNewGame, false, false, false, false);
    RunUntil(m_time + 1.3);
    EXPECT_EQ(Events(), (std::vector<std::string>{"menu:stop", "game:new", "game:start"}));
    ASSERT_EQ(m_manager->GetParts().size(), 1u);
    EXPECT_EQ(m_manager->GetParts()[0].Get(), m_manager->GetGamePart().Get());
}

TEST_F(PartManager, AScreenThisBuildLacksIsRefusedWithALogLine)
{
    RegisterPartMaker(kPartMainMenu, nullptr);
    m_manager->RequestState(kStateMainMenu, false, true, false, false);
    RunUntil(1.5);
    EXPECT_TRUE(m_manager->GetParts().empty());
    EXPECT_EQ(m_manager->GetState(), kStateMainMenu);
    EXPECT_FALSE(m_manager->IsInTransition()) << "the black screen fades in and settles";
    EXPECT_NE(m_work.LogText().find("CHotelPartManager::CreatePart(1) : No maker is registered for the main menu screen, "
                                    "state 5 is refused"),
              std::string::npos);
}

TEST_F(PartManager, ReloadingTheNamedValuesReplacesThem)
{
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(kGameSceneFadeTime), 1.0f);
    SetFadeTimes("2.5", "0.5");
    m_manager->LoadGlobalSettings();
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(kGameSceneFadeTime), 2.5f);
    // A value of another kind (an int) is not taken as a float.
    m_work.WriteData("xml/global.xml", "<global GAME_SCENE_FADE_TIME=\"2\"/>");
    m_manager->LoadGlobalSettings();
    EXPECT_THROW(m_manager->GetFloatSetting(kGameSceneFadeTime), Engine::CException);
}

// The values found are kept between steps: what changes in between must still be seen.
TEST_F(PartManager, KeptNamedValuesFollowChangesAndTheirNames)
{
    // A name asked by from a buffer that later holds another name is looked up by what it says.
    char name[64] = "GAME_SCENE_FADE_TIME";
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(name), 1.0f);
    std::snprintf(name, sizeof name, "%s", "GAME_SCENE_MINIGAME_FADE_TIME");
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(name), 0.5f);
    std::snprintf(name, sizeof name, "%s", "NO_SUCH_VALUE");
    EXPECT_THROW(m_manager->GetFloatSetting(name), Engine::CException);
    // A value changed in place between two readings.
    auto* fade = Engine::DynamicCast<Engine::CFloatSetting>(m_manager->GetSettingValue(kGameSceneFadeTime));
    ASSERT_NE(fade, nullptr);
    fade->SetValue(3.25f);
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(kGameSceneFadeTime), 3.25f);
    // A reload replaces the value objects: the kept ones are forgotten (under the sanitizer a
    // stale one would be a use after free), and a name the new file lacks is missing again.
    m_work.WriteData("xml/global.xml", "<global GAME_SCENE_FADE_TIME=\"4.5\"/>");
    m_manager->LoadGlobalSettings();
    EXPECT_FLOAT_EQ(m_manager->GetFloatSetting(kGameSceneFadeTime), 4.5f);
    EXPECT_THROW(m_manager->GetFloatSetting(kGameSceneMiniGameFadeTime), Engine::CException);
}

TEST_F(PartManager, MissingFadeTimeThrowsOutOfTheUpdate)
{
    m_work.WriteData("xml/global.xml", "<global DIALOG_BELOW_BLACK_ALPHA=\"0.6\"/>");
    m_manager->LoadGlobalSettings();
    m_manager->RequestState(kStateMainMenu, false, true, false, false);
    try {
        Step();
        FAIL() << "no exception";
    } catch (const Engine::CException& exception) {
        EXPECT_STREQ(exception.what(), "Can't find setting named 'GAME_SCENE_FADE_TIME'");
    }
}

} // namespace
