#pragma once
// CLevelFireplace: the fire in the lobby's fireplace. Each log of firewood the units collect adds
// its burning time when it lands; the fire (the fireplace picture and the fire object) shows
// while time is left and goes out when it runs out, and the fireplace's own ambient sound plays
// while it burns. It owns the burning flag and the time left (both saved), the burning time
// per log read from the level's settings, and the fireplace's sound; it reaches the scene
// objects, the firewood's display spots and the sound playback through the level.
#include "game/level/AmbientSoundSource.h"

class CHotelLevel;

class CLevelFireplace
{
public:
    explicit CLevelFireplace(CHotelLevel& level) : m_level(level) {}
    CLevelFireplace(const CLevelFireplace&) = delete;
    CLevelFireplace& operator=(const CLevelFireplace&) = delete;

    // Read while the level loads: the burning time per log ("FIREWOOD_BURN_TIME"); once its
    // objects are in place, the fireplace object's ambient sound (none without the object or
    // its picture).
    void ReadBurnTime();
    void ReadAmbience();
    // One step of the level: a burning fire loses dt seconds; once its time has run out it goes
    // out, the firewood's display spots hide and the time stays at zero. The sound follows.
    void Update(double dt);
    // A log has landed in the fireplace: the fire shows and burns `seconds` longer.
    void AddFirewood(float seconds);
    // The fireplace picture and the fire object shown or hidden.
    void SetVisible(bool shown);

    bool IsBurning() const { return m_burning; }
    void SetBurning(bool burning) { m_burning = burning; }
    float GetTimeLeft() const { return m_timeLeft; }
    void SetTimeLeft(float seconds) { m_timeLeft = seconds; }
    float GetBurnTime() const { return m_burnTime; }
    CAmbientSoundSource& GetAmbience() { return m_ambience; }

private:
    CHotelLevel& m_level;
    bool m_burning = false;
    float m_timeLeft = 0.0f;
    float m_burnTime = 0.0f;
    CAmbientSoundSource m_ambience;
};
