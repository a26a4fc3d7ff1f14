// One frame of the level (CLevelDrawing::Draw), strictly in this order:
//
//    1  identity transform, colour multiplier 1       13  front layers, from "PostObjectsLayer"
//    2  the intro instead of the level                    on, alpha-blended (but
//    3  the final cut instead of the level                "AmbientSounds", "ScrollObjects" and
//    4  alpha blending off                                "stranger-character")
//    5  layer 0 screen-fixed, when an object of       14  particles of the world and the screen
//       "BackVisible" is in view                      15  identity transform
//    6  the view transform; animation settings        16  the units' fly effects
//    7  the scene-layer particles' offset             17  the bone flights
//    8  back layers 1 .. before "PreObjectsLayer"     18  unit overlays
//    9  footprints                                    19  the off-screen unit arrow
//   10  the world pass (WorldDrawPass.cpp)            20  falling snow
//   11  the dragged unit on top                       21  the inventory's items in flight
//   12  achievement flights                           22  the dashboard's top line
//                                                     23  developer overlay
//
// The layers between the two boundary layers are never drawn as layers: their objects are
// drawn by the rooms in depth order.
#include <cmath>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/geometry/Polygon.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/LevelDrawing.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/RoomDrawOrder.h"

using Engine::Geometry::CPoint;
using Engine::Geometry::CRectF;
using Engine::Geometry::CVector2;
using Engine::Graphics::CDrawQueue;
using Engine::Graphics::CGraphics;
namespace PF = Engine::Graphics::PlaceFile;

namespace {

// Layers after "PostObjectsLayer" that are data, not pictures.
constexpr const char* kUndrawnFrontLayers[] = {"AmbientSounds", "ScrollObjects", "stranger-character"};
constexpr const char* kTopLineSetting = "UNIT_DASHBOARD_TOP_LINE";
// The arrow towards an off-screen selected unit: "unit_focus" of the controls sprite file (a
// file without it throws the sprite file's "Can't find anim sprite"), run along a frame inset
// from the screen's edges by these named values.
constexpr const char* kOffscreenArrowSprite = "unit_focus";
constexpr const char* kArrowEdgeLeft = "UNIT_HELP_ARROW_LEFT_EDGE";
constexpr const char* kArrowEdgeTop = "UNIT_HELP_ARROW_TOP_EDGE";
constexpr const char* kArrowEdgeRight = "UNIT_HELP_ARROW_RIGHT_EDGE";
constexpr const char* kArrowEdgeBottom = "UNIT_HELP_ARROW_BOTTOM_EDGE";
constexpr double kHalfPi = 1.5707963267948966;

bool NameIs(const PlaceSDK::CPlaceLayer* layer, const char* name) { return layer->GetName().CompareNoCase(name) == 0; }

// The place object's rectangle in world pixels.
CRectF RectOf(PF::CPlaceFileObject& object)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    object.GetTopLeft(x, y);
    object.GetSize(w, h);
    return {x, y, x + w, y + h};
}

bool Intersects(const CRectF& a, const CRectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void SetAlphaBlending(CGraphics& device, bool on)
{
    if (on)
        device.GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    else
        device.GetRenderStates().DisableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
}

// One object of a drawn layer: sprites and meshes out of view are skipped (unless
// screen-fixed); meshes and emitters draw themselves after what is queued; groups draw their
// children by the same rules.
void DrawLayerObject(PlaceSDK::CPlaceObject& object, CDrawQueue& queue, float x, float y, bool cull,
                     const CRectF& visible)
{
    if (object.Flags().hidden)
        return;
    PF::CPlaceFileObject* companion = PF::CPlaceFileObject::Of(&object);
    const int32_t kind = object.GetKind();
    if (cull && companion && (kind == PlaceSDK::kPlaceSprite || kind == PlaceSDK::kPlaceMesh) &&
        !Intersects(RectOf(*companion), visible))
        return;
    switch (kind) {
    case PlaceSDK::kPlaceSprite: {
        auto* sprite = static_cast<PF::CPlaceFileSpriteObject*>(companion);
        if (sprite && sprite->instance)
            PF::DrawSpriteInto(*sprite, queue, x, y, false, 1.0f);
        break;
    }
    case PlaceSDK::kPlaceMesh:
        queue.FlushIfPending();
        PF::DrawMesh(static_cast<PF::CPlaceFileMeshObject&>(*companion), x, y, false, 1.0f);
        break;
    case PlaceSDK::kPlaceEmitter:
        queue.FlushIfPending();
        PF::DrawEmitter(static_cast<PF::CPlaceFileEmitterObject&>(*companion), x, y, false, 1.0f);
        break;
    case PlaceSDK::kPlaceGroup:
        for (PlaceSDK::CPlaceObject* child : static_cast<PlaceSDK::CPlaceGroupObject&>(object).GetChildren())
            DrawLayerObject(*child, queue, x, y, cull, visible);
        break;
    default:
        // Splines, points and cameras have no picture.
        break;
    }
}

} // namespace

CLevelDrawing::CLevelDrawing(CHotelLevel& level) : m_level(level) {}

CLevelDrawing::~CLevelDrawing() = default;

CGraphics* CLevelDrawing::GetDevice() const
{
    CHotelPartManager* partManager = m_level.GetPartManager();
    CHotelGameApplication* application = partManager ? partManager->GetApplication() : nullptr;
    return application ? application->GetGraphics() : nullptr;
}

HotelLevel::CRoomDrawOrder& CLevelDrawing::GetRoomDrawOrder()
{
    if (!m_roomDrawOrder)
        m_roomDrawOrder = std::make_unique<HotelLevel::CRoomDrawOrder>();
    return *m_roomDrawOrder;
}

void CLevelDrawing::ApplyViewTransform(float zoom, float blend, const CPoint& centre)
{
    if (CGraphics* device = GetDevice())
        PF::SetTransform2D(*device, m_level.Camera().UpdateViewTransform(zoom, blend, float(centre.x), float(centre.y)));
}

void CLevelDrawing::ResetViewTransform()
{
    if (CGraphics* device = GetDevice())
        PF::SetTransform2D(*device, Engine::Geometry::CMatrix23());
}

void CLevelDrawing::ResetDrawState()
{
    CGraphics* device = GetDevice();
    if (!device)
        return;
    SetAlphaBlending(*device, true);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    device->m_globalAlpha = 1.0f;
}

void CLevelDrawing::DrawLayer(PF::CPlaceFileLayer* layer, bool screenFixed)
{
    CGraphics* device = GetDevice();
    if (!layer || !device)
        return;
    const CPoint offset = screenFixed ? CPoint{} : m_level.Camera().GetDrawOffset();
    // A layer that draws in its own order (sorting off) joins the frame's world queue, after
    // what waits in it; a sorting one must not regroup that, so it is drawn first.
    const bool sort = layer->GetLayer()->drawingFlag;
    if (m_worldQueue && !sort && !screenFixed) {
        for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects())
            DrawLayerObject(*object, *m_worldQueue, float(offset.x), float(offset.y), true,
                            m_level.Camera().GetVisibleRect());
        return;
    }
    if (m_worldQueue)
        m_worldQueue->FlushIfPending();
    CDrawQueue queue(device);
    if (sort != queue.IsSortEnabled()) {
        queue.FlushIfPending();
        queue.EnableSort(sort);
    }
    for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects())
        DrawLayerObject(*object, queue, float(offset.x), float(offset.y), !screenFixed,
                        m_level.Camera().GetVisibleRect());
    queue.FlushIfPending();
}

void CLevelDrawing::ReadDrawAnimation()
{
    // The value objects are found by name (in this order, so that the first one missing or of
    // the wrong kind is the one the error names) only after the values were loaded again; their
    // values are read every frame.
    SAnimationSettings& k = m_animationSettings;
    const CLevelResources& resources = m_level.Resources();
    const uint64_t loads = resources.GetSettingsLoadCount();
    if (!k.found || k.loads != loads) {
        k.found = false;
        k.workIntroFps = &resources.FloatSettingObject("GAME_UNIT_ACTION_BEGIN_FPS");
        k.workOutroFps = &resources.FloatSettingObject("GAME_UNIT_ACTION_END_FPS");
        k.workLoopFps = &resources.FloatSettingObject("GAME_UNIT_ACTION_FPS");
        k.workIntroFrames = &resources.IntSettingObject("GAME_UNIT_ACTION_BEGIN_FRAMES");
        k.workOutroFrames = &resources.IntSettingObject("GAME_UNIT_ACTION_END_FRAMES");
        k.dogIntroFps = &resources.FloatSettingObject("GAME_UNIT_DOG_ACTION_BEGIN_FPS");
        k.dogOutroFps = &resources.FloatSettingObject("GAME_UNIT_DOG_ACTION_END_FPS");
        k.dogLoopFps = &resources.FloatSettingObject("GAME_UNIT_DOG_ACTION_FPS");
        k.dogIntroFrames = &resources.IntSettingObject("GAME_UNIT_DOG_ACTION_BEGIN_FRAMES");
        k.dogOutroFrames = &resources.IntSettingObject("GAME_UNIT_DOG_ACTION_END_FRAMES");
        k.restFps = &resources.FloatSettingObject("GAME_UNIT_ACTION_REST_FPS");
        k.danceFps = &resources.FloatSettingObject("UNIT_DANCE_FPS");
        k.pauseBeforeDance = &resources.FloatSettingObject("UNIT_PAUSE_BEFORE_DANCE");
        k.loads = loads;
        k.found = true;
    }
    SDrawAnimation& a = m_drawAnimation;
    a.work.introFps = k.workIntroFps->GetValue();
    a.work.outroFps = k.workOutroFps->GetValue();
    a.work.loopFps = k.workLoopFps->GetValue();
    a.work.introFrames = k.workIntroFrames->GetValue();
    a.work.outroFrames = k.workOutroFrames->GetValue();
    a.dogWork.introFps = k.dogIntroFps->GetValue();
    a.dogWork.outroFps = k.dogOutroFps->GetValue();
    a.dogWork.loopFps = k.dogLoopFps->GetValue();
    a.dogWork.introFrames = k.dogIntroFrames->GetValue();
    a.dogWork.outroFrames = k.dogOutroFrames->GetValue();
    a.restFps = k.restFps->GetValue();
    a.danceFps = k.danceFps->GetValue();
    a.pauseBeforeDance = k.pauseBeforeDance->GetValue();
    // The units draw from their own copies.
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        unit->workAnimation = unit->IsDog() ? a.dogWork : a.work;
        unit->restFps = a.restFps;
        unit->Dance().danceFps = a.danceFps;
        unit->Dance().danceStartDelay = a.pauseBeforeDance;
    }
}

void CLevelDrawing::Draw()
{
    CGraphics* device = GetDevice();
    // The intro runs before a level in low-memory mode is loaded.
    if (!device || (!m_level.Resources().GetSceneFile() && !m_level.Intro().IsRunning()))
        return;
    // The frame starts on the identity at full opacity.
    ResetViewTransform();
    device->m_globalAlpha = 1.0f;
    // The intro takes the frame over while it runs.
    if (m_level.Intro().IsRunning()) {
        m_level.Intro().Draw();
        return;
    }
    // The final cut's scene and credits instead of the level.
    if (m_level.FinalCut().Draw())
        return;
    // The background is opaque.
    SetAlphaBlending(*device, false);

    const std::vector<PlaceSDK::CPlaceLayer*>& layers = m_level.Resources().GetSceneFile()->GetModel().GetLayers();
    CLevelCamera& camera = m_level.Camera();
    // The background only while some object of its culling layer is in view.
    if (!layers.empty()) {
        if (PF::CPlaceFileLayer* backVisible = m_level.Resources().FindSceneLayer(HotelLevel::kBackVisibleLayer)) {
            for (PlaceSDK::CPlaceObject* object : backVisible->GetLayer()->GetObjects()) {
                PF::CPlaceFileObject* companion = PF::CPlaceFileObject::Of(object);
                if (companion && Intersects(RectOf(*companion), camera.GetVisibleRect())) {
                    DrawLayer(PF::CPlaceFileLayer::Of(layers[0]), true);
                    break;
                }
            }
        }
    }
    // The zoom's view transform, and the animation settings of this frame.
    ApplyViewTransform(camera.GetZoomFactor(), 1.0f, camera.GetZoomCentre());
    ReadDrawAnimation();
    // The scene's particles under the world.
    m_level.Emitters().DrawSceneParticles();
    // From the back layers to the front layers everything draws under the view transform with
    // a colour multiplier of 1: what keeps its queue order shares one unsorted queue
    // (GetWorldQueue), flushed at the latest before the transform goes back.
    CDrawQueue worldQueue(device);
    worldQueue.EnableSort(false);
    struct SWorldQueueSpan
    {
        CDrawQueue*& shared;
        ~SWorldQueueSpan() { shared = nullptr; }
    } span{m_worldQueue};
    m_worldQueue = &worldQueue;
    // Back layers, opaque: from layer 1 up to the first boundary. A file whose boundary is
    //    layer 0 has none (the walk would otherwise run through every layer of the file).
    size_t preObjects = 0;
    while (preObjects < layers.size() && !NameIs(layers[preObjects], HotelLevel::kPreObjectsLayer))
        ++preObjects;
    for (size_t index = 1; index < preObjects; ++index) {
        SetAlphaBlending(*device, false);
        DrawLayer(PF::CPlaceFileLayer::Of(layers[index]), false);
    }
    // The footprints on the floor.
    m_level.Traces().Draw();
    // The rooms with their units, then the dragged unit. (The dragged unit's own queue sorts:
    // nothing of the world may wait under it.)
    DrawRooms();
    worldQueue.FlushIfPending();
    DrawDraggedUnit();
    // The collected items flying to their display spots.
    m_level.Achievements().DrawFlights();
    // Front layers, blended, from the second boundary (after the first) on.
    size_t index = preObjects;
    while (index < layers.size() && !NameIs(layers[index], HotelLevel::kPostObjectsLayer))
        ++index;
    SetAlphaBlending(*device, true);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    for (; index < layers.size(); ++index) {
        bool skipped = false;
        for (const char* name : kUndrawnFrontLayers)
            skipped = skipped || NameIs(layers[index], name);
        if (!skipped)
            DrawLayer(PF::CPlaceFileLayer::Of(layers[index]), false);
    }
    worldQueue.FlushIfPending();
    m_worldQueue = nullptr;
    // The world's and the screen's particles.
    m_level.Emitters().DrawParticles();
    // The view transform goes back: what follows is drawn in screen pixels.
    ResetViewTransform();
    // The items flying to where they are used, and the bones flying to the dog-hint button.
    m_level.Flights().Draw();
    m_level.DogHint().DrawBoneFlights();
    // The units' overlays, the arrow toward an off-screen selected unit, the snow.
    DrawUnitOverlays();
    DrawOffscreenUnitArrow();
    {
        const Engine::Geometry::CPoint offset = m_level.Camera().GetDrawOffset();
        m_level.Snow().Draw(Engine::Geometry::CVector2{float(offset.x), float(offset.y)});
    }
    // The items flying into the inventory.
    m_level.GetInventory()->DrawFlights();
    // The dashboard's top line, in a colour setting (hex, or components with commas).
    {
        Engine::CSettingValue* value = m_level.GetPartManager()->GetSettingValue(kTopLineSetting);
        uint32_t colour = 0;
        if (const auto* hex = Engine::DynamicCast<Engine::CColorSetting>(value))
            colour = hex->GetValue();
        else if (const auto* rgba = Engine::DynamicCast<Engine::CRGBASetting>(value))
            colour = rgba->GetValue().ToPacked();
        else
            throw Engine::CException("CHotelLevel::Draw(...) : FAILED : Setting '%s' is not a colour", kTopLineSetting);
        CDrawQueue queue(device);
        Engine::Graphics::FillRect(queue,
                                   Engine::Graphics::CDrawQueueStorage::Get(device, "CHotelLevel::Draw").GetSolidImage(),
                                   device->GetCurrentMode().width, 1, colour);
        queue.FlushIfPending();
    }
    // The developer's overlays.
    m_level.DeveloperTools().DrawDebugInfo();
}

void CLevelDrawing::DrawOffscreenUnitArrow()
{
    // No arrow while the pointer drags a unit or a drop order runs.
    if (m_level.PointerInput().IsDragOrDropActive())
        return;
    // The default draw state.
    ResetDrawState();
    // Only for a selected unit off the screen.
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit || m_level.PointerInput().IsSelectedUnitOnScreen(false))
        return;
    Engine::Graphics::CGraphics* device = GetDevice();
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& controls = m_level.Resources().GetControlsSprites();
    if (!device || !controls)
        return;
    // The unit's cell is its feet; its point is half its height above them.
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    Engine::Geometry::CRect box;
    unit->GetRect(box, false);
    const CVector2 feet = m_level.Navigation().CellToWorld(unit->position.x, unit->position.y);
    const CVector2& camera = m_level.Camera().GetCameraPosition();
    const CVector2 u{feet.x - camera.x, feet.y - float(box.bottom - box.top) / 2.0f - camera.y};
    // The arrow turned towards the unit.
    Engine::Graphics::CAnimSpriteInstance* arrow =
        controls->GetAnimSpriteInstance(Engine::CString(kOffscreenArrowSprite));
    const float rotation = float(std::atan2(double(u.y), double(u.x)) - kHalfPi);
    // The frame it runs along, inset from the screen's edges.
    const float left = float(m_level.Resources().GetIntSetting(kArrowEdgeLeft));
    const float top = float(m_level.Resources().GetIntSetting(kArrowEdgeTop));
    const float right = float(width - m_level.Resources().GetIntSetting(kArrowEdgeRight));
    const float bottom = float(height - m_level.Resources().GetIntSetting(kArrowEdgeBottom));
    const CVector2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    // It stands where the line from the screen's centre to the unit meets that frame.
    const Engine::Geometry::CSegment towards{float(width) / 2.0f, float(height) / 2.0f, u.x, u.y};
    for (int32_t i = 0; i < 4; ++i) {
        const CVector2& a = corners[i];
        const CVector2& b = corners[(i + 1) % 4];
        CVector2 crossing;
        if (!Engine::Geometry::IntersectSegments(towards, {a.x, a.y, b.x, b.y}, crossing))
            continue;
        Engine::Graphics::CDrawQueue queue(device);
        queue.EnableSort(false);
        arrow->SetFrame(0);
        Engine::Graphics::DrawRotatedColored(queue, *arrow, crossing.x, crossing.y, rotation, 0xFFFFFFFFu);
        queue.FlushIfPending();
        return;
    }
}
