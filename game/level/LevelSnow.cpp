// Falling snow: three layers of a repeating snow texture ("falling-snow-1" .. "-3" of
// "spr/environment.spr", the whole texture of each sprite's first frame) over the whole screen,
// drawn straight through the graphics driver as textured triangles in screen coordinates. The
// snow area is the screen rectangle with a hole for every active inner room with a snow mask
// whose mask is in view: the level's tessellator cuts them (positive winding; a mask's outline
// is added in reverse, so one stored with the screen contour's orientation becomes a hole).
// One tessellation per frame serves the three layers; their vertices go into the driver's
// shared dynamic vertex buffer (the 2D draw queue's) in batches of at most its capacity.
//
// Each layer's pattern moves down by 0.1 screen heights a second and to the left by
// 1.7 (C + 0.05) screen widths a second, sways about the screen centre by up to 0.2 radians,
// each at its own phase, and scrolls with the world when the camera moves. One repeat of the
// texture spans the screen height in both directions; the texture repeats through the
// device's wrap addressing, set explicitly on stage 0.
//
// Nothing is drawn under the software renderer, and a layer whose texture is missing is left
// out (the others still fall).
#include "game/level/LevelSnow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"

using Engine::ref_ptr;
using Engine::Geometry::CTessellator;
using Engine::Geometry::CVector2;
using namespace Engine::Graphics;

namespace {

constexpr int32_t kSnowLayers = CLevelSnow::kLayers;
constexpr uint32_t kSnowWhite = 0xFFFFFFFFu;
// GLU_TESS_WINDING_POSITIVE.
constexpr uint32_t kSnowWindingPositive = 100132;
// Phase A and drift C of each layer.
constexpr float kSnowPhase[kSnowLayers] = {1.5f, 0.5f, 0.1f};
constexpr float kSnowDrift[kSnowLayers] = {0.11f, 0.055f, 0.0f};

CTessellator::Vertex SnowVertex(float x, float y, float u, float v)
{
    CTessellator::Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.0f;
    vertex.value = kSnowWhite;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// A layer's texture motion at one time: the sway's rotation about the screen centre and the
// scroll that follows it, the same for every vertex of the layer (the terms are added in the
// same order for each vertex).
struct SSnowMotion
{
    float cosine = 1.0f;
    float sine = 0.0f;
    float driftU = 0.0f;
    float fallV = 0.0f;
    CVector2 offset;
    float aspect = 1.0f;
};

SSnowMotion MakeSnowMotion(int32_t layer, float t, const CVector2& offset, float aspect)
{
    const float angle = 0.2f * std::sin((kSnowPhase[layer] + t) * 1.5f);
    return SSnowMotion{std::cos(angle), std::sin(angle), t * 1.7f * (kSnowDrift[layer] + 0.05f), t * 0.1f, offset,
                       aspect};
}

void MoveSnowVertex(const SSnowMotion& motion, CTessellator::Vertex& vertex)
{
    const float qx = vertex.u - 0.5f, qy = vertex.v - 0.5f;
    const float x = qx * motion.cosine - qy * motion.sine, y = qx * motion.sine + qy * motion.cosine;
    vertex.u = (x + motion.driftU - motion.offset.x) * motion.aspect;
    vertex.v = y - motion.fallV - motion.offset.y;
}

} // namespace

ref_ptr<CTextureHandle> CLevelSnow::GetEnvironmentTexture(const char* spriteName) const
{
    return EnvironmentTextureOf(FindEnvironmentFile(), spriteName);
}

ref_ptr<SprFile::CSprFile> CLevelSnow::FindEnvironmentFile() const
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    if (!resources)
        return nullptr;
    return resources->GetSprFileManager()->FindSprFile(Engine::CString(HotelShell::kEnvironmentSpr));
}

ref_ptr<SprFile::CSprFile> CLevelSnow::KeptEnvironmentFile()
{
    const ref_ptr<HotelData::CHotelGameData>& set = m_level.Resources().GetResourceSet();
    if (set && m_environmentSet.Get() == set.Get() && m_environmentSet.IsAlive())
        if (ref_ptr<SprFile::CSprFile> kept = m_environmentFile.Lock())
            return kept;
    ref_ptr<SprFile::CSprFile> file = FindEnvironmentFile();
    m_environmentSet = set.Get();
    m_environmentFile = file;
    return file;
}

ref_ptr<CTextureHandle> CLevelSnow::EnvironmentTextureOf(const ref_ptr<SprFile::CSprFile>& file, const char* spriteName)
{
    if (!file)
        return nullptr;
    return TextureOf(file->GetAnimSpriteInstance(Engine::CString(spriteName)));
}

ref_ptr<CTextureHandle> CLevelSnow::TextureOf(SprFile::CAnimSpriteInstance* instance)
{
    SprFile::IAnimSprite* sprite = instance ? instance->GetAnimSprite() : nullptr;
    if (!sprite || sprite->GetFrameCount() < 1 || sprite->GetPieceCount(0) < 1)
        return nullptr;
    ref_ptr<CTextureHandle> texture = sprite->GetBitmapTexture(sprite->GetPieceBitmapIndex(0, 0));
    return texture && texture->GetRefCount() > 0 ? texture : nullptr;
}

void CLevelSnow::AnimateTexCoords(int32_t layer, CTessellator::Vertex& vertex, const CVector2& offset,
                                  float aspect) const
{
    MoveSnowVertex(MakeSnowMotion(layer, float(m_level.GetCurrentTime()), offset, aspect), vertex);
}

void CLevelSnow::BuildArea(const CVector2& d, float width, float height)
{
    if (!m_tessellator)
        m_tessellator = std::make_unique<CTessellator>();
    CTessellator& tess = *m_tessellator;
    // The vertex and index lists are kept from frame to frame; only their contents go.
    tess.ClearBuffers();
    tess.SetWindingRule(kSnowWindingPositive);
    tess.BeginPolygon();
    tess.BeginContour();
    tess.AddVertex(SnowVertex(0.0f, 0.0f, 0.0f, 0.0f));
    tess.AddVertex(SnowVertex(width, 0.0f, 1.0f, 0.0f));
    tess.AddVertex(SnowVertex(width, height, 1.0f, 1.0f));
    tess.AddVertex(SnowVertex(0.0f, height, 0.0f, 1.0f));
    tess.EndContour();
    // The culling rectangle: the screen scaled about its centre by the inverse zoom.
    const float inverseZoom = m_level.Camera().GetInverseZoom();
    const float halfW = width * 0.5f * inverseZoom, halfH = height * 0.5f * inverseZoom;
    const Engine::Geometry::CRectF cull{width * 0.5f - halfW, height * 0.5f - halfH, width * 0.5f + halfW,
                                        height * 0.5f + halfH};
    const Engine::Geometry::CMatrix23& view = m_level.Camera().GetViewTransform();
    const auto toScreen = [&](float x, float y) { return view.TransformPoint({x + d.x, y + d.y}); };
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms()) {
        if (!room->innerRoom || !room->hasSnowMask || !room->active)
            continue;
        const Engine::Geometry::CRectF& mask = room->GetSnowMaskRect();
        const CVector2 a = toScreen(mask.left, mask.top), b = toScreen(mask.right, mask.bottom);
        const Engine::Geometry::CRectF mapped{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                              std::max(a.y, b.y)};
        if (!Engine::Geometry::IntersectsRectF(mapped, cull))
            continue;
        const std::vector<Engine::Geometry::CVector3>& outline = room->GetSnowMaskOutline();
        if (outline.size() < 3)
            continue;
        tess.BeginContour();
        for (auto point = outline.rbegin(); point != outline.rend(); ++point) {
            const CVector2 p = toScreen(point->x, point->y);
            tess.AddVertex(SnowVertex(p.x, p.y, p.x / width, p.y / height));
        }
        tess.EndContour();
    }
    tess.EndPolygon();
}

void CLevelSnow::Draw(const CVector2& d)
{
    m_trianglesDrawn = 0;
    m_batchesDrawn = 0;
    CGraphics* device = m_level.Drawing().GetDevice();
    // No snow without a device or under the software renderer, nor on a screen of no size.
    if (!device || device->IsSoftware())
        return;
    int32_t w = 0, h = 0;
    m_level.Resources().GetScreenSize(w, h);
    if (w <= 0 || h <= 0)
        return;
    const float width = float(w), height = float(h);
    CDrawQueueStorage* queue = CDrawQueueStorage::Find(device);
    const ref_ptr<CVertexBuffer> buffer = queue ? queue->GetVertexBuffer() : nullptr;
    if (!buffer || buffer->GetVertexCount() < 3 || buffer->GetStride() != int32_t(sizeof(CTessellator::Vertex)))
        return;
    // What the draw queue holds lies below the snow.
    CDrawQueue(device).FlushIfPending();
    // The snow area of this frame: the screen less the holes of the inner rooms in view.
    BuildArea(d, width, height);
    const std::vector<uint16_t>& indices = m_tessellator->Indices();
    const std::vector<CTessellator::Vertex>& vertices = m_tessellator->Vertices();
    // Alpha blending for the layers, and their motion's common terms.
    CRenderStateCache& states = device->GetRenderStates();
    states.EnableState(SWITCH_ALPHA_BLEND);
    states.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    const CVector2 offset{d.x / width, d.y / height};
    const float aspect = width / height;
    const int32_t capacity = buffer->GetVertexCount() / 3;
    // The layers' sprites share one file, found by name again only for another set of the
    // level's files (so a reload of the level's files is followed) or once the one found is
    // gone; each layer's sprite likewise only for another file. Their textures are taken from
    // the sprites every frame (a device reset makes them anew).
    const ref_ptr<SprFile::CSprFile> environment = KeptEnvironmentFile();
    // Each layer with its texture, in batches of at most the shared buffer's capacity.
    for (int32_t layer = 0; layer < kSnowLayers; ++layer) {
        const ref_ptr<CTextureHandle> texture = TextureOf(m_layerSprites[layer].Get(environment.Get()));
        if (!texture)
            continue;
        const SSnowMotion motion = MakeSnowMotion(layer, float(m_level.GetCurrentTime()), offset, aspect);
        device->SetTexture(0, texture);
        device->SetTextureWrap(0, ADDRESS_WRAP, ADDRESS_WRAP);
        // Filtered linearly (a texture set asks for the nearest texel); nearest again only
        // after the last layer, so that the layers' draws in a row stay in one set of states
        // and may go to the graphics library as one.
        device->RequestStageFilters(0, FILTER_LINEAR, FILTER_LINEAR);
        int32_t left = int32_t(indices.size() / 3);
        size_t next = 0;
        while (left > 0) {
            const int32_t k = std::min(capacity, left);
            buffer->Lock(0, k * 3 * buffer->GetStride(), true);
            auto* out = static_cast<CTessellator::Vertex*>(buffer->GetData());
            if (!out) {
                buffer->Unlock();
                break;
            }
            for (int32_t i = 0; i < k * 3; ++i, ++next) {
                CTessellator::Vertex vertex = vertices[indices[next]];
                MoveSnowVertex(motion, vertex);
                out[i] = vertex;
            }
            buffer->Unlock();
            device->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, buffer, 0, k, nullptr);
            m_trianglesDrawn += k;
            ++m_batchesDrawn;
            left -= k;
        }
    }
    device->RequestStageFilters(0, FILTER_POINT, FILTER_POINT);
    if (m_batchesDrawn > 0)
        states.ApplyStates(false);
    // The draw queue starts again at the front of the buffer it shares with the snow.
    queue->SetVertexPosition(0);
}
