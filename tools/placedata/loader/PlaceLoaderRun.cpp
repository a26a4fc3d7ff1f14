/*
 * Drives a loaded place file through updates, one drawn frame and a round of queries.
 * RunLoadedPlace advances the time first, so that the frame shows the state after the last step.
 * BeginFrame prepares the device and decides whether anything is drawn; the queries run in either
 * case.
 */
#include "tools/placedata/loader/PlaceLoaderRun.h"

#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/render2d/DrawQueue.h"

namespace Tools {

using namespace Engine::Graphics;
using namespace Engine::Graphics::PlaceFile;

namespace {

// Sets both the orthographic view and the view size passed to DrawCameras, so the two agree.
constexpr float kViewWidth = 640.0f;
constexpr float kViewHeight = 480.0f;

// The frame as the main loop begins it: the queue's vertices from the start, the back buffer
// cleared, an orthographic view of the screen, one texture stage.
bool BeginFrame(CGraphics& device)
{
    if (!device.gBeginScene())
        return false;
    // The device may have no storage yet, and then there is no vertex position to reset.
    if (CDrawQueueStorage* storage = CDrawQueueStorage::Find(&device))
        storage->SetVertexPosition(0);
    device.gClear(CLEAR_COLOR);
    device.SetOrtho2D(kViewWidth, kViewHeight, -1.0f, 1.0f);
    device.SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                             SColor4{});
    return true;
}

// The results are dropped, as only the calls matter. Each name looked up comes from the file
// itself, and only emitter companions get the visibility query.
void Query(CPlaceFile& file)
{
    for (PlaceSDK::CPlaceLayer* layer : file.GetModel().GetLayers()) {
        (void)file.FindLayer(layer->GetName().c_str());
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            CPlaceFileObject* companion = CPlaceFileObject::Of(object);
            float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
            companion->GetTopLeft(x, y);
            companion->GetSize(width, height);
            (void)FindObject(*CPlaceFileLayer::Of(layer), object->GetName().c_str());
            if (auto* emitter = dynamic_cast<CPlaceFileEmitterObject*>(companion))
                (void)IsEmitterVisible(*emitter, 0.0f, 0.0f);
        }
    }
}

} // namespace

// Times start at 0 and stop one step short of the total: 3 steps of 0.5 run at 0, 0.5 and 1. With
// no steps, the file is drawn as loaded.
void RunLoadedPlace(CPlaceFile& file, int steps, double step)
{
    for (int i = 0; i < steps; ++i) {
        const double time = step * i;
        UpdateSpriteAnimations(file, time);
        UpdateModifiers(file, false, 0.0f, 0.0f, time, step);
        UpdateEmitters(file, 0.0f, 0.0f, time, step);
        file.EvaluateSubScene(-1, time);
    }
    CGraphics& device = *file.GetDevice();
    if (BeginFrame(device)) {
        DrawPlaceFile(file, 0.0f, 0.0f, 1.0f);
        for (PlaceSDK::CPlaceLayer* layer : file.GetModel().GetLayers())
            DrawLayer(*CPlaceFileLayer::Of(layer), 16.0f, -8.0f, 0.5f);
        // A file without an active camera, such as the empty sample, skips this pass.
        if (PlaceSDK::CPlaceCameraObject* camera = file.GetModel().Camera().activeCamera)
            DrawCameras(file, *camera, kViewWidth, kViewHeight, 0.0f, 0.0f, 1.0f);
        device.gEndScene();
    }
    Query(file);
}

} // namespace Tools
