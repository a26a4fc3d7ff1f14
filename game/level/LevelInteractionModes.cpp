// What the in-game dialog manager asks of the level when the game screen changes its interaction
// mode or a dialog answers: the units' carried items let go, the combine row fed, the talk state
// dropped, the relations dialog laid out, the talk with the unit a question was about started.
// The answers of the question dialog are not part of this build: they are refused with one log
// line.
#include "game/level/HotelLevel.h"

#include "game/units/HotelUnit.h"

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
    (void)answer;
    RefuseOnce("AnswerQuestion", "the answers of the question dialog");
}

void CHotelLevel::ShowAchievements()
{
    if (m_gameInterface)
        m_gameInterface->FillAchievementsDialog(achievementsCollected);
}
