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

CPoint CHotelLevel::GetDrawOffset() const
{
    return m_camera->GetDrawOffset();
}
