#pragma once
// The device's place-file manager (every loaded place file once, under its normalised name,
// with a count of users; its preparation job prepares the files whose preparation a loading
// screen deferred) and the per-screen owner that holds the files one screen loaded.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/core/text/String.h"
#include "engine/graphics/ResourceManager.h"
#include "engine/placefile/PlaceFile.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceFileManager : public CResourceManager
{
    ORV_CLASS_DESC_BASE(CPlaceFileManager, CResourceManager)

public:
    explicit CPlaceFileManager(CGraphics* device) : CResourceManager(device) {}

    // The loaded file of that name with one user more, or the file read now and entered with
    // one user. Throws "Unable to open .place file '%s'" and whatever loading throws; a file
    // that failed is not entered.
    ref_ptr<CPlaceFile> Load(const CString& name, bool deferPreparation);
    // Logs and throws "Couldn't find place file '%s'" when no live file has that name.
    ref_ptr<CPlaceFile> Find(const CString& name) const;
    // One user fewer; at zero the entry goes. A null, dying or unregistered file is ignored.
    void Release(CPlaceFile* file);

    // Prepares the files in map order, one a step.
    ref_ptr<CPreparationJob> CreatePreparationJob() override;

    std::vector<ref_ptr<CPlaceFile>> GetFiles() const;
    int32_t GetUseCount(const CString& name) const;

    // The application's particle-file manager, through which files loaded from then on load
    // their particle files; null (the default) loads place files without particles.
    void SetVulkFileManager(Particles::CVulkFileManager* particles) { m_particles = particles; }
    Particles::CVulkFileManager* GetVulkFileManager() const { return m_particles; }

private:
    Particles::CVulkFileManager* m_particles = nullptr;
};

class CPlaceFileLocalManager : public CReferenced
{
    ORV_CLASS_DESC_BASE(CPlaceFileLocalManager, CReferenced)

public:
    explicit CPlaceFileLocalManager(CGraphics* device) : m_device(device) {}
    // Releases every held entry (duplicates included) from the device's manager.
    ~CPlaceFileLocalManager() override;
    CPlaceFileLocalManager(const CPlaceFileLocalManager&) = delete;
    CPlaceFileLocalManager& operator=(const CPlaceFileLocalManager&) = delete;

    // Loads (or finds) the file through the device's manager and holds it once more here.
    ref_ptr<CPlaceFile> LoadPlaceFile(const CString& name, bool deferPreparation);
    // The device manager's lookup; then logs and throws "Couldn't find place file '%s'" unless
    // this owner holds the file.
    ref_ptr<CPlaceFile> FindPlaceFile(const CString& name) const;
    // One acquisition fewer here and one user fewer in the device's manager; a file this
    // owner does not hold is ignored.
    void Release(CPlaceFile* file);

    // One entry per acquisition, and each file once.
    const std::vector<ref_ptr<CPlaceFile>>& GetHeld() const { return m_files.GetHeld(); }
    const std::vector<ref_ptr<CPlaceFile>>& GetDistinct() const { return m_files.GetAdded(); }

private:
    CLocalObjectManager<CPlaceFile> m_files;
    CGraphics* m_device;
};

// Makes the device's place-file manager (every device gets one right after it is made).
void SetUpPlaceFileManager(CGraphics* device);
// The device's place-file manager, null when none was set up.
ref_ptr<CPlaceFileManager> GetPlaceFileManager(const CGraphics& device);

} // namespace Engine::Graphics::PlaceFile
