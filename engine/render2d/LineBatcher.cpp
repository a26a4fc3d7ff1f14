/*
 * Collects line segments as vertex pairs in the device's store and draws them together as one line
 * list. AddPoint remembers the first and previous points of the open primitive and hands finished
 * segments to AddLine, which flushes once the array is full; EndPrimitive adds a loop's closing
 * segment. Offset, clip and global alpha are applied only in Flush, so the values of the flushing
 * batcher hold for everything collected, whichever batcher added it. The store must be set up
 * first, and the mode set before each primitive, since EndPrimitive resets it.
 */
#include "engine/render2d/LineBatcher.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/GraphicsTypes.h"

namespace Engine::Graphics {

namespace {

// The mode AddPoint follows; one for the whole process, as callers set it before their points.
int32_t g_lineMode = LINE_MODE_NONE;

constexpr int32_t kVertexBytes = int32_t(sizeof(SLineVertex));

// The colour as the driver takes it, its alpha scaled by the device's global alpha (k / 256).
uint32_t DeviceColor(uint32_t color, bool rgba, int32_t k)
{
    if (!rgba)
        color = SwapRedBlue(color);
    // With k = 128 an alpha of 255 becomes 255 * 128 >> 8 = 127; k = 256 leaves it unchanged. The
    // cap matters when k exceeds 256, where the result could spill past eight bits.
    const uint32_t alpha = std::min<uint32_t>(((color >> 24) * uint32_t(k)) >> 8, 0xFFu);
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

// Moves the end `p` along the segment to `p` x = `x`; `q` is the other end.
void MoveToX(SLineVertex& p, const SLineVertex& q, float x)
{
    // y is computed before x is overwritten, because the formula needs the old x. The caller must
    // make sure that the two x values differ, or this divides by zero. Depth and colour keep the
    // values of the old end.
    p.y += (q.y - p.y) * (x - p.x) / (q.x - p.x);
    p.x = x;
}

void MoveToY(SLineVertex& p, const SLineVertex& q, float y)
{
    p.x += (q.x - p.x) * (y - p.y) / (q.y - p.y);
    p.y = y;
}

} // namespace

// ---- Storage ----

CLineBatcherStorage::CLineBatcherStorage(CGraphics* device) : m_device(device)
{
    if (!device)
        throw CException("CLineBatcherStorage::CLineBatcherStorage : FAILED : no device");
    if (device->GetLineBatcherStorage())
        throw CException("CLineBatcherStorage::CLineBatcherStorage : FAILED : the device has a line batcher");
}

CLineBatcherStorage::~CLineBatcherStorage() { Destroy(); }

CLineBatcherStorage* CLineBatcherStorage::Find(const CGraphics* device)
{
    // Only this layer sets the device's line store, always to a CLineBatcherStorage.
    return device ? static_cast<CLineBatcherStorage*>(device->GetLineBatcherStorage()) : nullptr;
}

CLineBatcherStorage& CLineBatcherStorage::Get(const CGraphics* device, const char* operation)
{
    CLineBatcherStorage* storage = Find(device);
    if (!storage)
        throw CException("%s : FAILED : no line batcher", operation);
    return *storage;
}

void CLineBatcherStorage::Create()
{
    // Created into a local reference, so that a failed creation throws before any member has
    // changed.
    ref_ptr<CVertexBuffer> buffer;
    m_device->CreateVertexBuffer(buffer, kVertexCapacity, kVertexBytes, kVertexFormatLine, true);
    if (!buffer)
        throw CException("CLineBatcherStorage::Create : FAILED");
    m_vertexBuffer = buffer;
    m_vertexBuffer->SetRestoreFirst(true);
    m_vertexCapacity = kVertexCapacity;
    m_vertices.assign(size_t(kVertexCapacity), SLineVertex{});
    m_vertexCount = 0;
}

void CLineBatcherStorage::Destroy()
{
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_vertexBuffer.Reset();
    // With a capacity of 0, AddLine throws instead of writing into the emptied array.
    m_vertexCapacity = 0;
    m_vertexCount = 0;
}

void SetUpLineBatcher(CGraphics* device)
{
    // The device receives the store only after Create has succeeded; if it throws, the unique_ptr
    // frees the store and the device stays without one.
    auto storage = std::make_unique<CLineBatcherStorage>(device);
    storage->Create();
    device->SetLineBatcherStorage(std::move(storage));
}

void TearDownLineBatcher(CGraphics* device)
{
    CLineBatcherStorage* storage = CLineBatcherStorage::Find(device);
    if (!storage)
        return;
    // Segments not yet flushed are dropped here, not drawn.
    storage->Destroy();
    device->SetLineBatcherStorage(nullptr);
}

// ---- Batcher ----

CLineBatcher::CLineBatcher(CGraphics* device) : m_device(device) {}

CLineBatcher::~CLineBatcher()
{
    // Also reached while an exception unwinds: a second one must not end the process.
    try
    {
        // Copies of a batcher share the device's store, so the first one destroyed draws what is
        // pending, with its own offset and clip.
        Flush();
    }
    catch (const CException& e)
    {
        CLog::Get().WriteLine("CLineBatcher::~CLineBatcher : %s", e.what());
    }
}

void CLineBatcher::SetLineMode(int32_t mode) { g_lineMode = mode; }

int32_t CLineBatcher::GetLineMode() { return g_lineMode; }

void CLineBatcher::AddPoint(float x, float y, float z)
{
    CLineBatcherStorage& s = CLineBatcherStorage::Get(m_device, "CLineBatcher::AddPoint");
    const CLineBatcherStorage::SPoint p{x, y, z, CLineBatcherStorage::kPointColor};
    const CLineBatcherStorage::SPoint previous = s.m_previousPoint;
    auto segmentFromPrevious = [&] {
        AddLine(Geometry::CVector3{previous.x, previous.y, previous.z}, Geometry::CVector3{x, y, z}, previous.color,
                p.color);
    };
    switch (g_lineMode)
    {
    case LINE_MODE_LOOP:
        if (s.m_pointCount == 0)
            s.m_firstPoint = p;
        else
            segmentFromPrevious();
        s.m_previousPoint = p;
        break;
    case LINE_MODE_STRIP:
        if (s.m_pointCount > 0)
            segmentFromPrevious();
        s.m_previousPoint = p;
        break;
    case LINE_MODE_LIST:
        // Points with an odd index close a segment: points 0 to 3 give 0-1 and 2-3, with nothing
        // between 1 and 2.
        if (s.m_pointCount % 2 == 1)
            segmentFromPrevious();
        else
            s.m_previousPoint = p;
        break;
    default:
        break;
    }
    // Counted apart from the vertices, so a flush in the middle of a primitive does not break the
    // chain of points.
    ++s.m_pointCount;
}

void CLineBatcher::AddLine(const Geometry::CVector3& a, const Geometry::CVector3& b, uint32_t colorA, uint32_t colorB)
{
    CLineBatcherStorage& s = CLineBatcherStorage::Get(m_device, "CLineBatcher::AddLine");
    // The count grows in twos and a full array is flushed at once, so there is room for a pair
    // unless the capacity is 0.
    if (s.m_vertexCapacity < 2 || s.m_vertexCount + 2 > s.m_vertexCapacity)
        throw CException("CLineBatcher::AddLine : FAILED : no vertex buffer");
    s.m_vertices[size_t(s.m_vertexCount)] = SLineVertex{a.x, a.y, a.z, colorA};
    s.m_vertices[size_t(s.m_vertexCount + 1)] = SLineVertex{b.x, b.y, b.z, colorB};
    s.m_vertexCount += 2;
    if (s.m_vertexCount >= s.m_vertexCapacity)
        Flush();
}

void CLineBatcher::EndPrimitive()
{
    CLineBatcherStorage& s = CLineBatcherStorage::Get(m_device, "CLineBatcher::EndPrimitive");
    // Three points have already given 0-1 and 1-2; this adds 2-0. A loop of a single point gives a
    // segment of zero length.
    if (g_lineMode == LINE_MODE_LOOP && s.m_pointCount > 0)
    {
        const CLineBatcherStorage::SPoint last = s.m_previousPoint;
        const CLineBatcherStorage::SPoint first = s.m_firstPoint;
        AddLine(Geometry::CVector3{last.x, last.y, last.z}, Geometry::CVector3{first.x, first.y, first.z}, last.color,
                first.color);
    }
    // Nothing else resets the count, so a strip or loop left open would be joined to the next
    // one's first point.
    s.m_pointCount = 0;
    g_lineMode = LINE_MODE_NONE;
}

bool CLineBatcher::ClipSegment(SLineVertex& a, SLineVertex& b) const
{
    const float left = m_clipX;
    const float top = m_clipY;
    const float right = m_clipX + m_clipWidth;
    const float bottom = m_clipY + m_clipHeight;
    // Rejects segments lying wholly beyond one edge; one that just touches an edge is kept.
    if (left > std::max(a.x, b.x) || top > std::max(a.y, b.y) || right < std::min(a.x, b.x) ||
        bottom < std::min(a.y, b.y))
        return false;
    // Equal x values would divide by zero, and after the test above they already lie between left
    // and right.
    if (a.x != b.x)
    {
        // For x limits 0 and 100, the segment (-50, 0) to (150, 100) becomes (0, 25) to (100, 75).
        // The second end is cut against the already moved first one, which still lies on the same
        // line.
        for (SLineVertex* p : {&a, &b})
        {
            const SLineVertex& q = p == &a ? b : a;
            if (p->x < left)
                MoveToX(*p, q, left);
            else if (p->x > right)
                MoveToX(*p, q, right);
        }
    }
    if (a.y != b.y)
    {
        for (SLineVertex* p : {&a, &b})
        {
            const SLineVertex& q = p == &a ? b : a;
            if (p->y < top)
                MoveToY(*p, q, top);
            else if (p->y > bottom)
                MoveToY(*p, q, bottom);
        }
    }
    return true;
}

void CLineBatcher::Flush()
{
    // Find rather than Get, so that flushing or destroying a batcher without a store does nothing
    // instead of throwing.
    CLineBatcherStorage* s = CLineBatcherStorage::Find(m_device);
    if (!s || s->m_vertexCount == 0)
        return;
    const int32_t vertexCount = s->m_vertexCount;
    // Emptied first: a draw that fails does not leave the same segments to fail again.
    s->m_vertexCount = 0;
    if (!s->m_vertexBuffer)
        throw CException("CLineBatcher::Flush : FAILED : no vertex buffer");

    // A global alpha of 0.5 gives 128; negative values count as 0.
    const int32_t k = std::max(0, int32_t(m_device->m_globalAlpha * 256.0f));
    const bool rgba = m_device->IsColorRGBA();
    CVertexBuffer& buffer = *s->m_vertexBuffer;
    buffer.Lock(0, s->m_vertexCapacity * kVertexBytes, true);
    auto* out = static_cast<SLineVertex*>(buffer.GetData());
    // Counts segments, not vertices: survivors are packed without gaps, and the draw call takes
    // this as its number of lines.
    int32_t written = 0;
    for (int32_t i = 0; i < vertexCount; i += 2)
    {
        SLineVertex a = s->m_vertices[size_t(i)];
        SLineVertex b = s->m_vertices[size_t(i + 1)];
        // Clipping comes before the offset, so the clip rectangle is in the callers' coordinates
        // and shifts with the output.
        if (m_clipEnabled && !ClipSegment(a, b))
            continue;
        for (SLineVertex* v : {&a, &b})
        {
            v->x += m_outputX;
            v->y += m_outputY;
            v->z += m_outputZ;
            v->color = DeviceColor(v->color, rgba, k);
        }
        out[2 * written] = a;
        out[2 * written + 1] = b;
        ++written;
    }
    buffer.Unlock();
    if (written == 0)
        return;
    m_device->SetTexture(0, nullptr);
    m_device->DrawPrimitive(PRIMITIVE_LINE_LIST, s->m_vertexBuffer, 0, written, nullptr);
}

} // namespace Engine::Graphics
