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
    // One talk at a time: while the tutorial's conversation is said over the world, the banner
    // waits for its last line. Shown at once it stood over the conversation's balloon, which
    // then stayed frozen on screen under it (the level rests while the banner is up).
    if (const IHotelTutorial* tutorial = m_level.GetTutorial();
        tutorial && !tutorial->IsFinished() && tutorial->IsCurrentStepTalk())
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
            // The dialog's own banner was shown already: the oldest held stage's is filled.
            if (!bannerPrepared && !heldBanners.empty()) {
                m_level.Objectives().PrepareHeldBanner(heldBanners.front());
                heldBanners.pop_front();
            }
            bannerPrepared = false;
            m_level.Sounds().PlaySound(kStageCompleteSound);
            screen->SaveGame(false);
            screen->SetMode(kModeStageComplete);
            if (ui)
                ui->SetObjectiveVisible(true);
            bannerPresented = true;
            // The stages held behind it come one by one, each after the one before has closed.
            stageCompletePending = !heldBanners.empty();
            return;
        }
    } else if (ui) {
        // The stage switch skips the banner and the save: only the goal lines move on.
        ui->SetObjectiveVisible(false);
        ui->ResetGoalLineFlags();
        ui->ActivateNextGoalLine();
    }
    bannerPrepared = false;
    heldBanners.clear();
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
