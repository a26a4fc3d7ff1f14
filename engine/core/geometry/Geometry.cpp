/*
 * Does the arithmetic behind the engine's vectors, rotations, rectangles and matrices. Rotations
 * pass from angle-axis or Euler angles through a quaternion into a matrix, and matrices are then
 * combined, scaled, inverted and applied to points. The 2x3 and 3x4 matrices leave their constant
 * last row out of storage, so products and inverses handle the translation column separately.
 * Products are built in a local matrix before being stored, which lets the output be one of the
 * inputs. Degenerate input is mostly handed back unchanged instead of being reported, so callers
 * get no error signal from a normalise or an inverse.
 */
#include "engine/core/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float SinF(float x)
{
    return std::sin(x);
}

// Two parabolas joined at t = 0.5, where both give 0.5; t = 0.25 gives 0.125 and t = 0.75 gives
// 0.875. The input is not clamped.
float EaseInOutQuad(float t)
{
    const float u = 2.0f * t;
    if (u < 1.0f)
        return 0.5f * u * u;
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

namespace Geometry {

// ---- Vectors ----

float CVector2::Length() const
{
    return std::sqrt(x * x + y * y);
}

void CVector2::Normalize()
{
    const float length = Length();
    if (length > kEpsilon)
    {
        const float inv = 1.0f / length;
        x *= inv;
        y *= inv;
    }
}

void CVector2::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both new components are computed before either is stored, because each needs the old x and
    // y. A quarter turn takes (1, 0) to (0, 1).
    const float nx = x * c - y * s;
    const float ny = y * c + x * s;
    x = nx;
    y = ny;
}

float Distance(const CVector2& a, const CVector2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float CVector3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void CVector3::Normalize()
{
    const float length = Length();
    if (length > kEpsilon)
    {
        const float inv = 1.0f / length;
        x *= inv;
        y *= inv;
        z *= inv;
    }
}

float Dot(const CVector3& a, const CVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CVector3 Cross(const CVector3& a, const CVector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- Conversion to integers ----

namespace {

int32_t RoundComponent(float v)
{
    // The sum is stored as float before flooring, so 0.49999997 rounds up.
    const float sum = v + 0.5f;
    // Floor, not the cast alone, keeps negatives consistent: -2.6 gives a sum of -2.1 and so -3,
    // where truncation would give -2.
    return static_cast<int32_t>(std::floor(sum));
}

} // namespace

CPoint RoundToPoint(const CVector2& v)
{
    return {RoundComponent(v.x), RoundComponent(v.y)};
}

// Edges are rounded one by one, so rectangles sharing an edge still share it, but the size can
// change: 0.4 to 1.6 becomes 0 to 2.
CRect RoundRect(const CRectF& r)
{
    return {RoundComponent(r.left), RoundComponent(r.top), RoundComponent(r.right), RoundComponent(r.bottom)};
}

// ---- Rotations ----

CQuaternion CQuaternion::FromAxisAngle(const CAXYZ& aa)
{
    // A quaternion holds the sine and cosine of half the angle. The result has unit length only if
    // the axis has.
    const float half = aa.angle * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), aa.x * s, aa.y * s, aa.z * s};
}

CAXYZ CQuaternion::ToAxisAngle() const
{
    // The vector part is the axis times the sine of the half angle, so dividing by that sine
    // recovers the axis; near zero the division would blow up. The angle comes out between 0 and
    // two pi.
    const float halfAngle = std::acos(w);
    const float s = std::sin(halfAngle);
    // A NaN (w slightly beyond 1) fails the test as well and gives the zero result.
    if (std::fabs(s) > 0.0001f)
        return {2.0f * halfAngle, x / s, y / s, z / s};
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// The expanded product of the three single-axis quaternions, Z * Y * X. With b and c at 0 it
// reduces to w = ca, x = sa, the plain rotation about X.
CQuaternion CQuaternion::FromEuler(float a, float b, float c)
{
    const float ca = std::cos(a * 0.5f), sa = std::sin(a * 0.5f);
    const float cb = std::cos(b * 0.5f), sb = std::sin(b * 0.5f);
    const float cc = std::cos(c * 0.5f), sc = std::sin(c * 0.5f);
    CQuaternion q;
    q.w = cc * ca * cb + sc * sa * sb;
    q.x = cc * sa * cb - sc * ca * sb;
    q.y = cc * ca * sb + sc * sa * cb;
    q.z = sc * ca * cb - cc * sa * sb;
    return q;
}

// ---- Rectangles ----

bool RectContainsPoint(const CRect& rect, const CPoint& p)
{
    return rect.left <= p.x && p.x < rect.right && rect.top <= p.y && p.y < rect.bottom;
}

bool IntersectsRect(const CRect& a, const CRect& b)
{
    // The overlap test below would accept an empty rectangle lying inside the other one, such as 5
    // to 5 within 0 to 10, so empty ones are turned away first.
    if (a.left >= a.right || a.top >= a.bottom || b.left >= b.right || b.top >= b.bottom)
        return false;
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IntersectsRectF(const CRectF& a, const CRectF& b)
{
    // Both sides are doubled to avoid halving: for 0 to 2 and 2 to 6 the left side is 8 - 2 = 6
    // and the right side is 2 + 4 = 6, so touching passes.
    return std::fabs((b.left + b.right) - (a.left + a.right)) <= (a.right - a.left) + (b.right - b.left) &&
           std::fabs((b.top + b.bottom) - (a.top + a.bottom)) <= (a.bottom - a.top) + (b.bottom - b.top);
}

// On false, result keeps its old value. Rectangles that only touch return true with a result of
// zero width or height.
bool IntersectRectF(const CRectF& a, const CRectF& b, CRectF& result)
{
    if (!IntersectsRectF(a, b))
        return false;
    result = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return true;
}

// Empty rectangles are not skipped, so a default one pulls the union out to the origin.
void UnionRectF(const CRectF& a, const CRectF& b, CRectF& result)
{
    result = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// When a negative extension crosses the edges, left snaps to right and top to bottom: 0 to 10 with
// dx = -6 gives 6 and 4, then collapses to 4 and 4.
void ExtendRectF(CRectF& rect, float dx, float dy)
{
    rect.left -= dx;
    rect.top -= dy;
    rect.right += dx;
    rect.bottom += dy;
    // A negative extension may not turn the rectangle inside out.
    if (rect.left > rect.right)
        rect.left = rect.right;
    if (rect.bottom < rect.top)
        rect.top = rect.bottom;
}

void ScaleRectAroundCenter(CRectF& rect, float sx, float sy)
{
    // Centre and half sizes are taken before any edge is written. 0 to 10 with sx = 2 becomes -5
    // to 15; a negative factor swaps the edges.
    const float cx = (rect.left + rect.right) * 0.5f;
    const float cy = (rect.top + rect.bottom) * 0.5f;
    const float hw = (rect.right - rect.left) * 0.5f * sx;
    const float hh = (rect.bottom - rect.top) * 0.5f * sy;
    rect.left = cx - hw;
    rect.right = cx + hw;
    rect.top = cy - hh;
    rect.bottom = cy + hh;
}

// ---- CMatrix23 ----

void CMatrix23::SetRectMapping(float x0, float y0, float x1, float y1, float w, float h)
{
    // The source rectangle needs a nonzero width and height, as both are divisors. For x from 10
    // to 30 and w = 100 the factor is 5 and the offset -50, so 30 maps to 100.
    m[0][0] = w / (x1 - x0);
    m[1][1] = h / (y1 - y0);
    m[0][1] = 0.0f;
    m[1][0] = 0.0f;
    m[0][2] = -x0 * m[0][0];
    m[1][2] = -y0 * m[1][1];
}

void CMatrix23::Scale(float sx, float sy)
{
    for (int j = 0; j < 3; ++j)
    {
        m[0][j] *= sx;
        m[1][j] *= sy;
    }
}

void CMatrix23::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int i = 0; i < 2; ++i)
    {
        // The old pair is kept because both new entries of the row need it.
        const float a = m[i][0];
        const float b = m[i][1];
        m[i][0] = a * c + b * s;
        m[i][1] = b * c - a * s;
    }
}

// Afterwards p maps to where the origin mapped before, since the linear part's effect on p is
// taken out of the translation.
void CMatrix23::SubtractTransformed(const CVector2& p)
{
    m[0][2] -= m[0][0] * p.x + m[0][1] * p.y;
    m[1][2] -= m[1][0] * p.x + m[1][1] * p.y;
}

CMatrix23 CMatrix23::Inverse() const
{
    const float d = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // The limit also catches small scales, not just singular matrices: a uniform scale of 0.003
    // has determinant 0.000009 and comes back uninverted.
    if (std::fabs(d) < kEpsilon)
        return *this;
    CMatrix23 r;
    r.m[0][0] = m[1][1] / d;
    r.m[0][1] = -m[0][1] / d;
    r.m[1][0] = -m[1][0] / d;
    r.m[1][1] = m[0][0] / d;
    // The inverse translation is the old one negated and put through the inverted linear part, so
    // the four entries above must be ready first.
    r.m[0][2] = -(r.m[0][0] * m[0][2] + r.m[0][1] * m[1][2]);
    r.m[1][2] = -(r.m[1][0] * m[0][2] + r.m[1][1] * m[1][2]);
    return r;
}

CVector2 CMatrix23::TransformPoint(const CVector2& p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
}

// The order of application is a, then b, the reverse of how CMatrix34::Multiply reads its
// operands.
void CMatrix23::Multiply(CMatrix23& result, const CMatrix23& a, const CMatrix23& b)
{
    CMatrix23 r;
    for (int i = 0; i < 2; ++i)
    {
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j];
        // The unstored last row of a is (0, 0, 1), so b's translation enters the third column
        // only.
        r.m[i][2] += b.m[i][2];
    }
    result = r;
}

// ---- CMatrix34 ----

CMatrix34 CMatrix34::FromQuaternion(const CQuaternion& q)
{
    // The formula expects a unit quaternion; other lengths give a matrix that is not a pure
    // rotation, though all zeros give the identity.
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    CMatrix34 r;
    r.m[0][0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r.m[0][1] = 2.0f * x * y - 2.0f * w * z;
    r.m[0][2] = 2.0f * x * z + 2.0f * w * y;
    r.m[1][0] = 2.0f * x * y + 2.0f * w * z;
    r.m[1][1] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r.m[1][2] = 2.0f * y * z - 2.0f * w * x;
    r.m[2][0] = 2.0f * x * z - 2.0f * w * y;
    r.m[2][1] = 2.0f * y * z + 2.0f * w * x;
    r.m[2][2] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0.0f;
    return r;
}

// For a rotation matrix the transpose is the inverse, which spares a call to Inverse. The
// translation stays zero.
CMatrix34 CMatrix34::FromQuaternionTransposed(const CQuaternion& q)
{
    const CMatrix34 a = FromQuaternion(q);
    CMatrix34 r = a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

CMatrix34 CMatrix34::RotationX(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    CMatrix34 r;
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

// Positive angles turn Z towards X, which is why the minus sign sits in the lower row here, unlike
// in the X and Z versions.
CMatrix34 CMatrix34::RotationY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    CMatrix34 r;
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

CMatrix34 CMatrix34::RotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    CMatrix34 r;
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

void CMatrix34::Multiply(CMatrix34& result, const CMatrix34& other) const
{
    CMatrix34 r;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        // Only the translation column meets the implied 1 in the other matrix's last row, so this
        // matrix's own translation is added there.
        r.m[i][3] += m[i][3];
    }
    result = r;
}

CVector3 CMatrix34::TransformPoint(const CVector3& p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

CMatrix34 CMatrix34::Inverse() const
{
    // These first-row cofactors serve twice: they expand the determinant, and once divided by it
    // they form the first column of the inverse.
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (std::fabs(det) < kEpsilon)
        return *this;
    const float inv = 1.0f / det;
    CMatrix34 r;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // Uses the finished 3x3 inverse, so it must come last.
    for (int i = 0; i < 3; ++i)
        r.m[i][3] = -(r.m[i][0] * m[0][3] + r.m[i][1] * m[1][3] + r.m[i][2] * m[2][3]);
    return r;
}

// Acts after the existing transform, so the translation is scaled too.
void CMatrix34::ScaleRows(float sx, float sy, float sz)
{
    const float f[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] *= f[i];
}

void CMatrix34::ScaleRowsByVector(const CVector3& s)
{
    ScaleRows(s.x, s.y, s.z);
}

// Acts on the input coordinates before the existing transform; pass d = 1 to keep the translation.
void CMatrix34::ScaleColumns(float a, float b, float c, float d)
{
    const float f[4] = {a, b, c, d};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] *= f[j];
}

void CMatrix34::RotateZ(float angle)
{
    // Passing this matrix as the output relies on Multiply finishing its local result before
    // storing it.
    Multiply(*this, RotationZ(angle));
}

void CMatrix34::PreTranslate(const CVector3& v)
{
    PreTranslate(v.x, v.y, v.z);
}

void CMatrix34::PreTranslate(float x, float y, float z)
{
    // Despite the plain vector arguments, the shift is measured in input space: it goes through
    // the 3x3 part before being subtracted, and v then maps to where the origin did.
    for (int i = 0; i < 3; ++i)
        m[i][3] -= m[i][0] * x + m[i][1] * y + m[i][2] * z;
}

// ---- CMatrix44 ----

CMatrix44 CMatrix44::FromMatrix34(const CMatrix34& m34)
{
    CMatrix44 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m34.m[i][j];
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    r.m[3][3] = 1.0f;
    return r;
}

// Maps l..r, b..t and z from -n to -f onto -1..1. Each pair of bounds must differ. The bottom row
// stays that of the identity, so w remains 1.
CMatrix44 CMatrix44::Ortho(float l, float r, float b, float t, float n, float f)
{
    CMatrix44 o;
    o.m[0][0] = 2.0f / (r - l);
    o.m[0][3] = -(r + l) / (r - l);
    o.m[1][1] = 2.0f / (t - b);
    o.m[1][3] = -(t + b) / (t - b);
    o.m[2][2] = -2.0f / (f - n);
    o.m[2][3] = -(f + n) / (f - n);
    return o;
}

CMatrix44 CMatrix44::Frustum(float l, float r, float b, float t, float n, float f)
{
    CMatrix44 o;
    o.m[0][0] = 2.0f * n / (r - l);
    o.m[0][2] = (r + l) / (r - l);
    o.m[1][1] = 2.0f * n / (t - b);
    o.m[1][2] = (t + b) / (t - b);
    o.m[2][2] = -(f + n) / (f - n);
    o.m[2][3] = -2.0f * f * n / (f - n);
    // w becomes -z, so the later divide shrinks distant points; z = -n ends at -1 and z = -f at 1.
    // The default 1 in the corner must be cleared, or it would be added to w.
    o.m[3][2] = -1.0f;
    o.m[3][3] = 0.0f;
    return o;
}

// This matrix is applied first and other second, the opposite of CMatrix34::Multiply, so calls
// cannot be carried over between the two types without swapping operands.
void CMatrix44::Multiply(CMatrix44& result, const CMatrix44& other) const
{
    CMatrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = other.m[i][0] * m[0][j] + other.m[i][1] * m[1][j] + other.m[i][2] * m[2][j] +
                        other.m[i][3] * m[3][j];
    result = r;
}

void CMatrix44::ScaleXYZColumns(float a, float b, float c)
{
    // The bottom row is included so that w also sees the scaled input, which matters for a
    // perspective matrix; the fourth column is left alone.
    for (int i = 0; i < 4; ++i)
    {
        m[i][0] *= a;
        m[i][1] *= b;
        m[i][2] *= c;
    }
}

} // namespace Geometry
} // namespace Engine
