// The WGL layer over SDL's OpenGL contexts: device contexts, the pixel-format choice, contexts
// made current on a real window, entry points, buffer swaps and the test hooks. Needs a
// display (the test run provides one under Xvfb) and fails without one.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "platform/wgl/Wgl.h"
#include "platform/wgl/WglTest.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/support/KeepGLLoaded.h"

using namespace Platform;
using namespace Platform::Wgl;

namespace {

LResult Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Asks for a double-buffered RGBA window format. A zero for depth or stencil means that none is
// needed.
PIXELFORMATDESCRIPTOR Request(uint8_t color, uint8_t depth, uint8_t stencil)
{
    PIXELFORMATDESCRIPTOR pfd;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = color;
    pfd.cDepthBits = depth;
    pfd.cStencilBits = stencil;
    return pfd;
}

class WglLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the SDL mode needs a display. A failure here skips the test body but
        // not TearDown, which copes with the context still being null.
        ASSERT_TRUE(TestSupport::HasDisplay()) << "needs a display: run under xvfb-run";
        ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Sdl));
        WindowClass windowClass;
        windowClass.procedure = &Procedure;
        windowClass.className = u"WGL test";
        ASSERT_NE(RegisterClassW(windowClass), 0);
        m_window = CreateWindowExW(0, u"WGL test", u"WGL test", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48);
        ASSERT_NE(m_window, 0u);
        m_dc = GetDC(m_window);
        ASSERT_NE(m_dc, nullptr);
    }

    void TearDown() override
    {
        // The context has to go before the window system shuts down. Tests that delete it
        // themselves set m_context to null, so it isn't deleted again here.
        if (m_context)
            wglDeleteContext(m_context);
        ResetWglTestState();
        ShutdownWindowSystem();
    }

    // A context of the first 32-bit format, current on the window.
    void MakeContext()
    {
        PIXELFORMATDESCRIPTOR pfd = Request(32, 0, 0);
        // The format has to be set before wglCreateContext, which refuses a device context without
        // one. If no format was found, ChoosePixelFormat gives 0, SetPixelFormat rejects that and
        // the assertion reports it.
        ASSERT_TRUE(SetPixelFormat(m_dc, ChoosePixelFormat(m_dc, &pfd), &pfd));
        m_context = wglCreateContext(m_dc);
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(m_dc, m_context));
    }

    WindowHandle m_window = 0;
    HDC m_dc = nullptr;
    HGLRC m_context = nullptr;
};

} // namespace

// The handle belongs to the window, not to the GetDC call: asking again gives the same one, and
// ReleaseDC doesn't retire it.
TEST_F(WglLayer, OneDeviceContextPerWindow)
{
    EXPECT_EQ(GetDC(m_window), m_dc);
    EXPECT_EQ(ReleaseDC(m_window, m_dc), 1);
    EXPECT_EQ(GetDC(m_window), m_dc) << "released, the window keeps it";
    EXPECT_EQ(GetDC(m_window + 100), nullptr) << "no such window";
    EXPECT_EQ(ReleaseDC(m_window + 100, m_dc), 0);
}

TEST_F(WglLayer, ChoosesTheClosestFormat)
{
    // Each row holds the bits asked for, then the bits expected. Requests are rounded up to what a
    // format has: colour 24 becomes 32, colour 8 becomes 16, depth 8 becomes 16. Asking for 8
    // stencil bits without depth gives 32/24/8, so a format may bring more than was requested.
    struct SCase
    {
        uint8_t color, depth, stencil;
        uint8_t expectColor, expectDepth, expectStencil;
    } cases[] = {
        {32, 0, 0, 32, 0, 0},   {16, 0, 0, 16, 0, 0}, {24, 0, 0, 32, 0, 0}, {32, 16, 0, 32, 16, 0},
        {32, 24, 8, 32, 24, 8}, {16, 8, 0, 16, 16, 0}, {32, 0, 8, 32, 24, 8}, {8, 0, 0, 16, 0, 0},
    };
    for (const SCase& c : cases)
    {
        // The casts make the numbers print as numbers; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << int(c.color) << "/" << int(c.depth) << "/" << int(c.stencil));
        PIXELFORMATDESCRIPTOR wanted = Request(c.color, c.depth, c.stencil);
        const int32_t format = ChoosePixelFormat(m_dc, &wanted);
        ASSERT_GT(format, 0);
        PIXELFORMATDESCRIPTOR got;
        EXPECT_GT(DescribePixelFormat(m_dc, format, sizeof got, &got), 0);
        EXPECT_EQ(got.cColorBits, c.expectColor);
        EXPECT_EQ(got.cDepthBits, c.expectDepth);
        EXPECT_EQ(got.cStencilBits, c.expectStencil);
        EXPECT_EQ(got.dwFlags & PFD_GENERIC_FORMAT, 0u) << "never the system's software renderer";
    }
    // What no format offers: more colour or depth bits, a single buffer, colour indices.
    PIXELFORMATDESCRIPTOR wanted = Request(48, 0, 0);
    EXPECT_EQ(ChoosePixelFormat(m_dc, &wanted), 0);
    // The request is rebuilt for each case, so that just one property is beyond what the formats
    // offer and the refusal can be put down to it.
    wanted = Request(32, 32, 0);
    EXPECT_EQ(ChoosePixelFormat(m_dc, &wanted), 0);
    wanted = Request(32, 0, 0);
    wanted.dwFlags &= ~PFD_DOUBLEBUFFER;
    EXPECT_EQ(ChoosePixelFormat(m_dc, &wanted), 0);
    wanted = Request(32, 0, 0);
    wanted.iPixelType = 1;
    EXPECT_EQ(ChoosePixelFormat(m_dc, &wanted), 0);
    // Format numbers start at 1, so 0 is invalid at the lower end and 99 lies past the end of the
    // list. Both answer 0, the failure value.
    EXPECT_EQ(DescribePixelFormat(m_dc, 0, sizeof wanted, &wanted), 0);
    EXPECT_EQ(DescribePixelFormat(m_dc, 99, sizeof wanted, &wanted), 0);
}

TEST_F(WglLayer, APixelFormatIsSetOnce)
{
    EXPECT_EQ(GetPixelFormat(m_dc), 0);
    EXPECT_EQ(wglCreateContext(m_dc), nullptr) << "no context without a pixel format";
    // A refused format doesn't use up the single choice: setting format 2 right after it succeeds.
    // The descriptor may be null, as the number alone selects the format.
    EXPECT_FALSE(SetPixelFormat(m_dc, 0, nullptr));
    EXPECT_TRUE(SetPixelFormat(m_dc, 2, nullptr));
    EXPECT_TRUE(SetPixelFormat(m_dc, 2, nullptr)) << "the same format again";
    EXPECT_FALSE(SetPixelFormat(m_dc, 3, nullptr)) << "another one";
    // The refused change to format 3 has left the earlier choice in place.
    EXPECT_EQ(GetPixelFormat(m_dc), 2);
}

// Goes through the steps of MakeContext by hand, because the state between creating the context
// and making it current is checked too.
TEST_F(WglLayer, ContextDrawsAndSwapsInTheWindow)
{
    PIXELFORMATDESCRIPTOR pfd = Request(32, 0, 0);
    ASSERT_TRUE(SetPixelFormat(m_dc, ChoosePixelFormat(m_dc, &pfd), &pfd));
    m_context = wglCreateContext(m_dc);
    ASSERT_NE(m_context, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << "a new context is not current yet";
    EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr) << "no entry points without a current context";
    EXPECT_EQ(GetGLString(GL_VERSION), nullptr);
    EXPECT_FALSE(SwapBuffers(m_dc));

    ASSERT_TRUE(wglMakeCurrent(m_dc, m_context));
    EXPECT_EQ(wglGetCurrentContext(), m_context);
    EXPECT_EQ(wglGetCurrentDC(), m_dc);
    const char* version = GetGLString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    int major = 0;
    // Reads the leading number of the version string; "4.6" would give 4.
    EXPECT_EQ(std::sscanf(version, "%d", &major), 1);
    EXPECT_GE(major, 2) << "a compatibility-profile context of OpenGL 1.3 or later: " << version;
    EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
    auto swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglGetProcAddress("wglSwapIntervalEXT"));
    ASSERT_NE(swapInterval, nullptr);
    EXPECT_NE(wglGetProcAddress("wglGetSwapIntervalEXT"), nullptr);
    EXPECT_EQ(wglGetProcAddress("wglCreateDisplayColorTableExt"), nullptr) << "no other WGL extension";
    // The call goes through the pointer looked up by name, and the layer notes it. The count is
    // needed next to the interval, since a requested 0 could otherwise look like no request at
    // all.
    swapInterval(0);
    EXPECT_EQ(GetRequestedSwapInterval(), 0);
    EXPECT_EQ(GetSwapIntervalCallCount(), 1);

    // The colour cleared to reaches the window's back buffer and is shown by the swap.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {0, 0, 0, 0};
    // Read before the swap, because the back buffer's contents are undefined after it. In a
    // double-buffered context glReadPixels takes the back buffer by default.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_TRUE(SwapBuffers(m_dc));
    // The swap refused earlier, before a context was current, is not counted.
    EXPECT_EQ(GetSwapBuffersCount(), 1);

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(SwapBuffers(m_dc)) << "nothing current";
    EXPECT_TRUE(wglDeleteContext(m_context));
    EXPECT_FALSE(wglDeleteContext(m_context)) << "already gone";
    // Keeps TearDown from deleting the context once more.
    m_context = nullptr;
}

// Unlike the test above, the context is deleted while still current. The layer then has to drop
// both the current context and the current device context.
TEST_F(WglLayer, DeletingTheCurrentContextLeavesNoneCurrent)
{
    MakeContext();
    EXPECT_TRUE(wglDeleteContext(m_context));
    m_context = nullptr;
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
}

TEST_F(WglLayer, TestsReplaceStringsAndMakeCallsFail)
{
    MakeContext();
    SetTestGLString(GL_RENDERER, "GDI Generic");
    EXPECT_STREQ(GetGLString(GL_RENDERER), "GDI Generic");
    // A null string removes the replacement, and the driver's own name is answered again.
    SetTestGLString(GL_RENDERER, nullptr);
    EXPECT_STRNE(GetGLString(GL_RENDERER), "GDI Generic");

    PIXELFORMATDESCRIPTOR pfd = Request(32, 0, 0);
    SetTestFailure(WglFailure::ChoosePixelFormat, true);
    EXPECT_EQ(ChoosePixelFormat(m_dc, &pfd), 0);
    SetTestFailure(WglFailure::SetPixelFormat, true);
    EXPECT_FALSE(SetPixelFormat(m_dc, 1, &pfd));
    SetTestFailure(WglFailure::CreateContext, true);
    // The device context already has its pixel format from MakeContext, so the null comes from the
    // hook and not from a missing format.
    EXPECT_EQ(wglCreateContext(m_dc), nullptr);
    SetTestFailure(WglFailure::MakeCurrent, true);
    EXPECT_FALSE(wglMakeCurrent(m_dc, m_context));
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "making none current still works";
    ResetWglTestState();
    EXPECT_GT(ChoosePixelFormat(m_dc, &pfd), 0);
    // The reset lifts the failures but leaves the context alive, so it can be made current again.
    EXPECT_TRUE(wglMakeCurrent(m_dc, m_context));
}

TEST_F(WglLayer, AWindowGoneTakesItsDeviceContext)
{
    MakeContext();
    // Nothing is current when the window goes, so the refusals below come from the dead device
    // context alone. The context itself outlives the window and is deleted in TearDown.
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    DestroyWindow(m_window);
    PIXELFORMATDESCRIPTOR pfd = Request(32, 0, 0);
    EXPECT_EQ(ChoosePixelFormat(m_dc, &pfd), 0);
    EXPECT_FALSE(wglMakeCurrent(m_dc, m_context));
    EXPECT_FALSE(SwapBuffers(m_dc));
    EXPECT_EQ(GetDC(m_window), nullptr);
}
