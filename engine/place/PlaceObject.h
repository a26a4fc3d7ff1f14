#pragma once
// The objects of a place file: the common base PlaceSDK::CPlaceObject (kind 5, a point) and
// the kinds derived from it, with the small interfaces every object carries.
//
//   kind  class                 chunks after the common chunk 0x1111
//   1, 3  CPlaceSpriteObject    sprite 0x40 (kind 1 with a sprite, 3 without)
//   2     CPlaceSplineObject    path 0xCACA
//   4     CPlaceGroupObject     group 0xABAB with the children's records
//   5     CPlaceObject          none
//   6     CPlaceVulkObject      emitter 0x5151 with the emitter reference 0x5151
//   7     CPlaceCameraObject    camera 0xCAAA with the camera layers 0xCAAD
//   8     CPlaceMeshObject      mesh block (flags, modifiers by type name), no chunk
//
// Objects are made, linked into layers and groups and destroyed through the file's factory
// (IPlaceObjectFactory); the byte layouts are in PlaceObject.cpp with the readers.
//
// Every pointer between objects (transform parent, parent group, camera layers, active
// camera) is plain: the model clears it when the object pointed at is destroyed.
#include <cstdint>
#include <vector>

#include "engine/core/base/Color.h"
#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/BezierPath.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/geometry/Tessellator.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/PropertyValues.h"
#include "engine/core/text/String.h"
#include "engine/place/PlaceBaseObject.h"

namespace PlaceSDK {

class CFileChunk;
class CPlaceBaseMeshModifier;
class CPlaceEmitterInstance;
class CPlaceFile;
class CPlaceGroupObject;
class CPlaceLayer;
class CPlaceObject;
class CPlaceObjectLink;

// Object kinds: the int32 that opens every object record.
enum EPlaceObjectKind : int32_t
{
    kPlaceSprite = 1,
    kPlaceSpline = 2,
    kPlaceSpriteWithoutSprite = 3,
    kPlaceGroup = 4,
    kPlacePoint = 5,
    kPlaceEmitter = 6,
    kPlaceCamera = 7,
    kPlaceMesh = 8,
};

// How a sprite or mesh object blends with what is under it (bits 8 to 11 of its flags; the
// values a file may hold beyond these blend as nothing the drawing knows).
enum EPlaceBlendMode : int32_t
{
    kPlaceBlendAlpha = 0,
    kPlaceBlendAlphaAdd = 1,
    kPlaceBlendAdd = 2,
    kPlaceBlendPremultiplied = 3,
    // Drawn without blending; also what a forced-opaque object uses.
    kPlaceBlendOpaque = 4,
};

// --- Reference enumeration ------------------------------------------------------------------

// A place that holds a pointer to a referenced item (a sprite reference, a place object).
class CPlaceReferenceSlot
{
public:
    // The item held, or null.
    virtual void* Get() const = 0;
    // Makes the slot hold nothing.
    virtual void Clear() = 0;

protected:
    ~CPlaceReferenceSlot() = default;
};

// A slot that is a plain pointer member.
template <class T>
class CPlacePointerSlot final : public CPlaceReferenceSlot
{
public:
    explicit CPlacePointerSlot(T*& slot) : m_slot(slot) {}
    void* Get() const override { return m_slot; }
    void Clear() override { m_slot = nullptr; }

private:
    T*& m_slot;
};

class IPlaceReferenceEnumerator;

class IPlaceReferenceVisitor
{
public:
    // One pair: the slot and the object that refers through it.
    virtual void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator* referrer) = 0;

protected:
    ~IPlaceReferenceVisitor() = default;
};

class IPlaceReferenceEnumerator
{
public:
    // Reports every (slot, referrer) pair of this holder to the visitor.
    virtual void EnumerateReferences(IPlaceReferenceVisitor& visitor) = 0;
    // The place object behind this interface, or null (modifiers, the file).
    virtual CPlaceObject* GetReferringObject() { return nullptr; }

protected:
    ~IPlaceReferenceEnumerator() = default;
};

// --- Property holders -------------------------------------------------------------------------

class IPlacePropertyVisitor
{
public:
    virtual void Visit(CPlacePropertyValues& values) = 0;

protected:
    ~IPlacePropertyVisitor() = default;
};

class IPlacePropertyHolder
{
public:
    // Hands each property-value set of the holder to the visitor.
    virtual void VisitProperties(IPlacePropertyVisitor& visitor) = 0;

protected:
    ~IPlacePropertyHolder() = default;
};

// --- Animation link -----------------------------------------------------------------------------

// Makes the animation wrappers of place objects and modifiers. Scene animation, which sits
// above this library, installs its maker at start-up; without one no wrapper is made.
class IPlaceAnimationMaker
{
public:
    // A new wrapper for the link's owner; the wrapper's constructor calls SetObject on the
    // link. Null when the maker has no wrapper for it.
    virtual Engine::ref_ptr<Engine::CReferenced> CreateWrapper(CPlaceObjectLink& link) = 0;
    // Tells a wrapper that is still alive to let go of its target.
    virtual void ReleaseTarget(Engine::CReferenced& wrapper) = 0;

protected:
    ~IPlaceAnimationMaker() = default;
};

// The counted reference from a place object or modifier to its animation wrapper.
class CPlaceObjectLink
{
    ORV_CLASS_DESC(CPlaceObjectLink)

public:
    CPlaceObjectLink() = default;
    CPlaceObjectLink(const CPlaceObjectLink&) = delete;
    CPlaceObjectLink& operator=(const CPlaceObjectLink&) = delete;
    // Detaches a wrapper that is still alive, then drops the reference.
    virtual ~CPlaceObjectLink();

    // Runs CreateObject.
    virtual void Reset() { CreateObject(); }
    // The wrapper with one more reference, or null.
    virtual Engine::ref_ptr<Engine::CReferenced> GetObject() const { return m_object; }
    // Makes the wrapper of this link's owner (through the installed maker).
    virtual Engine::ref_ptr<Engine::CReferenced> Create();
    // Tells the wrapper to let go of its target, then drops the reference.
    virtual void Detach();

    // Replaces the reference by a new wrapper made through Create.
    void CreateObject();
    // Replaces the reference: takes one on the new wrapper, releases the old one.
    void SetObject(Engine::CReferenced* wrapper) { m_object = wrapper; }

    static void SetAnimationMaker(IPlaceAnimationMaker* maker);
    static IPlaceAnimationMaker* GetAnimationMaker();

private:
    Engine::ref_ptr<Engine::CReferenced> m_object;
};

// --- Objects ----------------------------------------------------------------------------------

// The transform record: 20 floats in the file, in this order.
struct CPlaceTransform
{
    Engine::Geometry::CVector3 size{0.0f, 0.0f, 0.0f};
    Engine::Geometry::CVector3 position{0.0f, 0.0f, 0.0f};
    // Fraction of the scaled size.
    Engine::Geometry::CVector3 pivot{0.5f, 0.5f, 0.0f};
    Engine::Geometry::CVector3 axis{0.0f, 0.0f, 1.0f};
    float angle = 0.0f;
    Engine::Geometry::CVector3 scale{1.0f, 1.0f, 1.0f};
    // Stored w, x, y, z.
    Engine::Geometry::CQuaternion scaleOrientation{1.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(const CPlaceTransform& o) const
    {
        return size == o.size && position == o.position && pivot == o.pivot && axis == o.axis && angle == o.angle &&
               scale == o.scale && scaleOrientation.w == o.scaleOrientation.w &&
               scaleOrientation.x == o.scaleOrientation.x && scaleOrientation.y == o.scaleOrientation.y &&
               scaleOrientation.z == o.scaleOrientation.z;
    }
};

// The eight flags of every object.
struct CPlaceObjectFlags
{
    bool flipX = false;
    bool flipY = false;
    bool flag1 = false;
    bool hidden = false;
    bool forcedOpaque = false;
    // A group with this set is entered by walks that do not enter every group.
    bool enteredByIteration = true;
    bool flag2 = false;
    bool flag3 = false;

    bool operator==(const CPlaceObjectFlags&) const = default;

    int32_t ToBits() const;
    void FromBits(int32_t bits);
};

class CPlaceObject : public CPlaceBaseObject,
                     public CPlaceObjectLink,
                     public IPlaceReferenceEnumerator,
                     public IPlacePropertyHolder
{
    ORV_CLASS_DESC_BASES(CPlaceObject, CPlaceBaseObject, CPlaceObjectLink)

public:
    // Common object chunk.
    static constexpr int32_t kChunkId = 0x1111;
    static constexpr int32_t kChunkVersion = 0x104;

    // A new object of the file: transform record from the factory, empty property values
    // over the file's definitions, kind 3 until the file sets it.
    explicit CPlaceObject(CPlaceFile* file);
    CPlaceObject(const CPlaceObject&) = delete;
    CPlaceObject& operator=(const CPlaceObject&) = delete;
    // Clears it as transform parent of others, detaches its wrapper, leaves its group or
    // layer, destroys its mask and transform through the factory.
    ~CPlaceObject() override;

    // Copies into another object of the same kind made by the same factory (not the
    // transform parent, the membership, the modifiers or the camera layers).
    virtual void CopyTo(CPlaceObject& target) const;
    virtual bool IsForcedOpaque() const { return m_flags.forcedOpaque; }
    // This object when the pointer is this object, otherwise null.
    virtual CPlaceObject* Find(const void* pointer) { return pointer == this ? this : nullptr; }
    // Rebuilds what depends on the object's data (emission shape, modifiers).
    virtual void Refresh() {}
    // Writes the kind and the common chunk, or reads the common chunk (the kind was read by
    // the container). version is the body version of the file.
    virtual void Serialize(::CArchive& archive, int32_t version);
    // Turns identifiers read from the file into pointers; nothing for most kinds.
    virtual void ResolveReferences() {}

    Engine::ref_ptr<Engine::CReferenced> Create() override;
    void EnumerateReferences(IPlaceReferenceVisitor&) override {}
    CPlaceObject* GetReferringObject() override { return this; }
    void VisitProperties(IPlacePropertyVisitor& visitor) override { visitor.Visit(m_values); }

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    CPlaceFile* GetFile() const { return m_file; }
    CPlaceLayer* GetLayer() const { return m_layer; }
    CPlaceGroupObject* GetParentGroup() const { return m_parentGroup; }
    // The layer that holds the object's top-level ancestor.
    CPlaceLayer* GetTopLayer() const;
    CPlaceObject* GetTransformParent() const { return m_transformParent; }
    // Sets the parent without the loop test (see CanSetTransformParent).
    void SetTransformParentUnchecked(CPlaceObject* parent) { LinkTransformParent(parent); }
    // True when the parent is null, already the parent, or linking it closes no loop.
    static bool CanSetTransformParent(CPlaceObject* object, CPlaceObject* parent);
    // Sets a parent that passes the loop test; a loop throws the loop message.
    void SetTransformParent(CPlaceObject* parent);

    CPlaceTransform& Transform() { return *m_transform; }
    const CPlaceTransform& Transform() const { return *m_transform; }
    CPlaceObjectFlags& Flags() { return m_flags; }
    const CPlaceObjectFlags& Flags() const { return m_flags; }
    const Engine::CColor& GetColor() const { return m_color; }
    void SetColor(const Engine::CColor& color) { m_color = color; }
    const Engine::CString& GetName() const { return m_name; }
    void SetName(const Engine::CString& name) { m_name = name; }
    CPlacePropertyValues& Values() { return m_values; }
    const CPlacePropertyValues& Values() const { return m_values; }
    Engine::Geometry::CBezierPath* GetMask() const { return m_mask; }
    // Gives the object a mask made through the factory when it has none; returns it.
    Engine::Geometry::CBezierPath* CreateMask();
    // Destroys the mask through the factory.
    void DestroyMask();

    // The engine's companion object (not owned).
    void* GetCompanion() const { return m_companion; }
    void SetCompanion(void* companion) { m_companion = companion; }

    // Writes one whole record: the kind, the common chunk, the kind's chunks.
    static void WriteRecord(::CArchive& archive, CPlaceObject& object, int32_t version);
    // Reads one whole record: the kind, then a new object made by the file's factory, appended
    // to the group when one is given, otherwise to the layer, then read. An unknown kind
    // throws a place-file exception naming it.
    static CPlaceObject* ReadRecord(::CArchive& archive, CPlaceFile& file, int32_t version, CPlaceLayer* layer,
                                    CPlaceGroupObject* group);
    // A new object of the kind made by the file's factory, its kind set; null for a kind
    // outside 1 to 8.
    static CPlaceObject* CreateOfKind(CPlaceFile& file, int32_t kind);

    // Membership (the model's side of the factory's AddTo... and RemoveFrom... slots).
    friend class CPlaceLayer;
    friend class CPlaceGroupObject;
    friend class CPlaceFile;

protected:
    void SerializeCommon(::CArchive& archive, int32_t version);

private:
    void SerializeMaskHolder(::CArchive& archive);
    void ConvertLegacyPath(Engine::Geometry::CBezierPath& path) const;
    // Sets the transform parent and keeps both parents' counts of children.
    void LinkTransformParent(CPlaceObject* parent);

    void* m_companion = nullptr;
    CPlaceObject* m_transformParent = nullptr;
    // How many objects name this one as their transform parent: an object that dies without
    // any need not look through the other objects of its file.
    int32_t m_transformChildren = 0;
    CPlaceTransform* m_transform = nullptr;
    CPlacePropertyValues m_values;
    CPlaceGroupObject* m_parentGroup = nullptr;
    CPlaceLayer* m_layer = nullptr;
    CPlaceObjectFlags m_flags;
    Engine::CColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::CString m_name;
    CPlaceFile* m_file;
    Engine::Geometry::CBezierPath* m_mask = nullptr;
    int32_t m_kind = kPlaceSpriteWithoutSprite;

    friend class CPlaceSplineObject;
};

// Kinds 1 and 3.
class CPlaceSpriteObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceSpriteObject, CPlaceObject)

public:
    static constexpr int32_t kChunkId = 0x40;
    static constexpr int32_t kChunkVersion = 2;

    explicit CPlaceSpriteObject(CPlaceFile* file) : CPlaceObject(file) {}

    void CopyTo(CPlaceObject& target) const override;
    void Serialize(::CArchive& archive, int32_t version) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;

    // The float rectangle of a transform record: (x - px*w*sx, y - py*h*sy, x - w*sx*(px - 1),
    // y - h*sy*(py - 1)), w*sx and h*sy being the scaled size and (px, py) the pivot.
    static Engine::Geometry::CRectF GetRect(const CPlaceTransform& transform);
    // The centre of that rectangle: (x - w*sx*px + w*sx/2, y - h*sy*py + h*sy/2).
    static Engine::Geometry::CVector2 GetCenter(const CPlaceObject& object);

    CFileChunk* GetSprite() const { return m_sprite; }
    // Kind 1 with a sprite, 3 without.
    virtual void SetSprite(CFileChunk* sprite);
    virtual int32_t GetFrame() const { return m_frame; }
    virtual void SetFrame(int32_t frame) { m_frame = frame; }

    bool tileX = false;
    bool tileY = false;
    float spriteTileX = 1.0f;
    float spriteTileY = 1.0f;
    float spriteOffsetX = 0.0f;
    float spriteOffsetY = 0.0f;
    bool smooth = false;
    bool animated = false;
    int32_t blendMode = kPlaceBlendAlpha;

private:
    CFileChunk* m_sprite = nullptr;
    int32_t m_frame = 0;
};

// Kind 2: its path is the object's mask, made at construction.
class CPlaceSplineObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceSplineObject, CPlaceObject)

public:
    explicit CPlaceSplineObject(CPlaceFile* file);
    void Serialize(::CArchive& archive, int32_t version) override;
    Engine::Geometry::CBezierPath& GetPath() { return *CreateMask(); }
};

// Kind 4.
class CPlaceGroupObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceGroupObject, CPlaceObject)

public:
    static constexpr int32_t kChunkId = 0xABAB;
    static constexpr int32_t kChunkVersion = 0x101;
    // Groups read from a file nest at most this deep; deeper data is refused.
    static constexpr int kMaxNesting = 64;

    explicit CPlaceGroupObject(CPlaceFile* file) : CPlaceObject(file) {}
    // Destroys the children from the last (clearing the active camera when it is one).
    ~CPlaceGroupObject() override;

    void Serialize(::CArchive& archive, int32_t version) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;
    void VisitProperties(IPlacePropertyVisitor& visitor) override;

    const std::vector<CPlaceObject*>& GetChildren() const { return m_children; }
    // Inserts at index (negative: at the end); leaves the old group or layer first.
    void InsertChild(CPlaceObject* object, int index);
    // Erases the object from its group; false when it was in none.
    static bool RemoveFromGroup(CPlaceObject* object);

private:
    std::vector<CPlaceObject*> m_children;
};

// Kind 6.
class CPlaceVulkObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceVulkObject, CPlaceObject)

public:
    static constexpr int32_t kChunkId = 0x5151;
    static constexpr int32_t kChunkVersion = 0x104;
    static constexpr int32_t kReferenceVersion = 0x101;

    explicit CPlaceVulkObject(CPlaceFile* file) : CPlaceObject(file) {}
    // Destroys its instance.
    ~CPlaceVulkObject() override;

    void CopyTo(CPlaceObject& target) const override;
    void Refresh() override { RebuildEmissionShape(); }
    void Serialize(::CArchive& archive, int32_t version) override;

    CPlaceEmitterInstance* GetInstance() const { return m_instance; }
    // Takes ownership; the old instance is destroyed.
    void SetInstance(CPlaceEmitterInstance* instance);

    // The emission polygon from the mask (fill) or the mask's length table (no fill).
    void RebuildEmissionShape();
    // Offset of the next emission point from the object's world position.
    Engine::Geometry::CVector3 GetEmissionOffset();
    // The restart rule after an update of the instance at time `time`.
    void ApplyRestartRule(bool active);
    const Engine::Geometry::CPolygon::PointList& GetEmissionPolygon() const { return m_polygon; }

    int32_t FlagsToBits() const;
    void FlagsFromBits(int32_t bits);

    float restartMinAge = 0.0f;
    float restartDelay = 0.2f;
    float restartPeriod = 3.0f;
    float spawnRate = 10.0f;
    int32_t maxInstances = 100;
    bool restartAfterEnd = true;
    bool boundsCulling = false;
    bool flagC = true;
    bool updateOnlyInView = false;
    bool localSpace = false;
    bool noRestart = false;
    bool useMaskShape = false;
    bool fillMaskShape = true;
    bool multipleInstances = false;
    float shapeParameter = 0.0f;
    float lastActiveTime = 0.0f;

private:
    void SerializeReference(::CArchive& archive);

    CPlaceEmitterInstance* m_instance = nullptr;
    Engine::Geometry::CPolygon::PointList m_polygon;
    Engine::Geometry::CTriangleList m_triangles;
};

// Kind 7.
class CPlaceCameraObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceCameraObject, CPlaceObject)

public:
    static constexpr int32_t kChunkId = 0xCAAA;
    static constexpr int32_t kChunkVersion = 0x102;
    static constexpr int32_t kLayersChunkId = 0xCAAD;
    static constexpr int32_t kLayersChunkVersion = 0x100;

    explicit CPlaceCameraObject(CPlaceFile* file);

    void Serialize(::CArchive& archive, int32_t version) override;
    // Turns the layer identifiers into layers ("Can't find layer by ID : '%d'").
    void ResolveReferences() override;

    int32_t aspectNumerator = 4;
    int32_t aspectDenominator = 3;
    // Flags A and B choose how the view's extent is worked out (GetCameraViewExtent).
    bool flagA = true;
    bool flagB = true;
    // While a perspective camera draws, depth test and depth writing are on (file flag C).
    bool depthStates = false;
    // With depthStates, the depth buffer is cleared before the camera draws (file flag D).
    bool clearDepth = true;
    // Drawn through a perspective projection and view matrix; otherwise flat, as a 2D
    // transform (file flag E).
    bool perspective = false;
    float distance = 100.0f;
    float projectionScale;
    float fieldOfView;
    std::vector<CPlaceLayer*> layers;
    std::vector<int32_t> layerIds;
};

// One section of a mesh: triangles drawn with one sprite.
struct CPlaceMeshSection
{
    int32_t triangleCount = 0;
    CFileChunk* sprite = nullptr;
    // The part of the sprite's frame whose bitmap the range is drawn with.
    int32_t piece = 0;
};

// A vertex of a mesh as drawn.
struct CPlaceMeshVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
};

// Kind 8.
class CPlaceMeshObject : public CPlaceObject
{
    ORV_CLASS_DESC_BASE(CPlaceMeshObject, CPlaceObject)

public:
    explicit CPlaceMeshObject(CPlaceFile* file) : CPlaceObject(file) {}
    // Detaches (RemoveModifier) and destroys every modifier in order.
    ~CPlaceMeshObject() override;

    void Refresh() override;
    void Serialize(::CArchive& archive, int32_t version) override;
    void EnumerateReferences(IPlaceReferenceVisitor& visitor) override;

    // Clears every section's sprite (and piece), then updates every modifier in order.
    void UpdateModifiers(double time, double step);
    // The refresh request from the file, to every modifier in order.
    void RefreshFromFile();
    std::vector<CPlaceBaseMeshModifier*>& Modifiers() { return m_modifiers; }

    int32_t FlagsToBits() const;
    void FlagsFromBits(int32_t bits);

    std::vector<uint16_t> indices;
    std::vector<CPlaceMeshVertex> vertices;
    std::vector<CPlaceMeshSection> sections;
    bool smooth = false;
    // Its modifiers stand still while the mesh is off screen and culling applies (file mesh
    // flag B).
    bool cullOffScreen = false;
    int32_t blendMode = kPlaceBlendAlpha;

private:
    std::vector<CPlaceBaseMeshModifier*> m_modifiers;
};

// The path handle rule: handles of automatic (1) and mirrored (2) nodes recomputed.
void ApplyPathHandleRule(Engine::Geometry::CBezierPath& path);
// Writes or reads a path chunk 0xCACA; every z is 0 after reading.
void SerializePath(::CArchive& archive, Engine::Geometry::CBezierPath& path);

} // namespace PlaceSDK
