// What the in-game dialog manager asks of the level when the game screen changes its interaction
// mode or a dialog answers: the units' carried items let go, the combine row fed, the talk state
// dropped, the relations dialog laid out. The talks and questions between the characters and
// the achievements panel are not part of this build: their requests are refused with one log
// line each.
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
    RefuseOnce("StartTalkWithAskedUnit", "the talk between the selected unit and the unit asked about");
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
