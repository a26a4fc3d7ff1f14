#pragma once
// A loaded place file of the engine: the place model read from ".place" data, the companions
// of its layers and objects (made by its own factory, in its arena), its sprite files held
// through an owner of its own, and the lists the per-frame work walks. Files are loaded once
// per device through CPlaceFileManager and held by screens through CPlaceFileLocalManager.
#include <cstdint>
#include <memory>

#include "engine/core/base/Referenced.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/text/String.h"
#include "engine/place/PlaceEmitters.h"
#include "engine/placefile/PlaceFileEmitters.h"
#include "engine/placefile/PlaceFileObjectFactory.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/placefile/PlaceSpriteFileRef.h"

namespace Engine::Graphics {

class CGraphics;

namespace PlaceFile {

class CSceneGeneratedClass;

class CPlaceFile : public CReferenced, public CPlaceFileObjectFactory, public IPlacePropertyOwner
{
    ORV_CLASS_DESC_BASE(CPlaceFile, CReferenced)

public:
    // The name is kept normalised (lower case, '/' separators).
    CPlaceFile(CGraphics* device, const CString& name);
    ~CPlaceFile() override;

    // Reads the whole stream (the body, the scene) and checks that it ends there; then binds
    // the sprite objects to their sprites, builds the object lists, prepares unless deferred
    // and evaluates the scene once at time 0 (through a generated class when one is
    // attached). `shownName` is the name the file was asked for: the messages give it and the
    // generated classes are found by it. Throws the readers' errors, "Invalid or corrupted
    // .place file '%s' (Position = %d, Expected = %d)", the sprite files' and the reference
    // check's.
    void Load(CAbstractFile& stream, const CString& shownName, bool deferPreparation);
    // Makes the particle files' textures once, then refreshes the meshes (the part of
    // preparing that a loading screen may defer).
    void Prepare();

    // First layer (file order) of that name, ignoring case; a null name finds only a layer
    // without a name, and a layer without a name is found by nothing else.
    CPlaceFileLayer* FindLayer(const char* name) const;
    // Logs and throws "Can't find layer '%s' in place file '%s'".
    CPlaceFileLayer* GetLayer(const char* name) const;
    // A top-level object of the layer "Switch"; logs and throws "Can't find object '%s' in
    // place file '%s'".
    CPlaceFileObject* GetObject(const char* name) const;

    // Gives every object inside a group a copy of each property value of its group that it
    // lacks, in the order of the object walk, so that a group passes on what it inherited.
    void InheritGroupProperties();
    // Moves the children of every top-level group into its layer right after the group, in
    // child order, a nested group's children before the nested group itself; the groups stay,
    // empty.
    void FlattenGroups();

    // Scene evaluation (nothing without a scene): the sub-scenes named name exactly, in index
    // order (every sub-scene for a null name), at time.
    void EvaluateScene(const char* name, double time);
    // Stores time in the scene, maps it onto the scene's interval and evaluates sub-scene
    // index (every sub-scene for -1) at the mapped time, through the generated class when the
    // file has one.
    void EvaluateSubScene(int index, double time);
    // The scene node with a new reference; null when no scene provider made one.
    ref_ptr<CReferenced> GetScene() const;
    IPlaceFileScene* GetFileScene() const { return m_scene.get(); }
    CSceneGeneratedClass* GetGeneratedClass() const { return m_generatedClass; }
    void SetGeneratedClass(CSceneGeneratedClass* generated) { m_generatedClass = generated; }

    ::CPlacePropertyValues& GetPropertySet() override { return m_model->Values(); }
    void GetTopLeft(float& x, float& y) override { x = y = 0.0f; }
    void GetSize(float& width, float& height) override { width = height = 1.0f; }

    const CString& GetFileName() const { return m_name; }
    CGraphics* GetDevice() const { return m_device; }
    PlaceSDK::CPlaceFile& GetModel() { return *m_model; }
    CPlaceSpriteFileLib& GetSpriteLib() { return m_sprites; }
    SprFile::CSprFileLocalManager& GetSprFiles() { return *m_sprFiles; }
    const SPlaceObjectLists& GetObjectLists() const { return m_lists; }
    bool IsPrepared() const { return m_prepared; }
    CPlaceFileEmitterLib& GetEmitterLib() { return m_emitters; }
    // The file's own particle-file manager; null when the device has no particle library.
    const ref_ptr<Particles::CVulkFileLocalManager>& GetParticleFileManager() const
    {
        return m_emitters.GetParticleFileManager();
    }
    // Set until the first emitter update stamps the start times.
    bool emittersNeedStart = true;

private:
    // The sink of the sprite and emitter libraries: every report ends the operation.
    class CErrorSink final : public PlaceSDK::IPlaceSpriteErrorSink, public PlaceSDK::IPlaceReportSink
    {
    public:
        void Report(const CString& text) override;
    };

    // What follows the body: two uint32 and a chunk header (not used), then the scene chunk,
    // read into the scene while the model is published; without a scene provider the model
    // keeps it as bytes. The chunk is required: a stream that ends before it throws the
    // archive's "Archive serialization error: Cannot read %d bytes, %d readed".
    void ReadScene(::CArchive& archive);
    // Resolves the sprite files, then gives every sprite object whose reference has an
    // instance an instance of its own at its stored frame.
    void BindObjects(bool deferTextures);
    // Gives the instances BindObjects made back to their sprite files, newest first. The
    // sprite files outlive a single place file (the manager shares them), so instances left
    // in them would pile up with every load of a level.
    void FreeObjectInstances();

    CString m_name;
    SPlaceObjectLists m_lists;
    CPlaceFileEmitterLib m_emitters;
    CGraphics* m_device;
    CErrorSink m_errorSink;
    ref_ptr<SprFile::CSprFileLocalManager> m_sprFiles;
    CPlaceSpriteFileLib m_sprites;
    std::unique_ptr<PlaceSDK::CPlaceFile> m_model;
    bool m_objectsBound = false;
    bool m_prepared = false;
    // Attached at load; a static object, never released.
    CSceneGeneratedClass* m_generatedClass = nullptr;
    // Made by the installed scene provider; taken apart first when the file goes.
    std::unique_ptr<IPlaceFileScene> m_scene;
};

// Top-level object of the layer (not inside groups) of that name, ignoring case; the null
// name rule of FindLayer.
CPlaceFileObject* FindObject(const CPlaceFileLayer& layer, const char* name);
// Throws "Can't find object '%s' in place layer '%s'" (nothing logged).
CPlaceFileObject* GetObject(const CPlaceFileLayer& layer, const char* name);

} // namespace PlaceFile
} // namespace Engine::Graphics
