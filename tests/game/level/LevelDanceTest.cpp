// The level's read of "xml/dance.xml" at load: the top element's first two attributes go to
// the two characters by position whatever their names, a file that does not open or parse
// stops the load with an exception naming it, and a top element with too few attributes
// leaves the characters without a script of their own without a dance.
#include <gtest/gtest.h>

#include <string>

#include "game/level/HotelUnit.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

class LevelDance : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        OverrideValues({{"UNIT_DANCE_FPS", "10.0"}});
        Start();
    }
    void WriteDance(const std::string& xml) { WriteOverride("xml/dance.xml", std::vector<uint8_t>(xml.begin(), xml.end())); }
    size_t StepsOf(int32_t unitId) const { return m_level->Units().FindUnit(unitId)->Dance().GetDanceSteps().size(); }
    size_t CountInLog(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(LevelDance, TheFirstTwoAttributesGoToTheCharactersByPosition)
{
    WriteDance("<moves zeta=\"1-2\" alpha=\"3-5,6-6\" more=\"1-9,1-9,1-9\"/>");
    CLevelBuilder builder(false);
    AddBoundaries(builder);
    LoadLevel(builder);
    ASSERT_EQ(StepsOf(50001), 1u);
    EXPECT_EQ(m_level->Units().FindUnit(50001)->Dance().GetDanceSteps()[0].lastFrame, 1);
    ASSERT_EQ(StepsOf(50002), 2u);
    EXPECT_EQ(m_level->Units().FindUnit(50002)->Dance().GetDanceSteps()[1].firstFrame, 5);
    EXPECT_EQ(StepsOf(50003), 0u);
}

TEST_F(LevelDance, TooFewAttributesLeaveTheCharactersWithoutADance)
{
    struct SCase
    {
        const char* xml;
        size_t first;
        size_t second;
        size_t logLines;
    };
    const SCase cases[] = {
        {"<dance only=\"1-4\"/>", 1, 0, 1},
        {"<dance/>", 0, 0, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.xml);
        const size_t before = CountInLog("has no dance for unit");
        WriteDance(c.xml);
        CLevelBuilder builder(false);
        AddBoundaries(builder);
        LoadLevel(builder);
        EXPECT_EQ(StepsOf(50001), c.first);
        EXPECT_EQ(StepsOf(50002), c.second);
        EXPECT_EQ(CountInLog("CHotelLevel::LoadDance() : 'xml/dance.xml' has no dance for unit") - before,
                  c.logLines);
        // The character without a dance stands while it would dance.
        HotelObjects::CHotelUnit& unit = *m_level->Units().FindUnit(50002);
        unit.state = HotelObjects::kUnitDancing;
        EXPECT_STREQ(unit.ChooseAnimation().action, "stand");
        m_level.reset();
        m_data.Reset();
    }
}

TEST_F(LevelDance, AFileThatDoesNotParseStopsTheLoadNamingIt)
{
    for (const char* xml : {"<dance first=\"1-2\" second=\"3-4\"", "not xml at all", ""}) {
        SCOPED_TRACE(xml);
        WriteDance(xml);
        CLevelBuilder builder(false);
        AddBoundaries(builder);
        EXPECT_EQ(LoadFailure(builder), "CHotelLevel::LoadDance() : FAILED : Can't parse dance file 'xml/dance.xml'");
    }
}

TEST_F(LevelDance, AMissingFileIsNamed)
{
    EXPECT_EQ(MessageOf([] { CLevelDance::ReadDanceScripts("xml/no-such-dance.xml"); }),
              "CHotelLevel::LoadDance() : FAILED : Can't open dance file 'xml/no-such-dance.xml'");
    // The generated data set has the file, with the two dances.
    EXPECT_EQ(CLevelDance::ReadDanceScripts("xml/dance.xml").size(), 2u);
}

} // namespace

} // namespace LevelTest
