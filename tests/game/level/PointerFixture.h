#pragma once
// The level's pointer input driven as the player drives it: the game in a real SDL window on
// the Direct3D 8 driver's OpenGL backend, mouse events pushed into SDL, turned into window
// messages by the window layer, polled into the mouse record and copied by the part manager,
// then one level update. The left-button-down of the game level dialog (which sets the level's
// press latch) is played by the fixture: a button that went down in this poll sets the latch,
// as the dialog's handler does.
//
// The level: three active rooms in a row on the cells x 100..130, y 100..110 (west 1, middle 2,
// east 3) with open passages, an inactive cellar 4 with no way in, the game screen's sound
// bank, a story maker whose quest manager answers the pointer input's questions from sets the
// test fills, and a game screen in plain play. The camera shows the rooms at zoom 1.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/base/Random.h"
#include "engine/core/io/File.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPart.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatterns.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/shell/GameFixture.h"
#include "tools/demogame/DemoGame.h"
#include "tools/demogame/Level.h"

namespace LevelTest {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// A quest manager whose answers to the pointer input are what the test puts into its sets.
class CPointerQuests : public CQuestRecorder
{
public:
    bool HasUseQuestForPair(int32_t item, int32_t target, int32_t flag) const override
    {
        return usePairs.count({item, target, flag}) != 0;
    }
    bool IsItemInOpenQuest(int32_t object, int32_t a, int32_t b, int32_t c) const override
    {
        return openItems.count({object, a, b, c}) != 0;
    }
    bool HasKeyQuestOn(int32_t target) const override { return keyTargets.count(target) != 0; }
    bool HasCardQuestOn(int32_t target) const override { return cardTargets.count(target) != 0; }

    std::set<std::tuple<int32_t, int32_t, int32_t>> usePairs;
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> openItems;
    std::set<int32_t> keyTargets;
    std::set<int32_t> cardTargets;
};

class CPointerStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto quests = std::make_unique<CPointerQuests>();
        made = quests.get();
        return quests;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return std::make_unique<CTutorialRecorder>(&events);
    }
    CPointerQuests* made = nullptr;
    EventList events;
};

// The screen the level's tests put in place of the splash, which would take the test's clicks
// for itself: it does nothing with the pointer.
class CQuietPart : public CHotelPart
{
public:
    using CHotelPart::CHotelPart;
    static Engine::ref_ptr<CHotelPart> Make(CHotelPartManager& parts, bool /*newGame*/)
    {
        return Engine::ref_ptr<CHotelPart>(new CQuietPart(&parts));
    }
};

// The game screen's resource set with the game screen's sound part.
class CPointerGameData : public HotelData::CHotelGameData
{
public:
    using HotelData::CHotelGameData::CHotelGameData;
    void LoadGameSounds() { LoadSoundPart(HotelShell::kSoundPartGame); }
};

class CPointerFixture : public ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>
{
protected:
    using Base = ShellTest::CGameFixture<D3D8DriverTest::D3D8DriverOpenGLFixture>;
    static constexpr int32_t kWest = 1;
    static constexpr int32_t kMiddle = 2;
    static constexpr int32_t kEast = 3;
    static constexpr int32_t kCellar = 4;
    static constexpr float kCameraX = 2400.0f;
    static constexpr float kCameraY = 0.0f;

    void SetUp() override
    {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_override = m_work->Root() / "override";
        std::filesystem::create_directories(m_override);
        CFileManager::Get().AddFolder(m_override.c_str());
        Engine::CRandom::Global().Seed(20240);
        InstallStoryMaker(&m_story);
        m_builder = std::make_unique<DemoGame::CLevelBuilder>(false);
        m_builder->Layer("PreObjectsLayer");
    }
    void TearDown() override
    {
        m_level.reset();
        m_data.Reset();
        InstallStoryMaker(nullptr);
        RegisterPartMaker(HotelShell::kPartMainMenu, nullptr);
        Base::TearDown();
    }

    void WriteOverride(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = m_override / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     std::streamsize(bytes.size()));
    }

    // An object of the test standing with its bottom centre on a cell point.
    PlaceSDK::CPlaceSpriteObject* AddObject(const char* className, int32_t id, float cx, float cy, float w, float h,
                                            const char* sprite)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        return m_builder->Object("ObjectsActive", "object-" + std::to_string(id), className, id, p.x, p.y, w, h,
                                 sprite);
    }

    // The rooms (and whatever the test added), loaded as the game screen loads the level, the
    // screen's steps run until no screen change is pending.
    CHotelLevel& LoadRooms()
    {
        RegisterPartMaker(HotelShell::kPartMainMenu, &CQuietPart::Make);
        StartGame(0);
        for (int i = 0; i < 100 && (Parts().IsChangePending() || Parts().IsInTransition()); ++i)
            Step();
        Parts().RequestState(HotelShell::kStateMainMenu, false, true, true, false);
        for (int i = 0; i < 100 && (Parts().IsChangePending() || Parts().IsInTransition()); ++i)
            Step();
        EXPECT_FALSE(Parts().IsChangePending() || Parts().IsInTransition());
        m_builder->Room("west", kWest, {100, 100, 110, 110}, true);
        m_builder->Room("middle", kMiddle, {110, 100, 120, 110}, true);
        m_builder->Room("east", kEast, {120, 100, 130, 110}, true);
        m_builder->Room("cellar", kCellar, {100, 120, 110, 130}, false);
        m_builder->Portal("west-middle", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
        m_builder->Portal("middle-east", {118, 102, 122, 108}, 0, 0, 120, 102, 120, 108);
        m_builder->Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", m_builder->Bytes());
        auto* data = new CPointerGameData(m_application.get());
        m_data = data;
        data->Load();
        data->LoadLevelResources();
        data->LoadGameSounds();
        m_level = std::make_unique<CHotelLevel>(&Parts());
        m_level->Resources().SetResourceSet(m_data);
        m_level->Load();
        m_level->SetGameScreen(&m_screen);
        m_level->inputEnabled = true;
        for (int i = 0; i < 100 && m_level->IsScreenBusy(); ++i)
            Step();
        m_level->Camera().SetCameraPosition({kCameraX, kCameraY});
        PlayStep();
        return *m_level;
    }

    CPointerQuests& Quests() { return *m_story.made; }

    // The unit standing on a cell of a room.
    ref_ptr<CHotelUnit> PlaceUnit(int32_t id, float cx, float cy, int32_t roomId)
    {
        ref_ptr<CHotelUnit> unit = m_level->Units().FindUnit(id);
        EXPECT_TRUE(unit);
        if (unit) {
            unit->position = {cx, cy};
            unit->roomId = roomId;
        }
        return unit;
    }

    // ---- The player's input ----
    // The pointer keeps its place: a button goes down or up where the last move left it.
    void MoveTo(int x, int y)
    {
        CGameFixture::MoveTo(x, y);
        m_x = x;
        m_y = y;
    }
    void Button(bool down, Uint8 button = SDL_BUTTON_LEFT) { CGameFixture::Button(m_x, m_y, down, button); }
    // One main-loop step with the events pushed so far, the dialog's latch and right-button
    // hold, then the level's update as the game screen runs it.
    void PlayStep()
    {
        Step();
        const Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
        if (mouse->IsButtonPressedNow(0))
            m_level->PointerInput().SetPressLatch();
        if (mouse->IsButtonPressedNow(1))
            m_level->Interaction().rightButtonHeld = true;
        else if (mouse->currentButtons[1] == 0)
            m_level->Interaction().rightButtonHeld = false;
        m_level->Update(0.1, m_time);
    }
    void PlaySteps(int count)
    {
        for (int i = 0; i < count; ++i)
            PlayStep();
    }
    // Move, press, release: a step after each.
    void Click(int x, int y)
    {
        MoveTo(x, y);
        PlayStep();
        Button(true);
        PlayStep();
        Button(false);
        PlayStep();
    }
    void ClickWorld(const CVector2& world)
    {
        const CVector2 screen = m_level->Camera().WorldPointToScreen(world);
        Click(int(screen.x), int(screen.y));
    }
    // The screen point of a world point.
    Engine::Geometry::CPoint Screen(const CVector2& world) const
    {
        const CVector2 screen = m_level->Camera().WorldPointToScreen(world);
        return {int(screen.x), int(screen.y)};
    }
    // The middle of a unit's sprite, where it answers the pointer, and a cell's world point.
    CVector2 UnitMiddle(const CHotelUnit& unit) const
    {
        const CVector2 feet = m_level->Navigation().CellToWorld(unit.position.x, unit.position.y);
        return {feet.x, feet.y - float(unit.spriteHeight) * 0.5f};
    }
    CVector2 World(float cx, float cy) const { return m_level->Navigation().CellToWorld(cx, cy); }

    // The texts the message window was asked to show, in order.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        const std::string log = m_work->LogText();
        const std::string head = "CHotelLevel::ShowMessageWindow(\"";
        for (size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
            const size_t start = at + head.size();
            texts.push_back(log.substr(start, log.find("\")", start) - start));
        }
        return texts;
    }

    std::filesystem::path m_override;
    std::unique_ptr<DemoGame::CLevelBuilder> m_builder;
    ref_ptr<HotelData::CHotelGameData> m_data;
    std::unique_ptr<CHotelLevel> m_level;
    CPointerStory m_story;
    CScreenRecorder m_screen;
    int m_x = 0;
    int m_y = 0;
};

} // namespace LevelTest
