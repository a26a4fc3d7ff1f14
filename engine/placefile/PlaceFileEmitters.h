#pragma once
// The particle side of a loaded place file: the emitter library whose particle files are
// loaded through a per-file particle-file manager (only when the device has a particle
// library), its particle-file entries, and the engine's emitter instance, which drives one
// particle-kit emitter instance per effect record.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/place/PlaceEmitters.h"
#include "particles/VulkFileManager.h"

namespace Engine::Graphics::PlaceFile {

class CPlaceFileEmitterInstance;

// One particle file the place file names, with the loaded file (null without a particle
// library).
class CPlaceFileEmitterFile final : public PlaceSDK::CPlaceEmitterFile
{
public:
    CPlaceFileEmitterFile(const CString& name, const ref_ptr<Particles::CVulkFile>& file)
        : PlaceSDK::CPlaceEmitterFile(name), m_file(file)
    {
    }

    CString GetEmitterName(int index) const override;
    int GetEmitterCount() const override;

    // A kit instance of the named emitter, or null without a loaded file or such an emitter.
    ref_ptr<Particles::CVulkEmitterInstance> CreateKitInstance(const CString& emitter, float time) const;
    // Hands a kit instance back: its file no longer updates or draws it.
    void ReleaseKitInstance(Particles::CVulkEmitterInstance* instance) const;

    Particles::CVulkFile* GetLoadedFile() const { return m_file.Get(); }

private:
    ref_ptr<Particles::CVulkFile> m_file;
};

class CPlaceFileEmitterLib final : public PlaceSDK::CPlaceEmitterLibrary
{
public:
    // With a global particle-file manager the file gets a per-file manager of its own.
    explicit CPlaceFileEmitterLib(Particles::CVulkFileManager* particles);

    // Loads the named particle file through the per-file manager, when there is one.
    PlaceSDK::CPlaceEmitterFile* LoadParticleFile(const CString& name) override;
    // Makes the textures of every loaded particle file.
    void PrepareParticleFiles();

    const ref_ptr<Particles::CVulkFileLocalManager>& GetParticleFileManager() const { return m_manager; }

private:
    ref_ptr<Particles::CVulkFileLocalManager> m_manager;
};

// One running effect of an emitter instance: the kit instance and its ages on the owner's time.
struct SPlaceEffectRecord
{
    float startTime = 0.0f;
    float lastActiveAge = 0.0f;
    float lastUpdateAge = -1.0f; // before the first update
    float offset[3] = {};
    ref_ptr<Particles::CVulkEmitterInstance> kit; // null without a loaded particle file

    bool IsActive() const;
};

// Called for every new effect record (it may move the record's offset).
class IPlacePlacementListener
{
public:
    virtual void OnEffectPlaced(SPlaceEffectRecord& record) = 0;

protected:
    ~IPlacePlacementListener() = default;
};

// The per-particle callback handed to the kit instances of the records.
struct SPlaceEmissionCallback
{
    VulkParticles::VulkEmitCallback function = nullptr;
    void* user = nullptr;
};

class CPlaceFileEmitterInstance final : public PlaceSDK::CPlaceEmitterInstance
{
public:
    using PlaceSDK::CPlaceEmitterInstance::CPlaceEmitterInstance;
    // Hands every record's kit instance back to its particle file.
    ~CPlaceFileEmitterInstance() override;

    // The particles of every record.
    int GetCount() const override;

    CPlaceFileEmitterFile* GetEngineFile() const { return static_cast<CPlaceFileEmitterFile*>(GetFile()); }
    IPlacePlacementListener* GetListener() const { return static_cast<IPlacePlacementListener*>(listener); }
    // Installs the emission callback in the instance and in every record's kit instance.
    void SetEmissionCallback(const SPlaceEmissionCallback& callback);
    // The bounding radius of the instance's emitter in its loaded particle file
    // (GetEmitterBoundingRadius), worked out at the first call; 0 without a loaded particle
    // file or without such an emitter in it.
    float GetBoundingRadius() const;
    const SPlaceEmissionCallback& GetEmissionCallback() const { return m_emission; }

    // Appends a record whose kit instance is made from the particle file.
    SPlaceEffectRecord& AddRecord(float startTime);
    // Hands the record's kit instance back and removes it (later records move up).
    void RemoveRecord(size_t index);
    std::vector<SPlaceEffectRecord>& Records() { return m_records; }
    const std::vector<SPlaceEffectRecord>& Records() const { return m_records; }

private:
    SPlaceEmissionCallback m_emission;
    std::vector<SPlaceEffectRecord> m_records;
    // Negative until worked out (the file and the emitter name never change).
    mutable float m_boundingRadius = -1.0f;
};

} // namespace Engine::Graphics::PlaceFile
