#pragma once
// The device's texture manager, texture handles and texture holders. Owners hold
// handles, never textures; a holder releases its handles as a group.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/graphics/DeviceObject.h"

namespace Engine::Graphics {

class CGraphics;
class CTextureManager;

class CTextureHandle : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTextureHandle, CReferenced)

public:
    CTextureHandle(CTextureManager* manager, CHardwareTexture* texture) : m_texture(texture), m_manager(manager) {}

    void SetTexture(CHardwareTexture* texture) { m_texture = texture; }
    const ref_ptr<CHardwareTexture>& GetTexture() const { return m_texture; }
    CTextureManager* GetManager() const { return m_manager; }

private:
    ref_ptr<CHardwareTexture> m_texture;
    CTextureManager* m_manager = nullptr;
};

class CTextureManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTextureManager, CReferenced)

public:
    explicit CTextureManager(CGraphics* device) : m_device(device) {}
    // Logs every entry still present, then removes them.
    ~CTextureManager() override;

    // A new handle on a shared texture (same non-null name) or on a new one made by the
    // driver; throws "CTextureManager::Create(...) : FAILED" when the driver cannot.
    void Create(ref_ptr<CTextureHandle>& handle, const ref_ptr<CBitmap>& bitmap, bool mipmap, const char* name,
                bool releasePixels = true, int32_t formatRequest = -1, int32_t colorDither = 1,
                int32_t alphaDither = 0);
    // One user fewer of the entry holding that texture; the entry goes at 0.
    void Release(CHardwareTexture* texture);
    // Release of the handle's texture, then the handle's texture becomes empty.
    void ReleaseHandle(CTextureHandle* handle);

    struct SEntry
    {
        ref_ptr<CHardwareTexture> texture;
        CString name;
        int32_t useCount = 0;
    };
    const std::vector<SEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<SEntry> m_entries;
    CGraphics* m_device = nullptr;
};

class CTextureHolder
{
public:
    explicit CTextureHolder(CGraphics* device) : m_device(device) {}

    // Creates through the device's texture manager and keeps the handle; an exception
    // passes on and nothing is kept.
    void CreateTexture(ref_ptr<CTextureHandle>& handle, const ref_ptr<CBitmap>& bitmap, bool mipmap,
                       const char* name, bool releasePixels = true, int32_t formatRequest = -1,
                       int32_t colorDither = 1, int32_t alphaDither = 0);
    // Removes the first held handle that is the same live object (a dead or empty handle
    // matches a dead or empty one) and releases it; nothing when none matches.
    void ReleaseTexture(const ref_ptr<CTextureHandle>& handle);
    // Releases every held handle in order and empties the holder.
    void ReleaseAll();

    const std::vector<ref_ptr<CTextureHandle>>& GetHandles() const { return m_handles; }

private:
    std::vector<ref_ptr<CTextureHandle>> m_handles;
    CGraphics* m_device = nullptr;
};

} // namespace Engine::Graphics
