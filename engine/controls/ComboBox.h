#pragma once
// Engine::Controls::CComboBox: a one-line field that shows the selected entry's text, with a
// drop-down arrow that opens a list of the entries below the field. Pressing the arrow drops
// the list down; choosing a row in it (click, or Enter) selects the entry and closes the list,
// and the focus leaving the list closes it too. The combo owns its drop-down list, which is a
// control only while it is dropped.
//
// The drop-down list is a top-level control (a child of the desktop, in desktop coordinates):
// below the combo it lies outside the combo's and often the dialog's rectangle, where the hit
// test would not find a child, and it is drawn over the controls below the combo. Its
// notifications go to its combo instead of its parent.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/List.h"

namespace Engine::Controls {

class CComboBox;

// The combo's own list: a list whose notifications go to its combo.
class CComboDropDownList : public CList
{
    ORV_CLASS_DESC_BASE(CComboDropDownList, CList)

public:
    explicit CComboDropDownList(CComboBox* combo) : m_combo(combo) {}
    bool ProcessMessage(CControlMessage& message) override;

protected:
    CBaseControl* GetNotifyTarget() const override;

private:
    // The combo owns the list: it outlives every message the list handles.
    CComboBox* m_combo;
};

// One entry of the combo: a row of the drop-down list.
class CComboBoxItem
{
public:
    CComboBoxItem(CListRow* row, CComboBox* combo) : m_row(row), m_combo(combo) {}
    virtual ~CComboBoxItem() = default;
    // Prints the row's text at the entry's left and top; the selected entry on a filled box.
    virtual void Draw(CControlsDrawContext& context);
    // The row text's width and the font's line height; 0 x 0 without a font.
    virtual void Measure(int32_t& width, int32_t& height);

    CListRow* GetRow() const { return m_row; }
    CComboBox* GetCombo() const { return m_combo; }
    SControlRect rect;

private:
    CListRow* m_row;
    CComboBox* m_combo;
};

class CComboBox : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CComboBox, CBaseControl)

public:
    // The drop-down list's style: visible, border, hit outside its rectangle, hot tracking.
    static constexpr uint32_t kDropDownStyle = 0x21800001u;

    CComboBox();
    ~CComboBox() override;

    void UpdateLayout() override {}
    void OnSize(int32_t /*width*/, int32_t /*height*/) override {}
    // The given height is the drop-down list's; the field is one scroll arrow high plus its frame.
    void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                const CString& text, uint32_t style, int32_t id) override;
    void Draw(CControlsDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    virtual std::unique_ptr<CComboBoxItem> CreateItem(CListRow* row);

    // Adds a row to the drop-down list and an entry for it.
    CComboBoxItem* AddItem(const CString& text, int32_t value);
    size_t GetItemCount() const { return m_items.size(); }
    CComboBoxItem* GetItem(size_t index) const { return m_items[index].get(); }
    CComboBoxItem* GetSelectedItem() const { return m_selected; }
    void SetSelectedItem(CComboBoxItem* item) { m_selected = item; }
    CComboDropDownList* GetDropDownList() const { return m_list.Get(); }
    bool IsDropped() const { return m_dropped != 0; }
    bool IsPressed() const { return m_pressed != 0; }
    int32_t GetDropDownHeight() const { return m_dropDownHeight; }

    void DropDown();
    void CloseUp();

private:
    CComboBoxItem* FindItem(const CListRow* row) const;
    bool OnListNotification(const CControlMessage& message);

    ref_ptr<CComboDropDownList> m_list;
    std::vector<std::unique_ptr<CComboBoxItem>> m_items;
    CComboBoxItem* m_selected = nullptr;
    uint8_t m_pressed = 0;
    uint8_t m_dropped = 0;
    int32_t m_dropDownHeight = 0;
};

} // namespace Engine::Controls
