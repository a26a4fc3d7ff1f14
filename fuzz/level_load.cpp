// Fuzz target of the level's load: the bytes are the level's scene file "place/level01.place",
// loaded as the game screen loads its level. The game runs once per process as the program
// starts it, on a Direct3D 8 device of the layer's null backend, over the demo data set
// (written once by the generator's library into a folder of its own); a second folder in
// front of it holds the input as "place/level01.place". For each input a game resource set
// reads the level's resources, a level is constructed, given the set and loaded; a refused
// file must fail with an Engine::CException and leave nothing behind but the destroyed level,
// and a level that loads must hold together: three units with the second character selected,
// every object of the list in the id map, rooms in their table order and a room graph that
// joins rooms of the table.
//
// Seeds: fuzz/corpus/level_load/, written by tools/demogame (levelcorpus).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "particles/VulkFileManager.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Library.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"

namespace {

using namespace Engine::Graphics;

std::filesystem::path MakeFolder(const char* pattern)
{
    std::string path = (std::filesystem::temp_directory_path() / pattern).string();
    if (!::mkdtemp(path.data()))
        std::abort();
    return path;
}

// The game as the program starts it, once for the process.
struct SGame
{
    SGame()
    {
        Fuzz::QuietLog();
        Engine::RunStartupRegistration();
        data = MakeFolder("orv-fuzz-level-data-XXXXXX");
        override = MakeFolder("orv-fuzz-level-XXXXXX");
        std::string error;
        if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(), data.string(), error))
            std::abort();
        CFileManager& files = CFileManager::Get();
        files.SetFoldersEnabled(true);
        files.AddFolder(data.c_str());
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
        device = std::make_unique<CGraphics_D3D8>(&record);
        device->m_videoMemory = &memory;
        CVideoMode mode;
        mode.width = 1024;
        mode.height = 768;
        mode.colorBits = 32;
        if (!device->Init() || !device->Create("level load", &mode))
            std::abort();
        SetUpSprFileManager(device.get());
        PlaceFile::SetUpPlaceFileManager(device.get());
        Particles::CreateVulkLibrary(device.get(), app.m_vulkFileManager);
        PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(app.m_vulkFileManager.get());
        SetUpDrawQueue(device.get());
        SetUpLineBatcher(device.get());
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
    ~SGame()
    {
        keeper.Reset();
        CHotelGameApplication& app = *application;
        app.OnShutdown();
        app.ReleaseConfig();
        PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(nullptr);
        app.m_vulkFileManager.reset();
        TearDownDrawQueue(device.get());
        TearDownLineBatcher(device.get());
        app.m_graphics = nullptr;
        app.DestroyParts(false);
        record.application = &quiet;
        application.reset();
        device->Destroy();
        device->Done();
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        std::filesystem::remove_all(override, ignored);
    }

    std::filesystem::path data;
    std::filesystem::path override;
    Fuzz::CQuietApplication quiet;
    CWindowRecord record;
    CVideoMemoryInfo memory;
    std::unique_ptr<CGraphics_D3D8> device;
    std::unique_ptr<CHotelGameApplication> application;
    Engine::ref_ptr<HotelData::CHotelGameData> keeper;
};

// What a loaded level must hold.
void CheckLevel(const CHotelLevel& level)
{
    FUZZ_CHECK(level.GetUnits().size() == 3);
    FUZZ_CHECK(level.GetSelectedUnit() && level.GetSelectedUnit()->id == 50002);
    FUZZ_CHECK(level.GetObjectMap().size() == level.GetObjects().size());
    for (const auto& object : level.GetObjects())
        FUZZ_CHECK(level.GetObjectById(object->id).Get() == object.Get());
    const auto& rooms = level.GetRooms();
    bool comparable = true;
    for (size_t i = 0; i < rooms.size(); ++i) {
        FUZZ_CHECK(rooms[i]->index == int32_t(i));
        comparable = comparable && !std::isnan(rooms[i]->GetDepthKey());
    }
    // With keys that all compare, the table is in depth order.
    for (size_t i = 1; comparable && i < rooms.size(); ++i)
        FUZZ_CHECK(!(rooms[i]->GetDepthKey() < rooms[i - 1]->GetDepthKey()));
    FUZZ_CHECK(level.GetRoomGraph().size() == rooms.size());
    for (const auto& links : level.GetRoomGraph())
        for (const auto& link : links)
            FUZZ_CHECK(link.room >= 0 && size_t(link.room) < rooms.size() && link.portal);
    FUZZ_CHECK(level.GetFirstActiveObject() >= 0 && size_t(level.GetFirstActiveObject()) <= level.GetObjects().size());
}

SGame& Game()
{
    static SGame game;
    return game;
}

} // namespace

// The game is made before the first input: generating the data set and starting the game take
// longer than an input may (under the sanitizers on a loaded machine, over the run's timeout).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SGame& game = Game();
    const std::filesystem::path path = game.override / "place" / "level01.place";
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();

    Engine::ref_ptr<HotelData::CHotelGameData> set(new HotelData::CHotelGameData(game.application.get()));
    set->Load();
    try {
        set->LoadLevelResources();
        CHotelLevel level(game.application->GetPartManager());
        level.SetResourceSet(set);
        level.Load();
        CheckLevel(level);
    } catch (const Engine::CException&) {
        // A damaged level is refused with a message; the half-built level is gone.
    }
    return 0;
}
