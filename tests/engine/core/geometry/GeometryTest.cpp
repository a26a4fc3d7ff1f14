/*
 * Checks the geometry maths against values worked out by hand: vectors, rounding, quaternions, the
 * matrix classes, rectangles and easing. Many of the tests fix a convention that callers depend
 * on, such as which operand of a matrix product acts first, whether a touching edge counts as an
 * overlap, and what comes back for a singular matrix or a vector too short to normalise. Results
 * are compared exactly where they must be exact, and otherwise within a small tolerance.
 */
#include "engine/core/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Engine::Geometry;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Passing a tolerance of 0 turns this into an exact comparison, which is used below where two
// overloads must agree to the last bit.
void ExpectNear34(const CMatrix34& a, const CMatrix34& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i << "," << j;
}

void ExpectNear23(const CMatrix23& a, const CMatrix23& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i << "," << j;
}

void ExpectNear3(const CVector3& a, const CVector3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// An invertible transform without symmetry, so swapped rows, columns or operands show up. The
// determinant of its 3x3 part is 2 * 12 - 1 * 3 = 21, and the last column (5, -2, 7) is the
// translation.
CMatrix34 Sample34()
{
    CMatrix34 m;
    const float values[3][4] = {{2, 1, 0, 5}, {0.5f, 3, -1, -2}, {1, 0, 4, 7}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = values[i][j];
    return m;
}

} // namespace

TEST(GeometryVectorTest, LengthNormalizeAndRotate)
{
    CVector2 v{3, 4};
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    EXPECT_FLOAT_EQ(Distance({1, 1}, {4, 5}), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // A vector this short is left exactly as it is, not scaled to length 1, so callers cannot
    // assume a unit vector after Normalize.
    CVector2 tiny{0.000005f, 0.0f};
    tiny.Normalize();
    EXPECT_EQ(tiny, (CVector2{0.000005f, 0.0f}));
    CVector3 tiny3{0.000005f, 0.0f, 0.0f};
    tiny3.Normalize();
    EXPECT_EQ(tiny3, (CVector3{0.000005f, 0.0f, 0.0f}));
    CVector3 v3{0, 3, 4};
    v3.Normalize();
    ExpectNear3(v3, {0, 0.6f, 0.8f});

    CVector2 r{1, 0};
    // A positive angle turns the x axis towards the y axis. The float kPi is not exact, hence the
    // tolerance.
    r.Rotate(kPi / 2);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    CVector2 r2{1, 2};
    r2.Rotate(kPi);
    EXPECT_NEAR(r2.x, -1.0f, 1e-6f);
    EXPECT_NEAR(r2.y, -2.0f, 1e-6f);

    // The two y values are neighbouring floats, which shows that == has no tolerance.
    EXPECT_FALSE((CVector2{0.0f, 1.0f} == CVector2{0.0f, 1.0000001f}));
}

TEST(GeometryRoundingTest, RoundsHalvesUpAfterStoringTheSumAsFloat)
{
    struct Case
    {
        CVector2 in;
        CPoint out;
    };
    // Rounding is the floor of x + 0.5, so -1.5 gives -1 and -0.51 gives -1. For 0.49999997 the
    // sum is just below 1 but becomes exactly 1 when stored as a float, so the result is 1, not 0.
    const Case cases[] = {
        {{1.5f, -1.5f}, {2, -1}},
        {{0.49999997f, 2.5f}, {1, 3}},
        {{-0.5f, -0.51f}, {0, -1}},
        {{1e6f + 0.25f, -7.0f}, {1000000, -7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToPoint(c.in), c.out) << c.in.x << ", " << c.in.y;

    EXPECT_EQ(RoundRect({0.5f, -1.5f, 2.49f, 0.49999997f}), (CRect{1, -1, 2, 1}));
}

TEST(GeometryQuaternionTest, AxisAngleRoundTripAndIdentity)
{
    // Without a rotation there is no axis to recover, so all four components come back as 0. This
    // axis has length 0, so it must not be used as a direction.
    EXPECT_EQ((CQuaternion{1, 0, 0, 0}.ToAxisAngle()), (CAXYZ{0, 0, 0, 0}));

    // The quaternion stores half the angle: a quarter turn around z gives w = cos(pi/4) and z =
    // sin(pi/4).
    const CQuaternion q = CQuaternion::FromAxisAngle({kPi / 2, 0, 0, 1});
    EXPECT_NEAR(q.w, std::cos(kPi / 4), 1e-6f);
    EXPECT_NEAR(q.z, std::sin(kPi / 4), 1e-6f);
    const CAXYZ back = q.ToAxisAngle();
    EXPECT_NEAR(back.angle, kPi / 2, 1e-5f);
    EXPECT_NEAR(back.x, 0.0f, 1e-6f);
    EXPECT_NEAR(back.y, 0.0f, 1e-6f);
    EXPECT_NEAR(back.z, 1.0f, 1e-5f);

    // The axis is not normalised.
    const CQuaternion scaled = CQuaternion::FromAxisAngle({kPi, 0, 2, 0});
    EXPECT_NEAR(scaled.y, 2.0f, 1e-6f);

    // w slightly above 1 (rounding) must not produce NaN.
    const CAXYZ nearIdentity = CQuaternion{1.0000001f, 0, 0, 0}.ToAxisAngle();
    EXPECT_EQ(nearIdentity, (CAXYZ{0, 0, 0, 0}));
}

TEST(GeometryQuaternionTest, EulerMatchesRotationsAppliedXThenYThenZ)
{
    const float a = 0.3f, b = -0.7f, c = 1.1f;
    const CMatrix34 fromQ = CMatrix34::FromQuaternion(CQuaternion::FromEuler(a, b, c));
    // The product is built as Z * Y * X. The right operand acts on a point first, so this applies
    // X, then Y, then Z.
    CMatrix34 zy, zyx;
    CMatrix34::RotationZ(c).Multiply(zy, CMatrix34::RotationY(b));
    zy.Multiply(zyx, CMatrix34::RotationX(a));
    ExpectNear34(fromQ, zyx);

    // The single-axis rotations agree with the quaternion of that axis.
    ExpectNear34(CMatrix34::FromQuaternion(CQuaternion::FromAxisAngle({a, 1, 0, 0})), CMatrix34::RotationX(a));
    ExpectNear34(CMatrix34::FromQuaternion(CQuaternion::FromAxisAngle({b, 0, 1, 0})), CMatrix34::RotationY(b));
    ExpectNear34(CMatrix34::FromQuaternion(CQuaternion::FromAxisAngle({c, 0, 0, 1})), CMatrix34::RotationZ(c));

    // The transposed matrix undoes the rotation.
    const CQuaternion q = CQuaternion::FromEuler(a, b, c);
    CMatrix34 product;
    CMatrix34::FromQuaternion(q).Multiply(product, CMatrix34::FromQuaternionTransposed(q));
    // A default-constructed CMatrix34 is the identity and serves as the expected value here.
    ExpectNear34(product, CMatrix34{});
    ExpectNear3(CMatrix34::RotationZ(kPi / 2).TransformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(GeometryMatrix23Test, RectMappingScaleRotateAndSubtract)
{
    CMatrix23 m;
    // The arguments are the source left, top, right and bottom, then the target width and height.
    // The source is 20 by 40, so both axes are scaled by 5, and its corner (10, 20) lands on the
    // origin.
    m.SetRectMapping(10, 20, 30, 60, 100, 200);
    const CVector2 a = m.TransformPoint({10, 20});
    const CVector2 b = m.TransformPoint({30, 60});
    EXPECT_FLOAT_EQ(a.x, 0.0f);
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(b.x, 100.0f);
    EXPECT_FLOAT_EQ(b.y, 200.0f);

    CMatrix23 s;
    s.m[0][2] = 3;
    s.m[1][2] = 4;
    // Scale acts after the existing transform, so the translation is multiplied as well: 3 * 2 = 6
    // and 4 * 10 = 40.
    s.Scale(2, 10);
    EXPECT_FLOAT_EQ(s.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(s.m[0][2], 6.0f);
    EXPECT_FLOAT_EQ(s.m[1][1], 10.0f);
    EXPECT_FLOAT_EQ(s.m[1][2], 40.0f);

    // Rotate applies the rotation before the existing transform.
    CMatrix23 r;
    r.m[0][2] = 5;
    r.Rotate(kPi / 2);
    // The rotation takes (1, 0) to (0, 1), then the old translation adds 5 to x, giving (5, 1).
    const CVector2 p = r.TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 5.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r.m[0][2], 5.0f);

    // SubtractTransformed: M := M * translation by -p.
    CMatrix23 t;
    t.Scale(2, 3);
    // The point is transformed before it is subtracted: (1, 1) becomes (2, 3), so the translation
    // becomes (-2, -3) and the point itself maps to the origin.
    t.SubtractTransformed({1, 1});
    const CVector2 q = t.TransformPoint({1, 1});
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 0.0f);
}

TEST(GeometryMatrix23Test, InverseAndMultiplyOrder)
{
    CMatrix23 m;
    m.m[0][0] = 2;
    m.m[0][1] = 1;
    m.m[0][2] = 3;
    m.m[1][0] = -1;
    m.m[1][1] = 4;
    m.m[1][2] = -2;
    CMatrix23 product;
    CMatrix23::Multiply(product, m, m.Inverse());
    ExpectNear23(product, CMatrix23{});

    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. Inverse then
    // returns the matrix unchanged, translation included, and a caller that must know has to test
    // for this itself.
    CMatrix23 singular;
    singular.m[0][0] = 1;
    singular.m[0][1] = 2;
    singular.m[1][0] = 2;
    singular.m[1][1] = 4;
    singular.m[0][2] = 7;
    const CMatrix23 same = singular.Inverse();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(same.m[i][j], singular.m[i][j]);

    // Multiply(result, A, B) = B * A: A first.
    CMatrix23 scale;
    scale.Scale(2, 2);
    CMatrix23 move;
    move.m[0][2] = 10;
    CMatrix23 result;
    // Scaling first gives 1 * 2 + 10 = 12; with the operands swapped, moving first gives (1 + 10)
    // * 2 = 22.
    CMatrix23::Multiply(result, scale, move);
    EXPECT_FLOAT_EQ(result.TransformPoint({1, 1}).x, 12.0f);
    CMatrix23::Multiply(result, move, scale);
    EXPECT_FLOAT_EQ(result.TransformPoint({1, 1}).x, 22.0f);
    // The result may be an operand.
    CMatrix23::Multiply(scale, scale, move);
    EXPECT_FLOAT_EQ(scale.TransformPoint({1, 1}).x, 12.0f);
}

TEST(GeometryMatrix34Test, MultiplyInverseAndTransform)
{
    const CMatrix34 m = Sample34();
    CMatrix34 product;
    // The inverse is checked on both sides, since multiplying in one order alone would not test
    // the translation in the same way.
    m.Multiply(product, m.Inverse());
    ExpectNear34(product, CMatrix34{});
    m.Inverse().Multiply(product, m);
    ExpectNear34(product, CMatrix34{});

    const CVector3 p{1, 2, 3};
    ExpectNear3(m.TransformPoint(p), {2 + 2 + 0 + 5, 0.5f + 6 - 3 - 2, 1 + 0 + 12 + 7});
    ExpectNear3(m.Inverse().TransformPoint(m.TransformPoint(p)), p, 1e-4f);

    // this * other applies other first.
    CMatrix34 move;
    move.m[0][3] = 1;
    CMatrix34 scale;
    scale.ScaleRows(2, 2, 2);
    CMatrix34 r;
    // The origin is moved to x = 1 and then doubled to 2; in the other order it would end at 1.
    scale.Multiply(r, move);
    EXPECT_FLOAT_EQ(r.TransformPoint({0, 0, 0}).x, 2.0f);

    // Making the third row of the 3x3 part twice the first gives a determinant of 0. As with
    // CMatrix23, the inverse is then the unchanged input.
    CMatrix34 singular = m;
    singular.m[2][0] = singular.m[0][0] * 2;
    singular.m[2][1] = singular.m[0][1] * 2;
    singular.m[2][2] = singular.m[0][2] * 2;
    const CMatrix34 same = singular.Inverse();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(same.m[i][j], singular.m[i][j]);
}

TEST(GeometryMatrix34Test, ScalingRotateZAndPreTranslate)
{
    CMatrix34 m = Sample34();
    // Scaling rows also scales the translation: 5 * 2 = 10 and 7 * 4 = 28.
    m.ScaleRows(2, 3, 4);
    EXPECT_FLOAT_EQ(m.m[0][3], 10.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 9.0f);
    EXPECT_FLOAT_EQ(m.m[2][3], 28.0f);
    CMatrix34 v = Sample34();
    v.ScaleRowsByVector({2, 3, 4});
    ExpectNear34(v, m, 0.0f);

    CMatrix34 c = Sample34();
    // Here the translation is a column with a factor of its own, the fourth, so 5 * 5 = 25.
    c.ScaleColumns(2, 3, 4, 5);
    EXPECT_FLOAT_EQ(c.m[0][0], 4.0f);
    EXPECT_FLOAT_EQ(c.m[1][1], 9.0f);
    EXPECT_FLOAT_EQ(c.m[2][2], 16.0f);
    EXPECT_FLOAT_EQ(c.m[0][3], 25.0f);

    CMatrix34 z = Sample34();
    z.RotateZ(0.4f);
    CMatrix34 expected;
    // RotateZ multiplies from the right, so the new rotation acts on a point before the old
    // transform does.
    Sample34().Multiply(expected, CMatrix34::RotationZ(0.4f));
    ExpectNear34(z, expected);

    CMatrix34 t = Sample34();
    // The vector is subtracted from a point before the old transform runs, so (1, 2, 3) now lands
    // where the origin used to.
    t.PreTranslate(CVector3{1, 2, 3});
    ExpectNear3(t.TransformPoint({1, 2, 3}), Sample34().TransformPoint({0, 0, 0}));
    CMatrix34 t2 = Sample34();
    t2.PreTranslate(1, 2, 3);
    ExpectNear34(t2, t, 0.0f);
}

TEST(GeometryMatrix44Test, FromMatrix34MultiplyAndProjections)
{
    // The fourth row is filled in as 0, 0, 0, 1, so the affine transform keeps its meaning.
    const CMatrix44 m = CMatrix44::FromMatrix34(Sample34());
    EXPECT_EQ(m.m[1][3], -2.0f);
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);

    // Multiply(result, other) = other * this.
    CMatrix34 move34;
    move34.m[0][3] = 1;
    CMatrix34 scale34;
    scale34.ScaleRows(2, 2, 2);
    const CMatrix44 move = CMatrix44::FromMatrix34(move34);
    const CMatrix44 scale = CMatrix44::FromMatrix34(scale34);
    CMatrix44 r;
    // The operand order is the reverse of CMatrix34::Multiply, so a product cannot be carried over
    // between the two classes unchanged. Scaling last doubles the translation to 2; scaling first
    // leaves it at 1.
    move.Multiply(r, scale); // scale * move
    EXPECT_FLOAT_EQ(r.m[0][3], 2.0f);
    scale.Multiply(r, move); // move * scale
    EXPECT_FLOAT_EQ(r.m[0][3], 1.0f);

    CMatrix44 s = m;
    // The translation column is left out: m[1][2] becomes -1 * 4 = -4 while m[1][3] stays -2.
    s.ScaleXYZColumns(2, 3, 4);
    EXPECT_FLOAT_EQ(s.m[0][0], 4.0f);
    EXPECT_FLOAT_EQ(s.m[1][2], -4.0f);
    EXPECT_FLOAT_EQ(s.m[1][3], -2.0f);

    // Bottom is 600 and top is 0, so y points down: the pixel (0, 0) maps to (-1, 1), the upper
    // left corner of clip space. That is why m[1][1] is negative.
    const CMatrix44 o = CMatrix44::Ortho(0, 800, 600, 0, -1, 1);
    EXPECT_FLOAT_EQ(o.m[0][0], 2.0f / 800);
    EXPECT_FLOAT_EQ(o.m[0][3], -1.0f);
    EXPECT_FLOAT_EQ(o.m[1][1], -2.0f / 600);
    EXPECT_FLOAT_EQ(o.m[1][3], 1.0f);
    EXPECT_FLOAT_EQ(o.m[2][2], -1.0f);
    EXPECT_FLOAT_EQ(o.m[2][3], 0.0f);
    EXPECT_FLOAT_EQ(o.m[3][3], 1.0f);

    // With near 1 and far 3 the depth terms are -(3 + 1) / 2 = -2 and -2 * 3 * 1 / 2 = -3. The
    // last row puts -z into w for the perspective divide.
    const CMatrix44 f = CMatrix44::Frustum(-1, 1, -2, 2, 1, 3);
    EXPECT_FLOAT_EQ(f.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(f.m[1][1], 0.5f);
    EXPECT_FLOAT_EQ(f.m[0][2], 0.0f);
    EXPECT_FLOAT_EQ(f.m[2][2], -2.0f);
    EXPECT_FLOAT_EQ(f.m[2][3], -3.0f);
    EXPECT_FLOAT_EQ(f.m[3][2], -1.0f);
    EXPECT_FLOAT_EQ(f.m[3][3], 0.0f);
}

TEST(GeometryRectTest, IntegerRectangles)
{
    const CRect r{0, 0, 10, 5};
    // The left and top edges belong to the rectangle, the right and bottom edges do not.
    EXPECT_TRUE(RectContainsPoint(r, {0, 0}));
    EXPECT_TRUE(RectContainsPoint(r, {9, 4}));
    EXPECT_FALSE(RectContainsPoint(r, {10, 4}));
    EXPECT_FALSE(RectContainsPoint(r, {9, 5}));

    EXPECT_TRUE(IntersectsRect(r, {9, 4, 20, 20}));
    EXPECT_FALSE(IntersectsRect(r, {10, 0, 20, 5})); // touching edge
    EXPECT_FALSE(IntersectsRect(r, {0, 5, 10, 9}));
    EXPECT_FALSE(IntersectsRect(r, {2, 2, 2, 3}));   // empty
    // A rectangle whose right and bottom lie before its left and top overlaps nothing, even though
    // its corners are inside the other one.
    EXPECT_FALSE(IntersectsRect({5, 5, 1, 1}, {0, 0, 10, 10}));
}

TEST(GeometryRectTest, FloatRectangles)
{
    const CRectF a{0, 0, 10, 5};
    EXPECT_TRUE(IntersectsRectF(a, {10, 0, 20, 5})); // touching counts
    EXPECT_TRUE(IntersectsRectF(a, {2, 2, 3, 3}));
    EXPECT_FALSE(IntersectsRectF(a, {10.5f, 0, 20, 5}));
    EXPECT_FALSE(IntersectsRectF(a, {0, 6, 10, 9}));

    // The -1 values mark an untouched output: when there is no overlap, the function returns false
    // and must not write to it.
    CRectF out{-1, -1, -1, -1};
    EXPECT_FALSE(IntersectRectF(a, {11, 0, 20, 5}, out));
    EXPECT_EQ(out, (CRectF{-1, -1, -1, -1}));
    EXPECT_TRUE(IntersectRectF(a, {5, -5, 20, 3}, out));
    EXPECT_EQ(out, (CRectF{5, 0, 10, 3}));

    UnionRectF(a, {5, -5, 20, 3}, out);
    EXPECT_EQ(out, (CRectF{0, -5, 20, 5}));

    CRectF e = a;
    ExtendRectF(e, 1, 2);
    EXPECT_EQ(e, (CRectF{-1, -2, 11, 7}));
    CRectF shrink = a;
    // Negative amounts shrink. The left edge would move to 6 and the right edge to 4, so left is
    // set to 4 and the width becomes 0 instead of negative.
    ExtendRectF(shrink, -6, -1);
    EXPECT_EQ(shrink, (CRectF{4, 1, 4, 4})); // left clamped onto right
    CRectF flat = a;
    // The top would move to 3 and the bottom to 2, so the top is set to 2.
    ExtendRectF(flat, -1, -3);
    EXPECT_EQ(flat, (CRectF{1, 2, 9, 2})); // top clamped onto bottom

    CRectF s{0, 0, 10, 4};
    // The centre (5, 2) stays fixed. The half width goes from 5 to 2.5 and the half height from 2
    // to 4.
    ScaleRectAroundCenter(s, 0.5f, 2.0f);
    EXPECT_EQ(s, (CRectF{2.5f, -2, 7.5f, 6}));
}

TEST(GeometryEasingTest, EaseInOutQuadAndSine)
{
    // The first half follows 2 * t * t and the second half mirrors it as 1 - 2 * (1 - t) * (1 -
    // t), so 0.75 gives 0.875 and both meet at 0.5. These inputs are exact in binary, which allows
    // exact comparison.
    EXPECT_EQ(Engine::EaseInOutQuad(0.0f), 0.0f);
    EXPECT_EQ(Engine::EaseInOutQuad(0.25f), 0.125f);
    EXPECT_EQ(Engine::EaseInOutQuad(0.5f), 0.5f);
    EXPECT_EQ(Engine::EaseInOutQuad(0.75f), 0.875f);
    EXPECT_EQ(Engine::EaseInOutQuad(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Engine::SinF(kPi / 6), 0.5f);
}
