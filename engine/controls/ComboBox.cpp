/*
 * Shows the chosen entry in a field and lets the user pick another from a list that drops below
 * it. The list object lives as long as the combo, but it is created as a control of the desktop at
 * each DropDown and destroyed at each CloseUp. Every row added to it has a matching item here, and
 * the selection points to such an item. What the list reports comes back to the combo, which takes
 * the choice and closes the list; m_dropped decides whether those reports count.
 */
#include "engine/controls/ComboBox.h"

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"

namespace Engine::Controls {

namespace {

constexpr uint32_t kFieldColor = 0xFFFFFFFFu;
// The width of the drop arrow at the right end of the field.
constexpr int32_t kArrowWidth = 16;
// Notification codes of the drop-down list: a row was chosen, the focus left the list.
constexpr int32_t kCodeChosen = 0;
constexpr int32_t kCodeFocusLeft = 2;

// Without a manager, 16 stands in for whichever metric was asked for.
int32_t Metric(const CControlsManager* manager, int32_t index) { return manager ? manager->GetMetric(index) : 16; }

} // namespace

// --- Drop-down list ---------------------------------------------------------------------------------

bool CComboDropDownList::ProcessMessage(CControlMessage& message)
{
    // Passed on to the combo, where ProcessMessage recognises it by the sending control.
    if (message.type == MSG_NOTIFY)
        return SendControlMessage(message, m_combo);
    return CList::ProcessMessage(message);
}

// The list's parent is the desktop, so the combo has to be named as the receiver.
CBaseControl* CComboDropDownList::GetNotifyTarget() const { return m_combo; }

// --- Entries ------------------------------------------------------------------------------------

void CComboBoxItem::Draw(CControlsDrawContext& context)
{
    uint32_t color = CList::kTextColor;
    if (m_combo->GetSelectedItem() == this) {
        context.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), CList::kSelectedFill);
        color = CList::kSelectedTextColor;
    }
    if (ref_ptr<Graphics::CFont> font = m_combo->GetFont())
        context.PrintLineUtf8(font, m_row->GetText().c_str(), rect.left, rect.top, color);
}

void CComboBoxItem::Measure(int32_t& width, int32_t& height)
{
    // Zeroed first, so an entry without a usable font measures 0 by 0.
    width = 0;
    height = 0;
    ref_ptr<Graphics::CFont> font = m_combo->GetFont();
    if (!font || CReferenced::RefCountOf(font.Get()) <= 0)
        return;
    width = int32_t(CControlsDrawing::GetTextWidth(m_row->GetText(), font, 1.0f, 1.0f));
    height = font->GetLineHeight();
}

// --- Combo box ----------------------------------------------------------------------------------

CComboBox::CComboBox() : m_list(new CComboDropDownList(this)) {}

CComboBox::~CComboBox()
{
    // The list is a control of the desktop only while dropped; an open one goes with the combo.
    if (m_list && m_list->GetRefCount() > 0 && m_list->GetParentPtr())
        m_list->Destroy();
    m_selected = nullptr;
}

void CComboBox::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                       int32_t height, const CString& text, uint32_t style, int32_t id)
{
    // The height passed in is that of the dropped list. The field's own height comes from the
    // metric plus the frame: 16 and a frame of 4 make 20, whatever was passed.
    m_dropDownHeight = height;
    SetStyle(style);
    SControlRect frame;
    AdjustRectForFrame(frame);
    CBaseControl::Create(manager, parent, x, y, width, Metric(manager, METRIC_SCROLL_ARROW_LENGTH) + frame.Height(), text, style, id);
}

std::unique_ptr<CComboBoxItem> CComboBox::CreateItem(CListRow* row) { return std::make_unique<CComboBoxItem>(row, this); }

CComboBoxItem* CComboBox::AddItem(const CString& text, int32_t value)
{
    CListRow* row = m_list->AddRow(text, value, 0);
    m_items.push_back(CreateItem(row));
    // The combo owns the item. The pointer stays good as m_items grows, because the vector moves
    // the unique_ptrs and not the items.
    return m_items.back().get();
}

CComboBoxItem* CComboBox::FindItem(const CListRow* row) const
{
    // A null row matches nothing, so a choice reported with no selected row clears the selection.
    for (const std::unique_ptr<CComboBoxItem>& item : m_items)
        if (row && item->GetRow() == row)
            return item.get();
    return nullptr;
}

void CComboBox::Draw(CControlsDrawContext& context)
{
    CControlsManager* manager = GetManager();
    const SControlRect& client = GetClientRect();
    context.FillRect(0, 0, client.Width(), Metric(manager, METRIC_SCROLL_ARROW_THICKNESS), kFieldColor);
    if (ref_ptr<Graphics::CFont> font = GetFont(); font && m_selected)
        context.PrintLineUtf8(font, m_selected->GetRow()->GetText().c_str(), 0, 0, CList::kTextColor);
    if (manager) {
        // The arrow takes the last 16 pixels: in a client area 100 wide it runs from 84 to 100.
        SControlRect arrow{client.right - kArrowWidth, 0, client.right, client.bottom};
        manager->GetDrawing().DrawFrameControl(context, arrow, CControlsDrawing::DFC_SCROLL,
                                               1u | (m_pressed ? CControlsDrawing::DFCS_PUSHED : 0u));
    }
    DrawChildren(context);
}

void CComboBox::DropDown()
{
    CControlsManager* manager = GetManager();
    if (m_dropped || !manager || !manager->GetDesktopPtr())
        return;
    const SControlRect screen = GetScreenRect();
    // Placed in screen coordinates because the parent is the desktop. A field at top 50 with a
    // metric of 16 puts the list at 66.
    m_list->Create(manager, manager->GetDesktopPtr(), screen.left, screen.top + Metric(manager, METRIC_SCROLL_ARROW_THICKNESS), screen.Width(),
                   m_dropDownHeight, CString(), kDropDownStyle, -1);
    m_list->SetFont(GetFont(), false);
    m_list->SetFocus();
    m_list->SetSelectedRow(m_selected ? m_selected->GetRow() : nullptr);
    // Set last: notifications the list sends while it is being created, focused and given its row
    // are ignored, as for a closed list.
    m_dropped = 1;
}

void CComboBox::CloseUp()
{
    if (!m_dropped)
        return;
    // Cleared first: the list's teardown sends it focus notifications, which must find it closed.
    m_dropped = 0;
    ref_ptr<CComboDropDownList> list = m_list;
    // The focus goes back to the combo before the list that holds it is destroyed.
    if (list->IsFocused())
        SetFocus();
    list->Destroy();
}

bool CComboBox::OnListNotification(const CControlMessage& message)
{
    // Held: a handler of the notifications below may destroy the combo's dialog.
    ref_ptr<CBaseControl> self(this);
    // While closed the list only reports its own teardown.
    if (!m_dropped)
        return true;
    // The row is read while the list is still open, before CloseUp destroys it.
    if (message.notifyCode == kCodeChosen)
        m_selected = FindItem(m_list->GetSelectedRow());
    CloseUp();
    CBaseControl* next = message.extraControl.IsAlive() ? message.extraControl.Get() : nullptr;
    // A choice alone sends nothing from here: the focus returns to the combo, and the notification
    // follows when the combo loses it. Only when the focus went from the list straight to another
    // control is it sent at once, with the same code.
    if (message.notifyCode == kCodeFocusLeft && next != this)
        SendNotification(this, this, kCodeChosen, nullptr);
    return true;
}

bool CComboBox::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MSG_NOTIFY:
        if (message.control.IsAlive() && message.control.Get() == m_list.Get() &&
            (message.notifyCode == kCodeChosen || message.notifyCode == kCodeFocusLeft))
            return OnListNotification(message);
        break;
    case MSG_LBUTTON_DOWN:
        if (message.x >= GetWindowRect().Width() - kArrowWidth) {
            // With the capture, the release reaches the combo even off the arrow, and the pressed
            // look is cleared there.
            SetCapture();
            m_pressed = 1;
            DropDown();
        }
        break;
    case MSG_LBUTTON_UP:
        if (GetManager() && GetManager()->GetCaptureControl() == this) {
            ReleaseCapture();
            m_pressed = 0;
        }
        break;
    case MSG_KILL_FOCUS: {
        CBaseControl* next = message.control.IsAlive() ? message.control.Get() : nullptr;
        // Focus moving into the combo's own list is not leaving the combo, so DropDown causes no
        // notification.
        if (next != m_list.Get())
            SendNotification(this, this, kCodeChosen, nullptr);
        return true;
    }
    // Destroying the combo would not take along a list that is the desktop's child, so it is
    // closed before the base class handles the message.
    case MSG_DESTROY: CloseUp(); break;
    default: break;
    }
    return CBaseControl::ProcessMessage(message);
}

} // namespace Engine::Controls
