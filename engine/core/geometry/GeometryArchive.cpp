/*
 * Moves points, vectors and rectangles to and from a CArchive one field at a time, adding no tag
 * or count around them. Each reader takes fields in the order the matching writer puts them, so
 * both sides must change together, and the caller has to know which type comes next in the
 * archive.
 */
#include "engine/core/geometry/GeometryArchive.h"

namespace Engine {
namespace Geometry {

void WritePoint(CArchive& ar, const CPoint& point)
{
    ar.WriteInt(point.x);
    ar.WriteInt(point.y);
}

void WriteVector2(CArchive& ar, const CVector2& vector)
{
    ar.WriteFloat(vector.x);
    ar.WriteFloat(vector.y);
}

void WriteVector3(CArchive& ar, const CVector3& vector)
{
    ar.WriteFloat(vector.x);
    ar.WriteFloat(vector.y);
    ar.WriteFloat(vector.z);
}

void WriteVector4(CArchive& ar, const CVector4& vector)
{
    ar.WriteFloat(vector.x);
    ar.WriteFloat(vector.y);
    ar.WriteFloat(vector.z);
    ar.WriteFloat(vector.w);
}

// Shares its name with the CVector4 overload; the argument type alone decides between four floats
// and four integers.
void WriteVector4(CArchive& ar, const CRect& rect)
{
    ar.WriteInt(rect.left);
    ar.WriteInt(rect.top);
    ar.WriteInt(rect.right);
    ar.WriteInt(rect.bottom);
}

void Read2(CArchive& ar, CPoint& point)
{
    ar.ReadInt(point.x);
    ar.ReadInt(point.y);
}

void Read2(CArchive& ar, CVector2& vector)
{
    ar.ReadInt(vector.x);
    ar.ReadInt(vector.y);
}

void ReadVector3(CArchive& ar, CVector3& vector)
{
    ar.ReadInt(vector.x);
    ar.ReadInt(vector.y);
    ar.ReadInt(vector.z);
}

void ReadVector4(CArchive& ar, CVector4& vector)
{
    ar.ReadInt(vector.x);
    ar.ReadInt(vector.y);
    ar.ReadInt(vector.z);
    ar.ReadInt(vector.w);
}

void ReadVector4(CArchive& ar, CRect& rect)
{
    ar.ReadInt(rect.left);
    ar.ReadInt(rect.top);
    ar.ReadInt(rect.right);
    ar.ReadInt(rect.bottom);
}

} // namespace Geometry
} // namespace Engine
