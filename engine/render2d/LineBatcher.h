#pragma once
// Thin coloured lines: strips, closed loops and lists of single segments, given point by
// point. Each device owns a line store of 1024 vertices (set up by SetUpLineBatcher); callers
// draw through CLineBatcher, a small value object bound to the device that adds an output
// offset and an optional clip rectangle. Segments collect until the store is full, the caller
// flushes or the batcher is destroyed; a flush draws them all with one line-list primitive.
//
// A flush unbinds the texture of stage 0, so that the lines show their own colours whatever
// the draw queue drew before; it changes no other state (blending is the caller's).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

// The line vertex (vertex format 9: position and diffuse colour, red in the low byte).
struct SLineVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
};
static_assert(sizeof(SLineVertex) == 16, "the line vertex is four 32-bit words");

// What AddPoint makes of the points it is given (one mode for the whole process).
enum ELineMode : int32_t
{
    LINE_MODE_NONE = 0,
    LINE_MODE_STRIP = 1,
    LINE_MODE_LOOP = 2,
    LINE_MODE_LIST = 3,
};

// The line store of one device: the dynamic vertex buffer, the collected segments in main
// memory and the points of the primitive being given. A device has at most one, which it owns.
class CLineBatcherStorage : public IDeviceExtension
{
public:
    static constexpr int32_t kVertexCapacity = 1024;
    // Opaque black, the colour of every point given by AddPoint.
    static constexpr uint32_t kPointColor = 0xFF000000u;

    struct SPoint
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        uint32_t color = 0;
    };

    // Throws when the device already has a line store.
    explicit CLineBatcherStorage(CGraphics* device);
    ~CLineBatcherStorage() override;
    CLineBatcherStorage(const CLineBatcherStorage&) = delete;
    CLineBatcherStorage& operator=(const CLineBatcherStorage&) = delete;

    // The store of a device, null when it has none.
    static CLineBatcherStorage* Find(const CGraphics* device);
    // The store of a device; throws "<operation> : FAILED : no line batcher" when it has none.
    static CLineBatcherStorage& Get(const CGraphics* device, const char* operation);

    // Creates the 1024-vertex buffer (stride 16, format 9, dynamic) marked restore-first and
    // the vertex array with every position 0.
    void Create();
    // Frees the vertex array and releases the vertex buffer; the capacity becomes 0.
    void Destroy();

    CGraphics* GetDevice() const { return m_device; }
    const ref_ptr<CVertexBuffer>& GetVertexBuffer() const { return m_vertexBuffer; }
    int32_t GetVertexCapacity() const { return m_vertexCapacity; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetPointCount() const { return m_pointCount; }
    const SLineVertex& GetVertex(int32_t index) const { return m_vertices[size_t(index)]; }

private:
    friend class CLineBatcher;

    ref_ptr<CVertexBuffer> m_vertexBuffer;
    int32_t m_vertexCount = 0;
    SPoint m_firstPoint;
    SPoint m_previousPoint{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu};
    int32_t m_pointCount = 0;
    int32_t m_vertexCapacity = 0;
    CGraphics* m_device = nullptr;
    std::vector<SLineVertex> m_vertices;
};

// The application's start-up and tear-down of a device's line store.
void SetUpLineBatcher(CGraphics* device);
void TearDownLineBatcher(CGraphics* device);

class CLineBatcher
{
public:
    explicit CLineBatcher(CGraphics* device);
    // Draws what the store still holds.
    ~CLineBatcher();
    CLineBatcher(const CLineBatcher&) = default;
    CLineBatcher& operator=(const CLineBatcher&) = default;

    // The mode that AddPoint follows, for every batcher of the process.
    static void SetLineMode(int32_t mode);
    static int32_t GetLineMode();

    // The next point of the current primitive, in opaque black, by the current mode.
    void AddPoint(float x, float y, float z = 0.0f);
    // One segment; the store is drawn at once when it becomes full.
    void AddLine(const Geometry::CVector3& a, const Geometry::CVector3& b, uint32_t colorA, uint32_t colorB);
    // Closes a loop with the segment back to its first point; then no primitive is open and
    // the mode is none.
    void EndPrimitive();
    // Draws the collected segments and empties the store.
    void Flush();

    void SetOutputOffset(float x, float y, float z = 0.0f)
    {
        m_outputX = x;
        m_outputY = y;
        m_outputZ = z;
    }
    void SetClipRect(float x, float y, float width, float height)
    {
        m_clipX = x;
        m_clipY = y;
        m_clipWidth = width;
        m_clipHeight = height;
    }
    void EnableClip(bool enabled) { m_clipEnabled = enabled ? 1 : 0; }

    CGraphics* GetDevice() const { return m_device; }

private:
    bool ClipSegment(SLineVertex& a, SLineVertex& b) const;

    CGraphics* m_device = nullptr;
    float m_outputX = 0.0f;
    float m_outputY = 0.0f;
    float m_outputZ = 0.0f;
    uint8_t m_clipEnabled = 0;
    float m_clipX = 0.0f;
    float m_clipY = 0.0f;
    float m_clipWidth = 0.0f;
    float m_clipHeight = 0.0f;
};

} // namespace Engine::Graphics
