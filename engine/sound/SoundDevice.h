#pragma once
// Sound devices as far as the start-up needs them: the parameter records, the abstract
// device and buffer bases, the locking base of devices that run a worker thread, and the
// silent device that takes the place of a device that cannot start.
#include "engine/core/base/Mutex.h"
#include "engine/core/base/ClassDesc.h"
#include "platform/win32/Window.h"

#include <cstdint>
#include <vector>

namespace Engine::Sound {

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

// One playing voice of a buffer.
class ISoundVoice
{
public:
    virtual ~ISoundVoice() = default;
    virtual bool Play(bool loop) = 0;
    virtual bool Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool SetVolume(int32_t hundredthsOfDecibel) = 0;
    virtual bool SetPan(int32_t pan) = 0;
    virtual bool SetFrequency(uint32_t frequency) = 0;
};

// The PCM format and size of a buffer to make.
struct SSoundBufferDesc
{
    uint16_t channels = 2;
    uint16_t bitsPerSample = 16;
    uint32_t sampleRate = 44100;
    uint32_t bytes = 0;
};

class CSoundBuffer
{
public:
    virtual ~CSoundBuffer() = default;
    // Appends count voices (1 when count is 0); false when none could be made.
    virtual bool AddVoices(int count) = 0;
    virtual int GetVoiceCount() const = 0;
    // nullptr for an index outside the list.
    virtual ISoundVoice* GetVoice(int index) = 0;
    // Copies sample data into the buffer; false when it cannot be written.
    virtual bool Write(const void* data, uint32_t bytes) = 0;
};

class CSoundDevice
{
public:
    virtual ~CSoundDevice() = default;
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual void Pause() {}
    virtual void Resume() {}
    virtual bool Init(const CSoundDeviceParams* params, int rate, int flags) = 0;
    virtual void Stop() = 0;
    // A new buffer owned by the caller, or nullptr.
    virtual CSoundBuffer* CreateBuffer(const SSoundBufferDesc& desc) = 0;
};

// Base of devices whose mixing runs on a thread of their own: Lock and Unlock guard the
// shared state with a mutex.
class CLockingSoundDevice : public CSoundDevice
{
public:
    explicit CLockingSoundDevice(void* soundSystem) : m_soundSystem(soundSystem) {}
    void Lock() override { m_mutex.Lock(); }
    void Unlock() override { m_mutex.Unlock(); }
    void* GetSoundSystem() const { return m_soundSystem; }

private:
    Engine::CMutex m_mutex;
    void* m_soundSystem;
};

// A voice that plays nothing and reports success.
class CNullVoice : public ISoundVoice
{
public:
    bool Play(bool /*loop*/) override { return true; }
    bool Stop() override { return true; }
    bool IsPlaying() const override { return false; }
    bool SetVolume(int32_t /*hundredthsOfDecibel*/) override { return true; }
    bool SetPan(int32_t /*pan*/) override { return true; }
    bool SetFrequency(uint32_t /*frequency*/) override { return true; }
};

class CNullSoundBuffer : public CSoundBuffer
{
public:
    bool AddVoices(int count) override;
    int GetVoiceCount() const override { return static_cast<int>(m_voices.size()); }
    ISoundVoice* GetVoice(int index) override;
    bool Write(const void* /*data*/, uint32_t /*bytes*/) override { return false; }

private:
    std::vector<CNullVoice> m_voices;
};

// The silent device: starts always, plays nothing.
class CSoundDriver_Null : public CSoundDevice
{
public:
    bool Init(const CSoundDeviceParams* /*params*/, int /*rate*/, int /*flags*/) override { return true; }
    void Stop() override {}
    CSoundBuffer* CreateBuffer(const SSoundBufferDesc& /*desc*/) override { return new CNullSoundBuffer; }
};

} // namespace Engine::Sound
