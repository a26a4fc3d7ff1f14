#pragma once
// The per-frame depth order of what one room draws: its objects, the units standing in it and
// the walk-target marker. Each frame a room gathers its candidates (SDrawItem: what the order
// reads of an object, copied once per frame), and CRoomDrawOrder orders them:
//
// - an object with an outline of two or more points (a wall-like object) is a "line": a point
//   is behind it when it lies above the line on screen, and two lines compare by their depth
//   points (CompareDrawDepth);
// - any other pair of overlapping candidates is ordered by depth key (screen y), unless a line
//   overlapping one of them stands between them;
// - candidates whose screen rectangles do not overlap get no order at all;
// - the order is a relaxed topological sort: each round takes every candidate with the fewest
//   dependencies not yet drawn, so a cycle (which the rules above can make) never stalls it
//   and every candidate is drawn exactly once.
//
// The scratch lists live in the sorter and keep their storage between rooms and frames, so the
// sort allocates only when a room has more candidates than any before.
//
// The order depends on nothing but what the sort reads of the candidates, and most frames a
// room's candidates are those of the frame before: CKeptDrawOrder keeps a room's last
// candidates (their outlines copied) with their order, and sorts again only when any of that
// differs (a candidate moved, changed its outline or depth, came or went, or the list's order
// changed).
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"

namespace HotelObjects {
class IGameObject;
}

namespace HotelLevel {

struct SDrawItem
{
    HotelObjects::IGameObject* object = nullptr;
    // The screen rectangle (the object's GetRect without mask), in world pixels.
    Engine::Geometry::CRect rect;
    // The chosen outline: the "on" outline while the object is switched on and has one, else
    // its own; borrowed from the object for the frame.
    const Engine::Geometry::CVector2* outline = nullptr;
    int32_t outlineCount = 0;
    // The object's screen position (for a unit, its cell's world point, 50 lower while it
    // rests or gets up).
    Engine::Geometry::CVector2 depthPoint;
    float depthKey = 0.0f;
    // Bit 0x1 of the object's flag word.
    bool unit = false;
    // A particle emitter, or an object that carries one.
    bool effect = false;
    // The object's scene object is a mesh (kind 8).
    bool kind8 = false;
    // The effect takes part in the depth order (else it is drawn after the room's objects).
    bool mixWithObjects = false;
};

// Both rectangles non-empty and overlapping with some area (touching edges do not count).
bool RectsOverlap(const Engine::Geometry::CRect& a, const Engine::Geometry::CRect& b);

// 1: b is in front of a (drawn after it); 0: b is behind a; -1: no order between them (the
// same object, rectangles not overlapping, two units, no line between them, or a point
// beside the line's whole span).
int32_t CompareDrawDepth(const SDrawItem& a, const SDrawItem& b);

class CRoomDrawOrder
{
public:
    // The candidates' indices in drawing order; valid until the next call.
    const std::vector<int32_t>& Sort(const std::vector<SDrawItem>& items);

    // The dependencies found by the last Sort: for each candidate, the candidates to be drawn
    // before it (in the order they were found).
    const std::vector<std::vector<int32_t>>& GetDependencies() const { return m_dependencies; }

private:
    void FindDependencies(const std::vector<SDrawItem>& items);
    void RelaxedTopologicalSort(int32_t count);

    std::vector<int32_t> m_result;
    std::vector<std::vector<int32_t>> m_dependencies;
    // For each candidate, the candidates that wait for it (the dependencies turned round).
    std::vector<std::vector<int32_t>> m_dependents;
    std::vector<int32_t> m_unresolved;
    std::vector<int32_t> m_pointCarriers;
    std::vector<int32_t> m_chosen;
    std::vector<uint8_t> m_placed;
};

// A room's last order and what it was sorted from.
class CKeptDrawOrder
{
public:
    // The candidates' indices in drawing order, as CRoomDrawOrder::Sort gives them: the kept
    // order when the sort would read the same as last time, else sorted by `sorter` and kept.
    // Valid until the next call.
    const std::vector<int32_t>& Order(const std::vector<SDrawItem>& items, CRoomDrawOrder& sorter);
    // How many calls sorted (the rest reused the kept order).
    int64_t GetSortCount() const { return m_sorts; }

private:
    // What the sort reads of one candidate; the outline's points are copied into m_points.
    struct SKept
    {
        const HotelObjects::IGameObject* object;
        Engine::Geometry::CRect rect;
        int32_t outlineCount;
        Engine::Geometry::CVector2 depthPoint;
        float depthKey;
        bool unit;
    };
    bool Matches(const std::vector<SDrawItem>& items) const;

    bool m_kept = false;
    std::vector<SKept> m_items;
    std::vector<Engine::Geometry::CVector2> m_points;
    std::vector<int32_t> m_order;
    int64_t m_sorts = 0;
};

} // namespace HotelLevel
