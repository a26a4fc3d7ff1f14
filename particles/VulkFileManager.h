#pragma once
// The engine's particle-file managers and emitter instances:
//   CVulkFileManager      - one per application: the kit's library, every loaded ".vulk" file
//                           once under its normalised name, and the graphics-device adapter;
//   CVulkFile             - one loaded file (counted), shared by every screen that loads it,
//                           with the emitter instances made from it;
//   CVulkEmitterInstance  - one kit emitter (counted) with its start time, position and
//                           emitting flag;
//   CVulkFileLocalManager - one per screen: the files the screen holds and the per-frame
//                           operations over their instances.
// Per frame a screen runs MarkExpired, RemoveExpired, SimulateAll, UpdateAll (particles move
// before new ones are born), and to draw SetOffsetAll, RenderAll.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/ObjectManager.h"
#include "engine/core/text/String.h"
#include "particles/VulkParticles.h"

namespace Engine::Graphics {
class CGraphics;
}

namespace VulkParticles {
class CVulkParticleLibrary;
}

namespace Particles {

class CVulkFileManager;
class CVulkGraphicsDevice;

class CVulkEmitterInstance : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CVulkEmitterInstance, Engine::CReferenced)

public:
    CVulkEmitterInstance(VulkParticles::IVulkParticleEmitter* emitter, float time);
    ~CVulkEmitterInstance() override;

    // The kit emitter; null once its file has gone.
    VulkParticles::IVulkParticleEmitter* GetEmitter() const { return m_emitter; }
    Engine::Geometry::CVector3 GetOffset() const;
    // emitter Update(time - start time, step, position, emitting).
    void Update(float time, float step);
    // emitter Move(time - start time, step).
    void Simulate(float time, float step);

    Engine::Geometry::CVector3 GetPosition() const { return {m_position[0], m_position[1], m_position[2]}; }
    void SetPosition(float x, float y, float z)
    {
        m_position[0] = x;
        m_position[1] = y;
        m_position[2] = z;
    }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    bool IsEmitting() const { return m_emitting; }
    bool IsExpired() const { return m_expired; }
    bool IsDrawn() const { return m_drawn; }
    float GetStartTime() const { return m_startTime; }
    // A new start (the place files stamp their instances on their first emitter update).
    void SetStartTime(float time) { m_startTime = time; }
    float GetLastActiveTime() const { return m_lastActive; }

    // ---- For the managers ----
    void MarkExpired(float time, float timeout);
    void Render();
    // Frees the kit emitter (its file is going); the instance does nothing from then on.
    void DropEmitter();

private:
    VulkParticles::IVulkParticleEmitter* m_emitter = nullptr;
    bool m_expired = false;
    float m_startTime = 0.0f;
    float m_lastActive = 0.0f;
    bool m_drawn = false;
    float m_position[3] = {};
    bool m_emitting = true;
};

class CVulkFile : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CVulkFile, Engine::CReferenced)

public:
    static constexpr float kExpiryTimeout = 0.2f;

    CVulkFile(const Engine::CString& name, VulkParticles::IVulkFile* file);
    // Empties the instance list, destroys the kit file's textures and the kit file; instances
    // still held elsewhere lose their emitters first.
    ~CVulkFile() override;

    // A new instance of the named emitter, appended to the list. Throws the kit's "Unable to
    // find Vulk emitter '%s'".
    Engine::ref_ptr<CVulkEmitterInstance> CreateEmitterInstance(const char* emitterName, float time);

    const Engine::CString& GetFileName() const { return m_name; }
    const Engine::CString& GetPassedName() const { return m_passedName; }
    VulkParticles::IVulkFile* GetKitFile() const { return m_file; }
    float GetTimeout() const { return m_timeout; }
    // How long an instance lives on after its last update before it expires.
    void SetTimeout(float timeout) { m_timeout = timeout; }
    const std::vector<Engine::ref_ptr<CVulkEmitterInstance>>& GetInstances() const { return m_instances; }

    // ---- For the managers ----
    void MarkExpired(float time);
    void RemoveExpired();
    void SimulateAll(float time, float step);
    void UpdateAll(float time, float step);
    void SetOffsetAll(float x, float y, float z);
    void RenderAll();
    void SetTransformAll(const float matrix[12]);
    // Takes an instance out of the list (its owner handed it back); it is no longer updated
    // or drawn by the managers.
    void ReleaseInstance(const CVulkEmitterInstance* instance);

private:
    Engine::CString m_name;
    VulkParticles::IVulkFile* m_file = nullptr;
    Engine::CString m_passedName;
    float m_timeout = kExpiryTimeout;
    std::vector<Engine::ref_ptr<CVulkEmitterInstance>> m_instances;
    // Every instance made, so that those still held by owners lose their emitters with the file.
    std::vector<Engine::weak_ptr<CVulkEmitterInstance>> m_made;
};

class CVulkFileManager
{
public:
    // The library (flags 3), the name map and the adapter over the renderer; then the library
    // makes its particles vertex buffer through the adapter.
    explicit CVulkFileManager(Engine::Graphics::CGraphics* graphics);
    // Destroys the textures of every loaded file, the particles vertex buffer, the library and
    // the adapter.
    ~CVulkFileManager();
    CVulkFileManager(const CVulkFileManager&) = delete;
    CVulkFileManager& operator=(const CVulkFileManager&) = delete;

    // The loaded file of the name (normalised), reading it when no live one is registered; one
    // more use is counted. Throws "CFileManager::CFile::Open(...) : FAILED : Can't open file '%s'"
    // or the kit's errors; nothing is registered then.
    Engine::ref_ptr<CVulkFile> LoadFile(const Engine::CString& name);
    // One use fewer of the file's entry; the entry goes at zero. A null, dying or
    // unregistered file is ignored.
    void Unregister(const CVulkFile* file);
    // The use count of the entry of that name (0 when none).
    int GetUseCount(const Engine::CString& name) const;
    void SetTransformAll(const float matrix[12]);
    // Names of the live loaded files, for the resource report.
    std::vector<Engine::CString> GetLoadedNames() const;

    VulkParticles::CVulkParticleLibrary* GetLibrary() const { return m_library.get(); }
    CVulkGraphicsDevice* GetDevice() const { return m_device.get(); }
    const Engine::CObjectManager& GetObjects() const { return m_objects; }

private:
    std::unique_ptr<VulkParticles::CVulkParticleLibrary> m_library;
    Engine::CObjectManager m_objects;
    std::unique_ptr<CVulkGraphicsDevice> m_device;
};

// Builds the global manager over the application's renderer.
void CreateVulkLibrary(Engine::Graphics::CGraphics* graphics, std::unique_ptr<CVulkFileManager>& out);

class CVulkFileLocalManager : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(CVulkFileLocalManager, Engine::CReferenced)

public:
    explicit CVulkFileLocalManager(CVulkFileManager* global) : m_global(global) {}
    // One use fewer in the global map per load, then the references go.
    ~CVulkFileLocalManager() override;

    // Loads through the global manager and holds the file once more (a file loaded twice is
    // still listed, updated and drawn once); with createTextures its textures are made at once.
    Engine::ref_ptr<CVulkFile> LoadVulkFile(const Engine::CString& name, bool createTextures);
    // The first held file whose normalised name equals the text exactly, or null.
    Engine::ref_ptr<CVulkFile> FindVulkFile(const Engine::CString& name) const;
    // As FindVulkFile; a missing or dead file throws
    // "Particles::CVulkFileLocalManager::FindVulkFileSafe(...) : Can't find vulk file '%s'".
    Engine::ref_ptr<CVulkFile> FindVulkFileSafe(const Engine::CString& name) const;

    void MarkExpired(float time);
    void RemoveExpired();
    void SimulateAll(float time, float step);
    void UpdateAll(float time, float step);
    void SetOffsetAll(float x, float y, float z);
    void RenderAll();

    // The held files, each once, in the order first loaded.
    const std::vector<Engine::ref_ptr<CVulkFile>>& GetFiles() const { return m_files.GetAdded(); }

private:
    // One held entry per load.
    Engine::CLocalObjectManager<CVulkFile> m_files;
    CVulkFileManager* m_global;
};

} // namespace Particles
