// Device objects of the software driver: textures, vertex and index buffers and render targets
// in system memory, and the refused shaders.
#include <algorithm>
#include <new>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "engine/image/Bitmap.h"

namespace Engine::Graphics {

namespace {

// Buffers and targets larger than this are refused like any failed allocation.
constexpr int64_t kMaxBytes = int64_t(1) << 31;

// Dividing the limit rather than multiplying first means the product is formed only once it is
// known to fit. With a unit of 2^30 the quotient is 2, so a count of 2 passes with exactly 2^31
// bytes and a count of 3 throws. A unit of zero skips the division and gives zero bytes.
size_t CheckedBytes(int64_t count, int64_t unit)
{
    if (count < 0 || unit < 0 || (unit != 0 && count > kMaxBytes / unit))
        throw std::bad_alloc();
    return size_t(count * unit);
}

// Exchanges bytes 0 and 2 of the pixels of a rectangle.
void SwapRedBlueIn(CBitmap& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    for (int32_t y = top; y < bottom; ++y)
    {
        uint32_t* row = bitmap.GetPixels() + int64_t(y) * bitmap.GetWidth();
        for (int32_t x = left; x < right; ++x)
            row[x] = SwapRedBlue(row[x]);
    }
}

} // namespace

// ---- Texture ----

CHardwareTexture_SFTW::CHardwareTexture_SFTW(CGraphics_SFTW* driver)
    : CHardwareTexture(driver), m_pixels(new CBitmap), m_frameByteOrder(driver && driver->GetFrameByteOrder() ? 1 : 0)
{
}

// The whole description is kept because later restores and UpdateRect read the source bitmap and
// the dither settings from it again.
void CHardwareTexture_SFTW::InitFromDescription(const CTextureDescription& description)
{
    m_description = description;
    RestoreDeviceResources();
}

void CHardwareTexture_SFTW::RestoreDeviceResources()
{
    // Texels that are still there are left alone, so a restore does nothing after a release that
    // kept them.
    if (m_pixels->GetPixels())
        return;
    CBitmap* source = m_description.bitmap.Get();
    // A bitmap without pixels leaves the texture without texels: its creation then fails, and a
    // texture whose source pixels are gone keeps the texels it has (see ReleaseDeviceResources).
    if (!BitmapHasPixels(source))
        return;
    // A new bitmap: its red/blue-swapped flag starts clear.
    m_pixels = new CBitmap;
    m_pixels->Create(source->GetWidth(), source->GetHeight());
    try
    {
        ConvertPixels(source->GetWidth(), source->GetHeight(), source->GetFormat(), source->GetPixels(), 0,
                      DefaultPixelFormat, m_pixels->GetPixels(), 0, m_description.colorDither,
                      m_description.alphaDither);
    }
    catch (...)
    {
        // Half-converted pixels must not stay: the test at the top of this method would take them
        // for a finished texture on the next restore.
        m_pixels->FreePixels();
        throw;
    }
    // The source is freed only after the conversion has succeeded, since a failed one needs it for
    // another try. From then on the texels are the sole copy.
    if (m_description.releasePixels)
        source->FreePixels();
    // ConvertPixels writes DefaultPixelFormat whatever the frame's order is, so the exchange has
    // to follow it.
    if (m_frameByteOrder)
        m_pixels->SwapRedBlue();
}

void CHardwareTexture_SFTW::ReleaseDeviceResources()
{
    if (!BitmapHasPixels(m_description.bitmap.Get()))
        return;
    // The bitmap is replaced, not emptied, so a caller that still holds a reference to the old
    // one, as DrawPrimitive does during a call, keeps valid pixels.
    m_pixels = new CBitmap;
}

// Right and bottom are exclusive. On a texture 8 pixels wide, a rectangle from -5 to 10 is clipped
// to 0 to 8, and one with nothing left after clipping is ignored.
void CHardwareTexture_SFTW::UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBitmap* source = m_description.bitmap.Get();
    if (!BitmapHasPixels(source) || !m_pixels->GetPixels())
        return;
    // The rectangle at its own place in both bitmaps, inside both of them.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min({right, source->GetWidth(), m_pixels->GetWidth()});
    bottom = std::min({bottom, source->GetHeight(), m_pixels->GetHeight()});
    if (right <= left || bottom <= top)
        return;
    const CPixelFormat& format = source->GetFormat();
    if (format.kind != PIXEL_KIND_MASKS)
    {
        // Block formats cannot start in the middle of a block: the texels are made again whole.
        m_pixels = new CBitmap;
        // The empty bitmap set just above is what gets this call past its early return. It also
        // applies the byte order and releasePixels as a first creation would.
        RestoreDeviceResources();
        return;
    }
    const int32_t sourcePitch = source->GetWidth() * format.bitsPerPixel / 8;
    const int32_t destPitch = m_pixels->GetWidth() * 4;
    const auto* from = reinterpret_cast<const uint8_t*>(source->GetPixels()) + int64_t(top) * sourcePitch +
                       int64_t(left) * format.GetBytesPerPixel();
    uint32_t* to = m_pixels->GetPixels() + int64_t(top) * m_pixels->GetWidth() + left;
    ConvertPixels(right - left, bottom - top, format, from, sourcePitch, DefaultPixelFormat, to, destPitch,
                  m_description.colorDither, m_description.alphaDither);
    // Only the pixels just converted are exchanged. The rest are already in the frame's order, and
    // a second exchange would undo it.
    if (m_frameByteOrder)
        SwapRedBlueIn(*m_pixels, left, top, right, bottom);
}

void CHardwareTexture_SFTW::SetFrameByteOrder(bool frameByteOrder)
{
    // The bitmap's own flag is compared, so asking twice for the same order does not exchange the
    // channels back.
    if (m_pixels->GetPixels() && m_pixels->IsRedBlueSwapped() != frameByteOrder)
        m_pixels->SwapRedBlue();
    // The order is stored even when there are no texels, so that the next restore applies it.
    m_frameByteOrder = frameByteOrder ? 1 : 0;
}

// ---- Vertex buffer ----

CVertexBuffer_SFTW::CVertexBuffer_SFTW(CGraphics* device, int32_t vertexCount, int32_t stride, uint32_t vertexFormat,
                                       bool dynamic)
    : CVertexBuffer(device, vertexCount, stride, vertexFormat, dynamic)
{
    m_data.assign(CheckedBytes(vertexCount, stride), 0);
}

void CVertexBuffer_SFTW::Lock(int32_t byteOffset, int32_t byteSize, bool)
{
    // The sum is formed in 64 bits so that a large offset and size cannot wrap past the check. An
    // empty range right at the end of the buffer is accepted.
    if (byteOffset < 0 || byteSize < 0 || int64_t(byteOffset) + byteSize > int64_t(m_data.size()))
        throw CException(CString("CVertexBuffer_SFTW::Lock() : FAILED"));
    m_locked = 1;
    m_lockedData = m_data.data() + byteOffset;
}

// Callers write straight into m_data, so there is nothing to copy back here.
void CVertexBuffer_SFTW::Unlock()
{
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Index buffer ----

CIndexBuffer_SFTW::CIndexBuffer_SFTW(CGraphics* device, int32_t indexKind, int32_t indexCount, bool dynamic)
    : CIndexBuffer(device, indexKind, indexCount), m_dynamic(dynamic ? 1 : 0)
{
    m_data.assign(CheckedBytes(indexCount, m_bytesPerIndex), 0);
}

bool CIndexBuffer_SFTW::Lock()
{
    m_locked = 1;
    m_lockedData = m_data.data();
    return true;
}

void CIndexBuffer_SFTW::Unlock()
{
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Render target ----

bool CRenderTarget_SFTW::Create(int32_t width, int32_t height, CTextureFormat*)
{
    // This has to come before the multiplication: -2 by -3 would give a count of 6 and pass
    // CheckedBytes.
    if (width < 0 || height < 0)
        throw std::bad_alloc();
    // The limit applies to bytes while the vector holds pixels: 640 by 480 is checked as 1228800
    // bytes and stored as 307200 pixels.
    m_ownPixels.assign(CheckedBytes(int64_t(width) * height, 4) / 4, 0u);
    m_pixels = m_ownPixels.data();
    m_width = m_textureWidth = width;
    m_height = m_textureHeight = height;
    m_pitch = width * 4;
    return true;
}

// The memory is borrowed: the caller keeps ownership and must detach it with a null pointer before
// freeing it, as TearDownGDI does. Null also zeroes the size and pitch, and DrawPrimitive then
// draws nothing.
void CRenderTarget_SFTW::SetFrameBuffer(uint32_t* pixels, int32_t width, int32_t height, int32_t pitch)
{
    m_ownPixels.clear();
    m_pixels = pixels;
    m_width = m_textureWidth = pixels ? width : 0;
    m_height = m_textureHeight = pixels ? height : 0;
    m_pitch = pixels ? pitch : 0;
}

// ---- Shaders ----

CPixelShader_SFTW::CPixelShader_SFTW(CGraphics* device) : CPixelShader(device)
{
    // Throwing from the constructor means no shader object ever exists, so CreatePixelShader
    // passes the exception on and leaves its output reference as it was.
    throw CException(CString("Engine::Graphics::CPixelShader_SFTW : FAILED : NOT IMPLEMENTED"));
}

CVertexShader_SFTW::CVertexShader_SFTW(CGraphics* device) : CVertexShader(device)
{
    throw CException(CString("Engine::Graphics::CVertexShader_SFTW : FAILED : NOT IMPLEMENTED"));
}

// ---- Creation through the driver ----

void CGraphics_SFTW::CreateVertexBuffer(ref_ptr<CVertexBuffer>& out, int32_t vertexCount, int32_t stride,
                                        uint32_t vertexFormat, bool dynamic)
{
    out = new CVertexBuffer_SFTW(this, vertexCount, stride, vertexFormat, dynamic);
}

void CGraphics_SFTW::CreateIndexBuffer(ref_ptr<CIndexBuffer>& out, int32_t indexKind, int32_t indexCount, bool dynamic)
{
    out = new CIndexBuffer_SFTW(this, indexKind, indexCount, dynamic);
}

void CGraphics_SFTW::CreatePixelShader(ref_ptr<CPixelShader>& out, const char*)
{
    out = new CPixelShader_SFTW(this);
}

void CGraphics_SFTW::CreateVertexShader(ref_ptr<CVertexShader>& out, const char*)
{
    out = new CVertexShader_SFTW(this);
}

void CGraphics_SFTW::CreateHardwareTexture(ref_ptr<CHardwareTexture>& out, const CTextureDescription& description)
{
    // A local reference owns the texture while its pixels are converted, so an exception frees it
    // and leaves the caller's reference unchanged. Missing source pixels are handled differently:
    // the caller's reference is cleared.
    ref_ptr<CHardwareTexture_SFTW> texture = new CHardwareTexture_SFTW(this);
    texture->InitFromDescription(description);
    if (!texture->HasPixels())
    {
        CLog::Get().WriteLine("CGraphics_SFTW::CreateHardwareTexture() : FAILED");
        out.Reset();
        return;
    }
    texture->SetFrameByteOrder(m_frameByteOrder != 0);
    out = texture.Get();
}

void CGraphics_SFTW::CreateRenderTarget(ref_ptr<CRenderTarget>& out, int32_t width, int32_t height,
                                        CTextureFormat* format)
{
    // The target reaches the caller only after Create has succeeded; a refused size throws and the
    // local reference frees the object.
    ref_ptr<CRenderTarget_SFTW> target = new CRenderTarget_SFTW(this);
    target->Create(width, height, format);
    out = target.Get();
}

} // namespace Engine::Graphics
