// The scene objects' own sub-scenes on the lobby of the story fixture: a used object asks the
// game screen to play its sub-scene for the sub-scene's length at the scene's speed, keeps the
// screen's id until the screen reports the end (which finishes the use once), is finished at
// once when its sub-scene cannot be played (logged), is stopped with the others before a save
// (the turntable's disco aside, and an object a finish starts is stopped too) and is restarted
// from the beginning when the tutorial shows or hides it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/SimpleObjects.h"
#include "tests/game/level/units/StoryFixture.h"

namespace UnitTest {

namespace ObjectScenesTestIds {

constexpr int32_t kLamp = 18301;
constexpr int32_t kSecond = 18302;
constexpr int32_t kPlain = 18303;
constexpr int32_t kDisco = 2250;
constexpr int32_t kLampKey = 91301;
constexpr int32_t kSecondKey = 91302;
constexpr const char* kFlicker = "flicker";
// In scene units: the level's scene runs 5 a second, so the sub-scene lasts 1.5 seconds.
constexpr double kFlickerLength = 7.5;

// A game screen that plays the objects' scenes by recording them; ids count from 1.
class CObjectSceneScreen : public LevelTest::CScreenRecorder
{
public:
    int32_t StartObjectScene(const Engine::CString& placeFile, const Engine::CString& subScene,
                             double duration) override
    {
        started.push_back(std::string(placeFile.c_str()) + ":" + subScene.c_str());
        durations.push_back(duration);
        return refuse ? -1 : ++lastId;
    }
    void FinishLevelScene(int32_t sceneId) override { finished.push_back(sceneId); }

    std::vector<std::string> started;
    std::vector<double> durations;
    std::vector<int32_t> finished;
    int32_t lastId = 0;
    bool refuse = false;
};

} // namespace ObjectScenesTestIds

using namespace ObjectScenesTestIds;
using HotelObjects::CGamePlaceObject;

class ObjectScenes : public CStoryFixture
{
protected:
    void TearDown() override
    {
        if (m_level)
            m_level->SetGameScreen(nullptr);
        CStoryFixture::TearDown();
    }
    // The lobby with the sub-scene "flicker" in its scene and the objects add puts in; the
    // recording screen plays the level's scenes.
    CHotelLevel& LoadWithScene(const std::function<void()>& add)
    {
        CHotelLevel& level = Load([&] {
            m_builder->animatedSubScenes.push_back({kFlicker, kFlickerLength, {}});
            add();
        });
        level.SetGameScreen(&m_scenes);
        return level;
    }
    PlaceSDK::CPlaceSpriteObject* AddPlaying(const char* className, const std::string& name, int32_t id,
                                             const char* subScene, int32_t ownedKey)
    {
        PlaceSDK::CPlaceSpriteObject* object = Add(className, name, id);
        m_builder->String(object, "Subscene", subScene);
        if (ownedKey != 0)
            m_builder->Int(object, "ownedtrigger", ownedKey);
        return object;
    }
    static std::string KeyFired(int32_t key) { return "remove key -1 " + std::to_string(key) + " -1"; }

    CObjectSceneScreen m_scenes;
};

TEST_F(ObjectScenes, AUsedObjectPlaysItsSubsceneOnceAndTheReportedEndFinishesTheUse)
{
    CHotelLevel& level =
        LoadWithScene([&] { AddPlaying("HotelObjects::CGamePlaceObject", "lamp", kLamp, kFlicker, kLampKey); });
    CGamePlaceObject* lamp = Get(kLamp);
    ASSERT_TRUE(lamp);

    lamp->OnUsed();
    ASSERT_EQ(m_scenes.started, (std::vector<std::string>{"place/level01.place:flicker"}));
    EXPECT_DOUBLE_EQ(m_scenes.durations[0], 1.5) << "the length over the scene's speed";
    EXPECT_EQ(lamp->playingScene, 1);
    EXPECT_TRUE(lamp->IsPlayingScene());
    EXPECT_EQ(lamp->activated, 0) << "the use waits for the end";
    EXPECT_EQ(Count(KeyFired(kLampKey)), 0u);

    lamp->StartSubscene();
    EXPECT_EQ(m_scenes.started.size(), 1u) << "a running sub-scene is not asked for again";

    level.OnSceneFinished(2);
    EXPECT_EQ(lamp->playingScene, 1) << "another scene's end";
    level.OnSceneFinished(1);
    EXPECT_FALSE(lamp->IsPlayingScene());
    EXPECT_EQ(lamp->activated, 1);
    EXPECT_EQ(lamp->alpha, 0.0f);
    EXPECT_EQ(Count(KeyFired(kLampKey)), 1u);
    level.OnSceneFinished(1);
    EXPECT_EQ(Count(KeyFired(kLampKey)), 1u) << "the end finishes the use once";
    EXPECT_EQ(LogCount("cannot be played"), 0u);
}

TEST_F(ObjectScenes, ASubsceneThatCannotBePlayedIsLoggedAndTheUseFinishesAtOnce)
{
    struct SCase
    {
        const char* name;
        int32_t id;
        const char* subScene;
        bool screen;
        bool refuse;
        const char* why;
    };
    const std::vector<SCase> cases = {
        {"no screen", kLamp, kFlicker, false, false, "no game screen holds the level"},
        {"empty name", kSecond, "", true, false, "the name is empty"},
        {"unknown name", kPlain, "swing", true, false, "the level's scene has no sub-scene of that name"},
        {"screen refuses", kLamp + 10, kFlicker, true, true, "the game screen does not play it"},
    };
    CHotelLevel& level = LoadWithScene([&] {
        for (const SCase& c : cases)
            AddPlaying("HotelObjects::CGamePlaceObject", std::string("o") + std::to_string(c.id), c.id, c.subScene,
                       91400 + c.id - kLamp);
    });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        level.SetGameScreen(c.screen ? &m_scenes : nullptr);
        m_scenes.refuse = c.refuse;
        Get(c.id)->OnUsed();
        EXPECT_EQ(Get(c.id)->playingScene, -1);
        EXPECT_EQ(Get(c.id)->activated, 1) << "finished at once";
        EXPECT_EQ(Count(KeyFired(91400 + c.id - kLamp)), 1u);
        EXPECT_EQ(LogCount("The sub-scene '" + std::string(c.subScene) + "' of object " + std::to_string(c.id) +
                           " cannot be played: " + c.why),
                  1u);
    }
    EXPECT_EQ(m_scenes.started.size(), 1u) << "only the refusing screen was asked";
}

TEST_F(ObjectScenes, StoppingBeforeASaveFinishesEveryRunningSubsceneButTheDiscos)
{
    CHotelLevel& level = LoadWithScene([&] {
        AddPlaying("HotelObjects::CGamePlaceObject", "lamp", kLamp, kFlicker, kLampKey);
        // The lamp's key starts the second one's sub-scene.
        PlaceSDK::CPlaceSpriteObject* second =
            AddPlaying("HotelObjects::CHotelTriggeredObject", "second", kSecond, kFlicker, kSecondKey);
        m_builder->Int(second, "trigger", kLampKey);
        AddPlaying("HotelObjects::CGamePlaceObject", "disco", kDisco, kFlicker, 0);
        Add("HotelObjects::CGamePlaceObject", "plain", kPlain);
    });
    Get(kLamp)->OnUsed();
    Get(kDisco)->OnUsed();
    ASSERT_EQ(Get(kLamp)->playingScene, 1);
    ASSERT_EQ(Get(kDisco)->playingScene, 2);

    level.ObjectScenes().StopObjectScenes();
    EXPECT_EQ(Get(kLamp)->activated, 1);
    EXPECT_EQ(Count(KeyFired(kLampKey)), 1u);
    EXPECT_EQ(m_scenes.started.size(), 3u) << "the lamp's key started the second one";
    EXPECT_EQ(Get(kSecond)->playingScene, -1) << "and it was stopped in turn";
    EXPECT_EQ(Get(kSecond)->activated, 1);
    EXPECT_EQ(Count(KeyFired(kSecondKey)), 1u);
    EXPECT_EQ(m_scenes.finished, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Get(kDisco)->playingScene, 2) << "the turntable's scene is its own";
    EXPECT_EQ(Get(kPlain)->activated, 0);

    // The screen's reports of the ended scenes come later and change nothing.
    level.OnSceneFinished(1);
    level.OnSceneFinished(3);
    EXPECT_EQ(Count(KeyFired(kLampKey)), 1u);
    EXPECT_EQ(Count(KeyFired(kSecondKey)), 1u);
}

TEST_F(ObjectScenes, ShowingOrHidingAnObjectForTheTutorialRestartsItsSubscene)
{
    CHotelLevel& level = LoadWithScene([&] {
        AddPlaying("HotelObjects::CGamePlaceObject", "lamp", kLamp, kFlicker, kLampKey);
        Add("HotelObjects::CGamePlaceObject", "plain", kPlain);
    });
    CGamePlaceObject* lamp = Get(kLamp);
    lamp->SetVisible(false, true);

    level.Objects().SetObjectVisibleByPlaceObject(kLamp, true);
    EXPECT_EQ(lamp->visible, 1);
    EXPECT_EQ(lamp->playingScene, 1);
    EXPECT_TRUE(m_scenes.finished.empty());

    // Shown again while it runs: the running one ends without finishing the use, and the
    // sub-scene starts from its beginning.
    level.Objects().SetObjectVisibleByPlaceObject(kLamp, true);
    EXPECT_EQ(m_scenes.finished, (std::vector<int32_t>{1}));
    EXPECT_EQ(m_scenes.started.size(), 2u);
    EXPECT_EQ(lamp->playingScene, 2);
    EXPECT_EQ(lamp->activated, 0);
    level.OnSceneFinished(1);
    EXPECT_EQ(lamp->playingScene, 2) << "the end of the replaced scene finishes nothing";
    EXPECT_EQ(Count(KeyFired(kLampKey)), 0u);
    level.OnSceneFinished(2);
    EXPECT_EQ(lamp->activated, 1);
    EXPECT_EQ(Count(KeyFired(kLampKey)), 1u);

    // Hidden: the sub-scene plays again (on an object no longer shown).
    level.Objects().SetObjectVisibleByPlaceObject(kLamp, false);
    EXPECT_EQ(lamp->visible, 0);
    EXPECT_EQ(lamp->playingScene, 3);

    // An object without a sub-scene is only shown or hidden.
    level.Objects().SetObjectVisibleByPlaceObject(kPlain, false);
    EXPECT_EQ(Get(kPlain)->visible, 0);
    EXPECT_EQ(Get(kPlain)->activated, 0);
    EXPECT_EQ(m_scenes.started.size(), 3u);
    EXPECT_EQ(LogCount("SetObjectVisibleByPlaceObject"), 0u) << "no refusal";
}

} // namespace UnitTest
