// The level's services that only the units' commands use.
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"

// Without a resource set or its sound part the call does nothing and reports nothing, so callers
// need no check of their own.
void CHotelLevel::PlaySoundEx(const char* id, float volumeFactor, float panOffset)
{
    if (!m_resourceSet || !m_resourceSet->GetSoundPart())
        return;
    // Only volume and pan are set here; the rest stays as CPlayParams constructs it.
    Engine::Sound::CPlayParams params;
    params.volume = volumeFactor;
    params.pan = panOffset;
    m_resourceSet->GetSoundPart()->PlayFX(Engine::CString(id), params);
}

// The caller's parameters go on unchanged, for sounds that need more than volume and pan.
void CHotelLevel::PlaySoundEx(const char* id, const Engine::Sound::CPlayParams& params)
{
    if (m_resourceSet && m_resourceSet->GetSoundPart())
        m_resourceSet->GetSoundPart()->PlayFX(Engine::CString(id), params);
}
