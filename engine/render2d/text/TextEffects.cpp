// The text effects' rewriting of glyph records and the per-effect animation curves.
#include "engine/render2d/text/TextEffects.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/render2d/text/TextTool.h"

namespace Engine::Graphics {

namespace {

// The largest unsigned 32-bit value, used as the divisor that turns a generator draw into a
// fraction.
constexpr double kMaxDraw = 4294967295.0;

// The size of the glyph's frame: the record's frame, or the image's current one when the
// record's is negative; the texture's size for a texture image.
void GlyphFrameSize(const SGlyphRecord& record, float& width, float& height)
{
    int32_t w = 0;
    int32_t h = 0;
    // Without an image the size stays 0 x 0, and the glyph's centre then falls on its corner.
    if (record.image)
        record.image->GetFrameSize(record.frame, w, h);
    width = float(w);
    height = float(h);
}

uint32_t ScaleAlpha(uint32_t color, float factor)
{
    const float scaled = float(color >> 24) * factor;
    // NaN is caught first because the clamp lets it through and converting it to an integer is
    // undefined. The fraction is cut off: alpha 255 at factor 0.5 gives 127.
    const int32_t alpha = std::isnan(scaled) ? 0 : int32_t(std::clamp(scaled, 0.0f, 255.0f));
    return (color & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}

// An angle in 0..2pi from one draw of the generator.
float DrawAngle(CRandom& random)
{
    return float(2.0 * std::numbers::pi * double(random.Next()) / kMaxDraw);
}

} // namespace

// Expects records as PrintRun collects them, with x and y at the top left corner, and leaves the
// centre there, so it must run once per collected text. With centre 100, zoom 2, x 120 and a 10
// wide frame, the new x is 100 + 40 + 10 = 150.
void CTextToolZoomFromCenter::Apply(CTextTool& tool)
{
    for (SGlyphRecord& record : tool.GetGlyphs())
    {
        float fw = 0.0f;
        float fh = 0.0f;
        GlyphFrameSize(record, fw, fh);
        record.x = centerX + (record.x - centerX) * zoom + zoom * fw / 2.0f;
        record.y = centerY + (record.y - centerY) * zoom + zoom * fh / 2.0f;
        record.scaleX *= zoom;
        record.scaleY *= zoom;
    }
}

// Turns each record from corner and absolute pivot into centre and pivot offset. A second run on
// the same records would take centres for corners, so the text must be collected afresh for each
// call.
void CTextToolPrintingEffectBase::Apply(CTextTool& tool)
{
    std::vector<SGlyphRecord>& records = tool.GetGlyphs();
    const size_t n = records.size();
    // The moment the last glyph is done: 5 glyphs with delay 0.05 and duration 0.4 end at 0.6.
    // Empty text is handled apart because n - 1 would wrap round.
    const double end = n == 0 ? 0.0 : double(n - 1) * double(delay) + double(duration);
    if (end < time)
        finished = 1;

    if (randomOrder)
    {
        // The generator restarts from the same seed on every call, so equal texts get the same
        // order in each frame; otherwise glyphs would change their start times while running.
        CRandom order{uint32_t(seed)};
        for (size_t m = n; m >= 2; --m)
            std::swap(records[order.Next() % m], records[m - 1]);
    }

    for (size_t i = 0; i < n; ++i)
    {
        SGlyphRecord& record = records[i];
        const int32_t index = int32_t(i);
        float fw = 0.0f;
        float fh = 0.0f;
        GlyphFrameSize(record, fw, fh);
        // Glyph 2 at time 0.3 with delay 0.05 and duration 0.4 has progress (0.3 - 0.1) / 0.4 =
        // 0.5. Reversing comes before the clamp, so glyphs still waiting then sit at 1 and
        // finished ones at 0.
        float t = float((time - double(i) * double(delay)) / double(duration));
        if (reverse)
            t = 1.0f - t;
        t = std::clamp(t, 0.0f, 1.0f);

        // The order of the virtual calls from here on matters: the fly-in effect reseeds in
        // BeginGlyph and then draws in GetAngle, AdjustPosition and AdjustPivotOffset. Another
        // order would hand each of them different numbers.
        BeginGlyph(index);
        float sx = 1.0f;
        float sy = 1.0f;
        GetScale(t, index, sx, sy);
        record.angle = GetAngle(t, index);
        record.color = ScaleAlpha(record.color, GetAlpha(t, index));

        const SGlyphPoint p = GetPivot(SGlyphPoint{record.pivotX, record.pivotY}, t, index);
        // The corner is scaled about the pivot, then half the scaled frame is added. Pivot 50,
        // corner 40, frame width 20 and scale 0.5 give 50 - 5 + 5 = 50.
        SGlyphPoint centre{p.x + sx * (record.x - p.x) + sx * fw / 2.0f, p.y + sy * (record.y - p.y) + sy * fh / 2.0f};
        centre = AdjustPosition(centre, t, index);
        record.x = centre.x;
        record.y = centre.y;
        // Measured from the centre after its adjustment, so a moved glyph still turns about the
        // pivot GetPivot chose.
        const SGlyphPoint offset = AdjustPivotOffset(SGlyphPoint{p.x - centre.x, p.y - centre.y}, t, index);
        record.pivotX = offset.x;
        record.pivotY = offset.y;
        record.scaleX *= sx;
        record.scaleY *= sy;
    }
}

void CTextToolPrintingEffectBase::BeginGlyph(int32_t) {}

SGlyphPoint CTextToolPrintingEffectBase::AdjustPosition(SGlyphPoint point, float, int32_t)
{
    return point;
}

SGlyphPoint CTextToolPrintingEffectBase::AdjustPivotOffset(SGlyphPoint point, float, int32_t)
{
    return point;
}

SGlyphPoint CTextToolPrintingEffectBase::GetPivot(SGlyphPoint point, float, int32_t)
{
    return point;
}

// ---- Zoom ----

void CTextToolPrintingEffectZoom::GetScale(float t, int32_t, float& scaleX, float& scaleY)
{
    const float a = t - 1.0f;
    // The cubic is 0 at t = 0 and 1 at t = 1, and overshoots between them: at t = 0.5 it gives 1 +
    // 0.25 * 1.5 = 1.375.
    scaleX = scaleY = 1.0f + a * a * (5.0f * a + 4.0f);
}

float CTextToolPrintingEffectZoom::GetAlpha(float t, int32_t)
{
    return t;
}

float CTextToolPrintingEffectZoom::GetAngle(float t, int32_t)
{
    return (1.0f - t) * std::numbers::pi_v<float> * angleFactor;
}

// ---- Random distance zoom ----

void CTextToolRandomDistanceZoomEffect::GetScale(float t, int32_t, float& scaleX, float& scaleY)
{
    // The curve starts at startZoom and ends at 1: for startZoom 3, b is 0.5 and the scale runs 3,
    // 1.5, 1 at t = 0, 0.5, 1. startZoom must not be 1, which would divide by zero.
    const float b = 1.0f / (startZoom - 1.0f);
    scaleX = scaleY = (b + 1.0f) / (b + t);
}

float CTextToolRandomDistanceZoomEffect::GetAlpha(float t, int32_t)
{
    return std::pow(t, alphaExponent);
}

float CTextToolRandomDistanceZoomEffect::GetAngle(float, int32_t)
{
    return 0.0f;
}

SGlyphPoint CTextToolRandomDistanceZoomEffect::GetPivot(SGlyphPoint, float, int32_t)
{
    // Because Apply scales distances from the pivot too, a shared pivot makes glyphs travel to
    // their places as well as change size.
    return SGlyphPoint{pivotX, pivotY};
}

// ---- Bounce ----

void CTextToolBounceEffect::GetScale(float, int32_t, float& scaleX, float& scaleY)
{
    scaleX = scaleY = 1.0f;
}

float CTextToolBounceEffect::GetAlpha(float, int32_t)
{
    return 1.0f;
}

float CTextToolBounceEffect::GetAngle(float, int32_t)
{
    return 0.0f;
}

float CTextToolBounceEffect::Bounce(float t) const
{
    // h counts half bounces: k is the number of finished bounces and o, from 0 to 2, the place
    // within the current one, where o * (2 - o) peaks at 1. With the defaults t = 0 gives 100, t =
    // 0.2 gives 0 and t = 0.4 gives 20.
    const float h = std::max(0.0f, t * bounceRate + bouncePhase);
    const float k = std::floor(h / 2.0f);
    const float o = h - 2.0f * k;
    float result = std::pow(decay, k) * o * (2.0f - o) * height;
    if (lift != 0.0f)
        result -= lift * std::pow(decay, h / 2.0f);
    return result;
}

SGlyphPoint CTextToolBounceEffect::AdjustPosition(SGlyphPoint point, float t, int32_t)
{
    return SGlyphPoint{point.x, point.y - Bounce(t)};
}

// ---- Fly-in ----

CTextToolFlyInEffect::CTextToolFlyInEffect()
    : random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()))
{
}

void CTextToolFlyInEffect::BeginGlyph(int32_t index)
{
    // Replaces the constructor's clock seed before the first draw, so a glyph's path depends on
    // its index alone and does not jitter between frames.
    random.Seed(uint32_t(index) * 778279766u + 4992213u);
}

void CTextToolFlyInEffect::GetScale(float t, int32_t, float& scaleX, float& scaleY)
{
    scaleX = scaleY = t;
}

float CTextToolFlyInEffect::GetAlpha(float, int32_t)
{
    return 1.0f;
}

float CTextToolFlyInEffect::GetAngle(float t, int32_t)
{
    // Both draws are made even when the angle comes out 0, which keeps the later draws of the
    // glyph the same at every t. A spin of 8 at t = 0.5 gives 2 radians.
    float spin = minimumSpin + float(double(maximumSpin - minimumSpin) * double(random.Next()) / kMaxDraw);
    if (random.Next() & 1u)
        spin = -spin;
    return (1.0f - t) * (1.0f - t) * spin;
}

SGlyphPoint CTextToolFlyInEffect::AdjustPosition(SGlyphPoint point, float t, int32_t)
{
    const float theta = DrawAngle(random);
    // The distance shrinks with the square of what is left: 150 at the start, 37.5 halfway, 0 at
    // the end.
    const float reach = (1.0f - t) * (1.0f - t) * distance;
    return SGlyphPoint{point.x + reach * std::cos(theta), point.y + reach * std::sin(theta)};
}

SGlyphPoint CTextToolFlyInEffect::AdjustPivotOffset(SGlyphPoint point, float, int32_t)
{
    const float phi = DrawAngle(random);
    // This offset does not fade with t; it stops mattering at t = 1, where GetAngle returns 0.
    return SGlyphPoint{point.x + pivotRadius * std::cos(phi), point.y + pivotRadius * std::sin(phi)};
}

// ---- Elastic ----

void CTextToolElasticEffect::GetScale(float t, int32_t, float& scaleX, float& scaleY)
{
    // The swell stays near 1 until late: with the defaults it is 1.015 at t = 0.5 and 2.5 at t =
    // 1.
    const float e = (finalSwell - 1.0f) * std::pow(swellBase, swellExponent - swellExponent * t) + 1.0f;
    if (t >= squashEnd)
    {
        scaleX = scaleY = e;
        return;
    }
    const float d = squashEnd - squashLength;
    if (t < d)
    {
        const float h = t / d;
        const float g = 1.0f - h;
        scaleX = g * startWidthScale + h * e;
        // The height ends this phase at 0.5, so squashStartHeight has to be 0.5 for the next phase
        // to join without a jump.
        scaleY = h / 2.0f + g * startHeightScale;
        return;
    }
    // b runs from 0 to 2 over squashLength: the height goes to squashPeakHeight in the first half
    // and on to e in the second, where it meets the uniform scale used from squashEnd on.
    const float b = 2.0f * (t - d) / squashLength;
    scaleX = e;
    if (b < 1.0f)
        scaleY = (1.0f - b) * squashStartHeight + b * squashPeakHeight;
    else
        scaleY = (b - 1.0f) * e + (2.0f - b) * squashPeakHeight;
}

float CTextToolElasticEffect::GetAlpha(float t, int32_t)
{
    // The strict comparisons keep both divisions valid for t in 0..1: a fadeInEnd of 0 or a
    // fadeOutStart of 1 just skips its fade.
    if (t < fadeInEnd)
        return t / fadeInEnd;
    if (t > fadeOutStart)
        return 1.0f - (t - fadeOutStart) / (1.0f - fadeOutStart);
    return 1.0f;
}

float CTextToolElasticEffect::GetAngle(float, int32_t)
{
    return 0.0f;
}

SGlyphPoint CTextToolElasticEffect::GetPivot(SGlyphPoint, float, int32_t)
{
    return SGlyphPoint{pivotX, pivotY};
}

} // namespace Engine::Graphics
