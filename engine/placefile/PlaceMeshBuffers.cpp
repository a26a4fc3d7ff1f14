/*
 * Brings a mesh object's device buffers in step with its current geometry before it is drawn. A
 * buffer that is absent or has another count is remade first, then the vertices are written with
 * the tint applied, and the indices last. The counts stored in the mesh decide what is remade, so
 * they change only together with their buffers.
 */
#include "engine/placefile/PlaceMeshBuffers.h"

#include <cstring>

#include "engine/core/base/Color.h"

namespace Engine::Graphics::PlaceFile {

// The lock below is sized by the stride and the copy by sizeof: 100 vertices lock 2400 bytes, and
// a larger struct would write past them.
static_assert(sizeof(PlaceSDK::CPlaceMeshVertex) == kMeshVertexStride, "mesh vertices are copied as they are");

bool FillMeshBuffers(CGraphics& device, CPlaceFileMeshObject& mesh, uint32_t color)
{
    const auto& object = static_cast<const PlaceSDK::CPlaceMeshObject&>(*mesh.GetObject());
    const int32_t vertexCount = int32_t(object.vertices.size());
    const int32_t indexCount = int32_t(object.indices.size());
    // Each buffer is keyed on its own count: a mesh whose indices change while its vertex
    // count stays must not draw through a stale, shorter index buffer.
    if (!mesh.vertexBuffer || mesh.vertexCount != vertexCount) {
        mesh.vertexBuffer.Reset();
        device.CreateVertexBuffer(mesh.vertexBuffer, vertexCount, kMeshVertexStride, kMeshVertexFormat, true);
        // A failed creation leaves the buffer null and the count 0, so the next call tries again.
        mesh.vertexCount = mesh.vertexBuffer ? vertexCount : 0;
    }
    if (!mesh.indexBuffer || mesh.indexCount != indexCount) {
        mesh.indexBuffer.Reset();
        device.CreateIndexBuffer(mesh.indexBuffer, INDEX_16, indexCount, false);
        mesh.indexCount = mesh.indexBuffer ? indexCount : 0;
    }
    if (!mesh.vertexBuffer || !mesh.indexBuffer)
        return false;

    mesh.vertexBuffer->Lock(0, vertexCount * kMeshVertexStride, true);
    auto* vertices = static_cast<PlaceSDK::CPlaceMeshVertex*>(mesh.vertexBuffer->GetData());
    if (!vertices)
        return false;
    if (color == 0xFFFFFFFFu) {
        std::memcpy(vertices, object.vertices.data(), size_t(vertexCount) * sizeof(PlaceSDK::CPlaceMeshVertex));
    } else {
        for (int32_t i = 0; i < vertexCount; ++i) {
            vertices[i] = object.vertices[size_t(i)];
            // The tint is applied to the object's own colour on each call, so it does not build up
            // from frame to frame.
            vertices[i].color = CColor::ModulatePacked(color, vertices[i].color);
        }
    }
    mesh.vertexBuffer->Unlock();

    if (!mesh.indexBuffer->Lock())
        return false;
    std::memcpy(mesh.indexBuffer->GetData(), object.indices.data(), size_t(indexCount) * sizeof(uint16_t));
    mesh.indexBuffer->Unlock();
    return true;
}

} // namespace Engine::Graphics::PlaceFile
