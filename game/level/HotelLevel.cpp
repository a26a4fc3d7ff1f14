#include "game/level/HotelLevel.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/graphics/Graphics.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelScroller.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/PathFinder.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::Geometry::CPoint;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

CHotelLevel::CHotelLevel(CHotelPartManager* partManager)
    : m_partManager(partManager), m_random(Engine::CRandom::Global().Next())
{
    // The parts first: what the constructor calls below may reach them.
    m_camera = std::make_unique<CLevelCamera>(*this);
    m_talk = std::make_unique<CLevelTalk>(*this);
    m_combine = std::make_unique<CLevelCombine>(*this);
    m_pathFinder = std::make_unique<CAStarPathFinder>(this);
    m_inventory = std::make_unique<CHotelInventory>(this);
    int32_t width = 0, height = 0;
    GetScreenSize(width, height);
    m_inventory->SetFlyPoints(width, height, m_partManager ? GetIntSetting(kInventoryFlyHeightFromBottom) : 0);
}

CHotelLevel::~CHotelLevel() { Unload(); }

void CHotelLevel::Unload()
{
    // Roof parts, portals, rooms.
    m_roofParts.Unload();
    m_levelRooms.Clear();

    m_combine->ReleaseItems();
    m_inventory.reset();
    m_traces.ReleaseRing();

    m_pointsOfInterest.clear();
    m_stations.clear();
    m_scrollObjects.clear();
    // The achievements' flights hold their spots and the items' scene links.
    m_achievementsPart.Clear();

    // A drop order's detached pattern goes before the unit it belongs to.
    m_pointerInput.DropSavedPattern();
    // Every object, then every unit, is told to let go before it is dropped.
    for (auto& [id, object] : m_objectMap)
        object->Shutdown();
    m_objectMap.clear();
    m_unitsPart.Unload();
    if (m_pathFinder)
        m_pathFinder->FreeSearchMemory();
    // The lists that still hold objects go with them, so that no object outlives the scene
    // file its links point into.
    m_objects.clear();
    m_updateList.clear();
    m_ambientSounds.clear();
    m_achievements.clear();

    m_wallMasks.clear();
    m_floorSnapAreas.clear();

    m_resourceSet.Reset();
    m_partManager = nullptr;
    m_unitsSprites.Reset();
    m_sceneFile.Reset();
    m_roomTitles.ForgetStrangerSpot();

    m_questManager.reset();
    m_tutorial.reset();

    CLog::Get().WriteLine(kDragDropSurvey, m_pointerInput.GetDropOrderCount());
}

// ---- Owner, resources ----

void CHotelLevel::SetResourceSet(const ref_ptr<HotelData::CHotelGameData>& set) { m_resourceSet = set; }

CHotelLevel::CPlaceFileLayer* CHotelLevel::FindSceneLayer(const char* name) const
{
    return m_sceneFile ? m_sceneFile->FindLayer(name) : nullptr;
}

int32_t CHotelLevel::GetIntSetting(const char* name) const
{
    Engine::CSettingValue* value = m_partManager->GetSettingValue(name);
    const auto* number = Engine::DynamicCast<Engine::CIntSetting>(value);
    if (!number)
        throw Engine::CException("CHotelLevel::GetIntSetting(...) : FAILED : Setting '%s' is not an int", name);
    return number->GetValue();
}

float CHotelLevel::GetFloatSetting(const char* name) const { return m_partManager->GetFloatSetting(name); }

void CHotelLevel::GetScreenSize(int32_t& width, int32_t& height) const
{
    width = height = 0;
    CHotelGameApplication* application = m_partManager ? m_partManager->GetApplication() : nullptr;
    if (Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr) {
        width = device->GetCurrentMode().width;
        height = device->GetCurrentMode().height;
    }
}

// ---- World and grid ----

CVector2 CHotelLevel::WorldToCell(float x, float y) const
{
    return {(x + 2.0f * y - m_gridOrigin.x) / float(kTileWidth), (y - 0.5f * x - m_gridOrigin.y) / float(kTileHeight)};
}

CVector2 CHotelLevel::CellToWorld(float cx, float cy) const
{
    return {16.0f * cx - 16.0f * cy + 0.5f * m_gridOrigin.x - m_gridOrigin.y,
            8.0f * cx + 8.0f * cy + 0.25f * m_gridOrigin.x + 0.5f * m_gridOrigin.y};
}

CPoint CHotelLevel::GetDrawOffset() const
{
    return m_camera->GetDrawOffset();
}

// ---- Objects ----

Engine::ref_ptr<IGameObject> CHotelLevel::GetObjectById(int32_t id) const
{
    auto found = m_objectMap.find(id);
    return found == m_objectMap.end() ? ref_ptr<IGameObject>() : found->second;
}

void CHotelLevel::RegisterObject(IGameObject* object, bool achievement, bool perStep)
{
    ref_ptr<IGameObject> held(object);
    if (achievement) {
        object->SetVisible(false, true);
        m_achievements.push_back(held);
    } else {
        auto found = m_objectMap.find(object->id);
        if (found != m_objectMap.end())
            throw Engine::CException(kDuplicateObjectId, object->id, object->GetName().c_str(),
                                     found->second->GetName().c_str());
        m_objectMap[object->id] = held;
        m_objects.push_back(held);
    }
    if (perStep)
        m_updateList.emplace_back(object);
}

bool CHotelLevel::IsObjectHintable(int32_t id) const
{
    const ref_ptr<IGameObject> object = GetObjectById(id);
    return object && object->IsVisible() && object->IsHoverable() && IsObjectInActiveRoom(object.Get());
}

bool CHotelLevel::IsPlacedObjectHintable(int32_t id) const
{
    if (!IsObjectHintable(id))
        return false;
    const auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(GetObjectById(id).Get());
    return place && place->GetMainLink().GetRect().left > 0 && place->GetMainLink().GetRect().top > 0;
}

void CHotelLevel::InitObjects()
{
    for (const ref_ptr<IGameObject>& object : m_objects)
        object->PostCreate(this);
}

// ---- Rooms ----

bool CHotelLevel::CompareSortKeys(const CHotelPlaceObject& a, const CHotelPlaceObject& b)
{
    return a.GetDepthKey() < b.GetDepthKey();
}

void CHotelLevel::MoveObjectToRoom(IGameObject* object, int32_t roomId)
{
    if (object->room)
        object->room->RemoveObject(object);
    if (CHotelRoom* room = m_levelRooms.FindRoom(roomId))
        room->AddObject(object);
}

bool CHotelLevel::IsObjectInActiveRoom(const IGameObject* object) const
{
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms())
        if (room->active && room->ContainsObject(object))
            return true;
    return false;
}
