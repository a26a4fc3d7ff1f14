#pragma once
// Inside the DirectSound layer: the software mixer, its buffers and the backends' hooks.
// Not for callers of the layer (they use DSound.h and DSoundTest.h).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/DSoundTest.h"

namespace Platform::DSoundImpl {

class CSoundBuffer;

// The mixer of one DirectSound object. The object and each of its buffers hold it, so it
// lives until the last of them is released; the backend's output is closed with it.
class CMixer
{
public:
    explicit CMixer(DSoundBackend backend);
    ~CMixer();
    CMixer(const CMixer&) = delete;
    CMixer& operator=(const CMixer&) = delete;

    // Opens the backend's output; false when it cannot play (the object is then not made).
    bool Open();
    DSoundBackend GetBackend() const { return m_backend; }

    // Every state the audio thread reads is guarded by this lock.
    std::mutex& GetLock() { return m_lock; }
    // Under the lock.
    void Add(CSoundBuffer* buffer);
    void Remove(CSoundBuffer* buffer);

    // Mixes the next frames of every playing buffer into interleaved 16-bit stereo (null
    // output: mixed and thrown away). Takes the lock.
    void Mix(std::int16_t* output, std::uint32_t frames);

private:
    // Frames mixed in one pass; the accumulator is made once, with the mixer.
    static constexpr std::uint32_t kPassFrames = 1024;

    void MixPass(std::int16_t* output, std::uint32_t frames);

    DSoundBackend m_backend;
    std::mutex m_lock;
    std::vector<CSoundBuffer*> m_buffers;
    std::vector<float> m_accumulator;
    std::uint32_t m_sdlDevice = 0;
};

// The memory of a buffer, shared by its duplicates.
struct SBufferMemory
{
    std::vector<std::uint8_t> bytes;
};

class CSoundBuffer final : public CComObject<IDirectSoundBuffer>
{
public:
    // A new buffer (format and size already checked), or a duplicate of `original`.
    CSoundBuffer(std::shared_ptr<CMixer> mixer, const DSBUFFERDESC& description);
    CSoundBuffer(std::shared_ptr<CMixer> mixer, const CSoundBuffer& original);
    ~CSoundBuffer() override;

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) override;
    HRESULT Restore() override { return DS_OK; }

    const std::shared_ptr<CMixer>& GetMixer() const { return m_mixer; }

    // Under the mixer's lock: adds `frames` frames of this buffer (when it plays) to the
    // stereo accumulator and moves its cursor.
    void MixInto(float* accumulator, std::uint32_t frames);

private:
    // Under the mixer's lock.
    void UpdateGains();
    void UpdateStep();

    std::shared_ptr<CMixer> m_mixer;
    std::shared_ptr<SBufferMemory> m_memory;
    WAVEFORMATEX m_format;
    DWORD m_flags;
    DWORD m_frames;    // whole frames in the memory
    LONG m_volume = DSBVOLUME_MAX;
    LONG m_pan = DSBPAN_CENTER;
    DWORD m_frequency; // Hz
    float m_gainLeft = 1.0f;
    float m_gainRight = 1.0f;
    std::uint32_t m_step = 0x10000; // source frames per output frame, 16.16
    bool m_playing = false;
    bool m_looping = false;
    DWORD m_cursor = 0;             // frame
    std::uint32_t m_fraction = 0;   // 16-bit fraction of a frame

    // The open Lock: the copy handed out, where its two regions belong, and their sizes.
    bool m_locked = false;
    std::vector<std::uint8_t> m_lockCopy;
    DWORD m_lockOffset = 0;
    DWORD m_lockBytes1 = 0;
    DWORD m_lockBytes2 = 0;
};

// The SDL2 backend: opens a device at 44100 Hz, signed 16-bit stereo, whose callback mixes
// through the mixer. 0 when no device opens.
std::uint32_t OpenSdlOutput(CMixer* mixer);
void CloseSdlOutput(std::uint32_t device);

// The manual backend's one live mixer.
bool RegisterManualMixer(const std::shared_ptr<CMixer>& mixer);

// Live-object counts.
void CountDirectSound(int delta);
void CountBuffer(int delta);

} // namespace Platform::DSoundImpl
