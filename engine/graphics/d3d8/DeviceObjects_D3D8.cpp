// Device objects of the Direct3D 8 driver: textures, vertex and index buffers, render
// targets and the refused shaders.
#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/DirectXLoader.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/image/Bitmap.h"

namespace Engine::Graphics {

using namespace Platform;

namespace {

// Device-side resources for the Direct3D 8 driver are created, filled, released and rebuilt here.
// Pixels travel from a bitmap through optional resampling and a format conversion into a square
// managed texture, while render targets and vertex buffers live in D3DPOOL_DEFAULT. Direct3D 8
// refuses Reset while default-pool resources exist, so ReleaseDeviceResources has to run before a
// reset and RestoreDeviceResources after it. The classes keep their sizes, formats and
// descriptions across that gap, because the rebuild works from those fields alone.
const char* ErrorName(HRESULT result) { return CDirectXDrivers::GetErrorName(result); }

} // namespace

// ---- Texture ----

CHardwareTexture_D3D8::CHardwareTexture_D3D8(CGraphics_D3D8* driver) : CHardwareTexture(driver), m_driver(driver) {}

// ReleaseAll also lets go of the bitmap reference when m_dropBitmap is set, which a plain
// ReleaseTexture would leave to the member's own destructor.
CHardwareTexture_D3D8::~CHardwareTexture_D3D8() { ReleaseAll(); }

void CHardwareTexture_D3D8::ReleaseTexture()
{
    if (m_texture)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
}

// Only the Direct3D texture goes. The description, with its bitmap reference, stays, because
// RestoreDeviceResources needs it to upload again.
void CHardwareTexture_D3D8::ReleaseDeviceResources() { ReleaseTexture(); }

// Once the bitmap reference is dropped here, RestoreDeviceResources finds no pixels and leaves the
// texture empty, so a texture with m_dropBitmap set has to be initialised anew.
void CHardwareTexture_D3D8::ReleaseAll()
{
    ReleaseTexture();
    if (m_dropBitmap)
        m_description.bitmap.Reset();
}

void CHardwareTexture_D3D8::InitFromDescription(const CTextureDescription& description)
{
    m_description = description;
    // Deferral needs both the request and pixels to wait for. A description that asks for it but
    // has no pixels goes straight to Upload, which throws, so the error appears at creation and
    // not at the first use.
    m_deferred = description.deferUpload != 0 && BitmapHasPixels(description.bitmap.Get());
    if (!m_deferred)
        Upload();
}

void CHardwareTexture_D3D8::UploadIfDeferred()
{
    if (!m_deferred)
        return;
    // The flag is cleared before the upload, so an Upload that throws is not repeated on the next
    // call. From then on RestoreDeviceResources treats this as an ordinary texture.
    m_deferred = false;
    Upload();
}

void CHardwareTexture_D3D8::RestoreDeviceResources()
{
    // A texture never bound yet stays deferred: its pixels wait in the bitmap.
    if (m_texture || m_deferred)
        return;
    // A bitmap whose pixels are gone cannot be uploaded again here. Its owner uploads it again
    // (sprite files do so through their manager); until then the texture stays empty, which
    // draws as no texture rather than ending the frame with an exception.
    if (!BitmapHasPixels(m_description.bitmap.Get()))
    {
        const CBitmap* bitmap = m_description.bitmap.Get();
        CLog::Get().WriteLine(
            "Graphics::CHardwareTexture_D3D8::Restore() : Bitmap is not loaded (%d, %d) : left empty for its owner",
            bitmap ? bitmap->GetWidth() : 0, bitmap ? bitmap->GetHeight() : 0);
        return;
    }
    Upload();
}

// Builds the texture from the bitmap in the description, or throws when the pixels or the device
// are missing. An existing texture makes it return at once, so new content for a live texture goes
// through UpdateRect, or needs a ReleaseTexture first.
void CHardwareTexture_D3D8::Upload()
{
    if (m_texture)
        return;
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    CBitmap* bitmap = m_description.bitmap.Get();
    int32_t width = bitmap ? bitmap->GetWidth() : 0;
    int32_t height = bitmap ? bitmap->GetHeight() : 0;
    D3DCAPS8 caps;
    // The device limits cap the size before it is rounded. If the caps cannot be read, the
    // bitmap's own size is used and an oversized request is left for texture creation to refuse.
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps)))
    {
        width = std::min<int32_t>(width, int32_t(caps.MaxTextureWidth));
        height = std::min<int32_t>(height, int32_t(caps.MaxTextureHeight));
    }
    // Textures are square with power-of-two sides, the larger side deciding: a 300 by 200 bitmap
    // gives 512 and 256, so the texture becomes 512 by 512 and the image is stretched over all of
    // it.
    const int32_t size = std::max(NextPowerOfTwo(width), NextPowerOfTwo(height));
    if (!BitmapHasPixels(bitmap))
        throw CException("Graphics::CHardwareTexture_D3D8::CreateInternal(...) : Bitmap is not loaded (%d, %d)",
                         bitmap ? bitmap->GetWidth() : 0, bitmap ? bitmap->GetHeight() : 0);
    if (!device)
        throw CException(CString("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : no device"));

    const CPixelFormat* sourceFormat = &bitmap->GetFormat();
    const void* pixels = bitmap->GetPixels();
    // This local owns the resampled pixels, and the two pointers above may be redirected into it.
    // It has to stay alive until CreateFromBitmap has finished converting.
    CBitmapHeader resized;
    if (bitmap->GetWidth() != size || bitmap->GetHeight() != size)
    {
        ResampleForTexture(*bitmap, size, size, resized);
        sourceFormat = &resized.format;
        pixels = resized.pixels;
    }
    const CVideoMode& mode = m_driver->GetCurrentMode();
    m_formatIndex = m_driver->ChooseTextureFormat(*sourceFormat, mode.colorBits + mode.alphaBits,
                                                  m_description.formatRequest);
    ref_ptr<CTextureFormat> format = m_driver->GetTextureFormat(m_formatIndex);
    ReleaseTexture();
    // CreateFromBitmap throws on failure, so m_size and the freeing of the bitmap's pixels below
    // are reached only once the texture exists.
    CreateFromBitmap(*sourceFormat, pixels, size, *format, D3DPOOL_MANAGED);
    m_size = size;
    // The managed texture keeps its own copy of the pixels, so the bitmap's are freed when
    // the description asks; such a texture comes back after a device reset only when its
    // owner uploads it again.
    if (m_description.releasePixels)
        bitmap->FreePixels();
}

// Creates a texture of size by size, converts the pixels into its top level and stores it in
// m_texture. The device is used unchecked, so the caller must have made sure there is one, as
// Upload does. Each failure releases the new texture before throwing.
void CHardwareTexture_D3D8::CreateFromBitmap(const CPixelFormat& sourceFormat, const void* pixels, int32_t size,
                                             const CTextureFormat& format, D3DPOOL pool)
{
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    const char* poolName = pool == D3DPOOL_MANAGED ? "D3DPOOL_MANAGED" : "D3DPOOL_SYSTEMMEM";
    // Held in a local until the last step has succeeded, so a failure part way never leaves
    // m_texture pointing at a half-filled texture.
    IDirect3DTexture8* texture = nullptr;
    HRESULT result = D3DXCreateTexture(device, UINT(size), UINT(size), m_description.mipmap ? D3DX_DEFAULT : 0, 0,
                                       D3DFORMAT(format.GetDriverCode()), pool, &texture);
    if (FAILED(result) || !texture)
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : %s : %s", poolName,
                         ErrorName(result));
    D3DSURFACE_DESC desc;
    result = texture->GetLevelDesc(0, &desc);
    if (FAILED(result))
    {
        texture->Release();
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : GetLevelDesc(...) : %s",
                         ErrorName(result));
    }
    D3DLOCKED_RECT locked;
    // A null rectangle locks the whole level. The driver chooses the row pitch, which may exceed
    // the width in bytes, so locked.Pitch is handed to the conversion and not computed.
    result = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(result))
    {
        texture->Release();
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : LockRect(...) : %s",
                         ErrorName(result));
    }
    if (!locked.pBits)
    {
        texture->UnlockRect(0);
        texture->Release();
        throw CException(
            CString("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : LockRect(...) : FAILED : NULL buffer "
                    "pointer"));
    }
    // An exception from the conversion would otherwise leave the texture locked and its reference
    // lost, so both are undone before it travels on.
    try
    {
        ConvertPixels(size, size, sourceFormat, pixels, 0, format.GetPixelFormat(), locked.pBits, locked.Pitch,
                      m_description.colorDither, m_description.alphaDither);
    }
    catch (...)
    {
        texture->UnlockRect(0);
        texture->Release();
        throw;
    }
    result = texture->UnlockRect(0);
    if (FAILED(result))
    {
        texture->Release();
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : UnlockRect(...) : %s",
                         ErrorName(result));
    }
    m_texture = texture;
}

// Copies a changed rectangle of the bitmap into the live texture. Right and bottom are exclusive.
// With no texture yet, or with the bitmap's pixels already freed, it does nothing. Coordinates are
// used unscaled, so they match the texture only where the bitmap was not resampled.
void CHardwareTexture_D3D8::UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CBitmap* bitmap = m_description.bitmap.Get();
    if (!m_texture || !BitmapHasPixels(bitmap))
        return;
    // Only the part that lies in both the bitmap and the texture is copied, from its own
    // place in the bitmap to the same place in the texture.
    left = std::max(left, 0);
    top = std::max(top, 0);
    // With a 256-pixel bitmap and texture, a request from -5 to 300 becomes 0 to 256. A rectangle
    // wholly outside ends with right at or below left and is dropped by the test below.
    right = std::min({right, bitmap->GetWidth(), m_size});
    bottom = std::min({bottom, bitmap->GetHeight(), m_size});
    if (right <= left || bottom <= top)
        return;
    const CVideoMode& mode = m_driver->GetCurrentMode();
    const CPixelFormat& sourceFormat = bitmap->GetFormat();
    m_formatIndex =
        m_driver->ChooseTextureFormat(sourceFormat, mode.colorBits + mode.alphaBits, m_description.formatRequest);
    const CPixelFormat destFormat = m_driver->GetTextureFormat(m_formatIndex)->GetPixelFormat();
    // Pixel formats lock just the rectangle, so that only that part travels to the device;
    // block formats are converted from the start of the level as a whole.
    const bool inPlace = sourceFormat.kind == PIXEL_KIND_MASKS && destFormat.kind == PIXEL_KIND_MASKS;
    const RECT area{left, top, right, bottom};
    D3DLOCKED_RECT locked;
    HRESULT result = m_texture->LockRect(0, &locked, inPlace ? &area : nullptr, 0);
    if (FAILED(result))
    {
        // A failed lock or unlock drops the texture. RestoreDeviceResources can then build it
        // again from the bitmap, since it skips textures that still exist.
        ReleaseTexture();
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : LockRect(...) : %s",
                         ErrorName(result));
    }
    if (!locked.pBits)
    {
        m_texture->UnlockRect(0);
        ReleaseTexture();
        throw CException(
            CString("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : LockRect(...) : FAILED : NULL buffer "
                    "pointer"));
    }
    // Bytes in one full bitmap row, not in the rectangle: a bitmap 256 wide at 16 bits gives 512.
    // The conversion needs this step to get from one row of the rectangle to the next.
    const int32_t sourcePitch = bitmap->GetWidth() * sourceFormat.bitsPerPixel / 8;
    const auto* source = reinterpret_cast<const uint8_t*>(bitmap->GetPixels());
    // The lock returned a pointer to the rectangle's corner, so the source must start at the same
    // corner. For left 4 and top 10 in that 16-bit bitmap the offset is 10 * 512 + 4 * 2 = 5128
    // bytes.
    if (inPlace)
        source += size_t(top) * sourcePitch + size_t(left) * sourceFormat.GetBytesPerPixel();
    try
    {
        ConvertPixels(right - left, bottom - top, sourceFormat, source, sourcePitch, destFormat, locked.pBits,
                      locked.Pitch, m_description.colorDither, m_description.alphaDither);
    }
    catch (...)
    {
        // Unlike a failed lock, a failed conversion keeps the texture, which may now hold part of
        // the new pixels. It still has to be unlocked before the exception leaves.
        m_texture->UnlockRect(0);
        throw;
    }
    result = m_texture->UnlockRect(0);
    if (FAILED(result))
    {
        ReleaseTexture();
        throw CException("CHardwareTexture_D3D8::CreateFromBitmap()::CreateTexture() : UnlockRect(...) : %s",
                         ErrorName(result));
    }
}

// ---- Vertex buffer ----

CVertexBuffer_D3D8::CVertexBuffer_D3D8(CGraphics_D3D8* driver, int32_t vertexCount, int32_t stride,
                                       uint32_t vertexFormat, bool dynamic)
    : CVertexBuffer(driver, vertexCount, stride, vertexFormat, dynamic), m_driver(driver)
{
    // Throws when the buffer cannot be made, so a constructed vertex buffer starts with device
    // memory behind it.
    CreateBuffer();
}

CVertexBuffer_D3D8::~CVertexBuffer_D3D8() { ReleaseDeviceResources(); }

// Does nothing when a buffer exists. The buffer is in the default pool, so it must be released
// before a device reset and created again afterwards, and its contents do not come back by
// themselves.
void CVertexBuffer_D3D8::CreateBuffer()
{
    if (m_buffer)
        return;
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    // The product is taken in 64 bits so that it cannot wrap: 70000 vertices of 40000 bytes make
    // 2,800,000,000, which the 0x7FFFFFFF limit then refuses. Zero and negative counts are refused
    // as well.
    const int64_t bytes = int64_t(m_vertexCount) * m_stride;
    if (!device || bytes <= 0 || bytes > 0x7FFFFFFF ||
        FAILED(device->CreateVertexBuffer(UINT(bytes), D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                          D3D8VertexFormat(m_vertexFormat), D3DPOOL_DEFAULT, &m_buffer)) ||
        !m_buffer)
    {
        m_buffer = nullptr;
        throw CException(CString("CVertexBuffer_D3D8::CreateVertexBuffer() : FAILED"));
    }
}

void CVertexBuffer_D3D8::ReleaseDeviceResources()
{
    if (m_buffer)
    {
        // A buffer still locked is unlocked before its release. The lock state is then cleared,
        // since m_lockedData pointed into memory that no longer belongs to this object.
        if (m_locked)
            m_buffer->Unlock();
        m_buffer->Release();
        m_buffer = nullptr;
    }
    m_locked = 0;
    m_lockedData = nullptr;
}

// With discard the old contents are given up and the driver may hand out fresh memory, so drawing
// need not be waited for. Without it the caller promises not to write over vertices that pending
// draws still use. On failure it throws and leaves the lock state unchanged.
void CVertexBuffer_D3D8::Lock(int32_t byteOffset, int32_t byteSize, bool discard)
{
    if (!m_buffer)
        throw CException("CVertexBuffer_D3D8::Lock() : %s", ErrorName(D3DERR_INVALIDCALL));
    BYTE* data = nullptr;
    const HRESULT result =
        m_buffer->Lock(UINT(byteOffset), UINT(byteSize), &data, discard ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE);
    if (FAILED(result))
        throw CException("CVertexBuffer_D3D8::Lock() : %s", ErrorName(result));
    m_locked = 1;
    m_lockedData = data;
}

void CVertexBuffer_D3D8::Unlock()
{
    if (m_buffer)
        m_buffer->Unlock();
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Index buffer ----

CIndexBuffer_D3D8::CIndexBuffer_D3D8(CGraphics_D3D8* driver, int32_t indexKind, int32_t indexCount, bool dynamic)
    : CIndexBuffer(driver, indexKind, indexCount), m_driver(driver), m_dynamic(dynamic ? 1 : 0)
{
    // Index buffers are made in the managed pool, where the runtime keeps a system-memory copy.
    // They survive a device reset, so this class needs no release and restore pair like the vertex
    // buffer's.
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    const int64_t bytes = int64_t(m_bytesPerIndex) * m_indexCount;
    if (!device || bytes <= 0 || bytes > 0x7FFFFFFF ||
        FAILED(device->CreateIndexBuffer(UINT(bytes), 0, indexKind == INDEX_32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &m_buffer)) ||
        !m_buffer)
    {
        m_buffer = nullptr;
        throw CException(CString("CIndexBuffer_D3D8::CreateIndexBuffer() : FAILED"));
    }
}

CIndexBuffer_D3D8::~CIndexBuffer_D3D8()
{
    if (m_buffer)
    {
        if (m_locked)
            m_buffer->Unlock();
        m_buffer->Release();
    }
}

// Locks the whole buffer, as offset 0 and size 0 mean in Direct3D. A failure is logged and
// returned as false where the vertex buffer throws, so the caller must test the result before
// using m_lockedData.
bool CIndexBuffer_D3D8::Lock()
{
    BYTE* data = nullptr;
    const HRESULT result = m_buffer ? m_buffer->Lock(0, 0, &data, 0) : D3DERR_INVALIDCALL;
    if (FAILED(result))
    {
        CLog::Get().WriteLine("CIndexBuffer_D3D8::Lock() : %s", ErrorName(result));
        return false;
    }
    m_locked = 1;
    m_lockedData = data;
    return true;
}

void CIndexBuffer_D3D8::Unlock()
{
    if (m_buffer)
        m_buffer->Unlock();
    m_locked = 0;
    m_lockedData = nullptr;
}

// ---- Render target ----

namespace {

// Releases a COM object, logs the reference count that Release returns and clears the pointer. A
// count above zero means somebody still holds the object, which would block a device reset for
// default-pool resources. The line must contain one integer placeholder.
template <class T>
void ReleaseLogged(T*& object, const char* line)
{
    if (object)
    {
        CLog::Get().WriteLine(line, int(object->Release()));
        object = nullptr;
    }
}

} // namespace

CRenderTarget_D3D8::CRenderTarget_D3D8(CGraphics_D3D8* driver) : CRenderTarget(driver), m_driver(driver) {}

CRenderTarget_D3D8::~CRenderTarget_D3D8() { FullRelease(); }

// Makes a texture that can be rendered to and takes its top surface. A null format selects
// A8R8G8B8. Failures are thrown, so the returned value is always true.
bool CRenderTarget_D3D8::Create(int32_t width, int32_t height, CTextureFormat* format)
{
    m_format = format ? D3DFORMAT(format->GetDriverCode()) : D3DFMT_A8R8G8B8;
    m_textureWidth = NextPowerOfTwo(width);
    m_textureHeight = NextPowerOfTwo(height);
    // The texture is square, but the requested size is kept apart in m_width and m_height: a 300
    // by 200 target gets a 512 by 512 texture, and SetActive limits drawing to the 300 by 200
    // part.
    m_textureWidth = m_textureHeight = std::max(m_textureWidth, m_textureHeight);
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    if (!device || FAILED(D3DXCreateTexture(device, UINT(m_textureWidth), UINT(m_textureHeight), 1,
                                            D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &m_texture)) ||
        !m_texture)
    {
        m_texture = nullptr;
        throw CException(CString("CRenderTarget_D3D8::Create(...) : FAILED"));
    }
    if (FAILED(m_texture->GetSurfaceLevel(0, &m_surface)) || !m_surface)
    {
        m_surface = nullptr;
        throw CException(CString("CRenderTarget_D3D8::Create(...) : GetSurfaceLevel(...) : FAILED"));
    }
    m_width = width;
    m_height = height;
    return true;
}

// Wraps the device's own render target instead of making a texture, so m_texture stays null. Both
// getters add a reference, which has to be released before the device can be reset.
void CRenderTarget_D3D8::CreateDefault()
{
    m_default = 1;
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    if (!device || FAILED(device->GetRenderTarget(&m_surface)) || !m_surface)
    {
        m_surface = nullptr;
        throw CException(CString("CRenderTarget_D3D8::CreateDefault() : FAILED"));
    }
    m_format = m_driver->GetPresentParameters().BackBufferFormat;
    // A device without a depth buffer is accepted here: the target simply has no depth surface.
    // The restore path is stricter when the present parameters ask for one.
    if (FAILED(device->GetDepthStencilSurface(&m_depthSurface)))
        m_depthSurface = nullptr;
    D3DSURFACE_DESC desc;
    if (SUCCEEDED(m_surface->GetDesc(&desc)))
    {
        m_width = m_textureWidth = int32_t(desc.Width);
        m_height = m_textureHeight = int32_t(desc.Height);
    }
}

// Rebuilds what ReleaseDeviceResources gave up, by the kind recorded in m_default: the device's
// surfaces are fetched again, or a texture of the remembered size and format is created. A target
// that still has its resources is left alone.
void CRenderTarget_D3D8::RestoreDeviceResources()
{
    if (m_texture)
        return;
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    if (!device)
        return;
    if (m_default)
    {
        if (m_surface)
            return;
        if (FAILED(device->GetRenderTarget(&m_surface)) || !m_surface)
        {
            m_surface = nullptr;
            throw CException(CString("CRenderTarget_D3D8::Restore() : GetRenderTarget(...) : FAILED"));
        }
        if (m_driver->GetPresentParameters().EnableAutoDepthStencil &&
            (FAILED(device->GetDepthStencilSurface(&m_depthSurface)) || !m_depthSurface))
        {
            m_depthSurface = nullptr;
            throw CException(CString("CRenderTarget_D3D8::Restore() : GetDepthStencilSurface(...) : FAILED"));
        }
    }
    else
    {
        if (m_textureWidth <= 0)
            return; // never created
        if (FAILED(D3DXCreateTexture(device, UINT(m_textureWidth), UINT(m_textureHeight), 1, D3DUSAGE_RENDERTARGET,
                                     m_format, D3DPOOL_DEFAULT, &m_texture)) ||
            !m_texture)
        {
            m_texture = nullptr;
            throw CException(CString("CRenderTarget_D3D8::Restore() : D3DXCreateTexture(...) : FAILED"));
        }
        if (FAILED(m_texture->GetSurfaceLevel(0, &m_surface)) || !m_surface)
        {
            m_surface = nullptr;
            throw CException(CString("CRenderTarget_D3D8::Restore() : GetSurfaceLevel(...) : FAILED"));
        }
    }
    // A new texture starts with undefined contents, so the image kept by SaveImage is copied back.
    // A failed copy is only logged, because the target itself is usable. The saved image is kept
    // for a later restore.
    if (m_savedImage)
    {
        RECT rect{0, 0, m_textureWidth, m_textureHeight};
        POINT at{0, 0};
        if (FAILED(device->CopyRects(m_savedImage, &rect, 1, m_surface, &at)))
            CLog::Get().WriteLine("CRenderTarget_D3D8::Restore() : CopyRects(...) : FAILED");
    }
}

// The saved image, the sizes, the format and m_default are kept on purpose, as
// RestoreDeviceResources depends on them.
void CRenderTarget_D3D8::ReleaseDeviceResources()
{
    ReleaseLogged(m_depthSurface, "m_pd3dZBuffer->Release() : %d");
    ReleaseLogged(m_surface, "m_pd3dSurface->Release() : %d");
    ReleaseLogged(m_texture, "m_pd3dTexture->Release() : %d");
}

// Also gives up the saved image and the default mark. A default target released this way needs
// CreateDefault again, since a restore would no longer recognise it.
void CRenderTarget_D3D8::FullRelease()
{
    ReleaseLogged(m_savedImage, "m_pd3dRestoreSurface->Release() : %d");
    ReleaseLogged(m_surface, "m_pd3dSurface->Release() : %d");
    ReleaseLogged(m_texture, "m_pd3dTexture->Release() : %d");
    ReleaseLogged(m_depthSurface, "m_pd3dZBuffer->Release() : %d");
    m_default = 0;
}

// Copies the target into an image surface, which Direct3D 8 places in system memory, so it
// outlives a reset. The surface is reused by later calls. It has the target's size and format, as
// CopyRects does no conversion or stretching.
bool CRenderTarget_D3D8::SaveImage()
{
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    if (!m_savedImage)
    {
        if (!device || FAILED(device->CreateImageSurface(UINT(m_textureWidth), UINT(m_textureHeight), m_format,
                                                         &m_savedImage)) ||
            !m_savedImage)
        {
            m_savedImage = nullptr;
            throw CException(CString("CRenderTarget_D3D8::SaveImage() : CreateImageSurface() : FAILED"));
        }
    }
    RECT rect{0, 0, m_textureWidth, m_textureHeight};
    POINT at{0, 0};
    if (!m_surface || FAILED(device->CopyRects(m_surface, &rect, 1, m_savedImage, &at)))
    {
        // The saved surface is dropped when the copy fails, so that a later restore cannot bring
        // back stale or undefined pixels.
        ReleaseLogged(m_savedImage, "m_pd3dRestoreSurface->Release() : %d");
        throw CException(CString("CRenderTarget_D3D8::Invalidate() : CopyRects(...) : FAILED"));
    }
    return true;
}

// Copies the whole default target into this one. The result of the copy is ignored, so a failure
// leaves the old contents without notice.
void CRenderTarget_D3D8::CopyFromBackBuffer()
{
    IDirect3DDevice8* device = m_driver ? m_driver->GetD3DDevice() : nullptr;
    ref_ptr<CRenderTarget> target;
    if (!device || !m_surface)
        return;
    m_driver->GetDefaultRenderTarget(target);
    // The cast relies on the driver's constructor, which makes its default target of this very
    // class.
    auto* source = static_cast<CRenderTarget_D3D8*>(target.Get());
    if (source && source->GetSurface())
        device->CopyRects(source->GetSurface(), nullptr, 0, m_surface, nullptr);
}

// Directs drawing to this target and does nothing when the driver already names it as current. The
// driver's record of the current target is not changed here.
void CRenderTarget_D3D8::SetActive()
{
    if (m_driver->GetCurrentTarget().Get() == this)
        return;
    IDirect3DDevice8* device = m_driver->GetD3DDevice();
    // Targets made by Create have no depth surface, so a null is passed for it and drawing into
    // them runs without a depth buffer.
    if (!device || FAILED(device->SetRenderTarget(m_surface, m_depthSurface)))
        throw CException(CString("CRenderTarget_D3D8::SetActive() : FAILED"));
    if (m_default)
        m_driver->SetFullViewport();
    else
    {
        // SetRenderTarget resets the viewport to the whole surface, so it has to be narrowed
        // afterwards to the requested size.
        D3DVIEWPORT8 viewport;
        viewport.Width = DWORD(std::max(m_width, 0));
        viewport.Height = DWORD(std::max(m_height, 0));
        viewport.MinZ = 0.0f;
        viewport.MaxZ = 1.0f;
        if (FAILED(device->SetViewport(&viewport)))
            throw CException(CString("CRenderTarget_D3D8::SetActive() : SetViewport(...) : FAILED"));
    }
}

// ---- Shaders ----

CPixelShader_D3D8::CPixelShader_D3D8(CGraphics* device) : CPixelShader(device)
{
    // Construction always throws, so no pixel shader object of this driver can exist and callers
    // must be ready for the exception.
    throw CException(CString("Engine::Graphics::CPixelShader_D3D8 : FAILED : NOT IMPLEMENTED"));
}

CVertexShader_D3D8::CVertexShader_D3D8(CGraphics* device) : CVertexShader(device)
{
    // Refused in the same way as the pixel shader, before any object comes into being.
    throw CException(CString("Engine::Graphics::CVertexShader_D3D8 : FAILED : NOT IMPLEMENTED"));
}

} // namespace Engine::Graphics
