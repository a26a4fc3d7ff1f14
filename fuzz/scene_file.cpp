// Fuzz target of the scene chunk of place files: the bytes are read as a "SCEN" chunk
// through the scene reader the place file calls (any version, with its sub-scenes, older
// inline objects, controllers and curve lists); whatever was read is then evaluated as
// after loading and as the frames play it (every mode of the interval, each sub-scene, all,
// and an index beyond them), written back through the scene writer and taken apart.
//
// Seeds: fuzz/corpus/scene_file/, written by tools/scenedata (scenecorpus scene_file).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneArchive.h"
#include "fuzz/support/SceneFuzz.h"

namespace {

using Engine::ref_ptr;
using namespace Engine::Scene;

// The place file's playing step: Time, then MappedTime, then the sub-scene or all.
void Play(CScene& scene, double time, int index)
{
    CSceneInterval& interval = scene.GetInterval();
    interval.time = time;
    interval.mappedTime = interval.MapTime(time * interval.speed);
    scene.EvaluateSubScenes(interval.mappedTime, index);
}

void Evaluate(CScene& scene)
{
    try
    {
        scene.EvaluateAtLoad(0.0);
        const int count = scene.GetSubAnimCount();
        for (const double time : {-7.5, 0.0, 0.25, 3.0, 1.0e6, 4.0e12})
        {
            for (int index = -1; index <= count; ++index)
                Play(scene, time, index);
        }
    }
    catch (const Engine::CException&)
    {
        // A value that does not fit its property: the conversion error is the answer.
    }
}

void WriteBack(CScene& scene)
{
    try
    {
        Engine::CMemoryFile file;
        ::CArchive archive(&file, true);
        scene.SerializeScene(archive);
    }
    catch (const Engine::CException&)
    {
    }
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
    const int32_t idCounter = CAnimatable::GetIdCounter();
    ref_ptr<CScene> scene(new CScene);
    try
    {
        scene->SerializeScene(archive);
    }
    catch (const Engine::CException&)
    {
        // Malformed data is refused with an exception; what was read so far stays usable.
    }

    // The object table holds everything read, in the scene or not (an error may have cut
    // an object off): keep it apart from the table that writing fills afresh.
    std::vector<ref_ptr<CAnimatable>> read = SceneFuzz::ObjectsRead();

    Evaluate(*scene);
    WriteBack(*scene);

    // Take the scene and every object read apart.
    scene->Discard();
    scene.Reset();
    SceneFuzz::DiscardObjectsRead(read);
    // A stored counter moves the process-wide id counter on; put it back so that runs do
    // not drift towards its wrap.
    CAnimatable::SetIdCounter(idCounter);
    return 0;
}
