// What happens to the player's data in the real game, on the demo data set, for files made by the
// game's own record writer: a players' file that does not read (a saved-game size that disagrees
// with what follows) is kept aside byte for byte and the main menu says where; a save cut off in
// an earlier run is kept aside and told; a profile of an older record (a saved game, no looks)
// continues its game with the default looks; a save that fails is told at once (at Leave, in
// play, in the main menu), the Leave question stops promising it, and the file keeps the
// previous save.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Profile.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tests/support/FilePermissions.h"

namespace {

using GameScreenTest::CGameScreenFixture;
using Bytes = std::vector<uint8_t>;
using Engine::Controls::STYLE_VISIBLE;

Bytes FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The record of the file, written by the game's own record apart from the running game.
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

    CHotelProfile& Add(const char* name, const Bytes& saved, int32_t firstLook, int32_t secondLook)
    {
        auto& profile = static_cast<CHotelProfile&>(*profiles.CreateProfile(name));
        profile.SetSavedGame(saved.data(), int32_t(saved.size()));
        profile.SetFirstLook(firstLook);
        profile.SetSecondLook(secondLook);
        return profile;
    }
};

// A body made into a file image: its checksum after it, the body scrambled.
Bytes Sealed(Bytes body)
{
    const uint32_t checksum = Engine::CConfigFile::Checksum(body.data(), int32_t(body.size()));
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    for (int i = 0; i < 4; ++i)
        body.push_back(uint8_t(checksum >> (8 * i)));
    return body;
}

// The body of a file image unscrambled, changed, and sealed again (the checksum made right), as a
// damage that the checksum does not see.
Bytes Rewritten(const Bytes& image, const std::function<void(Bytes&)>& change)
{
    Bytes body(image.begin(), image.end() - 4);
    Engine::CConfigFile::Scramble(body.data(), int32_t(body.size()));
    change(body);
    return Sealed(body);
}

class PlayerData : public CGameScreenFixture
{
protected:
    void TearDown() override
    {
        if (m_work)
            ::chmod(m_work->Root().c_str(), 0700);
        CGameScreenFixture::TearDown();
    }
    std::filesystem::path ConfigPath() { return m_work->Root() / HotelShell::kConfigFileName; }
    std::string LocaleText(const char* key) { return m_application->GetLocale()->FindString(key).c_str(); }

    // The main menu's message dialog is up with a text that holds every part.
    void ExpectMenuMessage(const std::vector<std::string>& parts)
    {
        ASSERT_TRUE(Menu());
        CMenuDialog* message = Menu()->GetMessageDlg();
        ASSERT_TRUE(message);
        EXPECT_EQ(static_cast<CMenuDialog*>(Menu()->GetMenusManager()->GetActiveDialog()), message);
        EXPECT_TRUE(message->HasStyle(STYLE_VISIBLE));
        const std::string text = Menu()->GetMessageText().c_str();
        for (const std::string& part : parts)
            EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' in: " << text;
    }
    void CloseMenuMessage()
    {
        // Its buttons take clicks once it has faded in.
        RunFor(1.0);
        ClickControl(Menu()->GetMessageDlg(), HotelMainMenu::kMessageOk, 1.5);
        EXPECT_FALSE(Menu()->GetMessageDlg()->HasStyle(STYLE_VISIBLE));
        EXPECT_EQ(static_cast<CMenuDialog*>(Menu()->GetMenusManager()->GetActiveDialog()), Menu()->GetMainMenuDlg());
    }
    // The game screen's message box is up with a text that holds every part.
    void ExpectGameMessage(const std::vector<std::string>& parts)
    {
        ASSERT_TRUE(Game());
        EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModeMessage);
        CMenuDialog* box = Game()->GetMenu()->Dialogs().GetModalMessageBox();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->HasStyle(STYLE_VISIBLE));
        const std::string text = Game()->GetMenu()->Dialogs().GetMessageBoxText()->GetText().c_str();
        for (const std::string& part : parts)
            EXPECT_NE(text.find(part), std::string::npos) << "'" << part << "' in: " << text;
    }
    void CloseGameMessage()
    {
        RunFor(1.0);
        ClickControl(Game()->GetMenu()->Dialogs().GetModalMessageBox(), 5030, 1.5);
        EXPECT_NE(Game()->GetMode(), HotelGameScreen::kModeMessage);
    }
    // Pause, then Leave in the pause menu: the exit confirmation.
    void OpenExitConfirmation()
    {
        ClickControl(Controls(), 50010, 1.5);
        ASSERT_EQ(Game()->GetMode(), 265);
        ClickControl(Game()->GetMenu()->Dialogs().GetGamePauseDlg(), 50013, 1.5);
        ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModeExitConfirm);
    }
    std::string ExitQuestion()
    {
        return Game()->GetMenu()->Dialogs().GetExitConfirmDlg()->GetChildByID(HotelGameScreen::kExitConfirmTextId)->GetText().c_str();
    }
    // The program starts on the user folder and Play continues the profile's saved game.
    void ContinueFromMenu() { PlayFromMenu(false); }
    // A saved game the game itself made: a new game saved and ended.
    Bytes RealSavedGame()
    {
        StartNewGame();
        EXPECT_FALSE(HasFatalFailure());
        Game()->SaveGame(true);
        const Bytes saved = ProfileBytes();
        StopGame();
        return saved;
    }
};

// Case 1 and 6: the first profile's saved-game size is 10 bytes short (the checksum is right).
// Read on, the second profile would be read from the wrong place and lose its saved game when
// the file is written back; the record is refused instead, kept aside byte for byte before
// anything is saved, and the main menu says so and where.
TEST_F(PlayerData, ARefusedRecordIsKeptAsideAndTheMainMenuSaysWhere)
{
    Bytes damaged;
    {
        CDiskRecord record;
        record.Add("Ann", Bytes(66, 7), 3, 0);
        record.Add("Bob", Bytes(66472, 5), 4, 1);
        ASSERT_TRUE(record.config.Save(ConfigPath().c_str()));
        // The size of Ann's saved game: after the record's head (43 bytes), her name (4) and
        // looks (8).
        damaged = Rewritten(FileBytes(ConfigPath()), [](Bytes& body) {
            int32_t size = 0;
            std::memcpy(&size, body.data() + 55, 4);
            ASSERT_EQ(size, 66);
            size -= 10;
            std::memcpy(body.data() + 55, &size, 4);
        });
        WriteFile(ConfigPath(), damaged);
    }
    StartToMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    const std::filesystem::path kept = ConfigPath().string() + ".bad";
    EXPECT_EQ(FileBytes(kept), damaged) << "kept aside byte for byte";
    ExpectMenuMessage({"could not be read", "Orvanta.cfg.bad"});
    EXPECT_TRUE(Logged(("Refused file '" + ConfigPath().string() + "' kept as '" + kept.string() + "'").c_str()));
    CloseMenuMessage();
    StopGame();
    // The exit wrote the new file beside it; the kept one is as it was.
    EXPECT_EQ(FileBytes(kept), damaged);
    CDiskRecord written;
    EXPECT_TRUE(written.config.Load(ConfigPath().c_str()));
}

// Case 7: a save cut off between its temporary file and the rename left a whole file, and one cut
// off while writing left half of one. The next start removes the half, keeps the whole one aside
// and says where; the players' file itself loads as it was.
TEST_F(PlayerData, WhatAnInterruptedSaveLeftIsKeptAsideOrRemovedAndTold)
{
    {
        CDiskRecord record;
        record.Add("Mira", {}, 3, 0);
        ASSERT_TRUE(record.config.Save(ConfigPath().c_str()));
    }
    const Bytes whole = FileBytes(ConfigPath());
    const std::filesystem::path leftWhole = ConfigPath().string() + ".Ab12Cd";
    const std::filesystem::path leftHalf = ConfigPath().string() + ".q1W2e3";
    WriteFile(leftWhole, whole);
    WriteFile(leftHalf, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
    StartToMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(std::filesystem::exists(leftWhole));
    EXPECT_FALSE(std::filesystem::exists(leftHalf));
    EXPECT_EQ(FileBytes(ConfigPath().string() + ".bad"), whole);
    ExpectMenuMessage({"closed while it was saving", "Orvanta.cfg.bad"});
    EXPECT_EQ(std::string(Menu()->GetWelcomeText().c_str()), "Welcome, Mira!");
    CloseMenuMessage();
}

// Case 2: a record of version 0x11000 holds a saved game but no looks; so does a profile of this
// version whose looks were never chosen. Play continues the saved game, and the characters and
// their icons get the default looks.
TEST_F(PlayerData, AProfileWithASavedGameAndNoLooksContinuesWithTheDefaultLooks)
{
    const Bytes saved = RealSavedGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(saved.empty());
    // The older record, written field by field through the archive as that version wrote it.
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        for (int i = 0; i < 2; ++i) {
            archive.WriteInt(HotelShell::kConfigFileId);
            archive.WriteInt(HotelShell::kProfileSavedGameVersion);
        }
        archive.WriteBool(false);
        archive.WriteBool(true);
        archive.WriteBool(true);
        archive.WriteFloat(0.5f);
        archive.WriteFloat(0.5f);
        for (int32_t word : {1, 2, 3})
            archive.WriteInt(word);
        archive.WriteInt(1);
        archive.WriteString("Old");
        archive.WriteInt(int32_t(saved.size()));
        archive.Write(saved.data(), int32_t(saved.size()));
        archive.WriteInt(0);
    }
    WriteFile(ConfigPath(), Sealed(Bytes(stream.GetData(), stream.GetData() + stream.GetSize())));

    // Then the same saved game in a profile of this version whose looks were never chosen.
    const auto continuesWithDefaultLooks = [this](const char* what) {
        SCOPED_TRACE(what);
        ContinueFromMenu();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Profile());
        EXPECT_EQ(Profile()->GetFirstLook(), HotelShell::kLookUnset);
        EXPECT_FALSE(Game()->IsNewGame()) << m_work->LogText();
        // The icons are set up when the dashboard is drawn: a frame as the program draws it.
        Frame([] {});
        EXPECT_FALSE(Logged("Can't find anim sprite")) << m_work->LogText();
        for (int32_t id : {HotelGameScreen::kFirstUnitIcon, HotelGameScreen::kSecondUnitIcon}) {
            auto* icon = Controls()->GetChildByIDAs<CMenuUnitIconButton>(id);
            ASSERT_TRUE(icon);
            EXPECT_TRUE(icon->faceSprite) << id;
        }
        EXPECT_EQ(Level()->Units().FindUnit(HotelObjects::kFirstCharacterId)->animationSet, HotelShell::kDefaultLook + 1);
        EXPECT_EQ(Level()->Units().FindUnit(HotelObjects::kSecondCharacterId)->animationSet, HotelShell::kDefaultLook + 1);
        StopGame();
    };
    continuesWithDefaultLooks("a record of version 0x11000");
    {
        CDiskRecord record;
        ASSERT_TRUE(record.config.Load(ConfigPath().c_str()));
        ASSERT_EQ(record.profiles.GetCount(), 1);
        EXPECT_EQ(static_cast<CHotelProfile*>(record.profiles.GetProfile(0))->GetFirstLook(), HotelShell::kLookUnset)
            << "the exit save keeps the looks unset";
        ASSERT_TRUE(record.config.Save(ConfigPath().c_str()));
    }
    continuesWithDefaultLooks("a profile of this version without looks");
}

// Case 5: a save at Leave that fails (here the folder cannot take the new file) is told at once;
// the game stays, and the file keeps the previous save. The next Leave asks "leave anyway?" and
// leaves.
TEST_F(PlayerData, ASaveThatFailsAtLeaveIsToldAndTheGameStays)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    EnableDashboardAndInput();
    Game()->SaveGame(true);
    const Bytes before = FileBytes(ConfigPath());
    ASSERT_FALSE(before.empty());
    OpenExitConfirmation();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ExitQuestion(), LocaleText(HotelGameScreen::kExitConfirmKey));

    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0500), 0);
    {
        TestSupport::ObeyFilePermissions ordinaryUser;
        ClickControl(Game()->GetMenu()->Dialogs().GetExitConfirmDlg(), 17001, 1.5);
        EXPECT_EQ(Parts().GetState(), HotelShell::kStateInGame) << "the game stays";
        ExpectGameMessage({"could not be saved", "Permission denied", "last saved stay is kept"});
        EXPECT_FALSE(Game()->GetMenu()->Dialogs().GetGamePauseDlg()->HasStyle(STYLE_VISIBLE));
        CloseGameMessage();
        EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModePlay);
        EXPECT_EQ(FileBytes(ConfigPath()), before) << "the previous save stays";

        // Asked again, the question no longer promises the save; Leave now leaves.
        OpenExitConfirmation();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(ExitQuestion(), LocaleText(HotelGameScreen::kExitConfirmUnsavedKey));
        ClickControl(Game()->GetMenu()->Dialogs().GetExitConfirmDlg(), 17001, 0.0);
        EXPECT_EQ(Parts().GetState(), HotelShell::kStateMainMenu);
        RunFor(3.0);
    }
    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0700), 0);
    EXPECT_EQ(FileBytes(ConfigPath()), before);
    EXPECT_FALSE(Parts().GetNotices().HasNotice()) << "told once, at Leave";
}

// A save the level asks for in play (a stage completed) that fails is told as soon as the screen
// is in plain play; a profiles' save of the main menu that fails is told by the main menu.
TEST_F(PlayerData, SavesThatFailElsewhereAreToldWhereThePlayerIs)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Game()->SaveGame(true);
    const Bytes before = FileBytes(ConfigPath());
    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0500), 0);
    {
        TestSupport::ObeyFilePermissions ordinaryUser;
        Game()->SaveGame(false);
        RunFor(1.0);
        ExpectGameMessage({"could not be saved", "Permission denied"});
        CloseGameMessage();
    }
    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0700), 0);
    EXPECT_EQ(FileBytes(ConfigPath()), before);
    StopGame();

    StartToMainMenu();
    ASSERT_FALSE(HasFatalFailure());
    const Bytes menuBefore = FileBytes(ConfigPath());
    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0500), 0);
    {
        TestSupport::ObeyFilePermissions ordinaryUser;
        ClickControl(Menu()->GetMainMenuDlg(), HotelMainMenu::kOptions, 1.5);
        ClickControl(Menu()->GetOptionsDlg(), HotelMainMenu::kOptionsApply, 1.5);
        ExpectMenuMessage({"players and options could not be saved", "Permission denied"});
        CloseMenuMessage();
    }
    ASSERT_EQ(::chmod(m_work->Root().c_str(), 0700), 0);
    EXPECT_EQ(FileBytes(ConfigPath()), menuBefore);
}

} // namespace
