// The first stage of the story played on the real game screen, with the story installed as the
// program installs it: a new game from the main menu, the woman chosen by her icon, her orders
// (search the car, carry its key to the guard lodge's door) given through the level's services
// and carried out by the screen's own steps; the stage ends: the game is saved, the screen
// switches to the stage-complete presentation and the objective dialog shows the banner of the
// stage left and the next objectives (read back from the frame); the goals dialog holds the new
// stage's goals (read back too); the game saved at the stage's end is continued after the
// program has started again, and stands in the second stage with the same goals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Profile.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelConfig.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/gamescreen/GameScreenFixture.h"
#include "tools/demogame/StoryWorld.h"

namespace StageOneTest {

using GameScreenTest::CStoryScreenFixture;
using namespace DemoGame::StoryIds;
using namespace HotelGameScreen;
using Bytes = std::vector<uint8_t>;
using Engine::ref_ptr;
using Engine::Controls::SControlRect;
using Engine::Controls::STYLE_VISIBLE;

// The woman (the only one who may search the car), the car, the key inside it, the lodge's door.
constexpr int32_t kWoman = 50001;
constexpr int32_t kCar = 101;
constexpr int32_t kCarKey = 1;
constexpr int32_t kLodgeDoor = 1101;
// The stage's quests: the car searched, the lodge opened with the key.
constexpr int32_t kSearchCarQuest = 202;
constexpr int32_t kOpenLodgeQuest = 201;
constexpr int32_t kObjectiveBanner = 16063;
constexpr int32_t kObjectiveCloseButton = 16060;
constexpr int32_t kGoalsButton = 4003;

// The back buffer's pixels are 0xRRGGBB.
int Red(uint32_t p) { return int((p >> 16) & 0xFF); }
int Green(uint32_t p) { return int((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return int(p & 0xFF); }
// The objective dialog's deep red cloth (its golden border and the texts are not).
bool IsCloth(uint32_t p) { return Red(p) > 70 && Red(p) > Green(p) + 45 && Red(p) > Blue(p) + 45 && Green(p) < 60; }

// The goals dialog's light notepaper (with its ruled bands).
bool IsPaper(uint32_t p) { return Red(p) + Green(p) + Blue(p) > 520; }

// The configuration file on disk, read and written apart from the running game (as the next
// start of the program reads it).
struct CDiskRecord
{
    CDiskRecord() : profiles(&factory) { config.SetProfiles(&profiles); }
    ~CDiskRecord() { config.SetProfiles(nullptr); }

    struct CFactory : Engine::IPlayerProfileFactory
    {
        Engine::CStdGamePlayerProfile* CreatePlayerProfile() override { return new CHotelProfile; }
    } factory;
    CHotelConfig config;
    Engine::CStdGamePlayerProfiles profiles;

    CHotelProfile* Current() { return dynamic_cast<CHotelProfile*>(profiles.GetCurrentProfile()); }
};

class StageOne : public CStoryScreenFixture
{
protected:
    IHotelQuestManager* Quests() { return Level() ? Level()->GetQuestManager() : nullptr; }
    CHotelGoalsDlg* Goals() { return Game()->GetMenu()->Dialogs().GetGoalsDlg(); }
    CHotelObjectiveDlg* Objective() { return Game()->GetMenu()->Dialogs().GetObjectiveDlg(); }

    // Steps the screen (a tenth of a second each) until the condition holds, at most `seconds`
    // of game time; true when it holds.
    template <class TCondition>
    bool StepUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            Step();
        return condition();
    }

    // The texts of the goal lines the goals dialog shows, top to bottom.
    std::vector<std::string> GoalLines()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i)
            if (CMenuObjectiveStatic* label = Goals()->GetLabel(i); label->HasStyle(STYLE_VISIBLE))
                lines.emplace_back(label->GetText().c_str());
        return lines;
    }
    // The current stage's goal texts as the level keeps them.
    std::vector<std::string> LevelGoals()
    {
        std::vector<std::string> lines;
        for (const Engine::CString& text : Level()->Objectives().goalTexts)
            if (!text.IsEmpty())
                lines.emplace_back(text.c_str());
        return lines;
    }
    // The objective lines shown (16001 ..).
    std::vector<std::string> ObjectiveLines()
    {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < 20; ++i) {
            Engine::Controls::CBaseControl* line = Objective()->GetChildByID(CHotelObjectiveDlg::kFirstLine + i);
            if (line->HasStyle(STYLE_VISIBLE))
                lines.emplace_back(line->GetText().c_str());
        }
        return lines;
    }
    static std::string LocaleText(const char* key)
    {
        return HotelUi::GetActiveLocaleManager()->FindString(key).c_str();
    }

    // The pixels of a screen rectangle of the finished back buffer (row by row).
    std::vector<uint32_t> Pixels(const SControlRect& r)
    {
        Platform::IDirect3DSurface8* back = nullptr;
        if (Platform::FAILED(m_driver->GetD3DDevice()->GetBackBuffer(0, Platform::D3DBACKBUFFER_TYPE_MONO, &back)))
            return {};
        std::vector<Platform::D3DCOLOR> pixels =
            Platform::ReadD3D8Pixels(back, Platform::RECT{r.left, r.top, r.right, r.bottom});
        back->Release();
        for (Platform::D3DCOLOR& p : pixels)
            p &= 0x00FFFFFFu;
        return pixels;
    }
    template <class TPredicate>
    static size_t CountIf(const std::vector<uint32_t>& pixels, TPredicate predicate)
    {
        return size_t(std::count_if(pixels.begin(), pixels.end(), predicate));
    }

    std::filesystem::path ConfigPath() { return m_work->Root() / HotelShell::kConfigFileName; }
    Bytes DiskBytes()
    {
        CDiskRecord record;
        EXPECT_TRUE(record.config.Load(ConfigPath().c_str()));
        if (!record.Current())
            return {};
        Engine::CMemoryFile& saved = record.Current()->GetSavedGame();
        return Bytes(saved.GetData(), saved.GetData() + saved.GetSize());
    }
    // The stopped game's file gets the bytes as the current profile's saved game.
    void SetDiskBytes(const Bytes& bytes)
    {
        ASSERT_FALSE(m_application);
        CDiskRecord record;
        ASSERT_TRUE(record.config.Load(ConfigPath().c_str()));
        ASSERT_TRUE(record.Current());
        record.Current()->SetSavedGame(bytes.data(), int32_t(bytes.size()));
        ASSERT_TRUE(record.config.Save(ConfigPath().c_str()));
    }
    // The program starts again on the same user folder; Play in the main menu continues the
    // profile's saved game.
    void ContinueFromMenu() { PlayFromMenu(false); }
};

TEST_F(StageOne, TheFirstStageIsPlayedPresentedSavedAndContinued)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Quests()) << "the story gives the level its quests";
    ASSERT_EQ(Quests()->GetCurrentStageIndex(), 1);
    ASSERT_FALSE(Level()->Rooms().FindRoom(kGuardLodge)->active);
    // The start of play has filled the goals dialog with the first stage's goals.
    const std::vector<std::string> firstGoals = LevelGoals();
    ASSERT_FALSE(firstGoals.empty());
    EXPECT_EQ(GoalLines(), firstGoals);
    EXPECT_EQ(firstGoals, (std::vector<std::string>{LocaleText("GOAL_QUEST_0_SEARCH_KEY_IN_CAR"),
                                                    LocaleText("GOAL_QUEST_0_CAR_2"),
                                                    LocaleText("GOAL_QUEST_0_OPEN_STOROJKA_DOOR")}));

    // The player picks the woman by her icon on the dashboard. (Input is let in here at once,
    // as the tutorial's step would let it in, as in the other tests of the screen.)
    Level()->inputEnabled = true;
    ASSERT_NE(Level()->Units().GetSelectedUnit()->GetId(), kWoman);
    ClickControl(Controls(), kFirstUnitIcon, 0.5);
    ref_ptr<HotelObjects::CHotelUnit> woman = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(woman);
    ASSERT_EQ(woman->GetId(), kWoman);

    // 1. She searches the car (the level hands the use to the selected unit at its next step):
    //    the key comes out of it and flies into the inventory.
    ref_ptr<HotelObjects::IGameObject> key = Level()->Objects().GetObjectById(kCarKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(Level()->Objects().GetObjectById(kCar));
    Level()->StageFlow().pendingObjectUse = kCar;
    ASSERT_TRUE(StepUntil([&] { return Quests()->IsQuestSolved(kSearchCarQuest); }, 90.0)) << m_work->LogText();
    CHotelInventory* inventory = Level()->GetInventory();
    ASSERT_TRUE(StepUntil([&] { return inventory->Contains(key.Get()) && !inventory->HasFlights(); }, 10.0))
        << m_work->LogText();
    EXPECT_EQ(Quests()->GetCurrentStageIndex(), 1) << "the stage's own quest is still open";
    EXPECT_EQ(Game()->GetMode(), kModePlay);

    // 2. She takes the key and uses it on the lodge's door: the stage's quest completes, the
    //    lodge opens and the story moves on to the second stage.
    woman->SetTargetObject(key.Get());
    Level()->StageFlow().pendingObjectUse = kLodgeDoor;
    ASSERT_TRUE(StepUntil([&] { return Quests()->GetCurrentStageIndex() == 2; }, 90.0)) << m_work->LogText();
    EXPECT_TRUE(Quests()->IsQuestSolved(kOpenLodgeQuest));
    EXPECT_TRUE(Level()->Rooms().FindRoom(kGuardLodge)->active);
    const std::vector<std::string> secondGoals = LevelGoals();
    ASSERT_FALSE(secondGoals.empty());
    EXPECT_NE(secondGoals, firstGoals);

    // 3. The stage's end: the game is saved (the profile and the file) and the screen switches to
    //    the stage-complete presentation.
    ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModeStageComplete; }, 5.0)) << m_work->LogText();
    EXPECT_FALSE(Level()->StageFlow().stageCompletePending);
    const Bytes stageEndSave = ProfileBytes();
    ASSERT_FALSE(stageEndSave.empty());
    EXPECT_EQ(DiskBytes(), stageEndSave);
    EXPECT_FALSE(Logged("CHotelGamePart::SaveGame(...) : FAILED"));

    // The objective dialog: the banner of the stage left, the next objectives (the new goals).
    ASSERT_TRUE(Objective());
    EXPECT_EQ(std::string(Objective()->GetChildByID(kObjectiveBanner)->GetText().c_str()),
              LocaleText("STAGE_COMPLETE_TEXT_0"));
    EXPECT_EQ(ObjectiveLines(), secondGoals);
    EXPECT_TRUE(Objective()->GetChildByID(kObjectiveNextHeading)->HasStyle(STYLE_VISIBLE));
    // The dialog comes in; on the presentation's clock the captions appear, the banner's
    // letters arrive and the lines fade in one after another.
    auto* bannerText = Objective()->GetChildByIDAs<CMenuStaticCompleteDescText>(kObjectiveBanner);
    Engine::Controls::CBaseControl* title = Objective()->GetChildByID(kObjectiveTitle);
    Engine::Controls::CBaseControl* subtitle = Objective()->GetChildByID(kObjectiveSubtitle);
    CHotelBaseControl* lastLine =
        GetMixin(Objective()->GetChildByID(CHotelObjectiveDlg::kFirstLine + int32_t(secondGoals.size()) - 1));
    ASSERT_TRUE(lastLine);
    ASSERT_TRUE(StepUntil([&] { return Objective()->IsOpenAndShown() && title->HasStyle(STYLE_VISIBLE) &&
                                       Level()->Objectives().GetPresentationClock() > 0.0f; },
                          10.0))
        << m_work->LogText();
    EXPECT_LT(lastLine->fade, 1.0f) << "the last line comes after the title";
    ASSERT_TRUE(StepUntil([&] { return subtitle->HasStyle(STYLE_VISIBLE) && lastLine->fade >= 1.0f &&
                                       bannerText->IsDelayOver() && bannerText->effectB.time > 2.1; },
                          15.0))
        << m_work->LogText();
    EXPECT_EQ(Game()->GetMode(), kModeStageComplete) << "the presentation waits for the player";

    // Read back: the cloth fills the dialog's rectangle; the banner's text (white on the cloth)
    // and the first objective are drawn in their lines (the frame without them differs there);
    // the frame without the dialog has no cloth in its rectangle.
    const SControlRect dialog = Objective()->GetScreenRect();
    const SControlRect banner = bannerText->GetScreenRect();
    Engine::Controls::CBaseControl* firstLineControl = Objective()->GetChildByID(CHotelObjectiveDlg::kFirstLine);
    const SControlRect firstLine = firstLineControl->GetScreenRect();
    ASSERT_GT(dialog.Width(), 200);
    ASSERT_GT(banner.Width(), 60);
    ASSERT_GT(banner.Height(), 10);
    ASSERT_GT(firstLine.Width(), 60);
    ASSERT_GT(firstLine.Height(), 8);
    ASSERT_GT(dialog.top, 40);
    const SControlRect inner{dialog.left + 12, dialog.top + 12, dialog.right - 12, dialog.bottom - 12};
    const auto light = [](uint32_t p) { return Green(p) > 150 && Blue(p) > 150; };
    std::vector<uint32_t> shownInner, shownBanner, shownLine;
    Frame([&] {
        shownInner = Pixels(inner);
        shownBanner = Pixels(banner);
        shownLine = Pixels(firstLine);
    });
    ASSERT_EQ(shownInner.size(), size_t(inner.Width() * inner.Height()));
    EXPECT_GT(CountIf(shownInner, IsCloth), shownInner.size() / 2);
    EXPECT_GT(CountIf(shownBanner, IsCloth), shownBanner.size() / 3) << "the banner on the cloth";
    bannerText->SetVisible(false);
    firstLineControl->SetVisible(false);
    std::vector<uint32_t> bareBanner, bareLine;
    Frame([&] {
        bareBanner = Pixels(banner);
        bareLine = Pixels(firstLine);
    });
    bannerText->SetVisible(true);
    firstLineControl->SetVisible(true);
    const auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    EXPECT_GT(CountIf(shownBanner, light), CountIf(bareBanner, light) + 60) << "the banner's white letters";
    EXPECT_GT(differing(shownBanner, bareBanner), 100u) << "the banner's text";
    EXPECT_GT(differing(shownLine, bareLine), 60u) << "the first objective";
    Objective()->SetVisible(false);
    std::vector<uint32_t> hiddenInner;
    Frame([&] {
        hiddenInner = Pixels(inner);
    });
    Objective()->SetVisible(true);
    EXPECT_LT(CountIf(hiddenInner, IsCloth), hiddenInner.size() / 10) << "no cloth without the dialog";

    // The goals dialog holds the new stage's goals; no line is the current one until the
    // player has closed the objective dialog.
    EXPECT_EQ(GoalLines(), secondGoals);
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i)
        EXPECT_FALSE(Goals()->GetLabel(i)->opened) << i;

    // The player closes the presentation with its button: play again, the goals open at the
    // new stage's first line.
    ClickControl(Objective(), kObjectiveCloseButton, 0.5);
    ASSERT_TRUE(StepUntil([&] { return Game()->GetMode() == kModePlay && Game()->GetMenu()->IsGoalsDlgShowing(); },
                          10.0))
        << "mode " << Game()->GetMode() << "\n"
        << m_work->LogText();
    EXPECT_TRUE(Goals()->GetLabel(0)->opened) << "the first goal is the current one";
    EXPECT_FALSE(Objective()->HasStyle(STYLE_VISIBLE)) << "the presentation has gone";

    // Saved at the stage's end and continued after a new start of the program: the game stands
    // in the second stage with the same goals, the lodge open, the key used.
    // The game's objects go with it.
    woman.Reset();
    key.Reset();
    StopGame();
    SetDiskBytes(stageEndSave);
    ASSERT_FALSE(HasFatalFailure());
    ContinueFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Game()->IsNewGame()) << m_work->LogText();
    ASSERT_TRUE(Quests());
    EXPECT_EQ(Quests()->GetCurrentStageIndex(), 2);
    EXPECT_TRUE(Quests()->IsQuestSolved(kOpenLodgeQuest));
    EXPECT_TRUE(Level()->Rooms().FindRoom(kGuardLodge)->active);
    EXPECT_EQ(LevelGoals(), secondGoals);
    EXPECT_EQ(GoalLines(), secondGoals);
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    // The continued game's first open goal is the current one.
    EXPECT_TRUE(Goals()->GetLabel(0)->opened);

    // The goals dialog drawn (opened by the player's goals button, unless the saved game had it
    // open): the notepaper in its rectangle and each goal's text in its line (the frame without
    // the goal labels differs there and shows the bare paper).
    if (!Game()->GetMenu()->IsGoalsDlgShowing())
        ClickControl(Controls(), kGoalsButton, 0.5);
    ASSERT_TRUE(StepUntil([&] { return Game()->GetMenu()->IsGoalsDlgShowing(); }, 10.0)) << m_work->LogText();
    RunFor(1.2);
    std::vector<SControlRect> labels;
    for (size_t i = 0; i < secondGoals.size(); ++i) {
        const SControlRect label = Goals()->GetLabel(int32_t(i))->GetScreenRect();
        ASSERT_GT(label.Width(), 60) << i;
        ASSERT_GT(label.Height(), 8) << i;
        // Right of the star.
        labels.push_back(SControlRect{label.left + 28, label.top, label.right, label.bottom});
    }
    std::vector<std::vector<uint32_t>> written, bare;
    Frame([&] {
        for (const SControlRect& r : labels)
            written.push_back(Pixels(r));
    });
    for (size_t i = 0; i < labels.size(); ++i)
        Goals()->GetLabel(int32_t(i))->SetVisible(false);
    Frame([&] {
        for (const SControlRect& r : labels)
            bare.push_back(Pixels(r));
    });
    for (size_t i = 0; i < labels.size(); ++i) {
        Goals()->GetLabel(int32_t(i))->SetVisible(true);
        EXPECT_GT(CountIf(bare[i], IsPaper), bare[i].size() / 2) << i;
        size_t differing = 0;
        for (size_t k = 0; k < written[i].size() && k < bare[i].size(); ++k)
            differing += written[i][k] != bare[i][k];
        EXPECT_GT(differing, 40u) << i << ": " << secondGoals[i];
    }
}

} // namespace StageOneTest
