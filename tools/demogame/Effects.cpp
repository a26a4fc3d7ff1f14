/*
 * Builds particle effects as VulkGen data: three soft round pictures, and emitters whose layers
 * refer to them by shape id. Each emitter function starts from a default Emitter, sets where and
 * in which directions particles leave, fills one or two layers through the helpers, and copies
 * those layers in last, so later changes to a local layer would not reach the result. EffectsFile
 * joins the emitters it is given with all three pictures, which is how the shape ids used here
 * find their picture.
 */
#include "tools/demogame/Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "tools/imagegen/ImageGen.h"

namespace DemoGame {

namespace {

using VulkGen::ColorKey;
using VulkGen::Curve;
using VulkGen::Emitter;
using VulkGen::Layer;

// Layer flags of the file.
constexpr int32_t kBurst = 0x1;
constexpr int32_t kSymmetricSpin = 0x4;
constexpr int32_t kSeparateHeight = 0x20;
// Emitter shapes of the file.
constexpr int32_t kPointShape = 0;
constexpr int32_t kEllipseShape = 3;
// Radians, rounded: minus a quarter turn, which points up where y grows downwards, and a full
// circle.
constexpr float kUp = -1.5708f;
constexpr float kAround = 6.2832f;

// A round picture of one colour whose opacity falls from `core` at the centre to nothing at
// the rim, smoothly, over the outer `soft` part of the radius.
VulkGen::Shape SoftDisc(int32_t id, const char* name, int32_t size, uint8_t r, uint8_t g, uint8_t b, float core,
                        float soft)
{
    ImageGen::PngDesc png;
    png.width = png.height = uint32_t(size);
    // Colour type 6 is RGBA, so each pixel below appends exactly four bytes, row by row from the
    // top.
    png.colorType = 6;
    const float c = float(size - 1) / 2.0f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Distance from the centre as a part of the radius. The half pixel puts the rim at the
            // picture's edge: for size 16, c is 7.5 and the radius 8, so a corner pixel (distance
            // about 10.6) gives d of about 1.33, and the clamp makes it fully clear.
            const float d = std::sqrt((float(x) - c) * (float(x) - c) + (float(y) - c) * (float(y) - c)) / (c + 0.5f);
            // `soft` must be above 0, as it divides. With 0.8 the inner fifth of the radius keeps
            // the full `core`.
            const float u = std::clamp((1.0f - d) / soft, 0.0f, 1.0f);
            // The smoothstep curve is flat at both ends, so neither the core nor the rim shows a
            // ring. `core` must stay within 0 to 1 for the byte below not to wrap.
            const float alpha = core * u * u * (3.0f - 2.0f * u);
            png.rows.insert(png.rows.end(), {r, g, b, uint8_t(std::lround(alpha * 255.0f))});
        }
    VulkGen::Shape shape;
    shape.id = id;
    shape.name = name;
    shape.frames.push_back(VulkGen::Frame{ImageGen::PngFile(png), size, size});
    return shape;
}

// Opaque at birth, faded out over the last part of the life from `from` (a fraction of it).
Curve FadeOut(float from) { return Curve{{{0.0f, 1.0f}, {from, 1.0f}, {1.0f, 0.0f}}, true}; }

// A layer of one of the pictures, additive or blended over what lies below.
Layer PictureLayer(int32_t shapeId, bool additive)
{
    Layer layer;
    layer.hasShape = true;
    layer.shapeId = shapeId;
    layer.additive = additive;
    // This assigns the flags, so callers add theirs afterwards with |=; a plain assignment there
    // would drop kSeparateHeight.
    layer.flags = kSeparateHeight;
    return layer;
}

// Width and height are separate curves, so both are set alike. A layer that changes widthOverLife
// needs the same heightOverLife, or its round picture turns oval.
void Size(Layer& layer, float size, float variation)
{
    layer.width = Curve::Constant(size);
    layer.height = Curve::Constant(size);
    layer.widthVariation = Curve::Constant(variation);
    layer.heightVariation = Curve::Constant(variation);
}

// Replaces whatever keys the layer had. Times are fractions of the life, given in rising order;
// alpha stays 1 in the effects here, as visibilityOverLife does the fading.
void Colours(Layer& layer, std::initializer_list<std::pair<float, std::array<float, 4>>> keys)
{
    layer.color.keys.clear();
    for (const auto& [time, rgba] : keys) {
        ColorKey key;
        key.time = time;
        std::copy(rgba.begin(), rgba.end(), key.color);
        layer.color.keys.push_back(key);
    }
}

// A burst of `count` particles, once, at the emitter's start.
Layer BurstLayer(int32_t shapeId, int32_t count)
{
    Layer layer = PictureLayer(shapeId, true);
    layer.flags |= kBurst;
    layer.burstCount = count;
    return layer;
}

} // namespace

std::vector<VulkGen::Shape> EffectShapes()
{
    // The puff is soft right from its centre and peaks at little more than half opacity, so
    // overlapping puffs still let the scene through.
    return {SoftDisc(kGlintShapeId, "glint", 16, 255, 255, 255, 1.0f, 0.8f),
            SoftDisc(kSparkShapeId, "spark", 16, 255, 236, 190, 1.0f, 0.9f),
            SoftDisc(kPuffShapeId, "puff", 32, 244, 246, 250, 0.55f, 1.0f)};
}

// One burst of 12 glints in all directions, shrinking to 0.4 and cooling from white to pale blue.
VulkGen::Emitter ClickGlitter()
{
    Emitter emitter;
    emitter.shapeKind = kPointShape;
    emitter.emissionAngle = Curve::Constant(kUp);
    emitter.emissionRange = Curve::Constant(kAround);
    Layer glints = BurstLayer(kGlintShapeId, 12);
    glints.life = Curve::Constant(40.0f);
    glints.lifeVariation = Curve::Constant(0.3f);
    glints.velocity = Curve::Constant(70.0f);
    glints.velocityVariation = Curve::Constant(0.5f);
    glints.weight = Curve::Constant(0.003f);
    Size(glints, 0.35f, 0.3f);
    glints.widthOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.4f);
    glints.heightOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.4f);
    // Of a life of 40, the glints stay opaque for the first 12 and fade over the other 28.
    glints.visibilityOverLife = FadeOut(0.3f);
    Colours(glints, {{0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, {1.0f, {0.75f, 0.85f, 1.0f, 1.0f}}});
    emitter.layers = {glints};
    return emitter;
}

// Two bursts from one point: fast sparks that slow down, and slower, smaller glitter. `second`
// changes only the sparks' colours, pink to blue instead of gold to orange.
VulkGen::Emitter Firework(bool second)
{
    Emitter emitter;
    emitter.shapeKind = kPointShape;
    emitter.emissionAngle = Curve::Constant(kUp);
    emitter.emissionRange = Curve::Constant(kAround);
    Layer sparks = BurstLayer(kSparkShapeId, 40);
    sparks.life = Curve::Constant(75.0f);
    sparks.lifeVariation = Curve::Constant(0.3f);
    sparks.velocity = Curve::Constant(160.0f);
    sparks.velocityVariation = Curve::Constant(0.35f);
    sparks.velocityOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.3f, true);
    sparks.weight = Curve::Constant(0.0015f);
    Size(sparks, 0.4f, 0.25f);
    sparks.widthOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.35f);
    sparks.heightOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.35f);
    sparks.visibilityOverLife = FadeOut(0.55f);
    if (second)
        Colours(sparks, {{0.0f, {1.0f, 0.75f, 0.85f, 1.0f}}, {0.5f, {0.95f, 0.35f, 0.6f, 1.0f}},
                         {1.0f, {0.4f, 0.55f, 1.0f, 1.0f}}});
    else
        Colours(sparks, {{0.0f, {1.0f, 0.97f, 0.8f, 1.0f}}, {0.5f, {1.0f, 0.8f, 0.3f, 1.0f}},
                         {1.0f, {1.0f, 0.45f, 0.15f, 1.0f}}});
    Layer glitter = BurstLayer(kGlintShapeId, 24);
    // Longer than the sparks' 75, so glitter is left hanging when most sparks have gone.
    glitter.life = Curve::Constant(110.0f);
    glitter.lifeVariation = Curve::Constant(0.3f);
    glitter.velocity = Curve::Constant(70.0f);
    glitter.velocityVariation = Curve::Constant(0.5f);
    glitter.weight = Curve::Constant(0.004f);
    Size(glitter, 0.22f, 0.3f);
    // Starts invisible and peaks at a fifth of the life, 22 of 110, so the glitter emerges while
    // the sparks are already flying out.
    glitter.visibilityOverLife = Curve{{{0.0f, 0.0f}, {0.2f, 1.0f}, {0.6f, 0.8f}, {1.0f, 0.0f}}, true};
    Colours(glitter, {{0.0f, {1.0f, 1.0f, 0.9f, 1.0f}}, {1.0f, {1.0f, 0.85f, 0.6f, 1.0f}}});
    emitter.layers = {sparks, glitter};
    return emitter;
}

// A single burst like the firework's sparks, but with fewer, slower and shorter-lived ones and no
// glitter after them.
VulkGen::Emitter SparkFlash()
{
    Emitter emitter;
    emitter.shapeKind = kPointShape;
    emitter.emissionAngle = Curve::Constant(kUp);
    emitter.emissionRange = Curve::Constant(kAround);
    Layer sparks = BurstLayer(kSparkShapeId, 30);
    sparks.life = Curve::Constant(50.0f);
    sparks.lifeVariation = Curve::Constant(0.3f);
    sparks.velocity = Curve::Constant(120.0f);
    sparks.velocityVariation = Curve::Constant(0.5f);
    sparks.velocityOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.4f, true);
    sparks.weight = Curve::Constant(0.002f);
    Size(sparks, 0.45f, 0.3f);
    sparks.widthOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.3f);
    sparks.heightOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.3f);
    sparks.visibilityOverLife = FadeOut(0.4f);
    Colours(sparks, {{0.0f, {1.0f, 0.95f, 0.7f, 1.0f}}, {1.0f, {1.0f, 0.55f, 0.2f, 1.0f}}});
    emitter.layers = {sparks};
    return emitter;
}

// Runs on a rate instead of a burst: without kBurst or a burstCount, sparks keep coming from a
// round area 24 across.
VulkGen::Emitter SteadySparkle()
{
    Emitter emitter;
    emitter.shapeKind = kEllipseShape;
    emitter.shapeWidth = Curve::Constant(24.0f);
    emitter.shapeHeight = Curve::Constant(24.0f);
    emitter.emissionAngle = Curve::Constant(kUp);
    emitter.emissionRange = Curve::Constant(kAround);
    Layer sparks = PictureLayer(kSparkShapeId, true);
    sparks.rate = Curve::Constant(18.0f);
    sparks.life = Curve::Constant(45.0f);
    sparks.lifeVariation = Curve::Constant(0.3f);
    sparks.velocity = Curve::Constant(25.0f);
    sparks.velocityVariation = Curve::Constant(0.5f);
    Size(sparks, 0.35f, 0.3f);
    sparks.widthOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.4f);
    sparks.heightOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.4f);
    // Sparks are born at any moment here, so each fades in over the first quarter of its life
    // instead of popping up.
    sparks.visibilityOverLife = Curve{{{0.0f, 0.0f}, {0.25f, 1.0f}, {1.0f, 0.0f}}, true};
    Colours(sparks, {{0.0f, {1.0f, 0.95f, 0.7f, 1.0f}}, {1.0f, {1.0f, 0.7f, 0.3f, 1.0f}}});
    emitter.layers = {sparks};
    return emitter;
}

// The one effect that is blended instead of additive, so the pale puffs veil what lies behind them
// rather than brighten it. It sets no colour keys, leaving the layer's default.
VulkGen::Emitter BreathPuffs()
{
    Emitter emitter;
    emitter.shapeKind = kEllipseShape;
    emitter.shapeWidth = Curve::Constant(10.0f);
    emitter.shapeHeight = Curve::Constant(4.0f);
    emitter.emissionAngle = Curve::Constant(kUp);
    // Half a radian, about 29 degrees, keeps the puffs rising in a narrow fan.
    emitter.emissionRange = Curve::Constant(0.5f);
    Layer puffs = PictureLayer(kPuffShapeId, false);
    puffs.flags |= kSymmetricSpin;
    puffs.rate = Curve::Constant(8.0f);
    puffs.life = Curve::Constant(90.0f);
    puffs.lifeVariation = Curve::Constant(0.2f);
    puffs.velocity = Curve::Constant(22.0f);
    puffs.velocityVariation = Curve::Constant(0.3f);
    Size(puffs, 0.25f, 0.2f);
    // Unlike the sparks, a puff grows, from 0.6 to 1.6, while its visibility falls, as dispersing
    // breath does.
    puffs.widthOverLife = Curve::Ramp(0.0f, 0.6f, 1.0f, 1.6f, true);
    puffs.heightOverLife = Curve::Ramp(0.0f, 0.6f, 1.0f, 1.6f, true);
    puffs.angleMode = 1;
    puffs.spin = Curve::Constant(0.5f);
    puffs.motionRandomness = Curve::Constant(40.0f);
    puffs.visibilityOverLife = Curve{{{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}}, true};
    emitter.layers = {puffs};
    return emitter;
}

VulkGen::File EffectsFile(std::vector<VulkGen::Emitter> emitters)
{
    VulkGen::File file;
    file.shapes = EffectShapes();
    // The emitters keep the order they were passed in; the parameter is the function's own copy,
    // so it can be moved from.
    file.emitters = std::move(emitters);
    return file;
}

} // namespace DemoGame
