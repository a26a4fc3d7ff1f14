// The inventory on the lobby with its real units and items: where a new item goes, adding and
// removing, the icons' fade, the saved record and its refusals, the choice of a carried item,
// the tutorial's highlight; the items' click (picking up or trying the carried item, the drag
// counter) and the collectibles' titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/File.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPart.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelUnit.h"
#include "game/level/ItemObjects.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"
#include "particles/VulkFileManager.h"
#include "tests/game/level/units/StoryFixture.h"
#include "tests/support/ExceptionMessage.h"

namespace UnitTest {

namespace {

using namespace HotelObjects;

// The quests as the inventory meets them: the use quests' targets are the test's, collected
// items and the quest sound's clock are recorded.
class CInventoryQuests : public CUseQuests
{
public:
    using CUseQuests::CUseQuests;
    // The set starts empty, so unless a test fills useTargets no item is a use quest's target and
    // a click on an item picks it up instead of trying the carried one on it.
    bool IsUseQuestTarget(int32_t objectId) const override { return useTargets.count(objectId) != 0; }
    void OnItemCollected(int32_t itemId, int32_t quantity) override
    {
        // The tests count this text literally, for example "collected 18801 x2" for kA with the
        // quantity 2 from LoadItems, so the wording and the order of id and quantity must stay in
        // step with them.
        Record("collected " + std::to_string(itemId) + " x" + std::to_string(quantity));
    }
    float GetSoundClock() const override { return soundClock; }
    void SetSoundClock(float seconds) override { soundClock = seconds; }

    std::set<int32_t> useTargets;
    float soundClock = 0.0f;
};

// Installed with InstallStoryMaker before a load, this gives the level its quests and tutorial.
// The quests belong to the level; the maker keeps a plain pointer to them so that a test can set
// targets and read the sound clock.
class CInventoryStory : public IHotelStoryMaker
{
public:
    explicit CInventoryStory(LevelTest::EventList* events) : m_events(events) {}
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto made = std::make_unique<CInventoryQuests>(m_events);
        // The pointer is taken before the unique_ptr is handed over. It does not keep the quests
        // alive, so it is good for as long as their new owner holds them, and another load
        // replaces it.
        quests = made.get();
        return made;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return std::make_unique<CPickTutorial>(m_events);
    }
    // Null until a level has asked for its quests, so tests use it after LoadItems.
    CInventoryQuests* quests = nullptr;

private:
    // Not owned: it points at the fixture's event list, into which both the quests and the
    // tutorial write.
    LevelTest::EventList* m_events;
};

// A main menu that does nothing.
class CInventoryQuietPart : public CHotelPart
{
public:
    using CHotelPart::CHotelPart;
    // Has the form that RegisterPartMaker takes. The flag for a new game is ignored because this
    // part has nothing to set up.
    static Engine::ref_ptr<CHotelPart> Make(CHotelPartManager& parts, bool /*newGame*/)
    {
        return Engine::ref_ptr<CHotelPart>(new CInventoryQuietPart(&parts));
    }
};

// Ordinary items A .. D and X (type 1), papers P, Q and Y (type 100, 101 and 102), a card
// (type 4) and a need item (type 5).
constexpr int32_t kA = 18801, kB = 18802, kC = 18803, kD = 18804, kX = 18805;
// The three papers have different types, so the ordering cases show that 100, 101 and 102 are all
// left out when the middle is looked for.
constexpr int32_t kP = 18811, kQ = 18812, kY = 18813;
constexpr int32_t kCard = 18821, kNeedItem = 18822;
// The two collectibles are added with this id and the next one. Tests still find them by name
// through Special, since the ids do not survive the load.
constexpr int32_t kSpecial = 18831;

// Common ground of the inventory tests: LoadItems builds a lobby with known items, Inv reaches the
// level's own inventory, and Order, Store, Read and Record turn an inventory into ids or bytes
// that can be compared. A test must call LoadItems before it uses Inv, Get or the quests.
class Inventory : public CStoryFixture
{
protected:
    void TearDown() override
    {
        // The installed maker is a member of this fixture and dies with the test, so it is
        // uninstalled here; otherwise a later load would ask a destroyed object for its quests.
        InstallStoryMaker(nullptr);
        CStoryFixture::TearDown();
        if (m_quietParts)
            RegisterPartMaker(HotelShell::kPartMainMenu, nullptr);
    }

    // The items, and what extra adds to the lobby.
    CHotelLevel& LoadItems(const std::function<void()>& extra = {})
    {
        // Must come before Load, which asks the maker for the quests; the tests rely on
        // m_inventoryStory.quests being set once this function returns.
        InstallStoryMaker(&m_inventoryStory);
        CHotelLevel& level = Load(
            [&] {
                const struct
                {
                    int32_t id;
                    int32_t type;
                } items[] = {{kA, 1},   {kB, 1},   {kC, 1},   {kD, 1},     {kX, 1},        {kP, 100},
                             {kQ, 101}, {kY, 102}, {kCard, 4}, {kNeedItem, 5}};
                // The ten items stand two units apart in one row, from 120 for kA to 138 for
                // kNeedItem. The two collectibles follow at 140 and 142, so no two share a centre.
                float cx = 120;
                for (const auto& item : items) {
                    auto* object = Add("HotelObjects::CInventoryItem", "item" + std::to_string(item.id), item.id, cx, 128, 20, 20);
                    m_builder->Int(object, "InventoryType", item.type);
                    // Two instead of one, so that the recorded "x2" shows the quantity really
                    // comes from the item's property.
                    m_builder->Int(object, "Quantity", 2);
                    cx += 2;
                }
                // Only this collectible gets a SpecialType; the butterfly goes without, which lets
                // a test see the default kind 0.
                m_builder->Int(Add("HotelObjects::CSpecialItem", "bone", kSpecial, 140, 128, 20, 20), "SpecialType", 12);
                Add("HotelObjects::CSpecialItem", "butterfly", kSpecial + 1, 142, 128, 20, 20);
                // Runs while the lobby is still being built, so extra may use Add and m_builder
                // just as the lines above do.
                if (extra)
                    extra();
            },
            {}, false);
        // The game screen's interface resources: its sounds and the controls' effects.
        m_data->LoadInterfaceResources();
        return level;
    }
    // Dereferences the level's inventory without a check, so it needs a loaded level.
    CHotelInventory& Inv() const { return *m_level->GetInventory(); }
    // The game started and its first screen changes run through to a quiet main menu, so that
    // the level's steps are not held by a screen change.
    void SettleScreens()
    {
        // Registered before the game starts, so that the main menu requested below is already the
        // quiet one. The flag tells TearDown to take the maker out again, which keeps it from
        // leaking into other tests.
        RegisterPartMaker(HotelShell::kPartMainMenu, &CInventoryQuietPart::Make);
        m_quietParts = true;
        StartOnce();
        // Steps until no screen change is waiting or running, but at most 100 times, so a change
        // that does not finish cannot hang the test.
        for (int i = 0; i < 100 && (Parts().IsChangePending() || Parts().IsInTransition()); ++i)
            Step();
        Parts().RequestState(HotelShell::kStateMainMenu, false, true, true, false);
        for (int i = 0; i < 100 && (Parts().IsChangePending() || Parts().IsInTransition()); ++i)
            Step();
    }
    // The unit becomes the selected one (it may be already).
    bool Select(int32_t id) const
    {
        // The call's own result is not used. The answer comes from which unit is selected
        // afterwards, so a unit that was selected already counts as a success.
        m_level->Units().SelectUnitById(id);
        return m_level->Units().GetSelectedUnit() && m_level->Units().GetSelectedUnit()->id == id;
    }
    // A collectible by its name (the level gives collectibles ids of its own).
    CSpecialItem* Special(const char* name) const
    {
        // The cast skips whatever is not a collectible, and the first one with the name wins. The
        // result is null when there is none, so callers check it.
        for (const auto& object : m_level->Objects().GetObjects())
            if (auto* special = Engine::DynamicCast<CSpecialItem>(object.Get()); special && special->GetName() == name)
                return special;
        return nullptr;
    }
    // Takes the inventory as an argument because several tests build their own beside the level's.
    std::vector<int32_t> Order(const CHotelInventory& inventory) const
    {
        std::vector<int32_t> ids;
        for (const auto& item : inventory.GetItems())
            ids.push_back(item->id);
        return ids;
    }
    // The archive's flag true means storing, and Serialize works in both directions. The bytes are
    // copied out because the memory file ends with this function.
    std::vector<uint8_t> Store(CHotelInventory& inventory) const
    {
        Engine::CMemoryFile file;
        ::CArchive archive(&file, true);
        inventory.Serialize(archive);
        return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
    }
    // The record read into the inventory; the exception's text, or "" when it loads.
    std::string Read(CHotelInventory& inventory, std::vector<uint8_t> bytes) const
    {
        // A read that succeeds gives the text "<no exception>", which the saved record's test
        // compares with; a refused one gives the exception's message. The bytes come by value, so
        // the memory file works on a buffer of this call's own.
        return TestSupport::MessageOf([&] {
            Engine::CMemoryFile file(bytes.data(), int32_t(bytes.size()));
            ::CArchive archive(&file, false);
            inventory.Serialize(archive);
        });
    }
    // Builds the expected bytes by hand, each number as four bytes with the lowest first: 5
    // becomes 05 00 00 00 and 18801 (0x4971) becomes 71 49 00 00. The cast to unsigned makes -1
    // come out as four FF bytes.
    static std::vector<uint8_t> Record(std::initializer_list<int32_t> values)
    {
        std::vector<uint8_t> bytes;
        for (int32_t value : values)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(uint8_t(uint32_t(value) >> shift));
        return bytes;
    }

    CInventoryStory m_inventoryStory{&events};
    bool m_quietParts = false;
};

// With several entries in the list, the new item goes after the middle ordinary one, the earlier
// of the two middles when their number is even: after kB for three or four items, after kA for
// two. A list with a single entry, ordinary or paper, gets the new item in front, while two papers
// with no ordinary item get it at the end.
TEST_F(Inventory, ANewItemGoesJustAfterTheMiddleOrdinaryItemAndAPaperToTheEnd)
{
    CHotelLevel& level = LoadItems();
    const struct
    {
        std::vector<int32_t> before;
        int32_t added;
        std::vector<int32_t> after;
    } cases[] = {
        {{}, kX, {kX}},
        {{kA}, kX, {kX, kA}},
        {{kA, kB}, kX, {kA, kX, kB}},
        {{kA, kB, kC}, kX, {kA, kB, kX, kC}},
        {{kA, kB, kC, kD}, kX, {kA, kB, kX, kC, kD}},
        // Papers are not counted for the middle.
        {{kA, kP}, kX, {kA, kX, kP}},
        {{kP}, kX, {kX, kP}},
        {{kP, kQ}, kX, {kP, kQ, kX}},
        {{kP, kA, kQ, kB}, kX, {kP, kA, kX, kQ, kB}},
        // A new paper goes to the end whatever the list holds.
        {{kA, kB, kC}, kY, {kA, kB, kC, kY}},
        {{}, kY, {kY}},
        // An item already held stays where it is.
        {{kA, kX, kB}, kX, {kA, kX, kB}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " + " + std::to_string(c.added));
        // A fresh inventory for each case keeps the cases apart, though they share the level's
        // item objects.
        CHotelInventory inventory(&level);
        for (int32_t id : c.before)
            inventory.InsertItem(level.Objects().GetObjectById(id).Get(), false, true);
        // The setup appends each item, with the last argument true. Checking the order first makes
        // sure that a wrong result below comes from the insertion under test and not from the
        // setup.
        ASSERT_EQ(Order(inventory), c.before) << "appended in their order";
        inventory.InsertItem(level.Objects().GetObjectById(c.added).Get(), false, false);
        EXPECT_EQ(Order(inventory), c.after);
    }
    // Appending puts an ordinary item at the end too.
    CHotelInventory inventory(&level);
    // Inserted the normal way, kA comes first, kB goes in front of the single entry, and kC goes
    // after kB, the middle of two. That gives kB, kC, kA, and the appended kX must follow kA.
    for (int32_t id : {kA, kB, kC})
        inventory.InsertItem(level.Objects().GetObjectById(id).Get(), false, false);
    inventory.InsertItem(level.Objects().GetObjectById(kX).Get(), false, true);
    EXPECT_EQ(Order(inventory), (std::vector<int32_t>{kB, kC, kA, kX}));
}

// A second addition leaves the list alone but is still reported to the quests, hence two events
// for one entry. A card, unlike an ordinary item, also requests its video message, unless a quest
// check is pending.
TEST_F(Inventory, AnItemAddedTwiceIsHeldOnceAndACardBecomesThePendingMessage)
{
    CHotelLevel& level = LoadItems();
    CGamePlaceObject* a = Get(kA);
    Inv().AddItem(a);
    Inv().AddItem(a);
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kA}));
    EXPECT_EQ(Count("collected 18801 x2"), 2u) << "the quests hear of each addition with the item's quantity";
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), 0) << "an ordinary item plays no message";

    level.StageFlow().questCheckPending = true;
    Inv().AddItem(Get(kCard));
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), 0) << "no message while fast-forwarding";
    level.StageFlow().questCheckPending = false;
    // The card went in silently above, so it is taken out and added anew to make a real addition
    // now that the flag is off. The list then holds kA and the card.
    Inv().RemoveItem(Get(kCard));
    Inv().AddItem(Get(kCard));
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), kCard);
    EXPECT_EQ(Inv().GetItems().size(), 2u);
}

// A game saved while a card's message plays (the program closed, the chapter ended) holds no
// message: the card is saved as the paper the message's end makes of it, in the inventory, and
// a load has it so; the message's own end then gives nothing twice.
TEST_F(Inventory, ACardWhoseMessageIsOnShowIsSavedAsThePaperItBecomes)
{
    CHotelLevel& level = LoadItems();
    Inv().AddItem(Get(kCard));
    ASSERT_EQ(level.VideoMessages().GetRequestedId(), kCard);
    ASSERT_EQ(Get(kCard)->inventoryType, 4);

    Engine::CMemoryFile file;
    {
        ::CArchive archive(&file, true);
        // Saving changes the live card as well as the bytes: its type goes from 4 to 101 here,
        // while the request for the message stays as it was.
        ASSERT_TRUE(level.Serialize(archive));
    }
    EXPECT_EQ(Get(kCard)->inventoryType, 101) << "the card is the paper its message makes of it";
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), kCard) << "the message on show plays on";
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kCard}));

    // The saved bytes, read into the level again after the card was put back as a card.
    Get(kCard)->inventoryType = 4;
    // Clears the request so that the paper found after the load comes from the saved bytes and not
    // from a message still on show.
    level.VideoMessages().Request(0);
    // A second memory file over the same bytes, so that loading starts at their beginning.
    Engine::CMemoryFile saved(file.GetData(), int32_t(file.GetSize()));
    {
        ::CArchive archive(&saved, false);
        ASSERT_TRUE(level.Serialize(archive));
    }
    EXPECT_EQ(Get(kCard)->inventoryType, 101) << "the loaded game has the paper";
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kCard}));
}

// A step changes an icon by speed times elapsed time, here 3.0 x 0.1 = 0.3. Icon a goes 0, 0.3,
// 0.6 and then, with a step of 0.2, would reach 1.2 but stops at 1. Icon b, vanishing, goes 0.5,
// 0.2 and would reach -0.1 but stops at 0. IsAnimating is true as long as one of them still has a
// way to go.
TEST_F(Inventory, IconsFadeInAtTheAppearSpeedAndOutWhenVanishing)
{
    LoadItems();
    CGamePlaceObject* a = Get(kA);
    CGamePlaceObject* b = Get(kB);
    // A value other than nothing, so that the check after AddItem shows the addition resets it.
    a->appearValue = 0.7f;
    Inv().AddItem(a);
    EXPECT_EQ(a->appearValue, 0.0f) << "a new item's icon fades in from nothing";
    Inv().AddItem(b);
    b->appearValue = 0.5f;
    b->vanish = 1;

    Inv().Update(true, 3.0f, 1.0, 0.1);
    EXPECT_EQ(a->appearValue, 0.0f) << "paused: nothing fades";
    EXPECT_FALSE(Inv().IsAnimating());

    Inv().Update(false, 3.0f, 1.1, 0.1);
    EXPECT_NEAR(a->appearValue, 0.3f, 1e-6f);
    EXPECT_NEAR(b->appearValue, 0.2f, 1e-6f);
    EXPECT_TRUE(Inv().IsAnimating());
    Inv().Update(false, 3.0f, 1.2, 0.1);
    EXPECT_EQ(b->appearValue, 0.0f) << "stops at nothing";
    EXPECT_TRUE(Inv().IsAnimating()) << "a is still fading in";
    Inv().Update(false, 3.0f, 1.3, 0.2);
    EXPECT_EQ(a->appearValue, 1.0f) << "stops at full";
    EXPECT_FALSE(Inv().IsAnimating());
}

// The list is kB, kC, kA, so the highlighted kC has index 1. Removing kA behind it changes neither
// the index nor the effect; removing kC itself ends the highlight and empties the hands of both
// characters.
TEST_F(Inventory, RemovingAnItemFreesItsCarriersAndEndsItsHighlight)
{
    CHotelLevel& level = LoadItems();
    for (int32_t id : {kA, kB, kC})
        Inv().AddItem(Get(id));
    ASSERT_EQ(Order(Inv()), (std::vector<int32_t>{kB, kC, kA}));
    // Three units carry the same item, to show which of them the removal looks at: 50001 and 50002
    // lose it, and 50003, the dog, keeps it.
    Unit(50001)->SetTargetObject(Get(kC));
    Unit(50002)->SetTargetObject(Get(kC));
    Unit(50003)->SetTargetObject(Get(kC));

    Inv().StartTutorialEmitter(kX);
    EXPECT_EQ(Inv().GetHighlightedItemId(), -1) << "an item not held is not highlighted";
    Inv().StartTutorialEmitter(kC);
    EXPECT_EQ(Inv().GetHighlightedItemId(), kC);
    EXPECT_EQ(Inv().IndexOfHighlightedItem(), 1);
    ASSERT_TRUE(Inv().IsHighlightAlive()) << "the effect \"inventory-tutorial\" of the controls' effects";
    Inv().SetHighlightRect(100, 40, 151, 91);
    Inv().UpdateHighlight(1.0, 0.1);

    Inv().RemoveItem(Get(kA));
    EXPECT_EQ(Inv().IndexOfHighlightedItem(), 1) << "another item's removal leaves the highlight";
    EXPECT_TRUE(Inv().IsHighlightAlive());

    // The controls' effects file holds the highlight while it runs; nothing steps that file
    // in play, so the stopped effect must leave it (a puzzle draws the file over its board).
    const Engine::ref_ptr<Particles::CVulkFile> controls =
        level.Resources().GetResourceSet()->GetControlEffects()->FindVulkFile("vulk/controls-emitters.vulk");
    ASSERT_TRUE(controls);
    // Exactly one running effect before the removal gives the later check for an empty list its
    // meaning.
    ASSERT_EQ(controls->GetInstances().size(), 1u);

    EXPECT_TRUE(Inv().RemoveItem(Get(kC)));
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kB}));
    EXPECT_EQ(Inv().GetHighlightedItemId(), -1);
    EXPECT_EQ(Inv().IndexOfHighlightedItem(), -1);
    EXPECT_FALSE(Inv().IsHighlightAlive());
    EXPECT_TRUE(controls->GetInstances().empty()) << "the stopped highlight's sparks stay in the file, frozen";
    EXPECT_FALSE(Unit(50001)->GetTargetObject());
    EXPECT_FALSE(Unit(50002)->GetTargetObject());
    EXPECT_EQ(Unit(50003)->GetTargetObject().Get(), Get(kC)) << "the dog is not asked";
    EXPECT_FALSE(Inv().RemoveItem(Get(kC))) << "not held any more";
    (void)level;
}

// The order comes from five additions: kA, then kP at the end, kB after kA, kC after kA again as
// the earlier middle of two, and kY at the end. That is not the order of adding, so a load that
// inserted the items by the normal rule could not pass by chance.
TEST_F(Inventory, TheSavedRecordRestoresTheOrderAndEveryIconFadesIn)
{
    CHotelLevel& level = LoadItems();
    for (int32_t id : {kA, kP, kB, kC, kY})
        Inv().AddItem(Get(id));
    const std::vector<int32_t> order = Order(Inv());
    ASSERT_EQ(order, (std::vector<int32_t>{kA, kC, kB, kP, kY}));
    for (const auto& item : Inv().GetItems())
        item->appearValue = 1.0f;

    // Six numbers of four bytes each, 24 bytes in all: the count and five ids. No fade value is
    // stored.
    const std::vector<uint8_t> bytes = Store(Inv());
    EXPECT_EQ(bytes, Record({5, kA, kC, kB, kP, kY})) << "the count, then the ids in list order";

    // The second inventory shares the item objects with the first. Their icons were set to full
    // above, so finding them at 0 afterwards shows that the load itself restarts the fade.
    CHotelInventory restored(&level);
    EXPECT_EQ(Read(restored, bytes), "<no exception>");
    EXPECT_EQ(Order(restored), order) << "the order is restored exactly, not re-sorted";
    for (const auto& item : restored.GetItems())
        EXPECT_EQ(item->appearValue, 0.0f) << item->id;
    EXPECT_EQ(Store(restored), bytes);

    CHotelInventory empty(&level);
    EXPECT_EQ(Store(empty), Record({0}));
}

// A record is taken whole or not at all. In the first case kA is a valid id and is read before the
// unknown one, yet the inventory must still end up empty.
TEST_F(Inventory, ADamagedRecordIsRefusedAsAWhole)
{
    CHotelLevel& level = LoadItems();
    // An id that finds no object is reported with the same text as a read at the end of the data,
    // although its four bytes are there.
    const std::string unknown = "Archive serialization error: Cannot read 4 bytes, 0 readed";
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"an id the level does not have", Record({2, kA, 999999}), unknown},
        {"a negative count", Record({-1}), "Archive serialization error: Cannot read -1 bytes, 0 readed"},
        {"more ids than bytes", Record({1000000, kA}), "Archive serialization error: Cannot read 4000000 bytes, 4 readed"},
        {"a short count", {1, 0}, "Archive serialization error: Cannot read 4 bytes, 2 readed"},
    };
    // The numbers in the messages follow from the bytes: 1000000 ids need 4000000 bytes and 4 are
    // left after the count; the short count offers 2 of its 4 bytes; a negative count is refused
    // with its own value, -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CHotelInventory inventory(&level);
        EXPECT_EQ(Read(inventory, c.bytes), c.message);
        EXPECT_TRUE(inventory.GetItems().empty()) << "nothing of the record is kept";
    }
}

// The list is kB, kNeedItem, kA, so the indices 0, 1 and 2 used below mean those three.
// FindTargetItemIndex looks at the selected unit's item, while IsItemHeld asks both characters.
TEST_F(Inventory, ChoosingAnItemMakesItTheSelectedUnitsCarriedItem)
{
    LoadItems();
    for (int32_t id : {kA, kB, kNeedItem})
        Inv().AddItem(Get(id));
    ASSERT_EQ(Order(Inv()), (std::vector<int32_t>{kB, kNeedItem, kA}));
    ASSERT_TRUE(Select(50002));
    const ref_ptr<CHotelUnit> unit = Unit(50002);
    EXPECT_EQ(Inv().FindTargetItemIndex(), -1);

    Inv().UseItemAt(2);
    EXPECT_EQ(unit->GetTargetObject().Get(), Get(kA));
    EXPECT_EQ(Inv().FindTargetItemIndex(), 2);
    EXPECT_TRUE(Inv().IsItemHeld(2));
    EXPECT_FALSE(Inv().IsItemHeld(0));
    Unit(50001)->SetTargetObject(Get(kB));
    EXPECT_TRUE(Inv().IsItemHeld(0)) << "the other character's item counts as held";
    Unit(50001)->SetTargetObject(nullptr);
    Unit(50003)->SetTargetObject(Get(kB));
    EXPECT_FALSE(Inv().IsItemHeld(0)) << "the dog is not asked";

    // A need item is used at once and not carried.
    Inv().UseItemAt(1);
    EXPECT_FALSE(unit->GetTargetObject());

    // With the combine dialog open the item goes there.
    Inv().UseItemAt(0);
    EXPECT_EQ(unit->GetTargetObject().Get(), Get(kB));
    // Mode 261 is the combine dialog and 256, set back below, is normal play. The mode decides
    // where UseItemAt sends the item, so leaving 261 in place would change the steps that follow.
    m_screen.mode = 261;
    Inv().UseItemAt(2);
    EXPECT_EQ(unit->GetTargetObject().Get(), Get(kB)) << "the carried item stays";
    m_screen.mode = 256;

    // Set by hand so that the check shows that clearing the target also resets the mark for its
    // use.
    unit->targetInUse = 1;
    Inv().ClearSelectedUnitTarget();
    EXPECT_FALSE(unit->GetTargetObject());
    EXPECT_EQ(unit->targetInUse, 0);
    Inv().SetSelectedUnitTarget(Get(kA));
    EXPECT_EQ(Inv().FindTargetItemIndex(), 2);
    Inv().SetSelectedUnitTarget(Get(kX));
    EXPECT_EQ(Inv().FindTargetItemIndex(), -1) << "an item not held is not in the list";
}

// The choice depends on the clicked item and not on the carried one: kB is listed as a quest's
// target and gets a CTryOpen order, while kC is not and gets a pickup order, with the same kA in
// the unit's hand.
TEST_F(Inventory, AClickOnAnItemThatAUseQuestTargetsTriesTheCarriedItemOnIt)
{
    LoadItems();
    m_inventoryStory.quests->useTargets = {kB};
    ASSERT_TRUE(Select(50001));
    const ref_ptr<CHotelUnit> unit = Unit(50001);
    Inv().AddItem(Get(kA));
    Inv().UseItemAt(0);

    Get(kB)->UseBySelectedUnit(0, 0, unit, nullptr, false);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_TRUE(Engine::DynamicCast<HotelPatterns::CTryOpen>(unit->GetPattern())) << "the unit tries its item on it";
    EXPECT_EQ(unit->GetTargetObject().Get(), Get(kA)) << "and keeps carrying it";

    Get(kC)->UseBySelectedUnit(0, 0, unit, nullptr, false);
    ASSERT_TRUE(unit->GetPattern());
    EXPECT_TRUE(Engine::DynamicCast<HotelPatterns::CMoveAndPickup>(unit->GetPattern()))
        << "an item no quest waits for is picked up";
}

TEST_F(Inventory, DroppingTheDraggedUnitOnItemsCountsOnceAsADrag)
{
    CHotelLevel& level = LoadItems();
    ASSERT_TRUE(Select(50001));
    const ref_ptr<CHotelUnit> unit = Unit(50001);
    // The count is compared as a difference from here, so drops counted before the test do not
    // matter.
    const int32_t start = level.PointerInput().GetDropOrderCount();
    const struct
    {
        int32_t item;
        bool dropped;
        int32_t count;
    } steps[] = {
        {kA, false, 0}, // a plain click counts nothing
        {kA, true, 1},  // a drop counts
        {kB, true, 1},  // while that drop order runs, another drop does not
        {kC, false, 1}, // a click ends it
        {kC, true, 2},  // the next drop counts again
    };
    // The steps build on each other and cannot be reordered. The second drop is not counted
    // because the first is still active, and the click on kC ends that state, so the drop after it
    // raises the count from 1 to 2.
    for (const auto& s : steps) {
        Get(s.item)->UseBySelectedUnit(0, 0, unit, nullptr, s.dropped);
        EXPECT_EQ(level.PointerInput().GetDropOrderCount() - start, s.count) << s.item << (s.dropped ? " dropped" : " clicked");
        EXPECT_EQ(level.PointerInput().IsDropOrderActive(), s.dropped);
        EXPECT_TRUE(unit->GetPattern()) << "the order is given either way";
    }
}

TEST_F(Inventory, ACollectibleIsClickableCollectedByItsOwnOrderAndTitledByItsKindOrId)
{
    CHotelLevel& level = LoadItems();
    CSpecialItem* bone = Special("bone");
    CSpecialItem* plain = Special("butterfly");
    ASSERT_TRUE(bone && plain);
    EXPECT_EQ(bone->specialType, 12);
    EXPECT_EQ(plain->specialType, 0) << "without the property, the plain kind";
    EXPECT_TRUE(bone->IsHoverable());
    EXPECT_TRUE(bone->IsSpecialItem());

    ASSERT_TRUE(Select(50001));
    // The last argument marks a drop, and a collectible's own order makes the drop active just as
    // an ordinary item's does.
    bone->UseBySelectedUnit(0, 0, Unit(50001), nullptr, true);
    EXPECT_TRUE(Engine::DynamicCast<HotelPatterns::CMoveAndPickupSpecialItem>(Unit(50001)->GetPattern()));
    EXPECT_TRUE(level.PointerInput().IsDropOrderActive());

    // Kinds 0 to 9 have fixed title numbers, several sharing one, and not in the order of the
    // kinds: 4 gives 40003, but 5 gives 40005 and 6 gives 40004. Any other kind tried here, -1
    // included, falls back to the id passed in, 18999.
    const struct
    {
        int32_t type;
        int32_t number;
    } titles[] = {{0, 40000}, {1, 40001}, {2, 40001}, {3, 40001}, {4, 40003}, {5, 40005}, {6, 40004},
                  {7, 40004}, {8, 40004}, {9, 40006}, {10, 18999}, {12, 18999}, {-1, 18999}};
    for (const auto& t : titles)
        EXPECT_EQ(CSpecialItem::TitleNumber(t.type, 18999), t.number) << t.type;
}

// Each flight has two phases of 0.6, so it lasts 1.2. Picked up in the same step at 10.0, the
// three start at 10.0, 11.2 and 12.4 and the last ends at 13.6, which makes the pending time 3.6.
TEST_F(Inventory, ItemsPickedInOneStepFlyOneAfterAnotherAndFadeInAfterTheirOwnFlight)
{
    CHotelLevel& level = LoadItems();
    const double t0 = 10.0;
    const double d = 0.6; // "FLY_TO_INVENTORY_TIME" of the data set: each of the two phases
    level.SetCurrentTime(t0);
    // Started away from 0 so that the restart of the clock by a pickup can be seen.
    m_inventoryStory.quests->soundClock = 2.0f;
    for (int32_t id : {kA, kB, kC})
        Get(id)->PickUp(true, nullptr, false);
    EXPECT_EQ(m_inventoryStory.quests->soundClock, 0.0f) << "the quest sound played once and its clock restarted";
    // A reference to the inventory's own list, so the later checks see flights leave it without
    // asking again.
    const auto& flights = Inv().GetFlights();
    ASSERT_EQ(flights.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int32_t ids[] = {kA, kB, kC};
        EXPECT_EQ(flights[i]->GetTargetId(), ids[i]);
        EXPECT_FLOAT_EQ(flights[i]->GetPhaseDuration(), float(d));
        EXPECT_NEAR(flights[i]->GetTimeLine()->GetStart(), t0 + double(i) * 2 * d, 1e-5) << "back to back";
    }
    EXPECT_NEAR(Inv().GetPendingFlightTime(), 6 * d, 1e-6);
    // The item flies to the fly target through the screen centre.
    const auto* first = Engine::DynamicCast<CHotelFlySourceToDest>(flights[0].Get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetViaPoint(), Inv().GetScreenCentre());
    EXPECT_EQ(first->GetEndPoint(), Inv().GetFlyTarget());

    // The level's steps of a tenth of a second: when each flight is dropped, when each time
    // line first moves past its start, when each icon first shows.
    std::map<int32_t, double> ended, moved, shown;
    std::map<int32_t, const CHotelFly*> lines;
    for (const auto& flight : flights)
        lines[flight->GetTargetId()] = flight.Get();
    // Holds a reference to each flight. The inventory drops them as they end, and without this the
    // plain pointers in lines would dangle when their time lines are read below.
    std::vector<Engine::ref_ptr<CHotelFly>> kept(flights.begin(), flights.end());
    // Sixty steps reach 16.0, well past the last landing at 13.6 and the four steps of 0.3 that an
    // icon needs to become full.
    for (int step = 1; step <= 60; ++step) {
        const double t = t0 + 0.1 * step;
        Inv().Update(false, 3.0f, t, 0.1);
        for (int32_t id : {kA, kB, kC}) {
            const bool queued = std::any_of(flights.begin(), flights.end(),
                                            [id](const auto& flight) { return flight->GetTargetId() == id; });
            if (!queued && !ended.count(id))
                ended[id] = t;
            const CHotelFly::CCurveList* line = lines[id]->GetTimeLine();
            if (line->GetTime() > line->GetStart() && !moved.count(id))
                moved[id] = t;
            if (Get(id)->appearValue > 0.0f && !shown.count(id))
                shown[id] = t;
        }
    }
    ASSERT_EQ(ended.size(), 3u);
    ASSERT_EQ(shown.size(), 3u);
    // The flight ends at 11.2 but is still in the list in that step, so the first step without it
    // is the one at 11.3.
    EXPECT_NEAR(ended[kA], t0 + 2 * d + 0.1, 1e-6) << "dropped in the step after its end";
    EXPECT_GE(moved[kB], ended[kA]) << "the second moves only once the first has ended";
    EXPECT_GE(moved[kC], ended[kB]);
    EXPECT_LT(ended[kA], ended[kB]);
    EXPECT_LT(ended[kB], ended[kC]);
    for (int32_t id : {kA, kB, kC}) {
        SCOPED_TRACE(id);
        EXPECT_GE(shown[id], ended[id]) << "the icon fades in only once its own flight is over";
        EXPECT_EQ(Get(id)->appearValue, 1.0f);
    }
    EXPECT_TRUE(Inv().GetFlights().empty());
    EXPECT_EQ(Inv().GetPendingFlightTime(), 0.0);
}

// A trigger key fired by a mini game adds the slaves listening to it and sends each off from the
// source object, with phases of 1.0 instead of the usual 0.6. The slave with a paper's type gets
// the flight into the folder, the coin the ordinary one.
TEST_F(Inventory, ASlaveFiredByAMiniGameFliesFromItsSourceForTheMiniGameTime)
{
    constexpr int32_t kKey = 91040, kMaster = 18841, kSlave = 18842, kPaperSlave = 18843;
    CHotelLevel& keyed = LoadItems([&] {
        Add("HotelObjects::CHotelPickupMasterObject", "drawer", kMaster, 126, 126);
        m_builder->Int(Add("HotelObjects::CHotelPickupSlaveObject", "coin", kSlave, 136, 136), "trigger", kKey);
        auto* letter = Add("HotelObjects::CHotelPickupSlaveObject", "letter", kPaperSlave, 138, 136);
        m_builder->Int(letter, "trigger", kKey);
        m_builder->Int(letter, "InventoryType", 100);
    });
    HotelObjects::STriggerContext context;
    // Names the master as the place the items come from; it has to be an object of the level for
    // the flights to have a source link.
    context.sourceId = kMaster;
    context.fromMiniGame = true;
    keyed.ApplyTriggerKey(kKey, false, &context);
    const auto& flights = keyed.GetInventory()->GetFlights();
    ASSERT_EQ(flights.size(), 2u);
    for (const auto& flight : flights) {
        SCOPED_TRACE(flight->GetTargetId());
        EXPECT_FLOAT_EQ(flight->GetPhaseDuration(), 1.0f) << "FLY_TO_INVENTORY_TIME_MINIGAME";
        EXPECT_TRUE(flight->HasSourceLink());
    }
    EXPECT_EQ(flights[0]->GetTargetId(), kSlave);
    EXPECT_FALSE(Engine::DynamicCast<CHotelFlySourceToFolder>(flights[0].Get()));
    EXPECT_TRUE(Engine::DynamicCast<CHotelFlySourceToFolder>(flights[1].Get())) << "a paper flies into the folder";
    EXPECT_EQ(Order(*keyed.GetInventory()), (std::vector<int32_t>{kSlave, kPaperSlave}));

    // Fired again, the held slaves start no second flight.
    keyed.ApplyTriggerKey(kKey, false, &context);
    EXPECT_EQ(flights.size(), 2u);
}

TEST_F(Inventory, AUnitSentToAnItemPicksItUpAndItFliesIntoItsSlot)
{
    // Done before the level is loaded, so that no screen change is left over to make it modal,
    // which would hold the steps below.
    SettleScreens();
    CHotelLevel& level = LoadItems();
    ASSERT_FALSE(level.IsModal()) << "the level's steps run the inventory";
    for (int32_t id : {kA, kB})
        Inv().AddItem(Get(id));
    ASSERT_EQ(Order(Inv()), (std::vector<int32_t>{kB, kA}));
    // Full icons for the items already held, so that IsAnimating in the loop below tells of the
    // new item alone.
    for (const auto& item : Inv().GetItems())
        item->appearValue = 1.0f;
    ASSERT_TRUE(Select(50002));
    const ref_ptr<CHotelUnit> unit = Unit(50002);
    CGamePlaceObject* x = Get(kX);
    x->UseBySelectedUnit(0, 0, unit, nullptr, false);
    ASSERT_TRUE(Engine::DynamicCast<HotelPatterns::CMoveAndPickup>(unit->GetPattern()));

    // The level's steps: the unit walks, works, picks the item up; it flies and fades in.
    double t = 5.0;
    bool flew = false;
    int step = 0;
    // Stops once the item is held, no flight is left and no icon is fading. The three are needed
    // together, because the item is already in the list while it still flies. The limit of 600
    // steps, 60 seconds of play, turns an item that does not arrive into a failure instead of a
    // hang.
    for (; step < 600 && !(Inv().Contains(x) && Inv().GetFlights().empty() && !Inv().IsAnimating()); ++step) {
        t += 0.1;
        // The clock is set before the step so that a flight started within it gets the same time
        // as the Update call.
        level.SetCurrentTime(t);
        level.Update(0.1, t);
        if (!Inv().GetFlights().empty()) {
            flew = true;
            EXPECT_EQ(x->appearValue, 0.0f) << "no icon while the item is in the air";
        }
    }
    ASSERT_LT(step, 600) << "the item never arrived";
    EXPECT_TRUE(flew);
    EXPECT_FALSE(x->IsVisible());
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kB, kX, kA})) << "just after the middle ordinary item";
    EXPECT_EQ(x->appearValue, 1.0f);
    EXPECT_EQ(Count("collected " + std::to_string(kX) + " x2"), 1u);
}

// The request for the message is made at the pickup, but GetPendingVideoId answers -1 until the
// flight and then the fade are over. Mode 278 skips that wait.
TEST_F(Inventory, AVideoMessageWaitsForTheItemsToFlyAndFadeIn)
{
    CHotelLevel& level = LoadItems();
    level.SetCurrentTime(1.0);
    Get(kCard)->PickUp(true, nullptr, false);
    ASSERT_EQ(level.VideoMessages().GetRequestedId(), kCard) << "a card plays its message";
    EXPECT_EQ(level.GetPendingVideoId(), -1) << "not while it flies";
    m_screen.mode = 278;
    EXPECT_EQ(level.GetPendingVideoId(), kCard) << "the final cut does not wait";
    m_screen.mode = 256;
    double t = 1.0;
    // The flight takes 1.2 from 1.0 on, so the limit of 5.0 is there just to end the loop if it
    // does not finish.
    while (Inv().HasFlights() && t < 5.0) {
        t += 0.1;
        Inv().Update(false, 3.0f, t, 0.1);
    }
    ASSERT_FALSE(Inv().HasFlights());
    ASSERT_TRUE(Inv().IsAnimating());
    EXPECT_EQ(level.GetPendingVideoId(), -1) << "nor while its icon fades in";
    // One step of 0.5 at speed 3.0 gives 1.5, enough to fill the icon at once and end the fade.
    Inv().Update(false, 3.0f, t + 0.5, 0.5);
    EXPECT_EQ(level.GetPendingVideoId(), kCard);
}

// The list starts as kB, kC, kA. Taking out kA and kC leaves kB alone, and by the rule for a
// single entry the result kX goes in front of it.
TEST_F(Inventory, CompletingACombinationTakesItsItemsOutAndFliesTheResultIn)
{
    CHotelLevel& level = LoadItems();
    for (int32_t id : {kA, kB, kC})
        Inv().AddItem(Get(id));
    for (int32_t id : {kA, kC})
        level.Combine().GetCombineList()->AddItemOnce(Engine::ref_ptr<CGamePlaceObject>(Engine::DynamicCast<CGamePlaceObject>(Get(id))));
    level.Combine().SetResultId(kX);
    // The animation is started but not stepped: CompleteCombine ends it at once, whatever time is
    // left.
    level.Combine().StartCombineAnimation(1.0f);
    level.Combine().CompleteCombine();
    EXPECT_FALSE(level.Combine().IsCombineRunning());
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kX, kB})) << "one item held: the result goes before it";
    ASSERT_EQ(Inv().GetFlights().size(), 1u);
    EXPECT_EQ(Inv().GetFlights()[0]->GetTargetId(), kX);
    EXPECT_FALSE(Get(kX)->IsVisible());
}

// Types 1, 2, 6 and 5 for kA, kB, kC and kNeedItem. Types 1 and 6 leave the inventory, type 2
// stays in it but leaves the unit's hand, and type 5 stays.
TEST_F(Inventory, AUsedItemIsConsumedByItsInventoryType)
{
    CHotelLevel& level = LoadItems();
    // The types are changed on the live objects because LoadItems makes kB and kC ordinary. This
    // comes before AddItem, so both are held with their new types.
    Get(kB)->inventoryType = 2;
    Get(kC)->inventoryType = 6;
    for (int32_t id : {kA, kB, kC, kNeedItem})
        Inv().AddItem(Get(id));
    Unit(50001)->SetTargetObject(Get(kB));
    Unit(50001)->targetInUse = 1;
    Unit(50002)->SetTargetObject(Get(kA));

    level.Consume().ConsumeObjectById(kA);
    level.Consume().ConsumeObject(Get(kB));
    level.Consume().ConsumeObject(Get(kC));
    level.Consume().ConsumeObject(Get(kNeedItem));
    // A null object and an id that the level does not have must both leave the list as it is.
    level.Consume().ConsumeObject(nullptr);
    level.Consume().ConsumeObjectById(424242);
    EXPECT_EQ(Order(Inv()), (std::vector<int32_t>{kB, kNeedItem})) << "types 1 and 6 are used up";
    EXPECT_FALSE(Unit(50001)->GetTargetObject()) << "a type-2 item leaves the hands that hold it";
    EXPECT_EQ(Unit(50001)->targetInUse, 0);
    EXPECT_FALSE(Unit(50002)->GetTargetObject()) << "and a used-up item too";

    // The quest's after-use step: the used object reacts, then the item is consumed.
    Inv().AddItem(Get(kA));
    EXPECT_EQ(Get(kD)->activated, 0);
    // The first id is the object that was used and reacts, the second the item spent on it; kA is
    // added again above because it was consumed earlier.
    level.Consume().ApplyQuestObjects(kD, kA);
    EXPECT_EQ(Get(kD)->activated, 1);
    EXPECT_FALSE(Inv().Contains(Get(kA)));
    // With 0 and -1 neither id names an object here, and the call must simply return.
    level.Consume().ApplyQuestObjects(0, -1);
}

} // namespace

} // namespace UnitTest
