#pragma once
// Archive transfers of the geometry values. Every field is one 4-byte transfer in the
// archive's byte order (little-endian), in field order; a short transfer throws the
// archive's error and leaves the fields already transferred in place.
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Archive.h"

namespace Engine {
namespace Geometry {

// x, then y.
void WritePoint(CArchive& ar, const CPoint& point);
void WriteVector2(CArchive& ar, const CVector2& vector);
void WriteVector3(CArchive& ar, const CVector3& vector);
void WriteVector4(CArchive& ar, const CVector4& vector);
// left, top, right, bottom.
void WriteVector4(CArchive& ar, const CRect& rect);

void Read2(CArchive& ar, CPoint& point);
void Read2(CArchive& ar, CVector2& vector);
void ReadVector3(CArchive& ar, CVector3& vector);
void ReadVector4(CArchive& ar, CVector4& vector);
void ReadVector4(CArchive& ar, CRect& rect);

} // namespace Geometry
} // namespace Engine
