#pragma once
// The engine's implementation of the kit's graphics device, over the renderer
// Engine::Graphics::CGraphics: particles go through whichever driver the application runs and
// through the engine's texture manager. Only the 24-byte particle vertex (creation flag bit 1)
// is supported: the renderer's quad drawing reads four 24-byte vertices per quad.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureManager.h"
#include "particles/VulkParticles.h"

namespace Engine::Graphics {
class CGraphics;
}

namespace Particles {

// An engine vertex buffer seen by the kit. It lends the memory its lock gives, so the kit writes
// its quads there directly.
class CVulkEngineVertexBuffer : public VulkParticles::VulkGraphics::IVulkLendingVertexBuffer
{
public:
    explicit CVulkEngineVertexBuffer(const Engine::ref_ptr<Engine::Graphics::CVertexBuffer>& buffer)
        : m_buffer(buffer)
    {
    }
    int32_t CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t discard) override;
    // Null for a range outside the buffer, or when the lock gives no memory.
    uint8_t* Lock(int32_t byteOffset, int32_t byteCount, int32_t discard) override;
    int32_t Unlock() override;
    const Engine::ref_ptr<Engine::Graphics::CVertexBuffer>& GetBuffer() const { return m_buffer; }

private:
    Engine::ref_ptr<Engine::Graphics::CVertexBuffer> m_buffer;
};

class CVulkGraphicsDevice;

// A texture of the adapter's holder seen by the kit; destroying it returns it to the holder.
class CVulkEngineTexture : public VulkParticles::VulkGraphics::IVulkTexture
{
public:
    CVulkEngineTexture(CVulkGraphicsDevice* owner, const Engine::ref_ptr<Engine::Graphics::CTextureHandle>& texture)
        : m_owner(owner), m_texture(texture)
    {
    }
    ~CVulkEngineTexture() override;
    const Engine::ref_ptr<Engine::Graphics::CTextureHandle>& GetTexture() const { return m_texture; }

private:
    CVulkGraphicsDevice* m_owner;
    Engine::ref_ptr<Engine::Graphics::CTextureHandle> m_texture;
};

class CVulkGraphicsDevice : public VulkParticles::VulkGraphics::CVulkGraphicsDeviceBase
{
public:
    explicit CVulkGraphicsDevice(Engine::Graphics::CGraphics* graphics);
    // Releases every texture of the holder and drops the bound one.
    ~CVulkGraphicsDevice() override;

    // State 0 (blending) switches the renderer's alpha blending; other states change nothing.
    int32_t SetRenderState(int32_t state, int32_t value) override;
    // Kit factor codes 0..8 become the renderer's factors of the same meaning; a code outside
    // changes nothing.
    int32_t SetBlendMode(int32_t source, int32_t destination) override;
    int32_t CreateVertexBuffer(VulkParticles::VulkGraphics::IVulkVertexBuffer** out, int32_t vertexCount,
                               int32_t stride, uint32_t format, uint32_t flags) override;
    int32_t CreateIndexBuffer(void** out, int32_t indexCount, int32_t format, uint32_t flags) override;
    // -1 when encoded bytes cannot be decoded or a raw bitmap has no pixels.
    int32_t CreateTexture(VulkParticles::VulkGraphics::IVulkTexture** out,
                          VulkParticles::VulkGraphics::IVulkBitmap* bitmap, int32_t flags) override;
    int32_t CreateBitmap(VulkParticles::VulkGraphics::IVulkBitmap** out, const uint8_t* data, int32_t first,
                         int32_t second, int32_t encoded) override;
    int32_t SetTransform(const float matrix[12]) override;
    int32_t SetTexture(int32_t stage, VulkParticles::VulkGraphics::IVulkTexture* texture) override;
    int32_t DrawQuads(VulkParticles::VulkGraphics::IVulkVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount,
                      int32_t flags) override;
    uint8_t IsColorRgba() override;

    // The kit's vertex format bits as the renderer's.
    static uint32_t ConvertFormat(uint32_t format);
    // The renderer's factor of a kit factor code, or 0 for a code outside 0..8.
    static int32_t ConvertBlend(int32_t code);

    Engine::Graphics::CGraphics* GetGraphics() const { return m_graphics; }
    const Engine::ref_ptr<Engine::Graphics::CTextureHandle>& GetBoundTexture() const { return m_bound; }
    Engine::Graphics::CTextureHolder& GetTextureHolder() { return m_holder; }

private:
    Engine::Graphics::CGraphics* m_graphics;
    Engine::ref_ptr<Engine::Graphics::CTextureHandle> m_bound;
    Engine::Graphics::CTextureHolder m_holder;
};

} // namespace Particles
