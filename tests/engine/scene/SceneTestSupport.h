#pragma once
// What the scene tests share: the real start-up registrations run once per process (with
// a few test classes of our own), small animatables with float, bool and string properties,
// a message recorder, a builder of scene-data bytes for hand-made fixtures, and helpers to
// write and read objects through the archive.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/Controller.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/support/TypeNamed.h"

namespace SceneTest {

using Engine::ref_ptr;
using Engine::Scene::CAnimatable;
using Engine::Scene::CController;

// The animatable chunk's id in scene data written by hand.
constexpr int32_t kAnimatable = 0xCCDD;

// "SceneTest::CTestObject": properties "Alpha" (float) and "Visible" (bool).
class CTestObject : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CTestObject, CAnimatable)

public:
    static int liveCount;

    explicit CTestObject(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    ~CTestObject() override;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float value)
    {
        alpha = value;
        ++writes;
    }
    bool GetVisible() const { return visible; }
    void SetVisible(bool value)
    {
        visible = value;
        ++writes;
    }

    float alpha = 0.0f;
    bool visible = false;
    int writes = 0;
};

// "SceneTest::CSizedObject": derived from CTestObject, adds "Size" (float).
class CSizedObject : public CTestObject
{
    ORV_CLASS_DESC_BASE(CSizedObject, CTestObject)

public:
    explicit CSizedObject(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    float GetSize() const { return size; }
    void SetSize(float value) { size = value; }

    float size = 0.0f;
};

// "SceneTest::CLabelObject": one property "Label" (Engine::CString), a type without a
// default controller.
class CLabelObject : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CLabelObject, CAnimatable)

public:
    explicit CLabelObject(PlaceSDK::CPlaceBaseObject* pTarget = nullptr);
    Engine::CString GetLabel() const { return label; }
    void SetLabel(Engine::CString value) { label = value; }

    Engine::CString label;
};

// An animatable that records the messages it receives (with the names of the senders'
// tags) and answers as told. Not registered.
class CRecorder : public CAnimatable
{
    ORV_CLASS_DESC_BASE(CRecorder, CAnimatable)

public:
    explicit CRecorder(std::string recorderTag, std::vector<std::string>* journal = nullptr)
        : tag(std::move(recorderTag)), log(journal)
    {
    }
    int ReceiveMessage(CReferenceTarget* sender, int message) override;

    std::string tag;
    std::vector<std::string>* log;
    std::vector<int> messages;
    int answer = Engine::Scene::kMessageGoOn;
};

// The object id counter before any animatable of this process was made.
int32_t InitialIdCounter();

// Takes the object apart (Discard) and drops the handle.
template <class T>
void TakeApart(ref_ptr<T>& object)
{
    if (object.IsAlive())
        object->Discard();
    object.Reset();
}

using TestSupport::MessageOf;
using TestSupport::Named;

// Scene-data bytes, little-endian, built field by field.
class CBytes
{
public:
    CBytes& Int(int32_t value);
    CBytes& Float(float value);
    CBytes& Double(double value);
    CBytes& Byte(uint8_t value);
    // The archive's string: a length byte below 255, then the characters.
    CBytes& Str(const std::string& text);
    // A 12-byte chunk header followed by the body.
    CBytes& Chunk(int32_t id, int32_t version, const CBytes& body);
    CBytes& Append(const CBytes& other);

    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

// Writes each object as an object reference (scene version 0x106) after emptying the
// object table, and returns the bytes. The table is emptied again afterwards.
std::vector<uint8_t> WriteObjects(std::initializer_list<CAnimatable*> objects);

// Reads object references from the bytes until count objects were read (null included),
// after emptying the object table. The table keeps the objects read until the next
// ClearObjects or DiscardObjects. bytesLeft receives what the reading left unread.
std::vector<ref_ptr<CAnimatable>> ReadObjects(const std::vector<uint8_t>& bytes, int count,
                                              int32_t* bytesLeft = nullptr);

// Reads the bytes as object references and returns the text of the exception that ends the
// reading ("<no exception>" when all count references were read); the objects read are
// taken apart.
std::string ReadError(const std::vector<uint8_t>& bytes, int count = 1);

} // namespace SceneTest
