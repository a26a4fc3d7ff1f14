#pragma once
// The engine's small geometry value types: points, vectors, angle-axis rotations,
// quaternions, rectangles and 2x3, 3x4 and 4x4 matrices. Every value is a plain
// structure copied by value; the arithmetic works in 32-bit floats (integers for
// points and integer rectangles).
//
// Matrices act on column vectors: a point p maps to M * (p, 1), and a product A * B
// applies B first, then A.
#include <cstdint>

namespace Engine {

// The float sine.
float SinF(float x);

// Maps 0..1 onto 0..1 with zero slope at both ends.
float EaseInOutQuad(float t);

namespace Geometry {

// Lengths and determinants below this are treated as zero.
constexpr float kEpsilon = 0.00001f;

struct CPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const CPoint& other) const = default;
};

struct CVector2
{
    float x = 0.0f;
    float y = 0.0f;

    float Length() const;
    // Divides by the length when it exceeds kEpsilon; otherwise leaves the vector alone.
    void Normalize();
    // Turns the vector by an angle in radians.
    void Rotate(float angle);

    // Both components exactly equal.
    bool operator==(const CVector2& other) const { return x == other.x && y == other.y; }

    CVector2 operator+(const CVector2& o) const { return {x + o.x, y + o.y}; }
    CVector2 operator-(const CVector2& o) const { return {x - o.x, y - o.y}; }
    CVector2 operator*(float s) const { return {x * s, y * s}; }
};

// Distance of two 2-D points.
float Distance(const CVector2& a, const CVector2& b);

struct CVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    float Length() const;
    float LengthSquared() const { return x * x + y * y + z * z; }
    // Divides by the length when it exceeds kEpsilon; otherwise leaves the vector alone.
    void Normalize();

    bool operator==(const CVector3& o) const { return x == o.x && y == o.y && z == o.z; }

    CVector3 operator+(const CVector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    CVector3 operator-(const CVector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    CVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

float Dot(const CVector3& a, const CVector3& b);
CVector3 Cross(const CVector3& a, const CVector3& b);

struct CVector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    bool operator==(const CVector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

// A rotation by an angle (radians) about an axis.
// The default is angle 0 about the axis (1, 0, 0).
struct CAXYZ
{
    float angle = 0.0f;
    float x = 1.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CAXYZ& o) const { return angle == o.angle && x == o.x && y == o.y && z == o.z; }
};

struct CQuaternion
{
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The axis is used as given, not normalised.
    static CQuaternion FromAxisAngle(const CAXYZ& axisAngle);
    // Rotation by a about X, then b about Y, then c about Z.
    static CQuaternion FromEuler(float a, float b, float c);
    // All four components are 0 when the rotation has no usable axis.
    CAXYZ ToAxisAngle() const;
};

// Integer rectangle; right and bottom are exclusive.
struct CRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const CRect& other) const = default;
};

struct CRectF
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const CRectF& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Each component becomes floor(x + 0.5), the sum being stored as float first.
CPoint RoundToPoint(const CVector2& v);
CRect RoundRect(const CRectF& r);

bool RectContainsPoint(const CRect& rect, const CPoint& point);
// Open edges: rectangles that only touch do not intersect; an empty one never does.
bool IntersectsRect(const CRect& a, const CRect& b);
// Distance of the centres against the sum of the sizes: touching edges count.
bool IntersectsRectF(const CRectF& a, const CRectF& b);
bool IntersectRectF(const CRectF& a, const CRectF& b, CRectF& result);
void UnionRectF(const CRectF& a, const CRectF& b, CRectF& result);
void ExtendRectF(CRectF& rect, float dx, float dy);
void ScaleRectAroundCenter(CRectF& rect, float sx, float sy);

// Rows (m00, m01, tx), (m10, m11, ty); identity by default.
struct CMatrix23
{
    float m[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

    // Maps the rectangle (x0, y0)-(x1, y1) onto (0, 0)-(w, h).
    void SetRectMapping(float x0, float y0, float x1, float y1, float w, float h);
    // First row (translation included) times sx, second row times sy.
    void Scale(float sx, float sy);
    // M := M * R, R the rotation by the angle; the translation is unchanged.
    void Rotate(float angle);
    // M := M * translation by -p.
    void SubtractTransformed(const CVector2& p);
    // A copy of the matrix when its linear part is singular.
    CMatrix23 Inverse() const;
    CVector2 TransformPoint(const CVector2& p) const;

    // result = b * a (a applied first).
    static void Multiply(CMatrix23& result, const CMatrix23& a, const CMatrix23& b);
};

// Three rows of four; the fourth column is the translation, with an implied fourth
// row (0, 0, 0, 1). Identity by default.
struct CMatrix34
{
    float m[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

    static CMatrix34 FromQuaternion(const CQuaternion& q);
    // The inverse rotation of the quaternion.
    static CMatrix34 FromQuaternionTransposed(const CQuaternion& q);
    static CMatrix34 RotationX(float angle);
    static CMatrix34 RotationY(float angle);
    static CMatrix34 RotationZ(float angle);

    // result = *this * other. result may be one of the operands.
    void Multiply(CMatrix34& result, const CMatrix34& other) const;
    CVector3 TransformPoint(const CVector3& p) const;
    // A copy of the matrix when the determinant of its 3x3 part is below kEpsilon.
    CMatrix34 Inverse() const;
    void ScaleRows(float sx, float sy, float sz);
    void ScaleRowsByVector(const CVector3& s);
    // Column j times its factor; d scales the translation.
    void ScaleColumns(float a, float b, float c, float d);
    // M := M * RotationZ(angle).
    void RotateZ(float angle);
    // M := M * translation by -v.
    void PreTranslate(const CVector3& v);
    void PreTranslate(float x, float y, float z);
};

// Four rows of four; identity by default.
struct CMatrix44
{
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    static CMatrix44 FromMatrix34(const CMatrix34& m34);
    static CMatrix44 Ortho(float l, float r, float b, float t, float n, float f);
    static CMatrix44 Frustum(float l, float r, float b, float t, float n, float f);

    // result = other * *this. result may be one of the operands.
    void Multiply(CMatrix44& result, const CMatrix44& other) const;
    // The first three columns of every row times a, b, c.
    void ScaleXYZColumns(float a, float b, float c);
};

} // namespace Geometry
} // namespace Engine
