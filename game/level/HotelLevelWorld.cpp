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
        m_navigation.RasterizeRoomCells(*room, room.get());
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
