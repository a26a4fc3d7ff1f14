#include "engine/scene/SubScene.h"

#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/SceneItems.h"
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

namespace {

// The end of the inline object header that chunks before version 0x106 store.
constexpr int32_t kInlineObjectEndChunkId = 0xA1B3;
// The smallest stored item of each list: a range (a string of at least its length byte and
// two doubles), an object reference ("NULL"), a name with a controller reference.
constexpr int32_t kMinRangeBytes = 1 + 8 + 8;
constexpr int32_t kMinObjectBytes = 5;
constexpr int32_t kMinPairBytes = 1 + kMinObjectBytes;

const char* const kSubSceneReader = "CSubScene::Serialize";

} // namespace

CSubScene::CSubScene(PlaceSDK::CPlaceBaseObject* /*pTarget*/) : m_name("SubScene1")
{
}

CSubScene::~CSubScene()
{
    while (!m_objects.empty())
        RemoveSubAnim(0);
}

int CSubScene::ReceiveMessage(CReferenceTarget* sender, int message)
{
    CAnimatable::ReceiveMessage(sender, message);
    if (message == kMessageChanged)
    {
        // The time to re-evaluate at is the scene's; a sub-scene outside a scene has none.
        if (CScene* scene = GetScene())
            ReevaluateObject(Engine::DynamicCast<CAnimatable>(sender), scene->GetInterval().mappedTime);
    }
    return kMessageGoOn;
}

void CSubScene::GetName(CString& name)
{
    name = m_name;
}

// --- Items ----------------------------------------------------------------------------------

void CSubScene::RemoveSubAnim(int index)
{
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
        return;
    ref_ptr<CAnimatable> object = std::move(m_objects[static_cast<size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    NotifyDependents(kMessageDetached, true);
    if (object.IsAlive())
        object->Discard();
}

int CSubScene::GetSubAnimCount()
{
    return static_cast<int>(m_objects.size());
}

ref_ptr<CAnimatable> CSubScene::GetSubAnim(int index)
{
    if (index < 0 || index >= static_cast<int>(m_objects.size()))
        return nullptr;
    return m_objects[static_cast<size_t>(index)];
}

void CSubScene::GetSubAnimName(CString& name, int index)
{
    ref_ptr<CAnimatable> object = GetSubAnim(index);
    if (object.IsAlive())
        object->GetName(name);
    else
        name = CString();
}

const char* CSubScene::GetNameChars() const
{
    return m_name.IsEmpty() ? nullptr : m_name.c_str();
}

void CSubScene::SetName(const char* name)
{
    m_name = name;
}

ref_ptr<CAnimatable> CSubScene::GetObject(int index)
{
    return GetSubAnim(index);
}

bool CSubScene::AddItem(ref_ptr<CAnimatable> object)
{
    return SceneItems::Add(*this, m_objects, std::move(object));
}

int CSubScene::IndexOfItem(const CAnimatable* object) const
{
    return SceneItems::IndexOf(m_objects, object);
}

void CSubScene::RemoveAllItems()
{
    while (!m_objects.empty())
        RemoveSubAnim(0);
}

// --- Evaluation -----------------------------------------------------------------------------

void CSubScene::EvaluateObjects(double time)
{
    for (size_t i = 0; i < m_objects.size(); ++i)
    {
        if (!m_enabled)
            continue;
        ref_ptr<CAnimatable> object = m_objects[i];
        object->Evaluate(time);
    }
}

void CSubScene::ReevaluateObject(ref_ptr<CAnimatable> object, double time)
{
    if (IsEvaluating())
        return;
    CEvaluationScope evaluating;
    if (object.IsAlive())
    {
        object->Evaluate(time);
        return;
    }
    for (size_t i = 0; i < m_objects.size(); ++i)
    {
        ref_ptr<CAnimatable> item = m_objects[i];
        item->Evaluate(time);
    }
}

CScene* CSubScene::GetScene() const
{
    const CRefList& dependents = GetDependents();
    return dependents.empty() ? nullptr : Engine::DynamicCast<CScene>(dependents.front().Get());
}

// --- Scene data -----------------------------------------------------------------------------

bool CSubScene::Serialize(::CArchive& archive, int version)
{
    if (archive.IsStoring())
    {
        if (CAnimatable::Serialize(archive, version))
            Write(archive, version);
    }
    else
    {
        Read(archive, version);
    }
    return true;
}

void CSubScene::Write(::CArchive& archive, int version)
{
    archive.BeginChunk(kChunkId, kChunkVersion);
    archive.WriteInt(static_cast<int32_t>(m_ranges.size()));
    for (const CNamedRange& range : m_ranges)
    {
        archive.WriteString(range.name);
        archive.WriteDouble(range.first);
        archive.WriteDouble(range.second);
    }
    archive.WriteString(m_name);
    archive.WriteInt(static_cast<int32_t>(m_objects.size()));
    archive.WriteDouble(m_timeSpan);
    archive.WriteInt(m_enabled ? 1 : 0);
    // Copied: writing an object must not lose it should the list change meanwhile.
    const std::vector<ref_ptr<CAnimatable>> objects = m_objects;
    for (const ref_ptr<CAnimatable>& object : objects)
        WriteObjectRef(archive, version, object.Get());
    archive.EndChunk();
}

void CSubScene::Read(::CArchive& archive, int version)
{
    RemoveAllItems();
    if (version > 0x103 && !CAnimatable::Serialize(archive, version))
        return;
    int32_t chunkVersion = 0x101;
    if (version > 0x102)
    {
        Engine::CArchive::CChunkHeader header;
        archive.ReadChunkHeader(header);
        if (header.id != kChunkId)
            throw CSceneException("SubScene serialization error");
        chunkVersion = header.version;
        // Chunks from 0x105 carry the animatable part inside; when it was read above, the
        // object is registered already and this reads nothing.
        if (chunkVersion >= 0x105)
            CAnimatable::Serialize(archive, version);
        if (chunkVersion >= 0x107)
            ReadRanges(archive);
        archive.ReadString(m_name);
    }
    const int32_t count = ReadSceneCount(archive, kMinObjectBytes, kSubSceneReader, "objects");
    if (chunkVersion >= 0x103)
        archive.ReadDouble(m_timeSpan);
    if (chunkVersion >= 0x104)
        m_enabled = (archive.ReadInt() & 1) != 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (chunkVersion > 0x105)
        {
            ref_ptr<CAnimatable> object = ReadObjectRef(archive, version, nullptr);
            if (object.IsAlive())
                AddItem(object);
        }
        else
        {
            ReadInlineObject(archive, version);
        }
    }
}

void CSubScene::ReadRanges(::CArchive& archive)
{
    const int32_t count = ReadSceneCount(archive, kMinRangeBytes, kSubSceneReader, "ranges");
    m_ranges.assign(static_cast<size_t>(count), CNamedRange());
    for (CNamedRange& range : m_ranges)
    {
        archive.ReadString(range.name);
        archive.ReadDouble(range.first);
        archive.ReadDouble(range.second);
    }
}

// The inline form: class name; int32 (ignored); chunk header 0xCCDD; int32 flags (ignored);
// chunk header 0x12D2; byte (ignored); class name again (the object is created from this
// one); int32 count n; n x {sub-animation name, controller reference}; chunk header 0xA1B3;
// then the object's own data, read by its Serialize (animatable chunk included). The
// headers only mark the fields: their sizes are not used.
void CSubScene::ReadInlineObject(::CArchive& archive, int version)
{
    CString className;
    archive.ReadString(className);
    archive.ReadInt();
    ReadExpectedChunk(archive, kAnimatableChunkId, kSubSceneReader);
    archive.ReadInt();
    ReadExpectedChunk(archive, kOldControllerChunkId, kSubSceneReader);
    uint8_t ignored = 0;
    archive.ReadByte(ignored);
    archive.ReadString(className);
    const int32_t count = ReadSceneCount(archive, kMinPairBytes, kSubSceneReader, "controllers");
    std::vector<std::pair<CString, ref_ptr<CController>>> pairs;
    for (int32_t i = 0; i < count; ++i)
    {
        CString name;
        archive.ReadString(name);
        ref_ptr<CController> controller = ReadControllerRef(archive, version, kSubSceneReader);
        pairs.emplace_back(name, std::move(controller));
    }
    ReadExpectedChunk(archive, kInlineObjectEndChunkId, kSubSceneReader);

    Reflection::CType* type = Reflection::CReflectionRegistry::GetInstance()->FindTypeByName(className);
    if (!type)
        throw CSceneException("%s(...) : FAILED : Unknown class name '%s'", kSubSceneReader, className.c_str());
    ref_ptr<CAnimatable> object = CreateAnimatable(type, nullptr);
    object->Serialize(archive, version);
    for (const auto& [name, controller] : pairs)
    {
        if (!controller.IsAlive())
            continue;
        // A name that the object does not have drops the controller.
        const int index = object->FindAnySubAnimByName(name.c_str());
        if (index >= 0 && !object->SetSubAnimController(index, controller))
        {
            throw CSceneException("%s(...) : FAILED : Controller of '%s' is part of its own object", kSubSceneReader,
                                  name.c_str());
        }
    }
    AddItem(object);
}

} // namespace Engine::Scene
