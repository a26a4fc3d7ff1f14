/*
 * Keeps the state of a square number puzzle and moves it on step by step. Build reads the cells
 * and bars from the place file and refuses a layout that the later methods could not index. Each
 * step then goes through Advance, AdvanceSwap and HandleClick: the first finds the hovered cell
 * and refreshes fades and sums, the second finishes a running swap, the third turns a press into a
 * selection or a new swap. They share the hovered, first and second positions, where -1 means
 * none, and the swap timer, whose existence marks a swap in progress.
 */
#include "game/minigames/MiniGamePicturesBoard.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/placefile/PlaceProperties.h"

namespace HotelMiniGames::PicturesLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kFieldLayer = "Field";
constexpr const char* kBackLayer = "Back";
// The order sets the bar numbers, which must match the line numbers of GetLineCells: columns,
// rows, then the diagonals.
constexpr const char* kBarLayers[] = {"HighlightHorz", "HighlightVert", "HighlightDiag"};
constexpr const char* kRopeProperty = "rope";
constexpr const char* kBadName = "Arrow sprite name is wrong";
// Far above any board the screen can show; keeps the parsed numbers well inside int.
constexpr long kMaxGridNumber = 1L << 20;

// One decimal integer with an optional leading '-' at text; moves text past it.
bool ParseNumber(const char*& text, int32_t& value)
{
    const char* start = text;
    if (*text == '-')
        ++text;
    // Checked by hand because strtol would also take leading spaces or a plus sign.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    // Parsing restarts at the sign. A number too long for a long comes back as its largest or
    // smallest value, which the range test below refuses.
    const long parsed = std::strtol(start, &end, 10);
    if (parsed > kMaxGridNumber || parsed < -kMaxGridNumber)
        return false;
    value = int32_t(parsed);
    text = end;
    return true;
}

// "row_column", anything after the column ignored.
void ParseCellName(const char* name, int32_t& row, int32_t& column)
{
    const char* text = name;
    // "1_2b" gives row 1, column 2. A name such as "-1_0" passes here too and is refused by Build
    // as outside the board.
    if (!ParseNumber(text, row) || *text != '_')
        throw Engine::CException("%s", kBadName);
    ++text;
    if (!ParseNumber(text, column))
        throw Engine::CException("%s", kBadName);
}

} // namespace HotelMiniGames::PicturesLocal

// This file's helpers, named apart from the other puzzles' in the library's unity batches.
namespace PicturesNs = HotelMiniGames::PicturesLocal;

// Must succeed before the first Advance: an empty board already counts two diagonal lines but has
// no bars for them.
void CPicturesBoard::Build(PicturesNs::PF::CPlaceFile& file, bool unlocked)
{
    // The result is not needed here; the screen draws this layer, so a place file without it fails
    // at once instead of during rendering.
    file.GetLayer(PicturesNs::kBackLayer);
    m_unlocked = unlocked;
    PicturesNs::PF::CPlaceFileLayer* field = file.GetLayer(PicturesNs::kFieldLayer);
    const std::vector<PlaceSDK::CPlaceObject*>& objects = field->GetLayer()->GetObjects();
    if (objects.empty())
        throw Engine::CException("Pictures puzzle: layer '%s' holds no picture", PicturesNs::kFieldLayer);
    // First pass: the size of the grid.
    int32_t maxRow = -1, maxColumn = -1;
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        PicturesNs::ParseCellName(object->GetName().c_str(), row, column);
        if (row < 0 || column < 0)
            throw Engine::CException("Pictures puzzle: picture '%s' of layer '%s' lies outside the board",
                                     object->GetName().c_str(), PicturesNs::kFieldLayer);
        maxRow = std::max(maxRow, row);
        maxColumn = std::max(maxColumn, column);
    }
    const int32_t columns = maxColumn + 1;
    const int32_t rows = maxRow + 1;
    if (rows != columns)
        throw Engine::CException("Pictures puzzle: layer '%s' is %d x %d, not square", PicturesNs::kFieldLayer, columns, rows);
    // Every position must hold a picture, so a board larger than the pictures cannot be filled.
    if (int64_t(columns) * rows > int64_t(objects.size()))
        throw Engine::CException("Pictures puzzle: layer '%s' holds %d pictures for a %d x %d board", PicturesNs::kFieldLayer,
                                 int32_t(objects.size()), columns, rows);
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(size_t(columns * rows), CCell{});
    // The count alone does not prove a full grid: nine objects with "0_0" twice and no "2_1" pass
    // the test above, and only these flags reveal the gap.
    std::vector<bool> filled(m_cells.size(), false);
    // Second pass: the pictures; a later object at the same position replaces an earlier one.
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        PicturesNs::ParseCellName(object->GetName().c_str(), row, column);
        PicturesNs::PF::CPlaceFileObject* companion = PicturesNs::PF::CPlaceFileObject::Of(object);
        // Refuses an object that is not a sprite, which the static_cast to a sprite object below
        // depends on.
        PicturesNs::PF::CPlaceFileSpriteObject& sprite = PicturesNs::PF::GetSpriteRegion(*companion);
        const size_t index = size_t(row * columns + column);
        CCell& cell = m_cells[index];
        // While locked, the top-left picture shows frame 0 and adds nothing to its row, column and
        // diagonal.
        const bool missing = row == 0 && column == 0 && !unlocked;
        cell.value = missing ? 0 : static_cast<PlaceSDK::CPlaceSpriteObject*>(object)->GetFrame();
        cell.sprite = sprite.instance;
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
        sprite.GetTopLeft(left, top);
        sprite.GetSize(width, height);
        cell.centreX = left + width / 2.0f;
        cell.centreY = top + height / 2.0f;
        // A picture without the property counts as free, so only tied ones need it in the place
        // file.
        cell.tied = PicturesNs::PF::HasProperty(PicturesNs::kRopeProperty, sprite) && PicturesNs::PF::GetBoolProperty(PicturesNs::kRopeProperty, sprite);
        filled[index] = true;
    }
    for (size_t i = 0; i < filled.size(); ++i)
        if (!filled[i])
            throw Engine::CException("Pictures puzzle: layer '%s' has no picture at row %d, column %d", PicturesNs::kFieldLayer,
                                     int32_t(i) / columns, int32_t(i) % columns);
    m_bars.clear();
    for (const char* layerName : PicturesNs::kBarLayers) {
        PicturesNs::PF::CPlaceFileLayer* layer = file.GetLayer(layerName);
        for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects()) {
            PicturesNs::PF::CPlaceFileSpriteObject& sprite = PicturesNs::PF::GetSpriteRegion(*PicturesNs::PF::CPlaceFileObject::Of(object));
            CBar bar;
            bar.sprite = sprite.instance;
            bar.x = object->Transform().position.x;
            bar.y = object->Transform().position.y;
            bar.frame = static_cast<PlaceSDK::CPlaceSpriteObject*>(object)->GetFrame();
            m_bars.push_back(bar);
        }
    }
    // Every line is watched by its bar: fewer bars would leave lines without one.
    if (int32_t(m_bars.size()) < GetLineCount())
        throw Engine::CException("Pictures puzzle: the highlight layers hold %d bars for %d lines",
                                 int32_t(m_bars.size()), GetLineCount());
    // Old selections could point outside the new grid, so they go together with any swap still
    // running.
    m_first = m_second = m_hovered = SCellPos{};
    m_swapTimer = nullptr;
    m_solved = false;
}

std::vector<int32_t> CPicturesBoard::GetLineCells(int32_t line) const
{
    std::vector<int32_t> cells;
    if (line < 0 || line >= GetLineCount())
        return cells;
    if (line < m_columns) {
        for (int32_t row = 0; row < m_rows; ++row)
            cells.push_back(row * m_columns + line);
    } else if (line < m_columns + m_rows) {
        const int32_t row = line - m_columns;
        for (int32_t column = 0; column < m_columns; ++column)
            cells.push_back(row * m_columns + column);
    } else if (line == m_columns + m_rows) {
        for (int32_t i = 0; i < m_columns; ++i)
            cells.push_back(i * m_columns + i);
    } else {
        for (int32_t i = 0; i < m_columns; ++i)
            cells.push_back(i * m_columns + (m_columns - 1 - i));
    }
    return cells;
}

int32_t CPicturesBoard::GetLineSum(int32_t line) const
{
    int32_t sum = 0;
    for (int32_t index : GetLineCells(line))
        sum += m_cells[size_t(index)].value;
    return sum;
}

bool CPicturesBoard::HitTest(float x, float y, const CCell& cell) const
{
    if (!cell.sprite)
        return false;
    int32_t width = 0, height = 0;
    // Measured from the frame the sprite shows now. A picture 60 wide centred at 100 is hit from
    // 70 to 130, both ends included.
    cell.sprite->GetFrameSize(width, height);
    const float left = cell.centreX - float(width) / 2.0f;
    const float top = cell.centreY - float(height) / 2.0f;
    return x >= left && x <= left + float(width) && y >= top && y <= top + float(height);
}

void CPicturesBoard::FindHover(const SPicturesPointer& pointer)
{
    // Cleared first, so a pointer off the pictures, or a locked board, leaves nothing for
    // HandleClick to select.
    m_hovered = SCellPos{};
    if (!m_unlocked)
        return;
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column) {
            const CCell& cell = m_cells[size_t(row * m_columns + column)];
            if (cell.sprite && !cell.tied && HitTest(pointer.x, pointer.y, cell)) {
                m_hovered = SCellPos{column, row};
                // Leaves only the current row. Where pictures overlap, the highest row number
                // wins, which is also the one drawn later, and within a row the lowest column.
                break;
            }
        }
}

void CPicturesBoard::UpdateGlow(double dt, bool dragInput)
{
    // At 4 per second a full fade takes a quarter of a second; a step of 0.05 seconds changes the
    // glow by 0.2.
    const float change = kGlowSpeed * float(dt);
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column) {
            const SCellPos pos{column, row};
            // An unset position holds -1 and so matches no cell. A selected picture stays lit
            // after the pointer has left it.
            const bool lit = pos == m_first || pos == m_second || (!dragInput && pos == m_hovered);
            CCell& cell = m_cells[size_t(IndexOf(pos))];
            cell.glow = std::clamp(cell.glow + (lit ? change : -change), 0.0f, 1.0f);
        }
}

void CPicturesBoard::UpdateSums(double dt)
{
    // Solved is assumed until a line fails. The loop still runs to the end, because every bar has
    // to fade in or out whatever the others do.
    m_solved = true;
    const float change = kBarSpeed * float(dt);
    for (int32_t line = 0; line < GetLineCount(); ++line) {
        CBar& bar = m_bars[size_t(line)];
        // A line of 2, 7 and 6 counts, for instance. The sum alone decides, so the board can be
        // solved while its bars are still brightening over half a second.
        if (GetLineSum(line) == kMagicSum) {
            bar.alpha = std::min(bar.alpha + change, 1.0f);
        } else {
            m_solved = false;
            bar.alpha = std::max(bar.alpha - change, 0.0f);
        }
    }
}

int32_t CPicturesBoard::Advance(double dt, const SPicturesPointer& pointer)
{
    // The hover has to be found first, since the glow and the cursor below both use it, and so
    // does HandleClick later in the step.
    FindHover(pointer);
    UpdateGlow(dt, pointer.dragInput);
    UpdateSums(dt);
    if (pointer.dragInput)
        return kCursorUnchanged;
    return !m_solved && !m_swapTimer.IsAlive() && m_hovered.IsSet() ? kCursorHand : kCursorArrow;
}

bool CPicturesBoard::AdvanceSwap(double time, double dt)
{
    if (!m_swapTimer.IsAlive())
        return false;
    m_swapTimer->Update(time, dt);
    if (!m_swapTimer->IsOver())
        return true;
    // Dropping the timer ends the swap for IsSwapping and the drawing, so the values must be
    // exchanged in this same call or the pictures would jump back.
    m_swapTimer = nullptr;
    CCell& a = m_cells[size_t(IndexOf(m_first))];
    CCell& b = m_cells[size_t(IndexOf(m_second))];
    // Value and sprite move together because the value is a frame of that sprite. Centre, glow and
    // rope flag belong to the place and stay; the rope flag is false on both sides, as tied
    // pictures cannot be hovered.
    std::swap(a.value, b.value);
    std::swap(a.sprite, b.sprite);
    // Cleared only after both cells were looked up through these positions.
    m_first = m_second = SCellPos{};
    return false;
}

void CPicturesBoard::HandleClick(double time, const SPicturesPointer& pointer)
{
    // Tied pictures and locked boards need no test here, because FindHover never reports them. The
    // caller must not get here during a swap, or the second position would change under it.
    if (!pointer.pressed || !m_hovered.IsSet())
        return;
    m_sounds.PlaySelect();
    if (!m_first.IsSet()) {
        m_first = m_hovered;
    } else if (!(m_hovered == m_first)) {
        // A second press on the selected picture plays the select sound but changes nothing, so a
        // picture is never swapped with itself.
        m_second = m_hovered;
        m_sounds.PlayMove();
        StartSwap(time);
    }
}

void CPicturesBoard::StartSwap(double time)
{
    // The curve runs from 0 to 1 and starts at the given time, so this must come from the same
    // clock that AdvanceSwap passes in.
    m_swapTimer = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kSwapLength, 1.0, 1.0);
}

bool CPicturesBoard::IsSwapping(int32_t column, int32_t row) const
{
    // Without this test a lone first selection would count as moving, and the screen would leave
    // it out of the normal drawing.
    if (!m_swapTimer.IsAlive())
        return false;
    const SCellPos pos{column, row};
    return pos == m_first || pos == m_second;
}
