#pragma once
// The owners of playable samples: the global registry (CSoundManager, one per application,
// reached through the sound system) that holds each sample once under its normalised file
// name with a count of users, and the local managers that keep the samples of one owner
// (a screen's resource set, a part of the sample bank, the bank itself) alive.
//
// Locking: the registry's map is used only under its mutex. The driver's worker thread
// changes registrations while it holds the device lock, so the order is device lock, then
// registry mutex; nothing that may take the device lock runs under the registry mutex. In
// particular a sample is never destroyed there: the registry lets go of its references
// only after unlocking, because destroying a sample takes the device lock.
#include <cstdint>
#include <memory>

#include "engine/core/base/Mutex.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/sound/Sample.h"

namespace Engine::Sound {

class CSoundSystem;

class CSoundManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSoundManager, CReferenced)

public:
    explicit CSoundManager(CSoundSystem* owner);
    ~CSoundManager() override;

    // The live sample registered under the name (normalised here), or null.
    ref_ptr<CSampleBase> Find(const CString& name);
    // Find; nothing throws CException "Couln't find Sample file '%s'".
    ref_ptr<CSampleBase> FindOrThrow(const CString& name);
    // One more user; the sample enters the map when its name is absent. A null or dying
    // sample is refused (false).
    bool Register(CSampleBase* sample);
    // One user less; the entry leaves the map when none is left. A null, dying or
    // unregistered sample is ignored.
    void Unregister(CSampleBase* sample);
    // Users of the entry under the name; 0 when absent.
    int GetUseCount(const CString& name);
    // A playable sample of the sound file, registered with one user for the caller. A live
    // sample the registry holds under the name is registered once more and returned (the
    // other arguments are then ignored). Otherwise the device makes an output whose
    // sequence is: a silence of `delay` seconds, the file, a silence of `postDelay`
    // seconds, a tail that pads the whole to `tail` seconds (each 0 for none); it gets
    // `voices` voices (0: one streamed voice) in the volume group (0 effects, 1 music) and
    // its device buffers. Null without a device; throws CException
    // "CSoundManager::CreateSample(...) : FAILED" when the voices cannot be made.
    ref_ptr<CSampleBase> CreateSample(const CString& name, int32_t voices, int32_t group, double delay,
                                      double postDelay, double tail);
    // Every voice of every registered sample of the group re-applies the volume of its last
    // Play (which takes the group volume anew). Takes the device lock, then the mutex.
    void RefreshSampleVoices(int32_t group);

    CSoundSystem* GetOwner() const { return m_owner; }
    // The registry's mutex (for tests of the lock order).
    CMutex& GetMutex() { return m_mutex; }

private:
    CMutex m_mutex;
    CObjectManager m_samples;
    CSoundSystem* m_owner;
};

class CSampleLocalManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSampleLocalManager, CReferenced)

public:
    explicit CSampleLocalManager(CSoundSystem* owner) : m_owner(owner) {}
    // ReleaseAll.
    ~CSampleLocalManager() override;

    bool Contains(const CSampleBase* sample) const { return m_samples.Contains(sample); }
    // Holds the sample and registers one more user with the registry; a dying sample is
    // neither held nor registered.
    void Add(CSampleBase* sample);
    // Holds a sample whose registry user the caller hands over (CreateSample registered
    // it): the hold gives that user back at ReleaseAll, so each user is counted once.
    void AddRegistered(CSampleBase* sample);
    // Takes the sample out of the held list (without unregistering it); returns how many
    // held entries went.
    int Remove(CSampleBase* sample);
    // Unregisters one user per held entry, then empties the lists.
    void ReleaseAll();

    int GetHeldCount() const { return static_cast<int>(m_samples.GetHeld().size()); }
    // The sample of a held entry, 0 <= index < GetHeldCount().
    CSampleBase* GetHeldSample(int index) const;
    // The registry of the sound system that owns this manager, or null.
    CSoundManager* GetOwnerRegistry() const;

private:
    CLocalObjectManager<CSampleBase> m_samples;
    CSoundSystem* m_owner;
};

// The sample registered under the name that the local manager holds: FindOrThrow, then a
// sample the manager does not hold throws CException "Couldn't find Sample file '%s'".
ref_ptr<CSampleBase> FindSample(CSampleLocalManager& localManager, const CString& name);

} // namespace Engine::Sound
