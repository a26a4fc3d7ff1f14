#pragma once
// The game of the fuzz targets that need the whole game started (the level's load, a unit's
// saved record): made once per process, before the first input.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
#include "app/startup/StartupRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/QuietApplication.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/ShellConstants.h"
#include "particles/VulkFileManager.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Library.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"

namespace Fuzz {

// Writes the demo data set into the folder, or aborts.
inline void WriteDataSet(const std::filesystem::path& folder)
{
    std::string error;
    if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(), folder.string(), error))
        std::abort();
}

// The folder of the demo data set. Generating it takes tens of seconds under the sanitizers, so
// where the runs name a folder for it (ORV_FUZZ_DATA: scripts/fuzz.sh names a new one for each
// run of the targets of one build) the first target writes the set there and the others read
// it; otherwise the process writes a set of its own, which `own` then says. A lock makes a
// second target wait for the first one's set, and the set is written beside its place and
// renamed into it, so that no target reads half a set.
inline std::filesystem::path DataSet(const char* pattern, bool& own)
{
    const char* named = std::getenv("ORV_FUZZ_DATA");
    own = !named || !*named;
    if (own) {
        const std::filesystem::path folder = MakeFolder(pattern);
        WriteDataSet(folder);
        return folder;
    }
    const std::filesystem::path root = named;
    const std::filesystem::path data = root / "data";
    if (std::filesystem::exists(root / "complete"))
        return data;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    // Held until the set is in place; released when the descriptor closes (also when the
    // process dies).
    const int lock = ::open((root / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        std::abort();
    while (::flock(lock, LOCK_EX) != 0)
        if (errno != EINTR)
            std::abort();
    if (!std::filesystem::exists(root / "complete")) {
        const std::filesystem::path fresh = root / "data.new";
        std::filesystem::remove_all(fresh, error);
        WriteDataSet(fresh);
        std::filesystem::remove_all(data, error);
        std::filesystem::rename(fresh, data, error);
        if (error)
            std::abort();
        std::FILE* complete = std::fopen((root / "complete").c_str(), "wb");
        if (!complete || std::fclose(complete) != 0)
            std::abort();
    }
    ::close(lock);
    return data;
}

// The game as the program starts it, once for the process: the demo data set (see DataSet; and,
// when asked, a folder in front of it for the input's files), a folder of the process's own for
// the user's files, the Direct3D 8 device of the layer's null backend, the silent sound
// device, the game application started, and a resource set that keeps the level's sprite and
// particle files (not its scene file) loaded between inputs.
struct SFuzzGame
{
    SFuzzGame(const char* dataPattern, const char* overridePattern, const char* deviceName)
    {
        Fuzz::QuietLog();
        App::RunStartupRegistration();
        data = DataSet(dataPattern, ownData);
        user = MakeFolder(dataPattern);
        if (overridePattern)
            override = MakeFolder(overridePattern);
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
        app.m_userDataFolder = (user.string() + "/").c_str();
        app.InitLocale();
        try {
            app.Init();
            // A set that keeps the level's sprite and particle files loaded between inputs. It
            // lets go of the level's scene file itself: a scene file stays loaded, under its
            // name, as long as a set holds it, and every later load of the level would get this
            // one back instead of reading the file in the folder in front of the data set (the
            // input of the level's target, the small level of the saved-game targets).
            keeper = new HotelData::CHotelGameData(&app);
            keeper->Load();
            keeper->LoadLevelResources();
            Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> places = keeper->GetPlaceFileManager();
            places->Release(places->FindPlaceFile(Engine::CString(HotelShell::kLevelPlace)).Get());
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
        if (ownData)
            std::filesystem::remove_all(data, ignored);
        std::filesystem::remove_all(user, ignored);
        if (!override.empty())
            std::filesystem::remove_all(override, ignored);
    }

    std::filesystem::path data;
    bool ownData = true;
    std::filesystem::path user;
    std::filesystem::path override;
    Fuzz::CQuietApplication quiet;
    Engine::Graphics::CWindowRecord record;
    Engine::Graphics::CVideoMemoryInfo memory;
    std::unique_ptr<Engine::Graphics::CGraphics_D3D8> device;
    std::unique_ptr<CHotelGameApplication> application;
    Engine::ref_ptr<HotelData::CHotelGameData> keeper;
};

} // namespace Fuzz
