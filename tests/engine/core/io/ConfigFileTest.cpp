/*
 * Checks how a configuration file is saved and loaded and how its player profile list behaves.
 * Saving serializes identity, version and record into a body, scrambles it, appends a checksum of
 * the plain bytes and renames a temporary file into place; loading undoes and verifies these
 * layers and reports the file as missing, loaded, refused or unreadable. ConfigSetup joins a
 * configuration to a profile list whose factory creates test profiles. Unusual input is written by
 * BodyOf, sealed by MakeImage and handed over through LoadImage, while the disk tests use a
 * temporary folder and compare names, bytes and log lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "tests/engine/core/io/IoTestSupport.h"

using Engine::CConfigFile;
using Engine::CMemoryFile;
using Engine::CStdGameConfigFile;
using Engine::CStdGamePlayerProfile;
using Engine::CStdGamePlayerProfiles;
using Engine::CString;

namespace {

// Packs the characters with the first in the lowest byte, giving 0x4C544F48, so the little-endian
// stream holds them in reading order.
constexpr int32_t kGameId = 'H' | 'O' << 8 | 'T' << 16 | 'L' << 24;
// The newest version the configurations here accept: the tests see 0x12001 refused and the older
// 0x11000 read.
constexpr int32_t kGameVersion = 0x12000;

// A game-like profile: the name, then a saved game of stored size; it remembers the version
// its record was read with.
class CTestProfile : public CStdGamePlayerProfile
{
public:
    // The base part must come first in both directions. The size goes before the bytes because the
    // reader needs it to make room; changing the order on one side would shift all that follows.
    void Serialize(::CArchive& archive, int32_t version) override
    {
        CStdGamePlayerProfile::Serialize(archive, version);
        if (archive.IsStoring()) {
            archive.WriteInt(static_cast<int32_t>(savedGame.size()));
            archive.Write(savedGame.data(), static_cast<int32_t>(savedGame.size()));
        } else {
            readVersion = version;
            // Throws on an impossible count before memory is asked for: 0x40000000 never reaches
            // resize, and a negative size would turn into an enormous size_t there.
            const int32_t size = Engine::ReadStoredCount(archive);
            savedGame.resize(static_cast<size_t>(size));
            archive.Read(savedGame.data(), size);
        }
    }
    std::vector<uint8_t> savedGame;
    // -1 means that the profile was created but not read from an archive.
    int32_t readVersion = -1;
};

class CTestApplication : public Engine::IPlayerProfileFactory
{
public:
    // Counts its calls so that tests can see how many profiles a load made. A list with this
    // factory gets CTestProfile objects from it, which the static_casts in the tests rely on.
    CStdGamePlayerProfile* CreatePlayerProfile() override
    {
        ++created;
        return new CTestProfile();
    }
    int created = 0;
};

class CTestConfig : public CStdGameConfigFile
{
public:
    explicit CTestConfig(int32_t version = kGameVersion, int32_t id = kGameId) : CStdGameConfigFile(id, version) {}
    bool Serialize(::CArchive& archive, int32_t version) override
    {
        // Fails before a byte is written, which stands for a record that cannot be built and makes
        // the whole save fail.
        if (failSerialize)
            return false;
        return CStdGameConfigFile::Serialize(archive, version);
    }
    bool failSerialize = false;
};

// A configuration with its profile list, as the application holds them.
struct ConfigSetup
{
    // Member order matters: application is declared before profiles, so it exists when the list
    // takes its address and is destroyed after the list.
    explicit ConfigSetup(int32_t version = kGameVersion, int32_t id = kGameId) : config(version, id), profiles(&application)
    {
        config.SetProfiles(&profiles);
    }
    CTestApplication application;
    CTestConfig config;
    CStdGamePlayerProfiles profiles;
};

// An image of a hand-made body: checksum appended, body scrambled.
std::vector<uint8_t> MakeImage(std::vector<uint8_t> body)
{
    // The checksum must be taken before scrambling, because the loader compares it with the
    // unscrambled body. It is then appended unscrambled, low byte first: 0x11223344 becomes 44 33
    // 22 11.
    const uint32_t checksum = CConfigFile::Checksum(body.data(), static_cast<int32_t>(body.size()));
    CConfigFile::Scramble(body.data(), static_cast<int32_t>(body.size()));
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
    return body;
}

// Runs the writer against a memory stream and returns a copy of the bytes, as the stream ends with
// the function. No scrambling or checksum is added, so the result is input for MakeImage.
std::vector<uint8_t> BodyOf(const std::function<void(::CArchive&)>& write)
{
    CMemoryFile stream;
    ::CArchive archive(stream, true);
    write(archive);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// The standard record's part up to the profile list (after the container's identity and
// version).
void WriteStandardHead(::CArchive& archive, int32_t version)
{
    // The record repeats the identity and version that the container already stored, so a
    // hand-made body carries the pair twice. The three bools take one byte each, and this part is
    // 4 + 4 + 3 + 8 = 19 bytes long.
    archive.WriteInt(kGameId);
    archive.WriteInt(version);
    archive.WriteBool(false);
    archive.WriteBool(true);
    archive.WriteBool(true);
    archive.WriteFloat(0.25f);
    archive.WriteFloat(0.75f);
}

// The image is taken by value since the stream borrows its memory as writable; the caller's bytes
// stay as they were whatever loading does to the copy.
bool LoadImage(CConfigFile& config, std::vector<uint8_t> image)
{
    CMemoryFile stream(image.data(), static_cast<int32_t>(image.size()));
    return config.LoadFromMemory(stream);
}

// Directory iteration has no fixed order, so the names are sorted by byte value, which puts upper
// case before lower case. Subfolders are listed but not entered.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ConfigFile, DefaultsOfTheStandardRecord)
{
    CStdGameConfigFile config(kGameId, kGameVersion);
    EXPECT_TRUE(config.GetFullscreen());
    EXPECT_FALSE(config.GetSecondOption());
    EXPECT_FALSE(config.Get32Bit());
    EXPECT_EQ(config.GetVolume1(), 0.5f);
    EXPECT_EQ(config.GetVolume2(), 0.5f);
    EXPECT_EQ(config.GetProfiles(), nullptr);
    EXPECT_TRUE(config.UsesProfiles());
}

TEST(ConfigFile, SaveAndLoadKeepOptionsProfilesAndSavedGames)
{
    IoTest::TempDir dir;
    const std::string path = dir / "Orvanta.cfg";
    {
        ConfigSetup saved;
        saved.config.SetFullscreen(false);
        saved.config.SetSecondOption(true);
        saved.config.Set32Bit(true);
        saved.config.SetVolume1(0.125f);
        saved.config.SetVolume2(1.0f);
        for (const char* name : {"Anna", "Bert", "Cleo"}) {
            auto* profile = static_cast<CTestProfile*>(saved.profiles.CreateProfile(name));
            // Each name has four letters, so each saved game is 400 bytes of its own first letter,
            // and mixed-up records would show.
            profile->savedGame.assign(std::strlen(name) * 100, static_cast<uint8_t>(name[0]));
        }
        // Creating a profile makes it current, so Cleo is current by now. Choosing Bert proves
        // that the index is stored and not just left at the last profile.
        saved.profiles.SetCurrentProfile(saved.profiles.GetProfile(1));
        ASSERT_TRUE(saved.config.Save(path.c_str()));
    }
    // Only the file itself: the temporary file was renamed over it.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Orvanta.cfg"});

    ConfigSetup loaded;
    ASSERT_TRUE(loaded.config.Load(path.c_str()));
    EXPECT_FALSE(loaded.config.GetFullscreen());
    EXPECT_TRUE(loaded.config.GetSecondOption());
    EXPECT_TRUE(loaded.config.Get32Bit());
    EXPECT_EQ(loaded.config.GetVolume1(), 0.125f);
    EXPECT_EQ(loaded.config.GetVolume2(), 1.0f);
    ASSERT_EQ(loaded.profiles.GetCount(), 3);
    EXPECT_EQ(loaded.application.created, 3);
    const char* names[] = {"Anna", "Bert", "Cleo"};
    for (int i = 0; i < 3; ++i) {
        auto* profile = static_cast<CTestProfile*>(loaded.profiles.GetProfile(i));
        EXPECT_STREQ(profile->GetName().c_str(), names[i]);
        EXPECT_EQ(profile->savedGame, std::vector<uint8_t>(std::strlen(names[i]) * 100, static_cast<uint8_t>(names[i][0])));
        EXPECT_EQ(profile->readVersion, kGameVersion);
    }
    EXPECT_EQ(loaded.profiles.GetCurrentProfile(), loaded.profiles.GetProfile(1));

    // The file is scrambled: no profile name is readable in it.
    const std::vector<uint8_t> bytes = IoTest::ReadBytes(path);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), names[1], names[1] + 4), bytes.end());
}

TEST(ConfigFile, SavingOverAnExistingFileReplacesIt)
{
    IoTest::TempDir dir;
    const std::string path = dir / "Orvanta.cfg";
    ConfigSetup first;
    first.profiles.CreateProfile("Old");
    ASSERT_TRUE(first.config.Save(path.c_str()));
    first.profiles.CreateProfile("New");
    ASSERT_TRUE(first.config.Save(path.c_str()));

    ConfigSetup loaded;
    ASSERT_TRUE(loaded.config.Load(path.c_str()));
    ASSERT_EQ(loaded.profiles.GetCount(), 2);
    EXPECT_EQ(loaded.profiles.GetCurrentProfile(), loaded.profiles.GetProfile(1));
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Orvanta.cfg"});
}

// One operation serves both directions, so it must be its own inverse. The 300 test bytes wrap
// around (byte 37 is 259, stored as 3) and go past 256 positions.
TEST(ConfigFile, ScramblingTwiceGivesTheImageBack)
{
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> scrambled = data;
    CConfigFile::Scramble(scrambled.data(), static_cast<int32_t>(scrambled.size()));
    EXPECT_NE(scrambled, data);
    CConfigFile::Scramble(scrambled.data(), static_cast<int32_t>(scrambled.size()));
    EXPECT_EQ(scrambled, data);
}

TEST(ConfigFile, ChecksumSeesEveryBitAndItsPosition)
{
    std::vector<uint8_t> data(40, 0x5A);
    const uint32_t base = CConfigFile::Checksum(data.data(), 40);
    EXPECT_EQ(CConfigFile::Checksum(data.data(), 0), 0u);
    // First, middle and last byte are tried with all eight bits, 24 single-bit changes in all, and
    // each must alter the result.
    for (int byte : {0, 17, 39}) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> changed = data;
            changed[static_cast<size_t>(byte)] ^= static_cast<uint8_t>(1 << bit);
            EXPECT_NE(CConfigFile::Checksum(changed.data(), 40), base) << byte << ":" << bit;
        }
    }
}

TEST(ConfigFile, FileSizeRules)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";

    ConfigSetup missing;
    EXPECT_FALSE(missing.config.Load(path.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::Load(...) : Cannot open file '" + path + "' for reading"));

    // The least size is 12: four bytes each for identity, version and checksum. Eleven bytes are
    // therefore refused for their size alone.
    IoTest::WriteBytes(path, std::vector<uint8_t>(11, 1));
    ConfigSetup shortFile;
    EXPECT_FALSE(shortFile.config.Load(path.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::Load() : Wrong file size '" + path + "'"));

    // 12 bytes with a correct checksum reach the identity check.
    std::vector<uint8_t> body = BodyOf([](::CArchive& ar) {
        ar.WriteInt(kGameId + 1);
        ar.WriteInt(kGameVersion);
    });
    IoTest::WriteBytes(path, MakeImage(body));
    ConfigSetup otherId;
    EXPECT_FALSE(otherId.config.Load(path.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::LoadFromMemory(...) : Incompatible file ID!"));

    // The game's own identity: the record then finds the body too short.
    body = BodyOf([](::CArchive& ar) {
        // Both container fields are right and use up the 8-byte body, so the record fails at its
        // first int with nothing left: 4 wanted, 0 read.
        ar.WriteInt(kGameId);
        ar.WriteInt(kGameVersion);
    });
    IoTest::WriteBytes(path, MakeImage(body));
    ConfigSetup shortBody;
    EXPECT_FALSE(shortBody.config.Load(path.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::LoadFromMemory() : Exception : Archive serialization error: Cannot read 4 bytes, 0 readed"));

    // An image below 12 bytes fails without a message.
    ConfigSetup image;
    EXPECT_FALSE(LoadImage(image.config, std::vector<uint8_t>(11, 0)));
}

TEST(ConfigFile, RefusedFilesAreKeptAsideAndNothingIsLost)
{
    // Each case: the file is refused, kept byte for byte as "Orvanta.cfg.bad", and the
    // defaults the application then saves do not touch it.
    ConfigSetup original;
    original.profiles.CreateProfile("Keeper");
    CMemoryFile goodImage;
    ASSERT_TRUE(original.config.SaveToMemory(goodImage));
    const std::vector<uint8_t> good(goodImage.GetData(), goodImage.GetData() + goodImage.GetSize());

    std::vector<uint8_t> bodyFlip = good;
    // Byte 5 lies in the body and the last byte in the appended checksum; a flipped bit on either
    // side makes the two disagree.
    bodyFlip[5] ^= 0x10;
    std::vector<uint8_t> checksumFlip = good;
    checksumFlip.back() ^= 0x01;
    // Apart from a version one above the program's, the record is complete, with no profiles and
    // no current one, so the version alone causes the refusal.
    std::vector<uint8_t> newer = MakeImage(BodyOf([](::CArchive& ar) {
        ar.WriteInt(kGameId);
        ar.WriteInt(kGameVersion + 1);
        WriteStandardHead(ar, kGameVersion + 1);
        ar.WriteInt(0);
        ar.WriteInt(-1);
    }));

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"body bit", bodyFlip, "CConfigFile::LoadFromMemory() : Invalid file CRC"},
        {"checksum bit", checksumFlip, "CConfigFile::LoadFromMemory() : Invalid file CRC"},
        {"newer version", newer, "CConfigFile::LoadFromMemory(...) : Incompatible file version!"},
        {"short", std::vector<uint8_t>(5, 7), "CConfigFile::Load() : Wrong file size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the name with .bad free; in a shared one the second
        // copy would get a number.
        IoTest::TempDir dir;
        IoTest::LogCapture log;
        const std::string path = dir / "Orvanta.cfg";
        IoTest::WriteBytes(path, c.bytes);

        ConfigSetup failed;
        EXPECT_FALSE(failed.config.Load(path.c_str()));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_TRUE(log.Contains("kept as '" + path + ".bad'"));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), c.bytes);

        // The application starts again from defaults and saves them at exit.
        ConfigSetup fresh;
        // Saving must work at the old name, which is free because the refused file was moved, and
        // must leave the kept copy alone.
        ASSERT_TRUE(fresh.config.Save(path.c_str()));
        EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), c.bytes);
        ConfigSetup reloaded;
        EXPECT_TRUE(reloaded.config.Load(path.c_str()));
        EXPECT_EQ(reloaded.profiles.GetCount(), 0);
    }
}

TEST(ConfigFile, OlderVersionIsReadAndPassedToTheProfiles)
{
    // 0x11000, below the program's version and therefore readable. The stored version, not the
    // program's, must reach the profile, since a profile may need it to know which fields to
    // expect.
    const int32_t older = kGameVersion - 0x1000;
    ConfigSetup setup;
    const std::vector<uint8_t> image = MakeImage(BodyOf([&](::CArchive& ar) {
        ar.WriteInt(kGameId);
        ar.WriteInt(older);
        WriteStandardHead(ar, older);
        ar.WriteInt(1);
        ar.WriteString("Old");
        // A saved game of two bytes, written as two one-byte bools: true and false come back as 1
        // and 0. The int after them is the current index.
        ar.WriteInt(2);
        ar.WriteBool(true);
        ar.WriteBool(false);
        ar.WriteInt(0);
    }));
    ASSERT_TRUE(LoadImage(setup.config, image));
    EXPECT_FALSE(setup.config.GetFullscreen());
    EXPECT_EQ(setup.config.GetVolume2(), 0.75f);
    ASSERT_EQ(setup.profiles.GetCount(), 1);
    auto* profile = static_cast<CTestProfile*>(setup.profiles.GetProfile(0));
    EXPECT_EQ(profile->readVersion, older);
    EXPECT_EQ(profile->savedGame, (std::vector<uint8_t>{1, 0}));
}

TEST(ConfigFile, CurrentProfileIndexRules)
{
    // Saving with no current profile writes -1.
    ConfigSetup none;
    none.profiles.CreateProfile("A");
    none.profiles.SetCurrentProfile(nullptr);
    CMemoryFile image;
    ASSERT_TRUE(none.config.SaveToMemory(image));
    std::vector<uint8_t> bytes(image.GetData(), image.GetData() + image.GetSize());
    // Cuts off the four checksum bytes. Scrambling the rest again makes it plain, and as the
    // current index is the last value of the record, it sits in the body's final four bytes.
    const int32_t bodySize = static_cast<int32_t>(bytes.size()) - 4;
    CConfigFile::Scramble(bytes.data(), bodySize);
    int32_t index;
    std::memcpy(&index, bytes.data() + bodySize - 4, 4);
    EXPECT_EQ(index, -1);

    // Loading an index equal to the count, or negative, leaves no profile current; any such
    // index but -1 (none) is logged.
    for (int32_t stored : {2, -1, -7, 1}) {
        IoTest::LogCapture log;
        ConfigSetup setup;
        ASSERT_TRUE(LoadImage(setup.config, MakeImage(BodyOf([&](::CArchive& ar) {
            ar.WriteInt(kGameId);
            ar.WriteInt(kGameVersion);
            WriteStandardHead(ar, kGameVersion);
            ar.WriteInt(2);
            for (const char* name : {"A", "B"}) {
                ar.WriteString(name);
                ar.WriteInt(0);
            }
            ar.WriteInt(stored);
        }))));
        ASSERT_EQ(setup.profiles.GetCount(), 2);
        // With two profiles, 2 is one past the end and is logged like -7; -1 means none and stays
        // silent; 1 is the last valid index and selects B.
        EXPECT_EQ(setup.profiles.GetCurrentProfile(), stored == 1 ? setup.profiles.GetProfile(1) : nullptr) << stored;
        const std::string line = "CStdGamePlayerProfiles::Serialize(...) : Current profile index " +
                                 std::to_string(stored) + " is out of range (2 profiles), no profile is current";
        EXPECT_EQ(log.Contains(line), stored == 2 || stored == -7) << log.Text();
    }
}

// Volumes are factors from 0 to 1: a stored value outside is clamped, one that is not a
// number becomes the default 0.5; each is logged and the file still loads.
TEST(ConfigFile, VolumesOutOfRangeAreClamped)
{
    // NaN needs its own row because it fails every ordered comparison, so clamping by comparisons
    // alone would not bring it into the range; infinity is ordered and ends at 1. A null line
    // means that no volume message may appear.
    const struct
    {
        float stored;
        float loaded;
        const char* line;
    } cases[] = {
        {0.3f, 0.3f, nullptr},
        {0.0f, 0.0f, nullptr},
        {1.0f, 1.0f, nullptr},
        {-0.5f, 0.0f, "Volume -0.5 is out of range, 0 is used"},
        {7.0f, 1.0f, "Volume 7 is out of range, 1 is used"},
        {std::numeric_limits<float>::infinity(), 1.0f, "Volume inf is out of range, 1 is used"},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, "Volume nan is out of range, 0.5 is used"},
    };
    for (const auto& c : cases) {
        IoTest::LogCapture log;
        ConfigSetup setup;
        // With no list attached the record ends after the volumes; a profile count and index in
        // the body would be left over and refused.
        setup.config.SetProfiles(nullptr);
        ASSERT_TRUE(LoadImage(setup.config, MakeImage(BodyOf([&](::CArchive& ar) {
            ar.WriteInt(kGameId);
            ar.WriteInt(kGameVersion);
            ar.WriteInt(kGameId);
            ar.WriteInt(kGameVersion);
            ar.WriteBool(true);
            ar.WriteBool(true);
            ar.WriteBool(true);
            ar.WriteFloat(c.stored);
            ar.WriteFloat(c.stored);
        }))));
        EXPECT_EQ(setup.config.GetVolume1(), c.loaded) << c.stored;
        EXPECT_EQ(setup.config.GetVolume2(), c.loaded) << c.stored;
        if (c.line)
            EXPECT_TRUE(log.Contains(std::string("CStdGameConfigFile::Serialize(...) : ") + c.line)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("Volume")) << log.Text();
    }
}

TEST(ConfigFile, StoredCountsOutOfRangeAreRefused)
{
    IoTest::LogCapture log;
    // Each pair breaks one count. After the profile count the body holds 2 bytes for the name, 4
    // for the size and 4 for the index, 10 in all, so 1000 profiles cannot fit; after the size
    // only 4 bytes remain, too few for 100.
    const struct
    {
        int32_t profiles;
        int32_t savedGameSize;
    } cases[] = {{-1, 0}, {0x7FFFFFFF, 0}, {1000, 0}, {1, -5}, {1, 0x40000000}, {1, 100}};
    for (const auto& c : cases) {
        ConfigSetup setup;
        const bool loaded = LoadImage(setup.config, MakeImage(BodyOf([&](::CArchive& ar) {
            ar.WriteInt(kGameId);
            ar.WriteInt(kGameVersion);
            WriteStandardHead(ar, kGameVersion);
            ar.WriteInt(c.profiles);
            ar.WriteString("A");
            ar.WriteInt(c.savedGameSize);
            ar.WriteInt(0);
        })));
        EXPECT_FALSE(loaded) << c.profiles << " " << c.savedGameSize;
        // A refused count must stop the load before profiles are made in bulk; one is allowed for
        // the cases where the saved game size is the bad value.
        EXPECT_LE(setup.application.created, 1);
    }
    EXPECT_TRUE(log.Contains("CConfigFile::LoadFromMemory() : Exception : CArchive : FAILED : Stored count -1 is out of range"));
    EXPECT_TRUE(log.Contains("Stored count 1073741824 is out of range"));
}

TEST(ConfigFile, FailedSaveKeepsThePreviousFile)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";
    ConfigSetup setup;
    setup.profiles.CreateProfile("Kept");
    ASSERT_TRUE(setup.config.Save(path.c_str()));
    const std::vector<uint8_t> before = IoTest::ReadBytes(path);

    // The image cannot be built: nothing on disk changes.
    setup.profiles.CreateProfile("Lost");
    // The new profile exists only in memory; the failure has to stop the save before the file that
    // holds Kept is touched.
    setup.config.failSerialize = true;
    EXPECT_FALSE(setup.config.Save(path.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::SaveToMemory() : Serialize() : FAILED"));
    EXPECT_TRUE(log.Contains("CConfigFile::Save() : Cannot save file '" + path + "'"));
    EXPECT_FALSE(setup.config.GetSaveProblem().IsEmpty());
    EXPECT_EQ(IoTest::ReadBytes(path), before);
    setup.config.failSerialize = false;

    // The folder does not exist: no file can be made there.
    const std::string nowhere = dir / "missing/Orvanta.cfg";
    EXPECT_FALSE(setup.config.Save(nowhere.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::Save(...) : Cannot open file '" + nowhere + "' for writing"));
    EXPECT_EQ(std::string(setup.config.GetSaveProblem().c_str()), "No such file or directory");

    // The name is taken by a folder: the rename fails, the temporary file goes.
    const std::string blocked = dir / "blocked";
    // The target name is a folder, so the temporary file can be written but not renamed over it.
    // The listing below proves that it was removed again.
    std::filesystem::create_directories(blocked + "/inside");
    EXPECT_FALSE(setup.config.Save(blocked.c_str()));
    EXPECT_TRUE(log.Contains("CConfigFile::Save() : Cannot write file '" + blocked + "'"));
    EXPECT_EQ(std::string(setup.config.GetSaveProblem().c_str()), "Is a directory");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Orvanta.cfg", "blocked"}));
    EXPECT_EQ(IoTest::ReadBytes(path), before);
}

TEST(PlayerProfiles, NamesIndexesAndCreation)
{
    CTestApplication application;
    CStdGamePlayerProfiles profiles(&application);
    EXPECT_EQ(profiles.GetCurrentProfile(), nullptr);
    CStdGamePlayerProfile* anna = profiles.CreateProfile("Anna");
    EXPECT_EQ(profiles.GetCurrentProfile(), anna);
    CStdGamePlayerProfile* bert = profiles.CreateProfile("Bert");
    EXPECT_EQ(profiles.GetCurrentProfile(), bert);
    EXPECT_EQ(application.created, 2);
    EXPECT_EQ(profiles.GetProfileIndexSafe(bert), 1);

    // Letter case: present for HasProfile, yet unique for another profile.
    EXPECT_TRUE(profiles.HasProfile("ANNA"));
    EXPECT_FALSE(profiles.HasProfile("Cleo"));
    // Uniqueness skips the profile being named and respects letter case, while HasProfile ignores
    // case: Bert may become ANNA but not Anna, and Anna may keep her own name.
    EXPECT_TRUE(profiles.IsNameUnique(bert, "ANNA"));
    EXPECT_FALSE(profiles.IsNameUnique(bert, "Anna"));
    EXPECT_TRUE(profiles.IsNameUnique(anna, "Anna"));

    // Never added to the list, so the lookup has no index to return and throws with the profile's
    // name in the text.
    CStdGamePlayerProfile stranger;
    stranger.SetName("Zed");
    try {
        profiles.GetProfileIndexSafe(&stranger);
        FAIL() << "no exception";
    } catch (const Engine::CException& e) {
        EXPECT_STREQ(e.what(),
                     "CStdGamePlayerProfiles::GetProfileIndexSafe(...) : FAILED : Can't find profile index (Name = 'Zed')");
    }

    // Without a factory the list makes plain engine profiles.
    CStdGamePlayerProfiles plain(nullptr);
    EXPECT_EQ(plain.CreateProfile("P")->GetClassDescriptor(), Engine::GetClassDesc<CStdGamePlayerProfile>());
}

TEST(ConfigFile, AFolderInPlaceOfTheFileIsLeftAlone)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";
    std::filesystem::create_directories(path);
    ConfigSetup setup;
    // A folder is neither missing nor a damaged file. Moving it aside like a refused file would
    // carry off whatever it holds, so the load reports it unreadable and leaves it.
    EXPECT_FALSE(setup.config.Load(path.c_str()));
    EXPECT_EQ(setup.config.GetLoadResult(), CConfigFile::ELoadResult::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    EXPECT_TRUE(log.Contains("CConfigFile::Load(...) : Cannot read file '" + path +
                             "' (it is not a regular file) : it is left as it is and not saved over"));
}

// How each load ends, so that the application knows whether saving is safe: a missing file
// and a kept-aside one may be replaced by the defaults, an unreadable one never.
TEST(ConfigFile, LoadResultTellsMissingLoadedRefusedAndUnreadableApart)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";

    ConfigSetup missing;
    EXPECT_FALSE(missing.config.Load(path.c_str()));
    EXPECT_EQ(missing.config.GetLoadResult(), CConfigFile::ELoadResult::Missing);
    EXPECT_TRUE(missing.config.GetLoadProblem().IsEmpty());

    ConfigSetup saved;
    saved.profiles.CreateProfile("Anna");
    ASSERT_TRUE(saved.config.Save(path.c_str()));
    ConfigSetup loaded;
    EXPECT_TRUE(loaded.config.Load(path.c_str()));
    EXPECT_EQ(loaded.config.GetLoadResult(), CConfigFile::ELoadResult::Loaded);
    EXPECT_TRUE(loaded.config.GetKeptAsideName().IsEmpty());

    // Twenty bytes pass the minimum of 12, so the content and not the length gets this file
    // refused.
    IoTest::WriteBytes(path, std::vector<uint8_t>(20, 3));
    ConfigSetup refused;
    EXPECT_FALSE(refused.config.Load(path.c_str()));
    EXPECT_EQ(refused.config.GetLoadResult(), CConfigFile::ELoadResult::Refused);
    EXPECT_EQ(std::string(refused.config.GetKeptAsideName().c_str()), path + ".bad");
}

// A file without read permission (mode 000, or another user's file as after a run through
// sudo) is left where it is with its bytes, and the reason is logged.
TEST(ConfigFile, FileWithoutReadPermissionIsUnreadableAndLeftAlone)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";
    ConfigSetup saved;
    saved.profiles.CreateProfile("Anna");
    ASSERT_TRUE(saved.config.Save(path.c_str()));
    const std::vector<uint8_t> before = IoTest::ReadBytes(path);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    ConfigSetup setup;
    {
        // Mode 000 does not stop a privileged process from reading, so the load runs inside this
        // guard. It covers the load alone, and the checks after it run without it.
        IoTest::ObeyFilePermissions ordinaryUser;
        EXPECT_FALSE(setup.config.Load(path.c_str()));
    }
    EXPECT_EQ(setup.config.GetLoadResult(), CConfigFile::ELoadResult::Unreadable);
    EXPECT_EQ(std::string(setup.config.GetLoadProblem().c_str()), "Permission denied");
    EXPECT_TRUE(log.Contains("Cannot read file '" + path + "' (Permission denied)"));
    EXPECT_EQ(setup.profiles.GetCount(), 0);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Orvanta.cfg"}));
    // The permission has to return before ReadBytes can compare the content.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(IoTest::ReadBytes(path), before);
}

// Every refused file is kept: a second one does not replace the first kept copy but takes
// the next free number, and a name in between that is free again is used again.
TEST(ConfigFile, EachRefusedFileIsKeptUnderItsOwnName)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";
    const std::vector<std::vector<uint8_t>> damaged = {std::vector<uint8_t>(20, 1), std::vector<uint8_t>(21, 2),
                                                       std::vector<uint8_t>(22, 3)};
    for (const std::vector<uint8_t>& bytes : damaged) {
        IoTest::WriteBytes(path, bytes);
        ConfigSetup setup;
        EXPECT_FALSE(setup.config.Load(path.c_str()));
    }
    // The plain .bad name counts as the first copy, so numbering begins at 2 and no .bad.1
    // appears.
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), damaged[0]);
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad.2"), damaged[1]);
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad.3"), damaged[2]);
    EXPECT_TRUE(log.Contains("Refused file '" + path + "' kept as '" + path + ".bad.3'"));
    EXPECT_EQ(std::string(CConfigFile::GetBadFileName("a.cfg", 7).c_str()), "a.cfg.bad.7");

    // Leaves a gap between .bad and .bad.3. The search starts from the lowest name, so the next
    // copy gets .bad.2 and not .bad.4.
    std::filesystem::remove(path + ".bad.2");
    IoTest::WriteBytes(path, std::vector<uint8_t>(23, 4));
    ConfigSetup again;
    EXPECT_FALSE(again.config.Load(path.c_str()));
    EXPECT_EQ(std::string(again.config.GetKeptAsideName().c_str()), path + ".bad.2");
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), damaged[0]);
}

// A refused file that cannot be moved aside (a read-only folder) stays at its name: the load
// reports it unreadable, so that nobody saves over it.
TEST(ConfigFile, RefusedFileThatCannotBeKeptAsideIsUnreadable)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string folder = dir / "data";
    const std::string path = folder + "/Orvanta.cfg";
    const std::vector<uint8_t> bytes(20, 9);
    IoTest::WriteBytes(path, bytes);
    // Mode 0500 lets the folder be listed and entered but no entry be created, renamed or removed.
    // The file can thus be read and refused, yet not moved aside.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    ConfigSetup setup;
    {
        IoTest::ObeyFilePermissions ordinaryUser;
        EXPECT_FALSE(setup.config.Load(path.c_str()));
    }
    // Write permission returns outside the guard and before the checks, so the folder's entries
    // can be changed or removed again.
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    // Refused would mean that the name is free for new defaults. Here the file still sits there,
    // so the result must forbid saving.
    EXPECT_EQ(setup.config.GetLoadResult(), CConfigFile::ELoadResult::Unreadable);
    EXPECT_EQ(std::string(setup.config.GetLoadProblem().c_str()),
              "refused, and it could not be kept aside: Permission denied");
    EXPECT_TRUE(log.Contains("Cannot keep refused file '" + path + "' as '" + path + ".bad' (Permission denied)"));
    EXPECT_EQ(IoTest::ReadBytes(path), bytes);
}

// A record must use up its body: bytes left over after it mean that a stored size disagreed
// with what follows, and the file is refused as damaged (kept aside, never saved over).
TEST(ConfigFile, ARecordThatDoesNotUseUpItsBodyIsRefused)
{
    IoTest::LogCapture log;
    // Builds a full record with one profile named Ann, a two-byte saved game and current index 0,
    // followed by extra zero bytes. With 0 the body fits exactly; with 3 the record itself reads
    // well and the leftover alone causes the refusal.
    const auto body = [](int extra) {
        return BodyOf([extra](::CArchive& archive) {
            archive.WriteInt(kGameId);
            archive.WriteInt(kGameVersion);
            WriteStandardHead(archive, kGameVersion);
            archive.WriteInt(1);
            archive.WriteString("Ann");
            archive.WriteInt(2);
            archive.Write("ab", 2);
            archive.WriteInt(0);
            for (int i = 0; i < extra; ++i)
                archive.WriteByte(0);
        });
    };
    ConfigSetup exact;
    EXPECT_TRUE(LoadImage(exact.config, MakeImage(body(0))));
    ConfigSetup longer;
    EXPECT_FALSE(LoadImage(longer.config, MakeImage(body(3))));
    EXPECT_TRUE(log.Contains("CConfigFile::LoadFromMemory(...) : 3 bytes follow the record : the file is damaged"));
}

// What a save cut off in an earlier run left beside the file: an incomplete temporary file is
// removed, a whole one is kept aside under the next free kept name; nothing else is touched.
TEST(ConfigFile, InterruptedSavesAreRemovedOrKeptAside)
{
    IoTest::TempDir dir;
    IoTest::LogCapture log;
    const std::string path = dir / "Orvanta.cfg";
    ConfigSetup setup;
    setup.profiles.CreateProfile("Mira");
    ASSERT_TRUE(setup.config.Save(path.c_str()));
    const std::vector<uint8_t> whole = IoTest::ReadBytes(path);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2));
    // These two suffixes have the form of a temporary name, six letters or digits. The first file
    // holds a complete image, the second only its first half, which cannot pass as whole.
    IoTest::WriteBytes(path + ".Ab12Cd", whole);
    IoTest::WriteBytes(path + ".x9Y8z7", cut);
    // Takes the first kept name, so the complete image has to go to .bad.2.
    IoTest::WriteBytes(path + ".bad", {1, 2, 3});
    // Near misses of the temporary form: .bad has three characters, .toolong seven, .ab-1cd has
    // six but with a hyphen, and the last belongs to another file name. Except for .bad they hold
    // whole images, so only their names can protect them.
    const std::vector<std::string> untouched = {"Orvanta.cfg.bad", "Orvanta.cfg.toolong", "Orvanta.cfg.ab-1cd",
                                                "Other.cfg.Ab12Cd"};
    for (const std::string& name : untouched)
        if (name != "Orvanta.cfg.bad")
            IoTest::WriteBytes(dir / name, whole);

    const std::vector<CString> kept = CConfigFile::CleanUpInterruptedSaves(path.c_str());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(std::string(kept[0].c_str()), path + ".bad.2");
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad.2"), whole);
    EXPECT_FALSE(std::filesystem::exists(path + ".Ab12Cd"));
    EXPECT_FALSE(std::filesystem::exists(path + ".x9Y8z7"));
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(IoTest::ReadBytes(path), whole);
    for (const std::string& name : untouched)
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(log.Contains("Removed '" + path + ".x9Y8z7', left incomplete by a save that was cut off"));
    EXPECT_TRUE(log.Contains("'" + path + ".Ab12Cd', complete but never put in place by a save that was cut off, kept "
                             "as '" + path + ".bad.2'"));
    // A second start finds nothing more to do.
    EXPECT_TRUE(CConfigFile::CleanUpInterruptedSaves(path.c_str()).empty());
}

// Bytes kept aside go into a new file under the first free kept name, never over another one;
// where no file can be made, nothing is left behind and the reason is given.
TEST(ConfigFile, KeepAsideWritesANewFileAndNeverReplacesOne)
{
    IoTest::TempDir dir;
    const std::string folder = dir / "data";
    const std::string path = folder + "/Orvanta.Mira.save";
    IoTest::WriteBytes(folder + "/other", {0});
    const std::vector<uint8_t> first = {1, 2, 3, 4};
    const std::vector<uint8_t> second = {5, 6};
    CString keptAs, problem;
    ASSERT_TRUE(CConfigFile::KeepAside(path.c_str(), first.data(), int32_t(first.size()), keptAs, problem));
    EXPECT_EQ(std::string(keptAs.c_str()), path + ".bad");
    // The same name again with other bytes: a taken name is skipped, not overwritten, and keptAs
    // is updated to the name used.
    ASSERT_TRUE(CConfigFile::KeepAside(path.c_str(), second.data(), int32_t(second.size()), keptAs, problem));
    EXPECT_EQ(std::string(keptAs.c_str()), path + ".bad.2");
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad"), first);
    EXPECT_EQ(IoTest::ReadBytes(path + ".bad.2"), second);

    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    bool kept = true;
    {
        IoTest::ObeyFilePermissions ordinaryUser;
        kept = CConfigFile::KeepAside(path.c_str(), first.data(), int32_t(first.size()), keptAs, problem);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    EXPECT_FALSE(kept);
    EXPECT_EQ(std::string(problem.c_str()), "Permission denied");
    // The two earlier copies and the neighbour remain: a failed attempt leaves no empty or partial
    // .bad.3.
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Orvanta.Mira.save.bad", "Orvanta.Mira.save.bad.2",
                                                               "other"}));
}
