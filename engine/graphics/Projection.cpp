/*
 * Builds clip-space matrices as a chain of products, starting from a box or frustum that the
 * caller makes first and passes to the final assembly. The matrices act on column vectors, so the
 * factor multiplied in last touches a vertex first. For the screen, the chain fits, turns and
 * shifts the logical picture; for other targets it shifts and may mirror it.
 */
#include "engine/graphics/Projection.h"

#include <cmath>

namespace Engine::Graphics {

namespace {

constexpr float kPi = 3.14159265358979f;

// a × b: each step multiplies the matrix built so far by its factor on the right.
Geometry::CMatrix44 Mul(const Geometry::CMatrix44& a, const Geometry::CMatrix44& b)
{
    Geometry::CMatrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Geometry::CMatrix44 Translation(float x, float y, float z)
{
    // Sets only the offsets, so it needs a default-constructed matrix to be the identity; the
    // other builders count on that too.
    Geometry::CMatrix44 m;
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

Geometry::CMatrix44 Scale(float x, float y, float z)
{
    Geometry::CMatrix44 m;
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

Geometry::CMatrix44 RotationZ(float a)
{
    Geometry::CMatrix44 m;
    m.m[0][0] = std::cos(a);
    m.m[0][1] = -std::sin(a);
    m.m[1][0] = std::sin(a);
    m.m[1][1] = std::cos(a);
    return m;
}

void Rotate(float a, float& x, float& y)
{
    const float c = std::cos(a), s = std::sin(a);
    // Both results need the old x and y, so neither is stored until both are computed.
    const float rx = x * c - y * s;
    const float ry = x * s + y * c;
    x = rx;
    y = ry;
}

} // namespace

Geometry::CMatrix44 OrthoBox(float l, float r, float b, float t, float n, float f)
{
    Geometry::CMatrix44 m;
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = -2.0f / (f - n);
    m.m[0][3] = -(r + l) / (r - l);
    m.m[1][3] = -(t + b) / (t - b);
    m.m[2][3] = -(f + n) / (f - n);
    return m;
}

Geometry::CMatrix44 FrustumBox(float l, float r, float b, float t, float n, float f)
{
    Geometry::CMatrix44 m;
    m.m[0][0] = 2.0f * n / (r - l);
    m.m[1][1] = 2.0f * n / (t - b);
    m.m[0][2] = (r + l) / (r - l);
    m.m[1][2] = (t + b) / (t - b);
    m.m[2][2] = -(f + n) / (f - n);
    m.m[2][3] = -2.0f * f * n / (f - n);
    // Makes w equal to -z, so z = -n ends at depth -1 after the divide; the 1 on the diagonal must
    // therefore be cleared.
    m.m[3][2] = -1.0f;
    m.m[3][3] = 0.0f;
    return m;
}

Geometry::CMatrix44 BuildProjection(const Geometry::CMatrix44& box, bool centred, float width, float height,
                                    const SProjectionSetup& setup)
{
    // The mode is read for other targets too, so it must never be null.
    const CVideoMode& mode = *setup.mode;
    const float W = float(mode.displayWidth > 0 ? mode.displayWidth : mode.width);
    const float H = float(mode.displayHeight > 0 ? mode.displayHeight : mode.height);
    float left = float(mode.contentLeft), top = float(mode.contentTop);
    float right = float(mode.contentRight), bottom = float(mode.contentBottom);
    if (right <= left || bottom <= top)
    {
        // No content rectangle yet: the whole display.
        left = 0.0f;
        top = 0.0f;
        right = W;
        bottom = H;
    }
    const float angle = float(setup.orientation) * kPi / 2.0f;
    // A screen without a size takes the other branch, which avoids dividing by zero.
    const bool screen = setup.defaultTarget && W > 0.0f && H > 0.0f;

    // The pixel-centre shift (with the content offset on the screen), in clip units.
    float x, y;
    if (screen)
    {
        const float cx = centred ? ((left + right) - W) / 2.0f : left;
        const float cy = centred ? ((top + bottom) - H) / 2.0f : top;
        float ox = setup.halfPixelX, oy = setup.halfPixelY;
        // Mirroring y below reverses the sense of a turn, so the second rotation cancels this one
        // for the half pixel (exactly when W equals H), while the content offset is turned once.
        Rotate(-angle, ox, oy);
        x = 2.0f * (ox + cx) / W;
        y = -2.0f * (oy + cy) / H;
        Rotate(-angle, x, y);
    }
    else
    {
        const float tw = setup.targetWidth > 0.0f ? setup.targetWidth : width;
        const float th = setup.targetHeight > 0.0f ? setup.targetHeight : height;
        x = 2.0f * setup.halfPixelX / tw;
        y = -2.0f * setup.halfPixelY / th;
    }
    // Standing left of the box, the shift is multiplied by w and so stays the same at every depth
    // after the divide.
    Geometry::CMatrix44 m = Translation(x, y, 0.0f);
    m = Mul(m, box);
    if (screen)
    {
        // Turn the logical screen by the orientation and fit it into the content rectangle.
        m = Mul(m, Translation(width / 2.0f, height / 2.0f, 0.0f));
        m = Mul(m, RotationZ(angle));
        if (centred && (setup.orientation & 1))
            m = Mul(m, Scale(-1.0f, -1.0f, 1.0f));
        // A quarter turn swaps the sides: 800 x 600 gives scales 0.75 and 1.333, so the turned
        // picture fills the same box.
        float rx = width, ry = height;
        Rotate(angle, rx, ry);
        m = Mul(m, Scale(std::fabs(rx) / width, std::fabs(ry) / height, 1.0f));
        m = Mul(m, Translation(-width / 2.0f, -height / 2.0f, 0.0f));
        // Acts first on a vertex. Content 240 to 1680 on a 1920 display shrinks x by 0.75.
        m = Mul(m, Scale((right - left) / W, (bottom - top) / H, 1.0f));
    }
    else if (setup.flipOtherTargets && !setup.defaultTarget)
    {
        // Together these two map y to height - y.
        m = Mul(m, Scale(1.0f, -1.0f, 1.0f));
        m = Mul(m, Translation(0.0f, -height, 0.0f));
    }
    // Depth -w becomes 0 and w stays w.
    if (setup.depthZeroToOne)
        for (int j = 0; j < 4; ++j)
            m.m[2][j] = (m.m[2][j] + m.m[3][j]) * 0.5f;
    return m;
}

} // namespace Engine::Graphics
