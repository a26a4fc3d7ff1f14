// Video-mode changes of the OpenGL driver: the display switch with its fallback to the previous
// mode, the two restore passes, the state that is set again, the engine clock, and the
// desktop's mode given back while a fullscreen game is switched away from.
#include "tests/engine/graphics/opengl/OGLDriverFixture.h"

using namespace OGLDriverTest;
using namespace Platform;

namespace {

// Time stands still unless a test or a watcher moves it, which lets the clock tests compare exact
// values. SetUp gives it the same start for each test.
uint64_t g_now = 0;
uint64_t TestClock() { return g_now; }

// Records the passes it sees; optionally spends clock time while restoring.
class CRestoreWatcher : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CRestoreWatcher, CDeviceObject)

public:
    // The event list and the name are borrowed. Tests declare the list before the watchers, so it
    // is destroyed after them.
    CRestoreWatcher(CGraphics* device, std::vector<std::string>* events, const char* name)
        : CDeviceObject(device), m_events(events), m_name(name)
    {
    }
    void ReleaseDeviceResources() override { m_events->push_back(std::string("release:") + m_name); }
    void RestoreDeviceResources() override
    {
        // Moving the clock here makes the restore pass look slow without any real waiting.
        g_now += spend;
        m_events->push_back(std::string("restore:") + m_name);
    }
    uint64_t spend = 0;

private:
    std::vector<std::string>* m_events;
    const char* m_name;
};

class ModeChange : public OGLDriverFixture
{
protected:
    void SetUp() override
    {
        // The base class resets the engine clock and must run first; the test clock is then put
        // under it. TearDown takes the test clock away again.
        OGLDriverFixture::SetUp();
        g_now = 10'000'000;
        SetTestClock(&TestClock);
    }
};

} // namespace

TEST_F(ModeChange, ToFullscreenAndBackRestoresEverything)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> bitmap = MakeBitmap(16, 16, 0xFF0000FFu);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    auto* gl = static_cast<CHardwareTexture_OGL*>(texture.Get());
    std::vector<std::string> events;
    // The watcher named "second" is created first on purpose. Release follows the order of
    // creation, so only SetRestoreFirst can explain "first" being restored ahead of it.
    ref_ptr<CRestoreWatcher> second = new CRestoreWatcher(m_driver.get(), &events, "second");
    ref_ptr<CRestoreWatcher> first = new CRestoreWatcher(m_driver.get(), &events, "first");
    first->SetRestoreFirst(true);
    m_driver->GetRenderStates().EnableState(SWITCH_ALPHA_BLEND);
    m_driver->GetRenderStates().ApplyStates(true);
    ASSERT_TRUE(glIsEnabled(GL_BLEND));

    ASSERT_TRUE(m_driver->ChangeVideoMode(FullscreenMode(800, 600, 32)));
    const CVideoMode& mode = m_driver->GetCurrentMode();
    EXPECT_TRUE(mode.fullscreen);
    EXPECT_EQ(mode.displayWidth, 800);
    // The windowed start switched no display mode, so the log holds just this change.
    ASSERT_EQ(GetDisplayChangeLog().size(), 1u);
    EXPECT_EQ(GetDisplayChangeLog()[0].width, 800u);
    EXPECT_EQ(m_driver->m_fullscreenFlip, 1);
    EXPECT_TRUE(IsWindowTopmost(m_record.window));
    EXPECT_EQ(events, (std::vector<std::string>{"release:second", "release:first", "restore:first", "restore:second"}));
    // The texture came back from its bitmap.
    ASSERT_TRUE(gl->GetGLTexture().Exists());
    EXPECT_EQ(TexturePixels(gl->GetGLTexture(), 16, 16)[0], 0xFF0000FFu);
    // The state is set again from the start, and the cache sends everything requested.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The value -1 stands for nothing applied yet and matches no real setting. The request for
    // blending itself outlives the change, so ApplyStates below turns it on without a new
    // EnableState.
    EXPECT_EQ(m_driver->GetRenderStates().m_appliedSwitches[SWITCH_ALPHA_BLEND], -1);
    EXPECT_EQ(m_driver->GetRenderStates().m_appliedBlend[0], -1);
    m_driver->GetRenderStates().ApplyStates(true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);

    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode()));
    EXPECT_FALSE(m_driver->GetCurrentMode().fullscreen);
    ASSERT_EQ(GetDisplayChangeLog().size(), 2u);
    EXPECT_EQ(GetDisplayChangeLog()[1].width, 0u) << "the desktop's mode back";
    EXPECT_EQ(m_driver->m_fullscreenFlip, 0);
    EXPECT_FALSE(IsWindowTopmost(m_record.window));
}

TEST_F(ModeChange, RefusedModeLeavesThePreviousOneInEffect)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    // The refusal stays in force during the fallback as well. Going back to a window still
    // succeeds, so the call returns false and does not throw.
    SetTestDisplayChangeResult(DISP_CHANGE_BADMODE);
    EXPECT_FALSE(m_driver->ChangeVideoMode(FullscreenMode(800, 600, 32)));
    EXPECT_EQ(m_log->Count("Engine::Graphics::CGraphics_OGL::WindowProc()::ChangeDisplaySettings(...) : FAILED : "
                           "Trying to restore previous mode"),
              1u);
    EXPECT_FALSE(m_driver->GetCurrentMode().fullscreen);
    EXPECT_EQ(m_driver->GetCurrentMode().width, 128);
    EXPECT_FALSE(IsWindowTopmost(m_record.window));
    Rect client;
    GetClientRect(m_record.window, &client);
    EXPECT_EQ(client.right, 128) << "the window fits the old mode again";
}

TEST_F(ModeChange, ThrowsWhenThePreviousFullscreenModeCannotComeBack)
{
    ASSERT_TRUE(CreateDriver(FullscreenMode(800, 600, 32)));
    // Set after the driver has started, so that the first fullscreen mode is accepted. From here
    // on both 1024 x 768 and the return to 800 x 600 are refused, which leaves no mode to fall
    // back to.
    SetTestDisplayChangeResult(DISP_CHANGE_FAILED);
    try
    {
        m_driver->ChangeVideoMode(FullscreenMode(1024, 768, 32));
        FAIL() << "both modes refused";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "Engine::Graphics::CGraphics_OGL::WindowProc()::ChangeDisplaySettings(...) : FAILED");
    }
    // The refusal must not last into TearDown, which destroys the driver.
    ClearTestDisplayChangeResult();
}

TEST_F(ModeChange, TheChangeTakesNoGameTime)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    std::vector<std::string> events;
    ref_ptr<CRestoreWatcher> slow = new CRestoreWatcher(m_driver.get(), &events, "slow");
    slow->spend = 250'000;
    const int64_t before = CEngineClock::Now();
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(160, 120)));
    // The watcher moves the clock by 250'000 during the change, and the start offset grows by the
    // same amount. The two cancel out, so Now gives the value from before.
    EXPECT_EQ(CEngineClock::GetStartOffset(), 250'000);
    EXPECT_EQ(CEngineClock::Now(), before);

    CEngineClock::SetRunning(false);
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode()));
    // The watcher spends another 250'000 in this second change. A running clock would now have an
    // offset of 500'000.
    EXPECT_EQ(CEngineClock::GetStartOffset(), 250'000) << "a stopped clock is left alone";
}

TEST_F(ModeChange, SwitchingAwayFromFullscreenGivesTheDesktopItsMode)
{
    ASSERT_TRUE(CreateDriver(FullscreenMode(800, 600, 32)));
    ASSERT_EQ(GetDisplayChangeLog().size(), 1u);
    // A first parameter of 0 means the application is losing activation, and 1 means it is gaining
    // it. SendMessageW returns after the window procedure has run, so the display log can be
    // checked at once.
    SendMessageW(m_record.window, WM_ACTIVATEAPP, 0, 0);
    ASSERT_EQ(GetDisplayChangeLog().size(), 2u);
    EXPECT_EQ(GetDisplayChangeLog()[1].width, 0u);
    EXPECT_FALSE(m_app.m_windowActive) << "the application heard of it first";
    SendMessageW(m_record.window, WM_ACTIVATEAPP, 1, 0);
    ASSERT_EQ(GetDisplayChangeLog().size(), 3u);
    // Three entries tell the whole story: 800 at the start, 0 for the desktop's mode, and 800 on
    // return.
    EXPECT_EQ(GetDisplayChangeLog()[2].width, 800u) << "the fullscreen mode again";
    EXPECT_TRUE(m_app.m_windowActive);
    EXPECT_TRUE(IsWindowVisible(m_record.window));
}
