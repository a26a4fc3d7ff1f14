// The game's configuration record and its profiles: the round trip, every older version the
// game reads, the versions and streams it refuses, and the refused file kept aside before the
// application writes its defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/io/Archive.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/ShellConstants.h"
#include "tests/game/shell/ShellTestSupport.h"

namespace {

using namespace HotelShell;

// A record with its profile list, as the application keeps them.
struct CRecord
{
    CRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~CRecord() { config.SetProfiles(nullptr); }

    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    } factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;

    CHotelProfile& Profile(int index) { return *static_cast<CHotelProfile*>(profiles.GetProfile(index)); }
};

std::vector<uint8_t> Image(CHotelConfig& config)
{
    Engine::CMemoryFile stream;
    EXPECT_TRUE(config.SaveToMemory(stream));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

bool Load(CHotelConfig& config, std::vector<uint8_t> image)
{
    Engine::CMemoryFile stream(image.data(), int32_t(image.size()));
    return config.LoadFromMemory(stream);
}

// A file image of a body written by hand: checksum and scrambling as the container does it.
std::vector<uint8_t> Seal(std::vector<uint8_t> body)
{
    const uint32_t checksum = Engine::CConfigFile::Checksum(body.data(), int32_t(body.size()));
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    for (int i = 0; i < 4; ++i)
        body.push_back(uint8_t(checksum >> (8 * i)));
    return body;
}

struct SProfileData
{
    const char* name;
    int32_t firstLook;
    int32_t secondLook;
    std::vector<uint8_t> savedGame;
    // The saved-game size as stored, when it is not the bytes' own (-2).
    int32_t storedSize = -2;
};

// The stream of a file of version v as that version laid its profiles out; the inner version
// may differ from the outer one, and a saved-game size may be given apart from its bytes.
std::vector<uint8_t> OldFile(int32_t version, const std::vector<SProfileData>& profiles, int32_t current,
                             int32_t innerVersion = -1, int32_t sizeOverride = -2, const std::vector<uint8_t>& after = {})
{
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        archive.WriteInt(kConfigFileId);
        archive.WriteInt(version);
        archive.WriteInt(kConfigFileId);
        archive.WriteInt(innerVersion == -1 ? version : innerVersion);
        archive.WriteBool(false); // fullscreen
        archive.WriteBool(true);  // custom cursor
        archive.WriteBool(false); // high colour
        archive.WriteFloat(0.25f);
        archive.WriteFloat(0.75f);
        for (int32_t word : {11, 22, 33})
            archive.WriteInt(word);
        archive.WriteInt(int32_t(profiles.size()));
        for (const SProfileData& profile : profiles) {
            archive.WriteString(profile.name);
            if (version >= 0x12000) {
                archive.WriteInt(profile.firstLook);
                archive.WriteInt(profile.secondLook);
            }
            if (version >= 0x11000) {
                const int32_t stored = profile.storedSize != -2 ? profile.storedSize : sizeOverride;
                archive.WriteInt(stored == -2 ? int32_t(profile.savedGame.size()) : stored);
                if (!profile.savedGame.empty())
                    archive.Write(profile.savedGame.data(), int32_t(profile.savedGame.size()));
            }
        }
        archive.WriteInt(current);
        if (!after.empty())
            archive.Write(after.data(), int32_t(after.size()));
    }
    return Seal(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize()));
}

std::vector<uint8_t> SavedBytes(CHotelProfile& profile)
{
    Engine::CMemoryFile& saved = profile.GetSavedGame();
    return std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize());
}

TEST(HotelConfig, NewRecordHasTheGameDefaults)
{
    CHotelConfig config;
    EXPECT_EQ(config.GetFileId(), 0x4C544F48);
    EXPECT_EQ(config.GetVersion(), 0x12000);
    EXPECT_TRUE(config.GetFullscreen());
    EXPECT_TRUE(config.GetCustomCursor());
    EXPECT_TRUE(config.GetHighColour());
    EXPECT_FLOAT_EQ(config.GetVolume1(), 0.5f);
    EXPECT_FLOAT_EQ(config.GetVolume2(), 0.5f);
    CHotelProfile profile;
    EXPECT_EQ(profile.GetFirstLook(), -1);
    EXPECT_EQ(profile.GetSecondLook(), -1);
    EXPECT_FALSE(profile.HasSavedGame());
}

TEST(HotelConfig, RoundTripKeepsOptionsProfilesLooksAndSavedGames)
{
    CRecord written;
    written.config.SetFullscreen(false);
    written.config.SetCustomCursor(false);
    written.config.SetHighColour(true);
    written.config.SetVolume1(0.2f);
    written.config.SetVolume2(0.9f);
    const int32_t state[3] = {7, -8, 9};
    written.config.SetGeneratorState(state);
    written.profiles.CreateProfile("Anna");
    CHotelProfile& bert = static_cast<CHotelProfile&>(*written.profiles.CreateProfile("Bert"));
    bert.SetFirstLook(4);
    bert.SetSecondLook(1);
    std::vector<uint8_t> game(300);
    for (size_t i = 0; i < game.size(); ++i)
        game[i] = uint8_t(i * 7);
    bert.SetSavedGame(game.data(), int32_t(game.size()));
    written.profiles.SetCurrentProfile(written.profiles.GetProfile(0));

    const std::vector<uint8_t> image = Image(written.config);
    // The stream: identity and version twice, then the options in their order.
    CRecord read;
    ASSERT_TRUE(Load(read.config, image));
    EXPECT_FALSE(read.config.GetFullscreen());
    EXPECT_FALSE(read.config.GetCustomCursor());
    EXPECT_TRUE(read.config.GetHighColour());
    EXPECT_FLOAT_EQ(read.config.GetVolume1(), 0.2f);
    EXPECT_FLOAT_EQ(read.config.GetVolume2(), 0.9f);
    EXPECT_EQ(std::vector<int32_t>(read.config.GetGeneratorState(), read.config.GetGeneratorState() + 3),
              (std::vector<int32_t>{7, -8, 9}));
    ASSERT_EQ(read.profiles.GetCount(), 2);
    EXPECT_EQ(read.Profile(0).GetName(), Engine::CString("Anna"));
    EXPECT_EQ(read.Profile(0).GetFirstLook(), -1);
    EXPECT_FALSE(read.Profile(0).HasSavedGame());
    EXPECT_EQ(read.Profile(1).GetName(), Engine::CString("Bert"));
    EXPECT_EQ(read.Profile(1).GetFirstLook(), 4);
    EXPECT_EQ(read.Profile(1).GetSecondLook(), 1);
    EXPECT_EQ(SavedBytes(read.Profile(1)), game);
    EXPECT_EQ(read.profiles.GetCurrentProfile(), read.profiles.GetProfile(0));
}

TEST(HotelConfig, TheFirstLookIsWrittenBeforeTheSecond)
{
    CRecord written;
    CHotelProfile& profile = static_cast<CHotelProfile&>(*written.profiles.CreateProfile("A"));
    profile.SetFirstLook(0x11111111);
    profile.SetSecondLook(0x22222222);
    Engine::CMemoryFile stream;
    ASSERT_TRUE(written.config.SaveToMemory(stream));
    std::vector<uint8_t> body(stream.GetData(), stream.GetData() + stream.GetSize() - 4);
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    // id, version, id, version, 3 bools, 2 floats, 3 words, count, name "A" (2 bytes).
    const size_t looks = 16 + 3 + 8 + 12 + 4 + 2;
    ASSERT_GT(body.size(), looks + 8);
    EXPECT_EQ(body[looks], 0x11);
    EXPECT_EQ(body[looks + 4], 0x22);
}

TEST(HotelConfig, EveryOlderVersionIsRead)
{
    const std::vector<uint8_t> game = {1, 2, 3, 4, 5};
    struct SCase
    {
        int32_t version;
        bool looks;
        bool savedGame;
    };
    const SCase cases[] = {
        {0x10000, false, false}, {0x10FFF, false, false}, {0x11000, false, true},
        {0x11FFF, false, true},  {0x12000, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        CRecord read;
        ASSERT_TRUE(Load(read.config, OldFile(c.version, {{"Clara", 5, 2, game}, {"Dan", 3, 0, {}}}, 1)));
        EXPECT_FALSE(read.config.GetFullscreen());
        EXPECT_FLOAT_EQ(read.config.GetVolume1(), 0.25f);
        ASSERT_EQ(read.profiles.GetCount(), 2);
        EXPECT_EQ(read.Profile(0).GetName(), Engine::CString("Clara"));
        EXPECT_EQ(read.Profile(0).GetFirstLook(), c.looks ? 5 : -1);
        EXPECT_EQ(read.Profile(0).GetSecondLook(), c.looks ? 2 : -1);
        EXPECT_EQ(SavedBytes(read.Profile(0)), c.savedGame ? game : std::vector<uint8_t>());
        EXPECT_EQ(read.profiles.GetCurrentProfile(), read.profiles.GetProfile(1));
    }
}

TEST(HotelConfig, RefusedStreams)
{
    ShellTest::CWorkFolder work;
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> image;
        const char* logged;
    };
    const std::vector<uint8_t> game = {9, 9, 9};
    const SCase cases[] = {
        {"a newer version", OldFile(0x12001, {{"E", 0, 0, game}}, 0), "Incompatible file version!"},
        {"an inner version other than the outer one", OldFile(0x11000, {{"E", 0, 0, game}}, 0, 0x12000),
         "Serialize() : FAILED"},
        {"a negative saved-game size", OldFile(0x12000, {{"E", 0, 0, {}}}, 0, -1, -5), "Stored count -5"},
        {"a saved-game size beyond the bytes left", OldFile(0x12000, {{"E", 0, 0, game}}, 0, -1, 1000),
         "Stored count 1000"},
        // A size that does not agree with its bytes makes the rest be read from the wrong place;
        // what is left over, or a read that runs out, refuses the file.
        {"a first saved game 10 bytes short",
         OldFile(0x12000, {{"Ann", 3, 0, std::vector<uint8_t>(66, 7), 56}, {"Bob", 4, 1, std::vector<uint8_t>(300, 5)}},
                 1),
         ""},
        {"a saved game 2 bytes short", OldFile(0x12000, {{"E", 3, 0, game, 1}}, 0), "2 bytes follow the record"},
        {"bytes after the record", OldFile(0x12000, {{"E", 3, 0, game}}, 0, -1, -2, {0}), "1 bytes follow the record"},
        {"a first look that is no look", OldFile(0x12000, {{"E", 6, 0, game}}, 0),
         "The first look 6 is not one of the game's"},
        {"a second look below unset", OldFile(0x12000, {{"E", 3, -2, game}}, 0),
         "The second look -2 is not one of the game's"},
        {"a look at the int32 limit", OldFile(0x12000, {{"E", 0x7FFFFFFF, 0, game}}, 0),
         "The first look 2147483647 is not one of the game's"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRecord read;
        EXPECT_FALSE(Load(read.config, c.image));
        if (*c.logged)
            EXPECT_NE(work.LogText().find(c.logged), std::string::npos) << work.LogText();
    }
}

// Looks never chosen (a record older than the looks, or a profile that has not chosen yet) play
// as the default look; a chosen look is its own.
TEST(HotelConfig, AnUnsetLookPlaysAsTheDefaultLook)
{
    CRecord read;
    ASSERT_TRUE(Load(read.config, OldFile(0x11000, {{"Old", 4, 1, {1, 2, 3, 4}}}, 0)));
    EXPECT_EQ(read.Profile(0).GetFirstLook(), kLookUnset);
    EXPECT_EQ(read.Profile(0).GetFirstLookOrDefault(), kDefaultLook);
    EXPECT_EQ(read.Profile(0).GetSecondLookOrDefault(), kDefaultLook);
    read.Profile(0).SetFirstLook(4);
    read.Profile(0).SetSecondLook(1);
    EXPECT_EQ(read.Profile(0).GetFirstLookOrDefault(), 4);
    EXPECT_EQ(read.Profile(0).GetSecondLookOrDefault(), 1);
}

// A file the game refuses is kept aside before the application writes its defaults at exit,
// so the player's profiles survive in "Orvanta.cfg.bad".
TEST(HotelConfig, ARefusedFileIsKeptAsideBeforeTheDefaultsAreSaved)
{
    ShellTest::CWorkFolder work;
    const std::vector<uint8_t> bad = OldFile(0x12000, {{"Eve", 1, 4, {1, 2, 3}}}, 0, -1, 100000);
    const std::filesystem::path path = work.Root() / "Orvanta.cfg";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(bad.data(), 1, bad.size(), file);
        std::fclose(file);
    }
    std::unique_ptr<CHotelGameApplication> application(CHotelGameApplication::CreateApplication());
    application->m_userDataFolder = (work.Root().string() + "/").c_str();
    application->LoadConfig();
    ASSERT_TRUE(application->m_config);
    EXPECT_EQ(application->m_profiles->GetCount(), 0) << "the defaults";
    application->ReleaseConfig(); // the exit's save
    const std::string kept = ShellTest::ReadText(work.Root() / "Orvanta.cfg.bad");
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), bad);
    // The new file is the game's own and loads.
    CRecord fresh;
    EXPECT_TRUE(fresh.config.Load(path.c_str()));
}

} // namespace
