/*
 * Plays the effects of a bank part straight on their voices and turns music calls into requests
 * that the bank keeps by channel. An effect call finds its entry by id, locks the entry's weak
 * reference to a sample and works on the voices of that sample's output; with no live sample it
 * does nothing, or answers false or 0. Music questions go from the channel's requested name to the
 * sample in the local manager. Destruction hands playing music to the bank before the handle lets
 * go of its samples.
 */
#include "engine/sound/PartSound.h"

#include <algorithm>

#include "engine/core/base/Exception.h"

namespace Engine::Sound {

namespace {

// The first voice of a live sample with an output, or null.
CSoundVoice* FirstVoice(const ref_ptr<CSampleBase>& sample)
{
    // The voice comes back as a bare pointer into the sample's output, so the caller must keep its
    // own reference to the sample while using it.
    CSoundOutput* output = sample ? sample->GetOutput() : nullptr;
    return output && output->GetVoiceCount() > 0 ? output->GetVoice(0) : nullptr;
}

} // namespace

CPartSound::CPartSound(CSampleBank::CPart& part)
    : m_part(&part), m_soundSystem(part.GetBank() ? &part.GetBank()->GetSoundSystem() : &Sound::GetSoundSystem())
{
    // The part refers to the manager weakly and the handles own it. The first handle makes it and
    // records it in the part, later ones lock the same one, and after the last has gone Lock gives
    // null and a new one is made.
    m_localManager = part.localManager.Lock();
    if (!m_localManager) {
        // Made in the body because m_soundSystem is declared after m_localManager and would not be
        // set yet in the initialiser list.
        m_localManager = new CSampleLocalManager(m_soundSystem);
        part.localManager = m_localManager;
    }
}

// The hand-over: the part's music that still plays goes to the bank, which fades it out
// now that the channels no longer ask for it.
CPartSound::~CPartSound()
{
    CSampleBank* bank = m_part->GetBank();
    // The bank pointer is null once CSampleBank::Unload has run; then there is nobody to hand
    // music to.
    if (m_loaded && bank) {
        // The lock ends with this block, so the Reset below can destroy samples without holding
        // it. The bank must take its hold before that Reset, or the music would die with the last
        // handle.
        CSoundDeviceLock hold(GetDevice());
        for (const auto& entry : m_part->music) {
            ref_ptr<CSampleBase> sample = entry->sample.Lock();
            CSoundVoice* voice = FirstVoice(sample);
            if (voice && !voice->IsStopped())
                bank->HoldMusic(sample.Get());
        }
        // Each call empties one channel at most, so a sample held once silences one channel.
        for (int i = 0; i < m_localManager->GetHeldCount(); ++i)
            bank->ClearFirstRequest(m_localManager->GetHeldSample(i)->GetName());
    }
    // The last handle of the part releases its samples here.
    m_localManager.Reset();
}

CSoundDevice* CPartSound::GetDevice() const
{
    return m_soundSystem->GetDevice();
}

// ---- Effects -------------------------------------------------------------------------------

CSampleBank::CSampleBankSample& CPartSound::FindFXOrThrow(const CString& id) const
{
    for (const auto& entry : m_part->samples)
        if (entry->id == id)
            return *entry;
    throw CException("Can't find FX by id = '%s'", id.c_str());
}

void CPartSound::PlayFX(const CString& id, const CPlayParams& params)
{
    CSampleBank::CSampleBankSample& entry = FindFXOrThrow(id);
    ref_ptr<CSampleBase> sample = entry.sample.Lock();
    if (!sample || !sample->GetOutput())
        return;
    // A copy, so the fields not set here pass through as the caller gave them.
    CPlayParams picked = params;
    // Picks are in hundredths: a volume pick of 80 with params.volume 0.5 plays at 0.4, which is
    // not clamped here. A pan pick of 50 with params.pan 0.7 sums to 1.2 and is clamped to 1.
    picked.volume = entry.volume.Pick() * 0.01f * params.volume;
    picked.pan = std::clamp(entry.pan.Pick() * 0.01f + params.pan, -1.0f, 1.0f);
    CSoundDeviceLock hold(GetDevice());
    sample->GetOutput()->Play(picked);
}

void CPartSound::PlayFXDefault(const CString& id)
{
    PlayFX(id, CPlayParams());
}

void CPartSound::PlayFXLooped(const CString& id)
{
    CSampleBank::CSampleBankSample& entry = FindFXOrThrow(id);
    ref_ptr<CSampleBase> sample = entry.sample.Lock();
    if (!sample || !sample->GetOutput())
        return;
    // Starts from default parameters; the entry's pan pick is not used.
    CPlayParams params;
    params.volume = entry.volume.Pick() * 0.01f;
    params.loop = 1;
    CSoundDeviceLock hold(GetDevice());
    sample->GetOutput()->Play(params);
}

void CPartSound::SetFXVolumeAndPan(const CString& id, float factor, float offset)
{
    CSampleBank::CSampleBankSample& entry = FindFXOrThrow(id);
    ref_ptr<CSampleBase> sample = entry.sample.Lock();
    CSoundVoice* voice = FirstVoice(sample);
    if (!voice)
        return;
    // Worked out from a new pick and not from the voice's present volume, so repeated calls do not
    // compound: a pick of 50 with factor 0.5 gives 0.25 however often it is asked.
    const float volume = entry.volume.Pick() * 0.01f * factor;
    const float pan = std::clamp(entry.pan.Pick() * 0.01f + offset, -1.0f, 1.0f);
    CSoundDeviceLock hold(GetDevice());
    voice->SetVolume(volume);
    voice->SetPan(pan);
}

void CPartSound::StopFX(const CString& id)
{
    CSampleBank::CSampleBankSample& entry = FindFXOrThrow(id);
    ref_ptr<CSampleBase> sample = entry.sample.Lock();
    if (!sample || !sample->GetOutput())
        return;
    CSoundDeviceLock hold(GetDevice());
    for (int32_t i = 0; i < sample->GetOutput()->GetVoiceCount(); ++i)
        sample->GetOutput()->GetVoice(i)->Stop();
}

bool CPartSound::IsFXPlaying(const CString& id)
{
    CSampleBank::CSampleBankSample& entry = FindFXOrThrow(id);
    ref_ptr<CSampleBase> sample = entry.sample.Lock();
    if (!sample || !sample->GetOutput())
        return false;
    CSoundDeviceLock hold(GetDevice());
    for (int32_t i = 0; i < sample->GetOutput()->GetVoiceCount(); ++i)
        if (!sample->GetOutput()->GetVoice(i)->IsStopped())
            return true;
    return false;
}

void CPartSound::StopAllFX()
{
    CSoundDeviceLock hold(GetDevice());
    for (const auto& entry : m_part->samples) {
        ref_ptr<CSampleBase> sample = entry->sample.Lock();
        if (!sample || !sample->GetOutput())
            continue;
        for (int32_t i = 0; i < sample->GetOutput()->GetVoiceCount(); ++i)
            sample->GetOutput()->GetVoice(i)->Stop();
    }
}

double CPartSound::GetSplashPosition()
{
    CSoundDeviceLock hold(GetDevice());
    ref_ptr<CSampleBase> sample = FindFXOrThrow("splash").sample.Lock();
    CSoundVoice* voice = FirstVoice(sample);
    if (!voice || voice->IsStopped())
        return 0.0;
    const int32_t rate = sample->GetOutput()->GetOutputRate();
    // Position 66150 at rate 44100 gives 1.5 seconds; the cast to double keeps the fraction, and a
    // rate of 0 answers 0 instead of dividing.
    return rate != 0 ? double(voice->GetPosition()) / rate : 0.0;
}

// ---- Music ---------------------------------------------------------------------------------

void CPartSound::PlayMusic(int32_t channel, const char* id, double start)
{
    CSampleBank* bank = m_part->GetBank();
    if (!bank)
        return;
    CSoundDeviceLock hold(GetDevice());
    // Tested before the lookup, since null means silence and is stored as an empty name.
    if (!id) {
        bank->SetRequestedMusic(channel, CString());
        return;
    }
    CSampleBank::CSampleBankMusic* entry = bank->FindMusic(*m_part, id);
    if (!entry)
        throw CException("Can't find Music by id = '%s'", id);
    ref_ptr<CSampleBase> sample = entry->sample.Lock();
    // A known id without a live sample leaves the channel's earlier request in place.
    if (!sample)
        return;
    // Channels store sample names, not ids, hence the comparison with GetName. Returning here,
    // before the start is stored, is what keeps a repeated request from changing entry->start.
    const CString requested = bank->GetRequestedMusic(channel);
    if (!requested.IsEmpty() && requested == sample->GetName())
        return;
    // A negative start leaves entry->start as it was, including a value set by an earlier call.
    if (start >= 0.0)
        entry->start = start;
    bank->SetRequestedMusic(channel, sample->GetName());
}

// Takes no lock itself; its callers already hold the device lock.
ref_ptr<CSampleBase> CPartSound::MusicOnChannel(int32_t channel)
{
    CSampleBank* bank = m_part->GetBank();
    const CString name = bank ? bank->GetRequestedMusic(channel) : CString();
    if (name.IsEmpty())
        return nullptr;
    return FindSample(*m_localManager, name);
}

bool CPartSound::IsMusicFinished()
{
    CSoundDeviceLock hold(GetDevice());
    ref_ptr<CSampleBase> sample = MusicOnChannel(0);
    CSoundVoice* voice = FirstVoice(sample);
    if (!voice || voice->GetParams().loop != 0)
        return false;
    const int64_t length = sample->GetOutput()->GetLength();
    // The last position counts as the end: with length 1000, position 999 is finished and 998 is
    // not. Whether the voice has stopped is not asked, and a length of 0 answers false.
    return length != 0 && uint64_t(voice->GetPosition()) >= uint64_t(length - 1);
}

double CPartSound::GetMusicPosition()
{
    CSoundDeviceLock hold(GetDevice());
    ref_ptr<CSampleBase> sample = MusicOnChannel(1);
    CSoundVoice* voice = FirstVoice(sample);
    if (!voice || voice->IsStopped())
        return 0.0;
    const int32_t rate = sample->GetOutput()->GetOutputRate();
    return rate != 0 ? double(voice->GetPosition()) / rate : 0.0;
}

bool CPartSound::IsMusicPlaying()
{
    CSoundDeviceLock hold(GetDevice());
    ref_ptr<CSampleBase> sample = MusicOnChannel(1);
    CSoundOutput* output = sample ? sample->GetOutput() : nullptr;
    if (!output)
        return false;
    // Looks at every voice, while GetMusicPosition reads the first alone, so this can be true
    // while that returns 0.
    for (int32_t i = 0; i < output->GetVoiceCount(); ++i)
        if (!output->GetVoice(i)->IsStopped())
            return true;
    return false;
}

void CPartSound::SetMusicVolume(int32_t channel, float volume)
{
    CSoundDeviceLock hold(GetDevice());
    ref_ptr<CSampleBase> sample = MusicOnChannel(channel);
    if (CSoundVoice* voice = FirstVoice(sample))
        voice->SetVolume(volume);
}

} // namespace Engine::Sound
