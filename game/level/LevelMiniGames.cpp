// The level's side of the mini-games: the request that the game screen turns into the
// mini-game screen, and the return from it, which completes the quest that waited for the
// puzzle (solved or skipped) or leaves it open (left by the back button).
#include "game/level/LevelMiniGames.h"

#include "engine/core/io/Log.h"
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelUnit.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/SavedCounters.h"

// Both refusals return before any field is written, so a false result leaves an earlier request
// exactly as it was. The screen check comes first, so an unknown code is logged as such even while
// another request waits.
bool CLevelMiniGames::Request(int32_t code, bool fromCombination)
{
    if (!HasMiniGameMaker(code)) {
        CLog::Get().WriteLine("CHotelLevel::RequestMiniGame(%d) : no mini-game screen is registered for kind 0x%X, the "
                              "game stays in the level",
                              code, unsigned(HotelShell::MiniGameKindOf(code)));
        return false;
    }
    if (m_requested) {
        CLog::Get().WriteLine("CHotelLevel::RequestMiniGame(%d) : the mini-game %d is asked for already, the second "
                              "request is dropped",
                              code, m_code);
        return false;
    }
    m_requested = true;
    m_code = code;
    m_fromCombination = fromCombination;
    return true;
}

bool CLevelMiniGames::RequestForUse(int32_t code, int32_t stageIndex, int32_t questIndex, int32_t questKey)
{
    if (!Request(code, false))
        return false;
    // Written only after Request has accepted: a refused second use must not replace the quest
    // that waits for the first puzzle.
    m_questStage = stageIndex;
    m_questIndex = questIndex;
    m_questKey = questKey;
    return true;
}

// The quest fields and the paper mark stay set, because OnDone still reads them when the puzzle
// ends, long after the request was taken.
void CLevelMiniGames::TakeRequest(int32_t& code, bool& fromCombination)
{
    code = m_code;
    fromCombination = m_fromCombination;
    m_requested = false;
    m_code = -1;
    m_fromCombination = false;
}

// Unlike TakeRequest this also forgets the quest and the paper mark, so the next puzzle cannot
// complete a quest left from this one.
void CLevelMiniGames::ClearRequest()
{
    m_requested = false;
    m_code = -1;
    m_fromCombination = false;
    m_fromPaper = false;
    m_questStage = -1;
    m_questIndex = -1;
    m_questKey = -1;
}

void CLevelMiniGames::OnDone(bool skipped)
{
    // A combination's quest completed before its mini-game, and a paper read from the inventory
    // completes none: only a use's quest waits here.
    if (!m_fromPaper && m_questIndex >= 0)
        if (IHotelQuestManager* quests = m_level.GetQuestManager()) {
            // Both ids start at 0, which is what ApplyQuestObjects receives for one that the quest
            // manager leaves unset.
            int32_t targetId = 0;
            int32_t itemId = 0;
            quests->CompleteDeferredQuestAt(m_questStage, m_questIndex, m_questKey, false, targetId, itemId);
            m_level.Consume().ApplyQuestObjects(targetId, itemId);
        }
    if (skipped)
        HotelLevel::CountOne(m_skipCount);
    else
        HotelLevel::CountOne(m_solvedCount);
    // This starts the next numbered game track, not the one the puzzle interrupted, and so
    // advances the saved track counter.
    m_level.ResumeGameMusic();
    ClearRequest();
}

void CLevelMiniGames::OnLeft()
{
    m_level.ResumeGameMusic();
    if (const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().GetSelectedUnit())
        unit->SetTargetObject(nullptr);
    ClearRequest();
}

void CLevelMiniGames::PlayMusic(bool silent)
{
    CHotelPartManager* partManager = m_level.GetPartManager();
    // Two things can be absent: the part manager (null pointer) and its common data (empty
    // reference), hence the double test below.
    const Engine::ref_ptr<HotelData::CHotelCommonData>* common = partManager ? &partManager->GetCommonData() : nullptr;
    Engine::Sound::CPartSound* sound = common && *common ? (*common)->GetSoundPart().Get() : nullptr;
    if (!sound)
        return;
    sound->PlayMusic(0, silent ? nullptr : "minigame", -1.0);
    sound->PlayMusic(1, nullptr, -1.0);
}

double CLevelMiniGames::GetSkipFillTime() const
{
    // The charge grows linearly: with settings of 30 and 10, two earlier skips give 30 + 2 * 10 =
    // 50.
    return double(m_level.Resources().GetFloatSetting(HotelLevel::kMinigameSkipFillTime)) +
           double(m_skipCount) * double(m_level.Resources().GetFloatSetting(HotelLevel::kMinigameSkipFillAddTime));
}
