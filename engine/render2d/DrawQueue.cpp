#include "engine/render2d/DrawQueue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/QuadBuilder.h"

namespace Engine::Graphics {

namespace {

constexpr int32_t kQuadBytes = 4 * int32_t(sizeof(SVertex2D));

ref_ptr<CTextureHandle> LiveTextureRef(const ref_ptr<CTextureHandle>& texture)
{
    return ref_ptr<CTextureHandle>(GetLiveTexture(texture));
}

// Resolves the command's texture and turns blending off for opaque draws. A texture image
// keeps its texture: the preparation neither reads nor changes it then, so it is not copied
// in and out; a sprite's piece texture replaces the command's only when it differs.
void PrepareCommand(CGraphics& device, CDrawCommand& command)
{
    SDrawCommandPrep prep;
    prep.flags = command.flags;
    for (int i = 0; i < 4; ++i)
        prep.colors[i] = command.colors[i];
    prep.frame = command.frame;
    prep.piece = command.piece;
    if (command.image && command.image->HasSprite())
        prep.sprite = command.image->GetAnimSprite();
    PrepareDrawCommand(device, prep);
    command.flags = prep.flags;
    if (prep.sprite && prep.texture.Get() != command.texture.Get())
        command.texture = std::move(prep.texture);
}

void ApplyFlags(CGraphics& device, CRenderStateCache& cache, uint32_t flags)
{
    if (flags & DRAW_LINEAR)
    {
        if (cache.GetTracker())
            device.SetTextureFilter(0, FILTER_LINEAR, FILTER_LINEAR, FILTER_NONE, 0);
        else
            cache.RequestFilters(FILTER_LINEAR, FILTER_LINEAR, FILTER_NONE);
    }
    if (!(flags & kDrawBlendBits))
        return;
    if (flags & DRAW_BLEND_NONE)
    {
        cache.DisableState(SWITCH_ALPHA_BLEND);
        return;
    }
    cache.EnableState(SWITCH_ALPHA_BLEND);
    if (flags & DRAW_BLEND_ALPHA)
        cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA);
    else if (flags & DRAW_BLEND_ADD)
        cache.SetBlendMode(BLEND_ONE, BLEND_ONE);
    else if (flags & DRAW_BLEND_ALPHA_ADD)
        cache.SetBlendMode(BLEND_SRC_ALPHA, BLEND_ONE);
    else if (flags & DRAW_BLEND_PREMULTIPLIED)
        cache.SetBlendMode(BLEND_ONE, BLEND_INV_SRC_ALPHA);
}

void ResetFilter(CGraphics& device, CRenderStateCache& cache)
{
    if (cache.GetTracker())
        device.SetTextureFilter(0, FILTER_POINT, FILTER_POINT, FILTER_NONE, 0);
    else
        cache.RequestFilters(FILTER_POINT, FILTER_POINT, FILTER_NONE);
}

// Records one quad, already built into the record's vertices, with the blend state its
// flags give and the texture.
void RecordQuad(CGraphics& device, CRenderStateCache& cache, CDirtyRecordList& list, SDirtyRecord& record,
                uint32_t flags, const ref_ptr<CTextureHandle>& texture)
{
    ApplyFlags(device, cache, flags);
    record.texture = LiveTextureRef(texture);
    record.source = cache.m_trackerBlend[0];
    record.dest = cache.m_trackerBlend[1];
    record.blending = cache.m_trackerBlending;
    record.hash = HashDrawRecord(record);
    list.Add(record);
    if (flags & DRAW_LINEAR)
        ResetFilter(device, cache);
}

// A quad's pixel bounds, without initialisers: the grouping's arrays of them are written
// before they are read, and zeroing them cost more than the grouping itself (it runs for every
// flush of a frame, mostly with a handful of quads).
struct SBox
{
    float minX;
    float maxX;
    float minY;
    float maxY;
};
static_assert(std::is_trivially_default_constructible_v<SBox>);

bool QuadsOverlap(const SBox& a, const SBox& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// Groups the quads of a flush that keeps queue order into batches of one binding and flags
// without changing a pixel of the result: a quad joins the latest batch of its texture and
// flags when it overlaps no quad of the batches after that one (quads queued before it that
// would now be drawn after it); otherwise it starts a batch after the others. Only quads that
// share no pixel change their order: overlapping quads keep theirs, and quads that merely
// touch (share an edge) cover no pixel twice. `quads` holds four vertices per command, `built`
// whether the command has a quad; `order` receives the commands with a quad in drawing order,
// `batches` the size of each batch. Returns the number of batches.
int32_t GroupQuads(const SDrawSortKey* keys, const SVertex2D* quads, const uint8_t* built, int32_t n,
                   int32_t* order, CDrawQueueStorage::SBatch* batches)
{
    constexpr int32_t kMost = CDrawQueueStorage::kCommandCapacity;
    // Uninitialised like SBox: a group is written whole before it is read.
    struct SGroup
    {
        uintptr_t texture;
        uint32_t flags;
        SBox bounds;
        int32_t first;
        int32_t last;
        int32_t count;
    };
    static_assert(std::is_trivially_default_constructible_v<SGroup>);
    std::array<SGroup, kMost> groups;
    std::array<SBox, kMost> bounds;
    std::array<int32_t, kMost> next;
    int32_t groupCount = 0;
    for (int32_t i = 0; i < n && i < kMost; ++i)
    {
        if (!built[i])
            continue;
        const SQuadBounds q = QuadBounds(quads + size_t(i) * 4);
        const SBox r{q.minX, q.maxX, q.minY, q.maxY};
        bounds[size_t(i)] = r;
        next[size_t(i)] = -1;
        int32_t target = -1;
        for (int32_t g = groupCount - 1; g >= 0; --g)
        {
            const SGroup& group = groups[size_t(g)];
            if (group.texture == keys[i].batch && group.flags == keys[i].flags)
            {
                target = g;
                break;
            }
            bool blocked = false;
            if (QuadsOverlap(group.bounds, r))
                for (int32_t k = group.first; k >= 0 && !blocked; k = next[size_t(k)])
                    blocked = QuadsOverlap(bounds[size_t(k)], r);
            if (blocked)
                break;
        }
        if (target < 0)
        {
            target = groupCount++;
            groups[size_t(target)] = SGroup{keys[i].batch, keys[i].flags, r, i, i, 1};
            continue;
        }
        SGroup& group = groups[size_t(target)];
        next[size_t(group.last)] = i;
        group.last = i;
        ++group.count;
        group.bounds.minX = std::min(group.bounds.minX, r.minX);
        group.bounds.maxX = std::max(group.bounds.maxX, r.maxX);
        group.bounds.minY = std::min(group.bounds.minY, r.minY);
        group.bounds.maxY = std::max(group.bounds.maxY, r.maxY);
    }
    int32_t at = 0;
    for (int32_t g = 0; g < groupCount; ++g)
    {
        const SGroup& group = groups[size_t(g)];
        batches[g] = CDrawQueueStorage::SBatch{group.count, group.count};
        for (int32_t k = group.first; k >= 0; k = next[size_t(k)])
            order[at++] = k;
    }
    return groupCount;
}

} // namespace

// ---- Storage ----

CDrawQueueStorage::CDrawQueueStorage(CGraphics* device) : m_device(device)
{
    if (!device)
        throw CException("CDrawQueueStorage::CDrawQueueStorage : FAILED : no device");
    m_cache = &device->GetRenderStates();
    if (device->GetDrawQueueStorage())
        throw CException("CDrawQueueStorage::CDrawQueueStorage : FAILED : the device has a draw queue");
    m_solidImage = std::make_unique<CAnimSpriteInstance>(device);
}

CDrawQueueStorage::~CDrawQueueStorage()
{
    FreeCommands();
    ReleaseVertexBuffer();
    m_solidImage.reset();
}

CDrawQueueStorage* CDrawQueueStorage::Find(const CGraphics* device)
{
    // Only this layer sets the device's storage, always to a CDrawQueueStorage.
    return device ? static_cast<CDrawQueueStorage*>(device->GetDrawQueueStorage()) : nullptr;
}

CDrawQueueStorage& CDrawQueueStorage::Get(const CGraphics* device, const char* operation)
{
    CDrawQueueStorage* storage = Find(device);
    if (!storage)
        throw CException("%s : FAILED : no draw queue", operation);
    return *storage;
}

void CDrawQueueStorage::FlushPending()
{
    if (m_commandCount != 0)
        CDrawQueue(m_device).FlushIfPending();
}

void CDrawQueueStorage::CreateVertexBuffer()
{
    ref_ptr<CVertexBuffer> buffer;
    m_device->CreateVertexBuffer(buffer, kVertexCapacity, int32_t(sizeof(SVertex2D)), m_vertexFormat, true);
    if (!buffer)
        throw CException("CDrawQueueStorage::CreateVertexBuffer : FAILED");
    m_vertexBuffer = buffer;
    m_vertexBuffer->SetRestoreFirst(true);
    m_vertexCapacity = kVertexCapacity;
    m_vertices.assign(size_t(kVertexCapacity), SVertex2D{});
    m_vertexPosition = 0;
}

void CDrawQueueStorage::AllocateCommands()
{
    m_commands.assign(size_t(kCommandCapacity), CDrawCommand{});
    m_order.assign(size_t(kCommandCapacity), 0);
    m_keys.assign(size_t(kCommandCapacity), SDrawSortKey{});
    m_batches.assign(size_t(kCommandCapacity), SBatch{});
    m_pages.assign(size_t(kCommandCapacity), nullptr);
    m_commandCapacity = kCommandCapacity;
    m_commandCount = 0;
}

void CDrawQueueStorage::ReleaseVertexBuffer()
{
    m_vertexBuffer.Reset();
    m_vertices.clear();
    m_vertices.shrink_to_fit();
    m_vertexCapacity = 0;
    m_vertexPosition = 0;
}

void CDrawQueueStorage::FreeCommands()
{
    m_commands.clear();
    m_commands.shrink_to_fit();
    m_order.clear();
    m_keys.clear();
    m_batches.clear();
    m_pages.clear();
    m_commandCapacity = 0;
    m_commandCount = 0;
}

ref_ptr<CDirtyRecordList> CDrawQueueStorage::GetTrackerRecordList() const
{
    CDirtyTracker* tracker = m_cache->GetTracker();
    if (!tracker)
        return nullptr;
    ref_ptr<CDirtyRecordList> list = tracker->GetCurrentRecordList();
    if (list && (list->GetRefCount() <= 0 || list->GetRefCount() >= CReferenced::kDyingCount))
        return nullptr;
    return list;
}

void SetUpDrawQueue(CGraphics* device)
{
    auto storage = std::make_unique<CDrawQueueStorage>(device);
    storage->CreateVertexBuffer();
    storage->AllocateCommands();
    device->SetDrawQueueStorage(std::move(storage));
}

void TearDownDrawQueue(CGraphics* device)
{
    CDrawQueueStorage* storage = CDrawQueueStorage::Find(device);
    if (!storage)
        return;
    storage->FreeCommands();
    storage->ReleaseVertexBuffer();
    device->SetDrawQueueStorage(nullptr);
}

// ---- Context ----

CDrawQueue::CDrawQueue(CGraphics* device) : m_device(device) {}

CDrawQueue::~CDrawQueue()
{
    // Also reached while an exception unwinds: a second one must not end the process.
    try
    {
        FlushIfPending();
    }
    catch (const CException& e)
    {
        CLog::Get().WriteLine("CDrawQueue::~CDrawQueue : %s", e.what());
    }
}

CDrawCommand* CDrawQueue::AllocCommand()
{
    CDrawQueueStorage& s = CDrawQueueStorage::Get(m_device, "CDrawQueue::AllocCommand");
    if (s.m_commandCapacity <= 0)
        throw CException("CDrawQueue::AllocCommand : FAILED : no command slots");
    if (s.m_vertexPosition / 4 + s.m_commandCount >= s.m_commandCapacity)
    {
        Flush(m_sortEnabled != 0);
        s.m_vertexPosition = 0;
    }
    return &s.m_commands[size_t(s.m_commandCount++)];
}

void CDrawQueue::CommitCommand()
{
    CDrawQueueStorage& s = CDrawQueueStorage::Get(m_device, "CDrawQueue::CommitCommand");
    if (s.m_commandCount <= 0)
        return;
    CDrawCommand& c = s.m_commands[size_t(s.m_commandCount - 1)];
    if (m_device->GetCurrentMode().letterboxed)
        c.flags |= DRAW_LINEAR;
    if (!(c.flags & kDrawBlendBits))
        c.flags |= DRAW_BLEND_ALPHA;
    CAnimSpriteInstance* image = c.image;
    if (image && image->HasSprite() && (image->GetPieceCount() > 1 || (c.flags & kDrawExpandBits)))
    {
        --s.m_commandCount;
        const CDrawCommand copy(c);
        ExpandImageCommand(*image, copy, this);
    }
}

void CDrawQueue::FlushIfPending()
{
    CDrawQueueStorage* s = CDrawQueueStorage::Find(m_device);
    if (s && s->m_commandCount != 0)
        Flush(m_sortEnabled != 0);
}

void CDrawQueue::Flush(bool sort)
{
    CDrawQueueStorage& s = CDrawQueueStorage::Get(m_device, "CDrawQueue::Flush");
    CGraphics& device = *m_device;
    CRenderStateCache& cache = *s.m_cache;
    const int32_t n = s.m_commandCount;
    if (n == 0)
        return;
    // In tracker mode quads are recorded, otherwise they go through the vertex buffer.
    const ref_ptr<CDirtyRecordList> records = s.GetTrackerRecordList();
    if (!records && (!s.m_vertexBuffer || int32_t(s.m_vertices.size()) < n * 4))
        throw CException("CDrawQueue::Flush : FAILED : no vertex buffer");

    for (int32_t i = 0; i < n; ++i)
    {
        CDrawCommand& c = s.m_commands[size_t(i)];
        c.clipEnabled = 0;
        PrepareCommand(device, c);
        s.m_keys[size_t(i)] = MakeDrawSortKey(c, i);
    }
    if (m_outputX != 0.0f || m_outputY != 0.0f)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            s.m_commands[size_t(i)].outputX += m_outputX;
            s.m_commands[size_t(i)].outputY += m_outputY;
        }
    }
    if (m_clipEnabled)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            CDrawCommand& c = s.m_commands[size_t(i)];
            c.clipEnabled = 1;
            c.clipX = m_clipX;
            c.clipY = m_clipY;
            c.clipWidth = m_clipWidth;
            c.clipHeight = m_clipHeight;
        }
    }
    const bool sorted = sort && n > 1 && !device.IsSoftware();
    if (sorted)
        SortDrawKeys(s.m_keys.data(), n);
    // A flush in queue order on a hardware driver draws its quads grouped by texture where
    // no pixel changes by it (each change of texture ends a draw call).
    const bool grouped =
        !sorted && !records && n > 1 && n <= CDrawQueueStorage::kCommandCapacity && !device.IsSoftware();
    // One draw call per batch, the batches' quads following each other in the buffer from
    // `firstQuad` on.
    auto drawBatches = [&](int32_t batchCount, int32_t firstQuad) {
        for (int32_t b = 0, at = 0; b < batchCount; at += s.m_batches[size_t(b)].commands, ++b)
        {
            const CDrawQueueStorage::SBatch& batch = s.m_batches[size_t(b)];
            if (batch.quads <= 0)
                continue;
            const int32_t firstIndex = s.m_order[size_t(at)];
            const CDrawCommand& first = s.m_commands[size_t(firstIndex)];
            const uint32_t flags = first.flags & kDrawBatchBits;
            CTextureHandle* page = s.m_pages[size_t(firstIndex)];
            device.SetTexture(0, page ? ref_ptr<CTextureHandle>(page) : LiveTextureRef(first.texture));
            ApplyFlags(device, cache, flags);
            device.DrawPrimitive(PRIMITIVE_QUAD_LIST, s.m_vertexBuffer, firstQuad, batch.quads, nullptr);
            if (flags & DRAW_LINEAR)
                ResetFilter(device, cache);
            firstQuad += batch.quads;
        }
    };
    // The quads must fit behind the vertices already used; otherwise the buffer starts again
    // from its beginning (an immediate draw may have used it meanwhile). Returns where they go.
    auto bufferPosition = [&](int32_t vertexTotal) {
        if (s.m_vertexPosition < 0 || s.m_vertexPosition + vertexTotal > s.m_vertexCapacity)
            s.m_vertexPosition = 0;
        return s.m_vertexPosition;
    };
    if (grouped)
    {
        // Each command's quad in queue order, grouped, copied into the buffer in drawing order.
        CQuadContext context(device);
        std::array<uint8_t, CDrawQueueStorage::kCommandCapacity> built; // written for each command before it is read
        SVertex2D* staged = s.m_vertices.data();
        for (int32_t i = 0; i < n; ++i)
        {
            built[size_t(i)] = BuildQuad(context, s.m_commands[size_t(i)], staged + size_t(i) * 4) ? 1 : 0;
            CTextureHandle* page = built[size_t(i)]
                                       ? MoveQuadOntoPage(s.m_commands[size_t(i)], staged + size_t(i) * 4)
                                       : nullptr;
            s.m_pages[size_t(i)] = page;
            if (page)
                s.m_keys[size_t(i)].batch = reinterpret_cast<uintptr_t>(page);
        }
        const int32_t batchCount =
            GroupQuads(s.m_keys.data(), staged, built.data(), n, s.m_order.data(), s.m_batches.data());
        int32_t quadTotal = 0;
        for (int32_t b = 0; b < batchCount; ++b)
            quadTotal += s.m_batches[size_t(b)].quads;
        const int32_t vertexTotal = quadTotal * 4;
        if (vertexTotal > 0)
        {
            const int32_t position = bufferPosition(vertexTotal);
            CVertexBuffer& buffer = *s.m_vertexBuffer;
            buffer.Lock(position * int32_t(sizeof(SVertex2D)), vertexTotal * int32_t(sizeof(SVertex2D)), position == 0);
            auto* out = static_cast<SVertex2D*>(buffer.GetData());
            for (int32_t k = 0; k < quadTotal; ++k)
                std::memcpy(out + size_t(k) * 4, staged + size_t(s.m_order[size_t(k)]) * 4, size_t(kQuadBytes));
            buffer.Unlock();
            drawBatches(batchCount, position / 4);
            s.m_vertexPosition += vertexTotal;
        }
        s.m_commandCount = 0;
        return;
    }
    if (!records)
    {
        // The quads in the sorted order (or in queue order on the software driver), each onto
        // its texture's shared page where it may;
        // batches are the runs of quads that bind the same and have equal flags & 0x7C4.
        CQuadContext context(device);
        SVertex2D* staged = s.m_vertices.data();
        int32_t quadTotal = 0;
        int32_t batchCount = 0;
        uintptr_t lastBind = 0;
        uint32_t lastFlags = 0;
        for (int32_t k = 0; k < n; ++k)
        {
            const SDrawSortKey& key = s.m_keys[size_t(k)];
            const CDrawCommand& c = s.m_commands[size_t(key.index)];
            SVertex2D* out = staged + size_t(quadTotal) * 4;
            if (!BuildQuad(context, c, out))
                continue;
            CTextureHandle* page = MoveQuadOntoPage(c, out);
            s.m_pages[size_t(key.index)] = page;
            const uintptr_t bind = page ? reinterpret_cast<uintptr_t>(page) : key.texture;
            if (quadTotal > 0 && bind == lastBind && key.flags == lastFlags)
            {
                ++s.m_batches[size_t(batchCount) - 1].quads;
                ++s.m_batches[size_t(batchCount) - 1].commands;
            }
            else
            {
                s.m_batches[size_t(batchCount++)] = CDrawQueueStorage::SBatch{1, 1};
            }
            lastBind = bind;
            lastFlags = key.flags;
            s.m_order[size_t(quadTotal++)] = key.index;
        }
        const int32_t vertexTotal = quadTotal * 4;
        if (vertexTotal > 0)
        {
            const int32_t position = bufferPosition(vertexTotal);
            CVertexBuffer& buffer = *s.m_vertexBuffer;
            buffer.Lock(position * int32_t(sizeof(SVertex2D)), vertexTotal * int32_t(sizeof(SVertex2D)), position == 0);
            std::memcpy(buffer.GetData(), staged, size_t(vertexTotal) * sizeof(SVertex2D));
            buffer.Unlock();
            drawBatches(batchCount, position / 4);
            s.m_vertexPosition += vertexTotal;
        }
        s.m_commandCount = 0;
        return;
    }

    // Recorded for the dirty-rectangle tracker, in the sorted order: every quad with its own
    // texture and the blend state of its flags.
    SDirtyRecord record;
    CQuadContext context(device);
    for (int32_t k = 0; k < n; ++k)
    {
        const CDrawCommand& c = s.m_commands[size_t(s.m_keys[size_t(k)].index)];
        if (BuildQuad(context, c, record.vertices))
            RecordQuad(device, cache, *records, record, c.flags & kDrawBatchBits, c.texture);
    }
    s.m_commandCount = 0;
}

// ---- Device-level operations ----

void DrawImmediate(CAnimSpriteInstance& image, CDrawCommand& command)
{
    CGraphics& device = *image.GetDevice();
    CDrawQueueStorage& s = CDrawQueueStorage::Get(&device, "DrawImmediate");
    CRenderStateCache& cache = *s.m_cache;
    const ref_ptr<CDirtyRecordList> records = s.GetTrackerRecordList();

    SDirtyRecord record;
    SVertex2D quad[4];
    if (!BuildQuad(device, command, records ? record.vertices : quad))
        return;
    PrepareCommand(device, command);

    if (records)
    {
        RecordQuad(device, cache, *records, record, command.flags, command.texture);
        return;
    }

    if (!s.m_vertexBuffer)
        throw CException("DrawImmediate : FAILED : no vertex buffer");
    device.SetTexture(0, LiveTextureRef(command.texture));
    ApplyFlags(device, cache, command.flags);
    // The quad, and behind it one quad for every queued command, must fit into the buffer:
    // otherwise writing starts again at 0.
    int32_t p = s.m_vertexPosition;
    if (p < 0 || p / 4 + 1 + s.m_commandCount > s.m_commandCapacity || p + 4 > s.m_vertexCapacity)
        p = 0;
    CVertexBuffer& buffer = *s.m_vertexBuffer;
    buffer.Lock(p * int32_t(sizeof(SVertex2D)), kQuadBytes, p == 0);
    std::memcpy(buffer.GetData(), quad, sizeof quad);
    buffer.Unlock();
    device.DrawPrimitive(PRIMITIVE_QUAD_LIST, s.m_vertexBuffer, p / 4, 1, nullptr);
    if (command.flags & DRAW_LINEAR)
        ResetFilter(device, cache);
    s.m_vertexPosition = (p + 4) / 4 >= s.m_commandCapacity ? 0 : p + 4;
}

void ApplyDrawFlags(CGraphics& device, uint32_t flags)
{
    ApplyFlags(device, *CDrawQueueStorage::Get(&device, "ApplyDrawFlags").GetRenderStateCache(), flags);
}

void ResetTextureFilter(CGraphics& device)
{
    ResetFilter(device, *CDrawQueueStorage::Get(&device, "ResetTextureFilter").GetRenderStateCache());
}

SDrawSortKey MakeDrawSortKey(const CDrawCommand& command, int32_t index)
{
    const auto texture = reinterpret_cast<uintptr_t>(GetLiveTexture(command.texture));
    return SDrawSortKey{texture, command.flags & kDrawBatchBits, index, texture};
}

void SortDrawKeys(SDrawSortKey* keys, int32_t count)
{
    auto before = [](const SDrawSortKey& a, const SDrawSortKey& b) {
        if (a.texture != b.texture)
            return a.texture < b.texture;
        if (a.flags != b.flags)
            return a.flags < b.flags;
        return a.index < b.index;
    };
    // Most flushes hold one picture in queue order already.
    if (!std::is_sorted(keys, keys + count, before))
        std::sort(keys, keys + count, before);
}

int CompareDrawCommands(const CDrawCommand& a, const CDrawCommand& b)
{
    const CTextureHandle* ta = GetLiveTexture(a.texture);
    const CTextureHandle* tb = GetLiveTexture(b.texture);
    if (ta != tb)
    {
        if (!ta)
            return -1;
        if (!tb)
            return 1;
        return std::less<const CTextureHandle*>()(ta, tb) ? -1 : 1;
    }
    const uint32_t fa = a.flags & kDrawBatchBits;
    const uint32_t fb = b.flags & kDrawBatchBits;
    if (fa < fb)
        return -1;
    if (fa > fb)
        return 1;
    return 0;
}

uint32_t HashDrawRecord(const SDirtyRecord& record)
{
    return ComputeDirtyRecordHash(record);
}

SFloatRect GetVisibleArea(CGraphics& device)
{
    const float width = float(device.GetCurrentMode().width);
    const float height = float(device.GetCurrentMode().height);
    if (device.m_transformIsIdentity)
        return SFloatRect{0.0f, 0.0f, width, height};
    const auto& m = device.m_inverseTransform2D.m;
    return SFloatRect{m[0][2], m[1][2], width * m[0][0] + m[0][2], height * m[1][1] + m[1][2]};
}

} // namespace Engine::Graphics
