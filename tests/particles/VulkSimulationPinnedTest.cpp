// Simulation results pinned down to the bit: two effects whose curves have no key, one, two,
// three and more keys (linear and smooth, a key pair at one time, emitter curves over time,
// over-life curves and a repeating colour curve) run for a number of steps from a fixed seed,
// and a hash of every particle's simulated state must stay what the kit gave when these cases
// were written. Speed work on the simulation (constant curves evaluated once per update, keys
// kept inside the curve record) must not change a single bit of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "particles/VulkParticleEmitter.h"
#include "tests/particles/FakeVulkDevice.h"

using namespace VulkTest;

namespace {

using VulkGen::Curve;
using VulkGen::Key;

// FNV-1a, 64 bits.
class CHash
{
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (unsigned char b : bytes)
        {
            m_value ^= b;
            m_value *= 1099511628211ull;
        }
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 14695981039346656037ull;
};

Curve Keys(std::vector<Key> keys, bool smooth = false)
{
    return Curve{std::move(keys), smooth};
}

// Every layer curve that the life of a particle reads, with one to five keys (and one without).
VulkGen::Emitter CurvedEmitter(bool is3D)
{
    VulkGen::Emitter emitter;
    emitter.name = is3D ? "curved3d" : "curved";
    emitter.flags3D = is3D ? 1 : 0;
    emitter.force[0] = 4.0f;
    emitter.force[1] = -2.0f;
    emitter.shapeKind = 3; // ellipse
    emitter.shapeWidth = Curve::Constant(30.0f);
    emitter.shapeHeight = Curve::Constant(12.0f);
    emitter.emissionRange = Curve::Constant(6.0f);
    // Emitter curves over time (1/50 s): two, three and five keys.
    emitter.rateFactor = Keys({{0.0f, 1.0f}, {20.0f, 2.0f}, {60.0f, 0.5f}});
    emitter.sizeFactor = Curve::Ramp(0.0f, 1.0f, 80.0f, 3.0f, true);
    emitter.velocityFactor = Keys({{0.0f, 1.0f}, {10.0f, 1.5f}, {10.0f, 0.8f}, {40.0f, 1.2f}, {90.0f, 0.6f}});
    emitter.motionRandomnessFactor = Curve::Ramp(0.0f, 0.5f, 50.0f, 1.5f);

    VulkGen::Layer& layer = emitter.layers[0];
    layer.flags = 0x20 | 0x4; // separate height, symmetric spin
    layer.rate = Curve::Constant(60.0f);
    layer.life = Curve::Ramp(0.0f, 40.0f, 50.0f, 70.0f);
    layer.lifeVariation = Curve::Constant(0.3f);
    layer.velocity = Keys({{0.0f, 80.0f}, {30.0f, 40.0f}, {100.0f, 60.0f}}, true);
    layer.velocityVariation = Curve::Constant(0.2f);
    layer.width = Curve::Constant(8.0f);
    layer.widthVariation = Curve::Constant(0.25f);
    layer.height = Curve::Constant(5.0f);
    layer.spin = Curve::Constant(1.5f);
    layer.spinVariation = Curve::Constant(0.5f);
    layer.meshSpin = Curve::Constant(0.7f);
    layer.motionRandomness = Curve::Constant(120.0f);
    layer.motionRandomnessVariation = Curve::Constant(0.4f);
    layer.weight = Curve::Constant(0.02f);
    layer.forceInfluence = Curve::Constant(1.5f);
    layer.orbit = Curve::Constant(0.8f);
    layer.attraction = Curve::Constant(0.3f);
    layer.visibility = Curve::Constant(0.9f);
    if (is3D)
    {
        layer.polarA = Curve::Constant(0.4f);
        layer.polarB = Curve::Constant(1.9f);
    }

    // Over-life curves (relative age 0..1).
    layer.velocityOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 0.2f);
    layer.spinOverLife = Keys({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, -1.0f}}, true);
    layer.meshSpinOverLife = Curve::Constant(0.5f);
    layer.widthOverLife = Keys({{0.0f, 0.1f}, {0.2f, 1.0f}, {0.2f, 1.4f}, {0.7f, 0.9f}, {1.0f, 0.0f}});
    layer.heightOverLife = Keys({{0.1f, 0.5f}, {0.4f, 1.2f}, {0.6f, 1.0f}, {0.9f, 0.3f}}, true);
    layer.motionRandomnessOverLife = Curve::Ramp(0.0f, 0.2f, 1.0f, 1.0f, true);
    layer.forceInfluenceOverLife = Keys({{0.0f, 1.0f}, {0.3f, 0.0f}, {1.0f, 2.0f}});
    layer.visibilityOverLife = Keys({{0.0f, 0.0f}, {0.1f, 1.0f}, {0.8f, 1.0f}, {1.0f, 0.0f}});
    layer.orbitOverLife = Curve::Constant(1.0f);
    layer.attractionOverLife = Keys({}); // no key: evaluates to 0
    layer.weightOverLife = Keys({{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}}, true);

    layer.color.keys.resize(3);
    const float colours[3][4] = {{1.0f, 0.2f, 0.1f, 0.0f}, {0.3f, 0.9f, 0.4f, 1.0f}, {0.1f, 0.1f, 1.0f, 0.5f}};
    for (int k = 0; k < 3; ++k)
    {
        layer.color.keys[size_t(k)].time = float(k) * 0.5f;
        std::memcpy(layer.color.keys[size_t(k)].color, colours[k], sizeof colours[k]);
    }
    layer.color.repeat = 2;
    return emitter;
}

// Over-life curves of one key each (but the visibility's), a colour of one key, and a second
// layer whose colour starts at a random point of its curve.
VulkGen::Emitter ConstantEmitter()
{
    VulkGen::Emitter emitter;
    emitter.name = "constant";
    emitter.force[1] = 3.0f;
    emitter.shapeKind = 1; // line
    emitter.shapeWidth = Curve::Constant(200.0f);
    emitter.emissionAngle = Curve::Constant(1.2f);
    emitter.emissionRange = Curve::Constant(0.5f);

    VulkGen::Layer& layer = emitter.layers[0];
    layer.flags = 0x20 | 0x10; // separate height, symmetric orbit
    layer.rate = Curve::Constant(80.0f);
    layer.life = Curve::Constant(60.0f);
    layer.lifeVariation = Curve::Constant(0.5f);
    layer.velocity = Curve::Constant(70.0f);
    layer.velocityVariation = Curve::Constant(0.3f);
    layer.width = Curve::Constant(0.6f);
    layer.widthVariation = Curve::Constant(0.5f);
    layer.height = Curve::Constant(0.3f);
    layer.spin = Curve::Constant(-2.0f);
    layer.meshSpin = Curve::Constant(0.4f);
    layer.motionRandomness = Curve::Constant(300.0f);
    layer.weight = Curve::Constant(0.01f);
    layer.forceInfluence = Curve::Constant(0.5f);
    layer.orbit = Curve::Constant(0.6f);
    layer.attraction = Curve::Constant(0.2f);
    layer.velocityOverLife = Curve::Constant(0.5f);
    layer.spinOverLife = Curve::Constant(-1.0f);
    layer.meshSpinOverLife = Curve::Constant(3.0f);
    layer.widthOverLife = Curve::Constant(2.0f);
    layer.heightOverLife = Curve::Constant(0.7f);
    layer.motionRandomnessOverLife = Curve::Constant(0.8f);
    layer.forceInfluenceOverLife = Curve::Constant(1.5f);
    layer.orbitOverLife = Curve::Constant(0.9f);
    layer.attractionOverLife = Curve::Constant(1.1f);
    layer.weightOverLife = Curve::Constant(1.5f);
    layer.visibilityOverLife = Curve::Ramp(0.8f, 1.0f, 1.0f, 0.0f);
    const float colour[4] = {0.9f, 0.5f, 0.25f, 0.75f};
    std::memcpy(layer.color.keys[0].color, colour, sizeof colour);

    VulkGen::Layer sampled = layer;
    sampled.flags = 0;
    sampled.widthOverLife = Curve::Ramp(0.0f, 1.0f, 1.0f, 3.0f, true);
    sampled.color.keys.resize(3);
    for (int k = 0; k < 3; ++k)
    {
        sampled.color.keys[size_t(k)].time = float(k) * 0.5f;
        sampled.color.keys[size_t(k)].color[k] = 0.0f;
    }
    sampled.color.randomStart = true;
    emitter.layers.push_back(sampled);
    return emitter;
}

// The simulated state of every particle of a layer.
void HashParticles(const CVulkParticleLayer& layer, CHash& hash)
{
    hash.Add(layer.GetCount());
    for (const CVulkParticle* p = layer.GetHead(); p; p = p->next)
    {
        hash.Add(p->position);
        hash.Add(p->direction);
        hash.Add(p->imageAngle);
        hash.Add(p->meshAngle);
        for (float value : {p->velocity, p->width, p->height, p->spin, p->meshSpin, p->motionRandomness,
                            p->forceInfluence, p->orbitSpeed, p->attraction, p->visibility, p->life, p->birthTime})
            hash.Add(value);
        hash.Add(p->curveColor.c);
        hash.Add(p->alive);
        hash.Add(p->frame);
    }
}

enum class EEffect
{
    Curved2D,
    Curved3D,
    Constant,
};

struct CPinnedRun
{
    EEffect effect;
    uint32_t seed;
    int32_t particles; // alive after the last step
    uint64_t hash;     // of the states after every tenth step
};

} // namespace

TEST(VulkSimulationPinned, CurvesOfEveryKeyCountGiveThePinnedStates)
{
    const CPinnedRun runs[] = {
        {EEffect::Curved2D, 11, 27, 0x0cd26695c16a7492ull},
        {EEffect::Curved3D, 12, 27, 0x1eb9cf7f178a1e6full},
        {EEffect::Constant, 13, 98, 0xdfd01b4210f6b224ull},
    };
    for (const CPinnedRun& run : runs)
    {
        SCOPED_TRACE(int(run.effect));
        SKit kit;
        KitRandom().Seed(run.seed);
        Engine::CRandom::Global().Seed(run.seed + 1);
        VulkGen::File data;
        data.emitters.push_back(run.effect == EEffect::Constant ? ConstantEmitter()
                                                                : CurvedEmitter(run.effect == EEffect::Curved3D));
        const std::unique_ptr<IVulkFile> file = kit.Load(data);
        ASSERT_NE(file, nullptr);
        std::unique_ptr<CVulkParticleEmitter> emitter(
            static_cast<CVulkParticleEmitter*>(file->CreateEmitter(data.emitters[0].name.c_str())));
        ASSERT_NE(emitter, nullptr);

        CHash hash;
        const float step = 0.02f;
        for (int i = 0; i < 150; ++i)
        {
            const float time = float(i) * step;
            emitter->Move(time, step);
            emitter->Update(time, step, 100.0f + float(i), 50.0f, 0.0f, i < 120);
            if (i % 10 == 9)
                for (const auto& layer : emitter->GetLayers())
                    HashParticles(*layer, hash);
        }
        EXPECT_EQ(emitter->GetNumParticles(), run.particles);
        EXPECT_EQ(hash.Value(), run.hash) << std::hex << "0x" << hash.Value();
    }
}
