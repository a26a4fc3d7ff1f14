#pragma once
// The 2D draw queue. Commands are collected per device in 256 slots and turned into vertices
// when the queue is flushed: the flush sorts them by texture and blend bits (not on the software
// driver; unsorted, it groups them only where no pixel changes), batches equal neighbours, writes
// four vertices per command into a 1024-vertex dynamic buffer and draws a quad list per batch. While the
// device's dirty-rectangle tracker exists, quads are recorded in it instead of drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/DirtyRects.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RenderStateCache.h"
#include "engine/render2d/DrawCommand.h"

namespace Engine::Graphics {

class CGraphics;

// A float rectangle {left, top, right, bottom}.
struct SFloatRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The sort key of a queued command, made once per flush: its live texture (0 for none, so
// that untextured commands come first, then by address as std::less orders the handles), its
// batch bits (flags & 0x7C4) and its place in the queue, which breaks ties so that commands
// with equal keys keep the order in which they were queued (overlapping sprites then do not
// swap from frame to frame). The order is that of CompareDrawCommands, ties by queue place.
// `batch` is what the command's quad binds when it is drawn: its texture, or the shared page
// its quad was moved onto; quads of one batch bind the same.
struct SDrawSortKey
{
    uintptr_t texture = 0;
    uint32_t flags = 0;
    int32_t index = 0;
    uintptr_t batch = 0;
};

SDrawSortKey MakeDrawSortKey(const CDrawCommand& command, int32_t index);
// Sorts keys into the flush's order without taking memory from the heap.
void SortDrawKeys(SDrawSortKey* keys, int32_t count);

// The draw-queue storage of one device: the command slots, the order and batch arrays, the
// vertex buffer and its copy in main memory. A device has at most one, which it owns (set up
// by SetUpDrawQueue, given back by TearDownDrawQueue or with the device).
class CDrawQueueStorage : public IDeviceExtension
{
public:
    static constexpr int32_t kVertexCapacity = 1024;
    static constexpr int32_t kCommandCapacity = 256;

    struct SBatch
    {
        int32_t quads = 0;
        int32_t commands = 0;
    };

    // A storage for the device, which SetUpDrawQueue hands to it. Blend and filter states are
    // requested on the device's render-state cache, whose tracker, when present, switches the
    // queue to recording. Throws when the device already has a storage.
    explicit CDrawQueueStorage(CGraphics* device);
    ~CDrawQueueStorage() override;
    CDrawQueueStorage(const CDrawQueueStorage&) = delete;
    CDrawQueueStorage& operator=(const CDrawQueueStorage&) = delete;

    // The storage of a device, null when it has none.
    static CDrawQueueStorage* Find(const CGraphics* device);
    // The storage of a device; throws "<operation> : FAILED : no draw queue" when it has none.
    static CDrawQueueStorage& Get(const CGraphics* device, const char* operation);
    // Flushes the queued commands (a draw queue without offset or clip), as the device's clear
    // asks before it records the clear.
    void FlushPending() override;

    // Creates the 1024-vertex buffer through the driver (releasing any previous one), marks
    // it restore-first, allocates the vertex copy and starts the vertex position at 0.
    void CreateVertexBuffer();
    // Allocates the 256 empty command slots and the order and batch arrays.
    void AllocateCommands();
    void ReleaseVertexBuffer();
    // Destroys the commands (dropping their textures); the command capacity becomes 0.
    void FreeCommands();

    CGraphics* GetDevice() const { return m_device; }
    CRenderStateCache* GetRenderStateCache() const { return m_cache; }
    const ref_ptr<CVertexBuffer>& GetVertexBuffer() const { return m_vertexBuffer; }
    uint32_t GetVertexFormat() const { return m_vertexFormat; }
    int32_t GetVertexCapacity() const { return m_vertexCapacity; }
    int32_t GetCommandCapacity() const { return m_commandCapacity; }
    int32_t GetCommandCount() const { return m_commandCount; }
    int32_t GetVertexPosition() const { return m_vertexPosition; }
    // The application starts every frame at 0, right after its gBeginScene.
    void SetVertexPosition(int32_t position) { m_vertexPosition = position; }
    CDrawCommand& GetCommand(int32_t index) { return m_commands[size_t(index)]; }
    // The current record list of the dirty-rectangle tracker; null without a tracker.
    ref_ptr<CDirtyRecordList> GetTrackerRecordList() const;
    // An image without sprite and texture that outlives the queued commands drawing
    // untextured rectangles.
    CAnimSpriteInstance& GetSolidImage() { return *m_solidImage; }

private:
    friend class CDrawQueue;
    friend void DrawImmediate(CAnimSpriteInstance& image, CDrawCommand& command);

    CGraphics* m_device = nullptr;
    CRenderStateCache* m_cache = nullptr;
    ref_ptr<CVertexBuffer> m_vertexBuffer;
    uint32_t m_vertexFormat = kVertexFormat2D;
    int32_t m_vertexCapacity = 0;
    std::vector<SVertex2D> m_vertices;
    int32_t m_vertexPosition = 0;
    std::vector<CDrawCommand> m_commands;
    std::vector<int32_t> m_order;
    std::vector<SDrawSortKey> m_keys;
    int32_t m_commandCapacity = 0;
    std::vector<SBatch> m_batches;
    // Per command of a flush: the shared page its quad draws from, null for its own texture.
    std::vector<CTextureHandle*> m_pages;
    int32_t m_commandCount = 0;
    std::unique_ptr<CAnimSpriteInstance> m_solidImage;
};

// The application's start-up and tear-down of a device's draw queue: a storage owned by the
// device, with its vertex buffer and command slots.
void SetUpDrawQueue(CGraphics* device);
void TearDownDrawQueue(CGraphics* device);

// A drawing context bound to a device: an output offset, an optional clip rectangle and a
// switch that allows sorting, applied at flush time to every queued command of the device.
class CDrawQueue
{
public:
    explicit CDrawQueue(CGraphics* device);
    // Flushes what the device holds queued.
    ~CDrawQueue();
    CDrawQueue(const CDrawQueue& other) = default;
    CDrawQueue& operator=(const CDrawQueue& other) = default;

    // The next free slot; a full storage is flushed first and the vertex position restarts.
    CDrawCommand* AllocCommand();
    // Finishes the slot last handed out (linear filtering when letterboxed, alpha blending
    // by default, expansion of multi-piece and tiled sprite commands).
    void CommitCommand();
    // Draws every queued command and empties the queue.
    void Flush(bool sort);
    void FlushIfPending();

    void SetOutputOffset(float x, float y)
    {
        m_outputX = x;
        m_outputY = y;
    }
    void SetClipRect(float x, float y, float width, float height)
    {
        m_clipX = x;
        m_clipY = y;
        m_clipWidth = width;
        m_clipHeight = height;
    }
    void EnableClip(bool enabled) { m_clipEnabled = enabled ? 1 : 0; }
    void EnableSort(bool enabled) { m_sortEnabled = enabled ? 1 : 0; }

    CGraphics* GetDevice() const { return m_device; }
    bool IsSortEnabled() const { return m_sortEnabled != 0; }

private:
    CGraphics* m_device = nullptr;
    float m_outputX = 0.0f;
    float m_outputY = 0.0f;
    float m_clipX = 0.0f;
    float m_clipY = 0.0f;
    float m_clipWidth = -1.0f;
    float m_clipHeight = -1.0f;
    uint8_t m_clipEnabled = 0;
    uint8_t m_sortEnabled = 1;
};

// Draws one command at once, without queueing, on the image's device.
void DrawImmediate(CAnimSpriteInstance& image, CDrawCommand& command);
// Texture filter and blend state for a command's flags (blend precedence 0x40, 0x80, 0x200,
// 0x100; 0x400 switches blending off).
void ApplyDrawFlags(CGraphics& device, uint32_t flags);
// Stage-0 filters back to point sampling.
void ResetTextureFilter(CGraphics& device);
// The flush's order: by texture identity (none first), then by flags & 0x7C4.
int CompareDrawCommands(const CDrawCommand& a, const CDrawCommand& b);
uint32_t HashDrawRecord(const SDirtyRecord& record);
// The visible part of the logical screen in the coordinates in which commands are given.
SFloatRect GetVisibleArea(CGraphics& device);

} // namespace Engine::Graphics
