// A small generated level drawn by CHotelLevel::Draw on the Direct3D 8 driver (OpenGL backend,
// SDL window under Xvfb) and read back from the back buffer. The test writes its level (and any
// picture it wants instead of the demo's) into a folder that overrides the data set, then loads
// it as the game screen does.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/io/File.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/level/HotelUnit.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/shell/GameFixture.h"
#include "tests/support/Frame2D.h"
#include "tools/demogame/Level.h"

namespace LevelTest {

class CLevelD3D8Fixture : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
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

    // A file of the overriding folder ("place/level01.place", "spr/environment.spr", ...).
    void WriteOverride(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(m_override / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The built level loaded as the game screen loads it, its textures made, the view centred
    // on the world point, unzoomed, every unit parked far outside the rooms.
    CHotelLevel& LoadLevel(DemoGame::CLevelBuilder& builder, DemoGame::CPlaceBuilder::SPoint centre)
    {
        builder.Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", builder.Bytes());
        m_data = new HotelData::CHotelGameData(m_application.get());
        m_data->Load();
        m_data->LoadLevelResources();
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.textureMemory = 256u * 1024u * 1024u;
        Platform::SetD3D8Config(config);
        m_application->LoadPendingResources(false, 0, 0.0);
        m_level = std::make_unique<CHotelLevel>(&Parts());
        m_level->Resources().SetResourceSet(m_data);
        m_level->SetGameScreen(&m_screen);
        m_level->Load();
        m_level->Camera().SetCameraPosition({std::floor(centre.x) - 512.0f, std::floor(centre.y) - 384.0f});
        m_level->Camera().SetZoomPosition(0.0f);
        m_level->Camera().SetZoomTarget(0.0f);
        m_level->Camera().UpdateZoom(0.0);
        m_level->Camera().UpdateVisibleRect();
        for (const auto& [id, unit] : m_level->Units().GetUnits())
            unit->position = {400.0f, 400.0f};
        return *m_level;
    }

    // One frame of the level on grey; the check reads the back buffer before the frame ends.
    template <class TCheck>
    void DrawFrame(TCheck check)
    {
        Engine::Graphics::CGraphics& device = *m_driver;
        TestSupport::BeginFrame2D(device, 1024.0f, 768.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        if (HasFatalFailure())
            return;
        device.m_inScene = 1;
        m_level->Draw();
        device.Flush();
        check();
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }

    std::filesystem::path m_override;
    Engine::ref_ptr<HotelData::CHotelGameData> m_data;
    CScreenRecorder m_screen;
    std::unique_ptr<CHotelLevel> m_level;
};

} // namespace LevelTest
