// Effects through a part handle, on the manual backend and checked on the mixed PCM: picked
// volumes and pans with the play parameters, leading silences, the voice choice (restart
// of a one-voice effect, overlapping copies), looped effects, stopping, the volume and pan
// change that a later re-application undoes, group volumes, the splash position, and the
// message for an unknown id.
#include <functional>

#include "tests/engine/sound/SampleBankFixture.h"

namespace {

using namespace Engine::Sound;
using namespace SoundGen;
using namespace SoundTest;
using Engine::ref_ptr;

constexpr int16_t kLoud = 20000;
// Frames of each effect file: a tenth of a second.
constexpr int32_t kEffectFrames = kRate / 10;

class PartSoundEffects : public CSampleBankTest
{
protected:
    void SetUp() override
    {
        CSampleBankTest::SetUp();
        PutWave("flat.wav", std::vector<int16_t>(kEffectFrames, kLoud));
        PutWave("quiet.wav", std::vector<int16_t>(kEffectFrames, 5000));
        PutWave("ramp.wav", Ramp());
        PutWave("theme.wav", std::vector<int16_t>(80000, 8000));
        PutWave("late.wav", std::vector<int16_t>(kEffectFrames, kLoud));
        PutWave("range.wav", std::vector<int16_t>(kEffectFrames, kLoud));
        PutWave("splash.wav", std::vector<int16_t>(kRate, 1000));
        LoadBank({}, {{"menu",
                       {Sample("half", "flat.wav", {{"volume", "50"}}),
                        Sample("right", "quiet.wav", {{"pan", "30"}, {"channels", "3"}}),
                        Sample("ramp", "ramp.wav"), Sample("late", "late", {{"delay", "0.05"}}),
                        Sample("range", "range", {{"volume", "80/100"}, {"pan", "-100"}}),
                        Sample("splash", "splash"), SoundGen::Music("theme", "theme.wav", {{"preload", "yes"}})}}});
        m_menu = &Open("menu");
    }

    // Each frame a different value, so that a position shows in the PCM.
    static std::vector<int16_t> Ramp()
    {
        std::vector<int16_t> ramp;
        for (int32_t i = 0; i < kEffectFrames; ++i)
            ramp.push_back(static_cast<int16_t>(i * 4));
        return ramp;
    }

    CPartSound* m_menu = nullptr;
};

TEST_F(PartSoundEffects, PickedVolumeAndPanMeetThePlayParameters)
{
    m_menu->PlayFXDefault("half");
    std::vector<int16_t> mixed = Mix(100);
    EXPECT_NEAR(Peak(Left(mixed)), MixedLevel(kLoud, 0.5f), 1);
    EXPECT_NEAR(Peak(Right(mixed)), MixedLevel(kLoud, 0.5f), 1);
    Mix(kEffectFrames);

    // Pan 30 + 0.9 is clamped to full right; the volume is the entry's times the call's.
    CPlayParams params;
    params.pan = 0.9f;
    params.volume = 0.5f;
    m_menu->PlayFX("right", params);
    mixed = Mix(100);
    EXPECT_EQ(Peak(Left(mixed)), 0);
    EXPECT_NEAR(Peak(Right(mixed)), MixedLevel(5000, 0.5f), 1);
    Mix(kEffectFrames);

    // Pan 30 alone lowers the left side by its attenuation.
    m_menu->PlayFXDefault("right");
    mixed = Mix(100);
    EXPECT_NEAR(Peak(Left(mixed)), MixedLevel(5000, 0.7f), 1);
    EXPECT_EQ(Peak(Right(mixed)), 5000);
    Mix(kEffectFrames);

    // A range of volumes: each play somewhere inside it, full left.
    for (int i = 0; i < 5; ++i) {
        m_menu->PlayFXDefault("range");
        mixed = Mix(kEffectFrames);
        EXPECT_EQ(Peak(Right(mixed)), 0);
        EXPECT_GE(Peak(Left(mixed)), MixedLevel(kLoud, 0.8f) - 1);
        EXPECT_LE(Peak(Left(mixed)), kLoud);
    }
}

TEST_F(PartSoundEffects, DelayPlaysSilenceFirst)
{
    m_menu->PlayFXDefault("late");
    const std::vector<int16_t> left = Left(Mix(kRate / 20 + 10));
    EXPECT_EQ(Peak(std::vector<int16_t>(left.begin(), left.begin() + kRate / 20)), 0);
    EXPECT_EQ(std::vector<int16_t>(left.begin() + kRate / 20, left.end()), std::vector<int16_t>(10, kLoud));
}

TEST_F(PartSoundEffects, OneVoiceRestartsAndThreeVoicesOverlap)
{
    m_menu->PlayFXDefault("ramp");
    EXPECT_EQ(Left(Mix(3)), (std::vector<int16_t>{0, 4, 8}));
    Mix(997);
    EXPECT_EQ(Left(Mix(1))[0], 4000);
    m_menu->PlayFXDefault("ramp");
    EXPECT_EQ(Left(Mix(2)), (std::vector<int16_t>{0, 4}));

    // Three copies of a three-voice effect sound together; a fourth restarts the oldest.
    Mix(kEffectFrames);
    for (int i = 0; i < 3; ++i) {
        m_menu->PlayFXDefault("right");
        EXPECT_EQ(Right(Mix(10))[9], 5000 * (i + 1)) << i;
    }
    m_menu->PlayFXDefault("right");
    EXPECT_EQ(Right(Mix(1))[0], 15000);
    ref_ptr<CSampleBase> right = m_bank->FindFX(m_handles[0]->GetPart(), "right")->sample.Lock();
    EXPECT_EQ(right->GetOutput()->GetVoice(0)->GetPosition(), 1);
}

TEST_F(PartSoundEffects, StopPlayingAndLoopedEffects)
{
    // Stopping what does not play changes nothing.
    EXPECT_FALSE(m_menu->IsFXPlaying("half"));
    m_menu->StopFX("half");
    EXPECT_FALSE(m_menu->IsFXPlaying("half"));

    m_menu->PlayFXDefault("half");
    EXPECT_TRUE(m_menu->IsFXPlaying("half"));
    Mix(kEffectFrames + 1);
    EXPECT_FALSE(m_menu->IsFXPlaying("half"));

    // Looped: at the entry's volume, centred, and round past its end.
    m_menu->PlayFXLooped("half");
    Mix(3 * kEffectFrames);
    EXPECT_TRUE(m_menu->IsFXPlaying("half"));
    std::vector<int16_t> mixed = Mix(100);
    EXPECT_NEAR(Peak(Left(mixed)), MixedLevel(kLoud, 0.5f), 1);
    EXPECT_EQ(Peak(Left(mixed)), Peak(Right(mixed)));
    m_menu->StopFX("half");
    EXPECT_FALSE(m_menu->IsFXPlaying("half"));
    EXPECT_EQ(Peak(Mix(100)), 0);

    // StopAllFX stops the effects and leaves the music sounding.
    m_menu->PlayMusic(0, "theme", 0.0);
    m_driver->Tick(0.1);
    m_menu->PlayFXLooped("half");
    m_menu->PlayFXDefault("right");
    m_menu->StopAllFX();
    EXPECT_FALSE(m_menu->IsFXPlaying("half"));
    EXPECT_FALSE(m_menu->IsFXPlaying("right"));
    EXPECT_EQ(Peak(Mix(100)), 8000);
}

TEST_F(PartSoundEffects, VolumeAndPanChangeLastsUntilTheVolumeIsAppliedAgain)
{
    m_menu->PlayFXLooped("half");
    m_menu->SetFXVolumeAndPan("half", 0.5f, -1.0f);
    std::vector<int16_t> mixed = Mix(100);
    EXPECT_NEAR(Peak(Left(mixed)), MixedLevel(kLoud, 0.25f), 1);
    EXPECT_EQ(Peak(Right(mixed)), 0);

    // A group volume change re-applies each voice's played volume (the pan stays).
    m_system.SetGroupVolume(0, 0.5f);
    Registry().RefreshSampleVoices(0);
    mixed = Mix(100);
    EXPECT_NEAR(Peak(Left(mixed)), MixedLevel(kLoud, 0.25f), 1);
    m_system.SetGroupVolume(0, 1.0f);
    Registry().RefreshSampleVoices(0);
    EXPECT_NEAR(Peak(Left(Mix(100))), MixedLevel(kLoud, 0.5f), 1);

    // The music group's volume leaves effects alone.
    m_system.SetGroupVolume(1, 0.0f);
    Registry().RefreshSampleVoices(1);
    EXPECT_NEAR(Peak(Left(Mix(100))), MixedLevel(kLoud, 0.5f), 1);
}

TEST_F(PartSoundEffects, SplashPositionFollowsThePlayingEffect)
{
    EXPECT_EQ(m_menu->GetSplashPosition(), 0.0);
    m_menu->PlayFXDefault("splash");
    Mix(kRate / 4);
    EXPECT_DOUBLE_EQ(m_menu->GetSplashPosition(), 0.25);
    Mix(kRate);
    EXPECT_EQ(m_menu->GetSplashPosition(), 0.0);
}

TEST_F(PartSoundEffects, UnknownIdsAndUnloadedHandles)
{
    const std::vector<std::function<void()>> operations = {
        [&] { m_menu->PlayFX("nope", CPlayParams()); },
        [&] { m_menu->PlayFXDefault("nope"); },
        [&] { m_menu->PlayFXLooped("nope"); },
        [&] { m_menu->SetFXVolumeAndPan("nope", 1.0f, 0.0f); },
        [&] { m_menu->StopFX("nope"); },
        [&] { m_menu->IsFXPlaying("nope"); },
    };
    for (const auto& operation : operations)
        EXPECT_EQ(ThrownMessage(operation), "Can't find FX by id = 'nope'");
    // A music id is not an effect id.
    EXPECT_EQ(ThrownMessage([&] { m_menu->PlayFXDefault("theme"); }), "Can't find FX by id = 'theme'");

    // A part without "splash" cannot tell its position.
    WriteBank(SoundBankXml({}, {{"game", {Sample("click", "flat.wav")}}}));
    CSampleBank other(m_system);
    other.LoadFromFile();
    ref_ptr<CPartSound> game = other.CreatePartSound("game");
    EXPECT_EQ(ThrownMessage([&] { game->GetSplashPosition(); }), "Can't find FX by id = 'splash'");
    // Before LoadAll the entries have no samples of this bank: nothing plays.
    game->PlayFXDefault("click");
    EXPECT_FALSE(game->IsFXPlaying("click"));
    EXPECT_EQ(Peak(Mix(100)), 0);
}

} // namespace
