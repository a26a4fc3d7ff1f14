// The demo played as a player plays it, from the program's first start to wherever the solution
// path ends: a new profile, a new game, the intro skipped, then every line of the path performed
// through the pointer's SDL events in the game's window. At each stage's beginning a frame is
// read back (something is drawn), the log names every stage that ended, and no error was
// logged on the way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/game/playthrough/PathPlayer.h"

namespace PlaythroughTest {

using Playthrough::EPathVerb;
using Playthrough::SPathStep;

class WholePlaythrough : public Playthrough::CPathPlayer
{
};

// The first stage of the path that the pointer does not play yet: the path is played up to
// that stage's line, and the stage before it is played to its end. The story has 18 stages:
// past them, the whole path is played, to the credits and the main menu after them.
constexpr int32_t kFirstStageNotPlayed = 19;

TEST_F(WholePlaythrough, TheSolutionPathIsPlayedThroughThePointer)
{
    std::vector<SPathStep> steps = Playthrough::ReadSolutionPath(ORV_SOLUTION_PATH);
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].verb == EPathVerb::Stage && steps[i].Number(0) >= kFirstStageNotPlayed) {
            steps.resize(i);
            break;
        }
    ASSERT_FALSE(steps.empty());
    int32_t lastStage = -1;
    bool ends = false;
    for (const SPathStep& step : steps) {
        if (step.verb == EPathVerb::Stage)
            lastStage = step.Number(0);
        ends = ends || step.verb == EPathVerb::End;
    }

    StartWithNewProfile("Tester");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(StageIndex(), 1) << "a new game begins in the story's first stage";
    EXPECT_GT(FrameColours(), 8u) << "the game's first frame is drawn";

    Play(steps);
    ASSERT_FALSE(HasFatalFailure());

    // Every stage the path names was reached, each with a frame that is not one flat colour.
    ASSERT_FALSE(m_stagesSeen.empty());
    EXPECT_EQ(m_stagesSeen.back().stage, lastStage);
    for (const auto& seen : m_stagesSeen)
        EXPECT_GT(seen.colours, 8u) << "stage " << seen.stage << ": the frame is flat";
    EXPECT_EQ(m_endSeen, ends);
    if (!ends) {
        // The path's last stage played to its end: the story moves on and the stage's end is
        // logged.
        ASSERT_TRUE(Level());
        int32_t guard = 0;
        while (StageIndex() == lastStage && guard++ < 1200)
            Step();
        EXPECT_EQ(StageIndex(), lastStage + 1) << "the path's last stage ends\n" << LogTail(120);
        EXPECT_TRUE(Logged(("SURVEY: STAGE_" + std::to_string(lastStage - 1) + " = ").c_str())) << LogTail();
        EXPECT_GT(FrameColours(), 8u) << "the frame after the last stage";
    }
    // No error on the way. Two kinds of "FAILED" line are reports, not errors: the sound
    // library is absent on purpose (the fixture's silent device, so that no clock but the test's
    // drives the screens), and the scene files have no compiled classes in the data set.
    std::istringstream failed(LogLinesWith(": FAILED"));
    std::string unexpected;
    for (std::string line; std::getline(failed, line);)
        if (line.find("LoadLibrary(\"dsound.dll\") : FAILED") == std::string::npos &&
            line.find("Assigning generated class for '") == std::string::npos)
            unexpected += line + "\n";
    EXPECT_EQ(unexpected, "");
    EXPECT_EQ(LogLinesWith("ERROR"), "");
}

} // namespace PlaythroughTest
