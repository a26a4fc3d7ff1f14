#pragma once
// The item list that scenes and sub-scenes share: a scene's items are its sub-scenes, a
// sub-scene's its animated objects. The container becomes a dependent of every item it adds
// (so an item's change messages reach it), and the item announces itself with
// kMessageAdded. Removal differs between the two containers and stays with them.
#include <vector>

#include "engine/scene/Animatable.h"

namespace Engine::Scene::SceneItems {

// Position of the live object among the items, -1 when absent (or not live).
template <class T>
int IndexOf(const std::vector<Engine::ref_ptr<T>>& items, const CAnimatable* object)
{
    if (!object || object->GetRefCount() <= 0)
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].Get() == object)
            return static_cast<int>(i);
    }
    return -1;
}

// Adds a live object that the container does not hold yet: links the container as its
// dependent, appends it and lets it send kMessageAdded. False, and nothing changed, for an
// object that is not live, is held already, or whose link is refused because the object
// reaches the container (a scene in scene data may name its own container as an item, and
// evaluating or notifying it would go round for ever).
template <class T>
bool Add(CAnimatable& container, std::vector<Engine::ref_ptr<T>>& items, Engine::ref_ptr<T> object)
{
    if (!object.IsAlive() || IndexOf(items, object.Get()) >= 0)
        return false;
    if (!container.AddReference(object, 0))
        return false;
    items.push_back(object);
    object->NotifyDependents(kMessageAdded, true);
    return true;
}

} // namespace Engine::Scene::SceneItems
