// A puzzle's screen in the real game on the demo data set, in an SDL window on the Direct3D 8
// driver's OpenGL backend: the mini-game screens and the story registered as the program
// registers them at start, the puzzle's screen found among the running parts, and the waits for
// it to turn in and for the game screen to come back.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/level/LevelServices.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/StoryMaker.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace MiniGameTest {

// The game screen with what the program registers at its start besides: the puzzles' screens,
// and the story's stages and quests for every level loaded.
class CStoryGameFixture : public GameScreenTest::CGameScreenFixture
{
protected:
    void SetUp() override
    {
        CGameScreenFixture::SetUp();
        HotelMiniGames::RegisterMiniGameScreens();
        HotelStory::RegisterStoryMaker();
    }
    void TearDown() override
    {
        CGameScreenFixture::TearDown();
        HotelMiniGames::UnregisterMiniGameScreens();
        InstallStoryMaker(nullptr);
    }
};

// Game steps per frame drawn while the game waits for the result box to leave.
constexpr int kStepsPerWaitFrame = 4;

template <class TScreen>
class CPuzzleScreenFixture : public CStoryGameFixture
{
protected:

    // The puzzle's screen among the running parts; null when it is not running.
    TScreen* Screen()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* screen = Engine::DynamicCast<TScreen>(part.Get()))
                return screen;
        return nullptr;
    }

    template <class TCondition>
    bool StepUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            Step();
        return condition();
    }

    // Steps until the puzzle's screen is on and its transition over.
    void WaitForScreen()
    {
        for (int i = 0; i < 80 && (!Screen() || Parts().IsInTransition() || Parts().IsChangePending()); ++i)
            Step();
        ASSERT_TRUE(Screen()) << m_work->LogText();
        ASSERT_FALSE(Parts().IsInTransition());
    }

    // Steps until the game screen is back; frames are drawn, since the result box prints its
    // lines as it is drawn. The printing runs on game time, so a frame every few steps (the
    // game's own loop allows many steps between frames) sees it through at a fraction of the
    // drawing.
    void WaitForGame()
    {
        for (int i = 0; i < 200 && (Screen() || Parts().IsInTransition() || Parts().IsChangePending()); ++i) {
            Step();
            if (i % kStepsPerWaitFrame == kStepsPerWaitFrame - 1)
                Frame([] {});
        }
        ASSERT_FALSE(Screen()) << m_work->LogText();
        ASSERT_TRUE(Game());
        EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame);
    }

    // The level asks for the puzzle of the code for the open use quest `key` (as an accepted use
    // of its target does), and the screen turns in; the quest waits for the puzzle.
    void OpenForQuest(int32_t code, int32_t key)
    {
        auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
        ASSERT_TRUE(quests);
        int32_t stageIndex = -1, questIndex = -1;
        for (size_t s = 0; s < quests->stages.size() && questIndex < 0; ++s)
            for (size_t q = 0; q < quests->stages[s]->quests.size(); ++q)
                if (quests->stages[s]->quests[q]->keyId == key && quests->stages[s]->quests[q]->IsOpen()) {
                    stageIndex = int32_t(s);
                    questIndex = int32_t(q);
                    break;
                }
        ASSERT_GE(questIndex, 0);
        ASSERT_FALSE(quests->IsQuestSolved(key));
        ASSERT_TRUE(Level()->MiniGames().RequestForUse(code, stageIndex, questIndex, key));
        WaitForScreen();
    }
};

} // namespace MiniGameTest
