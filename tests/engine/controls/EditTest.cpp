// The edit control without a device (so without a font): the keyboard editor, the selection,
// the clipboard with its limits and the allowed characters, driven through the manager's
// keyboard routing or the editor's own operations. Drawing, the caret rectangle, the mouse and
// the font's glyph filter need a font and are tested on the driver with real input
// (tests/engine/app/EditMenuInputD3D8Test.cpp).
#include "engine/controls/Edit.h"

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/core/text/Utf8.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace ControlsTest {
namespace {

// A clipboard in memory: tests fill m_text before a paste and read it after a copy or cut. The
// manager is given a plain pointer to it, so it must outlive the manager; the fixture's TearDown
// resets the manager while this member still exists.
class CEditClipboard : public IControlsClipboard
{
public:
    CWideString GetText() override { return m_text; }
    void SetText(const CWideString& text) override { m_text = text; }
    CWideString m_text;
};

std::string Utf8(const CWideString& text) { return WideToUTF8(text).c_str(); }
CWideString Wide(const char* utf8) { return UTF8ToWide(CString(utf8)); }

class EditFixture : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_manager->SetClipboard(&m_clipboard);
        m_edit = Make<CEdit>(Desktop(), 10, 10, 200, 24, STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP);
        // The manager routes keyboard events to the focused control, so without this Type and
        // Press would not reach the edit.
        m_edit->SetFocus();
    }
    void TearDown() override
    {
        m_edit = nullptr;
        ControlsFixture::TearDown();
    }
    std::string Text() { return Utf8(m_edit->GetTextW()); }
    // Start and end are offsets into the text, the end exclusive; equal values mean that nothing
    // is selected, wherever they stand.
    std::string Selection()
    {
        return std::to_string(m_edit->GetSelectionStart()) + "," + std::to_string(m_edit->GetSelectionEnd()) + " caret " +
               std::to_string(m_edit->GetCaret());
    }
    // One key pressed and released through the manager's routing, with Shift held or not.
    void Press(int key, bool shift = false)
    {
        // Key only queues the events; the tick delivers them. The Shift state therefore has to be
        // set before Tick and is cleared after it, so that the next key does not inherit it.
        m_input.GetKeyboard()->current[0x2A] = shift ? 0x80 : 0;
        Key(SKeyEvent::KeyDown, key);
        Key(SKeyEvent::KeyUp, key);
        Tick(0, 0);
        m_input.GetKeyboard()->current[0x2A] = 0;
    }
    // Queues one Char event for each UTF-16 unit, not for each byte, and delivers them in a single
    // tick: the six bytes of "ab\xC3\xA9\xD0\x96" become four events. The pointer stays at (0, 0),
    // outside the edit, which begins at (10, 10).
    void Type(const char* utf8)
    {
        const CWideString text = Wide(utf8);
        for (int i = 0; i < text.GetLength(); ++i)
            Key(SKeyEvent::Char, 0, text.c_str()[i]);
        Tick(0, 0);
    }

    CEditClipboard m_clipboard;
    ref_ptr<CEdit> m_edit;
};

TEST_F(EditFixture, CreatedWithATextPutsTheCaretAtItsEnd)
{
    // Made by hand because Make passes an empty text, and this case is about the text given to
    // Create.
    ref_ptr<CEdit> edit(new CEdit);
    edit->Create(m_manager.get(), Desktop(), 0, 0, 50, 20, CString("abc"), STYLE_CHILD | STYLE_VISIBLE, 0);
    EXPECT_EQ(edit->GetCaret(), 3);
    edit->SetText(CString("hello"));
    EXPECT_EQ(edit->GetCaret(), 5);
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    edit->ClearText();
    EXPECT_EQ(edit->GetCaret(), 0);
    EXPECT_EQ(Utf8(edit->GetTextW()), "");
    EXPECT_EQ(edit->GetText(), CString(""));
}

TEST_F(EditFixture, ShiftArrowsGrowAndShrinkTheSelection)
{
    m_edit->SetText(CString("abc"));
    // Shift with an arrow moves the edge of the selection at which the caret stands. After two
    // steps left the caret is at the start, so Right shrinks 1,3 to 2,3; after Home the selection
    // grows from 0 and Right moves its end.
    Press(KEY_LEFT, true);
    EXPECT_EQ(Selection(), "2,3 caret 2");
    Press(KEY_LEFT, true);
    EXPECT_EQ(Selection(), "1,3 caret 1");
    Press(KEY_RIGHT, true);
    EXPECT_EQ(Selection(), "2,3 caret 2");
    Press(KEY_RIGHT, true);
    EXPECT_EQ(Selection(), "3,3 caret 3") << "the start caught up with the end: empty";
    Press(KEY_RIGHT, true);
    EXPECT_EQ(Selection(), "3,3 caret 3") << "nothing at the end of the text";
    Press(KEY_HOME);
    EXPECT_EQ(Selection(), "0,0 caret 0");
    Press(KEY_RIGHT, true);
    Press(KEY_RIGHT, true);
    EXPECT_EQ(Selection(), "0,2 caret 2");
    // The caret steps from where it stands, 2 to 1; it does not jump to the start of the selection
    // that is being cleared.
    Press(KEY_LEFT);
    EXPECT_EQ(Selection(), "0,0 caret 1") << "without Shift the selection is cleared";
    Press(KEY_END);
    EXPECT_EQ(Selection(), "0,0 caret 3");
}

TEST_F(EditFixture, DeletingKeys)
{
    // Equal selStart and selEnd mean no selection. With one, either key removes exactly the
    // selected text and leaves the caret where it began: "abcd" with 1,3 becomes "ad", caret 1.
    struct Case
    {
        const char* text;
        int caret;
        int selStart, selEnd;
        int key;
        const char* after;
        int caretAfter;
    };
    const Case cases[] = {
        {"abc", 0, 0, 0, KEY_BACKSPACE, "abc", 0}, // nothing before the caret
        {"abc", 2, 0, 0, KEY_BACKSPACE, "ac", 1},
        {"abcd", 3, 1, 3, KEY_BACKSPACE, "ad", 1}, // the selection goes
        {"abc", 1, 0, 0, KEY_DELETE, "ac", 1},
        {"abc", 3, 0, 0, KEY_DELETE, "abc", 3}, // nothing after the caret
        {"abcd", 1, 1, 3, KEY_DELETE, "ad", 1},
    };
    for (const Case& c : cases) {
        m_edit->SetText(CString(c.text));
        // Walk the caret into place with the keys, then select with Shift.
        Press(KEY_HOME);
        // For the third case: Home gives 0, one Right gives 1, and two Shift+Rights select 1,3
        // with the caret at 3.
        for (int i = 0; i < c.selStart; ++i)
            Press(KEY_RIGHT);
        for (int i = c.selStart; i < c.selEnd; ++i)
            Press(KEY_RIGHT, true);
        // Moves on only while the caret is short of its place. Where the selection has already
        // brought it there, as in the third case, no key is pressed, since a plain arrow would
        // clear the selection.
        while (m_edit->GetCaret() < c.caret)
            Press(KEY_RIGHT);
        // Called directly instead of through the routing so that the return value can be checked:
        // it is true even when there is nothing to delete.
        EXPECT_TRUE(m_edit->HandleKey(0, c.key, 0)) << "every listed key is consumed";
        EXPECT_EQ(Text(), c.after) << c.text << " key " << c.key;
        EXPECT_EQ(m_edit->GetCaret(), c.caretAfter) << c.text << " key " << c.key;
        EXPECT_EQ(m_edit->GetSelectionStart(), m_edit->GetSelectionEnd());
    }
    EXPECT_FALSE(m_edit->HandleKey(0, 30, 0)) << "a key the editor does not know is not consumed";
}

TEST_F(EditFixture, TypingInsertsReplacesTheSelectionAndKeepsToTheMaximum)
{
    Type("ab\xC3\xA9\xD0\x96"); // a, b, e acute, Cyrillic Zhe
    EXPECT_EQ(Text(), "ab\xC3\xA9\xD0\x96");
    EXPECT_EQ(m_edit->GetCaret(), 4);
    // From caret 4, two steps select 2,4, the two non-ASCII characters. Each counts as one
    // position, although each takes two bytes in UTF-8.
    Press(KEY_LEFT, true);
    Press(KEY_LEFT, true);
    Type("x");
    EXPECT_EQ(Text(), "abx") << "the selection was replaced by the character";
    EXPECT_EQ(Selection(), "0,0 caret 3");

    // The text holds three characters, so "y" fills the last place and "z" is dropped.
    m_edit->SetMaxLength(4);
    Type("yz");
    EXPECT_EQ(Text(), "abxy") << "a full edit ignores further characters";

    // A character outside the basic plane arrives as two UTF-16 units of one tick; both are
    // kept, in their order.
    m_edit->SetMaxLength(-1);
    m_edit->SetText(CString());
    // The pair decodes as 0x10000 + 0x3D * 0x400 + 0x242 = 0x1F642. Swapped or separated units
    // would no longer form that character.
    Key(SKeyEvent::Char, 0, 0xD83D);
    Key(SKeyEvent::Char, 0, 0xDE42);
    Tick(0, 0);
    EXPECT_EQ(std::u16string(m_edit->GetTextW().c_str()), u"\U0001F642");
}

TEST_F(EditFixture, AllowedCharactersFilterTypingAndPasting)
{
    m_manager->SetEditAllowedCharacters(CString("0123456789"));
    Type("a");
    EXPECT_EQ(Text(), "");
    m_clipboard.m_text = Wide("1a2");
    // Ctrl+V arrives as the control character 22, V being the 22nd letter. It still pastes
    // although 22 is not in the allowed set; the filter applies to the pasted characters one by
    // one, so "1a2" loses only its "a".
    Key(SKeyEvent::Char, 0, 22); // Ctrl+V
    Tick(0, 0);
    EXPECT_EQ(Text(), "12");
    // A paste leaves an empty selection at the caret, whereas typing resets it to 0,0.
    EXPECT_EQ(Selection(), "2,2 caret 2");
    m_manager->SetEditAllowedCharacters(CString());
    Type("a");
    EXPECT_EQ(Text(), "12a") << "an empty set allows every character";
}

TEST_F(EditFixture, ClipboardCopyCutAndPaste)
{
    m_edit->SetText(CString("hello world"));
    m_edit->SetMaxLength(-1);
    Press(KEY_HOME);
    for (int i = 0; i < 5; ++i)
        Press(KEY_RIGHT, true);
    Key(SKeyEvent::Char, 0, 3); // Ctrl+C
    Tick(0, 0);
    EXPECT_EQ(Utf8(m_clipboard.m_text), "hello");
    EXPECT_EQ(Text(), "hello world");

    // Cut relies on Copy having kept the selection 0,5. Removing "hello" leaves the six characters
    // of " world", so the paste at the end puts the caret at 6 + 5 = 11.
    Key(SKeyEvent::Char, 0, 24); // Ctrl+X
    Tick(0, 0);
    EXPECT_EQ(Text(), " world");
    EXPECT_EQ(Selection(), "0,0 caret 0");

    Press(KEY_END);
    Key(SKeyEvent::Char, 0, 22); // Ctrl+V
    Tick(0, 0);
    EXPECT_EQ(Text(), " worldhello");
    EXPECT_EQ(Selection(), "11,11 caret 11");

    // With nothing selected, Copy empties the clipboard; an empty clipboard pastes nothing
    // but still removes the selection.
    EXPECT_TRUE(m_edit->Copy());
    EXPECT_EQ(Utf8(m_clipboard.m_text), "");
    // Selects the final "o", 10,11, so that the removal by the empty paste can be seen in the
    // text.
    Press(KEY_LEFT, true);
    EXPECT_TRUE(m_edit->Paste());
    EXPECT_EQ(Text(), " worldhell");
}

TEST_F(EditFixture, PasteStopsAtTheMaximumLength)
{
    m_edit->SetText(CString("abcd"));
    m_edit->SetMaxLength(5);
    m_clipboard.m_text = Wide("xyz");
    // Four of the five places are taken, so only "x" fits. The paste is cut short rather than
    // refused and still reports true.
    EXPECT_TRUE(m_edit->Paste());
    EXPECT_EQ(Text(), "abcdx");
    EXPECT_EQ(m_edit->GetCaret(), 5);
}

TEST_F(EditFixture, PasteWithoutAClipboardPastesNothing)
{
    m_manager->SetClipboard(nullptr);
    m_edit->SetText(CString("ab"));
    // Without a clipboard both operations still report true. Nothing is selected here, so the
    // paste has nothing to remove either.
    EXPECT_TRUE(m_edit->Paste());
    EXPECT_TRUE(m_edit->Copy());
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditFixture, ADisabledEditPassesEverythingOn)
{
    m_edit->SetText(CString("ab"));
    m_edit->SetStyle(m_edit->GetStyle() | STYLE_DISABLED);
    Type("c");
    Press(KEY_BACKSPACE);
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditFixture, TheEditAsksForTheTextCursor)
{
    CControlMessage query;
    query.type = MSG_SET_CURSOR;
    // Two results count: the edit consumes the query, and the cursor it chose is stored in the
    // manager.
    EXPECT_TRUE(SendControlMessage(query, m_edit.Get()));
    EXPECT_EQ(m_manager->GetCursor(), 2);
}

TEST_F(EditFixture, DrawsAWhiteBackgroundWhenNotMadeFromAPlaceObject)
{
    m_edit->SetDrawFlag(true);
    // Emptied just before drawing, so that the first recorded call is the first primitive of this
    // pass.
    m_context->calls.clear();
    m_manager->DrawControls(nullptr, nullptr);
    ASSERT_FALSE(m_context->calls.empty());
    // The rectangle is relative to the edit's own origin: it starts at 0,0 although the edit was
    // created at (10, 10).
    EXPECT_EQ(m_context->calls.front(), "fill 0,0,200,24 #FFFFFFFF");
    EXPECT_EQ(m_context->GetExtraDrawFlags(), 0u) << "the edit's draw flag ends with its drawing";
}

// A plain TEST, as only the reflection registry is needed. The registration has to run before the
// lookups by name, and the ASSERTs guard the pointers and the [0] accesses that follow them.
TEST(EditRegistration, EditDerivesFromTheUncreatableEditBase)
{
    RunEngineRegistrationOnce();
    auto* registry = Reflection::CReflectionRegistry::GetInstance();
    Reflection::CType* edit = registry->FindTypeByName(CString("Engine::Controls::CEdit"));
    Reflection::CType* editBase = registry->FindTypeByName(CString("Engine::Controls::CEditBase"));
    Reflection::CType* base = registry->FindTypeByName(CString("Engine::Controls::CBaseControl"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(editBase, nullptr);
    ASSERT_EQ(edit->GetBases().size(), 1u);
    EXPECT_EQ(edit->GetBases()[0], editBase);
    ASSERT_EQ(editBase->GetBases().size(), 1u);
    EXPECT_EQ(editBase->GetBases()[0], base);
    ASSERT_NE(CControlsBuilder::GetDefaultStyleAttribute(edit), nullptr);
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(edit)->GetStyle(), 0x68000000u);
    // The default style belongs to CEdit itself; its base has none, just as it has no default
    // constructor and makes the builder throw below.
    EXPECT_EQ(CControlsBuilder::GetDefaultStyleAttribute(editBase), nullptr);
    ref_ptr<CBaseControl> made = CControlsBuilder::GetDefaultConstructor(edit);
    EXPECT_NE(DynamicCast<CEdit>(made.Get()), nullptr);
    EXPECT_THROW(CControlsBuilder::GetDefaultConstructor(editBase), Reflection::CCreateInstanceException);
}

} // namespace
} // namespace ControlsTest
