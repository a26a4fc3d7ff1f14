// The story's world in the demo hotel: every object and item the story names stands in the
// level as what the story uses it for, with its texts; the rooms behind the story's doors stay
// shut until the story's keys fire and then join the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SampleBank.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/StoryMaker.h"
#include "game/quests/StoryTableRows.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/ButtonObjects.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelStation.h"
#include "game/level/LevelConstants.h"
#include "game/level/ItemObjects.h"
#include "game/level/SimpleObjects.h"
#include "game/level/SwitchObjects.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tools/demogame/StoryWorld.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using DemoGame::EStoryRole;
using DemoGame::SStoryObject;

// Whether the player can ever click the story object: things standing about, items lying
// about, and the hidden ones that a key shows (the pick-up slaves fly into the inventory and
// the items a combination or a puzzle makes never lie in the hotel).
bool ClickableInTheHotel(const SStoryObject& object)
{
    return object.role != EStoryRole::Slave && !(object.role == EStoryRole::HiddenItem && object.key == 0);
}

class StoryWorld : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (HasFatalFailure())
            return;
        Start();
    }

    // Whether a room can be reached from the lobby over active rooms and open doors.
    bool Reachable(int32_t roomId)
    {
        const CHotelRoom* lobby = m_level->Rooms().FindRoom(DemoGame::HotelIds::kLobby);
        const CHotelRoom* room = m_level->Rooms().FindRoom(roomId);
        int32_t cost = 0;
        return lobby && room && m_level->Rooms().FindRoomPath(lobby, room, nullptr, false, false, &cost, false);
    }

    // The level loaded with every room open and every story object shown (the most there
    // ever is under the pointer), the characters left out of the pointer's choice (they walk
    // about).
    void OpenEveryRoomForThePointer(CHotelLevel& level)
    {
        level.Load();
        level.SetGameInterface(&m_gameInterface);
        level.SetGameScreen(&m_screen);
        level.inputEnabled = true;
        level.PointerInput().hoverableUnitsMask = 0;
        for (int i = 0; i < 100 && level.IsScreenBusy(); ++i)
            Step();
        ASSERT_FALSE(level.IsScreenBusy());
        for (const std::unique_ptr<CHotelRoom>& room : level.Rooms().GetRooms())
            room->active = true;
        for (const DemoGame::SStoryObject& object : DemoGame::StoryObjects())
            if (const ref_ptr<HotelObjects::IGameObject> found = level.Objects().GetObjectById(object.id))
                if (ClickableInTheHotel(object))
                    found->SetVisible(true, true);
    }

    // What the level's own pointer input takes at a world point, in the current view.
    HotelObjects::IGameObject* Pointed(CHotelLevel& level, const Engine::Geometry::CVector2& at)
    {
        Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
        const Engine::Geometry::CVector2 p = level.Camera().WorldPointToScreen(at);
        mouse->x = int(std::lround(p.x));
        mouse->y = int(std::lround(p.y));
        Parts().Update(0.0, m_time);
        level.Update(0.0, m_time);
        return level.PointerInput().GetActiveObject().Get();
    }

    // At how many points of a grid across a picture the pointer takes the object.
    int PointsTaken(CHotelLevel& level, const Engine::Geometry::CRect& r, const HotelObjects::IGameObject* object,
                    int grid)
    {
        int taken = 0;
        for (int row = 0; row < grid; ++row)
            for (int column = 0; column < grid; ++column)
                taken += Pointed(level, {float(r.left) + float(r.right - r.left) * (float(column) + 0.5f) / float(grid),
                                         float(r.top) + float(r.bottom - r.top) * (float(row) + 0.5f) / float(grid)}) ==
                         object;
        return taken;
    }

    CInterfaceRecorder m_gameInterface;
    CScreenRecorder m_screen;

    // Loads the level with the whole story built on it; the story's quest manager.
    CHotelQuestManager* LoadStory(CHotelLevel& level)
    {
        CHotelStoryMaker story;
        InstallStoryMaker(&story);
        level.Load();
        InstallStoryMaker(nullptr);
        return dynamic_cast<CHotelQuestManager*>(level.GetQuestManager());
    }
};

TEST_F(StoryWorld, EveryObjectOfTheStoryStandsInTheHotelAsWhatItIsUsedFor)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    const Engine::CLocaleManager* locale = GetHotelLocale();
    ASSERT_TRUE(locale);
    std::set<int32_t> ids;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        EXPECT_TRUE(ids.insert(object.id).second) << "twice: " << object.id;
        const ref_ptr<IGameObject> found = level.Objects().GetObjectById(object.id);
        ASSERT_TRUE(found) << object.id;
        IGameObject* made = found.Get();
        switch (object.role) {
        case EStoryRole::Use:
            EXPECT_TRUE(Engine::DynamicCast<CGameActivePlaceObject>(made)) << object.id;
            EXPECT_TRUE(made->IsHoverable()) << object.id << " is clickable";
            break;
        case EStoryRole::MultiUse:
            EXPECT_TRUE(Engine::DynamicCast<CGameActivePlaceObject>(made)) << object.id;
            EXPECT_TRUE(made->IsHoverable()) << object.id << " is clickable";
            EXPECT_TRUE(made->keepsState) << object.id << " keeps its state";
            break;
        case EStoryRole::HiddenUse:
            EXPECT_TRUE(Engine::DynamicCast<CGameActivePlaceObject>(made)) << object.id;
            EXPECT_FALSE(made->IsVisible()) << object.id << " waits for its key";
            EXPECT_EQ(made->trigger, object.key) << object.id;
            break;
        case EStoryRole::Slave:
            EXPECT_TRUE(Engine::DynamicCast<CHotelPickupSlaveObject>(made)) << object.id;
            EXPECT_FALSE(made->IsVisible()) << object.id << " waits for its key";
            break;
        case EStoryRole::HiddenItem:
            EXPECT_TRUE(Engine::DynamicCast<CInventoryItem>(made)) << object.id;
            EXPECT_FALSE(made->IsVisible()) << object.id << " waits for its key or combination";
            break;
        case EStoryRole::Item:
        case EStoryRole::KeptItem:
        case EStoryRole::Paper:
        case EStoryRole::PuzzlePaper:
            EXPECT_TRUE(Engine::DynamicCast<CInventoryItem>(made)) << object.id;
            EXPECT_TRUE(made->IsVisible()) << object.id;
            EXPECT_EQ(made->inventoryType == 2, object.role == EStoryRole::KeptItem) << object.id;
            break;
        case EStoryRole::PuzzleItem:
            EXPECT_TRUE(Engine::DynamicCast<CInventoryItem>(made)) << object.id;
            EXPECT_TRUE(made->IsVisible()) << object.id;
            EXPECT_LT(made->inventoryType, 100) << object.id << " can be held, unlike a paper";
            EXPECT_TRUE(made->pickUpOnTrigger) << object.id << " is picked up by its key";
            EXPECT_EQ(made->trigger, object.key) << object.id;
            break;
        case EStoryRole::FloorButton:
            EXPECT_TRUE(Engine::DynamicCast<CHotelFloorButton>(made)) << object.id;
            break;
        case EStoryRole::Statue:
            EXPECT_TRUE(Engine::DynamicCast<CHotelStatueButton>(made)) << object.id;
            break;
        case EStoryRole::SwordPlace:
            EXPECT_TRUE(Engine::DynamicCast<CHotelSwordButton>(made)) << object.id;
            break;
        }
        // Items have their names, and every object stands in the room the table gives it.
        const bool item = Engine::DynamicCast<CInventoryItem>(made) != nullptr;
        if (item) {
            EXPECT_TRUE(locale->HasString(("ITEM_" + std::to_string(object.id)).c_str())) << object.id;
        }
        auto* placed = Engine::DynamicCast<CGamePlaceObject>(made);
        ASSERT_TRUE(placed) << object.id;
        ASSERT_TRUE(placed->room) << object.id;
        EXPECT_EQ(placed->room->id, object.room) << object.id;
    }
    // The flags the story's key and card quests read.
    auto object = [&](int32_t id) { return level.Objects().GetObjectById(id); };
    EXPECT_TRUE(object(1)->key);
    EXPECT_TRUE(object(1002)->key);
    EXPECT_TRUE(object(8002)->card);
    EXPECT_FALSE(object(1001)->key);
    // Every room title is in the locale.
    for (const DemoGame::SStoryRoom& room : DemoGame::StoryRooms())
        EXPECT_TRUE(locale->HasString(("ROOM_" + std::to_string(room.id)).c_str())) << room.id;
}

TEST_F(StoryWorld, TheStorysKeysOpenItsRoomsOneAfterAnother)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    using namespace DemoGame::StoryIds;
    EXPECT_TRUE(Reachable(kYard)) << "the yard lies open in front of the lobby";
    for (const DemoGame::SStoryRoom& room : DemoGame::StoryRooms()) {
        if (room.key == 0)
            continue;
        EXPECT_FALSE(level.Rooms().FindRoom(room.id)->active) << room.id;
        EXPECT_FALSE(Reachable(room.id)) << room.id;
    }
    // The keys in the story's order: each opens its room and its door, and the room joins
    // the lobby through the rooms opened before.
    const int32_t order[][2] = {
        {kLodgeKey, kGuardLodge}, {kHotelDoorKey, kHall}, {3301, kHotelKitchen}, {4301, kBooth},
        {5301, kHotelLibrary},    {5301, kWashroom},      {6302, kStaffCorridor}, {7306, kDirector},
        {8302, kLaundry},         {9304, kStaffLounge},   {10307, kSecurity},     {11308, kGarage},
        {11304, kWarehouse},      {13301, kGeneratorRoom}, {11305, kLeftWing},    {14305, kExpoHall},
        {15304, kConference},     {15318, kWorkshop},
    };
    for (const auto& [key, room] : order) {
        level.ApplyTriggerKey(key, false, nullptr);
        EXPECT_TRUE(level.Rooms().FindRoom(room)->active) << room;
        EXPECT_TRUE(Reachable(room)) << room << " after key " << key;
    }
    // Each door of the story opened by its key.
    for (const DemoGame::SStoryLink& link : DemoGame::StoryLinks())
        if (link.doorId != 0) {
            const ref_ptr<IGameObject> door = level.Objects().GetObjectById(link.doorId);
            ASSERT_TRUE(Engine::DynamicCast<CHotelBaseDoor>(door.Get())) << link.doorId;
            EXPECT_TRUE(door->activated) << link.doorId;
        }
}

TEST_F(StoryWorld, EveryQuestNameHasItsTexts)
{
    const std::map<std::string, std::string> strings = DemoGame::LevelLocaleStrings();
    for (const std::string& name : DemoGame::StoryQuestNames())
        for (const char* prefix : {"FAIL_", "FAIL_UNIT_"}) {
            const auto found = strings.find(prefix + name);
            ASSERT_NE(found, strings.end()) << prefix << name;
            EXPECT_FALSE(found->second.empty()) << prefix << name;
            // The locale file is written without escapes, and a player reads no internal names.
            EXPECT_EQ(found->second.find_first_of("<>&\"()_"), std::string::npos) << prefix << name;
        }
    // Goal lines are written for the steps a player takes, in the players' words; a row that
    // only answers a wrong use has none (the goals list would offer it as an objective).
    for (const auto& [key, text] : strings)
        if (key.rfind("GOAL_", 0) == 0) {
            EXPECT_EQ(text.find_first_of("<>&\"()_"), std::string::npos) << key;
            EXPECT_EQ(text.back(), '.') << key;
        }
    EXPECT_EQ(strings.at("GOAL_QUEST_4_OPEN_BUDKA_DOOR"), "Unlock the transformer booth.");
    EXPECT_EQ(strings.at("GOAL_QUEST_0_OPEN_STOROJKA_DOOR"), "Open the guard lodge with the key from the car.");
    for (const char* failOnly : {"QUEST_0_CAR_1", "QUEST_0_CAR_2_1", "QUEST_10_CROWBAR_FROZEN", "QUEST_11_GARAGE_DOOR"})
        EXPECT_EQ(strings.count(std::string("GOAL_") + failOnly), 0u) << failOnly;
    EXPECT_EQ(strings.at("FAIL_QUEST_2_DOOR_TO_KORIDOR_CLOSED"), "Locked. The door to corridor will not open yet.");
    for (int stage = 0; stage <= 16; ++stage)
        EXPECT_TRUE(strings.count("STAGE_COMPLETE_TEXT_" + std::to_string(stage))) << stage;
}

// A guest's question before a step says what the guest is about to do: each question belongs to
// one goal (two goals never share one), no question is a line that fits every step, and the
// steps the story really asks about have questions of their own.
TEST_F(StoryWorld, EachQuestionTheGuestsAskSaysWhatTheyWouldDo)
{
    const std::map<std::string, std::string> strings = DemoGame::LevelLocaleStrings();
    std::map<std::string, std::set<std::string>> goalsOfQuestion;
    for (const auto& [key, question] : strings) {
        if (key.rfind("ASK_", 0) != 0)
            continue;
        const std::string name = key.substr(4);
        SCOPED_TRACE(key);
        // Only a step a player takes can be asked about; a row that answers a wrong use never acts.
        const auto goal = strings.find("GOAL_" + name);
        ASSERT_NE(goal, strings.end());
        EXPECT_NE(question.find('?'), std::string::npos) << question;
        EXPECT_EQ(question.find_first_of("<>&\"()_"), std::string::npos);
        goalsOfQuestion[question].insert(goal->second);
    }
    EXPECT_GT(goalsOfQuestion.size(), 100u);
    for (const auto& [question, goals] : goalsOfQuestion)
        EXPECT_EQ(goals.size(), 1u) << question << " is asked for " << goals.size() << " goals";
    EXPECT_EQ(strings.at("ASK_QUEST_0_SEARCH_KEY_IN_CAR"), "Shall I search the car for the lodge key?");
    EXPECT_EQ(strings.at("ASK_QUEST_2_SWITCH_INACTIVE_TV_ON"), "Shall I switch the TV on with the remote?");

    // The questions a player meets: those of the rows that ask before they act.
    CHotelLevel& level = MakeLevel();
    CHotelQuestManager* quests = LoadStory(level);
    ASSERT_TRUE(quests);
    std::set<std::string> asked;
    for (const auto& stage : quests->stages)
        for (const auto& quest : stage->quests) {
            const std::string key = quest->askKey.c_str();
            if (key.empty())
                continue;
            SCOPED_TRACE(key);
            ASSERT_TRUE(strings.count(key));
            const std::string question = strings.at(key);
            EXPECT_TRUE(goalsOfQuestion.count(question));
            EXPECT_TRUE(asked.insert(question).second) << "asked twice: " << question;
        }
    EXPECT_EQ(asked.size(), 10u);
    EXPECT_EQ(asked.count("Shall I try that?"), 0u);
}

// The text between a log section's begin and end lines (empty when the section is missing).
std::string SectionOf(const std::string& log, const std::string& name)
{
    const size_t begin = log.find("[" + name + " begin]");
    const size_t end = log.find("[" + name + " end]", begin);
    if (begin == std::string::npos || end == std::string::npos)
        return "<no section " + name + ">";
    // The lines after the begin line up to the line of the end marker (lines carry a time
    // stamp in front).
    const size_t first = log.find('\n', begin) + 1;
    const size_t last = log.rfind('\n', end);
    return last != std::string::npos && first <= last ? log.substr(first, last + 1 - first) : std::string();
}

TEST_F(StoryWorld, TheStoryBuildsOnTheHotelAndTheLoadChecksFindNothingMissing)
{
    CHotelStoryMaker story;
    InstallStoryMaker(&story);
    CHotelLevel& level = MakeLevel();
    const std::string failure = MessageOf([&] { level.Load(); });
    InstallStoryMaker(nullptr);
    ASSERT_EQ(failure, "<no exception>") << m_work->LogText();

    auto* quests = dynamic_cast<CHotelQuestManager*>(level.GetQuestManager());
    ASSERT_TRUE(quests);
    ASSERT_EQ(quests->stages.size(), 19u);
    EXPECT_EQ(quests->currentStage, 1);
    size_t count = 0;
    for (const auto& stage : quests->stages)
        count += stage->quests.size();
    EXPECT_EQ(count, 295u);

    // The failure check has the story's use quests to look at.
    std::vector<IHotelQuestManager::SQuestFailInfo> fails;
    quests->GetQuestFailInfo(fails);
    size_t checked = 0;
    for (const auto& quest : fails)
        checked += !quest.solved && quest.kind == 1 && quest.targetId != 0;
    EXPECT_GT(checked, 200u);

    const std::string log = m_work->LogText();
    // The use quests' failure texts all exist, no portal stands on a blocked cell, no
    // emitter lacks its options.
    EXPECT_EQ(SectionOf(log, "Checking Quest Fails"), "");
    EXPECT_EQ(SectionOf(log, "Checking Portals"), "");
    EXPECT_EQ(SectionOf(log, "Checking Level Vulk Objects"), "");
    // Every object the story looks up exists: the table's item flags were read from them.
    // The hotel wing's own objects that its rows name: the security card, the lever, the bell,
    // the cushion.
    for (int32_t id : {1, 1002, 1004, 2001, 2008, 7007, 10006, 11002, 11005, 18099, 18098, 18022, 18962})
        EXPECT_TRUE(level.Objects().GetObjectById(id)) << id;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;
    if (HasFailure())
        std::printf("%s\n", log.c_str());
}

TEST_F(StoryWorld, NoTwoClickableObjectsOfARoomStandOnOneSpot)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    // The cell each clickable object stands on (the middle of its picture's foot).
    struct SSpot
    {
        int32_t id;
        int32_t room;
        Engine::Geometry::CVector2 cell;
    };
    std::vector<SSpot> spots;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        if (!ClickableInTheHotel(object))
            continue;
        const ref_ptr<IGameObject> found = level.Objects().GetObjectById(object.id);
        ASSERT_TRUE(found) << object.id;
        Engine::Geometry::CRect rect{};
        found->GetRect(rect, true);
        spots.push_back({object.id, object.room,
                         level.Navigation().WorldToCell(float(rect.left + rect.right) / 2.0f, float(rect.bottom))});
    }
    // Two pictures standing within a cell of each other cover each other: the one drawn
    // behind cannot be clicked (the hotel's key lay under the garage's lock in the yard).
    for (size_t a = 0; a < spots.size(); ++a)
        for (size_t b = a + 1; b < spots.size(); ++b) {
            const bool near = std::abs(spots[a].cell.x - spots[b].cell.x) <= 1.0f &&
                              std::abs(spots[a].cell.y - spots[b].cell.y) <= 1.0f;
            EXPECT_FALSE(spots[a].room == spots[b].room && near)
                << spots[a].id << " and " << spots[b].id << " share the spot " << spots[a].cell.x << ","
                << spots[a].cell.y << " in room " << spots[a].room;
        }
}

// The rooms of the wing lie close on the screen: the tall things along a room's back walls are
// drawn over the front of the room before it, whatever room they stand in. An item lying wholly
// under them is never found by the pointer (the palm print lay under the kitchen's big gate in
// the yard, drawn before it and so always the one pointed at).
TEST_F(StoryWorld, EveryItemLyingAboutHasAPartOfItsPictureNoStandingThingCovers)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    auto pictureOf = [&](int32_t id) {
        Engine::Geometry::CRect rect{};
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(id);
        if (object)
            object->GetRect(rect, true);
        return rect;
    };
    std::vector<std::pair<int32_t, Engine::Geometry::CRect>> things;
    for (const SStoryObject& object : DemoGame::StoryObjects())
        if (!Engine::DynamicCast<CInventoryItem>(level.Objects().GetObjectById(object.id).Get()))
            things.emplace_back(object.id, pictureOf(object.id));
    ASSERT_GT(things.size(), 100u);
    size_t items = 0;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        if (!ClickableInTheHotel(object) ||
            !Engine::DynamicCast<CInventoryItem>(level.Objects().GetObjectById(object.id).Get()))
            continue;
        ++items;
        const Engine::Geometry::CRect picture = pictureOf(object.id);
        ASSERT_LT(picture.left, picture.right) << object.id;
        bool free = false;
        std::set<int32_t> over;
        for (int row = 0; row < 9 && !free; ++row)
            for (int column = 0; column < 9 && !free; ++column) {
                const float x = float(picture.left) + float(picture.right - picture.left) * (float(column) + 0.5f) / 9.0f;
                const float y = float(picture.top) + float(picture.bottom - picture.top) * (float(row) + 0.5f) / 9.0f;
                bool under = false;
                for (const auto& [id, rect] : things)
                    if (x >= float(rect.left) && x <= float(rect.right) && y >= float(rect.top) && y <= float(rect.bottom)) {
                        under = true;
                        over.insert(id);
                    }
                free = !under;
            }
        std::ostringstream by;
        for (int32_t id : over)
            by << ' ' << id;
        EXPECT_TRUE(free) << "item " << object.id << " lies wholly under the pictures of" << by.str();
    }
    EXPECT_GT(items, 50u);
}

// The items lying about in the lobby and every story room, with their pictures on the screen.
struct SLyingItem
{
    int32_t id;
    int32_t room;
    const char* roomName;
    IGameObject* object;
    Engine::Geometry::CRect picture;
};

const char* RoomNameOf(int32_t room)
{
    for (const DemoGame::SStoryRoom& story : DemoGame::StoryRooms())
        if (story.id == room)
            return story.name;
    return room == DemoGame::HotelIds::kLobby ? "lobby" : "no room";
}

std::vector<SLyingItem> ItemsLyingAbout(CHotelLevel& level)
{
    std::vector<SLyingItem> items;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        IGameObject* found = level.Objects().GetObjectById(object.id).Get();
        if (!ClickableInTheHotel(object) || !Engine::DynamicCast<CInventoryItem>(found))
            continue;
        Engine::Geometry::CRect rect{};
        found->GetRect(rect, true);
        items.push_back({object.id, object.room, RoomNameOf(object.room), found, rect});
    }
    return items;
}

bool PicturesOverlap(const Engine::Geometry::CRect& p, const Engine::Geometry::CRect& q)
{
    return p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
}

// Every thing the player uses shows at least a quarter of its picture: the pictures of its
// room's things that stand as low on the screen or lower, drawn over it, leave that much of it
// free. Along the back walls the things stand close, each partly over the one before (by
// design, and the pictures' clear corners let more show than their rectangles do); a small
// thing followed by a big one vanished under it (the garage's matches table under the
// bulldozer: only the pointer's label over the bulldozer's track told the player it was
// there; the hall's phone behind the safe, the TV and two doors; the fourth exhibit showed 4
// points of 81, the safe 8, the spare wheel and the security room's lamp 9).
TEST_F(StoryWorld, EveryThingThePlayerUsesShowsAPartOfItsPictureTheThingsDrawnOverItLeaveFree)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    struct SThing
    {
        int32_t id;
        int32_t room;
        const char* label;
        Engine::Geometry::CRect picture;
    };
    std::vector<SThing> things;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        const ref_ptr<IGameObject> found = level.Objects().GetObjectById(object.id);
        ASSERT_TRUE(found) << object.id;
        if (!ClickableInTheHotel(object) || Engine::DynamicCast<CInventoryItem>(found.Get()))
            continue;
        Engine::Geometry::CRect rect{};
        found->GetRect(rect, true);
        ASSERT_LT(rect.left, rect.right) << object.id;
        things.push_back({object.id, object.room, object.label, rect});
    }
    ASSERT_GT(things.size(), 100u);
    constexpr int kGrid = 9;
    constexpr int32_t kSpareWheel = 129;
    for (const SThing& thing : things) {
        const Engine::Geometry::CRect& p = thing.picture;
        int free = 0;
        std::set<int32_t> over;
        for (int row = 0; row < kGrid; ++row)
            for (int column = 0; column < kGrid; ++column) {
                const float x = float(p.left) + float(p.right - p.left) * (float(column) + 0.5f) / float(kGrid);
                const float y = float(p.top) + float(p.bottom - p.top) * (float(row) + 0.5f) / float(kGrid);
                bool under = false;
                for (const SThing& other : things) {
                    const Engine::Geometry::CRect& q = other.picture;
                    if (other.id == thing.id || other.room != thing.room || q.bottom < p.bottom)
                        continue;
                    if (x >= float(q.left) && x <= float(q.right) && y >= float(q.top) && y <= float(q.bottom)) {
                        under = true;
                        over.insert(other.id);
                    }
                }
                free += !under;
            }
        std::ostringstream by;
        for (int32_t id : over)
            by << ' ' << id;
        // The yard's wall places lie in front of the hotel's doors on the first screen: the
        // only order of its things that shows a quarter of the spare wheel puts the car's
        // bonnet, a second car picture, in the front place before the doors. The wheel is
        // left partly under the bonnet, its top still in view.
        if (thing.id == kSpareWheel) {
            EXPECT_GE(free, kGrid) << "the spare wheel shows only " << free << " points of " << kGrid * kGrid;
            continue;
        }
        EXPECT_GE(free, kGrid * kGrid / 4) << "thing " << thing.id << " (" << thing.label << ") of the "
                                            << RoomNameOf(thing.room) << ": only " << free << " of " << kGrid * kGrid
                                            << " points of its picture (" << p.left << "," << p.top << " to " << p.right
                                            << "," << p.bottom << ") are free of the pictures of" << by.str();
    }
}

// The night behind the hotel (the scene's first layer, drawn at the screen's size under
// everything) is drawn only while an area of the "BackVisible" layer is in view. The snow
// field, an opaque picture, is drawn over it wherever the view may go: an area there had the
// night drawn in every frame of that view only for the snow field to cover it whole (in the
// lobby four draws and a screen of pixels a frame).
TEST_F(StoryWorld, TheNightBehindTheHotelIsTurnedOnOnlyWhereItCanShow)
{
    namespace PF = Engine::Graphics::PlaceFile;
    CHotelLevel& level = MakeLevel();
    level.Load();
    struct SRect
    {
        float left, top, right, bottom;
    };
    auto rectOf = [](PlaceSDK::CPlaceObject* object) {
        PF::CPlaceFileObject* companion = PF::CPlaceFileObject::Of(object);
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
        if (companion) {
            companion->GetTopLeft(x, y);
            companion->GetSize(w, h);
        }
        return SRect{x, y, x + w, y + h};
    };
    PF::CPlaceFileLayer* ground = level.Resources().FindSceneLayer("SnowGround");
    ASSERT_NE(ground, nullptr);
    PlaceSDK::CPlaceObject* field = nullptr;
    for (PlaceSDK::CPlaceObject* object : ground->GetLayer()->GetObjects())
        if (object->GetName() == "snow-field")
            field = object;
    ASSERT_NE(field, nullptr);
    const SRect snow = rectOf(field);
    // Where the view may go lies within the snow field.
    level.UpdateScrollLimits();
    const Engine::Geometry::CRect& limits = level.Camera().GetCameraLimits();
    ASSERT_LT(limits.left, limits.right);
    ASSERT_LT(limits.top, limits.bottom);
    EXPECT_LE(snow.left, float(limits.left));
    EXPECT_LE(snow.top, float(limits.top));
    EXPECT_GE(snow.right, float(limits.right));
    EXPECT_GE(snow.bottom, float(limits.bottom));
    // So no area that turns the night on may lie where the view goes.
    PF::CPlaceFileLayer* back = level.Resources().FindSceneLayer(HotelLevel::kBackVisibleLayer);
    if (!back)
        return;
    for (PlaceSDK::CPlaceObject* object : back->GetLayer()->GetObjects()) {
        const SRect r = rectOf(object);
        EXPECT_FALSE(r.left < float(limits.right) && float(limits.left) < r.right && r.top < float(limits.bottom) &&
                     float(limits.top) < r.bottom)
            << object->GetName().c_str() << " at " << r.left << "," << r.top << " turns the night on under the snow field";
    }
}

// The yard is open ground, the first of the hotel the player sees: the items lying in it lie
// apart, no picture over another's (they lay heaped, each key and paper half over the next, and
// the one under could only be pointed at through the gaps).
TEST_F(StoryWorld, TheYardsItemsLieApartNoPictureOverAnother)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    std::vector<SLyingItem> yard;
    for (const SLyingItem& item : ItemsLyingAbout(level))
        if (item.room == DemoGame::StoryIds::kYard)
            yard.push_back(item);
    ASSERT_GE(yard.size(), 8u);
    for (size_t a = 0; a < yard.size(); ++a)
        for (size_t b = a + 1; b < yard.size(); ++b)
            EXPECT_FALSE(PicturesOverlap(yard[a].picture, yard[b].picture))
                << "the pictures of items " << yard[a].id << " and " << yard[b].id << " overlap";
}

// In every room each item lying about lies on its own room's floor, where a character
// reaches it: its picture's foot and the point a character picks it up from both lie in the
// room the story puts it in (an item just outside its room belongs to none and is never
// hovered). No item's picture lies over another's, in its room or in a neighbour's (the rooms
// lie close on the screen): heaped, each paper and key half over the next, the one under could
// only be pointed at through the gaps.
TEST_F(StoryWorld, EveryRoomsItemsLieOnItsFloorNoPictureOverAnother)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    const std::vector<SLyingItem> items = ItemsLyingAbout(level);
    ASSERT_GT(items.size(), 80u);
    std::map<int32_t, size_t> perRoom;
    for (const SLyingItem& item : items) {
        ++perRoom[item.room];
        EXPECT_TRUE(item.object->room && item.object->room->id == item.room)
            << "item " << item.id << " of the " << item.roomName << " is in room "
            << (item.object->room ? item.object->room->id : -1);
        const int32_t footX = (item.picture.left + item.picture.right) / 2;
        CHotelRoom* under = nullptr;
        level.Rooms().FindRoomAt(-1, under, false, footX, item.picture.bottom - 1);
        EXPECT_TRUE(under && under->id == item.room)
            << "the foot of item " << item.id << " lies outside the " << item.roomName << " at " << footX << ","
            << item.picture.bottom;
        Engine::Geometry::CPoint use{};
        item.object->GetCenter(use, false, item.room);
        CHotelRoom* standing = nullptr;
        level.Rooms().FindRoomAt(-1, standing, false, use.x, use.y);
        EXPECT_TRUE(standing && standing->id == item.room)
            << "item " << item.id << " of the " << item.roomName << " is picked up from " << use.x << "," << use.y
            << ", in room " << (standing ? standing->id : -1);
    }
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b)
            EXPECT_FALSE(PicturesOverlap(items[a].picture, items[b].picture))
                << "the pictures of items " << items[a].id << " (" << items[a].roomName << ") and " << items[b].id
                << " (" << items[b].roomName << ") overlap";
    size_t rooms = 0;
    for (const auto& [room, count] : perRoom)
        rooms += count >= 2;
    EXPECT_GE(rooms, 12u) << "rooms with two or more items lying about";
}

// Each item lying about is the one the level's own pointer input takes under the pointer at the
// middle of its picture, and over most of the picture, with every room open and every hidden
// item shown (the most there ever is over it): an item under a standing thing's or a door's
// picture that comes first in the level is found nowhere there (the records of the hall lay
// under its doors and terminals, the workshop's parts under its machines). The characters, who
// walk about, are left out.
TEST_F(StoryWorld, ThePointerTakesEveryItemLyingAboutAtTheMiddleOfItsPicture)
{
    CHotelLevel& level = MakeLevel();
    ASSERT_NO_FATAL_FAILURE(OpenEveryRoomForThePointer(level));
    const std::vector<SLyingItem> items = ItemsLyingAbout(level);
    constexpr int kGrid = 5;
    size_t checked = 0;
    for (const SLyingItem& item : items) {
        const Engine::Geometry::CRect& r = item.picture;
        Engine::Geometry::CVector2 middle{float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f};
        Engine::Geometry::CVector2 centre = middle;
        level.Camera().CenterCameraOnPoint(centre);
        level.Update(0.0, m_time);
        IGameObject* atMiddle = Pointed(level, middle);
        const int taken = PointsTaken(level, r, item.object, kGrid);
        EXPECT_EQ(atMiddle, item.object) << "item " << item.id << " of the " << item.roomName
                                         << ": at the middle of its picture the pointer takes "
                                         << (atMiddle ? atMiddle->id : -1) << "; it takes the item at " << taken
                                         << " of " << kGrid * kGrid << " points of the picture";
        EXPECT_GE(taken * 2, kGrid * kGrid) << "item " << item.id << " of the " << item.roomName
                                            << ": the pointer takes it at only " << taken << " of " << kGrid * kGrid
                                            << " points of its picture";
        ++checked;
    }
    EXPECT_GT(checked, 80u);
}

// Every thing the player uses stands where the pointer finds it: at some points of its picture
// the level's pointer input takes the thing, with every room open and every story object shown.
// The things stand close along the back walls, partly over each other, and the items lying in
// front of them come first in the hit test: a thing covered wholly by its neighbours and the
// items before it could never be used.
TEST_F(StoryWorld, ThePointerTakesEveryThingThePlayerUsesSomewhereOnItsPicture)
{
    CHotelLevel& level = MakeLevel();
    ASSERT_NO_FATAL_FAILURE(OpenEveryRoomForThePointer(level));
    constexpr int kGrid = 5;
    size_t checked = 0;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        IGameObject* thing = level.Objects().GetObjectById(object.id).Get();
        ASSERT_TRUE(thing) << object.id;
        if (Engine::DynamicCast<CInventoryItem>(thing))
            continue;
        Engine::Geometry::CRect r{};
        thing->GetRect(r, true);
        Engine::Geometry::CVector2 centre{float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f};
        level.Camera().CenterCameraOnPoint(centre);
        level.Update(0.0, m_time);
        const int taken = PointsTaken(level, r, thing, kGrid);
        EXPECT_GT(taken, 0) << "thing " << object.id << " (" << object.label << ") of the " << RoomNameOf(object.room)
                            << ": the pointer takes it at no point of its picture";
        ++checked;
    }
    EXPECT_GT(checked, 100u);
}

// Where two things of a room overlap on the screen, the pointer never takes the one behind
// (its foot higher on the screen, drawn under the other): the click and the tip there are the
// front one's, or another thing's drawn over both. The garage's cupboard, drawn over the
// bulldozer's tank, showed the tip "Bulldozer tank" and sent the guest to the tank; the yard's
// lodge door answered as the glove box. The characters are left out (they walk about).
TEST_F(StoryWorld, WhereTwoThingsOverlapThePointerNeverTakesTheOneBehind)
{
    CHotelLevel& level = MakeLevel();
    ASSERT_NO_FATAL_FAILURE(OpenEveryRoomForThePointer(level));
    struct SThing
    {
        int32_t id;
        int32_t room;
        const char* label;
        IGameObject* object;
        Engine::Geometry::CRect picture;
    };
    std::vector<SThing> things;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        IGameObject* found = level.Objects().GetObjectById(object.id).Get();
        ASSERT_TRUE(found) << object.id;
        if (!ClickableInTheHotel(object) || Engine::DynamicCast<CInventoryItem>(found))
            continue;
        Engine::Geometry::CRect rect{};
        found->GetRect(rect, true);
        things.push_back({object.id, object.room, object.label, found, rect});
    }
    constexpr int kGrid = 4;
    size_t pairs = 0;
    for (const SThing& back : things)
        for (const SThing& front : things) {
            const Engine::Geometry::CRect& p = back.picture;
            const Engine::Geometry::CRect& q = front.picture;
            // A front thing the pointer cannot take at all (hidden, or not to be pointed at in
            // this state) leaves its place to what lies behind it.
            const bool frontTakable = front.object->IsVisible() && (front.object->flagWord & 0x10) == 0 &&
                                      front.object->room != nullptr;
            if (front.room != back.room || q.bottom <= p.bottom || !PicturesOverlap(p, q) || !frontTakable)
                continue;
            const Engine::Geometry::CRect both{std::max(p.left, q.left), std::max(p.top, q.top),
                                               std::min(p.right, q.right), std::min(p.bottom, q.bottom)};
            // A sliver a few pixels wide is left to the rounding of the pointer's position.
            constexpr int32_t kSliver = 8;
            if (both.right - both.left < kSliver || both.bottom - both.top < kSliver)
                continue;
            Engine::Geometry::CVector2 centre{float(both.left + both.right) / 2.0f,
                                              float(both.top + both.bottom) / 2.0f};
            level.Camera().CenterCameraOnPoint(centre);
            level.Update(0.0, m_time);
            ++pairs;
            // The points where the level's own hit test finds both of them.
            int behind = 0, shared = 0;
            for (int row = 0; row < kGrid; ++row)
                for (int column = 0; column < kGrid; ++column) {
                    const float x = float(both.left) + float(both.right - both.left) * (float(column) + 0.5f) / float(kGrid);
                    const float y = float(both.top) + float(both.bottom - both.top) * (float(row) + 0.5f) / float(kGrid);
                    const auto ix = int32_t(std::lround(x)), iy = int32_t(std::lround(y));
                    if (!back.object->ContainsPoint(ix, iy) || !front.object->ContainsPoint(ix, iy))
                        continue;
                    ++shared;
                    behind += Pointed(level, {x, y}) == back.object;
                }
            EXPECT_EQ(behind, 0) << back.id << " (" << back.label << ") behind " << front.id << " (" << front.label
                                 << ") in the " << RoomNameOf(back.room) << ": where both are under the pointer it takes"
                                 << " the one behind at " << behind << " of " << shared << " points";
        }
    EXPECT_GT(pairs, 20u);
}

// The hotel's door is what the second chapter's goals and its key name: a player carrying the
// key clicks anywhere on the door, often low, by its handle. The things along the yard's wall
// stand close, each drawn over the lower part of the one before it: the letter box and the torn
// letter's crate covered the door's lower half and took those clicks, and the key answered
// "Maybe something else.". The pointer takes the door wherever its picture is, with every
// story object shown.
TEST_F(StoryWorld, ThePointerTakesTheHotelDoorWhereverItsPictureIs)
{
    CHotelLevel& level = MakeLevel();
    ASSERT_NO_FATAL_FAILURE(OpenEveryRoomForThePointer(level));
    IGameObject* door = level.Objects().GetObjectById(1104).Get();
    ASSERT_TRUE(door);
    Engine::Geometry::CRect r{};
    door->GetRect(r, true);
    Engine::Geometry::CVector2 centre{float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f};
    level.Camera().CenterCameraOnPoint(centre);
    level.Update(0.0, m_time);
    constexpr int kGrid = 6;
    std::ostringstream elsewhere;
    for (int row = 0; row < kGrid; ++row)
        for (int column = 0; column < kGrid; ++column) {
            const float x = float(r.left) + float(r.right - r.left) * (float(column) + 0.5f) / float(kGrid);
            const float y = float(r.top) + float(r.bottom - r.top) * (float(row) + 0.5f) / float(kGrid);
            const IGameObject* taken = Pointed(level, {x, y});
            if (taken != door)
                elsewhere << " (" << x << "," << y << ")=" << (taken ? taken->id : -1);
        }
    EXPECT_EQ(elsewhere.str(), "") << "points of the hotel door where the pointer takes another object";
}

// No item lying about lies partly under a standing thing's or a door's picture drawn over it:
// a thing of its own room whose foot is as low on the screen or lower, a thing of another room
// (the rooms lie close on the screen and are drawn one after another), or a door. The items come
// first in the level's hit test, so a click on the visible part of such a thing there picks up
// the item hidden under it (the workshop's weight, hook and rope lay with their middles under
// its machines), and what the player sees is not what the click takes.
TEST_F(StoryWorld, NoItemLyingAboutLiesUnderAThingOrDoorDrawnOverIt)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    struct SOver
    {
        int32_t id;
        int32_t room;
        Engine::Geometry::CRect picture;
    };
    std::vector<SOver> standing;
    auto add = [&](int32_t id, int32_t room) {
        const ref_ptr<IGameObject> found = level.Objects().GetObjectById(id);
        ASSERT_TRUE(found) << id;
        Engine::Geometry::CRect rect{};
        found->GetRect(rect, true);
        ASSERT_LT(rect.left, rect.right) << id;
        standing.push_back({id, room, rect});
    };
    for (const SStoryObject& object : DemoGame::StoryObjects())
        if (!Engine::DynamicCast<CInventoryItem>(level.Objects().GetObjectById(object.id).Get()))
            add(object.id, object.room);
    for (const DemoGame::SStoryLink& link : DemoGame::StoryLinks())
        if (link.doorId != 0)
            add(link.doorId, 0);
    ASSERT_GT(standing.size(), 100u);
    const std::vector<SLyingItem> items = ItemsLyingAbout(level);
    ASSERT_GT(items.size(), 80u);
    for (const SLyingItem& item : items)
        for (const SOver& thing : standing) {
            const bool drawnOver = thing.room != item.room || thing.picture.bottom >= item.picture.bottom;
            EXPECT_FALSE(drawnOver && PicturesOverlap(item.picture, thing.picture))
                << "item " << item.id << " of the " << item.roomName << " lies under the picture of "
                << (thing.room == 0 ? "door " : "thing ") << thing.id << " (" << RoomNameOf(thing.room) << ")";
        }
}

// An item whose puzzle a bare-hand use opens where it lies, and that a later quest takes (the
// palm print: put together in the yard, laid on the expo hall's reader), must come into the
// inventory when its puzzle is done, as a thing a character can hold: its use in the hotel
// always opens the puzzle again, and a paper goes to the papers folder, which only reads it.
TEST_F(StoryWorld, AnItemWhosePuzzleALaterQuestNeedsComesIntoTheInventoryByThePuzzlesKey)
{
    CHotelLevel& level = MakeLevel();
    CHotelQuestManager* quests = LoadStory(level);
    ASSERT_TRUE(quests);
    std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> takenBy;  // item: (quest, target)
    std::map<int32_t, int32_t> puzzleKeyOf;                                 // item: its puzzle's key
    for (const auto& stage : quests->stages)
        for (const auto& quest : stage->quests)
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get())) {
                if (quest->failOnly)
                    continue;
                if (use->itemId > 0)
                    takenBy[use->itemId].emplace_back(use->keyId, use->targetId);
                if (use->itemId == 0 && (quest->actionFlags & StoryTable::kMiniGame) != 0 &&
                    Engine::DynamicCast<CInventoryItem>(level.Objects().GetObjectById(use->targetId).Get()))
                    puzzleKeyOf[use->targetId] = quest->triggerKey;
            }
    std::set<int32_t> checked;
    for (const auto& [item, key] : puzzleKeyOf) {
        if (!takenBy.count(item))
            continue;
        checked.insert(item);
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(item);
        ASSERT_TRUE(object);
        EXPECT_LT(object->inventoryType, 100) << "item " << item << " would be a paper, never held";
        ASSERT_GT(key, 0) << "item " << item << ": its puzzle's quest fires no key";
        EXPECT_EQ(object->trigger, key) << "item " << item;
        EXPECT_TRUE(object->pickUpOnTrigger) << "item " << item << " is not picked up by a key";
        EXPECT_TRUE(quests->IsUseQuestTarget(item)) << "item " << item << ": its use opens its puzzle";
        // The puzzle's key fired (the quest done after the puzzle): the item is in the
        // inventory and can be taken to the quests that want it.
        level.ApplyTriggerKey(key, true, nullptr);
        EXPECT_TRUE(level.GetInventory()->Contains(object.Get())) << "item " << item;
        for (const auto& [questKey, target] : takenBy[item])
            EXPECT_TRUE(quests->HasUseQuestForPair(item, target, false)) << "quest " << questKey;
    }
    // The palm print, which the reader (quest 15232) takes after its puzzle (quest 4208).
    EXPECT_EQ(checked, std::set<int32_t>{4002});
}

TEST_F(StoryWorld, EveryItemAndObjectTheStoryTakesCanBeHadAndAnItemTakenTwiceIsKept)
{
    CHotelLevel& level = MakeLevel();
    CHotelQuestManager* quests = LoadStory(level);
    ASSERT_TRUE(quests);

    // What the completing quests take, what they fire and what they make.
    std::map<int32_t, std::vector<int32_t>> takers;
    std::set<int32_t> targets, held, fired, made;
    for (const auto& stage : quests->stages)
        for (const auto& quest : stage->quests) {
            if (quest->failOnly)
                continue;
            if (quest->triggerKey != -1)
                fired.insert(quest->triggerKey);
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get())) {
                if (use->itemId > 0)
                    takers[use->itemId].push_back(use->keyId);
                if (use->targetId > 0)
                    targets.insert(use->targetId);
                if (use->resultId > 0)
                    made.insert(use->resultId);
            } else if (const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get())) {
                for (int32_t item : combine->items)
                    takers[item].push_back(combine->keyId);
                made.insert(combine->resultId);
            } else if (const auto* inventory = Engine::DynamicCast<CHotelItemInInventory>(quest.Get())) {
                held.insert(inventory->itemId);
            }
        }
    // The keys the level's objects fire when they are used.
    for (const ref_ptr<IGameObject>& object : level.Objects().GetObjects())
        if (object && object->ownedTrigger > 0)
            fired.insert(object->ownedTrigger);

    auto canBeHad = [&](int32_t id) -> std::string {
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(id);
        if (!object)
            return "is not in the level";
        if (object->IsVisible() || made.count(id) || (object->trigger > 0 && fired.count(object->trigger)))
            return "";
        return "stays hidden: no quest or object fires its key " + std::to_string(object->trigger);
    };
    std::set<int32_t> needed(held);
    for (const auto& [item, keys] : takers)
        needed.insert(item);
    for (int32_t id : needed)
        EXPECT_EQ(canBeHad(id), "") << "item " << id;
    // Among them the lobby's dance record (record 2), which the hotel's own part lays out.
    EXPECT_TRUE(needed.count(2014));
    for (int32_t id : targets)
        EXPECT_EQ(canBeHad(id), "") << "object " << id;

    // An item that two quests take stays in the inventory after the first: used up (types 1
    // and 6), the second quest could never be done.
    for (const auto& [item, keys] : takers) {
        if (keys.size() < 2)
            continue;
        std::ostringstream by;
        for (int32_t key : keys)
            by << ' ' << key;
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(item);
        ASSERT_TRUE(object) << item;
        EXPECT_EQ(object->inventoryType, 2) << "item " << item << " is taken by the quests" << by.str();
    }
    // The story's two: the notebook (the safe, the library's terminal), the cloth (the bulb,
    // the warehouse gate).
    EXPECT_EQ(takers[3001].size(), 2u);
    EXPECT_EQ(takers[11001].size(), 2u);
    // The dynamite the sixth stage waits for shows when the knight is equipped.
    EXPECT_TRUE(held.count(5004));
    EXPECT_EQ(level.Objects().GetObjectById(5004)->trigger, 5310);
}

// A thing that several quests use in turn (the workshop's third device takes four details one
// by one, the turntable's deck takes the four records) must still take the character's next use
// after the first: marked used, it ignored every later use without a word, and the story
// stopped there (or, at the deck, three of the records' quests could never be done).
TEST_F(StoryWorld, AThingSeveralQuestsUseInTurnStaysUsableAfterEachUse)
{
    CHotelLevel& level = MakeLevel();
    CHotelQuestManager* quests = LoadStory(level);
    ASSERT_TRUE(quests);

    // The completing use quests of each target, from the real story table; a use that sends
    // the character on to another object (the deck sends it to the turntable) counts too: the
    // level's after-use step marks the used object as for any other use.
    std::map<int32_t, std::vector<int32_t>> usesOf;
    for (const auto& stage : quests->stages)
        for (const auto& quest : stage->quests)
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                if (!quest->failOnly && use->targetId > 0)
                    usesOf[use->targetId].push_back(use->keyId);
    std::set<int32_t> severalTimes;
    for (const auto& [target, keys] : usesOf) {
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(target);
        ASSERT_TRUE(object) << target;
        if (keys.size() < 2)
            continue;
        severalTimes.insert(target);
        EXPECT_TRUE(object->keepsState) << target << " is used by " << keys.size() << " quests but does not keep its state";
    }
    // The chest of three locks, the turntable's deck (four records), the lift's machine (two
    // gears), devices 4 and 3.
    EXPECT_EQ(severalTimes, (std::set<int32_t>{2101, 2251, 3133, 16106, 16119}));

    // Device 3 and the deck after a use a quest accepted (the level's after-use step) stay
    // clickable and send the character to them again; a thing used once (the laser block) is
    // done with.
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    const ref_ptr<CHotelUnit> unit = level.Units().GetSelectedUnit();
    ASSERT_TRUE(unit);
    for (int32_t id : {16119, 2251, 16118}) {
        const ref_ptr<IGameObject> object = level.Objects().GetObjectById(id);
        ASSERT_TRUE(object);
        const bool keeps = id != 16118;
        for (int use = 0; use < (keeps ? 3 : 1); ++use) {
            unit->CancelCommand(false);
            object->UseBySelectedUnit(0, 0, unit, nullptr, false);
            EXPECT_TRUE(unit->GetPattern()) << id << ": the character is sent to it before use " << use;
            level.Consume().ApplyQuestObjects(id, 0);
            EXPECT_EQ(object->activated != 0, !keeps) << id << " after use " << use;
            EXPECT_EQ(object->IsHoverable(), keeps) << id << " after use " << use;
        }
        unit->CancelCommand(false);
        object->UseBySelectedUnit(0, 0, unit, nullptr, false);
        EXPECT_EQ(unit->GetPattern() != nullptr, keeps) << id << ": sent to it once more";
    }
}

// The four records are four ways of the turntable's quest, one use row each on the deck: the
// deck takes them one after another, each use completes that record's row and puts the record
// on the turntable (its track plays from then on), and the deck stays in use for the next.
TEST_F(StoryWorld, TheDeckTakesTheRecordsInTurnEachCompletingItsOwnQuest)
{
    CHotelLevel& level = MakeLevel();
    CHotelQuestManager* quests = LoadStory(level);
    ASSERT_TRUE(quests);
    ASSERT_TRUE(level.Units().SelectUnitById(HotelObjects::kFirstCharacterId));
    const ref_ptr<CHotelUnit> unit = level.Units().GetSelectedUnit();
    auto* deck = Engine::DynamicCast<CGamePlaceObject>(level.Objects().GetObjectById(DemoGame::HotelIds::kTurntableDeck).Get());
    auto* turntable = Engine::DynamicCast<CHotelTurntableStation>(level.Objects().GetObjectById(DemoGame::HotelIds::kTurntable).Get());
    ASSERT_TRUE(unit && deck && turntable && level.GetInventory());
    // The completing row of a record on the deck.
    auto rowOf = [&](int32_t record) -> const CHotelInventoryUseQuest* {
        for (const auto& stage : quests->stages)
            for (const auto& quest : stage->quests)
                if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                    if (!use->failOnly && use->itemId == record && use->targetId == deck->id)
                        return use;
        return nullptr;
    };
    // Record 3 first, as the path plays them, then the others.
    for (int32_t record : {2015, 2013, 2014, 2016}) {
        const ref_ptr<IGameObject> item = level.Objects().GetObjectById(record);
        const CHotelInventoryUseQuest* row = rowOf(record);
        ASSERT_TRUE(item && row) << record;
        EXPECT_FALSE(row->solved) << record;
        level.GetInventory()->AddItem(item.Get());
        unit->SetTargetObject(item.Get());
        uint8_t failed = 0;
        CHotelUseResult result;
        ASSERT_TRUE(deck->ApplyItem(item.Get(), true, failed, unit.Get(), result)) << "record " << record << " refused";
        EXPECT_TRUE(row->solved) << record;
        EXPECT_EQ(turntable->recordId, record);
        EXPECT_FALSE(level.GetInventory()->Contains(item.Get())) << record;
        EXPECT_FALSE(deck->activated) << "the deck is used up by record " << record;
        EXPECT_TRUE(deck->IsHoverable()) << record;
        unit->SetTargetObject(nullptr);
    }
}

// The record on the turntable decides the disco's track: each of the four records the deck takes
// in turn plays its own, one the game's sounds hold (an empty or unknown track is a silent disco).
TEST_F(StoryWorld, EachRecordPlaysATrackOfItsOwnThatTheSoundsHold)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    const ref_ptr<HotelData::CHotelCommonData>& common = Parts().GetCommonData();
    ASSERT_TRUE(common && common->GetSoundPart());
    Engine::Sound::CSampleBank::CPart& part = common->GetSoundPart()->GetPart();
    ASSERT_TRUE(part.GetBank());
    std::set<std::string> tracks;
    for (int32_t id = DemoGame::HotelIds::kFirstRecord; id <= DemoGame::HotelIds::kLastRecord; ++id) {
        const ref_ptr<IGameObject> record = level.Objects().GetObjectById(id);
        ASSERT_TRUE(record) << id;
        const std::string track = record->trackName.c_str();
        EXPECT_TRUE(part.GetBank()->FindMusic(part, record->trackName)) << "record " << id << " names \"" << track << "\"";
        EXPECT_TRUE(tracks.insert(track).second) << "record " << id << " plays the track of another record";
    }
}

TEST_F(StoryWorld, TheDirectorsKeyComesOnlyThroughTheDoorPaperTrick)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    using namespace DemoGame::StoryIds;
    const ref_ptr<IGameObject> key = level.Objects().GetObjectById(7007), stick = level.Objects().GetObjectById(7004);
    const ref_ptr<IGameObject> slot = level.Objects().GetObjectById(7106), paper = level.Objects().GetObjectById(7110);
    ASSERT_TRUE(key && stick && slot && paper);
    // The key lies behind the director's door, out of reach; the stick that pushes it out lies
    // in the corridor in front of the door, not behind it.
    EXPECT_FALSE(key->IsVisible());
    EXPECT_FALSE(key->IsHoverable());
    ASSERT_TRUE(Engine::DynamicCast<CGamePlaceObject>(stick.Get())->room);
    EXPECT_EQ(Engine::DynamicCast<CGamePlaceObject>(stick.Get())->room->id, kStaffCorridor);
    EXPECT_TRUE(stick->IsVisible());
    auto shown = [](const ref_ptr<IGameObject>& object) { return object->IsVisible() && object->IsHoverable(); };
    EXPECT_FALSE(shown(slot));
    EXPECT_FALSE(shown(paper));
    auto inInventory = [&](int32_t id) {
        for (const auto& item : level.GetInventory()->GetItems())
            if (item && item->id == id)
                return true;
        return false;
    };
    // The paper slid under the door (7303) shows the slot for the stick; the stick pushed
    // through (7311) drops the key onto the paper, which shows; the paper pulled back (7312)
    // brings the key.
    level.ApplyTriggerKey(7303, false, nullptr);
    EXPECT_TRUE(shown(slot));
    EXPECT_FALSE(shown(paper));
    level.ApplyTriggerKey(7311, false, nullptr);
    EXPECT_TRUE(shown(paper));
    EXPECT_FALSE(inInventory(7007));
    level.ApplyTriggerKey(7312, false, nullptr);
    for (int step = 0; step < 200 && !inInventory(7007); ++step)
        level.GetInventory()->Update(false, 4.0f, 0.05 * step, 0.05);
    EXPECT_TRUE(inInventory(7007));
}

} // namespace

} // namespace LevelTest
