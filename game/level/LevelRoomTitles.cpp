// Small presentation services of the level: the title of the room the selected unit has
// entered, and the stranger who sometimes shows himself at a spot of a closed room.
//
// The stranger's spot is the object "bbox_region" of the scene file's layer
// "stranger-character"; its "RoomID" names the room. While that room is closed and the spot is
// in view the stranger is visible: each time he comes into view his appearance count grows,
// and the appearance table decides whether his sub-scene "stranger-character" plays from its
// start (the scene time advances with the level's steps) or is shown at its end. A scene file
// without the layer, the spot or the room never shows him.
#include <algorithm>

#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/render2d/text/TextTool.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "game/level/LevelRoomTitles.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SavedCounters.h"

namespace {

constexpr const char* kRoomTitleFont = "game_room_name_font";
constexpr const char* kRoomTitleDeltaY = "ROOM_TITLE_DELTA_Y";
// The title's line is centred across the screen and printed as it reads: the text tool's draw
// flags are glyph flags, where bit 0 mirrors every letter.
constexpr uint32_t kRoomTitleTextFlags = Engine::Graphics::TEXT_CENTER;
constexpr uint32_t kRoomTitleDrawFlags = Engine::Graphics::DRAW_LINEAR;
constexpr const char* kStrangerRegion = "bbox_region";
constexpr const char* kStrangerRoomProperty = "RoomID";
constexpr const char* kStrangerSubScene = "stranger-character";

// Appearances (counted from 1 on the first) whose scene plays from its start; every other one,
// and every one from the table's end on, shows the scene at its end.
constexpr int32_t kStrangerTableSize = 77;
constexpr bool StrangerPlays(int32_t appearance)
{
    constexpr int32_t kPlaying[] = {0,  1,  3,  6,  8,  11, 13, 25, 26, 27, 28, 29, 31, 33, 35, 37, 38,
                                    39, 40, 41, 42, 43, 44, 45, 46, 47, 56, 58, 59, 60, 61, 62, 64, 65,
                                    67, 69, 71, 72, 73, 74, 75};
    for (int32_t entry : kPlaying)
        if (entry == appearance)
            return true;
    return false;
}

} // namespace

void CLevelRoomTitles::DrawRoomTitle()
{
    // Only while the selected unit shows a room title.
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    const Engine::ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    if (!unit || !unit->RoomTitle().HasRoomTitle() || !resources)
        return;
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    if (!device)
        return;
    // The default draw state and the title's font.
    m_level.Drawing().ResetDrawState();
    Engine::Graphics::CTextTool tool(device);
    tool.SetFont(resources->GetFont(kRoomTitleFont));
    // White at the title's alpha.
    const float opacity = std::clamp(unit->RoomTitle().GetRoomTitleAlpha(), 0.0f, 1.0f);
    tool.SetColor(0x00FFFFFFu | (uint32_t(int32_t(opacity * 255.0f)) << 24));
    // Centred over the bottom of the screen.
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    tool.PrintInRect(unit->RoomTitle().GetRoomTitleText().c_str(), 0.0f, float(height - m_level.Resources().GetIntSetting(kRoomTitleDeltaY)),
                     float(width), float(height), kRoomTitleTextFlags, kRoomTitleDrawFlags);
}

bool CLevelRoomTitles::IsStrangerVisible() const
{
    using Engine::Graphics::PlaceFile::CPlaceFileObject;
    // The region (the first object of the layer with its name) and its room, found once per
    // scene file.
    SStrangerSpot& spot = m_strangerSpot;
    const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& sceneFile = m_level.Resources().GetSceneFile();
    if (!sceneFile || spot.sceneFile != sceneFile.Get()) {
        spot = {};
        spot.sceneFile = sceneFile.Get();
        if (Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = m_level.Resources().FindSceneLayer(kStrangerSubScene)) {
            for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects()) {
                CPlaceFileObject* region = CPlaceFileObject::Of(object);
                if (!region || region->GetName() != kStrangerRegion)
                    continue;
                spot.region = region;
                spot.hasRoom = HotelObjects::ReadInt(*region, kStrangerRoomProperty, spot.roomId);
                break;
            }
        }
    }
    if (!spot.region || !spot.hasRoom)
        return false;
    const CHotelRoom* room = m_level.Rooms().FindRoom(spot.roomId);
    if (!room || room->active)
        return false;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    spot.region->GetTopLeft(x, y);
    spot.region->GetSize(w, h);
    return Engine::Geometry::IntersectsRectF(m_level.Camera().GetVisibleRect(), {x, y, x + w, y + h});
}

void CLevelRoomTitles::UpdateStranger(double dt)
{
    const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& sceneFile = m_level.Resources().GetSceneFile();
    int32_t& appearances = strangerAppearances;
    // Out of view: the scene waits at its start.
    if (!IsStrangerVisible()) {
        m_strangerInView = false;
        m_strangerSceneTime = 0.0;
        return;
    }
    // Coming into view counts one appearance.
    if (!m_strangerInView) {
        HotelLevel::CountOne(appearances);
        m_strangerInView = true;
    }
    // The sub-scene's length at the scene's speed (looked up only when shown at its end).
    auto subSceneLength = [&sceneFile] {
        double length = 0.0;
        Engine::ref_ptr<Engine::CReferenced> node = sceneFile ? sceneFile->GetScene() : nullptr;
        auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
        Engine::ref_ptr<Engine::CReferenced> child =
            scene ? Engine::Graphics::PlaceFile::FindChildByName(scene, kStrangerSubScene) : nullptr;
        if (auto* subScene = Engine::DynamicCast<Engine::Scene::CSubScene>(child.Get())) {
            const double speed = double(scene->GetInterval().speed);
            length = speed == 0.0 ? subScene->GetTimeSpan() : subScene->GetTimeSpan() / speed;
        }
        return length;
    };
    // The appearances the table plays run the scene on; the others show its end.
    if (appearances >= 0 && appearances < kStrangerTableSize && StrangerPlays(appearances))
        m_strangerSceneTime += dt;
    else
        m_strangerSceneTime = subSceneLength();
    // The sub-scene is evaluated at its time.
    if (sceneFile)
        sceneFile->EvaluateScene(kStrangerSubScene, m_strangerSceneTime);
}
