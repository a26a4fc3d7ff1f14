#pragma once
// The sound system: the one current sound device, the sample registry and the two group
// volumes (0 effects, 1 music; linear factors, 1.0 at first) that every voice's volume is
// multiplied by. The application puts the DirectSound driver, or the silent device when
// that cannot start, here; the registry lives from the sound start to the shutdown.
#include <atomic>
#include <cstdint>

#include "engine/core/base/Referenced.h"

namespace Engine::Sound {

class CSoundDevice;
class CSoundManager;

class CSoundSystem : public CReferenced
{
    ORV_CLASS_DESC_BASE(CSoundSystem, CReferenced)

public:
    static constexpr int32_t kGroupCount = 2;

    CSoundSystem();
    ~CSoundSystem() override;

    CSoundDevice* GetDevice() const { return m_device; }
    // The device is owned by whoever made it (the application).
    void SetDevice(CSoundDevice* device) { m_device = device; }

    CSoundManager* GetRegistry() const { return m_registry.Get(); }
    // Makes a new registry, releasing the one before.
    void CreateRegistry();
    // Releases the registry: its samples go unless someone else holds them.
    void DestroyRegistry();

    // Group 0 or 1; other groups read 1.0 and are not stored. Read by the worker thread.
    float GetGroupVolume(int32_t group) const;
    void SetGroupVolume(int32_t group, float volume);

private:
    CSoundDevice* m_device = nullptr;
    ref_ptr<CSoundManager> m_registry;
    std::atomic<float> m_groupVolumes[kGroupCount];
};

// The process-wide sound system, made on first use.
CSoundSystem& GetSoundSystem();

} // namespace Engine::Sound
