#pragma once
// CLevelStageFlow: what the update carries from one step to a later one between the quests,
// the stage and the player (see LevelStageFlow.cpp), owned by the level. A completed stage
// waits for its banner (and the save) until the items flying into the inventory have landed;
// an asked-for check of the automatic quests waits for the step that runs it; a completed
// quest's follow-up object waits for the step where the selected unit uses it; a saved game
// read back asks the game screen to open the goals dialog again. It reaches the screen, the
// interface, the quests and the units through the level it belongs to.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/text/String.h"

class CHotelLevel;

class CLevelStageFlow
{
public:
    explicit CLevelStageFlow(CHotelLevel& level) : m_level(level) {}
    CLevelStageFlow(const CLevelStageFlow&) = delete;
    CLevelStageFlow& operator=(const CLevelStageFlow&) = delete;

    // Update step 14: the automatic quests are checked once when a check was asked for; the
    // request stays until the quest manager reports the check done.
    void RunQuestCheck();
    // Update step 16: a completed stage (not in the combine mode, and once nothing flies into
    // the inventory and no conversation of the tutorial is being said) gets its banner, the
    // stage-complete sound and the save, or on the last stage the end message; stages completed
    // while a banner waits or shows get theirs one after the other; the developers' stage
    // switch only moves the goal lines on.
    void UpdateStageCompletion();
    // Update step 25: the selected unit uses the requested object (the request is used up
    // whether or not both are there).
    void UpdatePendingObjectUse();
    // A completed quest's follow-up: the selected unit is to use that object.
    void RequestObjectUse(int32_t objectId) { pendingObjectUse = objectId; }
    // The quest manager has run the check that questCheckPending asked for.
    void ClearQuestCheck() { questCheckPending = false; }

    // The stage's last quest is done: the update shows the stage's end.
    bool stageCompletePending = false;
    // The banner was handed to the screen in this step; the level's steps rest while it is up,
    // so the next step that runs finds it gone.
    bool bannerPresented = false;
    // The objective dialog holds a banner prepared by the stage's completion that has not been
    // presented yet.
    bool bannerPrepared = false;
    // A banner kept back: the stage index the quest manager moved to, and the goal texts of
    // that stage, which the banner lists as the next objectives (later stages move the level's
    // goal lines on before this banner's turn comes).
    struct SHeldBanner
    {
        int32_t stage = -1;
        std::vector<Engine::CString> objectives;
    };
    // Stages completed while an earlier stage's banner was still waiting or on screen, oldest
    // first. Each gets its own banner, filled when its turn comes, so none is lost under the
    // one before.
    std::deque<SHeldBanner> heldBanners;
    // The automatic quests are to be checked at the next step.
    bool questCheckPending = false;
    // An object id the selected unit is to use (-1 none).
    int32_t pendingObjectUse = -1;
    // Read from a saved game (saved): the game screen opens the goals dialog again at start.
    bool reopenGoalsDialog = false;

private:
    CHotelLevel& m_level;
};
