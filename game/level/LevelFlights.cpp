// The flights the level owns: the fly effect a character carries while its item flies to the
// object it is used on (made by UseHeldItemOn, LevelDragDrop.cpp), advanced by the update and
// drawn over the world; and the once-per-level notices of faults that a step meets again and
// again.
#include <cstring>

#include "game/level/HotelLevel.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace {

// The characters carry flights; the dog does not.
constexpr int32_t kFlyingUnitIds[] = {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId};

} // namespace

bool CHotelLevel::FirstNotice(const char* key) const
{
    for (const char* noticed : m_noticed)
        if (std::strcmp(noticed, key) == 0)
            return false;
    m_noticed.push_back(key);
    return true;
}

void CHotelLevel::UpdateUnitFlights(double t, double dt)
{
    for (int32_t id : kFlyingUnitIds) {
        const ref_ptr<HotelObjects::CHotelUnit> unit = FindUnit(id);
        if (!unit)
            continue;
        // The unit's reference keeps the flight alive while it is advanced.
        const ref_ptr<Engine::CReferenced> effect = unit->GetFlyEffect();
        auto* flight = Engine::DynamicCast<CHotelFly>(effect.Get());
        if (!flight)
            continue;
        flight->Update(t, dt);
        if (!flight->IsRunning())
            unit->SetFlyEffect(nullptr);
    }
}

void CHotelLevel::DrawUnitFlights()
{
    for (int32_t id : kFlyingUnitIds) {
        const ref_ptr<HotelObjects::CHotelUnit> unit = FindUnit(id);
        if (!unit)
            continue;
        const ref_ptr<Engine::CReferenced> effect = unit->GetFlyEffect();
        if (auto* flight = Engine::DynamicCast<CHotelFly>(effect.Get()))
            flight->Draw();
    }
}
