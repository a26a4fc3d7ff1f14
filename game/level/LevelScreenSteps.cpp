// What the game screen asks of the level around its own steps: the particle emitters' view
// while the screen steps its world effects, the step before a save, the reveal of the rooms
// whose pictures a loading pass brought in, and whether a character's item is still in the air.
#include "engine/app/Application.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "particles/VulkFileManager.h"

namespace {

// The emitters take a 3x4 matrix; the 2D transform leaves z alone.
void SetEmitterTransform(CHotelPartManager* partManager, const Engine::Geometry::CMatrix23& m)
{
    CHotelGameApplication* application = partManager ? partManager->GetApplication() : nullptr;
    Particles::CVulkFileManager* particles = application ? application->GetVulkFileManager() : nullptr;
    if (!particles)
        return;
    const float matrix[12] = {m.m[0][0], m.m[0][1], 0.0f, m.m[0][2], m.m[1][0], m.m[1][1],
                              0.0f,      m.m[1][2], 0.0f, 0.0f,      1.0f,      0.0f};
    particles->SetTransformAll(matrix);
}

} // namespace

void CHotelLevel::SetParticleViewTransform(float zoom, float factor, float x, float y)
{
    SetEmitterTransform(m_partManager, m_camera->UpdateViewTransform(zoom, factor, x, y));
}

void CHotelLevel::ResetParticleTransform() { SetEmitterTransform(m_partManager, Engine::Geometry::CMatrix23()); }

void CHotelLevel::PrepareSave() { m_objectScenes.StopObjectScenes(); }

void CHotelLevel::CommitRoomStates() { ActivatePendingRooms(); }

