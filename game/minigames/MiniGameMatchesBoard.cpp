/*
 * Turns a scene into a grid of valued tiles and plays the swapping puzzle on it. Build reads the
 * layers in two passes, first for the grid's size, then for its tiles, and collects the bars whose
 * index decides which line each one tests. In a step, Advance finds the hovered tile and judges
 * the lines, RunSwap finishes a pending exchange, and HandleClick turns the hover into a selection
 * or a new swap. They share m_first, m_second and m_hovered, so HandleClick acts on the tile that
 * the last Advance found.
 */
#include "game/minigames/MiniGameMatchesBoard.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlaceSprites.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/minigames/HotelMiniGamePart.h"

namespace HotelMiniGames::MatchesLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kFieldLayer = "Field";
constexpr const char* kHorzLayer = "HighlightHorz";
constexpr const char* kVertLayer = "HighlightVert";
// ParseSignName compares and skips exactly four characters, so a prefix of another length needs
// both of its 4s changed too.
constexpr const char* kSignPrefix = "sign";

// A decimal integer with an optional leading '-' at `text`; the end of its digits in `end`.
// False without a digit.
bool ReadInteger(const char* text, int32_t& value, const char*& end)
{
    const char* p = text;
    if (*p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    long long number = 0;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + (*p - '0');
        // Far beyond any board: refused rather than wrapped.
        if (number > 1000000)
            return false;
        ++p;
    }
    value = int32_t(text[0] == '-' ? -number : number);
    end = p;
    return true;
}

// "<row>_<column>", anything after the column ignored.
void ParseCellName(const Engine::CString& name, int32_t& row, int32_t& column)
{
    const char* end = nullptr;
    if (!ReadInteger(name.c_str(), row, end) || *end != '_' || !ReadInteger(end + 1, column, end))
        throw Engine::CException("Arrow sprite name is wrong: '%s'", name.c_str());
    // Rows and columns size the board: a negative one would index before its first cell.
    if (row < 0 || column < 0)
        throw Engine::CException("Matches puzzle: layer '%s': object '%s' has a negative row or column", kFieldLayer,
                                 name.c_str());
}

// "sign<value>".
int32_t ParseSignName(const Engine::CString& name)
{
    const std::string text = name.c_str();
    int32_t value = 0;
    const char* end = nullptr;
    // The sign must end right after its digits: "sign7" gives 7, while "sign7b" is refused, unlike
    // a cell name, whose tail is ignored.
    if (text.compare(0, 4, kSignPrefix) != 0 || !ReadInteger(text.c_str() + 4, value, end) || *end != '\0')
        throw Engine::CException("Invalid sign sprite name: '%s'", text.c_str());
    return value;
}

const Engine::CString& SpriteNameOf(PF::CPlaceFileObject& object)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const Engine::CString kNone;
    const auto* model = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(object.GetObject());
    return model && model->GetSprite() ? model->GetSprite()->GetName() : kNone;
}

} // namespace HotelMiniGames::MatchesLocal

using namespace HotelMiniGames::MatchesLocal;

void CMatchesBoard::Build(PF::CPlaceFile& file, bool unlocked)
{
    m_unlocked = unlocked;
    PF::CPlaceFileLayer* field = CHotelMiniGamePart::FindBoardLayer(file, kFieldLayer);
    PF::CPlaceFileLayer* horz = CHotelMiniGamePart::FindBoardLayer(file, kHorzLayer);
    PF::CPlaceFileLayer* vert = CHotelMiniGamePart::FindBoardLayer(file, kVertLayer);
    const std::vector<PlaceSDK::CPlaceObject*>& objects = field->GetLayer()->GetObjects();
    int32_t maxRow = 0, maxColumn = 0;
    // The first pass only finds the largest indices, since a tile's place in m_cells depends on
    // the final column count. Names up to "2_3" give 3 rows and 4 columns; an empty layer gives a
    // board of one empty cell.
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        ParseCellName(object->GetName(), row, column);
        maxRow = std::max(maxRow, row);
        maxColumn = std::max(maxColumn, column);
    }
    m_rows = maxRow + 1;
    m_columns = maxColumn + 1;
    // A position that no object names keeps this default, value -1 and no sprite, and so counts as
    // a hole. If two objects name the same cell, the later one wins.
    m_cells.assign(size_t(m_rows) * size_t(m_columns), CCell{});
    m_highlights.clear();
    // The horizontal bars must go in first: LineCells takes bar i as a row or a column purely by
    // its index in this list. The objects' order inside each layer matters for the same reason.
    for (PF::CPlaceFileLayer* layer : {horz, vert}) {
        for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects()) {
            PF::CPlaceFileSpriteObject& sprite = PF::GetSpriteRegion(*PF::CPlaceFileObject::Of(object));
            const PlaceSDK::CPlaceTransform& t = object->Transform();
            m_highlights.push_back(CHighlight{sprite.instance, 0.0f, t.position.x, t.position.y, t.angle});
        }
    }
    // A row or column without its bar would never be tested, and a board could count as solved
    // with repeats left in it: such data is refused.
    if (int32_t(m_highlights.size()) < m_rows + m_columns)
        throw Engine::CException("Matches puzzle: layers '%s' and '%s' hold %d highlight bars for a board of %d rows "
                                 "and %d columns (one per row and column is needed)",
                                 kHorzLayer, kVertLayer, int32_t(m_highlights.size()), m_rows, m_columns);
    for (PlaceSDK::CPlaceObject* object : objects) {
        int32_t row = 0, column = 0;
        ParseCellName(object->GetName(), row, column);
        CCell& cell = m_cells[size_t(row * m_columns + column)];
        // The hole was still counted in the first pass, so a locked board has the same size as an
        // unlocked one. Its object is skipped before its sprite name is parsed.
        if (row == kHoleRow && column == kHoleColumn && !unlocked) {
            cell = CCell{};
            continue;
        }
        PF::CPlaceFileSpriteObject& sprite = PF::GetSpriteRegion(*PF::CPlaceFileObject::Of(object));
        const int32_t value = ParseSignName(SpriteNameOf(sprite));
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
        sprite.GetTopLeft(left, top);
        sprite.GetSize(width, height);
        cell.sprite = sprite.instance;
        cell.value = value;
        // The centre is stored rather than the corner, so HitTest can fit the frame of whichever
        // sprite a swap brings here around the same point.
        cell.centreX = left + width / 2.0f;
        cell.centreY = top + height / 2.0f;
        cell.glow = 0.0f;
    }
    m_first = m_second = m_hovered = SPosition{};
    m_pulse = 0.0f;
    m_swap = nullptr;
    m_solved = false;
}

bool CMatchesBoard::HitTest(const CCell& cell, float x, float y)
{
    if (!cell.sprite)
        return false;
    int32_t width = 0, height = 0;
    cell.sprite->GetFrameSize(width, height);
    const float halfW = float(width) / 2.0f, halfH = float(height) / 2.0f;
    return x >= cell.centreX - halfW && x <= cell.centreX + halfW && y >= cell.centreY - halfH &&
           y <= cell.centreY + halfH;
}

// The break leaves only the column loop, so where tiles of different rows overlap, the lowest row
// that is hit wins; within a row the leftmost does.
CMatchesBoard::SPosition CMatchesBoard::FindHovered(float x, float y) const
{
    SPosition hovered;
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column)
            if (HitTest(CellAt(row, column), x, y)) {
                hovered = SPosition{column, row};
                break;
            }
    return hovered;
}

// On a 3 by 3 board, bar 1 gives cells 3, 4, 5 (row 1), bar 4 gives 1, 4, 7 (column 1), bar 6
// gives 2, 4, 6 and bar 7 gives 0, 4, 8.
std::vector<int32_t> CMatchesBoard::LineCells(int32_t bar) const
{
    std::vector<int32_t> cells;
    if (bar < m_rows) {
        for (int32_t column = 0; column < m_columns; ++column)
            cells.push_back(bar * m_columns + column);
    } else if (bar < m_rows + m_columns) {
        for (int32_t row = 0; row < m_rows; ++row)
            cells.push_back(row * m_columns + (bar - m_rows));
    } else {
        // On a board that is not square the diagonals cover only the square at its top left: with
        // 3 rows and 4 columns the anti-diagonal starts at column 2, giving cells 2, 5, 8.
        const int32_t n = std::min(m_rows, m_columns);
        const bool anti = bar == m_rows + m_columns;
        for (int32_t k = 0; k < n; ++k)
            cells.push_back(k * m_columns + (anti ? n - 1 - k : k));
    }
    return cells;
}

bool CMatchesBoard::IsLineBad(int32_t bar) const
{
    const std::vector<int32_t> cells = LineCells(bar);
    if (cells.size() < 2)
        return false;
    // Compares each cell with those after it, so every pair is tested once. Values 3, 5, 3 are bad
    // at the first cell; a hole makes the line bad even when the other values differ.
    for (size_t i = 0; i < cells.size(); ++i) {
        const int32_t value = m_cells[size_t(cells[i])].value;
        if (value < 0)
            return true;
        for (size_t j = i + 1; j < cells.size(); ++j)
            if (m_cells[size_t(cells[j])].value == value)
                return true;
    }
    return false;
}

int32_t CMatchesBoard::Advance(double dt, const SMatchesPointer& pointer)
{
    const float step = kFadeSpeed * float(dt);
    m_pulse += float(dt) / 2.0f;
    // A locked board never has a hovered tile, and that alone makes HandleClick ignore presses on
    // it.
    m_hovered = m_unlocked ? FindHovered(pointer.x, pointer.y) : SPosition{};
    m_solved = true;
    for (size_t i = 0; i < m_highlights.size(); ++i) {
        const bool bad = IsLineBad(int32_t(i));
        if (bad)
            m_solved = false;
        // Alphas move by a step instead of jumping: with dt 0.05 the step is 0.2, so a bar needs
        // five steps to appear or vanish. The clamp absorbs a long frame.
        m_highlights[i].alpha = std::clamp(m_highlights[i].alpha + (bad ? step : -step), 0.0f, 1.0f);
    }
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 0; column < m_columns; ++column) {
            const SPosition p{column, row};
            const bool lit = p == m_first || p == m_second || p == m_hovered;
            CCell& cell = Cell(p);
            cell.glow = std::clamp(cell.glow + (lit ? step : -step), 0.0f, 1.0f);
        }
    if (pointer.dragInput)
        return kCursorArrow;
    return !m_solved && !m_swap.IsAlive() && m_hovered.IsSet() ? kCursorHand : kCursorArrow;
}

// The cells keep their old contents until the curve is over. As Advance has already judged the
// lines in this step, the exchanged tiles first count towards m_solved in the next one.
bool CMatchesBoard::RunSwap(double time, double dt)
{
    if (!m_swap.IsAlive())
        return false;
    m_swap->Update(time, dt);
    if (!m_swap->IsOver())
        return true;
    m_swap = nullptr;
    CCell& a = Cell(m_first);
    CCell& b = Cell(m_second);
    std::swap(a.value, b.value);
    std::swap(a.sprite, b.sprite);
    // Clearing both selections lets a click in this same step pick a new first tile.
    m_first = m_second = SPosition{};
    return false;
}

// Must not be reached while a swap runs, since a press would then replace m_second and restart the
// curve; the caller ends its step when RunSwap returns true. Pressing the first tile again keeps
// it selected and still returns true.
bool CMatchesBoard::HandleClick(double time, const SMatchesPointer& pointer)
{
    if (!pointer.pressed || !m_hovered.IsSet())
        return false;
    if (!m_first.IsSet()) {
        m_first = m_hovered;
    } else if (!(m_hovered == m_first)) {
        m_second = m_hovered;
        m_swap = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kSwapLength, 1.0, 1.0);
    }
    return true;
}

float CMatchesBoard::SwapValue() const { return m_swap.IsAlive() ? m_swap->GetValue() : 0.0f; }
