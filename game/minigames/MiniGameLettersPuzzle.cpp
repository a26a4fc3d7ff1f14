/*
 * Builds one question of the letters puzzle, judges the words put in its slots and keeps the wrong
 * ones for display. Choose reads and checks the variant's settings and texts, then draws decoys,
 * question and shuffle, replacing the state of the previous round. Judge compares a row with the
 * chosen answer and hands a mismatch to RecordAttempt, which starts the slide that UpdateScroll
 * runs down. Choose has to come first: with no answer set, Judge would find an empty word equal to
 * it and return Right.
 */
#include "game/minigames/MiniGameLettersPuzzle.h"

#include <cstdio>
#include <utility>

#include "engine/core/base/Exception.h"

namespace HotelMiniGames::LettersLocal {

// Patterns with a single placeholder leave b unused, which printf formatting permits. The result
// is cut at 127 characters.
std::string Format(const char* pattern, int32_t a, int32_t b = 0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

} // namespace HotelMiniGames::LettersLocal

using HotelMiniGames::LettersLocal::Format;

std::string CLettersPuzzle::DecoyCountName(int32_t variant)
{
    return Format("MINIGAME_LETTERS_VARIANT_%i_NUM_TRASH_LETTERS", variant);
}
std::string CLettersPuzzle::QuestionCountName(int32_t variant)
{
    return Format("MINIGAME_LETTERS_VARIANT_%i_NUM_QUESTIONS", variant);
}
std::string CLettersPuzzle::CandidatesKey(int32_t variant)
{
    return Format("MINIGAME_LETTERS_VARIANT_%i_TRASH_LETTERS", variant);
}
std::string CLettersPuzzle::QuestionKey(int32_t variant, int32_t question)
{
    return Format("MINIGAME_LETTERS_VARIANT_%i_QUESTION_%i", variant, question);
}
std::string CLettersPuzzle::AnswerKey(int32_t variant, int32_t question)
{
    return Format("MINIGAME_LETTERS_VARIANT_%i_ANSWER_%i", variant, question);
}

void CLettersPuzzle::Choose(int32_t variant, const ILettersTexts& texts, Engine::CRandom& random)
{
    // Checked before any draw: a count past the candidates or no question would divide by zero.
    const int32_t decoyCount = texts.GetInt(DecoyCountName(variant));
    std::u16string candidates = texts.GetWideText(CandidatesKey(variant));
    // The negative test comes first, since a negative count cast to size_t would become huge.
    if (decoyCount < 0 || size_t(decoyCount) > candidates.size())
        throw Engine::CException("Letters puzzle: '%s' asks for %d decoy letters, '%s' offers %d",
                                 DecoyCountName(variant).c_str(), decoyCount, CandidatesKey(variant).c_str(),
                                 int32_t(candidates.size()));
    const int32_t questionCount = texts.GetInt(QuestionCountName(variant));
    if (questionCount <= 0)
        throw Engine::CException("Letters puzzle: '%s' is %d, the variant has no question",
                                 QuestionCountName(variant).c_str(), questionCount);
    for (int32_t q = 1; q <= questionCount; ++q) {
        const std::u16string answer = texts.GetWideText(AnswerKey(variant, q));
        // With 5 decoys an answer of 15 letters passes and one of 16 is refused.
        if (answer.empty() || answer.size() + size_t(decoyCount) > size_t(kMaxLetters))
            throw Engine::CException("Letters puzzle: '%s' has %d letters and %d decoys go with it (1 to %d letters "
                                     "in all fit the buttons)",
                                     AnswerKey(variant, q).c_str(), int32_t(answer.size()), decoyCount, kMaxLetters);
    }
    // The decoys: distinct picks among the candidates.
    m_decoys.clear();
    // Erasing each pick keeps a position from being drawn twice, though a letter listed twice
    // among the candidates can still come up twice. The check above keeps the divisor above zero.
    for (int32_t i = 0; i < decoyCount; ++i) {
        const size_t g = size_t(random.Next() % uint32_t(candidates.size()));
        m_decoys.push_back(candidates[g]);
        candidates.erase(g, 1);
    }
    // The question.
    m_questionNumber = int32_t(random.Next() % uint32_t(questionCount)) + 1;
    m_question = texts.GetText(QuestionKey(variant, m_questionNumber));
    m_answer = texts.GetWideText(AnswerKey(variant, m_questionNumber));
    // The pool.
    m_pool = m_answer + m_decoys;
    // Both indexes may be equal, and that exchange changes nothing. The pool holds at least the
    // answer's one letter, so the modulo is valid.
    for (int32_t k = 0; k < kShuffleSwaps; ++k) {
        const size_t i = size_t(random.Next() % uint32_t(m_pool.size()));
        const size_t j = size_t(random.Next() % uint32_t(m_pool.size()));
        std::swap(m_pool[i], m_pool[j]);
    }
    // Old verdicts were measured against the previous answer, so they go with it.
    m_attempts.clear();
    m_scrollOffset = m_scrollStart = 0.0f;
}

CLettersPuzzle::EJudgement CLettersPuzzle::Judge(const std::vector<std::u16string>& slots, int32_t rowHeight)
{
    std::u16string word;
    // Slots beyond the answer's length are ignored.
    for (size_t k = 0; k < m_answer.size(); ++k) {
        if (k >= slots.size() || slots[k].empty())
            return EJudgement::Incomplete;
        word += slots[k];
    }
    if (word == m_answer)
        return EJudgement::Right;
    RecordAttempt(word, rowHeight);
    return EJudgement::Wrong;
}

void CLettersPuzzle::RecordAttempt(const std::u16string& word, int32_t rowHeight)
{
    CAttempt attempt;
    attempt.word = word;
    // For the answer CAT, the word CAR gives "001".
    for (size_t k = 0; k < word.size(); ++k)
        attempt.verdicts.push_back(k < m_answer.size() && word[k] == m_answer[k] ? '0' : '1');
    m_attempts.push_back(std::move(attempt));
    m_scrollOffset = 1.15f * float(rowHeight);
    m_scrollStart = m_scrollOffset;
}

void CLettersPuzzle::UpdateScroll(double dt)
{
    // The step is proportional to what is left: at dt 0.016 an offset of 46 loses 16 percent and
    // becomes 38.64. It would only approach zero, hence the cut-off.
    if (m_scrollOffset > kScrollEpsilon)
        m_scrollOffset -= m_scrollOffset * 10.0f * float(dt);
    else
        m_scrollOffset = 0.0f;
}
