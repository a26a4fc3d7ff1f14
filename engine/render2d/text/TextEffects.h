#pragma once
// Text effects: they rewrite the glyph records a text tool collected (position, scale, pivot
// of rotation, angle, alpha) before CTextTool::DrawGlyphs draws them. One static effect zooms
// a whole text about a point; the printing effects reveal a text glyph by glyph over time,
// each glyph running the same short animation a fixed delay after the previous one.
#include <cstdint>

#include "engine/core/base/Random.h"

namespace Engine::Graphics {

class CTextTool;
struct SGlyphRecord;

struct SGlyphPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

class CTextToolBaseEffect
{
public:
    virtual ~CTextToolBaseEffect() = default;
    // Rewrites the tool's glyph records in place: each then holds the glyph's centre, its
    // scale, its angle and the offset from its centre to the pivot of rotation.
    virtual void Apply(CTextTool& tool) = 0;
    virtual void Update(float elapsed) = 0;
};

// Zooms the whole text about a centre.
class CTextToolZoomFromCenter : public CTextToolBaseEffect
{
public:
    CTextToolZoomFromCenter(float centerX, float centerY, float zoom) : centerX(centerX), centerY(centerY), zoom(zoom)
    {
    }
    void Apply(CTextTool& tool) override;
    void Update(float) override {}

    float centerX = 0.0f;
    float centerY = 0.0f;
    float zoom = 1.0f;
};

// Reveals the glyphs one after the other: glyph i runs from time i · delay for `duration`
// seconds; t is its progress in 0..1.
class CTextToolPrintingEffectBase : public CTextToolBaseEffect
{
public:
    void Apply(CTextTool& tool) override;
    void Update(float elapsed) override { time += double(elapsed); }

    virtual void BeginGlyph(int32_t index);
    virtual void GetScale(float t, int32_t index, float& scaleX, float& scaleY) = 0;
    virtual float GetAlpha(float t, int32_t index) = 0;
    virtual float GetAngle(float t, int32_t index) = 0;
    virtual SGlyphPoint AdjustPosition(SGlyphPoint point, float t, int32_t index);
    virtual SGlyphPoint AdjustPivotOffset(SGlyphPoint point, float t, int32_t index);
    virtual SGlyphPoint GetPivot(SGlyphPoint point, float t, int32_t index);

    float delay = 0.05f;
    float duration = 0.4f;
    double time = 0.0;
    uint8_t finished = 0;
    uint8_t reverse = 0;
    uint8_t randomOrder = 0;
    int32_t seed = 0;
};

// Each glyph grows from nothing past its size and back while turning into place.
class CTextToolPrintingEffectZoom : public CTextToolPrintingEffectBase
{
public:
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float GetAlpha(float t, int32_t index) override;
    float GetAngle(float t, int32_t index) override;

    float angleFactor = 0.1f;
};

// Each glyph shrinks from `startZoom` times its size about a common pivot while fading in.
class CTextToolRandomDistanceZoomEffect : public CTextToolPrintingEffectBase
{
public:
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float GetAlpha(float t, int32_t index) override;
    float GetAngle(float t, int32_t index) override;
    SGlyphPoint GetPivot(SGlyphPoint point, float t, int32_t index) override;

    float startZoom = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float alphaExponent = 0.0f;
};

// Each glyph drops from `height` above its place and bounces, each bounce `decay` as high.
class CTextToolBounceEffect : public CTextToolPrintingEffectBase
{
public:
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float GetAlpha(float t, int32_t index) override;
    float GetAngle(float t, int32_t index) override;
    SGlyphPoint AdjustPosition(SGlyphPoint point, float t, int32_t index) override;
    // How far above its place the glyph is at progress t.
    float Bounce(float t) const;

    float bounceRate = 5.0f;
    float bouncePhase = 1.0f;
    float height = 100.0f;
    float lift = 0.0f;
    float decay = 0.2f;
};

// Each glyph flies in spinning from a random direction; every glyph draws the same random
// numbers in every frame.
class CTextToolFlyInEffect : public CTextToolPrintingEffectBase
{
public:
    CTextToolFlyInEffect();
    void BeginGlyph(int32_t index) override;
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float GetAlpha(float t, int32_t index) override;
    float GetAngle(float t, int32_t index) override;
    SGlyphPoint AdjustPosition(SGlyphPoint point, float t, int32_t index) override;
    SGlyphPoint AdjustPivotOffset(SGlyphPoint point, float t, int32_t index) override;

    float minimumSpin = 6.0f;
    float maximumSpin = 10.0f;
    float distance = 150.0f;
    float pivotRadius = 90.0f;
    CRandom random;
};

// Each glyph starts wide and flat, squashes, swells and settles while fading in and out.
class CTextToolElasticEffect : public CTextToolPrintingEffectBase
{
public:
    void GetScale(float t, int32_t index, float& scaleX, float& scaleY) override;
    float GetAlpha(float t, int32_t index) override;
    float GetAngle(float t, int32_t index) override;
    SGlyphPoint GetPivot(SGlyphPoint point, float t, int32_t index) override;

    float startWidthScale = 2.0f;
    float startHeightScale = 0.2f;
    float squashEnd = 0.415f;
    float squashLength = 0.113f;
    float finalSwell = 2.5f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float fadeInEnd = 0.132f;
    float fadeOutStart = 0.886f;
    float swellBase = 0.01f;
    float swellExponent = 2.0f;
    float squashStartHeight = 0.5f;
    float squashPeakHeight = 1.35f;
};

} // namespace Engine::Graphics
