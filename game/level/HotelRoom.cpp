/*
 * Builds rooms and portals from scene objects and keeps the lists of what each room holds. A room
 * reads its properties on construction; the level then fills its lists, and ComputeBounds has to
 * run after that because it measures their contents. A portal looks up its two rooms by testing
 * its outline against the rooms already in the level, so the rooms must be added first. Its door
 * and teleport are resolved in a separate step, by id.
 */
#include "game/level/HotelRoom.h"

#include <algorithm>
#include <limits>

#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/PlaceProperties.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using Engine::Geometry::CRectF;
using Engine::Geometry::CVector2;
using HotelObjects::IGameObject;

namespace {

// The bounds grow by a rectangle or a point; an empty start takes the first one as it is.
struct SBoundsBuilder
{
    CRectF rect;
    bool empty = true;

    void Add(const CRectF& other)
    {
        // Without this flag the zero start rectangle would take part in the minimum, and a room
        // lying at 300 to 500 would get bounds reaching back to 0.
        if (empty) {
            rect = other;
            empty = false;
            return;
        }
        rect.left = std::min(rect.left, other.left);
        rect.top = std::min(rect.top, other.top);
        rect.right = std::max(rect.right, other.right);
        rect.bottom = std::max(rect.bottom, other.bottom);
    }
    // A point is a rectangle without size, so it moves an edge only when it lies outside.
    void Add(float x, float y) { Add(CRectF{x, y, x, y}); }
};

} // namespace

CHotelRoom::CHotelRoom(CPlaceFileObject* object, CHotelLevel* level) : CHotelPlaceObject(object), m_level(level)
{
    if (!object)
        return;
    using namespace HotelObjects;
    // An absent property leaves the member at its default from the class. That includes id, which
    // stays -1; the loader refuses two rooms with equal ids, so at most one room can go without.
    ReadBool(*object, kPropRoomActive, active);
    ReadBool(*object, kPropInnerRoom, innerRoom);
    ReadBool(*object, kPropAlwaysVisible, alwaysVisible);
    ReadInt(*object, kPropTrigger, trigger);
    ReadInt(*object, kPropTrigger2, trigger2);
    ReadBool(*object, kPropAboveAll, aboveAll);
    ReadInt(*object, kPropID, id);
    ReadInt(*object, kPropRoomHelpID, roomHelpId);
    if (ReadString(*object, kPropSprFileName, m_sprFileName))
        hasSprite = true;
    ReadBool(*object, kPropActiveFromInside, activeFromInside);
    ReadBool(*object, kPropInaccessable, inaccessable);
    ReadBool(*object, kPropDontSortWalls, dontSortWalls);
    ReadBool(*object, kPropFloorAboveAll, floorAboveAll);
    ReadBool(*object, kPropDisableNeedsInRoom, disableNeedsInRoom);
}

CHotelRoom::~CHotelRoom() { ClearLists(); }

void CHotelRoom::SetSnowMask(CPlaceFileObject* mask)
{
    if (!mask)
        return;
    hasSnowMask = true;
    // A temporary link does the conversion, so the mask gets the same outline rules and coordinate
    // check as any linked object. Only the copied points outlive it.
    CHotelPlaceObject link(mask);
    m_snowMaskOutline.assign(link.GetOutline().Points().begin(), link.GetOutline().Points().end());
    m_snowMaskRect = PlaceSDK::CPlaceSpriteObject::GetRect(mask->GetObject()->Transform());
}

void CHotelRoom::AddObject(IGameObject* object)
{
    m_objects.emplace_back(object);
    // An object without a room id can be entered into several rooms. It is then in each one's
    // list, but its room is the one that added it last.
    object->room = this;
}

void CHotelRoom::RemoveObject(IGameObject* object)
{
    // Every entry for the object goes, not just the first. The object is still read afterwards, so
    // the caller needs a reference of its own in case the list held the last one.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [object](const Engine::ref_ptr<IGameObject>& held) { return held.Get() == object; }),
                    m_objects.end());
    // An object that a later AddObject gave to another room keeps that room.
    if (object->room == this)
        object->room = nullptr;
}

// Only references are dropped: an object that is also held elsewhere lives on. The achievements
// are not touched.
void CHotelRoom::ClearLists()
{
    m_walls.clear();
    m_floorWalls.clear();
    m_objects.clear();
    m_units.clear();
    m_doors.clear();
}

bool CHotelRoom::ContainsObject(const IGameObject* object) const
{
    // The count is read through the pointer, so it must still point to readable memory. Walls,
    // units and doors are not searched.
    if (!object || object->GetRefCount() <= 0)
        return false;
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [object](const Engine::ref_ptr<IGameObject>& held) { return held.Get() == object; });
}

void CHotelRoom::ComputeBounds()
{
    SBoundsBuilder bounds;
    // Units, doors and achievements do not widen the bounds, and an object added later counts only
    // after another call.
    for (const ObjectList* list : {&m_objects, &m_walls, &m_floorWalls})
        for (const Engine::ref_ptr<IGameObject>& object : *list) {
            Engine::Geometry::CRect rect;
            object->GetRect(rect, false);
            bounds.Add(CRectF{float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)});
        }
    for (const Engine::Geometry::CVector3& point : GetOutline().Points())
        bounds.Add(point.x, point.y);
    if (hasSnowMask)
        for (const Engine::Geometry::CVector3& point : m_snowMaskOutline)
            bounds.Add(point.x, point.y);
    m_bounds = bounds.rect;
    // The margin is added on both sides: contents spanning 100 to 200 with a setting of 20 give 80
    // to 220, so the width grows by 40.
    const float expandX = float(m_level->Resources().GetIntSetting(kRoomExpandWidth));
    const float expandY = float(m_level->Resources().GetIntSetting(kRoomExpandHeight));
    m_bounds.left -= expandX;
    m_bounds.top -= expandY;
    m_bounds.right += expandX;
    m_bounds.bottom += expandY;
}

CHotelPortal::CHotelPortal(CHotelLevel* level, CPlaceFileObject* object) : CHotelPlaceObject(object), m_level(level)
{
    // Rooms are tried vertex by vertex. If the first vertex lies in room 1 only and the second in
    // rooms 1 and 2, A is room 1 and B is room 2. One vertex inside two overlapping rooms fills
    // both at once, and a third room is ignored. The plain pointers stay valid when the room table
    // is sorted, since the table owns the rooms through unique_ptr.
    for (const Engine::Geometry::CVector3& vertex : GetOutline().Points()) {
        for (const std::unique_ptr<CHotelRoom>& room : level->Rooms().GetRooms()) {
            if (!room->Contains(vertex.x, vertex.y))
                continue;
            if (!m_roomA)
                m_roomA = room.get();
            else if (room.get() != m_roomA && !m_roomB)
                m_roomB = room.get();
        }
        if (m_roomB)
            break;
    }
    if (!object)
        return;
    const std::vector<CVector2> points = HotelObjects::ControlPointValues(*object);
    if (!points.empty()) {
        // Like every point property, the line's ends are stored relative to the object.
        m_hasLine = true;
        m_lineStart = HotelObjects::ToWorld(*object, points[0]);
        // With a single point the start is used twice, so code reading the line has to cope with a
        // length of zero.
        m_lineEnd = HotelObjects::ToWorld(*object, points.size() >= 2 ? points[1] : points[0]);
    }
    HotelObjects::ReadInt(*object, HotelObjects::kPropTrigger, m_trigger);
}

// The ids are looked up among the level's objects, so those must be loaded before this call. The
// results are weak references: a portal does not keep its door alive, and GetDoor returns null
// once the door is gone.
void CHotelPortal::LinkDoorAndTeleport()
{
    CPlaceFileObject* object = GetObject();
    if (!object)
        return;
    int32_t doorId = 0;
    if (HotelObjects::ReadInt(*object, kPropPortalDoor, doorId))
        m_door = m_level->Objects().GetObjectById(doorId);
    int32_t teleportId = 0;
    if (HotelObjects::ReadInt(*object, kPropPortalTeleport, teleportId))
        m_teleport = m_level->Objects().GetObjectById(teleportId);
}
