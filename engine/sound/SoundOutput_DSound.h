#pragma once
// The DirectSound driver's outputs and voices.
//
// An output holds one sample's decoder sequence and its voices. Effects (a voice count of
// 1 or more) are static: the whole sample is decoded once, resampled to the output rate
// and copied into voice 0's DirectSound buffer, which the other voices duplicate. Music
// (a voice count of 0) has one streamed voice: a ring of 4 chunks of 17640 frames (0.4 s
// at 44100 Hz) that the worker thread refills one chunk behind the play cursor, from the
// sequence's files copied into memory.
//
// The resampler is nearest-neighbour in 8.8 fixed point: step = source rate x 256 / output
// rate (256 = 1:1); output frame i is source frame (phase + i x step) >> 8.
//
// A voice's volume is its play volume x the group volume x the fade gain x the ducking
// factor x the music level, sent as hundredths of a decibel. Fades move the fade level by
// a speed in level per second, advanced by the driver's Tick.
//
// Voices are used under the device lock (the callers take it; the worker thread holds it).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/SampleSequence.h"
#include "engine/sound/SoundDriver_DSound.h"

namespace Platform {
class IDirectSoundBuffer;
}

namespace Engine::Sound {

// Frames of one chunk of a streamed voice, and the chunks of its ring.
constexpr int32_t kStreamChunkFrames = 17640;
constexpr int32_t kStreamChunks = 4;
// The most source bytes one resampling pass reads.
constexpr int32_t kResampleReadBytes = 0x3000;

// Output frame i = source frame (phase + i x step) >> 8, copied whole.
void Resample(uint32_t phase, uint32_t step, int32_t format, uint8_t* destination, const uint8_t* source,
              int64_t count);

class CSoundOutput_DSound : public CSoundOutput
{
public:
    using CBuffer_DSound = CSoundDriver_DSound::CBuffer_DSound;

    explicit CSoundOutput_DSound(CSoundDriver_DSound* driver);
    // The voices leave the driver's active list and release their buffers (under the
    // device lock unless on the worker thread, which holds it); then the sequence goes.
    ~CSoundOutput_DSound() override;

    void AddFile(const CString& name) override;
    void AddSilence(double seconds) override;
    void AddTailSilence(double seconds) override;
    void Create() override;
    bool SetVoices(int32_t count, int32_t group) override;
    void Play(const CPlayParams& params) override;
    // The sequence length at the output rate (length x 256 / step); 0 before Create and
    // for an empty sequence.
    int64_t GetLength() override;
    int32_t GetOutputRate() override;
    CSoundVoice* GetVoice(int32_t index) override;
    int32_t GetVoiceCount() override { return static_cast<int32_t>(m_voices.size()); }
    int32_t GetGroup() override { return m_group; }

    bool IsStreamed() const { return m_requestedVoices == 0; }
    CSampleSequence& GetSequence() { return m_sequence; }
    CSoundDriver_DSound* GetDriver() const { return m_driver; }
    uint32_t GetStep() const { return m_step; }
    uint32_t GetPhase() const { return m_phase; }
    // The format of the sample (its first decoder's).
    int32_t GetFormat() const;
    int32_t GetFrameBytes() const;
    int32_t GetChunkBytes() const { return GetFrameBytes() * kStreamChunkFrames; }

    // Makes voice 0's DirectSound buffer: prepares the sequence, sets the resampler, fills
    // the staging memory (the whole sample, or one silent chunk for a stream) and creates
    // the buffer, in software or else in hardware. False when it cannot be made.
    bool Init(CBuffer_DSound& voice);
    // Reads output frames for a stream into the destination (whole frames of `bytes`);
    // the bytes produced, 0 on a decoding error. What is not produced is silence.
    int32_t ReadResampled(uint8_t* destination, int32_t bytes, bool loop);
    // Moves the stream to an output frame.
    void SeekStream(int64_t frame);
    // The output frame the stream reads next.
    int64_t GetStreamPosition() const;

private:
    int32_t m_group = 0;
    CSoundDriver_DSound* m_driver;
    uint32_t m_step = 0;
    uint32_t m_phase = 0;
    std::vector<std::unique_ptr<CBuffer_DSound>> m_voices;
    int32_t m_requestedVoices = 1;
    CSampleSequence m_sequence;
    std::vector<uint8_t> m_resampleScratch;
};

class CSoundDriver_DSound::CBuffer_DSound : public CSoundVoice
{
public:
    CBuffer_DSound(CSoundDriver_DSound* driver, CSoundOutput_DSound* output);
    ~CBuffer_DSound() override;

    void Lock() override { m_driver->Lock(); }
    void Unlock() override { m_driver->Unlock(); }
    bool Play(const CPlayParams& params) override;
    bool Stop() override;
    bool IsStopped() override;
    int64_t GetPosition() override;
    bool Resume() override;
    bool Pause() override;
    void Seek(int64_t frame) override;
    bool SetVolume(float volume) override;
    bool SetPan(float pan) override;
    bool SetFrequency(float factor) override;
    void Update() override;
    void Release() override;
    void SetFadeCurve(FadeCurve curve) override { m_fadeCurve = curve; }
    void FadeOut(float seconds, bool stopWhenDone) override;
    void FadeIn(float seconds) override;
    void SetFadeLevel(float level) override;
    float GetMusicLevel() override { return m_musicLevel; }
    void SetDucking(float factor) override;
    void SetMusicLevel(float level) override;
    bool IsFadeDone() override { return m_fadeDone; }
    const CPlayParams& GetParams() const override { return m_params; }

    CSoundOutput_DSound* GetOutput() const { return m_output; }
    bool IsCreated() const { return m_created; }
    bool IsFinished() const { return m_finished; }
    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }
    float GetFadeLevel() const { return m_fadeLevel; }
    // Moves the fade level by its speed over the seconds (a created voice only).
    void AdvanceFade(double seconds);
    // Start frame of each chunk of a streamed voice's ring (-1: no data).
    int64_t GetChunkStart(int32_t chunk) const { return m_chunkStart[chunk]; }

private:
    friend class CSoundOutput_DSound;

    // Fills the whole ring of a streamed voice with the format's silence.
    void SilenceRing();
    // Copies the staging memory into one chunk of the ring.
    void CopyStagingToChunk(int32_t chunk);

    CPlayParams m_params;
    CSoundDriver_DSound* m_driver;
    CSoundOutput_DSound* m_output;
    bool m_dirty = false;
    std::vector<uint8_t> m_staging;
    bool m_finished = false;
    bool m_created = false;
    float m_fadeLevel = 1.0f;
    float m_fadeSpeed = 0.0f;
    bool m_fadeDone = true;
    bool m_stopWhenFaded = false;
    float m_ducking = 1.0f;
    float m_musicLevel = 1.0f;
    FadeCurve m_fadeCurve = nullptr;
    Platform::IDirectSoundBuffer* m_buffer = nullptr;
    int32_t m_lastRefilled = -1;
    // Output frame where the staging data starts (-1: the staging holds no data).
    int64_t m_stagedPosition = 0;
    int64_t m_chunkStart[kStreamChunks] = {-1, -1, -1, -1};
    int64_t m_savedCursor = -1;
    int64_t m_lastSeek = -1;
};

} // namespace Engine::Sound
