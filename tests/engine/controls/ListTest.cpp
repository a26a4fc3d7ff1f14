// The list and the combo box without a device: rows of fixed sizes made by a row factory (a
// list without a font measures its entries 0 x 0), laid out, scrolled, navigated with key-down
// messages and clicked through the manager's input routing; the primitives they draw are
// recorded. The same controls on a real window and the Direct3D 8 driver are tested with the
// application (tests/engine/app/ListInputD3D8Test.cpp).
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/ComboBox.h"
#include "engine/controls/Slider.h"

namespace ControlsTest {

namespace {

// An entry of a fixed measured size.
template <class TBase>
class CFixed : public TBase
{
public:
    CFixed(CList* owner, int32_t width, int32_t height) : TBase(owner), m_width(width), m_height(height) {}
    void Measure(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

class CFixedFactory : public IListRowFactory
{
public:
    int32_t rowHeight = 10;
    std::unique_ptr<CListRow> CreateRow(CList& list) override
    {
        return std::make_unique<CFixed<CListRow>>(&list, 30, rowHeight);
    }
    std::unique_ptr<CListCell> CreateCell(CListRow& row) override
    {
        return std::make_unique<CFixed<CListCell>>(row.GetOwner(), 20, rowHeight);
    }
};

// Logs the order of a click: the creator's create and attach after the parent's notification.
class CLoggingCreator : public IListAttachedCreator
{
public:
    std::vector<std::string>* log = nullptr;
    std::unique_ptr<CListAttachedObject> Create(CListItem& item) override
    {
        log->push_back("create " + std::string(item.GetText().c_str()));
        return std::make_unique<CListAttachedObject>();
    }
    void Attach(CListItem&, CListAttachedObject&) override { log->push_back("attach"); }
};

// Records "<sender id> code <code>[ to <extra id>]" for every notification it receives.
class CNoticeParent : public CLoggingControl
{
public:
    std::vector<std::string>* notices = nullptr;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_NOTIFY && notices) {
            std::string notice = std::to_string(message.senderId) + " code " + std::to_string(message.notifyCode);
            if (message.extraControl.IsAlive())
                notice += " to " + std::to_string(message.extraControl.Get()->GetID());
            notices->push_back(notice);
        }
        return CLoggingControl::ProcessMessage(message);
    }
};

class ListTest : public ControlsFixture
{
protected:
    // A list in a logging parent at (100, 100), `height` high, 120 wide.
    ref_ptr<CList> MakeList(int32_t height, uint32_t listStyle = 0, int32_t rows = 0)
    {
        ref_ptr<CNoticeParent> parent = Make<CNoticeParent>(Desktop(), 0, 0, 1024, 768, STYLE_VISIBLE, 5, "parent");
        parent->notices = &m_notices;
        m_parent = parent.Get();
        ref_ptr<CList> list(new CList);
        list->SetRowFactory(&m_factory);
        list->Create(m_manager.get(), m_parent.Get(), 100, 100, 120, height, CString(),
                     STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | listStyle, 7);
        for (int32_t i = 0; i < rows; ++i)
            list->AddRow(CString(("row" + std::to_string(i)).c_str()), i, 0);
        m_list = list;
        return list;
    }
    // The log without the hover and cursor messages of the pointer ticks.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : m_log)
            if (entry.find(":40") == std::string::npos && entry.find(":16") == std::string::npos &&
                entry.find(":17") == std::string::npos)
                kept.push_back(entry);
        return kept;
    }
    int32_t Selected() const
    {
        CListRow* row = m_list->GetSelectedRow();
        return row ? row->GetValue() : -1;
    }
    void KeyDown(int32_t key)
    {
        Key(SKeyEvent::KeyDown, key);
        Tick(0, 0);
    }
    void Click(int32_t x, int32_t y)
    {
        Tick(x, y);
        Tick(x, y, true);
        Tick(x, y, false);
    }
    void TearDown() override
    {
        m_list = nullptr;
        m_parent = nullptr;
        ControlsFixture::TearDown();
    }

    CFixedFactory m_factory;
    ref_ptr<CLoggingControl> m_parent;
    ref_ptr<CList> m_list;
    std::vector<std::string> m_notices;
};

} // namespace

TEST_F(ListTest, ScrollRangeCountsTheRowsThatFit)
{
    struct
    {
        int32_t rows;
        bool shown;
        int32_t maximum;
    } cases[] = {{3, true, 1}, {2, false, 0}, {6, true, 4}};
    for (const auto& c : cases) {
        ref_ptr<CList> list = MakeList(25, 0, c.rows);
        EXPECT_EQ(list->GetScrollBar()->IsVisible(false), c.shown) << c.rows << " rows";
        EXPECT_EQ(list->GetScrollBar()->GetMaximum(), c.maximum) << c.rows << " rows";
        EXPECT_EQ(list->GetVisibleRows().size(), size_t(c.rows));
        EXPECT_EQ(list->GetRow(size_t(c.rows - 1))->rect, (SControlRect{0, 10 * (c.rows - 1), 10000, 10 * c.rows}))
            << "a row takes the width of its column and its measured height";
        m_parent->Destroy();
    }
    // The scroll bar lies along the right edge, one scroll arrow wide.
    ref_ptr<CList> list = MakeList(25, 0, 3);
    EXPECT_EQ(list->GetScrollBar()->GetWindowRect(), (SControlRect{120 - 16, 0, 120, 25}));
    list->SetRect(100, 100, 200, 140);
    EXPECT_EQ(list->GetScrollBar()->GetWindowRect(), (SControlRect{100 - 16, 0, 100, 40}));
}

TEST_F(ListTest, GridAddsAPixelBetweenRowsAndCells)
{
    ref_ptr<CList> list = MakeList(100, CList::LIST_GRID);
    list->GetColumn(0).width = 30;
    list->GetColumn(1).width = 40;
    list->GetColumn(2).width = 15;
    list->GetColumn(3).width = 5;
    CListRow* first = list->AddRow(CString("a"), 0, 0);
    CListCell* second = list->AddCell(*first, CString("b"), 1);
    CListCell* wide = list->AddCell(*first, CString("c"), 2);
    CListRow* next = list->AddRow(CString("d"), 1, 0);
    EXPECT_EQ(first->rect, (SControlRect{0, 0, 30, 10}));
    EXPECT_EQ(second->rect, (SControlRect{31, 0, 70, 10})) << "one pixel right of the first's end";
    EXPECT_EQ(wide->rect, (SControlRect{71, 0, 90, 10})) << "two columns wide";
    EXPECT_EQ(next->rect, (SControlRect{0, 11, 30, 21})) << "each row takes its height plus one";
    EXPECT_EQ(list->HitTestCell(50, 5), second);
    EXPECT_EQ(list->HitTestCell(30, 5), nullptr) << "between two entries";
    EXPECT_EQ(list->HitTestCell(95, 5), nullptr) << "right of the line";

    // The grid lines are drawn in the button face colour after the entries.
    m_context->calls.clear();
    m_manager->DrawControls(nullptr, nullptr);
    const std::vector<std::string>& calls = m_context->calls;
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("fill 30,0,1,10 #FFC8D0D4"), std::ptrdiff_t(calls.size())) << "left of the second cell";
    EXPECT_LT(at("fill 70,0,1,10 #FFC8D0D4"), std::ptrdiff_t(calls.size())) << "left of the third";
    EXPECT_LT(at("fill 0,10,120,1 #FFC8D0D4"), std::ptrdiff_t(calls.size())) << "under the first row";
    EXPECT_LT(at("fill 0,21,120,1 #FFC8D0D4"), std::ptrdiff_t(calls.size())) << "under the second";
    EXPECT_LT(at("fill 0,0,120,100 #FFFFFFFF"), at("fill 30,0,1,10 #FFC8D0D4")) << "the background first";
}

TEST_F(ListTest, CollapsedBranchIsNeitherLaidOutDrawnNorHitUntilItsBoxIsClicked)
{
    ref_ptr<CList> list = MakeList(100, CList::LIST_TREE);
    CListRow* parent = list->AddRow(CString("parent"), 0, CListRow::ROW_HAS_CHILDREN | CListRow::ROW_COLLAPSED);
    CListRow* child = list->AddRow(CString("child"), 1, 0);
    child->SetParentRow(parent);
    CListRow* after = list->AddRow(CString("after"), 2, 0);
    EXPECT_TRUE(child->IsHidden());
    EXPECT_EQ(list->GetVisibleRows(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(after->rect.top, 10) << "the hidden child takes no room";
    EXPECT_EQ(list->HitTestCell(50, 15), after);

    // The expand box of a top-level row: x 2..9, y 1..8 (the row's middle is 5).
    EXPECT_EQ(list->HitTestExpandBox(2, 1), parent);
    EXPECT_EQ(list->HitTestExpandBox(10, 5), nullptr);
    EXPECT_EQ(list->HitTestExpandBox(5, 9), nullptr);
    Click(100 + 5, 100 + 5);
    EXPECT_FALSE(parent->GetFlags() & CListRow::ROW_COLLAPSED) << "the click toggled the collapsed bit";
    EXPECT_EQ(Selected(), -1) << "a click on the box selects nothing";
    list->Relayout();
    EXPECT_EQ(list->GetVisibleRows(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(child->rect.top, 10);
    EXPECT_EQ(list->HitTestCell(50, 15), child);

    // Drawn: the child indented by one level on the button face colour, the expand box of the parent.
    m_context->calls.clear();
    m_manager->DrawControls(nullptr, nullptr);
    const std::vector<std::string>& calls = m_context->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fill 0,0,12,10 #FFC8D0D4"), calls.end()) << "the child's indent";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fill 2,1,9,1 #FF000000"), calls.end()) << "the box's top";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fill 4,5,5,1 #FF000000"), calls.end()) << "the minus";
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "fill 6,3,1,5 #FF000000"), calls.end()) << "expanded: no plus";
}

TEST_F(ListTest, KeyDownMessagesNavigateAndStopAtTheEnds)
{
    ref_ptr<CList> list = MakeList(25, 0, 5); // two rows fit, range 0 .. 3
    list->SetFocus();
    m_log.clear();
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Selected(), -1) << "nothing moves without a selected row";
    list->SetSelectedRow(list->GetRow(0));
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 0);
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 1) << "the top row followed by one";
    KeyDown(KEY_END);
    EXPECT_EQ(Selected(), 4);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 3);
    EXPECT_TRUE(list->IsRowInView(list->GetRow(4)));
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Selected(), 4) << "down on the last row keeps it";
    KeyDown(KEY_PAGE_UP);
    EXPECT_EQ(Selected(), 3) << "one row less than the two in view";
    KeyDown(KEY_HOME);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 0);
    KeyDown(KEY_UP);
    EXPECT_EQ(Selected(), 0) << "up on the first row keeps it";
    KeyDown(KEY_PAGE_DOWN);
    EXPECT_EQ(Selected(), 1);
    // The keys were consumed: the parent heard only the scroll bar's notifications.
    for (const std::string& entry : Logged())
        EXPECT_EQ(entry, "parent:8");
}

TEST_F(ListTest, HomeAndEndOnAHiddenRowStopAtTheEndOfTheScrollRange)
{
    // The last row lies inside a collapsed branch: End selects it, but it never comes into view.
    ref_ptr<CList> list = MakeList(25, CList::LIST_TREE, 4);
    CListRow* branch = list->AddRow(CString("branch"), 4, CListRow::ROW_HAS_CHILDREN | CListRow::ROW_COLLAPSED);
    CListRow* hidden = list->AddRow(CString("hidden"), 5, 0);
    hidden->SetParentRow(branch);
    hidden->rect = SControlRect{0, 500, 10, 510}; // where it lay while the branch was open
    list->Relayout();
    ASSERT_EQ(list->GetScrollBar()->GetMaximum(), 3);
    list->SetFocus();
    list->SetSelectedRow(list->GetRow(1));
    KeyDown(KEY_END);
    EXPECT_EQ(list->GetSelectedRow(), hidden);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 3) << "scrolled to the end of the range, then stopped";
    KeyDown(KEY_DOWN);
    EXPECT_EQ(list->GetSelectedRow(), hidden);

    hidden->rect = SControlRect{0, -500, 10, -490};
    KeyDown(KEY_HOME);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 0);
    list->SetSelectedRow(hidden);
    KeyDown(KEY_UP);
    EXPECT_EQ(list->GetSelectedRow(), branch);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 3);
}

TEST_F(ListTest, ClickSelectsNotifiesTheParentAndThenClicksTheEntry)
{
    ref_ptr<CList> list = MakeList(50, 0, 3);
    CLoggingCreator creator;
    creator.log = &m_log;
    list->GetRow(1)->SetAttachedCreator(&creator);
    m_parent->handles = {MSG_NOTIFY};
    Tick(150, 115);
    m_log.clear();
    Tick(150, 115, true);
    EXPECT_EQ(Selected(), 1);
    // The parent hears of the click first, then the entry is clicked, then the press goes on
    // to the base control (which passes it up).
    EXPECT_EQ(Logged(), (std::vector<std::string>{"parent:8", "create row1", "attach", "parent:18"}));
    EXPECT_NE(list->GetRow(1)->GetAttached(), nullptr);
    EXPECT_EQ(m_manager->GetFocusControl(), list.Get()) << "the press gave the list the focus";
    Tick(150, 115, false);

    // A click below the last row changes nothing.
    Click(150, 145);
    EXPECT_EQ(Selected(), 1);

    // Hot tracking off: moving selects nothing; on: the row under the pointer is selected.
    Tick(150, 105);
    EXPECT_EQ(Selected(), 1);
    list->SetStyle(list->GetStyle() | CList::LIST_HOT_TRACKING);
    Tick(150, 125);
    EXPECT_EQ(Selected(), 2);
}

// A parent that empties the list when it hears of a click.
class CClearingParent : public CBaseControl
{
public:
    CList* list = nullptr;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_NOTIFY && list && message.control.Get() == list) {
            list->DeleteAllRows();
            return true;
        }
        return CBaseControl::ProcessMessage(message);
    }
};

TEST_F(ListTest, ParentEmptyingTheListOnTheClickNotificationLeavesNoEntryToClick)
{
    ref_ptr<CClearingParent> parent(new CClearingParent);
    parent->Create(m_manager.get(), Desktop(), 0, 0, 1024, 768, CString(), STYLE_VISIBLE, 5);
    ref_ptr<CList> list(new CList);
    list->SetRowFactory(&m_factory);
    list->Create(m_manager.get(), parent.Get(), 100, 100, 120, 50, CString(), STYLE_CHILD | STYLE_VISIBLE, 7);
    parent->list = list.Get();
    CLoggingCreator creator;
    std::vector<std::string> order;
    creator.log = &order;
    list->AddRow(CString("gone"), 0, 0)->SetAttachedCreator(&creator);
    Click(150, 105);
    EXPECT_EQ(list->GetRowCount(), 0u);
    EXPECT_EQ(list->GetSelectedRow(), nullptr);
    EXPECT_TRUE(order.empty()) << "the deleted entry was not clicked";
    parent->Destroy();
}

TEST_F(ListTest, EnterAndLeavingTheFocusNotify)
{
    ref_ptr<CList> list = MakeList(50, 0, 3);
    ref_ptr<CLoggingControl> other = Make(m_parent.Get(), 300, 300, 20, 20, STYLE_CHILD | STYLE_VISIBLE, 9, "other");
    m_parent->handles = {MSG_NOTIFY};
    list->SetFocus();
    m_log.clear();
    KeyDown(KEY_ENTER);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"parent:31"})) << "without a selected row Enter only goes on";
    list->SetSelectedRow(list->GetRow(2));
    m_log.clear();
    KeyDown(KEY_ENTER);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"parent:8", "parent:31"}))
        << "the notification, then the key goes on to the parent (a dialog's default button)";
    EXPECT_EQ(m_notices, (std::vector<std::string>{"7 code 0"}));

    m_notices.clear();
    other->SetFocus();
    EXPECT_EQ(m_manager->GetFocusControl(), other.Get());
    EXPECT_EQ(m_notices, (std::vector<std::string>{"7 code 2 to 9"})) << "carrying the control taking the focus";
}

TEST_F(ListTest, DeleteAllRowsEmptiesSelectionAndScrollsToTheTop)
{
    ref_ptr<CList> list = MakeList(25, 0, 5);
    list->SetSelectedRow(list->GetRow(4));
    list->SetTopRow(3);
    EXPECT_EQ(list->GetTopRowIndex(), 3);
    list->DeleteAllRows();
    EXPECT_EQ(list->GetRowCount(), 0u);
    EXPECT_EQ(list->GetSelectedRow(), nullptr);
    EXPECT_EQ(list->GetScrollBar()->GetPos(), 0);
    EXPECT_EQ(list->GetTopRowIndex(), 0);
    EXPECT_EQ(list->NextRow(nullptr), nullptr);
    list->SetFocus();
    KeyDown(KEY_END);
    KeyDown(KEY_PAGE_DOWN);
    EXPECT_EQ(list->GetSelectedRow(), nullptr) << "keys on an empty list do nothing";
}

TEST_F(ListTest, SelectedRowIsDrawnOnTheHighlightAndRowsStopAtTheBottom)
{
    ref_ptr<CList> list = MakeList(25, 0, 5);
    list->SetSelectedRow(list->GetRow(1));
    m_context->calls.clear();
    m_context->states.clear();
    m_manager->DrawControls(nullptr, nullptr);
    const std::vector<std::string>& calls = m_context->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fill 0,0,120,25 #FFFFFFFF"), calls.end()) << "background";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "fill 0,0,10000,10 #FF6A240A"), calls.end())
        << "the selected row on the highlight colour, in its own clip";
    // Each drawn row pushes its clip at its place, inside the list's client at (100, 100):
    // rows 0, 1 and 2, whose heights reach the bottom.
    const std::vector<std::string>& states = m_context->states;
    auto has = [&](const char* state) { return std::find(states.begin(), states.end(), state) != states.end(); };
    EXPECT_TRUE(has("state 100,100 clip 0,0,120,10 on"));
    EXPECT_TRUE(has("state 100,110 clip 0,0,120,10 on"));
    EXPECT_TRUE(has("state 100,120 clip 0,0,120,5 on")) << "the third row is cut at the bottom";
    EXPECT_FALSE(has("state 100,130 clip 0,0,120,0 on")) << "no fourth row";
}

TEST_F(ListTest, ComboDropsItsListDownAndAChoiceClosesIt)
{
    ref_ptr<CNoticeParent> parent = Make<CNoticeParent>(Desktop(), 0, 0, 1024, 768, STYLE_VISIBLE, 5, "parent");
    parent->notices = &m_notices;
    ref_ptr<CLoggingControl> other = Make(parent.Get(), 400, 400, 20, 20, STYLE_CHILD | STYLE_VISIBLE, 9, "other");
    ref_ptr<CComboBox> combo(new CComboBox);
    combo->GetDropDownList()->SetRowFactory(&m_factory);
    combo->Create(m_manager.get(), parent.Get(), 100, 100, 120, 60, CString(), STYLE_CHILD | STYLE_VISIBLE, 3);
    EXPECT_EQ(combo->GetWindowRect(), (SControlRect{100, 100, 220, 116})) << "one scroll arrow high";
    EXPECT_EQ(combo->GetDropDownHeight(), 60);
    for (const char* text : {"one", "two", "three"})
        combo->AddItem(CString(text), 0);
    CComboDropDownList* list = combo->GetDropDownList();

    // A press left of the arrow drops nothing; on the arrow the list drops down below the field.
    Click(150, 105);
    EXPECT_FALSE(combo->IsDropped());
    Tick(210, 105);
    Tick(210, 105, true);
    EXPECT_TRUE(combo->IsDropped());
    EXPECT_TRUE(combo->IsPressed());
    EXPECT_EQ(m_manager->GetCaptureControl(), combo.Get());
    EXPECT_EQ(list->GetParentPtr(), Desktop());
    EXPECT_EQ(list->GetScreenRect(), (SControlRect{100, 116, 220, 176}));
    EXPECT_EQ(m_manager->GetFocusControl(), list);
    Tick(210, 105, false);
    EXPECT_FALSE(combo->IsPressed());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);

    // Hot tracking follows the pointer over the list (inside its one-pixel border); a click chooses.
    Tick(150, 117 + 15);
    EXPECT_EQ(list->GetSelectedRow(), list->GetRow(1));
    m_notices.clear();
    Tick(150, 117 + 15, true);
    Tick(150, 117 + 15, false);
    EXPECT_EQ(combo->GetSelectedItem(), combo->GetItem(1));
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(list->GetParentPtr(), nullptr) << "the list exists as a control only while dropped";
    EXPECT_EQ(m_manager->GetFocusControl(), combo.Get()) << "the focus came back to the field";

    // From the keyboard: the dropped list starts on the chosen row, Down and Enter choose the next.
    Tick(210, 105);
    Tick(210, 105, true);
    Tick(210, 105, false);
    ASSERT_TRUE(combo->IsDropped());
    EXPECT_EQ(list->GetSelectedRow(), list->GetRow(1));
    KeyDown(KEY_DOWN);
    KeyDown(KEY_ENTER);
    EXPECT_EQ(combo->GetSelectedItem(), combo->GetItem(2));
    EXPECT_FALSE(combo->IsDropped());

    // The focus going elsewhere closes the list without a choice and tells the parent.
    Tick(210, 105, true);
    Tick(210, 105, false);
    ASSERT_TRUE(combo->IsDropped());
    KeyDown(KEY_UP);
    m_notices.clear();
    other->SetFocus();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetSelectedItem(), combo->GetItem(2)) << "moving in the list chose nothing";
    EXPECT_EQ(m_manager->GetFocusControl(), other.Get());
    EXPECT_EQ(m_notices, (std::vector<std::string>{"3 code 0"}));

    // Destroying the combo while dropped takes its list along.
    combo->SetFocus();
    Tick(210, 105, true);
    Tick(210, 105, false);
    ASSERT_TRUE(combo->IsDropped());
    parent->Destroy();
    EXPECT_EQ(list->GetParentPtr(), nullptr);
    EXPECT_EQ(Desktop()->GetChildCount(), 0u);
}

} // namespace ControlsTest
