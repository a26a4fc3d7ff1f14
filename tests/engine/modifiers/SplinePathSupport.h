#pragma once
// Paths for the spline modifiers' tests: straight nodes (handles a third of the way to their
// neighbours, so the parameter runs evenly), the open line across the unit square at y = 0.5
// and the closed square (0.2, 0.2)-(0.8, 0.8).
#include "engine/core/geometry/BezierPath.h"

namespace ModifierTest {

inline Engine::Geometry::CBezierNode StraightNode(Engine::Geometry::CVector3 point, Engine::Geometry::CVector3 previous,
                                                  Engine::Geometry::CVector3 next)
{
    Engine::Geometry::CBezierNode node;
    node.point = point;
    node.inHandle = point + (previous - point) * (1.0f / 3.0f);
    node.outHandle = point + (next - point) * (1.0f / 3.0f);
    return node;
}

// Path unit p is the point (p, 0.5).
inline void MakeLine(Engine::Geometry::CBezierPath& path)
{
    const Engine::Geometry::CVector3 a{0.0f, 0.5f, 0.0f};
    const Engine::Geometry::CVector3 b{1.0f, 0.5f, 0.0f};
    path.Nodes() = {StraightNode(a, a, b), StraightNode(b, a, b)};
    path.SetClosed(false);
}

// Four sides of equal length, clockwise on the screen from (0.2, 0.2).
inline void MakeSquare(Engine::Geometry::CBezierPath& path)
{
    const Engine::Geometry::CVector3 c[4] = {
        {0.2f, 0.2f, 0.0f}, {0.8f, 0.2f, 0.0f}, {0.8f, 0.8f, 0.0f}, {0.2f, 0.8f, 0.0f}};
    path.Nodes().clear();
    for (int i = 0; i < 4; ++i)
        path.Nodes().push_back(StraightNode(c[i], c[(i + 3) % 4], c[(i + 1) % 4]));
    path.SetClosed(true);
}

} // namespace ModifierTest
