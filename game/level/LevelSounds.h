#pragma once
// CLevelSounds: the sound effects of the level. They are the samples of the level's resource set
// and play through its sound part; without a resource set or a sound part every operation does
// nothing (and IsFXPlaying says false). Once a step the ambient-sound objects bring their loops'
// volume and playback in line with where the camera and the units are; and the quests' sound
// plays at most once a second while items fly into the inventory.
//
// It reaches the resource set, the ambient-sound objects and the quest manager through the level
// it belongs to, which outlives it.

namespace Engine::Sound {
struct CPlayParams;
}

class CHotelLevel;

class CLevelSounds
{
public:
    explicit CLevelSounds(CHotelLevel& level) : m_level(level) {}
    CLevelSounds(const CLevelSounds&) = delete;
    CLevelSounds& operator=(const CLevelSounds&) = delete;

    // The effect at its own volume and pan.
    void PlaySound(const char* id);
    // The effect at its volume x the factor and its pan + the offset.
    void PlaySoundEx(const char* id, float volumeFactor, float panOffset);
    // The effect with the whole play-parameter record (the ambient sounds loop theirs).
    void PlaySoundEx(const char* id, const Engine::Sound::CPlayParams& params);
    void StopSound(const char* id);
    bool IsFXPlaying(const char* id);
    // The playing effect's volume factor and pan offset.
    void AdjustSound(const char* id, float factor, float panOffset);
    // Every ambient-sound object's volume first, then each one's playback, so a group's head
    // sees the current volumes of its whole group.
    void UpdateAmbientSounds();
    // Plays "quest" when the quest manager's sound clock has passed a second, and restarts
    // that clock (an item starting its flight into the inventory).
    void PlayQuestSoundIfDue();

private:
    CHotelLevel& m_level;
};
