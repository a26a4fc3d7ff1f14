// Fuzz target of scene data: the bytes are read as object references (controllers, curve
// lists and the animatables they are made of) through the scene reader, one after another
// until the data ends or the reader refuses it; whatever was read is then evaluated as a
// frame does, edited as a key editor does (hit tests, selections of keys and Bezier handles,
// moved values and times), compared and combined through its value type, evaluated again,
// written back through the scene writer and taken apart.
//
// Seeds: fuzz/corpus/scene_data/, written by tools/scenedata (scenecorpus scene_data).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/controllers/Controller.h"
#include "fuzz/support/SceneFuzz.h"

namespace {

using Engine::ref_ptr;
using namespace Engine::Scene;

constexpr int kSceneVersion = 0x106;

// The evaluation a frame makes of a controller, at times around and far outside any keys.
void Evaluate(CController& controller)
{
    for (const double t : {-1.0e12, -3.5, 0.0, 0.25, 7.0, 99.5, 1.0e12})
    {
        try
        {
            Engine::Reflection::CValue value;
            controller.GetValue(t, value);
        }
        catch (const Engine::CException&)
        {
            // A curve of another value type: the conversion error is the answer.
        }
    }
}

// Key times moved and stretched.
class CStretch : public CTimeMapper
{
public:
    void Map(double& out, double t) override { out = 1.5 * t + 0.25; }
};

// What a key editor does with the keys read: selects whatever a wide hit test finds (keys
// and handles), moves the selection's values by a value of the controller's own type and
// its times, then every time.
void Edit(CController& controller)
{
    std::vector<CKeySelection> hits;
    controller.HitTestKeys(hits, -1.0e12, 1.0e12, -1.0e30f, 1.0e30f, 0x20);
    controller.SelectKeys(0, &hits);
    CStretch stretch;
    try
    {
        Engine::Reflection::CValue delta;
        controller.GetValue(0.5, delta);
        controller.OffsetKeyValues(delta, 1);
    }
    catch (const Engine::CException&)
    {
        // No value at that time, or one of another type: the conversion error is the answer.
    }
    controller.TransformKeyTimes(stretch, 1 | 4);
    controller.TransformKeyTimes(stretch, 2);
    controller.NormalizeKeyValues(0);
}

// Values of two times compared and subtracted through their value type (lists of
// different lengths included).
void Combine(CController& controller)
{
    try
    {
        Engine::Reflection::CValue early;
        Engine::Reflection::CValue late;
        controller.GetValue(0.25, early);
        controller.GetValue(7.0, late);
        Engine::Reflection::CValue difference;
        if (!Engine::Reflection::CValue::Equals(early, late))
            Engine::Reflection::CValue::Subtract(difference, late, early);
    }
    catch (const Engine::CException&)
    {
        // A type without comparison or arithmetic, or an empty value.
    }
}

void WriteBack(const std::vector<ref_ptr<CAnimatable>>& objects)
{
    CSceneArchiveContext::GetInstance()->ClearObjects();
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    for (const ref_ptr<CAnimatable>& object : objects)
        WriteObjectRef(archive, kSceneVersion, object.Get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SceneFuzz::RegisterTypes();
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;

    std::vector<uint8_t> bytes(data, data + size);
    Engine::CMemoryFile file(bytes.data(), static_cast<int32_t>(bytes.size()));
    ::CArchive archive(&file, false);
    CSceneArchiveContext::GetInstance()->ClearObjects();
    std::vector<ref_ptr<CAnimatable>> objects;
    try
    {
        while (file.Tell() < file.GetSize())
            objects.push_back(ReadObjectRef(archive, kSceneVersion, nullptr));
    }
    catch (const Engine::CException&)
    {
        // Malformed data is refused with an exception; what was read so far stays usable.
    }

    // Everything read is in the object table: evaluate it, write it, take it apart.
    std::vector<ref_ptr<CAnimatable>> read = SceneFuzz::ObjectsRead();
    for (const ref_ptr<CAnimatable>& object : read)
    {
        if (CController* controller = Engine::DynamicCast<CController>(object.Get()))
        {
            Evaluate(*controller);
            Edit(*controller);
            Combine(*controller);
            Evaluate(*controller);
        }
    }
    try
    {
        WriteBack(objects);
    }
    catch (const Engine::CException&)
    {
    }

    // Writing filled the table afresh: put every object read back in, and take them apart.
    objects.clear();
    SceneFuzz::DiscardObjectsRead(read);
    return 0;
}
