/*
 * Implements a one-line text field: CEditBase measures, filters and draws the text, and CEdit adds
 * the caret, selection, keyboard, clipboard and mouse. The control's own text is the only store;
 * an edit takes a copy with CurrentText, changes it, writes it back through StoreText and then
 * places the caret. Caret and selection are indices into the text, turned into pixels for drawing
 * and for the caret rectangle. The selection is empty when its two ends are equal, whatever their
 * value.
 */
#include "engine/controls/Edit.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"

namespace Engine::Controls {

namespace {

// The cursor the edit asks for while the pointer is over it (the text beam).
constexpr int32_t kCursorText = 2;
// The draw flag added to every fill and print of an edit whose draw flag is set.
constexpr uint32_t kEditDrawFlag = 4;
// Tabs never reach the text (they are below 32); the width only has to match the text tool's.
constexpr float kTabWidth = 16.0f;

} // namespace

// --- CEditBase --------------------------------------------------------------------------------------

float CEditBase::TextWidth(const Graphics::CFont& font, const CWideString& text, int32_t count)
{
    // Clamping lets a caller pass an index that does not fit the text; a count of zero does not
    // reach the font.
    count = std::clamp(count, 0, text.GetLength());
    return count > 0 ? font.MeasureText(text.c_str(), kTabWidth, count, 1.0f) : 0.0f;
}

void CEditBase::DrawEditText(CControlsDrawContext& context, int32_t from, int32_t to, bool draw)
{
    // The flags belong to the context, which outlives this call, so they are put back at the end;
    // otherwise the edit's flag would carry over to whatever is drawn next.
    const uint32_t keptFlags = context.GetExtraDrawFlags();
    if (m_drawFlag)
        context.SetExtraDrawFlags(keptFlags | kEditDrawFlag);
    const SControlRect& client = GetClientRect();
    if (!GetPlaceObject())
        context.FillRect(0, 0, client.Width(), client.Height(), 0xFFFFFFFFu);
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (font && draw) {
        const int32_t lineHeight = font->GetLineHeight();
        const int32_t y = (client.Height() - lineHeight) / 2;
        const CWideString text = GetTextW();
        // Both ends are measured from the start of the text: a selection of 2..5 is filled from
        // the width of the first 2 characters to the width of the first 5. The fill comes before
        // the text so that the letters stay on top.
        if (from != to) {
            const int32_t x1 = int32_t(TextWidth(*font, text, from));
            const int32_t x2 = int32_t(TextWidth(*font, text, to));
            context.FillRect(x1, y, x2 - x1, lineHeight, GetSelectionColor());
        }
        context.PrintLine(font, text.c_str(), text.GetLength(), 0, y, GetTextColor());
    }
    context.SetExtraDrawFlags(keptFlags);
}

// Returns the character itself, or 0 when it is refused. A missing font or manager skips its own
// test instead of refusing, so without either one any character from CHAR_FIRST_TEXT up is
// accepted.
char16_t CEditBase::FilterChar(char16_t character)
{
    if (character < CHAR_FIRST_TEXT)
        return 0;
    if (const ref_ptr<Graphics::CFont> font = GetFont(); font && !font->FindChar(character))
        return 0;
    if (GetManager() && !GetManager()->IsEditCharAllowed(character))
        return 0;
    return character;
}

// --- CEdit: text and caret --------------------------------------------------------------------------

std::u16string CEdit::CurrentText()
{
    const CWideString text = GetTextW();
    return std::u16string(text.c_str(), size_t(text.GetLength()));
}

void CEdit::StoreText(const std::u16string& text)
{
    // While this flag is up OnTextChanged does nothing, so an edit in the middle of the text keeps
    // its caret instead of having it sent to the end.
    m_storing = true;
    SetTextW(CWideString(text.c_str(), int(text.size())));
    m_storing = false;
}

bool CEdit::OnTextChanged()
{
    if (m_storing)
        return false;
    // Text set from elsewhere makes the old indices meaningless, so the selection is dropped and
    // the caret goes to the end.
    m_selectionStart = 0;
    m_selectionEnd = 0;
    MoveCaret(GetTextW().GetLength());
    return false;
}

// Does not clamp the index; the range is up to the caller. The index is kept even when there is no
// font to place the caret with.
void CEdit::MoveCaret(int32_t index)
{
    m_caret = index;
    SetCaretPos(index);
}

void CEdit::SetCaretPos(int32_t index)
{
    const ref_ptr<Graphics::CFont> font = GetFont();
    if (!font)
        return;
    // The small addition keeps a width just under a whole number from being cut a pixel short:
    // 23.99999 becomes 24, not 23.
    const int32_t x = int32_t(TextWidth(*font, GetTextW(), index) + 0.0001f);
    const int32_t lineHeight = font->GetLineHeight();
    const int32_t y = (GetClientRect().Height() - lineHeight) / 2;
    SetCaretRect(SControlRect{x, y, x + 1, y + int32_t(float(lineHeight) + 0.0001f)});
}

void CEdit::ClearText()
{
    StoreText(std::u16string());
    m_selectionStart = 0;
    m_selectionEnd = 0;
    MoveCaret(0);
}

bool CEdit::DeleteSelection()
{
    if (m_selectionStart == m_selectionEnd)
        return false;
    std::u16string text = CurrentText();
    // Both ends are clamped to the text, and the end to no less than the start, so erase gets a
    // valid range. In "abcdef" a selection of 2..4 leaves "abef" with the caret at 2.
    const size_t start = size_t(std::clamp(m_selectionStart, 0, int32_t(text.size())));
    const size_t end = size_t(std::clamp(m_selectionEnd, int32_t(start), int32_t(text.size())));
    text.erase(start, end - start);
    StoreText(text);
    m_selectionEnd = m_selectionStart;
    MoveCaret(m_selectionStart);
    return true;
}

// Picks the gap nearest to x by comparing it with the middle of each character. With two
// characters 10 wide, x = 4 gives 0, x = 5 to 14 gives 1, and x = 15 or more gives 2, the text
// length.
int32_t CEdit::IndexFromX(int32_t x)
{
    const ref_ptr<Graphics::CFont> font = GetFont();
    const CWideString text = GetTextW();
    if (!font)
        return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const int32_t advance = font->GetCharWidth(text.c_str()[i]);
        if (x < width + advance / 2)
            return i;
        width += advance;
    }
    return text.GetLength();
}

// --- CEdit: keyboard --------------------------------------------------------------------------------

bool CEdit::HandleKey(char16_t character, int32_t key, int32_t shift)
{
    if (GetManager())
        GetManager()->RestartBlink();
    // Key-down messages arrive with character 0 and so are handled by key code here; typed text
    // goes on below.
    if (character < CHAR_FIRST_TEXT)
        return HandleCharacterKey(key, shift);

    // The selection goes before the length test, so typing over it works in a full field: with a
    // limit of 5, "abcde" and 1..3 selected, typing x gives "axde" with the caret at 2.
    DeleteSelection();
    const char16_t accepted = FilterChar(character);
    std::u16string text = CurrentText();
    // A negative m_maxLength means no limit.
    if (accepted != 0 && (m_maxLength < 0 || int32_t(text.size()) < m_maxLength)) {
        text.insert(size_t(std::clamp(m_caret, 0, int32_t(text.size()))), 1, accepted);
        StoreText(text);
        MoveCaret(m_caret + 1);
    }
    m_selectionStart = 0;
    m_selectionEnd = 0;
    return true;
}

// The keys handled here return true even when the caret cannot move, so Left at the start of the
// text does not go on to the base class. Others, such as Tab, Enter, Up and Down, return false and
// do.
bool CEdit::HandleCharacterKey(int32_t key, int32_t shift)
{
    const int32_t length = GetTextW().GetLength();
    const bool withShift = (shift & MOD_SHIFT) != 0;
    // Taken before the switch because DeleteSelection empties the selection, and the test after
    // the switch needs to know what was there before.
    const bool hadSelection = m_selectionStart != m_selectionEnd;
    switch (key) {
    case KEY_BACKSPACE:
        if (hadSelection) {
            DeleteSelection();
        } else if (m_caret > 0) {
            std::u16string text = CurrentText();
            m_caret = std::min(m_caret, int32_t(text.size()));
            text.erase(size_t(m_caret - 1), 1);
            StoreText(text);
            MoveCaret(m_caret - 1);
        }
        break;
    case KEY_HOME:
        m_selectionStart = 0;
        m_selectionEnd = 0;
        MoveCaret(0);
        break;
    case KEY_LEFT:
        if (m_caret <= 0)
            break;
        // Shift moves the end the caret stands on. From caret 3 with nothing selected, Shift+Left
        // selects 2..3 and then 1..3; with 2..5 selected and the caret at 5 it shrinks to 2..4. A
        // caret on neither end starts a new selection of one character.
        if (!withShift) {
            m_selectionStart = m_selectionEnd = 0;
        } else if (!hadSelection) {
            m_selectionStart = m_caret - 1;
            m_selectionEnd = m_caret;
        } else if (m_caret == m_selectionEnd) {
            m_selectionEnd = m_caret - 1;
        } else if (m_caret == m_selectionStart) {
            m_selectionStart = m_caret - 1;
        } else {
            m_selectionStart = m_caret - 1;
            m_selectionEnd = m_caret;
        }
        MoveCaret(m_caret - 1);
        break;
    case KEY_RIGHT:
        if (m_caret >= length)
            break;
        // Mirrors Left, with the start tested first: for 2..5 a caret at 2 shrinks the selection
        // to 3..5, and a caret at 5 extends it to 2..6.
        if (!withShift) {
            m_selectionStart = m_selectionEnd = 0;
        } else if (!hadSelection) {
            m_selectionStart = m_caret;
            m_selectionEnd = m_caret + 1;
        } else if (m_caret == m_selectionStart) {
            m_selectionStart = m_caret + 1;
        } else if (m_caret == m_selectionEnd) {
            m_selectionEnd = m_caret + 1;
        } else {
            m_selectionStart = m_caret;
            m_selectionEnd = m_caret + 1;
        }
        MoveCaret(m_caret + 1);
        break;
    case KEY_END: MoveCaret(length); break;
    case KEY_DELETE:
        if (hadSelection) {
            DeleteSelection();
        } else if (m_caret < length) {
            std::u16string text = CurrentText();
            text.erase(size_t(std::max(m_caret, 0)), 1);
            StoreText(text);
            // The character after the caret was removed, so the index stands and only the
            // rectangle is refreshed.
            SetCaretPos(m_caret);
        }
        break;
    default: return false;
    }
    if ((key == KEY_BACKSPACE || key == KEY_DELETE) && !hadSelection) {
        m_selectionStart = 0;
        m_selectionEnd = 0;
    }
    // End drops the selection as Home does, with or without Shift.
    if (key == KEY_END) {
        m_selectionStart = 0;
        m_selectionEnd = 0;
    }
    return true;
}

// --- CEdit: clipboard -------------------------------------------------------------------------------

bool CEdit::Copy()
{
    IControlsClipboard* clipboard = GetManager() ? GetManager()->GetClipboard() : nullptr;
    if (!clipboard)
        return true;
    const CWideString text = GetTextW();
    const int32_t start = std::clamp(m_selectionStart, 0, text.GetLength());
    const int32_t end = std::clamp(m_selectionEnd, start, text.GetLength());
    // An empty selection puts an empty string on the clipboard.
    clipboard->SetText(end > start ? text.Mid(start, end - start) : CWideString());
    return true;
}

bool CEdit::Cut()
{
    // Copy has to read the selection before DeleteSelection empties it.
    Copy();
    if (m_selectionStart != m_selectionEnd)
        DeleteSelection();
    return true;
}

bool CEdit::Paste()
{
    IControlsClipboard* clipboard = GetManager() ? GetManager()->GetClipboard() : nullptr;
    const CWideString pasted = clipboard ? clipboard->GetText() : CWideString();
    const int32_t before = GetTextW().GetLength();
    std::u16string kept;
    for (int32_t i = 0; i < pasted.GetLength(); ++i) {
        // The limit is counted on the text as it was before the selection is removed, and refused
        // characters count too. With a limit of 10 and 7 characters present, only the first three
        // pasted ones are looked at.
        if (m_maxLength >= 0 && i + before >= m_maxLength)
            break;
        if (const char16_t c = FilterChar(pasted.c_str()[i]))
            kept.push_back(c);
    }
    // An empty selection may lie away from the caret, often at 0, so it is moved there first;
    // after this both paths insert at m_selectionStart.
    if (m_selectionStart == m_selectionEnd)
        m_selectionStart = m_selectionEnd = m_caret;
    else
        DeleteSelection();
    std::u16string text = CurrentText();
    const int32_t at = std::clamp(m_selectionStart, 0, int32_t(text.size()));
    text.insert(size_t(at), kept);
    StoreText(text);
    m_selectionStart = m_selectionEnd = at + int32_t(kept.size());
    MoveCaret(m_selectionStart);
    return true;
}

// --- CEdit: messages and drawing --------------------------------------------------------------------

void CEdit::Draw(CControlsDrawContext& context) { DrawEditText(context, m_selectionStart, m_selectionEnd, true); }

bool CEdit::ProcessMessage(CControlMessage& message)
{
    // A disabled or fading edit does none of the handling below; the base class gets the message
    // instead.
    if (HasStyle(STYLE_DISABLED) || IsFading())
        return CEditBase::ProcessMessage(message);
    CControlsManager* manager = GetManager();
    // Holding the capture means a mouse drag is in progress. Until it ends, keys and characters
    // are passed to the base class, so the text does not change under the drag.
    const bool captured = manager && manager->GetCaptureControl() == this;
    switch (message.type) {
    case MSG_CREATE:
        MoveCaret(GetTextW().GetLength());
        return true;
    case MSG_MOUSE_MOVE:
        if (!GetFont())
            return true;
        if (captured) {
            const int32_t index = IndexFromX(message.x);
            // min and max keep the ends in order whichever way the drag goes: an anchor of 5 with
            // the pointer at index 2 gives 2..5 and the caret at 2.
            m_selectionStart = std::min(index, m_dragAnchor);
            m_selectionEnd = std::max(index, m_dragAnchor);
            MoveCaret(index);
            manager->RestartBlink();
        }
        return CEditBase::ProcessMessage(message);
    case MSG_LBUTTON_DOWN:
        if (GetFont()) {
            const int32_t index = IndexFromX(message.x);
            // A press begins with an empty selection at the clicked index; the anchor then stays
            // fixed while the drag moves the other end.
            m_dragAnchor = m_selectionStart = m_selectionEnd = index;
            MoveCaret(index);
            if (manager)
                manager->RestartBlink();
            SetCapture();
        }
        return true;
    case MSG_LBUTTON_UP:
        if (captured)
            ReleaseCapture();
        return CEditBase::ProcessMessage(message);
    case MSG_KEY_DOWN:
        if (!captured && HandleKey(0, message.keyCode, message.modifiers))
            return true;
        return CEditBase::ProcessMessage(message);
    case MSG_CHAR:
        if (!captured && HandleKey(message.character, 0, message.modifiers))
            return true;
        return CEditBase::ProcessMessage(message);
    case MSG_CAPTURE_RELEASED:
    case MSG_CANCEL_MODE:
        // Only the anchor is reset, so the selected range stays. The next press sets a new anchor
        // before a drag uses it.
        m_dragAnchor = 0;
        return CEditBase::ProcessMessage(message);
    // Works the caret rectangle out again from the stored index, which may have been set while
    // there was no font.
    case MSG_SET_FOCUS: SetCaretPos(m_caret); return CEditBase::ProcessMessage(message);
    case MSG_SET_CURSOR:
        if (manager)
            manager->SetCursor(kCursorText);
        return true;
    default: return CEditBase::ProcessMessage(message);
    }
}

} // namespace Engine::Controls
