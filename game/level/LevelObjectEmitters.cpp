// Objects made from particle emitters of the scene file: the tutorial and the turntable switch
// them on and off by id or by group, and the level's draw hands the game screen's particle
// sets their offsets and renders the two it is responsible for.
//
// An object's own emitter is the emitter instance of its main or "on" place object (the
// emitter byte of the object says it has one). Showing such an object restarts the effect: the
// particles alive are dropped and the emission starts afresh, so a hint that appears again
// does not carry the tail of its last showing.
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileEmitters.h"
#include "game/level/LevelEmitters.h"

#include "game/level/HotelLevel.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/shell/HotelData.h"
#include "game/level/GamePlaceObject.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

namespace {

// The emitter instances of the object's main and "on" place objects, null where a link holds
// no emitter.
template <class TFunction>
void ForEachOwnEmitter(const HotelObjects::CGamePlaceObject& object, TFunction&& function)
{
    if (!object.emitterObject)
        return;
    for (const CHotelPlaceObject* link : {&object.GetMainLink(), &object.GetOnLink()}) {
        Engine::Graphics::PlaceFile::CPlaceFileObject* placeObject = link->GetObject();
        if (!placeObject || placeObject->GetKind() != PlaceSDK::kPlaceEmitter)
            continue;
        auto* emitter = static_cast<PlaceSDK::CPlaceVulkObject*>(placeObject->GetObject());
        if (PlaceSDK::CPlaceEmitterInstance* instance = emitter ? emitter->GetInstance() : nullptr)
            function(*instance);
    }
}

// The particles alive are dropped and the emission clock starts again at the next update.
void RestartEmitter(PlaceSDK::CPlaceEmitterInstance& instance)
{
    if (auto* engine = dynamic_cast<Engine::Graphics::PlaceFile::CPlaceFileEmitterInstance*>(&instance))
        while (!engine->Records().empty())
            engine->RemoveRecord(engine->Records().size() - 1);
    instance.carry = 0.0f;
    instance.lastTime = -1.0f;
}

HotelObjects::CGamePlaceObject* AsPlaceObject(const Engine::ref_ptr<IGameObject>& object)
{
    return object ? Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()) : nullptr;
}

} // namespace

void CLevelEmitters::SetObjectVisibleById(int32_t id, bool shown)
{
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(id);
    if (!object)
        return;
    if (HotelObjects::CGamePlaceObject* place = AsPlaceObject(object))
        ForEachOwnEmitter(*place, [](PlaceSDK::CPlaceEmitterInstance& instance) {
            RestartEmitter(instance);
            instance.emitting = true;
        });
    object->SetVisible(shown, false);
}

void CLevelEmitters::SetObjectEmittingById(int32_t id, bool emitting)
{
    if (HotelObjects::CGamePlaceObject* place = AsPlaceObject(m_level.Objects().GetObjectById(id)))
        ForEachOwnEmitter(*place, [emitting](PlaceSDK::CPlaceEmitterInstance& instance) { instance.emitting = emitting; });
}

void CLevelEmitters::SwitchGroup2252(bool on)
{
    for (const auto& [id, object] : m_level.Objects().GetObjectMap()) {
        if (object->group != kDiscoLightsGroup)
            continue;
        object->SetVisible(on, false);
        if (HotelObjects::CGamePlaceObject* place = AsPlaceObject(object))
            ForEachOwnEmitter(*place, [on](PlaceSDK::CPlaceEmitterInstance& instance) { instance.emitting = on; });
    }
}

// ---- The game screen's particle sets in the level's draw ----

void CLevelEmitters::DrawSceneParticles()
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    // The units' effects live in world pixels; the draw offset brings them onto the screen.
    if (const ref_ptr<Particles::CVulkFileLocalManager> units = resources ? resources->GetUnitEffects() : nullptr) {
        const Engine::Geometry::CPoint offset = m_level.Camera().GetDrawOffset();
        units->SetOffsetAll(float(offset.x), float(offset.y), 0.0f);
    }
}

void CLevelEmitters::DrawParticles()
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    if (!resources)
        return;
    // The world set at the draw offset under the view transform, the screen set in screen
    // pixels.
    if (const ref_ptr<Particles::CVulkFileLocalManager> world = resources->GetCreatedEffects()) {
        const Engine::Geometry::CPoint offset = m_level.Camera().GetDrawOffset();
        world->SetOffsetAll(float(offset.x), float(offset.y), 0.0f);
        world->RenderAll();
    }
    if (const ref_ptr<Particles::CVulkFileLocalManager> screen = resources->GetAbsoluteEffects()) {
        screen->SetOffsetAll(0.0f, 0.0f, 0.0f);
        screen->RenderAll();
    }
}
