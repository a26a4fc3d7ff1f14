/*
 * Turns a run of primitives into the span of vertices it uses, and a set of vertex format flags
 * into a byte size, without keeping any state.
 */
#include "engine/graphics/GraphicsTypes.h"

namespace Engine::Graphics {

SVertexRange GetPrimitiveVertexRange(int32_t primitiveType, int32_t start, int32_t primitiveCount)
{
    if (primitiveCount < 1)
        return SVertexRange{start, 0};
    switch (primitiveType)
    {
    // List types scale both start and count: triangles from 2, count 3, give first 6 and count 9.
    // Strips and fans share vertices, so the same input gives first 2 and count 5.
    case PRIMITIVE_POINT_LIST: return SVertexRange{start, primitiveCount};
    case PRIMITIVE_LINE_LIST: return SVertexRange{2 * start, 2 * primitiveCount};
    case PRIMITIVE_LINE_STRIP: return SVertexRange{start, primitiveCount + 1};
    case PRIMITIVE_TRIANGLE_LIST: return SVertexRange{3 * start, 3 * primitiveCount};
    case PRIMITIVE_TRIANGLE_STRIP:
    case PRIMITIVE_TRIANGLE_FAN: return SVertexRange{start, primitiveCount + 2};
    case PRIMITIVE_QUAD_LIST: return SVertexRange{4 * start, 4 * primitiveCount};
    default: return SVertexRange{start, 0};
    }
}

int32_t GetVertexSize(uint32_t format)
{
    int32_t size = 0;
    if (format & VERTEX_POSITION)
        size += 12;
    if (format & VERTEX_RHW)
        size += 4;
    if (format & VERTEX_NORMAL)
        size += 12;
    if (format & VERTEX_DIFFUSE)
        size += 4;
    if (format & VERTEX_SPECULAR)
        size += 4;
    // The texture flags exclude each other and the lowest one set wins. Format 0x029 gives 12 + 4
    // + 8 = 24 bytes.
    if (format & VERTEX_TEX1)
        size += 8;
    else if (format & VERTEX_TEX2)
        size += 16;
    else if (format & VERTEX_TEX3)
        size += 24;
    else if (format & VERTEX_TEX4)
        size += 32;
    return size;
}

} // namespace Engine::Graphics
