// The software driver's object: creation with its GDI frame buffer, presentation of the whole
// frame or of the dirty rectangles, painting, display modes, video-mode changes and
// destruction. Windowless: the GDI presenter records what would reach the window.
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"

using namespace SoftwareDriverTest;
using namespace Platform;

namespace {

using SoftwareDriver = SoftwareDriverFixture;

// The match is exact in all four values, so a frame presented as two halves does not count as the
// whole rectangle. An empty list gives false.
bool HasRect(const std::vector<CRecordingGdiPresenter::SCall>& calls, int32_t x, int32_t y, int32_t width,
             int32_t height)
{
    return std::any_of(calls.begin(), calls.end(), [&](const CRecordingGdiPresenter::SCall& c) {
        return c.x == x && c.y == y && c.width == width && c.height == height;
    });
}

// Pixels presented, all rectangles together.
int64_t PresentedArea(const std::vector<CRecordingGdiPresenter::SCall>& calls)
{
    // Overlapping rectangles are counted twice, so a total that equals the frame's area also fails
    // when a region was presented more than once. The cast widens before the multiplication.
    int64_t area = 0;
    for (const CRecordingGdiPresenter::SCall& c : calls)
        area += int64_t(c.width) * c.height;
    return area;
}

} // namespace

// Checks what Create leaves ready for drawing: the bitmap description handed to GDI, the back
// buffer laid over its pixels, and the one texture format that matches them.
TEST_F(SoftwareDriver, CreateMakesTheGdiFrameBuffer)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(800, 600)));
    EXPECT_TRUE(m_driver->IsSoftware());
    EXPECT_FALSE(m_driver->IsHardware());
    EXPECT_TRUE(m_driver->IsInitialised());
    EXPECT_EQ(m_driver->GetPresentationMode(), 0);
    EXPECT_TRUE(m_driver->GetFrameByteOrder());
    EXPECT_FALSE(m_driver->IsColorRGBA()) << "the frame buffer's bytes are blue, green, red";
    const BITMAPINFO& info = m_driver->GetBitmapInfo();
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biWidth, 800);
    // The sign makes the first row in memory the top one. 600 rows plus the extra one give 601.
    EXPECT_EQ(info.bmiHeader.biHeight, -601) << "top-down, one row more than the frame";
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_BITFIELDS);
    // With BI_BITFIELDS these entries are the red, green and blue masks, not palette colours. Red
    // in bits 16 to 23 is the third byte in memory, which gives the blue, green, red order checked
    // above.
    EXPECT_EQ(info.bmiColors[0], 0xFF0000u);
    EXPECT_EQ(info.bmiColors[1], 0xFF00u);
    EXPECT_EQ(info.bmiColors[2], 0xFFu);
    const CRenderTarget_SFTW& back = *m_driver->GetBackBuffer();
    EXPECT_TRUE(back.IsDefault());
    ASSERT_NE(back.GetPixels(), nullptr);
    EXPECT_EQ(back.GetWidth(), 800);
    EXPECT_EQ(back.GetHeight(), 600);
    // Four bytes for each of the 800 pixels, with no padding. FramePixel and FillFrame step
    // through the rows by this pitch.
    EXPECT_EQ(back.GetPitch(), 3200);
    ASSERT_EQ(m_driver->GetTextureFormats().size(), 1u);
    EXPECT_EQ(m_driver->GetTextureFormats()[0]->GetPixelFormat(),
              CPixelFormat::FromMasks(32, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u));
    // Both queries must hand out the back buffer itself, not a copy, because nothing else has been
    // set as the target yet.
    ref_ptr<CRenderTarget> current, defaultTarget;
    m_driver->GetRenderTarget(current);
    m_driver->GetDefaultRenderTarget(defaultTarget);
    EXPECT_EQ(current.Get(), &back);
    EXPECT_EQ(defaultTarget.Get(), &back);
    // The window's context, the memory context and the DIB section.
    EXPECT_EQ(GetLiveGdiObjectCount(), 3);
    const std::string log = m_log->Text();
    EXPECT_NE(log.find("GetDC() : 0x"), std::string::npos);
    // DirectDraw failing does not fail Create: the driver goes on with GDI, so both this line and
    // the InitGDI success belong to a good start.
    EXPECT_NE(log.find("InitDDraw() : FAILED"), std::string::npos);
    EXPECT_NE(log.find("InitGDI() : OK"), std::string::npos);
    EXPECT_NE(log.find("[CApplication::OnGraphicsCreate() begin]"), std::string::npos);
    EXPECT_TRUE(IsWindowVisible(m_record.window));
}

// Each case breaks a different step of InitGDI. Create must then fail, log that step and leave an
// object that can still be queried and destroyed.
TEST_F(SoftwareDriver, FailingGdiCallsFailCreateAndLeaveNothingBehind)
{
    struct SCase
    {
        GdiTestFailures failures;
        const char* line;
    };
    GdiTestFailures noContext, noSection, noBits;
    noContext.createCompatibleDC = true;
    noSection.createDIBSection = true;
    // Here the section is made but comes without a pixel pointer. That has to count as a failed
    // CreateDIBSection, and the section must still be released.
    noBits.sectionWithoutBits = true;
    const SCase cases[] = {{noContext, "CGraphics_SFTW::InitGDI() : CreateCompatibleDC(...) : FAILED"},
                           {noSection, "CGraphics_SFTW::InitGDI() : CreateDIBSection(...) : FAILED"},
                           {noBits, "CGraphics_SFTW::InitGDI() : CreateDIBSection(...) : FAILED"}};
    for (const SCase& c : cases)
    {
        // Set before CreateDriver, because the GDI objects are made inside Create.
        SetGdiTestFailures(c.failures);
        EXPECT_FALSE(CreateDriver(WindowedMode()));
        EXPECT_FALSE(m_driver->IsInitialised());
        EXPECT_FALSE(m_driver->ChangeVideoMode(WindowedMode(320, 240))) << "no frame buffer: no mode change";
        EXPECT_NE(m_log->Text().find(c.line), std::string::npos) << c.line;
        EXPECT_NE(m_log->Text().find("InitGDI() : FAILED"), std::string::npos);
        // Destroying inside the loop runs Destroy on the half-made driver, and the count after it
        // ties a leaked object to its own case instead of leaving it to TearDown.
        DestroyDriver();
        EXPECT_EQ(GetLiveGdiObjectCount(), 0) << c.line;
        SetGdiTestFailures(GdiTestFailures{});
    }
}

TEST_F(SoftwareDriver, PresentsTheWholeFrameAfterTheFirstEndScene)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(800, 600)));
    // Switched on only after creation, so that the log holds just the calls of the flips below.
    SetGdiCallLogging(true);
    m_presenter.Clear();
    // A flip depends on a flag that gEndScene sets. Before the first ended scene the frame buffer
    // holds no finished frame, so nothing may reach the window.
    m_driver->gFlipBuffers();
    EXPECT_TRUE(m_presenter.GetCalls().empty()) << "no scene ended yet";
    ASSERT_TRUE(m_driver->gBeginScene());
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    ASSERT_EQ(m_presenter.GetCalls().size(), 1u);
    EXPECT_TRUE(HasRect(m_presenter.GetCalls(), 0, 0, 800, 600));
    // The raw call: source y 1 and 601 scan lines of the 800 x 601 DIB.
    ASSERT_EQ(GetGdiDibCallLog().size(), 1u);
    const GdiDibCall& call = GetGdiDibCallLog()[0];
    EXPECT_EQ(call.x, 0);
    EXPECT_EQ(call.y, 0);
    EXPECT_EQ(call.width, 800u);
    EXPECT_EQ(call.height, 600u);
    EXPECT_EQ(call.sourceX, 0);
    // The section has 601 rows and 600 are shown, so source y 1 with a height of 600 leaves
    // exactly one row out.
    EXPECT_EQ(call.sourceY, 1);
    EXPECT_EQ(call.startScan, 0u);
    EXPECT_EQ(call.scanLines, 601u);
    // The flag stays: every later flip presents again.
    m_driver->gFlipBuffers();
    EXPECT_EQ(m_presenter.GetCalls().size(), 2u);
}

// Without a tracker, gClear writes nothing to the frame buffer, whichever flags it gets. With one,
// the clear is recorded as a quad and drawn by Flush, as the next test shows.
TEST_F(SoftwareDriver, ClearWithoutTheTrackerLeavesThePixels)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    // A value the white clear could not produce, so an unchanged pixel proves that nothing was
    // written.
    FillFrame(0x00123456u);
    m_driver->m_clearColor = SColor4{1.0f, 1.0f, 1.0f, 1.0f};
    m_driver->gClear(CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL);
    EXPECT_EQ(FramePixel(10, 10), 0x00123456u);
}

// Runs three frames: a new one, an identical one and one with the square moved. The frame buffer
// is overwritten by hand in between, so a pixel tells whether the driver drew there again.
TEST_F(SoftwareDriver, TrackedFramesRedrawAndPresentOnlyWhatChanged)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    // Needs a created driver, which makes the tracker's vertex buffer. From here on quads are
    // recorded and reach the frame buffer only in Flush.
    CreateTracker();
    m_driver->m_clearColor = SColor4{0.0f, 0.0f, 1.0f, 1.0f}; // blue
    SVertex2D square[4];
    // Green reads the same with red and blue exchanged, so only the clear colour depends on the
    // byte order.
    RectangleQuad(square, 100.0f, 100.0f, 140.0f, 140.0f, 0xFF00FF00u); // green
    m_presenter.Clear();

    TrackedFrame(square, 1);
    EXPECT_EQ(PresentedArea(m_presenter.GetCalls()), 640 * 480) << "the first frame is new everywhere";
    EXPECT_EQ(FramePixel(0, 0), 0xFF0000FFu) << "the clear, recorded as a quad: blue (bytes blue, green, red)";
    EXPECT_EQ(FramePixel(120, 120), 0xFF00FF00u);

    // Nothing changed: nothing is drawn or presented.
    m_presenter.Clear();
    // The filler stays in place for the third frame too, where it marks the cells that were not
    // redrawn.
    FillFrame(0x00ABCDEFu);
    TrackedFrame(square, 1);
    EXPECT_TRUE(m_presenter.GetCalls().empty()) << "an unchanged frame presents nothing";
    EXPECT_EQ(FramePixel(120, 120), 0x00ABCDEFu) << "and draws nothing";

    // The square moves right by 64 pixels: the cells under its old and new places (columns 1
    // to 4, rows 2 and 3 of the 64 x 48 cells) are redrawn and presented, nothing else.
    SVertex2D moved[4];
    RectangleQuad(moved, 164.0f, 100.0f, 204.0f, 140.0f, 0xFF00FF00u);
    m_presenter.Clear();
    TrackedFrame(moved, 1);
    // Without this the loop would pass on an empty list.
    ASSERT_FALSE(m_presenter.GetCalls().empty());
    for (const CRecordingGdiPresenter::SCall& call : m_presenter.GetCalls())
    {
        EXPECT_GE(call.x, 64);
        // The bounds leave one column and one row beyond what the squares touch: 204 / 64 is
        // column 3 and 140 / 48 is row 2, while 320 and 192 are the ends of column 4 and row 3.
        EXPECT_LE(call.x + call.width, 320);
        EXPECT_GE(call.y, 96);
        EXPECT_LE(call.y + call.height, 192);
    }
    // The clear colour itself did not change, yet the filler is gone: a cell the square has left
    // is redrawn with everything in it, the clear included.
    EXPECT_EQ(FramePixel(120, 120), 0xFF0000FFu) << "the old place shows the clear again";
    EXPECT_EQ(FramePixel(180, 120), 0xFF00FF00u) << "the new place shows the square";
    // Column 6, row 6, outside the changed cells.
    EXPECT_EQ(FramePixel(400, 300), 0x00ABCDEFu) << "far away nothing was drawn";
}

TEST_F(SoftwareDriver, PaintingWhileInactiveShowsTheLastFrameAgain)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    CreateTracker();
    // The second, identical frame leaves nothing dirty, so what the paint message shows below
    // cannot come from pending changes.
    TrackedFrame(nullptr, 0);
    TrackedFrame(nullptr, 0);
    m_app.m_windowActive = 0;
    m_presenter.Clear();
    // SendMessageW returns after the window procedure has run, so the presenter can be checked at
    // once.
    SendMessageW(m_record.window, WM_PAINT, 0, 0);
    EXPECT_EQ(PresentedArea(m_presenter.GetCalls()), 640 * 480) << "the painted area: the whole client area";
    // The handler must validate the window, or the paint request would stay pending.
    EXPECT_FALSE(IsPaintPending(m_record.window));
    // An active application leaves the present to its next frame, which then covers it.
    m_app.m_windowActive = 1;
    m_presenter.Clear();
    SendMessageW(m_record.window, WM_PAINT, 0, 0);
    EXPECT_TRUE(m_presenter.GetCalls().empty());
    TrackedFrame(nullptr, 0);
    // This frame equals the previous one and would present nothing by itself. The paint message is
    // what makes it cover the whole window.
    EXPECT_EQ(PresentedArea(m_presenter.GetCalls()), 640 * 480);
}

TEST_F(SoftwareDriver, AWindowWithoutClientAreaPresentsNothing)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    ASSERT_TRUE(SetWindowPos(m_record.window, 0, 0, 0, 0, 0, 0));
    m_presenter.Clear();
    // Sets the scene-ended flag, so that the missing client area is the only reason left for the
    // flip to present nothing.
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    EXPECT_TRUE(m_presenter.GetCalls().empty());
}

TEST_F(SoftwareDriver, FindsTheDisplayModeWithTheRefreshRateAtMostTheWantedOne)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    // Replaces the fixture's modes. The rates are out of order, so taking the first or the last
    // match would fail, and the 100 Hz entry has another size and must never be chosen.
    SetTestDisplayModes({{800, 600, 32, 60}, {800, 600, 32, 85}, {800, 600, 32, 75}, {800, 600, 16, 70},
                         {1024, 768, 32, 100}},
                        {1024, 768, 32, 60});
    struct SCase
    {
        int32_t colorBits;
        int32_t alphaBits;
        int32_t refresh;
        uint32_t bits;
        uint32_t frequency;
    };
    // A refresh of 0 sets no limit and takes the highest rate, 85. A limit of 80 gives 75, 70
    // gives 60, and 85 is itself allowed. 16 colour bits with 8 alpha bits take a 32-bit entry, as
    // 24 colour bits do.
    const SCase cases[] = {{24, 0, 0, 32, 85}, {24, 0, 80, 32, 75}, {24, 0, 70, 32, 60}, {24, 0, 85, 32, 85},
                           {16, 0, 0, 16, 70}, {16, 8, 0, 32, 85}};
    for (const SCase& c : cases)
    {
        CVideoMode mode = FullscreenMode(800, 600);
        mode.colorBits = c.colorBits;
        mode.alphaBits = c.alphaBits;
        mode.refreshRate = c.refresh;
        ASSERT_TRUE(m_driver->FindDisplayModeSFTW(mode)) << c.colorBits << " " << c.refresh;
        EXPECT_EQ(m_driver->GetDisplayMode().bitsPerPixel, c.bits);
        EXPECT_EQ(m_driver->GetDisplayMode().frequency, c.frequency) << c.colorBits << " " << c.refresh;
    }
    // No entry of that size: the display mode is left as it was.
    EXPECT_FALSE(m_driver->FindDisplayModeSFTW(FullscreenMode(320, 200)));
    // These are the values of the last successful case, 16 and 8 bits.
    EXPECT_EQ(m_driver->GetDisplayMode().width, 800u);
    EXPECT_EQ(m_driver->GetDisplayMode().bitsPerPixel, 32u);
}

TEST_F(SoftwareDriver, ChangeVideoModeRebuildsTheFrameBufferAndRestoresTextures)
{
    EXPECT_FALSE(CGraphics_SFTW(&m_record).ChangeVideoMode(WindowedMode(320, 240))) << "before Create";
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    CreateTracker();
    TrackedFrame(nullptr, 0);
    // Red in the default format, whose low byte is red. The exchange of red and blue is therefore
    // visible in the converted pixel below.
    ref_ptr<CBitmap> kept = MakeBitmap(4, 4, 0xFF0000FFu);
    ref_ptr<CBitmap> released = MakeBitmap(4, 4, 0xFF00FF00u);
    ref_ptr<CHardwareTexture> keptTexture = MakeTexture(kept);
    ref_ptr<CHardwareTexture> releasedTexture = MakeTexture(released, true);
    ASSERT_TRUE(keptTexture && releasedTexture);
    // A precondition of the test: with no source left, the texture can only survive the mode
    // change by keeping its converted pixels.
    ASSERT_EQ(released->GetPixels(), nullptr) << "the source pixels are gone after the upload";

    m_presenter.Clear();
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(320, 240)));
    EXPECT_EQ(m_driver->GetCurrentMode().width, 320);
    EXPECT_EQ(m_driver->GetBitmapInfo().bmiHeader.biWidth, 320);
    EXPECT_EQ(m_driver->GetBitmapInfo().bmiHeader.biHeight, -241);
    EXPECT_EQ(m_driver->GetBackBuffer()->GetWidth(), 320);
    EXPECT_EQ(m_driver->GetBackBuffer()->GetPitch(), 1280);
    EXPECT_EQ(GetLiveGdiObjectCount(), 3) << "the old DIB section is gone";
    // Both textures show their bitmaps: the kept one was converted again, the one whose
    // source pixels were freed kept its converted pixels.
    for (const ref_ptr<CHardwareTexture>& texture : {keptTexture, releasedTexture})
    {
        const auto* software = DynamicCast<CHardwareTexture_SFTW>(texture.Get());
        // Asserted, because the casts below are dereferenced without a check.
        ASSERT_TRUE(software && software->HasPixels());
    }
    EXPECT_EQ(DynamicCast<CHardwareTexture_SFTW>(keptTexture.Get())->GetPixelBitmap()->GetPixels()[0],
              0xFFFF0000u) << "red and blue exchanged into the frame buffer's order";
    EXPECT_EQ(DynamicCast<CHardwareTexture_SFTW>(releasedTexture.Get())->GetPixelBitmap()->GetPixels()[0],
              0xFF00FF00u);
    // The scene-ended flag is cleared; the first frame after the change is new everywhere.
    m_driver->gFlipBuffers();
    // The presenter was last cleared before the mode change, so this also shows that the change
    // itself presented nothing.
    EXPECT_TRUE(m_presenter.GetCalls().empty());
    TrackedFrame(nullptr, 0);
    EXPECT_EQ(PresentedArea(m_presenter.GetCalls()), 320 * 240);
}

// A refused display change is undone when the previous mode can be restored, and ChangeVideoMode
// returns false. Only when the restore fails as well does it throw.
TEST_F(SoftwareDriver, AFailedFullscreenSwitchRestoresThePreviousMode)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
    SetTestDisplayChangeResult(DISP_CHANGE_FAILED);
    // The failure is still injected during the restore, so going back to a window does not depend
    // on a successful display change.
    EXPECT_FALSE(m_driver->ChangeVideoMode(FullscreenMode(800, 600)));
    EXPECT_FALSE(m_driver->GetCurrentMode().fullscreen);
    EXPECT_EQ(m_driver->GetCurrentMode().width, 640);
    EXPECT_EQ(m_driver->GetBackBuffer()->GetWidth(), 640) << "the frame buffer fits the restored mode";
    EXPECT_NE(m_log->Text().find("Engine::Graphics::CGraphics_SFTW::WindowProc()::ChangeDisplaySettings(...) : FAILED : "
                                 "Trying to restore previous mode"),
              std::string::npos);
    ClearTestDisplayChangeResult();

    // From fullscreen, when the previous fullscreen mode cannot be set again either: thrown.
    ASSERT_TRUE(m_driver->ChangeVideoMode(FullscreenMode(800, 600)));
    EXPECT_TRUE(m_driver->GetCurrentMode().fullscreen);
    SetTestDisplayChangeResult(DISP_CHANGE_FAILED);
    // The injected result meets both the new mode and the return to 800 x 600.
    EXPECT_THROW(m_driver->ChangeVideoMode(FullscreenMode(1024, 768)), CException);
    ClearTestDisplayChangeResult();
}

TEST_F(SoftwareDriver, DestroyGivesEverythingBack)
{
    // Fullscreen, so that Destroy has a display mode to give back.
    ASSERT_TRUE(CreateDriver(FullscreenMode(800, 600)));
    CreateTracker();
    const size_t changesBefore = GetDisplayChangeLog().size();
    // Copied first, because Destroy zeroes the handle in the record.
    const WindowHandle window = m_record.window;
    // The test's own reference to the vertex buffer goes before the driver, in the order
    // DestroyDriver keeps.
    m_vertices.Reset();
    // TearDown calls Destroy again on this same driver, so a second call has to be harmless.
    m_driver->Destroy();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(m_record.window, 0u);
    EXPECT_EQ(m_driver->GetDirtyTracker(), nullptr);
    EXPECT_FALSE(m_driver->IsInitialised());
    EXPECT_EQ(GetLiveGdiObjectCount(), 0);
    // Counted from after Create, so only changes made by Destroy matter, and it must make exactly
    // one.
    ASSERT_EQ(GetDisplayChangeLog().size(), changesBefore + 1);
    EXPECT_EQ(GetDisplayChangeLog().back().width, 0u) << "the desktop mode back";
    const std::string log = m_log->Text();
    EXPECT_NE(log.find("[CGraphics_SFTW::Destroy() begin]"), std::string::npos);
    EXPECT_NE(log.find("[CApplication::OnGraphicsDestroy() begin]"), std::string::npos);
    EXPECT_NE(log.find("[CGraphics_SFTW::WM_DESTROY() begin]"), std::string::npos);
}
