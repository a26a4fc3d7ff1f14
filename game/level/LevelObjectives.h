#pragma once
// CLevelObjectives: the current stage's goals and their presentation (see LevelObjectives.cpp),
// owned by the level. The quest manager keeps the story's stages; this part keeps the goal
// lines it hands over (texts, solved flags, the objects each goal shows), fills the goals
// dialog and the objective dialog through the in-game interface, prepares the stage-complete
// sequence that the level's update ends, and keeps the clock of the objective-complete
// presentation. It reaches the quests, the interface, the objects and the inventory through the
// level it belongs to (which outlives it).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/text/String.h"
#include "game/level/LevelStageFlow.h"

class CHotelLevel;

class CLevelObjectives
{
public:
    explicit CLevelObjectives(CHotelLevel& level) : m_level(level) {}
    CLevelObjectives(const CLevelObjectives&) = delete;
    CLevelObjectives& operator=(const CLevelObjectives&) = delete;

    // The goal lists fetched again from the quest manager (after every completion, at the start
    // of play), then the goals dialog refilled.
    void UpdateGoals();
    // The quest manager has moved to the next stage: the banner, the new stage's goals and
    // objectives, and the stage-complete sequence pending for the level's update. While the
    // banner of an earlier stage is on its way to the screen the dialog is left to it: this
    // stage's banner is kept back and filled by PrepareHeldBanner when its turn comes.
    void OnStageCompleted();
    // The held-back banner (of the stage the quest manager had moved to) with the objectives
    // that stage began with, in the objective dialog, its goal lines reset.
    void PrepareHeldBanner(const CLevelStageFlow::SHeldBanner& held);
    // The objective dialog in banner mode (completed) or with the current objectives; the
    // banner names the stage left for the given stage index (-1: the quest manager's current).
    void ShowObjectives(bool completed, int32_t stage = -1);
    // The goals dialog's 20 lines from the goal lists; with onlyIfVisible a hidden goals dialog
    // is only laid out (which it skips while hidden).
    void FillGoalsDialog(bool onlyIfVisible);
    void RefreshGoals(bool onlyIfVisible);
    // The story's final stage was reached: the level's end flag is set and the message window
    // shows "FAIL_QUEST_THE_END".
    void ShowTheEndMessage();
    // The clock of the objective-complete presentation (mode 279): the game screen starts it at
    // minus "OBJECTIVE_COMPLETE_APPEAR_DELAY" and the level advances it with each step (the
    // fireworks step it); Update answers the clock after the step.
    void StartPresentation();
    float UpdatePresentation(double dt);
    float AdvancePresentationClock(double dt) { return m_presentationClock += float(dt); }
    float GetPresentationClock() const { return m_presentationClock; }

    // The current stage's goals, one entry per goal line in the three parallel lists: the texts,
    // the solved flags, and per goal the objects whose pictures it shows with their flag (true:
    // the object also counts as collected while it is in the inventory).
    std::vector<Engine::CString> goalTexts;
    std::vector<bool> goalDone;
    std::vector<std::vector<std::pair<int32_t, bool>>> goalItems;

private:
    // The objective dialog with these goal texts as the objectives.
    void ShowObjectiveLines(const std::vector<Engine::CString>& texts);

    CHotelLevel& m_level;
    float m_presentationClock = 0.0f;
};
