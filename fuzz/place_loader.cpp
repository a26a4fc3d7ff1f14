// Fuzz target of the engine's place-file loader: the bytes are loaded as the game loads a
// place file (engine/placefile: the model read through the file's own factory into its arena,
// the scene chunk read through scene animation, the particle files loaded and their emitters
// verified, the sprite files resolved and every sprite object bound to its instance, the
// object lists built, the file prepared and its scene evaluated), on a Direct3D 8 device of
// the layer's null backend (which checks every call), from a data folder holding the sprite
// file and the particle file that the seeds name. A file that loads is run as a screen runs
// it (updates, a frame drawn whole, layer by layer and through its active camera, the queries
// of game code), then loaded once more as a loading screen does (preparation deferred, then
// done), and both loads must agree.
//
// Seeds: fuzz/corpus/place_loader/, written by tools/placedata (placecorpus --loader).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/File.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "app/startup/StartupRegistration.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/QuietApplication.h"
#include "particles/VulkFileManager.h"
#include "platform/d3d8/D3D8Test.h"
#include "platform/ddraw/DDraw.h"
#include "platform/win32/DisplayModes.h"
#include "platform/win32/Window.h"
#include "tools/placedata/loader/PlaceLoaderRun.h"
#include "tools/placedata/loader/PlaceLoaderSamples.h"

namespace {

using namespace Engine::Graphics;
using PlaceFile::CPlaceFile;

// The device with its managers, made once for the process, and a screen that holds the data
// files, so that every input finds them loaded as a running game does.
struct SGame
{
    SGame()
    {
        Fuzz::QuietLog();
        App::RunStartupRegistration();
        MountData();
        if (!Platform::InitWindowSystem(Platform::WindowSystemMode::Windowless))
            std::abort();
        Platform::SetTestDisplayModes({{1024, 768, 32, 60}, {640, 480, 32, 60}}, {1024, 768, 32, 60});
        Platform::RegisterD3D8Library();
        Platform::RegisterDDrawLibrary();
        Platform::D3D8Config config;
        config.backend = Platform::D3D8Backend::Null;
        Platform::SetD3D8Config(config);
        application.m_windowActive = 1;
        record.application = &application;
        device = std::make_unique<CGraphics_D3D8>(&record);
        device->m_videoMemory = &memory;
        CVideoMode mode;
        mode.width = 640;
        mode.height = 480;
        mode.colorBits = 32;
        if (!device->Init() || !device->Create("place loader", &mode))
            std::abort();
        SetUpDrawQueue(device.get());
        SetUpSprFileManager(device.get());
        PlaceFile::SetUpPlaceFileManager(device.get());
        Particles::CreateVulkLibrary(device.get(), particles);
        PlaceFile::GetPlaceFileManager(*device)->SetVulkFileManager(particles.get());
        sprites = new SprFile::CSprFileLocalManager(device.get());
        effects = new Particles::CVulkFileLocalManager(particles.get());
        try {
            sprites->GetSprFile("spr/Sprites.spr", false);
            effects->LoadVulkFile("vulk/effects.vulk", true);
        } catch (const Engine::CException&) {
            std::abort();
        }
    }

    // The data files in a folder of their own, mounted as the game's data.
    void MountData()
    {
        for (const Tools::CPlaceDataFile& data : Tools::MakePlaceLoaderData()) {
            const std::filesystem::path path = folder.GetPath() / data.name;
            std::filesystem::create_directories(path.parent_path());
            std::FILE* file = std::fopen(path.string().c_str(), "wb");
            if (!file || std::fwrite(data.bytes.data(), 1, data.bytes.size(), file) != data.bytes.size() ||
                std::fclose(file) != 0)
                std::abort();
        }
        CFileManager::Get().SetFoldersEnabled(true);
        CFileManager::Get().AddFolder(folder.GetPath().c_str());
    }

    Fuzz::CTempFolder folder{"orv-fuzz-place-XXXXXX"};
    Fuzz::CQuietApplication application;
    CWindowRecord record;
    CVideoMemoryInfo memory;
    std::unique_ptr<CGraphics_D3D8> device;
    std::unique_ptr<Particles::CVulkFileManager> particles;
    Engine::ref_ptr<SprFile::CSprFileLocalManager> sprites;
    Engine::ref_ptr<Particles::CVulkFileLocalManager> effects;
};

// What a loaded file holds, to compare two loads of the same bytes.
struct SShape
{
    size_t layers, sprites, meshes, emitters;
    bool operator==(const SShape&) const = default;
};

SShape ShapeOf(CPlaceFile& file)
{
    const PlaceFile::SPlaceObjectLists& lists = file.GetObjectLists();
    return {file.GetModel().GetLayers().size(), lists.animatedSprites.size(), lists.modifiedMeshes.size(),
            lists.emitters.size()};
}

// Loads the bytes as the named file; null when the loader refuses them.
Engine::ref_ptr<CPlaceFile> Load(SGame& game, std::vector<uint8_t>& bytes, bool deferPreparation)
{
    Engine::CMemoryFile stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    Engine::ref_ptr<CPlaceFile> file = new CPlaceFile(game.device.get(), "place/fuzz.place");
    try {
        file->Load(stream, "place/fuzz.place", deferPreparation);
        if (deferPreparation)
            file->Prepare();
    } catch (const Engine::CException&) {
        // A malformed file is refused with an exception and discarded.
        return nullptr;
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SGame game;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return 0;
    Platform::ClearD3D8CallLog(game.device->GetD3DDevice());

    std::vector<uint8_t> bytes(data, data + size);
    Engine::ref_ptr<CPlaceFile> file = Load(game, bytes, false);
    if (!file)
        return 0;
    try {
        Tools::RunLoadedPlace(*file, 8, 0.1);
    } catch (const Engine::CException&) {
        // What a screen would log (a device call refused, a scene that cannot play).
    }
    const SShape first = ShapeOf(*file);
    file.Reset();

    Engine::ref_ptr<CPlaceFile> again = Load(game, bytes, true);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(ShapeOf(*again) == first);
    return 0;
}
