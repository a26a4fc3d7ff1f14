#pragma once
// Scene objects meeting the story's events on the lobby of tests/game/level/units/UnitFixture.h (with
// its three real units), with a quest manager and a tutorial that record what the objects tell
// them and answer an item's use as the test sets it.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

// The quests' side of an item's use, as the test sets it; every call is recorded.
class CUseQuests : public LevelTest::CQuestRecorder
{
public:
    using CQuestRecorder::CQuestRecorder;
    bool OnItemApplied(const SItemUse& use, SItemUseAnswer& out, CHotelUseResult& result) override
    {
        Record("item applied " + std::to_string(use.itemId) + " x" + std::to_string(use.itemQuantity) + " on " +
               std::to_string(use.targetId) + " by " + std::to_string(use.unitId) + (use.apply ? " apply" : " test"));
        out = answer;
        result = useResult;
        return accept;
    }
    bool IsQuestRepeatableAt(int32_t index, bool inCurrentStage) const override
    {
        Record("repeatable? " + std::to_string(index) + (inCurrentStage ? " current" : " pool"));
        return repeatable;
    }
    void CompleteQuestAt(int32_t index, bool inCurrentStage) override
    {
        Record("complete " + std::to_string(index) + (inCurrentStage ? " current" : " pool"));
    }
    void ResetRepeatableQuests() override { Record("reset repeatable"); }

    bool accept = false;
    SItemUseAnswer answer;
    CHotelUseResult useResult;
    bool repeatable = false;
};

class CPickTutorial : public LevelTest::CTutorialRecorder
{
public:
    using CTutorialRecorder::CTutorialRecorder;
    void OnObjectPicked(int32_t objectId) override { Record("picked " + std::to_string(objectId)); }
};

class CRecordingStory : public IHotelStoryMaker
{
public:
    explicit CRecordingStory(LevelTest::EventList* events) : m_events(events) {}
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto made = std::make_unique<CUseQuests>(m_events);
        quests = made.get();
        return made;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        auto made = std::make_unique<CPickTutorial>(m_events);
        tutorial = made.get();
        return made;
    }
    CUseQuests* quests = nullptr;
    CPickTutorial* tutorial = nullptr;

private:
    LevelTest::EventList* m_events;
};

class CStoryFixture : public CUnitFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CUnitFixture::TearDown();
    }

    // The lobby with the objects that add puts into the builder, with the named values given;
    // with story the recording quests and tutorial, else none.
    CHotelLevel& Load(const std::function<void()>& add, const std::map<std::string, std::string>& values = {},
                      bool story = true)
    {
        if (!values.empty())
            OverrideValues(values);
        StartOnce();
        if (story)
            InstallStoryMaker(&m_story);
        Builder();
        add();
        CHotelLevel& level = LoadLobby();
        events.clear();
        return level;
    }
    // A plain scene object of the class in the lobby, standing at a cell.
    PlaceSDK::CPlaceSpriteObject* Add(const char* className, const std::string& name, int32_t id, float cx = 130,
                                      float cy = 130, float w = 40, float h = 40)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        return m_builder->Object("ObjectsActive", name, className, id, p.x, p.y, w, h);
    }
    template <class T = HotelObjects::CGamePlaceObject>
    T* Get(int32_t id) const
    {
        return Engine::DynamicCast<T>(m_level->Objects().GetObjectById(id).Get());
    }
    size_t Count(const std::string& event) const { return size_t(std::count(events.begin(), events.end(), event)); }
    bool Held(const HotelObjects::IGameObject* object) const { return m_level->GetInventory()->Contains(object); }

    LevelTest::EventList events;
    CRecordingStory m_story{&events};
};

} // namespace UnitTest
