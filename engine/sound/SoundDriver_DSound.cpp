/*
 * Runs the DirectSound device: Init loads DirectSound and starts a worker thread, and Stop joins
 * that thread before it lets DirectSound go. The worker repeats WorkerPass, which measures the
 * time since the last tick, hands it to Tick when enough has passed, and then refills the streamed
 * voices. These steps walk the active voice list, which holds plain pointers, so a voice must be
 * removed from it before it is destroyed. Two free functions turn linear volume and pan into
 * DirectSound units.
 */
#include "engine/sound/SoundDriver_DSound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/graphics/DirectXLoader.h"
#include "engine/sound/SoundOutput_DSound.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/dsound/DSound.h"

namespace Engine::Sound {

namespace {

constexpr uint32_t kWorkerSleepMs = 50;
constexpr uint32_t kTickIntervalMs = 100;

std::atomic<bool> g_workerThreadEnabled{true};

} // namespace

int32_t Attenuation(float volume)
{
    // Not a number (a volume picked from a range too wide for a float) is silence.
    const double clamped = volume > 0.0f ? std::min(double(volume), 1.0) : 0.0;
    // The small addend keeps the logarithm finite at 0. The cast drops the fraction: 0.1 gives
    // about -1999.9 and returns -1999.
    const double hundredths = std::log10(clamped + 0.00001) * 2000.0;
    return std::clamp(static_cast<int32_t>(hundredths), Platform::DSBVOLUME_MIN, Platform::DSBVOLUME_MAX);
}

int32_t PanToDirectSound(float pan)
{
    // The near side stays at full volume and the sign picks the side to lower: 0.5 gives 602, -0.5
    // gives -602, 0 gives 0.
    const int32_t far = Attenuation(1.0f - std::fabs(pan));
    return pan > 0.0f ? -far : far;
}

CSoundDriver_DSound::CSoundDriver_DSound(CSoundSystem* soundSystem) : CSoundDevice(soundSystem) {}

CSoundDriver_DSound::~CSoundDriver_DSound()
{
    Stop();
}

void CSoundDriver_DSound::SetWorkerThreadEnabled(bool enabled)
{
    g_workerThreadEnabled = enabled;
}

bool CSoundDriver_DSound::Init(const CSoundDeviceParams* params, int32_t rate)
{
    // A repeated Init changes nothing: the window and rate of the first stay in force until Stop.
    if (m_started)
        return true;
    if (!CDirectXDrivers::LoadDSound())
        return false;
    m_directSound = static_cast<Platform::IDirectSound*>(CDirectXDrivers::m_pDS);
    const auto* directSoundParams = DynamicCast<const CDirectSoundParams>(params);
    m_window = directSoundParams ? directSoundParams->window : 0;
    // From here on each failure must undo LoadDSound with DSoundDone; m_started is still false, so
    // Stop would not do it.
    if (Platform::FAILED(m_directSound->SetCooperativeLevel(m_window, Platform::DSSCL_PRIORITY))) {
        m_directSound = nullptr;
        CDirectXDrivers::DSoundDone();
        return false;
    }
    m_outputRate = rate;
    m_paused = false;
    m_stopRequest = false;
    // The tick clock and the flags are set before the thread exists, because its first pass reads
    // them.
    m_lastTick = Platform::timeGetTime();
    if (g_workerThreadEnabled) {
        try {
            m_worker.Create(&CSoundDriver_DSound::WorkerMain, this);
        } catch (const CException&) {
            m_directSound = nullptr;
            CDirectXDrivers::DSoundDone();
            return false;
        }
    }
    m_started = true;
    return true;
}

void CSoundDriver_DSound::Stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_stopRequest = true;
    // The wait comes before taking the device lock, because the worker may still finish its sleep
    // and run one more pass, which needs that lock.
    if (m_worker.IsCreated())
        m_worker.Wait(-1);
    {
        CSoundDeviceLock hold(this);
        m_activeVoices.clear();
    }
    CDirectXDrivers::DSoundDone();
    m_directSound = nullptr;
}

void CSoundDriver_DSound::Pause()
{
    CSoundDeviceLock hold(this);
    m_paused = true;
    for (size_t i = 0; i < m_activeVoices.size(); ++i)
        m_activeVoices[i]->Pause();
}

void CSoundDriver_DSound::Resume()
{
    CSoundDeviceLock hold(this);
    m_paused = false;
    for (size_t i = 0; i < m_activeVoices.size(); ++i)
        m_activeVoices[i]->Resume();
}

std::unique_ptr<CSoundOutput> CSoundDriver_DSound::CreateSound()
{
    return std::make_unique<CSoundOutput_DSound>(this);
}

bool CSoundDriver_DSound::IsWorkerThread() const
{
    return m_worker.IsCreated() && m_worker.GetId() == Platform::GetCurrentThreadId();
}

void CSoundDriver_DSound::AddActiveVoice(CBuffer_DSound* voice)
{
    m_activeVoices.push_back(voice);
}

void CSoundDriver_DSound::RemoveActiveVoice(CBuffer_DSound* voice)
{
    m_activeVoices.erase(std::remove(m_activeVoices.begin(), m_activeVoices.end(), voice), m_activeVoices.end());
}

void CSoundDriver_DSound::WorkerMain(void* driver)
{
    static_cast<CSoundDriver_DSound*>(driver)->WorkerLoop();
}

void CSoundDriver_DSound::WorkerLoop()
{
    while (!m_stopRequest) {
        Platform::Sleep(kWorkerSleepMs);
        WorkerPass();
    }
}

void CSoundDriver_DSound::WorkerPass()
{
    CSoundDeviceLock hold(this);
    const uint32_t now = Platform::timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps. With the last tick
    // at 1000, a pass at 1060 skips and one at 1110 calls Tick(0.11).
    if (now - m_lastTick >= kTickIntervalMs) {
        // While paused the time passes unused: nothing is carried over to the resume.
        if (!m_paused)
            Tick((now - m_lastTick) * 0.001);
        m_lastTick = now;
    }
    UpdateStreamedVoices();
}

// The lists are walked by index: the periodic callback may destroy samples (and with them
// active voices) on this thread.
void CSoundDriver_DSound::Tick(double seconds)
{
    CSoundDeviceLock hold(this);
    // Flags are cleared before the callback and the fades, so a voice that either of them marks is
    // still marked when the last loop looks.
    for (size_t i = 0; i < m_activeVoices.size(); ++i)
        m_activeVoices[i]->ClearDirty();
    if (m_callback)
        m_callback(m_callbackData, seconds);
    for (size_t i = 0; i < m_activeVoices.size(); ++i)
        m_activeVoices[i]->AdvanceFade(seconds);
    for (size_t i = 0; i < m_activeVoices.size(); ++i) {
        CBuffer_DSound* voice = m_activeVoices[i];
        if (voice->IsDirty())
            voice->SetVolume(voice->GetParams().volume);
    }
}

void CSoundDriver_DSound::UpdateStreamedVoices()
{
    CSoundDeviceLock hold(this);
    for (size_t i = 0; i < m_activeVoices.size(); ++i)
        if (m_activeVoices[i]->GetOutput()->IsStreamed())
            m_activeVoices[i]->Update();
}

} // namespace Engine::Sound
