/*
 * Serves the level its settings, screen and world sizes, scene file and sprite files. Settings are
 * looked up by name through the part manager, while the scene and the units' sprites come from the
 * resource set. SetResourceSet therefore has to run before LoadSceneFile and LoadSpriteFiles, and
 * Release ends the use of both sources.
 */
#include "game/level/LevelResources.h"

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/graphics/Graphics.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"

using namespace HotelLevel;
using Engine::CString;

CLevelResources::CLevelResources(CHotelPartManager* partManager) : m_partManager(partManager) {}

CLevelResources::~CLevelResources() = default;

void CLevelResources::SetResourceSet(const Engine::ref_ptr<HotelData::CHotelGameData>& set) { m_resourceSet = set; }

// Null while no scene file is held, as after Release, so callers must check the result.
CLevelResources::CPlaceFileLayer* CLevelResources::FindSceneLayer(const char* name) const
{
    return m_sceneFile ? m_sceneFile->FindLayer(name) : nullptr;
}

int32_t CLevelResources::GetIntSetting(const char* name) const { return IntSettingObject(name).GetValue(); }

float CLevelResources::GetFloatSetting(const char* name) const { return m_partManager->GetFloatSetting(name); }

// A setting of another type throws with its name instead of reading as some number; GetIntSetting
// and GetDivisorSetting inherit this.
const Engine::CIntSetting& CLevelResources::IntSettingObject(const char* name) const
{
    Engine::CSettingValue* value = m_partManager->GetSettingValue(name);
    const auto* number = Engine::DynamicCast<Engine::CIntSetting>(value);
    if (!number)
        throw Engine::CException("CHotelLevel::GetIntSetting(...) : FAILED : Setting '%s' is not an int", name);
    return *number;
}

const Engine::CFloatSetting& CLevelResources::FloatSettingObject(const char* name) const
{
    return m_partManager->GetFloatSettingObject(name);
}

uint64_t CLevelResources::GetSettingsLoadCount() const { return m_partManager->GetSettingsLoadCount(); }

// Keeps a divisor at 1 or more, so dividing by it cannot hit zero: 4 comes back as 4, while 0 or
// -3 is logged and becomes 1.
int32_t CLevelResources::GetDivisorSetting(const char* name) const
{
    const int32_t value = GetIntSetting(name);
    if (value >= 1)
        return value;
    CLog::Get().WriteLine(kDivisorClamped, name, value);
    return 1;
}

void CLevelResources::GetScreenSize(int32_t& width, int32_t& height) const
{
    GetHotelScreenSize(m_partManager ? m_partManager->GetApplication() : nullptr, width, height);
}

void CLevelResources::LoadSceneFile()
{
    m_sceneFile = m_resourceSet->GetPlaceFileManager()->FindPlaceFile(CString(kLevelPlace));
}

// Size and rectangle change together: 2000 by 1500 gives {0, 0, 2000, 1500}.
void CLevelResources::SetWorldSize(int32_t width, int32_t height)
{
    m_worldWidth = width;
    m_worldHeight = height;
    m_worldRect = {0, 0, width, height};
}

void CLevelResources::LoadSpriteFiles()
{
    m_unitsSprites = m_resourceSet->GetSprFileManager()->FindSprFile(CString(kUnitsSpr));
    m_controlsSprites = m_partManager->GetCommonData()->GetSprFileManager()->FindSprFile(CString(kControlsSpr));
}

void CLevelResources::Release()
{
    m_resourceSet.Reset();
    // From here GetScreenSize passes a null application, and the setting getters must not be
    // called, as they use the manager unchecked.
    m_partManager = nullptr;
    m_unitsSprites.Reset();
    m_sceneFile.Reset();
}
