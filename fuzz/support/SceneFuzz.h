#pragma once
// What the scene fuzz targets share: the registration of the scene classes before the first
// input, and the objects of scene data that an input made, held apart from the object table
// while they are evaluated and written back, then taken apart so that none lives on into
// the next input.
#include <vector>

#include "engine/scene/SceneArchive.h"
#include "app/startup/StartupRegistration.h"

namespace SceneFuzz {

// The start-up registration, once per process.
inline void RegisterTypes()
{
    static const bool registered = [] {
        App::RunStartupRegistration();
        return true;
    }();
    (void)registered;
}

// Every object in the object table now: all that was read, whether or not it was reached
// from what the reader returned (an error may have cut an object off). Writing back fills
// the table afresh, so the objects are held here meanwhile.
inline std::vector<Engine::ref_ptr<Engine::Scene::CAnimatable>> ObjectsRead()
{
    std::vector<Engine::ref_ptr<Engine::Scene::CAnimatable>> read;
    for (const auto& [id, object] : Engine::Scene::CSceneArchiveContext::GetInstance()->GetObjects())
        read.push_back(object);
    return read;
}

// Puts the objects read back into an emptied table and takes them all apart.
inline void DiscardObjectsRead(std::vector<Engine::ref_ptr<Engine::Scene::CAnimatable>>& read)
{
    Engine::Scene::CSceneArchiveContext* context = Engine::Scene::CSceneArchiveContext::GetInstance();
    context->ClearObjects();
    for (const Engine::ref_ptr<Engine::Scene::CAnimatable>& object : read)
        context->RegisterObject(object->GetId(), object.Get());
    read.clear();
    context->DiscardObjects();
}

} // namespace SceneFuzz
