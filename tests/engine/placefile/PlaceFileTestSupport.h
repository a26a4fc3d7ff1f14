#pragma once
// What the tests of loaded place files share: an operation's error as text, a particle file
// with one emitter, and a Direct3D 8 device (the layer's null backend) with its sprite-file
// and place-file managers over a data folder of its own with "spr/" and "place/"; and a
// Direct3D 8 device in a real window (the layer's OpenGL backend) with the frame steps of
// the drawing tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/render2d/DrawQueue.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/support/Frame2D.h"
#include "tools/vulkgen/VulkGen.h"

namespace PlaceFileTest {

// A particle file with the emitter "Blue": one opaque blue particle, 16 x 16 (a 32 x 32 image
// at width 0.25), at the emitter's position, a burst of one with a long life.
inline VulkGen::File BlueParticleEffects()
{
    VulkGen::File file;
    VulkGen::Emitter blue;
    blue.name = "Blue";
    VulkGen::Layer& layer = blue.layers[0];
    layer.flags = 1;
    layer.burstCount = 1;
    layer.velocity = VulkGen::Curve::Constant(0.0f);
    layer.life = VulkGen::Curve::Constant(1000.0f);
    layer.hasShape = true;
    layer.shapeId = 3;
    file.emitters.push_back(blue);
    VulkGen::Shape shape;
    shape.id = 3;
    shape.frames.push_back(VulkGen::Frame{VulkGen::SolidPng(32, 32, 0, 0, 255, 255), 32, 32});
    file.shapes.push_back(shape);
    return file;
}

// The text of the engine exception the operation throws; empty when it throws none.
inline std::string ErrorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const Engine::CException& e) {
        return e.GetMessage().c_str();
    }
    return {};
}

class CPlaceFileFixture : public D3D8DriverTest::D3D8DriverFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
        Engine::Graphics::SetUpSprFileManager(m_driver.get());
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(m_driver.get());
        m_manager = Engine::Graphics::PlaceFile::GetPlaceFileManager(*m_driver);
        std::filesystem::create_directories(m_folder.GetPath() / "place");
    }
    void TearDown() override
    {
        m_manager.Reset();
        D3D8DriverFixture::TearDown();
    }
    // "spr/Sprites.spr": the sprites of SprTest::FillLibrary and whatever `more` adds.
    void SaveSprites(const std::function<void(SprSDK::CSprSpriteLib&)>& more = {})
    {
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        if (more)
            more(library);
        m_folder.Save("spr/Sprites.spr", library);
    }

    SprTest::CDataFolder m_folder;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileManager> m_manager;
};

// Frames on a 64 x 48 window cleared to black; the test makes the driver and its managers.
class CPlaceDrawingFixture : public D3D8DriverTest::D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        m_screen.Reset();
        if (m_driver)
            Engine::Graphics::TearDownDrawQueue(m_driver.get());
        D3D8DriverFixture::TearDown();
    }

    void BeginFrame()
    {
        TestSupport::BeginFrame2D(*m_driver, 64.0f, 48.0f);
    }
    void EndFrame()
    {
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
    }

    // Saves the sprites of SprTest::FillLibrary and whatever `more` adds as "spr/Sprites.spr"
    // and `bytes` as "place/<name>", makes the window's driver with its draw queue, sprite-file
    // and place-file managers, and the screen's own manager.
    void StartWithPlace(const std::string& name, const std::vector<uint8_t>& bytes,
                        const std::function<void(SprSDK::CSprSpriteLib&)>& more = {})
    {
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        if (more)
            more(library);
        m_folder.Save("spr/Sprites.spr", library);
        std::filesystem::create_directories(m_folder.GetPath() / "place");
        m_folder.SaveBytes("place/" + name, bytes);
        ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
        Engine::Graphics::SetUpDrawQueue(m_driver.get());
        Engine::Graphics::SetUpSprFileManager(m_driver.get());
        Engine::Graphics::PlaceFile::SetUpPlaceFileManager(m_driver.get());
        m_screen = new Engine::Graphics::PlaceFile::CPlaceFileLocalManager(m_driver.get());
    }

    SprTest::CDataFolder m_folder;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> m_screen;
};

} // namespace PlaceFileTest
