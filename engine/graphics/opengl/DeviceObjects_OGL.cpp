// Device objects of the OpenGL driver: textures (powers of two, not necessarily square, with
// mip chains from GLU and compressed DXT uploads), vertex and index buffers in system memory,
// render targets on framebuffer objects or emulated in the back buffer, and the refused
// shaders.
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/opengl/Graphics_OGL.h"
#include "engine/image/Bitmap.h"

namespace Engine::Graphics {

namespace {

// Bytes of a buffer of count elements of a size; 0 when it is empty or too large.
size_t BlockBytes(int32_t count, int32_t size)
{
    // Both factors are widened before multiplying, so a large request cannot wrap: 70000 elements
    // of 40000 bytes give 2800000000, which is above 0x7FFFFFFF and yields 0, while 100 elements
    // of 24 bytes yield 2400. Both buffer constructors treat 0 as a failure.
    const int64_t bytes = int64_t(count) * int64_t(size);
    return bytes > 0 && bytes <= 0x7FFFFFFF ? size_t(bytes) : 0;
}

} // namespace

// ---- Texture ----

CHardwareTexture_OGL::CHardwareTexture_OGL(CGraphics_OGL* driver) : CHardwareTexture(driver), m_driver(driver) {}

CHardwareTexture_OGL::~CHardwareTexture_OGL() { ReleaseAll(); }

// Clearing m_texture at the end is what lets Upload and RestoreDeviceResources create a texture
// again, as both return early while a name exists.
void CHardwareTexture_OGL::DeleteTexture()
{
    // A texture that outlived its device has nothing left to delete.
    if (!m_texture.Exists() || !GetDevice())
        return;
    // The driver is told before the deletion, because OpenGL may give a deleted name to the next
    // texture and a stale record would then match the wrong one.
    m_driver->ForgetTexture(m_texture);
    glDeleteTextures(1, &m_texture.name);
    m_texture = SGLTexture();
}

// The description and its bitmap stay, so RestoreDeviceResources can upload the same image again.
void CHardwareTexture_OGL::ReleaseDeviceResources() { DeleteTexture(); }

void CHardwareTexture_OGL::ReleaseAll()
{
    DeleteTexture();
    if (m_dropBitmap)
        m_description.bitmap.Reset();
}

void CHardwareTexture_OGL::InitFromDescription(const CTextureDescription& description)
{
    // Stored before the upload because Upload and its helpers take the bitmap, mipmap flag, format
    // request and dither settings from m_description, and a later restore reads them again.
    m_description = description;
    Upload();
}

void CHardwareTexture_OGL::RestoreDeviceResources()
{
    if (m_texture.Exists() || !GetDevice())
        return;
    // A bitmap whose pixels are gone cannot be uploaded again here. Its owner uploads it again
    // (sprite files do so through their manager); until then the texture stays empty, which
    // draws as no texture rather than ending the mode change with an exception.
    if (!BitmapHasPixels(m_description.bitmap.Get()))
    {
        const CBitmap* bitmap = m_description.bitmap.Get();
        CLog::Get().WriteLine(
            "Graphics::CHardwareTexture_OGL::Restore() : Bitmap is not loaded (%d, %d) : left empty for its owner",
            bitmap ? bitmap->GetWidth() : 0, bitmap ? bitmap->GetHeight() : 0);
        return;
    }
    Upload();
}

// Raises the sides to powers of two, resamples the image if that changed them, then sends a mip
// chain or a single level. Unlike RestoreDeviceResources, it throws when the bitmap has no pixels,
// so the caller of InitFromDescription learns of it.
void CHardwareTexture_OGL::Upload()
{
    if (m_texture.Exists() || !GetDevice())
        return;
    CBitmap* bitmap = m_description.bitmap.Get();
    if (!BitmapHasPixels(bitmap))
        throw CException("Graphics::CHardwareTexture_OGL::CreateInternal(...) : Bitmap is not loaded (%d, %d)",
                         bitmap ? bitmap->GetWidth() : 0, bitmap ? bitmap->GetHeight() : 0);

    // Each side to its next power of two: textures need not be square here.
    const int32_t width = NextPowerOfTwo(bitmap->GetWidth());
    // A 300 x 200 bitmap needs a 512 x 256 texture and is resampled; a 256 x 64 one is sent from
    // its own pixels.
    const int32_t height = NextPowerOfTwo(bitmap->GetHeight());
    const CPixelFormat* sourceFormat = &bitmap->GetFormat();
    const void* pixels = bitmap->GetPixels();
    // Declared outside the block because sourceFormat may point into it until the upload below is
    // done.
    CBitmapHeader resized;
    if (bitmap->GetWidth() != width || bitmap->GetHeight() != height)
    {
        ResampleForTexture(*bitmap, width, height, resized);
        sourceFormat = &resized.format;
        pixels = resized.pixels;
    }

    glGenTextures(1, &m_texture.name);
    m_driver->BindTexture(m_texture);
    // Both upload helpers read the size from these members, so they are set first. They hold the
    // texture's size, which can exceed the bitmap's.
    m_width = width;
    m_height = height;
    try
    {
        // Compressed pixels go up as a single level even when mipmaps are requested, since GLU
        // scales only plain pixel arrays.
        const bool compressed = sourceFormat->kind == PIXEL_KIND_DXT || sourceFormat->kind == PIXEL_KIND_PVRTC;
        if (!compressed && m_description.mipmap)
            UploadMipChain(pixels);
        else
            UploadLevel(*sourceFormat, pixels);
    }
    catch (...)
    {
        // Without this the name would stay set, and later calls would return early on a texture
        // that has no image.
        DeleteTexture();
        throw;
    }
    if (m_description.releasePixels)
        bitmap->FreePixels();
}

void CHardwareTexture_OGL::UploadMipChain(const void* pixels)
{
    // The pixels are taken as they are: 32-bit words with red in the low byte.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // GL_RGBA leaves the choice of storage to OpenGL, so there is no format record to keep.
    m_format.Reset();
    m_mipmapped = true;
}

// Lets the driver choose a texture format for the source, converts the pixels only when the two
// formats differ, and sends them as level 0.
void CHardwareTexture_OGL::UploadLevel(const CPixelFormat& sourceFormat, const void* pixels)
{
    const CVideoMode& mode = m_driver->GetCurrentMode();
    // The depth passed is the sum of the mode's colour and alpha bits, for example 24 + 8 = 32.
    const size_t index = m_driver->ChooseTextureFormat(sourceFormat, mode.colorBits + mode.alphaBits,
                                                       m_description.formatRequest);
    ref_ptr<CTextureFormat> record = m_driver->GetTextureFormat(index);
    // The cast is unchecked: it relies on the driver's list holding CTextureFormat_OGL records.
    m_format = static_cast<CTextureFormat_OGL*>(record.Get());
    const CPixelFormat& target = m_format->GetPixelFormat();
    std::vector<uint8_t> converted;
    const void* data = pixels;
    if (!(target == sourceFormat))
    {
        // Counted in bits before dividing, since a pixel may take less than a byte: 64 x 64 at 4
        // bits is 2048 bytes. The vector must outlive the upload call because data points into it.
        converted.resize(size_t(m_width) * size_t(m_height) * size_t(target.bitsPerPixel) / 8);
        ConvertPixels(m_width, m_height, sourceFormat, pixels, 0, target, converted.data(), 0,
                      m_description.colorDither, m_description.alphaDither);
        data = converted.data();
    }
    // The rows have no padding. With the default alignment of 4, a row of one 16-bit pixel would
    // be read as 4 bytes instead of 2.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (target.kind == PIXEL_KIND_DXT)
    {
        const SGLFunctions& gl = m_driver->GetGL();
        // The pointer is null when the compression extension is not available. The exception
        // passes through Upload, which deletes the half-made texture.
        if (!gl.glCompressedTexImage2DARB)
            throw CException(CString("Graphics::CHardwareTexture_OGL::CreateInternal(...) : FAILED : no compressed textures"));
        gl.glCompressedTexImage2DARB(GL_TEXTURE_2D, 0, m_format->GetInternalFormat(), m_width, m_height, 0,
                                     GLsizei(int64_t(m_width) * m_height * sourceFormat.bitsPerPixel / 8), data);
    }
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(m_format->GetInternalFormat()), m_width, m_height, 0,
                     m_format->GetPixelFormatGL(), m_format->GetPixelType(), data);
    // OpenGL's default minifying filter needs mip levels; with level 0 alone the texture would be
    // incomplete and not applied.
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_mipmapped = false;
}

// Copies a changed part of the bitmap into the existing texture; right and bottom are exclusive.
// The bitmap must still hold its pixels, otherwise the call does nothing.
void CHardwareTexture_OGL::UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBitmap* bitmap = m_description.bitmap.Get();
    if (!m_texture.Exists() || !GetDevice() || !BitmapHasPixels(bitmap))
        return;
    // Only the part that lies in both the bitmap and the texture is sent, from its own place
    // in the bitmap to the same place in the texture.
    left = std::max(left, 0);
    top = std::max(top, 0);
    // With a 100 x 50 bitmap in a 128 x 64 texture, a right edge of 120 is cut to 100.
    right = std::min({right, bitmap->GetWidth(), m_width});
    bottom = std::min({bottom, bitmap->GetHeight(), m_height});
    if (right <= left || bottom <= top)
        return;
    const CPixelFormat& format = bitmap->GetFormat();
    if (format.kind != PIXEL_KIND_MASKS)
        return; // compressed blocks are not updated in part
    const uint32_t* pixels = bitmap->GetPixels();
    // Counted in pixels, from one row's start to the next. For the rectangle (10, 5) to (30, 9) in
    // a bitmap 100 wide that needs no conversion, the pointer advances 5 * 100 + 10 = 510 words
    // and OpenGL reads 20 of every 100.
    int32_t rowLength = bitmap->GetWidth();
    std::vector<uint32_t> converted;
    if (!(format == DefaultPixelFormat))
    {
        // The rectangle goes up as 32-bit words with red in the low byte.
        converted.resize(size_t(right - left) * size_t(bottom - top));
        // Stepped in bytes, as source pixels need not be 32-bit words: at 2 bytes each, the same
        // rectangle starts at byte 1020 and its rows lie 200 bytes apart.
        const auto* source = reinterpret_cast<const uint8_t*>(pixels) +
                             size_t(top) * size_t(bitmap->GetWidth()) * size_t(format.GetBytesPerPixel()) +
                             size_t(left) * size_t(format.GetBytesPerPixel());
        ConvertPixels(right - left, bottom - top, format, source, bitmap->GetWidth() * format.GetBytesPerPixel(),
                      DefaultPixelFormat, converted.data(), 0, m_description.colorDither, m_description.alphaDither);
        pixels = converted.data();
        // The converted rows hold the rectangle alone, so the step is 20 in that example.
        rowLength = right - left;
    }
    else
        pixels += size_t(top) * size_t(rowLength) + size_t(left);
    m_driver->BindTexture(m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Row length is state of the whole context. UploadLevel does not set it and would step through
    // its rows wrongly if this value stayed; 0 means rows as wide as the image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// ---- Vertex buffer ----

CVertexBuffer_OGL::CVertexBuffer_OGL(CGraphics_OGL* driver, int32_t vertexCount, int32_t stride,
                                     uint32_t vertexFormat, bool dynamic)
    : CVertexBuffer(driver, vertexCount, stride, vertexFormat, dynamic)
{
    const size_t bytes = BlockBytes(vertexCount, stride);
    if (bytes == 0)
        throw CException(CString("CVertexBuffer_OGL::CreateVertexBuffer() : FAILED"));
    // The parentheses zero the block. The size check comes first, so its exception leaves nothing
    // to free.
    m_block = new uint8_t[bytes]();
}

CVertexBuffer_OGL::~CVertexBuffer_OGL() { delete[] m_block; }

// Hands out a pointer straight into the block, so Unlock has nothing to copy. The discard flag is
// only recorded and the old contents remain. With 100 vertices of 24 bytes, offset 2376 and size
// 24 just fit in 2400 bytes; offset 2377 throws.
void CVertexBuffer_OGL::Lock(int32_t byteOffset, int32_t byteSize, bool discard)
{
    // Only bytes of the block can be written.
    if (byteOffset < 0 || byteSize < 0 || int64_t(byteOffset) + byteSize > int64_t(m_vertexCount) * m_stride)
        throw CException(CString("CVertexBuffer_OGL::Lock() : FAILED : outside the buffer"));
    m_lockedData = m_block + byteOffset;
    m_lockOffset = byteOffset;
    m_lockSize = byteSize;
    m_lockDiscard = discard ? 1 : 0;
    m_locked = 1;
}

void CVertexBuffer_OGL::Unlock()
{
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Index buffer ----

CIndexBuffer_OGL::CIndexBuffer_OGL(CGraphics_OGL* driver, int32_t indexKind, int32_t indexCount, bool dynamic)
    : CIndexBuffer(driver, indexKind, indexCount), m_dynamic(dynamic ? 1 : 0)
{
    // m_bytesPerIndex comes from the base class, whose constructor has already run.
    const size_t bytes = BlockBytes(indexCount, m_bytesPerIndex);
    if (bytes == 0)
        throw CException(CString("CIndexBuffer_OGL::CreateIndexBuffer() : FAILED"));
    m_block = new uint8_t[bytes]();
}

CIndexBuffer_OGL::~CIndexBuffer_OGL() { delete[] m_block; }

// Opens the whole block, so there is no range to check and the result is always true.
bool CIndexBuffer_OGL::Lock()
{
    m_locked = 1;
    m_lockedData = m_block;
    return true;
}

void CIndexBuffer_OGL::Unlock()
{
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Render target ----

CRenderTarget_OGL::CRenderTarget_OGL(CGraphics_OGL* driver) : CRenderTarget(driver), m_driver(driver) {}

CRenderTarget_OGL::~CRenderTarget_OGL() { FullRelease(); }

// Builds the OpenGL objects by the same path as a later restore. It returns true even when the
// format is not a CTextureFormat_OGL: the cast then gives null and the target has no texture.
bool CRenderTarget_OGL::Create(int32_t width, int32_t height, CTextureFormat* format)
{
    m_width = width;
    m_height = height;
    // Square, unlike the sides of CHardwareTexture_OGL: a 640 x 480 target gets a 1024 x 1024
    // texture.
    m_textureWidth = m_textureHeight = std::max(NextPowerOfTwo(width), NextPowerOfTwo(height));
    m_format = dynamic_cast<CTextureFormat_OGL*>(format);
    RestoreDeviceResources();
    return true;
}

void CRenderTarget_OGL::RestoreDeviceResources()
{
    if (!m_format || m_texture.Exists() || !GetDevice() || m_textureWidth <= 0)
        return;
    glGenTextures(1, &m_texture.name);
    m_driver->BindTexture(m_texture);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_WRAP_S, GL_REPEAT);
    m_driver->SetTextureParameter(m_texture, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Without an earlier SaveImage the pointer is null, and OpenGL reserves storage with undefined
    // contents. Otherwise the saved picture returns in the format and type it was read with.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(m_format->GetInternalFormat()), m_textureWidth, m_textureHeight, 0,
                 m_format->GetPixelFormatGL(), m_format->GetPixelType(), m_savedPixels);
    if (m_driver->HasFramebufferObjects())
    {
        const SGLFunctions& gl = m_driver->GetGL();
        gl.glGenFramebuffersEXT(1, &m_framebuffer);
        // Bound directly, not through the driver, so the driver's record is unchanged and the last
        // call can put that framebuffer back.
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_framebuffer);
        gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_texture.name, 0);
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_driver->GetBoundFramebuffer());
    }
}

// Leaves m_savedPixels alone, so SaveImage, this method and RestoreDeviceResources, in that order,
// carry the picture over.
void CRenderTarget_OGL::ReleaseDeviceResources()
{
    if (!GetDevice())
        return;
    if (m_framebuffer != 0)
    {
        // A bound framebuffer that is deleted leaves the window's bound in its place.
        if (m_driver->GetBoundFramebuffer() == m_framebuffer)
            m_driver->BindFramebuffer(0);
        m_driver->GetGL().glDeleteFramebuffersEXT(1, &m_framebuffer);
        m_framebuffer = 0;
    }
    if (m_texture.Exists())
    {
        m_driver->ForgetTexture(m_texture);
        glDeleteTextures(1, &m_texture.name);
        m_texture = SGLTexture();
    }
}

void CRenderTarget_OGL::FullRelease()
{
    ReleaseDeviceResources();
    delete[] m_savedPixels;
    m_savedPixels = nullptr;
}

bool CRenderTarget_OGL::SaveImage()
{
    if (!m_format || !m_texture.Exists() || !GetDevice())
        return false;
    // The whole texture is saved, not just the drawn part: 1024 x 1024 at 32 bits takes 4194304
    // bytes.
    const size_t bytes =
        size_t(m_textureWidth) * size_t(m_textureHeight) * size_t(m_format->GetPixelFormat().bitsPerPixel) / 8;
    if (!m_savedPixels)
        m_savedPixels = new uint8_t[bytes];
    m_driver->BindTexture(m_texture);
    // Keeps the rows as tight as the byte count assumes; padded rows could run past the block.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, m_format->GetPixelFormatGL(), m_format->GetPixelType(), m_savedPixels);
    return true;
}

void CRenderTarget_OGL::CopyFromBackBuffer()
{
    if (!m_texture.Exists() || !GetDevice())
        return;
    // The top-left width x height of the back buffer, whose rows OpenGL counts from the bottom.
    const int32_t backHeight = m_driver->GetBackBufferSize().height;
    m_driver->BindTexture(m_texture);
    // With a back buffer 768 high and a target 256 high, reading starts at y = 512 and fills the
    // texture from its lower-left corner.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, backHeight - m_height, m_width, m_height);
}

// Must run before the driver records this target as current, since the path without framebuffer
// objects takes GetCurrentTarget as the one being left.
void CRenderTarget_OGL::SetActive()
{
    const bool isDefault = m_driver->GetDefaultTarget().Get() == this;
    if (m_driver->HasFramebufferObjects())
    {
        // Name 0 stands for the window's own framebuffer.
        m_driver->BindFramebuffer(m_framebuffer);
        if (!isDefault)
            glViewport(0, 0, m_width, m_height);
        else
            m_driver->SetFullViewport();
        return;
    }
    // Without framebuffer objects a target is drawn in the top-left corner of the back buffer,
    // and copied into its texture when another target becomes current.
    CRenderTarget_OGL* current = m_driver->GetCurrentTarget().Get();
    // The copy has to precede drawing to the new target, which may cover the same corner.
    if (current && current->m_texture.Exists())
    {
        m_driver->SetFullViewport();
        current->CopyFromBackBuffer();
    }
    // The offset for other targets equals the one in CopyFromBackBuffer, so the area drawn is the
    // area copied.
    if (isDefault)
        m_driver->SetFullViewport();
    else
        glViewport(0, m_driver->GetBackBufferSize().height - m_height, m_width, m_height);
}

// ---- Shaders ----

CPixelShader_OGL::CPixelShader_OGL(CGraphics* device) : CPixelShader(device)
{
    // Since the constructor throws, no object of this class is ever completed.
    throw CException(CString("Engine::Graphics::CPixelShader_OGL : FAILED : NOT IMPLEMENTED"));
}

CVertexShader_OGL::CVertexShader_OGL(CGraphics* device) : CVertexShader(device)
{
    throw CException(CString("Engine::Graphics::CVertexShader_OGL : FAILED : NOT IMPLEMENTED"));
}

// ---- Creation through the driver ----

void CGraphics_OGL::CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t vertexCount, int32_t stride,
                                       uint32_t vertexFormat, bool dynamic)
{
    // If the constructor throws, the assignment is not reached and out keeps its value.
    out = new CVertexBuffer_OGL(this, vertexCount, stride, vertexFormat, dynamic);
}

void CGraphics_OGL::CreateIndexBuffer(ref_ptr<CIndexBuffer>& out, int32_t indexKind, int32_t indexCount,
                                      bool dynamic)
{
    out = new CIndexBuffer_OGL(this, indexKind, indexCount, dynamic);
}

void CGraphics_OGL::CreatePixelShader(ref_ptr<CPixelShader>& out, const char*)
{
    // Cleared first, so out is empty when the exception reaches the caller.
    out.Reset();
    out = new CPixelShader_OGL(this);
}

void CGraphics_OGL::CreateVertexShader(ref_ptr<CVertexShader>& out, const char*)
{
    out.Reset();
    out = new CVertexShader_OGL(this);
}

void CGraphics_OGL::CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description)
{
    // Held locally until the upload succeeds, so an exception leaves out as it was.
    ref_ptr<CHardwareTexture_OGL> texture = new CHardwareTexture_OGL(this);
    texture->InitFromDescription(description);
    out = texture;
}

void CGraphics_OGL::CreateRenderTarget(ref_ptr<CRenderTarget>& out, int32_t width, int32_t height,
                                       CTextureFormat* format)
{
    ref_ptr<CRenderTarget_OGL> target = new CRenderTarget_OGL(this);
    target->Create(width, height, format);
    out = target;
}

} // namespace Engine::Graphics
