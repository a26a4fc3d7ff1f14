// The level's sound effects: the samples of its resource set, the ambient-sound objects' step
// and the quests' sound.
#include "game/level/LevelSounds.h"

#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/SceneObjects.h"
#include "game/shell/HotelData.h"

using Engine::ref_ptr;
using HotelObjects::IGameObject;

namespace {

// The sound part of the level's resource set; null without either.
Engine::Sound::CPartSound* SoundPartOf(const CHotelLevel& level)
{
    // The set is looked up on every call and no sound part is cached here, so a level given
    // another resource set plays from the new one at the next call. Both steps can come back null,
    // so callers test the result before using it.
    const ref_ptr<HotelData::CHotelGameData>& resources = level.Resources().GetResourceSet();
    return resources ? resources->GetSoundPart().Get() : nullptr;
}

} // namespace

void CLevelSounds::PlaySound(const char* id)
{
    if (Engine::Sound::CPartSound* sound = SoundPartOf(m_level))
        sound->PlayFXDefault(Engine::CString(id));
}

void CLevelSounds::PlaySoundEx(const char* id, float volumeFactor, float panOffset)
{
    Engine::Sound::CPartSound* sound = SoundPartOf(m_level);
    if (!sound)
        return;
    // Only volume and pan are filled in; the other fields keep what a new record starts with. A
    // caller that needs more of them, such as looping, uses the overload taking the whole record.
    Engine::Sound::CPlayParams params;
    params.volume = volumeFactor;
    params.pan = panOffset;
    sound->PlayFX(Engine::CString(id), params);
}

void CLevelSounds::PlaySoundEx(const char* id, const Engine::Sound::CPlayParams& params)
{
    if (Engine::Sound::CPartSound* sound = SoundPartOf(m_level))
        sound->PlayFX(Engine::CString(id), params);
}

void CLevelSounds::StopSound(const char* id)
{
    if (Engine::Sound::CPartSound* sound = SoundPartOf(m_level))
        sound->StopFX(Engine::CString(id));
}

bool CLevelSounds::IsFXPlaying(const char* id)
{
    Engine::Sound::CPartSound* sound = SoundPartOf(m_level);
    // The null test comes first, so a missing sound part answers false without being called.
    return sound && sound->IsFXPlaying(Engine::CString(id));
}

void CLevelSounds::AdjustSound(const char* id, float factor, float panOffset)
{
    if (Engine::Sound::CPartSound* sound = SoundPartOf(m_level))
        sound->SetFXVolumeAndPan(Engine::CString(id), factor, panOffset);
}

void CLevelSounds::UpdateAmbientSounds()
{
    for (const ref_ptr<IGameObject>& object : m_level.Objects().GetAmbientSounds())
        if (auto* ambient = Engine::DynamicCast<HotelObjects::CHotelAmbientSound>(object.Get()))
            HotelObjects::CHotelAmbientSound::UpdateVolume(ambient->sound, ambient, ambient->IsOn());
    // This must stay a second loop: merged into the first, an early object's playback would be
    // decided while later objects still held last step's volumes.
    for (const ref_ptr<IGameObject>& object : m_level.Objects().GetAmbientSounds())
        if (auto* ambient = Engine::DynamicCast<HotelObjects::CHotelAmbientSound>(object.Get()))
            HotelObjects::CHotelAmbientSound::UpdatePlayback(ambient->sound, m_level);
}

void CLevelSounds::PlayQuestSoundIfDue()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    // The comparison is strict: with an interval of 1, a clock at 1.0 stays silent and one at 1.3
    // plays.
    if (!quests || quests->GetSoundClock() <= HotelLevel::kQuestSoundInterval)
        return;
    PlaySound(HotelLevel::kQuestSound);
    // The clock restarts from zero even if no sound part was there to play, and the excess (0.3 of
    // 1.3) is dropped, not carried over.
    quests->SetSoundClock(0.0f);
}
