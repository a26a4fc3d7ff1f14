// The level's background music on the demo hotel with the data set's sound bank, on a sound
// device whose output the test advances: the tracks "game1" .. "game3" follow one another as
// each plays to its end (the level's update starts the next one), a continued game goes on from
// its saved counter, a negative counter still names a track, and the return from a mini-game
// plays the next track and the turntable's disco again.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SoundSystem.h"
#include "game/level/HotelStation.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

constexpr int32_t kTurntableStation = 2250;

class LevelMusic : public CUnitWalkFixture
{
protected:
    LevelMusic() { m_mixedSound = true; }

    void SetUp() override
    {
        CUnitWalkFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        LoadHotel();
    }
    CHotelLevel& LoadHotel()
    {
        m_level.reset();
        m_data.Reset();
        CHotelLevel& level = LoadWithSounds();
        level.SetGameScreen(&m_screen);
        level.SetGameInterface(&m_interface);
        return level;
    }

    Engine::Sound::CPartSound& Common() { return *Parts().GetCommonData()->GetSoundPart(); }
    // The sample that music channel 0 (or 1) asks for ("" for none).
    std::string Requested(int32_t channel)
    {
        return Common().GetPart().GetBank()->GetRequestedMusic(channel).c_str();
    }
    // Seconds of sound: the driver's tick (the bank starts and fades music in it), the streams
    // refilled, the output mixed.
    void Play(double seconds)
    {
        auto* driver = dynamic_cast<Engine::Sound::CSoundDriver_DSound*>(Engine::Sound::GetSoundSystem().GetDevice());
        ASSERT_NE(driver, nullptr);
        std::vector<int16_t> pcm(2 * 4410);
        for (double at = 0.0; at < seconds; at += 0.1) {
            driver->Tick(0.1);
            driver->UpdateStreamedVoices();
            ASSERT_TRUE(Platform::AdvanceManualOutput(4410, pcm.data()));
        }
    }
    // Level steps of 0.1 s, each after 0.1 s of sound, until the current track has changed
    // (false when it has not within the seconds given).
    bool StepUntilTheTrackChanges(double seconds)
    {
        const std::string before = m_level->Music().GetCurrentTrackName().c_str();
        for (double at = 0.0; at < seconds; at += 0.1) {
            Play(0.1);
            m_time += 0.1;
            m_level->Update(0.1, m_time);
            if (before != m_level->Music().GetCurrentTrackName().c_str())
                return true;
        }
        return false;
    }

    CScreenRecorder m_screen;
    EventList m_events;
    CInterfaceRecorder m_interface{&m_events};
};

TEST_F(LevelMusic, TrackNamesCycleThroughTheTracksAndANegativeCounterStillNamesOne)
{
    const struct
    {
        int32_t counter;
        const char* track;
    } cases[] = {{0, "game1"}, {1, "game2"}, {2, "game3"}, {3, "game1"},  {7, "game2"},
                 {-1, "game3"}, {-3, "game1"}, {-4, "game3"}, {INT_MIN, "game2"}, {INT_MAX, "game2"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(m_level->Music().GetTrackName(c.counter).c_str()), c.track) << c.counter;
}

TEST_F(LevelMusic, EachTrackPlaysToItsEndAndTheUpdateStartsTheNextInTurn)
{
    CHotelLevel& level = *m_level;
    level.Music().PlayNextTrack();
    EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), "game1");
    EXPECT_EQ(level.Music().GetTrackCounter(), 1);
    EXPECT_NE(Requested(0).find("game1"), std::string::npos) << Requested(0);
    // A few steps into the track nothing changes.
    for (int step = 0; step < 10; ++step) {
        Play(0.1);
        m_time += 0.1;
        level.Update(0.1, m_time);
    }
    EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), "game1");
    EXPECT_FALSE(Common().IsMusicFinished());
    // Each track is six seconds long; the next one starts in the step after its end.
    for (const char* next : {"game2", "game3", "game1"}) {
        ASSERT_TRUE(StepUntilTheTrackChanges(10.0)) << "before " << next;
        EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), next);
        EXPECT_NE(Requested(0).find(next), std::string::npos) << Requested(0);
    }
    EXPECT_EQ(level.Music().GetTrackCounter(), 4);

    // Once the final cut has begun the music is left alone.
    level.FinalCut().SetStarted(true);
    EXPECT_FALSE(StepUntilTheTrackChanges(10.0));
    EXPECT_EQ(level.Music().GetTrackCounter(), 4);
}

TEST_F(LevelMusic, AContinuedGameGoesOnWithTheTrackAfterItsSavedCounter)
{
    m_level->Music().SetTrackCounter(5);
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(&saved, true);
        ASSERT_TRUE(m_level->Serialize(archive));
    }
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    CHotelLevel& continued = LoadHotel();
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        ASSERT_TRUE(continued.Serialize(archive));
    }
    ASSERT_EQ(continued.Music().GetTrackCounter(), 5);
    continued.Music().PlayNextTrack();
    EXPECT_EQ(std::string(continued.Music().GetCurrentTrackName().c_str()), "game3");
    EXPECT_NE(Requested(0).find("game3"), std::string::npos) << Requested(0);
    EXPECT_EQ(continued.Music().GetTrackCounter(), 6);
}

// A counter at the most a saved game may hold starts again from the turn after its track's: the
// tracks go on in turn, and the game's save still reads back (counted on, it would be refused,
// and at the int32 limit it would overflow).
TEST_F(LevelMusic, TheCounterAtTheMostASaveHoldsGoesOnInTurnAndStillSaves)
{
    CHotelLevel& level = *m_level;
    level.Music().SetTrackCounter(HotelLevel::kMostSavedCounter);
    const std::string atLimit = level.Music().GetTrackName(HotelLevel::kMostSavedCounter).c_str();
    level.Music().PlayNextTrack();
    EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), atLimit);
    EXPECT_LE(level.Music().GetTrackCounter(), HotelLevel::kMostSavedCounter);
    EXPECT_EQ(std::string(level.Music().GetTrackName(level.Music().GetTrackCounter()).c_str()),
              std::string(level.Music().GetTrackName(HotelLevel::kMostSavedCounter + 1).c_str()));
    const int32_t counter = level.Music().GetTrackCounter();
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(&saved, true);
        ASSERT_TRUE(level.Serialize(archive));
    }
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    CHotelLevel& continued = LoadHotel();
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        ASSERT_TRUE(continued.Serialize(archive));
    }
    EXPECT_EQ(continued.Music().GetTrackCounter(), counter);
}

TEST_F(LevelMusic, BackFromAMiniGameTheNextTrackPlaysAndTheRunningDiscoStartsAgain)
{
    CHotelLevel& level = *m_level;
    auto* turntable = Engine::DynamicCast<HotelObjects::CHotelTurntableStation>(
        level.Objects().GetObjectById(kTurntableStation).Get());
    ASSERT_NE(turntable, nullptr);
    level.Music().PlayNextTrack();
    turntable->OnCharging();
    ASSERT_TRUE(turntable->IsDiscoRunning());
    ASSERT_NE(Requested(1).find("disco1"), std::string::npos) << Requested(1);
    // The mini-game silenced both channels.
    Common().PlayMusic(0, nullptr, -1.0);
    Common().PlayMusic(1, nullptr, -1.0);
    level.PointerInput().SetPressLatch();

    level.ResumeGameMusic();
    EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), "game2");
    EXPECT_NE(Requested(0).find("game2"), std::string::npos) << Requested(0);
    EXPECT_NE(Requested(1).find("disco1"), std::string::npos) << Requested(1);
    // The click input keeps its press latch; the drag input forgets the press.
    EXPECT_TRUE(level.PointerInput().IsPressLatched());
    m_application->touchInput = true;
    level.ResumeGameMusic();
    EXPECT_FALSE(level.PointerInput().IsPressLatched());
    EXPECT_EQ(std::string(level.Music().GetCurrentTrackName().c_str()), "game3");

    // Without the disco only the game music comes back.
    turntable->OnEmptied();
    ASSERT_FALSE(turntable->IsDiscoRunning());
    level.ResumeGameMusic();
    EXPECT_EQ(Requested(1), "");
    EXPECT_NE(Requested(0).find("game1"), std::string::npos) << Requested(0);
}

} // namespace

} // namespace LevelTest
