#pragma once
// CLevelEmitters: the level's particle effects (see LevelEmitters.cpp and
// LevelObjectEmitters.cpp), owned by the level: effects made at run time from a named emitter
// of one of the game screen's particle-file sets, the scene objects made from emitters that are
// switched on and off by id or by group, and the particle sets' offsets and drawing in the
// level's draw. It keeps no state of its own; it reaches the sets, the game screen's clock and
// the objects through the level it belongs to.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"

class CHotelLevel;

namespace Particles {
class CVulkEmitterInstance;
class CVulkFileLocalManager;
}

class CLevelEmitters
{
public:
    explicit CLevelEmitters(CHotelLevel& level) : m_level(level) {}
    CLevelEmitters(const CLevelEmitters&) = delete;
    CLevelEmitters& operator=(const CLevelEmitters&) = delete;

    // The emitter name and the world ("vulk/in-game-created.vulk") or screen
    // ("vulk/in-game-created-abs.vulk") file of the run-time effects.
    static const char* GetRuntimeEmitterName();
    static const char* GetRuntimeEmitterFile(bool absolute);
    // An instance of the named emitter of the set's file at the point, started at the game
    // screen's scene time; none without a game screen or when the file lacks the name. A file
    // the set does not hold is the lookup's error.
    Engine::ref_ptr<Particles::CVulkEmitterInstance> CreateRuntimeEmitter(const char* path,
                                                                          const Engine::Geometry::CVector2& point,
                                                                          const char* name,
                                                                          Particles::CVulkFileLocalManager& set);
    // The same in the world set (or the screen set when absolute), the unit set, the controls
    // set, or a set the caller names.
    Engine::ref_ptr<Particles::CVulkEmitterInstance>
    AddRuntimeEmitterFromPart(const char* path, const Engine::Geometry::CVector2& point, const char* name,
                              bool absolute);
    Engine::ref_ptr<Particles::CVulkEmitterInstance> AddUnitEmitter(const char* path,
                                                                    const Engine::Geometry::CVector2& point,
                                                                    const char* name);
    Engine::ref_ptr<Particles::CVulkEmitterInstance> AddRuntimeEmitter(const char* path,
                                                                       const Engine::Geometry::CVector2& point,
                                                                       const char* name);
    Engine::ref_ptr<Particles::CVulkEmitterInstance> AddControlEmitter(const char* path,
                                                                       const Engine::Geometry::CVector2& point,
                                                                       const char* name,
                                                                       Particles::CVulkFileLocalManager& set);

    // The object of that id is shown or hidden; its own emitter (when it has one) starts afresh.
    // Nothing for an id without object.
    void SetObjectVisibleById(int32_t id, bool shown);
    // The object's own emitter starts or stops emitting.
    void SetObjectEmittingById(int32_t id, bool emitting);
    // The disco lights' group shown and emitting, or hidden and still.
    void SwitchGroup2252(bool on);

    // The unit set gets the draw offset (before the back layers); the world set is drawn at
    // the draw offset and the screen set at (0, 0) (after the front layers).
    void DrawSceneParticles();
    void DrawParticles();

private:
    CHotelLevel& m_level;
};
