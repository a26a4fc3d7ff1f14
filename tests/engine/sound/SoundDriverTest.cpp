// The DirectSound driver on the layer's manual backend, driven step by step: the volume
// table, Init's failures, static effects mixed sample for sample (with the resampler),
// the voice choice, buffer failures, streamed music with and without preloading, looping
// and resampled streams, the short-lock log line, fades, pause and resume, group volumes,
// the recursive device lock; then the worker thread under a test clock, and the SDL
// backend mixing while the device lock is held.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/sound/Sample.h"
#include "engine/sound/SoundManager.h"
#include "tests/engine/sound/ManualSoundDevice.h"

namespace {

using namespace Engine::Sound;
using namespace SoundGen;
using namespace SoundTest;
using Engine::CDirectXDrivers;
using Engine::ref_ptr;

// Frames in one chunk of the stream ring. The lock message expected further down asks for 35280
// bytes of 16-bit mono, so this is 17640 frames, and the ring of four chunks holds 70560. Read the
// source lengths of the stream tests against these two numbers.
constexpr uint32_t kChunk = kStreamChunkFrames;

// Base of the driver tests. Outputs made through MakeOutput live in m_outputs, and the tests work
// with borrowed output and voice pointers, which die when that vector is cleared.
class SoundDriver : public CManualDeviceTest
{
protected:
    void ReleaseSamples() override { m_outputs.clear(); }

    // An output of the file with the voices (0: streamed) in the group, created.
    CSoundOutput_DSound* MakeOutput(const std::string& file, int32_t voices, int32_t group = 0)
    {
        // The file and the voice count are set before Create. Its outcome is not checked here,
        // because the failure tests need the output back and look at its voices instead.
        std::unique_ptr<CSoundOutput> output = m_driver->CreateSound();
        output->AddFile(file.c_str());
        EXPECT_TRUE(output->SetVoices(voices, group));
        output->Create();
        m_outputs.push_back(std::move(output));
        // The cast relies on this driver's CreateSound making CSoundOutput_DSound objects.
        // Ownership stays with m_outputs.
        return static_cast<CSoundOutput_DSound*>(m_outputs.back().get());
    }

    CSoundVoice* Voice(CSoundOutput* output, int32_t index = 0) { return output->GetVoice(index); }

    std::vector<std::unique_ptr<CSoundOutput>> m_outputs;
};

TEST(SoundVolumes, AttenuationAndPanInHundredthsOfADecibel)
{
    struct Case
    {
        float volume;
        int32_t hundredths;
    };
    // The value is 2000 * log10(volume) cut toward zero and held within -10000 and 0. For 0.5 that
    // is -602.06, so -602. The float 0.1 lies slightly above a tenth, giving -1999.99998 and thus
    // -1999. NaN has to end up as silence.
    for (const Case& c : {Case{1.0f, 0}, Case{0.5f, -602}, Case{0.1f, -1999}, Case{0.0f, -10000}, Case{2.0f, 0},
                          Case{-1.0f, -10000}, Case{std::numeric_limits<float>::quiet_NaN(), -10000}})
        EXPECT_EQ(Attenuation(c.volume), c.hundredths) << c.volume;
    struct PanCase
    {
        float pan;
        int32_t directSound;
    };
    // A pan of 0.5 leaves 1 - 0.5 = 0.5 for the far side, which is 602 hundredths. The sign gives
    // the direction, positive for right, and full pan reaches the limit of 10000.
    for (const PanCase& c : {PanCase{0.5f, 602}, PanCase{-0.5f, -602}, PanCase{-1.0f, -10000}, PanCase{1.0f, 10000},
                             PanCase{0.0f, 0}})
        EXPECT_EQ(PanToDirectSound(c.pan), c.directSound) << c.pan;
}

class SoundDriverInit : public SoundDriver
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs, so that the test can call Init itself under
        // its own configuration.
        m_initDriver = false;
        SoundDriver::SetUp();
    }
};

// Takes one driver object through three different failures and then a success, so whatever a
// failed Init left behind would disturb the next step or the counters.
TEST_F(SoundDriverInit, FailsWithoutDirectSoundOrItsCooperativeLevelAndHoldsNothing)
{
    CDirectSoundParams params(1);
    Platform::DSoundConfig config = Platform::GetDSoundConfig();
    config.backend = Platform::DSoundBackend::Failing;
    Platform::SetDSoundConfig(config);
    EXPECT_FALSE(m_driver->Init(&params, kRate));
    EXPECT_TRUE(LogHas("DirectSoundCreate(...) : DSERR_NODRIVER")) << LogText();

    config.backend = Platform::DSoundBackend::Manual;
    // Here the DirectSound object is created first and the cooperative level refused afterwards,
    // so Init has to give back an object it already holds.
    config.cooperativeLevelResult = Platform::DSERR_ALLOCATED;
    Platform::SetDSoundConfig(config);
    EXPECT_FALSE(m_driver->Init(&params, kRate));
    EXPECT_EQ(CDirectXDrivers::GetDSoundUsers(), 0);
    EXPECT_EQ(Platform::GetLiveDirectSoundObjects(), 0);

    Platform::SetLibraryAbsent("dsound.dll", true);
    EXPECT_FALSE(m_driver->Init(&params, kRate));
    EXPECT_TRUE(LogHas("LoadLibrary(\"dsound.dll\") : FAILED"));
    Platform::SetLibraryAbsent("dsound.dll", false);
    EXPECT_FALSE(m_driver->IsStarted());

    // The same driver must start normally once the causes are gone.
    config.cooperativeLevelResult = Platform::DS_OK;
    Platform::SetDSoundConfig(config);
    EXPECT_TRUE(m_driver->Init(&params, kRate));
    EXPECT_TRUE(m_driver->IsStarted());
    EXPECT_EQ(m_driver->GetOutputRate(), kRate);
    m_driver->Stop();
    EXPECT_EQ(CDirectXDrivers::GetDSoundUsers(), 0);
}

TEST_F(SoundDriver, StaticEffectsMixSampleForSample)
{
    const std::vector<int16_t> stereo = TestSignal(3000, 2, kRate);
    Put("stereo16.wav", PcmWave(stereo, 2, kRate, 16));
    const std::vector<int16_t> mono = TestSignal(2000, 1, kRate, 300.0);
    Put("mono8.wav", PcmWave(mono, 1, kRate, 8));

    CSoundOutput_DSound* effect = MakeOutput("stereo16.wav", 1);
    EXPECT_EQ(effect->GetLength(), 3000);
    EXPECT_EQ(effect->GetOutputRate(), kRate);
    ASSERT_TRUE(Voice(effect)->Play(Params()));
    // Mixed in two parts, 1000 and 2100 frames, so the cursor must carry over between them. The
    // last 100 frames lie past the end of the 3000-frame sound and must be silent.
    std::vector<int16_t> mixed = Mix(1000);
    EXPECT_EQ(Voice(effect)->GetPosition(), 1000);
    const std::vector<int16_t> rest = Mix(2100);
    mixed.insert(mixed.end(), rest.begin(), rest.end());
    std::vector<int16_t> expected = stereo;
    expected.resize(3100 * 2, 0);
    EXPECT_EQ(mixed, expected);
    EXPECT_TRUE(Voice(effect)->IsStopped());

    // 8-bit data sounds as its top byte.
    CSoundOutput_DSound* eight = MakeOutput("mono8", 1);
    ASSERT_TRUE(Voice(eight)->Play(Params()));
    std::vector<int16_t> widened;
    // Unsigned 8-bit samples have their zero at 128: a byte of 128 becomes 0, 255 becomes 32512
    // and 0 becomes -32768.
    for (uint8_t byte : PcmBytes(mono, 8))
        widened.push_back(static_cast<int16_t>((int(byte) - 128) * 256));
    EXPECT_EQ(Mix(2000), BothSides(widened));
}

// The step says how far the source moves per output frame, in 1/256 of a frame. At 128 a source
// frame sounds twice, at 64 four times, and above 256 some are skipped.
TEST_F(SoundDriver, ResamplerRepeatsOrSkipsSourceFrames)
{
    struct Case
    {
        int rate;
        // rate * 256 / 44100, rounded down: 48000 gives 278.6 and so 278.
        uint32_t step;
    };
    for (const Case& c : {Case{22050, 128}, Case{11025, 64}, Case{48000, 278}}) {
        SCOPED_TRACE(c.rate);
        const std::vector<int16_t> source = TestSignal(1000, 1, c.rate);
        const std::string name = "rate" + std::to_string(c.rate) + ".wav";
        Put(name, PcmWave(source, 1, c.rate, 16));
        CSoundOutput_DSound* effect = MakeOutput(name, 1);
        EXPECT_EQ(effect->GetStep(), c.step);
        // Output frames until the source is used up, rounded down: 2000 for step 128, 4000 for
        // step 64 and 920 for step 278.
        const int64_t length = 1000 * 256 / c.step;
        EXPECT_EQ(effect->GetLength(), length);
        std::vector<int16_t> expected;
        // The fraction is dropped without interpolation. With step 278, output frame 11 takes 3058
        // >> 8 = 11 and frame 12 takes 3336 >> 8 = 13, so source frame 12 is never heard.
        for (int64_t i = 0; i < length; ++i)
            expected.push_back(source[size_t((i * c.step) >> 8)]);
        ASSERT_TRUE(Voice(effect)->Play(Params()));
        EXPECT_EQ(Mix(uint32_t(length)), BothSides(expected));
    }
}

TEST_F(SoundDriver, PlayParametersReachTheMix)
{
    const std::vector<int16_t> source(400, 16000);
    Put("flat.wav", PcmWave(source, 1, kRate, 16));
    CSoundOutput_DSound* effect = MakeOutput("flat.wav", 1);
    CPlayParams params;
    params.volume = 0.5f;
    params.pan = 1.0f;
    ASSERT_TRUE(Voice(effect)->Play(params));
    std::vector<int16_t> mixed = Mix(100);
    // Full right pan silences the left side, and half volume brings 16000 to about 8000. The
    // tolerance covers the rounding to hundredths of a decibel.
    EXPECT_EQ(Peak(Left(mixed)), 0);
    EXPECT_NEAR(Peak(Right(mixed)), 8000, 10);

    // Half the frequency: the 400 frames last 800.
    params = CPlayParams();
    // The parameters were reset to their defaults first, so the volume and pan of the first play
    // do not reach this one.
    params.frequency = 0.5f;
    ASSERT_TRUE(Voice(effect)->Play(params));
    mixed = Mix(810);
    EXPECT_EQ(Left(mixed)[799], 16000);
    EXPECT_EQ(Left(mixed)[800], 0);
}

TEST_F(SoundDriver, ThirdPlayOfTwoVoicesRestartsTheOneThatPlayedLongest)
{
    Put("hit.wav", PcmWave(TestSignal(5000, 1, kRate), 1, kRate, 16));
    CSoundOutput_DSound* effect = MakeOutput("hit.wav", 2);
    ASSERT_EQ(effect->GetVoiceCount(), 2);
    // Voices are listed from their creation on; nothing has been played yet.
    EXPECT_EQ(m_driver->GetActiveVoices().size(), 2u);
    effect->Play(Params());
    Mix(300);
    effect->Play(Params());
    Mix(100);
    EXPECT_EQ(Voice(effect, 0)->GetPosition(), 400);
    EXPECT_EQ(Voice(effect, 1)->GetPosition(), 100);
    // Both voices are busy, at 400 and 100 frames. The one at 400 has to start over, and the other
    // must keep its place.
    effect->Play(Params());
    EXPECT_EQ(Voice(effect, 0)->GetPosition(), 0);
    EXPECT_EQ(Voice(effect, 1)->GetPosition(), 100);
    EXPECT_FALSE(Voice(effect, 0)->IsStopped());
}

TEST_F(SoundDriver, BufferFailuresFallBackToHardwareOrLeaveVoicesSilent)
{
    Put("fx.wav", PcmWave(TestSignal(100, 1, kRate), 1, kRate, 16));
    Platform::DSoundConfig config = Platform::GetDSoundConfig();
    // With software buffers refused, one failure is logged, and the hardware buffer tried next
    // must still give a playable voice.
    config.failSoftwareBuffers = true;
    Platform::SetDSoundConfig(config);
    CSoundOutput_DSound* hardware = MakeOutput("fx.wav", 1);
    EXPECT_EQ(LogCount("CSoundOutput_DSound::Init() : CreateSoundBuffer(...) [Software] : FAILED"), 1u);
    EXPECT_FALSE(LogHas("[Hardware] : FAILED"));
    EXPECT_TRUE(Voice(hardware)->Play(Params()));

    config.failHardwareBuffers = true;
    Platform::SetDSoundConfig(config);
    // Now both kinds fail. The output still hands out its two voices, so callers get objects that
    // refuse to play instead of null pointers. The failure is logged once, not per voice.
    CSoundOutput_DSound* none = MakeOutput("fx.wav", 2);
    EXPECT_EQ(LogCount("CSoundOutput_DSound::Init() : CreateSoundBuffer(...) [Hardware] : FAILED"), 1u);
    EXPECT_FALSE(Voice(none)->Play(Params()));
    EXPECT_TRUE(Voice(none)->IsStopped());
    EXPECT_EQ(Voice(none)->GetPosition(), 0);
    EXPECT_FALSE(Voice(none, 1)->Play(Params()));

    config = Platform::DSoundConfig{};
    // The line above put back the defaults, so the manual backend has to be chosen again.
    config.backend = Platform::DSoundBackend::Manual;
    config.failDuplicates = true;
    Platform::SetDSoundConfig(config);
    const size_t active = m_driver->GetActiveVoices().size();
    // The first voice uses the buffer itself and the others need duplicates. Of the three voices
    // requested one joins the active list, and the last one refuses to play.
    CSoundOutput_DSound* single = MakeOutput("fx.wav", 3);
    EXPECT_EQ(m_driver->GetActiveVoices().size(), active + 1);
    EXPECT_TRUE(Voice(single, 0)->Play(Params()));
    EXPECT_FALSE(Voice(single, 2)->Play(Params()));

    // A file that does not open makes no buffer either, without a buffer log line.
    CSoundOutput_DSound* missing = MakeOutput("missing", 1);
    EXPECT_FALSE(Voice(missing)->Play(Params()));
}

// The stream helper: each step refills as the worker would, then plays one chunk.
class SoundDriverStream : public SoundDriver
{
protected:
    std::vector<int16_t> PlayChunks(int chunks, std::vector<int64_t>* positions = nullptr)
    {
        std::vector<int16_t> mixed;
        for (int i = 0; i < chunks; ++i) {
            // Refill first, then note the position, then mix: positions[i] is what the voice
            // reports at the start of chunk i, before that chunk is played.
            m_driver->UpdateStreamedVoices();
            if (positions)
                positions->push_back(m_voice->GetPosition());
            const std::vector<int16_t> chunk = Mix(kChunk);
            mixed.insert(mixed.end(), chunk.begin(), chunk.end());
        }
        return mixed;
    }

    // Borrowed from an output. A test sets it before asking PlayChunks for positions.
    CSoundVoice* m_voice = nullptr;
};

TEST_F(SoundDriverStream, MusicNotPreloadedSoundsAfterTheRingAndStopsAtItsEnd)
{
    const std::vector<int16_t> source = TestSignal(60000, 1, kRate);
    Put("theme.wav", PcmWave(source, 1, kRate, 16));
    CSoundOutput_DSound* music = MakeOutput("theme.wav", 0, 1);
    ASSERT_TRUE(music->IsStreamed());
    ASSERT_EQ(music->GetVoiceCount(), 1);
    m_voice = Voice(music);
    // Played without a Seek beforehand, so nothing is preloaded: the ring goes round once in
    // silence while the refills put music behind the cursor.
    ASSERT_TRUE(m_voice->Play(Params()));
    std::vector<int64_t> positions;
    const std::vector<int16_t> mixed = PlayChunks(10, &positions);

    // One silent ring of four chunks, then the 60000 source frames, then silence up to ten chunks.
    std::vector<int16_t> expected(size_t(4 * kChunk), 0);
    expected.insert(expected.end(), source.begin(), source.end());
    expected.resize(size_t(10 * kChunk), 0);
    EXPECT_EQ(Left(mixed), expected);
    // The position stays 0 through the silent ring and at the start of the first music chunk.
    // After 3 * 17640 = 52920 the next step would be 70560, past the end, so the length of 60000
    // is reported.
    EXPECT_EQ(positions, (std::vector<int64_t>{0, 0, 0, 0, 0, kChunk, 2 * kChunk, 3 * kChunk, 60000, 60000}));
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(m_voice);
    EXPECT_TRUE(voice->IsFinished());
    EXPECT_TRUE(voice->IsStopped());
}

TEST_F(SoundDriverStream, PreloadedMusicSoundsAtOnceWithItsPositions)
{
    const std::vector<int16_t> source = TestSignal(80000, 2, kRate);
    Put("theme.ogg", OggVorbis(source, 2, kRate));
    CSoundOutput_DSound* music = MakeOutput("theme", 0, 1);
    m_voice = Voice(music);
    // What the Ogg file decodes to, read from a second output's sequence.
    CSoundOutput_DSound* reference = MakeOutput("theme", 0, 1);
    // Ogg is lossy, so the mix is compared with decoded data and not with the source signal.
    // Reading through a second output leaves the first one's sequence where it is.
    reference->GetSequence().Seek(0);
    std::vector<uint8_t> decoded = reference->GetSequence().ReadAll();
    std::vector<int16_t> pcm(decoded.size() / 2);
    std::memcpy(pcm.data(), decoded.data(), decoded.size());

    // Seeking before Play fills the ring: its four chunks then start at source frames 0, 17640,
    // 35280 and 52920.
    m_voice->Seek(0);
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(m_voice);
    for (int32_t chunk = 0; chunk < kStreamChunks; ++chunk)
        EXPECT_EQ(voice->GetChunkStart(chunk), chunk * int64_t(kChunk));
    ASSERT_TRUE(m_voice->Play(Params()));
    std::vector<int64_t> positions;
    const std::vector<int16_t> mixed = PlayChunks(6, &positions);
    pcm.resize(mixed.size(), 0);
    EXPECT_EQ(mixed, pcm);
    // Chunk 4 starts at 70560, still inside the music; chunk 5 would start at 88200 and is
    // reported as the length, 80000.
    EXPECT_EQ(positions, (std::vector<int64_t>{0, kChunk, 2 * kChunk, 3 * kChunk, 4 * kChunk, 80000}));
}

TEST_F(SoundDriverStream, LoopingMusicWrapsAndReportsPositionsModuloItsLength)
{
    // Longer than the ring, which the preload fills before the voice knows it loops.
    const std::vector<int16_t> source = TestSignal(75000, 1, kRate);
    Put("loop.wav", PcmWave(source, 1, kRate, 16));
    CSoundOutput_DSound* music = MakeOutput("loop.wav", 0, 1);
    m_voice = Voice(music);
    m_voice->Seek(0);
    ASSERT_TRUE(m_voice->Play(Params(true)));
    std::vector<int64_t> positions;
    const std::vector<int16_t> mixed = PlayChunks(6, &positions);
    std::vector<int16_t> expected;
    // Repeat the source past the six chunks, 105840 frames, then cut it to size; the seam at frame
    // 75000 falls inside the fifth chunk.
    while (expected.size() < size_t(6 * kChunk))
        expected.insert(expected.end(), source.begin(), source.end());
    expected.resize(size_t(6 * kChunk));
    EXPECT_EQ(Left(mixed), expected);
    // The first five positions lie below the length; the sixth is 88200 - 75000 = 13200.
    for (int chunk = 0; chunk < 6; ++chunk)
        EXPECT_EQ(positions[size_t(chunk)], (chunk * kChunk) % 75000) << chunk;
    EXPECT_FALSE(m_voice->IsStopped());
}

TEST_F(SoundDriverStream, ResampledMusicFollowsTheSourceAcrossReadPasses)
{
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        const std::vector<int16_t> source = TestSignal(40000, 1, 22050);
        Put("slow.wav", PcmWave(source, 1, 22050, 16));
        // Drop the voices of the previous round before making new ones; m_voice is set again
        // below.
        m_outputs.clear();
        CSoundOutput_DSound* music = MakeOutput("slow.wav", 0, 1);
        ASSERT_EQ(music->GetLength(), 80000);
        m_voice = Voice(music);
        m_voice->Seek(0);
        ASSERT_TRUE(m_voice->Play(Params(loop)));
        const std::vector<int16_t> mixed = Left(PlayChunks(10));
        std::vector<int16_t> expected;
        // The 40000 source frames at half the rate last 80000 output frames. Ten chunks are
        // 176400, so the looping case passes its seam twice, while the other falls silent at
        // 80000.
        for (int64_t i = 0; i < int64_t(10 * kChunk); ++i)
            expected.push_back(i < 80000 || loop ? source[size_t(((i % 80000) * 128) >> 8)] : 0);
        ASSERT_EQ(mixed.size(), expected.size());
        // Searching for the first difference gives a failure message with one frame index instead
        // of a dump of both long vectors.
        size_t first = 0;
        while (first < mixed.size() && mixed[first] == expected[first])
            ++first;
        EXPECT_EQ(first, mixed.size()) << "first difference at " << first;
        // A stream that does not loop ends (it does not hold on to its last frame).
        EXPECT_EQ(static_cast<CSoundDriver_DSound::CBuffer_DSound*>(m_voice)->IsFinished(), !loop);
    }
}

TEST_F(SoundDriverStream, ShortLockIsLoggedAndTheShorterPartCopied)
{
    Put("music.wav", PcmWave(TestSignal(50000, 1, kRate), 1, kRate, 16));
    CSoundOutput_DSound* music = MakeOutput("music.wav", 0, 1);
    m_voice = Voice(music);
    ASSERT_TRUE(m_voice->Play(Params()));
    Platform::DSoundConfig config = Platform::GetDSoundConfig();
    // Counted in bytes: 17640 of the 35280 that a chunk needs. It is set after Play, so the short
    // lock meets the refill below.
    config.lockLimit = kChunk; // half a chunk of 16-bit mono
    Platform::SetDSoundConfig(config);
    m_driver->UpdateStreamedVoices();
    EXPECT_TRUE(LogHas("Engine::Sound::CSoundDriver_DSound::CBuffer_DSound::Update() : Lock() : Locked 17640 "
                       "bytes, but requested 35280"))
        << LogText();
}

TEST_F(SoundDriver, FadeOutLowersTheVolumeTickByTickAndStops)
{
    const std::vector<int16_t> source(4000, 20000);
    Put("hum.wav", PcmWave(source, 1, kRate, 16));
    CSoundOutput_DSound* effect = MakeOutput("hum.wav", 1);
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(Voice(effect));
    ASSERT_TRUE(voice->Play(Params(true)));
    // The second argument makes the voice stop when the fade is over. 2 s in ticks of 0.1 s lower
    // the level by 0.05 per tick, about 20 ticks in all.
    voice->FadeOut(2.0f, true);
    int ticks = 0;
    float previous = voice->GetFadeLevel();
    // The cap of 30 ticks makes a fade that never ends fail the test instead of hanging it.
    while (!voice->IsStopped() && ticks < 30) {
        m_driver->Tick(0.1);
        ++ticks;
        // The step is compared only while the voice plays, since the last one may be a small
        // remainder.
        if (!voice->IsStopped()) {
            EXPECT_NEAR(previous - voice->GetFadeLevel(), 0.05f, 1e-4f);
            EXPECT_FALSE(voice->IsFadeDone());
        }
        previous = voice->GetFadeLevel();
        if (ticks == 10) {
            EXPECT_NEAR(Peak(Mix(10)), 10000, 30); // level 0.5: -6.02 dB
        }
    }
    // Adding up 0.05 in floating point can leave a tiny rest after 20 ticks, which then takes one
    // more.
    EXPECT_GE(ticks, 20);
    EXPECT_LE(ticks, 21);
    EXPECT_TRUE(voice->IsFadeDone());
    EXPECT_EQ(voice->GetFadeLevel(), 0.0f);

    // A fade in rises to full and stays.
    ASSERT_TRUE(voice->Play(Params(true)));
    voice->SetFadeLevel(0.0f);
    voice->FadeIn(0.5f);
    // Five ticks of 0.1 s cover the 0.5 s; the sixth takes up rounding and shows that the level
    // stays at full.
    for (int i = 0; i < 6; ++i)
        m_driver->Tick(0.1);
    EXPECT_TRUE(voice->IsFadeDone());
    EXPECT_EQ(voice->GetFadeLevel(), 1.0f);
    EXPECT_EQ(Peak(Mix(10)), 20000);
}

// Worker passes are run by hand on a test clock. A tick passes on the whole time since the last
// one, but time spent paused must not be included.
TEST_F(SoundDriver, PauseHoldsCursorsAndSkipsTicksWithoutCarryingTime)
{
    Put("hum.wav", PcmWave(TestSignal(20000, 1, kRate), 1, kRate, 16));
    CSoundOutput_DSound* effect = MakeOutput("hum.wav", 1);
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(Voice(effect));
    ASSERT_TRUE(voice->Play(Params()));
    voice->FadeOut(2.0f, false);
    std::vector<double> ticks;
    m_driver->SetPeriodicCallback(
        [](void* data, double seconds) { static_cast<std::vector<double>*>(data)->push_back(seconds); }, &ticks);
    AdvanceClockMs(150);
    m_driver->WorkerPass();
    // 0.15 s of a 2 s fade take off 0.075.
    EXPECT_NEAR(voice->GetFadeLevel(), 0.925f, 1e-5f);
    Mix(500);

    m_driver->Pause();
    EXPECT_TRUE(m_driver->IsPaused());
    EXPECT_TRUE(voice->IsStopped());
    Mix(1000);
    EXPECT_EQ(voice->GetPosition(), 500);
    // The pass during the pause makes no tick, and its 500 ms must not turn up in the first tick
    // after Resume.
    AdvanceClockMs(500);
    m_driver->WorkerPass();
    EXPECT_NEAR(voice->GetFadeLevel(), 0.925f, 1e-5f);

    m_driver->Resume();
    EXPECT_FALSE(voice->IsStopped());
    EXPECT_EQ(voice->GetPosition(), 500);
    // 60 ms are too few for a tick, but they are kept: with the 50 ms below the next tick gets
    // 0.11 s and lowers the level by 0.055 to 0.87.
    AdvanceClockMs(60);
    m_driver->WorkerPass();
    EXPECT_NEAR(voice->GetFadeLevel(), 0.925f, 1e-5f);
    AdvanceClockMs(50);
    m_driver->WorkerPass();
    EXPECT_NEAR(voice->GetFadeLevel(), 0.87f, 1e-5f);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0], 0.15, 1e-9);
    EXPECT_NEAR(ticks[1], 0.11, 1e-9);
}

TEST_F(SoundDriver, GroupVolumesApplyThroughTheRegistry)
{
    const std::vector<int16_t> source(4000, 20000);
    Put("fx.wav", PcmWave(source, 1, kRate, 16));
    Put("music.wav", PcmWave(source, 1, kRate, 16));
    m_system.CreateRegistry();
    CSoundManager* registry = m_system.GetRegistry();
    // Builds a looping one-voice sample. The sample takes over the output, and both the registry
    // and the returned pointer refer to the sample.
    auto makeSample = [&](const char* file, int32_t group) {
        std::unique_ptr<CSoundOutput> output = m_driver->CreateSound();
        output->AddFile(file);
        output->SetVoices(1, group);
        output->Create();
        output->Play(Params(true));
        ref_ptr<CSampleBase> sample = new CSample(file, std::move(output));
        registry->Register(sample.Get());
        return sample;
    };
    ref_ptr<CSampleBase> effect = makeSample("fx.wav", 0);
    ref_ptr<CSampleBase> music = makeSample("music.wav", 1);
    EXPECT_EQ(Peak(Mix(10)), 32767); // both at full: clipped
    // Storing the group volume comes first; the refresh that follows carries it to the playing
    // voices of that group.
    m_system.SetGroupVolume(1, 0.0f);
    registry->RefreshSampleVoices(1);
    // Group 1 is silent now, so what remains is the effect's 20000 without clipping.
    EXPECT_EQ(Peak(Mix(10)), 20000);
    m_system.SetGroupVolume(0, 0.5f);
    registry->RefreshSampleVoices(0);
    EXPECT_NEAR(Peak(Mix(10)), 10000, 30);
    // The samples go with the registry's last references, while the device lives.
    registry->Unregister(effect.Get());
    registry->Unregister(music.Get());
    // With the samples unregistered these are the last references, so the outputs and their voices
    // go here.
    effect = nullptr;
    music = nullptr;
    EXPECT_TRUE(m_driver->GetActiveVoices().empty());
}

TEST_F(SoundDriver, OutputsGoUnderAHeldDeviceLock)
{
    Put("fx.wav", PcmWave(TestSignal(100, 1, kRate), 1, kRate, 16));
    MakeOutput("fx.wav", 2);
    ref_ptr<CSampleBase> sample;
    {
        std::unique_ptr<CSoundOutput> output = m_driver->CreateSound();
        output->AddFile("fx.wav");
        output->SetVoices(1, 0);
        output->Create();
        sample = new CSample("fx.wav", std::move(output));
    }
    // Two voices from MakeOutput and one from the sample.
    EXPECT_EQ(m_driver->GetActiveVoices().size(), 3u);
    // The lock is recursive: the owner of the lock may drop the last reference of a sample.
    m_driver->Lock();
    m_driver->Lock();
    sample = nullptr;
    m_outputs.clear();
    m_driver->Unlock();
    m_driver->Unlock();
    EXPECT_TRUE(m_driver->GetActiveVoices().empty());
    EXPECT_EQ(Platform::GetLiveSoundBuffers(), 0);
}

// The worker thread, stepped by the test: each of its sleeps waits for the test's go.
class SoundDriverWorker : public SoundDriver
{
protected:
    // The gate must be in place before the sleep hook, and both before a test calls Init, because
    // the worker may reach GateSleep as soon as it exists.
    void SetUp() override
    {
        m_initDriver = false;
        SoundDriver::SetUp();
        s_gate = &m_gate;
        Platform::SetTestSleep(&GateSleep);
        CSoundDriver_DSound::SetWorkerThreadEnabled(true);
    }

    // The gate is opened before Stop, or the worker would stay blocked in GateSleep and could not
    // end. The pointer to the gate is cleared last, when nothing sleeps on it any more.
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> hold(m_gate.lock);
            m_gate.open = true;
        }
        m_gate.changed.notify_all();
        m_driver->Stop();
        SoundDriver::TearDown();
        s_gate = nullptr;
    }

    struct SGate
    {
        // Guards the counters and the flag below, which the worker and the test thread share.
        std::mutex lock;
        std::condition_variable changed;
        int sleeps = 0;  // sleeps begun
        int allowed = 0; // sleeps allowed to end
        // Lets all sleeps through, present and future, for the shutdown.
        bool open = false;
    };

    static void GateSleep(uint32_t milliseconds)
    {
        SGate& gate = *s_gate;
        std::unique_lock<std::mutex> hold(gate.lock);
        EXPECT_EQ(milliseconds, 50u);
        // Sleeps are numbered from 1, and sleep n ends once allowed has reached n or the gate is
        // open.
        const int mine = ++gate.sleeps;
        gate.changed.notify_all();
        gate.changed.wait(hold, [&] { return gate.open || gate.allowed >= mine; });
    }

    // Lets the worker finish one sleep and run one pass; returns once it sleeps again.
    void RunOnePass()
    {
        std::unique_lock<std::mutex> hold(m_gate.lock);
        // The first call raises allowed to 1, which ends sleep 1, and waits for sleep 2. By then
        // the pass between the two is complete, so its results can be checked. Advance the clock
        // before the call.
        const int next = ++m_gate.allowed + 1;
        m_gate.changed.notify_all();
        m_gate.changed.wait(hold, [&] { return m_gate.sleeps >= next; });
    }

    void WaitForFirstSleep()
    {
        std::unique_lock<std::mutex> hold(m_gate.lock);
        m_gate.changed.wait(hold, [&] { return m_gate.sleeps >= 1; });
    }

    SGate m_gate;
    // The sleep hook is a plain function without a context argument, so it finds the gate of the
    // running test through this pointer.
    static inline SGate* s_gate = nullptr;
};

// Written by the tick callback on the worker thread; the test sets it up before registering the
// callback and reads it under the device lock.
struct STickLog
{
    CSoundDriver_DSound* driver = nullptr;
    std::vector<double> seconds;
    // Goes false at the first tick that runs on another thread and stays so.
    bool onWorker = true;
    // Unregistered at the second tick, as the music tick releases a faded-out music: the
    // registry holds the sample's last reference, so the sample goes on the worker thread.
    CSoundManager* registry = nullptr;
    // Not an owning pointer: the sample is gone after the second tick.
    CSampleBase* release = nullptr;
};

TEST_F(SoundDriverWorker, WorkerTicksEveryHundredMillisecondsAndRefillsStreams)
{
    Put("music.wav", PcmWave(TestSignal(90000, 1, kRate), 1, kRate, 16));
    Put("fx.wav", PcmWave(TestSignal(1000, 1, kRate), 1, kRate, 16));
    CDirectSoundParams params(1);
    ASSERT_TRUE(m_driver->Init(&params, kRate));
    m_system.CreateRegistry();
    STickLog log;
    log.driver = m_driver.get();
    log.registry = m_system.GetRegistry();
    {
        std::unique_ptr<CSoundOutput> output = m_driver->CreateSound();
        output->AddFile("fx.wav");
        output->SetVoices(2, 0);
        output->Create();
        log.release = new CSample("fx.wav", std::move(output));
        log.registry->Register(log.release);
    }
    // Watches the sample without keeping it alive, so its end on the worker thread can be seen.
    Engine::weak_ptr<CSampleBase> effect(log.release);
    // Init has already started the worker. Holding the lock keeps it from working with a
    // half-prepared callback and stream.
    m_driver->Lock();
    m_driver->SetPeriodicCallback(
        [](void* data, double seconds) {
            auto* record = static_cast<STickLog*>(data);
            record->seconds.push_back(seconds);
            record->onWorker = record->onWorker && record->driver->IsWorkerThread();
            if (record->seconds.size() == 2)
                record->registry->Unregister(record->release);
        },
        &log);
    CSoundOutput_DSound* music = MakeOutput("music.wav", 0, 1);
    auto* voice = static_cast<CSoundDriver_DSound::CBuffer_DSound*>(Voice(music));
    ASSERT_TRUE(voice->Play(Params()));
    m_driver->Unlock();
    WaitForFirstSleep();

    // Two passes of 60 ms: the first stays below the 100 ms of a tick, and the second makes a
    // single tick of 0.12 s.
    AdvanceClockMs(60);
    RunOnePass();
    AdvanceClockMs(60);
    RunOnePass();
    // The pass refilled the chunk behind the cursor (the ring's last one).
    m_driver->Lock();
    // The music does not begin in chunk 3, which has no source position yet. Its frame 0 goes into
    // chunk 0 once the cursor has moved past that chunk.
    EXPECT_EQ(voice->GetChunkStart(3), -1);
    EXPECT_EQ(log.seconds, std::vector<double>{0.12});
    m_driver->Unlock();
    Mix(kChunk);
    // Exactly 100 ms are enough for the second tick, in which the callback unregisters the sample.
    AdvanceClockMs(100);
    RunOnePass();
    m_driver->Lock();
    EXPECT_EQ(voice->GetChunkStart(0), 0);
    EXPECT_EQ(log.seconds.size(), 2u);
    EXPECT_TRUE(log.onWorker);
    EXPECT_FALSE(m_driver->IsWorkerThread());
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_EQ(m_driver->GetActiveVoices().size(), 1u); // the music's voice
    m_driver->Unlock();
}

// SDL's audio thread mixes without ever taking the device lock.
TEST_F(SoundDriverInit, SdlBackendMixesWhileTheDeviceLockIsHeld)
{
    // Leaves the manual backend of the base setup for the default one, which mixes on its own
    // thread; this has to come before Init.
    Platform::ResetDSoundConfig();
    Put("fx.wav", PcmWave(TestSignal(44100, 1, kRate), 1, kRate, 16));
    CDirectSoundParams params(1);
    ASSERT_TRUE(m_driver->Init(&params, kRate));
    CSoundOutput_DSound* effect = MakeOutput("fx.wav", 1);
    ASSERT_TRUE(Voice(effect)->Play(Params(true)));
    m_driver->Lock();
    int64_t position = 0;
    // Waits up to 10 s (1000 times 10 ms) for the position to move, so a slow machine does not
    // fail the test. If mixing needed the device lock, the position would stay 0 throughout.
    for (int i = 0; i < 1000 && position == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        position = Voice(effect)->GetPosition();
    }
    m_driver->Unlock();
    EXPECT_GT(position, 0);
}

} // namespace
