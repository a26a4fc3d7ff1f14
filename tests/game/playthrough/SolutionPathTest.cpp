// The solution path's reader: every form of line, and the lines it refuses with their numbers;
// and the names of the demo's path, each one object of the real level.
#include <gtest/gtest.h>

#include "game/level/HotelLevel.h"
#include "game/level/ButtonObjects.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/playthrough/SolutionPath.h"

namespace SolutionPathTest {

using namespace Playthrough;

// One line for each verb but stand, which has its own test below. The lines stand in one text, so
// the test also covers how comments and empty lines affect the steps and their numbering.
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
                                                           "end\n"
                                                           "read 18099\n"
                                                           "click 18046\n");
    // Sixteen lines go in; the comment line and the empty one give no step, which leaves fourteen.
    // The check is fatal because the steps are indexed below.
    ASSERT_EQ(steps.size(), 14u);
    const EPathVerb verbs[] = {EPathVerb::Stage,    EPathVerb::Select,     EPathVerb::Use,     EPathVerb::Give,
                               EPathVerb::Combine,  EPathVerb::Walk,       EPathVerb::Solve,   EPathVerb::Answer,
                               EPathVerb::Continue, EPathVerb::AwaitQuest, EPathVerb::Restart, EPathVerb::End,
                               EPathVerb::Read,     EPathVerb::Click};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].verb, verbs[i]) << i;
    // The first step comes from the third line: skipped lines still count, so that a message
    // points to the right place in the file.
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].Number(0), 2);
    EXPECT_EQ(steps[2].words, std::vector<std::string>{"story-101"});
    EXPECT_EQ(steps[3].Number(0), 1);
    EXPECT_EQ(steps[3].words[1], "story-1101");
    EXPECT_EQ(steps[4].words.size(), 3u);
    EXPECT_EQ(steps[7].words[0], "no");
    // The word "quest" has been removed by the parser, so the key is at index 0.
    EXPECT_EQ(steps[9].Number(0), 2416);
    EXPECT_STREQ(VerbName(steps[9].verb), "await quest");
    EXPECT_EQ(steps[12].Number(0), 18099);
    EXPECT_STREQ(VerbName(steps[12].verb), "read");
    EXPECT_EQ(steps[13].Number(0), 18046);
    EXPECT_STREQ(VerbName(steps[13].verb), "click");
}

TEST(SolutionPath, RefusesMalformedLinesNamingTheLine)
{
    // The cases go through the parser's refusals in turn: an unknown verb, a wrong number of
    // words, then words of the wrong kind. The second case starts with an empty line to show that
    // the number in the message counts it.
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
        {"read card\n", "line 1: word 1 of \"read\" is not a number"},
        {"read\n", "line 1: \"read\" takes 1 words, not 0"},
        {"click crisps\n", "line 1: word 1 of \"click\" is not a number"},
    };
    for (const auto& c : cases) {
        try {
            ParseSolutionPath(c.text);
            // Reached only when the parser threw nothing. The failure is recorded without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CSolutionPathError& e) {
            // A search within the message, not a comparison, because the thrown text has "solution
            // path, " in front of the line number.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A character stood on a floor button while the next lines are played: one object named.
TEST(SolutionPath, ReadsAStandOnAFloorButton)
{
    // The comment after the name is cut away, which leaves exactly the one word that stand takes.
    const std::vector<SPathStep> steps = ParseSolutionPath("stand story-9113   # she holds her button\n");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].verb, EPathVerb::Stand);
    EXPECT_EQ(steps[0].words, std::vector<std::string>{"story-9113"});
    EXPECT_STREQ(VerbName(steps[0].verb), "stand");
    // Both sides of the word count are tried: no object, then two.
    EXPECT_THROW(ParseSolutionPath("stand\n"), CSolutionPathError);
    EXPECT_THROW(ParseSolutionPath("stand story-9111 story-9113\n"), CSolutionPathError);
}

TEST(SolutionPath, TheDemosPathIsReadable)
{
    const std::vector<SPathStep> steps = ReadSolutionPath(ORV_SOLUTION_PATH);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().verb, EPathVerb::Stage);
    // A file that cannot be opened must throw; an empty list of steps would look like a path with
    // nothing to do.
    EXPECT_THROW(ReadSolutionPath(std::string(ORV_SOLUTION_PATH) + ".missing"), CSolutionPathError);
}

// The demo's path against the demo's level as the game loads it: every object a line names is
// exactly one object of the level by its name in the level file (the players find it by that
// name), every item and character named by its id is there.
class SolutionPathNames : public LevelTest::CLevelFixture
{
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before the game is started on a fixture that is not ready.
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (!HasFatalFailure())
            Start();
    }
};

TEST_F(SolutionPathNames, EveryObjectThePathNamesIsOneObjectOfTheLevel)
{
    const std::vector<SPathStep> steps = ReadSolutionPath(ORV_SOLUTION_PATH);
    CHotelLevel& level = MakeLevel();
    level.Load();
    // Counts the names as they are used, so an object named on three lines adds three.
    size_t named = 0;
    for (const SPathStep& step : steps) {
        // Each step first sorts its words into object names and item ids, and the loops at the end
        // check both kinds in one place. Characters are checked at once, since they are looked up
        // among the units and not among the objects.
        std::vector<std::string> names;
        std::vector<int32_t> items;
        if (step.verb == EPathVerb::Use || step.verb == EPathVerb::Stand)
            names.push_back(step.words[0]);
        // A character stands only on a floor button (nothing else is held down by standing).
        if (step.verb == EPathVerb::Stand) {
            EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelFloorButton>(FindPathObject(level, step.words[0]).Get()))
                << "line " << step.line << ": \"" << step.words[0] << "\" is no floor button";
        }
        // Give fills both lists: its first word is the item's id, its second the name of the
        // object that receives it.
        if (step.verb == EPathVerb::Give) {
            items.push_back(step.Number(0));
            names.push_back(step.words[1]);
        }
        if (step.verb == EPathVerb::Combine)
            for (size_t i = 0; i < step.words.size(); ++i)
                items.push_back(step.Number(i));
        if (step.verb == EPathVerb::Read || step.verb == EPathVerb::Click)
            items.push_back(step.Number(0));
        if (step.verb == EPathVerb::Select) {
            EXPECT_TRUE(level.Units().FindUnit(step.Number(0))) << "line " << step.line << ": no character " << step.words[0];
        }
        for (const std::string& name : names) {
            // Zero means a misspelt or absent object. Two or more would leave the players with
            // whichever comes first in the level's list, so exactly one is required.
            EXPECT_EQ(CountPathObjects(level, name), 1u) << "line " << step.line << ": \"" << name << "\"";
            ++named;
        }
        // This asks only that the item exists in the level, not that the character could hold it
        // at that point of the story.
        for (int32_t id : items)
            EXPECT_TRUE(level.Objects().GetObjectById(id)) << "line " << step.line << ": no item " << id;
    }
    // Keeps the test from passing on a path that names almost nothing, where the loops above would
    // have little to check.
    EXPECT_GT(named, 50u) << "the path names the objects of the whole story";
    // A name that does not end in the object's id is found by the name itself.
    const Engine::ref_ptr<HotelObjects::IGameObject> deck = FindPathObject(level, "turntable-stand");
    // Fatal, because the next line reads through the pointer.
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->id, 2251);
    // The lookup does not fall back on the id: object 2251 exists, yet a name built from its
    // number finds nothing.
    EXPECT_EQ(FindPathObject(level, "story-2251"), nullptr);
    EXPECT_EQ(FindPathObject(level, "no-such-object"), nullptr);
}

} // namespace SolutionPathTest
