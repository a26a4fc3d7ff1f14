#pragma once
// Shared pieces of the spline modifiers' tests: straight nodes (handles a third of the way to
// their neighbours, so the parameter runs evenly), the open line across the unit square at
// y = 0.5, the closed square (0.2, 0.2)-(0.8, 0.8), and a modifier made by its registered name
// with its property names.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/geometry/BezierPath.h"
#include "engine/place/PlaceModifier.h"
#include "engine/reflection/Reflection.h"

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

// The modifier of type T made through its registered constructor for the mesh, checked to be
// of that class, and the names of its reflected properties in registration order.
template <class T>
std::unique_ptr<T> MakeByName(const char* name, PlaceSDK::CPlaceMeshObject* mesh, std::vector<std::string>& properties)
{
    Engine::Reflection::CValueList arguments;
    arguments.push_back(Engine::Reflection::CValue(mesh));
    std::unique_ptr<PlaceSDK::CPlaceBaseMeshModifier> made(PlaceSDK::CreateMeshModifier(Engine::CString(name), arguments));
    EXPECT_EQ(PlaceSDK::GetModifierTypeName(*made), Engine::CString(name));
    std::vector<Engine::Reflection::CPropertyInfo*> infos;
    Engine::Reflection::TypeOf<T>()->GetAllProperties(infos);
    for (const Engine::Reflection::CPropertyInfo* info : infos)
        properties.emplace_back(info->GetName().c_str());
    T* typed = Engine::DynamicCast<T>(made.get());
    EXPECT_NE(typed, nullptr);
    if (typed)
        made.release();
    return std::unique_ptr<T>(typed);
}

// Writes the property of the modifier through the registry.
template <class T, class V>
void SetByProperty(T& modifier, const char* property, V value)
{
    Engine::Reflection::CValue self(&modifier);
    Engine::Reflection::TypeOf<T>()
        ->FindProperty(Engine::CString(property), Engine::Reflection::TypeOf<V>(), false)
        ->SetValue(self, Engine::Reflection::CValue(value));
}

} // namespace ModifierTest
