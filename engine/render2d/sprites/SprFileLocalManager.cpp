// Per-screen owners of sprite files and the controls-sprite convenience.
#include "engine/render2d/sprites/SprFileLocalManager.h"

#include "engine/core/base/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/sprites/SprFileManager.h"

namespace Engine::Graphics::SprFile {

namespace {

// Keeps one screen's list of acquired files in step with the use counts of the device's manager:
// an acquisition adds one to both, a release takes one from both. Lookups ask the manager first
// and then require the file in this owner's own list. Loading and finding throw when there is no
// manager, while releasing goes on without one, so an owner can still be destroyed then.
ref_ptr<CSprFileManager> ManagerOf(CGraphics* device)
{
    ref_ptr<CSprFileManager> manager = device ? GetSprFileManager(*device) : ref_ptr<CSprFileManager>();
    if (!manager)
        throw CException("CSprFileLocalManager : FAILED : the device has no sprite-file manager");
    return manager;
}

} // namespace

CSprFileLocalManager::~CSprFileLocalManager() { ReleaseAll(); }

ref_ptr<CSprFile> CSprFileLocalManager::GetSprFile(const CString& name, bool deferTextures)
{
    ref_ptr<CSprFile> file = ManagerOf(m_device)->LoadFile(name, deferTextures);
    // Reached only when LoadFile has returned, so a failed load leaves no entry to give back
    // later.
    m_files.Add(file.Get());
    return file;
}

ref_ptr<CSprFile> CSprFileLocalManager::FindSprFile(const CString& name) const
{
    ref_ptr<CSprFile> file = ManagerOf(m_device)->FindFile(name);
    if (!Contains(file.Get()))
        throw CException("Couldn't find spr file '%s'", name.c_str());
    return file;
}

void CSprFileLocalManager::ReleaseSprFile(CSprFile* file)
{
    // Only a use this owner took goes back.
    ref_ptr<CSprFile> held = m_files.TakeOne(file);
    if (ref_ptr<CSprFileManager> manager = held ? GlobalManager() : nullptr)
        manager->ReleaseFile(held.Get());
}

void CSprFileLocalManager::ReleaseAll()
{
    const ref_ptr<CSprFileManager> manager = GlobalManager();
    for (const ref_ptr<CSprFile>& file : m_files.TakeAll())
        if (manager)
            manager->ReleaseFile(file.Get());
}

ref_ptr<CSprFileManager> CSprFileLocalManager::GlobalManager() const
{
    return m_device ? GetSprFileManager(*m_device) : nullptr;
}

CAnimSpriteInstance* CSprFileLocalManager::GetControlsAnimSpriteInstance(const char* name)
{
    const ref_ptr<CSprFile> file = FindSprFile("spr/controls.spr");
    CAnimSprite* sprite = file->FindAnimSprite(name);
    // The instance is kept on the sprite, so every owner that holds this file gets the same one
    // for the name.
    if (!sprite->cachedInstance)
        sprite->cachedInstance = CAnimSprite::CreateInstance(sprite->GetFile(), sprite);
    return sprite->cachedInstance;
}

} // namespace Engine::Graphics::SprFile
