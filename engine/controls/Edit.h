#pragma once
// Engine::Controls::CEditBase and CEdit: the one-line text entry of the controls (the game's
// player names). The base adds the text drawing, the character filter and the two colours;
// CEdit keeps a caret and a selection over the control's 16-bit text, edits them from key-down
// messages, characters and mouse drags, filters every typed or pasted character through the
// control's font and the manager's set of allowed characters, and exchanges text with the
// manager's clipboard. The caret is the control's caret rectangle, which the base control
// fills while the edit holds the focus and the manager's blink is in its visible phase.
#include <cstdint>
#include <string>

#include "engine/controls/BaseControl.h"
#include "engine/controls/KeyCodes.h"

namespace Engine::Controls {

class CEditBase : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CEditBase, CBaseControl)

public:
    // Draws the background, the selection from character `from` to `to` and the text.
    virtual void DrawEditText(CControlsDrawContext& context, int32_t from, int32_t to, bool draw);
    // The character itself when it may be entered, else 0: characters below 32, characters the
    // control's font has no glyph for and characters outside a non-empty allowed set give 0.
    virtual char16_t FilterChar(char16_t character);
    virtual uint32_t GetTextColor() { return 0xFF000000u; }
    virtual uint32_t GetSelectionColor() { return 0xFFC56A31u; }

protected:
    // The width of the first `count` characters of the text in the font, scale 1.
    static float TextWidth(const Graphics::CFont& font, const CWideString& text, int32_t count);
    // The draw flag of the derived edit: added to every fill and print when set.
    uint8_t m_drawFlag = 0;
};

class CEdit : public CEditBase
{
    ORV_CLASS_DESC_BASE(CEdit, CEditBase)

public:
    bool Copy() override;
    bool Paste() override;
    bool Cut() override;
    bool OnTextChanged() override;
    void Draw(CControlsDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;

    // Recomputes the caret rectangle for a character index (nothing without a live font).
    void SetCaretPos(int32_t index);
    void ClearText();
    // False for an empty selection; otherwise removes the selected characters and puts the
    // caret and the selection end on the selection start.
    bool DeleteSelection();
    // The keyboard editor: a character below 32 is a key (the key code), any other is typed.
    // Answers whether the input was consumed.
    bool HandleKey(char16_t character, int32_t key, int32_t shift);
    // The character index under a client x (nothing without a live font: 0).
    int32_t IndexFromX(int32_t x);

    int32_t GetCaret() const { return m_caret; }
    int32_t GetSelectionStart() const { return m_selectionStart; }
    int32_t GetSelectionEnd() const { return m_selectionEnd; }
    int32_t GetMaxLength() const { return m_maxLength; }
    void SetMaxLength(int32_t length) { m_maxLength = length; }
    bool GetDrawFlag() const { return m_drawFlag != 0; }
    void SetDrawFlag(bool on) { m_drawFlag = on ? 1 : 0; }

private:
    // Stores an edited text as the wide text without the reset of OnTextChanged.
    void StoreText(const std::u16string& text);
    std::u16string CurrentText();
    void MoveCaret(int32_t index);
    bool HandleCharacterKey(int32_t key, int32_t shift);

    int32_t m_maxLength = -1;
    int32_t m_caret = 0;
    int32_t m_selectionStart = 0;
    int32_t m_selectionEnd = 0;
    int32_t m_dragAnchor = 0;
    // Set while an edit stores its own text, so that OnTextChanged leaves caret and selection.
    bool m_storing = false;
};

} // namespace Engine::Controls
