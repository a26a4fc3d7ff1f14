// The place objects and their records.
//
// Common object chunk 0x1111 (version 0x104), preceded by the int32 kind:
//   string name; id; transform (20 float32; older body versions store less, see
//   SerializeTransform); int32 flags; packed colour (chunk version 0x102+); id of the transform
//   parent (0x104+); mask holder chunk 0 (0x100) enclosing chunk 0x7383 (0x101), which holds,
//   for every kind but 2, a bool8 has-mask and the mask's path chunk; the values 0xCDCD.
//
// Path chunk 0xCACA (0x102): int32 node count; bool32 closed; empty chunk 0x100; per node
// in-handle, out-handle and point (x, y, z each; no z up to version 0x101), int32 in mode,
// int32 out mode. Every z is 0 after reading.
#include "engine/place/PlaceObject.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <unordered_map>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Gcd.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceGeometry.h"
#include "engine/place/PlaceModifier.h"
#include "engine/place/PlaceSprites.h"

namespace PlaceSDK {

namespace {

constexpr int32_t kMaskHolderChunkId = 0;
// Written as the holder's version and also the lowest version whose contents are read; older
// holders are skipped whole.
constexpr int32_t kMaskHolderChunkVersion = 0x100;
constexpr int32_t kMaskChunkId = 0x7383;
constexpr int32_t kMaskChunkVersion = 0x101;
constexpr int32_t kPathChunkId = 0xCACA;
constexpr int32_t kPathChunkVersion = 0x102;
constexpr int32_t kEmptyChunkId = 0x100;
constexpr int32_t kEmptyChunkVersion = 1;

// Shared by all links. While it is null, Create returns no wrapper and Detach only drops the
// link's own handle.
IPlaceAnimationMaker* g_animationMaker = nullptr;

void WriteEmptyChunk(Engine::CArchive& archive)
{
    archive.BeginChunk(kEmptyChunkId, kEmptyChunkVersion);
    archive.EndChunk();
}

// Steps over the chunk by its header without looking at id or version, so a chunk that does carry
// data is passed over as well.
void SkipEmptyChunk(Engine::CArchive& archive)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    SkipChunkBody(archive, header);
}

// One call serves both directions, so a record built from it keeps the same field order for
// writing and reading.
void SerializeFloat(Engine::CArchive& archive, float& value)
{
    if (archive.IsStoring())
        archive.WriteFloat(value);
    else
        archive.ReadFloat(value);
}

void SerializeVector(Engine::CArchive& archive, Engine::Geometry::CVector3& value)
{
    SerializeFloat(archive, value.x);
    SerializeFloat(archive, value.y);
    SerializeFloat(archive, value.z);
}

void WriteColor(Engine::CArchive& archive, const Engine::CColor& color)
{
    archive.WriteInt(static_cast<int32_t>(color.ToPacked()));
}

Engine::CColor ReadColor(Engine::CArchive& archive)
{
    uint32_t packed = 0;
    archive.ReadInt(packed);
    return Engine::CColor(packed);
}

// The transform record by the body version.
void SerializeTransform(Engine::CArchive& archive, CPlaceTransform& t, int32_t version)
{
    // The version plays no part when storing: the full set of 20 floats is written, so the file
    // has to carry a body version of at least 4142 for the record to be read back.
    if (archive.IsStoring()) {
        for (Engine::Geometry::CVector3* v : {&t.size, &t.position, &t.pivot, &t.axis})
            SerializeVector(archive, *v);
        archive.WriteFloat(t.angle);
        SerializeVector(archive, t.scale);
        for (float* q : {&t.scaleOrientation.w, &t.scaleOrientation.x, &t.scaleOrientation.y, &t.scaleOrientation.z})
            archive.WriteFloat(*q);
        return;
    }
    if (version <= 4113) {
        // The size was stored as two integers. The braces matter: a braced list is evaluated from
        // left to right, so the width is read before the height.
        t.size = {static_cast<float>(archive.ReadInt()), static_cast<float>(archive.ReadInt()), 0.0f};
        t.position.z = 0.0f;
        archive.ReadFloat(t.position.x);
        archive.ReadFloat(t.position.y);
        t.pivot.z = 0.0f;
        archive.ReadFloat(t.pivot.x);
        archive.ReadFloat(t.pivot.y);
    } else {
        SerializeVector(archive, t.size);
        SerializeVector(archive, t.position);
        SerializeVector(archive, t.pivot);
    }
    // Records before 4129 hold only an angle, which turns about the z axis.
    if (version >= 4129)
        SerializeVector(archive, t.axis);
    else
        t.axis = {0.0f, 0.0f, 1.0f};
    archive.ReadFloat(t.angle);
    // For older versions scale and scale orientation are not touched and keep the values the
    // transform already had.
    if (version >= 4137)
        SerializeVector(archive, t.scale);
    if (version >= 4142) {
        for (float* q : {&t.scaleOrientation.w, &t.scaleOrientation.x, &t.scaleOrientation.y, &t.scaleOrientation.z})
            archive.ReadFloat(*q);
    }
}

// Every object of the file and of the object's own layer (which the file may already have
// let go while it destroys the layer).
template <class TVisit>
void ForEachObjectAround(CPlaceObject& object, TVisit visit)
{
    CPlaceFile* file = object.GetFile();
    ForEachObject(file, visit);
    CPlaceLayer* layer = object.GetTopLayer();
    // A layer that is still in the file was covered by the walk above; without this test its
    // objects would be visited twice.
    if (layer && file->LayerIndex(layer) < 0) {
        for (CPlaceObject* top : layer->GetObjects()) {
            visit(top);
            CPlaceObjectIterator inside(top, true, true);
            while (inside.Next())
                visit(inside.GetObject());
        }
    }
}

// Applies the segment rule to the segment from node a to node b.
void ApplySegmentRule(std::vector<Engine::Geometry::CBezierNode>& nodes, size_t a, size_t b)
{
    // A handle of mode 1 is put a third of the way along the straight line from its own node to
    // the other one. With from at 0 and to at 9, the out handle becomes 3 and the in handle 6.
    // Each end is changed only if its own mode asks for it.
    Engine::Geometry::CBezierNode& from = nodes[a];
    Engine::Geometry::CBezierNode& to = nodes[b];
    if (to.inMode == 1)
        to.inHandle = (from.point + to.point * 2.0f) * (1.0f / 3.0f);
    if (from.outMode == 1)
        from.outHandle = (to.point + from.point * 2.0f) * (1.0f / 3.0f);
}

} // namespace

// --- Paths ------------------------------------------------------------------------------------

void ApplyPathHandleRule(Engine::Geometry::CBezierPath& path)
{
    // Recomputes the handles that follow from the modes, node by node. The points are never
    // changed, so a segment that is handled from both of its ends gets the same result twice.
    std::vector<Engine::Geometry::CBezierNode>& nodes = path.Nodes();
    const size_t count = nodes.size();
    for (size_t i = 0; i < count; ++i) {
        if (nodes[i].inMode == 1) {
            // The segment ending at node i.
            size_t from = i;
            // The first node of an open path has no segment before it and is paired with itself,
            // which puts the handle on the point: (p + 2p) / 3 = p.
            if (i > 0)
                from = i - 1;
            else if (path.IsClosed())
                from = count - 1;
            ApplySegmentRule(nodes, from, i);
        }
        if (nodes[i].outMode == 1) {
            size_t to = i + 1;
            // Past the last node a closed path wraps to node 0; an open one pairs the node with
            // itself, as at the start.
            if (to >= count)
                to = path.IsClosed() ? 0 : count - 1;
            ApplySegmentRule(nodes, i, to);
        }
        // Mode 2 on either side mirrors the in handle through the point: with the point at 5 and
        // the in handle at 3, the out handle becomes 7. It comes after the mode 1 step so that an
        // in handle just computed there is the one mirrored.
        if (nodes[i].inMode == 2 || nodes[i].outMode == 2)
            nodes[i].outHandle = nodes[i].point * 2.0f - nodes[i].inHandle;
    }
}

void SerializePath(::CArchive& archive, Engine::Geometry::CBezierPath& path)
{
    std::vector<Engine::Geometry::CBezierNode>& nodes = path.Nodes();
    if (archive.IsStoring()) {
        archive.BeginChunk(kPathChunkId, kPathChunkVersion);
        archive.WriteInt(static_cast<int32_t>(nodes.size()));
        archive.WriteBool32(path.IsClosed());
        WriteEmptyChunk(archive);
        for (Engine::Geometry::CBezierNode& node : nodes) {
            SerializeVector(archive, node.inHandle);
            SerializeVector(archive, node.outHandle);
            SerializeVector(archive, node.point);
            archive.WriteInt(node.inMode);
            archive.WriteInt(node.outMode);
        }
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kPathChunkId);
    const bool withZ = header.version >= 0x102;
    // The size of one node in bytes: nine floats and two ints make 44, and without z six floats
    // and two ints make 32.
    const int32_t count = ReadPlaceCount(archive, withZ ? 44 : 32, "path nodes");
    bool closed = false;
    archive.ReadBool32(closed);
    path.SetClosed(closed);
    SkipEmptyChunk(archive);
    // Replaces whatever nodes the path had, so reading into an existing path does not append.
    nodes.assign(static_cast<size_t>(count), Engine::Geometry::CBezierNode());
    for (Engine::Geometry::CBezierNode& node : nodes) {
        for (Engine::Geometry::CVector3* v : {&node.inHandle, &node.outHandle, &node.point}) {
            archive.ReadFloat(v->x);
            archive.ReadFloat(v->y);
            float z = 0.0f;
            // The stored z is read although it is dropped, because the next field starts right
            // behind it.
            if (withZ)
                archive.ReadFloat(z);
            v->z = 0.0f;
        }
        archive.ReadInt(node.inMode);
        archive.ReadInt(node.outMode);
    }
    // Has to wait until all nodes are read, since a handle may depend on the point of the next
    // node or, in a closed path, of the last one. Stored handles that the modes determine are
    // overwritten here.
    ApplyPathHandleRule(path);
}

// --- Animation link -----------------------------------------------------------------------------

CPlaceObjectLink::~CPlaceObjectLink()
{
    // A link without a live wrapper has nothing to release. For place objects this is the usual
    // case, as their destructor has already detached.
    if (m_object.IsAlive())
        Detach();
}

Engine::ref_ptr<Engine::CReferenced> CPlaceObjectLink::Create()
{
    return g_animationMaker ? g_animationMaker->CreateWrapper(*this) : nullptr;
}

void CPlaceObjectLink::Detach()
{
    // The maker needs the live wrapper, so it is told before the handle is reset. After the reset
    // a further call finds nothing alive and does nothing.
    if (m_object.IsAlive() && g_animationMaker)
        g_animationMaker->ReleaseTarget(*m_object);
    m_object.Reset();
}

void CPlaceObjectLink::CreateObject()
{
    Engine::ref_ptr<Engine::CReferenced> wrapper = Create();
    m_object = wrapper;
}

void CPlaceObjectLink::SetAnimationMaker(IPlaceAnimationMaker* maker)
{
    g_animationMaker = maker;
}

IPlaceAnimationMaker* CPlaceObjectLink::GetAnimationMaker()
{
    return g_animationMaker;
}

// --- Flags ------------------------------------------------------------------------------------

int32_t CPlaceObjectFlags::ToBits() const
{
    // Bit 8 is stored inverted, and bits 5 and 6 are not used. With only hidden and flipY set the
    // result is 1 + 16 + 256 = 273.
    return (hidden ? 1 : 0) | (flag1 ? 1 << 1 : 0) | (forcedOpaque ? 1 << 2 : 0) | (flipX ? 1 << 3 : 0) |
           (flipY ? 1 << 4 : 0) | (flag2 ? 1 << 7 : 0) | (enteredByIteration ? 0 : 1 << 8) | (flag3 ? 1 << 9 : 0);
}

void CPlaceObjectFlags::FromBits(int32_t bits)
{
    // The counterpart of ToBits, with the same inversion of bit 8: a word of 0 sets
    // enteredByIteration. Bits without a field are dropped and will be missing when the object is
    // saved again.
    hidden = (bits & 1) != 0;
    flag1 = (bits & (1 << 1)) != 0;
    forcedOpaque = (bits & (1 << 2)) != 0;
    flipX = (bits & (1 << 3)) != 0;
    flipY = (bits & (1 << 4)) != 0;
    flag2 = (bits & (1 << 7)) != 0;
    enteredByIteration = (bits & (1 << 8)) == 0;
    flag3 = (bits & (1 << 9)) != 0;
}

// --- Common object --------------------------------------------------------------------------

CPlaceObject::CPlaceObject(CPlaceFile* file)
    : m_values(&file->Definitions().GetRegistry(), &file->Definitions()), m_file(file)
{
    // The transform comes from the file's factory and goes back to it in the destructor, so the
    // file and its factory must outlive the object.
    m_transform = file->GetFactory()->CreateTransform();
}

CPlaceObject::~CPlaceObject()
{
    // Leaves the parent first, which keeps the parent's child count right.
    LinkTransformParent(nullptr);
    // Only an object that is some object's transform parent looks for them: a whole file
    // destroyed object by object would otherwise look through the file once per object.
    if (m_transformChildren > 0)
        ForEachObjectAround(*this, [this](CPlaceObject* other) {
            if (other->m_transformParent == this) {
                // The children stay in place and merely lose their parent. The pointer is cleared
                // directly, and the count is lowered here in place of LinkTransformParent.
                other->m_transformParent = nullptr;
                --m_transformChildren;
            }
        });
    Detach();
    IPlaceObjectFactory* factory = m_file->GetFactory();
    // The group is tested first: an object inside a group is held by that group, and only one
    // outside any group is looked for in a layer.
    if (m_parentGroup)
        factory->RemoveFromGroup(this);
    else if (m_layer)
        factory->RemoveFromLayer(this);
    DestroyMask();
    factory->DestroyTransform(m_transform);
    m_transform = nullptr;
}

Engine::ref_ptr<Engine::CReferenced> CPlaceObject::Create()
{
    return CPlaceObjectLink::Create();
}

CPlaceLayer* CPlaceObject::GetTopLayer() const
{
    // Only the outermost object of a nest of groups is asked for its layer, so the walk climbs to
    // it first. The result is null if that object is in no layer.
    const CPlaceObject* top = this;
    while (top->m_parentGroup)
        top = top->m_parentGroup;
    return top->m_layer;
}

bool CPlaceObject::CanSetTransformParent(CPlaceObject* object, CPlaceObject* parent)
{
    // Removing the parent cannot close a loop, and keeping the current one changes nothing, so the
    // walk over the file is spared.
    if (!parent || parent == object->m_transformParent)
        return true;
    // Edges from every object's current parent to it, but the object's own, which the
    // proposed edge replaces.
    std::unordered_map<CPlaceObject*, std::vector<CPlaceObject*>> children;
    ForEachObject(object->m_file, [&](CPlaceObject* other) {
        if (other != object && other->m_transformParent)
            children[other->m_transformParent].push_back(other);
    });
    children[parent].push_back(object);
    // Searches breadth first through everything that hangs below the object. If the proposed
    // parent is found there, the new link would close a loop. With B under A and C under B,
    // putting A under C visits A, B and then C, and is refused.
    std::deque<CPlaceObject*> queue{object};
    // Remembering visited objects lets the search end even if the existing links already contain a
    // loop.
    std::unordered_map<CPlaceObject*, bool> seen{{object, true}};
    while (!queue.empty()) {
        CPlaceObject* current = queue.front();
        queue.pop_front();
        // The object itself is the first one taken from the queue, so making an object its own
        // parent is refused too.
        if (current == parent)
            return false;
        for (CPlaceObject* child : children[current]) {
            if (!seen[child]) {
                seen[child] = true;
                queue.push_back(child);
            }
        }
    }
    return true;
}

void CPlaceObject::SetTransformParent(CPlaceObject* parent)
{
    // Tested before anything is changed, so after the exception the old parent is still in place.
    // The test walks all objects of the file.
    if (!CanSetTransformParent(this, parent)) {
        throw CPlaceException(
            "PlaceSDK::CPlaceObject::SetTransformParent(...) : FAILED : Unable to set transform parent: reference "
            "loop found");
    }
    LinkTransformParent(parent);
}

void CPlaceObject::LinkTransformParent(CPlaceObject* parent)
{
    // Changes the pointer and both child counts together, without a loop check. The destructor
    // relies on the counts to decide whether it must search for children, so a change of parent
    // should go through here.
    if (m_transformParent)
        --m_transformParent->m_transformChildren;
    m_transformParent = parent;
    if (parent)
        ++parent->m_transformChildren;
}

Engine::Geometry::CBezierPath* CPlaceObject::CreateMask()
{
    // An existing mask is returned as it is, with its nodes, so callers can use this to fetch the
    // path as well as to make it.
    if (!m_mask)
        m_mask = m_file->GetFactory()->CreatePath();
    return m_mask;
}

void CPlaceObject::DestroyMask()
{
    // The path returns to the factory that made it. The pointer is cleared afterwards, so a second
    // call does nothing and CreateMask can make a new one.
    if (m_mask)
        m_file->GetFactory()->DestroyPath(m_mask);
    m_mask = nullptr;
}

void CPlaceObject::CopyTo(CPlaceObject& target) const
{
    *target.m_transform = *m_transform;
    // Copies what the object looks like, not where it belongs: file, layer, group and transform
    // parent of the target stay as they are.
    target.m_flags = m_flags;
    target.m_color = m_color;
    target.m_name = m_name;
    target.m_kind = m_kind;
    // The target's old mask goes first, so that a source without a mask leaves the target without
    // one too. Otherwise the nodes are copied into a path of the target's own.
    target.DestroyMask();
    if (m_mask)
        *target.CreateMask() = *m_mask;
    CopyPropertyValues(target.m_values, m_values);
}

void CPlaceObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
}

void CPlaceObject::SerializeCommon(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        // The kind stands in front of the chunk because a reader needs it to choose the class.
        // ReadRecord has already consumed it when the loading branch below runs, which therefore
        // starts at the chunk.
        archive.WriteInt(m_kind);
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteString(m_name);
        archive.WriteInt(m_file->WriteId(this));
        SerializeTransform(archive, *m_transform, version);
        archive.WriteInt(m_flags.ToBits());
        WriteColor(archive, m_color);
        archive.WriteInt(m_file->WriteId(m_transformParent));
        SerializeMaskHolder(archive);
        m_values.Serialize(archive);
        archive.EndChunk();
        return;
    }
    // No call closes a chunk when loading, so the reads below must use up exactly what the stored
    // version wrote, or the next header is taken from the wrong place.
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId);
    archive.ReadString(m_name);
    // The id is registered while the record is being read, so that references stored as ids can be
    // matched to this object.
    m_file->RegisterObjectId(archive.ReadInt(), this);
    SerializeTransform(archive, *m_transform, version);
    m_flags.FromBits(archive.ReadInt());
    // Before version 0x102 no colour was stored, and white stands in for it.
    m_color = header.version >= 0x102 ? ReadColor(archive) : Engine::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    // A version 0x102 record does contain a colour, so it is read to keep the position, but only
    // kind kPlaceSprite keeps it. A camera of that version, for example, ends up white.
    if (header.version < 0x103 && m_kind != kPlaceSprite)
        m_color = Engine::CColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (header.version >= 0x104) {
        const int32_t parentId = archive.ReadInt();
        // An id of 0 means no parent. Other ids are queued rather than looked up, since the
        // parent's record may come later in the file.
        if (parentId != 0)
            m_file->QueueTransformParent(this, parentId);
    }
    SerializeMaskHolder(archive);
    m_values.Serialize(archive);
}

void CPlaceObject::SerializeMaskHolder(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kMaskHolderChunkId, kMaskHolderChunkVersion);
        archive.BeginChunk(kMaskChunkId, kMaskChunkVersion);
        // A spline keeps its curve in the mask slot, and its own Serialize writes it after the
        // common record. Both chunks are still written, empty for a spline, so that the layout is
        // the same for all kinds.
        if (m_kind != kPlaceSpline) {
            archive.WriteBool(m_mask != nullptr);
            if (m_mask)
                SerializePath(archive, *m_mask);
        }
        archive.EndChunk();
        archive.EndChunk();
        return;
    }
    Engine::CArchive::CChunkHeader holder;
    archive.ReadChunkHeader(holder);
    // Returning early is fine for the stream because the skipped body includes the inner chunk.
    if (holder.version < kMaskHolderChunkVersion) {
        SkipChunkBody(archive, holder);
        return;
    }
    const Engine::CArchive::CChunkHeader inner = ReadPlaceChunk(archive, kMaskChunkId, "Can't find SplineMaskChunk");
    // Whatever the chunk holds for a spline is passed over; the curve is read afterwards by
    // CPlaceSplineObject::Serialize.
    if (m_kind == kPlaceSpline) {
        SkipChunkBody(archive, inner);
        return;
    }
    if (!archive.ReadBool())
        return;
    Engine::Geometry::CBezierPath* mask = CreateMask();
    SerializePath(archive, *mask);
    // The conversion uses the object's transform, which is why SerializeCommon reads the transform
    // before the mask.
    if (inner.version <= 0x100)
        ConvertLegacyPath(*mask);
}

void CPlaceObject::ConvertLegacyPath(Engine::Geometry::CBezierPath& path) const
{
    // Old masks and splines stored absolute coordinates; current ones are in unit space.
    const CPlaceTransform& t = *m_transform;
    // The object's extent after scaling, in the same absolute units as the old path.
    const float w = t.scale.x * t.size.x;
    const float h = t.scale.y * t.size.y;
    const float d = t.scale.z * t.size.z;
    Engine::Geometry::CMatrix34 matrix;
    matrix.RotateZ(-t.angle);
    matrix.PreTranslate(t.position);
    // The pivot is added as a length, so that the division below turns it back into a fraction:
    // pivot 0.5 with a width of 200 adds 100, and 100 / 200 is 0.5 again.
    matrix.m[0][3] += t.pivot.x * w;
    matrix.m[1][3] += t.pivot.y * h;
    matrix.m[2][3] += t.pivot.z * d;
    // Dividing by the extent gives unit coordinates: with a width of 200, a length of 50 becomes
    // 0.25. The z row is not scaled.
    matrix.ScaleRows(1.0f / w, 1.0f / h, 1.0f);
    path.Transform(matrix);
}

CPlaceObject* CPlaceObject::CreateOfKind(CPlaceFile& file, int32_t kind)
{
    IPlaceObjectFactory* factory = file.GetFactory();
    CPlaceObject* object = nullptr;
    switch (kind) {
    case kPlaceSprite:
    // Both sprite kinds share one class; which of them was asked for is recorded by SetKind below.
    case kPlaceSpriteWithoutSprite: object = factory->CreateSpriteObject(&file); break;
    case kPlaceSpline: object = factory->CreateSplineObject(&file); break;
    case kPlaceGroup: object = factory->CreateGroupObject(&file); break;
    case kPlacePoint: object = factory->CreatePointObject(&file); break;
    case kPlaceEmitter: object = factory->CreateEmitterObject(&file); break;
    case kPlaceCamera: object = factory->CreateCameraObject(&file); break;
    case kPlaceMesh: object = factory->CreateMeshObject(&file); break;
    // An unknown kind gives null, as does a factory that makes no object. It is left to the caller
    // to report it.
    default: return nullptr;
    }
    if (object)
        object->SetKind(kind);
    return object;
}

void CPlaceObject::WriteRecord(::CArchive& archive, CPlaceObject& object, int32_t version)
{
    object.Serialize(archive, version);
}

CPlaceObject* CPlaceObject::ReadRecord(::CArchive& archive, CPlaceFile& file, int32_t version, CPlaceLayer* layer,
                                       CPlaceGroupObject* group)
{
    const int32_t kind = archive.ReadInt();
    CPlaceObject* object = CreateOfKind(file, kind);
    if (!object)
        throw CPlaceException("Unknown place object kind %d", kind);
    // The object gets its owner before its data is read, so if reading throws it already belongs
    // to the group or layer. An index of -1 appends, which keeps the order of the file.
    if (group)
        file.GetFactory()->AddToGroup(group, object, -1);
    else
        file.GetFactory()->AddToLayer(layer, object, -1);
    object->Serialize(archive, version);
    return object;
}

// --- Sprite objects ---------------------------------------------------------------------------

void CPlaceSpriteObject::SetSprite(CFileChunk* sprite)
{
    m_sprite = sprite;
    // The kind always follows the sprite, so code that sets or clears the sprite must come through
    // here and not touch the pointer alone.
    SetKind(sprite ? kPlaceSprite : kPlaceSpriteWithoutSprite);
}

Engine::Geometry::CRectF CPlaceSpriteObject::GetRect(const CPlaceTransform& t)
{
    // Rotation is not considered. With position 100, pivot 0.25 and scaled width 200 the left edge
    // is 100 - 50 = 50 and the right edge 100 + 150 = 250.
    const float width = t.size.x * t.scale.x;
    const float height = t.size.y * t.scale.y;
    return Engine::Geometry::CRectF{t.position.x - t.pivot.x * width, t.position.y - t.pivot.y * height,
                                    t.position.x - width * (t.pivot.x - 1.0f),
                                    t.position.y - height * (t.pivot.y - 1.0f)};
}

Engine::Geometry::CVector2 CPlaceSpriteObject::GetCenter(const CPlaceObject& object)
{
    // The middle of the rectangle GetRect gives, again without rotation: with position 100, pivot
    // 0.25 and width 200 it is 100 - 50 + 100 = 150.
    const CPlaceTransform& t = object.Transform();
    const float width = t.size.x * t.scale.x;
    const float height = t.size.y * t.scale.y;
    return Engine::Geometry::CVector2{t.position.x - width * t.pivot.x + width / 2.0f,
                                      t.position.y - height * t.pivot.y + height / 2.0f};
}

void CPlaceSpriteObject::CopyTo(CPlaceObject& target) const
{
    CPlaceObject::CopyTo(target);
    // The cast is not checked, so the target must be a sprite object as well.
    CPlaceSpriteObject& sprite = static_cast<CPlaceSpriteObject&>(target);
    sprite.tileX = tileX;
    sprite.tileY = tileY;
    sprite.spriteTileX = spriteTileX;
    sprite.spriteTileY = spriteTileY;
    sprite.spriteOffsetX = spriteOffsetX;
    sprite.spriteOffsetY = spriteOffsetY;
    sprite.smooth = smooth;
    sprite.animated = animated;
    sprite.blendMode = blendMode;
    // Both objects then point to the same sprite chunk. SetSprite also sets the kind anew from the
    // sprite.
    sprite.SetSprite(m_sprite);
    sprite.SetFrame(GetFrame());
}

void CPlaceSpriteObject::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    if (!m_sprite)
        return;
    // Clearing the slot goes through SetSprite, so the kind follows.
    class CSpriteSlot final : public CPlaceReferenceSlot
    {
    public:
        explicit CSpriteSlot(CPlaceSpriteObject& object) : m_object(object) {}
        void* Get() const override { return m_object.GetSprite(); }
        void Clear() override { m_object.SetSprite(nullptr); }

    private:
        CPlaceSpriteObject& m_object;
    } slot(*this);
    // The slot lives on the stack, so a visitor may use it only during this call.
    visitor.Visit(slot, this);
}

void CPlaceSpriteObject::Serialize(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        // Brought up to date before SerializeCommon, which writes the kind as the first value of
        // the record.
        SetKind(m_sprite ? kPlaceSprite : kPlaceSpriteWithoutSprite);
        SerializeCommon(archive, version);
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(GetFile()->WriteId(m_sprite));
        archive.WriteFloat(spriteOffsetX);
        archive.WriteFloat(spriteOffsetY);
        archive.WriteBool32(tileX);
        archive.WriteBool32(tileY);
        archive.WriteFloat(spriteTileX);
        archive.WriteFloat(spriteTileY);
        archive.WriteInt(GetFrame());
        // The blend mode takes bits 8 to 11 and so has room for 0 to 15. Animated, smooth and
        // blend mode 3 together give 1 + 2 + 0x300 = 0x303.
        archive.WriteInt((animated ? 1 : 0) | (smooth ? 2 : 0) | ((blendMode & 0xF) << 8));
        archive.EndChunk();
        return;
    }
    SerializeCommon(archive, version);
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId);
    // If the id leads to no sprite, the object turns into kind kPlaceSpriteWithoutSprite here,
    // whatever kind the record named.
    SetSprite(GetFile()->FindSpriteReference(archive.ReadInt()));
    archive.ReadFloat(spriteOffsetX);
    archive.ReadFloat(spriteOffsetY);
    archive.ReadBool32(tileX);
    archive.ReadBool32(tileY);
    archive.ReadFloat(spriteTileX);
    archive.ReadFloat(spriteTileY);
    // Chunks before version 2 carry the colour at this place; it replaces the one set by the
    // common record.
    if (header.version < 2)
        SetColor(ReadColor(archive));
    SetFrame(archive.ReadInt());
    const int32_t flags = archive.ReadInt();
    animated = (flags & 1) != 0;
    smooth = (flags & 2) != 0;
    blendMode = (flags >> 8) & 0xF;
}

// --- Splines ------------------------------------------------------------------------------------

CPlaceSplineObject::CPlaceSplineObject(CPlaceFile* file) : CPlaceObject(file)
{
    // A spline uses the mask slot for its curve and has a path from the start, empty or not.
    CreateMask();
}

void CPlaceSplineObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
    Engine::Geometry::CBezierPath& path = *CreateMask();
    // Read after the common record because the conversion below needs the finished transform.
    SerializePath(archive, path);
    // Here the body version decides, while masks go by the version of their own chunk.
    if (archive.IsLoading() && version <= 4113)
        ConvertLegacyPath(path);
}

// --- Groups -------------------------------------------------------------------------------------

CPlaceGroupObject::~CPlaceGroupObject()
{
    CPlaceCameraSettings& camera = GetFile()->Camera();
    // Takes children from the back until none is left; a nested group does the same for its own
    // children when it is destroyed.
    while (!m_children.empty()) {
        CPlaceObject* child = m_children.back();
        // The file's active camera must not keep pointing at an object that is about to be
        // destroyed.
        if (camera.activeCamera == child)
            camera.activeCamera = nullptr;
        GetFile()->GetFactory()->DestroyObject(child);
        // A factory that destroyed the child has taken it out already.
        if (!m_children.empty() && m_children.back() == child)
            m_children.pop_back();
    }
}

void CPlaceGroupObject::InsertChild(CPlaceObject* object, int index)
{
    // An object already in this group stays at its position, so this call cannot be used to
    // reorder children.
    if (object->m_parentGroup == this)
        return;
    IPlaceObjectFactory* factory = GetFile()->GetFactory();
    // An object has one container at a time, so it leaves the old one before it is entered here.
    if (object->m_parentGroup)
        factory->RemoveFromGroup(object);
    else if (object->m_layer)
        factory->RemoveFromLayer(object);
    // A negative index or one past the end appends. The index equal to the size is valid and also
    // means the end.
    if (index < 0 || index > static_cast<int>(m_children.size()))
        index = static_cast<int>(m_children.size());
    m_children.insert(m_children.begin() + index, object);
    object->m_parentGroup = this;
}

bool CPlaceGroupObject::RemoveFromGroup(CPlaceObject* object)
{
    CPlaceGroupObject* group = object->m_parentGroup;
    if (!group)
        return false;
    // The pointer is cleared before the search, so the object counts as ungrouped even when it is
    // not in the list and the result is false. The object is only taken out, not destroyed.
    object->m_parentGroup = nullptr;
    auto found = std::find(group->m_children.begin(), group->m_children.end(), object);
    if (found == group->m_children.end())
        return false;
    group->m_children.erase(found);
    return true;
}

void CPlaceGroupObject::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    // The group has no references of its own to report; nested groups pass the call on to their
    // children in turn.
    for (CPlaceObject* child : m_children)
        child->EnumerateReferences(visitor);
}

void CPlaceGroupObject::VisitProperties(IPlacePropertyVisitor& visitor)
{
    // The group's own values come before those of its children, so the visitor meets the objects
    // from the outside in.
    visitor.Visit(Values());
    for (CPlaceObject* child : m_children)
        child->VisitProperties(visitor);
}

void CPlaceGroupObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(static_cast<int32_t>(m_children.size()));
        WriteEmptyChunk(archive);
        // Each child writes its full record, so nested groups are written recursively inside this
        // chunk.
        for (CPlaceObject* child : m_children)
            WriteRecord(archive, *child, version);
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId);
    // A child record holds at least its kind and a chunk header.
    const int32_t count = ReadPlaceCount(archive, 16, "group children");
    SkipEmptyChunk(archive);
    // The counter belongs to the file, so nested groups count together. It is tested before being
    // raised, which bounds the recursion through ReadRecord when a file nests groups very deeply.
    int& depth = GetFile()->GroupDepth();
    if (depth >= kMaxNesting)
        throw CPlaceException("Groups are nested deeper than %d", kMaxNesting);
    ++depth;
    try {
        for (int32_t i = 0; i < count; ++i)
            ReadRecord(archive, *GetFile(), version, nullptr, this);
    } catch (...) {
        // The level is given back when a child fails to load too; otherwise the file's counter
        // would stay too high for later reads.
        --depth;
        throw;
    }
    --depth;
}

// --- Emitters -----------------------------------------------------------------------------------

CPlaceVulkObject::~CPlaceVulkObject()
{
    SetInstance(nullptr);
}

void CPlaceVulkObject::SetInstance(CPlaceEmitterInstance* instance)
{
    // The object owns its instance, so the old one is deleted. Setting the same pointer again must
    // not delete it, hence the comparison.
    if (m_instance != instance)
        delete m_instance;
    m_instance = instance;
}

int32_t CPlaceVulkObject::FlagsToBits() const
{
    // Bits 2 and 7 are stored inverted: with all fields false the result is 4 + 128 = 132.
    return (restartAfterEnd ? 1 : 0) | (boundsCulling ? 1 << 1 : 0) | (flagC ? 0 : 1 << 2) |
           (updateOnlyInView ? 1 << 3 : 0) | (localSpace ? 1 << 4 : 0) | (noRestart ? 1 << 5 : 0) |
           (useMaskShape ? 1 << 6 : 0) | (fillMaskShape ? 0 : 1 << 7) | (multipleInstances ? 1 << 8 : 0);
}

void CPlaceVulkObject::FlagsFromBits(int32_t bits)
{
    // Must mirror FlagsToBits bit for bit. A file in which bit 7 is not set therefore loads with
    // fillMaskShape on.
    restartAfterEnd = (bits & 1) != 0;
    boundsCulling = (bits & (1 << 1)) != 0;
    flagC = (bits & (1 << 2)) == 0;
    updateOnlyInView = (bits & (1 << 3)) != 0;
    localSpace = (bits & (1 << 4)) != 0;
    noRestart = (bits & (1 << 5)) != 0;
    useMaskShape = (bits & (1 << 6)) != 0;
    fillMaskShape = (bits & (1 << 7)) == 0;
    multipleInstances = (bits & (1 << 8)) != 0;
}

void CPlaceVulkObject::CopyTo(CPlaceObject& target) const
{
    CPlaceObject::CopyTo(target);
    CPlaceVulkObject& emitter = static_cast<CPlaceVulkObject&>(target);
    emitter.restartMinAge = restartMinAge;
    emitter.restartDelay = restartDelay;
    emitter.restartPeriod = restartPeriod;
    emitter.spawnRate = spawnRate;
    emitter.maxInstances = maxInstances;
    // Going through the bit form copies all nine switches at once; a new switch is copied too as
    // soon as both conversions know it.
    emitter.FlagsFromBits(FlagsToBits());
    emitter.shapeParameter = shapeParameter;
    // Without an instance, or with one that has no file, there is no name to create a new one
    // from, so the target is left without an instance.
    if (!m_instance || !m_instance->GetFile()) {
        emitter.SetInstance(nullptr);
        return;
    }
    CPlaceEmitterLibrary* library = GetFile()->GetEmitterLibrary();
    CPlaceEmitterFile* file = library->FindFile(m_instance->GetFile()->GetName());
    // A file the library does not know yet is loaded and added, so the next copy finds it.
    if (!file) {
        file = library->LoadParticleFile(m_instance->GetFile()->GetName());
        library->AddFile(file);
    }
    // The target gets an instance of its own, since each object deletes the one it holds.
    emitter.SetInstance(GetFile()->GetFactory()->CreateEmitterInstance(file, m_instance->GetEmitterName()));
}

void CPlaceVulkObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteFloat(restartMinAge);
        archive.WriteFloat(restartDelay);
        archive.WriteFloat(restartPeriod);
        archive.WriteFloat(spawnRate);
        archive.WriteInt(maxInstances);
        archive.WriteInt(FlagsToBits());
        SerializeReference(archive);
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId);
    // The fields came in with different versions, but the flags, present since 0x102, stand behind
    // the later additions. The separate tests follow the order in the stream and cannot be merged.
    if (header.version >= 0x102) {
        archive.ReadFloat(restartMinAge);
        archive.ReadFloat(restartDelay);
        archive.ReadFloat(restartPeriod);
    }
    if (header.version >= 0x103)
        archive.ReadFloat(spawnRate);
    if (header.version >= 0x104)
        archive.ReadInt(maxInstances);
    if (header.version >= 0x102) {
        FlagsFromBits(archive.ReadInt());
    } else {
        // Chunks before 0x102 hold none of these settings, so fixed values take their place.
        // Switches not listed here keep the value they had.
        restartMinAge = 0.0f;
        restartDelay = 0.2f;
        restartPeriod = 3.0f;
        restartAfterEnd = true;
        boundsCulling = false;
        flagC = true;
        updateOnlyInView = false;
        localSpace = false;
        noRestart = false;
    }
    SerializeReference(archive);
    // Done last, when transform, mask, flags and instance have all been read.
    RebuildEmissionShape();
}

void CPlaceVulkObject::SerializeReference(::CArchive& archive)
{
    if (archive.IsStoring()) {
        // The inner chunk uses the same id as the one around it but has its own version number.
        archive.BeginChunk(kChunkId, kReferenceVersion);
        const int32_t id = GetFile()->WriteId(m_instance);
        archive.WriteInt(id);
        // The writer goes by the pointer and the reader by the id, so the two agree only if the id
        // is 0 exactly when there is no instance.
        if (m_instance) {
            archive.WriteBool(m_instance->emitting);
            archive.WriteFloat(m_instance->value);
            WriteColor(archive, m_instance->tint);
        }
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId);
    const int32_t id = archive.ReadInt();
    if (id == 0)
        return;
    CPlaceEmitterLibrary::CEntry* entry = GetFile()->GetEmitterLibrary()->FindEntry(id);
    if (!entry)
        throw Engine::CException("Can't find emitter by ID '%d'", id);
    // Marks the library entry as referenced by an object of this file.
    entry->used = true;
    // Held by a smart pointer until it is complete, so a failure while reading the fields frees
    // it.
    std::unique_ptr<CPlaceEmitterInstance> instance(
        GetFile()->GetFactory()->CreateEmitterInstance(entry->file, entry->emitter));
    instance->emitting = archive.ReadBool();
    float value = 1.0f;
    archive.ReadFloat(value);
    instance->SetValue(value);
    instance->tint = ReadColor(archive);
    // Ownership passes to the object, and an earlier instance is deleted. OnRead and the callbacks
    // follow only now, when the instance is in place.
    SetInstance(instance.release());
    m_instance->OnRead();
    GetFile()->GetFactory()->BindEmitterCallbacks(this);
}

// --- Cameras ------------------------------------------------------------------------------------

CPlaceCameraObject::CPlaceCameraObject(CPlaceFile* file)
    : CPlaceObject(file), projectionScale(DefaultProjectionScale()), fieldOfView(std::numbers::pi_v<float> / 4.0f)
{
    // Brings the default aspect to lowest terms, as loading does with a stored one; 1920 to 1080
    // would become 16 to 9.
    const auto [numerator, denominator] = Engine::Gcd::ReduceRatio(aspectNumerator, aspectDenominator);
    aspectNumerator = numerator;
    aspectDenominator = denominator;
}

void CPlaceCameraObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(aspectNumerator);
        archive.WriteInt(aspectDenominator);
        // Bits 0, 1 and 3 are inverted: with all five switches false the value is 1 + 2 + 8 = 11.
        archive.WriteInt((flagA ? 0 : 1) | (flagB ? 0 : 2) | (depthStates ? 4 : 0) | (clearDepth ? 0 : 8) |
                         (perspective ? 16 : 0));
        archive.WriteFloat(distance);
        archive.WriteFloat(projectionScale);
        archive.WriteFloat(fieldOfView);
        archive.BeginChunk(kLayersChunkId, kLayersChunkVersion);
        archive.WriteInt(static_cast<int32_t>(layers.size()));
        for (CPlaceLayer* layer : layers)
            archive.WriteInt(GetFile()->WriteId(layer));
        archive.EndChunk();
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId, "Invalid camera chunk");
    // Read into variables first, because the order in which function arguments are evaluated is
    // not fixed and the two could be swapped.
    const int32_t numerator = archive.ReadInt();
    const int32_t denominator = archive.ReadInt();
    const auto [reducedNumerator, reducedDenominator] = Engine::Gcd::ReduceRatio(numerator, denominator);
    aspectNumerator = reducedNumerator;
    aspectDenominator = reducedDenominator;
    const int32_t flags = archive.ReadInt();
    flagA = (flags & 1) == 0;
    flagB = (flags & 2) == 0;
    depthStates = (flags & 4) != 0;
    clearDepth = (flags & 8) == 0;
    perspective = (flags & 16) != 0;
    // Version 0x100 has none of these three; they keep the values from construction.
    if (header.version > 0x100) {
        archive.ReadFloat(distance);
        archive.ReadFloat(projectionScale);
        archive.ReadFloat(fieldOfView);
    }
    // The flag was loaded by SerializeCommon just before; in files older than 0x102 it has the
    // opposite meaning for cameras.
    if (header.version < 0x102)
        Flags().flipY = !Flags().flipY;
    ReadPlaceChunk(archive, kLayersChunkId, "Invalid camera layers chunk");
    const int32_t count = ReadPlaceCount(archive, 4, "camera layers");
    // Only the ids are kept for now. ResolveReferences turns them into layers and has to run once
    // the layers can be found.
    layerIds.resize(static_cast<size_t>(count));
    for (int32_t& id : layerIds)
        archive.ReadInt(id);
}

void CPlaceCameraObject::ResolveReferences()
{
    layers.clear();
    for (int32_t id : layerIds) {
        // Ids without a layer are left out, and the others keep their order.
        if (CPlaceLayer* layer = GetFile()->FindLayerById(id))
            layers.push_back(layer);
    }
    // The ids are used up, so a second call without new ones would leave the camera with no
    // layers.
    layerIds.clear();
}

// --- Meshes -------------------------------------------------------------------------------------

CPlaceMeshObject::~CPlaceMeshObject()
{
    IPlaceObjectFactory* factory = GetFile()->GetFactory();
    std::vector<CPlaceBaseMeshModifier*> modifiers;
    // The object's own list is emptied first, so nothing called during the loop finds a modifier
    // that is already deleted.
    modifiers.swap(m_modifiers);
    for (CPlaceBaseMeshModifier* modifier : modifiers) {
        // The factory is told while the modifier still exists; deleting it is done here, so
        // RemoveModifier must not do so.
        factory->RemoveModifier(this, modifier);
        delete modifier;
    }
}

int32_t CPlaceMeshObject::FlagsToBits() const
{
    // Uses the same layout as the sprite flags for smooth's neighbour and the blend mode, but
    // smooth is bit 0 here. Smooth with blend mode 2 gives 1 + 0x200 = 0x201.
    return (smooth ? 1 : 0) | (cullOffScreen ? 2 : 0) | ((blendMode & 0xF) << 8);
}

void CPlaceMeshObject::FlagsFromBits(int32_t bits)
{
    smooth = (bits & 1) != 0;
    cullOffScreen = (bits & 2) != 0;
    blendMode = (bits >> 8) & 0xF;
}

void CPlaceMeshObject::Refresh()
{
    for (CPlaceBaseMeshModifier* modifier : m_modifiers)
        modifier->RefreshFromMesh();
}

void CPlaceMeshObject::RefreshFromFile()
{
    for (CPlaceBaseMeshModifier* modifier : m_modifiers)
        modifier->RefreshFromFile();
}

void CPlaceMeshObject::UpdateModifiers(double time, double step)
{
    // Sections start each update without a sprite, so a choice from the last frame does not linger
    // when no modifier makes one now.
    for (CPlaceMeshSection& section : sections) {
        section.sprite = nullptr;
        section.piece = 0;
    }
    // Runs in list order, so a later modifier works on what the earlier ones left.
    for (CPlaceBaseMeshModifier* modifier : m_modifiers)
        modifier->Update(time, step);
}

void CPlaceMeshObject::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    for (CPlaceBaseMeshModifier* modifier : m_modifiers)
        modifier->EnumerateReferences(visitor);
}

void CPlaceMeshObject::Serialize(::CArchive& archive, int32_t version)
{
    SerializeCommon(archive, version);
    if (archive.IsStoring()) {
        // These values follow the common record without a chunk of their own, so a reader cannot
        // skip them and each modifier must read exactly what it wrote.
        archive.WriteInt(FlagsToBits());
        archive.WriteInt(static_cast<int32_t>(m_modifiers.size()));
        for (CPlaceBaseMeshModifier* modifier : m_modifiers) {
            // The name is what CreateMeshModifier looks up on loading, so renaming a registered
            // type makes existing files unreadable.
            archive.WriteString(GetModifierTypeName(*modifier));
            modifier->Serialize(archive, version);
        }
        return;
    }
    // Older bodies have no flags word, and the settings stay as they were.
    if (version >= 4130)
        FlagsFromBits(archive.ReadInt());
    // A modifier holds at least the length byte of its type name.
    const int32_t count = ReadPlaceCount(archive, 1, "mesh modifiers");
    // One argument list serves all modifiers: each is constructed with this mesh.
    const Engine::Reflection::CValueList arguments{Engine::Reflection::CValue(this)};
    for (int32_t i = 0; i < count; ++i) {
        Engine::CString typeName;
        archive.ReadString(typeName);
        // If reading its data throws, the modifier is freed here; it goes to the factory only when
        // fully read.
        std::unique_ptr<CPlaceBaseMeshModifier> modifier(CreateMeshModifier(typeName, arguments));
        modifier->Serialize(archive, version);
        GetFile()->GetFactory()->AddModifier(this, modifier.release());
    }
}

} // namespace PlaceSDK
