/*
 * Runs a screen's scenes and particle effects on a clock of its own. The clock is made by
 * whichever of Start and RunSceneList comes first, and RunSceneList then advances it each frame,
 * updates the scenes, removes and reports the finished ones and steps the top effects. Scene start
 * times and emitter times are measured from that clock's start, not on the time passed in. Scenes
 * and emitters also need the resource set, so it must be given before they are added, and Stop
 * takes it away again.
 */
#include "game/shell/HotelPart.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/placefile/PlaceScene.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"

using Engine::CString;
using Engine::ref_ptr;
using Engine::Graphics::PlaceFile::CPlaceFile;
using Engine::Graphics::PlaceFile::CPlaceFileLocalManager;

namespace {

// A created emitter lives this long after its last update before its file lets it expire.
constexpr float kCreatedEmitterTimeout = 0.5f;

} // namespace

void CHotelPart::CHotelScene::Update(CPlaceFileLocalManager& places, bool effects, double dt, double time,
                                     int32_t offsetX, int32_t offsetY)
{
    ref_ptr<CPlaceFile> place = places.FindPlaceFile(placeFileName);
    // Two time bases are in use: the scene and its sprites run from the scene's own start, while
    // emitters and modifiers take part time, the base CreateEmitter uses. A scene started at 2 and
    // updated at 5 is evaluated at 3.
    const double local = time - startTime;
    place->EvaluateScene(subSceneName.IsEmpty() ? nullptr : subSceneName.c_str(), local);
    Engine::Graphics::PlaceFile::UpdateSpriteAnimations(*place, local);
    if (drivesEffects) {
        Engine::Graphics::PlaceFile::UpdateEmitters(*place, float(offsetX), float(offsetY), time, dt);
        if (effects)
            Engine::Graphics::PlaceFile::UpdateModifiers(*place, false, float(offsetX), float(offsetY), time, dt);
    }
    // The comparison is strict: with start 2 and duration 3 the scene still plays at 5.0 and ends
    // at the first update after it. It is only flagged here; RunSceneList removes it.
    if (kind == kOneShot && startTime + duration < time)
        finished = true;
}

CHotelPart::CHotelPart(CHotelPartManager* partManager) : m_partManager(partManager) {}

CHotelPart::~CHotelPart()
{
    m_scenes.clear();
    m_resourceSet.Reset();
    m_clock.Reset();
    m_partManager = nullptr;
}

void CHotelPart::Start(double dt, double t)
{
    // An existing clock is kept, so starting a part again continues its local time. A new clock
    // begins at t, which makes local time 0.
    if (!m_clock.IsAlive())
        m_clock = new Engine::KeyFramer::CEndlessTimeSpan(nullptr, t);
    m_clock->Update(t, dt);
    m_started = true;
}

bool CHotelPart::Update(double /*dt*/, double /*t*/) { return true; }

// The scenes and the clock stay. If scenes are left, RunSceneList throws until a resource set is
// given again or ClearScenes is called.
void CHotelPart::Stop() { m_resourceSet.Reset(); }

bool CHotelPart::GetCursor(Engine::Graphics::CAnimSpriteInstance*& /*sprite*/, int32_t& /*frame*/,
                           float& /*scale*/, Engine::Geometry::CVector2& /*offset*/, CString& /*name*/)
{
    return false;
}

double CHotelPart::GetLocalTime() const
{
    return m_clock ? m_clock->GetTime() - m_clock->GetStart() : 0.0;
}

void CHotelPart::RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY)
{
    if (!m_clock.IsAlive())
        m_clock = new Engine::KeyFramer::CEndlessTimeSpan(nullptr, t);
    m_clock->Update(t, dt);
    const double local = GetLocalTime();

    if (!m_scenes.empty()) {
        // The set is required only when there are scenes to update; a part without scenes may run
        // without one.
        if (!m_resourceSet)
            throw Engine::CException("CHotelPart::RunSceneList() : FAILED : The part has no resource set");
        ref_ptr<CPlaceFileLocalManager> places = m_resourceSet->GetPlaceFileManager();
        // Mesh modifiers are updated on the last step only, and not at all without an application.
        // Emitters do not depend on this flag.
        const bool effects = Engine::GetApplication() && Engine::GetApplication()->IsLastStep();
        for (size_t i = 0; i < m_scenes.size(); ++i)
            m_scenes[i]->Update(*places, effects, dt, local, offsetX, offsetY);
    }
    // A notified part may add or remove scenes: the list is searched again after each.
    for (;;) {
        auto finished = std::find_if(m_scenes.begin(), m_scenes.end(),
                                     [](const ref_ptr<CHotelScene>& scene) { return scene->finished; });
        if (finished == m_scenes.end())
            break;
        // The id is copied before the erase drops the list's reference, and the scene is gone
        // before the part is told. If scenes 1 and 2 run and 2 ends, a scene added in the
        // notification therefore gets id 2 again.
        const int32_t id = (*finished)->id;
        m_scenes.erase(finished);
        OnSceneFinished(id);
    }

    if (m_resourceSet) {
        if (ref_ptr<Particles::CVulkFileLocalManager> top = m_resourceSet->GetTopEffects()) {
            // Expired files are removed before the simulation, so no work is spent on them. Times
            // are part-local, matching those given to the emitters on creation.
            top->MarkExpired(float(local));
            top->RemoveExpired();
            top->SimulateAll(float(local), float(dt));
            top->UpdateAll(float(local), float(dt));
        }
    }
}

void CHotelPart::GetTransitionTransform(Engine::Geometry::CMatrix23& transform, float /*factor*/, bool /*appearing*/)
{
    transform = Engine::Geometry::CMatrix23();
}

void CHotelPart::GetOffset(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
}

int32_t CHotelPart::AddScene(int32_t kind, const CString& placeFile, const CString& subScene, bool drivesEffects,
                             double startTime, double duration)
{
    int32_t id = 1;
    // Gaps are not filled: with scenes 1 and 3 running the new id is 4. Ids are unique among
    // running scenes only, so one kept after its scene ended may later name another scene.
    for (const ref_ptr<CHotelScene>& scene : m_scenes)
        id = std::max(id, scene->id + 1);
    ref_ptr<CHotelScene> scene(new CHotelScene);
    scene->kind = kind;
    scene->placeFileName = placeFile;
    scene->subSceneName = subScene;
    scene->drivesEffects = drivesEffects;
    scene->startTime = startTime;
    scene->duration = duration;
    scene->id = id;
    if (!m_resourceSet)
        throw Engine::CException("CHotelPart::AddScene(...) : FAILED : The part has no resource set");
    // The first update comes before the scene joins the list, so if the place file is not found
    // and this throws, the list is unchanged. Passing startTime puts the scene at its own time 0.
    scene->Update(*m_resourceSet->GetPlaceFileManager(), true, 0.0, startTime, 0, 0);
    m_scenes.push_back(scene);
    return id;
}

void CHotelPart::MarkSceneFinished(int32_t id)
{
    for (const ref_ptr<CHotelScene>& scene : m_scenes) {
        if (scene->id == id) {
            // This also ends scenes that are not one-shot. Marked from within OnSceneFinished, a
            // scene is removed in the same run, because the search starts over after each
            // notification. An unknown id does nothing.
            scene->finished = true;
            return;
        }
    }
}

bool CHotelPart::HasSubScene(const CString& placeFile, const CString& subScene) const
{
    if (!m_resourceSet)
        throw Engine::CException("CHotelPart::HasSubScene(...) : FAILED : The part has no resource set");
    ref_ptr<CPlaceFile> place = m_resourceSet->GetPlaceFileManager()->FindPlaceFile(placeFile);
    ref_ptr<Engine::CReferenced> scene = place->GetScene();
    ref_ptr<Engine::CReferenced> child = Engine::Graphics::PlaceFile::FindChildByName(
        scene.Get(), subScene.IsEmpty() ? nullptr : subScene.c_str());
    return child.IsAlive();
}

Engine::weak_ptr<Particles::CVulkEmitterInstance> CHotelPart::CreateEmitter(const CString& file,
                                                                           const CString& emitter,
                                                                           const Engine::Geometry::CVector2& position,
                                                                           Particles::CVulkFileLocalManager& manager)
{
    ref_ptr<Particles::CVulkFile> vulk = manager.FindVulkFileSafe(file);
    // The timeout is set on the file, not on the new instance, so it applies to everything created
    // from that file.
    vulk->SetTimeout(kCreatedEmitterTimeout);
    ref_ptr<Particles::CVulkEmitterInstance> instance =
        vulk->CreateEmitterInstance(emitter.IsEmpty() ? nullptr : emitter.c_str(), float(GetLocalTime()));
    // If no instance was created, the returned reference is dead. Callers must test it each time
    // they use it, since the local strong reference ends with this function.
    if (instance.IsAlive())
        instance->SetPosition(position.x, position.y, 0.0f);
    return Engine::weak_ptr<Particles::CVulkEmitterInstance>(instance);
}

Engine::weak_ptr<Particles::CVulkEmitterInstance> CHotelPart::CreateTopEmitter(const CString& file,
                                                                              const CString& emitter,
                                                                              const Engine::Geometry::CVector2& position)
{
    return CreateEmitter(file, emitter, position, *m_resourceSet->GetTopEffects());
}

Engine::weak_ptr<Particles::CVulkEmitterInstance> CHotelPart::CreateControlEmitter(
    const CString& file, const CString& emitter, const Engine::Geometry::CVector2& position)
{
    // RunSceneList steps the top effects only, so it does not advance emitters created here. Like
    // CreateTopEmitter, this needs the resource set to be present.
    return CreateEmitter(file, emitter, position, *m_resourceSet->GetControlEffects());
}
