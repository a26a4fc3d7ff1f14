#pragma once
// The game on the Direct3D 8 driver's null backend over the demo data set, with a folder of
// files searched before the data set ("override"), so that a test can put its own
// "place/level01.place" (made with the generator's level builder) or its own named values in
// front of the set's. A level is made as the game screen makes it: a game resource set with
// the level's resources, the level constructed with the part manager, given the set, loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/base/Random.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "tests/game/shell/GameFixture.h"
#include "tests/support/ExceptionMessage.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/Level.h"

namespace LevelTest {

using DemoGame::CLevelBuilder;
using Engine::ref_ptr;
using TestSupport::MessageOf;

class CLevelFixture : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverFixture>
{
protected:
    using Base = ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverFixture>;

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_override = m_work->Root() / "override";
        std::filesystem::create_directories(m_override);
        CFileManager::Get().AddFolder(m_override.c_str());
        // The level seeds its generators from the engine's; the tests make it the same every run.
        Engine::CRandom::Global().Seed(20240);
    }

    void TearDown() override
    {
        m_level.reset();
        m_data.Reset();
        Base::TearDown();
    }

    // A file in front of the data set.
    void WriteOverride(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = m_override / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
    }
    // Named values of "xml/global.xml" in front of the set's; before Start.
    void OverrideValues(const std::map<std::string, std::string>& values)
    {
        DemoGame::SOptions options;
        options.globalValues = values;
        const std::string xml = DemoGame::GlobalXml(options);
        WriteOverride("xml/global.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    }

    void Start() { StartGame(0); }

    // The game screen's resource set with the level's resources. Its load of the scene file
    // throws what the place-file reader throws.
    void MakeResources()
    {
        m_data = new HotelData::CHotelGameData(m_application.get());
        m_data->Load();
        m_data->LoadLevelResources();
    }
    // The level of a game screen, constructed and given its resource set, not loaded.
    CHotelLevel& ConstructLevel()
    {
        m_level = std::make_unique<CHotelLevel>(&Parts());
        m_level->Resources().SetResourceSet(m_data);
        return *m_level;
    }
    CHotelLevel& MakeLevel()
    {
        MakeResources();
        return ConstructLevel();
    }
    // The builder's file as "place/level01.place", then the level made and loaded.
    CHotelLevel& LoadLevel(CLevelBuilder& builder)
    {
        WriteOverride("place/level01.place", builder.Bytes());
        CHotelLevel& level = MakeLevel();
        level.Load();
        return level;
    }
    // The message with which loading the builder's file stops ("<no exception>" when it loads);
    // the half-built level is destroyed as the game screen destroys it.
    std::string LoadFailure(CLevelBuilder& builder)
    {
        WriteOverride("place/level01.place", builder.Bytes());
        const std::string message = MessageOf([&] { MakeLevel().Load(); });
        m_level.reset();
        m_data.Reset();
        return message;
    }

    // A level being built for the test: the boundary layer before the object layers is
    // there; LoadBuilt adds the one after them and loads the level.
    CLevelBuilder& Builder()
    {
        if (!m_builder) {
            m_builder = std::make_unique<CLevelBuilder>(false);
            m_builder->Layer("PreObjectsLayer");
        }
        return *m_builder;
    }
    CHotelLevel& LoadBuilt()
    {
        Builder().Layer("PostObjectsLayer");
        return LoadLevel(*m_builder);
    }

    // The two boundary layers: with them alone a level loads.
    static void AddBoundaries(CLevelBuilder& builder)
    {
        builder.Layer("PreObjectsLayer");
        builder.Layer("PostObjectsLayer");
    }

    std::filesystem::path m_override;
    std::unique_ptr<CLevelBuilder> m_builder;
    ref_ptr<HotelData::CHotelGameData> m_data;
    std::unique_ptr<CHotelLevel> m_level;
};

} // namespace LevelTest
