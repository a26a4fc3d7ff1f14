#pragma once
// The quest manager in the lobby of tests/game/level/units/UnitFixture.h (with its three real units,
// its point of interest and its item): the level's load makes the manager through the story
// maker the fixture installs, and the test fills the stages there, as the story does. Objects
// added before the load stand in the lobby.
//
// Quests, stages and records without a level use the game only for its locale (StartOnce).
#include <functional>
#include <initializer_list>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/core/io/Locale.h"
#include "game/quests/HotelQuestManager.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "tests/game/level/units/UnitFixture.h"

namespace QuestTest {

using Engine::ref_ptr;
using QuestRef = ref_ptr<CHotelBaseQuest>;
using Filler = std::function<void(CHotelQuestManager&)>;

// The story maker of the tests: the real manager, filled by the test; no tutorial.
class CTestStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) override
    {
        auto made = std::make_unique<CHotelQuestManager>(&level);
        made->currentStage = 1;
        if (fill)
            fill(*made);
        manager = made.get();
        return made;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return nullptr;
    }

    Filler fill;
    CHotelQuestManager* manager = nullptr;
};

// A stage of the quests given.
inline ref_ptr<CHotelStage> MakeStage(std::initializer_list<QuestRef> quests, float hintTime = 0.0f)
{
    ref_ptr<CHotelStage> stage(new CHotelStage);
    stage->hintTime = hintTime;
    for (const QuestRef& quest : quests)
        stage->AddQuest(quest);
    return stage;
}

template <class T, class... Args>
ref_ptr<T> Make(Args&&... args)
{
    return ref_ptr<T>(new T(std::forward<Args>(args)...));
}

// A quest that stays open: it waits for a key nothing fires.
inline ref_ptr<CHotelManyToOneQuest> Waiting(int32_t keyId)
{
    const ref_ptr<CHotelManyToOneQuest> quest = Make<CHotelManyToOneQuest>(keyId);
    quest->AddTriggerKey(99999);
    return quest;
}

// The bytes an archive writes.
template <class F>
std::vector<uint8_t> Written(F&& write)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    write(archive);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Reads the bytes with an archive.
template <class F>
void ReadBack(std::vector<uint8_t> bytes, F&& read)
{
    Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
    ::CArchive archive(&file, false);
    read(archive);
}

class CQuestFixture : public UnitTest::CUnitFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        if (!m_gameLocale.IsEmpty())
            GetHotelLocale()->SetActiveLocale(m_gameLocale.c_str());
        CUnitFixture::TearDown();
    }

    // The game with its locale. For the test, a copy of the game's language is active in which
    // the texts given replace or add to the game's own and the keys of `without` are missing
    // (the demo's texts may change; a test states the texts it reads). The game's language is
    // active again after the test.
    void StartWithTexts(std::initializer_list<std::pair<const char*, const char*>> texts = {},
                        std::initializer_list<const char*> without = {})
    {
        StartOnce();
        Engine::CLocaleManager* manager = GetHotelLocale();
        if (m_gameLocale.IsEmpty())
            m_gameLocale = manager->GetActiveLocale()->GetName();
        const Engine::CLocaleManager::CLocale* game = nullptr;
        for (int i = 0; i < manager->GetLocaleCount(); ++i)
            if (manager->GetLocale(i)->GetName() == m_gameLocale)
                game = manager->GetLocale(i);
        ASSERT_NE(game, nullptr);
        static int copies = 0;
        const std::string name = std::string(m_gameLocale.c_str()) + "-test-" + std::to_string(++copies);
        auto copy = std::make_unique<Engine::CLocaleManager::CLocale>(Engine::CString(name.c_str()));
        std::set<std::string> replaced;
        for (const auto& [key, text] : texts) {
            copy->AddString(key, text);
            replaced.insert(key);
        }
        for (const char* key : without)
            replaced.insert(key);
        for (const auto& [key, entry] : game->GetStrings())
            if (!replaced.count(key.c_str()))
                copy->AddString(key, entry.text);
        for (const auto& [key, font] : game->GetFonts())
            copy->AddFont(key, font);
        manager->AddLocale(std::move(copy));
        manager->SetActiveLocale(name.c_str());
    }

    // The lobby with the objects add puts into the builder; fill makes the stages.
    CHotelLevel& Load(const std::function<void()>& add, const Filler& fill)
    {
        StartOnce();
        m_story.fill = fill;
        InstallStoryMaker(&m_story);
        Builder();
        if (add)
            add();
        CHotelLevel& level = LoadLobby();
        return level;
    }
    CHotelQuestManager& Quests() const { return *m_story.manager; }

    // A plain scene object of the class in the lobby, at a cell, hoverable once loaded.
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
    bool Held(int32_t id) const
    {
        return m_level->GetInventory()->Contains(m_level->Objects().GetObjectById(id).Get());
    }

    CTestStory m_story;
    // The name of the game's own language while a test's copy is active.
    Engine::CString m_gameLocale;
};

} // namespace QuestTest
