// The sound-device bases: the silent device that stands in when no device opens, the
// parameter records and the locking base of devices with a worker thread.
#include "engine/sound/SoundDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SilentSound, EveryRequestSucceedsAndZeroVoicesBecomeOne)
{
    std::unique_ptr<Engine::Sound::CSoundDevice> device(new Engine::Sound::CSoundDriver_Null);
    Engine::Sound::CSoundDeviceParams params;
    EXPECT_TRUE(device->Init(&params, 44100, 0));
    device->Lock();
    device->Pause();
    device->Resume();
    device->Unlock();
    std::unique_ptr<Engine::Sound::CSoundBuffer> buffer(device->CreateBuffer(Engine::Sound::SSoundBufferDesc{}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetVoiceCount(), 0);
    EXPECT_TRUE(buffer->AddVoices(0));
    EXPECT_EQ(buffer->GetVoiceCount(), 1);
    EXPECT_TRUE(buffer->AddVoices(3));
    EXPECT_EQ(buffer->GetVoiceCount(), 4);
    EXPECT_EQ(buffer->GetVoice(4), nullptr);
    EXPECT_EQ(buffer->GetVoice(-1), nullptr);
    Engine::Sound::ISoundVoice* voice = buffer->GetVoice(3);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->Play(true));
    EXPECT_TRUE(voice->SetVolume(-1000));
    EXPECT_TRUE(voice->SetPan(500));
    EXPECT_TRUE(voice->SetFrequency(22050));
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->Stop());
    device->Stop();

    // Parameter records tell their kind through their class descriptor.
    Engine::Sound::CDirectSoundParams direct(5);
    const Engine::Sound::CSoundDeviceParams* asBase = &direct;
    ASSERT_NE(Engine::DynamicCast<const Engine::Sound::CDirectSoundParams>(asBase), nullptr);
    EXPECT_EQ(Engine::DynamicCast<const Engine::Sound::CDirectSoundParams>(asBase)->window, 5u);
    EXPECT_EQ(Engine::DynamicCast<const Engine::Sound::CDirectSoundParams>(&params), nullptr);
}

TEST(SilentSound, LockingBaseGuardsWithItsMutex)
{
    struct CTestDevice : Engine::Sound::CLockingSoundDevice
    {
        CTestDevice() : CLockingSoundDevice(this) {}
        bool Init(const Engine::Sound::CSoundDeviceParams*, int, int) override { return true; }
        void Stop() override {}
        Engine::Sound::CSoundBuffer* CreateBuffer(const Engine::Sound::SSoundBufferDesc&) override { return nullptr; }
    } device;
    device.Lock();
    device.Lock();  // the engine mutex may be taken again by its holder
    device.Unlock();
    device.Unlock();
    EXPECT_EQ(device.GetSoundSystem(), &device);
}

} // namespace
