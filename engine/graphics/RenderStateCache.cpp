#include "engine/graphics/RenderStateCache.h"

#include <algorithm>

#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

void CRenderStateCache::Reset()
{
    std::fill(std::begin(m_requestedSwitches), std::end(m_requestedSwitches), -1);
    std::fill(std::begin(m_requestedBlend), std::end(m_requestedBlend), -1);
    std::fill(std::begin(m_requestedFilters), std::end(m_requestedFilters), -1);
    m_trackerBlend[0] = BLEND_ONE;
    m_trackerBlend[1] = BLEND_ONE;
    m_trackerBlending = 0;
    ForgetApplied();
}

void CRenderStateCache::ForgetApplied()
{
    std::fill(std::begin(m_appliedSwitches), std::end(m_appliedSwitches), -1);
    std::fill(std::begin(m_appliedBlend), std::end(m_appliedBlend), -1);
    std::fill(std::begin(m_appliedFilters), std::end(m_appliedFilters), -1);
}

void CRenderStateCache::SetState(int32_t index, bool on)
{
    if (index == SWITCH_CULL_2D)
    {
        m_device->m_cull2D = on ? 1 : 0;
        return;
    }
    if (m_tracker)
    {
        if (index == SWITCH_ALPHA_BLEND)
            m_trackerBlending = on ? 1 : 0;
        m_device->gSwitch(index, on);
        return;
    }
    if (index >= 0 && index < kSwitchCount)
        m_requestedSwitches[index] = on ? 1 : 0;
}

void CRenderStateCache::SetBlendMode(int32_t source, int32_t dest)
{
    int32_t* target = m_tracker ? m_trackerBlend : m_requestedBlend;
    target[0] = source;
    target[1] = dest;
}

void CRenderStateCache::RequestFilters(int32_t minFilter, int32_t magFilter, int32_t mipFilter)
{
    m_requestedFilters[0] = minFilter;
    m_requestedFilters[1] = magFilter;
    m_requestedFilters[2] = mipFilter;
}

void CRenderStateCache::ApplyStates(bool full)
{
    if (m_tracker)
        return;
    if (full)
    {
        for (int i = 0; i < kSwitchCount; ++i)
        {
            if (m_requestedSwitches[i] != m_appliedSwitches[i])
            {
                m_device->gSwitch(i, m_requestedSwitches[i] != 0);
                m_appliedSwitches[i] = m_requestedSwitches[i];
            }
        }
        uint32_t mask = 0;
        if (m_requestedBlend[0] == m_appliedBlend[0])
            mask |= BLEND_KEEP_SOURCE;
        if (m_requestedBlend[1] == m_appliedBlend[1])
            mask |= BLEND_KEEP_DEST;
        if (mask != 3)
        {
            m_device->SetBlendFunc(m_requestedBlend[0], m_requestedBlend[1], mask);
            m_appliedBlend[0] = m_requestedBlend[0];
            m_appliedBlend[1] = m_requestedBlend[1];
        }
    }
    uint32_t mask = 0;
    if (m_requestedFilters[0] == m_appliedFilters[0])
        mask |= FILTER_KEEP_MIN;
    if (m_requestedFilters[1] == m_appliedFilters[1])
        mask |= FILTER_KEEP_MAG;
    if (m_requestedFilters[2] == m_appliedFilters[2])
        mask |= FILTER_KEEP_MIP;
    if (mask != 7)
        m_device->SetTextureFilter(0, m_requestedFilters[0], m_requestedFilters[1], m_requestedFilters[2], mask);
    std::copy(std::begin(m_requestedFilters), std::end(m_requestedFilters), m_appliedFilters);
}

void CRenderStateCache::DrawQuads(int32_t first, const ref_ptr<CVertexBuffer>& vertices, int32_t count,
                                  const ref_ptr<CTextureHandle>& texture)
{
    if (!m_tracker)
    {
        m_device->DrawPrimitive(PRIMITIVE_QUAD_LIST, vertices, first, count, nullptr);
        return;
    }
    if (!vertices || count <= 0)
        return;
    ref_ptr<CDirtyRecordList> list = m_tracker->GetCurrentRecordList();
    // Only quads that lie inside the buffer are recorded.
    const int32_t quadsInBuffer = vertices->GetVertexCount() / 4;
    if (first < 0 || first >= quadsInBuffer)
        return;
    count = std::min(count, quadsInBuffer - first);
    vertices->Lock(0, vertices->GetVertexCount() * vertices->GetStride(), true);
    const auto* data = static_cast<const SVertex2D*>(vertices->GetData());
    if (data)
        RecordQuads(SDirtyBlendState{m_trackerBlend[0], m_trackerBlend[1], m_trackerBlending}, *list,
                    data + size_t(first) * 4, count, texture);
    vertices->Unlock();
}

void PrepareDrawCommand(const CGraphics& device, SDrawCommandPrep& command)
{
    bool needsBlending = !((command.flags & kDrawBlendMask) == kDrawBlendAlpha && device.m_globalAlpha == 1.0f &&
                           (command.colors[0] >> 24) == 0xFF && (command.colors[1] >> 24) == 0xFF &&
                           (command.colors[2] >> 24) == 0xFF && (command.colors[3] >> 24) == 0xFF);
    if (command.sprite)
    {
        const int32_t frame = std::max(command.frame, 0);
        const int32_t piece = std::max(command.piece, 0);
        if (!needsBlending && command.sprite->IsPiecePlaced(frame, piece))
            needsBlending = true;
        const int32_t index = command.sprite->GetPieceBitmapIndex(frame, piece);
        if (index >= 0)
            command.texture = command.sprite->GetBitmapTexture(index);
        else
            command.texture.Reset();
    }
    if (!needsBlending)
        command.flags = (command.flags & ~kDrawBlendBitsCleared) | kDrawOpaque;
}

} // namespace Engine::Graphics
