// A stage's banner and what else falls due with it, on the real game screen over the generated
// hotel with the story installed, driven by SDL clicks: a message due in the step the stage
// ends or while its banner waits for an item's flight, a second stage ended while the first's
// banner waits, a stage ended while the tutorial's conversation is said. Each banner shows
// with its own stage's text, none is lost, and no banner is ever on screen together with a
// message or a talk balloon of the world. The goals list the banner's button opens waits for
// a talk due as the banner closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/shell/HotelConfig.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/Level.h"

namespace {

using GameScreenTest::CStoryScreenFixture;
using HotelGameScreen::kModePlay;
using HotelGameScreen::kModeStageComplete;
using HotelGameScreen::kModeVideo;

constexpr int32_t kBannerText = 16063;
constexpr int32_t kBannerButton = 16060;
constexpr int32_t kMessage = 4251;
constexpr int32_t kGoalsButton = 4003;
constexpr const char* kDeskTalk = "UNIT_TALK_INTRO_3_";

std::string LocaleText(const std::string& key)
{
    return GetHotelLocale()->FindString(key.c_str()).c_str();
}

class StageBanner : public CStoryScreenFixture
{
protected:
    CHotelTutorial* Tutorial() { return dynamic_cast<CHotelTutorial*>(Level()->GetTutorial()); }
    CHotelQuestManager* Quests() { return dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager()); }
    CHotelObjectiveDlg* Banner() { return Game()->GetMenu()->Dialogs().GetObjectiveDlg(); }
    // The quest manager moves on to the stage, as the stage's last quest moves it.
    void EndStageInto(int32_t stage)
    {
        Quests()->currentStage = stage;
        Level()->Objectives().OnStageCompleted();
    }
    // What the banner of the stage left for this one says (its text's number is the stage's
    // index less 2).
    std::string BannerOf(int32_t stage)
    {
        return "banner: " + LocaleText(Engine::FormatString("STAGE_COMPLETE_TEXT_%d", stage - 2).c_str());
    }
    void FlyKeyIntoInventory()
    {
        const Engine::ref_ptr<HotelObjects::IGameObject> key =
            Level()->Objects().GetObjectById(DemoGame::HotelIds::kKey);
        ASSERT_TRUE(key.IsAlive());
        Level()->GetInventory()->AddItemWithFly(key.Get(), nullptr, false, 0.0);
        ASSERT_TRUE(Level()->GetInventory()->HasFlights());
    }
    void AddMessage(const std::vector<std::string>& lines)
    {
        for (size_t n = 0; n < lines.size(); ++n)
            GetHotelLocale()->GetActiveLocale()->AddString(Engine::FormatString("VIDEO_%d_%d", kMessage, int(n)),
                                                           Engine::CString(lines[n].c_str()));
    }
    size_t DeskTalkStep()
    {
        CHotelTutorial* tutorial = Tutorial();
        for (size_t i = 0; i < tutorial->steps.size(); ++i)
            if (auto* talk = Engine::DynamicCast<CHotelUnitTalk>(tutorial->steps[i].Get()))
                if (std::string(talk->linePrefix.c_str()) == kDeskTalk)
                    return i;
        return tutorial->steps.size();
    }
    bool AnyoneTalking() { return Level()->Talk().IsAnyoneTalking(); }
    bool GoalsShown()
    {
        CHotelGoalsDlg* goals = Game()->GetMenu()->Dialogs().GetGoalsDlg();
        return goals->IsVisible(false) && goals->fade > 0.0f;
    }
    // Steps until a banner is up and shown, then clicks its button.
    void CloseNextBanner()
    {
        for (int i = 0; i < 200 && !(Game()->GetMode() == kModeStageComplete && Banner()->IsOpenAndShown()); ++i)
            Step();
        ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
        ClickControl(Banner(), kBannerButton, 0.0);
    }
};

// What falls due with the stage's end.
enum class EWith
{
    MessageInTheSameStep,
    MessageDuringTheFlight,
    SecondStageDuringTheFlight,
    TheConversation,
};

struct SCase
{
    const char* name;
    EWith with;
};

void PrintTo(const SCase& c, std::ostream* out)
{
    *out << c.name;
}

const SCase kCases[] = {
    {"a message due in the step the stage ends", EWith::MessageInTheSameStep},
    {"a message due while the banner waits for an item's flight", EWith::MessageDuringTheFlight},
    {"a second stage ended while the first's banner waits for an item's flight", EWith::SecondStageDuringTheFlight},
    {"a stage ended while the tutorial's conversation is said", EWith::TheConversation},
};

class StageBannerOrder : public StageBanner, public ::testing::WithParamInterface<SCase>
{
protected:
    // Sets up what falls due; returns what the player is to be shown, in order.
    std::vector<std::string> Arrange(EWith with)
    {
        switch (with) {
        case EWith::MessageInTheSameStep:
            AddMessage({"1 Is anybody there?"});
            EndStageInto(5);
            Level()->VideoMessages().Request(kMessage);
            return {BannerOf(5), "Is anybody there?"};
        case EWith::MessageDuringTheFlight:
            AddMessage({"1 Is anybody there?"});
            FlyKeyIntoInventory();
            EndStageInto(5);
            Step();
            Level()->VideoMessages().Request(kMessage);
            return {BannerOf(5), "Is anybody there?"};
        case EWith::SecondStageDuringTheFlight:
            FlyKeyIntoInventory();
            EndStageInto(5);
            Step();
            EndStageInto(6);
            return {BannerOf(5), BannerOf(6)};
        case EWith::TheConversation: {
            CHotelTutorial* tutorial = Tutorial();
            const size_t step = DeskTalkStep();
            EXPECT_LT(step, tutorial->steps.size());
            tutorial->current = int32_t(step);
            for (int i = 0; i < 20 && !AnyoneTalking(); ++i)
                Step();
            EXPECT_TRUE(AnyoneTalking());
            EndStageInto(5);
            std::vector<std::string> said;
            for (int n = 0; n < 3; ++n)
                said.push_back(LocaleText(Engine::FormatString("%s%d", kDeskTalk, n).c_str()));
            said.push_back(BannerOf(5));
            return said;
        }
        }
        return {};
    }
};

// Clicks through whatever is on screen (banner's button, a message's line, a conversation's
// line) and notes what the player is shown, in order; at no step is a banner up together with
// a message or a world's talk balloon.
TEST_P(StageBannerOrder, EachBannerShowsOnItsOwnAndNoneIsLost)
{
    const SCase& c = GetParam();
    SCOPED_TRACE(c.name);
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelTutorial* tutorial = Tutorial();
    ASSERT_TRUE(tutorial && Quests());
    // The lessons over (their opening conversation would come first); a case sets its own step.
    tutorial->current = int32_t(tutorial->steps.size());
    const std::vector<std::string> expected = Arrange(c.with);
    ASSERT_FALSE(HasFailure());

    std::vector<std::string> said;
    auto note = [&](const std::string& text) {
        if (!text.empty() && (said.empty() || said.back() != text))
            said.push_back(text);
    };
    auto look = [&] {
        const bool banner = Banner()->IsVisible(false);
        const int32_t mode = Game()->GetMode();
        ASSERT_FALSE(banner && mode == kModeVideo) << "the banner under a message";
        ASSERT_FALSE(banner && AnyoneTalking()) << "the banner over a talk balloon";
        if (mode == kModeStageComplete && banner)
            note("banner: " + std::string(Banner()->GetChildByID(kBannerText)->GetText().c_str()));
        if (HotelObjects::CHotelActorObject* desk = Level()->Talk().GetReceptionist(); desk && desk->balloon.IsShown())
            note(desk->balloon.text.c_str());
        for (const auto& [id, unit] : Level()->Units().GetUnits())
            if (unit->talkBalloon.IsShown())
                note(unit->talkBalloon.text.c_str());
        const int32_t line = Level()->VideoMessages().GetLineIndex();
        if (mode == kModeVideo && line >= 0 && size_t(line) < Level()->VideoMessages().GetLines().size())
            note(Level()->VideoMessages().GetLines()[size_t(line)].text.c_str());
    };
    auto over = [&] {
        return Game()->GetMode() == kModePlay && !Level()->StageFlow().stageCompletePending &&
               Level()->VideoMessages().GetRequestedId() == 0 && !AnyoneTalking() &&
               !Level()->GetInventory()->HasFlights() && tutorial->current >= int32_t(tutorial->steps.size()) &&
               !Banner()->IsVisible(false);
    };
    for (int round = 0; round < 40 && !over(); ++round) {
        for (int i = 0; i < 12; ++i) {
            Step();
            look();
            ASSERT_FALSE(HasFatalFailure());
        }
        // The banner's own button once it is up; elsewhere a click on the screen.
        int x = 512, y = 300;
        if (Game()->GetMode() == kModeStageComplete && Banner()->IsOpenAndShown()) {
            const Engine::Controls::SControlRect r = Banner()->GetChildByID(kBannerButton)->GetScreenRect();
            x = (r.left + r.right) / 2;
            y = (r.top + r.bottom) / 2;
        }
        MoveTo(x, y);
        Step();
        Button(x, y, true);
        Step();
        look();
        Button(x, y, false);
        Step();
        look();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(over()) << "mode " << Game()->GetMode();
    EXPECT_EQ(said, expected);
}

INSTANTIATE_TEST_SUITE_P(WithWhatFallsDue, StageBannerOrder, ::testing::ValuesIn(kCases));

// The banner's button opens the next stage's goals list; a talk due as the banner closes (the
// tutorial's conversation that the stage's end leads to, or two guests about to talk) is said
// first, with no goals list over its balloons, and the list opens once it is over.
class GoalsAfterTheBanner : public StageBanner, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GoalsAfterTheBanner, TheGoalsListWaitsForTheTalkDueAsTheBannerCloses)
{
    const bool conversation = GetParam();
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelTutorial* tutorial = Tutorial();
    ASSERT_TRUE(tutorial && Quests());
    tutorial->current = int32_t(tutorial->steps.size());
    EndStageInto(5);
    for (int i = 0; i < 100 && !(Game()->GetMode() == kModeStageComplete && Banner()->IsOpenAndShown()); ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    ASSERT_FALSE(GoalsShown());
    // The talk the stage's end leads to.
    const size_t step = DeskTalkStep();
    ASSERT_LT(step, tutorial->steps.size());
    if (conversation) {
        tutorial->current = int32_t(step);
    } else {
        Level()->Talk().RequestWalkTogether(HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId);
    }
    ClickControl(Banner(), kBannerButton, 0.0);
    auto talking = [&] {
        return AnyoneTalking() || Game()->GetMode() == HotelGameScreen::kModeTalk ||
               Level()->Talk().IsWalkTogetherRequested() || tutorial->current == int32_t(step);
    };
    int32_t talkSteps = 0;
    for (int round = 0; round < 60 && talking(); ++round) {
        for (int i = 0; i < 12 && talking(); ++i) {
            Step();
            talkSteps += AnyoneTalking() || Game()->GetMode() == HotelGameScreen::kModeTalk ? 1 : 0;
            ASSERT_FALSE(GoalsShown() && (AnyoneTalking() || Game()->GetMode() == HotelGameScreen::kModeTalk))
                << "the goals list over the talk";
        }
        if (AnyoneTalking() || Game()->GetMode() == HotelGameScreen::kModeTalk)
            Click(512, 300);
    }
    ASSERT_FALSE(talking()) << "mode " << Game()->GetMode();
    EXPECT_GT(talkSteps, 0) << "the talk was said";
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_TRUE(GoalsShown()) << "the goals list opens after the talk";
}

INSTANTIATE_TEST_SUITE_P(ConversationOrGuestsTalk, GoalsAfterTheBanner, ::testing::Bool());

// Two stages ended behind one banner, the goals list open: the first banner takes the list
// down, its button leaves it closed while the second banner is due and shown (it stayed open
// under the banners, listing the later stage's goals beside a banner of an earlier one), and
// the last banner's button opens it.
TEST_F(StageBanner, TheGoalsListWaitsForTheLastOfTheBannersHeldTogether)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelTutorial* tutorial = Tutorial();
    ASSERT_TRUE(tutorial && Quests());
    tutorial->current = int32_t(tutorial->steps.size());
    EnableDashboardAndInput();
    ClickControl(Controls(), kGoalsButton);
    RunFor(1.0);
    ASSERT_TRUE(GoalsShown()) << "the goals list opened by its button";
    FlyKeyIntoInventory();
    ASSERT_FALSE(HasFatalFailure());
    EndStageInto(5);
    Step();
    EndStageInto(6);

    for (int i = 0; i < 200 && !(Game()->GetMode() == kModeStageComplete && Banner()->IsOpenAndShown()); ++i)
        Step();
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    RunFor(1.0);
    EXPECT_FALSE(GoalsShown()) << "the goals list beside the first banner";
    CloseNextBanner();
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 200 && !(Game()->GetMode() == kModeStageComplete && Banner()->IsOpenAndShown()); ++i) {
        Step();
        ASSERT_FALSE(GoalsShown()) << "the goals list opened while the next banner is due (step " << i << ")";
    }
    ASSERT_EQ(Game()->GetMode(), kModeStageComplete);
    EXPECT_EQ(std::string(Banner()->GetChildByID(kBannerText)->GetText().c_str()), BannerOf(6).substr(8));
    EXPECT_FALSE(GoalsShown()) << "the goals list under the second banner";

    CloseNextBanner();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(1.0);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    EXPECT_TRUE(GoalsShown()) << "the last banner's button opens the goals list";
}

} // namespace
