/*
 * Turns a place layer into a grid of arrow tiles and runs the puzzle on it one step at a time.
 * Build fills the row-major cell vector and makes the first walk; after that the arrows change
 * only in TurnGroup, which walks again at once, so the reached flags match the stored directions.
 * Advance drives the rest: it finds the hovered tile, judges the last cell, fades the highlights,
 * moves the turn curve on and may start a new turn. While the curve runs the stored directions are
 * still the old ones, and the quarter turn is added when it ends.
 */
#include "game/minigames/MiniGameArrowsPuzzle.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlaceSprites.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/minigames/HotelMiniGamePart.h"

namespace HotelMiniGames::ArrowsLocal {

namespace ArrowsPF = Engine::Graphics::PlaceFile;

constexpr const char* kArrowsCellNameError = "Arrow sprite name is wrong";
constexpr const char* kArrowsSignNameError = "Invalid sign sprite name";
constexpr const char* kArrowsSignPrefix = "sign";
constexpr double kArrowsQuarter = 1.57079632679489661923;
constexpr double kArrowsFullTurn = 6.28318530717958647692;

// An optional '-' and at least one digit at *text, in the int32 range; *text moves past it.
bool ArrowsReadInteger(const char*& text, int32_t& value)
{
    const char* p = text;
    // The sign and first digit are checked by hand because strtoll alone would also take leading
    // spaces or a '+'.
    if (*p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // The second test is for numbers that fit long long but not int32, such as 3000000000. Neither
    // value nor text has been changed when this returns false.
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = int32_t(parsed);
    text = end;
    return true;
}

} // namespace HotelMiniGames::ArrowsLocal

using namespace HotelMiniGames::ArrowsLocal;

// "3_12" gives row 3 and column 12. Text after the second number is ignored, and negative numbers
// pass here; Build does the range check. The outputs are written only when both numbers were read.
bool CArrowsPuzzle::ParseCellName(const char* name, int32_t& row, int32_t& column)
{
    if (!name)
        return false;
    const char* p = name;
    int32_t r = 0;
    int32_t c = 0;
    if (!ArrowsReadInteger(p, r) || *p != '_')
        return false;
    ++p;
    if (!ArrowsReadInteger(p, c))
        return false;
    row = r;
    column = c;
    return true;
}

int32_t CArrowsPuzzle::ParseSignSpriteName(const char* name)
{
    const size_t prefix = std::strlen(kArrowsSignPrefix);
    int32_t group = 0;
    const char* p = name ? name + prefix : nullptr;
    // The order of the tests matters: p is read only once the prefix has matched. "sign12" gives
    // 12 and "sign-3" gives -3, a group that cannot be hovered or clicked.
    if (!name || std::strncmp(name, kArrowsSignPrefix, prefix) != 0 || !ArrowsReadInteger(p, group))
        throw Engine::CException("%s", kArrowsSignNameError);
    return group;
}

// The result lies in -3 to 3, since fmod keeps the sign of its first operand, so it has to go
// through DirectionOf before it is compared or used as an index. An angle of 0 gives a quotient of
// 0.5, cut to 0; pi/2 gives 1.5, cut to 1.
int32_t CArrowsPuzzle::DirectionFromAngle(float angle)
{
    // fmod of an infinity is not a number, and converting that to an integer is undefined.
    if (!std::isfinite(angle))
        return 0;
    // Truncation towards zero: a small negative quotient gives 0 (a tile turned by -90 degrees
    // points up), as the boards were made with.
    return int32_t(std::fmod(double(angle) + kArrowsQuarter / 2.0, kArrowsFullTurn) / kArrowsQuarter);
}

void CArrowsPuzzle::StepOf(int32_t direction, int32_t& dc, int32_t& dr)
{
    // Each pair is column step, row step, in the order up, right, down, left. Rows grow downwards,
    // so up is row -1.
    static constexpr int32_t kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const int32_t d = DirectionOf(direction);
    dc = kSteps[d][0];
    dr = kSteps[d][1];
}

void CArrowsPuzzle::Build(ArrowsPF::CPlaceFileLayer& field)
{
    const char* layerName = field.GetName().c_str();
    // The walk starts at the top-left cell and the solution is judged at the last one: a board
    // without tiles has neither.
    CHotelMiniGamePart::FirstBoardObject(field);
    const std::vector<PlaceSDK::CPlaceObject*>& objects = field.GetLayer()->GetObjects();
    // The objects are gone through twice: a cell's index depends on the column count, which is
    // known only after every name has been read. A bad name or index throws in the first pass,
    // before the old grid is touched.
    struct SPlaced
    {
        PlaceSDK::CPlaceObject* object;
        int32_t row;
        int32_t column;
    };
    std::vector<SPlaced> placed;
    int32_t maxRow = -1;
    int32_t maxColumn = -1;
    for (PlaceSDK::CPlaceObject* object : objects) {
        if (!object)
            continue;
        SPlaced entry{object, 0, 0};
        if (!ParseCellName(object->GetName().c_str(), entry.row, entry.column))
            throw Engine::CException("%s", kArrowsCellNameError);
        CHotelMiniGamePart::CheckBoardIndex(entry.row, kMaxGridSide, "row", layerName);
        CHotelMiniGamePart::CheckBoardIndex(entry.column, kMaxGridSide, "column", layerName);
        maxRow = std::max(maxRow, entry.row);
        maxColumn = std::max(maxColumn, entry.column);
        placed.push_back(entry);
    }
    m_columns = maxColumn + 1;
    m_rows = maxRow + 1;
    // Indices start at 0, so a largest row of 3 and column of 5 make 4 x 6 = 24 cells. Positions
    // without an object keep the default cell, whose null sprite stops the walk and the hover.
    m_cells.assign(size_t(m_rows) * size_t(m_columns), CArrowCell{});
    for (const SPlaced& entry : placed) {
        // This has to come before the static_cast below: it is the call that refuses an object
        // which is not a sprite.
        ArrowsPF::CPlaceFileSpriteObject& region = ArrowsPF::GetSpriteRegion(*ArrowsPF::CPlaceFileObject::Of(entry.object));
        const auto* spriteObject = static_cast<const PlaceSDK::CPlaceSpriteObject*>(entry.object);
        const PlaceSDK::CFileChunk* spriteRef = spriteObject->GetSprite();
        CArrowCell& cell = m_cells[size_t(entry.row) * size_t(m_columns) + size_t(entry.column)];
        // If two objects carry the same position, the later one replaces the earlier one
        // completely.
        cell = CArrowCell{};
        cell.group = ParseSignSpriteName(spriteRef ? spriteRef->GetName().c_str() : "");
        cell.sprite = region.instance;
        const Engine::Geometry::CVector2 centre = PlaceSDK::CPlaceSpriteObject::GetCenter(*entry.object);
        cell.centreX = centre.x;
        cell.centreY = centre.y;
        cell.direction = DirectionFromAngle(entry.object->Transform().angle);
        if (cell.sprite) {
            int32_t w = 0;
            int32_t h = 0;
            if (cell.sprite->GetFrameCount() > 0)
                cell.sprite->GetFrameSize(0, w, h);
            else
                cell.sprite->GetFrameSize(w, h);
            cell.width = float(w);
            cell.height = float(h);
        }
    }
    // A turn left from an earlier board must not end on this one.
    m_turningGroup = -1;
    m_turnCurve = nullptr;
    UpdateReachability();
}

// Gives null outside the grid, so the walk can ask for any neighbour without testing the edges
// first.
CArrowsPuzzle::CArrowCell* CArrowsPuzzle::Cell(int32_t column, int32_t row)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    return &m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}

// Follows the arrows from cell (0, 0). A tile has one way out, so the queue never holds more than
// one entry, and a tile already reached is not queued again, which ends the walk when the arrows
// form a loop.
void CArrowsPuzzle::UpdateReachability()
{
    for (CArrowCell& cell : m_cells) {
        cell.reached = false;
        cell.visited = false;
    }
    if (m_cells.empty())
        return;
    std::deque<std::pair<int32_t, int32_t>> queue;
    m_cells.front().reached = true;
    queue.emplace_back(0, 0);
    while (!queue.empty()) {
        const auto [column, row] = queue.front();
        queue.pop_front();
        CArrowCell& cell = *Cell(column, row);
        cell.visited = true;
        const int32_t facing = DirectionOf(cell.direction);
        for (int32_t direction = 0; direction < 4; ++direction) {
            if (direction != facing)
                continue;
            int32_t dc = 0;
            int32_t dr = 0;
            StepOf(direction, dc, dr);
            CArrowCell* next = Cell(column + dc, row + dr);
            if (!next || !next->sprite || next->visited || next->reached)
                continue;
            // A tile pointing straight back at the one the walk comes from blocks it: going right
            // (1), a neighbour facing left (3) equals DirectionOf(1 + 2) and is not reached.
            if (DirectionOf(next->direction) == DirectionOf(cell.direction + 2))
                continue;
            next->reached = true;
            queue.emplace_back(column + dc, row + dr);
        }
    }
}

// The whole group is turned before the walk, which would otherwise see a half-turned board. The
// direction just counts up; DirectionOf wraps it, so 3 becomes 4 and reads as up.
void CArrowsPuzzle::TurnGroup(int32_t group)
{
    for (CArrowCell& cell : m_cells)
        if (cell.group == group)
            ++cell.direction;
    UpdateReachability();
}

// The cells are stored row by row, so the last element is the bottom-right position.
bool CArrowsPuzzle::IsLastReached() const { return !m_cells.empty() && m_cells.back().reached; }

float CArrowsPuzzle::TurnValue() const { return m_turnCurve.IsAlive() ? m_turnCurve->GetValue() : 0.0f; }

bool CArrowsPuzzle::IsPointOnCell(const CArrowCell& cell, float x, float y)
{
    const float halfW = cell.width / 2.0f;
    const float halfH = cell.height / 2.0f;
    return x >= cell.centreX - halfW && x <= cell.centreX + halfW && y >= cell.centreY - halfH &&
           y <= cell.centreY + halfH;
}

// The break leaves only the inner loop, so a hit in a later row overwrites an earlier one. Without
// a hit column and row keep their values, which is why Advance sets them to -1 first.
bool CArrowsPuzzle::FindHovered(float x, float y, int32_t& column, int32_t& row) const
{
    bool found = false;
    for (int32_t r = 0; r < m_rows; ++r) {
        for (int32_t c = 0; c < m_columns; ++c) {
            const CArrowCell& cell = CellAt(c, r);
            if (!cell.sprite || cell.group < 1 || !IsPointOnCell(cell, x, y))
                continue;
            column = c;
            row = r;
            found = true;
            break;
        }
    }
    return found;
}

std::vector<int32_t> CArrowsPuzzle::ClickableGroups() const
{
    // The set drops repeats and sorts: tiles of groups 3, 1, 3 give 1, 3.
    std::set<int32_t> groups;
    for (const CArrowCell& cell : m_cells)
        if (cell.sprite && cell.group >= 1)
            groups.insert(cell.group);
    return {groups.begin(), groups.end()};
}

void CArrowsPuzzle::StartTurn(double time)
{
    m_turnCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kTurnLength, 1.0, 1.0);
}

void CArrowsPuzzle::UpdateHighlights(double dt, bool solved)
{
    const float step = kHighlightSpeed * float(dt);
    for (CArrowCell& cell : m_cells) {
        // Without the test for at least 1, a hovered group of -1 (none) would match the empty
        // cells, whose group is also -1.
        const bool lit = solved ? cell.reached : (m_hoveredGroup >= 1 && cell.group == m_hoveredGroup);
        // The clamp comes before the step, so the stored value can pass 0 or 1 by one step: with
        // dt 0.05 the step is 0.2, and a fully lit tile holds 1.2 until the next call. Readers
        // have to allow for that.
        cell.highlight = std::clamp(cell.highlight, 0.0f, 1.0f) + (lit ? step : -step);
    }
}

CArrowsPuzzle::SStepResult CArrowsPuzzle::Advance(double time, double dt, const SArrowsPointer& pointer,
                                                  bool skipped)
{
    SStepResult result;
    m_hoveredColumn = -1;
    m_hoveredRow = -1;
    m_hoveredGroup = -1;
    if (FindHovered(pointer.x, pointer.y, m_hoveredColumn, m_hoveredRow))
        m_hoveredGroup = CellAt(m_hoveredColumn, m_hoveredRow).group;
    // Taken before the curve moves, so the solved flag and the cursor both describe the board as
    // the step began.
    const bool turning = m_turnCurve.IsAlive();
    result.solved = !turning && IsLastReached();
    UpdateHighlights(dt, result.solved);
    result.cursor = !result.solved && !turning && m_hoveredGroup >= 1 ? kCursorHand : kCursorArrow;
    if (m_turnCurve.IsAlive()) {
        m_turnCurve->Update(time, dt);
        // The comparison is strict: a turn started at 10.0 still runs at 11.0 and ends in the
        // first step after it. The new direction and the dropped curve then arrive together, so a
        // full turn value is never added to an arrow already turned.
        if (m_turnCurve->GetStart() + m_turnCurve->GetLength() < time) {
            TurnGroup(m_turningGroup);
            m_turnCurve = nullptr;
        }
    }
    // There is one curve and one turning group, so a click taken now would replace the running
    // turn and its quarter would be lost.
    if (m_turnCurve.IsAlive()) {
        result.turning = true;
        return result;
    }
    if (result.solved || skipped)
        return result;
    // A step that starts a turn returns clicked as true but turning as false; turning is first
    // reported by the next step.
    if (pointer.pressed && m_hoveredGroup >= 1) {
        m_turningGroup = m_hoveredGroup;
        StartTurn(time);
        result.clicked = true;
    }
    return result;
}
