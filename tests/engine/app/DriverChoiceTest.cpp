// The graphics driver choice with its fallback order, the best video mode, the pillarbox
// and the fullscreen switch.
#include "tests/engine/app/AppTestSupport.h"

#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"

namespace AppTest {
namespace {

using Strings = std::vector<std::string>;

// Per-driver behaviour of the fake factories.
struct SFakeDriver
{
    // The defaults describe a driver that starts. A test flips single fields before it calls
    // InitGraphicsDriver, because Make reads the record when the factory runs.
    bool init = true;
    bool create = true;
    int32_t freeMemory = -1;
};
// The driver list holds plain function pointers without a context argument, so the factories reach
// the call log and the drivers' behaviour through these globals. SetUp points g_calls at the
// running test's own log.
std::vector<std::string>* g_calls = nullptr;
SFakeDriver g_d3d8, g_opengl, g_software;

// Copies the behaviour into a new fake, so a later change of the record leaves drivers already
// made as they are. The name becomes the prefix of the fake's log lines, as in "D3D8:Init".
CGraphics* Make(CWindowRecord* record, const SFakeDriver& driver, const char* name, bool hardware)
{
    auto* graphics = new CFakeGraphics(record, g_calls, name);
    graphics->initResult = driver.init;
    graphics->createResult = driver.create;
    graphics->reportFreeMemory = driver.freeMemory;
    graphics->hardware = hardware;
    return graphics;
}
// One function per driver, since a factory receives just the window record and has to know by
// itself which behaviour and name to use.
CGraphics* MakeD3D8(CWindowRecord* record) { return Make(record, g_d3d8, "D3D8", true); }
CGraphics* MakeOpenGL(CWindowRecord* record) { return Make(record, g_opengl, "OpenGL", true); }
CGraphics* MakeSoftware(CWindowRecord* record) { return Make(record, g_software, "SFTW", false); }

class DriverChoiceTest : public CAppFixture
{
protected:
    void SetUp() override
    {
        CAppFixture::SetUp();
        CaptureLog();
        g_calls = &calls;
        // These globals outlive a test, so a failure set by one test would carry over into the
        // next without this reset.
        g_d3d8 = g_opengl = g_software = SFakeDriver{};
        // Swaps the factories inside the application's real list, so its order, ids, names and
        // hardware flags are still the ones under test. The last branch takes whatever is neither
        // D3D8 nor OpenGL, which in this list of three is the software driver.
        for (SGraphicsDriverEntry& entry : app.GetDriverList())
            entry.factory = entry.id == GRAPHICS_DRIVER_D3D8     ? &MakeD3D8
                            : entry.id == GRAPHICS_DRIVER_OPENGL ? &MakeOpenGL
                                                                 : &MakeSoftware;
        request.width = 800;
        request.height = 600;
    }
    void TearDown() override
    {
        // The graphics go first, while the log the fakes write to is still there.
        DetachGraphics(app);
        g_calls = nullptr;
        CAppFixture::TearDown();
    }

    // Which drivers were made, in order.
    Strings Made() const
    {
        Strings made;
        // Keeps the calls ending in ":Init" and cuts those five characters off: "D3D8:Init" gives
        // "D3D8", while "D3D8:Create" is passed over. The size test comes first because size() - 5
        // is unsigned and would wrap around for a shorter string.
        for (const std::string& call : calls)
            if (call.size() > 5 && call.compare(call.size() - 5, 5, ":Init") == 0)
                made.push_back(call.substr(0, call.size() - 5));
        return made;
    }

    // Declared before the application and so destroyed after it: a fake that is still alive when
    // the application goes can write its last calls here.
    std::vector<std::string> calls;
    CTestApplication app;
    CVideoMode request;
};

TEST_F(DriverChoiceTest, DriverListOrderAndNames)
{
    const auto& list = app.GetDriverList();
    // An assertion that ends the test, because the lines below index the list.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_STREQ(list[0].shortName, "D3D8");
    EXPECT_STREQ(list[0].displayName, "Direct3D 8");
    EXPECT_TRUE(list[0].hardware);
    EXPECT_STREQ(list[1].shortName, "OpenGL");
    EXPECT_TRUE(list[1].hardware);
    EXPECT_STREQ(list[2].shortName, "SFTW");
    EXPECT_STREQ(list[2].displayName, "Software Emulation");
    EXPECT_FALSE(list[2].hardware);
    // The search ignores case and returns the entry inside the list, not a copy. An unknown name
    // gives null, which InitGraphicsDriver takes as "try the list in order", as the tests below
    // do.
    EXPECT_EQ(app.FindDriver("d3d8"), &list[0]);
    EXPECT_EQ(app.FindDriver("Glide"), nullptr);
}

TEST_F(DriverChoiceTest, FirstDriverThatStartsStays)
{
    g_d3d8.init = false;
    // The result holds the bits of the graphics parts that were started. None are asked for here,
    // so 0 is success; a failed start throws instead.
    EXPECT_EQ(app.InitGraphicsDriver(nullptr, request, 0, 0x1000000), 0u);
    EXPECT_EQ(Made(), (Strings{"D3D8", "OpenGL"}));
    // Init failed: deleted without Destroy; the next one starts and stays.
    EXPECT_EQ(calls, (Strings{"D3D8:Init", "D3D8:delete", "OpenGL:Init", "OpenGL:Create"}));
    ASSERT_NE(app.GetGraphics(), nullptr);
    EXPECT_TRUE(app.GetGraphics()->m_driverCheck) << "hardware entries ask for the driver check";
    // 0x1000000 is 16 MB, handed on unchanged from the last argument to the driver.
    EXPECT_EQ(app.GetGraphics()->m_minFreeVideoMemory, 0x1000000);
    std::string log = LogText();
    EXPECT_NE(log.find("CApplication::InitGraphicsDriver(...) : Initializing Graphic Driver 'Direct3D 8'..."),
              std::string::npos);
    EXPECT_NE(log.find("Initializing Graphic Driver 'OpenGL'..."), std::string::npos);
}

TEST_F(DriverChoiceTest, ChosenDriverIsTheOnlyOneTried)
{
    // Init succeeds and Create fails, so the driver has to be taken down in full: Destroy, Done,
    // then delete. A driver whose Init fails is just deleted, as the test above shows.
    g_software.create = false;
    EXPECT_THROW(
        {
            try
            {
                app.InitGraphicsDriver(app.FindDriver("SFTW"), request, 0, 0x1000000);
            }
            catch (const CException& e)
            {
                // EXPECT_THROW checks the type alone, so the text is compared here and the
                // exception is thrown on for the macro to see.
                EXPECT_STREQ(e.what(), "Unable to init Graphics driver");
                throw;
            }
        },
        CException);
    EXPECT_EQ(calls, (Strings{"SFTW:Init", "SFTW:Create", "SFTW:Destroy", "SFTW:Done", "SFTW:delete"}));
    // The failed driver is already deleted, so the application must not keep a pointer to it.
    EXPECT_EQ(app.GetGraphics(), nullptr);

    calls.clear();
    app.InitGraphicsDriver(app.FindDriver("OpenGL"), request, 0, 0x1000000);
    EXPECT_EQ(Made(), (Strings{"OpenGL"}));
    EXPECT_FALSE(app.GetGraphics()->m_driverCheck) << "a chosen driver is started without the check";
}

TEST_F(DriverChoiceTest, TooLittleVideoMemorySkipsTheOtherHardwareDrivers)
{
    g_d3d8.create = false;
    // 8 MB free against the 16 MB minimum passed below. Once D3D8 fails with such a report, OpenGL
    // is skipped as another hardware driver and the software driver is next.
    g_d3d8.freeMemory = 8 * 1024 * 1024;
    app.InitGraphicsDriver(nullptr, request, 0, 16 * 1024 * 1024);
    EXPECT_EQ(Made(), (Strings{"D3D8", "SFTW"}));

    // Without a minimum, the report does not matter.
    DetachGraphics(app);
    calls.clear();
    // D3D8 still fails and still reports 8 MB, but a minimum of -1 turns the memory rule off, so
    // OpenGL gets its turn.
    app.InitGraphicsDriver(nullptr, request, 0, -1);
    EXPECT_EQ(Made(), (Strings{"D3D8", "OpenGL"}));

    // Disabled entries and missing factories are passed over or fail.
    DetachGraphics(app);
    calls.clear();
    // With D3D8 still failing in Create, OpenGL disabled and the software entry without a factory,
    // no driver is left and the call throws.
    app.GetDriverList()[1].enabled = false;
    app.GetDriverList()[2].factory = nullptr;
    EXPECT_THROW(app.InitGraphicsDriver(nullptr, request, 0, -1), CException);
    EXPECT_EQ(Made(), (Strings{"D3D8"}));
}

TEST_F(DriverChoiceTest, GraphicsPartsAreStartedByTheirBits)
{
    // 2 the draw queue, 4 the line batcher; the particle library (1) is not there yet.
    EXPECT_EQ(app.InitGraphicsDriver(nullptr, request, 6, -1), 6u);
    CGraphics* graphics = app.GetGraphics();
    ASSERT_NE(graphics, nullptr);
    ASSERT_NE(Graphics::CDrawQueueStorage::Find(graphics), nullptr);
    Graphics::CLineBatcherStorage* lines = Graphics::CLineBatcherStorage::Find(graphics);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetVertexCapacity(), 1024);
    EXPECT_TRUE(lines->GetVertexBuffer());

    DetachGraphics(app);
    // Bit 4 without bit 2 on a newly made driver: the line batcher has to start without a draw
    // queue.
    EXPECT_EQ(app.InitGraphicsDriver(nullptr, request, 4, -1), 4u);
    EXPECT_EQ(Graphics::CDrawQueueStorage::Find(app.GetGraphics()), nullptr) << "the bits are independent";
    EXPECT_NE(Graphics::CLineBatcherStorage::Find(app.GetGraphics()), nullptr);
}

TEST_F(DriverChoiceTest, WindowTitleIsTheCaptionElseTheTitle)
{
    app.m_title = "Orvanta";
    EXPECT_EQ(app.GetWindowTitle(), CString("Orvanta"));
    app.m_windowCaption = "Orvanta - Hotel";
    // The caption is set before the driver starts, because the start hands the title to the
    // graphics.
    app.InitGraphicsDriver(nullptr, request, 0, -1);
    EXPECT_EQ(static_cast<CFakeGraphics*>(app.GetGraphics())->title, CString("Orvanta - Hotel"));
}

struct SModeCase
{
    CVideoModeEntry desktop;
    std::vector<std::pair<int, int>> modes;
    // The size expected after the selection, not the one requested.
    int width, height;
};

class BestModeTest : public DriverChoiceTest, public ::testing::WithParamInterface<SModeCase>
{
};

TEST_P(BestModeTest, ChoosesTheBestAcceptableMode)
{
    const SModeCase& c = GetParam();
    // The game's limits.
    app.m_minWindowWidth = 1024;
    app.m_minWindowHeight = 600;
    app.m_maxWindowWidth = 1680;
    app.m_maxWindowHeight = 1050;
    // 5/4 is 1.25, exactly the ratio of 1280x1024, so that mode passes at the limit. 161/90 is
    // about 1.789, just above 16:9 (1.778).
    app.m_minAspect = SRatio{5, 4};
    app.m_maxAspect = SRatio{161, 90};
    auto* graphics = AttachFakeGraphics(app);
    std::vector<CVideoModeEntry> modes;
    for (auto [w, h] : c.modes)
        modes.push_back(CVideoModeEntry{w, h, 60, 32, 0});
    graphics->SetModes(modes, c.desktop);

    CVideoMode mode;
    // This request lies within all the limits itself, yet the first case expects 1280x1024: in
    // fullscreen an acceptable request is still replaced by the best mode.
    mode.width = 1024;
    mode.height = 768;
    mode.colorBits = 24;
    mode.refreshRate = 85;
    mode.fullscreen = 1;
    app.SelectBestVideoMode(mode);
    EXPECT_EQ(mode.width, c.width);
    EXPECT_EQ(mode.height, c.height);
    EXPECT_EQ(mode.colorBits, 24) << "depth and refresh stay";
    EXPECT_EQ(mode.refreshRate, 85);

    mode.fullscreen = 0;
    // 640x480 is below the minimum size, so it would change if the limits were applied to windows.
    mode.width = 640;
    mode.height = 480;
    app.SelectBestVideoMode(mode);
    EXPECT_EQ(mode.width, 640) << "a windowed request is never changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestModeTest,
    ::testing::Values(
        // The desktop mode itself.
        SModeCase{{1280, 1024, 60, 32, 0}, {{1024, 768}, {1280, 1024}, {1680, 1050}, {800, 600}}, 1280, 1024},
        // Desktop too high: the mode that fits within it wins over the one of nearer ratio.
        SModeCase{{1600, 1200, 60, 32, 0}, {{1680, 1050}, {1280, 1024}}, 1280, 1024},
        // Desktop too wide: both share its ratio and fit, the larger wins.
        SModeCase{{1920, 1200, 60, 32, 0}, {{1440, 900}, {1680, 1050}}, 1680, 1050}));

TEST_F(DriverChoiceTest, SelectionLogAndLimits)
{
    auto* graphics = AttachFakeGraphics(app);
    graphics->SetModes({{1024, 768, 60, 32, 0}, {1280, 720, 60, 32, 0}}, {1280, 1024, 60, 32, 0});
    CVideoMode mode;
    mode.width = 800;
    mode.height = 600;
    mode.fullscreen = 1;
    app.SelectBestVideoMode(mode);
    EXPECT_EQ(mode.width, 800) << "the default limits (-1) disable the selection";

    app.m_minWindowWidth = app.m_minWindowHeight = 0;
    app.m_maxWindowWidth = app.m_maxWindowHeight = 0; // 0: no size limit, only the 4:3 ratio
    app.SelectBestVideoMode(mode);
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    std::string log = LogText();
    EXPECT_NE(log.find("[Acceptable Video Modes begin]"), std::string::npos);
    EXPECT_NE(log.find("1024x768 (Area = 786432, Ratio = 1.333333 (4/3), Desktop Ratio Delta = 1)"),
              std::string::npos);
    EXPECT_EQ(log.find("1280x720"), std::string::npos) << "16:9 is outside 4:3..4:3";
    EXPECT_NE(log.find("Before : 800x600"), std::string::npos);
    EXPECT_NE(log.find("After : 1024x768"), std::string::npos);

    // With the size limits at 0 the ratio alone decides, and 640x480 is 4:3.
    EXPECT_TRUE(app.IsAcceptableVideoMode(640, 480));
    app.m_minWindowWidth = 800;
    app.m_minWindowHeight = 600;
    EXPECT_FALSE(app.IsAcceptableVideoMode(640, 480));
    app.m_maxWindowWidth = 1024;
    app.m_maxWindowHeight = 768;
    // 1280x960 is 4:3 too, so it is the maximum size that rejects it. The next line shows that the
    // maximum itself is still allowed.
    EXPECT_FALSE(app.IsAcceptableVideoMode(1280, 960));
    EXPECT_TRUE(app.IsAcceptableVideoMode(1024, 768));
}

TEST_F(DriverChoiceTest, PillarboxOnlyForHardwareWhenAllowed)
{
    auto* graphics = AttachFakeGraphics(app);
    graphics->SetModes({}, {1920, 1080, 60, 32, 0});
    CVideoMode mode;
    mode.width = 1024;
    mode.height = 768;
    mode.fullscreen = 1;
    app.SelectVideoMode(mode);
    EXPECT_TRUE(mode.letterboxed);
    EXPECT_EQ(mode.displayWidth, 1920);
    // A 4:3 picture at the full height of 1080 is 1080 * 4 / 3 = 1440 wide, which leaves (1920 -
    // 1440) / 2 = 240 pixels on each side.
    EXPECT_EQ(mode.contentLeft, (1920 - 1440) / 2);
    EXPECT_EQ(mode.contentRight - mode.contentLeft, 1440);

    graphics->hardware = false;
    // The same mode object goes in again, so the call also has to clear the pillarbox left by the
    // first one and bring the display width back to 1024.
    app.SelectVideoMode(mode);
    EXPECT_FALSE(mode.letterboxed);
    EXPECT_EQ(mode.displayWidth, 1024);

    graphics->hardware = true;
    app.m_pillarboxAllowed = false;
    app.SelectVideoMode(mode);
    EXPECT_FALSE(mode.letterboxed);
}

// A window larger than the screen would end the start ("Unsupported video mode"): it falls
// back to the largest display mode that fits, with a log line. A size the display has as a
// mode stays (the driver switches to it), and so does one that fits.
TEST_F(DriverChoiceTest, ModeLargerThanTheScreenFallsBackToTheLargestThatFits)
{
    auto* graphics = AttachFakeGraphics(app);
    const struct
    {
        std::vector<CVideoModeEntry> modes;
        int32_t width, height, fullscreen;
        int32_t expectedWidth, expectedHeight;
    } cases[] = {
        {{{800, 600, 60, 32, 0}, {1280, 1024, 60, 32, 0}, {1024, 768, 60, 32, 0}}, 1920, 1080, 0, 1280, 1024},
        {{{800, 600, 60, 32, 0}, {1024, 768, 60, 32, 0}, {2560, 1440, 60, 32, 0}}, 1920, 1080, 1, 1024, 768},
        {{}, 4096, 3072, 0, 1280, 1024},
        {{{1920, 1080, 60, 32, 0}}, 1920, 1080, 1, 1920, 1080},
        {{{800, 600, 60, 32, 0}}, 1024, 768, 0, 1024, 768},
    };
    // The screen is 1280x1024 in each case. With no modes listed, 4096x3072 falls back to the
    // screen size itself; 1920x1080 stays where the display has it as a mode, and 1024x768 stays
    // because it fits.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        graphics->SetModes(c.modes, {1280, 1024, 60, 32, 0});
        CVideoMode mode;
        mode.width = c.width;
        mode.height = c.height;
        mode.fullscreen = uint8_t(c.fullscreen);
        graphics->hardware = false; // no pillarbox: the display size is the request's
        app.SelectVideoMode(mode);
        EXPECT_EQ(mode.width, c.expectedWidth);
        EXPECT_EQ(mode.height, c.expectedHeight);
        EXPECT_EQ(mode.displayWidth, c.expectedWidth);
        // Comparing widths is enough, as each case that falls back also changes its width.
        const bool fellBack = c.expectedWidth != c.width;
        // The expected size is part of the searched text. Three cases ask for 1920x1080, and a
        // line logged for an earlier one must not count for a later one.
        EXPECT_EQ(LogText().find(std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 " does not fit the screen (1280x1024) and the display has no such mode: " +
                                 std::to_string(c.expectedWidth) + "x" + std::to_string(c.expectedHeight) +
                                 ", the largest mode that fits, is used instead") != std::string::npos,
                  fellBack);
    }
}

TEST_F(DriverChoiceTest, ReduceRatio)
{
    // Both numbers are divided in place by their greatest common divisor, here 2, and the sign
    // stays on the first. For 5 and 0 the divisor is 5, which gives 1 and 0 without a division by
    // zero.
    int32_t a = -4, b = 6;
    ReduceRatio(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 3);
    a = 5;
    b = 0;
    ReduceRatio(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(DriverChoiceTest, SetFullscreenChangesModeAndCursor)
{
    auto* graphics = new CFakeGraphics(&app.GetWindowRecord(), &calls, "g");
    app.m_graphics = graphics;
    CVideoMode mode;
    mode.width = 800;
    mode.height = 600;
    mode.colorBits = 24;
    mode.fullscreen = 0;
    graphics->SetCurrentMode(mode);
    app.SetFullscreen(false, false);
    EXPECT_TRUE(calls.empty()) << "already windowed at 24 bits";
    EXPECT_EQ(app.m_cursorVisible, 1);

    app.SetFullscreen(true, true);
    // The current mode is 800x600, so the requested size does not come from it but from the
    // application.
    EXPECT_EQ(calls, (Strings{"g:ChangeVideoMode:1024x768x24:full"}));
    EXPECT_EQ(app.m_cursorVisible, 0);

    calls.clear();
    mode = graphics->GetCurrentMode();
    // Changes the depth alone and leaves the rest of the current mode, so the colour depth is what
    // causes the second switch. The request asks for 24 bits again.
    mode.colorBits = 16;
    graphics->SetCurrentMode(mode);
    app.SetFullscreen(true, true);
    EXPECT_EQ(calls, (Strings{"g:ChangeVideoMode:1024x768x24:full"})) << "16 bits is always switched";
    calls.clear();
    app.SetFullscreen(false, true);
    EXPECT_EQ(calls, (Strings{"g:ChangeVideoMode:1024x768x24:window"}));
}

} // namespace
} // namespace AppTest
