/*
 * Registers the test classes and moves test objects to and from scene-data bytes. A global test
 * environment runs the engine's start-up registration before the first test and then describes
 * three test classes to the reflection system. WriteObjects and ReadObjects work on one shared
 * archive context and empty its object table first, so one call does not see the objects of
 * another. ReadError wraps ReadObjects and takes apart what was read before a failure. CBytes
 * builds matching bytes by hand, low byte first.
 */
#include "tests/engine/scene/SceneTestSupport.h"

#include <cstring>

#include <gtest/gtest.h>

#include "engine/startup/EngineRegistration.h"
#include "engine/scene/SceneRegistration.h"

namespace SceneTest {

using Engine::CString;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::TypeOf;
using Engine::Scene::CSceneArchiveContext;

int CTestObject::liveCount = 0;

CTestObject::CTestObject(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    ++liveCount;
    SetSelf(this);
    ResetSubAnims();
}

CTestObject::~CTestObject()
{
    --liveCount;
}

CSizedObject::CSizedObject(PlaceSDK::CPlaceBaseObject* pTarget) : CTestObject(pTarget)
{
    // The base constructor has already made both calls with a CTestObject pointer; they are
    // repeated here with the derived type.
    SetSelf(this);
    ResetSubAnims();
}

CLabelObject::CLabelObject(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    SetSelf(this);
    ResetSubAnims();
}

int CRecorder::ReceiveMessage(CReferenceTarget* sender, int message)
{
    // Recorded before the base class handles the message, so the order stays that of arrival even
    // if the handling sends further messages.
    messages.push_back(message);
    if (log)
    {
        const CRecorder* from = Engine::DynamicCast<CRecorder>(sender);
        log->push_back((from ? from->tag : std::string("?")) + ">" + tag);
    }
    CAnimatable::ReceiveMessage(sender, message);
    return answer;
}

namespace {

int32_t g_initialIdCounter = 0;

class CSceneEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_initialIdCounter = CAnimatable::GetIdCounter();
        Engine::RunEngineRegistration();

        using Engine::Scene::Registration::AddBases;
        using Engine::Scene::Registration::AddTargetConstructor;
        using Object = CClassRegistration<CTestObject>;
        Object::DefineType(CString("SceneTest::CTestObject"));
        AddTargetConstructor<CTestObject>();
        AddBases<CTestObject, CAnimatable>();
        Object::AddAccessorProperty(CString("Alpha"), &CTestObject::GetAlpha, &CTestObject::SetAlpha);
        Object::AddAccessorProperty(CString("Visible"), &CTestObject::GetVisible, &CTestObject::SetVisible);

        using Sized = CClassRegistration<CSizedObject>;
        Sized::DefineType(CString("SceneTest::CSizedObject"));
        AddTargetConstructor<CSizedObject>();
        AddBases<CSizedObject, CTestObject>();
        Sized::AddAccessorProperty(CString("Size"), &CSizedObject::GetSize, &CSizedObject::SetSize);

        using Label = CClassRegistration<CLabelObject>;
        Label::DefineType(CString("SceneTest::CLabelObject"));
        AddTargetConstructor<CLabelObject>();
        AddBases<CLabelObject, CAnimatable>();
        Label::AddAccessorProperty(CString("Label"), &CLabelObject::GetLabel, &CLabelObject::SetLabel);
    }
};

// The initializer runs before the tests start, early enough for googletest to call SetUp ahead of
// the first one; googletest then owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CSceneEnvironment);

} // namespace

int32_t InitialIdCounter()
{
    return g_initialIdCounter;
}

// --- Bytes --------------------------------------------------------------------------------

CBytes& CBytes::Int(int32_t value)
{
    // Shifting an unsigned copy keeps the sign out of it: 0x1020 becomes 20 10 00 00 and -1
    // becomes FF FF FF FF.
    for (int i = 0; i < 4; ++i)
        m_data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
}

CBytes& CBytes::Float(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return Int(bits);
}

CBytes& CBytes::Double(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        m_data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
}

CBytes& CBytes::Byte(uint8_t value)
{
    m_data.push_back(value);
    return *this;
}

CBytes& CBytes::Str(const std::string& text)
{
    // One byte holds the length, so text must stay below 255 characters; 256 would be stored as 0.
    m_data.push_back(static_cast<uint8_t>(text.size()));
    m_data.insert(m_data.end(), text.begin(), text.end());
    return *this;
}

CBytes& CBytes::Chunk(int32_t id, int32_t version, const CBytes& body)
{
    // The size field counts the body alone: a body of one Int gives size 4 and 16 bytes in all.
    Int(id).Int(version).Int(static_cast<int32_t>(body.m_data.size()));
    return Append(body);
}

CBytes& CBytes::Append(const CBytes& other)
{
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return *this;
}

// --- Writing and reading ------------------------------------------------------------------

std::vector<uint8_t> WriteObjects(std::initializer_list<CAnimatable*> objects)
{
    CSceneArchiveContext* context = CSceneArchiveContext::GetInstance();
    context->ClearObjects();
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    for (CAnimatable* object : objects)
        Engine::Scene::WriteObjectRef(archive, 0x106, object);
    context->ClearObjects();
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

std::vector<ref_ptr<CAnimatable>> ReadObjects(const std::vector<uint8_t>& bytes, int count, int32_t* bytesLeft)
{
    CSceneArchiveContext::GetInstance()->ClearObjects();
    // The memory file is given a writable pointer, so it works on a copy, which must live as long
    // as the file.
    std::vector<uint8_t> copy = bytes;
    Engine::CMemoryFile file(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(&file, false);
    std::vector<ref_ptr<CAnimatable>> objects;
    for (int i = 0; i < count; ++i)
        objects.push_back(Engine::Scene::ReadObjectRef(archive, 0x106, nullptr));
    // Set only when every reference was read; an exception leaves the caller's value as it was.
    if (bytesLeft)
        *bytesLeft = file.GetSize() - file.Tell();
    return objects;
}

std::string ReadError(const std::vector<uint8_t>& bytes, int count)
{
    std::string message = MessageOf([&] { ReadObjects(bytes, count); });
    // After an exception the handles that ReadObjects had collected are gone, and the object table
    // is what still leads to the objects read so far.
    CSceneArchiveContext::GetInstance()->DiscardObjects();
    return message;
}

} // namespace SceneTest
