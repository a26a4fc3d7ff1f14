/*
 * Advances a loaded place file by one step: sprite frames, mesh modifiers and particle emitters,
 * each through its own call. The calls walk the companion lists built after loading and leave
 * their state in the companions, emitter instances and effect records. For an emitter, control
 * runs from UpdateEmitter, which moves the instance's time, to UpdateEmitterInstance, which adds
 * and retires records, and then to UpdateEffectRecord, which drives the particle kit. Objects that
 * are skipped off screen do not gain time, so they go on from where they stopped.
 */
#include "engine/placefile/PlaceFileUpdate.h"

#include <algorithm>

#include "engine/place/PlaceModifier.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// The members of an emitter object that the update of its instance reads.
struct SEmitterSettings
{
    bool multipleInstances;
    bool restartAfterEnd;
    bool localSpace;
    // With multiple instances, restartMinAge and restartDelay decide when a record expires if
    // restartAfterEnd is set; otherwise restartPeriod alone does.
    float restartMinAge;
    float restartDelay;
    float restartPeriod;
    float spawnRate;
    int32_t maxInstances;
};

// A scene animation drives the object when its animation link holds a live wrapper.
bool IsAnimated(const PlaceSDK::CPlaceObject& object)
{
    // While this holds, UpdateEmitter neither advances the instance's time nor applies the restart
    // rule.
    return static_cast<const PlaceSDK::CPlaceObjectLink&>(object).GetObject().IsAlive();
}

bool IsMeshOnScreen(CGraphics& device, const PlaceSDK::CPlaceObject& mesh, float x, float y)
{
    // The rectangle comes from the transform alone, so the drawing offset x, y has to be added
    // before it is compared with the visible area.
    Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(mesh.Transform());
    rect.left += x;
    rect.top += y;
    rect.right += x;
    rect.bottom += y;
    const SFloatRect area = GetVisibleArea(device);
    return Geometry::IntersectsRectF(rect, Geometry::CRectF{area.left, area.top, area.right, area.bottom});
}

void UpdateEffectRecord(CPlaceFileEmitterInstance& instance, SPlaceEffectRecord& record, const float position[3],
                        const Geometry::CVector3& emission, bool localSpace)
{
    // A record may have no kit or emitter; its ages are still kept up below, so that it can
    // expire.
    VulkParticles::IVulkParticleEmitter* kit = record.kit ? record.kit->GetEmitter() : nullptr;
    if (kit) {
        kit->SetTint(instance.tint.r, instance.tint.g, instance.tint.b, instance.tint.a);
        // The instance value scales what the effect draws.
        kit->SetScale(instance.value);
    }
    float at[3];
    // In local space neither the object's position nor the record's offset goes in. With position
    // 100, offset 5 and emission 2, the kit gets 2 here and 107 in the other branch.
    if (localSpace) {
        at[0] = emission.x;
        at[1] = emission.y;
        at[2] = emission.z;
    } else {
        at[0] = position[0] + record.offset[0] + emission.x;
        at[1] = position[1] + record.offset[1] + emission.y;
        at[2] = position[2] + record.offset[2] + emission.z;
    }
    const float age = instance.time - record.startTime;
    if (record.IsActive())
        record.lastActiveAge = age;
    // A negative value marks a record not updated so far. It takes the current age, so its first
    // span is 0 and not the whole age.
    if (record.lastUpdateAge < 0.0f)
        record.lastUpdateAge = age;
    // With a last update at age 1.5 and an age of 2.0, the kit advances by 0.5 from 1.5. If the
    // age has dropped to 1.0, the span is -0.5 and the effect restarts from 1.0 with a span of 0.
    float span = age - record.lastUpdateAge;
    if (span < 0.0f) {
        // The owner's time was set back: the effect starts again.
        if (kit)
            kit->KillParticles();
        record.lastUpdateAge = age;
        span = 0.0f;
    }
    if (kit) {
        kit->Move(record.lastUpdateAge, span);
        kit->Update(record.lastUpdateAge, span, at[0], at[1], at[2], instance.emitting);
    }
    // Stored only after the kit has run, since Move and Update take the previous age as the start
    // of the span.
    record.lastUpdateAge = age;
}

void UpdateEmitterInstance(CPlaceFileEmitterInstance& instance, const float position[3],
                           const Geometry::CVector3& emission, const SEmitterSettings& settings)
{
    std::vector<SPlaceEffectRecord>& records = instance.Records();
    // The maximum comes from the file: a damaged one must not make every step start (and
    // retire) millions of effects.
    const int maxInstances = std::clamp(settings.maxInstances, 0, kMaxEffectRecords);
    int count = instance.EmissionCount(settings.multipleInstances, settings.spawnRate, int(records.size()));
    if (settings.multipleInstances)
        count = std::min(count, maxInstances);
    else
        count = records.empty() ? 1 : 0;
    for (int i = 0; i < count; ++i)
        instance.AddRecord(settings.multipleInstances ? instance.time : 0.0f);

    if (settings.multipleInstances) {
        // The index moves on only when the record stays, because after a removal another record
        // sits at the same index.
        for (size_t i = 0; i < records.size();) {
            SPlaceEffectRecord& record = records[i];
            const float age = instance.time - record.startTime;
            // Refreshed before the expiry test, so that an effect still active counts as idle for
            // 0 and is not retired by a delay of zero or more.
            if (record.IsActive())
                record.lastActiveAge = age;
            // With a minimum age of 2 and a delay of 1, an effect last active at age 3 expires
            // once its age passes 4. Without restartAfterEnd, a period of 5 ends it at age 5 even
            // if it is still active.
            const bool expired = settings.restartAfterEnd
                                     ? age >= settings.restartMinAge && age - record.lastActiveAge > settings.restartDelay
                                     : age >= settings.restartPeriod;
            if (expired)
                instance.RemoveRecord(i);
            else
                ++i;
        }
        // New records can bring the total above the maximum even though each step's count is
        // capped, so the surplus is taken from the front.
        while (records.size() > size_t(maxInstances))
            instance.RemoveRecord(0);
    } else {
        // Records left over from a time with multiple instances are dropped from the back, which
        // keeps the first one.
        while (records.size() > 1)
            instance.RemoveRecord(records.size() - 1);
    }
    for (SPlaceEffectRecord& record : records)
        UpdateEffectRecord(instance, record, position, emission, settings.localSpace);
}

void UpdateEmitter(CPlaceFileEmitterObject& emitter, float x, float y, double step)
{
    auto& object = static_cast<PlaceSDK::CPlaceVulkObject&>(*emitter.GetObject());
    CPlaceFileEmitterInstance* instance = emitter.GetInstance();
    if (!instance)
        return;
    // Off screen it stands still: its time does not move either.
    if (object.updateOnlyInView && !IsEmitterVisible(emitter, x, y))
        return;
    const bool animated = IsAnimated(object);
    // Time moves before the records are updated, so their ages already include this step.
    if (!animated)
        instance->time += float(step);
    const Geometry::CVector2 at = GetEmitterPosition(object);
    const float position[3] = {at.x, at.y, 0.0f};
    // A single-instance emitter with a mask shape gets a fresh offset at each step. With multiple
    // instances it stays zero here, and OnEffectPlaced gives each record its own offset instead.
    const Geometry::CVector3 emission = object.useMaskShape && !object.multipleInstances
                                            ? object.GetEmissionOffset()
                                            : Geometry::CVector3{0.0f, 0.0f, 0.0f};
    const SEmitterSettings settings{object.multipleInstances, object.restartAfterEnd, object.localSpace,
                                    object.restartMinAge,      object.restartDelay,    object.restartPeriod,
                                    object.spawnRate,          object.maxInstances};
    UpdateEmitterInstance(*instance, position, emission, settings);
    if (animated)
        return;
    // Gathered after the update, so the restart rule sees the state at the end of this step; an
    // emitter without records counts as inactive.
    bool active = false;
    for (const SPlaceEffectRecord& record : instance->Records())
        active = active || record.IsActive();
    object.ApplyRestartRule(active);
}

} // namespace

void UpdateSpriteAnimations(CPlaceFile& file, double time)
{
    for (CPlaceFileSpriteObject* companion : file.GetObjectLists().animatedSprites) {
        auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(companion->GetObject());
        auto* reference = static_cast<CPlaceSpriteRef*>(object->GetSprite());
        SprFile::CAnimSprite* sprite = reference ? reference->GetAnimSprite() : nullptr;
        // The lists are built once, so the animated flag is tested again: turning it off later
        // stops the animation here.
        if (!object->animated || !companion->instance || !sprite)
            continue;
        // The frame is written straight into the instance, where
        // CPlaceEngineSpriteObject::GetFrame reads it.
        companion->instance->GetPrototype().frame =
            SprFile::CAnimSprite::GetFrameAtTime(double(float(time)), sprite->GetFrameCount(), sprite->timing);
    }
}

void UpdateModifiers(CPlaceFile& file, bool force, float x, float y, double time, double step)
{
    CGraphics* device = file.GetDevice();
    for (CPlaceFileMeshObject* companion : file.GetObjectLists().modifiedMeshes) {
        auto* mesh = static_cast<PlaceSDK::CPlaceMeshObject*>(companion->GetObject());
        // Without a device there is nothing to test the rectangle against, so the modifiers run as
        // if the mesh were on screen.
        if (!force && mesh->cullOffScreen && device && CullingApplies(*device) && !IsMeshOnScreen(*device, *mesh, x, y)) {
            companion->skippedTime += step;
            continue;
        }
        // A mesh culled for 3 seconds in all gets time 7 when the file's time is 10, so its
        // modifiers continue without a jump.
        mesh->UpdateModifiers(time - companion->skippedTime, step);
    }
}

void UpdateEmitters(CPlaceFile& file, float x, float y, double time, double step)
{
    const ref_ptr<Particles::CVulkFileLocalManager>& particles = file.GetParticleFileManager();
    // The flag stays set while there is no particle manager, so the start time is stamped on the
    // first call that finds one.
    if (file.emittersNeedStart && particles) {
        for (const ref_ptr<Particles::CVulkFile>& particleFile : particles->GetFiles()) {
            for (const ref_ptr<Particles::CVulkEmitterInstance>& instance : particleFile->GetInstances())
                instance->SetStartTime(float(time));
        }
        file.emittersNeedStart = false;
    }
    for (CPlaceFileEmitterObject* emitter : file.GetObjectLists().emitters)
        UpdateEmitter(*emitter, x, y, step);
    // Expired instances go only after every emitter has been updated.
    if (particles)
        particles->RemoveExpired();
}

void RestartEmitterInstance(CPlaceFileEmitterInstance& instance)
{
    // The records themselves stay in place; only their particles are killed, and a record without
    // a kit is passed over.
    for (const SPlaceEffectRecord& record : instance.Records()) {
        if (VulkParticles::IVulkParticleEmitter* kit = record.kit ? record.kit->GetEmitter() : nullptr)
            kit->KillParticles();
    }
}

} // namespace Engine::Graphics::PlaceFile
