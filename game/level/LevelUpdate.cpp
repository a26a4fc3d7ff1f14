// CHotelLevel::Update: one fixed step of the running level. Its worth is the order of the
// steps and the gates in front of them: the screen's mode holds parts of the update while a
// talk, a message window, the combine dialog or another screen mode is up. Each step is a
// small function named after what it does. A level that no game screen runs (tools, tests)
// says so once in the log and takes no step.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/GameObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/SceneObjects.h"
#include "game/level/SavedCounters.h"

using namespace HotelLevel;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

bool CHotelLevel::IsScreenBusy() const
{
    return m_partManager && (m_partManager->IsChangePending() || m_partManager->IsInTransition());
}

bool CHotelLevel::IsModal() const { return IsScreenBusy() || (m_gameInterface && m_gameInterface->IsDialogOpen()); }

int32_t CHotelLevel::GetScreenMode() const { return m_gameScreen ? m_gameScreen->GetMode() : kModePlay; }

void CHotelLevel::Update(double dt, double t)
{
    if (!m_gameScreen) {
        m_diagnostics.RefuseOnce("Update", "the game screen that runs the level");
        return;
    }
    // 0. The intro owns the level's steps while it plays.
    if (m_intro.IsRunning()) {
        m_intro.Update(t);
        return;
    }
    // 1. Taps on the dashboard belong to the touch input mode, which the application does
    //    not offer: the click mode reads its clicks in step 12.
    // 2. Music.
    if (!m_finalCut.IsStarted())
        m_music.Update();
    // 3. Automatic hint (developer switch).
    if (m_developerTools.GetSwitch(CLevelDeveloperTools::kDevAutoHint))
        m_dogHint.AutoApply();
    // 4. Inventory highlight and the stranger.
    m_inventory->UpdateHighlight(t, dt);
    m_roomTitles.UpdateStranger(dt);
    // The ambient sounds, ahead of the level's own steps.
    m_sounds.UpdateAmbientSounds();
    // 5. Fireplace.
    m_fireplace.Update(dt);
    // 6., 7. The fades, and the final cut once the story has ended (LevelFinalCut.cpp).
    m_finalCut.UpdateFades(dt, t);
    if (finalCutRunning)
        m_finalCut.Update(dt, t);
    // 8. Dog camera lock: the active-object marker goes while the dog leads.
    if (m_dogHint.IsInputLocked())
        m_pointerInput.HideActiveSign();
    // 9. Modal.
    bool modal = IsModal();
    // 10. Zoom.
    m_camera->UpdateZoom(dt);
    // 11. Hint reminders.
    m_dogHint.UpdateHintReminders(dt);
    // 12. Camera and pointer input.
    UpdateCameraAndInput(dt, t);
    (void)modal;
    // 13. View transform.
    m_camera->UpdateStepViewTransform();
    // 14. Camera clamp, visible rectangle, automatic quests, dashboard.
    m_camera->ClampCamera();
    m_camera->UpdateVisibleRect();
    m_stageFlow.RunQuestCheck();
    m_panels.RefreshDashboardButtons();
    // 15. Modal again, from the screen-busy test alone.
    modal = IsScreenBusy();
    // 16. Stage completion.
    m_stageFlow.UpdateStageCompletion();
    // 17. Inventory.
    m_inventory->Update(modal, kInventoryAppearSpeed, t, dt);
    // 18. Unit tuning.
    m_unitsPart.UpdateTuning();
    // 19. Quest clocks and tutorial.
    UpdateQuestClocksAndTutorial(dt, t);
    // 20. Unit flights.
    m_flights.Update(t, dt);
    // 21. Achievement flights.
    m_achievementsPart.UpdateFlights(t, dt);
    // 22. Bone flights.
    m_dogHint.UpdateBoneFlights(t, dt);
    // 23. Active objects.
    UpdateActiveObjects(dt, t);
    // 24. Roof parts and units.
    UpdateRoofPartsAndUnits(dt, t);
    // 25. Pending object use.
    m_stageFlow.UpdatePendingObjectUse();
    // 26. Talk, footprints, path finder.
    m_talk->CheckTalkStart();
    m_pointerInput.ClearPressLatch();
    m_traces.Update(dt);
    m_navigation.UpdatePathFinder();
    // 27. Combine animation.
    m_combine->UpdateCombineAnimation(dt);
    // 28. Dog hint.
    m_dogHint.Update();
    // 29. Deferred order.
    m_unitsPart.UpdateDeferredOrder();
    // 30. Disco music mix.
    m_music.UpdateDiscoMix(dt);
    // 31. Active-object hints of the rooms in view; the credits of the final cut.
    ShowActiveObjectHints();
    m_finalCut.UpdateCredits(dt);
}

void CHotelLevel::UpdateCameraAndInput(double dt, double t)
{
    if (m_camera->UpdateCameraGlide(t) || !inputEnabled)
        return;
    if (!IsModal() && !m_finalCut.IsStarted() && inputAllowed) {
        // A touch screen's taps on the dashboard are not read (step 1), so no release has
        // been given away before the drag input sees it.
        const CHotelGameApplication* application = m_partManager->GetApplication();
        if (application && application->touchInput)
            m_pointerInput.HandleDragInput(false);
        else
            m_pointerInput.HandleClickInput();
    }
    // The dog leading to its hint holds the camera.
    if (!m_dogHint.IsInputLocked())
        m_camera->UpdateEdgeScroll(GetScreenMode() == kModePlay, dt);
}

void CHotelLevel::UpdateQuestClocksAndTutorial(double dt, double t)
{
    const int32_t mode = GetScreenMode();
    if (m_questManager && mode != kModeTalk && mode != kModeMessage && mode != kModePapers && mode != kModeLove)
        m_questManager->UpdateTimers(dt);
    if (mode != kModeTalk && mode != kModePapers && mode != kModeLove) {
        bool done = false;
        UpdateTutorial(done, t, dt);
    }
}

void CHotelLevel::UpdateActiveObjects(double dt, double t)
{
    // The path finder's grids are restored from the level's pristine masks; the objects then
    // enter their cells anew.
    m_navigation.CopyNavigationMasks();
    m_levelObjects.UpdateObjects(dt, t, true);
}

void CHotelLevel::UpdateRoofPartsAndUnits(double dt, double t)
{
    m_roofParts.Step(dt, t);
    m_traces.SetLegsDelta(m_resources.GetFloatSetting(kGameUnitTraceLegsDelta));
    // Footprints queued before the units run and left unplaced are dropped.
    m_traces.DropQueued();
    const float traceFrequency = m_resources.GetFloatSetting(kGameUnitTraceFreq);
    const bool tutorialStep = m_tutorial && !m_tutorial->IsFinished();
    for (auto& [id, unit] : m_unitsPart.GetUnits()) {
        unit->tuning.traceFrequency = traceFrequency;
        unit->Update(dt, t);
        if (tutorialStep)
            m_tutorial->OnUnitEvent(id);
    }
}
