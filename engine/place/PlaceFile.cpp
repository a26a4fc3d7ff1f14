/*
 * Reads and writes the body of a place file and the scene chunk behind it, and keeps the layers,
 * camera record and editor settings in between. A Serialize method serves both directions, so the
 * order of the calls in its two halves is the file format. Pointers are stored as identifiers:
 * writing numbers records through WriteId, reading gathers them in maps and resolves them later,
 * and ResolveAfterLoad empties the maps at the end. Layers and objects are created and destroyed
 * through the factory, which Serialize requires together with the sprite and emitter libraries.
 */
#include "engine/place/PlaceFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "engine/core/base/Exception.h"
#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceEmitters.h"
#include "engine/place/PlaceGeometry.h"
#include "engine/place/PlaceSprites.h"

namespace PlaceSDK {

namespace {

// Written right after the body's chunk header; reading passes over the value.
constexpr uint32_t kBodyConstant = 100000;
constexpr int32_t kLayerReservedChunkId = 0;
constexpr int32_t kLayerReservedChunkVersion = 1;
// From this version on the editor flags are seven bits of one integer; older chunks hold four
// separate bools.
constexpr int32_t kEditorFlagsChunkVersion = 0x102;

// The random generator of all place files, seeded from the clock by the first file made.
Engine::CRandom* PlaceRandom()
{
    static Engine::CRandom random(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return &random;
}

} // namespace

// --- Reading helpers ----------------------------------------------------------------------------

Engine::CArchive::CChunkHeader ReadPlaceChunk(Engine::CArchive& archive, int32_t id, const char* message)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    // A mismatch throws with the caller's message or, when that is null, with a default exception.
    // The version is not judged here but returned for the caller to do so.
    if (header.id != id) {
        if (message)
            throw CPlaceException("%s", message);
        throw CPlaceException();
    }
    return header;
}

void SkipChunkBody(Engine::CArchive& archive, const Engine::CArchive::CChunkHeader& header)
{
    Engine::CAbstractFile* stream = archive.GetStream();
    // The size counts the body only, as the header has already been read. With 40 bytes left a
    // size of 41 throws instead of moving past the end, and a negative size, which would step
    // backwards, throws too.
    const int64_t left = int64_t(stream->GetSize()) - stream->Tell();
    if (header.size < 0 || header.size > left)
        throw Engine::CException("Archive serialization error: Cannot read %d bytes, %d readed", header.size,
                                 static_cast<int>(left < 0 ? 0 : left));
    stream->Skip(header.size);
}

int32_t ReadPlaceCount(Engine::CArchive& archive, int32_t bytesPerItem, const char* what)
{
    const int32_t count = archive.ReadInt();
    Engine::CAbstractFile* stream = archive.GetStream();
    // An item takes at least bytesPerItem bytes, so a count that needs more than is left must be
    // corrupt: with 100 bytes left and 16 per item, 6 passes and 7 (112 bytes) throws. The product
    // is taken in 64 bits so that a huge count cannot wrap round and pass.
    const int64_t left = int64_t(stream->GetSize()) - stream->Tell();
    if (count < 0 || int64_t(count) * std::max(bytesPerItem, 1) > left)
        throw CPlaceException("Count of %s %d is out of range (%lld bytes left)", what, count,
                              static_cast<long long>(left < 0 ? 0 : left));
    return count;
}

// --- Layers -------------------------------------------------------------------------------------

CPlaceLayer::CPlaceLayer(CPlaceFile* file)
    : m_values(&file->Definitions().GetRegistry(), &file->Definitions()), m_file(file)
{
}

CPlaceLayer::~CPlaceLayer()
{
    // The front object is fetched anew each round because the factory may or may not take it out
    // of m_objects while destroying it. The test after the call erases it only if it is still in
    // front, so the same object is not destroyed twice.
    while (!m_objects.empty()) {
        CPlaceObject* object = m_objects.front();
        // The camera record holds a plain pointer, which would dangle once the object is gone.
        if (m_file->Camera().activeCamera == object)
            m_file->Camera().activeCamera = nullptr;
        m_file->GetFactory()->DestroyObject(object);
        if (!m_objects.empty() && m_objects.front() == object)
            m_objects.erase(m_objects.begin());
    }
    // No camera keeps a layer that is gone.
    m_file->ForgetCameraLayer(this);
    // Finds nothing when CPlaceFile::Clear destroys the layer, since that has unlinked it already;
    // it matters for a layer destroyed on its own.
    m_file->EraseLayer(this);
}

void CPlaceLayer::InsertObject(CPlaceObject* object, int index)
{
    // An object already in this layer keeps its position, whatever the index says.
    if (object->m_layer == this)
        return;
    IPlaceObjectFactory* factory = m_file->GetFactory();
    // An object hangs in one place at a time, so it leaves its group or its old layer before it is
    // entered here.
    if (object->m_parentGroup) {
        factory->RemoveFromGroup(object);
    } else if (object->m_layer) {
        factory->RemoveFromLayer(object);
        object->m_layer = nullptr;
    }
    // A second entry for the same object would have the destructor destroy it twice.
    if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end())
        return;
    object->m_layer = this;
    // An index out of range appends: in a layer of 3 objects, 3, 4 and -1 all give the last place.
    if (index < 0 || index > static_cast<int>(m_objects.size()))
        index = static_cast<int>(m_objects.size());
    m_objects.insert(m_objects.begin() + index, object);
}

// The list to shrink is found through the object's own layer field, and an object without a layer
// is left alone. The object is only unlinked, not destroyed.
void CPlaceLayer::RemoveFromLayer(CPlaceObject* object)
{
    CPlaceLayer* layer = object->m_layer;
    if (!layer)
        return;
    object->m_layer = nullptr;
    auto found = std::find(layer->m_objects.begin(), layer->m_objects.end(), object);
    if (found != layer->m_objects.end())
        layer->m_objects.erase(found);
}

void CPlaceLayer::VisitProperties(IPlacePropertyVisitor& visitor)
{
    visitor.Visit(m_values);
    for (CPlaceObject* object : m_objects)
        object->VisitProperties(visitor);
}

void CPlaceLayer::Serialize(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(m_file->WriteId(this));
        archive.WriteString(m_name);
        // Reading takes this value into a local and drops it.
        archive.WriteBool32(true);
        archive.WriteBool32(flag1);
        // Two flags share this integer: flag2 and drawingFlag both set give 6.
        archive.WriteInt((flag2 ? 2 : 0) | (drawingFlag ? 4 : 0));
        // flag4 is stored inverted, so its bit is set when the flag is false: flag3 and flag4 both
        // true give 1, both false give 2.
        archive.WriteInt((flag3 ? 1 : 0) | (flag4 ? 0 : 2));
        archive.BeginChunk(kLayerReservedChunkId, kLayerReservedChunkVersion);
        archive.WriteInt(0);
        archive.EndChunk();
        m_values.Serialize(archive);
        archive.WriteInt(static_cast<int32_t>(m_objects.size()));
        for (CPlaceObject* object : m_objects)
            CPlaceObject::WriteRecord(archive, *object, version);
        archive.EndChunk();
        return;
    }
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != kChunkId)
        throw CPlaceException(" Layer Serialize:Error Chunk ! ");
    // Older chunks carry no identifier, so such a layer cannot be found through FindLayerById.
    if (header.version >= 0x102)
        m_file->RegisterLayerId(archive.ReadInt(), this);
    archive.ReadString(m_name);
    bool reserved = false;
    archive.ReadBool32(reserved);
    archive.ReadBool32(flag1);
    const int32_t bitsA = archive.ReadInt();
    flag2 = (bitsA & 2) != 0;
    drawingFlag = (bitsA & 4) != 0;
    const int32_t bitsB = archive.ReadInt();
    flag3 = (bitsB & 1) != 0;
    flag4 = (bitsB & 2) == 0;
    Engine::CArchive::CChunkHeader reservedChunk;
    archive.ReadChunkHeader(reservedChunk);
    archive.ReadInt();
    m_values.Serialize(archive);
    // An object record holds at least its kind and a chunk header.
    const int32_t count = ReadPlaceCount(archive, 16, "layer objects");
    for (int32_t i = 0; i < count; ++i)
        CPlaceObject::ReadRecord(archive, *m_file, version, this, nullptr);
}

// --- Camera record ------------------------------------------------------------------------------

CPlaceCameraSettings::CPlaceCameraSettings(CPlaceFile* file)
    : fieldOfView(std::numbers::pi_v<float> / 4.0f), projectionScale(DefaultProjectionScale()), m_file(file)
{
}

// Flags 0 to 10 go to bits 4 to 14. Bits 4, 7, 8 and 14 are set when their flag is true, the other
// seven when it is false, so all flags true give 0x4190 and all false give 0x3E60.
int32_t CPlaceCameraSettings::FlagsToBits() const
{
    int32_t bits = 0;
    for (int bit = 4; bit <= 14; ++bit) {
        const bool inverted = !(bit == 4 || bit == 7 || bit == 8 || bit == 14);
        if (flags[bit - 4] != inverted)
            bits |= 1 << bit;
    }
    return bits;
}

// Undoes FlagsToBits, so both must name the same plain bits. A value of 0 makes the flags of the
// inverted bits true and those of the plain bits false.
void CPlaceCameraSettings::FlagsFromBits(int32_t bits)
{
    for (int bit = 4; bit <= 14; ++bit) {
        const bool inverted = !(bit == 4 || bit == 7 || bit == 8 || bit == 14);
        flags[bit - 4] = ((bits >> bit) & 1) != (inverted ? 1 : 0);
    }
}

void CPlaceCameraSettings::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        for (int i = 0; i < 3; ++i)
            archive.WriteInt(integers[i]);
        archive.WriteInt(FlagsToBits());
        archive.WriteInt(0);
        for (int i = 3; i < 7; ++i)
            archive.WriteInt(integers[i]);
        archive.WriteFloat(eye.x);
        archive.WriteFloat(eye.y);
        archive.WriteFloat(eye.z);
        archive.WriteFloat(fieldOfView);
        archive.WriteFloat(distance);
        for (float value : orientation)
            archive.WriteFloat(value);
        // The identifier is 0 without an active camera. The layers are written after this record,
        // and WriteId repeats the number given here when it is asked for the same object again.
        archive.WriteInt(m_file->WriteId(activeCamera));
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId);
    const bool old = header.version < 0x102;
    // Chunks before 0x102 have an extra leading integer, and two integers where newer ones hold
    // the view.
    if (old)
        archive.ReadInt();
    for (int i = 0; i < 3; ++i)
        archive.ReadInt(integers[i]);
    FlagsFromBits(archive.ReadInt());
    archive.ReadInt();
    for (int i = 3; i < 7; ++i)
        archive.ReadInt(integers[i]);
    // An old chunk has no view, so fixed values take its place: the eye at z -100, a distance of
    // 100, a 45° field of view and no active camera.
    if (old) {
        eye = {0.0f, 0.0f, -100.0f};
        fieldOfView = std::numbers::pi_v<float> / 4.0f;
        distance = 100.0f;
        orientation[0] = orientation[1] = orientation[2] = 0.0f;
        orientation[3] = 1.0f;
        archive.ReadInt();
        archive.ReadInt();
        activeCameraId = 0;
        return;
    }
    archive.ReadFloat(eye.x);
    archive.ReadFloat(eye.y);
    archive.ReadFloat(eye.z);
    archive.ReadFloat(fieldOfView);
    archive.ReadFloat(distance);
    for (float& value : orientation)
        archive.ReadFloat(value);
    // Kept as a number because no object has been read yet; ResolveActiveCamera turns it into a
    // pointer after the layers.
    archive.ReadInt(activeCameraId);
}

// --- Editor settings ------------------------------------------------------------------------------

void CPlaceEditorSettings::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteInt(integers[0]);
        int32_t bits = 0;
        // Flag i goes to bit i, so flags 0 and 3 alone give 9.
        for (int i = 0; i < 7; ++i)
            bits |= flags[i] ? 1 << i : 0;
        archive.WriteInt(bits);
        for (int i = 1; i < 5; ++i)
            archive.WriteInt(integers[i]);
        archive.WriteInt(static_cast<int32_t>(entries.size()));
        for (const CEntry& entry : entries) {
            archive.BeginChunk(kEntryChunkId, kEntryChunkVersion);
            archive.WriteInt(entry.value);
            archive.WriteFloat(entry.number);
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kChunkId);
    archive.ReadInt(integers[0]);
    // The old layout fills flags 0 to 3 and leaves 4 to 6 as they were.
    if (header.version < kEditorFlagsChunkVersion) {
        for (int i = 0; i < 4; ++i)
            flags[i] = archive.ReadBool();
    } else {
        const int32_t bits = archive.ReadInt();
        for (int i = 0; i < 7; ++i)
            flags[i] = ((bits >> i) & 1) != 0;
    }
    for (int i = 1; i < 5; ++i)
        archive.ReadInt(integers[i]);
    // Without this, reading into settings already in use would append to the old entries.
    entries.clear();
    // An entry chunk is a 12-byte header, an int32 and a float.
    const int32_t count = ReadPlaceCount(archive, 20, "editor entries");
    for (int32_t i = 0; i < count; ++i) {
        ReadPlaceChunk(archive, kEntryChunkId);
        CEntry entry;
        archive.ReadInt(entry.value);
        archive.ReadFloat(entry.number);
        entries.push_back(entry);
    }
}

// --- Object walk --------------------------------------------------------------------------------

CPlaceObjectIterator::CPlaceObjectIterator(CPlaceFile* file, bool enterGroups, bool enterAllGroups, int layerIndex,
                                           bool singleLayer)
    : m_file(file), m_layerIndex(layerIndex), m_singleLayer(singleLayer), m_enterGroups(enterGroups),
      m_enterAllGroups(enterAllGroups)
{
}

// Walks what lies below one root, which must not be null and is not itself returned. The child
// index of 0 marks the walk as inside a group from the start, so it does not go on to the layers.
CPlaceObjectIterator::CPlaceObjectIterator(CPlaceObject* root, bool enterGroups, bool enterAllGroups)
    : m_file(root->GetFile()), m_childIndex(0), m_current(root), m_enterGroups(enterGroups), m_root(root),
      m_enterAllGroups(enterAllGroups)
{
}

// An empty group is refused, which lets Next take the first child without a check.
// m_enterAllGroups overrules the group's own flag.
bool CPlaceObjectIterator::CanEnter(CPlaceObject* object) const
{
    auto* group = Engine::DynamicCast<CPlaceGroupObject>(object);
    return group && !group->GetChildren().empty() && (m_enterAllGroups || group->Flags().enteredByIteration);
}

// Goes depth first, a group before its children: with groups entered, a layer of group G (children
// A and B) followed by C gives G, A, B, C. A negative child index means the walk stands at layer
// level. m_current is the object returned last, so it must still exist at the next call.
bool CPlaceObjectIterator::Next()
{
    if (!m_root && m_layerIndex >= static_cast<int>(m_file->GetLayers().size()))
        return false;
    if (m_enterGroups && m_current && CanEnter(m_current)) {
        m_childIndex = 0;
        m_current = static_cast<CPlaceGroupObject*>(m_current)->GetChildren().front();
        return true;
    }
    if (m_childIndex >= 0) {
        // The walk still stands on its root, which could not be entered, so there is nothing to
        // return.
        if (m_current == m_root)
            return false;
        if (NextInGroup())
            return true;
        if (m_childIndex >= 0 || m_root)
            return false;
    }
    if (m_root)
        return false;
    return NextInLayers();
}

// The next sibling, climbing out of groups as needed. False with the child index still set
// when the walk is over; false with the child index -1 when it climbed out of a top-level
// group and goes on at layer level.
bool CPlaceObjectIterator::NextInGroup()
{
    while (true) {
        CPlaceGroupObject* parent = m_current->GetParentGroup();
        if (!parent)
            return false;
        const std::vector<CPlaceObject*>& siblings = parent->GetChildren();
        const auto position = std::find(siblings.begin(), siblings.end(), m_current);
        // The place is looked up by pointer instead of being taken from m_childIndex, so inserting
        // or removing an earlier sibling between calls does not make the walk skip or repeat one.
        const size_t next = static_cast<size_t>(position - siblings.begin()) + 1;
        if (position != siblings.end() && next < siblings.size()) {
            m_childIndex = static_cast<int>(next);
            m_current = siblings[next];
            return true;
        }
        // The root's own siblings lie outside the walk; the child index stays set, which makes
        // Next stop.
        if (parent == m_root)
            return false;
        // The search goes on from the parent: when G lies in group F, the object after G's last
        // child is G's next sibling.
        m_current = parent;
        if (!parent->GetParentGroup()) {
            m_childIndex = -1;
            return false;
        }
    }
}

bool CPlaceObjectIterator::NextInLayers()
{
    const std::vector<CPlaceLayer*>& layers = m_file->GetLayers();
    // The index still names the last top-level object, even after a walk through its group, so it
    // moves on before the test.
    ++m_objectIndex;
    while (m_layerIndex < static_cast<int>(layers.size())) {
        const std::vector<CPlaceObject*>& objects = layers[static_cast<size_t>(m_layerIndex)]->GetObjects();
        if (m_objectIndex < static_cast<int>(objects.size())) {
            m_current = objects[static_cast<size_t>(m_objectIndex)];
            return true;
        }
        // An exhausted layer ends the walk here when only one was asked for; otherwise the loop
        // goes on and passes over empty layers.
        if (m_singleLayer)
            break;
        ++m_layerIndex;
        m_objectIndex = 0;
    }
    m_current = nullptr;
    return false;
}

// --- File ---------------------------------------------------------------------------------------

CPlaceFile::CPlaceFile(IPlaceObjectFactory* factory, CPlaceSpriteLib* sprites, CPlaceEmitterLibrary* emitters)
    : m_spriteLib(sprites), m_random(PlaceRandom()), m_values(&m_definitions.GetRegistry(), &m_definitions),
      m_factory(factory), m_camera(this), m_emitterLibrary(emitters), m_editor(this)
{
    // Either library may be null here, but Serialize throws without them.
    if (m_spriteLib)
        m_spriteLib->SetPlaceFile(this);
    if (m_emitterLibrary)
        m_emitterLibrary->SetFile(this);
}

CPlaceFile::~CPlaceFile()
{
    Clear();
}

void CPlaceFile::Clear()
{
    while (!m_layers.empty()) {
        CPlaceLayer* layer = m_layers.front();
        // Unlinked before the factory destroys it, so the loop ends whatever the factory does and
        // the layer's destructor finds nothing left to erase.
        m_layers.erase(m_layers.begin());
        ForgetCameraLayer(layer);
        m_factory->DestroyLayer(layer);
    }
    m_camera.activeCamera = nullptr;
    // The values hold pointers to the definitions and their registry, so they are cleared first.
    m_values.Clear();
    m_definitions.Clear();
}

void CPlaceFile::EraseLayer(CPlaceLayer* layer)
{
    auto found = std::find(m_layers.begin(), m_layers.end(), layer);
    if (found != m_layers.end())
        m_layers.erase(found);
}

// An index out of range appends. The list is not searched for the layer, so it must not be in
// there already: Clear would destroy it twice.
void CPlaceFile::InsertLayerAt(CPlaceLayer* layer, int index)
{
    if (index < 0 || index > static_cast<int>(m_layers.size()))
        index = static_cast<int>(m_layers.size());
    m_layers.insert(m_layers.begin() + index, layer);
}

// The layer's destructor calls this while the layer may still be in m_layers but has lost its
// objects, so the walk passes over it.
void CPlaceFile::ForgetCameraLayer(CPlaceLayer* layer)
{
    ForEachObject(this, [layer](CPlaceObject* object) {
        if (auto* camera = Engine::DynamicCast<CPlaceCameraObject>(object))
            std::erase(camera->layers, layer);
    });
}

// 0 stands for no object and gives null, while an unknown number throws. Numbers can be looked up
// only until ResolveAfterLoad empties the map.
CPlaceObject* CPlaceFile::FindObjectById(int32_t id) const
{
    if (id == 0)
        return nullptr;
    const auto found = m_objectIds.find(id);
    if (found == m_objectIds.end())
        throw CPlaceException("Can't find object by ID : '%d'", id);
    return found->second;
}

// Follows the same rule as FindObjectById, on the layer identifiers.
CPlaceLayer* CPlaceFile::FindLayerById(int32_t id) const
{
    if (id == 0)
        return nullptr;
    const auto found = m_layerIds.find(id);
    if (found == m_layerIds.end())
        throw CPlaceException("Can't find layer by ID : '%d'", id);
    return found->second;
}

int CPlaceFile::LayerIndex(const CPlaceLayer* layer) const
{
    const auto found = std::find(m_layers.begin(), m_layers.end(), layer);
    return found == m_layers.end() ? -1 : static_cast<int>(found - m_layers.begin());
}

// Unlike the object and layer lookups, an unknown identifier gives null here, so the caller has to
// test the result.
CFileChunk* CPlaceFile::FindSpriteReference(int32_t id) const
{
    const auto found = m_spriteReferences.find(id);
    return found == m_spriteReferences.end() ? nullptr : found->second;
}

int32_t CPlaceFile::WriteId(const void* record)
{
    if (!record)
        return 0;
    // Numbers follow the order of first request and start at 1, which leaves 0 for null: the third
    // distinct record gets 3, and asking for the first again still gives 1. The address is the
    // key, so a record must not move during a write.
    const auto [entry, added] = m_writeIds.try_emplace(record, static_cast<int32_t>(m_writeIds.size()) + 1);
    return entry->second;
}

void CPlaceFile::ResolveAfterLoad()
{
    ForEachObject(this, [](CPlaceObject* object) { object->ResolveReferences(); });
    // Emptied only after the walk, so that objects can still look up identifiers while they
    // resolve their references.
    m_objectIds.clear();
    m_layerIds.clear();
}

// Calls only the objects directly in a layer; a group's children are reached only if the group
// passes the visitor on.
void CPlaceFile::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    for (CPlaceLayer* layer : m_layers) {
        for (CPlaceObject* object : layer->GetObjects())
            object->EnumerateReferences(visitor);
    }
}

void CPlaceFile::VisitProperties(IPlacePropertyVisitor& visitor)
{
    visitor.Visit(m_values);
    for (CPlaceLayer* layer : m_layers)
        layer->VisitProperties(visitor);
}

// Gathers the referrers first and words them afterwards. A referrer that holds the item in two
// slots is listed twice, one without an object is left out, and the text is empty when nothing
// refers to the item.
Engine::CString CPlaceFile::DescribeReferences(const void* item)
{
    class CCollect final : public IPlaceReferenceVisitor
    {
    public:
        explicit CCollect(const void* item) : m_item(item) {}
        void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator* referrer) override
        {
            if (slot.Get() == m_item)
                referrers.push_back(referrer);
        }
        std::vector<IPlaceReferenceEnumerator*> referrers;

    private:
        const void* m_item;
    } collect(item);
    EnumerateReferences(collect);
    Engine::CString text;
    for (IPlaceReferenceEnumerator* referrer : collect.referrers) {
        const CPlaceObject* object = referrer->GetReferringObject();
        if (!object)
            continue;
        const CPlaceLayer* layer = object->GetTopLayer();
        if (text.GetLength() > 0)
            text += " ";
        text += Engine::FormatString("(Layer: '%s', Object: '%s')", layer ? layer->GetName().c_str() : "",
                                     object->GetName().c_str());
    }
    return text;
}

void CPlaceFile::SetSmoothOnSpritesAndMeshes()
{
    ForEachObject(this, [](CPlaceObject* object) {
        if (auto* sprite = Engine::DynamicCast<CPlaceSpriteObject>(object)) {
            // The cast alone would also take in classes derived from the sprite class; the kind
            // limits the change to plain sprites.
            if (sprite->GetKind() == kPlaceSprite)
                sprite->smooth = true;
        } else if (auto* mesh = Engine::DynamicCast<CPlaceMeshObject>(object)) {
            mesh->smooth = true;
        }
    });
}

void CPlaceFile::RefreshMeshes()
{
    ForEachObject(this, [](CPlaceObject* object) {
        if (auto* mesh = Engine::DynamicCast<CPlaceMeshObject>(object))
            mesh->RefreshFromFile();
    });
}

CPlaceLayer* CPlaceFile::AddLayer(const Engine::CString& name)
{
    CPlaceLayer* layer = m_factory->CreateLayer(this);
    m_factory->InsertLayer(this, layer, -1);
    layer->SetName(name);
    return layer;
}

// An unknown kind throws before the layer is touched.
CPlaceObject* CPlaceFile::AddObject(CPlaceLayer* layer, int32_t kind, const Engine::CString& name)
{
    CPlaceObject* object = CPlaceObject::CreateOfKind(*this, kind);
    if (!object)
        throw CPlaceException("Unknown place object kind %d", kind);
    m_factory->AddToLayer(layer, object, -1);
    object->SetName(name);
    return object;
}

CPlaceObject* CPlaceFile::AddChild(CPlaceGroupObject* group, int32_t kind, const Engine::CString& name)
{
    CPlaceObject* object = CPlaceObject::CreateOfKind(*this, kind);
    if (!object)
        throw CPlaceException("Unknown place object kind %d", kind);
    m_factory->AddToGroup(group, object, -1);
    object->SetName(name);
    return object;
}

// --- The file body --------------------------------------------------------------------------------

void CPlaceFile::Serialize(::CArchive& archive)
{
    if (!m_factory || !m_spriteLib || !m_emitterLibrary)
        throw CPlaceException("PlaceSDK::CPlaceFile::Serialize(...) : FAILED : Collaborators are not attached");
    if (archive.IsStoring()) {
        // Numbering starts again with each write. The camera, the emitter table and the layers
        // share it, so it must not be cleared between them.
        m_writeIds.clear();
        archive.WriteInt(kMagic);
        archive.WriteInt(static_cast<int32_t>(kVersion));
        archive.BeginChunk(kMagic, static_cast<int32_t>(kVersion));
        archive.WriteInt(static_cast<int32_t>(kBodyConstant));
        SerializeHeader(archive);
        m_camera.Serialize(archive);
        // Done at this point because the table is written ahead of the layers whose emitters it
        // lists.
        m_emitterLibrary->RebuildTable();
        SerializeEmitters(archive);
        m_definitions.SerializeDefinitions(archive);
        m_values.Serialize(archive);
        m_spriteLib->Serialize(archive);
        SerializeLayers(archive, static_cast<int32_t>(kVersion));
        m_editor.Serialize(archive);
        SerializeStrings(archive);
        archive.EndChunk();
        return;
    }

    if (archive.ReadInt() != kMagic)
        throw CPlaceException("Wrong place file ID");
    uint32_t fileVersion = 0;
    archive.ReadInt(fileVersion);
    // A newer file may have a layout this code does not know, so it is refused before the body is
    // read.
    if (fileVersion > kVersion)
        throw CPlaceException("PlaceSDK is outdated");
    Engine::CArchive::CChunkHeader outer;
    archive.ReadChunkHeader(outer);
    if (outer.id != kMagic)
        throw CPlaceException();
    // Two versions steer the read: the body chunk's decides on the emitter table and the layers,
    // the file's on the closing strings.
    const int32_t bodyVersion = outer.version;
    archive.ReadInt();
    SerializeHeader(archive);
    m_camera.Serialize(archive);
    // Bodies up to 4112 have no emitter table, and reading one would consume the definitions that
    // follow.
    if (bodyVersion > 4112)
        SerializeEmitters(archive);
    m_definitions.SerializeDefinitions(archive);
    m_values.Serialize(archive);
    m_spriteLib->Serialize(archive);
    SerializeLayers(archive, bodyVersion);
    m_editor.Serialize(archive);
    // Older files end without the list, so strings from an earlier read are dropped instead.
    if (fileVersion >= kStringListVersion)
        SerializeStrings(archive);
    else
        m_strings.clear();
    // Has to follow the layers, since only then are the identifiers of their objects known.
    ResolveActiveCamera();
}

void CPlaceFile::SerializeHeader(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kHeaderChunkId, kHeaderChunkVersion);
        archive.WriteFloat(headerValue);
        // The second colour precedes the first in the file; both halves keep this order.
        archive.WriteInt(static_cast<int32_t>(secondColor));
        archive.WriteInt(static_cast<int32_t>(firstColor));
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kHeaderChunkId);
    archive.ReadFloat(headerValue);
    archive.ReadInt(secondColor);
    archive.ReadInt(firstColor);
}

void CPlaceFile::SerializeEmitters(::CArchive& archive)
{
    m_emitterLibrary->Serialize(archive);
}

void CPlaceFile::SerializeLayers(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(m_layers.size()));
        for (CPlaceLayer* layer : m_layers)
            layer->Serialize(archive, version);
        return;
    }
    // A layer chunk is at least its header, its identifier and its name's length byte.
    const int32_t count = ReadPlaceCount(archive, 17, "layers");
    // Drops pairs that a read broken off by an exception may have left behind.
    m_pendingParents.clear();
    for (int32_t i = 0; i < count; ++i) {
        CPlaceLayer* layer = m_factory->CreateLayer(this);
        m_factory->InsertLayer(this, layer, -1);
        layer->Serialize(archive, version);
    }
    // Waits until all layers are read, as a parent may stand later in the file than its child.
    ResolveTransformParents();
}

void CPlaceFile::ResolveTransformParents()
{
    const std::vector<std::pair<CPlaceObject*, int32_t>> pending = std::move(m_pendingParents);
    m_pendingParents.clear();
    for (const auto& [object, parentId] : pending) {
        // A number that no object has gives a null parent, where FindObjectById would throw.
        const auto found = m_objectIds.find(parentId);
        CPlaceObject* parent = found == m_objectIds.end() ? nullptr : found->second;
        object->SetTransformParent(parent);
    }
}

void CPlaceFile::SerializeStrings(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(static_cast<int32_t>(m_strings.size()));
        for (const Engine::CString& text : m_strings)
            archive.WriteString(text);
        return;
    }
    const int32_t count = ReadPlaceCount(archive, 1, "strings");
    // Filled as a local and moved over at the end, so a read that throws leaves m_strings as it
    // was.
    std::vector<Engine::CString> strings(static_cast<size_t>(count));
    for (Engine::CString& text : strings)
        archive.ReadString(text);
    m_strings = std::move(strings);
}

void CPlaceFile::ResolveActiveCamera()
{
    const int32_t id = m_camera.activeCameraId;
    // The identifier serves one read; clearing it before the lookup keeps it from lingering when
    // FindObjectById throws.
    m_camera.activeCameraId = 0;
    m_camera.activeCamera = nullptr;
    CPlaceObject* object = FindObjectById(id);
    // An object of another kind is passed over without an error, and no camera is active then.
    if (object && object->GetKind() == kPlaceCamera)
        m_camera.activeCamera = Engine::DynamicCast<CPlaceCameraObject>(object);
}

void CPlaceFile::SerializeSceneTrailer(::CArchive& archive)
{
    if (archive.IsStoring()) {
        // The engine's loader refuses a file without its scene: none is written either.
        if (m_sceneBytes.empty())
            throw CPlaceException("PlaceSDK::CPlaceFile::SerializeSceneTrailer(...) : FAILED : No scene chunk to write");
        // Together with the loop below this makes five zeros, the integers that
        // ReadSceneTrailerHead reads and drops.
        archive.WriteInt(0);
        archive.WriteInt(0);
        for (int i = 0; i < 3; ++i)
            archive.WriteInt(0);
        archive.Write(m_sceneBytes.data(), static_cast<int32_t>(m_sceneBytes.size()));
        return;
    }
    m_sceneBytes.clear();
    ReadSceneTrailerHead(archive);
    Engine::CAbstractFile* stream = archive.GetStream();
    // The chunk is kept as raw bytes, header included, so it is skipped once to find its end and
    // then read again from here. A start of 1000 and an end of 5000 keep 4000 bytes, which writing
    // puts out unchanged.
    const int32_t start = stream->Tell();
    const Engine::CArchive::CChunkHeader header = ReadPlaceChunk(archive, kSceneChunkId);
    SkipChunkBody(archive, header);
    // The scene chunk must be the last thing in the stream, so even one byte after it is refused.
    if (stream->Tell() != stream->GetSize())
        throw CPlaceException("Unexpected data after the scene chunk");
    const int32_t size = stream->Tell() - start;
    stream->Seek(start, Engine::CAbstractFile::kSeekBegin);
    m_sceneBytes.resize(static_cast<size_t>(size));
    archive.Read(m_sceneBytes.data(), size);
}

void CPlaceFile::ReadSceneTrailerHead(::CArchive& archive)
{
    for (int i = 0; i < 5; ++i)
        archive.ReadInt();
}

} // namespace PlaceSDK
