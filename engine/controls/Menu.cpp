/*
 * Lays out, draws and runs a cascade of popup menus. Popup turns the measured items into desktop
 * rectangles, and drawing and hit testing work from those until the next Popup. Mouse, key and
 * timer messages come in through ProcessMessage and move m_hotItem, the marked item; m_openItem
 * remembers the item OpenSubmenu last ran for, so that hovering starts the timer only for a
 * different one. A menu returns false for pointer messages over another menu's items. CloseMenu
 * finds the top menu through the manager's modal control, so it works from any level of the chain.
 */
#include "engine/controls/Menu.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"

namespace Engine::Controls {

namespace {

// The layout's screen: a menu that would pass its right or bottom edge opens to the other side.
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
// A column ends after the item that makes its summed height pass this.
constexpr int32_t kColumnHeightLimit = 592;
// The frame around the items (each side) and the gap added to every column.
constexpr int32_t kBorder = 4;
constexpr int32_t kColumnGap = 8;

constexpr uint32_t kHotFill = 0xFF6A240Au;
constexpr uint32_t kHotText = 0xFFFFFFFFu;
constexpr uint32_t kText = 0xFF000000u;
constexpr float kMenuTabWidth = 16.0f;

} // namespace

// --- CMenuItem ------------------------------------------------------------------------------------

CMenuItem::CMenuItem() = default;
CMenuItem::~CMenuItem() = default;

void CMenuItem::Draw(CControlsDrawContext& context)
{
    if (!owner)
        return;
    const SControlRect box = owner->ToClient(rect);
    const bool hot = owner->GetHotItem() == this;
    if (hot)
        context.FillRect(box.left, box.top, box.Width(), box.Height(), kHotFill);
    if (const ref_ptr<Graphics::CFont> font = owner->GetFont())
        context.PrintLineUtf8(font, text.c_str(), box.left, box.top, hot ? kHotText : kText);
}

void CMenuItem::Measure(int32_t size[2])
{
    // Without an owner or a font the size stays 0 by 0, and Popup then gives the item a row of no
    // height.
    size[0] = 0;
    size[1] = 0;
    const ref_ptr<Graphics::CFont> font = owner ? owner->GetFont() : nullptr;
    if (!font)
        return;
    size[0] = int32_t(font->GetTextWidth(text.c_str(), kMenuTabWidth, 1.0f));
    size[1] = font->GetLineHeight();
}

// --- CMenu: items -----------------------------------------------------------------------------------

CMenu::CMenu() = default;

CMenu::~CMenu() = default;

CMenuItem* CMenu::CreateItem()
{
    std::unique_ptr<CMenuItem> item = m_itemFactory ? m_itemFactory->CreateItem(*this) : nullptr;
    // A factory may return null for an item it does not want to make; the menu then falls back to
    // a plain one.
    if (!item)
        item = std::make_unique<CMenuItem>();
    item->owner = this;
    m_items.push_back(std::move(item));
    // The pointer stays good while m_items grows, because the vector moves the unique_ptrs and not
    // the items.
    return m_items.back().get();
}

// The result may belong to a submenu at any depth, so callers compare its owner with this before
// they act on it.
CMenuItem* CMenu::HitTestItem(int32_t x, int32_t y)
{
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        if (item->rect.Contains(x, y))
            return item.get();
        if (item->submenu.IsAlive())
            if (CMenuItem* inner = item->submenu.Get()->HitTestItem(x, y))
                return inner;
    }
    return nullptr;
}

// Wraps from the last item to the first: with 3 items, index 2 gives (2 + 1) % 3 = 0. Null or an
// item of another menu gives the first item, which is how the first Down key marks one.
CMenuItem* CMenu::NextItem(CMenuItem* item)
{
    if (m_items.empty())
        return nullptr;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return m_items[(i + 1) % m_items.size()].get();
    return m_items.front().get();
}

CMenuItem* CMenu::PrevItem(CMenuItem* item)
{
    if (m_items.empty())
        return nullptr;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return m_items[(i + m_items.size() - 1) % m_items.size()].get();
    return m_items.back().get();
}

// Counts visible child controls of any class, so a submenu is noticed here only if it is a child
// of this menu.
bool CMenu::HasOpenSubmenu() const
{
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->HasStyle(STYLE_VISIBLE))
            return true;
    return false;
}

SControlRect CMenu::ToClient(const SControlRect& rect) const
{
    const SControlRect client = GetScreenClientRect();
    return SControlRect{rect.left - client.left, rect.top - client.top, rect.right - client.left,
                        rect.bottom - client.top};
}

// --- CMenu: opening and closing ---------------------------------------------------------------------

void CMenu::Popup(CMenu* parentMenu, int32_t x, int32_t y)
{
    // Measure; the column width is the widest item. Each item notes its column in its left
    // edge and its offset down the column in its top edge until it is placed.
    int32_t columnWidth = 0;
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        int32_t size[2] = {0, 0};
        item->Measure(size);
        item->rect = SControlRect{0, 0, size[0], size[1]};
        columnWidth = std::max(columnWidth, size[0]);
    }
    int32_t columns = 1, columnHeight = 0, tallest = 0;
    bool startColumn = false;
    // A column is closed by the item that passes the limit, and that item stays in it. With items
    // 20 high, 29 of them reach 580 and the 30th makes 600, so the 31st starts the second column.
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        if (startColumn) {
            ++columns;
            columnHeight = 0;
            startColumn = false;
        }
        const int32_t height = item->rect.Height();
        item->rect = SControlRect{columns - 1, columnHeight, columns - 1, columnHeight + height};
        columnHeight += height;
        tallest = std::max(tallest, columnHeight);
        startColumn = columnHeight > kColumnHeightLimit;
    }
    // Each column carries its own gap: two columns of width 100 make 2 * (100 + 8) = 216, with the
    // second column's items starting 4 + 108 = 112 from the left edge.
    const int32_t width = columns * (columnWidth + kColumnGap);
    const int32_t height = tallest + kColumnGap;

    // The menu flips by its whole width: opened at 750 and 108 wide it would end at 858, so it
    // moves to 642. The lower bound of 0 keeps its left edge on the screen when there is no room
    // on that side either.
    if (x + width > kScreenWidth)
        x = std::max(x - width, 0);
    if (y + height > kScreenHeight)
        y = std::max(y - height, 0);

    // Needs the final x and y, so it runs after both flips. The right side still reads the column
    // number, offset and height from the old rectangle before the assignment replaces it.
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        const int32_t left = x + kBorder + item->rect.left * (columnWidth + kColumnGap);
        const int32_t top = y + kBorder + item->rect.top;
        item->rect = SControlRect{left, top, left + columnWidth, top + item->rect.Height()};
    }
    m_columnCount = columns;
    m_columnWidth = columnWidth;
    m_menuRect = SControlRect{x, y, x + width, y + height};
    // The control itself covers the menu rectangle in desktop coordinates.
    SetStyle(GetStyle() & ~STYLE_CHILD);
    SetRect(x, y, x + width, y + height);

    CControlsManager* manager = GetManager();
    // A submenu takes only the focus. The modal control must remain the top menu, since CloseMenu
    // and the Left key use it to tell which menu is the top one.
    if (parentMenu) {
        SetFocus();
    } else if (manager) {
        manager->SetModalControl(this);
        SetFocus();
        manager->SetCaptureControl(nullptr);
    }
    // Submenus left visible by an earlier opening are hidden, so a reopened menu starts with none
    // showing.
    for (size_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->SetVisible(false);
    SetVisible(true);
    // The Right key relies on this reset: with no hot item, NextItem yields the submenu's first
    // item.
    m_hotItem = nullptr;
    m_openItem = nullptr;
}

void CMenu::CloseMenu(bool choose)
{
    CControlsManager* manager = GetManager();
    if (!manager)
        return;
    // The reference keeps the top menu alive while the parent handles the message below.
    ref_ptr<CMenu> top(DynamicCast<CMenu>(manager->GetModalControl()));
    if (!top || !top->HasStyle(STYLE_VISIBLE))
        return;
    top->StopHoverTimers();
    // Hidden before the message is sent, so a CloseMenu called again from the parent's handler
    // stops at the visibility test above.
    top->SetVisible(false);
    CControlMessage message;
    // The command comes from this menu's hot item, which may be deep in the chain, while the
    // message names the top menu as its control.
    if (choose && m_hotItem) {
        message.type = MSG_COMMAND;
        message.commandId = m_hotItem->commandId;
        message.commandCode = 0;
    } else {
        // Choosing with no hot item (Enter before any item was marked) chooses nothing.
        message.type = MSG_MENU_CLOSED;
    }
    message.control = top.Get();
    if (ref_ptr<CBaseControl> parent = top->GetParent())
        SendControlMessage(message, parent.Get());
    manager->SetFocus(nullptr);
    manager->SetCaptureControl(nullptr);
    manager->SetModalControl(nullptr);
}

// Runs when the hover timer fires or an item is pressed. An item without a submenu is recorded as
// open too, and the submenu of its neighbour is hidden all the same.
void CMenu::OpenSubmenu()
{
    StopHoverTimer();
    m_openItem = m_hotItem;
    for (size_t i = 0; i < GetChildCount(); ++i)
        GetChild(i)->SetVisible(false);
    if (m_hotItem && m_hotItem->submenu.IsAlive())
        PopupSubmenuOf(*m_hotItem);
}

// The caller must have checked that the submenu is alive. Raising the top by the border lines up
// the rows: for an item at top 54 the submenu opens at 50 and its first item lies at 50 + 4 = 54,
// unless it had to flip.
void CMenu::PopupSubmenuOf(CMenuItem& item)
{
    item.submenu.Get()->Popup(this, item.rect.left + m_columnWidth, item.rect.top - kBorder);
}

// --- CMenu: hover timer -----------------------------------------------------------------------------

void CMenu::StopHoverTimer()
{
    if (m_hoverTimer && GetManager())
        GetManager()->KillTimer(m_hoverTimer.Get());
    // Forgetting the timer also makes ProcessMessage ignore a message from it that still arrives.
    m_hoverTimer = nullptr;
}

// Call StopHoverTimer first; the assignment replaces the old timer without killing it at the
// manager.
void CMenu::StartHoverTimer()
{
    if (GetManager())
        m_hoverTimer = GetManager()->CreateTimer(this, kHoverDelay);
}

void CMenu::StopHoverTimers()
{
    StopHoverTimer();
    for (size_t i = 0; i < GetChildCount(); ++i)
        if (CMenu* submenu = DynamicCast<CMenu>(GetChild(i).Get()))
            submenu->StopHoverTimers();
}

// --- CMenu: messages --------------------------------------------------------------------------------

bool CMenu::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MSG_TIMER:
        // The null test matters because m_hoverTimer is null when no timer runs, and a message
        // without a timer would otherwise match it.
        if (message.timer && message.timer == m_hoverTimer.Get())
            OpenSubmenu();
        return CBaseControl::ProcessMessage(message);
    case MSG_CREATE: return true;
    case MSG_DESTROY: StopHoverTimer(); return CBaseControl::ProcessMessage(message);
    case MSG_MOUSE_MOVE:
        if (!HandleMouseMove())
            return false;
        return CBaseControl::ProcessMessage(message);
    case MSG_LBUTTON_DOWN: return HandleButtonDown(message);
    case MSG_KEY_DOWN:
        if (HandleKeyDown(message.keyCode))
            return true;
        return CBaseControl::ProcessMessage(message);
    default: return CBaseControl::ProcessMessage(message);
    }
}

CMenuItem* CMenu::ItemUnderPointer()
{
    CControlsManager* manager = GetManager();
    if (!manager)
        return nullptr;
    return HitTestItem(manager->GetSnapshot().x, manager->GetSnapshot().y);
}

bool CMenu::HandleMouseMove()
{
    CMenuItem* item = ItemUnderPointer();
    // Over a submenu's item, or over no item while a submenu is open, the hot item stays as it is,
    // so the path to the open submenu remains marked.
    if ((!item && HasOpenSubmenu()) || (item && item->owner != this))
        return false;
    if (item != m_hotItem) {
        m_hotItem = item;
        StopHoverTimer();
        // Moving from open item A to B starts the delay, after which A's submenu gives way to B's.
        // Coming back to A in time only stops the timer, and A's submenu stays open.
        if (item != m_openItem)
            StartHoverTimer();
    }
    return true;
}

bool CMenu::HandleButtonDown(CControlMessage& message)
{
    CMenuItem* item = ItemUnderPointer();
    if (item && item->owner == this) {
        m_hotItem = item;
        StopHoverTimer();
        // Pressing the item that is already open does not pop its submenu up again, which would
        // clear the hot item there.
        if (item != m_openItem)
            OpenSubmenu();
        if (!item->submenu.IsAlive()) {
            CloseMenu(true);
            return true;
        }
        return CBaseControl::ProcessMessage(message);
    }
    // The press fell on an item of another menu in the chain; only a press outside all items
    // closes the menus.
    if (item)
        return false;
    CloseMenu(false);
    return true;
}

bool CMenu::HandleKeyDown(int32_t key)
{
    // Tested before the open submenu check, so Escape closes the chain even from a menu whose
    // submenu is showing.
    if (key == KEY_ESCAPE) {
        CloseMenu(false);
        return true;
    }
    if (HasOpenSubmenu())
        return false;
    switch (key) {
    case KEY_ENTER: CloseMenu(true); return true;
    case KEY_DOWN:
        StopHoverTimer();
        m_hotItem = NextItem(m_hotItem);
        return true;
    case KEY_UP:
        StopHoverTimer();
        m_hotItem = PrevItem(m_hotItem);
        return true;
    case KEY_RIGHT:
        if (m_hotItem && m_hotItem->submenu.IsAlive()) {
            StopHoverTimer();
            CMenu* submenu = m_hotItem->submenu.Get();
            PopupSubmenuOf(*m_hotItem);
            submenu->m_hotItem = submenu->NextItem(submenu->m_hotItem);
        }
        return true;
    case KEY_LEFT: {
        // The top menu has no parent menu to go back to; the key is still the menu's (passed
        // on, a dialog holding the menu would move the focus out of the open menu).
        if (GetManager() && GetManager()->GetModalControl() == this)
            return true;
        // Only this level closes. The parent keeps its hot item, so the arrow keys go on from the
        // item that opened this submenu.
        StopHoverTimer();
        SetVisible(false);
        if (ref_ptr<CBaseControl> parent = GetParent())
            parent->SetFocus();
        return true;
    }
    default: return false;
    }
}

// --- CMenu: drawing ---------------------------------------------------------------------------------

void CMenu::Draw(CControlsDrawContext& context)
{
    // A menu that never opened has no rectangle to draw.
    if (!m_menuRect.IsEmpty()) {
        // The menu's panel is a raised button face.
        const SControlRect r = ToClient(m_menuRect);
        if (GetManager())
            GetManager()->GetDrawing().DrawButtonFace(context, r.left, r.top, r.right, r.bottom, false);
        for (const std::unique_ptr<CMenuItem>& item : m_items)
            item->Draw(context);
    }
    // Children come last, so open submenus are painted over this menu's panel and items.
    DrawChildren(context);
}

} // namespace Engine::Controls
