// A place file written by the place writer with a scene stored through scene animation, loaded
// through the device's place-file manager, played at chosen times and drawn on the Direct3D 8
// driver in a real window (the layer's OpenGL backend), read back from the back buffer.
#include <algorithm>
#include <filesystem>

#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/placefile/PlaceFileUpdate.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/scene/wrappers/PlaceAnimation.h"
#include "particles/VulkFileManager.h"
#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tools/placedata/PlaceSceneWriter.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;
using Engine::Scene::CScene;

namespace {

// Puts a sprite library, a particle effect file and the animated place into the test folder, then
// brings up the driver and the managers that load them. The tests load through m_screen.
class PlaceSceneAnimation : public PlaceFileTest::CPlaceDrawingFixture
{
protected:
    void SetUp() override
    {
        // Calls the driver fixture's SetUp directly, not that of CPlaceDrawingFixture, so the
        // steps below have to prepare the files, driver and managers themselves.
        D3D8DriverOpenGLFixture::SetUp();
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        m_folder.Save("spr/Sprites.spr", library);
        std::filesystem::create_directories(m_folder.GetPath() / "place");
        std::filesystem::create_directories(m_folder.GetPath() / "vulk");
        m_folder.SaveBytes("vulk/effects.vulk", VulkGen::Write(PlaceFileTest::BlueParticleEffects()));
        m_folder.SaveBytes("place/animated.place", Tools::MakeAnimatedPlace());
        // The window is 64 by 48, so the sampled pixels, up to (60, 44), lie inside it.
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        SetUpDrawQueue(m_driver.get());
        SetUpSprFileManager(m_driver.get());
        SetUpPlaceFileManager(m_driver.get());
        Particles::CreateVulkLibrary(m_driver.get(), m_particles);
        // The manager is given a plain pointer while m_particles keeps ownership. The place
        // manager must exist by now, and the effects must be in place before a file with emitters
        // is loaded.
        GetPlaceFileManager(*m_driver)->SetVulkFileManager(m_particles.get());
        m_screen = new CPlaceFileLocalManager(m_driver.get());
    }
    void TearDown() override
    {
        // The screen manager goes first, then the particle library, and the base teardown last,
        // because both were created on the driver.
        m_screen.Reset();
        m_particles.reset();
        CPlaceDrawingFixture::TearDown();
    }

    // Plays the scene at time t, lets the emitters run one step, draws the file.
    void PlayAndDraw(CPlaceFile& file, double t)
    {
        // The scene is evaluated first, so that the emitter step works with the time and emitting
        // flag of this moment, and drawing comes last. The frame is left open: the caller reads
        // its pixels and then calls EndFrame.
        file.EvaluateScene(nullptr, t);
        UpdateEmitters(file, 0.0f, 0.0f, t, 0.02);
        BeginFrame();
        DrawPlaceFile(file, 0.0f, 0.0f, 1.0f);
    }

    std::unique_ptr<Particles::CVulkFileManager> m_particles;
};

} // namespace

TEST_F(PlaceSceneAnimation, TheSceneMovesFadesStepsAndEmitsAsPlayed)
{
    ref_ptr<CPlaceFile> file = m_screen->LoadPlaceFile("place/animated.place", false);
    auto* scene = Engine::DynamicCast<CScene>(file->GetScene().Get());
    ASSERT_NE(scene, nullptr);
    EXPECT_STREQ(scene->GetNameChars(), "Animated");
    ASSERT_EQ(scene->GetSubAnimCount(), 1);
    EXPECT_EQ(FindChildByName(scene, "Room").Get(), scene->GetSubScenes()[0].Get());
    // The model is published only while a file loads, so none may be current afterwards.
    EXPECT_EQ(Engine::Graphics::PlaceFile::CPublishedPlaceModel::GetCurrent(), nullptr);
    // The wrappers found their objects, whose links hold them.
    auto* mover = GetObject(*file->GetLayer("Room"), "mover")->GetObject();
    EXPECT_TRUE(mover->GetObject().IsAlive());
    auto& smoke = static_cast<CPlaceFileEmitterObject&>(*GetObject(*file->GetLayer("Room"), "smoke"));
    CPlaceFileEmitterInstance* emitter = smoke.GetInstance();
    ASSERT_NE(emitter, nullptr);

    // Scene time is the asked time times the interval's speed (5): 0, 5 and 10.
    PlayAndDraw(*file, 0.0);
    // The mover's centre runs from x = 8 through 32 to 56, and the pixels read in row 8 follow
    // these places.
    EXPECT_EQ(mover->Transform().position.x, 8.0f) << "evaluated at load and at time 0";
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0xFF0000)) << "the mover at its start";
    EXPECT_TRUE(Near(BackBufferPixel(56, 8), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(16, 32), 0xFF0000)) << "frame 0 of walk";
    EXPECT_TRUE(Near(BackBufferPixel(60, 44), 0xFF0000)) << "the fader opaque";
    EXPECT_TRUE(emitter->emitting);
    EXPECT_EQ(emitter->time, 0.0f);
    EndFrame();

    PlayAndDraw(*file, 1.0);
    EXPECT_TRUE(Near(BackBufferPixel(32, 8), 0xFF0000)) << "the mover half way";
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(16, 32), 0xFF0000)) << "25 % of two frames is still frame 0";
    // Half opacity over black leaves about half of full red. Opacity is cut to 8 bits, 127 rather
    // than 128, so the comparison allows a difference of 4.
    EXPECT_TRUE(Near(BackBufferPixel(60, 44), 0x800000, 4)) << "the fader at half opacity";
    // The emitter step is 0.02, so an emitter that advanced by itself would read 2.02 here.
    EXPECT_EQ(emitter->time, 2.0f) << "an animated emitter's time is the scene's, not advanced by the step";
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0x0000FF)) << "the particle of the emitting emitter";
    EndFrame();

    PlayAndDraw(*file, 2.0);
    EXPECT_TRUE(Near(BackBufferPixel(56, 8), 0xFF0000)) << "the mover at its end";
    EXPECT_TRUE(Near(BackBufferPixel(8, 8), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(16, 32), 0x0000FF)) << "frame 1 of walk";
    EXPECT_TRUE(Near(BackBufferPixel(60, 44), 0x000000)) << "the fader gone";
    EXPECT_FALSE(emitter->emitting);
    // The time falls from 2 back to 0 although the scene moved forward, which makes the emitter
    // start over.
    EXPECT_EQ(emitter->time, 0.0f);
    EXPECT_TRUE(Near(BackBufferPixel(48, 32), 0x000000)) << "time set back: the effect restarted, emitting nothing";
    EndFrame();
}

TEST_F(PlaceSceneAnimation, AWrapperNamingAnUnknownObjectFailsTheLoad)
{
    // The first wrapper chunk 0x4545 (version 0x101, a 4-byte body) gets an identity the file
    // does not know.
    std::vector<uint8_t> bytes = Tools::MakeAnimatedPlace();
    // The integers are stored lowest byte first, so 0x4545 appears as 45 45 00 00 and the body
    // size 4 as 04 00 00 00.
    const uint8_t header[] = {0x45, 0x45, 0, 0, 0x01, 0x01, 0, 0, 4, 0, 0, 0};
    const auto found = std::search(bytes.begin(), bytes.end(), std::begin(header), std::end(header));
    // Without a match the writes below would run past the end of the buffer, so the test has to
    // stop here.
    ASSERT_NE(found, bytes.end());
    // Steps over the 12 header bytes to the body, which is the identity itself.
    const auto identity = found + sizeof(header);
    // Lowest byte first, 0xE7 and 0x03 make 231 + 3 * 256 = 999, the number the message must name.
    identity[0] = 0xE7;
    identity[1] = 0x03;
    identity[2] = 0;
    identity[3] = 0;
    m_folder.SaveBytes("place/broken.place", bytes);
    EXPECT_EQ(TestSupport::MessageOf([&] { m_screen->LoadPlaceFile("place/broken.place", false); }),
              "Can't find object by ID : '999'");
    // The exception leaves the load half way, yet the published model must be withdrawn and the
    // manager must not keep the unfinished file. Otherwise a later load could meet either of them.
    EXPECT_EQ(Engine::Graphics::PlaceFile::CPublishedPlaceModel::GetCurrent(), nullptr);
    EXPECT_TRUE(GetPlaceFileManager(*m_driver)->GetFiles().empty());
}
