// The whole run over a fake driver: start-up order, the sectioned log in the user data
// folder, the exception boundary, the fatal-error path and the exit codes; and the deferred
// loading pass.
#include "engine/app/ProcessEnvironment.h"
#include "engine/app/SystemInfoLog.h"
#include "engine/core/io/File.h"
#include "engine/graphics/DirectXLoader.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/sound/Sample.h"
#include "engine/sound/SoundDriver_DSound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "platform/dsound/DSoundTest.h"
#include "platform/win32/Library.h"
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "tests/engine/app/AppTestSupport.h"
#include "tools/soundgen/SoundGen.h"
#include "tests/support/FilePermissions.h"

namespace AppTest {
namespace {

using Strings = std::vector<std::string>;

// A driver factory is a plain function that gets only the window record, so the list for the
// driver's calls and the switch below reach it through globals.
std::vector<std::string>* g_runCalls = nullptr;
// Copied into a driver when the factory makes it, so a test has to change it before the start-up.
bool g_driverCreates = true;
std::vector<std::string> g_boxes;
// Exit codes the application wanted to end with. RecordExit returns, so after a fatal error the
// code behind the terminate call runs on, and tests can look at the result.
std::vector<int> g_exits;

// A fake driver with a (windowless) window, which the DirectSound device's cooperative
// level needs.
Platform::LResult QuietWindowProcedure(Platform::WindowHandle, uint32_t, Platform::WParam, Platform::LParam)
{
    return 0;
}

class CWindowedFakeGraphics : public CFakeGraphics
{
public:
    using CFakeGraphics::CFakeGraphics;
    // The window is made and stored in the shared window record before the base method runs, so it
    // exists by the time the sound part starts and needs its handle.
    bool Create(const CString& windowTitle, const CVideoMode* mode) override
    {
        Platform::WindowClass windowClass;
        windowClass.procedure = &QuietWindowProcedure;
        windowClass.className = u"OrvantaSoundTest";
        Platform::RegisterClassW(windowClass);
        m_windowRecord->window = Platform::CreateWindowExW(0, u"OrvantaSoundTest", u"", 0, 0, 0, 800, 600);
        return CFakeGraphics::Create(windowTitle, mode);
    }
};

// Builds the driver for a whole run: it pumps until the third waiting call and then reports the
// quit message, so a run ends by itself. The record is captured as a pointer and must outlive the
// driver.
template <class Graphics>
CGraphics* MakeRunDriverOf(CWindowRecord* record)
{
    auto* graphics = new Graphics(record, g_runCalls, "drv");
    graphics->createResult = g_driverCreates;
    graphics->quitAfterPumps = 2;
    // 40 ms for each pump, longer than a frame at a cap of 60 (16.7 ms) or 85 (11.8 ms), so that a
    // tick is due after each one.
    graphics->clockPerPump = 40000;
    // The window becomes active, as the window procedure reports it.
    graphics->onPump = [record]
    {
        IGraphicsApplication* app = record->application;
        // Done only while the window is inactive, normally at the first pump. Without the check
        // every pump would call Pause(false) again, although only one pause is to be lifted.
        if (!app->m_windowActive)
        {
            app->Activate(true);
            app->Pause(false);
        }
    };
    return graphics;
}
CGraphics* MakeRunDriver(CWindowRecord* record) { return MakeRunDriverOf<CFakeGraphics>(record); }
CGraphics* MakeWindowedRunDriver(CWindowRecord* record) { return MakeRunDriverOf<CWindowedFakeGraphics>(record); }
void RecordBox(const std::string& text, const std::string& caption, uint32_t)
{
    // Returns at once instead of waiting for a user, and keeps caption and text in one string for
    // the comparison.
    g_boxes.push_back(caption + ":" + text);
}
void RecordExit(int code) { g_exits.push_back(code); }

// Runs a complete application with recorders in place of the message box and the process exit. The
// application is held by a plain pointer, because some tests hand it to RunApplication; those set
// app to null first, so that TearDown does not delete it a second time.
class ApplicationRunTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        // Every reading moves the clock by 50 microseconds, so twenty readings make a millisecond
        // and a loop that polls the time comes to its end.
        g_clockStep = 50; // the processor speed measurement waits for the clock
        g_runCalls = &calls;
        g_driverCreates = true;
        g_boxes.clear();
        g_exits.clear();
        // Both recorders are in place before the first application exists; a real message box or
        // exit would stop the whole test program.
        Platform::SetTestMessageBox(&RecordBox);
        CStdApplication::SetTerminateProcedure(&RecordExit);
        NewApplication();
    }
    // A fresh application (the one before is deleted) and a fresh file manager.
    void NewApplication()
    {
        // Deleting null does nothing, which covers the first call from SetUp. Tests with several
        // cases call this again for each case.
        delete app;
        CFileManager::Get().Clear();
        g_boxes.clear();
        g_exits.clear();
        app = new CTestApplication;
        // Puts the log and the configuration below the fixture's temporary data folder.
        app->m_useUserDataFolder = true;
        app->m_title = "RunTest";
        // The entries are changed in place: one driver gets the fake factory and the others none,
        // so no real driver can be started.
        for (SGraphicsDriverEntry& entry : app->GetDriverList())
            entry.factory = entry.id == GRAPHICS_DRIVER_D3D8 ? &MakeRunDriver : nullptr;
    }
    void TearDown() override
    {
        // The application goes while its recorders and g_runCalls are still in place, as its
        // driver writes "delete" when it is destroyed. The base fixture comes last because it
        // removes the folders.
        delete app;
        CStdApplication::SetTerminateProcedure(nullptr);
        Platform::SetTestMessageBox(nullptr);
        CFileManager::Get().Clear();
        GetCpuInfo() = SCpuInfo{}; // the start-up filled the process's block
        g_runCalls = nullptr;
        CAppFixture::TearDown();
    }
    // The path comes from the application, so this works only while app is set and after the run
    // has chosen its log file.
    std::string RunLog() const { return ReadFile(app->m_logPath.c_str()); }
    // What the user is shown for an error: the text, the data archive's error (the tests
    // run without "Test.pak") and where the log is.
    std::string Box(const std::string& error, const std::string& archiveError = "Can't open file") const
    {
        // The box repeats the archive's error below the real one, so a test passes the second
        // argument only if the archive fails in another way than by not being there.
        return "Application Error:" + error + "\n\nThe data archive 'Test.pak' could not be opened: " + archiveError +
               "\n\nThe log is in '" + app->m_logPath.c_str() + "'.";
    }

    std::vector<std::string> calls;
    CTestApplication* app = nullptr;
};

TEST_F(ApplicationRunTest, NormalRunStartsLoopsAndShutsDownInOrder)
{
    // Looks at the application from inside its Init hook, the only time at which the state between
    // start-up and loop can be seen.
    app->onInit = [this]
    {
        app->calls.push_back(std::string("Init:running=") + (app->IsRunning() ? "1" : "0") +
                             (CDrawQueueStorage::Find(app->GetGraphics()) ? ":queue" : ""));
    };
    // The first box is printed on failure, since it holds the reason the start-up gave.
    ASSERT_TRUE(app->Run()) << (g_boxes.empty() ? std::string() : g_boxes[0]);
    EXPECT_EQ(app->GetExitCode(), 0);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_TRUE(g_exits.empty());
    // The second entry comes from the hook: the application does not count as running yet, but the
    // draw queue for its device already exists, so game code may draw from Init on.
    EXPECT_EQ(app->Only("Init"), (Strings{"Init", "Init:running=0:queue"}));
    EXPECT_EQ(app->Only("AfterInit").size(), 1u);
    EXPECT_EQ(app->Only("OnShutdown").size(), 1u);
    // The driver reports quit at the third pump, before that round's tick: three pumps, two
    // rendered frames.
    EXPECT_EQ(app->Only("Render").size(), 2u) << "a tick after each pump that did not quit";
    // The first and last entries enclose the driver's life: nothing is called before Init and
    // nothing after the deletion.
    EXPECT_EQ(calls.front(), "drv:Init");
    EXPECT_EQ(calls.back(), "drv:delete");
    EXPECT_FALSE(app->IsRunning());
    EXPECT_FALSE(CTimer::Instance().IsRunning());

    // The log lives in the user data folder and is closed.
    std::string folder = app->m_userDataFolder.c_str();
    EXPECT_NE(folder.find("/data/Kelvarin/RunTest/"), std::string::npos) << folder;
    std::string log = RunLog();
    // The order of the parts is read from where their section headings first appear in the log.
    size_t cpu = log.find("[CPU Info begin]");
    size_t pak = log.find("[Adding PAK File 'Test.pak' begin]");
    size_t info = log.find("[Application Info begin]");
    size_t driver = log.find("Initializing Graphic Driver 'Direct3D 8'");
    size_t parts = log.find("[Initializing Standard Application begin]");
    size_t keyboard = log.find("[Initializing Keyboard begin]");
    size_t mouse = log.find("[Initializing Mouse begin]");
    size_t touch = log.find("[Initializing Touch Screen begin]");
    size_t accel = log.find("[Initializing Accelerometer begin]");
    size_t sound = log.find("[Initializing Sound begin]");
    size_t internet = log.find("[Initializing Internet begin]");
    size_t destroy = log.find("[Destroying Standard Application begin]");
    // All headings must be found before positions are compared: npos is the largest size_t, so a
    // missing heading would pass as one that comes later.
    for (size_t at : {cpu, pak, info, driver, parts, keyboard, mouse, touch, accel, sound, internet, destroy})
        ASSERT_NE(at, std::string::npos) << log;
    EXPECT_LT(cpu, pak);
    EXPECT_LT(pak, info);
    EXPECT_LT(info, driver);
    EXPECT_LT(driver, parts);
    EXPECT_LT(keyboard, mouse);
    EXPECT_LT(mouse, touch);
    EXPECT_LT(touch, accel);
    EXPECT_LT(accel, sound);
    EXPECT_LT(sound, internet);
    // The controls and their builder start last, after the internet part.
    size_t controls = log.find("[Initializing Controls begin]");
    size_t builder = log.find("[Initializing Controls Builder begin]");
    ASSERT_NE(controls, std::string::npos) << log;
    ASSERT_NE(builder, std::string::npos) << log;
    EXPECT_LT(internet, controls);
    EXPECT_LT(controls, builder);
    EXPECT_LT(builder, destroy);
    EXPECT_EQ(log.find("EXCEPTION FOUND"), std::string::npos);
    // The count of started applications is back at zero, so the next test begins as the first one
    // did.
    EXPECT_EQ(CStdApplication::GetStartedApplications(), 0);
}

TEST_F(ApplicationRunTest, SettingsRecordOverridesAndKeepsDefaults)
{
    // Mixes refused and accepted values: min_fps 0 and max_fps -5 are out of range, the width
    // stands without a height, and the words for yes and no come in different cases.
    std::ofstream("Settings.xml") << "<settings debug_mode=\"Yes\">"
                                     "<graphics min_fps=\"0\" max_fps=\"-5\" window_width=\"640\" bpp32=\"on\""
                                     " fullscreen=\"OFF\"/></settings>";
    // Startup without the loop keeps the device alive, so that its mode can be read; Shutdown is
    // then called by hand at the end.
    ASSERT_TRUE(app->Startup());
    EXPECT_EQ(app->m_minFps, 30);
    // The refused cap leaves the default: the fake display tells no refresh rate.
    EXPECT_EQ(app->m_maxFps, kDefaultFrameCap);
    EXPECT_NE(RunLog().find("Frame cap : 60 frames per second (the display tells no refresh rate)"), std::string::npos);
    // The width of 640 is not taken alone: without a height in the settings both keep their
    // defaults.
    EXPECT_EQ(app->m_windowWidth, 800);
    EXPECT_EQ(app->m_windowHeight, 600);
    const CVideoMode& mode = app->GetGraphics()->GetCurrentMode();
    EXPECT_EQ(mode.colorBits, 24);
    // The word "OFF" is understood in capitals. The run is therefore windowed, which is why the
    // cap above is the fixed 60 and not a refresh rate.
    EXPECT_EQ(mode.fullscreen, 0);
    // Debug mode: the folder "data", no archive.
    EXPECT_TRUE(CFileManager::Get().AreFoldersEnabled());
    ASSERT_EQ(CFileManager::Get().GetFolders().size(), 1u);
    EXPECT_EQ(CFileManager::Get().GetFolders()[0], CString("data"));
    // In debug mode the archive is not even tried, so its log section is missing.
    EXPECT_EQ(RunLog().find("Adding PAK File"), std::string::npos);
    app->Shutdown();
}

TEST_F(ApplicationRunTest, DriverNamedInSettingsIsTheOnlyOneTried)
{
    // The software driver is not there: the program stops although the first one would work.
    std::ofstream("Settings.xml") << "<s><graphics driver=\"sftw\"/></s>";
    // "sftw" selects the entry for software emulation, whose factory NewApplication has set to
    // null.
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(g_boxes, (Strings{Box("Unable to init Graphics driver")}));
    // No entry at all means the working driver's factory was not used as a fallback.
    EXPECT_TRUE(calls.empty());
    EXPECT_NE(RunLog().find("Initializing Graphic Driver 'Software Emulation'"), std::string::npos);
}

// A damaged data archive: what fails later (the locale file that is not found) is shown
// together with the archive's own error and the log's place.
TEST_F(ApplicationRunTest, FatalErrorNamesTheDataArchiveItsErrorAndTheLog)
{
    // Long enough that reading the header fails on the ID and not on the length, as the expected
    // message shows.
    std::ofstream("Test.pak") << "KPAX and more than sixteen bytes";
    app->locale = "Locale.xml";
    EXPECT_FALSE(app->Run());
    // The first text is the error that ended the run, the second the earlier one from the archive,
    // which alone did not stop the start-up.
    EXPECT_EQ(g_boxes, (Strings{Box("Engine::CLocaleManager::Load(...) : FAILED : Can't open 'Locale.xml' for reading",
                                    "Wrong pak file ID")}));
    EXPECT_NE(RunLog().find("Reading header : Wrong pak file ID"), std::string::npos);
    std::remove("Test.pak");
}

// A locale file without any locale ends the start-up: not even "EN" can be made active.
TEST_F(ApplicationRunTest, LocaleFileWithoutLocalesEndsTheStartUp)
{
    // Debug mode makes the program read from the folder "data", so the locale file can be a plain
    // file there and needs no archive.
    std::ofstream("Settings.xml") << "<s debug_mode=\"yes\"/>";
    std::filesystem::create_directories("data");
    std::ofstream("data/Locale.xml") << "<locales/>";
    app->locale = "Locale.xml";
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(g_exits, (std::vector<int>{-1}));
    EXPECT_NE(RunLog().find("EXCEPTION FOUND: CLocaleManager::SetActiveLocale(...) : FAILED : Can't find 'EN' locale"),
              std::string::npos);
    std::filesystem::remove_all("data");
}

// Values of "Settings.xml" without meaning are refused with a log line; the defaults stand.
TEST_F(ApplicationRunTest, SettingsValuesWithoutMeaningKeepTheDefaults)
{
    // Each case gives attributes for the root element, attributes for the graphics element and the
    // log line expected for them. 4294967936 is 2^32 + 640 and would pass as a good width of 640
    // if it were cut to 32 bits. The very long number is too large for a double and becomes inf,
    // which is above 0 and still has to be refused.
    const struct
    {
        const char* root;
        const char* graphics;
        const char* line;
    } cases[] = {
        {"", "min_fps=\"0\"", "Settings.xml : min_fps 0 is out of range (1 to 1000000), the default is kept"},
        {"", "min_fps=\"2000000\"", "Settings.xml : min_fps 2000000 is out of range (1 to 1000000), the default is kept"},
        {"", "max_fps=\"20\"", "Settings.xml : max_fps 20 is below min_fps 30, the default is kept"},
        {"", "window_width=\"0\" window_height=\"600\"",
         "Settings.xml : window_width 0 is out of range (1 to 32767), the default is kept"},
        {"", "window_width=\"640\" window_height=\"40000\"",
         "Settings.xml : window_height 40000 is out of range (1 to 32767), the default is kept"},
        {"", "window_width=\"4294967936\" window_height=\"480\"",
         "Settings.xml : window_width '4294967936' is out of range, the default is kept"},
        {"", "driver=\"vulkan\"", "Settings.xml : graphics driver 'vulkan' is unknown, every driver is tried"},
        {"timer_multiplier=\"0\"", "", "Settings.xml : timer_multiplier 0 is refused (it must be a number above 0), 1 is kept"},
        {"timer_multiplier=\"-.5\"", "",
         "Settings.xml : timer_multiplier -0.5 is refused (it must be a number above 0), 1 is kept"},
        {"timer_multiplier=\"x\"", "", "Settings.xml : timer_multiplier 0 is refused (it must be a number above 0), 1 is kept"},
        {"timer_multiplier=\"9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999\"",
         "", "Settings.xml : timer_multiplier inf is refused (it must be a number above 0), 1 is kept"},
    };
    // Settings are read at start-up, so each case needs a new application. The file is written
    // anew each time, and the multiplier is reset because it belongs to the process-wide timer and
    // not to the application.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + c.graphics);
        NewApplication();
        CTimer::Instance().SetMultiplier(1.0);
        std::ofstream("Settings.xml") << "<s " << c.root << "><graphics " << c.graphics << "/></s>";
        ASSERT_TRUE(app->Run()) << (g_boxes.empty() ? std::string() : g_boxes[0]);
        const std::string log = RunLog();
        // On failure the whole log is printed, since the line may be there with other words.
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(app->m_minFps, 30);
        // The default cap: the refresh rate of the fullscreen mode, which the fake device
        // takes as the application asks for it (85 Hz).
        EXPECT_EQ(app->m_maxFps, 85);
        // One bad side keeps both defaults: 640 by 40000 gives 800 by 600, not 640 by 600.
        EXPECT_EQ(app->m_windowWidth, 800);
        EXPECT_EQ(app->m_windowHeight, 600);
        EXPECT_EQ(CTimer::Instance().GetMultiplier(), 1.0);
        EXPECT_NE(log.find("Initializing Graphic Driver 'Direct3D 8'"), std::string::npos);
    }
    // Values with meaning are taken.
    NewApplication();
    // A cap equal to min_fps is accepted; only one below it is refused, like 20 against 30 in the
    // table.
    std::ofstream("Settings.xml") << "<s timer_multiplier=\"0.5\"><graphics min_fps=\"60\" max_fps=\"60\" "
                                     "window_width=\"640\" window_height=\"480\"/></s>";
    ASSERT_TRUE(app->Run());
    EXPECT_EQ(app->m_minFps, 60);
    EXPECT_EQ(app->m_maxFps, 60);
    EXPECT_EQ(app->m_windowWidth, 640);
    EXPECT_NEAR(CTimer::Instance().GetMultiplier(), 0.5, 1e-6);
    // No line with this prefix means that not one of the values was refused.
    EXPECT_EQ(RunLog().find("Settings.xml :"), std::string::npos);
    EXPECT_EQ(RunLog().find("Frame cap :"), std::string::npos) << "the settings' cap stands";
    CTimer::Instance().SetMultiplier(1.0);
}

// A settings file cut short applies nothing of what it holds.
TEST_F(ApplicationRunTest, SettingsFileCutShortAppliesNothing)
{
    // The root element is never closed. The graphics element is complete, and its size must still
    // not be used: the file is parsed as a whole before any value is applied.
    std::ofstream("Settings.xml") << "<s timer_multiplier=\"2\"><graphics window_width=\"640\" window_height=\"480\"/>";
    ASSERT_TRUE(app->Run());
    EXPECT_EQ(app->m_windowWidth, 800);
    EXPECT_EQ(CTimer::Instance().GetMultiplier(), 1.0);
    EXPECT_NE(RunLog().find("CXMLFile::Parse(...) : XML error"), std::string::npos);
}

TEST_F(ApplicationRunTest, BadDebugModeWordStopsWithTheParseMessage)
{
    // A word that is neither yes nor no is not skipped like a number out of range. It throws,
    // which ends the start-up with the fatal-error report.
    std::ofstream("Settings.xml") << "<s debug_mode=\"maybe\"/>";
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(g_exits, (std::vector<int>{-1}));
    EXPECT_NE(RunLog().find("EXCEPTION FOUND: CXMLAttr : GetBoolValue() : FAILED : Can't parse 'maybe' as bool value"),
              std::string::npos);
}

TEST_F(ApplicationRunTest, NoDriverEndsInTheFatalErrorReport)
{
    // The only driver with a factory is made, but its Create returns false, so the list runs out.
    g_driverCreates = false;
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(g_exits, (std::vector<int>{-1}));
    EXPECT_EQ(g_boxes, (Strings{Box("Unable to init Graphics driver")}));
    std::string log = RunLog();
    EXPECT_NE(log.find("EXCEPTION FOUND: Unable to init Graphics driver"), std::string::npos);
    // The parts that had been started are still destroyed on the way out.
    EXPECT_NE(log.find("[Destroying Standard Application begin]"), std::string::npos);
    EXPECT_EQ(app->Only("OnShutdown").size(), 0u) << "the error path does not call the game's shutdown";
}

TEST_F(ApplicationRunTest, AnythingThrownIsCaughtAsUnknownException)
{
    // An int has no text to show and is not a CException, so it tests the last handler of the
    // boundary, which puts in a fixed text.
    app->onInit = [] { throw 1; }; // what object creation by class name throws
    EXPECT_FALSE(app->Run());
    EXPECT_EQ(g_exits, (std::vector<int>{-1}));
    EXPECT_EQ(g_boxes, (Strings{Box("unknown exception")}));
    EXPECT_NE(RunLog().find("EXCEPTION FOUND: unknown exception"), std::string::npos);
}

TEST_F(ApplicationRunTest, EmptyExceptionTextFailsQuietly)
{
    // The error text itself tells whether an error is pending. With an empty one Run still returns
    // false, but there is no box, no exit call and no line in the log.
    app->onInit = [] { throw CException(); };
    EXPECT_FALSE(app->Run());
    EXPECT_TRUE(g_exits.empty());
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(app->GetExitCode(), 0);
    EXPECT_EQ(RunLog().find("EXCEPTION FOUND"), std::string::npos);
}

TEST_F(ApplicationRunTest, ErrorInTheLoopIsReportedBeforeTheNormalDestroy)
{
    app->onUpdate = [](double, double) { throw CException("Broken step %d", 7); };
    // The result tells whether the start-up worked, so it is true here although the loop failed.
    // The failure shows in the box and in the exit code.
    EXPECT_TRUE(app->Run());
    EXPECT_EQ(g_boxes, (Strings{Box("Broken step 7")}));
    EXPECT_EQ(g_exits, (std::vector<int>{-1}));
    std::string log = RunLog();
    EXPECT_NE(log.find("EXCEPTION FOUND: Broken step 7"), std::string::npos);
    // The parts were destroyed by the error path first, then (the test's terminate returns)
    // by the normal destroy, which finds nothing left to destroy twice.
    EXPECT_EQ(Count(log, "[Destroying Standard Application begin]"), 2u);
    // Adds one for each entry that equals the text; two destroy passes must still delete the
    // driver only once.
    size_t deletes = 0;
    for (const std::string& call : calls)
        deletes += call == "drv:delete";
    EXPECT_EQ(deletes, 1u);
}

TEST_F(ApplicationRunTest, CanRunFalseAndSecondInstance)
{
    // The refusal comes from the application itself through its CanRun hook, before anything is
    // started.
    struct CRefusing : CTestApplication
    {
        bool CanRun() override { return false; }
    } refusing;
    EXPECT_FALSE(refusing.Run());

    // Takes the lock as a first copy would. The call returns false because nobody held it, and
    // from then on this object does, so it has to live to the end of the test.
    CSingleInstance other;
    ASSERT_FALSE(other.IsAlreadyRunning(app->m_maker, app->m_title));
    // RunApplication gets the application, so the fixture's pointer is cleared before the call.
    CTestApplication* second = app;
    app = nullptr;
    // A second copy is no failure and ends with 0; a lock that cannot be taken ends with -1, as
    // the next test shows.
    EXPECT_EQ(RunApplication(second, "-x"), 0);
    EXPECT_TRUE(calls.empty()) << "a second instance starts nothing";
    // The user is told; the first copy published no window here, so none came to the front.
    EXPECT_EQ(g_boxes, (Strings{"RunTest: already running:RunTest is already running: switch to its window, or "
                                "close it before starting another.\n\nOnly one copy runs at a time."}));
}

// A lock that cannot be taken keeps this copy from starting, with the reason and exit code -1.
TEST_F(ApplicationRunTest, LockThatCannotBeTakenRefusesTheStart)
{
    const std::string folder = (m_root / "data/Kelvarin/RunTest").string();
    std::filesystem::create_directories(folder);
    // A symbolic link stands where the lock file should be. The expected reason is the system's
    // text for ELOOP, which open gives for a link it was told not to follow.
    ASSERT_EQ(symlink("/nonexistent", (folder + "/RunTest_GlobalMutex.lock").c_str()), 0);
    CTestApplication* refused = app;
    app = nullptr;
    EXPECT_EQ(RunApplication(refused, ""), -1);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(g_boxes.size(), 1u);
    // Only the start of the text is compared, so what follows the reason may change freely.
    EXPECT_EQ(g_boxes[0].rfind("Application Error:RunTest cannot start: the lock file '" + folder +
                                   "/RunTest_GlobalMutex.lock' cannot be opened: Too many levels of symbolic links.",
                               0),
              0u)
        << g_boxes[0];
    // The refusal comes before the log is opened, so no log file may appear in the folder.
    EXPECT_FALSE(std::filesystem::exists(folder + "/orvanta.log"));
}

// A configuration file that is there but cannot be read (here a folder has its name) is left
// alone: the user is told at the start, the run goes on with defaults, and nothing is saved
// over it at exit.
TEST_F(ApplicationRunTest, UnreadableConfigurationIsToldAndNeverSavedOver)
{
    const std::filesystem::path config = m_root / "data/Kelvarin/RunTest/Test.cfg";
    std::filesystem::create_directories(config / "inside");
    ASSERT_TRUE(app->Run());
    // One box only: the user hears of the problem at the start, and the skipped save at exit goes
    // to the log alone.
    ASSERT_EQ(g_boxes.size(), 1u);
    const std::string reason = "the configuration file '" + config.string() + "' is there but cannot be read (it is "
                               "not a regular file)";
    EXPECT_EQ(g_boxes[0].rfind("RunTest: options and profiles not loaded:The options and player profiles cannot be "
                               "loaded: " + reason + ".",
                               0),
              0u)
        << g_boxes[0];
    const std::string log = RunLog();
    EXPECT_NE(log.find("CStdApplication::LoadConfig() : The options and profiles are not loaded: " + reason), std::string::npos);
    EXPECT_NE(log.find("CStdApplication::SaveConfig() : Not saved: " + reason), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(config / "inside"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.parent_path()), {}), 2)
        << "the folder holds the log and the unread file, nothing written beside them";
}

// A configuration that cannot be saved at exit (a read-only data folder) is told to the user.
TEST_F(ApplicationRunTest, FailedSaveAtExitIsTold)
{
    const std::filesystem::path folder = m_root / "data/Kelvarin/RunTest";
    std::filesystem::create_directories(folder);
    // Mode 0500 lets the owner list and enter the folder but create nothing in it, so the save at
    // exit must fail.
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    {
        // Permission bits do not hold back a superuser, so the run happens inside the scope of
        // this object. The scope ends before the mode is put back.
        TestSupport::ObeyFilePermissions ordinaryUser;
        // A configuration that could not be saved does not turn the run into a failed one.
        EXPECT_TRUE(app->Run());
    }
    // Without the write permission the fixture could not empty and remove the folder.
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(g_boxes, (Strings{"RunTest: options and profiles not saved:The options and player profiles could not be "
                                "saved to '" + (folder / "Test.cfg").string() + "' (Permission denied).\n\nThe file "
                                "there, if any, is left as it was."}));
}

// The display went away: the configuration is saved as at exit and the log says so.
TEST_F(ApplicationRunTest, LostDisplaySavesTheConfiguration)
{
    // The display is lost while the program is up, so the loop is left out and the call is made by
    // hand.
    ASSERT_TRUE(app->Startup());
    const std::filesystem::path config = m_root / "data/Kelvarin/RunTest/Test.cfg";
    // The start-up alone writes no configuration, so the file found below must come from
    // OnDisplayLost.
    ASSERT_FALSE(std::filesystem::exists(config));
    const std::string logPath = app->m_logPath.c_str();
    app->OnDisplayLost();
    EXPECT_TRUE(std::filesystem::exists(config));
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("The connection to the display was lost: the program ends without the rest of its shutdown"),
              std::string::npos);
    EXPECT_NE(log.find("The options and profiles are saved"), std::string::npos);
    EXPECT_TRUE(g_boxes.empty()) << "no message: there is no display to show it on";
    // The log is opened again so that the shutdown, which a real loss of the display would skip,
    // can still write to it.
    CLog::Get().Open(true);
    app->Shutdown();
}

// The sound part on the DirectSound layer's manual backend (no worker thread: the test
// clock and sleep of this fixture belong to the main thread).
class ApplicationSoundTest : public ApplicationRunTest
{
protected:
    // The base fixture has to run first because it creates the application whose driver list is
    // changed here. A later NewApplication puts the plain driver back, so a sound test that calls
    // it must set the windowed one again.
    void SetUp() override
    {
        ApplicationRunTest::SetUp();
        for (SGraphicsDriverEntry& entry : app->GetDriverList())
            entry.factory = entry.id == GRAPHICS_DRIVER_D3D8 ? &MakeWindowedRunDriver : nullptr;
        Platform::ResetDSoundConfig();
        Platform::DSoundConfig config;
        // With this backend sound is mixed only when a test asks for frames through
        // AdvanceManualOutput, so the result does not depend on real time.
        config.backend = Platform::DSoundBackend::Manual;
        Platform::SetDSoundConfig(config);
        Platform::RegisterDSoundLibrary();
        Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(false);
    }
    void TearDown() override
    {
        // The switch, the registered library and the configuration are process-wide, so they are
        // put back before the base fixture deletes the application.
        Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(true);
        Platform::UnregisterBuiltinLibrary("dsound.dll");
        Platform::ResetDSoundConfig();
        ApplicationRunTest::TearDown();
    }

    // A looping sample of a flat 16-bit file in the group, panned fully to one side and
    // registered; the registry holds it.
    static Sound::CSampleBase* PlayFlatSample(const char* file, int32_t group, float pan)
    {
        // 256 equal values of 20000: every mixed frame has the same height, so a peak shows the
        // volume directly, wherever playback stands. The file has the output's own rate, so no
        // resampling changes the values.
        SoundGen::WriteFile(file, SoundGen::PcmWave(std::vector<int16_t>(256, 20000), 1, kSoundOutputRate, 16));
        Sound::CSoundSystem& sound = Sound::GetSoundSystem();
        std::unique_ptr<Sound::CSoundOutput> output = sound.GetDevice()->CreateSound();
        output->AddFile(file);
        // One voice in the given group; the group's volume is what the tests change.
        output->SetVoices(1, group);
        output->Create();
        Sound::CPlayParams params;
        // Looping keeps the short file sounding however many frames a test mixes.
        params.loop = 1;
        params.pan = pan;
        output->Play(params);
        // The output moves into the sample and the sample into the registry. The returned pointer
        // is good only as long as the registry or a reference of the caller holds it.
        auto* sample = new Sound::CSample(file, std::move(output));
        sound.GetRegistry()->Register(sample);
        return sample;
    }

    // Peaks of the left and right side over a few mixed frames.
    static std::pair<int, int> Peaks()
    {
        // Room for 32 frames of two values: left at the even places, right at the odd ones.
        std::vector<int16_t> pcm(64);
        EXPECT_TRUE(Platform::AdvanceManualOutput(32, pcm.data()));
        int left = 0;
        int right = 0;
        for (size_t i = 0; i < pcm.size(); i += 2)
        {
            // The value is widened to int first, as -32768 has no positive counterpart in 16 bits.
            left = std::max(left, std::abs(int(pcm[i])));
            right = std::max(right, std::abs(int(pcm[i + 1])));
        }
        return {left, right};
    }
};

TEST_F(ApplicationSoundTest, DirectSoundDeviceStartsAndGoesAfterItsSamples)
{
    // A weak pointer watches the sample without keeping it alive; a strong one would hold it past
    // the end of the device.
    Engine::weak_ptr<Sound::CSampleBase> sample;
    bool directSound = false;
    uint32_t parts = 0;
    // The device and the started parts have to be read from inside the run, because after Run the
    // device is gone.
    app->onInit = [&]
    {
        Sound::CSoundSystem& sound = Sound::GetSoundSystem();
        directSound = dynamic_cast<Sound::CSoundDriver_DSound*>(sound.GetDevice()) != nullptr;
        parts = app->m_startedParts;
        // Lets the sound code find the wave file in the working folder, where the helper writes
        // it.
        CFileManager::Get().SetFoldersEnabled(true);
        CFileManager::Get().AddFolder(".");
        sample = PlayFlatSample("flat.wav", 0, 0.0f);
    };
    ASSERT_TRUE(app->Run()) << (g_boxes.empty() ? std::string() : g_boxes[0]);
    EXPECT_TRUE(directSound);
    // The mask picks the sound bit out of all started parts.
    EXPECT_EQ(parts & PART_SOUND, uint32_t(PART_SOUND));
    // The registry let its sample go while the device still lived; then the device went.
    EXPECT_FALSE(sample.IsAlive());
    EXPECT_EQ(Sound::GetSoundSystem().GetDevice(), nullptr);
    EXPECT_EQ(Sound::GetSoundSystem().GetRegistry(), nullptr);
    // The user count, the buffers and the device objects must all be back at zero, so neither the
    // sample nor the driver left anything behind.
    EXPECT_EQ(CDirectXDrivers::GetDSoundUsers(), 0);
    EXPECT_EQ(Platform::GetLiveSoundBuffers(), 0);
    EXPECT_EQ(Platform::GetLiveDirectSoundObjects(), 0);
    std::string log = RunLog();
    EXPECT_NE(log.find("[Initializing Sound begin]"), std::string::npos);
    EXPECT_NE(log.find("DirectSoundCreate(...) : S_OK"), std::string::npos) << log;
}

TEST_F(ApplicationSoundTest, SilentDeviceTakesOverWhenDirectSoundFails)
{
    Platform::DSoundConfig config = Platform::GetDSoundConfig();
    // Only the backend changes, so the library is still found and the failure comes from creating
    // the device.
    config.backend = Platform::DSoundBackend::Failing;
    Platform::SetDSoundConfig(config);
    bool silent = false;
    uint32_t parts = 0;
    app->onInit = [&]
    {
        silent = dynamic_cast<Sound::CSoundDriver_Null*>(Sound::GetSoundSystem().GetDevice()) != nullptr;
        parts = app->m_startedParts;
    };
    ASSERT_TRUE(app->Run()) << (g_boxes.empty() ? std::string() : g_boxes[0]);
    EXPECT_EQ(app->GetExitCode(), 0);
    // The run goes on with the silent driver, and the sound part still counts as started, so game
    // code needs no special case for a missing device.
    EXPECT_TRUE(silent);
    EXPECT_EQ(parts & PART_SOUND, uint32_t(PART_SOUND));
    EXPECT_NE(RunLog().find("DirectSoundCreate(...) : DSERR_NODRIVER"), std::string::npos);
    EXPECT_EQ(Sound::GetSoundSystem().GetDevice(), nullptr);
}

// The configuration's volumes reach the groups at start; later, only a group whose volume
// changed has its voices applied anew.
TEST_F(ApplicationSoundTest, ApplyVolumesSetsTheGroupsAndRefreshesTheChangedOne)
{
    std::vector<std::pair<int, int>> peaks;
    std::pair<float, float> started;
    app->onInit = [&]
    {
        Sound::CSoundSystem& sound = Sound::GetSoundSystem();
        // Read before anything else in Init, so these are the volumes the start-up took from the
        // configuration.
        started = {sound.GetGroupVolume(0), sound.GetGroupVolume(1)};
        CFileManager::Get().SetFoldersEnabled(true);
        CFileManager::Get().AddFolder(".");
        // The effect plays only on the left and the music only on the right, so each side of the
        // mix measures one group.
        Engine::ref_ptr<Sound::CSampleBase> effect = PlayFlatSample("effect.wav", 0, -1.0f);
        Engine::ref_ptr<Sound::CSampleBase> music = PlayFlatSample("music.wav", 1, 1.0f);
        peaks.push_back(Peaks());
        // The effect's voice louder by hand: an unchanged effects volume leaves it so.
        effect->GetOutput()->GetVoice(0)->SetVolume(2.0f);
        // The configuration is reached through its base type, and SetVolume2 belongs to the
        // derived one.
        auto* config = dynamic_cast<CStdGameConfigFile*>(app->m_config);
        config->SetVolume2(0.25f);
        app->ApplyVolumes();
        peaks.push_back(Peaks());
    };
    ASSERT_TRUE(app->Run()) << (g_boxes.empty() ? std::string() : g_boxes[0]);
    EXPECT_EQ(started, (std::pair<float, float>{0.5f, 0.5f}));
    ASSERT_EQ(peaks.size(), 2u);
    // The file's 20000 times the starting group volume 0.5 gives 10000 on both sides; the
    // tolerance of 10 leaves room for rounding in the mixer.
    EXPECT_NEAR(peaks[0].first, 10000, 10);
    EXPECT_NEAR(peaks[0].second, 10000, 10);
    // 20000 x 0.5 x 2.0 for the voice gives 20000. Had the unchanged group been refreshed too, the
    // voice would have lost its 2.0 and the peak would be back at 10000.
    EXPECT_NEAR(peaks[1].first, 20000, 10);
    // The changed group follows its new volume: 20000 x 0.25 gives 5000.
    EXPECT_NEAR(peaks[1].second, 5000, 10);
    EXPECT_FLOAT_EQ(Sound::GetSoundSystem().GetGroupVolume(1), 0.25f);
}

// Uses no fixture and no terminate procedure, so the real process exit is tested.
TEST(ApplicationFatalDeathTest, FatalErrorEndsTheProcessWithMinusOne)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Platform::SetTestMessageBox(&RecordBox);
    CTestApplication app;
    app.m_errorText = "Fatal";
    // The system keeps only the low eight bits of an exit code, so -1 arrives as 255.
    EXPECT_EXIT(app.FatalError(), ::testing::ExitedWithCode(255), "");
    // The exit took place in the child, so the text is still set here. It must be emptied before
    // the next call, which would otherwise end the test program.
    app.m_errorText = "";
    app.FatalError(); // nothing pending: returns
    Platform::SetTestMessageBox(nullptr);
}

// ---- Deferred loading ----

struct SFakeTask : ILoadingTask
{
    // The list is not owned. Several tasks usually share one, so that their entries show the order
    // between them.
    SFakeTask(int count_, std::vector<std::string>* log_, const std::string& name_)
        : count(count_), log(log_), name(name_)
    {
    }
    void Prepare() override { log->push_back(name + ":Prepare"); }
    void Finish() override { log->push_back(name + ":Finish"); }
    int32_t GetCount() override { return count; }
    void LoadItem(int32_t index) override
    {
        log->push_back(name + ":Load" + std::to_string(index));
        g_clock += 1000000; // every item takes a second
    }
    int count;
    std::vector<std::string>* log;
    std::string name;
};

// Hands out the same prepared task at every call; a task left unset gives a null reference.
struct SFakeLoader : IDeferredLoader
{
    ref_ptr<ILoadingTask> task;
    ref_ptr<ILoadingTask> CreateLoadingTask() override { return task; }
};

// Calls the loading pass directly on an application that was put into the running state by hand,
// with no start-up, files or sound.
class DeferredLoadingTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        graphics = AttachFakeGraphics(app);
        StartRunning(app);
    }
    void TearDown() override
    {
        DetachGraphics(app);
        CAppFixture::TearDown();
    }
    void AddTask(int count, const std::string& name)
    {
        loaders.push_back(std::make_unique<SFakeLoader>());
        // The task writes into the application's own list, so loads and painted frames can be
        // compared in one order.
        loaders.back()->task = new SFakeTask(count, &app.calls, name);
        // The vector holds pointers to the loaders, so it can grow without moving them, and the
        // plain pointers given to the application stay good.
        app.loaders.push_back(loaders.back().get());
    }
    // Declared before the application, so it is destroyed after it: the application's list never
    // outlives the loaders it points to.
    std::vector<std::unique_ptr<SFakeLoader>> loaders;
    CTestApplication app;
    CFakeGraphics* graphics = nullptr;
};

// The device's managers (sprite files, place files, map files) take part through their
// preparation jobs: Prepare begins one, the count is its step count, each item one step, Finish ends it.
TEST_F(DeferredLoadingTest, TheDeviceManagersJobsAreTheTasks)
{
    struct CJob : CPreparationJob
    {
        Strings* calls = nullptr;
        void Begin() override { calls->push_back("job:Begin"); }
        int32_t GetStepCount() override { return 2; }
        void DoStep(int32_t index) override { calls->push_back("job:Step" + std::to_string(index)); }
        void End() override { calls->push_back("job:End"); }
    };
    struct CManager : CSprFileManagerBase
    {
        using CSprFileManagerBase::CSprFileManagerBase;
        Strings* calls = nullptr;
        // Left empty: the loading pass is expected to work through the preparation job alone.
        void ReloadBitmaps(bool, ReloadProgressCallback, void*) override {}
        int32_t CountBitmapsToReload() override { return 0; }
        // Makes a new job at each call and gives it the shared list, so its steps appear among the
        // application's hooks.
        ref_ptr<CPreparationJob> CreatePreparationJob() override
        {
            ref_ptr<CJob> job = new CJob;
            job->calls = calls;
            return job;
        }
    };
    // Bound to the device, which takes it as its sprite file manager below; that is how the
    // application's own loader list gets to it.
    ref_ptr<CManager> manager = new CManager(graphics);
    manager->calls = &app.calls;
    graphics->SetSprFileManager(manager);
    // The engine's own list (the test application's override lists the fakes).
    const std::vector<IDeferredLoader*> own = app.CStdApplication::GetDeferredLoaders();
    ASSERT_EQ(own.size(), 3u) << "sprite files, place files, map files";
    app.loaders = own;
    app.LoadPendingResources(false, -1, 0.0);
    // Only the job's entries are compared, so whatever else the pass records does not matter.
    Strings order;
    for (const std::string& call : app.calls)
        if (call.rfind("job:", 0) == 0)
            order.push_back(call);
    EXPECT_EQ(order, (Strings{"job:Begin", "job:Step0", "job:Step1", "job:End"}));
    // These loaders belong to the engine, so the list is emptied before the device and its
    // managers go away.
    app.loaders.clear();
}

TEST_F(DeferredLoadingTest, NoItemsDrawsNothingButPreparesFinishesAndShifts)
{
    AddTask(0, "spr");
    AddTask(0, "snd");
    // Half a second passes before the pass begins, so there is time to be taken off the clock even
    // though nothing is loaded.
    g_clock += 500000;
    app.LoadPendingResources(true, -1, 0.0);
    // All tasks are prepared before the first one is finished, and both calls come even for a task
    // without items.
    EXPECT_EQ(app.calls, (Strings{"spr:Prepare", "snd:Prepare", "spr:Finish", "snd:Finish"}));
    EXPECT_EQ(graphics->presents, 0);
    EXPECT_FALSE(app.IsLoading());
}

TEST_F(DeferredLoadingTest, FiveItemsSixFramesOneItemAfterEachOfTheFirstFive)
{
    AddTask(2, "spr");
    AddTask(3, "map");
    app.LoadPendingResources(true, -1, 2.0);
    // Progress is the number of loaded items over the total, here n / 5. The first frame stands at
    // 0 before any load and the last at 1 after all of them, which makes six frames for five
    // items.
    EXPECT_EQ(app.Only("Paint"), (Strings{"Paint:0:loading", "Paint:0.2:loading", "Paint:0.4:loading",
                                          "Paint:0.6:loading", "Paint:0.8:loading", "Paint:1:loading"}));
    EXPECT_EQ(graphics->presents, 6);
    Strings order;
    for (const std::string& call : app.calls)
        if (call.find(":Load") != std::string::npos || call.rfind("Paint", 0) == 0)
            order.push_back(call);
    // The items run through the tasks in the order they were added, and the index starts at 0
    // again for the second one.
    EXPECT_EQ(order, (Strings{"Paint:0:loading", "spr:Load0", "Paint:0.2:loading", "spr:Load1", "Paint:0.4:loading",
                              "map:Load0", "Paint:0.6:loading", "map:Load1", "Paint:0.8:loading", "map:Load2",
                              "Paint:1:loading"}));
    EXPECT_EQ(g_sleeps, (std::vector<uint32_t>(6, 400))) << "2 s over 5 items, before each frame";
}

TEST_F(DeferredLoadingTest, ThousandItemsInHundredFramesOfTen)
{
    AddTask(1000, "spr");
    app.recordSteps = false;
    // A limit of 100 frames for 1000 items makes ten loads for each frame; the frame at progress 0
    // comes on top, which gives 101.
    app.LoadPendingResources(true, 100, 0.0);
    EXPECT_EQ(app.Only("Paint").size(), 101u);
    // Ten loads between consecutive frames.
    int loads = 0;
    bool even = true;
    for (const std::string& call : app.calls)
    {
        if (call.rfind("Paint", 0) == 0)
        {
            // Zero is allowed for the frame before which nothing has been loaded; between later
            // frames exactly ten must have run.
            if (loads != 0 && loads != 10)
                even = false;
            loads = 0;
        }
        else if (call.find(":Load") != std::string::npos)
            ++loads;
    }
    EXPECT_TRUE(even);
    // The total shows that no item was left out or loaded twice to fit the frames.
    EXPECT_EQ(app.Only("spr:Load").size(), 1000u);
}

TEST_F(DeferredLoadingTest, LoadingTimeVanishesFromTheClock)
{
    AddTask(3, "spr");
    g_clock += 10000000;
    int64_t before = CTimer::Instance().GetTime();
    // The timer began at the fixture's clock value, so ten seconds later it shows 10000000
    // microseconds.
    EXPECT_EQ(before, 10000000);
    // The clock moves on by three seconds during the call, yet the timer must show the same time
    // afterwards. Otherwise the game would try to catch up on the loading time with updates.
    app.LoadPendingResources(false, 0, 0.0); // three items of a second each
    EXPECT_EQ(app.Only("spr:Load").size(), 3u);
    EXPECT_EQ(CTimer::Instance().GetTime(), before);
    EXPECT_EQ(graphics->presents, 0) << "no progress display";
}

TEST_F(DeferredLoadingTest, QueueIndexing)
{
    std::vector<std::string> log;
    ref_ptr<CLoadingQueue> queue(new CLoadingQueue);
    queue->Append(new SFakeTask(2, &log, "a"));
    // A task without items in the middle: index 2 has to pass over it and reach item 0 of the
    // third task.
    queue->Append(new SFakeTask(0, &log, "b"));
    queue->Append(new SFakeTask(1, &log, "c"));
    EXPECT_EQ(queue->GetTotal(), 3);
    // Runs to 4 on purpose. The total is 3, so indices 3 and 4 lie behind the last item and must
    // load nothing.
    for (int i = 0; i <= 4; ++i)
        queue->LoadItem(i);
    EXPECT_EQ(log, (Strings{"a:Load0", "a:Load1", "c:Load0"}));
}

} // namespace
} // namespace AppTest
