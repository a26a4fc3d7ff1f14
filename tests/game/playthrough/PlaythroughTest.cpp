// The demo played as a player plays it, from the program's first start to wherever the solution
// path ends: a new profile, a new game, the intro skipped, then every line of the path performed
// through the pointer's SDL events in the game's window. At each stage's beginning a frame is
// read back (something is drawn), the log names every stage that ended, and no error was
// logged on the way.
//
// For work on the late stages: with ORV_STORY_SAVES=<folder> (where the story's replay keeps the
// user folder as <folder>/stage-<n> when stage n has begun) and ORV_POINTER_FROM=<n>, the pointer
// continues the game kept at stage n through the main menu's Play, as a player continues a saved
// game, and plays the path from stage n's line to the path's end. Without them the play starts
// from a new profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/game/playthrough/PathPlayer.h"

namespace PlaythroughTest {

using Playthrough::EPathVerb;
using Playthrough::SPathStep;

class WholePlaythrough : public Playthrough::CPathPlayer
{
protected:
    // ---- The play from a kept save ----
    // The path's lines after stage n's, played on the game kept when stage n had begun.
    void PlayFromKeptStage(std::vector<SPathStep> steps, const std::filesystem::path& saves, int32_t stage)
    {
        const auto line = std::find_if(steps.begin(), steps.end(), [&](const SPathStep& step) {
            return step.verb == EPathVerb::Stage && step.Number(0) == stage;
        });
        ASSERT_NE(line, steps.end()) << "the path has no stage " << stage;
        steps.erase(steps.begin(), line + 1);
        bool ends = false;
        for (const SPathStep& step : steps)
            ends = ends || step.verb == EPathVerb::End;
        ContinueKeptGame(saves / ("stage-" + std::to_string(stage)));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(StageIndex(), stage) << "the kept game stands in another stage";
        m_stagesSeen.push_back({stage, FrameColours()});
        Play(steps);
        ASSERT_FALSE(HasFatalFailure());
        for (const auto& seen : m_stagesSeen)
            EXPECT_GT(seen.colours, 8u) << "stage " << seen.stage << ": the frame is flat";
        EXPECT_EQ(m_endSeen, ends);
        // The same reports that are no errors as in the play from a new profile.
        std::istringstream failed(LogLinesWith(": FAILED"));
        std::string unexpected;
        for (std::string text; std::getline(failed, text);)
            if (text.find("LoadLibrary(\"dsound.dll\") : FAILED") == std::string::npos &&
                text.find("Assigning generated class for '") == std::string::npos)
                unexpected += text + "\n";
        EXPECT_EQ(unexpected, "");
        EXPECT_EQ(LogLinesWith("ERROR"), "");
        // Every service the play asks for is there: no part of the game refuses its work.
        EXPECT_EQ(LogLinesWith("REFUSED"), "");
        // Every effect the level asks for by name is in the data set.
        EXPECT_EQ(LogLinesWith("Unable to find Vulk emitter"), "");
        // Every text the play showed fitted its control.
        EXPECT_EQ(m_textFits.Report(), "");
    }
};

// The first stage of the path that the pointer does not play yet: the path is played up to
// that stage's line, and the stage before it is played to its end. The story has 18 stages:
// past them, the whole path is played, to the credits and the main menu after them.
constexpr int32_t kFirstStageNotPlayed = 19;

TEST_F(WholePlaythrough, TheSolutionPathIsPlayedThroughThePointer)
{
    std::vector<SPathStep> steps = Playthrough::ReadSolutionPath(ORV_SOLUTION_PATH);
    ASSERT_FALSE(steps.empty());
    // A start from a kept save, when asked for (see above).
    if (const char* from = std::getenv("ORV_POINTER_FROM"); from && *from) {
        const char* saves = std::getenv("ORV_STORY_SAVES");
        ASSERT_TRUE(saves && *saves) << "ORV_POINTER_FROM needs ORV_STORY_SAVES, the folder of the kept saves";
        return PlayFromKeptStage(steps, saves, std::atoi(from));
    }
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
    EXPECT_EQ(LogLinesWith("REFUSED"), "");
    // Every text the play showed, on every drawn frame, fitted its control (TextFits.h).
    EXPECT_EQ(m_textFits.Report(), "");
}

} // namespace PlaythroughTest
