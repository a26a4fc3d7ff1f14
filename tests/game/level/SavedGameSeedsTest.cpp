// The seed corpus of the saved-game fuzz target is what the level's own record writer makes of
// the target's small level today (fuzz/support/SavedGameLevel.h), and each seed reads back into
// a freshly loaded small level and is written again as it was.
//
// ORV_WRITE_SAVED_GAME_SEEDS=1 in the environment writes the seeds into fuzz/corpus/saved_game/
// instead of checking them (after a change of the record layout or of the small level).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "fuzz/support/SavedGameLevel.h"
#include "game/level/HotelInventory.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

class SavedGameSeeds : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
        WriteOverride("place/level01.place", SavedGameLevel::PlaceBytes());
    }
    CHotelLevel& LoadSmallLevel()
    {
        m_level.reset();
        m_data.Reset();
        CHotelLevel& level = MakeLevel();
        level.Load();
        // A level in play: the intro was played or skipped (a saved game reads the flag as
        // false whatever it holds).
        level.introPending = false;
        return level;
    }
};

TEST_F(SavedGameSeeds, TheCommittedSeedsAreTheRecordsOfTheSmallLevelAndReadBack)
{
    std::vector<std::pair<std::string, SavedGameLevel::Bytes>> seeds;
    seeds.emplace_back("fresh", SavedGameLevel::Record(LoadSmallLevel()));
    CHotelLevel& played = LoadSmallLevel();
    SavedGameLevel::Play(played);
    ASSERT_EQ(played.GetInventory()->GetItems().size(), 1u);
    seeds.emplace_back("played", SavedGameLevel::Record(played));

    const std::filesystem::path folder = ORV_SAVED_GAME_SEEDS_DIR;
    const char* write = std::getenv("ORV_WRITE_SAVED_GAME_SEEDS");
    for (auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name);
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ifstream in(folder / name, std::ios::binary);
        const SavedGameLevel::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << "fuzz/corpus/saved_game/" << name << " differs from the writer's record";
        CHotelLevel& read = LoadSmallLevel();
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        read.Serialize(archive);
        EXPECT_EQ(SavedGameLevel::Record(read), bytes);
    }
}

} // namespace

} // namespace LevelTest
