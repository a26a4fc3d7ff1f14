#pragma once
// CLevelObjectScenes: the scene objects' own sub-scenes (see LevelObjectScenes.cpp), owned by
// the level: a used or triggered object plays the sub-scene of the level's scene file that its
// "Subscene" names, once, on the game screen's scene clock; the screen reports its end and the
// object then finishes its use. It keeps no state (each object keeps the id of the sub-scene it
// plays); it reaches the scene file, the game screen and the objects through the level.
#include <cstdint>

#include "engine/core/text/String.h"

class CHotelLevel;

class CLevelObjectScenes
{
public:
    explicit CLevelObjectScenes(CHotelLevel& level) : m_level(level) {}
    CLevelObjectScenes(const CLevelObjectScenes&) = delete;
    CLevelObjectScenes& operator=(const CLevelObjectScenes&) = delete;

    // The game screen plays the object's sub-scene of the level's scene file once, for its
    // length at the scene's speed; answers the screen's id, or -1 (logged, naming the object)
    // when there is no screen, the name is empty or the scene has no sub-scene of that name.
    int32_t StartObjectScene(int32_t objectId, const Engine::CString& subScene);
    // Every object but the turntable (whose disco is its own) ends its running sub-scene in the
    // screen and finishes it; objects whose sub-scene such a finish starts are stopped too.
    // The game screen runs it before saving.
    void StopObjectScenes();
    // Each object whose running sub-scene has that id finishes it.
    void FinishObjectScenes(int32_t sceneId);

private:
    CHotelLevel& m_level;
};
