#pragma once
// The three rooms of tests/game/level/units/UnitWalkFixture.h with a quest manager that records the
// buttons' triggers and a game screen that records the level's own scenes, for the buttons,
// the teleports, the terminal and the turntable. Objects are sprite objects of the data set's
// pictures, as the hotel has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/SceneObjects.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/level/units/UnitWalkFixture.h"

namespace LevelTest {

// The button triggers as they came: (set, object id).
class CButtonQuests : public CQuestRecorder
{
public:
    void SetTrigger(bool set, int32_t objectId) override { triggers.emplace_back(set, objectId); }
    std::vector<std::pair<bool, int32_t>> triggers;
};

using CButtonStory = LevelTest::CQuestsOnlyStory<CButtonQuests>;

// A game screen that plays the level's scenes by recording them.
class CSceneScreen : public CScreenRecorder
{
public:
    int32_t StartLevelScene(const Engine::CString& placeFile, const Engine::CString& subScene) override
    {
        started.push_back(std::string(placeFile.c_str()) + ":" + subScene.c_str());
        return ++lastId;
    }
    void FinishLevelScene(int32_t sceneId) override { finished.push_back(sceneId); }

    std::vector<std::string> started;
    std::vector<int32_t> finished;
    int32_t lastId = 0;
};

class CButtonFixture : public CUnitWalkFixture
{
protected:
    using CVector2 = Engine::Geometry::CVector2;

    void SetUp() override
    {
        CUnitWalkFixture::SetUp();
        InstallStoryMaker(&m_story);
    }
    void TearDown() override
    {
        if (m_level)
            m_level->SetGameScreen(nullptr);
        CUnitWalkFixture::TearDown();
        InstallStoryMaker(nullptr);
    }

    // An object of the class on a cell, drawn with the picture (none: an area), used from the
    // stand cell (its location's control point).
    PlaceSDK::CPlaceSpriteObject* AddAt(const char* className, const std::string& name, int32_t id, CVector2 at,
                                        CVector2 stand, const char* sprite)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(at.x, at.y);
        PlaceSDK::CPlaceSpriteObject* object =
            m_builder->Object("ObjectsActive", name, className, id, p.x, p.y, 32, 32, sprite);
        m_builder->WorldControlPoint(object, "Control", p.x, p.y);
        const DemoGame::CPlaceBuilder::SPoint s = DemoGame::CellToWorld(stand.x, stand.y);
        PlaceSDK::CPlaceSpriteObject* location = m_builder->Area(m_builder->Layer("Location"), name, s.x - 4, s.y - 4, 8, 8);
        m_builder->WorldControlPoint(location, "Control", s.x, s.y);
        return object;
    }
    // The level with the recording screen.
    CHotelLevel& Load()
    {
        CHotelLevel& level = LoadRooms();
        level.SetGameScreen(&m_screen);
        return level;
    }

    template <class T = HotelObjects::IGameObject>
    T* Get(int32_t id) const
    {
        return Engine::DynamicCast<T>(m_level->Objects().GetObjectById(id).Get());
    }
    CButtonQuests& Quests() { return *m_story.quests; }
    // Steps the unit's order until the running command is of the kind (at most limit steps).
    bool RunUntilCommand(HotelObjects::CHotelUnit& unit, int32_t kind, int limit = 300)
    {
        for (int i = 0; i < limit && unit.GetPattern(); ++i) {
            if (unit.GetPattern()->GetCurrentCommandKind() == kind && unit.GetPattern()->notStarted == 0)
                return true;
            StepOrder(unit, 0.1);
        }
        return unit.GetPattern() && unit.GetPattern()->GetCurrentCommandKind() == kind;
    }
    // Steps the unit's order until it ends; the steps taken.
    int RunOrder(HotelObjects::CHotelUnit& unit, int limit = 400)
    {
        int steps = 0;
        while (steps < limit && StepOrder(unit, 0.1))
            ++steps;
        return steps;
    }
    size_t LogCount(const std::string& part) const
    {
        const std::string log = m_work->LogText();
        size_t count = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
            ++count;
        return count;
    }
    // The frame the object's sprite shows.
    static int32_t ShownFrame(const HotelObjects::CGamePlaceObject& object)
    {
        const auto* sprite = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object.GetMainLink().GetObject()->GetObject());
        return sprite ? sprite->GetFrame() : -1;
    }

    static void SetShownFrame(HotelObjects::CGamePlaceObject& object, int32_t frame)
    {
        if (auto* sprite = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object.GetMainLink().GetObject()->GetObject()))
            sprite->SetFrame(frame);
    }
    static void ExpectAt(const HotelObjects::CHotelUnit& unit, const CVector2& cell)
    {
        EXPECT_NEAR(unit.position.x, cell.x, 0.01f);
        EXPECT_NEAR(unit.position.y, cell.y, 0.01f);
    }

    CButtonStory m_story;
    CSceneScreen m_screen;
};

} // namespace LevelTest
