// The balloons over a unit's head, stepped on a fake clock (the level's clock set by the test
// before each level update, as the game screen sets it): the help balloon's delay, its show
// and hide cycle with its half-second fades, a fade that must finish before the next one
// starts, which help item applies where, the removal of items, the need balloon with its text
// and the states in which no balloon shows, and the dog's balloon of items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

using Engine::CString;
using HotelObjects::kCommandCharge;
using HotelObjects::kCommandMove;
using HotelObjects::kNeedEat;
using HotelObjects::kNeedFun;
using HotelObjects::kNeedRest;

class UnitBalloons : public CUnitFixture
{
protected:
    // One step of the game screen: the level's clock moves on, then the level updates.
    void Step(double dt)
    {
        m_time += dt;
        m_level->SetCurrentTime(m_time);
        m_level->Update(dt, m_time);
    }
    // The character 50001 (not selected) in the lobby with full needs.
    ref_ptr<CHotelUnit> Character()
    {
        ref_ptr<CHotelUnit> unit = Unit(50001);
        unit->roomId = DemoGame::HotelIds::kLobby;
        for (int32_t need : {kNeedEat, kNeedRest, kNeedFun})
            unit->Needs().SetNeed(need, 1.0f);
        return unit;
    }
    double m_time = 0.0;
};

TEST_F(UnitBalloons, AHelpBalloonShowsAfterItsDelayAndCyclesWithItsFades)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Character();
    unit->Balloon().SetHelpItem(2.0f, true, "Find the key", 3, 2, 0, 0.0f, {});
    EXPECT_EQ(unit->Balloon().balloonClock, -2.0f);
    // The delay: nothing for two seconds.
    for (int i = 0; i < 8; ++i)
        Step(0.25);
    EXPECT_EQ(unit->Balloon().balloonVisible, 0);
    EXPECT_FALSE(unit->Balloon().IsBalloonShown());
    // Then it fades in over half a second (evenly: no easing).
    Step(0.25);
    EXPECT_EQ(unit->Balloon().balloonVisible, 1);
    EXPECT_STREQ(unit->Balloon().balloonText.c_str(), "Find the key");
    EXPECT_EQ(unit->Balloon().balloonShowsNeed, 0);
    EXPECT_EQ(unit->Balloon().balloonAlpha, 0.0f);
    Step(0.25);
    EXPECT_NEAR(unit->Balloon().balloonAlpha, 0.5f, 1e-5);
    EXPECT_TRUE(unit->Balloon().IsBalloonShown());
    Step(0.25);
    EXPECT_NEAR(unit->Balloon().balloonAlpha, 1.0f, 1e-6);
    // Shown for three seconds of the five-second cycle (the balloon clock runs from 0.25 at
    // the first show), then faded out, eased at both ends.
    while (unit->Balloon().balloonClock < 3.0f - 1e-4f) {
        Step(0.25);
        EXPECT_EQ(unit->Balloon().balloonVisible, 1) << unit->Balloon().balloonClock;
        EXPECT_NEAR(unit->Balloon().balloonAlpha, 1.0f, 1e-6);
    }
    Step(0.25); // clock 3.25
    EXPECT_EQ(unit->Balloon().balloonVisible, 0);
    Step(0.25);
    EXPECT_NEAR(unit->Balloon().balloonAlpha, 0.5f, 1e-5);
    Step(0.25);
    EXPECT_NEAR(unit->Balloon().balloonAlpha, 0.0f, 1e-6);
    EXPECT_FALSE(unit->Balloon().IsBalloonShown());
    // The next cycle starts at clock 5, but a fade (here the hide of 0 to 0 that began at
    // 4.75) must be over first: it shows from 5.5 on.
    while (unit->Balloon().balloonClock < 5.25f - 1e-4f) {
        Step(0.25);
        EXPECT_EQ(unit->Balloon().balloonVisible, 0) << unit->Balloon().balloonClock;
    }
    Step(0.25);
    EXPECT_FLOAT_EQ(unit->Balloon().balloonClock, 5.5f);
    EXPECT_EQ(unit->Balloon().balloonVisible, 1);
}

TEST_F(UnitBalloons, WhichHelpItemApplies)
{
    LoadLobby();
    ref_ptr<HotelObjects::IGameObject> key = m_level->Objects().GetObjectById(kItemId);
    ASSERT_TRUE(key);
    const int32_t lobby = DemoGame::HotelIds::kLobby;
    struct SItem
    {
        const char* text;
        int32_t object; // 0: anywhere
        float radius;
        std::vector<int32_t> rooms;
    };
    struct SCase
    {
        const char* what;
        std::vector<SItem> items;
        bool keyVisible;
        const char* found; // null: none applies
    };
    const std::vector<SCase> cases = {
        {"an item for anywhere wins over a near item before it",
         {{"near", kItemId, 2.0f, {}}, {"anywhere", 0, 0.0f, {}}}, true, "anywhere"},
        {"near enough", {{"near", kItemId, 2.0f, {}}}, true, "near"},
        {"too far", {{"near", kItemId, 0.5f, {}}}, true, nullptr},
        {"the first of two that apply", {{"far", kItemId, 0.5f, {}}, {"first", kItemId, 3.0f, {}},
                                         {"second", kItemId, 3.0f, {}}}, true, "first"},
        {"in its room", {{"here", kItemId, 2.0f, {lobby}}}, true, "here"},
        {"in another room", {{"there", kItemId, 2.0f, {lobby + 1}}}, true, nullptr},
        {"its object hidden", {{"hidden", kItemId, 2.0f, {}}}, false, nullptr},
        {"no such object", {{"ghost", 19999, 2.0f, {}}}, true, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ref_ptr<CHotelUnit> unit(new CHotelUnit(m_level.get(), 50001));
        unit->roomId = lobby;
        // One cell from the key (squared distance 1).
        unit->position = {key->tilePosition.x + 1.0f, key->tilePosition.y};
        key->SetVisible(c.keyVisible, true);
        for (const SItem& item : c.items)
            unit->Balloon().SetHelpItem(0.0f, true, item.text, 3, 2, item.object, item.radius, item.rooms);
        unit->Balloon().balloonClock = 7.0f;
        EXPECT_EQ(unit->Balloon().FindHelpItem(), c.found != nullptr);
        if (c.found) {
            EXPECT_STREQ(unit->Balloon().helpText.c_str(), c.found);
            EXPECT_EQ(unit->Balloon().balloonClock, 7.0f);
        } else {
            EXPECT_EQ(unit->Balloon().balloonClock, 0.0f) << "the cycle starts again";
        }
    }
    key->SetVisible(true, true);
}

TEST_F(UnitBalloons, RemovingAHelpItemTakesTheFirstOfItsTextAndObject)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Character();
    unit->Balloon().SetHelpItem(0.0f, true, "use it", 3, 2, kItemId, 5.0f, {});
    unit->Balloon().SetHelpItem(0.0f, true, "use it", 3, 2, kPointOfInterestId, 5.0f, {});
    unit->Balloon().SetHelpItem(0.0f, true, "use it", 3, 2, kPointOfInterestId, 6.0f, {});
    unit->Balloon().helpText = "use it";
    unit->Balloon().SetHelpItem(0.0f, false, "use it", 0, 0, kPointOfInterestId, 0.0f, {});
    EXPECT_TRUE(unit->Balloon().helpText.IsEmpty());
    ASSERT_EQ(unit->Balloon().GetHelpItems().size(), 2u);
    EXPECT_EQ(unit->Balloon().GetHelpItems()[0].objectId, kItemId);
    EXPECT_FLOAT_EQ(unit->Balloon().GetHelpItems()[1].squaredRadius, 36.0f);
    // Without an object the first of the text goes, whatever its object.
    unit->Balloon().SetHelpItem(0.0f, false, "use it", 0, 0, 0, 0.0f, {});
    ASSERT_EQ(unit->Balloon().GetHelpItems().size(), 1u);
    EXPECT_FLOAT_EQ(unit->Balloon().GetHelpItems()[0].squaredRadius, 36.0f);
    unit->Balloon().SetHelpItem(0.0f, false, "another text", 0, 0, 0, 0.0f, {});
    EXPECT_EQ(unit->Balloon().GetHelpItems().size(), 1u);
}

TEST_F(UnitBalloons, ALowNeedShowsItsTextButNotOverTheSelectedOrABusyUnit)
{
    LoadLobby();
    ref_ptr<CHotelUnit> unit = Character();
    unit->Needs().SetNeed(kNeedEat, 0.0f);
    Step(0.25);
    EXPECT_EQ(unit->Balloon().balloonVisible, 1);
    EXPECT_EQ(unit->Balloon().balloonShowsNeed, 1);
    EXPECT_STREQ(unit->Balloon().balloonText.c_str(), "I could eat a whole pie!");
    EXPECT_EQ(unit->Balloon().needCycleIndex, 1) << "a balloon that came from nothing moves the need cycle on";
    EXPECT_GT(unit->Balloon().balloonSize.x, 0);
    EXPECT_GT(unit->Balloon().balloonSize.y, 0);
    EXPECT_LE(unit->Balloon().balloonSize.x, 160) << "wrapped at UNIT_HINT_TEXT_WIDTH";

    struct SCase
    {
        const char* what;
        int32_t patternKind; // 0: none
        int32_t commandKind;
        bool selected;
    };
    const SCase hidden[] = {
        {"charging", 4, kCommandCharge, false},
        {"walking somewhere", 2, kCommandMove, false},
        {"selected", 0, 0, true},
    };
    for (const SCase& c : hidden) {
        SCOPED_TRACE(c.what);
        ref_ptr<CHotelUnit> other(new CHotelUnit(m_level.get(), 50001));
        other->roomId = DemoGame::HotelIds::kLobby;
        other->room = m_level->Rooms().FindRoom(other->roomId);
        for (int32_t need : {kNeedRest, kNeedFun})
            other->Needs().SetNeed(need, 1.0f);
        other->Needs().SetNeed(kNeedEat, 0.0f);
        other->selected = c.selected ? 1 : 0;
        if (c.patternKind)
            GivePattern(*other, c.patternKind, c.commandKind).stepsLeft = 1000;
        other->Balloon().balloonClock = 1.0f;
        m_level->SetCurrentTime(1.0);
        other->Update(0.25, 1.0);
        EXPECT_EQ(other->Balloon().balloonVisible, 0);
        EXPECT_EQ(other->Balloon().balloonAlpha, 0.0f);
    }
}

TEST_F(UnitBalloons, TheDogsBalloonShowsExactlyWhileItListsItems)
{
    // The lobby with a bone that has a picture of its own.
    constexpr int32_t kBoneId = 18703;
    StartOnce();
    Builder().Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
    const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
    m_builder->Object("ObjectsActive", "bone", "HotelObjects::CInventoryItem", kBoneId, p.x, p.y, 20, 20, "bone");
    m_builder->Object("ObjectsActive", "key", "HotelObjects::CInventoryItem", kItemId, p.x + 40, p.y, 20, 20);
    Builder().Layer("PostObjectsLayer");
    WriteOverride("place/level01.place", m_builder->Bytes());
    MakeResources();
    ConstructLevel().SetGameScreen(&m_screen);
    m_level->Load();
    ref_ptr<CHotelUnit> dog = Unit(50003);
    float scale = 0.0f;
    Engine::Graphics::SprFile::CAnimSpriteInstance* bone = dog->Balloon().GetItemIcon(kBoneId, scale);
    ASSERT_NE(bone, nullptr) << "the picture of the bone's place object";
    EXPECT_EQ(scale, 0.5f);
    EXPECT_EQ(dog->Balloon().GetItemIcon(kItemId, scale), nullptr) << "an object without a picture has no icon";
    EXPECT_EQ(dog->Balloon().GetItemIcon(19999, scale), nullptr);
    EXPECT_NE(dog->Balloon().GetItemIcon(-1000, scale), nullptr) << "love-avatars of the first guest's look";
    EXPECT_EQ(scale, 1.0f);

    dog->Balloon().SetBalloonItems(true, {kBoneId, -1000}, 7);
    Step(0.1);
    EXPECT_EQ(dog->Balloon().balloonAlpha, 1.0f);
    EXPECT_TRUE(dog->Balloon().IsBalloonShown());
    EXPECT_EQ(dog->Balloon().balloonSize.x, 60);
    dog->Balloon().SetBalloonItems(false, {kBoneId}, 7);
    Step(0.1);
    EXPECT_TRUE(dog->Balloon().GetBalloonItemIds().empty());
    EXPECT_FALSE(dog->Balloon().IsBalloonShown());
}

} // namespace UnitTest
