#pragma once
// The device's global resource managers: a counted object holding the name map of one
// kind of loaded file and a pointer back to the device. The loading screen spreads the
// preparation of the listed files over frames through the manager's preparation job.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/ObjectManager.h"

namespace Engine::Graphics {

class CGraphics;

// A job of steps: Begin, DoStep for every index below GetStepCount, End.
class CPreparationJob : public CReferenced
{
    ORV_CLASS_DESC_BASE(CPreparationJob, CReferenced)

public:
    virtual void Begin() = 0;
    virtual int32_t GetStepCount() = 0;
    virtual void DoStep(int32_t index) = 0;
    virtual void End() = 0;
};

class CResourceManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CResourceManager, CReferenced)

public:
    explicit CResourceManager(CGraphics* device) : m_device(device) {}

    virtual ref_ptr<CPreparationJob> CreatePreparationJob() = 0;

    CObjectManager& GetObjects() { return m_objects; }
    const CObjectManager& GetObjects() const { return m_objects; }
    CGraphics* GetDevice() const { return m_device; }

private:
    CObjectManager m_objects;
    CGraphics* m_device = nullptr;
};

// The sprite-file manager as the device sees it: the 2D layer above the device implements
// it (engine/render2d/sprites/SprFileManager.h) and installs one on every device it makes;
// the device only asks it to decode and upload the sprite textures again after a reset.
class CSprFileManagerBase : public CResourceManager
{
    ORV_CLASS_DESC_BASE(CSprFileManagerBase, CResourceManager)

public:
    // Called with the callback data and the running index of each bitmap reloaded.
    using ReloadProgressCallback = void (*)(void* data, int32_t index);

    using CResourceManager::CResourceManager;

    // Decodes and uploads again the bitmaps of every file whose reload group is the one given.
    virtual void ReloadBitmaps(bool reloadGroup, ReloadProgressCallback callback, void* data) = 0;
    // The number of bitmaps of all files whose reload group is false.
    virtual int32_t CountBitmapsToReload() = 0;
};

// Map files: created, held and released with the device; nothing in the engine loads
// one yet, so its preparation job has no steps.
class CMapFileManager : public CResourceManager
{
    ORV_CLASS_DESC_BASE(CMapFileManager, CResourceManager)

public:
    using CResourceManager::CResourceManager;

    ref_ptr<CPreparationJob> CreatePreparationJob() override;
};

} // namespace Engine::Graphics
