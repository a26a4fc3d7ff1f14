// The DirectSound object of the layer: creation on the configured backend, the cooperative
// level, secondary buffers and duplicates; the layer's configuration and its entry in the
// library loader.
#include <mutex>

#include "platform/dsound/Mixer.h"
#include "platform/win32/Library.h"

namespace Platform {

namespace {

// Guards g_config. SetDSoundConfig and GetDSoundConfig copy the whole struct while holding it, so
// a reader never sees half of a change, and the lock is free again before the caller acts on its
// copy.
std::mutex g_configLock;
DSoundConfig g_config;

// The formats the mixer reads: PCM, 1 or 2 channels of 8 or 16 bits, consistent sizes.
bool IsMixableFormat(const WAVEFORMATEX& format)
{
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    if (format.nChannels != 1 && format.nChannels != 2)
        return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return false;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
        return false;
    // With the channel and bit checks above, nBlockAlign can only be 1, 2 or 4. For example,
    // 16-bit stereo at 44100 Hz needs 2 * 16 / 8 = 4 bytes per frame and 44100 * 4 = 176400 bytes
    // per second.
    return format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

constexpr DWORD kUnsupportedCaps =
    DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLFX | DSBCAPS_CTRLPOSITIONNOTIFY;

// Each object has its own mixer and hands it to the buffers it creates or duplicates. Creating a
// buffer needs one earlier successful SetCooperativeLevel; the constructor and destructor keep the
// live-object count balanced.
class CDirectSound final : public CComObject<IDirectSound>
{
public:
    explicit CDirectSound(std::shared_ptr<DSoundImpl::CMixer> mixer) : m_mixer(std::move(mixer))
    {
        DSoundImpl::CountDirectSound(+1);
    }
    ~CDirectSound() override { DSoundImpl::CountDirectSound(-1); }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, IUnknown* outer) override
    {
        if (!buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // The out pointer is already null here, so every failure below leaves the caller with null
        // and not a stale pointer.
        if (outer)
            return DSERR_NOAGGREGATION;
        if (!description || description->dwSize != sizeof(DSBUFFERDESC) || !description->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        const DWORD flags = description->dwFlags;
        if ((flags & kUnsupportedCaps) || ((flags & DSBCAPS_LOCHARDWARE) && (flags & DSBCAPS_LOCSOFTWARE)))
            return DSERR_INVALIDPARAM;
        if (!IsMixableFormat(*description->lpwfxFormat))
            return DSERR_BADFORMAT;
        const DWORD bytes = description->dwBufferBytes;
        // The modulo relies on IsMixableFormat having run first, which rules out a zero
        // nBlockAlign. A 16-bit stereo buffer of 10 bytes is refused because 10 % 4 leaves 2, half
        // a frame.
        if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes % description->lpwfxFormat->nBlockAlign != 0)
            return DSERR_INVALIDPARAM;
        if (!m_cooperative)
            return DSERR_INVALIDCALL;
        const DSoundConfig config = GetDSoundConfig();
        if (((flags & DSBCAPS_LOCSOFTWARE) && config.failSoftwareBuffers) ||
            ((flags & DSBCAPS_LOCHARDWARE) && config.failHardwareBuffers))
            return DSERR_ALLOCATED;
        *buffer = new DSoundImpl::CSoundBuffer(m_mixer, *description);
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (!duplicate)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast yields null for a null original or another implementation of the interface. The
        // mixer comparison then refuses buffers of a different DirectSound object, which the lock
        // taken below would not cover.
        auto* source = dynamic_cast<DSoundImpl::CSoundBuffer*>(original);
        if (!source || source->GetMixer() != m_mixer)
            return DSERR_INVALIDPARAM;
        if (GetDSoundConfig().failDuplicates)
            return DSERR_ALLOCATED;
        // Keeps the source from changing under the mixer's lock while the duplicate is built from
        // it. The mutex is not recursive, so that constructor must not take it again.
        std::lock_guard<std::mutex> hold(m_mixer->GetLock());
        *duplicate = new DSoundImpl::CSoundBuffer(m_mixer, *source);
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(WindowHandle window, DWORD level) override
    {
        if (window == 0 || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        // Only failure codes are injected. A failure returns before the flag is touched, so a
        // level set earlier still counts.
        const HRESULT result = GetDSoundConfig().cooperativeLevelResult;
        if (FAILED(result))
            return result;
        m_cooperative = true;
        return DS_OK;
    }

private:
    std::shared_ptr<DSoundImpl::CMixer> m_mixer;
    bool m_cooperative = false;
};

} // namespace

HRESULT DirectSoundCreate(const GUID* device, IUnknown** directSound, IUnknown* outer)
{
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (device)
        return DSERR_NODRIVER;
    // Read once, so a later configuration change affects only objects created afterwards; the
    // failure switches, by contrast, are read afresh at each call.
    const DSoundBackend backend = GetDSoundConfig().backend;
    if (backend == DSoundBackend::Failing)
        return DSERR_NODRIVER;
    auto mixer = std::make_shared<DSoundImpl::CMixer>(backend);
    // A second manual mixer is refused here, before anything is opened; the shared pointer drops
    // it on return.
    if (backend == DSoundBackend::Manual && !DSoundImpl::RegisterManualMixer(mixer))
        return DSERR_ALLOCATED;
    if (!mixer->Open())
        return DSERR_NODRIVER;
    // Going through IDirectSound fixes which IUnknown is handed out, so the caller's static_cast
    // back to IDirectSound is valid.
    IDirectSound* object = new CDirectSound(std::move(mixer));
    *directSound = object;
    return DS_OK;
}

void RegisterDSoundLibrary()
{
    // The cast erases the signature, so whoever looks the export up must cast it back to the exact
    // type before calling.
    RegisterBuiltinLibrary("dsound.dll", {{"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)}});
}

void SetDSoundConfig(const DSoundConfig& config)
{
    std::lock_guard<std::mutex> hold(g_configLock);
    g_config = config;
}

DSoundConfig GetDSoundConfig()
{
    std::lock_guard<std::mutex> hold(g_configLock);
    return g_config;
}

void ResetDSoundConfig()
{
    // A default-constructed config selects the SDL backend with no injected failures and no lock
    // limit.
    SetDSoundConfig(DSoundConfig{});
}

} // namespace Platform
