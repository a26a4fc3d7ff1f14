#pragma once
// PlaceSDK::CPlaceFile: one place file ("plca") in memory, its layers, its camera and editor
// records, the walk over its objects and the factory through which the application makes
// every layer and object. Serialize writes and reads the whole file body:
//
//   offset  size  field
//   0       4     magic 0x61636C70 ("plca")
//   4       4     file version (4145 written; above 4145 refused; 4133 and later have the
//                 string list)
//   8       12    outer chunk 0x61636C70, version = body version (4145 written)
//   20      4     uint32 100000, ignored when read
//   24      ...   header 0xEBACB, camera 0xAAAA, emitter table 0xAB2 (body version above
//                 4112), property definitions 0xC0C0, the file's values 0xCDCD, sprite
//                 references 0x9090, int32 layer count and the layers 0x2222, editor
//                 settings 0xA1A1, string list (file version 4133 and later)
//
// After the body the engine's files carry two uint32, a 12-byte chunk header and the scene
// chunk "SCEN", which every file has; SerializeSceneTrailer reads and writes that trailer,
// keeping the scene as its bytes until scene animation reads it.
//
// Identifiers in a file are given by counters when writing (unique within the file, never
// 0); the reader maps them to what it built and forgets them after loading.
//
// Counts read from a file are checked against the bytes left; a bad file throws
// PlaceSDK::CPlaceException or the archive's error, and the caller discards the file object.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"

namespace PlaceSDK {

class CPlaceEmitterFile;
class CPlaceEmitterLibrary;
class CPlaceFile;
class CPlaceLayer;
class CPlaceSpriteLib;

// The application's factory of layers and objects.
class IPlaceObjectFactory
{
public:
    virtual void BindEmitterCallbacks(CPlaceVulkObject* object) = 0;
    virtual void AddModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier) = 0;
    virtual void RemoveModifier(CPlaceMeshObject* mesh, CPlaceBaseMeshModifier* modifier) = 0;
    virtual CPlaceLayer* CreateLayer(CPlaceFile* file) = 0;
    virtual void DestroyLayer(CPlaceLayer* layer) = 0;
    virtual void DestroyObject(CPlaceObject* object) = 0;
    // index -1: at the end.
    virtual void InsertLayer(CPlaceFile* file, CPlaceLayer* layer, int index) = 0;
    virtual CPlaceObject* CreateSpriteObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreateSplineObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreateGroupObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreatePointObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreateCameraObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreateEmitterObject(CPlaceFile* file) = 0;
    virtual CPlaceObject* CreateMeshObject(CPlaceFile* file) = 0;
    virtual void AddToGroup(CPlaceGroupObject* group, CPlaceObject* object, int index) = 0;
    virtual void AddToLayer(CPlaceLayer* layer, CPlaceObject* object, int index) = 0;
    virtual void RemoveFromGroup(CPlaceObject* object) = 0;
    virtual void RemoveFromLayer(CPlaceObject* object) = 0;
    virtual CPlaceTransform* CreateTransform() = 0;
    virtual void DestroyTransform(CPlaceTransform* transform) = 0;
    virtual CPlaceEmitterInstance* CreateEmitterInstance(CPlaceEmitterFile* file, const Engine::CString& emitter) = 0;
    virtual Engine::Geometry::CBezierPath* CreatePath() = 0;
    virtual void DestroyPath(Engine::Geometry::CBezierPath* path) = 0;

protected:
    ~IPlaceObjectFactory() = default;
};

class CPlaceLayer : public IPlacePropertyHolder
{
public:
    static constexpr int32_t kChunkId = 0x2222;
    static constexpr int32_t kChunkVersion = 0x102;

    explicit CPlaceLayer(CPlaceFile* file);
    CPlaceLayer(const CPlaceLayer&) = delete;
    CPlaceLayer& operator=(const CPlaceLayer&) = delete;
    // Destroys its objects through the factory from the first, then leaves the cameras' layer
    // lists and the file.
    virtual ~CPlaceLayer();

    // Writes or reads the layer chunk and its objects (version: the body version).
    void Serialize(::CArchive& archive, int32_t version);
    void VisitProperties(IPlacePropertyVisitor& visitor) override;

    // Inserts at index (negative: at the end); nothing when the object is already here.
    void InsertObject(CPlaceObject* object, int index);
    // Erases the object from its layer.
    static void RemoveFromLayer(CPlaceObject* object);

    const std::vector<CPlaceObject*>& GetObjects() const { return m_objects; }
    CPlaceFile* GetFile() const { return m_file; }
    const Engine::CString& GetName() const { return m_name; }
    void SetName(const Engine::CString& name) { m_name = name; }
    CPlacePropertyValues& Values() { return m_values; }
    void* GetCompanion() const { return m_companion; }
    void SetCompanion(void* companion) { m_companion = companion; }

    bool flag1 = false;
    bool flag2 = false;
    // The draw queue's sort setting while the layer draws.
    bool drawingFlag = false;
    bool flag3 = false;
    bool flag4 = true;

private:
    friend class CPlaceFile;

    void* m_companion = nullptr;
    std::vector<CPlaceObject*> m_objects;
    Engine::CString m_name;
    CPlacePropertyValues m_values;
    CPlaceFile* m_file;
};

// The file's camera record.
class CPlaceCameraSettings
{
public:
    static constexpr int32_t kChunkId = 0xAAAA;
    static constexpr int32_t kChunkVersion = 0x103;

    explicit CPlaceCameraSettings(CPlaceFile* file);

    void Serialize(::CArchive& archive);
    // Bits 4, 7, 8, 14 as they are; 5, 6, 9 to 13 inverted.
    int32_t FlagsToBits() const;
    void FlagsFromBits(int32_t bits);

    int32_t integers[7] = {-1, 2, 0, 0, 0, 0, 0};
    // Booleans behind bits 4 to 14 (index = bit - 4).
    bool flags[11] = {true, true, true, false, false, true, true, true, true, true, false};
    Engine::Geometry::CVector3 eye{0.0f, 0.0f, -100.0f};
    float fieldOfView;
    float distance = 100.0f;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    CPlaceCameraObject* activeCamera = nullptr;
    int32_t activeCameraId = 0;
    // Members that are not stored.
    bool unstoredFlag = true;
    int32_t unstoredInts[2] = {0, 0};
    float unstoredFloat = 1.0f;
    float projectionScale;

private:
    CPlaceFile* m_file;
};

// The editing tool's settings.
class CPlaceEditorSettings
{
public:
    static constexpr int32_t kChunkId = 0xA1A1;
    static constexpr int32_t kChunkVersion = 0x102;
    static constexpr int32_t kEntryChunkId = 0x1515;
    static constexpr int32_t kEntryChunkVersion = 0x101;

    struct CEntry
    {
        int32_t value = 0;
        float number = 0.0f;
        bool operator==(const CEntry&) const = default;
    };

    explicit CPlaceEditorSettings(CPlaceFile* file) : m_file(file) {}

    void Serialize(::CArchive& archive);

    int32_t integers[5] = {10, 50, 50, 0, 0};
    bool flags[7] = {true, true, true, false, true, false, false};
    std::vector<CEntry> entries;

private:
    CPlaceFile* m_file;
};

// The walk over the objects of a file: depth first, parents before children, layers in
// order, objects in layer order.
class CPlaceObjectIterator
{
public:
    // The whole file, or one layer when singleLayer is set (the walk starts at layerIndex).
    CPlaceObjectIterator(CPlaceFile* file, bool enterGroups, bool enterAllGroups, int layerIndex = 0,
                         bool singleLayer = false);
    // The subtree of a root object (the root itself is not reported).
    CPlaceObjectIterator(CPlaceObject* root, bool enterGroups, bool enterAllGroups);

    // False when the walk is over; otherwise the current object is set.
    bool Next();
    CPlaceObject* GetObject() const { return m_current; }

private:
    bool CanEnter(CPlaceObject* object) const;
    bool NextInGroup();
    bool NextInLayers();

    CPlaceFile* m_file;
    int m_layerIndex = 0;
    int m_objectIndex = -1;
    bool m_singleLayer = false;
    int m_childIndex = -1;
    CPlaceObject* m_current = nullptr;
    bool m_enterGroups;
    CPlaceObject* m_root = nullptr;
    bool m_enterAllGroups;
};

class CPlaceFile : public IPlaceReferenceEnumerator, public IPlacePropertyHolder
{
public:
    static constexpr int32_t kMagic = 0x61636C70;
    static constexpr uint32_t kVersion = 4145;
    // Files of this version and later end their body with the string list; older ones have
    // none, and reading one leaves the file without strings.
    static constexpr uint32_t kStringListVersion = 4133;
    static constexpr int32_t kHeaderChunkId = 0xEBACB;
    static constexpr int32_t kHeaderChunkVersion = 0x110;
    static constexpr int32_t kEmitterChunkId = 0xAB2;
    static constexpr int32_t kEmitterChunkVersion = 0x101;
    static constexpr int32_t kEmitterInnerChunkId = 0x1A09;
    static constexpr int32_t kSceneChunkId = 0x4E454353; // "SCEN"

    // Collaborators are not owned and must outlive the file.
    CPlaceFile(IPlaceObjectFactory* factory, CPlaceSpriteLib* sprites, CPlaceEmitterLibrary* emitters);
    CPlaceFile(const CPlaceFile&) = delete;
    CPlaceFile& operator=(const CPlaceFile&) = delete;
    virtual ~CPlaceFile();

    // Writes or reads the whole body (see the file comment). A read expects a cleared file.
    void Serialize(::CArchive& archive);
    // Writes or reads what follows the body in the engine's files: two uint32, a chunk header
    // and the scene chunk (kept as bytes). Every file has its scene: writing without scene
    // bytes throws PlaceSDK::CPlaceException, and reading requires a "SCEN" chunk that ends
    // exactly at the end of the stream (a stream that ends before it throws the archive's
    // "Archive serialization error: Cannot read %d bytes, %d readed").
    void SerializeSceneTrailer(::CArchive& archive);
    // Reads what comes before the scene chunk in a trailer (two uint32 and a chunk header, not
    // used); a short read throws the archive's error.
    static void ReadSceneTrailerHead(::CArchive& archive);

    // Removes and destroys every layer, then empties the file's values and definitions.
    void Clear();
    // Walks every object (groups entered) resolving its references; forgets the maps.
    void ResolveAfterLoad();

    CPlaceObject* FindObjectById(int32_t id) const;
    CPlaceLayer* FindLayerById(int32_t id) const;
    int LayerIndex(const CPlaceLayer* layer) const;
    // "(Layer: '%s', Object: '%s')" for every place object that refers to the item,
    // separated by one blank.
    Engine::CString DescribeReferences(const void* item);
    void SetSmoothOnSpritesAndMeshes();
    void RefreshMeshes();

    // Appends an object to a layer or group through the factory, its kind set.
    CPlaceLayer* AddLayer(const Engine::CString& name);
    CPlaceObject* AddObject(CPlaceLayer* layer, int32_t kind, const Engine::CString& name);
    CPlaceObject* AddChild(CPlaceGroupObject* group, int32_t kind, const Engine::CString& name);

    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    void VisitProperties(IPlacePropertyVisitor& visitor) override;

    IPlaceObjectFactory* GetFactory() const { return m_factory; }
    CPlaceSpriteLib* GetSpriteLib() const { return m_spriteLib; }
    CPlaceEmitterLibrary* GetEmitterLibrary() const { return m_emitterLibrary; }
    Engine::CRandom& GetRandom() const { return *m_random; }
    const std::vector<CPlaceLayer*>& GetLayers() const { return m_layers; }
    CPlacePropertyTypes& Definitions() { return m_definitions; }
    CPlacePropertyValues& Values() { return m_values; }
    CPlaceCameraSettings& Camera() { return m_camera; }
    CPlaceEditorSettings& Editor() { return m_editor; }
    std::vector<Engine::CString>& Strings() { return m_strings; }
    const std::vector<uint8_t>& GetSceneBytes() const { return m_sceneBytes; }
    void SetSceneBytes(std::vector<uint8_t> bytes) { m_sceneBytes = std::move(bytes); }
    void* GetCompanion() const { return m_companion; }
    void SetCompanion(void* companion) { m_companion = companion; }

    // The sprite reference map: identifier -> reference.
    std::unordered_map<int32_t, CFileChunk*>& SpriteReferences() { return m_spriteReferences; }
    CFileChunk* FindSpriteReference(int32_t id) const;

    uint32_t firstColor = 0x00808080;
    uint32_t secondColor = 0x00FFFFFF;
    float headerValue = 0.75f;

    // --- What readers and writers of the records use ---
    // The identifier of a record while writing (a counter; 0 for null).
    int32_t WriteId(const void* record);
    void RegisterObjectId(int32_t id, CPlaceObject* object) { m_objectIds[id] = object; }
    void RegisterLayerId(int32_t id, CPlaceLayer* layer) { m_layerIds[id] = layer; }
    void QueueTransformParent(CPlaceObject* object, int32_t parentId) { m_pendingParents.emplace_back(object, parentId); }
    // Nesting depth of groups being read.
    int& GroupDepth() { return m_groupDepth; }
    // Removes a layer from the camera layers of every camera of the file.
    void ForgetCameraLayer(CPlaceLayer* layer);
    // Called by a layer as it is destroyed.
    void EraseLayer(CPlaceLayer* layer);
    // Inserts at index (negative: at the end).
    void InsertLayerAt(CPlaceLayer* layer, int index);

private:
    void SerializeHeader(::CArchive& archive);
    void SerializeEmitters(::CArchive& archive);
    void SerializeLayers(::CArchive& archive, int32_t version);
    void ResolveTransformParents();
    void SerializeStrings(::CArchive& archive);
    void ResolveActiveCamera();

    void* m_companion = nullptr;
    std::unordered_map<int32_t, CFileChunk*> m_spriteReferences;
    CPlaceSpriteLib* m_spriteLib;
    Engine::CRandom* m_random;
    std::vector<CPlaceLayer*> m_layers;
    CPlacePropertyTypes m_definitions;
    CPlacePropertyValues m_values;
    IPlaceObjectFactory* m_factory;
    CPlaceCameraSettings m_camera;
    CPlaceEmitterLibrary* m_emitterLibrary;
    CPlaceEditorSettings m_editor;
    std::unordered_map<int32_t, CPlaceObject*> m_objectIds;
    std::unordered_map<int32_t, CPlaceLayer*> m_layerIds;
    std::vector<std::pair<CPlaceObject*, int32_t>> m_pendingParents;
    std::vector<Engine::CString> m_strings;
    std::vector<uint8_t> m_sceneBytes;
    // Identifiers given while writing.
    std::unordered_map<const void*, int32_t> m_writeIds;
    int m_groupDepth = 0;
};

// Calls visit with every object of the file, groups entered (all of them), in walk order.
template <class TVisit>
void ForEachObject(CPlaceFile* file, TVisit visit)
{
    CPlaceObjectIterator walk(file, true, true);
    while (walk.Next())
        visit(walk.GetObject());
}

// Reads and checks a chunk header: another id throws PlaceSDK::CPlaceException with the
// message given (empty by default).
Engine::CArchive::CChunkHeader ReadPlaceChunk(Engine::CArchive& archive, int32_t id, const char* message = nullptr);
// Skips a chunk body by its size; a size beyond the bytes left throws the archive's error.
void SkipChunkBody(Engine::CArchive& archive, const Engine::CArchive::CChunkHeader& header);
// A stored count checked against the bytes left (at least bytesPerItem bytes an item):
// negative or too large counts throw PlaceSDK::CPlaceException naming what was counted.
int32_t ReadPlaceCount(Engine::CArchive& archive, int32_t bytesPerItem, const char* what);

} // namespace PlaceSDK
