// A character's particle emitters (UnitEmitters.h): made from the level, placed and advanced
// every step, drawn over the level in world pixels.
#include "game/level/UnitEmitters.h"

#include <cmath>
#include <numbers>

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitConstants.h"
#include "particles/VulkParticles.h"

namespace HotelObjects {

using Engine::Geometry::CVector2;

namespace {

// The emitters sit this far above the feet.
constexpr float kUnitEmitterHeight = 60.0f;

} // namespace

void CUnitEmitters::Create(CHotelLevel& level)
{
    m_breathEmitter = level.Emitters().AddUnitEmitter(kUnitEmittersFile, CVector2{}, kBreathEmitter);
    m_sleepEmitter = level.Emitters().AddUnitEmitter(kUnitEmittersFile, CVector2{}, kSleepEmitter);
    if (m_breathEmitter)
        m_breathEmitter->SetEmitting(false);
    if (m_sleepEmitter)
        m_sleepEmitter->SetEmitting(false);
}

void CUnitEmitters::Release()
{
    m_breathEmitter.Reset();
    m_sleepEmitter.Reset();
    m_stationEmitter.Reset();
}

void CUnitEmitters::UpdateEmitters(float dt, double time)
{
    // Direction: the facing to the nearest eighth of a turn.
    const double eighth = std::numbers::pi / 4;
    const double a = std::floor((double(m_unit.facing) + std::numbers::pi / 8) / eighth) * eighth;
    emitterDirection = {float(std::cos(a) * 1000.0), float(std::sin(a) * 1000.0)};
    // Position: the feet in world pixels, raised.
    const CVector2 feet = m_unit.level->Navigation().CellToWorld(m_unit.position.x, m_unit.position.y);
    emitterPosition = {feet.x, feet.y - kUnitEmitterHeight};
    // Breath in the cold; the second character's period is a little longer. A period of 0
    //    or less in the data gives no breath rather than a division by zero.
    bool breathing = false;
    if (m_unit.inCold) {
        breathClock += dt;
        const double base = m_unit.level->Resources().GetFloatSetting(kBreathEmitterPeriod);
        const double period = base + double(m_unit.id - kFirstCharacterId) * base * kBreathPeriodSpread;
        if (period > 0.0)
            breathing = std::fmod(breathClock, period) <= m_unit.level->Resources().GetFloatSetting(kBreathEmitterActiveTime);
    } else {
        breathClock = 0.0;
    }
    // The emitters at the position, advanced.
    for (Particles::CVulkEmitterInstance* emitter : {m_breathEmitter.Get(), m_sleepEmitter.Get()}) {
        if (!emitter)
            continue;
        if (VulkParticles::IVulkParticleEmitter* kit = emitter->GetEmitter())
            kit->SetOffset(0.0f, 0.0f, 0.0f);
        emitter->SetPosition(emitterPosition.x, emitterPosition.y, 0.0f);
        if (emitter == m_breathEmitter.Get())
            emitter->SetEmitting(breathing);
        emitter->Update(float(time), dt);
    }
    // The station emitter runs on the scene's clock (the instance takes its own start off).
    if (m_stationEmitter) {
        if (IHotelGameScreen* screen = m_unit.level->GetGameScreen())
            m_stationEmitter->Update(float(screen->GetSceneTime()), dt);
    }
}

void CUnitEmitters::StartSleep(float x, float y)
{
    if (!m_sleepEmitter)
        return;
    m_sleepEmitter->SetPosition(x, y, 0.0f);
    m_sleepEmitter->SetEmitting(true);
}

void CUnitEmitters::DrawBreath(Engine::Graphics::CDrawQueue& queue) const { DrawEmitter(m_breathEmitter.Get(), queue); }

void CUnitEmitters::DrawEmitter(Particles::CVulkEmitterInstance* emitter, Engine::Graphics::CDrawQueue& queue) const
{
    VulkParticles::IVulkParticleEmitter* kit = emitter ? emitter->GetEmitter() : nullptr;
    if (!kit || !m_unit.level)
        return;
    // The particles live in world pixels (the update places the emitter there); the level's draw
    // offset brings them onto the screen. What the queue holds is drawn first, so that the
    // particles lie over it.
    queue.Flush(false);
    const Engine::Geometry::CPoint offset = m_unit.level->Camera().GetDrawOffset();
    kit->SetOffset(float(offset.x), float(offset.y), 0.0f);
    emitter->Render();
    kit->SetOffset(0.0f, 0.0f, 0.0f);
}

void CUnitEmitters::DrawEmittersInFront(Engine::Graphics::CDrawQueue& queue, bool breathDrawn) const
{
    if (!breathDrawn)
        DrawEmitter(m_breathEmitter.Get(), queue);
    for (Particles::CVulkEmitterInstance* emitter : {m_sleepEmitter.Get(), m_stationEmitter.Get()})
        if (emitter && emitter->IsEmitting())
            DrawEmitter(emitter, queue);
}

} // namespace HotelObjects
