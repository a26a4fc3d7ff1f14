// Secondary buffers of the DirectSound layer: their memory, cursors and controls, and how
// the mixer reads them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/dsound/Mixer.h"

namespace Platform::DSoundImpl {

namespace {

// Linear factor of a level in hundredths of a decibel; the bottom of the range is silence.
float LevelToGain(LONG hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= DSBVOLUME_MIN)
        return 0.0f;
    // Dividing by 2000 turns hundredths of a decibel into a power of ten for amplitude: -2000 is
    // -20 dB and gives 0.1, 0 gives 1.0.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

// Readers of one frame as two float samples in the 16-bit range.
struct SMono8
{
    static void Read(const std::uint8_t* frame, float& left, float& right)
    {
        // 8-bit samples are unsigned with silence at 0x80. Byte 0x00 becomes -32768 and 0xFF
        // becomes 32512, so both sample sizes mix at the same scale.
        left = right = static_cast<float>((int(frame[0]) - 0x80) * 256);
    }
};
struct SStereo8
{
    static void Read(const std::uint8_t* frame, float& left, float& right)
    {
        left = static_cast<float>((int(frame[0]) - 0x80) * 256);
        right = static_cast<float>((int(frame[1]) - 0x80) * 256);
    }
};
struct SMono16
{
    static void Read(const std::uint8_t* frame, float& left, float& right)
    {
        // The bytes are joined low one first, and the cast to 16 bits brings the sign back: 0xFF,
        // 0xFF reads as -1, not 65535.
        left = right = static_cast<float>(static_cast<std::int16_t>(frame[0] | (frame[1] << 8)));
    }
};
struct SStereo16
{
    static void Read(const std::uint8_t* frame, float& left, float& right)
    {
        left = static_cast<float>(static_cast<std::int16_t>(frame[0] | (frame[1] << 8)));
        right = static_cast<float>(static_cast<std::int16_t>(frame[2] | (frame[3] << 8)));
    }
};

// The state the mixing loop moves, kept apart so that the loop is one function per format.
struct SPlayhead
{
    // The position is cursor plus fraction / 65536 frames. The cursor must be below the frame
    // count whenever a frame is read.
    DWORD cursor;
    std::uint32_t fraction;
    bool playing;
};

// Adds up to `frames` frames to the accumulator; stops a buffer that is not looping at its
// end (cursor back to 0).
template <class Reader>
void MixFrames(const std::uint8_t* data, DWORD frameBytes, DWORD totalFrames, std::uint32_t step, bool looping,
               float gainLeft, float gainRight, float* accumulator, std::uint32_t frames, SPlayhead& head)
{
    for (std::uint32_t i = 0; i < frames; ++i) {
        float left;
        float right;
        // Takes the frame at the whole part of the position, with no interpolation between
        // neighbours.
        Reader::Read(data + size_t(head.cursor) * frameBytes, left, right);
        accumulator[2 * i] += left * gainLeft;
        accumulator[2 * i + 1] += right * gainRight;
        // The fraction carries into the cursor. At 22050 Hz the step is 0x8000, so the cursor
        // moves on every second output frame and each source frame is heard twice.
        head.fraction += step;
        head.cursor += head.fraction >> 16;
        head.fraction &= 0xFFFF;
        if (head.cursor >= totalFrames) {
            if (looping) {
                // A remainder, not one subtraction, because a large step can pass the end of a
                // very short buffer more than once. The fraction is kept, so the loop does not
                // drift.
                head.cursor %= totalFrames;
            } else {
                head.playing = false;
                head.cursor = 0;
                head.fraction = 0;
                // The rest of the accumulator is left as it is, which amounts to silence from this
                // buffer.
                return;
            }
        }
    }
}

} // namespace

// The initialisers for the frame count and the frequency read m_format, which works because the
// class declares it before them. The division needs a non-zero nBlockAlign and leaves a partial
// last frame uncounted.
CSoundBuffer::CSoundBuffer(std::shared_ptr<CMixer> mixer, const DSBUFFERDESC& description)
    : m_mixer(std::move(mixer)), m_memory(std::make_shared<SBufferMemory>()), m_format(*description.lpwfxFormat),
      m_flags(description.dwFlags), m_frames(description.dwBufferBytes / m_format.nBlockAlign),
      m_frequency(m_format.nSamplesPerSec)
{
    m_memory->bytes.assign(description.dwBufferBytes, 0);
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    UpdateGains();
    UpdateStep();
    m_mixer->Add(this);
    CountBuffer(+1);
}

// The duplicate shares the sample memory, so data unlocked into one is heard in the other. Volume,
// pan and frequency start as copies and then go their own way; the duplicate begins stopped at
// frame 0 with no open Lock.
CSoundBuffer::CSoundBuffer(std::shared_ptr<CMixer> mixer, const CSoundBuffer& original)
    : m_mixer(std::move(mixer)), m_memory(original.m_memory), m_format(original.m_format), m_flags(original.m_flags),
      m_frames(original.m_frames), m_volume(original.m_volume), m_pan(original.m_pan),
      m_frequency(original.m_frequency)
{
    // The caller holds the mixer's lock (it read the original).
    UpdateGains();
    // Taking the lock again here would hang, since std::mutex is not recursive.
    UpdateStep();
    m_mixer->Add(this);
    CountBuffer(+1);
}

CSoundBuffer::~CSoundBuffer()
{
    // Waits for a running mix, so the mixer does not keep a raw pointer to a dead buffer. m_mixer
    // itself is let go after this body, when the guard has already unlocked the mutex that lives
    // inside the mixer.
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    m_mixer->Remove(this);
    CountBuffer(-1);
}

void CSoundBuffer::UpdateGains()
{
    const float gain = LevelToGain(m_volume);
    // Pan only weakens the side it moves away from: 1000 puts the left side 10 dB down, about
    // 0.32, and leaves the right at full volume gain.
    m_gainLeft = gain * (m_pan > 0 ? LevelToGain(-m_pan) : 1.0f);
    m_gainRight = gain * (m_pan < 0 ? LevelToGain(m_pan) : 1.0f);
}

void CSoundBuffer::UpdateStep()
{
    // Widened to 64 bits first because rates from 65536 Hz up would overflow 32 bits when shifted.
    // The result is rounded down.
    m_step = static_cast<std::uint32_t>((std::uint64_t(m_frequency) << 16) / kDSoundOutputRate);
}

HRESULT CSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    // Both cursors answer the same position, in bytes and on a frame boundary; the fraction is
    // dropped.
    const DWORD bytes = m_cursor * m_format.nBlockAlign;
    if (playCursor)
        *playCursor = bytes;
    if (writeCursor)
        *writeCursor = bytes;
    return DS_OK;
}

HRESULT CSoundBuffer::GetVolume(LONG* volume)
{
    if (!volume)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    *volume = m_volume;
    return DS_OK;
}

HRESULT CSoundBuffer::GetPan(LONG* pan)
{
    if (!pan)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    *pan = m_pan;
    return DS_OK;
}

HRESULT CSoundBuffer::GetFrequency(DWORD* frequency)
{
    if (!frequency)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    *frequency = m_frequency;
    return DS_OK;
}

HRESULT CSoundBuffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    // Looping is reported only together with playing, so a stopped buffer answers 0 even if its
    // last Play asked for a loop.
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    *status = m_playing ? (DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
}

HRESULT CSoundBuffer::Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2,
                           DWORD flags)
{
    if (!region1 || !bytes1)
        return DSERR_INVALIDPARAM;
    const DWORD limit = GetDSoundConfig().lockLimit;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    // One open Lock per buffer object. Duplicates each keep their own, even though they write to
    // the same memory.
    if (m_locked)
        return DSERR_INVALIDCALL;
    const DWORD size = static_cast<DWORD>(m_memory->bytes.size());
    // Only the length is replaced: a non-zero offset stays and makes the region wrap round the
    // end.
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (flags & DSBLOCK_FROMWRITECURSOR)
        offset = m_cursor * m_format.nBlockAlign;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;

    // A region past the end continues at the start of the memory: 300 bytes at offset 800 of 1000
    // give 200 and then 100.
    DWORD first = std::min(bytes, size - offset);
    DWORD second = bytes - first;
    // With a limit set, a longer first region is cut short and the wrapped part dropped, so the
    // caller has to go by the sizes handed back, not by those asked for.
    if (limit != 0 && first > limit) {
        first = limit;
        second = 0;
    }
    // A caller that cannot receive the second region gets only the part up to the end of the
    // buffer.
    if (!region2 || !bytes2)
        second = 0;

    const std::uint8_t* memory = m_memory->bytes.data();
    // The caller writes into a copy, so the mixer can go on reading the real memory without
    // waiting. The copy starts with the current bytes, so whatever the caller leaves untouched
    // survives Unlock.
    m_lockCopy.resize(size_t(first) + second);
    std::memcpy(m_lockCopy.data(), memory + offset, first);
    if (second)
        std::memcpy(m_lockCopy.data() + first, memory, second);
    m_locked = true;
    m_lockOffset = offset;
    m_lockBytes1 = first;
    m_lockBytes2 = second;

    *region1 = m_lockCopy.data();
    *bytes1 = first;
    if (region2)
        *region2 = second ? m_lockCopy.data() + first : nullptr;
    if (bytes2)
        *bytes2 = second;
    return DS_OK;
}

HRESULT CSoundBuffer::Unlock(void* region1, DWORD bytes1, void* /*region2*/, DWORD bytes2)
{
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    if (!m_locked)
        return DSERR_INVALIDCALL;
    // The first region's address identifies the Lock. On a mismatch the Lock stays open and can
    // still be ended with the right pointer.
    if (region1 != m_lockCopy.data())
        return DSERR_INVALIDPARAM;
    std::uint8_t* memory = m_memory->bytes.data();
    // The caller may report fewer bytes than it was given, and only those are written back; larger
    // counts are capped. The second part is found behind the first in the copy, so its pointer is
    // not needed.
    std::memcpy(memory + m_lockOffset, m_lockCopy.data(), std::min(bytes1, m_lockBytes1));
    std::memcpy(memory, m_lockCopy.data() + m_lockBytes1, std::min(bytes2, m_lockBytes2));
    m_locked = false;
    // A buffer filled whole (a static sound) is seldom locked again: give the copy back.
    if (size_t(m_lockBytes1) + m_lockBytes2 == m_memory->bytes.size())
        std::vector<std::uint8_t>().swap(m_lockCopy);
    return DS_OK;
}

HRESULT CSoundBuffer::Play(DWORD /*reserved*/, DWORD /*priority*/, DWORD flags)
{
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    // An empty buffer never starts, which keeps MixFrames from reading missing data or dividing by
    // zero. The cursor is not touched, so playing resumes where Stop left it.
    m_playing = m_frames > 0;
    m_looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT CSoundBuffer::SetCurrentPosition(DWORD position)
{
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    if (position >= m_memory->bytes.size())
        return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame: byte 10 with 4-byte frames is frame 2.
    m_cursor = position / m_format.nBlockAlign;
    m_fraction = 0;
    return DS_OK;
}

HRESULT CSoundBuffer::SetVolume(LONG volume)
{
    // m_flags is fixed at construction, so it can be read before taking the lock.
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    m_volume = volume;
    // Done under the same lock as the new volume, so no mix runs with gains that do not match it.
    UpdateGains();
    return DS_OK;
}

HRESULT CSoundBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    m_pan = pan;
    UpdateGains();
    return DS_OK;
}

HRESULT CSoundBuffer::SetFrequency(DWORD frequency)
{
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    // Replaced before the range check, because the constant is 0 and would be refused as a rate.
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = m_format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    m_frequency = frequency;
    // Cursor and fraction stay, so the pitch changes without a jump in the sound.
    UpdateStep();
    return DS_OK;
}

HRESULT CSoundBuffer::Stop()
{
    std::lock_guard<std::mutex> hold(m_mixer->GetLock());
    m_playing = false;
    return DS_OK;
}

void CSoundBuffer::MixInto(float* accumulator, std::uint32_t frames)
{
    if (!m_playing)
        return;
    // Mixing works on a local playhead and picks the reader once per call, which keeps format
    // tests out of the loop over frames.
    SPlayhead head{m_cursor, m_fraction, true};
    const std::uint8_t* data = m_memory->bytes.data();
    const DWORD frameBytes = m_format.nBlockAlign;
    const bool stereo = m_format.nChannels == 2;
    if (m_format.wBitsPerSample == 8) {
        if (stereo)
            MixFrames<SStereo8>(data, frameBytes, m_frames, m_step, m_looping, m_gainLeft, m_gainRight, accumulator,
                                frames, head);
        else
            MixFrames<SMono8>(data, frameBytes, m_frames, m_step, m_looping, m_gainLeft, m_gainRight, accumulator,
                              frames, head);
    } else {
        // Any sample size other than 8 is read as 16 bits here, so the format has to be checked
        // before construction.
        if (stereo)
            MixFrames<SStereo16>(data, frameBytes, m_frames, m_step, m_looping, m_gainLeft, m_gainRight,
                                 accumulator, frames, head);
        else
            MixFrames<SMono16>(data, frameBytes, m_frames, m_step, m_looping, m_gainLeft, m_gainRight, accumulator,
                               frames, head);
    }
    m_cursor = head.cursor;
    m_fraction = head.fraction;
    // Carries back the stop that MixFrames makes at the end of a sound that does not loop.
    m_playing = head.playing;
}

} // namespace Platform::DSoundImpl
