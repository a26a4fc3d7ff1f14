#pragma once
// The device's sprite-file manager: every loaded sprite file once, under its normalised name
// (lower case, '/' separators) with a count of users; it loads files, reloads their bitmaps
// after a device reset, and makes the residency job that loads or frees bitmaps one at a time
// (the deferred part of loading, run by the loading screen between frames).
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/File.h"
#include "engine/graphics/ResourceManager.h"
#include "engine/render2d/sprites/SprFile.h"

namespace Engine::Graphics {

class CSprFileManager : public CSprFileManagerBase
{
    ORV_CLASS_DESC_BASE(CSprFileManager, CSprFileManagerBase)

public:
    explicit CSprFileManager(CGraphics* device) : CSprFileManagerBase(device) {}
    ~CSprFileManager() override;

    // The file of that name, loaded when it is not (with its textures made unless deferred),
    // with one user more. Throws "Unable to open .spr file '%s'" or the reading and decoding
    // errors; a file that failed to load is not entered.
    ref_ptr<SprFile::CSprFile> LoadFile(const CString& name, bool deferTextures);
    // Throws "Couln't find spr file '%s'" when no live file has that name.
    ref_ptr<SprFile::CSprFile> FindFile(const CString& name) const;
    // One user fewer; at zero the entry goes and its reference is dropped. A null, dying or
    // unregistered file is ignored.
    void ReleaseFile(SprFile::CSprFile* file);

    void ReloadBitmaps(bool reloadGroup, ReloadProgressCallback callback, void* data) override;
    int32_t CountBitmapsToReload() override;
    // The residency job: loads the pixels and makes the textures of needed bitmaps that lack
    // them, frees those of bitmaps no longer needed.
    ref_ptr<CPreparationJob> CreatePreparationJob() override;

    // The live files in map order.
    std::vector<ref_ptr<SprFile::CSprFile>> GetFiles() const;
    // The use count of the entry of that name (0 when none).
    int32_t GetUseCount(const CString& name) const;

    class CResidencyJob;
};

class CSprFileManager::CResidencyJob : public CPreparationJob
{
    ORV_CLASS_DESC_BASE(CResidencyJob, CPreparationJob)

public:
    struct SItem
    {
        ref_ptr<SprFile::CSprFile> file;
        int32_t bitmapIndex = 0;
        bool pixels = false;
        bool texture = false;
    };

    explicit CResidencyJob(CSprFileManager* manager) : m_manager(manager) {}

    void Begin() override;
    int32_t GetStepCount() override { return int32_t(m_items.size()); }
    // Throws "Unable to open .spr file '%s'" when a pixels item's file cannot be opened.
    void DoStep(int32_t index) override;
    void End() override;

    const std::vector<SItem>& GetItems() const { return m_items; }
    // How many times the job opened a file (consecutive items of one file open it once).
    int32_t GetOpenCount() const { return m_openCount; }

private:
    ref_ptr<CSprFileManager> m_manager;
    CFile m_file;
    ref_ptr<SprFile::CSprFile> m_openFile;
    std::vector<SItem> m_items;
    int32_t m_openCount = 0;
};

// Makes the device's sprite-file manager (every device gets one right after it is made).
void SetUpSprFileManager(CGraphics* device);
// The device's sprite-file manager, null when none was set up.
ref_ptr<CSprFileManager> GetSprFileManager(const CGraphics& device);

} // namespace Engine::Graphics
