// World building: the level's scene layers turned into scene objects, wall masks, roof
// parts, rooms and portals with the room graph, and the typed object lists.
#include <cmath>
#include <map>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/reflection/Reflection.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelLayers.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/PlaceProperties.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using Engine::CString;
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

Engine::ref_ptr<IGameObject> CHotelLevel::CreateSceneObject(CPlaceFileObject& placeObject, bool& fromClass)
{
    using Engine::Reflection::CReflectionRegistry;
    CString className;
    fromClass = HotelObjects::ReadString(placeObject, kPropClass, className);
    if (!fromClass)
        return ref_ptr<IGameObject>(new CGamePlaceObject);

    const char* objectName = placeObject.GetName().c_str();
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    const Engine::Reflection::CType* type = registry->FindTypeByName(className);
    if (!type)
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Class '%s' of object '%s' is not "
                                 "registered",
                                 className.c_str(), objectName);
    const Engine::Reflection::CType* gameObject = registry->FindType(Engine::GetClassDesc<IGameObject>());
    if (type->GetClassDesc()->id != gameObject->GetClassDesc()->id && !type->IsDerivedFrom(gameObject))
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Class '%s' of object '%s' is not "
                                 "a game object",
                                 className.c_str(), objectName);
    Engine::Reflection::CValue created;
    try {
        created = type->CreateInstance(Engine::Reflection::CValueList());
    } catch (const Engine::Reflection::CCreateInstanceException& error) {
        throw Engine::CException("CHotelLevel::CreateLayerObjects(...) : FAILED : Can't create class '%s' of object "
                                 "'%s' (%s)",
                                 className.c_str(), objectName, error.what());
    }
    // The new object's count starts at 0: this handle takes it over.
    return ref_ptr<IGameObject>(created.CastToClass<IGameObject>());
}

void CHotelLevel::CreateLayerObjects(CPlaceFileLayer* layer, bool achievements)
{
    std::map<int32_t, int32_t> specialCounts;
    for (CPlaceFileObject* placeObject : LayerObjects(layer)) {
        if (IsGroup(*placeObject))
            continue;
        bool fromClass = false;
        ref_ptr<IGameObject> object = CreateSceneObject(*placeObject, fromClass);
        const float hintPeriod = GetFloatSetting(kActiveObjectHintVulkTime);
        object->Init(this, placeObject);
        object->OnPostCreate();
        object->timerPeriod = hintPeriod;
        object->wall = m_creatingWalls ? 1 : 0;
        object->timerCountdown = hintPeriod * float(double(m_random.Next()) / 4294967295.0);
        if (object->IsSpecialItem()) {
            object->id = ++m_specialItemId;
            const auto* special = Engine::DynamicCast<HotelObjects::CSpecialItem>(object.Get());
            ++specialCounts[special ? special->specialType : 0];
        }
        RegisterObject(object.Get(), achievements, fromClass);
    }
    for (const auto& [type, count] : specialCounts) {
        const char* name = type >= 0 && type < kSpecialItemTypeCount ? kSpecialItemNames[type] : "UNKNOWN";
        CLog::Get().WriteLine(kSpecialItemLine, name, type, count);
    }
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
    for (const ref_ptr<IGameObject>& object : m_objects) {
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
    for (const ref_ptr<IGameObject>& achievement : m_achievements) {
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

    DumpRooms();
    DumpPortals();
    CheckPortals();
    CheckParticleObjects();
}

// ---- The typed lists ----

void CHotelLevel::LinkTeleportRooms()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagTeleport)
            if (auto* teleport = Engine::DynamicCast<HotelObjects::CHotelTeleport>(object.Get()))
                teleport->FindEndRooms();
}

void CHotelLevel::CollectPointsOfInterest()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagPointOfInterest)
            AddPointOfInterest(object.Get());
}

void CHotelLevel::CollectScrollObjects()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagScrollObject)
            m_scrollObjects.push_back(object);
}

void CHotelLevel::CollectAmbientSounds()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagAmbientSound)
            AddAmbientSound(object.Get());
    // One voice per sample: every later sound of a name is linked in right behind the
    // first one, which alone plays, at the loudest volume of its group.
    std::map<CString, CAmbientSoundSource*> leaders;
    for (const ref_ptr<IGameObject>& object : m_ambientSounds) {
        auto* ambient = Engine::DynamicCast<HotelObjects::CHotelAmbientSound>(object.Get());
        if (!ambient)
            continue;
        CAmbientSoundSource& sound = ambient->sound;
        auto found = leaders.find(sound.sample);
        if (found == leaders.end()) {
            sound.head = true;
            leaders.emplace(sound.sample, &sound);
        } else {
            sound.head = false;
            sound.next = found->second->next;
            found->second->next = &sound;
        }
    }
}

void CHotelLevel::CollectStations()
{
    for (const auto& [id, object] : m_objectMap)
        if (object->flagWord & HotelObjects::kFlagStation)
            AddStation(object.Get());
}

void CHotelLevel::LinkChildObjects()
{
    for (const ref_ptr<IGameObject>& object : m_objects) {
        if (object->parentId == -1)
            continue;
        auto* child = Engine::DynamicCast<CGamePlaceObject>(object.Get());
        auto* parent = Engine::DynamicCast<CGamePlaceObject>(GetObjectById(object->parentId).Get());
        if (!child || !parent) {
            CLog::Get().WriteLine("CHotelLevel::LinkChildObjects() : Object '%s' names the parent %d, which is no "
                                  "scene object of the level; it stays on its own",
                                  object->GetName().c_str(), object->parentId);
            continue;
        }
        // A parent chain that comes back to the child would never end when it is walked.
        bool cycle = false;
        for (ref_ptr<CGamePlaceObject> up(parent); up; up = up->GetParent())
            if (up.Get() == child) {
                cycle = true;
                break;
            }
        if (cycle) {
            CLog::Get().WriteLine("CHotelLevel::LinkChildObjects() : Object '%s' would be its own ancestor through "
                                  "its parent %d; it stays on its own",
                                  object->GetName().c_str(), object->parentId);
            continue;
        }
        parent->AddChild(child);
    }
}
