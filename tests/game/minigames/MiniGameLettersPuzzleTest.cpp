// The letters puzzle's rules without a window: the words chosen from a table of settings and
// texts, the data refused before any draw (the counts that would divide by zero or overflow the
// twenty buttons), the judgement of full and partial rows, the history's marks and its slide.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/base/Exception.h"
#include "game/minigames/MiniGameLettersPuzzle.h"

namespace {

// Feeds the letters puzzle from two in-memory maps, so its rules run with no game data. Variant
// fills a table, Choose reads it through the ILettersTexts interface and draws from a generator
// with a fixed seed, and Judge or RecordAttempt then build the history that UpdateScroll slides.
// Choose has to come first, since the later calls work on the chosen answer. Each test makes its
// own puzzle and generator, so no state passes between them.
class CTableTexts : public ILettersTexts
{
public:
    int32_t GetInt(const std::string& name) const override
    {
        const auto found = ints.find(name);
        if (found == ints.end())
            throw Engine::CException("missing setting %s", name.c_str());
        return found->second;
    }
    // A missing text throws std::out_of_range from at(), not the engine's exception as a missing
    // setting does, so the refusal test's catch would not take it.
    std::string GetText(const std::string& key) const override { return texts.at(key); }
    std::u16string GetWideText(const std::string& key) const override
    {
        const std::string& text = texts.at(key);
        // Widens byte by byte, which is right only for plain ASCII words such as those used here.
        return std::u16string(text.begin(), text.end());
    }
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> texts;
};

// The keys are fixed to variant 3, so Choose must be called with 3. Questions and answers are
// numbered from 1 in the keys.
CTableTexts Variant(int32_t decoys, const std::string& candidates, const std::vector<std::string>& answers)
{
    CTableTexts t;
    t.ints["MINIGAME_LETTERS_VARIANT_3_NUM_TRASH_LETTERS"] = decoys;
    // The count follows the list, so an empty list gives the case with 0 questions.
    t.ints["MINIGAME_LETTERS_VARIANT_3_NUM_QUESTIONS"] = int32_t(answers.size());
    t.texts["MINIGAME_LETTERS_VARIANT_3_TRASH_LETTERS"] = candidates;
    for (size_t q = 0; q < answers.size(); ++q) {
        t.texts["MINIGAME_LETTERS_VARIANT_3_QUESTION_" + std::to_string(q + 1)] = "Q" + std::to_string(q + 1);
        t.texts["MINIGAME_LETTERS_VARIANT_3_ANSWER_" + std::to_string(q + 1)] = answers[q];
    }
    return t;
}

std::u16string Sorted(std::u16string s)
{
    std::sort(s.begin(), s.end());
    return s;
}

TEST(LettersPuzzle, ChoosesAQuestionDistinctDecoysAndAShuffledPool)
{
    const CTableTexts texts = Variant(3, "XYZW", {"BELL", "PORTER"});
    // Guards against a draw that sticks to one question, which the checks on a single seed would
    // let through.
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed < 40; ++seed) {
        Engine::CRandom random(seed);
        CLettersPuzzle puzzle;
        puzzle.Choose(3, texts, random);
        const int32_t q = puzzle.GetQuestionNumber();
        ASSERT_TRUE(q == 1 || q == 2);
        seen[q - 1] = true;
        EXPECT_EQ(puzzle.GetQuestion(), "Q" + std::to_string(q));
        EXPECT_EQ(puzzle.GetAnswer(), q == 1 ? u"BELL" : u"PORTER");
        ASSERT_EQ(puzzle.GetDecoys().size(), 3u);
        // Distinct picks among the candidates.
        std::u16string decoys = Sorted(puzzle.GetDecoys());
        // adjacent_find sees only neighbours, hence the sort first. It proves distinct picks
        // because the candidates X, Y, Z and W differ themselves.
        EXPECT_TRUE(std::adjacent_find(decoys.begin(), decoys.end()) == decoys.end());
        for (char16_t d : decoys)
            EXPECT_NE(std::u16string(u"XYZW").find(d), std::u16string::npos);
        // Sorting removes the shuffle but keeps repeats: BELL with three decoys must give seven
        // letters, both Ls among them.
        EXPECT_EQ(Sorted(puzzle.GetPool()), Sorted(puzzle.GetAnswer() + puzzle.GetDecoys()));
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both questions come up over the seeds";
}

// Each broken variant is refused at Choose with the setting or text named, before any draw.
TEST(LettersPuzzle, DataThatWouldDivideByZeroOrOverflowTheButtonsIsRefused)
{
    struct SCase
    {
        const char* what;
        CTableTexts texts;
        // The part of the setting's or text's name that the error must contain.
        const char* named;
    };
    // The empty answer is the second of two, so it must be refused whichever question a draw would
    // pick. Both length cases come to 21 letters, one over the limit: 21 + 0 and 17 + 4.
    const SCase cases[] = {
        {"more decoys than candidates", Variant(5, "XYZW", {"BELL"}), "NUM_TRASH_LETTERS"},
        {"a negative decoy count", Variant(-1, "XYZW", {"BELL"}), "NUM_TRASH_LETTERS"},
        {"no question", Variant(2, "XYZW", {}), "NUM_QUESTIONS"},
        {"an empty answer", Variant(2, "XYZW", {"BELL", ""}), "ANSWER_2"},
        {"21 letters", Variant(0, "XYZW", {"ABCDEFGHIJKLMNOPQRSTU"}), "ANSWER_1"},
        {"answer and decoys above 20", Variant(4, "XYZW", {"ABCDEFGHIJKLMNOPQ"}), "ANSWER_1"},
    };
    for (const SCase& c : cases) {
        Engine::CRandom random(7);
        CLettersPuzzle puzzle;
        try {
            puzzle.Choose(3, c.texts, random);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const Engine::CException& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << c.what << ": " << error.what();
        }
        // A fresh generator with the same seed gives the untouched cursor to compare with.
        EXPECT_EQ(random.CursorA(), Engine::CRandom(7).CursorA()) << c.what << ": nothing was drawn";
    }
    // The limits themselves are fine: 20 letters in all, all candidates as decoys.
    Engine::CRandom random(7);
    CLettersPuzzle puzzle;
    // 16 letters and 4 decoys make exactly 20.
    EXPECT_NO_THROW(puzzle.Choose(3, Variant(4, "XYZW", {"ABCDEFGHIJKLMNOP"}), random));
    EXPECT_EQ(puzzle.GetPool().size(), 20u);
}

TEST(LettersPuzzle, OnlyAFullRowIsJudgedAndAWrongWordIsMarkedWhereItDiffers)
{
    Engine::CRandom random(3);
    CLettersPuzzle puzzle;
    puzzle.Choose(3, Variant(0, "XYZW", {"PORTER"}), random);
    // An empty string stands for an unfilled slot; the next row is simply too short.
    EXPECT_EQ(puzzle.Judge({u"P", u"O", u"", u"T", u"E", u"R"}, 48), CLettersPuzzle::EJudgement::Incomplete);
    EXPECT_EQ(puzzle.Judge({u"P", u"O", u"R"}, 48), CLettersPuzzle::EJudgement::Incomplete);
    EXPECT_TRUE(puzzle.GetAttempts().empty());
    EXPECT_EQ(puzzle.Judge({u"R", u"O", u"P", u"T", u"E", u"R"}, 48), CLettersPuzzle::EJudgement::Wrong);
    ASSERT_EQ(puzzle.GetAttempts().size(), 1u);
    EXPECT_EQ(puzzle.GetAttempts()[0].word, u"ROPTER");
    // One digit per letter, 1 where it differs: ROPTER against PORTER differs at the first and
    // third places.
    EXPECT_EQ(puzzle.GetAttempts()[0].verdicts, "101000");
    // One attempt shifts the history by 1.15 times the height passed to Judge, 55.2 here. Start
    // and offset agree until UpdateScroll runs.
    EXPECT_FLOAT_EQ(puzzle.GetScrollOffset(), 1.15f * 48.0f);
    EXPECT_FLOAT_EQ(puzzle.GetScrollStart(), puzzle.GetScrollOffset());
    // Case counts: a lower-case letter is a different letter.
    EXPECT_EQ(puzzle.Judge({u"p", u"O", u"R", u"T", u"E", u"R"}, 48), CLettersPuzzle::EJudgement::Wrong);
    EXPECT_EQ(puzzle.GetAttempts().back().verdicts, "100000");
    // The right word solves even while the history slides.
    EXPECT_GT(puzzle.GetScrollOffset(), 1.0f);
    EXPECT_EQ(puzzle.Judge({u"P", u"O", u"R", u"T", u"E", u"R"}, 48), CLettersPuzzle::EJudgement::Right);
    // Still the two wrong words: the right one is not added to the history.
    EXPECT_EQ(puzzle.GetAttempts().size(), 2u);
    EXPECT_FLOAT_EQ(puzzle.HistoryScale(), 1.0f);
}

TEST(LettersPuzzle, TheHistorySlidesOutInAFewTenthsOfASecondAndLongAnswersShrinkIt)
{
    Engine::CRandom random(3);
    CLettersPuzzle puzzle;
    puzzle.Choose(3, Variant(0, "XYZW", {"RECEPTION"}), random);
    // Nine letters shrink the history, while the six of PORTER leave the scale at 1.
    EXPECT_FLOAT_EQ(puzzle.HistoryScale(), 0.82f);
    puzzle.RecordAttempt(u"RECEPTOIN", 40);
    const float start = puzzle.GetScrollOffset();
    puzzle.UpdateScroll(0.01);
    // A step of 0.01 s takes off a tenth of the offset.
    EXPECT_FLOAT_EQ(puzzle.GetScrollOffset(), start * 0.9f);
    for (int i = 0; i < 200; ++i)
        puzzle.UpdateScroll(0.01);
    // Exactly zero, not merely close: a tenth off at each of 200 steps would still leave about
    // 7e-10 of the start, so the slide must really end.
    EXPECT_EQ(puzzle.GetScrollOffset(), 0.0f);
}

} // namespace
