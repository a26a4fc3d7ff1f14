// What the game screen asks of the level around its own steps: the particle emitters' view
// while the screen steps its world effects, the step before a save, the reveal of the rooms
// whose pictures a loading pass brought in, whether a character's item is still in the air,
// and what the level keeps for the screen size, brought up to date when the in-game dialogs
// are laid out again (a new game screen, a change of video mode).
#include "game/level/LevelScreenSteps.h"

#include "engine/app/Application.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/HotelInventory.h"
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

void CLevelScreenSteps::SetParticleViewTransform(float zoom, float factor, float x, float y)
{
    SetEmitterTransform(m_level.GetPartManager(), m_level.Camera().UpdateViewTransform(zoom, factor, x, y));
}

void CLevelScreenSteps::ResetParticleTransform()
{
    SetEmitterTransform(m_level.GetPartManager(), Engine::Geometry::CMatrix23());
}

void CLevelScreenSteps::PrepareSave() { m_level.ObjectScenes().StopObjectScenes(); }

void CLevelScreenSteps::CommitRoomStates() { m_level.Rooms().ActivatePendingRooms(); }

void CLevelScreenSteps::ResetScreenLayout()
{
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    if (CHotelInventory* inventory = m_level.GetInventory()) {
        const int32_t flyHeight =
            m_level.GetPartManager() ? m_level.Resources().GetIntSetting(HotelLevel::kInventoryFlyHeightFromBottom) : 0;
        inventory->SetFlyPoints(width, height, flyHeight);
    }
    m_level.Camera().ClampCamera();
    m_level.Camera().UpdateVisibleRect();
}
