// What becomes of the objects a quest has used: the used object reacts, the item is consumed.
#include "game/level/LevelConsume.h"

#include "game/level/HotelLevel.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelStation.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace {

// Inventory types by what their consumption does.
constexpr int32_t kConsumeType = 1;
constexpr int32_t kConsumeAlsoType = 6;
// Any other type, such as 0, has no branch in ConsumeObject, so such an item stays where it is.
constexpr int32_t kConsumeHeldType = 2;

} // namespace

// Matches by pointer identity and drops the object even while it is in use, unlike
// ClearCarriedItems, which spares an item in use.
void CLevelConsume::ReleaseObjectFromCharacters(const IGameObject* object)
{
    // A null would equal the empty target of a character carrying nothing and clear its
    // targetInUse.
    if (!object)
        return;
    for (const int32_t characterId : {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId})
        if (const Engine::ref_ptr<HotelObjects::CHotelUnit> character = m_level.Units().FindUnit(characterId))
            if (character->GetTargetObject().Get() == object) {
                character->targetInUse = 0;
                character->SetTargetObject(nullptr);
            }
}

void CLevelConsume::ClearCarriedItems()
{
    for (const int32_t characterId : {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId})
        if (const Engine::ref_ptr<HotelObjects::CHotelUnit> character = m_level.Units().FindUnit(characterId))
            if (character->GetTargetObject().IsAlive() && character->targetInUse == 0)
                character->SetTargetObject(nullptr);
}

void CLevelConsume::ConsumeObject(IGameObject* object)
{
    if (!object)
        return;
    // Keeps the object alive to the end: leaving the inventory or the hands may drop the last
    // other reference, and object->id is still read afterwards.
    const Engine::ref_ptr<IGameObject> keep(object);
    if (object->inventoryType == kConsumeType || object->inventoryType == kConsumeAlsoType) {
        if (CHotelInventory* inventory = m_level.GetInventory())
            inventory->RemoveItem(object);
    } else if (object->inventoryType == kConsumeHeldType) {
        ReleaseObjectFromCharacters(object);
    }
    // Stands outside the type branches, so a record of type 1 leaves the inventory and is
    // remembered here as well. Only its id is stored, not a reference.
    if (HotelObjects::CHotelTurntableStation::IsRecordId(object->id))
        if (auto* turntable = Engine::DynamicCast<HotelObjects::CHotelTurntableStation>(
                m_level.Objects().GetObjectById(HotelLevel::kTurntableId).Get()))
            turntable->recordId = object->id;
}

void CLevelConsume::ConsumeObjectById(int32_t id)
{
    ConsumeObject(m_level.Objects().GetObjectById(id).Get());
}

void CLevelConsume::ApplyQuestObjectRefs(IGameObject* used, IGameObject* consumed)
{
    // The cast gives null for a null or for another kind of object, so only a place object reacts.
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(used))
        place->OnUsed();
    ConsumeObject(consumed);
}

void CLevelConsume::ApplyQuestObjects(int32_t usedId, int32_t consumedId)
{
    const Engine::ref_ptr<IGameObject> none;
    // Both references are taken before the reaction runs, so it cannot destroy either object
    // before ConsumeObject has had its turn.
    const Engine::ref_ptr<IGameObject> used = usedId >= 1 ? m_level.Objects().GetObjectById(usedId) : none;
    const Engine::ref_ptr<IGameObject> consumed = consumedId >= 1 ? m_level.Objects().GetObjectById(consumedId) : none;
    ApplyQuestObjectRefs(used.Get(), consumed.Get());
}
