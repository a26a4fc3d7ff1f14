// Device loss, reset and video-mode change of the Direct3D 8 driver on the null backend,
// with the platform's test clock driving the engine clock.
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"

using namespace D3D8DriverTest;
using namespace Platform;

namespace {

// Time in microseconds, moved forward by the tests alone. It is global because the platform takes
// the clock as a plain function, which cannot carry state of its own.
uint64_t g_now = 0;
uint64_t TestClock() { return g_now; }

// Watches the two restore passes; optionally spends clock time while restoring.
class CRestoreWatcher : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CRestoreWatcher, CDeviceObject)

public:
    // The list and the name are kept as pointers, so both must outlive the watcher. The tests pass
    // string literals and declare the list before the watcher.
    CRestoreWatcher(CGraphics_D3D8* driver, std::vector<std::string>* events, const char* name)
        : CDeviceObject(driver), m_driver(driver), m_events(events), m_name(name)
    {
    }
    void ReleaseDeviceResources() override { m_events->push_back(std::string("release:") + m_name); }
    void RestoreDeviceResources() override
    {
        // The clock moves inside the restore pass, so to the driver the reset itself seems to take
        // this long.
        g_now += spend;
        // The suffix records whether the quad index buffer existed at this moment, which tells the
        // pass before its rebuilding from the one after.
        m_events->push_back(std::string("restore:") + m_name +
                            (m_driver->GetQuadIndexBuffer() ? ":quads" : ":noquads"));
    }
    uint64_t spend = 0;

private:
    CGraphics_D3D8* m_driver;
    std::vector<std::string>* m_events;
    const char* m_name;
};

class DeviceLoss : public D3D8DriverFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        // Every test starts at ten seconds, whatever the test before it added. A start above 0
        // also keeps a stored loss time distinct from 0, which means that nothing is lost.
        g_now = 10'000'000;
        // Installed after the base SetUp, which resets the engine clock; the base TearDown removes
        // it again.
        SetTestClock(&TestClock);
    }
};

} // namespace

TEST_F(DeviceLoss, LostFramesAreLeftOutOfGameTimeOnce)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    // The engine time at the loss is kept as the reference: game time must read the same when
    // frames resume.
    const int64_t before = CEngineClock::Now();
    SetD3D8DeviceState(device, D3D8DeviceState::Lost);
    EXPECT_FALSE(m_driver->gBeginScene());
    EXPECT_EQ(CGraphics_D3D8::GetLostSince(), before);
    // The loss lasts 400,000 and then 100,000 microseconds. If the second failing frame stored its
    // own time, only the last 100,000 would be left out.
    g_now += 400'000;
    EXPECT_FALSE(m_driver->gBeginScene());
    EXPECT_EQ(CGraphics_D3D8::GetLostSince(), before) << "only the first failing frame stores the time";
    g_now += 100'000;
    SetD3D8DeviceState(device, D3D8DeviceState::NotReset);
    EXPECT_TRUE(m_driver->gBeginScene());
    // Back to 0 once the interval has been taken out, so the next good frame cannot subtract it
    // again.
    EXPECT_EQ(CGraphics_D3D8::GetLostSince(), 0);
    EXPECT_EQ(CEngineClock::GetStartOffset(), 500'000) << "the whole interval, once";
    // The clock has advanced by 500,000 and the offset has grown by the same amount, so the two
    // cancel out.
    EXPECT_EQ(CEngineClock::Now(), before) << "game time did not jump";
    m_driver->gEndScene();
    // A small step with no loss: it belongs to game time and must not reach the offset.
    g_now += 1000;
    EXPECT_TRUE(m_driver->gBeginScene());
    EXPECT_EQ(CEngineClock::GetStartOffset(), 500'000) << "a normal frame changes nothing";
}

TEST_F(DeviceLoss, ResetDurationIsRemovedAtOnceAndCountedOnlyOnce)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    std::vector<std::string> events;
    ref_ptr<CRestoreWatcher> watcher = new CRestoreWatcher(m_driver.get(), &events, "slow");
    // Each reset now costs 100,000 microseconds, because the watcher is restored once per reset.
    watcher->spend = 100'000;
    IDirect3DDevice8* device = m_driver->GetD3DDevice();

    // A reset with no failed frame before it removes only its own duration.
    SetD3D8DeviceState(device, D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    // No loss time was stored, so the 100,000 spent restoring is all there is to remove.
    EXPECT_EQ(CEngineClock::GetStartOffset(), 100'000);
    m_driver->gEndScene();

    // Lost first: the reset's own time and then the rest of the interval, 600 ms in all.
    SetD3D8DeviceState(device, D3D8DeviceState::Lost);
    EXPECT_FALSE(m_driver->gBeginScene());
    // 500,000 pass while lost and 100,000 more during the reset, so 600,000 must be added.
    // Counting the reset both by itself and as part of the interval would add 700,000.
    g_now += 500'000;
    SetD3D8DeviceState(device, D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    EXPECT_EQ(CEngineClock::GetStartOffset(), 100'000 + 600'000);
    m_driver->gEndScene();

    // A stopped clock is not adjusted.
    CEngineClock::SetRunning(false);
    SetD3D8DeviceState(device, D3D8DeviceState::Lost);
    EXPECT_FALSE(m_driver->gBeginScene());
    g_now += 300'000;
    SetD3D8DeviceState(device, D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    EXPECT_EQ(CEngineClock::GetStartOffset(), 700'000);
    watcher.Reset();
}

TEST_F(DeviceLoss, ObjectsAreRebuiltInTwoPasses)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    std::vector<std::string> events;
    ref_ptr<CRestoreWatcher> first = new CRestoreWatcher(m_driver.get(), &events, "first");
    // Puts this watcher in the first restore pass; the other keeps the default and is restored in
    // the second.
    first->SetRestoreFirst(true);
    ref_ptr<CRestoreWatcher> second = new CRestoreWatcher(m_driver.get(), &events, "second");
    ref_ptr<CHardwareTexture> texture = MakeTexture(MakeBitmap(32, 32, 0xFFFFFFFFu));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 64, 24, kVertexFormat2D, true);
    auto* d3dVertices = static_cast<CVertexBuffer_D3D8*>(vertices.Get());
    // Render-state values applied before the loss are applied again after it.
    m_driver->GetStateCache().EnableState(SWITCH_ALPHA_BLEND);
    // Applying the states records the blend switch as already sent. Without this, the -1 expected
    // after the reset would prove nothing, as the switch might never have been applied.
    m_driver->GetStateCache().ApplyStates(true);

    // The application hears of the restored textures between the two passes.
    struct CHookApplication : CTestApplication
    {
        std::vector<std::string>* events = nullptr;
        void OnTexturesRestored() override { events->push_back("textures restored"); }
    } hooks;
    hooks.events = &events;
    hooks.device = m_driver.get();
    hooks.m_windowActive = 1;
    m_record.application = &hooks;

    // The device goes straight to the state where it can be reset, so the first gBeginScene does
    // all the rebuilding.
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    // Set by hand to look like a finished frame waiting to be presented, so the test can see the
    // reset drop it.
    m_driver->m_sceneEnded = 1;
    ASSERT_TRUE(m_driver->gBeginScene());
    // The application is put back as soon as the reset is over, because the hooks are local to
    // this test.
    m_record.application = &m_app;
    // Both releases come before the first restore, since the device can be reset only when its
    // resources are gone. The quad index buffer is still missing in the first pass and present in
    // the second.
    EXPECT_EQ(events, (std::vector<std::string>{"release:first", "release:second", "restore:first:noquads",
                                                "textures restored", "restore:second:quads"}));
    EXPECT_NE(static_cast<CHardwareTexture_D3D8*>(texture.Get())->GetD3DTexture(), nullptr) << "re-uploaded";
    EXPECT_NE(d3dVertices->GetD3DBuffer(), nullptr) << "recreated";
    EXPECT_NE(m_driver->GetQuadIndexBuffer(), nullptr);
    EXPECT_EQ(m_driver->m_sceneEnded, 0) << "nothing is presented before the next end of scene";
    // -1 marks the applied value as unknown. The reset device has lost its render states, so a
    // remembered value would make the cache skip a switch that must be sent.
    EXPECT_EQ(m_driver->GetStateCache().m_appliedSwitches[SWITCH_ALPHA_BLEND], -1);
    ClearCalls();
    // No scene has ended since the reset, so flipping must not present a back buffer with
    // undefined contents.
    m_driver->gFlipBuffers();
    EXPECT_EQ(CountCalls("Present"), 0u);
    // Drawing applies the pending states first, so this one call shows both the switch being sent
    // again and the rebuilt quad indices in use.
    m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, 0, 1, nullptr);
    EXPECT_EQ(CountCalls("SetRenderState(27, 1)"), 1u) << "the blend switch is sent again";
    EXPECT_EQ(CountCalls("DrawIndexedPrimitive"), 1u);
}

TEST_F(DeviceLoss, TextureWhosePixelsAreGoneStaysEmptyInsteadOfEndingTheFrame)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> bitmap = MakeBitmap(16, 16, 0xFFFFFFFFu);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    // The texture still refers to this bitmap, so the reset finds it with no size and no pixels.
    bitmap->Create(0, 0); // the owner let the pixels go
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    // The nested checks tell two outcomes apart: an exception from the restore, and a frame that
    // merely fails to begin.
    EXPECT_NO_THROW(EXPECT_TRUE(m_driver->gBeginScene()));
    EXPECT_EQ(static_cast<CHardwareTexture_D3D8*>(texture.Get())->GetD3DTexture(), nullptr);
    EXPECT_EQ(m_log->Count("Bitmap is not loaded (0, 0) : left empty for its owner"), 1u);
    // Its owner uploads it again once it has pixels.
    bitmap->Create(16, 16);
    // The bitmap is 16 x 16, so 256 pixels fill it completely.
    std::fill(bitmap->GetPixels(), bitmap->GetPixels() + 256, 0xFF00FF00u);
    // Called directly on the one texture: the device is working, so no further reset is needed to
    // upload it.
    texture->RestoreDeviceResources();
    EXPECT_NE(static_cast<CHardwareTexture_D3D8*>(texture.Get())->GetD3DTexture(), nullptr);
    // Binding the empty texture binds none rather than failing.
    ref_ptr<CHardwareTexture> other = MakeTexture(MakeBitmap(8, 8, 0xFFFFFFFFu));
    // Leaves a texture object that is alive but has nothing on the device, the same condition an
    // unsuccessful restore leaves behind.
    other->ReleaseDeviceResources();
    ref_ptr<CTextureHandle> handle = new CTextureHandle(nullptr, other.Get());
    ClearCalls();
    m_driver->SetTexture(0, handle);
    EXPECT_EQ(CountCalls("SetTexture(0, none)"), 1u);
}

TEST_F(DeviceLoss, FailedResetThrowsFromBeginScene)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    D3D8Config config = GetD3D8Config();
    // The reset is attempted, because the device reports that it can be reset, and then fails with
    // an error that is not another loss.
    config.resetResult = D3DERR_DRIVERINTERNALERROR;
    SetD3D8Config(config);
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    try
    {
        m_driver->gBeginScene();
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        // Only the beginning is compared, because the text after it describes the particular
        // error.
        EXPECT_EQ(std::string(e.what()).rfind("CGraphics_D3D8::gBeginScene() : Reset(...) : FAILED : ", 0), 0u)
            << e.what();
    }
}

TEST_F(DeviceLoss, WindowedResetTakesTheNewDesktopFormat)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    EXPECT_EQ(m_driver->GetPresentParameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    D3D8Config config = GetD3D8Config();
    D3DDISPLAYMODE desktop;
    // Starting from the current mode changes the format alone and leaves size and refresh rate as
    // they were.
    m_driver->GetDirect3D()->GetAdapterDisplayMode(0, &desktop);
    desktop.Format = D3DFMT_R5G6B5;
    config.displayMode = desktop;
    SetD3D8Config(config);
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    // A windowed back buffer has to match the desktop, so the driver must read the desktop mode
    // again before the reset; the stored format would be out of date.
    EXPECT_EQ(m_driver->GetPresentParameters().BackBufferFormat, D3DFMT_R5G6B5);
}

TEST_F(DeviceLoss, RefusedModeChangeKeepsTheOldMode)
{
    CVideoMode fullscreen = FullscreenMode(640, 480, 32);
    ASSERT_TRUE(CreateDriver(fullscreen));
    m_driver->m_letterboxAllowed = 0;
    // The same mode is applied again because letterboxing was switched off only after creation.
    // This makes 640 x 480 the exact size to which the driver must later return.
    ASSERT_TRUE(m_driver->ChangeVideoMode(fullscreen));
    ASSERT_EQ(m_driver->GetCurrentMode().fullscreen, 1);
    // The desktop changes format behind the driver's back: a windowed back buffer in the
    // old desktop format is refused, and the driver goes back to fullscreen.
    D3D8Config config = GetD3D8Config();
    D3DDISPLAYMODE desktop;
    m_driver->GetDirect3D()->GetAdapterDisplayMode(0, &desktop);
    desktop.Format = D3DFMT_R5G6B5;
    config.displayMode = desktop;
    SetD3D8Config(config);
    // Two resets happen here: the windowed one is refused, and the one back to 640 x 480
    // fullscreen succeeds, so the call returns false instead of throwing.
    EXPECT_FALSE(m_driver->ChangeVideoMode(WindowedMode()));
    EXPECT_EQ(m_log->Count("CGraphics_D3D8::ChangeVideoMode(...) : Reset(...) : FAILED : "), 1u);
    EXPECT_EQ(m_log->Count(" : Trying to restore previous mode"), 1u);
    EXPECT_EQ(m_driver->GetCurrentMode().fullscreen, 1);
    // The present parameters must go back along with the mode, since a later reset would use them
    // again.
    EXPECT_EQ(m_driver->GetPresentParameters().Windowed, 0);
    EXPECT_EQ(m_driver->GetPresentParameters().BackBufferWidth, 640u);
    EXPECT_TRUE(m_driver->gBeginScene()) << "the device works in the old mode";

    // Both resets refused: the change throws.
    config.resetResult = D3DERR_DRIVERINTERNALERROR;
    SetD3D8Config(config);
    // This failure cannot be undone: the new mode and the return to the old one meet the same
    // error, so no working mode is left to report with false.
    EXPECT_THROW(m_driver->ChangeVideoMode(FullscreenMode(800, 600, 32)), CException);
}

TEST_F(DeviceLoss, ReleasePixelsFlagDecidesWhatAResetRebuilds)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> released = MakeBitmap(16, 16, 0xFF0000FFu);
    ref_ptr<CBitmap> kept = MakeBitmap(16, 16, 0xFF00FF00u);
    // The flag is the only difference that matters between the two textures: true gives up the
    // bitmap's pixels after the upload, false keeps them as the source for a rebuild.
    ref_ptr<CHardwareTexture> fromReleased = MakeTexture(released, true);
    ref_ptr<CHardwareTexture> fromKept = MakeTexture(kept, false);
    // The device's texture holds the pixels now: the bitmap keeps only its size.
    EXPECT_EQ(released->GetPixels(), nullptr);
    EXPECT_EQ(released->GetWidth(), 16);
    EXPECT_EQ(released->GetHeight(), 16);
    EXPECT_NE(kept->GetPixels(), nullptr);

    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    EXPECT_NE(static_cast<CHardwareTexture_D3D8*>(fromKept.Get())->GetD3DTexture(), nullptr) << "rebuilt";
    EXPECT_EQ(static_cast<CHardwareTexture_D3D8*>(fromReleased.Get())->GetD3DTexture(), nullptr)
        << "left for its owner to upload again";
    // The size is reported as 16 x 16, so missing pixels alone are enough to leave a texture
    // empty. The count of one also shows that the kept bitmap caused no such message.
    EXPECT_EQ(m_log->Count("Bitmap is not loaded (16, 16) : left empty for its owner"), 1u);
}
