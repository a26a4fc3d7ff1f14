/*
 * Shares samples by name and counts their users. CreateSample returns a live sample already
 * registered under the name, or builds one through the device and registers it. A local manager
 * holds samples for one owner, and its ReleaseAll gives back one registry user per held entry.
 * References that may be the last are taken out of the map under the mutex but dropped only after
 * it is unlocked.
 */
#include "engine/sound/SoundManager.h"

#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/sound/SoundSystem.h"

namespace Engine::Sound {

namespace {

// The mutex for a scope.
class CHold
{
public:
    explicit CHold(CMutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~CHold() { m_mutex.Unlock(); }
    CHold(const CHold&) = delete;
    CHold& operator=(const CHold&) = delete;

private:
    CMutex& m_mutex;
};

} // namespace

CSoundManager::CSoundManager(CSoundSystem* owner) : m_owner(owner) {}

CSoundManager::~CSoundManager()
{
    // Nobody else uses a registry that is being destroyed; its samples go outside the mutex.
    CObjectManager::CMap entries;
    {
        CHold hold(m_mutex);
        entries = m_samples.TakeAll();
    }
}

ref_ptr<CSampleBase> CSoundManager::Find(const CString& name)
{
    CHold hold(m_mutex);
    return m_samples.FindAs<CSampleBase>(name);
}

ref_ptr<CSampleBase> CSoundManager::FindOrThrow(const CString& name)
{
    ref_ptr<CSampleBase> sample = Find(name);
    if (!sample)
        throw CException("Couln't find Sample file '%s'", name.c_str());
    return sample;
}

bool CSoundManager::Register(CSampleBase* sample)
{
    // A sample the entry referred to before may be left without references: it goes after
    // unlocking.
    ref_ptr<CReferenced> replaced;
    // Locals are destroyed in reverse order, so the mutex is unlocked before `replaced` drops its
    // reference; the hold must stay declared after it.
    CHold hold(m_mutex);
    return m_samples.Register(sample, &replaced);
}

void CSoundManager::Unregister(CSampleBase* sample)
{
    // The entry's reference may be the sample's last: it is dropped after unlocking.
    ref_ptr<CReferenced> removed;
    CHold hold(m_mutex);
    m_samples.Release(sample, &removed);
}

int CSoundManager::GetUseCount(const CString& name)
{
    CHold hold(m_mutex);
    return m_samples.GetUseCount(name);
}

ref_ptr<CSampleBase> CSoundManager::CreateSample(const CString& name, int32_t voices, int32_t group, double delay,
                                                 double postDelay, double tail)
{
    CSoundDevice* device = m_owner ? m_owner->GetDevice() : nullptr;
    if (!device)
        return nullptr;
    {
        // The mutex covers only the lookup. Building the output below happens without it, because
        // that work may take the device lock.
        CHold hold(m_mutex);
        if (ref_ptr<CSampleBase> registered = m_samples.AcquireAs<CSampleBase>(name))
            return registered;
    }

    std::unique_ptr<CSoundOutput> made = device->CreateSound();
    // The order of these calls is the order of playback: a delay of 0.5 and a postDelay of 0 give
    // half a second of silence, then the file.
    if (delay != 0.0)
        made->AddSilence(delay);
    made->AddFile(name);
    if (postDelay != 0.0)
        made->AddSilence(postDelay);
    if (tail != 0.0)
        made->AddTailSilence(tail);
    CSoundOutput* output = made.get();
    ref_ptr<CSampleBase> sample = new CSample(name, std::move(made));
    // The sample is registered only after its voices and buffers are made, so this throw leaves
    // the registry without an entry for it.
    if (!output->SetVoices(voices, group))
        throw CException("CSoundManager::CreateSample(...) : FAILED");
    output->Create();
    Register(sample.Get());
    return sample;
}

void CSoundManager::RefreshSampleVoices(int32_t group)
{
    CSoundDeviceLock deviceLock(m_owner ? m_owner->GetDevice() : nullptr);
    // These references keep the samples alive while their voices are used after the mutex is
    // released.
    std::vector<ref_ptr<CSampleBase>> samples;
    {
        CHold hold(m_mutex);
        samples = m_samples.LiveObjects<CSampleBase>();
    }
    for (const auto& sample : samples) {
        CSoundOutput* output = sample->GetOutput();
        if (!output || output->GetGroup() != group)
            continue;
        for (int32_t i = 0; i < output->GetVoiceCount(); ++i)
            if (CSoundVoice* voice = output->GetVoice(i))
                voice->SetVolume(voice->GetParams().volume);
    }
}

CSampleLocalManager::~CSampleLocalManager()
{
    ReleaseAll();
}

CSoundManager* CSampleLocalManager::GetOwnerRegistry() const
{
    return m_owner ? m_owner->GetRegistry() : nullptr;
}

void CSampleLocalManager::Add(CSampleBase* sample)
{
    // A refused sample must not be registered either, as ReleaseAll would have no held entry
    // through which to give that user back.
    if (!m_samples.Add(sample))
        return;
    if (CSoundManager* registry = GetOwnerRegistry())
        registry->Register(sample);
}

void CSampleLocalManager::AddRegistered(CSampleBase* sample)
{
    m_samples.Add(sample);
}

CSampleBase* CSampleLocalManager::GetHeldSample(int index) const
{
    return m_samples.GetHeld()[size_t(index)].Get();
}

int CSampleLocalManager::Remove(CSampleBase* sample)
{
    // The registry user of a removed entry stays counted, since ReleaseAll no longer sees that
    // entry.
    return m_samples.Release(sample);
}

void CSampleLocalManager::ReleaseAll()
{
    CSoundManager* registry = GetOwnerRegistry();
    // The taken list lives until the loop ends, so each sample outlasts its own Unregister call.
    for (const ref_ptr<CSampleBase>& held : m_samples.TakeAll())
        if (registry)
            registry->Unregister(held.Get());
}

ref_ptr<CSampleBase> FindSample(CSampleLocalManager& localManager, const CString& name)
{
    CSoundManager* registry = localManager.GetOwnerRegistry();
    if (!registry)
        throw CException("Couln't find Sample file '%s'", name.c_str());
    ref_ptr<CSampleBase> sample = registry->FindOrThrow(name);
    // Being registered by another owner is not enough: this manager must hold the sample itself.
    if (!localManager.Contains(sample.Get()))
        throw CException("Couldn't find Sample file '%s'", name.c_str());
    return sample;
}

} // namespace Engine::Sound
