/*
 * Turns a room's draw candidates into a list of indices, back to front. Pairwise tests of
 * rectangles, outlines and depth keys build a graph of what must be drawn before what, and rounds
 * over that graph emit the indices. A keeper in front of the sort compares the candidates with a
 * copy of the previous ones and sorts again only on a difference. Both hand out references to
 * their own lists, which a later call may overwrite.
 */
#include "game/level/RoomDrawOrder.h"

#include <algorithm>

namespace HotelLevel {

using Engine::Geometry::CRect;
using Engine::Geometry::CVector2;

bool RectsOverlap(const CRect& a, const CRect& b)
{
    // Without this an empty rectangle inside the other would pass: zero width at x 5 against 0 to
    // 10 gives 5 < 10 and 0 < 5.
    if (a.left >= a.right || a.top >= a.bottom || b.left >= b.right || b.top >= b.bottom)
        return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

namespace {

// Which side of the line the point lies: the cross product with the first segment whose x span
// holds the point; false (no answer) when none does.
bool SideOfLine(const SDrawItem& line, const CVector2& p, float& side)
{
    for (int32_t i = 0; i + 1 < line.outlineCount; ++i) {
        const CVector2& a = line.outline[i];
        const CVector2& b = line.outline[i + 1];
        // Both ends count, so a shared corner belongs to the earlier segment. A segment running
        // from right to left holds no point.
        if (a.x <= p.x && p.x <= b.x) {
            // Positive means the point has the larger y: for the segment (0,10) to (20,10) and the
            // point (5,14) this is 4 * 20 - 0 * 5 = 80.
            side = (p.y - a.y) * (b.x - a.x) - (b.y - a.y) * (p.x - a.x);
            return true;
        }
    }
    return false;
}

} // namespace

int32_t CompareDrawDepth(const SDrawItem& a, const SDrawItem& b)
{
    // Two null objects do not count as the same one; only their addresses tell such candidates
    // apart.
    if (&a == &b || (a.object && a.object == b.object) || !RectsOverlap(a.rect, b.rect) || (a.unit && b.unit))
        return -1;
    const int32_t na = a.outlineCount;
    const int32_t nb = b.outlineCount;
    if (na <= 1 && nb <= 1)
        return -1;
    // Equal depths give 0 whichever line comes first, so each waits for the other and the sort has
    // to break the cycle.
    if (na > 1 && nb > 1)
        return b.depthPoint.y > a.depthPoint.y ? 1 : 0;
    float m = 0.0f;
    if (na > 1) {
        if (!SideOfLine(a, b.depthPoint, m))
            return -1;
        return m > 0.0f ? 1 : 0;
    }
    if (!SideOfLine(b, a.depthPoint, m))
        return -1;
    // The sign test is mirrored because here a is the point: a negative side puts it behind the
    // line b, so b is in front.
    return m < 0.0f ? 1 : 0;
}

const std::vector<int32_t>& CRoomDrawOrder::Sort(const std::vector<SDrawItem>& items)
{
    m_result.clear();
    const int32_t count = int32_t(items.size());
    if (count == 0)
        return m_result;
    FindDependencies(items);
    RelaxedTopologicalSort(count);
    return m_result;
}

void CRoomDrawOrder::FindDependencies(const std::vector<SDrawItem>& items)
{
    const int32_t count = int32_t(items.size());
    // Lists are emptied, never dropped: their storage serves the next room.
    if (int32_t(m_dependencies.size()) < count) {
        m_dependencies.resize(size_t(count));
        m_dependents.resize(size_t(count));
    }
    // Only the first count lists belong to this call; those beyond may still hold the indices of a
    // larger room.
    for (int32_t i = 0; i < count; ++i) {
        m_dependencies[size_t(i)].clear();
        m_dependents[size_t(i)].clear();
    }
    m_pointCarriers.clear();
    for (int32_t i = 0; i < count; ++i)
        if (items[size_t(i)].outlineCount > 0)
            m_pointCarriers.push_back(i);

    for (int32_t p = 0; p < count; ++p) {
        const SDrawItem& P = items[size_t(p)];
        // One point is enough here, while CompareDrawDepth needs two for a line. A pair with a
        // single-point outline and no line therefore gets no dependency.
        const bool pCarries = P.outlineCount > 0;
        for (int32_t q = 0; q < count; ++q) {
            if (p == q)
                continue;
            const SDrawItem& Q = items[size_t(q)];
            if (!RectsOverlap(P.rect, Q.rect))
                continue;
            bool before = false;
            if (pCarries || Q.outlineCount > 0) {
                // P lies behind Q.
                before = CompareDrawDepth(Q, P) == 0;
            } else if (P.depthKey < Q.depthKey) {
                // The keys must differ: candidates with equal keys get no order from this branch.
                before = true;
                for (int32_t w : m_pointCarriers) {
                    const SDrawItem& W = items[size_t(w)];
                    if (!RectsOverlap(W.rect, P.rect) && !RectsOverlap(W.rect, Q.rect))
                        continue;
                    const int32_t sideP = CompareDrawDepth(W, P);
                    const int32_t sideQ = CompareDrawDepth(W, Q);
                    // An answer of 0 or 1 requires overlap, so the wall must overlap both; the
                    // rectangle test above only skips work. Example: P has key 100, Q has 120, and
                    // the wall finds P in front (1) and Q behind (0). The key order is dropped,
                    // and the wall's own pairs give Q, wall, P.
                    if (sideP != sideQ && sideP >= 0 && sideQ >= 0) {
                        // A wall stands between them: its own order with each decides.
                        before = false;
                        break;
                    }
                }
            }
            if (before) {
                // Both lists are filled together: the sort counts a candidate's dependencies and
                // later takes one off for each matching dependent entry.
                m_dependencies[size_t(q)].push_back(p);
                m_dependents[size_t(p)].push_back(q);
            }
        }
    }
}

void CRoomDrawOrder::RelaxedTopologicalSort(int32_t count)
{
    m_unresolved.assign(size_t(count), 0);
    m_placed.assign(size_t(count), 0);
    for (int32_t i = 0; i < count; ++i)
        m_unresolved[size_t(i)] = int32_t(m_dependencies[size_t(i)].size());
    int32_t placed = 0;
    while (placed < count) {
        // The fewest unresolved dependencies among the candidates left: with an order free of
        // cycles that is 0; a cycle raises it instead of stopping the sort.
        int32_t fewest = count;
        for (int32_t i = 0; i < count; ++i)
            if (!m_placed[size_t(i)])
                fewest = std::min(fewest, m_unresolved[size_t(i)]);
        // Candidates of one round come out in input order. If A and B wait for each other and C
        // waits for both, the counts are 1, 1 and 2: A and B are taken first, then C drops to 0
        // and follows.
        m_chosen.clear();
        for (int32_t i = 0; i < count; ++i)
            if (!m_placed[size_t(i)] && m_unresolved[size_t(i)] <= fewest)
                m_chosen.push_back(i);
        for (int32_t i : m_chosen) {
            m_placed[size_t(i)] = 1;
            m_result.push_back(i);
        }
        placed += int32_t(m_chosen.size());
        // Only after the whole round: a candidate freed by this round waits for the next.
        for (int32_t i : m_chosen)
            for (int32_t dependent : m_dependents[size_t(i)])
                --m_unresolved[size_t(dependent)];
    }
}

bool CKeptDrawOrder::Matches(const std::vector<SDrawItem>& items) const
{
    // Without m_kept an empty list would match before anything had been sorted.
    if (!m_kept || items.size() != m_items.size())
        return false;
    // Runs through the outlines of all candidates, stored end to end; it stays aligned because the
    // outline counts are compared before the points.
    size_t point = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const SDrawItem& item = items[i];
        const SKept& kept = m_items[i];
        // The fields effect, kind8 and mixWithObjects are left out because the sort does not read
        // them. If it ever does, they must be kept and compared too.
        if (item.object != kept.object || item.unit != kept.unit || item.outlineCount != kept.outlineCount ||
            item.depthKey != kept.depthKey || item.depthPoint.x != kept.depthPoint.x ||
            item.depthPoint.y != kept.depthPoint.y || item.rect.left != kept.rect.left ||
            item.rect.top != kept.rect.top || item.rect.right != kept.rect.right || item.rect.bottom != kept.rect.bottom)
            return false;
        // An outline is borrowed from its object, which may have moved its points in place.
        for (int32_t k = 0; k < item.outlineCount; ++k, ++point)
            if (item.outline[k].x != m_points[point].x || item.outline[k].y != m_points[point].y)
                return false;
    }
    return true;
}

const std::vector<int32_t>& CKeptDrawOrder::Order(const std::vector<SDrawItem>& items, CRoomDrawOrder& sorter)
{
    if (Matches(items))
        return m_order;
    // Copied, because the sorter reuses its result list for the next call, which may be for
    // another room.
    m_order = sorter.Sort(items);
    ++m_sorts;
    m_items.clear();
    m_points.clear();
    for (const SDrawItem& item : items) {
        m_items.push_back({item.object, item.rect, item.outlineCount, item.depthPoint, item.depthKey, item.unit});
        m_points.insert(m_points.end(), item.outline, item.outline + item.outlineCount);
    }
    m_kept = true;
    return m_order;
}

} // namespace HotelLevel
