/*
 * Reads a grid of covers from a scene layer and runs the picking of pairs as a small state
 * machine. Its state is two picks and three timers: the second pick starts the show timer, whose
 * end opens an equal pair or starts the wait, and the wait leads to the hide, whose end clears the
 * picks. In the screen's order of calls at most one timer is alive, and while one is, FindHover
 * leaves no hovered cell, so HandleClick cannot change the picks. Build replaces the grid and
 * resets picks and timers together.
 */
#include "game/minigames/MiniGameDetailsPuzzle.h"

#include <algorithm>
#include <map>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/placefile/PlaceProperties.h"
#include "game/minigames/HotelMiniGamePart.h"

namespace HotelMiniGames::DetailsLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kDetailsFieldLayer = "Field";
constexpr const char* kDetailsBackLayer = "Back";
constexpr const char* kDetailsBackObject = "back";
constexpr const char* kDetailsValueProperty = "frame";
// Names past this are no grid the screen could show.
constexpr int64_t kDetailsLargestIndex = 1000000;

// An optional '-' and at least one digit; false past the largest index.
bool ParseNumber(const char*& text, int32_t& value)
{
    bool negative = false;
    // The caller's pointer moves even when parsing then fails, as for a lone "-", so it is of use
    // only after a true result.
    if (*text == '-') {
        negative = true;
        ++text;
    }
    if (*text < '0' || *text > '9')
        return false;
    int64_t number = 0;
    while (*text >= '0' && *text <= '9') {
        number = number * 10 + (*text - '0');
        // Testing after each digit stops a long name before the number can overflow. 1000000
        // itself still passes.
        if (number > kDetailsLargestIndex)
            return false;
        ++text;
    }
    value = int32_t(negative ? -number : number);
    return true;
}

} // namespace HotelMiniGames::DetailsLocal

using namespace HotelMiniGames::DetailsLocal;

// Both calls share one moving pointer, so the second resumes just past the underscore: "3_12"
// gives row 3, column 12, while "3-12" fails because '-' stands where '_' must be.
bool CDetailsPuzzle::ParseCellName(const char* name, int32_t& row, int32_t& column)
{
    const char* text = name;
    if (!text || !ParseNumber(text, row) || *text != '_')
        return false;
    ++text;
    return ParseNumber(text, column);
}

// The grid is gathered in locals and moved into the members at the end, so an exception leaves the
// former cells in place. The clip rectangle is written earlier and does not have that protection.
void CDetailsPuzzle::Build(PF::CPlaceFile& file)
{
    PF::CPlaceFileLayer* back = file.GetLayer(kDetailsBackLayer);
    PF::CPlaceFileObject* backObject = PF::GetObject(*back, kDetailsBackObject);
    backObject->GetTopLeft(clipLeft, clipTop);
    backObject->GetSize(clipWidth, clipHeight);
    PF::CPlaceFileLayer* field = CHotelMiniGamePart::FindBoardLayer(file, kDetailsFieldLayer);
    // The checks below would let an empty layer through as a 0 x 0 grid, so the refusal of one has
    // to come from this call.
    CHotelMiniGamePart::FirstBoardObject(*field);
    const std::vector<PlaceSDK::CPlaceObject*>& objects = field->GetLayer()->GetObjects();
    // First pass: the grid's size from the names.
    int32_t rows = 0, columns = 0;
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        if (!ParseCellName(object->GetName().c_str(), row, column))
            throw Engine::CException("Arrow sprite name is wrong");
        // A negative number would index before the grid.
        if (row < 0 || column < 0)
            throw Engine::CException("Details puzzle: layer '%s' names a cell '%s' outside the grid", kDetailsFieldLayer,
                                     object->GetName().c_str());
        // Indices start at 0, so the size is the largest index plus one: "0_0" and "2_3" alone ask
        // for 3 rows and 4 columns.
        rows = std::max(rows, row + 1);
        columns = std::max(columns, column + 1);
    }
    // Every grid position must hold a cell; more positions than objects leave holes (and a
    // grid of absurd size is never allocated).
    if (int64_t(rows) * int64_t(columns) > int64_t(objects.size()))
        throw Engine::CException("Details puzzle: layer '%s' leaves grid positions of its %d x %d cells without a cell",
                                 kDetailsFieldLayer, int(rows), int(columns));
    // Cells lie row after row, so with 4 columns the cell at row 2, column 1 has index 9. GetCell
    // and CellAt count the same way.
    std::vector<CCell> cells(size_t(rows) * size_t(columns));
    // The count test above misses holes hidden by duplicates: "0_0" twice with "0_1" and "1_0"
    // makes four objects for four positions, yet row 1, column 1 stays empty.
    std::vector<bool> filled(cells.size(), false);
    // Second pass: a later object at the same position replaces the earlier one.
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        // The result needs no test, because the first pass has already refused names that do not
        // parse.
        ParseCellName(object->GetName().c_str(), row, column);
        PF::CPlaceFileObject* companion = PF::CPlaceFileObject::Of(object);
        PF::CPlaceFileSpriteObject& sprite = PF::GetSpriteRegion(*companion);
        CCell& cell = cells[size_t(row) * size_t(columns) + size_t(column)];
        cell.value = PF::GetIntProperty(kDetailsValueProperty, *companion);
        cell.sprite = sprite.instance;
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
        sprite.GetTopLeft(left, top);
        sprite.GetSize(width, height);
        // Drawing and hit testing both work from the centre. A sprite at left 100 with width 60
        // gets 130.
        cell.centreX = left + width / 2.0f;
        cell.centreY = top + height / 2.0f;
        filled[size_t(row) * size_t(columns) + size_t(column)] = true;
    }
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            if (!filled[size_t(row) * size_t(columns) + size_t(column)])
                throw Engine::CException("Details puzzle: layer '%s' has no cell at row %d, column %d",
                                         kDetailsFieldLayer, int(row), int(column));
    // A detail without a partner could never be opened.
    std::map<int32_t, int32_t> counts;
    // An even count is enough: four equal details make two pairs, three would leave one cover shut
    // for good.
    for (const CCell& cell : cells)
        ++counts[cell.value];
    for (const auto& [value, count] : counts)
        if (count % 2 != 0)
            throw Engine::CException("Details puzzle: layer '%s' holds detail %d without a partner", kDetailsFieldLayer,
                                     int(value));
    m_rows = rows;
    m_columns = columns;
    m_cells = std::move(cells);
    // Old picks could index outside a smaller new grid, so they go together with the timers that
    // would act on them.
    m_first = m_second = m_hover = SCellPos();
    m_showTimer = m_waitTimer = m_hideTimer = nullptr;
}

void CDetailsPuzzle::StartShowFade(double time)
{
    m_showTimer = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kFadeLength, 1.0, 1.0);
}

// Only the end of this curve matters: RaiseOf returns a constant 1 during the wait and does not
// read its value.
void CDetailsPuzzle::StartWait(double time)
{
    m_waitTimer = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kFadeLength, 1.0, 1.0);
}

// Runs from 1 to 0, so the covers start down from where the wait held them.
void CDetailsPuzzle::StartHideFade(double time)
{
    m_hideTimer = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 1.0f, 0.0f, time, kFadeLength, 1.0, 0.0);
}

// The blocks stand in the order the timers follow each other, so a timer started by one block gets
// its first update in the next, within the same call.
void CDetailsPuzzle::AdvanceTimers(double time, double dt)
{
    if (m_showTimer.IsAlive()) {
        m_showTimer->Update(time, dt);
        if (m_showTimer->IsOver()) {
            m_showTimer = nullptr;
            if (m_first.IsSet() && m_second.IsSet() && CellAt(m_first).value == CellAt(m_second).value) {
                // RaiseOf returns 1 for an open cell, so clearing the picks here does not make the
                // covers jump.
                CellAt(m_first).open = true;
                CellAt(m_second).open = true;
                m_first = m_second = SCellPos();
            } else {
                StartWait(time);
            }
        }
    }
    if (m_waitTimer.IsAlive()) {
        m_waitTimer->Update(time, dt);
        if (m_waitTimer->IsOver()) {
            m_waitTimer = nullptr;
            StartHideFade(time);
        }
    }
    if (m_hideTimer.IsAlive()) {
        m_hideTimer->Update(time, dt);
        if (m_hideTimer->IsOver()) {
            m_hideTimer = nullptr;
            // The picks last until the slide is over, because RaiseOf gives 0 for a closed cell
            // that is not selected.
            m_first = m_second = SCellPos();
        }
    }
}

bool CDetailsPuzzle::HitTest(const CCell& cell, float x, float y) const
{
    if (!cell.sprite)
        return false;
    int32_t width = 0, height = 0;
    cell.sprite->GetFrameSize(width, height);
    // A 60 x 40 frame centred on (130, 80) is hit from x 100 to 160 and y 60 to 100.
    const float left = cell.centreX - float(width) / 2.0f;
    const float top = cell.centreY - float(height) / 2.0f;
    return x >= left && x <= left + float(width) && y >= top && y <= top + float(height);
}

void CDetailsPuzzle::FindHover(const SDetailsPointer& pointer)
{
    // Cleared before the busy test, so a hover from an earlier step cannot be clicked while the
    // covers move.
    m_hover = SCellPos();
    if (IsBusy())
        return;
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column) {
            const CCell& cell = GetCell(column, row);
            if (!cell.open && cell.sprite && HitTest(cell, pointer.x, pointer.y)) {
                m_hover = SCellPos{column, row};
                // Ends the search of this row only, so where cells of two rows overlap, the later
                // row wins.
                break;
            }
        }
}

bool CDetailsPuzzle::IsSelected(int32_t column, int32_t row) const
{
    const SCellPos pos{column, row};
    return (m_first.IsSet() && m_first == pos) || (m_second.IsSet() && m_second == pos);
}

void CDetailsPuzzle::UpdateGlows(double dt, bool dragInput)
{
    // At 4 per second a step of 0.05 s changes the glow by 0.2, so a full fade takes a quarter of
    // a second.
    const float step = kGlowSpeed * float(dt);
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column) {
            CCell& cell = m_cells[size_t(row * m_columns + column)];
            // With drag input only selected cells glow, since the pointer's resting place means
            // nothing there.
            const bool hovered = !dragInput && m_hover == SCellPos{column, row};
            const bool up = IsSelected(column, row) || hovered;
            cell.glow = std::clamp(cell.glow + (up ? step : -step), 0.0f, 1.0f);
        }
}

// A puzzle without cells counts as solved, so the answer has meaning only after Build.
bool CDetailsPuzzle::IsSolved() const
{
    for (const CCell& cell : m_cells)
        if (!cell.open)
            return false;
    return true;
}

int32_t CDetailsPuzzle::CursorKind() const
{
    if (IsBusy())
        return kCursorBusy;
    return !IsSolved() && m_hover.IsSet() ? kCursorHand : kCursorArrow;
}

// The sound plays for a second click on the first pick too, but that click changes nothing: the
// pick is neither undone nor paired with itself.
void CDetailsPuzzle::HandleClick(double time, const SDetailsPointer& pointer)
{
    if (!pointer.pressed || !m_hover.IsSet())
        return;
    m_sounds.PlayCellClick();
    if (!m_first.IsSet()) {
        m_first = m_hover;
    } else if (!(m_hover == m_first)) {
        m_second = m_hover;
        StartShowFade(time);
    }
}

// A single pick has no timer running and gets 0, so its cover stays down until the second pick
// starts the show. From then on both covers read the same timer and move together.
float CDetailsPuzzle::RaiseOf(int32_t column, int32_t row) const
{
    if (GetCell(column, row).open)
        return 1.0f;
    if (!IsSelected(column, row))
        return 0.0f;
    if (m_showTimer.IsAlive())
        return m_showTimer->GetValue();
    if (m_hideTimer.IsAlive())
        return m_hideTimer->GetValue();
    return m_waitTimer.IsAlive() ? 1.0f : 0.0f;
}
