// The GDI layer: device contexts, DIB sections, the geometry of SetDIBitsToDevice for top-down
// and bottom-up DIBs, the paint bracket, and the copy into a real SDL window surface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/support/KeepGLLoaded.h"

using namespace Platform;

namespace {

LResult DefaultProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Keeps the pixels of every rectangle presented, row by row from its top.
class CCapturingPresenter : public IGdiPresenter
{
public:
    // Pixels are copied during the call, as firstRow points into memory the caller owns. Rows are
    // reached by adding pitch, which runs backwards through memory for a bottom-up DIB: there
    // firstRow is the last row in memory and the next row down the screen lies before it.
    bool Present(const SDibTransfer& t) override
    {
        transfers.push_back(t);
        std::vector<uint32_t> rows;
        for (int32_t y = 0; y < t.height; ++y)
        {
            const auto* row = reinterpret_cast<const uint32_t*>(t.firstRow + y * t.pitch);
            rows.insert(rows.end(), row, row + t.width);
        }
        pixels.push_back(rows);
        return answer;
    }
    // Runs in step with pixels: entry n of both belongs to the n-th Present call, including calls
    // answered with false.
    std::vector<SDibTransfer> transfers;
    std::vector<std::vector<uint32_t>> pixels;
    bool answer = true;
};

// A negative height means a top-down DIB, a positive one bottom-up. The three masks stand in the
// order red, green, blue and describe 0x00RRGGBB pixels.
BITMAPINFO Info(int32_t width, int32_t height, uint32_t compression = BI_BITFIELDS)
{
    BITMAPINFO info;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = compression;
    info.bmiColors[0] = 0xFF0000u;
    info.bmiColors[1] = 0xFF00u;
    info.bmiColors[2] = 0xFFu;
    return info;
}

class GdiFixture : public ::testing::Test
{
protected:
    void SetUp() override { StartWindows(WindowSystemMode::Windowless); }

    void StartWindows(WindowSystemMode mode)
    {
        // A failed ASSERT leaves just this helper, but the fatal failure it records while SetUp
        // runs makes gtest skip the test body. TearDown still runs.
        ASSERT_TRUE(InitWindowSystem(mode));
        ResetGdiTestState();
        WindowClass windowClass;
        windowClass.procedure = &DefaultProcedure;
        windowClass.className = u"GDI Test Class";
        ASSERT_NE(RegisterClassW(windowClass), 0);
        m_window = CreateWindowExW(0, u"GDI Test Class", u"GDI", WS_POPUP | WS_VISIBLE, 0, 0, 16, 8);
        ASSERT_NE(m_window, 0u);
    }

    void TearDown() override
    {
        // The count is taken once the window is gone and before the reset, so that objects a test
        // left behind are reported. The reset then puts the window surface presenter back in place
        // of a presenter that lived on the test's stack.
        DestroyWindow(m_window);
        EXPECT_EQ(GetLiveGdiObjectCount(), 0);
        ResetGdiTestState();
        ShutdownWindowSystem();
    }

    WindowHandle m_window = 0;
};

using Gdi = GdiFixture;

} // namespace

TEST_F(Gdi, DibSectionsOfTheFrameBuffersLayout)
{
    const HDC memory = CreateCompatibleDC(0);
    ASSERT_NE(memory, 0u);
    const BITMAPINFO info = Info(5, -3);
    // Starts as a non-null marker, so a later null can only have been written by CreateDIBSection.
    void* bits = reinterpret_cast<void*>(1);
    const HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, 0u);
    ASSERT_NE(bits, nullptr);
    // 5 columns by 3 rows at 32 bits need no row padding, so the section is 15 consecutive pixels.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(static_cast<uint32_t*>(bits)[i], 0u) << "zeroed";
    EXPECT_EQ(SelectObject(memory, section), 0u) << "the first selection answers the stock bitmap";
    EXPECT_FALSE(DeleteObject(section)) << "still selected";
    EXPECT_EQ(SetBkMode(memory, TRANSPARENT), OPAQUE);
    // Selecting 0 takes the section out of the context and answers it as the previous selection.
    // That has to come before DeleteObject, which refuses a selected bitmap.
    EXPECT_EQ(SelectObject(memory, 0), section);
    EXPECT_TRUE(DeleteObject(section));
    EXPECT_FALSE(DeleteObject(section));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));

    // Formats outside the one accepted, and the failure hooks.
    BITMAPINFO wrongMasks = Info(4, 4);
    wrongMasks.bmiColors[0] = 0xFFu;
    BITMAPINFO twentyFour = Info(4, 4);
    twentyFour.bmiHeader.biBitCount = 24;
    const BITMAPINFO empty = Info(0, 4);
    // One property is off in each: the red mask sits in the low byte, the depth is 24 bits, the
    // width is zero.
    const BITMAPINFO* const refusedInfos[] = {&wrongMasks, &twentyFour, &empty};
    for (const BITMAPINFO* refused : refusedInfos)
    {
        EXPECT_EQ(CreateDIBSection(0, refused, DIB_RGB_COLORS, &bits, nullptr, 0), 0u);
        // On the first pass bits still holds the address from the deleted section, so this shows
        // that a refusal also clears the output pointer.
        EXPECT_EQ(bits, nullptr);
    }
    const BITMAPINFO plain = Info(4, 4, BI_RGB);
    const HBITMAP plainSection = CreateDIBSection(0, &plain, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(plainSection, 0u) << "BI_RGB at 32 bits has the same layout";
    DeleteObject(plainSection);
    GdiTestFailures failures;
    failures.createCompatibleDC = true;
    failures.createDIBSection = true;
    // The hooks stay set until the reset in TearDown. The info passed below is the 5 x -3 one
    // accepted at the start, so the zero answers come from the hooks and not from the format.
    SetGdiTestFailures(failures);
    EXPECT_EQ(CreateCompatibleDC(0), 0u);
    EXPECT_EQ(CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, nullptr, 0), 0u);
}

// The source y counts from the DIB's bottom edge, whichever way its rows lie in memory. The
// rectangle's top row, counted from the top, is therefore DIB height - source y - rectangle
// height: 4 - 1 - 3 = 0 in the first call, 4 - 2 - 1 = 1 in the second.
TEST_F(Gdi, SetDIBitsToDeviceCopiesTheRectangleGivenInBottomUpRows)
{
    CCapturingPresenter presenter;
    SetGdiPresenter(&presenter);
    // A top-down DIB of 4 x (3 + 1) rows whose pixel holds its column and row from the top.
    std::vector<uint32_t> bits(16);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            bits[y * 4 + x] = (y << 8) | x;
    const BITMAPINFO topDown = Info(4, -4);
    const HDC dc = GetDC(m_window);
    ASSERT_NE(dc, 0u);
    // The frame's rows 0..2 as the software driver presents them: source y = 4 - 3 = 1.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 3, 0, 1, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 3);
    ASSERT_EQ(presenter.pixels.size(), 1u);
    EXPECT_EQ(presenter.transfers[0].window, m_window);
    EXPECT_EQ(presenter.pixels[0].front(), 0x000u) << "the top row first";
    // Row 2, column 3: the last pixel of the third row, so the extra fourth row was left out.
    EXPECT_EQ(presenter.pixels[0].back(), 0x203u);
    // A 2 x 1 rectangle from the frame's row 1, columns 1..2, to (5, 6).
    EXPECT_EQ(SetDIBitsToDevice(dc, 5, 6, 2, 1, 1, 4 - 2, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 1);
    EXPECT_EQ(presenter.transfers[1].x, 5);
    EXPECT_EQ(presenter.transfers[1].y, 6);
    EXPECT_EQ(presenter.pixels[1], (std::vector<uint32_t>{0x101u, 0x102u}));
    // A bottom-up DIB: memory row 0 is the bottom row.
    const BITMAPINFO bottomUp = Info(4, 4);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 1, 2, 0, 2, 0, 4, bits.data(), &bottomUp, DIB_RGB_COLORS), 2);
    EXPECT_EQ(presenter.pixels[2], (std::vector<uint32_t>{0x300u, 0x200u})) << "the top two rows on screen";
    // Clipped to the DIB: the columns past it and the rows below it are dropped, the
    // destination moves with the source.
    EXPECT_EQ(SetDIBitsToDevice(dc, 10, 10, 8, 8, -1, -2, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 4);
    // Source columns -1..6 shrink to 0..3, which moves x from 10 to 11. Counted from the bottom,
    // rows -2..5 shrink to 0..3; the two dropped at the upper end lay above the DIB and move y
    // from 10 to 12.
    EXPECT_EQ(presenter.transfers[3].x, 11);
    EXPECT_EQ(presenter.transfers[3].y, 12) << "the rectangle's top rows lay above the DIB";
    EXPECT_EQ(presenter.transfers[3].width, 4);
    EXPECT_EQ(presenter.transfers[3].height, 4);
    // Failures: nothing left after clipping, a memory context, a refused format, the presenter.
    const HDC memory = CreateCompatibleDC(0);
    // Source x 4 is one past the last column, so clipping leaves a width of zero.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 4, 0, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(memory, 0, 0, 2, 2, 0, 0, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 0);
    BITMAPINFO wrong = topDown;
    wrong.bmiHeader.biBitCount = 16;
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 4, bits.data(), &wrong, DIB_RGB_COLORS), 0);
    presenter.answer = false;
    // This call is valid in itself; the 0 passes on the presenter's refusal.
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 4, bits.data(), &topDown, DIB_RGB_COLORS), 0);
    DeleteDC(memory);
    EXPECT_EQ(ReleaseDC(m_window, dc), 1);
    // One GetDC allows one ReleaseDC, and the second finds nothing to release.
    EXPECT_EQ(ReleaseDC(m_window, dc), 0);
}

TEST_F(Gdi, TheRecordingPresenterKeepsTheRectangles)
{
    CRecordingGdiPresenter recorder;
    SetGdiPresenter(&recorder);
    SetGdiCallLogging(true);
    std::vector<uint32_t> bits(8 * 9);
    const BITMAPINFO info = Info(8, -9);
    const HDC dc = GetDC(m_window);
    // The source y is the DIB height less the rectangle's lower edge: 9 - (3 + 5) = 1. The
    // rectangle thus comes from the same place in the frame as it goes to in the window.
    SetDIBitsToDevice(dc, 2, 3, 4, 5, 2, 9 - 8, 0, 9, bits.data(), &info, DIB_RGB_COLORS);
    ASSERT_EQ(recorder.GetCalls().size(), 1u);
    EXPECT_EQ(recorder.GetCalls()[0].x, 2);
    EXPECT_EQ(recorder.GetCalls()[0].y, 3);
    EXPECT_EQ(recorder.GetCalls()[0].width, 4);
    EXPECT_EQ(recorder.GetCalls()[0].height, 5);
    ASSERT_EQ(GetGdiDibCallLog().size(), 1u);
    // The call log holds the arguments as passed, with the source y and the scan line count, where
    // the presenter gets a finished rectangle.
    EXPECT_EQ(GetGdiDibCallLog()[0].sourceY, 1);
    EXPECT_EQ(GetGdiDibCallLog()[0].scanLines, 9u);
    ReleaseDC(m_window, dc);
    // Called here as well as in TearDown, because its effects are what the next two checks look
    // at: an empty log and the window surface presenter back in place.
    ResetGdiTestState();
    EXPECT_TRUE(GetGdiDibCallLog().empty());
    EXPECT_EQ(&GetGdiPresenter(), &GetWindowSurfacePresenter());
}

TEST_F(Gdi, PaintingCoversTheClientAreaAndClearsThePaintMark)
{
    ASSERT_TRUE(InvalidateRect(m_window, nullptr, false));
    ASSERT_TRUE(IsPaintPending(m_window));
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_window, &paint);
    EXPECT_NE(dc, 0u);
    EXPECT_EQ(paint.hdc, dc);
    EXPECT_EQ(paint.rcPaint.left, 0);
    // The fixture's window is a 16 x 8 popup, and the null rectangle given to InvalidateRect marks
    // its whole client area.
    EXPECT_EQ(paint.rcPaint.right, 16);
    EXPECT_EQ(paint.rcPaint.bottom, 8);
    // Checked between the two calls: it is BeginPaint that clears the mark, not EndPaint.
    EXPECT_FALSE(IsPaintPending(m_window));
    EXPECT_TRUE(EndPaint(m_window, &paint));
    EXPECT_EQ(BeginPaint(0xDEAD, &paint), 0u);
}

// Does its own setup and cleanup instead of using the fixture, whose SetUp starts the windowless
// mode and so has no SDL surface to read.
TEST(GdiWindowSurface, SetDIBitsToDeviceReachesTheWindowSurface)
{
    // Every window of the window layer carries a GL surface: the GL library stays loaded.
    ASSERT_TRUE(TestSupport::HasDisplay()) << "a display is needed (the test run provides one under Xvfb)";
    ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl));
    // No presenter is installed after this, so the transfers go to the window surface presenter
    // that the reset selects.
    ResetGdiTestState();
    WindowClass windowClass;
    windowClass.procedure = &DefaultProcedure;
    windowClass.className = u"GDI Surface Class";
    ASSERT_NE(RegisterClassW(windowClass), 0);
    const WindowHandle window = CreateWindowExW(0, u"GDI Surface Class", u"GDI", WS_POPUP | WS_VISIBLE, 0, 0, 32, 16);
    ASSERT_NE(window, 0u);
    // A frame of 32 x 16 (plus the extra row) in the frame buffer's layout: 0x00RRGGBB.
    std::vector<uint32_t> bits(32 * 17, 0x00102030u);
    // A single marked pixel at column 7, row 5. Flipped rows would put it at row 10 and swapped
    // axes at (5, 7), so either mistake fails the check.
    bits[5 * 32 + 7] = 0x00FF8000u;
    const BITMAPINFO info = Info(32, -17);
    const HDC dc = GetDC(window);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 32, 16, 0, 1, 0, 17, bits.data(), &info, DIB_RGB_COLORS), 16);
    // Fetched once and read again after the second draw; SDL keeps a window's surface valid until
    // the window is resized or destroyed.
    SDL_Surface* surface = SDL_GetWindowSurface(GetSdlWindow(window));
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // Reads one pixel in the surface's own format and returns it as 0x00RRGGBB, so the checks
    // don't depend on the channel order or pixel size SDL picked. The copy takes BytesPerPixel
    // bytes, as a pixel may be narrower than 32 bits.
    auto pixelAt = [&](int x, int y) {
        SDL_LockSurface(surface);
        Uint32 pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
                    surface->format->BytesPerPixel);
        SDL_UnlockSurface(surface);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    };
    EXPECT_EQ(pixelAt(7, 5), 0xFF8000u);
    EXPECT_EQ(pixelAt(0, 0), 0x102030u);
    EXPECT_EQ(pixelAt(31, 15), 0x102030u);
    // A rectangle partly outside the window: the part inside lands, nothing else is touched.
    bits[0] = 0x00ABCDEFu;
    // Source y 17 - 4 = 13 puts the DIB's top left pixel at the rectangle's top left corner. Of
    // the 4 x 4 pixels just that one falls inside the 32 x 16 window, at (31, 15).
    EXPECT_GT(SetDIBitsToDevice(dc, 31, 15, 4, 4, 0, 17 - 4, 0, 17, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(pixelAt(31, 15), 0xABCDEFu);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    EXPECT_EQ(GetLiveGdiObjectCount(), 0);
    ShutdownWindowSystem();
}
