#include "engine/placefile/PlaceEmitterBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Engine::Graphics::PlaceFile {

namespace {

using VulkParticles::CVulkCurve;
using VulkParticles::CVulkParticleEmitter;
using VulkParticles::SVulkEmitterDesc;
using VulkParticles::SVulkLayerDesc;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Curves, lives and birth times are in the kit's units of 1/50 second.
constexpr float kTimeScale = CVulkParticleEmitter::kTimeScale;
// The kit adds a particle's weight to its direction at 25 x 50 per second.
constexpr float kWeightPerSecond = 25.0f * kTimeScale;
// Motion randomness moves a particle by (randomness / 100) x the integral of a noise of at
// most 1 over 0.05 x 50 time units a second.
constexpr float kNoisePerRandomness = 0.01f * 0.05f * kTimeScale;
// The kit keeps a dead particle this long (seconds) for the child emitters it started.
constexpr float kChildLinger = 0.1f;
// The quad of a particle whose layer has no shape image.
constexpr float kNoImageSize = 64.0f;

// A product of bounds: a factor of 0 bounds the product by 0, whatever the other (a particle
// that never moves travels nowhere, however long it lives).
float Times(float a, float b)
{
    return a == 0.0f || b == 0.0f ? 0.0f : a * b;
}

std::span<const VulkParticles::SVulkKey> KeysOf(const CVulkCurve& curve)
{
    return {curve.GetKeys(), size_t(curve.GetKeyCount())};
}

// The largest magnitude the curve takes; a value that is not a number bounds nothing.
float MaxMagnitude(const CVulkCurve& curve)
{
    float largest = 0.0f;
    for (const VulkParticles::SVulkKey& key : KeysOf(curve)) {
        if (!std::isfinite(key.value))
            return kInfinity;
        largest = std::max(largest, std::fabs(key.value));
    }
    return largest;
}

float MinValue(const CVulkCurve& curve)
{
    float smallest = 0.0f;
    for (const VulkParticles::SVulkKey& key : KeysOf(curve))
        smallest = std::min(smallest, std::isfinite(key.value) ? key.value : -kInfinity);
    return smallest;
}

// How much the kit's variation by b can enlarge a value: a (1 + b g) for b up to 1, a b (1 + g)
// above, g in [-1, 1]. The factor grows with |b| both ways, so the curve's extreme keys bound it.
float VariationFactor(const CVulkCurve& variation)
{
    const auto factor = [](float b) { return b > 1.0f ? 2.0f * b : 1.0f + std::fabs(b); };
    float largest = 1.0f;
    for (const VulkParticles::SVulkKey& key : KeysOf(variation))
        largest = std::max(largest, std::isfinite(key.value) ? factor(key.value) : kInfinity);
    return largest;
}

// The largest magnitude of a layer value born from (layer curve x emitter factor) varied by
// its variation curve, then scaled by its over-life curve.
float Born(const CVulkCurve& base, const CVulkCurve& factor, const CVulkCurve& variation, const CVulkCurve& overLife)
{
    return Times(Times(Times(MaxMagnitude(base), MaxMagnitude(factor)), VariationFactor(variation)),
                 MaxMagnitude(overLife));
}

// How far from the emitter's position a particle is born: the emission shape's extent.
float ShapeReach(const SVulkEmitterDesc& emitter)
{
    const float width = MaxMagnitude(emitter.curves[VulkParticles::EC_SHAPE_WIDTH]);
    const float height = MaxMagnitude(emitter.curves[VulkParticles::EC_SHAPE_HEIGHT]);
    switch (emitter.shapeKind) {
    case VulkParticles::SHAPE_LINE:
        return width / 2.0f;
    case VulkParticles::SHAPE_RECTANGLE:
        return std::hypot(width / 2.0f, height / 2.0f);
    case VulkParticles::SHAPE_ELLIPSE_OUTLINE:
    case VulkParticles::SHAPE_ELLIPSE:
        return std::max(width, height) / 2.0f;
    default:
        // A point, and kinds the kit does not know, emit from the emitter's position.
        return 0.0f;
    }
}

// The longest life of the layer's particles in seconds; infinity for a layer whose particles
// live for ever.
float LayerLife(const SVulkEmitterDesc& emitter, const SVulkLayerDesc& layer)
{
    if (layer.flags & VulkParticles::LAYER_LIVE_FOR_EVER)
        return kInfinity;
    const float life = Times(Times(MaxMagnitude(layer.curves[VulkParticles::LC_LIFE]),
                                   MaxMagnitude(emitter.curves[VulkParticles::EC_LIFE])),
                             VariationFactor(layer.curves[VulkParticles::LC_VAR_LIFE]));
    return life / kTimeScale;
}

// When the layer's emission ends, in seconds of its emitter's time: at once for a burst; when
// the rate curves have settled on 0 for a layer that emits by rate; never otherwise.
float EmissionEnd(const SVulkEmitterDesc& emitter, const SVulkLayerDesc& layer)
{
    if (layer.flags & VulkParticles::LAYER_BURST)
        return 0.0f;
    const std::span<const VulkParticles::SVulkKey> own = KeysOf(layer.curves[VulkParticles::LC_RATE]);
    const std::span<const VulkParticles::SVulkKey> factor = KeysOf(emitter.curves[VulkParticles::EC_RATE]);
    const float ownLast = own.empty() ? 0.0f : own.back().value;
    const float factorLast = factor.empty() ? 0.0f : factor.back().value;
    if (ownLast != 0.0f && factorLast != 0.0f)
        return kInfinity;
    const float settled = std::max(own.empty() ? 0.0f : own.back().time, factor.empty() ? 0.0f : factor.back().time);
    return std::max(settled, 0.0f) / kTimeScale;
}

float ChildSpan(const CVulkParticleEmitter& child);

// How long the child emitters of a layer's particle keep a dead particle (and its path).
float ChildrenSpan(const SVulkLayerDesc& layer)
{
    float span = 0.0f;
    for (const auto& child : layer.children)
        span = std::max(span, ChildSpan(*child));
    return span;
}

// How long a child emitter keeps particles after it was attached: its emission, then the lives
// of the last particles and of their own children, and the kit's wait for children.
float ChildSpan(const CVulkParticleEmitter& child)
{
    const SVulkEmitterDesc& desc = child.GetDesc();
    float span = kChildLinger;
    for (const auto& layer : desc.layers) {
        const float lived = LayerLife(desc, *layer) + 2.0f * kEmitterStepAllowance +
                            (layer->children.empty() ? 0.0f : ChildrenSpan(*layer));
        span = std::max(span, EmissionEnd(desc, *layer) + lived);
    }
    return span;
}

// How a layer's particles move, as bounds.
struct SMotion
{
    float velocity;      // speed along the direction
    float weight;        // added to the direction per second, / kWeightPerSecond
    float drift;         // force x force influence: a constant speed
    float noise;         // the factor motion randomness can add to every step
    float zoom;          // every move is scaled by it
    float pushRate;      // how fast attraction can push a particle away (per second), 0 if never
};

SMotion LayerMotion(const CVulkParticleEmitter& owner, const SVulkLayerDesc& layer)
{
    using namespace VulkParticles;
    const CVulkCurve* c = layer.curves;
    const CVulkCurve* e = owner.GetDesc().curves;
    const float* force = owner.GetForceValues();
    SMotion motion{};
    motion.velocity = Born(c[LC_VELOCITY], e[EC_VELOCITY], c[LC_VAR_VELOCITY], c[LC_OL_VELOCITY]);
    motion.weight = Born(c[LC_WEIGHT], e[EC_WEIGHT], c[LC_VAR_WEIGHT], c[LC_OL_WEIGHT]);
    const float influence = Born(c[LC_FORCE_INFLUENCE], e[EC_FORCE], c[LC_VAR_FORCE_INFLUENCE], c[LC_OL_FORCE_INFLUENCE]);
    const float forceSize = std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]);
    motion.drift = Times(std::isfinite(forceSize) ? forceSize : kInfinity, influence);
    const float randomness =
        Born(c[LC_MOTION_RANDOMNESS], e[EC_MOTION_RANDOMNESS], c[LC_VAR_MOTION_RANDOMNESS], c[LC_OL_MOTION_RANDOMNESS]);
    motion.noise = 1.0f + Times(kNoisePerRandomness, randomness);
    motion.zoom = MaxMagnitude(e[EC_ZOOM]);
    // Attraction a scales the distance to the birth point by (1 - step x a) a step, so only a
    // negative value pushes outwards. It is born as a = layer value x emitter factor varied by
    // a itself, then scaled over the life: from curves without negative keys it never is.
    const bool pushes = MinValue(c[LC_ATTRACTION]) < 0.0f || MinValue(e[EC_ATTRACTION]) < 0.0f ||
                        MinValue(c[LC_OL_ATTRACTION]) < 0.0f;
    if (pushes) {
        const float a = Times(MaxMagnitude(c[LC_ATTRACTION]), MaxMagnitude(e[EC_ATTRACTION]));
        const float varied = Times(a, a > 1.0f ? 2.0f * a : 1.0f + a);
        motion.pushRate = Times(varied, MaxMagnitude(c[LC_OL_ATTRACTION]));
    }
    return motion;
}

// How far a particle can get from where it was born in `seconds` of moving.
float Travel(const SMotion& motion, float seconds)
{
    // Its direction (of length 1 at birth) grows by the weight every second.
    const float alongDirection =
        Times(motion.velocity, seconds + Times(kWeightPerSecond / 2.0f, Times(motion.weight, Times(seconds, seconds))));
    return Times(Times(motion.noise, motion.zoom), alongDirection + Times(motion.drift, seconds));
}

// How far from the emitter's position a particle can be after `seconds`: born within the
// shape, moved, and pushed away by attraction.
float Reach(const SMotion& motion, float shape, float seconds)
{
    const float distance = shape + Travel(motion, seconds);
    if (distance == 0.0f || motion.pushRate == 0.0f)
        return distance;
    const float growth = Times(motion.pushRate, seconds);
    return std::isfinite(growth) ? distance * std::exp(growth) : kInfinity;
}

// How far the corners of a particle's quad lie from its centre: the image size times the
// particle's width (and height), around the layer's anchor.
float QuadExtent(const SVulkEmitterDesc& emitter, const SVulkLayerDesc& layer)
{
    using namespace VulkParticles;
    const CVulkCurve* c = layer.curves;
    const bool hasImage = layer.shape && layer.shape->GetFrameCount() > 0;
    const float imageWidth = hasImage ? float(layer.shape->frames[0].width) : kNoImageSize;
    const float imageHeight = hasImage ? float(layer.shape->frames[0].height) : kNoImageSize;
    const float zoom = MaxMagnitude(emitter.curves[EC_ZOOM]);
    const float width = Times(Born(c[LC_WIDTH], emitter.curves[EC_SIZE], c[LC_VAR_WIDTH], c[LC_OL_WIDTH]), zoom);
    const float height = (layer.flags & LAYER_SEPARATE_HEIGHT)
                             ? Times(Born(c[LC_HEIGHT], emitter.curves[EC_SIZE], c[LC_VAR_HEIGHT], c[LC_OL_HEIGHT]), zoom)
                             : width;
    return Times((std::fabs(layer.anchor[0]) + 1.0f) * std::fabs(imageWidth), width) +
           Times((std::fabs(layer.anchor[1]) + 1.0f) * std::fabs(imageHeight), height);
}

float EmitterReach(const CVulkParticleEmitter& emitter);

// The reach of one layer: its drawn particles (while alive), and the children riding on its
// particles for as long as they keep them.
float LayerReach(const CVulkParticleEmitter& owner, const SVulkLayerDesc& layer)
{
    const SVulkEmitterDesc& emitter = owner.GetDesc();
    const SMotion motion = LayerMotion(owner, layer);
    const float shape = ShapeReach(emitter);
    const float alive = LayerLife(emitter, layer) + 2.0f * kEmitterStepAllowance;
    // A particle drawn partly attached to the emitter lies between its own position and its
    // birth point's place beside the emitter (or beyond, for factors outside 0 to 1).
    const float attach = std::max(1.0f, std::fabs(1.0f - layer.attach) + std::fabs(layer.attach));
    float reach = Times(attach, Reach(motion, shape, alive)) + QuadExtent(emitter, layer);
    if (!layer.children.empty()) {
        const float carried = Reach(motion, shape, alive + ChildrenSpan(layer));
        for (const auto& child : layer.children)
            reach = std::max(reach, carried + EmitterReach(*child));
    }
    return reach;
}

float EmitterReach(const CVulkParticleEmitter& emitter)
{
    float reach = 0.0f;
    for (const auto& layer : emitter.GetDesc().layers)
        reach = std::max(reach, LayerReach(emitter, *layer));
    return reach;
}

} // namespace

float GetEmitterBoundingRadius(const VulkParticles::CVulkParticleEmitter& emitter)
{
    const float radius = EmitterReach(emitter);
    return std::isnan(radius) ? kInfinity : radius;
}

} // namespace Engine::Graphics::PlaceFile
