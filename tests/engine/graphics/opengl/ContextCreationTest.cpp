// Creation of the OpenGL driver: window, pixel format, context, extension entry points, the
// texture-format table, the driver check with its version test, the self-test, swap
// intervals, fullscreen display modes, and destruction.
#include <cstring>

#include "tests/engine/graphics/opengl/OGLDriverFixture.h"

using namespace OGLDriverTest;
using namespace Platform;

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ContextCreation : public OGLDriverFixture
{
};

} // namespace

TEST_F(ContextCreation, CreatesWindowContextAndLogsItsSteps)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    EXPECT_TRUE(m_driver->m_created);
    ASSERT_NE(m_record.window, 0u);
    EXPECT_TRUE(IsWindowVisible(m_record.window));
    // The window leads back to the driver object that owns it, so a lookup by handle must find
    // this very driver.
    EXPECT_EQ(CGraphics::FromWindow(m_record.window), m_driver.get());
    EXPECT_EQ(Wgl::wglGetCurrentContext(), m_driver->GetRenderingContext());
    EXPECT_TRUE(m_driver->HasFramebufferObjects()) << "Mesa offers GL_EXT_framebuffer_object";
    EXPECT_NE(m_driver->GetGL().glActiveTextureARB, nullptr);
    EXPECT_NE(m_driver->GetGL().wglSwapIntervalEXT, nullptr);
    EXPECT_EQ(m_driver->GetGL().wglCreateDisplayColorTableExt, nullptr);
    const std::string log = m_log->Text();
    // Only the presence of each line is checked, not the order. The value 37 is the sum of the
    // flags for double buffering (1), drawing to a window (4) and OpenGL support (32).
    for (const char* line : {"[Engine::Graphics::CGraphics_OGL::Create() begin]", "GetDC() : 0x",
                             "[PIXELFORMATDESCRIPTOR begin]", "nSize        = 40", "dwFlags      = 37",
                             "cColorBits   = 32", "cDepthBits   = 0", "ChoosePixelFormat() : ", "SetPixelFormat() : OK",
                             "wglCreateContext(...) : OK", "wglMakeCurrent(...) : OK", "[OpenGL Driver Info begin]",
                             "GL_VENDOR : ", "GL_VERSION : ", "GL_RENDERER : ", "GL_EXTENSIONS : GL_",
                             "[Video memory determination begin]", "[AvailableTextureFormats begin]",
                             "TestOGL() : OK", "[CApplication::OnGraphicsCreate() begin]"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("CheckDriver"), std::string::npos) << "the check runs only when asked for";
    // The initial state: no blending, no depth test, no lighting, counter-clockwise front faces.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // These queries go to the current context directly, so they show the real GL state and not the
    // driver's own record of it.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The first two values are the viewport's origin; width and height follow and must match the
    // window's 128 x 96.
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(viewport[3], 96);
}

// The depth asked for includes the stencil bits: 32 with a stencil of 8 is requested from the
// system as 24 + 8.
TEST_F(ContextCreation, PixelFormatFollowsTheMode)
{
    // A window takes the desktop's depth (32 bits here): 16 colour bits need a fullscreen mode.
    struct SCase
    {
        CVideoMode mode;
        int32_t depthBits;
        int32_t stencilBits;
        const char* colorLine;
        const char* depthLine;
        const char* stencilLine;
    } cases[] = {
        {FullscreenMode(800, 600, 16), 0, 0, "cColorBits   = 16", "cDepthBits   = 0", "cStencilBits = 0"},
        {WindowedMode(), 16, 0, "cColorBits   = 32", "cDepthBits   = 16", "cStencilBits = 0"},
        {WindowedMode(), 32, 8, "cColorBits   = 32", "cDepthBits   = 24", "cStencilBits = 8"},
    };
    // The loop takes a non-const reference because the depth and stencil bits are written into
    // each case's mode before use.
    for (SCase& c : cases)
    {
        SCOPED_TRACE(c.depthLine);
        c.mode.depthBits = c.depthBits;
        c.mode.stencilBits = c.stencilBits;
        // A fresh log keeps a line written for an earlier case from satisfying the searches below.
        RestartLog();
        ASSERT_TRUE(CreateDriver(c.mode));
        const std::string log = m_log->Text();
        EXPECT_NE(log.find(c.colorLine), std::string::npos);
        EXPECT_NE(log.find(c.depthLine), std::string::npos);
        EXPECT_NE(log.find(c.stencilLine), std::string::npos);
        // Starting at -1 makes a query that writes nothing fail even where 0 bits are enough.
        GLint depth = -1;
        GLint stencil = -1;
        glGetIntegerv(GL_DEPTH_BITS, &depth);
        glGetIntegerv(GL_STENCIL_BITS, &stencil);
        // The system may choose a deeper buffer than requested, so the checks are lower limits and
        // not exact values.
        EXPECT_GE(depth, c.depthBits == 0 ? 0 : 16) << "the window has the depth buffer the format asks for";
        EXPECT_GE(stencil, c.stencilBits);
        DestroyDriver();
    }
}

// A format is identified by its index in this table, so adding or moving a record changes the
// numbers that ChooseTextureFormat returns.
TEST_F(ContextCreation, TextureFormatTableInOrder)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    struct SRow
    {
        const char* name;
        GLenum pixelFormat;
        GLenum internalFormat;
        GLenum pixelType;
    };
    // Some names occur twice: those records share the channel sizes but differ in the order of the
    // bits, which only the pixel type tells apart.
    const SRow rows[] = {
        {"R5G6B5A0", GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {"R4G4B4A4", GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {"R4G4B4A4", GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
        {"R5G5B5A1", GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {"DXT1", GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA},
        {"DXT3", GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_RGBA},
        {"DXT5", GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA},
        {"R5G6B5A0", GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
        {"R5G5B5A1", GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
        {"R8G8B8A8", GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
        {"R8G8B8A8", GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8},
        {"R8G8B8A0", GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE},
    };
    // Checked before the table because the three DXT rows exist only with this extension.
    ASSERT_TRUE(m_driver->HasCompressedTextures()) << "Mesa offers S3TC";
    const auto& formats = m_driver->GetTextureFormats();
    ASSERT_EQ(formats.size(), std::size(rows));
    for (size_t i = 0; i < formats.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        const auto* format = dynamic_cast<const CTextureFormat_OGL*>(formats[i].Get());
        ASSERT_NE(format, nullptr);
        EXPECT_STREQ(GetPixelFormatName(format->GetPixelFormat()).c_str(), rows[i].name);
        EXPECT_EQ(format->GetPixelFormatGL(), rows[i].pixelFormat);
        EXPECT_EQ(format->GetInternalFormat(), rows[i].internalFormat);
        EXPECT_EQ(format->GetPixelType(), rows[i].pixelType);
    }
    // Red in the low byte (the engine's bitmaps) goes up as it is: the first record whose
    // masks are the default 32-bit format's.
    const size_t chosen = m_driver->ChooseTextureFormat(DefaultPixelFormat, 32, -1);
    // The index counts from 0, so 9 is the tenth record, R8G8B8A8 with the reversed type. Its twin
    // at index 10 has the same sizes but keeps red in the high byte.
    EXPECT_EQ(chosen, 9u);
    EXPECT_TRUE(m_driver->GetTextureFormat(chosen)->GetPixelFormat() == DefaultPixelFormat);
}

TEST_F(ContextCreation, WithoutS3tcNoDxtFormatIsOffered)
{
    // A first driver is created so that a context exists when the extension is taken out; the
    // second one then starts with the shortened list.
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    WithoutExtension("GL_EXT_texture_compression_s3tc");
    DestroyDriver();
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    EXPECT_FALSE(m_driver->HasCompressedTextures());
    const auto& formats = m_driver->GetTextureFormats();
    // The full table has 12 records, and without the three DXT ones 9 remain.
    ASSERT_EQ(formats.size(), 9u);
    for (const auto& format : formats)
        EXPECT_EQ(format->GetPixelFormat().kind, PIXEL_KIND_MASKS);
    // A DXT picture is then given one of the other formats.
    CPixelFormat dxt5;
    dxt5.kind = PIXEL_KIND_DXT;
    dxt5.dxtVariant = 4;
    dxt5.bitsPerPixel = 8;
    // The choice must still be a usable index into the shorter table, so a request that cannot be
    // met falls back to an uncompressed format.
    EXPECT_EQ(formats[m_driver->ChooseTextureFormat(dxt5, 32, -1)]->GetPixelFormat().kind, PIXEL_KIND_MASKS);
}

// Major and minor number are compared with 1.3. A text that does not begin with two numbers cannot
// be judged and is let through, which is why a lone "1" passes while "1.0" does not.
TEST_F(ContextCreation, VersionCheck)
{
    struct SCase
    {
        const char* version;
        bool passes;
    } cases[] = {
        {"1.2.1", false},
        {"1.0", false},
        {"0.9 Beta", false},
        {"1.3.0", true},
        {"2.0", true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true},
        {"OpenGL ES 3.2", true}, // does not start with two numbers
        {"1", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        RestartLog();
        Wgl::SetTestGLString(GL_VERSION, c.version);
        // The second argument switches the driver check on; without it the version would not be
        // looked at.
        EXPECT_EQ(CreateDriver(WindowedMode(), true), c.passes);
        const std::string message =
            std::string("Unsupported driver version (Found : ") + c.version + ", Required : 1.3)";
        EXPECT_EQ(m_log->Count(message), c.passes ? 0u : 1u) << m_log->Text();
        EXPECT_EQ(m_log->Count("[CGraphics_OGL::CheckDriver begin]"), 1u);
        if (!c.passes)
        {
            // The refused driver gave its window and context back at once.
            EXPECT_FALSE(m_driver->m_created);
            // The driver object itself outlives the refusal, so its fields can still be read here.
            // Only the window and the context are gone.
            EXPECT_EQ(m_record.window, 0u);
            EXPECT_EQ(m_driver->GetRenderingContext(), nullptr);
            EXPECT_EQ(Wgl::wglGetCurrentContext(), nullptr);
            EXPECT_EQ(m_log->Count("TestOGL()"), 0u) << "no self-test after a failed check";
        }
        DestroyDriver();
    }
}

TEST_F(ContextCreation, CheckRefusesTooLittleVideoMemory)
{
    Platform::DDrawConfig config = Platform::GetDDrawConfig();
    // The shifts count in megabytes: 64 << 20 is 67108864 bytes and 8 << 20 is 8388608. The free
    // amount lies below the required 16 << 20, which is 16777216.
    config.totalLocalVideoMemory = 64u << 20;
    config.freeLocalVideoMemory = 8u << 20;
    Platform::SetDDrawConfig(config);
    EXPECT_FALSE(CreateDriver(WindowedMode(), true, 16 << 20));
    EXPECT_EQ(m_memory.free, 8 << 20) << "the measured memory reached the application's record";
    EXPECT_EQ(m_log->Count("Not enough free video memory (Free : 8388608, Minimum : 16777216, Total : 67108864)"), 1u);
    DestroyDriver();
    // The application's record is emptied so that nothing measured for the refused driver is left
    // when the second one starts.
    m_memory = CVideoMemoryInfo{};
    EXPECT_TRUE(CreateDriver(WindowedMode(), true, 8 << 20)) << "exactly the minimum passes";
}

// "GDI Generic" is the name under which Windows reports its own software renderer. The refusal
// happens without the driver check being asked for and depends only on the mode's acceleration
// setting.
TEST_F(ContextCreation, SoftwareRendererOfTheSystemIsRefusedWhenAccelerationIsAsked)
{
    Wgl::SetTestGLString(GL_RENDERER, "GDI Generic");
    CVideoMode mode = WindowedMode();
    EXPECT_FALSE(CreateDriver(mode));
    EXPECT_EQ(m_log->Count("Hardware Acceleration Not Found"), 1u);
    EXPECT_EQ(m_record.window, 0u);
    DestroyDriver();
    mode.hardwareAcceleration = 0;
    EXPECT_TRUE(CreateDriver(mode));
    // The log was not restarted, so a count that is still 1 means the second creation added no
    // such line.
    EXPECT_EQ(m_log->Count("Hardware Acceleration Not Found"), 1u);
}

// The cases follow the order of the creation steps. Whichever step fails, creation stops there, so
// the driver information, which needs a current context, must not be logged.
TEST_F(ContextCreation, FailingPixelFormatOrContextFailsCreation)
{
    struct SCase
    {
        Wgl::WglFailure failure;
        const char* line;
    } cases[] = {
        {Wgl::WglFailure::ChoosePixelFormat, "ChoosePixelFormat() : 0"},
        {Wgl::WglFailure::SetPixelFormat, "SetPixelFormat() : FAILED"},
        {Wgl::WglFailure::CreateContext, "wglCreateContext(...) : FAILED"},
        {Wgl::WglFailure::MakeCurrent, "wglMakeCurrent(...) : FAILED"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        RestartLog();
        // Takes back the failure set by the previous case, so that just one step fails each time.
        Wgl::ResetWglTestState();
        Wgl::SetTestFailure(c.failure, true);
        EXPECT_FALSE(CreateDriver(WindowedMode()));
        EXPECT_EQ(m_log->Count(c.line), 1u);
        EXPECT_FALSE(m_driver->m_created);
        EXPECT_EQ(m_driver->GetRenderingContext(), nullptr) << "a context that is not current is deleted";
        EXPECT_EQ(m_log->Count("[OpenGL Driver Info begin]"), 0u);
        DestroyDriver();
    }
}

// The interval is requested once while the driver is created: 1 for fullscreen with vsync and 0
// otherwise. A later change to a window makes no further request, even if that mode has vsync set.
TEST_F(ContextCreation, SwapIntervalFollowsFullscreenVsync)
{
    struct SCase
    {
        CVideoMode mode;
        int32_t interval;
    } cases[] = {{WindowedMode(), 0}, {FullscreenMode(800, 600, 32), 0}, {FullscreenMode(800, 600, 32), 1}};
    // The second and third case start out identical; this line is what makes the third one expect
    // an interval of 1.
    cases[2].mode.vsync = 1;
    CVideoMode windowedWithVsync = WindowedMode();
    windowedWithVsync.vsync = 1;
    for (const SCase& c : cases)
    {
        // Resets the recorded calls, so the count of 1 below belongs to this driver alone.
        Wgl::ResetWglTestState();
        ASSERT_TRUE(CreateDriver(c.mode));
        EXPECT_EQ(Wgl::GetRequestedSwapInterval(), c.interval);
        EXPECT_EQ(Wgl::GetSwapIntervalCallCount(), 1);
        // A change to a windowed mode leaves the interval as it was.
        ASSERT_TRUE(m_driver->ChangeVideoMode(windowedWithVsync));
        EXPECT_EQ(Wgl::GetSwapIntervalCallCount(), 1);
        DestroyDriver();
    }
}

// Size and colour depth must match exactly. The first match is taken whatever its rate, and a
// later one replaces it only if it is faster without exceeding the rate asked for; 0 means no
// limit. The order of the list therefore matters.
TEST_F(ContextCreation, FullscreenDisplayModeSearch)
{
    // The 1024 x 768 entries list 85 Hz before 60 Hz on purpose. With 75 Hz asked for, 85 is taken
    // as the first match and the slower 60 does not replace it.
    SetTestDisplayModes({{800, 600, 32, 60}, {800, 600, 32, 75}, {800, 600, 32, 85}, {800, 600, 16, 100},
                         {1024, 768, 32, 85}, {1024, 768, 32, 60}},
                        {1024, 768, 32, 60});
    struct SCase
    {
        // Colour and alpha bits are added before the comparison: 24 + 8 finds the 32-bit modes,
        // whereas 24 + 0 finds none in this list.
        int32_t width, height, colorBits, alphaBits, refresh;
        bool found;
        uint32_t frequency;
    } cases[] = {
        {800, 600, 24, 8, 0, true, 85},   // no rate asked: the fastest
        {800, 600, 24, 8, 75, true, 75},  // at most the rate asked for
        {1024, 768, 24, 8, 75, true, 85}, // the first entry stays when nothing later fits
        {800, 600, 16, 0, 60, true, 100}, // the first entry whatever its rate
        {800, 600, 24, 0, 0, false, 0},   // 24 bits: none
        {640, 480, 24, 8, 0, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.colorBits + c.alphaBits << " "
                                        << c.refresh);
        CVideoMode mode;
        mode.displayWidth = c.width;
        mode.displayHeight = c.height;
        mode.colorBits = c.colorBits;
        mode.alphaBits = c.alphaBits;
        mode.refreshRate = c.refresh;
        // Four recognisable values show whether a failed search left the caller's structure alone.
        DisplayMode found{1, 2, 3, 4};
        EXPECT_EQ(CGraphics_OGL::FindFullscreenDisplayMode(mode, found), c.found);
        if (c.found)
        {
            EXPECT_EQ(found.width, uint32_t(c.width));
            EXPECT_EQ(found.frequency, c.frequency);
        }
        else
            EXPECT_EQ(found.width, 1u) << "the previous mode stays";
    }
}

TEST_F(ContextCreation, FullscreenStartSwitchesTheDisplayAndDestroyGivesItBack)
{
    ASSERT_TRUE(CreateDriver(FullscreenMode(800, 600, 32)));
    const auto& changes = GetDisplayChangeLog();
    // Starting fullscreen may switch the display only once, so a second entry here would mean an
    // unneeded mode change.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].width, 800u);
    EXPECT_EQ(changes[0].height, 600u);
    EXPECT_EQ(changes[0].bitsPerPixel, 32u);
    EXPECT_EQ(changes[0].frequency, 75u) << "no rate asked for: the fastest of 60 and 75 Hz";
    EXPECT_TRUE(IsWindowTopmost(m_record.window));
    DestroyDriver();
    ASSERT_EQ(GetDisplayChangeLog().size(), 2u);
    // A request without a size stands for going back to the desktop's own mode.
    EXPECT_EQ(GetDisplayChangeLog()[1].width, 0u) << "the desktop's mode is given back";
    EXPECT_NE(m_log->Text().find("[Engine::Graphics::CGraphics_OGL::WM_DESTROY() begin]"), std::string::npos);
}

// The test keeps its own reference to the texture while the driver goes away, so the driver has to
// free the GL object inside a wrapper that lives on.
TEST_F(ContextCreation, DestroyReleasesObjectsAndTheContext)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CHardwareTexture> texture = MakeTexture(MakeBitmap(16, 16, 0xFF00FF00u));
    auto* gl = static_cast<CHardwareTexture_OGL*>(texture.Get());
    ASSERT_TRUE(gl->GetGLTexture().Exists());
    // The name is noted now because the wrapper no longer holds the GL texture after Destroy.
    const GLuint name = gl->GetGLTexture().name;
    // Destroy is called on the driver directly, which leaves the object in place so that its
    // cleared fields can be examined.
    m_driver->Destroy();
    EXPECT_FALSE(gl->GetGLTexture().Exists()) << "released before the context went";
    EXPECT_EQ(Wgl::wglGetCurrentContext(), nullptr);
    EXPECT_EQ(m_driver->GetRenderingContext(), nullptr);
    EXPECT_EQ(m_record.window, 0u);
    EXPECT_FALSE(m_driver->m_created);
    const std::string log = m_log->Text();
    for (const char* line : {"[CApplication::OnGraphicsDestroy() begin]", "wglMakeCurrent(...)", "wglDeleteContext(...)"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(name, 0u);
    // The last reference is dropped with no context current. This works because the GL texture was
    // already released and the wrapper has nothing left to delete.
    texture.Reset();
}

// Both creation calls report the missing feature by throwing, and neither may leave a half-made
// shader behind in the list of device objects.
TEST_F(ContextCreation, ShadersAreNotImplemented)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CPixelShader> pixel;
    ref_ptr<CVertexShader> vertex;
    try
    {
        m_driver->CreatePixelShader(pixel, "");
        // FAIL leaves the test function by returning, not by throwing, so the handler below does
        // not catch it.
        FAIL() << "no pixel shaders";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "Engine::Graphics::CPixelShader_OGL : FAILED : NOT IMPLEMENTED");
    }
    try
    {
        m_driver->CreateVertexShader(vertex, "");
        FAIL() << "no vertex shaders";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "Engine::Graphics::CVertexShader_OGL : FAILED : NOT IMPLEMENTED");
    }
    // Read after both failed attempts: a shader that had been listed before it threw would raise
    // the count above 1.
    EXPECT_EQ(m_driver->GetDeviceObjects().GetCount(), 1u) << "only the window's target is listed";
}
