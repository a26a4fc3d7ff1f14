#include "engine/placefile/PlaceFileManager.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileUpdate.h"

namespace Engine::Graphics::PlaceFile {

namespace {

// The entry's file when it is alive (not destroyed or being destroyed).
CPlaceFile* LiveFile(const CObjectManager::CEntry& entry)
{
    return CObjectManager::LiveObjectAs<CPlaceFile>(entry);
}

[[noreturn]] void NotFound(const CString& name)
{
    CLog::Get().WriteLine("Couldn't find place file '%s'", name.c_str());
    throw CException("Couldn't find place file '%s'", name.c_str());
}

class CPlacePreparationJob final : public CPreparationJob
{
public:
    explicit CPlacePreparationJob(CPlaceFileManager* manager) : m_manager(manager) {}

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
    CObjectManager::CMap& map = GetObjects().GetMap();
    const CString key = NormalizeFileName(name);
    auto found = map.find(key);
    if (found != map.end()) {
        if (CPlaceFile* file = LiveFile(found->second)) {
            ++found->second.useCount;
            return ref_ptr<CPlaceFile>(file);
        }
        map.erase(found);
    }

    CFile stream;
    if (!stream.Open(name))
        throw CException("Unable to open .place file '%s'", name.c_str());
    ref_ptr<CPlaceFile> file(new CPlaceFile(GetDevice(), name));
    file->Load(stream, name, deferPreparation);
    GetObjects().Register(file.Get());
    return file;
}

ref_ptr<CPlaceFile> CPlaceFileManager::Find(const CString& name) const
{
    const CObjectManager::CMap& map = GetObjects().GetMap();
    auto found = map.find(NormalizeFileName(name));
    CPlaceFile* file = found == map.end() ? nullptr : LiveFile(found->second);
    if (!file)
        NotFound(name);
    return ref_ptr<CPlaceFile>(file);
}

void CPlaceFileManager::Release(CPlaceFile* file)
{
    if (!file)
        return;
    const int32_t count = CReferenced::RefCountOf(file);
    if (count <= 0 || count >= CReferenced::kDyingCount)
        return;
    CObjectManager::CMap& map = GetObjects().GetMap();
    auto found = map.find(file->GetFileName());
    if (found == map.end() || found->second.object.Get() != file)
        return;
    if (--found->second.useCount <= 0)
        map.erase(found);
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
    ref_ptr<CPlaceFileManager> manager = m_device ? GetPlaceFileManager(*m_device) : nullptr;
    if (manager) {
        for (const ref_ptr<CPlaceFile>& file : m_held)
            manager->Release(file.Get());
    }
    m_held.clear();
    m_distinct.clear();
}

ref_ptr<CPlaceFile> CPlaceFileLocalManager::LoadPlaceFile(const CString& name, bool deferPreparation)
{
    ref_ptr<CPlaceFile> file = GetPlaceFileManager(*m_device)->Load(name, deferPreparation);
    if (std::find(m_distinct.begin(), m_distinct.end(), file) == m_distinct.end())
        m_distinct.push_back(file);
    m_held.push_back(file);
    return file;
}

ref_ptr<CPlaceFile> CPlaceFileLocalManager::FindPlaceFile(const CString& name) const
{
    ref_ptr<CPlaceFile> file = GetPlaceFileManager(*m_device)->Find(name);
    if (std::find(m_distinct.begin(), m_distinct.end(), file) == m_distinct.end())
        NotFound(name);
    return file;
}

void CPlaceFileLocalManager::Release(CPlaceFile* file)
{
    GetPlaceFileManager(*m_device)->Release(file);
    auto held = std::find_if(m_held.begin(), m_held.end(), [file](const auto& entry) { return entry.Get() == file; });
    if (held == m_held.end())
        return;
    m_held.erase(held);
    if (std::none_of(m_held.begin(), m_held.end(), [file](const auto& entry) { return entry.Get() == file; }))
        std::erase_if(m_distinct, [file](const auto& entry) { return entry.Get() == file; });
}

void SetUpPlaceFileManager(CGraphics* device)
{
    if (device)
        device->SetPlaceFileManager(ref_ptr<CResourceManager>(new CPlaceFileManager(device)));
}

ref_ptr<CPlaceFileManager> GetPlaceFileManager(const CGraphics& device)
{
    return ref_ptr<CPlaceFileManager>(static_cast<CPlaceFileManager*>(device.GetPlaceFileManager().Get()));
}

} // namespace Engine::Graphics::PlaceFile
