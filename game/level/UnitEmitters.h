#pragma once
// HotelObjects::CUnitEmitters: a character's particle emitters. The breath shows in the cold
// (the second character's period a little longer), the sleep rises over the head once the
// unit lies asleep at a station, and a station's emitter runs on the scene's clock. The
// unit's update places and advances them; its drawing draws the breath behind or in front of
// the body and the others in front while they emit.
//
// It reads back from its unit: the level (named values, grid, camera, scene clock), its id,
// cell, facing and whether it is in the cold.
#include <cstdint>

#include "engine/core/geometry/Geometry.h"
#include "engine/render2d/DrawQueue.h"
#include "particles/VulkFileManager.h"

class CHotelLevel;

namespace HotelObjects {

class CHotelUnit;

class CUnitEmitters
{
public:
    explicit CUnitEmitters(CHotelUnit& unit) : m_unit(unit) {}
    CUnitEmitters(const CUnitEmitters&) = delete;
    CUnitEmitters& operator=(const CUnitEmitters&) = delete;

    // The characters' "breath" and "sleep" emitters from the level, both silent.
    void Create(CHotelLevel& level);
    // Every emitter let go (the unit's shutdown).
    void Release();
    Particles::CVulkEmitterInstance* GetBreathEmitter() const { return m_breathEmitter.Get(); }
    Particles::CVulkEmitterInstance* GetSleepEmitter() const { return m_sleepEmitter.Get(); }

    // The update's step: direction and position from the facing and the cell, the breath's
    // clock, and the emitters placed and advanced.
    void UpdateEmitters(float dt, double time);
    // The sleep emitter starts at that world point (none: nothing).
    void StartSleep(float x, float y);
    // The breath onto the screen (drawn behind the body while the unit faces away).
    void DrawBreath(Engine::Graphics::CDrawQueue& queue) const;
    // The breath (unless it was drawn behind the body), then the sleep and station emitters
    // while they emit.
    void DrawEmittersInFront(Engine::Graphics::CDrawQueue& queue, bool breathDrawn) const;

    // The emitters' direction and position (world pixels) of the last step.
    Engine::Geometry::CVector2 emitterDirection;
    Engine::Geometry::CVector2 emitterPosition;
    double breathClock = 0.0;

private:
    // One of the emitters onto the screen (none: nothing).
    void DrawEmitter(Particles::CVulkEmitterInstance* emitter, Engine::Graphics::CDrawQueue& queue) const;

    CHotelUnit& m_unit;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> m_breathEmitter;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> m_sleepEmitter;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> m_stationEmitter;
};

} // namespace HotelObjects
