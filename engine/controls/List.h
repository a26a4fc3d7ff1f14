#pragma once
// Engine::Controls::CList: the list control. Rows of text, optionally split into cells over
// columns, optionally arranged as a tree with expand boxes, with one selected row, keyboard
// navigation and a vertical scroll bar whose position is the first visible row shown.
//
// The entries (rows and cells) are small records owned by their list, not controls. A row and
// its cells form one line: the row is the first column and its cells follow in order. A row is
// hidden while any of its ancestors is collapsed; hidden rows are neither laid out, drawn nor
// hit. Entry rectangles are in the list's content coordinates (before scrolling).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/KeyCodes.h"

namespace Engine::Controls {

class CList;
class CListRow;
class CListCell;
class CListItem;
class CSlider;

// What an entry creates on its first click through its creator; deleted with the entry.
class CListAttachedObject
{
public:
    virtual ~CListAttachedObject() = default;
};

// Supplied by the game: makes the object of an entry and attaches it.
class IListAttachedCreator
{
public:
    virtual ~IListAttachedCreator() = default;
    virtual std::unique_ptr<CListAttachedObject> Create(CListItem& item) = 0;
    virtual void Attach(CListItem& item, CListAttachedObject& object) = 0;
};

// Supplied by the game: makes the rows and cells of a list (of its own classes).
class IListRowFactory
{
public:
    virtual ~IListRowFactory() = default;
    virtual std::unique_ptr<CListRow> CreateRow(CList& list) = 0;
    virtual std::unique_ptr<CListCell> CreateCell(CListRow& row) = 0;
};

class CListItem
{
    ORV_CLASS_DESC(CListItem)

public:
    explicit CListItem(CList* owner) : m_owner(owner) {}
    virtual ~CListItem();
    CListItem(const CListItem&) = delete;
    CListItem& operator=(const CListItem&) = delete;

    // Draws at the entry's top-left corner (the caller's clip origin).
    virtual void Draw(CControlsDrawContext& context);
    // The text's width in the list's font at scale 1 and the font's line height; 0 x 0 without
    // a font.
    virtual void Measure(int32_t& width, int32_t& height);
    // With a creator: creates the attached object and attaches it to the entry.
    virtual void OnClick();
    virtual void ReleaseAttached() { m_attached.reset(); }

    SControlRect rect;
    CList* GetOwner() const { return m_owner; }
    const CString& GetText() const { return m_text; }
    void SetText(const CString& text)
    {
        m_text = text;
        m_measuredFont = nullptr;
    }
    int32_t GetColumnSpan() const { return m_columnSpan; }
    void SetColumnSpan(int32_t span) { m_columnSpan = span; }
    CListRow* GetRow() const { return m_row; }
    void SetRow(CListRow* row) { m_row = row; }
    CListAttachedObject* GetAttached() const { return m_attached.get(); }
    void SetAttachedCreator(IListAttachedCreator* creator) { m_creator = creator; }

private:
    CList* m_owner;
    CString m_text;
    // The text's width in the font it was last measured with: the list lays out at every draw.
    ref_ptr<Graphics::CFont> m_measuredFont;
    int32_t m_measuredWidth = 0;
    int32_t m_columnSpan = 1;
    CListRow* m_row = nullptr;
    std::unique_ptr<CListAttachedObject> m_attached;
    IListAttachedCreator* m_creator = nullptr;
};

class CListCell : public CListItem
{
    ORV_CLASS_DESC_BASE(CListCell, CListItem)

public:
    using CListItem::CListItem;
    CListCell* GetNext() const { return m_next.get(); }

private:
    friend class CListRow;
    // The next cell of the same row; the row owns the chain.
    std::unique_ptr<CListCell> m_next;
};

class CListRow : public CListItem
{
    ORV_CLASS_DESC_BASE(CListRow, CListItem)

public:
    enum EFlags : uint32_t
    {
        ROW_COLLAPSED = 0x1,
        // An expand box is drawn (tree style).
        ROW_HAS_CHILDREN = 0x2,
    };

    using CListItem::CListItem;
    ~CListRow() override;

    void Draw(CControlsDrawContext& context) override;

    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    CListCell* GetFirstCell() const { return m_firstCell.get(); }
    // Appends the cell to the row's chain; the row owns it.
    void AppendCell(std::unique_ptr<CListCell> cell);
    CListRow* GetParentRow() const { return m_parentRow; }
    void SetParentRow(CListRow* parent) { m_parentRow = parent; }
    int32_t GetLevel() const;
    // True when an ancestor is collapsed.
    bool IsHidden() const;

private:
    int32_t m_value = -1;
    uint32_t m_flags = 0;
    std::unique_ptr<CListCell> m_firstCell;
    CListRow* m_parentRow = nullptr;
};

class CList : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CList, CBaseControl)

public:
    enum EListStyle : uint32_t
    {
        LIST_HOT_TRACKING = 0x01,
        LIST_GRID = 0x04,
        LIST_TREE = 0x10,
    };
    struct SColumn
    {
        int32_t width = 10000;
        CString title;
    };
    // The colours of an entry's text and of the selected entry of the list and the combo box.
    static constexpr uint32_t kTextColor = 0xFF000000u;
    static constexpr uint32_t kSelectedFill = 0xFF6A240Au;
    static constexpr uint32_t kSelectedTextColor = 0xFFFFFFFFu;
    // The width of one tree level and of the expand box's column.
    static constexpr int32_t kIndent = 12;

    CList();
    ~CList() override;

    void UpdateLayout() override;
    void Draw(CControlsDrawContext& context) override;
    void OnSize(int32_t width, int32_t height) override;
    bool ProcessMessage(CControlMessage& message) override;
    virtual std::unique_ptr<CListRow> CreateRow();
    virtual std::unique_ptr<CListCell> CreateCell(CListRow& row);

    // --- Rows ---
    CListRow* AddRow(const CString& text, int32_t value, uint32_t flags);
    // Appends a cell made by CreateCell to the row's line.
    CListCell* AddCell(CListRow& row, const CString& text, int32_t columnSpan);
    void DeleteAllRows();
    size_t GetRowCount() const { return m_rows.size(); }
    CListRow* GetRow(size_t index) const { return m_rows[index].get(); }
    CListRow* NextRow(CListRow* row) const;
    CListRow* PrevRow(CListRow* row) const;
    CListRow* GetSelectedRow() const { return m_selected; }
    void SetSelectedRow(CListRow* row) { m_selected = row; }
    // The column record, created (width 10000, no title) when missing.
    SColumn& GetColumn(size_t index);
    size_t GetColumnCount() const { return m_columns.size(); }
    void SetRowFactory(IListRowFactory* factory) { m_factory = factory; }
    uint8_t GetDrawFlag() const { return m_drawFlag; }
    void SetDrawFlag(uint8_t flag) { m_drawFlag = flag; }

    // --- Layout and scrolling ---
    void Relayout();
    const std::vector<int32_t>& GetVisibleRows() const { return m_visibleRows; }
    int32_t GetTopRowIndex() const;
    void SetTopRow(int32_t visibleIndex);
    bool IsRowInView(const CListRow* row) const;
    CSlider* GetScrollBar() const { return m_scrollBar.Get(); }

    // --- Hit testing, in client coordinates ---
    CListRow* HitTestExpandBox(int32_t x, int32_t y) const;
    CListItem* HitTestCell(int32_t x, int32_t y) const;

protected:
    // Where the list's notifications go: its parent.
    virtual CBaseControl* GetNotifyTarget() const { return GetParentPtr(); }

private:
    // The top of the first shown row: what content coordinates are shifted up by.
    int32_t GetScrollOffset() const;
    int32_t GetScrollPos() const;
    // Moves the top row by `step` (sign only) until the row is in view or the scroll range
    // ends: a row inside a collapsed branch never comes into view.
    void ScrollIntoView(const CListRow* row);
    bool HandleKey(int32_t key);
    void MovePage(bool down);
    // Applies fn(entry) to the row and its cells in line order.
    template <class Fn>
    static void ForEachEntry(CListRow& row, Fn&& fn);
    void DrawGrid(CControlsDrawContext& context, int32_t first);

    uint8_t m_drawFlag = 0;
    CListRow* m_selected = nullptr;
    std::vector<SColumn> m_columns;
    std::vector<int32_t> m_visibleRows;
    std::vector<int32_t> m_rowToVisible;
    std::vector<std::unique_ptr<CListRow>> m_rows;
    IListRowFactory* m_factory = nullptr;
    ref_ptr<CSlider> m_scrollBar;
    // Counts DeleteAllRows: an entry clicked before a notification is gone when it changed.
    uint32_t m_generation = 0;
};

} // namespace Engine::Controls
