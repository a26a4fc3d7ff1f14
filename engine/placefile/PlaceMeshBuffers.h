#pragma once
// The device buffers of a place file's mesh object: a dynamic vertex buffer of 24-byte
// vertices {x, y, z, colour, u, v} and a static 16-bit index buffer, each kept between frames
// and made again only when its own count changes. The vertices are written every frame, only
// to apply the colour and opacity.
#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileObject.h"

namespace Engine::Graphics::PlaceFile {

// The vertex format and stride of mesh vertices (PlaceSDK::CPlaceMeshVertex as it is).
constexpr uint32_t kMeshVertexFormat = VERTEX_POSITION | VERTEX_DIFFUSE | VERTEX_TEX1;
constexpr int32_t kMeshVertexStride = 24;

// Makes the buffers whose count differs from the mesh's, then writes the vertices (each
// colour modulated by `color` unless it is opaque white) and the indices. False when a
// buffer could not be made.
bool FillMeshBuffers(CGraphics& device, CPlaceFileMeshObject& mesh, uint32_t color);

} // namespace Engine::Graphics::PlaceFile
