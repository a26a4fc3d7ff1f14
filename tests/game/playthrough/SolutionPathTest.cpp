// The solution path's reader: every form of line, and the lines it refuses with their numbers.
#include <gtest/gtest.h>

#include "tests/game/playthrough/SolutionPath.h"

namespace SolutionPathTest {

using namespace Playthrough;

TEST(SolutionPath, ReadsEveryFormOfLine)
{
    const std::vector<SPathStep> steps = ParseSolutionPath("# a comment\n"
                                                           "\n"
                                                           "stage 2   # the lobby\n"
                                                           "select 50001\n"
                                                           "use story-101\n"
                                                           "give 1 story-1101\n"
                                                           "combine 2005 2006 2007\n"
                                                           "walk hall\n"
                                                           "solve\n"
                                                           "answer no\n"
                                                           "continue\n"
                                                           "await quest 2416\n"
                                                           "restart\n"
                                                           "end\n");
    ASSERT_EQ(steps.size(), 12u);
    const EPathVerb verbs[] = {EPathVerb::Stage,    EPathVerb::Select,     EPathVerb::Use,     EPathVerb::Give,
                               EPathVerb::Combine,  EPathVerb::Walk,       EPathVerb::Solve,   EPathVerb::Answer,
                               EPathVerb::Continue, EPathVerb::AwaitQuest, EPathVerb::Restart, EPathVerb::End};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].verb, verbs[i]) << i;
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].Number(0), 2);
    EXPECT_EQ(steps[2].words, std::vector<std::string>{"story-101"});
    EXPECT_EQ(steps[3].Number(0), 1);
    EXPECT_EQ(steps[3].words[1], "story-1101");
    EXPECT_EQ(steps[4].words.size(), 3u);
    EXPECT_EQ(steps[7].words[0], "no");
    EXPECT_EQ(steps[9].Number(0), 2416);
    EXPECT_STREQ(VerbName(steps[9].verb), "await quest");
}

TEST(SolutionPath, RefusesMalformedLinesNamingTheLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"jump 3\n", "line 1: unknown action \"jump\""},
        {"\nuse\n", "line 2: \"use\" takes 1 words, not 0"},
        {"solve now\n", "line 1: \"solve\" takes 0 words, not 1"},
        {"combine 2005\n", "line 1: \"combine\" takes 2 or more words, not 1"},
        {"give key story-1101\n", "line 1: word 1 of \"give\" is not a number"},
        {"select 5x\n", "line 1: word 1 of \"select\" is not a number"},
        {"await stage 3\n", "line 1: \"await\" is followed by \"quest\""},
        {"await quest 99999999999\n", "line 1: word 1 of \"await quest\" is not a number"},
        {"answer maybe\n", "line 1: \"answer\" takes yes or no"},
    };
    for (const auto& c : cases) {
        try {
            ParseSolutionPath(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CSolutionPathError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SolutionPath, TheDemosPathIsReadable)
{
    const std::vector<SPathStep> steps = ReadSolutionPath(ORV_SOLUTION_PATH);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().verb, EPathVerb::Stage);
    EXPECT_THROW(ReadSolutionPath(std::string(ORV_SOLUTION_PATH) + ".missing"), CSolutionPathError);
}

} // namespace SolutionPathTest
