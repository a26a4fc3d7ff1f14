// Per-screen owners of sprite files and the controls-sprite convenience.
#include "engine/render2d/sprites/SprFileLocalManager.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/sprites/SprFileManager.h"

namespace Engine::Graphics::SprFile {

namespace {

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
    m_acquisitions.push_back(file);
    if (!Contains(file.Get()))
        m_distinct.push_back(file);
    return file;
}

ref_ptr<CSprFile> CSprFileLocalManager::FindSprFile(const CString& name) const
{
    ref_ptr<CSprFile> file = ManagerOf(m_device)->FindFile(name);
    if (!Contains(file.Get()))
        throw CException("Couldn't find spr file '%s'", name.c_str());
    return file;
}

bool CSprFileLocalManager::Contains(const CSprFile* file) const
{
    return std::any_of(m_distinct.begin(), m_distinct.end(),
                       [file](const ref_ptr<CSprFile>& held) { return held.Get() == file; });
}

void CSprFileLocalManager::ReleaseSprFile(CSprFile* file)
{
    auto acquired = std::find_if(m_acquisitions.begin(), m_acquisitions.end(),
                                 [file](const ref_ptr<CSprFile>& held) { return held.Get() == file; });
    if (acquired == m_acquisitions.end())
        return;
    // Held here until the lists no longer name it.
    ref_ptr<CSprFile> keep = *acquired;
    if (ref_ptr<CSprFileManager> manager = m_device ? GetSprFileManager(*m_device) : ref_ptr<CSprFileManager>())
        manager->ReleaseFile(file);
    m_acquisitions.erase(acquired);
    const bool stillHeld = std::any_of(m_acquisitions.begin(), m_acquisitions.end(),
                                       [file](const ref_ptr<CSprFile>& held) { return held.Get() == file; });
    if (!stillHeld)
        m_distinct.erase(std::remove(m_distinct.begin(), m_distinct.end(), keep), m_distinct.end());
}

void CSprFileLocalManager::ReleaseAll()
{
    while (!m_acquisitions.empty())
        ReleaseSprFile(m_acquisitions.front().Get());
    m_distinct.clear();
}

CAnimSpriteInstance* CSprFileLocalManager::GetControlsAnimSpriteInstance(const char* name)
{
    const ref_ptr<CSprFile> file = FindSprFile("spr/controls.spr");
    CAnimSprite* sprite = file->FindAnimSprite(name);
    if (!sprite->cachedInstance)
        sprite->cachedInstance = CAnimSprite::CreateInstance(sprite->GetFile(), sprite);
    return sprite->cachedInstance;
}

} // namespace Engine::Graphics::SprFile
