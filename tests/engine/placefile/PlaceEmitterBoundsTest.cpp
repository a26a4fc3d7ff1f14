// The bounding radius of particle-kit emitters: every quad the kit draws while an emitter runs
// (read back from a recording device) lies within the radius around the emitter, for emitters
// that move their particles every way the kit can; where the motion is simple the radius is
// close to what is drawn; particles that are not bounded give an infinite radius.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/placefile/PlaceEmitterBounds.h"
#include "tests/particles/FakeVulkDevice.h"

using Engine::Graphics::PlaceFile::GetEmitterBoundingRadius;
using VulkTest::SKit;
using VulkParticles::CVulkParticleEmitter;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kStep = 1.0f / 60.0f;

struct SLoaded
{
    SLoaded(SKit& kit, const VulkGen::Emitter& emitter)
    {
        VulkGen::File data;
        data.emitters.push_back(emitter);
        file = kit.Load(data);
        prototype = dynamic_cast<CVulkParticleEmitter*>(file->FindEmitter(emitter.name.c_str()));
    }
    std::unique_ptr<VulkParticles::IVulkFile> file;
    CVulkParticleEmitter* prototype = nullptr;
};

// Runs an instance at the origin for `seconds` and answers the farthest corner of any quad
// drawn meanwhile from the origin.
float FarthestDrawn(SKit& kit, const SLoaded& loaded, const char* name, float seconds)
{
    std::unique_ptr<CVulkParticleEmitter> instance(
        static_cast<CVulkParticleEmitter*>(loaded.file->CreateEmitter(name)));
    float farthest = 0.0f;
    for (float time = 0.0f; time < seconds; time += kStep) {
        instance->Move(time, kStep);
        instance->Update(time, kStep, 0.0f, 0.0f, 0.0f, true);
        kit.device.draws.clear();
        instance->Render();
        for (const VulkTest::SDraw& draw : kit.device.draws) {
            for (int32_t vertex = draw.first * 4; vertex < (draw.first + draw.count) * 4; ++vertex) {
                float position[3];
                std::memcpy(position, kit.ParticleBuffer().data.data() + size_t(vertex) * 24, sizeof position);
                farthest = std::max(farthest, std::sqrt(position[0] * position[0] + position[1] * position[1] +
                                                        position[2] * position[2]));
            }
        }
    }
    return farthest;
}

VulkGen::Emitter Emitter(float velocity, float lifeInUnits)
{
    VulkGen::Emitter emitter;
    emitter.name = "e";
    emitter.layers[0].velocity = VulkGen::Curve::Constant(velocity);
    emitter.layers[0].life = VulkGen::Curve::Constant(lifeInUnits);
    return emitter;
}

VulkGen::Emitter Burst(int count, float velocity, float lifeInUnits)
{
    VulkGen::Emitter emitter = Emitter(velocity, lifeInUnits);
    emitter.layers[0].flags = VulkParticles::LAYER_BURST;
    emitter.layers[0].burstCount = count;
    return emitter;
}

struct SCase
{
    std::string name;
    VulkGen::Emitter emitter;
    // Where the motion is simple, the radius is at most this much of what is drawn (0: not
    // checked).
    float tightness = 0.0f;
};

std::vector<SCase> BoundedCases()
{
    std::vector<SCase> cases;
    // One particle flying right at 50 a second for two seconds, 32 x 32 quads around it.
    cases.push_back({"straight", Burst(1, 50.0f, 100.0f), 1.5f});
    {
        VulkGen::Emitter e = Emitter(50.0f, 100.0f);
        e.layers[0].weight = VulkGen::Curve::Constant(0.002f);
        cases.push_back({"falling", e, 2.0f});
    }
    {
        VulkGen::Emitter e = Emitter(0.0f, 50.0f);
        e.shapeKind = VulkParticles::SHAPE_RECTANGLE;
        e.shapeWidth = VulkGen::Curve::Constant(200.0f);
        e.shapeHeight = VulkGen::Curve::Constant(100.0f);
        e.layers[0].rate = VulkGen::Curve::Constant(40.0f);
        cases.push_back({"rectangle", e, 1.5f});
    }
    {
        VulkGen::Emitter e = Emitter(10.0f, 50.0f);
        e.shapeKind = VulkParticles::SHAPE_ELLIPSE_OUTLINE;
        e.shapeWidth = VulkGen::Curve::Constant(100.0f);
        e.shapeHeight = VulkGen::Curve::Constant(60.0f);
        e.layers[0].rate = VulkGen::Curve::Constant(40.0f);
        cases.push_back({"ellipse", e, 1.5f});
    }
    {
        VulkGen::Emitter e = Burst(1, 0.0f, 100.0f);
        e.force[0] = 30.0f;
        e.layers[0].forceInfluence = VulkGen::Curve::Constant(1.0f);
        cases.push_back({"drifting", e, 1.5f});
    }
    {
        VulkGen::Emitter e = Emitter(50.0f, 100.0f);
        e.layers[0].motionRandomness = VulkGen::Curve::Constant(100.0f);
        e.emissionRange = VulkGen::Curve::Constant(6.283f);
        cases.push_back({"wandering", e});
    }
    {
        // Every value varied, the width by more than itself.
        VulkGen::Emitter e = Emitter(40.0f, 50.0f);
        e.emissionRange = VulkGen::Curve::Constant(6.283f);
        e.layers[0].velocityVariation = VulkGen::Curve::Constant(0.5f);
        e.layers[0].lifeVariation = VulkGen::Curve::Constant(0.5f);
        e.layers[0].widthVariation = VulkGen::Curve::Constant(2.0f);
        e.layers[0].velocityOverLife = VulkGen::Curve::Ramp(0.0f, 1.0f, 1.0f, 2.0f, true);
        e.layers[0].rate = VulkGen::Curve::Constant(30.0f);
        cases.push_back({"varied", e});
    }
    {
        // A tall quad hung from its anchor, zoomed.
        VulkGen::Emitter e = Burst(1, 20.0f, 50.0f);
        e.layers[0].flags |= VulkParticles::LAYER_SEPARATE_HEIGHT;
        e.layers[0].height = VulkGen::Curve::Constant(1.0f);
        e.layers[0].anchor[0] = 0.5f;
        e.layers[0].anchor[1] = -1.0f;
        e.zoom = VulkGen::Curve::Constant(1.5f);
        cases.push_back({"anchored", e, 1.5f});
    }
    {
        VulkGen::Emitter e = Emitter(30.0f, 100.0f);
        e.layers[0].orbit = VulkGen::Curve::Constant(2.0f);
        e.layers[0].attraction = VulkGen::Curve::Constant(-0.5f);
        cases.push_back({"pushed out while orbiting", e});
    }
    {
        VulkGen::Emitter e = Emitter(30.0f, 100.0f);
        e.layers[0].attraction = VulkGen::Curve::Constant(1.0f);
        cases.push_back({"pulled back", e});
    }
    {
        // Four children burst from every particle as it dies; the dead particle flies on while
        // they live.
        VulkGen::Emitter child = Burst(4, 20.0f, 50.0f);
        child.name = "child";
        child.childTrigger = 1;
        child.emissionRange = VulkGen::Curve::Constant(6.283f);
        VulkGen::Emitter e = Burst(1, 50.0f, 50.0f);
        e.layers[0].children.push_back(child);
        cases.push_back({"children", e});
    }
    {
        // A child that emits for half a second on a particle that lives for ever, standing.
        VulkGen::Emitter child = Emitter(40.0f, 25.0f);
        child.name = "child";
        child.layers[0].rate = VulkGen::Curve::Ramp(0.0f, 20.0f, 25.0f, 0.0f);
        VulkGen::Emitter e = Burst(1, 0.0f, 50.0f);
        e.layers[0].flags |= VulkParticles::LAYER_LIVE_FOR_EVER;
        e.layers[0].children.push_back(child);
        cases.push_back({"children of a standing particle", e});
    }
    return cases;
}

} // namespace

TEST(PlaceEmitterBounds, EveryQuadDrawnLiesWithinTheRadius)
{
    for (const SCase& c : BoundedCases()) {
        SCOPED_TRACE(c.name);
        SKit kit;
        VulkParticles::KitRandom().Seed(7);
        Engine::CRandom::Global().Seed(8);
        SLoaded loaded(kit, c.emitter);
        ASSERT_NE(loaded.prototype, nullptr);
        const float radius = GetEmitterBoundingRadius(*loaded.prototype);
        ASSERT_TRUE(std::isfinite(radius));
        const float farthest = FarthestDrawn(kit, loaded, c.emitter.name.c_str(), 5.0f);
        EXPECT_GT(farthest, 0.0f) << "something was drawn";
        EXPECT_LE(farthest, radius);
        if (c.tightness > 0.0f) {
            EXPECT_LE(radius, c.tightness * farthest) << "drawn " << farthest << ", radius " << radius;
        }
    }
}

TEST(PlaceEmitterBounds, WhatIsNotBoundedHasAnInfiniteRadius)
{
    SKit kit;
    // Particles that live for ever and move.
    VulkGen::Emitter forever = Burst(1, 10.0f, 50.0f);
    forever.layers[0].flags |= VulkParticles::LAYER_LIVE_FOR_EVER;
    EXPECT_EQ(GetEmitterBoundingRadius(*SLoaded(kit, forever).prototype), kInfinity);
    // Standing for ever, they reach only as far as their quads: 32 x 32 around the emitter.
    forever.layers[0].velocity = VulkGen::Curve::Constant(0.0f);
    EXPECT_FLOAT_EQ(GetEmitterBoundingRadius(*SLoaded(kit, forever).prototype), 32.0f);

    // A child that never stops emitting keeps its dead particle flying for ever.
    VulkGen::Emitter child = Emitter(10.0f, 50.0f);
    child.name = "child";
    VulkGen::Emitter carrier = Burst(1, 10.0f, 50.0f);
    carrier.layers[0].children.push_back(child);
    EXPECT_EQ(GetEmitterBoundingRadius(*SLoaded(kit, carrier).prototype), kInfinity);

    // Attraction that pushes particles away, on particles that live for ever.
    VulkGen::Emitter pushed = Burst(1, 10.0f, 50.0f);
    pushed.layers[0].flags |= VulkParticles::LAYER_LIVE_FOR_EVER;
    pushed.layers[0].velocity = VulkGen::Curve::Constant(0.0f);
    pushed.layers[0].attraction = VulkGen::Curve::Constant(-1.0f);
    pushed.shapeKind = VulkParticles::SHAPE_LINE;
    pushed.shapeWidth = VulkGen::Curve::Constant(10.0f);
    EXPECT_EQ(GetEmitterBoundingRadius(*SLoaded(kit, pushed).prototype), kInfinity);

    // A damaged curve bounds nothing.
    VulkGen::Emitter damaged = Burst(1, std::numeric_limits<float>::quiet_NaN(), 50.0f);
    EXPECT_EQ(GetEmitterBoundingRadius(*SLoaded(kit, damaged).prototype), kInfinity);
}
