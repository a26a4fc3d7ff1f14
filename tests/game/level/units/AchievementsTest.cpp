// Achievements and fireworks on the demo hotel, loaded as the game screen loads it (on a sound
// device whose voices the test can ask about), with its real special items and display spots:
// a guest walks to a moth and collects it; moths take the moth spots in name order past the
// butterflies' spots between them, flying as the spot's wing animation, and the first moth
// spot starts its scene once; a lamp shade flies as the lamp to the lamp's middle; a ladybug
// with no spot is counted without a flight; firewood flies into the fireplace, which lights up
// with its logs; bones are counted for the dog; what was collected is shown again after the
// game is saved and loaded (twice restoring shows no more); the fireworks come at each period
// boundary after the clock passes 0, with a bang while the decay allows; the achievements
// dialog is handed the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/ItemObjects.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/level/units/UnitWalkFixture.h"
#include "tools/demogame/Achievements.h"

namespace LevelTest {

namespace {

using Engine::ref_ptr;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// "ACHIEV_BUFFERFLY_FPS", "FIREWOOD_BURN_TIME" and "OBJECTIVE_COMPLETE_APPEAR_DELAY" of the
// data set ("FIREWORK_DECAY_TIME" is 6 s).
constexpr float kButterflyFps = 8.0f;
constexpr float kBurnTime = 60.0f;
constexpr float kAppearDelay = 1.0f;

class CAchievementScreen : public CScreenRecorder
{
public:
    // As the game screen does: a scene only for a sub-scene the level's scene file has.
    int32_t StartLevelScene(const Engine::CString& placeFile, const Engine::CString& subScene) override
    {
        asked.push_back(subScene.c_str());
        const Engine::ref_ptr<Engine::CReferenced> scene = level ? level->Resources().GetSceneFile()->GetScene() : nullptr;
        if (!Engine::Graphics::PlaceFile::FindChildByName(scene.Get(), subScene.c_str()).IsAlive())
            return -1;
        scenes.push_back(std::string(placeFile.c_str()) + " " + subScene.c_str());
        return nextScene++;
    }
    CHotelLevel* level = nullptr;
    std::vector<std::string> asked;
    std::vector<std::string> scenes;
    int32_t nextScene = 40;
};

class CAchievementInterface : public CInterfaceRecorder
{
public:
    void LaunchFireworks() override { launches.push_back(level ? level->Objectives().GetPresentationClock() : 0.0f); }
    void FillAchievementsDialog(std::map<int32_t, int32_t>& counts) override { filled = counts; }
    CHotelLevel* level = nullptr;
    std::vector<float> launches;
    std::map<int32_t, int32_t> filled;
};

class Achievements : public CUnitWalkFixture
{
protected:
    Achievements() { m_mixedSound = true; }

    void SetUp() override
    {
        CUnitWalkFixture::SetUp();
        if (HasFatalFailure())
            return;
        Prepare(LoadWithSounds());
    }
    void Prepare(CHotelLevel& level)
    {
        level.Navigation().CopyNavigationMasks();
        level.SetGameScreen(&m_screen);
        level.SetGameInterface(&m_interface);
        m_interface.level = &level;
        m_screen.level = &level;
        level.Camera().UpdateZoom(0.0);
    }

    // An object of the level by name: the objects, then the display spots.
    IGameObject* Named(const char* name) const
    {
        for (const ref_ptr<IGameObject>& object : m_level->Objects().GetObjects())
            if (object->GetName() == name)
                return object.Get();
        for (const ref_ptr<IGameObject>& spot : m_level->Objects().GetAchievements())
            if (spot->GetName() == name)
                return spot.Get();
        ADD_FAILURE() << "no object named " << name;
        return nullptr;
    }
    // The pick-up command of a unit that has reached the item.
    void PickUp(const char* name)
    {
        IGameObject* item = Named(name);
        ASSERT_TRUE(item);
        auto command = std::make_unique<HotelCommands::CPickUpSpecialCmd>(item);
        command->Start();
    }
    // The level's flights advance a tenth of a second at a time until all have landed.
    void Land()
    {
        for (int step = 0; step < 100 && !m_level->Achievements().GetFlights().empty(); ++step) {
            m_level->Achievements().UpdateFlights(m_time, 0.1);
            m_time += 0.1;
        }
        EXPECT_TRUE(m_level->Achievements().GetFlights().empty());
    }
    std::vector<std::string> ShownSpots() const
    {
        std::vector<std::string> shown;
        for (const ref_ptr<IGameObject>& spot : m_level->Objects().GetAchievements())
            if (spot->IsVisible())
                shown.emplace_back(spot->GetName().c_str());
        return shown;
    }
    void StopSounds()
    {
        for (const char* id : {"bug1_collect", "bug2_collect", "china", "brevno", "bone_found", "firework1", "firework2"})
            m_level->Sounds().StopSound(id);
    }

    CAchievementScreen m_screen;
    CAchievementInterface m_interface;
};

TEST_F(Achievements, AGuestWalksToAMothAndCollectsIt)
{
    CHotelLevel& level = *m_level;
    ref_ptr<CHotelUnit> unit = PlaceUnit(50001, 130.5f, 130.5f, DemoGame::HotelIds::kLobby);
    ASSERT_TRUE(level.Units().SelectUnit(unit.Get()));
    IGameObject* moth = Named("moth-sofa");
    ASSERT_TRUE(moth && moth->IsSpecialItem() && moth->IsVisible() && moth->IsHoverable());

    moth->UseBySelectedUnit(0, 0, unit, nullptr, false);
    for (int step = 0; step < 600 && StepOrder(*unit, 0.1);)
        ++step;
    EXPECT_FALSE(unit->GetPattern()) << "the walk and the pick-up are over";
    EXPECT_FALSE(moth->IsVisible());
    EXPECT_EQ(level.Achievements().achievementsCollected[2], 1);
    ASSERT_EQ(level.Achievements().GetFlights().size(), 1u);
    EXPECT_EQ(level.Achievements().GetFlights()[0]->GetTargetObject().Get(), Named("butterfly-3"));
    EXPECT_TRUE(level.Sounds().IsFXPlaying("bug1_collect"));
}

TEST_F(Achievements, MothsTakeTheirSpotsInNameOrderPastTheButterfliesSpotsAndFlyAsTheSpotsAnimation)
{
    CHotelLevel& level = *m_level;
    for (const char* moth : {"moth-sofa", "moth-rug", "moth-window"})
        PickUp(moth);
    EXPECT_EQ(level.Achievements().achievementsCollected[2], 3);
    EXPECT_EQ(level.Achievements().achievementsCollected.count(1), 0u) << "the butterflies' count is untouched";
    const auto& flights = level.Achievements().GetFlights();
    ASSERT_EQ(flights.size(), 3u);
    const char* const targets[3] = {"butterfly-3", "butterfly-4", "butterfly-11"};
    auto* spotSprite = CLevelInventoryPanels::GetItemSprite(*Named("butterfly-3"));
    ASSERT_TRUE(spotSprite);
    auto* file = Engine::DynamicCast<Engine::Graphics::SprFile::CSprFile>(spotSprite->GetSpriteFile());
    ASSERT_TRUE(file);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(flights[i]->GetTargetObject().Get(), Named(targets[i]));
        EXPECT_EQ(flights[i]->GetAchievementKind(), 2);
        EXPECT_EQ(flights[i]->GetSprite(), file->GetAnimSpriteInstance("butterfly2-anim"));
        EXPECT_FLOAT_EQ(flights[i]->GetFrameRate(), kButterflyFps);
    }
    EXPECT_TRUE(ShownSpots().empty()) << "nothing shows before its flight lands";

    Land();
    EXPECT_EQ(ShownSpots(), (std::vector<std::string>{"butterfly-3", "butterfly-4", "butterfly-11"}));
    // Only the spot with a sub-scene of its name starts one, and only once.
    EXPECT_EQ(m_screen.scenes, (std::vector<std::string>{"place/level01.place butterfly-3"}));
    EXPECT_EQ(level.Achievements().GetSpotScene(Named("butterfly-3")), 40);
    EXPECT_EQ(level.Achievements().GetSpotScene(Named("butterfly-4")), -1);
    EXPECT_EQ(m_screen.asked.size(), 3u);
    level.Achievements().ShowSpot(Named("butterfly-3"));
    EXPECT_EQ(m_screen.asked.size(), 3u) << "a spot's scene starts once";

    // The dialog is handed the counts.
    level.Interaction().ShowAchievements();
    EXPECT_EQ(m_interface.filled, (std::map<int32_t, int32_t>{{2, 3}}));
}

TEST_F(Achievements, TheNextSpotOfAKindIsCountedInNameOrderAndNoneIsLeftAfterTheLast)
{
    CHotelLevel& level = *m_level;
    // Butterflies: "butterfly-1", "-2", "-10" in that order, though "-10" sorts before "-2"
    // as plain text and the moths' spots lie between them.
    std::vector<std::string> taken;
    for (int i = 0; i < 4; ++i) {
        IGameObject* spot = level.Achievements().TakeNextSpot(1);
        taken.emplace_back(spot ? spot->GetName().c_str() : "none");
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"butterfly-1", "butterfly-2", "butterfly-10", "none"}));
    EXPECT_EQ(level.Achievements().achievementsCollected[1], 4) << "a fourth butterfly is collected all the same";
}

TEST_F(Achievements, ALampShadeFliesAsTheLampToItsMiddleAndALadybugWithoutASpotIsOnlyCounted)
{
    CHotelLevel& level = *m_level;
    PickUp("lamp-shade");
    ASSERT_EQ(level.Achievements().GetFlights().size(), 1u);
    const auto& flight = level.Achievements().GetFlights()[0];
    IGameObject* lamp = Named("lamp-1");
    EXPECT_EQ(flight->GetTargetObject().Get(), lamp);
    EXPECT_EQ(flight->GetSprite(), CLevelInventoryPanels::GetItemSprite(*lamp)) << "the spot's own picture";
    EXPECT_LT(flight->GetFrameRate(), 0.0f);
    EXPECT_TRUE(level.Sounds().IsFXPlaying("china"));

    StopSounds();
    PickUp("ladybug");
    EXPECT_FALSE(Named("ladybug")->IsVisible());
    EXPECT_EQ(level.Achievements().achievementsCollected[4], 1);
    EXPECT_EQ(level.Achievements().GetFlights().size(), 1u) << "no spot: no flight";
    EXPECT_TRUE(level.Sounds().IsFXPlaying("bug2_collect"));
    Land();
    EXPECT_EQ(ShownSpots(), (std::vector<std::string>{"lamp-1"}));
}

TEST_F(Achievements, FirewoodFliesIntoTheFireplaceWhichLightsUpWithItsLogs)
{
    CHotelLevel& level = *m_level;
    IGameObject* fire = level.Objects().GetObjectById(DemoGame::HotelAchievementIds::kFireplace).Get();
    IGameObject* picture = level.Objects().GetObjectById(DemoGame::HotelAchievementIds::kFireplacePicture).Get();
    ASSERT_TRUE(fire && picture);
    EXPECT_FALSE(fire->IsVisible());
    EXPECT_FALSE(picture->IsVisible());

    PickUp("log-pile");
    EXPECT_EQ(level.Achievements().achievementsCollected[9], 1);
    ASSERT_EQ(level.Achievements().GetFlights().size(), 1u);
    EXPECT_FALSE(level.Achievements().GetFlights()[0]->GetTargetObject()) << "no display spot";
    EXPECT_EQ(level.Achievements().GetFlights()[0]->GetAchievementKind(), 9);
    EXPECT_TRUE(level.Sounds().IsFXPlaying("brevno"));
    Land();
    EXPECT_TRUE(fire->IsVisible());
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_TRUE(level.Fireplace().IsBurning());
    EXPECT_FLOAT_EQ(level.Fireplace().GetTimeLeft(), kBurnTime);
    EXPECT_EQ(ShownSpots(), (std::vector<std::string>{"logs-1", "logs-2"}));

    // The log's time burns down; when it has run out the fire, its picture and the firewood's
    // spots all go.
    level.Fireplace().Update(kBurnTime - 1.0f);
    EXPECT_TRUE(level.Fireplace().IsBurning());
    EXPECT_TRUE(fire->IsVisible());
    level.Fireplace().Update(2.0);
    EXPECT_FALSE(level.Fireplace().IsBurning());
    EXPECT_EQ(level.Fireplace().GetTimeLeft(), 0.0f);
    EXPECT_FALSE(fire->IsVisible());
    EXPECT_FALSE(picture->IsVisible());
    EXPECT_TRUE(ShownSpots().empty());
}

// Firewood still in the air when the game is saved: its log is counted already and the saved
// game holds no flight, so the record has the fire burning with the log's time, and the loaded
// game lights the fireplace as play begins. The running game's flight lands as usual.
TEST_F(Achievements, FirewoodStillFlyingWhenTheGameIsSavedIsLoadedBurning)
{
    PickUp("log-pile");
    ASSERT_EQ(m_level->Achievements().GetFlights().size(), 1u);
    ASSERT_FALSE(m_level->Fireplace().IsBurning());
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(&saved, true);
        ASSERT_TRUE(m_level->Serialize(archive));
    }
    EXPECT_FALSE(m_level->Fireplace().IsBurning()) << "the running game waits for the flight";
    Land();
    EXPECT_FLOAT_EQ(m_level->Fireplace().GetTimeLeft(), kBurnTime) << "and the log burns once, not twice";
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());

    m_level.reset();
    m_data.Reset();
    Prepare(LoadWithSounds());
    CHotelLevel& level = *m_level;
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        level.Serialize(archive);
    }
    EXPECT_EQ(level.Achievements().achievementsCollected[9], 1);
    EXPECT_TRUE(level.Fireplace().IsBurning());
    EXPECT_FLOAT_EQ(level.Fireplace().GetTimeLeft(), kBurnTime);
    EXPECT_EQ(ShownSpots(), (std::vector<std::string>{"logs-1", "logs-2"}));
}

TEST_F(Achievements, ABoneIsCountedForTheDogAndFliesToNoSpot)
{
    CHotelLevel& level = *m_level;
    PickUp("bone-rug");
    EXPECT_EQ(level.DogHint().bonesCollected, 1);
    EXPECT_TRUE(level.DogHint().firstBoneFound);
    EXPECT_TRUE(level.Achievements().GetFlights().empty());
    EXPECT_TRUE(level.Achievements().achievementsCollected.empty());
    EXPECT_TRUE(level.Sounds().IsFXPlaying("bone_found"));
}

TEST_F(Achievements, ACollectedAchievementCheersTheSelectedGuestOnceFunIsANeed)
{
    CHotelLevel& level = *m_level;
    ref_ptr<CHotelUnit> unit = level.Units().GetSelectedUnit();
    ASSERT_TRUE(unit);
    const float before = unit->Needs().GetNeed(2);
    PickUp("moth-sofa");
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(2), before) << "fun is no need yet";
    level.Needs().ApplyStartLowNeed(2);
    const float low = unit->Needs().GetNeed(2);
    PickUp("moth-rug");
    EXPECT_GT(unit->Needs().GetNeed(2), low);
    const float cheered = unit->Needs().GetNeed(2);
    PickUp("bone-rug");
    EXPECT_FLOAT_EQ(unit->Needs().GetNeed(2), cheered) << "a bone is the dog's";
}

TEST_F(Achievements, WhatWasCollectedShowsAgainAfterTheGameIsSavedAndLoaded)
{
    for (const char* item : {"moth-sofa", "moth-rug", "lamp-shade", "log-pile"})
        PickUp(item);
    Land();
    // A moth still in the air is saved as collected.
    PickUp("moth-window");
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(&saved, true);
        ASSERT_TRUE(m_level->Serialize(archive));
    }
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + saved.GetSize());

    m_level.reset();
    m_data.Reset();
    Prepare(LoadWithSounds());
    CHotelLevel& level = *m_level;
    EXPECT_TRUE(ShownSpots().empty());
    {
        Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
        ::CArchive archive(&file, false);
        level.Serialize(archive);
    }
    EXPECT_EQ(level.Achievements().achievementsCollected, (std::map<int32_t, int32_t>{{2, 3}, {6, 1}, {9, 1}}));
    // The logs follow the fire's burning flag as the saved game is read.
    EXPECT_EQ(ShownSpots(), (std::vector<std::string>{"logs-1", "logs-2"}));

    level.Achievements().RestoreSpots();
    const std::vector<std::string> restored{"butterfly-3", "butterfly-4", "butterfly-11", "lamp-1", "logs-1", "logs-2"};
    EXPECT_EQ(ShownSpots(), restored);
    level.Achievements().RestoreSpots();
    EXPECT_EQ(ShownSpots(), restored) << "a second run shows no more";

    // Once the fire is out, a saved game hides the logs again (restoring leaves them alone).
    level.Fireplace().SetBurning(false);
    Engine::CMemoryFile again;
    {
        ::CArchive archive(&again, true);
        ASSERT_TRUE(level.Serialize(archive));
    }
    EXPECT_FALSE(Named("logs-1")->IsVisible());
    level.Achievements().RestoreSpots();
    EXPECT_FALSE(Named("logs-2")->IsVisible());
}

TEST_F(Achievements, FireworksComeAtEachPeriodAfterTheClockPassesZeroWithABangWhileTheDecayAllows)
{
    CHotelLevel& level = *m_level;
    int32_t width = 0, height = 0;
    level.Resources().GetScreenSize(width, height);
    ASSERT_EQ(width * height, 1024 * 768) << "the period is 1.5 s on this screen";
    level.Objectives().StartPresentation();
    EXPECT_FLOAT_EQ(level.Objectives().GetPresentationClock(), -kAppearDelay);
    // Steps of an eighth of a second hit the boundaries exactly.
    std::vector<std::pair<float, bool>> launches;
    for (int step = 0; step < 72; ++step) {
        StopSounds();
        const size_t before = m_interface.launches.size();
        level.Objectives().UpdatePresentation(0.125);
        const bool bang = level.Sounds().IsFXPlaying("firework1") || level.Sounds().IsFXPlaying("firework2");
        if (m_interface.launches.size() > before)
            launches.emplace_back(level.Objectives().GetPresentationClock(), bang);
        else
            EXPECT_FALSE(bang) << "no bang without a firework at " << level.Objectives().GetPresentationClock();
    }
    EXPECT_FLOAT_EQ(level.Objectives().GetPresentationClock(), 8.0f);
    // Nothing at 0 (the remainders change sign there); the volume 1 - clock / 6 is 0 at 6, and
    // the decay time ends the show: no firework from then on, however long the banner stays.
    const std::vector<std::pair<float, bool>> expected{{1.5f, true}, {3.0f, true}, {4.5f, true}};
    EXPECT_EQ(launches, expected);
}

} // namespace

} // namespace LevelTest
