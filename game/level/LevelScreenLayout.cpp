// What the level keeps for the screen size, brought up to date when the in-game dialogs are
// laid out again (a new game screen, a change of video mode).
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/HotelInventory.h"

void CHotelLevel::ResetScreenLayout()
{
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    if (m_inventory)
        m_inventory->SetFlyPoints(width, height, m_partManager ? GetIntSetting(HotelLevel::kInventoryFlyHeightFromBottom) : 0);
    m_camera->ClampCamera();
    m_camera->UpdateVisibleRect();
}
