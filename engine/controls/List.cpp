/*
 * Lays out, draws and hit-tests the rows and cells of a scrolling list and turns mouse and key
 * messages into selection changes and notifications. Relayout is the hub: it measures the entries
 * of unhidden rows, places them in content coordinates, records which rows are visible and sets
 * the scroll bar's range. Drawing, scrolling and hit testing then read those rectangles and shift
 * them up by the top of the first shown row, so they are only as current as the last layout. Draw
 * runs Relayout first, which is how changed texts, columns and collapse flags take effect.
 */
#include "engine/controls/List.h"

#include <algorithm>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Slider.h"
#include "engine/core/base/Exception.h"

namespace Engine::Controls {

namespace {

constexpr uint32_t kExpandBoxColor = 0xFF000000u;
// The scroll bar: visible, child, vertical.
constexpr uint32_t kScrollBarStyle = 0x60000001u;
// The draw flag the list's draw flag adds to its rows' primitives.
constexpr uint32_t kDrawFlagBit = 4u;

// An entry's text at (x, 0) of the entry; nothing without a live font.
void PrintEntryText(CControlsDrawContext& context, const ref_ptr<Graphics::CFont>& font, const CString& text,
                    int32_t x, uint32_t color)
{
    // Measure applies the same test, so an entry whose text would not be printed also takes up no
    // height.
    if (font && CReferenced::RefCountOf(font.Get()) > 0)
        context.PrintLineUtf8(font, text.c_str(), x, 0, color);
}

// The outline of the expand box around (left + 6, middle), its minus and, collapsed, the
// vertical stroke of the plus. Lines of one pixel, drawn as filled rectangles so that they
// follow the context's origin and clip like every other primitive of the list.
void DrawExpandBox(CControlsDrawContext& context, int32_t left, int32_t middle, bool collapsed)
{
    // With left 24 and middle 8 the outline covers x 26 to 34 and y 4 to 12, nine pixels each way,
    // and both strokes cross at (30, 8).
    const int32_t top = middle - 4;
    context.FillRect(left + 2, top, 9, 1, kExpandBoxColor);
    context.FillRect(left + 2, middle + 4, 9, 1, kExpandBoxColor);
    context.FillRect(left + 2, top, 1, 9, kExpandBoxColor);
    context.FillRect(left + 10, top, 1, 9, kExpandBoxColor);
    context.FillRect(left + 4, middle, 5, 1, kExpandBoxColor);
    if (collapsed)
        context.FillRect(left + 6, middle - 2, 1, 5, kExpandBoxColor);
}

} // namespace

// --- Entries ------------------------------------------------------------------------------------

CListItem::~CListItem() = default;

void CListItem::Draw(CControlsDrawContext& context)
{
    uint32_t color = CList::kTextColor;
    // The selection is a row, so a cell of the selected row never matches and keeps the ordinary
    // text colour.
    if (static_cast<const CListItem*>(m_owner->GetSelectedRow()) == this) {
        context.FillRect(0, 0, rect.Width(), rect.Height(), CList::kSelectedFill);
        color = CList::kSelectedTextColor;
    }
    PrintEntryText(context, m_owner->GetFont(), m_text, 0, color);
}

void CListItem::Measure(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    ref_ptr<Graphics::CFont> font = m_owner->GetFont();
    if (!font || CReferenced::RefCountOf(font.Get()) <= 0)
        return;
    // The width is measured again only when the font differs from the last one; SetText clears
    // m_measuredFont to force that after a text change. The height is read afresh on each call.
    if (m_measuredFont != font) {
        m_measuredWidth = int32_t(CControlsDrawing::GetTextWidth(m_text, font, 1.0f, 1.0f));
        m_measuredFont = font;
    }
    width = m_measuredWidth;
    height = font->GetLineHeight();
}

void CListItem::OnClick()
{
    if (!m_creator)
        return;
    // Every click creates a new object. The previous one still exists while Create runs and is
    // deleted by the assignment, even when Create returns null and nothing is attached.
    m_attached = m_creator->Create(*this);
    if (m_attached)
        m_creator->Attach(*this, *m_attached);
}

// Each step empties the head's m_next before the old head is deleted, so no cell's destructor
// finds a successor to delete and a long line cannot nest calls deeply.
CListRow::~CListRow()
{
    // The chain is released from its head one cell at a time, not by nested destructors.
    while (m_firstCell)
        m_firstCell = std::move(m_firstCell->m_next);
}

void CListRow::AppendCell(std::unique_ptr<CListCell> cell)
{
    // Walks the owning links rather than the cells, so an empty row needs no special case: the
    // first link is then m_firstCell itself.
    std::unique_ptr<CListCell>* end = &m_firstCell;
    while (*end)
        end = &(*end)->m_next;
    *end = std::move(cell);
}

// Counts the ancestors, so a top-level row is level 0. The parent links must not form a cycle, or
// this walk and the one in IsHidden might not end.
int32_t CListRow::GetLevel() const
{
    int32_t level = 0;
    for (const CListRow* p = m_parentRow; p; p = p->m_parentRow)
        ++level;
    return level;
}

// The row's own collapsed flag does not count: a collapsed row stays visible and only its
// descendants disappear.
bool CListRow::IsHidden() const
{
    for (const CListRow* p = m_parentRow; p; p = p->m_parentRow)
        if (p->m_flags & ROW_COLLAPSED)
            return true;
    return false;
}

void CListRow::Draw(CControlsDrawContext& context)
{
    CList* list = GetOwner();
    CControlsManager* manager = list->GetManager();
    const int32_t height = rect.Height();
    const bool tree = list->HasStyle(CList::LIST_TREE);
    int32_t indent = 0;
    // A level 2 row in a tree fills 24 pixels of indent. With children its box takes the next 12
    // and the text starts at 36; without them the text starts at 24.
    if (tree) {
        indent = CList::kIndent * GetLevel();
        if (indent != 0 && manager)
            context.FillRect(0, 0, indent, height, manager->GetSystemColor(SYSCOLOR_BUTTON_FACE));
    }
    if (tree && (m_flags & ROW_HAS_CHILDREN)) {
        DrawExpandBox(context, indent, height / 2, (m_flags & ROW_COLLAPSED) != 0);
        indent += CList::kIndent;
    }
    uint32_t color = CList::kTextColor;
    if (list->GetSelectedRow() == this && manager) {
        context.FillRect(indent, 0, rect.Width() - indent, height, manager->GetSystemColor(SYSCOLOR_HIGHLIGHT));
        color = CList::kSelectedTextColor;
    }
    PrintEntryText(context, list->GetFont(), GetText(), indent, color);
}

// --- List ---------------------------------------------------------------------------------------

CList::CList() : m_scrollBar(new CSlider) {}

// The rows are destroyed here, while the list's other members still exist, because each entry
// keeps a plain pointer to its list.
CList::~CList()
{
    m_selected = nullptr;
    m_rows.clear();
}

// The row is handed over as a plain entry, but virtual calls on it still reach the overrides of
// CListRow or of a factory's own class.
template <class Fn>
void CList::ForEachEntry(CListRow& row, Fn&& fn)
{
    fn(static_cast<CListItem&>(row));
    for (CListCell* cell = row.GetFirstCell(); cell; cell = cell->GetNext())
        fn(static_cast<CListItem&>(*cell));
}

void CList::UpdateLayout()
{
    const int32_t arrow = GetManager() ? GetManager()->GetMetric(METRIC_SCROLL_ARROW_LENGTH) : 16;
    const SControlRect& client = GetClientRect();
    m_scrollBar->Create(GetManager(), this, client.Width() - arrow, 0, arrow, client.Height(), CString(),
                        kScrollBarStyle, -1);
}

void CList::OnSize(int32_t width, int32_t height)
{
    // A list 200 wide with 16-pixel arrows puts the bar from 184 to 200. The third argument is the
    // right edge here, whereas Create in UpdateLayout takes the bar's width.
    const int32_t arrow = GetManager() ? GetManager()->GetMetric(METRIC_SCROLL_ARROW_LENGTH) : 16;
    m_scrollBar->SetRect(width - arrow, 0, width, height);
}

// A set factory replaces the default class entirely. A null result is not replaced by a default
// row: AddRow throws on it before the list has changed.
std::unique_ptr<CListRow> CList::CreateRow()
{
    if (m_factory)
        return m_factory->CreateRow(*this);
    return std::make_unique<CListRow>(this);
}

std::unique_ptr<CListCell> CList::CreateCell(CListRow& row)
{
    if (m_factory)
        return m_factory->CreateCell(row);
    return std::make_unique<CListCell>(row.GetOwner());
}

CListRow* CList::AddRow(const CString& text, int32_t value, uint32_t flags)
{
    std::unique_ptr<CListRow> row = CreateRow();
    if (!row)
        throw CException("Controls::CList::AddRow(...) : FAILED : The row factory made no row");
    row->SetText(text);
    row->SetValue(value);
    row->SetFlags(flags);
    // A row names itself as its row, so a click handler can call GetRow on whatever entry was hit,
    // row or cell.
    row->SetRow(row.get());
    // The rows are held by pointer, so this address survives later growth of the vector and stays
    // valid until DeleteAllRows or the list's destruction.
    CListRow* added = row.get();
    m_rows.push_back(std::move(row));
    Relayout();
    return added;
}

CListCell* CList::AddCell(CListRow& row, const CString& text, int32_t columnSpan)
{
    std::unique_ptr<CListCell> cell = CreateCell(row);
    if (!cell)
        throw CException("Controls::CList::AddCell(...) : FAILED : The row factory made no cell");
    cell->SetText(text);
    cell->SetColumnSpan(columnSpan);
    cell->SetRow(&row);
    CListCell* added = cell.get();
    row.AppendCell(std::move(cell));
    Relayout();
    return added;
}

void CList::DeleteAllRows()
{
    // The selection goes first: the scroll bar's notification below may reach code that reads it.
    m_selected = nullptr;
    // The visible indices must go with the rows, since HitTestCell uses them to index m_rows
    // without a check. Column records are kept.
    m_rows.clear();
    m_visibleRows.clear();
    m_rowToVisible.clear();
    ++m_generation;
    m_scrollBar->SetPosAndNotify(0);
}

// Steps in insertion order, hidden rows included. The last row answers itself, so repeated steps
// stop at the end; null means the row is not in this list. PrevRow mirrors this at the front.
CListRow* CList::NextRow(CListRow* row) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            return i + 1 < m_rows.size() ? m_rows[i + 1].get() : row;
    return nullptr;
}

CListRow* CList::PrevRow(CListRow* row) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            return i > 0 ? m_rows[i - 1].get() : row;
    return nullptr;
}

// Asking for a column creates it and all before it. The reference lasts only until a later call
// grows the vector.
CList::SColumn& CList::GetColumn(size_t index)
{
    if (index >= m_columns.size())
        m_columns.resize(index + 1);
    return m_columns[index];
}

// --- Layout and scrolling -------------------------------------------------------------------------

void CList::Relayout()
{
    const size_t count = m_rows.size();
    // Sized for the case that no row is hidden, so the second pass can write by index; the vector
    // is cut to the visible count afterwards.
    m_visibleRows.resize(count);
    m_rowToVisible.resize(count);
    for (const std::unique_ptr<CListRow>& row : m_rows) {
        if (row->IsHidden())
            continue;
        // Only the measured height survives the second pass: the width is replaced there by the
        // widths of the columns the entry spans.
        ForEachEntry(*row, [](CListItem& entry) {
            int32_t width = 0, height = 0;
            entry.Measure(width, height);
            entry.rect = SControlRect{0, 0, width, height};
        });
    }

    const bool grid = HasStyle(LIST_GRID);
    const int32_t clientHeight = GetClientRect().Height();
    int32_t y = 0;
    int32_t visible = 0;
    int32_t fitting = 0;
    for (size_t i = 0; i < count; ++i) {
        CListRow& row = *m_rows[i];
        m_rowToVisible[i] = visible;
        if (row.IsHidden())
            continue;
        m_visibleRows[size_t(visible++)] = int32_t(i);
        int32_t x = 0;
        size_t column = 0;
        bool first = true;
        // Columns are consumed from left to right. With widths 100, 50 and 80, a row of span 1
        // covers 0 to 100 and a cell of span 2 covers 100 to 230; in grid style the cell starts at
        // 101, leaving a pixel for the line.
        ForEachEntry(row, [&](CListItem& entry) {
            int32_t width = 0;
            for (int32_t k = 0; k < entry.GetColumnSpan(); ++k)
                width += GetColumn(column++).width;
            const int32_t height = entry.rect.Height();
            entry.rect = SControlRect{x + (grid && !first ? 1 : 0), y, x + width, y + height};
            x += width;
            first = false;
        });
        // The row's own height sets the line's height; taller cells do not push the next line
        // down.
        y += row.rect.Height() + (grid ? 1 : 0);
        // A line counts as fitting only if it ends above the client's lower edge. Ten rows of 20
        // pixels in a height of 100 give four fitting and a scroll range of 0 to 6.
        if (y < clientHeight)
            ++fitting;
    }
    m_visibleRows.resize(size_t(visible));

    // With everything fitting the range is empty and the first row is shown: a position left
    // over from a longer list would hide rows with no scroll bar to bring them back.
    const bool scrolls = fitting < visible;
    m_scrollBar->SetRange(0, scrolls ? visible - fitting : 0);
    m_scrollBar->SetPos(m_scrollBar->GetPos());
    m_scrollBar->SetVisible(scrolls);
}

int32_t CList::GetScrollPos() const
{
    if (m_visibleRows.empty())
        return 0;
    // Collapsing a branch can leave fewer visible rows than the bar's position: position 7 with
    // three visible rows gives 2, a valid index.
    return std::clamp(m_scrollBar->GetPos(), 0, int32_t(m_visibleRows.size()) - 1);
}

int32_t CList::GetTopRowIndex() const
{
    // Translates from visible to row index: with rows 1 and 2 of five hidden, the visible rows are
    // 0, 3 and 4, and scroll position 1 gives row 3.
    return m_visibleRows.empty() ? 0 : m_visibleRows[size_t(GetScrollPos())];
}

int32_t CList::GetScrollOffset() const
{
    return m_rows.empty() ? 0 : m_rows[size_t(GetTopRowIndex())]->rect.top;
}

// Takes an index among the visible rows, not the index GetRow uses.
void CList::SetTopRow(int32_t visibleIndex) { m_scrollBar->SetPosAndNotify(visibleIndex); }

// The whole height of the row must be inside the client area; a partly shown row does not count.
bool CList::IsRowInView(const CListRow* row) const
{
    if (!row)
        return false;
    const int32_t offset = GetScrollOffset();
    return row->rect.top - offset >= 0 && row->rect.bottom - offset <= GetClientRect().Height();
}

// The row must not be null: IsRowInView answers false for null and the loop would then read it.
void CList::ScrollIntoView(const CListRow* row)
{
    while (!IsRowInView(row)) {
        const int32_t before = m_scrollBar->GetPos();
        SetTopRow(before + (row->rect.top < GetScrollOffset() ? -1 : 1));
        // The end of the scroll range: a hidden row (or one taller than the list) stays out.
        if (m_scrollBar->GetPos() == before)
            return;
    }
}

// --- Hit testing ----------------------------------------------------------------------------------

CListRow* CList::HitTestExpandBox(int32_t x, int32_t y) const
{
    if (!HasStyle(LIST_TREE))
        return nullptr;
    const int32_t offset = GetScrollOffset();
    const int32_t extra = HasStyle(LIST_GRID) ? 1 : 0;
    for (const std::unique_ptr<CListRow>& row : m_rows) {
        if (row->IsHidden() || !(row->GetFlags() & CListRow::ROW_HAS_CHILDREN))
            continue;
        const int32_t left = kIndent * row->GetLevel();
        // For a level 1 row of height 16 with top 40 and scroll offset 20, without a grid, the
        // middle is 28 and the box reacts to x 14 to 21 and y 24 to 31.
        const int32_t middle = row->rect.top - offset + (row->rect.Height() + extra) / 2;
        if (x >= left + 2 && x < left + 10 && y >= middle - 4 && y < middle + 4)
            return row.get();
    }
    return nullptr;
}

CListItem* CList::HitTestCell(int32_t x, int32_t y) const
{
    const int32_t offset = GetScrollOffset();
    for (size_t v = size_t(GetScrollPos()); v < m_visibleRows.size(); ++v) {
        CListRow& row = *m_rows[size_t(m_visibleRows[v])];
        const CListItem* last = &row;
        for (const CListCell* cell = row.GetFirstCell(); cell; cell = cell->GetNext())
            last = cell;
        // Tests the whole line first, from the row's left edge to the last cell's right edge, so
        // that single entries are examined only on the line under the point.
        const SControlRect line{row.rect.left, row.rect.top - offset, last->rect.right, last->rect.bottom - offset};
        if (!line.Contains(x, y))
            continue;
        CListItem* hit = nullptr;
        ForEachEntry(row, [&](CListItem& entry) {
            const SControlRect shifted{entry.rect.left, entry.rect.top - offset, entry.rect.right,
                                       entry.rect.bottom - offset};
            if (!hit && shifted.Contains(x, y))
                hit = &entry;
        });
        return hit;
    }
    return nullptr;
}

// --- Drawing ------------------------------------------------------------------------------------

void CList::Draw(CControlsDrawContext& context)
{
    Relayout();
    CControlsManager* manager = GetManager();
    if (!manager) {
        DrawChildren(context);
        return;
    }
    const SControlRect& client = GetClientRect();
    context.FillRect(0, 0, client.Width(), client.Height(), manager->GetSystemColor(SYSCOLOR_WINDOW));
    CControlsDrawing& drawing = manager->GetDrawing();
    const int32_t offset = GetScrollOffset();
    const int32_t first = GetScrollPos();
    // The list's draw flag goes with every primitive of its rows.
    const uint32_t savedFlags = context.GetExtraDrawFlags();
    // Saved and restored around the rows, so the grid and the child controls are drawn without the
    // added bit.
    context.SetExtraDrawFlags(savedFlags | (m_drawFlag ? kDrawFlagBit : 0u));
    int32_t drawn = 0;
    // Stops once the drawn heights fill the client area, so the last row may be cut off: 30-pixel
    // rows in a height of 100 draw four.
    for (size_t v = size_t(first); v < m_visibleRows.size() && drawn < client.Height(); ++v) {
        CListRow& row = *m_rows[size_t(m_visibleRows[v])];
        ForEachEntry(row, [&](CListItem& entry) {
            // The clip moves the origin to the entry's scrolled corner, which is why entries draw
            // from (0, 0). Each push needs its pop before the next entry.
            drawing.PushClip(context, entry.rect.left, entry.rect.top - offset,
                             SControlRect{0, 0, entry.rect.Width(), entry.rect.Height()});
            entry.Draw(context);
            drawing.PopClip(context);
        });
        drawn += row.rect.Height();
    }
    context.SetExtraDrawFlags(savedFlags);
    if (HasStyle(LIST_GRID))
        DrawGrid(context, first);
    DrawChildren(context);
}

// Needs a manager, which Draw has checked before calling. The running y advances by row height
// plus one, the same step Relayout uses in grid style, so the lines fall into the gaps left there.
void CList::DrawGrid(CControlsDrawContext& context, int32_t first)
{
    const uint32_t color = GetManager()->GetSystemColor(SYSCOLOR_BUTTON_FACE);
    const int32_t clientWidth = GetClientRect().Width();
    const int32_t clientHeight = GetClientRect().Height();
    int32_t y = 0;
    for (size_t v = size_t(first); v < m_visibleRows.size() && y < clientHeight; ++v) {
        CListRow& row = *m_rows[size_t(m_visibleRows[v])];
        const int32_t height = row.rect.Height();
        ForEachEntry(row, [&](CListItem& entry) { context.FillRect(entry.rect.left - 1, y, 1, height, color); });
        y += height;
        context.FillRect(0, y, clientWidth, 1, color);
        y += 1;
    }
}

// --- Messages -----------------------------------------------------------------------------------

void CList::MovePage(bool down)
{
    if (!m_selected)
        return;
    int32_t inView = 0;
    for (size_t v = size_t(GetScrollPos()); v < m_visibleRows.size(); ++v) {
        if (!IsRowInView(m_rows[size_t(m_visibleRows[v])].get()))
            break;
        ++inView;
    }
    // One row less than is in view, so a row of the old page stays as context: five in view move
    // the selection by four. With one or none in view nothing moves.
    const int32_t page = inView - 1;
    for (int32_t i = 0; i < page; ++i)
        m_selected = down ? NextRow(m_selected) : PrevRow(m_selected);
    if (page > 0 && !IsRowInView(m_selected))
        SetTopRow(m_scrollBar->GetPos() + (down ? page : -page));
}

// Navigation keys are consumed even with no selection, and they do not create one. False sends
// other keys on to the base control.
bool CList::HandleKey(int32_t key)
{
    switch (key) {
    case KEY_DOWN:
    case KEY_UP:
        if (m_selected) {
            m_selected = key == KEY_DOWN ? NextRow(m_selected) : PrevRow(m_selected);
            ScrollIntoView(m_selected);
        }
        return true;
    case KEY_PAGE_DOWN:
    case KEY_PAGE_UP: MovePage(key == KEY_PAGE_DOWN); return true;
    case KEY_END:
    case KEY_HOME:
        if (m_selected && !m_rows.empty()) {
            m_selected = key == KEY_END ? m_rows.back().get() : m_rows.front().get();
            ScrollIntoView(m_selected);
        }
        return true;
    default: return false;
    }
}

bool CList::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MSG_CREATE: Relayout(); return true;
    case MSG_MOUSE_MOVE:
        // Moving over an empty area keeps the last selection.
        if (HasStyle(LIST_HOT_TRACKING))
            if (CListItem* entry = HitTestCell(message.x, message.y))
                m_selected = entry->GetRow();
        return true;
    case MSG_LBUTTON_DOWN: {
        // The box is tested before the cells because it lies inside the row's rectangle. A hit
        // only flips the collapsed flag, without selecting or notifying; the next Draw lays the
        // rows out anew.
        if (CListRow* row = HitTestExpandBox(message.x, message.y)) {
            row->SetFlags(row->GetFlags() ^ CListRow::ROW_COLLAPSED);
            return true;
        }
        if (CListItem* entry = HitTestCell(message.x, message.y)) {
            // Selected before the notification, so the notified control already reads the new row.
            m_selected = entry->GetRow();
            const uint32_t generation = m_generation;
            CBaseControl* target = GetNotifyTarget();
            if (target && target->GetRefCount() > 0)
                SendNotification(target, this, 0, nullptr);
            // The notified parent may have emptied the list: the entry is gone then.
            if (generation == m_generation)
                entry->OnClick();
        }
        return CBaseControl::ProcessMessage(message);
    }
    // The navigation keys arrive as key-down messages with their key codes.
    case MSG_KEY_DOWN:
        // Enter sends the same code 0 as a click, but addressed to the list itself instead of the
        // notify target, and the message still goes on to the base control.
        if (message.keyCode == KEY_ENTER) {
            if (m_selected)
                SendNotification(this, this, 0, nullptr);
            return CBaseControl::ProcessMessage(message);
        }
        if (HandleKey(message.keyCode))
            return true;
        return CBaseControl::ProcessMessage(message);
    case MSG_KILL_FOCUS: {
        // The control named in the message is passed on only while it is alive; otherwise the
        // notification carries null.
        CBaseControl* next = message.control.IsAlive() ? message.control.Get() : nullptr;
        SendNotification(this, this, 2, next);
        return true;
    }
    default: return CBaseControl::ProcessMessage(message);
    }
}

} // namespace Engine::Controls
