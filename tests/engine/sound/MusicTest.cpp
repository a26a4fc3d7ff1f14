// Music through part handles and the bank's music tick, on the manual backend: the test
// drives the driver's ticks (with the time step it chooses) and stream refills, and reads
// each music's level off the mixed PCM (music "a" sounds only on the left, "b" only on the
// right). Fades and cross-fades, waiting without cross-fade, immediate changes, repeated
// requests, start frames, music that ends by itself, ducking under effects, the hand-over
// when a screen goes, the queries, and the worker's timing of the tick.
#include <utility>

#include "tests/engine/sound/SampleBankFixture.h"

namespace {

using namespace Engine::Sound;
using namespace SoundGen;
using namespace SoundTest;
using Engine::ref_ptr;

constexpr int16_t kFull = 16000;
// Longer than a stream's ring, so that a preloaded music fills it with sound.
constexpr int kMusicFrames = 100000;
// What a level may differ from the one heard (the volume travels in hundredths of a dB).
constexpr double kHeard = 0.005;

std::vector<int16_t> Stereo(int frames, int16_t left, int16_t right)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

class Music : public CSampleBankTest
{
protected:
    void SetUp() override
    {
        CSampleBankTest::SetUp();
        PutWave("a.wav", Stereo(kMusicFrames, kFull, 0), 2);
        PutWave("b.wav", Stereo(kMusicFrames, 0, kFull), 2);
    }

    // A bank of one part "menu" with the musics "a" and "b", preloaded.
    CPartSound& OpenMenu(const XmlAttributes& root)
    {
        LoadBank(root, {{"menu",
                         {SoundGen::Music("a", "a.wav", {{"preload", "yes"}}),
                          SoundGen::Music("b", "b.wav", {{"preload", "yes"}})}}});
        return Open("menu");
    }

    // One pass of the worker with a tick of the given seconds, then 100 ms of mix: the
    // levels heard on the left and on the right.
    std::pair<double, double> Step(double seconds = 0.1)
    {
        m_driver->Tick(seconds);
        m_driver->UpdateStreamedVoices();
        const std::vector<int16_t> mixed = Mix(kTickFrames);
        return {Peak(Left(mixed)) / double(kFull), Peak(Right(mixed)) / double(kFull)};
    }

    ref_ptr<CSampleBase> SampleOf(const char* id, int part = 0)
    {
        return m_bank->FindMusic(m_bank->GetPart(part), id)->sample.Lock();
    }
    CSoundVoice* VoiceOf(const char* id, int part = 0) { return SampleOf(id, part)->GetOutput()->GetVoice(0); }

    // Steps until "a" is at full: fades in over 2 s at 0.05 per 100 ms.
    void FadeInA(CPartSound& menu)
    {
        menu.PlayMusic(0, "a", -1.0);
        for (int tick = 1; tick <= 19; ++tick) {
            const auto [left, right] = Step();
            ASSERT_NEAR(left, 0.05 * tick, kHeard) << tick;
            ASSERT_EQ(right, 0.0);
        }
        Step();
        Step();
        ASSERT_EQ(VoiceOf("a")->GetMusicLevel(), 1.0f);
    }
};

TEST_F(Music, CrossFadeMovesBothLevelsAtOnceAndReleasesTheOldMusic)
{
    CPartSound& menu = OpenMenu({{"music_fade_duration", "2"}});
    FadeInA(menu);
    EXPECT_EQ(m_bank->GetLocalManager().GetHeldCount(), 1);

    menu.PlayMusic(0, "b", -1.0);
    int ticks = 0;
    for (;;) {
        const auto [left, right] = Step();
        ++ticks;
        if (VoiceOf("a")->IsStopped())
            break;
        ASSERT_LE(ticks, 20);
        EXPECT_NEAR(left, 1.0 - 0.05 * ticks, kHeard) << ticks;
        EXPECT_NEAR(right, 0.05 * ticks, kHeard) << ticks;
    }
    // After about 2 s only "b" sounds; "a" is stopped and no longer held by the bank.
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 21);
    EXPECT_EQ(VoiceOf("a")->GetMusicLevel(), 0.0f);
    const auto [left, right] = Step();
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 1.0);
    EXPECT_EQ(m_bank->GetLocalManager().GetHeldCount(), 1);
    EXPECT_EQ(m_bank->GetLocalManager().GetHeldSample(0), SampleOf("b").Get());
    // The part's handle still holds both.
    EXPECT_EQ(Registry().GetUseCount("a.wav"), 1);
    EXPECT_EQ(Registry().GetUseCount("b.wav"), 2);
}

TEST_F(Music, WithoutCrossFadeTheNewMusicWaitsUntilTheOldOneHasStopped)
{
    CPartSound& menu = OpenMenu({{"music_fade_duration", "2"}, {"music_cross_fade", "false"}});
    FadeInA(menu);
    menu.PlayMusic(0, "b", -1.0);
    int ticks = 0;
    while (!VoiceOf("a")->IsStopped()) {
        const auto [left, right] = Step();
        ++ticks;
        ASSERT_LE(ticks, 21);
        EXPECT_EQ(right, 0.0) << ticks;
        EXPECT_EQ(VoiceOf("b")->GetMusicLevel(), 0.0f);
        EXPECT_TRUE(VoiceOf("b")->IsStopped());
    }
    EXPECT_GE(ticks, 20);
    for (int tick = 1; tick <= 5; ++tick) {
        const auto [left, right] = Step();
        EXPECT_EQ(left, 0.0);
        EXPECT_NEAR(right, 0.05 * tick, kHeard) << tick;
    }
}

TEST_F(Music, WithoutFadeDurationChangesAreImmediateAndARepeatedRequestChangesNothing)
{
    CPartSound& menu = OpenMenu({});
    menu.PlayMusic(0, "a", 0.0);
    // Asked again with another start while requested: nothing changes.
    menu.PlayMusic(0, "a", 2.0);
    EXPECT_EQ(m_bank->FindMusic(m_bank->GetPart(0), "a")->start, 0.0);
    EXPECT_EQ(Step(), std::make_pair(1.0, 0.0));
    EXPECT_EQ(VoiceOf("a")->GetParams().start, 0);

    menu.PlayMusic(0, "b", -1.0);
    EXPECT_EQ(Step(), std::make_pair(0.0, 1.0));
    EXPECT_TRUE(VoiceOf("a")->IsStopped());
    // A null id asks for silence.
    menu.PlayMusic(0, nullptr, 0.0);
    EXPECT_TRUE(m_bank->GetRequestedMusic(0).IsEmpty());
    EXPECT_EQ(Step(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(m_bank->GetLocalManager().GetHeldCount(), 0);

    EXPECT_EQ(ThrownMessage([&] { menu.PlayMusic(0, "c", 0.0); }), "Can't find Music by id = 'c'");
    EXPECT_EQ(ThrownMessage([&] { menu.PlayMusic(0, "%s", 0.0); }), "Can't find Music by id = '%s'");
}

TEST_F(Music, StartFrameWrapsALoopingMusicAndStopsAtTheEndOfAnotherOne)
{
    // 20 s at 11025 Hz: 882000 frames at the output rate.
    const std::vector<int16_t> source = TestSignal(20 * 11025, 1, 11025);
    PutWave("long.wav", source, 1, 11025);
    PutWave("once.wav", source, 1, 11025);
    LoadBank({}, {{"menu", {SoundGen::Music("long", "long.wav"), SoundGen::Music("once", "once.wav", {{"loop", "no"}})}}});
    CPartSound& menu = Open("menu");

    menu.PlayMusic(1, "long", 30.0);
    m_driver->Tick(0.1);
    EXPECT_EQ(VoiceOf("long")->GetParams().start, 441000);
    // Once the ring has been refilled the music sounds from 10 s on.
    for (int pass = 0; pass < 20; ++pass)
        Step();
    const double position = menu.GetMusicPosition();
    EXPECT_GT(position, 10.0);
    EXPECT_LT(position, 12.0);
    const int64_t frame = VoiceOf("long")->GetPosition();
    const std::vector<int16_t> heard = Left(Mix(100));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(heard[size_t(i)], source[size_t(((frame + i) * 64) >> 8)]) << i;
    EXPECT_TRUE(menu.IsMusicPlaying());

    // The music that does not loop starts on its last frame, ends, and is not started again.
    menu.PlayMusic(1, nullptr, 0.0);
    menu.PlayMusic(0, "once", 30.0);
    m_driver->Tick(0.1);
    EXPECT_EQ(VoiceOf("once")->GetParams().start, 881999);
    for (int pass = 0; pass < 30; ++pass)
        Step();
    EXPECT_TRUE(VoiceOf("once")->IsStopped());
    EXPECT_TRUE(menu.IsMusicFinished());
    EXPECT_EQ(VoiceOf("once")->GetMusicLevel(), 1.0f);
    EXPECT_FALSE(menu.IsMusicPlaying());
    EXPECT_EQ(menu.GetMusicPosition(), 0.0);
}

TEST_F(Music, IsFinishedOnlyForAMusicThatDoesNotLoopAndHasPlayedThrough)
{
    PutWave("jingle.wav", std::vector<int16_t>(kRate / 2, 1000));
    LoadBank({}, {{"menu",
                   {SoundGen::Music("jingle", "jingle.wav", {{"loop", "no"}, {"preload", "yes"}}),
                    SoundGen::Music("a", "a.wav", {{"preload", "yes"}})}}});
    CPartSound& menu = Open("menu");
    EXPECT_FALSE(menu.IsMusicFinished());
    menu.PlayMusic(0, "jingle", -1.0);
    Step();
    EXPECT_FALSE(menu.IsMusicFinished());
    for (int pass = 0; pass < 20; ++pass)
        Step();
    EXPECT_TRUE(menu.IsMusicFinished());
    EXPECT_TRUE(VoiceOf("jingle")->IsStopped());

    menu.PlayMusic(0, "a", -1.0);
    for (int pass = 0; pass < 20; ++pass)
        Step();
    EXPECT_FALSE(menu.IsMusicFinished());
}

TEST_F(Music, EffectsWithAMusicFadeDepthDuckAllMusic)
{
    PutWave("m.wav", std::vector<int16_t>(kMusicFrames, kFull));
    // Silent effects: what is heard is the music.
    PutWave("hit.wav", std::vector<int16_t>(kRate, 0));
    PutWave("bump.wav", std::vector<int16_t>(kRate / 2, 0));
    LoadBank({}, {{"game",
                   {SoundGen::Music("m", "m.wav", {{"preload", "yes"}}),
                    Sample("hit", "hit.wav",
                           {{"music_fade_depth", "70"}, {"music_fade_out_duration", "0.5"},
                            {"music_fade_in_duration", "1"}, {"music_fade_duration", "4"}}),
                    Sample("bump", "bump.wav", {{"music_fade_volume", "50"}})}},
                  {"other", {}}});
    CPartSound& game = Open("game");
    game.PlayMusic(0, "m", -1.0);
    EXPECT_NEAR(Step().first, 1.0, kHeard);

    // The music factor at each time since the effect started (its position at the tick).
    int64_t played = 0;
    const auto heardAt = [&](double seconds) {
        const int64_t target = int64_t(seconds * kRate + 0.5);
        while (played < target) {
            const int64_t frames = std::min<int64_t>(target - played, kTickFrames);
            m_driver->UpdateStreamedVoices();
            Mix(uint32_t(frames));
            played += frames;
        }
        m_driver->Tick(0.1);
        m_driver->UpdateStreamedVoices();
        played += 10;
        return Peak(Left(Mix(10))) / double(kFull);
    };
    game.PlayFXDefault("hit");
    struct Point
    {
        double seconds;
        double factor;
    };
    for (const Point& p : {Point{0.0, 1.0}, Point{0.25, 0.65}, Point{0.5, 0.3}, Point{1.0, 0.3}, Point{2.0, 0.3},
                           Point{3.0, 0.3}, Point{3.5, 0.65}, Point{4.0, 1.0}, Point{4.5, 1.0}})
        EXPECT_NEAR(heardAt(p.seconds), p.factor, kHeard) << p.seconds;

    // Two at once: the lower factor wins, for as long as each sounds.
    game.PlayFXDefault("hit");
    game.PlayFXDefault("bump");
    played = 0;
    EXPECT_NEAR(heardAt(0.25), 0.5, kHeard);
    EXPECT_NEAR(heardAt(0.6), 0.3, kHeard);
}

TEST_F(Music, AGoneScreensMusicFadesOutUnderTheBankAndIsReleased)
{
    LoadBank({{"music_fade_duration", "1"}}, {{"menu", {SoundGen::Music("a", "a.wav", {{"preload", "yes"}})}},
                                              {"game", {SoundGen::Music("b", "b.wav", {{"preload", "yes"}})}}});
    Open("menu").PlayMusic(0, "a", -1.0);
    for (int pass = 0; pass < 11; ++pass)
        Step();
    ASSERT_EQ(Step().first, 1.0);
    Engine::weak_ptr<CSampleBase> a = SampleOf("a");

    // The screen goes; the next screen asks for its own music on another channel.
    m_handles.clear();
    EXPECT_TRUE(m_bank->GetRequestedMusic(0).IsEmpty());
    EXPECT_TRUE(a.IsAlive());
    Open("game").PlayMusic(1, "b", -1.0);
    int ticks = 0;
    while (a.IsAlive()) {
        const auto [left, right] = Step();
        ++ticks;
        ASSERT_LE(ticks, 11);
        if (a.IsAlive()) {
            EXPECT_NEAR(left, 1.0 - 0.1 * ticks, kHeard) << ticks;
            EXPECT_NEAR(right, 0.1 * ticks, kHeard) << ticks;
        }
    }
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(Registry().GetUseCount("a.wav"), 0);
    EXPECT_EQ(Step(), std::make_pair(0.0, 1.0));
    EXPECT_EQ(m_driver->GetActiveVoices().size(), 1u);
}

TEST_F(Music, QueriesAskTheMusicOfTheirChannel)
{
    CPartSound& menu = OpenMenu({});
    EXPECT_FALSE(menu.IsMusicPlaying());
    EXPECT_EQ(menu.GetMusicPosition(), 0.0);
    menu.PlayMusic(1, "b", -1.0);
    Step();
    EXPECT_TRUE(menu.IsMusicPlaying());
    EXPECT_DOUBLE_EQ(menu.GetMusicPosition(), 0.1);
    // Channel 0 asks for nothing: nothing is finished there.
    EXPECT_FALSE(menu.IsMusicFinished());

    // The volume of the channel's music changes until the stored one is applied again.
    menu.SetMusicVolume(1, 0.5f);
    EXPECT_NEAR(Peak(Right(Mix(100))), MixedLevel(kFull, 0.5f), 1);
    EXPECT_NEAR(Step().second, 0.5, kHeard);
    Registry().RefreshSampleVoices(1);
    EXPECT_EQ(Step().second, 1.0);

    // A handle of another part does not hold the music.
    LoadBank({}, {{"menu", {SoundGen::Music("b", "b.wav")}}, {"game", {}}});
    CPartSound& game = Open("game");
    Open("menu").PlayMusic(1, "b", -1.0);
    EXPECT_EQ(ThrownMessage([&] { game.IsMusicPlaying(); }), "Couldn't find Sample file 'b.wav'");
    EXPECT_EQ(ThrownMessage([&] { game.SetMusicVolume(1, 1.0f); }), "Couldn't find Sample file 'b.wav'");
}

TEST_F(Music, TheWorkersTimingDrivesTheTick)
{
    CPartSound& menu = OpenMenu({{"music_fade_duration", "2"}});
    menu.PlayMusic(0, "a", -1.0);
    AdvanceClockMs(150);
    m_driver->WorkerPass();
    EXPECT_NEAR(VoiceOf("a")->GetMusicLevel(), 0.075f, 1e-6f);
    AdvanceClockMs(50);
    m_driver->WorkerPass();
    EXPECT_NEAR(VoiceOf("a")->GetMusicLevel(), 0.075f, 1e-6f);
    // While the device is paused no time is counted.
    m_driver->Pause();
    AdvanceClockMs(1000);
    m_driver->WorkerPass();
    m_driver->Resume();
    AdvanceClockMs(100);
    m_driver->WorkerPass();
    EXPECT_NEAR(VoiceOf("a")->GetMusicLevel(), 0.125f, 1e-6f);
}

} // namespace
