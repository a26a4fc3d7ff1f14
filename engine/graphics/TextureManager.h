#pragma once
// The device's texture manager, texture handles and texture holders. Owners hold
// handles, never textures; a holder releases its handles as a group.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureAtlas.h"

namespace Engine::Graphics {

class CGraphics;
class CTextureManager;

class CTextureHandle : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTextureHandle, CReferenced)

public:
    CTextureHandle(CTextureManager* manager, CHardwareTexture* texture) : m_texture(texture), m_manager(manager) {}

    // Another texture (or none) also ends the handle's place on a shared page.
    void SetTexture(CHardwareTexture* texture)
    {
        m_texture = texture;
        m_place.Reset();
    }
    const ref_ptr<CHardwareTexture>& GetTexture() const { return m_texture; }
    CTextureManager* GetManager() const { return m_manager; }

    // The copy of the texture's pixels on a shared page of the device's atlas: null when it
    // has none, or when the page's block no longer holds them.
    const CAtlasPlace* GetAtlasPlace() const { return m_place && m_place->IsLive() ? m_place.Get() : nullptr; }
    void SetAtlasPlace(const ref_ptr<CAtlasPlace>& place) { m_place = place; }

private:
    ref_ptr<CHardwareTexture> m_texture;
    ref_ptr<CAtlasPlace> m_place;
    CTextureManager* m_manager = nullptr;
};

class CTextureManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CTextureManager, CReferenced)

public:
    // With the atlas on, textures it admits also get a copy on its shared pages (see
    // TextureAtlas.h); the switch ORV_TEXTURE_ATLAS=0 in the environment turns it off.
    explicit CTextureManager(CGraphics* device);
    // Logs every entry still present, then removes them.
    ~CTextureManager() override;

    // Turns the atlas on or off for textures created from now on (those that have a place
    // keep it until they go).
    void EnableAtlas(bool enabled);
    CTextureAtlas* GetAtlas() const { return m_atlas.get(); }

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
        ref_ptr<CAtlasPlace> place;
    };
    const std::vector<SEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<SEntry> m_entries;
    CGraphics* m_device = nullptr;
    std::unique_ptr<CTextureAtlas> m_atlas;
    bool m_atlasOn = false;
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
