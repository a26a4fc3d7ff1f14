#pragma once
// CLevelMusic: the level's background music (see LevelMusic.cpp), owned by the level: the
// numbered game tracks played one after another on music channel 0, and the count of tracks
// started so far, which the saved game keeps so that a continued game goes on with the next
// track. It reads the named values and reaches the sound through the level it belongs to.
#include <cstdint>

#include "engine/core/text/String.h"

class CHotelLevel;

class CLevelMusic
{
public:
    explicit CLevelMusic(const CHotelLevel& level) : m_level(level) {}
    CLevelMusic(const CLevelMusic&) = delete;
    CLevelMusic& operator=(const CLevelMusic&) = delete;

    // "game%i" with index mod NUM_TRACKS plus 1 (the modulo never negative).
    Engine::CString GetTrackName(int32_t index) const;
    // Starts the track of the counter on music channel 0 and advances the counter.
    void PlayNextTrack();
    // The next track once the music has played to its end.
    void Update();
    const Engine::CString& GetCurrentTrackName() const { return m_currentTrack; }
    // Music tracks started so far (the next one follows from it; saved with the game).
    int32_t GetTrackCounter() const { return m_trackCounter; }
    void SetTrackCounter(int32_t counter) { m_trackCounter = counter; }
    // The mix of the two music channels while the disco plays: the mix eases towards its
    // target by "DISCO_MUSIC_FADE_MUL" per second, channel 0 at 1 - mix, channel 1 at mix.
    void UpdateDiscoMix(double dt);
    float discoMix = 0.0f;
    // Set by the turntable from how much of it is in view (0 while it does not play).
    float discoMixTarget = 0.0f;

private:
    const CHotelLevel& m_level;
    int32_t m_trackCounter = 0;
    Engine::CString m_currentTrack;
    double m_trackClocks[2] = {};
};
