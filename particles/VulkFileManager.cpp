/*
 * Loads each particle file once per application, shares it between screens and drives the emitter
 * instances made from it. A screen's manager asks the global manager for a file and gets the live
 * one of that name, or a new one that the kit's library reads from an engine file. Per-frame calls
 * then pass from screen to file to instance to kit emitter. Uses counted at each load are given
 * back when the screen's manager is destroyed. Emitters depend on their file and files on the
 * library, so teardown goes in that order.
 */
#include "particles/VulkFileManager.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "particles/VulkGraphicsDevice.h"
#include "particles/VulkParticleLibrary.h"

namespace Particles {

using Engine::CString;
using Engine::ref_ptr;

// ---- Emitter instance ----

CVulkEmitterInstance::CVulkEmitterInstance(VulkParticles::IVulkParticleEmitter* emitter, float time)
    : m_emitter(emitter), m_startTime(time), m_lastActive(time)
{
}

CVulkEmitterInstance::~CVulkEmitterInstance()
{
    DropEmitter();
}

void CVulkEmitterInstance::DropEmitter()
{
    // Deleting null does nothing, so the destructor may call this again after the file has already
    // dropped the emitter. The null left behind is what the other methods test before they touch
    // the emitter.
    delete m_emitter;
    m_emitter = nullptr;
}

Engine::Geometry::CVector3 CVulkEmitterInstance::GetOffset() const
{
    if (!m_emitter)
        return {};
    const VulkParticles::IVulkParticleEmitter::SVector offset = m_emitter->GetOffsetVector();
    return Engine::Geometry::CVector3{offset.x, offset.y, offset.z};
}

void CVulkEmitterInstance::Update(float time, float step)
{
    // The emitter counts time from its own start: an instance started at 10.0 and updated at 10.5
    // passes 0.5. The position goes along on each call, so a SetPosition takes effect at the next
    // update.
    if (m_emitter)
        m_emitter->Update(time - m_startTime, step, m_position[0], m_position[1], m_position[2], m_emitting);
}

void CVulkEmitterInstance::Simulate(float time, float step)
{
    if (m_emitter)
        m_emitter->Move(time - m_startTime, step);
}

void CVulkEmitterInstance::MarkExpired(float time, float timeout)
{
    // Live particles keep moving the last active time forward; without them it stands still and
    // the gap grows. With a timeout of 0.2 and particles last seen at 5.0, a call at 5.1 keeps the
    // instance and one at 5.3 expires it. A new instance that never gives birth to a particle is
    // timed from its creation. The flag is not cleared again, even if particles return.
    if (m_emitter && m_emitter->HasParticles())
        m_lastActive = time;
    if (time - m_lastActive > timeout)
        m_expired = true;
}

void CVulkEmitterInstance::Render()
{
    // Without an emitter the flag becomes false, so a drawn state from an earlier frame does not
    // linger.
    m_drawn = m_emitter && m_emitter->Render() > 0;
}

// ---- Loaded file ----

CVulkFile::CVulkFile(const CString& name, VulkParticles::IVulkFile* file)
    : m_name(Engine::NormalizeFileName(name)), m_file(file), m_passedName(name)
{
}

CVulkFile::~CVulkFile()
{
    // Dropping the list's references destroys the instances nobody else holds, together with their
    // emitters. Those with other owners survive this and are reached through the weak pointers
    // below, which must happen before the kit file is deleted.
    m_instances.clear();
    // Owners may still hold instances: their emitters share this file's curves and shapes.
    for (const Engine::weak_ptr<CVulkEmitterInstance>& made : m_made)
        if (ref_ptr<CVulkEmitterInstance> instance = made.Lock())
            instance->DropEmitter();
    m_made.clear();
    // The textures go while the kit file that manages them still exists.
    if (m_file)
        m_file->DestroyTextures();
    delete m_file;
    m_file = nullptr;
}

ref_ptr<CVulkEmitterInstance> CVulkFile::CreateEmitterInstance(const char* emitterName, float time)
{
    // The kit emitter is made first, so when the name is unknown the exception leaves both lists
    // unchanged.
    ref_ptr<CVulkEmitterInstance> instance = new CVulkEmitterInstance(m_file->CreateEmitter(emitterName), time);
    m_instances.push_back(instance);
    // Sweeping dead entries at each creation keeps m_made in step with the instances still alive;
    // otherwise it would grow with every effect ever played.
    std::erase_if(m_made, [](const Engine::weak_ptr<CVulkEmitterInstance>& made) { return !made.IsAlive(); });
    m_made.emplace_back(instance);
    return instance;
}

void CVulkFile::MarkExpired(float time)
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        instance->MarkExpired(time, m_timeout);
}

void CVulkFile::RemoveExpired()
{
    // Only the list's reference goes. An owner with its own reference keeps the instance and its
    // emitter, but the file no longer moves or draws it.
    std::erase_if(m_instances, [](const ref_ptr<CVulkEmitterInstance>& instance) { return instance->IsExpired(); });
}

void CVulkFile::ReleaseInstance(const CVulkEmitterInstance* instance)
{
    // Instances are matched by address, so one that is not in the list changes nothing. The
    // emitter stays, and the file can still drop it later through m_made.
    std::erase_if(m_instances, [instance](const ref_ptr<CVulkEmitterInstance>& held) { return held.Get() == instance; });
}

void CVulkFile::SimulateAll(float time, float step)
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        instance->Simulate(time, step);
}

void CVulkFile::UpdateAll(float time, float step)
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        instance->Update(time, step);
}

void CVulkFile::SetOffsetAll(float x, float y, float z)
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        if (VulkParticles::IVulkParticleEmitter* emitter = instance->GetEmitter())
            emitter->SetOffset(x, y, z);
}

void CVulkFile::RenderAll()
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        instance->Render();
}

// Reaches the instances listed at this moment; one created afterwards is not given this matrix
// until the next call.
void CVulkFile::SetTransformAll(const float matrix[12])
{
    for (const ref_ptr<CVulkEmitterInstance>& instance : m_instances)
        if (VulkParticles::IVulkParticleEmitter* emitter = instance->GetEmitter())
            emitter->SetWorldTransform(matrix);
}

// ---- Global manager ----

namespace {

// The engine file seen by the kit.
class CEngineFileStream : public VulkParticles::IVulkStream
{
public:
    explicit CEngineFileStream(Engine::CFile& file) : m_file(file) {}
    int32_t Read(void* buffer, int32_t count) override { return m_file.Read(buffer, count); }
    int32_t Write(const void* buffer, int32_t count) override { return m_file.Write(buffer, count); }
    int32_t Seek(int32_t offset, int32_t origin) override { return m_file.Seek(offset, origin); }
    int32_t Tell() override { return m_file.Tell(); }

private:
    // Held by reference, so the engine file must outlive the stream.
    Engine::CFile& m_file;
};

} // namespace

CVulkFileManager::CVulkFileManager(Engine::Graphics::CGraphics* graphics)
    : m_library(std::make_unique<VulkParticles::CVulkParticleLibrary>(
          VulkParticles::VULK_DEVICE_DECODES_IMAGES | VulkParticles::VULK_VERTEX_WITHOUT_RHW)),
      m_device(std::make_unique<CVulkGraphicsDevice>(graphics))
{
}

CVulkFileManager::~CVulkFileManager()
{
    // Destroying a texture hands it back to the adapter's holder, so this has to happen while
    // m_device is still alive.
    for (const ref_ptr<CVulkFile>& file : m_objects.LiveObjects<CVulkFile>())
        file->GetKitFile()->DestroyTextures();
    m_library->DestroyParticlesVertexBuffer();
    // The files only the map still holds go here, while the library they came from exists.
    m_objects.Clear();
    // Left to themselves, members are destroyed in reverse order of declaration, which would take
    // the adapter before the library. The explicit resets turn that round, because the library
    // made its vertex buffer through the adapter.
    m_library.reset();
    m_device.reset();
}

// The vertex buffer is a second step after construction, since the library needs the finished
// adapter to make it. Code that builds the manager directly has to make this call itself.
void CreateVulkLibrary(Engine::Graphics::CGraphics* graphics, std::unique_ptr<CVulkFileManager>& out)
{
    out = std::make_unique<CVulkFileManager>(graphics);
    out->GetLibrary()->CreateParticlesVertexBuffer(out->GetDevice());
}

ref_ptr<CVulkFile> CVulkFileManager::LoadFile(const CString& name)
{
    if (ref_ptr<CVulkFile> loaded = m_objects.AcquireAs<CVulkFile>(name))
        return loaded;
    Engine::CFile engineFile;
    if (!engineFile.Open(name))
        throw Engine::CException("CFileManager::CFile::Open(...) : FAILED : Can't open file '%s'", name.c_str());
    CEngineFileStream stream(engineFile);
    // The stream and the engine file are locals, so the kit can read from them only during this
    // load. Registration comes last, which keeps a file that failed to open or parse out of the
    // map.
    std::unique_ptr<VulkParticles::IVulkFile> kitFile(m_library->LoadFromStream(&stream));
    ref_ptr<CVulkFile> file = new CVulkFile(name, kitFile.release());
    m_objects.Register(file.Get());
    return file;
}

void CVulkFileManager::Unregister(const CVulkFile* file)
{
    m_objects.Release(file);
}

int CVulkFileManager::GetUseCount(const CString& name) const
{
    return m_objects.GetUseCount(name);
}

void CVulkFileManager::SetTransformAll(const float matrix[12])
{
    for (const ref_ptr<CVulkFile>& file : m_objects.LiveObjects<CVulkFile>())
        file->SetTransformAll(matrix);
}

std::vector<CString> CVulkFileManager::GetLoadedNames() const
{
    std::vector<CString> names;
    // These are the names as the first loader wrote them, not the normalised keys.
    for (const ref_ptr<CVulkFile>& file : m_objects.LiveObjects<CVulkFile>())
        names.push_back(file->GetPassedName());
    return names;
}

// ---- Per-screen manager ----

CVulkFileLocalManager::~CVulkFileLocalManager()
{
    // There is one entry per load, not per file: a screen that loaded the same file three times
    // gives back three uses here.
    for (const ref_ptr<CVulkFile>& file : m_files.TakeAll())
        if (m_global)
            m_global->Unregister(file.Get());
}

ref_ptr<CVulkFile> CVulkFileLocalManager::LoadVulkFile(const CString& name, bool createTextures)
{
    // The global load counts the one use this hold stands for.
    ref_ptr<CVulkFile> file = m_global->LoadFile(name);
    m_files.Add(file.Get());
    // This also runs for a file that was already loaded, so a screen can ask for textures that an
    // earlier load left out.
    if (createTextures)
        file->GetKitFile()->CreateTextures();
    return file;
}

ref_ptr<CVulkFile> CVulkFileLocalManager::FindVulkFile(const CString& name) const
{
    // The argument is not normalised here, so a spelling that normalisation would change finds
    // nothing.
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        if (file->GetFileName() == name)
            return file;
    return nullptr;
}

ref_ptr<CVulkFile> CVulkFileLocalManager::FindVulkFileSafe(const CString& name) const
{
    ref_ptr<CVulkFile> file = FindVulkFile(name);
    if (!Engine::IsLiveObject(file.Get()))
        throw Engine::CException("Particles::CVulkFileLocalManager::FindVulkFileSafe(...) : Can't find vulk file '%s'",
                                 name.c_str());
    return file;
}

// Instances belong to the shared file, not to the screen, so this and the calls below also reach
// instances created through another screen that holds the same file.
void CVulkFileLocalManager::MarkExpired(float time)
{
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->MarkExpired(time);
}

void CVulkFileLocalManager::RemoveExpired()
{
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->RemoveExpired();
}

void CVulkFileLocalManager::SimulateAll(float time, float step)
{
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->SimulateAll(time, step);
}

void CVulkFileLocalManager::UpdateAll(float time, float step)
{
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->UpdateAll(time, step);
}

void CVulkFileLocalManager::SetOffsetAll(float x, float y, float z)
{
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->SetOffsetAll(x, y, z);
}

void CVulkFileLocalManager::RenderAll()
{
    // Files draw in the order first loaded and their instances in the order created, which settles
    // what is blended over what.
    for (const ref_ptr<CVulkFile>& file : GetFiles())
        file->RenderAll();
}

} // namespace Particles
