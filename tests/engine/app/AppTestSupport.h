/*
 * Puts the application tests in a world they control: time moves only through g_clock, sleeps are
 * noted instead of waited for, and driver calls and application hooks turn into text that a test
 * compares. CAppFixture sets up the clock, the windowless window system and the temporary folders
 * before a test and puts the process back afterwards. Within it a test either lets the application
 * start by itself with a driver factory, or calls AttachFakeGraphics and then StartRunning to
 * reach the running state by hand. In the second case DetachGraphics has to delete the device
 * again. The fake driver, the fixture and the tests share g_clock, so a pump can make time pass
 * for the timer.
 */
#pragma once
// Recording fakes for the application tests: a graphics driver that records the calls the
// application makes, an application that records its hooks, a test clock and a temporary
// home with the log captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/StdApplication.h"
#include "engine/app/Timer.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/SoundSystem.h"
#include "platform/base/Time.h"
#include "platform/win32/Window.h"

namespace AppTest {

using namespace Engine;
using namespace Engine::Graphics;

// The test clock: microseconds; the engine reads it through the millisecond clock.
inline uint64_t g_clock = 0;
// Microseconds added at every reading (for code that waits for the clock to move).
inline uint64_t g_clockStep = 0;
// The step is added before the value is returned: with the clock at 1000 and a step of 50 two
// readings give 1050 and 1100. With step 0 time stands still until somebody changes g_clock.
inline uint64_t ReadClock() { return g_clock += g_clockStep; }
// Lengths of the requested sleeps in order. A recorded sleep does not move g_clock, so a loop that
// sleeps until a time is reached needs g_clockStep or clockPerPump to get on.
inline std::vector<uint32_t> g_sleeps;
inline void RecordSleep(uint32_t ms)
{
    g_sleeps.push_back(ms);
}

// A vertex buffer in main memory.
class CFakeVertexBuffer : public CVertexBuffer
{
public:
    // Both factors are widened before the multiplication, so the product is not formed in 32 bits.
    // Four vertices of 32 bytes give 128 zeroed bytes.
    CFakeVertexBuffer(CGraphics* device, int32_t count, int32_t stride, uint32_t format, bool dynamic)
        : CVertexBuffer(device, count, stride, format, dynamic), m_data(size_t(count) * size_t(stride))
    {
    }
    // Locking has nothing to do, as the data sits in a vector that is not resized after
    // construction; a pointer from GetData stays good for the buffer's life.
    void Lock(int32_t, int32_t, bool) override {}
    void Unlock() override {}
    void* GetData() override { return m_data.data(); }

private:
    std::vector<uint8_t> m_data;
};

// Each logged call becomes "name:text" in a list that belongs to the test, next to plain counters
// and switches the test sets. The list must outlive the driver, because the destructor still
// writes to it.
class CFakeGraphics : public CGraphics
{
public:
    // The list may be null: then no text is kept, but pumps, presents and clears still count.
    explicit CFakeGraphics(CWindowRecord* record, std::vector<std::string>* calls, const std::string& name)
        : CGraphics(record), m_calls(calls), m_name(name)
    {
    }
    // The entry lets a test check that the driver is deleted once, and after its other calls.
    ~CFakeGraphics() override { Log("delete"); }

    void Log(const std::string& text)
    {
        if (m_calls)
            m_calls->push_back(m_name + ":" + text);
    }

    // Behaviour switches.
    bool initResult = true;
    // With false, Create still logs the call and keeps the title, but returns before it takes the
    // mode or marks the device as created.
    bool createResult = true;
    bool beginResult = true;
    bool hardware = true;
    int32_t reportFreeMemory = -1;
    int quitAfterPumps = -1;          // PumpMessages(true) reports the quit message after this many
    uint64_t clockPerPump = 0;        // each pump advances the test clock
    // Runs inside each pump, after the counters and the clock have moved, so a test can act on the
    // application in the middle of its message loop.
    std::function<void()> onPump;
    int pumps = 0;
    int waitPumps = 0;
    int presents = 0;
    int clears = 0;
    bool onScreen = true; // what IsWindowOnScreen answers
    CString title;

    using CGraphics::SetCurrentMode;
    // Fills the base class's mode list directly, so a test chooses the modes without a display
    // being asked.
    void SetModes(const std::vector<CVideoModeEntry>& modes, const CVideoModeEntry& desktop)
    {
        m_videoModes = modes;
        m_desktopMode = desktop;
    }

    bool IsHardware() override { return hardware; }
    bool IsWindowOnScreen() const override { return onScreen; }
    bool Init() override
    {
        Log("Init");
        return initResult;
    }
    bool Create(const CString& windowTitle, const CVideoMode* mode) override
    {
        Log("Create");
        title = windowTitle;
        if (m_videoMemory)
            m_videoMemory->free = reportFreeMemory;
        if (!createResult)
            return false;
        // Without a mode the current one stays as it was.
        if (mode)
            SetCurrentMode(*mode);
        m_created = 1;
        return true;
    }
    void Destroy() override { Log("Destroy"); }
    void Done() override { Log("Done"); }
    bool PumpMessages(bool wait) override
    {
        ++pumps;
        if (wait)
            ++waitPumps;
        g_clock += clockPerPump;
        if (onPump)
            onPump();
        // Only waiting pumps count towards the quit message. With quitAfterPumps 2 the first and
        // second waiting pump return false and the third returns true; a negative value never
        // quits.
        return wait && quitAfterPumps >= 0 && waitPumps > quitAfterPumps;
    }
    bool gBeginScene() override
    {
        Log("gBeginScene");
        return beginResult;
    }
    void gEndScene() override { Log("gEndScene"); }
    void gFlipBuffers() override
    {
        ++presents;
        Log("gFlipBuffers");
    }
    // Clears are counted but not logged, so they do not appear between the entries a test compares
    // in order.
    void gClear(uint32_t) override { ++clears; }
    void SetOrtho2D(float width, float height, float zNear, float zFar) override
    {
        // The values are cut to whole numbers to keep the text short: 800, 600, -1 and 1 give
        // "SetOrtho2D:800x600:-1:1".
        Log("SetOrtho2D:" + std::to_string(int(width)) + "x" + std::to_string(int(height)) + ":" +
            std::to_string(int(zNear)) + ":" + std::to_string(int(zFar)));
    }
    void gSwitch(int32_t state, bool on) override { Log("gSwitch:" + std::to_string(state) + (on ? ":1" : ":0")); }
    void SetCullMode(int32_t mode) override { Log("SetCullMode:" + std::to_string(mode)); }
    void SetBlendFunc(int32_t s, int32_t d, uint32_t) override
    {
        Log("SetBlendFunc:" + std::to_string(s) + ":" + std::to_string(d));
    }
    // Takes whatever mode it is given and succeeds; the mode is not looked up in the list from
    // SetModes.
    bool ChangeVideoMode(CVideoMode mode) override
    {
        Log("ChangeVideoMode:" + std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
            std::to_string(mode.colorBits) + (mode.fullscreen ? ":full" : ":window"));
        SetCurrentMode(mode);
        return true;
    }

    // The rest of the driver interface does nothing here.
    void SetLight(int32_t, const SLight&) override {}
    void SetMaterial(int32_t, const SMaterial&) override {}
    void SetFog(const SFog&) override {}
    void SetPerspective(float, float, float, float) override {}
    void SetOrtho(float, float, float, float) override {}
    void DrawPrimitive(int32_t, const ref_ptr<CVertexBuffer>&, int32_t, int32_t, const ref_ptr<CIndexBuffer>&) override
    {
    }
    void CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t count, int32_t stride, uint32_t format,
                            bool dynamic) override
    {
        // This is the one resource creator that delivers an object. The index buffer, shader,
        // texture and render target creators leave the caller's reference untouched.
        out = new CFakeVertexBuffer(this, count, stride, format, dynamic);
    }
    void CreateIndexBuffer(ref_ptr<CIndexBuffer>&, int32_t, int32_t, bool) override {}
    void CreatePixelShader(ref_ptr<CPixelShader>&, const char*) override {}
    void CreateVertexShader(ref_ptr<CVertexShader>&, const char*) override {}
    void CreateHardwareTexture(ref_ptr<CHardwareTexture>&, const CTextureDescription&) override {}
    void CreateRenderTarget(ref_ptr<CRenderTarget>&, int32_t, int32_t, CTextureFormat*) override {}
    bool IsColorRGBA() override { return true; }
    void SetRenderTarget(const ref_ptr<CRenderTarget>&) override {}
    // The reference is emptied, so the caller sees no target instead of one it held before.
    void GetRenderTarget(ref_ptr<CRenderTarget>& out) override { out.Reset(); }
    void GetDefaultRenderTarget(ref_ptr<CRenderTarget>& out) override { out.Reset(); }
    void ReservedOperation(uint32_t, uint32_t) override {}
    void SetRenderTargetTexture(int32_t, const ref_ptr<CRenderTarget>&) override {}
    void SetTexture(int32_t, const ref_ptr<CTextureHandle>&) override {}
    void SetTextureWrap(int32_t, int32_t, int32_t) override {}
    void SetTextureFilter(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    void SetFrontFace(int32_t) override {}
    void SetDepthFunc(int32_t) override {}
    void SetColorMaterial(int32_t) override {}
    void SetLocalViewer(bool) override {}
    void SetAmbientLight(float, float, float, float) override {}
    void SetTwoSidedLighting(bool) override {}
    void SetColorMask(bool, bool, bool, bool) override {}
    void SetAlphaFunc(int32_t, float) override {}
    void SetShadeModel(int32_t) override {}
    void SetStencilMask(uint32_t) override {}
    void SetStencilOp(int32_t, int32_t, int32_t) override {}
    void SetStencilFunc(int32_t, int32_t, uint32_t) override {}
    void SetTexCoordGen(int32_t, int32_t) override {}
    void SetTextureMatrix(int32_t, const Geometry::CMatrix34&) override {}
    void SetTextureStageOp(int32_t, int32_t, int32_t, int32_t, const SColor4&, int32_t, const SColor4&) override {}
    void gSetViewport(int32_t, int32_t, int32_t, int32_t) override {}

private:
    // Not owned, may be null.
    std::vector<std::string>* m_calls;
    std::string m_name;
};

// The application under test: records its hooks as text.
class CTestApplication : public CStdApplication
{
public:
    // Tests add their own entries here too, for example from loading tasks, so that hooks and
    // foreign events stand in one common order.
    std::vector<std::string> calls;
    // Called from Init after "Init" is recorded. What it throws passes straight into the caller of
    // Init, which is how tests make a start-up fail.
    std::function<void()> onInit;
    std::function<void(double, double)> onUpdate;
    // Plain pointers that are not owned: the loaders must live as long as they are listed here.
    std::vector<IDeferredLoader*> loaders;
    // Set to false to keep long runs out of the list; onUpdate is still called.
    bool recordSteps = true;

    CString GetConfigFileName() const override { return "Test.cfg"; }
    CString GetPakFileName() const override { return pak; }
    CString GetLocaleFileName() const override { return locale; }
    CString locale; // no locale file unless a test writes one
    CString pak = "Test.pak";

    static std::string Num(double value)
    {
        char text[64];
        // Six significant digits hide the error of a float widened to double: 0.2f prints as "0.2"
        // and 1.0 as "1", so expected texts can be written by hand.
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }

    void Init() override
    {
        calls.push_back("Init");
        if (onInit)
            onInit();
    }
    void AfterInit() override { calls.push_back("AfterInit"); }
    void OnShutdown() override { calls.push_back("OnShutdown"); }
    void BeginFrame(double last, double elapsed) override
    {
        calls.push_back("BeginFrame:" + Num(last) + ":" + Num(elapsed));
    }
    void EndFrame(double now, double elapsed) override
    {
        calls.push_back("EndFrame:" + Num(now) + ":" + Num(elapsed));
    }
    void Update(double time, double step) override
    {
        // IsLastStep is asked at the time of the call, so the mark shows what the game code would
        // see in its own Update. A last step of 0.025 at time 0.5 gives "Update:0.5:0.025:last".
        if (recordSteps)
            calls.push_back("Update:" + Num(time) + ":" + Num(step) + (IsLastStep() ? ":last" : ""));
        if (onUpdate)
            onUpdate(time, step);
    }
    void AfterStep(double time, double step) override
    {
        if (recordSteps)
            calls.push_back("AfterStep:" + Num(time) + ":" + Num(step));
    }
    void Render() override
    {
        calls.push_back("Render");
        if (m_graphics)
            m_graphics->gClear(Graphics::CLEAR_COLOR);
    }
    void Paint(float progress, bool final) override
    {
        // The ":loading" mark shows that the frame was painted inside a loading pass, as in
        // "Paint:0.2:loading".
        calls.push_back("Paint:" + Num(progress) + (final ? ":final" : "") + (IsLoading() ? ":loading" : ""));
    }
    void UpdateLoading(double, double) override { calls.push_back("UpdateLoading"); }
    std::vector<IDeferredLoader*> GetDeferredLoaders() override { return loaders; }

    // Entries of the calls that start with the prefix.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> result;
        // rfind with position 0 can match only at the start, so this is a prefix test. "Init"
        // therefore also selects "Init:running=0", but not "AfterInit".
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                result.push_back(call);
        return result;
    }
};

// A temporary home and working folder for one test: the user data folder, the registry file
// and the single-instance lock live inside it; the test clock and sleep are installed.
class CAppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, the serial number the
        // tests of one process.
        m_root = std::filesystem::temp_directory_path() /
                 ("orvanta_app_test_" + std::to_string(::getpid()) + "_" + std::to_string(s_serial++));
        std::filesystem::create_directories(m_root / "work");
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        {
            const char* value = std::getenv(name);
            // The "\x01" text marks a variable that was not set, which TearDown must unset; one
            // that was set but empty is restored as empty.
            m_saved.emplace_back(name, value ? std::string(value) : std::string("\x01"));
        }
        setenv("HOME", m_root.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
        m_oldCwd = std::filesystem::current_path();
        // Files that tests write by a bare name, such as "Settings.xml", land in this folder and
        // go away with it.
        std::filesystem::current_path(m_root / "work");

        ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless));
        g_clock = 1000000000ull; // far from the millisecond clock's wrap
        g_clockStep = 0;
        g_sleeps.clear();
        Platform::SetTestClock(&ReadClock);
        Platform::SetTestSleep(&RecordSleep);
        // The timer is one object for the whole process, so what the test before left in it is
        // reset here, after the test clock is in place.
        CTimer& timer = CTimer::Instance();
        timer.SetRunning(false);
        timer.SetStartOffset(0);
        timer.SetMultiplier(1.0);
    }

    void TearDown() override
    {
        // The process-wide sound system as the next test expects it.
        Sound::CSoundSystem& sound = Sound::GetSoundSystem();
        // An EXPECT and not an ASSERT: the clean-up below must go on even if a test left its
        // device behind.
        EXPECT_EQ(sound.GetDevice(), nullptr);
        sound.DestroyRegistry();
        for (int32_t group = 0; group < Sound::CSoundSystem::kGroupCount; ++group)
            sound.SetGroupVolume(group, 1.0f);
        // The log's file may lie in the test folder, so it is closed before the folder is removed.
        CLog::Get().Close();
        CLog::Get().SetFileName("");
        CLog::Get().SetDisabled(false);
        CTimer::Instance().Stop();
        CTimer::Instance().SetMultiplier(1.0);
        Platform::SetTestClock(nullptr);
        Platform::SetTestSleep(nullptr);
        Platform::ShutdownWindowSystem();
        // The process has to leave the working folder before the tree that holds it is deleted.
        std::filesystem::current_path(m_oldCwd);
        for (auto& [name, value] : m_saved)
        {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        // With an error code a failed removal does not throw out of the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Sends the log to a file of the test folder.
    void CaptureLog()
    {
        m_logPath = m_root / "capture.log";
        CLog& log = CLog::Get();
        log.SetFileName(m_logPath.c_str());
        log.SetIndentLevel(0);
        // LogText reads the file through a stream of its own while the log may still be open.
        log.SetWriteThrough(true);
        log.Open(false);
    }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened gives an empty string, not an error.
        std::ifstream in(path);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    std::string LogText() const { return ReadFile(m_logPath); }
    static size_t Count(const std::string& text, const std::string& needle)
    {
        size_t count = 0;
        // The search goes on one character after each hit, so overlapping hits count: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_logPath;
    std::filesystem::path m_oldCwd;
    std::vector<std::pair<std::string, std::string>> m_saved;
    // Counts over all tests of the process, which gives each one its own folder.
    static inline int s_serial = 0;
};

// Starts the timer and makes a running application over a fake device, as the end of
// Create leaves it (window active, pause counter 0). TGraphics: the fake or one made from it.
template <class TGraphics = CFakeGraphics>
TGraphics* AttachFakeGraphics(CTestApplication& app, std::vector<std::string>* calls = nullptr)
{
    // The device skips Init and Create, so the mode is set by hand below. Nothing but the
    // application's plain pointer holds it; the test must call DetachGraphics.
    auto* graphics = new TGraphics(&app.GetWindowRecord(), calls, "g");
    CVideoMode mode;
    mode.width = 800;
    mode.height = 600;
    mode.colorBits = 24;
    graphics->SetCurrentMode(mode);
    app.m_graphics = graphics;
    return graphics;
}

// The timer starts first because the last frame time is read from it: the first tick then measures
// from now, with no remainder carried over.
inline void StartRunning(CTestApplication& app)
{
    CTimer::Instance().Start();
    app.Activate(true);
    app.Pause(false);
    app.m_lastFrameTime = CTimer::Instance().GetTime();
    app.m_carriedRemainder = 0;
    app.m_running = true;
}

// Deletes a fake device the test attached by hand.
inline void DetachGraphics(CTestApplication& app)
{
    delete app.m_graphics;
    // Nothing later can reach the deleted device through the application.
    app.m_graphics = nullptr;
}

} // namespace AppTest
