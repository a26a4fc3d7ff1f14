// The room title over a fake clock (fade in, hold, fade out, then released), entering the same
// room twice, the title's text with and without the room's name in the locale, a held unit;
// and the talk balloon's record: its settings and sprites, and the measured size of its text.
#include <gtest/gtest.h>

#include "tests/game/level/units/UnitFixture.h"
#include "tools/demogame/UnitBalloons.h"

namespace UnitTest {

class UnitRoomTitle : public CUnitFixture
{
protected:
    void StepTo(double time)
    {
        const double dt = time - m_level->GetCurrentTime();
        m_level->SetCurrentTime(time);
        m_level->Update(dt, time);
    }
};

TEST_F(UnitRoomTitle, TheTitleFadesInHoldsAndFadesOutOnTheLevelClock)
{
    // The hold takes the value named fade-out, the fade-out the value named display.
    LoadLobby({{"ROOM_TITLE_FADE_IN_TIME", "0.5"}, {"ROOM_TITLE_DISPLAY_TIME", "2.0"}, {"ROOM_TITLE_FADE_OUT_TIME", "1.0"}});
    ref_ptr<CHotelUnit> unit = Unit(50002);
    m_level->SetCurrentTime(10.0);
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLobby);
    EXPECT_EQ(unit->RoomTitle().titleRoomId, DemoGame::HotelIds::kLobby);
    EXPECT_STREQ(unit->RoomTitle().GetRoomTitleText().c_str(), "Lobby");
    const struct
    {
        double time;
        float alpha;
    } cases[] = {
        {10.0, 0.0f}, {10.25, 0.5f}, {10.5, 1.0f}, {11.0, 1.0f}, {11.5, 1.0f},
        {12.0, 0.875f}, // a quarter into the eased fade-out
        {12.5, 0.5f},     {13.0, 0.125f}, {13.5, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        StepTo(c.time);
        ASSERT_TRUE(unit->RoomTitle().HasRoomTitle());
        EXPECT_NEAR(unit->RoomTitle().GetRoomTitleAlpha(), c.alpha, 1e-5);
    }
    StepTo(13.75);
    EXPECT_FALSE(unit->RoomTitle().HasRoomTitle()) << "released once over";
    EXPECT_EQ(unit->RoomTitle().GetRoomTitleAlpha(), 0.0f);
}

TEST_F(UnitRoomTitle, TheSameRoomTwiceShowsItsTitleOnce)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Unit(50002);
    m_level->SetCurrentTime(1.0);
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLobby);
    StepTo(1.25);
    const float alpha = unit->RoomTitle().GetRoomTitleAlpha();
    EXPECT_GT(alpha, 0.0f);
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLobby);
    EXPECT_EQ(unit->RoomTitle().GetRoomTitleAlpha(), alpha) << "the running title goes on";
    // Room 0 is no title; the next room starts a title afresh.
    unit->RoomTitle().ShowRoomTitle(0);
    EXPECT_EQ(unit->RoomTitle().titleRoomId, 0);
    unit->RoomTitle().ShowRoomTitle(7);
    EXPECT_EQ(unit->RoomTitle().titleRoomId, 7);
    EXPECT_EQ(unit->RoomTitle().GetRoomTitleAlpha(), 0.0f);
    EXPECT_STREQ(unit->RoomTitle().GetRoomTitleText().c_str(), "ENTERING ROOM_7") << "no locale text for room 7";
    // Not while the player holds the unit.
    unit->held = 1;
    unit->RoomTitle().ShowRoomTitle(DemoGame::HotelIds::kLobby);
    EXPECT_EQ(unit->RoomTitle().titleRoomId, 7);
    unit->held = 0;
}

TEST_F(UnitRoomTitle, TheTalkBalloonReadsItsSettingsAndMeasuresItsText)
{
    LoadLobby({{"UNIT_TALK_BALOON_OFFSET", "-12"}, {"UNIT_TALK_BALOON_FLIPPED_OFFSET", "34"}, {"UNIT_TALK_TEXT_WIDTH", "120"}});
    ref_ptr<CHotelUnit> unit = Unit(50001);
    HotelObjects::CUnitTalkBalloon& balloon = unit->talkBalloon;
    EXPECT_EQ(balloon.normalOffset, -12);
    EXPECT_EQ(balloon.flippedOffset, 34);
    EXPECT_EQ(balloon.textWidthLimit, 120);
    ASSERT_NE(balloon.normalSprite, nullptr);
    ASSERT_NE(balloon.flippedSprite, nullptr);
    EXPECT_EQ(balloon.normalSprite->GetFrameCount(), 3);
    EXPECT_EQ(balloon.normalSprite->GetFrameWidth(0), DemoGame::kTalkBalloonWidth);

    Engine::CString copy;
    balloon.text = "Hi";
    HotelObjects::MeasureTextWithFont(copy, balloon, *m_level);
    EXPECT_STREQ(copy.c_str(), "Hi");
    const int32_t lineHeight = balloon.textHeight;
    EXPECT_GT(balloon.textWidth, 0);
    EXPECT_GT(lineHeight, 0);
    balloon.text = "A much longer line that the balloon has to wrap more than once at its width";
    HotelObjects::MeasureTextWithFont(copy, balloon, *m_level);
    EXPECT_LE(balloon.textWidth, 120);
    EXPECT_GE(balloon.textHeight, 3 * lineHeight - 1);
}

} // namespace UnitTest
