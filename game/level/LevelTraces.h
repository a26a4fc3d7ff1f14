#pragma once
// CLevelTraces: the footprints the walking units leave in the snow (see LevelTraces.cpp),
// owned by the level. Footprints queued during the units' step go into a fixed ring at the
// aging that follows, fade there and die; the ring is not saved. It reads the named values,
// the sprites, the camera and the device through the level it belongs to.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/level/KeptSprite.h"

class CHotelLevel;

class CLevelTraces
{
public:
    // One footprint of the ring (24 bytes).
    struct STrace
    {
        bool alive = false;
        float x = 0.0f;
        float y = 0.0f;
        float alpha = 0.0f;
        float angle = 0.0f;
        bool dog = false;
    };

    explicit CLevelTraces(CHotelLevel& level) : m_level(level) {}
    CLevelTraces(const CLevelTraces&) = delete;
    CLevelTraces& operator=(const CLevelTraces&) = delete;

    // The ring of that many empty slots (the load; never resized after), or none (the unload).
    void AllocateRing(size_t capacity);
    void ReleaseRing();
    // A walking unit's footprint beside its point on the side of its foot, queued for the next
    // aging (dropped when no slot is free then).
    void Add(float angle, bool leftSide, bool dog, float x, float y);
    // Footprints queued and not placed are dropped (before the units run).
    void DropQueued() { m_newTraces.clear(); }
    // Ages the ring and places the queued footprints in its free slots, the newest first.
    void Update(double dt);
    void Draw();
    // How far a footprint lies beside the walking unit's point ("GAME_UNIT_TRACE_LEGS_DELTA",
    // read by the level before the units run).
    void SetLegsDelta(float delta) { m_legsDelta = delta; }
    const std::vector<STrace>& GetFootprints() const { return m_footprints; }
    int32_t GetLastAliveTrace() const { return m_lastAliveTrace; }
    size_t GetNewTraceCount() const { return m_newTraces.size(); }

private:
    CHotelLevel& m_level;
    std::vector<STrace> m_footprints;
    std::vector<STrace> m_newTraces;
    int32_t m_lastAliveTrace = -1;
    float m_legsDelta = 0.0f;
    // "footmark" of the units' sprite file.
    CKeptSprite m_footmark{"footmark"};
};
