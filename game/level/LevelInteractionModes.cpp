// What the in-game dialog manager asks of the level when the game screen changes its interaction
// mode or a dialog answers: the units' carried items let go, the combine row fed, the talk state
// dropped, the relations dialog laid out, the talk with the unit a question was about started,
// the question dialog's answers passed to the characters that wait for them (a yes to a
// quest's own question is refused with one log line: the quests' asking is not part of this
// build).
#include "game/level/HotelLevel.h"

#include "game/units/HotelUnit.h"
#include "game/units/UnitPatterns.h"
#include "game/units/WorldConstants.h"

using HotelObjects::CHotelUnit;

void CHotelLevel::ClearUnitTargets()
{
    for (const auto& [id, unit] : m_units)
        if (unit.IsAlive() && !unit->targetInUse)
            unit->SetTargetObject(nullptr);
}

void CHotelLevel::UseItemOnObject(IGameObject* item)
{
    if (item && item->GetRefCount() > 0)
        AddItemToCombine(item);
}

void CHotelLevel::ResetTalkState()
{
    talkStage = 0;
    talkAdvance = false;
    talkUnits[0] = talkUnits[1] = -1;
    talkCount = 0;
}

void CHotelLevel::ShowLoveDialog()
{
    if (m_gameInterface)
        m_gameInterface->RefreshLoveDialog();
}

void CHotelLevel::StartTalkWithAskedUnit()
{
    // The unit the question was about is the active object: the selected unit walks up to it.
    BringUnitsTogether();
}

void CHotelLevel::AnswerQuestion(int32_t answer)
{
    if (answer == 0)
        AnswerYes();
    else
        AnswerNo();
}

void CHotelLevel::AnswerYes()
{
    // The characters that wait for the answer go on with their order.
    bool waited = false;
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1}) {
        const ref_ptr<CHotelUnit> unit = FindUnit(id);
        if (!unit || !unit->questionWait)
            continue;
        waited = true;
        unit->questionWait = 0;
        if (HotelPatterns::CBasePattern* pattern = unit->GetPattern())
            pattern->answeredYes = 1;
    }
    // A yes to a quest's question: the asked quest's objects follow. The quests' asking is not
    // part of this build.
    if (!waited)
        RefuseOnce("AnswerYes", "the resolution of a quest's question");
}

void CHotelLevel::AnswerNo()
{
    // The characters that wait for the answer drop their order (and take up their own again).
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1}) {
        const ref_ptr<CHotelUnit> unit = FindUnit(id);
        if (!unit || !unit->questionWait)
            continue;
        unit->questionWait = 0;
        // Opacity back to 1, path requests withdrawn, the pattern aborted and dropped.
        unit->CancelCommand(true);
        unit->patternRestart = 1;
    }
}

void CHotelLevel::ShowAchievements()
{
    if (m_gameInterface)
        m_gameInterface->FillAchievementsDialog(achievementsCollected);
}
