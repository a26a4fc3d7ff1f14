// One step of the level's per-step update on generated levels of 100, 1,000 and 10,000 scene
// objects (all in "ObjectsActive", so all of them get the per-step update) with the three
// units, beside a reference: the same objects' own per-step update called in a plain loop.
// - LevelStep/level/<n>: CHotelLevel::Update(0.1, t) on the level of n objects (the game's
//   application started as the program starts it, on the Direct3D 8 driver; the level loaded
//   from a generated "place/level01.place" by the game screen's resource set);
// - LevelStep/reference/<n>: the objects' IGameObject::Update in list order, nothing else.
// The rate is objects per second. After the run, the cost per object of each level row is
// printed with the flatness figure: the 10,000 row's cost per object over the 100 row's, which
// must stay at most 1.5 (the update does its per-object work once per object and nothing
// that grows with the level's size per object).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/AppFolder.h"
#include "bench/ProgramStart.h"
#include "bench/RatioReporter.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/d3d8/Graphics_D3D8.h"
#include "app/startup/StartupRegistration.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "platform/d3d8/D3D8.h"
#include "platform/ddraw/DDraw.h"
#include "platform/dinput/DInput.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Window.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/Level.h"

namespace {

constexpr int kSizes[] = {100, 1000, 10000};

CHotelGameApplication* g_application = nullptr;
std::filesystem::path g_levels;

// The game screen in plain play, its scene clock at 0.
class CPlayScreen : public IHotelGameScreen
{
public:
    int32_t GetMode() const override { return 256; }
    void SetMode(int32_t /*mode*/) override {}
    double GetSceneTime() const override { return 0.0; }
    void SaveGame(bool /*final*/) override {}
};

// A lobby of 100 x 100 cells and n objects on a grid of cells inside it.
std::vector<uint8_t> GeneratedLevel(int objects)
{
    DemoGame::CLevelBuilder builder(false);
    builder.Layer("PreObjectsLayer");
    builder.Room("lobby", 8503, {100, 100, 200, 200}, true);
    for (int i = 0; i < objects; ++i) {
        const auto p = DemoGame::CellToWorld(float(105 + i % 90), float(105 + (i / 90) % 90));
        builder.Object("ObjectsActive", "object-" + std::to_string(i), "HotelObjects::CGamePlaceObject", 1000 + i, p.x,
                       p.y, 20, 20);
    }
    builder.Layer("PostObjectsLayer");
    return builder.Bytes();
}

// The level of n objects as the game screen makes it.
struct SLevel
{
    Engine::ref_ptr<HotelData::CHotelGameData> data;
    std::unique_ptr<CHotelLevel> level;
    CPlayScreen screen;

    explicit SLevel(int objects)
    {
        const std::vector<uint8_t> bytes = GeneratedLevel(objects);
        std::filesystem::create_directories(g_levels / "place");
        std::ofstream(g_levels / "place" / "level01.place", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        data = new HotelData::CHotelGameData(g_application);
        data->Load();
        data->LoadLevelResources();
        level = std::make_unique<CHotelLevel>(g_application->GetPartManager());
        level->Resources().SetResourceSet(data);
        level->Load();
        level->SetGameScreen(&screen);
    }
};

void LevelStep(benchmark::State& state)
{
    const int objects = int(state.range(0));
    SLevel made(objects);
    CHotelLevel& level = *made.level;
    if (level.Units().GetUnits().size() != 3 || int(level.Objects().GetObjects().size()) < objects) {
        state.SkipWithError("the generated level did not load as made");
        return;
    }
    double t = 1.0;
    for (auto _ : state) {
        level.Update(0.1, t);
        t += 0.1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * objects);
}

void ObjectsOwnUpdate(benchmark::State& state)
{
    const int objects = int(state.range(0));
    SLevel made(objects);
    const auto& list = made.level->Objects().GetObjects();
    const size_t first = size_t(made.level->Objects().GetFirstActiveObject());
    double t = 1.0;
    for (auto _ : state) {
        for (size_t i = first; i < list.size(); ++i)
            list[i]->Update(0.1, t);
        t += 0.1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * objects);
}

// The application's log, configuration and "Settings.xml" in a folder of their own; the data
// set packed as "Orvanta.pak" there without the level, which comes from the folder "levels".
std::filesystem::path PrepareFolders()
{
    const std::filesystem::path root = Bench::PrepareAppFolder("/tmp/orv_bench_level_XXXXXX");
    if (root.empty())
        return {};
    std::vector<DemoGame::SFile> files = DemoGame::MakeDataSet();
    std::erase_if(files, [](const DemoGame::SFile& file) { return file.name == "place/level01.place"; });
    std::string error;
    if (!DemoGame::WriteArchive(files, (root / "Orvanta.pak").string(), error)) {
        std::fprintf(stderr, "the data set was not written: %s\n", error.c_str());
        return {};
    }
    g_levels = root / "levels";
    std::filesystem::create_directories(g_levels);
    return root;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Bench::StartProgramLayers())
        return 1;
    const std::filesystem::path root = PrepareFolders();
    if (root.empty())
        return 1;
    g_application = CHotelGameApplication::CreateApplication();
    if (!g_application->Startup()) {
        std::fprintf(stderr, "the game did not start (see its log)\n");
        return 1;
    }
    CFileManager::Get().SetFoldersEnabled(true);
    CFileManager::Get().AddFolder(g_levels.c_str());

    for (int size : kSizes) {
        benchmark::RegisterBenchmark("LevelStep/level", &LevelStep)->Arg(size)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("LevelStep/reference", &ObjectsOwnUpdate)->Arg(size)->Unit(benchmark::kMicrosecond);
    }
    Bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int size : kSizes) {
        const auto level = reporter.rates.find("LevelStep/level/" + std::to_string(size));
        const auto reference = reporter.rates.find("LevelStep/reference/" + std::to_string(size));
        if (level != reporter.rates.end() && reference != reporter.rates.end() && reference->second > 0.0)
            std::printf("LevelStep/%d: %.0f objects/s, reference %.0f objects/s, ratio %.3f\n", size, level->second,
                        reference->second, level->second / reference->second);
    }
    // Rates are objects per second: the cost per object is their inverse.
    const auto small = reporter.rates.find("LevelStep/level/100");
    const auto large = reporter.rates.find("LevelStep/level/10000");
    if (small != reporter.rates.end() && large != reporter.rates.end() && large->second > 0.0 && small->second > 0.0)
        std::printf("LevelStep per object: 100 objects %.1f ns, 10000 objects %.1f ns, ratio %.3f (at most 1.5)\n",
                    1e9 / small->second, 1e9 / large->second, small->second / large->second);
    benchmark::Shutdown();
    g_application->Shutdown();
    delete g_application;
    Platform::ShutdownWindowSystem();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
