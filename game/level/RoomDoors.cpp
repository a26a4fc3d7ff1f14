// The rooms' per-frame work for their doors: a door opens while it is used and a unit stands
// near it, and "near" holds for one frame only, so each frame the rooms clear it and then
// tell their doors of the units present.
#include "engine/core/base/ClassDesc.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/SwitchObjects.h"

namespace {

HotelObjects::CHotelBaseDoor* AsDoor(const Engine::ref_ptr<HotelObjects::IGameObject>& object)
{
    return object ? Engine::DynamicCast<HotelObjects::CHotelBaseDoor>(object.Get()) : nullptr;
}

} // namespace

void CHotelRoom::ResetUnitFlags()
{
    for (const Engine::ref_ptr<HotelObjects::IGameObject>& object : m_doors)
        if (HotelObjects::CHotelBaseDoor* door = AsDoor(object))
            door->ResetUnitNear();
}

void CHotelRoom::UpdateDoorsForUnits()
{
    if (m_units.empty())
        return;
    for (const Engine::ref_ptr<HotelObjects::IGameObject>& object : m_doors) {
        HotelObjects::CHotelBaseDoor* door = AsDoor(object);
        if (!door || !door->isActive || !door->IsVisible())
            continue;
        for (const Engine::ref_ptr<HotelObjects::IGameObject>& present : m_units)
            if (const auto* unit = Engine::DynamicCast<HotelObjects::CHotelUnit>(present.Get()))
                door->NotifyUnit(*unit);
    }
}
