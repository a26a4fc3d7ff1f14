/*
 * Turns the device calls of one frame into a self-contained record that can be read without the
 * device. Clear and Draw each append to their own list and also add a step holding the entry's
 * index, so the steps keep the order in which the two kinds came. Surfaces and textures are stored
 * once and referred to by index, through the lookups in TargetOf and TextureOf. Draw does the
 * vertex work on the CPU, leaving positions in target pixels and primitives as flat index lists.
 * Present comes last: it adds the final pixels and marks the record done.
 */
#include "platform/d3d8/FrameRecorder.h"

#include <cstring>
#include <unordered_map>

namespace Platform::D3D8Impl {

namespace {

// Computes a times b for row vectors, so the left matrix applies first; Draw relies on this when
// it chains world, view and projection.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// The byte offsets of a vertex's parts in an FVF layout.
struct SLayout
{
    UINT diffuse = 0; // 0: none (a position always comes first)
    // Offsets of the texture coordinate sets; 0 marks a set the vertex lacks, since the position
    // occupies offset 0.
    UINT sets[8] = {};
    UINT setCount = 0;
    bool transformed = false;
};

// Walks the parts in the fixed order FVF lays them out, adding up sizes. For an untransformed
// position with normal, diffuse and one two-float set, the normal sits at 12, diffuse at 24 and
// the set at 28.
SLayout LayoutOf(DWORD fvf)
{
    SLayout layout;
    layout.transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    UINT offset = layout.transformed ? 16 : 12;
    if (fvf & D3DFVF_NORMAL)
        offset += 12;
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE)
    {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    layout.setCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT set = 0; set < layout.setCount && set < 8; ++set)
    {
        // Each set has a two-bit size code from bit 16 up, and the codes do not run in order: 0
        // means two floats, 1 three, 2 four and 3 one.
        static constexpr UINT kFloats[4] = {2, 3, 4, 1};
        layout.sets[set] = offset;
        offset += 4 * kFloats[(fvf >> (16 + 2 * set)) & 3];
    }
    return layout;
}

// The draw's vertices in drawing order, as indices into the stream (base vertex applied).
std::vector<std::uint32_t> StreamIndices(const SDeviceState& state, const SDrawCall& call)
{
    const UINT count = VertexCountOf(call.type, call.primitiveCount);
    std::vector<std::uint32_t> order(count);
    if (!call.indexed)
    {
        for (UINT i = 0; i < count; ++i)
            order[i] = call.startVertex + i;
        return order;
    }
    const CIndexBuffer8* indices = state.indices;
    // The buffer is bytes, so the start index is scaled by the index size: start 10 with 16-bit
    // indices begins at byte 20.
    const std::uint8_t* data = indices->Data().data() + static_cast<size_t>(call.startIndex) * indices->IndexSize();
    for (UINT i = 0; i < count; ++i)
        order[i] = indices->IndexAt(data, i) + state.baseVertex;
    return order;
}

} // namespace

CFrameRecorder::CFrameRecorder(CDevice8& device, UINT width, UINT height) : m_device(device)
{
    m_record.width = width;
    m_record.height = height;
}

void CFrameRecorder::Present(CSurface8* backBuffer)
{
    // Set before the read, so IsDone turns true even when there is no back buffer or reading
    // fails; the pixels are then left empty.
    m_record.presented = true;
    const RECT whole{0, 0, static_cast<std::int32_t>(m_record.width), static_cast<std::int32_t>(m_record.height)};
    if (backBuffer == nullptr || !m_device.ReadPixels(backBuffer, whole, m_record.pixels))
        m_record.pixels.clear();
}

// Returns -1 for the back buffer or no surface, otherwise an index into renderTargets, given out
// in order of first use and reused for the same surface id.
int CFrameRecorder::TargetOf(CSurface8* surface)
{
    if (surface == nullptr || surface->GetKind() == CSurface8::EKind::BackBuffer)
        return -1;
    const auto found = m_targets.find(surface->GetId());
    if (found != m_targets.end())
        return found->second;
    const int index = static_cast<int>(m_record.renderTargets.size());
    m_record.renderTargets.push_back(surface->Desc());
    m_targets.emplace(surface->GetId(), index);
    return index;
}

int CFrameRecorder::TextureOf(CTexture8* texture)
{
    // The version is part of the key, so a texture rewritten between two draws is recorded again
    // and the earlier draw keeps the contents it used.
    const std::pair<std::uint64_t, std::uint64_t> key{texture->GetId(), texture->Version()};
    const auto found = m_textures.find(key);
    if (found != m_textures.end())
        return found->second;
    CSurface8* level = texture->Level(0);
    D3D8RecordedTexture recorded;
    recorded.id = texture->GetId();
    recorded.width = level->Desc().Width;
    recorded.height = level->Desc().Height;
    const RECT whole{0, 0, static_cast<std::int32_t>(recorded.width), static_cast<std::int32_t>(recorded.height)};
    // A failed read gives an opaque magenta image of the right size, so width times height still
    // matches the pixel count. It is cached like a successful one.
    if (!m_device.ReadPixels(level, whole, recorded.pixels))
        recorded.pixels.assign(static_cast<size_t>(recorded.width) * recorded.height, 0xFFFF00FFu);
    const int index = static_cast<int>(m_record.textures.size());
    m_record.textures.push_back(std::move(recorded));
    m_textures.emplace(key, index);
    return index;
}

void CFrameRecorder::Clear(const SDeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color)
{
    // A clear of depth or stencil alone leaves no step.
    if ((flags & D3DCLEAR_TARGET) == 0)
        return;
    D3D8RecordedClear clear;
    clear.target = TargetOf(state.renderTarget);
    clear.rects.assign(rects, rects + count);
    const D3DVIEWPORT8& vp = state.viewport;
    // Converts origin and size to edges: X 10 with width 100 gives a right edge of 110.
    clear.viewport = D3DRECT{static_cast<std::int32_t>(vp.X), static_cast<std::int32_t>(vp.Y),
                             static_cast<std::int32_t>(vp.X + vp.Width), static_cast<std::int32_t>(vp.Y + vp.Height)};
    clear.color = color;
    // The step must be added before the clear, because the list's current size is the index the
    // clear is about to get.
    m_record.steps.push_back(D3D8RecordedStep{true, m_record.clears.size()});
    m_record.clears.push_back(std::move(clear));
}

void CFrameRecorder::Draw(const SDeviceState& state, const SDrawCall& call)
{
    const auto& rs = state.renderStates;
    const auto& stage0 = state.stageStates[0];
    D3D8RecordedDraw draw;
    draw.target = TargetOf(state.renderTarget);
    // This and the next three checks only count draws that use such features; the draw is recorded
    // regardless.
    if (rs[D3DRS_ZENABLE] != 0 || rs[D3DRS_STENCILENABLE] != 0)
        ++m_record.depthOrStencilDraws;
    if (state.stageStates[1][D3DTSS_COLOROP] != D3DTOP_DISABLE && state.textures[1] != nullptr)
        ++m_record.multiStageDraws;
    const bool transformed = (state.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    if (!transformed && (rs[D3DRS_LIGHTING] != 0 || rs[D3DRS_FOGENABLE] != 0))
        ++m_record.lightingOrFogDraws;
    // The upper half of TEXCOORDINDEX selects generated coordinates, while the lower half is the
    // set number used further down.
    if ((stage0[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u) != 0 || (stage0[D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF) != 0)
        ++m_record.transformedCoordinateDraws;

    CTexture8* texture = state.textures[0];
    if (texture != nullptr && stage0[D3DTSS_COLOROP] != D3DTOP_DISABLE)
    {
        // A render target is referred to by target index instead of copied pixels, since its
        // contents come from rendering. TargetOf gives the same index whether the surface is drawn
        // to or sampled.
        if (texture->IsRenderTarget())
            draw.renderTexture = TargetOf(texture->Level(0));
        else
            draw.texture = TextureOf(texture);
    }
    draw.linear = stage0[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR;
    draw.addressU = stage0[D3DTSS_ADDRESSU];
    draw.addressV = stage0[D3DTSS_ADDRESSV];
    draw.colorOp = stage0[D3DTSS_COLOROP];
    draw.colorArg1 = stage0[D3DTSS_COLORARG1];
    draw.colorArg2 = stage0[D3DTSS_COLORARG2];
    draw.alphaOp = stage0[D3DTSS_ALPHAOP];
    draw.alphaArg1 = stage0[D3DTSS_ALPHAARG1];
    draw.alphaArg2 = stage0[D3DTSS_ALPHAARG2];
    draw.textureFactor = rs[D3DRS_TEXTUREFACTOR];
    draw.blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    draw.sourceBlend = rs[D3DRS_SRCBLEND];
    draw.destBlend = rs[D3DRS_DESTBLEND];
    draw.alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    draw.alphaFunc = rs[D3DRS_ALPHAFUNC];
    draw.alphaRef = rs[D3DRS_ALPHAREF];

    // The vertices, each once, on the target.
    const SLayout layout = LayoutOf(state.fvf);
    const DWORD setIndex = stage0[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
    const UINT setOffset = setIndex < layout.setCount ? layout.sets[setIndex] : 0;
    const D3DMATRIX m = Multiply(Multiply(state.world, state.view), state.projection);
    const D3DVIEWPORT8& vp = state.viewport;
    const std::vector<std::uint32_t> order = StreamIndices(state, call);
    // Maps a stream index to the vertex's place in draw.vertices.
    std::unordered_map<std::uint32_t, std::uint32_t> local;
    std::vector<std::uint32_t> drawn(order.size());
    const std::uint8_t* stream = state.stream->Data().data();
    for (size_t i = 0; i < order.size(); ++i)
    {
        // The place offered is the current vertex count, so this has to run before the push_back
        // below. A repeated index is not inserted and yields its earlier place: stream indices 5,
        // 7, 5 store two vertices and give drawn 0, 1, 0.
        const auto [at, added] = local.emplace(order[i], static_cast<std::uint32_t>(draw.vertices.size()));
        drawn[i] = at->second;
        if (!added)
            continue;
        const std::uint8_t* p = stream + static_cast<size_t>(order[i]) * state.stride;
        float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(position, p, transformed ? 16 : 12);
        D3D8RecordedVertex vertex;
        if (transformed)
        {
            // Pre-transformed positions are already in pixels, so neither matrices nor viewport
            // apply.
            vertex.x = position[0];
            vertex.y = position[1];
        }
        else
        {
            float clip[4];
            for (int j = 0; j < 4; ++j)
                clip[j] = position[0] * m.m[0][j] + position[1] * m.m[1][j] + position[2] * m.m[2][j] + m.m[3][j];
            // Avoids dividing by zero; such a vertex is used undivided.
            const float w = clip[3] != 0.0f ? clip[3] : 1.0f;
            // Maps -1..1 to the viewport, with y flipped because pixel rows grow downwards. In a
            // 640 by 480 viewport at the origin, 0.5 on both axes lands at x 480, y 120.
            vertex.x = static_cast<float>(vp.X) + (clip[0] / w + 1.0f) * 0.5f * static_cast<float>(vp.Width);
            vertex.y = static_cast<float>(vp.Y) + (1.0f - clip[1] / w) * 0.5f * static_cast<float>(vp.Height);
        }
        if (layout.diffuse != 0)
            std::memcpy(&vertex.color, p + layout.diffuse, 4);
        if (setOffset != 0)
        {
            // Takes just the first two floats, even of a wider set.
            std::memcpy(&vertex.u, p + setOffset, 4);
            std::memcpy(&vertex.v, p + setOffset + 4, 4);
        }
        draw.vertices.push_back(vertex);
    }

    // The primitives as a list.
    const size_t n = drawn.size();
    switch (call.type)
    {
    case D3DPT_TRIANGLELIST:
        draw.indices = drawn;
        break;
    case D3DPT_TRIANGLESTRIP:
        // Adding to i rather than subtracting from n keeps the unsigned comparison right when n is
        // below 2.
        for (size_t i = 0; i + 2 < n; ++i)
        {
            // Odd triangles swap their last two corners so that all keep the same winding: four
            // vertices give 0, 1, 2 and 1, 3, 2.
            const bool odd = (i & 1) != 0;
            draw.indices.insert(draw.indices.end(),
                                {drawn[i], drawn[odd ? i + 2 : i + 1], drawn[odd ? i + 1 : i + 2]});
        }
        break;
    case D3DPT_TRIANGLEFAN:
        // Every triangle shares the first vertex: four vertices give 0, 1, 2 and 0, 2, 3.
        for (size_t i = 1; i + 1 < n; ++i)
            draw.indices.insert(draw.indices.end(), {drawn[0], drawn[i], drawn[i + 1]});
        break;
    case D3DPT_LINELIST:
        draw.kind = D3D8RecordedDraw::EKind::Lines;
        draw.indices = drawn;
        break;
    case D3DPT_LINESTRIP:
        draw.kind = D3D8RecordedDraw::EKind::Lines;
        for (size_t i = 0; i + 1 < n; ++i)
            draw.indices.insert(draw.indices.end(), {drawn[i], drawn[i + 1]});
        break;
    default:
        draw.kind = D3D8RecordedDraw::EKind::Points;
        draw.indices = drawn;
        break;
    }
    // As in Clear, the index is taken before the draw is appended; false marks the step as a draw.
    m_record.steps.push_back(D3D8RecordedStep{false, m_record.draws.size()});
    m_record.draws.push_back(std::move(draw));
}

} // namespace Platform::D3D8Impl
