#pragma once
// CLevelResources: what the level loaded and looks up while it runs: its resource set, the scene
// file "place/level01.place" and its layers, the units' and the interface's sprite files, the
// world's size, and the named values of "xml/global.xml" (read through the part manager at each
// call). The screen hands it the resource set; the level's load fills the rest in its order and
// its unload lets go of all of it. Nothing here is saved.
#include <cstdint>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/render2d/sprites/SprFile.h"

class CHotelPartManager;
namespace Engine {
class CIntSetting;
class CFloatSetting;
} // namespace Engine
namespace HotelData {
class CHotelGameData;
}

class CLevelResources
{
public:
    using CPlaceFileLayer = Engine::Graphics::PlaceFile::CPlaceFileLayer;

    // Out of line: the resource set's type is complete only there.
    explicit CLevelResources(CHotelPartManager* partManager);
    ~CLevelResources();
    CLevelResources(const CLevelResources&) = delete;
    CLevelResources& operator=(const CLevelResources&) = delete;

    void SetResourceSet(const Engine::ref_ptr<HotelData::CHotelGameData>& set);
    const Engine::ref_ptr<HotelData::CHotelGameData>& GetResourceSet() const { return m_resourceSet; }
    const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& GetSceneFile() const { return m_sceneFile; }
    // The layer of that name in the scene file, null when the file has none (or no file).
    CPlaceFileLayer* FindSceneLayer(const char* name) const;
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& GetUnitsSprites() const { return m_unitsSprites; }
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& GetControlsSprites() const { return m_controlsSprites; }

    // The named values of "xml/global.xml", looked up at each call. Missing: "Can't find
    // setting named '%s'"; of another kind: a message naming the value and the kind.
    int32_t GetIntSetting(const char* name) const;
    float GetFloatSetting(const char* name) const;
    // The value objects behind GetIntSetting and GetFloatSetting (with their errors): valid,
    // their values read at each use, while GetSettingsLoadCount stays the same.
    const Engine::CIntSetting& IntSettingObject(const char* name) const;
    const Engine::CFloatSetting& FloatSettingObject(const char* name) const;
    uint64_t GetSettingsLoadCount() const;
    // A named int the level divides by: below 1 it is logged and 1 is used.
    int32_t GetDivisorSetting(const char* name) const;
    // The screen size in pixels (0 x 0 without a device).
    void GetScreenSize(int32_t& width, int32_t& height) const;

    int32_t GetWorldWidth() const { return m_worldWidth; }
    int32_t GetWorldHeight() const { return m_worldHeight; }
    const Engine::Geometry::CRect& GetWorldRect() const { return m_worldRect; }

    // The level's load: the scene file from the resource set, the world's size, the sprite files.
    void LoadSceneFile();
    void SetWorldSize(int32_t width, int32_t height);
    void LoadSpriteFiles();
    // The level's unload: the resource set, the files and the part manager are let go.
    void Release();

private:
    CHotelPartManager* m_partManager;
    Engine::ref_ptr<HotelData::CHotelGameData> m_resourceSet;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_sceneFile;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_unitsSprites;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_controlsSprites;
    int32_t m_worldWidth = 0;
    int32_t m_worldHeight = 0;
    Engine::Geometry::CRect m_worldRect;
};
