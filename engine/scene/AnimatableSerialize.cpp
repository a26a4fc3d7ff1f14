// CAnimatable::Serialize: the object reference and the animatable chunk 0xCCDD (the format
// is described in SceneArchive.h).
#include "engine/scene/Animatable.h"

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

using Reflection::CPropertyInfo;
using Reflection::CReflectionRegistry;
using Reflection::CType;

namespace {

// The top bit of the stored flags word is set when m_stored is false, and the other 31 bits carry
// m_flags. An object with flags 0x1 that is not stored writes 0x80000001. A flag placed in the top
// bit of m_flags itself is masked off when writing.
constexpr int32_t kStoredFlagOffBit = int32_t(0x80000000u);
// The smallest stored sub-animation: two strings of at least their length byte.
constexpr int32_t kMinSubAnimBytes = 2;

CString FullTypeName(const CAnimatable& object)
{
    return CReflectionRegistry::GetInstance()->FindType(object.GetClassDescriptor())->GetFullName();
}

// Whether the controller's class produces values of the type (same class descriptor).
bool Produces(CController& controller, const CType& valueType)
{
    const CType* controllerClass = CReflectionRegistry::GetInstance()->FindType(controller.GetClassDescriptor());
    // Class descriptor ids are compared, not type pointers. A controller class without a value
    // type makes GetControllerValueType throw, so the answer is not simply false in that case.
    return GetControllerValueType(controllerClass)->GetClassDesc()->id == valueType.GetClassDesc()->id;
}

// A stored controller that the object reaches already (it would animate itself).
[[noreturn]] void ThrowOwnController(const CString& name)
{
    throw CSceneException("CAnimatable::Serialize(...) : FAILED : Controller of '%s' is part of its own object",
                          name.c_str());
}

} // namespace

bool CAnimatable::Serialize(::CArchive& archive, int version)
{
    return archive.IsStoring() ? Write(archive, version) : Read(archive, version);
}

bool CAnimatable::Write(::CArchive& archive, int version)
{
    const CString className = FullTypeName(*this);
    // Registered before the contents are written, so a controller further down that refers back to
    // this object finds it known and writes only the reference, which ends the recursion.
    const bool written = CSceneArchiveContext::GetInstance()->RegisterObject(m_id, this);
    // Name and id go out for a repeated object too: they are the whole reference then, and the
    // chunk follows only the first time.
    archive.WriteString(className);
    archive.WriteInt(m_id);
    if (written)
        return false;
    archive.BeginChunk(kAnimatableChunkId, kAnimatableChunkVersion);
    archive.WriteInt((m_flags & ~kStoredFlagOffBit) | (m_stored ? 0 : kStoredFlagOffBit));
    archive.WriteString(className);
    // The count precedes the entries, so it is taken in a pass of its own with the same liveness
    // test as the writing loop. With three sub-animations and the second one empty, the count is 2
    // and entries 0 and 2 follow.
    int32_t count = 0;
    for (const CSubAnim& subAnim : m_subAnims)
    {
        if (subAnim.controller.IsAlive())
            ++count;
    }
    archive.WriteInt(count);
    CString name;
    for (size_t i = 0; i < m_subAnims.size(); ++i)
    {
        // Copied: writing a controller must not lose it should the list change meanwhile.
        ref_ptr<CController> controller = m_subAnims[i].controller;
        if (!controller.IsAlive())
            continue;
        GetSubAnimName(name, static_cast<int>(i));
        archive.WriteString(name);
        controller->Serialize(archive, version);
    }
    archive.EndChunk();
    return true;
}

// Reading starts at the chunk. The class name and id that Write puts in front of it are not read
// here, and m_id must already hold the stored id, because the object is registered under it.
bool CAnimatable::Read(::CArchive& archive, int version)
{
    if (CSceneArchiveContext::GetInstance()->RegisterObject(m_id, this))
        return false;
    const Engine::CArchive::CChunkHeader header = ReadExpectedChunk(archive, kAnimatableChunkId, "CAnimatable::Serialize");
    const int32_t word = archive.ReadInt();
    m_stored = (word & kStoredFlagOffBit) == 0;
    m_flags = word & ~kStoredFlagOffBit;
    // From version 0x102 on, the sub-animations follow the flags word directly. For older chunks
    // of a class that answers false to HasOldControllerChunk, nothing more is read here.
    if (header.version > 0x101)
        ReadSubAnims(archive, version);
    else if (HasOldControllerChunk())
        ReadOldSubAnims(archive, version);
    return true;
}

void CAnimatable::ReadSubAnims(::CArchive& archive, int version)
{
    // Read only to move past the stored class name; the entries are matched against this object's
    // own list.
    SerializeTypeName(archive, nullptr);
    const int32_t count = ReadSceneCount(archive, kMinSubAnimBytes, "CAnimatable::Serialize", "sub-animations");
    CString name;
    for (int32_t i = 0; i < count; ++i)
    {
        archive.ReadString(name);
        // The controller is read before its name is looked up, so an entry with an unknown name
        // still uses up its data and the next one starts at the right place. The unused controller
        // is then dropped.
        ref_ptr<CController> controller = ReadControllerRef(archive, version, "CAnimatable::Serialize");
        const int index = FindSubAnimByName(name.c_str());
        if (index < 0)
            continue;
        if (!SetSubAnimController(index, controller))
            ThrowOwnController(name);
    }
}

void CAnimatable::ReadOldSubAnims(::CArchive& archive, int version)
{
    ReadExpectedChunk(archive, kOldControllerChunkId, "CAnimatable::Serialize");
    uint8_t hasControllers = 0;
    archive.ReadByte(hasControllers);
    // Only bit 0 counts. When it is clear, neither the type name nor a count is read.
    if (!(hasControllers & 1))
        return;
    // An unknown type leaves the property list empty: every entry is still read, but none is
    // attached.
    const CType* type = SerializeTypeName(archive, nullptr);
    std::vector<CPropertyInfo*> properties;
    if (type)
        type->GetAllProperties(properties);
    const int32_t count = ReadSceneCount(archive, kMinSubAnimBytes, "CAnimatable::Serialize", "controllers");
    CString name;
    for (int32_t i = 0; i < count; ++i)
    {
        archive.ReadString(name);
        ref_ptr<CController> controller = ReadControllerRef(archive, version, "CAnimatable::Serialize");
        CPropertyInfo* property = nullptr;
        for (CPropertyInfo* candidate : properties)
        {
            if (candidate->GetName() == name)
            {
                property = candidate;
                break;
            }
        }
        if (!property)
            continue;
        // A controller of another value type than the property's is dropped.
        if (controller.IsAlive() && !Produces(*controller, *property->GetValueType()))
            controller = nullptr;
        // The old format is matched by property and not by sub-animation name, since a class may
        // show other names: CRGBAController calls its X component r.
        const int index = FindSubAnimByProperty(property);
        bool linked;
        if (index >= 0)
        {
            linked = SetSubAnimController(index, controller);
        }
        else
        {
            AddSubAnim(controller, property);
            // AddSubAnim returns nothing, so whether the link was accepted is told from the
            // controller that the new last entry holds.
            linked = m_subAnims.back().controller == controller;
        }
        if (!linked)
            ThrowOwnController(name);
    }
}

} // namespace Engine::Scene
