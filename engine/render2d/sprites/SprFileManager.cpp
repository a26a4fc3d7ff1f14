// The sprite-file manager and its residency job.
#include "engine/render2d/sprites/SprFileManager.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/graphics/Graphics.h"

namespace Engine::Graphics {

using SprFile::CSprBitmap;
using SprFile::CSprFile;

// Shares loaded sprite files by name and keeps their bitmaps in step with what is needed. A load
// looks for a live entry first and reads the file only when there is none. The residency job runs
// in three stages: Begin lists the bitmaps whose pixels or texture do not match their needed flag,
// DoStep handles one listed item, and End drops the list and the open file.
CSprFileManager::~CSprFileManager() = default;

ref_ptr<CSprFile> CSprFileManager::LoadFile(const CString& name, bool deferTextures)
{
    if (ref_ptr<CSprFile> loaded = GetObjects().AcquireAs<CSprFile>(name))
        return loaded;
    CFile stream;
    if (!stream.Open(name))
        throw CException("Unable to open .spr file '%s'", name.c_str());
    CArchive ar(stream, false);
    ref_ptr<CSprFile> file(new CSprFile(name, GetDevice()));
    CSprFile::Load(ar, file->GetLibrary());
    // Textures are made from the same archive, so this has to come before the stream is closed.
    if (!deferTextures)
        file->CreateTextures(ar);
    GetObjects().Register(file.Get());
    stream.Close();
    return file;
}

ref_ptr<CSprFile> CSprFileManager::FindFile(const CString& name) const
{
    ref_ptr<CSprFile> file = GetObjects().FindAs<CSprFile>(name);
    if (!file)
        throw CException("Couln't find spr file '%s'", name.c_str());
    return file;
}

void CSprFileManager::ReleaseFile(CSprFile* file)
{
    GetObjects().Release(file);
}

void CSprFileManager::ReloadBitmaps(bool reloadGroup, ReloadProgressCallback callback, void* data)
{
    CLog& log = CLog::Get();
    log.BeginSection("CSprFileManager::ReloadBitmaps()");
    try
    {
        int32_t progress = 0;
        for (const ref_ptr<CSprFile>& file : GetFiles())
        {
            if (file->reloadGroup != reloadGroup)
                continue;
            log.WriteLine("Reloading '%s'", file->GetFileName().c_str());
            file->ReloadFileBitmaps(callback, data, progress);
            // The count runs on across files: after a file of 3 bitmaps, the next one starts at 3.
            progress += file->GetBitmapCount();
        }
    }
    catch (...)
    {
        log.EndSection();
        throw;
    }
    log.EndSection();
}

int32_t CSprFileManager::CountBitmapsToReload()
{
    int32_t count = 0;
    // Covers the same files as ReloadBitmaps with reloadGroup false, so the sum is the total its
    // progress runs up to.
    for (const ref_ptr<CSprFile>& file : GetFiles())
        if (!file->reloadGroup)
            count += file->GetBitmapCount();
    return count;
}

ref_ptr<CPreparationJob> CSprFileManager::CreatePreparationJob() { return new CResidencyJob(this); }

std::vector<ref_ptr<CSprFile>> CSprFileManager::GetFiles() const
{
    return GetObjects().LiveObjects<CSprFile>();
}

int32_t CSprFileManager::GetUseCount(const CString& name) const
{
    return GetObjects().GetUseCount(name);
}

// ---- Residency job ----

void CSprFileManager::CResidencyJob::Begin()
{
    for (const ref_ptr<CSprFile>& file : m_manager->GetFiles())
    {
        for (int32_t j = 0, n = file->GetBitmapCount(); j < n; ++j)
        {
            const CSprBitmap& bitmap = *file->GetBitmap(j);
            const bool texture = bitmap.HasLiveTexture();
            const bool pixels = bitmap.deviceBitmap->GetPixels() != nullptr;
            // A needed bitmap with a live texture but no pixels gets no item, since the texture is
            // enough; pixels are loaded only when both are missing.
            if ((!texture && !pixels && bitmap.needed) || (pixels && !bitmap.needed))
                m_items.push_back({file, j, true, false});
            // A needed bitmap with neither gets two items, pixels before texture, so steps have to
            // run in index order for the texture to find decoded pixels.
            if (texture != bitmap.needed)
                m_items.push_back({file, j, false, true});
        }
    }
}

void CSprFileManager::CResidencyJob::DoStep(int32_t index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return;
    const SItem& item = m_items[size_t(index)];
    CSprBitmap& bitmap = *item.file->GetBitmap(item.bitmapIndex);
    if (item.pixels)
    {
        if (m_openFile != item.file)
        {
            m_file.Close();
            // Cleared before the new file is opened, so after a failed open the next step does not
            // take the stream for a usable one.
            m_openFile.Reset();
            if (!m_file.Open(item.file->GetFileName()))
                throw CException("Unable to open .spr file '%s'", item.file->GetFileName().c_str());
            m_openFile = item.file;
            ++m_openCount;
        }
        bitmap.deviceBitmap->FreePixels();
        if (bitmap.needed)
            SprFile::DecodeIntoDevice(bitmap, m_file);
    }
    if (item.texture)
        bitmap.UpdateTexture();
}

void CSprFileManager::CResidencyJob::End()
{
    m_items.clear();
    m_file.Close();
    m_openFile.Reset();
}

void SetUpSprFileManager(CGraphics* device)
{
    if (device)
        device->SetSprFileManager(ref_ptr<CSprFileManagerBase>(new CSprFileManager(device)));
}

ref_ptr<CSprFileManager> GetSprFileManager(const CGraphics& device)
{
    // The downcast relies on the device holding the type that SetUpSprFileManager puts there.
    return ref_ptr<CSprFileManager>(static_cast<CSprFileManager*>(device.GetSprFileManagerBase().Get()));
}

} // namespace Engine::Graphics
