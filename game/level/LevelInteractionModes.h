#pragma once
// CLevelInteractionModes: what the in-game dialog manager reads and asks of the level around
// the game screen's interaction modes (see LevelInteractionModes.cpp). It owns the state the
// in-game dialogs tell the level in their step (a dashboard button under the pointer, the tip
// of the dashboards, the right button over the game view, the talk under way) and the
// characters' questions to the player with the quests that wait for their answers. It reaches
// the units, the quests, the combine row and the in-game interface through the level it is
// made with, which outlives it.
//
// The fields below are written only by its own operations and by the level's talk; the game
// outside the level writes none of them.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "game/level/GameObject.h"

class CHotelLevel;

namespace HotelObjects {
class CHotelUnit;
}

class CLevelInteractionModes
{
public:
    using IGameObject = HotelObjects::IGameObject;

    explicit CLevelInteractionModes(CHotelLevel& level) : m_level(level) {}
    CLevelInteractionModes(const CLevelInteractionModes&) = delete;
    CLevelInteractionModes& operator=(const CLevelInteractionModes&) = delete;

    // ---- What the in-game dialogs tell the level in their step ----
    // The talk under way: its stage (2: a line waits for the player's click), the click that
    // moves it on, its two units (-1 none) and how many lines it has shown.
    int32_t talkStage = 0;
    bool talkAdvance = false;
    int32_t talkUnits[2] = {-1, -1};
    int32_t talkCount = 0;
    // The tip of the dashboards: its text, whether it was set in this step, how long it shows.
    Engine::CString tipText;
    bool tipSet = false;
    float tipTimer = 0.0f;
    // The game level dialog's right button: held down over the game view, the view follows the
    // pointer (the pan starts and lasts while it is held; see LevelCamera.cpp).
    bool rightButtonHeld = false;
    // A dashboard button lies under the pointer: the dashboards raise it during the in-game
    // dialogs' step, their manager clears it before they step again. The pointer input reads it
    // in the level's next step and leaves the world's objects alone, so that a press there is
    // the button's and no tip of an object covers the button.
    bool pointerOverDashboard = false;

    // A dashboard button under the pointer or not; the tip a dashboard shows, or none, and its
    // clock started again; the right button over the game view; the intro's talk moved on by a
    // click; the talk dialog closed (its line count starts again).
    void SetPointerOverDashboard(bool over) { pointerOverDashboard = over; }
    void ShowTip(const Engine::CString& text)
    {
        tipText = text;
        tipSet = true;
    }
    void ClearTip()
    {
        tipSet = false;
        tipText.Empty();
    }
    void RestartTipTimer() { tipTimer = 0.0f; }
    void SetRightButtonHeld(bool held) { rightButtonHeld = held; }
    void AdvanceTalk() { talkAdvance = true; }
    void OnTalkDialogClosed() { talkCount = 0; }
    // The two units of the talk that starts (the level's talk sets them).
    void SetTalkUnits(int32_t first, int32_t second)
    {
        talkUnits[0] = first;
        talkUnits[1] = second;
    }
    // The talk state is dropped (a new unit was selected).
    void ResetTalkState();

    // ---- What the modes ask of the level ----
    // Each unit lets go of its carried item unless the item is on its way (in use).
    void ClearUnitTargets();
    // An item handed over when the combine mode starts goes into the combine row.
    void UseItemOnObject(IGameObject* item);
    // The relations dialog opens: it is laid out again.
    void ShowLoveDialog();
    // The ask dialog's talk: the selected unit walks up to the unit the question was about
    // (the active object) and the two talk.
    void StartTalkWithAskedUnit();
    // The achievements dialog shows the collected counts.
    void ShowAchievements();

    // ---- A character's question to the player ----
    // The ask dialog's answers: 0 yes, anything else no.
    void AnswerQuestion(int32_t answer);
    // Yes: each character (50001, 50002) waiting for an answer stops waiting and its pattern
    // learns of the yes; when none waited the answer was a quest's: the quest that waits for
    // the asking character's question completes and its objects follow (the target plays its
    // reaction, the item is consumed). No quest waits afterwards.
    void AnswerYes();
    // No: each waiting character stops waiting, and its order is dropped (opacity 1, path
    // requests withdrawn, pattern aborted) with its pattern-restart flag set. A quest that
    // waited for the question stays open; none waits afterwards.
    void AnswerNo();
    // A use accepted with a question: the quest waits for the question of that character (a
    // unit that is not one of the two characters asks nothing, and nothing is kept).
    void RememberAskedQuest(int32_t unitId, int32_t stage, int32_t index, int32_t key);
    // A character (50001 or 50002) has a question for the player (its first request byte).
    bool HasCharacterRequest() const;
    // The first character with a question (50001 first), its request taken; when the other
    // one asks in the same step, it drops its order and its question. Null when none asks.
    Engine::ref_ptr<HotelObjects::CHotelUnit> TakeCharacterRequest();
    // The unit's question goes into the ask dialog's text and it becomes the asking character;
    // false when the in-game interface cannot show it.
    bool ShowAskDialog(HotelObjects::CHotelUnit* unit);

private:
    // The use quest whose completion waits for a character's question to be answered yes, per
    // character (50001, 50002): its stage, place and id (index -1: none). One per character,
    // so that two questions put in the same step cannot mix up their quests.
    struct SAskedQuest
    {
        int32_t stage = -1;
        int32_t index = -1;
        int32_t key = -1;
    };
    // After an answer no quest waits for a question any more.
    void ForgetAskedQuests();

    CHotelLevel& m_level;
    SAskedQuest m_askedQuests[2];
    // The character whose question the ask dialog shows (-1: none).
    int32_t m_askingCharacter = -1;
};
