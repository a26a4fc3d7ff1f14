// The edit control and the popup menu built by the application's controls builder from a
// place layer, driven by real SDL input (typed text including characters outside ASCII and
// outside the basic plane, Shift with the arrows, Ctrl+C, Ctrl+X and Ctrl+V through the
// desktop's clipboard, clicks and drags, the menu's keys) and drawn on the Direct3D 8 driver,
// read back from the back buffer.
//
// The font is made from a sprite file written by the project's sprite writer: every glyph is a
// 10 x 20 cell whose left six columns are opaque white and whose right four are transparent,
// so that text shows as blocks of its colour with the background (or the selection) between.
#include "engine/controls/Edit.h"
#include "engine/controls/Menu.h"
#include "engine/core/text/Utf8.h"
#include "tests/engine/app/ControlsInputSupport.h"

namespace ControlsInputTest {

// The dialog of the tests: visible, and logging the commands and menu closings it receives.
class CLoggingDialog : public CDialog
{
    ORV_CLASS_DESC_BASE(CLoggingDialog, CDialog)

public:
    std::vector<std::string> received;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_COMMAND)
            received.push_back("command " + std::to_string(message.commandId));
        else if (message.type == MSG_MENU_CLOSED)
            received.push_back("closed");
        return CDialog::ProcessMessage(message);
    }
};

namespace {

constexpr const char16_t* kEditFontCharacters = u"abcdehlorwxyz \u00e9\u0416\U0001F642";
constexpr int32_t kEditGlyphWidth = 10;
constexpr int32_t kEditGlyphHeight = 20;
constexpr int32_t kEditOpaqueColumns = 6;

// The layer: the dialog at (20, 20), 280 x 200 (no frame: client origin = window), the edit
// at (40, 40), 200 x 30, and a menu, which the tests fill and open.
std::unique_ptr<Tools::CPlaceDocument> WriteEditLayer()
{
    return WriteControlsLayer("Entry", {{"Tests::CLoggingDialog", 10, 20, 20, 280, 200},
                                        {"Engine::Controls::CEdit", 1, 40, 40, 200, 30},
                                        {"Engine::Controls::CMenu", 2, 40, 120, 10, 10}});
}

void RegisterEditOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RunEngineRegistrationOnce();
    RegisterTestControl<CLoggingDialog, CDialog>("Tests::CLoggingDialog", STYLE_VISIBLE);
}

class EditMenuInputD3D8 : public ControlsInputFixture
{
protected:
    void SetUp() override
    {
        ControlsInputFixture::SetUp();
        RegisterEditOnce();
    }
    void TearDown() override
    {
        m_submenu = nullptr;
        m_menu = nullptr;
        m_edit = nullptr;
        ControlsInputFixture::TearDown();
    }

    void Start()
    {
        StartWithDialog(WriteEditLayer(), kEditFontCharacters, kEditGlyphWidth, kEditGlyphHeight, kEditOpaqueColumns);
        if (HasFatalFailure())
            return;
        m_edit = m_dialog->GetChildByIDAs<CEdit>(1);
        m_menu = m_dialog->GetChildByIDAs<CMenu>(2);
        // A menu from a layer is visible by its default style; it stays closed until Popup.
        m_menu->SetVisible(false);
        SDL_SetClipboardText("");
    }

    std::string EditText() { return Engine::WideToUTF8(m_edit->GetTextW()).c_str(); }
    std::string Selection()
    {
        return std::to_string(m_edit->GetSelectionStart()) + "," + std::to_string(m_edit->GetSelectionEnd()) +
               " caret " + std::to_string(m_edit->GetCaret());
    }
    // Shift (or Ctrl) held down across the strokes, as a player holds it.
    void Hold(SDL_Keycode modifier, bool down)
    {
        Key(modifier, down);
        Tick();
    }
    void WithCtrl(SDL_Keycode key)
    {
        Hold(SDLK_LCTRL, true);
        Stroke(key, KMOD_LCTRL);
        Hold(SDLK_LCTRL, false);
    }
    std::string DesktopClipboard()
    {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    // The menu's items: "load" 11, "bed" 12 (opening the submenu with "cab" 21, "dry" 22) and
    // "hello" 13.
    void FillMenu()
    {
        m_submenu = new CMenu;
        m_submenu->Create(m_manager, m_menu.Get(), 0, 0, 0, 0, Engine::CString(), STYLE_CHILD | STYLE_TABSTOP, 3);
        const struct
        {
            CMenu* menu;
            const char* text;
            int32_t id;
        } items[] = {{m_menu.Get(), "load", 11},   {m_menu.Get(), "bed", 12},    {m_menu.Get(), "hello", 13},
                     {m_submenu.Get(), "cab", 21}, {m_submenu.Get(), "dry", 22}};
        for (const auto& entry : items) {
            CMenuItem* item = entry.menu->CreateItem();
            item->text = entry.text;
            item->commandId = entry.id;
        }
        m_menu->GetItem(1)->submenu = m_submenu.Get();
    }
    std::vector<std::string>& Received() { return static_cast<CLoggingDialog*>(m_dialog.Get())->received; }

    ref_ptr<CEdit> m_edit;
    ref_ptr<CMenu> m_menu;
    ref_ptr<CMenu> m_submenu;
};

TEST_F(EditMenuInputD3D8, TypingFiltersByTheFontAndKeepsTheOrderOfOneTick)
{
    Start();
    ASSERT_EQ(FocusId(), 1) << "the edit is the dialog's first tab stop";
    Text("hello");
    Tick();
    EXPECT_EQ(EditText(), "hello") << "five characters of one tick, in their order";
    Text("\xC3\xA9\xD0\x96"); // e acute, Cyrillic Zhe
    Tick();
    Text("q"); // the font has no glyph for it
    Tick();
    Text("\xF0\x9F\x99\x82"); // outside the basic plane: a surrogate pair the font knows
    Tick();
    EXPECT_EQ(std::u16string(m_edit->GetTextW().c_str()), u"hello\u00e9\u0416\U0001F642")
        << "the pair of the character outside the basic plane in its order";
    EXPECT_EQ(m_edit->GetCaret(), 9);
    EXPECT_EQ(m_edit->GetCaretRect(), (SControlRect{90, 5, 91, 25})) << "after nine 10-wide glyphs, centred";

    Stroke(SDLK_BACKSPACE);
    Stroke(SDLK_BACKSPACE);
    Stroke(SDLK_HOME);
    Stroke(SDLK_DELETE);
    EXPECT_EQ(EditText(), "ello\xC3\xA9\xD0\x96");
    Stroke(SDLK_END);
    EXPECT_EQ(m_edit->GetCaret(), 6);
    MoveTo(60, 50);
    Tick();
    EXPECT_EQ(m_manager->GetCursor(), 2) << "the text cursor over the edit";
}

TEST_F(EditMenuInputD3D8, ShiftArrowsAndTheDesktopClipboard)
{
    Start();
    Text("abc");
    Tick();
    Hold(SDLK_LSHIFT, true);
    Stroke(SDLK_LEFT);
    Stroke(SDLK_LEFT);
    EXPECT_EQ(Selection(), "1,3 caret 1");
    Stroke(SDLK_RIGHT);
    EXPECT_EQ(Selection(), "2,3 caret 2");
    Hold(SDLK_LSHIFT, false);

    WithCtrl(SDLK_c);
    EXPECT_EQ(DesktopClipboard(), "c");
    EXPECT_EQ(EditText(), "abc");
    WithCtrl(SDLK_x);
    EXPECT_EQ(EditText(), "ab");
    EXPECT_EQ(Selection(), "2,2 caret 2");
    Stroke(SDLK_HOME);
    WithCtrl(SDLK_v);
    EXPECT_EQ(EditText(), "cab");
    EXPECT_EQ(m_edit->GetCaret(), 1);

    // What another program put on the clipboard is filtered like typing: the tab and the
    // characters the font lacks are dropped, the rest (non-ASCII too) is pasted at the caret.
    ASSERT_EQ(SDL_SetClipboardText("x\tq\xD0\x96y"), 0);
    WithCtrl(SDLK_v);
    EXPECT_EQ(EditText(), "cx\xD0\x96y" "ab");
    EXPECT_EQ(m_edit->GetCaret(), 4);
}

TEST_F(EditMenuInputD3D8, ClickPlacesTheCaretAndADragSelects)
{
    Start();
    Text("abcdeh");
    Tick();
    // The edit's client area starts at (40, 40). Just past half of the first glyph: index 1.
    MoveTo(45, 50);
    Tick();
    Button(45, 50, true);
    Tick();
    EXPECT_EQ(Selection(), "1,1 caret 1");
    EXPECT_EQ(m_manager->GetCaptureControl(), m_edit.Get());
    MoveTo(76, 52); // x 36: just past half of the fourth glyph
    Tick();
    EXPECT_EQ(Selection(), "1,4 caret 4");
    Text("z");
    Stroke(SDLK_BACKSPACE);
    EXPECT_EQ(EditText(), "abcdeh") << "while dragging, keys and characters are not edits";
    MoveTo(300, 52); // far right, past the text
    Tick();
    EXPECT_EQ(Selection(), "1,6 caret 6");
    MoveTo(64, 52);
    Tick();
    Button(64, 52, false);
    Tick();
    EXPECT_EQ(Selection(), "1,2 caret 2");
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    Text("x");
    Tick();
    EXPECT_EQ(EditText(), "axcdeh") << "typing replaced the selection";
}

TEST_F(EditMenuInputD3D8, EditDrawsTextSelectionAndCaret)
{
    Start();
    Text("abcdeh");
    Tick();
    Stroke(SDLK_HOME);
    for (int i = 0; i < 4; ++i)
        Stroke(SDLK_RIGHT);
    Hold(SDLK_LSHIFT, true);
    Stroke(SDLK_RIGHT);
    Stroke(SDLK_RIGHT);
    Hold(SDLK_LSHIFT, false);
    ASSERT_EQ(Selection(), "4,6 caret 6");
    m_manager->Update(1.0, 0.01); // the blink restarts: the caret is in its visible phase
    ASSERT_TRUE(m_manager->IsBlinkOn());

    BeginFrame();
    if (HasFatalFailure())
        return;
    m_manager->DrawControls(nullptr, nullptr);
    // Client area (40, 40); the text row is y 45 .. 64; glyph i covers x 40 + 10 i .. + 5.
    const uint32_t grey = BackBufferPixel(2, 2);
    EXPECT_TRUE(Near(BackBufferPixel(42, 55), 0x000000)) << "the first glyph in the text colour";
    EXPECT_TRUE(Near(BackBufferPixel(48, 55), grey)) << "a layer's edit draws no background";
    EXPECT_TRUE(Near(BackBufferPixel(88, 55), 0x316AC5)) << "the selection between the selected glyphs";
    EXPECT_TRUE(Near(BackBufferPixel(98, 55), 0x316AC5));
    EXPECT_TRUE(Near(BackBufferPixel(92, 55), 0x000000)) << "a selected glyph";
    EXPECT_TRUE(Near(BackBufferPixel(88, 43), grey)) << "the selection is one line high";
    EXPECT_TRUE(Near(BackBufferPixel(100, 50), 0x000000)) << "the caret after the last glyph";
    EXPECT_TRUE(Near(BackBufferPixel(101, 50), grey)) << "one pixel wide";
    EXPECT_TRUE(Near(BackBufferPixel(100, 44), grey)) << "one line high";
    EndFrame();

    // Out of its visible phase the caret is not drawn.
    m_manager->Update(1.3, 0.01);
    ASSERT_FALSE(m_manager->IsBlinkOn());
    BeginFrame();
    if (HasFatalFailure())
        return;
    m_manager->DrawControls(nullptr, nullptr);
    EXPECT_TRUE(Near(BackBufferPixel(100, 50), grey));
    EXPECT_TRUE(Near(BackBufferPixel(92, 55), 0x000000)) << "the text is still drawn";
    EndFrame();
}

TEST_F(EditMenuInputD3D8, MenuKeyboardNavigationChoosesFromTheSubmenu)
{
    Start();
    FillMenu();
    m_menu->Popup(nullptr, 60, 60);
    ASSERT_EQ(m_manager->GetModalControl(), m_menu.Get());
    EXPECT_EQ(m_menu->GetMenuRect(), (SControlRect{60, 60, 118, 128})) << "(50 + 8) wide, 3 x 20 + 8 high";

    Stroke(SDLK_UP);
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(2)) << "up from nothing wraps to the last";
    Stroke(SDLK_DOWN);
    Stroke(SDLK_DOWN);
    ASSERT_EQ(m_menu->GetHotItem(), m_menu->GetItem(1));
    Stroke(SDLK_RIGHT);
    ASSERT_TRUE(m_submenu->IsVisible(false));
    EXPECT_EQ(m_submenu->GetHotItem(), m_submenu->GetItem(0));
    EXPECT_EQ(m_submenu->GetMenuRect().left, 114) << "beside the item: item left + column width";
    Stroke(SDLK_LEFT);
    EXPECT_FALSE(m_submenu->IsVisible(false));
    EXPECT_EQ(m_manager->GetFocusControl(), m_menu.Get());
    Stroke(SDLK_RIGHT);
    Stroke(SDLK_DOWN);
    Stroke(SDLK_RETURN);
    EXPECT_EQ(Received(), (std::vector<std::string>{"command 22"}));
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
    EXPECT_FALSE(m_menu->IsVisible(false));

    m_menu->Popup(nullptr, 60, 60);
    Stroke(SDLK_ESCAPE);
    EXPECT_EQ(Received(), (std::vector<std::string>{"command 22", "closed"}));
    EXPECT_EQ(m_manager->GetModalControl(), nullptr);
}

TEST_F(EditMenuInputD3D8, MenuHoverOpensTheSubmenuAndAClickChooses)
{
    Start();
    FillMenu();
    m_menu->Popup(nullptr, 60, 60);
    m_manager->Update(5.0, 0.01);
    MoveTo(70, 90); // the second item: y 84 .. 103
    Tick();
    EXPECT_EQ(m_menu->GetHotItem(), m_menu->GetItem(1));
    m_manager->Update(5.1, 0.01);
    m_manager->Update(5.5, 0.01);
    EXPECT_FALSE(m_submenu->IsVisible(false));
    m_manager->Update(5.65, 0.01);
    ASSERT_TRUE(m_submenu->IsVisible(false)) << "half a second of hovering opened the submenu";

    // The submenu at (114, 80): its first item "cab" at y 84 .. 103.
    MoveTo(120, 90);
    Tick();
    EXPECT_EQ(m_submenu->GetHotItem(), m_submenu->GetItem(0));
    Button(120, 90, true);
    Tick();
    Button(120, 90, false);
    Tick();
    EXPECT_EQ(Received(), (std::vector<std::string>{"command 21"}));

    // A click outside every item but inside the frame closes without a choice.
    m_menu->Popup(nullptr, 60, 60);
    MoveTo(61, 61);
    Tick();
    Button(61, 61, true);
    Tick();
    Button(61, 61, false);
    Tick();
    EXPECT_EQ(Received(), (std::vector<std::string>{"command 21", "closed"}));
}

TEST_F(EditMenuInputD3D8, MenuDrawsItsFrameItemsAndHotItem)
{
    Start();
    FillMenu();
    m_menu->Popup(nullptr, 60, 60);
    Stroke(SDLK_DOWN); // "load" is hot

    BeginFrame();
    if (HasFatalFailure())
        return;
    m_manager->DrawControls(nullptr, nullptr);
    // Menu (60, 60) - (118, 128); items at x 64 .. 113, y 64, 84, 104.
    EXPECT_TRUE(Near(BackBufferPixel(60, 90), 0xD4D0C8)) << "outer left line in the face colour";
    EXPECT_TRUE(Near(BackBufferPixel(61, 90), 0xFFFFFF)) << "inner left line";
    EXPECT_TRUE(Near(BackBufferPixel(117, 90), 0x000000)) << "outer right line";
    EXPECT_TRUE(Near(BackBufferPixel(116, 90), 0x808080)) << "inner right line";
    EXPECT_TRUE(Near(BackBufferPixel(90, 127), 0x000000)) << "outer bottom line";
    EXPECT_TRUE(Near(BackBufferPixel(62, 62), 0xD4D0C8)) << "the face";
    EXPECT_TRUE(Near(BackBufferPixel(66, 70), 0xFFFFFF)) << "the hot item's text in white";
    EXPECT_TRUE(Near(BackBufferPixel(72, 70), 0x0A246A)) << "on the hot item's fill";
    EXPECT_TRUE(Near(BackBufferPixel(110, 70), 0x0A246A)) << "the fill spans the column";
    EXPECT_TRUE(Near(BackBufferPixel(66, 90), 0x000000)) << "another item's text in black";
    EXPECT_TRUE(Near(BackBufferPixel(72, 90), 0xD4D0C8)) << "on the face";
    EndFrame();
}

} // namespace
} // namespace ControlsInputTest
