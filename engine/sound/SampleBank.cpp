/*
 * Builds the sound catalogue from XML and looks after the samples and music requests that belong
 * to it. Parse reads the parts with their effect and music entries, CreatePartSound gives out a
 * handle on a part, and LoadAll, which needs such a handle alive, makes the samples. Entries refer
 * to samples weakly; the local managers, those of the handles and the bank's own, hold them. The
 * bank's holds keep music alive after its handle has gone, and the channel map records which
 * sample name each channel requests. Unload detaches the device callback, drops the holds and cuts
 * the parts loose.
 */
#include "engine/sound/SampleBank.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/XML.h"
#include "engine/sound/PartSound.h"

#include <cmath>

namespace Engine::Sound {

CSampleBank::CSampleBank(CSoundSystem& soundSystem)
    : m_localManager(new CSampleLocalManager(&soundSystem)), m_soundSystem(soundSystem)
{
}

CSampleBank::~CSampleBank()
{
    Unload();
}

// ---- Loading -------------------------------------------------------------------------------

void CSampleBank::LoadFromFile()
{
    CFile file;
    if (!file.Open(kFileName))
        throw CException("CFileManager::CFile::Open(...) : FAILED : Can't open file '%s'", kFileName);
    CXMLFile xml;
    if (!xml.Parse(file) || !xml.GetRoot())
        throw CException("CXMLFile::Parse(...) : FAILED : Can't parse xml file %s", file.Describe().c_str());
    file.Close();
    Parse(*xml.GetRoot());
}

void CSampleBank::Parse(const CXMLNode& root)
{
    CSoundDeviceLock hold(m_soundSystem.GetDevice());
    // One set serves the whole bank: a file may be named once across all parts, effects and music
    // together, while ids need to be unique just within one part and kind.
    std::set<std::string> files;
    ReadRootAttributes(root);
    const CXMLNode* parts = root.FindNextChild("parts");
    if (!parts)
        return;
    for (const CXMLNode* part = parts->FindNextChild("part"); part; part = parts->FindNextChild("part", part))
        ReadPart(*part, files);
    // Comes last because it needs both the prefix from the root and the complete list of parts.
    SetFullPaths();
}

// Unreadable values keep the defaults. A negative fade would move the music levels the wrong
// way and an infinite one would never fade: both keep the default too.
void CSampleBank::ReadRootAttributes(const CXMLNode& root)
{
    const CXMLAttrList& attributes = root.GetAttributes();
    if (int at = attributes.Find("music_fade_duration"); at >= 0) {
        // Read into a local so that a refused value never reaches the member: -1 and infinity are
        // dropped, while 0 is accepted.
        float seconds = 0.0f;
        if (attributes[at].TryGetFloatValue(seconds) && std::isfinite(seconds) && seconds >= 0.0f)
            m_musicFadeDuration = seconds;
    }
    if (int at = attributes.Find("music_cross_fade"); at >= 0)
        attributes[at].TryGetBoolValue(m_musicCrossFade);
    if (int at = attributes.Find("file_prefix"); at >= 0)
        m_filePrefix = attributes[at].GetValue();
}

void CSampleBank::ReadPart(const CXMLNode& element, std::set<std::string>& files)
{
    const CXMLAttrList& attributes = element.GetAttributes();
    const CString name = attributes[attributes.Get("name")].GetValue();
    if (FindPart(name) >= 0)
        throw CException("Sound part '%s' is duplicated", name.c_str());
    // The part joins the list before its entries are read. The reference below stays valid when
    // the list grows, as the list holds pointers to parts and not the parts themselves.
    m_parts.emplace_back(new CPart(this, name));
    CPart& part = *m_parts.back();

    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CXMLNode& child = *element.GetChild(i);
        if (child.GetName() == "sample") {
            auto entry = std::make_unique<CSampleBankSample>();
            entry->Load(child);
            // FindFX searches the effects alone and FindMusic the music alone, so an effect and a
            // piece of music in one part may share an id.
            if (FindFX(part, entry->id))
                throw CException("Duplicate sample found (ID = '%s')", entry->id.c_str());
            if (!files.insert(entry->file.c_str()).second)
                throw CException("Duplicate file name found '%s' in sample '%s'", entry->file.c_str(),
                                 entry->id.c_str());
            part.samples.push_back(std::move(entry));
        } else if (child.GetName() == "music") {
            auto entry = std::make_unique<CSampleBankMusic>();
            entry->Load(child);
            if (FindMusic(part, entry->id))
                throw CException("Duplicate music found (ID = '%s')", entry->id.c_str());
            // The music's id is the whole message.
            if (!files.insert(entry->file.c_str()).second)
                throw CException("%s", entry->id.c_str());
            part.music.push_back(std::move(entry));
        } else {
            throw CException("Sound::CSampleBank::Load(...) : FAILED : Unknown element '%s'", child.GetName().c_str());
        }
    }
}

void CSampleBank::SetFullPaths()
{
    for (const auto& part : m_parts) {
        // Plain joining: prefix "sound/" and file "a.ogg" give "sound/a.ogg". No separator is
        // added, so the prefix must bring its own.
        for (const auto& entry : part->samples)
            entry->fullPath = m_filePrefix + entry->file;
        for (const auto& entry : part->music)
            entry->fullPath = m_filePrefix + entry->file;
        part->m_ready = true;
    }
}

// ---- Parts and their samples ---------------------------------------------------------------

int CSampleBank::FindPart(const CString& name) const
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]->GetName() == name)
            return static_cast<int>(i);
    return -1;
}

CSampleBank::CSampleBankSample* CSampleBank::FindFX(const CPart& part, const CString& id) const
{
    for (const auto& entry : part.samples)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

CSampleBank::CSampleBankMusic* CSampleBank::FindMusic(const CPart& part, const CString& id) const
{
    for (const auto& entry : part.music)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

// Each call makes a new handle that starts unloaded, so LoadAll and then SetLoaded have to follow.
// Handles of one part share its local manager.
ref_ptr<CPartSound> CSampleBank::CreatePartSound(const CString& name)
{
    const int index = FindPart(name);
    if (index < 0)
        throw CException("Can't find sound part '%s'", name.c_str());
    return ref_ptr<CPartSound>(new CPartSound(*m_parts[size_t(index)]));
}

void CSampleBank::LoadAll(CPart& part)
{
    ref_ptr<CSampleLocalManager> local = part.localManager.Lock();
    CSoundManager* registry = m_soundSystem.GetRegistry();
    // With no handle alive there is no local manager to hold the samples, so nothing is loaded.
    if (!local || !registry)
        return;
    CSoundDevice* device = m_soundSystem.GetDevice();

    for (const auto& entry : part.samples) {
        // The delays are picked once per load and go into CreateSample, unlike volume and pan,
        // which CPartSound picks on each call.
        const double delay = entry->delay.Pick();
        const double postDelay = entry->postDelay.Pick();
        ref_ptr<CSampleBase> sample =
            registry->CreateSample(entry->fullPath, entry->channels, 0, delay, postDelay, entry->musicFadeDuration);
        if (!sample)
            continue;
        // The manager's hold is what keeps the sample alive after this pass; entry->sample is a
        // weak reference and would not.
        local->AddRegistered(sample.Get());
        CSoundDeviceLock hold(device);
        entry->sample = sample;
    }

    for (const auto& entry : part.music) {
        // Music can outlive its handle while the bank holds it for the fade. A new handle then
        // joins that same sample instead of asking the registry for one.
        ref_ptr<CSampleBase> sample = entry->sample.Lock();
        if (sample) {
            local->Add(sample.Get());
        } else {
            // Asked before CreateSample, since afterwards the answer would no longer tell new from
            // old. Music already in the registry may be sounding, so its level is left alone
            // below.
            const bool known = registry->Find(entry->fullPath).IsAlive();
            const double delay = entry->delay.Pick();
            const double postDelay = entry->postDelay.Pick();
            sample = registry->CreateSample(entry->fullPath, 0, 1, delay, postDelay, 0.0);
            if (!sample)
                continue;
            local->AddRegistered(sample.Get());
            CSoundDeviceLock hold(device);
            entry->sample = sample;
            // New music is silent until a channel asks for it.
            if (!known)
                for (int32_t i = 0; i < sample->GetOutput()->GetVoiceCount(); ++i)
                    sample->GetOutput()->GetVoice(i)->SetMusicLevel(0.0f);
        }
        if (entry->preload) {
            // A voice that plays keeps its stream.
            CSoundDeviceLock hold(device);
            for (int32_t i = 0; i < sample->GetOutput()->GetVoiceCount(); ++i)
                if (CSoundVoice* voice = sample->GetOutput()->GetVoice(i); voice->IsStopped())
                    voice->Seek(0);
        }
    }
}

void CSampleBank::Unload()
{
    // These extra references keep the samples alive through ReleaseAll, which runs under the lock.
    std::vector<ref_ptr<CSampleBase>> held;
    {
        CSoundDevice* device = m_soundSystem.GetDevice();
        CSoundDeviceLock hold(device);
        // Another bank may have taken the device's callback since.
        if (device && device->GetPeriodicCallbackData() == this)
            device->SetPeriodicCallback(nullptr, nullptr);
        for (int i = 0; i < m_localManager->GetHeldCount(); ++i)
            held.emplace_back(m_localManager->GetHeldSample(i));
        m_localManager->ReleaseAll();
        // Handles own their parts and can outlive this list. With a null bank they ignore music
        // requests and skip the hand-over instead of reaching for a bank that may be gone.
        for (const auto& part : m_parts)
            part->m_bank = nullptr;
        m_parts.clear();
        m_channels.clear();
    }
    // The samples die here, outside the lock.
    held.clear();
}

// ---- The music the bank holds, and the channels --------------------------------------------

void CSampleBank::AttachToDevice()
{
    CSoundDevice* device = m_soundSystem.GetDevice();
    if (!device)
        return;
    CSoundDeviceLock hold(device);
    // The device is given this bare pointer, so the bank must stay alive while attached; Unload,
    // which the destructor calls, takes it back.
    device->SetPeriodicCallback(&CSampleBank::MusicTick, this);
}

void CSampleBank::HoldMusic(CSampleBase* sample)
{
    // Compared by name, so handing over the same music again adds no second hold.
    for (int i = 0; i < m_localManager->GetHeldCount(); ++i)
        if (m_localManager->GetHeldSample(i)->GetName() == sample->GetName())
            return;
    m_localManager->Add(sample);
}

// One registry user goes with each hold taken out, so that the counts stay those of the
// holders.
void CSampleBank::ReleaseMusic(CSampleBase* sample)
{
    // The caller must keep the sample alive for the whole call, because its name is read on every
    // pass.
    CSoundManager* registry = m_localManager->GetOwnerRegistry();
    for (int i = 0; i < m_localManager->GetHeldCount();) {
        // This reference keeps the sample valid for Unregister after Remove has dropped the holds.
        // With two holds, Remove returns 2 and Unregister runs twice.
        ref_ptr<CSampleBase> held = m_localManager->GetHeldSample(i);
        if (!(held->GetName() == sample->GetName())) {
            ++i;
            continue;
        }
        // Every hold of this sample goes at once; the index now names the next one.
        const int removed = m_localManager->Remove(held.Get());
        for (int n = 0; n < removed && registry; ++n)
            registry->Unregister(held.Get());
    }
}

// An unused channel and a silenced one both give an empty name, so callers can't tell them apart.
// No lock is taken here; CPartSound calls this with the device lock held.
CString CSampleBank::GetRequestedMusic(int32_t channel) const
{
    auto found = m_channels.find(channel);
    return found == m_channels.end() ? CString() : found->second;
}

void CSampleBank::SetRequestedMusic(int32_t channel, const CString& name)
{
    m_channels[channel] = name;
}

bool CSampleBank::IsRequested(const CString& name) const
{
    // Empty names are passed over, so a silent channel requests nothing, even if the name asked
    // for is empty.
    for (const auto& [channel, requested] : m_channels)
        if (!requested.IsEmpty() && requested == name)
            return true;
    return false;
}

void CSampleBank::ClearFirstRequest(const CString& name)
{
    // The channel stays in the map with an empty name. If channels 0 and 1 both request "a", one
    // call clears one of them and IsRequested("a") is still true.
    for (auto& [channel, requested] : m_channels) {
        if (!requested.IsEmpty() && requested == name) {
            requested = CString();
            return;
        }
    }
}

} // namespace Engine::Sound
