/*
 * Maps play time to scene time, runs the sub-scenes at that time, and stores or loads the whole
 * scene as one chunk. SerializeScene empties the shared object table, then goes to Write or Read,
 * whose field orders have to match. Read replaces the name, interval and sub-scenes in place,
 * choosing by chunk version how the sub-scenes are stored. EvaluateSubScenes expects a time that
 * is already mapped, whereas a change message is answered with the mappedTime kept in the
 * interval, so whoever maps a time has to store the result there.
 */
#include "engine/scene/Scene.h"

#include <cmath>
#include <utility>

#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/SceneItems.h"

namespace Engine::Scene {

namespace {

// The smallest stored sub-scene: a "NULL" reference, or the "SBSC" header of a body.
constexpr int32_t kMinSubSceneBytes = 5;

const char* const kReader = "CScene::SerializeScene";

} // namespace

// --- Interval -------------------------------------------------------------------------------

double CSceneInterval::MapTime(double t) const
{
    // With start 10 and end 30, t = 65 passes n = 3 whole lengths of 20 and leaves t' = 5: forward
    // gives 15, reverse 25, and ping-pong 25 because n is odd. At t = 45, n is 2 and t' is again
    // 5, so ping-pong gives 15.
    double wrapped = t;
    bool odd = false;
    if (!endless)
    {
        const double length = std::fabs(end - start);
        if (length != 0.0)
        {
            // Kept in double: the periods passed outgrow any int long before the time does.
            const double periods = std::trunc(t / length);
            wrapped = t - length * periods;
            // Compared with zero rather than one because fmod keeps the sign of its first operand:
            // n = -3 gives -1, which still counts as odd.
            odd = std::fmod(periods, 2.0) != 0.0;
        }
    }
    switch (mode)
    {
    case kForward:
        return start + wrapped;
    case kReverse:
        return (endless ? kEndlessEnd : end) - wrapped;
    case kPingPong:
        return odd ? end - wrapped : start + wrapped;
    default:
        return wrapped;
    }
}

double CSceneInterval::GetEnd() const
{
    return endless ? kEndlessEnd : end;
}

void CSceneInterval::Serialize(::CArchive& archive)
{
    if (archive.IsStoring())
    {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteDouble(start);
        archive.WriteDouble(end);
        archive.WriteFloat(speed);
        archive.WriteInt(mode);
        archive.WriteBool32(endless);
        archive.EndChunk();
        return;
    }
    ReadExpectedChunk(archive, kChunkId, "CSceneInterval::Serialize");
    archive.ReadDouble(start);
    archive.ReadDouble(end);
    archive.ReadFloat(speed);
    archive.ReadInt(mode);
    archive.ReadBool32(endless);
}

// --- Scene ----------------------------------------------------------------------------------

CScene::CScene() : m_name("Default Scene")
{
}

CScene::~CScene()
{
    // The base destructor takes apart only references and dependents, not this list, so the
    // sub-scenes have to be discarded here.
    while (!m_subScenes.empty())
        RemoveSubAnim(0);
}

int CScene::ReceiveMessage(CReferenceTarget* sender, int message)
{
    CAnimatable::ReceiveMessage(sender, message);
    if (message == kMessageChanged)
    {
        // Senders that are not sub-scenes are ignored. The stored mappedTime is used because the
        // message carries no time.
        if (CSubScene* subScene = Engine::DynamicCast<CSubScene>(sender))
            subScene->ReevaluateObject(nullptr, m_interval.mappedTime);
    }
    return kMessageGoOn;
}

void CScene::GetName(CString& name)
{
    name = m_name;
}

void CScene::RemoveSubAnim(int index)
{
    if (index < 0 || index >= static_cast<int>(m_subScenes.size()))
        return;
    // This extra reference keeps the sub-scene alive through its own Discard and until the method
    // returns, even after the slot is gone.
    ref_ptr<CSubScene> subScene = m_subScenes[static_cast<size_t>(index)];
    if (subScene.IsAlive())
        subScene->Discard();
    m_subScenes[static_cast<size_t>(index)].Reset();
    m_subScenes.erase(m_subScenes.begin() + index);
    // Sent after the erase, so a dependent that looks at the list on this message no longer finds
    // the sub-scene.
    NotifyDependents(kMessageDetached, true);
}

int CScene::GetSubAnimCount()
{
    return static_cast<int>(m_subScenes.size());
}

ref_ptr<CAnimatable> CScene::GetSubAnim(int index)
{
    if (index < 0 || index >= static_cast<int>(m_subScenes.size()))
        return nullptr;
    return m_subScenes[static_cast<size_t>(index)];
}

void CScene::GetSubAnimName(CString& name, int index)
{
    ref_ptr<CAnimatable> item = GetSubAnim(index);
    const CSubScene* subScene = Engine::DynamicCast<CSubScene>(item.Get());
    name = subScene ? CString(subScene->GetNameChars()) : CString();
}

const char* CScene::GetNameChars() const
{
    return m_name.IsEmpty() ? nullptr : m_name.c_str();
}

void CScene::SetName(const char* name)
{
    m_name = name;
}

bool CScene::AddItem(ref_ptr<CSubScene> subScene)
{
    return SceneItems::Add(*this, m_subScenes, std::move(subScene));
}

int CScene::IndexOfItem(const CAnimatable* object) const
{
    return SceneItems::IndexOf(m_subScenes, object);
}

void CScene::RemoveAllItems()
{
    while (!m_subScenes.empty())
        RemoveSubAnim(0);
}

// --- Evaluation -----------------------------------------------------------------------------

void CScene::EvaluateSubScenes(double time, int index)
{
    if (index >= 0)
    {
        if (index < static_cast<int>(m_subScenes.size()))
        {
            ref_ptr<CSubScene> subScene = m_subScenes[static_cast<size_t>(index)];
            subScene->EvaluateObjects(time);
        }
        return;
    }
    // The size is read again on each pass and the entry is held by its own reference, so
    // evaluation may change the list without leaving a stale iterator or a freed sub-scene.
    for (size_t i = 0; i < m_subScenes.size(); ++i)
    {
        ref_ptr<CSubScene> subScene = m_subScenes[i];
        subScene->EvaluateObjects(time);
    }
}

void CScene::EvaluateAtLoad(double time)
{
    for (size_t i = 0; i < m_subScenes.size(); ++i)
    {
        // Tested before the scope below is opened, and that scope ends with each pass. A call made
        // while an evaluation is already running therefore skips the sub-scenes instead of
        // nesting.
        if (IsEvaluating())
            continue;
        CEvaluationScope evaluating;
        ref_ptr<CSubScene> subScene = m_subScenes[i];
        if (CScene* scene = subScene->GetScene())
        {
            scene->m_interval.time = time;
            // With the default interval (speed 5, 0 to 50), time 12 becomes play time 60 and
            // mappedTime 10, while the objects below still receive 12.
            scene->m_interval.mappedTime = scene->m_interval.MapTime(time * scene->m_interval.speed);
        }
        for (size_t j = 0; j < subScene->GetObjects().size(); ++j)
        {
            ref_ptr<CAnimatable> object = subScene->GetObjects()[j];
            object->Evaluate(time);
        }
    }
}

// --- Scene data -----------------------------------------------------------------------------

bool CScene::SerializeScene(::CArchive& archive)
{
    // Ids are matched against this table while reading. An entry left from earlier scene data with
    // the same id and class would be returned in place of the object stored here.
    CSceneArchiveContext::GetInstance()->ClearObjects();
    if (archive.IsStoring())
        Write(archive);
    else
        Read(archive);
    return true;
}

void CScene::Write(::CArchive& archive)
{
    archive.BeginChunk(kChunkId, kChunkVersion);
    archive.WriteString(m_name);
    m_interval.Serialize(archive);
    archive.WriteInt(GetIdCounter());
    archive.WriteInt(static_cast<int32_t>(m_subScenes.size()));
    // Iterating over a copy keeps the loop valid and each sub-scene alive should the list change
    // during Serialize, and the number written still matches the count above.
    const std::vector<ref_ptr<CSubScene>> subScenes = m_subScenes;
    for (const ref_ptr<CSubScene>& subScene : subScenes)
        subScene->Serialize(archive, kChunkVersion);
    archive.EndChunk();
}

void CScene::Read(::CArchive& archive)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != kChunkId || header.version <= 0x100)
        throw CSceneException("Scene serialization error: File ID Wrong or Old File Version");
    const int32_t version = header.version;
    archive.ReadString(m_name);
    m_interval.Serialize(archive);
    if (version >= 0x102)
    {
        const int32_t stored = archive.ReadInt();
        // The counter is only ever raised here: at 40, a stored 25 leaves it alone and a stored 90
        // moves it to 90. Lowering it could hand out ids that living objects already have.
        if (GetIdCounter() < stored)
            SetIdCounter(stored);
    }
    RemoveAllItems();
    if (version >= 0x103)
    {
        const int32_t count = ReadSceneCount(archive, kMinSubSceneBytes, kReader, "sub-scenes");
        for (int32_t i = 0; i < count; ++i)
            ReadSubScene(archive, version);
        return;
    }
    ref_ptr<CSubScene> subScene(new CSubScene);
    subScene->SetName("SubScene1");
    // Added before its body is read, unlike the 0x103 path in ReadSubScene, so an error in the
    // body leaves this sub-scene in the list.
    AddItem(subScene);
    subScene->Serialize(archive, version);
}

void CScene::ReadSubScene(::CArchive& archive, int version)
{
    if (version < 0x104)
    {
        ref_ptr<CSubScene> subScene(new CSubScene);
        subScene->Serialize(archive, version);
        AddItem(subScene);
        return;
    }
    ref_ptr<CAnimatable> object = ReadObjectRef(archive, version, nullptr);
    // A "NULL" reference is skipped without error, so the scene can end up with fewer sub-scenes
    // than the stored count.
    if (!object.IsAlive())
        return;
    CSubScene* subScene = Engine::DynamicCast<CSubScene>(object.Get());
    if (!subScene)
    {
        CString typeName;
        object->GetTypeName(typeName);
        throw CSceneException("%s(...) : FAILED : Object of type '%s' stored as a sub-scene", kReader,
                              typeName.c_str());
    }
    AddItem(subScene);
}

} // namespace Engine::Scene
