// The popup menu without a device: items of fixed sizes made by an item factory, routed
// pointer and key input through the manager, the hover timer on the manager's clock, the
// layout in columns and at the screen's edges, the messages to the top menu's parent and the
// frame drawing as recorded primitives.
#include "engine/controls/Menu.h"

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace ControlsTest {
namespace {

// An item with a fixed size (no font is needed to measure it).
class CSizedItem : public CMenuItem
{
public:
    int32_t width = 60;
    int32_t height = 20;
    // Hands back the stored numbers, so every expected rectangle in these tests follows from plain
    // arithmetic on them.
    void Measure(int32_t size[2]) override
    {
        size[0] = width;
        size[1] = height;
    }
};

// The sizes are copied into an item when it is created. Changing width or height later affects
// just the items made afterwards, so a test sets them before its AddItem calls.
class CSizedItemFactory : public IMenuItemFactory
{
public:
    int32_t width = 60;
    int32_t height = 20;
    std::unique_ptr<CMenuItem> CreateItem(CMenu&) override
    {
        auto item = std::make_unique<CSizedItem>();
        item->width = width;
        item->height = height;
        return item;
    }
};

// The owner of the top menu: records the commands and the close messages it receives.
class CMenuOwner : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CMenuOwner, CBaseControl)

public:
    // One entry per menu message in order of arrival. Tests compare the whole vector, so an extra
    // or repeated message fails them too.
    std::vector<std::string> received;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_COMMAND)
            received.push_back("command " + std::to_string(message.commandId) + " code " +
                               std::to_string(message.commandCode));
        else if (message.type == MSG_MENU_CLOSED)
            received.push_back("closed");
        // The two menu messages end here with a true result; anything else takes the base
        // control's normal path.
        if (message.type == MSG_COMMAND || message.type == MSG_MENU_CLOSED) {
            EXPECT_TRUE(message.control.IsAlive());
            source = message.control.IsAlive() ? message.control.Get() : nullptr;
            return true;
        }
        return CBaseControl::ProcessMessage(message);
    }
    // A plain pointer that keeps nothing alive; tests compare it with a menu they still hold. It
    // stays null until a menu message arrives.
    CBaseControl* source = nullptr;
};

// Gives each test a chain of owner, top menu and submenu. The top menu has items 101, 102 and 103,
// and 102 leads to the submenu with 201 and 202. Nothing is popped up yet, so a test may change
// the factory and build further menus first.
class MenuFixture : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_owner = Make<CMenuOwner>(Desktop(), 0, 0, 1024, 768, STYLE_VISIBLE);
        m_menu = NewMenu(m_owner.Get());
        m_sub = NewMenu(m_menu.Get());
        for (int32_t id : {101, 102, 103})
            AddItem(*m_menu, id);
        m_menu->GetItem(1)->submenu = m_sub.Get();
        for (int32_t id : {201, 202})
            AddItem(*m_sub, id);
    }
    // Drops the fixture's references from the submenu up to the owner, before the base fixture
    // takes down what its SetUp built.
    void TearDown() override
    {
        m_sub = nullptr;
        m_menu = nullptr;
        m_owner = nullptr;
        ControlsFixture::TearDown();
    }
    // The menu is created with an empty rectangle because Popup gives it its place and size. The
    // factory has to be set before the first AddItem, since CreateItem gets its items from it.
    ref_ptr<CMenu> NewMenu(CBaseControl* parent)
    {
        ref_ptr<CMenu> menu = Make<CMenu>(parent, 0, 0, 0, 0, STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP);
        menu->SetItemFactory(&m_factory);
        return menu;
    }
    static CMenuItem* AddItem(CMenu& menu, int32_t id)
    {
        CMenuItem* item = menu.CreateItem();
        item->commandId = id;
        return item;
    }
    // Both key events go in before a single tick. The tick repeats the last pointer position, so a
    // key press doesn't also move the pointer and disturb the hot item.
    void Press(int key)
    {
        Key(SKeyEvent::KeyDown, key);
        Key(SKeyEvent::KeyUp, key);
        Tick(m_x, m_y);
    }
    void MoveTo(int32_t x, int32_t y)
    {
        m_x = x;
        m_y = y;
        Tick(x, y);
    }
    // Moves with the button up first, so the press arrives with the pointer already at the target.
    void Click(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Tick(x, y, true);
        Tick(x, y, false);
    }
    // Writes the four edges, not a size: "100,50,168,118" is 68 wide and 68 high.
    static std::string Rect(const SControlRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

    CSizedItemFactory m_factory;
    ref_ptr<CMenuOwner> m_owner;
    ref_ptr<CMenu> m_menu;
    ref_ptr<CMenu> m_sub;
    int32_t m_x = 0;
    int32_t m_y = 0;
};

TEST_F(MenuFixture, PopupLaysTheItemsOutAndMakesTheMenuModal)
{
    m_menu->Popup(nullptr, 100, 50);
    EXPECT_EQ(Rect(m_menu->GetMenuRect()), "100,50,168,118") << "one column of 60 + 8, 3 x 20 + 8 high";
    // The frame takes 4 pixels on each side, so item n starts at 50 + 4 + 20 * n: the third spans
    // 94 to 114, and 4 more give the bottom edge 118.
    EXPECT_EQ(Rect(m_menu->GetItem(0)->rect), "104,54,164,74");
    EXPECT_EQ(Rect(m_menu->GetItem(2)->rect), "104,94,164,114");
    EXPECT_EQ(m_menu->GetScreenRect(), (SControlRect{100, 50, 168, 118})) << "the control covers the menu";
    EXPECT_EQ(m_manager->GetModalControl(), m_menu.Get());
    EXPECT_EQ(m_manager->GetFocusControl(), m_menu.Get());
    EXPECT_TRUE(m_menu->IsVisible(false));
    EXPECT_FALSE(m_sub->IsVisible(false)) << "submenus start closed";
    EXPECT_EQ(m_menu->GetHotItem(), nullptr);
}

TEST_F(MenuFixture, MenusOpenToTheOtherSideAtTheScreensEdges)
{
    m_factory.width = 92; // menu width 100
    m_factory.height = 42;
    ref_ptr<CMenu> menu = NewMenu(m_owner.Get());
    AddItem(*menu, 1); // menu height 50
    menu->Popup(nullptr, 780, 590);
    // Opened rightwards and downwards the menu would reach 880 and 640. Instead it ends at the
    // given point: 780 - 100 = 680 and 590 - 50 = 540.
    EXPECT_EQ(Rect(menu->GetMenuRect()), "680,540,780,590");
    // The same menu is popped up again while still open, and is simply placed anew. Here just the
    // vertical direction flips: 570 - 50 = 520.
    menu->Popup(nullptr, 50, 570);
    EXPECT_EQ(menu->GetMenuRect().top, 520);
    m_factory.height = 700;
    ref_ptr<CMenu> tall = NewMenu(m_owner.Get());
    AddItem(*tall, 1);
    tall->Popup(nullptr, 10, 10);
    // The menu is 700 + 8 high. Flipping it upwards from 10 would put its top at -698, so the top
    // is held at 0 and the bottom lies at 708.
    EXPECT_EQ(Rect(tall->GetMenuRect()), "10,0,110,708") << "not above the top of the screen";
}

TEST_F(MenuFixture, SevenTallItemsMakeTwoColumns)
{
    m_factory.width = 50;
    m_factory.height = 100;
    ref_ptr<CMenu> menu = NewMenu(m_owner.Get());
    for (int i = 0; i < 7; ++i)
        AddItem(*menu, i);
    menu->Popup(nullptr, 0, 0);
    EXPECT_EQ(menu->GetColumnCount(), 2);
    EXPECT_EQ(menu->GetColumnWidth(), 50);
    EXPECT_EQ(Rect(menu->GetMenuRect()), "0,0,116,608");
    // The break comes after the item that crosses the limit, not before it. The fifth item ends at
    // 504 and the column goes on; the sixth ends at 604, so the seventh starts the next column.
    EXPECT_EQ(Rect(menu->GetItem(5)->rect), "4,504,54,604") << "the sixth passes 592 and ends the column";
    // The second column starts at 4 + 50 + 8 = 62, the 8 being the gap between columns. The total
    // width is 4 + 50 + 8 + 50 + 4 = 116.
    EXPECT_EQ(Rect(menu->GetItem(6)->rect), "62,4,112,104");
}

TEST_F(MenuFixture, AnEmptyMenuIsAnEightPixelFrameThatClosesOnAnyClick)
{
    ref_ptr<CMenu> menu = NewMenu(m_owner.Get());
    menu->Popup(nullptr, 300, 300);
    EXPECT_EQ(Rect(menu->GetMenuRect()), "300,300,308,308");
    EXPECT_EQ(menu->NextItem(nullptr), nullptr);
    EXPECT_EQ(menu->HitTestItem(304, 304), nullptr);
    // The point lies inside the frame but on no item, so the menu closes with the close message
    // and no command.
    Click(304, 304);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
}

TEST_F(MenuFixture, ClickingAnItemSendsItsCommandToTheTopMenusParent)
{
    m_menu->Popup(nullptr, 100, 50);
    Click(120, 100); // the third item
    // The single entry also shows that a choice sends no close message after its command.
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"command 103 code 0"}));
    EXPECT_EQ(m_owner->source, m_menu.Get()) << "the source is the modal menu";
    EXPECT_FALSE(m_menu->IsVisible(false));
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
    EXPECT_EQ(m_manager->GetFocusControl(), nullptr);
}

TEST_F(MenuFixture, EscapeClosesWithoutAChoice)
{
    m_menu->Popup(nullptr, 100, 50);
    // Key code 1 is Escape.
    Press(1);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
    EXPECT_FALSE(m_menu->IsVisible(false));
}

TEST_F(MenuFixture, UpAndDownWrapAndEnterChooses)
{
    m_menu->Popup(nullptr, 100, 50);
    // The pointer rests at 0, 0, outside the menu, so the ticks of these presses give no item the
    // hot state.
    Press(KEY_UP);
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(2)) << "up from nothing: the last item";
    Press(KEY_DOWN);
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(0)) << "down on the last wraps to the first";
    Press(KEY_UP);
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(2)) << "up on the first wraps to the last";
    Press(KEY_ENTER);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"command 103 code 0"}));
}

TEST_F(MenuFixture, EnterWithoutAHotItemClosesWithoutAChoice)
{
    m_menu->Popup(nullptr, 100, 50);
    Press(KEY_ENTER);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"closed"}));
}

TEST_F(MenuFixture, RightOpensTheSubmenuLeftClosesItAndEnterChoosesInIt)
{
    m_menu->Popup(nullptr, 100, 50);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    ASSERT_EQ(m_menu->GetHotItem(), m_menu->GetItem(1));
    Press(KEY_RIGHT);
    ASSERT_TRUE(m_sub->IsVisible(false));
    // The left edge is the item's right edge, 164. The top is 74 - 4 = 70, which puts the
    // submenu's first item level with the item that opened it.
    EXPECT_EQ(Rect(m_sub->GetMenuRect()), "164,70,232,118") << "beside the item, 4 above it";
    EXPECT_EQ(m_sub->GetHotItem(), m_sub->GetItem(0));
    EXPECT_EQ(m_manager->GetFocusControl(), m_sub.Get());
    EXPECT_EQ(m_manager->GetModalControl(), m_menu.Get()) << "the chain shares the top menu's modality";

    Press(KEY_LEFT);
    EXPECT_FALSE(m_sub->IsVisible(false));
    EXPECT_EQ(m_manager->GetFocusControl(), m_menu.Get());
    Press(KEY_LEFT);
    EXPECT_EQ(m_manager->GetFocusControl(), m_menu.Get()) << "the top menu keeps Left";
    EXPECT_TRUE(m_menu->IsVisible(false));

    // Item 102 is still hot after the submenu closed, so Right opens it again with its first item
    // hot, and Down moves on to 202.
    Press(KEY_RIGHT);
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"command 202 code 0"}));
    EXPECT_EQ(m_owner->source, m_menu.Get());
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
}

TEST_F(MenuFixture, KeysOfTheTopMenuWaitWhileASubmenuIsOpen)
{
    m_menu->Popup(nullptr, 100, 50);
    m_menu->SetHotItem(m_menu->GetItem(1));
    m_menu->OpenSubmenu();
    ASSERT_TRUE(m_menu->HasOpenSubmenu());
    // Directs the next keys to the top menu although its submenu is open.
    m_menu->SetFocus();
    Press(KEY_DOWN);
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(1));
    Press(1);
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"closed"})) << "Escape still closes the chain";
}

TEST_F(MenuFixture, HoveringOpensTheSubmenuAfterHalfASecond)
{
    m_menu->Popup(nullptr, 100, 50);
    m_manager->Update(10.0, 0.01);
    MoveTo(120, 80); // over the second item
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(1));
    ASSERT_NE(m_menu->GetHoverTimer(), nullptr);
    m_manager->Update(10.1, 0.01); // the timer takes its start time
    m_manager->Update(10.5, 0.01);
    EXPECT_FALSE(m_sub->IsVisible(false)) << "0.4 s is not enough";
    // The wait counts from 10.1, the first update after the hover began, not from the move itself.
    // 10.61 is 0.51 s later, clear of rounding at exactly half a second.
    m_manager->Update(10.61, 0.01);
    EXPECT_TRUE(m_sub->IsVisible(false)) << "the hover opened the submenu after 0.5 s";
    EXPECT_EQ(m_menu->GetOpenItem(), m_menu->GetItem(1));
    EXPECT_EQ(m_menu->GetHoverTimer(), nullptr);

    // Over the open submenu's first item, then a click on it chooses it.
    Click(180, 80);
    // The point 180, 80 is right of the top menu's edge at 168 and inside the submenu's first
    // item, which spans 168 to 228 and 74 to 94.
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"command 201 code 0"}));
}

TEST_F(MenuFixture, ClosingStopsEveryHoverTimerOfTheChain)
{
    m_menu->Popup(nullptr, 100, 50);
    m_manager->Update(10.0, 0.01);
    MoveTo(120, 80);
    ASSERT_NE(m_menu->GetHoverTimer(), nullptr);
    Press(1);
    EXPECT_EQ(m_menu->GetHoverTimer(), nullptr);
    m_manager->Update(10.1, 0.01);
    // A timer left running would have started at 10.1 and be 0.9 s old here, well past the half
    // second.
    m_manager->Update(11.0, 0.01);
    EXPECT_FALSE(m_sub->IsVisible(false)) << "no submenu opens from a closed menu";
    EXPECT_EQ(m_manager->GetFocusControl(), nullptr);
}

TEST_F(MenuFixture, ClickingTheItemWithASubmenuOpensItAtOnce)
{
    m_menu->Popup(nullptr, 100, 50);
    // The test never advances the clock with Update, so it is the click that has to open the
    // submenu.
    Click(120, 80);
    EXPECT_TRUE(m_sub->IsVisible(false));
    EXPECT_TRUE(m_owner->received.empty()) << "an item with a submenu chooses nothing";
    // The top menu is asked about a point outside its own rectangle and finds the item through its
    // open submenu.
    EXPECT_EQ(m_menu->HitTestItem(180, 80), m_sub->GetItem(0)) << "the submenu's items are searched after the item";
    Click(130, 60); // the first item of the top menu
    EXPECT_EQ(m_owner->received, (std::vector<std::string>{"command 101 code 0"}));
}

TEST_F(MenuFixture, DrawsARaisedFrameAndTheHotItem)
{
    m_menu->Popup(nullptr, 100, 50);
    m_menu->SetHotItem(m_menu->GetItem(0));
    m_context->calls.clear();
    m_manager->DrawControls(nullptr, nullptr);
    // Each entry is x, y, width, height and colour, relative to the menu's corner: the hot item at
    // 104, 54 on the screen is drawn at 4, 4. The order counts as well, because the highlight has
    // to come after the face fill that would otherwise cover it.
    const std::vector<std::string> expected = {
        "fill 2,2,64,64 #FFC8D0D4", "fill 0,0,67,1 #FFC8D0D4", "fill 0,1,1,66 #FFC8D0D4",
        "fill 1,1,66,1 #FFFFFFFF",  "fill 1,2,1,65 #FFFFFFFF", "fill 0,67,67,1 #FF000000",
        "fill 67,0,1,68 #FF000000", "fill 1,66,65,1 #FF808080", "fill 66,1,1,66 #FF808080",
        "fill 4,4,60,20 #FF6A240A",
    };
    EXPECT_EQ(m_context->calls, expected);
}

// Needs no fixture, as it works on the type registry without a manager or a device.
TEST(MenuRegistration, MenuIsACreatableControl)
{
    // Has to come before the lookup, which finds the types that registration has put in the
    // registry.
    RunEngineRegistrationOnce();
    auto* registry = Reflection::CReflectionRegistry::GetInstance();
    Reflection::CType* menu = registry->FindTypeByName(CString("Engine::Controls::CMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetBases().size(), 1u);
    EXPECT_EQ(menu->GetBases()[0], registry->FindTypeByName(CString("Engine::Controls::CBaseControl")));
    ASSERT_NE(CControlsBuilder::GetDefaultStyleAttribute(menu), nullptr);
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(menu)->GetStyle(), 0x68000000u);
    ref_ptr<CBaseControl> made = CControlsBuilder::GetDefaultConstructor(menu);
    // The constructor hands back a base control reference, so the cast checks that the object
    // behind it really is a menu.
    EXPECT_NE(DynamicCast<CMenu>(made.Get()), nullptr);
}

} // namespace
} // namespace ControlsTest
