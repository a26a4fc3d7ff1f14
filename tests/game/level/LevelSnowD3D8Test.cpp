// The falling snow drawn by CHotelLevel::Draw on the Direct3D 8 driver (OpenGL backend, SDL
// window under Xvfb) and read back: with snow layers whose picture is striped (an opaque blue
// band across a clear one), a point of the open screen turns blue and back as the
// pattern falls past it, while the middle of an open inner room with a snow mask stays the
// colour below the snow all the while.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/base/Random.h"
#include "engine/core/io/File.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/units/HotelUnit.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/shell/GameFixture.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/Level.h"
#include "tools/sprgen/SprWriter.h"

namespace LevelSnowD3D8Test {

using D3D8DriverTest::Near;

constexpr uint32_t kBelow = 0x808080;
constexpr uint32_t kSnowBlue = 0x0000FF;

class LevelSnowD3D8 : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    using Base = ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>;

    void SetUp() override
    {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        m_override = m_work->Root() / "override";
        std::filesystem::create_directories(m_override / "place");
        std::filesystem::create_directories(m_override / "spr");
        CFileManager::Get().AddFolder(m_override.c_str());
        Engine::CRandom::Global().Seed(20240);
        StartGame(0);
    }
    void TearDown() override
    {
        m_level.reset();
        m_data.Reset();
        Base::TearDown();
    }
    void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The three snow layers share one picture of their own texture: its top half opaque blue,
    // its bottom half clear.
    void WriteStripedSnow()
    {
        constexpr int32_t kSide = 256;
        std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0u);
        for (size_t i = 0; i < pixels.size() / 2; ++i)
            pixels[i] = 0xFFFF0000u;
        SprSDK::CSprSpriteLib sprites;
        AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(sprites, kSide, kSide, pixels.data());
        for (int n = 1; n <= 3; ++n)
            SprTools::AddStripSprite(sprites, ("falling-snow-" + std::to_string(n)).c_str(), bitmap, kSide, kSide, 1);
        Write(m_override / "spr" / "environment.spr", SprTools::SprFileBytes(sprites));
    }

    // An open inner room around the middle of the view with its snow mask; the level loaded as
    // the game screen loads it, its textures made, the view centred on cell (115, 115).
    CHotelLevel& Load()
    {
        DemoGame::CLevelBuilder builder(false);
        builder.Layer("PreObjectsLayer");
        const DemoGame::SCellRect cells{108, 108, 122, 122};
        builder.Bool(builder.Room("parlour", 1, cells, true), "InnerRoom", true);
        builder.Outline(builder.Layer("RoomSnowMasks"), "parlour", DemoGame::CellOutline(cells));
        builder.Layer("PostObjectsLayer");
        Write(m_override / "place" / "level01.place", builder.Bytes());
        m_data = new HotelData::CHotelGameData(m_application.get());
        m_data->Load();
        m_data->LoadLevelResources();
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.textureMemory = 256u * 1024u * 1024u;
        Platform::SetD3D8Config(config);
        m_application->LoadPendingResources(false, 0, 0.0);
        m_level = std::make_unique<CHotelLevel>(&Parts());
        m_level->SetResourceSet(m_data);
        m_level->SetGameScreen(&m_screen);
        m_level->Load();
        const DemoGame::CPlaceBuilder::SPoint centre = DemoGame::CellToWorld(115.0f, 115.0f);
        m_level->SetCameraPosition({std::floor(centre.x) - 512.0f, std::floor(centre.y) - 384.0f});
        m_level->SetZoomPosition(0.0f);
        m_level->SetZoomTarget(0.0f);
        m_level->UpdateZoom(0.0);
        m_level->UpdateVisibleRect();
        for (const auto& [id, unit] : m_level->GetUnits())
            unit->position = {400.0f, 400.0f};
        return *m_level;
    }

    // One frame of the level on grey at the time; the pixels of the two points.
    void Frame(double time, uint32_t& open, uint32_t& inside)
    {
        m_level->SetCurrentTime(time);
        Engine::Graphics::CGraphics& device = *m_driver;
        TestSupport::BeginFrame2D(device, 1024.0f, 768.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        if (HasFatalFailure())
            return;
        device.m_inScene = 1;
        m_level->Draw();
        device.Flush();
        open = BackBufferPixel(60, 60);
        inside = BackBufferPixel(512, 384);
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }

    std::filesystem::path m_override;
    Engine::ref_ptr<HotelData::CHotelGameData> m_data;
    LevelTest::CScreenRecorder m_screen;
    std::unique_ptr<CHotelLevel> m_level;
};

TEST_F(LevelSnowD3D8, TheSnowFallsPastTheOpenScreenAndNotIntoTheOpenInnerRoom)
{
    WriteStripedSnow();
    Load();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_level->FindRoom(1)->hasSnowMask);
    int blue = 0, below = 0;
    for (int i = 0; i < 28; ++i) {
        uint32_t open = 0, inside = 0;
        Frame(i * 0.25, open, inside);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(Near(inside, kSnowBlue, 60)) << std::hex << inside << " at " << i * 0.25 << " s: no snow inside";
        blue += Near(open, kSnowBlue, 60) ? 1 : 0;
        below += Near(open, kBelow, 12) ? 1 : 0;
    }
    // The bands pass the open point: it is covered at some moments and clear at others.
    EXPECT_GT(blue, 0);
    EXPECT_GT(below, 0);
}

} // namespace LevelSnowD3D8Test
