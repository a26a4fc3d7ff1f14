/*
 * Lets a torn letter's pieces be pointed at, dragged, snapped together and restacked from pointer
 * input alone. Build reads and scatters the pieces, shares seam points between overlapping ones
 * and links neighbours; outlines and points stay in letter coordinates, and play displaces a piece
 * only through posX and posY. UpdateDrag then hovers, presses, moves or releases one group per
 * step, and a release shifts nearby neighbours, sets their joined bits and restacks. These stages
 * share the group, candidate and offset lists. Once it returns false, Assemble can slide the
 * pieces home.
 */
#include "game/minigames/MiniGamePaperPieces.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/core/geometry/BezierPath.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/placefile/PlaceObjectGeometry.h"

namespace HotelMiniGames::PaperLocal {

namespace PaperPF = Engine::Graphics::PlaceFile;

// Two seam points closer than this are partners.
constexpr float kPaperPartnerReach = 10.0f;
// Flattening tolerance of a piece's outline, in pixels.
constexpr float kPaperOutlineTolerance = 2.0f;
// Highlight change per second.
constexpr float kPaperHighlightSpeed = 4.0f;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where a plain cast would cut
// towards zero.
int32_t PaperRoundHalfUp(float v) { return int32_t(std::floor(v + 0.5f)); }
int32_t PaperRoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

} // namespace HotelMiniGames::PaperLocal

using namespace HotelMiniGames::PaperLocal;

// ---- Connection points ----

bool CHotelMiniGamePaperPuzzlePart::CConnectionPoint::TryPartner(CConnectionPoint& q)
{
    // The link is one-way: only this point's partner changes, and a later q within reach replaces
    // an earlier one. The limit itself is out: dx 6 and dy 8 give 10 and no partner.
    const float dx = x - q.x, dy = y - q.y;
    if (std::sqrt(dx * dx + dy * dy) >= kPaperPartnerReach)
        return false;
    partner = &q;
    return true;
}

// ---- Pieces ----

CHotelMiniGamePaperPuzzlePart::CHotelMiniGamePaperPuzzlePart(CPaperBoard* owner, PaperPF::CPlaceFileObject* object)
    : board(owner)
{
    if (!object)
        return;
    placeObject = object;
    const PlaceSDK::CPlaceTransform& t = object->GetObject()->Transform();
    const float px = t.position.x, py = t.position.y;
    const float w = t.size.x * t.scale.x, h = t.size.y * t.scale.y;
    // The position marks the pivot: px 300, w 80 and pivot 0.5 give left 260 and right 340. Adding
    // the rounded size to the rounded corner keeps the width independent of the position's
    // fraction.
    left = PaperRoundHalfUp(px - w * t.pivot.x);
    top = PaperRoundHalfUp(py - h * t.pivot.y);
    right = left + PaperRoundHalfUp(w);
    bottom = top + PaperRoundHalfUp(h);
    // The object's path in letter coordinates, flattened for the hit test.
    Engine::Geometry::CBezierPath path;
    PaperPF::GetWorldSpline(path, *object);
    if (!path.Nodes().empty())
        path.Flatten(outline.Points(), kPaperOutlineTolerance);
    // The point properties (stored relative to the object, in name order) in letter pixels.
    for (const auto& [name, value] : object->GetPropertySet().GetValues()) {
        (void)name;
        if (const auto* point = Engine::DynamicCast<PlaceSDK::CPlaceControlPointValue>(value)) {
            const Engine::Geometry::CVector2 v = point->GetValue();
            AddConnectionPoint(float(PaperRoundHalfUp(px + v.x * t.scale.x)), float(PaperRoundHalfUp(py + v.y * t.scale.y)));
        }
    }
    // Home is the rounded pivot point, not the corner. Position starts equal to it, so a new piece
    // is undisplaced until Build scatters it.
    homeX = posX = PaperRoundHalfUp(px);
    homeY = posY = PaperRoundHalfUp(py);
    width = right - left;
    height = bottom - top;
    attachDistance = 100.0f;
}

CHotelMiniGamePaperPuzzlePart::~CHotelMiniGamePaperPuzzlePart() = default;

void CHotelMiniGamePaperPuzzlePart::AddConnectionPoint(float x, float y)
{
    points.push_back(Engine::ref_ptr<CConnectionPoint>(new CConnectionPoint(x, y)));
}

void CHotelMiniGamePaperPuzzlePart::AddConnectionPointAt(float x, float y)
{
    AddConnectionPoint(float(PaperRoundHalfUp(x)), float(PaperRoundHalfUp(y)));
}

bool CHotelMiniGamePaperPuzzlePart::FindPartnerPoint(CConnectionPoint& q)
{
    for (const auto& p : points)
        if (p->TryPartner(q))
            return true;
    return false;
}

void CHotelMiniGamePaperPuzzlePart::AddNeighbour(CHotelMiniGamePaperPuzzlePart* piece)
{
    // neighbours[i] and joined[i] belong together, so both grow in one step. A piece is entered
    // once per matched point and can be listed twice; IsJoinedTo and Join both stop at its first
    // entry.
    neighbours.push_back(piece);
    joined.push_back(false);
}

bool CHotelMiniGamePaperPuzzlePart::IsJoinedTo(const CHotelMiniGamePaperPuzzlePart* piece) const
{
    for (size_t i = 0; i < neighbours.size(); ++i)
        if (neighbours[i] == piece)
            return joined[i];
    return false;
}

void CHotelMiniGamePaperPuzzlePart::Join(const CHotelMiniGamePaperPuzzlePart* piece)
{
    for (size_t i = 0; i < neighbours.size(); ++i)
        if (neighbours[i] == piece) {
            joined[i] = true;
            return;
        }
}

bool CHotelMiniGamePaperPuzzlePart::IsComplete() const
{
    return std::all_of(joined.begin(), joined.end(), [](bool bit) { return bit; });
}

bool CHotelMiniGamePaperPuzzlePart::GetSnapOffset(const CHotelMiniGamePaperPuzzlePart& p, int32_t& offsetX,
                                                  int32_t& offsetY) const
{
    // Home minus position is the negated displacement, so for partners at one letter spot ex is
    // just the difference of the two. With both points at 100, this piece displaced by 50 and p by
    // 30, ex is 50 - 70 = -20, and the offset of 20 gives p the same displacement of 50.
    const float dgx = float(homeX - posX), dgy = float(homeY - posY);
    const float dpx = float(p.homeX - p.posX), dpy = float(p.homeY - p.posY);
    bool found = false;
    for (const auto& a : points) {
        const float ax = a->x + dgx, ay = a->y + dgy;
        const CConnectionPoint* partner = a->GetPartner();
        if (!partner)
            continue;
        for (const auto& b : p.points) {
            if (b.Get() != partner)
                continue;
            const float ex = ax - (b->x + dpx), ey = ay - (b->y + dpy);
            const float d = std::sqrt(ex * ex + ey * ey);
            // This piece's attach distance decides, not p's, and a distance equal to it is out of
            // reach. Without a pair the offsets keep the caller's values.
            if (attachDistance > d) {
                found = true;
                offsetX = PaperRoundHalfUp(-ex);
                offsetY = PaperRoundHalfUp(-ey);
            }
        }
    }
    return found;
}

void CHotelMiniGamePaperPuzzlePart::UpdateHighlight(double step)
{
    // The value runs against the flag: it falls to 0 while highlighted and climbs back to 1
    // otherwise. A full change takes a quarter of a second; a step of 0.05 moves it by 0.2.
    const float change = kPaperHighlightSpeed * float(step);
    highlight = highlighted ? std::max(0.0f, highlight - change) : std::min(1.0f, highlight + change);
}

bool CHotelMiniGamePaperPuzzlePart::Hit(int32_t x, int32_t y) const
{
    if (!placeObject)
        return false;
    // The pointer is carried back into letter coordinates, where the outline lies: home 200,
    // position 250 and pointer 260 test letter point 210.
    const int32_t lx = x + homeX - posX, ly = y + homeY - posY;
    return left <= lx && lx < right && top <= ly && ly < bottom && outline.Contains(float(lx), float(ly));
}

// ---- The board ----

void CPaperBoard::AddPiece(const Engine::ref_ptr<CPiece>& piece)
{
    // Number and stack entry are taken before the piece goes in, so both equal its index. The
    // group walks index their visited flags by number, so reordering pieces would break them.
    piece->number = int32_t(pieces.size());
    piece->board = this;
    stack.push_back(pieces.size());
    pieces.push_back(piece);
}

std::vector<CPaperBoard::CPiece*> CPaperBoard::DrawOrder() const
{
    std::vector<CPiece*> order;
    order.reserve(pieces.size());
    for (size_t i : stack)
        if (i < pieces.size())
            order.push_back(pieces[i].Get());
    return order;
}

CPaperBoard::CPiece* CPaperBoard::TopPieceAt(int32_t x, int32_t y) const
{
    // Walks the draw order backwards, so the pointer takes the piece seen on top. Testing before
    // lowering k avoids an unsigned wrap at 0.
    for (size_t k = stack.size(); k-- > 0;)
        if (stack[k] < pieces.size() && pieces[stack[k]]->Hit(x, y))
            return pieces[stack[k]].Get();
    return nullptr;
}

void CPaperBoard::Restack()
{
    // Each piece's joined group and the group's size.
    constexpr size_t kNone = size_t(-1);
    std::vector<size_t> groupOf(pieces.size(), kNone), sizes;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (groupOf[i] != kNone)
            continue;
        const size_t id = sizes.size();
        sizes.push_back(0);
        groupOf[i] = id;
        std::vector<CPiece*> open{pieces[i].Get()};
        while (!open.empty()) {
            CPiece* p = open.back();
            open.pop_back();
            ++sizes[id];
            for (size_t k = 0; k < p->neighbours.size() && k < p->joined.size(); ++k) {
                const CPiece* n = p->neighbours[k];
                if (!p->joined[k] || !n || size_t(n->number) >= pieces.size() || groupOf[size_t(n->number)] != kNone)
                    continue;
                // Marked when queued, not when taken out, so a piece reachable by two routes is
                // counted once in its group's size.
                groupOf[size_t(n->number)] = id;
                open.push_back(pieces[size_t(n->number)].Get());
            }
        }
    }
    const size_t dropped = putDown && size_t(putDown->number) < pieces.size() ? groupOf[size_t(putDown->number)] : kNone;
    // Large groups come first and are drawn lowest. Among equal sizes the group holding putDown
    // goes last, and the stable sort keeps the earlier order of the rest. With A, B and C joined
    // and D and E loose, dropping D gives A B C E D.
    std::stable_sort(stack.begin(), stack.end(), [&](size_t a, size_t b) {
        const size_t sa = sizes[groupOf[a]], sb = sizes[groupOf[b]];
        if (sa != sb)
            return sa > sb;
        return groupOf[a] != dropped && groupOf[b] == dropped;
    });
}

void CPaperBoard::SetTable(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Keeps the overlap of table and field: a table from 100 to 1000 across gives 100 to 920. An
    // empty overlap is not stored, since Move could not satisfy a left bound beyond the right one.
    const int32_t l = std::max(left, kFieldLeft), t = std::max(top, kFieldTop);
    const int32_t r = std::min(right, kFieldRight), b = std::min(bottom, kFieldBottom);
    if (l >= r || t >= b) {
        CLog::Get().WriteLine("CHotelMiniGamePaper : the letter's table (%d, %d) - (%d, %d) lies off the field; "
                              "the pieces are kept within the field",
                              left, top, right, bottom);
        fieldLeft = kFieldLeft, fieldTop = kFieldTop, fieldRight = kFieldRight, fieldBottom = kFieldBottom;
        return;
    }
    fieldLeft = l, fieldTop = t, fieldRight = r, fieldBottom = b;
}

void CPaperBoard::Build(PaperPF::CPlaceFile& place, float attachDistance, int32_t maxShiftX, int32_t maxShiftY,
                        int32_t referenceWidth, int32_t referenceHeight, Engine::CRandom& random)
{
    PaperPF::CPlaceFileLayer* layer = place.GetLayer(kPaperPiecesLayer);
    // The shifts are divisors: a maximum below 1 leaves that axis unscattered.
    if (maxShiftX < 1 || maxShiftY < 1)
        CLog::Get().WriteLine("CHotelMiniGamePaper : the scatter maximum %d x %d is below 1, such an axis is not "
                              "scattered",
                              maxShiftX, maxShiftY);
    const uint32_t mx = uint32_t(std::max(maxShiftX, 1)), my = uint32_t(std::max(maxShiftY, 1));
    for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects()) {
        Engine::ref_ptr<CPiece> piece(new CPiece(this, PaperPF::CPlaceFileObject::Of(object)));
        piece->attachDistance = attachDistance;
        // All four draws are made even for an unscattered axis, so the generator advances equally
        // per piece. Reordering them would change the layout that a given generator state yields.
        const uint32_t a = random.Next(), b = random.Next(), c = random.Next(), d = random.Next();
        // The remainders become signed before subtracting, as an unsigned difference would wrap.
        // With my 100, remainders 70 and 20 give 50, and the range is -99 to 99.
        const int32_t dy = int32_t(a % my) - int32_t(b % my);
        const int32_t dx = int32_t(c % mx) - int32_t(d % mx);
        piece->posX = referenceWidth / 2 + dx;
        piece->posY = referenceHeight / 2 + dy;
        AddPiece(piece);
    }
    Link();
}

void CPaperBoard::ShareConnectionPoints()
{
    for (size_t p = 0; p < pieces.size(); ++p) {
        CPiece& piece = *pieces[p];
        // Copies appended to this piece while its own points are walked are walked too.
        for (size_t i = 0; i < piece.points.size(); ++i) {
            const float cx = piece.points[i]->x, cy = piece.points[i]->y;
            const int32_t ix = int32_t(cx), iy = int32_t(cy);
            for (const auto& other : pieces) {
                // Skipping the piece itself keeps the list being walked from growing. A copy given
                // to a later piece is passed on in that piece's turn; one given to an earlier
                // piece is not walked again.
                if (other->number == piece.number)
                    continue;
                if (other->left <= ix && ix < other->right && other->top <= iy && iy < other->bottom &&
                    other->outline.Contains(float(ix), float(iy)))
                    other->AddConnectionPointAt(cx, cy);
            }
        }
    }
}

void CPaperBoard::LinkNeighbours(CPiece& piece)
{
    // FindPartnerPoint sets partners only on this piece's points, so links become mutual because
    // Link runs this for each piece. The loop goes on after a match, as GetSnapOffset can pair
    // only points that have a partner.
    for (const auto& other : pieces) {
        if (other.Get() == &piece)
            continue;
        for (const auto& q : other->points)
            if (piece.FindPartnerPoint(*q))
                piece.AddNeighbour(other.Get());
    }
}

void CPaperBoard::ClearHighlights()
{
    for (const auto& piece : pieces)
        piece->highlighted = false;
}

void CPaperBoard::StoreStartPositions()
{
    for (const auto& piece : pieces) {
        piece->startX = piece->posX;
        piece->startY = piece->posY;
    }
}

void CPaperBoard::Assemble(float s)
{
    for (const auto& piece : pieces) {
        // Works from the stored start, not the current position, so rounding does not build up
        // over the frames: start 500, home 300 and s 0.25 give 450.
        piece->posX = PaperRoundHalfUp(float(piece->startX) + float(piece->homeX - piece->startX) * s);
        piece->posY = PaperRoundHalfUp(float(piece->startY) + float(piece->homeY - piece->startY) * s);
    }
}

bool CPaperBoard::IsAtHome() const
{
    return std::all_of(pieces.begin(), pieces.end(),
                       [](const auto& piece) { return piece->posX == piece->homeX && piece->posY == piece->homeY; });
}

bool CPaperBoard::IsInGroup(const CPiece* piece) const
{
    return std::find(group.begin(), group.end(), piece) != group.end();
}

void CPaperBoard::Visit(CPiece* piece, std::vector<bool>& visited)
{
    if (visited[size_t(piece->number)])
        return;
    visited[size_t(piece->number)] = true;
    for (size_t i = 0; i < piece->neighbours.size(); ++i) {
        if (!piece->joined[i])
            continue;
        CPiece* next = piece->neighbours[i];
        if (!IsInGroup(next))
            group.push_back(next);
        Visit(next, visited);
    }
}

void CPaperBoard::CollectGroup(CPiece* piece)
{
    group.assign(1, piece);
    std::vector<bool> visited(pieces.size(), false);
    Visit(piece, visited);
}

bool CPaperBoard::Reach(const CPiece* x, const CPiece* b, std::vector<bool>& visited) const
{
    // Tested before the visited flag, so a piece counts as connected to itself. The flag ends the
    // recursion where joined pieces form a ring.
    if (x == b)
        return true;
    if (visited[size_t(x->number)])
        return false;
    visited[size_t(x->number)] = true;
    for (size_t i = 0; i < x->neighbours.size(); ++i)
        if (x->joined[i] && Reach(x->neighbours[i], b, visited))
            return true;
    return false;
}

bool CPaperBoard::AreConnected(const CPiece* a, const CPiece* b) const
{
    std::vector<bool> visited(pieces.size(), false);
    return Reach(a, b, visited);
}

void CPaperBoard::FindSnapCandidates()
{
    candidates.clear();
    candidateOffsets.clear();
    for (const auto& p : pieces) {
        if (IsInGroup(p.Get()))
            continue;
        for (CPiece* g : group) {
            int32_t ox = 0, oy = 0;
            // A piece within reach of two group members is entered twice, each time with its own
            // offset; both lists share one index. Move needs the result only for highlights,
            // Release also for moving and joining.
            if (g->GetSnapOffset(*p, ox, oy)) {
                p->highlighted = true;
                candidates.push_back(p.Get());
                candidateOffsets.emplace_back(ox, oy);
            }
        }
    }
}

void CPaperBoard::Press(const SPaperPointer& pointer)
{
    dragging = true;
    putDown = nullptr;
    groupOffsets.clear();
    for (size_t i = 0; i < group.size(); ++i) {
        const CPiece& g = *group[i];
        // The box is centred on the position with integer halves: position 400 and width 81 give
        // 360 to 441. The first piece seeds the union, so UpdateDrag must have filled the group
        // before a press.
        const int32_t l = g.posX - g.width / 2, t = g.posY - g.height / 2;
        const int32_t r = l + (g.right - g.left), b = t + (g.bottom - g.top);
        if (i == 0) {
            startLeft = l, startTop = t, startRight = r, startBottom = b;
        } else {
            startLeft = std::min(startLeft, l), startTop = std::min(startTop, t);
            startRight = std::max(startRight, r), startBottom = std::max(startBottom, b);
        }
        groupOffsets.emplace_back(g.posX - pointer.x, g.posY - pointer.y);
    }
    boxOffsetX = startLeft - pointer.x;
    boxOffsetY = startTop - pointer.y;
}

void CPaperBoard::Move(const SPaperPointer& pointer)
{
    ClearHighlights();
    // The box follows the raw pointer, then the pointer is corrected instead of each piece: box
    // offset -40 and pointer 100 put the left edge at 60, so a field starting at 80 makes qx 120.
    // The pieces share one correction and stay aligned, and offsets dating from the press prevent
    // drift.
    const int32_t newLeft = boxOffsetX + pointer.x, newTop = boxOffsetY + pointer.y;
    const int32_t newRight = startRight + newLeft - startLeft, newBottom = startBottom + newTop - startTop;
    int32_t qx = pointer.x, qy = pointer.y;
    if (newLeft < fieldLeft)
        qx += fieldLeft - newLeft;
    if (newTop < fieldTop)
        qy += fieldTop - newTop;
    if (newRight > fieldRight)
        qx += fieldRight - newRight;
    if (newBottom > fieldBottom)
        qy += fieldBottom - newBottom;
    for (size_t i = 0; i < group.size() && i < groupOffsets.size(); ++i) {
        group[i]->posX = groupOffsets[i].first + qx;
        group[i]->posY = groupOffsets[i].second + qy;
        group[i]->highlighted = true;
    }
    FindSnapCandidates();
}

void CPaperBoard::Release()
{
    dragging = false;
    putDown = group.empty() ? nullptr : group.front();
    ClearHighlights();
    FindSnapCandidates();
    std::vector<bool> moved(pieces.size(), false);
    for (CPiece* g : group) {
        for (size_t k = 0; k < candidates.size(); ++k) {
            CPiece* c = candidates[k];
            if (std::find(g->neighbours.begin(), g->neighbours.end(), c) == g->neighbours.end())
                continue;
            // The first entry for c moves it with the pieces hanging on it; the flag stops later
            // entries from shifting them again by offsets measured before the move.
            if (!moved[size_t(c->number)]) {
                const auto [ox, oy] = candidateOffsets[k];
                c->posX += ox;
                c->posY += oy;
                moved[size_t(c->number)] = true;
                for (const auto& u : pieces) {
                    if (u->number == c->number || moved[size_t(u->number)])
                        continue;
                    if (c->IsJoinedTo(u.Get()) || AreConnected(c, u.Get())) {
                        u->posX += ox;
                        u->posY += oy;
                        moved[size_t(u->number)] = true;
                    }
                }
            }
            // Joined only after the move: with the bit already set, AreConnected would reach the
            // dragged group through g and shift it too. Both sides are set because Visit and
            // IsComplete read a piece's own bits.
            g->Join(c);
            c->Join(g);
        }
    }
    Restack();
}

bool CPaperBoard::UpdateDrag(double step, const SPaperPointer& pointer)
{
    // Solved (every piece joined to its neighbours) or empty: the glide home starts here.
    if (pieces.empty() ||
        std::all_of(pieces.begin(), pieces.end(), [](const auto& piece) { return piece->IsComplete(); })) {
        ClearHighlights();
        StoreStartPositions();
        return false;
    }
    // Not dragging: the piece under the pointer and its group are hovered; one group of all the
    // pieces is solved.
    if (!dragging) {
        // Skipped while dragging, so hover, hovered and group stay as they were at the press until
        // the release, wherever the pointer goes.
        hover = false;
        hovered.Reset();
        ClearHighlights();
        if (CPiece* top = TopPieceAt(pointer.x, pointer.y)) {
            hover = true;
            hovered = top;
        }
        if (hover) {
            CollectGroup(hovered.Get());
            // The group just put down shows as it lies while the pointer rests on it: lit
            // see-through it would still look held. Once the pointer is over no piece of it,
            // hovering lights it again.
            if (putDown && !IsInGroup(putDown))
                putDown = nullptr;
            if (!putDown)
                for (CPiece* g : group)
                    g->highlighted = true;
        } else {
            putDown = nullptr;
            // With nothing under the pointer, the first piece's group still serves the size test
            // below: if all are joined, any piece collects them all.
            CollectGroup(pieces.front().Get());
        }
        if (group.size() == pieces.size()) {
            ClearHighlights();
            StoreStartPositions();
            return false;
        }
    }
    // The button held over a piece picks up its group or moves it; let go, the group is dropped.
    if (pointer.leftDown && hover) {
        if (!dragging)
            Press(pointer);
        else
            Move(pointer);
    } else if (dragging) {
        // The group goes where the button was let go: the moves that came with the release (a
        // quick flick within one frame) still carry it there.
        Move(pointer);
        Release();
    }
    // Highlights follow the hover.
    for (const auto& piece : pieces)
        piece->UpdateHighlight(step);
    return true;
}
