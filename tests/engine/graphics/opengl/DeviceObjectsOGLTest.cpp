// Device objects of the OpenGL driver: texture sizes, uploads in each format, mip chains,
// compressed uploads, partial updates, system-memory buffers and render targets with and
// without framebuffer objects.
#include <cstring>

#include "tests/engine/graphics/opengl/OGLDriverFixture.h"

using namespace OGLDriverTest;
using namespace Platform;

namespace {

// The tests make objects through the driver and then ask OpenGL itself what arrived. CreateDriver
// has to succeed before any of these helpers runs, since they use m_driver and its current
// context.
class DeviceObjectsOGL : public OGLDriverFixture
{
protected:
    // The cast is unchecked, so it holds only for textures made by the OpenGL driver. The pointer
    // is borrowed: the ref_ptr must outlive its use.
    CHardwareTexture_OGL* GL(const ref_ptr<CHardwareTexture>& texture)
    {
        return static_cast<CHardwareTexture_OGL*>(texture.Get());
    }

    GLint LevelParameter(SGLTexture& texture, GLint level, GLenum parameter)
    {
        m_driver->BindTexture(texture);
        // OpenGL leaves the output alone when a query fails, so -1 in a failed expectation points
        // to the query and not to a wrong texture.
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
        return value;
    }

    GLint Parameter(SGLTexture& texture, GLenum parameter)
    {
        m_driver->BindTexture(texture);
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    }

    // Makes the driver without framebuffer objects (the extension string without them).
    bool CreateWithoutFramebufferObjects()
    {
        // A first driver is needed because WithoutExtension reads the extension string of the
        // current context. That driver has already looked at the full string, so it is destroyed
        // and a second one is made, which sees the shortened string. The replacement stays in
        // force until TearDown resets the WGL test state.
        if (!CreateDriver(WindowedMode()))
            return false;
        WithoutExtension("GL_EXT_framebuffer_object");
        DestroyDriver();
        return CreateDriver(WindowedMode()) && !m_driver->HasFramebufferObjects();
    }

    ref_ptr<CRenderTarget> MakeTarget(int32_t width, int32_t height)
    {
        ref_ptr<CTextureFormat> format = m_driver->GetTextureFormat(m_driver->ChooseTextureFormat(DefaultPixelFormat, 32, 8));
        ref_ptr<CRenderTarget> target;
        m_driver->CreateRenderTarget(target, width, height, format.Get());
        return target;
    }

    // Fills the current target with a colour and a red 8 x 8 square at its top left, through
    // the driver's own operations.
    void DrawIntoTarget(int32_t width, int32_t height)
    {
        // This blue reads back as 0xFFFF0000 from TexturePixels (red in the low byte) and as
        // 0x0000FF from BackBuffer (0xRRGGBB).
        m_driver->m_clearColor = SColor4{0.0f, 0.0f, 1.0f, 1.0f};
        m_driver->gClear(CLEAR_COLOR);
        // One unit is one pixel of the target, so the square from 0 to 8 covers 8 x 8 pixels
        // whatever the size of the texture behind the target.
        m_driver->SetOrtho2D(float(width), float(height), -1.0f, 1.0f);
        const uint32_t red = 0xFF0000FFu;
        const SVertex2D quad[4] = {{0, 0, 0, red, 0, 0}, {8, 0, 0, red, 0, 0}, {8, 8, 0, red, 0, 0}, {0, 8, 0, red, 0, 0}};
        ref_ptr<CVertexBuffer> buffer;
        // Four vertices of 24 bytes make a block of 96 bytes. The quad array has to match that
        // layout, because it is copied in as raw bytes and Lock throws for a range past the end.
        m_driver->CreateVertexBuffer(buffer, 4, 24, kVertexFormat2D, false);
        buffer->Lock(0, sizeof quad, true);
        std::memcpy(buffer->GetData(), quad, sizeof quad);
        buffer->Unlock();
        // With no texture on stage 0 the square shows its plain vertex colour, which the exact
        // pixel comparisons depend on.
        m_driver->SetTexture(0, nullptr);
        m_driver->DrawPrimitive(PRIMITIVE_QUAD_LIST, buffer, 0, 1, nullptr);
    }
};

} // namespace

TEST_F(DeviceObjectsOGL, TexturesArePowersOfTwoButNotSquare)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CHardwareTexture> wide = MakeTexture(MakeBitmap(300, 100, 0xFF0000FFu));
    // Each side is rounded up by itself: 300 becomes 512 and 100 becomes 128.
    EXPECT_EQ(GL(wide)->GetWidth(), 512);
    EXPECT_EQ(GL(wide)->GetHeight(), 128);
    EXPECT_EQ(LevelParameter(GL(wide)->GetGLTexture(), 0, GL_TEXTURE_WIDTH), 512);
    EXPECT_EQ(LevelParameter(GL(wide)->GetGLTexture(), 0, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(m_log->Count("Resizing bitmap from (300, 100) to (512, 128)"), 1u);
    const std::vector<uint32_t> pixels = TexturePixels(GL(wide)->GetGLTexture(), 512, 128);
    // Row 64, column 256 is the middle of the texture, far from edges where resampling could
    // matter.
    EXPECT_EQ(pixels[64 * 512 + 256], 0xFF0000FFu) << "the resampled red";

    ref_ptr<CHardwareTexture> square = MakeTexture(MakeBitmap(256, 256, 0xFFFF0000u));
    EXPECT_EQ(GL(square)->GetWidth(), 256);
    // The log covers the whole test, so the one message counted is still that of the 300 x 100
    // bitmap.
    EXPECT_EQ(m_log->Count("Resizing bitmap"), 1u) << "a power-of-two bitmap goes up as it is";
    EXPECT_EQ(Parameter(GL(square)->GetGLTexture(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(Parameter(GL(square)->GetGLTexture(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(DeviceObjectsOGL, PicturesGoUpInTheFormatChosenForTheMode)
{
    // A 4-4-4-4 picture that asks for 4 alpha bits: a 16-bit mode has that very format; a
    // 32-bit window has no 32-bit format with 4 alpha bits and takes 8-8-8-8 (converted).
    struct SCase
    {
        CVideoMode mode;
        GLenum pixelType;
    } cases[] = {{FullscreenMode(800, 600, 16), GL_UNSIGNED_SHORT_4_4_4_4},
                 {WindowedMode(), GL_UNSIGNED_INT_8_8_8_8_REV}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.pixelType);
        ASSERT_TRUE(CreateDriver(c.mode));
        ref_ptr<CBitmap> bitmap = MakeBitmap(8, 8, 0);
        bitmap->SetFormat(PixelFormatRGBA4444);
        auto* words = reinterpret_cast<uint16_t*>(bitmap->GetPixels());
        // Red is in the highest four bits and alpha in the lowest. Widened to 8 bits, F becomes
        // FF, so both modes must read back 0xFF0000FF.
        for (int i = 0; i < 64; ++i)
            words[i] = 0xF00F; // red, opaque
        CTextureDescription description;
        description.bitmap = bitmap;
        description.formatRequest = 4;
        description.releasePixels = 0;
        ref_ptr<CHardwareTexture> texture;
        m_driver->CreateHardwareTexture(texture, description);
        ASSERT_NE(GL(texture)->GetFormat(), nullptr);
        EXPECT_EQ(GL(texture)->GetFormat()->GetPixelType(), c.pixelType);
        EXPECT_EQ(TexturePixels(GL(texture)->GetGLTexture(), 8, 8)[9], 0xFF0000FFu);
        // The texture goes before the driver that made it. The other tests keep the same order, as
        // their locals are gone when TearDown destroys the driver.
        texture.Reset();
        DestroyDriver();
    }
}

TEST_F(DeviceObjectsOGL, MipmappedTexturesGetAChainFromGlu)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CHardwareTexture> texture = MakeTexture(MakeBitmap(64, 32, 0xFF00FF00u), false, true);
    SGLTexture& gl = GL(texture)->GetGLTexture();
    EXPECT_TRUE(GL(texture)->IsMipmapped());
    EXPECT_EQ(Parameter(gl, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(Parameter(gl, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(LevelParameter(gl, 1, GL_TEXTURE_WIDTH), 32);
    // Level n is 64 >> n wide, so level 6 is the last of seven. The height of 32 reaches 1 at
    // level 5 and stays there.
    EXPECT_EQ(LevelParameter(gl, 6, GL_TEXTURE_WIDTH), 1) << "down to 1 x 1";
}

TEST_F(DeviceObjectsOGL, DxtPicturesGoUpCompressed)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ASSERT_TRUE(m_driver->HasCompressedTextures());
    // 16 x 16 DXT5: 16 blocks of 16 bytes, all opaque white.
    ref_ptr<CBitmap> bitmap = MakeBitmap(16, 16, 0);
    CPixelFormat dxt5;
    dxt5.kind = PIXEL_KIND_DXT;
    dxt5.dxtVariant = 4;
    dxt5.bitsPerPixel = 8;
    // The format is set before the blocks are written. At 8 bits per pixel the picture takes 16 x
    // 16 = 256 bytes, which is what the 16 blocks fill.
    bitmap->SetFormat(dxt5);
    auto* bytes = reinterpret_cast<uint8_t*>(bitmap->GetPixels());
    const uint8_t block[16] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        std::memcpy(bytes + i * 16, block, 16);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    SGLTexture& gl = GL(texture)->GetGLTexture();
    EXPECT_EQ(LevelParameter(gl, 0, GL_TEXTURE_COMPRESSED), GL_TRUE);
    EXPECT_EQ(LevelParameter(gl, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 16 * 16) << "width x height bytes";
    // The variant number 4 in the pixel format has to arrive in OpenGL as DXT5.
    EXPECT_EQ(GLenum(LevelParameter(gl, 0, GL_TEXTURE_INTERNAL_FORMAT)), GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
    // glGetTexImage decompresses the texture, so this checks the decoded colour as well as the
    // stored format.
    EXPECT_EQ(TexturePixels(gl, 16, 16)[5], 0xFFFFFFFFu);
}

TEST_F(DeviceObjectsOGL, UpdateRectSendsTheRectangleToItsPlace)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> bitmap = MakeBitmap(32, 32, 0xFFFF0000u); // blue
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    for (int32_t y = 4; y < 6; ++y)
        for (int32_t x = 4; x < 8; ++x)
            bitmap->GetPixels()[y * 32 + x] = 0xFF0000FFu; // red
    bitmap->GetPixels()[0] = 0xFF00FF00u; // outside the rectangle: not sent
    // The arguments are left, top, right and bottom, with right and bottom outside the rectangle.
    // Columns 4 to 7 of rows 4 and 5 are sent, so column 8 and row 6 must still be blue.
    texture->UpdateRect(4, 4, 8, 6);
    const std::vector<uint32_t> pixels = TexturePixels(GL(texture)->GetGLTexture(), 32, 32);
    EXPECT_EQ(pixels[4 * 32 + 4], 0xFF0000FFu);
    EXPECT_EQ(pixels[5 * 32 + 7], 0xFF0000FFu);
    EXPECT_EQ(pixels[5 * 32 + 8], 0xFFFF0000u);
    EXPECT_EQ(pixels[6 * 32 + 4], 0xFFFF0000u);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    texture->UpdateRect(30, 30, 40, 40); // clipped to the bitmap, nothing breaks
}

TEST_F(DeviceObjectsOGL, BuffersLiveInSystemMemory)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 16, 24, kVertexFormat2D, true);
    auto* buffer = static_cast<CVertexBuffer_OGL*>(vertices.Get());
    // Offsets and sizes are in bytes: 96 is the start of the fifth 24-byte vertex and 48 covers
    // two vertices. While locked, GetData points at the offset; Unlock moves it back to the start
    // of the block.
    vertices->Lock(96, 48, false);
    EXPECT_EQ(vertices->GetData(), buffer->GetBlock() + 96);
    EXPECT_TRUE(vertices->IsLocked());
    vertices->Unlock();
    EXPECT_EQ(vertices->GetData(), buffer->GetBlock());
    // The block has 16 * 24 = 384 bytes. This range starts inside it at 376 but would end at 392.
    EXPECT_THROW(vertices->Lock(16 * 24 - 8, 16, true), CException) << "past the end";
    EXPECT_THROW(vertices->Lock(-4, 8, true), CException);

    ref_ptr<CIndexBuffer> indices;
    m_driver->CreateIndexBuffer(indices, INDEX_32, 10, false);
    EXPECT_EQ(indices->GetBytesPerIndex(), 4);
    EXPECT_TRUE(indices->Lock());
    std::memset(indices->GetData(), 0xAB, 40);
    indices->Unlock();

    // A mode change keeps what they hold.
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(160, 120)));
    // Byte 39 is the last of the 10 * 4 bytes filled. It is read without a lock, which works
    // because GetData points into the block in between locks too.
    EXPECT_EQ(static_cast<const uint8_t*>(indices->GetData())[39], 0xAB);
}

TEST_F(DeviceObjectsOGL, RenderTargetOnAFramebufferObject)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ASSERT_TRUE(m_driver->HasFramebufferObjects());
    ref_ptr<CRenderTarget> target = MakeTarget(40, 20);
    auto* gl = static_cast<CRenderTarget_OGL*>(target.Get());
    EXPECT_EQ(target->GetTextureWidth(), 64);
    // A height of 20 would fit in 32, but a target's texture gets 64 on both sides here, unlike
    // the 512 x 128 picture texture.
    EXPECT_EQ(target->GetTextureHeight(), 64);
    EXPECT_NE(gl->GetFramebuffer(), 0u);
    float scale[4];
    target->GetTexCoordScale(scale);
    // The scale is the used part of the texture: 0.625 across and 0.3125 down. Sampling up to 1
    // would reach texels outside the target.
    EXPECT_FLOAT_EQ(scale[2], 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(scale[3], 20.0f / 64.0f);

    m_driver->SetRenderTarget(target);
    EXPECT_EQ(m_driver->GetBoundFramebuffer(), gl->GetFramebuffer());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport follows the target's 40 x 20 and not the 64 x 64 of its texture.
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 20);
    DrawIntoTarget(40, 20);
    ref_ptr<CRenderTarget> screen;
    m_driver->GetDefaultRenderTarget(screen);
    m_driver->SetRenderTarget(screen);
    EXPECT_EQ(m_driver->GetBoundFramebuffer(), 0u);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 128);

    // Row 0 of the texture holds the top row of what was drawn, so that v = 0 samples the top
    // as with the other drivers.
    const std::vector<uint32_t> pixels = TexturePixels(gl->GetGLTexture(), 64, 64);
    EXPECT_EQ(pixels[2 * 64 + 2], 0xFF0000FFu) << "the red square at the drawn top left";
    // Row 19 is the last one drawn; the rows after it lie outside the target.
    EXPECT_EQ(pixels[19 * 64 + 2], 0xFFFF0000u) << "blue below it";

    // A saved image comes back after a mode change.
    EXPECT_TRUE(target->SaveImage());
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(160, 120)));
    // The target object is the same after the change, but its OpenGL texture and framebuffer were
    // made anew, so both are asked for again.
    ASSERT_TRUE(gl->GetGLTexture().Exists());
    EXPECT_NE(gl->GetFramebuffer(), 0u);
    EXPECT_EQ(TexturePixels(gl->GetGLTexture(), 64, 64)[2 * 64 + 2], 0xFF0000FFu);
}

TEST_F(DeviceObjectsOGL, RenderTargetEmulatedInTheBackBuffer)
{
    ASSERT_TRUE(CreateWithoutFramebufferObjects());
    ref_ptr<CRenderTarget> target = MakeTarget(32, 32);
    auto* gl = static_cast<CRenderTarget_OGL*>(target.Get());
    EXPECT_EQ(gl->GetFramebuffer(), 0u);
    m_driver->SetRenderTarget(target);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    // OpenGL counts y from the bottom of the window, so the top 32 of 96 rows begin at y = 64.
    EXPECT_EQ(viewport[1], 96 - 32) << "the top-left corner of the window";
    DrawIntoTarget(32, 32);
    // Drawn into the window's top-left 32 x 32 pixels, with rows as the target's texture
    // keeps them (the top of the image at the bottom).
    const TestSupport::SImage back = BackBuffer();
    // The image is upside down in the window: target row r lands in window row 31 - r. The
    // square's rows 0 to 7 are therefore window rows 24 to 31, and row 28 is red while row 2 is
    // blue.
    EXPECT_EQ(back.At(2, 28), 0xFF0000u);
    EXPECT_EQ(back.At(2, 2), 0x0000FFu);

    ref_ptr<CRenderTarget> screen;
    m_driver->GetDefaultRenderTarget(screen);
    // The texture may be read only after this switch, since the switch is what copies the pixels
    // out of the back buffer.
    m_driver->SetRenderTarget(screen);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 128);
    // Switching back copied them into the target's texture, upright as with a framebuffer.
    const std::vector<uint32_t> pixels = TexturePixels(gl->GetGLTexture(), 32, 32);
    // The copy begins at the lowest row, so window row 31 becomes texture row 0. Texture row 2
    // comes from window row 29, which is inside the square.
    EXPECT_EQ(pixels[2 * 32 + 2], 0xFF0000FFu);
    EXPECT_EQ(pixels[20 * 32 + 2], 0xFFFF0000u);
}
