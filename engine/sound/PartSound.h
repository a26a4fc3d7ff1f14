#pragma once
// The handle of one part of the sample bank that a screen's resource set holds: effects and
// music are asked for through it by their ids in "xml/sound.xml".
//
// The handle keeps the part's samples alive through the part's local manager (shared by
// the handles of one part). Its samples are made by CSampleBank::LoadAll once per handle,
// before the first play (the loaded flag); until then nothing plays.
//
// Effects play on the effect's voices: the first stopped one, else the one that has played
// longest. Music is only requested, by channel: the bank's music tick starts, fades and
// stops it. When a loaded handle goes, the music of its part that still plays is handed to
// the bank, which fades it out, and the channels that request the handle's samples fall
// silent.
//
// Every operation that plays, changes or asks a voice takes the device lock; every effect
// operation throws CException "Can't find FX by id = '%s'" for an id the part lacks.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/sound/SampleBank.h"

namespace Engine::Sound {

class CPartSound : public CReferenced
{
    ORV_CLASS_DESC_BASE(CPartSound, CReferenced)

public:
    // Takes the part's local manager, making one when the part has none alive.
    explicit CPartSound(CSampleBank::CPart& part);
    ~CPartSound() override;

    CSampleBank::CPart& GetPart() const { return *m_part; }
    CSampleLocalManager& GetLocalManager() const { return *m_localManager; }
    bool IsLoaded() const { return m_loaded; }
    // Set by the owner once CSampleBank::LoadAll has run for the part.
    void SetLoaded(bool loaded) { m_loaded = loaded; }

    // ---- Effects ----
    // One voice of the effect at the entry's picked volume x params.volume and the entry's
    // picked pan + params.pan (clamped to -1..1).
    void PlayFX(const CString& id, const CPlayParams& params);
    // PlayFX with the default play parameters.
    void PlayFXDefault(const CString& id);
    // One voice, looping, at the entry's picked volume and centred.
    void PlayFXLooped(const CString& id);
    // The first voice's volume and pan, from the entry's picks: volume x factor, pan +
    // offset. What the voice stored at its Play stays, so a later re-application of the
    // volume restores the played one.
    void SetFXVolumeAndPan(const CString& id, float factor, float offset);
    void StopFX(const CString& id);
    bool IsFXPlaying(const CString& id);
    // Every voice of every effect of the part (music is left alone).
    void StopAllFX();
    // Seconds played of the effect "splash", 0 while it does not play.
    double GetSplashPosition();

    // ---- Music ----
    // Requests the music of that id on the channel (a null id: silence). A start >= 0 is
    // where it begins, in seconds; asking again for the music the channel already requests
    // changes nothing. Throws "Can't find Music by id = '%s'".
    void PlayMusic(int32_t channel, const char* id, double start);
    // Whether the non-looping music requested on channel 0 has played to its end.
    bool IsMusicFinished();
    // Seconds played of the music requested on channel 1, or 0.
    double GetMusicPosition();
    // Whether any voice of the music requested on channel 1 plays.
    bool IsMusicPlaying();
    // The volume (0..1) of the first voice of the music requested on the channel; the
    // volume it stored at its Play stays.
    void SetMusicVolume(int32_t channel, float volume);

private:
    CSampleBank::CSampleBankSample& FindFXOrThrow(const CString& id) const;
    // The sample of the music requested on the channel (null for none); one that the
    // handle does not hold throws the registry's "find Sample file" messages.
    ref_ptr<CSampleBase> MusicOnChannel(int32_t channel);
    CSoundDevice* GetDevice() const;

    ref_ptr<CSampleBank::CPart> m_part;
    ref_ptr<CSampleLocalManager> m_localManager;
    bool m_loaded = false;
    CSoundSystem* m_soundSystem;
};

} // namespace Engine::Sound
