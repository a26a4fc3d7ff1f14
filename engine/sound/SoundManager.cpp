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

CSampleBase* AsSample(CReferenced* object)
{
    // The registry holds nothing but samples.
    return static_cast<CSampleBase*>(object);
}

} // namespace

CSoundManager::CSoundManager(CSoundSystem* owner) : m_owner(owner) {}

CSoundManager::~CSoundManager()
{
    // Nobody else uses a registry that is being destroyed; its samples go outside the mutex.
    CMap entries;
    {
        CHold hold(m_mutex);
        entries.swap(GetMap());
    }
}

ref_ptr<CSampleBase> CSoundManager::Find(const CString& name)
{
    CHold hold(m_mutex);
    ref_ptr<CReferenced> found = CObjectManager::Find(name);
    return ref_ptr<CSampleBase>(AsSample(found.Get()));
}

ref_ptr<CSampleBase> CSoundManager::FindOrThrow(const CString& name)
{
    ref_ptr<CSampleBase> sample = Find(name);
    if (!sample || sample->GetRefCount() <= 0)
        throw CException("Couln't find Sample file '%s'", name.c_str());
    return sample;
}

void CSoundManager::Register(CSampleBase* sample)
{
    ref_ptr<CReferenced> replaced;
    {
        CHold hold(m_mutex);
        CEntry& entry = GetMap()[sample->GetFileName()];
        ++entry.useCount;
        if (entry.object.Get() != sample) {
            replaced = std::move(entry.object);
            entry.object = sample;
        }
    }
}

void CSoundManager::Unregister(CSampleBase* sample)
{
    // The entry's reference may be the sample's last: it is dropped after unlocking.
    ref_ptr<CReferenced> removed;
    {
        CHold hold(m_mutex);
        auto found = GetMap().find(sample->GetFileName());
        if (found == GetMap().end() || found->second.object.Get() != sample)
            return;
        if (--found->second.useCount > 0)
            return;
        removed = std::move(found->second.object);
        GetMap().erase(found);
    }
}

int CSoundManager::GetUseCount(const CString& name)
{
    CHold hold(m_mutex);
    auto found = GetMap().find(NormalizeFileName(name));
    return found == GetMap().end() ? 0 : found->second.useCount;
}

ref_ptr<CSampleBase> CSoundManager::CreateSample(const CString& name, int32_t voices, int32_t group, double delay,
                                                 double postDelay, double tail)
{
    CSoundDevice* device = m_owner ? m_owner->GetDevice() : nullptr;
    if (!device)
        return nullptr;
    {
        CHold hold(m_mutex);
        auto found = GetMap().find(NormalizeFileName(name));
        if (found != GetMap().end() && found->second.object.IsAlive()) {
            ++found->second.useCount;
            return ref_ptr<CSampleBase>(AsSample(found->second.object.Get()));
        }
    }

    std::unique_ptr<CSoundOutput> made = device->CreateSound();
    if (delay != 0.0)
        made->AddSilence(delay);
    made->AddFile(name);
    if (postDelay != 0.0)
        made->AddSilence(postDelay);
    if (tail != 0.0)
        made->AddTailSilence(tail);
    CSoundOutput* output = made.get();
    ref_ptr<CSampleBase> sample = new CSample(name, std::move(made));
    if (!output->SetVoices(voices, group))
        throw CException("CSoundManager::CreateSample(...) : FAILED");
    output->Create();
    Register(sample.Get());
    return sample;
}

void CSoundManager::RefreshSampleVoices(int32_t group)
{
    CSoundDeviceLock deviceLock(m_owner ? m_owner->GetDevice() : nullptr);
    std::vector<ref_ptr<CSampleBase>> samples;
    {
        CHold hold(m_mutex);
        for (auto& [name, entry] : GetMap()) {
            CSampleBase* sample = AsSample(entry.object.Get());
            if (sample && sample->GetOutput() && sample->GetOutput()->GetGroup() == group)
                samples.emplace_back(sample);
        }
    }
    for (const auto& sample : samples) {
        CSoundOutput* output = sample->GetOutput();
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
    CLocalObjectManager::Add(sample);
    if (CSoundManager* registry = GetOwnerRegistry())
        registry->Register(sample);
}

void CSampleLocalManager::AddRegistered(CSampleBase* sample)
{
    CLocalObjectManager::Add(sample);
}

CSampleBase* CSampleLocalManager::GetHeldSample(int index) const
{
    return AsSample(GetHeld()[size_t(index)].Get());
}

int CSampleLocalManager::Remove(CSampleBase* sample)
{
    return CLocalObjectManager::Release(sample);
}

void CSampleLocalManager::ReleaseAll()
{
    if (CSoundManager* registry = GetOwnerRegistry())
        for (const auto& held : GetHeld())
            registry->Unregister(AsSample(held.Get()));
    Clear();
}

ref_ptr<CSampleBase> FindSample(CSampleLocalManager& localManager, const CString& name)
{
    CSoundManager* registry = localManager.GetOwnerRegistry();
    if (!registry)
        throw CException("Couln't find Sample file '%s'", name.c_str());
    ref_ptr<CSampleBase> sample = registry->FindOrThrow(name);
    if (!localManager.Contains(sample.Get()))
        throw CException("Couldn't find Sample file '%s'", name.c_str());
    return sample;
}

} // namespace Engine::Sound
