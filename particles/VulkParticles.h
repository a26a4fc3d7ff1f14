#pragma once
// The public face of the particle effects kit: the two exported functions that make and free
// the library object, the kit's exceptions, the three interfaces the kit implements (library,
// loaded ".vulk" file, emitter) and the interfaces the host implements for it (a byte stream,
// a graphics device with its vertex buffers, textures and bitmaps, deflectors).
//
// The kit never touches the engine's renderer: every buffer, texture and draw goes through the
// host's IVulkGraphicsDevice. Statuses returned by the device are 32-bit, negative for failure.
//
// Order of use: create the library; CreateParticlesVertexBuffer with the device; load files;
// CreateTextures of the files to be drawn; CreateEmitter; Update, Move and Render the emitters;
// destroy the emitters, then the textures, the files, the vertex buffer (DestroyParticlesVertex-
// Buffer) and the library. A file must outlive every emitter made from it.
//
// Time: curves, birth times and lives are held in units of 1/50 second (GetTimeScale); the
// operations take seconds.
#include <cstdint>

namespace VulkParticles {

// The kit's version, 1.1.12 (major << 16 | minor << 8 | build).
constexpr uint32_t kVulkVersion = 0x1010C;

// Creation flags of the library.
enum : uint32_t
{
    // The device decodes particle images itself: the kit hands it the encoded file bytes.
    VULK_DEVICE_DECODES_IMAGES = 0x1,
    // 24-byte particle vertices (x, y, z, colour, u, v; format 0x10009); clear: 28-byte vertices
    // with a reciprocal w after the position (format 0x1000D).
    VULK_VERTEX_WITHOUT_RHW = 0x2,
};

// Vertex format bits the kit passes to the device.
enum : uint32_t
{
    VULK_FVF_POSITION = 0x1,
    VULK_FVF_RHW = 0x4,
    VULK_FVF_DIFFUSE = 0x8,
    VULK_FVF_TEX1 = 0x10000,
    VULK_FVF_TEX2 = 0x20000,
    VULK_FVF_TEX3 = 0x40000,
    VULK_FVF_TEX4 = 0x80000,
};

// Blend factor codes of SetBlendMode.
enum EVulkBlend : int32_t
{
    VULK_BLEND_ZERO = 0,
    VULK_BLEND_ONE = 1,
    VULK_BLEND_SRC_COLOR = 2,
    VULK_BLEND_INV_SRC_COLOR = 3,
    VULK_BLEND_SRC_ALPHA = 4,
    VULK_BLEND_INV_SRC_ALPHA = 5,
    VULK_BLEND_DEST_ALPHA = 6,
    VULK_BLEND_INV_DEST_ALPHA = 7,
    VULK_BLEND_DEST_COLOR = 8,
};

// The kit's error: a heap copy of the message text, null for an empty message. A text that comes
// from outside (a file name, an emitter name) is always passed as an argument of "%s".
class CVulkException
{
public:
    CVulkException() noexcept = default;
    CVulkException(const CVulkException& other);
    explicit CVulkException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CVulkException& operator=(const CVulkException& other);
    virtual ~CVulkException();

    // The text, or null for an empty message.
    const char* GetExceptionMessage() const noexcept { return m_message; }

protected:
    void SetMessageText(const char* text);

private:
    char* m_message = nullptr;
};

namespace VulkGraphics {

// A device call failed: the failing status, or -1 where no device call failed.
class CVulkGraphicsException : public CVulkException
{
public:
    CVulkGraphicsException(int32_t result, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int32_t GetResult() const noexcept { return m_result; }

private:
    int32_t m_result = -1;
};

class IVulkVertexBuffer
{
public:
    virtual int32_t Refresh() { return 0; }
    virtual int32_t Release() { return 0; }
    // Copies byteCount bytes to byteOffset of the buffer; discard lets the device drop the old
    // contents.
    virtual int32_t CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t discard) = 0;
    virtual ~IVulkVertexBuffer() = default;
};

// A vertex buffer that can also lend its own memory: the kit writes a batch's quads straight
// into it instead of into the staging memory and copying them over (the copy was about a sixth
// of drawing a layer). A buffer that only takes copies is drawn through the staging memory.
class IVulkLendingVertexBuffer : public IVulkVertexBuffer
{
public:
    // byteCount bytes of the buffer from byteOffset for the caller to fill (discard as for
    // CopyData), or null when the buffer cannot lend them now (the caller copies instead). Every
    // lent range is handed back with Unlock before the buffer is drawn or lent again.
    virtual uint8_t* Lock(int32_t byteOffset, int32_t byteCount, int32_t discard) = 0;
    // Returns a status like CopyData's.
    virtual int32_t Unlock() = 0;
};

class IVulkTexture
{
public:
    virtual int32_t Restore() { return 0; }
    // Called by IVulkFile::RefreshTextures.
    virtual int32_t Refresh() { return 0; }
    virtual ~IVulkTexture() = default;
};

// An image handed to the device: encoded (data and first are the file bytes and their count,
// second 0) or raw (data points to 32-bit pixels 0xAABBGGRR, first and second are the width and
// height).
class IVulkBitmap
{
public:
    virtual ~IVulkBitmap() = default;

    const uint8_t* data = nullptr;
    int32_t first = 0;
    int32_t second = 0;
    int32_t encoded = 0;
};

// A raw vertex buffer of the device base's default path.
class IVulkRawVertexBuffer
{
public:
    virtual int32_t Lock() = 0;
    virtual int32_t Unlock() = 0;
    virtual void* GetPointer() = 0;
    virtual ~IVulkRawVertexBuffer() = default;
};

class IVulkGraphicsDevice
{
public:
    // State 0 is blending; the kit sets it to 1.
    virtual int32_t SetRenderState(int32_t state, int32_t value) = 0;
    virtual int32_t SetBlendMode(int32_t source, int32_t destination) = 0;
    virtual int32_t CreateRawVertexBuffer(IVulkRawVertexBuffer** out, int32_t vertexCount, int32_t stride,
                                          uint32_t format, uint32_t flags) = 0;
    virtual int32_t CreateVertexBuffer(IVulkVertexBuffer** out, int32_t vertexCount, int32_t stride,
                                       uint32_t format, uint32_t flags) = 0;
    virtual int32_t CreateIndexBuffer(void** out, int32_t indexCount, int32_t format, uint32_t flags) = 0;
    virtual int32_t CreateTexture(IVulkTexture** out, IVulkBitmap* bitmap, int32_t flags) = 0;
    virtual int32_t CreateBitmap(IVulkBitmap** out, const uint8_t* data, int32_t first, int32_t second,
                                 int32_t encoded) = 0;
    // A 3 by 4 matrix, rows first.
    virtual int32_t SetTransform(const float matrix[12]) = 0;
    virtual int32_t SetTexture(int32_t stage, IVulkTexture* texture) = 0;
    virtual int32_t DrawRawQuads(IVulkRawVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount,
                                 int32_t flags) = 0;
    virtual int32_t DrawQuads(IVulkVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount, int32_t flags) = 0;
    // Nonzero when packed colours hold red in the lowest byte (0xAABBGGRR).
    virtual uint8_t IsColorRgba() = 0;
    virtual ~IVulkGraphicsDevice() = default;
};

// The defaults supplied with the interface: raw buffers and raw quads are unsupported (-1);
// CreateVertexBuffer wraps a raw buffer and DrawQuads draws the wrapped raw buffer.
class CVulkGraphicsDeviceBase : public IVulkGraphicsDevice
{
public:
    int32_t CreateRawVertexBuffer(IVulkRawVertexBuffer** out, int32_t vertexCount, int32_t stride, uint32_t format,
                                  uint32_t flags) override;
    int32_t CreateVertexBuffer(IVulkVertexBuffer** out, int32_t vertexCount, int32_t stride, uint32_t format,
                               uint32_t flags) override;
    int32_t DrawRawQuads(IVulkRawVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount,
                         int32_t flags) override;
    int32_t DrawQuads(IVulkVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount, int32_t flags) override;
};

} // namespace VulkGraphics

// A byte stream of the host.
class IVulkStream
{
public:
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end.
    virtual int32_t Seek(int32_t offset, int32_t origin) = 0;
    virtual int32_t Tell() = 0;
    virtual ~IVulkStream() = default;
};

// A deflector of the host; nothing in this program adds one.
class IVulkDeflector
{
public:
    virtual int32_t Test(float time, float position[3], float velocity[3], float direction[3], float remainingStep,
                         uint32_t widthBits, uint32_t reserved, int32_t particleIndex, float* hitTime,
                         int32_t zero) = 0;
    virtual ~IVulkDeflector() = default;
};

// The record the emit callback may change before a particle is created: position, direction,
// image angle, origin.
struct SVulkEmitRecord
{
    float position[3];
    float direction[3];
    float imageAngle;
    float origin[3];
};
using VulkEmitCallback = void (*)(SVulkEmitRecord* record, void* user);

class IVulkParticleEmitter
{
public:
    virtual void KillParticles() = 0;
    virtual int32_t RenderLimited(int32_t maxParticles, bool randomSubset) = 0;
    virtual int32_t Render() = 0;
    virtual void Update(float time, float step, float x, float y, float z, bool emitting) = 0;
    virtual void UpdateInPlace(float time, float step) = 0;
    virtual void Move(float time, float step) = 0;
    virtual bool Is3D() const = 0;
    virtual const char* GetName() const = 0;
    virtual void SetRotation(const float matrix[12]) = 0;
    virtual void SetWorldTransform(const float matrix[12]) = 0;
    virtual void SetForce(float x, float y, float z) = 0;
    virtual void GetForce(float* x, float* y, float* z) const = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void GetColor(float* r, float* g, float* b, float* a) const = 0;
    virtual void SetTint(float r, float g, float b, float a) = 0;
    virtual void GetTint(float* r, float* g, float* b, float* a) const = 0;
    virtual bool HasParticles() const = 0;
    virtual int32_t GetNumParticles() const = 0;
    virtual void AddDeflector(IVulkDeflector* deflector) = 0;
    virtual void SetOffset(float x, float y, float z) = 0;
    virtual void GetOffset(float* x, float* y, float* z) const = 0;
    virtual void SetScale(float scale) = 0;
    virtual float GetScale() const = 0;
    virtual void SetEmitCallback(VulkEmitCallback callback, void* user) = 0;
    virtual void SetUserData(int32_t value) = 0;
    virtual int32_t GetUserData() const = 0;
    virtual float GetExtraValue() const = 0;
    virtual bool HasImmortalLayer() const = 0;
    virtual ~IVulkParticleEmitter() = default;
    struct SVector
    {
        float x, y, z;
    };
    virtual SVector GetOffsetVector() const = 0;
    virtual float GetTimeScale() const = 0;
};

class IVulkFile
{
public:
    virtual void CreateTextures() = 0;
    virtual void DestroyTextures() = 0;
    // A new instance of the named prototype; the caller owns it. Throws "Unable to find Vulk
    // emitter '%s'".
    virtual IVulkParticleEmitter* CreateEmitter(const char* name) = 0;
    virtual int32_t GetNumEmitters() const = 0;
    // Prototypes belong to the file.
    virtual IVulkParticleEmitter* FindEmitter(const char* name) const = 0;
    virtual IVulkParticleEmitter* GetEmitter(int32_t index) const = 0;
    virtual void RefreshTextures() = 0;
    virtual ~IVulkFile() = default;
};

class IVulkParticleLibrary
{
public:
    virtual IVulkFile* LoadFromStream(IVulkStream* stream) = 0;
    virtual IVulkFile* LoadFromFile(const char* path) = 0;
    // Remembers the device, makes the shared particles vertex buffer and the staging memory;
    // returns the staging memory.
    virtual uint8_t* CreateParticlesVertexBuffer(VulkGraphics::IVulkGraphicsDevice* device) = 0;
    virtual void DestroyParticlesVertexBuffer() = 0;
    virtual int32_t GetMaxParticlesPerBatch() const = 0;
    virtual ~IVulkParticleLibrary() = default;
};

} // namespace VulkParticles

// Throws CVulkException "Incompatible Vulk.dll and SDK version (...)" unless the requested
// version is the kit's.
VulkParticles::IVulkParticleLibrary* CreateParticleLibrary(uint32_t requestedVersion, uint32_t flags);
// Frees the object without further clean-up (call DestroyParticlesVertexBuffer first); null is
// ignored.
void DestroyParticleLibrary(VulkParticles::IVulkParticleLibrary* library);
