// The ".vulk" reader. Layout (little-endian; "bool" is 32 bits, "string" the archive's string):
//   "VULK", int version (0x24000..0x26000)
//   mesh library: bitmaps (id, name, bytes), materials, nodes (type 1 only), references
//   int shape count, shapes; int emitter count, emitter records (VulkEmitterReader.cpp)
//   trailer: int, then 48 bytes, ignored
// Every count is checked against the bytes left and every index against its array before use.
#include "particles/VulkFile.h"

#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/image/ImageDecoder.h"
#include "particles/VulkParticleEmitter.h"
#include "particles/VulkParticleLibrary.h"
#include "particles/VulkReader.h"

namespace VulkParticles {

using VulkGraphics::CVulkGraphicsException;

namespace {

// Frees the decoded pixels of a raw bitmap (its data differs from the stored image bytes), then
// the bitmap.
void ReleaseBitmap(VulkGraphics::IVulkBitmap* bitmap, const std::vector<uint8_t>& bytes)
{
    if (!bitmap)
        return;
    if (bitmap->data && bitmap->data != bytes.data())
    {
        Engine::Graphics::CImageData image;
        image.pixels = const_cast<uint8_t*>(bitmap->data);
        image.Release();
    }
    delete bitmap;
}

} // namespace

SVulkMeshLibrary::~SVulkMeshLibrary()
{
    for (SVulkMeshBitmap& bitmap : bitmaps)
        ReleaseBitmap(bitmap.bitmap, bitmap.bytes);
    for (const std::unique_ptr<SVulkMeshNode>& node : nodes)
        delete node->vertexBuffer;
}

int32_t SVulkShape::GetFrame(int32_t startFrame, float age) const
{
    const int32_t count = GetFrameCount();
    if (count <= 1)
        return 0;
    const int32_t s = startFrame < count - 1 ? (startFrame < 0 ? 0 : startFrame) : count - 1;
    if (frameRate == 0.0f)
        return s;
    const float advanced = frameRate * age;
    // A huge age or rate saturates instead of overflowing the frame number.
    const int32_t n = s + (!(advanced > 0.0f) ? 0 : advanced >= 1.0e9f ? 1000000000 : int32_t(advanced));
    int32_t frame = 0;
    int32_t cycles = 0;
    if (!pingPong)
    {
        cycles = n / count;
        frame = n % count;
    }
    else
    {
        const int32_t m = count - 1;
        const int32_t passes = n / m;
        cycles = passes / 2;
        frame = n % m;
        if (passes % 2 == 1)
            frame = count - frame - 1;
    }
    if (loopLimit != 0 && cycles >= loopLimit)
        frame = 0;
    if (reverse)
        frame = count - frame - 1;
    return frame;
}

CVulkFile::CVulkFile(CVulkParticleLibrary* library) : m_library(library) {}

CVulkFile::~CVulkFile()
{
    m_emitters.clear();
    DestroyTextures();
    m_shapes.clear();
}

// ---- Reading ----

void CVulkFile::Read(CVulkReader& reader)
{
    char magic[4];
    reader.ReadBytes(magic, 4);
    if (std::memcmp(magic, "VULK", 4) != 0)
        throw CVulkException("Invalid .vulk file ID");
    const int32_t version = reader.ReadInt();
    if (version < kVulkFirstVersion)
        throw CVulkException("File was saved using old Vulk editor. Please, update this .vulk file.");
    if (version > kVulkLastVersion)
        throw CVulkException("File was saved using new Vulk editor. Please, make sure your are using SDK from the "
                             "same distribution.");
    reader.SetVersion(version);

    ReadMeshLibrary(reader);
    // The smallest shape record: no frames, an empty name, no random-start byte.
    const int32_t shapeCount = reader.ReadCount("shape", 19);
    for (int32_t i = 0; i < shapeCount; ++i)
    {
        m_shapes.push_back(std::make_unique<SVulkShape>());
        ReadShape(reader, *m_shapes.back());
    }
    const int32_t emitterCount = reader.ReadCount("emitter", 100);
    for (int32_t i = 0; i < emitterCount; ++i)
        m_emitters.push_back(ReadEmitter(reader, m_library, this, 0));
    CreateMeshVertexBuffers();

    reader.ReadInt();
    uint8_t trailer[48];
    reader.ReadBytes(trailer, 48);
}

void CVulkFile::ReadMeshLibrary(CVulkReader& reader)
{
    const int32_t bitmapCount = reader.ReadCount("mesh bitmap", 9);
    m_mesh.bitmaps.resize(size_t(bitmapCount));
    for (SVulkMeshBitmap& bitmap : m_mesh.bitmaps)
    {
        bitmap.id = reader.ReadInt();
        reader.SkipString();
        const int32_t size = reader.ReadCount("mesh bitmap byte", 1);
        bitmap.bytes.resize(size_t(size));
        if (size > 0)
            reader.ReadBytes(bitmap.bytes.data(), size);
    }

    const int32_t materialCount = reader.ReadCount("mesh material", 64);
    m_mesh.materials.resize(size_t(materialCount));
    for (SVulkMeshMaterial& material : m_mesh.materials)
    {
        for (float& value : material.values)
            value = reader.ReadFloat();
        material.hasBitmap = reader.ReadBool();
        if (material.hasBitmap)
        {
            for (float& value : material.bitmapValues)
                value = reader.ReadFloat();
            material.bitmapId = reader.ReadInt();
            for (const SVulkMeshBitmap& bitmap : m_mesh.bitmaps)
                if (bitmap.id == material.bitmapId)
                {
                    material.bitmap = &bitmap;
                    break;
                }
        }
        reader.ReadBool();
    }

    const int32_t nodeCount = reader.ReadCount("mesh node", 72);
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        const int32_t type = reader.ReadInt();
        if (type != 1)
            throw CVulkException("Invalid or corrupted .vulk file: mesh node type %d", type);
        m_mesh.nodes.push_back(std::make_unique<SVulkMeshNode>());
        ReadMeshNode(reader, *m_mesh.nodes.back());
    }

    const int32_t referenceCount = reader.ReadCount("mesh reference", 20);
    m_mesh.references.resize(size_t(referenceCount));
    for (SVulkMeshReference& reference : m_mesh.references)
    {
        reference.id = reader.ReadInt();
        reference.nodeId = reader.ReadInt();
        for (float& scale : reference.scale)
            scale = reader.ReadFloat();
        for (const std::unique_ptr<SVulkMeshNode>& node : m_mesh.nodes)
            if (node->id == reference.nodeId)
            {
                reference.node = node.get();
                break;
            }
    }
}

namespace {

// count triples of indices, each checked against the array it indexes.
void ReadTriangles(CVulkReader& reader, std::vector<int32_t>& out, const char* what, int32_t limit)
{
    const int32_t count = reader.ReadCount(what, 12);
    out.resize(size_t(count) * 3);
    for (int32_t& index : out)
    {
        index = reader.ReadInt();
        CVulkReader::CheckIndex(what, index, limit);
    }
}

} // namespace

void CVulkFile::ReadMeshNode(CVulkReader& reader, SVulkMeshNode& node)
{
    node.id = reader.ReadInt();
    reader.SkipString();
    for (float& value : node.matrix)
        value = reader.ReadFloat();
    const int32_t vertexCount = reader.ReadCount("mesh vertex", 12);
    node.positions.resize(size_t(vertexCount) * 3);
    for (float& value : node.positions)
        value = reader.ReadFloat();
    ReadTriangles(reader, node.triangles, "mesh triangle", vertexCount);

    const int32_t channelCount = reader.ReadCount("texture channel", 8);
    if (channelCount > kVulkMaxTextureChannels)
        throw CVulkException("Invalid or corrupted .vulk file: %d texture channels in one mesh node", channelCount);
    node.channels.resize(size_t(channelCount));
    for (SVulkTextureChannel& channel : node.channels)
    {
        const int32_t coordinateCount = reader.ReadCount("texture coordinate", 8);
        channel.coordinates.resize(size_t(coordinateCount) * 2);
        for (float& value : channel.coordinates)
            value = reader.ReadFloat();
        ReadTriangles(reader, channel.triangles, "texture triangle", coordinateCount);
    }
    // The vertex buffer takes the coordinates of every triangle from the first channel.
    if (!node.channels.empty() && node.channels[0].triangles.size() < node.triangles.size())
        throw CVulkException("Invalid or corrupted .vulk file: mesh node %d has fewer texture triangles than "
                             "triangles",
                             node.id);

    node.materialId = reader.ReadInt();
    for (const SVulkMeshMaterial& material : m_mesh.materials)
        if (material.values[0] == float(node.materialId))
        {
            node.material = &material;
            break;
        }
}

void CVulkFile::ReadShape(CVulkReader& reader, SVulkShape& shape)
{
    const int32_t frameCount = reader.ReadCount("shape frame", 12);
    reader.SkipString();
    shape.id = reader.ReadInt();
    shape.frames.resize(size_t(frameCount));
    for (SVulkFrame& frame : shape.frames)
    {
        const int32_t size = reader.ReadCount("shape frame byte", 1);
        frame.bytes.resize(size_t(size));
        if (size > 0)
            reader.ReadBytes(frame.bytes.data(), size);
        frame.width = reader.ReadInt();
        frame.height = reader.ReadInt();
    }
    shape.loopLimit = reader.ReadInt();
    shape.frameRate = reader.ReadFloat();
    shape.reverse = reader.ReadByte() == 1;
    shape.pingPong = reader.ReadByte() == 1;
    if (reader.GetVersion() >= 0x25000)
        shape.randomStart = reader.ReadByte() == 1;
}

void CVulkFile::CreateMeshVertexBuffers()
{
    struct SMeshVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    static_assert(sizeof(SMeshVertex) == 24);
    for (SVulkMeshReference& reference : m_mesh.references)
    {
        SVulkMeshNode* node = reference.node;
        // A reference to a node the file lacks has nothing to draw.
        if (!node || node->vertexBuffer)
            continue;
        const int32_t triangleCount = node->GetTriangleCount();
        if (triangleCount == 0)
            continue;
        VulkGraphics::IVulkGraphicsDevice* device = m_library->GetDevice();
        if (!device)
            throw CVulkGraphicsException(-1, "Unable to create mesh vertex buffer");
        std::vector<SMeshVertex> vertices(size_t(triangleCount) * 3);
        const SVulkTextureChannel* channel = node->channels.empty() ? nullptr : &node->channels[0];
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            const size_t p = size_t(node->triangles[i]) * 3;
            SMeshVertex& v = vertices[i];
            v.x = node->positions[p];
            v.y = node->positions[p + 1];
            v.z = node->positions[p + 2];
            v.color = 0xFFFFFFFFu;
            v.u = v.v = 0.0f;
            if (channel)
            {
                const size_t c = size_t(channel->triangles[i]) * 2;
                v.u = channel->coordinates[c];
                v.v = channel->coordinates[c + 1];
            }
        }
        VulkGraphics::IVulkVertexBuffer* buffer = nullptr;
        int32_t status = device->CreateVertexBuffer(&buffer, triangleCount * 3, 24, 0x10009, 0);
        if (status < 0)
            throw CVulkGraphicsException(status, "Unable to create mesh vertex buffer");
        node->vertexBuffer = buffer;
        status = buffer->CopyData(vertices.data(), 0, triangleCount * 72, 1);
        if (status < 0)
            throw CVulkGraphicsException(status, "Can't copy buffer data to mesh vertex buffer");
    }
}

// ---- Emitters ----

IVulkParticleEmitter* CVulkFile::FindEmitter(const char* name) const
{
    for (const std::unique_ptr<CVulkParticleEmitter>& emitter : m_emitters)
        if (name && std::strcmp(emitter->GetDesc().name.c_str(), name) == 0)
            return emitter.get();
    return nullptr;
}

IVulkParticleEmitter* CVulkFile::GetEmitter(int32_t index) const
{
    if (index < 0 || index >= GetNumEmitters())
        return nullptr;
    return m_emitters[size_t(index)].get();
}

IVulkParticleEmitter* CVulkFile::CreateEmitter(const char* name)
{
    auto* prototype = static_cast<CVulkParticleEmitter*>(FindEmitter(name));
    if (!prototype)
        throw CVulkException("Unable to find Vulk emitter '%s'", name ? name : "");
    return new CVulkParticleEmitter(*prototype);
}

const SVulkShape* CVulkFile::FindShape(int32_t id) const
{
    for (const std::unique_ptr<SVulkShape>& shape : m_shapes)
        if (shape->id == id)
            return shape.get();
    return nullptr;
}

const SVulkMeshReference* CVulkFile::FindMeshReference(int32_t id) const
{
    for (const SVulkMeshReference& reference : m_mesh.references)
        if (reference.id == id)
            return &reference;
    return nullptr;
}

// ---- Textures ----

namespace {

bool EmitterUsesShape(const CVulkParticleEmitter& emitter, const SVulkShape* shape)
{
    for (const std::unique_ptr<SVulkLayerDesc>& layer : emitter.GetDesc().layers)
    {
        if (layer->shape == shape)
            return true;
        for (const std::unique_ptr<CVulkParticleEmitter>& child : layer->children)
            if (EmitterUsesShape(*child, shape))
                return true;
    }
    return false;
}

} // namespace

bool CVulkFile::IsShapeUsed(const SVulkShape* shape) const
{
    for (const std::unique_ptr<CVulkParticleEmitter>& emitter : m_emitters)
        if (EmitterUsesShape(*emitter, shape))
            return true;
    return false;
}

VulkGraphics::IVulkBitmap* CVulkFile::CreateDeviceBitmap(const std::vector<uint8_t>& bytes, const char* failure)
{
    VulkGraphics::IVulkGraphicsDevice* device = m_library->GetDevice();
    if (!device)
        throw CVulkGraphicsException(-1, "%s", failure);
    VulkGraphics::IVulkBitmap* bitmap = nullptr;
    if (m_library->GetFlags() & VULK_DEVICE_DECODES_IMAGES)
    {
        const int32_t status = device->CreateBitmap(&bitmap, bytes.data(), int32_t(bytes.size()), 0, 1);
        if (status < 0)
            throw CVulkGraphicsException(status, "%s", failure);
        return bitmap;
    }
    Engine::Graphics::CImageData image;
    if (bytes.empty() ||
        !Engine::Graphics::DecodeImageFromMemory(bytes.data(), int32_t(bytes.size()), image, false, false, false) ||
        !image.pixels)
    {
        image.Release();
        throw CVulkGraphicsException(-1, "Unable to load bitmap");
    }
    const int32_t status = device->CreateBitmap(&bitmap, image.pixels, image.width, image.height, 0);
    if (status < 0)
    {
        image.Release();
        throw CVulkGraphicsException(status, "%s", failure);
    }
    // The device bitmap points into the decoded pixels, which it now owns through its data
    // pointer; they are freed after the texture is made (ReleaseBitmap).
    return bitmap;
}


void CVulkFile::CreateTextures()
{
    VulkGraphics::IVulkGraphicsDevice* device = m_library->GetDevice();
    for (const std::unique_ptr<SVulkShape>& shape : m_shapes)
    {
        if (!m_library->GetAllTextures() && !IsShapeUsed(shape.get()))
            continue;
        for (SVulkFrame& frame : shape->frames)
        {
            if (frame.texture)
                continue;
            VulkGraphics::IVulkBitmap* bitmap = CreateDeviceBitmap(frame.bytes, "Can't create shape texture");
            VulkGraphics::IVulkTexture* texture = nullptr;
            const int32_t status = device->CreateTexture(&texture, bitmap, 0);
            ReleaseBitmap(bitmap, frame.bytes);
            if (status < 0)
                throw CVulkGraphicsException(status, "Can't create shape texture");
            frame.texture = texture;
        }
    }
    for (SVulkMeshBitmap& meshBitmap : m_mesh.bitmaps)
        if (!meshBitmap.bitmap)
            meshBitmap.bitmap = CreateDeviceBitmap(meshBitmap.bytes, "Can't create mesh bitmap");
}

void CVulkFile::DestroyTextures()
{
    for (const std::unique_ptr<SVulkShape>& shape : m_shapes)
        for (SVulkFrame& frame : shape->frames)
        {
            delete frame.texture;
            frame.texture = nullptr;
        }
}

void CVulkFile::RefreshTextures()
{
    for (const std::unique_ptr<SVulkShape>& shape : m_shapes)
        for (SVulkFrame& frame : shape->frames)
            if (frame.texture)
                frame.texture->Refresh();
}

} // namespace VulkParticles
