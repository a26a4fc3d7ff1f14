/*
 * Keeps one volume per sound group and owns the sound registry, which exists only between the
 * explicit create and destroy calls.
 */
#include "engine/sound/SoundSystem.h"

#include "engine/sound/SoundManager.h"

namespace Engine::Sound {

CSoundSystem::CSoundSystem()
{
    for (auto& volume : m_groupVolumes)
        volume.store(1.0f);
}

CSoundSystem::~CSoundSystem() = default;

void CSoundSystem::CreateRegistry()
{
    m_registry = new CSoundManager(this);
}

void CSoundSystem::DestroyRegistry()
{
    m_registry.Reset();
}

float CSoundSystem::GetGroupVolume(int32_t group) const
{
    // A group outside the table reads as full volume, leaving its voices unscaled.
    return group >= 0 && group < kGroupCount ? m_groupVolumes[group].load() : 1.0f;
}

void CSoundSystem::SetGroupVolume(int32_t group, float volume)
{
    if (group >= 0 && group < kGroupCount)
        m_groupVolumes[group].store(volume);
}

CSoundSystem& GetSoundSystem()
{
    // Built on the first call, which C++ makes safe between threads.
    static CSoundSystem system;
    return system;
}

} // namespace Engine::Sound
