#pragma once
// The game of the fuzz targets that need the whole game started (the level's load, a unit's
// saved record): made once per process, before the first input.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/startup/StartupRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/QuietApplication.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "particles/VulkFileManager.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Library.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"

namespace Fuzz {

inline std::filesystem::path MakeFolder(const char* pattern)
{
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!::mkdtemp(path.data()))
        std::abort();
    return path;
}

// The game as the program starts it, once for the process: the demo data set written by the
// generator's library into a folder of its own (and, when asked, a second folder in front of it
// for the input's files), the Direct3D 8 device of the layer's null backend, the silent sound
// device, the game application started, and a resource set that keeps the level's sprite and
// particle files loaded between inputs.
struct SFuzzGame
{
    SFuzzGame(const char* dataPattern, const char* overridePattern, const char* deviceName)
    {
        Fuzz::QuietLog();
        Engine::RunStartupRegistration();
        data = MakeFolder(dataPattern);
        if (overridePattern)
            override = MakeFolder(overridePattern);
        std::string error;
        if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(), data.string(), error))
            std::abort();
        CFileManager& files = CFileManager::Get();
        files.SetFoldersEnabled(true);
        files.AddFolder(data.c_str());
        if (overridePattern)
            files.AddFolder(override.c_str());

        if (!Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless))
            std::abort();
        Platform::SetTestDisplayModes({{1024, 768, 32, 60}}, {1024, 768, 32, 60});
        Platform::RegisterD3D8Library();
        Platform::RegisterDDrawLibrary();
        // The silent sound device: no audio is played.
        Platform::SetLibraryAbsent("dsound.dll", true);
        Platform::D3D8Config config;
        config.backend = Platform::D3D8Backend::Null;
        Platform::SetD3D8Config(config);

        application.reset(CHotelGameApplication::CreateApplication());
        CHotelGameApplication& app = *application;
        record.application = &app;
        device = std::make_unique<Engine::Graphics::CGraphics_D3D8>(&record);
        device->m_videoMemory = &memory;
        Engine::Graphics::CVideoMode mode;
        mode.width = 1024;
        mode.height = 768;
        mode.colorBits = 32;
        if (!device->Init() || !device->Create(deviceName, &mode))
            std::abort();
        Engine::Graphics::SetUpSprFileManager(device.get());
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(device.get());
        Particles::CreateVulkLibrary(device.get(), app.m_vulkFileManager);
        Engine::Graphics::PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(app.m_vulkFileManager.get());
        Engine::Graphics::SetUpDrawQueue(device.get());
        Engine::Graphics::SetUpLineBatcher(device.get());
        app.m_graphics = device.get();
        const uint32_t parts = Engine::PART_SOUND | Engine::PART_CONTROLS | Engine::PART_CONTROLS_BUILDER;
        if (app.InitSubsystems(parts) != parts)
            std::abort();
        app.m_userDataFolder = (data.string() + "/").c_str();
        app.InitLocale();
        try {
            app.Init();
            // A set that keeps the level's sprite and particle files loaded between inputs.
            keeper = new HotelData::CHotelGameData(&app);
            keeper->Load();
            keeper->LoadLevelResources();
        } catch (const Engine::CException&) {
            std::abort();
        }
    }

    // The game stops as the program stops it: its sets and screens go before the device.
    ~SFuzzGame()
    {
        keeper.Reset();
        CHotelGameApplication& app = *application;
        app.OnShutdown();
        app.ReleaseConfig();
        Engine::Graphics::PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(nullptr);
        app.m_vulkFileManager.reset();
        Engine::Graphics::TearDownDrawQueue(device.get());
        Engine::Graphics::TearDownLineBatcher(device.get());
        app.m_graphics = nullptr;
        app.DestroyParts(false);
        record.application = &quiet;
        application.reset();
        device->Destroy();
        device->Done();
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        if (!override.empty())
            std::filesystem::remove_all(override, ignored);
    }

    std::filesystem::path data;
    std::filesystem::path override;
    Fuzz::CQuietApplication quiet;
    Engine::Graphics::CWindowRecord record;
    Engine::Graphics::CVideoMemoryInfo memory;
    std::unique_ptr<Engine::Graphics::CGraphics_D3D8> device;
    std::unique_ptr<CHotelGameApplication> application;
    Engine::ref_ptr<HotelData::CHotelGameData> keeper;
};

} // namespace Fuzz
