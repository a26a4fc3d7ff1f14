// Fuzz target of place files: the bytes are read as a whole place file the way the engine's
// loader reads one (the body, the scene trailer, the references resolved), with the plain
// factory of the place model. A file that reads is then used as the engine uses it: walked
// with and without entering groups, its matrices and camera views computed, its sprite
// references checked and its emitters verified, written back and read again, and the second
// reading must write the same bytes. The same bytes are read once more in the engine's
// loading order, the scene chunk through scene animation while the file is published (its
// wrappers find their objects by identity), and the scene is played.
//
// Seeds: fuzz/corpus/place_file/, written by tools/placedata (placecorpus).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/place/PlaceGeometry.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/wrappers/PlaceAnimation.h"
#include "app/startup/StartupRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "tools/placedata/PlaceSamples.h"

namespace {

using namespace PlaceSDK;

class CQuietSink : public IPlaceReportSink, public IPlaceSpriteErrorSink
{
public:
    void Report(const Engine::CString&) override {}
};

void Use(CPlaceFile& file)
{
    for (bool enterAll : {false, true}) {
        CPlaceObjectIterator walk(&file, true, enterAll);
        while (walk.Next()) {
            CPlaceObject* object = walk.GetObject();
            (void)GetUnitToWorldMatrix(*object);
            if (auto* camera = Engine::DynamicCast<CPlaceCameraObject>(object)) {
                (void)GetCameraViewExtent(*camera, 1024.0f, 768.0f, object);
                (void)GetCamerasSeenFrom(*camera);
            }
            if (auto* emitter = Engine::DynamicCast<CPlaceVulkObject>(object)) {
                emitter->Refresh();
                (void)emitter->GetEmissionOffset();
            }
        }
    }
    file.SetSmoothOnSpritesAndMeshes();
    file.RefreshMeshes();
}

// The file read as the engine's loader reads it, its scene played at a few times.
void PlayScene(const std::vector<uint8_t>& bytes)
{
    CQuietSink sink;
    Tools::CPlaceDocument document;
    document.Sprites().SetErrorSink(&sink);
    document.Emitters().SetReportSink(&sink);
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    // Declared after the document: the scene is taken apart before the objects go.
    Engine::Scene::CPlaceFileScene scene;
    try {
        document.File().Serialize(archive);
        CPlaceFile::ReadSceneTrailerHead(archive);
        {
            Engine::Graphics::PlaceFile::CPublishedPlaceModel published(&document.File());
            scene.Read(archive);
        }
        document.File().ResolveAfterLoad();
        scene.EvaluateAtLoad(0.0);
        for (const double time : {0.0, 0.5, 2.0, 1.0e6})
            scene.Evaluate(-1, scene.MapTime(time));
    } catch (const Engine::CException&) {
        // Malformed files and scenes are refused with an exception.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        Fuzz::QuietLog();
        App::RunStartupRegistration();
        return true;
    }();
    (void)registered;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;

    const std::vector<uint8_t> bytes(data, data + size);
    PlayScene(bytes);
    CQuietSink sink;
    Tools::CPlaceDocument document;
    document.Sprites().SetErrorSink(&sink);
    document.Emitters().SetReportSink(&sink);
    try {
        document.Read(bytes);
    } catch (const Engine::CException&) {
        // Malformed files are refused with an exception; the document is discarded.
        return 0;
    }
    Use(document.File());
    try {
        document.Sprites().CheckReferecenes();
    } catch (const Engine::CException&) {
        // No sprite file is loaded here: every used reference is reported.
    }
    document.Emitters().VerifyEmitters();

    const std::vector<uint8_t> written = document.Write();
    Tools::CPlaceDocument again;
    again.Read(written);
    FUZZ_CHECK(again.Write() == written);
    return 0;
}
