/*
 * Shares loaded place files between users and counts their uses. The device's manager reads a file
 * on the first load of its name and afterwards hands out the registered one with another use. A
 * local manager notes each use it takes and gives back exactly those, at the latest in its
 * destructor. The preparation job works through the files one step at a time, between Begin and
 * End.
 */
#include "engine/placefile/PlaceFileManager.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileUpdate.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// Shared by both lookups, so a file that is loaded but not held by the asking owner gives the same
// error as an unknown one.
[[noreturn]] void NotFound(const CString& name)
{
    CLog::Get().WriteLine("Couldn't find place file '%s'", name.c_str());
    throw CException("Couldn't find place file '%s'", name.c_str());
}

class CPlacePreparationJob final : public CPreparationJob
{
public:
    explicit CPlacePreparationJob(CPlaceFileManager* manager) : m_manager(manager) {}

    // A snapshot with references: the step count stays fixed and the files stay alive until End,
    // while files loaded after this call are not covered.
    void Begin() override { m_files = m_manager->GetFiles(); }
    int32_t GetStepCount() override { return int32_t(m_files.size()); }
    void DoStep(int32_t index) override
    {
        if (index < 0 || size_t(index) >= m_files.size())
            return;
        m_files[size_t(index)]->Prepare();
        // The modifiers build their meshes once, whether the meshes are on screen or not.
        UpdateModifiers(*m_files[size_t(index)], true, 0.0f, 0.0f, 0.0, 0.0);
    }
    void End() override { m_files.clear(); }

private:
    ref_ptr<CPlaceFileManager> m_manager;
    std::vector<ref_ptr<CPlaceFile>> m_files;
};

} // namespace

ref_ptr<CPlaceFile> CPlaceFileManager::Load(const CString& name, bool deferPreparation)
{
    // A file already loaded comes back as it is, and deferPreparation has no effect on it.
    if (ref_ptr<CPlaceFile> loaded = GetObjects().AcquireAs<CPlaceFile>(name))
        return loaded;
    CFile stream;
    if (!stream.Open(name))
        throw CException("Unable to open .place file '%s'", name.c_str());
    ref_ptr<CPlaceFile> file(new CPlaceFile(GetDevice(), name));
    file->Load(stream, name, deferPreparation);
    // Registered only after loading succeeded, so a throw above leaves no entry and the reference
    // frees the half-read file.
    GetObjects().Register(file.Get());
    return file;
}

ref_ptr<CPlaceFile> CPlaceFileManager::Find(const CString& name) const
{
    ref_ptr<CPlaceFile> file = GetObjects().FindAs<CPlaceFile>(name);
    if (!file)
        NotFound(name);
    return file;
}

void CPlaceFileManager::Release(CPlaceFile* file)
{
    GetObjects().Release(file);
}

ref_ptr<CPreparationJob> CPlaceFileManager::CreatePreparationJob()
{
    return ref_ptr<CPreparationJob>(new CPlacePreparationJob(this));
}

std::vector<ref_ptr<CPlaceFile>> CPlaceFileManager::GetFiles() const
{
    return GetObjects().LiveObjects<CPlaceFile>();
}

int32_t CPlaceFileManager::GetUseCount(const CString& name) const
{
    return GetObjects().GetUseCount(name);
}

// --- Local manager ----------------------------------------------------------------------------

CPlaceFileLocalManager::~CPlaceFileLocalManager()
{
    // A file held twice here and once elsewhere has 3 users; the loop releases it twice and leaves
    // 1. Without a device or manager the entries are simply dropped.
    ref_ptr<CPlaceFileManager> manager = m_device ? GetPlaceFileManager(*m_device) : nullptr;
    for (const ref_ptr<CPlaceFile>& file : m_files.TakeAll())
        if (manager)
            manager->Release(file.Get());
}

ref_ptr<CPlaceFile> CPlaceFileLocalManager::LoadPlaceFile(const CString& name, bool deferPreparation)
{
    ref_ptr<CPlaceFile> file = GetPlaceFileManager(*m_device)->Load(name, deferPreparation);
    // Reached only when Load did not throw, which keeps the entries here equal to the uses taken
    // from the device's manager.
    m_files.Add(file.Get());
    return file;
}

ref_ptr<CPlaceFile> CPlaceFileLocalManager::FindPlaceFile(const CString& name) const
{
    // A lookup adds no entry to m_files, so its result must not be paired with a Release.
    ref_ptr<CPlaceFile> file = GetPlaceFileManager(*m_device)->Find(name);
    if (!m_files.Contains(file.Get()))
        NotFound(name);
    return file;
}

void CPlaceFileLocalManager::Release(CPlaceFile* file)
{
    // Only a use this owner took goes back.
    if (ref_ptr<CPlaceFile> held = m_files.TakeOne(file))
        GetPlaceFileManager(*m_device)->Release(held.Get());
}

void SetUpPlaceFileManager(CGraphics* device)
{
    if (device)
        device->SetPlaceFileManager(ref_ptr<CResourceManager>(new CPlaceFileManager(device)));
}

ref_ptr<CPlaceFileManager> GetPlaceFileManager(const CGraphics& device)
{
    // The cast relies on SetUpPlaceFileManager, which stores a CPlaceFileManager in this slot.
    return ref_ptr<CPlaceFileManager>(static_cast<CPlaceFileManager*>(device.GetPlaceFileManager().Get()));
}

} // namespace Engine::Graphics::PlaceFile
