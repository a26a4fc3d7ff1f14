// Saving and continuing in the real game: a game played through SDL input, saved into the
// player's profile and the configuration file, continued after the program has started again;
// saved games that cannot be used (another version, cut short, an object the level does not
// know, a counter that would overflow) are copied into a file of their own and told before a new
// game starts (or, when they cannot be copied, never saved over); a save that fails part-way
// keeps the previous one; the file is replaced, never written in place; the start-of-play set-up
// runs twice for a continued game without changing anything.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/MenuStatic.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/quests/HotelQuestManager.h"
#include "tools/demogame/Level.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using GameScreenTest::CGameScreenFixture;
using namespace DemoGame::HotelIds;
using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An object the level saves (its id is below the unsaved ones). With breaks set its record
// breaks off as a full disk would end it; it comes last in the level's object list, so the
// save stops far into the record.
class CExtraObject : public HotelObjects::IGameObject
{
    ORV_CLASS_DESC_BASE(CExtraObject, HotelObjects::IGameObject)

public:
    CExtraObject(int32_t objectId, bool breaks) : m_breaks(breaks)
    {
        id = objectId;
        visible = 0;
    }
    void GetRect(CRect& rect, bool /*withMask*/) override { rect = CRect{}; }
    void UpdateAnchorPoints() override {}
    bool Serialize(::CArchive& archive, int32_t version) override
    {
        if (m_breaks && archive.IsStoring())
            throw Engine::CException("Archive serialization error: Cannot write %d bytes, %d writed", 4, 0);
        return IGameObject::Serialize(archive, version);
    }

private:
    bool m_breaks;
};

// The configuration file on disk, read and written by the game's own record apart from the
// running game (as the next start of the program reads it).
struct CDiskRecord
{
    CDiskRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~CDiskRecord() { config.SetProfiles(nullptr); }

    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    } factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;

    CHotelProfile* Current() { return dynamic_cast<CHotelProfile*>(profiles.GetCurrentProfile()); }
};

class SaveGame : public CGameScreenFixture
{
protected:
    // The current profile's saved game in the file on disk.
    Bytes DiskBytes()
    {
        CDiskRecord record;
        EXPECT_TRUE(record.config.Load(ConfigPath().c_str()));
        CHotelProfile* profile = record.Current();
        EXPECT_TRUE(profile);
        if (!profile)
            return {};
        Engine::CMemoryFile& saved = profile->GetSavedGame();
        return Bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    }
    // Puts the bytes into the file as the current profile's saved game (the game is not
    // running: it would write its own file at exit).
    void SetDiskBytes(const Bytes& bytes)
    {
        ASSERT_FALSE(m_application);
        CDiskRecord record;
        ASSERT_TRUE(record.config.Load(ConfigPath().c_str()));
        ASSERT_TRUE(record.Current());
        record.Current()->SetSavedGame(bytes.data(), int32_t(bytes.size()));
        ASSERT_TRUE(record.config.Save(ConfigPath().c_str()));
    }

    void SetProfileBytes(const Bytes& bytes)
    {
        ASSERT_TRUE(Profile());
        Profile()->SetSavedGame(bytes.data(), int32_t(bytes.size()));
        ASSERT_TRUE(m_application->SaveConfig(false));
    }
    std::filesystem::path ConfigPath() { return m_work->Root() / HotelShell::kConfigFileName; }

    // The level's whole state as its record: the strongest "same state" there is.
    Bytes LevelRecord()
    {
        Engine::CMemoryFile stream;
        ::CArchive archive(stream, true);
        EXPECT_TRUE(Level()->Serialize(archive));
        return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
    }
    static Bytes WithVersion(const Bytes& record)
    {
        Bytes bytes(4);
        const int32_t version = HotelGameScreen::kSaveVersion;
        std::memcpy(bytes.data(), &version, 4);
        bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    }

    struct SState
    {
        std::map<int32_t, std::pair<float, float>> units;
        std::vector<int32_t> inventory;
        bool operator==(const SState&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const SState& state)
        {
            for (const auto& [id, cell] : state.units)
                out << "unit " << id << " at (" << cell.first << ", " << cell.second << ") ";
            out << "items";
            for (int32_t item : state.inventory)
                out << " " << item;
            return out;
        }
    };
    SState State()
    {
        SState state;
        for (const auto& [id, unit] : Level()->Units().GetUnits())
            state.units[id] = {unit->position.x, unit->position.y};
        for (const auto& item : Level()->GetInventory()->GetItems())
            state.inventory.push_back(item->GetId());
        return state;
    }

    // The program ends (its exit save included) and starts again on the same user folder; the
    // player clicks Play in the main menu, which continues the profile's saved game.
    void RestartAndContinue(bool lowMemory = true)
    {
        StopGame();
        ContinueFromMenu(lowMemory);
    }
    void ContinueFromMenu(bool lowMemory = true)
    {
        PlayFromMenu(false, [&] { m_application->m_availablePhysicalMemory = lowMemory ? 0 : (1ull << 34); });
    }

    // The player sends the selected guest into another room by a click, as ClickToMoveTest
    // does, and waits until it has arrived.
    void WalkGuestToAnotherRoom()
    {
        Level()->inputEnabled = true;
        Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
        ASSERT_TRUE(unit.IsAlive());
        auto roomAt = [this](const Engine::Geometry::CVector2& p) {
            CHotelRoom* room = nullptr;
            Level()->Rooms().FindRoomAt(-1, room, true, int32_t(p.x), int32_t(p.y));
            return room;
        };
        auto unitRoom = [&] { return roomAt(Level()->Navigation().CellToWorld(unit->position.x, unit->position.y)); };
        CHotelRoom* start = unitRoom();
        ASSERT_TRUE(start);
        CHotelRoom* target = nullptr;
        Engine::Geometry::CVector2 spot;
        for (const DemoGame::SRoomShell& shell : DemoGame::HotelShells()) {
            const Engine::Geometry::CVector2 middle = Level()->Navigation().CellToWorld(
                (shell.cells.x0 + shell.cells.x1) / 2.0f, (shell.cells.y0 + shell.cells.y1) / 2.0f);
            CHotelRoom* room = roomAt(middle);
            if (!room || room == start || room->id != shell.id)
                continue;
            std::vector<CHotelPortal*> portals;
            int32_t cost = 0;
            if (Level()->Rooms().FindRoomPath(start, room, &portals, false, true, &cost, true)) {
                target = room;
                spot = middle;
                break;
            }
        }
        ASSERT_TRUE(target);
        Engine::Geometry::CVector2 centre = spot;
        Level()->Camera().CenterCameraOnPoint(centre);
        RunFor(2.0);
        const Engine::Geometry::CVector2 screen = Level()->Camera().WorldPointToScreen(spot);
        Click(int(screen.x), int(screen.y));
        bool arrived = false;
        for (int second = 0; second < 90 && !arrived; ++second) {
            RunFor(1.0);
            arrived = unitRoom() == target;
        }
        ASSERT_TRUE(arrived) << m_work->LogText();
        RunFor(3.0);
    }
};

TEST_F(SaveGame, ContinuedGameHasTheSavedState)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    WalkGuestToAnotherRoom();
    ASSERT_FALSE(HasFatalFailure());
    // The brass key picked up and the kitchen opened with its key.
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Level()->Objects().GetObjectById(kKey).Get());
    ASSERT_TRUE(key);
    key->PickUp(false, nullptr, false);
    ASSERT_FALSE(Level()->Rooms().FindRoom(kKitchen)->active);
    Level()->ApplyTriggerKey(kKitchenKey, false, nullptr);
    RunFor(3.0);
    ASSERT_TRUE(Level()->Rooms().FindRoom(kKitchen)->active);
    const uint8_t doorUsed = Level()->Objects().GetObjectById(kKitchenDoor)->activated;
    const SState played = State();
    ASSERT_EQ(played.inventory, std::vector<int32_t>{kKey});
    const int32_t selected = Level()->Units().GetSelectedUnit()->id;
    const int32_t limitsRight = Level()->Camera().GetCameraLimits().right;
    const Bytes record = LevelRecord();

    // Saving twice leaves one saved game, the level's record behind its version.
    Game()->SaveGame(true);
    Game()->SaveGame(true);
    EXPECT_EQ(ProfileBytes(), WithVersion(record));
    EXPECT_FALSE(Logged("CHotelGamePart::SaveGame(...) : FAILED"));

    // In normal memory mode, so that the start-of-play set-up runs at the end of the start and
    // again from the part manager.
    RestartAndContinue(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(m_application->IsLowMemory());
    EXPECT_FALSE(Game()->IsNewGame()) << m_work->LogText();
    EXPECT_EQ(State(), played);
    EXPECT_TRUE(Level()->Rooms().FindRoom(kKitchen)->active);
    EXPECT_EQ(Level()->Objects().GetObjectById(kKitchenDoor)->activated, doorUsed);
    EXPECT_EQ(Level()->Units().GetSelectedUnit()->id, selected);
    EXPECT_EQ(Level()->Camera().GetCameraLimits().right, limitsRight);

    // The start-of-play set-up has run twice; once more changes nothing either (the record
    // itself is not compared with the saved one: the characters' needs and the hint clock
    // have moved on while the game ran).
    const Bytes continued = LevelRecord();
    Game()->InitLevelState();
    EXPECT_EQ(LevelRecord(), continued);
}

// A saved game the game cannot use (case 3: a music track counter that would overflow; case 4:
// damaged or of another version): the game starts new on a fresh level, the bytes are first
// copied into a file of their own, and the player is told, before anything starts, whose saved
// game it was, the file's name and that a new game begins. The profile keeps the bytes until the
// new game saves; the kept file keeps them for good.
TEST_F(SaveGame, UnusableSavedGameIsKeptAsideToldAndANewGameStarts)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const SState fresh = State();
    // A saved state that differs from a fresh game's: the guest stands elsewhere.
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(unit.IsAlive());
    unit->position.x += 1.0f;
    const Bytes good = WithVersion(LevelRecord());
    ASSERT_NE(State(), fresh);
    // The same record with an object no level of this hotel has, written by the level itself.
    Level()->Objects().RegisterObject(new CExtraObject(99999, false), false, false);
    const Bytes unknownObject = WithVersion(LevelRecord());
    // A copy of its own: the name the main menu gave the profile lives in the locale's texts.
    const std::string name = Profile()->GetName().c_str();
    StopGame();

    Bytes otherVersion = good;
    otherVersion[0] = 0x08;
    Bytes cutInLevel(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    // The music track counter (after the version, at 26 in the level's record) at the int32 limit.
    Bytes counterAtLimit = good;
    const int32_t limit = 0x7FFFFFFF;
    std::memcpy(counterAtLimit.data() + 4 + 26, &limit, 4);
    Bytes longer = good;
    longer.push_back(0);
    struct SCase
    {
        const char* what;
        Bytes bytes;
        const char* logged;
        bool levelRead;
    } cases[] = {
        {"another version", otherVersion,
         "CHotelGamePart::LoadGame() : The saved game has version 0x10008, not 0x10009; the game starts as a new one "
         "and the saved game is kept",
         false},
        {"two bytes", Bytes{0x09, 0x00},
         "CHotelGamePart::LoadGame() : FAILED : The saved game cannot be read (Archive serialization error: Cannot "
         "read 4 bytes, 2 readed); the game starts as a new one and the saved game is kept",
         false},
        {"cut inside the level", cutInLevel, "CHotelGamePart::LoadGame() : FAILED : The saved game cannot be read (",
         true},
        {"an unknown object", unknownObject,
         "CHotelGamePart::LoadGame() : FAILED : The saved game cannot be read (", true},
        {"a music track counter at the int32 limit", counterAtLimit,
         "the saved game's music track counter is 2147483647, above 16777216", true},
        {"a byte after the level's record", longer, "1 bytes follow the level's record", true},
    };
    int number = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetDiskBytes(c.bytes);
        ContinueFromMenu();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Game()->IsNewGame());
        EXPECT_TRUE(Logged(c.logged)) << m_work->LogText();
        // Copied aside first, under the next free name.
        ++number;
        const std::string keptName = "Orvanta." + name + ".save.bad" +
                                     (number > 1 ? "." + std::to_string(number) : std::string());
        EXPECT_EQ(std::string(Game()->GetKeptSaveName().c_str()), (m_work->Root() / keptName).string());
        EXPECT_EQ(FileBytes(m_work->Root() / keptName), c.bytes);
        EXPECT_FALSE(Game()->KeepsStoredSave());
        // Told before anything starts.
        EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModeMessage);
        const std::string told = Game()->GetMenu()->Dialogs().GetMessageBoxText()->GetText().c_str();
        for (const std::string& part : {name, keptName, std::string("new stay begins")})
            EXPECT_NE(told.find(part), std::string::npos) << part << " in: " << told;
        EXPECT_TRUE(Game()->GetMenu()->Dialogs().GetModalMessageBox()->HasStyle(Engine::Controls::STYLE_VISIBLE));
        EXPECT_EQ(ProfileBytes(), c.bytes);
        // Nothing of the saved state is in the level: a fresh one replaced a half-read one.
        EXPECT_EQ(State(), fresh);
        ClickControl(Game()->GetMenu()->Dialogs().GetModalMessageBox(), 5030, 1.0);
        EXPECT_TRUE(Level()->Intro().IsRunning()) << "the new game begins with its intro";
        StopGame();
        EXPECT_EQ(FileBytes(m_work->Root() / keptName), c.bytes);
    }
}

// When the bytes cannot be copied aside (every name to keep them under is taken), the player is
// told so, and this game never saves over them: not at exit, not when asked to.
TEST_F(SaveGame, UnusableSavedGameThatCannotBeCopiedIsNeverSavedOver)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = Profile()->GetName().c_str();
    StopGame();
    const Bytes damaged{0x09, 0x00, 0x01, 0x00, 0x05};
    SetDiskBytes(damaged);
    const std::string base = (m_work->Root() / ("Orvanta." + name + ".save")).string();
    for (int number = 1; number <= Engine::CConfigFile::kMaximumKeptAside; ++number)
        std::ofstream(Engine::CConfigFile::GetBadFileName(base.c_str(), number).c_str()) << "taken";

    ContinueFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Game()->IsNewGame());
    EXPECT_TRUE(Game()->KeepsStoredSave());
    EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModeMessage);
    const std::string told = Game()->GetMenu()->Dialogs().GetMessageBoxText()->GetText().c_str();
    for (const std::string& part : {name, std::string("could not be copied aside"), std::string("will not be saved over it")})
        EXPECT_NE(told.find(part), std::string::npos) << part << " in: " << told;
    ClickControl(Game()->GetMenu()->Dialogs().GetModalMessageBox(), 5030, 1.0);
    Game()->SaveGame(true);
    EXPECT_EQ(ProfileBytes(), damaged);
    EXPECT_EQ(DiskBytes(), damaged);
    StopGame();
    EXPECT_EQ(DiskBytes(), damaged);
    EXPECT_TRUE(Logged("CHotelGamePart::SaveGameAtExit() : The saved game this game could not read is kept"));
}

// The configuration file is replaced by a new one, never written in place: the old file's
// bytes stay whole under a second name (a hard link) while the save runs, and no temporary
// file is left beside it.
TEST_F(SaveGame, SavingReplacesTheFileAsAWhole)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Game()->SaveGame(true);
    const Bytes before = FileBytes(ConfigPath());
    ASSERT_FALSE(before.empty());
    const std::filesystem::path kept = m_work->Root() / "kept.cfg";
    std::filesystem::create_hard_link(ConfigPath(), kept);

    Level()->Units().GetSelectedUnit()->position.x += 1.0f;
    Game()->SaveGame(true);
    EXPECT_EQ(FileBytes(kept), before);
    EXPECT_NE(FileBytes(ConfigPath()), before);
    EXPECT_EQ(DiskBytes(), ProfileBytes());
    EXPECT_EQ(ProfileBytes(), WithVersion(LevelRecord()));
    for (const auto& entry : std::filesystem::directory_iterator(m_work->Root())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.rfind(std::string(HotelShell::kConfigFileName) + ".", 0) == 0) << name;
    }
}

// A save that breaks off part-way changes nothing: the profile keeps the previous saved game,
// the file keeps it too (also through the exit save), the game goes on, and the previous save
// is continued.
TEST_F(SaveGame, ASaveThatBreaksOffKeepsThePreviousOne)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(unit.IsAlive());
    Game()->SaveGame(true);
    const Bytes previous = ProfileBytes();
    const Bytes previousFile = FileBytes(ConfigPath());
    ASSERT_EQ(DiskBytes(), previous);
    const SState saved = State();

    unit->position.x += 1.0f;
    Level()->Objects().RegisterObject(new CExtraObject(99998, true), false, false);
    Game()->SaveGame(true);
    EXPECT_TRUE(Logged("CHotelGamePart::SaveGame(...) : FAILED : The game cannot be saved (Archive serialization "
                       "error: Cannot write 4 bytes, 0 writed); the previous saved game is kept"));
    EXPECT_EQ(ProfileBytes(), previous);
    EXPECT_EQ(FileBytes(ConfigPath()), previousFile);
    EXPECT_TRUE(Game()) << "the game goes on";

    StopGame();
    EXPECT_EQ(DiskBytes(), previous);
    ContinueFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Game()->IsNewGame()) << m_work->LogText();
    EXPECT_EQ(State(), saved);
}

// Hidden things to use (the lever slot 7106, the door paper 7110, the booth's big switch 4108)
// in a game saved by the game before their quests (7203, 7211, 4211), the program started again
// and the game continued from the menu: each quest's completion shows its object to the player.
TEST_F(SaveGame, HiddenThingsToUseShowFromTheirQuestsInAContinuedGame)
{
    const struct
    {
        int32_t objectId;
        int32_t questKey;
    } cases[] = {{7106, 7203}, {7110, 7211}, {4108, 4211}};
    CHotelStoryMaker story;
    InstallStoryMaker(&story);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0);
    Game()->SaveGame(true);
    RestartAndContinue(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(Game()->IsNewGame()) << m_work->LogText();
    auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
    ASSERT_TRUE(quests);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectId);
        ASSERT_TRUE(Level()->Objects().GetObjectById(c.objectId));
        EXPECT_FALSE(Level()->Objects().GetObjectById(c.objectId)->IsVisible());
        const Engine::ref_ptr<CHotelBaseQuest> quest = quests->FindQuestByKey(c.questKey).Lock();
        ASSERT_TRUE(quest);
        ASSERT_FALSE(quest->solved);
        quests->CompleteQuest(quest, CHotelTriggerContext());
        ASSERT_TRUE(quests->IsQuestSolved(c.questKey)) << m_work->LogText();
        RunFor(2.0);
        const Engine::ref_ptr<HotelObjects::IGameObject> shown = Level()->Objects().GetObjectById(c.objectId);
        EXPECT_TRUE(shown->IsVisible());
        EXPECT_TRUE(shown->IsHoverable());
    }
}

} // namespace
