// Creation of the Direct3D 8 driver on the null backend: window, present parameters,
// capabilities, formats, the driver check, the self-test, destruction and library loading.
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"

using namespace D3D8DriverTest;
using namespace Platform;

using DeviceCreation = D3D8DriverFixture;

TEST_F(DeviceCreation, CreatesWindowDeviceAndLogs)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    EXPECT_EQ(m_driver->m_created, 1);
    EXPECT_NE(m_record.window, 0u);
    // The window must lead back to its driver, since window messages arrive with nothing but the
    // handle.
    EXPECT_EQ(CGraphics::FromWindow(m_record.window), m_driver.get());
    const D3DPRESENT_PARAMETERS& p = m_driver->GetPresentParameters();
    EXPECT_EQ(p.Windowed, 1);
    EXPECT_EQ(p.BackBufferFormat, m_driver->GetD3DDesktopMode().Format) << "windowed: the desktop format";
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.FullScreen_PresentationInterval, 0u);
    EXPECT_EQ(m_driver->GetQuadCapacity(), 2048);
    EXPECT_NE(m_driver->GetQuadIndexBuffer(), nullptr);
    EXPECT_FALSE(m_driver->GetTextureFormats().empty());
    EXPECT_EQ(m_driver->GetTextureFormats()[0]->GetPixelFormat().kind, PIXEL_KIND_DXT) << "DXT formats probed first";

    const std::string log = m_log->Text();
    for (const char* line : {"[Initializing Direct3D8 begin]", "CGraphics_D3D8::Direct3DCreate8() : OK",
                             "[Device Caps begin]", "MaxTextureWidth : 4096", "[Adapter Identifier begin]", "VendorId : 0x", "[Video memory determination begin]",
                             "Total Video Memory (local) : ", "[Device Info begin]", "Available Texture Memory : ",
                             "TestD3D() : OK", "[CApplication::OnGraphicsCreate() begin]"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The configured sizes are cast because the record holds signed numbers, where -1 stands for a
    // size that was never measured.
    EXPECT_EQ(m_memory.total, int32_t(GetDDrawConfig().totalLocalVideoMemory)) << "unmeasured record filled";
    EXPECT_EQ(m_memory.free, int32_t(GetDDrawConfig().freeLocalVideoMemory));

    // Default states: lighting off and the device cursor hidden.
    ClearCalls();
    // Creation has already set states, so the log was cleared to make the counts of one cover this
    // call alone.
    m_driver->SetDefaultStates();
    EXPECT_EQ(CountCalls("SetRenderState(137, 0)"), 1u);
    EXPECT_EQ(CountCalls("ShowCursor(FALSE)"), 1u);

    // The handle is copied now because it is still needed once the driver has been destroyed.
    const HWND window = m_record.window;
    DestroyDriver();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetLiveD3D8Objects(), 0) << "every Direct3D object given back";
    // The log is read a second time because the earlier copy was taken before the release messages
    // were written.
    const std::string after = m_log->Text();
    EXPECT_NE(after.find("m_pd3dDevice->Release() : 0"), std::string::npos);
    EXPECT_NE(after.find("m_pd3d->Release() : 0"), std::string::npos);
}

TEST_F(DeviceCreation, PresentParametersFollowTheMode)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    m_driver->m_letterboxAllowed = 0; // the display size is the mode's own
    // The first seven fields are the request and the rest the expected present parameters. A
    // stencil request decides the depth format: 16 depth bits with 8 stencil bits give D24S8,
    // while 16 bits without stencil give D16.
    struct Case
    {
        int32_t width, height, colorBits, depth, stencil;
        uint8_t vsync;
        D3DFORMAT backBuffer;
        BOOL autoDepth;
        D3DFORMAT depthFormat;
        UINT interval;
    } cases[] = {
        {800, 600, 16, 0, 0, 0, D3DFMT_R5G6B5, 0, D3DFMT_D24X8, D3DPRESENT_INTERVAL_IMMEDIATE},
        {800, 600, 32, 16, 0, 1, D3DFMT_X8R8G8B8, 1, D3DFMT_D16, 0},
        {640, 480, 32, 24, 0, 0, D3DFMT_X8R8G8B8, 1, D3DFMT_D24X8, D3DPRESENT_INTERVAL_IMMEDIATE},
        {640, 480, 32, 16, 8, 1, D3DFMT_X8R8G8B8, 1, D3DFMT_D24S8, 0},
    };
    // One driver passes through all four modes in turn, so a parameter left over from the row
    // before would show up as a mismatch.
    for (const Case& c : cases)
    {
        CVideoMode mode = FullscreenMode(c.width, c.height, c.colorBits);
        mode.depthBits = c.depth;
        mode.stencilBits = c.stencil;
        mode.vsync = c.vsync;
        ASSERT_TRUE(m_driver->ChangeVideoMode(mode)) << c.width << "x" << c.height;
        const D3DPRESENT_PARAMETERS& p = m_driver->GetPresentParameters();
        EXPECT_EQ(p.Windowed, 0);
        EXPECT_EQ(p.BackBufferFormat, c.backBuffer) << c.colorBits;
        EXPECT_EQ(p.EnableAutoDepthStencil, c.autoDepth);
        // Without automatic depth the format has no effect, so the first row's depth format is
        // never compared.
        if (c.autoDepth)
        {
            EXPECT_EQ(p.AutoDepthStencilFormat, c.depthFormat) << c.depth << "/" << c.stencil;
        }
        // In fullscreen, vsync off asks for immediate presentation, and vsync on leaves the
        // interval at 0.
        EXPECT_EQ(p.FullScreen_PresentationInterval, c.interval);
    }
    // Windowed with vsync: the interval stays 0, the format is the desktop's.
    CVideoMode windowed = WindowedMode();
    // The last fullscreen row also had vsync on, so this request differs from it in being windowed
    // with no depth or stencil bits, not in its vsync setting.
    windowed.vsync = 1;
    ASSERT_TRUE(m_driver->ChangeVideoMode(windowed));
    EXPECT_EQ(m_driver->GetPresentParameters().FullScreen_PresentationInterval, 0u);
    EXPECT_EQ(m_driver->GetPresentParameters().BackBufferFormat, m_driver->GetD3DDesktopMode().Format);
}

TEST_F(DeviceCreation, DeviceThatCannotRenderWindowedIsCreatedFullscreen)
{
    D3D8Config config = GetD3D8Config();
    D3DCAPS8 caps = GetDefaultD3D8Caps();
    // Only this one capability bit is cleared; the rest stay at their defaults, so nothing else
    // can force the mode.
    caps.Caps2 &= ~D3DCAPS2_CANRENDERWINDOWED;
    config.caps = caps;
    SetD3D8Config(config);
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    // The request was windowed, so the driver must record both the mode it really uses and the
    // fact that it was forced into it.
    EXPECT_EQ(m_driver->GetCurrentMode().fullscreen, 1);
    EXPECT_EQ(m_driver->GetCurrentMode().forceFullscreen, 1);
    EXPECT_EQ(m_driver->GetPresentParameters().Windowed, 0);
}

TEST_F(DeviceCreation, DriverCheckMessages)
{
    // Each row takes away one thing the check looks for: all formats, the formats with alpha, one
    // blend capability or one texture operation. A mask of 0 removes nothing, because its
    // complement keeps every bit.
    struct Case
    {
        std::vector<D3DFORMAT> formats;
        DWORD removeSrcBlend;
        DWORD removeTextureOp;
        const char* message;
    } cases[] = {
        {{}, 0, 0, "There are no available texture formats"},
        {{D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}, 0, 0, "There are no available alpha texture formats"},
        {GetDefaultD3D8TextureFormats(), D3DPBLENDCAPS_SRCALPHA, 0, "Checking for SrcBlendCaps : SRCALPHA : FAILED"},
        {GetDefaultD3D8TextureFormats(), 0, D3DTEXOPCAPS_MODULATE, "Checking for TextureOpCaps : MODULATE : FAILED"},
    };
    for (const Case& c : cases)
    {
        // Formats and both capability masks are written again on every turn, so what one row
        // removed is back for the next.
        D3D8Config config = GetD3D8Config();
        config.textureFormats = c.formats;
        D3DCAPS8 caps = GetDefaultD3D8Caps();
        caps.SrcBlendCaps &= ~c.removeSrcBlend;
        caps.TextureOpCaps &= ~c.removeTextureOp;
        config.caps = caps;
        SetD3D8Config(config);
        EXPECT_FALSE(CreateDriver(WindowedMode(), true)) << c.message;
        // The captured log keeps growing over the loop, but the four messages differ, so each is
        // still expected exactly once.
        EXPECT_EQ(m_log->Count(c.message), 1u) << c.message;
        EXPECT_EQ(m_driver->GetD3DDevice(), nullptr) << "released after a failed check";
        // The driver object outlives its failed creation, so it is destroyed here before the next
        // row makes another.
        DestroyDriver();
    }
    // Checked once after all rows: one object leaked by any of the four failures would make the
    // count non-zero.
    EXPECT_EQ(GetLiveD3D8Objects(), 0);
}

TEST_F(DeviceCreation, VideoMemoryMinimum)
{
    // 64 MiB in total with 32 MiB free, so the limit tested below is clearly the free amount and
    // not the total.
    DDrawConfig ddraw;
    ddraw.totalLocalVideoMemory = 64 * 1024 * 1024;
    ddraw.freeLocalVideoMemory = 32 * 1024 * 1024;
    SetDDrawConfig(ddraw);
    ASSERT_TRUE(CreateDriver(WindowedMode(), true, 32 * 1024 * 1024)) << "exactly the minimum passes";
    DestroyDriver();

    // The creation before filled this record, so it goes back to its unmeasured state.
    m_memory = CVideoMemoryInfo{};
    // One byte more than is free: 33554433 wanted against 33554432 available. Together with the
    // case above this pins the comparison to "free is less than the minimum".
    EXPECT_FALSE(CreateDriver(WindowedMode(), true, 32 * 1024 * 1024 + 1));
    EXPECT_EQ(m_log->Count("Not enough free video memory (Free : 33554432, Minimum : 33554433, Total : 67108864)"),
              1u);
    DestroyDriver();

    // Never measured: the check passes whatever the minimum.
    m_memory = CVideoMemoryInfo{};
    // The memory query itself now fails, so the free size stays at -1, which must be read as
    // unknown and not as less than the minimum.
    ddraw.availableVidMemResult = E_FAIL;
    SetDDrawConfig(ddraw);
    // 1 << 30 is 1 GiB, far above the 64 MiB configured, so the check could not pass by comparing
    // sizes.
    ASSERT_TRUE(CreateDriver(WindowedMode(), true, 1 << 30));
    EXPECT_EQ(m_memory.free, -1);
}

TEST_F(DeviceCreation, CreateDeviceFallsBackToSoftwareProcessing)
{
    D3D8Config config = GetD3D8Config();
    // Only creation with hardware vertex processing is refused, which leaves the software attempt
    // free to succeed.
    config.createHardwareDeviceResult = D3DERR_NOTAVAILABLE;
    SetD3D8Config(config);
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    // The hardware attempt must leave its failure in the log even though creation as a whole
    // succeeds.
    EXPECT_EQ(m_log->Count("CGraphics_D3D8::CreateDevice() : [HARDWARE_VERTEXPROCESSING] : "), 1u);
    DestroyDriver();

    // The local configuration still holds the hardware refusal, so now both attempts fail and
    // creation has nothing left to try.
    config.createDeviceResult = D3DERR_NOTAVAILABLE;
    SetD3D8Config(config);
    EXPECT_FALSE(CreateDriver(WindowedMode()));
    // After the last attempt fails, the Direct3D object is given up too, not just the missing
    // device.
    EXPECT_EQ(m_driver->GetDirect3D(), nullptr);
}

TEST_F(DeviceCreation, MissingLibraryFailsInitAndLoadsAreCounted)
{
    SetLibraryAbsent("d3d8.dll", true);
    // Init and Done are called directly on local drivers, so no window or device takes part in the
    // counting.
    CGraphics_D3D8 driver(&m_record);
    EXPECT_FALSE(driver.Init());
    EXPECT_EQ(m_log->Count("LoadLibrary(\"d3d8.dll\") : FAILED"), 1u);
    SetLibraryAbsent("d3d8.dll", false);

    // Read after the failed Init, so the differences below come from the two successful ones
    // alone.
    const int before = CDirectXDrivers::GetD3D8Users();
    CGraphics_D3D8 second(&m_record);
    // The driver that failed before is used again: a failed Init must leave it able to try once
    // more.
    ASSERT_TRUE(driver.Init());
    ASSERT_TRUE(second.Init());
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), before + 2);
    // Two users minus one leaves one, so the library handle must survive this call.
    second.Done();
    EXPECT_NE(CDirectXDrivers::m_hD3D8Lib, nullptr) << "freed only by the last Done";
    driver.Done();
    EXPECT_EQ(CDirectXDrivers::GetD3D8Users(), before);
}

TEST_F(DeviceCreation, ShadersAreRefused)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CPixelShader> pixel;
    ref_ptr<CVertexShader> vertex;
    // A try block is used because the message is compared as well as the type; the failure after
    // the call reports the case where nothing is thrown.
    try
    {
        m_driver->CreatePixelShader(pixel, "ps");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Engine::Graphics::CPixelShader_D3D8 : FAILED : NOT IMPLEMENTED");
    }
    // The pixel shader's exception must leave the driver usable, since the same driver is asked
    // for a vertex shader next.
    try
    {
        m_driver->CreateVertexShader(vertex, "vs");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Engine::Graphics::CVertexShader_D3D8 : FAILED : NOT IMPLEMENTED");
    }
}

TEST_F(DeviceCreation, WindowProcedureShowsTheLastFrameWhileInactive)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    // A whole scene is completed first, so that there is a finished frame for the paint message to
    // present. The log is cleared afterwards to drop the calls made up to here.
    ASSERT_TRUE(m_driver->gBeginScene());
    m_driver->gEndScene();
    ClearCalls();
    SendMessageW(m_record.window, WM_PAINT, 0, 0);
    EXPECT_EQ(CountCalls("Present"), 0u) << "an active application draws its own frames";
    // Only this flag changes between the two identical messages, so it alone decides whether the
    // frame is presented.
    m_app.m_windowActive = 0;
    SendMessageW(m_record.window, WM_PAINT, 0, 0);
    EXPECT_EQ(CountCalls("Present"), 1u);
    const HWND window = m_record.window;
    // The driver is destroyed directly while the fixture still owns it, so TearDown later meets a
    // driver that is already destroyed.
    m_driver->Destroy();
    EXPECT_EQ(m_log->Count("[CGraphics_D3D8::WM_DESTROY() begin]"), 1u);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(DeviceCreation, WindowIsShownAndPaintedAfterAFullscreenAndAWindowedStart)
{
    // Each turn creates and destroys its own driver, so the windowed start does not inherit a
    // window already shown by the fullscreen one.
    for (const CVideoMode& mode : {FullscreenMode(640, 480, 32), WindowedMode()})
    {
        SCOPED_TRACE(mode.fullscreen ? "fullscreen" : "windowed");
        ASSERT_TRUE(CreateDriver(mode));
        EXPECT_TRUE(IsWindowVisible(m_record.window));
        // Visibility alone would not show this: a window can be visible while its first paint
        // message is still waiting.
        EXPECT_FALSE(IsPaintPending(m_record.window)) << "UpdateWindow painted it";
        DestroyDriver();
    }
}

TEST_F(DeviceCreation, CursorIsUpdatedOnlyWhenWindowedStateChanges)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    m_driver->m_letterboxAllowed = 0;
    // The number of calls needed to show or hide the cursor is not fixed, so the test compares
    // counts before and after instead of expecting an exact number.
    uint32_t before = GetShowCursorCallCount();
    ASSERT_TRUE(m_driver->ChangeVideoMode(FullscreenMode(640, 480, 32)));
    EXPECT_GT(GetShowCursorCallCount(), before) << "windowed to fullscreen";
    EXPECT_EQ(m_driver->m_fullscreenFlip, 1);
    before = GetShowCursorCallCount();
    ASSERT_TRUE(m_driver->ChangeVideoMode(FullscreenMode(800, 600, 32)));
    // The size changes here but the windowed state does not, so not a single call may be added.
    EXPECT_EQ(GetShowCursorCallCount(), before) << "between two fullscreen modes";
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode()));
    EXPECT_GT(GetShowCursorCallCount(), before);
    EXPECT_EQ(m_driver->m_fullscreenFlip, 0);
}

TEST_F(DeviceCreation, FailedSelfTestFailsCreate)
{
    D3D8Config config = GetD3D8Config();
    // 256 x 256 is 65536 texels. Even at half a byte each they need 32768 bytes, twice the 16384
    // available, so the texture cannot fit in any format the driver might choose.
    config.textureMemory = 16 * 1024; // too little for the self-test's 256 x 256 texture
    SetD3D8Config(config);
    EXPECT_FALSE(CreateDriver(WindowedMode()));
    EXPECT_EQ(m_log->Count("TestD3D() : FAILED"), 1u);
    // The device existed when the self-test ran, so a null pointer here shows that the failure
    // path released it.
    EXPECT_EQ(m_driver->GetD3DDevice(), nullptr);
    EXPECT_EQ(m_driver->m_created, 0);
}

TEST_F(DeviceCreation, ApplicationHearsOfTheDeviceOnceOnCreateAndDestroy)
{
    struct CHookApplication : CTestApplication
    {
        int created = 0;
        int destroyed = 0;
        bool OnGraphicsCreate() override
        {
            ++created;
            return false; // the driver ignores the answer
        }
        void OnGraphicsDestroy() override { ++destroyed; }
    } hooks;
    // This object replaces the fixture's application, so it needs the same desktop size and active
    // flag that SetUp gave the other one.
    hooks.desktopWidth = 1024;
    hooks.desktopHeight = 768;
    hooks.m_windowActive = 1;
    m_record.application = &hooks;

    ASSERT_TRUE(CreateDriver(WindowedMode()));
    // The driver does not exist until creation returns, so the device can only be filled in here,
    // after the creation hook has run.
    hooks.device = m_driver.get();
    EXPECT_EQ(hooks.created, 1);
    EXPECT_EQ(hooks.destroyed, 0);
    DestroyDriver();
    EXPECT_EQ(hooks.created, 1);
    EXPECT_EQ(hooks.destroyed, 1);
    // The local application ends with this test body, while TearDown still runs with the record,
    // so the record must point at the fixture's application again.
    m_record.application = &m_app;
}
