// The story's world in the demo hotel: every object and item the story names stands in the
// level as what the story uses it for, with its texts; the rooms behind the story's doors stay
// shut until the story's keys fire and then join the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/StoryMaker.h"
#include "game/shell/HotelGameApplication.h"
#include "game/units/ButtonObjects.h"
#include "game/units/ItemObjects.h"
#include "game/units/SimpleObjects.h"
#include "game/units/SwitchObjects.h"
#include "tests/game/level/LevelFixture.h"
#include "tools/demogame/StoryWorld.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using DemoGame::EStoryRole;
using DemoGame::SStoryObject;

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
        const CHotelRoom* lobby = m_level->FindRoom(DemoGame::HotelIds::kLobby);
        const CHotelRoom* room = m_level->FindRoom(roomId);
        int32_t cost = 0;
        return lobby && room && m_level->FindRoomPath(lobby, room, nullptr, false, false, &cost, false);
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
        const ref_ptr<IGameObject> found = level.GetObjectById(object.id);
        ASSERT_TRUE(found) << object.id;
        IGameObject* made = found.Get();
        switch (object.role) {
        case EStoryRole::Use:
            EXPECT_TRUE(Engine::DynamicCast<CGameActivePlaceObject>(made)) << object.id;
            EXPECT_TRUE(made->IsHoverable()) << object.id << " is clickable";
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
        case EStoryRole::Paper:
        case EStoryRole::PuzzlePaper:
            EXPECT_TRUE(Engine::DynamicCast<CInventoryItem>(made)) << object.id;
            EXPECT_TRUE(made->IsVisible()) << object.id;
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
    auto object = [&](int32_t id) { return level.GetObjectById(id); };
    EXPECT_TRUE(object(1)->key);
    EXPECT_TRUE(object(1002)->key);
    EXPECT_TRUE(object(8002)->card);
    EXPECT_FALSE(object(1001)->key);
    // Every room title is in the locale.
    for (const DemoGame::SStoryRoom& room : DemoGame::StoryRooms())
        EXPECT_TRUE(locale->HasString(("ROOM_" + std::to_string(room.id)).c_str())) << room.id;
}

// An item the player picks up with a bare hand is clicked where it lies; with nothing in the
// hand the pointer takes the first object it visits under the pointer, and the standing things
// and the doors come before the items. So none of them that is in play with the item (one of
// its room, or a door) may cover the item's picture, or the item cannot be picked up. (Things of
// rooms further in the wing may reach over a crowded room's floor on the screen; they count
// once their room opens, and the world avoids them where the room leaves a place.)
TEST_F(StoryWorld, NoStandingThingOfItsRoomCoversAnItemThePlayerPicksUp)
{
    CHotelLevel& level = MakeLevel();
    level.Load();
    // The standing things with their rooms; the doors with -1.
    std::map<int32_t, int32_t> standing;
    for (const SStoryObject& object : DemoGame::StoryObjects())
        if (object.role == EStoryRole::Use || object.role == EStoryRole::FloorButton ||
            object.role == EStoryRole::Statue || object.role == EStoryRole::SwordPlace)
            standing[object.id] = object.room;
    for (const DemoGame::SStoryLink& link : DemoGame::StoryLinks())
        if (link.doorId != 0)
            standing[link.doorId] = -1;
    const auto& objects = level.GetObjects();
    std::string covered;
    size_t items = 0;
    for (const SStoryObject& object : DemoGame::StoryObjects()) {
        if (object.role != EStoryRole::Item && object.role != EStoryRole::HiddenItem &&
            object.role != EStoryRole::Paper && object.role != EStoryRole::PuzzlePaper)
            continue;
        ++items;
        Engine::Geometry::CRect picture{};
        level.GetObjectById(object.id)->GetRect(picture, true);
        const int32_t x = (picture.left + picture.right) / 2, y = (picture.top + picture.bottom) / 2;
        for (size_t i = size_t(std::max(level.GetFirstActiveObject(), 0)); i < objects.size(); ++i) {
            if (objects[i]->id == object.id)
                break;
            const auto found = standing.find(objects[i]->id);
            if (found == standing.end() || (found->second != -1 && found->second != object.room))
                continue;
            Engine::Geometry::CRect other{};
            objects[i]->GetRect(other, true);
            if (other.left <= x && x < other.right && other.top <= y && y < other.bottom)
                covered += std::to_string(object.id) + " under " + std::to_string(objects[i]->id) + "\n";
        }
    }
    EXPECT_GT(items, 50u);
    EXPECT_EQ(covered, "");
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
        EXPECT_FALSE(level.FindRoom(room.id)->active) << room.id;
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
        EXPECT_TRUE(level.FindRoom(room)->active) << room;
        EXPECT_TRUE(Reachable(room)) << room << " after key " << key;
    }
    // Each door of the story opened by its key.
    for (const DemoGame::SStoryLink& link : DemoGame::StoryLinks())
        if (link.doorId != 0) {
            const ref_ptr<IGameObject> door = level.GetObjectById(link.doorId);
            ASSERT_TRUE(Engine::DynamicCast<CHotelBaseDoor>(door.Get())) << link.doorId;
            EXPECT_TRUE(door->activated) << link.doorId;
        }
}

TEST_F(StoryWorld, EveryQuestNameHasItsTexts)
{
    const std::map<std::string, std::string> strings = DemoGame::LevelLocaleStrings();
    for (const std::string& name : DemoGame::StoryQuestNames())
        for (const char* prefix : {"GOAL_", "FAIL_", "FAIL_UNIT_", "ASK_"}) {
            const auto found = strings.find(prefix + name);
            ASSERT_NE(found, strings.end()) << prefix << name;
            EXPECT_FALSE(found->second.empty()) << prefix << name;
            // The locale file is written without escapes.
            EXPECT_EQ(found->second.find_first_of("<>&\""), std::string::npos) << prefix << name;
        }
    // Words of the names are turned into plain English, and the milestones have their own.
    EXPECT_EQ(strings.at("GOAL_QUEST_4_OPEN_BUDKA_DOOR"), "Open transformer booth door.");
    EXPECT_EQ(strings.at("GOAL_QUEST_0_OPEN_STOROJKA_DOOR"), "Open the guard lodge with the key from the car.");
    EXPECT_EQ(strings.at("FAIL_QUEST_2_DOOR_TO_KORIDOR_CLOSED"), "Locked. The door to corridor will not open yet.");
    for (int stage = 0; stage <= 16; ++stage)
        EXPECT_TRUE(strings.count("STAGE_COMPLETE_TEXT_" + std::to_string(stage))) << stage;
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
    EXPECT_EQ(count, 289u);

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
    for (int32_t id : {1, 1002, 1004, 2001, 2008, 7007, 10006, 11002, 11005})
        EXPECT_TRUE(level.GetObjectById(id)) << id;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Can't find"), std::string::npos) << log;
    if (HasFailure())
        std::printf("%s\n", log.c_str());
}

} // namespace

} // namespace LevelTest
