#pragma once
// The level of the demo hotel, made and loaded as the game screen makes it, on the Direct3D 8
// driver (OpenGL backend, SDL window under Xvfb), with one-frame drawing on grey whose back
// buffer the test then reads.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/base/Random.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/shell/GameFixture.h"
#include "tests/support/Frame2D.h"

namespace UnitsTest {

class CDemoHotelD3D8Fixture : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    using Base = ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>;

    void SetUp() override
    {
        Base::SetUp();
        if (HasFatalFailure())
            return;
        Engine::CRandom::Global().Seed(20240);
        StartGame(0);
        if (HasFatalFailure())
            return;
        m_data = new HotelData::CHotelGameData(m_application.get());
        m_data->Load();
        m_data->LoadLevelResources();
        // The textures of the sprite files, as the loading screen makes them. The splash
        // screen's sprite file is still loaded here beside the common set and the level's
        // files (a game on its way to the level has let it go), so the card gets more texture
        // memory than the layer's default 128 MB.
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.textureMemory = 256u * 1024u * 1024u;
        Platform::SetD3D8Config(config);
        m_application->LoadPendingResources(false, 0, 0.0);
        m_level = std::make_unique<CHotelLevel>(&Parts());
        m_level->Resources().SetResourceSet(m_data);
        // With a game screen, as in the game: the characters get their emitters.
        m_level->SetGameScreen(&m_screen);
        ASSERT_TRUE(m_level->Load());
    }
    void TearDown() override
    {
        m_level.reset();
        m_data.Reset();
        Base::TearDown();
    }

    // One frame on grey with what `draw` queues, then the check on the back buffer.
    template <class TDraw, class TCheck>
    void DrawOnGrey(TDraw draw, TCheck check)
    {
        Engine::Graphics::CGraphics& device = *m_driver;
        TestSupport::BeginFrame2D(device, 1024.0f, 768.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        if (HasFatalFailure())
            return;
        device.m_inScene = 1;
        Engine::Graphics::CDrawQueue queue(&device);
        // In queue order, as the level's overlay pass draws its stacked pictures.
        queue.EnableSort(false);
        draw(queue);
        queue.FlushIfPending();
        device.Flush();
        check();
        device.gEndScene();
        device.m_inScene = 0;
        device.gFlipBuffers();
    }

    Engine::ref_ptr<HotelData::CHotelGameData> m_data;
    LevelTest::CScreenRecorder m_screen;
    std::unique_ptr<CHotelLevel> m_level;
};

} // namespace UnitsTest
