// The sample registry and local managers (normalised names, use counts, the two "find"
// messages), the sound system's group volumes and registry, the silent device, and the
// lock rules: the registry never lets a sample die under its mutex, and RefreshSampleVoices
// takes the device lock before the registry's mutex.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "engine/core/base/Exception.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"

namespace {

using namespace Engine::Sound;
using Engine::CString;
using Engine::ref_ptr;

// True when another thread can take the registry's mutex now (so this thread does not
// hold it). The other thread waits at most 10 s, which only matters when it is held.
bool RegistryMutexIsFree(CSoundManager* registry)
{
    // launch::async is needed: with a deferred policy wait_for would return
    // future_status::deferred at once without running the lookup, and the mutex would read as
    // held. The lookup's result is dropped, so "probe" need not be registered; only whether Find
    // returns matters.
    auto lookup = std::async(std::launch::async, [registry] { registry->Find("probe"); });
    return lookup.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// Writes its finding through a pointer because the sample no longer exists when the test looks at
// it; the bool must therefore outlive the sample.
class CProbeSample : public CSample
{
public:
    CProbeSample(const CString& name, CSoundManager* registry, bool* freeAtDeath)
        : CSample(name, nullptr), m_registry(registry), m_freeAtDeath(freeAtDeath)
    {
    }
    // Runs on whichever thread drops the last reference, inside the call that dropped it, so the
    // probe sees the locks that call holds.
    ~CProbeSample() override { *m_freeAtDeath = RegistryMutexIsFree(m_registry); }

private:
    CSoundManager* m_registry;
    bool* m_freeAtDeath;
};

// The test's own ref_ptr keeps the sample alive throughout, so a final reference count of 1 shows
// that the registry has given back all it took.
TEST(SampleRegistry, FindsByNormalisedNameAndCountsUsers)
{
    CSoundSystem system;
    system.CreateRegistry();
    CSoundManager* registry = system.GetRegistry();
    ASSERT_NE(registry, nullptr);
    ref_ptr<CSampleBase> sample = new CSample("Sounds\\Click.WAV", nullptr);
    EXPECT_EQ(sample->GetName(), CString("sounds/click.wav"));
    // Registering the same sample again adds a user rather than being refused, so each Register
    // needs its own Unregister: the count goes to 2, then 1, then 0, and only at 0 does the name
    // stop being found.
    registry->Register(sample.Get());
    registry->Register(sample.Get());
    EXPECT_EQ(registry->GetUseCount("SOUNDS/CLICK.wav"), 2);
    EXPECT_EQ(registry->Find("sounds\\click.wav").Get(), sample.Get());
    EXPECT_EQ(registry->FindOrThrow("Sounds/Click.wav").Get(), sample.Get());

    registry->Unregister(sample.Get());
    EXPECT_EQ(registry->GetUseCount("sounds/click.wav"), 1);
    registry->Unregister(sample.Get());
    EXPECT_EQ(registry->GetUseCount("sounds/click.wav"), 0);
    EXPECT_EQ(registry->Find("sounds/click.wav").Get(), nullptr);
    registry->Unregister(sample.Get()); // not registered: nothing happens
    try {
        registry->FindOrThrow("sounds/click.wav");
        // FAIL returns from the test, so the reference count below is checked only when the
        // exception came.
        FAIL() << "no exception";
    } catch (const Engine::CException& exception) {
        EXPECT_STREQ(exception.what(), "Couln't find Sample file 'sounds/click.wav'");
    }
    EXPECT_EQ(sample->GetRefCount(), 1);
}

TEST(SampleRegistry, LocalManagersHoldRegisterAndRelease)
{
    CSoundSystem system;
    system.CreateRegistry();
    CSoundManager* registry = system.GetRegistry();
    ref_ptr<CSampleBase> sample = new CSample("music/theme.ogg", nullptr);
    ref_ptr<CSampleLocalManager> screen = new CSampleLocalManager(&system);
    ref_ptr<CSampleLocalManager> other = new CSampleLocalManager(&system);
    // Each Add makes an entry of its own and registers one more user, so two Adds give a use count
    // of 2.
    screen->Add(sample.Get());
    screen->Add(sample.Get());
    EXPECT_TRUE(screen->Contains(sample.Get()));
    EXPECT_FALSE(other->Contains(sample.Get()));
    EXPECT_EQ(registry->GetUseCount("music/theme.ogg"), 2);

    EXPECT_EQ(FindSample(*screen, "Music/Theme.ogg").Get(), sample.Get());
    struct Case
    {
        CSampleLocalManager* manager;
        const char* name;
        const char* message;
    };
    // The first name is registered but not held by this manager; the second is unknown to the
    // registry as well. The two cases carry different texts, "Couldn't" and "Couln't", and the
    // comparison is exact, so the spelling tells which lookup failed.
    for (const Case& c : {Case{other.Get(), "music/theme.ogg", "Couldn't find Sample file 'music/theme.ogg'"},
                          Case{screen.Get(), "music/none.ogg", "Couln't find Sample file 'music/none.ogg'"}}) {
        try {
            FindSample(*c.manager, c.name);
            // Unlike FAIL, this does not return, so the second case still runs when the first one
            // throws nothing.
            ADD_FAILURE() << "no exception for " << c.name;
        } catch (const Engine::CException& exception) {
            EXPECT_STREQ(exception.what(), c.message);
        }
    }

    // Remove takes the entries out without unregistering; ReleaseAll unregisters one user
    // per entry still held.
    other->Add(sample.Get());
    EXPECT_EQ(registry->GetUseCount("music/theme.ogg"), 3);
    EXPECT_EQ(other->Remove(sample.Get()), 1);
    EXPECT_FALSE(other->Contains(sample.Get()));
    // Pays back the user that Remove left behind: 3 becomes 2, which are the two entries of
    // screen, and ReleaseAll then brings the count to 0.
    registry->Unregister(sample.Get());
    screen->ReleaseAll();
    EXPECT_FALSE(screen->Contains(sample.Get()));
    EXPECT_EQ(registry->GetUseCount("music/theme.ogg"), 0);
    EXPECT_EQ(sample->GetRefCount(), 1);

    // A local manager that goes releases what it holds.
    screen->Add(sample.Get());
    // This is the manager's only reference, so clearing it runs the destructor.
    screen = nullptr;
    EXPECT_EQ(registry->GetUseCount("music/theme.ogg"), 0);
    EXPECT_EQ(sample->GetRefCount(), 1);
}

// Destroying a sample takes the device lock; the worker thread takes the registry's mutex
// under the device lock. So the registry drops the last reference only after unlocking.
TEST(SampleRegistry, LastReferenceIsDroppedOutsideTheRegistryMutex)
{
    CSoundSystem system;
    system.CreateRegistry();
    CSoundManager* registry = system.GetRegistry();

    bool freeAtDeath = false;
    // No ref_ptr is kept here, so the registry's reference is the only one. Unregister destroys
    // the sample, and probe must not be used after it.
    auto* probe = new CProbeSample("probe.wav", registry, &freeAtDeath);
    registry->Register(probe);
    registry->Unregister(probe);
    // The flag started as false, so this also fails if the sample was never destroyed.
    EXPECT_TRUE(freeAtDeath);

    // Reset so that the result of the first half cannot pass for that of the second, where the
    // last reference goes through a local manager.
    freeAtDeath = false;
    ref_ptr<CSampleLocalManager> local = new CSampleLocalManager(&system);
    local->Add(new CProbeSample("probe2.wav", registry, &freeAtDeath));
    local = nullptr;
    EXPECT_TRUE(freeAtDeath);
}

// A sample whose destructor hands itself to its holder and to the registry again (as a hold
// taken on another thread while the last reference goes could): neither takes it, and the
// registry does not find it, so no entry outlives it.
class CClingingSample : public CSample
{
public:
    CClingingSample(const CString& name, CSoundManager* registry, CSampleLocalManager* holder)
        : CSample(name, nullptr), m_registry(registry), m_holder(holder)
    {
    }
    // The CSample part is still whole while this body runs, so GetName and the calls that take
    // this pointer can be used here.
    ~CClingingSample() override
    {
        m_holder->Add(this);
        registeredAtDeath = m_registry->Register(this);
        foundAtDeath = m_registry->Find(GetName()).Get() == this;
        heldAtDeath = m_holder->Contains(this);
    }

    // Static because the results are read after the object is gone. They start as true, the
    // opposite of what the test expects, so a destructor that never ran shows up as a failure.
    static inline bool registeredAtDeath = true;
    static inline bool foundAtDeath = true;
    static inline bool heldAtDeath = true;

private:
    CSoundManager* m_registry;
    CSampleLocalManager* m_holder;
};

TEST(SampleRegistry, ADyingSampleIsNeitherHeldNorRegistered)
{
    CSoundSystem system;
    system.CreateRegistry();
    CSoundManager* registry = system.GetRegistry();
    ref_ptr<CSampleLocalManager> local = new CSampleLocalManager(&system);
    local->Add(new CClingingSample("cling.wav", registry, local.Get()));
    EXPECT_EQ(registry->GetUseCount("cling.wav"), 1);

    // The sample dies within this call, so its destructor calls Add on the same manager while
    // ReleaseAll is still at work; the held count of 0 below shows that no entry slipped back in.
    local->ReleaseAll();
    EXPECT_FALSE(CClingingSample::registeredAtDeath);
    EXPECT_FALSE(CClingingSample::foundAtDeath);
    EXPECT_FALSE(CClingingSample::heldAtDeath);
    EXPECT_EQ(registry->GetUseCount("cling.wav"), 0);
    EXPECT_FALSE(registry->Find("cling.wav"));
    EXPECT_EQ(local->GetHeldCount(), 0);
}

// A device that counts its lock depth, and an output whose voices check both locks.
class CCountingDevice : public CSoundDriver_Null
{
public:
    using CSoundDriver_Null::CSoundDriver_Null;
    // Nothing is really locked: a depth above 0 means that the device lock is held, and 0 after a
    // call means that each Lock had its Unlock.
    void Lock() override { ++depth; }
    void Unlock() override { --depth; }
    int depth = 0;
};

class CCheckingVoice : public CNullVoice
{
public:
    CCheckingVoice(CCountingDevice* device, CSoundManager* registry) : m_device(device), m_registry(registry) {}
    // Records the volume and the state of both locks at the moment of the call, since the test can
    // look only after RefreshSampleVoices has returned.
    bool SetVolume(float volume) override
    {
        applied.push_back(volume);
        underDeviceLock = m_device->depth > 0;
        // The lookup runs on another thread, so it could not finish while the refreshing thread
        // held the mutex.
        registryFree = RegistryMutexIsFree(m_registry);
        return true;
    }
    std::vector<float> applied;
    bool underDeviceLock = false;
    bool registryFree = false;

private:
    CCountingDevice* m_device;
    CSoundManager* m_registry;
};

class CCheckingOutput : public CNullSoundBuffer
{
public:
    CCheckingOutput(CCountingDevice* device, CSoundManager* registry, int32_t group) : m_group(group)
    {
        CPlayParams params;
        // Playing gives the voice a volume that differs from the default group volume of 1, so the
        // refresh has a recognisable value to apply again. Play itself does not go through
        // SetVolume, so applied stays empty until the refresh.
        params.volume = 0.25f;
        voice = std::make_unique<CCheckingVoice>(device, registry);
        voice->Play(params);
    }
    CSoundVoice* GetVoice(int32_t index) override { return index == 0 ? voice.get() : nullptr; }
    int32_t GetVoiceCount() override { return 1; }
    int32_t GetGroup() override { return m_group; }
    std::unique_ptr<CCheckingVoice> voice;

private:
    int32_t m_group;
};

TEST(SampleRegistry, RefreshSampleVoicesReappliesTheGroupUnderTheDeviceLockOnly)
{
    CSoundSystem system;
    CCountingDevice device(&system);
    system.SetDevice(&device);
    system.CreateRegistry();
    CSoundManager* registry = system.GetRegistry();
    auto effectOutput = std::make_unique<CCheckingOutput>(&device, registry, 0);
    auto musicOutput = std::make_unique<CCheckingOutput>(&device, registry, 1);
    // Taken before the outputs are moved into the samples, which own them from then on; the
    // pointers stay good as long as effect and music live.
    CCheckingVoice* effectVoice = effectOutput->voice.get();
    CCheckingVoice* musicVoice = musicOutput->voice.get();
    ref_ptr<CSampleBase> effect = new CSample("fx.wav", std::move(effectOutput));
    ref_ptr<CSampleBase> music = new CSample("music.ogg", std::move(musicOutput));
    registry->Register(effect.Get());
    registry->Register(music.Get());

    // Only group 1 is refreshed: the voice in group 0 gets no call, and the one in group 1 gets
    // exactly one, with its own 0.25.
    registry->RefreshSampleVoices(1);
    EXPECT_TRUE(effectVoice->applied.empty());
    ASSERT_EQ(musicVoice->applied, std::vector<float>{0.25f});
    EXPECT_TRUE(musicVoice->underDeviceLock);
    EXPECT_TRUE(musicVoice->registryFree);
    EXPECT_EQ(device.depth, 0);
    system.DestroyRegistry();
    // The device is a local declared after the system and so is destroyed before it; detaching it
    // keeps the system from holding a dangling pointer.
    system.SetDevice(nullptr);
}

TEST(SoundSystem, GroupVolumesAndTheRegistry)
{
    CSoundSystem system;
    EXPECT_EQ(system.GetRegistry(), nullptr);
    EXPECT_FLOAT_EQ(system.GetGroupVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(system.GetGroupVolume(1), 1.0f);
    system.SetGroupVolume(1, 0.3f);
    // There is no group 7: setting its volume is ignored, and reading it gives 1.
    system.SetGroupVolume(7, 0.1f);
    EXPECT_FLOAT_EQ(system.GetGroupVolume(1), 0.3f);
    EXPECT_FLOAT_EQ(system.GetGroupVolume(7), 1.0f);
    system.CreateRegistry();
    CSoundManager* first = system.GetRegistry();
    ref_ptr<CSampleBase> sample = new CSample("kept.wav", nullptr);
    first->Register(sample.Get());
    // Creating again replaces the registry with an empty one. The old one's reference to the
    // sample goes with it, which leaves only the test's own.
    system.CreateRegistry();
    EXPECT_NE(system.GetRegistry(), first);
    EXPECT_EQ(system.GetRegistry()->GetUseCount("kept.wav"), 0);
    EXPECT_EQ(sample->GetRefCount(), 1);
    system.DestroyRegistry();
    EXPECT_EQ(system.GetRegistry(), nullptr);
    EXPECT_EQ(&GetSoundSystem(), &GetSoundSystem());
}

TEST(SilentDevice, AcceptsEverythingAndSoundsNothing)
{
    CSoundSystem system;
    CSoundDriver_Null device(&system);
    CSoundDeviceParams deviceParams;
    EXPECT_TRUE(device.Init(&deviceParams, 44100));
    // Null parameters are accepted too.
    EXPECT_TRUE(device.Init(nullptr, 22050));
    std::unique_ptr<CSoundOutput> output = device.CreateSound();
    output->AddSilence(1.0);
    output->AddFile("nothing");
    EXPECT_TRUE(output->SetVoices(0, 1));
    EXPECT_EQ(output->GetVoiceCount(), 1);
    // The first argument counts voices beyond the first one: 0 gives 1 voice and 3 gives 4, so the
    // valid indexes are then 0 to 3, and both 4 and -1 return null. The second argument is the
    // group.
    EXPECT_TRUE(output->SetVoices(3, 1));
    EXPECT_EQ(output->GetVoiceCount(), 4);
    EXPECT_EQ(output->GetGroup(), 1);
    output->Create();
    CPlayParams params;
    output->Play(params);
    CSoundVoice* voice = output->GetVoice(0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(output->GetVoice(4), nullptr);
    EXPECT_TRUE(voice->Play(params));
    // True straight after a successful Play, so code that waits for a sound to end does not hang
    // on the silent device.
    EXPECT_TRUE(voice->IsStopped());
    EXPECT_EQ(voice->GetPosition(), 0);
    EXPECT_TRUE(voice->SetVolume(0.5f));
    EXPECT_TRUE(voice->IsFadeDone());
    // The second of silence added above does not count towards the length.
    EXPECT_EQ(output->GetLength(), 0);
    EXPECT_EQ(output->GetVoice(-1), nullptr);
    device.Lock();
    device.Pause();
    device.Resume();
    device.Unlock();
    device.Stop();

    // Parameter records tell their kind through their class descriptor.
    CDirectSoundParams direct(5);
    // Seen through the base type, so the cast has to find the real kind from the object itself; a
    // plain CSoundDeviceParams gives null.
    const CSoundDeviceParams* asBase = &direct;
    ASSERT_NE(Engine::DynamicCast<const CDirectSoundParams>(asBase), nullptr);
    EXPECT_EQ(Engine::DynamicCast<const CDirectSoundParams>(asBase)->window, 5u);
    EXPECT_EQ(Engine::DynamicCast<const CDirectSoundParams>(&deviceParams), nullptr);
}

} // namespace
