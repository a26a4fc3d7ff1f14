#pragma once
// Device objects: every resource a driver makes for the engine (textures, vertex and
// index buffers, render targets, the refused shaders). The device lists them so that a
// driver can release all of them before a device reset and restore them afterwards.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/image/Bitmap.h"

namespace Engine::Graphics {

class CGraphics;
class CTextureFormat;

class CDeviceObject : public CReferenced
{
    ORV_CLASS_DESC_BASE(CDeviceObject, CReferenced)

public:
    // Appends the object to the device's list.
    explicit CDeviceObject(CGraphics* device);
    // Removes the object from the device's list.
    ~CDeviceObject() override;
    CDeviceObject(const CDeviceObject&) = delete;
    CDeviceObject& operator=(const CDeviceObject&) = delete;

    virtual void ReleaseDeviceResources() {}
    virtual void OnDeviceHook() {}
    virtual void RestoreDeviceResources() {}

    // Null once the device has gone while the object lived on.
    CGraphics* GetDevice() const { return m_device; }
    bool IsRestoreFirst() const { return m_restoreFirst != 0; }
    void SetRestoreFirst(bool first) { m_restoreFirst = first ? 1 : 0; }

private:
    friend class CDeviceObjectManager;

    uint8_t m_restoreFirst = 0;
    CGraphics* m_device = nullptr;
};

// The list of live device objects of one device, in creation order. Holds no counts.
class CDeviceObjectManager
{
public:
    CDeviceObjectManager() = default;
    // Ends the list (see End).
    ~CDeviceObjectManager();
    CDeviceObjectManager(const CDeviceObjectManager&) = delete;
    CDeviceObjectManager& operator=(const CDeviceObjectManager&) = delete;

    void Add(CDeviceObject* object);
    // Removes the first entry equal to the object, keeping the order of the others.
    void Remove(CDeviceObject* object);
    // ReleaseDeviceResources on every object, in order, each held by a reference meanwhile.
    void ReleaseAll();
    // RestoreDeviceResources on every object whose restore-first flag equals the argument.
    void RestoreAll(bool firstPass);

    // Logs "Undeleted device objects found!" once when objects remain, then forgets them
    // without freeing them. They are cut loose from the device, so that their later
    // destruction does not reach back into a device that is gone.
    void End();

    size_t GetCount() const { return m_objects.size(); }
    CDeviceObject* GetAt(size_t index) const { return m_objects[index]; }

private:
    std::vector<CDeviceObject*> m_objects;
};

// What CreateHardwareTexture receives.
struct CTextureDescription
{
    ref_ptr<CBitmap> bitmap;
    uint8_t mipmap = 0;
    uint8_t releasePixels = 1;
    int32_t formatRequest = -1; // wanted alpha bits; negative asks for 8
    int32_t colorDither = 1;
    int32_t alphaDither = 0;
    // The driver may leave the upload to the first draw that binds the texture (the bitmap
    // keeps its pixels until then): a picture drawn only from a shared atlas page never takes
    // texture memory of its own.
    uint8_t deferUpload = 0;
};

// ---- Helpers of the drivers' texture uploads ----
// The next power of two of a size; 0 and below give 0.
int32_t NextPowerOfTwo(int32_t value);
// True when the bitmap exists and holds pixels.
bool BitmapHasPixels(const CBitmap* bitmap);
// Logs "Resizing bitmap from (%d, %d) to (%d, %d)" and resamples the bitmap's pixels to the new
// size in the default 32-bit pixel format.
void ResampleForTexture(const CBitmap& bitmap, int32_t width, int32_t height, CBitmapHeader& out);

class CHardwareTexture : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CHardwareTexture, CDeviceObject)

public:
    explicit CHardwareTexture(CGraphics* device) : CDeviceObject(device) {}

    // Re-uploads that part of the bitmap.
    virtual void UpdateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void InitFromDescription(const CTextureDescription& description) = 0;
    // Releases the platform texture and, with the drop-bitmap flag, the bitmap reference.
    virtual void ReleaseAll() = 0;
    // True while an upload the description let the driver defer has not happened yet (the
    // bitmap's pixels are still needed then).
    virtual bool IsUploadDeferred() const { return false; }

    const CTextureDescription& GetDescription() const { return m_description; }

protected:
    CTextureDescription m_description;
    uint8_t m_dropBitmap = 0;
};

class CVertexBuffer : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CVertexBuffer, CDeviceObject)

public:
    CVertexBuffer(CGraphics* device, int32_t vertexCount, int32_t stride, uint32_t vertexFormat, bool dynamic)
        : CDeviceObject(device), m_vertexCount(vertexCount), m_stride(stride), m_vertexFormat(vertexFormat),
          m_dynamic(dynamic ? 1 : 0)
    {
    }

    virtual void Lock(int32_t byteOffset, int32_t byteSize, bool discard) = 0;
    virtual void Unlock() = 0;
    virtual void* GetData() = 0;

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetStride() const { return m_stride; }
    uint32_t GetVertexFormat() const { return m_vertexFormat; }
    bool IsDynamic() const { return m_dynamic != 0; }
    bool IsLocked() const { return m_locked != 0; }

protected:
    int32_t m_vertexCount = 0;
    int32_t m_stride = 0;
    uint32_t m_vertexFormat = 0;
    uint8_t m_dynamic = 0;
    void* m_lockedData = nullptr;
    uint8_t m_locked = 0;
};

class CIndexBuffer : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CIndexBuffer, CDeviceObject)

public:
    CIndexBuffer(CGraphics* device, int32_t indexKind, int32_t indexCount)
        : CDeviceObject(device), m_indexKind(indexKind), m_indexCount(indexCount),
          m_bytesPerIndex(indexKind == 3 ? 4 : 2)
    {
    }

    virtual bool Lock() = 0;
    virtual void Unlock() = 0;
    virtual void* GetData() = 0;

    int32_t GetIndexKind() const { return m_indexKind; }
    int32_t GetIndexCount() const { return m_indexCount; }
    int32_t GetBytesPerIndex() const { return m_bytesPerIndex; }
    bool IsLocked() const { return m_locked != 0; }

protected:
    int32_t m_indexKind = 0;
    int32_t m_indexCount = 0;
    int32_t m_bytesPerIndex = 2;
    void* m_lockedData = nullptr;
    uint8_t m_locked = 0;
};

class CRenderTarget : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CRenderTarget, CDeviceObject)

public:
    explicit CRenderTarget(CGraphics* device) : CDeviceObject(device) {}

    virtual bool Create(int32_t width, int32_t height, CTextureFormat* format) = 0;
    virtual bool SaveImage() = 0;
    virtual void CopyFromBackBuffer() = 0;
    // 0, 0, width / texture width, height / texture height.
    void GetTexCoordScale(float out[4]) const;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetTextureWidth() const { return m_textureWidth; }
    int32_t GetTextureHeight() const { return m_textureHeight; }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

// Shaders are refused by every driver: their construction throws.
class CPixelShader : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CPixelShader, CDeviceObject)

public:
    using CDeviceObject::CDeviceObject;
};

class CVertexShader : public CDeviceObject
{
    ORV_CLASS_DESC_BASE(CVertexShader, CDeviceObject)

public:
    using CDeviceObject::CDeviceObject;
};

} // namespace Engine::Graphics
