// Runtime emitters: particle effects the scene file does not place, made at run time from a
// named emitter of a particle file held by one of the game screen's particle-file sets. The
// caller keeps the counted instance to move, stop or drop it; the set updates it and sweeps
// it away once it has been inactive for longer than the file's expiry timeout (0.5 s here).
//
// Sets: the world set "vulk/in-game-created.vulk" (drawn at the world offset), the screen set
// "vulk/in-game-created-abs.vulk" (screen coordinates), the unit set "vulk/unit-emitters.vulk",
// the controls set "vulk/controls-emitters.vulk" and the top controls set
// "vulk/controls-emitters-top.vulk" (both drawn with the in-game interface).
#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "game/level/LevelEmitters.h"

#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "particles/VulkParticles.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using Particles::CVulkEmitterInstance;
using Particles::CVulkFileLocalManager;

const char* CLevelEmitters::GetRuntimeEmitterName() { return kRuntimeEmitterName; }

const char* CLevelEmitters::GetRuntimeEmitterFile(bool absolute)
{
    return absolute ? kRuntimeEmitterFileAbsolute : kRuntimeEmitterFile;
}

Engine::ref_ptr<CVulkEmitterInstance> CLevelEmitters::CreateRuntimeEmitter(const char* path, const CVector2& point,
                                                                          const char* name, CVulkFileLocalManager& set)
{
    IHotelGameScreen* screen = m_level.GetGameScreen();
    if (!screen) {
        m_level.Diagnostics().RefuseOnce("CreateRuntimeEmitter", "the game screen's scene clock");
        return {};
    }
    // The effect file, with the run-time emitters' timeout; a file the set does not hold is
    // the lookup's error.
    ref_ptr<Particles::CVulkFile> file = set.FindVulkFileSafe(Engine::CString(path));
    file->SetTimeout(kRuntimeEmitterTimeout);
    // The scene clock.
    const auto time = float(screen->GetSceneTime());
    // A name the file lacks gives no instance.
    ref_ptr<CVulkEmitterInstance> instance;
    try {
        instance = file->CreateEmitterInstance(name && *name ? name : nullptr, time);
    } catch (const VulkParticles::CVulkException& error) {
        const char* message = error.GetExceptionMessage();
        CLog::Get().WriteLine("%s", message ? message : "");
        return {};
    }
    // The instance stands at the point.
    if (instance.IsAlive())
        instance->SetPosition(point.x, point.y, 0.0f);
    return instance;
}

Engine::ref_ptr<CVulkEmitterInstance> CLevelEmitters::AddRuntimeEmitterFromPart(const char* path, const CVector2& point,
                                                                               const char* name, bool absolute)
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    if (!resources)
        return {};
    const ref_ptr<CVulkFileLocalManager> set =
        absolute ? resources->GetAbsoluteEffects() : resources->GetCreatedEffects();
    return set ? CreateRuntimeEmitter(path, point, name, *set) : ref_ptr<CVulkEmitterInstance>();
}

Engine::ref_ptr<CVulkEmitterInstance> CLevelEmitters::AddUnitEmitter(const char* path, const CVector2& point,
                                                                    const char* name)
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    const ref_ptr<CVulkFileLocalManager> set = resources ? resources->GetUnitEffects() : nullptr;
    return set ? CreateRuntimeEmitter(path, point, name, *set) : ref_ptr<CVulkEmitterInstance>();
}

Engine::ref_ptr<CVulkEmitterInstance> CLevelEmitters::AddRuntimeEmitter(const char* path, const CVector2& point,
                                                                       const char* name)
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    const ref_ptr<CVulkFileLocalManager> set = resources ? resources->GetControlEffects() : nullptr;
    return set ? CreateRuntimeEmitter(path, point, name, *set) : ref_ptr<CVulkEmitterInstance>();
}

Engine::ref_ptr<CVulkEmitterInstance> CLevelEmitters::AddControlEmitter(const char* path, const CVector2& point,
                                                                       const char* name, CVulkFileLocalManager& set)
{
    return CreateRuntimeEmitter(path, point, name, set);
}
