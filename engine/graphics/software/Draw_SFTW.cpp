// DrawPrimitive of the software driver: vertices and indices read from the system-memory
// buffers, the blend state turned into a blend type, screen-aligned quads handed to the
// rectangle routines and everything else drawn as textured triangles.
#include <cmath>
#include <cstring>

#include "engine/graphics/software/Blend_SFTW.h"
#include "engine/graphics/software/Graphics_SFTW.h"
#include "engine/graphics/software/Triangle_SFTW.h"

namespace Engine::Graphics {

namespace {

// Where the fields this driver reads lie in a vertex; -1 for a field the format lacks (or that
// does not fit into the stride, which is then not read).
struct SVertexLayout
{
    int32_t stride = 0;
    int32_t position = -1;
    int32_t diffuse = -1;
    int32_t texCoord = -1;
};

SVertexLayout LayoutOf(uint32_t format, int32_t stride)
{
    SVertexLayout layout;
    layout.stride = stride;
    int32_t offset = 0;
    if (format & VERTEX_POSITION)
    {
        layout.position = 0;
        offset += 12;
    }
    if (format & VERTEX_RHW)
        offset += 4;
    if (format & VERTEX_NORMAL)
        offset += 12;
    if (format & VERTEX_DIFFUSE)
    {
        layout.diffuse = offset;
        offset += 4;
    }
    if (format & VERTEX_SPECULAR)
        offset += 4;
    if (format & (VERTEX_TEX1 | VERTEX_TEX2 | VERTEX_TEX3 | VERTEX_TEX4))
        layout.texCoord = offset;
    auto fits = [stride](int32_t& field, int32_t size) {
        if (field >= 0 && field + size > stride)
            field = -1;
    };
    fits(layout.position, 8);
    fits(layout.diffuse, 4);
    fits(layout.texCoord, 8);
    return layout;
}

// What a primitive's drawing reads of one vertex.
struct SSoftwareVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t color = kSoftwareNoModulation;
};

SSoftwareVertex ReadVertex(const uint8_t* data, const SVertexLayout& layout, int64_t index)
{
    const uint8_t* at = data + index * layout.stride;
    SSoftwareVertex vertex;
    if (layout.position >= 0)
    {
        std::memcpy(&vertex.x, at + layout.position, 4);
        std::memcpy(&vertex.y, at + layout.position + 4, 4);
    }
    if (layout.diffuse >= 0)
        std::memcpy(&vertex.color, at + layout.diffuse, 4);
    if (layout.texCoord >= 0)
    {
        std::memcpy(&vertex.u, at + layout.texCoord, 4);
        std::memcpy(&vertex.v, at + layout.texCoord + 4, 4);
    }
    return vertex;
}

// The destination and the texture of one call.
struct SDrawContext
{
    uint32_t* target = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    const uint32_t* texels = nullptr; // null: untextured
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    int32_t blendType = 0;
};

// Vertices top-left, top-right, bottom-right, bottom-left of a screen rectangle (exact float
// comparisons); with a texture, its coordinates must line up the same way, unmirrored.
bool IsScreenRectangle(const SSoftwareVertex* p, bool textured)
{
    if (!(p[0].x == p[3].x && p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[2].x >= p[0].x &&
          p[2].y >= p[0].y))
        return false;
    return !textured || (p[0].u == p[3].u && p[0].v == p[1].v && p[1].u == p[2].u && p[2].v == p[3].v &&
                         p[1].u >= p[0].u && p[2].v >= p[0].v);
}

int32_t ToFixed(float coordinate, int32_t size) { return TruncateToInt(double(coordinate) * size * 65536.0); }

void DrawRectangle(const SDrawContext& c, const SSoftwareVertex* p)
{
    const uint32_t color = p[0].color;
    if (!c.texels)
    {
        FillRectSFTW(c.target, c.width, c.height, c.pitch, p[0].x, p[0].y, p[1].x, p[2].y, c.blendType, color);
        return;
    }
    const float w = p[2].x - p[0].x;
    const float h = p[2].y - p[0].y;
    const float sw = std::fabs(p[2].u - p[0].u) * float(c.textureWidth);
    const float sh = std::fabs(p[2].v - p[0].v) * float(c.textureHeight);
    const int32_t s0 = ToFixed(p[0].u, c.textureWidth);
    const int32_t t0 = ToFixed(p[0].v, c.textureHeight);
    if (std::fabs(w - sw) < 0.03f && std::fabs(h - sh) < 0.03f)
        BlitSFTW(c.target, c.width, c.height, c.pitch, c.texels, c.textureWidth, c.textureHeight, p[0].x, p[0].y,
                 p[1].x, p[2].y, s0, t0, c.blendType, color);
    else
        StretchBlitSFTW(c.target, c.width, c.height, c.pitch, c.texels, c.textureWidth, c.textureHeight, p[0].x,
                        p[0].y, p[1].x, p[2].y, s0, t0, ToFixed(p[2].u, c.textureWidth),
                        ToFixed(p[2].v, c.textureHeight), c.blendType, color);
}

void DrawTriangle(const SDrawContext& c, const SSoftwareVertex& a, const SSoftwareVertex& b, const SSoftwareVertex& d)
{
    const float tw = float(c.textureWidth);
    const float th = float(c.textureHeight);
    DrawTriangleSFTW(c.height, c.target, c.width, c.pitch, c.texels, c.textureWidth, c.textureHeight, a.x, a.y,
                     a.u * tw, a.v * th, b.x, b.y, b.u * tw, b.v * th, d.x, d.y, d.u * tw, d.v * th, a.color,
                     c.blendType);
}

// One primitive; false ends the call (an untextured primitive that is no screen rectangle).
bool DrawOnePrimitive(const SDrawContext& c, const SSoftwareVertex* p, bool quad)
{
    const bool textured = c.texels != nullptr;
    if (quad && IsScreenRectangle(p, textured))
    {
        DrawRectangle(c, p);
        return true;
    }
    if (!textured)
        return false;
    DrawTriangle(c, p[0], p[1], p[2]);
    if (quad)
        DrawTriangle(c, p[0], p[2], p[3]);
    return true;
}

} // namespace

int32_t SoftwareBlendType(bool blending, int32_t source, int32_t dest)
{
    if (!blending)
        return SFTW_BLEND_COPY;
    if (source == BLEND_SRC_ALPHA && dest == BLEND_INV_SRC_ALPHA)
        return SFTW_BLEND_ALPHA;
    if (source == BLEND_ONE && dest == BLEND_ONE)
        return SFTW_BLEND_ADD;
    if (source == BLEND_SRC_ALPHA && dest == BLEND_ONE)
        return SFTW_BLEND_ADD_ALPHA;
    if (source == BLEND_ONE && dest == BLEND_INV_SRC_ALPHA)
        return SFTW_BLEND_PREMULTIPLIED;
    return SFTW_BLEND_COPY;
}

void CGraphics_SFTW::DrawPrimitive(int32_t primitiveType, const ref_ptr<CVertexBuffer>& vertices, int32_t start,
                                   int32_t count, const ref_ptr<CIndexBuffer>& indices)
{
    // Only triangle lists and quad lists are rasterised here; other types draw nothing.
    if (primitiveType != PRIMITIVE_TRIANGLE_LIST && primitiveType != PRIMITIVE_QUAD_LIST)
        return;
    // With the dirty-rectangle tracker every state arrives at once and this sends nothing;
    // without it the requested blend state would otherwise never reach this driver.
    m_renderStates.ApplyStates(true);
    auto* vertexBuffer = DynamicCast<CVertexBuffer_SFTW>(vertices.Get());
    const CRenderTarget_SFTW* target = m_currentTarget.Get();
    if (!vertexBuffer || count <= 0 || !target || !target->GetPixels())
        return;

    SDrawContext context;
    context.target = target->GetPixels();
    context.width = target->GetWidth();
    context.height = target->GetHeight();
    context.pitch = target->GetPitch();
    context.blendType = SoftwareBlendType(m_blendingEnabled != 0, m_sourceBlend, m_destBlend);
    // The stage-0 texture, held for the call.
    const ref_ptr<CTextureHandle> handle = m_stageTextures[0];
    const ref_ptr<CHardwareTexture> hardware = handle ? handle->GetTexture() : nullptr;
    const auto* texture = DynamicCast<CHardwareTexture_SFTW>(hardware.Get());
    const ref_ptr<CBitmap> texels = texture ? texture->GetPixelBitmap() : nullptr;
    if (texels && texels->GetPixels())
    {
        context.texels = texels->GetPixels();
        context.textureWidth = texels->GetWidth();
        context.textureHeight = texels->GetHeight();
    }

    // The buffer's memory stays valid after the unlock.
    const int64_t vertexCount = vertexBuffer->GetVertexCount();
    const SVertexLayout layout = LayoutOf(vertexBuffer->GetVertexFormat(), vertexBuffer->GetStride());
    vertexBuffer->Lock(0, int32_t(vertexBuffer->GetByteSize()), true);
    const auto* data = static_cast<const uint8_t*>(vertexBuffer->GetData());
    vertexBuffer->Unlock();
    if (!data || layout.stride <= 0)
        return;
    auto* indexBuffer = DynamicCast<CIndexBuffer_SFTW>(indices.Get());
    const uint8_t* indexData = nullptr;
    if (indexBuffer && indexBuffer->Lock())
        indexData = static_cast<const uint8_t*>(indexBuffer->GetData());
    const bool wideIndices = indexBuffer && indexBuffer->GetIndexKind() == INDEX_32;
    const int64_t indexCount = indexData ? indexBuffer->GetIndexCount() : 0;

    const bool quad = primitiveType == PRIMITIVE_QUAD_LIST;
    const int32_t perPrimitive = quad ? 4 : 3;
    const int64_t first = int64_t(start) * perPrimitive;
    SSoftwareVertex corners[4];
    for (int64_t primitive = 0; primitive < count; ++primitive)
    {
        // A primitive that reaches past the buffers ends the call; one whose indices name a
        // vertex outside the vertex buffer is skipped.
        const int64_t position = first + primitive * perPrimitive;
        if (position < 0)
            continue;
        if (position + perPrimitive > (indexData ? indexCount : vertexCount))
            break;
        bool inside = true;
        for (int32_t i = 0; i < perPrimitive && inside; ++i)
        {
            int64_t vertex = position + i;
            if (indexData)
            {
                if (wideIndices)
                {
                    uint32_t index;
                    std::memcpy(&index, indexData + vertex * 4, 4);
                    vertex = index;
                }
                else
                {
                    uint16_t index;
                    std::memcpy(&index, indexData + vertex * 2, 2);
                    vertex = index;
                }
                inside = vertex < vertexCount;
            }
            if (inside)
                corners[i] = ReadVertex(data, layout, vertex);
        }
        if (!inside)
            continue;
        if (!DrawOnePrimitive(context, corners, quad))
            break;
    }
    if (indexData)
        indexBuffer->Unlock();
}

} // namespace Engine::Graphics
