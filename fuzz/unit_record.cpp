// Fuzz target of a unit's record in a saved game: the bytes are read by the first character's
// Serialize, as the level reads each unit from a saved game. The game runs once per process as
// the program starts it, on a Direct3D 8 device of the layer's null backend, over the demo data
// set, with the data set's level loaded once; every input goes to the same unit. A refused
// record must fail with an Engine::CException; a record that loads must leave the unit at full
// opacity with its balloon hidden and only live points of interest, and storing it, loading
// that into the second character and storing again must give the same bytes.
//
// Seeds: fuzz/corpus/unit_record/, written by tools/demogame (unitcorpus).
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
#include "game/units/HotelUnit.h"
#include "game/units/SceneObjects.h"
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
        data = MakeFolder("orv-fuzz-unit-data-XXXXXX");
        std::string error;
        if (!DemoGame::WriteFolder(DemoGame::MakeDataSet(), data.string(), error))
            std::abort();
        CFileManager& files = CFileManager::Get();
        files.SetFoldersEnabled(true);
        files.AddFolder(data.c_str());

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
        if (!device->Init() || !device->Create("unit record", &mode))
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
            level = std::make_unique<CHotelLevel>(app.GetPartManager());
            level->SetResourceSet(keeper);
            level->Load();
        } catch (const Engine::CException&) {
            std::abort();
        }
    }

    // The game stops as the program stops it: its sets and screens go before the device.
    ~SGame()
    {
        level.reset();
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
    }

    std::filesystem::path data;
    Fuzz::CQuietApplication quiet;
    CWindowRecord record;
    CVideoMemoryInfo memory;
    std::unique_ptr<CGraphics_D3D8> device;
    std::unique_ptr<CHotelGameApplication> application;
    Engine::ref_ptr<HotelData::CHotelGameData> keeper;
    std::unique_ptr<CHotelLevel> level;
};

std::vector<uint8_t> Store(HotelObjects::CHotelUnit& unit)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    unit.Serialize(archive, 0);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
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
    const Engine::ref_ptr<HotelObjects::CHotelUnit> unit = game.level->FindUnit(50001);
    const Engine::ref_ptr<HotelObjects::CHotelUnit> copy = game.level->FindUnit(50002);
    FUZZ_CHECK(unit && copy);
    std::vector<uint8_t> input(data, data + size);
    try {
        Engine::CMemoryFile file(input.data(), int32_t(input.size()));
        ::CArchive archive(&file, false);
        unit->Serialize(archive, 0);
    } catch (const Engine::CException&) {
        // A damaged record is refused with the archive's message.
        return 0;
    }
    FUZZ_CHECK(unit->alpha == 1.0f);
    FUZZ_CHECK(unit->balloonAlpha == 0.0f);
    for (const HotelObjects::IGameObject* point :
         {unit->GetLastPointOfInterest().Get(), unit->GetPointOfInterestTarget().Get()})
        FUZZ_CHECK(!point || Engine::DynamicCast<const HotelObjects::CHotelPOI>(point));
    const std::vector<uint8_t> first = Store(*unit);
    Engine::CMemoryFile file(const_cast<uint8_t*>(first.data()), int32_t(first.size()));
    ::CArchive archive(&file, false);
    copy->Serialize(archive, 0);
    FUZZ_CHECK(Store(*copy) == first);
    return 0;
}
