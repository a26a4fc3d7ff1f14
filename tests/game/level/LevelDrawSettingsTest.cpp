// The animation settings a frame of the level hands every unit: read from the named values at
// each frame (a value changed in place shows in the next frame), taken anew after the values
// are loaded again, and the first value missing or of the wrong kind is the one the error names.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/io/NamedSettings.h"
#include "game/level/HotelUnit.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace LevelTest {

namespace LevelDrawSettingsTest {

class LevelDrawSettings : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        OverrideValues({{"GAME_UNIT_ACTION_FPS", "7.5"}, {"GAME_UNIT_DOG_ACTION_END_FRAMES", "3"}});
        Start();
        Builder();
        LoadBuilt();
    }
    // The loop rate the first character draws with after a frame.
    float LoopFpsAfterAFrame()
    {
        m_level->Drawing().Draw();
        return m_level->Units().FindUnit(HotelObjects::kFirstCharacterId)->workAnimation.loopFps;
    }
};

TEST_F(LevelDrawSettings, AFrameReadsTheValuesInPlaceAndAfterAReloadAndNamesTheFirstWrongOne)
{
    EXPECT_FLOAT_EQ(LoopFpsAfterAFrame(), 7.5f);
    EXPECT_EQ(m_level->Drawing().GetDrawAnimation().dogWork.outroFrames, 3);

    auto* fps = Engine::DynamicCast<Engine::CFloatSetting>(Parts().GetSettingValue("GAME_UNIT_ACTION_FPS"));
    ASSERT_NE(fps, nullptr);
    fps->SetValue(9.0f);
    EXPECT_FLOAT_EQ(LoopFpsAfterAFrame(), 9.0f) << "a value changed in place";

    // A reload replaces the value objects (a kept one would be read after its release).
    OverrideValues({{"GAME_UNIT_ACTION_FPS", "11.0"}, {"GAME_UNIT_DOG_ACTION_END_FRAMES", "5"}});
    Parts().LoadGlobalSettings();
    EXPECT_FLOAT_EQ(LoopFpsAfterAFrame(), 11.0f) << "after a reload";
    EXPECT_EQ(m_level->Drawing().GetDrawAnimation().dogWork.outroFrames, 5);

    // Values of the wrong kind: the first in the frame's order of reading is named, frame
    // after frame.
    struct SCase
    {
        std::map<std::string, std::string> values;
        const char* message;
    };
    const SCase cases[] = {
        {{{"GAME_UNIT_ACTION_FPS", "2"}, {"GAME_UNIT_ACTION_BEGIN_FRAMES", "2.5"}},
         "CHotelPartManager::GetFloatSetting(...) : FAILED : Setting 'GAME_UNIT_ACTION_FPS' is not a float"},
        {{{"GAME_UNIT_ACTION_BEGIN_FRAMES", "2.5"}, {"UNIT_DANCE_FPS", "4"}},
         "CHotelLevel::GetIntSetting(...) : FAILED : Setting 'GAME_UNIT_ACTION_BEGIN_FRAMES' is not an int"},
        {{{"UNIT_PAUSE_BEFORE_DANCE", "1"}},
         "CHotelPartManager::GetFloatSetting(...) : FAILED : Setting 'UNIT_PAUSE_BEFORE_DANCE' is not a float"},
    };
    for (const SCase& c : cases) {
        OverrideValues(c.values);
        Parts().LoadGlobalSettings();
        EXPECT_EQ(MessageOf([&] { m_level->Drawing().Draw(); }), c.message);
        EXPECT_EQ(MessageOf([&] { m_level->Drawing().Draw(); }), c.message) << "again";
    }
    OverrideValues({{"GAME_UNIT_ACTION_FPS", "6.0"}});
    Parts().LoadGlobalSettings();
    EXPECT_FLOAT_EQ(LoopFpsAfterAFrame(), 6.0f) << "mended";
}

} // namespace LevelDrawSettingsTest

} // namespace LevelTest
