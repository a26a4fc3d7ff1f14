/*
 * Connects the emitters of a place file to the particle kit. The library turns each particle file
 * name into an entry that holds the loaded file, an entry makes kit instances and takes them back,
 * and an emitter instance keeps one record per running effect, each with its own kit instance. A
 * missing manager, file or emitter travels through as null, so names come out empty, counts and
 * radii 0 and records without a kit. A kit instance goes back to its entry before its record is
 * erased.
 */
#include "engine/placefile/PlaceFileEmitters.h"

#include "engine/placefile/PlaceEmitterBounds.h"

#include "engine/core/base/Exception.h"
#include "particles/VulkParticles.h"

namespace Engine::Graphics::PlaceFile {

// --- Particle-file entries -----------------------------------------------------------------------

CString CPlaceFileEmitterFile::GetEmitterName(int index) const
{
    VulkParticles::IVulkParticleEmitter* emitter =
        m_file && m_file->GetKitFile() ? m_file->GetKitFile()->GetEmitter(index) : nullptr;
    return emitter ? CString(emitter->GetName()) : CString();
}

int CPlaceFileEmitterFile::GetEmitterCount() const
{
    return m_file && m_file->GetKitFile() ? m_file->GetKitFile()->GetNumEmitters() : 0;
}

ref_ptr<Particles::CVulkEmitterInstance> CPlaceFileEmitterFile::CreateKitInstance(const CString& emitter,
                                                                                float time) const
{
    // An empty name passes no emitter; a name the file lacks was reported at load when the
    // emitter was used, and gives nothing here.
    if (!m_file || !m_file->GetKitFile() || emitter.GetLength() == 0 ||
        !m_file->GetKitFile()->FindEmitter(emitter.c_str()))
        return nullptr;
    return m_file->CreateEmitterInstance(emitter.c_str(), time);
}

void CPlaceFileEmitterFile::ReleaseKitInstance(Particles::CVulkEmitterInstance* instance) const
{
    if (m_file && instance)
        m_file->ReleaseInstance(instance);
}

// --- Library -------------------------------------------------------------------------------------

CPlaceFileEmitterLib::CPlaceFileEmitterLib(Particles::CVulkFileManager* particles)
{
    // Without a global manager m_manager stays null, and LoadParticleFile then makes entries that
    // have a name but no loaded file.
    if (particles)
        m_manager = new Particles::CVulkFileLocalManager(particles);
}

PlaceSDK::CPlaceEmitterFile* CPlaceFileEmitterLib::LoadParticleFile(const CString& name)
{
    // A particle file that does not read (damaged, or no particle file at all) refuses the
    // scene file that names it with the engine's error, as every other fault of a scene file
    // does: the particle kit's own error type is one its readers do not wait for.
    ref_ptr<Particles::CVulkFile> file;
    try {
        file = m_manager ? m_manager->LoadVulkFile(name, false) : nullptr;
    } catch (const VulkParticles::CVulkException& error) {
        // The kit may give a null message, which must not reach the %s of the exception below.
        const char* message = error.GetExceptionMessage();
        throw CException(
            "CPlaceFileEmitterLib::LoadParticleFile(...) : FAILED : Can't read the particle file '%s' (%s)",
            name.c_str(), message ? message : "");
    }
    return new CPlaceFileEmitterFile(name, file);
}

void CPlaceFileEmitterLib::PrepareParticleFiles()
{
    for (PlaceSDK::CPlaceEmitterFile* entry : GetFiles()) {
        // The downcast relies on LoadParticleFile, which makes its entries as
        // CPlaceFileEmitterFile.
        Particles::CVulkFile* file = static_cast<CPlaceFileEmitterFile*>(entry)->GetLoadedFile();
        if (file && file->GetKitFile())
            file->GetKitFile()->CreateTextures();
    }
}

// --- Instances -----------------------------------------------------------------------------------

bool SPlaceEffectRecord::IsActive() const
{
    // A record without a kit instance is inactive, whatever its ages say.
    VulkParticles::IVulkParticleEmitter* emitter = kit ? kit->GetEmitter() : nullptr;
    return emitter && emitter->HasParticles();
}

CPlaceFileEmitterInstance::~CPlaceFileEmitterInstance()
{
    // Going from the back erases without moving other records. RemoveRecord shrinks the list at
    // each pass, so the loop ends, and the empty check keeps size() - 1 from wrapping around.
    while (!m_records.empty())
        RemoveRecord(m_records.size() - 1);
}

int CPlaceFileEmitterInstance::GetCount() const
{
    int count = 0;
    for (const SPlaceEffectRecord& record : m_records) {
        if (VulkParticles::IVulkParticleEmitter* emitter = record.kit ? record.kit->GetEmitter() : nullptr)
            count += emitter->GetNumParticles();
    }
    return count;
}

void CPlaceFileEmitterInstance::SetEmissionCallback(const SPlaceEmissionCallback& callback)
{
    // Kept as well as handed out, because AddRecord passes it on to the kit instances made later.
    m_emission = callback;
    for (const SPlaceEffectRecord& record : m_records) {
        if (VulkParticles::IVulkParticleEmitter* emitter = record.kit ? record.kit->GetEmitter() : nullptr)
            emitter->SetEmitCallback(m_emission.function, m_emission.user);
    }
}

float CPlaceFileEmitterInstance::GetBoundingRadius() const
{
    // A negative value means not worked out yet. A result of 0 is kept like any other, so a
    // missing file or emitter is looked up only once.
    if (m_boundingRadius < 0.0f) {
        const CPlaceFileEmitterFile* file = GetEngineFile();
        Particles::CVulkFile* loaded = file ? file->GetLoadedFile() : nullptr;
        VulkParticles::IVulkFile* kit = loaded ? loaded->GetKitFile() : nullptr;
        // Every emitter of a loaded particle file is the kit's own.
        const auto* emitter = kit && GetEmitterName().GetLength() > 0
                                  ? dynamic_cast<const VulkParticles::CVulkParticleEmitter*>(
                                        kit->FindEmitter(GetEmitterName().c_str()))
                                  : nullptr;
        m_boundingRadius = emitter ? GetEmitterBoundingRadius(*emitter) : 0.0f;
    }
    return m_boundingRadius;
}

SPlaceEffectRecord& CPlaceFileEmitterInstance::AddRecord(float startTime)
{
    // Adding may move the whole vector, so references to earlier records, and the one returned
    // here, hold only until the next record is added or removed.
    SPlaceEffectRecord& record = m_records.emplace_back();
    record.startTime = startTime;
    // The kit instance is made with the inherited time member; the startTime argument is only
    // stored in the record.
    if (CPlaceFileEmitterFile* file = GetEngineFile())
        record.kit = file->CreateKitInstance(GetEmitterName(), time);
    if (VulkParticles::IVulkParticleEmitter* emitter = record.kit ? record.kit->GetEmitter() : nullptr)
        emitter->SetEmitCallback(m_emission.function, m_emission.user);
    // Called last, so that the listener sees the record with its kit instance and callback in
    // place. It gets a reference into m_records and must not add or remove records while it uses
    // it.
    if (IPlacePlacementListener* placement = GetListener())
        placement->OnEffectPlaced(record);
    return record;
}

void CPlaceFileEmitterInstance::RemoveRecord(size_t index)
{
    if (index >= m_records.size())
        return;
    // The kit instance has to go back before the erase, which drops the record's reference to it.
    if (CPlaceFileEmitterFile* file = GetEngineFile())
        file->ReleaseKitInstance(m_records[index].kit.Get());
    // Later records move down one index: removing 1 of 4 records at index 1 puts the old 2 and 3
    // at 1 and 2, so a forward loop must not advance after a removal.
    m_records.erase(m_records.begin() + std::ptrdiff_t(index));
}

} // namespace Engine::Graphics::PlaceFile
