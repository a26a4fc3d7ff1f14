#include "game/gamescreen/DashboardPanels.h"

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"

bool CMenuUnitDashboardController::IsActiveButton(int32_t id)
{
    if (!model)
        return false;
    Engine::ref_ptr<HotelObjects::CHotelUnit> selected = model->GetSelectedUnit();
    if (!selected.IsAlive() || selected->GetId() != id)
        return false;
    activeId = id;
    return true;
}

void CMenuInventoryDashboardController::RefuseOnce()
{
    if (m_refused || !model)
        return;
    m_refused = true;
    CLog::Get().WriteLine("CMenuInventoryDashboardController : REFUSED : the inventory's items are not "
                                  "available, no item is active or highlighted (panel %d)",
                                  GetID());
}

bool CMenuInventoryDashboardController::IsActiveButton(int32_t /*id*/)
{
    RefuseOnce();
    return false;
}

void CMenuInventoryDashboardController::UpdateHighlight() { RefuseOnce(); }

bool CMenuMiniGameLettersDashboardController::IsActiveButton(int32_t /*id*/)
{
    if (!m_refused) {
        m_refused = true;
        CLog::Get().WriteLine("CMenuMiniGameLettersDashboardController : REFUSED : the word puzzle is not "
                                      "part of this build, no letter is active (panel %d)",
                                      GetID());
    }
    return false;
}
