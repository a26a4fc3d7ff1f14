// The seed corpus of the saved-game fuzz target is what the level's own record writer makes of
// the target's small level today (fuzz/support/SavedGameLevel.h), and each seed reads back into
// a freshly loaded small level and is written again as it was. The seeds of the configuration
// record's target (fuzz/config_record.cpp) are configuration files written by the game's own
// record with profiles that hold those saved games; each loads again through the record and its
// mutator's parser (fuzz/support/ConfigRecordMutator.h) finds every profile and saved game.
//
// ORV_WRITE_SAVED_GAME_SEEDS=1 in the environment writes the seeds into fuzz/corpus/saved_game/
// and fuzz/corpus/config_record/ instead of checking them (after a change of the record layout
// or of the small level).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "engine/core/io/Profile.h"
#include "fuzz/support/ConfigRecordMutator.h"
#include "fuzz/support/SavedGameLevel.h"
#include "game/shell/HotelConfig.h"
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
        level.Intro().SetPending(false);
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

    // The configuration files: profiles with these saved games behind the game's version.
    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    } factory;
    const auto withVersion = [](const SavedGameLevel::Bytes& record) {
        SavedGameLevel::Bytes bytes(4);
        Fuzz::PutLittleEndian32(bytes.data(), 0x10009);
        bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    const auto image = [&](int32_t version, auto fill) {
        Engine::CStdGamePlayerProfiles profiles(&factory);
        CHotelConfig config;
        const int32_t state[3] = {7, 8, 9};
        config.SetGeneratorState(state);
        config.SetProfiles(&profiles);
        fill(profiles);
        Engine::CMemoryFile file;
        EXPECT_TRUE(config.SaveToMemory(file));
        config.SetProfiles(nullptr);
        SavedGameLevel::Bytes bytes(file.GetData(), file.GetData() + file.GetSize());
        if (version != 0x12000) {
            // An older version's record: the looks left out, both versions changed.
            std::vector<uint8_t> body = Fuzz::OpenImage(bytes.data(), bytes.size());
            Fuzz::SRecordLayout layout;
            EXPECT_TRUE(Fuzz::ParseRecord(body.data(), body.size(), layout));
            for (auto span = layout.profiles.rbegin(); span != layout.profiles.rend(); ++span)
                body.erase(body.begin() + std::ptrdiff_t(span->looks), body.begin() + std::ptrdiff_t(span->looks + 8));
            Fuzz::PutLittleEndian32(body.data() + Fuzz::kRecordVersionAt, uint32_t(version));
            Fuzz::PutLittleEndian32(body.data() + Fuzz::kRecordInnerVersionAt, uint32_t(version));
            bytes.resize(body.size() + 4);
            bytes.resize(Fuzz::SealImage(body, bytes.data(), bytes.size()));
        }
        return bytes;
    };
    std::vector<std::pair<std::string, SavedGameLevel::Bytes>> records;
    records.emplace_back("two_players", image(0x12000, [&](Engine::CStdGamePlayerProfiles& profiles) {
        auto& anna = static_cast<CHotelProfile&>(*profiles.CreateProfile("Anna"));
        anna.SetFirstLook(3);
        anna.SetSecondLook(0);
        const SavedGameLevel::Bytes fresh = withVersion(seeds[0].second);
        anna.SetSavedGame(fresh.data(), int32_t(fresh.size()));
        auto& bo = static_cast<CHotelProfile&>(*profiles.CreateProfile("Bo"));
        bo.SetFirstLook(5);
        bo.SetSecondLook(2);
        const SavedGameLevel::Bytes played = withVersion(seeds[1].second);
        bo.SetSavedGame(played.data(), int32_t(played.size()));
        profiles.CreateProfile("Cy");
    }));
    // A record of the version before the looks: a saved game, no looks.
    records.emplace_back("version_11000", image(0x11000, [&](Engine::CStdGamePlayerProfiles& profiles) {
        auto& dee = static_cast<CHotelProfile&>(*profiles.CreateProfile("Dee"));
        const SavedGameLevel::Bytes played = withVersion(seeds[1].second);
        dee.SetSavedGame(played.data(), int32_t(played.size()));
    }));
    const std::filesystem::path configFolder = ORV_CONFIG_RECORD_SEEDS_DIR;
    for (auto& [name, bytes] : records) {
        SCOPED_TRACE(name);
        if (write && std::string(write) == "1") {
            std::filesystem::create_directories(configFolder);
            std::ofstream(configFolder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ifstream in(configFolder / name, std::ios::binary);
        const SavedGameLevel::Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, bytes) << "fuzz/corpus/config_record/" << name << " differs from the writer's record";
        // The record loads, and the mutator's parser finds each profile's saved game.
        Engine::CStdGamePlayerProfiles profiles(&factory);
        CHotelConfig config;
        config.SetProfiles(&profiles);
        SavedGameLevel::Bytes copy = bytes;
        Engine::CMemoryFile file(copy.data(), int32_t(copy.size()));
        EXPECT_TRUE(config.LoadFromMemory(file));
        config.SetProfiles(nullptr);
        const std::vector<uint8_t> body = Fuzz::OpenImage(bytes.data(), bytes.size());
        Fuzz::SRecordLayout layout;
        ASSERT_TRUE(Fuzz::ParseRecord(body.data(), body.size(), layout));
        ASSERT_EQ(int(layout.profiles.size()), profiles.GetCount());
        EXPECT_EQ(layout.currentAt + 4, body.size());
        for (int i = 0; i < profiles.GetCount(); ++i) {
            auto& profile = static_cast<CHotelProfile&>(*profiles.GetProfile(i));
            const Fuzz::SProfileSpan& span = layout.profiles[size_t(i)];
            const SavedGameLevel::Bytes saved(body.begin() + std::ptrdiff_t(span.saved),
                                              body.begin() + std::ptrdiff_t(span.saved + span.savedSize));
            EXPECT_EQ(saved, SavedGameLevel::Bytes(profile.GetSavedGame().GetData(),
                                                   profile.GetSavedGame().GetData() + profile.GetSavedGame().GetSize()));
        }
    }
}

} // namespace

} // namespace LevelTest
