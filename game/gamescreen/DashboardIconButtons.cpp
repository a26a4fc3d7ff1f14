/*
 * Runs three dashboard buttons: an inventory slot that gives an item to a unit or takes it back, a
 * love picture with a gauge, and a small map that shows the explored area, the camera view and the
 * characters. The inventory and map buttons reach the level through their controller and do
 * without it when there is none. Drawing picks a frame by writing it into the sprite's prototype
 * just before the draw call, so that order must be kept. Gauges are built from two frames cut at
 * the same row. The map's click handler inverts the world-to-window mapping that its drawing uses,
 * so the two must change together.
 */
#include "game/gamescreen/DashboardIconButtons.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelControlsHost.h"

using namespace HotelGameScreen;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::CDrawQueue;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

// ---- Inventory button ----

namespace {

// The characters that can carry an item (the dog cannot).
constexpr int32_t kFirstCarrierId = 50001;
constexpr int32_t kSecondCarrierId = 50002;

} // namespace


// Null without a controller, and also when the controller has no model, so callers test the
// result.
CHotelLevel* CMenuInventoryIconButton::GetLevel() const { return controller ? controller->model : nullptr; }

bool CMenuInventoryIconButton::IsItemInUse() const
{
    const CHotelLevel* level = GetLevel();
    const CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    // An empty inventory answers false before IsItemHeld is asked about the slot.
    return inventory && !inventory->GetItems().empty() && inventory->IsItemHeld(slot);
}

// Works as a toggle: a click on an item in use takes it from its carrier, and a click on a free
// one hands it out through the inventory.
bool CMenuInventoryIconButton::OnMouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    // 1. The click is the button's whatever happens.
    CHotelLevel* level = GetLevel();
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    // The inventory is null whenever the level is, so the last test reaches the level only when
    // there is one.
    if (!inventory || inventory->GetItems().empty() || !level->inputEnabled)
        return true;
    // 2. A carried item is let go by the character that carries it, and its order ends.
    if (IsItemInUse()) {
        const HotelObjects::IGameObject* item = inventory->GetItems()[size_t(slot)].Get();
        for (int32_t id : {kFirstCarrierId, kSecondCarrierId}) {
            const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level->Units().FindUnit(id);
            // The carrier is found by comparing its target object with the item by address. The
            // first match ends the search; if neither unit matches, the click changes nothing.
            if (!unit || unit->GetTargetObject().Get() != item)
                continue;
            unit->targetInUse = 0;
            unit->SetTargetObject(nullptr);
            // Only a drop order of this very unit is ended; one that belongs to another dragged
            // unit goes on.
            if (level->PointerInput().IsDraggedUnit(unit.Get()))
                level->PointerInput().EndDropOrder();
            unit->CancelCommand(false);
            break;
        }
        return true;
    }
    // 3. Otherwise the selected unit takes the item.
    if (slot < 0)
        return true;
    const Engine::ref_ptr<HotelObjects::CHotelUnit> selected = level->Units().GetSelectedUnit();
    // Cleared before UseItemAt, which therefore runs with the flag already down. Without a
    // selected unit the inventory is still asked to use the item.
    if (selected)
        selected->targetInUse = 0;
    inventory->UseItemAt(slot);
    // An order to use another item on an object ends: the unit now carries this one.
    if (selected && selected->GetTargetObject() && selected->GetPattern() &&
        selected->GetPattern()->kind == HotelPatterns::kTryOpenPatternKind) {
        // The target and pattern are examined after UseItemAt, so the decision rests on the state
        // that call leaves behind. Units with another kind of pattern, or with no target, keep
        // their command.
        if (level->PointerInput().IsDraggedUnit(selected.Get()))
            level->PointerInput().EndDropOrder();
        selected->CancelCommand(false);
    }
    return true;
}

void CMenuInventoryIconButton::Update(double /*time*/, double dt)
{
    UpdateScale(dt, 8.0f);
    // The parameter has no name here, so this adds to the button's own field.
    time += float(dt);
}

void CMenuInventoryIconButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    if (!IsVisible(true) || !itemSprite)
        return;
    CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    const int32_t width = GetWindowRect().Width(), height = GetWindowRect().Height();
    // A sprite with two or more frames shows frame 1, and a sprite with a single frame shows that
    // one.
    const int32_t frame = itemSprite->GetFrameCount() >= 2 ? 1 : 0;
    const int32_t frameWidth = itemSprite->GetFrameWidth(frame), frameHeight = itemSprite->GetFrameHeight(frame);
    if (frameWidth <= 0 || frameHeight <= 0)
        return;
    // The smaller ratio keeps the proportions and the whole picture inside the button: a 30 x 40
    // frame in a 60 x 40 window gives min(2, 1) = 1.
    const float fit = std::min(float(width) / float(frameWidth), float(height) / float(frameHeight));
    // The progress picture needs a second frame, so a one-frame sprite is drawn whole even in
    // progress mode.
    if (progressMode && frame == 1) {
        DrawProgressPicture(*queue, *itemSprite, float(width / 2), float(height / 2), fit, GetProgress());
        return;
    }
    itemSprite->GetPrototype().frame = frame;
    Engine::Graphics::DrawCenteredScaled(*queue, *itemSprite, float(width / 2), float(height / 2), fit, fit,
                                         0xFFFFFFFFu);
    queue->FlushIfPending();
}

float CMenuInventoryIconButton::GetProgress() const
{
    const CHotelLevel* level = GetLevel();
    // Without a level the picture counts as full.
    return level ? std::clamp(level->Panels().GetSelectedUnitNeed(progressId), 0.0f, 1.0f) : 1.0f;
}

void CMenuInventoryIconButton::DrawProgressPicture(CDrawQueue& queue, CAnimSpriteInstance& sprite, float cx, float cy,
                                                   float fit, float progress)
{
    const int32_t frames = sprite.GetFrameCount();
    if (frames < 2)
        return;
    // Frame 2 is the empty picture. A sprite with just two frames uses frame 1 for both parts, so
    // it looks full at any progress.
    const int32_t full = 1, empty = std::min(2, frames - 1);
    const int32_t width = sprite.GetFrameWidth(full), height = sprite.GetFrameHeight(full);
    if (width <= 0 || height <= 0)
        return;
    // Counts the rows of the empty part from the top. Progress 0.25 on a height of 40 gives 0.75 *
    // 40 = 30 empty rows and 10 full ones; progress 1 gives 0, and the empty part is skipped.
    const int32_t split = std::clamp(int32_t((1.0f - std::clamp(progress, 0.0f, 1.0f)) * float(height)), 0, height);
    // The two parts make one picture centred on (cx, cy): the empty picture's top rows above the
    // split, the full picture's rows below it, so the picture fills from the bottom.
    const float left = cx - float(width) * fit * 0.5f;
    const float top = cy - float(height) * fit * 0.5f;
    if (split > 0) {
        sprite.GetPrototype().frame = empty;
        // The width is capped by the empty frame's own, so a narrower frame is not read past its
        // right edge.
        Engine::Graphics::DrawImagePartScaled(queue, sprite, left, top, fit, fit, 0, 0,
                                              std::min(width, sprite.GetFrameWidth(empty)), split);
        queue.FlushIfPending();
    }
    if (split < height) {
        sprite.GetPrototype().frame = full;
        // The source row is in unscaled frame pixels while the position is in window pixels, hence
        // split * fit: with split 30 and fit 2, the lower part starts 60 pixels below the top.
        Engine::Graphics::DrawImagePartScaled(queue, sprite, left, top + float(split) * fit, fit, fit, 0, split, width,
                                              height - split);
        queue.FlushIfPending();
    }
}

// ---- Love button ----

namespace {

// Frames beyond the sprite's last one fall back to the last.
int32_t LoveFrame(const CAnimSpriteInstance& sprite, int32_t frame)
{
    const int32_t count = sprite.GetFrameCount();
    return count <= 0 ? 0 : std::clamp(frame, 0, count - 1);
}

// Below the gauge's height: the picture moves down out of its way while a value is shown.
constexpr float kLovePictureShiftY = 60.0f;
constexpr int32_t kLoveGaugeX = 10;

} // namespace

void CMenuLoveIconButton::Update(double /*time*/, double dt) { UpdateScale(dt, 10.0f); }

// Each sign has its own full scale: -1 fills half of the gauge, while 1 fills a third.
float CMenuLoveIconButton::GaugeFill(int32_t value)
{
    // -2 and 3 fill the gauge; values beyond them stay full rather than reach past the frame.
    const float fill = value < 0 ? -float(value) / 2.0f : float(value) / 3.0f;
    return std::clamp(fill, 0.0f, 1.0f);
}

void CMenuLoveIconButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    if (!IsVisible(true))
        return;
    CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    // A missing picture does not end the drawing; the gauge below depends only on its own sprite
    // and the value.
    if (CAnimSpriteInstance* picture = object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr;
        picture && picture->GetFrameCount() > 0) {
        picture->GetPrototype().frame = LoveFrame(*picture, pictureFrame);
        Engine::Graphics::DrawImage(*queue, *picture, 0.0f, loveValue != 0 ? kLovePictureShiftY : 0.0f, 1.0f, 1.0f,
                                    0xFFFFFFFFu);
        queue->FlushIfPending();
    }
    // At value 0 there is no gauge, and the picture above stays at its unshifted place.
    if (!gaugeSprite || loveValue == 0 || gaugeSprite->GetFrameCount() <= 0)
        return;
    const bool negative = loveValue < 0;
    // Negative values use frames 0 (filled) and 1 (empty), positive ones 2 and 3. In a sprite of
    // two frames a positive value gets frame 1 for both parts, so its level can't be seen.
    const int32_t filled = LoveFrame(*gaugeSprite, negative ? 0 : 2);
    const int32_t empty = LoveFrame(*gaugeSprite, negative ? 1 : 3);
    // The filled frame's size cuts both parts, so the two frames of a pair are expected to be
    // equally large.
    const int32_t d = gaugeSprite->GetFrameHeight(filled), e = gaugeSprite->GetFrameWidth(filled);
    if (d <= 0 || e <= 0)
        return;
    // The number of empty rows at the top: with a height of 60 and value -1, 60 - 60 * 0.5 = 30. A
    // full gauge gives 0, so only the filled part is drawn.
    const int32_t o = int32_t(float(d) - float(d) * GaugeFill(loveValue));
    if (o > 0) {
        gaugeSprite->GetPrototype().frame = empty;
        Engine::Graphics::DrawImagePart(*queue, *gaugeSprite, kLoveGaugeX, 0, 0, 0, e, o, 0xFFFFFFFFu, 0);
        queue->FlushIfPending();
    }
    if (d - o > 0) {
        gaugeSprite->GetPrototype().frame = filled;
        // The destination and source rows are the same o, which makes the filled rows continue
        // exactly where the empty ones end.
        Engine::Graphics::DrawImagePart(*queue, *gaugeSprite, kLoveGaugeX, o, 0, o, e, d - o, 0xFFFFFFFFu, 0);
        queue->FlushIfPending();
    }
}

// ---- Map button ----

namespace {

uint32_t ReadColor(const char* name)
{
    // Opaque white stands in when there is no controls host, so the button can be constructed
    // without one.
    return HotelUi::GetControlsHost() ? HotelUi::ReadPackedSetting(name) : 0xFFFFFFFFu;
}

} // namespace

CMenuMapIconButton::CMenuMapIconButton()
{
    // The colours are read once, at construction; a later change of the settings does not reach an
    // existing button.
    womenColor = ReadColor(kWomenColor);
    dogColor = ReadColor(kDogColor);
    manColor = ReadColor(kManColor);
}

CHotelLevel* CMenuMapIconButton::GetLevel() const { return controller ? controller->model : nullptr; }

CAnimSpriteInstance* CMenuMapIconButton::ControlsSprite(CKeptSprite& kept, const char* name) const
{
    // The level holds the interface's sprite file (the one the loaded files have by that name):
    // the sprite is looked up again only for another file. Without a level, by the names.
    CHotelLevel* level = GetLevel();
    Engine::Graphics::SprFile::CSprFile* file = level ? level->Resources().GetControlsSprites().Get() : nullptr;
    // The kept sprite is asked without the name, so a caller must pair each kept sprite with one
    // name; otherwise the two branches would give different pictures.
    return file ? kept.Get(file) : FindLoadedSprite("spr/controls.spr", name);
}

void CMenuMapIconButton::Update(double /*time*/, double dt) { UpdateScale(dt, 10.0f); }

// Chooses which size of the map to draw, starting at the last frame and walking down while the
// test holds. With frame widths 100, 200 and 400, a window of 130 moves to frame 1 (200/130 >=
// 130/100) and stops there (100/130 is less), while a window of 150 stays at frame 2.
int32_t CMenuMapIconButton::FrameForWidth() const
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    CAnimSpriteInstance* map = object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr;
    if (!map || map->GetFrameCount() <= 0)
        return 0;
    const float w = float(GetWindowRect().Width());
    const float w0 = float(map->GetFrameWidth(0));
    int32_t i = map->GetFrameCount() - 1;
    // The tests for zero come before the divisions; a zero width leaves the last frame chosen.
    while (i > 0 && w > 0.0f && w0 > 0.0f && float(map->GetFrameWidth(i - 1)) / w >= w / w0)
        --i;
    return i;
}

bool CMenuMapIconButton::OnMouseDown(int32_t x, int32_t y, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    CAnimSpriteInstance* map = object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr;
    CHotelLevel* level = GetLevel();
    if (!IsVisible(true) || !map || !level || !mapPicture || !level->inputEnabled)
        return true;
    const float W = float(GetWindowRect().Width()), H = float(GetWindowRect().Height());
    const float w0 = float(map->GetFrameWidth(0)), h0 = float(map->GetFrameHeight(0));
    const float K0 = float(mapPicture->GetFrameWidth(0)), N0 = float(mapPicture->GetFrameHeight(0));
    const float Ww = float(level->Resources().GetWorldWidth()), Wh = float(level->Resources().GetWorldHeight());
    // Each of these sizes ends up in a divisor below, so a single empty one drops the jump.
    if (w0 <= 0.0f || h0 <= 0.0f || K0 <= 0.0f || N0 <= 0.0f || Ww <= 0.0f || Wh <= 0.0f)
        return true;
    const float sx0 = W / w0, sy0 = H / h0;
    // Takes off the margin left of the centred picture, then divides by window pixels per world
    // unit. With W 200, w0 100, K0 80 and Ww 1600, the scale is 2, the margin 20 and a unit 0.1
    // pixel, so x = 100 gives 800, the middle of the world. Frame 0 is used here whatever frame is
    // drawn, which relies on the frames sharing their proportions.
    const float worldX = (float(x) - (W - K0 * sx0) / 2.0f) / (K0 * sx0 / Ww);
    const float worldY = (float(y) - (H - N0 * sy0) / 2.0f) / (N0 * sy0 / Wh);
    // A click on the margin gives a point outside the world (x = 0 gives -200 in the example
    // above), and it is passed on as it is.
    level->Camera().RequestCameraJump(worldX, worldY);
    return true;
}

void CMenuMapIconButton::Draw(Engine::Controls::CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!IsVisible(true) || !object || !Engine::Controls::GetPlaceSpriteInstance(*object))
        return;
    CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    // One size index serves all the map sprites; each use caps it by that sprite's own frame
    // count.
    const int32_t o = FrameForWidth();
    const float W = float(GetWindowRect().Width()), H = float(GetWindowRect().Height());
    CAnimSpriteInstance* unexplored = ControlsSprite(m_unexplored, kMapUnexploredSprite);
    if (!unexplored)
        return;
    const int32_t frame = std::min(o, unexplored->GetFrameCount() - 1);
    const float fw = float(unexplored->GetFrameWidth(frame)), fh = float(unexplored->GetFrameHeight(frame));
    if (fw <= 0.0f || fh <= 0.0f)
        return;
    const float sx = W / fw, sy = H / fh;
    unexplored->GetPrototype().frame = frame;
    Engine::Graphics::DrawImage(*queue, *unexplored, 0.0f, 0.0f, sx, sy, 0xFFFFFFFFu);
    queue->FlushIfPending();

    CHotelLevel* level = GetLevel();
    if (!level || !mapPicture)
        return;
    const int32_t pictureFrame = std::min(o, mapPicture->GetFrameCount() - 1);
    const float K = float(mapPicture->GetFrameWidth(pictureFrame)), N = float(mapPicture->GetFrameHeight(pictureFrame));
    const float Ww = float(level->Resources().GetWorldWidth()), Wh = float(level->Resources().GetWorldHeight());
    if (Ww <= 0.0f || Wh <= 0.0f)
        return;

    // The explored part: that piece of the drawn map over the unexplored one, in place.
    CAnimSpriteInstance* map = Engine::Controls::GetPlaceSpriteInstance(*object);
    const int32_t mapFrame = std::min(o, map->GetFrameCount() - 1);
    const Engine::Geometry::CRectF explored =
        level->Rooms().GetExploredRect(level->Resources().GetWorldWidth(), level->Resources().GetWorldHeight());
    // A sprite without frames makes mapFrame -1, which is tested before any size is asked for. An
    // empty explored rectangle leaves only the unexplored map.
    if (mapFrame >= 0 && map->GetFrameWidth(mapFrame) > 0 && map->GetFrameHeight(mapFrame) > 0 &&
        explored.right > explored.left && explored.bottom > explored.top) {
        // How much larger the map frame is than the world picture inside it; half of this is the
        // margin on each side.
        const int64_t dW = int64_t(map->GetFrameWidth(mapFrame)) - int64_t(K);
        const int64_t dH = int64_t(map->GetFrameHeight(mapFrame)) - int64_t(N);
        // Maps a world coordinate to a pixel of the map frame, margin included, with a single
        // division at the end so that rounding happens once. With a frame of 100, K 80 and Ww
        // 1600, world 800 gives (64000 + 16000) / 1600 = 50. The products are 64-bit because they
        // can outgrow 32 bits.
        const auto mapX = [&](float worldX) {
            return int32_t((int64_t(worldX) * int64_t(K) + int64_t(Ww) * dW / 2) / int64_t(Ww));
        };
        const auto mapY = [&](float worldY) {
            return int32_t((int64_t(worldY) * int64_t(N) + int64_t(Wh) * dH / 2) / int64_t(Wh));
        };
        const int32_t left = mapX(explored.left), right = mapX(explored.right);
        const int32_t top = mapY(explored.top), bottom = mapY(explored.bottom);
        // Truncation can shrink a thin explored strip to no pixels at all, and then nothing is
        // drawn.
        if (right > left && bottom > top) {
            map->GetPrototype().frame = mapFrame;
            // The scale is taken anew from the map frame, whose size may differ from the
            // unexplored frame's behind sx and sy.
            const float msx = W / float(map->GetFrameWidth(mapFrame)), msy = H / float(map->GetFrameHeight(mapFrame));
            Engine::Graphics::DrawImagePartScaled(*queue, *map, float(left) * msx, float(top) * msy, msx, msy, left,
                                                  top, right - left, bottom - top);
            queue->FlushIfPending();
        }
    }

    // The camera view in black one-pixel lines.
    const Engine::Geometry::CRectF& view = level->Camera().GetVisibleRect();
    // Window pixels per world unit, shared by the camera view and the characters. With sx 2, K 80,
    // Ww 1600 and W 200, a view from 400 to 800 starts at 40 + 20 = 60 and is 40 wide.
    const float mx = sx * K / Ww, my = sy * N / Wh;
    const int32_t x = int32_t(view.left * mx + (W - sx * K) / 2.0f);
    const int32_t y = int32_t(view.top * my + (H - sy * N) / 2.0f);
    const int32_t w = int32_t((view.right - view.left) * mx), h = int32_t((view.bottom - view.top) * my);
    // Without an application or its graphics the outline is left out, but the characters are still
    // drawn.
    Engine::Graphics::CGraphics* device = Engine::GetApplication() ? Engine::GetApplication()->GetGraphics() : nullptr;
    if (device && w > 0 && h > 0) {
        CAnimSpriteInstance& solid =
            Engine::Graphics::CDrawQueueStorage::Get(device, "CMenuMapIconButton::Draw").GetSolidImage();
        const uint32_t black = 0xFF000000u;
        Engine::Graphics::DrawImagePart(*queue, solid, x, y, 0, 0, w, 1, black, 0);
        Engine::Graphics::DrawImagePart(*queue, solid, x, y, 0, 0, 1, h, black, 0);
        // The bottom and right lines sit at h - 1 and w - 1, so the outline stays inside the w x h
        // rectangle.
        Engine::Graphics::DrawImagePart(*queue, solid, x, y + h - 1, 0, 0, w, 1, black, 0);
        Engine::Graphics::DrawImagePart(*queue, solid, x + w - 1, y, 0, 0, 1, h, black, 0);
        queue->FlushIfPending();
    }

    // The characters, by their type's frame of "map-avatars".
    CAnimSpriteInstance* avatars = ControlsSprite(m_avatars, kMapAvatarsSprite);
    if (!avatars || avatars->GetFrameCount() <= 0)
        return;
    for (const auto& [id, unit] : level->Units().GetUnits()) {
        // The list may still hold entries whose unit is gone; they are passed over before the unit
        // is used.
        if (!unit.IsAlive())
            continue;
        // Positions are in cells, so they become world coordinates first and then take the same
        // scale and margin as the camera view.
        const Engine::Geometry::CVector2 world = level->Navigation().CellToWorld(unit->position.x, unit->position.y);
        const float ux = world.x * mx + (W - sx * K) / 2.0f;
        const float uy = world.y * my + (H - sy * N) / 2.0f;
        // Sets count from 1 and frames from 0: set 1 shows frame 0. Values below 1 also show frame
        // 0, and those past the sprite's end show the last frame.
        avatars->GetPrototype().frame = std::clamp(unit->animationSet - 1, 0, avatars->GetFrameCount() - 1);
        Engine::Graphics::DrawCenteredAtPoint(*queue, *avatars, ux, uy, 0xFFFFFFFFu);
    }
    queue->FlushIfPending();
}
