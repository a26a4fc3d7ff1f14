/*
 * Reads and writes references to scene objects by class name and id, and keeps the table that lets
 * several references share one object. ReadObjectRef finds the type, looks the id up in the
 * context, and otherwise creates the object and lets its Serialize read the body, which may read
 * further references in turn. It does not fill the table itself: sharing depends on RegisterObject
 * having been called for the object. The chunk and count helpers at the end reject data that does
 * not fit before a caller acts on it.
 */
#include "engine/scene/SceneArchive.h"

#include <memory>

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/controllers/Controller.h"
#include "engine/scene/controllers/CurveList.h"

namespace Engine::Scene {

using Reflection::CReflectionRegistry;
using Reflection::CType;

namespace {

// Counts the depth of nested object references while one is read.
class CReadDepthGuard
{
public:
    explicit CReadDepthGuard(int& depth) : m_depth(depth)
    {
        // Throwing before the increment keeps the counter balanced, because the destructor does
        // not run for an object whose constructor threw. Once constructed, the guard also counts
        // down when an exception leaves a nested read.
        if (m_depth >= kMaxReferenceDepth)
        {
            throw CSceneException("ReadObjectRef(...) : FAILED : Object references nested deeper than %d",
                                  kMaxReferenceDepth);
        }
        ++m_depth;
    }
    ~CReadDepthGuard() { --m_depth; }
    // A copy would count the same level down twice.
    CReadDepthGuard(const CReadDepthGuard&) = delete;
    CReadDepthGuard& operator=(const CReadDepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

// --- Context ----------------------------------------------------------------------------

CSceneArchiveContext* CSceneArchiveContext::GetInstance()
{
    static std::unique_ptr<CSceneArchiveContext> instance;
    if (!instance)
    {
        instance = std::make_unique<CSceneArchiveContext>();
        // The table is built only when the context is first asked for, so controller types have to
        // be registered before that call to be found as defaults.
        instance->BuildDefaultControllerTable();
    }
    return instance.get();
}

void CSceneArchiveContext::BuildDefaultControllerTable()
{
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    const CType* controllerType = registry->FindType(Engine::GetClassDesc<CController>());
    for (const auto& [id, type] : registry->GetTypeTable())
    {
        if (!type->IsDefined() || !type->IsDerivedFrom(controllerType))
            continue;
        if (!type->FindAttribute<CDefaultControllerAttribute>())
            continue;
        const CType* valueType = GetControllerValueType(type);
        // Each value type may have one default only. A second one throws, since otherwise the
        // order of the type table would decide which is used.
        if (m_defaultControllers.count(valueType))
        {
            throw CException("Duplicate default controller for type '%s'", valueType->GetName().c_str());
        }
        m_defaultControllers[valueType] = type;
    }
}

CType* CSceneArchiveContext::FindDefaultController(const CType* valueType) const
{
    const auto found = m_defaultControllers.find(valueType);
    return found == m_defaultControllers.end() ? nullptr : found->second;
}

bool CSceneArchiveContext::RegisterObject(int32_t id, CAnimatable* object)
{
    // Returns true only when this very object is already listed under the id; nothing changes
    // then. Suppose id 7 belongs to another object, the counter is 20, and 20 and 21 are taken:
    // the object is renumbered 22, the counter becomes 23, and the next pass finds 22 free and
    // leaves the loop. If the first id is free, neither the object's own id nor the counter is
    // touched.
    for (;;)
    {
        const auto found = m_objects.find(id);
        if (found == m_objects.end())
            break;
        if (found->second.Get() == object && found->second.IsAlive())
            return true;
        // The id is taken: the object gets the first free one from the counter on.
        id = CAnimatable::GetIdCounter();
        // Stepping through uint32_t avoids signed overflow: after the largest int32 the search
        // continues at the smallest.
        while (m_objects.count(id))
            id = static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
        object->SetId(id);
        CAnimatable::SetIdCounter(static_cast<int32_t>(static_cast<uint32_t>(id) + 1u));
    }
    m_objects[id] = object;
    return false;
}

ref_ptr<CAnimatable> CSceneArchiveContext::FindObject(int32_t id) const
{
    const auto found = m_objects.find(id);
    return found == m_objects.end() ? ref_ptr<CAnimatable>() : found->second;
}

void CSceneArchiveContext::ClearObjects()
{
    // The entries are released from a local table when the function returns. A destructor that
    // calls back into the context then meets an empty table, not one that is half cleared.
    CObjectTable released;
    released.swap(m_objects);
}

void CSceneArchiveContext::DiscardObjects()
{
    DiscardAll(m_objects);
    ClearObjects();
}

void CSceneArchiveContext::DiscardAll(const CObjectTable& objects)
{
    for (const auto& [id, object] : objects)
    {
        if (!object.IsAlive())
            continue;
        // Dropping the table's references would not free linked objects, since links hold both
        // sides alive. Discard removes those links first.
        object->Discard();
        if (CCurveList* list = Engine::DynamicCast<CCurveList>(object.Get()))
        {
            // A curve list holds its curves without links, so they are removed separately, from
            // the last index down.
            while (list->GetSubAnimCount() > 0)
                list->RemoveSubAnim(list->GetSubAnimCount() - 1);
        }
    }
}

// --- References -------------------------------------------------------------------------

ref_ptr<CAnimatable> ReadObjectRef(::CArchive& archive, int version, PlaceSDK::CPlaceBaseObject* target)
{
    if (archive.IsStoring())
        return nullptr;
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    // Stays in scope while Serialize runs below, which is where nested references come back into
    // this function.
    CReadDepthGuard depth(context->ReadDepth());
    CString name;
    archive.ReadString(name);
    // No id follows this name, so nothing more may be read.
    if (name == "NULL")
        return nullptr;
    CType* type = CReflectionRegistry::GetInstance()->FindTypeByName(name);
    if (!type)
        throw CSceneException("ReadObjectRef(...) : FAILED : Unknown class name '%s'", name.c_str());
    const int32_t id = archive.ReadInt();
    ref_ptr<CAnimatable> shared = context->FindObject(id);
    // An id match alone is not enough: if the listed object has another class, a new one is
    // created. Returning here reads no body, so a repeated reference has to consist of the name
    // and id alone.
    if (shared.IsAlive() && shared->GetClassDescriptor()->id == type->GetClassDesc()->id)
        return shared;
    ref_ptr<CAnimatable> object = CreateAnimatable(type, target);
    // Set before the body is read, so that Serialize already sees the stored id.
    object->SetId(id);
    if (object.IsAlive())
        object->Serialize(archive, version);
    return object;
}

ref_ptr<CController> ReadControllerRef(::CArchive& archive, int version, const char* reader)
{
    ref_ptr<CAnimatable> object = ReadObjectRef(archive, version, nullptr);
    // A "NULL" reference is a valid absent controller and gives null; only an object of another
    // class is an error.
    if (!object.IsAlive())
        return nullptr;
    CController* controller = Engine::DynamicCast<CController>(object.Get());
    if (!controller)
    {
        CString typeName;
        object->GetTypeName(typeName);
        throw CSceneException("%s(...) : FAILED : Object of type '%s' stored as a controller", reader,
                              typeName.c_str());
    }
    return controller;
}

void WriteObjectRef(::CArchive& archive, int version, CAnimatable* object)
{
    if (!object || object->GetRefCount() <= 0)
    {
        archive.WriteString(CString("NULL"));
        return;
    }
    // No class name or id is added here, yet ReadObjectRef expects both ahead of the body, so the
    // object's Serialize has to write them when storing.
    object->Serialize(archive, version);
}

CType* SerializeTypeName(::CArchive& archive, CType* type)
{
    if (archive.IsStoring())
    {
        // The readers pass no type; handed a storing archive they must not write through null.
        if (!type)
            throw CSceneException("SerializeTypeName(...) : FAILED : No type to write");
        archive.WriteString(type->GetFullName());
        return type;
    }
    CString name;
    archive.ReadString(name);
    // The result is passed on unchecked; a caller has to handle a name without a type, as
    // ReadObjectRef does by throwing.
    return CReflectionRegistry::GetInstance()->FindTypeByName(name);
}

ref_ptr<CAnimatable> CreateAnimatable(CType* type, PlaceSDK::CPlaceBaseObject* target)
{
    const CType* animatable = CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<CAnimatable>());
    // The id comparison admits CAnimatable itself, and IsDerivedFrom admits its subclasses.
    if (type->GetClassDesc()->id != animatable->GetClassDesc()->id && !type->IsDerivedFrom(animatable))
    {
        throw CSceneException("CreateAnimatable(...) : FAILED : Type '%s' is not a scene object",
                              type->GetFullName().c_str());
    }
    Reflection::CValueList arguments;
    // The target is passed as the one constructor argument even when it is null.
    arguments.emplace_back(target);
    Reflection::CValue created;
    try
    {
        created = type->CreateInstance(arguments);
    }
    catch (const Reflection::CCreateInstanceException& error)
    {
        throw CSceneException("CreateAnimatable(...) : FAILED : Can't create '%s' (%s)", type->GetFullName().c_str(),
                              error.what());
    }
    return created.CastToClass<CAnimatable>();
}

// --- Chunks and counts ------------------------------------------------------------------

Engine::CArchive::CChunkHeader ReadExpectedChunk(Engine::CArchive& archive, int32_t id, const char* reader)
{
    Engine::CArchive::CChunkHeader header;
    archive.ReadChunkHeader(header);
    if (header.id != id)
    {
        throw CSceneException("%s(...) : FAILED : Chunk '0x%X' found where chunk '0x%X' was expected", reader,
                              static_cast<unsigned>(header.id), static_cast<unsigned>(id));
    }
    // Only the id has been checked; judging the version is left to the caller.
    return header;
}

void SerializeEmptyChunk(Engine::CArchive& archive, int32_t id, int32_t version, const char* reader)
{
    if (archive.IsStoring())
    {
        archive.BeginChunk(id, version);
        archive.EndChunk();
    }
    else
    {
        ReadExpectedChunk(archive, id, reader);
    }
}

int32_t ReadSceneCount(Engine::CArchive& archive, int32_t bytesPerItem, const char* reader, const char* what)
{
    const int32_t count = archive.ReadInt();
    CAbstractFile* stream = archive.GetStream();
    const int64_t left = int64_t(stream->GetSize()) - stream->Tell();
    // With 12 bytes left and 5 per item, a count of 2 needs 10 and passes, while 3 needs 15 and
    // throws. The product is formed in 64 bits because a large count would overflow 32. Item sizes
    // below 1 count as 1, so a count can never exceed the bytes left.
    if (count < 0 || int64_t(count) * (bytesPerItem > 1 ? bytesPerItem : 1) > left)
    {
        throw CSceneException("%s(...) : FAILED : Count of %s '%d' is out of range (%lld bytes left)", reader, what,
                              count, static_cast<long long>(left < 0 ? 0 : left));
    }
    return count;
}

} // namespace Engine::Scene
