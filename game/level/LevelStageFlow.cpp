// The follow-ups the update carries between its steps: the check of the automatic quests, the
// completed stage's end, the object a completed quest hands to the selected unit.
#include "game/level/LevelStageFlow.h"

#include "game/level/HotelInventory.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

void CLevelStageFlow::RunQuestCheck()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (questCheckPending && quests && quests->CheckAutoQuests())
        questCheckPending = false;
}

void CLevelStageFlow::UpdateStageCompletion()
{
    // A banner handed over in an earlier step has been shown and closed by now.
    bannerPresented = false;
    const int32_t mode = m_level.GetScreenMode();
    if (mode == kModeCombine || !stageCompletePending)
        return;
    // The banner waits until the items still flying into the inventory have landed.
    if (CHotelInventory* inventory = m_level.GetInventory(); inventory && inventory->HasFlights())
        return;
    IHotelGameInterface* ui = m_level.GetGameInterface();
    IHotelQuestManager* quests = m_level.GetQuestManager();
    IHotelGameScreen* screen = m_level.GetGameScreen();
    if (ui)
        ui->SetObjectiveAlpha(0.0f);
    if (!m_level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevStage)) {
        m_level.PointerInput().CancelDrag();
        if (quests && quests->IsCurrentStageLast()) {
            m_level.Objectives().ShowTheEndMessage();
        } else {
            if (heldBannerStage >= 0) {
                m_level.Objectives().PrepareHeldBanner(heldBannerStage);
                heldBannerStage = -1;
            }
            m_level.Sounds().PlaySound(kStageCompleteSound);
            screen->SaveGame(false);
            screen->SetMode(kModeStageComplete);
            if (ui)
                ui->SetObjectiveVisible(true);
            bannerPresented = true;
        }
    } else if (ui) {
        // The stage switch skips the banner and the save: only the goal lines move on.
        ui->SetObjectiveVisible(false);
        ui->ResetGoalLineFlags();
        ui->ActivateNextGoalLine();
    }
    heldBannerStage = -1;
    stageCompletePending = false;
}

void CLevelStageFlow::UpdatePendingObjectUse()
{
    if (pendingObjectUse < 0)
        return;
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(pendingObjectUse);
    pendingObjectUse = -1;
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!object || !unit)
        return;
    object->UseBySelectedUnit(0, 0, unit, nullptr, false);
}
