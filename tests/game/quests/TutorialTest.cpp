// The tutorial on the generated hotel, made by the story maker as the level's load makes it:
// the script's shape and texts, the objects, texts and lines it names in the data, the one step
// per update, the events that act on the current step or jump ahead, the combine rule, and the
// saved record with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryMaker.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialSteps.h"
#include "game/level/WorldConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "tests/game/quests/QuestFixture.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/TutorialWorld.h"

namespace LevelTest {

namespace {

using Engine::ref_ptr;
using QuestTest::ReadBack;
using QuestTest::Written;

class TutorialTest : public CUnitWalkFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CUnitWalkFixture::TearDown();
    }
    // The demo hotel with the story and its tutorial.
    CHotelTutorial& LoadHotel()
    {
        InstallStoryMaker(&m_story);
        CHotelLevel& level = LoadWithSounds();
        level.Navigation().CopyNavigationMasks();
        m_tutorial = dynamic_cast<CHotelTutorial*>(level.GetTutorial());
        EXPECT_TRUE(m_tutorial) << m_work->LogText();
        return *m_tutorial;
    }
    CHotelBaseHint& Step(size_t index) const { return *m_tutorial->steps.at(index); }
    template <class T>
    T& StepAs(size_t index) const
    {
        auto* step = dynamic_cast<T*>(m_tutorial->steps.at(index).Get());
        EXPECT_TRUE(step) << "step " << index;
        return *step;
    }
    // The steps' done flags, in order.
    std::vector<bool> DoneFlags() const
    {
        std::vector<bool> flags;
        for (const ref_ptr<CHotelBaseHint>& step : m_tutorial->steps)
            flags.push_back(step->done);
        return flags;
    }
    std::vector<uint8_t> Saved() const
    {
        return Written([&](::CArchive& archive) { m_tutorial->Serialize(archive); });
    }

    CHotelStoryMaker m_story;
    CHotelTutorial* m_tutorial = nullptr;
};

TEST_F(TutorialTest, TheScriptHasItsStepsKindsAndTexts)
{
    CHotelTutorial& tutorial = LoadHotel();
    ASSERT_EQ(tutorial.steps.size(), 170u);
    EXPECT_EQ(tutorial.current, 0);
    EXPECT_EQ(Step(0).type, 43);
    EXPECT_EQ(Step(169).type, 43);
    std::map<int32_t, int> kinds;
    for (const ref_ptr<CHotelBaseHint>& step : tutorial.steps)
        ++kinds[step->type];
    const std::map<int32_t, int> expected{{1, 1},  {2, 11}, {4, 18}, {5, 13}, {6, 1},  {7, 1},  {8, 8},  {9, 8},
                                          {11, 1}, {16, 3}, {18, 8}, {19, 1}, {21, 22}, {22, 5}, {25, 1}, {26, 3},
                                          {27, 3}, {28, 6}, {30, 1}, {31, 1}, {32, 1}, {33, 1}, {34, 2}, {35, 6},
                                          {36, 1}, {37, 10}, {38, 2}, {39, 2}, {40, 7}, {41, 5}, {42, 5}, {43, 10},
                                          {44, 1}, {46, 1}};
    EXPECT_EQ(kinds, expected);
    for (size_t i = 0; i < tutorial.steps.size(); ++i)
        EXPECT_EQ(Step(i).jumpTarget, i != 54) << "step " << i;

    // After the text pass every step carries the last key and show decision at or before it.
    const struct
    {
        size_t first, last;
        const char* key;
        bool shown;
    } texts[] = {{0, 14, "", false},          {15, 18, "TUTORIAL_0", true},      {19, 21, "TUTORIAL_1", true},
                 {22, 27, "TUTORIAL_11", true}, {28, 30, "TUTORIAL_3", true},    {31, 33, "TUTORIAL_4", true},
                 {34, 40, "TUTORIAL_5", true},  {41, 42, "TUTORIAL_6", true},    {43, 46, "TUTORIAL_6", false},
                 {47, 54, "TUTORIAL_LAST", true}, {55, 61, "TUTORIAL_LAST", false}, {62, 67, "TUTORIAL_9", true},
                 {68, 74, "TUTORIAL_9", false}, {75, 82, "TUTORIAL_7", true},    {83, 85, "TUTORIAL_7", false},
                 {86, 87, "TUTORIAL_8", true},  {88, 89, "TUTORIAL_10", true},   {90, 94, "TUTORIAL_10", false},
                 {95, 100, "TUTORIAL_13", true}, {101, 118, "TUTORIAL_13", false}, {119, 121, "TUTORIAL_15", true},
                 {122, 138, "TUTORIAL_15", false}, {139, 141, "TUTORIAL_16", true}, {142, 169, "TUTORIAL_16", false}};
    // Each step is read with the guest its last choosing step asked for chosen: with the other
    // one chosen, a step waiting for him shows the choosing step's text again (tested apart).
    const auto chooseAsAsked = [&](size_t i) {
        for (size_t back = i + 1; back-- > 0;)
            if (auto* select = Engine::DynamicCast<CHotelUnitSelectHint>(tutorial.steps[back].Get())) {
                for (int32_t unit : {HotelObjects::kFirstCharacterId, HotelObjects::kSecondCharacterId})
                    if (select->Names(unit)) {
                        m_level->Units().SelectUnitById(unit);
                        return;
                    }
                return;
            }
    };
    for (const auto& range : texts)
        for (size_t i = range.first; i <= range.last; ++i) {
            tutorial.current = int32_t(i);
            chooseAsAsked(i);
            bool shown = !range.shown;
            EXPECT_EQ(std::string(tutorial.GetCurrentText(shown).c_str()), range.key) << "step " << i;
            EXPECT_EQ(shown, range.shown) << "step " << i;
        }
    tutorial.current = 170;
    bool shown = true;
    EXPECT_TRUE(tutorial.GetCurrentText(shown).IsEmpty());
    EXPECT_FALSE(shown);
    EXPECT_TRUE(tutorial.IsFinished());
}

// The generated hotel has every object the script names, and the locale every text and line.
TEST_F(TutorialTest, TheHotelHasWhatTheScriptNames)
{
    LoadHotel();
    for (int32_t id : {120, 121, 102, 103, 111, 112, 113, 101, 1101, 1001, 1103, 1, 2218, 2224, 2221, 2222, 2223,
                       2231, 2219, 2274, 167, 163, 164, 127, 123, 124, 147, 143, 144, 157, 153, 16109})
        EXPECT_TRUE(m_level->Objects().GetObjectById(id)) << id;
    Engine::CLocaleManager* locale = GetHotelLocale();
    for (const auto& [prefix, lines] : DemoGame::TutorialTalkLengths()) {
        EXPECT_GE(lines, 2) << prefix;
        for (int i = 0; i < lines; ++i)
            EXPECT_TRUE(locale->HasString((prefix + std::to_string(i)).c_str())) << prefix << i;
        EXPECT_FALSE(locale->HasString((prefix + std::to_string(lines)).c_str())) << "the conversation ends";
    }
    EXPECT_EQ(DemoGame::TutorialTalkLengths().size(), 5u);
    // The sparkles and the ring are hidden until a step shows them.
    for (int32_t id : {103, 111, 112, 113, 2224, 2221, 2274})
        EXPECT_FALSE(m_level->Objects().GetObjectById(id)->IsVisible()) << id;
}

// A lesson that asks for one guest, and the lesson after it, speak of that guest as what the
// player chose: the main menu sets the first guest's look from the men's dialog and the
// second's from the women's, so the first guest is a man and the second a woman.
TEST_F(TutorialTest, TheLessonsThatAskForAGuestCallThatGuestByTheRightPronoun)
{
    CHotelTutorial& tutorial = LoadHotel();
    Engine::CLocaleManager* locale = GetHotelLocale();
    const std::map<int32_t, std::vector<std::string>> wrongWords{
        {HotelObjects::kFirstCharacterId, {"she", "her", "hers", "herself"}},
        {HotelObjects::kSecondCharacterId, {"he", "him", "his", "himself"}}};
    // The words of a text, lower case, without punctuation.
    const auto words = [](std::string text) {
        for (char& c : text)
            c = std::isalpha(static_cast<unsigned char>(c)) ? char(std::tolower(static_cast<unsigned char>(c))) : ' ';
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            out.push_back(word);
        return out;
    };
    int asking = 0;
    for (size_t i = 0; i < tutorial.steps.size(); ++i) {
        auto* select = Engine::DynamicCast<CHotelUnitSelectHint>(tutorial.steps[i].Get());
        if (!select)
            continue;
        for (const auto& [unit, wrong] : wrongWords) {
            if (!select->Names(unit))
                continue;
            ++asking;
            // The step's own text and the next different one (what to do once chosen).
            std::vector<std::string> keys;
            for (size_t j = i; j < tutorial.steps.size() && keys.size() < 2; ++j) {
                const std::string key = tutorial.steps[j]->GetTextKey().c_str();
                if (!key.empty() && (keys.empty() || keys.back() != key))
                    keys.push_back(key);
            }
            ASSERT_EQ(keys.size(), 2u) << "step " << i;
            for (const std::string& key : keys)
                for (const std::string& word : words(locale->FindString(key.c_str()).c_str()))
                    EXPECT_EQ(std::find(wrong.begin(), wrong.end(), word), wrong.end())
                        << key << " says \"" << word << "\" of guest " << unit << " (step " << i << ")";
        }
    }
    EXPECT_GT(asking, 0) << "no lesson asks for a guest";
}

TEST_F(TutorialTest, OneStepFinishesPerUpdate)
{
    CHotelTutorial& tutorial = LoadHotel();
    // The scene lock's four action steps take four updates.
    for (int32_t update = 1; update <= 4; ++update) {
        tutorial.ClearChanged();
        tutorial.Update(0.1 * update, 0.1);
        EXPECT_EQ(tutorial.current, update);
        EXPECT_TRUE(tutorial.changed);
    }
    EXPECT_FALSE(m_level->inputEnabled) << "the scene lock took the pointer from the player";
}

// The quest events: a completion jumps ahead over the steps between, applying them as skipped;
// a failure reaches only steps that wait for one; a step that is not a jump target is not
// jumped to; a pick-up that matches no step changes nothing.
TEST_F(TutorialTest, QuestAndPickUpEventsJumpAhead)
{
    CHotelTutorial& tutorial = LoadHotel();
    // At step 28 (the failed search of the car) a completed search jumps to step 34.
    tutorial.current = 28;
    m_level->Units().SetUnitHintMask(3, 1);
    tutorial.OnQuestCompleted(202);
    EXPECT_EQ(tutorial.current, 34);
    EXPECT_TRUE(StepAs<CHotelQuestHint>(34).solved);
    EXPECT_FALSE(StepAs<CHotelQuestHint>(28).solved);
    EXPECT_EQ(m_level->Units().FindUnit(50001)->Hint().hintValue, 0) << "the skipped hint steps cleared both hints";
    EXPECT_EQ(m_level->Units().FindUnit(50002)->Hint().hintValue, 0);
    tutorial.Update(1.0, 0.1);
    EXPECT_EQ(tutorial.current, 35) << "the quest step finishes on its next update";

    // A failure for a step that waits for the completion only: nothing.
    tutorial.current = 41;
    tutorial.OnQuestFailed(201);
    EXPECT_EQ(tutorial.current, 41);
    EXPECT_FALSE(StepAs<CHotelQuestHint>(41).solved);
    // A failure at the car's first step is that step's own.
    tutorial.current = 28;
    tutorial.OnQuestFailed(202);
    EXPECT_EQ(tutorial.current, 28);
    EXPECT_TRUE(StepAs<CHotelQuestHint>(28).solved);

    // Step 54 (quest 1202) is no jump target: its quest completed earlier changes nothing.
    tutorial.current = 44;
    const std::vector<bool> before = DoneFlags();
    tutorial.OnQuestCompleted(1202);
    EXPECT_EQ(tutorial.current, 44);
    EXPECT_FALSE(StepAs<CHotelQuestHint>(54).solved);
    // Nor does a pick-up no step waits for.
    tutorial.OnObjectPicked(18021);
    EXPECT_EQ(tutorial.current, 44);
    EXPECT_EQ(DoneFlags(), before);
    // The salt picked up is the current step's own.
    tutorial.OnObjectPicked(1001);
    EXPECT_TRUE(StepAs<CHotelPickupObjectHint>(44).pickedUp);
    // Quest 1203 completed at step 44 skips the dog's lesson to step 56.
    tutorial.OnQuestCompleted(1203);
    EXPECT_EQ(tutorial.current, 56);
    EXPECT_TRUE(StepAs<CHotelQuestHint>(56).solved);

    // Past the end every event does nothing.
    tutorial.current = 170;
    tutorial.OnQuestCompleted(202);
    tutorial.OnObjectPicked(1001);
    tutorial.Update(0.0, 0.1);
    EXPECT_EQ(tutorial.current, 170);
    EXPECT_TRUE(tutorial.IsFinished());
}

// A combination at the combine begin answers the begin, the text pause and the end; at the end
// only the end.
TEST_F(TutorialTest, ACombinationAnswersTheCombineSteps)
{
    CHotelTutorial& tutorial = LoadHotel();
    tutorial.current = 87;
    tutorial.OnCombineDone();
    EXPECT_EQ(tutorial.current, 87) << "the index does not move";
    EXPECT_TRUE(Step(87).done);
    EXPECT_TRUE(Step(88).done);
    EXPECT_TRUE(Step(89).done);
    EXPECT_FALSE(Step(86).done);
    EXPECT_FALSE(Step(90).done);
    Step(87).done = Step(88).done = Step(89).done = false;
    tutorial.current = 89;
    tutorial.OnCombineDone();
    EXPECT_FALSE(Step(87).done);
    EXPECT_FALSE(Step(88).done);
    EXPECT_TRUE(Step(89).done);
    // The combine dialog cleared answers only a current combine begin.
    tutorial.current = 88;
    tutorial.OnCombineCleared();
    EXPECT_FALSE(Step(88).done);
    tutorial.current = 87;
    tutorial.OnCombineCleared();
    EXPECT_TRUE(Step(87).done);
}

TEST_F(TutorialTest, TheCurrentStepHearsItsEvents)
{
    CHotelTutorial& tutorial = LoadHotel();
    // The view moved long enough.
    tutorial.current = 15;
    const double time = StepAs<CHotelLevelMoveHint>(15).moveTimeLeft;
    EXPECT_NEAR(time, 1.5, 1e-6) << "TUTORIAL_LEVEL_MOVE_TIME of the data";
    tutorial.OnLevelMoved(1.0);
    EXPECT_FALSE(Step(15).done);
    tutorial.OnLevelMoved(0.6);
    EXPECT_TRUE(Step(15).done);
    // The right guest chosen: the first guest's bit.
    tutorial.current = 31;
    tutorial.OnUnitSelected(50002);
    EXPECT_FALSE(Step(31).done);
    tutorial.OnUnitSelected(50001);
    EXPECT_TRUE(Step(31).done);
    // A dragged guest dropped.
    tutorial.current = 22;
    tutorial.OnUnitMoving();
    EXPECT_TRUE(StepAs<CHotelUnitMovingHint>(22).moved);
    // A guest without a charge order leaves the charge lesson waiting.
    tutorial.current = 63;
    tutorial.OnUnitEvent(50001);
    EXPECT_FALSE(Step(63).done);
    // A guest standing in the ring; not the dog.
    tutorial.current = 19;
    PlaceUnit(50003, 132.5f, 150.5f, DemoGame::StoryIds::kYard);
    tutorial.OnUnitEvent(50003);
    EXPECT_FALSE(StepAs<CHotelUnitMoveToHint>(19).reached) << "the dog is no guest";
    PlaceUnit(50002, 132.5f, 150.5f, DemoGame::StoryIds::kYard);
    tutorial.OnUnitEvent(50002);
    EXPECT_TRUE(StepAs<CHotelUnitMoveToHint>(19).reached);
}

// The saved record: a round trip; a stored number of steps other than the script's, an index
// outside the steps and a record that ends early are refused with the archive's read error and
// leave the tutorial as it was; a stored number of 0 keeps the steps as built.
TEST_F(TutorialTest, TheSavedRecordIsReadBackOrRefusedWhole)
{
    CHotelTutorial& tutorial = LoadHotel();
    // As a play leaves them: the steps before the current one done.
    for (size_t i = 0; i < 34; ++i)
        Step(i).done = true;
    tutorial.current = 34;
    StepAs<CHotelQuestHint>(28).solved = true;
    const std::vector<uint8_t> bytes = Saved();
    for (size_t i = 0; i < 34; ++i)
        Step(i).done = false;
    ASSERT_GE(bytes.size(), 9u);

    // Read back into the steps of a fresh load.
    StepAs<CHotelQuestHint>(28).solved = false;
    Step(20).done = false;
    tutorial.current = 0;
    tutorial.changed = false;
    ReadBack(bytes, [&](::CArchive& archive) { EXPECT_TRUE(tutorial.Serialize(archive)); });
    EXPECT_EQ(tutorial.current, 34);
    EXPECT_TRUE(tutorial.changed) << "a loaded game counts as changed";
    EXPECT_TRUE(StepAs<CHotelQuestHint>(28).solved);
    EXPECT_TRUE(Step(20).done);
    // The objects the steps before the current one showed are shown again; those of later
    // steps are not.
    EXPECT_TRUE(m_level->Objects().GetObjectById(112)->IsVisible());
    EXPECT_TRUE(m_level->Objects().GetObjectById(111)->IsVisible());
    EXPECT_FALSE(m_level->Objects().GetObjectById(113)->IsVisible());

    auto withCount = [&](int32_t count) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(&changed[5], &count, 4);
        return changed;
    };
    auto refusal = [&](std::vector<uint8_t> read) {
        return TestSupport::MessageOf([&] { ReadBack(read, [&](::CArchive& archive) { tutorial.Serialize(archive); }); });
    };
    tutorial.current = 3;
    Step(20).done = false;
    const std::vector<uint8_t> kept = Saved();
    for (int32_t count : {169, 171, -1}) {
        EXPECT_EQ(refusal(withCount(count)),
                  "Archive serialization error: Cannot read " + std::to_string(count) + " bytes, 170 readed")
            << count;
        EXPECT_EQ(Saved(), kept) << "nothing of the record is applied";
    }
    // An index past the steps.
    std::vector<uint8_t> far = bytes;
    const int32_t past = 171;
    std::memcpy(&far[0], &past, 4);
    EXPECT_EQ(refusal(far), "Archive serialization error: Cannot read 171 bytes, 170 readed");
    EXPECT_EQ(Saved(), kept);
    // A record that ends in the middle of the steps: the read error of the archive, every step
    // as it was.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    EXPECT_NE(refusal(cut).find("Archive serialization error: Cannot read"), std::string::npos);
    EXPECT_EQ(Saved(), kept);

    // No steps stored (a game saved without a tutorial): the index and the flag are read.
    const std::vector<uint8_t> none = Written([](::CArchive& archive) {
        archive.WriteInt(2);
        archive.WriteBool(false);
        archive.WriteInt(0);
    });
    ReadBack(none, [&](::CArchive& archive) { tutorial.Serialize(archive); });
    EXPECT_EQ(tutorial.current, 2);
    EXPECT_FALSE(Step(20).done);
}

// A step jumped over without being applied (an object the lesson would have shown) stays so
// through a save and a load: the load restores only what the steps before the current one
// did.
TEST_F(TutorialTest, ALoadLeavesTheStepsAJumpLeftOutUnapplied)
{
    CHotelTutorial& tutorial = LoadHotel();
    for (size_t i = 0; i < 36; ++i)
        Step(i).done = true;
    // The key is used on the lodge's door before the tutorial shows the dog's sparkle there:
    // step 36 jumps to the door's quest step 41 over the inventory sparkle (37) and the shown
    // sparkle object (38), neither applied.
    tutorial.current = 36;
    tutorial.OnQuestCompleted(201);
    ASSERT_EQ(tutorial.current, 41);
    ASSERT_EQ(Step(38).type, HotelTutorial::kStepEnableObject);
    EXPECT_FALSE(Step(37).done);
    EXPECT_FALSE(Step(38).done);
    EXPECT_FALSE(m_level->Objects().GetObjectById(113)->IsVisible());
    const std::vector<uint8_t> bytes = Saved();

    tutorial.current = 0;
    ReadBack(bytes, [&](::CArchive& archive) { EXPECT_TRUE(tutorial.Serialize(archive)); });
    EXPECT_EQ(tutorial.current, 41);
    EXPECT_FALSE(m_level->Objects().GetObjectById(113)->IsVisible()) << "the object the jump left out stays hidden";
    EXPECT_FALSE(Step(37).done);
    EXPECT_FALSE(Step(38).done);
    EXPECT_TRUE(Step(37).firstUpdate) << "never run";
    EXPECT_TRUE(Step(38).firstUpdate);
    // What the steps before the jump showed comes back.
    EXPECT_TRUE(m_level->Objects().GetObjectById(111)->IsVisible());
    EXPECT_TRUE(m_level->Objects().GetObjectById(112)->IsVisible());
}

} // namespace

} // namespace LevelTest
