#pragma once
// A DirectSound driver on the layer's manual backend for one test: no worker thread, a test
// clock, a sound system of the test's own with the driver as its device; the test mixes
// the output frame by frame and drives the driver's ticks and stream refills itself. Also
// small readers of the mixed stereo PCM.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/graphics/DirectXLoader.h"
#include "engine/sound/SoundDriver_DSound.h"
#include "engine/sound/SoundOutput_DSound.h"
#include "engine/sound/SoundSystem.h"
#include "platform/base/Time.h"
#include "platform/dsound/DSoundTest.h"
#include "platform/win32/Library.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace SoundTest {

constexpr int32_t kRate = 44100;
// Frames of a tenth of a second, the driver's tick at the output rate.
constexpr uint32_t kTickFrames = kRate / 10;

inline std::vector<int16_t> Left(const std::vector<int16_t>& stereo)
{
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    return left;
}

inline std::vector<int16_t> Right(const std::vector<int16_t>& stereo)
{
    std::vector<int16_t> right;
    for (size_t i = 1; i < stereo.size(); i += 2)
        right.push_back(stereo[i]);
    return right;
}

inline int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(int(sample)));
    return peak;
}

// The mixed stereo of a mono source at full volume: the source on both sides.
inline std::vector<int16_t> BothSides(const std::vector<int16_t>& mono)
{
    std::vector<int16_t> stereo;
    for (int16_t sample : mono) {
        stereo.push_back(sample);
        stereo.push_back(sample);
    }
    return stereo;
}

// What the mixer makes of a full-scale value played at a linear volume: the volume in
// hundredths of a decibel and back.
inline double MixedLevel(double fullScale, float volume)
{
    return fullScale * std::pow(10.0, Engine::Sound::Attenuation(volume) / 2000.0);
}

class CManualDeviceTest : public CDataFolderTest
{
protected:
    void SetUp() override
    {
        CDataFolderTest::SetUp();
        Platform::ResetDSoundConfig();
        Platform::DSoundConfig config;
        config.backend = Platform::DSoundBackend::Manual;
        Platform::SetDSoundConfig(config);
        Platform::RegisterDSoundLibrary();
        Platform::SetTestClock(&ReadClock);
        Engine::Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(false);
        m_driver = std::make_unique<Engine::Sound::CSoundDriver_DSound>(&m_system);
        m_system.SetDevice(m_driver.get());
        if (m_initDriver) {
            Engine::Sound::CDirectSoundParams params(1);
            ASSERT_TRUE(m_driver->Init(&params, kRate));
        }
    }

    // Whatever holds samples of this device must be gone before (ReleaseSamples).
    void TearDown() override
    {
        ReleaseSamples();
        m_system.DestroyRegistry();
        m_system.SetDevice(nullptr);
        m_driver.reset();
        EXPECT_EQ(Engine::CDirectXDrivers::GetDSoundUsers(), 0);
        EXPECT_EQ(Platform::GetLiveSoundBuffers(), 0);
        EXPECT_EQ(Platform::GetLiveDirectSoundObjects(), 0);
        Engine::Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(true);
        Platform::SetTestClock(nullptr);
        Platform::SetTestSleep(nullptr);
        Platform::ClearAbsentLibraries();
        Platform::UnregisterBuiltinLibrary("dsound.dll");
        Platform::ResetDSoundConfig();
        CDataFolderTest::TearDown();
    }

    // Drops the test's holds on samples and outputs, while the device lives.
    virtual void ReleaseSamples() {}

    // The next frames of the mix, interleaved stereo.
    static std::vector<int16_t> Mix(uint32_t frames)
    {
        std::vector<int16_t> pcm(size_t(frames) * 2);
        EXPECT_TRUE(Platform::AdvanceManualOutput(frames, pcm.data()));
        return pcm;
    }

    static Engine::Sound::CPlayParams Params(bool loop = false, int32_t start = 0)
    {
        Engine::Sound::CPlayParams params;
        params.loop = loop ? 1 : 0;
        params.start = start;
        return params;
    }

    // The test clock, in microseconds; the driver reads it in milliseconds.
    static uint64_t ReadClock() { return s_clock.load(); }
    static void AdvanceClockMs(uint64_t ms) { s_clock += ms * 1000; }

    bool m_initDriver = true;
    Engine::Sound::CSoundSystem m_system;
    std::unique_ptr<Engine::Sound::CSoundDriver_DSound> m_driver;

    static inline std::atomic<uint64_t> s_clock{1000000000ull};
};

} // namespace SoundTest
