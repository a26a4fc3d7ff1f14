#pragma once
// The sound device interface and what it makes: sound outputs (one sample's decoder
// sequence and its voices) and voices (one playing copy of a sample with its own volume,
// pan, frequency, fade and loop state). The DirectSound driver implements them
// (SoundDriver_DSound.h); the silent device below implements them with operations that do
// nothing, for a machine where no audio device opens.
//
// Volumes are linear factors 0..1, pans -1 (full left) .. +1 (full right), frequencies
// factors of the output rate (1.0 = the device rate). Positions and lengths are frames at
// the output rate.
//
// Locking: the device lock guards the voices and the music state; the driver's worker
// thread holds it while it ticks. It is recursive. Where the sample registry's mutex is
// needed as well, the device lock is taken first.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"
#include "platform/win32/Window.h"

namespace Engine::Sound {

class CSoundSystem;

// Start-up parameters of a device; the silent device takes the root itself.
class CSoundDeviceParams
{
    ORV_CLASS_DESC(CSoundDeviceParams)

public:
    virtual ~CSoundDeviceParams() = default;
};

class CDirectSoundParams : public CSoundDeviceParams
{
    ORV_CLASS_DESC_BASE(CDirectSoundParams, CSoundDeviceParams)

public:
    explicit CDirectSoundParams(Platform::WindowHandle window_) : window(window_) {}
    Platform::WindowHandle window = 0;
};

// What one play request asks for; a voice keeps the parameters of its last Play.
struct CPlayParams
{
    float frequency = 1.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t loop = 0;
    // First frame of a streamed voice.
    int32_t start = 0;
    float fadeLevel = 1.0f;
    float ducking = 1.0f;
    float musicLevel = 1.0f;
};

// Maps a fade level (0..1) to a gain.
using FadeCurve = float (*)(float level);

class CSoundVoice
{
public:
    virtual ~CSoundVoice();

    // The device lock, reachable through each voice.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool Play(const CPlayParams& params) = 0;
    virtual bool Stop() = 0;
    virtual bool IsStopped() = 0;
    virtual int64_t GetPosition() = 0;
    virtual bool Resume() = 0;
    virtual bool Pause() = 0;
    // Fills a streamed voice from the frame, so that a Play from there starts at once.
    virtual void Seek(int64_t frame) = 0;
    virtual bool SetVolume(float volume) = 0;
    virtual bool SetPan(float pan) = 0;
    virtual bool SetFrequency(float factor) = 0;
    // Refills a streamed voice behind its play cursor.
    virtual void Update() = 0;
    virtual void Release() = 0;
    virtual void SetFadeCurve(FadeCurve curve) = 0;
    virtual void FadeOut(float seconds, bool stopWhenDone) = 0;
    virtual void FadeIn(float seconds) = 0;
    virtual void SetFadeLevel(float level) = 0;
    virtual float GetMusicLevel() = 0;
    virtual void SetDucking(float factor) = 0;
    virtual void SetMusicLevel(float level) = 0;
    virtual bool IsFadeDone() = 0;
    // The parameters of the last Play.
    virtual const CPlayParams& GetParams() const = 0;
};

class CSoundOutput
{
public:
    virtual ~CSoundOutput();

    // Build the sequence: the file (by name, with the name fallbacks), a silence, a tail.
    virtual void AddFile(const CString& name) = 0;
    virtual void AddSilence(double seconds) = 0;
    virtual void AddTailSilence(double seconds) = 0;
    // Makes the device buffers of the voices.
    virtual void Create() = 0;
    // Sets the number of voices (0: one streamed voice) and the volume group (0 effects,
    // 1 music); false when the voices cannot be made.
    virtual bool SetVoices(int32_t count, int32_t group) = 0;
    // Plays on the first stopped voice, else on the one that has played longest.
    virtual void Play(const CPlayParams& params) = 0;
    // Frames at the output rate.
    virtual int64_t GetLength() = 0;
    virtual int32_t GetOutputRate() = 0;
    virtual CSoundVoice* GetVoice(int32_t index) = 0;
    virtual int32_t GetVoiceCount() = 0;
    virtual int32_t GetGroup() = 0;
};

// The periodic callback of a device (the sample bank's music tick), with its seconds.
using PeriodicCallback = void (*)(void* data, double seconds);

class CSoundDevice
{
public:
    explicit CSoundDevice(CSoundSystem* soundSystem) : m_soundSystem(soundSystem) {}
    virtual ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    virtual void Lock() {}
    virtual void Unlock() {}
    virtual void Pause() {}
    virtual void Resume() {}
    virtual bool Init(const CSoundDeviceParams* params, int32_t rate) = 0;
    virtual void Stop() = 0;
    // A new, empty output for this device. Outputs must go before their device.
    virtual std::unique_ptr<CSoundOutput> CreateSound() = 0;

    // Set under the device lock (the worker thread calls it).
    void SetPeriodicCallback(PeriodicCallback callback, void* data)
    {
        m_callback = callback;
        m_callbackData = data;
    }
    void* GetPeriodicCallbackData() const { return m_callbackData; }
    int32_t GetOutputRate() const { return m_outputRate; }
    CSoundSystem* GetSoundSystem() const { return m_soundSystem; }

protected:
    void* m_callbackData = nullptr;
    PeriodicCallback m_callback = nullptr;
    int32_t m_outputRate = 0;
    CSoundSystem* m_soundSystem;
};

// Holds the lock of a device (none for null) for a scope.
class CSoundDeviceLock
{
public:
    explicit CSoundDeviceLock(CSoundDevice* device) : m_device(device)
    {
        if (m_device)
            m_device->Lock();
    }
    ~CSoundDeviceLock()
    {
        if (m_device)
            m_device->Unlock();
    }
    CSoundDeviceLock(const CSoundDeviceLock&) = delete;
    CSoundDeviceLock& operator=(const CSoundDeviceLock&) = delete;

private:
    CSoundDevice* m_device;
};

// ---- The silent device ---------------------------------------------------------------------

// A voice that never sounds: it accepts every call, reports itself stopped at position 0.
class CNullVoice : public CSoundVoice
{
public:
    void Lock() override {}
    void Unlock() override {}
    bool Play(const CPlayParams& params) override;
    bool Stop() override { return true; }
    bool IsStopped() override { return true; }
    int64_t GetPosition() override { return 0; }
    bool Resume() override { return true; }
    bool Pause() override { return true; }
    void Seek(int64_t) override {}
    bool SetVolume(float) override { return true; }
    bool SetPan(float) override { return true; }
    bool SetFrequency(float) override { return true; }
    void Update() override {}
    void Release() override {}
    void SetFadeCurve(FadeCurve) override {}
    void FadeOut(float, bool) override {}
    void FadeIn(float) override {}
    void SetFadeLevel(float) override {}
    float GetMusicLevel() override { return 0.0f; }
    void SetDucking(float) override {}
    void SetMusicLevel(float) override {}
    bool IsFadeDone() override { return true; }
    const CPlayParams& GetParams() const override { return m_params; }

private:
    CPlayParams m_params;
};

// The silent output: no data, silent voices.
class CNullSoundBuffer : public CSoundOutput
{
public:
    void AddFile(const CString&) override {}
    void AddSilence(double) override {}
    void AddTailSilence(double) override {}
    void Create() override {}
    // Appends count silent voices (one when count is 0).
    bool SetVoices(int32_t count, int32_t group) override;
    void Play(const CPlayParams&) override {}
    int64_t GetLength() override { return 0; }
    int32_t GetOutputRate() override { return 0; }
    CSoundVoice* GetVoice(int32_t index) override;
    int32_t GetVoiceCount() override { return static_cast<int32_t>(m_voices.size()); }
    int32_t GetGroup() override { return m_group; }

private:
    std::vector<std::unique_ptr<CNullVoice>> m_voices;
    int32_t m_group = 0;
};

// The device that takes the place of one that cannot start: no worker thread, so its
// periodic callback is never called; every output it makes is silent.
class CSoundDriver_Null : public CSoundDevice
{
public:
    using CSoundDevice::CSoundDevice;
    bool Init(const CSoundDeviceParams* params, int32_t rate) override;
    void Stop() override {}
    std::unique_ptr<CSoundOutput> CreateSound() override { return std::make_unique<CNullSoundBuffer>(); }
};

} // namespace Engine::Sound
