// World building: the level's scene layers turned into wall masks, rooms and portals with the
// room graph, and the objects entered into their rooms (the objects themselves are made by
// the level's objects, LevelObjects.cpp).
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelLayers.h"
#include "game/level/StableSort.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using HotelObjects::CGamePlaceObject;
using HotelObjects::IGameObject;

namespace {

using Engine::Graphics::PlaceFile::CPlaceFileObject;
using Engine::Graphics::PlaceFile::CPlaceFileLayer;

bool IsGroup(const CPlaceFileObject& object) { return object.GetKind() == PlaceSDK::kPlaceGroup; }

// The first non-zero turn c = (x1 - x0)(y2 - y0) - (y1 - y0)(x2 - x0) over consecutive
// vertices (no wrap-round), and whether every later non-zero turn has its sign.
struct STurns
{
    float first = 0.0f;
    bool convex = true;
};

STurns TurnsOf(const Engine::Geometry::CPolygon::PointList& points)
{
    STurns turns;
    for (size_t i = 0; i + 2 < points.size(); ++i) {
        const auto& p0 = points[i];
        const auto& p1 = points[i + 1];
        const auto& p2 = points[i + 2];
        const float c = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        if (c == 0.0f)
            continue;
        if (turns.first == 0.0f)
            turns.first = c;
        else if ((c > 0.0f) != (turns.first > 0.0f))
            turns.convex = false;
    }
    return turns;
}

// The room rule of objects: its own RoomID, or, with -1, every room whose region holds P.
bool BelongsTo(const CHotelRoom& room, const IGameObject& object, float x, float y)
{
    return room.id == object.roomId || (object.roomId == -1 && room.Contains(x, y));
}

// P: the main place object's position, each coordinate truncated toward zero ((0, 0)
// without one).
void PositionOf(const IGameObject& object, float& x, float& y)
{
    x = y = 0.0f;
    const auto* place = Engine::DynamicCast<CGamePlaceObject>(&object);
    if (!place || !place->GetMainLink().GetObject())
        return;
    const Engine::Geometry::CVector2& position = place->GetMainLink().GetPosition();
    if (std::isfinite(position.x) && std::isfinite(position.y)) {
        x = std::trunc(position.x);
        y = std::trunc(position.y);
    }
}

} // namespace

void CHotelLevel::LoadWallMasks(CPlaceFileLayer* layer)
{
    for (CPlaceFileObject* placeObject : LayerObjects(layer)) {
        auto mask = std::make_unique<CHotelPlaceObject>(placeObject);
        mask->UpdateDepthKey();
        const STurns turns = TurnsOf(mask->GetOutline().Points());
        if (!(turns.first > 0.0f))
            throw Engine::CException(kWallMaskOrientation, placeObject->GetName().c_str());
        if (!turns.convex)
            throw Engine::CException(kWallMaskNotConvex, placeObject->GetName().c_str());
        m_wallMasks.push_back(std::move(mask));
    }
    StableMergeSort(m_wallMasks,
                    [](const std::unique_ptr<CHotelPlaceObject>& a, const std::unique_ptr<CHotelPlaceObject>& b) {
                        return CLevelObjects::CompareSortKeys(*a, *b);
                    });
}

void CHotelLevel::LoadRoomsAndPortals(CPlaceFileLayer* roomsLayer, CPlaceFileLayer* snowMasks)
{
    const std::vector<CPlaceFileObject*> objects = LayerObjects(roomsLayer);
    int32_t count = 0;
    for (CPlaceFileObject* placeObject : objects) {
        if (IsGroup(*placeObject) || HotelObjects::HasProperty(*placeObject, kPropPortal))
            continue;
        auto room = std::make_unique<CHotelRoom>(placeObject, this);
        if (CPlaceFileObject* mask = FindCompanion(snowMasks, placeObject->GetName()))
            room->SetSnowMask(mask);
        room->UpdateDepthKey();
        for (const std::unique_ptr<CHotelRoom>& other : m_levelRooms.GetRooms())
            if (other->id == room->id)
                throw Engine::CException(kDuplicateRoomId, room->id, other->GetObject()->GetName().c_str(),
                                         placeObject->GetName().c_str());
        RasterizeRoomCells(*room, room.get());
        m_levelRooms.AddRoom(std::move(room));
        ++count;
    }
    m_levelRooms.InitRoomGraph(count);
    for (CPlaceFileObject* placeObject : objects)
        if (!IsGroup(*placeObject) && HotelObjects::HasProperty(*placeObject, kPropPortal))
            m_levelRooms.AddPortal(std::make_unique<CHotelPortal>(this, placeObject));
    m_levelRooms.SortRooms();

    // Objects into rooms.
    for (const ref_ptr<IGameObject>& object : m_levelObjects.GetObjects()) {
        float x = 0.0f, y = 0.0f;
        PositionOf(*object, x, y);
        if (object->roomDoor) {
            for (const std::unique_ptr<CHotelPortal>& portal : m_levelRooms.GetPortals()) {
                if (!portal->Contains(x, y))
                    continue;
                if (CHotelRoom* a = portal->GetRoomA())
                    a->AddDoor(object.Get());
                if (CHotelRoom* b = portal->GetRoomB())
                    b->AddDoor(object.Get());
            }
        }
        for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms()) {
            if (!BelongsTo(*room, *object, x, y))
                continue;
            if (object->wall)
                object->floor ? room->AddFloorWall(object.Get()) : room->AddWall(object.Get());
            else
                room->AddObject(object.Get());
        }
    }
    for (const ref_ptr<IGameObject>& achievement : m_levelObjects.GetAchievements()) {
        float x = 0.0f, y = 0.0f;
        PositionOf(*achievement, x, y);
        for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms())
            if (BelongsTo(*room, *achievement, x, y))
                room->AddAchievement(achievement.Get());
    }
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms())
        room->ComputeBounds();
    // The order the rooms draw their walls and objects in from now on (see LevelDrawRooms.cpp).
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms())
        room->PrepareDrawOrder();

    // The room graph; a portal that meets fewer than two rooms joins none.
    m_levelRooms.LinkPortals();

    m_diagnostics.DumpRooms();
    m_diagnostics.DumpPortals();
    m_diagnostics.CheckPortals();
    m_diagnostics.CheckParticleObjects();
}
