// Simple, triggered and pick-up pair objects in the lobby with its real units: what their Init
// makes clickable, the triggered object's use by its key, the pair's pick-up through the
// master's owned key, and which of its two pictures a simple object draws.
#include <gtest/gtest.h>

#include "engine/render2d/DrawQueue.h"
#include "game/level/SimpleObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/units/StoryFixture.h"

namespace UnitTest {

namespace {

using namespace HotelObjects;

// The ids are consecutive, and two tests use the next one for a second object: kSimple + 1 equals
// kTriggered, and kTriggered + 1 equals kMaster. A level must not hold both users of an id.
constexpr int32_t kSimple = 18740;
constexpr int32_t kTriggered = 18741;
constexpr int32_t kMaster = 18742;
constexpr int32_t kSlave = 18743;
// The first key is the one objects wait for and the second the one they fire. They differ, so a
// count of fired keys cannot mix them up.
constexpr int32_t kSimpleObjectKey = 91030;
constexpr int32_t kOwnedKey = 91031;

// The tests place objects inside the callback given to Load, because the level is built from them
// once it returns.
class SimpleObjects : public CStoryFixture
{
protected:
    // Whether a click on the object's centre reaches it.
    bool Clickable(IGameObject* object)
    {
        // The centre is taken from the rectangle the object reports, so this depends on the
        // object's own hit test and on its hover flag, not on fixed coordinates.
        Engine::Geometry::CRect rect;
        object->GetRect(rect, true);
        return object->ContainsPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
};

TEST_F(SimpleObjects, OnlyTheMasterCanBeClickedAndTheSlaveWaitsForItsKey)
{
    Load([&] {
        Add("HotelObjects::CHotelSimpleObject", "shelf", kSimple, 126, 126);
        Add("HotelObjects::CHotelTriggeredObject", "bell", kTriggered, 128, 128);
        // The designer's own owned-trigger bit stays beside the master's two.
        m_builder->Int(Add("HotelObjects::CHotelPickupMasterObject", "box", kMaster, 132, 132), "SetOnOwnedTrigger",
                       kStateOn);
        Add("HotelObjects::CHotelPickupSlaveObject", "coin", kSlave, 136, 136);
    });
    EXPECT_FALSE(Clickable(Get(kSimple)));
    EXPECT_FALSE(Clickable(Get(kTriggered)));
    EXPECT_TRUE(Clickable(Get(kMaster)));
    EXPECT_FALSE(Clickable(Get(kSlave))) << "collected only by its key";
    // The master adds its bit to the one from the level data. A plain assignment would lose
    // kStateOn.
    EXPECT_EQ(Get(kMaster)->setOnOwnedTrigger, kStateOn | kStateNotHoverable);
    EXPECT_EQ(Get(kMaster)->resetOnOwnedTrigger, kStateUsed);
    // No property asks for this; the slave's class switches it on, and the simple object keeps 0.
    EXPECT_EQ(Get(kSlave)->pickUpOnTrigger, 1);
    EXPECT_EQ(Get(kSimple)->pickUpOnTrigger, 0);
    // A slave whose key never fires stays in the scene.
    EXPECT_TRUE(Get(kSlave)->IsVisible());
    EXPECT_FALSE(Held(Get(kSlave)));
}

// The two objects know each other only through a key: the master owns the number that is the
// slave's trigger. One use therefore changes both, the master through its own masks and the slave
// through its pick-up.
TEST_F(SimpleObjects, TheMastersUseMakesItUnclickableAndPicksUpTheSlave)
{
    CHotelLevel& level = Load([&] {
        m_builder->Int(Add("HotelObjects::CHotelPickupMasterObject", "box", kMaster, 132, 132), "ownedtrigger",
                       kOwnedKey);
        m_builder->Int(Add("HotelObjects::CHotelPickupSlaveObject", "coin", kSlave, 136, 136), "trigger", kOwnedKey);
    });
    CGamePlaceObject* master = Get(kMaster);
    CGamePlaceObject* slave = Get(kSlave);
    // The use of the switch-object base ends in the activation, which fires the owned key.
    master->StartSubscene();
    EXPECT_FALSE(Clickable(master)) << "a second use is impossible";
    // The use did run, yet the byte reads 0 afterwards, so it cannot tell whether a master has
    // been used.
    EXPECT_EQ(master->activated, 0) << "its owned-trigger masks clear the used byte";
    EXPECT_TRUE(Held(slave));
    EXPECT_EQ(slave->visible, 0);
    EXPECT_EQ(level.GetInventory()->GetFlights().size(), 1u)
        << "the slave flies into the inventory";
    EXPECT_EQ(Count("picked " + std::to_string(kSlave)), 1u);
    // The item is counted while its flight is still under way, so the inventory does not wait for
    // the picture to land.
    EXPECT_EQ(level.GetInventory()->GetItems().size(), 1u);
}

// Two equal bells wait for the same key, and only keepsState differs. The plain one finishes its
// use, the other must stay as it was.
TEST_F(SimpleObjects, ATriggeredObjectFinishesItsUseByItsKeyWithoutItsTriggerMasks)
{
    CHotelLevel& level = Load([&] {
        for (int32_t id : {kTriggered, kTriggered + 1}) {
            auto* bell = Add("HotelObjects::CHotelTriggeredObject", "bell" + std::to_string(id), id);
            m_builder->Int(bell, "trigger", kSimpleObjectKey);
            m_builder->Int(bell, "ownedtrigger", kOwnedKey);
            // This mask and the room number below are written only to show that they have no
            // effect when the key arrives.
            m_builder->Int(bell, "SetOnTrigger", kStateOn);
            m_builder->Int(bell, "RoomIDOnTrigger", 77);
        }
    });
    CGamePlaceObject* bell = Get(kTriggered);
    CGamePlaceObject* kept = Get(kTriggered + 1);
    kept->keepsState = 1;
    const int32_t room = bell->roomId;
    // A direct activation leaves the byte at 0; the key is what completes the use.
    bell->Activate();
    EXPECT_EQ(bell->activated, 0) << "its use is its key";

    level.ApplyTriggerKey(kSimpleObjectKey, false, nullptr);
    EXPECT_EQ(bell->activated, 1);
    EXPECT_FALSE(bell->IsHoverable());
    EXPECT_EQ(bell->on, 0) << "the trigger masks are not applied";
    EXPECT_EQ(bell->roomId, room) << "nor the room change";
    // Both bells own the key 91031, so a second line in the log would mean that the kept bell had
    // finished too.
    EXPECT_EQ(Count("remove key -1 91031 -1"), 1u) << "one owned key: the kept bell does not finish";
    EXPECT_EQ(kept->activated, 0);
}

// The used byte chooses the picture, and alpha only tells whether a change is under way. An alpha
// of 0 therefore does not hide the object.
TEST_F(SimpleObjects, ASimpleObjectDrawsItsMainOrItsOnPictureAndBothWhileFading)
{
    Load([&] {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        m_builder->Object("ObjectsActive", "shelf", "HotelObjects::CHotelSimpleObject", kSimple, p.x, p.y, 120, 160,
                          "bookshelf");
        // The shared name makes this the shelf's on picture. It uses another image, so the two can
        // be told apart in the draw commands.
        m_builder->Object("ObjectsOn", "shelf", "", 0, p.x, p.y, 120, 160, "stove");
        m_builder->Object("ObjectsActive", "plain", "HotelObjects::CHotelSimpleObject", kSimple + 1, p.x, p.y, 120,
                          160, "bookshelf");
    });
    CGamePlaceObject* shelf = Get(kSimple);
    CGamePlaceObject* plain = Get(kSimple + 1);
    ASSERT_FALSE(shelf->GetOnLink().IsEmpty());
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    Engine::Graphics::CDrawQueueStorage& storage = Engine::Graphics::CDrawQueueStorage::Get(device, "test");
    using Image = decltype(storage.GetCommand(0).image);
    // The images drawn by one Draw, in order.
    const auto drawn = [&](CGamePlaceObject* object) {
        Engine::Graphics::CDrawQueue queue(device);
        // The storage belongs to the device and may already hold commands, so only those added
        // after this count are taken.
        const int32_t before = storage.GetCommandCount();
        object->Draw(1.0f, queue);
        std::vector<Image> images;
        for (int32_t i = before; i < storage.GetCommandCount(); ++i)
            images.push_back(storage.GetCommand(i).image);
        // The images are copied before the flush, so the list does not depend on what the flush
        // leaves in the storage.
        queue.Flush(false);
        return images;
    };
    const std::vector<Image> main = drawn(shelf);
    ASSERT_EQ(main.size(), 1u) << "steady and not used: the main picture";
    shelf->activated = 1;
    shelf->alpha = 0.0f;
    const std::vector<Image> on = drawn(shelf);
    ASSERT_EQ(on.size(), 1u) << "used: the on picture alone";
    EXPECT_NE(on[0], main[0]);
    shelf->alpha = 0.5f;
    // Three commands: both pictures as the ground, then the chosen one again on top. With the used
    // byte at 0 the last one is the main picture.
    EXPECT_EQ(drawn(shelf), (std::vector<Image>{main[0], on[0], on[0]})) << "fading: both, the chosen on top";
    shelf->activated = 0;
    EXPECT_EQ(drawn(shelf), (std::vector<Image>{main[0], on[0], main[0]}));
    // Values this close to either end count as finished, so a rounding error cannot keep the three
    // draws going.
    shelf->alpha = 0.99999f;
    EXPECT_EQ(drawn(shelf), (std::vector<Image>{main[0]})) << "0.99999 is not fading";
    shelf->activated = 1;
    shelf->alpha = 0.00001f;
    EXPECT_EQ(drawn(shelf), (std::vector<Image>{on[0]})) << "0.00001 is not fading";
    // The used byte is still 1 and alpha is halfway, which would give three images, but a playing
    // sub-scene goes first. The value -1 below means that none is playing.
    shelf->playingScene = 4;
    shelf->alpha = 0.5f;
    EXPECT_EQ(drawn(shelf), (std::vector<Image>{main[0]})) << "while its sub-scene plays, the main picture";
    shelf->playingScene = -1;
    // Without an on picture the main one shows, used or not.
    plain->activated = 1;
    plain->alpha = 1.0f;
    EXPECT_EQ(drawn(plain).size(), 1u);
    plain->SetVisible(false, true);
    EXPECT_TRUE(drawn(plain).empty()) << "hidden: nothing";
}

// The data set's hotel: the bell's key lights the stove's glow, the cushion gives its spare key.
TEST_F(SimpleObjects, TheHotelsGlowAndCushionWorkAsTheirClassesSay)
{
    using namespace DemoGame::HotelIds;
    StartOnce();
    MakeResources();
    CHotelLevel& level = ConstructLevel();
    // The level gets its screen before it loads, so loading can already reach it.
    level.SetGameScreen(&m_screen);
    level.Load();
    auto* glow = Get<CHotelTriggeredObject>(kStoveGlow);
    auto* cushion = Get<CHotelPickupMasterObject>(kCushion);
    auto* spare = Get<CHotelPickupSlaveObject>(kSpareKey);
    ASSERT_TRUE(glow && cushion && spare);
    EXPECT_EQ(glow->visible, 0) << "dark until the bell rings";
    EXPECT_TRUE(Clickable(cushion));
    EXPECT_FALSE(Clickable(spare));

    // The bell and the glow share no call here. Using the bell alone must show the glow and mark
    // it used.
    Get(kBell)->StartSubscene();
    EXPECT_EQ(glow->visible, 1);
    EXPECT_EQ(glow->activated, 1);

    cushion->StartSubscene();
    EXPECT_TRUE(Held(spare));
    EXPECT_FALSE(Clickable(cushion));
}

} // namespace

} // namespace UnitTest
