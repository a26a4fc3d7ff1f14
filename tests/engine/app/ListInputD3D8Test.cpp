// The list and the combo box built by the application's controls builder from a place layer,
// driven by real SDL input (clicks on rows and expand boxes, the scroll bar's thumb dragged,
// the navigation keys, the combo's arrow, hot tracking over its dropped list and the keys in
// it) and drawn on the Direct3D 8 driver, read back from the back buffer.
//
// The font's glyphs are 8 x 14 cells with five opaque white columns, so a row is 14 pixels
// high and its text shows as blocks of the text colour.
#include "engine/controls/ComboBox.h"
#include "engine/controls/Slider.h"
#include "tests/engine/app/ControlsInputSupport.h"

namespace ControlsInputTest {

// The dialog of the tests: logs "<sender id> code <code>" for every notification it receives.
class CListDialog : public CDialog
{
    ORV_CLASS_DESC_BASE(CListDialog, CDialog)

public:
    std::vector<std::string> notices;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_NOTIFY)
            notices.push_back(std::to_string(message.senderId) + " code " + std::to_string(message.notifyCode));
        return CDialog::ProcessMessage(message);
    }
};

namespace {

constexpr const char16_t* kListFontCharacters = u"abcdefghijklmnopqrstuvwxyz ";
constexpr int32_t kListGlyphWidth = 8;
constexpr int32_t kListGlyphHeight = 14;
constexpr int32_t kListOpaqueColumns = 5;
const char* const kRowTexts[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};

// The layer: the dialog at (20, 20), 280 x 200 (no frame: client origin = window); the list
// at (40, 40), 120 x 70 (five rows of 14 fill it; four count as fitting, as the last one ends
// on the bottom); the combo at (180, 40), 100 wide, its list 60 high.
std::unique_ptr<Tools::CPlaceDocument> WriteListLayer()
{
    return WriteControlsLayer("Choices", {{"Tests::CListDialog", 10, 20, 20, 280, 200},
                                          {"Engine::Controls::CList", 1, 40, 40, 120, 70},
                                          {"Engine::Controls::CComboBox", 2, 180, 40, 100, 60}});
}

void RegisterListOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RunEngineRegistrationOnce();
    RegisterTestControl<CListDialog, CDialog>("Tests::CListDialog", STYLE_VISIBLE);
}

class ListInputD3D8 : public ControlsInputFixture
{
protected:
    void SetUp() override
    {
        ControlsInputFixture::SetUp();
        RegisterListOnce();
    }
    void TearDown() override
    {
        m_list = nullptr;
        m_combo = nullptr;
        ControlsInputFixture::TearDown();
    }

    void Start()
    {
        StartWithDialog(WriteListLayer(), kListFontCharacters, kListGlyphWidth, kListGlyphHeight, kListOpaqueColumns);
        if (HasFatalFailure())
            return;
        m_list = m_dialog->GetChildByIDAs<CList>(1);
        m_combo = m_dialog->GetChildByIDAs<CComboBox>(2);
        for (int32_t i = 0; i < 8; ++i)
            m_list->AddRow(Engine::CString(kRowTexts[i]), i, 0);
        for (int32_t i = 0; i < 3; ++i)
            m_combo->AddItem(Engine::CString(kRowTexts[i]), i);
    }

    int32_t Selected() const
    {
        CListRow* row = m_list->GetSelectedRow();
        return row ? row->GetValue() : -1;
    }
    std::vector<std::string>& Notices() { return static_cast<CListDialog*>(m_dialog.Get())->notices; }
    void DrawFrame()
    {
        BeginFrame();
        m_manager->DrawControls(nullptr, nullptr);
    }

    ref_ptr<CList> m_list;
    ref_ptr<CComboBox> m_combo;
};

TEST_F(ListInputD3D8, ClicksAndNavigationKeysMoveTheSelectionAndTheView)
{
    Start();
    ASSERT_EQ(m_list->GetScreenRect(), (SControlRect{40, 40, 160, 110}));
    EXPECT_EQ(m_list->GetStyle(), 0x68000000u) << "the registered default style";
    ASSERT_EQ(m_list->GetScrollBar()->GetMaximum(), 4) << "eight rows, four fit";
    EXPECT_TRUE(m_list->GetScrollBar()->IsVisible(false));

    int32_t width = 0, height = 0;
    m_list->GetRow(2)->Measure(width, height);
    EXPECT_EQ(width, 7 * kListGlyphWidth) << "charlie, in the dialog's font";
    EXPECT_EQ(height, kListGlyphHeight);
    m_list->GetRow(2)->SetText(Engine::CString("echo"));
    m_list->GetRow(2)->Measure(width, height);
    EXPECT_EQ(width, 4 * kListGlyphWidth) << "measured again for the new text";

    Click(60, 40 + 2 * 14 + 7);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(FocusId(), 1) << "the press gave the list the focus";
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 code 0"})) << "the dialog heard of the click";

    // The keys arrive as key-down messages with their DirectInput codes.
    Stroke(SDLK_DOWN);
    EXPECT_EQ(Selected(), 3);
    Stroke(SDLK_END);
    EXPECT_EQ(Selected(), 7);
    EXPECT_EQ(m_list->GetScrollBar()->GetPos(), 3) << "the view followed until the last row was in view";
    EXPECT_EQ(m_list->GetTopRowIndex(), 3);
    Stroke(SDLK_HOME);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(m_list->GetScrollBar()->GetPos(), 0);
    Stroke(SDLK_PAGEDOWN);
    EXPECT_EQ(Selected(), 4) << "five rows in view: four down";
    EXPECT_EQ(m_list->GetScrollBar()->GetPos(), 0) << "still in view";
    Stroke(SDLK_PAGEDOWN);
    EXPECT_EQ(Selected(), 7);
    EXPECT_EQ(m_list->GetScrollBar()->GetPos(), 4) << "moved by four";
    Stroke(SDLK_UP);
    EXPECT_EQ(Selected(), 6);
    EXPECT_EQ(FocusId(), 1) << "the arrows stayed with the list (the dialog would move the focus)";

    Notices().clear();
    Stroke(SDLK_RETURN);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 code 0"})) << "Enter reports the selected row";
}

TEST_F(ListInputD3D8, DraggingTheScrollBarsThumbScrollsTheRows)
{
    Start();
    // The scroll bar: the list's right 16 pixels (x 144 .. 160), arrows 16 high at both ends,
    // a thumb of 16 on a track of 70 - 32 - 16 = 22 pixels for the positions 0 .. 4.
    CSlider* bar = m_list->GetScrollBar();
    ASSERT_EQ(bar->GetScreenRect(), (SControlRect{144, 40, 160, 110}));
    MoveTo(152, 60);
    Tick();
    Button(152, 60, true);
    Tick();
    EXPECT_TRUE(bar->IsDragging());
    MoveTo(152, 71);
    Tick();
    MoveTo(152, 82);
    Tick();
    Button(152, 82, false);
    Tick();
    EXPECT_EQ(bar->GetPos(), 4);
    EXPECT_EQ(m_list->GetTopRowIndex(), 4) << "the first row shown is the bar's position";
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 code 2", "-1 code 0", "-1 code 0"}))
        << "the list lost the focus to its bar; each change of the bar went through the list to the dialog";

    // A click now lands on the rows shown: the second row in view is row 5.
    Click(60, 40 + 14 + 7);
    EXPECT_EQ(Selected(), 5);
}

TEST_F(ListInputD3D8, ExpandBoxOpensACollapsedBranch)
{
    Start();
    m_list->DeleteAllRows();
    m_list->SetStyle(m_list->GetStyle() | CList::LIST_TREE);
    CListRow* branch = m_list->AddRow(Engine::CString("hotel"), 0, CListRow::ROW_HAS_CHILDREN | CListRow::ROW_COLLAPSED);
    CListRow* leaf = m_list->AddRow(Engine::CString("echo"), 1, 0);
    leaf->SetParentRow(branch);
    m_list->AddRow(Engine::CString("golf"), 2, 0);
    m_list->Relayout();
    Click(60, 40 + 14 + 7);
    EXPECT_EQ(Selected(), 2) << "the hidden leaf takes no room: golf is the second line";

    Click(40 + 5, 40 + 7); // the expand box of the first row
    EXPECT_FALSE(branch->GetFlags() & CListRow::ROW_COLLAPSED);
    EXPECT_EQ(Selected(), 2);
    DrawFrame();
    // Drawn: the box's outline left of the branch's text, the leaf indented one level.
    EXPECT_TRUE(Near(BackBufferPixel(40 + 2, 40 + 7), 0x000000)) << "the box's left side";
    EXPECT_TRUE(Near(BackBufferPixel(40 + 6, 40 + 7), 0x000000)) << "the minus";
    EXPECT_TRUE(Near(BackBufferPixel(40 + 6, 40 + 4), 0xFFFFFF)) << "no plus: open";
    EXPECT_TRUE(Near(BackBufferPixel(40 + 13, 40 + 7), 0x000000)) << "the branch's text after the box";
    EXPECT_TRUE(Near(BackBufferPixel(40 + 5, 40 + 14 + 7), 0xD4D0C8)) << "the leaf's indent";
    EXPECT_TRUE(Near(BackBufferPixel(40 + 13, 40 + 14 + 7), 0x000000)) << "the leaf's text";
    EndFrame();
    Click(60, 40 + 14 + 7);
    EXPECT_EQ(Selected(), 1) << "the leaf is hit now";
}

TEST_F(ListInputD3D8, ListDrawsItsRowsSelectionGridAndScrollBar)
{
    Start();
    m_list->SetStyle(m_list->GetStyle() | CList::LIST_GRID);
    m_list->GetColumn(0).width = 60;
    m_list->AddCell(*m_list->GetRow(0), Engine::CString("ab"), 1);
    m_list->SetSelectedRow(m_list->GetRow(1));
    DrawFrame();
    // Row 0 at y 40 .. 54 (text black), the grid line at 54, row 1 at 55 .. 69 selected.
    EXPECT_TRUE(Near(BackBufferPixel(41, 45), 0x000000)) << "the first row's text";
    EXPECT_TRUE(Near(BackBufferPixel(46, 45), 0xFFFFFF)) << "between two glyph blocks: the background";
    EXPECT_TRUE(Near(BackBufferPixel(101, 45), 0x000000)) << "the cell's text one pixel right of column 0";
    EXPECT_TRUE(Near(BackBufferPixel(100, 45), 0xD4D0C8)) << "the grid's line left of the cell";
    EXPECT_TRUE(Near(BackBufferPixel(70, 54), 0xD4D0C8)) << "the grid's line under the row";
    EXPECT_TRUE(Near(BackBufferPixel(41, 60), 0xFFFFFF)) << "the selected row's text in white";
    EXPECT_TRUE(Near(BackBufferPixel(46, 60), 0x0A246A)) << "on the highlight";
    EXPECT_TRUE(Near(BackBufferPixel(95, 60), 0x0A246A)) << "which spans the row's column";
    EXPECT_TRUE(Near(BackBufferPixel(120, 60), 0xFFFFFF)) << "and no further";
    EXPECT_TRUE(Near(BackBufferPixel(150, 90), 0xE9E8E3)) << "the scroll bar's track";
    EXPECT_TRUE(Near(BackBufferPixel(30, 60), 0x808080)) << "outside the list";
    // The combo's field: white with the drop arrow's face at its right end.
    EXPECT_TRUE(Near(BackBufferPixel(200, 45), 0xFFFFFF));
    EXPECT_TRUE(Near(BackBufferPixel(272, 47), 0xD4D0C8)) << "the drop arrow";
    EndFrame();
}

TEST_F(ListInputD3D8, ComboDropsDownFollowsThePointerAndTakesTheChoice)
{
    Start();
    ASSERT_EQ(m_combo->GetScreenRect(), (SControlRect{180, 40, 280, 56}));
    int32_t width = 0, height = 0;
    m_combo->GetItem(2)->Measure(width, height);
    EXPECT_EQ(width, 7 * kListGlyphWidth) << "charlie";
    EXPECT_EQ(height, kListGlyphHeight);
    Click(200, 48);
    EXPECT_FALSE(m_combo->IsDropped()) << "left of the arrow";
    EXPECT_EQ(FocusId(), 2);

    MoveTo(272, 48);
    Tick();
    Button(272, 48, true);
    Tick();
    ASSERT_TRUE(m_combo->IsDropped());
    CComboDropDownList* list = m_combo->GetDropDownList();
    EXPECT_EQ(list->GetScreenRect(), (SControlRect{180, 56, 280, 116}));
    EXPECT_EQ(m_manager->GetFocusControl(), list);
    Button(272, 48, false);
    Tick();
    EXPECT_FALSE(m_combo->IsPressed());

    // The dropped list lies outside the combo: it is drawn over the dialog, with its border.
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(180, 80), 0x000000)) << "the list's border";
    EXPECT_TRUE(Near(BackBufferPixel(250, 80), 0xFFFFFF)) << "its background";
    EXPECT_TRUE(Near(BackBufferPixel(182, 60), 0x000000)) << "its first row's text";
    EndFrame();

    // Hot tracking: moving over the rows selects them; a click takes the row.
    MoveTo(200, 57 + 14 + 7);
    Tick();
    EXPECT_EQ(list->GetSelectedRow(), list->GetRow(1));
    MoveTo(200, 57 + 28 + 7);
    Tick();
    EXPECT_EQ(list->GetSelectedRow(), list->GetRow(2));
    Notices().clear();
    Button(200, 57 + 28 + 7, true);
    Tick();
    Button(200, 57 + 28 + 7, false);
    Tick();
    EXPECT_EQ(m_combo->GetSelectedItem(), m_combo->GetItem(2));
    EXPECT_FALSE(m_combo->IsDropped());
    EXPECT_EQ(FocusId(), 2) << "the focus is back on the combo";

    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(181, 45), 0x000000)) << "the field shows the choice's text";
    EXPECT_TRUE(Near(BackBufferPixel(250, 80), 0x808080)) << "the list is gone";
    EndFrame();

    // From the keyboard: the list opens on the choice; Up and Enter take the row above.
    Click(272, 48);
    ASSERT_TRUE(m_combo->IsDropped());
    EXPECT_EQ(list->GetSelectedRow(), list->GetRow(2));
    Stroke(SDLK_UP);
    Stroke(SDLK_RETURN);
    EXPECT_EQ(m_combo->GetSelectedItem(), m_combo->GetItem(1));
    EXPECT_FALSE(m_combo->IsDropped());

    // A click elsewhere closes the list without a choice and tells the dialog.
    Click(272, 48);
    ASSERT_TRUE(m_combo->IsDropped());
    Stroke(SDLK_DOWN);
    Notices().clear();
    Click(60, 47);
    EXPECT_FALSE(m_combo->IsDropped());
    EXPECT_EQ(m_combo->GetSelectedItem(), m_combo->GetItem(1));
    EXPECT_EQ(FocusId(), 1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"2 code 0", "1 code 0"}))
        << "the combo's closing, then the list's click";
}

} // namespace
} // namespace ControlsInputTest
