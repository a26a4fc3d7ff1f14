// The scene objects' own sub-scenes: a used or triggered object plays the sub-scene of the
// level's scene file that its "Subscene" names, once, on the game screen's scene clock; the
// screen reports its end and the object then finishes its use (CGamePlaceObject).
//
// A sub-scene that cannot be played (no game screen, an empty name, a name the level's scene
// does not hold) is logged with the object's id and answered with -1: the object then finishes
// its use at once, so that a fault of the data never leaves the story waiting for an end that
// will not come.
//
// Finishing a use fires keys, and a key may start or finish other objects' sub-scenes: the
// objects to finish are collected before any of them is told.
#include <vector>

#include "engine/core/io/Log.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "game/level/LevelObjectScenes.h"

#include "game/level/HotelLevel.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/shell/ShellConstants.h"
#include "game/level/GamePlaceObject.h"

using Engine::CString;
using Engine::ref_ptr;
using HotelObjects::CGamePlaceObject;

namespace {

void LogUnplayable(int32_t objectId, const CString& subScene, const char* why)
{
    CLog::Get().WriteLine("CHotelLevel::StartObjectScene(...) : The sub-scene '%s' of object %d cannot be played: %s",
                          subScene.c_str(), objectId, why);
}

// The level's objects (the turntable aside) that play a sub-scene of their own, with that id
// when it is not -1, else any.
std::vector<ref_ptr<CGamePlaceObject>> ObjectsPlaying(const std::vector<ref_ptr<HotelObjects::IGameObject>>& objects,
                                                      int32_t sceneId, bool exceptTurntable)
{
    std::vector<ref_ptr<CGamePlaceObject>> playing;
    for (const ref_ptr<HotelObjects::IGameObject>& object : objects) {
        if (!object || object->playingScene == -1 || (sceneId != -1 && object->playingScene != sceneId))
            continue;
        if (exceptTurntable && object->id == HotelLevel::kTurntableId)
            continue;
        if (auto* place = Engine::DynamicCast<CGamePlaceObject>(object.Get()))
            playing.emplace_back(place);
    }
    return playing;
}

} // namespace

int32_t CLevelObjectScenes::StartObjectScene(int32_t objectId, const CString& subScene)
{
    IHotelGameScreen* screen = m_level.GetGameScreen();
    const ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& sceneFile = m_level.Resources().GetSceneFile();
    if (!screen) {
        LogUnplayable(objectId, subScene, "no game screen holds the level");
        return -1;
    }
    if (subScene.IsEmpty()) {
        LogUnplayable(objectId, subScene, "the name is empty");
        return -1;
    }
    // The screen plays it for its length at the scene's speed (the scene maps its clock by the
    // speed into scene time, in which the sub-scene's length is given).
    Engine::ref_ptr<Engine::CReferenced> node = sceneFile ? sceneFile->GetScene() : nullptr;
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
    Engine::ref_ptr<Engine::CReferenced> child =
        scene ? Engine::Graphics::PlaceFile::FindChildByName(scene, subScene.c_str()) : nullptr;
    auto* sub = Engine::DynamicCast<Engine::Scene::CSubScene>(child.Get());
    if (!sub) {
        LogUnplayable(objectId, subScene, "the level's scene has no sub-scene of that name");
        return -1;
    }
    const double speed = double(scene->GetInterval().speed);
    const double length = speed == 0.0 ? sub->GetTimeSpan() : sub->GetTimeSpan() / speed;
    const int32_t sceneId = screen->StartObjectScene(CString(HotelShell::kLevelPlace), subScene, length);
    if (sceneId == -1)
        LogUnplayable(objectId, subScene, "the game screen does not play it");
    return sceneId;
}

void CLevelObjectScenes::FinishObjectScenes(int32_t sceneId)
{
    if (sceneId == -1)
        return;
    for (const ref_ptr<CGamePlaceObject>& object : ObjectsPlaying(m_level.Objects().GetObjects(), sceneId, false))
        object->OnSubsceneFinished();
}

void CLevelObjectScenes::StopObjectScenes()
{
    IHotelGameScreen* screen = m_level.GetGameScreen();
    // A finish may start another object's sub-scene (its key triggers it): that one is stopped
    // in the next round. The rounds are bounded by the number of objects, so that objects
    // whose keys start each other's sub-scenes in a cycle cannot hold the save.
    for (size_t round = 0; round <= m_level.Objects().GetObjects().size(); ++round) {
        const std::vector<ref_ptr<CGamePlaceObject>> playing = ObjectsPlaying(m_level.Objects().GetObjects(), -1, true);
        if (playing.empty())
            return;
        for (const ref_ptr<CGamePlaceObject>& object : playing) {
            if (object->playingScene == -1)
                continue;
            if (screen)
                screen->FinishLevelScene(object->playingScene);
            object->OnSubsceneFinished();
        }
    }
    CLog::Get().WriteLine("CHotelLevel::StopObjectScenes() : Sub-scenes still start one another after %u rounds; "
                          "the ones running now are left to end",
                          unsigned(m_level.Objects().GetObjects().size() + 1));
}

void CHotelLevel::OnSceneFinished(int32_t sceneId)
{
    if (m_intro.IsRunning()) {
        m_intro.NextStep(m_currentTime);
        return;
    }
    m_objectScenes.FinishObjectScenes(sceneId);
}
