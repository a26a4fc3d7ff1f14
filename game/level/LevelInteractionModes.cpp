// What the in-game dialog manager asks of the level when the game screen changes its interaction
// mode or a dialog answers: the units' carried items let go, the combine row fed, the talk state
// dropped, the relations dialog laid out, the talk with the unit a question was about started,
// the question dialog's answers passed to the characters that wait for them or, for a quest's
// own question, to the quest that waits for the yes; and the characters' questions taken and
// put into the ask dialog.
#include "game/level/LevelInteractionModes.h"

#include "game/level/HotelLevel.h"

#include "engine/core/io/Log.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"

using HotelObjects::CHotelUnit;

void CLevelInteractionModes::ClearUnitTargets()
{
    for (const auto& [id, unit] : m_level.Units().GetUnits())
        if (unit.IsAlive() && !unit->targetInUse)
            unit->SetTargetObject(nullptr);
}

void CLevelInteractionModes::UseItemOnObject(IGameObject* item)
{
    if (item && item->GetRefCount() > 0)
        m_level.Combine().AddItemToCombine(item);
}

void CLevelInteractionModes::ResetTalkState()
{
    talkStage = 0;
    talkAdvance = false;
    talkUnits[0] = talkUnits[1] = -1;
    talkCount = 0;
}

void CLevelInteractionModes::ShowLoveDialog()
{
    if (m_level.GetGameInterface())
        m_level.GetGameInterface()->RefreshLoveDialog();
}

void CLevelInteractionModes::StartTalkWithAskedUnit()
{
    // The unit the question was about is the active object: the selected unit walks up to it.
    m_level.Talk().BringUnitsTogether();
}

void CLevelInteractionModes::ForgetAskedQuests()
{
    m_askedQuests[0] = m_askedQuests[1] = SAskedQuest();
    m_askingCharacter = -1;
}

void CLevelInteractionModes::AnswerQuestion(int32_t answer)
{
    if (answer == 0)
        AnswerYes();
    else
        AnswerNo();
}

void CLevelInteractionModes::AnswerYes()
{
    // The characters that wait for the answer go on with their order.
    bool waited = false;
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1}) {
        const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit || !unit->Balloon().questionWait)
            continue;
        waited = true;
        unit->Balloon().questionWait = 0;
        if (HotelPatterns::CBasePattern* pattern = unit->GetPattern())
            pattern->answeredYes = 1;
    }
    // A yes to a quest's question: the asked quest completes and its objects follow (the target
    // plays its reaction, the item is consumed).
    const SAskedQuest asked = m_askingCharacter >= 0 && m_askingCharacter < 2 ? m_askedQuests[m_askingCharacter] : SAskedQuest();
    if (!waited && asked.index >= 0) {
        if (IHotelQuestManager* quests = m_level.GetQuestManager()) {
            int32_t targetId = 0;
            int32_t itemId = 0;
            quests->CompleteDeferredQuestAt(asked.stage, asked.index, asked.key, true, targetId, itemId);
            m_level.Consume().ApplyQuestObjects(targetId, itemId);
        }
    } else if (!waited) {
        CLog::Get().WriteLine("CHotelLevel::AnswerYes(...) : no character and no quest waits for the answer");
    }
    ForgetAskedQuests();
}

void CLevelInteractionModes::AnswerNo()
{
    // The characters that wait for the answer drop their order (and take up their own again).
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1}) {
        const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit || !unit->Balloon().questionWait)
            continue;
        unit->Balloon().questionWait = 0;
        // Opacity back to 1, path requests withdrawn, the pattern aborted and dropped.
        unit->CancelCommand(true);
        unit->patternRestart = 1;
    }
    // A quest that waited for the question stays open.
    ForgetAskedQuests();
}

// ---- The characters' questions ----

namespace {
// The place of a character (50001, 50002) in the level's per-character lists; -1 for any other.
int32_t CharacterSlot(int32_t unitId)
{
    const int32_t slot = unitId - HotelObjects::kFirstCharacterId;
    return slot == 0 || slot == 1 ? slot : -1;
}
} // namespace

void CLevelInteractionModes::RememberAskedQuest(int32_t unitId, int32_t stage, int32_t index, int32_t key)
{
    const int32_t slot = CharacterSlot(unitId);
    if (slot >= 0)
        m_askedQuests[slot] = SAskedQuest{stage, index, key};
}

bool CLevelInteractionModes::HasCharacterRequest() const
{
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1})
        if (const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().FindUnit(id); unit && unit->Balloon().questionShow)
            return true;
    return false;
}

Engine::ref_ptr<CHotelUnit> CLevelInteractionModes::TakeCharacterRequest()
{
    Engine::ref_ptr<CHotelUnit> asking;
    for (int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kFirstCharacterId + 1}) {
        const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().FindUnit(id);
        if (!unit || !unit->Balloon().questionShow)
            continue;
        unit->Balloon().questionShow = 0;
        if (!asking) {
            asking = unit;
            continue;
        }
        // One question at a time: the other character gives up its order and its question, so
        // that the answer to the first reaches neither its wait nor its quest.
        unit->CancelCommand(false);
        unit->Balloon().questionWait = 0;
        m_askedQuests[CharacterSlot(id)] = SAskedQuest();
    }
    return asking;
}

bool CLevelInteractionModes::ShowAskDialog(CHotelUnit* unit)
{
    if (!unit || !m_level.GetGameInterface() || !m_level.GetGameInterface()->ShowAskQuestion(unit->Balloon().questionText))
        return false;
    m_askingCharacter = CharacterSlot(unit->id);
    return true;
}

void CLevelInteractionModes::ShowAchievements()
{
    if (m_level.GetGameInterface())
        m_level.GetGameInterface()->FillAchievementsDialog(m_level.Achievements().achievementsCollected);
}
