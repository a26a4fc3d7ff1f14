// The game's ending as the level runs it: the end scroller read from "xml/scroller.xml" and
// rolled by its clock, the final cut's sequence from the story's end to the save and the main
// menu, the developer keys behind their chord, and the load's check of item texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/input/InputDevices.h"
#include "game/level/HotelScroller.h"
#include "game/shell/ShellConstants.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tools/demogame/Finale.h"

namespace LevelTest {

namespace {

// The final cut also asks the interface and the screen for its own few things.
class CFinaleInterface : public CInterfaceRecorder
{
public:
    using CInterfaceRecorder::CInterfaceRecorder;
    void LockGameControls() override { Record("lock controls"); }
    void HideInterfacePanels() override { Record("hide panels"); }
};

class CFinaleScreen : public CScreenRecorder
{
public:
    using CScreenRecorder::CScreenRecorder;
    void ClearSceneList() override { Record("clear scenes"); }
    int32_t StartLevelScene(const Engine::CString& file, const Engine::CString& sub) override
    {
        Record(std::string("scene ") + file.c_str() + " " + sub.c_str());
        return 1;
    }
};

class LevelFinale : public CLevelFixture
{
protected:
    // Named values are read when the game starts: overrides come first.
    void EnsureStarted()
    {
        if (!m_application)
            Start();
    }
    CHotelLevel& MakeLevel()
    {
        EnsureStarted();
        return CLevelFixture::MakeLevel();
    }
    void WriteScroller(const std::string& xml)
    {
        WriteOverride("xml/scroller.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    }
    // The demo hotel, loaded, run by the recording screen and interface.
    CHotelLevel& RunnableLevel()
    {
        CHotelLevel& level = MakeLevel();
        level.Load();
        level.SetGameScreen(&m_screen);
        level.SetGameInterface(&m_interface);
        return level;
    }
    void StepLevel(double dt = 0.1)
    {
        m_levelTime += dt;
        m_level->Update(dt, m_levelTime);
    }
    bool Has(const std::string& event) const
    {
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }
    bool Logged(const std::string& text) { return m_work->LogText().find(text) != std::string::npos; }

    EventList m_events;
    CFinaleInterface m_interface{&m_events};
    CFinaleScreen m_screen{&m_events};
    double m_levelTime = 0.0;
};

// ---- The scroller ----

TEST_F(LevelFinale, TheGeneratedCreditsLoadWithTheirPictureAndRollUpFromBelowTheMiddle)
{
    CHotelLevel& level = RunnableLevel();
    CHotelScroller* scroller = level.FinalCut().GetScroller();
    ASSERT_TRUE(scroller);
    const auto& credits = DemoGame::CreditsEntries();
    ASSERT_EQ(scroller->GetEntries().size(), credits.size()) << m_work->LogText();
    for (size_t i = 0; i < credits.size(); ++i) {
        const CHotelScroller::SEntry& entry = scroller->GetEntries()[i];
        const std::string type = credits[i].type;
        if (type == "text") {
            EXPECT_EQ(entry.kind, CHotelScroller::kText) << i;
            EXPECT_EQ(std::string(entry.text.c_str()), credits[i].text) << i;
        } else if (type == "pic") {
            EXPECT_EQ(entry.kind, CHotelScroller::kPicture) << i;
            EXPECT_TRUE(entry.sprite) << "resolved at load";
        } else {
            EXPECT_EQ(entry.height, credits[i].height) << i;
        }
    }
    scroller->Layout();
    EXPECT_FALSE(scroller->IsFinished());
    const auto& entries = scroller->GetEntries();
    // 1024 x 768: the first centre at 512 - 2.5 x 50, and each next one a height further down.
    EXPECT_FLOAT_EQ(entries[0].y, 387.0f);
    EXPECT_EQ(entries[1].height, DemoGame::kCreditsPictureSize) << "a picture is as tall as its first frame";
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_FLOAT_EQ(entries[i].y, entries[i - 1].y + float(entries[i - 1].height)) << i;
    EXPECT_GT(entries[0].height, 0) << "a text is measured with its font";
    scroller->Update(1.0);
    EXPECT_FLOAT_EQ(entries[0].y, 337.0f) << "50 pixels a second";
}

struct SScrollerCase
{
    const char* name;
    const char* xml;
    size_t entries;
    const char* logged;
};

TEST_F(LevelFinale, ScrollerFilesEdgeCases)
{
    const SScrollerCase cases[] = {
        // Nothing to roll is finished as soon as it is laid out.
        {"empty", "<scroller/>", 0, nullptr},
        // Spaces only: finished once the last one's bottom is above the top; never drawn.
        {"spaces", "<s><a type=\"space\" height=\"100\"/><a type=\"space\" height=\"50\"/></s>", 2, nullptr},
        // An unknown kind is a space of 10; a missing number reads as 0.
        {"unknown", "<s><a type=\"video\"/><b type=\"space\"/></s>", 2, nullptr},
        // A picture whose file or sprite is missing is left out with a line, never a failure
        // later on.
        {"no file", "<s><a type=\"pic\" file=\"spr/none.spr\" spr=\"x\"/><a type=\"space\" height=\"20\"/></s>", 1,
         "The picture 'x' of 'spr/none.spr' is left out"},
        {"no sprite", "<s><a type=\"pic\" file=\"spr/credits.spr\" spr=\"none\"/></s>", 0,
         "The picture 'none' of 'spr/credits.spr' is left out"},
        // A text without its locale string keeps an empty line.
        {"no text", "<s><a type=\"text\" font=\"1\" text_id=\"999\"/></s>", 1, "has no text 'SCROLLER_999'"},
    };
    for (const SScrollerCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScroller(c.xml);
        CHotelLevel& level = MakeLevel();
        ASSERT_NO_THROW(level.Load());
        CHotelScroller* scroller = level.FinalCut().GetScroller();
        ASSERT_TRUE(scroller);
        ASSERT_EQ(scroller->GetEntries().size(), c.entries);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << m_work->LogText();
        }
        scroller->Layout();
        if (c.entries == 0) {
            EXPECT_TRUE(scroller->IsFinished());
        } else {
            EXPECT_FALSE(scroller->IsFinished());
            // The last entry's bottom passes the top edge after (centre + height / 2) / 50 s.
            const CHotelScroller::SEntry& last = scroller->GetEntries().back();
            const double expected = (double(last.y) + double(last.height) / 2.0) / CHotelScroller::kDefaultSpeed;
            double elapsed = 0.0;
            bool finished = false;
            while (!finished && elapsed < 60.0) {
                finished = scroller->Update(0.1);
                elapsed += 0.1;
                for (const CHotelScroller::SEntry& entry : scroller->GetEntries()) {
                    if (entry.kind == CHotelScroller::kSpace) {
                        EXPECT_FALSE(entry.visible);
                    }
                }
            }
            EXPECT_TRUE(finished);
            EXPECT_GE(elapsed, expected - 1e-6);
            EXPECT_LE(elapsed, expected + 0.1 + 1e-6);
            if (std::string(c.name) == "spaces") {
                EXPECT_NEAR(expected, (387.0 + 100.0 + 25.0) / 50.0, 1e-6);
            }
            if (std::string(c.name) == "unknown") {
                EXPECT_EQ(scroller->GetEntries()[0].kind, CHotelScroller::kSpace);
                EXPECT_EQ(scroller->GetEntries()[0].height, 10);
                EXPECT_EQ(scroller->GetEntries()[1].height, 0);
            }
        }
        m_level.reset();
        m_data.Reset();
    }
}

TEST_F(LevelFinale, TheCreditsFadeInOverTheirFirstSecondAndASecondLayoutKeepsTheFade)
{
    CHotelScroller* scroller = RunnableLevel().FinalCut().GetScroller();
    scroller->Layout();
    EXPECT_FLOAT_EQ(scroller->GetFade(), 0.0f);
    for (int i = 0; i < 5; ++i)
        scroller->Update(0.1);
    EXPECT_NEAR(scroller->GetFade(), 0.5f, 1e-5);
    scroller->Layout();
    EXPECT_NEAR(scroller->GetFade(), 0.5f, 1e-5);
    EXPECT_DOUBLE_EQ(scroller->GetElapsed(), CHotelScroller::kStartTime);
    for (int i = 0; i < 20; ++i)
        scroller->Update(0.1);
    EXPECT_FLOAT_EQ(scroller->GetFade(), 1.0f);
}

TEST_F(LevelFinale, AMalformedScrollerFileStopsTheLoadNamingTheFile)
{
    WriteScroller("<scroller><unclosed></scroller>");
    const std::string message = MessageOf([&] { MakeLevel().Load(); });
    EXPECT_NE(message.find("xml/scroller.xml"), std::string::npos) << message;
}

// ---- The final cut ----

TEST_F(LevelFinale, TheStoryEndRunsTheFinalCutToTheCreditsTheFinalSaveAndTheMainMenu)
{
    OverrideValues({{"FINAL_CUT_VIDEO_ID_1", "7"}, {"FINAL_CUT_VIDEO_ID_2", "8"}});
    CHotelLevel& level = RunnableLevel();
    StepLevel();
    EXPECT_FALSE(level.FinalCut().IsStarted()) << "nothing before the story ends";
    level.finalCutRunning = true;
    // 2 seconds, strictly: the start comes on the step after the clock reaches the begin time.
    while (!level.FinalCut().IsStarted() && m_levelTime < 5.0)
        StepLevel();
    ASSERT_TRUE(level.FinalCut().IsStarted());
    EXPECT_GT(level.FinalCut().GetClock(), 2.0f);
    EXPECT_LT(level.FinalCut().GetClock(), 2.2f);
    EXPECT_TRUE(Has("lock controls"));
    EXPECT_TRUE(Has("mode 278"));
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), 7) << "the first video message";
    // The first video plays as long as it likes; nothing moves meanwhile.
    for (int i = 0; i < 10; ++i)
        StepLevel();
    EXPECT_FALSE(level.FinalCut().IsFading());
    EXPECT_FALSE(level.FinalCut().IsSecondStage());
    level.VideoMessages().Request(0);
    StepLevel();
    EXPECT_TRUE(level.FinalCut().IsFading()) << "the fade from black after the first video";
    EXPECT_FALSE(level.FinalCut().IsSecondStage()) << "the scene waits for the fade";
    int steps = 0;
    while (!level.FinalCut().IsSecondStage() && steps++ < 20)
        StepLevel();
    ASSERT_TRUE(level.FinalCut().IsSecondStage());
    EXPECT_GE(steps, 4) << "half a second of fade";
    EXPECT_TRUE(Has("hide panels"));
    const auto clear = std::find(m_events.begin(), m_events.end(), "clear scenes");
    const auto scene = std::find(m_events.begin(), m_events.end(), "scene place/finalcut.place main");
    ASSERT_NE(clear, m_events.end());
    ASSERT_NE(scene, m_events.end());
    EXPECT_LT(clear, scene) << "the scene list is emptied before the final-cut scene";
    EXPECT_TRUE(level.FinalCut().GetFadeToBlack()) << "the scene phase fades to black";
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), 8) << "the second video message";
    EXPECT_FALSE(level.FinalCut().AreCreditsRunning());
    for (int i = 0; i < 10; ++i)
        StepLevel();
    EXPECT_NEAR(level.FinalCut().GetHelicopterClock(), 1.1, 1e-6) << "the helicopter's clock runs from the scene phase";
    level.VideoMessages().Request(0);
    StepLevel();
    ASSERT_TRUE(level.FinalCut().AreCreditsRunning());
    CHotelScroller* scroller = level.FinalCut().GetScroller();
    EXPECT_NEAR(scroller->GetElapsed(), CHotelScroller::kStartTime + 0.1, 1e-9) << "laid out, then one step";
    EXPECT_FALSE(Has("save final"));
    // The credits roll to their end; then the save with the end flag and the main menu.
    while (!level.FinalCut().IsFinished() && m_levelTime < 120.0)
        StepLevel();
    ASSERT_TRUE(level.FinalCut().IsFinished());
    EXPECT_TRUE(scroller->IsFinished());
    const auto save = std::find(m_events.begin(), m_events.end(), "save final");
    ASSERT_NE(save, m_events.end());
    const auto play = std::find(std::make_reverse_iterator(save), m_events.rend(), "mode 256");
    EXPECT_NE(play, m_events.rend()) << "mode 256, then the save";
    EXPECT_TRUE(Parts().IsChangePending()) << "the main menu is requested";
    // Finished once: more steps change nothing.
    const size_t events = m_events.size();
    for (int i = 0; i < 5; ++i)
        StepLevel();
    EXPECT_EQ(std::count(m_events.begin() + long(events), m_events.end(), "save final"), 0);
}

TEST_F(LevelFinale, ABeginTimeOfZeroStartsOnTheFirstStepWithTimeAndMissingVideosAreSkipped)
{
    OverrideValues({{"FINAL_CUT_BEGIN_TIME", "0.0"}, {"FINAL_CUT_VIDEO_ID_1", "0"}, {"FINAL_CUT_VIDEO_ID_2", "0"}});
    CHotelLevel& level = RunnableLevel();
    level.finalCutRunning = true;
    StepLevel(0.0);
    EXPECT_FALSE(level.FinalCut().IsStarted()) << "0 < 0 is false";
    StepLevel();
    EXPECT_TRUE(level.FinalCut().IsStarted());
    EXPECT_TRUE(level.FinalCut().IsFadeInRequested()) << "video id 0: the fade from black in the same step";
    EXPECT_TRUE(level.FinalCut().IsFading());
}

TEST_F(LevelFinale, OnlyTheArmedFlagIsSavedSoALoadedGameRunsTheSequenceAgain)
{
    // Without the video messages (id 0) the sequence reaches its second stage on its own.
    OverrideValues({{"FINAL_CUT_VIDEO_ID_1", "0"}, {"FINAL_CUT_VIDEO_ID_2", "0"}});
    CHotelLevel& level = RunnableLevel();
    level.finalCutRunning = true;
    for (int i = 0; i < 40; ++i)
        StepLevel();
    ASSERT_TRUE(level.FinalCut().IsSecondStage());
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(&saved, true);
        ASSERT_TRUE(level.Serialize(archive));
    }
    m_level.reset();
    m_data.Reset();
    CHotelLevel& loaded = RunnableLevel();
    saved.Seek(0, Engine::CAbstractFile::kSeekBegin);
    ::CArchive archive(&saved, false);
    ASSERT_TRUE(loaded.Serialize(archive));
    EXPECT_TRUE(loaded.finalCutRunning);
    EXPECT_FALSE(loaded.FinalCut().IsStarted());
    EXPECT_FALSE(loaded.FinalCut().IsSecondStage());
    EXPECT_FLOAT_EQ(loaded.FinalCut().GetClock(), 0.0f);
}

// ---- Developer keys ----

class LevelDeveloperKeys : public LevelFinale
{
protected:
    // One step with exactly these keys held (DirectInput codes).
    void Hold(std::initializer_list<int> keys)
    {
        Engine::CKeyboardState& keyboard = *m_application->GetInputDevices()->GetKeyboard();
        std::copy(std::begin(keyboard.current), std::end(keyboard.current), std::begin(keyboard.previous));
        std::fill(std::begin(keyboard.current), std::end(keyboard.current), uint8_t(0));
        for (int key : keys)
            keyboard.current[key] = 0x80;
        m_level->DeveloperTools().HandleKeys(0.1);
    }
    static constexpr int kD = 0x20, kE = 0x12, kV = 0x2F, kF5 = 0x3F, kF6 = 0x40, kF8 = 0x42,
                         kNumLock = 0x45, kH = 0x23, kBracket = 0x1A;
};

TEST_F(LevelDeveloperKeys, NothingWorksBeforeTheChordAndEachKeyTogglesOnceOnGoingDown)
{
    CHotelLevel& level = RunnableLevel();
    for (int key : {kF5, kF6, kF8, kNumLock, kH, kBracket}) {
        Hold({key});
        Hold({});
    }
    EXPECT_FALSE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork));
    EXPECT_FALSE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevTextOverlay));
    EXPECT_FALSE(level.StageFlow().questCheckPending);
    EXPECT_EQ(level.DeveloperTools().GetQuestCheckRepeats(), 0);
    // Two of the three keys are no chord.
    Hold({kD, kE});
    EXPECT_FALSE(level.DeveloperTools().AreKeysEnabled());
    Hold({kD, kE, kV});
    EXPECT_TRUE(level.DeveloperTools().AreKeysEnabled());
    // F5 held for several steps toggles once; released and pressed again, back off.
    for (int i = 0; i < 4; ++i)
        Hold({kF5});
    EXPECT_TRUE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevTextOverlay));
    Hold({});
    Hold({kF5});
    EXPECT_FALSE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevTextOverlay));
    Hold({kF6, kNumLock});
    EXPECT_TRUE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork));
    EXPECT_TRUE(level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevStage));
    Hold({kH});
    EXPECT_TRUE(level.StageFlow().questCheckPending);
}

TEST_F(LevelDeveloperKeys, TheBracketGivesFifteenQuestChecksHalfASecondApartEachAfterThePreviousOneIsDone)
{
    CHotelLevel& level = RunnableLevel();
    Hold({kD, kE, kV});
    Hold({kBracket});
    EXPECT_EQ(level.DeveloperTools().GetQuestCheckRepeats(), 15);
    int checks = 0;
    int steps = 0;
    int lastCheckStep = -100;
    while (level.DeveloperTools().GetQuestCheckRepeats() > 0 || level.StageFlow().questCheckPending) {
        ASSERT_LT(++steps, 400);
        Hold({});
        if (level.StageFlow().questCheckPending) {
            ++checks;
            EXPECT_GE(steps - lastCheckStep, 5) << "0.5 s after the previous check was done";
            lastCheckStep = steps;
            // Done (the update's automatic check clears the flag).
            level.StageFlow().questCheckPending = false;
        }
    }
    EXPECT_EQ(checks, 15);
}

// ---- The load's check of item texts ----

TEST_F(LevelFinale, CheckStringsListsItemsWithoutTextsWithTheirNamesOnOneLine)
{
    EnsureStarted();
    Builder();
    const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(10, 10);
    // An item without a text, its name with a line break and an escape in it.
    m_builder->Int(m_builder->Object("ObjectsActive", "bad\nname\x1b[2J", "HotelObjects::CInventoryItem", 4242, p.x,
                                     p.y, 10, 10),
                   "InventoryType", 1);
    // Decorative objects are listed only while inactive and below the run-time ids.
    m_builder->Int(m_builder->Object("ObjectsActive", "inactive-deco", "HotelObjects::CGamePlaceObject", 4300, p.x,
                                     p.y, 10, 10),
                   "ResetOnPostCreate", 8);
    m_builder->Object("ObjectsActive", "active-deco", "HotelObjects::CGamePlaceObject", 4301, p.x, p.y, 10, 10);
    // An object without an ID takes a run-time id (from 100001): never listed.
    m_builder->Int(m_builder->Object("ObjectsActive", "runtime-deco", "HotelObjects::CGamePlaceObject", 0, p.x, p.y,
                                     10, 10),
                   "ResetOnPostCreate", 8);
    LoadBuilt();
    const std::string log = m_work->LogText();
    EXPECT_NE(log.find("ITEM_4242=\"bad name [2J\""), std::string::npos) << log;
    EXPECT_NE(log.find("ITEM_4300=\"inactive-deco\""), std::string::npos);
    EXPECT_EQ(log.find("ITEM_4301"), std::string::npos) << "an active decorative object";
    EXPECT_EQ(log.find("runtime-deco"), std::string::npos) << "a run-time id";
}

} // namespace

} // namespace LevelTest
