// The flights of the characters' used items (CLevelFlights): the fly effect a character
// carries while its item flies to the object it is used on (made by the pointer input's use of
// the carried item), advanced by the update and drawn over the world.
#include "game/level/LevelFlights.h"

#include "game/level/HotelFly.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace {

// The characters carry flights; the dog does not.
constexpr int32_t kFlyingUnitIds[] = {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId};

} // namespace

void CLevelFlights::Update(double t, double dt)
{
    for (int32_t id : kFlyingUnitIds) {
        const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit)
            continue;
        // The unit's reference keeps the flight alive while it is advanced.
        const Engine::ref_ptr<Engine::CReferenced> effect = unit->GetFlyEffect();
        auto* flight = Engine::DynamicCast<CHotelFly>(effect.Get());
        if (!flight)
            continue;
        flight->Update(t, dt);
        if (!flight->IsRunning())
            unit->SetFlyEffect(nullptr);
    }
}

bool CLevelFlights::IsAnyRunning() const
{
    for (int32_t id : kFlyingUnitIds) {
        const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit)
            continue;
        const Engine::ref_ptr<Engine::CReferenced> effect = unit->GetFlyEffect();
        if (const auto* flight = Engine::DynamicCast<CHotelFly>(effect.Get()); flight && flight->IsRunning())
            return true;
    }
    return false;
}

void CLevelFlights::Draw()
{
    for (int32_t id : kFlyingUnitIds) {
        const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit)
            continue;
        const Engine::ref_ptr<Engine::CReferenced> effect = unit->GetFlyEffect();
        if (auto* flight = Engine::DynamicCast<CHotelFly>(effect.Get()))
            flight->Draw();
    }
}
