/*
 * Carries the kit's drawing calls over to the engine's renderer. Blend codes and vertex format
 * bits are translated, while buffers and textures are wrapped in objects that the kit knows only
 * by their interfaces. A bitmap description becomes an engine image and then a texture from the
 * device's holder. SetTexture stores the bound texture and DrawQuads hands it to the renderer with
 * the vertex buffer, so the texture must be set before the quads that use it.
 */
#include "particles/VulkGraphicsDevice.h"

#include <cstring>

#include "engine/core/io/AbstractFile.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/Bitmap.h"

namespace Particles {

using namespace Engine::Graphics;
using VulkParticles::VulkGraphics::IVulkBitmap;
using VulkParticles::VulkGraphics::IVulkTexture;
using VulkParticles::VulkGraphics::IVulkVertexBuffer;

int32_t CVulkEngineVertexBuffer::CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t discard)
{
    // Lock does the range check, so a bad range gives -1 here with nothing copied.
    uint8_t* data = Lock(byteOffset, byteCount, discard);
    if (!data)
        return -1;
    std::memcpy(data, source, size_t(byteCount));
    return Unlock();
}

uint8_t* CVulkEngineVertexBuffer::Lock(int32_t byteOffset, int32_t byteCount, int32_t discard)
{
    // The sum is made in 64 bits so that a large offset plus count cannot wrap round and pass. For
    // 100 vertices of 24 bytes the limit is 2400: offset 2304 with 96 bytes just fits, offset 2305
    // is refused.
    if (!m_buffer || byteOffset < 0 || byteCount < 0 ||
        int64_t(byteOffset) + byteCount > int64_t(m_buffer->GetVertexCount()) * m_buffer->GetStride())
        return nullptr;
    m_buffer->Lock(byteOffset, byteCount, discard != 0);
    void* data = m_buffer->GetData();
    // A caller that gets null does not call Unlock, so the renderer's lock is undone here.
    if (!data)
        m_buffer->Unlock();
    return static_cast<uint8_t*>(data);
}

int32_t CVulkEngineVertexBuffer::Unlock()
{
    // The buffer is not tested here, so call this only after a Lock that returned memory.
    m_buffer->Unlock();
    return 0;
}

CVulkEngineTexture::~CVulkEngineTexture()
{
    // The owner is a plain pointer, so each texture has to be destroyed before the device that
    // made it.
    m_owner->GetTextureHolder().ReleaseTexture(m_texture);
}

CVulkGraphicsDevice::CVulkGraphicsDevice(CGraphics* graphics) : m_graphics(graphics), m_holder(graphics) {}

CVulkGraphicsDevice::~CVulkGraphicsDevice()
{
    m_holder.ReleaseAll();
    m_bound.Reset();
}

int32_t CVulkGraphicsDevice::SetRenderState(int32_t state, int32_t value)
{
    if (state == 0)
    {
        if (value != 0)
            m_graphics->GetRenderStates().EnableState(SWITCH_ALPHA_BLEND);
        else
            m_graphics->GetRenderStates().DisableState(SWITCH_ALPHA_BLEND);
    }
    return 0;
}

int32_t CVulkGraphicsDevice::ConvertBlend(int32_t code)
{
    // Kit codes: zero, one, source colour, inverse source colour, source alpha, inverse source
    // alpha, destination alpha, inverse destination alpha, destination colour.
    static const int32_t kRenderer[9] = {BLEND_ZERO,      BLEND_ONE,           BLEND_SRC_COLOR,
                                         BLEND_INV_SRC_COLOR, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA,
                                         BLEND_DEST_ALPHA, BLEND_INV_DEST_ALPHA, BLEND_DEST_COLOR};
    // The table is indexed by the kit's code, so its order must follow the list above. The 0 for
    // other codes tells SetBlendMode that there is no match.
    return code >= 0 && code <= 8 ? kRenderer[code] : 0;
}

int32_t CVulkGraphicsDevice::SetBlendMode(int32_t source, int32_t destination)
{
    const int32_t s = ConvertBlend(source);
    const int32_t d = ConvertBlend(destination);
    // Both factors must convert, or the earlier pair stays in force. With source 4 and destination
    // 9, the source becomes BLEND_SRC_ALPHA but the destination gives 0, so nothing is set and the
    // call still returns 0.
    if (s != 0 && d != 0)
        m_graphics->GetRenderStates().SetBlendMode(s, d);
    return 0;
}

uint32_t CVulkGraphicsDevice::ConvertFormat(uint32_t format)
{
    // Bits are carried over one by one, so the two sets need not share values; a kit bit not
    // tested below is dropped.
    uint32_t result = 0;
    if (format & VulkParticles::VULK_FVF_POSITION)
        result |= VERTEX_POSITION;
    if (format & VulkParticles::VULK_FVF_RHW)
        result |= VERTEX_RHW;
    if (format & VulkParticles::VULK_FVF_DIFFUSE)
        result |= VERTEX_DIFFUSE;
    if (format & VulkParticles::VULK_FVF_TEX1)
        result |= VERTEX_TEX1;
    if (format & VulkParticles::VULK_FVF_TEX2)
        result |= VERTEX_TEX2;
    if (format & VulkParticles::VULK_FVF_TEX3)
        result |= VERTEX_TEX3;
    if (format & VulkParticles::VULK_FVF_TEX4)
        result |= VERTEX_TEX4;
    return result;
}

int32_t CVulkGraphicsDevice::CreateVertexBuffer(IVulkVertexBuffer** out, int32_t vertexCount, int32_t stride,
                                                uint32_t format, uint32_t /*flags*/)
{
    Engine::ref_ptr<CVertexBuffer> buffer;
    m_graphics->CreateVertexBuffer(buffer, vertexCount, stride, ConvertFormat(format), true);
    // On failure the caller's pointer is left unwritten, so the result has to be checked before it
    // is used.
    if (!buffer)
        return -1;
    *out = new CVulkEngineVertexBuffer(buffer);
    return 0;
}

int32_t CVulkGraphicsDevice::CreateIndexBuffer(void** /*out*/, int32_t indexCount, int32_t /*format*/,
                                               uint32_t /*flags*/)
{
    Engine::ref_ptr<CIndexBuffer> buffer;
    m_graphics->CreateIndexBuffer(buffer, INDEX_16, indexCount, true);
    buffer.Reset();
    return 0;
}

int32_t CVulkGraphicsDevice::CreateTexture(IVulkTexture** out, IVulkBitmap* bitmap, int32_t /*flags*/)
{
    Engine::ref_ptr<CBitmap> image = new CBitmap;
    if (bitmap->encoded)
    {
        // For encoded data, first is the length in bytes; for raw pixels, first and second are the
        // width and height.
        if (!bitmap->data || bitmap->first <= 0)
            return -1;
        Engine::CMemoryFile memory(const_cast<uint8_t*>(bitmap->data), bitmap->first);
        if (!image->LoadFromStream(memory))
            return -1;
    }
    else
    {
        const int32_t width = bitmap->first, height = bitmap->second;
        // Staying below 2^30 pixels keeps the size at four bytes each below 2^32. An image of
        // 32768 by 32768 is exactly 2^30 pixels and is refused.
        if (!bitmap->data || width <= 0 || height <= 0 || int64_t(width) * height >= (int64_t(1) << 30))
            return -1;
        image->Create(width, height);
        // All rows are copied as one block without padding: 256 by 256 pixels are 262144 bytes,
        // and the source must hold that many.
        std::memcpy(image->GetPixels(), bitmap->data, size_t(width) * size_t(height) * 4);
    }
    Engine::ref_ptr<CTextureHandle> texture;
    m_holder.CreateTexture(texture, image, false, nullptr);
    *out = new CVulkEngineTexture(this, texture);
    return 0;
}

int32_t CVulkGraphicsDevice::CreateBitmap(IVulkBitmap** out, const uint8_t* data, int32_t first, int32_t second,
                                          int32_t encoded)
{
    auto* bitmap = new IVulkBitmap;
    // Only the pointer is stored, so the bytes must stay valid until CreateTexture has read them.
    bitmap->data = data;
    bitmap->first = first;
    bitmap->second = second;
    bitmap->encoded = encoded;
    *out = bitmap;
    return 0;
}

int32_t CVulkGraphicsDevice::SetTransform(const float* /*matrix*/)
{
    return 0;
}

int32_t CVulkGraphicsDevice::SetTexture(int32_t /*stage*/, IVulkTexture* texture)
{
    if (!texture)
        m_bound.Reset();
    else
        m_bound = static_cast<CVulkEngineTexture*>(texture)->GetTexture();
    m_graphics->SetTexture(0, m_bound);
    m_graphics->RequestStageFilters(0, FILTER_LINEAR, FILTER_LINEAR);
    return 0;
}

int32_t CVulkGraphicsDevice::DrawQuads(IVulkVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount,
                                       int32_t /*flags*/)
{
    // As with textures, the buffer must be one made by CreateVertexBuffer of this class.
    const auto* engineBuffer = static_cast<CVulkEngineVertexBuffer*>(buffer);
    m_graphics->GetRenderStates().DrawQuads(firstQuad, engineBuffer->GetBuffer(), quadCount, m_bound);
    return 0;
}

uint8_t CVulkGraphicsDevice::IsColorRgba()
{
    return m_graphics->IsColorRGBA() ? 1 : 0;
}

} // namespace Particles
