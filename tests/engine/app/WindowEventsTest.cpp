// The window procedure's calls into the application: keys and characters into the keyboard's
// event queue and device, mouse buttons, wheel and moves into the mouse device, activation
// into Activate and Pause; and the locale's part of the start-up.
#include "engine/core/input/MessageDevices.h"
#include "engine/core/io/File.h"
#include "platform/win32/Messages.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "tests/engine/app/AppTestSupport.h"
#include "tools/pak/PakWriter.h"

namespace AppTest {
namespace {

// A mouse device that records what the application hands it.
class CRecordingMouse : public IMouseDevice
{
public:
    // One string per call in arrival order, name then arguments, so a single vector comparison
    // checks the order, the values and that nothing extra was called.
    std::vector<std::string> calls;
    bool Create(const CInputDeviceParams*) override { return true; }
    void Destroy() override {}
    void Acquire() override {}
    void Unacquire() override {}
    // Reports a mouse at rest with no button down; the outputs are written on each call because
    // the caller passes them in to be filled.
    bool GetState(int, int, int, int, int* mx, int* my, int* wheel, uint8_t buttons[3]) override
    {
        *mx = *my = *wheel = 0;
        buttons[0] = buttons[1] = buttons[2] = 0;
        return true;
    }
    void OnWheel(int delta) override { calls.push_back("wheel:" + std::to_string(delta)); }
    void OnButtonUp(int button) override { calls.push_back("up:" + std::to_string(button)); }
    void OnButtonDown(int button) override { calls.push_back("down:" + std::to_string(button)); }
    void OnMove(int x, int y) override { calls.push_back("move:" + std::to_string(x) + "," + std::to_string(y)); }
};

// Puts a real message keyboard and the recording mouse behind an application with fake graphics,
// so a test sends window messages and then looks at what reached the devices.
class WindowEventsTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        graphics = AttachFakeGraphics(app);
        // The fixture owns this keyboard and deletes it in TearDown; the application's input
        // devices are lent the raw pointer, as they are the address of the mouse member.
        keyboard = new CMessageKeyboard;
        app.GetInputDevices()->GetKeyboard()->device = keyboard;
        app.GetInputDevices()->GetMouse()->device = &mouse;
    }
    void TearDown() override
    {
        // Both pointers are cleared before the devices go away: the keyboard is deleted just
        // below, and the mouse, declared after app, is destroyed before it. Otherwise app would be
        // left holding dangling pointers.
        app.GetInputDevices()->GetKeyboard()->device = nullptr;
        app.GetInputDevices()->GetMouse()->device = nullptr;
        delete keyboard;
        DetachGraphics(app);
        CAppFixture::TearDown();
    }
    // Calls the window procedure directly with a null window handle, bypassing the system's
    // message queue, so a test can check the result as soon as this returns.
    void Send(uint32_t message, Platform::WParam wParam, Platform::LParam lParam = 0)
    {
        graphics->WindowProc(0, message, wParam, lParam);
    }

    CTestApplication app;
    CFakeGraphics* graphics = nullptr;
    CMessageKeyboard* keyboard = nullptr;
    CRecordingMouse mouse;
};

TEST_F(WindowEventsTest, KeysAndCharactersReachTheKeyboard)
{
    int keyA = CInputDevices::GetDirectInputKeyCode('A');
    // Fatal on a negative code, because keyA is used as an array index at the end of the test.
    ASSERT_GE(keyA, 0);
    Send(Platform::WM_KEYDOWN, 'A');
    Send(Platform::WM_CHAR, 0x00E9); // e with acute accent, one UTF-16 unit
    Send(Platform::WM_KEYUP, 'A');
    Send(Platform::WM_KEYDOWN, 0xFF); // no engine key: dropped
    const std::vector<SKeyEvent>& events = app.GetInputDevices()->GetKeyboard()->events;
    // Four messages were sent but three events are expected; fatal, since the checks below index
    // the list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, SKeyEvent::KeyDown);
    EXPECT_EQ(events[0].key, keyA);
    EXPECT_EQ(events[1].type, SKeyEvent::Char);
    // A character event carries its UTF-16 unit in character and leaves key at 0.
    EXPECT_EQ(events[1].key, 0);
    EXPECT_EQ(events[1].character, u'\u00E9');
    EXPECT_EQ(events[2].type, SKeyEvent::KeyUp);

    uint8_t keys[256] = {};
    // Pressed again because the key-up above released it; the array starts zeroed, so the 1 has to
    // come from the device.
    Send(Platform::WM_KEYDOWN, 'A');
    keyboard->GetState(keys);
    EXPECT_EQ(keys[keyA], 1) << "the device was told the key is down";
}

TEST_F(WindowEventsTest, MouseButtonsWheelAndMoves)
{
    // The mode is fetched, given an 800 x 600 letterbox and set back before any mouse message,
    // because the clamping of moves depends on it: x 5000 becomes 799, the last column, while y 7
    // is in range and passes unchanged.
    CVideoMode mode = graphics->GetCurrentMode();
    CGraphics::ComputeLetterbox(800, 600, mode, false); // the client area is the whole mode
    graphics->SetCurrentMode(mode);
    Send(Platform::WM_LBUTTONDOWN, 0);
    // The wheel delta travels as a signed 16-bit number in the high word: -120 is 0xFF88, so
    // wParam is 0xFF880000. Going through uint16_t keeps the sign bits out of the upper half
    // before the shift, and the recorded -120 shows that the sign survives the way back.
    Send(Platform::WM_MOUSEWHEEL, Platform::WParam(uint32_t(uint16_t(int16_t(-120))) << 16));
    Send(Platform::WM_MOUSEMOVE, 0, Platform::MakeLParam(5000, 7)); // clamped to the screen
    EXPECT_EQ(mouse.calls, (std::vector<std::string>{"down:0", "wheel:-120", "move:799,7"}));
}

TEST_F(WindowEventsTest, ActivationChangesCallActivateThenPause)
{
    // An application that was never activated starts with one pause outstanding, which the first
    // activation takes away.
    EXPECT_EQ(app.GetPauseCounter(), 1);
    Send(Platform::WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(app.m_windowActive);
    EXPECT_TRUE(app.m_justActivated);
    EXPECT_EQ(app.GetPauseCounter(), 0) << "the first activation unpauses";
    // Repeating the same state must leave the counter alone, so that the single deactivation below
    // brings it back to exactly 1.
    Send(Platform::WM_ACTIVATEAPP, 1);
    EXPECT_EQ(app.GetPauseCounter(), 0) << "no change, no call";
    Send(Platform::WM_ACTIVATEAPP, 0);
    EXPECT_FALSE(app.m_windowActive);
    EXPECT_EQ(app.GetPauseCounter(), 1);
}

// The locale's part of the start-up, in debug mode over loose files.
class LocaleStartupTest : public CAppFixture
{
};

TEST_F(LocaleStartupTest, DebugModeAddsTheLocalisedFolderAndTakesTheTitle)
{
    std::filesystem::create_directories("data");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before InitLocale reads it.
    std::ofstream("data/Locale.xml")
        << "<locales active=\"EN\">"
           "<locale lang=\"EN\"><strings><string id=\"WINDOW_TITLE\">Hotel</string></strings></locale>"
           "<locale lang=\"DE\"><strings><string id=\"WINDOW_TITLE\">Das Hotel</string></strings></locale>"
           "</locales>";
    // The file manager is shared by the whole process, so folders and archives are cleared before
    // the test and again at its end.
    CFileManager::Get().Clear();
    CTestApplication app;
    app.locale = "Locale.xml";
    app.m_debugMode = true;
    // The code set here wins over the file's active="EN", as the German title below shows.
    app.SetActiveLocaleCode("DE");
    // Folders have to be enabled and the data folder added before InitLocale, which finds
    // Locale.xml through the file manager.
    CFileManager::Get().SetFoldersEnabled(true);
    CFileManager::Get().UseDataFolder();
    app.InitLocale();
    EXPECT_EQ(app.GetActiveLocaleCode(), CString("DE"));
    EXPECT_EQ(app.m_windowCaption, CString("Das Hotel"));
    EXPECT_EQ(app.GetWindowTitle(), CString("Das Hotel"));
    // The data folder was added first, yet the localised one stands at index 0, so it was put in
    // front and not appended.
    ASSERT_EQ(CFileManager::Get().GetFolders().size(), 2u);
    EXPECT_EQ(CFileManager::Get().GetFolders()[0], CString("data.DE"));

    // An unknown code falls back to "EN".
    CTestApplication other;
    // This second application runs on the same file manager without a clear in between, which is
    // why the folder count is checked only before it. "EN" is also the file's active locale.
    other.locale = "Locale.xml";
    other.m_debugMode = true;
    other.SetActiveLocaleCode("XX");
    other.InitLocale();
    EXPECT_EQ(other.GetActiveLocaleCode(), CString("EN"));
    EXPECT_EQ(other.m_windowCaption, CString("Hotel"));
    CFileManager::Get().Clear();
}

TEST_F(LocaleStartupTest, ArchiveModeMountsTheLocalisedArchive)
{
    std::filesystem::create_directories("data");
    std::ofstream("data/Locale.xml") << "<locales active=\"EN\"><locale lang=\"EN\"><strings/></locale></locales>";
    CFileManager::Get().Clear();
    CFileManager::Get().SetFoldersEnabled(true); // the locale file comes from the loose folder here
    CFileManager::Get().UseDataFolder();
    // Capturing starts before InitLocale, since the check below looks for a line logged during
    // that call.
    CaptureLog();
    CTestApplication app;
    app.locale = "Locale.xml";
    // The locale code goes in before the extension: "Game.pak" with the active "EN" gives
    // "Game.EN.pak".
    app.pak = "Game.pak";
    app.InitLocale();
    // The test writes no such archive, so this line shows that mounting was attempted, not that it
    // succeeded.
    EXPECT_NE(LogText().find("[Adding PAK File 'Game.EN.pak' begin]"), std::string::npos);
    EXPECT_EQ(app.m_windowCaption, CString()) << "no WINDOW_TITLE string";
    CFileManager::Get().Clear();
}

// The active locale's archive is searched before the main archive: its files override the
// main archive's files of the same name.
TEST_F(LocaleStartupTest, LocalisedArchiveIsSearchedBeforeTheMainArchive)
{
    std::filesystem::create_directories("data");
    std::ofstream("data/Locale.xml") << "<locales active=\"DE\"><locale lang=\"DE\"><strings/></locale></locales>";
    // Both archives hold same.txt with different contents, to show which one wins, plus one file
    // of their own, such as only-Game.pak, to show that an archive is still reachable.
    for (const auto& [name, text] : {std::pair<const char*, const char*>{"Game.pak", "main"}, {"Game.DE.pak", "localised"}}) {
        Tools::CPakWriter writer;
        // Stored without the terminating zero, so "localised" is exactly 9 bytes.
        ASSERT_TRUE(writer.AddFile("same.txt", std::vector<uint8_t>(text, text + std::strlen(text))));
        ASSERT_TRUE(writer.AddFile(std::string("only-") + name, {}));
        ASSERT_TRUE(writer.WriteToFile(name, 3));
    }
    CFileManager::Get().Clear();
    CFileManager::Get().SetFoldersEnabled(true); // the locale file comes from the loose folder here
    CFileManager::Get().UseDataFolder();
    // The main archive is mounted first on purpose: the localised one, added later by InitLocale,
    // must still end up at index 0.
    ASSERT_TRUE(CFileManager::Get().AddPak("Game.pak"));
    CTestApplication app;
    app.locale = "Locale.xml";
    app.pak = "Game.pak";
    app.InitLocale();
    ASSERT_EQ(CFileManager::Get().GetPakCount(), 2);
    EXPECT_EQ(CFileManager::Get().GetPak(0).GetPath(), CString("Game.DE.pak"));

    CFile file;
    ASSERT_TRUE(file.Open("same.txt"));
    char bytes[16] = {};
    // The string is built from the count Read returns, so the length is compared too: 9 bytes from
    // the localised archive, where the main one would give the 4 of "main".
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(file.Read(bytes, sizeof bytes))), "localised");
    // Files only the main archive holds are still found there.
    EXPECT_TRUE(file.Open("only-Game.pak"));
    // The archives are unmounted before their files are deleted from the disk.
    CFileManager::Get().Clear();
    for (const char* name : {"Game.pak", "Game.DE.pak"})
        std::remove(name);
}

} // namespace
} // namespace AppTest
