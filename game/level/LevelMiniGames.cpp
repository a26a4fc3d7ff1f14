// The level's side of the mini-games: the request that the game screen turns into the
// mini-game screen, and the return from it, which completes the quest that waited for the
// puzzle (solved or skipped) or leaves it open (left by the back button).
#include "engine/core/io/Log.h"
#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelUnit.h"
#include "game/level/SavedCounters.h"

bool CHotelLevel::RequestMiniGame(int32_t code, bool fromCombination)
{
    if (!HasMiniGameMaker(code)) {
        CLog::Get().WriteLine("CHotelLevel::RequestMiniGame(%d) : no mini-game screen is registered for kind 0x%X, the "
                              "game stays in the level",
                              code, unsigned(HotelShell::MiniGameKindOf(code)));
        return false;
    }
    if (miniGameRequested) {
        CLog::Get().WriteLine("CHotelLevel::RequestMiniGame(%d) : the mini-game %d is asked for already, the second "
                              "request is dropped",
                              code, requestedMiniGame);
        return false;
    }
    miniGameRequested = true;
    requestedMiniGame = code;
    miniGameFromCombination = fromCombination;
    return true;
}

bool CHotelLevel::RequestMiniGameForUse(int32_t code, int32_t stageIndex, int32_t questIndex, int32_t questKey)
{
    if (!RequestMiniGame(code, false))
        return false;
    miniGameQuestStage = stageIndex;
    miniGameQuestIndex = questIndex;
    miniGameQuestKey = questKey;
    return true;
}

void CHotelLevel::TakeMiniGameRequest(int32_t& code, bool& fromCombination)
{
    code = requestedMiniGame;
    fromCombination = miniGameFromCombination;
    miniGameRequested = false;
    requestedMiniGame = -1;
    miniGameFromCombination = false;
}

namespace {
void ClearMiniGameRequest(CHotelLevel& level)
{
    level.miniGameRequested = false;
    level.requestedMiniGame = -1;
    level.miniGameFromCombination = false;
    level.miniGameFromPaper = false;
    level.miniGameQuestStage = -1;
    level.miniGameQuestIndex = -1;
    level.miniGameQuestKey = -1;
}
} // namespace

void CHotelLevel::OnMiniGameDone(bool skipped)
{
    // A combination's quest completed before its mini-game, and a paper read from the inventory
    // completes none: only a use's quest waits here.
    if (!miniGameFromPaper && miniGameQuestIndex >= 0)
        if (IHotelQuestManager* quests = GetQuestManager()) {
            int32_t targetId = 0;
            int32_t itemId = 0;
            quests->CompleteDeferredQuestAt(miniGameQuestStage, miniGameQuestIndex, miniGameQuestKey, false, targetId,
                                            itemId);
            ApplyQuestObjects(targetId, itemId);
        }
    if (skipped)
        HotelLevel::CountOne(miniGameSkipCount);
    else
        HotelLevel::CountOne(puzzlesSolved);
    ResumeGameMusic();
    ClearMiniGameRequest(*this);
}

void CHotelLevel::OnMiniGameLeft()
{
    ResumeGameMusic();
    if (const ref_ptr<HotelObjects::CHotelUnit> unit = GetSelectedUnit())
        unit->SetTargetObject(nullptr);
    ClearMiniGameRequest(*this);
}

void CHotelLevel::PlayMiniGameMusic(bool silent)
{
    const ref_ptr<HotelData::CHotelCommonData>* common = m_partManager ? &m_partManager->GetCommonData() : nullptr;
    Engine::Sound::CPartSound* sound = common && *common ? (*common)->GetSoundPart().Get() : nullptr;
    if (!sound)
        return;
    sound->PlayMusic(0, silent ? nullptr : "minigame", -1.0);
    sound->PlayMusic(1, nullptr, -1.0);
}
