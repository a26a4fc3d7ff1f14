#pragma once
// CLevelConsume: what becomes of the objects a quest has used. The used object plays its
// reaction (its sub-scene), the item is consumed by its inventory type (it leaves the
// inventory, or the hands of the characters that hold it), and a record is remembered by the
// turntable as the last one put on. It keeps no state of its own.
#include <cstdint>

#include "game/level/GameObject.h"

class CHotelLevel;

class CLevelConsume
{
public:
    using IGameObject = HotelObjects::IGameObject;

    explicit CLevelConsume(CHotelLevel& level) : m_level(level) {}
    CLevelConsume(const CLevelConsume&) = delete;
    CLevelConsume& operator=(const CLevelConsume&) = delete;

    // A used item is consumed by its inventory type: 1 and 6 leave the inventory, 2 leaves the
    // hands of the characters that hold it; a record (2013 .. 2016) is remembered by the
    // turntable as the last one put on. Nothing for a null object.
    void ConsumeObject(IGameObject* object);
    void ConsumeObjectById(int32_t id);
    // The first object plays its used-object reaction (its sub-scene), then the second is
    // consumed; either may be null.
    void ApplyQuestObjectRefs(IGameObject* used, IGameObject* consumed);
    // The same by ids (ids below 1 give no object).
    void ApplyQuestObjects(int32_t usedId, int32_t consumedId);
    // Each character holding the object lets go of it.
    void ReleaseObjectFromCharacters(const IGameObject* object);
    // Each character whose carried item is not in use at the moment lets go of it (an item
    // refused by its target).
    void ClearCarriedItems();

private:
    CHotelLevel& m_level;
};
