// The software mixer behind the DirectSound layer, the manual backend's clock and the
// layer's live-object counts.
#include "platform/dsound/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Platform::DSoundImpl {

namespace {

std::mutex g_manualLock;
// Weak, so the registration does not keep a mixer alive: once its last owner lets go, the slot
// counts as free again.
std::weak_ptr<CMixer> g_manualMixer;

std::atomic<int> g_liveDirectSound{0};
std::atomic<int> g_liveBuffers{0};

} // namespace

CMixer::CMixer(DSoundBackend backend) : m_backend(backend), m_accumulator(size_t(kPassFrames) * 2) {}

CMixer::~CMixer()
{
    // Closing the SDL device waits for a running callback, so none runs after this.
    if (m_sdlDevice != 0)
        CloseSdlOutput(m_sdlDevice);
}

bool CMixer::Open()
{
    // Manual opens nothing, since its time moves only through AdvanceManualOutput; Failing falls
    // out of the switch to the false below.
    switch (m_backend) {
    case DSoundBackend::Sdl:
        m_sdlDevice = OpenSdlOutput(this);
        return m_sdlDevice != 0;
    case DSoundBackend::Manual:
        return true;
    case DSoundBackend::Failing:
        break;
    }
    return false;
}

void CMixer::Add(CSoundBuffer* buffer)
{
    m_buffers.push_back(buffer);
}

void CMixer::Remove(CSoundBuffer* buffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void CMixer::Mix(std::int16_t* output, std::uint32_t frames)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The lock is held over all passes, so no setter changes a buffer halfway through a block. A
    // request for 2500 frames runs as 1024, 1024 and 452.
    while (frames > 0) {
        const std::uint32_t pass = std::min(frames, kPassFrames);
        MixPass(output, pass);
        if (output)
            output += size_t(pass) * 2;
        frames -= pass;
    }
}

void CMixer::MixPass(std::int16_t* output, std::uint32_t frames)
{
    float* accumulator = m_accumulator.data();
    std::fill(accumulator, accumulator + size_t(frames) * 2, 0.0f);
    for (CSoundBuffer* buffer : m_buffers)
        buffer->MixInto(accumulator, frames);
    // Leaving only here, after the buffers have run, lets cursors advance and sounds end even when
    // nobody wants the samples.
    if (!output)
        return;
    for (size_t i = 0; i < size_t(frames) * 2; ++i) {
        // Clamping waits until all buffers are summed: two samples of 30000 make 60000 and come
        // out as 32767 instead of wrapping negative.
        const long value = std::lrintf(accumulator[i]);
        output[i] = static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767));
    }
}

bool RegisterManualMixer(const std::shared_ptr<CMixer>& mixer)
{
    std::lock_guard<std::mutex> hold(g_manualLock);
    // A second mixer is refused while the first lives. The test and the store share one hold of
    // the lock, so two callers cannot both succeed.
    if (!g_manualMixer.expired())
        return false;
    g_manualMixer = mixer;
    return true;
}

void CountDirectSound(int delta)
{
    g_liveDirectSound += delta;
}

void CountBuffer(int delta)
{
    g_liveBuffers += delta;
}

} // namespace Platform::DSoundImpl

namespace Platform {

bool AdvanceManualOutput(std::uint32_t frames, std::int16_t* output)
{
    std::shared_ptr<DSoundImpl::CMixer> mixer;
    {
        std::lock_guard<std::mutex> hold(DSoundImpl::g_manualLock);
        // The shared pointer taken here keeps the mixer alive during Mix, which then runs without
        // g_manualLock.
        mixer = DSoundImpl::g_manualMixer.lock();
    }
    if (!mixer)
        return false;
    mixer->Mix(output, frames);
    return true;
}

int GetLiveDirectSoundObjects()
{
    return DSoundImpl::g_liveDirectSound.load();
}

int GetLiveSoundBuffers()
{
    return DSoundImpl::g_liveBuffers.load();
}

} // namespace Platform
