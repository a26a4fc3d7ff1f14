/*
 * Turns clicks, keys and nearby units into the state of switches and doors, and draws that state.
 * A click on an active object or switch passes through SendSelectedUnit to BuildUsePattern, which
 * gives the selected unit a new pattern; the sofa hands its click to another object. The shared
 * value is alpha, which runs from 1 (unused or closed) to 0 (used or open): Update moves it and
 * the drawing follows. For doors, NotifyUnit records a near unit, IsOn reads that, and slide doors
 * turn alpha into the distance of their leaves.
 */
#include "game/level/SwitchObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/placefile/PlaceFileObject.h"
#include "engine/render2d/DrawCommand.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::Geometry::CVector2;

namespace {

// The object the TV sofa hands a click to while it is hoverable, and the one it hands it to
// otherwise.
constexpr int32_t kSofaFirstTarget = 2219;
// The sofa prefers this object and falls back to 2219 when it is absent or not hoverable.
constexpr int32_t kSofaSecondTarget = 2220;
constexpr int32_t kDynamitePattern = 11;
// A line shorter than this keeps its direction (0, 0).
constexpr float kShortestDirection = 0.00001f;
// The draw flags of a slide door's leaves: linear filtering and alpha blending, mirrored
// leaves flipped.
constexpr uint32_t kLeafDrawFlags = Engine::Graphics::DRAW_LINEAR | Engine::Graphics::DRAW_BLEND_ALPHA;

bool IsUnitAlive(const Engine::ref_ptr<CHotelUnit>& unit) { return unit && unit->GetRefCount() > 0; }

// The use of an object by the selected unit (the active objects' and the switches' click).
void SendSelectedUnit(CGamePlaceObject& object, bool dropped)
{
    if (!object.level)
        return;
    const Engine::ref_ptr<CHotelUnit> unit = object.level->Units().GetSelectedUnit();
    if (!IsUnitAlive(unit) || object.activated)
        return;
    // Read before BuildUsePattern replaces the pattern, because the detach flag depends on what
    // the unit was doing until now.
    const HotelPatterns::CBasePattern* current = unit->GetPattern();
    const bool detach = current && current->kind == HotelPatterns::kTryOpenPatternKind && current->itemWillWork;
    object.level->PointerInput().SetUnitDragging(detach, dropped);
    // The unit keeps no no-work request that would skip the work before the use (no rule of
    // the game sets one): the unit always works first.
    BuildUsePattern(object, *unit, false);
}

// The sprite instance of a link's sprite object, or null.
Engine::Graphics::CAnimSpriteInstance* LinkSprite(const CHotelPlaceObject& link)
{
    auto* object = link.GetObject();
    if (!object || object->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    return static_cast<Engine::Graphics::PlaceFile::CPlaceFileSpriteObject*>(object)->instance;
}

bool IsLinkMirrored(const CHotelPlaceObject& link)
{
    return link.GetObject() && link.GetObject()->GetObject()->Flags().flipX;
}

} // namespace

// CDynamit is chosen only when the object forces pattern 11 and its mask names this unit;
// otherwise the unit gets CTryOpen.
void BuildUsePattern(CGamePlaceObject& object, CHotelUnit& unit, bool noWork)
{
    const int32_t unitBit = unit.id - kUnitMaskBase;
    // The range test must come before the shift, which is undefined for a negative count. A unit
    // with id kUnitMaskBase + 3 is tested against mask value 8; one with an id below kUnitMaskBase
    // is never forced.
    const bool unitForced = unitBit >= 0 && unitBit < 31 && (object.forcePatternUnitMask & (1 << unitBit)) != 0;
    HotelPatterns::CBasePattern* pattern = nullptr;
    if (object.forcePattern == kDynamitePattern && unitForced) {
        Engine::ref_ptr<IGameObject> second =
                object.level ? object.level->Objects().GetObjectById(object.forcePatternObject2)
                             : Engine::ref_ptr<IGameObject>();
        pattern = new HotelPatterns::CDynamit(&unit, &object, second.Get(), noWork);
    } else {
        pattern = new HotelPatterns::CTryOpen(&unit, &object, noWork);
    }
    unit.SetPattern(pattern);
}

// ---- Active objects ----

void CGameActivePlaceObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable;
}

void CGameActivePlaceObject::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    if (IsVisible())
        CGamePlaceObject::Draw(objectAlpha, queue);
}

void CGameActivePlaceObject::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                               CHotelRoom* /*room*/, bool dropped)
{
    SendSelectedUnit(*this, dropped);
}

// ---- Switch objects ----

bool CHotelBaseSwitchObject::Update(double dt, double time)
{
    // The object's clock only: a switch does its own fading.
    const bool fired = IGameObject::Update(dt, time);
    // With alphaSpeed 2 and dt 0.1, alpha goes 1.0, 0.8, 0.6 and so on, and stops at 0. A switch
    // with neither an on picture nor forceOnState keeps its alpha, so its main picture does not
    // fade with nothing to replace it.
    if (!IsPlayingScene() && activated && (m_on.GetObject() || forceOnState))
        alpha = std::max(0.0f, alpha - alphaSpeed * float(dt));
    return fired;
}

void CHotelBaseSwitchObject::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    CGamePlaceObject::Draw(objectAlpha, queue);
    if (!IsPlayingScene())
        DrawOn(objectAlpha, queue, false);
    else if (onWhileBusy)
        DrawOn(objectAlpha, queue, true);
}

void CHotelBaseSwitchObject::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                               CHotelRoom* /*room*/, bool dropped)
{
    SendSelectedUnit(*this, dropped);
}

void CHotelBaseSwitchObject::OnTrigger(const STriggerContext* /*context*/)
{
    // The state flags and the room are applied before the fast-forward test, so they change the
    // same way in both cases.
    ApplyStateFlags(setOnTrigger, resetOnTrigger);
    if (roomIdOnTrigger != 0)
        SetRoom(roomIdOnTrigger);
    const bool fastForward = level && level->StageFlow().questCheckPending;
    if (!fastForward) {
        // The owned trigger follows when the sub-scene ends.
        if (hasSubscene && !skipSubScene)
            StartSubscene();
        return;
    }
    // Fast-forwarded, the sub-scene is skipped and its end comes at once.
    if (hasSubscene && ownedTrigger != kNoKey && !keepsState) {
        // Ends the fade before the owned trigger fires, so whatever reacts to it finds the switch
        // in its final look.
        alpha = 0.0f;
        FireOwnedTrigger();
    }
}

// ---- Doors ----

void CHotelBaseDoor::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable;
    setOnTrigger |= kStateNotHoverable;
    roomDoor = 1;
}

// A hidden door counts as open, even if it was never activated and has no unit near.
bool CHotelBaseDoor::IsOn() const { return (activated && unitNear) || !IsVisible(); }

bool CHotelBaseDoor::NotifyUnit(const CHotelUnit& unit)
{
    if (!level)
        return false;
    const CVector2 position = m_main.GetObject() ? m_main.GetPosition() : CVector2{};
    const CVector2 cell = level->Navigation().WorldToCell(position.x, position.y);
    const float dx = cell.x - unit.position.x;
    const float dy = cell.y - unit.position.y;
    const float distanceSquared = dx * dx + dy * dy;
    // A unit under the cursor or being dragged does not open the door, however near it is.
    if (level->PointerInput().IsUnitUnderCursor(&unit) || level->PointerInput().IsDraggedUnit(&unit))
        return false;
    // Both sides are squares, in cells. With nearRadiusSquared 4, a unit 1 cell across and 1 down
    // (2) is near, one 2 across and 1 down (5) is not. A far unit leaves unitNear as it was, so it
    // cannot undo what a nearer one set.
    if (distanceSquared < nearRadiusSquared) {
        unitNear = 1;
        return true;
    }
    return false;
}

bool CHotelBaseDoor::Update(double dt, double time)
{
    const bool fired = IGameObject::Update(dt, time);
    const float step = alphaSpeed * float(dt);
    const bool inView = level && IsInView(level->Camera().GetVisibleRect());
    if (IsOn()) {
        // wasOpen holds the previous step's state, so a change sounds once. It is updated out of
        // view too, so a door that opened unseen does not sound late when the camera reaches it.
        if (!wasOpen && inView)
            PlayDoorSound(true);
        alpha = std::max(0.0f, alpha - step);
        SetChildrenState(true, alpha);
        wasOpen = 1;
    } else {
        if (wasOpen && inView)
            PlayDoorSound(false);
        // A closing door fades back in, unless its visible byte is clear and fadeAlpha is set;
        // then it fades out.
        if (visible || !fadeAlpha)
            alpha = std::min(1.0f, alpha + step);
        else
            alpha = std::max(0.0f, alpha - step);
        SetChildrenState(false, alpha);
        wasOpen = 0;
    }
    return fired;
}

void CHotelBaseDoor::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    CGamePlaceObject::Draw(objectAlpha, queue);
    DrawOn(objectAlpha, queue, false);
}

void CHotelBaseDoor::PlayDoorSound(bool open)
{
    if (level)
        level->Sounds().PlaySound(open ? "base-door-open" : "base-door-close");
}

// ---- The TV sofa ----

void CHotelTVSofa::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                     CHotelRoom* /*room*/, bool dropped)
{
    if (!level)
        return;
    const Engine::ref_ptr<IGameObject> first = level->Objects().GetObjectById(kSofaFirstTarget);
    const Engine::ref_ptr<IGameObject> second = level->Objects().GetObjectById(kSofaSecondTarget);
    // A level without the pair has nothing to hand the click to.
    const Engine::ref_ptr<IGameObject>& target = (second && second->IsHoverable()) ? second : first;
    // The self test keeps a sofa that bears one of the two ids from calling itself without end.
    if (!target || target.Get() == this)
        return;
    target->UseBySelectedUnit(0, 0, level->Units().GetSelectedUnit(), nullptr, dropped);
}

// ---- Slide doors ----

void CHotelSlideDoor::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CHotelBaseDoor::Init(owner, placeObject);
    lineStart = lineEnd = direction = CVector2{};
    if (!m_mask.IsEmpty()) {
        // The first two outline points of the mask give the line the leaves slide along. A single
        // point gives a line of length 0; without a mask both ends stay at (0, 0).
        const auto& points = m_mask.GetOutline().Points();
        if (!points.empty()) {
            lineStart = {points[0].x, points[0].y};
            lineEnd = points.size() >= 2 ? CVector2{points[1].x, points[1].y} : lineStart;
        }
    }
    const float dx = lineEnd.x - lineStart.x;
    const float dy = lineEnd.y - lineStart.y;
    lineLength = std::sqrt(dx * dx + dy * dy);
    direction = {dx, dy};
    // Guards the division for a line of no length. A line from (10, 20) to (40, 60) has length 50
    // and direction (0.6, 0.8).
    if (lineLength > kShortestDirection)
        direction = {dx / lineLength, dy / lineLength};
    if (m_main.GetObject()) {
        const CRect rect = m_main.GetRect();
        const int32_t w = rect.right - rect.left;
        const int32_t h = rect.bottom - rect.top;
        // Nine times the picture's size around the same centre: 100 to 110 across becomes 60 to
        // 150.
        const CRect wide{rect.left - 4 * w, rect.top - 4 * h, rect.right + 4 * w, rect.bottom + 4 * h};
        m_main.SetRects(wide, Engine::Geometry::CRectF{float(wide.left), float(wide.top), float(wide.right),
                                                        float(wide.bottom)});
    }
}

// Closed (alpha 1), the first leaf stands at the line's start and the second at its middle; as
// alpha falls they move apart by up to half the line each. For a line from (0, 0) to (100, 0) and
// no draw offset, the x positions are 0 and 50 at alpha 1, -25 and 75 at 0.5, -50 and 100 at 0.
void CHotelSlideDoor::GetLeafPositions(CVector2& second, CVector2& first) const
{
    const Engine::Geometry::CPoint offset = level ? level->Camera().GetDrawOffset() : Engine::Geometry::CPoint{};
    const float ox = float(offset.x), oy = float(offset.y);
    const float d = (1.0f - alpha) * lineLength * 0.5f;
    const float e = direction.x * d;
    const float f = direction.y * d;
    const float mx = lineStart.x + (lineEnd.x - lineStart.x) * 0.5f;
    const float my = lineStart.y + (lineEnd.y - lineStart.y) * 0.5f;
    // A mirrored door stands half the line's height lower.
    const float down = IsLinkMirrored(m_main) ? (lineEnd.y - lineStart.y) * 0.5f : 0.0f;
    first = {ox + lineStart.x - e, oy + down + lineStart.y - f};
    second = {ox + mx + e, oy + down + my + f};
}

void CHotelSlideDoor::Draw(float /*objectAlpha*/, Engine::Graphics::CDrawQueue& queue)
{
    if (!IsVisible())
        return;
    Engine::Graphics::CAnimSpriteInstance* sprite = LinkSprite(m_main);
    if (!sprite)
        return;
    CVector2 second, first;
    GetLeafPositions(second, first);
    const bool mirrored = IsLinkMirrored(m_main);
    const uint32_t flags = kLeafDrawFlags | (mirrored ? Engine::Graphics::DRAW_FLIP_X : 0u);
    // Mirroring swaps only the order in which the leaves are drawn; both positions are used either
    // way. The leaves stay opaque, since alpha here sets how far they slide.
    const CVector2& leafA = mirrored ? second : first;
    const CVector2& leafB = mirrored ? first : second;
    Engine::Graphics::DrawImageFlags(queue, *sprite, leafA.x, leafA.y, 1.0f, 1.0f, 0xFFFFFFFFu, flags);
    Engine::Graphics::DrawImageFlags(queue, *sprite, leafB.x, leafB.y, 1.0f, 1.0f, 0xFFFFFFFFu, flags);
}

void CHotelSlideDoor::GetRect(CRect& rect, bool /*withMask*/)
{
    CVector2 second, first;
    GetLeafPositions(second, first);
    int32_t w = 0, h = 0;
    if (Engine::Graphics::CAnimSpriteInstance* sprite = LinkSprite(m_main))
        sprite->GetFrameSize(w, h);
    const Engine::Geometry::CPoint offset = level ? level->Camera().GetDrawOffset() : Engine::Geometry::CPoint{};
    // GetLeafPositions adds the camera's draw offset, so it is taken off again here. Both leaves
    // share one frame size, and the result is rounded outwards to cover partial pixels.
    const float left = std::min(first.x, second.x) - float(offset.x);
    const float top = std::min(first.y, second.y) - float(offset.y);
    const float right = std::max(first.x, second.x) + float(w) - float(offset.x);
    const float bottom = std::max(first.y, second.y) + float(h) - float(offset.y);
    rect = CRect{int32_t(std::floor(left)), int32_t(std::floor(top)), int32_t(std::ceil(right)),
                 int32_t(std::ceil(bottom))};
}

void CHotelSlideDoor::PlayDoorSound(bool open)
{
    if (level)
        level->Sounds().PlaySound(open ? "slide-door-open" : "slide-door-close");
}

void CHotelSlideDoorRestaurant::PlayDoorSound(bool open)
{
    if (level)
        level->Sounds().PlaySound(open ? "china-slide-door-open" : "china-slide-door-close");
}

} // namespace HotelObjects
