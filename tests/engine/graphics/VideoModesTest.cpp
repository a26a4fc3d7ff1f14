// Video modes, letterbox, window rectangles and the texture-format choice.
#include <gtest/gtest.h>

#include "platform/win32/DisplayModes.h"
#include "tests/engine/graphics/RecordingGraphics.h"

using namespace GraphicsTest;

namespace {

// Gives the tests one recording device on a windowless window system. The mode list is installed
// before EnumVideoModes because a second enumeration does not replace it, as the enumeration test
// checks. A test that needs other modes must therefore make its own CRecordingGraphics.
class VideoModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless));
        record.application = &app;
        device = std::make_unique<CRecordingGraphics>(&record);
        app.device = device.get();
        app.desktopWidth = 1920;
        app.desktopHeight = 1080;
        // Width, height, colour bits and refresh rate; the last argument is the desktop mode. The
        // list holds one 8-bit mode and one exact duplicate, and offers 85 Hz at 16 bits only, so
        // a 32-bit request for 85 has to settle for less.
        Platform::SetTestDisplayModes({{1024, 768, 32, 60},
                                       {1024, 768, 32, 75},
                                       {1024, 768, 16, 85},
                                       {800, 600, 8, 60},
                                       {1024, 768, 32, 60},
                                       {1920, 1080, 32, 60}},
                                      {1920, 1080, 32, 60});
        device->EnumVideoModes();
    }
    void TearDown() override
    {
        // The device goes first, while the window system it was created under still exists.
        device.reset();
        Platform::ShutdownWindowSystem();
    }

    // Builds an unadjusted request; fields not set here, such as displayWidth, keep their defaults
    // until ComputeLetterbox or AdjustVideoMode fills them.
    static CVideoMode Request(int32_t width, int32_t height, int32_t colorBits, bool fullscreen, int32_t refresh = 85)
    {
        CVideoMode mode;
        mode.width = width;
        mode.height = height;
        mode.colorBits = colorBits;
        mode.fullscreen = fullscreen ? 1 : 0;
        mode.refreshRate = refresh;
        return mode;
    }

    CTestApplication app;
    CWindowRecord record;
    std::unique_ptr<CRecordingGraphics> device;
};

// The masks come first here and the bit count last, while FromMasks takes the bit count first. A
// call makes a new object, so two formats with equal masks still differ by pointer.
ref_ptr<CTextureFormat> MaskFormat(uint32_t r, uint32_t g, uint32_t b, uint32_t a, int32_t bits)
{
    return new CTextureFormat(CPixelFormat::FromMasks(bits, r, g, b, a), 0);
}

ref_ptr<CTextureFormat> A8R8G8B8() { return MaskFormat(0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 32); }
ref_ptr<CTextureFormat> X8R8G8B8() { return MaskFormat(0xFF0000, 0xFF00, 0xFF, 0, 32); }
ref_ptr<CTextureFormat> R5G6B5() { return MaskFormat(0xF800, 0x07E0, 0x001F, 0, 16); }
ref_ptr<CTextureFormat> A4R4G4B4() { return MaskFormat(0x0F00, 0x00F0, 0x000F, 0xF000, 16); }
ref_ptr<CTextureFormat> A1R5G5B5() { return MaskFormat(0x7C00, 0x03E0, 0x001F, 0x8000, 16); }
ref_ptr<CTextureFormat> R3G3B2() { return MaskFormat(0xE0, 0x1C, 0x03, 0, 8); }
ref_ptr<CTextureFormat> A2R2G2B2() { return MaskFormat(0x30, 0x0C, 0x03, 0xC0, 8); }
// The variant is the DXT number less one: 0 is DXT1, 4 is DXT5. DXT1 takes 4 bits per pixel, the
// others 8.
ref_ptr<CTextureFormat> Dxt(int32_t variant)
{
    CPixelFormat format;
    format.kind = PIXEL_KIND_DXT;
    format.dxtVariant = variant;
    format.bitsPerPixel = variant == 0 ? 4 : 8;
    return new CTextureFormat(format, 0);
}

} // namespace

// 1920:1080 has the common divisor 120, giving 16:9. A minus sign stays on its own term, 0:5
// reduces to 0:1, and 0:0 must come back unchanged rather than be divided by a zero divisor.
TEST(Letterbox, ReduceRatio)
{
    const struct
    {
        int32_t a, b, ra, rb;
    } cases[] = {{1920, 1080, 16, 9}, {1024, 768, 4, 3}, {1280, 1024, 5, 4}, {-4, 2, -2, 1}, {0, 5, 0, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        int32_t a = c.a, b = c.b;
        ReduceRatio(a, b);
        EXPECT_EQ(a, c.ra) << c.a << ":" << c.b;
        EXPECT_EQ(b, c.rb) << c.a << ":" << c.b;
    }
}

TEST(Letterbox, WideDesktopGetsSideBarsOnlyWhenAllowedAndFullscreen)
{
    CVideoMode mode;
    mode.width = 1024;
    mode.height = 768;
    mode.fullscreen = 1;
    CGraphics::ComputeLetterbox(1920, 1080, mode, true);
    EXPECT_EQ(mode.letterboxed, 1);
    EXPECT_EQ(mode.displayWidth, 1920);
    EXPECT_EQ(mode.displayHeight, 1080);
    EXPECT_EQ(mode.aspectX, 16);
    EXPECT_EQ(mode.aspectY, 9);
    // At the full height of 1080 a 4:3 picture is 1440 wide; the remaining 480 is split into two
    // bars of 240, so the content runs from 240 to 240 + 1440 = 1680.
    EXPECT_EQ(mode.contentLeft, 240);
    EXPECT_EQ(mode.contentTop, 0);
    EXPECT_EQ(mode.contentRight, 1680);
    EXPECT_EQ(mode.contentBottom, 1080);

    // 4:3 is wider than 5:4: never letterboxed.
    CVideoMode narrowDesktop;
    // 1280:1024 is 1.25 and 1024:768 about 1.33, so bars would have to go above and below. The
    // mode keeps its own size and its own 4:3 aspect instead of taking the desktop's.
    narrowDesktop.width = 1024;
    narrowDesktop.height = 768;
    narrowDesktop.fullscreen = 1;
    CGraphics::ComputeLetterbox(1280, 1024, narrowDesktop, true);
    EXPECT_EQ(narrowDesktop.letterboxed, 0);
    EXPECT_EQ(narrowDesktop.displayWidth, 1024);
    EXPECT_EQ(narrowDesktop.contentRight, 1024);
    EXPECT_EQ(narrowDesktop.contentBottom, 768);
    EXPECT_EQ(narrowDesktop.aspectX, 4);
    EXPECT_EQ(narrowDesktop.aspectY, 3);

    for (bool flag : {false, true})
    {
        CVideoMode other;
        other.width = 1024;
        other.height = 768;
        other.fullscreen = flag ? 0 : 1; // windowed with the flag, or fullscreen without it
        CGraphics::ComputeLetterbox(1920, 1080, other, flag);
        EXPECT_EQ(other.letterboxed, 0);
        EXPECT_EQ(other.displayWidth, 1024);
        EXPECT_EQ(other.contentLeft, 0);
    }
}

TEST(Letterbox, ZeroSizesAreLeftAlone)
{
    CVideoMode mode;
    mode.fullscreen = 1;
    // A 0x0 desktop gives no ratio to compare; the result is aspect 0:0, as ReduceRatio returns
    // for it, and an empty content rectangle.
    CGraphics::ComputeLetterbox(0, 0, mode, true);
    EXPECT_EQ(mode.letterboxed, 0);
    EXPECT_EQ(mode.aspectX, 0);
    EXPECT_EQ(mode.aspectY, 0);
    EXPECT_EQ(mode.contentRight, 0);
}

TEST_F(VideoModeTest, EnumerationKeepsOrderAndDuplicatesAndDropsLowBitModes)
{
    const auto& modes = device->GetVideoModes();
    ASSERT_EQ(modes.size(), 5u);
    // Dropping the 8-bit entry shifts those after it: the 16-bit mode keeps index 2, while the
    // duplicate moves from index 4 to 3.
    EXPECT_EQ(modes[0].refreshRate, 60);
    EXPECT_EQ(modes[2].bitsPerPixel, 16);
    EXPECT_EQ(modes[3].width, 1024) << "the duplicate is kept; the 8-bit mode is not";
    EXPECT_EQ(device->GetDesktopMode().width, 1920);
    EXPECT_EQ(device->GetDesktopMode().bitsPerPixel, 32);

    Platform::SetTestDisplayModes({}, {640, 480, 16, 60});
    device->EnumVideoModes();
    EXPECT_EQ(device->GetVideoModes().size(), 5u) << "enumerated once";
}

TEST_F(VideoModeTest, LogLayoutFillsFourColumnsColumnByColumn)
{
    CLogCapture capture;
    device->LogVideoModes();
    std::string text = capture.Text();
    EXPECT_NE(text.find("Desktop Video Mode : 1920x1080x32 60 Hz"), std::string::npos) << text;
    EXPECT_NE(text.find("[Available Video Modes begin]"), std::string::npos);
    // Five entries: two rows; row 0 holds entries 0, 2, 4 and row 1 entries 1, 3.
    EXPECT_NE(text.find("1024x 768x32  60 Hz, 1024x 768x16  85 Hz, 1920x1080x32  60 Hz"), std::string::npos) << text;
    // The newline after entry 3 shows that the short row ends there, with no padding for a third
    // column.
    EXPECT_NE(text.find("1024x 768x32  75 Hz, 1024x 768x32  60 Hz\n"), std::string::npos) << text;

    // GetTextureFormats returns the device's own list by reference, so the assignment replaces
    // what LogTextureFormats prints.
    device->GetTextureFormats() = {A8R8G8B8(), Dxt(4)};
    device->LogTextureFormats();
    text = capture.Text();
    EXPECT_NE(text.find("[AvailableTextureFormats begin]"), std::string::npos);
    // The name gives the channels in R, G, B, A order with their bit counts, so a format whose
    // alpha mask is highest still prints as R8G8B8A8.
    EXPECT_NE(text.find("  R8G8B8A8        DXT5 "), std::string::npos) << text;
}

TEST_F(VideoModeTest, FullscreenTakesTheBestRefreshAtOrBelowTheWanted)
{
    // With letterboxing allowed this request would get the 1920x1080 display size, which is listed
    // at 60 Hz alone.
    device->m_letterboxAllowed = 0;
    CLogCapture capture;
    CVideoMode mode = Request(1024, 768, 24, true, 85);
    device->AdjustVideoMode(mode);
    EXPECT_EQ(mode.fullscreen, 1);
    EXPECT_EQ(mode.refreshRate, 75) << "85 wanted, 60 and 75 offered";
    // 24 colour bits plus 8 alpha bits make up the listed 32-bit mode; the 16-bit request below
    // gets no alpha.
    EXPECT_EQ(mode.colorBits, 24);
    EXPECT_EQ(mode.alphaBits, 8);
    EXPECT_NE(capture.Text().find("Before: 1024x768x24 85 Hz Fullscreen"), std::string::npos);
    EXPECT_NE(capture.Text().find("After: 1024x768x24 75 Hz Fullscreen"), std::string::npos);
    EXPECT_NE(capture.Text().find("[CGraphics::AdjustVideoMode begin]"), std::string::npos);

    // At 16 bits the list has 85 Hz and nothing at or below 60, so there is no lower rate to take.
    CVideoMode sixteen = Request(1024, 768, 16, true, 60);
    device->AdjustVideoMode(sixteen);
    EXPECT_EQ(sixteen.colorBits, 16);
    EXPECT_EQ(sixteen.alphaBits, 0);
    EXPECT_EQ(sixteen.refreshRate, 60) << "85 is offered, 60 is wanted: the wanted stays";

    // Zero passes through untouched, even though 60 and 75 Hz are listed: no rate is picked for a
    // caller that asked for none.
    CVideoMode systemChoice = Request(1024, 768, 24, true, 0);
    device->AdjustVideoMode(systemChoice);
    EXPECT_EQ(systemChoice.refreshRate, 0);
}

TEST_F(VideoModeTest, LetterboxedFullscreenUsesTheDesktopSize)
{
    CVideoMode mode = Request(1024, 768, 24, true, 85);
    device->AdjustVideoMode(mode);
    EXPECT_EQ(mode.letterboxed, 1);
    EXPECT_EQ(mode.displayWidth, 1920);
    // The rate is looked up for the display size, not the requested size: 1920x1080 offers 60 Hz,
    // although 1024x768 would have offered 75.
    EXPECT_EQ(mode.refreshRate, 60);
    EXPECT_EQ(app.calls.back(), "VideoModeRequest");
}

TEST_F(VideoModeTest, UnlistedSizesFallBackToAWindowOrThrow)
{
    device->m_letterboxAllowed = 0;
    CVideoMode small = Request(640, 480, 16, true);
    // Forcing fullscreen does not help when the size is not listed: the flag is cleared and
    // forceWindowed is set in its place.
    small.forceFullscreen = 1;
    device->AdjustVideoMode(small);
    EXPECT_EQ(small.fullscreen, 0);
    EXPECT_EQ(small.forceWindowed, 1);
    EXPECT_EQ(small.forceFullscreen, 0);
    EXPECT_EQ(small.colorBits, 24);
    // The depth follows the 32-bit desktop and becomes 24, but alpha is 0 here, where a 16-bit
    // request that is forced into a window from the start gets 8.
    EXPECT_EQ(small.alphaBits, 0);
    EXPECT_EQ(small.refreshRate, 85) << "a window keeps its refresh";

    // 1200 lines do not fit in the desktop's 1080, so the window turns into a fullscreen request,
    // and this one does not fall back to a window.
    CVideoMode large = Request(1600, 1200, 24, false);
    try
    {
        device->AdjustVideoMode(large);
        FAIL() << "a window larger than the desktop becomes fullscreen, and no such mode exists";
    }
    catch (const CException& e)
    {
        // The whole message is compared, so the test catches the exception itself instead of using
        // EXPECT_THROW. The depth printed is -1, not the 24 requested.
        EXPECT_STREQ(e.what(), "Engine::Graphics::CGraphics::AdjustVideoMode(...) : Unsupported video mode 1600x1200x-1");
    }
}

TEST_F(VideoModeTest, WindowedTakesTheDesktopDepthAndForcingWorks)
{
    CVideoMode mode = Request(1024, 768, 16, true);
    mode.forceFullscreen = 1;
    mode.forceWindowed = 1;
    device->AdjustVideoMode(mode);
    EXPECT_EQ(mode.fullscreen, 0) << "force windowed wins";
    EXPECT_EQ(mode.colorBits, 24);
    EXPECT_EQ(mode.alphaBits, 8);

    Platform::ShutdownWindowSystem();
    ASSERT_TRUE(Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless));
    Platform::SetTestDisplayModes({{800, 600, 16, 60}}, {1920, 1080, 16, 60});
    // The fixture's device has already enumerated and would keep its old list, so the 16-bit
    // desktop needs a new object.
    CRecordingGraphics other(&record);
    other.EnumVideoModes();
    CVideoMode windowed = Request(800, 600, 24, false);
    other.AdjustVideoMode(windowed);
    // 24 bits were asked for, but a window takes the desktop's 16, which leave no alpha.
    EXPECT_EQ(windowed.colorBits, 16);
    EXPECT_EQ(windowed.alphaBits, 0);
}

TEST_F(VideoModeTest, WindowRectangles)
{
    CVideoMode mode = Request(1024, 768, 24, false);
    // Has to come before ComputeWindowRect, since it fills in the display size from which the
    // window is laid out.
    CGraphics::ComputeLetterbox(1920, 1080, mode, false);
    CWindowRectResult placement = device->ComputeWindowRect(mode);
    // Growing a bare client rectangle by the returned styles gives the expected outer size without
    // fixed border widths. frame.left and frame.top then hold the border's offset from the client
    // corner.
    Platform::Rect frame{0, 0, 1024, 768};
    Platform::AdjustWindowRectEx(&frame, placement.style, false, placement.exStyle);
    // Centring uses the client size: (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. The outer
    // rectangle starts there, with no shift for the border.
    EXPECT_EQ(placement.rect.left, 448);
    EXPECT_EQ(placement.rect.top, 156);
    EXPECT_EQ(placement.rect.right - placement.rect.left, frame.right - frame.left);
    EXPECT_EQ(placement.rect.bottom - placement.rect.top, frame.bottom - frame.top);
    EXPECT_EQ(placement.style,
              Platform::WS_VISIBLE | Platform::WS_CAPTION | Platform::WS_SYSMENU | Platform::WS_MINIMIZEBOX);
    EXPECT_EQ(placement.exStyle, Platform::WS_EX_APPWINDOW);

    mode.keepPosition = 1;
    mode.x = 10;
    mode.y = 20;
    placement = device->ComputeWindowRect(mode);
    // A kept position is that of the client area's corner, so the border's offset is added to get
    // the outer corner.
    EXPECT_EQ(placement.rect.left, 10 + frame.left);
    EXPECT_EQ(placement.rect.top, 20 + frame.top);

    // x and y still hold 10 and 20, but without keepPosition they are ignored; with centring off
    // too, the window goes to the origin.
    mode.keepPosition = 0;
    mode.centerWindow = 0;
    placement = device->ComputeWindowRect(mode);
    EXPECT_EQ(placement.rect.left, 0);
    EXPECT_EQ(placement.rect.top, 0);

    CVideoMode cover = Request(1920, 1080, 24, false);
    CGraphics::ComputeLetterbox(1920, 1080, cover, false);
    placement = device->ComputeWindowRect(cover);
    EXPECT_EQ(placement.style, Platform::WS_POPUP | Platform::WS_VISIBLE) << "a window covering the desktop";

    CVideoMode full = Request(1024, 768, 24, true);
    CGraphics::ComputeLetterbox(1920, 1080, full, false);
    placement = device->ComputeWindowRect(full);
    EXPECT_EQ(placement.style, Platform::WS_POPUP);
    EXPECT_EQ(placement.exStyle, Platform::WS_EX_APPWINDOW | Platform::WS_EX_TOPMOST);
    EXPECT_EQ(placement.rect.right, 1024);
    full.topmost = 0;
    EXPECT_EQ(device->ComputeWindowRect(full).exStyle, Platform::WS_EX_APPWINDOW);

    // A quarter turn: the client area is the display size turned.
    app.m_screenOrientation = 1;
    // 768x1024 turned becomes a 1024x768 client area. The fullscreen popup has no frame, so the
    // outer rectangle has that size too.
    CVideoMode turned = Request(768, 1024, 24, true);
    CGraphics::ComputeLetterbox(1920, 1080, turned, false);
    placement = device->ComputeWindowRect(turned);
    EXPECT_EQ(placement.rect.right - placement.rect.left, 1024);
    EXPECT_EQ(placement.rect.bottom - placement.rect.top, 768);
}

TEST_F(VideoModeTest, ApplyWindowStyle)
{
    Platform::WindowClass cls;
    cls.className = u"StyleTest";
    cls.procedure = [](Platform::WindowHandle w, uint32_t m, Platform::WParam wp, Platform::LParam lp) {
        return Platform::DefWindowProcW(w, m, wp, lp);
    };
    ASSERT_NE(Platform::RegisterClassW(cls), 0);
    // The window starts hidden, without styles and 10x10, so the size, visibility and topmost
    // state checked below must come from ApplyWindowStyle.
    Platform::WindowHandle window = Platform::CreateWindowExW(0, u"StyleTest", u"", 0, 0, 0, 10, 10);
    CVideoMode full = Request(1024, 768, 24, true);
    CGraphics::ComputeLetterbox(1920, 1080, full, false);
    device->ApplyWindowStyle(full, window);
    EXPECT_EQ(Platform::GetWindowLongW(window, Platform::GWL_STYLE), Platform::WS_POPUP);
    EXPECT_TRUE(Platform::IsWindowTopmost(window));
    EXPECT_TRUE(Platform::IsWindowVisible(window));
    Platform::Rect client;
    Platform::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 1024);
    // The same window now leaves fullscreen and has to lose the topmost state, or it would stay
    // above other windows.
    full.fullscreen = 0;
    device->ApplyWindowStyle(full, window);
    EXPECT_FALSE(Platform::IsWindowTopmost(window));
}

TEST_F(VideoModeTest, TextureFormatChoice)
{
    CPixelFormat bitmap = DefaultPixelFormat;
    // The fixture fills in no texture formats; with nothing to choose from, the call throws rather
    // than return an index.
    EXPECT_THROW(device->ChooseTextureFormat(bitmap, 32, -1), CException);

    auto& list = device->GetTextureFormats();
    list = {X8R8G8B8(), A8R8G8B8()};
    // -1 takes the alpha depth from the bitmap's own format, here 8, so the record without alpha
    // at index 0 is passed over.
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, -1), 1u) << "alpha 8 exact";
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 0), 0u);
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 4), 1u) << "more alpha than asked";

    list = {R5G6B5(), A4R4G4B4(), A8R8G8B8()};
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 16, -1), 2u) << "no 16-bit record has 8 alpha bits";
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 16, 4), 1u);
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 16, 0), 0u);
    // A4R4G4B4 has the wanted depth and more than 2 alpha bits, yet A8R8G8B8 wins: without an
    // exact alpha match at 16 bits, depth gives way to alpha.
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 16, 2), 2u) << "step 6: the most alpha";
    EXPECT_EQ(device->GetTextureFormat(2).Get(), list[2].Get());
    EXPECT_FALSE(device->GetTextureFormat(9)) << "an index past the list gives nothing";

    list = {A1R5G5B5(), R5G6B5()};
    // There is no 32-bit record; R5G6B5 has 0 alpha bits against 1, so it wins although it comes
    // second.
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 0), 1u) << "least alpha among 16-bit records";

    list = {R3G3B2(), A2R2G2B2()};
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 8), 1u) << "step 7: the small record with alpha";
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 0), 0u);
    list = {R3G3B2()};
    // A single record without the wanted depth or alpha still gives an index; the mismatch is not
    // an error.
    EXPECT_EQ(device->ChooseTextureFormat(bitmap, 32, 8), 0u);

    list = {A8R8G8B8(), Dxt(0), Dxt(4)};
    CPixelFormat dxt5;
    dxt5.kind = PIXEL_KIND_DXT;
    dxt5.dxtVariant = 4;
    // Kind and variant must both match: Dxt(0) at index 1 is passed over for Dxt(4) at index 2.
    EXPECT_EQ(device->ChooseTextureFormat(dxt5, 32, -1), 2u);
    dxt5.dxtVariant = 2;
    EXPECT_EQ(device->ChooseTextureFormat(dxt5, 32, -1), 0u) << "no DXT3 record: the mask choice";
}

TEST(TextureFormats, Names)
{
    EXPECT_STREQ(GetPixelFormatName(DefaultPixelFormat).c_str(), "R8G8B8A8");
    EXPECT_STREQ(GetPixelFormatName(PixelFormatRGBA4444).c_str(), "R4G4B4A4");
    CPixelFormat format;
    format.kind = PIXEL_KIND_DXT;
    format.dxtVariant = 0;
    EXPECT_STREQ(GetPixelFormatName(format).c_str(), "DXT1");
    format.kind = PIXEL_KIND_PVRTC;
    format.pvrtc4Bit = 1;
    EXPECT_STREQ(GetPixelFormatName(format).c_str(), "PVRTC4");
    format.pvrtc4Bit = 0;
    EXPECT_STREQ(GetPixelFormatName(format).c_str(), "PVRTC2");
    // An unknown kind gives an empty name, not an exception.
    format.kind = 7;
    EXPECT_EQ(GetPixelFormatName(format).GetLength(), 0);
}
