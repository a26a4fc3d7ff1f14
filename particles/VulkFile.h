#pragma once
// A loaded ".vulk" file of the kit: its mesh library (mesh bitmaps, materials, nodes and
// references), its shapes (animated particle images with their image files) and its emitter
// prototypes; and the reader that fills it (the byte layout is the table at the top of
// VulkFile.cpp).
#include <cstdint>
#include <memory>
#include <vector>

#include "particles/VulkParticles.h"

namespace VulkParticles {

class CVulkParticleLibrary;
class CVulkParticleEmitter;
class CVulkReader;

// Accepted versions of the file format.
constexpr int32_t kVulkFirstVersion = 0x24000;
constexpr int32_t kVulkLastVersion = 0x26000;
// At most this many texture channels in one mesh node.
constexpr int32_t kVulkMaxTextureChannels = 128;

struct SVulkMeshBitmap
{
    int32_t id = 0;
    std::vector<uint8_t> bytes;
    VulkGraphics::IVulkBitmap* bitmap = nullptr; // device bitmap, made by CreateTextures
};

struct SVulkMeshMaterial
{
    float values[14] = {};
    bool hasBitmap = false;
    float bitmapValues[5] = {};
    int32_t bitmapId = 0;
    const SVulkMeshBitmap* bitmap = nullptr; // null when the id names no bitmap
};

struct SVulkTextureChannel
{
    std::vector<float> coordinates;   // u, v pairs
    std::vector<int32_t> triangles;   // coordinate index triples
};

struct SVulkMeshNode
{
    int32_t id = 0;
    float matrix[12] = {};
    std::vector<float> positions;   // x, y, z triples
    std::vector<int32_t> triangles; // vertex index triples
    std::vector<SVulkTextureChannel> channels;
    int32_t materialId = 0;
    const SVulkMeshMaterial* material = nullptr;
    VulkGraphics::IVulkVertexBuffer* vertexBuffer = nullptr;

    int32_t GetTriangleCount() const { return int32_t(triangles.size() / 3); }
};

struct SVulkMeshReference
{
    int32_t id = 0;
    int32_t nodeId = 0;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    SVulkMeshNode* node = nullptr; // null when the id names no node
};

struct SVulkMeshLibrary
{
    std::vector<SVulkMeshBitmap> bitmaps;
    std::vector<SVulkMeshMaterial> materials;
    std::vector<std::unique_ptr<SVulkMeshNode>> nodes;
    std::vector<SVulkMeshReference> references;

    ~SVulkMeshLibrary();
};

struct SVulkFrame
{
    std::vector<uint8_t> bytes; // the image file
    int32_t width = 0;
    int32_t height = 0;
    VulkGraphics::IVulkTexture* texture = nullptr;
};

// An animated particle image.
struct SVulkShape
{
    int32_t id = 0;
    std::vector<SVulkFrame> frames;
    int32_t loopLimit = 0;
    float frameRate = 0.0f;
    bool reverse = false;
    bool pingPong = false;
    bool randomStart = false;

    // Frame shown at an age in seconds, from a start frame.
    int32_t GetFrame(int32_t startFrame, float age) const;
    int32_t GetFrameCount() const { return int32_t(frames.size()); }
};

class CVulkFile : public IVulkFile
{
public:
    explicit CVulkFile(CVulkParticleLibrary* library);
    ~CVulkFile() override;

    void CreateTextures() override;
    void DestroyTextures() override;
    IVulkParticleEmitter* CreateEmitter(const char* name) override;
    int32_t GetNumEmitters() const override { return int32_t(m_emitters.size()); }
    IVulkParticleEmitter* FindEmitter(const char* name) const override;
    IVulkParticleEmitter* GetEmitter(int32_t index) const override;
    void RefreshTextures() override;

    // The reader: magic, version, mesh library, shapes, emitters, mesh vertex buffers, trailer.
    void Read(CVulkReader& reader);

    CVulkParticleLibrary* GetLibrary() const { return m_library; }
    const SVulkMeshLibrary& GetMeshLibrary() const { return m_mesh; }
    const std::vector<std::unique_ptr<SVulkShape>>& GetShapes() const { return m_shapes; }
    const SVulkShape* FindShape(int32_t id) const;
    const SVulkMeshReference* FindMeshReference(int32_t id) const;

private:
    void ReadMeshLibrary(CVulkReader& reader);
    void ReadMeshNode(CVulkReader& reader, SVulkMeshNode& node);
    void ReadShape(CVulkReader& reader, SVulkShape& shape);
    void CreateMeshVertexBuffers();
    bool IsShapeUsed(const SVulkShape* shape) const;
    VulkGraphics::IVulkBitmap* CreateDeviceBitmap(const std::vector<uint8_t>& bytes, const char* failure);

    SVulkMeshLibrary m_mesh;
    CVulkParticleLibrary* m_library = nullptr;
    std::vector<std::unique_ptr<CVulkParticleEmitter>> m_emitters;
    std::vector<std::unique_ptr<SVulkShape>> m_shapes;
};

} // namespace VulkParticles
