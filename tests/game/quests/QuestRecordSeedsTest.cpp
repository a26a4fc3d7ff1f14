// The seed corpus of the quest-record fuzz target is what the manager's own record writer makes
// of the target's small story today, and each seed reads back into a fresh story.
//
// ORV_WRITE_QUEST_SEEDS=1 in the environment writes the seeds into fuzz/corpus/quest_records/
// instead of checking them (after a change of the record layout or of the story).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/support/QuestRecordStory.h"
#include "tests/game/quests/QuestFixture.h"

namespace QuestTest {

namespace SeedTests {

class QuestRecordSeeds : public CQuestFixture
{
protected:
    void SetUp() override
    {
        CQuestFixture::SetUp();
        StartWithTexts();
    }
};

TEST_F(QuestRecordSeeds, TheCommittedSeedsAreTheRecordsOfTheFuzzStoryAndReadBack)
{
    const std::filesystem::path folder = ORV_QUEST_SEEDS_DIR;
    const char* write = std::getenv("ORV_WRITE_QUEST_SEEDS");
    const auto seeds = QuestRecordStory::Seeds();
    ASSERT_EQ(seeds.size(), 3u);
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ifstream in(folder / name, std::ios::binary);
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << "fuzz/corpus/quest_records/" << name << " differs from the writer's record";
        CHotelQuestManager read(nullptr);
        QuestRecordStory::Fill(read);
        ReadBack(bytes, [&](CArchive& ar) { read.Serialize(ar); });
        EXPECT_EQ(QuestRecordStory::Record(read), bytes);
    }
}

} // namespace SeedTests

} // namespace QuestTest
