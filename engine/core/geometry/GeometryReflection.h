#pragma once
// The geometry value types as reflected value types: CAXYZ, CVector2, CVector3,
// CVector4 and CPoint can travel in Engine::Reflection::CValue, compare for
// equality, add and subtract, print, and (CVector2 only) be read from text.
#include "engine/core/geometry/FloatToken.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/reflection/Reflection.h"

namespace Engine::Geometry {

// Registers the five types in the order CAXYZ, CVector2, CVector3, CVector4, CPoint.
// Called once, from the ordered list of registrations at start-up.
void RegisterGeometryTypes();

// The registration of one geometry type under its full name (for example
// "Engine::Geometry::CVector2"); RegisterGeometryTypes calls it for each type.
template <class T>
Engine::Reflection::CClassRegistration<T>& RegisterReflectedValueType(const CString& fullName);

template <>
Engine::Reflection::CClassRegistration<CAXYZ>& RegisterReflectedValueType<CAXYZ>(const CString& fullName);
template <>
Engine::Reflection::CClassRegistration<CVector2>& RegisterReflectedValueType<CVector2>(const CString& fullName);
template <>
Engine::Reflection::CClassRegistration<CVector3>& RegisterReflectedValueType<CVector3>(const CString& fullName);
template <>
Engine::Reflection::CClassRegistration<CVector4>& RegisterReflectedValueType<CVector4>(const CString& fullName);
template <>
Engine::Reflection::CClassRegistration<CPoint>& RegisterReflectedValueType<CPoint>(const CString& fullName);

} // namespace Engine::Geometry
