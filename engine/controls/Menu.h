#pragma once
// Engine::Controls::CMenu: a popup menu: a framed panel of text items laid out in columns,
// opened at a point, driven by the mouse and the keys, with cascading submenus. Choosing an
// item closes the whole chain and sends the item's command to the top menu's parent; closing
// without a choice sends it message 39. A top-level menu is the manager's modal control while
// it is open; its submenus are its child controls.
//
// A popup lies in desktop coordinates: Popup drops the child bit and puts the control's
// rectangle on the menu rectangle, so that the hit test finds it and its submenus wherever
// they open. Item rectangles are in desktop coordinates too.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/KeyCodes.h"
#include "engine/core/text/String.h"

namespace Engine::Controls {

class CMenu;
class CControlTimer;

// One entry of a menu (not a control), owned by its menu.
class CMenuItem
{
public:
    CMenuItem();
    virtual ~CMenuItem();
    virtual void Draw(CControlsDrawContext& context);
    // The text's width in the menu's font (truncated) and the font's line height.
    virtual void Measure(int32_t size[2]);

    CString text;
    int32_t commandId = 0;
    SControlRect rect;
    // The menu this item opens; not owned (the application keeps it, usually as a child of
    // the owner).
    weak_ptr<CMenu> submenu;
    CMenu* owner = nullptr;
};

// Makes the items of a menu in place of plain CMenuItem records.
class IMenuItemFactory
{
public:
    virtual ~IMenuItemFactory() = default;
    virtual std::unique_ptr<CMenuItem> CreateItem(CMenu& menu) = 0;
};

class CMenu : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CMenu, CBaseControl)

public:
    // The hover time before a submenu opens, in seconds.
    static constexpr double kHoverDelay = 0.5;

    CMenu();
    ~CMenu() override;

    void Draw(CControlsDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    // A new item appended to the menu: the factory's when one is set, else a plain item.
    virtual CMenuItem* CreateItem();

    // Lays the menu out at (x, y) and opens it; without a parent menu as the top-level menu.
    void Popup(CMenu* parentMenu, int32_t x, int32_t y);
    // Closes the whole open chain; `choose` sends the hot item's command, else message 39.
    void CloseMenu(bool choose);
    void OpenSubmenu();
    // The first item, in order, whose rectangle contains the desktop point, searching each
    // item's submenu right after the item.
    CMenuItem* HitTestItem(int32_t x, int32_t y);
    CMenuItem* NextItem(CMenuItem* item);
    CMenuItem* PrevItem(CMenuItem* item);
    bool HasOpenSubmenu() const;

    size_t GetItemCount() const { return m_items.size(); }
    CMenuItem* GetItem(size_t index) const { return m_items[index].get(); }
    int32_t GetColumnCount() const { return m_columnCount; }
    int32_t GetColumnWidth() const { return m_columnWidth; }
    // The menu rectangle in desktop coordinates.
    const SControlRect& GetMenuRect() const { return m_menuRect; }
    CMenuItem* GetHotItem() const { return m_hotItem; }
    void SetHotItem(CMenuItem* item) { m_hotItem = item; }
    CMenuItem* GetOpenItem() const { return m_openItem; }
    void SetItemFactory(IMenuItemFactory* factory) { m_itemFactory = factory; }
    CControlTimer* GetHoverTimer() const { return m_hoverTimer.Get(); }
    // A rectangle in desktop coordinates made relative to the menu's client area.
    SControlRect ToClient(const SControlRect& rect) const;

private:
    void StopHoverTimer();
    void StartHoverTimer();
    // Stops the hover timers of this menu and its submenus (a closed chain opens nothing).
    void StopHoverTimers();
    // Opens the item's submenu beside the item with this menu as its parent.
    void PopupSubmenuOf(CMenuItem& item);
    bool HandleKeyDown(int32_t key);
    bool HandleMouseMove();
    bool HandleButtonDown(CControlMessage& message);
    // The item under the manager's pointer. The pointer is read in desktop coordinates from
    // the manager: a message passed up from a submenu keeps the submenu's client coordinates.
    CMenuItem* ItemUnderPointer();

    std::vector<std::unique_ptr<CMenuItem>> m_items;
    int32_t m_columnCount = 0;
    int32_t m_columnWidth = 0;
    SControlRect m_menuRect;
    CMenuItem* m_hotItem = nullptr;
    CMenuItem* m_openItem = nullptr;
    IMenuItemFactory* m_itemFactory = nullptr;
    ref_ptr<CControlTimer> m_hoverTimer;
};

} // namespace Engine::Controls
