/*
 * Keeps the render states that drawing code asks for and sends the driver only those that differ
 * from what it last got. Requests land in one set of arrays, and ApplyStates compares them with a
 * second set of applied values. With a tracker set, switches go straight to the device, the blend
 * pair is kept aside and DrawQuads records quads instead of drawing them. The letterbox bars go
 * through DrawQuads too, inside a scope that lends them the whole display. PrepareDrawCommand
 * stands apart and settles a draw command's texture and blend flags.
 */
#include "engine/graphics/RenderStateCache.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

namespace {

// At most four bars: left, right, top and bottom of the content rectangle.
constexpr int32_t kBarQuads = 4;

// While it lives, the device draws over its whole display: the content rectangle is widened
// to the display (the device offers no setter of its current mode), with an orthographic
// projection of the display's size, an identity 2D transform and no 2D culling. Everything
// is put back when it goes, also when drawing throws.
class CWholeDisplayScope
{
public:
    // The old state is saved here, before the body changes it. Members initialise in declaration
    // order, so m_mode must stay declared ahead of m_content.
    explicit CWholeDisplayScope(CGraphics& device)
        : m_device(device), m_mode(const_cast<CVideoMode&>(device.GetCurrentMode())),
          m_content{m_mode.contentLeft, m_mode.contentTop, m_mode.contentRight, m_mode.contentBottom},
          m_transform(device.m_transform2D), m_inverse(device.m_inverseTransform2D),
          m_identity(device.m_transformIsIdentity), m_axisAligned(device.m_transformIsAxisAligned),
          m_cull(device.m_cull2D)
    {
        device.GetProjectionMatrix(m_projection);
        const int32_t width = m_mode.displayWidth;
        const int32_t height = m_mode.displayHeight;
        // m_mode refers to the object GetCurrentMode answers, so whoever asks the device for its
        // mode sees the widened rectangle while the scope lives.
        m_mode.contentLeft = 0;
        m_mode.contentTop = 0;
        m_mode.contentRight = width;
        m_mode.contentBottom = height;
        device.SetOrtho2D(float(width), float(height), -1.0f, 1.0f);
        device.m_transform2D = Geometry::CMatrix23();
        device.m_inverseTransform2D = Geometry::CMatrix23();
        device.m_transformIsIdentity = 1;
        device.m_transformIsAxisAligned = 1;
        device.m_cull2D = 0;
    }
    ~CWholeDisplayScope()
    {
        m_device.SetProjectionMatrix(m_projection);
        m_device.m_transform2D = m_transform;
        m_device.m_inverseTransform2D = m_inverse;
        m_device.m_transformIsIdentity = m_identity;
        m_device.m_transformIsAxisAligned = m_axisAligned;
        m_mode.contentLeft = m_content[0];
        m_mode.contentTop = m_content[1];
        m_mode.contentRight = m_content[2];
        m_mode.contentBottom = m_content[3];
        m_device.m_cull2D = m_cull;
    }
    CWholeDisplayScope(const CWholeDisplayScope&) = delete;
    CWholeDisplayScope& operator=(const CWholeDisplayScope&) = delete;

    // The content rectangle as it was: left, top, right, bottom.
    const int32_t* Content() const { return m_content; }

private:
    CGraphics& m_device;
    CVideoMode& m_mode;
    int32_t m_content[4];
    Geometry::CMatrix44 m_projection;
    Geometry::CMatrix23 m_transform;
    Geometry::CMatrix23 m_inverse;
    uint8_t m_identity;
    uint8_t m_axisAligned;
    uint8_t m_cull;
};

// Writes the quads of the non-empty bars around the content rectangle (in the order left,
// right, top, bottom) and answers their number. The device's pixel offset is applied, as to
// every 2D quad.
int32_t BuildLetterboxBars(CGraphics& device, const int32_t content[4], SVertex2D out[kBarQuads * 4])
{
    const CVideoMode& mode = device.GetCurrentMode();
    const int32_t width = mode.displayWidth;
    const int32_t height = mode.displayHeight;
    // The caller passes the saved rectangle, because the mode's own one covers the whole display
    // by now.
    const int32_t left = content[0];
    const int32_t top = content[1];
    const int32_t right = content[2];
    const int32_t bottom = content[3];
    // Left and right take the full height, top and bottom only the width between them, so no
    // corner is covered twice. A 1920 x 1080 display with content 240, 0, 1680, 1080 gives bars
    // 0..240 and 1680..1920; top and bottom have no height and are skipped below.
    const int32_t bars[kBarQuads][4] = {
        {0, 0, left, height}, {right, 0, width, height}, {left, 0, right, top}, {left, bottom, right, height}};
    float pixelX = 0.0f;
    float pixelY = 0.0f;
    device.GetPixelOffset(pixelX, pixelY);
    const uint32_t black = 0xFF000000u; // the same in both colour orders
    int32_t count = 0;
    for (const auto& bar : bars)
    {
        if (bar[2] <= bar[0] || bar[3] <= bar[1])
            continue;
        const float x0 = float(bar[0]) + pixelX;
        const float y0 = float(bar[1]) + pixelY;
        const float x1 = float(bar[2]) + pixelX;
        const float y1 = float(bar[3]) + pixelY;
        // The slot follows count, not the bar's index, so skipped bars leave no gap and the first
        // count quads are drawable.
        SVertex2D* quad = out + size_t(count) * 4;
        quad[0] = SVertex2D{x0, y0, 0.0f, black, 0.0f, 0.0f};
        quad[1] = SVertex2D{x1, y0, 0.0f, black, 0.0f, 0.0f};
        quad[2] = SVertex2D{x1, y1, 0.0f, black, 0.0f, 0.0f};
        quad[3] = SVertex2D{x0, y1, 0.0f, black, 0.0f, 0.0f};
        ++count;
    }
    return count;
}

} // namespace

void CRenderStateCache::Reset()
{
    // With requested and applied both at -1, ApplyStates sends nothing for a state until it has
    // been requested.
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
    ForgetAppliedFilters();
}

void CRenderStateCache::ForgetAppliedFilters()
{
    std::fill(std::begin(m_appliedFilters), std::end(m_appliedFilters), -1);
}

void CRenderStateCache::SetState(int32_t index, bool on)
{
    if (index == SWITCH_CULL_2D)
    {
        // Culling is a field of the device, so it changes at once, with or without a tracker, and
        // never enters the arrays.
        m_device->m_cull2D = on ? 1 : 0;
        return;
    }
    if (m_tracker)
    {
        // Kept as well as sent, because DrawQuads hands it on with the quads it records.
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
        // A request leaves -1 in SetState and returns to it only in Reset, which clears the
        // applied values too. So -1 does not reach gSwitch, where it would count as on.
        for (int i = 0; i < kSwitchCount; ++i)
        {
            if (m_requestedSwitches[i] != m_appliedSwitches[i])
            {
                m_device->gSwitch(i, m_requestedSwitches[i] != 0);
                m_appliedSwitches[i] = m_requestedSwitches[i];
            }
        }
        // An unchanged half of the pair sets its keep bit, and with both set the call is skipped.
        // Changing only the destination sends the keep-source bit alone.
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
    // This part runs also when full is false, so a draw that skips the switches still gets its
    // filters.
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
        // The texture argument is not used on this path: the caller binds its texture beforehand,
        // as DrawLetterboxBars does with SetTexture.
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
    // first counts quads, not vertices. A buffer of 16 vertices holds 4 quads, so first 3 with
    // count 5 records one quad.
    count = std::min(count, quadsInBuffer - first);
    vertices->Lock(0, vertices->GetVertexCount() * vertices->GetStride(), true);
    const auto* data = static_cast<const SVertex2D*>(vertices->GetData());
    if (data)
        RecordQuads(SDirtyBlendState{m_trackerBlend[0], m_trackerBlend[1], m_trackerBlending}, *list,
                    data + size_t(first) * 4, count, texture);
    vertices->Unlock();
}

void CRenderStateCache::DrawLetterboxBars()
{
    const CVideoMode& mode = m_device->GetCurrentMode();
    if (!mode.fullscreen || !mode.letterboxed)
        return;
    // From here on the destructor puts the device back on every way out, the early return and the
    // throw below included.
    CWholeDisplayScope scope(*m_device);
    SVertex2D quads[kBarQuads * 4];
    const int32_t count = BuildLetterboxBars(*m_device, scope.Content(), quads);
    if (count == 0)
        return;
    if (!m_barVertices)
    {
        // Sized for all four bars rather than for count, so the buffer still fits when a later
        // mode needs more bars.
        m_device->CreateVertexBuffer(m_barVertices, kBarQuads * 4, int32_t(sizeof(SVertex2D)), kVertexFormat2D, true);
        if (!m_barVertices)
            throw CException("CRenderStateCache::DrawLetterboxBars : FAILED : no vertex buffer");
    }
    const int32_t bytes = count * 4 * int32_t(sizeof(SVertex2D));
    m_barVertices->Lock(0, bytes, true);
    std::memcpy(m_barVertices->GetData(), quads, size_t(bytes));
    m_barVertices->Unlock();
    // Neither the texture binding nor the blend request is put back afterwards, so whoever draws
    // next must set its own.
    m_device->SetTexture(0, nullptr);
    DisableState(SWITCH_ALPHA_BLEND);
    DrawQuads(0, m_barVertices, count, nullptr);
}

void PrepareDrawCommand(const CGraphics& device, SDrawCommandPrep& command)
{
    // Blending can go only if every test holds; a single vertex colour of 0xFEFFFFFF, one step
    // below full alpha, is enough to keep it.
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
        // A piece without a bitmap clears the texture the command came with; a command without a
        // sprite keeps its own.
        if (index >= 0)
            command.texture = command.sprite->GetBitmapTexture(index);
        else
            command.texture.Reset();
    }
    // Flags 0x41 become 0x401: the blend bits go, the opaque bit is set and bits outside the mask
    // stay.
    if (!needsBlending)
        command.flags = (command.flags & ~kDrawBlendBitsCleared) | kDrawOpaque;
}

} // namespace Engine::Graphics
