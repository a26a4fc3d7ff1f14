// The seed corpus of the tutorial-record fuzz target is what the tutorial's own writer makes of
// the demo hotel's script today (built, half way, finished), and each seed reads back into the
// tutorial of a freshly loaded hotel and is stored again unchanged.
//
// ORV_WRITE_TUTORIAL_SEEDS=1 in the environment writes the seeds into
// fuzz/corpus/tutorial_record/ instead of checking them (after a change of the record or of the
// script).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/support/TutorialRecord.h"
#include "game/quests/StoryMaker.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

namespace {

class TutorialRecordSeeds : public CUnitWalkFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CUnitWalkFixture::TearDown();
    }

    CHotelStoryMaker m_story;
};

TEST_F(TutorialRecordSeeds, TheCommittedSeedsAreTheTutorialsRecordsAndReadBack)
{
    InstallStoryMaker(&m_story);
    CHotelLevel& level = LoadWithSounds();
    auto* tutorial = dynamic_cast<CHotelTutorial*>(level.GetTutorial());
    ASSERT_TRUE(tutorial) << m_work->LogText();
    const TutorialRecord::Bytes built = TutorialRecord::Record(*tutorial);
    const std::filesystem::path folder = ORV_TUTORIAL_SEEDS_DIR;
    const char* write = std::getenv("ORV_WRITE_TUTORIAL_SEEDS");
    const auto seeds = TutorialRecord::Seeds(*tutorial);
    ASSERT_EQ(seeds.size(), 3u);
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ifstream in(folder / name, std::ios::binary);
        const TutorialRecord::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << "fuzz/corpus/tutorial_record/" << name << " differs from the writer's record";
        TutorialRecord::Read(*tutorial, built);
        TutorialRecord::Read(*tutorial, bytes);
        // A loaded record always counts as changed; otherwise the bytes come back as stored.
        TutorialRecord::Bytes again = TutorialRecord::Record(*tutorial);
        TutorialRecord::Bytes expected = bytes;
        expected[4] = 1;
        EXPECT_EQ(again, expected);
    }
    // The half-way record puts the tutorial half way.
    TutorialRecord::Read(*tutorial, seeds[1].second);
    EXPECT_EQ(size_t(tutorial->current), tutorial->steps.size() / 2);
    EXPECT_TRUE(tutorial->steps.front()->done);
    EXPECT_FALSE(tutorial->steps.back()->done);
}

} // namespace

} // namespace LevelTest
