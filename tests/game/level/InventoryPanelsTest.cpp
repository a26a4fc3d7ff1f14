// The level's item panels on a small generated level with real items: what the inventory strip
// and the papers row are given, the combine row while items are combined and refused, need items,
// papers that are read or start a mini-game, the combine animation's end and the combine list.
//
// The quests are a small combine-quest manager of the test; the in-game interface records what
// the level hands it. The game's sound part holds "combine_ok", "psp_use" and the message
// window's "window" only: any other sound the level plays stops the call with the sound part's
// "Can't find FX by id" error, which names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/HotelInventory.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tools/soundgen/SoundBankXml.h"

namespace LevelTest {

namespace {

using HotelObjects::IGameObject;

// The game screen's resource set with the game screen's sound part.
class CPanelGameData : public HotelData::CHotelGameData
{
public:
    using HotelData::CHotelGameData::CHotelGameData;
    // LoadItems calls this once Load and LoadLevelResources have run and before the level is
    // constructed, so a sound the level asks for is looked up in the small bank that LoadItems
    // wrote.
    void LoadGameSounds() { LoadSoundPart(HotelShell::kSoundPartGame); }
};

// Combine quests: each an item list and the object it makes; a paper's mini-game by item id.
class CCombineQuests : public CQuestRecorder
{
public:
    // The order of the items does not matter, as OnItemsCombined compares sorted copies. A done
    // quest is skipped by every lookup of the manager, so its items belong to no quest afterwards
    // unless another open one holds them.
    struct SQuest
    {
        std::vector<int32_t> items;
        int32_t result = 0;
        bool done = false;
    };

    // One open quest whose items are all among the carried ids is enough, and further ids do no
    // harm. A quest with an empty item list would count as ready at once, so the tests give every
    // quest its items.
    bool IsCombineReady(const std::vector<int32_t>& inventoryIds) const override
    {
        return std::any_of(quests.begin(), quests.end(), [&](const SQuest& quest) {
            return !quest.done && std::all_of(quest.items.begin(), quest.items.end(), [&](int32_t id) {
                return std::find(inventoryIds.begin(), inventoryIds.end(), id) != inventoryIds.end();
            });
        });
    }
    // The quest is found from the new id and then compared with the first member of the set alone.
    // That suffices as long as the earlier members came in by the same rule. With the quests {a,
    // b, c, d} and {e, f, g}, e is turned down for the set {a} because its quest does not hold a.
    // An id held by two open quests is judged by the first of them, so keep the quests of a test
    // disjoint.
    bool CanJoinCombineSet(const std::vector<int32_t>& set, int32_t id) const override
    {
        const SQuest* quest = QuestOf(id);
        return quest && (set.empty() || Holds(*quest, set.front()));
    }
    // The match is exact: {a, b, c} does not complete {a, b, c, d}, whatever the order. The quest
    // is marked done before the return, so the same items do not combine twice. When nothing
    // matches, resultId keeps the value the caller gave it.
    bool OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId) override
    {
        for (SQuest& quest : quests) {
            std::vector<int32_t> want = quest.items, have = ids;
            std::sort(want.begin(), want.end());
            std::sort(have.begin(), have.end());
            if (!quest.done && want == have) {
                quest.done = true;
                resultId = quest.result;
                return true;
            }
        }
        return false;
    }
    // An id without an entry gives -1, the answer that makes the level refuse to open the paper.
    // The trigger key plays no part in the lookup.
    int32_t FindPaperMiniGame(int32_t id, int32_t /*triggerKey*/) const override
    {
        const auto found = miniGames.find(id);
        return found == miniGames.end() ? -1 : found->second;
    }

    std::vector<SQuest> quests;
    std::map<int32_t, int32_t> miniGames;

private:
    static bool Holds(const SQuest& quest, int32_t id)
    {
        return std::find(quest.items.begin(), quest.items.end(), id) != quest.items.end();
    }
    // The first open quest holding the id, or null. The pointer leads into the quests vector, so
    // it holds only until that vector is changed.
    const SQuest* QuestOf(int32_t id) const
    {
        for (const SQuest& quest : quests)
            if (!quest.done && Holds(quest, id))
                return &quest;
        return nullptr;
    }
};

class CCombineTutorial : public CTutorialRecorder
{
public:
    using CTutorialRecorder::CTutorialRecorder;
    void OnCombineDone() override { Record("tutorial combine done"); }
    void OnCombineCleared() override { Record("tutorial combine cleared"); }
};

// The level owns the manager made here, while `made` just points at it. A test fills in its quests
// through `made` after LoadItems has returned, and must not use the pointer once the level has let
// the manager go.
class CPanelStory : public IHotelStoryMaker
{
public:
    std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& /*level*/) override
    {
        auto quests = std::make_unique<CCombineQuests>();
        // Taken before the return hands the ownership over, since the local pointer is empty after
        // that.
        made = quests.get();
        return quests;
    }
    std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& /*level*/,
                                                   Engine::Graphics::PlaceFile::CPlaceFileLayer* /*layer*/) override
    {
        return std::make_unique<CCombineTutorial>(events);
    }
    CCombineQuests* made = nullptr;
    EventList* events = nullptr;
};

// What the level hands to the item panels.
class CPanelRecorder : public CInterfaceRecorder
{
public:
    using CInterfaceRecorder::CInterfaceRecorder;
    // Keeps the last call only, as a copy, so a test reads the strip as it was most recently
    // filled. The same goes for the papers and the combine row below.
    void FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex) override
    {
        strip = slots;
        stripRemoved = removedIndex;
    }
    void FillPapersPanel(const std::vector<SHotelItemSlot>& slots, int32_t columns) override
    {
        papers = slots;
        paperColumns = columns;
    }
    void ShowPapersDialog() override { Record("papers shown"); }
    void ClosePapersDialog() override { Record("papers closed"); }
    void FillCombinePanel(const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& items,
                          int32_t shownSlots) override
    {
        combineItems = items;
        combineShown = shownSlots;
    }
    // Collected rather than overwritten, so that a test can count one report for each update as
    // well as check the values.
    void SetCombineProgress(float progress) override { progresses.push_back(progress); }
    void FinishCombineDialog() override { Record("combine finished"); }
    void HidePapersControl() override { Record("papers control hidden"); }
    // With the slot count the row had when the dialog was laid out.
    void LayoutCombineDialog() override { Record("combine laid out " + std::to_string(combineShown)); }

    std::vector<SHotelItemSlot> strip;
    // Neither -1, which the level passes when nothing was removed, nor a slot index, so a strip
    // that was never filled cannot pass for one that was.
    int32_t stripRemoved = -2;
    std::vector<SHotelItemSlot> papers;
    int32_t paperColumns = 0;
    std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*> combineItems;
    int32_t combineShown = 0;
    std::vector<float> progresses;
};

// Item ids of the test level: ordinary items from 19001, papers from 19101, need items from
// 19201, the combination results from 19301. 18021 has a text in the demo locale.
constexpr int32_t kFirstItem = 19001;
constexpr int32_t kFirstPaper = 19101;
constexpr int32_t kFirstNeedItem = 19201;
constexpr int32_t kFirstResult = 19301;
constexpr int32_t kNamedItem = 18021;
constexpr int32_t kSnackMachine = 19401;

// A test calls LoadItems once, fills the inventory with Carry, acts on the level's panels and then
// reads what the recorders kept. The recorders share one event list, so the order of calls to the
// interface, the tutorial and the screen can be compared.
class InventoryPanels : public CLevelFixture
{
protected:
    void TearDown() override
    {
        // The installed maker is a member of this fixture, so it is withdrawn before the fixture
        // is destroyed and its address goes stale.
        InstallStoryMaker(nullptr);
        // The texts share the locale's storage, which goes with the game.
        m_panels.strip.clear();
        m_panels.papers.clear();
        CLevelFixture::TearDown();
    }

    // The level with `items` ordinary items, `papers` papers (inventory type 100, the last one
    // 101), three need items (types 5, needs 0 .. 2, parent the snack machine) and four results,
    // none of them in the inventory yet.
    CHotelLevel& LoadItems(int32_t items, int32_t papers)
    {
        // The tests lean on the gaps in the "game" part. "wrong", "chips_use" and "cofee_use" are
        // not in it, so playing one of them ends the call with an error that MessageOf returns and
        // that names the sound. Adding one of these samples would make the tests that look for its
        // name fail.
        const std::string bank = SoundGen::SoundBankXml(
            {{"music_fade_duration", "2"}, {"music_cross_fade", "yes"}, {"file_prefix", "sound/"}},
            {{"common", {SoundGen::Sample("click", "click"), SoundGen::Sample("focus", "focus"),
                         SoundGen::Music("intro", "intro")}},
             {"splash", {SoundGen::Sample("splash", "splash")}},
             {"game", {SoundGen::Sample("combine_ok", "combine_ok"), SoundGen::Sample("psp_use", "psp_use"),
                       SoundGen::Sample("window", "window")}},
             {"minigame", {}}});
        WriteOverride("xml/sound.xml", std::vector<uint8_t>(bank.begin(), bank.end()));
        Start();
        // Set before the maker is installed, because CreateTutorial passes this pointer on to the
        // tutorial it makes.
        m_story.events = &m_events;
        InstallStoryMaker(&m_story);
        CLevelBuilder& b = Builder();
        b.Room("lobby", DemoGame::HotelIds::kLobby, DemoGame::HotelCells::kLobby, true);
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(130, 130);
        // Every item lies at the same point, as the tests never pick one up by position. The
        // placed object is returned so that the caller can add further properties, as the need
        // items do.
        const auto item = [&](int32_t id, int32_t type, const char* sprite) {
            PlaceSDK::CPlaceSpriteObject* object = b.Object("ObjectsActive", "item-" + std::to_string(id),
                                                            "HotelObjects::CInventoryItem", id, p.x, p.y, 40, 40, sprite);
            b.Int(object, "InventoryType", type);
            return object;
        };
        // The named item counts as the first of the `items`, so the loop after it starts at 1 and
        // kFirstItem itself is not placed. With items = 3 the level holds 18021, 19002 and 19003.
        item(kNamedItem, 1, "key");
        for (int32_t k = 1; k < items; ++k)
            item(kFirstItem + k, 1, k % 2 ? "sword" : "key");
        for (int32_t k = 0; k < papers; ++k)
            item(kFirstPaper + k, k + 1 == papers ? 101 : 100, "record");
        b.Object("ObjectsActive", "snacks", "HotelObjects::CGameActivePlaceObject", kSnackMachine, p.x, p.y, 40, 40,
                 "bell");
        for (int32_t need = 0; need < 3; ++need) {
            PlaceSDK::CPlaceSpriteObject* object = item(kFirstNeedItem + need, 5, "record");
            b.Int(object, "Need", need);
            b.Int(object, "ParentID", kSnackMachine);
        }
        for (int32_t k = 0; k < 4; ++k)
            item(kFirstResult + k, 1, "sword");
        b.Layer("PostObjectsLayer");
        WriteOverride("place/level01.place", b.Bytes());
        // The typed pointer is kept beside m_data because LoadGameSounds is declared in
        // CPanelGameData.
        auto* data = new CPanelGameData(m_application.get());
        m_data = data;
        data->Load();
        data->LoadLevelResources();
        data->LoadGameSounds();
        CHotelLevel& level = ConstructLevel();
        level.Load();
        // The recorders are attached after Load, so what the level does while loading does not
        // reach them. The tutorial writes to m_events from its creation on, which is one reason
        // why tests clear the list before the step they check.
        level.SetGameInterface(&m_panels);
        level.SetGameScreen(&m_screen);
        return level;
    }
    // Looks among the level's objects, not in the inventory, so it also finds items not yet
    // carried. The callers that dereference the result need an id that LoadItems placed.
    ref_ptr<IGameObject> Item(int32_t id) { return m_level->Objects().GetObjectById(id); }
    // Into the inventory at the end, in the order given.
    void Carry(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids) {
            IGameObject& item = *Item(id);
            // Ordinary items go in after the middle; placing them as papers keeps the test's order.
            const int32_t type = item.inventoryType;
            // The real type is put back after AddItem, since the panels sort items and papers by
            // it. A strip rebuilt inside AddItem still sees type 100 and takes the newcomer for a
            // paper, which is why the tests refresh the strip themselves after carrying.
            item.inventoryType = 100;
            m_level->GetInventory()->AddItem(&item);
            item.inventoryType = type;
        }
    }
    std::vector<int32_t> StripIds() const
    {
        std::vector<int32_t> ids;
        for (const SHotelItemSlot& slot : m_panels.strip)
            ids.push_back(slot.itemId);
        return ids;
    }
    // Searches the whole log of the test so far, so it suits texts that can come from one step
    // only. The need item test cuts the log at a mark instead.
    bool Logged(const std::string& text) const { return m_work->LogText().find(text) != std::string::npos; }

    // Declared before the recorders that keep its address, so it is destroyed after them.
    EventList m_events;
    CPanelStory m_story;
    CPanelRecorder m_panels{&m_events};
    CScreenRecorder m_screen{&m_events};
};

TEST_F(InventoryPanels, TheStripShowsLandedItemsInOrderKeepsFlyingOnesAndLeavesPapersToTheirButton)
{
    CHotelLevel& level = LoadItems(3, 1);
    // With bit 0x4 cleared the panels treat the item as not landed. The bit is changed before
    // Carry, so the item is in flight at every rebuild of the strip.
    Item(kFirstItem + 2)->flagWord &= ~0x4; // still flying in
    Carry({kNamedItem, kFirstPaper, kFirstItem + 1, kFirstNeedItem + 2, kFirstItem + 2});
    // The inventory rebuilt the strip as the items came; the button's flag is cleared to see the
    // rebuild set it again.
    level.Panels().SetDashboardEnabled(2, false);
    level.Panels().RefreshInventoryPanel(-1);

    EXPECT_EQ(StripIds(), (std::vector<int32_t>{kNamedItem, kFirstItem + 1, kFirstNeedItem + 2, kFirstItem + 2}))
        << "the paper takes no slot";
    EXPECT_TRUE(level.Panels().IsDashboardEnabled(2)) << "the paper enables the papers button all the same";
    EXPECT_EQ(m_panels.stripRemoved, -1);
    const std::vector<SHotelItemSlot>& s = m_panels.strip;
    EXPECT_STREQ(s[0].text.c_str(), "Brass key");
    EXPECT_TRUE(s[1].text.IsEmpty()) << "an item without a text has an empty one in the strip";
    EXPECT_EQ(s[0].sprite, CLevelInventoryPanels::GetItemSprite(*Item(kNamedItem)));
    EXPECT_NE(s[0].sprite, nullptr);
    // The inventory holds the key at 0, the paper at 1 and the sword at 2. Slot 1 of the strip
    // therefore carries index 2, and a slot number must not be used as an inventory index.
    EXPECT_EQ(s[1].itemIndex, 2) << "the index among all items, the paper counted";
    // A need item's slot is told apart by secondMode, and its number is the Need property:
    // kFirstNeedItem + 2 was placed with Need 2.
    EXPECT_TRUE(s[2].secondMode);
    EXPECT_EQ(s[2].number, 2);
    EXPECT_FALSE(s[0].secondMode);
    EXPECT_TRUE(s[3].keep) << "a flying item's slot is taken and left as it is";
    EXPECT_EQ(s[3].sprite, nullptr);

    // A removal is handed on with its index; the followers move up.
    level.GetInventory()->RemoveItem(Item(kNamedItem).Get());
    level.Panels().RefreshInventoryPanel(0);
    EXPECT_EQ(m_panels.stripRemoved, 0);
    EXPECT_EQ(StripIds(), (std::vector<int32_t>{kFirstItem + 1, kFirstNeedItem + 2, kFirstItem + 2}));
}

TEST_F(InventoryPanels, ThirtyOneItemsFillTheThirtySlotsOfTheStrip)
{
    // The 31 items are 18021 and 19002 to 19031. Item kFirstItem + k lands in slot k, so the last
    // of the 30 slots, number 29, holds kFirstItem + 29 and kFirstItem + 30 is left out.
    CHotelLevel& level = LoadItems(31, 0);
    Carry({kNamedItem});
    for (int32_t k = 1; k < 31; ++k)
        Carry({kFirstItem + k});
    level.Panels().RefreshInventoryPanel(-1);
    ASSERT_EQ(m_panels.strip.size(), 30u);
    EXPECT_EQ(m_panels.strip.back().itemId, kFirstItem + 29) << "the 31st waits until an earlier item leaves";
}

TEST_F(InventoryPanels, ThePapersRowTakesItsColumnsFromThePapersShown)
{
    // The cases stand on both sides of each change of width: up to 4 papers take 2 columns, 5 to 9
    // take 3, 10 to 16 take 4, and from 17 on it is 5. The slots stop at 30, so the 31st paper
    // changes neither number.
    CHotelLevel& level = LoadItems(2, 31);
    Item(kFirstPaper + 1)->flagWord &= ~0x4; // still flying in
    struct SCase
    {
        int32_t papers;
        int32_t slots;
        int32_t columns;
    };
    // The inventory is not emptied between the cases. Each adds the papers still lacking, so the
    // cases must stay in rising order of their paper count.
    int32_t carried = 0;
    Carry({kNamedItem});
    for (const SCase& c : {SCase{0, 0, 2}, SCase{1, 1, 2}, SCase{4, 4, 2}, SCase{5, 5, 3}, SCase{9, 9, 3},
                           SCase{10, 10, 4}, SCase{16, 16, 4}, SCase{17, 17, 5}, SCase{30, 30, 5}, SCase{31, 30, 5}}) {
        SCOPED_TRACE(c.papers);
        for (; carried < c.papers; ++carried)
            Carry({kFirstPaper + carried});
        m_events.clear();
        level.Panels().ShowPapers();
        EXPECT_EQ(int32_t(m_panels.papers.size()), c.slots);
        EXPECT_EQ(m_panels.paperColumns, c.columns);
        EXPECT_EQ(m_events, (EventList{"papers shown"}));
    }
    const std::vector<SHotelItemSlot>& p = m_panels.papers;
    EXPECT_EQ(p[0].itemId, kFirstPaper);
    EXPECT_EQ(p[0].itemIndex, 1) << "the ordinary item before it is not shown";
    EXPECT_STREQ(p[0].text.c_str(), "ITEM_19101") << "a paper without a text shows its key";
    EXPECT_NE(p[0].sprite, nullptr);
    // This differs from the strip, where an item in flight keeps its id in the slot and is marked
    // with `keep`. Here the slot is blank but still counts towards the row's size.
    EXPECT_EQ(p[1].itemId, 0) << "a paper still flying in has an empty slot";
    EXPECT_EQ(p[1].sprite, nullptr);
    EXPECT_EQ(p.back().itemId, kFirstPaper + 29);
}

TEST_F(InventoryPanels, ItemsOfOneQuestAreCombinedAndOthersRefused)
{
    CHotelLevel& level = LoadItems(8, 0);
    const int32_t a = kNamedItem, b = kFirstItem + 1, c = kFirstItem + 2, d = kFirstItem + 3;
    const int32_t e = kFirstItem + 4, f = kFirstItem + 5, g = kFirstItem + 6, stray = kFirstItem + 7;
    // `made` is set while LoadItems builds the level, so the quests can be given no earlier. They
    // are in place before the refresh below, which asks IsCombineReady for the combine button.
    m_story.made->quests = {{{a, b, c, d}, kFirstResult}, {{e, f, g}, kFirstResult + 1}};
    Carry({a, b, c, d, e, f, g, stray});
    level.Panels().RefreshInventoryPanel(-1);
    EXPECT_TRUE(level.Panels().IsDashboardEnabled(0)) << "every item of an open combine quest is carried";

    level.Combine().ClearCombine();
    EXPECT_EQ(m_panels.combineShown, 3) << "an empty row shows three slots";
    // Gives kNoException when the item is taken or ignored, and the error text naming the missing
    // sound when it is refused.
    const auto add = [&](int32_t id) { return MessageOf([&] { level.Combine().AddItemToCombine(Item(id).Get()); }); };
    struct SCase
    {
        int32_t item;
        const char* outcome;
        int32_t shown;
        size_t count;
    };
    // While the set is open, n items show 2n + 1 slots: 3, 5 and 7 for one, two and three. The two
    // refusals have different grounds: e belongs to the other quest, stray to none. Both leave the
    // count and the row as they were.
    for (const SCase& step : {SCase{a, TestSupport::kNoException, 3, 1}, SCase{e, "wrong", 3, 1},
                              SCase{stray, "wrong", 3, 1}, SCase{b, TestSupport::kNoException, 5, 2},
                              SCase{c, TestSupport::kNoException, 7, 3}}) {
        SCOPED_TRACE(step.item);
        const std::string outcome = add(step.item);
        if (std::string(step.outcome) == TestSupport::kNoException)
            EXPECT_EQ(outcome, TestSupport::kNoException);
        else
            EXPECT_NE(outcome.find(std::string("'") + step.outcome + "'"), std::string::npos) << outcome;
        EXPECT_EQ(level.Combine().GetCombineList()->GetCount(), step.count);
        EXPECT_EQ(m_panels.combineShown, step.shown);
    }
    EXPECT_FALSE(level.Combine().IsCombineRunning());
    ASSERT_EQ(m_panels.combineItems.size(), 3u);
    EXPECT_EQ(m_panels.combineItems[2], CLevelInventoryPanels::GetItemSprite(*Item(c)));

    // The fourth item completes the quest: "combine_ok" (in the bank), the animation starts.
    m_events.clear();
    EXPECT_EQ(add(d), TestSupport::kNoException);
    EXPECT_TRUE(level.Combine().IsCombineRunning());
    EXPECT_EQ(level.Combine().GetResultId(), kFirstResult);
    EXPECT_FLOAT_EQ(level.Combine().GetCombineTimeLeft(), level.Resources().GetFloatSetting("COMBINE_ANIMATION_TIME"));
    EXPECT_EQ(m_panels.combineShown, 7) << "four items while combining: 2n - 1";
    EXPECT_EQ(m_events, (EventList{"tutorial combine done"}));
    // Were e checked against the set, it would be refused with "wrong", as its quest does not hold
    // a. No error means that the pending combination is looked at first.
    EXPECT_EQ(add(e), TestSupport::kNoException) << "ignored while a combination is pending";
    EXPECT_EQ(level.Combine().GetCombineList()->GetCount(), 4u);

    // Clearing drops the set and the pending combination; the items stay. The papers' tip is
    // hidden and the dialog laid out around the emptied row, then again once its three slots
    // are filled.
    m_events.clear();
    level.Combine().ClearCombine();
    EXPECT_FALSE(level.Combine().IsCombineRunning());
    EXPECT_EQ(level.Combine().GetResultId(), -1);
    EXPECT_TRUE(level.Combine().GetCombineList()->IsEmpty());
    EXPECT_EQ(m_panels.combineShown, 3);
    // The number is the slot count last filled in: 7 is left from the four combined items (2 * 4 -
    // 1), and 3 comes from the refill of the empty row.
    EXPECT_EQ(m_events, (EventList{"papers control hidden", "combine laid out 7", "combine laid out 3",
                                   "tutorial combine cleared"}));
    EXPECT_TRUE(level.GetInventory()->Contains(Item(a).Get()));

    // Three items combined: five slots while the animation runs.
    for (int32_t id : {e, f, g})
        EXPECT_EQ(add(id), TestSupport::kNoException);
    // Clearing did not reopen the first quest, which stays done in CCombineQuests. The second was
    // open throughout, so its three items still complete it.
    EXPECT_TRUE(level.Combine().IsCombineRunning());
    EXPECT_EQ(m_panels.combineShown, 5);
}

TEST_F(InventoryPanels, TheAnimationEndsTheCombinationTheItemsLeaveAndTheResultIsPickedUp)
{
    CHotelLevel& level = LoadItems(3, 0);
    const int32_t a = kNamedItem, b = kFirstItem + 1;
    m_story.made->quests = {{{a, b}, kFirstResult}};
    Carry({a, b, kFirstItem + 2});
    // Starting in a mode other than 256 makes the "mode 256" looked for at the end a real change.
    m_screen.mode = 261;
    level.Combine().ClearCombine();
    level.Combine().AddItemToCombine(Item(a).Get());
    level.Combine().AddItemToCombine(Item(b).Get());
    ASSERT_TRUE(level.Combine().IsCombineRunning());
    const float total = level.Combine().GetCombineTimeLeft();
    ASSERT_GT(total, 0.4f);

    m_events.clear();
    // Two quarters of the time bring the elapsed share to 0.25 and then 0.5. The panel is given
    // the eased value of each share, and the items stay in the inventory until the time is up.
    level.Update(total / 4, 0.0);
    level.Update(total / 4, 0.1);
    ASSERT_EQ(m_panels.progresses.size(), 2u);
    EXPECT_NEAR(m_panels.progresses[0], Engine::EaseInOutQuad(0.25f), 1e-4f);
    EXPECT_NEAR(m_panels.progresses[1], Engine::EaseInOutQuad(0.5f), 1e-4f);
    EXPECT_TRUE(level.GetInventory()->Contains(Item(a).Get()));

    // Half the time is left, so a step of the full length overshoots the end and must still finish
    // the combination within this one update.
    level.Update(total, 0.2);
    EXPECT_FALSE(level.Combine().IsCombineRunning());
    EXPECT_FALSE(level.GetInventory()->Contains(Item(a).Get()));
    EXPECT_FALSE(level.GetInventory()->Contains(Item(b).Get()));
    EXPECT_TRUE(level.GetInventory()->Contains(Item(kFirstItem + 2).Get()));
    EXPECT_TRUE(level.GetInventory()->Contains(Item(kFirstResult).Get())) << "the result is picked up";
    EXPECT_TRUE(level.Combine().GetCombineList()->IsEmpty()) << "the combine mode is ended";
    // The search for the mode starts from this entry, so a switch to 256 before the dialog
    // finished would not satisfy the check.
    const auto finished = std::find(m_events.begin(), m_events.end(), "combine finished");
    ASSERT_NE(finished, m_events.end());
    EXPECT_NE(std::find(finished, m_events.end(), "mode 256"), m_events.end()) << "then back to plain play";
}

TEST_F(InventoryPanels, TheCombineRowTakesSevenItemsAtMost)
{
    CHotelLevel& level = LoadItems(8, 0);
    std::vector<int32_t> all{kNamedItem};
    for (int32_t k = 1; k < 8; ++k)
        all.push_back(kFirstItem + k);
    // One quest of eight items lets every item pass CanJoinCombineSet, so the eighth can be
    // refused only for lack of room. Seven items do not complete the quest, and no animation
    // starts.
    m_story.made->quests = {{all, kFirstResult}};
    level.Combine().ClearCombine();
    for (int32_t id : all)
        Carry({id});
    for (size_t k = 0; k < 7; ++k)
        EXPECT_EQ(MessageOf([&] { level.Combine().AddItemToCombine(Item(all[k]).Get()); }), TestSupport::kNoException);
    // By the 2n + 1 of an open set seven items would take 15 slots, so the row is cut to 14 and
    // loses the free place at its end.
    EXPECT_EQ(m_panels.combineShown, 14) << "seven items and their separators fill the fourteen slots";
    const std::string eighth = MessageOf([&] { level.Combine().AddItemToCombine(Item(all[7]).Get()); });
    EXPECT_NE(eighth.find("'wrong'"), std::string::npos) << eighth;
    EXPECT_EQ(level.Combine().GetCombineList()->GetCount(), 7u);
    EXPECT_FALSE(level.Combine().IsCombineRunning());
    EXPECT_TRUE(Logged("the combine row holds 7 items at most"));
}

TEST_F(InventoryPanels, ANeedItemIsUsedOnlyWhenTheNeedIsFull)
{
    CHotelLevel& level = LoadItems(1, 0);
    ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().GetSelectedUnit();
    ASSERT_TRUE(unit);
    // `outcome` is kNoException or the sound expected in the error, and `message` is null where no
    // window may open. Needs 0 and 1 reach a sound the bank lacks, which shows that the item was
    // used, while need 2 plays "psp_use" and ends quietly. The limit lies between 0.998, still
    // refused, and 0.999, already accepted.
    struct SCase
    {
        int32_t need;
        float value;
        const char* outcome;
        const char* message;
    };
    for (const SCase& c : {SCase{0, 0.5f, TestSupport::kNoException, "Crisps will not do for that hunger: a proper meal first."},
                           SCase{2, 0.998f, TestSupport::kNoException, "A game will not lift that mood: some real fun first."},
                           SCase{0, 0.999f, "chips_use", nullptr}, SCase{1, 1.0f, "cofee_use", nullptr},
                           SCase{2, 0.999f, TestSupport::kNoException, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.need) + " at " + std::to_string(c.value));
        unit->Needs().SetNeed(c.need, c.value);
        EXPECT_FLOAT_EQ(level.Panels().GetSelectedUnitNeed(c.need), c.value);
        // Marks where this case begins in the log, so that a "FAIL" from an earlier case is not
        // held against it.
        const size_t logBefore = m_work->LogText().size();
        m_events.clear();
        const std::string outcome = MessageOf([&] { level.Panels().UseNeedItem(Item(kFirstNeedItem + c.need).Get()); });
        if (std::string(c.outcome) == TestSupport::kNoException)
            EXPECT_EQ(outcome, TestSupport::kNoException) << "below full nothing is played; psp_use is in the bank";
        else
            EXPECT_NE(outcome.find(std::string("'") + c.outcome + "'"), std::string::npos) << outcome;
        const std::string log = m_work->LogText().substr(logBefore);
        // A null message is replaced by an empty text because a string cannot be built from a null
        // pointer. The result is read only when the case has a message.
        const bool messaged = std::find(m_events.begin(), m_events.end(),
                                        std::string("message '") + (c.message ? c.message : "") + "'") != m_events.end();
        if (c.message)
            EXPECT_TRUE(messaged) << "the message window shows the text";
        else
            EXPECT_EQ(log.find("FAIL"), std::string::npos) << log;
        // Counts by prefix, so a window with some other text is caught as well. rfind with
        // position 0 matches at the start of the entry alone.
        EXPECT_EQ(std::count_if(m_events.begin(), m_events.end(),
                                [](const std::string& e) { return e.rfind("message '", 0) == 0; }),
                  c.message ? 1 : 0);
    }
    EXPECT_FLOAT_EQ(level.Panels().GetSelectedUnitNeed(7), 1.0f) << "no such need";
}

TEST_F(InventoryPanels, APaperIsReadOrStartsItsMiniGameAndOneWithoutAQuestStartsNothing)
{
    CHotelLevel& level = LoadItems(1, 3);
    // Of the three papers only 19102 has a mini-game. 19101 has the same type without one, and
    // 19103, the last placed, has type 101 and is the readable one.
    m_story.made->miniGames = {{kFirstPaper + 1, 257}};
    CHotelPartManager& parts = Parts();
    // A pending change is the sign of a requested mini-game further down, so the change from the
    // start-up must be over first. The limit of 100 steps keeps a stuck transition from hanging
    // the test, and the assertion after it reports the case.
    for (int i = 0; i < 100 && (parts.IsChangePending() || parts.IsInTransition()); ++i)
        Step();
    ASSERT_FALSE(parts.IsChangePending());

    // Without a mini-game quest: nothing is requested, and the log says why.
    level.Panels().OpenPaper(kFirstPaper);
    EXPECT_FALSE(parts.IsChangePending());
    EXPECT_FALSE(level.MiniGames().IsFromPaper());
    EXPECT_TRUE(Logged("CHotelLevel::OpenPaper(19101) : REFUSED : no quest names a mini-game for this paper"));

    // A mini-game without a screen of its kind in the build: logged, the game stays.
    level.Panels().OpenPaper(kFirstPaper + 1);
    EXPECT_FALSE(level.MiniGames().IsFromPaper());
    EXPECT_FALSE(parts.IsChangePending());
    EXPECT_TRUE(Logged("CHotelLevel::OpenPaper(19102) : no mini-game screen is registered for code 257"));
    // With one: the mini-game is requested.
    RegisterMiniGameMaker(HotelShell::kMiniGamePaper,
                          [](CHotelPartManager&) { return Engine::ref_ptr<CHotelMiniGamePartBase>(); });
    // The registered maker returns an empty reference, which is enough because the test stops at
    // the request and plays no further step.
    level.Panels().OpenPaper(kFirstPaper + 1);
    // Withdrawn right after the request, so that the maker does not stay registered for what runs
    // later.
    RegisterMiniGameMaker(HotelShell::kMiniGamePaper, nullptr);
    EXPECT_TRUE(level.MiniGames().IsFromPaper());
    EXPECT_TRUE(parts.IsChangePending());
    EXPECT_EQ(parts.miniGameCode, 257);

    // The readable paper: the papers close and its message is played again.
    m_events.clear();
    level.Panels().OpenPaper(kFirstPaper + 2);
    EXPECT_EQ(m_events, (EventList{"papers closed"}));
    EXPECT_EQ(level.VideoMessages().GetRequestedId(), kFirstPaper + 2);
    EXPECT_TRUE(level.VideoMessages().IsReplay());
    // An ordinary item and an unknown id do nothing.
    m_events.clear();
    level.Panels().OpenPaper(kNamedItem);
    level.Panels().OpenPaper(4242);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(InventoryPanels, TheCombineListHoldsEachLiveItemOnceInItsOrder)
{
    CHotelLevel& level = LoadItems(3, 0);
    // A separate list, not the one of the level's combine row. No quest is set up, yet the items
    // go in: the list keeps order and uniqueness, and whether items fit together is decided before
    // they reach it.
    CHotelCombineList list(&level);
    using Ref = CHotelCombineList::ItemRef;
    const auto place = [&](int32_t id) { return Ref(Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Item(id).Get())); };
    list.AddItemOnce(place(kFirstItem + 2));
    list.AddItemOnce(place(kNamedItem));
    list.AddItemOnce(place(kFirstItem + 2));
    EXPECT_EQ(list.GetItemIds(), (std::vector<int32_t>{kFirstItem + 2, kNamedItem})) << "no second entry";
    list.AddItemOnce(place(kFirstItem + 1));
    EXPECT_EQ(list.GetItemIds(), (std::vector<int32_t>{kFirstItem + 2, kNamedItem, kFirstItem + 1}))
        << "a new item at the end";
    EXPECT_TRUE(list.Contains(place(kNamedItem)));
    // The result item was placed by LoadItems, so this is false because it was not added, not
    // because the object is missing.
    EXPECT_FALSE(list.Contains(place(kFirstResult)));
    // An empty reference has no live object: it is found nowhere and never added.
    EXPECT_FALSE(list.Contains(Ref()));
    list.AddItemOnce(Ref());
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetLevel(), &level);
}

} // namespace

} // namespace LevelTest
