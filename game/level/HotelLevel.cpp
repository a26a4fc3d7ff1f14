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
    : m_partManager(partManager), m_resources(partManager), m_random(Engine::CRandom::Global().Next())
{
    // The parts first: what the constructor calls below may reach them.
    m_camera = std::make_unique<CLevelCamera>(*this);
    m_talk = std::make_unique<CLevelTalk>(*this);
    m_combine = std::make_unique<CLevelCombine>(*this);
    m_inventory = std::make_unique<CHotelInventory>(this);
    int32_t width = 0, height = 0;
    m_resources.GetScreenSize(width, height);
    m_inventory->SetFlyPoints(width, height, m_partManager ? m_resources.GetIntSetting(kInventoryFlyHeightFromBottom) : 0);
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

    m_levelObjects.ReleaseTypedLists();
    // The achievements' flights hold their spots and the items' scene links.
    m_achievementsPart.Clear();

    // A drop order's detached pattern goes before the unit it belongs to.
    m_pointerInput.DropSavedPattern();
    // Every object, then every unit, is told to let go before it is dropped.
    m_levelObjects.ShutdownObjects();
    m_unitsPart.Unload();
    // The lists that still hold objects go with them, so that no object outlives the scene
    // file its links point into.
    m_levelObjects.ReleaseObjects();

    // The path finder's search memory, the wall masks.
    m_navigation.Unload();

    m_resources.Release();
    m_partManager = nullptr;
    m_roomTitles.ForgetStrangerSpot();

    m_questManager.reset();
    m_tutorial.reset();

    CLog::Get().WriteLine(kDragDropSurvey, m_pointerInput.GetDropOrderCount());
}

// ---- World and grid ----

