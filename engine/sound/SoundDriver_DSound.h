#pragma once
// The DirectSound driver: the sound device over DirectSound (the platform layer's software
// mixer), its worker thread, and the volume arithmetic in hundredths of a decibel. Its
// outputs and voices are in SoundOutput_DSound.h.
//
// The worker thread wakes every 50 ms and, holding the device lock, advances the voices'
// fades and calls the periodic callback (the music tick) when at least 100 ms have passed
// since the last tick and the device is not paused, then refills the streamed voices.
// It runs at normal priority: its work is short and the mixing happens on the audio
// backend's own thread, which never takes the device lock. Every other user of the voices
// takes the same lock (Lock/Unlock, recursive).
//
// Tests drive the same steps without the thread: SetWorkerThreadEnabled(false) before Init,
// then WorkerPass (under a test clock), Tick and UpdateStreamedVoices.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/base/Mutex.h"
#include "engine/core/base/Thread.h"
#include "engine/sound/SoundDevice.h"

namespace Platform {
class IDirectSound;
}

namespace Engine::Sound {

// A linear volume in hundredths of a decibel: clamp(int(log10(clamp(v, 0, 1) + 0.00001) x
// 2000), -10000, 0), truncating toward zero (1.0 gives 0, 0.5 gives -602, 0 gives -10000);
// not a number gives -10000.
int32_t Attenuation(float volume);
// A pan -1..+1 in DirectSound's units: the far side is lowered by Attenuation(1 - |pan|).
int32_t PanToDirectSound(float pan);

class CSoundOutput_DSound;

class CSoundDriver_DSound : public CSoundDevice
{
public:
    class CBuffer_DSound;

    explicit CSoundDriver_DSound(CSoundSystem* soundSystem);
    // Stops the device. Outputs must be destroyed before.
    ~CSoundDriver_DSound() override;

    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }
    void Pause() override;
    void Resume() override;
    // Loads DirectSound through the engine's loader, sets the priority cooperative level on
    // the window of the CDirectSoundParams and starts the worker thread; false (and nothing
    // held) when DirectSound is not there or refuses.
    bool Init(const CSoundDeviceParams* params, int32_t rate) override;
    // Ends the worker thread, forgets the active voices and releases DirectSound.
    void Stop() override;
    std::unique_ptr<CSoundOutput> CreateSound() override;

    // One wake-up of the worker thread.
    void WorkerPass();
    // Clears the voices' dirty flags, calls the periodic callback, advances the fades and
    // re-applies the volume of every voice that changed.
    void Tick(double seconds);
    // Every active voice of a streamed output refills behind its play cursor.
    void UpdateStreamedVoices();

    bool IsStarted() const { return m_started; }
    bool IsPaused() const { return m_paused; }
    bool IsWorkerThread() const;
    Platform::IDirectSound* GetDirectSound() const { return m_directSound; }

    // The voices whose DirectSound buffer exists; changed under the lock.
    void AddActiveVoice(CBuffer_DSound* voice);
    void RemoveActiveVoice(CBuffer_DSound* voice);
    const std::vector<CBuffer_DSound*>& GetActiveVoices() const { return m_activeVoices; }

    // Test switch (process-wide): while off, Init starts no worker thread.
    static void SetWorkerThreadEnabled(bool enabled);

private:
    static void WorkerMain(void* driver);
    void WorkerLoop();

    CMutex m_lock;
    std::vector<CBuffer_DSound*> m_activeVoices;
    bool m_started = false;
    CThread m_worker;
    std::atomic<bool> m_stopRequest{false};
    Platform::IDirectSound* m_directSound = nullptr;
    Platform::WindowHandle m_window = 0;
    bool m_paused = false;
    // timeGetTime of the last tick (or of the start).
    uint32_t m_lastTick = 0;
};

} // namespace Engine::Sound
