/*
 * Turns decoded samples into DirectSound buffers, either whole at creation or chunk by chunk
 * through a ring refilled while it plays. SetVoices has to come before Create, which does nothing
 * without voices, and the Add calls too, since Init takes format and rate from the first decoder.
 * Init fixes the resampler step that later reads, seeks and lengths depend on. Stream data goes
 * from the sequence through ReadResampled into a voice's staging memory, and one Update later into
 * the ring. The sequence position and m_phase together say where the stream stands, so they must
 * move together.
 */
#include "engine/sound/SoundOutput_DSound.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "engine/core/io/Log.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/SoundSystem.h"
#include "platform/dsound/DSound.h"

namespace Engine::Sound {

namespace {

// The three CTRL flags are what let SetFrequency, SetPan and SetVolume work on the buffer.
// GLOBALFOCUS keeps it audible when another window has the focus.
constexpr Platform::DWORD kBufferFlags = Platform::DSBCAPS_LOCSOFTWARE | Platform::DSBCAPS_CTRLFREQUENCY |
                                         Platform::DSBCAPS_CTRLPAN | Platform::DSBCAPS_CTRLVOLUME |
                                         Platform::DSBCAPS_GLOBALFOCUS | Platform::DSBCAPS_GETCURRENTPOSITION2;
static_assert(kBufferFlags == 0x180E8);

// The largest resampler step taken: a source rate 256 times the output rate.
constexpr uint64_t kLargestStep = 0x10000;

// The rate passed in is the output rate, because the data is resampled before it reaches a buffer.
// For 16-bit stereo at 44100 Hz the block is 2 x 16 / 8 = 4 bytes and the byte rate 176400.
Platform::WAVEFORMATEX WaveFormatOf(int32_t format, int32_t rate)
{
    Platform::WAVEFORMATEX wave;
    wave.wFormatTag = Platform::WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<Platform::WORD>(ChannelsOf(format));
    wave.wBitsPerSample = static_cast<Platform::WORD>(BitsOf(format));
    wave.nSamplesPerSec = static_cast<Platform::DWORD>(rate);
    wave.nBlockAlign = static_cast<Platform::WORD>(wave.nChannels * wave.wBitsPerSample / 8);
    wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
    return wave;
}

// Locks the bytes, copies the source into the first region (fewer bytes when the lock is
// short) and unlocks. False when the buffer cannot be locked.
bool WriteBuffer(Platform::IDirectSoundBuffer* buffer, Platform::DWORD offset, const uint8_t* source,
                 Platform::DWORD bytes, bool logShortLock)
{
    // No second region is requested: callers write the whole buffer from 0 or one chunk, so the
    // range does not wrap past the buffer's end.
    void* region = nullptr;
    Platform::DWORD locked = 0;
    if (Platform::FAILED(buffer->Lock(offset, bytes, &region, &locked, nullptr, nullptr, 0)))
        return false;
    if (locked < bytes && logShortLock)
        CLog::Get().WriteLine(
            "Engine::Sound::CSoundDriver_DSound::CBuffer_DSound::Update() : Lock() : Locked %d bytes, but requested %d",
            static_cast<int>(locked), static_cast<int>(bytes));
    std::memcpy(region, source, std::min(locked, bytes));
    buffer->Unlock(region, locked, nullptr, 0);
    return true;
}

} // namespace

// With phase 0, a step of 128 reads source frames 0, 0, 1, 1 and a step of 512 reads 0, 2, 4.
// There is no bounds check, so the caller must choose a count whose last position stays inside the
// source.
void Resample(uint32_t phase, uint32_t step, int32_t format, uint8_t* destination, const uint8_t* source,
              int64_t count)
{
    const int32_t frameBytes = BytesPerFrame(format);
    // 64 bits, since the 8.8 position of a long sample outgrows 32 bits after 16777216 source
    // frames.
    uint64_t position = phase;
    for (int64_t i = 0; i < count; ++i) {
        std::memcpy(destination + i * frameBytes, source + (position >> 8) * frameBytes, size_t(frameBytes));
        position += step;
    }
}

// ---- The output ----------------------------------------------------------------------------

CSoundOutput_DSound::CSoundOutput_DSound(CSoundDriver_DSound* driver) : m_driver(driver) {}

CSoundOutput_DSound::~CSoundOutput_DSound()
{
    const bool worker = m_driver->IsWorkerThread();
    if (!worker)
        m_driver->Lock();
    // Each voice leaves the active list before its buffer goes, so the driver does not keep a
    // voice that is already released.
    for (auto voice = m_voices.rbegin(); voice != m_voices.rend(); ++voice) {
        m_driver->RemoveActiveVoice(voice->get());
        (*voice)->Release();
    }
    // The voices must die here, not with the members: m_sequence is declared after m_voices and so
    // is destroyed first, while a voice's destructor still calls CloseAll on it.
    m_voices.clear();
    if (!worker)
        m_driver->Unlock();
}

void CSoundOutput_DSound::AddFile(const CString& name)
{
    OpenSampleFile(m_sequence, name);
}

void CSoundOutput_DSound::AddSilence(double seconds)
{
    m_sequence.Append(std::make_unique<CSampleDecoderDelay>(seconds));
}

void CSoundOutput_DSound::AddTailSilence(double seconds)
{
    m_sequence.Append(std::make_unique<CSampleDecoderTail>(seconds));
}

bool CSoundOutput_DSound::SetVoices(int32_t count, int32_t group)
{
    // The voices can be set once; a second call is refused and changes nothing.
    if (count < 0 || !m_voices.empty())
        return false;
    m_group = group;
    m_requestedVoices = count;
    // A count of 0 still makes one voice, the streamed one; m_requestedVoices keeps the 0 that
    // IsStreamed tests.
    for (int32_t i = 0; i < std::max(count, 1); ++i)
        m_voices.push_back(std::make_unique<CBuffer_DSound>(m_driver, this));
    return true;
}

void CSoundOutput_DSound::Create()
{
    if (m_voices.empty())
        return;
    CBuffer_DSound& first = *m_voices[0];
    first.m_created = Init(first);
    // Duplicates share voice 0's sample memory, so the sound is held once. If voice 0 failed, none
    // are tried; if a single duplicate fails, that voice stays without a buffer and out of the
    // active list.
    for (size_t i = 1; i < m_voices.size() && first.m_created; ++i) {
        Platform::IDirectSoundBuffer* duplicate = nullptr;
        if (Platform::SUCCEEDED(m_driver->GetDirectSound()->DuplicateSoundBuffer(first.m_buffer, &duplicate))) {
            m_voices[i]->m_buffer = duplicate;
            m_voices[i]->m_created = true;
        }
    }
    // Decoding and buffer creation are done by now, so this lock covers just the additions to the
    // active list.
    CSoundDeviceLock hold(m_driver);
    for (const auto& voice : m_voices)
        if (voice->m_created)
            m_driver->AddActiveVoice(voice.get());
}

// The first stopped voice, else the one that has played longest (the first of equals).
void CSoundOutput_DSound::Play(const CPlayParams& params)
{
    CBuffer_DSound* chosen = nullptr;
    for (const auto& voice : m_voices) {
        if (voice->IsStopped()) {
            chosen = voice.get();
            break;
        }
    }
    if (!chosen) {
        // Starts below 0 so that a voice reporting position 0 can still be chosen.
        int64_t longest = -1;
        for (const auto& voice : m_voices) {
            const int64_t position = voice->GetPosition();
            if (position > longest) {
                longest = position;
                chosen = voice.get();
            }
        }
    }
    if (chosen)
        chosen->Play(params);
}

int64_t CSoundOutput_DSound::GetLength()
{
    if (m_sequence.IsEmpty() || m_step == 0)
        return 0;
    // 1000 source frames at 22050 Hz with 44100 Hz output have step 128 and give 1000 x 256 / 128
    // = 2000 frames.
    return m_sequence.GetLength() * 256 / m_step;
}

int32_t CSoundOutput_DSound::GetOutputRate()
{
    return m_driver->GetOutputRate();
}

CSoundVoice* CSoundOutput_DSound::GetVoice(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_voices.size()))
        return nullptr;
    return m_voices[size_t(index)].get();
}

int32_t CSoundOutput_DSound::GetFormat() const
{
    // The first decoder's format stands for the whole sequence. The fallback gives an empty one a
    // usable frame size.
    return m_sequence.IsEmpty() ? SAMPLE_FORMAT_MONO16 : m_sequence.GetDecoder(0)->GetFormat();
}

int32_t CSoundOutput_DSound::GetFrameBytes() const
{
    return BytesPerFrame(GetFormat());
}

bool CSoundOutput_DSound::Init(CBuffer_DSound& voice)
{
    Platform::IDirectSound* directSound = m_driver->GetDirectSound();
    if (!directSound || m_sequence.IsEmpty() || !m_sequence.Prepare())
        return false;

    // The resampler. A rate that gives no step (below 1/256 of the output rate) or a step
    // the 8.8 arithmetic cannot hold is not played.
    const int32_t outputRate = m_driver->GetOutputRate();
    const int32_t rate = m_sequence.GetDecoder(0)->GetRate();
    // 48000 Hz played at 44100 gives 12288000 / 44100 = 278, rounded down. The product is taken in
    // 64 bits because rates from 8388608 Hz up would overflow 32.
    const uint64_t step = outputRate > 0 && rate > 0 ? uint64_t(rate) * 256 / uint64_t(outputRate) : 0;
    if (step == 0 || step > kLargestStep) {
        CLog::Get().WriteLine("CSoundOutput_DSound::Init() : FAILED : Sample rate %d cannot be played at %d", rate,
                              outputRate);
        return false;
    }
    m_step = static_cast<uint32_t>(step);
    m_phase = 0;

    const int32_t format = GetFormat();
    const int32_t frameBytes = GetFrameBytes();
    Platform::DWORD bufferBytes = 0;
    if (IsStreamed()) {
        m_sequence.CopyFilesToMemory();
        // Silent from the start because Update copies the staging memory into the ring before it
        // reads anything new.
        voice.m_staging.assign(size_t(GetChunkBytes()), SilenceByte(format));
        bufferBytes = Platform::DWORD(GetChunkBytes()) * kStreamChunks;
        m_resampleScratch.resize(kResampleReadBytes);
    } else {
        std::vector<uint8_t> data = m_sequence.ReadAll();
        if (m_step == 256) {
            voice.m_staging = std::move(data);
        } else {
            const int64_t sourceFrames = int64_t(data.size()) / frameBytes;
            // Rounding down keeps the last read inside the data: 1000 source frames at step 128
            // give 2000, and output frame 1999 reads source frame 1999 x 128 >> 8 = 999.
            const int64_t frames = sourceFrames * 256 / m_step;
            voice.m_staging.resize(size_t(frames * frameBytes));
            Resample(0, m_step, format, voice.m_staging.data(), data.data(), frames);
        }
        // The sound lives in the buffer from now on.
        m_sequence.CloseAll();
        bufferBytes = static_cast<Platform::DWORD>(voice.m_staging.size());
    }

    const Platform::WAVEFORMATEX wave = WaveFormatOf(format, outputRate);
    Platform::DSBUFFERDESC description;
    description.dwSize = sizeof(Platform::DSBUFFERDESC);
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = bufferBytes;
    description.lpwfxFormat = &wave;
    Platform::IDirectSoundBuffer* buffer = nullptr;
    if (Platform::FAILED(directSound->CreateSoundBuffer(&description, &buffer, nullptr))) {
        CLog::Get().WriteLine("CSoundOutput_DSound::Init() : CreateSoundBuffer(...) [Software] : FAILED");
        // Just the location changes for the second attempt; the control flags stay, as the voice
        // methods need them in either place.
        description.dwFlags = (kBufferFlags & ~Platform::DSBCAPS_LOCSOFTWARE) | Platform::DSBCAPS_LOCHARDWARE;
        if (Platform::FAILED(directSound->CreateSoundBuffer(&description, &buffer, nullptr))) {
            CLog::Get().WriteLine("CSoundOutput_DSound::Init() : CreateSoundBuffer(...) [Hardware] : FAILED");
            std::vector<uint8_t>().swap(voice.m_staging);
            return false;
        }
    }
    voice.m_buffer = buffer;
    if (IsStreamed()) {
        voice.SilenceRing();
    } else {
        WriteBuffer(buffer, 0, voice.m_staging.data(), bufferBytes, false);
        // The swap frees the memory, which clear() would keep allocated. A stream keeps its
        // staging memory for the refills.
        std::vector<uint8_t>().swap(voice.m_staging);
    }
    return true;
}

int32_t CSoundOutput_DSound::ReadResampled(uint8_t* destination, int32_t bytes, bool loop)
{
    const int32_t frameBytes = GetFrameBytes();
    const uint8_t silence = SilenceByte(GetFormat());
    // At 1:1 the phase stays 0, so the data can go straight to the destination without the scratch
    // memory.
    if (m_step == 256) {
        int32_t got = 0;
        return m_sequence.Read(destination, bytes, loop, got) ? got : 0;
    }
    const int64_t wanted = bytes / frameBytes;
    const int64_t length = m_sequence.GetLength();
    int64_t produced = 0;
    while (produced < wanted) {
        const int64_t remaining = wanted - produced;
        // Asks for the source frames up to the last one needed, within the read limit. For 17640
        // output frames of 16-bit mono at step 128 that is (17639 x 128 >> 8) + 1 = 8820 frames or
        // 17640 bytes, cut to 12288. That pass yields 12288 output frames, and the next asks for
        // the remaining 5352 bytes.
        const int64_t request =
            std::min<int64_t>(frameBytes * ((((remaining - 1) * m_step + m_phase) >> 8) + 1), kResampleReadBytes);
        // Taken before the read, which moves the position; the seek below counts from here.
        const int64_t before = m_sequence.GetPosition();
        int32_t got = 0;
        if (!m_sequence.Read(m_resampleScratch.data(), static_cast<int32_t>(request), loop, got))
            return 0;
        const int64_t sourceSpan = int64_t(got / frameBytes) * 256;
        // Rounded up to count every output frame whose position lies inside the data read. With 3
        // source frames (768), phase 128 and step 512 it is (640 + 511) / 512 = 2, at positions
        // 128 and 640.
        const int64_t frames = sourceSpan > m_phase
                                   ? std::min<int64_t>((sourceSpan - m_phase + m_step - 1) / m_step, remaining)
                                   : 0;
        Resample(m_phase, m_step, GetFormat(), destination + produced * frameBytes, m_resampleScratch.data(), frames);
        // The whole part of the new position says how far the source moves, the low 8 bits become
        // the next phase. The seek is needed because the read can end beyond or short of that
        // point: at step 128 a pass may stop halfway through a source frame, which must then be
        // read again.
        const uint64_t position = m_phase + uint64_t(frames) * m_step;
        m_phase = position & 0xFF;
        // A stream that is not looping and has been read to its end stays there: moving it
        // back onto its last frame would repeat that frame for ever.
        const int64_t next = before + int64_t(position >> 8);
        if (loop && length > 0)
            m_sequence.Seek(next % length);
        else if (next < length)
            m_sequence.Seek(next);
        produced += frames;
        // A request under the limit already asked for all that was missing, so only a full-sized
        // one needs another pass. Without the test for 0 frames the loop would spin at the end of
        // the data.
        if (request < kResampleReadBytes || frames == 0)
            break;
    }
    // A stream that ends inside the chunk leaves silence behind, not the chunk before.
    std::memset(destination + produced * frameBytes, silence, size_t((wanted - produced) * frameBytes));
    return static_cast<int32_t>(produced * frameBytes);
}

void CSoundOutput_DSound::SeekStream(int64_t frame)
{
    // Output frame 3 at step 128 is 384, so source frame 1 with phase 128. Negative frames count
    // as 0.
    const uint64_t source = uint64_t(std::max<int64_t>(frame, 0)) * m_step;
    m_sequence.Seek(int64_t(source >> 8));
    m_phase = source & 0xFF;
}

int64_t CSoundOutput_DSound::GetStreamPosition() const
{
    if (m_step == 0)
        return 0;
    // The inverse of SeekStream: (1 x 256 + 128) / 128 = 3. Update compares this value for
    // equality to find the end of a stream.
    return (m_sequence.GetPosition() * 256 + m_phase) / m_step;
}

// ---- The voice -----------------------------------------------------------------------------

CSoundDriver_DSound::CBuffer_DSound::CBuffer_DSound(CSoundDriver_DSound* driver, CSoundOutput_DSound* output)
    : m_driver(driver), m_output(output)
{
}

CSoundDriver_DSound::CBuffer_DSound::~CBuffer_DSound()
{
    Release();
}

void CSoundDriver_DSound::CBuffer_DSound::SilenceRing()
{
    // The staging memory is silenced too, or the next Update would copy old sound back into the
    // ring.
    std::fill(m_staging.begin(), m_staging.end(), SilenceByte(m_output->GetFormat()));
    const std::vector<uint8_t> silence(size_t(m_output->GetChunkBytes()) * kStreamChunks,
                                       SilenceByte(m_output->GetFormat()));
    WriteBuffer(m_buffer, 0, silence.data(), static_cast<Platform::DWORD>(silence.size()), false);
}

void CSoundDriver_DSound::CBuffer_DSound::CopyStagingToChunk(int32_t chunk)
{
    const Platform::DWORD chunkBytes = static_cast<Platform::DWORD>(m_output->GetChunkBytes());
    WriteBuffer(m_buffer, chunkBytes * Platform::DWORD(chunk), m_staging.data(), chunkBytes, true);
}

bool CSoundDriver_DSound::CBuffer_DSound::Play(const CPlayParams& params)
{
    if (!m_buffer)
        return false;
    if (!IsStopped())
        Stop();
    const bool streamed = m_output->IsStreamed();
    if (streamed) {
        // This holds only if Seek filled the ring for the same start frame. The mark is used up
        // here, because the refills overwrite the preloaded data.
        if (m_lastSeek >= 0 && params.start == m_lastSeek) {
            // The ring holds the data from this frame already (a preloaded music).
            m_lastSeek = -1;
        } else {
            if (m_lastSeek >= 0) {
                // The ring was preloaded for another frame, and that data would be heard until the
                // refills replaced it.
                SilenceRing();
                m_lastSeek = -1;
            }
            std::fill(std::begin(m_chunkStart), std::end(m_chunkStart), -1);
            // The staging memory holds silence, not data of any position.
            m_stagedPosition = -1;
            // This only positions the stream. The first Update puts silence into chunk 3 and
            // stages real data, which goes into chunk 0 one chunk later and is heard when the
            // cursor comes round again. A Seek beforehand avoids that wait.
            m_output->SeekStream(params.start);
        }
    }
    // The three levels go first because SetVolume multiplies them into the value it sends.
    SetMusicLevel(params.musicLevel);
    SetDucking(params.ducking);
    SetFadeLevel(params.fadeLevel);
    SetVolume(params.volume);
    SetPan(params.pan);
    SetFrequency(params.frequency);

    // No chunk counts as refilled yet, so the first Update acts whichever chunk the cursor is in.
    m_lastRefilled = -1;
    m_buffer->SetCurrentPosition(0);
    m_finished = false;
    m_params = params;
    // A stream's buffer loops even if the sound plays once, since the ring has to wrap; Update is
    // what ends it.
    const bool looping = params.loop != 0 || streamed;
    return Platform::SUCCEEDED(m_buffer->Play(0, 0, looping ? Platform::DSBPLAY_LOOPING : 0));
}

bool CSoundDriver_DSound::CBuffer_DSound::Stop()
{
    if (!m_buffer)
        return false;
    const bool stopped = Platform::SUCCEEDED(m_buffer->Stop());
    // Silenced after stopping, so that a later start does not replay leftover chunks.
    if (m_output->IsStreamed())
        SilenceRing();
    return stopped;
}

bool CSoundDriver_DSound::CBuffer_DSound::IsStopped()
{
    Platform::DWORD status = 0;
    // A missing buffer or a failed status query counts as stopped.
    return !m_buffer || Platform::FAILED(m_buffer->GetStatus(&status)) || !(status & Platform::DSBSTATUS_PLAYING);
}

int64_t CSoundDriver_DSound::CBuffer_DSound::GetPosition()
{
    Platform::DWORD cursor = 0;
    if (!m_buffer || Platform::FAILED(m_buffer->GetCurrentPosition(&cursor, nullptr)))
        return 0;
    const int32_t frameBytes = m_output->GetFrameBytes();
    if (!m_output->IsStreamed())
        return cursor / frameBytes;
    const Platform::DWORD chunkBytes = static_cast<Platform::DWORD>(m_output->GetChunkBytes());
    // A start of -1 marks a chunk without stream data, for which the position is reported as 0.
    const int64_t start = m_chunkStart[std::min<Platform::DWORD>(cursor / chunkBytes, kStreamChunks - 1)];
    if (start < 0)
        return 0;
    const int64_t position = start + (cursor % chunkBytes) / frameBytes;
    const int64_t length = m_output->GetLength();
    // After a Seek the chunk starts count on past the end of a looping sound. With a length of
    // 50000, chunk 3 starts at 52920, which is really frame 2920.
    if (m_params.loop)
        return length > 0 ? position % length : position;
    // The last chunk is padded with silence, and the cursor moving through it must not report
    // frames past the end.
    return std::min(position, length);
}

bool CSoundDriver_DSound::CBuffer_DSound::Pause()
{
    if (IsStopped()) {
        // Marks that there is nothing to resume, so Resume does not start a voice that was not
        // playing.
        m_savedCursor = -1;
        return true;
    }
    Platform::DWORD cursor = 0;
    m_savedCursor = Platform::SUCCEEDED(m_buffer->GetCurrentPosition(&cursor, nullptr)) ? cursor : 0;
    // Stops the buffer directly: the voice's own Stop would silence a stream's ring and lose the
    // data to resume with.
    return Platform::SUCCEEDED(m_buffer->Stop());
}

bool CSoundDriver_DSound::CBuffer_DSound::Resume()
{
    if (m_savedCursor < 0 || !m_buffer)
        return true;
    const Platform::DWORD cursor = static_cast<Platform::DWORD>(m_savedCursor);
    // Cleared first, so a second Resume does nothing.
    m_savedCursor = -1;
    if (Platform::FAILED(m_buffer->SetCurrentPosition(cursor)))
        return false;
    const bool looping = m_params.loop != 0 || m_output->IsStreamed();
    return Platform::SUCCEEDED(m_buffer->Play(0, 0, looping ? Platform::DSBPLAY_LOOPING : 0));
}

// Fills the ring from the frame, so that a Play from there sounds at once. The staging
// memory keeps the last chunk read, and the staged position stays its start.
void CSoundDriver_DSound::CBuffer_DSound::Seek(int64_t frame)
{
    if (!m_created || !m_output->IsStreamed() || frame == m_lastSeek)
        return;
    m_output->SeekStream(frame);
    m_lastSeek = frame;
    m_stagedPosition = frame;
    for (int32_t chunk = 0; chunk < kStreamChunks; ++chunk) {
        m_chunkStart[chunk] = m_stagedPosition;
        m_output->ReadResampled(m_staging.data(), m_output->GetChunkBytes(), m_params.loop != 0);
        CopyStagingToChunk(chunk);
        // From frame 0 the chunks start at 0, 17640, 35280 and 52920, and the staged position
        // stays 52920. The first Update after Play, with the cursor in chunk 0, writes the staging
        // memory to chunk 3 again, so data and start must still be those of chunk 3.
        if (chunk + 1 < kStreamChunks)
            m_stagedPosition += kStreamChunkFrames;
    }
}

bool CSoundDriver_DSound::CBuffer_DSound::SetVolume(float volume)
{
    if (!m_buffer)
        return false;
    float fadeGain = std::clamp(m_fadeLevel, 0.0f, 1.0f);
    // The curve shapes only the levels in between, so both ends of a fade stay exactly silent and
    // full. Example: volume 0.8, group 0.5 and fade gain 0.5 give 0.2 with the other factors at 1.
    if (m_fadeCurve && fadeGain != 0.0f && fadeGain != 1.0f)
        fadeGain = m_fadeCurve(fadeGain);
    const CSoundSystem* system = m_driver->GetSoundSystem();
    const float group = system ? system->GetGroupVolume(m_output->GetGroup()) : 1.0f;
    const float linear =
        volume * group * fadeGain * std::clamp(m_ducking, 0.0f, 1.0f) * std::clamp(m_musicLevel, 0.0f, 1.0f);
    return Platform::SUCCEEDED(m_buffer->SetVolume(Attenuation(linear)));
}

bool CSoundDriver_DSound::CBuffer_DSound::SetPan(float pan)
{
    return m_buffer && Platform::SUCCEEDED(m_buffer->SetPan(PanToDirectSound(pan)));
}

bool CSoundDriver_DSound::CBuffer_DSound::SetFrequency(float factor)
{
    if (!m_buffer)
        return false;
    const int32_t rate = m_driver->GetOutputRate();
    // The factor is relative to the output rate, at which the buffer's data was made. Adding 0.5
    // makes the cast round to nearest, and the clamp keeps the value in the cast's range.
    const double hertz = factor == 1.0f ? rate : std::clamp(double(factor) * rate + 0.5, 0.0, double(INT32_MAX));
    return Platform::SUCCEEDED(m_buffer->SetFrequency(static_cast<Platform::DWORD>(hertz)));
}

// Copies the staged chunk into the chunk just played and reads the next one; a stream
// that has played to its end (nothing more read, and the chunk now playing starts where
// the stream stands) stops.
void CSoundDriver_DSound::CBuffer_DSound::Update()
{
    if (!m_created || !m_output->IsStreamed() || IsStopped())
        return;
    Platform::DWORD cursor = 0;
    if (Platform::FAILED(m_buffer->GetCurrentPosition(&cursor, nullptr)))
        return;
    const int32_t playing = static_cast<int32_t>(cursor / Platform::DWORD(m_output->GetChunkBytes())) % kStreamChunks;
    // The chunk behind the cursor has the longest time until it is heard: playing 0 refills 3,
    // playing 2 refills 1.
    const int32_t target = (playing + kStreamChunks - 1) % kStreamChunks;
    // Each chunk is refilled once per pass, so Update has to run at least once while each chunk
    // plays, or one is missed and its old data sounds again.
    if (target == m_lastRefilled)
        return;
    m_lastRefilled = target;
    m_chunkStart[target] = m_stagedPosition;
    CopyStagingToChunk(target);
    // Taken before the read, which moves the stream, so it names the first frame about to be
    // staged.
    m_stagedPosition = m_output->GetStreamPosition();
    const int32_t read = m_output->ReadResampled(m_staging.data(), m_output->GetChunkBytes(), m_params.loop != 0);
    // A stream of 50000 frames fills chunks starting at 0, 17640 and 35280, then stands at 50000.
    // Nothing more is read from there, but the voice plays on until the cursor enters a chunk that
    // starts at 50000, when all the sound has been heard.
    if (read == 0 && m_chunkStart[playing] == m_stagedPosition) {
        m_finished = true;
        m_buffer->Stop();
    }
}

// Runs again from the destructor after an explicit call, so each step must bear repeating. The
// sequence it closes belongs to the output and is shared by all its voices.
void CSoundDriver_DSound::CBuffer_DSound::Release()
{
    std::vector<uint8_t>().swap(m_staging);
    if (m_buffer) {
        m_buffer->Release();
        m_buffer = nullptr;
    }
    m_created = false;
    m_output->GetSequence().CloseAll();
}

void CSoundDriver_DSound::CBuffer_DSound::FadeOut(float seconds, bool stopWhenDone)
{
    // The speed covers the full range, so 2 seconds is -0.5 per second and a fade starting at
    // level 0.5 ends after 1 second.
    m_fadeDone = false;
    m_stopWhenFaded = stopWhenDone;
    // A fade of no time is a jump, at the next step.
    m_fadeSpeed = seconds > 0.0f ? -1.0f / seconds : -FLT_MAX;
}

void CSoundDriver_DSound::CBuffer_DSound::FadeIn(float seconds)
{
    m_fadeDone = false;
    // Cancels the stop that an unfinished FadeOut may have asked for.
    m_stopWhenFaded = false;
    m_fadeSpeed = seconds > 0.0f ? 1.0f / seconds : FLT_MAX;
}

void CSoundDriver_DSound::CBuffer_DSound::SetFadeLevel(float level)
{
    // Does not set m_dirty; the level reaches the buffer with the next SetVolume, as in Play.
    m_fadeLevel = std::clamp(level, 0.0f, 1.0f);
}

void CSoundDriver_DSound::CBuffer_DSound::SetDucking(float factor)
{
    if (factor != m_ducking) {
        // Stored as given and clamped in SetVolume. The flag is raised only on a real change.
        m_ducking = factor;
        m_dirty = true;
    }
}

void CSoundDriver_DSound::CBuffer_DSound::SetMusicLevel(float level)
{
    if (level != m_musicLevel) {
        m_musicLevel = level;
        m_dirty = true;
    }
}

void CSoundDriver_DSound::CBuffer_DSound::AdvanceFade(double seconds)
{
    if (!m_created || m_fadeSpeed == 0.0f)
        return;
    const float before = m_fadeLevel;
    // Computed in double because a jump's speed of FLT_MAX times more than one second would
    // overflow a float.
    const double level = double(m_fadeLevel) + double(m_fadeSpeed) * seconds;
    // Landing exactly on 0 does not end the fade; the next step goes below and does. The upper end
    // works the same way.
    if (level < 0.0) {
        m_fadeLevel = 0.0f;
        m_fadeSpeed = 0.0f;
        m_fadeDone = true;
        if (m_stopWhenFaded)
            Stop();
    } else if (level > 1.0) {
        m_fadeLevel = 1.0f;
        m_fadeSpeed = 0.0f;
        m_fadeDone = true;
    } else {
        m_fadeLevel = static_cast<float>(level);
    }
    if (m_fadeLevel != before)
        m_dirty = true;
}

} // namespace Engine::Sound
