// Video messages on the real game screen over the generated hotel, with the story installed:
// the quest that puts the recorder together requests its message, the screen shows it in the
// video dialog (speakers' slots, avatars, names, the balloon drawn on screen), SDL clicks move
// through its lines (a leaving speaker's avatar fades out) and the last one ends it; messages
// the dialog cannot show are refused, more than five speakers keep five slots; a single speaker
// and the "?" speaker; a first viewing gives the object as a readable paper, a replay gives
// nothing and returns to the papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "platform/d3d8/D3D8Test.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/VideoMessages.h"

namespace {

using D3D8DriverTest::Near;
using Engine::ref_ptr;
using GameScreenTest::CStoryScreenFixture;
using HotelGameScreen::kModePapers;
using HotelGameScreen::kModePlay;
using HotelGameScreen::kModeVideo;

constexpr int32_t kBalloon = 7401;
constexpr int32_t kNamePlate = 7420;
constexpr int32_t kAvatar = 7430;
constexpr int32_t kText = 7440;
constexpr int32_t kAvatarArea = 7451;
constexpr int32_t kPicture = 7452;
// The story's quest that puts the recorder together; it carries the recorder's message.
constexpr int32_t kRecorderQuest = 9217;

class VideoMessages : public CStoryScreenFixture
{
protected:
    CHotelGameVideoDlg* Video() { return Game()->GetMenu()->Dialogs().GetVideoDlg(); }
    Engine::Controls::CBaseControl* Child(int32_t id) { return Video()->GetChildByID(id); }
    CMenuStatic* Static(int32_t id) { return Engine::DynamicCast<CMenuStatic>(Child(id)); }
    bool Shown(int32_t id) { return Child(id)->HasStyle(Engine::Controls::STYLE_VISIBLE); }
    float Alpha(int32_t id) { return GetMixin(Child(id))->fade; }
    // A message of the test's own: its lines in the active locale.
    void AddMessage(int32_t id, const std::vector<std::string>& lines)
    {
        Engine::CLocaleManager* locale = GetHotelLocale();
        for (size_t n = 0; n < lines.size(); ++n)
            locale->GetActiveLocale()->AddString(Engine::FormatString("VIDEO_%d_%d", id, int(n)),
                                                 Engine::CString(lines[n].c_str()));
    }
    // The message requested as a quest requests it; steps until the screen has taken it up.
    void Request(int32_t id, bool replay = false)
    {
        Level()->VideoMessages().Request(id);
        Level()->VideoMessages().SetReplay(replay);
        for (int i = 0; i < 3 && Game()->GetMode() != kModeVideo; ++i)
            Step();
    }
    // A click in the middle of the screen once the line on show has faded in.
    void ClickThrough()
    {
        RunFor(1.2);
        Click(512, 300);
    }
    // Clicks until the line index moves on (a click may first complete a printing text) or the
    // message ends.
    void NextLine()
    {
        const int32_t before = Level()->VideoMessages().GetLineIndex();
        for (int i = 0; i < 3 && Game()->GetMode() == kModeVideo && Level()->VideoMessages().GetLineIndex() == before; ++i)
            ClickThrough();
    }
    std::string LineText(int32_t slot) { return Child(kText + slot)->GetText().c_str(); }
};

TEST_F(VideoMessages, TheRecordersQuestPlaysItsMessageWhichTheClicksMoveThroughToItsEnd)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    auto* quests = dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager());
    ASSERT_TRUE(quests);
    ref_ptr<CHotelBaseQuest> quest = quests->FindQuestByKey(kRecorderQuest).Lock();
    ASSERT_TRUE(quest);
    ASSERT_EQ(quest->videoId, DemoGame::kRecorderVideoId);
    uint32_t before = 0;
    Frame([&] {});

    quests->CompleteQuest(quest, CHotelTriggerContext{});
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), DemoGame::kRecorderVideoId);
    for (int i = 0; i < 3 && Game()->GetMode() != kModeVideo; ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
    EXPECT_EQ(Game()->GetMenu()->GetActiveDialog(), Video());
    EXPECT_TRUE(Video()->HasStyle(Engine::Controls::STYLE_VISIBLE));

    // Speakers 1, 2, 0 and 10 in order of first appearance: four slots shown, the fifth hidden.
    const std::vector<std::string>& names = DemoGame::VideoSpeakerNames();
    const auto* profile = dynamic_cast<CHotelProfile*>(m_application->m_profiles->GetCurrentProfile());
    ASSERT_TRUE(profile);
    Engine::CLocaleManager* locale = GetHotelLocale();
    const std::string expected[4] = {
        names[0], names[1],
        locale->FindString(Engine::FormatString("UNIT_FULL_NAME_%d", profile->GetFirstLook() + 1).c_str()).c_str(),
        locale->FindString(Engine::FormatString("UNIT_FULL_NAME_%d", profile->GetSecondLook() + 1).c_str()).c_str()};
    const Engine::Controls::SControlRect area = Child(kAvatarArea)->GetWindowRect();
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Shown(kBalloon + k), k < 4);
        EXPECT_EQ(Shown(kAvatar + k), k < 4);
        EXPECT_EQ(Shown(kNamePlate + k), k < 4);
        if (k >= 4)
            continue;
        EXPECT_EQ(std::string(Child(kNamePlate + k)->GetText().c_str()), expected[k]);
        // Even slots stand at the area's right edge, mirrored; odd ones at its left edge; the
        // rows go down by a quarter of the area's height.
        const Engine::Controls::SControlRect avatar = Child(kAvatar + k)->GetWindowRect();
        EXPECT_EQ(k % 2 == 0 ? avatar.right : avatar.left, k % 2 == 0 ? area.right : area.left);
        EXPECT_EQ(avatar.top, area.top + k * (area.bottom - area.top) / 4);
        EXPECT_EQ(Static(kAvatar + k)->mirror, k % 2 == 0);
        EXPECT_EQ(Engine::DynamicCast<CMenuBaloon>(Child(kBalloon + k))->mirror, k % 2 == 0);
        // The name plate under its avatar.
        const Engine::Controls::SControlRect plate = Child(kNamePlate + k)->GetWindowRect();
        EXPECT_EQ(plate.left, avatar.left + 2);
        EXPECT_EQ(plate.top, avatar.bottom + 1);
    }
    // The avatars: the message's own speakers' frames, then the characters' looks.
    EXPECT_EQ(Static(kAvatar + 0)->frame, 0);
    EXPECT_EQ(Static(kAvatar + 1)->frame, 1);
    const int32_t frames = Static(kAvatar + 2)->GetSprite()->GetFrameCount();
    EXPECT_EQ(Static(kAvatar + 2)->frame, frames - 6 + profile->GetFirstLook());
    EXPECT_EQ(Static(kAvatar + 3)->frame, frames - 6 + profile->GetSecondLook());
    // The first line in the first speaker's balloon, printing.
    EXPECT_EQ(Level()->VideoMessages().GetLineIndex(), 0);
    EXPECT_NE(LineText(0).find("Is this thing on?"), std::string::npos);

    // Shown: the first speaker's balloon stands out of the dim world on screen.
    RunFor(1.5);
    const Engine::Controls::SControlRect balloon = Child(kBalloon)->GetScreenRect();
    const int32_t bx = (balloon.left + balloon.right) / 2, by = (balloon.top + balloon.bottom) / 2;
    uint32_t shown = 0;
    Frame([&] { shown = BackBufferPixel(bx, by); });
    EXPECT_FLOAT_EQ(Alpha(kBalloon), 1.0f);
    // Each name stands on a plate of its own: drawn, the name changes its whole rectangle, not
    // only the pixels of its letters (light letters straight on the hotel could not be read over
    // its snow).
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Engine::Controls::SControlRect r = Child(kNamePlate + k)->GetScreenRect();
        ASSERT_GT(r.right - r.left, 0);
        ASSERT_GT(r.bottom - r.top, 0);
        std::vector<uint32_t> with, without;
        Frame([&] { with = BackBufferPixels(r.left, r.top, r.right, r.bottom); });
        Child(kNamePlate + k)->SetVisible(false);
        Frame([&] { without = BackBufferPixels(r.left, r.top, r.right, r.bottom); });
        Child(kNamePlate + k)->SetVisible(true);
        ASSERT_EQ(with.size(), without.size());
        size_t changed = 0;
        for (size_t i = 0; i < with.size(); ++i)
            changed += Near(with[i], without[i], 24) ? 0 : 1;
        EXPECT_GT(changed * 2, with.size()) << "the name " << Child(kNamePlate + k)->GetText().c_str()
                                             << " changes " << changed << " of " << with.size() << " pixels";
    }

    // Through the lines: line 3 is the second speaker's last (it leaves); once line 4 has faded
    // in, its avatar and name have gone.
    for (int32_t line = 1; line <= 6; ++line) {
        NextLine();
        ASSERT_EQ(Game()->GetMode(), kModeVideo) << "line " << line;
        ASSERT_EQ(Level()->VideoMessages().GetLineIndex(), line);
        if (line == 4) {
            RunFor(1.2);
            EXPECT_FLOAT_EQ(Alpha(kAvatar + 1), 0.0f);
            EXPECT_FLOAT_EQ(Alpha(kNamePlate + 1), 0.0f);
            EXPECT_FLOAT_EQ(Alpha(kAvatar + 0), 1.0f);
            EXPECT_NE(LineText(0).find("third stair"), std::string::npos);
        }
    }
    // The click on the last line ends the message: play again, the request gone, the dialog
    // fading out; the tape's hiss was gone before.
    EXPECT_GE(Level()->VideoMessages().GetTapeClock(), 3.0f);
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay) << m_work->LogText();
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), 0);
    RunFor(1.0);
    Frame([&] { before = BackBufferPixel(bx, by); });
    EXPECT_FALSE(Video()->HasStyle(Engine::Controls::STYLE_VISIBLE));
    EXPECT_FALSE(Near(shown, before, 40)) << std::hex << shown << " " << before;
    EXPECT_FALSE(Logged("REFUSED : Video message"));
}

TEST_F(VideoMessages, MessagesWithoutALineAreRefusedAndMoreThanFiveSpeakersKeepFive)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The tutorial's lessons are over: its opening conversation, due a few seconds in, would
    // hold the later messages until it had been clicked through (one talk at a time).
    auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
    ASSERT_TRUE(tutorial);
    tutorial->current = int32_t(tutorial->steps.size());
    // No line at all, and a line of a speaker without any text: neither can be shown.
    AddMessage(4243, {"3"});
    for (int32_t id : {4242, 4243}) {
        SCOPED_TRACE(id);
        Request(id);
        EXPECT_EQ(Game()->GetMode(), kModePlay);
        EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), 0);
        EXPECT_TRUE(Logged(Engine::FormatString("Video message %d has no line to show", id).c_str()))
            << m_work->LogText();
    }

    // Seven speakers: the first five keep their slots, the lines of the sixth and seventh go.
    AddMessage(4244, {"1 One", "2 Two", "3 Three", "4 Four", "5 Five", "6 Six", "7 Seven", "1 One again"});
    Request(4244);
    ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
    EXPECT_TRUE(Logged("Video message 4244 has more than 5 speakers; 2 line(s)")) << m_work->LogText();
    EXPECT_EQ(Level()->VideoMessages().GetSpeakerSlots().size(), 5u);
    ASSERT_EQ(Level()->VideoMessages().GetLines().size(), 6u);
    EXPECT_EQ(std::string(Level()->VideoMessages().GetLines().back().text.c_str()), "One again");
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_TRUE(Shown(kBalloon + k)) << k;
    // A result of the dialog ends the message at once.
    Video()->result = 1;
    Step();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), 0);

    // One speaker: its avatar at the bottom right of the area, its text wrapping at the text
    // width plus the avatar's; and a right-hand speaker named "?" gets a mirrored balloon but an
    // unmirrored avatar.
    AddMessage(4245, {"8 Dinner is at seven, if anyone still cares."});
    AddMessage(4246, {"9 ...", "1 Who is there?"});
    Request(4245);
    ASSERT_EQ(Game()->GetMode(), kModeVideo);
    const Engine::Controls::SControlRect area = Child(kAvatarArea)->GetWindowRect();
    const Engine::Controls::SControlRect avatar = Child(kAvatar)->GetWindowRect();
    EXPECT_EQ(avatar.right, area.right);
    EXPECT_EQ(avatar.bottom, area.bottom);
    EXPECT_EQ(GetMixin(Child(kText))->textWidth, Level()->Resources().GetIntSetting("VIDEO_TEXT_WIDTH") + avatar.right - avatar.left);
    EXPECT_EQ(Static(kAvatar)->frame, 7);
    EXPECT_EQ(std::string(Child(kNamePlate)->GetText().c_str()), DemoGame::VideoSpeakerNames()[7]);
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    RunFor(1.0);
    Request(4246);
    ASSERT_EQ(Game()->GetMode(), kModeVideo);
    EXPECT_EQ(std::string(Child(kNamePlate)->GetText().c_str()), "?");
    EXPECT_FALSE(Static(kAvatar)->mirror);
    EXPECT_TRUE(Engine::DynamicCast<CMenuBaloon>(Child(kBalloon))->mirror);
    EXPECT_TRUE(Static(kAvatar + 1)->mirror == false);
    NextLine();
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
}

// A message that arrives while the level fades (as the final cut fades to black before its
// second message) waits for the fade's end, then starts.
TEST_F(VideoMessages, AMessageWaitsUntilTheLevelsFadeHasEnded)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    AddMessage(4247, {"1 Lights out."});
    Level()->FinalCut().StartFadeToBlack(0.5, m_time);
    Level()->VideoMessages().Request(4247);
    for (int i = 0; i < 3; ++i) {
        Step();
        ASSERT_TRUE(Level()->FinalCut().IsFading()) << i;
        EXPECT_EQ(Game()->GetMode(), kModePlay) << i;
        EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), 4247) << i;
    }
    for (int i = 0; i < 10 && Level()->FinalCut().IsFading(); ++i)
        Step();
    ASSERT_FALSE(Level()->FinalCut().IsFading());
    for (int i = 0; i < 2 && Game()->GetMode() != kModeVideo; ++i)
        Step();
    EXPECT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
}

// The tutorial's conversation at the desk and a message fall due together (the quest before
// the conversation and one that carries a message done in the same step), or the message
// while the conversation's first line is on screen (the final cut's radio message reached with
// the conversation still on). One talk at a time: the conversation is said to its end, then
// the message plays; at no step is a talk balloon of the world on screen under the message's
// dialog, in play or in the final cut.
class MessageAndConversation : public VideoMessages,
                               public ::testing::WithParamInterface<std::tuple<int32_t, bool>>
{
};

TEST_P(MessageAndConversation, TheMessageWaitsUntilTheConversationHasBeenSaid)
{
    {
        const auto [mode, duringTheFirstLine] = GetParam();
        StartNewGame();
        ASSERT_FALSE(HasFatalFailure());
        auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
        ASSERT_TRUE(tutorial);
        constexpr const char* kDeskTalk = "UNIT_TALK_INTRO_3_";
        size_t talkStep = tutorial->steps.size();
        for (size_t i = 0; i < tutorial->steps.size(); ++i)
            if (auto* talk = Engine::DynamicCast<CHotelUnitTalk>(tutorial->steps[i].Get()))
                if (std::string(talk->linePrefix.c_str()) == kDeskTalk)
                    talkStep = i;
        ASSERT_LT(talkStep, tutorial->steps.size());
        ASSERT_TRUE(Level()->Talk().GetReceptionist());
        ASSERT_FALSE(Level()->Talk().IsAnyoneTalking());
        std::vector<std::string> expected;
        for (int n = 0; n < 3; ++n)
            expected.emplace_back(
                GetHotelLocale()->FindString(Engine::FormatString("%s%d", kDeskTalk, n).c_str()).c_str());
        expected.emplace_back("Is anybody there?");
        expected.emplace_back("We hear you.");
        AddMessage(4248, {"1 Is anybody there?", "2 We hear you."});

        if (mode != kModePlay) {
            Game()->SetMode(mode);
            Step();
            ASSERT_EQ(Game()->GetMode(), mode);
        }
        tutorial->current = int32_t(talkStep);
        for (int i = 0; i < 20 && duringTheFirstLine && !Level()->Talk().IsAnyoneTalking(); ++i)
            Step();
        ASSERT_EQ(Level()->Talk().IsAnyoneTalking(), duringTheFirstLine);
        Level()->VideoMessages().Request(4248);

        // What is said, in order: the world's talk balloons and the message's lines.
        std::vector<std::string> said;
        auto note = [&](const std::string& text) {
            if (!text.empty() && (said.empty() || said.back() != text))
                said.push_back(text);
        };
        auto look = [&] {
            const bool message = Game()->GetMode() == kModeVideo;
            ASSERT_FALSE(message && Level()->Talk().IsAnyoneTalking())
                << "a talk balloon under the message's dialog: \""
                << Level()->Talk().GetReceptionist()->balloon.text.c_str() << "\"";
            if (HotelObjects::CHotelActorObject* desk = Level()->Talk().GetReceptionist(); desk->balloon.IsShown())
                note(desk->balloon.text.c_str());
            for (const auto& [id, unit] : Level()->Units().GetUnits())
                if (unit->talkBalloon.IsShown())
                    note(unit->talkBalloon.text.c_str());
            const int32_t line = Level()->VideoMessages().GetLineIndex();
            if (message && line >= 0 && size_t(line) < Level()->VideoMessages().GetLines().size())
                note(Level()->VideoMessages().GetLines()[size_t(line)].text.c_str());
        };
        auto over = [&] {
            return tutorial->current > int32_t(talkStep) && Level()->VideoMessages().GetRequestedId() == 0 &&
                   Game()->GetMode() != kModeVideo;
        };
        for (int round = 0; round < 40 && !over(); ++round) {
            for (int i = 0; i < 12; ++i) {
                Step();
                look();
                ASSERT_FALSE(HasFatalFailure());
            }
            MoveTo(512, 300);
            Step();
            Button(512, 300, true);
            Step();
            look();
            Button(512, 300, false);
            Step();
            look();
            ASSERT_FALSE(HasFatalFailure());
        }
        EXPECT_TRUE(over()) << "step " << tutorial->current << " mode " << Game()->GetMode();
        EXPECT_EQ(said, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(InPlayAndInTheFinalCut, MessageAndConversation,
                         ::testing::Combine(::testing::Values(kModePlay, HotelGameScreen::kModeFinalCut),
                                            ::testing::Bool()));

TEST_F(VideoMessages, AFirstViewingGivesTheObjectAsAPaperAndAReplayGivesNothing)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The message of the brass key's note: the key is an object of the hotel, not yet found.
    constexpr int32_t kItem = 1001;
    ref_ptr<HotelObjects::IGameObject> item = Level()->Objects().GetObjectById(kItem);
    ASSERT_TRUE(item);
    ASSERT_LT(item->inventoryType, 100);
    AddMessage(kItem, {"1 Whoever finds this key: the kitchen is yours."});
    Request(kItem);
    ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
    // The picture shows the object's next-to-last frame, centred where the control stood.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = CLevelInventoryPanels::GetItemSprite(*item);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(Static(kPicture)->GetSprite(), sprite);
    EXPECT_EQ(Static(kPicture)->frame, std::max(0, sprite->GetFrameCount() - 2));
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_EQ(item->inventoryType, 101);
    RunFor(3.0);
    const auto count = [&] {
        const auto& items = Level()->GetInventory()->GetItems();
        return std::count_if(items.begin(), items.end(), [&](const auto& held) { return held.Get() == item.Get(); });
    };
    EXPECT_EQ(count(), 1);

    // Replayed from the papers: it ends in the papers' mode and gives nothing more.
    Request(kItem, true);
    ASSERT_EQ(Game()->GetMode(), kModeVideo);
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePapers);
    EXPECT_FALSE(Level()->VideoMessages().IsReplay());
    RunFor(1.0);
    EXPECT_EQ(item->inventoryType, 101);
    EXPECT_EQ(count(), 1);
}

// A card (InventoryType 4) that a character brought to the security terminal plays its message
// there; at the message's end it is a readable paper and the character no longer holds it (a
// paper has no button on the inventory's strip by which the player could let go of it).
TEST_F(VideoMessages, ACardReadAtTheTerminalLeavesTheCharactersHandAsAPaper)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    constexpr int32_t kCard = 1001;
    ref_ptr<HotelObjects::IGameObject> card = Level()->Objects().GetObjectById(kCard);
    ASSERT_TRUE(card);
    card->inventoryType = 4;
    const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().FindUnit(50001);
    ASSERT_TRUE(unit);
    // Carried to the terminal: the character's item is in use (as after its flight to an
    // object), which the clearing of carried items leaves alone.
    unit->SetTargetObject(card.Get());
    unit->targetInUse = 1;
    ASSERT_EQ(unit->GetTargetObject().Get(), card.Get());
    AddMessage(kCard, {"7 Night watch: all quiet."});
    // What the terminal does for a character that reaches it carrying a card.
    Request(kCard);
    ASSERT_EQ(Game()->GetMode(), kModeVideo) << m_work->LogText();
    NextLine();
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_EQ(card->inventoryType, 101);
    EXPECT_FALSE(unit->GetTargetObject()) << "the character still holds the paper";
}

// The split of a line's text into speaker, leaving flag and text.
TEST(VideoLines, ALineStartsWithItsSpeakersCode)
{
    struct SCase
    {
        const char* text;
        int32_t speaker;
        bool leaves;
        const char* rest;
    };
    const SCase cases[] = {
        {"2 Hello", 2, false, "Hello"},        {"-0 Hi", 0, false, "Hi"},   {"-4\t\r\n Bye", 4, true, "Bye"},
        {"Plain words", 0, false, "Plain words"}, {"  Indented", 0, false, "Indented"},
        {"-x marks", 0, false, "-x marks"},    {"3", 3, false, ""},         {"12 Second guest", 12, false, "Second guest"},
        {"7word", 7, false, "word"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const CLevelVideoMessages::SLine line = CLevelVideoMessages::ParseLine(Engine::CString(c.text));
        EXPECT_EQ(line.speaker, c.speaker);
        EXPECT_EQ(line.leaves, c.leaves);
        EXPECT_EQ(std::string(line.text.c_str()), c.rest);
    }
}

} // namespace
