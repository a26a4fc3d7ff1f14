#pragma once
// The kit's library object: the graphics device it draws through, the shared particles vertex
// buffer with its staging memory, the batch size and the next free vertex of the buffer.
#include <cstdint>
#include <memory>

#include "particles/VulkParticles.h"

namespace VulkParticles {

class CVulkParticleLibrary : public IVulkParticleLibrary
{
public:
    static constexpr int32_t kBatchSize = 512;

    explicit CVulkParticleLibrary(uint32_t flags) : m_flags(flags) {}
    ~CVulkParticleLibrary() override;

    IVulkFile* LoadFromStream(IVulkStream* stream) override;
    IVulkFile* LoadFromFile(const char* path) override;
    uint8_t* CreateParticlesVertexBuffer(VulkGraphics::IVulkGraphicsDevice* device) override;
    void DestroyParticlesVertexBuffer() override;
    int32_t GetMaxParticlesPerBatch() const override { return m_batchSize; }

    VulkGraphics::IVulkGraphicsDevice* GetDevice() const { return m_device; }
    VulkGraphics::IVulkVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    uint8_t* GetStaging() const { return m_staging.get(); }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetStride() const { return (m_flags & VULK_VERTEX_WITHOUT_RHW) ? 24 : 28; }
    int32_t GetNextVertex() const { return m_nextVertex; }
    void SetNextVertex(int32_t vertex) { m_nextVertex = vertex; }
    bool GetAllTextures() const { return m_allTextures; }

private:
    VulkGraphics::IVulkGraphicsDevice* m_device = nullptr;
    VulkGraphics::IVulkVertexBuffer* m_vertexBuffer = nullptr;
    std::unique_ptr<uint8_t[]> m_staging;
    int32_t m_batchSize = kBatchSize;
    int32_t m_nextVertex = 0;
    uint32_t m_flags = 0;
    bool m_allTextures = false;
};

} // namespace VulkParticles
