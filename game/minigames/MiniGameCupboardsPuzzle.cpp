/*
 * Holds the board as nine fixed places and moves cup data between them. Build fills the places
 * from the scene, SelectItem floods outwards from a cup to find its destinations, and FindPath
 * turns a chosen destination into a route. HandleClick starts the move and AdvanceMove plays it
 * leg by leg, exchanging the two end places only on arrival. The hover indices link FindHover to
 * the later UpdateGlows and HandleClick, so the calls of a step have to keep their order. A
 * non-null m_moveCurve is the sign that a move is running.
 */
#include "game/minigames/MiniGameCupboardsPuzzle.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceObjectGeometry.h"

namespace HotelMiniGames::CupboardsLocal {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kBackLayer = "Back";
constexpr const char* kCupsLayer = "Cups";
constexpr const char* kHighlightsLayer = "Highlights";
constexpr const char* kSignsLayer = "Signs";
constexpr const char* kHoverObject = "Highlight";
constexpr const char* kCupFormat = "cup%d";
constexpr const char* kSignFormat = "sign%d";

// The neighbours of each place: the first and the last row reach only the middle row's place
// of their column; the middle row joins the columns.
constexpr bool kAdjacency[CCupboardsPuzzle::kPlaceCount][CCupboardsPuzzle::kPlaceCount] = {
    {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 1, 0, 1, 0, 1, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 0, 0, 1},
    {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0, 0},
};

// An object's anchor (x, y) beside the top left corner of its picture. Build stores the difference
// of the two, so that a picture can be drawn relative to whichever place its cup stands on.
struct SObjectFrame
{
    Engine::Graphics::CAnimSpriteInstance* sprite = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
};

SObjectFrame ObjectFrame(const PF::CPlaceFileLayer& layer, const Engine::CString& name)
{
    PF::CPlaceFileSpriteObject& object = PF::GetSpriteRegion(*PF::GetObject(layer, name.c_str()));
    SObjectFrame frame;
    frame.sprite = object.instance;
    frame.x = object.GetObject()->Transform().position.x;
    frame.y = object.GetObject()->Transform().position.y;
    object.GetTopLeft(frame.left, frame.top);
    return frame;
}

// A null sprite gives a size of 0 by 0, which leaves InRect only the single corner point to
// accept.
void FrameSize(const Engine::Graphics::CAnimSpriteInstance* sprite, float& width, float& height)
{
    int32_t w = 0, h = 0;
    if (sprite)
        sprite->GetFrameSize(w, h);
    width = float(w);
    height = float(h);
}

// Both edges count as inside: left 100 with width 50 accepts 100 and also 150.
bool InRect(float x, float y, float left, float top, float width, float height)
{
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

// Moves a glow one step up or down and stops at 0 or 1. With a step of 0.5, a value of 0.8 rises
// to 1.0, not 1.3.
float Approach(float value, bool up, float step) { return std::clamp(up ? value + step : value - step, 0.0f, 1.0f); }

} // namespace HotelMiniGames::CupboardsLocal

using namespace HotelMiniGames::CupboardsLocal;

CCupboardsPuzzle::CCupboardsPuzzle(ICupboardsSounds& sounds) : m_sounds(sounds) {}

void CCupboardsPuzzle::Build(PF::CPlaceFile& file)
{
    // The result is not needed here; the lookup makes a missing background fail during Build,
    // before Render dereferences the layer.
    file.GetLayer(kBackLayer);
    PF::CPlaceFileLayer* cups = file.GetLayer(kCupsLayer);
    PF::CPlaceFileLayer* highlights = file.GetLayer(kHighlightsLayer);
    PF::CPlaceFileLayer* signs = file.GetLayer(kSignsLayer);
    // The loops below never set the middle row's empty flag or cup, so a second Build relies on
    // this reset to clear cups left there.
    for (CPlace& place : m_places)
        place = CPlace();
    const SObjectFrame hover = ObjectFrame(*cups, kHoverObject);
    const SObjectFrame firstCup = ObjectFrame(*cups, Engine::FormatString(kCupFormat, 0));
    m_hoverFrame = hover.sprite;
    // Measured from cup 0's anchor, and the same offset is then used at all places. If the frame's
    // corner is 10 pixels left of cup 0's anchor, it appears 10 pixels left of every other cup's
    // anchor too.
    m_hoverFrameOffsetX = hover.left - firstCup.x;
    m_hoverFrameOffsetY = hover.top - firstCup.y;
    for (int32_t k = 0; k < kCupCount; ++k) {
        const Engine::CString name = Engine::FormatString(kCupFormat, k);
        const SObjectFrame cup = ObjectFrame(*cups, name);
        const SObjectFrame glow = ObjectFrame(*highlights, name);
        // Skips the middle row: cups 0 to 2 keep their index, and cup 4 goes to place 7.
        CPlace& place = m_places[k < 3 ? k : k + 3];
        place.cup = k;
        place.empty = false;
        place.x = cup.x;
        place.y = cup.y;
        place.cupSprite = cup.sprite;
        place.cupOffsetX = cup.left - cup.x;
        place.cupOffsetY = cup.top - cup.y;
        place.cupHighlight = glow.sprite;
        // Taken from the cup's anchor, not the highlight's own, so the scene must have each
        // highlight laid over its cup.
        place.highlightOffsetX = glow.left - cup.x;
        place.highlightOffsetY = glow.top - cup.y;
    }
    for (int32_t k = 0; k < kCupCount; ++k) {
        const SObjectFrame sign = ObjectFrame(*signs, Engine::FormatString(kSignFormat, k));
        m_signs[k].sprite = sign.sprite;
        m_signs[k].offsetX = sign.left - sign.x;
        m_signs[k].offsetY = sign.top - sign.y;
        // The middle row starts without cups, so its positions come from the signs: sign 1 places
        // place 4. Signs 3 to 5 supply only a sprite and offsets.
        if (k < 3) {
            m_places[3 + k].x = sign.x;
            m_places[3 + k].y = sign.y;
        }
    }
    m_selected = -1;
    m_hoverCup = m_hoverPlace = -1;
    m_moveCurve = nullptr;
    m_moveStep = -1;
    m_path.clear();
    m_clock = nullptr;
}

bool CCupboardsPuzzle::AreNeighbours(int32_t a, int32_t b)
{
    // The range tests come first because they guard the table lookup; an index outside 0 to 8 is
    // simply no neighbour.
    return a >= 0 && a < kPlaceCount && b >= 0 && b < kPlaceCount && kAdjacency[a][b];
}

// Leaves m_selected alone; callers set it themselves. The result depends on the empty flags of the
// moment, so it has to be run again after cups change places.
void CCupboardsPuzzle::SelectItem(int32_t p)
{
    for (CPlace& place : m_places) {
        place.reachable = false;
        place.visited = false;
    }
    MarkReachable(p);
}

// Depth-first flood. A place is marked visited before the recursion enters it, so the loops in the
// neighbour table end. On the starting board, place 0 reaches 3, then 4 and 5; places 1 and 2 are
// occupied and stay unmarked. The starting place is not marked reachable either, since a cup
// stands on it.
void CCupboardsPuzzle::MarkReachable(int32_t p)
{
    m_places[p].visited = true;
    for (int32_t i = 0; i < kPlaceCount; ++i) {
        CPlace& place = m_places[i];
        if (place.empty && !place.visited && kAdjacency[p][i]) {
            place.reachable = true;
            place.visited = true;
            MarkReachable(i);
        }
    }
}

// Reuses the visited flags of SelectItem but leaves reachable untouched, so the offered
// destinations survive the search. If place 2 is empty and the middle row is free, the route from
// 0 to 2 is 0, 3, 4, 5, 2.
bool CCupboardsPuzzle::FindPath(int32_t from, int32_t to, std::vector<int32_t>& path)
{
    for (CPlace& place : m_places) {
        place.visited = false;
        place.distance = kNoRoute;
        place.parent = -1;
    }
    m_places[from].distance = 0;
    std::deque<int32_t> queue{from};
    while (!queue.empty()) {
        const int32_t d = queue.front();
        queue.pop_front();
        m_places[d].visited = true;
        for (int32_t i = 0; i < kPlaceCount; ++i) {
            CPlace& place = m_places[i];
            // The strict comparison keeps a place that is already queued at the same distance from
            // being queued twice or given another parent.
            if (place.empty && !place.visited && kAdjacency[d][i] && m_places[d].distance + 1 < place.distance) {
                place.parent = d;
                place.distance = m_places[d].distance + 1;
                queue.push_back(i);
            }
        }
    }
    // No parent means the search never entered `to`: it is cut off, occupied, or equal to `from`.
    if (m_places[to].parent < 0)
        return false;
    path.clear();
    // The tree has no cycle, so the chain of parents always ends at `from`.
    for (int32_t p = to; p >= 0 && int32_t(path.size()) <= kPlaceCount; p = m_places[p].parent)
        path.push_back(p);
    std::reverse(path.begin(), path.end());
    return true;
}

bool CCupboardsPuzzle::IsSolved() const
{
    // The moving cup's data stays on its start place until arrival, so the places do not describe
    // the visible board during a move.
    if (m_moveCurve.IsAlive())
        return false;
    // Cup numbers are 0 or higher and the middle targets are -1, so a cup on the middle row always
    // fails the comparison.
    for (int32_t i = 0; i < kPlaceCount; ++i)
        if (!m_places[i].empty && m_places[i].cup != kTargets[i])
            return false;
    return true;
}

// Blends the two ends of the current leg by the curve's value: from x 100 to x 300 at 0.25 gives
// 150. Only the selected place moves; the others report their fixed position.
CCupboardsPuzzle::SPoint CCupboardsPuzzle::GetItemPosition(int32_t p) const
{
    const CPlace& place = m_places[p];
    if (p == m_selected && m_moveCurve.IsAlive() && m_moveStep >= 0 && m_moveStep + 1 < int32_t(m_path.size())) {
        const CPlace& a = m_places[m_path[size_t(m_moveStep)]];
        const CPlace& b = m_places[m_path[size_t(m_moveStep) + 1]];
        const float v = m_moveCurve->GetValue();
        return {a.x + (b.x - a.x) * v, a.y + (b.y - a.y) * v};
    }
    return {place.x, place.y};
}

bool CCupboardsPuzzle::IsPointOnCup(int32_t p, float x, float y) const
{
    const CPlace& place = m_places[p];
    float width = 0.0f, height = 0.0f;
    FrameSize(place.cupSprite, width, height);
    return InRect(x, y, place.x + place.cupOffsetX, place.y + place.cupOffsetY, width, height);
}

void CCupboardsPuzzle::StartStep(double time)
{
    m_moveCurve = new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, kStepLength, 1.0, 1.0);
}

void CCupboardsPuzzle::AdvanceClock(double time, double dt)
{
    // A new clock reads its own time only once it is updated: it starts at `time` now.
    if (!m_clock) {
        m_clock = new Engine::KeyFramer::CEndlessTimeSpan(nullptr, time);
        dt = 0.0;
    }
    m_clock->Update(time, dt);
}

float CCupboardsPuzzle::GetPulse() const
{
    if (!m_clock)
        return 0.0f;
    // The absolute sine repeats every pi/4 seconds, about 0.79, starting from 0 and peaking near
    // 0.39.
    return float(std::fabs(std::sin(4.0 * (m_clock->GetTime() - m_clock->GetStart()))));
}

void CCupboardsPuzzle::ClearHover() { m_hoverCup = m_hoverPlace = -1; }

// Goes through the places in index order and stops at the first hit, so at most one of the two
// hover indices is set. An occupied place is tested by its cup's picture, an empty one by the
// selected cup's sign as it would stand there.
bool CCupboardsPuzzle::FindHover(const SCupboardsPointer& pointer)
{
    ClearHover();
    for (int32_t i = 0; i < kPlaceCount; ++i) {
        const CPlace& place = m_places[i];
        if (!place.empty) {
            if (IsPointOnCup(i, pointer.x, pointer.y)) {
                m_hoverCup = i;
                break;
            }
            continue;
        }
        // Also guards the lookup below, which uses m_selected as an index.
        if (m_selected < 0 || !place.reachable)
            continue;
        const CCupSign& sign = m_signs[m_places[m_selected].cup];
        float width = 0.0f, height = 0.0f;
        FrameSize(sign.sprite, width, height);
        if (InRect(pointer.x, pointer.y, place.x + sign.offsetX, place.y + sign.offsetY, width, height)) {
            m_hoverPlace = i;
            break;
        }
    }
    // During a move the hover indices are still filled and feed the glows, but the hand cursor is
    // withheld.
    return !m_moveCurve.IsAlive() && ((m_hoverPlace >= 0 && m_selected >= 0) || m_hoverCup >= 0);
}

void CCupboardsPuzzle::UpdateGlows(double dt, bool dragInput, bool solved)
{
    // At 2 per second a full fade takes half a second; a dt of 0.25 moves a glow by 0.5.
    const float step = kGlowSpeed * float(dt);
    for (int32_t i = 0; i < kPlaceCount; ++i) {
        CPlace& place = m_places[i];
        // In drag mode the preview glow follows the selected place instead of the hovered one, and
        // the hover and selection glows keep their values.
        if (dragInput) {
            place.previewGlow = Approach(place.previewGlow, i == m_selected, step);
            continue;
        }
        place.previewGlow = Approach(place.previewGlow, m_selected >= 0 && i == m_hoverPlace, step);
        place.hoverGlow = Approach(place.hoverGlow, i == m_hoverCup, step);
        place.selectGlow = Approach(place.selectGlow, solved || i == m_selected, step);
    }
}

// Exchanges what belongs to the cup; x, y and the glows stay with the place. A new field that
// travels with a cup must be added here, or it stays behind after a move.
void CCupboardsPuzzle::SwapCupBlocks(CPlace& a, CPlace& b)
{
    std::swap(a.cupSprite, b.cupSprite);
    std::swap(a.cupHighlight, b.cupHighlight);
    std::swap(a.empty, b.empty);
    std::swap(a.cupOffsetX, b.cupOffsetX);
    std::swap(a.cupOffsetY, b.cupOffsetY);
    std::swap(a.highlightOffsetX, b.highlightOffsetX);
    std::swap(a.highlightOffsetY, b.highlightOffsetY);
    std::swap(a.cup, b.cup);
}

bool CCupboardsPuzzle::AdvanceMove(double time, double dt)
{
    if (!m_moveCurve.IsAlive())
        return false;
    m_moveCurve->Update(time, dt);
    // A leg ends only once its end time has passed, and the next one starts at the current time,
    // so the overshoot is not carried over. A route of five places has four legs and takes
    // slightly more than four seconds.
    if (m_moveCurve->GetStart() + m_moveCurve->GetLength() < time) {
        ++m_moveStep;
        if (m_moveStep < int32_t(m_path.size()) - 1) {
            StartStep(time);
        } else {
            // Arrival: the selection follows the cup to the last place. The exchange must come
            // before SelectItem, which reads the new empty flags.
            m_selected = m_path.back();
            SwapCupBlocks(m_places[m_path.front()], m_places[m_path.back()]);
            m_moveCurve = nullptr;
            SelectItem(m_selected);
            for (CPlace& place : m_places)
                place.previewGlow = 0.0f;
            // A fresh clock restarts the selection pulse from 0 at the new place.
            m_clock = new Engine::KeyFramer::CEndlessTimeSpan(nullptr, time);
            m_clock->Update(time, 0.0);
        }
    }
    return m_moveCurve.IsAlive();
}

// Does nothing without a press. A hovered destination starts a move along m_path from leg 0; a
// hovered cup becomes the selection, replacing any earlier one; a click elsewhere keeps the
// selection.
void CCupboardsPuzzle::HandleClick(double time, const SCupboardsPointer& pointer)
{
    if (!pointer.pressed)
        return;
    if (m_hoverPlace >= 0 && m_selected >= 0) {
        m_sounds.PlayMove();
        if (FindPath(m_selected, m_hoverPlace, m_path)) {
            m_moveStep = 0;
            StartStep(time);
        }
    } else if (m_hoverCup >= 0) {
        m_sounds.PlayClick();
        SelectItem(m_hoverCup);
        m_selected = m_hoverCup;
    } else {
        m_sounds.PlayClick();
    }
}

// Sorts by the current y, so a sliding cup changes its depth on the way: halfway between y 100 and
// y 250 it is at 175, drawn after the places at 100 and before those at 250.
std::vector<int32_t> CCupboardsPuzzle::DepthOrder() const
{
    std::vector<int32_t> order;
    for (int32_t i = 0; i < kPlaceCount; ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int32_t a, int32_t b) { return GetItemPosition(a).y < GetItemPosition(b).y; });
    return order;
}
