// The game application's start on the demo data set (null backend, no display): the
// low-memory flag from the memory the platform layer reports, the frame settings of the
// factory, the cursor choice of the configuration and the statistics lines at shutdown.
#include <gtest/gtest.h>

#include "engine/app/SystemInfoLog.h"
#include "game/shell/HotelConfig.h"
#include "platform/base/SystemInfo.h"
#include "tests/game/shell/GameFixture.h"

namespace {

using namespace HotelShell;

class GameApplication : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverFixture>
{
protected:
    void TearDown() override
    {
        Platform::SetTestMemoryStatus(nullptr);
        ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverFixture>::TearDown();
    }
    // The frame's start records the available memory as the platform layer reports it; the
    // game's start decides on it.
    bool LowMemoryWith(uint64_t available)
    {
        Platform::MemoryStatus status;
        status.totalPhysical = 4ull << 30;
        status.availablePhysical = available;
        Platform::SetTestMemoryStatus(&status);
        StartGame(0, false);
        m_application->m_availablePhysicalMemory = Engine::LogApplicationInfo(m_application->m_title);
        m_application->Init();
        const bool low = m_application->IsLowMemory();
        StopGame();
        return low;
    }
};

TEST_F(GameApplication, LowMemoryBelow256MiBAsThePlatformReportsIt)
{
    EXPECT_TRUE(LowMemoryWith(268435455ull));
    EXPECT_FALSE(LowMemoryWith(268435456ull));
}

TEST_F(GameApplication, FactorySetsTheFrame)
{
    StartGame(0, false);
    const CHotelGameApplication& app = *m_application;
    EXPECT_EQ(std::string(app.m_title.c_str()), "Orvanta");
    EXPECT_EQ(std::string(app.m_maker.c_str()), "Kelvarin");
    EXPECT_EQ(app.m_minFps, 10) << "ten fixed steps a second";
    EXPECT_EQ(app.m_windowWidth, 1024);
    EXPECT_EQ(app.m_windowHeight, 768);
    EXPECT_EQ(app.m_minAspect.n, 5);
    EXPECT_EQ(app.m_minAspect.d, 4);
    EXPECT_EQ(app.m_maxAspect.n, 161) << "16100:9000 reduced";
    EXPECT_EQ(app.m_maxAspect.d, 90);
    EXPECT_TRUE(app.m_systemCursor) << "the parts word 0xFB1B";
    EXPECT_EQ(GetHotelApplication(), m_application.get());
    EXPECT_EQ(GetHotelLocale(), m_application->GetLocale());
}

TEST_F(GameApplication, CustomCursorHidesTheSystemCursor)
{
    StartGame(0, false);
    auto* config = dynamic_cast<CHotelConfig*>(m_application->m_config);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->GetCustomCursor());
    m_application->m_showSystemCursor = 1;
    m_application->Init();
    EXPECT_EQ(m_application->m_showSystemCursor, 0);
    EXPECT_EQ(m_application->GetInputDevices()->GetMouse()->width, 1024);
    EXPECT_EQ(m_application->GetInputDevices()->GetMouse()->height, 768);
}

TEST_F(GameApplication, ShutdownWritesTheStatistics)
{
    StartGame(0);
    Parts().buttonCounters[1] = 3;
    for (int i = 0; i < 5; ++i)
        Step();
    StopGame();
    const std::string log = m_work->LogText();
    for (const char* line : {"SURVEY: MIN_FPS = 999999", "SURVEY: AVG_FPS = 0", "SURVEY: MAX_FPS = 0",
                             "SURVEY: TOTAL_TIME = 0.5", "SURVEY: GAME_BUTTON_SELECT = 0",
                             "SURVEY: GAME_BUTTON_TALK = 3", "SURVEY: GAME_BUTTON_EVIDENCE = 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
