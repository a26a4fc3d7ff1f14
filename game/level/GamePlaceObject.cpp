/*
 * Binds a level object to the scene-file objects that share its name, and uses them to decide how
 * it is drawn, clicked, approached and how it blocks cells. Init attaches the level, makes the
 * links and then reads properties, points and outlines, each step relying on what the earlier ones
 * set. PostCreate comes later: it looks up the block links by the name Init stored and merges the
 * block shape into the level's grid, which ApplyActivatedState afterwards undoes. From then on the
 * visible, alpha and on fields steer fading, drawing and hit tests, while the control points
 * decide where a unit walks.
 */
#include "game/level/GamePlaceObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/PlaceProperties.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;
using Engine::Geometry::CPoint;
using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;

namespace {

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A bare cast would cut toward
// zero and turn -2.7 into -2 instead of -3.
int32_t RoundToInt(float value) { return int32_t(std::floor(value + 0.5f)); }

bool RectsOverlap(const CRect& a, const CRect& b)
{
    // An empty rectangle must be refused first: one with left and right both 5 would pass the
    // comparisons below against 0..10. GetRect returns such a rectangle when no link applies.
    if (a.left >= a.right || a.top >= a.bottom || b.left >= b.right || b.top >= b.bottom)
        return false;
    // The comparisons are strict, so rectangles that only share an edge, such as 0..10 and 10..20,
    // do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsEmitter(const CHotelPlaceObject& link)
{
    return link.GetObject() && link.GetObject()->GetKind() == PlaceSDK::kPlaceEmitter;
}

// The emitter instance of an emitter link's place object, or null.
PlaceSDK::CPlaceEmitterInstance* EmitterInstanceOf(const CHotelPlaceObject& link)
{
    if (!IsEmitter(link))
        return nullptr;
    // The cast is unchecked; the kind test above is what makes it valid.
    return static_cast<PlaceSDK::CPlaceVulkObject*>(link.GetObject()->GetObject())->GetInstance();
}

// Whether a room path crosses a portal whose teleport lives.
bool CrossesTeleport(const std::vector<CHotelPortal*>& portals)
{
    return std::any_of(portals.begin(), portals.end(),
                       [](const CHotelPortal* portal) { return portal && portal->GetTeleport(); });
}

} // namespace

CGamePlaceObject::~CGamePlaceObject() = default;

void CGamePlaceObject::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    // The level comes first because LinkCompanions and the tile position need it and are skipped
    // without it.
    AttachLevel(owner);
    m_main.Set(placeObject);
    if (placeObject)
        LinkCompanions(*placeObject);
    // Has to follow LinkCompanions, since the "on" link is still empty before it.
    emitterObject = (IsEmitter(m_main) || IsEmitter(m_on)) ? 1 : 0;
    if (placeObject && placeObject->GetKind() == PlaceSDK::kPlaceMesh)
        meshObject = 1;
    isActive = 1;
    if (placeObject)
        ReadProperties(*placeObject);
    ReadControlPoints();
    if (placeObject)
        ComputeUseAndBasePoints(*placeObject);
    ReadOutlines();
    if (placeObject)
        name = placeObject->GetName();
    flagWord = kPlaceObjectFlags;
}

void CGamePlaceObject::LinkCompanions(CPlaceFileObject& placeObject)
{
    if (!level)
        return;
    const CString& ownName = placeObject.GetName();
    m_location.Set(FindCompanion(level->Resources().FindSceneLayer(kLocationLayer), ownName));
    if (CPlaceFileObject* mask = FindCompanion(level->Resources().FindSceneLayer(kObjMasksLayer), ownName)) {
        // A group gives no outline; any other kind but a spline is used all the same.
        if (mask->GetKind() != PlaceSDK::kPlaceGroup) {
            if (mask->GetKind() != PlaceSDK::kPlaceSpline)
                CLog::Get().WriteLine(kNotSplineMaskFormat, mask->GetName().c_str());
            m_mask.Set(mask);
        }
    }
    m_on.Set(FindCompanion(level->Resources().FindSceneLayer(kObjectsOnLayer), ownName));
}

// Two of the string reads also raise a flag, hasSubscene and ownEmitter, so later code can tell a
// setting that was read from a default.
void CGamePlaceObject::ReadProperties(CPlaceFileObject& object)
{
    ReadInt(object, kPropAchievType, achievementType);
    ReadInt(object, kPropHintPriority, hintPriority);
    ReadInt(object, kPropTrigger, trigger);
    ReadInt(object, kPropTrigger2, trigger2);
    ReadInt(object, kPropOwnedTrigger, ownedTrigger);
    ReadInt(object, kPropSetOnPostCreate, setOnPostCreate);
    ReadInt(object, kPropResetOnPostCreate, resetOnPostCreate);
    ReadInt(object, kPropSetOnTrigger, setOnTrigger);
    ReadInt(object, kPropResetOnTrigger, resetOnTrigger);
    ReadInt(object, kPropSetOnOwnedTrigger, setOnOwnedTrigger);
    ReadInt(object, kPropResetOnOwnedTrigger, resetOnOwnedTrigger);
    ReadInt(object, kPropQuantity, quantity);
    ReadInt(object, kPropInventoryType, inventoryType);
    ReadInt(object, kPropRoomIDOnTrigger, roomIdOnTrigger);
    ReadInt(object, kPropGroup, group);
    ReadByte(object, kPropFadeAlpha, fadeAlpha);
    ReadFloat(object, kPropAlphaSpeed, alphaSpeed);
    ReadByte(object, kPropMixVulkWithObjects, mixParticlesWithObjects);
    ReadByte(object, kPropKey, key);
    ReadByte(object, kPropCard, card);
    ReadInt(object, kPropRoomIDOnOwnedTrigger, roomIdOnOwnedTrigger);
    ReadInt(object, kPropForcePattern, forcePattern);
    ReadInt(object, kPropForcePatternObject2, forcePatternObject2);
    ReadInt(object, kPropForcePatternUnitMask, forcePatternUnitMask);
    ReadString(object, kPropTrackName, trackName);
    ReadByte(object, kPropForceOnState, forceOnState);
    if (ReadString(object, kPropSubscene, subsceneName))
        hasSubscene = 1;
    ReadInt(object, kPropNeed, need);
    ReadInt(object, kPropNeedAfterOwnTrigger, needAfterOwnTrigger);
    ReadInt(object, kPropParentID, parentId);
    ReadByte(object, kPropReactOnlyOnTrigger, reactOnlyOnTrigger);
    ReadInt(object, kPropID, id);
    ReadInt(object, kPropRoomID, roomId);
    ReadByte(object, kPropFloor, floor);
    if (ReadString(object, kPropOwnEmitter, ownEmitterName))
        ownEmitter = 1;
}

// The number of points comes from the location's control point values, but each is fetched by
// name: the first under the plain name, the others under the numbered format starting at 1. Three
// points therefore need the plain name and numbers 1 and 2; a gap in the numbering stops the load.
void CGamePlaceObject::ReadControlPoints()
{
    if (m_location.IsEmpty())
        return;
    CPlaceFileObject& location = *m_location.GetObject();
    const size_t count = ControlPointValues(location).size();
    if (count == 0)
        return;
    hasControls = 1;
    for (size_t i = 0; i < count; ++i) {
        const CString propertyName = i == 0 ? CString(kPropControl) : Engine::FormatString(kPropControlFormat, int(i));
        if (!HasProperty(location, propertyName.c_str()))
            throw Engine::CException("CGamePlaceObject::Init(...) : FAILED : Location object '%s' has %d control "
                                     "points but no property '%s'",
                                     location.GetName().c_str(), int(count), propertyName.c_str());
        const auto* value = Engine::DynamicCast<PlaceSDK::CPlaceControlPointValue>(
            location.GetPropertySet().FindSetting(propertyName));
        if (!value)
            throw Engine::CException("Property '%s' of object '%s' : FAILED : Property '%s' is not of type '%s'",
                                     propertyName.c_str(), location.GetName().c_str(), propertyName.c_str(),
                                     "control point");
        // Values are stored relative to the location object, so they are turned into world
        // coordinates before rounding to whole units.
        const CVector2 world = ToWorld(location, value->GetValue());
        controlPoints.push_back(CPoint{RoundToInt(world.x), RoundToInt(world.y)});
    }
}

// Here the control points are those of the main place object, not of the location: the first is
// the use point, the second the base point. Without a second one the base point falls back to a
// rectangle. For left 100, top 50, right 140, bottom 90, a location gives its centre (120, 70),
// the main picture its bottom middle (120, 90).
void CGamePlaceObject::ComputeUseAndBasePoints(CPlaceFileObject& placeObject)
{
    const std::vector<CVector2> own = ControlPointValues(placeObject);
    if (!own.empty()) {
        hasUsePoint = 1;
        const CVector2 world = ToWorld(placeObject, own[0]);
        usePoint = CPoint{RoundToInt(world.x), RoundToInt(world.y)};
    }
    if (own.size() >= 2) {
        basePoint = ToWorld(placeObject, own[1]);
    } else if (!m_location.IsEmpty()) {
        const Engine::Geometry::CRectF& rect = m_location.GetSpriteRect();
        basePoint = {(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f};
    } else {
        const Engine::Geometry::CRectF& rect = m_main.GetSpriteRect();
        basePoint = {(rect.left + rect.right) * 0.5f, rect.bottom};
    }
    // The cell is derived from basePoint, so it must be computed after the choice above.
    if (level)
        tilePosition = level->Navigation().WorldToCell(basePoint.x, basePoint.y);
}

void CGamePlaceObject::ReadOutlines()
{
    // Only splines have points to copy, and their z is dropped. Other kinds leave the vector
    // empty.
    auto copy = [](const CHotelPlaceObject& link, std::vector<CVector2>& points) {
        if (link.GetObject() && link.IsSpline())
            for (const Engine::Geometry::CVector3& point : link.GetOutline().Points())
                points.push_back({point.x, point.y});
    };
    copy(m_main, outlinePoints);
    copy(m_on, onOutlinePoints);
}

void CGamePlaceObject::PostCreate(CHotelLevel* owner)
{
    const CString& ownName = name;
    m_block.Set(FindCompanion(owner->Resources().FindSceneLayer(kObjectBlockLayer), ownName));
    if (Engine::Graphics::PlaceFile::CPlaceFileLayer* onLayer = owner->Resources().FindSceneLayer(kObjectBlockOnLayer))
        m_blockOn.Set(FindCompanion(onLayer, ownName));

    // The test for an empty mask makes the merge happen once. A second merge would find the
    // block's own cells already set in the level and save them as the earlier values, so they
    // could no longer be released.
    if (!m_block.IsEmpty() && m_blockMask.empty()) {
        m_blockMask = owner->Navigation().NewNavigationMask();
        owner->Navigation().RasterizeShape(m_blockMask, m_block, true, 1);
        // The level's mask takes the block's cells; the block mask keeps, for each cell it
        // covers, the level's earlier value (and 1 elsewhere), so that AND-ing it in later
        // gives the cells back.
        // Eight bytes at a time: every object with a block does this over the whole grid.
        std::vector<uint8_t>& grid = owner->Navigation().GetBlockMask();
        // The shorter length bounds both loops, so neither buffer is overrun if the sizes differ.
        const size_t bytes = std::min(grid.size(), m_blockMask.size());
        uint8_t* const levelBytes = grid.data();
        uint8_t* const blockBytes = m_blockMask.data();
        size_t i = 0;
        // Whole words first, the rest byte by byte: with 20 bytes this loop handles offsets 0 and
        // 8, the next one 16 to 19. The memcpy calls avoid alignment and aliasing trouble.
        for (; i + sizeof(uint64_t) <= bytes; i += sizeof(uint64_t)) {
            uint64_t previous, block;
            std::memcpy(&previous, levelBytes + i, sizeof previous);
            std::memcpy(&block, blockBytes + i, sizeof block);
            const uint64_t level = previous | block;
            // Uses the level's value from before the merge. Per byte: block 1 over level 0 keeps
            // 0xFE, which later clears the cell; block 1 over level 1 keeps 0xFF, so a cell
            // blocked by something else stays blocked; block 0 keeps 0xFF and changes nothing.
            block = (block & previous) | ~block;
            std::memcpy(levelBytes + i, &level, sizeof level);
            std::memcpy(blockBytes + i, &block, sizeof block);
        }
        for (; i < bytes; ++i) {
            const uint8_t previous = levelBytes[i];
            levelBytes[i] = uint8_t(previous | blockBytes[i]);
            // The cast around the complement is needed because ~ works on a promoted int and would
            // set the upper bits too.
            blockBytes[i] = uint8_t((blockBytes[i] & previous) | uint8_t(~blockBytes[i]));
        }
    }
    // This shape is only rasterized, not merged: its cells stay out of the level's grid until
    // ApplyActivatedState adds them.
    if (!m_blockOn.IsEmpty() && m_blockOnMask.empty()) {
        m_blockOnMask = owner->Navigation().NewNavigationMask();
        owner->Navigation().RasterizeShape(m_blockOnMask, m_blockOn, true, 1);
    }
}

bool CGamePlaceObject::IsVisible() const
{
    if (!fadeAlpha)
        return visible != 0;
    // A hidden object that fades counts as visible until its alpha has dropped to the threshold,
    // so it can still be drawn and hit while fading out.
    return visible != 0 || alpha > kVisibleAlpha;
}

void CGamePlaceObject::SetVisible(bool shown, bool immediate)
{
    if (!emitterObject) {
        IGameObject::SetVisible(shown, immediate);
        return;
    }
    // For an emitter only the visible byte and the emission switch change; immediate and alpha
    // play no part.
    visible = shown ? 1 : 0;
    if (PlaceSDK::CPlaceEmitterInstance* instance = EmitterInstanceOf(m_main))
        instance->emitting = shown;
}

void CGamePlaceObject::ShowSprites(bool show)
{
    // The hidden flag belongs to the scene object and is separate from visible and alpha, so
    // IsVisible gives the same answer before and after.
    if (m_main.GetObject())
        m_main.GetObject()->GetObject()->Flags().hidden = !show;
    if (m_on.GetObject())
        m_on.GetObject()->GetObject()->Flags().hidden = !show;
}

void CGamePlaceObject::GetDisplayName(CString& text) const
{
    // Cleared first so that a missing locale or key does not leave the caller's old text in place.
    text = CString();
    Engine::CLocaleManager* locale = GetHotelLocale();
    const CString key = Engine::FormatString(kItemTitleFormat, id);
    if (locale && locale->HasString(key.c_str()))
        text = locale->FindString(key.c_str());
}

void CGamePlaceObject::ApplyActivatedState()
{
    if (!level)
        return;
    // The release must come before the block-on mask is added. For a cell in both shapes that was
    // free before, 1 AND 0xFE gives 0 and adding sets it to 1 again; in the reverse order the
    // release would wipe out the new block.
    if (!m_blockMask.empty())
        level->Navigation().ApplyBlockMask(m_blockMask, true);
    if (!m_blockOnMask.empty())
        level->Navigation().ApplyBlockMask(m_blockOnMask, false);
}

// Prefers point 0 when it lies in the unit's room or its room can be reached, and otherwise weighs
// the two routes. With control points present it needs an attached level. It can answer 1 even
// when there is a single point, so callers check the count before using the result as an index.
int32_t CGamePlaceObject::ChooseControlPoint(int32_t fromRoomId)
{
    if (controlPoints.empty())
        return 0;
    CHotelRoom* holder = nullptr;
    const CPoint& first = controlPoints[0];
    if (level->Rooms().FindRoomAt(fromRoomId, holder, false, first.x, first.y) && holder && holder->id == fromRoomId)
        return 0;
    const CHotelRoom* from = level->Rooms().FindRoom(fromRoomId);
    CHotelRoom* room0 = nullptr;
    level->Rooms().FindRoomAt(-1, room0, false, first.x, first.y);
    if (room0 && level->Rooms().FindRoomPath(from, room0, nullptr, false, false, nullptr, true))
        return 0;
    if (controlPoints.size() >= 2) {
        CHotelRoom* room1 = nullptr;
        level->Rooms().FindRoomAt(-1, room1, false, controlPoints[1].x, controlPoints[1].y);
        // Comparing costs makes sense only for two different known rooms; otherwise the answer is
        // 1.
        if (room0 && room1 && room0 != room1) {
            std::vector<CHotelPortal*> path0, path1;
            int32_t cost0 = 0, cost1 = 0;
            const bool found0 = level->Rooms().FindRoomPath(from, room0, &path0, true, false, &cost0, false);
            const bool found1 = level->Rooms().FindRoomPath(from, room1, &path1, true, false, &cost1, false);
            if (found0 && found1 && CrossesTeleport(path0) && CrossesTeleport(path1))
                return cost0 >= cost1 ? 1 : 0;
        }
    }
    return 1;
}

void CGamePlaceObject::GetCenter(CPoint& point, bool forDog, int32_t fromRoomId)
{
    // A single control point is taken without any room search. Only an object with no control
    // points tries the random points.
    if (!controlPoints.empty()) {
        const size_t index = controlPoints.size() >= 2 ? size_t(ChooseControlPoint(fromRoomId)) : 0;
        point = controlPoints[std::min(index, controlPoints.size() - 1)];
    } else if (!m_location.RandomPoint(point) && !m_main.RandomPoint(point)) {
        point = CPoint{};
    }
    // Added last, so it shifts the point whichever source it came from, even (0, 0).
    if (forDog && level)
        point.y += level->Units().GetDogOffset();
}

// The alpha passed in is ignored in favour of the object's own. The "on" picture uses the
// complement, so at alpha 0.3 it is drawn at 0.7, and at alpha 0 it is fully opaque.
void CGamePlaceObject::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    (void)objectAlpha;
    if (!IsVisible() && alpha < kDrawnAlpha)
        return;
    const CPoint offset = level->Camera().GetDrawOffset();
    const float x = float(offset.x), y = float(offset.y);
    // Firewood is tested before the on state and takes its opacity from the fire's remaining time:
    // 7 is clamped to fully opaque, 0.25 draws at a quarter.
    if (achievementType == kAchievementFirewood)
        m_main.Draw(queue, x, y, std::clamp(level->Fireplace().GetTimeLeft(), 0.0f, 1.0f));
    else if (on)
        m_on.Draw(queue, x, y, 1.0f - alpha);
    else
        m_main.Draw(queue, x, y, alpha);
}

void CGamePlaceObject::DrawOn(float /*objectAlpha*/, Engine::Graphics::CDrawQueue& queue, bool full)
{
    if (!IsVisible() || m_on.IsEmpty())
        return;
    const CPoint offset = level->Camera().GetDrawOffset();
    m_on.Draw(queue, float(offset.x), float(offset.y), full ? 1.0f : 1.0f - alpha);
}

bool CGamePlaceObject::Update(double dt, double time)
{
    const bool fired = IGameObject::Update(dt, time);
    if (fadeAlpha) {
        if (!emitterObject) {
            const float step = float(dt) * alphaSpeed;
            // The step scales with elapsed time and the clamp stops overshoot: dt 0.1 at speed 2
            // moves alpha by 0.2, so 0.9 ends at 1.0.
            alpha = std::clamp(visible ? alpha + step : alpha - step, 0.0f, 1.0f);
        } else if (!visible) {
            if (PlaceSDK::CPlaceEmitterInstance* instance = EmitterInstanceOf(m_main))
                instance->emitting = false;
        }
    } else if (!IsVisible()) {
        // Without fading a hidden object drops to 0 at once. Draw skips an object only if it is
        // invisible and its alpha is low, so leftover alpha would keep it on screen.
        alpha = 0.0f;
    }
    return fired;
}

// The order matters when the object is on but has no "on" picture: the main rectangle is then
// passed over, and the mask (if asked for) or the location answers.
void CGamePlaceObject::GetRect(CRect& rect, bool withMask)
{
    if (on && !m_on.IsEmpty())
        rect = m_on.GetRect();
    else if (withMask && !m_mask.IsEmpty())
        rect = m_mask.GetRect();
    else if (!on && !m_main.IsEmpty())
        rect = m_main.GetRect();
    else if (!m_location.IsEmpty())
        rect = m_location.GetRect();
    else
        rect = CRect{};
}

bool CGamePlaceObject::ContainsPoint(int32_t x, int32_t y)
{
    if (!IsVisible() || !IsHoverable())
        return false;
    CRect rect;
    GetRect(rect, true);
    // Left and top belong to the rectangle, right and bottom do not: 10..20 holds 10 but not 20.
    // This cheap test comes before the outline.
    if (!(rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom))
        return false;
    // A point must pass both tests. While the "on" picture supplies the rectangle, the mask's
    // outline still has the final say.
    if (!m_mask.IsEmpty())
        return m_mask.GetOutline().Contains(float(x), float(y));
    return true;
}

bool CGamePlaceObject::IntersectsRect(const CRect& other)
{
    if (!IsVisible() || !IsHoverable())
        return false;
    CRect rect;
    GetRect(rect, true);
    if (!RectsOverlap(rect, other))
        return false;
    if (!m_mask.IsEmpty())
        return m_mask.OutlineIntersects(other);
    return true;
}

void CGamePlaceObject::UpdateAnchorPoints()
{
    if (m_main.GetObject()) {
        screenPosition = m_main.GetPosition();
        // Both positions are set alike, so no movement is seen between them.
        previousScreenPosition = screenPosition;
        sortDepth = screenPosition.y;
    } else {
        screenPosition = previousScreenPosition = CVector2{};
        sortDepth = 0.0f;
    }
}

bool CGamePlaceObject::IsInView(const Engine::Geometry::CRectF& view)
{
    // Unlike RectsOverlap this has no test for emptiness: a zero-size rectangle strictly inside
    // the view still counts as in view.
    auto overlaps = [&view](const Engine::Geometry::CRectF& rect) {
        return rect.left < view.right && view.left < rect.right && rect.top < view.bottom && view.top < rect.bottom;
    };
    if (emitterObject) {
        PlaceSDK::CPlaceEmitterInstance* instance = EmitterInstanceOf(m_main);
        // When the extent cannot be known the object is reported as in view, so it is not dropped
        // by mistake. The same goes for a non-finite extent below; NaN would fail every comparison
        // and hide the emitter.
        if (!instance)
            return true;
        const auto* companion = static_cast<Engine::Graphics::PlaceFile::CPlaceFileEmitterObject*>(m_main.GetObject());
        const float extent = Engine::Graphics::PlaceFile::GetEmitterRadius(companion->GetInstance());
        if (!std::isfinite(extent))
            return true;
        const CVector2 centre = Engine::Graphics::PlaceFile::GetEmitterPosition(
            *static_cast<PlaceSDK::CPlaceVulkObject*>(m_main.GetObject()->GetObject()));
        // A square around the centre: centre (200, 150) with extent 40 gives (160, 110, 240, 190).
        return overlaps({centre.x - extent, centre.y - extent, centre.x + extent, centre.y + extent});
    }
    return overlaps(m_on.GetObject() ? m_on.GetSpriteRect() : m_main.GetSpriteRect());
}

bool CGamePlaceObject::Serialize(::CArchive& archive, int32_t version)
{
    IGameObject::Serialize(archive, version);
    // Has to follow the base call, which restores the visible byte when loading.
    if (archive.IsLoading() && !visible) {
        if (emitterObject) {
            if (PlaceSDK::CPlaceEmitterInstance* instance = EmitterInstanceOf(m_main))
                instance->emitting = false;
        } else if (fadeAlpha) {
            // Starting at 0 keeps an object saved as hidden from fading out again after the load.
            alpha = 0.0f;
        }
    }
    return true;
}

void CGamePlaceObject::SetRoom(int32_t newRoomId)
{
    // The move runs while roomId still holds the old room; the new id is stored afterwards, with
    // or without a level.
    if (level)
        level->Objects().MoveObjectToRoom(this, newRoomId);
    roomId = newRoomId;
}

bool CGamePlaceObject::IsPlayingScene() const
{
    // While the parent lives its answer replaces this object's own, and the question climbs the
    // whole chain of parents.
    if (Engine::ref_ptr<CGamePlaceObject> parent = m_parent.Lock())
        return parent->IsPlayingScene();
    return playingScene != -1;
}

CHotelRoom* CGamePlaceObject::GetUnitRoom(int32_t fromRoomId)
{
    if (controlPoints.size() <= 1)
        return room;
    // Two or more points are certain here, so 0 and 1 are both valid indices. GetCenter asks the
    // same question, so the room and the walking point agree. The result is null when no room is
    // found at the point.
    const CPoint& point = controlPoints[size_t(ChooseControlPoint(fromRoomId))];
    CHotelRoom* holder = nullptr;
    level->Rooms().FindRoomAt(-1, holder, false, point.x, point.y);
    return holder;
}

CVector2 CGamePlaceObject::GetLookAtPoint() const
{
    if (!m_location.IsEmpty())
        return m_location.GetPosition();
    if (m_main.GetObject())
        return m_main.GetPosition();
    return CVector2{};
}

void CGamePlaceObject::AddChild(CGamePlaceObject* child)
{
    // The parent owns the child through a counted reference while the child points back weakly,
    // which avoids a cycle. The child must not be null, and adding it twice stores it twice.
    m_children.emplace_back(child);
    child->m_parent = this;
}

void CGamePlaceObject::SetChildrenState(bool switchedOn, float childAlpha)
{
    for (const Engine::ref_ptr<CGamePlaceObject>& child : m_children) {
        // Reaches direct children only, and the alpha is stored without clamping. A fading child
        // moves on from this value at its next Update.
        child->alpha = childAlpha;
        child->on = switchedOn ? 1 : 0;
    }
}

} // namespace HotelObjects
