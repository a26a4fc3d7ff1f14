#pragma once
// CLevelMiniGames: the level's side of the mini-games. A quest's use or combination asks for the
// puzzle of a code; the game screen takes the request up once nothing flies any more and opens
// the mini-game screen; the return from it completes the quest that waited for the puzzle
// (solved or skipped) or leaves it open (left by the back button). It keeps the request, the
// waiting quest, whether the puzzle was opened from a paper, and the skip and solve counts (the
// solved count is saved with the level, the skip count, which makes each further skip charge
// longer, is not).
#include <cstdint>

class CHotelLevel;

class CLevelMiniGames
{
public:
    explicit CLevelMiniGames(CHotelLevel& level) : m_level(level) {}
    CLevelMiniGames(const CLevelMiniGames&) = delete;
    CLevelMiniGames& operator=(const CLevelMiniGames&) = delete;

    // Asks for the mini-game of the code: an unknown code (no screen of its kind) is logged and
    // the level stays as it is; while a request waits, a second one is logged and dropped.
    bool Request(int32_t code, bool fromCombination);
    // The quest of an accepted use waits for the mini-game of the code.
    bool RequestForUse(int32_t code, int32_t stageIndex, int32_t questIndex, int32_t questKey);
    // A request waits for the game screen; its code (-1 none) and whether a combination asked.
    bool IsRequested() const { return m_requested; }
    int32_t GetRequestedCode() const { return m_code; }
    bool IsFromCombination() const { return m_fromCombination; }
    // The game screen takes the request to start it: the code and whether a combination asked
    // for it; the request is cleared (nothing else of the waiting quest changes).
    void TakeRequest(int32_t& code, bool& fromCombination);
    // The place of the quest whose use waits for the mini-game (-1: none).
    int32_t GetWaitingQuestIndex() const { return m_questIndex; }
    // The papers dialog starts the mini-game of a paper: no quest waits for it.
    void MarkFromPaper() { m_fromPaper = true; }
    bool IsFromPaper() const { return m_fromPaper; }
    // Back from a solved or skipped mini-game: unless it was opened from a paper, the waiting
    // quest is completed and its objects follow (the target plays its reaction, the item is
    // consumed); a skip raises the skip count, a solve the solved count; the music resumes and
    // the request is cleared.
    void OnDone(bool skipped);
    // Back from a mini-game left unsolved: no quest completes; the request is cleared and the
    // selected unit lets go of its target.
    void OnLeft();
    // Music channel 0 plays "minigame" (nothing when silent); channel 1 falls silent.
    void PlayMusic(bool silent);
    // How long the skip button charges: "MINIGAME_SKIP_FILL_TIME" plus
    // "MINIGAME_SKIP_FILL_ADD_TIME" for each skip so far.
    double GetSkipFillTime() const;
    int32_t GetSkipCount() const { return m_skipCount; }
    // Puzzles solved (saved with the level; a saved game's count is checked before it is set).
    int32_t GetSolvedCount() const { return m_solvedCount; }
    void SetSolvedCount(int32_t count) { m_solvedCount = count; }
    // Developer switch: a mini-game left by its back button counts as solved.
    bool DoesLeavingCountAsSolved() const { return m_leftCountsSolved; }
    void SetLeavingCountsAsSolved(bool on) { m_leftCountsSolved = on; }

private:
    void ClearRequest();

    CHotelLevel& m_level;
    bool m_requested = false;
    int32_t m_code = -1;
    bool m_fromCombination = false;
    bool m_fromPaper = false;
    // The quest whose use waits for the mini-game: its stage, place and id (-1: none).
    int32_t m_questStage = -1;
    int32_t m_questIndex = -1;
    int32_t m_questKey = -1;
    int32_t m_skipCount = 0;
    int32_t m_solvedCount = 0;
    bool m_leftCountsSolved = false;
};
