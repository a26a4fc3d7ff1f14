// The samples of files loaded through the engine (the seeds of the engine-loader fuzz target)
// load with the data they name, on a Direct3D 8 device (the layer's null backend) with the
// application's particle-file manager, and run as a screen runs them: what they hold moves,
// emits and draws.
#include <filesystem>
#include <string>

#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "particles/VulkFileManager.h"
#include "tests/support/ExceptionMessage.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tools/placedata/loader/PlaceLoaderRun.h"
#include "tools/placedata/loader/PlaceLoaderSamples.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;

namespace {

// A 640 x 480 device, the size the samples are laid out for.
class PlaceLoaderSamples : public D3D8DriverFixture
{
protected:
    // Everything is hung on the driver in this order: the draw queue, the sprite and place-file
    // managers, then the particle library. The manager m_screen comes last, made from the same
    // driver. All sample data and place files are on disk before a test body starts, so a load can
    // find the data it names.
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        // A failed ASSERT leaves SetUp here, and the lines below, which dereference m_driver, do
        // not run.
        ASSERT_TRUE(CreateDriver(WindowedMode(640, 480)));
        Engine::Graphics::SetUpDrawQueue(m_driver.get());
        Engine::Graphics::SetUpSprFileManager(m_driver.get());
        SetUpPlaceFileManager(m_driver.get());
        Particles::CreateVulkLibrary(m_driver.get(), m_particles);
        GetPlaceFileManager(*m_driver)->SetVulkFileManager(m_particles.get());
        // A data name may contain folders, so its parent folder is made before the bytes are
        // saved. Making a folder that already exists is no error, so several files may share one.
        for (const Tools::CPlaceDataFile& data : Tools::MakePlaceLoaderData()) {
            std::filesystem::create_directories((m_folder.GetPath() / data.name).parent_path());
            m_folder.SaveBytes(data.name, data.bytes);
        }
        std::filesystem::create_directories(m_folder.GetPath() / "place");
        for (const Tools::CPlaceSample& sample : Tools::MakePlaceLoaderSamples())
            m_folder.SaveBytes("place/" + sample.name + ".place", sample.bytes);
        m_screen = new CPlaceFileLocalManager(m_driver.get());
    }
    // The screen and the particle manager were made from the driver, so both go before the base
    // class takes the driver down. GoogleTest calls TearDown even after a fatal failure in SetUp,
    // hence the null check.
    void TearDown() override
    {
        m_screen.Reset();
        m_particles.reset();
        if (m_driver)
            Engine::Graphics::TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    SprTest::CDataFolder m_folder;
    std::unique_ptr<Particles::CVulkFileManager> m_particles;
    ref_ptr<CPlaceFileLocalManager> m_screen;
};

TEST_F(PlaceLoaderSamples, EverySampleLoadsAndRuns)
{
    for (const Tools::CPlaceSample& sample : Tools::MakePlaceLoaderSamples()) {
        SCOPED_TRACE(sample.name);
        ref_ptr<CPlaceFile> file;
        const CString name(("place/" + sample.name + ".place").c_str());
        // MessageOf turns an exception into text, so a sample that fails to load reports its
        // message under the sample's name from SCOPED_TRACE.
        EXPECT_EQ(TestSupport::MessageOf([&] { file = m_screen->LoadPlaceFile(name, false); }), TestSupport::kNoException);
        // This ends the whole test, not just this sample, because the run below dereferences the
        // file.
        ASSERT_NE(file, nullptr);
        // Forty steps of 0.05 seconds make two seconds of play.
        EXPECT_EQ(TestSupport::MessageOf([&] { Tools::RunLoadedPlace(*file, 40, 0.05); }), TestSupport::kNoException);
    }
}

TEST_F(PlaceLoaderSamples, TheRoomMovesEmitsAndDraws)
{
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/room.place", false);
    const SPlaceObjectLists& lists = file->GetObjectLists();
    EXPECT_EQ(lists.animatedSprites.size(), 1u);
    ASSERT_EQ(lists.modifiedMeshes.size(), 1u);
    ASSERT_EQ(lists.emitters.size(), 4u);
    // Drops the device calls recorded during set-up and loading, so the counts below come from the
    // run alone.
    ClearCalls();
    Tools::RunLoadedPlace(*file, 40, 0.05);

    auto& flag = static_cast<PlaceSDK::CPlaceMeshObject&>(*lists.modifiedMeshes[0]->GetObject());
    EXPECT_FALSE(flag.vertices.empty()) << "the flag modifier built its mesh";
    for (CPlaceFileEmitterObject* emitter : lists.emitters) {
        SCOPED_TRACE(emitter->GetName().c_str());
        CPlaceFileEmitterInstance* instance = emitter->GetInstance();
        ASSERT_NE(instance, nullptr);
        EXPECT_GT(instance->GetCount(), 0) << "its particles";
        EXPECT_GT(GetEmitterRadius(instance), 0.0f);
    }
    auto& walker = static_cast<CPlaceFileSpriteObject&>(*lists.animatedSprites[0]);
    // The run's last step starts at 39 * 0.05 = 1.95 seconds, and the frame read here is the one
    // that time left in the sprite instance.
    EXPECT_EQ(walker.instance->GetPrototype().frame, 1) << "the animation at 1.95 seconds";
    EXPECT_GT(CountCalls("DrawIndexedPrimitive"), 0u);
    // Calls are matched by their text, so the state's number is put into the string; the value 1
    // switches the depth test on.
    EXPECT_GT(CountCalls("SetRenderState(" + std::to_string(Platform::D3DRS_ZENABLE) + ", 1)"), 0u)
        << "the perspective camera's depth test";
    EXPECT_EQ(file->GetObject("door")->GetName(), CString("door")) << "the switch layer";
}

} // namespace
