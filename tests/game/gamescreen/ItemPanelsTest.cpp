// The item panels in the real game: the inventory strip shows the carried items and closes up
// when one leaves; a paper enables the papers button, and one landing in the folder lights it
// without greying it; the combine, papers and love dialogs built
// from their layers of "place/GameView.place" bind their rows; papers are set out in columns and
// a click on one opens it; an item clicked in the strip is carried, and in combine mode goes into
// the combine row, is drawn there and combined. Input goes through SDL events, pixels are read
// back from the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/DashboardPanels.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/level/HotelLevel.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/MenuButton.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using namespace HotelGameScreen;
using GameScreenTest::CGameScreenFixture;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

// Demo items: the brass key, the two swords, the dance record.
constexpr int32_t kKey = 18021;
constexpr int32_t kSword = 18094;
constexpr int32_t kSecondSword = 18095;
constexpr int32_t kRecord = 2014;

// One combine quest (the key and the first sword make the second sword); nothing else.
class CPanelsQuests : public LevelTest::CIdleQuests
{
public:
    bool CanJoinCombineSet(const std::vector<int32_t>& /*set*/, int32_t id) const override
    {
        return !done && (id == kKey || id == kSword);
    }
    bool OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId) override
    {
        std::vector<int32_t> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        if (done || sorted != std::vector<int32_t>{kKey, kSword})
            return false;
        done = true;
        resultId = kSecondSword;
        return true;
    }
    bool done = false;
};

using CPanelsStory = LevelTest::CQuestsOnlyStory<CPanelsQuests>;

class ItemPanels : public CGameScreenFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CGameScreenFixture::TearDown();
    }
    void StartWithQuests()
    {
        InstallStoryMaker(&m_story);
        StartNewGame();
    }
    ref_ptr<IGameObject> Item(int32_t id) { return Level()->Objects().GetObjectById(id); }
    void Carry(std::initializer_list<int32_t> ids)
    {
        for (int32_t id : ids)
            Level()->GetInventory()->AddItem(Item(id).Get());
        Level()->Panels().RefreshInventoryPanel(-1);
    }
    Engine::Controls::SControlRect Rect(int32_t id) { return Controls()->GetChildByID(id)->GetScreenRect(); }
    CMenuInventoryIconButton* Slot(int32_t id) { return Controls()->GetChildByIDAs<CMenuInventoryIconButton>(id); }
    // A dialog of the item panels from its layer, as the dialog manager will build it.
    template <class T>
    Engine::ref_ptr<T> BuildDialog(const char* layer)
    {
        Engine::ref_ptr<CMenuDialog> dialog = Game()->GetMenu()->CreateDialogFromPlace(layer, nullptr, nullptr, true);
        Engine::ref_ptr<T> typed(Engine::DynamicCast<T>(dialog.Get()));
        EXPECT_TRUE(typed) << layer;
        if (typed)
            typed->level = Level();
        return typed;
    }
    // The whole back buffer of the next frame.
    std::vector<uint32_t> Snapshot()
    {
        std::vector<uint32_t> pixels(size_t(1024) * 768);
        Frame([&] {
            for (int y = 0; y < 768; ++y)
                for (int x = 0; x < 1024; ++x)
                    pixels[size_t(y) * 1024 + size_t(x)] = BackBufferPixel(x, y);
        });
        return pixels;
    }
    // How many pixels of the rectangle differ clearly between two snapshots.
    static int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top, int right,
                       int bottom)
    {
        int count = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, 768); ++y)
            for (int x = std::max(left, 0); x < std::min(right, 1024); ++x) {
                const uint32_t p = a[size_t(y) * 1024 + size_t(x)], q = b[size_t(y) * 1024 + size_t(x)];
                for (int shift : {0, 8, 16})
                    if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 24) {
                        ++count;
                        break;
                    }
            }
        return count;
    }

    CPanelsStory m_story;
};

TEST_F(ItemPanels, TheStripShowsTheCarriedItemsAndClosesUpWhenTheFirstLeaves)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.5);
    const std::vector<uint32_t> empty = Snapshot();

    Carry({kKey, kSword, kRecord});
    RunFor(1.0);
    const std::vector<ref_ptr<IGameObject>> items = Level()->GetInventory()->GetItems();
    ASSERT_EQ(items.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Slot(kFirstInventoryButton + k)->IsVisible(true));
        EXPECT_EQ(Slot(kFirstInventoryButton + k)->slot, k);
        EXPECT_EQ(Slot(kFirstInventoryButton + k)->itemSprite, CLevelInventoryPanels::GetItemSprite(*items[size_t(k)]));
    }
    EXPECT_FALSE(Slot(kFirstInventoryButton + 3)->IsVisible(false));
    const auto third = Rect(kFirstInventoryButton + 2);
    const auto barWithThree = Rect(6110);
    const std::vector<uint32_t> three = Snapshot();
    for (int32_t k = 0; k < 3; ++k) {
        const auto r = Rect(kFirstInventoryButton + k);
        EXPECT_GT(Changed(empty, three, r.left, r.top, r.right, r.bottom), 60) << "item " << k << " is drawn";
    }

    // The first item leaves: the other two take the first two buttons, the third button goes.
    Engine::Graphics::SprFile::CAnimSpriteInstance* second = Slot(kFirstInventoryButton + 1)->itemSprite;
    Engine::Graphics::SprFile::CAnimSpriteInstance* last = Slot(kFirstInventoryButton + 2)->itemSprite;
    ASSERT_TRUE(Level()->GetInventory()->RemoveItem(items[0].Get()));
    Level()->Panels().RefreshInventoryPanel(0);
    EXPECT_EQ(Slot(kFirstInventoryButton)->itemSprite, second);
    EXPECT_EQ(Slot(kFirstInventoryButton + 1)->itemSprite, last);
    EXPECT_EQ(Slot(kFirstInventoryButton + 2)->itemSprite, nullptr);
    EXPECT_FLOAT_EQ(Slot(kFirstInventoryButton + 2)->itemScale, 0.0f) << "the freed button fades out";
    RunFor(1.0);
    EXPECT_FALSE(Slot(kFirstInventoryButton + 2)->IsVisible(false));
    EXPECT_EQ(Slot(kFirstInventoryButton + 1)->slot, 1);
    const auto newSecond = Rect(kFirstInventoryButton + 1);
    const std::vector<uint32_t> two = Snapshot();
    // The bar behind the row closes up with it: between its new end and where it ended beside
    // the third item, the strip is as it was when it was empty.
    const int from = std::max(newSecond.right, Rect(6110).right);
    const int to = std::max(third.right, barWithThree.right);
    ASSERT_LT(from + 4, to);
    EXPECT_GT(Changed(empty, three, from, third.top, to, third.bottom), 20);
    EXPECT_LT(Changed(empty, two, from, third.top, to, third.bottom), 5);
}

// An item picked up in the world is hidden there (its alpha in the world drops to 0), but its
// button in the strip grows as its icon fades in, is drawn, and takes the player's click.
TEST_F(ItemPanels, AnItemPickedUpFromTheWorldShowsInTheStripAndTakesAClick)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Level()->inputEnabled = true;
    RunFor(0.5);
    const std::vector<uint32_t> empty = Snapshot();
    auto* key = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Item(kKey).Get());
    ASSERT_TRUE(key);
    key->PickUp(true, nullptr, false);
    for (int i = 0; i < 100 && Level()->GetInventory()->HasFlights(); ++i)
        Step();
    ASSERT_FALSE(Level()->GetInventory()->HasFlights());
    RunFor(1.5);
    EXPECT_FALSE(key->IsVisible()) << "gone from the world";
    EXPECT_FLOAT_EQ(key->alpha, 0.0f);
    EXPECT_FLOAT_EQ(key->appearValue, 1.0f) << "the icon has faded in";
    const auto slot = Rect(kFirstInventoryButton);
    EXPECT_GT(slot.Width(), 20);
    EXPECT_GT(slot.Height(), 20);
    EXPECT_GT(Changed(empty, Snapshot(), slot.left, slot.top, slot.right, slot.bottom), 60) << "the key is drawn";
    ASSERT_TRUE(Level()->Units().GetSelectedUnit());
    Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
    RunFor(0.2);
    EXPECT_EQ(Level()->Units().GetSelectedUnit()->GetTargetObject().Get(), key);
}

TEST_F(ItemPanels, APaperEnablesThePapersButtonButTakesNoPlaceInTheStrip)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.3);
    for (int32_t id : {4000, 4002, 4003, 4004}) {
        EXPECT_TRUE(Controls()->GetChildByID(id)->HasStyle(Engine::Controls::STYLE_DISABLED)) << id;
    }

    Item(kRecord)->inventoryType = 100;
    Carry({kRecord});
    RunFor(0.3);
    EXPECT_TRUE(Level()->Panels().IsDashboardEnabled(2));
    EXPECT_FALSE(Controls()->GetChildByID(4002)->HasStyle(Engine::Controls::STYLE_DISABLED));
    EXPECT_TRUE(Controls()->GetChildByID(4000)->HasStyle(Engine::Controls::STYLE_DISABLED));
    EXPECT_TRUE(Controls()->GetChildByID(4003)->HasStyle(Engine::Controls::STYLE_DISABLED));
    EXPECT_FALSE(Slot(kFirstInventoryButton)->IsVisible(false)) << "the strip shows no paper";

    // The papers button in its colours, the goals button greyed.
    Frame([&] {
        const auto papers = Rect(4002), goals = Rect(4003);
        const uint32_t p = BackBufferPixel(papers.left + 8, (papers.top + papers.bottom) / 2);
        const uint32_t g = BackBufferPixel(goals.left + 8, (goals.top + goals.bottom) / 2);
        const auto spread = [](uint32_t c) {
            const int r = int((c >> 16) & 0xFF), gr = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            return std::max({r, gr, b}) - std::min({r, gr, b});
        };
        EXPECT_GT(spread(p), 40) << std::hex << p;
        EXPECT_LT(spread(g), 20) << std::hex << g;
    });
}

TEST_F(ItemPanels, APaperFliesIntoThePapersFolderAndAnItemIntoTheStrip)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.3);
    CHotelInventory* inventory = Level()->GetInventory();
    Item(kRecord)->inventoryType = 100;
    const auto folder = Rect(4002);
    const Engine::Geometry::CVector2 paper = inventory->GetFlightTarget(Item(kRecord).Get());
    EXPECT_EQ(paper, (Engine::Geometry::CVector2{float((folder.left + folder.right) / 2),
                                                 float((folder.top + folder.bottom) / 2)}));
    EXPECT_NE(paper, inventory->GetFlyTarget()) << "the folder is not where the strip takes items";
    EXPECT_EQ(inventory->GetFlightTarget(Item(kKey).Get()), inventory->GetFlyTarget());
    EXPECT_FALSE(Logged("GetFlightTarget(...) : REFUSED"));
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(Game()->GetMenu()->GetFolderButtonCentre(x, y));
    EXPECT_EQ(paper, (Engine::Geometry::CVector2{x, y})) << "the folder's centre as the menu gives it";
}

// A paper landing in the folder lights the papers button until it is pressed: the button
// glows and blinks, but never takes on the washed-out look of a greyed (disabled) button.
TEST_F(ItemPanels, APaperLandingInTheFolderLightsThePapersButtonWithoutGreyingIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    RunFor(0.3);
    CHotelInventory* inventory = Level()->GetInventory();
    Item(kRecord)->inventoryType = 100;
    auto* paper = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(Item(kRecord).Get());
    ASSERT_TRUE(paper);
    paper->PickUp(true, nullptr, false);
    ASSERT_TRUE(inventory->HasFlights());
    for (int i = 0; i < 100 && inventory->HasFlights(); ++i)
        Step();
    ASSERT_FALSE(inventory->HasFlights());
    auto* button = Controls()->GetChildByIDAs<CMenuButton>(4002);
    ASSERT_FALSE(button->HasStyle(Engine::Controls::STYLE_DISABLED));
    ASSERT_TRUE(button->highlighted) << "the landing paper lights the folder";
    // The button's wood beside its picture, the pointer far away.
    MoveTo(600, 200);
    const auto rect = Rect(4002);
    const int px = rect.left + 8, py = (rect.top + rect.bottom) / 2;
    const auto spread = [](uint32_t c) {
        const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
        return std::max({r, g, b}) - std::min({r, g, b});
    };
    const auto brightness = [](uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
    // A little more than one blink.
    std::vector<uint32_t> lit;
    for (int i = 0; i < 36; ++i) {
        Step();
        Frame([&] { lit.push_back(BackBufferPixel(px, py)); });
    }
    // The button as it rests, unlit.
    button->highlighted = false;
    RunFor(1.0);
    uint32_t rest = 0;
    Frame([&] { rest = BackBufferPixel(px, py); });
    ASSERT_GT(spread(rest), 40) << std::hex << rest;
    int brightest = 0;
    for (size_t i = 0; i < lit.size(); ++i) {
        brightest = std::max(brightest, brightness(lit[i]) - brightness(rest));
        EXPECT_GE(spread(lit[i]), spread(rest)) << "frame " << i << ": " << std::hex << lit[i] << " against "
                                                << rest << " at rest";
    }
    EXPECT_GT(brightest, 60) << "the glow shows";
}

TEST_F(ItemPanels, TheDialogsBindTheirRowsFromTheirLayers)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<CHotelLoveDlg> love = BuildDialog<CHotelLoveDlg>("Love");
    Engine::ref_ptr<CHotelPapersDlg> papers = BuildDialog<CHotelPapersDlg>("Papers");
    Engine::ref_ptr<CHotelCombineDlg> combine = BuildDialog<CHotelCombineDlg>("Combine");
    ASSERT_TRUE(love && papers && combine);

    // Before the set-up there is nothing to step: the buttons stay where they are.
    const auto before = love->GetChildByID(11111)->GetWindowRect();
    love->UpdatePanels(0.0, 0.0);
    EXPECT_TRUE(love->GetPanels().empty());
    EXPECT_EQ(love->GetChildByID(11111)->GetWindowRect().left, before.left);

    love->SetupPanel();
    papers->SetupPanel();
    combine->SetupPanel();
    ASSERT_EQ(love->GetPanels().size(), 3u);
    Engine::Graphics::SprFile::CAnimSpriteInstance* relation = love->GetChildByIDAs<CMenuLoveIconButton>(11111)->gaugeSprite;
    ASSERT_NE(relation, nullptr);
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const CMenuDashboardController& panel = *love->GetPanels()[size_t(row)];
        EXPECT_EQ(panel.GetID(), 11110 + row * 10) << "the rows in their order";
        EXPECT_EQ(panel.firstId, 11111 + row * 10);
        EXPECT_EQ(panel.lastId, 11114 + row * 10);
        EXPECT_TRUE(panel.anchorAtOwnCentre);
        EXPECT_EQ(panel.model, Level());
        for (int32_t id = panel.firstId; id <= panel.lastId; ++id) {
            EXPECT_EQ(love->GetChildByIDAs<CMenuLoveIconButton>(id)->gaugeSprite, relation) << id;
            EXPECT_NE(love->GetChildByIDAs<CMenuLoveIconButton>(id)->hintSprite, nullptr) << id;
        }
    }
    // Stepped, each row lies around its own centre, the rows one below the other.
    love->UpdatePanels(0.0, 0.1);
    int32_t previousTop = -1;
    for (int32_t row = 0; row < 3; ++row) {
        const auto panel = love->GetPanels()[size_t(row)]->GetWindowRect();
        const auto first = love->GetChildByID(11111 + row * 10)->GetWindowRect();
        const auto last = love->GetChildByID(11114 + row * 10)->GetWindowRect();
        EXPECT_NEAR((first.left + last.right) / 2, (panel.left + panel.right) / 2, 2) << row;
        EXPECT_GT(first.top, previousTop);
        previousTop = first.top;
    }

    ASSERT_EQ(papers->GetPanels().size(), 1u);
    EXPECT_EQ(papers->GetPanels()[0]->GetID(), 10110);
    EXPECT_EQ(papers->GetPanels()[0]->lastId, 10140);
    EXPECT_NE(papers->GetChildByIDAs<CMenuCombineIconButton>(10111)->hintSprite, nullptr);
    ASSERT_EQ(combine->GetPanels().size(), 1u);
    EXPECT_EQ(combine->GetPanels()[0]->GetID(), 10010);
    EXPECT_EQ(combine->GetPanels()[0]->lastId, 10024);
    EXPECT_EQ(combine->GetChildByIDAs<CMenuCombineIconButton>(10011)->hintSprite, nullptr) << "no hint in the row";
    for (auto* dialog : {static_cast<CMenuDialog*>(love.Get()), static_cast<CMenuDialog*>(papers.Get()),
                         static_cast<CMenuDialog*>(combine.Get())})
        dialog->Destroy();
}

TEST_F(ItemPanels, PapersAreSetOutInTheirColumnsAndAClickOnOneOpensIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<CHotelPapersDlg> papers = BuildDialog<CHotelPapersDlg>("Papers");
    ASSERT_TRUE(papers);
    papers->SetupPanel();
    Game()->GetMenu()->Dialogs().SetItemDialogs(nullptr, papers.Get(), nullptr);
    // Seven papers, the last one readable: three columns, three rows.
    const int32_t ids[7] = {kKey, kSword, kSecondSword, kRecord, 18963, 18041, 18022};
    for (int32_t k = 0; k < 7; ++k) {
        ref_ptr<IGameObject> item = Item(ids[k]);
        ASSERT_TRUE(item) << ids[k];
        item->inventoryType = k == 6 ? 101 : 100;
        Level()->GetInventory()->AddItem(item.Get());
    }
    Level()->inputEnabled = true;
    // The mode first: a mode change hides the dialog that was active.
    Game()->SetMode(kModePapers);
    Step();
    Game()->GetMenu()->SetActiveDialog(papers.Get(), false, 0.0);
    Level()->Panels().ShowPapers();
    RunFor(0.6);
    ASSERT_EQ(Game()->GetMode(), kModePapers);
    EXPECT_EQ(papers->columns, 3);
    EXPECT_FALSE(papers->GetChildByID(5051)->IsVisible(false));
    std::vector<int32_t> lefts, tops;
    for (int32_t k = 0; k < 7; ++k) {
        const auto rect = papers->GetChildByID(10111 + k)->GetScreenRect();
        lefts.push_back(rect.left);
        tops.push_back(rect.top);
    }
    EXPECT_FALSE(papers->GetChildByID(10118)->IsVisible(false));
    EXPECT_EQ(lefts[0], lefts[3]);
    EXPECT_EQ(lefts[3], lefts[6]);
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    EXPECT_EQ(tops[0], tops[2]);
    EXPECT_LT(tops[2], tops[3]);
    EXPECT_LT(tops[5], tops[6]);

    // The readable paper, clicked: the papers fade out and its message is asked for again (the
    // screen takes the request at once; this bell has no recorded lines, so the message is
    // refused with its log line and the request cleared).
    Level()->VideoMessages().Request(0);
    Level()->VideoMessages().SetReplay(false);
    const auto readable = papers->GetChildByID(10117)->GetScreenRect();
    Click((readable.left + readable.right) / 2, (readable.top + readable.bottom) / 2);
    EXPECT_TRUE(Logged("Video message 18022 has no line to show")) << m_work->LogText();
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), 0);
    EXPECT_TRUE(papers->fading);
    Game()->GetMenu()->SetActiveDialog(Controls(), false, 0.0);
    Game()->GetMenu()->Dialogs().SetItemDialogs(nullptr, nullptr, nullptr);
    papers->Destroy();
}

TEST_F(ItemPanels, ItemsClickedInTheStripGoIntoTheCombineRowAreDrawnThereAndCombined)
{
    StartWithQuests();
    ASSERT_FALSE(HasFatalFailure());
    Engine::ref_ptr<CHotelCombineDlg> combine = BuildDialog<CHotelCombineDlg>("Combine");
    ASSERT_TRUE(combine);
    combine->SetupPanel();
    Game()->GetMenu()->Dialogs().SetItemDialogs(combine.Get(), nullptr, nullptr);
    Carry({kKey, kRecord, kSword});
    Level()->inputEnabled = true;
    RunFor(1.0);
    // In plain play a click on an item makes it the selected unit's carried item.
    {
        const std::vector<ref_ptr<IGameObject>>& held = Level()->GetInventory()->GetItems();
        const auto at = std::find_if(held.begin(), held.end(), [](const ref_ptr<IGameObject>& item) { return item->id == kRecord; });
        ASSERT_NE(at, held.end());
        const auto slot = Rect(kFirstInventoryButton + int32_t(at - held.begin()));
        ASSERT_TRUE(Level()->Units().GetSelectedUnit());
        EXPECT_FALSE(Level()->Units().GetSelectedUnit()->GetTargetObject());
        Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
        RunFor(0.2);
        EXPECT_EQ(Level()->Units().GetSelectedUnit()->GetTargetObject().Get(), Item(kRecord).Get());
        // The inventory panel makes the carried item's button its active one.
        auto* panel = Controls()->GetChildByIDAs<CMenuInventoryDashboardController>(6110);
        ASSERT_TRUE(panel);
        const int32_t carried = kFirstInventoryButton + int32_t(at - held.begin());
        for (int32_t id = kFirstInventoryButton; id < kFirstInventoryButton + 3; ++id)
            EXPECT_EQ(panel->IsActiveButton(id), id == carried) << id;
        EXPECT_EQ(panel->activeId, carried);
        Level()->GetInventory()->ClearSelectedUnitTarget();
        EXPECT_FALSE(panel->IsActiveButton(carried));

        // The tutorial's highlight on an item follows that item's button.
        Level()->GetInventory()->StartTutorialEmitter(kKey);
        RunFor(0.2);
        const auto key = std::find_if(held.begin(), held.end(), [](const ref_ptr<IGameObject>& item) { return item->id == kKey; });
        const auto keySlot = Rect(kFirstInventoryButton + int32_t(key - held.begin()));
        Engine::Geometry::CVector2 point;
        ASSERT_TRUE(Level()->GetInventory()->GetHighlightPoint(point));
        EXPECT_EQ(point.x, float((keySlot.left + keySlot.right) / 2));
        EXPECT_EQ(point.y, float((keySlot.top + keySlot.bottom) / 2));
        Level()->GetInventory()->RemoveItem(Item(kKey).Get());
        EXPECT_FALSE(Level()->GetInventory()->IsHighlightAlive());
        Carry({kKey});
        RunFor(1.0);
    }
    Game()->SetMode(kModeCombine);
    combine->FadeIn(0.0);
    Level()->Combine().ClearCombine();
    RunFor(1.0);
    ASSERT_EQ(Game()->GetMode(), kModeCombine);
    EXPECT_TRUE(combine->GetChildByID(10013)->IsVisible(false));
    EXPECT_FALSE(combine->GetChildByID(10014)->IsVisible(false)) << "three slots for an empty row";
    const std::vector<uint32_t> emptyRow = Snapshot();

    // A click on an item of the strip in combine mode hands it to the combine row.
    const auto put = [&](int32_t id, double settle) {
        const std::vector<ref_ptr<IGameObject>>& held = Level()->GetInventory()->GetItems();
        const auto at = std::find_if(held.begin(), held.end(), [&](const ref_ptr<IGameObject>& item) { return item->id == id; });
        ASSERT_NE(at, held.end()) << id;
        const auto slot = Rect(kFirstInventoryButton + int32_t(at - held.begin()));
        Click((slot.left + slot.right) / 2, (slot.top + slot.bottom) / 2);
        RunFor(settle);
    };
    // The record belongs to no combine quest: refused, the row stays empty.
    put(kRecord, 0.5);
    EXPECT_TRUE(Level()->Combine().GetCombineList()->IsEmpty());
    // The key goes in: its picture in the first slot of the row.
    put(kKey, 1.0);
    ASSERT_EQ(Level()->Combine().GetCombineList()->GetCount(), 1u);
    auto* first = combine->GetChildByIDAs<CMenuCombineIconButton>(10011);
    EXPECT_EQ(first->itemSprite, CLevelInventoryPanels::GetItemSprite(*Item(kKey)));
    const std::vector<uint32_t> oneItem = Snapshot();
    const auto r = first->GetScreenRect();
    EXPECT_GT(Changed(emptyRow, oneItem, r.left, r.top, r.right, r.bottom), 40) << "the key is drawn in the row";

    // The sword completes the quest: the row runs its animation, then the two leave the
    // inventory, the result comes in and the screen is back in plain play.
    put(kSword, 0.1);
    EXPECT_TRUE(Level()->Combine().IsCombineRunning());
    EXPECT_EQ(Level()->Combine().GetResultId(), kSecondSword);
    RunFor(2.5);
    EXPECT_FALSE(Level()->Combine().IsCombineRunning());
    EXPECT_EQ(Game()->GetMode(), kModePlay);
    CHotelInventory& inventory = *Level()->GetInventory();
    EXPECT_FALSE(inventory.Contains(Item(kKey).Get()));
    EXPECT_FALSE(inventory.Contains(Item(kSword).Get()));
    EXPECT_TRUE(inventory.Contains(Item(kSecondSword).Get()));
    EXPECT_TRUE(inventory.Contains(Item(kRecord).Get()));
    EXPECT_TRUE(combine->fading || !combine->IsVisible(false)) << "the combine dialog fades out";
    Game()->GetMenu()->Dialogs().SetItemDialogs(nullptr, nullptr, nullptr);
    combine->Destroy();
}

} // namespace
