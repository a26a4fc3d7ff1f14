/*
 * Keeps the list of textures created on a device and shares them by name with a use count.
 * CTextureManager::Create either adds a user to an existing entry or asks the device for a new
 * texture, with an optional copy on an atlas page, and hands back a fresh handle. CTextureHolder
 * sits on top: it obtains the manager from the device, keeps the handles it created and gives them
 * back singly or together. Releases run from holder to manager, where the entry and its atlas
 * place go once the use count reaches 0.
 */
#include "engine/graphics/TextureManager.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

CTextureManager::CTextureManager(CGraphics* device) : m_device(device)
{
    // Only the exact text "0" turns the atlas off; an unset variable or another value leaves it
    // on.
    const char* setting = std::getenv("ORV_TEXTURE_ATLAS");
    EnableAtlas(!(setting && std::strcmp(setting, "0") == 0));
}

void CTextureManager::EnableAtlas(bool enabled)
{
    // The atlas is built on the first enabling and kept when disabled, so places already handed
    // out stay valid. Without a device it stays null, which is why its users test the pointer as
    // well as the flag.
    if (enabled && !m_atlas && m_device)
        m_atlas = std::make_unique<CTextureAtlas>(m_device);
    m_atlasOn = enabled;
}

CTextureManager::~CTextureManager()
{
    for (const SEntry& entry : m_entries)
    {
        const char* name = entry.name.GetLength() > 0 ? entry.name.c_str() : "<null>";
        CLog::Get().WriteLine("CTextureManager::~CTextureManager() : NOT DELETED TEXTURE: Name = '%s', RefCount = %d",
                              name, entry.useCount);
        if (m_atlas)
            m_atlas->Free(entry.place.Get());
    }
    // Cleared here, while the atlas still exists: m_atlas is declared after m_entries and would
    // otherwise be destroyed before the entries and their places.
    m_entries.clear();
}

void CTextureManager::Create(ref_ptr<CTextureHandle>& handle, const ref_ptr<CBitmap>& bitmap, bool mipmap,
                             const char* name, bool releasePixels, int32_t formatRequest, int32_t colorDither,
                             int32_t alphaDither)
{
    // A null name skips the search, so such a texture always gets its own entry.
    if (name && !m_entries.empty())
    {
        for (SEntry& entry : m_entries)
        {
            if (entry.name == CString(name))
            {
                // On a name match the bitmap and the other arguments are ignored; the new handle
                // shares the first creation's texture and place.
                ++entry.useCount;
                handle = new CTextureHandle(this, entry.texture.Get());
                handle->SetAtlasPlace(entry.place);
                return;
            }
        }
    }

    CTextureDescription description;
    description.bitmap = bitmap;
    description.mipmap = mipmap ? 1 : 0;
    description.releasePixels = releasePixels ? 1 : 0;
    description.formatRequest = formatRequest;
    description.colorDither = colorDither;
    description.alphaDither = alphaDither;

    // The copy on a shared page is made first: the driver may free the bitmap's pixels.
    ref_ptr<CAtlasPlace> place;
    if (m_atlas && m_atlasOn)
        place = m_atlas->Place(description);
    // Drawn from the page where the draw queue can, the own texture is made only for draws
    // that bind it.
    description.deferUpload = place ? 1 : 0;
    ref_ptr<CHardwareTexture> texture;
    try
    {
        if (m_device)
            m_device->CreateHardwareTexture(texture, description);
        // A null device also ends here, since nothing filled the texture.
        if (!texture.IsAlive())
            throw CException("CTextureManager::Create(...) : FAILED");
    }
    catch (...)
    {
        // No entry owns the place yet, so it must be given back here or its block would stay
        // taken.
        if (m_atlas)
            m_atlas->Free(place.Get());
        throw;
    }

    SEntry entry;
    entry.texture = texture;
    entry.name = CString(name);
    entry.useCount = 1;
    entry.place = place;
    m_entries.push_back(entry);
    handle = new CTextureHandle(this, texture.Get());
    handle->SetAtlasPlace(place);
}

void CTextureManager::Release(CHardwareTexture* texture)
{
    // A dead texture counts as empty.
    if (texture && texture->GetRefCount() <= 0)
        texture = nullptr;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    {
        // An entry whose texture has died compares as null, so a null or dead argument finds the
        // first such entry.
        CHardwareTexture* held = it->texture.IsAlive() ? it->texture.Get() : nullptr;
        if (held != texture)
            continue;
        if (--it->useCount <= 0)
        {
            if (m_atlas)
                m_atlas->Free(it->place.Get());
            m_entries.erase(it);
        }
        // Must leave the loop here, as the erase has invalidated the iterator.
        return;
    }
}

void CTextureManager::ReleaseHandle(CTextureHandle* handle)
{
    if (!handle)
        return;
    // Release needs the pointer to find the entry, so the handle is emptied only afterwards.
    Release(handle->GetTexture().Get());
    handle->SetTexture(nullptr);
}

void CTextureHolder::CreateTexture(ref_ptr<CTextureHandle>& handle, const ref_ptr<CBitmap>& bitmap, bool mipmap,
                                   const char* name, bool releasePixels, int32_t formatRequest, int32_t colorDither,
                                   int32_t alphaDither)
{
    ref_ptr<CTextureManager> manager = m_device ? m_device->GetTextureManager() : ref_ptr<CTextureManager>();
    if (!manager)
        throw CException("CTextureManager::Create(...) : FAILED");
    // Filled locally first, so an exception leaves the caller's handle untouched.
    ref_ptr<CTextureHandle> created;
    manager->Create(created, bitmap, mipmap, name, releasePixels, formatRequest, colorDither, alphaDither);
    m_handles.push_back(created);
    handle = created;
}

void CTextureHolder::ReleaseTexture(const ref_ptr<CTextureHandle>& handle)
{
    CTextureHandle* wanted = handle.IsAlive() ? handle.Get() : nullptr;
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it)
    {
        CTextureHandle* held = it->IsAlive() ? it->Get() : nullptr;
        if (held != wanted)
            continue;
        // This copy keeps the handle alive once its slot is erased. The parameter may refer to
        // that very slot, so it is not read after this point.
        ref_ptr<CTextureHandle> removed = *it;
        m_handles.erase(it);
        if (removed && removed->GetManager())
            removed->GetManager()->ReleaseHandle(removed.Get());
        return;
    }
}

void CTextureHolder::ReleaseAll()
{
    // Other owners of these handles see them become empty too, because the manager clears the
    // texture inside the shared handle.
    for (ref_ptr<CTextureHandle>& handle : m_handles)
        if (handle && handle->GetManager())
            handle->GetManager()->ReleaseHandle(handle.Get());
    m_handles.clear();
}

} // namespace Engine::Graphics
