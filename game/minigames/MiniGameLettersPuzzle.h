#pragma once
// The letters puzzle's own rules, apart from its screen: which question is asked, its answer,
// the decoy letters drawn from the variant's candidates, the pool of letter buttons (answer and
// decoys shuffled), the judgement of a full row of answer slots and the history of wrong words
// (each letter marked when it differs from the answer's letter at its place), with the slide of
// the history when a line is added. The screen (CHotelMiniGameLetters) reads the texts and
// settings through ILettersTexts, moves the letters between its buttons and draws the history.
//
// The data is checked before anything is drawn: a decoy count above the number of candidates
// (or below 0), a variant without questions, an answer of no letter or of more than 20, or an
// answer and its decoys together above 20 letters (there are 20 buttons) are refused with an
// exception naming the setting or text. Every answer of the variant is checked, so that a broken
// one is found whichever question comes up.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/Random.h"

// Where the puzzle's words come from (the settings and the locale).
class ILettersTexts
{
public:
    virtual int32_t GetInt(const std::string& name) const = 0;
    virtual std::string GetText(const std::string& key) const = 0;
    virtual std::u16string GetWideText(const std::string& key) const = 0;

protected:
    ~ILettersTexts() = default;
};

class CLettersPuzzle
{
public:
    struct CAttempt
    {
        std::u16string word;
        // One character per letter: '0' where the letter is the answer's at that place, '1' else.
        std::string verdicts;
    };
    enum class EJudgement
    {
        Incomplete,
        Wrong,
        Right,
    };

    // The buttons of each row.
    static constexpr int32_t kMaxLetters = 20;
    static constexpr int32_t kShuffleSwaps = 20;
    // Below this the history's slide counts as over.
    static constexpr float kScrollEpsilon = 0.0001f;

    // The decoys, the question and the pool for the variant, drawing from `random` in this
    // order: one draw per decoy, one for the question, two per exchange of the shuffle.
    void Choose(int32_t variant, const ILettersTexts& texts, Engine::CRandom& random);

    // Judges the slots' letters in order (an empty entry: a slot not filled). Incomplete while a
    // slot of the answer's length is empty; a wrong word is recorded with the row height (the
    // slot sprite's height, whole pixels) that sets the slide.
    EJudgement Judge(const std::vector<std::u16string>& slots, int32_t rowHeight);
    // Appends the attempt and starts the slide (offset = 1.15 x the row height).
    void RecordAttempt(const std::u16string& word, int32_t rowHeight);
    // The slide shrinks by a factor of about e every 0.1 s.
    void UpdateScroll(double dt);

    const std::string& GetQuestion() const { return m_question; }
    const std::u16string& GetAnswer() const { return m_answer; }
    const std::u16string& GetDecoys() const { return m_decoys; }
    const std::u16string& GetPool() const { return m_pool; }
    int32_t GetQuestionNumber() const { return m_questionNumber; }
    const std::vector<CAttempt>& GetAttempts() const { return m_attempts; }
    float GetScrollOffset() const { return m_scrollOffset; }
    float GetScrollStart() const { return m_scrollStart; }
    // 0.82 when the answer has more than 8 letters, else 1.
    float HistoryScale() const { return m_answer.size() > 8 ? 0.82f : 1.0f; }

    // The keys and settings of a variant.
    static std::string DecoyCountName(int32_t variant);
    static std::string QuestionCountName(int32_t variant);
    static std::string CandidatesKey(int32_t variant);
    static std::string QuestionKey(int32_t variant, int32_t question);
    static std::string AnswerKey(int32_t variant, int32_t question);

private:
    std::string m_question;
    std::u16string m_answer;
    std::u16string m_decoys;
    std::u16string m_pool;
    int32_t m_questionNumber = 0;
    float m_scrollOffset = 0.0f;
    float m_scrollStart = 0.0f;
    std::vector<CAttempt> m_attempts;
};
